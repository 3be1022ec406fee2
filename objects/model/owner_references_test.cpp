// A child saved under an owner another user deletes: the save locks the
// owner row and is refused whole when the row is gone; the owner's key holds
// whatever writes. User B is a connection of its own, as another desktop is.

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QFile>

#include <atomic>
#include <barrier>
#include <latch>
#include <functional>
#include <thread>

#include "db/schema/schema.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "objects/model/object_rows.h"
#include "objects/model/power_object.h"
#include "objects/model/simple_power_object.h"
#include "objects/model/test_support.h"
#include "platform/automation/factory.h"
#include "platform/system/exception.h"
#include "testing/other_session.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace owner_references_test {

constexpr PowerObjectTypesConstants kLineType = potLine10;
constexpr PowerObjectTypesConstants kSupportType = potSupport;
const QString kOwnerDeleted = QStringLiteral("Объект-владелец удалён другим пользователем");

class TOwnerKindObject : public TPowerObject {};

class TOwnerInfoSystem : public objtest::TKindInfoSystem {
 public:
  ComPtr<TPowerObject> MakeKind(PowerObjectTypesConstants) override { return MakeComObject<TOwnerKindObject>(); }
};

// User B: a connection of its own.
const auto& AsUserB = testing::AsOtherSession;
using testing::RunAs;

// Waits until another session of the database waits for a row lock.
void UntilASessionWaits(QSqlDatabase& Db) {
  for (;;) {
    QSqlQuery q(Db);
    if (!q.exec("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = "
                "'Lock' AND pid <> pg_backend_pid()")) {
      ADD_FAILURE() << q.lastError().text().toStdString();
      return;
    }
    if (q.next() && q.value(0).toInt() > 0) return;
    std::this_thread::yield();
  }
}

class OwnerReferencesTest : public objtest::TKindsTest<TOwnerInfoSystem> {
 protected:
  void SetUp() override {
    TObjectsTest::SetUp();
    if (HasFatalFailure()) return;
    Info = MakeComObject<TOwnerInfoSystem>();
  }
  // A new support under Line, not saved yet.
  ComPtr<IPowerObject> NewSupport(int Line, const QString& Name) {
    ComPtr<IPowerObject> support = Add<IPowerObject>(kSupportType);
    support->SetName(Name);
    support->SetOwnerID(Line);
    return support;
  }
  // What the save said: "" when it was stored.
  static QString Save(IPowerObject* Object) {
    try {
      Object->Post();
      return QString();
    } catch (const Exception& e) {
      return e.Message();
    }
  }
  static int Orphans() {
    return Scalar("SELECT count(*) FROM Объект c WHERE c.Код_объекта_владельца IS NOT NULL AND NOT EXISTS "
                  "(SELECT 1 FROM Объект o WHERE o.Код_объекта = c.Код_объекта_владельца)");
  }
};

