// The system set-up dialog driven offscreen with scripted answers, against
// a stand-in host project and the test database.
#include "plugin/setup/setup_system_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QThread>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>

#include "controls/panels/log_viewer.h"
#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "host/model/application.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/map_settings.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "plugin/core/test_support_services.h"
#include "testing/pg_fixture.h"
#include "testing/pg_stand_in.h"
#include "testing/plugin_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

TEST(MaskConnectionPasswordText, OnlyThePasswordValueBecomesEightAsterisks) {
  struct Case {
    const char* In;
    const char* Out;
  };
  const Case cases[] = {
      {"Provider=SQLOLEDB.1;User ID=sa;Password=secret", "Provider=SQLOLEDB.1;User ID=sa;Password=********"},
      {"Provider=SQLOLEDB.1;Password=a;Data Source=srv", "Provider=SQLOLEDB.1;Password=********;Data Source=srv"},
      {"Provider=SQLOLEDB.1;Password=", "Provider=SQLOLEDB.1;Password=********"},
      {"Provider=PostgreSQL.1;Password=\"p;w\";User ID=u", "Provider=PostgreSQL.1;Password=\"********\";User ID=u"},
      {"Provider=SQLOLEDB.1;Data Source=srv", "Provider=SQLOLEDB.1;Data Source=srv"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MaskConnectionPasswordText(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out)) << c.In;
}

// A telemetry client whose states the test sets.
std::atomic<int> gClientStep{0};

class TSteppedTelemetryThread : public TTelemetryThread {
 public:
  ~TSteppedTelemetryThread() override { Finish(); }

 protected:
  void Execute() override {
    SetState(fdstWaitConnection);
    SetReconnectionDelay(7500);
    while (gClientStep < 1)
      if (WaitForStop(5)) return;
    ClearReconnection();
    SetState(fdstListen);
    while (!WaitForStop(5)) {
    }
  }
};

class SetupSystemFormTest : public testing::TPluginTest {
 protected:
  void SetUp() override {
    gClientStep = 0;
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    SetLogPrecision(lpMain);
    FApp = MakeComObject<host::THostApplication>();
    FProject = MakeComObject<host::THostProject>(QStringLiteral("Сети района"));
    FMap = FProject->NewMap(QStringLiteral("Схема 10 кВ"));
    auto folder = MakeComObject<host::THostProjectFolder>(QStringLiteral("Архив"));
    FOldMap = MakeComObject<host::THostProjectMap>(FProject.get(), QStringLiteral("Схема 2020"));
    folder->AddItem(ComPtr<IDispatch>(static_cast<IDispatch*>(static_cast<host::IProjectMap*>(FOldMap.get()))));
    FProject->AddItem(ComPtr<IDispatch>(static_cast<IDispatch*>(static_cast<host::IProjectFolder*>(folder.get()))));
    // Both maps use the plug-in; the archived one is open in the background.
    for (const auto& map : {FMap, FOldMap})
      map->HostProperties()->SetValue(QStringLiteral("UseOrvistaPower"), TVariant(true));
    FOldMap->OpenWindow();
    FApp->AddProject(FProject, false);
    FApp->OpenMap(FMap);
    FInfo = MakeComObject<TPowerInfoSystem>();
    PointAtDatabase();
    FInfo->SetUseNTAuthorization(false);
    FMapTools->OnSetupMapModes = [this](IPowerInfoSystem*, const TVariant&) { ++FSetupMapModes; };
  }
  void TearDown() override {
    TelemetryThread.reset();
    SetTelemetryThreadFactory(nullptr);
    TPluginTest::TearDown();
  }
  void WithProject() { FInfo->SetupProject(TVariant(ComPtr<IDispatch>(static_cast<host::IProject*>(FProject.get())))); }
  static QStringList CheckedModes(TSetupSystemForm& form) {
    QStringList out;
    for (int i = 0; i < form.ModesView->topLevelItemCount(); ++i)
      if (form.ModesView->topLevelItem(i)->checkState(0) == Qt::Checked) out << QString::number(i);
    return out;
  }
  QString Shot(QWidget& w, const QString& name) {
    const QString file = FSettings.Path(name + QStringLiteral(".png"));
    const QImage image = w.grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(file));
    return file;
  }

  testing::TScopedMapTools FMapTools;
  ComPtr<host::THostProject> FProject;
  ComPtr<host::THostProjectMap> FMap, FOldMap;
  int FSetupMapModes = 0;
};

