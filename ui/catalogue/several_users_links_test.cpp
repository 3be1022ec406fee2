// Writers of an object's links and documents with a second user at the same
// moment, each a client of its own (testing/several_users.h): the writer
// holds its transaction, as psql would, until the other user's step waits
// for it. Two users coupling the same two objects store one link; a card
// open on either end, or on the object a document was added to, is refused
// and offered a reload rather than saved over the other user's write.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "db/transactions/transaction_level.h"
#include "objects/rows/test_support.h"
#include "objects/typelib/interfaces.h"
#include "testing/object_types_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"
#include "testing/several_users.h"

namespace tavex {
namespace {

// Client 1 writes ("couple": a link from A to B; "document": a document of
// A) and holds its transaction until client 0 waits for it. Client 0,
// after the writer has written: "couple" links B to A, "card A" / "card B"
// saves a rename on the card of that object, read before the writer began.
TAVEX_USER_CLIENT(LinkWriterHeld) {
  const int a = Client.Argument(QStringLiteral("a")).toInt();
  const int b = Client.Argument(QStringLiteral("b")).toInt();
  const QString writer = Client.Argument(QStringLiteral("writer"));
  const QString other = Client.Argument(QStringLiteral("other"));
  if (Client.Index() == 0) {
    ComPtr<IPowerObject> card = Client.Info().ObjectByID(other == QStringLiteral("card B") ? b : a);
    ComPtr<IPowerObject> second = Client.Info().ObjectByID(b);
    Client.Barrier();
    Client.Barrier();
    Client.Outcome([&] {
      if (other == QStringLiteral("couple")) {
        second->AddElectricCoupl(a);
        return QStringLiteral("coupled");
      }
      card->SetName(card->Name() + QStringLiteral(" (карточка)"));
      card->Post();
      return card->Name();
    });
    return;
  }
  ComPtr<IPowerObject> first = Client.Info().ObjectByID(a);
  Client.Barrier();
  TTransactionLevel level(ObjectsTransactions());
  Client.Outcome([&] {
    if (writer == QStringLiteral("couple")) {
      first->AddElectricCoupl(b);
    } else {
      QTemporaryDir dir;
      QFile file(dir.filePath(QStringLiteral("схема.txt")));
      if (!file.open(QIODevice::WriteOnly) || file.write("схема") < 0) throw Exception(QStringLiteral("нет файла"));
      file.close();
      ComPtr<IPowerDocument> doc = first->Documents()->AddDocument();
      if (!doc->LoadFromFile(file.fileName())) throw Exception(QStringLiteral("файл не прочитан"));
      doc->Post();
    }
    return writer;
  });
  Client.Barrier();
  Client.UntilAnotherWaits();
  level.Commit();
}

class SeveralUsersLinksTest : public testing::TPluginTest {
 protected:
  void SetUp() override {
    TPluginTest::SetUp();
    if (HasFatalFailure()) return;
    testing::EmptyTablesAndRestoreObjectTypes(
        testing::Database(), {"Архив_изменений", "Связи", "Документы_объекта", "Объект"});
    A = objtest::ObjectRow(potSupport, 0, QStringLiteral("Опора 1"), 1);
    B = objtest::ObjectRow(potSupport, 0, QStringLiteral("Опора 2"), 2);
    objtest::Exec(QStringLiteral("INSERT INTO Опора (Код_опоры) VALUES (%1), (%2)").arg(A).arg(B));
  }
  // Client 0's and client 1's outcomes.
  std::pair<testing::TUserOutcome, testing::TUserOutcome> Run(const QString& Writer, const QString& Other) {
    testing::TSeveralUsers users(QStringLiteral("LinkWriterHeld"), 2);
    users.Argument(QStringLiteral("a"), QString::number(A))
        .Argument(QStringLiteral("b"), QString::number(B))
        .Argument(QStringLiteral("writer"), Writer)
        .Argument(QStringLiteral("other"), Other);
    const std::vector<testing::TUserOutcome> out = users.Run();
    EXPECT_EQ(out.size(), 2u) << testing::DescribeOutcomes(out);
    if (out.size() != 2u) return {};
    return out[0].Client == 0 ? std::pair{out[0], out[1]} : std::pair{out[1], out[0]};
  }
  QString Name(int Id) { return objtest::Text(QStringLiteral("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(Id)); }
  int Links() {
    return objtest::Scalar(QStringLiteral("SELECT count(*) FROM Связи WHERE Код_объекта_1 IN (%1, %2) AND "
                                          "Код_объекта_2 IN (%1, %2)")
                               .arg(A)
                               .arg(B));
  }
  int A = 0, B = 0;
};

TEST_F(SeveralUsersLinksTest, TwoUsersCouplingTheSameTwoObjectsAtOnceStoreOneLink) {
  const auto [other, writer] = Run(QStringLiteral("couple"), QStringLiteral("couple"));
  EXPECT_EQ(writer.Kind, testing::TUserOutcome::Saved) << writer.Message.toStdString();
  EXPECT_EQ(other.Kind, testing::TUserOutcome::Saved) << other.Message.toStdString();
  EXPECT_EQ(Links(), 1);
}

TEST_F(SeveralUsersLinksTest, ACardOpenOnEitherEndOfALinkOrOnADocumentsObjectIsRefused) {
  struct TCase {
    const char* Writer;
    const char* Card;
    int Links;
    int Documents;
  };
  for (const TCase& c : {TCase{"couple", "card A", 1, 0}, TCase{"couple", "card B", 1, 0},
                         TCase{"document", "card A", 0, 1}}) {
    SCOPED_TRACE(std::string(c.Writer) + " / " + c.Card);
    objtest::Exec("DELETE FROM Связи");
    objtest::Exec("DELETE FROM Документы_объекта");
    const auto [card, writer] = Run(QString::fromUtf8(c.Writer), QString::fromUtf8(c.Card));
    EXPECT_EQ(writer.Kind, testing::TUserOutcome::Saved) << writer.Message.toStdString();
    EXPECT_EQ(card.Kind, testing::TUserOutcome::Refused) << card.Message.toStdString();
    EXPECT_TRUE(card.Message.contains(QStringLiteral("изменён в базе данных другим пользователем")))
        << card.Message.toStdString();
    EXPECT_EQ(Name(A), QStringLiteral("Опора 1"));
    EXPECT_EQ(Name(B), QStringLiteral("Опора 2"));
    EXPECT_EQ(Links(), c.Links);
    EXPECT_EQ(objtest::Scalar("SELECT count(*) FROM Документы_объекта"), c.Documents);
  }
}

}  // namespace
}  // namespace tavex
