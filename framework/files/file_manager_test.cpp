/*
 * Runs the file manager against real files in a temporary folder: opening, sharing, creating,
 * saving, renaming, storing references, locking and noticing outside changes. The fixture tests
 * work on the shared FileManager(), so hooks and clients they leave behind would reach later
 * tests; the registry test builds a manager of its own. A client obtained by opening, creating,
 * loading or Copy is one use and is paired with one close, which the fixture checks by comparing
 * counts. Where a question is expected, its scripted answer is given before the call that asks.
 */
#include "framework/files/file_manager.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "framework/files/file_lock.h"
#include "framework/files/file_names.h"
#include "framework/files/files_test_support.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

using testing::ReadFile;
using testing::TextFileType;
using testing::TTextData;
using testing::WriteFile;

// Measures leaks as differences from the counts taken in SetUp, not against zero, so clients or
// data that something else holds in the process do not disturb a test.
class FileManagerClients : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running with a folder that does not exist.
    ASSERT_TRUE(FDir.isValid());
    // Registers the type on the first call in the process; later tests get the same number. It
    // precedes the baseline counts.
    FType = TextFileType();
    FClientsBefore = FileManager().ClientCount();
    FAliveBefore = TTextData::Alive();
  }
  void TearDown() override {
    // Runs even when a fatal assertion ended the body early, so a test that stopped before its
    // closes reports these two failures as well.
    EXPECT_EQ(FClientsBefore, FileManager().ClientCount()) << "a test left a client open";
    EXPECT_EQ(FAliveBefore, TTextData::Alive()) << "a test left data alive";
  }
  QString Path(const QString& name) const { return FDir.filePath(name); }
  // Gives null when the client holds no data or data of another class. The tests use the result
  // unchecked, so call it only where a TTextData is known to be loaded.
  TTextData* Text(TDataClient* c) const { return dynamic_cast<TTextData*>(c->Data()); }

  QTemporaryDir FDir;
  // -1 lies outside the valid type numbers, which start at 0.
  TFileType FType = -1;
  int32_t FClientsBefore = 0;
  int FAliveBefore = 0;
};

TEST(FileManagerRegistry, BuiltInTypesComeFirstWithTheirTexts) {
  // A manager of its own makes the count of 18 exact; the test type registered in the shared
  // manager would add to it there.
  TFileManager fm;
  ASSERT_EQ(18, fm.FileTypeCount());
  struct TCase {
    TFileType Type;
    const char16_t* Ext;
    const char16_t* Prefix;
    const char16_t* FileName;
  } cases[] = {
      {0, u".ggd", u"Grid", u"Файл описания рельефа"},
      {8, u".exe", u"Exe", u"Выполняемый файлы Windows"},
      {12, u".mif", u"MapIfo", u"Файл MapInfo MIF"},
      {14, u".lsf", u"LaySetup", u"файл настройки слоев карты"},
      {17, u".xml", u"XML", u"XML-файл"},
  };
  for (const TCase& c : cases) {
    const TFileTypeRegistration* r = fm.FileTypeInfo(c.Type);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(QString::fromUtf16(c.Ext), r->FileExt);
    EXPECT_EQ(QString::fromUtf16(c.Prefix), r->FileSavePrefix);
    EXPECT_EQ(QString::fromUtf16(c.FileName), r->FileName);
    // Built-in types are only described, not openable: without a creator, OpenClient throws for
    // them even when it is told to accept missing files.
    EXPECT_EQ(nullptr, r->ClientCreator);
  }
  EXPECT_EQ(QStringLiteral("Выполняемые файлы Windows"), fm.FileTypeInfo(8)->FileNames);
  EXPECT_EQ(QStringLiteral("Выбор файла покрытия ArcInfo E00"), fm.FileTypeInfo(13)->DialogTitle);

  auto creator = std::make_shared<testing::TTextCreator>();
  const TFileType a = fm.RegisterFileType(creator, QStringLiteral("A"), QStringLiteral("As"), QStringLiteral("t"),
                                          QStringLiteral("A"), QStringLiteral(".a"));
  const TFileType b = fm.RegisterFileType(creator, QStringLiteral("B"), QStringLiteral("Bs"), QStringLiteral("t"),
                                          QStringLiteral("B"), QStringLiteral(".a"));
  // Numbers follow the order of registration: 0 to 17 are built in, so the first new type is 18
  // and the next 19.
  EXPECT_EQ(18, a);
  EXPECT_EQ(19, b) << "a second type of the same extension is a type of its own";
  // The texts and extension match but the creator is a new object, so sameness does not depend on
  // the creator pointer.
  EXPECT_EQ(a, fm.RegisterFileType(std::make_shared<testing::TTextCreator>(), QStringLiteral("A"),
                                   QStringLiteral("As"), QStringLiteral("t"), QStringLiteral("A"),
                                   QStringLiteral(".a")))
      << "the same registration again keeps its number";
  // The name ends in ".A" while the types registered ".a": the extension is matched in any letter
  // case, and the file need not exist.
  EXPECT_EQ(b, fm.FileTypeOf(QStringLiteral("/x/Y.A"))) << "the last registration of an extension takes its files";
  // The repeated registration did not replace the creator given first.
  EXPECT_EQ(creator, fm.FileTypeClientCreator(a));
  // Valid numbers run from 0 to the count less one. Numbers just outside either end give null or
  // an empty text, not an exception.
  EXPECT_EQ(nullptr, fm.FileTypeClientCreator(-1));
  EXPECT_EQ(nullptr, fm.FileTypeClientCreator(fm.FileTypeCount()));
  EXPECT_EQ(QString(), fm.FileTypeExtension(fm.FileTypeCount()));
  EXPECT_EQ(QStringLiteral(".trc"), fm.FileTypeExtension(16));
}

