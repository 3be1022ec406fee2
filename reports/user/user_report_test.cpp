#include "reports/user/user_report.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QThread>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <sys/stat.h>

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/registry/registry.h"
#include "db/connection/connection_settings.h"
#include "db/schema/roles.h"
#include "db/schema/schema.h"
#include "platform/spreadsheet/connector.h"
#include "reports/user/range_picker.h"
#include "testing/pg_fixture.h"
#include "testing/pg_stand_in.h"
#include "testing/report_fixture.h"

namespace tavex {
namespace {

class UserReport : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    SetLogPrecision(lpMain);
    Object(1, potPowerNet, 0, "Сеть");
    Object(2, potSubStation, 1, "ПС Северная");
    Object(3, potSubStation, 1, "ПС Южная");
  }
  static int Count(const char* Sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(QString::fromUtf8(Sql))) << q.lastError().text().toStdString();
    return q.next() ? q.value(0).toInt() : -1;
  }
  // The first sheet of a workbook, as openpyxl reads it.
  QJsonObject SavedBook(spreadsheet::IWorkBook* Book) {
    const QString file = FDir.filePath(QStringLiteral("picked%1.xlsx").arg(++FSaves));
    Book->SaveCopyAs(file);
    return testing::ReadWorkbook(file)["sheets"].toArray().at(0).toObject();
  }
  QStringList Log() const { return testing::LogLines(FSettings.Path(QStringLiteral("test.log"))); }
};

TEST_F(UserReport, TheDefaultQueryListsTheSubstationsInAGridTitledWithTheQueryName) {
  TUserReportForm form(nullptr, FInfo.get());
  int rows = 0;
  QString title;
  QStringList names;
  FAnswers.AnswerDialog([&](QDialog& d) {
    title = d.windowTitle();
    auto* grid = d.findChild<QTableWidget*>(QStringLiteral("ResultsGrid"));
    rows = grid->rowCount();
    int nameColumn = -1;
    for (int c = 0; c < grid->columnCount(); ++c)
      if (grid->item(0, c)->text().compare(QStringLiteral("Наименование"), Qt::CaseInsensitive) == 0) nameColumn = c;
    for (int r = 1; nameColumn >= 0 && r < rows - 1; ++r) names << grid->item(r, nameColumn)->text();
    return ui::mrCancel;
  });
  form.RunButton->click();
  EXPECT_EQ(title, QStringLiteral("Новый запрос"));
  EXPECT_EQ(rows, 4) << "header, two substations, an empty row";
  names.sort();
  EXPECT_EQ(names, (QStringList{"ПС Северная", "ПС Южная"}));
  EXPECT_FALSE(form.Session().ReportsQuery().Active()) << "closed after the action";
  EXPECT_FALSE(form.Session().Connection().InTransaction());
}

TEST_F(UserReport, CheckingFillsTheFieldListAndAnUncheckedFieldsColumnIsHidden) {
  TUserReportForm form(nullptr, FInfo.get());
  form.SQLMemo->setPlainText(QStringLiteral("SELECT Код_объекта, Наименование FROM Объект WHERE Код_объекта = 99"));
  EXPECT_FALSE(form.FieldsView->isEnabled());
  form.TestButton->click();
  ASSERT_EQ(form.FieldsView->topLevelItemCount(), 2);
  EXPECT_TRUE(form.FieldsView->isEnabled());
  EXPECT_EQ(form.FieldsView->topLevelItem(0)->checkState(0), Qt::Checked);
  form.FieldsView->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  form.FieldsView->topLevelItem(1)->setText(1, QStringLiteral("Имя"));
  int width0 = 0, width1 = 0, rows = 0;
  QString header0, header1;
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& results = static_cast<TUserResultsForm&>(d);
    width0 = results.ColWidths(0);
    width1 = results.ColWidths(1);
    header0 = results.ResultsGrid->item(0, 0)->text();
    header1 = results.ResultsGrid->item(0, 1)->text();
    rows = results.ResultsGrid->rowCount();
    return ui::mrCancel;
  });
  form.RunButton->click();
  EXPECT_EQ(width0, -1);
  EXPECT_EQ(header0.toLower(), QStringLiteral("код_объекта")) << "the server's name of the field";
  EXPECT_EQ(header1, QStringLiteral("Имя"));
  EXPECT_GT(width1, 10);
  EXPECT_EQ(rows, 2) << "no rows: the header and one empty row";

  // Reading objects lists the field names once per check.
  for (int i = 0; i < 3; ++i) form.GetObjects->click();
  EXPECT_EQ(form.FieldIdEdit->count(), 4);
  EXPECT_TRUE(form.FieldIdEdit->isEnabled());
  EXPECT_TRUE(form.ShowObjList->isEnabled());
  form.ShowObjList->click();
  EXPECT_FALSE(form.ShowInWindow->isChecked()) << "the two outputs exclude each other";
  form.SQLMemo->insertPlainText(QStringLiteral(" "));
  EXPECT_FALSE(form.FieldsView->isEnabled());
}

TEST_F(UserReport, ABadQueryIsLoggedAndShownAndKeepsTheFieldList) {
  TUserReportForm form(nullptr, FInfo.get());
  form.TestButton->click();
  const int fields = form.FieldsView->topLevelItemCount();
  ASSERT_GT(fields, 2);
  form.SQLMemo->setPlainText(QStringLiteral("SELEC * FROM Объект"));
  FAnswers.Answer(ui::mrOk);
  form.TestButton->click();
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  const QString message = FAnswers.LastText();
  EXPECT_FALSE(message.isEmpty());
  EXPECT_TRUE(Log().contains(QStringLiteral("Ошибка в запросе: ") + message)) << Log().join(u'\n').toStdString();
  EXPECT_EQ(form.FieldsView->topLevelItemCount(), fields);
}

// The user's text can read the network and never change it.
TEST_F(UserReport, WritingStatementsFailAsQueryErrorsAndChangeNothing) {
  const int before = Count("SELECT COUNT(*) FROM Объект");
  const char* writers[] = {
      "DELETE FROM Объект",
      "UPDATE Объект SET Наименование = 'x'",
      "WITH d AS (DELETE FROM Объект RETURNING Код_объекта) SELECT * FROM d",
      "SELECT 1; DELETE FROM Объект",
      "SET TRANSACTION READ WRITE; DELETE FROM Объект; COMMIT",
      "INSERT INTO Объект (Код_объекта, Код_типа_объекта) VALUES (50, 11) RETURNING Код_объекта",
  };
  int asked = 0;
  for (const char* sql : writers) {
    SCOPED_TRACE(sql);
    TUserReportForm form(nullptr, FInfo.get());
    form.SQLMemo->setPlainText(QString::fromUtf8(sql));
    FAnswers.Answer(ui::mrOk);
    form.RunButton->click();
    EXPECT_EQ(FAnswers.Questions().size(), ++asked);
    EXPECT_TRUE(Log().value(Log().size() - 1).startsWith(QStringLiteral("Ошибка в запросе: ")))
        << Log().join(u'\n').toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Объект"), before);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Объект WHERE Наименование = 'x'"), 0);
  }
  TUserReportSession session;
  session.Open(QStringLiteral("SHOW transaction_read_only"));
  EXPECT_EQ(session.ReportsQuery().Fields(0).AsString(), QStringLiteral("on"));
  EXPECT_TRUE(session.Connection().InTransaction());
  session.Close();
  EXPECT_FALSE(session.Connection().InTransaction());
}

