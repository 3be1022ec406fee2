// Documents and document sets against the test database: whole files stored
// with their name and icon, read back byte for byte, refused without
// content, deleted with their audit row or not at all.
#include "objects/model/documents.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "objects/model/power_object.h"
#include "objects/model/registration.h"
#include "objects/model/test_support.h"
#include "objects/works/power_work.h"
#include "testing/other_session.h"
#include "platform/automation/factory.h"
#include "platform/automation/handles.h"

namespace tavex {
namespace {

// Fixture for the document tests. SetUp stores one network object row and loads it as Object,
// whose own set most of the tests work through, while files to load and copies to compare live in
// Dir. The suite also puts a trigger on the audit table that stays quiet until a test inserts a
// row into doc_refuse, so a test can make the audit write fail at will.
class DocumentsTest : public objtest::TObjectsTest {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    Exec("CREATE TABLE doc_refuse (on_ boolean)");
    // Only the presence of a row in doc_refuse counts, not the value of on_. Without one the
    // function returns NEW and the audit insert goes on; a BEFORE trigger that returned null would
    // drop the audit row silently.
    Exec("CREATE FUNCTION doc_refuse_audit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
         "IF EXISTS (SELECT 1 FROM doc_refuse) THEN RAISE EXCEPTION 'audit refused'; END IF; "
         "RETURN NEW; END $$");
    Exec("CREATE TRIGGER doc_refuse_audit BEFORE INSERT ON Архив_изменений FOR EACH ROW EXECUTE FUNCTION "
         "doc_refuse_audit()");
  }
  // The switch table is listed too, so that a row left by a test that stopped early does not
  // refuse the audit rows of the next one. Tables that carry a work's or an object's id stand
  // before Работа and Объект.
  std::vector<const char*> ClearedTables() const override {
    return {"doc_refuse", "Архив_изменений", "Документы_объекта", "Документы_работы", "DictDocuments", "Работа",
            "Объект"};
  }
  void SetUp() override {
    TObjectsTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so without this check the rows
    // below would be written on a broken setup.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Dir.isValid());
    ObjectID = ObjectRow(potSupport, 0, QStringLiteral("Опора"));
    ComPtr<TPowerObject> o = MakeComObject<TPowerObject>();
    o->SetID(ObjectID);
    o->Refresh();
    // The local o ends with SetUp, which leaves Object as the fixture's only reference. The test
    // that clears Object to end the object's life depends on this.
    Object = ComPtr<IPowerObject>(o.get());
  }