// Follows one shared client through its life: the second open raises the usage count instead of
// loading again, and only the close that brings the count to zero frees the data.
TEST_F(FileManagerClients, TwoOpensShareAClientAndTwoClosesFreeIt) {
  WriteFile(Path(QStringLiteral("a.tst")), "abc");
  TDataClient* first = FileManager().OpenClient(Path(QStringLiteral("a.tst")), FType, nullptr, false, FDir.path());
  // "./a.tst" is spelled differently but resolves to the same file, so the first client comes
  // back. The root passed here is ignored.
  TDataClient* second =
      FileManager().OpenClient(Path(QStringLiteral("./a.tst")), FType, nullptr, false, QStringLiteral("/other/"));
  ASSERT_EQ(first, second);
  EXPECT_EQ(2, first->UsageCount());
  EXPECT_EQ(FDir.path(), first->RootPath()) << "the first opening's root stays";
  EXPECT_EQ("abc", Text(first)->Text);
  EXPECT_EQ(3, first->FileSize());
  EXPECT_EQ(first, FileManager().GetClientByData(first->Data()));
  // Taken after both opens, so it includes the one data object they share; a close that is not the
  // last must leave it unchanged.
  const int alive = TTextData::Alive();
  TDataClient::Close(first, true);
  EXPECT_EQ(1, second->UsageCount());
  EXPECT_EQ(alive, TTextData::Alive());
  // This is the last use, so the data goes and the live count falls by one. The caller's variable
  // is cleared too, unlike what the test expects of a plain Close.
  ReleaseDataClient(second, true);
  EXPECT_EQ(nullptr, second);
  EXPECT_EQ(alive - 1, TTextData::Alive());
  EXPECT_EQ(nullptr, FileManager().GetClient(Path(QStringLiteral("a.tst"))));
}

