/*
 * Exercises the XML shape form from both ends and then the way file writers treat links and files
 * that belong to other accounts. Shapes are saved, checked by xmllint against a schema, loaded and
 * compared with samples that a helper rebuilds from the same seed; other tests write a stream in
 * memory by hand, return to its root and load from it. The last two tests cover more writers than
 * the shape form: they set up shared folders in temporary directories, need root to hand items to
 * another account, and are skipped without it.
 */
#include "framework/shapestores/shape_file_xml.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "framework/files/file_manager.h"
#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_points.h"
#include "framework/shapes/shape_values.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/property_stream_xml.h"
#include "framework/depots/storage_depot.h"
#include "platform/automation/stream.h"
#include "platform/system/exception.h"
#include "testing/peer_tools.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <functional>

namespace tavex {
namespace shpxtest {

// What a ".shpx" may hold. Directory and item names that carry an index
// cannot be told apart by a name class, so those places take any element
// whose content fits one of the forms.
const char kShpxSchema[] = R"(<?xml version="1.0"?>
<grammar xmlns="http://relaxng.org/ns/structure/1.0"
         datatypeLibrary="http://www.w3.org/2001/XMLSchema-datatypes">
  <start>
    <element name="TavexGIS-ShapeFile">
      <attribute name="Version"><value>1.0</value></attribute>
      <attribute name="Vendor"><data type="string"/></attribute>
      <element name="ShapeType">
        <attribute name="Value">
          <choice>
            <value>Point</value><value>Polyline</value><value>Polygon</value><value>Multipoint</value>
            <value>Point_MZ</value><value>Polyline_MZ</value><value>Polygon_MZ</value><value>Multipoint_MZ</value>
            <value>Point_M</value><value>Polyline_M</value><value>Polygon_M</value><value>Multipoint_M</value>
          </choice>
        </attribute>
      </element>
      <optional><element name="Bounds"><ref name="rect"/></element></optional>
      <element name="Attributes">
        <optional><ref name="count"/></optional>
        <zeroOrMore>
          <element>
            <anyName><except><name>Count</name></except></anyName>
            <element name="Name"><attribute name="Value"><data type="string"/></attribute></element>
            <optional><element name="Kind"><ref name="intValue"/></element></optional>
            <optional><element name="Size"><ref name="intValue"/></element></optional>
            <optional><element name="Scale"><ref name="intValue"/></element></optional>
          </element>
        </zeroOrMore>
      </element>
      <element name="Shapes">
        <optional><ref name="count"/></optional>
        <zeroOrMore>
          <element>
            <anyName><except><name>Count</name></except></anyName>
            <ref name="shapeBody"/>
          </element>
        </zeroOrMore>
      </element>
    </element>
  </start>
  <define name="count"><element name="Count"><ref name="intValue"/></element></define>
  <define name="intValue"><attribute name="Value"><data type="int"/></attribute></define>
  <define name="double"><data type="double"/></define>
  <define name="rect">
    <zeroOrMore>
      <attribute><anyName/><choice><ref name="double"/><value>True</value></choice></attribute>
    </zeroOrMore>
  </define>
  <define name="coordinates">
    <optional><attribute name="X"><ref name="double"/></attribute></optional>
    <optional><attribute name="Y"><ref name="double"/></attribute></optional>
    <optional><attribute name="Z"><ref name="double"/></attribute></optional>
    <optional><attribute name="M"><ref name="double"/></attribute></optional>
  </define>
  <define name="pointItems">
    <optional><element name="PointNumber"><ref name="intValue"/></element></optional>
    <zeroOrMore>
      <element><anyName><except><name>PointNumber</name></except></anyName><ref name="coordinates"/></element>
    </zeroOrMore>
  </define>
  <!-- A point item, the multipoint's items, or the parts of a multipart;
       then the attribute values as text. -->
  <define name="shapeBody">
    <choice>
      <empty/>
      <element><anyName><except><name>PartNumber</name><name>PointNumber</name></except></anyName>
        <ref name="coordinates"/></element>
      <ref name="pointItems"/>
      <group>
        <element name="PartNumber"><ref name="intValue"/></element>
        <zeroOrMore>
          <element><anyName><except><name>PartNumber</name></except></anyName><ref name="pointItems"/></element>
        </zeroOrMore>
      </group>
    </choice>
    <zeroOrMore>
      <element><anyName/><attribute name="Value"><data type="string"/></attribute></element>
    </zeroOrMore>
  </define>
</grammar>
)";

// Waits without a time limit and returns the tool's standard output followed by its error output;
// the two are not interleaved as they were printed.
QString RunTool(const QString& Program, const QStringList& Args, int* ExitCode = nullptr) {
  QProcess p;
  p.start(Program, Args);
  p.waitForFinished(-1);
  if (ExitCode) *ExitCode = p.exitCode();
  return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// xmllint's verdict of File against the schema: empty when it passes.
QString SchemaErrors(const QTemporaryDir& Dir, const QString& File) {
  // The schema is written on the first call for a directory and reused by the later ones, so the
  // loop over the types writes it once.
  const QString rng = Dir.filePath(QStringLiteral("shpx.rng"));
  QFile f(rng);
  if (!f.exists()) {
    f.open(QIODevice::WriteOnly);
    f.write(kShpxSchema);
    f.close();
  }
  int code = 0;
  const QString out = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--relaxng"), rng, File}, &code);
  // The exit code decides, not the text, because xmllint prints a line for a valid file too.
  return code == 0 ? QString() : out;
}

// A shape of Type: points from Seed, heights 100 + i, measures 200 + i.
std::unique_ptr<TShapeFigure> SampleShape(uint8_t Type, int Seed) {
  // Seeds lie 10 apart, so samples of different seeds never share coordinates: seed 1 has base 10
  // and gives a point at (11, 12) with M 13 and Z 14. The same arguments always give the same
  // shape, which lets a test build its expected value anew instead of keeping the original.
  auto shape = CreateShapeByType(Type, nullptr);
  const double b = Seed * 10;
  if (auto* p = dynamic_cast<TShapePoint*>(shape.get())) {
    p->SetPosition({b + 1, b + 2});
    if (p->HasM()) p->SetM(b + 3);
    if (p->HasZ()) p->SetZ(b + 4);
  } else if (auto* mp = dynamic_cast<TShapeMultipart*>(shape.get())) {
    // Two parts of three points each. The measures and heights must have the same nesting as the
    // points; they do not depend on the seed. An empty matrix is passed for a value the type does
    // not carry.
    TModelPointDynMatrix pts{{{b, b}, {b + 5, b}, {b + 5, b + 5}}, {{b + 1, b + 1}, {b + 2, b + 1}, {b + 2, b + 2}}};
    TDoubleDynMatrix ms{{201, 202, 203}, {204, 205, 206}}, zs{{101, 102, 103}, {104, 105, 106}};
    mp->SetAllPointsMZ(pts, mp->HasM() ? ms : TDoubleDynMatrix(), mp->HasZ() ? zs : TDoubleDynMatrix());
  } else if (auto* m = dynamic_cast<TShapeMultipoint*>(shape.get())) {
    m->SetAllPointsMZ({{b, b}, {b + 1, b + 3}}, m->HasM() ? TDoubleDynArray{201, 202} : TDoubleDynArray(),
                      m->HasZ() ? TDoubleDynArray{101, 102} : TDoubleDynArray());
  }
  return shape;
}

// Every vertex with its values, for comparing two shapes.
std::vector<std::array<double, 4>> Vertices(TShapeFigure* S) {
  // The vertices are put in one flat list across all parts, with M and Z taken for types that have
  // none as well, so both shapes must report the same thing for an absent value. The comparison is
  // exact, with no tolerance.
  std::vector<std::array<double, 4>> v;
  for (int32_t i = 0; i < S->VertexCount(); ++i)
    v.push_back({S->Vertex(i).X, S->Vertex(i).Y, S->VertexM(i), S->VertexZ(i)});
  return v;
}

// The shapefile codes for the twelve names the schema allows: 1, 3, 5 and 8 are the plain kinds,
// 11 to 18 carry Z and M, 21 to 28 carry M only.
const uint8_t kFileTypes[] = {1, 3, 5, 8, 11, 13, 15, 18, 21, 23, 25, 28};

// For each type three records are saved, validated, loaded and compared. The middle record gets
// geometry but no attribute values, which covers values left out of the file.
TEST(ShapeXmlFile, EveryTypeRoundTripsWithValuesAndPassesTheSchema) {
  TAVEX_REQUIRE_PEER("xmllint", "libxml2-utils");
  QTemporaryDir dir;
  for (uint8_t type : kFileTypes) {
    const QString name = dir.filePath(QStringLiteral("t%1.shpx").arg(type));
    const QString where = QStringLiteral("type %1").arg(type);
    {
      TShapeFile file;
      // The second argument true gives the file an "ID" field of its own, so the two fields
      // created below become numbers 1 and 2.
      file.CreateNewTemporal(type, true);
      file.CreateNewField(QStringLiteral("Name"), fkString, 20, 0);
      file.CreateNewField(QStringLiteral("H"), fkNumeric, 10, 2);
      for (int i = 0; i < 3; ++i) {
        auto shape = SampleShape(type, i);
        file.Shapes()->Append(shape.get());
        if (i == 1) continue;  // the second shape keeps empty values
        file.FieldByName(QStringLiteral("ID"))->SetAsInteger(i + 1);
        // Cyrillic letters, quotation marks, an ampersand and angle brackets have to come through
        // the XML escaping unchanged. The field was created as "Name" and is found here by "NAME".
        file.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Опора «%1» & <к>").arg(i));
        // A quarter is exact in binary and fits the field's two decimals, so 0.25 and 2.25 pass
        // through text without loss.
        file.FieldByName(QStringLiteral("H"))->SetAsDouble(i + 0.25);
      }
      // Saved inside the block, so the source object is gone before the file is read and nothing
      // can come from memory.
      ShapeFileSaveToXml(file, name);
    }
    EXPECT_EQ(SchemaErrors(dir, name), QString()) << where.toStdString();

    TShapeFile back;
    ShapeFileLoadFromXml(back, name);
    EXPECT_TRUE(back.Temporal());
    ASSERT_EQ(back.ShapeType(), type);
    // "ID", the name and "H"; the loader must have dropped the "ID" of its own new file, or there
    // would be four.
    ASSERT_EQ(back.FieldCount(), 3);
    EXPECT_EQ(back.GetField(2)->Scale(), 2);
    ASSERT_EQ(back.Shapes()->GetCount(), 3) << where.toStdString();
    for (int i = 0; i < 3; ++i) {
      // Field values are read from the current record, while the geometry is fetched by index;
      // both must point at the same shape.
      back.SetCurrent(i);
      auto expected = SampleShape(type, i);
      EXPECT_EQ(Vertices(back.Shapes()->GetShape(i)), Vertices(expected.get())) << where.toStdString();
      if (i == 1) {
        EXPECT_EQ(back.FieldByName(QStringLiteral("NAME"))->AsString(), QString());
        EXPECT_EQ(back.FieldByName(QStringLiteral("ID"))->AsString(), QString());
        continue;
      }
      EXPECT_EQ(back.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Опора «%1» & <к>").arg(i));
      EXPECT_DOUBLE_EQ(back.FieldByName(QStringLiteral("H"))->AsDouble(), i + 0.25);
    }
  }
}

// Pins the names inside the stream, which a round trip alone would not notice if writer and reader
// changed together.
TEST(ShapeXmlFile, PointFileLayout) {
  TShapeFile file;
  // With false no "ID" field is made, so "NAME" is field 0 and "H" is field 1.
  file.CreateNewTemporal(1, false);
  file.CreateNewField(QStringLiteral("NAME"), fkString, 20, 0);
  file.CreateNewField(QStringLiteral("H"), fkNumeric, 10, 2);
  for (int i = 0; i < 2; ++i) {
    auto p = TShapePoint::CreateNew({double(i), 5});
    file.Shapes()->Append(p.get());
    // Append has made the new record current, so the value lands in it: "n0" in the first, "n1" in
    // the second. "H" is never set.
    file.GetField(0)->SetAsString(QStringLiteral("n%1").arg(i));
  }
  auto s = CreatePropertyStreamInMemory(ShapeXmlStreamType(), &TPropertyStreamXML::Format);
  ShapeFileSaveTo(file, *s);
  // Writing is over; reading starts again from the top directory.
  s->OpenRoot();
  EXPECT_EQ(s->ReadString(QStringLiteral("ShapeType"), QString()), QStringLiteral("Point"));
  ASSERT_TRUE(s->OpenDir(QStringLiteral("Attributes")));
  EXPECT_EQ(s->ReadInteger(QStringLiteral("Count"), 0), 2);
  // Back to the root, because "Shapes" lies beside "Attributes" and not in it.
  s->Close();
  ASSERT_TRUE(s->OpenDir(QStringLiteral("Shapes")));
  ASSERT_TRUE(s->OpenDir(QStringLiteral("Point_1")));
  // The start value differs from the expected 1, so x can only be right if it was really read.
  double x = -1, y = -1;
  EXPECT_TRUE(s->ReadXY(QStringLiteral("Point"), x, y));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(s->ReadString(QStringLiteral("Attribute_0"), QString()), QStringLiteral("n1"));
  // An empty value is left out.
  EXPECT_FALSE(s->ItemExists(QStringLiteral("Attribute_1")));
}

// An older writer's names, a shape directory missing in the middle and a
// claimed count beyond the directories present.
TEST(ShapeXmlFile, OlderNamesGapsAndClaimedCounts) {
  // Definitions 0 and 2 and shapes 0 and 2 are written while both counts claim 3, so number 1 is a
  // gap in each list. The loader must keep the gaps, or later fields and shapes would move down by
  // one.
  auto s = CreatePropertyStreamInMemory(ShapeXmlStreamType(), &TPropertyStreamXML::Format);
  s->WriteString(QStringLiteral("ShapeType"), QStringLiteral("PolygonZ"), QString());
  s->CreateDir(QStringLiteral("Attributes"));
  s->WriteInteger(QStringLiteral("Count"), 3, 0);
  s->CreateDir(QStringLiteral("Attribute_0"));
  s->WriteString(QStringLiteral("Name"), QStringLiteral("Высота"), QString());  // no identifier: renamed
  s->WriteByte(QStringLiteral("Kind"), 0, 0);
  s->Close();
  s->CreateDir(QStringLiteral("Attribute_2"));
  s->WriteString(QStringLiteral("Name"), QStringLiteral("Note"), QString());
  s->WriteByte(QStringLiteral("Kind"), 2, 0);
  s->Close();
  s->Close();
  s->CreateDir(QStringLiteral("Shapes"));
  s->WriteInteger(QStringLiteral("Count"), 3, 0);
  for (int i : {0, 2}) {
    s->CreateDir(QStringLiteral("PolygonZ_%1").arg(i));
    s->WriteInteger(QStringLiteral("PartNumber"), 1, 0);
    s->CreateDir(QStringLiteral("Part_0"));
    s->WriteInteger(QStringLiteral("PointNumber"), 3, 0);
    // The points are (0, 0), (1, 1) and (2, 4), each with Z 7 and M 9; the two differ so that a
    // swap would show.
    for (int j = 0; j < 3; ++j) s->WriteXYZM(QStringLiteral("Points_%1").arg(j), j, j * j, 7, 9);
    s->Close();
    // Written with a decimal comma; the numeric field must still read it as 12.5.
    s->WriteString(QStringLiteral("Attribute_0"), QStringLiteral("12,5"), QString());
    s->Close();
  }
  s->CloseAll();
  // The same stream is now read from the root, as a loader would get it.
  s->OpenRoot();
  TShapeFile file;
  ShapeFileLoadFrom(file, *s);
  EXPECT_EQ(file.ShapeType(), 15);
  ASSERT_EQ(file.FieldCount(), 3);
  // The unusable name was replaced by "Attr1", and the field made for the gap is called "Attr", so
  // the two remain distinct.
  EXPECT_EQ(file.GetField(0)->Name(), QStringLiteral("Attr1"));
  EXPECT_EQ(file.GetField(1)->Name(), QStringLiteral("Attr"));  // the missing definition
  EXPECT_EQ(file.GetField(1)->Size(), 10);
  EXPECT_EQ(file.GetField(2)->Name(), QStringLiteral("Note"));
  ASSERT_EQ(file.Shapes()->GetCount(), 3);
  // The gap gives a record with no vertices at all, because the loader clears the default part of
  // its pattern figure first.
  EXPECT_EQ(file.Shapes()->GetShape(1)->VertexCount(), 0);
  auto* last = static_cast<TShapeMultipart*>(file.Shapes()->GetShape(2));
  ASSERT_EQ(last->PointNumber(), 3);
  EXPECT_EQ(last->GetPointZ(0, 2), 7);
  file.SetCurrent(2);
  EXPECT_DOUBLE_EQ(file.GetField(0)->AsDouble(), 12.5);

  // A huge claimed count with no directories makes nothing.
  auto h = CreatePropertyStreamInMemory(ShapeXmlStreamType(), &TPropertyStreamXML::Format);
  // Loads into the file object already used above, so the counts at the end also show that the
  // earlier shapes and fields are gone.
  h->WriteString(QStringLiteral("ShapeType"), QStringLiteral("Point"), QString());
  h->CreateDir(QStringLiteral("Shapes"));
  // Taken at its word, this count would append two billion shapes; the loader limits it by the
  // directories it finds, which are none.
  h->WriteInteger(QStringLiteral("Count"), 2000000000, 0);
  h->CloseAll();
  h->OpenRoot();
  ShapeFileLoadFrom(file, *h);
  EXPECT_EQ(file.Shapes()->GetCount(), 0);
  EXPECT_EQ(file.FieldCount(), 1);  // the new file's "ID"
}

// Three ways to fail: no type name, a name that belongs to no shape type, and a known shape name
// for which no file can be made. The last passes the loader's name search and is refused by the
// file's creation, hence its different message. "CIRCLE" is in capitals because the loader
// upper-cases the name before it reports it.
TEST(ShapeXmlFile, TypeNameErrors) {
  struct {
    QString Type;
    QString Message;
  } cases[] = {
      {QString(), QStringLiteral("Шейп-файл содержит записи неподдерживаемого формата")},
      {QStringLiteral("Circle"), QStringLiteral("Шейп-файл содержит записи неподдерживаемого формата (тип CIRCLE)")},
      {QStringLiteral("Linestring"), QStringLiteral("Неподдерживаемый тип шейп-файла")},
  };
  for (const auto& c : cases) {
    auto s = CreatePropertyStreamInMemory(ShapeXmlStreamType(), &TPropertyStreamXML::Format);
    s->WriteString(QStringLiteral("ShapeType"), c.Type, QString());
    s->OpenRoot();
    TShapeFile file;
    try {
      ShapeFileLoadFrom(file, *s);
      // Reached only when loading did not throw.
      ADD_FAILURE() << c.Type.toStdString();
    } catch (const EShapeError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

TEST(ShapeXmlFile, TheRegisteredCreatorOpensShpx) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("lines.shpx"));
  {
    TShapeFile file;
    file.CreateNewTemporal(3, true);
    auto line = SampleShape(3, 1);
    file.Shapes()->Append(line.get());
    ShapeFileSaveToXml(file, name);
  }
  // Called directly, without the start-up list, and it must come before the lookup, since it sets
  // ShapeXmlFileType.
  RegisterShapeXmlFileType();
  const TFileTypeInfo* info = FileManager().FileTypeInfo(ShapeXmlFileType);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->FileExt, QStringLiteral(".shpx"));
  // Goes through the creator held by the file manager, so the suffix check and the XML load are
  // tested along with the registration.
  std::unique_ptr<TObject> object = info->ClientCreator->CreateFromFile(name, dir.path());
  auto* file = dynamic_cast<TShapeFile*>(object.get());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Shapes()->GetCount(), 1);
  // Saving a loaded file under a ".shp" name makes it permanent.
  file->SaveAsToFile(dir.filePath(QStringLiteral("lines.shp")));
  EXPECT_FALSE(file->Temporal());
  // The attribute table beside the main file shows that the whole set was written, not the
  // geometry alone.
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("lines.dbf"))));
}

