/*
 * Prices the energy of each consumer's meters in two stages. LoadTariffs first fetches consumers,
 * meters and tariffs with one query and groups them in memory; CalculateConsumerCosts then walks
 * the requested consumers, reads each meter once and tries its tariffs in order. Each meter found
 * gives one row, holding either a cost or a reason for its absence. The grouping and the choice of
 * tariff both rely on the query's sort order.
 */
#include "reports/consumers/consumer_costs.h"

#include <QSet>
#include <QStringList>
#include <map>
#include <set>

#include "db/types/type_library.h"
#include "objects/rows/rows.h"
#include "reports/consumers/tariff_calculator.h"
#include "ui/inventory/meter_consumption.h"

namespace tavex {

namespace {

QString IDList(const QList<int32_t>& IDs);

struct TTariffOfMeter {
  QString Name;
  QString Condition;
  // Keeps a tariff with no price apart from one whose price is 0.
  bool HasPrice = false;
  double Price = 0;
  double Coefficient = 1;
};

struct TMeterOfConsumer {
  int32_t MeterID = 0;
  QString Meter;
  std::vector<TTariffOfMeter> Tariffs;  // in order of priority
};

struct TConsumerData {
  QString Name;
  std::vector<TMeterOfConsumer> Meters;
};

// One query for every consumer: consumer, meter and tariff in the order the
// calculation reads them.
std::map<int32_t, TConsumerData> LoadTariffs(const QList<int32_t>& ConsumerIDs, TDateTime Begin, TDateTime End) {
  TRowsQuery q;
  TQueryGuard close{q};
  // A missing start or end date leaves that side of the tariff's period open, and both comparisons
  // are inclusive, so a tariff that ends exactly at Begin still counts. The inner joins drop
  // consumers without a contract, tariff or meter link, while the LEFT JOIN keeps a meter that has
  // no object row, with an empty name. DISTINCT merges the repeats that arise when several
  // consuming objects of one consumer share a contract.
  OpenRows(q,
           QStringLiteral(
               "SELECT DISTINCT cc.ConsumerID, o.Наименование, tpu.Код_прибора, m.Наименование, "
               "tp.Приоритет, tp.Код_тарифа_потребителя, t.Наименование, t.Условие_применения, t.Стоимость, "
               "tpu.Коэффициент_учета\r\n"
               "FROM ConsumingObjectConsumers cc\r\n"
               "JOIN Объект o ON o.Код_объекта = cc.ConsumerID\r\n"
               "JOIN ConsumingObjects co ON co.ID = cc.ConsumingObjectID\r\n"
               "JOIN Тарифы_потребителей tp ON tp.SupplyContractID = co.SupplyContractID\r\n"
               "JOIN Справочник_тарифов t ON t.Код_тарифа = tp.Код_тарифа\r\n"
               "JOIN Тариф_Прибор_учета tpu ON tpu.Код_тарифа_потребителя = tp.Код_тарифа_потребителя\r\n"
               "LEFT JOIN Объект m ON m.Код_объекта = tpu.Код_прибора\r\n"
               "WHERE cc.ConsumerID IN (%1)\r\n"
               "AND (tp.Начало_расчета IS NULL OR tp.Начало_расчета <= :End)\r\n"
               "AND (tp.Окончание_расчета IS NULL OR tp.Окончание_расчета >= :Begin)\r\n"
               "ORDER BY cc.ConsumerID, tpu.Код_прибора, tp.Приоритет, tp.Код_тарифа_потребителя")
               .arg(IDList(ConsumerIDs)),
           {{QStringLiteral("End"), DateTimeToQDateTime(End)}, {QStringLiteral("Begin"), DateTimeToQDateTime(Begin)}});
  std::map<int32_t, TConsumerData> result;
  for (q.First(); !q.Eof(); q.Next()) {
    TConsumerData& consumer = result[q.Fields(0).AsInteger()];
    consumer.Name = q.Fields(1).AsString();
    const int32_t meter = q.Fields(2).AsInteger();
    // Only the last meter is compared, which works because the rows come sorted by consumer and
    // then meter. Meters 5, 5, 9 make two entries; in the order 5, 9, 5 they would make three, and
    // meter 5 would be charged twice.
    if (consumer.Meters.empty() || consumer.Meters.back().MeterID != meter) {
      consumer.Meters.push_back({meter, q.Fields(3).AsString(), {}});
    }
    TTariffOfMeter tariff;
    tariff.Name = q.Fields(6).AsString();
    tariff.Condition = q.Fields(7).AsString().trimmed();
    tariff.HasPrice = !q.Fields(8).IsNull();
    tariff.Price = tariff.HasPrice ? q.Fields(8).AsFloat() : 0;
    // A device without a coefficient counts as it reads.
    tariff.Coefficient = q.Fields(9).IsNull() ? 1 : q.Fields(9).AsFloat();
    consumer.Meters.back().Tariffs.push_back(tariff);
  }
  return result;
}

// IDs 4 and 7 give "4,7". An empty list would leave "IN ()", which is not valid SQL, so both
// public functions return early when they get no IDs.
QString IDList(const QList<int32_t>& IDs) {
  QStringList ids;
  for (int32_t id : IDs) ids << QString::number(id);
  return ids.join(u',');
}

}  // namespace

QList<int32_t> ConsumersAmong(const QList<int32_t>& IDs) {
  if (IDs.isEmpty()) return {};
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT Код_объекта FROM Объект WHERE Код_типа_объекта = %1 AND Код_объекта IN (%2)")
                  .arg(ObjectKindNumber(potConsumer))
                  .arg(IDList(IDs)));
  QSet<int32_t> found;
  for (q.First(); !q.Eof(); q.Next()) found.insert(q.Fields(0).AsInteger());
  QList<int32_t> result;
  // The query has no ORDER BY, so the result is rebuilt from the input, which keeps the caller's
  // order and any repeated ID.
  for (int32_t id : IDs)
    if (found.contains(id)) result << id;
  return result;
}

