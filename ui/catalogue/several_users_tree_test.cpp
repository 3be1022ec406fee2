// Several users working on one line at once, each a client of its own
// (testing/several_users.h): switchings of one device, and a run of adds,
// edits, switchings, moves and deletes after which every invariant of the
// object tree still holds (testing/tree_invariants.h).
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <random>

#include "db/types/type_codes.h"
#include "db/module/work_module.h"
#include "objects/rows/row_reader.h"
#include "objects/rows/rows.h"
#include "platform/data/connection.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "testing/catalogue_fixture.h"
#include "testing/several_users.h"
#include "testing/test_seed.h"
#include "testing/tree_invariants.h"

namespace tavex {
namespace several_users_tree_test {

int ArgumentInt(const testing::TUserClient& Client, const char* Name) {
  return Client.Argument(QString::fromLatin1(Name)).toInt();
}

// Every client reads the device, waits for the others and switches it, in
// rounds: each round starts from what the round before stored.
TAVEX_USER_CLIENT(SwitchOneDevice) {
  const int device = ArgumentInt(Client, "device");
  for (int round = 0; round < ArgumentInt(Client, "rounds"); ++round) {
    ComPtr<IPowerObject> object = Client.Info().ObjectByID(device);
    ComPtr<IPowerCommutator> commutator = object.As<IPowerCommutator>();
    Client.Barrier();
    Client.Outcome([&] {
      commutator->Switch(kOperativeSwitchingType);
      object->Post();
      return QString::number(commutator->State());
    });
    Client.Barrier();
  }
}

// Two users each move one net of a pair under the other, as the catalogue
// moves (the owner set and checked, then the save), round after round: both
// have set the owner before either saves.
TAVEX_USER_CLIENT(MoveUnderTheOther) {
  for (const QString& pair : Client.Argument(QStringLiteral("pairs")).split(u';')) {
    const QStringList ids = pair.split(u',');
    ComPtr<IPowerObject> object = Client.Info().ObjectByID(ids.value(Client.Index()).toInt());
    const int other = ids.value(1 - Client.Index()).toInt();
    object->SetOwnerID(other);
    Client.Barrier();
    Client.Outcome([&] {
      if (object->OwnerID() != other) throw Exception(QStringLiteral("владелец не установлен"));
      object->Post();
      return QString::number(object->Id());
    });
    Client.Barrier();
  }
}

// Waits until Count other sessions of this database wait for a lock, read
// by the client's own connection outside any transaction. It ends as well
// when fewer than Count other sessions are left that could wait (a client
// that ended or failed); a client that hangs is ended by the harness.
void AwaitLockWaiters(int Count) {
  for (;;) {
    int waiting = 0, others = 0;
    ReadRows(QStringLiteral("SELECT count(*) FILTER (WHERE wait_event_type = 'Lock'), count(*) FROM "
                            "pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
                            "AND backend_type = 'client backend'"),
             {}, [&](const QSqlQuery& Row) {
               waiting = Row.value(0).toInt();
               others = Row.value(1).toInt();
             });
    if (waiting >= Count || others < Count) return;
    QThread::msleep(20);
  }
}

// Three users: the first holds a key share of the line (as a save under it
// does), the second deletes the line, the third moves a support onto it
// once the delete waits; the first lets go when both wait.
TAVEX_USER_CLIENT(MoveOntoALineBeingDeleted) {
  const int line = ArgumentInt(Client, "line");
  if (Client.Index() == 0) {
    QSqlDatabase holder = QSqlDatabase::cloneDatabase(ObjectsModule().ADOConnection()->Database(), QStringLiteral("holder"));
    if (!holder.open()) throw Exception(QStringLiteral("no second session"));
    holder.transaction();
    QSqlQuery q(holder);
    if (!q.exec(QStringLiteral("SELECT 1 FROM Объект WHERE Код_объекта = %1 FOR KEY SHARE").arg(line)))
      throw Exception(QStringLiteral("no key share"));
    Client.Barrier();
    AwaitLockWaiters(2);
    holder.commit();
    Client.Saved(QStringLiteral("held"));
  } else if (Client.Index() == 1) {
    Client.Barrier();
    Client.Outcome([&] {
      Client.Info().DeleteObject(line, true);
      return QStringLiteral("deleted");
    });
  } else {
    ComPtr<IPowerObject> support = Client.Info().ObjectByID(ArgumentInt(Client, "support"));
    support->SetOwnerID(line);
    Client.Barrier();
    AwaitLockWaiters(1);
    Client.Outcome([&] {
      support->Post();
      return QStringLiteral("moved");
    });
  }
}

// Three users: the first holds a share of the line (as a reader locking it
// would), the second takes the line's "В проекте" off (the owners above it
// lose it too), the third moves a support onto the line once the second
// waits; the first lets go when both wait.
TAVEX_USER_CLIENT(MoveOntoALineUnmarkedMeanwhile) {
  const int line = ArgumentInt(Client, "line");
  if (Client.Index() == 0) {
    QSqlDatabase holder = QSqlDatabase::cloneDatabase(ObjectsModule().ADOConnection()->Database(), QStringLiteral("holder"));
    if (!holder.open()) throw Exception(QStringLiteral("no second session"));
    holder.transaction();
    QSqlQuery q(holder);
    if (!q.exec(QStringLiteral("SELECT 1 FROM Объект WHERE Код_объекта = %1 FOR SHARE").arg(line)))
      throw Exception(QStringLiteral("no share"));
    Client.Barrier();
    AwaitLockWaiters(2);
    holder.commit();
    Client.Saved(QStringLiteral("held"));
  } else if (Client.Index() == 1) {
    ComPtr<IPowerObject> object = Client.Info().ObjectByID(line);
    object->SetIsDesigned(false);
    Client.Barrier();
    Client.Outcome([&] {
      object->Post();
      return QStringLiteral("unmarked");
    });
  } else {
    ComPtr<IPowerObject> support = Client.Info().ObjectByID(ArgumentInt(Client, "support"));
    support->SetOwnerID(line);
    Client.Barrier();
    AwaitLockWaiters(1);
    Client.Outcome([&] {
      support->Post();
      return QStringLiteral("moved");
    });
  }
}

class SeveralUsersTreeTest : public catalogue_test::TCatalogueTest {
 protected:
  ComPtr<IPowerObject> Stored(PowerObjectTypesConstants Type, int Owner, const QString& Name) {
    ComPtr<IPowerObject> object = Info->AddObject(ObjectKindNumber(Type));
    object->SetOwnerID(Owner);
    object->SetName(Name);
    if (ComPtr<IPowerCommutator> device = object.As<IPowerCommutator>()) device->SetState(true);
    object->Post();
    return object;
  }
  int Archive(int Device) {
    return Scalar(QStringLiteral("SELECT count(*) FROM Архив_коммутаций WHERE Код_коммутатора = %1").arg(Device));
  }
};

// Eight users switch one disconnector at the same moment, three times: each
// time one switching is stored with its one archive row and the seven others
// are refused, with nothing left of them in the archive.
TEST_F(SeveralUsersTreeTest, OfEightSwitchingsOfOneDeviceAtOnceOneIsStoredWithOneArchiveRow) {
  BuildNetwork();
  const int support = Stored(potSupport, Line, QStringLiteral("Опора 1"))->Id();
  const int device = Stored(potDisconnector, support, QStringLiteral("Р-1"))->Id();
  constexpr int kRounds = 3;
  testing::TSeveralUsers users(QStringLiteral("SwitchOneDevice"), 8);
  users.Argument(QStringLiteral("device"), QString::number(device));
  users.Argument(QStringLiteral("rounds"), QString::number(kRounds));
  std::vector<int> rows;
  users.AtBarrier([&](int Number) {
    if (Number % 2 == 0) rows.push_back(Archive(device));
  });
  const std::vector<testing::TUserOutcome> out = users.Run();
  EXPECT_EQ(rows, (std::vector<int>{1, 2, 3})) << testing::DescribeOutcomes(out);
  EXPECT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Saved), kRounds) << testing::DescribeOutcomes(out);
  EXPECT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Refused), 7 * kRounds) << testing::DescribeOutcomes(out);
  // Off, on, off: the chain of rows ends where the device stands.
  EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(Старое_состояние || '>' || Новое_состояние, ' ' ORDER BY "
                                "Код_коммутации) FROM Архив_коммутаций WHERE Код_коммутатора = %1")
                     .arg(device)),
            QStringLiteral("true>false false>true true>false"));
  EXPECT_EQ(Text(QStringLiteral("SELECT Состояние FROM Коммутатор WHERE Код_коммутатора = %1").arg(device)),
            QStringLiteral("false"));
  const QStringList broken = testing::BrokenTreeInvariants(testing::Database());
  EXPECT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString();
}

