// A grid of level cells (data only; nothing in the game flow builds one).
#pragma once

#include <vector>

#include "config/ConfigTypes.h"
#include "platform/core/GameObject.h"

namespace aegis {

enum class RewardTypeChest { Coins = 0, Egg = 1, Empty = 2 };
BOOST_DESCRIBE_ENUM(RewardTypeChest, Coins, Egg, Empty)

struct GridElement {
  Vector3 position;
  Ref<GameObject> body;
  int Row = 0;
  int Column = 0;
};
BOOST_DESCRIBE_STRUCT(GridElement, (), (position, body, Row, Column))

// The elements of one row.
struct GridColumn {
  std::vector<GridElement> Column;
};
BOOST_DESCRIBE_STRUCT(GridColumn, (), (Column))

struct LevelGrid {
  std::vector<GridColumn> Rows;
};
BOOST_DESCRIBE_STRUCT(LevelGrid, (), (Rows))

class Level {
 public:
  LevelGrid levelGrid;
  int Rows = 0;
  int Columns = 0;

  // Element (i, j) sits at (i × d, 0, j × d), d = platform.platformDistance.
  void Create(int rows, int columns, const PlatformParameters& platform = {});
  // Null outside the grid.
  GridElement* GetItem(int row, int column);
  // Destroys the body of every element that has one.
  void ClearLevel();
};

class LevelUtils {
 public:
  // The existing neighbours at (0, +1), (+1, 0), (−1, 0), (0, −1), in that order.
  static std::vector<GridElement*> GetNeighbours(Level& level, int Row, int Column);
};

}  // namespace aegis
