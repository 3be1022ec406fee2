/*
 * Checks linked-database documents, their item trees and the lists that hold them against a test
 * engine. Fill builds a reference document, Describe flattens a document to text, and tests
 * compare that text before and after a trip through a stream, a file, a block or the clipboard.
 * The base fixture registers the engine before a test makes or loads a database and gives it a
 * temporary directory. One derived fixture repeats the round trip for three stream formats, the
 * other has a Python script write older binary files, sound and damaged. Modified flags, file
 * names and list membership are not in the text, so tests check them separately.
 */
#include "framework/linkeddb/database_interface.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "controls/properties/text_kinds.h"
#include "framework/linkeddb/linkeddb_test_engine.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/property_stream_binary.h"
#include "framework/streams/property_stream_old.h"
#include "framework/streams/property_stream_xml.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

using testing::TTestDatabase;
using testing::TTestDataset;

// The document as text: every key a reader can see.
QString Describe(TLinkedDatabaseItem* item, int depth) {
  // Two spaces per level make nesting part of the comparison: at depth 1 a dataset gives "
  // TTestDataset Линии #3 table=LINES". An item that moved to another folder therefore changes the
  // text even if its name and id survive.
  QString text = QString(depth * 2, QLatin1Char(' ')) +
                 QStringLiteral("%1 %2 #%3").arg(item->ClassRec().ClassName, item->Name()).arg(item->ID());
  // Only test datasets have a table; for a folder the cast gives null and nothing is added.
  if (auto* set = dynamic_cast<TTestDataset*>(item)) text += QStringLiteral(" table=") + set->TableName;
  text += QLatin1Char('\n');
  // Children follow their folder in stored order, so a changed order of items also shows up as a
  // difference.
  if (auto* folder = dynamic_cast<TLinkedDatabaseFolder*>(item))
    for (int32_t i = 0; i < folder->ItemCount(); ++i) text += Describe(folder->Items(i), depth + 1);
  return text;
}

// The GUID is part of the text, so two documents compare equal only if the Id was carried over
// too. A document with a fresh Id never matches, whatever its contents.
QString Describe(TDatabaseInterface& doc) {
  QString text = QStringLiteral("%1|%2|%3|%4|%5|%6|%7\n")
                     .arg(doc.Name(), doc.Copyright(), doc.Author(), doc.Notes(), doc.Password())
                     .arg(doc.Protected())
                     .arg(GUIDToString(doc.Id()));
  for (int32_t i = 0; i < doc.DatabaseCount(); ++i) {
    // The cast is unchecked: this helper suits only documents whose databases are all
    // TTestDatabase.
    auto* db = static_cast<TTestDatabase*>(doc.Databases(i));
    text += QStringLiteral("%1 %2 #%3 login=%4 keep=%5 server=%6\n")
                .arg(db->ClassRec().ClassName, db->Name())
                .arg(db->Id())
                .arg(db->LoginPrompt())
                .arg(db->KeepConnection())
                .arg(db->Server);
    text += Describe(db->Root(), 1);
  }
  return text;
}

// Two databases with nested folders and datasets, every key set.
void Fill(TDatabaseInterface& doc) {
  doc.SetName(QStringLiteral("Сети района"));
  doc.SetCopyright(QStringLiteral("ООО «Сети»"));
  doc.SetAuthor(QStringLiteral("Иванов"));
  // A carriage return with a line feed is a hard case for XML, whose parsers turn a raw pair into
  // a single line feed; the round trip passes only if both characters come back.
  doc.SetNotes(QStringLiteral("Строка 1\r\nСтрока 2"));
  // The semicolon, quotes and non-Latin letters test escaping in each stream format.
  doc.SetPassword(QStringLiteral("пароль; \"x\""));
  doc.SetProtected(true);
  auto* a = static_cast<TTestDatabase*>(doc.CreateDatabase(TTestDatabase::StaticClass()));
  a->SetName(QStringLiteral("Абоненты"));
  a->SetLoginPrompt(true);
  a->SetKeepConnection(true);
  a->Server = QStringLiteral("srv;1");
  // This dataset keeps its default name, "Набор данных 1", which the file manager test looks up.
  // It must also stay item 0 of the root, with the folder as item 1, because the paste tests pick
  // them by index.
  auto* set = static_cast<TTestDataset*>(a->Root()->CreateItem(TTestDataset::StaticClass()));
  set->TableName = QStringLiteral("Потребители");
  TLinkedDatabaseFolder* folder = a->Root()->CreateFolder();
  folder->SetName(QStringLiteral("Отчёты"));
  TLinkedDatabaseFolder* inner = folder->CreateFolder();
  // A dataset two folders below the root makes saving and loading recurse more than one level.
  static_cast<TTestDataset*>(inner->CreateItem(TTestDataset::StaticClass()))->TableName = QStringLiteral("Счета");
  auto* b = static_cast<TTestDatabase*>(doc.CreateDatabase(TTestDatabase::StaticClass()));
  // The automatic id would be 2. With 7, a load that numbered the databases afresh instead of
  // restoring their ids would be noticed.
  b->SetId(7);
  // An empty folder has to survive the round trip as well.
  b->Root()->CreateFolder();
}

