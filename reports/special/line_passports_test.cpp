#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "plugin/core/power_services.h"
#include "reports/special/test_support_special.h"
#include "testing/printers.h"
#include "plugin/core/test_support_services.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

// Three lines beside the report network.
// A 0.4 kV line with two child lines: the first with six supports of every
// class (a post material "Дерево" that is no wood, two concrete stubs, a
// strut, grounding loops), six insulators of two types, three pieces of two
// wire types and one branch; the second without supports, owner or pieces,
// and with three branches.
// A 10 kV line with two branches: the first with three supports (one of a
// post kind without a dictionary row), two dischargers, a disconnector and
// two wire types differing in letter case only; the second with two
// sub-branches.
// A cable line with two segments and three muffs, and one with a muff only.
constexpr const char* kLines = R"(
INSERT INTO Справочник_видов_стоек (Код_вида_стойки, Материал_стойки) VALUES
  (901, 'дерево'), (902, 'железобетон'), (903, 'металл'), (904, 'Дерево') ON CONFLICT DO NOTHING;
INSERT INTO Справочник_видов_опор (Код_вида_опоры, Описание, Код_вида_стойки) VALUES
  (901, 'Д', 901), (902, 'Ж', 902), (903, 'М', 903), (904, 'Д2', 904), (905, 'Х', 999);
INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (901, 'АС-35'), (902, 'А-50'), (903, 'ас-35');
INSERT INTO Справочник_типов_разрядников (Код_типа_разрядника, Описание) VALUES (901, 'РВО-10') ON CONFLICT DO NOTHING;
INSERT INTO Справочник_разъединителей (Код_типа_разъединителя, Описание, Unom) VALUES (901, 'РЛНД-10', 10);
INSERT INTO Справочник_кабелей (Код_типа_кабеля, Описание) VALUES (901, 'АСБ-10 3х120');
INSERT INTO Справочник_типов_муфт (Код_типа_муфты, Описание) VALUES (901, 'СТп-10') ON CONFLICT DO NOTHING;
INSERT INTO LegalEntities (LegalEntityID, IsIndividual) VALUES (9501, false) ON CONFLICT DO NOTHING;
INSERT INTO Организация (Код_организации, Наименование) VALUES (9501, 'ООО Владелец') ON CONFLICT DO NOTHING;
INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование) VALUES
  (@400, 10, NULL, 1, 'ВЛ-0,4 Главная'), (@401, 10, @400, 1, 'Участок 1'), (@402, 10, @400, 2, 'Участок 2'),
  (@410, 31, @401, 1, 'Оп 1'), (@411, 31, @401, 2, 'Оп 2'), (@412, 31, @401, 3, 'Оп 3'),
  (@413, 31, @401, 4, 'Оп 4'), (@414, 31, @401, 5, 'Оп 5'), (@415, 31, @401, 6, 'Оп 6'),
  (@420, 45, @401, 7, 'От 1'), (@421, 45, @401, 8, 'От 2'), (@422, 45, @401, 9, 'От 3'),
  (@430, 110, @410, 1, 'К1'), (@431, 110, @412, 1, 'К2'), (@432, 110, @414, 1, 'К3'),
  (@440, 10, @401, 10, 'Отв 1-1'),
  (@441, 10, @402, 1, 'Отв 2-1'), (@442, 10, @402, 2, 'Отв 2-2'), (@443, 10, @402, 3, 'Отв 2-3'),
  (@500, 8, NULL, 1, 'ВЛ-10 Фидер 5'), (@501, 8, @500, 1, 'Отпайка 1'), (@502, 8, @500, 2, 'Отпайка 2'),
  (@510, 31, @501, 1, 'Оп 1'), (@511, 31, @501, 2, 'Оп 2'), (@512, 31, @501, 3, 'Оп 3'),
  (@515, 45, @501, 4, 'От 1'), (@516, 45, @501, 5, 'От 2'),
  (@520, 108, @510, 1, 'Р1'), (@521, 77, @510, 2, 'Р2'), (@522, 108, @511, 1, 'Р3'), (@530, 110, @510, 3, 'К'),
  (@540, 8, @502, 1, 'Ответвление 1'), (@541, 8, @502, 2, 'Ответвление 2'), (@545, 45, @540, 1, 'От'),
  (@600, 8, NULL, 1, 'КЛ-10 №5'), (@601, 43, @600, 1, 'Отрезок 1'), (@602, 43, @600, 2, 'Отрезок 2'),
  (@610, 32, @600, 3, 'Муфта 1'), (@611, 32, @600, 4, 'Муфта 2'), (@612, 32, @600, 5, 'Муфта 3'),
  (@620, 8, NULL, 2, 'КЛ-10 №6'), (@621, 32, @620, 1, 'Муфта концевая');