// Two existing names that differ only in case must stay separate clients, while a name that fits
// no file exactly falls back to a match that ignores case.
TEST_F(FileManagerClients, NamesDifferingInCaseAreTwoFilesButAWrongCaseFindsTheDisksOne) {
  QDir(FDir.path()).mkpath(QStringLiteral("maps"));
  // Needs a file system that distinguishes case; elsewhere the second write would replace the
  // first file and the two clients would be one.
  WriteFile(Path(QStringLiteral("maps/Roads.tst")), "upper");
  WriteFile(Path(QStringLiteral("maps/roads.tst")), "lower");
  WriteFile(Path(QStringLiteral("maps/Rivers.tst")), "rivers");
  TDataClient* upper = FileManager().OpenClient(Path(QStringLiteral("maps/Roads.tst")), FType, nullptr, false, {});
  TDataClient* lower = FileManager().OpenClient(Path(QStringLiteral("maps/roads.tst")), FType, nullptr, false, {});
  EXPECT_NE(upper, lower);
  EXPECT_EQ("upper", Text(upper)->Text);
  EXPECT_EQ("lower", Text(lower)->Text);
  // A name in another case than any file has is matched to the disk.
  TDataClient* rivers = FileManager().OpenClient(Path(QStringLiteral("MAPS/RIVERS.TST")), FType, nullptr, false, {});
  EXPECT_EQ("rivers", Text(rivers)->Text);
  EXPECT_EQ(Path(QStringLiteral("maps/Rivers.tst")), rivers->FileName());
  EXPECT_EQ(rivers, FileManager().GetClient(Path(QStringLiteral("maps/Rivers.tst"))));
  for (TDataClient* c : {upper, lower, rivers}) TDataClient::Close(c, true);
}

// Stores references to a file below the root and to one beside it, then loads them back while both
// clients are open, so each load must return the existing client and add a use.
TEST_F(FileManagerClients, ReferencesAreRelativeToTheRootAndReadBackWithWindowsDelimiters) {
  const QString root = Path(QStringLiteral("maps"));
  QDir(FDir.path()).mkpath(QStringLiteral("maps/roads"));
  QDir(FDir.path()).mkpath(QStringLiteral("data"));
  WriteFile(root + QStringLiteral("/roads/a.tst"), "a");
  WriteFile(Path(QStringLiteral("data/b.tst")), "b");
  TDataClient* a = FileManager().OpenClient(root + QStringLiteral("/roads/a.tst"), FType, nullptr, false, root);
  TDataClient* b = FileManager().OpenClient(Path(QStringLiteral("data/b.tst")), FType, nullptr, false, root);
  // Any value other than -1 will do: the data writes its variant into the reference with -1 as the
  // default.
  Text(a)->Variant = 5;

  auto stream = CreatePropertyStreamInMemory(QStringLiteral("Test"));
  stream->CreateDir(QStringLiteral("A"));
  a->SaveTo(*stream, root);
  stream->Close();
  stream->CreateDir(QStringLiteral("B"));
  b->SaveTo(*stream, root);
  stream->Close();
  // Written by hand to stand for a reference with a backslash and the wrong case, which SaveTo
  // itself would not produce here.
  stream->CreateDir(QStringLiteral("C"));
  stream->WriteBoolean(QStringLiteral("IsInternal"), false, true);
  stream->WriteString(QStringLiteral("FileName"), QStringLiteral("Roads\\A.TST"), QString());
  stream->Close();

  ASSERT_TRUE(stream->OpenDir(QStringLiteral("A")));
  EXPECT_EQ(QStringLiteral("roads/a.tst"), stream->ReadString(QStringLiteral("FileName"), QString()));
  EXPECT_EQ(5, stream->ReadInteger(QStringLiteral("TextVariant"), -1));
  // The relative name is joined to the root before the lookup, so the same root must be given for
  // saving and loading.
  EXPECT_EQ(a, FileManager().LoadClientFrom(*stream, FType, nullptr, root, false));
  stream->Close();
  ASSERT_TRUE(stream->OpenDir(QStringLiteral("B")));
  // The file lies outside the root, so the reference climbs with ".." instead of storing an
  // absolute path.
  EXPECT_EQ(QStringLiteral("../data/b.tst"), stream->ReadString(QStringLiteral("FileName"), QString()));
  EXPECT_EQ(b, FileManager().LoadClientFrom(*stream, FType, nullptr, root, false));
  stream->Close();
  ASSERT_TRUE(stream->OpenDir(QStringLiteral("C")));
  EXPECT_EQ(a, FileManager().LoadClientFrom(*stream, FType, nullptr, root, false))
      << "\"Roads\\A.TST\" is the file roads/a.tst";
  stream->Close();
  // One open plus the loads from A and C make 3 uses of the first client; one open plus the load
  // from B make 2 of the second.
  EXPECT_EQ(3, a->UsageCount());
  EXPECT_EQ(2, b->UsageCount());
  // Each use needs its own close, hence the repeated pointers.
  for (TDataClient* c : {a, a, a, b, b}) TDataClient::Close(c, true);
}

