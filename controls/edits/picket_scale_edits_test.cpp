/*
 * Checks the chainage and scale fields in three ways: by steps called directly with the caret at a
 * given place, by keys typed into a focused field, and by converting scale texts without a field.
 * The C locale is set first, so expected texts have a decimal point unless a test changes the
 * locale. Event lists record the order of calls as well as their number.
 */
#include "controls/edits/picket_scale_edits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <vector>

#include "controls/kit/kit.h"

namespace tavex {
namespace {

class PicketScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    SetManualKitTimers(true);
    Layout = new QVBoxLayout(&Window);
  }
  void TearDown() override {
    TCustomComplexEdit::FlushModifyTimer();
    SetManualKitTimers(false);
    QLocale::setDefault(SavedLocale);
  }
  void Show(QWidget* Focus) {
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    Focus->setFocus();
  }
  QLocale SavedLocale;
  QDialog Window;
  QVBoxLayout* Layout = nullptr;
};

TEST_F(PicketScaleTest, PicketStepsByTheCaretsPart) {
  auto* E = new TPicketEdit(&Window);
  EXPECT_EQ(E->Text(), "0+00.00");
  // In 12+34.50 the plus is at 2 and the point at 5, so carets 0 to 2 step pickets, 3 to 5 the
  // offset and 6 onwards the decimals. Steps round to a multiple: 1234.5 goes up by pickets to
  // 1300, and by a large step to 2000. For a negative chainage up moves towards zero, -1234.5 to
  // -1234, and the selected picket part includes the sign.
  struct {
    double From;
    int Caret;
    TUpDownDirection Dir;
    const char* Text;
    double Step, LargeStep;
    const char* Selected;
  } Cases[] = {
      {1234.5, 1, uddUp, "13+00.00", 100, 1000, "13"},
      {1234.5, 2, uddLargeUp, "20+00.00", 100, 1000, "20"},
      {1234.5, 4, uddUp, "12+35.00", 1, 10, "35"},
      {1234.5, 5, uddLargeDown, "12+30.00", 1, 10, "30"},
      {1234.5, 7, uddUp, "12+34.51", 0.01, 0.1, "51"},
      {1234.5, 6, uddLargeUp, "12+34.60", 0.01, 0.1, "60"},
      {-1234.5, 0, uddDown, "-13-00.00", 100, 1000, "-13"},
      {-1234.5, 5, uddUp, "-12-34.00", 1, 10, "34"},
  };
  for (const auto& C : Cases) {
    E->SetValue(C.From);
    E->setCursorPosition(C.Caret);
    E->PerformUpDown(C.Dir);
    EXPECT_EQ(E->Text(), QString::fromLatin1(C.Text)) << C.Text;
    EXPECT_DOUBLE_EQ(E->Step(), C.Step) << C.Text;
    EXPECT_DOUBLE_EQ(E->LargeStep(), C.LargeStep) << C.Text;
    EXPECT_EQ(E->selectedText(), QString::fromLatin1(C.Selected)) << C.Text;
  }
  // Without rounding the step keeps the other parts.
  E->SetRoundUpDown(false);
  E->SetValue(1234.5);
  E->setCursorPosition(0);
  E->PerformUpDown(uddUp);
  EXPECT_EQ(E->Text(), "13+34.50");
  EXPECT_EQ(E->selectedText(), "13");
  E->SetRoundUpDown(true);
  E->SetPlusDigits(9);
  EXPECT_EQ(E->PlusDigits(), 6);
  // Without plus digits the text is a plain number with no separator, and the caret at 0 steps
  // whole units: 12.5 is rounded up to 13.
  E->SetPlusDigits(0);
  E->SetValue(12.5);
  EXPECT_EQ(E->Text(), "12.50");
  E->setCursorPosition(0);
  E->PerformUpDown(uddUp);
  EXPECT_EQ(E->Text(), "13.00");
  EXPECT_DOUBLE_EQ(E->LargeStep(), 10);
  E->SetDecimal(0);
  EXPECT_EQ(E->Text(), "13");
}

// A number typed without a separator is read as the whole distance, 1234.5, and split into pickets
// only when the field is left.
TEST_F(PicketScaleTest, PicketTypedTextIsRewrittenOnCommit) {
  auto* E = new TPicketEdit(&Window);
  Layout->addWidget(E);
  auto* Other = new QLineEdit(&Window);
  Layout->addWidget(Other);
  std::vector<TModifyReason> Reasons;
  E->OnModify = [&](TCustomComplexEdit*, TModifyReason R) { Reasons.push_back(R); };
  Show(E);
  E->selectAll();
  QTest::keyClicks(E, "1234.5");
  Other->setFocus();
  EXPECT_EQ(E->Text(), "12+34.50");
  EXPECT_DOUBLE_EQ(E->Value(), 1234.5);
  // Rewriting typed text into its own form is reported as the field's write.
  EXPECT_EQ(Reasons, std::vector<TModifyReason>{mrManual});
}

