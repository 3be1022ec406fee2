/*
 * Drives number fields with key, mouse, clipboard, drop and input-method events and compares their
 * text, value and reported reasons. A test gets its fields from the fixture, which puts them into
 * one dialog and collects what they report in a shared list; the dialog has to be active before
 * the focus can move. Moving the focus to the spare line edit commits typed text. Locale, look and
 * kit timers are process-wide, so they are put back when a test is done. Reports are cleared
 * between steps where the next comparison is to cover one action only.
 */
#include "controls/edits/numeric_edits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QComboBox>
#include <QPushButton>
#include <QStatusBar>
#include <QDialog>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <vector>

#include "controls/edits/date_time_edits.h"
#include "controls/edits/text_edits.h"
#include "controls/kit/kit.h"
#include "controls/kit/themes.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

class NumericEditsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetManualKitTimers(true);
    Layout = new QVBoxLayout(&Window);
    Other = new QLineEdit(&Window);
  }
  // Runs while the window and Reasons still exist, because fixture members are destroyed only
  // afterwards. The modify timer is flushed before the timers go back to their normal mode, so
  // pending reports are dealt with under the test that caused them.
  void TearDown() override {
    TCustomComplexEdit::FlushModifyTimer();
    SetManualKitTimers(false);
    QLocale::setDefault(SavedLocale);
  }
  template <class T>
  T* Add() {
    auto* E = new T(&Window);
    Layout->addWidget(E);
    E->OnModify = [this](TCustomComplexEdit*, TModifyReason R) { Reasons.push_back(R); };
    return E;
  }
  // Qt has a focus widget only in an active window, so this waits for activation before it sets
  // the focus and checks it. A failed ASSERT returns from this helper alone; the calling test goes
  // on.
  void Show(QWidget* Focus) {
    Layout->addWidget(Other);
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    Focus->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), Focus);
  }
  // Replaces the field's text as a user would: select all, type.
  static void Type(QLineEdit* E, const QString& Text) {
    E->setFocus();
    E->selectAll();
    QTest::keyClicks(E, Text);
  }

  QLocale SavedLocale;
  std::vector<TModifyReason> Reasons;  // outlives the window that reports into it
  QDialog Window;
  QVBoxLayout* Layout = nullptr;
  QLineEdit* Other = nullptr;
};

// The field starts with an upper bound of 100, so 150 becomes 100. On leaving, a commit that had
// to correct the text is reported as mrManual and an uncorrected one as mrExit; after Return the
// reason is mrEnter even with a correction.
TEST_F(NumericEditsTest, IntegerRangeCorrectionsAndTheirReports) {
  auto* E = Add<TIntegerEdit>();
  Show(E);
  Type(E, "150");
  Other->setFocus();
  EXPECT_EQ(E->Text(), "100");
  EXPECT_EQ(Reasons, std::vector<TModifyReason>{mrManual});

  Reasons.clear();
  Type(E, "50");
  Other->setFocus();
  EXPECT_EQ(Reasons, std::vector<TModifyReason>{mrExit});

  Reasons.clear();
  E->SetModifyByReturn(mbrDisableDialogEnter);
  Type(E, "150");
  QTest::keyClick(E, Qt::Key_Return);
  EXPECT_EQ(E->Text(), "100");
  EXPECT_EQ(Reasons, std::vector<TModifyReason>{mrEnter});

  // Letters are refused as typed; a minus only where the range allows it.
  Type(E, "4a-2");
  EXPECT_EQ(E->Text(), "42");
  E->SetMinValue(-10);
  Type(E, "-5");
  EXPECT_EQ(E->Text(), "-5");
}

// A fraction is cut towards zero (12.7 gives 12, -3.7 gives -3), a comma counts as a decimal
// point, and 250 is cut to the bound of 100. Unreadable or empty text gives the minimum, here -10,
// and not 0, although 0 is in range.
TEST_F(NumericEditsTest, IntegerTextsRead) {
  auto* E = Add<TIntegerEdit>();
  E->SetMinValue(-10);
  const std::pair<const char*, int> Cases[] = {{"12.7", 12}, {"-3.7", -3}, {".5", 0}, {"12,9", 12},
                                                {"abc", -10}, {"", -10},    {"250", 100}};
  for (const auto& [Text, Value] : Cases) {
    E->SetText(Text);
    EXPECT_EQ(E->Value(), Value) << Text;
  }
  E->SetMinValue(0);
  E->SetMaxValue(0);
  E->SetValue(123456);
  EXPECT_EQ(E->Value(), 123456);  // bounds 0 and 0: no range
  E->SetMaxValue(100);
  E->SetLeadingDigits(2);
  E->SetValue(5);
  EXPECT_EQ(E->Text(), "05");
}