// Base of the fixtures here. The temporary directory belongs to the fixture object, so it is
// removed with its files when the test ends.
class DatabaseInterfaces : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before every test body, because loading skips databases whose class is not registered
    // and the comparisons would then fail for the wrong reason.
    testing::RegisterTestEngine();
    ASSERT_TRUE(FDir.isValid());
  }
  QString Path(const QString& name) const { return FDir.filePath(name); }
  QTemporaryDir FDir;
};

TEST_F(DatabaseInterfaces, ANewDocumentIsEmptyAndUnmodified) {
  TDatabaseInterface doc;
  EXPECT_EQ(QStringLiteral("Интерфейс"), doc.Name());
  EXPECT_FALSE(doc.Id().IsNull());
  EXPECT_EQ(0, doc.DatabaseCount());
  EXPECT_FALSE(doc.Modified());
  EXPECT_TRUE(doc.Internal());
  EXPECT_EQ(QStringLiteral("(Неизвестно)"), doc.Location());
  // Setting a value equal to the current one must leave the modified flag alone, otherwise merely
  // confirming a dialog would mark the document as changed.
  doc.SetName(QStringLiteral("Интерфейс"));
  EXPECT_FALSE(doc.Modified()) << "the same name changes nothing";
  TDatabaseInterface other;
  EXPECT_NE(doc.Id(), other.Id());

  auto stream = CreatePropertyStreamInMemory(QString::fromLatin1(DatabaseInterfaceStreamType));
  doc.SaveTo(*stream);
  // Writing and reading share one stream object; reading starts again from the root directory.
  stream->OpenRoot();
  EXPECT_EQ(0, stream->ReadInteger(QStringLiteral("DatabaseCount"), 0));
  EXPECT_FALSE(stream->ItemExists(QStringLiteral("Database_0")));
}

// Adds the stream class as a parameter and inherits the engine registration from the base fixture.
class DatabaseInterfaceFormats : public DatabaseInterfaces,
                                 public ::testing::WithParamInterface<TPropertyStreamClass> {};

TEST_P(DatabaseInterfaceFormats, AFullDocumentRoundTrips) {
  TDatabaseInterface doc;
  Fill(doc);
  EXPECT_TRUE(doc.Modified());
  auto stream = CreatePropertyStreamInMemory(QString::fromLatin1(DatabaseInterfaceStreamType), GetParam());
  doc.SaveTo(*stream);
  stream->OpenRoot();
  TDatabaseInterface copy;
  copy.LoadFrom(*stream);
  EXPECT_EQ(Describe(doc), Describe(copy));
  // Loading fills the same fields that the setters change, yet a freshly loaded document must not
  // count as modified.
  EXPECT_FALSE(copy.Modified());
  EXPECT_EQ(doc.Id(), copy.Id());
  EXPECT_EQ(2, copy.DatabaseCount());

  // Loading into a document that has databases appends.
  stream->OpenRoot();
  // Two databases are already there and two more are read, hence four. The stream has to be put
  // back at its root before this second pass.
  copy.LoadFrom(*stream);
  EXPECT_EQ(4, copy.DatabaseCount());
}

// The suffix drops the 15 characters of "TPropertyStream", so a class name such as
// TPropertyStreamXML becomes XML. GoogleTest needs these suffixes to be unique and made of
// letters, digits or underscores, and substr throws for a name shorter than 15.
INSTANTIATE_TEST_SUITE_P(Formats, DatabaseInterfaceFormats,
                         ::testing::Values(&TPropertyStreamBinary::Format, &TPropertyStreamXML::Format,
                                           &TPropertyStreamOld::Format),
                         [](const auto& Info) { return Info.param->ClassName.toStdString().substr(15); });

TEST_F(DatabaseInterfaces, TheXmlFormPassesXmllint) {
  TDatabaseInterface doc;
  Fill(doc);
  const QString name = Path(QStringLiteral("plan.xml"));
  {
    // The inner scope destroys the stream before xmllint opens the same file, so the external
    // program does not meet a half-written document.
    auto stream = OpenPropertyStreamFile(name, fmCreate, QString::fromLatin1(DatabaseInterfaceStreamType),
                                         &TPropertyStreamXML::Format);
    doc.SaveTo(*stream);
  }
  QProcess lint;
  lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), name});
  // Waits without a time limit. The call returns false if the process could not start, so a
  // machine without xmllint fails here instead of passing silently.
  ASSERT_TRUE(lint.waitForFinished(-1));
  EXPECT_EQ(0, lint.exitCode()) << lint.readAllStandardError().toStdString();
  QProcess xpath;
  // After Database_0 the path goes down by direct children only: the item list of the root folder
  // matches, while an Item_0 deeper inside another folder is not counted. That is why the answer
  // is exactly 1.
  xpath.start(QStringLiteral("xmllint"),
              {QStringLiteral("--xpath"), QStringLiteral("count(//Database_0/Items/Items/Item_0)"), name});
  ASSERT_TRUE(xpath.waitForFinished(-1));
  EXPECT_EQ("1", xpath.readAllStandardOutput().trimmed()) << xpath.readAllStandardError().toStdString();

  // No format is passed, and the name does not end in ".gdi", so the loader has to recognise the
  // XML form from the content.
  auto copy = TDatabaseInterface::CreateFromFile(name);
  EXPECT_EQ(Describe(doc), Describe(*copy));
  EXPECT_EQ(name, copy->FileName());
}

