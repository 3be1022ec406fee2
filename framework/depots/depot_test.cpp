/*
 * Checks depots from single items up to whole files: in memory, in compound files and over a
 * database backend that is itself kept in memory. The tests share no depot, and those that touch
 * the disk use a temporary folder removed at the end. Storage errors are compared by their code,
 * and directories by a list of names and kinds. The last test registers a backend under a type
 * name and must unregister it, because the test of names before it expects that no backend is
 * there.
 */
#include "framework/depots/depot.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

#include <sys/stat.h>

#include "framework/depots/db_depot.h"
#include "framework/depots/depots_test_support.h"
#include "framework/depots/storage_depot.h"
#include "framework/streams/property_stream_binary.h"
#include "framework/streams/property_stream_old.h"
#include "framework/streams/property_stream_xml.h"
#include "testing/peer_tools.h"

namespace tavex {
namespace {

// Gives the code of an EStorageResultError, or S_OK when F returns normally. Other exceptions pass
// through and fail the test, so a wrong exception type is not mistaken for a wrong code.
HRESULT StorageCode(const std::function<void()>& F) {
  try {
    F();
  } catch (const EStorageResultError& e) {
    return e.ErrorCode();
  }
  return S_OK;
}

// A file that cannot be opened reads as empty, so tests that need to know whether it exists ask
// QFile::exists.
QByteArray FileBytes(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFileBytes(const QString& Name, const QByteArray& Bytes) {
  QFile f(Name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Bytes);
}

// Names and kinds of a directory, in order.
QStringList Items(TDepotDir& D) {
  // An entry such as "Top:2" is a name with the number of its TDepotItemType: 1 a directory, 2 a
  // byte stream, 3 a property stream.
  QStringList r;
  for (int32_t i = 0; i < D.GetItemCount(); ++i) {
    QString name;
    TDepotItemType type = ditError;
    D.GetItemInfo(i, name, type);
    r << QStringLiteral("%1:%2").arg(name).arg(int(type));
  }
  return r;
}

TEST(Depots, UniqueNamesFindItemAndItemKinds) {
  auto depot = CreateMemoryDepot();
  TDepotDir& root = *depot->Root();
  EXPECT_EQ(root.MakeUniqueItemName(QStringLiteral("Layer")), QStringLiteral("Layer"));
  int32_t index = 5;
  EXPECT_EQ(root.MakeUniqueItemName(QStringLiteral("Layer"), index), QStringLiteral("Layer5"));
  EXPECT_EQ(index, 6);
  root.WriteStream(QStringLiteral("Layer"), QByteArray("plain bytes"));
  // An empty stream is an item too: with "Layer" and "Layer0" taken, the first free name is
  // "Layer1".
  root.WriteStream(QStringLiteral("Layer0"), QByteArray());
  EXPECT_EQ(root.MakeUniqueItemName(QStringLiteral("Layer")), QStringLiteral("Layer1"));

  // The stream returned is dropped, so it is freed at the end of this statement and the item is
  // complete before the search below.
  root.SaveInfo(QStringLiteral("TavexGIS"), QStringLiteral("Карта"), QStringLiteral("План"), QString(), QString(),
                QString());
  TDepotItemType type = ditError;
  EXPECT_GE(root.FindItem(QStringLiteral("documentinfo"), &type), 0);
  EXPECT_EQ(type, ditPropertyStream);
  EXPECT_EQ(root.FindItem(QStringLiteral("nothing")), -1);
  root.FindItem(QStringLiteral("LAYER"), &type);
  EXPECT_EQ(type, ditStream);
  root.CreateDir(QStringLiteral("Слои"));
  root.FindItem(QStringLiteral("Слои"), &type);
  EXPECT_EQ(type, ditDirectory);

  QString app, docType, caption, description, author, company;
  EXPECT_TRUE(root.LoadInfo(app, docType, caption, description, author, company));
  EXPECT_EQ(caption, QStringLiteral("План"));
  std::unique_ptr<TDepotDir> sub;
  ASSERT_TRUE(root.OpenDir(QStringLiteral("Слои"), sub, false, false));
  // caption still holds the value read above, so finding it empty afterwards shows that LoadInfo
  // clears its outputs when "DocumentInfo" is missing.
  EXPECT_FALSE(sub->LoadInfo(app, docType, caption, description, author, company));
  EXPECT_TRUE(caption.isEmpty());

  // Empty names never reach the storage.
  EXPECT_THROW(root.CreateDir(QString()), Exception);
  // Opening with ExceptionIfFailed false reports an empty name as not found, while creating,
  // deleting and renaming raise.
  EXPECT_FALSE(root.OpenDir(QString(), sub, false, false));
  EXPECT_THROW(root.CreateStream(QString()), Exception);
  EXPECT_THROW(root.DeleteItem(QString()), Exception);
  EXPECT_THROW(root.RenameItem(QStringLiteral("Layer"), QString()), Exception);
  // Names the format cannot hold are the storage's error.
  EXPECT_EQ(StorageCode([&] { root.CreateStream(QStringLiteral("a/b")); }), STG_E_INVALIDNAME);
  // Renaming to a free name succeeds; "layer" is refused because it equals the existing "Layer"
  // apart from case. Deleting ignores case as well, so the second delete finds nothing left.
  EXPECT_TRUE(root.RenameItem(QStringLiteral("Layer0"), QStringLiteral("Layer9")));
  EXPECT_FALSE(root.RenameItem(QStringLiteral("Layer9"), QStringLiteral("layer")));
  EXPECT_TRUE(root.DeleteItem(QStringLiteral("layer9")));
  EXPECT_FALSE(root.DeleteItem(QStringLiteral("Layer9")));
}

TEST(Depots, PreviewAsPngAndBmpAsFallback) {
  auto depot = CreateMemoryDepot();
  TDepotDir& root = *depot->Root();
  root.SavePreview(QImage());
  EXPECT_EQ(root.FindItem(QStringLiteral("DocumentPreview")), -1) << "an empty picture writes nothing";
  EXPECT_TRUE(root.LoadPreview().isNull());
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  root.SavePreview(image);
  QImage back = root.LoadPreview();
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.size(), image.size());
  EXPECT_EQ(back.pixel(1, 1), image.pixel(1, 1));
  // A BMP under the preview's name, or under an older name, still reads.
  auto other = CreateMemoryDepot();
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  // The picture is stored under the older name alone: without that name LoadPreview finds nothing,
  // with it the PNG decoder fails and BMP is tried.
  other->Root()->WriteStream(QStringLiteral("Preview"), bmp);
  EXPECT_TRUE(other->Root()->LoadPreview().isNull());
  EXPECT_EQ(other->Root()->LoadPreview(QStringLiteral("Preview")).size(), image.size());
}

TEST(StorageDepots, FilesMissingForeignReadOnlyAndSharedAccess) {
  QTemporaryDir dir;
  // The folder "sub" does not exist yet, so OpenDepot with CanCreate has to make it as well as the
  // file.
  const QString file = dir.filePath(QStringLiteral("sub/plan.tgd"));
  TStorageDepot depot;
  EXPECT_EQ(StorageCode([&] { depot.OpenDepot(file, false, false); }), STG_E_FILENOTFOUND);
  bool created = false;
  depot.OpenDepot(file, false, true, &created);
  EXPECT_TRUE(created);
  EXPECT_EQ(depot.FileName(), file);
  depot.Root()->WriteStream(QStringLiteral("Data"), QByteArray("12345"));
  depot.SetClassId("{600F0003-170B-11D7-A13A-0050BF5A903A}"_guid);
  depot.CloseDepot();  // a modified depot is written when it closes

  // Reading from a depot open for writing leaves the file as it is.
  auto inode = [&] {
    // The inode number tells one file from another of the same name. If closing wrote the depot
    // through a new file renamed over the old one, the number would change even though the bytes
    // were equal.
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    return st.st_ino;
  };
  const auto written = inode();
  depot.OpenDepot(file, false, false);
  {
    std::unique_ptr<QIODevice> s;
    ASSERT_TRUE(depot.Root()->OpenStream(QStringLiteral("Data"), s, false, true));
    EXPECT_EQ(s->readAll(), QByteArray("12345"));
  }
  depot.CloseDepot();
  EXPECT_EQ(inode(), written);

  // Held for writing, the file refuses every other open, and CanCreate leaves it alone.
  depot.OpenDepot(file, false, false);
  // The bytes are taken while depot holds the file, to show that the refused calls, among them
  // CreateDepot with a backup asked for, neither empty it nor move it to "~".
  const QByteArray before = FileBytes(file);
  {
    TStorageDepot other;
    EXPECT_EQ(StorageCode([&] { other.OpenDepot(file, true, false); }), STG_E_SHAREVIOLATION);
    EXPECT_EQ(StorageCode([&] { other.OpenDepot(file, false, true); }), STG_E_SHAREVIOLATION);
    EXPECT_EQ(StorageCode([&] { other.CreateDepot(file, true); }), STG_E_SHAREVIOLATION);
  }
  EXPECT_EQ(FileBytes(file), before);
  EXPECT_FALSE(QFile::exists(file + u'~'));
  depot.CloseDepot();

  // Readers share; a writer waits for them.
  TStorageDepot reader1, reader2, writer;
  reader1.OpenDepot(file, true, false);
  reader2.OpenDepot(file, true, false);
  // Both readers must stay open until the writer has been tried, else its refusal would prove
  // nothing.
  EXPECT_EQ(StorageCode([&] { writer.OpenDepot(file, false, false); }), STG_E_SHAREVIOLATION);
  std::unique_ptr<QIODevice> s;
  ASSERT_TRUE(reader1.Root()->OpenStream(QStringLiteral("data"), s, false, true));
  EXPECT_EQ(s->readAll(), QByteArray("12345"));
  EXPECT_EQ(reader1.ClassId(), "{600F0003-170B-11D7-A13A-0050BF5A903A}"_guid);
  EXPECT_EQ(StorageCode([&] { reader1.Root()->CreateStream(QStringLiteral("New")); }), STG_E_ACCESSDENIED);
  // ExceptionIfFailed is false, yet this raises: making the missing item needs write access, which
  // a read-only depot refuses with an error of its own.
  EXPECT_EQ(StorageCode([&] { reader1.Root()->OpenStream(QStringLiteral("New"), s, true, false); }),
            STG_E_ACCESSDENIED);
  EXPECT_EQ(StorageCode([&] { reader1.Root()->OpenStream(QStringLiteral("Missing"), s, false, true); }),
            STG_E_FILENOTFOUND);
  reader1.CloseDepot();
  reader2.CloseDepot();

  // A file that is no compound file goes to the "~" backup and a new depot takes its name.
  const QString foreign = dir.filePath(QStringLiteral("notes.tgd"));
  WriteFileBytes(foreign, QByteArray("just some text"));
  EXPECT_EQ(StorageCode([&] { depot.OpenDepot(foreign, false, false); }), STG_E_FILEALREADYEXISTS);
  depot.OpenDepot(foreign, false, true, &created);
  EXPECT_TRUE(created);
  EXPECT_EQ(FileBytes(foreign + u'~'), QByteArray("just some text"));
  EXPECT_EQ(depot.Root()->GetItemCount(), 0);
  depot.CloseDepot();

  // A damaged compound file is not replaced, CanCreate or not.
  QByteArray damaged = FileBytes(file);
  // Just the tail is cut, so the file still begins with the compound file signature. It counts as
  // a damaged depot and is refused, where the text file above was moved aside.
  damaged.truncate(damaged.size() - 512);
  const QString broken = dir.filePath(QStringLiteral("broken.tgd"));
  WriteFileBytes(broken, damaged);
  EXPECT_EQ(StorageCode([&] { depot.OpenDepot(broken, false, true); }), STG_E_INVALIDHEADER);
  EXPECT_EQ(FileBytes(broken), damaged);
  EXPECT_FALSE(QFile::exists(broken + u'~'));
}

// A compound file made by another program opens as a depot with its items.
TEST(StorageDepots, AFileMadeByGsfOpens) {
  TAVEX_REQUIRE_PEER("gsf", "libgsf-bin");
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("in/Схема")));
  // 5000 bytes is above the format's usual cutoff of 4096, under which streams go into the mini
  // stream, and "top" is below it, so both ways of storing content are met.
  WriteFileBytes(dir.filePath(QStringLiteral("in/Схема/Узел")), QByteArray(5000, 'n'));
  WriteFileBytes(dir.filePath(QStringLiteral("in/Top")), QByteArray("top"));
  QProcess p;
  p.setWorkingDirectory(dir.filePath(QStringLiteral("in")));
  p.start(QStringLiteral("gsf"), {QStringLiteral("createole"), dir.filePath(QStringLiteral("g.ole")), QStringLiteral("Схема"),
                                  QStringLiteral("Top")});
  ASSERT_TRUE(p.waitForFinished(-1));
  ASSERT_EQ(p.exitCode(), 0);
  TStorageDepot depot;
  depot.OpenDepot(dir.filePath(QStringLiteral("g.ole")), true, false);
  // The compound file format orders names by length first, so "Top" with 3 letters comes before
  // "Схема" with 5 although it was passed second.
  EXPECT_EQ(Items(*depot.Root()), (QStringList{QStringLiteral("Top:2"), QStringLiteral("Схема:1")}));
  std::unique_ptr<TDepotDir> sub;
  ASSERT_TRUE(depot.Root()->OpenDir(QStringLiteral("Схема"), sub, false, true));
  std::unique_ptr<QIODevice> s;
  ASSERT_TRUE(sub->OpenStream(QStringLiteral("Узел"), s, false, true));
  EXPECT_EQ(s->readAll(), QByteArray(5000, 'n'));
}

