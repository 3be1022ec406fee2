/*
 * Drives the date and time field through its public calls, simulated keys and its drop-down
 * panels, and compares the text and value that come out. Most cases share a fixture that puts one
 * field in a dialog and records its OnModify and OnChange reports. Because the value is read back
 * from the text, a check of the text is usually paired with one of the value. Key and popup cases
 * must show and focus the window first, since keys go to the focused field. The last case grabs
 * the drop-downs as images and probes single pixels.
 */
#include "controls/edits/date_time_edits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "controls/kit/kit.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

// Builds the expected value as days since 30-12-1899 plus the fraction of a day, independently of
// the code under test. The time is simply added, so it fits days from 0 on: D(1899, 12, 29, 6)
// would give -0.75, while the field holds that moment as -1.25. An impossible date also yields day
// 0, as QDate::daysTo returns 0 for an invalid date.
TDateTime D(int Y, int M, int Day, int H = 0, int N = 0, int S = 0) {
  return double(QDate(1899, 12, 30).daysTo(QDate(Y, M, Day))) + (H * 3600 + N * 60 + S) / 86400.0;
}

// The field starts in the date style in spite of its class name, so tests that need a time call
// SetStyle first.
class DateTimeEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the field is built, so that no kit timer fires by itself in the middle of a
    // test.
    SetManualKitTimers(true);
    Layout = new QVBoxLayout(&Window);
    E = new TTimeEdit(&Window);
    Layout->addWidget(E);
    E->OnModify = [this](TCustomComplexEdit*, TModifyReason R) { Reasons.push_back(R); };
    E->OnChange = [this](TCustomComplexEdit*) { ++Changes; };
  }
  void TearDown() override {
    // Runs while the field and the recording members still exist, as gtest destroys the fixture
    // after TearDown, and before the timers go back to normal.
    TCustomComplexEdit::FlushModifyTimer();
    SetManualKitTimers(false);
  }
  // Needed before any simulated key. A failed ASSERT_TRUE leaves just this helper, so the calling
  // test still goes on to its next line.
  void Show() {
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    E->setFocus();
  }
  // Declared ahead of Window on purpose of lifetime: members die in reverse order, so the field, a
  // child of Window, is gone before the vector and counter its callbacks write to.
  std::vector<TModifyReason> Reasons;
  int Changes = 0;
  QDialog Window;
  QVBoxLayout* Layout = nullptr;
  TTimeEdit* E = nullptr;
};

// The texts' reading clamps (the popups step from it); the field itself
// refuses an impossible text, below.
TEST_F(DateTimeEditTest, TextsReadWithClampingAndTheMonthTable) {
  EXPECT_EQ(E->Text(), "01-01-2000");
  EXPECT_EQ(E->Style(), dtDate);
  // Month and day are clamped into range, the day after the month: 15-13-2023 becomes 15 December,
  // and 00-00-2023 becomes 1 January. 1900 is no leap year but 2000 is, by the century rule.
  // "05-06" lacks a year, and just its day is used, within the month and year of day 0.
  struct { const char* Text; TDateTime Value; } Cases[] = {
      {"31-02-2023", D(2023, 2, 28)}, {"31-02-2024", D(2024, 2, 29)}, {"15-13-2023", D(2023, 12, 15)},
      {"00-00-2023", D(2023, 1, 1)},  {"31-04-1900", D(1900, 4, 30)}, {"29-02-1900", D(1900, 2, 28)},
      {"29-02-2000", D(2000, 2, 29)}, {"01-01-0000", 0},              {"", 0},
      {"05-06", D(1899, 12, 5)},      {"01-01-1500", D(1500, 1, 1)}};
  for (const auto& C : Cases) EXPECT_DOUBLE_EQ(DateTextToValue(QString::fromLatin1(C.Text)), C.Value) << C.Text;
  // Each part is clamped by itself, with no carry into the next: 25 becomes 23, 61 becomes 59 and
  // 99.7 becomes 59.7, the tenth surviving.
  EXPECT_DOUBLE_EQ(TimeTextToValue("25:61:99.7"), (23 * 3600 + 59 * 60 + 59.7) / 86400.0);
  EXPECT_DOUBLE_EQ(TimeTextToValue("10:30"), 10.5 / 24);
  // Without a separator the text is not split into hours and minutes, and reads as 0.
  EXPECT_EQ(TimeTextToValue("1030"), 0);
}

