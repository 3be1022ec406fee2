/*
 * Checks the log viewer from stamp parsing up to the modal window. One sample log feeds the tree
 * and window tests and, written to a file, the reading test, so its line numbers return as the
 * expected ranges. The fixture sets a Russian default locale, because the month and day names come
 * from it. ui::ScriptedAnswers replies to the dialogs, which lets searches and modal windows run
 * without a user. One test writes through the program's own logger instead and reads the result
 * back.
 */
#include "controls/panels/log_viewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <utility>
#include <vector>

#include "controls/panels/group_panels.h"
#include "core/log/log.h"
#include "platform/automation/stream.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

// These serve as the four patterns and so act as regular expressions, though none holds a special
// character. The start text does not occur in the end text, or an end line would also open a
// session.
const QString Start = QStringLiteral("Запуск Orvista/Power");
const QString End = QStringLiteral("Завершение работы Orvista/Power");
const QString Begin = QStringLiteral(">>>");
const QString Finish = QStringLiteral("<<<");

// The numbers on the right are the line numbers the tests expect in First and Last, so inserting a
// line shifts them. The log holds a session across midnight and a month's end, an unstamped line
// (7), a second date in mid-line (9), an impossible date (10), a session without an end (8) and a
// procedure end without a begin (13).
const QStringList Log = {
    "30.06.2024 23:50:00.000: Запуск Orvista/Power",                 // 0
    "30.06.2024 23:55:00.000: >>>Расчет",                             // 1
    "30.06.2024 23:56:00.000: >>>Вложенная",                          // 2
    "30.06.2024 23:57:00.000: <<<Вложенная",                          // 3
    "01.07.2024 0:05:00.000: строка после полуночи",                  // 4
    "01.07.2024 00:06:00.000: <<<Расчет",                             // 5
    "01.07.2024 00:10:00.000: Завершение работы Orvista/Power",       // 6
    "продолжение без отметки времени",                                // 7
    "01.07.2024 08:00:00.000: Запуск Orvista/Power",                 // 8
    "01.07.2024 08:01:00.000: сообщение с датой 31.02.2024 12:00:00", // 9
    "31.02.2024 12:00:00.000: несуществующая дата",                   // 10
    "01.07.2024 08:02:00.000: >>>Незавершенная",                      // 11
    "01.07.2024 09:00:00.000: Запуск Orvista/Power",                 // 12
    "01.07.2024 09:01:00.000: <<<Лишний конец",                       // 13
    "01.07.2024 09:02:00.000: ищем Слово и ещё слово",                // 14
};

class LogViewerTest : public ::testing::Test {
 protected:
  // Build names months and days through a default-constructed QLocale, which follows the default
  // set here. The former default is kept and put back for the tests that run afterwards.
  void SetUp() override {
    Saved = QLocale();
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  }
  void TearDown() override { QLocale::setDefault(Saved); }
  TLogJournal Build(const QStringList& Lines) {
    TLogJournal J(Start, End, Begin, Finish);
    J.Build(Lines);
    return J;
  }
  QLocale Saved;
};

struct TExpected {
  QString Text;
  int Level, First, Last;
};

// The node's text goes into the messages because a failure is reported at these same lines for
// each call.
void ExpectNode(const TLogJournal& J, int Node, const TExpected& E) {
  const TLogNode& N = J.Nodes()[Node];
  EXPECT_EQ(N.Text, E.Text);
  EXPECT_EQ(N.Level, E.Level) << E.Text.toStdString();
  EXPECT_EQ(N.First, E.First) << E.Text.toStdString();
  EXPECT_EQ(N.Last, E.Last) << E.Text.toStdString();
}