TEST_F(PicketScaleTest, ScaleTextsBothWays) {
  struct { const char* Text; bool Ok; double Scale; } Reads[] = {
      {"1:500", true, 0.002}, {" 1 : 2 000 ", true, 0.0005}, {"1,5:1", true, 1.5}, {"1:0", false, 0},
      {"500", true, 500},     {"1:500 (Ctrl+3)", true, 0.002}, {":5", false, 0},   {"abc", false, 0},
      {"1:x", false, 0},      {"2e3:1", true, 2000}};
  for (const auto& R : Reads) {
    // A start value that no row expects shows that a failed read leaves the caller's variable
    // alone. "1:x" fails because the cut at x leaves nothing after the colon.
    double S = -1;
    EXPECT_EQ(StrToScale(QString::fromLatin1(R.Text), S), R.Ok) << R.Text;
    if (R.Ok) EXPECT_DOUBLE_EQ(S, R.Scale) << R.Text;
    else EXPECT_EQ(S, -1) << R.Text;
  }
  // Scales below 1 are written as 1:N, larger ones as N:1, and zero or less as empty text. 0.001 *
  // 0.8 may miss 1/1250 by a rounding error and still has to give a whole 1250.
  struct { double Scale; const char* Text; } Writes[] = {
      {0, ""}, {-1, ""}, {0.002, "1:500"}, {0.0004, "1:2500"}, {1, "1:1"}, {3, "3:1"}, {2.5, "2.5:1"},
      {1 / 1250.0, "1:1250"}, {0.001 * 0.8, "1:1250"}};
  for (const auto& W : Writes) EXPECT_EQ(ScaleToStr(W.Scale), QString::fromLatin1(W.Text)) << W.Scale;
  QLocale::setDefault(QLocale(QLocale::Russian));
  // Writing uses the locale's separator, while reading takes a comma or a point in any locale.
  EXPECT_EQ(ScaleToStr(2.5), "2,5:1");
  EXPECT_EQ(StandardScaleItems(srSimple100).join(' '),
            "1:100 1:200 1:500 1:1000 1:2000 1:5000 1:10000 1:20000 1:50000 1:100000");
  const QStringList Ctrl = StandardScaleItems(srCtrl1);
  EXPECT_EQ(Ctrl.first(), "1:1 (Ctrl+1)");
  EXPECT_EQ(Ctrl.last(), "1:1000 (Ctrl+0)");
}

TEST_F(PicketScaleTest, ScaleStepsClampingAndEvents) {
  auto* E = new TScaleEdit(&Window);
  Layout->addWidget(E);
  std::vector<QString> Events;
  E->OnChange = [&](TCustomComplexEdit*) { Events.push_back("change"); };
  E->OnEnter = [&](TCustomComplexEdit*) { Events.push_back("enter"); };
  E->OnEnterNoChange = [&](TCustomComplexEdit*) { Events.push_back("same"); };
  EXPECT_EQ(E->Text(), "1:1");
  EXPECT_EQ(E->Items().size(), 10);

  E->SetScale(0.001);
  EXPECT_EQ(E->Text(), "1:1000");
  EXPECT_TRUE(Events.empty());
  E->PerformUpDown(uddUp);
  EXPECT_EQ(E->Text(), "1:800");
  // A step's change is reported by the compound edit once the step is done.
  EXPECT_EQ(Events, (std::vector<QString>{"enter", "change"}));
  E->SetScale(0.001);
  E->PerformUpDown(uddDown);
  EXPECT_EQ(E->Text(), "1:1250");
  E->SetScale(0.001);
  E->PerformUpDown(uddLargeUp);
  EXPECT_EQ(E->Text(), "1:500");

  Events.clear();
  // The large step above left the scale at 2 * 0.001, so the same value raises only the event for
  // no change.
  E->SetScaleProperty(0.002);
  EXPECT_EQ(Events, std::vector<QString>{"same"});
  E->SetScaleProperty(1e40);
  EXPECT_DOUBLE_EQ(E->Scale(), 1e33);
  E->SetMinScale(0);
  EXPECT_DOUBLE_EQ(E->MinScale(), 1e-33);
  // The new bound pulls the scale from 1e33 down to 0.01. The step up would give 0.0125 and is cut
  // back to 0.01.
  E->SetMaxScale(0.01);
  Events.clear();
  E->PerformUpDown(uddUp);  // clamped to the bound it already has
  EXPECT_EQ(Events, std::vector<QString>{"same"});

  E->SetMaxScale(1e33);
  E->SetScale(0.002);
  Show(E);
  Events.clear();
  E->selectAll();
  QTest::keyClicks(E, "1:500");
  QTest::keyClick(E, Qt::Key_Return);
  // Five typed characters give five change events. Return adds nothing, because the text reads as
  // the scale already accepted, 0.002.
  EXPECT_EQ(Events, (std::vector<QString>{"change", "change", "change", "change", "change"}));  // typing only
  Events.clear();
  E->selectAll();
  QTest::keyClicks(E, "1 2");
  EXPECT_EQ(E->Text(), "12");  // a blank is no scale character
  // Escape has to come before any call of Scale(), which would accept the typed 12 as a scale of
  // 12:1.
  QTest::keyClick(E, Qt::Key_Escape);
  EXPECT_EQ(E->Text(), "1:500");
  E->selectAll();
  QTest::keyClicks(E, "1:250");
  // Drops the events of typing, so the list holds only those of Enter. Outside a step, change
  // comes before enter.
  Events.clear();
  QTest::keyClick(E, Qt::Key_Enter);
  EXPECT_EQ(Events, (std::vector<QString>{"change", "enter"}));
  EXPECT_DOUBLE_EQ(E->Scale(), 0.004);
  // Reading the scale commits what was typed.
  E->selectAll();
  QTest::keyClicks(E, "1:100");
  EXPECT_DOUBLE_EQ(E->Scale(), 0.01);

  E->SetItems({"1:7"});
  EXPECT_EQ(E->ScaleRow(), srCustom);
  E->SetScaleRow(srCustom);
  EXPECT_EQ(E->Items(), QStringList{"1:7"});
}

}  // namespace
}  // namespace tavex
