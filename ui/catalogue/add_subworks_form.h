#pragma once
// TAddSubworksForm, "Добавить подработы": the template of subwork types of
// a work's type, level by level; the user lists objects for the top-level
// types, chooses deeper types and their default dates, and OK creates all
// the subworks under the work at once.

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>

#include "db/types/type_library.h"
#include "platform/automation/unknown.h"
#include "platform/system/datetime.h"

class QCheckBox;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tavex {

class IPowerInfoSystem;
class IPowerWork;
class TCustomDateTimeEdit;

class TAddSubworksForm : public QDialog {
 public:
  struct TObjRecord {
    QString Name;
    int32_t ID = 0;
    PowerObjectTypesConstants TypeID = potUnknown;
    QString TopParentName;
  };
  struct TDefaults {
    bool IsApproved = false;
    TDateTime ApprovalDate = 0;
    TDateTime StartDatePlanned = 0;
    TDateTime EndDatePlanned = 0;
  };

  TAddSubworksForm(IPowerInfoSystem* Info, int32_t WorkID, int32_t WorkTypeID, QWidget* Parent = nullptr);

  QTreeWidget* TreeView() const { return FTree; }
  QTreeWidget* ObjectsList() const { return FObjects; }
  QPlainTextEdit* InfoMemo() const { return FInfoMemo; }
  TDefaults* DefaultsOf(int32_t WorkTypeID);

  void LoadLevel(QTreeWidgetItem* Parent, int32_t WorkTypeID);
  void ItemSelected();
  // A click on the state picture of a deeper item.
  void ToggleChosen(QTreeWidgetItem* Item);
  void AddObject(int32_t ObjectID);
  void AddObjectButtonClick();
  void AddChildrenButtonClick();
  void DeleteButtonClick();
  // Creates every chosen subwork in one nested transaction; a failure
  // rolls them all back and raises.
  void CreateSubworks();
  static bool IsChosen(const QTreeWidgetItem* Item);
  // OK closes only with every date field naming a day.
  void accept() override;

 private:
  QList<TObjRecord>* ObjectsOf(QTreeWidgetItem* Item);
  void SetChosen(QTreeWidgetItem* Item, bool Chosen, bool Descendants);
  void CreateUnder(QTreeWidgetItem* Item, IPowerWork& Parent, int32_t ObjectID);
  ComPtr<IPowerWork> NewSubwork(IPowerWork& Parent, int32_t ObjectID, int32_t WorkTypeID);

  IPowerInfoSystem* FInfo;
  int32_t FWorkID;
  int32_t FWorkTypeID;
  QList<QList<TObjRecord>> FWorksObjectsList;
  QHash<QString, TDefaults> FSettingsList;
  QTreeWidget* FTree;
  QTreeWidget* FObjects;
  QWidget* FObjectsToolBar;
  QToolButton* FDeleteButton;
  QPlainTextEdit* FInfoMemo;
  QCheckBox* FIsApprovedBox;
  TCustomDateTimeEdit* FApprovDateEdit;
  TCustomDateTimeEdit* FStartPlanEdit;
  TCustomDateTimeEdit* FEndPlanEdit;
  bool FFilling = false;
};

// The dialog for the work: true when OK created the subworks; false when
// the work is missing, the dialog was cancelled or the creation failed
// (then nothing was created and the error was shown).
bool AddSubworksFromTemplate(int32_t WorkID);

}  // namespace tavex
