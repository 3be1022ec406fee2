#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "platform/spreadsheet/interfaces.h"
#include "reports/special/passports/passport_cards.h"
#include "reports/special/test_support_special.h"
#include "reports/standard/scope/report_scope.h"
#include "testing/printers.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

// A net of two substations. The first: a 10 kV switchgear whose cell
// holds a cell group with a breaker and a load, a 0.4 kV section whose
// cell holds a disconnector, two power transformers and a load; two
// buildings (five doors, then one), a grounding mat, measured currents of
// the first load (two measurements of phase a), a consuming object with
// technical conditions, an approved work. The second substation is bare.
constexpr const char* kNet = R"(
DELETE FROM Constructions WHERE ConstructionID IN (9101, 9102, 9103);
DELETE FROM Дверь_строения WHERE ConstructionID IN (9101, 9102);
DELETE FROM ConsumingObjects WHERE ID = 9401;
DELETE FROM Значения_измерений WHERE Код_измерения IN (9501, 9502);
DELETE FROM Измерение WHERE Код_измерения IN (9501, 9502);
DELETE FROM Работа WHERE Код_работы IN (9601, 9602);
INSERT INTO Справочник_типов_подстанций (Код_типа_подстанции, Описание) VALUES (902, 'КТП киосковая') ON CONFLICT DO NOTHING;
INSERT INTO Справочник_типов_ячеек (Код_типа_ячейки, Описание) VALUES (902, 'КСО-393') ON CONFLICT DO NOTHING;
INSERT INTO Справочник_назначений_ячеек (Код_назначения_ячейки, Описание) VALUES (902, 'Отходящая') ON CONFLICT DO NOTHING;
INSERT INTO Справочник_вакуумных_выключателей (Код_типа_выключателя, Описание) VALUES (902, 'ВВ/TEL-10') ON CONFLICT DO NOTHING;
INSERT INTO Справочник_разъединителей (Код_типа_разъединителя, Описание) VALUES (902, 'РЛНД-10') ON CONFLICT DO NOTHING;
INSERT INTO Справочник_двухобм_тр (Код_типа_трансформатора, Описание) VALUES (902, 'ТМ-250/10') ON CONFLICT DO NOTHING;
INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование) VALUES
  (@400, 1000, NULL, 9, 'Сеть Карточная'),
  (@401, 11, @400, 1, 'ТП-1'), (@402, 11, @400, 2, 'ТП-2'),
  (@410, 50, @401, 1, 'РУ-10'), (@411, 55, @410, 1, 'Яч-1'), (@412, 111, @411, 1, 'Группа 3'),
  (@413, 72, @412, 1, 'В-1'), (@450, 1001, @412, 2, 'Нагрузка 1'),
  (@420, 54, @401, 2, 'Секция 0,4'), (@421, 55, @420, 1, 'Яч-5'), (@422, 77, @421, 1, 'Р-1'),
  (@423, 61, @421, 2, 'Т-1'), (@424, 61, @421, 3, 'Т-2'), (@451, 1001, @421, 4, 'Нагрузка 2'),
  (@430, 51, @401, 3, 'Здание 1'), (@431, 51, @401, 4, 'Здание 2'), (@440, 110, @401, 5, 'Контур');
