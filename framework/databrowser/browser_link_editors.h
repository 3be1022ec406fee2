#pragma once
// The editors of a browser item's links to other datasets: the frame that
// edits one link (linked dataset, link field and filter, and for
// many-to-many links the intermediate dataset with its two fields), the
// dialogs of the default link, of one conditional link and of the list of
// conditional links, and the dialog that says which field of the browsed
// record feeds each input parameter of a lookup procedure or query. Every
// dialog edits a copy and writes back only on OK.

#include <QDialog>
#include <QStringList>
#include <functional>

#include "framework/linkeddb/browser_items.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tavex {

class TDatabaseInterface;
class TDatabaseInterfaces;
class TDataFieldSelector;
class TDataSetSelector;
class TDatabaseSelector;
class TInterfaceSelector;
class TLinkedDatabase;
class TLinkedDataset;
class TPropertyTree;

class TBrowserLinkFrame : public QWidget {
 public:
  explicit TBrowserLinkFrame(QWidget* Parent = nullptr);

  // Fills the frame from a link; an empty interface or database of the
  // link means the current one.
  void Setup(const TDatasetLinkVariant& DatasetLinkVariant, TDatabaseInterface* ACurrentInterface,
             TLinkedDatabase* ACurrentDatabase, TDatabaseInterfaces* AInterfaces);
  // Writes the frame back into a link (its condition stays).
  void Apply(TDatasetLinkVariant& DatasetLinkVariant) const;
  // The intermediate dataset and its fields serve many-to-many links only.
  void CheckSubMode(TBrowserSubMode SubMode);

  TDatabaseInterface* CurrentInterface() const { return FCurrentInterface; }
  TLinkedDatabase* CurrentDatabase() const { return FCurrentDatabase; }
  // Raised on every edit.
  std::function<void(QObject* Sender)> OnChange;

  TInterfaceSelector* InterfaceSelector;
  TDatabaseSelector* DatabaseSelector;
  TDataSetSelector* ComboLinkDataset;
  TDataFieldSelector* ComboLinkField;
  QLineEdit* EditFilter;
  TDataSetSelector* ComboInterDataset;
  TDataFieldSelector* ComboInterMasterField;
  TDataFieldSelector* ComboInterDetailField;
  QLabel* LabelLinkField;
  QLabel* LabelFilter;
  QLabel* LabelInterDataset;
  QLabel* LabelInterMasterField;

 private:
  void InterfaceChanged();
  void DatabaseChanged();
  void LinkDatasetChanged();
  void InterDatasetChanged();
  void Changed();

  TDatabaseInterface* FCurrentInterface = nullptr;
  TLinkedDatabase* FCurrentDatabase = nullptr;
  bool FSettingUp = false;
};

class TBrowserItemLinkForm : public QDialog {
 public:
  explicit TBrowserItemLinkForm(QWidget* Parent = nullptr);
  TBrowserLinkFrame* Frame;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;
};

class TBrowserItemConditionalLinkForm : public QDialog {
 public:
  explicit TBrowserItemConditionalLinkForm(QWidget* Parent = nullptr);
  QComboBox* ComboCondition;
  TBrowserLinkFrame* Frame;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;
};

class TBrowserItemLinksForm : public QDialog {
 public:
  explicit TBrowserItemLinksForm(QWidget* Parent = nullptr);

  // "Варианты связей:": the number, condition, linked dataset and link field.
  QTableWidget* Grid;
  QPushButton* ButtonAdd;
  QPushButton* ButtonEdit;
  QPushButton* ButtonDelete;
  QPushButton* ButtonDefault;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;

  TDatabaseInterfaces* Interfaces = nullptr;
  TLinkedDatabase* LinkedDatabase = nullptr;
  TDatabaseInterface* LinkedInterface = nullptr;
  TDatasetLinkVariant DefaultLink;
  TDatasetLinkVariants MultiLinks;
  QStringList MasterFieldNames;
  TBrowserSubMode SubMode = smLink;

  void FillGrid();
  // The link of the selected row; -1 when the row holds none.
  int32_t SelectedLink() const;
  void UpdateButtons();
  void AddLink();
  void EditLink();
  void DeleteLink();
  void EditDefault();
};

class TBrDictParams : public QDialog {
 public:
  explicit TBrDictParams(QWidget* Parent = nullptr);
  TPropertyTree* Tree;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;
};

bool EditDefaultLink(TDatasetLinkVariant& Link, TBrowserSubMode SubMode, TDatabaseInterface* CurrentInterface,
                     TDatabaseInterfaces* Interfaces, TLinkedDatabase* CurrentDatabase);
bool EditConditionalLink(TDatasetLinkVariant& Link, TBrowserSubMode SubMode, const QStringList& Conditions,
                         TDatabaseInterfaces* Interfaces, TLinkedDatabase* CurrentDatabase,
                         TDatabaseInterface* CurrentInterface);
bool EditBrowserItemLinks(TBrowserItem& Item, TBrowserSubMode SubMode, const QStringList& MasterFieldNames,
                          TDatabaseInterfaces* Interfaces, TLinkedDatabase* Database, TDatabaseInterface* Interface);
// The parameters of the item's lookup dataset, which is sought by the item's
// LookupDatasetID in the database of BrowserDataset (the browser's linked
// dataset, whose fields feed the parameters). Stored procedures and queries
// of the BDE and ADO engines have parameters; for any other dataset, or
// without BrowserDataset, false without a dialog.
bool EditLookupParams(TBrowserItem& Item, TLinkedDataset* BrowserDataset);

}  // namespace tavex
