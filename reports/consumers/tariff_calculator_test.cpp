#include "reports/consumers/tariff_calculator.h"

#include <gtest/gtest.h>

namespace tavex {
namespace {

// Day numbers (days since 1899-12-30), ISO weeks and weekdays below were
// taken from python3's datetime (toordinal differences, isocalendar,
// isoweekday).
constexpr TDateTime k20061030 = 39020;  // Monday, week 44
constexpr TDateTime k20041231 = 38352;  // Friday, week 53
constexpr TDateTime k20081229 = 39811;  // Monday, week 1 of 2009
constexpr TDateTime k20100103 = 40181;  // Sunday, week 53 of 2009
constexpr TDateTime k20061103 = 39024;  // Friday
constexpr TDateTime k20061104 = 39025;  // Saturday
constexpr TDateTime k20061105 = 39026;  // Sunday

TExpResult Evaluate(TTarifCalculator& calc, const QString& text) {
  calc.SetExpression(text);
  calc.Calculate();
  return calc.Result();
}

TEST(TariffCalculator, PeriodPartsAndEnergy) {
  TTarifCalculator calc;
  calc.BeginDate = k20061030 + 18.5 / 24;  // 18:30
  calc.EndDate = k20041231 + 0.25;
  calc.kVt = 100;

  struct Case {
    const char* text;
    TResultKind kind;
    double value;  // the field of the kind
  };
  const Case cases[] = {
      {"BEGINDATE_DATE", rkDate, k20061030},
      {"begindate_time", rkTime, 0.770833},
      {"BEGINDATE_YEAR", rkInteger, 2006},
      {"BEGINDATE_MONTH", rkInteger, 10},
      {"BEGINDATE_WEEK", rkInteger, 44},
      {"ENDDATE_WEEK", rkInteger, 53},
      {"ENDDATE_YEAR", rkInteger, 2004},
      {"ENDDATE_TIME", rkTime, 0.25},
      {"ENDDATE", rkDate, k20041231 + 0.25},
      {"kvt*2.5", rkReal, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TExpResult r = Evaluate(calc, c.text);
    ASSERT_EQ(r.Kind, c.kind) << r.ErrorMsg.toStdString();
    switch (c.kind) {
      case rkDate: EXPECT_DOUBLE_EQ(r.ValueDate, c.value); break;
      case rkTime: EXPECT_DOUBLE_EQ(r.ValueTime, c.value); break;
      case rkInteger: EXPECT_EQ(r.ValueInt, static_cast<int32_t>(c.value)); break;
      default: EXPECT_DOUBLE_EQ(r.ValueReal, c.value); break;
    }
  }

  // Weeks at the year ends.
  for (auto [day, week] : {std::pair{k20081229, 1}, std::pair{k20100103, 53}, std::pair{k20041231, 53}}) {
    calc.BeginDate = day;
    const TExpResult r = Evaluate(calc, "BEGINDATE_WEEK");
    ASSERT_EQ(r.Kind, rkInteger);
    EXPECT_EQ(r.ValueInt, week) << day;
  }

  // Names it does not know still reach the calculator's own constants.
  const TExpResult pi = Evaluate(calc, "PI");
  ASSERT_EQ(pi.Kind, rkReal);
  EXPECT_NEAR(pi.ValueReal, 3.14159265, 1e-8);
  EXPECT_EQ(Evaluate(calc, "BEGINDATE_HOUR").Kind, rkError);
}

TEST(TariffCalculator, CalendarFunctions) {
  TTarifCalculator calc;
  for (auto [day, workday] : {std::pair{k20061103, true}, std::pair{k20061104, false}, std::pair{k20061105, false},
                              std::pair{k20061030, true}}) {
    calc.BeginDate = day + 0.75;
    const TExpResult r = Evaluate(calc, "ISWORKDAY(BEGINDATE)");
    ASSERT_EQ(r.Kind, rkBoolean) << r.ErrorMsg.toStdString();
    EXPECT_EQ(r.ValueBool, workday) << day;
  }

  calc.BeginDate = k20061030 + 0.5;
  calc.EndDate = k20061030 + 2.5 - 1.0 / 24;  // 1 day 23 hours later
  for (const char* text : {"DAYSBETWEEN(BEGINDATE, ENDDATE)", "DAYSBETWEEN(ENDDATE, BEGINDATE)"}) {
    const TExpResult r = Evaluate(calc, text);
    ASSERT_EQ(r.Kind, rkInteger) << text;
    EXPECT_EQ(r.ValueInt, 1) << text;
  }

  // Other argument kinds or counts go to the inherited functions, which
  // hand unknown names to the owner's event.
  QStringList asked;
  calc.OnGetFunctionValue = [&](TCalculator*, const QString& name, const TArgumentDynArray& args, TExpResult& r) {
    asked << QStringLiteral("%1/%2").arg(name).arg(args.size());
    r.Kind = rkInteger;
    r.ValueInt = 7;
  };
  EXPECT_EQ(Evaluate(calc, "ISWORKDAY(1)").ValueInt, 7);
  EXPECT_EQ(Evaluate(calc, "DAYSBETWEEN(BEGINDATE)").ValueInt, 7);
  EXPECT_EQ(asked, (QStringList{"ISWORKDAY/1", "DAYSBETWEEN/1"}));
}

}  // namespace
}  // namespace tavex