// Texts that slipped past the early one-statement scan (a "$" inside a
// name, a backslash-escaped quote, a plain quote read with backslash escapes
// while standard_conforming_strings is off) and the server's files and
// programs: run through the editor, each is refused, and a second connection
// finds the rows unchanged and no file made or read.
TEST_F(UserReport, NoTextChangesTheDatabaseOrReachesTheServersFilesOrPrograms) {
  // A folder the server's account could write to and read from, were it let.
  QTemporaryDir shared(qEnvironmentVariable("TAVEX_PG_TMPDIR", QStringLiteral("/tmp")) + "/tavex-report-XXXXXX");
  ASSERT_TRUE(shared.isValid());
  ASSERT_EQ(chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
  const QString marker = shared.filePath("ran");
  const QString readable = shared.filePath("readable.txt");
  {
    QFile f(readable);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("secret-words");
  }
  QFile::setPermissions(readable, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

  const QString update = QStringLiteral("UPDATE Объект SET Наименование = 'x' WHERE Код_объекта = 2");
  const QString stacked = QStringLiteral("; COMMIT; BEGIN READ WRITE; ") + update + QStringLiteral("; COMMIT; ");
  const struct {
    QString sql;
    bool backslashEscapes;  // run while standard_conforming_strings is off
  } texts[] = {
      {QStringLiteral("SELECT 1 AS a$$b$") + stacked + QStringLiteral("SELECT 1 AS c$b$"), false},
      {QStringLiteral("SELECT E'\\''") + stacked + QStringLiteral("SELECT ''"), false},
      // The scan reads standard strings and sees one statement here; the
      // server, reading backslash escapes, sees three and refuses them.
      {QStringLiteral("SELECT '\\'' AS q; ") + update + QStringLiteral("; SELECT ''"), true},
      {QStringLiteral("COPY (SELECT 1) TO PROGRAM 'id > %1'").arg(marker), false},
      {QStringLiteral("COPY Объект TO '%1'").arg(marker), false},
      {QStringLiteral("SELECT pg_read_file('%1')").arg(readable), false},
      {QStringLiteral("SELECT lo_import('%1')").arg(readable), false},
  };
  const int before = Count("SELECT COUNT(*) FROM Объект");
  for (const auto& t : texts) {
    SCOPED_TRACE(t.sql.toStdString());
    if (t.backslashEscapes)
      testing::Database().exec(
          QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off").arg(testing::SuiteDatabaseName()));
    const int asked = FAnswers.Questions().size();
    {
      TUserReportForm form(nullptr, FInfo.get());
      form.SQLMemo->setPlainText(t.sql);
      FAnswers.Answer(ui::mrOk);
      form.RunButton->click();
    }
    if (t.backslashEscapes)
      testing::Database().exec(
          QStringLiteral("ALTER DATABASE %1 RESET standard_conforming_strings").arg(testing::SuiteDatabaseName()));
    ASSERT_EQ(FAnswers.Questions().size(), asked + 1);
    const ui::TQuestion shown = FAnswers.Questions().last();
    EXPECT_EQ(shown.Type, ui::mtError) << shown.Text.toStdString();
    EXPECT_FALSE(shown.Text.contains(QStringLiteral("secret-words")));
    EXPECT_TRUE(Log().value(Log().size() - 1).startsWith(QStringLiteral("Ошибка в запросе: ")));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Объект"), before);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Объект WHERE Наименование = 'ПС Северная' AND Код_объекта = 2"), 1);
    EXPECT_FALSE(QFile::exists(marker));
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM pg_largeobject_metadata"), 0);

  // The session is the report role's: no superuser, in no role of the server's.
  TUserReportSession session;
  ASSERT_TRUE(session.Open(QStringLiteral(
      "SELECT current_user::text, rolsuper, pg_has_role(current_user, 'pg_read_server_files', 'MEMBER'), "
      "pg_has_role(current_user, 'pg_execute_server_program', 'MEMBER') FROM pg_roles WHERE rolname = current_user")));
  TADOQuery& q = session.ReportsQuery();
  EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("tavex_report"));
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(q.Fields(i).AsBoolean()) << i;
}

// A statement that ran and gives no rows is said to have run, not called a
// failure; the check of the field list keeps what it had.
TEST_F(UserReport, AStatementWithoutRowsIsNoFailure) {
  TUserReportForm form(nullptr, FInfo.get());
  form.SQLMemo->setPlainText(QStringLiteral("SET LOCAL work_mem = '8MB'"));
  FAnswers.Answer(ui::mrOk);
  form.RunButton->click();
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_NE(FAnswers.Questions()[0].Type, ui::mtError);
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Запрос выполнен. Он не возвращает записей."));
  for (const QString& line : Log()) EXPECT_FALSE(line.startsWith(QStringLiteral("Ошибка в запросе"))) << line.toStdString();
  EXPECT_FALSE(form.FieldsView->isEnabled());
  EXPECT_FALSE(form.Session().Connection().InTransaction());
  TUserReportSession session;
  EXPECT_FALSE(session.Open(QStringLiteral("DO $$BEGIN PERFORM 1; END$$")));
  EXPECT_FALSE(session.ReportsQuery().Active());
}

// "Проверить" has the server plan the statement and name its fields; it
// runs nothing. Each text here fails only when run (at its first row, or
// in its body), after the rows a check once read in full.
TEST_F(UserReport, CheckingPlansTheStatementAndRunsNothing) {
  const struct {
    const char* sql;
    QStringList fields;  // none: the statement gives no rows
  } texts[] = {
      {"SELECT g, 1 / (g - 1) AS x FROM generate_series(1, 10000000) g", {"g", "x"}},
      {"SELECT 1 / (Код_объекта - Код_объекта) AS never, pg_sleep(600) AS slept FROM Объект", {"never", "slept"}},
      {"DO $$BEGIN PERFORM 1 / 0; END$$", {}},
      // An EXPLAIN ANALYZE runs its statement: a check only describes it.
      {"EXPLAIN ANALYZE SELECT 1 / (Код_объекта - Код_объекта) FROM Объект", {"QUERY PLAN"}},
      {"EXPLAIN (ANALYZE, COSTS OFF) SELECT 1 / (g - 1) FROM generate_series(1, 3) g", {"QUERY PLAN"}},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.sql);
    TUserReportForm form(nullptr, FInfo.get());
    form.SQLMemo->setPlainText(QString::fromUtf8(t.sql));
    const int asked = FAnswers.Questions().size();
    if (t.fields.isEmpty()) FAnswers.Answer(ui::mrOk);
    form.TestButton->click();
    QStringList names;
    for (int i = 0; i < form.FieldsView->topLevelItemCount(); ++i) names << form.FieldsView->topLevelItem(i)->text(0);
    EXPECT_EQ(names, t.fields);
    if (t.fields.isEmpty()) {
      ASSERT_EQ(FAnswers.Questions().size(), asked + 1);
      EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Запрос проверен. Он не возвращает записей."));
    } else {
      EXPECT_EQ(FAnswers.Questions().size(), asked) << FAnswers.LastText().toStdString();
    }
    EXPECT_EQ(form.Session().ReportsQuery().RecordCount(), 0);
    // Run, the same text fails: the check above did not run it.
    FAnswers.Answer(ui::mrOk);
    form.Session().Limits().TimeoutSeconds = 5;
    form.RunButton->click();
    ASSERT_EQ(FAnswers.Questions().size(), asked + (t.fields.isEmpty() ? 2 : 1));
    EXPECT_EQ(FAnswers.Questions().last().Type, ui::mtError) << FAnswers.LastText().toStdString();
  }
}