TEST_F(SetupSystemFormTest, EachFailedCheckOpensItsPageShowsItsMessageAndFocusesItsField) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) -> int {
    auto& form = dynamic_cast<TSetupSystemForm&>(d);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Настройка Orvista/Power"));
    EXPECT_EQ(form.ProviderEdit->currentText(), QStringLiteral("PostgreSQL (PostgreSQL.1)"));
    EXPECT_FALSE(form.ADOStringLabel->text().isEmpty());
    const auto press = [&](int page, QWidget* field, const QString& message) {
      form.PageControl1->setCurrentIndex(2);
      form.OkButton->click();
      EXPECT_TRUE(form.isVisible()) << message.toStdString();
      EXPECT_EQ(form.PageControl1->currentIndex(), page) << message.toStdString();
      EXPECT_EQ(answers.LastText(), message);
      EXPECT_EQ(form.focusWidget(), field) << message.toStdString();
    };
    form.LoginPromptBox->setChecked(false);
    form.ProviderEdit->setEditText(QString());
    form.ServerEdit->clear();
    form.DBNameEdit->clear();
    form.UserNameEdit->clear();
    form.LogFolder->setText(FSettings.Path(QStringLiteral("нет такой папки")));
    press(0, form.ProviderEdit, QStringLiteral("Необходимо указать тип сервера"));
    form.ProviderEdit->setCurrentIndex(1);
    press(0, form.ServerEdit, QStringLiteral("Необходимо указать имя сервера"));
    form.ServerEdit->setText(QStringLiteral("srv"));
    press(0, form.DBNameEdit, QStringLiteral("Необходимо указать имя базы данных"));
    // Oracle and ODBC need no database name.
    for (int provider : {2, 3, 4}) {
      form.ProviderEdit->setCurrentIndex(provider);
      EXPECT_FALSE(form.DBNameEdit->isEnabled());
      press(0, form.UserNameEdit,
            QStringLiteral("Если имя пользователя не запрашивается при соединении, \nто его следует указать сейчас"));
    }
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Источник данных:"));
    form.UserNameEdit->setText(QStringLiteral("sa"));
    press(4, form.LogFolder, QStringLiteral("Необходимо указать существующую папку или пустую строку"));
    return ui::mrCancel;
  });
  for (int i = 0; i < 7; ++i) answers.Answer(ui::mrOk);
  EXPECT_FALSE(ShowSetupForm(FInfo.get(), false));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

// "Показать журнал" opens the log viewer on the running log, and the
// information system's About opens the About window: both are the
// windows themselves, with nothing for the module to fill in.
TEST_F(SetupSystemFormTest, TheLogButtonShowsTheRunningLogAndAboutShowsTheAboutWindow) {
  LogMessage(QStringLiteral("Запуск Orvista/Power"));
  LogMessage(QStringLiteral(">>>Проверка журнала"));
  LogMessage(QStringLiteral("<<<Проверка журнала"));
  ui::ScriptedAnswers answers;
  QStringList logLines;
  answers.AnswerDialog([&](QDialog& d) -> int {
    auto& form = dynamic_cast<TSetupSystemForm&>(d);
    form.ShowLogButton->click();
    return ui::mrCancel;
  });
  answers.AnswerDialog([&](QDialog& d) -> int {
    logLines = dynamic_cast<TLogForm&>(d).Journal().Lines();
    return ui::mrOk;
  });
  EXPECT_FALSE(ShowSetupForm(FInfo.get(), false));
  EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(),
                          [](const QString& l) { return l.contains(QStringLiteral(">>>Проверка журнала")); }))
      << logLines.join(u'\n').toStdString();

  QString aboutClass;
  answers.AnswerDialog([&](QDialog& d) -> int {
    aboutClass = QString::fromLatin1(d.metaObject()->className());
    return ui::mrCancel;
  });
  FInfo->ShowAbout();
  EXPECT_EQ(aboutClass, QStringLiteral("tavex::TTavexSoftAboutForm"));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

