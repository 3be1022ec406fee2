#pragma once
// TDateTime is a double: days since 30.12.1899, the fraction the time of day.
// The conversions to and from Qt's types live here and nowhere else.

#include <QDateTime>

namespace tavex {

using TDateTime = double;

// Local date and time; a value before 1899 keeps the fraction as the time of
// the day (the fraction's absolute value, as the original date format does).
QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateTimeToDateTime(const QDateTime& value);
QDate DateTimeToQDate(TDateTime value);
TDateTime QDateToDateTime(const QDate& value);
TDateTime Now();

}  // namespace tavex
