/*
 * Exercises triangulations as files: saving and replacing, deferred reading, refusal to overwrite
 * a file that could not be read, XML export and the file type's creator. Most tests build the same
 * five-point model, write it into a temporary folder and compare bytes or counts afterwards. The
 * export is checked by running xmllint against the RELAX NG schema held here, so a change to the
 * element names, their order or the enumerated texts has to be made in both places. The save hook
 * and the numeric locale are process-wide, so tests that touch them affect whatever runs next.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>

#include "framework/triangulation/trn_creator.h"
#include "framework/triangulation/trn_document.h"
#include "testing/peer_tools.h"

namespace tavex {
// Named for this file: the test executable compiles its files in batches.
namespace trn_document_test {

// The export's vocabulary: element and attribute names, enumerated texts
// and numbers with "." only.
const char* const kSchema = R"(<grammar xmlns="http://relaxng.org/ns/structure/1.0"
    datatypeLibrary="http://www.w3.org/2001/XMLSchema-datatypes">
  <define name="num"><data type="string"><param name="pattern">-?[0-9]+(\.[0-9]+)?(E[-+]?[0-9]+)?|NaN|INF|-INF</param></data></define>
  <define name="int"><data type="integer"/></define>
  <define name="yes"><value>Yes</value></define>
  <define name="flags">
    <optional><attribute name="Selected"><ref name="yes"/></attribute></optional>
    <optional><attribute name="Hidden"><ref name="yes"/></attribute></optional>
  </define>
  <define name="xy"><element name="Point"><attribute name="X"><ref name="num"/></attribute><attribute name="Y"><ref name="num"/></attribute></element></define>
  <define name="xyz"><element name="Point"><attribute name="X"><ref name="num"/></attribute><attribute name="Y"><ref name="num"/></attribute><attribute name="Z"><ref name="num"/></attribute></element></define>
  <define name="indexed"><attribute name="Index"><ref name="int"/></attribute></define>
  <start>
    <element name="Triangulation">
      <attribute name="Version"><value>7</value></attribute>
      <attribute name="Vendor"><value>TavexSoft</value></attribute>
      <element name="Common">
        <element name="Data_Format"><choice><value>Integer</value><value>tfSingle</value><value>tfDouble</value></choice></element>
        <element name="Built"><choice><value>No</value><value>Yes</value></choice></element>
        <element name="Default_Color"><ref name="int"/></element>
        <element name="Min_X"><ref name="int"/></element><element name="Max_X"><ref name="int"/></element>
        <element name="Min_Y"><ref name="int"/></element><element name="Max_Y"><ref name="int"/></element>
        <element name="Min_Z"><ref name="int"/></element><element name="Max_Z"><ref name="int"/></element>
        <optional>
          <element name="Integer_Org_X"><ref name="int"/></element><element name="Integer_Org_Y"><ref name="int"/></element>
          <element name="Integer_Org_Z"><ref name="int"/></element>
          <element name="Model_Org_X"><ref name="num"/></element><element name="Model_Org_Y"><ref name="num"/></element>
          <element name="Model_Org_Z"><ref name="num"/></element><element name="Model_Max_X"><ref name="num"/></element>
          <element name="Model_Max_Y"><ref name="num"/></element><element name="Model_Max_Z"><ref name="num"/></element>
          <element name="Model_Integer_Scale_X"><ref name="num"/></element><element name="Model_Integer_Scale_Y"><ref name="num"/></element>
          <element name="Model_Integer_Scale_Z"><ref name="num"/></element><element name="Integer_Model_Scale_X"><ref name="num"/></element>
          <element name="Integer_Model_Scale_Y"><ref name="num"/></element><element name="Integer_Model_Scale_Z"><ref name="num"/></element>
        </optional>
      </element>
      <optional>
        <element name="Source">
          <element name="Points"><zeroOrMore><element name="Point">
            <optional><attribute name="Id"><ref name="int"/></attribute></optional>
            <optional><attribute name="Without_Z"><ref name="yes"/></attribute></optional>
            <ref name="flags"/>
            <attribute name="X"><ref name="num"/></attribute><attribute name="Y"><ref name="num"/></attribute><attribute name="Z"><ref name="num"/></attribute>
          </element></zeroOrMore></element>
          <element name="Breaks"><zeroOrMore><element name="Break">
            <optional><attribute name="Id"><ref name="int"/></attribute></optional><ref name="flags"/>
            <optional><attribute name="Smooth"><ref name="yes"/></attribute></optional>
            <optional><attribute name="WithoutZ"><ref name="yes"/></attribute></optional>
            <optional><attribute name="CutTriangles"><ref name="yes"/></attribute></optional>
            <attribute name="Min_X"><ref name="num"/></attribute><attribute name="Max_X"><ref name="num"/></attribute>
            <attribute name="Min_Y"><ref name="num"/></attribute><attribute name="Max_Y"><ref name="num"/></attribute>
            <element name="Points"><zeroOrMore><ref name="xyz"/></zeroOrMore></element>
          </element></zeroOrMore></element>
          <element name="Areas"><zeroOrMore><element name="Area">
            <optional><attribute name="Id"><ref name="int"/></attribute></optional><ref name="flags"/>
            <optional><attribute name="Smooth"><ref name="yes"/></attribute></optional>
            <optional><attribute name="Cut_Triangles"><ref name="yes"/></attribute></optional>
            <optional><attribute name="No_Isolines"><ref name="yes"/></attribute></optional>
            <attribute name="Kind"><choice><value>Region</value><value>Region_Z</value><value>Region_Common_Z</value><value>Boundary</value><value>Boundary_Z</value><value>Boundary_Common_Z</value><value>Hole</value><value>Hole_Z</value><value>Hole_Common_Z</value><value>Equal_Z</value></choice></attribute>
            <attribute name="Color"><ref name="int"/></attribute>
            <attribute name="Common_Z"><ref name="num"/></attribute>
            <element name="Bounds"><attribute name="Min_X"><ref name="num"/></attribute><attribute name="Max_X"><ref name="num"/></attribute><attribute name="Min_Y"><ref name="num"/></attribute><attribute name="Max_Y"><ref name="num"/></attribute></element>
            <element name="Parts"><zeroOrMore><element name="Contour"><zeroOrMore><ref name="xyz"/></zeroOrMore></element></zeroOrMore></element>
          </element></zeroOrMore></element>
          <element name="Flips"><zeroOrMore><element name="Flip">
            <ref name="flags"/>
            <optional><attribute name="Tag"><ref name="int"/></attribute></optional>
            <optional><attribute name="Applied"><ref name="yes"/></attribute></optional>
            <element name="Quadrangle"><ref name="xy"/><ref name="xy"/><ref name="xy"/><ref name="xy"/></element>
          </element></zeroOrMore></element>
          <element name="Modifiers"><zeroOrMore><element name="Modifier">
            <ref name="flags"/>
            <optional><attribute name="Tag"><ref name="int"/></attribute></optional>
            <optional><attribute name="Color"><ref name="int"/></attribute></optional>
            <element name="Points"><zeroOrMore><ref name="xy"/></zeroOrMore></element>
          </element></zeroOrMore></element>
        </element>
      </optional>
      <optional>
        <element name="Model">
          <element name="Nodes"><zeroOrMore><element name="Node">
            <ref name="indexed"/>
            <optional><attribute name="Id"><ref name="int"/></attribute></optional>
            <attribute name="X"><ref name="int"/></attribute><attribute name="Y"><ref name="int"/></attribute><attribute name="Z"><ref name="int"/></attribute>
            <ref name="flags"/>
            <attribute name="Kind"><choice><value>Normal</value><value>Structure</value><value>Boundary</value><value>External</value><value>Duplicate</value><value>Cross</value><value>Thickness</value></choice></attribute>
            <optional><attribute name="ZError"><ref name="int"/></attribute></optional>
            <optional><attribute name="Duplicate"><ref name="int"/></attribute></optional>
          </element></zeroOrMore></element>
          <element name="Ribs"><zeroOrMore><element name="Rib">
            <attribute name="From_Node"><ref name="int"/></attribute><attribute name="To_Node"><ref name="int"/></attribute>
            <ref name="flags"/>
            <optional><attribute name="Smooth"><ref name="yes"/></attribute></optional>
            <optional><attribute name="Cutted"><ref name="yes"/></attribute></optional>
            <optional><element name="Breaks"><oneOrMore><element name="Break"><ref name="indexed"/></element></oneOrMore></element></optional>
            <optional><element name="Areas"><oneOrMore><element name="Area"><ref name="indexed"/></element></oneOrMore></element></optional>
          </element></zeroOrMore></element>
          <element name="Triangles"><zeroOrMore><element name="Triangle">
            <optional><attribute name="Color"><ref name="int"/></attribute></optional>
            <ref name="flags"/>
            <attribute name="Kind"><choice><value>Normal</value><value>External</value><value>Internal</value><value>Equal_Z</value></choice></attribute>
            <optional><attribute name="NoIsolines"><ref name="yes"/></attribute></optional>
            <element name="Nodes"><oneOrMore><element name="Node"><attribute name="Number"><ref name="int"/></attribute><attribute name="Node_Index"><ref name="int"/></attribute></element></oneOrMore></element>
            <optional><element name="Ribs"><oneOrMore><element name="Rib"><attribute name="Number"><ref name="int"/></attribute><attribute name="Rib_Index"><ref name="int"/></attribute></element></oneOrMore></element></optional>
            <optional><element name="Triangles"><oneOrMore><element name="Triangle"><attribute name="Number"><ref name="int"/></attribute><attribute name="Triangle_Index"><ref name="int"/></attribute></element></oneOrMore></element></optional>
            <optional><element name="Areas"><oneOrMore><element name="Area"><ref name="indexed"/></element></oneOrMore></element></optional>
          </element></zeroOrMore></element>
          <element name="Triangle_Cache">
            <attribute name="Size"><ref name="int"/></attribute>
            <zeroOrMore><element name="Cell"><attribute name="Index_X"><ref name="int"/></attribute><attribute name="Index_Y"><ref name="int"/></attribute><attribute name="Triangle"><ref name="int"/></attribute></element></zeroOrMore>
          </element>
        </element>
      </optional>
    </element>
  </start>
</grammar>
)";

// Four corners and one inner point, already built. The y of 10.5 gives the export a value with a
// fraction to spell, and the count of five is relied on by the deferred loading test.
std::unique_ptr<TTriangulation> Small() {
  auto t = std::make_unique<TTriangulation>();
  t->SetUseProgress(false);
  for (TModelPoint p : {TModelPoint{0, 0}, {0, 10.5}, {10, 10}, {10, 0}, {5, 4}}) t->AddSource(p, p.X / 3, 0, false);
  t->Build(false);
  return t;
}

// A file that cannot be opened reads as empty, so a comparison proves something only when the
// expected bytes are not empty.
QByteArray ReadAll(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TrnDocument, SavingReplacesTheFileWholeAndLeavesNoTemporaries) {
  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("a.trn"));
  auto t = Small();
  t->SaveAsToFile(a);
  EXPECT_EQ(t->FileName(), a);
  const QByteArray first = ReadAll(a);
  // A file of an empty triangulation is 183 bytes long, as the creator test below checks, so
  // anything longer shows that the points were written too.
  ASSERT_GT(first.size(), 183);
  // Plants an empty leftover under the backup name; the unnamed QFile closes at the end of the
  // statement. The next save has to remove it.
  QFile(dir.filePath(QStringLiteral("a.tr~"))).open(QIODevice::WriteOnly);
  // The added point makes the second file differ from the first, which is how the test sees that
  // the target really was replaced.
  t->AddSource({20, 20}, 1, 0, false);
  t->Save();
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.tr~"))));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.t~~"))));
  const QByteArray second = ReadAll(a);
  EXPECT_NE(second, first);

  // A failure after the temporary write leaves the old file whole.
  SetTrnSaveFaultForTest([](const QString&) { throw ETrnException(QStringLiteral("injected")); });
  // Changes the model in memory first, so a save that reached the target in spite of the exception
  // would show up as different bytes.
  t->AddSource({30, 30}, 1, 0, false);
  EXPECT_THROW(t->Save(), ETrnException);
  // Cleared before anything else is saved, since the hook would also fail the copy below and saves
  // in later tests of the same process.
  SetTrnSaveFaultForTest({});
  EXPECT_EQ(ReadAll(a), second);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.t~~"))));

  // A copy leaves the document's own name alone.
  t->SaveCopyTo(dir.filePath(QStringLiteral("b.trn")));
  EXPECT_EQ(t->FileName(), a);
}

// In a folder others can write, a link planted at a name the save could be
// expected to write beside the file leads nowhere: the file it points to is
// left as it was, and the triangulation is saved whole.
TEST(TrnDocument, ALinkPlantedBesideTheFileIsNotWrittenThrough) {
  QTemporaryDir dir, elsewhere;
  const QString victim = elsewhere.filePath(QStringLiteral("victim"));
  {
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a triangulation");
  }
  // The link is in place before the first save, so it is there both when the file is created and
  // when it is replaced.
  ASSERT_TRUE(QFile::link(victim, dir.filePath(QStringLiteral("a.t~~"))));
  const QString a = dir.filePath(QStringLiteral("a.trn"));
  auto t = Small();
  t->SaveAsToFile(a);
  t->AddSource({20, 20}, 1, 0, false);
  t->Save();  // over the old file
  EXPECT_EQ(ReadAll(victim), QByteArray("not a triangulation"));
  // The link itself must survive as well; a save that deleted or replaced it would have used that
  // name.
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("a.t~~"))).isSymLink());
  QBuffer expected;
  expected.open(QIODevice::WriteOnly);
  // Streaming the same model into memory gives the bytes the file must hold, so the comparison
  // catches a file that is cut short as well as one with wrong content.
  t->SaveToStream(expected);
  EXPECT_EQ(ReadAll(a), expected.data());
}

TEST(TrnDocument, DeferredLoadingReadsOnFirstAccess) {
  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("a.trn"));
  // The writing object is gone by the end of this statement, so what is counted below can only
  // come from the file.
  Small()->SaveAsToFile(a);
  auto t = TTriangulation::CreateFromFile(a);
  // Has to be asked before Sources(), because that call is itself the access that triggers the
  // read.
  EXPECT_FALSE(t->DataLoaded());
  EXPECT_EQ(t->Sources()->Count(), 5);
  EXPECT_TRUE(t->DataLoaded());
  EXPECT_TRUE(t->Built());

  // Creating the object succeeds even though the file does not exist; the failure belongs to the
  // first access.
  auto missing = TTriangulation::CreateFromFile(dir.filePath(QStringLiteral("none.trn")));
  EXPECT_THROW(missing->Sources(), ETrnException);
}

TEST(TrnDocument, ADamagedFileIsNeverSavedOver) {
  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("a.trn"));
  Small()->SaveAsToFile(a);
  QByteArray damaged = ReadAll(a);
  // Cutting 30 bytes off the end leaves a file that opens normally but ends too early, so it is
  // the reading of the content that fails and not the opening.
  damaged.chop(30);
  {
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(damaged);
  }
  auto t = TTriangulation::CreateFromFile(a);
  EXPECT_THROW(t->Sources(), ETrnException);
  // The second access does not throw: the document counts as loaded once a read has been tried, so
  // it now shows an empty model.
  EXPECT_EQ(t->Sources()->Count(), 0);
  // This is the dangerous moment: the model is empty and still carries the name of the damaged
  // file, so an ordinary save would wipe out the remaining data. The byte comparison after it
  // confirms that nothing was written.
  EXPECT_THROW(t->Save(), ETrnException);
  EXPECT_EQ(ReadAll(a), damaged);
  // Saved elsewhere, the empty model is the user's choice.
  t->SaveAsToFile(dir.filePath(QStringLiteral("b.trn")));
  // Works now because the save under another name made b.trn the document's own file and cleared
  // the damaged mark.
  t->Save();
}

// The export validated against a schema of its own vocabulary, each mode,
// with a comma locale in force.
TEST(TrnDocument, XmlExportValidatesInEveryMode) {
  QTemporaryDir dir;
  const char* previous = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
  const QString schema = dir.filePath(QStringLiteral("trn.rng"));
  {
    QFile f(schema);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kSchema);
  }
  auto t = Small();
  // Three flips are needed to see the numbering: the one at index 0 writes no Tag attribute, so
  // only the second and third give the values 1 and 2 looked for below.
  for (int f = 0; f < 3; ++f) {
    t->Flips()->Add();
    // The schema asks for exactly four corner points in a quadrangle.
    static_cast<TTrnFlip*>(t->Flips()->GetItem(f))->SetQuadrangle({TModelPoint{1, 1}, {2, 1}, {2, 2}, {1, 2}});
  }
  t->Build(false);
  for (TTriangulationSaveMode mode : {tsmNormal, tsmSourceOnly, tsmModelOnly}) {
    const QString name = dir.filePath(QStringLiteral("e%1.xml").arg(int(mode)));
    t->ExportToXmlFile(name, mode, true);
    const QString text = QString::fromUtf8(ReadAll(name));
    // Searching for the bare tags works because neither element has attributes; together the two
    // checks say that the normal mode has both parts and the other modes one each.
    EXPECT_EQ(text.contains(QStringLiteral("<Source>")), mode != tsmModelOnly);
    EXPECT_EQ(text.contains(QStringLiteral("<Model>")), mode != tsmSourceOnly);
    if (mode == tsmNormal) {
      EXPECT_TRUE(text.contains(QStringLiteral("Tag=\"1\"")));
      EXPECT_TRUE(text.contains(QStringLiteral("Tag=\"2\"")));
      // Comes from the corner at (0, 10.5); a number formatted by a comma locale would not match.
      EXPECT_TRUE(text.contains(QStringLiteral("Y=\"10.5\"")));
    }
    // The checks above need no outside program; from here on the validation depends on xmllint.
    TAVEX_REQUIRE_PEER("xmllint", "libxml2-utils");
    QProcess lint;
    // With --noout the document is not echoed, so the outcome lies in the exit code, which is 0
    // only if the file is well-formed and matches the schema.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--relaxng"), schema, name});
    ASSERT_TRUE(lint.waitForStarted()) << lint.errorString().toStdString();
    // −1 waits without a time limit; the default would give up after 30 seconds and fail the test
    // on a slow machine.
    ASSERT_TRUE(lint.waitForFinished(-1));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
  }
  // An empty triangulation is enough here, because the conversion values stand in the Common
  // element, which is written whatever the lists contain.
  auto integer = std::make_unique<TTriangulation>();
  integer->SetDataFormat(tfInteger);
  const QString name = dir.filePath(QStringLiteral("int.xml"));
  integer->ExportToXmlFile(name, tsmNormal, false);
  EXPECT_FALSE(ReadAll(name).contains("Model_Org_X"));
  std::setlocale(LC_NUMERIC, previous ? previous : "C");
}

TEST(TrnDocument, FileTypeAndCreator) {
  // Has to run first: the type number and the creator used below are looked up through this
  // registration.
  RegisterTriangulationFileType();
  ASSERT_GE(TriangulationFileType, 0);
  EXPECT_EQ(FileManager().FileTypeExtension(TriangulationFileType), QStringLiteral(".trn"));
  EXPECT_NE(TrnPropertyIds[18], 0);
  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("new.trn"));
  auto creator = FileManager().FileTypeClientCreator(TriangulationFileType);
  ASSERT_TRUE(creator);
  auto created = creator->CreateNewFile(a, {});
  // The size of a file holding no figures. A change to the file format that alters it also moves
  // the lower bound used in the first save test.
  EXPECT_EQ(QFile(a).size(), 183);
  auto copy = creator->CreateCopy(created.get(), QString());
  EXPECT_NE(dynamic_cast<TTriangulation*>(copy.get()), nullptr);
  TObject other;
  // The creator accepts a plain TObject by type, so a wrong object has to be rejected at run time
  // with an exception.
  EXPECT_THROW(creator->CreateCopy(&other, QString()), ETrnException);
  auto opened = creator->CreateFromFile(a, QString());
  // Opening through the creator is deferred too, so listing or opening a file this way does not
  // yet read its content.
  EXPECT_FALSE(static_cast<TTriangulation*>(opened.get())->DataLoaded());
}

}  // namespace trn_document_test
}  // namespace tavex