TEST_F(SetupSystemFormTest, WithoutAProjectTheGISPageIsHiddenAndTheMapSwitchesDisabled) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) -> int {
    auto& form = dynamic_cast<TSetupSystemForm&>(d);
    EXPECT_FALSE(form.PageControl1->isTabVisible(1));
    EXPECT_FALSE(form.PanelGISSwitches->isEnabled());
    EXPECT_FALSE(form.FlashEditedBox->isEnabled());
    EXPECT_FALSE(form.UseRegistryDBSettingsBox->isEnabled());
    // The password stays masked in the ADO line.
    EXPECT_FALSE(form.ADOStringLabel->text().contains(QStringLiteral("geheim")));
    return ui::mrCancel;
  });
  FInfo->SetSavePassword(true);
  FInfo->SetPassword(QStringLiteral("geheim"));
  EXPECT_FALSE(ShowSetupForm(FInfo.get(), false));
  EXPECT_TRUE(answers.Problems().isEmpty());
}

TEST_F(SetupSystemFormTest, TheMapChooserShowsTheProjectsMapsAndTheirTools) {
  WithProject();
  FMap->HostProperties()->SetValue(QStringLiteral("OVPower_MapModes"), TVariant(QStringLiteral("Коммутация;Связывание;")));
  FOldMap->HostProperties()->SetValue(QStringLiteral("OVPower_MapModes"), TVariant(QStringLiteral("Ввод данных;Отвяз")));
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) -> int {
    auto& form = dynamic_cast<TSetupSystemForm&>(d);
    EXPECT_TRUE(form.PageControl1->isTabVisible(1));
    EXPECT_EQ(form.ProjectNameLabel->text(), QStringLiteral("Сети района"));
    if (form.MapSelectorEdit->topLevelItemCount() != 2) {
      ADD_FAILURE() << "the two top-level items";
      return ui::mrCancel;
    }
    EXPECT_EQ(form.MapSelectorEdit->topLevelItem(0)->text(0), QStringLiteral("Схема 10 кВ"));
    QTreeWidgetItem* folder = form.MapSelectorEdit->topLevelItem(1);
    EXPECT_EQ(folder->text(0), QStringLiteral("Архив"));
    if (folder->childCount() != 1) {
      ADD_FAILURE() << "the map in the folder";
      return ui::mrCancel;
    }
    EXPECT_EQ(form.MapSelectorEdit->currentItem(), form.MapSelectorEdit->topLevelItem(0));
    EXPECT_EQ(form.PMap.get(), static_cast<host::IProjectMap*>(FMap.get()));
    EXPECT_TRUE(form.LayersButton->isEnabled());
    EXPECT_EQ(CheckedModes(form), (QStringList{"2", "3"}));

    // The map in the folder: a rest without ";" is dropped.
    form.MapSelectorEdit->setCurrentItem(folder->child(0));
    EXPECT_EQ(form.PMap.get(), static_cast<host::IProjectMap*>(FOldMap.get()));
    EXPECT_EQ(CheckedModes(form), (QStringList{"1"}));
    form.ModesView->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(FOldMap->HostProperties()->Value(QStringLiteral("OVPower_MapModes")).ToString(),
              QStringLiteral("Краткая информация;Ввод данных;"));
    // A folder node chooses nothing.
    form.MapSelectorEdit->setCurrentItem(folder);
    EXPECT_FALSE(form.LayersButton->isEnabled());
    for (int page = 0; page < 5; ++page) {
      form.PageControl1->setCurrentIndex(page);
      Shot(form, QStringLiteral("setup_page_%1").arg(page));
    }
    EXPECT_EQ(form.height(), form.minimumHeight()) << "resizable in width only";
    EXPECT_EQ(form.height(), form.maximumHeight());
    form.PageControl1->setCurrentIndex(0);
    EXPECT_EQ(form.HelpTopic(), QStringLiteral("TSetupConnectionForm"));
    form.PageControl1->setCurrentIndex(2);
    EXPECT_EQ(form.HelpTopic(), QStringLiteral("TSetupCommutationForm"));
    form.PageControl1->setCurrentIndex(3);
    EXPECT_TRUE(form.HelpTopic().isEmpty());
    return ui::mrCancel;
  });
  EXPECT_FALSE(ShowSetupForm(FInfo.get(), false));
  EXPECT_TRUE(answers.Problems().isEmpty());
}

