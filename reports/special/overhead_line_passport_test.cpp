#include <gtest/gtest.h>


#include "db/dialect/dialect.h"
#include "plugin/core/power_services.h"
#include "reports/special/overhead_line_passport.h"
#include "reports/special/test_support_special.h"
#include "testing/printers.h"
#include "plugin/core/test_support_services.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

// A 110 kV overhead line beside the report network: two sections with
// three supports (intermediate, intermediate, anchor) and two spans, one of
// them crossing a road; a branch with its own support and span leaving at
// the third support; wires of two grades, a rope, insulators fastened
// singly, doubly and triply ("трёх"), works putting the line and one
// section into service.
constexpr const char* kLine = R"(
DELETE FROM Арматура WHERE Код_арматуры BETWEEN 801 AND 805;
INSERT INTO Справочник_фундаментов_опор (Код_типа_фундамента, Описание) VALUES (801, 'ФП-1') ON CONFLICT DO NOTHING;
INSERT INTO Справочник_видов_опор (Код_вида_опоры, Описание, Назначение, Код_типа_фундамента, Масса, Чертеж_опоры) VALUES
  (801, 'П110-3', 'промежуточная', 801, 1.5, NULL), (802, 'У110-2', 'анкерная угловая', NULL, NULL, 'GIF89a');
INSERT INTO Справочник_типов_арматуры (Код_типа_арматуры, Описание) VALUES
  (801, 'Зажим ПГН'), (802, 'Распорка'), (803, 'Прочее') ON CONFLICT DO NOTHING;
INSERT INTO Справочник_демпферов (Код_типа_демпфера, Описание) VALUES (801, 'ГПГ-1,6'), (802, 'ГВН-3') ON CONFLICT DO NOTHING;
INSERT INTO Справочник_типов_разрядников (Код_типа_разрядника, Описание) VALUES (802, 'РДИП-110') ON CONFLICT DO NOTHING;
INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (801, 'АС-120'), (802, 'АС-95');
INSERT INTO Справочник_крепления_проводов (Код_крепления_провода, Описание) VALUES
  (801, 'одноцепное поддерживающее'), (802, 'двухцепное натяжное'), (803, 'трёхцепное поддерживающее'), (804, 'тросовое');
INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование) VALUES
  (@800, 6, NULL, 1, 'ВЛ-110 Паспортная'),
  (@801, 30, @800, 1, 'Участок А'), (@802, 30, @800, 2, 'Участок Б длинный'), (@803, 6, @800, 3, 'Отпайка'),
  (@810, 31, @801, 1, 'Оп 1'), (@811, 31, @801, 2, 'Оп 2'), (@812, 31, @802, 1, 'Оп 3'), (@813, 31, @803, 1, 'Оп 4'),
  (@820, 42, @801, 3, 'Пролет 1-2'), (@821, 42, @802, 2, 'Пролет 2-3'), (@822, 42, @803, 2, 'Пролет 3-4'),
  (@830, 45, @820, 1, 'Провод 1'), (@831, 45, @821, 1, 'Провод 2'), (@832, 45, @822, 1, 'Провод 3'),
  (@840, 44, @801, 4, 'Трос'), (@870, 108, @812, 2, 'Разрядник'), (@871, 110, @812, 3, 'Контур');
UPDATE Объект SET Инвентарный_номер = '00800' WHERE Код_объекта = @800;
INSERT INTO Линия (Код_линии) VALUES (@800), (@801), (@802), (@803);
INSERT INTO Опора (Код_опоры, Код_вида_опоры, Является_анкерной, Количество_фундаментных_стоек,
                   Величина_искрового_промежутка, Количество_искровых_промежутков) VALUES
  (@810, 801, false, 1, 20, 2), (@811, 801, false, 1, NULL, NULL), (@812, 802, true, NULL, NULL, NULL),
  (@813, 801, false, 1, NULL, NULL);
INSERT INTO Пролет (Код_пролета, Код_опоры_1, Код_опоры_2, Длина, Является_переходным, Препятствие, Габариты) VALUES
  (@820, @810, @811, 200, false, NULL, NULL), (@821, @811, @812, 150, true, 'автодорога', '7'),
  (@822, @812, @813, 80, false, NULL, NULL);
