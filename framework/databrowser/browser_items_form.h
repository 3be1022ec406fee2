#pragma once
// The dialogs in which a user lays out a data browser's fields: the list of
// browser items with the calculated fields ("Главные элементы просмотра"),
// and a separator row ("Свойства разделителя"). Both work on a copy and
// write back only on OK.

#include <QDialog>
#include <memory>

#include "framework/linkeddb/browser_items.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QToolBar;
class QTreeWidget;

namespace tavex {

class TDataSet;
class TDatabaseInterfaces;
class TDataSource;
class TLinkedDataset;
class TStorage;

class TBrowserItemsForm : public QDialog {
 public:
  explicit TBrowserItemsForm(QWidget* Parent = nullptr);
  ~TBrowserItemsForm() override;

  // The working copy the form edits.
  TBrowserItems& BrowserItems() { return *FBrowserItems; }
  // Any dataset whose fields give the default items (a table, a layer dataset).
  TDataSet* EtalonDataset() const { return FEtalonDataset; }
  void SetEtalonDataset(TDataSet* Value);
  TLinkedDataset* LinkedDataset = nullptr;
  TDatabaseInterfaces* Interfaces = nullptr;
  TDataSource* DataSource() const { return FDataSource.get(); }
  bool BrowserItemsListChanging() const { return FListChanging; }

  QTreeWidget* ListItems;
  QTreeWidget* ListCalcFields;
  QSplitter* Splitter;
  QToolBar* ToolBar;
  QAction* BrowserMakeDefault;
  QAction* BrowserItemAdd;
  QAction* BrowserItemSeparator;
  QAction* BrowserItemProperties;
  QAction* BrowserItemDelete;
  QAction* CalcFieldAdd;
  QAction* CalcFieldEdit;
  QAction* CalcFieldRemove;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;

  // The item list after every change: the selected position is kept (one
  // less past the end); with any separator in the list, field rows are
  // indented one step.
  void FillItems();
  void FillCalcFields();
  void UpdateActions();
  // The item of the selected row; -1 when none.
  int32_t SelectedItem() const;
  int32_t SelectedCalcField() const;

  void MakeDefaultExecute();
  void ItemAddExecute();
  void SeparatorExecute();
  void ItemPropertiesExecute();
  void ItemDeleteExecute();
  void CalcFieldAddExecute();
  void CalcFieldEditExecute();
  void CalcFieldRemoveExecute();

  // Column widths kept as "BrowserItemsColumnWidth1/2" and
  // "CalcFieldsColumnWidth1/2", with the form's position.
  void SaveSettings();
  void RestoreSettings();

 protected:
  void done(int r) override;

 private:
  void SelectItem(int32_t Index);
  std::unique_ptr<TBrowserItems> FBrowserItems;
  TDataSet* FEtalonDataset = nullptr;
  std::unique_ptr<TDataSource> FDataSource;
  TStorage* FStorage = nullptr;
  bool FListChanging = false;
};

class TBrowserSeparatorForm : public QDialog {
 public:
  explicit TBrowserSeparatorForm(QWidget* Parent = nullptr);
  QLineEdit* EditText;
  QCheckBox* CheckVisible;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;
};

// Edits a copy of Items; on OK the copy is assigned back. The caption names
// DatasetName when it is given.
bool EditBrowserItems(const QString& DatasetName, TBrowserItems& Items, TDataSet* EtalonDataset,
                      TDatabaseInterfaces* Interfaces, TLinkedDataset* LinkedDataset);
// On OK the item becomes a separator with the text and the visibility chosen.
bool EditSeparatorProperties(TBrowserItem& Item);

// Lets the automation companions of browser items reach these editors and
// the browser's dataset; called once at start-up.
void RegisterBrowserItemEditors();

}  // namespace tavex