TEST_F(SetupSystemFormTest, OkWithANewServerNameSavesWritesTheMapRebuildsTheModesAndReconnects) {
  WithProject();
  FInfo->SetServerName(QStringLiteral("/nonexistent:1"));
  const QString server = testing::Postgres().SocketDir + u':' + QString::number(testing::Postgres().Port);
  FInfo->Set_MapViewMode(mmNormal, false);
  const bool commutators = FInfo->AutoRefreshCommutators(), meters = FInfo->AutoRefreshMeasurers();
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) -> int {
    auto& form = dynamic_cast<TSetupSystemForm&>(d);
    // The normal view mode: the automatic refresh is not the user's to set.
    EXPECT_FALSE(form.AutoCheckBox->isEnabled());
    EXPECT_FALSE(form.AutoUpdateMeters->isEnabled());
    form.AutoCheckBox->setChecked(true);
    form.AutoUpdateMeters->setChecked(true);
    form.ServerEdit->setText(server);
    form.ConnectionFieldChange(form.ServerEdit);
    EXPECT_EQ(FInfo->ServerName(), server);
    form.LoginPromptBox->setChecked(false);
    form.ModesView->topLevelItem(6)->setCheckState(0, Qt::Unchecked);
    form.LogFolder->setText(FSettings.Path(QString()));
    form.LogPrecisionEdit->setCurrentIndex(3);
    form.PageControl1->setCurrentIndex(3);
    return ui::mrOk;
  });
  // The version check after reconnecting: this information system was never
  // started, so it knows no version of its own and says so.
  answers.Answer(ui::mrOk);
  EXPECT_TRUE(ShowSetupForm(FInfo.get(), true));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  const int versionWarnings = int(std::count_if(answers.Questions().begin(), answers.Questions().end(), [](const auto& q) {
    return q.Text.startsWith(QStringLiteral("Клиентская программа устарела"));
  }));
  EXPECT_EQ(TRegIniFile(PowerSettingsKey()).ReadString(QStringLiteral("DB"), QStringLiteral("ServerName"), QString()),
            server);
  EXPECT_EQ(FMap->HostProperties()->Value(QStringLiteral("OVPower_MapModes")).ToString(),
            QStringLiteral("Краткая информация;Ввод данных;Коммутация;Связывание;Отвязывание;Выделение графа;"));
  EXPECT_EQ(FSetupMapModes, 1);
  EXPECT_TRUE(FInfo->DBWorkModule()->ADOConnection()->Connected());
  EXPECT_EQ(versionWarnings, 1);
  EXPECT_EQ(FInfo->AutoRefreshCommutators(), commutators);
  EXPECT_EQ(FInfo->AutoRefreshMeasurers(), meters);
  FInfo->Set_MapViewMode(mmUser, false);
  EXPECT_FALSE(FInfo->AutoRefreshCommutators());
  // The detail level chosen is kept although the log moved.
  EXPECT_EQ(LogPrecision(), lpDetails);
  EXPECT_TRUE(LogDirectFileName().endsWith(QStringLiteral("/OrvistaPower_execution.log")));

  // The page last confirmed opens next time.
  answers.AnswerDialog([&](QDialog& d) -> int {
    EXPECT_EQ(dynamic_cast<TSetupSystemForm&>(d).PageControl1->currentIndex(), 3);
    return ui::mrCancel;
  });
  EXPECT_FALSE(ShowSetupForm(FInfo.get(), false));
}

