// The system settings dialog: filled from the settings, checked and written back on OK.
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

#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "core/storage/storage.h"
#include "db/connection/connection_settings.h"
#include "db/module/work_module.h"
#include "platform/data/connection.h"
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
#include "plugin/setup/setup_system_internal.h"

namespace tavex {

using namespace setup_internal;

namespace {

// Moves the system settings between the information system and the dialog's controls. Fill loads
// the controls and finds the active map, whose project FillMapSelector turns into a tree;
// showEvent then restores the last page and starts the timer. FFilling is raised while code
// changes the controls, and handlers that must still run are called by hand once it is lowered. On
// OK, accept lets the dialog close only if Validate passes, and ApplySettings does the writing.
// Whether the GIS page is visible stands for having an active project, both in Fill and in
// ApplySettings.
constexpr int32_t kSetupMapImage = 30;
constexpr int32_t kSetupFolderImage = 476;
// Folders nest from depth 0, and the check is "greater than", so depths 0 to 64 are shown and
// anything deeper is left out. This bounds the recursion in AddMapNodes.
constexpr int kSetupMaxFolderDepth = 64;

QIcon SetupImageIcon(int32_t Image) {
  // Built on the first call and shared from then on, not when the library loads, when the GUI may
  // not be up yet.
  static TTavexSmallImages images;
  return images.Icon(Image);
}

void DisableSetupTree(QWidget* Widget) {
  Widget->setEnabled(false);
  // Disabling the parent alone would already grey the children out. Doing it to each one as well
  // keeps them disabled even if the parent is enabled again later.
  for (QWidget* child : Widget->findChildren<QWidget*>()) child->setEnabled(false);
}

}  // namespace

// ---- Filling ----

QString TSetupSystemForm::ChosenProvider() const {
  // Turns the caption in the box back into the provider's name. The two tables are parallel, so
  // index i must mean the same provider in both. Text that matches no caption is returned as
  // typed, which lets a provider outside the list survive a round trip through the dialog.
  const QString text = ProviderEdit->currentText();
  for (int i = 0; i < 5; ++i)
    if (text == QString::fromUtf8(kProviderCaptions[i])) return QString::fromLatin1(kSetupProviders[i]);
  return text;
}

void TSetupSystemForm::FillProvider() {
  const QString provider = PIS->SQLProvider();
  FFilling = true;
  int found = -1;
  for (int i = 0; i < 5; ++i)
    if (provider == QString::fromLatin1(kSetupProviders[i])) found = i;
  if (found >= 0) {
    ProviderEdit->setCurrentIndex(found);
    ProviderEdit->setEditText(ProviderEdit->itemText(found));
  } else {
    // An unknown provider is shown by its raw name with no entry selected; ChosenProvider then
    // hands back the same name.
    ProviderEdit->setCurrentIndex(-1);
    ProviderEdit->setEditText(provider);
  }
  FFilling = false;
  // Called once by hand, after the flag is lowered, for the changes made above under the flag.
  ProviderEditChange();
}

void TSetupSystemForm::RefreshADOString() {
  // Has to come first, because it may rewrite the connection string that the label then shows with
  // its password masked.
  RefreshTlsFields();
  ADOStringLabel->setText(MaskConnectionPasswordText(PIS->DBConnectionString()));
}

void TSetupSystemForm::RefreshTlsFields() {
  TDBConnectionSettings s;
  tavex::SetDBConnectionString(s, PIS->DBConnectionString());
  // The TLS fields apply to PostgreSQL over a network address; a server given as a socket folder
  // does not count.
  const bool network = s.Provider == QLatin1String("PostgreSQL.1") && !IsSocketFolderSource(s.ServerName);
  // libpq's own default (prefer) would send the login to any server that
  // answers on that address.
  if (network && s.SslMode.isEmpty()) {
    // Only an empty mode is replaced; one that was stored explicitly, such as "prefer", is kept.
    // The new string goes to the information system at once, without waiting for OK.
    s.SslMode = QStringLiteral("verify-full");
    PIS->SetDBConnectionString(DBConnectionString(s));
  }
  // The old value is restored rather than false being set, since Fill gets here with the flag
  // already raised and goes on changing controls afterwards.
  const bool filling = FFilling;
  FFilling = true;
  // The mode is matched trimmed and in lower case, so " Verify-Full " finds "verify-full". An
  // unknown mode gives index -1 and leaves the box without a selection.
  SslModeEdit->setCurrentIndex(
      SslModeEdit->findData(s.SslMode.isEmpty() ? QStringLiteral("prefer") : s.SslMode.trimmed().toLower()));
  // Setting the same text again would move the cursor to the end while the user is typing, so
  // equal text is left alone.
  if (RootCertEdit->text() != s.SslRootCert) RootCertEdit->setText(s.SslRootCert);
  FFilling = filling;
  for (QWidget* w : std::initializer_list<QWidget*>{SslModeLabel, SslModeEdit, RootCertLabel, RootCertEdit})
    w->setEnabled(network);
  // Read from the information system again, so that it reflects the mode possibly filled in above.
  const QString unprotected = UnprotectedLinkText(PIS->DBConnectionString());
  UnprotectedLabel->setText(unprotected);
  UnprotectedLabel->setVisible(!unprotected.isEmpty());
}

void TSetupSystemForm::Fill() {
  FFilling = true;
  // The project can be empty or a "parameter not found" value; both count as having no project
  // here and further down.
  const TVariant project = PIS->GisProject();
  if (!project.IsEmpty() && !project.IsParamNotFound()) UseRegistryDBSettingsBox->setEnabled(true);
  ModesView->clear();
  for (const TModeItem& mode : kModeItems) {
    auto* item = new QTreeWidgetItem(ModesView, {QString::fromUtf8(mode.Caption)});
    item->setIcon(0, SetupImageIcon(mode.Image));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
  }
  FFilling = false;
  FillProvider();
  // FillProvider lowers the flag when it ends, so it has to be raised again for the fields that
  // follow.
  FFilling = true;
  ServerEdit->setText(PIS->ServerName());
  DBNameEdit->setText(PIS->DBName());
  UserNameEdit->setText(PIS->UserName());
  RememberPasswordBox->setChecked(PIS->SavePassword());
  // A password that is not remembered is not put into the field.
  if (RememberPasswordBox->isChecked()) PasswordEdit->setText(PIS->Password());
  LoginPromptBox->setChecked(PIS->AskForLogin());
  RefreshADOString();
  (PIS->UseNTAuthorization() ? NTAuthorizationButton : SQLAuthorizationButton)->setChecked(true);
  FFilling = false;
  // The handler runs with the flag lowered, as for a user's click, and the flag goes up again for
  // the rest.
  AuthorizationClick();
  FFilling = true;

  // The project of the application's active map window.
  ComPtr<host::IApplication> application;
  if (!project.IsEmpty() && !project.IsParamNotFound())
    if (ComPtr<host::IProject> p = project.ToUnknown().As<host::IProject>()) application = p->Application();
  // Without a project, or if it does not offer IProject, application stays null and so does the
  // active project; the GIS page is then hidden below.
  ComPtr<host::IProject> active = application ? application->ActiveProject() : nullptr;
  if (active) {
    UseRegistryDBSettingsBox->setChecked(PIS->UseRegistryDBSettings());
    ComPtr<host::IMapEditor> editor = application->ActiveMapEditor();
    FActiveMapItem = editor ? editor->ProjectMap() : nullptr;
    if (FActiveMapItem)
      PIS->ActiveMapSettings()->SetMap(TVariant(ComPtr<IDispatch>(static_cast<IDispatch*>(FActiveMapItem.get()))));
    // The project that owns the active map window is preferred; the active project stands in when
    // no map window is open.
    Proj = FActiveMapItem ? FActiveMapItem->Project() : active;
    ProjectNameLabel->setText(Proj->Caption());
    // Needs Proj and FActiveMapItem set first: one gives the tree its contents, the other the node
    // to select.
    FillMapSelector();
  } else {
    PageControl1->setTabVisible(kPageGIS, false);
  }

  AutoCheckBox->setChecked(PIS->AutoRefreshCommutators());
  AutoUpdateMeters->setChecked(PIS->AutoRefreshMeasurers());
  // These two options can be edited in the user view mode only, and ApplySettings writes them back
  // under the same condition.
  const bool userMode = PIS->Get_MapViewMode() == mmUser;
  AutoCheckBox->setEnabled(userMode);
  AutoUpdateMeters->setEnabled(userMode);
  UpdateFeederColorsBox->setChecked(PIS->UpdateFeedersAfterCommutation());
  AutoUpdateFeeders->setChecked(PIS->AutoUpdateFeeders());
  ShowClrUnomDialogBox->setChecked(PIS->ShowClrUnomDialog());
  ShowClrFeederDialogBox->setChecked(PIS->ShowClrFeederDialog());
  CenterFlashBox->setChecked(PIS->CenterFlashedObject());
  FlashEditedBox->setChecked(PIS->FlashEdited());
  FolderEdit->setText(PIS->TemplatePath());
  static const QRegularExpression logFile(QStringLiteral("(.*)[\\\\/]OrvistaPower_execution\\.log$"),
                                          QRegularExpression::CaseInsensitiveOption);
  QString logPath = GetCurrentLogFileName();
  // Cuts the log file's own name off the path, so a file in C:\Logs shows as C:\Logs. The pattern
  // accepts either slash and ignores case; a path that does not end in that name stays whole.
  logPath.replace(logFile, QStringLiteral("\\1"));
  LogFolder->setText(logPath);
  const int precision = static_cast<int>(LogPrecision());
  // A level outside 0 to 3 leaves the box's selection as it is. The index is the level itself, and
  // ApplySettings casts it back.
  if (precision >= 0 && precision <= 3) LogPrecisionEdit->setCurrentIndex(precision);

  StoreTreePosBox->setChecked(PIS->StoreTreePos());
  ShowReminderBox->setChecked(PIS->ShowWorkReminder());
  ShowAcceptedWorksBox->setChecked(PIS->ShowAcceptedWorks());
  UseExistingObjectsOnlyBox->setChecked(PIS->UseExistingObjectsOnly());
  aucbUseOpenOfficeForReports->setChecked(PIS->UseOpenOffice());
  if (!PageControl1->isTabVisible(kPageGIS)) DisableSetupTree(PanelGISSwitches);

  // Some telemetry options belong to the map and come from these settings; the others belong to
  // the information system.
  ComPtr<IMapSettings> settings = PIS->ActiveMapSettings();
  AutoStartFDST->setChecked(PIS->AutoStartFDST());
  FDSTSourceAddressEdit->setText(PIS->FDSTSourceAddress());
  FDSTSourcePortEdit->setEditText(QString::number(PIS->FDSTSourcePort()));
  TeleobjNotifPanel->setChecked(PIS->CheckTeleobjectNotifiers());
  FlashTeleobjectBox->setChecked(settings->FlashTeleobjectOnMap());
  BeepTelemetryBox->setChecked(PIS->BeepTeleobject());
  RescanFeaturesBox->setChecked(settings->AutoResanTelemetryFeatures());
  AutoRescanPeriod->setValue(settings->AutoResanPeriod());
  FFilling = false;
  // The handlers are called now that the flag is down, since the values above were set while it
  // was up.
  TeleobjNotifPanelClick();
  RescanFeaturesBoxClick();
  Timer1Timer();
}

void TSetupSystemForm::FillMapSelector() {
  MapSelectorEdit->clear();
  // Tree nodes refer to maps by their index in this list, so tree and list are emptied together.
  FMapItems.clear();
  if (!Proj) return;
  for (int32_t i = 0, n = Proj->Count(); i < n; ++i) AddMapNodes(nullptr, Proj->Items(i), 0);
  for (QTreeWidgetItemIterator it(MapSelectorEdit); *it; ++it) {
    const QVariant data = (*it)->data(0, kSetupItemRole);
    // Folder nodes carry no index and are skipped. Maps are compared by object identity, so
    // without an active map nothing matches and no node is selected.
    if (data.isValid() && FMapItems[data.toInt()].get() == FActiveMapItem.get()) {
      MapSelectorEdit->setCurrentItem(*it);
      MapSelectorEdit->scrollToItem(*it, QAbstractItemView::PositionAtTop);
      break;
    }
  }
}

// Adds a map as a leaf and a folder with its contents, one level deeper per call. Null items and
// items of another kind add nothing. A null Parent puts the node at the top of the tree.
void TSetupSystemForm::AddMapNodes(QTreeWidgetItem* Parent, const ComPtr<IDispatch>& Item, int Depth) {
  if (!Item || Depth > kSetupMaxFolderDepth) return;
  const auto node = [&](const QString& caption, int32_t image) {
    auto* n = Parent ? new QTreeWidgetItem(Parent, {caption}) : new QTreeWidgetItem(MapSelectorEdit, {caption});
    n->setIcon(0, SetupImageIcon(image));
    return n;
  };
  if (ComPtr<host::IProjectMap> map = Item.As<host::IProjectMap>()) {
    QTreeWidgetItem* n = node(map->Caption(), kSetupMapImage);
    // The index is taken before the map is appended, so the first map gets 0. Appending first
    // would shift each reference by one.
    n->setData(0, kSetupItemRole, static_cast<int>(FMapItems.size()));
    FMapItems.push_back(map);
  } else if (ComPtr<host::IProjectFolder> folder = Item.As<host::IProjectFolder>()) {
    QTreeWidgetItem* n = node(folder->Caption(), kSetupFolderImage);
    for (int32_t i = 0, count = folder->Count(); i < count; ++i) AddMapNodes(n, folder->Items(i), Depth + 1);
    n->setExpanded(true);
  }
}

void TSetupSystemForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can be shown more than once; the height is fixed at the first showing, when the
  // layout has given it its size.
  if (!FFixedHeight) {
    // Resizable in width only.
    FFixedHeight = true;
    setFixedHeight(height());
    // The dialog can shrink to half its preferred width, for example from 600 to 300.
    setMinimumWidth(sizeHint().width() / 2);
    setMaximumWidth(QWIDGETSIZE_MAX);
  }
  // The remembered page may be out of range or hidden now, as the GIS page is without a project;
  // the current page then stays.
  if (PageControl1Tag >= 0 && PageControl1Tag < PageControl1->count() && PageControl1->isTabVisible(PageControl1Tag))
    PageControl1->setCurrentIndex(PageControl1Tag);
  MapSelectorEditChange();
  if (IsNewMap) {
    // Comes after MapSelectorEditChange, so that a new map ends up with all modes checked whatever
    // that call did to the list.
    FFilling = true;
    for (int i = 0; i < ModesView->topLevelItemCount(); ++i) ModesView->topLevelItem(i)->setCheckState(0, Qt::Checked);
    FFilling = false;
  }
  Timer1->start();
}

