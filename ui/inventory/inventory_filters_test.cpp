// The attribute filters: their list texts, and their conditions run on the
// test PostgreSQL over a small table of switches.
#include <gtest/gtest.h>

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

#include "db/dialect/dialect.h"
#include "testing/pg_fixture.h"
#include "ui/inventory/inventory_filters.h"

namespace tavex {
namespace {

// The positions are what MakeFilter takes as its first argument: 0 a text, 1 a real, 2 an integer,
// 3 a date, 4 a reference. A new entry belongs at the end, or the filters below change their
// attribute.
const QList<TPropertyDescription> kCatalogue{
    {"Наименование объекта", "sw", "name", PropertyDataTypeVarchar, {}, {}},
    {"Номинальный ток, А", "sw", "inom", PropertyDataTypeFloat, {}, {}},
    {"Число полюсов", "sw", "poles", PropertyDataTypeInt, {}, {}},
    {"Дата изготовления", "sw", "made", PropertyDataTypeDateTime, {}, {}},
    {"Марка", "sw", "model", PropertyDataTypeIntFK, "models", "id"},
};

// Leaves FBooleanOP at its default, so several filters in one test are joined by AND.
TFilterEntry MakeFilter(int Prop, const char* Op, const char* Value = "", const char* Value2 = "") {
  TFilterEntry f;
  f.FPropIndex = Prop;
  f.FOpName = QString::fromUtf8(Op);
  f.FValue = QString::fromUtf8(Value);
  f.FValue2 = QString::fromUtf8(Value2);
  return f;
}

// Creates the table once for the suite; the tests only read it. The rows are chosen for the edge
// cases: a quote in a name, a "%" in a name beside "Q500", a null name, an empty name and null
// dates.
class InventoryFiltersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The condition for a text search has to be in PostgreSQL's form before the first test builds
    // one. The suite leaves the dialect on kMSSQLServer when it ends.
    AssignSQLDialect(kPostgreSQL);
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE sw (id integer, name varchar(50), inom double precision, poles integer, "
                       "made timestamp, model integer)"));
    ASSERT_TRUE(q.exec("INSERT INTO sw VALUES (1, 'O''Brien', 1.5, 3, '2020-05-01', NULL), (2, 'Q50%', 2.5, 1, NULL, "
                       "NULL), (3, NULL, 1.5, 2, '2021-01-01', NULL), (4, '', 10, 3, NULL, NULL), (5, 'Q500', 4, 3, "
                       "'2019-01-01', NULL)"));
  }
  static void TearDownTestSuite() { AssignSQLDialect(kMSSQLServer); }
  // The ids the conditions select, in order.
  static QList<int> Ids(const QList<TFilterEntry>& Filters) {
    const TSQLStatement s = FilterConditions(Filters, kCatalogue);
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.prepare("SELECT id FROM sw WHERE " + s.Text + " ORDER BY id")) << s.Text.toStdString();
    // Parameter names are stored without the colon that the placeholders in the text have.
    for (const TSQLParameter& p : s.Parameters) q.bindValue(u':' + p.Name, p.Value);
    EXPECT_TRUE(q.exec()) << s.Text.toStdString() << q.lastError().text().toStdString();
    QList<int> ids;
    while (q.next()) ids << q.value(0).toInt();
    return ids;
  }
};

TEST_F(InventoryFiltersTest, ConditionsSelectTheirRows) {
  // The comma is read as a decimal point, so the value is 1.5 and matches two rows.
  EXPECT_EQ(Ids({MakeFilter(1, "Равно", "1,5")}), (QList<int>{1, 3}));
  EXPECT_EQ(Ids({MakeFilter(0, "Равно", "O'Brien")}), (QList<int>{1}));
  // If the "%" worked as a wildcard, "Q500" in row 5 would be selected too.
  EXPECT_EQ(Ids({MakeFilter(0, "Содержит", "50%")}), (QList<int>{2}));
  // The lower-case "q" also rules out "Q50%" and "Q500", so letter case does not count. Row 3 is
  // missing because NOT over a null name is null, not true.
  EXPECT_EQ(Ids({MakeFilter(0, "Не содержит", "q")}), (QList<int>{1, 4}));
  // Null and the empty text both count as not set; the next line is the exact complement.
  EXPECT_EQ(Ids({MakeFilter(0, "Не задано")}), (QList<int>{3, 4}));
  EXPECT_EQ(Ids({MakeFilter(0, "Задано")}), (QList<int>{1, 2, 5}));
  // The empty-text half never passes alone after a first group.
  EXPECT_EQ(Ids({MakeFilter(2, "Равно", "3"), MakeFilter(0, "Не задано")}), (QList<int>{4}));
  // With the second value empty only "poles >= 2" remains, so the rows with 3 poles pass as well.
  EXPECT_EQ(Ids({MakeFilter(2, "В диапазоне (>=, <=)", "2", "")}), (QList<int>{1, 3, 4, 5}));
  // Both ends are excluded: of 1, 2 and 3 poles only 2 is left.
  EXPECT_EQ(Ids({MakeFilter(2, "Внутри диапазона (>, <)", "1", "3")}), (QList<int>{3}));
  EXPECT_EQ(Ids({MakeFilter(3, "Больше", "01.01.2020")}), (QList<int>{1, 3}));
  EXPECT_EQ(Ids({MakeFilter(3, "Задано", "")}), (QList<int>{1, 3, 5}));
  // Narrows step by step: rows 1, 2, 3 by current, then 2, 3 by poles, then 2 because row 3 has no
  // name.
  EXPECT_EQ(Ids({MakeFilter(1, "Меньше", "3"), MakeFilter(2, "Не равно", "3"), MakeFilter(0, "Задано")}), (QList<int>{2}));
  EXPECT_TRUE(FilterConditions({}, kCatalogue).Text.isEmpty());
}