// The fourth argument of OpenClient decides what a missing file means: true gives a client without
// data that carries a message, false gives an exception.
TEST_F(FileManagerClients, MissingFileGivesEmptyClientOrAnError) {
  const QString missing = Path(QStringLiteral("gone.tst"));
  TDataClient* empty = FileManager().OpenClient(missing, FType, nullptr, true, {});
  EXPECT_EQ(nullptr, empty->Data());
  EXPECT_EQ(QStringLiteral("файл не найден"), empty->ErrorMessage());
  // The empty client is registered under its name like any other, so it still has to be closed.
  EXPECT_EQ(empty, FileManager().GetClient(missing));
  EXPECT_EQ(24, empty->ImageIndex());
  EXPECT_FALSE(empty->Locked());
  TDataClient::Close(empty, true);

  try {
    // The creator's own error, which begins with "нет файла", is wrapped in EInOutError behind an
    // introductory text.
    FileManager().OpenClient(missing, FType, nullptr, false, {});
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("При загрузке файла произошла ошибка: нет файла")))
        << e.Message().toStdString();
  }
  // A failed open must leave no entry behind, or a later open of this name would find a client
  // that nobody owns.
  EXPECT_EQ(nullptr, FileManager().GetClient(missing));
  // Accepting a missing file does not extend to a missing creator: the type is refused although
  // the fourth argument is true.
  EXPECT_THROW(FileManager().OpenClient(missing, 0, nullptr, true, {}), EFileManagerError)
      << "a built-in type has no creator";
}

// Covers what creation adds to opening: the extension is forced to the type's, the file is written
// at once and locked, and a name in use is refused instead of shared.
TEST_F(FileManagerClients, CreateClientBindsToTheTypesExtensionAndWritesTheFile) {
  TDataClient* c = FileManager().CreateClient(Path(QStringLiteral("new.txt")), FType, nullptr, 7, FDir.path());
  EXPECT_EQ(Path(QStringLiteral("new.tst")), c->FileName());
  // The test creator only builds the text "new" in memory, so finding it on the disk shows that
  // the client saved it.
  EXPECT_EQ("new", ReadFile(Path(QStringLiteral("new.tst")))) << "written at once";
  // The 7 passed above reaches the data through the creator's CreateNewFile.
  EXPECT_EQ(7, Text(c)->Variant);
  EXPECT_TRUE(c->Locked());
  // The lock shows as a file beside the data with "$" put in front of the extension's letters:
  // new.tst gives new.$tst.
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("new.$tst"))));
  try {
    // Unlike OpenClient, which would return the existing client with one more use, creation fails
    // when the name already has a client.
    FileManager().CreateClient(Path(QStringLiteral("new.tst")), FType, nullptr, 0, {});
    FAIL() << "a second client of one file";
  } catch (const EFileManagerError& e) {
    EXPECT_EQ(QStringLiteral("Файл \"%1\" в настоящее время используется").arg(Path(QStringLiteral("new.tst"))),
              e.Message());
  }
  try {
    // Type 9 is built in and so has no creator.
    FileManager().CreateClient(Path(QStringLiteral("x.txt")), 9, nullptr, 0, {});
    FAIL() << "no creator";
  } catch (const EFileManagerError& e) {
    EXPECT_EQ(QStringLiteral("Параметр ClientCreator не задан"), e.Message());
  }
  TDataClient::Close(c, true);
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("new.$tst")))) << "the last close unlocks";
}