TEST_F(DateTimeEditTest, WritingByStyleViewAndNone) {
  E->SetStyle(dtTime);
  EXPECT_EQ(E->Text(), "00:00:00");
  // A negative time under one day counts back from midnight: 24 - 6 = 18 hours.
  E->SetValueProperty(-0.25);
  EXPECT_EQ(E->Text(), "18:00:00");
  E->SetTimeView(dtHourMin);
  // The 45 seconds have no place in the hh:nn text, so they are lost from the value too, which
  // reads back as exactly 10:30.
  E->SetValueProperty((10 * 3600 + 30 * 60 + 45) / 86400.0);
  EXPECT_EQ(E->Text(), "10:30");
  EXPECT_DOUBLE_EQ(E->Value(), 10.5 / 24);
  E->SetTimeView(dtHourMinSecMil);
  // The fraction has one digit: 2.34 seconds are written as 02.3.
  E->SetValueProperty((3600 + 2.34) / 86400.0);
  EXPECT_EQ(E->Text(), "01:00:02.3");
  E->SetAllowNoneState(true);
  // With the none state allowed, a negative time empties the field, where the same kind of value
  // was wrapped into the day above.
  E->SetValueProperty(-1.5);
  EXPECT_TRUE(E->None());
  EXPECT_EQ(E->Text(), "");

  E->SetAllowNoneState(false);
  E->SetStyle(dtDate);
  E->SetValueProperty(0);
  EXPECT_EQ(E->Text(), "30-12-1899");
  E->SetAllowNoneState(true);
  // Day 0 means "no date" once the none state is allowed; a moment ago, without it, the same 0 was
  // written out as 30-12-1899.
  E->SetValueProperty(0);
  EXPECT_TRUE(E->None());
  // Dates before 1899 are negative day counts, still dates.
  E->SetValueProperty(D(1812, 9, 7));
  EXPECT_EQ(E->Text(), "07-09-1812");
  EXPECT_FALSE(E->None());

  E->SetStyle(dtDateTime);
  E->SetTimeView(dtHourMinSec);
  E->SetValueProperty(D(2023, 3, 31, 13, 5, 9));
  EXPECT_EQ(E->Text(), "31-03-2023 13:05:09");
  EXPECT_EQ(E->DayOfWeek(), 6);  // a Friday
  // 29 Dec 1899 06:00 is -1.25: the time counts forward from the negative day.
  E->SetValueProperty(-1.25);
  EXPECT_EQ(E->Text(), "29-12-1899 06:00:00");
  EXPECT_DOUBLE_EQ(E->Value(), -1.25);
  // Changing the style rewrites the text from the value held, so the time half of -1.25 survives
  // the switch.
  E->SetStyle(dtTime);
  EXPECT_EQ(E->Text(), "06:00:00");
}

TEST_F(DateTimeEditTest, ComponentSettersWrapWithoutCarry) {
  E->SetStyle(dtDateTime);
  E->SetValueProperty(D(2023, 3, 31));
  // Month 13 wraps to January and the year stays 2023. Stepping with the arrows, tested further
  // down, does carry.
  E->SetDateMonth(13);
  EXPECT_DOUBLE_EQ(E->Value(), D(2023, 1, 31));
  E->SetValueProperty(D(2024, 3, 31, 8));
  // 31 March moved to February must lose days: the day is cut to 29, and the 08:00 is kept.
  E->SetDateMonth(2);
  EXPECT_DOUBLE_EQ(E->Value(), D(2024, 2, 29, 8));
  E->SetDateMonth(0);
  EXPECT_EQ(E->DateMonth(), 12);
  // The month is December by now, so day 0 wraps to its last day, 31.
  E->SetDateDay(0);
  EXPECT_EQ(E->DateDay(), 31);
  E->SetValueProperty(D(2023, 5, 5, 10));
  // -1 wraps to 59 and the hour stays 10, with nothing borrowed from it.
  E->SetTimeMinute(-1);
  EXPECT_EQ(E->Text(), "05-05-2023 10:59:00");
  E->SetTimeHour(25);
  EXPECT_EQ(E->Text(), "05-05-2023 01:59:00");
  E->SetTimeSecond(60);
  EXPECT_EQ(E->TimeSecond(), 0);
  E->SetDateYear(-1);
  EXPECT_EQ(E->DateYear(), 9999);
  // Year 0 cannot be held: the value stays.
  const QString Before = E->Text();
  E->SetDateYear(10000);
  E->SetDateYear(0);
  EXPECT_EQ(E->Text(), Before);

  // A part the style does not show cannot be written and reads as a fixed default: year 2000 in
  // the time style, hour 0 in the date style.
  E->SetStyle(dtTime);
  E->SetDateYear(1999);
  EXPECT_EQ(E->DateYear(), 2000);
  E->SetStyle(dtDate);
  E->SetTimeHour(5);
  EXPECT_EQ(E->TimeHour(), 0);
}