TEST(StorageDepots, MemoryRoundTripSaveAsAndBackups) {
  QTemporaryDir dir;
  auto memory = CreateMemoryDepot();
  {
    std::unique_ptr<TDepotDir> sub = memory->Root()->CreateDir(QStringLiteral("Схема"));
    sub->WriteStream(QStringLiteral("Узел"), QByteArray(5000, 'u'));
  }
  memory->Root()->WriteStream(QStringLiteral("Top"), QByteArray("t"));
  QBuffer bytes;
  bytes.open(QIODevice::ReadWrite);
  // A depot can sit in the middle of a stream: saving starts at the current position, here 6 after
  // "prefix", and loading needs the stream put back to that same 6.
  bytes.write("prefix");
  memory->SaveToBinaryStream(&bytes);
  bytes.seek(6);
  auto back = OpenDepotFromStream(&bytes);
  EXPECT_EQ(Items(*back->Root()), Items(*memory->Root()));
  std::unique_ptr<TDepotDir> sub;
  ASSERT_TRUE(back->Root()->OpenDir(QStringLiteral("схема"), sub, false, true));
  std::unique_ptr<QIODevice> s;
  ASSERT_TRUE(sub->OpenStream(QStringLiteral("Узел"), s, false, true));
  EXPECT_EQ(s->readAll(), QByteArray(5000, 'u'));
  sub.reset();
  s.reset();

  // SaveAs replaces a file of that name; the depot then works on it.
  const QString target = dir.filePath(QStringLiteral("saved.tgd"));
  WriteFileBytes(target, QByteArray("old content"));
  back->SaveAs(target);
  EXPECT_EQ(back->FileName(), target);
  // Written after SaveAs, so finding "Later" in the reopened target shows that the depot went on
  // working on the file and not in memory.
  back->Root()->WriteStream(QStringLiteral("Later"), QByteArray("l"));
  back->Commit();
  back->CloseDepot();
  TStorageDepot reopened;
  reopened.OpenDepot(target, true, false);
  EXPECT_GE(reopened.Root()->FindItem(QStringLiteral("Later")), 0);
  EXPECT_GE(reopened.Root()->FindItem(QStringLiteral("Top")), 0);
  reopened.CloseDepot();

  // Creating with a backup twice keeps only the last previous version.
  TStorageDepot first;
  // The first creation moves the SaveAs file to "~", the second moves version 1 over it. The
  // backup must therefore equal the bytes read between the two.
  first.CreateDepot(target, true);
  first.Root()->WriteStream(QStringLiteral("Version"), QByteArray("1"));
  first.CloseDepot();
  const QByteArray version1 = FileBytes(target);
  first.CreateDepot(target, true);
  first.CloseDepot();
  EXPECT_EQ(FileBytes(target + u'~'), version1);
  // The depot is closed, so the storage depot's Commit raises E_FAIL instead of quietly doing
  // nothing as the base version does.
  EXPECT_EQ(StorageCode([&] { first.Commit(); }), E_FAIL);
}

