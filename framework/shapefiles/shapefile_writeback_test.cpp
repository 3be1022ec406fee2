// Shapefiles made by GDAL, written back through every path that rebuilds a
// file, must read the same to GDAL and shapelib as the file they came from:
// geometry, Z and M, header ranges, column types and widths, values, nulls,
// dates and Cyrillic text.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "framework/shapefiles/shape_file.h"
#include "testing/peer_tools.h"

namespace tavex {
namespace {

using testing::RunPeer;

// One table to feed to ogr2ogr, with the shape type the resulting file must have. Name becomes the
// base name of the .csv, .csvt, .shp and .dbf, so it has to be unique within kSources, as the
// sources of a test share one folder.
struct TSource {
  const char* Name;
  const char* Csv;   // UTF-8, geometry as WKT in the first column
  const char* Csvt;  // GDAL's column types of the CSV
  // Appended after the arguments common to all sources; they choose the geometry kind or the text
  // encoding of the layer.
  QStringList Options;
  // The shape type code of the shapefile format that ShapeType() must report: 1 point, 5 polygon,
  // 13 polyline with Z, 18 multipoint with Z, 21 point with M.
  uint8_t Type;
};

// The second test picks entries 1, 3 and 4 by index, so a new case belongs at the end. Each case
// needs a String column, because the SetupFields path widens the first one it finds, and each has
// a row with empty values to carry nulls through the rebuilds.
const TSource kSources[] = {
    {"poly",
     "WKT,id,name,area\n"
     "\"MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2)),((20 0,20 5,25 5,25 0,20 0)))\",1,"
     "\"two parts, one hole\",12345.678\n"
     "\"POLYGON ((30 0,30 8,38 8,30 0))\",2,,\n"
     "\"POLYGON ((40 0,40 1,41 1,41 0,40 0))\",3,\"\",-0.000001\n",
     "WKT,Integer,String(30),Real", {"-nlt", "MULTIPOLYGON"}, 5},
    {"lines",
     "WKT,id,name,day\n"
     "\"MULTILINESTRING Z ((0 0 1,1 1 2),(3 3 3,4 5 4,6 6 5))\",1,double,2024-02-29\n"
     "\"LINESTRING Z (10 10 -5,20 20 7.25)\",2,,\n",
     "WKT,Integer,String(12),Date", {"-lco", "SHPT=ARCZ"}, 13},
    {"points",
     "WKT,id,label\n"
     "\"POINT M (1 2 3.5)\",1,a\n"
     "\"POINT M (4 5 -1)\",2,\n"
     "\"POINT M (-7 0.25 1e6)\",3,c\n",
     "WKT,Integer,String(4)", {"-lco", "SHPT=POINTM"}, 21},
    {"cyr",
     "WKT,id,name,value,day\n"
     "\"POINT (37.6 55.7)\",1,\"Подстанция №1\",12345.678,2024-02-29\n"
     "\"POINT (30.3 59.9)\",2,,,\n"
     "\"POINT (0 0)\",3,\"Ёлка, ёж и ЩИТ\",-0.5,1999-12-31\n",
     "WKT,Integer,String(40),Real,Date", {"-lco", "ENCODING=CP1251"}, 1},
    {"utf",
     "WKT,id,name\n"
     "\"MULTIPOINT Z ((1 2 3),(4 5 6))\",1,\"Опора №7 — ВЛ 10 кВ\"\n"
     "\"MULTIPOINT Z ((7 8 9))\",2,\n",
     "WKT,Integer,String(60)", {"-lco", "ENCODING=UTF-8", "-lco", "SHPT=MULTIPOINTZ"}, 18},
};

// Writes the CSV and its column types, has ogr2ogr turn them into a shapefile under "orig", and
// returns the path of the .shp. The checks here are EXPECT, as a function that returns a value
// cannot use ASSERT, so the path comes back even when a step failed.
QString MakeSource(const QTemporaryDir& Dir, const TSource& S) {
  const QString csv = Dir.filePath(QStringLiteral("csv/%1.csv").arg(QLatin1String(S.Name)));
  QDir(Dir.path()).mkpath(QStringLiteral("csv"));
  QDir(Dir.path()).mkpath(QStringLiteral("orig"));
  {
    // Both files close at the end of this block, which flushes them to disk before ogr2ogr opens
    // them.
    QFile f(csv);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(S.Csv);
    // GDAL looks for the types beside the table under the same name plus a "t": csv/poly.csv goes
    // with csv/poly.csvt.
    QFile t(csv + QLatin1Char('t'));
    EXPECT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(S.Csvt);
  }
  const QString shp = Dir.filePath(QStringLiteral("orig/%1.shp").arg(QLatin1String(S.Name)));
  // The first open option makes GDAL parse the WKT column as geometry; the second keeps that
  // column from also becoming a text field of the .dbf.
  QStringList args{"-f", "ESRI Shapefile", shp, csv, "-oo", "GEOM_POSSIBLE_NAMES=WKT", "-oo", "KEEP_GEOM_COLUMNS=NO"};
  args += S.Options;
  const auto r = RunPeer(QStringLiteral("ogr2ogr"), args);
  EXPECT_TRUE(r.Ok()) << r.Failure();
  return shp;
}

// What a peer shows of the file, with the folder it lies in left out.
QString PeerView(const QString& Tool, QStringList Args, const QString& File) {
  // Args is taken by value, so adding the file name does not touch the caller's list.
  Args << File;
  const auto r = RunPeer(Tool, Args);
  EXPECT_TRUE(r.Ok()) << r.Failure();
  QString text = QString::fromLatin1(r.Out);  // bytes as they are, whatever their code page
  // ogrinfo prints the path it opened. The original and the rebuilt file lie in different folders,
  // so without this their texts would differ even for identical content.
  text.replace(QFileInfo(File).absolutePath(), QStringLiteral("<dir>"));
  return text;
}

// The four views the file is compared by.
struct TViews {
  QString Ogr, OgrRaw, Shp, Dbf;
};

// Two independent readers look at the same file: GDAL for the layer as a whole, shapelib for the
// .shp and the .dbf apart. An error that one of them tolerates can still show in the other.
TViews ViewsOf(const QString& Shp) {
  TViews v;
  v.Ogr = PeerView(QStringLiteral("ogrinfo"), {"-al"}, Shp);
  // SHAPE_ENCODING="" shows the text bytes as stored, without recoding.
  v.OgrRaw = PeerView(QStringLiteral("ogrinfo"), {"--config", "SHAPE_ENCODING", "", "-al"}, Shp);
  v.Shp = PeerView(QStringLiteral("shpdump"), {}, Shp);
  // shpdump takes the .shp, but dbfdump needs the table itself, which lies beside it under the
  // same base name.
  const QString dbf = QFileInfo(Shp).path() + QLatin1Char('/') + QFileInfo(Shp).completeBaseName() + ".dbf";
  // The options add the column definitions, put each field on its own line and print values as
  // stored, so widths and padding are compared too.
  v.Dbf = PeerView(QStringLiteral("dbfdump"), {"-h", "-m", "-r"}, dbf);
  return v;
}

// EXPECT rather than ASSERT lets all four differences show in one run. The texts go through
// std::string so that gtest prints them readably.
void ExpectSameViews(const TViews& Want, const TViews& Got, const std::string& Where) {
  EXPECT_EQ(Want.Ogr.toStdString(), Got.Ogr.toStdString()) << Where << ": ogrinfo";
  EXPECT_EQ(Want.OgrRaw.toStdString(), Got.OgrRaw.toStdString()) << Where << ": ogrinfo without recoding";
  EXPECT_EQ(Want.Shp.toStdString(), Got.Shp.toStdString()) << Where << ": shpdump";
  EXPECT_EQ(Want.Dbf.toStdString(), Got.Dbf.toStdString()) << Where << ": dbfdump";
}

// A file that cannot be opened gives an empty array. That lets two absent .cpg files compare as
// equal, while one present with content and one absent do not.
QByteArray FileBytes(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// For each source the original's views are taken once, then three rebuilt files are made in
// folders of their own and each is held against those views.
TEST(ShapeFileWriteBack, FilesMadeByGdalComeBackUnchangedThroughEveryPath) {
  TAVEX_REQUIRE_PEER("ogr2ogr", "gdal-bin");
  TAVEX_REQUIRE_PEER("ogrinfo", "gdal-bin");
  TAVEX_REQUIRE_PEER("shpdump", "shapelib");
  TAVEX_REQUIRE_PEER("dbfdump", "shapelib");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const TSource& source : kSources) {
    const QString orig = MakeSource(dir, source);
    const QString name = QFileInfo(orig).fileName();
    const TViews want = ViewsOf(orig);
    // Guards against a hollow success: if ogrinfo had read nothing, empty views on both sides
    // would match.
    ASSERT_TRUE(want.Ogr.contains(QStringLiteral("Feature Count:"))) << want.Ogr.toStdString();

    // The same name in a folder of each path, so the peers' texts compare whole.
    auto target = [&](const char* Path) {
      QDir(dir.path()).mkpath(QString::fromLatin1(Path));
      return dir.filePath(QStringLiteral("%1/%2").arg(QLatin1String(Path), name));
    };
    const QString copied = target("copy"), like = target("like"), setup = target("setup");
    {
      // Two paths start from one open file: a direct copy, and a new file that takes its columns
      // from this one and then its figures. The block ends the lives of both objects before the
      // peers open the results.
      TShapeFile file;
      file.OpenFromFile(orig);
      ASSERT_EQ(source.Type, file.ShapeType()) << source.Name;
      file.SaveCopyTo(copied);

      TShapeFile made;
      made.CreateNewLike(like, file.ShapeType(), &file);
      made.CopyFigures(&file, false);
      made.Save();
    }
    {
      // The text column widened, then narrowed back: two rebuilds of the table.
      TShapeFile file;
      file.OpenFromFile(orig);
      // The column definitions are rebuilt from the fields as read, so that only the width changed
      // below differs from what the file already has.
      std::vector<TShapeFileFieldDef> defs;
      for (int32_t i = 0; i < file.FieldCount(); ++i) {
        TShapeField* f = file.GetField(i);
        defs.push_back({f->FieldKind(), f->Name(), f->Size(), f->Scale()});
      }
      // The iterator points into defs and is used across both SetupFields calls, so defs must not
      // grow or shrink in between.
      auto text = std::find_if(defs.begin(), defs.end(), [](const auto& d) { return d.FieldKind == fkString; });
      ASSERT_NE(text, defs.end());
      // In "poly" the name column goes from 30 to 40 and back to 30. Padding or cutting the stored
      // text wrongly in either rebuild would show in the raw views.
      text->Size += 10;
      ASSERT_TRUE(file.SetupFields(defs));
      text->Size -= 10;
      ASSERT_TRUE(file.SetupFields(defs));
      file.SaveCopyTo(setup);
    }
    // Only the first entry spells out its type; the other two braces are converted to the same
    // pair.
    for (const auto& [path, file] : {std::pair<const char*, QString>{"SaveCopyTo", copied}, {"CreateNewLike", like},
                                    {"SetupFields", setup}}) {
      const std::string where = std::string(source.Name) + " through " + path;
      ExpectSameViews(want, ViewsOf(file), where);
      // The code page travels with the table: the same ".cpg" (or none), and
      // the language driver id of a declared code page.
      const QString cpg = QStringLiteral("/%1.cpg").arg(QLatin1String(source.Name));
      EXPECT_EQ(FileBytes(QFileInfo(orig).path() + cpg), FileBytes(QFileInfo(file).path() + cpg)) << where;
      const QByteArray dbf = FileBytes(QFileInfo(file).path() + QStringLiteral("/%1.dbf").arg(QLatin1String(source.Name)));
      // The header of a .dbf takes 32 bytes before the column descriptions; the check also keeps
      // the read of byte 29 below within the array.
      ASSERT_GT(dbf.size(), 32) << where;
      const QByteArray origDbf = FileBytes(QFileInfo(orig).path() + QStringLiteral("/%1.dbf").arg(QLatin1String(source.Name)));
      const QByteArray origCpg = FileBytes(QFileInfo(orig).path() + cpg);
      // Byte 29 of the header is the language driver id. A nonzero id must come back as it was.
      // Where GDAL left 0, the rebuilt table is expected to carry the id that belongs to the code
      // page named in the .cpg, or to CP1251 when there is none, so here the two files may differ
      // in this byte.
      const uint8_t driver = origDbf[29] != 0 ? uint8_t(origDbf[29])
                                               : LanguageDriverOf(origCpg.isEmpty() ? QStringLiteral("CP1251")
                                                                                    : QString::fromLatin1(origCpg));
      // The cast matters where char is signed: an id of 201 would otherwise read as -55.
      EXPECT_EQ(driver, uint8_t(dbf[29])) << where;
    }
  }
}

// What the reader saw: the view of one case in full, so a
// difference above names its cause.
TEST(ShapeFileWriteBack, CodePageAndMeasuresAsGdalSeesThem) {
  TAVEX_REQUIRE_PEER("ogr2ogr", "gdal-bin");
  TAVEX_REQUIRE_PEER("ogrinfo", "gdal-bin");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Index 3 is "cyr", index 1 is "lines" and, further down, index 4 is "utf".
  const QString cyr = MakeSource(dir, kSources[3]);
  const QString lines = MakeSource(dir, kSources[1]);
  const QString out = dir.filePath(QStringLiteral("out.shp"));
  const QString outLines = dir.filePath(QStringLiteral("outl.shp"));
  {
    // A UTF-8 table reads as UTF-8.
    TShapeFile utf;
    utf.OpenFromFile(MakeSource(dir, kSources[4]));
    EXPECT_EQ(QStringLiteral("UTF-8"), utf.CodePage());
    // Field values are read from the current record, so one has to be chosen first.
    utf.SetCurrent(0);
    EXPECT_EQ(QStringLiteral("Опора №7 — ВЛ 10 кВ"), utf.FieldByName(QStringLiteral("name"))->AsString());
  }
  {
    TShapeFile file;
    file.OpenFromFile(cyr);
    EXPECT_EQ(QStringLiteral("CP1251"), file.CodePage());
    file.SetCurrent(0);
    EXPECT_EQ(QStringLiteral("Подстанция №1"), file.FieldByName(QStringLiteral("name"))->AsString());
    // 12345.678 has no exact double, and with 15 decimals the nearest one prints as shown. That is
    // 5 + 1 + 15 = 21 characters in a column of 24, hence the trimming of the raw text.
    EXPECT_EQ(QStringLiteral("12345.677999999999884"), file.FieldByName(QStringLiteral("value"))->AsRaw().trimmed());
    EXPECT_EQ(24, file.FieldByName(QStringLiteral("value"))->Size());
    EXPECT_EQ(15, file.FieldByName(QStringLiteral("value"))->Scale());
    TShapeFile made;
    made.CreateNewLike(out, file.ShapeType(), &file);
    made.CopyFigures(&file, false);
    made.Save();

    TShapeFile l;
    l.OpenFromFile(lines);
    // A file of type 13 has Z and may have M as well. This one has no measures, and the reader
    // must not take their absence for values.
    EXPECT_FALSE(l.Measured());
    l.SaveCopyTo(outLines);
  }
  const auto r = RunPeer(QStringLiteral("ogrinfo"), {"-al", out});
  ASSERT_TRUE(r.Ok()) << r.Failure();
  // ogrinfo recodes attribute text to UTF-8 by the table's code page, so the Cyrillic name below
  // matches only if the new file tells its code page correctly.
  const QString text = QString::fromUtf8(r.Out);
  EXPECT_TRUE(text.contains(QStringLiteral("name (String) = Подстанция №1"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("value (Real) = 12345.677999999999884"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("value: Real (24.15)"))) << text.toStdString();
  const auto rl = RunPeer(QStringLiteral("ogrinfo"), {"-al", outLines});
  ASSERT_TRUE(rl.Ok()) << rl.Failure();
  EXPECT_TRUE(rl.Out.contains("MULTILINESTRING Z ((0 0 1,1 1 2),(3 3 3,4 5 4,6 6 5))")) << rl.Out.toStdString();
  // Real measures written into the copy would make GDAL call the geometry ZM instead of Z.
  EXPECT_FALSE(rl.Out.contains("ZM")) << rl.Out.toStdString();
}

}  // namespace
}  // namespace tavex