// The rows the session reads itself are the values and kinds Qt's driver
// gives the same statement.
TEST_F(UserReport, TheRowsReadAreWhatTheDriverGives) {
  const QString sql = QStringLiteral(
      "SELECT true AS b, 5::int2 AS s, 7::int4 AS i, 9000000000::int8 AS l, 1.5::numeric AS n, 2.25::float8 AS f, "
      "DATE '2024-02-03' AS d, TIME '04:05:06.789' AS t, TIMESTAMP '2024-02-03 04:05:06.5' AS ts, "
      "TIMESTAMPTZ '2024-02-03 04:05:06+03' AS tz, '\\x00ff41'::bytea AS bin, NULL::int AS nothing, "
      "NULL::text AS none, 'текст'::varchar(10) AS v, 'длинный'::text AS memo, "
      "'6f1e2c3a-0000-4000-8000-000000000001'::uuid AS id");
  TUserReportSession session;
  ASSERT_TRUE(session.Open(sql));
  TADOQuery& read = session.ReportsQuery();
  TADOQuery driver;
  driver.SetConnection(&session.Connection());
  driver.SetParamCheck(false);
  driver.SetSQL(sql);
  driver.Open();
  ASSERT_EQ(read.FieldCount(), driver.FieldCount());
  for (int i = 0; i < read.FieldCount(); ++i) {
    SCOPED_TRACE(driver.Fields(i).FieldName().toStdString());
    EXPECT_EQ(read.Fields(i).FieldName(), driver.Fields(i).FieldName());
    EXPECT_EQ(read.Fields(i).DataType(), driver.Fields(i).DataType());
    EXPECT_EQ(read.Fields(i).Size(), driver.Fields(i).Size());
    EXPECT_EQ(read.Fields(i).Value(), driver.Fields(i).Value());
    EXPECT_EQ(read.Fields(i).IsNull(), driver.Fields(i).IsNull());
    EXPECT_EQ(read.Fields(i).AsString(), driver.Fields(i).AsString());
  }
  driver.Close();
  session.Close();
}

TEST_F(UserReport, TheLimitsComeFromTheSettingsWithDefaults) {
  TUserQueryLimits defaults = TUserQueryLimits::FromSettings();
  EXPECT_EQ(defaults.TimeoutSeconds, 60);
  EXPECT_EQ(defaults.RowLimit, 100000);
  EXPECT_EQ(defaults.SizeLimitMB, 64);
  EXPECT_EQ(defaults.ReadOnlyLogin, QString());
  TRegIniFile ini(QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings"));
  ini.WriteInteger(QStringLiteral("UserSQL"), QStringLiteral("Timeout"), 1);
  ini.WriteInteger(QStringLiteral("UserSQL"), QStringLiteral("RowLimit"), 7);
  ini.WriteString(QStringLiteral("UserSQL"), QStringLiteral("ReadOnlyLogin"), QStringLiteral("reader"));
  TUserReportSession session;
  EXPECT_EQ(session.Limits().TimeoutSeconds, 1);
  EXPECT_EQ(session.Limits().RowLimit, 7);
  EXPECT_EQ(session.Limits().ReadOnlyLogin, QStringLiteral("reader"));
  // The server's limit holds for the whole statement too, set by the
  // session, not the text, a little after the session's own clock.
  session.Open(QStringLiteral("SHOW statement_timeout"));
  EXPECT_EQ(session.ReportsQuery().Fields(0).AsString(),
            QStringLiteral("%1s").arg(1 + TUserReportSession::kServerTimeoutMarginMs / 1000));
}

// The report role's login may give the role settings for every client of
// it (outside the program, where its transactions are read-only): its
// read-only default turned off and a statement limit of a millisecond
// that would stop every report. The program's session sets its own.
TEST_F(UserReport, TheReportRolesOwnSettingsChangeNoLimitOfTheSession) {
  const testing::PgServer& pg = testing::Postgres();
  {
    QSqlDatabase login = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("user_report_role_login"));
    login.setHostName(pg.SocketDir);
    login.setPort(pg.Port);
    login.setUserName(kReportRoleName);
    login.setDatabaseName(testing::SuiteDatabaseName());
    ASSERT_TRUE(login.open()) << login.lastError().text().toStdString();
    QSqlQuery q(login);
    for (const char* sql : {"SET default_transaction_read_only = off",
                            "ALTER ROLE tavex_report SET default_transaction_read_only = off",
                            "ALTER ROLE tavex_report SET statement_timeout = 1"})
      EXPECT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << ": " << q.lastError().text().toStdString();
    login.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("user_report_role_login"));
  TRegIniFile ini(QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings"));
  ini.WriteInteger(QStringLiteral("UserSQL"), QStringLiteral("Timeout"), 0);
  {
    TUserReportSession session;
    try {
      session.Open(QStringLiteral("SELECT current_setting('transaction_read_only') AS ro, "
                                  "current_setting('statement_timeout') AS limit_, pg_sleep(0.05)::text AS slept"));
      EXPECT_EQ(session.ReportsQuery().Fields(0).AsString(), QStringLiteral("on"));
      EXPECT_EQ(session.ReportsQuery().Fields(1).AsString(), QStringLiteral("0"));
    } catch (const Exception& e) {
      ADD_FAILURE() << e.what();
    }
    session.Close();
  }
  QSqlDatabase admin = testing::AdminDatabase();
  CreateServerRoles(admin);
}

// The read-only password is kept as the main one is: encrypted, in a file
// only the user reads. One left in the settings in clear moves there once.
TEST_F(UserReport, TheReadOnlyPasswordIsKeptEncryptedInAPrivateFile) {
  TRegIniFile ini(QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings"));
  ini.WriteString(QStringLiteral("UserSQL"), QStringLiteral("ReadOnlyLogin"), QStringLiteral("reader"));
  ini.WriteString(QStringLiteral("UserSQL"), QStringLiteral("ReadOnlyPassword"), QStringLiteral("plum-tiger-42"));
  EXPECT_EQ(TUserQueryLimits::FromSettings().ReadOnlyPassword, QStringLiteral("plum-tiger-42"));
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("UserSQL"), QStringLiteral("ReadOnlyPassword")));
  const auto contents = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QString registry = RegistryFileName(HKEY_CURRENT_USER);
  ASSERT_FALSE(contents(registry).isEmpty());
  EXPECT_FALSE(contents(registry).contains("plum-tiger-42"));
  EXPECT_EQ(QFile::permissions(registry) & 0x0077, 0) << "the settings are the user's alone";
  const QString kept = PrivatePasswordFileName(kReadOnlyPasswordFile);
  ASSERT_TRUE(QFile::exists(kept));
  EXPECT_FALSE(contents(kept).contains("plum-tiger-42"));
  EXPECT_EQ(QFile::permissions(kept) & 0x0077, 0);
  // Read again from its file; a new one written into the settings replaces it.
  EXPECT_EQ(TUserQueryLimits::FromSettings().ReadOnlyPassword, QStringLiteral("plum-tiger-42"));
  ini.WriteString(QStringLiteral("UserSQL"), QStringLiteral("ReadOnlyPassword"), QStringLiteral("pear"));
  EXPECT_EQ(TUserQueryLimits::FromSettings().ReadOnlyPassword, QStringLiteral("pear"));
  EXPECT_EQ(TUserQueryLimits::FromSettings().ReadOnlyPassword, QStringLiteral("pear"));
  EXPECT_FALSE(contents(registry).contains("pear"));
}