// Each list's size is asserted before it is indexed, so a wrong tree stops the test instead of
// being read out of range.
TEST_F(LogViewerTest, SessionsAcrossMidnightNestedAndUnterminated) {
  const TLogJournal J = Build(Log);
  ASSERT_EQ(J.Roots().size(), 2);
  const int July = J.Roots()[0], June = J.Roots()[1];
  EXPECT_EQ(J.Nodes()[July].Text, QStringLiteral("2024, июль")) << "the newest month first";
  EXPECT_EQ(J.Nodes()[June].Text, QStringLiteral("2024, июнь"));
  ASSERT_EQ(J.Nodes()[June].Children.size(), 1);
  const int D30 = J.Nodes()[June].Children[0];
  ExpectNode(J, D30, {"30 - воскресенье", 1, 0, 7});
  ASSERT_EQ(J.Nodes()[D30].Children.size(), 1) << "the session past midnight stays under its day";
  const int A = J.Nodes()[D30].Children[0];
  ExpectNode(J, A, {"30.06.2024 23:50:00", 2, 0, 6});
  ASSERT_EQ(J.Nodes()[A].Children.size(), 1);
  const int Calc = J.Nodes()[A].Children[0];
  ExpectNode(J, Calc, {"Расчет", 3, 1, 5});
  ASSERT_EQ(J.Nodes()[Calc].Children.size(), 1);
  ExpectNode(J, J.Nodes()[Calc].Children[0], {"Вложенная", 4, 2, 3});

  ASSERT_EQ(J.Nodes()[July].Children.size(), 1);
  const int D1 = J.Nodes()[July].Children[0];
  ExpectNode(J, D1, {"01 - понедельник", 1, 8, 14});
  ASSERT_EQ(J.Nodes()[D1].Children.size(), 2);
  const int B = J.Nodes()[D1].Children[0], C = J.Nodes()[D1].Children[1];
  ExpectNode(J, B, {"01.07.2024 08:00:00", 2, 8, 11}) ;
  ASSERT_EQ(J.Nodes()[B].Children.size(), 1);
  ExpectNode(J, J.Nodes()[B].Children[0], {"Незавершенная", 3, 11, 11});
  // An end without its begin leaves the session open to the end of the file.
  ExpectNode(J, C, {"01.07.2024 09:00:00", 2, 12, 14});
  EXPECT_TRUE(J.Nodes()[C].Children.isEmpty());
}

TEST_F(LogViewerTest, StampsMustLeadAndBeReal) {
  int D = 0, M = 0, Y = 0, L = 0;
  EXPECT_TRUE(TLogJournal::LeadingStamp("01.07.2024 8:02:00.000: x", D, M, Y, L));
  // Ten characters of date, a space and "8:02:00" make 18; the milliseconds are not counted.
  EXPECT_EQ(L, 18);
  EXPECT_TRUE(TLogJournal::LeadingStamp("01.07.2024 08:02:00", D, M, Y, L));
  EXPECT_EQ(L, 19);
  // The digits and separators fit here, but 31 February is no date, and below hour 25 is out of
  // range.
  EXPECT_FALSE(TLogJournal::LeadingStamp("31.02.2024 12:00:00.000: x", D, M, Y, L));
  EXPECT_FALSE(TLogJournal::LeadingStamp("01.07.2024 25:00:00", D, M, Y, L));
  EXPECT_FALSE(TLogJournal::LeadingStamp("x 01.07.2024 08:00:00", D, M, Y, L));
  // Only 16 characters, so it fails the length check for lack of seconds.
  EXPECT_FALSE(TLogJournal::LeadingStamp("01.07.2024 08:00", D, M, Y, L));
  // Bad lines alone make no tree.
  EXPECT_TRUE(Build({"31.02.2024 12:00:00.000: x", "текст", ""}).Nodes().isEmpty());
  EXPECT_TRUE(Build({}).Nodes().isEmpty());
}

