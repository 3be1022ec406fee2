/*
 * Builds the five-page modal settings dialog, runs it and carries its result into the database
 * connection. The constructor calls one builder per page, which creates the controls, lays them
 * out and connects their signals last; no settings are read into the controls until Fill.
 * ShowSetupForm drives a session: it hands the form its information system, turns automatic
 * connecting off, fills the form, shows it, applies the settings after OK and then reconnects.
 * FFilling separates changes made by the program from those made by the user, and gSetupShowing
 * marks that a dialog is open. Callers elsewhere get in through TSetupWindows, which
 * InstallSetupServices registers.
 */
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
#include "plugin/setup/use_map_form.h"

namespace tavex {

using namespace setup_internal;

namespace {

// True for as long as a TShowing object lives in ShowSetupForm. TSetupWindows reads it to refuse a
// second dialog on top of the first.
bool gSetupShowing = false;

// The object name is a fixed Latin-1 identifier kept apart from the Russian caption, so a lookup
// by name survives a change of wording. The parent owns the box; the pointer returned is only for
// access. SetupButton and SetupEdit follow the same pattern.
QCheckBox* SetupBox(const char* Name, const QString& Caption, QWidget* Parent) {
  auto* box = new QCheckBox(Caption, Parent);
  box->setObjectName(QString::fromLatin1(Name));
  return box;
}

QPushButton* SetupButton(const char* Name, const QString& Caption, QWidget* Parent) {
  auto* button = new QPushButton(Caption, Parent);
  button->setObjectName(QString::fromLatin1(Name));
  return button;
}

QLineEdit* SetupEdit(const char* Name, QWidget* Parent) {
  auto* edit = new QLineEdit(Parent);
  edit->setObjectName(QString::fromLatin1(Name));
  return edit;
}

}  // namespace

// Goes in parallel with kProviderCaptions, which fills the provider list in BuildConnectionPage:
// row 1 of the list stands for "PostgreSQL.1". A provider added or moved here has to be added or
// moved there too, and the size is repeated in the header's declaration.
const char* const kSetupProviders[5] = {"SQLOLEDB.1", "PostgreSQL.1", "MSDAORA.1", "OraOLEDB.Oracle.1", "MSDASQL.1"};

// For example, "Password=abc;User ID=u" comes back as "Password=********;User ID=u". The result is
// for display; connecting with it would send the asterisks as the password.
QString MaskConnectionPasswordText(const QString& ConnectionString) {
  return MaskConnectionStringPassword(ConnectionString, QStringLiteral("********"));
}

// ---- Construction ----

TSetupSystemForm::TSetupSystemForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SetupSystemForm"));
  setWindowTitle(QStringLiteral("Настройка Orvista/Power"));
  // Removes the "?" title bar button, which would start Qt's "What's This" mode; the page builders
  // set no such texts.
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // Object name and caption of each tab. The rows must stand in the order of the kPage constants,
  // because sheets is filled by row number and read back by constant; a row out of place would put
  // one page's controls under another page's caption.
  const char* const pages[5][2] = {{"ConnectionSheet", "Подключение"},
                                   {"GISSheet", "ГИС"},
                                   {"OtherSheet", "Прочее"},
                                   {"TelemetrySheet", "Телеметрия"},
                                   {"PathsSheet", "Настройка путей"}};
  QWidget* sheets[5];
  for (int i = 0; i < 5; ++i) {
    // Created without a parent because addTab takes the page over; from then on the tab widget
    // deletes it.
    sheets[i] = new QWidget;
    sheets[i]->setObjectName(QString::fromLatin1(pages[i][0]));
    PageControl1->addTab(sheets[i], QString::fromUtf8(pages[i][1]));
  }
  GISPage = sheets[kPageGIS];
  BuildConnectionPage(sheets[kPageConnection]);
  BuildGISPage(sheets[kPageGIS]);
  BuildOtherPage(sheets[kPageOther]);
  BuildTelemetryPage(sheets[kPageTelemetry]);
  BuildPathsPage(sheets[kPagePaths]);