INSERT INTO Оборудование (Код_оборудования) VALUES (@870);
INSERT INTO Разрядник (Код_разрядника, Код_типа_разрядника) VALUES (@870, 802);
INSERT INTO Контур_заземления (Код_контура, Расчетное_сопротивление) VALUES (@871, 10);
INSERT INTO Арматура (Код_арматуры, Код_объекта, Код_типа_арматуры, Количество, Код_назначения_арматуры) VALUES
  (801, @810, 801, 3, 1), (802, @811, 801, 3, 1), (803, @820, 802, 2, 9), (804, @810, 803, 1, 8), (805, @840, 802, 4, 9);
INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Код_типа_провода, Длина) VALUES (@830, 801, 200), (@831, 801, 150), (@832, 802, 80);
INSERT INTO Трос (Код_троса, Код_марки_троса, Длина, Код_опоры_1, Код_опоры_2) VALUES (@840, 1, 200, @810, @811);
INSERT INTO Изолятор (Код_изолятора, Код_объекта, Код_подвесного_изолятора, Код_крепления_провода,
                      Количество_в_гирлянде, Количество_гирлянд, Код_типа_демпфера, Колич_демпферов, Для_крепления_троса) VALUES
  (801, @810, 1, 801, 8, 3, 801, 2, false), (802, @811, 1, 802, 9, 2, 801, 2, false),
  (803, @812, 1, 803, 8, 1, 802, 1, NULL), (804, @812, 1, 801, 8, 1, NULL, NULL, false),
  (805, @811, 1, 804, 1, 2, NULL, NULL, true);
INSERT INTO Работа (Код_работы, Код_объекта, Код_вида_работы, Дата_начала_по_факту, Дата_окончания_по_факту,
                    Является_принятой) VALUES
  (801, @800, 3, '1984-05-01', '1984-06-30', true), (802, @802, 3, '1991-05-01', '1991-07-15', true),
  (803, @811, 2, '2020-04-01', NULL, true), (804, @821, 1, '2019-08-01', '2019-08-20', true);
INSERT INTO Справочник_операций (Код_типа_операции, Описание) VALUES
  (801, 'Замена изоляторов'), (802, 'Окраска'), (803, 'Вырубка просеки') ON CONFLICT DO NOTHING;
INSERT INTO Операция (Код_работы, Код_типа_операции, Трудозатраты) VALUES (803, 801, 4), (803, 802, 2.5), (803, 803, 8);
INSERT INTO Справочник_типов_неисправностей (Код_типа_неисправности, Описание, Единица_измерения) VALUES
  (801, 'Наклон опоры', 'град'), (802, 'Трещины', NULL) ON CONFLICT DO NOTHING;
INSERT INTO Неисправность (Код_объекта, Код_типа_неисправности, Дата_обнаружения, Количественная_оценка, Исправить_до,
                           Дата_устранения) VALUES
  (@810, 801, '2021-03-01', 5, '2021-06-01', NULL), (@812, 802, '2020-03-01', NULL, NULL, '2020-05-05');
)";

class OverheadLinePassport : public TSpecialReportTest {
 protected:
  void SetUp() override {
    TSpecialReportTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(ExecScript(QString::fromUtf8(kLine)));
  }
  static QString At(const QJsonObject& Sheet, const char* Cell) { return Value(Sheet, Cell).toVariant().toString(); }
};

