// Features without geometry and deleted attribute records, against GDAL:
// ogr2ogr writes an empty geometry as a null record (shape type 0) in a file
// of any type; ogrinfo lists such a feature with its attributes and no
// geometry, and leaves out a record the table flags deleted. Read through
// either path and written back, a file must show GDAL the same features.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <utility>

#include "core/geometry/rects.h"
#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_points.h"
#include "testing/peer_tools.h"

namespace tavex {
namespace shapefile_nulls_test {

using testing::RunPeer;

struct TSource {
  const char* Name;
  const char* Rows;  // the CSV's rows after its heading "WKT,id,name"; empty WKT is no geometry
  const char* Shpt;  // ogr2ogr's shape type
  uint8_t Type;
  // The extent of the copy where it differs from GDAL's: GDAL's header box
  // starts from the first record even when it is null, taking in (0, 0) and
  // height 0; a copy's box holds the figures alone.
  const char* Extent = nullptr;
  bool NullFirst() const { return QByteArray(Rows).startsWith("\"\","); }
};

// Each file has features without geometry first, between others and last,
// written from an empty cell and from an EMPTY geometry.
const TSource kSources[] = {
    {"point", "\"\",1,a\n\"POINT (1 2)\",2,b\n\"POINT EMPTY\",3,c\n\"POINT (4 5)\",4,d\n\"\",5,e\n", "POINT", 1,
     "(1.000000, 2.000000) - (4.000000, 5.000000)"},
    {"pointz", "\"POINT Z (1 2 3)\",1,a\n\"\",2,b\n\"POINT EMPTY\",3,c\n\"POINT Z (4 5 6)\",4,d\n\"\",5,e\n", "POINTZ", 11},
    {"pointm", "\"POINT M (1 2 3)\",1,a\n\"\",2,b\n\"POINT M (4 5 6)\",3,c\n", "POINTM", 21},
    {"multipoint", "\"\",1,a\n\"MULTIPOINT ((1 2),(3 4))\",2,b\n\"MULTIPOINT EMPTY\",3,c\n\"\",4,d\n", "MULTIPOINT", 8,
     "(1.000000, 2.000000) - (3.000000, 4.000000)"},
    {"multipointz", "\"MULTIPOINT Z ((1 2 3),(4 5 6))\",1,a\n\"\",2,b\n\"MULTIPOINT Z ((7 8 9))\",3,c\n\"\",4,d\n",
     "MULTIPOINTZ", 18},
    {"line", "\"LINESTRING (0 0,1 1)\",1,a\n\"\",2,b\n\"LINESTRING EMPTY\",3,c\n\"MULTILINESTRING ((0 0,1 0),(2 2,3 3))\",4,d\n",
     "ARC", 3},
    {"linez", "\"\",1,a\n\"LINESTRING Z (0 0 1,1 1 2)\",2,b\n\"\",3,c\n", "ARCZ", 13},
    {"linem", "\"LINESTRING M (0 0 1,1 1 2)\",1,a\n\"\",2,b\n", "ARCM", 23},
    {"polygon", "\"POLYGON ((0 0,0 1,1 1,0 0))\",1,a\n\"\",2,b\n\"POLYGON EMPTY\",3,c\n\"POLYGON ((5 5,5 6,6 6,5 5))\",4,d\n",
     "POLYGON", 5},
    {"polygonz", "\"\",1,a\n\"POLYGON Z ((0 0 1,0 1 2,1 1 3,0 0 1))\",2,b\n", "POLYGONZ", 15},
};

QString MakeSource(const QString& Folder, const TSource& S) {
  QDir().mkpath(Folder);
  const QString csv = Folder + QStringLiteral("/%1.csv").arg(QLatin1String(S.Name));
  {
    QFile f(csv);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("WKT,id,name\n") + S.Rows);
    QFile t(csv + QLatin1Char('t'));
    EXPECT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("WKT,Integer,String(4)");
  }
  const QString shp = Folder + QStringLiteral("/%1.shp").arg(QLatin1String(S.Name));
  const auto r = RunPeer(QStringLiteral("ogr2ogr"),
                         {"-f", "ESRI Shapefile", shp, csv, "-oo", "GEOM_POSSIBLE_NAMES=WKT", "-oo",
                          "KEEP_GEOM_COLUMNS=NO", "-lco", QStringLiteral("SHPT=%1").arg(QLatin1String(S.Shpt))});
  EXPECT_TRUE(r.Ok()) << r.Failure();
  QFile::remove(csv);
  QFile::remove(csv + QLatin1Char('t'));
  return shp;
}

// A feature as ogrinfo lists it: its id and its geometry (empty for none).
struct TFeature {
  QString Id, Geometry;
  bool operator==(const TFeature&) const = default;
};

std::ostream& operator<<(std::ostream& S, const TFeature& F) {
  return S << F.Id.toStdString() << " [" << F.Geometry.toStdString() << "]";
}

// What ogrinfo shows of the file, with the folder it lies in left out.
QString OgrView(const QString& File) {
  const auto r = RunPeer(QStringLiteral("ogrinfo"), {"-al", File});
  EXPECT_TRUE(r.Ok()) << r.Failure();
  return QString::fromUtf8(r.Out).replace(QFileInfo(File).absolutePath(), QStringLiteral("<dir>"));
}

// The view without its lines of the header box (ogrinfo's "Extent", shpdump's
// "File Bounds" and the line after it).
QString WithoutBox(const QString& View) {
  QStringList kept;
  bool skipNext = false;
  for (const QString& line : View.split(u'\n')) {
    if (std::exchange(skipNext, false)) continue;
    if (line.startsWith(QStringLiteral("Extent: "))) continue;
    if (line.startsWith(QStringLiteral("File Bounds: "))) {
      skipNext = true;
      continue;
    }
    kept << line;
  }
  return kept.join(u'\n');
}

// The features ogrinfo lists, in order.
std::vector<TFeature> OgrFeatures(const QString& File) {
  std::vector<TFeature> features;
  for (const QString& line : OgrView(File).split(u'\n')) {
    const QString t = line.trimmed();
    if (t.startsWith(QStringLiteral("OGRFeature("))) features.emplace_back();
    else if (features.empty() || t.isEmpty()) continue;
    else if (t.startsWith(QStringLiteral("id (Integer) = "))) features.back().Id = t.mid(15);
    else if (!t.contains(QStringLiteral(" = "))) features.back().Geometry = t;
  }
  return features;
}

// The features the file reads as: each shape's id, and whether it has a figure.
std::vector<TFeature> OurFeatures(const QString& File, bool UseIndex, int32_t& Errors) {
  TShapeFile file;
  file.SetUseIndexFile(UseIndex);
  file.OpenFromFile(File);
  Errors = file.LastOpenErrorCount();
  std::vector<TFeature> features;
  for (int32_t i = 0; i < file.Shapes()->GetCount(); ++i) {
    file.SetCurrent(i);
    TShapeFigure* shape = file.Shapes()->GetShape(i);
    const bool null = shape->IsPoint() ? static_cast<TShapePoint*>(shape)->IsNull() : shape->VertexCount() == 0;
    EXPECT_EQ(null, shape->VertexCount() == 0) << i;
    if (null) EXPECT_TRUE(IsEmptyModelRect(shape->GetBounds())) << i;
    features.push_back({file.FieldByName(QStringLiteral("id"))->AsString().trimmed(), null ? QString() : QStringLiteral("+")});
  }
  return features;
}

// ogrinfo's features with each geometry reduced to whether there is one.
std::vector<TFeature> Shown(std::vector<TFeature> Features) {
  for (TFeature& f : Features)
    if (!f.Geometry.isEmpty()) f.Geometry = QStringLiteral("+");
  return Features;
}

// Every type: the features without geometry are read, through the index or
// not, with their attributes; written back they are null records again, and
// GDAL sees the copy as it saw the file.
TEST(ShapeFileNullRecords, FeaturesWithoutGeometryAreKeptAndWrittenBackAsGdalWroteThem) {
  TAVEX_REQUIRE_PEER("ogr2ogr", "gdal-bin");
  TAVEX_REQUIRE_PEER("ogrinfo", "gdal-bin");
  TAVEX_REQUIRE_PEER("shpdump", "shapelib");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const TSource& source : kSources) {
    const QString orig = MakeSource(dir.filePath(QStringLiteral("orig")), source);
    const std::vector<TFeature> gdal = OgrFeatures(orig);
    ASSERT_FALSE(gdal.empty()) << source.Name;
    ASSERT_TRUE(std::ranges::any_of(gdal, [](const TFeature& f) { return f.Geometry.isEmpty(); })) << source.Name;
    for (bool index : {false, true}) {
      int32_t errors = -1;
      EXPECT_EQ(Shown(gdal), OurFeatures(orig, index, errors)) << source.Name << (index ? " through the index" : "");
      EXPECT_EQ(errors, 0) << source.Name;
    }
    QDir(dir.path()).mkpath(QStringLiteral("copy"));
    QDir(dir.path()).mkpath(QStringLiteral("like"));
    const QString copy = dir.filePath(QStringLiteral("copy/%1.shp").arg(QLatin1String(source.Name)));
    const QString like = dir.filePath(QStringLiteral("like/%1.shp").arg(QLatin1String(source.Name)));
    {
      TShapeFile file;
      file.OpenFromFile(orig);
      ASSERT_EQ(source.Type, file.ShapeType()) << source.Name;
      file.SaveCopyTo(copy);
      // The figures copied one by one into a new file keep their nulls too.
      TShapeFile made;
      made.CreateNewLike(like, file.ShapeType(), &file);
      made.CopyFigures(&file, false);
      made.Save();
    }
    EXPECT_EQ(OgrFeatures(like), gdal) << source.Name << " through CopyFigures";
    const QString ogrWant = OgrView(orig), ogrGot = OgrView(copy);
    if (source.Extent) {
      EXPECT_EQ(WithoutBox(ogrWant).toStdString(), WithoutBox(ogrGot).toStdString()) << source.Name;
      EXPECT_TRUE(ogrGot.contains(QStringLiteral("Extent: ") + QLatin1String(source.Extent))) << ogrGot.toStdString();
    } else {
      EXPECT_EQ(ogrWant.toStdString(), ogrGot.toStdString()) << source.Name;
    }
    const auto want = RunPeer(QStringLiteral("shpdump"), {orig}), got = RunPeer(QStringLiteral("shpdump"), {copy});
    ASSERT_TRUE(want.Ok() && got.Ok()) << want.Failure() << got.Failure();
    QString shpWant = QString::fromUtf8(want.Out).replace(dir.filePath(QStringLiteral("orig")), QString());
    QString shpGot = QString::fromUtf8(got.Out).replace(dir.filePath(QStringLiteral("copy")), QString());
    if (source.NullFirst()) shpWant = WithoutBox(shpWant), shpGot = WithoutBox(shpGot);
    EXPECT_EQ(shpWant.toStdString(), shpGot.toStdString()) << source.Name;
  }
}