  // First column of the first row. No row, a NULL and an empty value all give an empty array, so a
  // comparison with non-empty bytes also proves that the row exists. Text arrives as UTF-8, which
  // is why names are compared through toUtf8().
  static QByteArray Bytes(const QString& sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    return q.next() ? q.value(0).toByteArray() : QByteArray();
  }
  // WriteOnly truncates, so a second call with the same name replaces the content. The file is
  // closed when f goes out of scope, so the caller finds all the bytes on disk.
  QString File(const QString& name, const QByteArray& content) {
    const QString path = Dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
  }
  // The fixed seed gives the same bytes on each run, so a failure can be repeated. Zero bytes and
  // bytes above 127 occur among them, which would expose storage that treats the content as text.
  static QByteArray RandomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(42);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char(gen.generate() & 0xFF);
    return bytes;
  }
  // Runs a peer program; its exit code.
  static int Run(const QString& program, const QStringList& args, QString* out = nullptr) {
    QProcess p;
    p.start(program, args);
    // -1 waits without a time limit in place of QProcess's default of 30 seconds.
    p.waitForFinished(-1);
    if (out) *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    // The exit code has a meaning only after a normal exit, so a crash is reported as -1.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

  QTemporaryDir Dir;
  int ObjectID = 0;
  ComPtr<IPowerObject> Object;
};

TEST_F(DocumentsTest, AFileIsStoredWholeWithItsNameIconAndAuditRowAndReadBackByteForByte) {
  ComPtr<IPowerDocumentSet> set = Object->Documents();
  ASSERT_TRUE(set);
  EXPECT_EQ(set->OwnerType(), dotObject);
  EXPECT_EQ(set->Owner().As<IPowerObject>()->Id(), ObjectID);
  set->RefreshDocuments();
  EXPECT_EQ(set->Count(), 0);

  const QByteArray content = RandomBytes(5 * 1024 * 1024);
  const QString path = File(QStringLiteral("схема подстанции.pdf"), content);
  ComPtr<IPowerDocument> doc = set->AddDocument();
  EXPECT_EQ(doc->DocID(), 0);
  ASSERT_TRUE(doc->LoadFromFile(path));
  EXPECT_EQ(doc->Name(), "схема подстанции.pdf");
  EXPECT_EQ(doc->Size(), content.size());
  doc->Post();

  ASSERT_GT(doc->DocID(), 0);
  // The new document joined the set's list through Post alone; RefreshDocuments was not called
  // again.
  EXPECT_EQ(set->Count(), 1);
  const QString row = QStringLiteral(" FROM Документы_объекта WHERE Код_документа = %1").arg(doc->DocID());
  EXPECT_EQ(Scalar("SELECT Код_объекта" + row), ObjectID);
  EXPECT_EQ(Bytes("SELECT Наименование" + row), QStringLiteral("схема подстанции.pdf").toUtf8());
  EXPECT_EQ(Bytes("SELECT Документ" + row), content);
  EXPECT_EQ(AuditCount(QStringLiteral("Документы_объекта"), doc->DocID()),
            1);

  // The icon is a BMP that a peer opens.
  const QByteArray bmp = Bytes("SELECT Иконка" + row);
  ASSERT_TRUE(bmp.startsWith("BM"));
  const QString iconPath = File(QStringLiteral("icon.bmp"), bmp);
  QString peer;
  // The Debian python with python3-pil (a pyenv python may come first in PATH).
  ASSERT_EQ(Run(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"), QStringLiteral("import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                                                      "im.load(); print(im.format, im.size[0], im.size[1])"),
                 iconPath},
                &peer),
            0)
      << peer.toStdString();
  // The script prints the format, then width and height. Only the format is checked, since the
  // size of the icon depends on the desktop.
  EXPECT_TRUE(peer.startsWith(QStringLiteral("BMP "))) << peer.toStdString();

  // The listed document, loaded afresh, writes the stored file.
  ComPtr<IPowerDocument> listed = set->Documents(0);
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->DocID(), doc->DocID());
  EXPECT_EQ(listed->Size(), content.size());
  // Icon() gives a handle number, not a picture; the handle table turns it back into the image.
  const QImage* icon = AutomationHandles().Find<QImage>(listed->Icon());
  ASSERT_TRUE(icon);
  EXPECT_FALSE(icon->isNull());
  const QString copy = Dir.filePath(QStringLiteral("copy.pdf"));
  listed->SaveToFile(copy);
  // cmp exits with 0 only when both files are identical.
  EXPECT_EQ(Run(QStringLiteral("cmp"), {path, copy}), 0);

  // A document with only its id writes its content after reading it.
  ComPtr<TPowerDocument> bare = MakeComObject<TPowerDocument>();
  // The set is needed besides the key, because its owner kind decides which table the content is
  // read from.
  bare->SetDocumentSet(set);
  bare->SetDocID(doc->DocID());
  const QString copy2 = Dir.filePath(QStringLiteral("copy2.pdf"));
  bare->SaveToFile(copy2);
  EXPECT_EQ(Run(QStringLiteral("cmp"), {path, copy2}), 0);
  // One document is listed, so 0 is the only valid index.
  EXPECT_THROW(set->Documents(1), EObjectListIndexError);
}

TEST_F(DocumentsTest, ANewDocumentWithANameOnlyIsRefusedAndStoresNothing) {
  ComPtr<IPowerDocument> doc = Object->Documents()->AddDocument();
  doc->SetName(QStringLiteral("пусто.txt"));
  try {
    doc->Post();
    ADD_FAILURE() << "a document without content was stored";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Отсутствуют данные нового документа");
  }
  // The refused save leaves the document without a key, so the same instance can be completed and
  // posted again below.
  EXPECT_EQ(doc->DocID(), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Документы_объекта"), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений"), 0);

  // With content it stores, and the name stays as given.
  ASSERT_TRUE(doc->LoadFromFile(File(QStringLiteral("a.txt"), "abc")));
  // LoadFromFile takes the file's name only for a document that has none yet.
  EXPECT_EQ(doc->Name(), "пусто.txt");
  doc->Post();
  EXPECT_GT(doc->DocID(), 0);
}