// Two users move two sibling nets each under the other at the same moment,
// in rounds, the first mover's net once the lower key and once the higher:
// in every round one move is stored and the other refused whole, "...
// являющийся его потомком", and every object still reaches the root.
TEST_F(SeveralUsersTreeTest, TwoMovesAtOnceOfTwoNetsUnderEachOtherNeverMakeAnOwnerCycle) {
  const int root = Row(1000, 0, QStringLiteral("Энергосистема"), 1);
  constexpr int kRounds = 6;
  QStringList pairs;
  std::vector<std::pair<int, int>> nets;
  for (int round = 0; round < kRounds; ++round) {
    const int a = Row(1000, root, QStringLiteral("Сеть %1А").arg(round), 2 * round);
    const int b = Row(1000, root, QStringLiteral("Сеть %1Б").arg(round), 2 * round + 1);
    nets.emplace_back(a, b);
    pairs << (round % 2 ? QStringLiteral("%2,%1") : QStringLiteral("%1,%2")).arg(a).arg(b);
  }
  testing::TSeveralUsers users(QStringLiteral("MoveUnderTheOther"), 2);
  users.Argument(QStringLiteral("pairs"), pairs.join(u';'));
  const std::vector<testing::TUserOutcome> out = users.Run();
  ASSERT_EQ(out.size(), size_t(2 * kRounds)) << testing::DescribeOutcomes(out);
  EXPECT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Saved), kRounds) << testing::DescribeOutcomes(out);
  EXPECT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Refused), kRounds) << testing::DescribeOutcomes(out);
  for (const testing::TUserOutcome& o : out)
    if (o.Kind == testing::TUserOutcome::Refused)
      EXPECT_TRUE(o.Message.contains(QStringLiteral("\", являющийся его потомком"))) << o.Message.toStdString();
  for (const auto& [a, b] : nets) {
    // One of the two under the other, that one still under the root.
    const int ownerA = Scalar(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(a));
    const int ownerB = Scalar(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(b));
    EXPECT_TRUE((ownerA == b && ownerB == root) || (ownerB == a && ownerA == root)) << a << " -> " << ownerA << ", " << b
                                                                                    << " -> " << ownerB;
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца WHERE Код_объекта IN (%1, %2)")
                         .arg(a)
                         .arg(b)),
              1);
  }
  const QStringList broken = testing::BrokenTreeInvariants(testing::Database());
  EXPECT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString() << "\n" << testing::DescribeOutcomes(out);
}

