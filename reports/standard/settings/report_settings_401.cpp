/*
 * Shows one dialog for several report kinds, with the fields that the kind needs. The constructor
 * builds the whole set of widgets, then either locks the shared conditions, when an object or list
 * gives the scope, or loads them from the registry. LoadValue then picks the visible fields by
 * report kind and fills them, and on OK SaveValue writes the same kind's values back. The two
 * switches have to agree on value names and fields. Dates travel as text through a pair of
 * helpers.
 */
#include "reports/standard/settings/report_settings_401.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>
#include <QVBoxLayout>

#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "platform/registry/registry.h"
#include "reports/standard/settings/report_settings.h"

namespace tavex {

namespace {

const QString kValues401;  // the values lie in the key itself

}  // namespace

// The text follows the current locale, so it should be read back through SettingsDate and not
// compared as a string.
QString SettingsDateText(const QDate& Date) { return QLocale().toString(Date, QLocale::ShortFormat); }

// The locale's short format is tried first because SettingsDateText writes in it; the two fixed
// formats catch text the present locale does not match. Blank or unreadable text gives Default.
QDate SettingsDate(const QString& Text, const QDate& Default) {
  if (Text.trimmed().isEmpty()) return Default;
  for (const QString& format :
       {QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("d.M.yyyy"), QStringLiteral("d.M.yy")}) {
    const QDate date = QLocale().toDate(Text.trimmed(), format);
    // Qt puts a two-digit year in the 1900s, so 24 is read as 1924 and moved to 2024, while 87
    // stays 1987.
    if (date.isValid()) return date.year() < 1950 && format.endsWith(QStringLiteral("yy")) ? date.addYears(100) : date;
  }
  return Default;
}

TReportSettings401Form::TReportSettings401Form(QWidget* Owner, IPowerInfoSystem* InfoSystem, TReportKindCode ReportNum,
                                               IPowerObject* CurrObj, const QString& ObjIDList)
    : QDialog(Owner), FReportNum(ReportNum), FCurrObj(CurrObj), FObjIDList(ObjIDList) {
  setObjectName(QStringLiteral("ReportSettings401Form"));
  setWindowTitle(QStringLiteral("Параметры отчета"));
  // Without pickers the owners and users can be switched on or off here, but their lists come from
  // the registry.
  FConditions = std::make_unique<TReportConditions>(this, InfoSystem, false);
  Label1 = new QLabel(this);
  Label2 = new QLabel(QStringLiteral("по:"), this);
  IntegerEdit = new QSpinBox(this);
  IntegerEdit->setRange(0, 9999);
  CheckBox = new QCheckBox(QStringLiteral("Невыполненные"), this);
  StartDateEdit = new QDateEdit(this);
  EndDateEdit = new QDateEdit(this);
  for (QDateEdit* e : {StartDateEdit, EndDateEdit}) e->setCalendarPopup(true);
  // The period cannot turn round: each end follows the other.
  connect(StartDateEdit, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    // The two handlers do not chase each other. If the start goes to 1 May with the end at 1
    // March, the end is set to 1 May; its own handler then finds the dates equal and stops.
    if (d > EndDateEdit->date()) EndDateEdit->setDate(d);
  });
  connect(EndDateEdit, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    if (d < StartDateEdit->date()) StartDateEdit->setDate(d);
  });

  auto* grid = new QGridLayout;
  TReportConditions& c = *FConditions;
  grid->addWidget(c.NeedNetBox, 0, 0);
  grid->addWidget(c.NetEdit, 0, 1, 1, 3);
  grid->addWidget(c.NeedOwnerBox, 1, 0);
  grid->addWidget(c.OwnersEdit, 1, 1, 1, 3);
  grid->addWidget(c.NeedAttendantBox, 2, 0);
  grid->addWidget(c.UsersEdit, 2, 1, 1, 3);
  grid->addWidget(Label1, 3, 0);
  // The number and the start date share one grid cell. That works because LoadValue shows just one
  // of them for a report kind.
  grid->addWidget(IntegerEdit, 3, 1);
  grid->addWidget(StartDateEdit, 3, 1);
  grid->addWidget(Label2, 3, 2);
  grid->addWidget(EndDateEdit, 3, 3);
  grid->addWidget(CheckBox, 4, 1);
  LayOutSettingsDialog(this, grid);

  // Step 1: a current object or an object list gives the scope itself.
  if (FCurrObj || !FObjIDList.isEmpty()) {
    // The name is for display: Tag is not set, and the boxes below are unticked and disabled, so
    // the registry's net plays no part.
    if (FCurrObj && FCurrObj->ObjectTypeID() == potPowerNet) c.NetEdit->setText(FCurrObj->Name());
    for (QCheckBox* box : {c.NeedNetBox, c.NeedOwnerBox, c.NeedAttendantBox}) {
      box->setChecked(false);
      box->setEnabled(false);
    }
  } else {
    c.Load();
  }
  LoadValue();
  // Load has already done this on its own branch; the branch with a given scope needs it, so that
  // the fields follow their disabled boxes.
  c.ApplyEnabling();
}