UPDATE Объект SET Инвентарный_номер = '0099' WHERE Код_объекта = @401;
UPDATE Объект SET Инвентарный_номер = 'З-1' WHERE Код_объекта = @430;
INSERT INTO Сеть (Код_сети, Классы_напряжения) VALUES (@400, 0);
INSERT INTO Подстанция (Код_подстанции, Код_типа_подстанции) VALUES (@401, 902), (@402, NULL);
INSERT INTO РУ (Код_РУ, Код_класса_напряжения) VALUES (@410, 8);
INSERT INTO Секция (Код_секции, Код_класса_напряжения) VALUES (@420, 10);
INSERT INTO Ячейка (Код_ячейки, Код_типа_ячейки, Код_назначения_ячейки, Номер_ячейки) VALUES (@411, 902, 902, 1), (@421, 902, NULL, 5);
INSERT INTO Группа_ячейки (Код_группы, Номер) VALUES (@412, 3);
INSERT INTO Оборудование (Код_оборудования, Заводской_номер) VALUES (@413, NULL), (@422, NULL), (@423, '0055'), (@424, NULL);
INSERT INTO Коммутатор (Код_коммутатора) VALUES (@413), (@422);
INSERT INTO Выключатель (Код_коммутатора) VALUES (@413);
INSERT INTO Вакуумный_выключатель (Код_коммутатора, Код_типа_выключателя) VALUES (@413, 902);
INSERT INTO Разъединитель (Код_коммутатора, Код_типа_разъединителя) VALUES (@422, 902);
INSERT INTO Трансформатор (Код_трансформатора, Snom, Собственных_нужд) VALUES (@423, 0.25, false), (@424, 0.4, false);
INSERT INTO Двухобмоточный_трансформатор (Код_трансформатора, Код_типа_трансформатора) VALUES (@423, 902), (@424, NULL);
INSERT INTO Constructions (ConstructionID, Длина, Ширина, Высота) VALUES (9101, 6, 4, 3), (9102, 5, 3, 2.5), (9103, 20, 10, 6);
INSERT INTO Строительное_сооружение (Код_сооружения, ConstructionID) VALUES (@430, 9101), (@431, 9102);
INSERT INTO Дверь_строения (ConstructionID, Наименование, Ширина, Высота) VALUES
  (9101, 'Д1', 1.0, 2), (9101, 'Д2', 1.1, 2), (9101, 'Д3', 1.2, 2), (9101, 'Д4', 1.3, 2), (9101, 'Д5', 1.4, 2),
  (9102, 'Ворота', 2.5, 2.2);
INSERT INTO Контур_заземления (Код_контура) VALUES (@440);
INSERT INTO Buildings (BuildingID) VALUES (9103);
INSERT INTO ConsumingObjects (ID, Name, Category, BuildingID) VALUES (9401, 'Магазин', 3, 9103);
INSERT INTO ConsumingObjectConsumers (ConsumerID, ConsumingObjectID) VALUES (@450, 9401);
INSERT INTO TCApplications (TCApplicationID, ConsumingObjectID, Pmax) VALUES (9401, 9401, 15);
INSERT INTO TCSpecs (SpecID, SpecNumber) VALUES (9401, 'ТУ-17');
INSERT INTO Спр_типов_значений_измерений (Код_типа_значения, Наименование) VALUES
  (9501, 'Ia'), (9502, 'I b'), (9503, 'Iс'), (9504, 'I0'), (9505, 'U ab') ON CONFLICT DO NOTHING;
INSERT INTO Измерение (Код_измерения, Код_объекта, Дата_измерения) VALUES
  (9501, @450, '2026-01-10'), (9502, @450, '2026-02-10');
INSERT INTO Значения_измерений (Код_измерения, Код_типа_значения, Значение) VALUES
  (9501, 9501, 10), (9501, 9502, 11), (9501, 9503, 12), (9501, 9504, 1), (9501, 9505, 400),
  (9502, 9501, 14);
INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Класс_работы) VALUES (9601, 'Ремонт кровли', 5) ON CONFLICT DO NOTHING;
INSERT INTO Работа (Код_работы, Код_объекта, Код_вида_работы, Является_утвержденной, Дата_окончания_по_графику) VALUES
  (9601, @401, 9601, true, '2026-05-01'), (9602, @401, 9601, false, '2026-06-01');
)";