void TSetupSystemForm::resizeEvent(QResizeEvent* event) { QDialog::resizeEvent(event); }

QString TSetupSystemForm::HelpTopic() const {
  switch (PageControl1->currentIndex()) {
    case kPageConnection: return QStringLiteral("TSetupConnectionForm");
    case kPageGIS: return QStringLiteral("TSetupGISForm");
    case kPageOther: return QStringLiteral("TSetupCommutationForm");
    // Pages without a topic give an empty string, and F1 then opens nothing.
    default: return QString();
  }
}

void TSetupSystemForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    const QString topic = HelpTopic();
    if (!topic.isEmpty()) {
      bool callHelp = true;
      HandleFormHelp(HELP_CONTEXT, QVariant(0), callHelp, topic);
    }
    // F1 is consumed even without a topic, so it does not travel on to the base class. Other keys
    // do, which keeps Escape and Enter working as in any dialog.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// ---- OK ----

void TSetupSystemForm::Fail(int Page, const QString& Message, QWidget* Focus) {
  // The page is switched before the message, so the user sees the field in question; the focus is
  // set after the message closes, as a widget on a hidden page could not show it.
  PageControl1->setCurrentIndex(Page);
  ui::MessageDlg(Message, ui::mtError, ui::mbOKOnly);
  Focus->setFocus();
}

