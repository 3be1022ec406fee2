/*
 * Runs the two archive loaders against a live PostgreSQL schema. Rows go in through Exec on the
 * test connection, RETURNING hands back the generated key, and the loader under test reads that
 * key through the fixture's own data module. The records are then compared field by field, and a
 * key past the last row shows what a miss leaves behind. The tables are shared by the whole suite,
 * so a test that alters one must put it back.
 */
#include "db/catalogue/history_records.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "core/text/versions.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "testing/database_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace history_records_test {

// Gives the first value of the first row, or a null QVariant when the statement returns no rows. A
// failing statement is recorded as a non-fatal failure and the test goes on, so a key taken with
// toInt() is then 0.
QVariant Exec(const QString& sql) {
  QSqlQuery q(testing::Database());
  EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  return q.next() ? q.value(0) : QVariant();
}

class HistoryRecordsTest : public testing::TDatabaseTest {
 protected:
  // Runs once for the suite, not per test. Device 5 and meter 7 are the keys the archive rows
  // below refer to, and ON CONFLICT lets the insert pass when they already exist.
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
    // The switch and the meter the journals name.
    Exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (5, 71, 'Выключатель'), "
         "(7, 104, 'Счётчик') ON CONFLICT DO NOTHING");
  }
  // The connection string has to be set before the connection is tried. A failed ASSERT here keeps
  // the test body from running.
  void SetUp() override {
    FModule.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    ASSERT_TRUE(TryConnectDatabase());
  }
  // Built anew with the fixture object for each test, so no connection state passes from one test
  // to the next.
  TDBWorkModule FModule;
};

TEST_F(HistoryRecordsTest, ReadingsWithTheirMeasurandAndMeterType) {
  const int measurand = Exec(
                            "INSERT INTO Справочник_измеряемых_характеристик (Единица_измерения, Величина) VALUES "
                            "('кВт*ч', 'Активная энергия') RETURNING Код_измеряемой_характеристики")
                            .toInt();
  const int meterType = Exec(
                            "INSERT INTO Справочник_измерительных_приборов (Описание, Класс_точности) VALUES "
                            "('СЭТ-4ТМ', 0.5) RETURNING Код_типа_прибора")
                            .toInt();
  const int id = Exec(QString("INSERT INTO Архив_показаний_приборов (Код_прибора, Дата, Код_измеряемой_характеристики, "
                              "Значение, Код_типа_прибора) VALUES (7, '2024-03-05 10:30', %1, 12.5, %2) RETURNING "
                              "Код_показания_прибора")
                          .arg(measurand)
                          .arg(meterType))
                     .toInt();
  IndicationRecord record;
  LoadIndicationRecord(id, record);
  EXPECT_EQ(record.IndicationID, id);
  // Dates are counted in days with the time as a fraction: 10:30 is 10.5 / 24 = 0.4375 of a day.
  EXPECT_DOUBLE_EQ(record.DateTime, QDateToDateTime(QDate(2024, 3, 5)) + 10.5 / 24);
  EXPECT_EQ(record.Value, 12.5);
  EXPECT_EQ(record.MeasurandTypeID, measurand);
  EXPECT_EQ(record.Measurand.MeasureUnit, "кВт*ч");
  EXPECT_EQ(record.MeterTypeID, meterType);
  EXPECT_EQ(record.MeterType.Description, "СЭТ-4ТМ");
  EXPECT_EQ(record.MeterType.AccurClass, 0.5);

  // The record still holds the reading loaded above, so any write made on a miss would show.
  LoadIndicationRecord(id + 100, record);
  EXPECT_EQ(record.IndicationID, id) << "a reading that is not there changes nothing";
  EXPECT_EQ(record.MeterType.Description, "СЭТ-4ТМ");
}

