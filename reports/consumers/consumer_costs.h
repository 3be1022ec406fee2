#pragma once
// The cost of the electricity that chosen consumers took over a period:
// for each consumer, the supply contracts of its consuming objects, their
// tariffs whose period overlaps the calculation period and each tariff's
// meters. A meter's kWh over the period (from its readings) times the
// tariff's coefficient for it is the energy; among the tariffs of one meter,
// in order of priority, the first whose condition is empty or true applies,
// and its catalogue price per kWh gives the cost.

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/system/datetime.h"

namespace tavex {

struct TConsumerCostRow {
  int32_t ConsumerID = 0;
  QString Consumer;
  QString Tariff;  // empty when no tariff applied
  int32_t MeterID = 0;
  QString Meter;
  bool HasKWh = false;
  double KWh = 0;
  bool HasCost = false;
  double Cost = 0;
  QString Reason;  // why there is no cost, when there is none
};

struct TConsumerCosts {
  std::vector<TConsumerCostRow> Rows;  // by consumer, then meter
  int MeterCount = 0;                   // distinct meters read
};

// The consumers (type 1001) among the ids, in their order; one query.
QList<int32_t> ConsumersAmong(const QList<int32_t>& IDs);

// Step is called once per consumer, after its rows are made. A database
// failure raises.
TConsumerCosts CalculateConsumerCosts(const QList<int32_t>& ConsumerIDs, TDateTime Begin, TDateTime End,
                                      const std::function<void()>& Step = {});

}  // namespace tavex
