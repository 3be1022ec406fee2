/*
 * Runs the missing-file search against small folder trees in a temporary directory, with injected
 * mount points playing the disks. Dialogs are not operated by hand: each test queues scripted
 * answers, and the callback given for the search window drives the form while FindMissingFile is
 * still waiting for it. The callback pumps events until the search is done, copies what the form
 * shows into locals, and returns the button result. Checks on those copies follow once the form is
 * gone.
 */
#include "framework/files/find_file.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "framework/files/files_test_support.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

using testing::WriteFile;

// Linux keeps one directory per live thread under this path, so counting them shows whether a
// worker is still there.
int ThreadCount() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

// Lets the search run until the form has shown every report. The search
// thread's reports arrive as events; the deadline only guards against a hang.
bool WaitForSearch(TFindFileForm& form) {
  const QDeadlineTimer deadline(120000);
  while (!form.SearchDone() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // False when the deadline passed first, so a stuck search fails the caller's check instead of
  // hanging the run.
  return form.SearchDone();
}

QStringList ListedFiles(TFindFileForm& form, const QString& root) {
  QStringList files;
  QTreeWidget* list = form.SearchedFilesLView();
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    // Column 1 already ends in "/", so joining it with the name gives the full path, which is then
    // cut to the part below root.
    QString path = list->topLevelItem(i)->text(1) + list->topLevelItem(i)->text(0);
    files << path.mid(root.size() + 1);
  }
  return files;
}

class MissingFileSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    // Links in the temporary path are resolved once, since the tests compare full names as text.
    FRoot = QDir(FDir.path()).canonicalPath();
    // The list lives as long as the process; a folder left by another test would be searched early
    // and change the order of matches.
    RememberedFolders().clear();
  }
  void TearDown() override {
    TMountTable::Inject(std::nullopt);
    RememberedFolders().clear();
  }
  QString Path(const QString& name) const { return FRoot + QLatin1Char('/') + name; }
  void Make(const QString& name) {
    // Parent folders have to exist before the file can be written.
    QDir(FRoot).mkpath(QFileInfo(Path(name)).path());
    WriteFile(Path(name), "x");
  }
  // Turns names relative to the temporary folder into mount points, which keeps the walks off the
  // machine's real disks. The temporary folder itself is not among them.
  void InjectMounts(std::initializer_list<std::pair<const char*, TDriveKind>> mounts) {
    std::vector<TMountPoint> points;
    for (const auto& [path, kind] : mounts) points.push_back({Path(QString::fromLatin1(path)), QString(), kind});
    TMountTable::Inject(TMountTable(points));
  }

  QTemporaryDir FDir;
  QString FRoot;
  ui::ScriptedAnswers FAnswers;
};

// Covers both sides of the exceptions: 11 and 14 take the plural although they end in 1 and 4,
// while 21 and 22 follow their last digit.
TEST(MissingFileTexts, PluralsOfTheFoundCount) {
  const struct {
    int Count;
    const char16_t* Text;
  } cases[] = {{0, u"Найдено 0 файлов"},   {1, u"Найден 1 файл"},       {2, u"Найдено 2 файла"},
               {4, u"Найдено 4 файла"},    {5, u"Найдено 5 файлов"},    {11, u"Найдено 11 файлов"},
               {14, u"Найдено 14 файлов"}, {21, u"Найден 21 файл"},     {22, u"Найдено 22 файла"},
               {111, u"Найден 111 файл"},  {1001, u"Найден 1001 файл"}};
  for (const auto& c : cases) EXPECT_EQ(QString::fromUtf16(c.Text), FoundCountText(c.Count)) << c.Count;
  EXPECT_THROW(RaiseFileNotFound(QString()), EFileFindException);
  // EXPECT_THROW checks only the type, so the text needs a catch of its own.
  try {
    RaiseFileNotFound(QStringLiteral("a.shp"));
  } catch (const EFileFindException& e) {
    EXPECT_EQ(QStringLiteral("Требуемый файл \"a.shp\" не найден"), e.Message());
  }
}