// An ordinary step is 1 unit. A large one is 10 days, years, minutes or seconds, but 3 months:
// 30-11-2023 goes to February 2024, where the day is cut to 29. Steps carry into the higher parts,
// so 00:05 less 10 minutes is 23:55 of the day before; in the time style there is no day to borrow
// from and 00:00 less an hour wraps to 23:00.
TEST_F(DateTimeEditTest, SteppingTheFieldUnderTheCaret) {
  struct {
    TDateTimeStyle Style;
    TDateTime From;
    // Picks the part to step. In dd-mm-yyyy hh:nn:ss the day starts at 0, the month at 3, the year
    // at 6, the hour at 11, the minute at 14 and the second at 17.
    int Caret;
    TUpDownDirection Dir;
    const char* Text;
    // The stepped part is left selected, even when the step itself was refused at the edge of the
    // year range.
    int SelStart, SelLength;
  } Cases[] = {
      {dtDate, D(2023, 1, 15), 4, uddDown, "15-12-2022", 3, 2},
      {dtDate, D(2023, 11, 30), 3, uddLargeUp, "29-02-2024", 3, 2},
      {dtDate, D(2023, 1, 25), 0, uddLargeUp, "04-02-2023", 0, 2},
      {dtDate, D(2023, 1, 25), 7, uddUp, "25-01-2024", 6, 4},
      {dtDateTime, D(2023, 6, 1, 12), 8, uddLargeUp, "01-06-2033 12:00:00", 6, 4},
      {dtDateTime, D(2023, 6, 1, 0), 12, uddDown, "31-05-2023 23:00:00", 11, 2},
      {dtDateTime, D(2023, 6, 1, 0, 5), 15, uddLargeDown, "31-05-2023 23:55:00", 14, 2},
      {dtDateTime, D(2023, 6, 1, 0, 0, 55), 18, uddLargeUp, "01-06-2023 00:01:05", 17, 2},
      {dtTime, 0, 0, uddDown, "23:00:00", 0, 2},
      {dtTime, 10 / 24.0, 4, uddSmallUp, "10:01:00", 3, 2},
      {dtDateTime, D(1899, 12, 30, 1), 1, uddDown, "29-12-1899 01:00:00", 0, 2},
      // Year 1 is the first: stepping below it (or above 9999) changes nothing.
      {dtDate, D(1, 3, 1), 7, uddDown, "01-03-0001", 6, 4},
      {dtDate, D(1, 1, 1), 0, uddDown, "01-01-0001", 0, 2},
      {dtDate, D(9995, 5, 5), 7, uddLargeUp, "05-05-9995", 6, 4},
  };
  for (const auto& C : Cases) {
    // The style goes first, since it decides which halves of the value the next write can put into
    // the text.
    E->SetStyle(C.Style);
    E->SetValueProperty(C.From);
    E->setCursorPosition(C.Caret);
    E->PerformUpDown(C.Dir);
    EXPECT_EQ(E->Text(), QString::fromLatin1(C.Text)) << C.Text;
    EXPECT_EQ(E->selectionStart(), C.SelStart) << C.Text;
    EXPECT_EQ(E->selectedText().size(), C.SelLength) << C.Text;
  }
  E->SetReadOnly(true);
  const QString Before = E->Text();
  E->PerformUpDown(uddUp);
  EXPECT_EQ(E->Text(), Before);
}

