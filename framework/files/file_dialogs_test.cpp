/*
 * Checks the dialog texts, the file name helpers and the save and open paths without showing a
 * window. ScriptedAnswers holds the replies in the order the code will ask for them and records
 * each question, so the tests verify both the result and what the user would have seen. The
 * clients are opened through the shared FileManager(), so each test closes its own before it ends.
 * The files are real ones in a temporary folder, and locks are taken directly through TFileLock to
 * play the part of another user.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/files/file_lock.h"
#include "framework/files/file_manager.h"
#include "framework/files/file_names.h"
#include "framework/files/files_test_support.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

using testing::ReadFile;
using testing::WriteFile;

TEST(FileDialogTexts, FiltersAndTitlesFromTheRegistry) {
  TFileManager fm;
  // The numbers are positions in the registry a new TFileManager starts with: 0 is the relief
  // type, 3 to 5 the ex-fonts, 6 and 7 the metafiles.
  EXPECT_EQ(QStringLiteral("Описания рельефа (*.ggd)|*.ggd"), fm.FileTypeDialogFilter({0}));
  EXPECT_EQ(QStringLiteral("Все ex-шрифты (*.xfs;*.xfl;*.xfp)|*.xfs;*.xfl;*.xfp"), fm.FileTypeDialogFilter({3, 4, 5}));
  EXPECT_EQ(QStringLiteral("Все файлы"), fm.FileTypeName({5, 4, 3})) << "another order is no group";
  EXPECT_EQ(QStringLiteral("Метафайлы"), fm.FileTypeName({6, 7}));
  EXPECT_EQ(QStringLiteral("Все файлы"), fm.FileTypeName({}));
  // -1 and 99 are not registered and drop out of the filter; 9 supplies "*.txt".
  EXPECT_EQ(QStringLiteral("*.ggd;*.txt"), fm.FileTypeFilter({0, -1, 9, 99}));
  EXPECT_EQ(QStringLiteral("Выбор файла описания рельефа"), fm.FileTypeSelectTitle({0}));
  EXPECT_EQ(QStringLiteral("Выбор файла"), fm.FileTypeSelectTitle({0, 1}));
  EXPECT_EQ(QStringLiteral("Файл описания рельефа не найден, выберите его"), fm.FileTypeSearchTitle({0}));
  EXPECT_EQ(QStringLiteral("Файл не найден, выберите его"), fm.FileTypeSearchTitle({-1}));

  // RasterFileType is shared by the whole program, so its value is put back at the end. The checks
  // in between are EXPECT and not ASSERT, which would return before the restore.
  const TFileType saved = RasterFileType;
  RasterFileType = fm.RegisterFileType(nullptr, QStringLiteral("Изображение"), QStringLiteral("Изображения"),
                                       QStringLiteral("Выбор изображения"), QStringLiteral("Image"),
                                       QStringLiteral(".rst"));
  const QString pictures = QStringLiteral("Изображения|*.rst;*.bmp;*.jpg;*.jpeg;*.tif;*.png;*.gif;*.emf;*.wmf");
  EXPECT_EQ(pictures, fm.FileTypeFilter({RasterFileType}));
  EXPECT_EQ(pictures, fm.FileTypeDialogFilter({RasterFileType})) << "not wrapped in a second caption";
  // In a mixed list the raster type gives its patterns only; the caption in front of the bar is
  // left out.
  EXPECT_EQ(QStringLiteral("*.ggd;*.rst;*.bmp;*.jpg;*.jpeg;*.tif;*.png;*.gif;*.emf;*.wmf"),
            fm.FileTypeFilter({0, RasterFileType}));
  RasterFileType = saved;
}

TEST(FileNames, ValidNamesUniqueNamesAndCase) {
  // "/data/maps/" is invalid because it ends at a folder and names no file. Spaces and Cyrillic
  // letters are allowed.
  const struct {
    const char* Name;
    bool Valid;
  } names[] = {{"plan.gdi", true},  {"/data/maps/plan.gdi", true}, {"", false},         {"a?.gdi", false},
               {"a*.gdi", false},   {"a\"b", false},                {"a<b", false},      {"a>b", false},
               {"a|b", false},      {"/data/maps/", false},         {"План 1.gdi", true}};
  for (const auto& c : names) EXPECT_EQ(c.Valid, IsValidFileName(QString::fromUtf8(c.Name))) << c.Name;

  QTemporaryDir dir;
  WriteFile(dir.filePath(QStringLiteral("Grid.ggd")), "");
  WriteFile(dir.filePath(QStringLiteral("Grid1.ggd")), "");
  WriteFile(dir.filePath(QStringLiteral("Plan7.gdi")), "");
  WriteFile(dir.filePath(QStringLiteral("99999999999999999999.x")), "");
  // "Grid" and "Grid1" are taken, so the next number is 2. "Plan7" already ends in a number and
  // counts on to 8, and a name that is free comes back unchanged.
  EXPECT_EQ(dir.filePath(QStringLiteral("Grid2.ggd")), MakeUniqueFileName(dir.filePath(QStringLiteral("Grid.ggd"))));
  EXPECT_EQ(dir.filePath(QStringLiteral("Plan8.gdi")), MakeUniqueFileName(dir.filePath(QStringLiteral("Plan7.gdi"))));
  EXPECT_EQ(dir.filePath(QStringLiteral("Free.gdi")), MakeUniqueFileName(dir.filePath(QStringLiteral("Free.gdi"))));
  // Twenty nines do not fit in 64 bits, so the expected name drops them and starts again at 1.
  EXPECT_EQ(dir.filePath(QStringLiteral("1.x")),
            MakeUniqueFileName(dir.filePath(QStringLiteral("99999999999999999999.x"))));

  QDir(dir.path()).mkpath(QStringLiteral("Maps/Town"));
  WriteFile(dir.filePath(QStringLiteral("Maps/Town/Roads.SHP")), "");
  // Backslashes are accepted as separators, and each part takes the case it has on disk.
  EXPECT_EQ(dir.filePath(QStringLiteral("Maps/Town/Roads.SHP")),
            ExpandFileNameCase(dir.filePath(QStringLiteral("maps\\TOWN\\roads.shp"))));
  // "new" does not exist, so the case is corrected up to "Town" and the remainder is kept as
  // typed.
  EXPECT_EQ(dir.filePath(QStringLiteral("Maps/Town/new/x.shp")),
            ExpandFileNameCase(dir.filePath(QStringLiteral("MAPS/town/new/x.shp"))));
  // A Windows absolute name comes back untouched, backslashes included.
  EXPECT_EQ(QStringLiteral("C:\\Maps\\a.shp"), ExpandFileNameCase(QStringLiteral("C:\\Maps\\a.shp")));
  EXPECT_EQ(QStringLiteral("/m/a.gdi"), ChangeFileExt(QStringLiteral("/m/a.txt"), QStringLiteral(".gdi")));
  // The dot in the folder name "m.d" must not be mistaken for the start of an extension.
  EXPECT_EQ(QStringLiteral("/m.d/a.gdi"), ChangeFileExt(QStringLiteral("/m.d/a"), QStringLiteral(".gdi")));
}

// GoogleTest builds a new fixture object for each test, so each one starts with an empty folder
// and an empty script of answers.
class FileDialogs : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return FDir.filePath(name); }
  QTemporaryDir FDir;
  ui::ScriptedAnswers FAnswers;
};

TEST_F(FileDialogs, SaveAsProposesAFreeNameAndRefusesNamesInUseLockedOrUnwritable) {
  const TFileType type = testing::TextFileType();
  WriteFile(Path(QStringLiteral("Test.tst")), "");
  WriteFile(Path(QStringLiteral("Test1.tst")), "");
  WriteFile(Path(QStringLiteral("open.tst")), "open");
  WriteFile(Path(QStringLiteral("locked.tst")), "locked");
  WriteFile(Path(QStringLiteral("kept.tst")), "kept bytes");
  TDataClient* open = FileManager().OpenClient(Path(QStringLiteral("open.tst")), type, nullptr, false, {});
  open->Unlock(true);
  // Taken past the file manager, so it has no client for this file and the refusal has to come
  // from the lock check.
  auto lock = TFileLock::Lock(Path(QStringLiteral("locked.tst")));
  ASSERT_NE(nullptr, lock);

  // The answers follow the loop in SaveAsDialog: three names are refused, each with an error box
  // to confirm, and the fourth is accepted. In the recorded questions the dialogs are therefore at
  // 0, 2, 4 and 6 and the boxes at 1, 3 and 5.
  FAnswers.AnswerFile(Path(QStringLiteral("open.tst")))
      .Answer(ui::mrOk)
      .AnswerFile(Path(QStringLiteral("locked")))  // the extension is added
      .Answer(ui::mrOk)
      .AnswerFile(Path(QStringLiteral("no/such/folder/x.tst")))
      .Answer(ui::mrOk)
      .AnswerFile(Path(QStringLiteral("kept.tst")));
  const QString result = FileManager().SaveAsDialog(Path(QStringLiteral("Test")), type);
  EXPECT_EQ(Path(QStringLiteral("kept.tst")), result);
  // The accepted file already exists, so this shows that the lock and write checks leave its
  // content alone.
  EXPECT_EQ("kept bytes", ReadFile(Path(QStringLiteral("kept.tst")))) << "the checks never empty a file";
  EXPECT_EQ("locked", ReadFile(Path(QStringLiteral("locked.tst"))));
  // The refused "no/such/folder" was remembered for a while too; the last choice replaced it.
  EXPECT_EQ(FDir.path(), FileManager().LastDialogFolder());

  const QList<ui::TQuestion>& q = FAnswers.Questions();
  // An ASSERT, because the lines below index the list.
  ASSERT_EQ(7, q.size());
  EXPECT_EQ(Path(QStringLiteral("Test2.tst")), q[0].Text) << "the proposal is a free name";
  EXPECT_EQ(QStringLiteral("Выбор тестового файла"), q[0].Caption);
  EXPECT_EQ(QStringLiteral("Тестовые файлы (*.tst)"), q[0].Filter);
  EXPECT_EQ(QStringLiteral("Файл \"%1\" в настоящее время используется. Выберите другое имя файла")
                .arg(Path(QStringLiteral("open.tst"))),
            q[1].Text);
  EXPECT_TRUE(q[3].Text.startsWith(QStringLiteral("Невозможно сохранение данных в файл %1, т.к. этот файл "
                                                  "заблокирован другим пользователем от изменений.")
                                        .arg(Path(QStringLiteral("locked.tst")))))
      << q[3].Text.toStdString();
  EXPECT_TRUE(q[3].Text.contains(QStringLiteral("занят другим приложением")));
  EXPECT_EQ(QStringLiteral("Невозможно сохранить данные в файл %1, т.к. каталог файла задан неверно. Выберите для "
                           "сохранения данных файл с корректным каталогом.")
                .arg(Path(QStringLiteral("no/such/folder/x.tst"))),
            q[5].Text);
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(QLatin1Char('\n')).toStdString();
  TDataClient::Close(open, true);
}

TEST_F(FileDialogs, SaveAsAcceptsTheCallersOwnFileAndCancelAborts) {
  const TFileType type = testing::TextFileType();
  WriteFile(Path(QStringLiteral("own.tst")), "own");
  TDataClient* own = FileManager().OpenClient(Path(QStringLiteral("own.tst")), type, nullptr, false, {});
  // The first answer serves the accepted save, and the empty one cancels the second dialog.
  FAnswers.AnswerFile(Path(QStringLiteral("own.tst"))).AnswerFile(QString());
  // The file is open as a client, so without the own-file test it would be refused as being in
  // use.
  EXPECT_EQ(Path(QStringLiteral("own.tst")), FileManager().SaveAsDialog(Path(QStringLiteral("own.tst")), type));
  EXPECT_THROW(FileManager().SaveAsDialog(Path(QStringLiteral("own.tst")), type), EAbort);
  // The type is checked before a dialog appears, which is why the count below stays at 2.
  EXPECT_THROW(FileManager().SaveAsDialog(QString(), 9999), EFileManagerError);
  EXPECT_EQ(2, FAnswers.Questions().size());
  TDataClient::Close(own, true);
}

TEST_F(FileDialogs, ValidFileSaveAndOpenAskOnlyWhenNeeded) {
  const TFileType type = testing::TextFileType();
  WriteFile(Path(QStringLiteral("held.tst")), "held");
  // Held until the test ends, to show that ValidFileSave returns a well-formed name even while its
  // file is locked.
  auto lock = TFileLock::Lock(Path(QStringLiteral("held.tst")));
  EXPECT_EQ(Path(QStringLiteral("held.tst")), FileManager().ValidFileSave(Path(QStringLiteral("held.tst")), type))
      << "a plain name passes without checks";
  // The name differs from the file only in case, so it is found on disk and no question is asked.
  EXPECT_EQ(Path(QStringLiteral("held.tst")), FileManager().ValidFileOpen(Path(QStringLiteral("HELD.TST")), {type}));
  EXPECT_TRUE(FAnswers.Questions().isEmpty());

  FAnswers.AnswerFile(QString());
  // The question mark makes the name invalid, which sends ValidFileSave to the dialog; the empty
  // answer then cancels it.
  EXPECT_THROW(FileManager().ValidFileSave(Path(QStringLiteral("what?.tst")), type), EAbort);
  ASSERT_EQ(1, FAnswers.Questions().size());
  EXPECT_EQ(ui::TQuestionKind::SaveFile, FAnswers.Questions()[0].Kind);

  FAnswers.AnswerFile(Path(QStringLiteral("held")));
  EXPECT_EQ(Path(QStringLiteral("held.tst")), FileManager().OpenDialog(QString(), type));
  FAnswers.AnswerFile(QString());
  EXPECT_THROW(FileManager().OpenDialog(Path(QStringLiteral("x.abc")), type), EAbort);
  // The dialog was offered "x.abc" with the extension changed to that of the type.
  EXPECT_EQ(Path(QStringLiteral("x.tst")), FAnswers.Questions().last().Text);
}

TEST_F(FileDialogs, SharedSaveAsAsksWhetherAllOwnersMove) {
  const TFileType type = testing::TextFileType();
  WriteFile(Path(QStringLiteral("s.tst")), "s");
  TDataClient* c = FileManager().OpenClient(Path(QStringLiteral("s.tst")), type, nullptr, false, {});
  // Gives the client a second owner; the question about moving all owners depends on that.
  c->Copy();
  // Answering No moves the current owner only, so SaveAsDialog returns a different client and c
  // stays on the old file.
  FAnswers.AnswerFile(Path(QStringLiteral("t.tst"))).Answer(ui::mrNo);
  TDataClient* moved = c->SaveAsDialog();
  EXPECT_NE(c, moved);
  EXPECT_EQ(QStringLiteral("Тестовый файл используется более чем в одном слое.\rСохранить под новым именем все "
                           "экземпляры (иначе будет изменено имя только одного текущего)?"),
            FAnswers.Questions()[1].Text);
  FAnswers.AnswerFile(Path(QStringLiteral("u.tst"))).Answer(ui::mrCancel);
  // The moved client needs a second owner as well, or the question would not come up and Cancel
  // would have nothing to answer.
  moved->Copy();
  EXPECT_THROW(moved->SaveAsDialog(), EAbort);
  // Cancel comes after a new name was chosen, and the client must still carry the old one.
  EXPECT_EQ(Path(QStringLiteral("t.tst")), moved->FileName());
  // One Close for each owner: c has one left after the move, and moved has two, its own and the
  // one added by Copy.
  TDataClient::Close(c, true);
  TDataClient::Close(moved, true);
  TDataClient::Close(moved, true);
}

}  // namespace
}  // namespace tavex
