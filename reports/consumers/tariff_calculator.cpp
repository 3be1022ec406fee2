/*
 * Answers the names and functions met in a tariff expression and hands whatever it does not
 * recognise to the TCalculator implementation. Variables are read from BeginDate, EndDate and kVt,
 * so the caller sets these before calculating. Names with a suffix go through DatePart, which
 * fills the result's kind together with the value field that belongs to it.
 */
#include "reports/consumers/tariff_calculator.h"

#include <QDate>
#include <cmath>

namespace tavex {

namespace {

// The date's part named by the suffix after "BEGINDATE_" or "ENDDATE_";
// false when the suffix names none.
bool DatePart(TDateTime value, QStringView part, TExpResult& Result) {
  if (part == u"DATE") {
    Result.Kind = rkDate;
    Result.ValueDate = std::trunc(value);
    return true;
  }
  if (part == u"TIME") {
    // The time of day to 1e-6 of a day; nearbyint rounds halves to even.
    Result.Kind = rkTime;
    // 18:30 is 0.7708333... of a day and becomes 0.770833.
    Result.ValueTime = std::nearbyint(std::fabs(value - std::trunc(value)) * 1e6) / 1e6;
    return true;
  }
  const QDate date = DateTimeToQDate(value);
  int number;
  if (part == u"YEAR")
    number = date.year();
  else if (part == u"WEEK")
    number = date.weekNumber();  // ISO 8601
  else if (part == u"MONTH")
    number = date.month();
  else
    return false;
  Result.Kind = rkInteger;
  Result.ValueInt = number;
  return true;
}

}  // namespace

void TTarifCalculator::GetVariableValue(const QString& Name, TExpResult& Result) {
  if (Name == u"BEGINDATE") {
    Result.Kind = rkDate;
    Result.ValueDate = BeginDate;
    return;
  }
  if (Name == u"ENDDATE") {
    Result.Kind = rkDate;
    Result.ValueDate = EndDate;
    return;
  }
  if (Name == u"KVT") {
    Result.Kind = rkReal;
    Result.ValueReal = kVt;
    return;
  }
  // 10 and 8 are the lengths of the prefixes. A suffix that DatePart refuses, such as HOUR, leaves
  // Result untouched and falls through to the inherited lookup.
  if (Name.startsWith(u"BEGINDATE_") && DatePart(BeginDate, QStringView(Name).mid(10), Result)) return;
  if (Name.startsWith(u"ENDDATE_") && DatePart(EndDate, QStringView(Name).mid(8), Result)) return;
  TCalculator::GetVariableValue(Name, Result);
}

void TTarifCalculator::GetFunctionValue(const QString& Name, const TArgumentDynArray& Arguments,
                                        TExpResult& Result) {
  Result.Kind = rkError;
  if (Name == u"ISWORKDAY" && Arguments.size() == 1 && Arguments[0].Kind == rkDate) {
    Result.Kind = rkBoolean;
    // Qt numbers Monday as 1, so 1 to 5 are Monday to Friday; public holidays play no part.
    Result.ValueBool = DateTimeToQDate(Arguments[0].ValueDate).dayOfWeek() <= 5;
    return;
  }
  if (Name == u"DAYSBETWEEN" && Arguments.size() == 2 && Arguments[0].Kind == rkDate && Arguments[1].Kind == rkDate) {
    Result.Kind = rkInteger;
    // The order of the dates does not matter and an unfinished day is dropped: 1 day 23 hours
    // gives 1.
    Result.ValueInt = static_cast<int32_t>(std::trunc(std::fabs(Arguments[0].ValueDate - Arguments[1].ValueDate)));
    return;
  }
  TCalculator::GetFunctionValue(Name, Arguments, Result);
}

}  // namespace tavex