// Every writer that puts a file at a name the user chose keeps the save
// rule: a link another account planted in a folder others may write, at a
// folder of the path or at the last name, is refused with the message the
// save gets, and the user's file behind it stays as it was; the user's own
// such link is followed. The tests run as root, who gives the link to nobody.
TEST(SavesOnTheSaveRule, ALinkOfAnotherAccountAtAFolderOrTheLastNameIsRefusedByEveryWriter) {
  // Each entry writes something other than "mine" at the given name. It is called twice per
  // layout: first it must throw, then, with the link given back to the user, it must succeed.
  const struct {
    const char* writer;
    std::function<void(const QString&)> write;
  } writers[] = {
      {"TFileStream fmCreate",
       [](const QString& Name) {
         TFileStream s(Name, fmCreate);
         s.write("theirs");
       }},
      {"TFileStream fmOpenReadWrite",
       [](const QString& Name) {
         TFileStream s(Name, fmOpenReadWrite | fmShareExclusive);
         s.write("theirs");
       }},
      {"property stream file",
       [](const QString& Name) {
         auto s = OpenPropertyStreamFile(Name, fmCreate, QStringLiteral("Depot"), &TPropertyStreamXML::Format);
         s->WriteInteger(QStringLiteral("N"), 7, 0);
         // The XML reaches the file at the flush; without it the second call would have nothing to
         // show in the file.
         static_cast<TPropertyStreamXML*>(s.get())->Flush();
       }},
      {"depot property file",
       [](const QString& Name) {
         CreateMemoryDepot()->SaveToPropertyFile(Name, QStringLiteral("Depot"), &TPropertyStreamXML::Format, true);
       }},
      {"storage depot with a backup", [](const QString& Name) { CreateMemoryDepot()->CreateDepot(Name, true); }},
      {"shape XML",
       [](const QString& Name) {
         TShapeFile file;
         file.CreateNewTemporal(1, true);
         ShapeFileSaveToXml(file, Name);
       }},
  };
  auto read = [](const QString& Name) {
    QFile f(Name);
    // An unreadable or absent file gives a marker, so it cannot be mistaken for an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  for (const auto& w : writers) {
    // Both layouts end at the same file. With the link at a folder, "work" points to the private
    // folder and the name is "work/out.xml"; with the link at the last name, "out.xml" itself
    // points to the private file.
    for (const bool atFolder : {true, false}) {
      SCOPED_TRACE(std::string(w.writer) + (atFolder ? ", link at a folder" : ", link at the last name"));
      QTemporaryDir home, shared;
      const QString privateFolder = home.filePath(QStringLiteral("private"));
      ASSERT_TRUE(QDir().mkpath(privateFolder));
      const QString victim = privateFolder + QStringLiteral("/out.xml");
      {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
      }
      // Writable by all with the sticky bit, the mode of a usual shared temporary folder.
      ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
      const QString link = shared.filePath(atFolder ? QStringLiteral("work") : QStringLiteral("out.xml"));
      const QString name = atFolder ? link + QStringLiteral("/out.xml") : link;
      ASSERT_TRUE(QFile::link(atFolder ? privateFolder : victim, link));
      // lchown changes the owner of the link itself; chown would follow it and give away the
      // private file instead.
      if (::lchown(QFile::encodeName(link).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "cannot give a link to another account (needs root)";
      try {
        w.write(name);
        ADD_FAILURE() << "written through the planted link";
      } catch (const Exception& e) {
        // The message must name the link, not the file it leads to, and the account that owns it.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"%1\"").arg(link)) &&
                    e.Message().contains(QStringLiteral("uid 65534")))
            << e.what();
      }
      EXPECT_EQ(read(victim), QByteArray("mine"));
      // A refused write leaves nothing else in the private folder either, neither a temporary file
      // nor a backup, hidden ones included.
      EXPECT_EQ(QDir(privateFolder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.xml")});
      // The user's own link is followed.
      ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), ::geteuid(), ::getegid()), 0);
      // The path and the link are the same as before and only the owner has changed, so the
      // refusal above depended on the owner alone.
      w.write(name);
      EXPECT_NE(read(victim), QByteArray("mine"));
    }
  }
  // A depot made in new folders makes none behind a planted link, opened
  // with leave to create or made outright.
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "opened with leave to create" : "made");
    QTemporaryDir home, shared;
    const QString privateFolder = home.filePath(QStringLiteral("private"));
    ASSERT_TRUE(QDir().mkpath(privateFolder));
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const QString link = shared.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QFile::link(privateFolder, link));
    if (::lchown(QFile::encodeName(link).constData(), 65534, 65534) != 0)
      GTEST_SKIP() << "cannot give a link to another account (needs root)";
    // "new" and "deeper" do not exist, so the depot would have to make them, and behind the link
    // they would appear in the private folder.
    const QString name = link + QStringLiteral("/new/deeper/out.gdb");
    auto depot = CreateMemoryDepot();
    try {
      if (open)
        depot->OpenDepot(name, false, true);
      else
        depot->CreateDepot(name, true);
      ADD_FAILURE() << "made through the planted link";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("uid 65534"))) << e.what();
    }
    // Not even the first missing folder may have been made before the refusal.
    EXPECT_TRUE(QDir(privateFolder).isEmpty()) << QDir(privateFolder).entryList().join(' ').toStdString();
  }
}