class TPPassportCard : public TSpecialReportTest {
 protected:
  void SetUp() override {
    TSpecialReportTest::SetUp();
    InstallPassportCardServices();
    ASSERT_NO_FATAL_FAILURE(ExecScript(QString::fromUtf8(kNet)));
  }
  void TearDown() override {
    UninstallPassportCardServices();
    TSpecialReportTest::TearDown();
  }
  // The workbooks the run opened, each as its list of sheets.
  std::vector<QJsonArray> RunCard(int ObjectN, const QString& List = QString()) {
    const int32_t before = FApp->Workbooks()->Count();
    ComPtr<IPowerObject> object = ObjectN ? FInfo->ObjectByID(ID(ObjectN)) : nullptr;
    RunSpecialReport(FApp.get(), FInfo.get(), rkSubstationPassportCard, object.get(), List);
    std::vector<QJsonArray> books;
    for (int32_t i = before + 1; i <= FApp->Workbooks()->Count(); ++i) {
      const QString file = FDir.filePath(QStringLiteral("card%1.xlsx").arg(++FSaves));
      FApp->Workbooks()->Item(i)->SaveCopyAs(file);
      books.push_back(testing::ReadWorkbook(file)["sheets"].toArray());
    }
    return books;
  }
  static QString Text(const QJsonArray& Book, int Sheet, const char* Cell) {
    return Value(Book.at(Sheet - 1).toObject(), Cell).toVariant().toString();
  }
};

// The net gives one workbook a substation; the first one's five sheets.
TEST_F(TPPassportCard, ANetGivesAWorkbookPerSubstation) {
  SetLogPrecision(lpMain);
  const std::vector<QJsonArray> books = RunCard(400);
  ASSERT_EQ(books.size(), 2u);
  EXPECT_EQ(SpecialReportContext().CurrObj, nullptr);
  const QJsonArray& b = books[0];
  const std::vector<std::tuple<int, const char*, QString>> expected{
      {1, "C18", QStringLiteral("Паспортная карта ТП ТП-1")},
      {2, "G8", QStringLiteral("0099")},
      {2, "B11", QStringLiteral("ТП-1")},
      {2, "H11", QStringLiteral("КТП киосковая")},
      // Buildings: the door headers once, in the header row; the first four
      // of five doors; both rows keep their door values.
      {2, "G14", QStringLiteral("З-1")},
      {2, "I17", QStringLiteral("Д1,\nl/h, м.")},
      {2, "N17", QStringLiteral("Д4,\nl/h, м.")},
      {2, "B18", QStringLiteral("6")},
      {2, "I18", QStringLiteral("l=1.000,\nh=2.000")},
      {2, "N18", QStringLiteral("l=1.300,\nh=2.000")},
      {2, "O18", QString()},
      {2, "B19", QStringLiteral("5")},
      {2, "I19", QStringLiteral("l=2.500,\nh=2.200")},
      // Without "TransTable" and "GroundTable" the tables follow the rows
      // inserted above them: one building row, then one transformer row.
      {2, "B22", QStringLiteral("Силовые трансформаторы")},
      {2, "B24", QStringLiteral("Т-1")},
      {2, "D24", QStringLiteral("ТМ-250/10")},
      {2, "G24", QStringLiteral("250")},
      {2, "I24", QStringLiteral("0055")},
      {2, "B25", QStringLiteral("Т-2")},
      {2, "B26", QStringLiteral("Контур заземления")},
      // Equipment: a group per voltage, the cell's group number with the
      // 0.4 kV cell number, the group's equipment for a grouped cell.
      {3, "B4", QStringLiteral("Спецификация оборудования РУ 10 кВ")},
      {3, "B6", QStringLiteral("№ячейки")},
      {3, "B7", QStringLiteral("1")},
      {3, "C7", QStringLiteral("КСО-393")},
      {3, "D7", QStringLiteral("Отходящая")},
      {3, "E7", QStringLiteral("Выключатель вакуумный")},
      {3, "F7", QStringLiteral("ВВ/TEL-10")},
      {3, "B9", QStringLiteral("Спецификация оборудования РУ ") + GeneralNumber(0.4) + QStringLiteral(" кВ")},
      {3, "B11", QStringLiteral("№ячейки, группы")},
      {3, "B12", QStringLiteral("5, ")},
      {3, "E12", QStringLiteral("Разъединитель")},
      {3, "F12", QStringLiteral("РЛНД-10")},
      {3, "F13", QStringLiteral("ТМ-250/10")},
      {3, "E14", QStringLiteral("Трансформатор двухобмоточный")},
      // Loads: cell and group of the first, its consuming object and
      // technical conditions; the second without either.
      {4, "B6", QStringLiteral("1")},
      {4, "C6", QStringLiteral("3")},
      {4, "D6", QStringLiteral("Магазин")},
      {4, "F6", QStringLiteral("3")},
      {4, "G6", QStringLiteral("Нагрузка 1")},
      {4, "H6", QStringLiteral("ТУ-17")},
      {4, "I6", QStringLiteral("15")},
      {4, "B7", QStringLiteral("5")},
      {4, "C7", QString()},
      {4, "D7", QString()},
      {4, "G7", QStringLiteral("Нагрузка 2")},
      // Works: approved only, two rows below the title.
      {5, "B5", QStringLiteral("Ремонт кровли")},
      {5, "B6", QString()},
  };
  for (const auto& [sheet, cell, value] : expected) EXPECT_EQ(Text(b, sheet, cell), value) << sheet << " " << cell;
  EXPECT_EQ(Text(books[1], 1, "C18"), QStringLiteral("Паспортная карта ТП ТП-2"));
  EXPECT_EQ(Text(books[1], 2, "B23"), QString());
  EXPECT_EQ(Text(books[1], 2, "B24"), QStringLiteral("Контур заземления"));
  const QStringList log = testing::LogLines(FSettings.Path(QStringLiteral("test.log")));
  EXPECT_TRUE(log.contains(QStringLiteral(">>>Формирование отчёта \"Паспортная карта ТП\"")));
  EXPECT_TRUE(log.contains(QStringLiteral("<<<Формирование отчёта \"Паспортная карта ТП\"")));
  EXPECT_TRUE(FApp->Visible());
  EXPECT_TRUE(FApp->ScreenUpdating());
  EXPECT_TRUE(FApp->DisplayAlerts());
}