  OkButton = SetupButton("OkButton", QStringLiteral("ОК"), this);
  OkButton->setDefault(true);
  Button2 = SetupButton("Button2", QStringLiteral("Отмена"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1, 1);
  layout->addLayout(buttons);
  // Although named through QDialog, accept is virtual, so the click reaches this class's override.
  // Cancel goes to reject, which the class does not override.
  QObject::connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  QObject::connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  // Ticks four times a second once started. The constructor sets only the interval, so no tick can
  // arrive while the form is still being built.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(250);
  QObject::connect(Timer1, &QTimer::timeout, this, [this] { SetupGuarded([this] { Timer1Timer(); }); });

  FStorage = new TStorage(this);
  // The section has to be chosen before the read, since ReadInteger is given just the key. With
  // nothing stored the tag becomes 0.
  FStorage->SetSection(QStringLiteral("TSetupSystemForm"));
  PageControl1Tag = FStorage->ReadInteger(QStringLiteral("PageControl1.Tag"), 0);
  // The height comes from the size hint, so this has to follow the building of the pages and the
  // main layout; earlier the hint would not count their controls.
  resize(560, sizeHint().height());
}

// The widgets and the timer are children of the form and go with it, and the ComPtr members
// release their references themselves, so nothing needs deleting by hand.
TSetupSystemForm::~TSetupSystemForm() = default;

void TSetupSystemForm::BuildConnectionPage(QWidget* Page) {
  ProviderEdit = new QComboBox(Page);
  ProviderEdit->setObjectName(QStringLiteral("ProviderEdit"));
  // Lets the user type a provider name that is not in the list; ChosenProvider has to deal with
  // both cases.
  ProviderEdit->setEditable(true);
  for (const char* caption : kProviderCaptions) ProviderEdit->addItem(QString::fromUtf8(caption));
  Label1 = new QLabel(QStringLiteral("Имя сервера:"), Page);
  Label1->setObjectName(QStringLiteral("Label1"));
  ServerEdit = SetupEdit("ServerEdit", Page);
  Label2 = new QLabel(QStringLiteral("Имя базы данных:"), Page);
  Label2->setObjectName(QStringLiteral("Label2"));
  DBNameEdit = SetupEdit("DBNameEdit", Page);
  Label3 = new QLabel(QStringLiteral("Имя пользователя:"), Page);
  Label3->setObjectName(QStringLiteral("Label3"));
  UserNameEdit = SetupEdit("UserNameEdit", Page);
  Label4 = new QLabel(QStringLiteral("Пароль:"), Page);
  Label4->setObjectName(QStringLiteral("Label4"));
  PasswordEdit = SetupEdit("PasswordEdit", Page);
  PasswordEdit->setEchoMode(QLineEdit::Password);
  RememberPasswordBox = SetupBox("RememberPasswordBox", QStringLiteral("Запомнить"), Page);
  LoginPromptBox = SetupBox("LoginPromptBox", QStringLiteral("Запрашивать имя и пароль при входе"), Page);
  SslModeLabel = new QLabel(QStringLiteral("Шифрование:"), Page);
  SslModeLabel->setObjectName(QStringLiteral("SslModeLabel"));
  SslModeEdit = new QComboBox(Page);
  SslModeEdit->setObjectName(QStringLiteral("SslModeEdit"));
  // The user sees the caption, while the mode name travels as the item's data, so captions can be
  // reworded freely but the mode strings must stay as libpq spells them. An empty combo box
  // selects the first item it receives, so verify-full is current until something else is chosen.
  // Writing std::pair turns the literals into const char*, which gives the five entries the one
  // type that the braced loop needs.
  for (const auto& [mode, caption] :
       {std::pair{"verify-full", "проверять сертификат и имя сервера (verify-full)"},
        std::pair{"verify-ca", "проверять сертификат сервера (verify-ca)"},
        std::pair{"require", "без проверки сертификата (require)"},
        std::pair{"prefer", "если сервер поддерживает, без проверки (prefer)"},
        std::pair{"disable", "без шифрования (disable)"}})
    SslModeEdit->addItem(QString::fromUtf8(caption), QString::fromLatin1(mode));
  RootCertLabel = new QLabel(QStringLiteral("Корневой сертификат:"), Page);
  RootCertLabel->setObjectName(QStringLiteral("RootCertLabel"));
  RootCertEdit = SetupEdit("RootCertEdit", Page);
  UnprotectedLabel = new QLabel(Page);
  UnprotectedLabel->setObjectName(QStringLiteral("UnprotectedLabel"));
  UnprotectedLabel->setWordWrap(true);
  UnprotectedLabel->setStyleSheet(QStringLiteral("color: #a00000"));
  // Starts hidden and without text, so the page shows no warning before a mode has been looked at.
  UnprotectedLabel->hide();
  NTAuthorizationButton = new QRadioButton(QStringLiteral("Авторизация Windows NT"), Page);
  NTAuthorizationButton->setObjectName(QStringLiteral("NTAuthorizationButton"));
  SQLAuthorizationButton = new QRadioButton(QStringLiteral("Авторизация SQL-сервера"), Page);
  SQLAuthorizationButton->setObjectName(QStringLiteral("SQLAuthorizationButton"));
  ADOStringLabel = new QLabel(Page);
  ADOStringLabel->setObjectName(QStringLiteral("ADOStringLabel"));
  ADOStringLabel->setWordWrap(true);
  UseRegistryDBSettingsBox = SetupBox(
      "UseRegistryDBSettingsBox",
      QStringLiteral("Использовать общие для всех проектов настройки подключения к базе данных (из реестра)"), Page);
  // Starts ticked and greyed out: the user sees that the shared registry settings are in use but
  // cannot untick the box while it stays disabled.
  UseRegistryDBSettingsBox->setChecked(true);
  UseRegistryDBSettingsBox->setEnabled(false);
  BuildADOButton = SetupButton("BuildADOButton", QStringLiteral("Мастер подключения..."), Page);
  CheckConnectionButton = SetupButton("CheckConnectionButton", QStringLiteral("Проверить подключение"), Page);

  // Rows whose label is a member can have their caption reworded or hidden later. To take such a
  // row away, hide both the label and the field, because hiding the field alone leaves its label
  // standing.
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Тип сервера:"), ProviderEdit);
  form->addRow(Label1, ServerEdit);
  form->addRow(Label2, DBNameEdit);
  form->addRow(SslModeLabel, SslModeEdit);
  form->addRow(RootCertLabel, RootCertEdit);
  form->addRow(UnprotectedLabel);
  auto* auth = new QHBoxLayout;
  auth->addWidget(NTAuthorizationButton);
  auth->addWidget(SQLAuthorizationButton);
  form->addRow(auth);
  form->addRow(Label3, UserNameEdit);
  auto* password = new QHBoxLayout;
  password->addWidget(PasswordEdit, 1);
  password->addWidget(RememberPasswordBox);
  form->addRow(Label4, password);
  form->addRow(LoginPromptBox);
  form->addRow(QStringLiteral("ADO:"), ADOStringLabel);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BuildADOButton);
  buttons->addWidget(CheckConnectionButton);
  auto* layout = new QVBoxLayout(Page);
  layout->addLayout(form);
  layout->addWidget(UseRegistryDBSettingsBox);
  layout->addLayout(buttons);
  layout->addStretch();