// Only the case differs, so the name is resolved before a form is built, and no question is
// recorded.
TEST_F(MissingFileSearch, AnExistingFileInAnotherCaseNeedsNoWindow) {
  Make(QStringLiteral("Maps/Town/Roads.shp"));
  EXPECT_EQ(Path(QStringLiteral("Maps/Town/Roads.shp")),
            FindMissingFile(Path(QStringLiteral("maps/town/ROADS.SHP")), {}, {}, {}, {}));
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
}

TEST_F(MissingFileSearch, SearchesInThePartsOrderAndRemembersTheChosenFolder) {
  InjectMounts({{"c", TDriveKind::Fixed},
                {"d", TDriveKind::Fixed},
                {"n", TDriveKind::Network},
                {"c/proc", TDriveKind::Other}});
  // Lies outside the injected mounts, so it can only be found through the remembered list.
  Make(QStringLiteral("remembered/x.dat"));
  Make(QStringLiteral("d/maps/town/X.DAT"));  // the same folder path on another disk
  Make(QStringLiteral("c/deep/er/x.dat"));    // the start disk
  // Lies inside the start disk but is a mount of its own, so the walk of "c" has to stop in front
  // of it, and no later step handles its kind.
  Make(QStringLiteral("c/proc/x.dat"));       // a kernel mount: never
  Make(QStringLiteral("d/other/x.Dat"));      // another disk
  // Reached by the folder-path step and again by the walk of the whole share; it must be listed
  // once.
  Make(QStringLiteral("n/Maps/Town/x.dat"));  // the folder path on a share
  Make(QStringLiteral("n/z/x.dat"));          // the whole share
  Make(QStringLiteral("c/deep/y.dat"));       // another name
  QDir(FRoot).mkpath(QStringLiteral("c/Maps/Town"));
  RememberedFolders() << Path(QStringLiteral("remembered/"));

  QStringList found;
  QString status;
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& form = static_cast<TFindFileForm&>(d);
    EXPECT_TRUE(WaitForSearch(form));
    found = ListedFiles(form, FRoot);
    status = form.StatusBar()->currentMessage();
    EXPECT_TRUE(form.ChooseBtn()->isEnabled());
    // Row 2 is not the row selected by default, so the result proves that the user's choice is
    // taken.
    form.SearchedFilesLView()->setCurrentItem(form.SearchedFilesLView()->topLevelItem(2));
    form.ChooseBtnClick();
    return ui::mrOk;
  });
  const QString result = FindMissingFile(Path(QStringLiteral("c/Maps/Town/x.dat")), QStringLiteral(".dat"),
                                         QStringLiteral("Данные|*.dat"), QStringLiteral("Найти"),
                                         QStringLiteral("Открыть"));
  // The order is the point of the test: remembered folder, same path on another disk, start disk,
  // other disk, same path on the share, whole share.
  EXPECT_EQ((QStringList{QStringLiteral("remembered/x.dat"), QStringLiteral("d/maps/town/X.DAT"),
                         QStringLiteral("c/deep/er/x.dat"), QStringLiteral("d/other/x.Dat"),
                         QStringLiteral("n/Maps/Town/x.dat"), QStringLiteral("n/z/x.dat")}),
            found);
  EXPECT_EQ(QStringLiteral("Найдено 6 файлов"), status);
  EXPECT_EQ(Path(QStringLiteral("c/deep/er/x.dat")), result);
  EXPECT_EQ(Path(QStringLiteral("c/deep/er/")), RememberedFolders().value(0));
  // The chosen folder goes in front of the one remembered before, which stays.
  EXPECT_EQ(2, RememberedFolders().size());
  ASSERT_EQ(1, FAnswers.Questions().size());
  EXPECT_EQ(QStringLiteral("Отсутствует файл"), FAnswers.Questions()[0].Caption);
}