TEST_F(LogViewerTest, WindowShowsNodesSelectsProceduresAndSearches) {
  TLogForm F;
  F.Load(Build(Log));
  F.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&F));
  const TLogJournal& J = F.Journal();
  const int June = J.Roots()[1];
  const int A = J.Nodes()[J.Nodes()[June].Children[0]].Children[0];
  const int Nested = J.Nodes()[J.Nodes()[A].Children[0]].Children[0];
  // A procedure shows its session with exactly its lines selected.
  F.TreeView->setCurrentItem(F.Item(Nested));
  EXPECT_EQ(F.Memo->document()->blockCount(), 7);
  // selectedText gives line breaks as U+2029, and the break after the last selected line is part
  // of the selection.
  EXPECT_EQ(F.Memo->textCursor().selectedText(),
            Log[2] + QChar(QChar::ParagraphSeparator) + Log[3] + QChar(QChar::ParagraphSeparator));
  // A day shows its lines.
  F.TreeView->setCurrentItem(F.Item(J.Nodes()[June].Children[0]));
  EXPECT_EQ(F.Memo->toPlainText().split('\n'), Log.mid(0, 8));
  // Twice in one line: the second search finds the second occurrence.
  const int July = J.Roots()[0];
  const int C = J.Nodes()[J.Nodes()[July].Children[0]].Children[1];
  F.TreeView->setCurrentItem(F.Item(C));
  EXPECT_FALSE(F.SearchButton->isEnabled());
  F.FindEdit->setText(QStringLiteral("слово"));  // the test keyboard types ASCII only
  EXPECT_TRUE(F.SearchButton->isEnabled());
  // The memo has no selection yet, so the search runs from the top and, ignoring case, meets the
  // capitalised word first.
  QTest::mouseClick(F.SearchButton, Qt::LeftButton);
  const QTextCursor First = F.Memo->textCursor();
  EXPECT_EQ(First.selectedText(), QStringLiteral("Слово"));
  // Resumes one character after the start of the first hit and so stays in the same line.
  QTest::mouseClick(F.SearchButton, Qt::LeftButton);
  const QTextCursor Second = F.Memo->textCursor();
  EXPECT_EQ(Second.selectedText(), QStringLiteral("слово"));
  EXPECT_GT(Second.selectionStart(), First.selectionStart());
  EXPECT_EQ(Second.block().blockNumber(), First.block().blockNumber());
  // Nothing further: asked to start again; Yes finds the first one again.
  ui::ScriptedAnswers Answers;
  // Queued before the click, because the question is asked while the click is being handled.
  Answers.Answer(ui::mrYes);
  QTest::mouseClick(F.SearchButton, Qt::LeftButton);
  ASSERT_EQ(Answers.Questions().size(), 1);
  EXPECT_EQ(Answers.Questions()[0].Text, QStringLiteral("Поиск завершен. Начать сначала?"));
  // The form starts with CurrentRadio checked, so starting again drops the memo's selection and
  // searches from position 0.
  EXPECT_EQ(F.Memo->textCursor().selectionStart(), First.selectionStart());
  // Across all sessions: from the first node to the first session holding it.
  F.FindEdit->setText(QStringLiteral("вложенная"));
  F.AllRadio->SetChecked(true);
  F.TreeView->setCurrentItem(nullptr);
  // The walk begins with July, whose sessions lack the word, and stops in June's session. That
  // session becomes current rather than the procedure, because only sessions are visited.
  F.Search();
  EXPECT_EQ(F.NodeOf(F.TreeView->currentItem()), A);
  EXPECT_EQ(F.Memo->textCursor().selectedText(), QStringLiteral("Вложенная"));
  // Not found anywhere, even after starting again.
  F.FindEdit->setText(QStringLiteral("нет такого"));
  // Two dialogs follow: Yes to starting again, then OK to the notice that nothing was found.
  Answers.Answer(ui::mrYes).Answer(ui::mrOk);
  F.Search();
  EXPECT_EQ(Answers.LastText(), QStringLiteral("Не найдено"));
  EXPECT_TRUE(Answers.Problems().isEmpty()) << Answers.Problems().join("; ").toStdString();
}