// A move onto a line meets another user's delete of that line, whose owner
// has the higher key (the line was moved under it): the delete takes the
// owner and then the line, the move the line's chain. Both end in the
// user's words, neither as the server's deadlock, and the tree stays whole.
TEST_F(SeveralUsersTreeTest, AMoveOntoALineAnotherUserDeletesEndsInTheUsersWordsNotInADeadlock) {
  BuildNetwork();
  const int line = Row(8, Net, QStringLiteral("ВЛ-удаляемая"), 50);
  const int owner = Row(1000, Net, QStringLiteral("Сеть-владелец"), 51);
  Exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта = %2").arg(owner).arg(line));
  const int support = Stored(potSupport, Line, QStringLiteral("Опора-переезд"))->Id();
  testing::TSeveralUsers users(QStringLiteral("MoveOntoALineBeingDeleted"), 3);
  users.Argument(QStringLiteral("line"), QString::number(line));
  users.Argument(QStringLiteral("support"), QString::number(support));
  const std::vector<testing::TUserOutcome> out = users.Run();
  ASSERT_EQ(out.size(), size_t(3)) << testing::DescribeOutcomes(out);
  for (const testing::TUserOutcome& o : out) {
    if (o.Client == 1) EXPECT_EQ(o.Kind, testing::TUserOutcome::Saved) << testing::DescribeOutcomes(out);
    if (o.Client == 2 && o.Kind != testing::TUserOutcome::Saved)
      EXPECT_TRUE(o.Message.contains(QStringLiteral("Объект-владелец удалён другим пользователем")))
          << testing::DescribeOutcomes(out);
  }
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(line)), 0);
  const QStringList broken = testing::BrokenTreeInvariants(testing::Database());
  EXPECT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString() << "\n" << testing::DescribeOutcomes(out);
}