TEST_F(DocumentsTest, NamesContentAndSavesOfAStoredDocument) {
  ComPtr<IPowerDocumentSet> set = Object->Documents();
  ComPtr<IPowerDocument> doc = set->AddDocument();
  EXPECT_FALSE(doc->LoadFromFile(Dir.filePath(QStringLiteral("нет такого"))));
  EXPECT_EQ(doc->Size(), 0);
  ASSERT_TRUE(doc->LoadFromFile(File(QStringLiteral("акт.txt"), "первый")));
  doc->Post();
  const int id = doc->DocID();
  // Counted after the first save, so any further audit row betrays a write.
  const int audits = Scalar("SELECT count(*) FROM Архив_изменений");

  // The same name changes nothing: nothing is written.
  doc->SetName(QStringLiteral("акт.txt"));
  doc->Post();
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений"), audits);

  // A named document keeps its name and icon and takes the new content.
  const QImage iconBefore = *AutomationHandles().Find<QImage>(doc->Icon());
  ASSERT_TRUE(doc->LoadFromFile(File(QStringLiteral("другой.dat"), "второй")));
  EXPECT_EQ(doc->Name(), "акт.txt");
  EXPECT_EQ(*AutomationHandles().Find<QImage>(doc->Icon()), iconBefore);
  doc->Post();
  EXPECT_EQ(Bytes(QStringLiteral("SELECT Документ FROM Документы_объекта WHERE Код_документа = %1").arg(id)),
            QByteArray("второй"));

  // A new name alone: the content stays as stored.
  doc->SetName(QStringLiteral("акт №2.txt"));
  doc->Post();
  EXPECT_EQ(doc->DocID(), id);
  ComPtr<IPowerDocument> again = set->DocumentByID(id);
  EXPECT_EQ(again->Name(), "акт №2.txt");
  // Size counts bytes: the six Cyrillic letters of the second content take two bytes each in
  // UTF-8, 6 * 2 = 12.
  EXPECT_EQ(again->Size(), 12);
  // Written past the document, so RefreshName can get this name only from the database.
  Exec(QStringLiteral("UPDATE Документы_объекта SET Наименование = 'снаружи' WHERE Код_документа = %1").arg(id));
  again->RefreshName();
  EXPECT_EQ(again->Name(), "снаружи");

  // Its row deleted meanwhile: the save fails, stores no nameless copy, and
  // the document keeps its key.
  Exec(QStringLiteral("DELETE FROM Документы_объекта WHERE Код_документа = %1").arg(id));
  // Marks the content as changed without touching it. An unmodified document would write nothing
  // in Post, and the missing row would go unnoticed.
  again->EditData();
  EXPECT_THROW(again->Post(), Exception);
  EXPECT_EQ(again->DocID(), id);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Документы_объекта"), 0);
  again->Refresh();
  // Unlike the failed save, a Refresh that finds no row resets the key to 0.
  EXPECT_EQ(again->DocID(), 0);
  EXPECT_FALSE(set->DocumentByID(id));
}

// Another user deletes the document while this one saves it (the delete's
// transaction still open when the save starts): the save is refused and
// stores no copy of it under a new key.
TEST_F(DocumentsTest, ADocumentDeletedByAnotherUserDuringItsSaveIsNotStoredAgain) {
  ComPtr<IPowerDocumentSet> set = Object->Documents();
  ComPtr<IPowerDocument> doc = set->AddDocument();
  ASSERT_TRUE(doc->LoadFromFile(File(QStringLiteral("акт.txt"), "первый")));
  doc->Post();
  const int id = doc->DocID();
  // New content gives the second Post something to write, so that it reaches the row being
  // deleted.
  ASSERT_TRUE(doc->LoadFromFile(File(QStringLiteral("акт.txt"), "второй")));
  testing::THoldingSession other({QStringLiteral("DELETE FROM Документы_объекта WHERE Код_документа = %1").arg(id)},
                                 {});
  ASSERT_EQ(other.Held(), "");
  EXPECT_THROW(doc->Post(), Exception);
  EXPECT_EQ(other.Finish(), "");
  // Proves that the save really met the open delete. Had the delete been committed before the save
  // began, the other checks could pass without testing the overlap.
  EXPECT_TRUE(other.Waited());
  EXPECT_EQ(Scalar("SELECT count(*) FROM Документы_объекта"), 0);
  EXPECT_EQ(doc->DocID(), id);
}

TEST_F(DocumentsTest, ADictionarySetStoresNameAndDataImageAndNeverLists) {
  ComPtr<TPowerDocumentSet> set = MakeComObject<TPowerDocumentSet>();
  set->SetOwnerType(dotDictionary);
  // The kinds run from 0 to 2, so 3 is the first value outside them; the refused call leaves the
  // earlier kind in place.
  EXPECT_THROW(set->SetOwnerType(3), Exception);
  EXPECT_EQ(set->OwnerType(), dotDictionary);
  ComPtr<IPowerDocument> doc = set->AddDocument();
  ASSERT_TRUE(doc->LoadFromFile(File(QStringLiteral("образец.jpg"), "JPEG!")));
  doc->Post();
  ASSERT_GT(doc->DocID(), 0);
  EXPECT_EQ(Bytes(QStringLiteral("SELECT Name FROM DictDocuments WHERE ID = %1").arg(doc->DocID())),
            QStringLiteral("образец.jpg").toUtf8());
  EXPECT_EQ(Bytes(QStringLiteral("SELECT DataImage FROM DictDocuments WHERE ID = %1").arg(doc->DocID())),
            QByteArray("JPEG!"));
  EXPECT_EQ(AuditCount(QStringLiteral("DictDocuments")), 1);
  set->RefreshDocuments();
  // The row is stored, yet the listing stays empty for this kind; the document is reached by its
  // id alone.
  EXPECT_EQ(set->Count(), 0);
  EXPECT_EQ(set->DocumentByID(doc->DocID())->Name(), "образец.jpg");
}