// Phase a, b and c (Latin or Cyrillic letters) and the neutral: the last
// measurement of a phase wins, the date is the last matching one, a value
// of no phase is not written.
TEST_F(TPPassportCard, MeasuredCurrentsByPhase) {
  const std::vector<QJsonArray> books = RunCard(401);
  ASSERT_EQ(books.size(), 1u);
  const QJsonObject loads = books[0].at(3).toObject();
  EXPECT_EQ(Value(loads, "L6").toDouble(), 14);
  EXPECT_EQ(Value(loads, "M6").toDouble(), 11);
  EXPECT_EQ(Value(loads, "N6").toDouble(), 12);
  EXPECT_EQ(Value(loads, "O6").toDouble(), 1);
  EXPECT_TRUE(Value(loads, "K6").toString().startsWith(QStringLiteral("2026-02-10"))) << QJsonDocument(Cells(loads)["K6"].toObject()).toJson().toStdString();
  EXPECT_TRUE(Value(loads, "L7").isNull());

  const std::vector<std::pair<const char*, int32_t>> names{
      {"Ia", 12}, {"I A", 12}, {"Iа", 12}, {"I b", 13}, {"Iв", 13}, {"IC", 14}, {"Iс", 14},
      {"I0", 15}, {"U ab", 0}, {"", 0},   {"Ia I0", 15}, {"Ic Ib", 14}};
  for (const auto& [name, column] : names) EXPECT_EQ(passportcard::PhaseColumn(QString::fromUtf8(name)), column) << name;
}