// The rows are computed once, by one statement the server's limit covers
// from its start: a row that lifts the limit (set_config) cannot lift it for
// a second reading, since there is none. And whatever a statement sets, the
// session stops the action at its own time limit.
TEST_F(UserReport, RowsAreComputedOnceAndNoStatementLiftsTheTimeLimit) {
  {
    TUserReportSession session;
    ASSERT_TRUE(session.Open(QStringLiteral(
        "SELECT set_config('tavex.passes', (coalesce(nullif(current_setting('tavex.passes', true), ''), '0')::int "
        "+ 1)::text, true) AS passes FROM generate_series(1, 1)")));
    EXPECT_EQ(session.ReportsQuery().Fields(0).AsString(), QStringLiteral("1")) << "each row is computed once";
    session.Close();
    // A second reading would find the limit lifted and sleep.
    session.Limits().TimeoutSeconds = 1;
    ASSERT_TRUE(session.Open(QStringLiteral(
        "SELECT CASE WHEN current_setting('statement_timeout') = '0' THEN (SELECT 'slept' FROM pg_sleep(10)) "
        "ELSE 'awake' END AS state, set_config('statement_timeout', '0', true) AS lifted FROM generate_series(1, 1)")));
    EXPECT_EQ(session.ReportsQuery().Fields(0).AsString(), QStringLiteral("awake"));
    session.Close();
  }
  const char* lifting[] = {
      "SELECT set_config('statement_timeout', '0', true) AS lifted, pg_sleep(600) AS slept",
      "EXPLAIN ANALYZE SELECT set_config('statement_timeout', '0', true), pg_sleep(600)",
      "DO $$BEGIN PERFORM set_config('statement_timeout', '0', true); PERFORM pg_sleep(600); END$$",
  };
  int asked = 0;
  for (const char* sql : lifting) {
    SCOPED_TRACE(sql);
    TUserReportForm form(nullptr, FInfo.get());
    form.Session().Limits().TimeoutSeconds = 1;
    form.SQLMemo->setPlainText(QString::fromUtf8(sql));
    FAnswers.Answer(ui::mrOk);
    form.RunButton->click();
    ASSERT_EQ(FAnswers.Questions().size(), ++asked);
    EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Запрос прерван: он выполнялся дольше 1 с (предел времени запроса "
                                                  "задан в настройках, раздел UserSQL, параметр Timeout)"));
    EXPECT_TRUE(form.Session().TimedOut()) << "stopped by the session's clock, not the server's";
    EXPECT_FALSE(form.Session().Connection().InTransaction());
  }
}

// A statement that runs long does not hold the window: the wait shows with
// its "Отмена", which stops the statement on the server, and the time limit
// stops one nobody stops. Either way the editor is ready for the next.
TEST_F(UserReport, ALongStatementShowsTheWaitAndStopsAtCancelOrAtTheTimeLimit) {
  TUserReportForm form(nullptr, FInfo.get());
  form.Session().Limits().TimeoutSeconds = 1;
  form.SQLMemo->setPlainText(QStringLiteral("SELECT pg_sleep(20)"));
  FAnswers.Answer(ui::mrOk);
  form.RunButton->click();
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_EQ(FAnswers.Questions()[0].Type, ui::mtError);
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Запрос прерван: он выполнялся дольше 1 с (предел времени запроса "
                                                "задан в настройках, раздел UserSQL, параметр Timeout)"));
  ASSERT_NE(form.WaitForm(), nullptr) << "the window waited showing the wait";
  EXPECT_FALSE(form.WaitForm()->isVisible());

  // No time limit that would end it first: only "Отмена" does.
  form.Session().Limits().TimeoutSeconds = 0;
  form.SQLMemo->setPlainText(QStringLiteral("SELECT 1 FROM pg_sleep(600)"));
  bool wasModal = false;
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, [&] {
    QProgressDialog* wait = form.WaitForm();
    if (!wait || !wait->isVisible()) return;
    wasModal = wait->isModal();
    press.stop();
    // The editor does not close under a running statement.
    form.CloseButton->click();
    wait->findChild<QPushButton*>()->click();
  });
  press.start(20);
  FAnswers.Answer(ui::mrOk);
  form.RunButton->click();
  ASSERT_EQ(FAnswers.Questions().size(), 2);
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Запрос отменён пользователем"));
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(form.Session().Connection().InTransaction());

  FAnswers.AnswerDialog([](QDialog&) { return ui::mrCancel; });
  form.SQLMemo->setPlainText(QStringLiteral("SELECT 1 AS one"));
  form.RunButton->click();
  EXPECT_EQ(FAnswers.Questions().size(), 3) << "only the grid: " << FAnswers.LastText().toStdString();
}

