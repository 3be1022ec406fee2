// The system settings dialog: the handlers of its controls.
#include "plugin/setup/setup_system_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/panels/log_viewer.h"
#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "core/storage/storage.h"
#include "db/connection/connection_settings.h"
#include "db/module/work_module.h"
#include "platform/data/connection_string.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/log_file.h"
#include "plugin/core/module_state.h"
#include "plugin/core/plugin_module.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/core/refresh_thread.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/helptopics/help_routing.h"
#include "plugin/setup/set_layers_form.h"
#include "plugin/setup/setup_system_internal.h"

namespace tavex {

using namespace setup_internal;

namespace {

QString SetupSettingsKey() { return QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings"); }

// The plain editor of a connection string, when no wizard is installed.
bool EditConnectionString(QWidget* Parent, QString& Text) {
  QDialog dialog(Parent);
  dialog.setObjectName(QStringLiteral("ConnectionStringDialog"));
  dialog.setWindowTitle(QStringLiteral("Строка подключения"));
  auto* edit = new QLineEdit(Text, &dialog);
  edit->setObjectName(QStringLiteral("ConnectionStringEdit"));
  edit->setMinimumWidth(420);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(edit);
  layout->addWidget(buttons);
  if (ui::ShowModal(dialog) != ui::mrOk) return false;
  Text = edit->text();
  return true;
}

}  // namespace

// ---- Connection handlers ----

void TSetupSystemForm::ProviderEditChange() {
  PIS->SetSQLProvider(ChosenProvider());
  Label1->setText(QStringLiteral("Имя сервера:"));
  const int index = ProviderEdit->findText(ProviderEdit->currentText());
  const bool noDatabase = index >= 2 && index <= 4;
  Label2->setEnabled(!noDatabase);
  DBNameEdit->setEnabled(!noDatabase);
  if (index == 4) Label1->setText(QStringLiteral("Источник данных:"));
  RefreshADOString();
}

void TSetupSystemForm::ConnectionFieldChange(QLineEdit* Field) {
  if (Field == ServerEdit) PIS->SetServerName(Field->text());
  else if (Field == DBNameEdit) PIS->SetDBName(Field->text());
  else if (Field == UserNameEdit) PIS->SetUserName(Field->text());
  else if (Field == PasswordEdit) PIS->SetPassword(Field->text());
  RefreshADOString();
}

void TSetupSystemForm::SslFieldChange() {
  TDBConnectionSettings s;
  tavex::SetDBConnectionString(s, PIS->DBConnectionString());
  s.SslMode = SslModeEdit->currentData().toString();
  s.SslRootCert = RootCertEdit->text().trimmed();
  PIS->SetDBConnectionString(DBConnectionString(s));
  RefreshADOString();
}

void TSetupSystemForm::AuthorizationClick() {
  const bool sql = SQLAuthorizationButton->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{Label3, Label4, UserNameEdit, PasswordEdit, RememberPasswordBox,
                                                    LoginPromptBox})
    w->setEnabled(sql);
  PIS->SetUseNTAuthorization(NTAuthorizationButton->isChecked());
  RefreshADOString();
}

void TSetupSystemForm::SetConnectionFields(const QString& Provider, const QString& Server, const QString& DBName,
                                           const QString& User, bool SavePassword, const QString& Password,
                                           bool UseNT) {
  PIS->SetSQLProvider(Provider);
  FillProvider();
  FFilling = true;
  PIS->SetServerName(Server);
  ServerEdit->setText(Server);
  PIS->SetDBName(DBName);
  DBNameEdit->setText(DBName);
  PIS->SetUserName(User);
  UserNameEdit->setText(User);
  PIS->SetSavePassword(SavePassword);
  RememberPasswordBox->setChecked(SavePassword);
  if (SavePassword) {
    PIS->SetPassword(Password);
    PasswordEdit->setText(Password);
  }
  LoginPromptBox->setChecked(PIS->AskForLogin());
  PIS->SetUseNTAuthorization(UseNT);
  (UseNT ? NTAuthorizationButton : SQLAuthorizationButton)->setChecked(true);
  FFilling = false;
  AuthorizationClick();
}

void TSetupSystemForm::LoadConnectionFromProject() {
  ComPtr<host::IPropertyCollection> p = Proj->Properties();
  const auto text = [&](const char* name) {
    const TVariant v = p->Value(QString::fromLatin1(name));
    return v.IsEmpty() || v.IsNull() ? QString() : v.ToString();
  };
  const auto flag = [&](const char* name) {
    const QString v = text(name);
    return v.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || v == QStringLiteral("-1") ||
           v == QStringLiteral("1");
  };
  SetConnectionFields(text("OVPower_Provider"), text("OVPower_ServerName"), text("OVPower_DBName"),
                      text("OVPower_UserName"), flag("OVPower_SavePassword"), text("OVPower_Password"),
                      flag("OVPower_UseNTAuthorization"));
}

void TSetupSystemForm::LoadConnectionFromRegistry() {
  TDBConnectionSettings settings;
  settings.Provider = PIS->SQLProvider();
  settings.ServerName = PIS->ServerName();
  settings.DBName = PIS->DBName();
  settings.UserName = PIS->UserName();
  settings.Password = PIS->Password();
  settings.SavePassword = PIS->SavePassword();
  settings.UseNtAuthorization = PIS->UseNTAuthorization();
  LoadDBConnectionSettings(settings);
  SetConnectionFields(settings.Provider, settings.ServerName, settings.DBName, settings.UserName,
                      settings.SavePassword, settings.Password, settings.UseNtAuthorization);
}

void TSetupSystemForm::UseRegistryDBSettingsBoxClick() {
  const bool checked = UseRegistryDBSettingsBox->isChecked();
  const bool useRegistry = PIS->UseRegistryDBSettings();
  if (!checked && useRegistry) {
    const bool projectSettings = Proj && Proj->Properties() && Proj->Properties()->Exists(QStringLiteral("OVPower_Provider"));
    if (projectSettings) {
      const int answer = ui::MessageDlg(
          QStringLiteral("Теперь настройки подключения к БД будут сохраняться в проекте!\nНажмите \"Да\" - чтобы "
                         "использовать в проекте текущие настройки,\n\"Нет\" - чтобы загрузить настройки подключения "
                         "из проекта,\n\"Отмена\" - чтобы оставить включенной опцию использования общих настроек."),
          ui::mtConfirmation, ui::mbYesNoCancel);
      if (answer == ui::mrCancel) UseRegistryDBSettingsBox->setChecked(true);
      else if (answer == ui::mrNo) LoadConnectionFromProject();
    } else {
      const int answer = ui::MessageDlg(QStringLiteral("В проекте отсутствуют настройки подключения к базе данных.\n"
                                                       "Будут использованы текущие настройки."),
                                        ui::mtConfirmation, ui::mbYesCancel);
      if (answer == ui::mrCancel) UseRegistryDBSettingsBox->setChecked(true);
    }
  } else if (checked && !useRegistry) {
    const QString server =
        TRegIniFile(SetupSettingsKey()).ReadString(QStringLiteral("DB"), QStringLiteral("ServerName"), PIS->ServerName());
    if (!server.isEmpty()) {
      const int answer = ui::MessageDlg(
          QStringLiteral("В проекте будут использоваться общие настройки подключения к базе данных.\nНажмите \"Да\" - "
                         "чтобы загрузить общие настройки из реестра,\n\"Нет\" - чтобы использовать текущие настройки "
                         "как общие,\n\"Отмена\" - чтобы не включать опцию использования общих настроек."),
          ui::mtConfirmation, ui::mbYesNoCancel);
      if (answer == ui::mrCancel) UseRegistryDBSettingsBox->setChecked(false);
      else if (answer == ui::mrYes) LoadConnectionFromRegistry();
    } else {
      const int answer = ui::MessageDlg(QStringLiteral("В реестре отсутствуют настройки подключения к базе данных.\n"
                                                       "В качестве общих будут использованы текущие настройки."),
                                        ui::mtConfirmation, ui::mbYesCancel);
      if (answer == ui::mrCancel) UseRegistryDBSettingsBox->setChecked(false);
    }
  }
}

void TSetupSystemForm::BuildADOButtonClick() {
  QString text = PIS->DBConnectionString();
  if (!EditConnectionString(this, text)) return;
  ADOStringLabel->setText(MaskConnectionPasswordText(text));
  PIS->SetDBConnectionString(text);
  FillProvider();
  FFilling = true;
  ServerEdit->setText(PIS->ServerName());
  DBNameEdit->setText(PIS->DBName());
  if (PIS->UseNTAuthorization()) {
    NTAuthorizationButton->setChecked(true);
  } else {
    SQLAuthorizationButton->setChecked(true);
    UserNameEdit->setText(PIS->UserName());
    PasswordEdit->setText(PIS->Password());
  }
  FFilling = false;
  AuthorizationClick();
}

void TSetupSystemForm::CheckConnectionButtonClick() {
  TDBWorkModule* module = SetupInfo(PIS) ? SetupInfo(PIS)->DBWorkModule() : nullptr;
  if (!module) return;
  TADOConnection& connection = *module->ADOConnection();
  const QString oldString = connection.ConnectionString();
  const bool wasOpen = connection.Connected();
  const bool oldPrompt = connection.LoginPrompt();
  // A server the project names is shown to the user before the check logs in.
  if (!SetupInfo(PIS)->MayConnectTo(PIS->DBConnectionString())) return;
  try {
    connection.Close();
    connection.SetLoginPrompt(LoginPromptBox->isChecked());
    connection.SetConnectionString(PIS->DBConnectionString());
    connection.Open();
    if (connection.Connected()) ui::ShowMessage(QStringLiteral("Подключение успешно установлено!"));
  } catch (const Exception& e) {
    // The previous connection comes back; the failure is only logged.
    LogMessage(SetupExceptionLine(e) + QStringLiteral(" при проверке подключения"));
    try {
      connection.Close();
    } catch (const Exception&) {
    }
    connection.SetLoginPrompt(oldPrompt);
    connection.SetConnectionString(oldString);
    if (wasOpen) TryConnectDatabase();
  }
}

// ---- Map handlers ----

void TSetupSystemForm::MapSelectorEditChange() {
  QTreeWidgetItem* node = MapSelectorEdit->currentItem();
  if (!node || !node->data(0, kSetupItemRole).isValid()) {
    LayersButton->setEnabled(false);
    return;
  }
  const int index = node->data(0, kSetupItemRole).toInt();
  if (index < 0 || index >= static_cast<int>(FMapItems.size())) return;
  PMap = FMapItems[index];
  LayersButton->setEnabled(true);
  ComPtr<IMapSettings> settings = PIS->ActiveMapSettings();
  settings->SetMap(TVariant(ComPtr<IDispatch>(static_cast<IDispatch*>(PMap.get()))));
  settings->ReadSettingsFromMap();
  FFilling = true;
  for (int i = 0; i < ModesView->topLevelItemCount(); ++i) ModesView->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
  QStringList parts = settings->MapModes().split(u';');
  parts.removeLast();  // the rest after the last ";" (or the whole text without one)
  for (const QString& keyword : parts)
    for (int i = 0; i < 7; ++i)
      if (keyword == QString::fromUtf8(kModeItems[i].Keyword)) ModesView->topLevelItem(i)->setCheckState(0, Qt::Checked);
  FFilling = false;
}

void TSetupSystemForm::ModesViewClick() {
  QString modes;
  for (int i = 0; i < ModesView->topLevelItemCount() && i < 7; ++i)
    if (ModesView->topLevelItem(i)->checkState(0) == Qt::Checked)
      modes += QString::fromUtf8(kModeItems[i].Keyword) + u';';
  ComPtr<IMapSettings> settings = PIS->ActiveMapSettings();
  settings->SetMapModes(modes);
  settings->WriteSettingsToMap();
}

void TSetupSystemForm::LayersButtonClick() {
  if (!PMap) return;
  PIS->ActiveMapSettings()->SetMap(TVariant(ComPtr<IDispatch>(static_cast<IDispatch*>(PMap.get()))));
  ShowSetLayersForm(PIS, 0);
}

void TSetupSystemForm::DocPanelsButtonClick() {
  if (FActiveMapItem)
    MapTools().SetupMapModes(PIS, TVariant(ComPtr<IDispatch>(static_cast<IDispatch*>(FActiveMapItem.get()))));
  MapTools().SetupPluginToolbars(PIS);
}

// ---- Telemetry handlers ----

void TSetupSystemForm::RescanFeaturesBoxClick() { AutoRescanPeriod->setEnabled(RescanFeaturesBox->isChecked()); }

void TSetupSystemForm::TeleobjNotifPanelClick() {
  FlashTeleobjectBox->setEnabled(TeleobjNotifPanel->isChecked());
  BeepTelemetryBox->setEnabled(TeleobjNotifPanel->isChecked());
}

void TSetupSystemForm::StartFDSTButtonClick() {
  PIS->SetFDSTSourceAddress(FDSTSourceAddressEdit->text());
  PIS->SetFDSTSourcePort(FDSTSourcePortEdit->currentText().toInt());
  PIS->StartFDST();
  Timer1Timer();
}

void TSetupSystemForm::StopFDSTButtonClick() {
  PIS->StopFDST();
  Timer1Timer();
}

// The countdown is the thread's own: the dialog only reads it.
void TSetupSystemForm::Timer1Timer() {
  if (PIS->FDSTActive()) {
    FDSTStatePanel->setText(QStringLiteral("Активен"));
    StartFDSTButton->setEnabled(false);
    StopFDSTButton->setEnabled(true);
  } else if (TelemetryThread && TelemetryThread->ReconnectionTime() > 0) {
    FDSTStatePanel->setText(QStringLiteral("%1 сек.").arg(TelemetryThread->ReconnectionTime() / 1000));
    StartFDSTButton->setEnabled(false);
    StopFDSTButton->setEnabled(false);
  } else {
    FDSTStatePanel->setText(QStringLiteral("Неактивен"));
    StartFDSTButton->setEnabled(true);
    StopFDSTButton->setEnabled(false);
  }
}

// ---- Log handlers ----

void TSetupSystemForm::ShowLogButtonClick() {
  ShowLogJournal(GetCurrentLogFileName(), QStringLiteral("Запуск Orvista/Power"),
                 QStringLiteral("Завершение работы Orvista/Power"), QStringLiteral(">>>"), QStringLiteral("<<<"));
}

void TSetupSystemForm::DelButtonClick() {
  DeleteLogFile();
  SetLogFileName(QStringLiteral("_"));
  LogMessage(QStringLiteral("Файл журнала работы - ") + GetCurrentLogFileName() + QStringLiteral(" был удален"));
}

}  // namespace tavex
