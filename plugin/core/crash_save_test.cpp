// Saves killed with SIGKILL at random moments: a child process saves objects
// of several kinds, a work and deletes subtrees in a loop until it is killed;
// the database must hold every object whole with its audit row or not at
// all, and the next process must save as usual. The child reports each step
// on its output, so the kills are aimed at the saves, the deletes and the
// moments after a delete by construction; only the moment within a step is
// random (the seed is printed and TAVEX_TEST_SEED replays it).
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <thread>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "host/model/application.h"
#include "objects/typelib/interfaces.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "testing/child_process.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"
#include "testing/test_seed.h"

namespace tavex {
namespace {

// The child's report of a step, one line each: "object" after an object is
// stored, "work" after the work, "deleting" before a subtree's delete and
// "deleted" once it is committed.
void Report(const char* Step) {
  std::fputs(Step, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// One round of the saving child: a net with a line and a substation, a
// support on the line, a work on the line; every third round (round % 3 ==
// 2) deletes the net with its subtree. Rounds are counted from
// TAVEX_SAVING_FIRST_ROUND and go on for TAVEX_SAVING_ROUNDS (0: until
// killed).
TAVEX_TEST_CHILD(SavingLoop) {
  ComPtr<host::THostApplication> app = MakeComObject<host::THostApplication>();
  ComPtr<TPowerInfoSystem> info = MakeComObject<TPowerInfoSystem>();
  info->Init(TVariant(ComPtr<IDispatch>(static_cast<host::IApplication*>(app.get()))), false);
  info->SetDBConnectionString(qEnvironmentVariable("TAVEX_SAVING_DB"));
  if (!testing::ChildCheck(TryConnectDatabase(), "connect")) return testing::ChildResult();
  const int rounds = qEnvironmentVariableIntValue("TAVEX_SAVING_ROUNDS");
  const int first = qEnvironmentVariableIntValue("TAVEX_SAVING_FIRST_ROUND");
  Report("ready");
  for (int round = first; rounds == 0 || round < first + rounds; ++round) {
    try {
      auto object = [&](PowerObjectTypesConstants type, int32_t owner, const QString& name) {
        ComPtr<IPowerObject> o = info->AddObject(ObjectKindNumber(type));
        if (owner > 0) o->SetOwnerID(owner);
        o->SetName(name);
        o->Post();
        testing::ChildCheck(o->Id() > 0, "object stored");
        Report("object");
        return o;
      };
      ComPtr<IPowerObject> net = object(potPowerNet, 0, QStringLiteral("Сеть %1").arg(round));
      ComPtr<IPowerObject> line = object(potLine1150, net->Id(), QStringLiteral("Линия %1").arg(round));
      object(potSubStation, net->Id(), QStringLiteral("ПС %1").arg(round));
      object(potSupport, line->Id(), QStringLiteral("Опора %1").arg(round));
      ComPtr<IPowerWork> work = line->AddWork();
      work->SetWorkTypeID(1);
      work->SetIsPlanned(true);
      work->Post();
      testing::ChildCheck(work->WorkID() > 0, "work stored");
      Report("work");
      if (round % 3 == 2) {
        Report("deleting");
        testing::ChildCheck(info->DeleteObject(net->Id(), true), "subtree deleted");
        Report("deleted");
      }
    } catch (const Exception& e) {
      std::fprintf(stderr, "round %d: %s\n", round, e.what());
      testing::ChildCheck(false, "save raised");
      break;
    }
  }
  info.reset();
  app->DropSubscribers();
  TelemetryThread.reset();
  return testing::ChildResult();
}

class CrashSaveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
    Exec(QStringLiteral("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Класс_работы) "
                        "VALUES (1, 'Осмотр', 3)"));
  }
  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
  }
  static int Scalar(const QString& sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
    return q.next() ? q.value(0).toInt() : -1;
  }
  static void StartSaving(QProcess& p, int rounds, int firstRound = 0) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVEX_SAVING_DB", testing::AdoConnectionString());
    env.insert("TAVEX_SAVING_ROUNDS", QString::number(rounds));
    env.insert("TAVEX_SAVING_FIRST_ROUND", QString::number(firstRound));
    testing::StartChild(p, "SavingLoop", env);
  }
  // Reads the child's report until its Count-th line Step; false when the
  // child ended first. Output is collected in Seen for failure messages.
  static bool WaitForStep(QProcess& Child, const char* Step, int Count, QByteArray& Seen) {
    // A liveness guard only: the line itself is waited for, and no count of
    // work can tell a hung child from a slow one.
    QDeadlineTimer deadline(120000);
    int found = 0;
    for (;;) {
      while (Child.canReadLine()) {
        const QByteArray line = Child.readLine();
        Seen += line;
        if (line.trimmed() == Step && ++found == Count) return true;
      }
      if (Child.state() != QProcess::Running || deadline.hasExpired()) return false;
      Child.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
    }
  }
  // Waits until the server has ended the killed child's sessions.
  static bool SessionsGone() {
    // The server ends a killed client's session on its own time and tells no
    // one: polled, with a deadline that only guards against a hang.
    QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()) {
      if (Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                "AND pid <> pg_backend_pid()")) == 0)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // The invariants over the schema, each as a count that must be zero.
  static QStringList BrokenInvariants() {
    static const struct {
      const char* Name;
      const char* Sql;
    } kInvariants[] = {
        {"an object without its kind row",
         "SELECT count(*) FROM Объект o WHERE "
         "(o.Код_типа_объекта = 1000 AND NOT EXISTS (SELECT 1 FROM Сеть WHERE Код_сети = o.Код_объекта)) OR "
         "(o.Код_типа_объекта = 1 AND NOT EXISTS (SELECT 1 FROM Линия WHERE Код_линии = o.Код_объекта)) OR "
         "(o.Код_типа_объекта = 11 AND NOT EXISTS (SELECT 1 FROM Подстанция WHERE Код_подстанции = o.Код_объекта)) "
         "OR (o.Код_типа_объекта = 31 AND NOT EXISTS (SELECT 1 FROM Опора WHERE Код_опоры = o.Код_объекта))"},
        {"a kind row without its object",
         "SELECT (SELECT count(*) FROM Сеть k WHERE NOT EXISTS (SELECT 1 FROM Объект WHERE Код_объекта = k.Код_сети))"
         " + (SELECT count(*) FROM Линия k WHERE NOT EXISTS (SELECT 1 FROM Объект WHERE Код_объекта = k.Код_линии))"
         " + (SELECT count(*) FROM Подстанция k WHERE NOT EXISTS "
         "(SELECT 1 FROM Объект WHERE Код_объекта = k.Код_подстанции))"
         " + (SELECT count(*) FROM Опора k WHERE NOT EXISTS (SELECT 1 FROM Объект WHERE Код_объекта = k.Код_опоры))"},
        {"an object without its name", "SELECT count(*) FROM Объект WHERE Наименование IS NULL OR Наименование = ''"},
        {"an object without its audit row",
         "SELECT count(*) FROM Объект o WHERE NOT EXISTS (SELECT 1 FROM Архив_изменений a "
         "WHERE a.Таблица = 'Объект' AND a.Код_записи = o.Код_объекта)"},
        {"an audit row of an object neither stored nor deleted",
         "SELECT count(*) FROM Архив_изменений a WHERE a.Таблица = 'Объект' AND NOT EXISTS "
         "(SELECT 1 FROM Объект WHERE Код_объекта = a.Код_записи) AND NOT EXISTS (SELECT 1 FROM Архив_изменений d "
         "WHERE d.Таблица = 'Объект - удаление!' AND d.Код_записи = a.Код_записи)"},
        {"a deletion audit row of an object still there",
         "SELECT count(*) FROM Архив_изменений a WHERE a.Таблица = 'Объект - удаление!' AND EXISTS "
         "(SELECT 1 FROM Объект WHERE Код_объекта = a.Код_записи)"},
        {"an object whose owner is gone",
         "SELECT count(*) FROM Объект c WHERE c.Код_объекта_владельца IS NOT NULL AND NOT EXISTS "
         "(SELECT 1 FROM Объект o WHERE o.Код_объекта = c.Код_объекта_владельца)"},
        {"a work without its audit row",
         "SELECT count(*) FROM Работа w WHERE NOT EXISTS (SELECT 1 FROM Архив_изменений a "
         "WHERE a.Таблица = 'Работа' AND a.Код_записи = w.Код_работы)"},
        // A work deleted (with its object) has its deletion's audit row.
        {"an audit row of a work not stored",
         "SELECT count(*) FROM Архив_изменений a WHERE a.Таблица = 'Работа' AND NOT EXISTS "
         "(SELECT 1 FROM Работа WHERE Код_работы = a.Код_записи) AND NOT EXISTS (SELECT 1 FROM Архив_изменений d "
         "WHERE d.Таблица = 'Работа - удаление!' AND d.Код_записи = a.Код_записи)"},
        {"a work without its GUID", "SELECT count(*) FROM Работа WHERE GUID_работы IS NULL"},
        {"a transaction left open or prepared",
         "SELECT (SELECT count(*) FROM pg_prepared_xacts) + (SELECT count(*) FROM pg_locks l "
         "WHERE l.pid <> pg_backend_pid() AND l.database = (SELECT oid FROM pg_database "
         "WHERE datname = current_database()))"},
    };
    QStringList broken;
    for (const auto& check : kInvariants) {
      const int count = Scalar(QString::fromUtf8(check.Sql));
      if (count != 0) broken << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(check.Name)).arg(count);
    }
    return broken;
  }
};

