/*
 * Checks the conversions in both directions against one table, with the epoch, a fraction after
 * it, one before it and a modern date.
 */
#include "platform/system/datetime.h"

#include <gtest/gtest.h>

namespace tavex {
namespace {

TEST(DateTime, DaysSinceTheEpochBothWays) {
  const struct { double value; QDateTime when; } cases[] = {
      {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
      {2.25, QDateTime(QDate(1900, 1, 1), QTime(6, 0))},
      {-1.5, QDateTime(QDate(1899, 12, 29), QTime(12, 0))},
      {45000.5, QDateTime(QDate(2023, 3, 15), QTime(12, 0))},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateTimeToQDateTime(c.value), c.when) << c.value;
    EXPECT_DOUBLE_EQ(QDateTimeToDateTime(c.when), c.value) << c.value;
  }
  // The date drops the fraction, so 0.9 does not round up to the 16th.
  EXPECT_EQ(DateTimeToQDate(45000.9), QDate(2023, 3, 15));
}

}  // namespace
}  // namespace tavex