// Stops at the first problem and reports just that one. Nothing is written to the settings here.
bool TSetupSystemForm::Validate() {
  if (ProviderEdit->currentText().isEmpty()) {
    Fail(kPageConnection, QStringLiteral("Необходимо указать тип сервера"), ProviderEdit);
    return false;
  }
  if (ServerEdit->text().isEmpty()) {
    Fail(kPageConnection, QStringLiteral("Необходимо указать имя сервера"), ServerEdit);
    return false;
  }
  // Only the first two list entries demand a database name. Text that is not in the list gives -1,
  // so for such a provider the name may stay empty.
  const int provider = ProviderEdit->findText(ProviderEdit->currentText());
  if (DBNameEdit->text().isEmpty() && (provider == 0 || provider == 1)) {
    Fail(kPageConnection, QStringLiteral("Необходимо указать имя базы данных"), DBNameEdit);
    return false;
  }
  // An empty user name is accepted when the login is asked for at connection time.
  if (UserNameEdit->text().isEmpty() && !LoginPromptBox->isChecked()) {
    Fail(kPageConnection,
         QStringLiteral("Если имя пользователя не запрашивается при соединении, \nто его следует указать сейчас"),
         UserNameEdit);
    return false;
  }
  const QString logFolder = LogFolder->text();
  // An empty folder is allowed; a path that is missing or names a file is refused.
  if (!logFolder.isEmpty() && !QFileInfo(logFolder).isDir()) {
    Fail(kPagePaths, QStringLiteral("Необходимо указать существующую папку или пустую строку"), LogFolder);
    return false;
  }
  return true;
}