// The drive letter is dropped and "MAPS/TOWN" is tried below both mounts. "c" has no such folder;
// on "d" it matches "Maps/Town" without regard to case, and the later walk of "d" must not list
// the file again.
TEST_F(MissingFileSearch, AWindowsNameIsLookedForUnderEveryDisk) {
  InjectMounts({{"c", TDriveKind::Fixed}, {"d", TDriveKind::Fixed}});
  Make(QStringLiteral("d/Maps/Town/plan.gdi"));
  QStringList found;
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& form = static_cast<TFindFileForm&>(d);
    EXPECT_TRUE(WaitForSearch(form));
    found = ListedFiles(form, FRoot);
    return ui::mrCancel;
  });
  EXPECT_THROW(FindMissingFile(QStringLiteral("C:\\MAPS\\TOWN\\PLAN.GDI"), {}, {}, {}, {}), EFileFindException);
  EXPECT_EQ(QStringList{QStringLiteral("d/Maps/Town/plan.gdi")}, found);
}

TEST_F(MissingFileSearch, WildcardsListEveryMatchWithTheirColumns) {
  InjectMounts({{"c", TDriveKind::Fixed}});
  // Makes f01 to f20, padded to two digits; with f00 below that gives 21 matches, a count that
  // needs the singular text.
  for (int i = 1; i < 21; ++i) Make(QStringLiteral("c/m/f%1.qqq").arg(i, 2, 10, QLatin1Char('0')));
  WriteFile(Path(QStringLiteral("c/m/f00.qqq")), QByteArray(3000, 'b'));
  Make(QStringLiteral("c/m/big.qqq"));
  Make(QStringLiteral("c/m/other.txt"));
  QString status;
  QStringList firstRow;
  QStringList bigRow;
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& form = static_cast<TFindFileForm&>(d);
    EXPECT_TRUE(WaitForSearch(form));
    status = form.StatusBar()->currentMessage();
    // Folder listings are sorted, so f00, the 3000-byte file, is row 0 and f01, with one byte, is
    // row 1.
    QTreeWidgetItem* item = form.SearchedFilesLView()->topLevelItem(0);
    for (int c = 0; c < 5; ++c) bigRow << item->text(c);
    item = form.SearchedFilesLView()->topLevelItem(1);
    for (int c = 0; c < 5; ++c) firstRow << item->text(c);
    return ui::mrCancel;
  });
  EXPECT_THROW(FindMissingFile(Path(QStringLiteral("c/m/F*.QQQ")), {}, {}, {}, {}), EFileFindException);
  EXPECT_EQ(QStringLiteral("Найден 21 файл"), status) << "big.qqq does not match F*";
  ASSERT_EQ(5, firstRow.size());
  EXPECT_EQ(QStringLiteral("f01.qqq"), firstRow[0]);
  EXPECT_EQ(Path(QStringLiteral("c/m/")), firstRow[1]);
  EXPECT_EQ(QStringLiteral("0Кб"), firstRow[2]) << "one byte rounds to 0 kilobytes";
  EXPECT_EQ(QStringLiteral("QQQ File"), firstRow[3]);
  // Two-digit day, month, hour and minute with a four-digit year make 16 characters; the value
  // itself depends on when the test runs.
  EXPECT_EQ(16, firstRow[4].size()) << firstRow[4].toStdString();
  EXPECT_EQ(QStringLiteral("f00.qqq"), bigRow[0]);
  // 3000 / 1024 is 2.93, which rounds to 3.
  EXPECT_EQ(QStringLiteral("3Кб"), bigRow[2]);
}