// Export into one property stream in each format and import into a new depot.
TEST(Depots, ExportAndImportKeepEveryItem) {
  QTemporaryDir dir;
  auto depot = CreateMemoryDepot();
  TDepotDir& root = *depot->Root();
  root.SaveInfo(QStringLiteral("TavexGIS"), QStringLiteral("Карта"), QStringLiteral("План 1"), QString(),
                QStringLiteral("Иванов"), QString());
  // The length is given because the content starts with a zero byte, at which a plain C string
  // would end: 3 control bytes and the 6 of " bytes" make 9.
  root.WriteStream(QStringLiteral("Bytes"), QByteArray("\x00\x01\x02 bytes", 9));
  // One item per format, each holding its own item name as a value and a nested folder, so that a
  // mixed-up or flattened copy would show.
  for (const auto& [name, cls] : std::map<QString, TPropertyStreamClass>{{QStringLiteral("Old"), &TPropertyStreamOld::Format},
                                                                         {QStringLiteral("Binary"), &TPropertyStreamBinary::Format},
                                                                         {QStringLiteral("Xml"), &TPropertyStreamXML::Format}}) {
    std::unique_ptr<TPropertyStream> ps = root.CreatePropertyStream(name, QString(), cls);
    ASSERT_TRUE(ps) << name.toStdString();
    ps->WriteString(QStringLiteral("Name"), name, QString());
    ps->CreateDir(QStringLiteral("Inner"));
    ps->WriteInteger(QStringLiteral("N"), 7, 0);
    ps->Close();
  }
  {
    // An XML stream with a root of its own is exported too.
    std::unique_ptr<TPropertyStream> shape =
        root.CreatePropertyStream(QStringLiteral("Shape"), QStringLiteral("Shape"), &TPropertyStreamXML::Format);
    // The export is not told the root type "Shape"; it opens property streams with
    // TPropertyStreamXML::IgnoreStreamType to accept it.
    shape->WriteString(QStringLiteral("Name"), QStringLiteral("Shape"), QString());
    shape->CreateDir(QStringLiteral("Inner"));
    shape->WriteInteger(QStringLiteral("N"), 7, 0);
    shape->Close();
  }
  {
    std::unique_ptr<TDepotDir> sub = root.CreateDir(QStringLiteral("Слои"));
    sub->WriteStream(QStringLiteral("Слой 1"), QByteArray(6000, 's'));
    sub->CreateDir(QStringLiteral("Пусто"));
  }
  for (TPropertyStreamClass cls : {&TPropertyStreamOld::Format, &TPropertyStreamBinary::Format, &TPropertyStreamXML::Format}) {
    SCOPED_TRACE(cls->ClassName.toStdString());
    const QString file = dir.filePath(QStringLiteral("export.%1").arg(cls->ClassName));
    // A backup is asked for though no file of this name exists yet; that must not fail the save.
    depot->SaveToPropertyFile(file, QStringLiteral("Depot"), cls, true);
    if (cls == &TPropertyStreamXML::Format) {
      QProcess lint;
      lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
      // waitForFinished returns false when xmllint cannot be started, and the check is then left
      // out without failing the test.
      if (lint.waitForFinished(-1)) {
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
      }
    }
    auto copy = CreateMemoryDepot();
    copy->LoadFromPropertyFile(file, QStringLiteral("Depot"), cls);
    EXPECT_EQ(Items(*copy->Root()), Items(root));
    std::unique_ptr<QIODevice> s;
    ASSERT_TRUE(copy->Root()->OpenStream(QStringLiteral("Bytes"), s, false, true));
    EXPECT_EQ(s->readAll(), QByteArray("\x00\x01\x02 bytes", 9));
    std::unique_ptr<TDepotDir> sub;
    ASSERT_TRUE(copy->Root()->OpenDir(QStringLiteral("Слои"), sub, false, true));
    EXPECT_EQ(Items(*sub), (QStringList{QStringLiteral("Пусто:1"), QStringLiteral("Слой 1:2")}));
    ASSERT_TRUE(sub->OpenStream(QStringLiteral("Слой 1"), s, false, true));
    EXPECT_EQ(s->readAll(), QByteArray(6000, 's'));
    for (const QString& name : {QStringLiteral("Old"), QStringLiteral("Binary"), QStringLiteral("Xml"), QStringLiteral("Shape")}) {
      std::unique_ptr<TPropertyStream> ps;
      ASSERT_TRUE(copy->Root()->OpenPropertyStream(name, ps, false));
      EXPECT_EQ(ps->Class(), DefaultPropertyStreamClass()) << "imported streams are in the default format";
      EXPECT_EQ(ps->ReadString(QStringLiteral("Name"), QString()), name);
      // The import copies the whole item folder, so the entry holding the item's name in the
      // export turns up inside the imported stream.
      EXPECT_EQ(ps->ReadString(QStringLiteral("Depot-DirItemName"), QString()), name);
      ASSERT_TRUE(ps->OpenDir(QStringLiteral("Inner")));
      EXPECT_EQ(ps->ReadInteger(QStringLiteral("N"), 0), 7);
    }
    QString app, docType, caption, description, author, company;
    EXPECT_TRUE(copy->Root()->LoadInfo(app, docType, caption, description, author, company));
    EXPECT_EQ(caption, QStringLiteral("План 1"));
    EXPECT_EQ(author, QStringLiteral("Иванов"));
  }
}