  // The connections come after the list is filled for a reason: adding the first item already
  // changes the current text, and at that moment FFilling is false and PIS is still null, so
  // ProviderEditChange would run without an information system.
  QObject::connect(ProviderEdit, &QComboBox::currentTextChanged, this, [this] {
    if (!FFilling) SetupGuarded([this] { ProviderEditChange(); });
  });
  // textEdited reports typing but not setText, so values set by the program do not come back as
  // user edits. The field is captured so that one handler can tell which of the four was changed.
  for (QLineEdit* field : {ServerEdit, DBNameEdit, UserNameEdit, PasswordEdit})
    QObject::connect(field, &QLineEdit::textEdited, this, [this, field] {
      if (!FFilling) SetupGuarded([this, field] { ConnectionFieldChange(field); });
    });
  // Unlike textEdited, this signal also fires when the program selects an item, so here the
  // FFilling check is what keeps a fill from being taken for a user's choice.
  QObject::connect(SslModeEdit, &QComboBox::currentIndexChanged, this, [this] {
    if (!FFilling) SetupGuarded([this] { SslFieldChange(); });
  });
  QObject::connect(RootCertEdit, &QLineEdit::textEdited, this, [this] {
    if (!FFilling) SetupGuarded([this] { SslFieldChange(); });
  });
  // The two buttons share a parent, so Qt keeps them exclusive, and one switch makes both emit
  // toggled: one with false, one with true. Testing "on" lets AuthorizationClick run once per
  // switch instead of twice.
  for (QRadioButton* radio : {NTAuthorizationButton, SQLAuthorizationButton})
    QObject::connect(radio, &QRadioButton::toggled, this, [this](bool on) {
      if (on && !FFilling) SetupGuarded([this] { AuthorizationClick(); });
    });
  QObject::connect(BuildADOButton, &QPushButton::clicked, this, [this] { SetupGuarded([this] { BuildADOButtonClick(); }); });
  QObject::connect(CheckConnectionButton, &QPushButton::clicked, this,
                   [this] { SetupGuarded([this] { CheckConnectionButtonClick(); }); });
  QObject::connect(UseRegistryDBSettingsBox, &QCheckBox::clicked, this,
                   [this] { SetupGuarded([this] { UseRegistryDBSettingsBoxClick(); }); });
}