TEST_F(DatabaseInterfaces, UnknownClassesAndMissingDirectoriesAreSkipped) {
  TDatabaseInterface doc;
  Fill(doc);
  // A count far beyond the directories, the second database of an engine
  // that is not registered, and a gap.
  auto stream = CreatePropertyStreamInMemory(QString::fromLatin1(DatabaseInterfaceStreamType));
  // Only two directories follow. The loader has to cope with the missing ones rather than trust
  // the number, for instance by reserving memory for a billion entries.
  stream->WriteInteger(QStringLiteral("DatabaseCount"), 1000000000, 0);
  stream->CreateDir(QStringLiteral("Database_0"));
  // Builds a database directory by hand: enter it, write the class name beside the keys of the
  // database, then Close to step back out before the next one.
  stream->WriteString(QStringLiteral("ClassName"), doc.Databases(0)->ClassRec().ClassName, QString());
  doc.Databases(0)->SaveTo(*stream);
  stream->Close();
  stream->CreateDir(QStringLiteral("Database_1"));
  stream->WriteString(QStringLiteral("ClassName"), QStringLiteral("TLinkedNoSuchDatabase"), QString());
  // The keys are those of a real database, so the unknown class name is the only reason for it to
  // be skipped.
  doc.Databases(1)->SaveTo(*stream);
  stream->Close();
  stream->OpenRoot();
  TDatabaseInterface copy;
  copy.LoadFrom(*stream);
  // Fatal on purpose, since the next line indexes database 0.
  ASSERT_EQ(1, copy.DatabaseCount());
  EXPECT_EQ(QStringLiteral("Абоненты"), copy.Databases(0)->Name());
}

TEST_F(DatabaseInterfaces, DefaultNamesAndIdsAreTheSmallestFree) {
  TDatabaseInterface doc;
  TLinkedDatabase* a = doc.CreateDatabase(TTestDatabase::StaticClass());
  TLinkedDatabase* b = doc.CreateDatabase(TTestDatabase::StaticClass());
  TLinkedDatabase* c = doc.CreateDatabase(TTestDatabase::StaticClass());
  // The first database takes the bare type name and later ones get a number from 1 upward, while
  // ids start at 1. Names and ids therefore run one apart: "ADO 1" has id 2.
  EXPECT_EQ(QStringLiteral("ADO"), a->Name());
  EXPECT_EQ(QStringLiteral("ADO 1"), b->Name());
  EXPECT_EQ(QStringLiteral("ADO 2"), c->Name());
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), (std::vector<int32_t>{a->Id(), b->Id(), c->Id()}));
  // Deleting a database directly is allowed: it leaves its document's list, and its name and id
  // become free.
  delete b;
  EXPECT_EQ(2, doc.DatabaseCount());
  TLinkedDatabase* d = doc.CreateDatabase(TTestDatabase::StaticClass());
  EXPECT_EQ(QStringLiteral("ADO 1"), d->Name());
  EXPECT_EQ(2, d->Id());
  // The new database fills the gap in names and ids but not in the list. With a at 0 and c at 1,
  // it is appended at index 2.
  EXPECT_EQ(2, d->Index());
  EXPECT_EQ(d, doc.FindDatabase(2));
  // The second argument leaves one database out of the search, which answers the question whether
  // another one uses this id.
  EXPECT_EQ(nullptr, doc.FindDatabase(2, d));
  EXPECT_EQ(c, doc.FindDatabase(QStringLiteral("ADO 2")));
  EXPECT_EQ(nullptr, doc.FindDatabase(QStringLiteral("ado 2")));

  TLinkedDatabaseItem* s1 = a->Root()->CreateItem(TTestDataset::StaticClass());
  TLinkedDatabaseItem* s2 = a->Root()->CreateItem(TTestDataset::StaticClass());
  // Unlike databases, items are numbered from the first one on; there is no bare "Набор данных".
  EXPECT_EQ(QStringLiteral("Набор данных 1"), s1->Name());
  EXPECT_EQ(QStringLiteral("Набор данных 2"), s2->Name());
  EXPECT_EQ(1, s1->ID());
  EXPECT_EQ(2, s2->ID());
  EXPECT_EQ(QStringLiteral("Папка 1"), a->Root()->Name());
  // The root folder has id 1 although s1 has id 1 as well, so the root does not take part in the
  // numbering of its items.
  EXPECT_EQ(1, a->Root()->ID());

  // Many items stay quick: names and ids come from counted sets.
  for (int i = 0; i < 20000; ++i) a->Root()->CreateItem(TTestDataset::StaticClass());
  // Two datasets from above plus 20000 from the loop give number 20002 for the last.
  EXPECT_EQ(QStringLiteral("Набор данных 20002"), a->Root()->Items(a->Root()->ItemCount() - 1)->Name());
  // Frees id 1 at the front of a long run; the next item must take it rather than 20003.
  delete s1;
  EXPECT_EQ(1, a->Root()->CreateItem(TTestDataset::StaticClass())->ID());
}