// A directory whose middle item cannot be read: export skips its number.
class TDirWithABadItem : public TStorageDepotDir {
 public:
  using TStorageDepotDir::TStorageDepotDir;
  void GetItemInfo(int32_t Index, QString& Name, TDepotItemType& ItemType) override {
    TStorageDepotDir::GetItemInfo(Index, Name, ItemType);
    if (Index == 1) ItemType = ditError;
  }
};

class TDepotWithABadItem : public TStorageDepot {
 public:
  // The items are written through the real root directory first; FDir then wraps the same storage
  // and reports the second of them as unreadable.
  TDepotWithABadItem() {
    CreateDepotInMemory();
    for (const char* name : {"A", "B", "C"}) RootDir()->WriteStream(QString::fromLatin1(name), QByteArray(name));
    FDir = std::make_unique<TDirWithABadItem>(this, RootDir()->Storage());
  }
  TDepotDir* Root() override { return FDir.get(); }

 private:
  // Declared in the derived class, so it is destroyed before the storage depot under it, whose
  // storage it uses.
  std::unique_ptr<TDirWithABadItem> FDir;
};

TEST(Depots, ExportSkipsUnreadableItemsAndKeepsTheirNumbers) {
  TDepotWithABadItem depot;
  ComPtr<IStream> memory = CreateMemoryIStream();
  {
    std::unique_ptr<TPropertyStream> s = OpenPropertyStreamOnIStream(memory, QString(), false, &TPropertyStreamBinary::Format);
    depot.SaveTo(s.get());
  }
  auto copy = CreateMemoryDepot();
  std::unique_ptr<TPropertyStream> s = OpenPropertyStreamOnIStream(memory, QString(), false, nullptr);
  ASSERT_TRUE(s);
  // The count includes the skipped item, so it is 3 with two folders present; the import must live
  // with the gap at 1.
  EXPECT_EQ(s->ReadInteger(QStringLiteral("Depot-DirItemCount"), 0), 3);
  EXPECT_TRUE(s->ItemExists(QStringLiteral("Depot-DirItem-0")));
  EXPECT_FALSE(s->ItemExists(QStringLiteral("Depot-DirItem-1")));
  EXPECT_TRUE(s->ItemExists(QStringLiteral("Depot-DirItem-2")));
  copy->LoadFrom(s.get());
  EXPECT_EQ(Items(*copy->Root()), (QStringList{QStringLiteral("A:2"), QStringLiteral("C:2")}));
}

