#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/spreadsheet/interfaces.h"
#include "reports/special/passports/passport_cards.h"
#include "reports/special/test_support_special.h"
#include "testing/printers.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

// A 10 kV cable line of three cable segments and a muff, with an owner
// (its name listed with the trailing ";") and no maintainer, no works.
constexpr const char* kLine = R"(
DELETE FROM ConsumingObjects WHERE ID IN (9701, 9702);
DELETE FROM LegalEntities WHERE LegalEntityID = 9701;
INSERT INTO Спр_условий_прокладки (Код_условий_прокладки, Описание) VALUES (9701, 'В траншее') ON CONFLICT DO NOTHING;
INSERT INTO Справочник_типов_муфт (Код_типа_муфты, Описание) VALUES (9701, 'Соединительная') ON CONFLICT DO NOTHING;
INSERT INTO Справочник_типоразмеров_муфт (Код_типоразмера_муфты, Описание) VALUES (9701, 'СТп-10') ON CONFLICT DO NOTHING;
INSERT INTO ConsumingObjectTypes (TypeID, Description) VALUES (9701, 'Жилой дом'), (9702, 'Магазин') ON CONFLICT DO NOTHING;
INSERT INTO LegalEntities (LegalEntityID, IsIndividual) VALUES (9701, false);
INSERT INTO Организация (Код_организации, Наименование) VALUES (9701, 'ООО Кабель') ON CONFLICT DO NOTHING;
INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование) VALUES
  (@500, 8, NULL, 9, 'КЛ-10 Карточная'),
  (@501, 43, @500, 1, 'К-1'), (@502, 43, @500, 2, 'К-2'), (@503, 43, @500, 3, 'К-3'), (@504, 32, @500, 4, 'М-1'),
  (@505, 1001, @500, 5, 'Потребитель 1'), (@506, 1001, @500, 6, 'Потребитель 2');
INSERT INTO Линия (Код_линии, Код_класса_напряжения) VALUES (@500, 8);
INSERT INTO Отрезок_кабеля (Код_отрезка_кабеля, Код_типа_кабеля, Длина, Код_условий_прокладки) VALUES
  (@501, 1, 100, 9701), (@502, 1, 150, NULL), (@503, NULL, 50, 9701);
INSERT INTO Муфта (Код_муфты, Код_типа_муфты, Код_типоразмера_муфты, Длина) VALUES (@504, 9701, 9701, 1.5);
INSERT INTO Потребитель (Код_потребителя) VALUES (@505), (@506);
INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID) VALUES (@500, 9701);
)";

class CableLineCard : public TSpecialReportTest {
 protected:
  void SetUp() override {
    TSpecialReportTest::SetUp();
    InstallPassportCardServices();
    ASSERT_NO_FATAL_FAILURE(ExecScript(QString::fromUtf8(kLine)));
  }
  void TearDown() override {
    UninstallPassportCardServices();
    TSpecialReportTest::TearDown();
  }
  // The card's three sheets (empty when no workbook opened).
  QJsonArray Card() {
    const int32_t before = FApp->Workbooks()->Count();
    ComPtr<IPowerObject> object = FInfo->ObjectByID(ID(500));
    RunSpecialReport(FApp.get(), FInfo.get(), rkCableLinePassportCard, object.get(), QString());
    if (FApp->Workbooks()->Count() == before) return {};
    const QString file = FDir.filePath(QStringLiteral("line%1.xlsx").arg(++FSaves));
    FApp->Workbooks()->Item(FApp->Workbooks()->Count())->SaveCopyAs(file);
    return testing::ReadWorkbook(file)["sheets"].toArray();
  }
  static QString Text(const QJsonObject& Sheet, const char* Cell) { return Value(Sheet, Cell).toVariant().toString(); }
};