TEST_F(InventoryFiltersTest, ValuesNotOfTheirTypeAndIncompleteFiltersAreRefused) {
  // Written out instead of EXPECT_THROW because the message has to name the value, the attribute
  // and the expected type. ADD_FAILURE is reached only when nothing was raised.
  try {
    FilterConditions({MakeFilter(2, "Равно", "1 OR 1=1")}, kCatalogue);
    ADD_FAILURE();
  } catch (const EInventoryFilterError& e) {
    EXPECT_EQ(e.Message(), "Значение \"1 OR 1=1\" атрибута \"Число полюсов\" не является целым числом");
  }
  EXPECT_THROW(FilterConditions({MakeFilter(1, "Равно", "1.5; drop table sw")}, kCatalogue), EInventoryFilterError);
  EXPECT_THROW(FilterConditions({MakeFilter(3, "Равно", "вчера")}, kCatalogue), EInventoryFilterError);
  // A date that names no day is refused, not moved to another one, in the
  // users' own notation too.
  const QLocale was;
  // Under the Russian locale the readings in FilterValue that use the user's own format meet
  // dotted dates too, so they have to refuse these days as well as the fixed patterns do. The
  // former default is put back after the loops.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  for (const char* date : {"31.02.2025", "29.02.2025", "31.04.2025", "00.05.2025", "15.13.2024", "31.04.2025 10:00:00",
                           "2025-02-30", "2023-02-29T00:00:00", "30.02.2024 25:00:00"}) {
    try {
      FilterConditions({MakeFilter(3, "Больше", date)}, kCatalogue);
      ADD_FAILURE() << date;
    } catch (const EInventoryFilterError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Значение \"%1\" атрибута \"Дата изготовления\" не является датой")
                                 .arg(QString::fromLatin1(date)));
    }
  }
  // The counterpart of the refused dates: 29.02 exists in 2024 but not in 2025, and the form with
  // seconds is accepted.
  for (const char* date : {"29.02.2024", "31.12.2025", "2024-02-29", "31.12.2025 23:59:59"})
    EXPECT_NO_THROW(FilterConditions({MakeFilter(3, "Больше", date)}, kCatalogue)) << date;
  QLocale::setDefault(was);
  EXPECT_THROW(FilterConditions({MakeFilter(-1, "Равно", "1")}, kCatalogue), EInventoryFilterError);
  EXPECT_THROW(FilterConditions({MakeFilter(2, "", "1")}, kCatalogue), EInventoryFilterError);
  EXPECT_FALSE(IsFilterComplete(MakeFilter(2, "Равно", ""), kCatalogue));
  EXPECT_TRUE(IsFilterComplete(MakeFilter(2, "Не задано", ""), kCatalogue));
  EXPECT_FALSE(IsFilterComplete(MakeFilter(0, "Больше", "a"), kCatalogue));  // no such operator for texts
  // Entry 4 is a reference, which gives false here although FilterOperators itself raises for that
  // type, as the next check shows.
  EXPECT_FALSE(IsFilterComplete(MakeFilter(4, "Равно", "1"), kCatalogue));
  EXPECT_THROW(FilterOperators(PropertyDataTypeIntFK), EInventoryFilterError);
  EXPECT_EQ(Ids({MakeFilter(0, "Равно", "x")}).size(), 0);  // the table is still there
}

TEST_F(InventoryFiltersTest, ListTextsAndTheCatalogueOrder) {
  // The first filter has no connective, but the blank before the bracket stays.
  EXPECT_EQ(FilterListText(0, MakeFilter(1, "Равно", "1.5"), kCatalogue), " [Номинальный ток, А] Равно 1.5");
  EXPECT_EQ(FilterListText(1, MakeFilter(2, "В диапазоне (>=, <=)", "1", "3"), kCatalogue),
            "AND [Число полюсов] В диапазоне (>= 1; <= 3)");
  EXPECT_EQ(FilterListText(1, MakeFilter(2, "В диапазоне (>=, <=)", "1", ""), kCatalogue),
            "AND [Число полюсов] В диапазоне (>=, <=) 1");
  EXPECT_EQ(FilterListText(2, MakeFilter(2, "Внутри диапазона (>, <)", "1", "3"), kCatalogue),
            "AND [Число полюсов] Внутри диапазона (> 1; < 3)");

  QList<TPropertyDescription> catalogue{{"Марка", "Объект", "a", PropertyDataTypeInt, {}, {}},
                                        {"Заводской номер", "Оборудование", "b", PropertyDataTypeVarchar, {}, {}},
                                        {"Марка", "Справочник_масляных_выключателей", "c", PropertyDataTypeVarchar, {}, {}},
                                        {"Наименование объекта", "Объект", "d", PropertyDataTypeVarchar, {}, {}}};
  // Swaps the last entry with the first, so the columns run d, b, c, a; the next call swaps c with
  // b and gives d, c, b, a.
  EXPECT_TRUE(MovePropertyDescription(catalogue, "Наименование объекта", "Объект", 0));
  EXPECT_TRUE(MovePropertyDescription(catalogue, "Марка", "Справочник_", 1));
  EXPECT_FALSE(MovePropertyDescription(catalogue, "Нет такого", "Объект", 2));
  // A "Справочник_" model is no "Спр_" one: it stays where it was put.
  EXPECT_FALSE(MovePropertyDescription(catalogue, "Марка", "Спр_", 2));
  EXPECT_EQ(catalogue[0].FColumnName, "d");
  EXPECT_EQ(catalogue[1].FColumnName, "c");
}

}  // namespace
}  // namespace tavex