// With rounding, a step by value goes to the next multiple: for step 5, 7 goes to 10 or 5. Without
// it the plain step is added or taken off, giving 12 or 2. A percent step down divides where the
// step up multiplies: 110 / 1.1 is 100, while taking 10 % off 110 would give 99.
TEST_F(NumericEditsTest, IntegerSteps) {
  auto* E = Add<TIntegerEdit>();
  E->SetMaxValue(1000);
  Show(E);
  struct Case {
    TStepStyle Style;
    int Step;
    bool Round;
    int UpFrom, Up, DownFrom, Down;
  };
  const Case Cases[] = {
      {ssByValue, 5, true, 7, 10, 7, 5},
      {ssByValue, 5, false, 7, 12, 7, 2},
      {ssByPercent, 10, true, 100, 110, 110, 100},
      {ssByPercent, 10, false, 100, 110, 110, 100},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Step);
    E->SetStepStyle(C.Style);
    E->SetStep(C.Step);
    E->SetRoundUpDown(C.Round);
    E->SetValue(C.UpFrom);
    QTest::keyClick(E, Qt::Key_Up);
    EXPECT_EQ(E->Value(), C.Up);
    E->SetValue(C.DownFrom);
    QTest::keyClick(E, Qt::Key_Down);
    EXPECT_EQ(E->Value(), C.Down);
  }
  // One percent step down undoes one up.
  E->SetValue(100);
  QTest::keyClick(E, Qt::Key_Up);
  QTest::keyClick(E, Qt::Key_Down);
  EXPECT_EQ(E->Value(), 100);

  // The small step is a tenth of the step and the large one ten times it. For 25 the tenth is 2.5,
  // which becomes 3. A step of 0 is replaced by 1.
  E->SetStep(10);
  EXPECT_EQ(E->LargeStep(), 100);
  EXPECT_EQ(E->SmallStep(), 1);
  E->SetStep(25);
  EXPECT_EQ(E->SmallStep(), 3);
  EXPECT_EQ(E->LargeStep(), 250);
  E->SetStep(0);
  EXPECT_EQ(E->Step(), 1);

  // Jump keys go through Value and report mrManual.
  Reasons.clear();
  QTest::keyClick(E, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(E->Value(), 1000);
  QTest::keyClick(E, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(E->Value(), 0);
  EXPECT_EQ(Reasons, (std::vector<TModifyReason>{mrManual, mrManual}));

  // A step at the top changes nothing and reports nothing.
  E->SetModifyByUpDownValue(true);
  E->SetValue(1000);
  Reasons.clear();
  QTest::keyClick(E, Qt::Key_Up);
  EXPECT_TRUE(Reasons.empty());
  // This step does change the value, and with ModifyByUpDownValue set it is reported at once as
  // mrUpDown, without the field losing the focus.
  QTest::keyClick(E, Qt::Key_Down);
  EXPECT_EQ(Reasons, std::vector<TModifyReason>{mrUpDown});
}

// Runs the same checks with a comma and with a point as the decimal separator. The default locale
// is set before the field is created, and the expected texts are built from Sep. Leading zeros
// fill only the digits before the separator, so a minus does not use up a place.
TEST_F(NumericEditsTest, FloatFormatsInBothLocales) {
  for (const QLocale& L : {QLocale(QLocale::Russian, QLocale::Russia), QLocale(QLocale::English, QLocale::UnitedStates)}) {
    QLocale::setDefault(L);
    const QString Sep = L.decimalPoint();
    TFloatEdit E;
    E.SetMinValue(-100);
    E.SetDigits(2);
    E.SetValue(3.14159);
    EXPECT_EQ(E.Text(), "3" + Sep + "14");
    E.SetLeadingDigits(3);
    EXPECT_EQ(E.Text(), "003" + Sep + "14");
    E.SetValue(-3.14159);
    EXPECT_EQ(E.Text(), "-003" + Sep + "14");
    EXPECT_EQ(E.DisplayValue(), "-003" + Sep + "14");
  }
}

// The field keeps the full double beside its text and gives it back while the text is the one
// written for it. A different text is read as it stands, and an undo that brings the written text
// back also brings back the exact value.
TEST_F(NumericEditsTest, FloatExactValueNoneAndTyping) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  auto* E = Add<TFloatEdit>();
  E->SetAllowMinus(false);
  Show(E);
  // The exact value survives its rounded text.
  E->SetValue(1.0 / 3);
  EXPECT_LE(E->Text().size(), 10);
  EXPECT_EQ(E->Value(), 1.0 / 3);
  // An edit undone shows the exact value's text again, and the value is
  // the exact one, not its rounded text.
  const QString shown = E->Text();
  E->setFocus();
  QTest::keyClick(E, Qt::Key_End);
  QTest::keyClicks(E, QStringLiteral("7"));
  EXPECT_NE(E->Value(), 1.0 / 3);
  QTest::keyClick(E, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(E->Text(), shown);
  EXPECT_EQ(E->Value(), 1.0 / 3);
  // Typing forgets it, already when the change is reported; minus and
  // letters are refused.
  std::vector<double> Seen;
  E->OnChange = [&](QObject*) { Seen.push_back(E->Value()); };
  Type(E, "-2.5x");
  ASSERT_FALSE(Seen.empty());
  EXPECT_DOUBLE_EQ(Seen.front(), 2) << "the first keystroke's value, not the kept 1/3";
  // The handler refers to the local Seen, and the window that owns the field outlives this test
  // body, so the handler is taken off in time.
  E->OnChange = nullptr;
  EXPECT_EQ(E->Text(), "2.5");
  EXPECT_DOUBLE_EQ(E->Value(), 2.5);
  // Unfocused, a differently written number shows formatted.
  Type(E, "7,50");
  Other->setFocus();
  EXPECT_EQ(E->Text(), "7.5");
  EXPECT_EQ(E->DisplayValue(), "7.5");

  // NaN empties a field that allows None; Up then gives 0.
  E->SetAllowNoneState(true);
  E->SetValueProperty(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(E->None());
  EXPECT_TRUE(std::isnan(E->ExtendedValue()));
  EXPECT_EQ(E->Text(), "");
  E->setFocus();
  QTest::keyClick(E, Qt::Key_Up);
  EXPECT_FALSE(E->None());
  EXPECT_EQ(E->Text(), "0");

  // A smaller maximum rewrites the value and reports it.
  E->SetValue(50);
  Reasons.clear();
  E->SetMaxValue(20);
  EXPECT_EQ(E->Text(), "20");
  EXPECT_EQ(Reasons, std::vector<TModifyReason>{mrManual});
}

// --- Calculator ------------------------------------------------------------------

TEST_F(NumericEditsTest, CalculatorKeys) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  auto* E = Add<TFloatEdit>();
  E->SetMaxValue(100000);
  E->SetButtonShow(true);
  Show(E);
  // Each row types its keys into the open calculator and ends with Return. Here ^ is a power, s a
  // square root and x a reciprocal, so 4x gives 0.25. Division by zero gives 0, a second point in
  // a number is ignored (5.5.5 becomes 5.55), and operations run from left to right: 3*4 is 12,
  // then minus 2 is 10.
  const std::pair<const char*, const char*> Cases[] = {
      {"12+3", "15"}, {"7/0", "0"}, {"2^10", "1024"}, {"9s", "3"}, {"4x", "0.25"}, {"5.5.5", "5.55"}, {"3*4-2", "10"}};
  for (const auto& [Keys, Result] : Cases) {
    SCOPED_TRACE(Keys);
    E->SetValue(0);
    QTest::keyClick(E, Qt::Key_F4);
    ASSERT_TRUE(E->DroppedDown());
    QTest::keyClicks(E, Keys);
    QTest::keyClick(E, Qt::Key_Return);
    EXPECT_EQ(E->Text(), Result);
    EXPECT_TRUE(E->DroppedDown());
    QTest::keyClick(E, Qt::Key_Escape);
    EXPECT_FALSE(E->DroppedDown());
  }
  // Keys flash their buttons for 50 ms; buttons work like the keys.
  E->SetValue(0);
  E->PressButton();
  auto* Panel = dynamic_cast<TCalculatorPanel*>(E->CurrentPopupControl());
  ASSERT_NE(Panel, nullptr);
  QTest::keyClicks(E, "8");
  EXPECT_TRUE(Panel->Button("8")->isDown());
  AdvanceKitTimers(50);
  EXPECT_FALSE(Panel->Button("8")->isDown());
  QTest::mouseClick(Panel->Button("+"), Qt::LeftButton);
  QTest::mouseClick(Panel->Button("2"), Qt::LeftButton);
  QTest::mouseClick(Panel->Button("="), Qt::LeftButton);
  EXPECT_EQ(E->Text(), "10");
  // Removes the last digit of the operand: 10 becomes 1, and 1 becomes 0 rather than an empty
  // text.
  QTest::mouseClick(Panel->Button("Забой"), Qt::LeftButton);
  EXPECT_EQ(E->Text(), "1");
  QTest::mouseClick(Panel->Button("Забой"), Qt::LeftButton);
  EXPECT_EQ(E->Text(), "0");
  EXPECT_EQ(QApplication::focusWidget(), E);
  EXPECT_EQ(Panel->findChildren<QToolButton*>().size(), 23);

  // Reopening keeps the operand but forgets the pending operation.
  QTest::keyClicks(E, "5+");
  E->PressButton();
  EXPECT_FALSE(E->DroppedDown());
  E->PressButton();
  EXPECT_EQ(E->CalculatorOperand(), 5);
  EXPECT_EQ(E->CalculatorPendingOperation(), 0);
  E->CloseUp(false);
}

// The panel's button leads to a posted notification, and the dialog opens when the field receives
// it. sendPostedEvents delivers it at once and the prepared answer fills in the dialog, so the
// lines after the call already see the result. Later parts post the same notification directly and
// skip the panel.
TEST_F(NumericEditsTest, CalculatorDialogSetsTheValueOrChangesNothing) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  auto* F = Add<TFloatEdit>();
  auto* I = Add<TIntegerEdit>();
  F->SetButtonShow(true);
  I->SetButtonShow(true);
  Show(F);
  F->SetValue(2);
  ui::ScriptedAnswers Answers;
  QString Offered;
  Answers.AnswerDialog([&](QDialog& D) {
    auto* Expression = D.findChild<QComboBox*>("ExpressionEdit");
    Offered = Expression->currentText();
    Expression->setEditText("6*7");
    return ui::mrOk;
  });
  F->PressButton();
  auto* Panel = dynamic_cast<TCalculatorPanel*>(F->CurrentPopupControl());
  ASSERT_NE(Panel, nullptr);
  QTest::mouseClick(Panel->Button("Ещё..."), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(F, KitNotify1025);
  EXPECT_EQ(Offered, "2");
  EXPECT_DOUBLE_EQ(F->Value(), 42);
  EXPECT_EQ(Reasons, std::vector<TModifyReason>{mrManual});

  // Cancelled: nothing changes and nothing is reported.
  Reasons.clear();
  Answers.AnswerDialog(ui::mrCancel);
  PostKitNotify(F, KitNotify1025);
  QCoreApplication::sendPostedEvents(F, KitNotify1025);
  EXPECT_DOUBLE_EQ(F->Value(), 42);
  EXPECT_TRUE(Reasons.empty());

  // An expression that is no number is refused with the calculator's
  // message in the status bar; OK keeps the dialog open, which is then
  // cancelled.
  QString Status;
  Answers.AnswerDialog([&](QDialog& D) {
    D.findChild<QComboBox*>("ExpressionEdit")->setEditText("2+");
    QTest::mouseClick(D.findChild<QPushButton*>("ButtonCalc"), Qt::LeftButton);
    Status = D.findChild<QStatusBar*>("StatusBar")->currentMessage();
    EXPECT_FALSE(D.findChild<QPushButton*>("ButtonOk")->isEnabled());
    return ui::mrOk;
  });
  PostKitNotify(F, KitNotify1025);
  QCoreApplication::sendPostedEvents(F, KitNotify1025);
  EXPECT_DOUBLE_EQ(F->Value(), 42);
  EXPECT_FALSE(Status.isEmpty());
  ASSERT_EQ(Answers.Questions().size(), 3);

  // The integer field wants a whole number; the history offers the last
  // expression first.
  QStringList History;
  // 7/2 is 3.5, which is not whole, so the value stays 0. The history read here was made by the
  // float field's dialogs, so both fields share it; 6*7 leads because the later 2+ was not
  // accepted.
  Answers.AnswerDialog([&](QDialog& D) {
    auto* Expression = D.findChild<QComboBox*>("ExpressionEdit");
    for (int K = 0; K < Expression->count(); ++K) History << Expression->itemText(K);
    Expression->setEditText("7/2");
    return ui::mrOk;
  });
  Answers.AnswerDialog([](QDialog& D) {
    D.findChild<QComboBox*>("ExpressionEdit")->setEditText("10*9");
    return ui::mrOk;
  });
  PostKitNotify(I, KitNotify1025);
  QCoreApplication::sendPostedEvents(I, KitNotify1025);
  EXPECT_EQ(I->Value(), 0);
  EXPECT_EQ(History.value(0), "6*7");
  PostKitNotify(I, KitNotify1025);
  QCoreApplication::sendPostedEvents(I, KitNotify1025);
  EXPECT_EQ(I->Value(), 90);
  EXPECT_TRUE(Answers.Problems().isEmpty()) << Answers.Problems().join("; ").toStdString();
}

// --- Looks ---------------------------------------------------------------------

TEST_F(NumericEditsTest, GrabbedFieldsInBothLooks) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  auto* F = Add<TFloatEdit>();
  auto* T = Add<TTextEdit>();
  auto* D = Add<TFloatEdit>();
  QFont Big = Window.font();
  Big.setPixelSize(16);
  for (QWidget* W : {static_cast<QWidget*>(F), static_cast<QWidget*>(T), static_cast<QWidget*>(D)}) {
    W->setFont(Big);
    W->setMinimumSize(160, 28);
  }
  // The focus goes to Other, so the fields are painted as they look without it. F then shows its
  // formatted DisplayValue, 3.14, although 3.14159 was written into it.
  Show(Other);
  F->SetDigits(2);
  F->SetText("3.14159");  // written differently from the format
  T->SetNoneState(true);
  D->SetValue(12);
  D->SetEnabled(false);
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const bool SavedLook = UseVisualStyles();
  for (bool Themed : {true, false}) {
    SCOPED_TRACE(Themed);
    SetUseVisualStyles(Themed);
    // Paints the widget into a PNG file and reads it back as plain RGB, so the colour tests meet
    // no alpha. The look is part of the file name, which keeps the two passes apart.
    auto Shot = [&](QWidget* W, const QString& Name) {
      const QString File = Dir.filePath(Name + (Themed ? "-themed.png" : "-classic.png"));
      EXPECT_TRUE(W->grab().toImage().save(File, "PNG"));
      return QImage(File, "PNG").convertToFormat(QImage::Format_RGB32);
    };
    // Counts pixels that are dark (text), grey (None or disabled text).
    auto Count = [](const QImage& I, auto Test) {
      // Leaves out 3 pixels on every side, so that the field's frame does not count as text.
      int N = 0;
      for (int Y = 3; Y < I.height() - 3; ++Y)
        for (int X = 3; X < I.width() - 3; ++X)
          if (Test(QColor(I.pixel(X, Y)))) ++N;
      return N;
    };
    auto Dark = [](const QColor& C) { return C.red() < 60 && C.green() < 60 && C.blue() < 60; };
    auto Grey = [](const QColor& C) {
      return std::abs(C.red() - C.green()) < 12 && std::abs(C.green() - C.blue()) < 12 && C.red() > 90 &&
             C.red() < 180;
    };
    EXPECT_EQ(F->DisplayValue(), "3.14");
    const QImage FloatShot = Shot(F, "float");
    // Smoothed edges of black letters can be grey too, so normal text is recognised by its dark
    // pixels, while None and disabled text must have grey pixels and no dark one.
    EXPECT_GT(Count(FloatShot, Dark), 10);
    const QImage NoneShot = Shot(T, "none");
    EXPECT_EQ(Count(NoneShot, Dark), 0);
    EXPECT_GT(Count(NoneShot, Grey), 10);
    const QImage DisabledShot = Shot(D, "disabled");
    EXPECT_EQ(Count(DisabledShot, Dark), 0);
    EXPECT_GT(Count(DisabledShot, Grey), 10);
  }
  SetUseVisualStyles(SavedLook);
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

// Values go to the nearest multiple of the precision, and halfway cases to the even one: 25 / 10
// is 2.5 and gives 20, 35 / 10 is 3.5 and gives 40. In the float field 1.3 / 0.5 is 2.6, so the
// text shows 3 * 0.5 = 1.5.
TEST_F(NumericEditsTest, PrecisionCurrencyAndSpecialText) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  auto* I = Add<TIntegerEdit>();
  auto* F = Add<TFloatEdit>();
  Show(F);
  I->SetPrecision(10);
  const std::pair<int, const char*> Rounded[] = {{12, "10"}, {17, "20"}, {25, "20"}, {35, "40"}};
  for (const auto& [Value, Text] : Rounded) {
    I->SetValue(Value);
    EXPECT_EQ(I->Text(), Text) << Value;
  }

  // The float field writes the multiple of Precision but keeps the value.
  F->SetPrecision(0.5);
  F->SetValue(1.3);
  EXPECT_EQ(F->Text(), "1.5");
  EXPECT_DOUBLE_EQ(F->Value(), 1.3);
  Other->setFocus();
  EXPECT_DOUBLE_EQ(F->Value(), 1.3);
  F->SetPrecision(0);

  F->SetMaxValue(10000);
  F->SetCurrency(true);
  F->SetValue(1234.5);
  EXPECT_EQ(F->Text(), QLocale().toCurrencyString(1234.5, QLocale().currencySymbol(), 2));
  EXPECT_TRUE(F->Text().contains("1,234.50"));
  F->SetCurrency(false);

  // "INF" stays as written while it means the current value.
  F->SetRangeCheck(false);
  F->SetPreserveText(true);
  F->SetSpecialText("INF");
  F->SetSpecialValue(true);
  EXPECT_TRUE(F->SpecialValue());
  EXPECT_TRUE(std::isinf(F->Value()));
  // Losing the focus is where a number is rewritten in the field's own format, as 7,50 was above;
  // the special text has to survive that.
  F->setFocus();
  Other->setFocus();
  EXPECT_EQ(F->Text(), "INF");
  EXPECT_EQ(F->DisplayValue(), "INF");
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

// Each pass switches the look first and opens the calculator afterwards, so the panel is laid out
// under that look. Classic buttons are one pixel smaller on every side: 46 by 25 at (5, 5) becomes
// 44 by 23 at (6, 6).
TEST_F(NumericEditsTest, CalculatorButtonsAtTheirPlacesInBothLooks) {
  auto* E = Add<TFloatEdit>();
  Show(E);
  const bool SavedLook = UseVisualStyles();
  struct Place {
    const char* Caption;
    QRect Rect;
  };
  const Place Places[] = {{"Забой", {5, 5, 46, 25}},   {"Очистить", {51, 5, 61, 25}}, {"Ещё...", {112, 5, 46, 25}},
                          {"0", {5, 108, 30, 25}},     {"7", {5, 33, 30, 25}},        {"5", {35, 58, 30, 25}},
                          {"3", {65, 83, 30, 25}},     {"±", {65, 108, 30, 25}},      {"/", {98, 33, 30, 25}},
                          {"sqrt", {128, 33, 30, 25}}, {"=", {128, 108, 30, 25}}};
  for (bool Themed : {true, false}) {
    SetUseVisualStyles(Themed);
    E->PressButton();
    auto* Panel = dynamic_cast<TCalculatorPanel*>(E->CurrentPopupControl());
    ASSERT_NE(Panel, nullptr);
    for (const Place& P : Places) {
      const QRect Expected = Themed ? P.Rect : P.Rect.adjusted(1, 1, -1, -1);
      ASSERT_NE(Panel->Button(P.Caption), nullptr) << P.Caption;
      EXPECT_EQ(Panel->Button(P.Caption)->geometry(), Expected) << P.Caption;
    }
    EXPECT_EQ(Panel->Button("*")->font().pixelSize(), 17);
    // Has to be closed here, because PressButton in the next pass would close an open calculator
    // instead of opening one.
    E->CloseUp(false);
  }
  SetUseVisualStyles(SavedLook);
}

// Text from outside goes into a number field only when the field would take
// it typed, by every way it comes: Ctrl+V, a drop, an input method, the
// context menu (whose paste is off). A date takes its separators.
TEST_F(NumericEditsTest, TextFromOutsideGoesInOnlyWhenTheFieldWouldTakeItTyped) {
  auto* integer = Add<TIntegerEdit>();
  auto* number = Add<TFloatEdit>();
  Show(integer);
  integer->SetValue(7);
  // Refusal is all or nothing: 12абв does not leave 12 behind, and one trailing blank is enough to
  // keep the whole text out.
  struct {
    QString Text;
    bool Taken;
  } const cases[] = {{QStringLiteral("12абв"), false}, {QStringLiteral("12 "), false}, {QStringLiteral("12"), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    integer->SetValue(7);
    QApplication::clipboard()->setText(c.Text);
    integer->setFocus();
    integer->selectAll();
    QTest::keyClick(integer, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(integer->text(), c.Taken ? c.Text : QStringLiteral("7"));
  }
  number->SetValue(1.5);
  number->setFocus();
  // The preedit part is empty and only the commit string carries text, as when an input method
  // finishes a word. Such text does not arrive as key presses, so the field has to check it on
  // this path as well.
  QInputMethodEvent method(QString(), {});
  method.setCommitString(QStringLiteral("2x"));
  QApplication::sendEvent(number, &method);
  EXPECT_EQ(number->Value(), 1.5);
  QMimeData data;
  // The start, 3,5, would be a number by itself, but the unit after it gets the whole drop
  // refused.
  data.setText(QStringLiteral("3,5 кВ"));
  QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(number, &drop);
  EXPECT_EQ(number->Value(), 1.5);

  QApplication::clipboard()->setText(QStringLiteral("12абв"));
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), integer->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(integer, &menuEvent);
  QMenu* menu = nullptr;
  // The field opens the menu itself, so the test looks it up among the visible top-level widgets.
  // That is unambiguous only while one menu is open, which is why the first is closed before the
  // second is asked for.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
  ASSERT_TRUE(menu);
  int pastes = 0;
  // Actions are recognised by the standard key in their data, not by their caption. Counting them
  // makes the test fail when the entry is missing, where the loop alone would check nothing.
  for (QAction* action : menu->actions())
    if (action->data().toInt() == QKeySequence::Paste) {
      EXPECT_FALSE(action->isEnabled());
      ++pastes;
    }
  EXPECT_EQ(pastes, 1);
  menu->close();
  // An edit only its button sets offers no change from its menu either.
  auto* chosen = Add<TComplexEdit>();
  chosen->SetEditorEnabled(false);
  chosen->SetText(QStringLiteral("Ф-1"));
  QApplication::clipboard()->setText(QStringLiteral("Ф-2"));
  QContextMenuEvent chosenMenu(QContextMenuEvent::Mouse, QPoint(2, 2), chosen->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(chosen, &chosenMenu);
  menu = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
  ASSERT_TRUE(menu);
  int off = 0;
  for (QAction* action : menu->actions())
    if (const int key = action->data().toInt(); key == QKeySequence::Paste || key == QKeySequence::Cut ||
                                                key == QKeySequence::Delete || key == QKeySequence::Undo ||
                                                key == QKeySequence::Redo) {
      EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
      ++off;
    }
  EXPECT_EQ(off, 5);
  menu->close();

  auto* date = Add<TTimeEdit>();
  date->SetStyle(dtDate);
  date->SetValue(0);
  const QString text = date->text();
  QApplication::clipboard()->setText(text);
  date->setFocus();
  date->selectAll();
  QInputMethodEvent pasted(QString(), {});
  pasted.setCommitString(text);
  QApplication::sendEvent(date, &pasted);
  EXPECT_EQ(date->text(), text) << "a date's own text is taken back";
}

}  // namespace
}  // namespace tavex
