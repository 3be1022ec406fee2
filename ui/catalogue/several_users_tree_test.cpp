// Several users working on one line at once, each a client of its own
// (testing/several_users.h): switchings of one device, and the invariants of
// the object tree after (testing/tree_invariants.h).
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "db/types/type_codes.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "testing/catalogue_fixture.h"
#include "testing/several_users.h"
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

class SeveralUsersTreeTest : public catalogue_test::TCatalogueTest {
 protected:
  ComPtr<IPowerObject> Stored(int32_t Type, int Owner, const QString& Name) {
    ComPtr<IPowerObject> object = Info->AddObject(Type);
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

}  // namespace several_users_tree_test
}  // namespace tavex