TEST_F(DatabaseInterfaces, RenamingAnItemMarksTheDocumentModified) {
  TDatabaseInterface doc;
  TLinkedDatabase* db = doc.CreateDatabase(TTestDatabase::StaticClass());
  TLinkedDatabaseItem* set = db->Root()->CreateItem(TTestDataset::StaticClass());
  // Clears the flag after the set-up, so the later check sees the effect of the rename alone.
  doc.SetModified(false);
  TProperties rows(nullptr);
  set->GetProperties(rows);
  TProperty* name = rows.GetItem(0)->SubProperties()->GetItem(0);
  // Must hold before the cast below: it confirms that the first row of the first group is the name
  // row.
  ASSERT_EQ(QStringLiteral("Название"), name->Name());
  static_cast<TPropertyText*>(name)->SetText(QStringLiteral("Линии"));
  // Editing the row changes only the row; this call carries the text over to the item, and through
  // it marks the document.
  set->SetProperty(*name);
  EXPECT_EQ(QStringLiteral("Линии"), set->Name());
  EXPECT_TRUE(doc.Modified());
  EXPECT_EQ(set, db->FindItem(QStringLiteral("Линии")));
  EXPECT_EQ(QStringLiteral("Набор данных 1"), db->Root()->CreateItem(TTestDataset::StaticClass())->Name())
      << "the old name is free again";
}

TEST_F(DatabaseInterfaces, LocksStatusAndKeptConnections) {
  TDatabaseInterface doc;
  auto* db = static_cast<TTestDatabase*>(doc.CreateDatabase(TTestDatabase::StaticClass()));
  // An Unlock without a Lock is ignored. If the count went to -1, the next Lock would bring it
  // only to 0.
  db->Unlock();
  EXPECT_EQ(0, db->LockCount());
  db->Lock();
  db->Lock();
  db->Unlock();
  // Two locks and one unlock leave a count of 1, so the connection stays up; the next Unlock
  // reaches 0 and closes it.
  EXPECT_TRUE(db->Connected());
  db->Unlock();
  EXPECT_FALSE(db->Connected());
  EXPECT_EQ(QStringLiteral("Отключена"), db->StatusString());
  db->SetKeepConnection(true);
  db->Lock();
  db->Unlock();
  EXPECT_TRUE(db->Connected());
  EXPECT_EQ(QStringLiteral("Подключена"), db->StatusString());
  // With KeepConnection on, the last Unlock leaves the database connected. It is closed here by
  // hand so that the next Lock has to open it and can meet the failure.
  db->SetConnected(false);

  // The word ENGINE in the driver's text appears as ADO, the engine's type name, in the messages
  // expected below.
  db->Fake().FailWith = QStringLiteral("нет связи с ENGINE");
  try {
    db->Lock();
    FAIL();
  } catch (const Exception& e) {
    // Lock reports only a general message; the cause is kept in the database and comes out through
    // StatusString and NeedConnected.
    EXPECT_EQ(QStringLiteral("Ошибка открытия базы данных"), e.Message());
  }
  EXPECT_EQ(ldsError, db->Status());
  EXPECT_EQ(QStringLiteral("Ошибка подключения: нет связи с ADO"), db->StatusString());
  try {
    db->NeedConnected();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(QStringLiteral("Подключение к базе данных не установлено:\rнет связи с ADO"), e.Message());
  }
  {
    ui::ScriptedAnswers answers;
    // The answer has to be queued before the click, because the message box is shown inside that
    // call.
    answers.Answer(ui::mrOk);
    db->CheckButtonClick();
    EXPECT_EQ(QStringLiteral("Ошибка подключения: нет связи с ADO"), answers.LastText());
  }
  db->Fake().FailWith.clear();
  // An earlier failure is not final: once the cause is gone, a new Lock connects and the error
  // status gives way to ldsConnected.
  db->Lock();
  EXPECT_EQ(ldsConnected, db->Status());
  EXPECT_THROW(db->CheckDisconnected(), Exception);
  db->Unlock();
}