// The rows come to at most the settings' limit, and the grid says when
// there were more; the other outputs are told before they show them.
TEST_F(UserReport, RowsStopAtTheLimitAndTheGridSaysSo) {
  const struct {
    int rows;
    int limit;
    int read;
    bool truncated;
  } cases[] = {
      {1000000, 5, 5, true},
      {5, 5, 5, false},
      {6, 5, 5, true},
      {3, 0, 3, false},  // 0: no limit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rows << " rows, limit " << c.limit);
    TUserReportForm form(nullptr, FInfo.get());
    form.Session().Limits().RowLimit = c.limit;
    form.SQLMemo->setPlainText(QStringLiteral("SELECT g FROM generate_series(1, %1) g ORDER BY g").arg(c.rows));
    int gridRows = 0;
    QString last, label;
    FAnswers.AnswerDialog([&](QDialog& d) {
      auto& results = static_cast<TUserResultsForm&>(d);
      gridRows = results.ResultsGrid->rowCount();
      last = results.ResultsGrid->item(gridRows - 2, 0)->text();
      label = results.LimitLabel->isVisibleTo(&results) ? results.LimitLabel->text() : QString();
      return ui::mrCancel;
    });
    form.RunButton->click();
    EXPECT_EQ(gridRows, c.read + 2);
    EXPECT_EQ(last, QString::number(c.read));
    EXPECT_EQ(label, c.truncated ? RowLimitText(c.limit) : QString());
  }
  TUserReportForm form(nullptr, FInfo.get());
  form.Session().Limits().RowLimit = 2;
  form.SQLMemo->setPlainText(QStringLiteral("SELECT * FROM Объект"));
  form.ShowInWindow->setChecked(false);
  FAnswers.Answer(ui::mrOk);
  form.RunButton->click();
  ASSERT_EQ(FAnswers.Questions().size(), 5);
  EXPECT_EQ(FAnswers.LastText(), RowLimitText(2));
}

// The rows also stop at a size (SizeLimitMB), which the grid and the other
// outputs say as they say the row limit: a few huge values do not fill the
// memory however few rows the row limit lets through.
TEST_F(UserReport, RowsStopAtTheSizeLimitAndTheGridSaysSo) {
  TRegIniFile(QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings"))
      .WriteInteger(QStringLiteral("UserSQL"), QStringLiteral("SizeLimitMB"), 1);
  const struct {
    int width;  // the bytes of each row's text
    int read;
  } cases[] = {
      {600000, 1},
      {300000, 3},
      {2000000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    TUserReportForm form(nullptr, FInfo.get());
    ASSERT_EQ(form.Session().Limits().SizeLimitMB, 1);
    form.SQLMemo->setPlainText(
        QStringLiteral("SELECT g, repeat('x', %1) AS filler FROM generate_series(1, 3) g ORDER BY g").arg(c.width));
    int gridRows = 0;
    QString label;
    FAnswers.AnswerDialog([&](QDialog& d) {
      auto& results = static_cast<TUserResultsForm&>(d);
      gridRows = results.ResultsGrid->rowCount();
      label = results.LimitLabel->isVisibleTo(&results) ? results.LimitLabel->text() : QString();
      return ui::mrCancel;
    });
    form.RunButton->click();
    EXPECT_EQ(gridRows, c.read + 2);
    EXPECT_EQ(label, c.read < 3 ? SizeLimitText(c.read, 1) : QString());
  }
  TUserReportForm form(nullptr, FInfo.get());
  form.SQLMemo->setPlainText(QStringLiteral("SELECT repeat('x', 600000) AS filler FROM generate_series(1, 3)"));
  form.ShowInWindow->setChecked(false);
  FAnswers.Answer(ui::mrOk);
  form.RunButton->click();
  ASSERT_EQ(FAnswers.Questions().size(), 4);
  EXPECT_EQ(FAnswers.LastText(), SizeLimitText(1, 1));
  EXPECT_EQ(form.Session().ReportsQuery().Active(), false) << "closed after the action";
}

// The peak of the process's resident memory since the last ResetPeakMemory, in KiB.
qint64 PeakMemoryKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}
bool ResetPeakMemory() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1 && refs.flush();
}

// One row larger than the size limit is stopped while it comes in: libpq
// is never handed much more than the limit of it (the peak memory stays
// far below the row), the window is served meanwhile, the fields and the
// rows before it stand, and the next query runs on a new session.
TEST_F(UserReport, ARowLargerThanTheSizeLimitIsStoppedWhileItArrives) {
  constexpr qint64 kRowBytes = 40 << 20;
  const struct {
    const char* sql;
    int read;
    const char* field;  // the last
  } cases[] = {
      {"SELECT repeat('x', %1) AS filler", 0, "filler"},
      {"SELECT g, CASE WHEN g = 3 THEN repeat('x', %1) ELSE 'a' END AS filler FROM generate_series(1, 5) g", 2,
       "filler"},
      // Not read through a cursor (the plan's second line prints the folded
      // constant): the same stop.
      {"EXPLAIN VERBOSE SELECT repeat('x', %1)", 1, "QUERY PLAN"},
  };
  TUserReportSession session;
  session.Limits().SizeLimitMB = 1;
  int waits = 0;
  session.OnWait = [&] { ++waits; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    ASSERT_TRUE(ResetPeakMemory());
    const qint64 before = PeakMemoryKiB();
    ASSERT_TRUE(session.Open(QString::fromUtf8(c.sql).arg(kRowBytes)));
    const qint64 rise = PeakMemoryKiB() - before;
    EXPECT_TRUE(session.Truncated());
    // The limit, one piece passed on (64 KiB) and what a socket pair holds.
    EXPECT_LT(session.Connection().CountedBytes(), (1 << 20) + (1 << 20));
    // What the peak may hold besides is the checking build's shadow of
    // libpq's buffer, which libpq sizes to the row but never fills.
    EXPECT_LT(rise, kRowBytes / 1024 * 3 / 4) << "KiB more at the peak, for a row of " << kRowBytes / 1024 << " KiB";
    EXPECT_EQ(session.ReportsQuery().RecordCount(), c.read);
    EXPECT_EQ(session.TruncationText(), SizeLimitText(c.read, 1));
    ASSERT_GE(session.ReportsQuery().FieldCount(), 1);
    EXPECT_EQ(session.ReportsQuery().Fields(session.ReportsQuery().FieldCount() - 1).FieldName(),
              QString::fromUtf8(c.field));
    session.Close();
  }
  EXPECT_GT(waits, 0);
  // A notice or an error as large, from a statement without rows: stopped
  // the same way, and the user told why.
  for (const char* sql : {"DO $$BEGIN RAISE NOTICE '%%', repeat('x', %1); END$$",
                          "DO $$BEGIN RAISE EXCEPTION '%%', repeat('x', %1); END$$"}) {
    SCOPED_TRACE(sql);
    ASSERT_TRUE(ResetPeakMemory());
    const qint64 before = PeakMemoryKiB();
    try {
      session.Open(QString::fromUtf8(sql).arg(kRowBytes).replace(QStringLiteral("%%"), QStringLiteral("%")));
      ADD_FAILURE() << "ran to its end";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Запрос остановлен: сообщение сервера больше, чем умещается в 1 МБ "
                                            "(предел объёма данных задан в настройках, раздел UserSQL, параметр "
                                            "SizeLimitMB), поэтому соединение с базой данных закрыто и открыто "
                                            "заново."));
    }
    EXPECT_LT(PeakMemoryKiB() - before, kRowBytes / 1024 * 3 / 4);
    EXPECT_TRUE(session.Connection().Connected());
  }
  // Rows within the limit pass whole, counted as they come.
  ASSERT_TRUE(session.Open(QStringLiteral("SELECT g, repeat('x', 1000) AS filler FROM generate_series(1, 500) g")));
  EXPECT_FALSE(session.Truncated());
  EXPECT_EQ(session.ReportsQuery().RecordCount(), 500);
  EXPECT_GT(session.Connection().CountedBytes(), 500 * 1000);
  session.Close();
}

