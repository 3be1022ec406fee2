/*
 * Adds the dialogs that choose line classes by voltage, and a yearly one that takes either owners
 * or a net. The class boxes are a reusable block: a list of kinds is turned into ticks, and the
 * ticks are read back into a list, which a pair of text helpers converts for the registry. One
 * dialog joins that block with the shared conditions, and a free function shows it alone and hands
 * the choice to its caller. The yearly dialog keeps its own fields but uses several of the same
 * registry names, so its owners and net carry over to the other dialogs.
 */
#include "reports/standard/settings/report_settings_more.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/types/voltage_classes.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"
#include "reports/standard/settings/report_settings.h"

namespace tavex {

namespace {

const QString kSpecialValues;  // the values lie in the key itself

// "ЛЭП 0,4 кВ": the rated voltage with a decimal comma.
QString LineClassBoxCaption(PowerObjectTypesConstants LineKind) {
  return QStringLiteral("ЛЭП ") + QString::number(LineKindKV(LineKind)).replace(u'.', u',') + QStringLiteral(" кВ");
}

}  // namespace

// Accepts what LineClassesText writes, where the comma after the last code leaves an empty piece
// that is skipped. Pieces that are not numbers are dropped, as are duplicates, and the result is
// sorted, so the order in the text does not matter. Empty text gives an empty list.
QList<PowerObjectTypesConstants> ParseLineClasses(const QString& Text) {
  QList<PowerObjectTypesConstants> classes;
  for (const QString& piece : Text.split(u',', Qt::SkipEmptyParts)) {
    // A stored setting: a number that is no line kind is left out, as before.
    bool ok = false;
    const int32_t code = piece.trimmed().toInt(&ok);
    const std::optional<PowerObjectTypesConstants> kind = ok ? StoredObjectKind(code) : std::nullopt;
    if (kind && IsLineObjectType(*kind) && !classes.contains(*kind)) classes << *kind;
  }
  std::sort(classes.begin(), classes.end());
  return classes;
}

// Every code is followed by a comma, the last one too: codes 5 and 8 give "5,8,". A caller that
// wants a plain list has to cut the final comma.
QString LineClassesText(const QList<PowerObjectTypesConstants>& Classes) {
  QString text;
  for (PowerObjectTypesConstants kind : Classes) text += QString::number(ObjectKindNumber(kind)) + u',';
  return text;
}

// Check[i] always belongs to kLineKindsByVoltage[i]; Box, SetChecked and the captions rely on that
// pairing. The button handlers capture this, so the object must neither move nor go away while the
// form can be clicked.
TLineClassBoxes::TLineClassBoxes(QDialog* Form, bool BreakNoteAfterClasses) {
  Note = new QLabel(BreakNoteAfterClasses
                        ? QStringLiteral("Отметьте линии по классам напряжения, \nкоторые следует включить в отчет:")
                        : QStringLiteral("Отметьте линии по классам напряжения, которые \nследует включить в отчет:"),
                    Form);
  // One box per line kind, from the highest voltage down, named by its code.
  for (size_t i = 0; i < Check.size(); ++i) {
    Check[i] = new QCheckBox(LineClassBoxCaption(kLineKindsByVoltage[i]), Form);
    Check[i]->setObjectName(QStringLiteral("Check%1").arg(ObjectKindNumber(kLineKindsByVoltage[i])));
  }
  SelectAll = new QPushButton(QStringLiteral("Выбрать все"), Form);
  ClearAll = new QPushButton(QStringLiteral("Очистить все"), Form);
  QObject::connect(SelectAll, &QPushButton::clicked, Form, [this] {
    for (QCheckBox* c : Check) c->setChecked(true);
  });
  QObject::connect(ClearAll, &QPushButton::clicked, Form, [this] {
    for (QCheckBox* c : Check) c->setChecked(false);
  });
}

// Gives null for a kind that has no box.
QCheckBox* TLineClassBoxes::Box(PowerObjectTypesConstants LineKind) const {
  for (size_t i = 0; i < Check.size(); ++i)
    if (kLineKindsByVoltage[i] == LineKind) return Check[i];
  return nullptr;
}

// Replaces the whole state: boxes whose kind is not in the list are cleared, so an empty list
// clears them all.
void TLineClassBoxes::SetChecked(const QList<PowerObjectTypesConstants>& Classes) {
  for (size_t i = 0; i < Check.size(); ++i) Check[i]->setChecked(Classes.contains(kLineKindsByVoltage[i]));
}

QList<PowerObjectTypesConstants> TLineClassBoxes::Checked() const {
  QList<PowerObjectTypesConstants> classes;
  // Walks kLineKinds and not the boxes, so the result follows that order instead of the one on
  // screen. The box is used without a null check, so every kind in kLineKinds must also be in
  // kLineKindsByVoltage.
  for (PowerObjectTypesConstants kind : kLineKinds)
    if (Box(kind)->isChecked()) classes << kind;
  return classes;
}

namespace {

// The classes' boxes in a grid: the note, two columns, the buttons.
int32_t LayOutClasses(QGridLayout* Grid, const TLineClassBoxes& Classes, int32_t Row) {
  Grid->addWidget(Classes.Note, Row++, 0, 1, 2);
  // Rounded up, so an odd box goes to the first column: 7 boxes give 4 and 3. From row 0 the note
  // takes row 0, the boxes rows 1 to 4 and the buttons row 5, and 6 is returned as the next free
  // row.
  const int32_t perColumn = int32_t(Classes.Check.size() + 1) / 2;
  for (int32_t i = 0; i < int32_t(Classes.Check.size()); ++i)
    Grid->addWidget(Classes.Check[size_t(i)], Row + i % perColumn, i / perColumn);
  Row += perColumn;
  Grid->addWidget(Classes.SelectAll, Row, 0);
  Grid->addWidget(Classes.ClearAll, Row, 1);
  return Row + 1;
}

}  // namespace

TReportSettings62::TReportSettings62(QWidget* Owner, IPowerInfoSystem* InfoSystem) : QDialog(Owner), FInfo(InfoSystem) {
  setObjectName(QStringLiteral("ReportSettings62"));
  setWindowTitle(QStringLiteral("Параметры отчета"));
  const int32_t lastYear = QDate::currentDate().year() - 1;
  YearEdit = new QSpinBox(this);
  // The range ends at last year, so a later stored year is brought down to it: in 2024, a stored
  // 2030 shows as 2023.
  YearEdit->setRange(1900, lastYear);
  NetRadioBtn = new QRadioButton(QStringLiteral("Сеть:"), this);
  SystemRadioBtn = new QRadioButton(QStringLiteral("Владельцы:"), this);
  NetEdit = new TPickEdit(QStringLiteral("NetEdit"), this);
  OwnersEdit = new TPickEdit(QStringLiteral("OwnersEdit"), this);
  // With the buttons of both owner fields hidden, their lists can only come from the registry.
  OwnersEdit->Button()->hide();
  IncludeServedPanel = new QGroupBox(QStringLiteral("Включить в отчет доп.часть по обслуживаемым элементам"), this);
  IncludeServedPanel->setCheckable(true);
  Label3 = new QLabel(QStringLiteral("Состоящим на балансе:"), IncludeServedPanel);
  OwnersEdit2 = new TPickEdit(QStringLiteral("OwnersEdit2"), IncludeServedPanel);
  OwnersEdit2->Button()->hide();
  auto* panel = new QHBoxLayout(IncludeServedPanel);
  panel->addWidget(Label3);
  panel->addWidget(OwnersEdit2, 1);
  connect(NetEdit->Button(), &QToolButton::clicked, this, [this] { PickNet(FInfo, NetEdit); });
  // Unlike clicked, toggled also fires when code changes the state. Switching between the radio
  // buttons fires it for both, which does no harm because ApplyEnabling just works the state out
  // again.
  for (QRadioButton* b : {NetRadioBtn, SystemRadioBtn}) connect(b, &QRadioButton::toggled, this, [this] { ApplyEnabling(); });
  connect(IncludeServedPanel, &QGroupBox::toggled, this, [this] { ApplyEnabling(); });

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Отчетный год:"), this), 0, 0);
  grid->addWidget(YearEdit, 0, 1);
  grid->addWidget(SystemRadioBtn, 1, 0);
  grid->addWidget(OwnersEdit, 1, 1);
  grid->addWidget(IncludeServedPanel, 2, 0, 1, 2);
  grid->addWidget(NetRadioBtn, 3, 0);
  grid->addWidget(NetEdit, 3, 1);
  LayOutSettingsDialog(this, grid);

  const TRegIniFile ini(ReportSettingsKey());
  // The owners, the net and the choice between them use the names that TReportConditions also
  // reads; the second owners list and the year are values it does not touch.
  OwnerIDsList = ini.ReadString(kSpecialValues, QStringLiteral("Коды_владельцев"), QString());
  OwnersEdit->setText(ini.ReadString(kSpecialValues, QStringLiteral("Владельцы"), QString()));
  OwnerIDsList2 = ini.ReadString(kSpecialValues, QStringLiteral("Коды_владельцев2"), QString());
  OwnersEdit2->setText(ini.ReadString(kSpecialValues, QStringLiteral("Владельцы2"), QString()));
  NetEdit->Tag = ini.ReadInteger(kSpecialValues, QStringLiteral("Сеть"), 0);
  IncludeServedPanel->setChecked(ini.ReadBool(kSpecialValues, QStringLiteral("Включать обслуживаемые"), false));
  YearEdit->setValue(ini.ReadInteger(kSpecialValues, QStringLiteral("Отчетный год"), lastYear));
  (ini.ReadBool(kSpecialValues, QStringLiteral("Использовать сеть"), false) ? NetRadioBtn : SystemRadioBtn)
      ->setChecked(true);
  ApplyEnabling();
}

TReportSettings62::~TReportSettings62() = default;

void TReportSettings62::ApplyEnabling() {
  // The two radio buttons share a parent, so Qt lets only one be on, and the state of one decides
  // for both sides.
  const bool owners = SystemRadioBtn->isChecked();
  OwnersEdit->setEnabled(owners);
  IncludeServedPanel->setEnabled(owners);
  NetEdit->setEnabled(!owners);
  // The second list needs both the owners choice and the ticked panel, the same pair of conditions
  // under which accept checks it.
  Label3->setEnabled(owners && IncludeServedPanel->isChecked());
  OwnersEdit2->setEnabled(owners && IncludeServedPanel->isChecked());
}

void TReportSettings62::accept() {
  auto refuse = [](const QString& Text, TPickEdit* Field) {
    ui::ShowError(Text);
    Field->Edit()->setFocus();
  };
  // Only the chosen side is checked, so an empty owners list does not stop a report by net, nor a
  // missing net one by owners.
  if (SystemRadioBtn->isChecked()) {
    if (OwnerIDsList.trimmed().isEmpty()) return refuse(QStringLiteral("Список владельцев пуст! "), OwnersEdit);
    if (IncludeServedPanel->isChecked() && OwnerIDsList2.trimmed().isEmpty())
      return refuse(QStringLiteral("Список \"Состоящим на балансе\" пуст! "), OwnersEdit2);
  } else if (NetEdit->Tag == 0) {
    return refuse(QStringLiteral("Необходимо указать сеть "), NetEdit);
  }
  OwnerIDsListFrm = OwnerIDsList;
  OwnerIDsList2Frm = OwnerIDsList2;
  // Taken as ticked even when a net is chosen, although the panel is disabled then. UseNetFrm has
  // to be looked at first.
  IncludeServedFrm = IncludeServedPanel->isChecked();
  YearFrm = YearEdit->value();
  NetIDFrm = NetEdit->Tag;
  UseNetFrm = NetRadioBtn->isChecked();
  TRegIniFile ini(ReportSettingsKey());
  // Both sides are stored, the unused one too, so switching back in a later dialog finds the
  // earlier choice.
  ini.WriteString(kSpecialValues, QStringLiteral("Коды_владельцев"), OwnerIDsList);
  ini.WriteString(kSpecialValues, QStringLiteral("Владельцы"), OwnersEdit->text());
  ini.WriteString(kSpecialValues, QStringLiteral("Коды_владельцев2"), OwnerIDsList2);
  ini.WriteString(kSpecialValues, QStringLiteral("Владельцы2"), OwnersEdit2->text());
  ini.WriteInteger(kSpecialValues, QStringLiteral("Сеть"), NetEdit->Tag);
  ini.WriteBool(kSpecialValues, QStringLiteral("Использовать сеть"), UseNetFrm);
  ini.WriteBool(kSpecialValues, QStringLiteral("Включать обслуживаемые"), IncludeServedFrm);
  ini.WriteInteger(kSpecialValues, QStringLiteral("Отчетный год"), YearFrm);
  QDialog::accept();
}

TReportSettings70Frm::TReportSettings70Frm(QWidget* Owner, IPowerInfoSystem* InfoSystem) : QDialog(Owner) {
  setObjectName(QStringLiteral("ReportSettings70Frm"));
  setWindowTitle(QStringLiteral("Параметры отчета"));
  Classes = std::make_unique<TLineClassBoxes>(this, false);
  FConditions = std::make_unique<TReportConditions>(this, InfoSystem, true);
  auto* grid = new QGridLayout;
  // The classes block returns its next free row, so the conditions move down by themselves when
  // the number of boxes changes.
  int32_t row = LayOutClasses(grid, *Classes, 0);
  TReportConditions& c = *FConditions;
  grid->addWidget(c.NeedNetBox, row, 0);
  grid->addWidget(c.NetEdit, row++, 1);
  grid->addWidget(c.NeedOwnerBox, row, 0);
  grid->addWidget(c.OwnersEdit, row++, 1);
  grid->addWidget(c.NeedAttendantBox, row, 0);
  grid->addWidget(c.UsersEdit, row, 1);
  LayOutSettingsDialog(this, grid);
  // Codes that are not line kinds are lost in the parsing, and the next OK writes the list without
  // them.
  LineCheckList = ParseLineClasses(
      TRegIniFile(ReportSettingsKey()).ReadString(kSpecialValues, QStringLiteral("Линии"), QString()));
  c.Load();
  Classes->SetChecked(LineCheckList);
}

TReportSettings70Frm::~TReportSettings70Frm() = default;

void TReportSettings70Frm::accept() {
  LineCheckList = Classes->Checked();
  const QString stored = LineClassesText(LineCheckList);
  // The registry gets the text with its final comma, LineCheckString the one without: "5,8,"
  // becomes "5,8". An empty text is left as it is, because chopped must not remove more characters
  // than there are. No ticks at all are accepted too.
  LineCheckString = stored.chopped(stored.isEmpty() ? 0 : 1);
  // The classes are kept before the check, also when it refuses.
  TRegIniFile(ReportSettingsKey()).WriteString(kSpecialValues, QStringLiteral("Линии"), stored);
  if (!FConditions->Validate()) return;
  FConditions->Save();
  QDialog::accept();
}

// Classes is both the starting state and the result. It is replaced only on OK; any other end
// returns false and leaves it as it was. The registry is not touched, so keeping the choice is up
// to the caller.
bool ChooseLineClasses(QList<PowerObjectTypesConstants>& Classes) {
  QDialog form(ui::MainForm());
  form.setObjectName(QStringLiteral("LineChoiceFrm"));
  form.setWindowTitle(QStringLiteral("Выбор классов напряжений"));
  // The boxes live on the stack beside the form, which suits their handlers, since ShowModal
  // returns before either is destroyed.
  TLineClassBoxes boxes(&form, true);
  auto* grid = new QGridLayout;
  LayOutClasses(grid, boxes, 0);
  LayOutSettingsDialog(&form, grid);
  boxes.SetChecked(Classes);
  if (ui::ShowModal(form) != ui::mrOk) return false;
  Classes = boxes.Checked();
  return true;
}

}  // namespace tavex