TEST_F(DatabaseInterfaces, DatasetsAreListedOnceByNameWithoutRegardToCase) {
  TDatabaseInterface doc;
  TLinkedDatabase* db = doc.CreateDatabase(TTestDatabase::StaticClass());
  auto* a = static_cast<TTestDataset*>(db->Root()->CreateItem(TTestDataset::StaticClass()));
  a->SetName(QStringLiteral("Линии"));
  a->Open = true;
  // Placed in a subfolder, so the listing has to walk the whole tree. Its name differs from that
  // of a only in case.
  auto* b = static_cast<TTestDataset*>(db->Root()->CreateFolder()->CreateItem(TTestDataset::StaticClass()));
  b->SetName(QStringLiteral("ЛИНИИ"));
  b->Open = true;
  auto* c = static_cast<TTestDataset*>(db->Root()->CreateItem(TTestDataset::StaticClass()));
  c->SetName(QStringLiteral("Опоры"));
  const auto sets = db->GetDatasets();
  ASSERT_EQ(2u, sets.size());
  EXPECT_EQ(QStringLiteral("Линии"), sets[0].first);
  // Of two datasets with the same name the one met first is listed, with its own spelling.
  EXPECT_EQ(a, sets[0].second);
  EXPECT_EQ(QStringLiteral("Опоры"), sets[1].first);
  // Expected to be 1 although the list above has two entries: a and b are open under one name, and
  // c was never opened.
  EXPECT_EQ(1, db->DatasetCount());
  // A dataset left out of the list because of its name can still be reached by its id.
  EXPECT_EQ(b, db->FindDataset(b->ID()));
}

TEST_F(DatabaseInterfaces, CopyAndPasteOfDatabasesAndItems) {
  TDatabaseInterface source;
  Fill(source);
  TDatabaseInterface target;
  // Occupies id 1, the id stored in the block, to force a clash on pasting.
  target.CreateDatabase(TTestDatabase::StaticClass())->SetId(1);
  auto* original = static_cast<TTestDatabase*>(source.Databases(0));
  const QByteArray block = original->ClipboardBlock();
  auto* pasted = static_cast<TTestDatabase*>(TLinkedDatabase::PasteFromBlock(&target, block));
  EXPECT_EQ(&TTestDatabase::StaticClass(), &pasted->ClassRec());
  EXPECT_EQ(original->Server, pasted->Server);
  EXPECT_EQ(Describe(original->Root(), 0), Describe(pasted->Root(), 0));
  EXPECT_EQ(2, pasted->Id()) << "the stored id 1 is taken";
  EXPECT_THROW(TLinkedDatabase::PasteFromBlock(&target, QByteArray("garbage")), Exception);
  // One database from the set-up plus the pasted one: the failed paste left no half-made database
  // behind.
  EXPECT_EQ(2, target.DatabaseCount());

  TLinkedDatabaseItem* set = original->Root()->Items(0);
  TLinkedDatabaseItem* copy = pasted->Root()->PasteFromBlock(set->ClipboardBlock());
  // The pasted tree already holds a dataset of this name and id. Pasting gives the copy a new id
  // but keeps the name, so names may repeat within a database.
  EXPECT_EQ(set->Name(), copy->Name());
  EXPECT_NE(set->ID(), copy->ID()) << "the pasted id was in use";
  EXPECT_EQ(nullptr, pasted->FindItem(copy->ID(), copy));
  try {
    // Item 1 is the folder made by Fill. Its block is well formed, but its class cannot be pasted
    // as an item.
    pasted->Root()->PasteFromBlock(original->Root()->Items(1)->ClipboardBlock());
    FAIL() << "a folder is no registered item class";
  } catch (const Exception& e) {
    EXPECT_EQ(QStringLiteral("Несовместимые типы баз данных. Копирование невозможно"), e.Message());
  }

  TDatabaseInterface whole;
  whole.PasteFromBlock(source.ClipboardBlock());
  // The text includes the GUID, so pasting a whole document also takes over the source's Id,
  // unlike pasted databases and items, whose ids may change.
  EXPECT_EQ(Describe(source), Describe(whole));
  EXPECT_THROW(whole.PasteFromBlock(QByteArray()), Exception);
}

TEST_F(DatabaseInterfaces, TheClipboardCarriesDocumentsDatabasesAndItems) {
  TDatabaseInterface source;
  Fill(source);
  TDatabaseInterface target;
  target.CreateDatabase(TTestDatabase::StaticClass())->SetId(1);
  auto* original = static_cast<TTestDatabase*>(source.Databases(0));
  original->SetId(1);
  original->CopyToClipboard();
  EXPECT_TRUE(TLinkedDatabase::CanPasteFromClipboard());
  // Documents, databases and items have clipboard formats of their own; a copied database must not
  // be offered as a document.
  EXPECT_FALSE(TDatabaseInterface::CanPasteFromClipboard());
  auto* pasted = static_cast<TTestDatabase*>(TLinkedDatabase::PasteFromClipboard(&target));
  EXPECT_EQ(&TTestDatabase::StaticClass(), &pasted->ClassRec());
  EXPECT_EQ(QStringLiteral("srv;1"), pasted->Server);
  EXPECT_TRUE(pasted->KeepConnection());
  EXPECT_EQ(Describe(original->Root(), 0), Describe(pasted->Root(), 0));
  EXPECT_EQ(2, pasted->Id()) << "a free id";
  try {
    // If the check wrongly said yes, the first branch would do nothing and FAIL would follow.
    // Otherwise the paste itself has to throw, so the check and the paste are tested together.
    TDatabaseInterface::CanPasteFromClipboard() ? void() : target.PasteFromClipboard();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(QStringLiteral("Неверный формат буфера обмена"), e.Message());
  }

  original->Root()->Items(0)->CopyToClipboard();
  EXPECT_TRUE(TLinkedDatabaseFolder::CanPasteFromClipboard());
  TLinkedDatabaseItem* item = pasted->Root()->PasteFromClipboard();
  EXPECT_EQ(original->Root()->Items(0)->Name(), item->Name());

  source.CopyToClipboard();
  TDatabaseInterfaces list;
  TDatabaseInterface* doc = list.PasteFromClipboard();
  EXPECT_EQ(Describe(source), Describe(*doc));
  EXPECT_EQ(&list, doc->Interfaces());
  list.Clear();
}

