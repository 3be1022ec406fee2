/*
 * Exercises the form helpers through their public functions, with real Qt widgets and events, so a
 * QApplication has to exist before the tests run. The quiet-message list, wait hook, modal hooks
 * and main form are state shared by the whole process, so what one test registers can outlive it.
 * The centring tests therefore use a fixture that installs the rule first and clears hooks and
 * main form afterwards. Modal dialogs are closed by scripted answers, whose callbacks also record
 * what is true while the dialog is on screen.
 */
#include "core/forms/form_helpers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>

#include "platform/ui/dialogs.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

TEST(QuietMessagesTest, QuietTimersMouseMovesAndPairs) {
  QTimer timer;
  // The timer is never started and the event's id is arbitrary: the answer depends on which object
  // receives the event.
  QTimerEvent tick(1);
  EXPECT_FALSE(IsQuietEvent(&timer, &tick));
  QuietTimer(&timer);
  QuietTimer(&timer);
  EXPECT_TRUE(IsQuietEvent(&timer, &tick));
  UnquietTimer(&timer);  // added twice, removed once: gone
  EXPECT_FALSE(IsQuietEvent(&timer, &tick));
  QuietTimer(nullptr);
  UnquietTimer(nullptr);

  QWidget w;
  QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  EXPECT_TRUE(IsQuietEvent(&w, &move));  // for every window, from the start
  EXPECT_FALSE(IsQuietEvent(&w, &key));

  // Handle and id must both match, so window 43 with the same id stays noisy.
  AddQuietMessage(42, 0x100);
  EXPECT_TRUE(IsQuietMessage({42, 0x100}));
  EXPECT_FALSE(IsQuietMessage({43, 0x100}));
  RemoveQuietMessage(42, 0x100);
  EXPECT_FALSE(IsQuietMessage({42, 0x100}));
  // An id added without a window is quiet everywhere, even for handle 7, which was never
  // registered.
  AddQuietMessageId(0x101);
  EXPECT_TRUE(IsQuietMessage({7, 0x101}));
}

TEST(FormHelpersTest, WaitHookTakesOverTheIdleWait) {
  int calls = 0;
  SetWaitHook([&] { ++calls; });
  DoWaitMessage();
  DoWaitMessage();
  EXPECT_EQ(calls, 2);
  // The hook holds a reference to the local counter, so it must be removed before the test
  // returns.
  SetWaitHook({});
}

TEST(FormHelpersTest, PixelsPerInchForcedTo96) {
  ForceScreenPixelsPerInch96();
  EXPECT_EQ(ScreenPixelsPerInch(), 96);
}

class CenteringTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallFormHelpers(); }
  void TearDown() override {
    ui::SetModalHooks({}, {});
    // Each test's main form is a local that is already destroyed here, so the global pointer must
    // not keep it.
    ui::SetMainForm(nullptr);
  }
  QRect Screen() const { return QGuiApplication::primaryScreen()->geometry(); }
};

TEST_F(CenteringTest, ModalDialogIsCentredOnTheWindowItWasOpenedFrom) {
  QWidget mainForm;
  mainForm.setGeometry(0, 0, 600, 400);
  ui::SetMainForm(&mainForm);
  QWidget secondary;
  secondary.setGeometry(300, 200, 300, 200);
  secondary.show();

  QDialog dialog(&secondary);
  dialog.resize(100, 50);
  // The mode names the main form, yet the window the dialog was opened from wins. Without a window
  // frame that gives (400, 275), where the main form would give (250, 175).
  ui::SetFormPosition(&dialog, ui::poMainFormCenter);
  ui::ScriptedAnswers answers;
  QPoint shownAt;
  QWidget* ownerWhileShown = nullptr;
  // ShowModal returns only after the dialog has closed, so position and owner are captured inside
  // the answer.
  answers.AnswerDialog([&](QDialog& d) {
    shownAt = d.pos();
    ownerWhileShown = ModalOwnerWindow();
    return ui::mrOk;
  });
  EXPECT_EQ(ui::ShowModal(dialog), ui::mrOk);
  const QRect owner = secondary.frameGeometry();
  EXPECT_EQ(shownAt, QPoint(owner.left() + (owner.width() - 100) / 2, owner.top() + (owner.height() - 50) / 2));
  EXPECT_EQ(ownerWhileShown, &secondary);
  EXPECT_EQ(ModalOwnerWindow(), nullptr);  // cleared after the show
}

