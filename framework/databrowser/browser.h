#pragma once
// The data browser: the dataset of a data source shown from a list of browser
// items either as a grid (one column per item) or as the current record's
// property tree (one row per item). With no items of its own a build uses
// default items made from the dataset's fields, for that build only.

#include <QWidget>
#include <functional>
#include <memory>

#include "framework/linkeddb/browser_items.h"

namespace tavex {

class TCustomADODataSet;
class TDataSource;
class TDBPropertyTree;
class TDBXGrid;
class TBrowser;

// The browser's grid: column widths the user sets go back into the items.
class TBrowserGrid;

class TBrowser : public QWidget {
 public:
  explicit TBrowser(QWidget* Parent = nullptr);
  ~TBrowser() override;

  TBrowserItems& Items() { return *FItems; }
  void SetItems(const TBrowserItems* Value);
  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value) { FDataSource = Value; }
  TCustomADODataSet* DataSet() const;
  TBrowserStyle Style() const { return FStyle; }
  void SetStyle(TBrowserStyle Value) { FStyle = Value; }  // the holder rebuilds
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  TDisplayLabelStyle LabelStyle() const { return FLabelStyle; }
  void SetLabelStyle(TDisplayLabelStyle Value) { FLabelStyle = Value; }
  bool GridColumnSelect() const { return FGridColumnSelect; }
  void SetGridColumnSelect(bool Value) { FGridColumnSelect = Value; }
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  bool Rebuilding() const { return FRebuilding; }
  bool ColWidthsAdjust() const { return FColWidthsAdjust; }
  // 418 in grid style, 408 in list style.
  int32_t ImageIndex() const { return FStyle == bsGrid ? 418 : 408; }

  // The grid in grid style, the tree in list style; nothing otherwise.
  TDBXGrid* DBGrid() const;
  TDBPropertyTree* DBList() const;

  void Rebuild();
  void CalculateColumnWidth(int Column);

  std::function<void(QObject* Sender, TBrowserItem* Item)> OnAfterEdit;
  std::function<void(QObject* Sender)> OnAfterGridResize;
  std::function<void(QObject* Sender)> OnSelectionChanged;

  // For the grid.
  void GridColumnResized(int Column, int Width);
  void GridColumnMoved(int FromIndex, int ToIndex);

 private:
  void BuildViews();
  void ShowGrid();
  void ShowPropertyTree();
  void AddColumn(const TBrowserItem& Item, TField* Field);
  std::unique_ptr<TBrowserItems> FItems;
  TDataSource* FDataSource = nullptr;
  TBrowserStyle FStyle = bsGrid;
  bool FReadOnly = false;
  TDisplayLabelStyle FLabelStyle = lsLogical;
  bool FGridColumnSelect = true;
  bool FModified = false;
  bool FRebuilding = false;
  bool FColWidthsAdjust = false;
  TDBXGrid* FGrid = nullptr;
  TDBPropertyTree* FTree = nullptr;
};

}  // namespace tavex