// Defined here because the header only declares TReportConditions, and the unique_ptr needs the
// complete type to delete it.
TReportSettings401Form::~TReportSettings401Form() = default;

// The optional fields are hidden first, and each kind then shows its own, so a new kind needs to
// name only what it uses.
void TReportSettings401Form::LoadValue() {
  const TRegIniFile ini(ReportSettingsKey());
  const QDate today = QDate::currentDate();
  IntegerEdit->hide();
  CheckBox->hide();
  StartDateEdit->hide();
  EndDateEdit->hide();
  Label2->hide();
  auto integer = [&](const char* Caption, const char* Value, int Default) {
    Label1->setText(QString::fromUtf8(Caption));
    IntegerEdit->show();
    // The spin box clamps what it is given to its range, so a stored number outside it appears as
    // the nearest limit.
    IntegerEdit->setValue(ini.ReadInteger(kValues401, QString::fromUtf8(Value), Default));
  };
  auto period = [&](const char* Caption, const QDate& From, const QDate& To) {
    Label1->setText(QString::fromUtf8(Caption));
    StartDateEdit->show();
    EndDateEdit->show();
    Label2->show();
    // The end first: a start after the end would move the end along.
    EndDateEdit->setDate(SettingsDate(ini.ReadString(kValues401, QStringLiteral("Дата окончания"), QString()), To));
    StartDateEdit->setDate(SettingsDate(ini.ReadString(kValues401, QStringLiteral("Дата начала"), QString()), From));
  };
  switch (FReportNum) {
    case rkEquipmentCondition: integer("Минимальный срок службы:", "Минимальный срок службы", 25); break;
    // The year is stored under the same name as for rkRepairSchedule, so a year kept by one
    // becomes the starting value of the other.
    case rkAnnualRelayMaintenance:
      integer("График на год:", "График на год", today.year());
      CheckBox->show();
      CheckBox->setChecked(ini.ReadBool(kValues401, QStringLiteral("Невыполненные"), false));
      break;
    // One date field stands for the month. The full date is stored, day included.
    case rkMonthlyRelayMaintenance:
      Label1->setText(QStringLiteral("Месяц и год:"));
      StartDateEdit->show();
      StartDateEdit->setDate(SettingsDate(ini.ReadString(kValues401, QStringLiteral("Месяц и год"), QString()), today));
      break;
    // Today is used only while no period is stored. The stored dates are shared with the kinds of
    // the default branch.
    case rkRelayWorkVolumes: period("Работы в период с:", today, today); break;
    case rkRepairSchedule: integer("График на год:", "График на год", today.year()); break;
    case rkSwitchWear:
      // The narrower range is set before the value, so a stored 250 comes out as 100.
      IntegerEdit->setRange(0, 100);
      integer("Износ более или равен, %:", "Износ", 100);
      break;
    // Never chosen: the works of this year so far.
    default: period("Работы в период с:", QDate(today.year(), 1, 1), today); break;
  }
}

// Only the values of the current kind are written; the others keep what they had.
// rkRelayWorkVolumes has no case of its own and is saved as a period by the default branch, so a
// new kind with other fields needs a case in both switches.
void TReportSettings401Form::SaveValue() {
  TRegIniFile ini(ReportSettingsKey());
  switch (FReportNum) {
    case rkEquipmentCondition: ini.WriteInteger(kValues401, QStringLiteral("Минимальный срок службы"), IntegerEdit->value()); break;
    case rkAnnualRelayMaintenance:
      ini.WriteInteger(kValues401, QStringLiteral("График на год"), IntegerEdit->value());
      ini.WriteBool(kValues401, QStringLiteral("Невыполненные"), CheckBox->isChecked());
      break;
    case rkMonthlyRelayMaintenance: ini.WriteString(kValues401, QStringLiteral("Месяц и год"), SettingsDateText(StartDateEdit->date())); break;
    case rkRepairSchedule: ini.WriteInteger(kValues401, QStringLiteral("График на год"), IntegerEdit->value()); break;
    case rkSwitchWear: ini.WriteInteger(kValues401, QStringLiteral("Износ"), IntegerEdit->value()); break;
    default:
      ini.WriteString(kValues401, QStringLiteral("Дата начала"), SettingsDateText(StartDateEdit->date()));
      ini.WriteString(kValues401, QStringLiteral("Дата окончания"), SettingsDateText(EndDateEdit->date()));
      break;
  }
}

void TReportSettings401Form::accept() {
  // The registry's conditions are checked and kept only when they were
  // offered: a current object or an object list leaves them as they are.
  if (!FCurrObj && FObjIDList.isEmpty()) {
    // A refusal leaves before either save, so the dialog stays open and the registry is unchanged.
    if (!FConditions->Validate()) return;
    FConditions->Save();
  }
  // The kind's own value is kept even when the scope was given from outside.
  SaveValue();
  QDialog::accept();
}

}  // namespace tavex