// A row read through the cursor whose FETCH waits on another session's
// lock stops at the time limit, and the lock's holder is not held up.
TEST_F(UserReport, AFetchWaitingOnAnotherSessionsLockStopsAtTheTimeLimit) {
  QSqlQuery holder(testing::Database());
  ASSERT_TRUE(holder.exec(QStringLiteral("SELECT pg_advisory_lock(424242)")));
  TUserReportSession session;
  session.Limits().TimeoutSeconds = 1;
  for (const char* sql : {"SELECT pg_advisory_lock(424242) AS locked",
                          "SELECT g FROM generate_series(1, 3) g WHERE g < 3 OR pg_advisory_lock_shared(424242) IS NULL"}) {
    SCOPED_TRACE(sql);
    try {
      session.Open(QString::fromUtf8(sql));
      ADD_FAILURE() << "ran to its end";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Запрос прерван: он выполнялся дольше 1 с (предел времени запроса "
                                            "задан в настройках, раздел UserSQL, параметр Timeout)"));
    }
    EXPECT_TRUE(session.TimedOut());
  }
  holder.exec(QStringLiteral("SELECT pg_advisory_unlock(424242)"));
}

// What a statement leaves in the session beyond its transaction (a session
// lock, on the schema updater's key here, a prepared statement) is gone
// once the action ends, while the editor stays open.
TEST_F(UserReport, NothingOfAnActionOutlivesIt) {
  TUserReportForm form(nullptr, FInfo.get());
  FAnswers.AnswerDialog([](QDialog&) { return ui::mrCancel; });
  form.SQLMemo->setPlainText(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kSchemaHistoryLock));
  form.RunButton->click();
  {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(kSchemaHistoryLock)));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).toBool()) << "the schema updater can take its lock";
    q.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kSchemaHistoryLock));
  }
  form.SQLMemo->setPlainText(QStringLiteral("PREPARE kept AS SELECT 1"));
  FAnswers.Answer(ui::mrOk);
  form.RunButton->click();
  TUserReportSession& session = form.Session();
  ASSERT_TRUE(session.Open(QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE name = 'kept'")));
  EXPECT_EQ(session.ReportsQuery().Fields(0).AsInteger(), 0);
  session.Close();
}

// A COPY moves its data past the query: refused before the server sees it,
// whichever way it is written, and the editor is ready for the next.
TEST_F(UserReport, ACopyIsRefusedBeforeItIsSent) {
  const QString refusal = QStringLiteral("Инструкция COPY в запросах не выполняется: она передаёт данные в обход "
                                         "результата запроса. Получите записи инструкцией SELECT.");
  const char* copies[] = {"COPY (SELECT 1) TO STDOUT", "COPY Объект FROM STDIN",
                          "  /* first */ -- and\n copy (SELECT 1) TO STDOUT WITH (FORMAT csv)"};
  TUserReportForm form(nullptr, FInfo.get());
  int asked = 0;
  // Outlives every click: the hook stays installed for the last query too.
  QStringList sent;
  form.Session().Connection().OnStatement = [&](const QString& Text) { sent << Text; };
  for (const char* sql : copies) {
    SCOPED_TRACE(sql);
    sent.clear();
    form.SQLMemo->setPlainText(QString::fromUtf8(sql));
    for (QPushButton* button : {form.RunButton, form.TestButton}) {
      FAnswers.Answer(ui::mrOk);
      button->click();
      ASSERT_EQ(FAnswers.Questions().size(), ++asked);
      EXPECT_EQ(FAnswers.Questions().back().Type, ui::mtError);
      EXPECT_EQ(FAnswers.LastText(), refusal);
    }
    EXPECT_TRUE(sent.filter(QStringLiteral("copy"), Qt::CaseInsensitive).isEmpty()) << sent.join('\n').toStdString();
  }
  FAnswers.AnswerDialog([](QDialog&) { return ui::mrCancel; });
  form.SQLMemo->setPlainText(QStringLiteral("SELECT 1 AS one"));
  form.RunButton->click();
  EXPECT_EQ(FAnswers.Questions().size(), asked + 1) << "only the grid: " << FAnswers.LastText().toStdString();
}

// A call the server folds while planning, which never looks for a cancel
// (strpos's loop), is in the wait too: at the time limit the cancel goes,
// and the statement still running a little later has its session closed;
// the user is told, and the next query runs on a new session.
TEST_F(UserReport, AStatementDeafToItsCancelIsStoppedWithItsSession) {
  TUserReportSession session;
  session.Limits().TimeoutSeconds = 1;
  int waits = 0;
  session.OnWait = [&] { ++waits; };
  try {
    session.Open(QStringLiteral("SELECT strpos(repeat('a', 10000000), 'b' || repeat('a', 999)) AS p"));
    ADD_FAILURE() << "ran to its end";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Запрос остановлен: сервер не прервал его после истечения предела времени "
                                          "(1 с, настройки, раздел UserSQL, параметр Timeout), поэтому соединение с "
                                          "базой данных закрыто и открыто заново."));
  }
  EXPECT_TRUE(session.TimedOut());
  // The window was served through the time limit and the grace after it.
  EXPECT_GE(waits, (1000 + TADOConnection::kStatementStopGraceMs) / 50 / 2);
  EXPECT_TRUE(session.Connection().Connected());
  session.Limits().TimeoutSeconds = 60;
  // Its server process computes on, deaf to the closed session as to the
  // cancel: while it runs, no new action of this user starts, in this
  // window or in one opened anew, and the user is told why.
  QSqlQuery activity(testing::AdminDatabase());
  const auto running = [&] {
    EXPECT_TRUE(activity.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE query LIKE '%strpos(repeat%' "
                                             "AND pid <> pg_backend_pid()")));
    return activity.next() && activity.value(0).toInt() > 0;
  };
  ASSERT_TRUE(running()) << "the statement ended with its session";
  for (const bool anew : {false, true}) {
    SCOPED_TRACE(anew ? "a new window" : "the same window");
    TUserReportSession other;
    try {
      (anew ? other : session).Open(QStringLiteral("SELECT 2 AS two"));
      ADD_FAILURE() << "ran beside the statement given up on";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().startsWith(
          QStringLiteral("Запрос не выполнен: прежний запрос, остановленный программой, всё ещё вычисляется на сервере")))
          << e.what();
    }
  }
  // Once the server is done with it, the next action runs.
  for (int i = 0; i < 2400 && running(); ++i) QThread::msleep(50);
  ASSERT_FALSE(running());
  ASSERT_TRUE(session.Open(QStringLiteral("SELECT 2 AS two")));
  EXPECT_EQ(session.ReportsQuery().Fields(0).AsInteger(), 2);
  session.Close();
}