// A support moved onto a line whose "В проекте" another user takes off at
// the same moment: the save takes the line, then its owners; the move the
// owners, then the line. When the server breaks the circle, the one rolled
// back is told so in the user's words and that it can be repeated; the
// other is stored, and the tree stays whole.
TEST_F(SeveralUsersTreeTest, AMoveMeetingAnUnmarkOfItsNewOwnerIsToldInTheUsersWords) {
  BuildNetwork();
  const int net = Row(1000, Net, QStringLiteral("Сеть-проект"), 60);
  const int line = Row(8, net, QStringLiteral("ВЛ-проект"), 0);
  Exec(QStringLiteral("UPDATE Объект SET В_проекте = true WHERE Код_объекта IN (%1, %2)").arg(net).arg(line));
  const int support = Stored(potSupport, Line, QStringLiteral("Опора-переезд"))->Id();
  testing::TSeveralUsers users(QStringLiteral("MoveOntoALineUnmarkedMeanwhile"), 3);
  users.Argument(QStringLiteral("line"), QString::number(line));
  users.Argument(QStringLiteral("support"), QString::number(support));
  const std::vector<testing::TUserOutcome> out = users.Run();
  ASSERT_EQ(out.size(), size_t(3)) << testing::DescribeOutcomes(out);
  EXPECT_GE(testing::CountOutcomes(out, testing::TUserOutcome::Saved), 2) << testing::DescribeOutcomes(out);
  for (const testing::TUserOutcome& o : out)
    if (o.Kind != testing::TUserOutcome::Saved)
      EXPECT_TRUE(o.Message.contains(QStringLiteral("повторите сохранение")) && !o.Message.contains(QStringLiteral("ОШИБКА")))
          << testing::DescribeOutcomes(out);
  const QStringList broken = testing::BrokenTreeInvariants(testing::Database());
  EXPECT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString() << "\n" << testing::DescribeOutcomes(out);
}

