// The consumption of a meter from its readings (wraps, interpolation at the
// ends, long intervals, unreadable readings) and the forest of objects the
// calculation for one object hangs its meters on.
#include "ui/inventory/meter_consumption.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "platform/system/datetime.h"
#include "testing/inventory_fixture.h"

namespace tavex {
namespace {

TEST(MeterConsumption, WrapsInterpolationAndLongIntervals) {
  struct Case {
    const char* Name;
    QList<TMeterReading> Readings;
    double Start, End, DTmin;
    double Consumption, First, Last;
    int Wraps, Long;
    const char* Moduli;
  } cases[] = {
      {"wrap", {{9990, 1}, {20, 2}}, 1, 2, 31, 30, 9990, 10020, 1, 0, "10000"},
      {"both ends interpolated", {{1000, 0}, {2000, 10}}, 5, 8, 31, 300, 1500, 1800, 0, 0, ""},
      {"one reading", {{1000, 3}}, 0, 10, 31, 0, 0, 0, 0, 0, ""},
      {"long interval", {{100, 0}, {150, 5}, {400, 20}}, 0, 20, 7, 300, 100, 400, 0, 1, ""},
      {"two wraps of two moduli", {{95, 0}, {5, 1}, {9, 2}, {2, 3}}, 0, 3, 31, 17, 95, 12, 2, 0, "100; 10"},
  };
  for (const Case& c : cases) {
    const TMeterConsumption r = ComputeMeterConsumption(c.Readings, c.Start, c.End, c.DTmin);
    EXPECT_EQ(r.Consumption, c.Consumption) << c.Name;
    EXPECT_EQ(r.FirstValue, c.First) << c.Name;
    EXPECT_EQ(r.LastValue, c.Last) << c.Name;
    EXPECT_EQ(r.WrapCount, c.Wraps) << c.Name;
    EXPECT_EQ(r.LongIntervals, c.Long) << c.Name;
    EXPECT_EQ(r.WrapModuli, QString::fromUtf8(c.Moduli)) << c.Name;
    EXPECT_EQ(r.ReadingCount, c.Readings.size()) << c.Name;
  }
  EXPECT_EQ(MinReadingInterval(0), 31);
  EXPECT_EQ(MinReadingInterval(-1), 386);
}

TEST(MeterConsumption, StoredValuesReadWithEitherSeparator) {
  double v = 0;
  EXPECT_TRUE(ReadingValue(QVariant(QStringLiteral("12,5")), v));
  EXPECT_EQ(v, 12.5);
  EXPECT_TRUE(ReadingValue(QVariant(QStringLiteral(" 12.5 ")), v));
  EXPECT_EQ(v, 12.5);
  EXPECT_TRUE(ReadingValue(QVariant(7.25), v));
  EXPECT_EQ(v, 7.25);
  for (const QVariant& bad : {QVariant(), QVariant(QStringLiteral("12,5,1")), QVariant(QStringLiteral("нет")),
                              QVariant(QStringLiteral(""))})
    EXPECT_FALSE(ReadingValue(bad, v)) << bad.toString().toStdString();
}

class MeterReadingsTest : public inventorytest::TInventoryDBTest {};

TEST_F(MeterReadingsTest, TheReadingsAroundAndInsideThePeriod) {
  // Meter 1: before, inside (twice), after, and one far after that is not read.
  Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (1, 104, 'Счётчик 1'), "
                      "(2, 104, 'Счётчик 2'), (3, 104, 'Счётчик 3') ON CONFLICT DO NOTHING"));
  Exec(QStringLiteral("INSERT INTO Архив_показаний_приборов (Код_прибора, Дата, Значение) VALUES "
                      "(1, '2024-01-01', 1000), (1, '2024-01-03', 1100), (1, '2024-01-05', 1300), "
                      "(1, '2024-01-11', 2000), (1, '2024-02-01', 9000), (2, '2024-01-04', 50), "
                      "(3, '2024-01-04', 10), (3, '2024-01-05', NULL)"));
  const TDateTime start = QDateToDateTime(QDate(2024, 1, 2)), end = QDateToDateTime(QDate(2024, 1, 6));
  TMeterConsumption r;
  ASSERT_TRUE(ReadMeterConsumption(1, start, end, 31, r));
  EXPECT_EQ(r.ReadingCount, 4);
  EXPECT_EQ(r.FirstValue, 1050);  // halfway from 1000 to 1100
  EXPECT_EQ(r.LastValue, 1417);   // a sixth of the way from 1300 to 2000, rounded
  EXPECT_EQ(r.Consumption, 367);
  ASSERT_TRUE(ReadMeterConsumption(2, start, end, 31, r));
  EXPECT_EQ(r.Consumption, 0);  // a single reading
  EXPECT_FALSE(ReadMeterConsumption(3, start, end, 31, r));  // a value that cannot be read
  EXPECT_EQ(r.Consumption, 0);
}

TEST(ObjectGraph, PlaceholdersAndTheMetersLeftUnderTheNearestMeter) {
  // net 1 > meter 2 > cell 3 > meter 4, meter 5; meter 6 arrives before its
  // owner 7 (a placeholder keeps type 0 even when the owner's row follows).
  TObjectGraph g;
  g.AddNode(6, 7, potMeter);
  g.AddNode(1, 0, potPowerNet);
  g.AddNode(2, 1, potMeter);
  g.AddNode(3, 2, potCell);
  g.AddNode(4, 3, potMeter);
  g.AddNode(5, 3, potMeter);
  g.AddNode(7, 2, potSubStation);
  ASSERT_EQ(g.NodeCount(), 7);
  EXPECT_EQ(g.NodeByID(7)->Type(), potUnknown);
  EXPECT_EQ(g.NodeByID(6)->Parent()->ID(), 7);
  g.CleanForMeters();
  ASSERT_EQ(g.NodeCount(), 4);
  TObjectGraphNode* top = g.NodeByID(2);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->Parent(), nullptr);
  ASSERT_EQ(top->ChildCount(), 3);
  for (int32_t id : {4, 5, 6}) EXPECT_EQ(g.NodeByID(id)->Parent(), top) << id;
  EXPECT_FALSE(g.NodeIsInGraph(3));
}

}  // namespace
}  // namespace tavex