TEST_F(SetupSystemFormTest, CancelKeepsTheTypedServerNameUnsaved) {
  TRegIniFile(PowerSettingsKey()).WriteString(QStringLiteral("DB"), QStringLiteral("ServerName"), QStringLiteral("old"));
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) -> int {
    auto& form = dynamic_cast<TSetupSystemForm&>(d);
    form.ServerEdit->setText(QStringLiteral("новый-сервер"));
    form.ConnectionFieldChange(form.ServerEdit);
    EXPECT_TRUE(form.ADOStringLabel->text().contains(QStringLiteral("новый-сервер")));
    return ui::mrCancel;
  });
  EXPECT_FALSE(ShowSetupForm(FInfo.get(), false));
  EXPECT_EQ(FInfo->ServerName(), QStringLiteral("новый-сервер"));
  EXPECT_EQ(TRegIniFile(PowerSettingsKey()).ReadString(QStringLiteral("DB"), QStringLiteral("ServerName"), QString()),
            QStringLiteral("old"));
}

TEST_F(SetupSystemFormTest, TheConnectionTestReportsSuccessAndRestoresTheConnectionOnFailure) {
  ui::ScriptedAnswers answers;
  TADOConnection& connection = *FInfo->DBWorkModule()->ADOConnection();
  const QString good = FInfo->DBConnectionString();
  answers.AnswerDialog([&](QDialog& d) -> int {
    auto& form = dynamic_cast<TSetupSystemForm&>(d);
    form.LoginPromptBox->setChecked(false);
    form.CheckConnectionButton->click();
    EXPECT_EQ(answers.LastText(), QStringLiteral("Подключение успешно установлено!"))
        << testing::LogLines(FSettings.Path(QStringLiteral("test.log"))).join(u'\n').toStdString();
    EXPECT_TRUE(connection.Connected());

    // Typing a server that is not there closes the connection without
    // reconnecting; its test fails silently and leaves the connection as
    // it was before the test.
    const int asked = answers.Questions().size();
    form.ServerEdit->setText(QStringLiteral("/nonexistent/folder:5432"));
    form.ConnectionFieldChange(form.ServerEdit);
    EXPECT_FALSE(connection.Connected());
    const QString before = connection.ConnectionString();
    EXPECT_NE(before, good);
    form.CheckConnectionButton->click();
    EXPECT_EQ(answers.Questions().size(), asked);
    EXPECT_FALSE(connection.Connected());
    EXPECT_EQ(connection.ConnectionString(), before);
    EXPECT_FALSE(connection.LoginPrompt());
    return ui::mrCancel;
  });
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(ShowSetupForm(FInfo.get(), false));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

// A server over the network is reached with its certificate checked
// unless the user chooses otherwise: the connection test against a
// stand-in on the loopback that declines TLS and asks for the password in
// clear sends it no password. A mode that checks no certificate is told in
// the dialog and the log as unprotected, and (prefer, libpq's default when
// the settings name none) the stand-in gets the password.
TEST_F(SetupSystemFormTest, TheConnectionTestSendsAStandInServerNoPassword) {
  testing::TPgStandIn standIn;
  const QString secret = QStringLiteral("secret-of-the-user");
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) -> int {
    auto& form = dynamic_cast<TSetupSystemForm&>(d);
    form.LoginPromptBox->setChecked(false);
    // An abstract socket ("@name") is a socket too: libpq never encrypts
    // one, so no mode is chosen or claimed for it.
    form.ServerEdit->setText(QStringLiteral("@tavex:5432"));
    form.ConnectionFieldChange(form.ServerEdit);
    EXPECT_FALSE(form.SslModeEdit->isEnabled());
    EXPECT_TRUE(form.UnprotectedLabel->isHidden());
    EXPECT_FALSE(FInfo->DBConnectionString().contains(QStringLiteral("SSL Mode"))) << FInfo->DBConnectionString().toStdString();
    form.ServerEdit->setText(QStringLiteral("127.0.0.1:%1").arg(standIn.Port()));
    form.ConnectionFieldChange(form.ServerEdit);
    form.UserNameEdit->setText(QStringLiteral("tavex_owner"));
    form.ConnectionFieldChange(form.UserNameEdit);
    form.PasswordEdit->setText(secret);
    form.ConnectionFieldChange(form.PasswordEdit);
    EXPECT_EQ(form.SslModeEdit->currentData().toString(), QStringLiteral("verify-full"));
    EXPECT_TRUE(form.SslModeEdit->isEnabled());
    EXPECT_TRUE(form.UnprotectedLabel->isHidden()) << form.UnprotectedLabel->text().toStdString();
    EXPECT_TRUE(FInfo->DBConnectionString().contains(QStringLiteral("SSL Mode=verify-full")));
    form.CheckConnectionButton->click();
    EXPECT_GE(standIn.TlsRequests(), 1) << "the test did not reach the stand-in";
    EXPECT_EQ(standIn.PasswordsReceived(), 0);

    for (const char* mode : {"require", "prefer"}) {
      SCOPED_TRACE(mode);
      form.SslModeEdit->setCurrentIndex(form.SslModeEdit->findData(QString::fromLatin1(mode)));
      EXPECT_TRUE(FInfo->DBConnectionString().contains(QStringLiteral("SSL Mode=") + QString::fromLatin1(mode)));
      EXPECT_FALSE(form.UnprotectedLabel->isHidden());
      EXPECT_TRUE(form.UnprotectedLabel->text().contains(QStringLiteral("не защищено от подставного сервера")))
          << form.UnprotectedLabel->text().toStdString();
      form.CheckConnectionButton->click();
    }
    // require declines a server without TLS too; prefer goes on in clear.
    EXPECT_EQ(standIn.PasswordsReceived(), 1);
    EXPECT_EQ(standIn.LastPassword(), secret.toUtf8());

    // A socket folder: no network, nothing to choose or warn of.
    form.ServerEdit->setText(QStringLiteral("/run/tavex:5432"));
    form.ConnectionFieldChange(form.ServerEdit);
    EXPECT_FALSE(form.SslModeEdit->isEnabled());
    EXPECT_TRUE(form.UnprotectedLabel->isHidden());
    return ui::mrCancel;
  });
  EXPECT_FALSE(ShowSetupForm(FInfo.get(), false));
  const QString log = testing::LogLines(FSettings.Path(QStringLiteral("test.log"))).join(u'\n');
  EXPECT_TRUE(log.contains(QStringLiteral("не защищено от подставного сервера: режим шифрования «prefer»")))
      << log.toStdString();
  EXPECT_FALSE(log.contains(secret));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