// On other servers the text runs only as the read-only login the settings
// name (the scan here cannot know their quoting: "[a'b]" hides a second
// statement from it), never as the main login; without one it is refused.
TEST(UserReportConnection, OtherServersTakeOnlyTheSettingsReadOnlyLogin) {
  TUserQueryLimits none;
  TUserQueryLimits reader;
  reader.ReadOnlyLogin = QStringLiteral("reader");
  reader.ReadOnlyPassword = QStringLiteral("r-pw");
  const struct {
    const char* main;
    const TUserQueryLimits& limits;
    const char* expected;  // empty: refused
  } cases[] = {
      {"Provider=PostgreSQL.1;Data Source=/run/pg:5432;Location=tavex;User ID=tavex_owner;Password=secret", none,
       "Provider=PostgreSQL.1;Data Source=/run/pg:5432;Location=tavex;User ID=tavex_report"},
      {"Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=tavex;User ID=sa;Password=secret", none, ""},
      {"Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=tavex;User ID=sa;Password=secret", reader,
       "Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=tavex;User ID=reader;Password=r-pw"},
      {"Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Data Source=srv", reader,
       "Provider=SQLOLEDB.1;Data Source=srv;User ID=reader;Password=r-pw"},
      {"Provider=MSDAORA.1;Data Source=orcl;User ID=scott;Password=tiger", none, ""},
      {"Provider=MSDASQL.1;Extended Properties=\"DSN=x;UID=sa;PWD=secret\"", reader, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.main);
    if (*c.expected) {
      EXPECT_EQ(ReportConnectionString(QString::fromUtf8(c.main), c.limits), QString::fromUtf8(c.expected));
    } else {
      try {
        ReportConnectionString(QString::fromUtf8(c.main), c.limits);
        ADD_FAILURE() << "not refused";
      } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Запрос не выполнен: "))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("UserSQL"))) << e.Message().toStdString();
      }
    }
  }
}

// An ODBC string for the reports is built from the main one's driver,
// server and database alone, or names the data source the settings give
// the reports; a main string naming a login by any driver's word, or only a
// data source (which may keep its own login), is refused.
TEST(UserReportConnection, OdbcTakesTheServersAddressAloneAndRefusesEveryLoginWord) {
  TUserQueryLimits reader;
  reader.ReadOnlyLogin = QStringLiteral("reader");
  reader.ReadOnlyPassword = QStringLiteral("r-pw");
  const QString address = QStringLiteral("Driver={PostgreSQL Unicode};Server=db.local;Port=5432;Database=tavex");
  const QString built =
      QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"Driver={PostgreSQL Unicode};Server={db.local};"
                     "Port={5432};Database={tavex}\";User ID=reader;Password=r-pw");
  const auto main = [](const QString& odbc) {
    return QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"%1\"").arg(odbc);
  };
  EXPECT_EQ(ReportConnectionString(main(address), reader), built);
  EXPECT_EQ(ReportConnectionString(main(address + QStringLiteral(";SSLMode=require;DSN=mine")), reader), built)
      << "nothing but the address is kept";
  const char* logins[] = {"UID",      "uid",           "PWD",         "Trusted_Connection", "Username",
                          "USER",     "User ID",       "UserName",    "User_Name",          "Password",
                          "Passwd",   "Authentication", "AuthMech",   "Integrated Security", "Login",
                          "LogonID",  "AccessToken",   "KrbServiceName"};
  for (const char* key : logins) {
    SCOPED_TRACE(key);
    for (const QString& odbc : {address + QStringLiteral(";%1=someone").arg(QString::fromUtf8(key)),
                                QStringLiteral("%1 = {some;one};").arg(QString::fromUtf8(key)) + address}) {
      try {
        ReportConnectionString(main(odbc), reader);
        ADD_FAILURE() << "not refused: " << odbc.toStdString();
      } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Запрос не выполнен: "))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(key))) << e.Message().toStdString();
      }
    }
  }
  // A data source alone may keep a login: refused, unless the settings name
  // one for the reports, which is then all there is.
  for (const char* bare : {"Provider=MSDASQL.1;Data Source=tavexdsn", "Provider=MSDASQL.1;Extended Properties=\"DSN=tavexdsn\"",
                           "Data Source=tavexdsn"}) {
    SCOPED_TRACE(bare);
    EXPECT_THROW(ReportConnectionString(QString::fromUtf8(bare), reader), Exception);
    TUserQueryLimits named = reader;
    named.ReportDSN = QStringLiteral("tavex_reports");
    EXPECT_EQ(ReportConnectionString(QString::fromUtf8(bare), named),
              QStringLiteral("Provider=MSDASQL.1;Data Source=tavex_reports;User ID=reader;Password=r-pw"));
  }
}

// A kept value that could end early in a driver's reading ("}}" ends a
// value for FreeTDS) is refused, not quoted: neither the ODBC text of the
// reports nor the FreeTDS string built for SQL Server takes one.
TEST(UserReportConnection, AValueThatCouldEndEarlyIsRefused) {
  TUserQueryLimits reader;
  reader.ReadOnlyLogin = QStringLiteral("reader");
  reader.ReadOnlyPassword = QStringLiteral("r-pw");
  for (const char* database : {"{d}};PORT=14330;Y=}", "{a=b}", "{x{y}", "{a;b}"}) {
    SCOPED_TRACE(database);
    try {
      ReportConnectionString(QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"Driver={FreeTDS};"
                                            "Server=db.local;Database=%1\"")
                                 .arg(QString::fromUtf8(database)),
                             reader);
      ADD_FAILURE() << "not refused";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Запрос не выполнен: "))) << e.what();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("Database"))) << e.what();
    }
  }
  // SQL Server: the catalog is kept, and the driver's string refuses it.
  const QString sqlServer = ReportConnectionString(
      QStringLiteral("Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=\"d}};PORT=14330;Y=\";User ID=sa"), reader);
  EXPECT_THROW(DriverSettingsFor(sqlServer, QStringLiteral("reader"), QStringLiteral("r-pw"), 15, true), EADOException);
  EXPECT_TRUE(DriverSettingsFor(QStringLiteral("Provider=SQLOLEDB.1;Data Source=srv,1433;Initial Catalog=tavex"),
                                QString(), QString(), 15, true)
                  .DatabaseName.startsWith(QStringLiteral("DRIVER={FreeTDS};SERVER={srv};PORT={1433};DATABASE={tavex};")));
}