// A semicolon inside quotes does not split, and the quotes stay in the lines: "a";"b;c";d gives
// three lines, the second still quoted. That lets a plain join restore the text. A trailing
// semicolon yields an empty last line, while empty text yields no lines at all.
TEST(LinkedDatabaseTexts, SemicolonLists) {
  const struct {
    const char* Text;
    QStringList Lines;
  } cases[] = {{"", {}},
               {"a", {"a"}},
               {"a;b", {"a", "b"}},
               {"a;", {"a", ""}},
               {"x=\"1;2\";y", {"x=\"1;2\"", "y"}},
               {"\"a\";\"b;c\";d", {"\"a\"", "\"b;c\"", "d"}}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.Lines, SemicolonTextToStrings(QString::fromUtf8(c.Text))) << c.Text;
    if (!c.Lines.isEmpty()) {
      EXPECT_EQ(QString::fromUtf8(c.Text), StringsToSemicolonText(c.Lines));
    }
  }
}

TEST_F(DatabaseInterfaces, SavingKeepsThePreviousVersionAndAFailedRenameChangesNothing) {
  const QString plan = Path(QStringLiteral("plan.gdi"));
  TDatabaseInterface doc;
  // The first save also gives the document its file name, which the later calls of Save rely on.
  doc.SaveAsToFile(plan);
  EXPECT_EQ(plan, doc.FileName());
  EXPECT_FALSE(doc.Modified());
  QFile f(plan);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray first = f.readAll();
  f.close();

  Fill(doc);
  doc.Save();
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("plan.gd~"))));
  QFile backup(Path(QStringLiteral("plan.gd~")));
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  // The backup must hold the exact bytes of the first save, not the document written again.
  EXPECT_EQ(first, backup.readAll()) << "the old bytes are in the backup";
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("plan.g~~"))));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray second = f.readAll();
  f.close();

  // The hook is static and so acts on every document. It refuses the final move, by which time the
  // new version has already been written beside the old file.
  TDatabaseInterface::SetRenameHook([](const QString&, const QString&) { return false; });
  doc.SetNotes(QStringLiteral("не сохранится"));
  try {
    doc.Save();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(QStringLiteral("Ошибка сохранения интерфейса БД в файл \"%1\"").arg(plan), e.Message());
  }
  // Has to be undone before other saves, since the hook outlives this document.
  TDatabaseInterface::SetRenameHook(nullptr);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(second, f.readAll()) << "plan.gdi is unchanged";
  auto loaded = TDatabaseInterface::CreateFromFile(plan);
  // The notes are those of the second save; the text set before the failed one never reached the
  // file.
  EXPECT_EQ(QStringLiteral("Строка 1\r\nСтрока 2"), loaded->Notes());
}

// In a folder others can write, a link planted at a name the save could be
// expected to write beside the file leads nowhere: the file it points to is
// left as it was, and the document is saved whole.
TEST_F(DatabaseInterfaces, ALinkPlantedBesideTheFileIsNotWrittenThrough) {
  QTemporaryDir elsewhere;
  const QString victim = elsewhere.filePath(QStringLiteral("victim"));
  {
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a document");
  }
  ASSERT_TRUE(QFile::link(victim, Path(QStringLiteral("plan.g~~"))));
  const QString plan = Path(QStringLiteral("plan.gdi"));
  TDatabaseInterface doc;
  // Two saves are needed: the first finds no old file, and only the second goes through the backup
  // and the replacement.
  doc.SaveAsToFile(plan);
  Fill(doc);
  doc.Save();  // over the old file
  QFile f(victim);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("not a document"));
  // The link itself must also survive, neither removed nor replaced by a file.
  EXPECT_TRUE(QFileInfo(Path(QStringLiteral("plan.g~~"))).isSymLink());
  auto loaded = TDatabaseInterface::CreateFromFile(plan);
  EXPECT_EQ(QStringLiteral("Строка 1\r\nСтрока 2"), loaded->Notes());
}

