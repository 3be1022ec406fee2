#pragma once
// TDefenceServicePlanForm, "График ТО УРЗА": the maintenance plan of the
// relay-protection devices and the additional equipment of one substation.
// The first page shows each object's recorded maintenance works, the second
// ("План ТО") proposes the kind due in a year from the object's maintenance
// group and writes the plan as works of the objects.

#include <QDialog>
#include <QList>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "db/types/type_library.h"
#include "platform/automation/unknown.h"
#include "platform/system/datetime.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
class TCustomDateTimeEdit;
class TRichGrid;

class TDefenceServicePlanForm : public QDialog {
 public:
  TDefenceServicePlanForm(const ComPtr<IPowerObject>& SubStation, const ComPtr<IPowerInfoSystem>& Info,
                          QWidget* Parent = nullptr);
  ~TDefenceServicePlanForm() override;

  // The columns of the two grids.
  enum { rcNumber, rcOwner, rcObject, rcKind, rcStartPlanned, rcEndPlanned, rcStartReal, rcEndReal };
  enum { pcNumber, pcOwner, pcObject, pcKind, pcDate };

  TRichGrid* RichGrid() const { return FRichGrid; }
  TRichGrid* ObjectGrid() const { return FObjectGrid; }
  QTabWidget* Pages() const { return FPages; }
  QSpinBox* YearEdit() const { return FYearEdit; }
  TCustomDateTimeEdit* SetDateEdit() const { return FSetDateEdit; }
  QComboBox* SetTypeEdit() const { return FSetTypeEdit; }
  QLineEdit* SetNumbersEdit() const { return FSetNumbersEdit; }
  QCheckBox* AcceptedBox() const { return FAcceptedBox; }
  QPushButton* PostButton() const { return FPostButton; }
  QPushButton* EditButton() const { return FEditButton; }
  int ObjectCount() const { return int(FRows.size()); }
  int32_t ObjectIDs(int Row) const { return FRows.at(size_t(Row)).ObjectID; }
  bool RichGridValid() const { return FRichGridValid; }
  bool Modified() const { return FModified; }
  void SetModified(bool Value);

  // The rows named by a text such as "3-5,9", within 1..Count, in order.
  static QList<int> RowNumbers(const QString& Text, int Count);
  // "DD-MM-YYYY" of a date, and a plan date read back (false when it is none).
  static QString PlanDateText(TDateTime Value);
  static bool ReadPlanDate(const QString& Text, TDateTime& Value);

  void RefreshObjects();
  void RefreshButtonClick();
  // Page 1: the in-cell work chooser and the rows' works.
  bool RichGridStartEdit(int Row, int Column);
  void RichGridStopEdit(int Row, int32_t WorkID);
  void RichGridClick(int Row);
  void EditButtonClick();
  // The works listed for a row: letters, newest first.
  QStringList RowWorkLetters(int Row) const;
  // Page 2: the plan.
  bool ObjectGridStartEdit(int Row, int Column);
  void ObjectGridStopEdit(int Row, int Column, const QString& Text);
  void MakePlanButtonClick();
  void SetButtonClick();
  void ClearButtonClick();
  void ClearAllButtonClick();
  // Writes the plan; false when nothing was written (a bad date, a failed write).
  bool PostButtonClick();

 protected:
  void done(int Result) override;

 private:
  struct TPlanRow {
    int32_t ObjectID = 0;
    PowerObjectTypesConstants ObjectType = potUnknown;
    int32_t GroupID = 0;
  };
  struct TRowWork {
    int32_t WorkID = 0;
    QString Letter;
    TDateTime StartPlanned = 0, EndPlanned = 0, StartReal = 0, EndReal = 0;
  };
  // The object ids of the rows, as a list for IN (...).
  QString RowIDList() const;
  void ShowSelectedWork(int Row);
  void SetPlanRow(int Row, const QString& Kind, const QString& Date);
  QString PlanYearDate() const;

  ComPtr<IPowerObject> FSubStation;
  ComPtr<IPowerInfoSystem> FInfo;
  std::vector<TPlanRow> FRows;
  std::vector<std::vector<TRowWork>> FWorks;
  std::vector<int> FSelected;  // index into the row's works, -1 for none
  bool FRichGridValid = false;
  bool FModified = false;
  int32_t FChosenWorkID = 0;
  QTabWidget* FPages;
  TRichGrid* FRichGrid;
  TRichGrid* FObjectGrid;
  QPushButton* FEditButton;
  QComboBox* FWorkTypeEdit;
  QComboBox* FServiceTypeEdit;
  TCustomDateTimeEdit* FServiceDateEdit;
  TCustomDateTimeEdit* FSetDateEdit;
  QComboBox* FSetTypeEdit;
  QLineEdit* FSetNumbersEdit;
  QSpinBox* FYearEdit;
  QCheckBox* FAcceptedBox;
  QPushButton* FPostButton;
  QProgressBar* FProgressBar;
};

// The window on a substation, modal.
void ShowDefenceServicePlan(const ComPtr<IPowerObject>& SubStation);

}  // namespace tavex
