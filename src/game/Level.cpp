/*
 * Builds a rectangular grid of cells, looks cells up with bounds checks and destroys the bodies
 * attached to them. Create replaces the cells without touching their bodies, so ClearLevel has to
 * run first if any exist. ClearLevel itself leaves the cells in place.
 */
#include "game/Level.h"

namespace aegis {

void Level::Create(int rows, int columns, const PlatformParameters& platform) {
  Rows = rows;
  Columns = columns;
  levelGrid = LevelGrid{};
  const float d = platform.platformDistance;
  for (int i = 0; i < rows; ++i) {
    GridColumn& row = levelGrid.Rows.emplace_back();
    for (int j = 0; j < columns; ++j) {
      GridElement e;
      e.Row = i;
      e.Column = j;
      // Rows run along x and columns along z: with d = 2, cell (1, 3) sits at (2, 0, 6).
      e.position = Vector3(static_cast<float>(i) * d, 0.f, static_cast<float>(j) * d);
      row.Column.push_back(e);
    }
  }
}

GridElement* Level::GetItem(int row, int column) {
  // Bounds come from the stored lists, not the Rows and Columns fields. The returned pointer dies
  // with the next Create.
  if (row < 0 || column < 0 || row >= static_cast<int>(levelGrid.Rows.size())) return nullptr;
  auto& cells = levelGrid.Rows[static_cast<std::size_t>(row)].Column;
  if (column >= static_cast<int>(cells.size())) return nullptr;
  return &cells[static_cast<std::size_t>(column)];
}

void Level::ClearLevel() {
  for (GridColumn& row : levelGrid.Rows)
    for (GridElement& e : row.Column)
      if (e.body) Object::Destroy(e.body.get());
}

std::vector<GridElement*> LevelUtils::GetNeighbours(Level& level, int Row, int Column) {
  static constexpr int kOffsets[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
  std::vector<GridElement*> out;
  // GetItem drops the offsets that leave the grid, so corner (0, 0) of a 2 × 2 grid yields (0, 1),
  // then (1, 0).
  for (const auto& o : kOffsets)
    if (GridElement* e = level.GetItem(Row + o[0], Column + o[1])) out.push_back(e);
  return out;
}

}  // namespace aegis
