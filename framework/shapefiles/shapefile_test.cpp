/*
 * Drives TShapeFile through writing, reopening, editing, undo, damaged input and interrupted
 * saves, and checks the results in memory, byte by byte on disk, and with the shapelib and GDAL
 * tools. Geometry flows from Sample through MakeShape into the file's shape list. It comes back
 * through PartsOf or ShpDump as TParts, which ExpectSameParts compares with what Expected
 * predicts. Attribute calls act on the current record, which an append or SetCurrent selects, so
 * the order of those calls decides which row a value reaches. The rename hook and the progress
 * hooks are shared by all files in the process, so a test that sets one also resets it.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "core/progress/progress.h"
#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_points.h"
#include "framework/shapes/shape_types.h"
#include "framework/undo/undo_manager.h"
#include "platform/system/ansi_codec.h"
#include "testing/full_disk.h"
#include "testing/peer_tools.h"

namespace tavex {
namespace {

using TParts = std::vector<std::vector<std::array<double, 4>>>;  // x, y, z, m

// The standard output of a peer tool; a tool that fails fails the test.
QByteArray RunTool(const QString& Program, const QStringList& Args) {
  // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and this function
  // has one to return. After a failure the caller therefore goes on with whatever output the tool
  // gave.
  const auto r = testing::RunPeer(Program, Args);
  EXPECT_TRUE(r.Ok()) << r.Failure();
  return r.Out;
}

// Every shape of shpdump's listing as its parts of (x, y, z, m).
std::vector<TParts> ShpDump(const QString& File) {
  // The listing is read as a small state machine: a "Shape:" line opens a shape, a vertex line
  // adds to the last part of the last shape, and other lines are passed over.
  std::vector<TParts> shapes;
  // Group 1 is the "+" that shpdump prints before the first vertex of a further part, group 2 the
  // comma-separated numbers between the brackets. Static, so the pattern is built once for all
  // calls.
  static const QRegularExpression vertex(QStringLiteral("^\\s*(\\+)?\\s*\\(([^)]*)\\)"));
  for (const QString& line : QString::fromLatin1(RunTool(QStringLiteral("shpdump"), {File})).split(QLatin1Char('\n'))) {
    if (line.startsWith(QStringLiteral("Shape:"))) {
      shapes.emplace_back();
      continue;
    }
    // Lines before the first shape belong to the file header. The bounds and their "to (...)"
    // continuation also hold bracketed numbers and would be taken for vertices if they reached the
    // pattern.
    if (shapes.empty() || line.contains(QStringLiteral("Bounds:")) || line.trimmed().startsWith(QStringLiteral("to ")))
      continue;
    const auto m = vertex.match(line);
    if (!m.hasMatch()) continue;
    const QStringList v = m.captured(2).split(QLatin1Char(','));
    // Coordinates the line doesn't give stay 0, so a listing with two or three numbers still
    // yields a full x, y, z, m.
    std::array<double, 4> p{0, 0, 0, 0};
    for (int i = 0; i < std::min<int>(4, int(v.size())); ++i) p[size_t(i)] = v[i].trimmed().toDouble();
    // The first vertex of a shape has no "+", so an empty shape opens its first part here too;
    // without that the next line would call back() on an empty vector.
    if (shapes.back().empty() || !m.captured(1).isEmpty()) shapes.back().emplace_back();
    shapes.back().back().push_back(p);
  }
  return shapes;
}

// A shape of Type from Parts (x, y), with Z = 100 + x and M = 200 + y.
std::unique_ptr<TShapeFigure> MakeShape(uint8_t Type, const TModelPointDynMatrix& Parts) {
  // Heights and measures are worked out for every type but handed over only where the type has
  // them. The casts below rely on CreateShapeByType giving the class that fits the base type.
  auto shape = CreateShapeByType(Type, nullptr);
  const bool z = ShapeTypeHasZ(Type), m = ShapeTypeHasM(Type);
  // Both run parallel to Parts: zs[k][i] and ms[k][i] belong to vertex i of part k.
  TDoubleDynMatrix zs, ms;
  for (const auto& part : Parts) {
    zs.emplace_back();
    ms.emplace_back();
    for (const auto& p : part) {
      zs.back().push_back(100 + p.X);
      ms.back().push_back(200 + p.Y);
    }
  }
  switch (ShapeBaseType(Type)) {
    case 1: {
      const TModelPoint p = Parts[0][0];
      // The measure comes before the height in this call, and likewise ms before zs in the calls
      // below. Swapped, the point (1, 2) would get height 202 and measure 101 instead of 101 and
      // 202.
      if (Type == 11) static_cast<TShapePointMZ*>(shape.get())->SetupPointMZ(p, 200 + p.Y, 100 + p.X);
      else if (Type == 21) static_cast<TShapePointM*>(shape.get())->SetupPointM(p, 200 + p.Y);
      else static_cast<TShapePoint*>(shape.get())->SetPosition(p);
      break;
    }
    case 8: {
      auto* mp = static_cast<TShapeMultipoint*>(shape.get());
      // A multipoint has a single list of points, so only the first part is used; Sample gives
      // this type just one.
      if (z) mp->SetAllPointsMZ(Parts[0], ms[0], zs[0]);
      else if (m) mp->SetAllPointsM(Parts[0], ms[0]);
      else mp->SetAllPoints(Parts[0]);
      break;
    }
    default: {
      auto* mp = static_cast<TShapeMultipart*>(shape.get());
      // An empty matrix stands for values the type doesn't have, which lets one call serve the
      // plain, the measured and the heighted types.
      mp->SetAllPointsMZ(Parts, m ? ms : TDoubleDynMatrix{}, z ? zs : TDoubleDynMatrix{});
      break;
    }
  }
  return shape;
}

// The geometry of each type's sample: several parts, a ring with a hole.
TModelPointDynMatrix Sample(uint8_t Type, int Shift) {
  // Each step of Shift moves the sample 100 along x, so records of one file differ in x and,
  // through MakeShape, in height. Shift 2 gives the point sample x = 201 and the height 301.
  // Measures depend on y and stay the same.
  const double s = Shift * 100;
  switch (ShapeBaseType(Type)) {
    case 1: return {{{s + 1, 2}}};
    case 8: return {{{s + 1, 2}, {s + 3, 4}, {s + 5, 6}}};
    case 3: return {{{s, 0}, {s + 1, 1}, {s + 2, 0}}, {{s + 5, 5}, {s + 6, 7}}};
    default:
      // The outer ring runs clockwise and the hole the other way, which is how a shapefile tells
      // them apart. Both rings are left open here; Expected adds the closing vertex.
      return {{{s, 0}, {s, 10}, {s + 10, 10}, {s + 10, 0}}, {{s + 2, 2}, {s + 4, 2}, {s + 4, 4}, {s + 3, 5}, {s + 2, 4}}};
  }
}

// The parts as the file holds them: polygon rings closed.
TParts Expected(uint8_t Type, const TModelPointDynMatrix& Parts) {
  // Heights and measures are filled in for every type, even those without them, since
  // ExpectSameParts looks at them only where the type has them.
  TParts r;
  for (const auto& part : Parts) {
    r.emplace_back();
    for (const auto& p : part) r.back().push_back({p.X, p.Y, 100 + p.X, 200 + p.Y});
    // The outer ring of 4 vertices becomes 5 and the hole of 5 becomes 6, the last repeating the
    // first with its height and measure.
    if (ShapeBaseType(Type) == 5) r.back().push_back(r.back().front());
  }
  return r;
}

// Must return void, as the ASSERT macros need. They leave only this function, so the calling test
// carries on with its next check after a mismatch in counts.
void ExpectSameParts(uint8_t Type, const TParts& Want, const TParts& Got, const QString& Where) {
  // The counts of parts, and then of vertices, are settled before any indexing; otherwise a short
  // result would be read past its end.
  ASSERT_EQ(Want.size(), Got.size()) << Where.toStdString();
  for (size_t k = 0; k < Want.size(); ++k) {
    ASSERT_EQ(Want[k].size(), Got[k].size()) << Where.toStdString() << " part " << k;
    for (size_t i = 0; i < Want[k].size(); ++i) {
      EXPECT_DOUBLE_EQ(Want[k][i][0], Got[k][i][0]) << Where.toStdString();
      EXPECT_DOUBLE_EQ(Want[k][i][1], Got[k][i][1]) << Where.toStdString();
      if (ShapeTypeHasZ(Type)) {
        EXPECT_DOUBLE_EQ(Want[k][i][2], Got[k][i][2]) << Where.toStdString();
      }
      if (ShapeTypeHasM(Type)) {
        EXPECT_DOUBLE_EQ(Want[k][i][3], Got[k][i][3]) << Where.toStdString();
      }
    }
  }
}

// The parts of a shape read back here, closed as in the file.
TParts PartsOf(TShapeFigure* Shape) {
  // Gives the same form as ShpDump and Expected, so one comparison serves both our own reading and
  // the peer tools'.
  TParts r;
  const bool polygon = Shape->IsPolygon();
  if (auto* mp = dynamic_cast<TShapeMultipart*>(Shape)) {
    for (int32_t k = 0; k < mp->PartNumber(); ++k) {
      r.emplace_back();
      for (int32_t i = 0; i < mp->GetPartPointNumber(k); ++i) {
        const TModelPoint p = mp->GetPoint(k, i);
        // A value the shape doesn't carry is given as 0, matching the 0 that ShpDump leaves for a
        // missing number.
        r.back().push_back({p.X, p.Y, Shape->HasZ() ? mp->GetPointZ(k, i) : 0, Shape->HasM() ? mp->GetPointM(k, i) : 0});
      }
      // In memory a polygon ring is held without its repeated last vertex, so it is put back here.
      // An empty ring has no first vertex to repeat.
      if (polygon && !r.back().empty()) r.back().push_back(r.back().front());
    }
    return r;
  }
  // Points and multipoints have no parts; all their vertices go into a single one.
  r.emplace_back();
  for (int32_t i = 0; i < Shape->VertexCount(); ++i) {
    const TModelPoint p = Shape->Vertex(i);
    r.back().push_back({p.X, p.Y, Shape->VertexZ(i), Shape->VertexM(i)});
  }
  return r;
}

// The four base kinds, then the same kinds plus 10 with height and measure, then plus 20 with
// measure alone. For example 3, 13 and 23 are all polylines to ShapeBaseType.
const uint8_t kTypes[] = {1, 3, 5, 8, 11, 13, 15, 18, 21, 23, 25, 28};

// The files are written and read back by TShapeFile first and handed to the peer tools in a second
// pass, so the part that needs no tools has run before they are asked for. The directory outlives
// both passes, and both build the file names by the same rule.
TEST(ShapeFileFormat, EveryTypeWrittenReadBackAndReadByPeerTools) {
  QTemporaryDir dir;
  for (uint8_t type : kTypes) {
    for (int count : {0, 1, 3}) {
      const QString name = dir.filePath(QStringLiteral("t%1_%2.shp").arg(type).arg(count));
      const QString where = QStringLiteral("type %1, %2 records").arg(type).arg(count);
      {
        // The inner block destroys the writer before the file is opened again, so the reader works
        // from what was saved.
        TShapeFile file;
        file.CreateNew(name, type, true);
        file.CreateNewField(QStringLiteral("Name"), fkString, 20, 0);
        for (int i = 0; i < count; ++i) {
          auto shape = MakeShape(type, Sample(type, i));
          // The unique_ptr still destroys its shape at the end of the pass, so later checks reach
          // the stored shape through GetShape and not through this pointer.
          file.Shapes()->Append(shape.get());
          // The append has made the new shape's record the current one, so no SetCurrent is
          // needed. The ID field itself comes from the true passed to CreateNew.
          file.FieldByName(QStringLiteral("ID"))->SetAsInteger(i + 1);
          // The field was created as "Name"; finding it as "NAME" shows that the lookup ignores
          // case.
          file.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Опора %1").arg(i));
        }
        file.Save();
      }
      TShapeFile back;
      back.OpenFromFile(name);
      ASSERT_EQ(count, back.Shapes()->GetCount()) << where.toStdString();
      for (int i = 0; i < count; ++i) {
        // Selects the row for the field calls below; GetShape takes its own index and doesn't
        // depend on it.
        back.SetCurrent(i);
        ExpectSameParts(type, Expected(type, Sample(type, i)), PartsOf(back.Shapes()->GetShape(i)), where);
        EXPECT_EQ(i + 1, back.FieldByName(QStringLiteral("ID"))->AsInteger());
        EXPECT_EQ(QStringLiteral("Опора %1").arg(i), back.FieldByName(QStringLiteral("NAME"))->AsString());
      }
    }
  }

  // The same files as shapelib and GDAL read them.
  TAVEX_REQUIRE_PEER("shpdump", "shapelib");
  TAVEX_REQUIRE_PEER("ogrinfo", "gdal-bin");
  for (uint8_t type : kTypes) {
    for (int count : {0, 1, 3}) {
      const QString name = dir.filePath(QStringLiteral("t%1_%2.shp").arg(type).arg(count));
      const QString where = QStringLiteral("type %1, %2 records").arg(type).arg(count);
      // An empty file must give an empty listing, and each further record one "Shape:" block, so
      // the size of the list checks the record count as well.
      const std::vector<TParts> dumped = ShpDump(name);
      ASSERT_EQ(size_t(count), dumped.size()) << where.toStdString();
      for (int i = 0; i < count; ++i) ExpectSameParts(type, Expected(type, Sample(type, i)), dumped[size_t(i)], where);
      const auto r = testing::RunPeer(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), QStringLiteral("-so"), name});
      ASSERT_TRUE(r.Ok()) << r.Failure();
      // Both streams are joined because GDAL reports its errors on the error stream and can still
      // exit with success.
      const QString info = QString::fromUtf8(r.Out + r.Err);
      EXPECT_TRUE(info.contains(QStringLiteral("Feature Count: %1").arg(count))) << info.toStdString();
      EXPECT_FALSE(info.contains(QStringLiteral("ERROR"))) << info.toStdString();
    }
  }
}

// The name has 10 letters and the column is 12 wide, so the table must hold it followed by two
// spaces. Searching for the encoded text with that padding checks the code page and the left
// alignment together.
TEST(ShapeFileFormat, CyrillicTextIsStoredInWindows1251) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("c.shp"));
  TShapeFile file;
  file.CreateNew(name, 1, false);
  file.CreateNewField(QStringLiteral("NAME"), fkString, 12, 0);
  auto p = MakeShape(1, Sample(1, 0));
  file.Shapes()->Append(p.get());
  // Without the ID field the text column is the first one, hence index 0; in files created with
  // true, index 0 is ID.
  file.GetField(0)->SetAsString(QStringLiteral("Подстанция"));
  file.Save();
  QFile dbf(dir.filePath(QStringLiteral("c.dbf")));
  ASSERT_TRUE(dbf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(dbf.readAll().contains(StringToAnsi(QStringLiteral("Подстанция  "))));
  TAVEX_REQUIRE_PEER("dbfdump", "shapelib");
  EXPECT_TRUE(AnsiToString(RunTool(QStringLiteral("dbfdump"), {dir.filePath(QStringLiteral("c.dbf"))}))
                  .contains(QStringLiteral("Подстанция")));
}

// Text the table's code page cannot hold is refused, naming the field and
// the record, and reaches neither the table nor the file; a table chosen to
// be UTF-8 keeps it.
TEST(ShapeFileFormat, TextBeyondTheCodePageIsRefusedUnlessTheTableIsUtf8) {
  // In UTF-8 this takes 14 bytes: 8 for the first word and the space, then 3 for each of the two
  // characters after it. It fits a column of 20, so the refusal below is about the code page and
  // not the width.
  const QString foreign = QStringLiteral("Łódź 東京");
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("c.shp"));
  {
    TShapeFile file;
    file.CreateNew(name, 1, false);
    EXPECT_EQ(file.CodePage(), QStringLiteral("CP1251"));
    file.CreateNewField(QStringLiteral("NAME"), fkString, 20, 0);
    for (int i = 0; i < 2; ++i) {
      auto p = MakeShape(1, Sample(1, i));
      file.Shapes()->Append(p.get());
    }
    file.SetCurrent(0);
    file.GetField(0)->SetAsString(QStringLiteral("Подстанция"));
    file.SetCurrent(1);
    file.GetField(0)->SetAsString(QStringLiteral("Опора"));
    file.Save();
  }
  // Joins the four files in a fixed order, so one comparison shows that a later save put nothing
  // different into any of them.
  auto bytesOnDisk = [&] {
    QByteArray all;
    for (const char* ext : {"c.shp", "c.shx", "c.dbf", "c.cpg"}) {
      QFile f(dir.filePath(QString::fromLatin1(ext)));
      EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ext;
      all += f.readAll();
    }
    return all;
  };
  const QByteArray before = bytesOnDisk();
  {
    TShapeFile file;
    file.OpenFromFile(name);
    // Records count from 0 here but from 1 in messages, hence "запись 2" below.
    file.SetCurrent(1);
    // Through the field and through a copy of values from a UTF-8 table.
    try {
      file.GetField(0)->SetAsString(foreign);
      // Reached only when the call doesn't throw; without it a missing refusal would pass
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const EShapeError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("\"NAME\""))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("запись 2"))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(foreign)) << e.Message().toStdString();
    }
    TShapeFile utf8;
    utf8.CreateNewTemporal(1, false);
    // Set while the table still has no records, because the code page is refused a change once
    // there is one.
    utf8.SetCodePage(QStringLiteral("UTF-8"));
    utf8.CreateNewField(QStringLiteral("NAME"), fkString, 20, 0);
    auto p = MakeShape(1, Sample(1, 0));
    utf8.Shapes()->Append(p.get());
    utf8.SetCurrent(0);
    utf8.GetField(0)->SetAsString(foreign);
    // Works from the current record of the source to the current record of this file, that is from
    // the foreign text onto "Опора", which must survive.
    EXPECT_THROW(file.CopyAttrValues(&utf8), EShapeError);
    EXPECT_EQ(file.GetField(0)->AsString(), QStringLiteral("Опора"));
    // A copy of shapes fails as a whole, whether the value that fails comes
    // first or after one that went in, and whether the file was to be
    // cleared first: no shape is added, none taken away.
    auto q = MakeShape(1, Sample(1, 2));
    utf8.Shapes()->Append(q.get());
    utf8.SetCurrent(1);
    utf8.GetField(0)->SetAsString(QStringLiteral("Мост"));
    // After the exchange "Мост" stands first and the foreign text second, so the copy meets the
    // refused value only after one that it could store.
    utf8.Shapes()->Exchange(0, 1);
    for (const bool clear : {false, true}) {
      SCOPED_TRACE(clear);
      try {
        file.CopyFigures(&utf8, clear);
        ADD_FAILURE() << "no error";
      } catch (const EShapeError& e) {
        EXPECT_TRUE(e.Message().contains(foreign)) << e.Message().toStdString();
      }
      ASSERT_EQ(file.Shapes()->GetCount(), 2);
      // The refused copy must also put the current record back. The checks below move it to 0 and
      // then to 1 again, so the second round starts from the same place.
      EXPECT_EQ(file.Current(), 1);
      file.SetCurrent(0);
      EXPECT_EQ(file.GetField(0)->AsString(), QStringLiteral("Подстанция"));
      file.SetCurrent(1);
      EXPECT_EQ(file.GetField(0)->AsString(), QStringLiteral("Опора"));
    }
    // Saving after the refusals is the real check: anything left over in the table would now reach
    // the disk and show up in the byte comparison.
    file.Save();
  }
  EXPECT_EQ(bytesOnDisk(), before);
  {
    // The copy that goes through replaces the shapes when asked to.
    TShapeFile file;
    file.OpenFromFile(name);
    TShapeFile source;
    source.CreateNewTemporal(1, false);
    source.CreateNewField(QStringLiteral("NAME"), fkString, 20, 0);
    auto p = MakeShape(1, Sample(1, 3));
    source.Shapes()->Append(p.get());
    source.SetCurrent(0);
    source.GetField(0)->SetAsString(QStringLiteral("Мост"));
    // The source has one record and the file two; with clearing the result is 1, and without it
    // would be 3.
    file.CopyFigures(&source, true);
    file.Save();
  }
  {
    TShapeFile back;
    back.OpenFromFile(name);
    ASSERT_EQ(back.Shapes()->GetCount(), 1);
    back.SetCurrent(0);
    EXPECT_EQ(back.GetField(0)->AsString(), QStringLiteral("Мост"));
  }

  // A new table chosen to be UTF-8 keeps the text, declared by its .cpg;
  // cut to a short column, it loses whole characters only.
  const QString uname = dir.filePath(QStringLiteral("u.shp"));
  {
    TShapeFile file;
    file.CreateNew(uname, 1, false);
    file.CreateNewField(QStringLiteral("NAME"), fkString, 20, 0);
    file.CreateNewField(QStringLiteral("SHORT"), fkString, 8, 0);
    // Fields may already exist when the code page is chosen; it is the first record that fixes it.
    file.SetCodePage(QStringLiteral("UTF-8"));
    auto p = MakeShape(1, Sample(1, 0));
    file.Shapes()->Append(p.get());
    EXPECT_THROW(file.SetCodePage(QStringLiteral("CP1251")), EShapeError);  // the table has a record now
    file.SetCurrent(0);
    file.GetField(0)->SetAsString(foreign);
    file.GetField(1)->SetAsString(foreign);  // "Łódź " is 8 bytes, "東" 3 more
    file.Save();
  }
  QFile cpg(dir.filePath(QStringLiteral("u.cpg")));
  ASSERT_TRUE(cpg.open(QIODevice::ReadOnly));
  // Trimmed, so that a line end after the name doesn't matter.
  EXPECT_EQ(cpg.readAll().trimmed(), QByteArray("UTF-8"));
  TShapeFile back;
  back.OpenFromFile(uname);
  back.SetCurrent(0);
  EXPECT_EQ(back.GetField(0)->AsString(), foreign);
  // The 8 bytes of the column hold the word and its space. On reading, that space can't be told
  // from padding and is dropped, and no piece of the next character is left behind.
  EXPECT_EQ(back.GetField(1)->AsString(), QStringLiteral("Łódź"));
  TAVEX_REQUIRE_PEER("ogrinfo", "gdal-bin");
  const QString info = QString::fromUtf8(RunTool(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), uname}));
  EXPECT_TRUE(info.contains(QStringLiteral("NAME (String) = ") + foreign)) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("SHORT (String) = Łódź"))) << info.toStdString();
}

// The reverse direction of the round trip: the tools write and TShapeFile reads, so a mistake
// shared by our own writer and reader can't hide.
TEST(ShapeFileFormat, FilesMadeByPeerToolsReadTheSame) {
  TAVEX_REQUIRE_PEER("ogr2ogr", "gdal-bin");
  TAVEX_REQUIRE_PEER("shpcreate", "shapelib");
  QTemporaryDir dir;
  // shapelib: a polygon with a hole, attributes by dbfcreate/dbfadd.
  const QString base = dir.filePath(QStringLiteral("sl"));
  RunTool(QStringLiteral("shpcreate"), {base, QStringLiteral("polygon")});
  // Arguments are x y pairs, and "+" starts the next part. The outer ring has 5 vertices and the
  // hole 4, both already closed.
  RunTool(QStringLiteral("shpadd"), {base, "0", "0", "0", "10", "10", "10", "10", "0", "0", "0", "+", "2", "2", "4", "2",
                                 "4", "4", "2", "2"});
  // A text column 10 wide and a number column 8 wide with 2 decimals, enough for the "abc" and 3.5
  // added next.
  RunTool(QStringLiteral("dbfcreate"), {base, "-s", "NAME", "10", "-n", "NUM", "8", "2"});
  RunTool(QStringLiteral("dbfadd"), {base, "abc", "3.5"});
  TShapeFile sl;
  sl.OpenFromFile(base + ".shp");
  ASSERT_EQ(1, sl.Shapes()->GetCount());
  // Rings are written closed because PartsOf repeats the first vertex. The zeros for height and
  // measure aren't compared for type 5.
  const TParts want = {{{0, 0, 0, 0}, {0, 10, 0, 0}, {10, 10, 0, 0}, {10, 0, 0, 0}, {0, 0, 0, 0}},
                       {{2, 2, 0, 0}, {4, 2, 0, 0}, {4, 4, 0, 0}, {2, 2, 0, 0}}};
  ExpectSameParts(5, want, PartsOf(sl.Shapes()->GetShape(0)), QStringLiteral("shapelib"));
  EXPECT_EQ(QStringLiteral("abc"), sl.FieldByName(QStringLiteral("name"))->AsString());
  EXPECT_DOUBLE_EQ(3.5, sl.FieldByName(QStringLiteral("NUM"))->AsDouble());

  // GDAL: a measured, heighted polyline of two parts.
  QFile csv(dir.filePath(QStringLiteral("g.csv")));
  ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
  csv.write("id,WKT\n7,\"MULTILINESTRING ZM ((0 0 1 5,1 1 2 6),(3 3 3 7,4 5 4 8,6 6 5 9))\"\n");
  // Closed before the tool starts, so that the text is on disk and not still in the buffer.
  csv.close();
  const QString out = dir.filePath(QStringLiteral("g.shp"));
  // The geometry is taken from the WKT column and that column is kept out of the attributes, which
  // leaves id as field 0. The -nlt option asks for a layer with heights and measures, giving type
  // 13.
  RunTool(QStringLiteral("ogr2ogr"), {"-f", "ESRI Shapefile", out, csv.fileName(), "-oo", "GEOM_POSSIBLE_NAMES=WKT", "-oo",
                                  "KEEP_GEOM_COLUMNS=NO", "-nlt", "MULTILINESTRINGZM"});
  TShapeFile g;
  g.OpenFromFile(out);
  ASSERT_EQ(13, g.ShapeType());
  ASSERT_EQ(1, g.Shapes()->GetCount());
  // WKT lists each vertex as x y z m, the same order as TParts, so the numbers can be compared as
  // they stand.
  ExpectSameParts(13, {{{0, 0, 1, 5}, {1, 1, 2, 6}}, {{3, 3, 3, 7}, {4, 5, 4, 8}, {6, 6, 5, 9}}},
                  PartsOf(g.Shapes()->GetShape(0)), QStringLiteral("gdal"));
  EXPECT_EQ(QStringLiteral("7"), g.GetField(0)->AsString());
}

// ---------------------------------------------------------------- damage

QByteArray ReadAll(const QString& Name) {
  // A file that can't be opened gives an empty array, so callers that depend on the content check
  // its size or compare it with known bytes.
  QFile f(Name);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

void WriteAll(const QString& Name, const QByteArray& Bytes) {
  QFile f(Name);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(Bytes);
}

// Overwrites 4 bytes and leaves the length alone, so At + 3 must lie inside the array. 9995 is
// 0x270B and is stored as 00 00 27 0B. The unsigned cast keeps the shift independent of the sign.
void PutBig(QByteArray& B, int At, int32_t V) {
  for (int i = 0; i < 4; ++i) B[At + i] = char(uint32_t(V) >> (24 - 8 * i));
}

// The same for the little-endian numbers: -2 is stored as FE FF FF FF. A shapefile mixes both
// orders, with record numbers and lengths big-endian, types and counts little-endian.
void PutLittle(QByteArray& B, int At, int32_t V) {
  for (int i = 0; i < 4; ++i) B[At + i] = char(uint32_t(V) >> (8 * i));
}

// Three polylines with values 1, 2, 3 in the field ID.
QString WriteThreePolylines(const QTemporaryDir& Dir) {
  // The shapes start at x = 0, 100 and 200, so both the geometry and the ID tell which record
  // survived an operation. The caller owns the directory and must keep it alive while the files
  // are in use.
  const QString name = Dir.filePath(QStringLiteral("d.shp"));
  TShapeFile file;
  file.CreateNew(name, 3, true);
  for (int i = 0; i < 3; ++i) {
    auto shape = MakeShape(3, Sample(3, i));
    file.Shapes()->Append(shape.get());
    file.GetField(0)->SetAsInteger(i + 1);
  }
  file.Save();
  return name;
}

// Copied byte by byte because the offsets used, such as 68, aren't multiples of 8. The bytes are
// taken in the machine's own order, which matches the file on a little-endian machine.
double LittleDoubleAt(const QByteArray& B, int At) {
  double v;
  std::memcpy(&v, B.constData() + At, 8);
  return v;
}

// The optional measures of heighted shapes are written only when the shapes
// carry some, and the header holds the true height and measure ranges.
TEST(ShapeFileFormat, MeasuresOnlyWhenCarriedAndTrueHeaderRanges) {
  QTemporaryDir dir;
  struct TCase {
    uint8_t Type;
    bool Measures;
    int32_t RecordWords;  // the first record's content length
    double Zmin, Zmax, Mmin, Mmax;
  };
  // The polylines have 2 parts of 5 points: 132 bytes, 56 more for heights
  // and 56 for measures; Z = 100 + x, M = 200 + y (Sample, MakeShape).
  for (const TCase& c : {TCase{13, false, 94, 100, 206, 0, 0}, TCase{13, true, 122, 100, 206, 200, 207},
                         TCase{11, false, 14, 101, 201, 0, 0}, TCase{11, true, 18, 101, 201, 202, 202},
                         TCase{23, true, 94, 0, 0, 200, 207}}) {
    const QString name = dir.filePath(QStringLiteral("m%1_%2.shp").arg(c.Type).arg(c.Measures));
    const std::string where = QStringLiteral("type %1, measures %2").arg(c.Type).arg(c.Measures).toStdString();
    {
      TShapeFile file;
      file.CreateNew(name, c.Type, true);
      for (int i = 0; i < 2; ++i) {
        auto shape = MakeShape(c.Type, Sample(c.Type, i));
        // Measures are set to 0 rather than removed: a shape whose measures are all 0 counts as
        // carrying none.
        if (!c.Measures) {
          if (auto* mp = dynamic_cast<TShapeMultipart*>(shape.get()))
            for (int32_t k = 0; k < mp->PartNumber(); ++k)
              for (int32_t j = 0; j < mp->GetPartPointNumber(k); ++j) mp->SetPointM(k, j, 0);
          if (auto* p = dynamic_cast<TShapePointMZ*>(shape.get())) p->SetM(0);
        }
        file.Shapes()->Append(shape.get());
      }
      file.Save();
    }
    const QByteArray shp = ReadAll(name);
    // 100 bytes of file header and 8 of record header come before the first content, so a shorter
    // file would be read past its end below.
    ASSERT_GT(shp.size(), 108) << where;
    // The length sits after the record number, big-endian. The casts to uint8_t stop a byte above
    // 127 from being widened as a negative number and spoiling the other bits.
    const int32_t words = (uint8_t(shp[104]) << 24) | (uint8_t(shp[105]) << 16) | (uint8_t(shp[106]) << 8) | uint8_t(shp[107]);
    // Counted in 16-bit words: 132 + 56 = 188 bytes give 94, and both extras 244 bytes give 122. A
    // heighted point takes 4 + 16 + 8 = 28 bytes, or 14 words, and 8 bytes more with its measure,
    // or 18.
    EXPECT_EQ(c.RecordWords, words) << where;
    // The two samples reach from x = 0 to x = 106 as polylines, hence heights 100 to 206, and y
    // from 0 to 7, hence measures 200 to 207. The points lie at x = 1 and 101 with y = 2. A range
    // that doesn't apply is 0 to 0.
    EXPECT_EQ(c.Zmin, LittleDoubleAt(shp, 68)) << where;
    EXPECT_EQ(c.Zmax, LittleDoubleAt(shp, 76)) << where;
    EXPECT_EQ(c.Mmin, LittleDoubleAt(shp, 84)) << where;
    EXPECT_EQ(c.Mmax, LittleDoubleAt(shp, 92)) << where;
    TShapeFile back;
    back.OpenFromFile(name);
    // Measured reports the optional measures of the heighted types, so type 23 gives false
    // although its records hold measures.
    EXPECT_EQ(c.Measures && ShapeTypeHasZ(c.Type), back.Measured()) << where;
    ASSERT_EQ(2, back.Shapes()->GetCount());
    // The first vertex has the smallest x of the sample and so the lowest height; type 23 has no
    // heights and gives 0.
    EXPECT_EQ(c.Zmin, back.Shapes()->GetShape(0)->VertexZ(0)) << where;
  }
}

// A record of heights and measures with no points at all reads as an empty
// shape, and writes back as one.
TEST(ShapeFileFormat, RecordsWithoutPointsReadAsEmptyShapes) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("e.shp"));
  {
    TShapeFile file;
    file.CreateNew(name, 13, true);
    auto shape = MakeShape(13, Sample(13, 0));
    file.Shapes()->Append(shape.get());
    file.Save();
  }
  // The one record replaced by P = 0, N = 0, with both ranges.
  QByteArray shp = ReadAll(name).left(100);
  // Type, box, the two counts, and 16 bytes each for the height and measure ranges: 76 bytes, all
  // zero but the type.
  QByteArray content(4 + 32 + 8 + 32, '\0');
  PutLittle(content, 0, 13);
  // The header states the whole file in 16-bit words: (100 + 8 + 76) / 2 = 92. A wrong number here
  // would be refused before the record is looked at.
  PutBig(shp, 24, (100 + 8 + content.size()) / 2);
  QByteArray head(8, '\0');
  // Record header: number 1, then the content length, 76 / 2 = 38 words. The table saved earlier
  // still has its one row, which matches the one record.
  PutBig(head, 0, 1);
  PutBig(head, 4, content.size() / 2);
  WriteAll(name, shp + head + content);
  TShapeFile back;
  back.OpenFromFile(name);
  ASSERT_EQ(1, back.Shapes()->GetCount());
  EXPECT_EQ(0, back.Shapes()->GetShape(0)->VertexCount());
  // The second round shows that the writer also handles a shape with no points, where there are no
  // values to take a range from.
  back.SaveCopyTo(dir.filePath(QStringLiteral("e2.shp")));
  TShapeFile again;
  again.OpenFromFile(dir.filePath(QStringLiteral("e2.shp")));
  ASSERT_EQ(1, again.Shapes()->GetCount());
  EXPECT_EQ(0, again.Shapes()->GetShape(0)->VertexCount());
}

// Each case spoils one file of a good set, opens it, and expects an EShapeError with a given piece
// of text. Opening must also leave the object closed and without a name, so nothing of the failed
// file stays behind.
TEST(ShapeFileFormat, DamagedFilesGiveTheirMessageAndLeaveTheFileClosed) {
  // The first record's content starts at 108: type, box, P at 144, N at
  // 148, the part indexes at 152 and 156.
  struct TCase {
    const char* Name;
    const char* Ext;
    // Changes the bytes in place and may also change their number.
    std::function<void(QByteArray&)> Damage;
    const char* Message;
  };
  // In the table file, bytes 4 to 7 hold the row count, 8 and 9 the header length, 10 and 11 the
  // row length; the first field description starts at 32 with its type letter 11 bytes in. Each
  // case alters one of these, so the message shows which check caught it.
  const TCase cases[] = {
      {"cut header", ".shp", [](QByteArray& b) { b.truncate(60); }, "Заголовок шейп-файла имеет неверный формат"},
      {"file code", ".shp", [](QByteArray& b) { PutBig(b, 0, 9995); }, "Заголовок шейп-файла имеет неверный формат"},
      {"length word", ".shp", [](QByteArray& b) { PutBig(b, 24, 10); }, "неверные данные о размере файла"},
      {"version", ".shp", [](QByteArray& b) { PutLittle(b, 28, 999); }, "неподдерживаемую версию (версия 999)"},
      {"type", ".shp", [](QByteArray& b) { PutLittle(b, 32, 31); }, "неподдерживаемого формата (тип 31)"},
      {"short record", ".shp",
       [](QByteArray& b) {
         // The cut takes the end of the last record: 520 bytes become 514. The header length is
         // then set to 257 words to agree, otherwise the size check would refuse the file before
         // the record is read.
         b.truncate(b.size() - 6);
         PutBig(b, 24, int32_t(b.size() / 2));
       },
       "Ошибка чтения данных из шейп-файла"},
      {"record number", ".shp", [](QByteArray& b) { PutBig(b, 100, 5); }, "Неверный номер записи"},
      {"parts beyond content", ".shp", [](QByteArray& b) { PutLittle(b, 144, 1000000); }, "Неверное описание фигуры"},
      {"points beyond content", ".shp", [](QByteArray& b) { PutLittle(b, 148, 0x40000000); }, "Неверное описание фигуры"},
      {"negative count", ".shp", [](QByteArray& b) { PutLittle(b, 148, -1); }, "Неверное описание фигуры"},
      {"falling part index", ".shp", [](QByteArray& b) { PutLittle(b, 156, -2); }, "Неверное описание фигуры"},
      {"dbase version", ".dbf", [](QByteArray& b) { b[0] = 4; }, "(DBF-файл) имеет неправильный формат"},
      {"record length", ".dbf", [](QByteArray& b) { b[10] = 20; }, "(DBF-файл) имеет неправильный формат"},
      {"header beyond file", ".dbf", [](QByteArray& b) { b[8] = char(0xFF); b[9] = char(0x7F); },
       "(DBF-файл) имеет неправильный формат"},
      {"huge record count", ".dbf", [](QByteArray& b) { PutLittle(b, 4, 0x7FFFFFFF); },
       "(DBF-файл) имеет неправильный формат"},
      {"field type", ".dbf", [](QByteArray& b) { b[32 + 11] = 'M'; }, "Неподдерживаемый тип атрибута DBF-файла"},
      {"fewer shapes than rows", ".dbf",
       [](QByteArray& b) {
         // Four rows against three shapes. The spaces added at the end supply the bytes of the
         // fourth row, so the table agrees with itself and only the comparison with the shapes can
         // fail.
         PutLittle(b, 4, 4);
         b.append(QByteArray(9, ' '));
       },
       "число записей, отличающееся"},
  };
  for (const TCase& c : cases) {
    // A fresh directory and set for every case, so that no damage carries over to the next.
    QTemporaryDir dir;
    const QString name = WriteThreePolylines(dir);
    const QString target = dir.filePath(QStringLiteral("d") + QString::fromLatin1(c.Ext));
    QByteArray bytes = ReadAll(target);
    c.Damage(bytes);
    WriteAll(target, bytes);
    TShapeFile file;
    try {
      file.OpenFromFile(name);
      ADD_FAILURE() << c.Name << ": opened";
    } catch (const EShapeError& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Message))) << c.Name << ": " << e.Message().toStdString();
    }
    EXPECT_FALSE(file.IsOpen()) << c.Name;
    EXPECT_TRUE(file.FileName().isEmpty()) << c.Name;
  }
}

TEST(ShapeFileFormat, WithTheIndexADamagedMiddleRecordIsDroppedAndCounted) {
  QTemporaryDir dir;
  const QString name = WriteThreePolylines(dir);
  const QString shp = dir.filePath(QStringLiteral("d.shp"));
  QByteArray bytes = ReadAll(shp);
  const QByteArray shx = ReadAll(dir.filePath(QStringLiteral("d.shx")));
  // The index has 8 bytes per record after its 100-byte header, so the second entry starts at 108.
  // Its offset is in 16-bit words: the record starts at 100 + 8 + 132 = 240 bytes, stored as 120.
  const int second = int(uint8_t(shx[108]) << 24 | uint8_t(shx[109]) << 16 | uint8_t(shx[110]) << 8 | uint8_t(shx[111])) * 2;
  // Past the 8-byte record header, 4 bytes of type and 32 of box come before the part count, here
  // at 240 + 44 = 284.
  PutLittle(bytes, second + 8 + 36, 99);  // P far beyond the content
  WriteAll(shp, bytes);
  TShapeFile file;
  // Has to be set before opening. With the index the reader can find the third record although the
  // second one is unusable.
  file.SetUseIndexFile(true);
  file.OpenFromFile(name);
  EXPECT_EQ(1, file.LastOpenErrorCount());
  ASSERT_EQ(2, file.Shapes()->GetCount());
  file.SetCurrent(0);
  EXPECT_EQ(1, file.GetField(0)->AsInteger());
  file.SetCurrent(1);
  // The row of the dropped shape goes with it, so position 1 now has ID 3. If only the shape were
  // dropped, the third shape would show the value 2.
  EXPECT_EQ(3, file.GetField(0)->AsInteger());
  ExpectSameParts(3, Expected(3, Sample(3, 2)), PartsOf(file.Shapes()->GetShape(1)), QStringLiteral("third"));

  // Without the index the same damage makes the whole opening fail.
  TShapeFile strict;
  EXPECT_THROW(strict.OpenFromFile(name), EShapeError);
}

// ------------------------------------------------------------- attributes

TEST(ShapeFileAttributes, RowsFollowTheShapesThroughEditsAndUndo) {
  TShapeFile file;
  file.SetOwnUndoManager(true);
  file.CreateNewTemporal(1, true);
  // Kept for the last check, since the name has to be known after the file is closed.
  const QString mem = file.FileName();
  // Reading a value moves the current record, so after values() the last record is current. Steps
  // below that write to a given row select it again first.
  auto value = [&](int i) {
    file.SetCurrent(i);
    return file.GetField(0)->AsInteger();
  };
  auto values = [&] {
    std::vector<int64_t> v;
    for (int i = 0; i < file.Shapes()->GetCount(); ++i) v.push_back(value(i));
    return v;
  };
  for (int i = 0; i < 3; ++i) {
    auto p = MakeShape(1, Sample(1, i));
    file.Shapes()->Append(p.get());
    EXPECT_EQ(QString(), file.GetField(0)->AsRaw());  // a new shape's record is spaces
    file.GetField(0)->SetAsInteger(10 + i);
  }
  // The three values 10, 11, 12 are followed through each step: the exchange gives 12, 11, 10, the
  // move of the first to the end 11, 10, 12, and the removal 10, 12.
  file.Shapes()->Exchange(0, 2);
  EXPECT_EQ((std::vector<int64_t>{12, 11, 10}), values());
  file.Shapes()->Move(0, 2);
  EXPECT_EQ((std::vector<int64_t>{11, 10, 12}), values());
  file.Shapes()->Delete(0);
  EXPECT_EQ((std::vector<int64_t>{10, 12}), values());
  auto p = MakeShape(1, Sample(1, 5));
  file.Shapes()->Append(p.get());
  // A blank number reads as 0, so AsInteger alone can't tell it from a stored 0; AsRaw, which
  // gives the empty text, can. The removed row's old value 11 must not turn up here.
  EXPECT_EQ(0, file.GetField(0)->AsInteger());
  EXPECT_EQ(QString(), file.GetField(0)->AsRaw());
  EXPECT_EQ((std::vector<int64_t>{10, 12, 0}), values());
  // Undo the append, then the removal: shape 11 comes back with its value.
  TUndoManager::Undo(file.UndoManager());
  // The steps are undone in reverse: the first call takes away the appended shape, the second
  // brings back the removed one at its old place.
  TUndoManager::Undo(file.UndoManager());
  EXPECT_EQ((std::vector<int64_t>{11, 10, 12}), values());
  // A field added later widens every row and keeps the values.
  file.CreateNewField(QStringLiteral("Note"), fkString, 5, 0);
  EXPECT_EQ((std::vector<int64_t>{11, 10, 12}), values());
  file.SetCurrent(1);
  EXPECT_EQ(QString(), file.GetField(1)->AsRaw());
  // A value change is undone too.
  file.GetField(0)->SetAsInteger(99);
  TUndoManager::Undo(file.UndoManager());
  // Row 1 held 10 before the change to 99.
  EXPECT_EQ(10, value(1));
  file.Close();
  // The table of a temporary file lives in a file of its own, which closing removes.
  EXPECT_FALSE(QFile::exists(mem));
}

TEST(ShapeFileAttributes, FieldRulesAndTextForms) {
  TShapeFile file;
  file.CreateNewTemporal(1, false);
  // Names keep their case; numbers keep their width and decimals up to dBase's 254.
  TShapeField* len = file.CreateNewField(QStringLiteral("Length"), fkNumeric, 30, 25);
  EXPECT_EQ(QStringLiteral("Length"), len->Name());
  EXPECT_EQ(30, len->Size());
  EXPECT_EQ(25, len->Scale());
  // 300 is brought down to the largest width and not refused.
  EXPECT_EQ(254, file.CreateNewField(QStringLiteral("Wide"), fkNumeric, 300, 3)->Size());
  file.DeleteAllFields();
  // Created anew because the pointer held before belongs to the field just deleted.
  len = file.CreateNewField(QStringLiteral("Length"), fkNumeric, 30, 25);
  // Names are cut to 10 characters. A text column drops the scale it was given, and its width of
  // 300 becomes 254.
  EXPECT_EQ(QStringLiteral("abcdefghij"), file.CreateNewField(QStringLiteral("abcdefghijkl"), fkString, 300, 3)->Name());
  EXPECT_EQ(254, file.GetField(1)->Size());
  EXPECT_EQ(0, file.GetField(1)->Scale());
  // A name that differs from an existing one only in case counts as taken.
  EXPECT_THROW(file.CreateNewField(QStringLiteral("length"), fkNumeric, 5, 0), EShapeError);
  EXPECT_THROW(file.CreateNewField(QStringLiteral("Длина"), fkNumeric, 5, 0), EShapeError);
  // CreateNewField refuses a name that isn't Latin, while AddField, called this way, puts a
  // generated one in its place.
  EXPECT_EQ(QStringLiteral("Attr1"), file.AddField(QStringLiteral("Длина"), fkNumeric, true, true, 0, 5)->Name());
  // Dates and logical values have fixed widths, 8 and 1, whatever width is asked for.
  TShapeField* d = file.CreateNewField(QStringLiteral("D"), fkDate, 3, 0);
  TShapeField* b = file.CreateNewField(QStringLiteral("B"), fkBoolean, 9, 0);
  TShapeField* n = file.CreateNewField(QStringLiteral("N"), fkNumeric, 6, 2);
  EXPECT_EQ(8, d->Size());
  EXPECT_EQ(1, b->Size());
  auto p = MakeShape(1, Sample(1, 0));
  file.Shapes()->Append(p.get());

  n->SetAsDouble(2.5);
  // Numbers are right-aligned and filled up with the column's decimals: 2.5 in a column of 6 with
  // 2 decimals becomes two spaces and "2.50".
  EXPECT_EQ(QStringLiteral("  2.50"), file.Shapes()->RecordBuffer().mid(n->Offset(), 6));
  // A comma is taken as the decimal separator and stored as a point.
  n->SetAsString(QStringLiteral("12,5"));
  EXPECT_EQ(QStringLiteral(" 12.50"), file.Shapes()->RecordBuffer().mid(n->Offset(), 6));
  // Text that is no number, or a number without digits, is refused naming
  // the column; empty text is the empty value.
  EXPECT_THROW(n->SetAsString(QStringLiteral("x")), EShapeError);
  EXPECT_THROW(n->SetAsDouble(std::nan("")), EShapeError);
  // Neither refusal above may touch the stored value.
  EXPECT_EQ(QStringLiteral("12.50"), n->AsRaw().trimmed());
  n->SetAsString(QString());
  EXPECT_EQ(QString(), n->AsRaw());
  // A number longer than its column is refused, the old value kept.
  n->SetAsInteger(12);
  // The decimals count towards the width: 1234.5 would need the 7 characters "1234.50" in a column
  // of 6.
  EXPECT_THROW(n->SetAsInteger(1234567), EShapeError);
  EXPECT_THROW(n->SetAsDouble(1234.5), EShapeError);
  EXPECT_EQ(12, n->AsInteger());

  for (const auto& [raw, want] : std::vector<std::pair<QString, bool>>{
           {"T", true}, {"t", true}, {"Y", true}, {"y", true}, {"N", false}, {"F", false}, {" ", false}, {"", false}}) {
    // Raw text goes in without a check of its meaning, so reading has to cope with it. Anything
    // but T or Y in either case reads as false, the blank included.
    b->SetAsRaw(raw);
    EXPECT_EQ(want, b->AsBoolean()) << raw.toStdString();
  }
  // 30 February is stored as given and only turns into an invalid date when read.
  d->SetAsRaw(QStringLiteral("20230230"));
  EXPECT_FALSE(d->AsDate().isValid());
  d->SetAsDate(QDate(2024, 2, 29));
  EXPECT_EQ(QStringLiteral("20240229"), d->AsRaw());
  EXPECT_EQ(QDate(2024, 2, 29), d->AsDate());

  // Only names differ: renamed in place; a size change rebuilds and keeps values.
  std::vector<TShapeFileFieldDef> defs;
  for (int i = 0; i < file.FieldCount(); ++i) {
    TShapeField* f = file.GetField(i);
    defs.push_back({f->FieldKind(), f->Name(), f->Size(), f->Scale()});
  }
  // Index 5 is N: the fields stand as Length, abcdefghij, Attr1, D, B, N.
  defs[5].Name = QStringLiteral("Num");
  EXPECT_TRUE(file.SetupFields(defs));
  EXPECT_EQ(QStringLiteral("Num"), file.GetField(5)->Name());
  // The definitions now equal the table, so there is nothing to do and the answer is false.
  EXPECT_FALSE(file.SetupFields(defs));
  defs[5].Size = 10;
  EXPECT_TRUE(file.SetupFields(defs));
  // From here on the fields are fetched from the file again, not through the pointers d, b and n
  // taken before the rebuild.
  file.SetCurrent(0);
  EXPECT_EQ(10, file.GetField(5)->Size());
  EXPECT_EQ(12, file.FieldByName(QStringLiteral("num"))->AsInteger());
  EXPECT_EQ(QDate(2024, 2, 29), file.FieldByName(QStringLiteral("D"))->AsDate());
  EXPECT_THROW(file.SetupFields({}), EShapeError);
}

// Rebuilding a table keeps every value as it stands, nulls as nulls; a
// value the new column cannot hold is refused naming the column, and the
// file keeps its table.
TEST(ShapeFileAttributes, RebuiltTablesKeepValuesOrRefuseNamingTheColumn) {
  TShapeFile file;
  file.CreateNewTemporal(1, false);
  file.CreateNewField(QStringLiteral("Name"), fkString, 20, 0);
  file.CreateNewField(QStringLiteral("Value"), fkNumeric, 24, 15);
  file.CreateNewField(QStringLiteral("Flag"), fkBoolean, 1, 0);
  for (int i = 0; i < 2; ++i) {
    auto p = MakeShape(1, Sample(1, i));
    file.Shapes()->Append(p.get());
  }
  file.SetCurrent(0);
  file.GetField(0)->SetAsString(QStringLiteral("Подстанция"));
  // The text fills the column of 24 with 20 digits, more than a double can hold exactly. A copy
  // that parsed and printed it could change the last digits, so this shows that the text itself is
  // carried over.
  file.GetField(1)->SetAsRaw(QStringLiteral("   12345.678000000000000"));
  // The dBase mark for a logical value not yet set. It has to stay distinct from both false and
  // blank.
  file.GetField(2)->SetAsRaw(QStringLiteral("?"));
  auto defsOf = [](TShapeFile& F) {
    std::vector<TShapeFileFieldDef> defs;
    for (int32_t i = 0; i < F.FieldCount(); ++i)
      defs.push_back({F.GetField(i)->FieldKind(), F.GetField(i)->Name(), F.GetField(i)->Size(), F.GetField(i)->Scale()});
    return defs;
  };
  // Row 0 holds the three values, row 1 was never filled in and must stay blank in every column,
  // so a rebuild that wrote 0 or false for a missing value would show.
  auto expectValues = [&](TShapeFile& F, const char* Where) {
    F.SetCurrent(0);
    EXPECT_EQ(QStringLiteral("Подстанция"), F.FieldByName(QStringLiteral("Name"))->AsString()) << Where;
    EXPECT_EQ(QStringLiteral("12345.678000000000000"), F.FieldByName(QStringLiteral("Value"))->AsRaw().trimmed()) << Where;
    EXPECT_EQ(QStringLiteral("?"), F.FieldByName(QStringLiteral("Flag"))->AsRaw()) << Where;
    F.SetCurrent(1);
    for (int32_t i = 0; i < F.FieldCount(); ++i) EXPECT_EQ(QString(), F.GetField(i)->AsRaw()) << Where << i;
  };

  TShapeFile like;
  like.CreateNewTemporalLike(1, &file);
  // The new file takes over the field definitions but no shapes; this call brings both the shapes
  // and their rows.
  like.CopyFigures(&file, false);
  EXPECT_EQ(24, like.FieldByName(QStringLiteral("Value"))->Size());
  expectValues(like, "like");

  std::vector<TShapeFileFieldDef> defs = defsOf(file);
  // Five characters for a name of ten.
  defs[0].Size = 5;
  try {
    file.SetupFields(defs);
    ADD_FAILURE() << "a name longer than its new column was cut";
  } catch (const EShapeError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("\"Name\""))) << e.Message().toStdString();
  }
  // Read from the file again, both to drop the change just refused and to start from the table as
  // it stands.
  defs = defsOf(file);
  // With 2 decimals the number is "12345.68", 8 characters, and can't go into 6.
  defs[1].Size = 6;
  defs[1].Scale = 2;
  try {
    file.SetupFields(defs);
    ADD_FAILURE() << "a number wider than its new column was lost";
  } catch (const EShapeError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("\"Value\""))) << e.Message().toStdString();
  }
  EXPECT_EQ(2, file.Shapes()->GetCount());
  EXPECT_EQ(20, file.GetField(0)->Size());
  EXPECT_EQ(24, file.GetField(1)->Size());
  expectValues(file, "refused");

  defs = defsOf(file);
  defs[0].Size = 30;
  EXPECT_TRUE(file.SetupFields(defs));
  expectValues(file, "widened");
  // Fewer decimals: the number is written again, rounded to the column.
  defs[1].Scale = 2;
  EXPECT_TRUE(file.SetupFields(defs));
  file.SetCurrent(0);
  // 12345.678 rounded to two decimals. While the decimals stayed the same the text was copied as
  // it was; here it has to be formed anew, and the blank in row 1 must still not become 0.00.
  EXPECT_EQ(QStringLiteral("12345.68"), file.FieldByName(QStringLiteral("Value"))->AsRaw().trimmed());
  file.SetCurrent(1);
  EXPECT_EQ(QString(), file.FieldByName(QStringLiteral("Value"))->AsRaw());
}

// ---------------------------------------------------------------- saving

// The temporaries a save writes beside the files: hidden, named at random.
QStringList Temporaries(const QTemporaryDir& Dir) {
  // Hidden entries are left out by default and have to be asked for; the names are then narrowed
  // to those starting with a dot.
  return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression(QStringLiteral("^\\.")));
}

// Fails one rename per round and then looks at the directory. The shape deleted in memory tells
// the sets apart: 3 shapes on disk mean the old set, 2 the new one.
TEST(ShapeFileSaving, ARenameFailureAtAnyStepLeavesOneCompleteTriple) {
  for (int failAt = 0; failAt < 8; ++failAt) {
    QTemporaryDir dir;
    const QString name = WriteThreePolylines(dir);  // the old triple: 3 shapes
    TShapeFile file;
    file.OpenFromFile(name);
    file.Shapes()->Delete(0);
    int step = 0;
    // The hook is asked at each rename, and false makes that one fail. The counter goes on rising,
    // so only the call numbered failAt fails and the renames that put things back go through.
    TShapeFile::SetRenameHook([&](const QString&, const QString&) { return step++ != failAt; });
    bool failed = false;
    try {
      file.Save();
    } catch (const EShapeError& e) {
      failed = true;
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Произошла ошибка при сохранении"))) << e.Message().toStdString();
    }
    // The hook is static and refers to step, a local of this round, so it has to go before the
    // round ends.
    TShapeFile::SetRenameHook(nullptr);
    // Also shows that a save really has this many renames; a round with no failure would test
    // nothing.
    EXPECT_TRUE(failed) << failAt;
    TShapeFile back;
    back.OpenFromFile(name);
    EXPECT_EQ(3, back.Shapes()->GetCount()) << failAt;
    for (const char* ext : {"d.shp", "d.shx", "d.dbf"})
      EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(ext)))) << failAt << ext;
    EXPECT_TRUE(Temporaries(dir).isEmpty()) << failAt << Temporaries(dir).join(u' ').toStdString();
  }
  QTemporaryDir dir;
  const QString name = WriteThreePolylines(dir);
  TShapeFile file;
  file.OpenFromFile(name);
  file.Shapes()->Delete(0);
  file.Save();
  // The second save finds backups already there and must replace them, not add more.
  file.Save();
  TShapeFile back;
  back.OpenFromFile(name);
  EXPECT_EQ(2, back.Shapes()->GetCount());
  QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  files.sort();
  // A backup has "~" in place of the last letter. The index takes "sx~" because "sh~" already
  // belongs to the .shp file.
  QStringList want{"d.cpg", "d.cp~", "d.dbf", "d.db~", "d.shp", "d.sh~", "d.shx", "d.sx~"};
  want.sort();
  EXPECT_EQ(want, files);
}

// The table is written record after record while shapes are appended and
// in place when an earlier record changes; either way, and through the
// record map that moved shapes leave, the saved files hold the same bytes.
TEST(ShapeFileSaving, AppendedRewrittenAndMappedRecordsSaveTheSameBytes) {
  // Enough records for the table to pass its file buffer several times.
  const int n = 1500;
  auto name = [](int I) { return QStringLiteral("Опора %1").arg(I); };
  auto make = [&](TShapeFile& File, const QString& Name) {
    File.CreateNew(Name, 3, true);
    File.CreateNewField(QStringLiteral("NAME"), fkString, 20, 0);
    File.CreateNewField(QStringLiteral("DAY"), fkDate, 8, 0);
  };
  auto add = [](TShapeFile& File, int I) {
    // With no shape given, the list makes one of the file's own type and returns it. The list
    // keeps it; the pointer is only borrowed.
    auto* s = static_cast<TShapeMultipart*>(File.Shapes()->Append(nullptr));
    s->SetAllPoints({{double(I), 0}, {double(I), 1}}, TIntegerDynArray{2});
  };
  auto fill = [&](TShapeFile& File, int I) {
    File.SetCurrent(I);
    File.GetField(0)->SetAsInteger(I);
    // Two records get another text so that a value changed later differs from the one written at
    // the append.
    File.GetField(1)->SetAsString(I == 7 || I == 1200 ? QStringLiteral("заменено") : name(I));
    // The day stays within 1 to 28, so every month and year gives a valid date.
    File.GetField(2)->SetAsDate(QDate(1999 + I % 30, 1 + I % 12, 1 + I % 28));
  };
  QTemporaryDir dir;
  const QString inOrder = dir.filePath(QStringLiteral("a.shp")), rewritten = dir.filePath(QStringLiteral("b.shp")),
                mapped = dir.filePath(QStringLiteral("c.shp"));
  {
    // Values set as each shape is appended; two early ones changed later.
    TShapeFile file;
    make(file, inOrder);
    for (int i = 0; i < n; ++i) {
      add(file, i);
      file.GetField(0)->SetAsInteger(i);
      file.GetField(1)->SetAsString(name(i));
      file.GetField(2)->SetAsDate(QDate(1999 + i % 30, 1 + i % 12, 1 + i % 28));
      // A jump back to record 7 in the middle of the appends makes the table leave its sequential
      // writing and take it up again at the next append.
      if (i == 1300) fill(file, 7);
    }
    fill(file, 1200);
    file.Save();
  }
  {
    // Blank records first, then every value written in place, last first.
    TShapeFile file;
    make(file, rewritten);
    for (int i = 0; i < n; ++i) add(file, i);
    // Backwards, so that no write follows straight after the one before it.
    for (int i = n - 1; i >= 0; --i) fill(file, i);
    file.Save();
  }
  {
    // Shapes exchanged there and back: the order is the same, read through the map.
    TShapeFile file;
    make(file, mapped);
    for (int i = 0; i < n; ++i) {
      add(file, i);
      fill(file, i);
    }
    file.Shapes()->Exchange(3, 1000);
    file.Shapes()->Exchange(3, 1000);
    // Without the record map the file would be saved like the first one, and the third way would
    // go untested.
    ASSERT_TRUE(file.Shapes()->HasRecordIndexes());
    file.Save();
  }
  auto bytes = [](const QString& Name) {
    QFile f(Name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Name.toStdString();
    QByteArray b = f.readAll();
    // Bytes 1 to 3 of the table header hold a date and would differ if the files were made on
    // either side of midnight.
    if (Name.endsWith(QLatin1String(".dbf")) && b.size() > 4) b[1] = b[2] = b[3] = 0;  // the day it was made
    return b;
  };
  for (const char* ext : {".shp", ".shx", ".dbf"}) {
    const QByteArray want = bytes(dir.filePath(QStringLiteral("a") + QLatin1String(ext)));
    EXPECT_EQ(want, bytes(dir.filePath(QStringLiteral("b") + QLatin1String(ext)))) << ext;
    EXPECT_EQ(want, bytes(dir.filePath(QStringLiteral("c") + QLatin1String(ext)))) << ext;
  }
  TAVEX_REQUIRE_PEER("dbfdump", "shapelib");
  // "Record: N" blocks of "NAME: value" lines, as shapelib reads the table.
  QStringList records =
      AnsiToString(RunTool(QStringLiteral("dbfdump"), {QStringLiteral("-m"), dir.filePath(QStringLiteral("a.dbf"))}))
          .split(QStringLiteral("Record: "), Qt::SkipEmptyParts);
  const QByteArray table = bytes(dir.filePath(QStringLiteral("a.dbf")));
  records.removeIf([](const QString& R) { return R.trimmed().isEmpty(); });
  ASSERT_EQ(n, records.size());
  for (int i : {0, 7, 8, 1200, n - 1}) {
    QMap<QString, QString> values;
    // The split leaves the record number as the first line of each block; the field lines start
    // after it.
    for (const QString& line : records[i].split(QLatin1Char('\n')).mid(1)) {
      const int colon = line.indexOf(QLatin1Char(':'));
      if (colon > 0) values[line.left(colon)] = line.mid(colon + 1).trimmed();
    }
    EXPECT_EQ(QString::number(i), values.value(QStringLiteral("ID"))) << i;
    EXPECT_EQ(i == 7 || i == 1200 ? QStringLiteral("заменено") : name(i), values.value(QStringLiteral("NAME"))) << i;
    // dbfdump leaves date columns out: the last 8 bytes of the record.
    const int at = quint8(table[8]) | quint8(table[9]) << 8, length = quint8(table[10]) | quint8(table[11]) << 8;
    EXPECT_EQ(QDate(1999 + i % 30, 1 + i % 12, 1 + i % 28).toString(QStringLiteral("yyyyMMdd")).toLatin1(),
              table.mid(at + i * length + length - 8, 8))
        << i;
  }
}

// Links planted beside the target under the names a save once wrote its
// temporaries to ("<name>.sh$" and the like, known in advance) are never
// written through: the user's files they point to stay as they were, and
// the save still writes the whole set.
TEST(ShapeFileSaving, LinksPlantedBesideTheTargetAreNotWrittenThrough) {
  QTemporaryDir dir, home;
  // Open to all accounts, as a shared folder would be, so that the save can't count on being the
  // only one to create names here.
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
  const QString name = WriteThreePolylines(dir);
  QStringList victims;
  // Both cases of each extension, because the names differ on a file system that tells case apart.
  for (const char* ext : {"sh$", "sx$", "db$", "cp$", "SH$", "SX$", "DB$", "CP$"}) {
    const QString victim = home.filePath(QStringLiteral("victim%1").arg(victims.size()));
    WriteAll(victim, "the user's own");
    const QString planted = dir.filePath(QStringLiteral("d.") + QLatin1String(ext));
    ASSERT_TRUE(QFile::link(victim, planted)) << ext;
    // Another account's link, where the tests may give one away.
    (void)::lchown(QFile::encodeName(planted).constData(), 65534, 65534);
    victims << victim;
  }
  TShapeFile file;
  file.OpenFromFile(name);
  file.Shapes()->Delete(0);
  file.Save();
  // The second save goes over the same name with a conversion to type 13, so the converting path
  // is checked against the links as well.
  file.SaveCopyTo(dir.filePath(QStringLiteral("d.shp")), 13);
  for (const QString& victim : victims) EXPECT_EQ(ReadAll(victim), QByteArray("the user's own")) << victim.toStdString();
  TShapeFile back;
  back.OpenFromFile(name);
  // The set was written in full: the converted type, and 2 shapes after the deletion.
  EXPECT_EQ(13, back.ShapeType());
  EXPECT_EQ(2, back.Shapes()->GetCount());
  EXPECT_TRUE(Temporaries(dir).isEmpty()) << Temporaries(dir).join(u' ').toStdString();
}

// Another account's link among the folders of the chosen name (<shared>/work
// pointing to the user's private folder) is not followed: the copy is
// refused and the user's files there stay as they were, also a folder
// deeper; the user's own such link is followed.
TEST(ShapeFileSaving, ALinkOfAnotherAccountAmongTheFoldersIsNotFollowed) {
  QTemporaryDir source, home, shared;
  const QString name = WriteThreePolylines(source);
  const QString privateFolder = home.filePath(QStringLiteral("private"));
  ASSERT_TRUE(QDir().mkpath(privateFolder + QStringLiteral("/maps")));
  for (const char* file : {"roads.shp", "roads.shx", "roads.dbf", "maps/roads.shp", "maps/roads.shx", "maps/roads.dbf"})
    WriteAll(privateFolder + QLatin1Char('/') + QLatin1String(file), "the user's own");
  // The sticky bit, as on a common temporary folder: everyone may add entries, but only the owner
  // may rename or remove them.
  ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
  const QString planted = shared.filePath(QStringLiteral("work"));
  ASSERT_TRUE(QFile::link(privateFolder, planted));
  if (::lchown(QFile::encodeName(planted).constData(), 65534, 65534) != 0)
    GTEST_SKIP() << "cannot give a link to another account (needs root)";
  TShapeFile file;
  file.OpenFromFile(name);
  // The link is the last folder in the first name and has another folder after it in the second,
  // so each folder on the way must be looked at.
  for (const char* target : {"work/roads.shp", "work/maps/roads.shp"}) {
    SCOPED_TRACE(target);
    EXPECT_ANY_THROW(file.SaveCopyTo(shared.filePath(QLatin1String(target)), 3));
    for (const char* ext : {".shp", ".shx", ".dbf"}) {
      // Cuts the leading "work/" to get the place behind the link: "work/maps/roads.shp" becomes
      // maps/roads.shp in the private folder, and then each extension in turn.
      const QString victim = QString(privateFolder + QLatin1Char('/') + QLatin1String(target).mid(5)).replace(
          QStringLiteral(".shp"), QLatin1String(ext));
      EXPECT_EQ(ReadAll(victim), QByteArray("the user's own")) << victim.toStdString();
    }
  }
  EXPECT_TRUE(QDir(privateFolder).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("^\\."))).isEmpty());
  // The same link now belongs to the account running the test. This shows that the refusal depends
  // on the owner and that links as such still work.
  ASSERT_EQ(::lchown(QFile::encodeName(planted).constData(), ::geteuid(), ::getegid()), 0);
  file.SaveCopyTo(planted + QStringLiteral("/maps/roads.shp"), 3);
  TShapeFile back;
  back.OpenFromFile(privateFolder + QStringLiteral("/maps/roads.shp"));
  EXPECT_EQ(3, back.Shapes()->GetCount());
}

// A link swapped into the path after the save has walked it (the folder
// moved away, a link to the user's private folder put in its place, here at
// the save's first rename) is not followed: the save ends in the folder it
// walked, and the files behind the link, backups and code page included,
// stay as they were.
TEST(ShapeFileSaving, ALinkSwappedIntoThePathDuringTheSaveIsNotFollowed) {
  QTemporaryDir source, home, shared;
  const QString name = WriteThreePolylines(source);
  const QString privateFolder = home.filePath(QStringLiteral("private"));
  ASSERT_TRUE(QDir().mkpath(privateFolder));
  QStringList victims;
  for (const char* file : {"roads.shp", "roads.shx", "roads.dbf", "roads.cpg", "roads.sh~", "roads.db~"}) {
    victims << privateFolder + QLatin1Char('/') + QLatin1String(file);
    WriteAll(victims.back(), "the user's own");
  }
  ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
  const QString work = shared.filePath(QStringLiteral("work")), moved = shared.filePath(QStringLiteral("moved"));
  ASSERT_TRUE(QDir().mkdir(work));
  TShapeFile file;
  file.OpenFromFile(name);
  // Written once, so the second save has files of its own to back up.
  file.SaveCopyTo(work + QStringLiteral("/roads.shp"), 3);
  // Once with an absolute path and once with a relative one that steps up and down again, as the
  // two are walked from different starting folders.
  for (const bool relative : {false, true}) {
    SCOPED_TRACE(relative);
    bool swapped = false;
    TShapeFile::SetRenameHook([&](const QString&, const QString&) {
      // Later renames of the same save come here too, and the swap must happen just once.
      // Returning true lets the renames go on, so the save runs to its end.
      if (!swapped) {
        swapped = true;
        EXPECT_EQ(std::rename(QFile::encodeName(work).constData(), QFile::encodeName(moved).constData()), 0);
        EXPECT_TRUE(QFile::link(privateFolder, work));
        (void)::lchown(QFile::encodeName(work).constData(), 65534, 65534);
      }
      return true;
    });
    // Restores the working directory and the hook also when an ASSERT leaves the test early. It is
    // declared after swapped and so destroyed before it, and the hook never outlives the variable
    // it refers to.
    struct TPut {
      QString Previous = QDir::currentPath();
      ~TPut() {
        QDir::setCurrent(Previous);
        TShapeFile::SetRenameHook(nullptr);
      }
    } put;
    if (relative) ASSERT_TRUE(QDir::setCurrent(shared.path()));
    file.SaveCopyTo(relative ? QStringLiteral("./work/../work/roads.shp") : work + QStringLiteral("/roads.shp"), 3);
    EXPECT_TRUE(swapped);
    for (const QString& victim : victims) EXPECT_EQ(ReadAll(victim), QByteArray("the user's own")) << victim.toStdString();
    TShapeFile back;
    // The result is looked for in the folder under its new name, since that is the folder the save
    // had walked.
    back.OpenFromFile(moved + QStringLiteral("/roads.shp"));
    EXPECT_EQ(3, back.Shapes()->GetCount());
    // The folder back in its place for the next round.
    ASSERT_TRUE(QFile::remove(work));
    ASSERT_EQ(std::rename(QFile::encodeName(moved).constData(), QFile::encodeName(work).constData()), 0);
  }
}

// A full disk: the message names the file the user chose, not a temporary,
// and gives the reason in Russian; the old files stay whole.
TEST(ShapeFileSaving, AFullDiskNamesTheChosenFileAndTheReason) {
  testing::TFullDisk disk;
  TAVEX_REQUIRE_FULL_DISK(disk);
  const QString name = disk.Path(QStringLiteral("sw.shp"));
  TShapeFile file;
  file.CreateNew(name, 3, true);
  for (int i = 0; i < 3; ++i) {
    auto shape = MakeShape(3, Sample(3, i));
    file.Shapes()->Append(shape.get());
  }
  file.Save();
  const QStringList before = disk.Files();
  // 400 more polylines at 140 bytes each need about 56,000 bytes in the .shp alone, so the second
  // save can't fit while the first one did.
  for (int i = 0; i < 400; ++i) {
    auto shape = MakeShape(3, Sample(3, i % 3));
    file.Shapes()->Append(shape.get());
  }
  disk.Fill(4096);
  try {
    file.Save();
    ADD_FAILURE() << "no error on a full disk";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("\"%1\"").arg(name))) << e.what();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("недостаточно места на диске"))) << e.what();
    // No "$" means that no temporary's name got into the text.
    EXPECT_FALSE(e.Message().contains(u'$')) << e.what();
  }
  QStringList after = before;
  after << QStringLiteral("filler");
  after.sort();
  // Besides the filler the listing must be as before, so the failed save has removed what it had
  // begun to write.
  EXPECT_EQ(disk.Files(), after);
  TShapeFile back;
  back.OpenFromFile(name);
  EXPECT_EQ(3, back.Shapes()->GetCount());
}

TEST(ShapeFileSaving, ConversionOnSaveAndCopies) {
  QTemporaryDir dir;
  const QString name = WriteThreePolylines(dir);
  TShapeFile file;
  file.OpenFromFile(name);
  const QString other = dir.filePath(QStringLiteral("as_polylinez.shp"));
  file.SaveCopyTo(other, 13);
  // Saving a copy doesn't make the object move over to the new file.
  EXPECT_EQ(name, file.FileName());
  TShapeFile z;
  z.OpenFromFile(other);
  EXPECT_EQ(13, z.ShapeType());
  EXPECT_EQ(3, z.Shapes()->GetCount());
  auto copy = TShapeFile::CreateCopy(&file);
  EXPECT_EQ(3, copy->Shapes()->GetCount());
  copy->SetCurrent(2);
  EXPECT_EQ(3, copy->GetField(0)->AsInteger());
  // The copy works on its own without a shape file on disk under its name.
  EXPECT_FALSE(QFile::exists(copy->FileName()));
  // 2 is no type the file can be given. The file stays open after this refusal, as the next call
  // shows by converting it.
  EXPECT_THROW(file.SetShapeType(2), EShapeError);
  // Changing the type closes the file, so a caller has to open it again before going on; saving
  // straight away is an error.
  file.SetShapeType(5);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_THROW(file.Save(), EShapeError);
}

TEST(ShapeFileSaving, StreamFormUnpacksBesideTheFilesItDoesNotOwn) {
  QTemporaryDir dir;
  const QString name = WriteThreePolylines(dir);
  QBuffer packed;
  packed.open(QIODevice::ReadWrite);
  {
    TShapeFile file;
    file.OpenFromFile(name);
    file.SaveToStream(packed);
    // Bytes of another writer behind the packed file. Loading must stop exactly before them, which
    // the read of "tail" checks.
    packed.write("tail");
  }
  // A second file with a name of its own: loading must not touch its files.
  const QString other = dir.filePath(QStringLiteral("other.shp"));
  {
    TShapeFile o;
    o.CreateNew(other, 1, true);
    o.Save();
  }
  const QByteArray otherBytes = ReadAll(other);
  TShapeFile o;
  o.OpenFromFile(other);
  packed.seek(0);
  o.LoadFromStream(packed);
  EXPECT_EQ("tail", packed.read(4));
  // The object keeps its own name while type, shapes and rows come from the stream. The files
  // under that name stay unchanged until a save.
  EXPECT_EQ(other, o.FileName());
  EXPECT_EQ(3, o.ShapeType());
  ASSERT_EQ(3, o.Shapes()->GetCount());
  o.SetCurrent(2);
  EXPECT_EQ(3, o.GetField(0)->AsInteger());
  EXPECT_EQ(otherBytes, ReadAll(other));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("other.shx"))) && ReadAll(dir.filePath(QStringLiteral("other.shx"))).isEmpty());

  // Without a name: a temporary one, gone on closing.
  TShapeFile t;
  packed.seek(0);
  t.LoadFromStream(packed);
  EXPECT_TRUE(t.Temporal());
  const QString mem = t.FileName();
  EXPECT_TRUE(QFile::exists(mem));
  t.Close();
  EXPECT_FALSE(QFile::exists(mem));

  // A cut stream fails cleanly.
  QBuffer cut;
  cut.setData(packed.data().left(20));
  cut.open(QIODevice::ReadOnly);
  TShapeFile c;
  // 20 bytes can't hold even the header of a shape file. As with a damaged file, the object must
  // end up closed.
  EXPECT_THROW(c.LoadFromStream(cut), EShapeError);
  EXPECT_FALSE(c.IsOpen());
}

TEST(ShapeFileEditing, ClosePolylinesAreJoinedInOneStep) {
  TShapeFile file;
  file.SetOwnUndoManager(true);
  file.CreateNewTemporal(3, true);
  // Two lines meeting end to start within 0.05, a third far away.
  for (const TModelPointDynMatrix& parts :
       {TModelPointDynMatrix{{{0, 0}, {1, 0}}}, TModelPointDynMatrix{{{1.04, 0}, {2, 1}}},
        TModelPointDynMatrix{{{10, 10}, {11, 10}}}}) {
    auto s = MakeShape(3, parts);
    file.Shapes()->Append(s.get());
  }
  // Pointers to the shapes inside the list, not to the ones made above. They stay usable for both
  // calls below, since neither changes the list.
  std::vector<TShapeFigure*> all{file.Shapes()->GetShape(0), file.Shapes()->GetShape(1), file.Shapes()->GetShape(2)};
  // With true the call only answers whether anything would be joined, which is why the count is
  // still 3.
  EXPECT_TRUE(file.UniteClosePolylines(all, 0.05, true));
  EXPECT_EQ(3, file.Shapes()->GetCount());
  // The gap is 1.04 - 1 = 0.04: within 0.05 but beyond 0.01.
  EXPECT_FALSE(file.UniteClosePolylines(all, 0.01, false));
  EXPECT_EQ(3, file.Shapes()->GetCount());

  // Around a position only the shapes meeting the square take part.
  EXPECT_FALSE(file.UniteClosePolylines(TModelPoint{10, 10}, 0.05, false));
  // The two ends at 1.00 and 1.04 lie 0.02 to either side of the position. This time the lines are
  // really joined, and 3 shapes become 2.
  EXPECT_TRUE(file.UniteClosePolylines(TModelPoint{1.02, 0}, 0.05, false));
  ASSERT_EQ(2, file.Shapes()->GetCount());
  auto* joined = static_cast<TShapeMultipart*>(file.Shapes()->GetShape(0));
  EXPECT_EQ(1, joined->PartNumber());
  // The two meeting ends become one vertex.
  EXPECT_EQ(3, joined->TotalPointNumber());
  // The whole join is one undo step.
  TUndoManager::Undo(file.UndoManager());
  ASSERT_EQ(3, file.Shapes()->GetCount());
  // The first line has its own two vertices again, so the undo restores the geometry and not only
  // the number of shapes.
  EXPECT_EQ(2, static_cast<TShapeMultipart*>(file.Shapes()->GetShape(0))->TotalPointNumber());

  TShapeFile points;
  points.CreateNewTemporal(1, true);
  EXPECT_THROW(points.UniteClosePolylines(TModelPoint{0, 0}, 1, true), EShapeError);
}

TEST(ShapeFileProgress, LoadingSavingAndCopyingShowTheirTexts) {
  // The hooks are global, so whatever an earlier test left is cleared first. They are cleared
  // again before the end, because the one set here refers to locals of this test.
  ResetProgress();
  QStringList texts;
  int lastMax = 0;
  ProgressHooks().OnBegin = [&](int Max, const QString& Text, bool) {
    texts << Text;
    lastMax = Max;
  };
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("roads.shp"));
  {
    TShapeFile file;
    file.CreateNew(name, 3, true);
    for (int i = 0; i < 4; ++i) {
      auto s = MakeShape(3, Sample(3, i));
      file.Shapes()->Append(s.get());
    }
    file.Save();
    // Two steps for each of the 4 shapes.
    EXPECT_EQ(8, lastMax);
    file.SaveCopyTo(dir.filePath(QStringLiteral("other.shp")));
    file.SaveCopyTo(name, 13);
    file.SaveCopyTo(dir.filePath(QStringLiteral("other.shp")), 13);
  }
  TShapeFile file;
  file.OpenFromFile(name);
  // Loading counts up to a fixed 100, whatever the number of shapes.
  EXPECT_EQ(100, lastMax);
  TShapeFile copy;
  copy.CreateNewTemporal(3, true);
  // The source was saved as type 13 by now and the target is type 3, so the copy also crosses
  // types.
  copy.CopyFigures(&file, false);
  EXPECT_EQ(4, lastMax);
  EXPECT_EQ(4, copy.Shapes()->GetCount());
  ResetProgress();
  // The whole list is compared, so an extra progress or one out of order fails too. Writing to the
  // file's own name gives the texts with "в", another name those without, and loading shows only
  // the base name.
  EXPECT_EQ((QStringList{QStringLiteral("Сохранение в \"%1\"...").arg(name),
                         QStringLiteral("Сохранение \"%1\"...").arg(dir.filePath(QStringLiteral("other.shp"))),
                         QStringLiteral("Конвертирование в \"%1\"...").arg(name),
                         QStringLiteral("Конвертирование \"%1\"...").arg(dir.filePath(QStringLiteral("other.shp"))),
                         QStringLiteral("Загрузка \"roads\"..."), QStringLiteral("Копирование атрибутов...")}),
            texts);
}

}  // namespace
}  // namespace tavex