TEST_F(MissingFileSearch, StopsAtAThousandMatches) {
  InjectMounts({{"c", TDriveKind::Fixed}});
  QDir(FRoot).mkpath(QStringLiteral("c/many"));
  // Ten files more than the limit, so the search has to be cut off rather than run out of matches.
  for (int i = 0; i < 1010; ++i) WriteFile(Path(QStringLiteral("c/many/m%1.dat").arg(i)), "");
  int listed = 0;
  QString status;
  FAnswers.AnswerDialog([&](QDialog& d) {
         auto& form = static_cast<TFindFileForm&>(d);
         EXPECT_TRUE(WaitForSearch(form));
         listed = form.SearchedFilesLView()->topLevelItemCount();
         status = form.StatusBar()->currentMessage();
         return ui::mrCancel;
       })
      .Answer(ui::mrOk);
  EXPECT_THROW(FindMissingFile(Path(QStringLiteral("c/many/*.dat")), {}, {}, {}, {}), EFileFindException);
  // The row that goes over 1000 is added before the search stops.
  EXPECT_EQ(1001, listed);
  EXPECT_EQ(QStringLiteral("Найден 1001 файл"), status);
  // The second question is the message box, which opens while the callback is still waiting for
  // the search; the extra scripted answer is for it.
  ASSERT_EQ(2, FAnswers.Questions().size());
  EXPECT_EQ(QStringLiteral("Обнаружено более 1000 файлов. Поиск прекращен"), FAnswers.Questions()[1].Text);
}

TEST_F(MissingFileSearch, ClosingAPausedSearchEndsItsThread) {
  InjectMounts({{"c", TDriveKind::Fixed}});
  Make(QStringLiteral("c/a/x.dat"));
  // Taken before the window opens, as the baseline for the check after it has closed.
  const int threadsBefore = ThreadCount();
  bool paused = false;
  QString stopCaption;
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& form = static_cast<TFindFileForm&>(d);
    // Pauses before the callback has pumped any events, and the window is then cancelled without
    // resuming: closing has to wake the worker, or joining it would never return.
    form.StopBtnClick();
    paused = form.SearchThread()->Paused();
    stopCaption = form.StopBtn()->text();
    EXPECT_EQ(QStringLiteral("Поиск приостановлен"), form.StatusBar()->currentMessage());
    return ui::mrCancel;
  });
  EXPECT_THROW(FindMissingFile(Path(QStringLiteral("c/x.dat")), {}, {}, {}, {}), EFileFindException);
  EXPECT_TRUE(paused);
  EXPECT_EQ(QStringLiteral("Продолжить"), stopCaption);
  EXPECT_EQ(threadsBefore, ThreadCount()) << "the worker ended with the window";
}

TEST_F(MissingFileSearch, BrowsingPausesTheSearchAndTakesTheChosenFile) {
  InjectMounts({{"c", TDriveKind::Fixed}});
  Make(QStringLiteral("c/elsewhere/Chosen.dat"));
  bool accepted = false;
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& form = static_cast<TFindFileForm&>(d);
    form.MyselfBtnClick();
    // Read right after the click, which shows that picking a file closes the form with OK by
    // itself.
    accepted = form.result() == QDialog::Accepted;
    return ui::mrOk;
  });
  // Given in lower case on purpose; the result must come back in the case used on disk.
  FAnswers.AnswerFile(Path(QStringLiteral("c/elsewhere/chosen.dat")));
  EXPECT_EQ(Path(QStringLiteral("c/elsewhere/Chosen.dat")),
            FindMissingFile(Path(QStringLiteral("c/x.dat")), QStringLiteral(".dat"), {}, QStringLiteral("Где он?"),
                            QStringLiteral("Открыть")));
  EXPECT_TRUE(accepted);
  ASSERT_EQ(2, FAnswers.Questions().size());
  EXPECT_EQ(QStringLiteral("Где он?"), FAnswers.Questions()[1].Caption);
  // The dialog proposes the missing file's bare name, without its folder.
  EXPECT_EQ(QStringLiteral("x.dat"), FAnswers.Questions()[1].Text);
}

TEST_F(MissingFileSearch, AnEmptyNameAsksWithAPlainOpenDialog) {
  // An empty answer stands for a cancelled dialog.
  FAnswers.AnswerFile(QString());
  try {
    FindMissingFile(QString(), {}, {}, {}, QStringLiteral("Открыть"));
    // Reached only if no exception was thrown.
    FAIL();
  } catch (const EFileFindException& e) {
    EXPECT_EQ(QStringLiteral("Требуемое имя файла не задано"), e.Message());
  }
}

}  // namespace
}  // namespace tavex
