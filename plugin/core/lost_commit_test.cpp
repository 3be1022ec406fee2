// A save whose COMMIT reached the server but whose answer did not come back
// (the link broke just then, or the server ended the session): the user is
// told the save may be stored, a read shows it is, and "Записать" again
// stores nothing twice. The link goes through a proxy that loses the
// commit's answer (testing/pg_proxy.h).
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "objects/model/power_object.h"
#include "objects/rows/test_support.h"
#include "objects/typelib/interfaces.h"
#include "testing/pg_proxy.h"
#include "testing/printers.h"
#include "testing/plugin_fixture.h"

namespace tavex {
namespace lost_commit_test {

// Ends the server's session Pid from the proxy's thread, on a connection
// of that thread.
void EndSession(int Pid) {
  const testing::PgServer& pg = testing::Postgres();
  const QString name = QStringLiteral("lost_commit_end_session");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(pg.SocketDir);
    db.setPort(pg.Port);
    db.setUserName(pg.User);
    db.setDatabaseName(testing::SuiteDatabaseName());
    QSqlQuery q(db);
    if (!db.open() || !q.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(Pid)))
      ADD_FAILURE() << "the session was not ended: " << q.lastError().text().toStdString();
    q.finish();
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

class LostCommitTest : public testing::TPluginTest {
 protected:
  void SetUp() override {
    OpenInfoSystem();
    FInfo->SetDBConnectionString(FProxy.ConnectionString());
    ASSERT_TRUE(TryConnectDatabase());
    for (const char* t : {"Опора", "Линия", "Архив_изменений", "Объект"})
      objtest::Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    FLine = objtest::ObjectRow(potLine10, 0, QStringLiteral("ВЛ-1"), 1);
    objtest::Exec(QStringLiteral("INSERT INTO Линия (Код_линии, Код_класса_напряжения) VALUES (%1, 7)").arg(FLine));
  }
  static int Stored(const QString& Name) {
    return objtest::Scalar(QStringLiteral("SELECT count(*) FROM Объект o JOIN Опора k ON k.Код_опоры = o.Код_объекта "
                                          "WHERE o.Наименование = '%1'")
                               .arg(Name));
  }