// A damaged item count imports the items that exist, at once; folders nested
// past any depot's depth are refused.
TEST(Depots, ImportOfADamagedTreeIsBounded) {
  for (TPropertyStreamClass cls : {&TPropertyStreamBinary::Format, &TPropertyStreamXML::Format}) {
    SCOPED_TRACE(cls->ClassName.toStdString());
    ComPtr<IStream> memory = CreateMemoryIStream();
    {
      std::unique_ptr<TPropertyStream> s = OpenPropertyStreamOnIStream(memory, QString(), false, cls);
      // The largest 32-bit count stands against two folders, 7 and 2. Import collects the folders
      // that exist, sorts them to 2, 7 and opens just those, where trying each number would take
      // over two billion steps.
      s->WriteInteger(QStringLiteral("Depot-DirItemCount"), 2147483647, 0);
      for (const int n : {7, 2}) {
        s->CreateDir(QStringLiteral("Depot-DirItem-%1").arg(n));
        s->WriteString(QStringLiteral("Depot-DirItemName"), QStringLiteral("S%1").arg(n), QString());
        s->WriteByte(QStringLiteral("Depot-DirItemType"), uint8_t(ditStream), 0);
        s->Close();
      }
    }
    auto copy = CreateMemoryDepot();
    std::unique_ptr<TPropertyStream> s = OpenPropertyStreamOnIStream(memory, QString(), false, nullptr);
    ASSERT_TRUE(s);
    copy->LoadFrom(s.get());
    EXPECT_EQ(Items(*copy->Root()), (QStringList{QStringLiteral("S2:2"), QStringLiteral("S7:2")}));
  }
  ComPtr<IStream> memory = CreateMemoryIStream();
  {
    std::unique_ptr<TPropertyStream> s = OpenPropertyStreamOnIStream(memory, QString(), false, &TPropertyStreamBinary::Format);
    // Nothing is closed here, so each folder lies inside the one before: 70 levels against the 64
    // that ImportDir allows. The count goes in before the folder because it belongs to the
    // parent's level.
    for (int depth = 0; depth < 70; ++depth) {
      s->WriteInteger(QStringLiteral("Depot-DirItemCount"), 1, 0);
      s->CreateDir(QStringLiteral("Depot-DirItem-0"));
      s->WriteString(QStringLiteral("Depot-DirItemName"), QStringLiteral("D"), QString());
      s->WriteByte(QStringLiteral("Depot-DirItemType"), uint8_t(ditDirectory), 0);
    }
  }
  auto copy = CreateMemoryDepot();
  std::unique_ptr<TPropertyStream> s = OpenPropertyStreamOnIStream(memory, QString(), false, nullptr);
  ASSERT_TRUE(s);
  EXPECT_THROW(copy->LoadFrom(s.get()), EPropertyStream);
}

