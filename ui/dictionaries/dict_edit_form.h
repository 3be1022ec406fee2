#pragma once
// "Редактор справочников": the tree of dictionaries, the record list of the
// open one with its filters, view modes and search, and the record's
// property list, with the record commands and the guard against losing
// unsaved changes. EditDictionary opens it on a dictionary and a record.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/dict_record_post.h"

class QAction;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class TDictPropList;
class TDictSpecialPage;
class TPropertyTree;

// Where the record being edited stands: nothing edited, a new record not yet
// written, a record changed, the record deleted, the record written.
enum class TDictEditState : int32_t { Idle = 0, Adding = 1, Editing = 2, Deleted = 3, Saved = 4 };

class TDictEditForm : public QDialog {
 public:
  explicit TDictEditForm(QWidget* Parent = nullptr);
  ~TDictEditForm() override;

  QTreeWidget* DictTree() const { return FDictTree; }
  TPropertyTree* PropertyTreeFilters() const { return FFilters; }
  QCheckBox* ShowHiddenCheck() const { return FShowHidden; }
  QComboBox* ViewModeEdit() const { return FViewMode; }
  QLineEdit* FindEdit() const { return FFindEdit; }
  QComboBox* ComboEditSearchColumn() const { return FSearchColumn; }
  QTreeWidget* DictItemsList() const { return FItems; }
  TPropertyTree* DictPropList() const { return FPropTree; }
  TDictPropList& PropList() const { return *FPropList; }
  // The page of the open special dictionary; nil for others.
  TDictSpecialPage* SpecialPage() const { return FSpecialPage.get(); }
  QToolButton* RefreshButton() const { return FRefreshButton; }
  QToolButton* AddButton() const { return FAddButton; }
  QToolButton* ModifyButton() const { return FModifyButton; }
  QToolButton* DeleteButton() const { return FDeleteButton; }
  QToolButton* SaveButton() const { return FSaveButton; }
  QToolButton* AutoSaveBtn() const { return FAutoSave; }
  QToolButton* AutoLoadBtn() const { return FAutoLoad; }
  QPushButton* ExitButton() const { return FExitButton; }
  QPushButton* ButtonOk() const { return FButtonOk; }
  QPushButton* UseInsteadOfButton() const { return FUseInsteadOfButton; }
  QPushButton* UnionButton() const { return FUnionButton; }
  QPushButton* ConvertToIndividualButton() const { return FConvertButton; }
  QToolButton* AddressButton() const { return FAddressButton; }
  QMenu* AddressMenu() const { return FAddressMenu; }
  QCheckBox* OnlyUnconvertedCheck() const { return FOnlyUnconvertedCheck; }
  QPushButton* OstreliDistribImportButton() const { return FOstreliButton; }
  QLabel* ItemsCountLabel() const { return FItemsCount; }
  QLabel* ActiveItemLabel() const { return FActiveItem; }

  TActiveDict ActiveDict;
  TDictEditState DictEditState = TDictEditState::Idle;
  bool ItemsListReady = false;
  bool IsClosing = false;
  bool AutoLoadOnce = false;
  // The search hit of the record list (its Tag); 0 when none.
  int SearchHit = 0;

  bool Modified() const { return FModified; }
  void SetModified(bool Value);

  // The leaf of a dictionary number; nil when none.
  QTreeWidgetItem* GetNodeByType(int32_t DictType) const;
  // Chooses a dictionary node as the user does: unsaved changes are asked
  // about first; false when the change was refused.
  bool ChooseDictionary(QTreeWidgetItem* Node);
  // Chooses a record row (nil: none) as the user does; false when refused.
  bool ChooseRecord(QTreeWidgetItem* Row);
  void FillDictItemsList();
  bool Post();
  // After a save refused as another user's change and read again on the
  // user's word: the record shown anew (the list when it is gone); false
  // when the save was not read again.
  bool ShowReloadedRecord(QTreeWidgetItem* Row);
  void Refresh();
  void AddButtonClick();
  void ModifyButtonClick();
  // The end of a caption edit of Row with the text typed.
  void ItemEdited(QTreeWidgetItem* Row, const QString& Text);
  void SaveButtonClick();
  // Deletes the selected record after its confirmation; a record in use may
  // first have its references moved to a record the user picks.
  void DeleteButtonClick();
  // Moves the references of records the user checks to the selected one
  // (streets also merge their synonyms), then offers to delete them.
  void UseInsteadOfButtonClick();
  // Merges the organisations the user checks into the selected one.
  void UnionButtonClick();
  // Turns the selected organisation into an individual after a question.
  void ConvertToIndividualButtonClick();
  // The address menu: the classifier import from a folder the user picks,
  // and the conversion of one target's text addresses inside a nested level
  // that lasts only when the user saves.
  void AddKLADRInfoItemClick();
  // Opens the street dictionary in this window.
  void AddStreetsItemClick();
  void AddressesConvertMenuClick(int Tag);
  void OstreliDistribImportButtonClick();
  void ColumnClick(int Column);
  void FindEditChange();
  void NextButtonClick();
  void PrevButtonClick();
  QTreeWidgetItem* SelectedRow() const;
  // Selects the row carrying the key; false when none does.
  bool SelectRowByKey(int32_t Key);