// The characteristics of the line, each broken down by its two sections
// and its branch below its cell: the first breakdown writes the label
// blocks, the later ones copy them (the length's one column further
// right); the support types, the insulators' fastening and the span
// lengths as small tables per part; one wire per phase removes the
// spacing rows; the branch table names the support the branch leaves at.
TEST_F(OverheadLinePassport, TheCharacteristicsSheet) {
  const QJsonObject s = Run(rkOverheadLinePassport, 800);
  ASSERT_FALSE(s.isEmpty());
  EXPECT_TRUE(FAnswers.Questions().isEmpty()) << FAnswers.LastText().toStdString();
  const std::vector<std::pair<const char*, QString>> expected{
      {"C2", QStringLiteral("110")},
      {"C3", QStringLiteral("ВЛ-110 Паспортная")},
      {"C4", QStringLiteral("1984")},
      {"B6", QStringLiteral("по участкам;")},
      {"C7", QStringLiteral("Участок А:")},
      {"E7", QString()},
      {"C8", QStringLiteral("Участок Б длинный:")},
      {"E8", QStringLiteral("1991")},
      {"B10", QStringLiteral("по ответвлениям;")},
      {"C11", QStringLiteral("Отпайка:")},
      {"C13", QStringLiteral("1984")},  // put into service
      {"B15", QStringLiteral("по участкам;")},
      {"E17", QStringLiteral("1991")},
      {"C22", QStringLiteral("00800")},
      {"C34", QStringLiteral("по участкам;")},  // the length's labels one column right
      {"D35", QStringLiteral("Участок А:")},
      {"C41", QStringLiteral("3")},  // two intermediate supports and an anchor angle one
      {"D43", QStringLiteral("2")},
      {"D46", QStringLiteral("1")},
      {"E51", QStringLiteral("2")},
      {"C52", QStringLiteral("Типы опор")},
      {"D53", QStringLiteral("промежуточные")},
      {"G53", QStringLiteral("2")},
      {"E59", QStringLiteral("2")},
      {"G61", QStringLiteral("1")},
      {"G64", QStringLiteral("1")},
      {"D69", QStringLiteral("2")},
      {"C85", QStringLiteral("У110-2")},  // the one kind with a drawing
      {"C87", QStringLiteral("1")},
      {"C88", QStringLiteral("АС-120 (350 м)")},
      {"E91", QStringLiteral("АС-120 (200 м)")},
      {"E92", QStringLiteral("АС-120 (150 м)")},
      {"D95", QStringLiteral("АС-95 (80 м)")},
      {"C97", QStringLiteral("одинарных - 2 шт.; двойных - 1 шт.; тройных - 1 шт.; ")},
      {"C98", QStringLiteral("одинарных - 1 шт.; двойных - 1 шт.; тройных - 1 шт.; ")},
      {"D102", QStringLiteral("на опорах")},
      {"F102", QStringLiteral("одинарных - 1 шт.; двойных - 1 шт.; ")},
      {"F103", QString()},
      {"F106", QStringLiteral("одинарных - 1 шт.; двойных - 1 шт.; тройных - 1 шт.; ")},
      {"C113", QStringLiteral("ТК-35 (200 м)")},
      {"E116", QStringLiteral("ТК-35 (200 м)")},
      {"B134", QStringLiteral("Отпайка")},
      {"J134", QStringLiteral("Оп 3")},
      {"D142", QStringLiteral("весовой")},
      {"C156", QStringLiteral("категория 0 по ветру; категория 0 по гололеду")},
      {"C174", QString()},
  };
  for (const auto& [cell, value] : expected) EXPECT_EQ(At(s, cell), value) << cell;
  EXPECT_EQ(Value(s, "H134").toDouble(), 0.08);
  EXPECT_EQ(Value(s, "F35").toDouble(), 0.2);
  for (const auto& [cell, value] : Cells(s).toVariantMap().toStdMap())
    EXPECT_NE(value.toMap()["value"].toString(), QStringLiteral("Расстояние между проводами")) << cell.toStdString();
}

// The statements of every dialect write their table aliases without "as";
// the PostgreSQL texts run on the test server.
TEST_F(OverheadLinePassport, StatementsRunAndAliasTablesWithoutAs) {
  static const QRegularExpression tableAs(QStringLiteral("(JOIN|FROM)\\s+\\S+\\s+as\\s"),
                                          QRegularExpression::CaseInsensitiveOption);
  const int32_t line = ID(800), section = ID(801), branch = ID(803);
  auto statements = [&] {
    return std::vector<QString>{
      olp::TopologyStatement(line),          olp::OperationYearStatement(line),
      olp::ChildOperationYearsStatement(line), olp::SupportTypesStatement(line, false),
      olp::SupportTypesStatement(section, true), olp::SupportIDsStatement(line, false),
      olp::SupportIDsStatement(section, true), olp::CrossingSupportsStatement(line, false),
      olp::CrossingSupportsStatement(section, true), olp::WireModelStatement(line, false),
      olp::WireModelStatement(section, true), olp::RopeModelStatement(line, false),
      olp::RopeModelStatement(section, true), olp::RopeFasteningStatement(line, false),
      olp::RopeFasteningStatement(section, true), olp::StayRopeStatement(line, false),
      olp::StayRopeStatement(section, true), olp::BranchSupportStatement(line, branch),
      olp::SupportsTableStatement(line), olp::BasisStatement(line), olp::FittingsStatement(line),
      olp::ChainSpansStatement(line), olp::DamperPlacementStatement(line), olp::InsulatorsStatement(line),
      olp::RopeSupportsStatement(line), olp::DischargersStatement(line), olp::TransitionsStatement(line),
      olp::DefectsStatement(0, line), olp::DefectsStatement(1, line), olp::DefectsStatement(2, line),
      olp::WorksStatement(0, line), olp::WorksStatement(1, line), olp::WorksStatement(2, line)};
  };
  for (const QString& server : {kOracle, kMSSQLServer, kPostgreSQL}) {
    AssignSQLDialect(server);
    for (const QString& sql : statements()) EXPECT_FALSE(tableAs.match(sql).hasMatch()) << sql.toStdString();
  }
  QSqlQuery q(testing::Database());
  for (const QString& sql : statements()) {
    EXPECT_TRUE(q.exec(QString(sql).replace(u'\r', u'\n'))) << sql.toStdString() << q.lastError().text().toStdString();
  }
}

