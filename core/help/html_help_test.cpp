/*
 * Checks help topics, the help link callback, web links and mail without starting real programs.
 * The fixture builds a small help folder in a temporary directory and points the application-wide
 * help file name at it. Where a test may launch something, a ScriptedAnswers object records the
 * program and its arguments, and can also pretend that a program is missing or fails to start.
 * Expectations are then made on that record and on return values or exception texts.
 */
#include "core/help/html_help.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

// ASSERT_TRUE needs a void function and returns from this one only; the calling test goes on, with
// the failure recorded.
void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<html></html>");
}

// A help folder "TavexPower" beside the name "TavexPower.chm" that the
// plug-in sets.
class HtmlHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ".chm" file itself is never created, so a successful lookup proves that the suffix was
    // cut to find the folder.
    ASSERT_TRUE(QDir(Dir.path()).mkpath("TavexPower"));
    Folder = Dir.filePath("TavexPower");
    Touch(Folder + "/index.htm");
    Touch(Folder + "/Chapter4-8.htm");
    // This page really exists beside the help folder. A "../secret.htm" topic that ends at the
    // start page was therefore refused for its place, not because the file was absent.
    Touch(Dir.filePath("secret.htm"));
    SetApplicationHelpFile(Dir.filePath("TavexPower.chm"));
  }
  // The help file name is a global and would otherwise leak into the next test.
  void TearDown() override { SetApplicationHelpFile(QString()); }
  // Anchors are added to the result by the cases, since a "#" passed in here would be encoded as
  // part of the file name.
  QString Page(const QString& name) const { return QUrl::fromLocalFile(Folder + "/" + name).toString(); }

  QTemporaryDir Dir;
  QString Folder;
};