// A failed save keeps the old file; a good one moves it to the backup.
TEST(Depots, PropertyFileSavesThroughATemporaryFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("depot.xml"));
  WriteFileBytes(file, QByteArray("previous"));
  auto depot = CreateMemoryDepot();
  depot->Root()->WriteStream(QStringLiteral("S"), QByteArray("s"));
  depot->SaveToXmlFile(file, QStringLiteral("Depot"), true);
  EXPECT_EQ(FileBytes(file + u'~'), QByteArray("previous"));
  const QByteArray saved = FileBytes(file);
  EXPECT_TRUE(saved.startsWith("<?xml"));
  // A closed depot cannot be exported: the file and its backup stay as they were.
  TStorageDepot closed;
  // The temporary has been made by the time SaveTo finds the depot closed, so this also checks
  // that a failed save removes it. The backup must be untouched because it is taken after the
  // export.
  EXPECT_EQ(StorageCode([&] { closed.SaveToXmlFile(file, QStringLiteral("Depot"), true); }), E_FAIL);
  EXPECT_EQ(FileBytes(file), saved);
  EXPECT_EQ(FileBytes(file + u'~'), QByteArray("previous"));
  // The two entries are the file and its backup. Hidden files are counted, so a temporary with a
  // dotted name would show.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";
}