// A null point placed later is a point like any other, written as one.
TEST(ShapeFileNullRecords, APlacedNullPointIsWrittenWithItsPosition) {
  TAVEX_REQUIRE_PEER("ogr2ogr", "gdal-bin");
  TAVEX_REQUIRE_PEER("ogrinfo", "gdal-bin");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString orig = MakeSource(dir.filePath(QStringLiteral("orig")), kSources[0]);
  const QString out = dir.filePath(QStringLiteral("out.shp"));
  {
    TShapeFile file;
    file.OpenFromFile(orig);
    auto* first = static_cast<TShapePoint*>(file.Shapes()->GetShape(0));
    ASSERT_TRUE(first->IsNull());
    first->SetPosition({0, 0});
    EXPECT_FALSE(first->IsNull());
    EXPECT_EQ(first->VertexCount(), 1);
    file.SaveCopyTo(out);
  }
  const std::vector<TFeature> features = OgrFeatures(out);
  ASSERT_EQ(features.size(), 5u);
  EXPECT_EQ(features[0], (TFeature{"1", "POINT (0 0)"}));
  EXPECT_EQ(features[2], (TFeature{"3", ""}));
}

// Records the table flags deleted ('*') are no features: GDAL leaves them
// out, so do both paths of reading, and a copy holds the others alone.
TEST(ShapeFileNullRecords, DeletedTableRecordsAreLeftOutAsGdalLeavesThem) {
  TAVEX_REQUIRE_PEER("ogr2ogr", "gdal-bin");
  TAVEX_REQUIRE_PEER("ogrinfo", "gdal-bin");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const TSource& source : {kSources[1], kSources[5], kSources[8]}) {
    const QString orig = MakeSource(dir.filePath(QStringLiteral("orig")), source);
    const std::vector<TFeature> all = OgrFeatures(orig);
    ASSERT_EQ(all.size(), 4u + (source.Type == 11)) << source.Name;
    // The second and the last records deleted: one with a figure, one without.
    const QString dbfName = QFileInfo(orig).path() + QStringLiteral("/%1.dbf").arg(QLatin1String(source.Name));
    QByteArray dbf;
    {
      QFile f(dbfName);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      dbf = f.readAll();
    }
    const int header = uint8_t(dbf[8]) | uint8_t(dbf[9]) << 8, length = uint8_t(dbf[10]) | uint8_t(dbf[11]) << 8;
    const int last = int(all.size()) - 1;
    for (int r : {1, last}) dbf[header + r * length] = '*';
    {
      QFile f(dbfName);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(dbf);
    }
    const std::vector<TFeature> gdal = OgrFeatures(orig);
    std::vector<TFeature> kept = all;
    kept.erase(kept.begin() + last);
    kept.erase(kept.begin() + 1);
    ASSERT_EQ(gdal, kept) << source.Name;
    for (bool index : {false, true}) {
      int32_t errors = -1;
      EXPECT_EQ(Shown(gdal), OurFeatures(orig, index, errors)) << source.Name << (index ? " through the index" : "");
    }
    const QString copy = dir.filePath(QStringLiteral("copy-%1.shp").arg(QLatin1String(source.Name)));
    {
      TShapeFile file;
      file.OpenFromFile(orig);
      file.SaveCopyTo(copy);
    }
    EXPECT_EQ(OgrFeatures(copy), gdal) << source.Name;
    EXPECT_TRUE(OgrView(copy).contains(QStringLiteral("Feature Count: %1").arg(gdal.size()))) << source.Name;
  }
}

}  // namespace shapefile_nulls_test
}  // namespace tavex
