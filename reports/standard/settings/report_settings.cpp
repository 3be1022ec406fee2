/*
 * Builds the fields shared by the report dialogs and the simplest dialog made from them. A
 * conditions object creates three check boxes and three pick fields on a dialog, fills them from
 * the registry and enables a field when its box is ticked. On OK the dialog has the conditions
 * checked, copies them into its public result fields, stores them and then closes; a refused check
 * stops before the copy. Because the values lie under one shared key, what is stored here becomes
 * the starting state of the next dialog that reads the same names.
 */
#include "reports/standard/settings/report_settings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "objects/typelib/interfaces.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_services.h"

namespace tavex {

namespace {

const QString kValues;  // the values lie in the key itself

}  // namespace

QString ReportSettingsKey() { return QStringLiteral("Software\\TavexSoft\\TavexPower\\Reports\\Special"); }

// Accept and reject are virtual, so the connections made through QDialog still reach a form's own
// accept override. The form must not have a layout yet. The grid is nested under the new one,
// which makes its widgets children of the form.
QPushButton* LayOutSettingsDialog(QDialog* Form, QGridLayout* Grid) {
  auto* buttons = new QDialogButtonBox(Form);
  QPushButton* ok = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, Form, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, Form, &QDialog::reject);
  auto* layout = new QVBoxLayout(Form);
  layout->addLayout(Grid);
  layout->addWidget(buttons);
  return ok;
}

// Text and Tag are independent: setText leaves the id alone, so code that picks an object has to
// set both.
TPickEdit::TPickEdit(const QString& Name, QWidget* Parent) : QWidget(Parent) {
  setObjectName(Name);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  FEdit = new QLineEdit(this);
  FEdit->setReadOnly(true);
  FButton = new QToolButton(this);
  FButton->setText(QStringLiteral("..."));
  row->addWidget(FEdit, 1);
  row->addWidget(FButton);
}

QString TPickEdit::text() const { return FEdit->text(); }
void TPickEdit::setText(const QString& Text) { FEdit->setText(Text); }

// The handlers capture this while the form is the connection's context, so the object has to exist
// as long as the form's buttons can be clicked. The widgets belong to the form; the members are
// plain pointers to them.
TReportConditions::TReportConditions(QDialog* Form, IPowerInfoSystem* InfoSystem, bool Pickers)
    : FForm(Form), FInfo(InfoSystem) {
  NeedNetBox = new QCheckBox(QStringLiteral("Сеть:"), Form);
  NeedNetBox->setObjectName(QStringLiteral("NeedNetBox"));
  NeedOwnerBox = new QCheckBox(QStringLiteral("Владельцы:"), Form);
  NeedOwnerBox->setObjectName(QStringLiteral("NeedOwnerBox"));
  NeedAttendantBox = new QCheckBox(QStringLiteral("Обслуживается:"), Form);
  NeedAttendantBox->setObjectName(QStringLiteral("NeedAttendantBox"));
  NetEdit = new TPickEdit(QStringLiteral("NetEdit"), Form);
  OwnersEdit = new TPickEdit(QStringLiteral("OwnersEdit"), Form);
  UsersEdit = new TPickEdit(QStringLiteral("UsersEdit"), Form);
  // The net button stays visible whatever Pickers says; the flag governs the owners and users
  // buttons.
  QObject::connect(NetEdit->Button(), &QToolButton::clicked, Form, [this] { PickNet(); });
  // Dialogs without pickers show what the registry holds.
  OwnersEdit->Button()->setVisible(Pickers);
  UsersEdit->Button()->setVisible(Pickers);
  QObject::connect(OwnersEdit->Button(), &QToolButton::clicked, Form, [this] {
    // The names are edited in a local copy, so the field's text changes only when SelectOwners
    // returns true.
    QString names = OwnersEdit->text();
    if (DictionaryWindows().SelectOwners(OwnerIDsList, names)) OwnersEdit->setText(names);
  });
  QObject::connect(UsersEdit->Button(), &QToolButton::clicked, Form, [this] {
    QString names = UsersEdit->text();
    if (DictionaryWindows().SelectOwners(UserIDsList, names)) UsersEdit->setText(names);
  });
  // clicked comes from the user's action and not from setChecked, so code that ticks a box itself
  // has to call ApplyEnabling afterwards.
  for (QCheckBox* box : {NeedNetBox, NeedOwnerBox, NeedAttendantBox})
    QObject::connect(box, &QCheckBox::clicked, Form, [this] { ApplyEnabling(); });
}

// Owner and user names are stored beside their ids and read back as text, without a lookup. The
// net is stored as an id alone, so its name has to be asked from the info system.
void TReportConditions::Load() {
  const TRegIniFile ini(ReportSettingsKey());
  OwnerIDsList = ini.ReadString(kValues, QStringLiteral("Коды_владельцев"), QString());
  OwnersEdit->setText(ini.ReadString(kValues, QStringLiteral("Владельцы"), QString()));
  UserIDsList = ini.ReadString(kValues, QStringLiteral("Коды_обслуживается"), QString());
  UsersEdit->setText(ini.ReadString(kValues, QStringLiteral("Обслуживается"), QString()));
  NetEdit->Tag = ini.ReadInteger(kValues, QStringLiteral("Сеть"), 0);
  // With no net chosen or no info system the lookup is skipped. A stored id of 17 without an info
  // system still gives Tag 17, which is enough for Validate.
  if (NetEdit->Tag > 0 && FInfo) {
    try {
      if (ComPtr<IPowerObject> net = FInfo->ObjectByID(NetEdit->Tag)) NetEdit->setText(net->Name());
    } catch (const Exception&) {
      // A net no longer there shows no name; the check on OK still sees its id.
    }
  }
  NeedNetBox->setChecked(ini.ReadBool(kValues, QStringLiteral("Использовать сеть"), false));
  NeedOwnerBox->setChecked(ini.ReadBool(kValues, QStringLiteral("Использовать владельца"), false));
  NeedAttendantBox->setChecked(
      ini.ReadBool(kValues, QStringLiteral("Использовать обслуживающую организацию"), false));
  ApplyEnabling();
}

