/*
 * Exercises the ex-font list, the font files behind it and the registry entries that point to
 * them. Most cases build small fonts in memory, send them through a stream, a file or the
 * clipboard and compare what comes back, while dialogs and messages get their answers from a
 * prepared queue. The font list is static and outlives a single case, so the fixture clears it on
 * both sides and handles start again from 0. The registry cases also point both roots at a
 * temporary folder, which has to happen before the manager first reads or writes a registration.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

#include "framework/fonts/exfont_manager.h"
#include "framework/fonts/exfont_selection.h"
#include <QLineEdit>

#include "core/widgets/input_password.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_answers.h"
#include "testing/printers.h"

using namespace tavex;

namespace {

// Fills the even slots and leaves the odd ones empty: three slots give items 0 and 2 with a gap at
// 1. The font is not in the manager's list, so its items are made with ExFontNone instead of a
// handle.
std::unique_ptr<TExFont> XmFont(const QString& Description, int Slots = 3) {
  auto Font = std::make_unique<TExFont>();
  Font->FCaps.ExFontType = ExFontTypeSymbols;
  Font->FCaps.Description = Description;
  Font->Items.resize(Slots);
  for (int Slot = 0; Slot < Slots; Slot += 2) {
    auto Item = std::make_unique<TExFontItem>(ExFontNone);
    Item->Description = QStringLiteral("Знак %1").arg(Slot);
    Item->AddNew(ExFontTypeSymbols, QStringLiteral("состояние"), 0);
    Font->Items[Slot] = std::move(Item);
  }
  return Font;
}

// The image that a save is expected to produce. QBuffer::data() gives the whole buffer whatever
// the current position, so no seek back to the start is needed.
QByteArray XmImage(TExFont& Font) {
  QBuffer B;
  B.open(QIODevice::ReadWrite);
  Font.SaveToStream(B);
  return B.data();
}

// A script's stream: the int32 length, then the bytes.
QByteArray XmScriptStream(const QByteArray& Image, int32_t Length) {
  // The length comes from the caller, not from the image, so a case can announce a size that the
  // bytes do not have.
  QByteArray S(reinterpret_cast<const char*>(&Length), 4);
  return S + Image;
}

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
// with the expected bytes.
QByteArray XmReadFile(const QString& Path) {
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

}  // namespace

// Clearing frees the fonts themselves, so neither a TExFont pointer nor a handle may be carried
// from one case to the next.
class ExFontManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { ExFontManager::Clear(); }
  void TearDown() override { ExFontManager::Clear(); }
};

// The selection is an ordered set: adding 5, 2, 9, 2 leaves 2, 5, 9.
TEST(ExFontSelection, SortedWithoutRepeats) {
  TEFSelectedItems S;
  for (int Code : {5, 2, 9, 2}) S.Add(Code);
  ASSERT_EQ(S.Count(), 3);
  EXPECT_EQ(S[0], 2);
  EXPECT_EQ(S[1], 5);
  EXPECT_EQ(S[2], 9);
  // An index before the first or past the last code answers -1, so a caller may probe without
  // checking the count.
  EXPECT_EQ(S[-1], -1);
  EXPECT_EQ(S[3], -1);
  EXPECT_TRUE(S.Exists(5));
  S.Remove(5);
  // Removing a code that is not there changes nothing; the count drops from 3 to 2 because of the
  // 5 alone.
  S.Remove(7);
  EXPECT_FALSE(S.Exists(5));
  EXPECT_EQ(S.Count(), 2);
  TEFSelectedItems Copy;
  Copy.Add(1);
  // Assign replaces the content and does not merge: the 1 added before is gone and the first code
  // is now 2.
  Copy.Assign(S);
  EXPECT_EQ(Copy[0], 2);
  EXPECT_EQ(Copy[1], 9);
  Copy.Assign(TEFSelectedItems());
  EXPECT_EQ(Copy.Count(), 0);
}

TEST_F(ExFontManagerTest, HandlesNamesAndBuiltInSets) {
  TExFont* A = ExFontManager::AddNew();
  A->FCaps.Description = QStringLiteral("Опоры");
  A->FCaps.ExFontType = ExFontTypeLines;
  EXPECT_EQ(A->Handle, 0);
  // The match ignores case for Cyrillic letters too, not just for Latin ones.
  EXPECT_EQ(ExFontManager::GetExFontHandle(QStringLiteral("ОПОРЫ")), 0);
  EXPECT_EQ(ExFontManager::GetExFontPointer(0), A);
  EXPECT_EQ(ExFontManager::GetExFontPointer(1), nullptr);
  // A built-in set has no position in the list, so its handle is not valid here, although the
  // type, name and caps queries further down do answer for it.
  EXPECT_FALSE(ExFontManager::ValidExFontHandle(-1));

  // With Flags 1 an unknown name gives ExFontNone. With Flags 0 the default type picks a built-in
  // set: 1 gives the symbols, 2 the lines, 4 the fills. A default of 3 combines two type bits, so
  // it names no single set and gives ExFontNone. The built-in names themselves are found under
  // either flag value.
  struct {
    QString Name;
    int Flags, Default;
    HExFont Expected;
  } const Cases[] = {
      {QString::fromUtf8(StandardLinesName), 1, 0, -1},
      {QString::fromUtf8(StandardSymbolsName), 0, 0, -2},
      {QString::fromUtf8(StandardFillsName), 0, 0, -3},
      {QStringLiteral("нет такого"), 1, 1, ExFontNone},
      {QStringLiteral("нет такого"), 0, 1, -2},
      {QString(), 0, 2, -1},
      {QString(), 0, 4, -3},
      {QString(), 0, 3, ExFontNone},
  };
  for (const auto& C : Cases) EXPECT_EQ(ExFontManager::GetExFontHandle(C.Name, C.Flags, C.Default), C.Expected) << C.Name.toStdString();

  EXPECT_EQ(ExFontManager::GetExFontType(-1), ExFontTypeLines);
  EXPECT_EQ(ExFontManager::GetExFontType(0), ExFontTypeLines);
  EXPECT_EQ(ExFontManager::GetExFontType(ExFontNone), 0);
  EXPECT_EQ(ExFontManager::GetExFontName(-3), QString::fromUtf8(StandardFillsName));
  // Handle 7 lies past the single listed font; the name query answers with an empty text instead
  // of failing.
  EXPECT_EQ(ExFontManager::GetExFontName(7), QString());
  const TExFontCaps Symbols = ExFontManager::GetExFontCapsByHandle(-2);
  EXPECT_EQ(Symbols.ExFontType, ExFontTypeSymbols);
  EXPECT_EQ(Symbols.SymbolNumber, 24);
  EXPECT_EQ(Symbols.Flag, 1);
  EXPECT_EQ(ExFontManager::GetExFontCapsByHandle(-1).SymbolNumber, 23);
  EXPECT_EQ(ExFontManager::GetExFontCapsByHandle(-3).SymbolNumber, 8);
  EXPECT_EQ(ExFontManager::GetExFontCapsByHandle(ExFontNone).ExFontType, 0);
  EXPECT_EQ(ExFontManager::GetExFontVersion(ExFontNone), -1);
  // A font made in memory already carries the current file version, whereas the none handle above
  // answers -1.
  EXPECT_EQ(ExFontManager::GetExFontVersion(0), ExFontFileVersion);

  // Only registered fonts answer by file name.
  A->FileName = QStringLiteral("/fonts/Opory.xfl");
  // The path matches apart from its case, so it is the missing Registered flag that makes this
  // lookup fail; the same call succeeds once the flag is set.
  EXPECT_EQ(ExFontManager::GetExFontHandleByFileName(QStringLiteral("/FONTS/opory.XFL")), ExFontNone);
  A->Registered = true;
  EXPECT_EQ(ExFontManager::GetExFontHandleByFileName(QStringLiteral("/FONTS/opory.XFL")), 0);
}

TEST_F(ExFontManagerTest, StreamLoadedFontsGetUniqueNamesAndTheirHandle) {
  // Takes position 0, so the loaded fonts get handles 1 to 3 and a handle left at zero would be
  // noticed below.
  ExFontManager::AddNew()->FCaps.Description = QStringLiteral("другой");
  const QByteArray Image = XmImage(*XmFont(QStringLiteral("Знаки")));
  // The same image is loaded three times. The first copy keeps its description, and the later ones
  // get the first free number behind it.
  for (const char* Expected : {"Знаки", "Знаки_1", "Знаки_2"}) {
    QBuffer S;
    // The data has to be set before the buffer is opened, since QBuffer ignores setData while it
    // is open.
    S.setData(XmScriptStream(Image, static_cast<int32_t>(Image.size())));
    S.open(QIODevice::ReadOnly);
    TExFont* Font = ExFontManager::LoadFontFromStream(S, true);
    EXPECT_EQ(Font->FCaps.Description, QString::fromUtf8(Expected));
    EXPECT_TRUE(Font->Hidden);
    EXPECT_FALSE(Font->Registered);
    EXPECT_EQ(Font->FCaps.Flag, 1);
    EXPECT_EQ(ExFontManager::GetExFontPointer(Font->Handle), Font);
    // The empty slot 1 counts as well. The check is fatal because slots 0 and 2 are dereferenced
    // right after it.
    ASSERT_EQ(Font->ItemCount(), 3);
    // The items know their font, not the built-in line set.
    EXPECT_EQ(Font->Items[0]->Exfont(), Font->Handle);
    EXPECT_EQ(Font->Items[2]->Exfont(), Font->Handle);
  }
  EXPECT_EQ(ExFontManager::Count(), 4);

  // A long description is cut to leave room for a number.
  const QByteArray Long = XmImage(*XmFont(QString(128, QChar(u'x')), 1));
  // The 128 characters are cut to 126 even in the first round, when no other font has the name. In
  // the second round "_1" brings the description back to 128.
  for (int Round = 0; Round < 2; ++Round) {
    QBuffer S;
    S.setData(XmScriptStream(Long, static_cast<int32_t>(Long.size())));
    S.open(QIODevice::ReadOnly);
    const QString Name = ExFontManager::LoadFontFromStream(S, false)->FCaps.Description;
    EXPECT_EQ(Name, Round == 0 ? QString(126, QChar(u'x')) : QString(126, QChar(u'x')) + QStringLiteral("_1"));
  }
}

// Whatever is wrong with the length, the caller sees one and the same error text.
TEST_F(ExFontManagerTest, StreamLengthsOutsideTheStreamAreRefused) {
  const QByteArray Image = XmImage(*XmFont(QStringLiteral("Знаки")));
  const int32_t Size = static_cast<int32_t>(Image.size());
  const QByteArray Streams[] = {
      QByteArray("\x01\x02", 2),                 // no length
      XmScriptStream(Image, -1),                 // negative
      XmScriptStream(Image, 10),                 // below the smallest font
      XmScriptStream(Image, Size + 1),           // beyond the stream
      XmScriptStream(Image, 0x7fffffff),         // would allocate 2 GB
      XmScriptStream(Image.left(Size - 1), Size)  // stream cut short
  };
  for (const QByteArray& Bytes : Streams) {
    QBuffer S;
    S.setData(Bytes);
    S.open(QIODevice::ReadOnly);
    try {
      ExFontManager::LoadFontFromStream(S, false);
      // Reached when the load did not throw; the byte count tells which of the streams was
      // accepted.
      ADD_FAILURE() << "accepted " << Bytes.size() << " bytes";
    } catch (const EExFontFileError& E) {
      EXPECT_EQ(E.Message(), QStringLiteral("Ошибка чтения из потока"));
    }
  }
  // A refused stream must not leave a half-read font in the list, because listed fonts are not
  // removed one by one and it would keep its handle.
  EXPECT_EQ(ExFontManager::Count(), 0);
}

TEST_F(ExFontManagerTest, SavingReplacesTheFileAndLeavesNoTemporaries) {
  QTemporaryDir Dir;
  const QString Site = Dir.filePath(QStringLiteral("site.xfs"));
  {
    // A leftover named like the font with "~" behind it. The folder listing below expects it to be
    // gone after the save, too.
    QFile Stale(Site + u'~');
    ASSERT_TRUE(Stale.open(QIODevice::WriteOnly));
  }
  auto Font = XmFont(QStringLiteral("Сайт"));
  ASSERT_TRUE(Font->SaveToFile(Site));
  const QByteArray First = XmReadFile(Site);
  EXPECT_EQ(First, XmImage(*Font));
  // A save also updates the font object: it now carries the path and the size of the file just
  // written.
  EXPECT_EQ(Font->FileName, Site);
  EXPECT_EQ(Font->FileSize, First.size());
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("site.xfs")});

  // Saved again over the old file, with one item less.
  Font->Items[2].reset();
  ASSERT_TRUE(Font->SaveToFile(Site));
  TExFont Reloaded;
  QFile F(Site);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  // The header is read before the items, from the same open file.
  Reloaded.OpenHeaderFromStream(F);
  Reloaded.LoadItemsFromStream(F);
  EXPECT_EQ(Reloaded.ItemCount(), 3);
  // An empty last slot is still written and counted. Item codes are slot positions, so dropping it
  // would change the slot count after a reload.
  EXPECT_EQ(Reloaded.Items[2], nullptr);
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("site.xfs")});
}

TEST_F(ExFontManagerTest, FailedSaveKeepsTheOldFile) {
  QTemporaryDir Dir;
  const QString Site = Dir.filePath(QStringLiteral("site.xfs"));
  ASSERT_TRUE(XmFont(QStringLiteral("Сайт"), 1)->SaveToFile(Site));
  const QByteArray Old = XmReadFile(Site);

  // The disk fills while the temporary file is written: a file size limit
  // of a few hundred bytes makes the write fail partway.
  auto Big = XmFont(QStringLiteral("Большой"), 40);
  // Guards the set-up: 40 slots hold 20 items, and if their image were smaller than the 1000 byte
  // limit below, the save would succeed and the case would show nothing.
  ASSERT_GT(XmImage(*Big).size(), 2000);
  rlimit Saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Saved), 0);
  // Writing past the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
  // it lets the write return an error that the save can turn into an exception.
  const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Saved;
  // The soft limit alone is lowered. The hard limit stays as it was, so an ordinary process may
  // raise the soft one again afterwards.
  Small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  // The outcome is noted here and checked later, because the limit applies to the whole process
  // and has to be lifted before the results are reported.
  bool Raised = false;
  try {
    Big->SaveToFile(Site);
  } catch (const Exception&) {
    Raised = true;
  }
  setrlimit(RLIMIT_FSIZE, &Saved);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_TRUE(Raised);
  // The old bytes must survive in full and the partly written temporary file must be gone, so a
  // failed save looks as if it had never been tried.
  EXPECT_EQ(XmReadFile(Site), Old);
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("site.xfs")});

}

// In a folder others can write, a link planted at a name the save could be
// expected to write beside the font leads nowhere: the file it points to is
// left as it was, and the font is saved whole.
TEST_F(ExFontManagerTest, ALinkPlantedBesideTheFontIsNotWrittenThrough) {
  QTemporaryDir Dir, Elsewhere;
  const QString Victim = Elsewhere.filePath(QStringLiteral("victim"));
  {
    QFile F(Victim);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("not a font");
  }
  // The link's name is the font's own with its last two letters replaced: "site.xfs" becomes
  // "site.x~~". QFile::link takes the target first and the name of the link second.
  ASSERT_TRUE(QFile::link(Victim, Dir.filePath(QStringLiteral("site.x~~"))));
  const QString Site = Dir.filePath(QStringLiteral("site.xfs"));
  auto Font = XmFont(QStringLiteral("Сайт"));
  for (int Save = 0; Save < 2; ++Save) {  // a new file, then over the old one
    ASSERT_TRUE(Font->SaveToFile(Site));
    EXPECT_EQ(XmReadFile(Victim), QByteArray("not a font"));
    EXPECT_EQ(XmReadFile(Site), XmImage(*Font));
  }
  // The link itself also stays in place: the save neither wrote through it nor put a file of its
  // own there.
  EXPECT_TRUE(QFileInfo(Dir.filePath(QStringLiteral("site.x~~"))).isSymLink());
}

TEST_F(ExFontManagerTest, SavingWithoutANameAsksForOne) {
  QTemporaryDir Dir;
  const QString Chosen = Dir.filePath(QStringLiteral("lines.xfl"));
  auto Font = XmFont(QStringLiteral("Линии"), 1);
  Font->FCaps.ExFontType = ExFontTypeLines;
  TExFont* Listed = ExFontManager::AddNew();
  {
    ui::ScriptedAnswers Answers;
    // An empty file name stands for a cancelled dialog. The save then returns false and raises no
    // error.
    Answers.AnswerFile(QString());
    EXPECT_FALSE(Listed->SaveToFile(QString()));
    Answers.AnswerFile(Chosen);
    EXPECT_TRUE(Font->SaveToFile(QString()));
    ASSERT_EQ(Answers.Questions().size(), 2);
    EXPECT_EQ(Answers.Questions()[1].Kind, ui::TQuestionKind::SaveFile);
    // The offered extension follows the font's type, which was changed to lines above.
    EXPECT_TRUE(Answers.Questions()[1].Filter.contains(QStringLiteral("*.xfl")));
    EXPECT_TRUE(Answers.Problems().isEmpty());
  }
  EXPECT_TRUE(QFile::exists(Chosen));
  EXPECT_FALSE(ExFontManager::SaveToFile(ExFontNone, Chosen));
}

// Each test gets its own registry roots and an empty font list.
class ExFontRegistryTest : public ExFontManagerTest {
 protected:
  void SetUp() override {
    ExFontManagerTest::SetUp();
    // The old value has to be read before it is overwritten, so that TearDown has something to put
    // back.
    FOld = qgetenv("TAVEX_REGISTRY_ROOT");
    ASSERT_TRUE(FRoots.isValid());
    qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(FRoots.path()));
  }
  void TearDown() override {
    qputenv("TAVEX_REGISTRY_ROOT", FOld);
    ExFontManagerTest::TearDown();
  }
  // Writes a one-slot font file and returns its path. The font object is temporary and never
  // listed, so the manager's count stays as it was.
  QString Save(const QString& Name, const QString& Description) {
    const QString Path = FFiles.filePath(Name);
    EXPECT_TRUE(XmFont(Description, 1)->SaveToFile(Path));
    return Path;
  }
  // Opens the key without creating it, so a look leaves the registry unchanged; a missing key
  // gives an empty text.
  static QString Registered(HKEY Root, const QString& Name) {
    TRegistry Reg(Root);
    return Reg.OpenKey(QString::fromUtf8(ExFontsRegistryKey), false) ? Reg.ReadString(Name) : QString();
  }
  // One folder holds the registry roots, the other the font files. Both are deleted together with
  // the fixture.
  QTemporaryDir FRoots, FFiles;
  QByteArray FOld;
};

TEST_F(ExFontRegistryTest, RegisteringAFileTwiceKeepsOneFont) {
  const QString A = Save(QStringLiteral("a.xfs"), QStringLiteral("Опоры"));
  ASSERT_TRUE(ExFontManager::RegisterExFont(A, true));
  // The file already stands under this description, so the second call succeeds again and reuses
  // the listed font instead of appending another.
  ASSERT_TRUE(ExFontManager::RegisterExFont(A, true));
  ASSERT_EQ(ExFontManager::Count(), 1);
  EXPECT_TRUE(ExFontManager::IsRegisteredExFont(0));
  // Flag 0 means that just the header has been read; it becomes 1 once the items are in memory.
  EXPECT_EQ(ExFontManager::GetExFontPointer(0)->FCaps.Flag, 0);
  EXPECT_EQ(ExFontManager::GetExFontHandleByFileName(A), 0);
  EXPECT_EQ(Registered(HKEY_CURRENT_USER, QStringLiteral("Опоры")), A);
  EXPECT_EQ(Registered(HKEY_LOCAL_MACHINE, QStringLiteral("Опоры")), A);
  // A missing file is a plain false even with messages off, while a file of the wrong format
  // raises an error in that mode.
  EXPECT_FALSE(ExFontManager::RegisterExFont(FFiles.filePath(QStringLiteral("нет.xfs")), false));
}

TEST_F(ExFontRegistryTest, OneQuestionServesBothRoots) {
  const QString A = Save(QStringLiteral("a.xfs"), QStringLiteral("Опоры"));
  // Both files hold the same description, and the description is the name of the registry value,
  // so the second file competes with the first for one entry.
  const QString B = Save(QStringLiteral("b.xfs"), QStringLiteral("Опоры"));
  ASSERT_TRUE(ExFontManager::RegisterExFont(A, true));
  {
    ui::ScriptedAnswers Answers;
    Answers.Answer(ui::mrNo);
    EXPECT_FALSE(ExFontManager::RegisterExFont(B, true));
    // Both roots hold the old registration, yet the question comes once and its answer counts for
    // both.
    ASSERT_EQ(Answers.Questions().size(), 1);
    EXPECT_EQ(Answers.LastText(), QStringLiteral("Ex-шрифт \"Опоры\" уже был зарегистрирован из файла \"%1\". Изменить "
                                                 "регистрацию на новый Ex-шрифт, находящийся в файле \"%2\"")
                                      .arg(A, B));
    EXPECT_TRUE(Answers.Problems().isEmpty());
  }
  EXPECT_EQ(Registered(HKEY_CURRENT_USER, QStringLiteral("Опоры")), A);
  EXPECT_EQ(Registered(HKEY_LOCAL_MACHINE, QStringLiteral("Опоры")), A);
  // After a No the second file is not listed either, so the refusal leaves the registry and the
  // list as they were.
  EXPECT_EQ(ExFontManager::Count(), 1);
  {
    ui::ScriptedAnswers Answers;
    Answers.Answer(ui::mrYes);
    EXPECT_TRUE(ExFontManager::RegisterExFont(B, true));
    EXPECT_EQ(Answers.Questions().size(), 1);
    EXPECT_TRUE(Answers.Problems().isEmpty());
  }
  EXPECT_EQ(Registered(HKEY_CURRENT_USER, QStringLiteral("Опоры")), B);
  EXPECT_EQ(Registered(HKEY_LOCAL_MACHINE, QStringLiteral("Опоры")), B);
  // The replaced font keeps position 0 and just loses its registered mark, so handles held
  // elsewhere stay valid. The new file is appended as handle 1.
  ASSERT_EQ(ExFontManager::Count(), 2);
  EXPECT_FALSE(ExFontManager::IsRegisteredExFont(0));
  EXPECT_TRUE(ExFontManager::IsRegisteredExFont(1));
  EXPECT_EQ(ExFontManager::GetExFontFileName(1), B);

  // oefYes asks nothing.
  ui::ScriptedAnswers Silent;
  EXPECT_TRUE(ExFontManager::RegisterExFont(A, true, oefYes));
  EXPECT_TRUE(Silent.Questions().isEmpty());
  EXPECT_EQ(Registered(HKEY_LOCAL_MACHINE, QStringLiteral("Опоры")), A);
}

TEST_F(ExFontRegistryTest, BadFilesReportTheirName) {
  const QString Bad = FFiles.filePath(QStringLiteral("bad.xfs"));
  {
    QFile F(Bad);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(QByteArray(400, 'z'));
  }
  const QString Expected = QStringLiteral("Неверный формат файла (\"%1\")").arg(Bad);
  try {
    // With messages off the error reaches the caller as an exception whose text includes the path.
    // With messages on, the same text is shown and the call returns false.
    ExFontManager::RegisterExFont(Bad, false);
    ADD_FAILURE();
  } catch (const EExFontFileError& E) {
    EXPECT_EQ(E.Message(), Expected);
  }
  ui::ScriptedAnswers Answers;
  // Two messages are expected, one from RegisterExFont and one from OpenExFont, which has no
  // parameter to silence it.
  Answers.Answer(ui::mrOk).Answer(ui::mrOk);
  EXPECT_FALSE(ExFontManager::RegisterExFont(Bad, true));
  EXPECT_EQ(Answers.LastText(), Expected);
  EXPECT_EQ(ExFontManager::OpenExFont(Bad), nullptr);
  EXPECT_EQ(Answers.LastText(), Expected);
  EXPECT_EQ(ExFontManager::Count(), 0);
  EXPECT_EQ(Registered(HKEY_CURRENT_USER, QString()), QString());
}

TEST_F(ExFontRegistryTest, StartUpListsRegistrationsAndPlaceholders) {
  const QString Present = Save(QStringLiteral("p.xfl"), QStringLiteral("Линии"));
  const QString Gone = FFiles.filePath(QStringLiteral("gone.xfs"));
  {
    TRegistry User(HKEY_CURRENT_USER);
    ASSERT_TRUE(User.OpenKey(QString::fromUtf8(ExFontsRegistryKey), true));
    // The value's name differs from the description inside the file, which is "Линии". Start-up
    // has to correct such an entry.
    User.WriteString(QStringLiteral("Старое имя"), Present);
    User.WriteString(QStringLiteral("Пропавший"), Gone);
    TRegistry Machine(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(Machine.OpenKey(QString::fromUtf8(ExFontsRegistryKey), true));
    Machine.WriteString(QStringLiteral("Линии"), Present);  // the same font again
  }
  {
    ui::ScriptedAnswers Answers;
    Answers.Answer(ui::mrOk);
    ExFontManager::InitExFonts(true);
    ASSERT_EQ(Answers.Questions().size(), 1);
    // The missing file cannot tell its description, so the message uses the name of the registry
    // value.
    EXPECT_EQ(Answers.LastText(),
              QStringLiteral("Ошибка инициализации ex-шрифтов:\r\r\"Пропавший\" (%1)").arg(Gone));
    ExFontManager::InitExFonts(true);  // once only
    EXPECT_EQ(Answers.Questions().size(), 1);
  }
  // Three registrations give two fonts: the present file is named by two of them but listed once,
  // and the missing file gets a placeholder.
  ASSERT_EQ(ExFontManager::Count(), 2);
  const HExFont Lines = ExFontManager::GetExFontHandle(QStringLiteral("Линии"), 1);
  const HExFont Placeholder = ExFontManager::GetExFontHandle(QStringLiteral("Пропавший"), 1);
  ASSERT_GE(Lines, 0);
  ASSERT_GE(Placeholder, 0);
  EXPECT_TRUE(ExFontManager::IsRegisteredExFont(Placeholder));
  // Flag 2 marks the placeholder and sets it apart from 0, header read, and 1, items read.
  EXPECT_EQ(ExFontManager::GetExFontPointer(Placeholder)->FCaps.Flag, 2);
  EXPECT_EQ(ExFontManager::GetExFontFileName(Placeholder), Gone);
  // The value now carries the font's own description.
  EXPECT_EQ(Registered(HKEY_CURRENT_USER, QStringLiteral("Линии")), Present);
  EXPECT_EQ(Registered(HKEY_CURRENT_USER, QStringLiteral("Старое имя")), QString());

  QStringList Seen;
  // The mask 7 joins the three type bits 1, 2 and 4, so no type is filtered out. The placeholder
  // is still not reported, though it counts as registered.
  ExFontManager::EnumerateExFonts([&](HExFont, const QString& Name, int, void*) { Seen << Name; }, 7, nullptr);
  EXPECT_EQ(Seen, QStringList{QStringLiteral("Линии")});

  ui::ScriptedAnswers Answers;
  Answers.Answer(ui::mrOk);
  // The name is matched without regard to case. The font stays listed under its handle and just
  // stops being registered, which is why the second call fails.
  EXPECT_TRUE(ExFontManager::UnregisterExFont(QStringLiteral("линии"), true));
  EXPECT_FALSE(ExFontManager::IsRegisteredExFont(Lines));
  EXPECT_FALSE(ExFontManager::UnregisterExFont(QStringLiteral("линии"), true));
  EXPECT_EQ(Answers.LastText(), QStringLiteral("Не удалось удалить \"линии\" из реестра"));
}

namespace {

// A dialog answer that types Text into the password edit and confirms.
ui::ScriptedAnswers::TDialogHandler XmType(const QString& Text) {
  // Text is captured by value because the handler runs later, when the dialog opens, and the
  // caller's string may be gone by then.
  return [Text](QDialog& D) {
    D.findChild<QLineEdit*>(QStringLiteral("EditPassword1"))->setText(Text);
    return ui::mrOk;
  };
}

// A listed font with items in the given slots, described by their slot.
TExFont* XmListed(const QString& Description, int Slots, std::initializer_list<int> Present) {
  // Unlike XmFont, this font is in the list, so its items can be given its real handle.
  TExFont* Font = ExFontManager::AddNew();
  Font->FCaps.ExFontType = ExFontTypeSymbols;
  Font->FCaps.Description = Description;
  // Marks the items as already read. The font has no file, so they could not be fetched on demand.
  Font->FCaps.Flag = 1;
  Font->Items.resize(Slots);
  for (int Slot : Present) {
    Font->Items[Slot] = std::make_unique<TExFontItem>(Font->Handle);
    Font->Items[Slot]->Description = Description + QString::number(Slot);
  }
  return Font;
}

// Shows an empty slot as "-", so one comparison covers both the items and their positions.
QStringList XmSlots(const TExFont& Font) {
  QStringList Out;
  for (const auto& Item : Font.Items) Out << (Item ? Item->Description : QStringLiteral("-"));
  return Out;
}

}  // namespace

TEST_F(ExFontManagerTest, PasteFillsTheSlotThenEmptyOnesThenAppends) {
  TExFont* Source = XmListed(QStringLiteral("s"), 3, {0, 1, 2});
  TEFSelectedItems All;
  // Added out of order on purpose: the selection sorts the codes, so the items are copied and
  // later pasted as s0, s1, s2.
  for (int i : {2, 0, 1}) All.Add(i);
  ExFontManager::CopySymbolsToClipboard(Source->Handle, All);
  // The answer is the one type bit whose items the clipboard holds, taken from the mask 7. When
  // the mask lacks that bit, the result is 0.
  EXPECT_EQ(ExFontManager::IsExFontSymbolsInClipboard(7), ExFontTypeSymbols);
  EXPECT_EQ(ExFontManager::IsExFontSymbolsInClipboard(ExFontTypeLines), 0);

  TExFont* Full = XmListed(QStringLiteral("f"), 2, {0, 1});
  TEFSelectedItems Selection;
  Selection.Add(0);
  // Start slot 5 lies beyond the two slots and there are no gaps, so the items are appended from
  // slot 2 on. The selection passed in is overwritten with the new slots 2, 3 and 4, and its
  // former 0 is dropped.
  ASSERT_TRUE(ExFontManager::PasteSymbolsFromClipBoard(Full->Handle, 5, Selection));
  EXPECT_EQ(XmSlots(*Full), QStringList({"f0", "f1", "s0", "s1", "s2"}));
  EXPECT_EQ(Selection.Count(), 3);
  EXPECT_EQ(Selection[0], 2);
  // SymbolNumber is the number of the last slot and not a count: five slots give 4.
  EXPECT_EQ(Full->FCaps.SymbolNumber, 4);
  // A pasted item must take over the handle of the font that receives it, or it would still refer
  // to its source.
  EXPECT_EQ(Full->Items[3]->Exfont(), Full->Handle);

  // Slots 3 and 5 are empty. Pasting at 2 puts s0 over g2, s1 into the gap at 3, passes over g4
  // and puts s2 into the gap at 5.
  TExFont* Gaps = XmListed(QStringLiteral("g"), 6, {0, 1, 2, 4});
  ASSERT_TRUE(Gaps->PasteItemsFromClipBoard(2, Selection));
  EXPECT_EQ(XmSlots(*Gaps), QStringList({"g0", "g1", "s0", "s1", "g4", "s2"}));
  EXPECT_EQ(Selection[0], 2);
  EXPECT_EQ(Selection[1], 3);
  EXPECT_EQ(Selection[2], 5);

  // Cut empties the slots and leaves them on the clipboard.
  TEFSelectedItems Two;
  Two.Add(0);
  Two.Add(4);
  Gaps->CutItemsToClipBoard(0, Two);
  // Cutting does not move the other items up; the font still has six slots, so the remaining codes
  // stay the same.
  EXPECT_EQ(XmSlots(*Gaps), QStringList({"-", "g1", "s0", "s1", "-", "s2"}));
  ASSERT_TRUE(Full->PasteItemsFromClipBoard(0, Selection));
  // g0 replaces the item in start slot 0. No gap is left for g4, so it is appended as slot 5.
  EXPECT_EQ(XmSlots(*Full), QStringList({"g0", "f1", "s0", "s1", "s2", "g4"}));

  // A line font reads no symbol block.
  TExFont* Lines = XmListed(QStringLiteral("l"), 1, {0});
  Lines->FCaps.ExFontType = ExFontTypeLines;
  EXPECT_FALSE(Lines->PasteItemsFromClipBoard(0, Selection));
  // A paste that fails still empties the selection, so the caller is not left with the slots of an
  // earlier one.
  EXPECT_EQ(Selection.Count(), 0);
}

TEST_F(ExFontManagerTest, LockedFontRefusesChangesUntilItsPasswordIsGiven) {
  std::vector<int> Waits;
  // The hook writes to a local vector by reference, so it has to be taken out again before the
  // case ends.
  SetPasswordWaitHook([&](int Ms) { Waits.push_back(Ms); });
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("locked.xfs"));
  {
    TExFont* Font = XmListed(QStringLiteral("Замок"), 2, {0, 1});
    Font->SetPassword(QStringLiteral("Секрет-42"));
    ASSERT_TRUE(Font->SaveToFile(Path));
  }
  // The file holds a verifier, nothing the password can be read back from.
  const QByteArray Bytes = XmReadFile(Path);
  EXPECT_FALSE(Bytes.contains(QStringLiteral("Секрет-42").toUtf8()));
  EXPECT_FALSE(Bytes.contains(QByteArray("\xD1\xE5\xEA\xF0\xE5\xF2")));  // the ANSI text
  EXPECT_TRUE(Bytes.contains("pbkdf2-sha256$"));

  // Opened afresh, as another account would.
  TExFont* Font = ExFontManager::OpenExFont(Path);
  ASSERT_NE(Font, nullptr);
  // OpenExFont reads no more than the header; asking for an item is what loads the items and sets
  // Flag to 1.
  ASSERT_NE(ExFontManager::GetExFontItemPointer(Font->Handle, 1), nullptr);
  EXPECT_EQ(Font->FCaps.Flag, 1);
  EXPECT_EQ(Font->Items[1]->Exfont(), Font->Handle);
  TEFSelectedItems One;
  One.Add(0);
  {
    ui::ScriptedAnswers Answers;
    // Each query offers three tries; a cancel counts as one.
    Answers.AnswerDialog(ui::mrCancel).AnswerDialog(ui::mrCancel).AnswerDialog(ui::mrCancel).Answer(ui::mrOk);
    EXPECT_FALSE(Font->PasteItemsFromClipBoard(0, One));
    EXPECT_EQ(Answers.LastText(), QStringLiteral("Ex-шрифт Замок защищен паролем и не может быть изменен"));
    Answers.AnswerDialog(XmType(QStringLiteral("нет"))).AnswerDialog(XmType(QStringLiteral("тоже нет")));
    // The third try differs from the password in the case of its first letter and has to fail. The
    // last answer closes the refusal message.
    Answers.AnswerDialog(XmType(QStringLiteral("секрет-42"))).Answer(ui::mrOk);
    Font->DeleteItems(One);
    Answers.AnswerDialog(ui::mrCancel).AnswerDialog(ui::mrCancel).AnswerDialog(ui::mrCancel).Answer(ui::mrOk);
    Font->CutItemsToClipBoard(0, One);
    EXPECT_TRUE(Answers.Problems().isEmpty()) << Answers.Problems().join(u'\n').toStdString();
    // Nothing may be left over: paste, delete and cut each took three password dialogs and one
    // message.
    EXPECT_EQ(Answers.PendingAnswers(), 0);
  }
  // The third try of each query waited.
  EXPECT_EQ(Waits, std::vector<int>({333, 333, 333}));
  // The refused delete and cut return nothing that is checked, so the item still in its slot is
  // the proof that they did not touch the font.
  EXPECT_NE(Font->Items[0], nullptr);
  {
    ui::ScriptedAnswers Answers;
    Answers.AnswerDialog(XmType(QStringLiteral("Секрет-42")));
    Font->DeleteItems(One);
    EXPECT_TRUE(Answers.Problems().isEmpty());
  }
  EXPECT_EQ(Font->Items[0], nullptr);
  // The right password is remembered by the font, so no further dialog has to be answered here.
  EXPECT_TRUE(ExFontManager::CanModifyExFont(Font->Handle));

  // A password stored in another form keeps the font locked.
  Font->Password = QStringLiteral("TXS1:abc");
  // Clears the remembered entry; otherwise the font would still count as unlocked, whatever its
  // password text is.
  Font->FPasswordInputed = false;
  {
    ui::ScriptedAnswers Answers;
    // Neither the part behind the prefix, nor an empty entry, nor the stored text itself opens the
    // font.
    Answers.AnswerDialog(XmType(QStringLiteral("abc"))).AnswerDialog(XmType(QString())).AnswerDialog(XmType(QStringLiteral("TXS1:abc")));
    EXPECT_FALSE(ExFontManager::CanModifyExFont(Font->Handle));
  }
  SetPasswordWaitHook(nullptr);
}

TEST_F(ExFontManagerTest, FileChangedElsewhereIsOfferedForReload) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("shared.xfs"));
  ASSERT_TRUE(XmFont(QStringLiteral("Общий"), 1)->SaveToFile(Path));
  TExFont* Font = ExFontManager::OpenExFont(Path);
  ASSERT_NE(Font, nullptr);
  EXPECT_FALSE(ExFontManager::NeedReloadExFont(Font->Handle));
  // A separate font object writes the file, so the listed font does not learn of it and still
  // holds the old file data.
  ASSERT_TRUE(XmFont(QStringLiteral("Общий"), 5)->SaveToFile(Path));
  ui::ScriptedAnswers Answers;
  Answers.Answer(ui::mrYes);
  EXPECT_TRUE(ExFontManager::NeedReloadExFont(Font->Handle));
  EXPECT_TRUE(Answers.LastText().startsWith(QStringLiteral("Файл %1 был изменен другим пользователем.\r(").arg(Path)));
  EXPECT_EQ(Font->FCaps.Flag, 0);
  // The new header is in place, with five slots numbered up to 4. Flag is back at 0, so the items
  // are read again when next needed.
  EXPECT_EQ(Font->FCaps.SymbolNumber, 4);
  // The reload also takes over the state of the new file, so the same change is not offered twice.
  EXPECT_FALSE(ExFontManager::NeedReloadExFont(Font->Handle));
}

TEST_F(ExFontManagerTest, SymbolQueries) {
  TExFont* Font = XmListed(QStringLiteral("q"), 2, {1});
  TExFontItem& Item = *Font->Items[1];
  Item.AddNew(ExFontTypeSymbols, QStringLiteral("вкл"), 0);
  Item.AddNew(ExFontTypeSymbols, QStringLiteral("откл"), 1);
  Item.AddNewScale(ExFontTypeSymbols, 0.5);
  Item.ContactNames = {QStringLiteral("вход"), QStringLiteral("выход")};
  const HExFont H = Font->Handle;

  EXPECT_EQ(ExFontManager::GetExSymbolDescription(H, 1), QStringLiteral("q1"));
  TExFontItemCaps Caps;
  // A negative stored radius must not reach the caller: the query has to come back with 0 or more.
  Item.Caps.Radius = -1;
  ASSERT_TRUE(ExFontManager::GetExSymbolCaps(H, 1, Caps));
  EXPECT_GE(Caps.Radius, 0);
  EXPECT_EQ(Caps.StateNumber, Item.Caps.StateNumber);
  // The call returns false but still fills the caps. With no font the radius is 20, and with a
  // font whose slot is empty, as below, it is 0.
  EXPECT_FALSE(ExFontManager::GetExSymbolCaps(ExFontNone, 1, Caps));
  EXPECT_EQ(Caps.Radius, 20);
  EXPECT_FALSE(ExFontManager::GetExSymbolCaps(H, 0, Caps));
  EXPECT_EQ(Caps.Radius, 0);
  EXPECT_EQ(ExFontManager::GetExSymbolStateName(H, 1, 1), QStringLiteral("откл"));
  EXPECT_EQ(ExFontManager::GetExSymbolStateName(H, 1, 2), QString());
  EXPECT_EQ(ExFontManager::GetExSymbolScaleCount(H, 1), 2);
  EXPECT_EQ(ExFontManager::GetExSymbolScaleValue(H, 1, 1), 0.5);
  // Past the last scale the value is 1.0, a neutral factor for a caller that multiplies by it.
  EXPECT_EQ(ExFontManager::GetExSymbolScaleValue(H, 1, 2), 1.0);
  // Contacts by letter: "b" is contact 1; a digit names none.
  EXPECT_EQ(ExFontManager::ContactNumberOfName(u'b'), 1);
  EXPECT_EQ(ExFontManager::ContactNumberOfName(u'B'), 1);
  EXPECT_EQ(ExFontManager::ContactNumberOfName(u'1'), -1);
  EXPECT_EQ(ExFontManager::GetExSymbolContactDescriptionByName(H, 1, u'b'), QStringLiteral("выход"));
  EXPECT_EQ(ExFontManager::GetExSymbolContactDescriptionByName(H, 1, u'1'), QString());

  // Missing items and fonts.
  for (auto [Handle, Code] : {std::pair{H, 0}, std::pair{H, 9}, std::pair{ExFontNone, 1}}) {
    EXPECT_EQ(ExFontManager::GetExSymbolDescription(Handle, Code), QString());
    EXPECT_EQ(ExFontManager::GetExSymbolStateCount(Handle, Code), 0);
    // A missing item still reports one scale, while its state count is 0.
    EXPECT_EQ(ExFontManager::GetExSymbolScaleCount(Handle, Code), 1);
    EXPECT_FALSE(ExFontManager::SetExSymbolColorDescription(Handle, Code, 0, QStringLiteral("x")));
  }

  // Setting pads the list; a locked font refuses.
  ASSERT_TRUE(ExFontManager::SetExSymbolColorDescription(H, 1, 2, QStringLiteral("фон")));
  EXPECT_EQ(Item.ColorNames, QStringList({QString(), QString(), QStringLiteral("фон")}));
  // Two contacts are named so far. Setting number 3 adds a blank entry for number 2 first, which
  // makes four.
  ASSERT_TRUE(ExFontManager::SetExSymbolContactDescription(H, 1, 3, QStringLiteral("г")));
  EXPECT_EQ(Item.ContactNames.size(), 4);
  // The new password locks the font at once, without a save or a reload, so the next change asks
  // for it and uses up three cancels and one message.
  Font->SetPassword(QStringLiteral("пароль"));
  ui::ScriptedAnswers Answers;
  for (int i = 0; i < 3; ++i) Answers.AnswerDialog(ui::mrCancel);
  Answers.Answer(ui::mrOk);
  EXPECT_FALSE(ExFontManager::SetExSymbolColorDescription(H, 1, 0, QStringLiteral("нет")));
  EXPECT_EQ(Item.ColorNames[0], QString());
  EXPECT_TRUE(Answers.Problems().isEmpty());
}

TEST_F(ExFontManagerTest, StatesFiguresAndFillBackColours) {
  TExFont* Fills = XmListed(QStringLiteral("fills"), 1, {0});
  Fills->FCaps.ExFontType = ExFontTypeFills;
  TExFontItem& Item = *Fills->Items[0];
  Item.AddNew(ExFontTypeFills, QStringLiteral("a"), 0);
  Item.AddNew(ExFontTypeFills, QStringLiteral("b"), 1);
  // GetItems takes the scale first and the state second, the reverse of the manager's calls below;
  // this is state 1 at scale 0. The cast to a reference throws if a fill font's state is not a
  // polygon.
  auto& Fixed = dynamic_cast<TPolygon&>(*Item.GetItems(0, 1));
  Fixed.FixBkColor = true;
  Fixed.BkColor = 0x123456;
  Fixed.Figures.AddFigure(TFigures::NewFigure(fkLine));
  const HExFont H = Fills->Handle;

  EXPECT_EQ(ExFontManager::_GetExFontItemStatePointer(H, 0, 1, 0), &Fixed);
  EXPECT_EQ(ExFontManager::_GetExFontItemStatePointer(H, 0, 2, 0), nullptr);
  EXPECT_EQ(ExFontManager::_GetExFontItemStatePointer(H, 0, 0, 1), nullptr);
  EXPECT_EQ(ExFontManager::_GetExFontItemStateFigureCount(H, 0, 1, 0), 1);
  EXPECT_NE(ExFontManager::_GetExFontItemStateFigurePointer(H, 0, 1, 0, 0), nullptr);
  EXPECT_EQ(ExFontManager::_GetExFontItemStateFigurePointer(H, 0, 1, 0, 1), nullptr);

  // Starts at 0 so that the white expected after the second call can only have been written by
  // that call, as the first one leaves 0x123456.
  uint32_t Color = 0;
  EXPECT_TRUE(ExFontManager::GetExSymbolFixedBackColor(H, 0, 1, Color, 0));
  EXPECT_EQ(Color, 0x123456u);
  EXPECT_FALSE(ExFontManager::GetExSymbolFixedBackColor(H, 0, 0, Color, 0));
  EXPECT_EQ(Color, 0xFFFFFFu);
  EXPECT_FALSE(ExFontManager::GetExSymbolFixedBackColor(ExFontNone, 0, 1, Color, 0));

  EXPECT_TRUE(ExFontManager::IsExSymbolBackColorFixed(H, 0, 1, 0));
  EXPECT_FALSE(ExFontManager::IsExSymbolBackColorFixed(H, 0, 0, 0));
  EXPECT_TRUE(ExFontManager::IsExSymbolBackColorFixed(H, 0, 5, 0));  // no such state
  // The last built-in fill is number 8; the code after it, like the missing state above, counts as
  // fixed.
  EXPECT_FALSE(ExFontManager::IsExSymbolBackColorFixed(ExFontStandardFills, 8, 0, 0));
  EXPECT_TRUE(ExFontManager::IsExSymbolBackColorFixed(ExFontStandardFills, 9, 0, 0));
  EXPECT_TRUE(ExFontManager::IsExSymbolBackColorFixed(ExFontStandardSymbols, 0, 0, 0));

  // The adjustable colours are bits 0 to 3, so there are at most four and index 4 can never name
  // one.
  EXPECT_EQ(ExFontManager::GetExSymbolAdjustColorNumberEx(H, 0, 4, -1, -1), -1);
  EXPECT_EQ(ExFontManager::GetExFontCaps(QStringLiteral("FILLS")).ExFontType, ExFontTypeFills);
  EXPECT_EQ(ExFontManager::GetExFontCaps(QStringLiteral("нет")).Flag, 1);  // none: -10, a negative handle
}

TEST_F(ExFontRegistryTest, RegisteringByMaskTakesFontFilesAndCollectsErrors) {
  Save(QStringLiteral("a.xfs"), QStringLiteral("А"));
  Save(QStringLiteral("b.XFL"), QStringLiteral("Б"));
  // A proper font file under a foreign extension: the mask matches it, but registration goes by
  // extension and passes it over. The upper-case ".XFL" above is accepted.
  Save(QStringLiteral("c.txt"), QStringLiteral("В"));
  {
    QFile F(FFiles.filePath(QStringLiteral("d.xfp")));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(QByteArray(300, 'q'));
  }
  ui::ScriptedAnswers Answers;
  Answers.Answer(ui::mrOk);
  // One broken file does not stop the others or spoil the result: the call is true because two
  // fonts were registered, and the error is shown once at the end.
  EXPECT_TRUE(ExFontManager::RegisterExFontByMask(FFiles.filePath(QStringLiteral("*")), true));
  EXPECT_EQ(ExFontManager::Count(), 2);
  ASSERT_EQ(Answers.Questions().size(), 1);
  EXPECT_EQ(Answers.LastText(), QStringLiteral("Неверный формат файла (\"%1\")\r").arg(FFiles.filePath(QStringLiteral("d.xfp"))));
  // A mask that matches no file registers nothing and so gives false.
  EXPECT_FALSE(ExFontManager::RegisterExFontByMask(FFiles.filePath(QStringLiteral("*.none")), true));
}