UPDATE Объект SET Инвентарный_номер = '0400' WHERE Код_объекта = @400;
UPDATE Объект SET Инвентарный_номер = '0443' WHERE Код_объекта = @443;
UPDATE Объект SET Инвентарный_номер = '0010' WHERE Код_объекта = @500;
INSERT INTO Линия (Код_линии) VALUES (@400), (@401), (@402), (@440), (@441), (@442), (@443), (@500), (@501), (@502),
  (@540), (@541), (@600), (@620);
INSERT INTO Опора (Код_опоры, Код_вида_опоры, Количество_приставок, Материал_приставок, Количество_подкосов) VALUES
  (@410, 901, 0, 0, 0), (@411, 901, 2, 2, 0), (@412, 901, 0, 0, 1), (@413, 902, 0, 0, 1), (@414, 904, 1, 2, 0),
  (@415, 903, 0, 0, 0), (@510, 901, 0, 0, 0), (@511, 902, 0, 0, 0), (@512, 905, 2, 2, 0);
INSERT INTO Контур_заземления (Код_контура) VALUES (@430), (@431), (@432), (@530);
INSERT INTO Изолятор (Код_изолятора, Код_объекта, Код_опорного_изолятора, Код_подвесного_изолятора) VALUES
  (901, @410, 2, NULL), (902, @410, 2, NULL), (903, @412, NULL, 1), (904, @411, 2, NULL), (905, @413, 2, NULL),
  (906, @415, NULL, 1);
INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Код_типа_провода, Длина) VALUES
  (@420, 901, 100), (@421, 902, 30), (@422, 901, 50), (@515, 901, 200), (@516, 903, 10), (@545, 902, 40);
INSERT INTO Оборудование (Код_оборудования) VALUES (@520), (@521), (@522);
INSERT INTO Разрядник (Код_разрядника, Код_типа_разрядника) VALUES (@520, 901), (@522, 901);
INSERT INTO Коммутатор (Код_коммутатора) VALUES (@521);
INSERT INTO Разъединитель (Код_коммутатора, Код_типа_разъединителя) VALUES (@521, 901);
INSERT INTO Отрезок_кабеля (Код_отрезка_кабеля, Код_типа_кабеля, Длина) VALUES (@601, 1, 300), (@602, 901, 150);
INSERT INTO Муфта (Код_муфты, Код_типа_муфты) VALUES (@610, 901), (@611, NULL), (@612, 901), (@621, 901);
INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID) VALUES (@401, 9501), (@500, 9501);
)";

class LinePassports : public TSpecialReportTest {
 protected:
  void SetUp() override {
    TSpecialReportTest::SetUp();
    ExecScript(QString::fromUtf8(kLines));
  }
  void ExpectCells(const QJsonObject& Sheet, const std::vector<std::pair<const char*, QString>>& Expected) {
    for (const auto& [cell, value] : Expected) EXPECT_EQ(Value(Sheet, cell).toVariant().toString(), value) << cell;
  }
  static QString Km(double Metres) { return GeneralNumber(Metres / 1000) + QStringLiteral(" м"); }

  // The line chooser, answered by each test.
  testing::TScopedCatalogueWindows FCatalogue;
};

// The main line, two child-line blocks (the second a copy of the first's
// rows), the census and summaries of the first, the owner and its absence,
// and the branch rows: the first child's in the template's table, the
// second's in a copy of it, one copy of five rows per further branch.
TEST_F(LinePassports, ALineOfPointFourKilovoltsWithChildLinesAndBranches) {
  const QJsonObject s = Run(rkLine04Passport, 400);
  ASSERT_FALSE(s.isEmpty());
  const QString n1 = QStringLiteral("1 шт"), n0 = QStringLiteral("0 шт");
  ExpectCells(s, {
                     {"A1", QStringLiteral("Паспорт линии 0,4кВ: ВЛ-0,4 Главная")},
                     {"C3", QStringLiteral("ВЛ-0,4 Главная")},
                     {"C5", QStringLiteral("0400")},
                     {"C8", QStringLiteral("2")},
                     // The first child line.
                     {"C11", QStringLiteral("Участок 1")},
                     {"C13", QStringLiteral("ООО Владелец")},
                     {"C16", Km(180)},
                     {"C17", QStringLiteral("3 шт")},  // wood, "Дерево" not among them
                     {"C18", n1},                      // wood on concrete stubs
                     {"C19", n1},                      // concrete
                     {"C20", QStringLiteral("3 шт")},  // stubs: two and one, whatever the material
                     {"C21", QStringLiteral("3 шт")},  // grounded, "Дерево" among them
                     {"C22", QStringLiteral("ШФ-10:4; ПС-70:2; ")},
                     {"D23", n1}, {"D24", n1}, {"D25", n1}, {"D26", n1}, {"D27", n1}, {"D28", n1},
                     {"D29", n1}, {"D30", n0}, {"D31", n1},
                     {"C32", QStringLiteral("АС-35:150; А-50:30; ")},
                     {"C35", QStringLiteral("1")},
                     {"A37", QStringLiteral("1")},
                     {"C37", QStringLiteral("Отв 1-1")},
                     // The second, in the copy of the block.
                     {"A41", QStringLiteral("Участок линии")},
                     {"B53", QStringLiteral("Изоляторы")},
                     {"C42", QStringLiteral("Участок 2")},
                     {"C44", QStringLiteral("бесхозная")},
                     {"C48", n0},
                     {"D62", n0},
                     {"C53", QString()},
                     {"C66", QStringLiteral("3")},
                     {"A67", QStringLiteral("Ответвления")},
                     {"A68", QStringLiteral("1")},
                     {"C68", QStringLiteral("Отв 2-1")},
                     {"B68", QStringLiteral("Наименование")},
                     {"A73", QStringLiteral("2")},
                     {"C73", QStringLiteral("Отв 2-2")},
                     {"B73", QStringLiteral("Наименование")},
                     {"A78", QStringLiteral("3")},
                     {"C78", QStringLiteral("Отв 2-3")},
                     {"C79", QStringLiteral("0443")},
                     {"B81", QStringLiteral("Длина")},
                 });
  EXPECT_EQ(Cells(s)["B73"].toObject()["halign"].toString(), QStringLiteral("center"));
  EXPECT_EQ(SpecialReportContext().CurrObj->Id(), ID(400));
}

