/*
 * Converts between day counts and Qt dates by splitting a value at the decimal point: whole days
 * from the epoch, then a fraction of a day. Now() uses the same conversion unless SetFixedNow has
 * stored a value.
 */
#include "platform/system/datetime.h"

#include <atomic>
#include <cmath>

#include "platform/system/clock.h"

namespace tavex {
namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
}  // namespace

// Truncates toward zero: -1.5 is day -1, 29.12.1899, where floor would give the 28th.
QDate DateTimeToQDate(TDateTime value) { return kEpoch.addDays(static_cast<qint64>(std::trunc(value))); }

QDateTime DateTimeToQDateTime(TDateTime value) {
  const double days = std::trunc(value);
  const double fraction = std::fabs(value - days);
  // 2.25 leaves 0.25, or 21600000 ms. Rounding may reach a full 86400000, which addMSecs carries
  // into the next day.
  const qint64 ms = static_cast<qint64>(std::llround(fraction * kMsPerDay));
  QDateTime result(kEpoch.addDays(static_cast<qint64>(days)), QTime(0, 0));
  return result.addMSecs(ms);
}

TDateTime QDateToDateTime(const QDate& value) { return static_cast<double>(kEpoch.daysTo(value)); }

TDateTime QDateTimeToDateTime(const QDateTime& value) {
  const double days = static_cast<double>(kEpoch.daysTo(value.date()));
  const double fraction = value.time().msecsSinceStartOfDay() / kMsPerDay;
  // Before the epoch the fraction counts away from zero.
  return days >= 0 ? days + fraction : days - fraction;
}

namespace {
std::atomic<double> FixedNowValue{0};
}  // namespace

void SetFixedNow(TDateTime Value) { FixedNowValue.store(Value); }

TDateTime Now() {
  // Zero means not fixed, so the epoch itself cannot be set.
  const double fixed = FixedNowValue.load();
  return fixed != 0 ? fixed : QDateTimeToDateTime(QDateTime::currentDateTime());
}

}  // namespace tavex