// TAVEX_CRASH_KILLS sets the number of kills (200 for the full run).
TEST_F(CrashSaveTest, SavesKilledAtRandomMomentsLeaveWholeRowsAndTheNextProcessSaves) {
  const int kills = qEnvironmentVariableIsSet("TAVEX_CRASH_KILLS") ? qEnvironmentVariableIntValue("TAVEX_CRASH_KILLS")
                                                                   : 60;
  testing::TTestSeed seed;
  std::mt19937 random(seed.Value());
  // Where each kill is aimed, in turn: just after a committed delete (the
  // next round's saves), into a delete, and into the saves of a round.
  struct TAim {
    const char* Name;
    int FirstRound;  // 2: the child's first round ends with a delete
    const char* Step;
    int MaxCount;  // the step's n-th report, n drawn from 1..MaxCount
  };
  static const TAim kAims[] = {
      {"after a delete", 2, "deleted", 1},
      {"in a delete", 2, "deleting", 1},
      {"in the saves", 0, "object", 8},
  };
  // Within the step, the kill comes up to 20 ms later.
  std::uniform_int_distribution<int> delayUs(0, 20000);
  int objectsBefore = 0;
  for (int k = 0; k < kills; ++k) {
    const TAim& aim = kAims[k % std::size(kAims)];
    const int count = std::uniform_int_distribution<int>(1, aim.MaxCount)(random);
    const int delay = delayUs(random);
    SCOPED_TRACE(::testing::Message() << "kill " << k << " " << aim.Name << " (" << aim.Step << " #" << count << " + "
                                    << delay << " us)");
    QProcess child;
    StartSaving(child, 0, aim.FirstRound);
    ASSERT_TRUE(child.waitForStarted(-1));
    // Killed only once it saves: the connecting is no part of what is tested.
    QByteArray seen;
    ASSERT_TRUE(WaitForStep(child, "ready", 1, seen)) << (seen + child.readAll()).toStdString();
    ASSERT_TRUE(WaitForStep(child, aim.Step, count, seen)) << (seen + child.readAll()).toStdString();
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ASSERT_EQ(child.state(), QProcess::Running) << (seen + child.readAll()).toStdString();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(-1));
    ASSERT_TRUE(SessionsGone());
    const QStringList broken = BrokenInvariants();
    ASSERT_TRUE(broken.isEmpty()) << broken.join(QStringLiteral("; ")).toStdString();
    const int objects = Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений"));
    EXPECT_GE(objects, objectsBefore);
    objectsBefore = objects;
  }
  // The kills came while saving and deleting, not before the first save:
  // the first kill comes only after a committed delete.
  const int works = Scalar(QStringLiteral("SELECT count(*) FROM Работа"));
  const int deleted = Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Объект - удаление!'"));
  if (kills > 0) {
    EXPECT_GT(works, 0);
    EXPECT_GT(deleted, 0);
  }
  std::printf("%d kills: %d objects stored, %d works, %d objects deleted\n", kills,
              Scalar(QStringLiteral("SELECT count(*) FROM Объект")), works, deleted);

  // The next process saves as usual.
  const int worksBefore = Scalar(QStringLiteral("SELECT count(*) FROM Работа"));
  QProcess next;
  StartSaving(next, 3);
  ASSERT_TRUE(next.waitForFinished(-1));
  EXPECT_EQ(next.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(next.exitCode(), 0) << next.readAll().toStdString();
  // Three rounds, the third of which deletes its net and the line's work
  // with it.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Работа")), worksBefore + 2);
  ASSERT_TRUE(SessionsGone());
  EXPECT_EQ(BrokenInvariants(), QStringList());
}

}  // namespace
}  // namespace tavex
