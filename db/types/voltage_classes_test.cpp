/*
 * Checks the voltage class conversions against tables written out by hand, then the lists of line
 * kinds, and last the SQL conditions, first as exact texts and then by running them on a database
 * server. The texts are compared blank for blank because stored queries depend on them, while the
 * server run shows which voltages each one selects. Only that last test needs the database; the
 * others are pure computation.
 */
#include "db/types/voltage_classes.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

#include "db/types/type_codes.h"
#include "db/types/type_library.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace voltage_classes_test {

TEST(VoltageClassTest, KilovoltsToClassAtTheBounds) {
  const struct {
    double KV;
    int32_t Class;
  } cases[] = {
      {1200, 1},    {900.01, 1}, {900, 2},    {700.01, 2}, {700, 3},  {400, 3},   {399.9, 4}, {300, 5},
      {200, 12},    {130, 6},    {80, 7},     {22, 8},     {8, 9},    {4, 11},    {1.4, 15},  {1.1, 15},
      {1.0999, 13}, {0.68, 13},  {0.679, 10}, {0.3, 14},   {0.1, 14}, {0.099, 0}, {0, 0},     {-5, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(KVToVoltageClass(c.KV), c.Class) << c.KV;
}

TEST(VoltageClassTest, EveryClassHasItsKilovoltsAndLineType) {
  const struct {
    int32_t Class;
    double KV;
    // A plain number, so the test also pins the stored numbers of the line kinds;
    // ObjectKindFromCode turns it into the enumerator.
    int32_t LineType;
  } table[] = {
      {uClass1150, 1150, 1}, {uClass750, 750, 2},  {uClass500, 500, 3},  {uClass330, 330, 4},  {uClass220, 220, 5},
      {uClass110, 110, 6},   {uClass35, 35, 7},    {uClass10, 10, 8},    {uClass6, 6, 9},      {uClass0_4, 0.4, 10},
      {uClass3, 3, 15},      {uClass150, 150, 16}, {uClass0_7, 0.7, 17}, {uClass0_1, 0.1, 10}, {uClass1_2, 1.2, 18},
  };
  for (const auto& row : table) {
    // Exact comparison of doubles is fine here: both sides come from the same literals with no
    // arithmetic between.
    EXPECT_EQ(VoltageClassToKV(row.Class), row.KV) << row.Class;
    // The bounds give every class back from its own voltage.
    EXPECT_EQ(KVToVoltageClass(VoltageClassToKV(row.Class)), row.Class);
    EXPECT_EQ(VoltageClassToLineType(row.Class), ObjectKindFromCode(row.LineType)) << row.Class;
    EXPECT_TRUE(IsLineObjectType(ObjectKindFromCode(row.LineType)));
    // The 0.4 kV line type belongs to the 0.4 kV class, not the 0.1 kV one.
    EXPECT_EQ(LineTypeToVoltageClass(ObjectKindFromCode(row.LineType)), row.Class == uClass0_1 ? int32_t(uClass0_4) : row.Class);
  }
  // 0 and 16 are the neighbours of the class numbers 1 to 15; 2000 is the number of the chooser's
  // lines group, not a class.
  for (int32_t other : {0, 16, -1, 2000}) {
    EXPECT_EQ(VoltageClassToKV(other), 0);
    EXPECT_EQ(VoltageClassToLineType(other), std::nullopt) << other;
  }
}

TEST(VoltageClassTest, LineTypes) {
  // The sweep runs past 2000 and 3000, so neither the lines group's number nor potSwitch may count
  // as a line. The line kinds are the two runs 1 to 10 and 15 to 18.
  for (int32_t code = -1; code <= 3001; ++code)
    EXPECT_EQ(IsLineObjectType(ObjectKindFromCode(code)), (code >= 1 && code <= 10) || (code >= 15 && code <= 18)) << code;
  for (int32_t code : {0, 11, 14, 19, 30, 2000, 3000}) EXPECT_EQ(LineTypeToVoltageClass(ObjectKindFromCode(code)), -1) << code;
}

// Every line kind with its voltage and whether it counts as overhead
// whatever its pieces; the named lists hold exactly these, and every place
// that asks about lines sees all of them.
TEST(VoltageClassTest, EveryLineKind) {
  // Keep the rows in descending voltage: their order is the expected order of kLineKindsByVoltage,
  // not just a list of cases.
  const struct {
    PowerObjectTypesConstants Code;
    double KV;
    bool Overhead;
  } kinds[] = {
      {potLine1150, 1150, true}, {potLine750, 750, true}, {potLine500, 500, true}, {potLine330, 330, true},
      {potLine220, 220, true},   {potLine150, 150, true}, {potLine110, 110, true}, {potLine35, 35, false},
      {potLine10, 10, false},    {potLine6, 6, false},    {potLine3, 3, false},    {potLine1_2, 1.2, false},
      {potLine0_7, 0.7, false},  {potLine0_4, 0.4, false},
  };
  std::vector<PowerObjectTypesConstants> all, overhead;
  for (const auto& k : kinds) {
    EXPECT_TRUE(IsLineObjectType(k.Code)) << ObjectKindNumber(k.Code);
    EXPECT_EQ(LineKindKV(k.Code), k.KV) << ObjectKindNumber(k.Code);
    EXPECT_EQ(IsOverheadLineKind(k.Code), k.Overhead) << ObjectKindNumber(k.Code);
    EXPECT_NE(std::ranges::find(kLineKindsAndSegment, k.Code), kLineKindsAndSegment.end()) << ObjectKindNumber(k.Code);
    all.push_back(k.Code);
    if (k.Overhead) overhead.push_back(k.Code);
  }
  // The table above runs from the highest voltage down, as reports list classes.
  EXPECT_EQ(std::vector<PowerObjectTypesConstants>(kLineKindsByVoltage.begin(), kLineKindsByVoltage.end()), all);
  // Sorting goes by the kinds' numbers and must come after the comparison by voltage above. It
  // moves potLine150, number 16, from between 220 and 110 kV to a place after potLine3, number 15.
  std::ranges::sort(all);
  std::ranges::sort(overhead);
  EXPECT_EQ(std::vector<PowerObjectTypesConstants>(kLineKinds.begin(), kLineKinds.end()), all);
  EXPECT_EQ(LineObjectTypes(), all);
  EXPECT_EQ(std::vector<PowerObjectTypesConstants>(kOverheadLineKinds.begin(), kOverheadLineKinds.end()), overhead);
  // With the size and the last element fixed, and each line kind found in the loop above, the list
  // can hold nothing but the line kinds followed by the segment.
  EXPECT_EQ(kLineKindsAndSegment.size(), all.size() + 1);
  EXPECT_EQ(kLineKindsAndSegment.back(), potLineSegment);
  for (int32_t other : {0, 11, 14, 19, 30, 2000, 3000}) {
    EXPECT_EQ(LineKindKV(ObjectKindFromCode(other)), 0) << other;
    EXPECT_FALSE(IsOverheadLineKind(ObjectKindFromCode(other))) << other;
  }
  // The chooser's group of lines offers every kind, in its own order.
  std::vector<PowerObjectTypesConstants> chooser(kChooserGroupLines.begin(), kChooserGroupLines.end());
  // Sorts a copy, since the group's own order, with 150 kV after 0.4 kV, is pinned in the type
  // code tests.
  std::ranges::sort(chooser);
  EXPECT_EQ(chooser, all);
  // 16 is the 150 kV line: it stands last because the list ascends by number, not by voltage.
  EXPECT_EQ(CodeListSQL(kOverheadLineKinds), "1,2,3,4,5,6,16");
  EXPECT_EQ(CodeListSQL({}), "");
}

TEST(VoltageClassTest, SQLTextsAsStored) {
  // The range has no blank after "<=" for this class, while its upper bound alone, checked below,
  // has one. Tidying the texts would break this test.
  EXPECT_EQ(VoltageClassSQLRange(uClass750, "U"), "U > 700 AND U <=900");
  EXPECT_EQ(VoltageClassSQLRange(uClass500, "U"), "U > 400 AND U <=700");
  EXPECT_EQ(VoltageClassSQLRange(uClass10, "Unom"), "Unom > 8 AND Unom <= 15");
  EXPECT_EQ(VoltageClassSQLRange(uClass3, "l.Unom"), "l.Unom > 1.4 AND l.Unom <= 4");
  EXPECT_EQ(VoltageClassSQLRange(uClass0_1, "U"), "U > 0 AND U <= 0.2");
  // The single bounds differ from the range for three classes.
  EXPECT_EQ(VoltageClassSQLLowerBound(uClass0_1, "U"), "U > 0.1");
  EXPECT_EQ(VoltageClassSQLUpperBound(uClass110, "U"), "U <= 140");
  // Empty, not "U": a column name without a comparison would be no condition.
  EXPECT_EQ(VoltageClassSQLUpperBound(uClass3, "U"), "");
  EXPECT_EQ(VoltageClassSQLUpperBound(uClass750, "U"), "U <= 900");
  for (int32_t other : {0, 16, -3}) {
    EXPECT_EQ(VoltageClassSQLRange(other, "U"), "");
    EXPECT_EQ(VoltageClassSQLLowerBound(other, "U"), "");
    EXPECT_EQ(VoltageClassSQLUpperBound(other, "U"), "");
  }
}

// Every text runs as a condition on the server and selects the voltages
// between its bounds (lower excluded, upper included).
TEST(VoltageClassTest, SQLTextsSelectTheirRowsOnTheServer) {
  QSqlDatabase db = testing::Database();
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec("CREATE TABLE Напряжения (Unom double precision)"));
  // Contains the bounds themselves as well as values between them, so a wrong "<" or "<=" changes
  // the selected rows. 140, for example, separates the 110 kV range, which ends at 130, from that
  // class's upper bound alone. Keep the list ascending, as the expected rows are taken from it in
  // this order.
  const QList<double> voltages{0,   0.05, 0.1, 0.15, 0.2, 0.3, 0.4, 0.5, 0.65, 0.7,  1,    1.2, 1.4, 2,
                               3,   4,    6,   8,    10,  15,  20,  22,  35,   80,   110,  130, 140, 150,
                               200, 220,  300, 330,  400, 500, 700, 750, 900,  1150, 1200, 1300};
  // arg() writes six significant digits by default, enough for these values to come back as the
  // same doubles. A voltage with more digits would no longer compare equal.
  for (double v : voltages) ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Напряжения VALUES (%1)").arg(v)));

  auto selected = [&](const QString& condition) {
    QList<double> rows;
    QSqlQuery s(db);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a lambda
    // that returns one. After a failed query the row list stays empty and the message carries the
    // condition and the server's error.
    EXPECT_TRUE(s.exec("SELECT Unom FROM Напряжения WHERE " + condition + " ORDER BY Unom"))
        << condition.toStdString() << ": " << s.lastError().text().toStdString();
    while (s.next()) rows << s.value(0).toDouble();
    return rows;
  };
  // Computes the expected rows without the SQL texts, with the lower bound excluded and the upper
  // included. For class 7, 22 to 80, that gives 35 and 80.
  auto between = [&](double lower, double upper) {
    QList<double> rows;
    for (double v : voltages)
      if (v > lower && v <= upper) rows << v;
    return rows;
  };
  // Larger than any voltage in the list, so it serves as an open end, and negated as an open lower
  // end. In UpperAlone it also marks a class without an upper-bound text.
  constexpr double kNone = 1e300;
  const struct {
    int32_t Class;
    double Lower, Upper;            // of the range
    double LowerAlone, UpperAlone;  // of the single bounds
  } table[] = {
      {1, 900, 1200, 900, 1200}, {2, 700, 900, 700, 900},  {3, 400, 700, 400, 700},  {4, 300, 400, 300, 400},
      {5, 200, 300, 200, 300},   {6, 80, 130, 80, 140},    {7, 22, 80, 22, 80},      {8, 8, 15, 8, 15},
      {9, 4, 8, 4, 8},           {10, 0.2, 0.4, 0.2, 0.4}, {11, 1.4, 4, 1.4, kNone}, {12, 130, 200, 130, 200},
      {13, 0.65, 1, 0.65, 1},    {14, 0, 0.2, 0.1, 0.2},   {15, 1, 1.4, 1, 1.4},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.Class);
    EXPECT_EQ(selected(VoltageClassSQLRange(row.Class, "Unom")), between(row.Lower, row.Upper));
    EXPECT_EQ(selected(VoltageClassSQLLowerBound(row.Class, "Unom")), between(row.LowerAlone, kNone));
    // Class 11 has an empty text here, which would leave WHERE without a condition and make the
    // query fail.
    if (row.UpperAlone != kNone) {
      EXPECT_EQ(selected(VoltageClassSQLUpperBound(row.Class, "Unom")), between(-kNone, row.UpperAlone));
    }
  }
}

}  // namespace voltage_classes_test
}  // namespace tavex
