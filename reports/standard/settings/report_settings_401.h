#pragma once
// Dialog 401: the works statements, maintenance schedules and the
// service-life, wear and schedule reports. Per report kind a value field
// (minimum service life, schedule year, month, wear threshold) or a period;
// the net, owners and users conditions as the registry holds them, or none
// when a current object or an object list gives the scope.

#include <QDialog>
#include <memory>

#include "platform/automation/unknown.h"
#include "reports/kinds/report_kinds.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QSpinBox;
class QPushButton;

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
class TReportConditions;

class TReportSettings401Form : public QDialog {
 public:
  TReportSettings401Form(QWidget* Owner, IPowerInfoSystem* InfoSystem, TReportKindCode ReportNum, IPowerObject* CurrObj,
                         const QString& ObjIDList);
  ~TReportSettings401Form() override;
  void accept() override;

  TReportConditions& Conditions() { return *FConditions; }
  TReportKindCode ReportNum() const { return FReportNum; }

  QLabel* Label1;
  QLabel* Label2;
  QSpinBox* IntegerEdit;
  QCheckBox* CheckBox;
  QDateEdit* StartDateEdit;
  QDateEdit* EndDateEdit;

 private:
  void LoadValue();
  void SaveValue();

  std::unique_ptr<TReportConditions> FConditions;
  TReportKindCode FReportNum;
  ComPtr<IPowerObject> FCurrObj;
  QString FObjIDList;
};

// Dates as the settings store them: the user's short date format.
QString SettingsDateText(const QDate& Date);
QDate SettingsDate(const QString& Text, const QDate& Default);

}  // namespace tavex
