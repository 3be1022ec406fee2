#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "reports/special/test_support_special.h"
#include "testing/printers.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

// A substation of its own beside the report network: a 10 kV switchgear
// with a second 10 kV section, a 0.4 kV section, three cells, five power
// transformers in one cell beside an auxiliary one and a regulating one,
// two buildings and a grounding loop; owner and serving organisations.
constexpr const char* kStation = R"(
DELETE FROM Constructions WHERE ConstructionID IN (9001, 9002);
INSERT INTO Справочник_типов_подстанций (Код_типа_подстанции, Описание) VALUES (901, 'КТП проходная') ON CONFLICT DO NOTHING;
INSERT INTO Справочник_назначений_ячеек (Код_назначения_ячейки, Описание) VALUES (901, 'Ввод') ON CONFLICT DO NOTHING;
INSERT INTO Справочник_типов_ячеек (Код_типа_ячейки, Описание) VALUES (901, 'КСО-366') ON CONFLICT DO NOTHING;
INSERT INTO Справочник_стройматериалов (Код_стройматериала, Описание) VALUES (901, 'Кирпич') ON CONFLICT DO NOTHING;
INSERT INTO Справочник_типов_заземлителей (Код_типа_заземлителя, Описание) VALUES (901, 'Вертикальный') ON CONFLICT DO NOTHING;
INSERT INTO LegalEntities (LegalEntityID, IsIndividual) VALUES (9501, false), (9601, false) ON CONFLICT DO NOTHING;
INSERT INTO Организация (Код_организации, Наименование) VALUES (9501, 'ООО Владелец'), (9601, 'Служба ПС') ON CONFLICT DO NOTHING;
INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование) VALUES
  (@300, 11, NULL, 9, 'ПС Паспортная'),
  (@301, 50, @300, 1, 'РУ-10'), (@302, 54, @300, 2, 'Секция 0,4'), (@303, 54, @301, 1, 'Секция 10-2'),
  (@304, 55, @302, 1, 'Яч-1'), (@305, 55, @301, 2, 'Яч-2'), (@306, 55, @303, 1, 'Яч-3'),
  (@310, 61, @305, 1, 'Т-1'), (@311, 61, @305, 2, 'Т-2'), (@312, 61, @305, 3, 'Т-3'), (@313, 61, @305, 4, 'Т-4'),
  (@314, 61, @305, 5, 'Т-5'), (@315, 61, @305, 6, 'ТСН'), (@316, 69, @305, 7, 'ЛРТ'),
  (@320, 51, @300, 3, 'Здание 1'), (@321, 51, @300, 4, 'Здание 2'), (@330, 110, @300, 5, 'Контур 1');
UPDATE Объект SET Инвентарный_номер = '0042' WHERE Код_объекта = @300;
INSERT INTO Подстанция (Код_подстанции, Код_типа_подстанции) VALUES (@300, 901);
INSERT INTO РУ (Код_РУ, Код_класса_напряжения) VALUES (@301, 8);
INSERT INTO Секция (Код_секции, Код_класса_напряжения) VALUES (@302, 10), (@303, 8);
INSERT INTO Ячейка (Код_ячейки, Код_типа_ячейки, Код_назначения_ячейки) VALUES (@304, 901, 901), (@305, NULL, NULL), (@306, 901, 901);
INSERT INTO Оборудование (Код_оборудования, Заводской_номер) VALUES
  (@310, '0077'), (@311, NULL), (@312, NULL), (@313, NULL), (@314, NULL), (@315, NULL);
INSERT INTO Трансформатор (Код_трансформатора, Snom, Собственных_нужд) VALUES
  (@310, 400, false), (@311, 250, false), (@312, 250, NULL), (@313, 250, false), (@314, 160, false), (@315, 25, true);
INSERT INTO Двухобмоточный_трансформатор (Код_трансформатора, Код_типа_трансформатора) VALUES (@310, 5);
INSERT INTO Constructions (ConstructionID, Длина, Ширина, Высота, Код_материала_стен) VALUES
  (9001, 6, 3.5, 2.8, 901), (9002, 4, 3, 2.5, NULL);
INSERT INTO Строительное_сооружение (Код_сооружения, ConstructionID) VALUES (@320, 9001), (@321, 9002);
INSERT INTO Контур_заземления (Код_контура, Код_типа_заземлителя, Сечение_полос) VALUES (@330, 901, 40);
INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID) VALUES (@300, 9501);
INSERT INTO PowerObjectUsers (PowerObjectID, LegalEntityID) VALUES (@300, 9601);
)";

class SubstationPassport : public TSpecialReportTest {
 protected:
  void SetUp() override {
    TSpecialReportTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(ExecScript(QString::fromUtf8(kStation)));
  }
};