TEST(OverheadLinePassportTexts, CarrierCounts) {
  EXPECT_EQ(olp::CarrierText(2, 0, 1), QStringLiteral("одинарных - 2 шт.; тройных - 1 шт.; "));
  EXPECT_EQ(olp::CarrierText(0, 0, 0), QString());
}

}  // namespace
}  // namespace tavex::reporttest

namespace tavex::reporttest {
namespace {

// The equipment tables: supports by kind and subtype, foundations, the
// fittings of supports, spans and the rope (purpose 8 left out, 9 under
// subtitle 8, equal quantities summed), dampers in runs along the chain of
// supports, insulators by group, the rope's supports, dischargers and
// gaps with the grounding's resistance, the crossing span; the empty
// protection row removed.
TEST_F(OverheadLinePassport, TheEquipmentSheet) {
  const QJsonObject s = Run(rkOverheadLinePassport, 800, QString(), 1);
  ASSERT_FALSE(s.isEmpty());
  const std::vector<std::pair<const char*, QString>> expected{
      {"A5", QStringLiteral("промежуточные")}, {"E5", QStringLiteral("П110-3")}, {"H5", QStringLiteral("1.5")},
      {"I5", QStringLiteral("2")},             {"K5", QStringLiteral("Оп 1; Оп 2")},
      {"A6", QStringLiteral("анкерно-угловые")}, {"K6", QStringLiteral("Оп 3")},
      {"A11", QStringLiteral("ФП-1")},         {"E11", QStringLiteral("2")}, {"G11", QStringLiteral("Оп 1; Оп 2")},
      {"A17", QStringLiteral("назначение 1")}, {"A18", QStringLiteral("Зажим ПГН")}, {"E18", QStringLiteral("6")},
      {"A22", QStringLiteral("назначение 8")}, {"A23", QStringLiteral("Распорка")}, {"E23", QStringLiteral("6")},
      {"A25", QStringLiteral("Гасители вибрации")},
      {"A27", QStringLiteral("ГПГ-1,6")},      {"E27", QStringLiteral("4")}, {"G27", QStringLiteral("Оп 1 - Оп 2; ")},
      {"A28", QStringLiteral("ГВН-3")},        {"G28", QStringLiteral("Оп 3; ")},
      {"A31", QStringLiteral("поддерживающие")}, {"E33", QStringLiteral("8")}, {"I33", QStringLiteral("24")},
      {"A36", QStringLiteral("натяжные")},     {"I38", QStringLiteral("18")},
      {"A39", QStringLiteral("для троса")},    {"I41", QStringLiteral("2")},
      {"B46", QStringLiteral("Оп 1; Оп 2")},
      {"A53", QStringLiteral("Опора")},        {"A55", QStringLiteral("Оп 1")}, {"H55", QStringLiteral("20")},
      {"J55", QStringLiteral("2")},            {"D55", QString()},
      {"A56", QStringLiteral("Оп 3")},         {"D56", QStringLiteral("РДИП-110")}, {"G56", QStringLiteral("1")},
      {"L56", QStringLiteral("10")},
      {"A62", QStringLiteral("Пролет 2-3")},   {"D62", QStringLiteral("автодорога")}, {"I62", QStringLiteral("Оп 2, Оп 3")},
      {"M62", QStringLiteral("на одной анкерной")},
  };
  for (const auto& [cell, value] : expected) EXPECT_EQ(At(s, cell), value) << cell;
  for (const auto& [cell, value] : Cells(s).toVariantMap().toStdMap()) {
    const QString text = value.toMap()["value"].toString();
    EXPECT_NE(text, QStringLiteral("Прочее")) << cell.toStdString();
    EXPECT_NE(text, QStringLiteral("Защита")) << cell.toStdString();
  }

  // Without the rope the support fittings stay listed.
  ASSERT_NO_FATAL_FAILURE(ExecScript(QStringLiteral("DELETE FROM Объект WHERE Код_объекта = @840")));
  const QJsonObject noRope = Run(rkOverheadLinePassport, 800, QString(), 1);
  EXPECT_EQ(At(noRope, "A18"), QStringLiteral("Зажим ПГН"));
  EXPECT_EQ(At(noRope, "E18"), QStringLiteral("6"));
  EXPECT_EQ(At(noRope, "E23"), QStringLiteral("2"));
}

// Defects and works of the line, its supports and its spans: numbered,
// dates as dates, the texts for no unit, no deadline, not removed, not
// finished; a work's operations numbered with the work's number.
TEST_F(OverheadLinePassport, TheDefectsAndWorksSheet) {
  const QJsonObject s = Run(rkOverheadLinePassport, 800, QString(), 2);
  ASSERT_FALSE(s.isEmpty());
  const std::vector<std::pair<const char*, QString>> expected{
      {"A6", QStringLiteral("неисправностей не зафиксировано")},
      {"A8", QStringLiteral("1")}, {"D8", QStringLiteral("Трещины")}, {"E8", QStringLiteral("не оценивается")},
      {"G8", QStringLiteral("не установлен")},
      {"A9", QStringLiteral("2")}, {"E9", QStringLiteral("5 град")}, {"I9", QStringLiteral("не устранена")},
      {"A11", QStringLiteral("неисправностей не зафиксировано")},
      {"D17", QStringLiteral("Ввод в эксплуатацию")},
      {"D19", QStringLiteral("Текущий ремонт")}, {"E19", QStringLiteral("не окончено")},
      {"D21", QStringLiteral("Капитальный ремонт")},
      {"A28", QStringLiteral("Операций не зафиксировано")},
      {"A30", QStringLiteral("1")}, {"B30", QStringLiteral("1")}, {"D30", QStringLiteral("Замена изоляторов")},
      {"E30", QStringLiteral("4")},
      {"A32", QStringLiteral("3")}, {"D32", QStringLiteral("Вырубка просеки")},
      {"A34", QStringLiteral("Операций не зафиксировано")},
  };
  for (const auto& [cell, value] : expected) EXPECT_EQ(At(s, cell), value) << cell;
  EXPECT_TRUE(At(s, "B8").startsWith(QStringLiteral("2020-03-01"))) << At(s, "B8").toStdString();
  EXPECT_TRUE(At(s, "I8").startsWith(QStringLiteral("2020-05-05"))) << At(s, "I8").toStdString();
}

TEST(OverheadLinePassportChain, SpansChainTheSupportsAndARingEnds) {
  using Spans = std::vector<std::array<int32_t, 2>>;
  EXPECT_EQ(olp::SupportChain(Spans{{1, 2}, {2, 3}, {3, 4}}), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(olp::SupportChain(Spans{{2, 3}, {1, 2}}), (std::vector<int32_t>{1, 2, 3}));
  // A reversed repeat of a span turns the links into a ring: each support once.
  EXPECT_EQ(olp::SupportChain(Spans{{1, 2}, {2, 3}, {3, 2}}), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(olp::SupportChain(Spans{}).empty());
}

// Neither sections nor branches: no breakdown rows, no branch table.
TEST_F(OverheadLinePassport, ALineWithoutSectionsOrBranches) {
  const QJsonObject s = Run(rkOverheadLinePassport, 89);
  ASSERT_FALSE(s.isEmpty());
  EXPECT_EQ(At(s, "C3"), QStringLiteral("ВЛ-110 №2"));
  for (const auto& [cell, value] : Cells(s).toVariantMap().toStdMap()) {
    const QString text = value.toMap()["value"].toString();
    EXPECT_FALSE(text.startsWith(QStringLiteral("по ")) || text == QStringLiteral("Ответвления")) << cell.toStdString();
  }
}

// Two wires per phase keep the spacing rows, filled.
TEST_F(OverheadLinePassport, SplitPhasesKeepTheirSpacings) {
  ASSERT_NO_FATAL_FAILURE(ExecScript(QStringLiteral(
      "INSERT INTO Спр_парам_проводов (Код_параметра_провода, Количество_проводов) VALUES (801, 2) ON CONFLICT DO NOTHING;"
      "UPDATE Отрезок_ВЛЭП SET Код_параметра_провода = 801 WHERE Код_отрезка = @830;"
      "UPDATE Пролет SET Расстояние_между_проводами = 0.4, Расстояние_между_распорками = 60 WHERE Код_пролета = @820")));
  const QJsonObject s = Run(rkOverheadLinePassport, 800);
  EXPECT_EQ(At(s, "C87"), QStringLiteral("2"));
  EXPECT_EQ(At(s, "A88"), QStringLiteral("Расстояние между проводами"));
  EXPECT_EQ(Value(s, "C88").toDouble(), 0.4);
  EXPECT_EQ(Value(s, "C89").toDouble(), 60);
}

// No workbook: the chooser cancelled, a cable line, a line whose spans
// lack their supports (its name in the message).
TEST_F(OverheadLinePassport, RefusedLinesOpenNoWorkbook) {
  QString caption;
  {
    testing::TScopedCatalogueWindows catalogue;
    catalogue->OnSelectObjectByTypes = [&](const QList<int32_t>&, const QString& Caption, const QList<int32_t>&,
                                           IPowerObject*) {
      caption = Caption;
      return -1;
    };
    EXPECT_TRUE(Run(rkOverheadLinePassport).isEmpty());
  }
  EXPECT_EQ(caption, QStringLiteral("Выбор линии"));

  FAnswers.Answer(ui::mrOk);
  EXPECT_TRUE(Run(rkOverheadLinePassport, 91).isEmpty());
  EXPECT_TRUE(FAnswers.LastText().startsWith(QStringLiteral("Выбранная линия не является воздушной")));

  ASSERT_NO_FATAL_FAILURE(ExecScript(QStringLiteral(
      "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование) "
      "VALUES (@860, 42, @803, 5, 'Пролет без опор');"
      "INSERT INTO Пролет (Код_пролета) VALUES (@860)")));
  FAnswers.Answer(ui::mrOk);
  EXPECT_TRUE(Run(rkOverheadLinePassport, 800).isEmpty());
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Не просчитана топология для следующих линий:\nОтпайка.\n"
                                                "Невозможно сгенерировать отчет!"));
  EXPECT_EQ(FApp->Workbooks()->Count(), 0);
}

// A template without the passport's names still gives the workbook, and
// the user is told that filling it failed.
TEST_F(OverheadLinePassport, ATemplateWithoutItsNamesTellsTheUser) {
  QTemporaryDir dir;
  ASSERT_TRUE(QFile::copy(QStringLiteral(TAVEX_REPORT_TEMPLATES) + QStringLiteral("/Линии - паспорт ЛЭП 0,4.xls"),
                          dir.filePath(QStringLiteral("Линии - паспорт воздушной линии.xls"))));
  FInfo->SetTemplatePath(dir.path());
  FAnswers.Answer(ui::mrOk);
  EXPECT_FALSE(Run(rkOverheadLinePassport, 800).isEmpty());
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Произошли ошибки при заполнение шаблона отчета"));
}

// Generated lines of 100 and 1,000 supports in a chain of spans: ten
// times the supports take about ten times as long.
TEST_F(OverheadLinePassport, TimeGrowsWithTheSupportsLinearly) {
  auto generate = [&](int Line, int Supports) {
    const QString base = QString::number(200000 + Line * 10000);
    ASSERT_NO_FATAL_FAILURE(ExecScript(
        QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование) "
                       "VALUES (@%1, 6, NULL, 1, 'Линия');"
                       "INSERT INTO Линия (Код_линии) VALUES (@%1);"
                       "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование) "
                       "SELECT %2 + g, 31, @%1, g, 'Оп ' || g FROM generate_series(1, %3) g;"
                       "INSERT INTO Опора (Код_опоры, Код_вида_опоры) SELECT %2 + g, 801 + g % 2 FROM generate_series(1, %3) g;"
                       "INSERT INTO Изолятор (Код_изолятора, Код_объекта, Код_подвесного_изолятора, Код_крепления_провода, "
                       "Код_типа_демпфера, Колич_демпферов) SELECT %2 + g, %2 + g, 1, 801, 801, 1 FROM generate_series(1, %3) g;"
                       "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование) "
                       "SELECT %2 + 5000 + g, 42, @%1, %3 + g, 'Пр ' || g FROM generate_series(1, %3 - 1) g;"
                       "INSERT INTO Пролет (Код_пролета, Код_опоры_1, Код_опоры_2, Длина) "
                       "SELECT %2 + 5000 + g, %2 + g, %2 + g + 1, 100 FROM generate_series(1, %3 - 1) g")
            .arg(Line)
            .arg(base)
            .arg(Supports)));
  };
  ASSERT_NO_FATAL_FAILURE(generate(880, 100));
  ASSERT_NO_FATAL_FAILURE(generate(890, 1000));
  ExpectLinearWork(rkOverheadLinePassport, 880, 890, "C13", QStringLiteral("100"), QStringLiteral("1000"),
                   "overhead line passport, supports");
}

}  // namespace
}  // namespace tavex::reporttest

