// File and folder fields and the browse dialogs, answered by scripted users.
#include "controls/edits/file_edits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "controls/edits/browse_dialogs.h"
#include "controls/properties/file_kinds.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

// The names cover a plain one, a blank, a quote with a comma, and an empty one. The empty name
// comes last on purpose as a hard case: a bare trailing comma reads as no item, so the writer has
// to mark it in some other way.
TEST(CommaText, ReadsWhatItWrites) {
  const QStringList names{"/tmp/a.txt", "/tmp/with blank.txt", "q\"uote,d", ""};
  EXPECT_EQ(ReadCommaText(CommaText(names)), names);
  // Blanks separate just as commas do, and empty text gives no items rather than one empty item.
  EXPECT_EQ(ReadCommaText("a b,c"), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(ReadCommaText(""), QStringList());
}

TEST(FileEdit, ValidFileNameFollowsTheTable) {
  QTemporaryDir dir;
  TFileEdit edit;
  struct TCase {
    QString Text;
    bool Valid;
  };
  // The temporary folder exists throughout, so the outcome depends only on the form of the name
  // and on the one folder that was never created.
  const std::vector<TCase> cases{
      {"", false},
      {dir.path() + "/", false},                      // no name after the delimiter
      {dir.path() + "/missing/name.txt", false},      // a folder that does not exist
      {dir.path() + "/new.txt", true},                // an existing folder, the file need not exist
      {"bare.txt", true},                             // no folder at all
  };
  for (const TCase& c : cases) {
    edit.SetFileName(c.Text);
    // The text is printed on failure to tell which row of the table broke.
    EXPECT_EQ(edit.ValidFileName(), c.Valid) << c.Text.toStdString();
  }
}

TEST(FileEdit, TheDialogStartsInTheTextsFolderOrInitialDirAndSetsTheName) {
  // Answers are queued before the call that opens the dialog. Each dialog shown adds one entry to
  // Questions, so the indexes below run on through the whole test.
  ui::ScriptedAnswers answers;
  TFileEdit edit;
  edit.InitialDir = "/srv/start";
  edit.Filter = "Текст|*.txt|Все|*.*";
  edit.DialogTitle = "Файл";
  int modified = 0;
  // Counts the accepted choices; a cancelled dialog must leave it unchanged.
  edit.OnModify = [&](TCustomComplexEdit*, TModifyReason) { ++modified; };
  answers.AnswerFile("/data/one.txt");
  edit.Execute();
  ASSERT_EQ(answers.Questions().size(), 1);
  EXPECT_EQ(answers.Questions()[0].Kind, ui::TQuestionKind::OpenFile);
  EXPECT_EQ(answers.Questions()[0].Directory, "/srv/start");
  EXPECT_EQ(answers.Questions()[0].Caption, "Файл");
  // The pipe form has been turned into Qt's, with *.* reduced to *.
  EXPECT_EQ(answers.Questions()[0].Filter, "Текст (*.txt);;Все (*)");
  EXPECT_EQ(edit.FileName(), "/data/one.txt");
  EXPECT_EQ(edit.FileNames(), QStringList{"/data/one.txt"});
  EXPECT_EQ(modified, 1);
  // With a name in the text the dialog starts in its folder; cancelling changes nothing.
  answers.AnswerFile("");
  // The empty answer queued above plays the cancelled dialog. The question still records where it
  // would have started, split into folder and file name.
  edit.Execute();
  EXPECT_EQ(answers.Questions()[1].Directory, "/data/");
  EXPECT_EQ(answers.Questions()[1].Text, "one.txt");
  EXPECT_EQ(edit.FileName(), "/data/one.txt");
  EXPECT_EQ(modified, 1);
  // A handler may choose the save dialog.
  edit.OnBeforeDialog = [](QObject*, TFilenameStyle& Style) { Style = fnsSave; };
  answers.AnswerFile("/data/two.txt");
  edit.Execute();
  // Style itself still says open; only the handler's choice leads to the save dialog.
  EXPECT_EQ(answers.Questions()[2].Kind, ui::TQuestionKind::SaveFile);
  EXPECT_EQ(edit.FileName(), "/data/two.txt");
  EXPECT_TRUE(answers.Problems().isEmpty());
}

TEST(FileEdit, ThreeConfirmedFilesShowAsCommaText) {
  ui::ScriptedAnswers answers;
  TFileEdit edit;
  // This flag makes the field ask for several files, which shows in the kind of question recorded
  // below.
  edit.DialogOptions |= ofAllowMultiSelect;
  const QStringList three{"/d/a.txt", "/d/b c.txt", "/d/e.txt"};
  answers.AnswerFiles(three);
  edit.Execute();
  EXPECT_EQ(answers.Questions()[0].Kind, ui::TQuestionKind::OpenFiles);
  // Only the name with a blank is quoted, and reading the text back yields the three names again.
  EXPECT_EQ(edit.Text(), "/d/a.txt,\"/d/b c.txt\",/d/e.txt");
  EXPECT_EQ(edit.FileNames(), three);
}

// Drops: a local file joins the text; a web address is refused.
TEST(FileEdit, DroppedLocalFilesJoinTheTextWebAddressesAreRefused) {
  QTemporaryDir dir;
  TFileEdit edit;
  edit.SetAcceptFiles(true);
  edit.show();
  int drops = 0;
  edit.OnDropFiles = [&](TCustomFileDirEdit*) { ++drops; };
  // Plays a drag as the desktop would: enter first, and the drop only if the enter was accepted.
  // The events are delivered before sendEvent returns, so they and their data can live on the
  // stack.
  auto drop = [&](const QList<QUrl>& Urls) {
    QMimeData data;
    data.setUrls(Urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &dropped);
    return dropped.isAccepted();
  };
  const QString a = dir.filePath("a.txt"), b = dir.filePath("b file.txt");
  EXPECT_TRUE(drop({QUrl::fromLocalFile(a)}));
  // The first name into an empty field is shown as it is, without quoting.
  EXPECT_EQ(edit.Text(), a);
  // Two files in one drop: only the first is taken.
  EXPECT_TRUE(drop({QUrl::fromLocalFile(b), QUrl::fromLocalFile(dir.filePath("ignored.txt"))}));
  EXPECT_EQ(edit.Text(), CommaText({a, b}));
  EXPECT_FALSE(drop({QUrl("https://example.org/c.txt")}));
  EXPECT_EQ(edit.Text(), CommaText({a, b}));
  // The refused web address must not reach the handler.
  EXPECT_EQ(drops, 2);
  // Without AcceptFiles nothing is taken.
  edit.SetAcceptFiles(false);
  EXPECT_FALSE(drop({QUrl::fromLocalFile(a)}));
}

TEST(FolderEdit, BrowsesAndTakesDroppedFoldersOnly) {
  QTemporaryDir dir;
  ui::ScriptedAnswers answers;
  TFolderEdit edit;
  edit.Instruction = "Где хранить";
  edit.SetDirectory(dir.path());
  // This subfolder is never created: the field takes the dialog's answer as given, whereas a
  // dropped name has to be an existing folder.
  answers.AnswerFile(dir.path() + "/sub");
  edit.Execute();
  EXPECT_EQ(answers.Questions()[0].Kind, ui::TQuestionKind::Folder);
  EXPECT_EQ(answers.Questions()[0].Directory, dir.path());
  EXPECT_EQ(edit.Directory(), dir.path() + "/sub");
  EXPECT_EQ(edit.Text(), dir.path() + "/sub");
  // Typing follows into Directory; a dropped file is not a folder.
  edit.setText(dir.path());
  EXPECT_EQ(edit.Directory(), dir.path());
  // The file is really created, so the drop is ignored because it is not a folder and not because
  // it is missing.
  QFile file(dir.filePath("f.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  edit.SetAcceptFiles(true);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file.fileName())});
  QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Sent without an enter event. Only the directory is checked, since the base accepts the drop of
  // any local file before the folder field looks at the name.
  QApplication::sendEvent(&edit, &dropped);
  EXPECT_EQ(edit.Directory(), dir.path());
}

TEST(BrowseDialogs, FolderTestKeepsOkDisabledAndTheChoiceIsTheDirectory) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("good/deeper"));
  ASSERT_TRUE(QDir(dir.path()).mkpath("bad"));
  ui::ScriptedAnswers answers;
  TFolderDialog dialog;
  dialog.Root = dir.path();
  dialog.Instruction = "Выберите папку";
  // The handler only ever vetoes; a folder it does not touch must stay acceptable, which the good
  // folder checks.
  dialog.OnFolderTest = [](QObject*, const QString& Directory, bool& CanAccept) {
    if (Directory.endsWith("/bad")) CanAccept = false;
  };
  // Both start as the opposite of what is expected, so the test also fails if the script never
  // runs.
  bool okForBad = true, okForGood = false;
  QString status;
  // The script runs while Execute has the dialog open, so its findings are stored in locals and
  // checked afterwards.
  answers.AnswerDialog([&](QDialog& D) {
    auto& browser = dynamic_cast<TFolderBrowser&>(D);
    EXPECT_FALSE(browser.SelectFolder("/"));  // above the root: not offered
    EXPECT_TRUE(browser.SelectFolder(dir.path() + "/bad"));
    okForBad = browser.OkButton()->isEnabled();
    EXPECT_TRUE(browser.SelectFolder(dir.path() + "/good"));
    okForGood = browser.OkButton()->isEnabled();
    status = browser.StatusLine()->text();
    return ui::mrOk;
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_FALSE(okForBad);
  EXPECT_TRUE(okForGood);
  // The status line shows the platform's delimiters, while Directory keeps forward slashes.
  EXPECT_EQ(status, QDir::toNativeSeparators(dir.path() + "/good"));
  EXPECT_EQ(dialog.Directory, dir.path() + "/good");
  EXPECT_EQ(dialog.DisplayDirectory(), "good");
  // OK on a refused folder does not close the browser; the script's OK then
  // counts as cancelled and the directory stays.
  answers.AnswerDialog([&](QDialog& D) {
    dynamic_cast<TFolderBrowser&>(D).SelectFolder(dir.path() + "/bad");
    return ui::mrOk;
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Directory, dir.path() + "/good");
  // The folder chosen before opens selected.
  answers.AnswerDialog([&](QDialog& D) {
    // The refused folder of the previous round has left no trace in the selection.
    EXPECT_EQ(dynamic_cast<TFolderBrowser&>(D).Current(), dir.path() + "/good");
    return ui::mrCancel;
  });
  EXPECT_FALSE(dialog.Execute());
}

TEST(BrowseDialogs, TheComputerDialogListsKnownHostsAndAnswersTheChosenName) {
  QTemporaryDir dir;
  QFile hosts(dir.filePath("hosts"));
  ASSERT_TRUE(hosts.open(QIODevice::WriteOnly | QIODevice::Text));
  // Covers a comment line, a trailing comment, repeated blanks and two names for one host.
  hosts.write("127.0.0.1 localhost\n# a comment line\n10.0.0.5   server-a server-a.local  # trailing\n"
              "10.0.0.6 Bravo\n");
  // Closed first so that the text is on disk before the names are read.
  hosts.close();
  // This setting outlives the dialog objects, so the last line of the test puts the usual file
  // back before the temporary one disappears.
  SetHostsFile(hosts.fileName());
  const QStringList known = KnownHostNames();
  EXPECT_TRUE(known.contains("server-a"));
  EXPECT_TRUE(known.contains("server-a.local"));
  EXPECT_TRUE(known.contains("Bravo"));
  EXPECT_FALSE(known.contains("10.0.0.6"));
  ui::ScriptedAnswers answers;
  TComputerDialog dialog;
  dialog.Computer = "Bravo";
  answers.AnswerDialog([](QDialog& D) {
    auto& browser = dynamic_cast<TComputerBrowser&>(D);
    EXPECT_EQ(browser.NameEdit()->text(), "Bravo");
    // An exact match finds one item although server-a.local begins with the same letters.
    const auto items = browser.List()->findItems("server-a", Qt::MatchExactly);
    EXPECT_EQ(items.size(), 1);
    // A failed EXPECT does not stop the script, so the empty list has to be guarded here.
    if (!items.isEmpty()) browser.List()->setCurrentItem(items.first());
    return ui::mrOk;
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Computer, "server-a");
  // A typed name in the network form counts by its name.
  answers.AnswerDialog([](QDialog& D) {
    // The literal holds two backslashes before the name; the dialog must strip them.
    dynamic_cast<TComputerBrowser&>(D).NameEdit()->setText("\\\\typed-host");
    return ui::mrOk;
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Computer, "typed-host");
  answers.AnswerDialog(ui::mrCancel);
  EXPECT_FALSE(dialog.Execute());
  // Cancelling keeps the name from the round before.
  EXPECT_EQ(dialog.Computer, "typed-host");
  SetHostsFile("/etc/hosts");
}

}  // namespace
}  // namespace tavex