// A writer that opens its file in place writes only into the user's own
// file with one name: another account's file open to all in a shared folder
// and a second name of the user's private file are replaced by a new file
// of the user's (the old content copied where the writer keeps it), and the
// file behind stays as it was.
TEST(SavesOnTheSaveRule, AFileOfAnotherAccountOrAHardLinkIsReplacedNotWrittenInto) {
  // fmCreate starts from an empty file and leaves "xy"; the other two modes keep the content, so
  // two bytes written over "theirs" give "xyeirs".
  const struct {
    const char* writer;
    uint16_t mode;
    QByteArray expected;  // the new file after writing "xy" over "theirs"
  } writers[] = {
      {"TFileStream fmCreate", fmCreate, "xy"},
      {"TFileStream fmOpenWrite", fmOpenWrite | fmShareExclusive, "xyeirs"},
      {"TFileStream fmOpenReadWrite", fmOpenReadWrite | fmShareDenyWrite, "xyeirs"},
  };
  auto read = [](const QString& Name) {
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  for (const auto& w : writers) {
    for (const bool hardLink : {false, true}) {
      SCOPED_TRACE(std::string(w.writer) + (hardLink ? ", a hard link" : ", another account's file"));
      QTemporaryDir home, shared;
      ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
      const QString name = shared.filePath(QStringLiteral("out.dat"));
      // For the hard link the file lies in the user's private folder and gets a second name in the
      // shared one; in the other case both names lie in the shared folder.
      const QString kept = hardLink ? home.filePath(QStringLiteral("private.dat")) : shared.filePath(QStringLiteral("planted"));
      {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("theirs");
      }
      // One inode now has two names, so content written in place through one would show under the
      // other. Both temporary folders must be on the same file system, or the link cannot be made.
      ASSERT_EQ(::link(QFile::encodeName(kept).constData(), QFile::encodeName(name).constData()), 0);
      if (!hardLink) {
        // With write access for all, permissions alone would not keep the writer out; what counts
        // is who owns the file. Mode and owner belong to the inode, so they change for both names.
        ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0666), 0);
        if (::chown(QFile::encodeName(name).constData(), 65534, 65534) != 0)
          GTEST_SKIP() << "cannot give a file to another account (needs root)";
      }
      {
        TFileStream stream(name, w.mode);
        // The stream is closed at the end of the block, before the results are read.
        ASSERT_EQ(stream.write("xy"), 2);
      }
      EXPECT_EQ(read(kept), QByteArray("theirs"));
      EXPECT_EQ(read(name), w.expected);
      struct stat st {};
      ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
      // Owner and link count show that the name now stands for a new inode of the user's, no
      // longer tied to the other name.
      EXPECT_EQ(st.st_uid, ::geteuid());
      EXPECT_EQ(st.st_nlink, 1u);
      // The shared folder holds only "out.dat" in the hard link case and "planted" as well in the
      // other, so a leftover temporary file would raise the count.
      EXPECT_EQ(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden).size(), hardLink ? 1 : 2);
    }
  }
  // The user's own file with one name is written in place, as before.
  QTemporaryDir dir;
  const QString own = dir.filePath(QStringLiteral("own.dat"));
  {
    QFile f(own);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("theirs");
  }
  struct stat before {};
  // The inode number is noted before the write, as it tells writing in place from replacing.
  ASSERT_EQ(::stat(QFile::encodeName(own).constData(), &before), 0);
  {
    TFileStream stream(own, fmOpenReadWrite);
    ASSERT_EQ(stream.write("xy"), 2);
  }
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(own).constData(), &after), 0);
  // A new file renamed over the old one would have another inode, even with the same content.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(read(own), QByteArray("xyeirs"));
}

}  // namespace shpxtest
}  // namespace tavex