// An internal client has no file; its bytes live in the client and are written into the reference.
// The test loads one without bytes, fills it, saves it and loads the result as a second client.
TEST_F(FileManagerClients, InternalClientsTravelInsideTheReference) {
  auto stream = CreatePropertyStreamInMemory(QStringLiteral("Test"));
  stream->CreateDir(QStringLiteral("Bare"));
  // This reference holds the flag and a variant but no bytes. Of the test creator's methods only
  // CreateInMemory gives empty text together with variant 3.
  stream->WriteBoolean(QStringLiteral("IsInternal"), true, false);
  stream->WriteInteger(QStringLiteral("TextVariant"), 3, -1);
  stream->Close();
  ASSERT_TRUE(stream->OpenDir(QStringLiteral("Bare")));
  TDataClient* bare = FileManager().LoadClientFrom(*stream, FType, nullptr, {}, false);
  stream->Close();
  EXPECT_TRUE(bare->IsInternal());
  EXPECT_TRUE(bare->Locked()) << "an internal client needs no lock";
  EXPECT_EQ(3, Text(bare)->Variant);
  EXPECT_TRUE(Text(bare)->Text.isEmpty());

  Text(bare)->Text = "embedded bytes";
  // Save puts the data into the client's byte block, not into a file. It has to come before SaveTo
  // for the new text to travel.
  bare->Save();
  EXPECT_EQ(QByteArray("embedded bytes"), *bare->Internal());
  stream->CreateDir(QStringLiteral("Full"));
  bare->SaveTo(*stream, {});
  stream->Close();
  ASSERT_TRUE(stream->OpenDir(QStringLiteral("Full")));
  // Now bytes are present, so the data is rebuilt from them. Each load makes a client of its own,
  // and both need closing.
  TDataClient* copy = FileManager().LoadClientFrom(*stream, FType, nullptr, {}, false);
  stream->Close();
  EXPECT_NE(bare, copy) << "internal clients are never shared";
  EXPECT_EQ("embedded bytes", Text(copy)->Text);
  TDataClient::Close(bare, true);
  TDataClient::Close(copy, true);
}

// Checks the binary layout of stored references: version, internal flag, variant, then either a
// file name or a length followed by that many bytes.
TEST_F(FileManagerClients, LegacyBinaryReferences) {
  WriteFile(Path(QStringLiteral("old.tst")), "old");
  auto reference = [](int32_t version, bool internal, const QByteArray& tail) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    StreamWriteInteger(b, version);
    // Version 1 has one more integer right after the version. A loader that did not skip it would
    // take its bytes for the flag and lose its place.
    if (version == 1) StreamWriteInteger(b, 99);
    StreamWriteBoolean(b, internal);
    // The creator reads exactly 4 bytes for its variant, so the tail begins directly after them.
    StreamWriteInteger(b, 4);  // the creator's variant
    b.write(tail);
    return bytes;
  };
  QByteArray nameBytes;
  {
    QBuffer b(&nameBytes);
    b.open(QIODevice::WriteOnly);
    // The name is relative and resolves only because the load below is given the temporary folder
    // as its root.
    StreamWriteString(b, QStringLiteral("old.tst"));
  }
  for (int32_t version : {1, 2}) {
    QByteArray bytes = reference(version, false, nameBytes);
    // QBuffer works on the array itself without copying it, so the array must outlive the buffer.
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TDataClient* c = FileManager().LoadClient(in, FType, nullptr, FDir.path(), false);
    EXPECT_EQ("old", Text(c)->Text) << version;
    TDataClient::Close(c, true);
  }
  {
    QByteArray internal;
    QBuffer b(&internal);
    b.open(QIODevice::WriteOnly);
    // The length has to equal the 5 bytes of "hello" that follow.
    StreamWriteInteger(b, 5);
    b.write("hello");
    QByteArray bytes = reference(2, true, internal);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TDataClient* c = FileManager().LoadClient(in, FType, nullptr, {}, false);
    EXPECT_EQ("hello", Text(c)->Text);
    TDataClient::Close(c, true);
  }
  // A newer version, and an embedded block longer than the stream.
  QByteArray newer = reference(3, false, nameBytes);
  QBuffer newerIn(&newer);
  newerIn.open(QIODevice::ReadOnly);
  // Versions 1 and 2 load with this same tail, so the number 3 alone causes the refusal.
  EXPECT_THROW(FileManager().LoadClient(newerIn, FType, nullptr, FDir.path(), false), EVersionMismatch);
  QByteArray shortBlock;
  {
    QBuffer b(&shortBlock);
    b.open(QIODevice::WriteOnly);
    // The block claims 1000000 bytes while 3 follow. Loading must fail instead of returning
    // shortened data.
    StreamWriteInteger(b, 1000000);
    b.write("abc");
  }
  QByteArray cut = reference(2, true, shortBlock);
  QBuffer cutIn(&cut);
  cutIn.open(QIODevice::ReadOnly);
  EXPECT_THROW(FileManager().LoadClient(cutIn, FType, nullptr, {}, false), EStreamError);
}