// An object list decides over a current net; a current object that is
// not a substation opens nothing.
TEST_F(TPPassportCard, TheListDecidesAndOtherObjectsFail) {
  const std::vector<QJsonArray> books = RunCard(400, QStringLiteral("(%1)").arg(ID(402)));
  ASSERT_EQ(books.size(), 1u);
  EXPECT_EQ(Text(books[0], 1, "C18"), QStringLiteral("Паспортная карта ТП ТП-2"));
  EXPECT_EQ(SpecialReportContext().CurrObj, nullptr);
  EXPECT_ANY_THROW(RunCard(411));
  EXPECT_TRUE(FApp->DisplayAlerts());
}

// A failure in the equipment list ends the card with its log lines, the
// application shown and updating again.
TEST_F(TPPassportCard, AFailureInTheEquipmentListRestoresTheApplication) {
  SetLogPrecision(lpMain);
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec(QStringLiteral("ALTER FUNCTION GetObjectModelString(integer) RENAME TO GetObjectModelString_")));
  EXPECT_ANY_THROW(RunCard(401));
  ASSERT_TRUE(q.exec(QStringLiteral("ALTER FUNCTION GetObjectModelString_(integer) RENAME TO GetObjectModelString")));
  EXPECT_TRUE(FApp->Visible());
  EXPECT_TRUE(FApp->ScreenUpdating());
  EXPECT_TRUE(FApp->DisplayAlerts());
  const QStringList log = testing::LogLines(FSettings.Path(QStringLiteral("test.log")));
  // "Ошибка " + the message (of several lines here) + its class in parentheses.
  const QString text = log.join(u'\n');
  const qsizetype error = text.indexOf(QStringLiteral("\nОшибка "));
  EXPECT_GE(error, 0) << text.toStdString();
  EXPECT_GT(text.indexOf(QStringLiteral("(EOleException)\n"), error), error) << text.toStdString();
  EXPECT_GT(text.indexOf(QStringLiteral("<<<Формирование отчёта \"Паспортная карта ТП\"")), error);
}

// Every server function and table function of both cards carries the
// schema prefix of MS SQL Server; ids go in as numbers.
TEST(PassportCardStatements, MSSQLServerTextsCarryThePrefix) {
  // The scope's condition follows the connection's dialect.
  const QString before = ServerType();
  AssignSQLDialect(kMSSQLServer);
  const TSQLDialect d = *SQLDialect();
  TReportScope list;
  list.Objects = {5, 7};
  TReportScope net;
  net.UseNet = true;
  net.NetID = 3;
  const QStringList texts{passportcard::SubstationsSql(list),  passportcard::SubstationsSql(net),
                          passportcard::TransformersSql(d, 9),     passportcard::CellsSql(d, 9),
                          passportcard::EquipmentSql(d, {4, 6}),   passportcard::LoadsSql(d, 9),
                          passportcard::MeasurementsSql(d, 9),
                          passportcard::ConsumerTypesSql(d, 9),    passportcard::PartiesListSql(d, "GetOwnersList", 9),
                          passportcard::CablesSql(d, 9),           passportcard::MuffsSql(d, 9)};
  static const QRegularExpression call(
      QStringLiteral("(\\S*)(BelongsToObj|GetObject\\w+|Дерево_объекта|GetOwnersList)\\("));
  for (const QString& text : texts) {
    int calls = 0;
    for (auto m = call.globalMatch(text); m.hasNext(); ++calls) {
      const auto match = m.next();
      EXPECT_TRUE(match.captured(1).endsWith(QStringLiteral("dbo."))) << text.toStdString();
    }
    EXPECT_GT(calls, 0) << text.toStdString();
  }
  AssignSQLDialect(before);
  EXPECT_TRUE(texts[0].contains(QStringLiteral("in (5,7)"))) << texts[0].toStdString();
  EXPECT_TRUE(texts[4].contains(QStringLiteral("in (4,6)"))) << texts[4].toStdString();
}

}  // namespace
}  // namespace tavex::reporttest