// Without child lines only the main rows are written; the template's
// block keeps its labels.
TEST_F(LinePassports, AChildLineAloneKeepsTheTemplateBlock) {
  const QJsonObject s = Run(rkLine04Passport, 441);
  ASSERT_FALSE(s.isEmpty());
  ExpectCells(s, {{"C8", QStringLiteral("0")}, {"C11", QString()}, {"B11", QStringLiteral("Наименование")},
                  {"A36", QStringLiteral("Ответвления")}});
}

// Two branches: the census of the first (wood not on stubs, a support of
// an unknown post kind counted only by the rows that ignore the material),
// the summaries (wire types differing in case kept apart), the template's
// sub-branch rows left empty by the first branch, the second branch's
// sub-branches in a copy of them.
TEST_F(LinePassports, ALineOfTenKilovoltsWithBranchesAndSubBranches) {
  const QJsonObject s = Run(rkLine6To10Passport, 500);
  ASSERT_FALSE(s.isEmpty());
  const QString n1 = QStringLiteral("1 шт"), n0 = QStringLiteral("0 шт");
  ExpectCells(s, {
                     {"A1", QStringLiteral("Паспорт линии 10 кВ: ВЛ-10 Фидер 5")},
                     {"C3", QStringLiteral("ВЛ-10 Фидер 5")},
                     {"C5", QStringLiteral("10 кВ")},
                     {"C6", QStringLiteral("0010")},
                     {"C9", QStringLiteral("ООО Владелец")},
                     {"A13", QStringLiteral("1")},
                     {"C13", QStringLiteral("Отпайка 1")},
                     {"C14", QStringLiteral("3 шт")},
                     {"C16", n1},                     // wood, not on stubs
                     {"C17", n0},
                     {"C18", n1},                     // concrete
                     {"C19", QStringLiteral("2 шт")}, // the unknown kind's stubs
                     {"C20", n1},                     // grounded
                     {"D21", n1}, {"D22", n0}, {"D23", n0}, {"D24", n1}, {"D27", n1}, {"D29", n0},
                     {"C30", QStringLiteral("АС-35:200; ас-35:10; ")},
                     {"C31", Km(210)},
                     {"C32", QString()},
                     {"C33", QStringLiteral("РВО-10:2; ")},
                     {"C34", QStringLiteral("РЛНД-10:1; ")},
                     {"C35", QStringLiteral("0")},
                     {"C37", QString()},
                     {"B37", QStringLiteral("Наименование")},
                     // The second branch in the copy of the block.
                     {"A41", QStringLiteral("Отпайка")},
                     {"A42", QStringLiteral("2")},
                     {"C42", QStringLiteral("Отпайка 2")},
                     {"C43", QStringLiteral("0 шт")},
                     {"C64", QStringLiteral("2")},
                     {"A65", QStringLiteral("Ответвления 10 кВ")},
                     {"A66", QStringLiteral("1")},
                     {"C66", QStringLiteral("Ответвление 1")},
                     {"C68", QStringLiteral("А-50:40; ")},
                     {"C69", Km(40)},
                     {"A71", QStringLiteral("2")},
                     {"B71", QStringLiteral("Наименование")},
                     {"C71", QStringLiteral("Ответвление 2")},
                     {"C73", QString()},
                 });
}