TEST(Depots, NamesAndTheDatabaseDepotWithoutABackend) {
  EXPECT_TRUE(IsDBDepotFileName(QStringLiteral(":Main:Plan 1")));
  EXPECT_FALSE(IsDBDepotFileName(QString()));
  EXPECT_EQ(ExtractDBDepotName(QStringLiteral(":Main:Plan 1")), QStringLiteral("Main"));
  EXPECT_EQ(ExtractDBDepotName(QStringLiteral(":Main")), QStringLiteral("Main"));
  EXPECT_EQ(NormalizeDepotFileName(QStringLiteral(":Main:Plan 1")), QStringLiteral("MAIN"));
  EXPECT_EQ(NormalizeDepotFileName(QStringLiteral("/tmp/a/../Plans/plan.tgd")),
            NormalizeDepotFileName(QStringLiteral("/TMP/PLANS/Plan.TGD")));
  EXPECT_EQ(DepotBackupFileName(QStringLiteral("plan.xml")), QStringLiteral("plan.xml~"));
  EXPECT_FALSE(IsDotNet20Installed());
  try {
    OpenDepotFile(QStringLiteral(":Main:Plan 1"), false, true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Отсутствует .NET Framework 2.0"));
  }
}

// ---- a database depot over an in-memory backend ----

using depottest::MemoryDBDocuments;
using depottest::TMemoryDBBackend;

TEST(DBDepots, ForwardToTheBackendAndReplaceItemsOfOneName) {
  RegisterManagedType(QStringLiteral("Tavex.Depot.Depot"),
                      [] { return ComPtr<IUnknown>(static_cast<IDepot*>(MakeComObject<TMemoryDBBackend>().get())); });
  // operator[] puts an empty document into the map, so opening with CanCreate false finds one.
  MemoryDBDocuments()[QStringLiteral(":Main:Plan 1")];
  {
    bool created = true;
    std::unique_ptr<TDepot> depot = OpenDepotFile(QStringLiteral(":Main:Plan 1"), false, false, &created);
    EXPECT_FALSE(created);
    TDepotDir& root = *depot->Root();
    root.WriteStream(QStringLiteral("Item"), QByteArray("first"));
    root.CreateDir(QStringLiteral("Item"));  // replaces the stream
    TDepotItemType type = ditError;
    // Index 0 and a count of 1 show that the directory took the stream's place and was not added
    // beside it.
    EXPECT_EQ(root.FindItem(QStringLiteral("Item"), &type), 0);
    EXPECT_EQ(type, ditDirectory);
    EXPECT_EQ(root.GetItemCount(), 1);
    root.WriteStream(QStringLiteral("Data"), QByteArray("bytes"));
    {
      std::unique_ptr<QIODevice> s;
      ASSERT_TRUE(root.OpenStream(QStringLiteral("Data"), s, false, true));
      EXPECT_EQ(s->readAll(), QByteArray("bytes"));
      // Reading has moved the position to the end, so the write appends: the 5 bytes become
      // "bytes+more".
      s->write("+more");
    }  // handed back when freed
    std::unique_ptr<QIODevice> s;
    ASSERT_TRUE(root.OpenStream(QStringLiteral("Data"), s, false, true));
    EXPECT_EQ(s->readAll(), QByteArray("bytes+more"));
    try {
      depot->SaveAs(QStringLiteral(":Main:Plan 2"));
      ADD_FAILURE() << "SaveAs did nothing silently";
    } catch (const EStorageException& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Ошибка сохранения в другой файл"));
    }
    EXPECT_THROW(depot->ClassId(), EStorageException);
    s.reset();
    // A content the backend refuses: Flush raises, freeing the stream only logs.
    root.WriteStream(QStringLiteral("Locked"), QByteArray());
    ASSERT_TRUE(root.OpenStream(QStringLiteral("Locked"), s, false, true));
    s->write("x");
    // The caller learns of a refusal by calling Flush; a destructor has no way to report it. Flush
    // is not part of QIODevice, hence the cast.
    EXPECT_THROW(static_cast<TDBStream*>(s.get())->Flush(), Exception);
    ASSERT_TRUE(root.OpenStream(QStringLiteral("Locked"), s, false, true));
    EXPECT_NO_THROW(s.reset());
  }
  // A backend failure on open leaves a closed depot and passes its message on.
  TDBDepot depot;
  // The depot is made directly and not through OpenDepotFile, whose object would be gone after the
  // exception, so that its closed state can be checked.
  try {
    depot.OpenDepot(QStringLiteral(":Other"), false, false);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Нет документа :Other"));
  }
  EXPECT_FALSE(depot.IsDepotOpen());
  // Takes the backend out again, so the test that expects none still holds when tests are repeated
  // or shuffled in one process.
  UnregisterManagedType(QStringLiteral("Tavex.Depot.Depot"));
}

}  // namespace
}  // namespace tavex
