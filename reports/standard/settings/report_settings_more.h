#pragma once
// Dialog 62 (annual reports: year, owners or net, the part on served
// elements), dialog 70 (line reports: voltage classes and the three
// conditions) and the voltage-class chooser.

#include <QDialog>
#include <QList>
#include <array>
#include <memory>

#include "db/types/voltage_classes.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tavex {

class IPowerInfoSystem;
class TPickEdit;
class TReportConditions;

// A box per line kind (the kinds are the classes these reports choose by),
// "ЛЭП 1150 кВ" (1) down to "ЛЭП 0,4 кВ" (10), from the highest voltage down.
class TLineClassBoxes {
 public:
  TLineClassBoxes(QDialog* Form, bool BreakNoteAfterClasses);
  QLabel* Note;
  std::array<QCheckBox*, kLineKinds.size()> Check;  // in the order of kLineKindsByVoltage
  QPushButton* SelectAll;
  QPushButton* ClearAll;
  // The box of a line kind; null for a code that is no line kind.
  QCheckBox* Box(PowerObjectTypesConstants LineKind) const;
  void SetChecked(const QList<PowerObjectTypesConstants>& Classes);
  // The checked line kinds, ascending by code.
  QList<PowerObjectTypesConstants> Checked() const;
};

class TReportSettings62 : public QDialog {
 public:
  TReportSettings62(QWidget* Owner, IPowerInfoSystem* InfoSystem);
  ~TReportSettings62() override;
  void accept() override;
  void ApplyEnabling();

  QSpinBox* YearEdit;
  QRadioButton* NetRadioBtn;
  QRadioButton* SystemRadioBtn;
  TPickEdit* NetEdit;
  TPickEdit* OwnersEdit;
  QGroupBox* IncludeServedPanel;
  QLabel* Label3;
  TPickEdit* OwnersEdit2;
  QString OwnerIDsList, OwnerIDsList2;

  // Filled on OK.
  QString OwnerIDsListFrm, OwnerIDsList2Frm;
  bool IncludeServedFrm = false, UseNetFrm = false;
  int32_t YearFrm = 0, NetIDFrm = 0;

 private:
  IPowerInfoSystem* FInfo;
};

class TReportSettings70Frm : public QDialog {
 public:
  TReportSettings70Frm(QWidget* Owner, IPowerInfoSystem* InfoSystem);
  ~TReportSettings70Frm() override;
  void accept() override;
  TReportConditions& Conditions() { return *FConditions; }

  std::unique_ptr<TLineClassBoxes> Classes;
  QList<PowerObjectTypesConstants> LineCheckList;
  QString LineCheckString;

 private:
  std::unique_ptr<TReportConditions> FConditions;
};

// The classes' chooser on the caller's list: on OK the list becomes the
// checked classes, ascending (true); on Cancel it stays (false).
bool ChooseLineClasses(QList<PowerObjectTypesConstants>& Classes);

// "1,5,7," as "Линии" keeps it; pieces that are no line kind are skipped.
QList<PowerObjectTypesConstants> ParseLineClasses(const QString& Text);
// Classes as "Линии" keeps them, each followed by a comma ("" for none).
QString LineClassesText(const QList<PowerObjectTypesConstants>& Classes);

}  // namespace tavex