// Values of unticked conditions are written too, so ticking the box another time brings the old
// choice back. Nothing is checked here; callers run Validate first.
void TReportConditions::Save() const {
  TRegIniFile ini(ReportSettingsKey());
  ini.WriteString(kValues, QStringLiteral("Коды_владельцев"), OwnerIDsList);
  ini.WriteString(kValues, QStringLiteral("Владельцы"), OwnersEdit->text());
  ini.WriteString(kValues, QStringLiteral("Коды_обслуживается"), UserIDsList);
  ini.WriteString(kValues, QStringLiteral("Обслуживается"), UsersEdit->text());
  ini.WriteInteger(kValues, QStringLiteral("Сеть"), NetEdit->Tag);
  ini.WriteBool(kValues, QStringLiteral("Использовать сеть"), NeedNetBox->isChecked());
  ini.WriteBool(kValues, QStringLiteral("Использовать владельца"), NeedOwnerBox->isChecked());
  ini.WriteBool(kValues, QStringLiteral("Использовать обслуживающую организацию"), NeedAttendantBox->isChecked());
}

// A disabled box switches its field off even when ticked, which lets a dialog lock a condition by
// disabling the box alone.
void TReportConditions::ApplyEnabling() {
  NetEdit->setEnabled(NeedNetBox->isChecked() && NeedNetBox->isEnabled());
  OwnersEdit->setEnabled(NeedOwnerBox->isChecked() && NeedOwnerBox->isEnabled());
  UsersEdit->setEnabled(NeedAttendantBox->isChecked() && NeedAttendantBox->isEnabled());
}

// Only ticked conditions are checked, in the order owners, net, users, and by their ids, not by
// the text shown. A list of blanks counts as empty.
bool TReportConditions::Validate() {
  auto refuse = [](const QString& Text, TPickEdit* Field) {
    ui::ShowError(Text);
    Field->Edit()->setFocus();
    return false;
  };
  if (NeedOwnerBox->isChecked() && OwnerIDsList.trimmed().isEmpty())
    return refuse(QStringLiteral("Список владельцев пуст! "), OwnersEdit);
  if (NeedNetBox->isChecked() && NetEdit->Tag == 0) return refuse(QStringLiteral("Необходимо указать сеть "), NetEdit);
  if (NeedAttendantBox->isChecked() && UserIDsList.trimmed().isEmpty())
    return refuse(QStringLiteral("Список обслуживающих пуст! "), UsersEdit);
  return true;
}

// The qualifier is needed: inside the class the plain name finds this member, which hides the free
// function.
void TReportConditions::PickNet() { tavex::PickNet(FInfo, NetEdit); }

void PickNet(IPowerInfoSystem* InfoSystem, TPickEdit* NetEdit) {
  if (!InfoSystem) return;
  const int32_t id =
      InfoSystem->SelectObjectID(potPowerNet, QStringLiteral("Выбор сети"));
  if (id < 0 || (id == 0 && NetEdit->Tag != 0)) return;
  // An id of 0 gets here only when Tag is 0 already, so nothing changes and the lookup is skipped.
  // With Tag 12, an answer of 0 has returned above and 15 replaces it.
  NetEdit->Tag = id;
  if (id > 0)
    if (ComPtr<IPowerObject> net = InfoSystem->ObjectByID(id)) NetEdit->setText(net->Name());
}

TReportSettings64::TReportSettings64(QWidget* Owner, IPowerInfoSystem* InfoSystem) : QDialog(Owner) {
  setObjectName(QStringLiteral("ReportSettings64"));
  setWindowTitle(QStringLiteral("Параметры отчета"));
  FConditions = std::make_unique<TReportConditions>(this, InfoSystem, true);
  auto* grid = new QGridLayout;
  grid->addWidget(FConditions->NeedNetBox, 0, 0);
  grid->addWidget(FConditions->NetEdit, 0, 1);
  grid->addWidget(FConditions->NeedOwnerBox, 1, 0);
  grid->addWidget(FConditions->OwnersEdit, 1, 1);
  grid->addWidget(FConditions->NeedAttendantBox, 2, 0);
  grid->addWidget(FConditions->UsersEdit, 2, 1);
  FOk = LayOutSettingsDialog(this, grid);
  FConditions->Load();
}

TReportSettings64::~TReportSettings64() = default;

// The results are copied whether or not their box is ticked. With the net box cleared and Tag 12,
// UseNetFrm is false while NetIDFrm is 12, so a caller has to look at the flag before the id.
void TReportSettings64::accept() {
  TReportConditions& c = *FConditions;
  if (!c.Validate()) return;
  UseNetFrm = c.NeedNetBox->isChecked();
  UseOwnerFrm = c.NeedOwnerBox->isChecked();
  UseAttendantFrm = c.NeedAttendantBox->isChecked();
  NetIDFrm = c.NetEdit->Tag;
  NetNameFrm = c.NetEdit->text();
  OwnerIDsListFrm = c.OwnerIDsList;
  OwnersListFrm = c.OwnersEdit->text();
  UserIDsListFrm = c.UserIDsList;
  UsersListFrm = c.UsersEdit->text();
  c.Save();
  QDialog::accept();
}

}  // namespace tavex
