/*
 * Runs the cost calculation on a small database filled by hand and compares the result with
 * figures worked out beforehand. The fixture first empties the tables that hold readings, tariffs
 * and contracts, so only the rows inserted by the test count. One call for two consumers then
 * covers the choice of tariff, the missing reading, the register that wraps and the condition that
 * cannot be computed. A second call covers a consumer with nothing to calculate.
 */
#include "reports/consumers/consumer_costs.h"

#include "testing/report_fixture.h"

namespace tavex {
namespace {

class ConsumerCostsTest : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    for (const char* t : {"Архив_показаний_приборов", "Тариф_Прибор_учета", "Тарифы_потребителей", "Справочник_тарифов",
                          "ConsumingObjects", "SupplyContracts"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
  }
};

// Two consumers on two contracts. Over 2024-01-03..08 (5 days) inside the
// reading interval 01-01..01-11:
//   meter 901: 1000 -> 2000, 100 a day: 500 kWh;
//   meter 902: one reading only;
//   meter 903: 9900 -> 300 on a 4-digit register (400 over 10 days): 200 kWh;
//   meter 904 (second consumer): 0 -> 100: 50 kWh.
TEST_F(ConsumerCostsTest, TariffByPriorityAndConditionWithTheMetersConsumption) {
  Object(801, potConsumer, 0, "Потребитель А");
  Object(802, potConsumer, 0, "Потребитель Б");
  Object(901, potMeter, 0, "ПУ-1");
  Object(902, potMeter, 0, "ПУ-2");
  Object(903, potMeter, 0, "ПУ-3");
  Object(904, potMeter, 0, "ПУ-4");
  Exec("INSERT INTO SupplyContracts (ContractID, ContractNumber) VALUES (1, 'Д-1'), (2, 'Д-2')");
  Exec("INSERT INTO ConsumingObjects (ID, Name, SupplyContractID) VALUES (1, 'Цех', 1), (2, 'Склад', 1), "
       "(3, 'Дом', 2)");
  // Consumer A is on contract 1 through two consuming objects: its rows
  // still come once.
  Exec("INSERT INTO ConsumingObjectConsumers (ConsumerID, ConsumingObjectID) VALUES (801, 1), (801, 2), (802, 3)");
  // The conditions cover four cases: a limit on consumption, NULL, an empty string and an
  // expression that breaks off after the operator.
  Exec("INSERT INTO Справочник_тарифов (Код_тарифа, Наименование, Условие_применения, Стоимость) VALUES "
       "(1, 'Повышенный', 'KVT > 100', 3), (2, 'Базовый', NULL, 2), (3, 'Старый', '', 9), (4, 'Ошибочный', 'KVT >', 5)");
  // Link 13 has the lowest priority number and would come first, but it ends on 2023-12-31, before
  // the period. Links 11 and 12 are both in force, so priority and condition decide between them.
  // NULL leaves that end of the term open.
  Exec("INSERT INTO Тарифы_потребителей (Код_тарифа_потребителя, Код_тарифа, SupplyContractID, Начало_расчета, "
       "Окончание_расчета, Приоритет) VALUES "
       "(11, 1, 1, '2024-01-01', NULL, 1), (12, 2, 1, NULL, '2024-12-31', 2), "
       "(13, 3, 1, '2023-01-01', '2023-12-31', 0), (14, 4, 2, NULL, NULL, 1)");
  // The coefficients put the two meters on either side of the limit of 100: 500 x 2 = 1000 passes,
  // 200 x 0.25 = 50 does not.
  Exec("INSERT INTO Тариф_Прибор_учета (Код_тарифа_потребителя, Код_прибора, SupplyContractID, Коэффициент_учета) "
       "VALUES (11, 901, 1, 2), (11, 903, 1, 0.25), (12, 901, 1, 1), (12, 902, 1, 1), (12, 903, 1, 1), "
       "(13, 901, 1, 1), (14, 904, 2, 1)");
  Exec("INSERT INTO Архив_показаний_приборов (Код_прибора, Дата, Значение) VALUES "
       "(901, '2024-01-01', 1000), (901, '2024-01-11', 2000), (902, '2024-01-02', 500), "
       "(903, '2024-01-01', 9900), (903, '2024-01-11', 300), (904, '2024-01-01', 0), (904, '2024-01-11', 100)");

  // The callback has to come once per consumer, not once per row or meter.
  int steps = 0;
  const TConsumerCosts costs = CalculateConsumerCosts({801, 802}, QDateToDateTime(QDate(2024, 1, 3)),
                                                      QDateToDateTime(QDate(2024, 1, 8)), [&] { ++steps; });
  EXPECT_EQ(steps, 2);
  // Meter 902 is counted too, although it has no consumption to bill.
  EXPECT_EQ(costs.MeterCount, 4);

  struct Expected {
    int32_t Consumer;
    const char* Tariff;
    int32_t Meter;
    bool HasKWh;
    double KWh;
    bool HasCost;
    double Cost;
    const char* Reason;
  };
  // The order is part of the check: by consumer, then by meter. A row without consumption names no
  // tariff, while a failed condition keeps the tariff's name and the 50 kWh and loses only the
  // cost.
  const Expected expected[] = {
      // 500 x 2 = 1000 > 100: the first tariff by priority applies.
      {801, "Повышенный", 901, true, 1000, true, 3000, ""},
      {801, "", 902, false, 0, false, 0, "Нет показаний за период"},
      // 200 x 0.25 = 50 fails the condition; the base tariff counts 200 x 1.
      {801, "Базовый", 903, true, 200, true, 400, ""},
      {802, "Ошибочный", 904, true, 50, false, 0, "Условие тарифа не вычисляется: KVT >"},
  };
  // This stops the test on a mismatch, because the loop indexes the rows by the size of the
  // expected table.
  ASSERT_EQ(costs.Rows.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const TConsumerCostRow& row = costs.Rows[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(row.ConsumerID, e.Consumer);
    EXPECT_EQ(row.Consumer, e.Consumer == 801 ? QStringLiteral("Потребитель А") : QStringLiteral("Потребитель Б"));
    EXPECT_EQ(row.Tariff, QString::fromUtf8(e.Tariff));
    EXPECT_EQ(row.MeterID, e.Meter);
    // Meter names follow from the ids: 903 - 900 gives "ПУ-3".
    EXPECT_EQ(row.Meter, QStringLiteral("ПУ-%1").arg(e.Meter - 900));
    EXPECT_EQ(row.HasKWh, e.HasKWh);
    // The number is compared only when its flag is set; without the flag its value is left open.
    if (e.HasKWh) {
      EXPECT_DOUBLE_EQ(row.KWh, e.KWh);
    }
    EXPECT_EQ(row.HasCost, e.HasCost);
    if (e.HasCost) {
      EXPECT_DOUBLE_EQ(row.Cost, e.Cost);
    }
    EXPECT_EQ(row.Reason, QString::fromUtf8(e.Reason));
  }

  // A consumer without contracts gives no rows but still a step.
  steps = 0;
  // Id 1802 is not among the objects inserted above.
  EXPECT_TRUE(CalculateConsumerCosts({802 + 1000}, 0, 1, [&] { ++steps; }).Rows.empty());
  EXPECT_EQ(steps, 1);
}

}  // namespace
}  // namespace tavex
