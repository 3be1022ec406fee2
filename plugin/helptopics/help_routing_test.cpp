/*
 * Checks the topic table, the fallback topic and the command handler against a temporary help
 * folder. The fixture creates an empty file for each page the table names and points the help
 * service at that folder. ScriptedAnswers stands in for the desktop: it records launches and
 * message boxes, and the tests compare these with the expected addresses and texts. The topic
 * tests need no folder, but one of them needs a window that really becomes active.
 */
#include "plugin/helptopics/help_routing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "core/help/html_help.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {

// A window of the plug-in, by its class name alone.
class TDictEditForm : public QDialog {
  Q_OBJECT
};

namespace {

// A help folder holding every page the table names.
class HelpRoutingTest : public ::testing::Test {
 protected:
  // The pages come from the table itself, so a new row gets its file without a change here. The
  // set folds shared pages together: the four "Chapter4-4.htm#trans" rows need one file.
  void SetUp() override {
    Folder = Dir.filePath("TavexPower");
    ASSERT_TRUE(QDir().mkpath(Folder));
    QSet<QString> pages{"index.htm"};
    for (const auto& entry : FormHelpTopics()) pages.insert(entry.second.section('#', 0, 0));
    for (const QString& page : pages) {
      // An empty topic yields an empty page name, which cannot be created as a file; index.htm,
      // added above, serves it.
      if (page.isEmpty()) continue;
      QFile f(Folder + "/" + page);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Only the folder exists, not the .chm file; the expected addresses point into the folder with
    // the same base name.
    SetApplicationHelpFile(Dir.filePath("TavexPower.chm"));
  }
  // The help file setting outlives the fixture, so it is cleared to keep one test's folder out of
  // the next.
  void TearDown() override { SetApplicationHelpFile(QString()); }

  // Builds the address a launch should carry. "Chapter4-4.htm#trans" becomes the file URL of
  // Chapter4-4.htm with the fragment "trans"; an empty topic becomes index.htm with no fragment.
  QString Url(const QString& topic) const {
    const QString page = topic.section('#', 0, 0);
    QUrl url = QUrl::fromLocalFile(Folder + "/" + (page.isEmpty() ? QStringLiteral("index.htm") : page));
    if (topic.contains('#')) url.setFragment(topic.section('#', 1));
    return url.toString(QUrl::FullyEncoded);
  }

  QTemporaryDir Dir;
  QString Folder;
};

TEST(HelpTopicTest, TableAndFallback) {
  EXPECT_EQ(FormHelpTopics().size(), 65u);
  QSet<QString> names;
  for (const auto& entry : FormHelpTopics()) names.insert(entry.first);
  // As many distinct names as rows means no class is listed twice. A new row changes both counts
  // here and the launch count in EveryWindowOpensItsOwnPage.
  EXPECT_EQ(names.size(), 65);

  EXPECT_EQ(GetFormHelpTopic("TDictEditForm"), "Chapter4-8.htm#1");
  EXPECT_EQ(GetFormHelpTopic("TTrans3WFrm"), "Chapter4-4.htm#trans");
  EXPECT_EQ(GetFormHelpTopic("TSetupCommutationForm"), "Chapter2-4.htm#commutation");
  EXPECT_EQ(GetFormHelpTopic("TColorPaintForm"), "Chapter7-3.htm#paint");
  EXPECT_EQ(GetFormHelpTopic("TConfirmDictItemDeleteForm"), "");  // the help's start page
  EXPECT_EQ(GetFormHelpTopic("TNoSuchForm"), "TavexPower.chm");
  EXPECT_EQ(GetFormHelpTopic("tdicteditform"), "TavexPower.chm");  // case counts
}

TEST(HelpTopicTest, EmptyClassNameMeansTheActiveWindow) {
  // Qt's offscreen platform activates windows as a desktop does: the test
  // runs there and cannot pass by skipping.
  TDictEditForm form;
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  ASSERT_EQ(QApplication::activeWindow(), &form);
  // The form is declared in namespace tavex while the table holds bare names, so this match also
  // shows that the namespace is dropped from the class name.
  EXPECT_EQ(GetFormHelpTopic(QString()), "Chapter4-8.htm#1");
  // Another window of the plug-in, then none of its windows.
  form.hide();
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_EQ(GetFormHelpTopic(QString()), "TavexPower.chm");
}

TEST_F(HelpRoutingTest, EveryWindowOpensItsOwnPage) {
  ui::ScriptedAnswers answers;
  for (const auto& [form, topic] : FormHelpTopics()) {
    // Starts as true each time, so the check below proves that the handler cleared it.
    bool callHelp = true;
    ASSERT_TRUE(HandleFormHelp(HELP_CONTEXT, 0, callHelp, form)) << form.toStdString();
    EXPECT_FALSE(callHelp);
    ASSERT_FALSE(answers.Launches().isEmpty());
    EXPECT_EQ(answers.Launches().last().Arguments, QStringList{Url(topic)}) << form.toStdString();
  }
  // Together with the check of the last launch in each round, the total shows that every request
  // launched exactly one page.
  EXPECT_EQ(answers.Launches().size(), 65);
  EXPECT_TRUE(answers.Questions().isEmpty());

  bool callHelp = true;
  EXPECT_TRUE(HandleFormHelp(HELP_COMMAND, 0, callHelp, "TUnknownForm"));
  // The unknown class resolves to the help file's name, and that opens the start page.
  EXPECT_EQ(answers.Launches().last().Arguments, QStringList{Url("")});
  EXPECT_TRUE(HandleFormHelp(HELP_FINDER, "Chapter4-3.htm#span", callHelp, ""));
  EXPECT_EQ(answers.Launches().last().Arguments, QStringList{Url("Chapter4-3.htm#span")});
}

TEST_F(HelpRoutingTest, WithoutHelpOneBoxSaysSoAndQuitStillPasses) {
  ui::ScriptedAnswers answers;
  // With the launcher gone the handler reports that help is not installed, although the fixture's
  // pages exist.
  answers.SetProgramMissing("xdg-open");
  answers.Answer(ui::mrOk);
  bool callHelp = true;
  EXPECT_FALSE(HandleFormHelp(HELP_CONTEXT, 0, callHelp, "TSupportFrm"));
  EXPECT_FALSE(callHelp);
  ASSERT_EQ(answers.Questions().size(), 1);
  EXPECT_EQ(answers.Questions()[0].Text, QStringLiteral("Справочная система не установлена"));
  EXPECT_EQ(answers.Questions()[0].Buttons, ui::mbOKOnly);
  EXPECT_EQ(answers.Questions()[0].Type, ui::mtError);

  callHelp = true;
  EXPECT_TRUE(HandleFormHelp(HELP_QUIT, 0, callHelp, "TSupportFrm"));
  EXPECT_FALSE(callHelp);
  // Still the one box from the first call: quit neither asks nor launches.
  EXPECT_EQ(answers.Questions().size(), 1);
  EXPECT_TRUE(answers.Launches().isEmpty());
}

TEST_F(HelpRoutingTest, AMissingHelpFolderIsOneClearMessage) {
  SetApplicationHelpFile(Dir.filePath("Missing.chm"));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  bool callHelp = true;
  EXPECT_FALSE(HandleFormHelp(HELP_CONTEXT, 0, callHelp, "TSupportFrm"));
  ASSERT_EQ(answers.Questions().size(), 1);
  // This is not the handler's fixed sentence, so the text comes from the exception it caught.
  EXPECT_TRUE(answers.Questions()[0].Text.startsWith("Переустановите систему, т.к. файл справки не доступен"));
  EXPECT_TRUE(answers.Problems().isEmpty());
}

TEST_F(HelpRoutingTest, PopupPositionKeepsSignedHalves) {
  ui::ScriptedAnswers answers;
  bool callHelp = true;
  // The cast makes the value negative, so this also covers the sign extension to 64 bits and the
  // cut back to 32 bits in the handler.
  EXPECT_TRUE(HandleFormHelp(HELP_SETPOPUP_POS, int(0xFFFF0005u), callHelp, ""));
  EXPECT_EQ(HelpPopupPosition(), QPoint(5, -1));
  EXPECT_TRUE(HandleFormHelp(HELP_SETPOPUP_POS, (200u << 16) | 300u, callHelp, ""));
  EXPECT_EQ(HelpPopupPosition(), QPoint(300, 200));
  EXPECT_TRUE(HandleFormHelp(HELP_CONTEXTPOPUP, "Подсказка", callHelp, ""));
  EXPECT_TRUE(HandleFormHelp(999, 0, callHelp, ""));  // unknown: nothing
  EXPECT_TRUE(answers.Launches().isEmpty());
}

}  // namespace
}  // namespace tavex

#include "help_routing_test.moc"