// A card's empty date field stepped with the arrows starts at today (the day
// 0 it holds reads empty, and is no day to step from).
TEST_F(DateTimeEditTest, AnEmptyDateFieldSteppedStartsAtToday) {
  for (TDateTimeStyle style : {dtDate, dtDateTime}) {
    TCustomDateTimeEdit* field = NewDateField(&Window, QStringLiteral("Empty"), style);
    ASSERT_TRUE(field->Text().isEmpty());
    // The first step lands on today itself, not on the day after, whichever of the two styles is
    // used.
    field->PerformUpDown(uddUp);
    EXPECT_EQ(DateTimeToQDate(field->Value()), QDate::currentDate()) << field->Text().toStdString();
    EXPECT_FALSE(field->Text().contains(QStringLiteral("1899"))) << field->Text().toStdString();
    delete field;
  }
}

TEST_F(DateTimeEditTest, KeysTypingDeleteAndNone) {
  E->SetStyle(dtDateTime);
  E->SetValueProperty(D(2020, 2, 10, 10, 0));
  Show();
  E->setCursorPosition(8);
  // Ctrl turns the arrow into a large step, here 10 years because the caret stands in the year.
  QTest::keyClick(E, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(E->Text(), "10-02-2030 10:00:00");
  EXPECT_EQ(E->selectedText(), "2030");

  // Digits overwrite in place and jump the separators.
  E->setCursorPosition(0);
  // After the first two digits the text is 31-02-2030, which names no day. It must be left alone
  // rather than clamped, or the month typed next would come too late to keep day 31.
  QTest::keyClicks(E, "3112");
  EXPECT_EQ(E->Text(), "31-12-2030 10:00:00");
  EXPECT_EQ(E->cursorPosition(), 6);
  QTest::keyClicks(E, "x-");
  EXPECT_EQ(E->Text(), "31-12-2030 10:00:00");
  // The caret is at 6, so Backspace passes the separator at 5 and zeroes the digit before it:
  // month 12 becomes 10.
  QTest::keyClick(E, Qt::Key_Backspace);
  EXPECT_EQ(E->Text(), "31-10-2030 10:00:00");

  E->SetAllowNoneState(true);
  E->selectAll();
  QTest::keyClick(E, Qt::Key_Delete);
  EXPECT_TRUE(E->None());
  EXPECT_EQ(E->Text(), "");
  // Typing into an empty field overwrites the text of day 0, 30-12-1899, so the 5 replaces the
  // first digit of the day.
  QTest::keyClick(E, Qt::Key_5);
  EXPECT_FALSE(E->None());
  EXPECT_EQ(E->Text().left(10), "50-12-1899");
  EXPECT_EQ(E->Value(), D(1899, 12, 30));  // day 50 is no date: the last one named stays

  // Without AllowNone, Delete on the whole text only zeroes the digits.
  E->SetAllowNoneState(false);
  E->SetValueProperty(D(2020, 2, 10));
  E->selectAll();
  QTest::keyClick(E, Qt::Key_Delete);
  EXPECT_FALSE(E->None());
  EXPECT_EQ(E->Text(), "00-00-0000 00:00:00");
}

// A typed date that names no day stays as typed, is no value (the one
// stored before stays) and is refused by name when the field is left; a
// possible one, or an empty field, goes through without a word.
TEST_F(DateTimeEditTest, TypedImpossibleDatesAreRefusedOnLeaving) {
  auto* Label = new QLabel(QStringLiteral("Дата поверки:"), &Window);
  Layout->insertWidget(0, Label);
  auto* Next = new QLineEdit(&Window);
  Layout->addWidget(Next);
  Show();
  // One row for each way to leave the field: an impossible text, a possible one or none at all.
  struct {
    TDateTimeStyle Style;
    const char* Typed;  // digits typed from the start; "" empties the field
    const char* Shown;
    const char* Message;  // "" when none
    TDateTime Value;
  } Cases[] = {
      {dtDate, "31022025", "31-02-2025", "Неверная дата: 31-02-2025 в поле \"Дата поверки\" не записана: в феврале 2025 года 28 дней.", D(2020, 6, 15)},
      {dtDate, "30022024", "30-02-2024", "Неверная дата: 30-02-2024 в поле \"Дата поверки\" не записана: в феврале 2024 года 29 дней.", D(2020, 6, 15)},
      {dtDate, "29022025", "29-02-2025", "Неверная дата: 29-02-2025 в поле \"Дата поверки\" не записана: в феврале 2025 года 28 дней.", D(2020, 6, 15)},
      {dtDate, "31042025", "31-04-2025", "Неверная дата: 31-04-2025 в поле \"Дата поверки\" не записана: в апреле 2025 года 30 дней.", D(2020, 6, 15)},
      {dtDate, "01132025", "01-13-2025", "Неверная дата: 01-13-2025 в поле \"Дата поверки\" не записана: месяца 13 нет, их 12.", D(2020, 6, 15)},
      {dtDate, "00052025", "00-05-2025", "Неверная дата: 00-05-2025 в поле \"Дата поверки\" не записана: дня 0 нет.", D(2020, 6, 15)},
      {dtDate, "01010000", "01-01-0000", "Неверная дата: 01-01-0000 в поле \"Дата поверки\" не записана: года 0 нет.", D(2020, 6, 15)},
      {dtDate, "29022024", "29-02-2024", "", D(2024, 2, 29)},
      {dtDate, "31122025", "31-12-2025", "", D(2025, 12, 31)},
      {dtDate, "", "", "", 0},
      // With a time: either half may be at fault; the other is kept as typed too.
      {dtDateTime, "310420251000", "31-04-2025 10:00:00", "Неверная дата: 31-04-2025 10:00:00 в поле \"Дата поверки\" не записана: в апреле 2025 года 30 дней.", D(2020, 6, 15, 8)},
      {dtDateTime, "300420252500", "30-04-2025 25:00:00", "Неверное время: 30-04-2025 25:00:00 в поле \"Дата поверки\" не записано: часов в сутках от 00 до 23.", D(2020, 6, 15, 8)},
      {dtDateTime, "290220240000", "29-02-2024 00:00:00", "", D(2024, 2, 29)},
  };
  for (const auto& C : Cases) {
    ui::ScriptedAnswers Answers;
    // An answer is prepared just for the rows that expect a refusal; Problems() and the question
    // count are checked below for every row.
    if (*C.Message) Answers.Answer(ui::mrOk);
    E->SetStyle(C.Style);
    E->SetAllowNoneState(true);
    // Gives the field a known last good value, which an impossible text must read back as.
    // SetValue replaces the text left by the row before.
    E->SetValue(D(2020, 6, 15, C.Style == dtDateTime ? 8 : 0));
    E->setFocus(Qt::TabFocusReason);
    if (*C.Typed) {
      // Digits fill from the left and whatever they do not reach stays: "310420251000" sets the
      // date, hour and minute, and the seconds remain 00 from the written value.
      E->setCursorPosition(0);
      QTest::keyClicks(E, C.Typed);
    } else {
      E->selectAll();
      QTest::keyClick(E, Qt::Key_Delete);
    }
    Next->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(E->Text(), QString::fromUtf8(C.Shown)) << C.Typed;
    EXPECT_DOUBLE_EQ(E->Value(), C.Value) << C.Typed;
    EXPECT_EQ(E->Fault().isEmpty(), !*C.Message) << C.Typed;
    // Fatal on purpose of the next check but one, which indexes the first question and needs it to
    // exist.
    ASSERT_EQ(Answers.Questions().size(), *C.Message ? 1 : 0) << C.Typed;
    EXPECT_TRUE(Answers.Problems().isEmpty()) << C.Typed;
    if (*C.Message) EXPECT_EQ(Answers.Questions()[0].Text, QString::fromUtf8(C.Message));
    // Told once: leaving again with the same text says nothing more.
    E->setFocus(Qt::TabFocusReason);
    Next->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Answers.Questions().size(), *C.Message ? 1 : 0) << C.Typed;
    EXPECT_EQ(E->Text(), QString::fromUtf8(C.Shown)) << C.Typed;
  }
}

