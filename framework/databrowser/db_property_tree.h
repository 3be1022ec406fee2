#pragma once
// A property tree bound to a data source: for the dataset's current record
// one row per browser item, typed by the item's field view, and an edited
// row written back into its field (posted at once with AutoPost).
//
// The datasets send no change notices: whoever moves or reloads the dataset
// calls DataChanged, as the tree's data link would be told.

#include <QByteArray>
#include <QImage>
#include <memory>

#include "controls/inspector/property_tree.h"
#include "framework/linkeddb/browser_items.h"

namespace tavex {

class TDataSet;
class TDataSource;
class TProperties;
class TProperty;

// The rows' Id: one number of the property model's counter for every tree.
int32_t DBPropertyTreeId();

// The bytes a picture field stores: the 8-byte graphic header (count 1, type
// 256, the length of what follows, little-endian) and the bitmap file.
QByteArray BlobPictureBytes(const QImage& Picture);

// Adds the rows of Items for the current record of DataSet to Properties
// (the item's index in Items as Id3, its field view as Id4).
void AddBrowserItemProperties(TDataSet& DataSet, TProperties& Properties, const TBrowserItems& Items,
                              TDisplayLabelStyle LabelStyle, bool ShowHiddenItems, bool ReadOnly);
// Writes a row back into its field; false when the row is not one of these
// rows, its item or field is missing, or the dataset cannot take it. Raises
// what the dataset raises (a refused post).
bool PostBrowserItemProperty(TDataSet& DataSet, const TBrowserItems& Items, TProperty* Prop, bool Post);

class TDBPropertyTree : public TPropertyTree {
 public:
  explicit TDBPropertyTree(QWidget* Parent = nullptr);
  ~TDBPropertyTree() override;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  const TBrowserItems& BrowserItems() const { return *FBrowserItems; }
  // Copies the list.
  void SetBrowserItems(const TBrowserItems* Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool ShowHiddenItems() const { return FShowHiddenItems; }
  void SetShowHiddenItems(bool Value);
  TDisplayLabelStyle LabelStyle() const { return FLabelStyle; }
  void SetLabelStyle(TDisplayLabelStyle Value) { FLabelStyle = Value; }
  bool AutoPost() const { return FAutoPost; }
  void SetAutoPost(bool Value) { FAutoPost = Value; }
  bool PreserveActiveProperty() const { return FPreserveActiveProperty; }
  void SetPreserveActiveProperty(bool Value) { FPreserveActiveProperty = Value; }

  // The dataset was opened, closed, moved or changed: the rows are made again.
  void DataChanged() { RefreshProperties(); }
  // Replaces the platform's message box for a refused write.
  std::function<void(const QString& Message)> OnWriteError;

 protected:
  void DoPropertyChange(TProperty* Prop, bool StateClicked) override;

 private:
  void RefreshProperties();
  TDataSet* ActiveDataSet() const;
  TDataSource* FDataSource = nullptr;
  std::unique_ptr<TBrowserItems> FBrowserItems;
  std::unique_ptr<TBrowserItems> FFieldItems;  // made from the fields while no items are given
  bool FReadOnly = false;
  bool FShowHiddenItems = false;
  TDisplayLabelStyle FLabelStyle = lsLogical;
  bool FAutoPost = false;
  bool FPreserveActiveProperty = true;
  bool FFieldChanging = false;
};

}  // namespace tavex