TEST_F(SetupSystemFormTest, SwitchingBetweenProjectAndRegistrySettingsAsksAndLoads) {
  WithProject();
  FInfo->SetUseRegistryDBSettings(true);
  auto p = FProject->HostProperties();
  p->SetValue(QStringLiteral("OVPower_Provider"), TVariant(QStringLiteral("SQLOLEDB.1")));
  p->SetValue(QStringLiteral("OVPower_ServerName"), TVariant(QStringLiteral("project-server")));
  p->SetValue(QStringLiteral("OVPower_DBName"), TVariant(QStringLiteral("project-db")));
  p->SetValue(QStringLiteral("OVPower_UserName"), TVariant(QStringLiteral("ivanov")));
  TRegIniFile(PowerSettingsKey()).WriteString(QStringLiteral("DB"), QStringLiteral("ServerName"),
                                               QStringLiteral("registry-server"));
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) -> int {
    auto& form = dynamic_cast<TSetupSystemForm&>(d);
    EXPECT_TRUE(form.UseRegistryDBSettingsBox->isEnabled());
    // Cancel keeps the shared settings on.
    form.UseRegistryDBSettingsBox->click();
    EXPECT_TRUE(form.UseRegistryDBSettingsBox->isChecked());
    EXPECT_TRUE(answers.LastText().startsWith(QStringLiteral("Теперь настройки подключения к БД будут сохраняться в проекте!")));
    // "Нет" loads the project's settings into the fields and the system.
    form.UseRegistryDBSettingsBox->click();
    EXPECT_FALSE(form.UseRegistryDBSettingsBox->isChecked());
    EXPECT_EQ(form.ServerEdit->text(), QStringLiteral("project-server"));
    EXPECT_EQ(FInfo->DBName(), QStringLiteral("project-db"));
    EXPECT_EQ(form.ProviderEdit->currentText(), QStringLiteral("Microsoft SQL Server (SQLOLEDB.1)"));
    // Back to the shared settings: "Да" loads them from the registry.
    FInfo->SetUseRegistryDBSettings(false);
    form.UseRegistryDBSettingsBox->click();
    EXPECT_TRUE(form.UseRegistryDBSettingsBox->isChecked());
    EXPECT_EQ(form.ServerEdit->text(), QStringLiteral("registry-server"));
    return ui::mrCancel;
  });
  answers.Answer(ui::mrCancel).Answer(ui::mrNo).Answer(ui::mrYes);
  EXPECT_FALSE(ShowSetupForm(FInfo.get(), false));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