// The whole sheet: general rows, two buildings (the second with its own
// header and a copy of the block), the loop, an equipment list per voltage
// (10 kV first, a cell under its holder's voltage), five transformer blocks
// without the auxiliary and the regulating one.
TEST_F(SubstationPassport, TheWholeSheet) {
  const QJsonObject s = Run(rkSubstationPassport, 300);
  ASSERT_FALSE(s.isEmpty());
  const QString kv04 = QStringLiteral("10\\") + GeneralNumber(0.4) + QStringLiteral(" кВ");
  const std::vector<std::pair<const char*, QString>> expected{
      {"A1", QStringLiteral("Паспорт подстанции: ПС Паспортная")},
      {"C4", QStringLiteral("0042")},
      {"C5", kv04},
      {"C8", QStringLiteral("КТП  c 5 трансформаторми")},
      {"C9", QStringLiteral("ООО Владелец")},
      {"A14", QStringLiteral("Здание ТП: Здание 1")},
      {"A15", QStringLiteral("1")},
      {"C17", QStringLiteral("6")},
      {"C18", GeneralNumber(3.5)},
      {"C21", QStringLiteral("Кирпич")},
      {"A34", QStringLiteral("Здание ТП: Здание 2")},
      {"A35", QStringLiteral("2")},
      {"C37", QStringLiteral("4")},
      {"C41", QString()},
      {"A57", QStringLiteral("1")},
      {"C57", QStringLiteral("Контур 1")},
      {"C59", QStringLiteral("Вертикальный 40 мм2")},
      {"A69", QStringLiteral("Спецификация  оборудования РУ 10 кВ")},
      {"B70", QStringLiteral("Яч-3")},
      {"C70", QStringLiteral("Ввод")},
      {"D70", QStringLiteral("КСО-366")},
      {"A71", QStringLiteral("2")},
      {"B71", QStringLiteral("Яч-2")},
      {"A72", QStringLiteral("Спецификация  оборудования РУ ") + GeneralNumber(0.4) + QStringLiteral(" кВ")},
      {"B73", QStringLiteral("Яч-1")},
      {"C78", QStringLiteral("Т-1")},
      {"C81", QStringLiteral("ТМ-400/10")},
      {"C82", QStringLiteral("400")},
      {"C83", QStringLiteral("10")},
      {"C84", QStringLiteral("0077")},
      {"C88", QStringLiteral("Т-2")},
      {"C98", QStringLiteral("Т-3")},
      {"C108", QStringLiteral("Т-4")},
      {"C118", QStringLiteral("Т-5")},
      {"C122", QStringLiteral("160")},
      {"C128", QString()},
  };
  for (const auto& [cell, value] : expected) EXPECT_EQ(Value(s, cell).toVariant().toString(), value) << cell;
  // The copied building block is centred.
  EXPECT_EQ(Cells(s)["B36"].toObject()["halign"].toString(), QStringLiteral("center"));
  EXPECT_EQ(SpecialReportContext().CurrObj->Id(), ID(300));
}

// Neither switchgears nor sections, buildings or loops: no voltage text, no
// equipment list, no transformer.
TEST_F(SubstationPassport, AnEmptySubstation) {
  const QJsonObject s = Run(rkSubstationPassport, 14);
  EXPECT_EQ(Value(s, "A1").toString(), QStringLiteral("Паспорт подстанции: ПС Вторая"));
  EXPECT_EQ(Value(s, "C8").toString(), QStringLiteral("без трансформаторов"));
  EXPECT_TRUE(Value(s, "C5").toString().isEmpty());
  for (const auto& [cell, value] : Cells(s).toVariantMap().toStdMap())
    EXPECT_FALSE(value.toMap()["value"].toString().startsWith(QStringLiteral("Спецификация"))) << cell.toStdString();
}

// A current object of another kind: the user is told, no workbook opens;
// an object list names no substation: nothing.
TEST_F(SubstationPassport, AnObjectOfAnotherKindOrAListOpensNoWorkbook) {
  FAnswers.Answer(ui::mrOk);
  EXPECT_TRUE(Run(rkSubstationPassport, 25).isEmpty());
  EXPECT_TRUE(FAnswers.LastText().contains(QStringLiteral("подстанция")));
  EXPECT_TRUE(Run(rkSubstationPassport, 0, QStringLiteral("(%1)").arg(ID(10))).isEmpty());
  EXPECT_EQ(FApp->Workbooks()->Count(), 0);
}

TEST(SubstationTypeText, WordAndPhrase) {
  const std::vector<std::tuple<const char*, size_t, const char*>> cases{
      {"КТП проходная", 0, "КТП без трансформаторов"},
      {"КТП проходная", 1, "КТП с одним трансформатором"},
      {"ЗТП", 2, "ЗТП с двумя трансформаторами"},  // no blank: the whole word and one
      {"", 3, "с тремя трансформаторами"},
      {"ПС 110 кВ", 4, "ПС с четырмя трансформаторми"},
      {"ПС 110 кВ", 12, "ПС  c 12 трансформаторми"},
  };
  for (const auto& [type, n, text] : cases)
    EXPECT_EQ(passport::SubstationTypeText(QString::fromUtf8(type), n), QString::fromUtf8(text)) << type << n;
}

}  // namespace
}  // namespace tavex::reporttest