// The field's name comes from its label in a grid too, or from the caller.
TEST(DateTimeEditRefusal, NamedByTheGridLabelOrTheCaller) {
  QWidget Form;
  auto* Grid = new QGridLayout(&Form);
  Grid->addWidget(new QLabel(QStringLiteral("Дата обнаружения:"), &Form), 0, 0);
  auto* First = new TCustomDateTimeEdit(&Form);
  Grid->addWidget(First, 0, 1);
  Grid->addWidget(new QLabel(QStringLiteral("Когда устранена:"), &Form), 1, 0);
  auto* Second = new TCustomDateTimeEdit(&Form);
  Grid->addWidget(Second, 1, 1);
  // Has neither parent nor label, so its refusal leaves out the field's name unless the caller
  // passes one. With no parent to own it, it must be deleted by hand.
  auto* Alone = new TCustomDateTimeEdit;
  for (TCustomDateTimeEdit* Edit : {First, Second, Alone}) Edit->SetText(QStringLiteral("31-11-2024"));
  EXPECT_EQ(First->Refusal(), "Неверная дата: 31-11-2024 в поле \"Дата обнаружения\" не записана: в ноябре 2024 года 30 дней.");
  EXPECT_EQ(Second->Refusal(), "Неверная дата: 31-11-2024 в поле \"Когда устранена\" не записана: в ноябре 2024 года 30 дней.");
  EXPECT_EQ(Alone->Refusal(), "Неверная дата: 31-11-2024 не записана: в ноябре 2024 года 30 дней.");
  EXPECT_EQ(Alone->Refusal(QStringLiteral("Начало")), "Неверная дата: 31-11-2024 в поле \"Начало\" не записана: в ноябре 2024 года 30 дней.");
  // Pasted with other separators it is no date of the field's form.
  Alone->SetText(QStringLiteral("31.12.2024"));
  EXPECT_EQ(Alone->Fault(), "дата пишется как ДД-ММ-ГГГГ");
  delete Alone;
}