TEST_F(SetupSystemFormTest, TheTelemetryPanelFollowsTheClient) {
  SetTelemetryThreadFactory([](TPowerInfoSystem*) -> std::unique_ptr<TTelemetryThread> {
    return std::make_unique<TSteppedTelemetryThread>();
  });
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) -> int {
    auto& form = dynamic_cast<TSetupSystemForm&>(d);
    form.PageControl1->setCurrentIndex(3);
    EXPECT_EQ(form.FDSTStatePanel->text(), QStringLiteral("Неактивен"));
    EXPECT_TRUE(form.StartFDSTButton->isEnabled());
    EXPECT_FALSE(form.StopFDSTButton->isEnabled());
    Shot(form, QStringLiteral("telemetry_inactive"));

    form.FDSTSourceAddressEdit->setText(QStringLiteral("scada.local"));
    form.FDSTSourcePortEdit->setEditText(QStringLiteral("5001"));
    form.StartFDSTButton->click();
    EXPECT_EQ(FInfo->FDSTSourceAddress(), QStringLiteral("scada.local"));
    EXPECT_EQ(FInfo->FDSTSourcePort(), 5001);
    for (int i = 0; i < 200 && !(TelemetryThread && TelemetryThread->ReconnectionTime() > 0); ++i) QThread::msleep(5);
    form.Timer1Timer();
    EXPECT_TRUE(form.FDSTStatePanel->text() == QStringLiteral("7 сек.") ||
                form.FDSTStatePanel->text() == QStringLiteral("6 сек."))
        << form.FDSTStatePanel->text().toStdString();
    EXPECT_FALSE(form.StartFDSTButton->isEnabled());
    EXPECT_FALSE(form.StopFDSTButton->isEnabled());
    Shot(form, QStringLiteral("telemetry_waiting"));

    gClientStep = 1;
    for (int i = 0; i < 200 && !FInfo->FDSTActive(); ++i) QThread::msleep(5);
    form.Timer1Timer();
    EXPECT_EQ(form.FDSTStatePanel->text(), QStringLiteral("Активен"));
    EXPECT_FALSE(form.StartFDSTButton->isEnabled());
    EXPECT_TRUE(form.StopFDSTButton->isEnabled());
    Shot(form, QStringLiteral("telemetry_active"));

    form.StopFDSTButton->click();
    EXPECT_EQ(form.FDSTStatePanel->text(), QStringLiteral("Неактивен"));
    EXPECT_FALSE(TelemetryThread);
    return ui::mrCancel;
  });
  EXPECT_FALSE(ShowSetupForm(FInfo.get(), false));
  EXPECT_TRUE(answers.Problems().isEmpty());
}

}  // namespace
}  // namespace tavex