// One user's share of a run under one line: each step picks one of the
// line's objects as they stand now and adds under it, renames it, switches
// it, moves it or deletes it, as the catalogue and the map do.
TAVEX_USER_CLIENT(WorkUnderOneLine) {
  const int line = ArgumentInt(Client, "line");
  const int trash = ArgumentInt(Client, "trash");
  std::mt19937 random(uint32_t(ArgumentInt(Client, "seed")) * 31u + uint32_t(Client.Index()));
  auto pick = [&](const QList<int>& Ids) { return Ids.isEmpty() ? 0 : Ids[int(random() % uint32_t(Ids.size()))]; };
  Client.Barrier();
  for (int step = 0, steps = ArgumentInt(Client, "steps"); step < steps; ++step) {
    QList<int> supports, devices;
    ReadRows(QStringLiteral("SELECT t.id, t.objtype FROM Дерево_объекта(:Line, 10) t WHERE t.lev > 0"),
             {{QStringLiteral("Line"), line}}, [&](const QSqlQuery& Row) {
               (ObjectKindFromCode(Row.value(1).toInt()) == potSupport ? supports : devices) << Row.value(0).toInt();
             });
    const int what = int(random() % 6);
    Client.Outcome([&]() -> QString {
      if (what <= 1 || supports.isEmpty()) {
        // A support under the line, or a device under a support.
        const bool device = what == 1 && !supports.isEmpty();
        ComPtr<IPowerObject> object = Client.Info().AddObject(ObjectKindNumber(device ? potDisconnector : potSupport));
        object->SetOwnerID(device ? pick(supports) : line);
        object->SetName(QStringLiteral("Новый %1.%2").arg(Client.Index()).arg(step));
        object->Post();
        return QStringLiteral("add %1").arg(object->Id());
      }
      if (what == 4) {
        const int id = pick(supports);
        Client.Info().DeleteObject(id, true);
        return QStringLiteral("delete %1").arg(id);
      }
      const int id = what == 2 ? pick(supports + devices) : pick(devices.isEmpty() ? supports : devices);
      ComPtr<IPowerObject> object = Client.Info().ObjectByID(id);
      if (!object || object->Id() < 1) return QStringLiteral("gone %1").arg(id);
      ComPtr<IPowerCommutator> commutator = object.As<IPowerCommutator>();
      if (what == 3 && commutator) {
        commutator->Switch(kOperativeSwitchingType);
      } else if (what == 5) {
        // To another support, or to the trash can as the catalogue moves.
        object->SetOwnerID(random() % 3 == 0 || supports.isEmpty() ? trash : pick(supports));
      } else {
        object->SetName(object->Name() + u'\'');
      }
      object->Post();
      // A defect filled in on its card: stored with the object, or refused
      // when another user has deleted it meanwhile.
      if (what == 2) {
        ComPtr<IPowerDefect> defect = object->AddDefect();
        defect->SetNotes(QStringLiteral("Осмотр %1.%2").arg(Client.Index()).arg(step));
        defect->Post();
      }
      return QStringLiteral("step %1 on %2").arg(what).arg(id);
    });
  }
}

// Eight users add, rename, switch, move and delete under one line at once
// for a while: whatever each was told, every invariant of the tree holds at
// the end.
TEST_F(SeveralUsersTreeTest, AfterEightUsersWorkUnderOneLineEveryTreeInvariantHolds) {
  // A child saved under an owner another user deletes at that moment is
  // refused only by the owner's foreign key and the save's lock of the owner.
  if (Scalar(QStringLiteral("SELECT count(*) FROM pg_constraint c JOIN pg_attribute a ON a.attrelid = c.conrelid "
                            "AND a.attnum = ANY (c.conkey) WHERE c.contype = 'f' AND c.conrelid = 'Объект'::regclass "
                            "AND a.attname = lower('Код_объекта_владельца')")) == 0)
    GTEST_SKIP() << "the schema holds no foreign key of an object's owner: a save under a deleted owner is not refused";
  BuildNetwork();
  for (int s = 1; s <= 6; ++s) {
    const int support = Stored(potSupport, Line, QStringLiteral("Опора %1").arg(s))->Id();
    Stored(potDisconnector, support, QStringLiteral("Р-%1").arg(s));
  }
  testing::TTestSeed seed;
  testing::TSeveralUsers users(QStringLiteral("WorkUnderOneLine"), 8);
  users.Argument(QStringLiteral("line"), QString::number(Line));
  users.Argument(QStringLiteral("trash"), QString::number(TrashCan));
  users.Argument(QStringLiteral("seed"), QString::number(seed.Value()));
  users.Argument(QStringLiteral("steps"), QStringLiteral("30"));
  const std::vector<testing::TUserOutcome> out = users.Run();
  EXPECT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Lost), 0) << testing::DescribeOutcomes(out);
  EXPECT_GT(testing::CountOutcomes(out, testing::TUserOutcome::Saved), 8 * 30 / 2) << testing::DescribeOutcomes(out);
  const QStringList broken = testing::BrokenTreeInvariants(testing::Database());
  EXPECT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString() << "\n" << testing::DescribeOutcomes(out);
}

}  // namespace several_users_tree_test
}  // namespace tavex