  // The descriptive columns of Row from the values just written: a lookup's
  // text for its key, a null as an empty text.
  void RefreshSelectedRowColumns(QTreeWidgetItem* Row, const TDictRecordEdit& Edit);

  // The progress panel of long operations: the label, ": " and a bar of
  // Count steps; a step lets pending messages run now and then.
  void InitProgress(const QString& Text, int Count);
  void StepProgress();
  void HideProgress();
  QWidget* ProgressPanel() const { return FProgressPanel; }

  // Closing with any result asks about unsaved changes first.
  void done(int Result) override;

 private:
  // The steps of building the window, in the order the constructor takes
  // them.
  void MakeDictPane(QSplitter* Split);
  // The search row, the progress panel and the record list over the record's
  // page; returns the splitter between those two.
  QSplitter* MakeRecordPane(QSplitter* Split);
  QHBoxLayout* MakeSearchRow(QWidget* Pane);
  QWidget* MakeProgressPanel(QWidget* Pane);
  void MakeRecordList(QSplitter* RecordSplit);
  void MakeRecordPage(QSplitter* RecordSplit);
  void KeepChoices(QSplitter* Split, QSplitter* RecordSplit);
  void HookPropertyEdits();
  QHBoxLayout* MakeRecordTools();
  QHBoxLayout* MakeCommandRow();
  QToolButton* MakeAddressButton();
  void FillDictTree();
  void ConnectChoices();
  void ConnectCommands();
  // "Записать изменения?": false when the action is to stop (a refused
  // save); Drop runs on No.
  bool GuardChanges(const std::function<void()>& Drop);
  void ShowRecord();
  // The special page of the current record: emptied and disabled, then
  // enabled and filled while a record is added or a stored one is current.
  void FillPanel();
  void EnableListControls(bool Value);
  void RefreshDictFilters();
  void UpdateRowButtons();
  void ShowCounts();
  bool RowMatches(const QTreeWidgetItem* Row, int ColumnCode) const;
  void SortRows();
  QTreeWidgetItem* FCurrentNode = nullptr;
  QTreeWidgetItem* FCurrentRow = nullptr;
  QString FEditedCaption;
  bool FModified = false;
  bool FFilling = false;
  QTreeWidget* FDictTree;
  TPropertyTree* FFilters;
  QCheckBox* FShowHidden;
  QComboBox* FViewMode;
  QLineEdit* FFindEdit;
  QToolButton* FNextButton;
  QToolButton* FPrevButton;
  QComboBox* FSearchColumn;
  QTreeWidget* FItems;
  QStackedWidget* FNotebook;
  TPropertyTree* FPropTree;
  std::unique_ptr<TDictPropList> FPropList;
  std::unique_ptr<TDictSpecialPage> FSpecialPage;
  QToolButton* FRefreshButton;
  QToolButton* FAddButton;
  QToolButton* FModifyButton;
  QToolButton* FDeleteButton;
  QToolButton* FSaveButton;
  QToolButton* FAutoSave;
  QToolButton* FAutoLoad;
  QPushButton* FExitButton;
  QPushButton* FButtonOk;
  QPushButton* FUseInsteadOfButton;
  QPushButton* FUnionButton;
  QPushButton* FConvertButton;
  QWidget* FProgressPanel;
  QLabel* FProgressLabel;
  QProgressBar* FProgressBar;
  QToolButton* FAddressButton;
  QMenu* FAddressMenu;
  QAction* FStreetsItem;
  QCheckBox* FOnlyUnconvertedCheck;
  QPushButton* FOstreliButton;
  QLabel* FItemsCount;
  QLabel* FActiveItem;
};

// The windows the editor's bottom panel opens, filled by the areas that
// build them; an empty one fails naming itself.
struct TDictEditorCommands {
  std::function<void(const QString& KLADRPath, QWidget* Owner)> ImportKladr;
  std::function<bool(const QString& Target, bool OnlyUnconverted, QWidget* Owner)> ConvertAddresses;
  std::function<void(QWidget* Owner)> ImportCustomerSales;
};
TDictEditorCommands& DictEditorCommands();

// The targets of the address conversion menu, in menu order: table "."
// address column "(" address table ")" "{" caption "}".
const QStringList& AddressConvertTargets();

// The key of the record chosen with OK on the dictionary asked for; -1
// otherwise. The filters of every dictionary are written to the registry on
// every way out.
int32_t EditDictionary(int32_t DictType, int32_t RecordID);

}  // namespace tavex