// The card: cover, data cells, the two tables side by side from row 18
// with the rows below them where they were, the works table's header
// alone.
TEST_F(CableLineCard, TheCardAndItsTables) {
  const QJsonArray card = Card();
  ASSERT_EQ(card.size(), 3);
  const QJsonObject cover = card[0].toObject();
  EXPECT_EQ(Text(cover, "C18"), QStringLiteral("Паспортная карта кабельной линии  КЛ-10 Карточная"));
  const QJsonObject s = card[1].toObject();
  const std::vector<std::pair<const char*, QString>> expected{
      {"C4", QStringLiteral("КЛ-10 Карточная")},
      {"C6", QString()},  // no consuming objects
      {"C8", QString()},  // no creation date
      {"C12", QStringLiteral("ООО Кабель")},
      {"C13", QString()},
      {"B18", QStringLiteral("К-1")},
      {"C18", QStringLiteral("ААБ-10 3х95")},
      {"D18", QStringLiteral("В траншее")},
      {"E18", QStringLiteral("100 м")},
      {"B19", QStringLiteral("К-2")},
      {"D19", QString()},
      {"B20", QStringLiteral("К-3")},
      {"C20", QString()},
      {"E20", QStringLiteral("50 м")},
      {"G18", QStringLiteral("М-1")},
      {"H18", QStringLiteral("Соединительная")},
      {"I18", QStringLiteral("СТп-10")},
      {"J18", QStringLiteral("1 шт")},
      {"G19", QString()},
      {"B21", QString()},
      {"B29", QStringLiteral("Общая длина")},
      {"C29", GeneralNumber(301.5)},
  };
  for (const auto& [cell, value] : expected) EXPECT_EQ(Text(s, cell), value) << cell;
  EXPECT_EQ(Cells(s)["E20"].toObject()["border"].toObject()["bottom"].toString(), QStringLiteral("thin"));
  const QJsonObject works = card[2].toObject();
  EXPECT_EQ(Text(works, "B3"), QStringLiteral("Вид работы"));
  EXPECT_FALSE(Cells(works)["B3"].toObject()["border"].toObject()["top"].toString().isEmpty());
  EXPECT_TRUE(Cells(works)["B4"].toObject()["border"].toObject()["left"].toString().isEmpty());
}

// None, one and two types of the consuming objects of the line's consumers.
TEST_F(CableLineCard, ConsumerTypes) {
  EXPECT_EQ(Text(Card()[1].toObject(), "C6"), QString());
  ExecScript(QStringLiteral("INSERT INTO ConsumingObjects (ID, Name, TypeID) VALUES (9701, 'Дом 1', 9701);"
                      "INSERT INTO ConsumingObjectConsumers (ConsumerID, ConsumingObjectID) VALUES (@505, 9701)"));
  EXPECT_EQ(Text(Card()[1].toObject(), "C6"), QStringLiteral("Жилой дом"));
  ExecScript(QStringLiteral("INSERT INTO ConsumingObjects (ID, Name, TypeID) VALUES (9702, 'Магазин 1', 9702);"
                      "INSERT INTO ConsumingObjectConsumers (ConsumerID, ConsumingObjectID) VALUES (@506, 9702)"));
  EXPECT_EQ(Text(Card()[1].toObject(), "C6"), QStringLiteral("Разные типы потребителей"));
}

// Without owners the line is "бесхозная"; past eleven rows only ten
// insertions are balanced, so the rows below move down by the rest.
TEST_F(CableLineCard, NoOwnersAndALongTable) {
  ExecScript(QStringLiteral("DELETE FROM PowerObjectOwners WHERE PowerObjectID = @500;"
                      "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, "
                      "Наименование) SELECT 990000 + n, 43, @500, 10 + n, 'К-' || (3 + n) FROM generate_series(1, 9) n;"
                      "INSERT INTO Отрезок_кабеля (Код_отрезка_кабеля, Длина) SELECT 990000 + n, 10 FROM "
                      "generate_series(1, 9) n"));
  const QJsonObject s = Card()[1].toObject();
  EXPECT_EQ(Text(s, "C12"), QStringLiteral("бесхозная"));
  EXPECT_EQ(Text(s, "B29"), QStringLiteral("К-12"));
  EXPECT_EQ(Text(s, "B30"), QStringLiteral("Общая длина"));
  EXPECT_EQ(Text(s, "C30"), GeneralNumber(391.5));
}

}  // namespace
}  // namespace tavex::reporttest