// Segments and muffs, each block after the first in a copy (a muff's name
// merged over its rows); muffs numbered, segments not; a muff type without a row leaves its cell empty.
// A line with one muff only: the muff block starts right below the
// segment rows it has not.
TEST_F(LinePassports, ACableLineWithSegmentsAndMuffs) {
  const QJsonObject s = Run(rkCableLinePassport, 600);
  ASSERT_FALSE(s.isEmpty());
  ExpectCells(s, {
                     {"A1", QStringLiteral("Паспорт кабельной линии 10 кВ: КЛ-10 №5")},
                     {"D3", QStringLiteral("КЛ-10 №5")},
                     {"D4", QStringLiteral("10 кВ")},
                     {"D12", QStringLiteral("300 м")},
                     {"D13", QStringLiteral("ААБ-10 3х95")},
                     {"A12", QString()},
                     {"D15", QStringLiteral("150 м")},
                     {"D16", QStringLiteral("АСБ-10 3х120")},
                     {"B16", QStringLiteral("Марка кабеля")},
                     {"A19", QStringLiteral("1")},
                     {"B19", QStringLiteral("Муфта 1")},
                     {"D19", QStringLiteral("СТп-10")},
                     {"A24", QStringLiteral("2")},
                     {"B24", QStringLiteral("Муфта 2")},
                     {"D24", QString()},
                     {"A29", QStringLiteral("3")},
                     {"B29", QStringLiteral("Муфта 3")},
                     {"D29", QStringLiteral("СТп-10")},
                 });
  const QJsonObject one = Run(rkCableLinePassport, 620);
  ExpectCells(one, {{"D8", QStringLiteral("бесхозная")},
                    {"A13", QStringLiteral("1")},
                    {"B13", QStringLiteral("Муфта концевая")},
                    {"D13", QStringLiteral("СТп-10")}});
}

// The chooser: cancelled, no workbook; a line chosen becomes the context's
// object. A current object of another kind: the user is told, no workbook;
// an object list alone names no line.
TEST_F(LinePassports, TheLineIsChosenOrTheReportEndsBeforeAnyWorkbook) {
  QList<int32_t> types;
  int32_t answer = -1;
  FCatalogue->OnSelectObjectByTypes = [&](const QList<int32_t>& Types, const QString&, const QList<int32_t>&,
                                          IPowerObject*) {
    types = Types;
    return answer;
  };
  for (TReportKindCode kind : {rkLine04Passport, rkLine6To10Passport, rkCableLinePassport})
    EXPECT_TRUE(Run(kind).isEmpty()) << ReportKindNumber(kind);
  EXPECT_TRUE(types.contains(ObjectKindNumber(potLine10))) << "the cable line's group";
  answer = ID(600);
  EXPECT_EQ(Value(Run(rkCableLinePassport), "D3").toString(), QStringLiteral("КЛ-10 №5"));
  EXPECT_EQ(SpecialReportContext().CurrObj->Id(), ID(600));

  FAnswers.Answer(ui::mrOk);
  EXPECT_TRUE(Run(rkLine6To10Passport, 10).isEmpty());
  EXPECT_TRUE(FAnswers.LastText().contains(QStringLiteral("линия"))) << FAnswers.LastText().toStdString();
  EXPECT_TRUE(Run(rkLine04Passport, 0, QStringLiteral("(%1)").arg(ID(400))).isEmpty());
  EXPECT_EQ(FApp->Workbooks()->Count(), 1);
}

// Each support is loaded once per branch: ten times the supports take
// about ten times as long, not a hundred.
TEST_F(LinePassports, TimeGrowsWithTheSupportsLinearly) {
  auto generate = [&](int Line, int Supports) {
    ExecScript(QStringLiteral(
             "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование) "
             "VALUES (@%1, 8, NULL, 1, 'Линия'), (@%2, 8, @%1, 1, 'Отпайка');"
             "INSERT INTO Линия (Код_линии) VALUES (@%1), (@%2);"
             "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование) "
             "SELECT 100000 + %3 * 10000 + g, 31, @%2, g, 'Оп ' || g FROM generate_series(1, %4) g;"
             "INSERT INTO Опора (Код_опоры, Код_вида_опоры, Материал_приставок, Количество_приставок) "
             "SELECT 100000 + %3 * 10000 + g, 901 + g % 3, g % 3, 1 FROM generate_series(1, %4) g")
             .arg(Line)
             .arg(Line + 1)
             .arg(Line / 10)
             .arg(Supports));
  };
  ASSERT_NO_FATAL_FAILURE(generate(700, 100));
  ASSERT_NO_FATAL_FAILURE(generate(710, 1000));
  ExpectLinearWork(rkLine6To10Passport, 700, 710, "C14", QStringLiteral("100 шт"), QStringLiteral("1000 шт"), "line passport, supports");
}

}  // namespace
}  // namespace tavex::reporttest