TEST_F(HtmlHelpTest, TopicsBecomePagesOfTheHelpFolder) {
  EXPECT_EQ(HelpFolderOf(ApplicationHelpFile()), Folder);
  EXPECT_EQ(HelpFolderOf(Folder), Folder);
  struct Case {
    const char* Topic;
    QString Url;
  };
  const Case cases[] = {
      {"Chapter4-8.htm#1", Page("Chapter4-8.htm") + "#1"},
      {"Chapter4-8.htm", Page("Chapter4-8.htm")},
      {"TavexPower.chm::/Chapter4-8.htm#imageedit", Page("Chapter4-8.htm") + "#imageedit"},
      {"", Page("index.htm")},
      {"TavexPower.chm", Page("index.htm")},
      {"Chapter99.htm#x", Page("index.htm")},  // not there: the start page
      {"../secret.htm", Page("index.htm")},    // never out of the folder
      {"/etc/passwd", Page("index.htm")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HelpTopicUrl(Folder, QString::fromUtf8(c.Topic)).toString(), c.Url) << c.Topic;
}

TEST_F(HtmlHelpTest, DisplayingATopicOpensItsPageWithXdgOpen) {
  ui::ScriptedAnswers answers;
  EXPECT_TRUE(IsHtmlHelpAvailable());
  EXPECT_EQ(HtmlHelpDisplayTopic("Chapter4-8.htm#1"), 1);
  // The keyword is dropped on the way, so the second launch below is the start page.
  EXPECT_EQ(HtmlHelpDisplayIndex("опора"), 1);
  // A fatal check, because the lines below index into the list.
  ASSERT_EQ(answers.Launches().size(), 2);
  EXPECT_TRUE(answers.Launches()[0].Program.endsWith("/xdg-open"));
  EXPECT_EQ(answers.Launches()[0].Arguments, QStringList{Page("Chapter4-8.htm") + "#1"});
  EXPECT_EQ(answers.Launches()[1].Arguments, QStringList{Page("index.htm")});

  EXPECT_EQ(HtmlHelpContextMenu(), 0);
  HtmlHelpCloseAll();
  EXPECT_EQ(answers.Launches().size(), 2);
}

TEST_F(HtmlHelpTest, WithoutXdgOpenHelpIsNotAvailableAndShowsNothing) {
  ui::ScriptedAnswers answers;
  answers.SetProgramMissing("xdg-open");
  EXPECT_FALSE(IsHtmlHelpAvailable());
  // A missing launcher gives 0 and no exception, unlike a missing help file.
  EXPECT_EQ(HtmlHelpDisplayTopic("Chapter4-8.htm"), 0);
  EXPECT_TRUE(answers.Launches().isEmpty());
}

TEST_F(HtmlHelpTest, AMissingOrUnsetHelpFileIsAClearError) {
  SetApplicationHelpFile(Dir.filePath("Other.chm"));
  try {
    InitHtmlHelp();
    FAIL() << "no error";
  } catch (const EHtmlHelpError& e) {
    EXPECT_TRUE(e.Message().startsWith("Переустановите систему, т.к. файл справки не доступен"));
    EXPECT_TRUE(e.Message().endsWith("(" + Dir.filePath("Other.chm") + ")"));
  }
  SetApplicationHelpFile(QString());
  try {
    // The file name is checked before the launcher, so the exception comes without any scripted
    // launcher here.
    IsHtmlHelpAvailable();
    // The derived class is caught first: the unset name must raise the plain Exception, and the
    // base handler alone would accept both.
    FAIL() << "no error";
  } catch (const EHtmlHelpError&) {
    FAIL() << "wrong class";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Файл справки не задан. Вызов справки не возможен."));
  }
  HtmlHelpCloseAll();  // before any help was shown: nothing, no error
}

TEST(HelpLinkTest, OnCallMayChangeTheLink) {
  THelpLink link;
  link.SetLink("Chapter18-7.htm");
  QString topic, file;
  // With no callback set, the stored values come through unchanged.
  link.GetHelpLink(topic, file);
  EXPECT_EQ(topic, "Chapter18-7.htm");
  EXPECT_EQ(file, "");
  link.OnCall = [](THelpLink*, QString& l, QString& f) {
    l = "Chapter18-9.htm#pic-18-82";
    f = "Other.chm";
  };
  link.GetHelpLink(topic, file);
  EXPECT_EQ(topic, "Chapter18-9.htm#pic-18-82");
  EXPECT_EQ(file, "Other.chm");
}

TEST(GotoWebTest, OpensOnlyWebLinksAndReportsFailures) {
  ui::ScriptedAnswers answers;
  TGotoWeb web;
  web.SetUrl("https://tavexsoft.ru/support");
  EXPECT_TRUE(web.IsAnyBrowser());
  EXPECT_TRUE(web.BrowserPath().endsWith("/xdg-open"));
  EXPECT_TRUE(web.OpenUrl());
  ASSERT_EQ(answers.Launches().size(), 1);
  EXPECT_EQ(answers.Launches()[0].Arguments, QStringList{"https://tavexsoft.ru/support"});

  EXPECT_FALSE(LaunchBrowser("file:///etc/passwd"));
  // The opener is still present at this point, so the exception comes from the refused text and
  // not from a missing browser.
  EXPECT_THROW(OpenUrlInBrowser("cmd.exe /c calc"), Exception);
  answers.SetLaunchResult(false);
  try {
    OpenUrlInBrowser("http://example.org");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Ошибка запуска браузера Интернет"));
  }
  // The launch result is still set to fail, so the other message below shows that the missing
  // opener is noticed before a launch is tried.
  answers.SetProgramMissing("xdg-open");
  EXPECT_FALSE(web.IsAnyBrowser());
  try {
    OpenUrlInBrowser("http://example.org");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Не найден ни один установленный браузер Интернет"));
  }
}

TEST(GotoWebTest, MailGoesToXdgEmailElseToTheMailtoLink) {
  QTemporaryDir dir;
  const QString log = dir.filePath("OrvistaPower_execution.log");
  Touch(log);
  ui::ScriptedAnswers answers;
  EXPECT_TRUE(SendMailTo("Служба поддержки", "support@tavexsoft.ru", "Журнал", {log}, "Текст"));
  ASSERT_EQ(answers.Launches().size(), 1);
  EXPECT_TRUE(answers.Launches()[0].Program.endsWith("/xdg-email"));
  EXPECT_TRUE(answers.Launches()[0].Arguments.contains(log));
  EXPECT_EQ(answers.Launches()[0].Arguments.last(), "support@tavexsoft.ru");

  answers.SetProgramMissing("xdg-email");
  // Mail now falls back to the browser: the call returns false, yet a second launch is recorded,
  // holding the address without the log file.
  EXPECT_FALSE(SendMailTo("", "support@tavexsoft.ru", "Журнал", {log}, "Текст"));
  ASSERT_EQ(answers.Launches().size(), 2);
  EXPECT_TRUE(answers.Launches()[1].Program.endsWith("/xdg-open"));
  EXPECT_EQ(answers.Launches()[1].Arguments, QStringList{"mailto:support@tavexsoft.ru"});
}

}  // namespace
}  // namespace tavex