TConsumerCosts CalculateConsumerCosts(const QList<int32_t>& ConsumerIDs, TDateTime Begin, TDateTime End,
                                      const std::function<void()>& Step) {
  TConsumerCosts result;
  if (ConsumerIDs.isEmpty()) return result;
  const std::map<int32_t, TConsumerData> data = LoadTariffs(ConsumerIDs, Begin, End);

  // A meter may serve several consumers: it is read once.
  struct TReading {
    bool Ok = false;
    TMeterConsumption Consumption;
  };
  std::map<int32_t, TReading> readings;
  TTarifCalculator calc;
  calc.BeginDate = Begin;
  calc.EndDate = End;

  // Walking the input rather than the map makes the rows follow the caller's order. A repeated ID
  // repeats its rows but not the meter readings.
  for (int32_t consumerID : ConsumerIDs) {
    const auto found = data.find(consumerID);
    if (found != data.end()) {
      for (const TMeterOfConsumer& meter : found->second.Meters) {
        // A failed read is stored as well, so a meter that cannot be read is not tried again for
        // the next consumer.
        auto [at, added] = readings.try_emplace(meter.MeterID);
        if (added)
          at->second.Ok = ReadMeterConsumption(meter.MeterID, Begin, End, MinReadingInterval(0), at->second.Consumption);
        const TReading& reading = at->second;

        TConsumerCostRow row;
        row.ConsumerID = consumerID;
        row.Consumer = found->second.Name;
        row.MeterID = meter.MeterID;
        row.Meter = meter.Meter;
        if (!reading.Ok) {
          row.Reason = QStringLiteral("Показания прибора не читаются");
        } else if (reading.Consumption.ReadingCount < 2) {
          // The row keeps HasKWh false here, so too few readings are not mistaken for a
          // consumption of 0.
          row.Reason = QStringLiteral("Нет показаний за период");
        } else {
          // Set in advance; it stands if the loop below passes over every tariff.
          row.Reason = QStringLiteral("Нет применимого тарифа");
          for (const TTariffOfMeter& tariff : meter.Tariffs) {
            // With 120 kWh on the meter, a coefficient of 0.5 and a price of 4, the energy is 60
            // and the cost 240. The condition is also tested against 60, so the same condition may
            // hold for one tariff and fail for another with a different coefficient.
            const double kwh = reading.Consumption.Consumption * tariff.Coefficient;
            bool applies = tariff.Condition.isEmpty();
            if (!applies) {
              calc.kVt = kwh;
              // The calculator is shared by all meters, so the energy and expression are set anew
              // before each calculation.
              calc.SetExpression(tariff.Condition);
              calc.Calculate();
              if (calc.ResultKind() != rkBoolean) {
                // The tariffs after it cannot be chosen over one that may apply.
                row.Tariff = tariff.Name;
                row.HasKWh = true;
                row.KWh = kwh;
                row.Reason = QStringLiteral("Условие тарифа не вычисляется: %1").arg(tariff.Condition);
                break;
              }
              applies = calc.BooleanValue();
            }
            if (!applies) continue;
            row.Tariff = tariff.Name;
            row.HasKWh = true;
            row.KWh = kwh;
            // A price of 0 is a real cost of 0. A missing price leaves the energy in the row with
            // a reason, and the search still ends here instead of falling through to a
            // lower-priority tariff.
            if (tariff.HasPrice) {
              row.HasCost = true;
              row.Cost = kwh * tariff.Price;
              row.Reason.clear();
            } else {
              row.Reason = QStringLiteral("Не задана стоимость тарифа");
            }
            break;
          }
        }
        result.Rows.push_back(row);
      }
    }
    // Runs also for a consumer that the query returned nothing for, so a caller counting steps
    // reaches the number of IDs. The test matters because calling an empty std::function throws.
    if (Step) Step();
  }
  // Counts the meters tried, including those whose reading failed; one shared by two consumers
  // counts once.
  result.MeterCount = int(readings.size());
  return result;
}

}  // namespace tavex