// SaveAs has three outcomes: an error when another client has the name, a new client when the old
// one is shared, and a plain save when the name is its own.
TEST_F(FileManagerClients, SaveAsSplitsASharedClientAndRefusesANameInUse) {
  WriteFile(Path(QStringLiteral("a.tst")), "a");
  WriteFile(Path(QStringLiteral("b.tst")), "b");
  TDataClient* a = FileManager().OpenClient(Path(QStringLiteral("a.tst")), FType, nullptr, false, {});
  // Adds a second use, which is what later makes SaveAs split the client instead of renaming it
  // for both holders.
  a->Copy();
  TDataClient* b = FileManager().OpenClient(Path(QStringLiteral("b.tst")), FType, nullptr, false, {});
  try {
    a->SaveAs(Path(QStringLiteral("b.tst")), true);
    FAIL() << "a name another client has";
  } catch (const EFileManagerError& e) {
    EXPECT_EQ(QStringLiteral("Файл \"%1\" в настоящее время используется").arg(Path(QStringLiteral("b.tst"))),
              e.Message());
  }
  // The refusal comes before anything is written, so the other file and the usage count are as
  // they were.
  EXPECT_EQ("b", ReadFile(Path(QStringLiteral("b.tst"))));
  EXPECT_EQ(2, a->UsageCount());

  Text(a)->Text = "changed";
  // One of the two uses moves to the new client: 2 becomes 1 and 1. The caller must go on with the
  // returned pointer for the new file.
  TDataClient* split = a->SaveAs(Path(QStringLiteral("c.tst")), true);
  EXPECT_NE(a, split);
  EXPECT_EQ(1, a->UsageCount());
  EXPECT_EQ(1, split->UsageCount());
  EXPECT_EQ(Path(QStringLiteral("c.tst")), split->FileName());
  EXPECT_EQ(Path(QStringLiteral("a.tst")), a->FileName());
  EXPECT_EQ("changed", ReadFile(Path(QStringLiteral("c.tst"))));
  EXPECT_EQ("a", ReadFile(Path(QStringLiteral("a.tst"))));
  EXPECT_EQ(split, FileManager().GetClient(Path(QStringLiteral("c.tst"))));

  // Saving to the client's own name saves in place.
  EXPECT_EQ(a, a->SaveAs(Path(QStringLiteral("a.tst")), true));
  EXPECT_EQ("changed", ReadFile(Path(QStringLiteral("a.tst"))));
  // The original is closed once, not twice, because its second use went to the split client.
  for (TDataClient* c : {a, b, split}) TDataClient::Close(c, true);
}