namespace tavex::reporttest {
namespace {

// The card's additions to the line: section А is a segment of type 1 with
// fourteen wire pieces; its supports carry type 3 lines (one of them two),
// with a cable and a wire; a branch line with a work of its own.
constexpr const char* kCard = R"(
UPDATE Справочник_видов_опор SET Материал = 'железобетон' WHERE Код_вида_опоры = 801;
UPDATE Справочник_видов_опор SET Материал = 'металл' WHERE Код_вида_опоры = 802;
INSERT INTO LegalEntities (LegalEntityID, IsIndividual) VALUES (9501, false), (9502, false) ON CONFLICT DO NOTHING;
INSERT INTO Организация (Код_организации, Наименование) VALUES (9501, 'ООО Владелец'), (9502, 'АО Связь')
  ON CONFLICT DO NOTHING;
INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование) VALUES
  (@874, 10, NULL, 1, 'ВЛ-0,4 Соседняя'), (@875, 30, @874, 1, 'Подвес 1'), (@878, 30, @874, 2, 'Подвес 2'),
  (@876, 45, @875, 1, 'Провод'), (@877, 43, @875, 2, 'Кабель');
INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование)
  SELECT 7700 + g, 45, @801, 10 + g, 'Кусок ' || g FROM generate_series(1, 14) g;
INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Код_типа_провода, Длина) SELECT 7700 + g, 802, g FROM generate_series(1, 14) g;
UPDATE Объект SET Инвентарный_номер = '0875' WHERE Код_объекта = @875;
UPDATE Объект SET Инвентарный_номер = '0878' WHERE Код_объекта = @878;
INSERT INTO Линия (Код_линии, Код_типа_участка) VALUES (@874, NULL), (@875, 3), (@878, 3);
UPDATE Линия SET Код_типа_участка = 1 WHERE Код_линии = @801;
UPDATE Опора SET Код_линии_1 = @878, Код_линии_2 = @875 WHERE Код_опоры = @810;
UPDATE Опора SET Код_линии_1 = @801, Код_линии_2 = @875 WHERE Код_опоры = @811;
INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Код_типа_провода, Длина) VALUES (@876, 801, 40);
INSERT INTO Отрезок_кабеля (Код_отрезка_кабеля, Код_типа_кабеля, Длина) VALUES (@877, 1, 25);
INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID) VALUES (@875, 9501), (@878, 9502);
INSERT INTO Работа (Код_работы, Код_объекта, Код_вида_работы, Дата_начала_по_факту, Является_принятой) VALUES
  (805, @803, 2, '2022-09-01', true);
)";

