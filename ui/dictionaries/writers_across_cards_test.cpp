// Writers of other objects' rows against a card open on one of them, each a
// user of its own (testing/several_users.h), the writer holding its
// transaction until the card's save waits for it: a replacement of a
// dictionary record (which writes kind rows only) and another card's
// "В проекте" of a line (which marks the line's subtree). The card's save
// waits, finds the version the server raised, and is refused; nothing of it
// is written over the other writer's.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "db/dictionaries/dict_info.h"
#include "db/transactions/transaction_level.h"
#include "objects/model/power_object.h"
#include "objects/rows/test_support.h"
#include "objects/typelib/buildings_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "testing/object_types_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"
#include "testing/several_users.h"
#include "ui/dictionaries/doubled_kind_test_support.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/dict_substitute.h"

namespace tavex {
namespace {

// Client 0 is the card of the support: read, edited, saved once the writer
// holds its transaction. Client 1 is the writer: "substitute" uses the
// support kind 1 instead of 2, "designed" saves the line as designed; it
// holds its transaction until the card's save waits, then commits.
TAVEX_USER_CLIENT(WriterAcrossCard) {
  const int support = Client.Argument(QStringLiteral("support")).toInt();
  const int line = Client.Argument(QStringLiteral("line")).toInt();
  const QString writer = Client.Argument(QStringLiteral("writer"));
  if (Client.Index() == 0) {
    ComPtr<IPowerObject> card = Client.Info().ObjectByID(support);
    card->SetName(QStringLiteral("Опора 1 (карточка)"));
    Client.Barrier();
    Client.Barrier();
    Client.Outcome([&] {
      card->Post();
      return card->Name();
    });
    return;
  }
  ComPtr<IPowerObject> lineCard = Client.Info().ObjectByID(line);
  Client.Barrier();
  TTransactionLevel level(ObjectsTransactions());
  Client.Outcome([&] {
    if (writer == QStringLiteral("substitute")) {
      TActiveDict dict;
      dict.Fill(&GetDictInfoByID(pdSupportType));
      QString locked;
      if (SubstituteItemColumns(dict, 1, {2}, &locked) != 0) throw Exception(QStringLiteral("не заменено: ") + locked);
    } else {
      lineCard->SetIsDesigned(true);
      lineCard->Post();
    }
    return writer;
  });
  Client.Barrier();
  Client.UntilAnotherWaits();
  level.Commit();
}

class WritersAcrossCardsTest : public TDoubledKindTest {
 protected:
  std::vector<testing::TUserOutcome> Run(const QString& Writer) {
    testing::TSeveralUsers users(QStringLiteral("WriterAcrossCard"), 2);
    users.Argument(QStringLiteral("support"), QString::number(Support))
        .Argument(QStringLiteral("line"), QString::number(Line))
        .Argument(QStringLiteral("writer"), Writer);
    return users.Run();
  }
  QString Stored(const char* Sql) { return objtest::Text(QString::fromUtf8(Sql).arg(Support)); }
  // The writer saved and the card (client 0) was refused: the card's outcome.
  static testing::TUserOutcome CardRefusedAfterTheWriter(const std::vector<testing::TUserOutcome>& Out) {
    EXPECT_EQ(Out.size(), 2u) << testing::DescribeOutcomes(Out);
    if (Out.size() != 2) return {};
    const testing::TUserOutcome& card = Out[0].Client == 0 ? Out[0] : Out[1];
    const testing::TUserOutcome& writer = Out[0].Client == 0 ? Out[1] : Out[0];
    EXPECT_EQ(writer.Kind, testing::TUserOutcome::Saved) << writer.Message.toStdString();
    EXPECT_EQ(card.Client, 0);
    EXPECT_EQ(card.Kind, testing::TUserOutcome::Refused) << card.Message.toStdString();
    return card;
  }
};

TEST_F(WritersAcrossCardsTest, AReplacementOfTheKindsRecordHeldWhileTheCardSavesRefusesTheCard) {
  const testing::TUserOutcome card = CardRefusedAfterTheWriter(Run(QStringLiteral("substitute")));
  EXPECT_TRUE(card.Message.contains(QStringLiteral("изменён в базе данных другим пользователем"))) << card.Message.toStdString();
  EXPECT_EQ(Stored("SELECT Код_вида_опоры FROM Опора WHERE Код_опоры = %1"), "1");
  EXPECT_EQ(Stored("SELECT Наименование FROM Объект WHERE Код_объекта = %1"), "Опора 1");
}

TEST_F(WritersAcrossCardsTest, ALinesDesignedSubtreeHeldWhileTheCardSavesRefusesTheCard) {
  CardRefusedAfterTheWriter(Run(QStringLiteral("designed")));
  EXPECT_EQ(Stored("SELECT В_проекте FROM Объект WHERE Код_объекта = %1"), "true");
  EXPECT_EQ(Stored("SELECT Наименование FROM Объект WHERE Код_объекта = %1"), "Опора 1");
  // Read again, the card saves and keeps the subtree's mark.
  ComPtr<IPowerObject> again = FInfo->ObjectByID(Support);
  again->SetName(QStringLiteral("Опора 1 (карточка)"));
  again->Post();
  EXPECT_EQ(Stored("SELECT В_проекте FROM Объект WHERE Код_объекта = %1"), "true");
}

// A replacement of a record only a structure refers to (a roof type)
// writes nothing but the structure's row: the card of the substation
// construction that names the structure, read before, is refused, and the
// replacement stays.
TEST_F(WritersAcrossCardsTest, AReplacementOfARecordAStructureUsesRefusesTheConstructionsCard) {
  objtest::Exec(QStringLiteral("INSERT INTO Справочник_типов_кровель (Код_типа_кровли, Описание) VALUES (71, 'мягкая'), "
                               "(72, 'жёсткая') ON CONFLICT DO NOTHING"));
  ComPtr<IPowerObject> made = FInfo->AddObject(ObjectKindNumber(potPowerConstruction));
  made->SetName(QStringLiteral("ЗРУ-7"));
  ComPtr<IConstruction> structure = dynamic_cast<IPowerConstruction*>(made.get())->Construction();
  ASSERT_TRUE(structure);
  structure->SetRoofTypeID(72);
  made->Post();
  const QString roof = QStringLiteral("SELECT Код_типа_кровли FROM Constructions WHERE ConstructionID = %1").arg(structure->Id());
  ComPtr<IPowerObject> card = FInfo->ObjectByID(made->Id());
  card->SetName(QStringLiteral("ЗРУ-7 (карточка)"));
  TActiveDict dict;
  dict.Fill(&GetDictInfoByID(pdRoofType));
  QString reason;
  ASSERT_EQ(SubstituteItemColumns(dict, 71, {72}, &reason), 0) << reason.toStdString();
  EXPECT_EQ(objtest::Text(roof), "71");
  EXPECT_THROW(card->Post(), EPowerObjectChanged);
  EXPECT_EQ(objtest::Text(roof), "71");
  EXPECT_EQ(objtest::Text(QStringLiteral("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(made->Id())), "ЗРУ-7");
}

}  // namespace
}  // namespace tavex
