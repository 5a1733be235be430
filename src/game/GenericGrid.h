// A generic grid of rows of items, in its own namespace because the level grid above already
// owns the name LevelGrid. Rows and items are shared objects, as the grid hands them out.
#pragma once

#include <memory>
#include <vector>

namespace aegis::generic {

class GridItem {
 public:
  virtual ~GridItem() = default;
  int Row = 0;
  int Column = 0;
  virtual void Initialize(int row, int column) {
    Row = row;
    Column = column;
  }
};

template <class TColumn>
class GridRow {
 public:
  virtual ~GridRow() = default;
  int Columns = 0;
  virtual std::vector<std::shared_ptr<TColumn>>& items() = 0;
  virtual void SetItems(std::vector<std::shared_ptr<TColumn>> value) = 0;
  virtual void Initialize(int row, int columns) {
    Columns = columns;
    items().clear();
    for (int c = 0; c < columns; ++c) {
      auto item = std::make_shared<TColumn>();
      item->Initialize(row, c);
      items().push_back(std::move(item));
    }
  }
};

template <class TRow, class TColumn>
class LevelGrid {
 public:
  virtual ~LevelGrid() = default;
  int Rows = 0;
  int Columns = 0;
  virtual std::vector<std::shared_ptr<TRow>>& rows() = 0;
  virtual void SetRows(std::vector<std::shared_ptr<TRow>> value) = 0;
  virtual void Initialize(int RowsCount, int ColumnCount) {
    Rows = RowsCount;
    Columns = ColumnCount;
    rows().clear();
    for (int r = 0; r < RowsCount; ++r) {
      auto row = std::make_shared<TRow>();
      rows().push_back(row);
      row->Initialize(r, Columns);
    }
  }
};

class LevelGridUtils {
 public:
  // Null unless 0 ≤ row < Rows and 0 ≤ column < Columns.
  template <class TRow, class TColumn>
  static TColumn* GetItem(LevelGrid<TRow, TColumn>& grid, int row, int column) {
    if (row < 0 || row >= grid.Rows || column < 0 || column >= grid.Columns) return nullptr;
    return grid.rows()[static_cast<std::size_t>(row)]
        ->items()[static_cast<std::size_t>(column)]
        .get();
  }
};

// The minimal concrete grid: each holds its own list and defers to the base.
class ExampleItem : public GridItem {
 public:
  void Initialize(int row, int column) override { GridItem::Initialize(row, column); }
};

class ExampleRow : public GridRow<ExampleItem> {
 public:
  std::vector<std::shared_ptr<ExampleItem>>& items() override { return _items; }
  void SetItems(std::vector<std::shared_ptr<ExampleItem>> value) override {
    _items = std::move(value);
  }
  void Initialize(int row, int columns) override {
    _items = {};
    GridRow::Initialize(row, columns);
  }

 private:
  std::vector<std::shared_ptr<ExampleItem>> _items;
};

class ExampleGrid : public LevelGrid<ExampleRow, ExampleItem> {
 public:
  std::vector<std::shared_ptr<ExampleRow>>& rows() override { return _rows; }
  void SetRows(std::vector<std::shared_ptr<ExampleRow>> value) override {
    _rows = std::move(value);
  }
  void Initialize(int RowsCount, int ColumnCount) override {
    _rows = {};
    LevelGrid::Initialize(RowsCount, ColumnCount);
  }

 private:
  std::vector<std::shared_ptr<ExampleRow>> _rows;
};

}  // namespace aegis::generic