TEST_F(DocumentsTest, AWorksSetStoresTheWorkId) {
  ComPtr<TPowerWork> work = MakeComObject<TPowerWork>();
  work->SetObjectID(ObjectID);
  work->SetIsPlanned(true);
  // The work must be stored first, because its key goes into the document's row.
  work->Post();
  ComPtr<TPowerDocumentSet> set = MakeComObject<TPowerDocumentSet>();
  set->SetOwner(static_cast<IPowerWork*>(work.get()), true);
  set->SetOwnerType(dotWork);
  ComPtr<IPowerDocument> doc = set->AddDocument();
  ASSERT_TRUE(doc->LoadFromFile(File(QStringLiteral("наряд.doc"), "наряд")));
  doc->Post();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_работы FROM Документы_работы WHERE Код_документа = %1").arg(doc->DocID())),
            work->WorkID());
  EXPECT_EQ(set->Count(), 1);
  // An owner of the wrong kind fails the listing.
  set->SetOwnerType(dotObject);
  // The owner is still the work, which does not offer the network object's interface, so asking
  // for its id raises instead of giving an empty list.
  EXPECT_THROW(set->RefreshDocuments(), EIntfCastError);
}

TEST_F(DocumentsTest, DeleteDocumentTakesTheRowOnlyWithItsAuditRow) {
  ComPtr<IPowerDocumentSet> set = Object->Documents();
  ComPtr<IPowerDocument> doc = set->AddDocument();
  ASSERT_TRUE(doc->LoadFromFile(File(QStringLiteral("x.txt"), "x")));
  doc->Post();
  const int id = doc->DocID();
  ASSERT_EQ(set->Count(), 1);

  Exec("INSERT INTO doc_refuse VALUES (true)");
  EXPECT_THROW(set->DeleteDocument(id), Exception);
  Exec("DELETE FROM doc_refuse");
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Документы_объекта WHERE Код_документа = %1").arg(id)), 1);
  // The id leaves the set's list only when the delete succeeds, so list and table still agree
  // after the refusal.
  EXPECT_EQ(set->Count(), 1);

  set->DeleteDocument(id);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Документы_объекта WHERE Код_документа = %1").arg(id)), 0);
  // Deletions are audited under a label of their own, apart from the rows that saves write under
  // the plain table name.
  EXPECT_EQ(AuditCount(QStringLiteral("Документы_объекта - удаление!"), id),
            1);
  EXPECT_EQ(set->Count(), 0);
}

TEST_F(DocumentsTest, TheObjectsSetDoesNotKeepItsObjectAlive) {
  ComPtr<IPowerDocumentSet> set = Object->Documents();
  // Drops the last strong reference. The set lives on through the test's own pointer, but its weak
  // link to the owner now gives null.
  Object = {};
  EXPECT_FALSE(set->Owner());
  EXPECT_THROW(set->RefreshDocuments(), EIntfCastError);
}

TEST_F(DocumentsTest, BothClassesAreRegisteredAsInternalClasses) {
  RegisterPowerObjectClasses();
  struct {
    TGUID ClassID;
    const char* Name;
  } cases[] = {{"{641100ED-170B-11D7-A13A-0050BF5A903A}"_guid, "PowerDocument"},
               {"{641100EB-170B-11D7-A13A-0050BF5A903A}"_guid, "PowerDocumentSet"}};
  for (const auto& c : cases) {
    TComObjectFactory* f = ComClassManager().GetFactoryFromClassID(c.ClassID);
    ASSERT_TRUE(f) << c.Name;
    EXPECT_EQ(f->ClassName(), QString::fromLatin1(c.Name));
    EXPECT_EQ(f->Instancing(), ciInternal);
    // An internal class can be looked up in the class manager, but creating it by its class id is
    // refused.
    EXPECT_THROW(CreateComObject(c.ClassID), Exception) << c.Name;
  }
}

}  // namespace
}  // namespace tavex