TEST_F(DatabaseInterfaces, TheFileManagerOpensAndListsDocuments) {
  const QString plan = Path(QStringLiteral("net.gdi"));
  {
    TDatabaseInterface doc;
    Fill(doc);
    doc.SaveAsToFile(plan);
  }
  ui::ScriptedAnswers answers;
  TDatabaseInterfaces list;
  TDatabaseInterface* opened = list.AddFromFile(plan);
  ASSERT_NE(nullptr, opened);
  EXPECT_EQ(&list, opened->Interfaces());
  TDatabaseInterface* fresh = list.AddNew();
  fresh->SetName(QStringLiteral("Второй"));
  EXPECT_EQ(2, list.Count());
  EXPECT_EQ(opened, list.FindInterface(QStringLiteral("Сети района")));
  // Names of documents are compared with regard to case, like those of databases.
  EXPECT_EQ(nullptr, list.FindInterface(QStringLiteral("сети района")));
  EXPECT_EQ(opened->Databases(1), list.FindDatabase(opened->Id(), 7));
  // Finds the dataset by names at all three levels; the last is the default name that Fill leaves
  // unchanged.
  EXPECT_NE(nullptr, list.FindDataset(QStringLiteral("Сети района"), QStringLiteral("Абоненты"),
                                      QStringLiteral("Набор данных 1")));

  auto stream = CreatePropertyStreamInMemory(QString());
  list.SaveTo(*stream, FDir.path());
  stream->OpenRoot();
  TDatabaseInterfaces copy;
  copy.LoadFrom(*stream, FDir.path());
  ASSERT_EQ(2, copy.Count());
  // Compares pointers: loading the list does not open the file a second time but shares the
  // document that is already open.
  EXPECT_EQ(opened, copy.Interfaces(0)) << "the file's client is shared";
  // The second document has no file, so its contents travel in the list's stream and come back as
  // a separate internal document.
  EXPECT_EQ(QStringLiteral("Второй"), copy.Interfaces(1)->Name());
  EXPECT_TRUE(copy.Clients(1)->IsInternal());
  copy.Clear();
  list.Clear();
  // The file manager drops the client only after both lists have let go of it, so copy and list
  // are cleared before this check.
  EXPECT_EQ(nullptr, FileManager().GetClient(plan));
}

// Older binary documents, made the way the old program wrote them.
const char kOldGdiScript[] = R"PY(
import struct, sys, zlib
def i32(v): return struct.pack('<i', v)
def s(t): b = t.encode('cp1251'); return i32(len(b)) + b
def bo(v): return bytes([1 if v else 0])
def item(name, id): return i32(1) + s(name) + i32(id)
def folder(name, id, children):
    r = i32(1) + item(name, id) + i32(len(children))
    for cls, data in children: r += s(cls) + i32(len(data)) + data
    return r
def dataset(name, id, table): return i32(1) + item(name, id) + s(table)
def database(name, id, server, children):
    return i32(1) + i32(1) + folder('Папка 1', 1, children) + s(name) + bo(True) + bo(True) + i32(id) + s(server)
def toolbar(v):
    r = i32(v) + i32(2)
    r += i32(0) + s('btn')
    if v <= 4: r += bo(True) + b'\0' * 8
    if v in (3, 4): r += i32(5)
    if v == 4: r += bo(False)
    if v >= 5: r += bo(True) + b'\0' * 8 + i32(1) + bo(False)
    r += i32(1) + i32(7)
    if v >= 10: r += s('x')
    if v >= 6: r += s('y')
    if v >= 7: r += b'\x01'
    r += i32(1) + b'\0' + s('a')
    if v >= 7: r += s('b')
    r += s('c')
    if v <= 7: r += s('d')
    r += i32(3)
    if v >= 9: r += bo(True) + bo(False)
    if v >= 5: r += bo(True) + b'\0' * 8 + i32(1) + bo(False)
    if v >= 2: r += i32(0)
    return r
def doc(version, tb, dbsize=None, count=None):
    sets = [('TTestDataset', dataset('Линии', 3, 'LINES')),
            ('TLinkedDatabaseFolder', folder('Отчёты', 4, [('TTestDataset', dataset('Опоры', 5, 'POLES'))]))]
    db = database('Старая', 9, 'srv', sets)
    dbs = [('TLinkedTestDatabase', db), ('TLinkedGoneDatabase', b'\x07' * 11)]
    r = i32(version) + s('Старый') + s('(c)') + s('Автор') + s('Заметки') + bo(True) + s('')
    r += bytes(range(16)) + i32(len(dbs) if count is None else count)
    for cls, data in dbs: r += s(cls) + i32(len(data) if dbsize is None else dbsize) + data
    if version >= 2: r += toolbar(tb)
    return r
files = {'v1': zlib.compress(doc(1, 0)), 'v3': zlib.compress(doc(3, 0)),
         'cut': zlib.compress(doc(2, 7)[:150]),
         'lyingsize': zlib.compress(doc(1, 0, dbsize=0x7fffffff)),
         'lyingcount': zlib.compress(doc(1, 0, count=0x7fffffff)),
         'tb11': zlib.compress(doc(2, 11)),
         'bomb': zlib.compress(b'\0' * (100 << 20), 1),
         'notzlib': b'plain bytes, neither a stream nor zlib'}