void TSetupSystemForm::BuildGISPage(QWidget* Page) {
  auto* projectGroup = new QGroupBox(QStringLiteral(" Текущий проект "), Page);
  ProjectNameLabel = new QLabel(projectGroup);
  ProjectNameLabel->setObjectName(QStringLiteral("ProjectNameLabel"));
  (new QVBoxLayout(projectGroup))->addWidget(ProjectNameLabel);

  auto* mapsGroup = new QGroupBox(QStringLiteral(" Настройка карт "), Page);
  MapSelectorEdit = new QTreeWidget(mapsGroup);
  MapSelectorEdit->setObjectName(QStringLiteral("MapSelectorEdit"));
  MapSelectorEdit->setHeaderHidden(true);
  MapSelectorEdit->setMaximumHeight(90);
  ModesView = new QTreeWidget(mapsGroup);
  ModesView->setObjectName(QStringLiteral("ModesView"));
  ModesView->setHeaderLabels({QStringLiteral("Режим")});
  ModesView->setRootIsDecorated(false);
  LayersButton = SetupButton("LayersButton", QStringLiteral("Настройка соответствия слоев..."), mapsGroup);
  // Disabled at first because the map tree is still empty and there is no map whose layers could
  // be matched.
  LayersButton->setEnabled(false);
  DocPanelsButton = SetupButton("DocPanelsButton", QStringLiteral("Настроить панель инструментов"), mapsGroup);
  auto* maps = new QVBoxLayout(mapsGroup);
  maps->addWidget(new QLabel(QStringLiteral("Карта:"), mapsGroup));
  maps->addWidget(MapSelectorEdit);
  maps->addWidget(new QLabel(QStringLiteral("Доступные режимы работы:"), mapsGroup));
  maps->addWidget(ModesView, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(LayersButton);
  buttons->addWidget(DocPanelsButton);
  buttons->addStretch();
  maps->addLayout(buttons);
  auto* layout = new QVBoxLayout(Page);
  layout->addWidget(projectGroup);
  layout->addWidget(mapsGroup, 1);

  // The current item also moves when the tree is cleared or filled, so code that rebuilds it
  // should hold FFilling to keep MapSelectorEditChange out.
  QObject::connect(MapSelectorEdit, &QTreeWidget::currentItemChanged, this, [this] {
    if (!FFilling) SetupGuarded([this] { MapSelectorEditChange(); });
  });
  // itemChanged fires for a change to an item's text or data as well as its check mark, whoever
  // makes it. Items altered while they are in the tree, with FFilling off, would run
  // ModesViewClick as if the user had clicked.
  QObject::connect(ModesView, &QTreeWidget::itemChanged, this, [this] {
    if (!FFilling) SetupGuarded([this] { ModesViewClick(); });
  });
  QObject::connect(LayersButton, &QPushButton::clicked, this, [this] { SetupGuarded([this] { LayersButtonClick(); }); });
  QObject::connect(DocPanelsButton, &QPushButton::clicked, this,
                   [this] { SetupGuarded([this] { DocPanelsButtonClick(); }); });
}

// Connects no signals: ticking a box on this page has no effect until OK writes the settings.
void TSetupSystemForm::BuildOtherPage(QWidget* Page) {
  StoreTreePosBox = SetupBox("StoreTreePosBox",
                        QStringLiteral("Сохранять положение в дереве объектов (увеличивает время построения дерева)"), Page);
  ShowReminderBox = SetupBox("ShowReminderBox",
                        QStringLiteral("Выводить напоминание о просроченных работах при запуске системы"), Page);
  ShowAcceptedWorksBox =
      SetupBox("ShowAcceptedWorksBox", QStringLiteral("Показывать принятые работы в общем списке работ"), Page);
  UseExistingObjectsOnlyBox = SetupBox(
      "UseExistingObjectsOnlyBox",
      QStringLiteral("Работать только с \"существующими\" объектами (не рассматривать \"проектируемые\")"), Page);
  aucbUseOpenOfficeForReports =
      SetupBox("aucbUseOpenOfficeForReports",
          QStringLiteral("Использовать OpenOffice.org Calc для генерации ведомостей и отчётов"), Page);
  // The eight switches below are children of this one box, so hiding or disabling it takes them
  // all along. A new map-related switch belongs here, and also in the list that fills the panel's
  // layout.
  PanelGISSwitches = new QGroupBox(Page);
  PanelGISSwitches->setObjectName(QStringLiteral("PanelGISSwitches"));
  FlashEditedBox = SetupBox("FlashEditedBox", QStringLiteral("Подмигивать редактируемый объект"), PanelGISSwitches);
  CenterFlashBox = SetupBox("CenterFlashBox", QStringLiteral("Всегдa центрировать подсвечиваемую фигуру"), PanelGISSwitches);
  ShowClrFeederDialogBox = SetupBox("ShowClrFeederDialogBox",
                               QStringLiteral("Показывать диалог настройки раскраски фидеров"), PanelGISSwitches);
  ShowClrUnomDialogBox = SetupBox("ShowClrUnomDialogBox",
                             QStringLiteral("Показывать диалог настройки раскраски U$_nom"), PanelGISSwitches);
  AutoUpdateMeters = SetupBox("AutoUpdateMeters", QStringLiteral("Автоматическое обновление значений датчиков из базы"),
                         PanelGISSwitches);
  AutoUpdateFeeders = SetupBox(
      "AutoUpdateFeeders",
      QStringLiteral("Перерисовывать фидеры после автоматического обновления состояния коммутаторов"), PanelGISSwitches);
  UpdateFeederColorsBox =
      SetupBox("UpdateFeederColorsBox", QStringLiteral("Перерисовывать фидеры после коммутации"), PanelGISSwitches);
  AutoCheckBox = SetupBox("AutoCheckBox", QStringLiteral("Автоматическое обновление состояния коммутаторов из базы"),
                     PanelGISSwitches);
  auto* panel = new QVBoxLayout(PanelGISSwitches);
  // The order on screen follows this list, not the order of creation above.
  for (QCheckBox* box : {FlashEditedBox, CenterFlashBox, ShowClrFeederDialogBox, ShowClrUnomDialogBox,
                         AutoUpdateMeters, AutoUpdateFeeders, UpdateFeederColorsBox, AutoCheckBox})
    panel->addWidget(box);
  auto* layout = new QVBoxLayout(Page);
  for (QCheckBox* box :
       {StoreTreePosBox, ShowReminderBox, ShowAcceptedWorksBox, UseExistingObjectsOnlyBox, aucbUseOpenOfficeForReports})
    layout->addWidget(box);
  layout->addWidget(PanelGISSwitches);
  layout->addStretch();
}

void TSetupSystemForm::BuildTelemetryPage(QWidget* Page) {
  auto* group = new QGroupBox(QStringLiteral(" Телеметрия на базе FDST "), Page);
  AutoStartFDST = SetupBox("AutoStartFDST", QStringLiteral("Автоматически запускать клиента"), group);
  auto* source = new QGroupBox(QStringLiteral("Источник данных "), group);
  FDSTSourceAddressEdit = SetupEdit("FDSTSourceAddressEdit", source);
  FDSTSourceAddressEdit->setToolTip(QStringLiteral("IP-адрес или имя сервера-источника данных"));
  FDSTSourcePortEdit = new QComboBox(source);
  FDSTSourcePortEdit->setObjectName(QStringLiteral("FDSTSourcePortEdit"));
  FDSTSourcePortEdit->setEditable(true);
  FDSTSourcePortEdit->addItems({QStringLiteral("5000"), QStringLiteral("5001"), QStringLiteral("5005")});
  // Refuses letters and numbers too large for a TCP port as the user types. An empty field counts
  // as unfinished input rather than wrong input, so the text can still be empty when it is read.
  FDSTSourcePortEdit->setValidator(new QIntValidator(0, 65535, FDSTSourcePortEdit));
  auto* sourceForm = new QFormLayout(source);
  sourceForm->addRow(QStringLiteral("Адрес:"), FDSTSourceAddressEdit);
  sourceForm->addRow(QStringLiteral("Порт:"), FDSTSourcePortEdit);
  StartFDSTButton = SetupButton("StartFDSTButton", QStringLiteral("Старт"), group);
  StopFDSTButton = SetupButton("StopFDSTButton", QStringLiteral("Стоп"), group);
  FDSTStatePanel = new QLabel(QStringLiteral("Неактивен"), group);
  FDSTStatePanel->setObjectName(QStringLiteral("FDSTStatePanel"));
  FDSTStatePanel->setFrameShape(QFrame::Panel);
  FDSTStatePanel->setFrameShadow(QFrame::Sunken);
  FDSTStatePanel->setAlignment(Qt::AlignCenter);
  FDSTStatePanel->setMinimumWidth(90);
  auto* control = new QHBoxLayout;
  control->addWidget(StartFDSTButton);
  control->addWidget(StopFDSTButton);
  control->addWidget(FDSTStatePanel, 1);

  TeleobjNotifPanel = new QGroupBox(QStringLiteral(" Запись в журнал"), group);
  TeleobjNotifPanel->setObjectName(QStringLiteral("TeleobjNotifPanel"));
  // The group's own check box is a setting in itself. When it is unticked, Qt disables the flash
  // and beep boxes inside but keeps their ticks, so they return unchanged when it is ticked again.
  TeleobjNotifPanel->setCheckable(true);
  FlashTeleobjectBox = SetupBox("FlashTeleobjectBox", QStringLiteral("Подмигивать объект на карте"), TeleobjNotifPanel);
  BeepTelemetryBox = SetupBox("BeepTelemetryBox", QStringLiteral("Подавать звуковой сигнал"), TeleobjNotifPanel);
  auto* notif = new QVBoxLayout(TeleobjNotifPanel);
  notif->addWidget(FlashTeleobjectBox);
  notif->addWidget(BeepTelemetryBox);
  RescanFeaturesBox = SetupBox("RescanFeaturesBox", QStringLiteral("Обновлять телеобъекты"), group);
  AutoRescanPeriod = new QSpinBox(group);
  AutoRescanPeriod->setObjectName(QStringLiteral("AutoRescanPeriod"));
  // The period is in seconds. The spin box clamps whatever it is given, so a value of 1 set by the
  // program would show as 5.
  AutoRescanPeriod->setRange(5, 1000000);
  AutoRescanPeriod->setValue(5);
  auto* rescan = new QHBoxLayout;
  rescan->addWidget(RescanFeaturesBox);
  rescan->addWidget(new QLabel(QStringLiteral("Период обновления, с:"), group));
  rescan->addWidget(AutoRescanPeriod);
  ShowJournalButton = SetupButton("ShowJournalButton", QStringLiteral("Открыть журнал сигналов и измерений"), group);
  SetupJournalButton =
      SetupButton("SetupJournalButton", QStringLiteral("Настройка журнала сигналов и измерений..."), group);
  auto* journal = new QHBoxLayout;
  journal->addWidget(ShowJournalButton);
  journal->addWidget(SetupJournalButton);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(AutoStartFDST);
  groupLayout->addWidget(source);
  groupLayout->addLayout(control);
  groupLayout->addWidget(TeleobjNotifPanel);
  groupLayout->addLayout(rescan);
  groupLayout->addLayout(journal);

  auto* updates = new QGroupBox(QStringLiteral(" Обновления схем "), Page);
  auto* updatesLayout = new QVBoxLayout(updates);
  for (const QString& caption : {QStringLiteral("Обновлять фидеры при коммутации"), QStringLiteral("Расчет режимов при коммутации")}) {
    auto* box = new QCheckBox(caption, updates);
    box->setEnabled(false);
    updatesLayout->addWidget(box);
  }
  auto* layout = new QVBoxLayout(Page);
  layout->addWidget(group);
  layout->addWidget(updates);
  layout->addStretch();

  QObject::connect(StartFDSTButton, &QPushButton::clicked, this, [this] { SetupGuarded([this] { StartFDSTButtonClick(); }); });
  QObject::connect(StopFDSTButton, &QPushButton::clicked, this, [this] { SetupGuarded([this] { StopFDSTButtonClick(); }); });
  // clicked is sent for user actions and not for setChecked, so this handler and the next one need
  // no FFilling check.
  QObject::connect(TeleobjNotifPanel, &QGroupBox::clicked, this, [this] { TeleobjNotifPanelClick(); });
  QObject::connect(RescanFeaturesBox, &QCheckBox::clicked, this, [this] { RescanFeaturesBoxClick(); });
  // The telemetry windows are looked up at the click, not when the page is built, so the lambda
  // holds no pointer that could go stale.
  QObject::connect(ShowJournalButton, &QPushButton::clicked, this, [] {
    SetupGuarded([] { TelemetryWindows().ShowTeleJournal(); });
  });
  QObject::connect(SetupJournalButton, &QPushButton::clicked, this, [] {
    SetupGuarded([] { TelemetryWindows().SetupTeleJournal(); });
  });
}

void TSetupSystemForm::BuildPathsPage(QWidget* Page) {
  FolderEdit = SetupEdit("FolderEdit", Page);
  auto* folderBrowse = new QPushButton(QStringLiteral("..."), Page);
  auto* logGroup = new QGroupBox(QStringLiteral("Журнал работы"), Page);
  LogFolder = SetupEdit("LogFolder", logGroup);
  auto* logBrowse = new QPushButton(QStringLiteral("..."), logGroup);
  LogPrecisionEdit = new QComboBox(logGroup);
  LogPrecisionEdit->setObjectName(QStringLiteral("LogPrecisionEdit"));
  // The rows go from no log at index 0 to the most detail at index 3; keep that order if the index
  // is used as the level.
  LogPrecisionEdit->addItems({QStringLiteral("Не вести журнал"), QStringLiteral("Низкая"), QStringLiteral("Средняя"),
                              QStringLiteral("Высокая")});
  ShowLogButton = SetupButton("ShowLogButton", QStringLiteral("Показать журнал"), logGroup);
  DelButton = SetupButton("DelButton", QStringLiteral("Очистить"), logGroup);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(FolderEdit, 1);
  folderRow->addWidget(folderBrowse);
  auto* logRow = new QHBoxLayout;
  logRow->addWidget(LogFolder, 1);
  logRow->addWidget(logBrowse);
  auto* logButtons = new QHBoxLayout;
  logButtons->addWidget(LogPrecisionEdit);
  logButtons->addStretch();
  logButtons->addWidget(ShowLogButton);
  logButtons->addWidget(DelButton);
  auto* logForm = new QFormLayout(logGroup);
  logForm->addRow(QStringLiteral("Путь к журналу:"), logRow);
  logForm->addRow(QStringLiteral("Детализация:"), logButtons);
  auto* layout = new QVBoxLayout(Page);
  layout->addWidget(new QLabel(QStringLiteral("Расположение шаблонов отчетов:"), Page));
  layout->addLayout(folderRow);
  layout->addWidget(logGroup);
  layout->addStretch();

  // Opens the chooser at the folder now in the field. An empty result means that nothing was
  // chosen, and the field keeps its text; otherwise the path is shown with the platform's
  // separators, so C:/logs/a becomes C:\logs\a on Windows.
  const auto browse = [this](QLineEdit* field) {
    const QString chosen = ui::SelectDirectory(QString(), field->text());
    if (!chosen.isEmpty()) field->setText(QDir::toNativeSeparators(chosen));
  };
  // The slots hold copies of browse, since it is a local that is gone by the time a button is
  // clicked; a captured reference would dangle.
  QObject::connect(folderBrowse, &QPushButton::clicked, this, [this, browse] { browse(FolderEdit); });
  QObject::connect(logBrowse, &QPushButton::clicked, this, [this, browse] { browse(LogFolder); });
  QObject::connect(ShowLogButton, &QPushButton::clicked, this, [this] { SetupGuarded([this] { ShowLogButtonClick(); }); });
  QObject::connect(DelButton, &QPushButton::clicked, this, [this] { SetupGuarded([this] { DelButtonClick(); }); });
}

// ---- Entry ----

bool ShowSetupForm(IPowerInfoSystem* PIS, bool IsNewMap) {
  LogMessage(QStringLiteral(">>>ShowSetupForm"));
  // Checked before the flag or the form is touched, so a null system leaves nothing to undo.
  if (!PIS) throw Exception(QStringLiteral("Нет информационной системы"));
  bool confirmed = false;
  {
    // Typing in the connection fields changes the settings without
    // reconnecting; the connection is made again when the dialog is done.
    const bool autoConnect = PIS->AutoConnect();
    // Clears the flag on every way out of the block, exceptions included. It is declared before
    // the form, so it is destroyed after it, and the flag stays set until the dialog is completely
    // gone.
    struct TShowing {
      TShowing() { gSetupShowing = true; }
      ~TShowing() { gSetupShowing = false; }
    } showing;
    TSetupSystemForm form;
    // Both have to be set before Fill, which works on the form's information system; the
    // constructor leaves PIS null.
    form.PIS = PIS;
    form.IsNewMap = IsNewMap;
    PIS->SetAutoConnect(false);
    try {
      form.Fill();
      confirmed = ui::ShowModal(form) == ui::mrOk;
      // Runs after the dialog has closed but while the form still exists, so the controls can
      // still be read.
      if (confirmed) form.ApplySettings();
    } catch (...) {
      // Restores the old value when Fill or the dialog throws; the line after the handler does the
      // same for Cancel. If it was true, it goes true, false, true. Once OK has been given, this
      // function leaves the flag as ApplySettings left it, even when that call throws.
      if (!confirmed) PIS->SetAutoConnect(autoConnect);
      throw;
    }
    if (!confirmed) PIS->SetAutoConnect(autoConnect);
  }
  // The block above has ended, so gSetupShowing is false again: if the connection attempt below
  // fails and the dialog is asked for, TSetupWindows can open it anew.
  if (confirmed) {
    // The refresh thread reads over a copy of the connection's settings.
    if (RefreshThread) RefreshThread->UpdateConnectionSettings();
    // The version check runs only with a working connection, and only for the concrete
    // TPowerInfoSystem, which declares it; another implementation of the interface skips it. A
    // failed connection does not alter the result: the function still returns true, because that
    // reports OK and not a successful connect.
    if (TryConnectDatabase())
      if (auto* system = dynamic_cast<TPowerInfoSystem*>(PIS)) system->CheckModuleVersions(true);
  }
  LogMessage(QStringLiteral("<<<ShowSetupForm"));
  return confirmed;
}

bool SetupFormShowing() { return gSetupShowing; }

namespace {
// Adapts the free functions to the ISetupWindows interface. It holds no state of its own.
class TSetupWindows : public ISetupWindows {
 public:
  // False can mean either that the dialog was already open or that the user cancelled, so a caller
  // cannot tell the two apart. The system comes from the global instance here, while the other two
  // methods take it from their caller.
  bool ShowSetupForm(bool IsNewMap) override {
    // Not again while it is open (the data module asks on a failed connection).
    if (gSetupShowing) return false;
    TPowerInfoSystem* info = PowerInfoSystemInstance();
    if (!info) throw EPowerServiceMissing(QStringLiteral("Диалог настройки: нет информационной системы"));
    return tavex::ShowSetupForm(info, IsNewMap);
  }
  // The tavex:: prefix is essential: without it the name would resolve to this method, which takes
  // the same argument, and it would call itself without end.
  bool ShowUseMapForm(IPowerInfoSystem* InfoSystem) override { return tavex::ShowUseMapForm(InfoSystem); }
  void ShowSetLayersForm(IPowerInfoSystem* InfoSystem, int32_t SeqID) override {
    tavex::ShowSetLayersForm(InfoSystem, SeqID);
  }
};
}  // namespace

// Passes ownership of the new object to the registry, so no pointer to it is kept here.
void InstallSetupServices() { SetSetupWindows(std::make_unique<TSetupWindows>()); }

// Puts null in place of the object, after which these dialogs are no longer offered until
// InstallSetupServices is called again.
void UninstallSetupServices() { SetSetupWindows(nullptr); }

}  // namespace tavex
