// Several users on one server, each a client of its own
// (testing/several_users.h).
#include <gtest/gtest.h>

#include <QSet>

#include "objects/typelib/interfaces.h"
#include "testing/catalogue_fixture.h"
#include "testing/several_users.h"

namespace tavex {
namespace several_users_test {

// Each client makes a support under the line, waits for the others, saves
// it and gives back its key; the second step is refused on purpose by
// client 0, and client 1 reports an error.
TAVEX_USER_CLIENT(SupportPerClient) {
  ComPtr<IPowerObject> o = Client.Info().AddObject(potSupport);
  o->SetOwnerID(Client.Argument(QStringLiteral("line")).toInt());
  o->SetName(QStringLiteral("Опора клиента %1").arg(Client.Index()));
  Client.Barrier();
  Client.Outcome([&] {
    o->Post();
    return QString::number(o->Id());
  });
  Client.Barrier();
  if (Client.Index() == 0) Client.Refused(QStringLiteral("отказ"));
  if (Client.Index() == 1) Client.Error(QStringLiteral("ошибка"));
}

class SeveralUsersTest : public catalogue_test::TCatalogueTest {};

TEST_F(SeveralUsersTest, ClientsOfTheirOwnMeetAtBarriersAndReportEachOutcome) {
  BuildNetwork();
  testing::TSeveralUsers users(QStringLiteral("SupportPerClient"), 8);
  users.Argument(QStringLiteral("line"), QString::number(Line));
  std::vector<int> stored;
  users.AtBarrier([&](int Number) {
    // At the first barrier nothing is saved yet; at the second all is.
    stored.push_back(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_типа_объекта = 31")));
    // Every client waits on a session of its own.
    EXPECT_GE(Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity "
                                    "WHERE datname = current_database() AND pid <> pg_backend_pid()")),
              8)
        << "barrier " << Number;
  });
  const std::vector<testing::TUserOutcome> out = users.Run();
  EXPECT_EQ(stored, (std::vector<int>{0, 8}));
  ASSERT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Saved), 8) << testing::DescribeOutcomes(out);
  QSet<QString> keys;
  for (const testing::TUserOutcome& o : out)
    if (o.Kind == testing::TUserOutcome::Saved) keys.insert(o.Value);
  EXPECT_EQ(keys.size(), 8);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_типа_объекта = 31 AND Код_объекта_владельца = %1")
                       .arg(Line)),
            8);
  ASSERT_EQ(out.size(), 10u) << testing::DescribeOutcomes(out);
  EXPECT_EQ(out[1].Kind, testing::TUserOutcome::Refused);
  EXPECT_EQ(out[1].Message, QStringLiteral("отказ"));
  EXPECT_EQ(out[3].Kind, testing::TUserOutcome::Error);
  EXPECT_EQ(out[3].Message, QStringLiteral("ошибка"));
}

}  // namespace several_users_test
}  // namespace tavex