// The program's own log, shown while it still holds counts back: the viewer
// shows them, and every fold in the user's words.
TEST_F(LogViewerTest, FoldedLinesReadInRussian) {
  // 12 ends in 2 yet takes "раз", while 22 takes "раза"; 111 ends in 1 and takes "раз".
  for (const auto& [Count, Text] : std::vector<std::pair<int, QString>>{{1, "(повторено 1 раз)"},
                                                                         {3, "(повторено 3 раза)"},
                                                                         {12, "(повторено 12 раз)"},
                                                                         {22, "(повторено 22 раза)"},
                                                                         {111, "(повторено 111 раз)"}})
    EXPECT_EQ(RepeatCountText(Count), Text) << Count;
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("TavexPower.log"));
  SetLogDirectFileName(Path);
  SetLogPrecision(lpMain);
  LogMessage(Start);
  LogMessage(QStringLiteral("Соединение"));
  LogMessage(QStringLiteral("Соединение"));
  // The texts differ only in the number. The first stays a line of its own, and the other four
  // fold into one line that carries the last text, with I = 4.
  for (int I = 0; I < 5; ++I) LogRepeating(QStringLiteral("Отрисовка телеобъектов: %1 мсек").arg(I));
  QString Shown;
  ui::ScriptedAnswers Answers;
  // ShowLogJournal opens a TLogForm, which makes the cast valid. The text is copied out here
  // because the form is gone once that call returns.
  Answers.AnswerDialog([&](QDialog& D) {
    auto& F = static_cast<TLogForm&>(D);
    // The first month, its first day and that day's first session.
    F.TreeView->setCurrentItem(F.TreeView->topLevelItem(0)->child(0)->child(0));
    Shown = F.Memo->toPlainText();
    return ui::mrOk;
  });
  const bool Closed = ShowLogJournal(Path, Start, End, Begin, Finish);
  SetLogDirectFileName(QString());
  SetLogPrecision(lpNone);
  EXPECT_TRUE(Closed);
  QStringList Texts;
  // Cuts off the stamp, the milliseconds and ": ", which is 19 + 4 + 2 = 25 characters.
  for (const QString& L : Shown.split(QLatin1Char('\n'))) Texts << L.mid(25);
  EXPECT_EQ(Texts, QStringList({Start, "Соединение (повторено 2 раза)", "Отрисовка телеобъектов: 0 мсек",
                                "Отрисовка телеобъектов: 4 мсек (повторено 4 раза)"}));
  EXPECT_FALSE(Shown.contains(QStringLiteral("message repeat count")));
}

TEST_F(LogViewerTest, ShowLogJournalReadsTheFileOnce) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("TavexPower.log"));
  {
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    // CRLF endings, with one after the last line too: the lines read back must hold no carriage
    // return, and no empty line may follow them. The file closes at the end of this block, before
    // it is read.
    F.write(Log.join("\r\n").toUtf8() + "\r\n");
  }
  EXPECT_EQ(ReadLogLines(Path), Log);
  ui::ScriptedAnswers Answers;
  int Roots = -1;
  Answers.AnswerDialog([&](QDialog& D) {
    auto& F = static_cast<TLogForm&>(D);
    Roots = F.TreeView->topLevelItemCount();
    EXPECT_EQ(D.windowTitle(), QStringLiteral("Журнал работы"));
    return ui::mrOk;
  });
  EXPECT_TRUE(ShowLogJournal(Path, Start, End, Begin, Finish));
  EXPECT_EQ(Roots, 2);
  EXPECT_EQ(Answers.BusyCount(), 1) << "the hourglass while reading";
  EXPECT_EQ(Answers.BusyDepth(), 0);
  // An empty file: an empty tree.
  {
    QFile F(Path);
    // Truncating leaves no bytes. Splitting the empty text gives one empty piece, which
    // ReadLogLines removes, so Build makes no node.
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
  }
  Answers.AnswerDialog([&](QDialog& D) {
    auto& F = static_cast<TLogForm&>(D);
    EXPECT_EQ(F.TreeView->topLevelItemCount(), 0);
    EXPECT_TRUE(F.Memo->toPlainText().isEmpty());
    // Only mrOk counts as closed with the button, so this result must come back as false.
    return ui::mrCancel;
  });
  EXPECT_FALSE(ShowLogJournal(Path, Start, End, Begin, Finish));
  // The exception leaves while the hourglass object is alive and before a form exists, so no
  // dialog answer is queued; the object's destructor must bring the depth back to 0.
  EXPECT_THROW(ShowLogJournal(Dir.filePath(QStringLiteral("нет.log")), Start, End, Begin, Finish), EFOpenError);
  EXPECT_EQ(Answers.BusyDepth(), 0) << "the cursor is restored after a failure";
}

}  // namespace
}  // namespace tavex