// User B deletes the line; user A, whose catalogue still shows it, adds a
// support and saves: refused in the user's words, nothing stored, the
// support still new so that a save under another owner works. The same for
// an object moved under the deleted line, and for the catalogue's own
// object of the tree.
TEST_F(OwnerReferencesTest, AChildSavedUnderAnOwnerAnotherUserDeletedIsRefusedWhole) {
  const int line = ObjectRow(kLineType, 0, "Линия");
  const int other = ObjectRow(kLineType, 0, "Другая линия");
  ComPtr<IPowerObject> support = NewSupport(line, "Опора 1");
  ComPtr<IPowerObject> stored = NewSupport(other, "Опора 2");
  stored->Post();
  AsUserB([&](QSqlDatabase& db) { EXPECT_TRUE(RunAs(db, QString("DELETE FROM Объект WHERE Код_объекта = %1").arg(line))); });

  const QString said = Save(support.get());
  EXPECT_TRUE(said.startsWith(kOwnerDeleted)) << said.toStdString();
  EXPECT_TRUE(said.contains("Опора 1")) << said.toStdString();
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект WHERE Наименование = 'Опора 1'"), 0);
  EXPECT_LT(support->Id(), 1);
  EXPECT_EQ(Orphans(), 0);
  support->SetOwnerID(other);
  EXPECT_EQ(Save(support.get()), "");
  EXPECT_EQ(Scalar(QString("SELECT Код_объекта_владельца FROM Объект WHERE Наименование = 'Опора 1'")), other);

  // A move under it.
  const int gone = ObjectRow(kLineType, 0, "Удалённая линия");
  stored->SetOwnerID(gone);
  AsUserB([&](QSqlDatabase& db) { EXPECT_TRUE(RunAs(db, QString("DELETE FROM Объект WHERE Код_объекта = %1").arg(gone))); });
  EXPECT_TRUE(Save(stored.get()).startsWith(kOwnerDeleted));
  EXPECT_EQ(Scalar(QString("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(stored->Id())), other);

  // The catalogue's light object of the tree.
  const int third = ObjectRow(kLineType, 0, "Третья линия");
  TSimplePowerObject simple(-1, kSupportType, third, 1, QStringLiteral("Опора 3"), TGUID());
  AsUserB([&](QSqlDatabase& db) { EXPECT_TRUE(RunAs(db, QString("DELETE FROM Объект WHERE Код_объекта = %1").arg(third))); });
  try {
    simple.Post();
    ADD_FAILURE() << "saved under a deleted owner";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(kOwnerDeleted)) << e.Message().toStdString();
  }
  EXPECT_EQ(Orphans(), 0);

  // Whatever writes, the server holds the owner's key.
  QSqlQuery q(testing::Database());
  EXPECT_FALSE(q.exec(QString("INSERT INTO Объект (Код_типа_объекта, Код_объекта_владельца) VALUES (31, %1)").arg(line)));
}

// The two orders in which the users meet at the owner's row. B's delete is
// uncommitted when A saves: A's save waits for it and is refused once B
// commits. A's save is uncommitted (inside an outer level) when B deletes:
// B's delete waits, and once A commits it fails, the line keeping its new
// support.
TEST_F(OwnerReferencesTest, ASaveAndADeleteOfItsOwnerWaitForEachOther) {
  const int line = ObjectRow(kLineType, 0, "Линия");
  ComPtr<IPowerObject> support = NewSupport(line, "Опора 1");
  std::latch deleting(1);
  std::thread b([&] {
    AsUserB([&](QSqlDatabase& db) {
      QString error;
      EXPECT_TRUE(RunAs(db, "BEGIN"));
      EXPECT_TRUE(RunAs(db, QString("DELETE FROM Объект WHERE Код_объекта = %1").arg(line), &error))
          << error.toStdString();
      deleting.count_down();
      UntilASessionWaits(db);
      EXPECT_TRUE(RunAs(db, "COMMIT"));
    });
  });
  deleting.wait();
  const QString said = Save(support.get());
  b.join();
  EXPECT_TRUE(said.startsWith(kOwnerDeleted)) << said.toStdString();
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), 0);

  const int second = ObjectRow(kLineType, 0, "Вторая линия");
  ComPtr<IPowerObject> kept = NewSupport(second, "Опора 2");
  QString deleteError;
  bool deleted = true;
  {
    TTransactionLevel level(ObjectsTransactions());
    kept->Post();
    std::thread deleter([&] {
      AsUserB([&](QSqlDatabase& db) {
        deleted = RunAs(db, QString("DELETE FROM Объект WHERE Код_объекта = %1").arg(second), &deleteError);
      });
    });
    AsUserB([&](QSqlDatabase& db) { UntilASessionWaits(db); });
    level.Commit();
    deleter.join();
  }
  EXPECT_FALSE(deleted);
  EXPECT_TRUE(deleteError.contains("foreign key") || deleteError.contains("внешн")) << deleteError.toStdString();
  EXPECT_EQ(Scalar(QString("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(kept->Id())), second);
  EXPECT_EQ(Orphans(), 0);
}

// Delete against add, several rounds, the two users lined up at a barrier:
// in every round either the support is stored under a line that is still
// there (B's delete refused) or the save is refused in the user's words;
// no support is ever left under a deleted line.
TEST_F(OwnerReferencesTest, DeleteAgainstAddNeverLeavesAChildUnderADeletedOwner) {
  constexpr int kRounds = 12;
  int stored = 0, refused = 0;
  for (int round = 0; round < kRounds; ++round) {
    const int line = ObjectRow(kLineType, 0, QString("Линия %1").arg(round));
    ComPtr<IPowerObject> support = NewSupport(line, QString("Опора %1").arg(round));
    std::barrier start(2);
    bool deleted = false;
    std::thread b([&] {
      AsUserB([&](QSqlDatabase& db) {
        start.arrive_and_wait();
        deleted = RunAs(db, QString("DELETE FROM Объект WHERE Код_объекта = %1").arg(line));
      });
    });
    start.arrive_and_wait();
    const QString said = Save(support.get());
    b.join();
    if (said.isEmpty()) {
      ++stored;
      EXPECT_FALSE(deleted) << "round " << round;
      EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(line)), 1) << round;
    } else {
      ++refused;
      EXPECT_TRUE(said.startsWith(kOwnerDeleted)) << "round " << round << ": " << said.toStdString();
      EXPECT_TRUE(deleted) << "round " << round;
    }
    EXPECT_EQ(Orphans(), 0) << "round " << round;
  }
  EXPECT_EQ(stored + refused, kRounds);
  std::printf("delete against add: %d stored, %d refused\n", stored, refused);
}

// A database an earlier version made (the history's files before the
// owner's key came), holding supports that version let users store under a
// line another user had just deleted, brought up to date as the program's
// update does: the key stays NOT VALID for them, and the program's way of
// mending such a row, a move, stores the move (under a line, into the
// trash can), its history without a former owner where that owner is gone.
class EarlierOrphanTest : public objtest::TKindsTest<TOwnerInfoSystem> {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::Database();
    QTemporaryDir earlier;
    for (const TSchemaFile& file : SchemaHistoryFiles())
      if (file.Number < 57) ASSERT_TRUE(QFile::copy(file.Path, earlier.filePath(file.Name))) << file.Name.toStdString();
    ASSERT_NO_THROW(CreateDatabaseSchema(db, earlier.path()));
    QSqlQuery q(db);
    for (const char* sql :
         {"INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование, "
          "GUID) VALUES (1, 8, NULL, 1, 'ВЛ-1', '{00000000-0000-0000-0000-000000000001}'), (2, 13, NULL, 2, 'Корзина', "
          "'{00000000-0000-0000-0000-000000000002}'), (3, 31, 2972, 5, 'Опора-сирота', "
          "'{00000000-0000-0000-0000-000000000003}'), (4, 31, 2972, 6, 'Опора-сирота 2', "
          "'{00000000-0000-0000-0000-000000000004}'), (5, 31, NULL, 3, 'Опора удалённой линии', "
          "'{00000000-0000-0000-0000-000000000005}'), (7, 8, NULL, 4, 'ВЛ-2', '{00000000-0000-0000-0000-000000000007}')",
          "INSERT INTO Линия (Код_линии, Код_класса_напряжения) VALUES (1, 7), (7, 7)",
          "INSERT INTO Опора (Код_опоры) VALUES (3), (4)",
          "INSERT INTO Опора (Код_опоры, Код_линии_1) VALUES (5, 2972)",
          "SELECT setval(pg_get_serial_sequence('объект', 'код_объекта'), 10)"})
      ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << ": " << q.lastError().text().toStdString();
    ASSERT_NO_THROW(UpdateDatabaseSchema(db));
  }
  // Not the objects fixture's: its clearing would take the rows of then.
  void SetUp() override {
    Module.SetHost(&DictInfoHost());
    Module.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    ASSERT_TRUE(TryConnectDatabase());
    Info = MakeComObject<TOwnerInfoSystem>();
  }
  static QString History(int ObjectID) {
    return Rows(QStringLiteral("SELECT Код_бывшего_владельца, Пользователь FROM История_изменения_владельца "
                               "WHERE Код_объекта = %1 ORDER BY Дата_изменения, Код_бывшего_владельца NULLS FIRST")
                    .arg(ObjectID));
  }
};