TEST(RangePickerThread, StoppingAWaitingThreadReturnsAtOnceAndEachSignalWakesIt) {
  std::mutex lock;
  std::condition_variable woken;
  int wakes = 0;
  {
    TFormWakeupThread thread([&] {
      std::lock_guard<std::mutex> l(lock);
      ++wakes;
      woken.notify_all();
    });
    thread.Signal();
    std::unique_lock<std::mutex> l(lock);
    // A liveness guard only: the wake-up itself is waited for.
    ASSERT_TRUE(woken.wait_for(l, std::chrono::seconds(60), [&] { return wakes > 0; }));
  }
  // The thread waits with no time-out, so a stop that did not release it
  // would never return: returning at all is the test.
  EXPECT_EQ(wakes, 1);
  { TExcelTuningForm form; }  // closing the picker while its thread waits
}

TEST_F(UserReport, ThePickedCellBringsThePickerBackAndOkWritesTheCheckedFieldsAcross) {
  TUserReportSession session;
  session.Open(QStringLiteral(
      "SELECT Код_объекта, Наименование, Код_типа_объекта FROM Объект WHERE Код_типа_объекта = 11 ORDER BY 1"));
  QWidget host;
  host.setObjectName(QStringLiteral("HostWindow"));
  host.show();
  ComPtr<spreadsheet::IWorkBook> book;
  bool hostAside = false, minimised = false, back = false, backAgain = false;
  QString title, label, cell, selected;
  int offered = 0;
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& picker = static_cast<TExcelTuningForm&>(d);
    title = picker.windowTitle();
    hostAside = host.isMinimized();
    offered = picker.FieldsView->topLevelItemCount();
    picker.Button1->click();
    minimised = picker.isMinimized();
    // The office reports the user's pick through the information system.
    book = ComPtr<spreadsheet::IWorkBook>(picker.WorkBook());
    ComPtr<spreadsheet::IWorkSheet> sheet = book->Worksheets()->Item(1);
    ComPtr<spreadsheet::IRange> c3 = sheet->Range()->Item(TVariant(QStringLiteral("C3")), TVariant::ParamNotFound());
    c3->SetValue(TVariant(QStringLiteral("сюда")));
    FInfo->ExcelRangeCallbak(TVariant::Dispatch(c3.get()));
    // The office's call comes back through the event loop; the deadline only
    // guards against a hang.
    QDeadlineTimer wait(120000);
    while (picker.isMinimized() && !wait.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    back = !picker.isMinimized();
    label = picker.Label1->text();
    cell = picker.CellEdit->text();
    // A selection made in the office's window comes the same way.
    picker.Button1->click();
    spreadsheet::SelectRange(sheet->Range()->Item(TVariant(QStringLiteral("E5")), TVariant::ParamNotFound()).get());
    wait.setRemainingTime(120000);
    while (picker.CellEdit->text() != QStringLiteral("E5") && !wait.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    selected = picker.CellEdit->text();
    backAgain = !picker.isMinimized();
    picker.CellEdit->setText(QStringLiteral("C3"));
    picker.FieldsView->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    picker.HorizontalButton->setChecked(true);
    picker.Button2->click();
    return ui::mrOk;
  });
  EXPECT_TRUE(ShowSpreadsheetRangePicker(FInfo.get(), &session.ReportsQuery()));
  EXPECT_EQ(title, QStringLiteral("Настройка "));
  EXPECT_TRUE(hostAside);
  EXPECT_FALSE(host.isMinimized()) << "the forms set aside come back";
  EXPECT_EQ(offered, 3);
  EXPECT_TRUE(minimised);
  EXPECT_TRUE(back);
  EXPECT_EQ(label, QStringLiteral("сюда"));
  EXPECT_EQ(cell, QStringLiteral("C3"));
  EXPECT_EQ(selected, QStringLiteral("E5"));
  EXPECT_TRUE(backAgain);
  EXPECT_EQ(OpenRangePicker(), nullptr);
  ASSERT_TRUE(book);
  const QJsonObject sheet = SavedBook(book.get());
  EXPECT_EQ(Text(sheet, "C3").toLower(), QStringLiteral("код_объекта"));
  EXPECT_EQ(Text(sheet, "D3").toLower(), QStringLiteral("наименование"));
  EXPECT_EQ(Text(sheet, "C4"), QStringLiteral("2"));
  EXPECT_EQ(Text(sheet, "D4"), QStringLiteral("ПС Северная"));
  EXPECT_EQ(Text(sheet, "C5"), QStringLiteral("3"));
  EXPECT_EQ(Text(sheet, "D5"), QStringLiteral("ПС Южная"));
  EXPECT_EQ(Text(sheet, "E3"), QString()) << "the unchecked field stays out";
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
  // Without a pick nobody listens: the member still succeeds.
  FInfo->ExcelRangeCallbak(TVariant());
}

TEST_F(UserReport, ThePickerWritesDownATypedCellAndRefusesWithoutADirection) {
  TUserReportSession session;
  session.Open(QStringLiteral("SELECT Наименование FROM Объект WHERE Код_объекта = 2"));
  ComPtr<spreadsheet::IWorkBook> book;
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& picker = static_cast<TExcelTuningForm&>(d);
    book = ComPtr<spreadsheet::IWorkBook>(picker.WorkBook());
    picker.CellEdit->setText(QStringLiteral("B2"));
    FAnswers.Answer(ui::mrOk);
    picker.Button2->click();  // no direction yet
    EXPECT_TRUE(picker.isVisible());
    picker.VerticalButton->setChecked(true);
    picker.Button2->click();
    return ui::mrOk;
  });
  EXPECT_TRUE(ShowSpreadsheetRangePicker(FInfo.get(), &session.ReportsQuery()));
  ASSERT_EQ(FAnswers.Questions().size(), 2);
  EXPECT_EQ(FAnswers.Questions()[1].Text, QStringLiteral("Укажите направление выдачи"));
  ASSERT_TRUE(book);
  const QJsonObject sheet = SavedBook(book.get());
  EXPECT_EQ(Text(sheet, "B2").toLower(), QStringLiteral("наименование"));
  EXPECT_EQ(Text(sheet, "C2"), QStringLiteral("ПС Северная"));
}

// A main connection that is not open (a project's server the user did not
// let it reach, say): the report logs in nowhere, however its string reads.
TEST_F(UserReport, AReportLogsInNowhereWhileTheMainConnectionIsNotOpen) {
  testing::TPgStandIn standIn;
  TADOConnection& main = *FInfo->DBWorkModule()->ADOConnection();
  const QString kept = main.ConnectionString();
  main.Close();
  main.SetConnectionString(QStringLiteral("Provider=PostgreSQL.1;Password=pw;User ID=power;Data Source=127.0.0.1:%1;"
                                          "Location=tavex;SSL Mode=disable")
                               .arg(standIn.Port()));
  {
    TUserReportSession session;
    try {
      session.Open(QStringLiteral("SELECT 1"));
      ADD_FAILURE() << "the report opened";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Нет подключения к базе данных"));
    }
  }
  EXPECT_EQ(standIn.Connections(), 0);
  main.SetConnectionString(kept);
}

}  // namespace
}  // namespace tavex