// Databases that keep the value as text hold it with either separator.
TEST_F(HistoryRecordsTest, ReadingValuesWithEitherSeparator) {
  // The column type changes for the whole suite database, and the end of this test changes it
  // back. The checks in between are non-fatal, so a failed one does not skip that step.
  Exec("ALTER TABLE Архив_показаний_приборов ALTER COLUMN Значение TYPE varchar(30)");
  // These rows carry a value and nothing else, so the loads below also show that a reading without
  // a measurand or a meter type is still found.
  const int comma =
      Exec("INSERT INTO Архив_показаний_приборов (Значение) VALUES ('12,5') RETURNING Код_показания_прибора").toInt();
  const int point =
      Exec("INSERT INTO Архив_показаний_приборов (Значение) VALUES ('12.5') RETURNING Код_показания_прибора").toInt();
  const int bad =
      Exec("INSERT INTO Архив_показаний_приборов (Значение) VALUES ('12;5') RETURNING Код_показания_прибора").toInt();
  IndicationRecord a, b, c;
  LoadIndicationRecord(comma, a);
  LoadIndicationRecord(point, b);
  EXPECT_EQ(a.Value, 12.5);
  EXPECT_EQ(b.Value, 12.5);
  // Preset to a value the row does not contain: 3 surviving the exception, with IndicationID still
  // 0, shows that the text is converted before either field is written.
  c.Value = 3;
  EXPECT_THROW(LoadIndicationRecord(bad, c), EConvertError);
  EXPECT_EQ(c.Value, 3);
  EXPECT_EQ(c.IndicationID, 0);
  // The rows must go before the column turns numeric again, because PostgreSQL cannot cast '12,5'
  // or '12;5' to double precision and the ALTER would fail.
  Exec(QString("DELETE FROM Архив_показаний_приборов WHERE Код_показания_прибора IN (%1, %2, %3)")
           .arg(comma)
           .arg(point)
           .arg(bad));
  Exec(
      "ALTER TABLE Архив_показаний_приборов ALTER COLUMN Значение TYPE double precision USING "
      "Значение::double precision");
}

TEST_F(HistoryRecordsTest, SwitchingEvents) {
  const int kind = Exec(
                       "INSERT INTO Справочник_типов_коммутаций (Описание, Для_включения) VALUES ('Плановое', true) "
                       "RETURNING Код_типа_коммутации")
                       .toInt();
  const int planned =
      Exec(QString("INSERT INTO Архив_коммутаций (Код_коммутатора, Код_типа_коммутации, Старое_состояние, "
                   "Новое_состояние, Дата, Пользователь) VALUES (5, %1, false, true, '2024-01-02 "
                   "06:00', 'PC\\user') RETURNING Код_коммутации")
               .arg(kind))
          .toInt();
  // Covers the gaps in one row: no kind of switching, no date, no user and a NULL new state.
  const int noKind = Exec(
                         "INSERT INTO Архив_коммутаций (Код_коммутатора, Старое_состояние, Новое_состояние) VALUES "
                         "(5, true, NULL) RETURNING Код_коммутации")
                         .toInt();
  SwitchingRecord record;
  LoadSwitchingRecord(planned, record);
  EXPECT_EQ(record.swID, planned);
  EXPECT_DOUBLE_EQ(record.DateTime, QDateToDateTime(QDate(2024, 1, 2)) + 0.25);
  // Booleans arrive as 0 and -1, so the change from false to true reads as 0 and then -1.
  EXPECT_EQ(record.OldState, 0);
  EXPECT_EQ(record.NewState, -1);
  EXPECT_EQ(record.ReasonID, kind);
  EXPECT_EQ(record.Reason, "Плановое");
  EXPECT_EQ(record.User, "PC\\user");

  // Reusing the record makes the loader overwrite the kind and reason of the planned event;
  // leftovers would fail the next checks. The NULL new state reads as 0, like false.
  LoadSwitchingRecord(noKind, record);
  EXPECT_EQ(record.swID, noKind);
  EXPECT_EQ(record.ReasonID, 0);
  EXPECT_EQ(record.Reason, "");
  EXPECT_EQ(record.OldState, -1);
  EXPECT_EQ(record.NewState, 0);

  LoadSwitchingRecord(noKind + 100, record);
  EXPECT_EQ(record.swID, -1);
  EXPECT_EQ(record.OldState, -1) << "the other fields stay";
}

}  // namespace history_records_test
}  // namespace tavex