// The result depends on whether the new name already has a client: if so, the use moves there; if
// not, the client keeps its identity and reads the other file.
TEST_F(FileManagerClients, ChangeFileNameMovesToAnotherClientOrRereadsInPlace) {
  WriteFile(Path(QStringLiteral("a.tst")), "a");
  WriteFile(Path(QStringLiteral("b.tst")), "b");
  WriteFile(Path(QStringLiteral("c.tst")), "c");
  TDataClient* a = FileManager().OpenClient(Path(QStringLiteral("a.tst")), FType, nullptr, false, {});
  TDataClient* b = FileManager().OpenClient(Path(QStringLiteral("b.tst")), FType, nullptr, false, {});
  // The old client had one use, so moving it closes that client for good and the old pointer must
  // not be used again. The target goes from 1 use to 2.
  TDataClient* moved = a->ChangeFileName(Path(QStringLiteral("b.tst")));
  EXPECT_EQ(b, moved);
  EXPECT_EQ(2, b->UsageCount());
  EXPECT_EQ(nullptr, FileManager().GetClient(Path(QStringLiteral("a.tst")))) << "its last use was closed";
  // The client is shared by two uses, yet it is not split: both now see the new file.
  TDataClient* same = b->ChangeFileName(Path(QStringLiteral("c.tst")));
  EXPECT_EQ(b, same);
  EXPECT_EQ("c", Text(b)->Text);
  // The freshly loaded data starts its counter at 0, so the 1 is a notice sent after the data was
  // exchanged.
  EXPECT_EQ(1, Text(b)->ModifiedChanges) << "the layers hear of the new data";
  // One close for the client's own open and one for the use that moved to it.
  TDataClient::Close(b, true);
  TDataClient::Close(b, true);
}

// Data need not implement the client interfaces. Asking for an image then falls back to a default,
// whereas saving or asking for changes is an error.
TEST_F(FileManagerClients, DataWithoutTheInterfacesIsRefusedWhereNeeded) {
  WriteFile(Path(QStringLiteral("p.tst")), "p");
  TDataClient* c = FileManager().OpenClient(Path(QStringLiteral("p.tst")), FType, nullptr, false, {});
  c->Replace(std::make_unique<testing::TPlainData>());
  // The same number as for a client without data, so it comes from the client; the test text would
  // answer 77.
  EXPECT_EQ(24, c->ImageIndex());
  EXPECT_THROW(c->Save(), EFileManagerError);
  EXPECT_THROW(c->IsDataModified(), EFileManagerError);
  // The static form takes a null client and returns without an exception.
  TDataClient::Replace(nullptr, nullptr);
  // A silent close must still work with this data, although asking whether it is modified throws.
  TDataClient::Close(c, true);
}

// The second argument of Close is what silences the question: with false, a modified client asks
// before its data goes.
TEST_F(FileManagerClients, CloseAsksToSaveChangesUnlessSilent) {
  WriteFile(Path(QStringLiteral("m.tst")), "m");
  TDataClient* c = FileManager().OpenClient(Path(QStringLiteral("m.tst")), FType, nullptr, false, {});
  ASSERT_TRUE(c->Locked());
  Text(c)->Text = "saved on close";
  Text(c)->Modified = true;
  ui::ScriptedAnswers answers;
  // Close asks and goes on within the one call, so the answer has to be ready beforehand.
  answers.Answer(ui::mrYes);
  TDataClient::Close(c, false);
  ASSERT_EQ(1, answers.Questions().size());
  EXPECT_EQ(QStringLiteral("Файл \"%1\" был изменен. Сохранить сделанные изменения на диск?")
                .arg(Path(QStringLiteral("m.tst"))),
            answers.Questions()[0].Text);
  EXPECT_EQ("saved on close", ReadFile(Path(QStringLiteral("m.tst"))));
}