  testing::TPgProxy FProxy;
  int FLine = 0;
};

struct TLoss {
  const char* Name;
  bool EndSession;  // the server ends the session after the commit, and says so
};

class LostCommitCases : public LostCommitTest, public ::testing::WithParamInterface<TLoss> {};

TEST_P(LostCommitCases, TheUserIsToldItMayBeStoredAndSavingAgainStoresItOnce) {
  ComPtr<IPowerObject> support = FInfo->AddObject(ObjectKindNumber(potSupport));
  support->SetOwnerID(FLine);
  support->SetName(QStringLiteral("Опора 1"));
  if (GetParam().EndSession)
    FProxy.LoseNextCommitReply(&EndSession, true);
  else
    FProxy.LoseNextCommitReply();
  QString told;
  try {
    support->Post();
  } catch (const Exception& e) {
    told = e.Message();
  }
  ASSERT_EQ(FProxy.LostReplies(), 1);
  EXPECT_TRUE(told.startsWith(QStringLiteral("Связь с сервером потеряна при записи: объект \"Опора 1\" мог быть сохранён.")))
      << told.toStdString();
  // The server did store it; the object kept the GUID it was stored with.
  const QString guid = support->GUID();
  ASSERT_FALSE(guid.isEmpty());
  ASSERT_EQ(Stored(QStringLiteral("Опора 1")), 1);
  const int key = objtest::Scalar(QStringLiteral("SELECT Код_объекта FROM Объект WHERE GUID = '%1'").arg(guid));
  // A read through the system, once the link is back, shows it.
  ComPtr<IPowerObject> reread = FInfo->ObjectByGUID(guid);
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->Id(), key);
  // "Записать" again: the stored row is the object's, and nothing is added.
  support->Post();
  EXPECT_EQ(support->Id(), key);
  EXPECT_EQ(Stored(QStringLiteral("Опора 1")), 1);
  EXPECT_EQ(objtest::Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта_владельца = %1").arg(FLine)), 1);
  // And a later edit is an ordinary save of that row.
  support->SetName(QStringLiteral("Опора 1а"));
  support->Post();
  EXPECT_EQ(Stored(QStringLiteral("Опора 1а")), 1);
  EXPECT_EQ(objtest::Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта_владельца = %1").arg(FLine)), 1);
}

// A save of a stored object (a rename and a move to another line) whose
// commit's answer is lost: saving again is not refused as another user's
// change, since the audit row the server stored is the save's own; the
// move is not made twice (one history row, the old line's supports closed
// up once), and later saves go on as usual.
TEST_P(LostCommitCases, SavingAStoredObjectAgainIsNotTakenForAnotherUsersChange) {
  const int second = objtest::ObjectRow(potLine10, 0, QStringLiteral("ВЛ-2"), 2);
  objtest::Exec(QStringLiteral("INSERT INTO Линия (Код_линии, Код_класса_напряжения) VALUES (%1, 7)").arg(second));
  QList<int> supports;
  for (int i = 0; i < 3; ++i) {
    ComPtr<IPowerObject> o = FInfo->AddObject(ObjectKindNumber(potSupport));
    o->SetOwnerID(FLine);
    o->SetName(QStringLiteral("Опора %1").arg(i));
    o->Post();
    supports << o->Id();
    objtest::Exec(QStringLiteral("UPDATE Объект SET Порядковый_номер = %1 WHERE Код_объекта = %2").arg(i).arg(o->Id()));
  }
  auto numbers = [](int Line) {
    return objtest::Text(QStringLiteral("SELECT string_agg(Порядковый_номер || ':' || Наименование, ' ' ORDER BY "
                                        "Порядковый_номер) FROM Объект WHERE Код_объекта_владельца = %1")
                             .arg(Line));
  };
  ComPtr<IPowerObject> support = FInfo->ObjectByID(supports[1]);
  ASSERT_TRUE(support);
  support->SetName(QStringLiteral("Опора 1а"));
  support->SetOwnerID(second);
  if (GetParam().EndSession)
    FProxy.LoseNextCommitReply(&EndSession, true);
  else
    FProxy.LoseNextCommitReply();
  QString told;
  try {
    support->Post();
  } catch (const Exception& e) {
    told = e.Message();
  }
  ASSERT_EQ(FProxy.LostReplies(), 1);
  EXPECT_TRUE(told.contains(QStringLiteral("мог быть сохранён"))) << told.toStdString();
  ASSERT_EQ(numbers(second), QStringLiteral("0:Опора 1а"));
  // "Записать" again: stored, the move not repeated.
  try {
    support->Post();
  } catch (const Exception& e) {
    ADD_FAILURE() << "saving again was refused: " << e.Message().toStdString();
  }
  EXPECT_EQ(numbers(FLine), QStringLiteral("0:Опора 0 1:Опора 2"));
  EXPECT_EQ(numbers(second), QStringLiteral("0:Опора 1а"));
  EXPECT_EQ(objtest::Scalar(
                QStringLiteral("SELECT count(*) FROM История_изменения_владельца WHERE Код_объекта = %1").arg(supports[1])),
            1);
  // Later saves of the same copy are ordinary ones.
  for (const char* name : {"Опора 1б", "Опора 1в"}) {
    support->SetName(QString::fromUtf8(name));
    try {
      support->Post();
    } catch (const Exception& e) {
      ADD_FAILURE() << name << ": " << e.Message().toStdString();
    }
  }
  EXPECT_EQ(numbers(second), QStringLiteral("0:Опора 1в"));
  // Another user's change after it is still told as such.
  objtest::Exec(QStringLiteral("UPDATE Объект SET Наименование = 'Опора другого' WHERE Код_объекта = %1").arg(supports[1]));
  objtest::Exec(QStringLiteral("INSERT INTO Архив_изменений (Таблица, Код_записи, Пользователь, Дата) VALUES "
                               "('Объект', %1, 'другой', now())")
                    .arg(supports[1]));
  support->SetName(QStringLiteral("Опора 1г"));
  EXPECT_THROW(support->Post(), EPowerObjectChanged);
}

INSTANTIATE_TEST_SUITE_P(Losses, LostCommitCases,
                         ::testing::Values(TLoss{"LinkBroken", false}, TLoss{"SessionEnded", true}),
                         [](const ::testing::TestParamInfo<TLoss>& Info) { return std::string(Info.param.Name); });

}  // namespace lost_commit_test
}  // namespace tavex