for tb in (1, 4, 7, 10): files['v2tb%d' % tb] = zlib.compress(doc(2, tb))
for kind, data in files.items(): open('%s/%s.gdi' % (sys.argv[1], kind), 'wb').write(data)
)PY";

class OldDatabaseInterfaces : public DatabaseInterfaces {
 protected:
  // One run of the script writes every file the tests read.
  static void SetUpTestSuite() {
    FFiles = new QTemporaryDir;
    QProcess py;
    // The target directory arrives in the script as sys.argv[1]. The script text is UTF-8 and
    // encodes strings as cp1251 itself, as the older records need.
    py.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kOldGdiScript), FFiles->path()});
    py.waitForFinished(-1);
    // Kept instead of reported here, so that each test that asks for a file shows the script's
    // error text.
    FScriptErrors = py.exitCode() == 0 ? QString() : QString::fromUtf8(py.readAllStandardError());
  }
  static void TearDownTestSuite() {
    delete FFiles;
    FFiles = nullptr;
  }
  // Creates nothing; it only builds the path of a file that the script has already written.
  QString Make(const QString& kind) {
    EXPECT_TRUE(FScriptErrors.isEmpty()) << FScriptErrors.toStdString();
    return FFiles->filePath(kind + QStringLiteral(".gdi"));
  }
  static inline QTemporaryDir* FFiles = nullptr;
  static inline QString FScriptErrors;
};

TEST_F(OldDatabaseInterfaces, VersionsOneAndTwoWithEveryToolbarLayout) {
  // Version 1 ends after the databases, while version 2 adds a toolbar block. The four toolbar
  // versions differ in which fields are present, so each takes other branches of the reader.
  for (const char* kind : {"v1", "v2tb1", "v2tb4", "v2tb7", "v2tb10"}) {
    SCOPED_TRACE(kind);
    auto doc = TDatabaseInterface::CreateFromFile(Make(QString::fromLatin1(kind)));
    EXPECT_EQ(QStringLiteral("Старый"), doc->Name());
    EXPECT_EQ(QStringLiteral("Заметки"), doc->Notes());
    EXPECT_TRUE(doc->Protected());
    EXPECT_FALSE(doc->Modified());
    // The script stores bytes 0 to 15. The first three fields of a GUID are little-endian, so 00
    // 01 02 03 reads as 03020100, while the last eight bytes keep their order.
    EXPECT_EQ(QStringLiteral("{03020100-0504-0706-0809-0A0B0C0D0E0F}"), GUIDToString(doc->Id()));
    // Each database is stored with its size, which lets the reader step over the 11 bytes of the
    // unregistered class and go on.
    ASSERT_EQ(1, doc->DatabaseCount()) << "the unknown engine is skipped";
    auto* db = static_cast<TTestDatabase*>(doc->Databases(0));
    EXPECT_EQ(QStringLiteral("Старая"), db->Name());
    EXPECT_EQ(9, db->Id());
    EXPECT_TRUE(db->LoginPrompt());
    EXPECT_TRUE(db->KeepConnection());
    EXPECT_EQ(QStringLiteral("srv"), db->Server);
    EXPECT_EQ(QStringLiteral(
                  "TLinkedDatabaseFolder Папка 1 #1\n  TTestDataset Линии #3 table=LINES\n"
                  "  TLinkedDatabaseFolder Отчёты #4\n    TTestDataset Опоры #5 table=POLES\n"),
              Describe(db->Root(), 0));
  }
}

TEST_F(OldDatabaseInterfaces, DamagedFilesGiveClearErrors) {
  try {
    // Document version 3 is one above the versions read here. The narrower exception tells the
    // user to update the program instead of calling the file damaged.
    TDatabaseInterface::CreateFromFile(Make(QStringLiteral("v3")));
    FAIL();
  } catch (const EVersionMismatch& e) {
    EXPECT_EQ(QStringLiteral("Необходимо обновить версию программы, т.к. произошла ошибка версии при считывании "
                             "[интерфейс с БД]"),
              e.Message());
  }
  // Here the document version is fine and the toolbar block inside it is too new, which must be
  // reported in the same way.
  EXPECT_THROW(TDatabaseInterface::CreateFromFile(Make(QStringLiteral("tb11"))), EVersionMismatch);
  // "cut" is valid zlib around a record that stops after 150 bytes; the two "lying" files claim a
  // size or count of 0x7fffffff; "bomb" inflates to 100 MiB, above the limit of 64 MiB. None of
  // them may end in a partly loaded document.
  for (const char* kind : {"cut", "lyingsize", "lyingcount", "bomb", "notzlib"}) {
    SCOPED_TRACE(kind);
    EXPECT_THROW(TDatabaseInterface::CreateFromFile(Make(QString::fromLatin1(kind))), EStreamError);
  }
  // Only the wording is checked here; the loop above has already established that this file
  // throws.
  try {
    TDatabaseInterface::CreateFromFile(Make(QStringLiteral("bomb")));
  } catch (const Exception& e) {
    EXPECT_EQ(QStringLiteral("Файл имеет неверный формат"), e.Message());
  }
}

}  // namespace
}  // namespace tavex
