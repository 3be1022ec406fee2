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

namespace tavex {

const char* const kSetupProviders[5] = {"SQLOLEDB.1", "PostgreSQL.1", "MSDAORA.1", "OraOLEDB.Oracle.1", "MSDASQL.1"};

namespace {

const char* const kProviderCaptions[5] = {
    "Microsoft SQL Server (SQLOLEDB.1)", "PostgreSQL (PostgreSQL.1)", "Oracle (MSDAORA.1)",
    "Oracle (OraOLEDB.Oracle.1)", "Источник данных ODBC (MSDASQL.1)"};

struct TModeItem {
  const char* Caption;
  int32_t Image;
  const char* Keyword;
};
const TModeItem kModeItems[7] = {
    {"Краткая информация", 206, "Краткая информация"},
    {"Ввод данных", 409, "Ввод данных"},
    {"Переключение коммутаторов", 676, "Коммутация"},
    {"Связывание изображений и данных", 1024, "Связывание"},
    {"Удаление связи", 1025, "Отвязывание"},
    {"Выделение части сети", 1289, "Выделение графа"},
    {"Выделение фигур без описания", 2505, "Выделение неописанных"},
};

enum { kPageConnection, kPageGIS, kPageOther, kPageTelemetry, kPagePaths };

constexpr int32_t kSetupMapImage = 30;
constexpr int32_t kSetupFolderImage = 476;
constexpr int kSetupMaxFolderDepth = 64;
constexpr int kSetupItemRole = Qt::UserRole;

bool gSetupShowing = false;

QIcon SetupImageIcon(int32_t Image) {
  static TTavexSmallImages images;
  return images.Icon(Image);
}

QString SetupSettingsKey() { return QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings"); }

QString SetupExceptionLine(const Exception& e) {
  return QStringLiteral("Исключение %1 (%2)").arg(QString::fromLatin1(e.ClassName()), e.Message());
}

// Runs a handler of a control: a failure is logged and shown, never raised
// into the dialog's event loop.
template <class F>
void SetupGuarded(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    LogMessage(SetupExceptionLine(e) + QStringLiteral(" в диалоге настройки системы"));
    ui::ShowError(e.Message());
  }
}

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

void DisableSetupTree(QWidget* Widget) {
  Widget->setEnabled(false);
  for (QWidget* child : Widget->findChildren<QWidget*>()) child->setEnabled(false);
}

TPowerInfoSystem* SetupInfo(IPowerInfoSystem* PIS) { return dynamic_cast<TPowerInfoSystem*>(PIS); }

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

QString MaskConnectionPasswordText(const QString& ConnectionString) {
  return MaskConnectionStringPassword(ConnectionString, QStringLiteral("********"));
}

// ---- Construction ----

TSetupSystemForm::TSetupSystemForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SetupSystemForm"));
  setWindowTitle(QStringLiteral("Настройка Orvista/Power"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  const char* const pages[5][2] = {{"ConnectionSheet", "Подключение"},
                                   {"GISSheet", "ГИС"},
                                   {"OtherSheet", "Прочее"},
                                   {"TelemetrySheet", "Телеметрия"},
                                   {"PathsSheet", "Настройка путей"}};
  QWidget* sheets[5];
  for (int i = 0; i < 5; ++i) {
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
  QObject::connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  QObject::connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(250);
  QObject::connect(Timer1, &QTimer::timeout, this, [this] { SetupGuarded([this] { Timer1Timer(); }); });

  FStorage = new TStorage(this);
  FStorage->SetSection(QStringLiteral("TSetupSystemForm"));
  PageControl1Tag = FStorage->ReadInteger(QStringLiteral("PageControl1.Tag"), 0);
  resize(560, sizeHint().height());
}

TSetupSystemForm::~TSetupSystemForm() = default;

void TSetupSystemForm::BuildConnectionPage(QWidget* Page) {
  ProviderEdit = new QComboBox(Page);
  ProviderEdit->setObjectName(QStringLiteral("ProviderEdit"));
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
  UseRegistryDBSettingsBox->setChecked(true);
  UseRegistryDBSettingsBox->setEnabled(false);
  BuildADOButton = SetupButton("BuildADOButton", QStringLiteral("Мастер подключения..."), Page);
  CheckConnectionButton = SetupButton("CheckConnectionButton", QStringLiteral("Проверить подключение"), Page);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Тип сервера:"), ProviderEdit);
  form->addRow(Label1, ServerEdit);
  form->addRow(Label2, DBNameEdit);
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

  QObject::connect(ProviderEdit, &QComboBox::currentTextChanged, this, [this] {
    if (!FFilling) SetupGuarded([this] { ProviderEditChange(); });
  });
  for (QLineEdit* field : {ServerEdit, DBNameEdit, UserNameEdit, PasswordEdit})
    QObject::connect(field, &QLineEdit::textEdited, this, [this, field] {
      if (!FFilling) SetupGuarded([this, field] { ConnectionFieldChange(field); });
    });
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

  QObject::connect(MapSelectorEdit, &QTreeWidget::currentItemChanged, this, [this] {
    if (!FFilling) SetupGuarded([this] { MapSelectorEditChange(); });
  });
  QObject::connect(ModesView, &QTreeWidget::itemChanged, this, [this] {
    if (!FFilling) SetupGuarded([this] { ModesViewClick(); });
  });
  QObject::connect(LayersButton, &QPushButton::clicked, this, [this] { SetupGuarded([this] { LayersButtonClick(); }); });
  QObject::connect(DocPanelsButton, &QPushButton::clicked, this,
                   [this] { SetupGuarded([this] { DocPanelsButtonClick(); }); });
}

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
  TeleobjNotifPanel->setCheckable(true);
  FlashTeleobjectBox = SetupBox("FlashTeleobjectBox", QStringLiteral("Подмигивать объект на карте"), TeleobjNotifPanel);
  BeepTelemetryBox = SetupBox("BeepTelemetryBox", QStringLiteral("Подавать звуковой сигнал"), TeleobjNotifPanel);
  auto* notif = new QVBoxLayout(TeleobjNotifPanel);
  notif->addWidget(FlashTeleobjectBox);
  notif->addWidget(BeepTelemetryBox);
  RescanFeaturesBox = SetupBox("RescanFeaturesBox", QStringLiteral("Обновлять телеобъекты"), group);
  AutoRescanPeriod = new QSpinBox(group);
  AutoRescanPeriod->setObjectName(QStringLiteral("AutoRescanPeriod"));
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
  QObject::connect(TeleobjNotifPanel, &QGroupBox::clicked, this, [this] { TeleobjNotifPanelClick(); });
  QObject::connect(RescanFeaturesBox, &QCheckBox::clicked, this, [this] { RescanFeaturesBoxClick(); });
  QObject::connect(ShowJournalButton, &QPushButton::clicked, this, [] {
    SetupGuarded([] { RequiredService(PowerServices().ShowTeleJournal, "ShowTeleJournal")(); });
  });
  QObject::connect(SetupJournalButton, &QPushButton::clicked, this, [] {
    SetupGuarded([] { RequiredService(PowerServices().SetupTeleJournal, "SetupTeleJournal")(); });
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

  const auto browse = [this](QLineEdit* field) {
    const QString chosen = ui::SelectDirectory(QString(), field->text());
    if (!chosen.isEmpty()) field->setText(QDir::toNativeSeparators(chosen));
  };
  QObject::connect(folderBrowse, &QPushButton::clicked, this, [this, browse] { browse(FolderEdit); });
  QObject::connect(logBrowse, &QPushButton::clicked, this, [this, browse] { browse(LogFolder); });
  QObject::connect(ShowLogButton, &QPushButton::clicked, this, [this] { SetupGuarded([this] { ShowLogButtonClick(); }); });
  QObject::connect(DelButton, &QPushButton::clicked, this, [this] { SetupGuarded([this] { DelButtonClick(); }); });
}

// ---- Filling ----

QString TSetupSystemForm::ChosenProvider() const {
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
    ProviderEdit->setCurrentIndex(-1);
    ProviderEdit->setEditText(provider);
  }
  FFilling = false;
  ProviderEditChange();
}

void TSetupSystemForm::RefreshADOString() { ADOStringLabel->setText(MaskConnectionPasswordText(PIS->DBConnectionString())); }

void TSetupSystemForm::Fill() {
  FFilling = true;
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
  FFilling = true;
  ServerEdit->setText(PIS->ServerName());
  DBNameEdit->setText(PIS->DBName());
  UserNameEdit->setText(PIS->UserName());
  RememberPasswordBox->setChecked(PIS->SavePassword());
  if (RememberPasswordBox->isChecked()) PasswordEdit->setText(PIS->Password());
  LoginPromptBox->setChecked(PIS->AskForLogin());
  RefreshADOString();
  (PIS->UseNTAuthorization() ? NTAuthorizationButton : SQLAuthorizationButton)->setChecked(true);
  FFilling = false;
  AuthorizationClick();
  FFilling = true;

  // The project of the application's active map window.
  ComPtr<host::IApplication> application;
  if (!project.IsEmpty() && !project.IsParamNotFound())
    if (ComPtr<host::IProject> p = project.ToUnknown().As<host::IProject>()) application = p->Application();
  ComPtr<host::IProject> active = application ? application->ActiveProject() : nullptr;
  if (active) {
    UseRegistryDBSettingsBox->setChecked(PIS->UseRegistryDBSettings());
    ComPtr<host::IMapEditor> editor = application->ActiveMapEditor();
    FActiveMapItem = editor ? editor->ProjectMap() : nullptr;
    if (FActiveMapItem)
      PIS->ActiveMapSettings()->SetMap(TVariant(ComPtr<IDispatch>(static_cast<IDispatch*>(FActiveMapItem.get()))));
    Proj = FActiveMapItem ? FActiveMapItem->Project() : active;
    ProjectNameLabel->setText(Proj->Caption());
    FillMapSelector();
  } else {
    PageControl1->setTabVisible(kPageGIS, false);
  }

  AutoCheckBox->setChecked(PIS->AutoRefreshCommutators());
  AutoUpdateMeters->setChecked(PIS->AutoRefreshMeasurers());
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
  logPath.replace(logFile, QStringLiteral("\\1"));
  LogFolder->setText(logPath);
  const int precision = static_cast<int>(LogPrecision());
  if (precision >= 0 && precision <= 3) LogPrecisionEdit->setCurrentIndex(precision);

  StoreTreePosBox->setChecked(PIS->StoreTreePos());
  ShowReminderBox->setChecked(PIS->ShowWorkReminder());
  ShowAcceptedWorksBox->setChecked(PIS->ShowAcceptedWorks());
  UseExistingObjectsOnlyBox->setChecked(PIS->UseExistingObjectsOnly());
  aucbUseOpenOfficeForReports->setChecked(PIS->UseOpenOffice());
  if (!PageControl1->isTabVisible(kPageGIS)) DisableSetupTree(PanelGISSwitches);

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
  TeleobjNotifPanelClick();
  RescanFeaturesBoxClick();
  Timer1Timer();
}

void TSetupSystemForm::FillMapSelector() {
  MapSelectorEdit->clear();
  FMapItems.clear();
  if (!Proj) return;
  for (int32_t i = 0, n = Proj->Count(); i < n; ++i) AddMapNodes(nullptr, Proj->Items(i), 0);
  for (QTreeWidgetItemIterator it(MapSelectorEdit); *it; ++it) {
    const QVariant data = (*it)->data(0, kSetupItemRole);
    if (data.isValid() && FMapItems[data.toInt()].get() == FActiveMapItem.get()) {
      MapSelectorEdit->setCurrentItem(*it);
      MapSelectorEdit->scrollToItem(*it, QAbstractItemView::PositionAtTop);
      break;
    }
  }
}

void TSetupSystemForm::AddMapNodes(QTreeWidgetItem* Parent, const ComPtr<IDispatch>& Item, int Depth) {
  if (!Item || Depth > kSetupMaxFolderDepth) return;
  const auto node = [&](const QString& caption, int32_t image) {
    auto* n = Parent ? new QTreeWidgetItem(Parent, {caption}) : new QTreeWidgetItem(MapSelectorEdit, {caption});
    n->setIcon(0, SetupImageIcon(image));
    return n;
  };
  if (ComPtr<host::IProjectMap> map = Item.As<host::IProjectMap>()) {
    QTreeWidgetItem* n = node(map->Caption(), kSetupMapImage);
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
  if (!FFixedHeight) {
    // Resizable in width only.
    FFixedHeight = true;
    setFixedHeight(height());
    setMinimumWidth(sizeHint().width() / 2);
    setMaximumWidth(QWIDGETSIZE_MAX);
  }
  if (PageControl1Tag >= 0 && PageControl1Tag < PageControl1->count() && PageControl1->isTabVisible(PageControl1Tag))
    PageControl1->setCurrentIndex(PageControl1Tag);
  MapSelectorEditChange();
  if (IsNewMap) {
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
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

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
  const auto& wizard = PowerServices().GetADOStringFromDialog;
  if (!(wizard ? wizard(text) : EditConnectionString(this, text))) return;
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
  RequiredService(PowerServices().ShowSetLayersForm, "ShowSetLayersForm")(PIS, 0);
}

void TSetupSystemForm::DocPanelsButtonClick() {
  if (FActiveMapItem)
    RequiredService(PowerServices().SetupMapModes, "SetupMapModes")(
        PIS, TVariant(ComPtr<IDispatch>(static_cast<IDispatch*>(FActiveMapItem.get()))));
  RequiredService(PowerServices().SetupPluginToolbars, "SetupPluginToolbars")(PIS);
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
  RequiredService(PowerServices().ShowLogJournal, "ShowLogJournal")(
      GetCurrentLogFileName(), QStringLiteral("Запуск Orvista/Power"),
                 QStringLiteral("Завершение работы Orvista/Power"), QStringLiteral(">>>"), QStringLiteral("<<<"));
}

void TSetupSystemForm::DelButtonClick() {
  DeleteLogFile();
  SetLogFileName(QStringLiteral("_"));
  LogMessage(QStringLiteral("Файл журнала работы - ") + GetCurrentLogFileName() + QStringLiteral(" был удален"));
}

// ---- OK ----

void TSetupSystemForm::Fail(int Page, const QString& Message, QWidget* Focus) {
  PageControl1->setCurrentIndex(Page);
  ui::MessageDlg(Message, ui::mtError, ui::mbOKOnly);
  Focus->setFocus();
}

bool TSetupSystemForm::Validate() {
  if (ProviderEdit->currentText().isEmpty()) {
    Fail(kPageConnection, QStringLiteral("Необходимо указать тип сервера"), ProviderEdit);
    return false;
  }
  if (ServerEdit->text().isEmpty()) {
    Fail(kPageConnection, QStringLiteral("Необходимо указать имя сервера"), ServerEdit);
    return false;
  }
  const int provider = ProviderEdit->findText(ProviderEdit->currentText());
  if (DBNameEdit->text().isEmpty() && (provider == 0 || provider == 1)) {
    Fail(kPageConnection, QStringLiteral("Необходимо указать имя базы данных"), DBNameEdit);
    return false;
  }
  if (UserNameEdit->text().isEmpty() && !LoginPromptBox->isChecked()) {
    Fail(kPageConnection,
         QStringLiteral("Если имя пользователя не запрашивается при соединении, \nто его следует указать сейчас"),
         UserNameEdit);
    return false;
  }
  const QString logFolder = LogFolder->text();
  if (!logFolder.isEmpty() && !QFileInfo(logFolder).isDir()) {
    Fail(kPagePaths, QStringLiteral("Необходимо указать существующую папку или пустую строку"), LogFolder);
    return false;
  }
  return true;
}

void TSetupSystemForm::accept() {
  if (!Validate()) return;
  QDialog::accept();
}

void TSetupSystemForm::ApplySettings() {
  ComPtr<IMapSettings> settings = PIS->ActiveMapSettings();
  if (PageControl1->isTabVisible(kPageGIS)) ModesViewClick();
  settings->WriteSettingsToMap();
  PageControl1Tag = PageControl1->currentIndex();
  FStorage->WriteInteger(QStringLiteral("PageControl1.Tag"), PageControl1Tag);
  PIS->SetAutoConnect(false);
  if (auto* info = SetupInfo(PIS))
    if (info->DBWorkModule()) info->DBWorkModule()->ADOConnection()->Close();
  PIS->SetSQLProvider(ChosenProvider());
  PIS->SetServerName(ServerEdit->text());
  PIS->SetDBName(DBNameEdit->text());
  PIS->SetUserName(UserNameEdit->text());
  PIS->SetSavePassword(RememberPasswordBox->isChecked());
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
  if (!FolderEdit->text().isEmpty() && QFileInfo(FolderEdit->text()).isDir()) PIS->SetTemplatePath(FolderEdit->text());
  // The folder first: a new log file resets the detail level, and the
  // level chosen here is kept.
  const QString logFolder = LogFolder->text();
  if (logFolder.isEmpty() || QFileInfo(logFolder).isDir()) SetLogFileName(logFolder);
  const int precision = LogPrecisionEdit->currentIndex();
  if (precision >= 0 && precision <= 3) SetLogPrecision(static_cast<TLogPrecision>(precision));
  PIS->SetStoreTreePos(StoreTreePosBox->isChecked());
  PIS->SetShowWorkReminder(ShowReminderBox->isChecked());
  PIS->SetShowAcceptedWorks(ShowAcceptedWorksBox->isChecked());
  PIS->SetUseExistingObjectsOnly(UseExistingObjectsOnlyBox->isChecked());
  PIS->SetUseOpenOffice(aucbUseOpenOfficeForReports->isChecked());
  PIS->SetFDSTSourceAddress(FDSTSourceAddressEdit->text());
  PIS->SetFDSTSourcePort(FDSTSourcePortEdit->currentText().toInt());
  PIS->SetAutoStartFDST(AutoStartFDST->isChecked());
  settings->SetFlashTeleobjectOnMap(FlashTeleobjectBox->isChecked());
  PIS->SetCheckTeleobjectNotifiers(TeleobjNotifPanel->isChecked());
  PIS->SetBeepTeleobject(BeepTelemetryBox->isChecked());
  settings->SetAutoResanTelemetryFeatures(RescanFeaturesBox->isChecked());
  settings->SetAutoResanPeriod(AutoRescanPeriod->value());
  settings->WriteSettingsToMap();
  PIS->SaveSettings();
  if (FActiveMapItem && PowerServices().SetupMapModes)
    PowerServices().SetupMapModes(PIS, TVariant(ComPtr<IDispatch>(static_cast<IDispatch*>(FActiveMapItem.get()))));
}

// ---- Entry ----

bool ShowSetupForm(IPowerInfoSystem* PIS, bool IsNewMap) {
  LogMessage(QStringLiteral(">>>ShowSetupForm"));
  if (!PIS) throw Exception(QStringLiteral("Нет информационной системы"));
  bool confirmed = false;
  {
    // Typing in the connection fields changes the settings without
    // reconnecting; the connection is made again when the dialog is done.
    const bool autoConnect = PIS->AutoConnect();
    struct TShowing {
      TShowing() { gSetupShowing = true; }
      ~TShowing() { gSetupShowing = false; }
    } showing;
    TSetupSystemForm form;
    form.PIS = PIS;
    form.IsNewMap = IsNewMap;
    PIS->SetAutoConnect(false);
    try {
      form.Fill();
      confirmed = ui::ShowModal(form) == ui::mrOk;
      if (confirmed) form.ApplySettings();
    } catch (...) {
      if (!confirmed) PIS->SetAutoConnect(autoConnect);
      throw;
    }
    if (!confirmed) PIS->SetAutoConnect(autoConnect);
  }
  if (confirmed) {
    // The refresh thread reads over a copy of the connection's settings.
    if (RefreshThread) RefreshThread->UpdateConnectionSettings();
    if (TryConnectDatabase() && PowerServices().CheckModuleVersions) PowerServices().CheckModuleVersions(true);
  }
  LogMessage(QStringLiteral("<<<ShowSetupForm"));
  return confirmed;
}

bool SetupFormShowing() { return gSetupShowing; }

void InstallSetupSystemServices() {
  PowerServices().ShowSetupForm = [](bool IsNewMap) {
    // Not again while it is open (the data module asks on a failed connection).
    if (gSetupShowing) return false;
    TPowerInfoSystem* info = PowerInfoSystemInstance();
    if (!info) throw EPowerServiceMissing(QStringLiteral("Диалог настройки: нет информационной системы"));
    return ShowSetupForm(info, IsNewMap);
  };
}

}  // namespace tavex