void TSetupSystemForm::accept() {
  // Returning without the base call keeps the dialog open with the entered values.
  if (!Validate()) return;
  QDialog::accept();
}

void TSetupSystemForm::ApplySettings() {
  ComPtr<IMapSettings> settings = PIS->ActiveMapSettings();
  // Runs before the settings are written, and is skipped when the GIS page is hidden because there
  // is no active project.
  if (PageControl1->isTabVisible(kPageGIS)) ModesViewClick();
  settings->WriteSettingsToMap();
  PageControl1Tag = PageControl1->currentIndex();
  FStorage->WriteInteger(QStringLiteral("PageControl1.Tag"), PageControl1Tag);
  // Automatic connection is switched off and the open connection closed before the fields below
  // change one by one, so that no connection stays open on the old values.
  PIS->SetAutoConnect(false);
  if (auto* info = SetupInfo(PIS))
    if (info->DBWorkModule()) info->DBWorkModule()->ADOConnection()->Close();
  PIS->SetSQLProvider(ChosenProvider());
  PIS->SetServerName(ServerEdit->text());
  PIS->SetDBName(DBNameEdit->text());
  PIS->SetUserName(UserNameEdit->text());
  PIS->SetSavePassword(RememberPasswordBox->isChecked());
  // When the password is not to be saved, the one held by the information system is left
  // untouched.
  if (PIS->SavePassword()) PIS->SetPassword(PasswordEdit->text());
  PIS->SetAskForLogin(LoginPromptBox->isChecked());
  PIS->SetUseRegistryDBSettings(UseRegistryDBSettingsBox->isChecked());
  if (PIS->Get_MapViewMode() == mmUser) {
    PIS->SetAutoRefreshMeasurers(AutoUpdateMeters->isChecked());
    PIS->SetAutoRefreshCommutators(AutoCheckBox->isChecked());
  }
  PIS->SetUpdateFeedersAfterCommutation(UpdateFeederColorsBox->isChecked());
  PIS->SetAutoUpdateFeeders(AutoUpdateFeeders->isChecked());
  PIS->SetShowClrUnomDialog(ShowClrUnomDialogBox->isChecked());
  PIS->SetShowClrFeederDialog(ShowClrFeederDialogBox->isChecked());
  PIS->SetCenterFlashedObject(CenterFlashBox->isChecked());
  PIS->SetFlashEdited(FlashEditedBox->isChecked());
  // A template folder that is empty or does not exist is not taken over; the previous path stays
  // in force.
  if (!FolderEdit->text().isEmpty() && QFileInfo(FolderEdit->text()).isDir()) PIS->SetTemplatePath(FolderEdit->text());
  // The folder first: a new log file resets the detail level, and the
  // level chosen here is kept.
  const QString logFolder = LogFolder->text();
  // Checked again because the folder may have disappeared since Validate ran. An empty string is
  // passed on as a valid choice.
  if (logFolder.isEmpty() || QFileInfo(logFolder).isDir()) SetLogFileName(logFolder);
  const int precision = LogPrecisionEdit->currentIndex();
  if (precision >= 0 && precision <= 3) SetLogPrecision(static_cast<TLogPrecision>(precision));
  PIS->SetStoreTreePos(StoreTreePosBox->isChecked());
  PIS->SetShowWorkReminder(ShowReminderBox->isChecked());
  PIS->SetShowAcceptedWorks(ShowAcceptedWorksBox->isChecked());
  PIS->SetUseExistingObjectsOnly(UseExistingObjectsOnlyBox->isChecked());
  PIS->SetUseOpenOffice(aucbUseOpenOfficeForReports->isChecked());
  PIS->SetFDSTSourceAddress(FDSTSourceAddressEdit->text());
  // Text that is not a number is converted to 0.
  PIS->SetFDSTSourcePort(FDSTSourcePortEdit->currentText().toInt());
  PIS->SetAutoStartFDST(AutoStartFDST->isChecked());
  settings->SetFlashTeleobjectOnMap(FlashTeleobjectBox->isChecked());
  PIS->SetCheckTeleobjectNotifiers(TeleobjNotifPanel->isChecked());
  PIS->SetBeepTeleobject(BeepTelemetryBox->isChecked());
  settings->SetAutoResanTelemetryFeatures(RescanFeaturesBox->isChecked());
  settings->SetAutoResanPeriod(AutoRescanPeriod->value());
  // The first write came before the telemetry options were set on these settings; this one carries
  // them to the map as well.
  settings->WriteSettingsToMap();
  PIS->SaveSettings();
  // Comes last, so the map modes are set up from values already stored. Without an active map or
  // map tools the step is skipped.
  if (IMapTools* tools = MapToolsOrNull(); FActiveMapItem && tools)
    tools->SetupMapModes(PIS, TVariant(ComPtr<IDispatch>(static_cast<IDispatch*>(FActiveMapItem.get()))));
}

}  // namespace tavex