TEST_F(DateTimeEditTest, ReportsAndTheSilentWrite) {
  E->SetValueProperty(D(2021, 1, 1));
  EXPECT_EQ(Reasons, std::vector<TModifyReason>{mrManual});
  const int ChangesBefore = Changes;
  // SetValue still adds a report to Reasons, but leaves the OnChange count as it was.
  E->SetValue(D(2022, 1, 1));
  EXPECT_EQ(Changes, ChangesBefore);
  EXPECT_EQ(Reasons.size(), 2u);
  E->SetValue(D(2022, 1, 1));
  EXPECT_EQ(Reasons.size(), 2u);  // the same text: nothing to report
  bool Clicked = false;
  E->OnButtonClick = [&](TCustomComplexEdit*) { Clicked = true; };
  E->PressButton();
  EXPECT_TRUE(Clicked);
  EXPECT_EQ(E->contextMenuPolicy(), Qt::NoContextMenu);
}

}  // namespace
}  // namespace tavex

#include "controls/edits/date_time_popups.h"

namespace tavex {
namespace {

TEST(DateTimePopups, GridMenuAndClockPlaces) {
  // The grid begins on the Monday on or before the 1st, here three days back from the Thursday.
  EXPECT_DOUBLE_EQ(CalendarGridStart(D(2023, 6, 15)), D(2023, 5, 29));  // 1 June 2023 is a Thursday
  EXPECT_DOUBLE_EQ(CalendarGridStart(D(2024, 4, 30)), D(2024, 4, 1));   // a Monday starts its own grid
  EXPECT_EQ(MonthMenuOffset(6), 132);
  EXPECT_EQ(MonthMenuOffset(1), 12);
  // A clock 100 by 100: 3 o'clock at the right of the centre.
  struct { double Current; int X, Y; double Time; } Cases[] = {
      {(13 * 60 + 10) / 1440.0, 90, 50, 15 / 24.0}, {2 / 24.0, 90, 50, 3 / 24.0},
      {1 / 24.0, 50, 10, 0}, {10 / 24.0, 50, 90, 6 / 24.0}};
  // The dial shows 12 hours, so the half of the day comes from the current time: the same point
  // gives 15:00 from 13:10 and 03:00 from 02:00. The minutes are dropped, and the top of the dial
  // in the morning is 0:00, not 12:00.
  for (const auto& C : Cases) EXPECT_NEAR(ClockTimeAt(C.X, C.Y, 100, 100, C.Current), C.Time, 1e-12) << C.Current;
}

TEST_F(DateTimeEditTest, CalendarChoosesGreyDaysAndKeepsTheTime) {
  E->SetStyle(dtDateTime);
  E->SetValueProperty(D(2023, 6, 15, 13, 10));
  Show();
  QTest::keyClick(E, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(E->DroppedDown());
  auto* Panel = dynamic_cast<TDatePanel*>(E->CurrentPopupControl());
  ASSERT_NE(Panel, nullptr);
  EXPECT_EQ(Panel->YearLabel()->text(), "2023 г.");
  // Row 6, column 0 of June 2023 is Monday 3 July.
  const QPoint Cell(4 + 10, 16 + 5 * 15 + 5);
  QTest::mousePress(Panel->Selector(), Qt::LeftButton, {}, Cell);
  QTest::mouseRelease(Panel->Selector(), Qt::LeftButton, {}, Cell);
  EXPECT_EQ(E->Text(), "03-07-2023 13:10:00");
  // Closing may need the event loop, so the check polls instead of looking once.
  QTRY_VERIFY(!E->DroppedDown());

  QTest::keyClick(E, Qt::Key_Down, Qt::AltModifier);
  // The panel is fetched again after each opening, and the pointer from the previous drop-down is
  // not used.
  Panel = dynamic_cast<TDatePanel*>(E->CurrentPopupControl());
  ASSERT_NE(Panel, nullptr);
  // The panel's buttons write to the field at once, and its labels follow, without closing the
  // drop-down.
  Panel->Button(dbmMonthDecrease)->click();
  EXPECT_EQ(E->DateMonth(), 6);
  EXPECT_EQ(Panel->MonthLabel()->text(), QLocale().standaloneMonthName(6));
  QMenu* Years = Panel->YearMenu(false, QPoint());
  ASSERT_EQ(Years->actions().size(), 9);
  // Nine years centred on the current one: 2019 stands first and 2023, at index 4, is ticked. The
  // ampersand is Qt's shortcut mark before the last digit.
  EXPECT_EQ(Years->actions().first()->text(), "201&9");
  EXPECT_TRUE(Years->actions()[4]->isChecked());
  QMenu* Months = Panel->MonthMenu(false, QPoint());
  EXPECT_EQ(Months->actions().size(), 16);
  Months->actions()[1]->trigger();  // February
  EXPECT_EQ(E->DateMonth(), 2);
  QTest::mouseClick(Panel->TodayLabel(), Qt::LeftButton);
  // Today is written as a whole day number, so the 13:10 that choosing a day had kept is gone.
  EXPECT_DOUBLE_EQ(E->Value(), double(QDate(1899, 12, 30).daysTo(QDate::currentDate())));
  QTRY_VERIFY(!E->DroppedDown());
}

TEST_F(DateTimeEditTest, ClockDragsAndHourButtons) {
  E->SetStyle(dtTime);
  E->SetValueProperty((13 * 60 + 10) / 1440.0);
  Show();
  QTest::keyClick(E, Qt::Key_Down, Qt::AltModifier);
  auto* Panel = dynamic_cast<TTimePanel*>(E->CurrentPopupControl());
  ASSERT_NE(Panel, nullptr);
  EXPECT_TRUE(Panel->NowLabel()->text().startsWith("Сейчас: "));
  TTimeSelector* Dial = Panel->Selector();
  const QPoint Three(Dial->width() / 2 + 40, Dial->height() / 2);
  QTest::mousePress(Dial, Qt::LeftButton, {}, Three);
  // The press already writes the time; the release is what lets the drop-down close.
  EXPECT_EQ(E->Text(), "15:00:00");
  QTest::mouseRelease(Dial, Qt::LeftButton, {}, Three);
  QTRY_VERIFY(!E->DroppedDown());
  E->SetValueProperty(2 / 24.0);
  QTest::keyClick(E, Qt::Key_Down, Qt::AltModifier);
  Panel = dynamic_cast<TTimePanel*>(E->CurrentPopupControl());
  ASSERT_NE(Panel, nullptr);
  QTest::mousePress(Panel->Selector(), Qt::LeftButton, {}, Three);
  EXPECT_EQ(E->Text(), "03:00:00");
  QTest::mouseRelease(Panel->Selector(), Qt::LeftButton, {}, Three);
  QTRY_VERIFY(!E->DroppedDown());
  QTest::keyClick(E, Qt::Key_Down, Qt::AltModifier);
  Panel = dynamic_cast<TTimePanel*>(E->CurrentPopupControl());
  ASSERT_NE(Panel, nullptr);
  // From 03:00 this button goes straight to 16:00, so unlike the dial it does not keep the half of
  // the day.
  Panel->HourButton(2)->click();
  EXPECT_EQ(E->Text(), "16:00:00");
  QTRY_VERIFY(!E->DroppedDown());
}

}  // namespace
}  // namespace tavex

#include "controls/colors/test_pictures.h"
#include "controls/edits/angle_dial.h"
#include "controls/kit/themes.h"

namespace tavex {
namespace {

// The three drop-downs grabbed in both looks; set TAVEX_TEST_PICTURES to keep them.
TEST(DateTimePopups, GrabbedInBothLooks) {
  testing::TTestPictures Pictures;
  const bool Saved = UseVisualStyles();
  for (bool Themed : {true, false}) {
    // Set before the widgets are built, so the whole window is made and drawn in one look.
    SetUseVisualStyles(Themed);
    const QString Look = Themed ? "themed" : "classic";
    QDialog Window;
    auto* Layout = new QVBoxLayout(&Window);
    auto* Date = new TTimeEdit(&Window);
    auto* Time = new TTimeEdit(&Window);
    auto* Angle = new TAngleEdit(&Window);
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget* W : {static_cast<QWidget*>(Date), static_cast<QWidget*>(Time), static_cast<QWidget*>(Angle)})
      Layout->addWidget(W);
    Date->SetValueProperty(D(2023, 6, 15));
    Time->SetStyle(dtTime);
    Time->SetValueProperty(15 / 24.0);
    Angle->SetAngleProperty(90);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));