// A form shown where it was designed: one that nothing placed opens centred
// on the window it came from, not at the screen's corner; one placed (a
// stored placement) opens there.
TEST_F(CenteringTest, AnUnplacedDesignedFormIsCentredAndAPlacedOneStays) {
  QWidget mainForm;
  mainForm.setGeometry(200, 100, 800, 600);
  ui::SetMainForm(&mainForm);
  ui::ScriptedAnswers answers;
  QPoint shownAt;
  // The answer must be queued before ShowModal, which would otherwise have nothing to close the
  // dialog.
  auto show = [&](QDialog& dialog) {
    answers.AnswerDialog([&](QDialog& d) {
      shownAt = d.pos();
      return ui::mrOk;
    });
    ui::ShowModal(dialog);
    return shownAt;
  };
  QDialog unplaced;
  unplaced.resize(400, 300);
  EXPECT_EQ(show(unplaced), QPoint(200 + (800 - 400) / 2, 100 + (600 - 300) / 2));
  unplaced.move(10, 20);  // the user moved it
  EXPECT_EQ(show(unplaced), QPoint(10, 20)) << "shown again where it was left";

  QDialog placed;
  placed.resize(400, 300);
  placed.move(30, 40);
  EXPECT_EQ(show(placed), QPoint(30, 40));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

TEST_F(CenteringTest, CentresOnTheMainFormOrScreenAndClampsToTheScreen) {
  int left = -1, top = -1;
  // No owner, no active window, no main form: the screen.
  CenterWindowRect(100, 60, left, top);
  EXPECT_EQ(left, Screen().left() + (Screen().width() - 100) / 2);
  EXPECT_EQ(top, Screen().top() + (Screen().height() - 60) / 2);

  // Larger than the screen: the top-left corner.
  CenterWindowRect(Screen().width() + 300, Screen().height() + 1, left, top);
  // Zero is the corner only when the primary screen starts at the origin.
  EXPECT_EQ(left, 0);
  EXPECT_EQ(top, 0);

  // Centred on a main form near the right edge, then pulled back inside.
  QWidget mainForm;
  // Centring alone gives left = width - 100 + (100 - 300) / 2 = width - 200, which runs 100 pixels
  // past the right edge; clamping moves it to width - 300.
  mainForm.setGeometry(Screen().width() - 100, 10, 100, 100);
  ui::SetMainForm(&mainForm);
  CenterWindowRect(300, 40, left, top);
  EXPECT_EQ(left, Screen().width() - 300);
  EXPECT_EQ(top, 10 + (100 - 40) / 2);

  // A form designed to stay where it is keeps its position.
  QDialog designed;
  designed.move(7, 9);
  GetCenteredFormPosition(&designed, left, top);
  EXPECT_EQ(QPoint(left, top), QPoint(7, 9));
}

TEST(AcceleratorTest, CyrillicCaptionsAnswerTheLatinKey) {
  // Key is the typed character, Accel the expected match; letter case must not matter on either
  // side.
  struct Case {
    QChar Key;
    const char* Caption;
    bool Accel;
  };
  const Case cases[] = {
      {u'a', "&Файл", true},   // Latin layout: Ф lies on A
      {u'A', "&Файл", true},
      {u'ф', "&Файл", true},   // Cyrillic layout
      {u'Ф', "&файл", true},
      {u'b', "&Файл", false},
      {u'f', "&File", true},
      {u'[', "Про&хождение", true},
      {u';', "&Жёлтый", true},
      {u'`', "&Ёмкость", true},
      {u'a', "Файл && правка", false},  // "&&" is no accelerator
      {u'a', "Файл", false},
      {u'a', "Файл&", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsAccelEx(c.Key, QString::fromUtf8(c.Caption)), c.Accel) << c.Caption;

  EXPECT_EQ(LatinKeyOfCyrillic(u'й'), QChar(u'q'));
  EXPECT_EQ(LatinKeyOfCyrillic(u'Х'), QChar(u'['));  // the first of the two keys
  EXPECT_EQ(LatinKeyOfCyrillic(u'Б'), QChar(u','));
  EXPECT_EQ(LatinKeyOfCyrillic(u'?'), QChar(u'/'));
  EXPECT_TRUE(LatinKeyOfCyrillic(u'Z').isNull());
}

TEST(FormCheckTest, ReportsNamesAndActionTexts) {
  QWidget form;
  auto* ok = new QPushButton(&form);
  ok->setObjectName("OKButton");
  auto* numbered = new QPushButton(&form);
  numbered->setObjectName("Button1");
  new QPushButton(&form);  // no name
  auto* action = new QAction(&form);
  action->setObjectName("SaveAction");
  // A text equal to the object's name counts as a caption nobody filled in.
  action->setText("SaveAction");
  const QStringList report = CheckFormComponents(&form);
  EXPECT_TRUE(report.contains("Имя компоненты (QPushButton) заканчивается цифрой: \"Button1\"")) << report.join('\n').toStdString();
  EXPECT_TRUE(report.contains("Пустое имя компоненты (QPushButton)"));
  EXPECT_TRUE(report.contains("Некорректный Caption у TAction (SaveAction): \"SaveAction\""));
  EXPECT_TRUE(report.contains("Пустой Hint у TAction недопустим (SaveAction)"));
  // Exactly four findings also proves that "OKButton" raised none.
  EXPECT_EQ(report.size(), 4);
}

}  // namespace
}  // namespace tavex
