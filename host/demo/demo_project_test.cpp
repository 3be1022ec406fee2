// The user's copy of the demo project as scripts/run makes it
// (scripts/demo-project): the program connects through it as its own role,
// which owns the database and is no superuser.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "db/module/work_module.h"
#include "db/schema/roles.h"
#include "db/schema/schema.h"
#include "host/demo/demo_network.h"
#include "plugin/core/test_support.h"
#include "testing/plugin_fixture.h"
#include "testing/switching_map_fixture.h"

namespace tavex {
namespace {

// scripts/demo-project TARGET on the test cluster's suite database.
void MakeDemoProject(const QString& Target) {
  const testing::PgServer& pg = testing::Postgres();
  const QString root = QFileInfo(QStringLiteral(TAVEX_DEMO_PROJECT)).dir().filePath(QStringLiteral("../.."));
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("bash"), {QDir(root).filePath(QStringLiteral("scripts/demo-project")), Target, pg.SocketDir,
                                   QString::number(pg.Port), testing::SuiteDatabaseName()});
  ASSERT_TRUE(p.waitForFinished(-1));
  ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

class DemoProjectTest : public testing::TPluginTest {
 protected:
  static void SetUpTestSuite() { testing::SchemaDatabase(); }
  void SetUp() override {
    UseServices(InstallMapServices, UninstallMapServices);
    OpenInfoSystem();
  }
  void TearDown() override {
    CurrentMapEditor.reset();
    TPluginTest::TearDown();
  }
  QTemporaryDir FDir;
};

TEST_F(DemoProjectTest, TheProgramConnectsAsItsOwnRoleWritesTheInventoryAndReachesNoServerFileOrProgram) {
  const QString file = FDir.filePath(QStringLiteral("demo.json"));
  MakeDemoProject(file);
  // The project's settings are read as it becomes active; the connection
  // is made when the system first needs it.
  auto project = host::LoadProjectFile(file);
  // The local cluster's socket taken as the user's own server: not asked about.
  testing::TProjectSettingsAsOwn own(*project);
  FApp->AddProject(project, false);
  ASSERT_TRUE(TryConnectDatabase());
  TADOConnection* connection = FInfo->DBWorkModule()->ADOConnection();
  ASSERT_TRUE(connection->Connected());
  EXPECT_TRUE(connection->ConnectionString().contains(QStringLiteral("User ID=tavex_owner")))
      << connection->ConnectionString().toStdString();
  QSqlQuery q(connection->Database());
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT current_user::text, rolsuper FROM pg_roles WHERE rolname = current_user")) &&
              q.next());
  EXPECT_EQ(q.value(0).toString(), kOwnerRoleName);
  EXPECT_FALSE(q.value(1).toBool());

  // The inventory saved through the object model, read back.
  EXPECT_GT(CreateDemoNetwork(FInfo.get()), 0);
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM Объект")) && q.next());
  const int objects = q.value(0).toInt();
  EXPECT_GE(objects, int(DemoNetworkObjects().size()));

  for (const QString& sql : {QStringLiteral("COPY (SELECT 1) TO PROGRAM 'true'"),
                             QStringLiteral("SELECT pg_read_file('/etc/hostname')"),
                             QStringLiteral("COPY Объект TO '/tmp/tavex-demo-project-copy'")}) {
    SCOPED_TRACE(sql.toStdString());
    EXPECT_FALSE(QSqlQuery(connection->Database()).exec(sql));
  }

  // The report role reads what the program wrote.
  const testing::PgServer& pg = testing::Postgres();
  {
    QSqlDatabase report = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("demo_project_report"));
    report.setHostName(pg.SocketDir);
    report.setPort(pg.Port);
    report.setUserName(kReportRoleName);
    report.setDatabaseName(testing::SuiteDatabaseName());
    ASSERT_TRUE(report.open()) << report.lastError().text().toStdString();
    QSqlQuery r(report);
    ASSERT_TRUE(r.exec(QStringLiteral("SELECT count(*) FROM Объект")) && r.next()) << r.lastError().text().toStdString();
    EXPECT_EQ(r.value(0).toInt(), objects);
    report.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("demo_project_report"));
}

// A copy made when the program connected as the superuser, then saved by
// the host with the user's own changes: only the user name is changed.
TEST_F(DemoProjectTest, AUsersCopyThatConnectedAsTheSuperuserKeepsItsChanges) {
  const QString file = FDir.filePath(QStringLiteral("demo.json"));
  MakeDemoProject(file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(f.readAll());
  f.close();
  ASSERT_EQ(text.count(QStringLiteral("tavex_owner")), 2);
  text.replace(QStringLiteral("tavex_owner"), QStringLiteral("postgres"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
  f.close();
  {
    auto project = host::LoadProjectFile(file);
    project->HostProperties()->SetValue(QStringLiteral("UserNote"), TVariant(QStringLiteral("моя правка")));
    host::SaveProjectFile(project.get(), file);
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString saved = QString::fromUtf8(f.readAll());
  f.close();
  ASSERT_TRUE(saved.contains(QStringLiteral("User ID=postgres"))) << saved.toStdString();

  MakeDemoProject(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString updated = QString::fromUtf8(f.readAll());
  f.close();
  EXPECT_FALSE(updated.contains(QStringLiteral("postgres"))) << updated.toStdString();
  QString expected = saved;
  expected.replace(QStringLiteral("User ID=postgres"), QStringLiteral("User ID=tavex_owner"));
  expected.replace(QRegularExpression(QStringLiteral("(\"OVPower_UserName\",\\s*\"value\":\\s*)\"postgres\"")),
                   QStringLiteral("\\1\"tavex_owner\""));
  EXPECT_EQ(updated, expected);
  auto project = host::LoadProjectFile(file);
  EXPECT_EQ(project->HostProperties()->Value(QStringLiteral("OVPower_UserName")).ToString(), kOwnerRoleName);
  EXPECT_EQ(project->HostProperties()->Value(QStringLiteral("UserNote")).ToString(), QStringLiteral("моя правка"));
}

}  // namespace
}  // namespace tavex