// The card: the segments table, a block per segment (the fourteen pieces
// of the first push the second block down instead of overwriting it), the
// supports of the type 1 segment each on its own rows with their lines'
// owners joined, the dischargers, and a works table without empty rows
// (the branch line's work written too).
TEST_F(OverheadLinePassport, TheCard) {
  ASSERT_NO_FATAL_FAILURE(ExecScript(QString::fromUtf8(kCard)));
  const std::vector<std::vector<std::pair<const char*, QString>>> expected{
      {{"A1", QStringLiteral("Паспортная карта ВЛ ВЛ-110 Паспортная")}},
      {},
      {{"A3", QStringLiteral("ВЛ-110 Паспортная")}, {"C3", QStringLiteral("00800")}, {"A4", QStringLiteral("Участок А")},
       {"A5", QStringLiteral("Участок Б длинный")}, {"A6", QStringLiteral("Отпайка")}, {"A7", QString()}},
      {{"B6", QStringLiteral("Участок А")}, {"C6", QStringLiteral("АС-95")}, {"D6", QStringLiteral("1")},
       {"G8", QStringLiteral("1")},  // an intermediate concrete support
       {"D19", QStringLiteral("14")},  // the fourteenth piece in a row of its own
       {"B20", QStringLiteral("Участок Б длинный")}, {"F20", QStringLiteral("дерево")}, {"J20", QStringLiteral("1")},
       {"C20", QString()}},
      {{"B6", QStringLiteral("Участок А")}, {"C6", QStringLiteral("Оп 1")}, {"D6", QStringLiteral("ААБ-10 3х95")},
       {"F6", QStringLiteral("25")}, {"G6", QStringLiteral("0875; 0878")}, {"H6", QStringLiteral("ООО Владелец; АО Связь")},
       {"D7", QStringLiteral("АС-120")}, {"F7", QStringLiteral("40")}, {"I6", QString()},
       {"C8", QStringLiteral("Оп 2")}, {"G8", QStringLiteral("0875")}, {"H8", QStringLiteral("ООО Владелец")}},
      {{"B6", QStringLiteral("Участок А")}, {"B8", QStringLiteral("Участок Б длинный")}, {"H8", QStringLiteral("Оп 3")},
       {"I8", QStringLiteral("РДИП-110")}, {"J8", QStringLiteral("1")}},
      {{"B4", QStringLiteral("ВЛ-110 Паспортная")}, {"C4", QStringLiteral("Ввод в эксплуатацию")},
       {"B5", QStringLiteral("Оп 2")}, {"B6", QStringLiteral("Участок Б длинный")}, {"B7", QStringLiteral("Отпайка")},
       {"C7", QStringLiteral("Текущий ремонт")}, {"B8", QString()}},
  };
  for (int sheet = 0; sheet < 7; ++sheet) {
    const QJsonObject s = Run(rkOverheadLinePassportCard, 800, QString(), sheet);
    ASSERT_FALSE(s.isEmpty());
    for (const auto& [cell, value] : expected[size_t(sheet)]) EXPECT_EQ(At(s, cell), value) << sheet + 1 << " " << cell;
  }
}