    Date->DropDown();
    auto* Calendar = dynamic_cast<TDatePanel*>(Date->CurrentPopupControl());
    ASSERT_NE(Calendar, nullptr);
    const QImage C = Pictures.Save(Calendar, "calendar-" + Look + ".png");
    ASSERT_FALSE(C.isNull());
    // 15 June 2023 (row 3, column 3) is filled with the highlight colour.
    const QPoint Day = Calendar->Selector()->geometry().topLeft() + QPoint(3 * 27 + 6, 3 * 15 + 3);
    // Widget positions are in logical pixels and the image is in device pixels, hence the scaling
    // by the ratio.
    EXPECT_EQ(C.pixelColor(Day * C.devicePixelRatio()), Calendar->palette().color(QPalette::Highlight)) << Look.toStdString();
    Date->CloseUp(false);

    Time->DropDown();
    auto* Clock = dynamic_cast<TTimePanel*>(Time->CurrentPopupControl());
    ASSERT_NE(Clock, nullptr);
    const QImage K = Pictures.Save(Clock, "clock-" + Look + ".png");
    ASSERT_FALSE(K.isNull());
    // At 15:00 the hour hand points right of the centre.
    const QPoint Hand = Clock->Selector()->geometry().center() + QPoint(20, 0);
    // The hand is checked as merely dark, as its exact colour may differ between the looks.
    EXPECT_LT(K.pixelColor(Hand * K.devicePixelRatio()).lightness(), 100) << Look.toStdString();
    Time->CloseUp(false);

    Angle->DropDown();
    auto* Dial = dynamic_cast<TAnglePanel*>(Angle->CurrentPopupControl());
    ASSERT_NE(Dial, nullptr);
    const QImage A = Pictures.Save(Dial, "dial-" + Look + ".png");
    ASSERT_FALSE(A.isNull());
    // An angle of 90 is drawn to the right of the centre, so a dark pixel is expected there.
    const QPoint Right = Dial->Selector()->geometry().center() + QPoint(15, 0);
    EXPECT_LT(A.pixelColor(Right * A.devicePixelRatio()).lightness(), 100) << Look.toStdString();
    Angle->CloseUp(false);
  }
  // The look is a global setting, so it is put back for the tests that run after this one.
  SetUseVisualStyles(Saved);
}

}  // namespace
}  // namespace tavex