TEST_F(EarlierOrphanTest, AnOrphanLeftByAnEarlierVersionMovesUnderALineAndIntoTheTrashCan) {
  // As the update left it: the key holds new rows only.
  ASSERT_EQ(Text("SELECT convalidated::text FROM pg_constraint c JOIN pg_attribute a ON a.attrelid = c.conrelid "
                 "AND a.attnum = c.conkey[1] WHERE c.contype = 'f' AND c.conrelid = 'объект'::regclass AND "
                 "a.attname = 'код_объекта_владельца'"),
            "false");
  const QString user = AuditUserName();
  // The card's move: the owner set, then the save.
  ComPtr<IPowerObject> orphan = Load<IPowerObject>(3);
  ASSERT_TRUE(orphan);
  EXPECT_EQ(orphan->OwnerID(), 2972);
  orphan->SetOwnerID(1);
  orphan->SetMoveComment(QStringLiteral("найдена в поле"));
  try {
    orphan->Post();
  } catch (const Exception& e) {
    FAIL() << e.Message().toStdString();
  }
  EXPECT_EQ(Rows("SELECT Код_объекта_владельца, Порядковый_номер, Наименование FROM Объект WHERE Код_объекта = 3"),
            "1,0,Опора-сирота");
  EXPECT_EQ(Rows("SELECT coalesce(Код_бывшего_владельца, -1), Комментарий FROM История_изменения_владельца "
                 "WHERE Код_объекта = 3"),
            "-1,найдена в поле");
  // Then into the trash can as the catalogue's delete moves it: the former
  // owner, a line that is there, is named.
  TSimplePowerObject moved(3);
  moved.SetOwnerID(2);
  EXPECT_NO_THROW(moved.Post());
  EXPECT_EQ(Scalar("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = 3"), 2);
  EXPECT_EQ(History(3), QStringLiteral("N,%1|1,%1").arg(user));
  // An orphan put into the trash can straight away.
  TSimplePowerObject trashed(4);
  EXPECT_EQ(trashed.OwnerID(), 2972);
  trashed.SetOwnerID(2);
  try {
    trashed.Post();
  } catch (const Exception& e) {
    FAIL() << e.Message().toStdString();
  }
  EXPECT_EQ(Rows("SELECT Код_объекта_владельца, Порядковый_номер FROM Объект WHERE Код_объекта = 4"), "2,1");
  EXPECT_EQ(History(4), QStringLiteral("N,%1").arg(user));
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект c WHERE c.Код_объекта_владельца IS NOT NULL AND NOT EXISTS "
                   "(SELECT 1 FROM Объект o WHERE o.Код_объекта = c.Код_объекта_владельца)"),
            0);
}

// A support an earlier version left naming a deleted line as its first,
// moved under a line by the catalogue's light move (a drop): it belongs to
// that line afterwards, as the card's move makes it.
TEST_F(EarlierOrphanTest, ALightMoveOfASupportNamingADeletedLineUnderALineTakesThatLine) {
  EXPECT_EQ(Scalar("SELECT Код_линии_1 FROM Опора WHERE Код_опоры = 5"), 2972);
  TSimplePowerObject dropped(5);
  dropped.SetOwnerID(7);
  try {
    dropped.Post();
  } catch (const Exception& e) {
    FAIL() << e.Message().toStdString();
  }
  EXPECT_EQ(Rows("SELECT о.Код_объекта_владельца, оп.Код_линии_1 FROM Объект о JOIN Опора оп ON оп.Код_опоры = "
                 "о.Код_объекта WHERE о.Код_объекта = 5"),
            "7,7");
}

}  // namespace owner_references_test
}  // namespace tavex