// The card's statements name the dialect's schema prefix, not "dbo.", and
// run on the server; a cable line is refused with the passport's message.
TEST_F(OverheadLinePassport, TheCardsStatementsAndRefusal) {
  const int32_t line = ID(800), segment = ID(801), support = ID(811);
  QSqlQuery q(testing::Database());
  for (const QString& sql :
       {olp::CardSegmentsStatement(line, potLine110),
        olp::CardSupportCountStatement(segment, QStringLiteral("назначение = 'угловая'")), olp::CardDischargerStatement(support), olp::CardOwnerStatement(support), olp::CardCableStatement(support),
        olp::CardWireStatement(support)}) {
    EXPECT_FALSE(sql.contains(QStringLiteral("dbo."))) << sql.toStdString();
    EXPECT_TRUE(q.exec(QString(sql).replace(u'\r', u'\n'))) << sql.toStdString() << q.lastError().text().toStdString();
  }
  AssignSQLDialect(kMSSQLServer);
  EXPECT_TRUE(olp::CardSegmentsStatement(line, potLine110).contains(QStringLiteral("dbo.GetOwnersList(")));
  AssignSQLDialect(kPostgreSQL);
  FAnswers.Answer(ui::mrOk);
  EXPECT_TRUE(Run(rkOverheadLinePassportCard, 91).isEmpty());
  EXPECT_TRUE(FAnswers.LastText().startsWith(QStringLiteral("Выбранная линия не является воздушной")));
}

}  // namespace
}  // namespace tavex::reporttest