// The client records the file's size and compares it later. Each difference is offered once,
// whatever the answer, because the new size is recorded either way.
TEST_F(FileManagerClients, ChangesByAnotherUserAreOfferedOnceIncludingAnEmptiedFile) {
  const QString name = Path(QStringLiteral("shared.tst"));
  WriteFile(name, "first");
  TDataClient* c = FileManager().OpenClient(name, FType, nullptr, false, {});
  // The check asks this hook first and does nothing while it returns false.
  FileManager().CanCheckChangedFiles = [] { return true; };
  ui::ScriptedAnswers answers;
  // Gives up the lock, as when another user may write; taking it again below repeats the
  // comparison.
  c->Unlock(true);

  // Another user empties the file: size 0 is a change, not "nothing recorded".
  WriteFile(name, QByteArray());
  answers.Answer(ui::mrYes);
  FileManager().CheckChangedFiles();
  ASSERT_EQ(1, answers.Questions().size());
  EXPECT_TRUE(answers.Questions()[0].Text.startsWith(
      QStringLiteral("Файл \"%1\" был изменен другим пользователем.").arg(name)))
      << answers.Questions()[0].Text.toStdString();
  EXPECT_TRUE(Text(c)->Text.isEmpty()) << "reloaded";
  // The first check recorded size 0, so nothing differs now and the number of questions stays at
  // 1.
  FileManager().CheckChangedFiles();
  EXPECT_EQ(1, answers.Questions().size()) << "a second check stays silent";

  // A new size, answered No: recorded all the same.
  WriteFile(name, "a much longer text");
  answers.Answer(ui::mrNo);
  // Taking the lock compares sizes as well, so it asks without a call of CheckChangedFiles.
  c->Lock();
  EXPECT_EQ(2, answers.Questions().size());
  EXPECT_TRUE(Text(c)->Text.isEmpty()) << "not reloaded";
  // The text has 18 characters. The size is recorded although the old, empty text was kept.
  EXPECT_EQ(18, c->FileSize());
  c->Unlock(true);

  // A file that cannot be read switches the check off.
  QFile::remove(name);
  FileManager().CheckChangedFiles();
  EXPECT_EQ(2, answers.Questions().size());
  // -1 stands for a size that could not be read, distinct from 0 for an empty file. With it
  // recorded, the file's return below raises no question.
  EXPECT_EQ(-1, c->FileSize());
  WriteFile(name, "back");
  FileManager().CheckChangedFiles();
  EXPECT_EQ(2, answers.Questions().size());

  FileManager().CanCheckChangedFiles = [] { return false; };
  WriteFile(name, "changed while no document window is active");
  c->Reload(false, QString());
  // One byte where a longer text stood is a real difference in size, so the silence that follows
  // is owed to the hook.
  WriteFile(name, "x");
  FileManager().CheckChangedFiles();
  EXPECT_EQ(2, answers.Questions().size());
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
  // The hook belongs to the shared manager and would otherwise stay in force for later tests.
  FileManager().CanCheckChangedFiles = nullptr;
  TDataClient::Close(c, true);
}

TEST_F(FileManagerClients, LayersDescriptionNamesTheLayersThatShowTheClient) {
  const QString name = Path(QStringLiteral("layer.tst"));
  WriteFile(name, "1");
  TDataClient* c = FileManager().OpenClient(name, FType, nullptr, false, {});
  c->Unlock(true);
  FileManager().CanCheckChangedFiles = [] { return true; };
  // The client itself knows nothing of layers; this hook supplies their names for the question,
  // and an empty list for other clients.
  SetDataClientLayersHook([c](TDataClient* client) {
    return client == c ? QStringList{QStringLiteral("Дороги"), QStringLiteral("Реки"), QStringLiteral("Дома")}
                       : QStringList();
  });
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrNo);
  // The size goes from 1 to 2, which is enough for the check to notice.
  WriteFile(name, "22");
  FileManager().CheckChangedFiles();
  ASSERT_EQ(1, answers.Questions().size());
  // Three names show both joints: a comma between the earlier ones and "и" before the last.
  EXPECT_TRUE(answers.Questions()[0].Text.startsWith(
      QStringLiteral("Файл \"%1\" (слои \"Дороги\", \"Реки\" и \"Дома\") был изменен").arg(name)))
      << answers.Questions()[0].Text.toStdString();
  // The hook captured this test's client pointer, so it is removed before the client is closed.
  SetDataClientLayersHook(nullptr);
  FileManager().CanCheckChangedFiles = nullptr;
  TDataClient::Close(c, true);
}

// Two notices go out for the same object, one before and one after the removal, so exactly one may
// be heard.
TEST(FileManagerNotices, DataModifiedListenersHearUntilRemoved) {
  TTextData data;
  int heard = 0;
  // Adds 1 only when the notice is about this object. The listener refers to local variables, so
  // it must be removed before they go out of scope.
  const int32_t cookie = AddDataModifiedListener([&](TObject* d) { heard += d == &data; });
  NotifyDataModifiedChanged(&data);
  RemoveDataModifiedListener(cookie);
  NotifyDataModifiedChanged(&data);
  EXPECT_EQ(1, heard);
}

}  // namespace
}  // namespace tavex
