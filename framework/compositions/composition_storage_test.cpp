/*
 * Round-trips compositions through files, embedded streams, depots, bare property streams and
 * database names, then checks what loading does with missing or damaged content and what a failed
 * save leaves behind. FillStoredComposition and ExpectStoredComposition are the two halves of the
 * usual check: one sets the values, a save and a load follow, and the other compares the loaded
 * object. StoredContentOf gives a view of the raw items instead, TStorageChangeLog collects the
 * changes reported meanwhile, and the gsf and xmllint tools read saved files independently of the
 * program's own readers.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <chrono>
#include <cmath>
#include <map>

#include "framework/compositions/bookmarks.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/composition_lists.h"
#include "framework/depots/db_depot.h"
#include "framework/depots/depot.h"
#include "framework/depots/depots_test_support.h"
#include "framework/depots/storage_depot.h"
#include "framework/scripting/depository.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/property_stream_old.h"
#include "framework/streams/property_stream_xml.h"
#include "testing/cpu_time.h"
#include "testing/peer_tools.h"

namespace tavex {
namespace {

// The same text is the type name of plain property stream files, the application field in the
// document information and the root element of the XML form, so the tests compare all three with
// this constant.
const QString kStoredStreamType = QStringLiteral("TavexSoft-Composition");

// A file that cannot be opened gives a null array. QByteArray compares null and empty as equal, so
// a comparison with this result cannot tell a missing file from an empty one.
QByteArray StorageFileBytes(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void and leaves just this helper, so the calling test
// runs on after a failure. The QFile destructor flushes and closes, so the bytes can be read by
// name once this returns.
void StorageWriteFileBytes(const QString& Name, const QByteArray& Bytes) {
  QFile f(Name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Bytes);
}

// Runs a Debian tool; its standard output, or a null array when it is missing or fails.
QByteArray StorageRunTool(const QString& Program, const QStringList& Arguments, QString* Errors = nullptr) {
  QProcess p;
  p.start(Program, Arguments);
  // The argument -1 waits without a time limit. When the program cannot be started, Errors keeps
  // whatever the caller had in it.
  if (!p.waitForStarted(-1)) return QByteArray();
  p.waitForFinished(-1);
  // Filled before the exit code is looked at, so the message of a tool that ran and failed still
  // reaches the caller.
  if (Errors) *Errors = QString::fromLocal8Bit(p.readAllStandardError());
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return QByteArray();
  QByteArray out = p.readAllStandardOutput();
  // A tool that succeeds without printing, such as xmllint with --noout, must not look like a
  // failure. QByteArray("") is empty but not null, so callers can test isNull() alone.
  return out.isNull() ? QByteArray("") : out;
}

// Every change kind a composition reports while the log lives.
class TStorageChangeLog {
 public:
  // The log holds a reference to the composition and unsubscribes in its destructor, so it has to
  // be destroyed first. Declaring it after the composition, as the tests do, guarantees that.
  explicit TStorageChangeLog(TComposition& C) : FComposition(C) { C.Advise(Event()); }
  ~TStorageChangeLog() { FComposition.Unadvise(Event()); }
  // The kinds are merged into one set. A kind stays in it once seen, but neither the order nor the
  // number of reports can be read from it.
  void Report(TCompositionComponent*, TCompositionChanges Changes) { All |= Changes; }
  TCompositionChanges All;

 private:
  TCompositionComponentChangedEvent Event() {
    return TCompositionComponentChangedEvent::Of<TStorageChangeLog, &TStorageChangeLog::Report>(this);
  }
  TComposition& FComposition;
};

// A composition with everything set away from its defaults, and a check
// that another composition holds the same.
void FillStoredComposition(TComposition& C) {
  // Each value set here has its counterpart in ExpectStoredComposition, so the two functions must
  // be changed together. A value left at its default would prove nothing, because a loader that
  // skipped the item would give the same result.
  C.SetCaption(QStringLiteral("План сети"));
  C.SetAuthor(QStringLiteral("Иванов"));
  C.SetCompany(QStringLiteral("Горэлектросеть"));
  // The CR LF pair is there on purpose: an XML parser normalizes raw line breaks, so the text
  // comes back exactly only if the writer protects them.
  C.SetDescription(QStringLiteral("Фидер 10 кВ\r\nвторая строка"));
  C.SetBackColor(0x102030);
  C.SetShowScrollBars(false);
  C.SetSourceUnit(muMeters);
  C.SetDistanceUnit(muKilometers);
  C.SetSquareUnit(muCentimeters);
  C.SetMinScale(0.001);
  C.SetMaxScale(5000);
  C.SetSystemAxes(saXup_Yright);
  C.SetSystemAxesRotation(0.25);
  // A new composition already has one standard scale, so the list is emptied to end with exactly
  // three entries. Their order 0.5, 2.5, 1.0 is not sorted, which lets the check notice a
  // reordered list.
  C.ClearStandardScales();
  C.AddStandardScale(0.5, 0);
  C.AddStandardScale(2.5, 10);
  C.AddStandardScale(1.0, 3);
  C.Depository()->SetValues(QStringLiteral("Подстанция"), TVariant(QStringLiteral("ПС-110")));
  // The cast selects a 32-bit integer value, so the depository holds one text and one number and
  // both kinds pass through storage.
  C.Depository()->SetValues(QStringLiteral("Номер"), TVariant(int32_t(42)));
  TContainerBookmark* bookmark = C.Bookmarks()->Add(nullptr);
  bookmark->SetDescription(QStringLiteral("Центр"));
  bookmark->SetViewScale(3.5);
}

// A failed ASSERT here returns from this helper only, and the calling test goes on. The counts are
// asserted before the entries are indexed, so a short list ends the check instead of reading past
// its end.
void ExpectStoredComposition(TComposition& C) {
  EXPECT_EQ(C.Caption(), QStringLiteral("План сети"));
  EXPECT_EQ(C.Author(), QStringLiteral("Иванов"));
  EXPECT_EQ(C.Company(), QStringLiteral("Горэлектросеть"));
  EXPECT_EQ(C.Description(), QStringLiteral("Фидер 10 кВ\r\nвторая строка"));
  EXPECT_EQ(C.BackColor(), TColor(0x102030));
  EXPECT_FALSE(C.ShowScrollBars());
  EXPECT_EQ(C.SourceUnit(), muMeters);
  EXPECT_EQ(C.DistanceUnit(), muKilometers);
  EXPECT_EQ(C.SquareUnit(), muCentimeters);
  EXPECT_DOUBLE_EQ(C.MinScale(), 0.001);
  EXPECT_DOUBLE_EQ(C.MaxScale(), 5000);
  EXPECT_EQ(C.SystemAxes(), saXup_Yright);
  EXPECT_DOUBLE_EQ(C.SystemAxesRotation(), 0.25);
  ASSERT_EQ(C.StandardScaleCount(), 3);
  EXPECT_DOUBLE_EQ(C.StandardScales(0)->Scale(), 0.5);
  EXPECT_EQ(C.StandardScales(0)->KeyIndex(), 0);
  EXPECT_DOUBLE_EQ(C.StandardScales(1)->Scale(), 2.5);
  EXPECT_EQ(C.StandardScales(1)->KeyIndex(), 10);
  EXPECT_DOUBLE_EQ(C.StandardScales(2)->Scale(), 1.0);
  EXPECT_EQ(C.StandardScales(2)->KeyIndex(), 3);
  ASSERT_TRUE(C.HasDepository());
  EXPECT_EQ(C.Depository()->Values(QStringLiteral("Подстанция")).ToString(), QStringLiteral("ПС-110"));
  EXPECT_EQ(C.Depository()->Values(QStringLiteral("Номер")).ToInteger(), 42);
  ASSERT_EQ(C.Bookmarks()->Count(), 1);
  EXPECT_EQ(C.Bookmarks()->Items(0)->Description(), QStringLiteral("Центр"));
  EXPECT_DOUBLE_EQ(C.Bookmarks()->Items(0)->ViewScale(), 3.5);
}

// The items of the composition's own content in a fresh stream.
std::unique_ptr<TPropertyStream> StoredContentOf(TComposition& C) {
  std::unique_ptr<TPropertyStream> s = CreatePropertyStreamInMemory(QString(), &TPropertyStreamXML::Format);
  C.SaveTo(s.get());
  // Items are looked up relative to the current folder, so the stream is handed back standing at
  // its root. The caller owns it, and it stays readable after the composition is gone.
  s->OpenRoot();
  return s;
}

TEST(CompositionStorage, DefaultContentStoresOnlyWhatDiffersFromTheDefaults) {
  TComposition c;
  // Author and company are cleared by hand so that their absence below does not depend on what a
  // new composition puts there.
  c.SetAuthor(QString());
  c.SetCompany(QString());
  std::unique_ptr<TPropertyStream> s = StoredContentOf(c);
  for (const char* absent :
       {"Caption", "Author", "Company", "Description", "BackColor", "ShowScrollBars", "Preview", "SourceUnit",
        "DistanceUnit", "SquareUnit", "MinScale", "MaxScale", "Bookmarks", "SystemAxes", "SystemAxesRotation",
        "Depository", "Extenders", "CustomData"})
    EXPECT_FALSE(s->ItemExists(QString::fromLatin1(absent))) << absent;
  ASSERT_TRUE(s->OpenDir(QStringLiteral("StandardScales")));
  // The folder is written even for the default list. Reading with a default of 0 and getting 1
  // shows that Count and KeyIndex_0 are really stored, while the missing Scale_0 equals its own
  // default and is left out.
  EXPECT_EQ(s->ReadInteger(QStringLiteral("Count"), 0), 1);
  EXPECT_FALSE(s->ItemExists(QStringLiteral("Scale_0")));
  EXPECT_EQ(s->ReadInteger(QStringLiteral("KeyIndex_0"), 0), 1);
  s->Close();
  // After Close the root is current again. A count of 1 means that StandardScales is its sole
  // item, which also catches extra items the list of names above does not mention.
  EXPECT_EQ(s->GetCount(), 1);

  // A rotation within the tolerance of zero and limits within theirs are not stored either.
  c.SetSystemAxesRotation(1e-13);
  // This differs from the default 1e-10 by one part in 1e13, hundreds of times the rounding step
  // of a double. The value is therefore really different, and it is the tolerance that keeps it
  // out of the stream.
  c.SetMinScale(1e-10 * (1 + 1e-13));
  // What the handler writes lands in the CustomData folder, which was absent from the first save,
  // when no handler was set.
  c.OnSave = [](TComposition*, TPropertyStream* Stream) { Stream->WriteString("Mine", "x", QString()); };
  s = StoredContentOf(c);
  EXPECT_FALSE(s->ItemExists(QStringLiteral("SystemAxesRotation")));
  EXPECT_FALSE(s->ItemExists(QStringLiteral("MinScale")));
  ASSERT_TRUE(s->OpenDir(QStringLiteral("CustomData")));
  EXPECT_EQ(s->ReadString(QStringLiteral("Mine"), QString()), QStringLiteral("x"));
}

// Every form a document is written in reads back the same.
TEST(CompositionStorage, EveryFormReadsBackWhatWasWritten) {
  QTemporaryDir dir;
  struct TCase {
    const char* Form;
    QString FileName;  // empty: the embedded stream
  } cases[] = {
      {"depot file", dir.filePath(QStringLiteral("План.tmap"))},
      {"XML form", dir.filePath(QStringLiteral("plan.xml"))},
      {"XML form, upper case", dir.filePath(QStringLiteral("PLAN2.XML"))},
      {"embedded stream", QString()},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Form);
    TComposition source;
    FillStoredComposition(source);
    QString rootPathWhileSaving;
    // The root path is set only while the save or load runs, so it has to be captured inside the
    // handler. For a file it is the folder with a closing slash, and for an embedded stream it is
    // empty.
    source.OnSave = [&](TComposition* Sender, TPropertyStream* Stream) {
      rootPathWhileSaving = Sender->RootPath();
      Stream->WriteInteger(QStringLiteral("Answer"), 42, 0);
    };
    QByteArray embedded;
    if (t.FileName.isEmpty()) {
      QBuffer buffer(&embedded);
      buffer.open(QIODevice::WriteOnly);
      source.SaveToStream(buffer);
    } else {
      source.SaveAsToFile(t.FileName);
      EXPECT_EQ(source.FileName(), t.FileName);
      EXPECT_FALSE(source.Modified());
    }
    EXPECT_EQ(rootPathWhileSaving, t.FileName.isEmpty() ? QString() : dir.path() + u'/');
    EXPECT_TRUE(source.RootPath().isEmpty());

    TComposition target;
    // Starts at 0 so that 42 can come only from the load handler having run and found the item.
    int32_t answer = 0;
    QString rootPathWhileLoading;
    target.OnLoad = [&](TComposition* Sender, TPropertyStream* Stream) {
      rootPathWhileLoading = Sender->RootPath();
      answer = Stream->ReadInteger(QStringLiteral("Answer"), 0);
    };
    TStorageChangeLog log(target);
    if (t.FileName.isEmpty()) {
      QBuffer buffer(&embedded);
      buffer.open(QIODevice::ReadOnly);
      target.LoadFromStream(buffer);
      EXPECT_TRUE(target.FileName().isEmpty());
    } else {
      target.LoadFromFile(t.FileName);
      EXPECT_EQ(target.FileName(), t.FileName);
    }
    // The file name change is reported for the embedded stream too, although the name is empty
    // afterwards.
    EXPECT_TRUE(log.All.Contains(ccFileName));
    ExpectStoredComposition(target);
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(rootPathWhileLoading, t.FileName.isEmpty() ? QString() : dir.path() + u'/');
    EXPECT_TRUE(target.RootPath().isEmpty());
    EXPECT_FALSE(target.IsLoading());
  }
}

TEST(CompositionStorage, SaveAsTakesTheNameOnceAndAlwaysClearsModified) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("a.tmap"));
  TComposition c;
  c.SetCaption(QStringLiteral("Схема"));
  ASSERT_TRUE(c.Modified());
  {
    // The log lives in its own block, so the next save is watched by a new one that starts empty.
    TStorageChangeLog log(c);
    c.SaveAsToFile(name);
    EXPECT_TRUE(log.All.Contains(ccFileName));
  }
  EXPECT_FALSE(c.Modified());
  c.SetDescription(QStringLiteral("новое"));
  ASSERT_TRUE(c.Modified());
  {
    TStorageChangeLog log(c);
    c.Save();
    // Save writes to the name already held, so no name change is reported, yet Modified is cleared
    // just as by SaveAsToFile.
    EXPECT_FALSE(log.All.Contains(ccFileName));
  }
  EXPECT_FALSE(c.Modified());
  EXPECT_EQ(c.FileName(), name);

  // A copy leaves name and state alone.
  c.SetDescription(QStringLiteral("ещё"));
  c.SaveCopyToFile(dir.filePath(QStringLiteral("copy.tmap")));
  EXPECT_EQ(c.FileName(), name);
  EXPECT_TRUE(c.Modified());
  TComposition copy;
  copy.LoadFromFile(dir.filePath(QStringLiteral("copy.tmap")));
  EXPECT_EQ(copy.Description(), QStringLiteral("ещё"));
}

// The depot file is a compound file another program lists: document
// information, the preview as PNG and the content.
TEST(CompositionStorage, DepotFileHoldsInfoPreviewAndContent) {
  TAVEX_REQUIRE_PEER("gsf", "libgsf-bin");
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("plan.tmap"));
  TComposition c;
  c.SetCaption(QStringLiteral("Схема"));
  c.SetBackColor(0x0000FF);
  // Something to draw, so that a preview is made.
  c.OnGetFullExtent = [](QObject*, TFlatRect& Extent) {
    // A square extent from 0 to 100 on both axes. Without an extent there would be nothing to draw
    // and no preview to look for.
    Extent.Xmin = 0;
    Extent.Ymax = 100;
    Extent.Xmax = 100;
    Extent.Ymin = 0;
  };
  c.SaveAsToFile(name);
  ASSERT_NE(c.Preview(), nullptr);

  const QByteArray listing = StorageRunTool(QStringLiteral("gsf"), {QStringLiteral("list"), name});
  ASSERT_FALSE(listing.isNull());
  for (const char* item : {"DocumentInfo", "DocumentPreview", "Content"}) EXPECT_TRUE(listing.contains(item)) << item;
  const QByteArray png = StorageRunTool(QStringLiteral("gsf"), {QStringLiteral("cat"), name, QStringLiteral("DocumentPreview")});
  // These eight bytes are the PNG signature. They are compared on the raw stream before Qt decodes
  // the image.
  ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1A\n"));
  QImage preview;
  ASSERT_TRUE(preview.loadFromData(png, "PNG"));
  EXPECT_EQ(preview.size(), QSize(256, 256));

  std::unique_ptr<TDepot> depot = OpenDepotFile(name, true, false);
  QString application, documentType, caption, description, author, company;
  ASSERT_TRUE(depot->Root()->LoadInfo(application, documentType, caption, description, author, company));
  EXPECT_EQ(application, kStoredStreamType);
  EXPECT_EQ(documentType, QStringLiteral("Document"));
  EXPECT_EQ(caption, QStringLiteral("Схема"));
  // The depot is closed before the same file is opened again by the load below.
  depot.reset();

  // The preview is in the content too and comes back with it.
  TComposition again;
  again.LoadFromFile(name);
  ASSERT_NE(again.Preview(), nullptr);
  EXPECT_EQ(again.Preview()->size(), c.Preview()->size());
}

// The XML form is well-formed XML whose root names the stream type; saving
// again keeps the previous file as the "~" backup.
TEST(CompositionStorage, XmlFormIsWellFormedAndKeepsABackup) {
  TAVEX_REQUIRE_PEER("xmllint", "libxml2-utils");
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("plan.xml"));
  TComposition c;
  c.SetCaption(QStringLiteral("Первая"));
  c.SaveAsToFile(name);
  // The bytes of the first save are kept so that the backup can be compared with them exactly, not
  // just found to exist.
  const QByteArray first = StorageFileBytes(name);
  QString errors;
  ASSERT_FALSE(StorageRunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), name}, &errors).isNull()) << qPrintable(errors);
  // The expression gives the name of the root element, and trimmed() drops the line break the tool
  // prints after it.
  EXPECT_EQ(StorageRunTool(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("name(/*)"), name}).trimmed(),
            kStoredStreamType.toUtf8());
  // The content's caption, found by a reader that knows nothing of property streams.
  const QByteArray caption =
      StorageRunTool(QStringLiteral("xmllint"),
              {QStringLiteral("--xpath"), QStringLiteral("string(//*[Depot-DirItemName/@Value='Content']//Caption/@Value)"), name});
  // The path finds the element whose Depot-DirItemName child has the value Content, then a Caption
  // anywhere below it, and string() returns that Caption's Value attribute as text.
  EXPECT_EQ(QString::fromUtf8(caption).trimmed(), QStringLiteral("Первая"));

  c.SetCaption(QStringLiteral("Вторая"));
  c.Save();
  EXPECT_EQ(StorageFileBytes(name + u'~'), first);
  TComposition again;
  again.LoadFromFile(name);
  EXPECT_EQ(again.Caption(), QStringLiteral("Вторая"));
}

// Older documents are one property stream with the items at its root; the
// XML extension accepts that form too.
TEST(CompositionStorage, PlainPropertyStreamFilesOfOlderDocumentsAreRead) {
  QTemporaryDir dir;
  struct TCase {
    const char* Form;
    QString FileName;
    TPropertyStreamClass Format;
  } cases[] = {
      {"old format", dir.filePath(QStringLiteral("old.map")), &TPropertyStreamOld::Format},
      {"XML items at the root", dir.filePath(QStringLiteral("old.xml")), &TPropertyStreamXML::Format},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Form);
    {
      TComposition source;
      FillStoredComposition(source);
      // SaveTo puts the items directly at the root of this stream, with no depot around them. The
      // block ends the stream before the file is loaded, so the writer no longer holds it.
      std::unique_ptr<TPropertyStream> s = OpenPropertyStreamFile(t.FileName, fmCreate, kStoredStreamType, t.Format);
      source.SaveTo(s.get());
    }
    TComposition c;
    TStorageChangeLog log(c);
    c.LoadFromFile(t.FileName);
    ExpectStoredComposition(c);
    EXPECT_EQ(c.FileName(), t.FileName);
    // Unlike the depot and XML documents, this load sets the file name without reporting
    // ccFileName.
    EXPECT_FALSE(log.All.Contains(ccFileName));
  }
}

TEST(CompositionStorage, MissingItemsTakeTheirDefaults) {
  // Content without the standard scales: an empty list, not the default entry.
  TComposition c;
  // Filled first so that a default seen after the load shows a value that was reset, not one that
  // was never touched.
  FillStoredComposition(c);
  std::unique_ptr<TPropertyStream> s = CreatePropertyStreamInMemory(QString());
  s->WriteString(QStringLiteral("Caption"), QStringLiteral("Только название"), QString());
  s->OpenRoot();
  c.LoadFrom(s.get());
  EXPECT_EQ(c.Caption(), QStringLiteral("Только название"));
  EXPECT_TRUE(c.Author().isEmpty());
  EXPECT_EQ(c.StandardScaleCount(), 0);
  EXPECT_EQ(c.BackColor(), TColor(0xFFFFFF));
  EXPECT_TRUE(c.ShowScrollBars());
  EXPECT_EQ(c.SourceUnit(), muUnknown);
  EXPECT_EQ(c.SystemAxes(), saXright_Yup);
  EXPECT_DOUBLE_EQ(c.MinScale(), 1e-10);
  EXPECT_DOUBLE_EQ(c.MaxScale(), 1e10);
  // Without its folder the depository keeps what it holds.
  EXPECT_EQ(c.Depository()->Count(), 2);

  // A depot without "Content" leaves the composition as it was.
  std::unique_ptr<TStorageDepot> depot = CreateMemoryDepot();
  // This depot has document information but no content, so the load succeeds and the caption from
  // the previous load must survive.
  depot->Root()->SaveInfo(kStoredStreamType, QStringLiteral("Document"), QString(), QString(), QString(), QString()).reset();
  QByteArray image = depot->SaveToBytes();
  QBuffer buffer(&image);
  buffer.open(QIODevice::ReadOnly);
  c.LoadFromStream(buffer);
  EXPECT_EQ(c.Caption(), QStringLiteral("Только название"));
}

TEST(CompositionStorage, EmbeddedFormsReadAtTheStreamsPosition) {
  TComposition source;
  FillStoredComposition(source);
  // The embedded form written after other data leaves that data alone.
  QByteArray bytes("prefix");
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    // Offset 6 is the length of "prefix", so writing begins right behind it. The load below has to
    // start from the same position, not from the start of the buffer.
    buffer.seek(6);
    source.SaveToStream(buffer);
  }
  EXPECT_TRUE(bytes.startsWith("prefix"));
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(6);
    TComposition c;
    c.LoadFromStream(buffer);
    ExpectStoredComposition(c);
  }
  // The binary image of a depot (what a document file holds) reads as well.
  std::unique_ptr<TStorageDepot> depot = CreateMemoryDepot();
  source.SaveToDepot(depot->Root());
  QByteArray image;
  {
    QBuffer buffer(&image);
    buffer.open(QIODevice::WriteOnly);
    depot->SaveToBinaryStream(&buffer);
  }
  QBuffer buffer(&image);
  buffer.open(QIODevice::ReadOnly);
  TComposition c;
  c.LoadFromStream(buffer);
  ExpectStoredComposition(c);
  // The load consumed the image to its last byte and left the stream at its end.
  EXPECT_TRUE(buffer.atEnd());
  // Also after other data, and read from a stream that is no buffer in memory.
  QByteArray placed = QByteArray("prefix") + image;
  QBuffer after(&placed);
  after.open(QIODevice::ReadOnly);
  after.seek(6);
  TComposition d;
  d.LoadFromStream(after);
  ExpectStoredComposition(d);
  EXPECT_TRUE(after.atEnd());
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  file.write(placed);
  file.seek(6);
  TComposition f;
  f.LoadFromStream(file);
  ExpectStoredComposition(f);
}

class TStoredNamedExtender : public TCompositionExtender {
 public:
  // The log is borrowed, not owned, so it must outlive the extender. The static list of
  // StoredExtenderLog does.
  TStoredNamedExtender(TComposition* C, QString Name, QStringList* Log) : TCompositionExtender(C), FName(std::move(Name)), FLog(Log) {}
  QString ExtenderName() const override { return FName; }
  void SaveTo(TPropertyStream* Stream) override {
    Stream->WriteString(QStringLiteral("Value"), Value, QString());
    *FLog << QStringLiteral("save ") + FName;
  }
  void LoadFrom(TPropertyStream* Stream) override {
    Value = Stream->ReadString(QStringLiteral("Value"), QString());
    *FLog << QStringLiteral("load ") + FName;
  }
  // Records 1 or 0 for whether an Extenders folder is visible from the stream's current folder,
  // which shows that the stream has not yet been moved into the extender's own folder.
  void BeforeLoad(TPropertyStream* Stream) override {
    // At the composition's folder.
    *FLog << QStringLiteral("before %1 %2").arg(FName).arg(int(Stream->ItemExists(QStringLiteral("Extenders"))));
  }
  QString Value;

 private:
  QString FName;
  QStringList* FLog;
};

// A class of its own to register the extenders for, so the plain TComposition objects in the other
// tests are made without them.
class TStoredExtendedComposition : public TComposition {};

// One list shared by the extenders of different compositions, so the test clears it before each
// step whose calls it wants to compare.
QStringList& StoredExtenderLog() {
  static QStringList log;
  return log;
}

TEST(CompositionStorage, ExtendersKeepTheirItemsInFoldersOfTheirNames) {
  // The static initializer registers the pair once per process, so running the test repeatedly
  // does not register them again. The captured name points to a string literal and stays valid
  // after the loop.
  static const bool registered = [] {
    for (const char* name : {"Сетка", "Легенда"}) {
      CompositionExtenderRegistry().Register(CompositionClassOf<TStoredExtendedComposition>(), [name](TComposition* C) {
        return std::make_unique<TStoredNamedExtender>(C, QString::fromUtf8(name), &StoredExtenderLog());
      });
    }
    return true;
  }();
  (void)registered;
  StoredExtenderLog().clear();
  TStoredExtendedComposition source;
  ASSERT_EQ(source.ExtenderCount(), 2);
  static_cast<TStoredNamedExtender*>(source.ExtenderByName(QStringLiteral("Сетка")))->Value = QStringLiteral("шаг 100");
  std::unique_ptr<TPropertyStream> s = StoredContentOf(source);
  ASSERT_TRUE(s->OpenDir(QStringLiteral("Extenders")));
  EXPECT_EQ(s->GetCount(), 2);
  // Opening the Extenders folder moved the stream, and LoadFrom further down needs to start at the
  // root.
  s->OpenRoot();
  // Name order; only the grid wrote a value, yet both have their folder.
  EXPECT_EQ(StoredExtenderLog(), QStringList({QStringLiteral("save Легенда"), QStringLiteral("save Сетка")}));

  StoredExtenderLog().clear();
  TStoredExtendedComposition target;
  target.LoadFrom(s.get());
  EXPECT_EQ(static_cast<TStoredNamedExtender*>(target.ExtenderByName(QStringLiteral("Сетка")))->Value, QStringLiteral("шаг 100"));
  // There are two passes: BeforeLoad runs for both extenders before either of them loads its
  // items.
  EXPECT_EQ(StoredExtenderLog(), QStringList({QStringLiteral("before Легенда 1"), QStringLiteral("before Сетка 1"),
                                        QStringLiteral("load Легенда"), QStringLiteral("load Сетка")}));

  // Content written without extenders: BeforeLoad still runs, nothing is read.
  StoredExtenderLog().clear();
  TComposition plain;
  TStoredExtendedComposition third;
  // The temporary stream lives until the end of this statement, which covers the whole load.
  third.LoadFrom(StoredContentOf(plain).get());
  EXPECT_EQ(StoredExtenderLog(), QStringList({QStringLiteral("before Легенда 0"), QStringLiteral("before Сетка 0")}));
}

// Damaged documents are refused with a clear error, and a failed load keeps
// the file name the composition had.
TEST(CompositionStorage, DamagedContentIsRefused) {
  auto content = [](const std::function<void(TPropertyStream*)>& Write) {
    std::unique_ptr<TStorageDepot> depot = CreateMemoryDepot();
    {
      // The inner block destroys the property stream before the depot is turned into bytes, so the
      // writer is finished by then.
      std::unique_ptr<TPropertyStream> s = depot->Root()->CreatePropertyStream(QStringLiteral("Content"), QString());
      Write(s.get());
    }
    return depot->SaveToBytes();
  };
  const double nan = std::nan("");
  struct TCase {
    const char* What;
    QByteArray Bytes;
  } cases[] = {
      {"no document at all", QByteArray("just some text, neither a depot nor a property stream")},
      {"a depot cut short", content([](TPropertyStream*) {}).left(700)},
      {"unreadable content", [] {
         std::unique_ptr<TStorageDepot> depot = CreateMemoryDepot();
         // Nine bytes, two control characters and seven letters, placed where a property stream is
         // expected. The depot itself is intact, so the failure has to come from reading the
         // content.
         depot->Root()->WriteStream(QStringLiteral("Content"), QByteArray("\x01\x02garbage", 9));
         return depot->SaveToBytes();
       }()},
      {"unit out of range", content([](TPropertyStream* S) { S->WriteInteger("SourceUnit", 99, 0); })},
      {"axes out of range", content([](TPropertyStream* S) { S->WriteInteger("SystemAxes", -1, 0); })},
      {"rotation not a number", content([nan](TPropertyStream* S) { S->WriteDoubleDirect("SystemAxesRotation", nan); })},
      {"scale limit infinite", content([](TPropertyStream* S) { S->WriteDoubleDirect("MaxScale", INFINITY); })},
      {"negative scale count", content([](TPropertyStream* S) {
         S->CreateDir("StandardScales");
         S->WriteInteger("Count", -1, 0);
       })},
      {"huge scale count", content([](TPropertyStream* S) {
         S->CreateDir("StandardScales");
         S->WriteInteger("Count", 2000000000, 0);
       })},
      {"a million scales with no entries", content([](TPropertyStream* S) {
         // A million is a far more plausible count than two billion, but no entry backs it, so it
         // must be refused as well.
         S->CreateDir("StandardScales");
         S->WriteInteger("Count", 1000000, 0);
       })},
      {"huge depository count", content([](TPropertyStream* S) {
         S->CreateDir("Depository");
         S->WriteInteger("Count", 2000000000, 0);
       })},
      {"depot tree with a huge item count", QByteArray(
           "<?xml version=\"1.0\"?><TavexSoft-Composition><Depot-DirItemCount Value=\"2000000000\"/>"
           "</TavexSoft-Composition>")},
  };
  QTemporaryDir dir;
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.What);
    // The time covers both loads of this case, from the stream and from the file. Counting this
    // thread's processor time keeps waiting and other processes out of the figure.
    const double cpuStart = ThreadCpuSeconds();
    {
      TComposition c;
      // QBuffer needs an array it may modify, and the case is const, so it works on a copy.
      QByteArray bytes = t.Bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::ReadOnly);
      EXPECT_THROW(c.LoadFromStream(buffer), Exception);
      EXPECT_FALSE(c.IsLoading());
    }
    const QString name = dir.filePath(QStringLiteral("damaged.tmap"));
    StorageWriteFileBytes(name, t.Bytes);
    TComposition c;
    // Saving a good file first gives the composition a name that the failed load must not replace.
    c.SaveAsToFile(dir.filePath(QStringLiteral("good.tmap")));
    // Written out instead of EXPECT_THROW because the message of the exception is checked too.
    try {
      c.LoadFromFile(name);
      ADD_FAILURE() << "a damaged document loaded";
    } catch (const Exception& e) {
      EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_EQ(c.FileName(), dir.filePath(QStringLiteral("good.tmap")));
    EXPECT_TRUE(c.RootPath().isEmpty());
    // A count is refused before anything loops over it: the reader's
    // processor time (a few milliseconds, however busy the machine) stays far
    // below what a loop of millions of items would cost.
    EXPECT_LT(ThreadCpuSeconds() - cpuStart, 5.0);
  }

  // A file that is not there, and no file at all.
  TComposition c;
  // This composition has never been given a file name, so Save has nowhere to write.
  EXPECT_THROW(c.Save(), ECompositionError);
  EXPECT_THROW(c.LoadFromFile(QString()), ECompositionError);
  EXPECT_THROW(c.LoadFromFile(dir.filePath(QStringLiteral("missing.tmap"))), Exception);
  EXPECT_THROW(c.LoadFromFile(dir.filePath(QStringLiteral("missing.xml"))), Exception);
  EXPECT_TRUE(c.FileName().isEmpty());
}

// A save that fails leaves the file that was there, its name and its state.
TEST(CompositionStorage, FailedSaveKeepsThePreviousFile) {
  QTemporaryDir dir;
  for (const char* extension : {".tmap", ".xml"}) {
    SCOPED_TRACE(extension);
    const QString name = dir.filePath(QStringLiteral("plan") + QString::fromLatin1(extension));
    TComposition c;
    c.SetCaption(QStringLiteral("Сохранённая"));
    c.SaveAsToFile(name);
    const QByteArray saved = StorageFileBytes(name);
    // The new caption makes the unsaved state differ from the file, so a save that wrote anything
    // would show in the byte comparison.
    c.SetCaption(QStringLiteral("Несохранённая"));
    // The handler throws while the save is under way, not before it starts.
    c.OnSave = [](TComposition*, TPropertyStream*) { throw Exception(QStringLiteral("диск переполнен")); };
    EXPECT_THROW(c.Save(), Exception);
    EXPECT_EQ(StorageFileBytes(name), saved);
    // The first save had no earlier file to keep, so a backup found here could only come from the
    // failed save.
    EXPECT_FALSE(QFile::exists(name + u'~'));
    EXPECT_TRUE(c.Modified());
    EXPECT_TRUE(c.RootPath().isEmpty());

    // A place no file can be made: the name stays the old one.
    c.OnSave = nullptr;
    StorageWriteFileBytes(dir.filePath(QStringLiteral("file")), QByteArray("x"));
    // "file" is an ordinary file, so nothing can be created beneath it. This makes the save fail
    // without depending on access rights.
    EXPECT_THROW(c.SaveAsToFile(dir.filePath(QStringLiteral("file/sub") + QString::fromLatin1(extension))), Exception);
    EXPECT_EQ(c.FileName(), name);
    EXPECT_TRUE(c.Modified());
    EXPECT_TRUE(c.RootPath().isEmpty());
  }
}


// ---- database depots, over a backend that keeps its documents in memory ----

using depottest::MemoryDBDocuments;
using depottest::TMemoryDBBackend;

TEST(CompositionStorage, NamesBeginningWithAColonAreDatabaseDepots) {
  const QString type = QStringLiteral("Tavex.Depot.Depot");
  // The temporary made by MakeComObject lives until the end of the return expression, so the
  // object still exists while the returned pointer is built from it.
  RegisterManagedType(type, [] { return ComPtr<IUnknown>(static_cast<IDepot*>(MakeComObject<TMemoryDBBackend>().get())); });
  {
    TComposition source;
    FillStoredComposition(source);
    source.SaveAsToFile(QStringLiteral(":Main:План 1"));
    // A database name has no folder, and no root path is left behind after the save.
    EXPECT_TRUE(source.RootPath().isEmpty());
    const auto& items = MemoryDBDocuments()[QStringLiteral(":Main:План 1")].Streams;
    EXPECT_TRUE(items.count(QStringLiteral("DocumentInfo/")));
    EXPECT_TRUE(items.count(QStringLiteral("Content/")));

    TComposition target;
    target.LoadFromFile(QStringLiteral(":Main:План 1"));
    ExpectStoredComposition(target);
    EXPECT_EQ(target.FileName(), QStringLiteral(":Main:План 1"));

    // A database document that is not there is reported as the database
    // reports it, not as a missing file of that name.
    try {
      target.LoadFromFile(QStringLiteral(":Main:Нет такого"));
      ADD_FAILURE() << "a missing database document loaded";
    } catch (const Exception& e) {
      // The text comes from the backend, and the exact match shows that it reaches the caller
      // unchanged.
      EXPECT_EQ(e.Message(), QStringLiteral("Нет документа :Main:Нет такого"));
    }
    EXPECT_EQ(target.FileName(), QStringLiteral(":Main:План 1"));
  }
  // Both compositions were destroyed with the block above, so the in-memory backend is withdrawn
  // after their last use and does not stay registered for later tests.
  UnregisterManagedType(type);
}

}  // namespace
}  // namespace tavex
