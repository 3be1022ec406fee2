#pragma once
// The data browser: the dataset of a data source shown from a list of browser
// items either as a grid (one column per item) or as the current record's
// property tree (one row per item). With no items of its own a build uses
// default items made from the dataset's fields, for that build only.

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "framework/linkeddb/browser_items.h"

namespace tavex {

class TDataSet;
class TDataSource;
class TDatabaseInterfaces;
class TLinkedDataset;
class TDBPropertyTree;
class TDBXGrid;
class TBrowser;

// The browser's grid: column widths the user sets go back into the items.
class TBrowserGrid;
// The browser's data link: conditional links follow the current record.
class TBrowserLink;

class TBrowser : public QWidget {
 public:
  explicit TBrowser(QWidget* Parent = nullptr);
  ~TBrowser() override;

  TBrowserItems& Items() { return *FItems; }
  void SetItems(const TBrowserItems* Value);
  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const;
  // Set by the holder: the documents other datasets are found in (value
  // lists, lookups) and the linked dataset shown.
  TDatabaseInterfaces* Interfaces() const { return FInterfaces; }
  void SetInterfaces(TDatabaseInterfaces* Value) { FInterfaces = Value; }
  TLinkedDataset* LinkedDataset() const { return FLinkedDataset; }
  void SetLinkedDataset(TLinkedDataset* Value) { FLinkedDataset = Value; }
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
  friend class TBrowserLink;
  void BuildViews();
  void HideViews();
  // Whether a conditional link of a visible link item changed with the record.
  bool ConditionalLinksChanged();
  // Lookup datasets whose parameters come from the browsed record are read
  // again when those values change.
  void UpdateLookupParams();
  void ReopenLookupColumns(const TBrowserItem& Item);
  void ShowGrid();
  void ShowPropertyTree();
  void AddColumn(const TBrowserItem& Item, TField* Field);
  std::unique_ptr<TBrowserItems> FItems;
  std::unique_ptr<TBrowserLink> FLink;
  // The lookup datasets of the grid's lookup columns and their sources, for
  // one build.
  std::vector<std::unique_ptr<TDataSet>> FLookupDataSets;
  std::vector<std::unique_ptr<TDataSource>> FLookupSources;
  TDataSource* FDataSource = nullptr;
  TDatabaseInterfaces* FInterfaces = nullptr;
  TLinkedDataset* FLinkedDataset = nullptr;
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

// Links records of ALinkedDataset to the master's current record through the
// intermediate dataset: the user picks records (several with the grid's
// multi-selection), and a row of AInterDataset is appended for each picked
// key not yet linked. Errors are gathered and shown once.
void AddManyToManyRecords(TBrowser* AOwner, TDataSource* AMasterSource, TLinkedDataset* ALinkedDataset,
                          TLinkedDataset* AInterDataset, const QString& AMasterFields,
                          const TDatasetLinkVariant& ALink);

}  // namespace tavex
