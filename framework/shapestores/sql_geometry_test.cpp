/*
 * Builds SQL Server geometry values byte by byte and checks what the reader and the dataset import
 * make of them. TGeom holds the parts of a value and Bytes() lays them out; the builder functions
 * fill it with known figures, and the tests damage either its fields or the finished bytes. Read
 * and ErrorOf run the reader and give back its shapes or its message. The import tests store the
 * same values in a PostgreSQL table once for the suite, so the row numbers, counts and field
 * values they expect follow from the order of that list.
 */
#include "framework/shapestores/sql_geometry.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtEndian>

#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_points.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "testing/peer_tools.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace sqlgeometrytest {

// A geometry value as SQL Server serialises it (version 1 unless changed).
struct TGeom {
  // Version and Flags are written as given and not checked against the other fields, so a test can
  // build contradictory values. In Flags, 1 announces Z, 2 announces M, 8 is the single point and
  // 16 the single segment.
  uint8_t Version = 1;
  uint8_t Flags = 0;
  std::vector<std::array<double, 2>> Points;
  // Each list needs one entry per point when its flag is set and must stay empty otherwise: no
  // count precedes them in the value, so a wrong length shifts everything after them.
  std::vector<double> Zs, Ms;
  std::vector<int32_t> Figures;                         // first point of each figure
  // The parent is an index into this same list, -1 for the root, so a parent stands before its
  // children.
  std::vector<std::tuple<int32_t, int32_t, uint8_t>> Shapes;  // parent, first figure, kind
  bool Single = false;                                   // the single point or segment form

  // The polygon with a hole takes 6 bytes of head, 4 of point count, 9 × 16 of points, 4 + 2 × 5
  // for the figures and 4 + 9 for its one shape, 181 in all. The damage tests patch counts at
  // offsets worked out from this layout.
  QByteArray Bytes() const {
    QByteArray b;
    auto i32 = [&](int32_t v) {
      char c[4];
      qToLittleEndian(v, c);
      b.append(c, 4);
    };
    auto dbl = [&](double v) {
      char c[8];
      qToLittleEndian(v, c);
      b.append(c, 8);
    };
    i32(4326);
    b.append(char(Version));
    b.append(char(Flags));
    // The single forms have no counts at all: one or two points follow the flags directly and the
    // value ends after their coordinates.
    if (!Single) i32(int32_t(Points.size()));
    for (const auto& p : Points) dbl(p[0]), dbl(p[1]);
    for (double z : Zs) dbl(z);
    for (double m : Ms) dbl(m);
    if (Single) return b;
    i32(int32_t(Figures.size()));
    // A figure takes 5 bytes, an attribute byte and its first point. The attribute is 1 for every
    // figure here, polygon rings included.
    for (int32_t f : Figures) b.append(char(1)), i32(f);
    i32(int32_t(Shapes.size()));
    for (const auto& [parent, figure, kind] : Shapes) i32(parent), i32(figure), b.append(char(kind));
    return b;
  }
};

TShapeTypes Types(std::initializer_list<int> Codes) {
  TShapeTypes t;
  for (int c : Codes) t.set(size_t(c));
  return t;
}

TShapeFigureList Read(const QByteArray& Data, const TShapeTypes& T) {
  TShapeFigureList out;
  GetShapeFiguresFromData(Data, &out, T);
  return out;
}

// Only ESqlGeometry is turned into text; any other exception leaves the function and fails the
// test. A value that reads without error gives "no error", which matches none of the expected
// messages.
QString ErrorOf(const QByteArray& Data, const TShapeTypes& T = Types({40})) {
  try {
    Read(Data, T);
  } catch (const ESqlGeometry& e) {
    return e.Message();
  }
  return QStringLiteral("no error");
}

TGeom SinglePoint() {
  TGeom g;
  g.Flags = 8;
  g.Single = true;
  g.Points = {{3, 4}};
  return g;
}

TGeom SingleSegment() {
  TGeom g;
  g.Flags = 16;
  g.Single = true;
  g.Points = {{0, 0}, {5, 5}};
  return g;
}

// An outer ring of 5 points and a hole of 4, both closed as the server keeps them.
TGeom PolygonWithHole() {
  // A figure ends where the next one starts, the last one at the final point: figure 0 holds
  // points 0 to 4 and figure 1 points 5 to 8.
  TGeom g;
  g.Points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {2, 2}, {4, 2}, {3, 4}, {2, 2}};
  g.Figures = {0, 5};
  g.Shapes = {{-1, 0, 3}};
  return g;
}

// A multipolygon of two triangles, optionally inside a collection with a point.
TGeom TwoPolygons(bool InCollection) {
  TGeom g;
  g.Points = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {5, 5}, {6, 5}, {6, 6}, {5, 5}};
  g.Figures = {0, 4};
  if (InCollection) {
    g.Points.push_back({9, 9});
    g.Figures.push_back(8);
    // The root collection holds a multipolygon (index 1) and a point (index 4); both polygons name
    // the multipolygon as their parent. The point uses figure 2, which starts at point 8, so the
    // nesting is two levels deep.
    g.Shapes = {{-1, 0, 7}, {0, 0, 6}, {1, 0, 3}, {1, 1, 3}, {0, 2, 1}};
  } else {
    g.Shapes = {{-1, 0, 6}, {0, 0, 3}, {0, 1, 3}};
  }
  return g;
}

TGeom MultipointZM() {
  TGeom g;
  g.Flags = 3;
  g.Points = {{1, 1}, {2, 2}, {3, 3}};
  g.Zs = {10, 20, 30};
  g.Ms = {100, 200, 300};
  g.Figures = {0, 1, 2};
  // Each child point has a figure of its own, so figure n starts at point n.
  g.Shapes = {{-1, 0, 4}, {0, 0, 1}, {0, 1, 1}, {0, 2, 1}};
  return g;
}

TEST(SqlGeometry, SinglePointAndSegmentForms) {
  // 4 bytes of reference number, version, flags and two doubles make 22; the second point of a
  // segment adds 16 and makes 38. The damage test cuts one byte off each.
  ASSERT_EQ(SinglePoint().Bytes().size(), 22);
  auto points = Read(SinglePoint().Bytes(), Types({1}));
  ASSERT_EQ(points.size(), 1u);
  auto* p = dynamic_cast<TShapePoint*>(points[0].get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetShapeType(), 1);
  EXPECT_EQ(p->Position().X, 3);

  ASSERT_EQ(SingleSegment().Bytes().size(), 38);
  auto lines = Read(SingleSegment().Bytes(), Types({3}));
  ASSERT_EQ(lines.size(), 1u);
  auto* l = static_cast<TShapeMultipart*>(lines[0].get());
  EXPECT_EQ(l->PartNumber(), 1);
  EXPECT_EQ(l->GetPartPointNumber(0), 2);
  // A segment is a polyline (3), so a reader that accepts only polygons (5) skips it without an
  // error.
  EXPECT_TRUE(Read(SingleSegment().Bytes(), Types({5})).empty());
}

// Rings are kept open here: the closing point the server repeats is dropped.
TEST(SqlGeometry, PolygonWithHoleHasOpenRings) {
  auto shapes = Read(PolygonWithHole().Bytes(), Types({5}));
  ASSERT_EQ(shapes.size(), 1u);
  auto* p = static_cast<TShapeMultipart*>(shapes[0].get());
  ASSERT_EQ(p->PartNumber(), 2);
  EXPECT_EQ(p->GetPartPointNumber(0), 4);
  EXPECT_EQ(p->GetPartPointNumber(1), 3);
  // Point 2 of the hole is {3, 4}, the last one left after the repeated {2, 2} is dropped.
  EXPECT_EQ(p->GetPoint(1, 2).Y, 4);
}

TEST(SqlGeometry, MultiShapesAndCollections) {
  EXPECT_EQ(Read(TwoPolygons(false).Bytes(), Types({5})).size(), 2u);
  // The two polygons come out before the point, in the order of the value's shape list; the
  // collection and the multipolygon give no shapes of their own.
  auto shapes = Read(TwoPolygons(true).Bytes(), Types({1, 5}));
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[0]->GetShapeType(), 5);
  EXPECT_EQ(shapes[2]->GetShapeType(), 1);
  EXPECT_EQ(Read(TwoPolygons(true).Bytes(), Types({1})).size(), 1u);

  // The three child points become one multipoint shape, not three point shapes, and their Z and M
  // stay matched to the points by index.
  auto mp = Read(MultipointZM().Bytes(), Types({18}));
  ASSERT_EQ(mp.size(), 1u);
  auto* m = dynamic_cast<TShapeMultipointMZ*>(mp[0].get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->PointNumber(), 3);
  EXPECT_EQ(m->GetPointZ(2), 30);
  EXPECT_EQ(m->GetPointM(1), 200);
}

TEST(SqlGeometry, ClassesFollowTheAcceptedCodes) {
  TGeom z = PolygonWithHole();
  z.Flags = 1;
  // One Z for each of the 9 points, the repeated closing ones included, as the flag set above
  // demands.
  z.Zs.assign(z.Points.size(), 7);
  struct {
    TShapeTypes Accepted;
    int Code;  // 0: nothing
  } cases[] = {{Types({5}), 5}, {Types({35, 5}), 35}, {Types({15}), 15}, {Types({40}), 35}, {Types({3}), 0}};
  // The value has Z but no M. Where 35 is accepted it is preferred to 5, and it also wins when 40
  // lets every class in; with 5 alone the Z is dropped, and with 3 alone a polygon gives nothing.
  for (const auto& c : cases) {
    auto shapes = Read(z.Bytes(), c.Accepted);
    if (c.Code == 0) {
      EXPECT_TRUE(shapes.empty());
      continue;
    }
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->GetShapeType(), c.Code);
    if (shapes[0]->HasZ()) EXPECT_EQ(static_cast<TShapeMultipart*>(shapes[0].get())->GetPointZ(0, 1), 7);
    // A class with measures the value lacks gets zeros.
    if (shapes[0]->HasM()) EXPECT_EQ(static_cast<TShapeMultipart*>(shapes[0].get())->GetPointM(0, 1), 0);
  }
}

TEST(SqlGeometry, DamagedValuesGiveTheirMessages) {
  const QString incomplete = QStringLiteral("Бинарные данные для вызова GetShapeFiguresFromData неполны");
  const QString structure = QStringLiteral("Неверная структура бинарных данных Microsoft SQL Geometry");
  TGeom v2 = PolygonWithHole();
  v2.Version = 2;
  TGeom kind9 = PolygonWithHole();
  kind9.Shapes = {{-1, 0, 9}};
  TGeom badFigure = PolygonWithHole();
  // The second figure claims to start at point 50 while the value has 9 points.
  badFigure.Figures = {0, 50};
  TGeom mixedMultipoint = MultipointZM();
  // Shapes[2] is the second child; kind 2, a line, is not allowed under a multipoint.
  std::get<2>(mixedMultipoint.Shapes[2]) = 2;
  TGeom manyFigures = PolygonWithHole();
  manyFigures.Figures.assign(10001, 0);
  QByteArray hugeP = PolygonWithHole().Bytes();
  // The point count sits right after the 6 bytes of head.
  qToLittleEndian<qint32>(1000001, hugeP.data() + 6);
  QByteArray negativeP = PolygonWithHole().Bytes();
  qToLittleEndian<qint32>(-1, negativeP.data() + 6);
  QByteArray bigP = PolygonWithHole().Bytes();
  // 900000 is within the limit on points, but they would need 14.4 million bytes, so the check
  // against the value's length has to catch it.
  qToLittleEndian<qint32>(900000, bigP.data() + 6);
  QByteArray negativeF = PolygonWithHole().Bytes();
  // The figure count follows the 10 bytes of head and point count and the 9 points of 16 bytes, at
  // offset 154.
  qToLittleEndian<qint32>(-1, negativeF.data() + 10 + 9 * 16);
  QByteArray hugeS = PolygonWithHole().Bytes();
  // The last 13 bytes are the shape count and one 9-byte shape, so this patches the count.
  qToLittleEndian<qint32>(100000000, hugeS.data() + hugeS.size() - 13);

  struct {
    const char* Name;
    QByteArray Data;
    QString Message;
  } cases[] = {
      {"short", SinglePoint().Bytes().left(21), incomplete},
      {"short segment", SingleSegment().Bytes().left(37), incomplete},
      {"truncated arrays", PolygonWithHole().Bytes().left(60), incomplete},
      {"truncated shapes", PolygonWithHole().Bytes().chopped(1), incomplete},
      {"version 2", v2.Bytes(), structure + QStringLiteral(" (неподдерживаемая версия = 2)")},
      {"kind 9", kind9.Bytes(), structure + QStringLiteral(" (неверный тип фигуры 9)")},
      {"figure beyond the points", badFigure.Bytes(), structure},
      {"multipoint with a line child", mixedMultipoint.Bytes(), structure},
      {"points over the limit", hugeP, QStringLiteral("Число точек в исходных данных WkbGeometry SQL Geometry больше допустимого")},
      {"negative points", negativeP, QStringLiteral("Неверное число точек в исходных данных WkbGeometry SQL Geometry")},
      {"points beyond the value", bigP, incomplete},
      {"negative figures", negativeF, QStringLiteral("Неверное число контуров в исходных данных WkbGeometry SQL Geometry")},
      {"figures over the limit", manyFigures.Bytes(),
       QStringLiteral("Число контуров в исходных данных WkbGeometry SQL Geometry больше допустимого")},
      {"shapes beyond the value", hugeS, incomplete},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.Data), c.Message) << c.Name;

  TShapeFigureList out;
  // Null data with a positive size is an error, while null data with size 0 below is an empty
  // value that leaves the list empty. A null list is refused whatever the data.
  EXPECT_THROW(GetShapeFiguresFromData(nullptr, 5, &out, Types({40})), ESqlGeometry);
  EXPECT_THROW(GetShapeFiguresFromData(QByteArray("x"), nullptr, Types({40})), ESqlGeometry);
  GetShapeFiguresFromData(nullptr, 0, &out, Types({40}));
  EXPECT_TRUE(out.empty());
}

// --- Dataset import against the test server


class SqlGeometryImport : public ::testing::Test {
 protected:
  // Runs once before the tests of this suite, which only read the table. Row i + 1 holds
  // values[i]; a value inserted in the middle shifts the ids and counts expected below.
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::Database();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral(
        "create table geo_import (id integer primary key, shape bytea, name varchar(30), "
        "description_of_the_object text, amount numeric(12, 3), counter integer, built date, active boolean)")))
        << q.lastError().text().toStdString();
    const QByteArray values[] = {SinglePoint().Bytes(),
                                 SingleSegment().Bytes(),
                                 PolygonWithHole().Bytes(),
                                 TwoPolygons(false).Bytes(),
                                 TwoPolygons(true).Bytes(),
                                 [] {
                                   TGeom g = PolygonWithHole();
                                   g.Version = 2;
                                   return g.Bytes();
                                 }(),
                                 PolygonWithHole().Bytes().left(40),
                                 QByteArray()};
    for (int i = 0; i < int(std::size(values)); ++i) {
      q.prepare(QStringLiteral("insert into geo_import values (?, ?, ?, ?, ?, ?, ?, ?)"));
      q.addBindValue(i + 1);
      // A typed null variant stores SQL NULL instead of a zero-length value.
      q.addBindValue(values[i].isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(values[i]));
      q.addBindValue(QStringLiteral("Объект %1").arg(i + 1));
      q.addBindValue(QStringLiteral("длинное описание"));
      q.addBindValue(i * 1.5);
      q.addBindValue(i * 10);
      q.addBindValue(QDate(2020, 1, i + 1));
      q.addBindValue(i % 2 == 0);
      ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
  }

  // The query belongs to the test body and the connection to the fixture, so the query is
  // destroyed first.
  void Open(TADOQuery& Query, const QString& Sql) {
    Connection.SetConnectionString(testing::AdoConnectionString());
    Connection.Open();
    Query.SetConnection(&Connection);
    Query.SetSQL(Sql);
    Query.Open();
  }

  TADOConnection Connection;
};

TEST_F(SqlGeometryImport, RowsBecomeShapesWithTheirValuesAndBadRowsAreCounted) {
  TADOQuery q;
  Open(q, QStringLiteral("select * from geo_import order by id"));
  TShapeFile file;
  // Rows 1 and 2 are a point and a segment: they read correctly but give no polygon, so they add
  // neither a shape nor an error.
  const int32_t errors = ShapeFileOpenFromDataset(file, 5, &q, QStringLiteral("shape"));
  // Version 2 and the truncated value; the NULL geometry adds nothing silently.
  EXPECT_EQ(errors, 2);
  EXPECT_TRUE(file.Temporal());
  EXPECT_FALSE(file.Modified());
  QStringList names;
  for (int i = 0; i < file.FieldCount(); ++i) names << file.GetField(i)->Name();
  // The columns' names as the query gives them, cut to dBase's ten characters.
  EXPECT_EQ(names, (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("descriptio"),
                                QStringLiteral("amount"), QStringLiteral("counter"), QStringLiteral("built"),
                                QStringLiteral("active")}));
  // Row 3: one polygon; row 4: two; row 5: the two polygons of the collection.
  ASSERT_EQ(file.Shapes()->GetCount(), 5);
  // Record 0 comes from row 3, where i was 2: amount 2 × 1.5 = 3.0, the third of January, and
  // active because 2 is even. The upper case names also show that the field lookup ignores case.
  file.SetCurrent(0);
  EXPECT_EQ(file.FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
  EXPECT_EQ(file.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Объект 3"));
  EXPECT_EQ(file.FieldByName(QStringLiteral("DESCRIPTIO"))->AsString(), QStringLiteral("длинное описание"));
  EXPECT_DOUBLE_EQ(file.FieldByName(QStringLiteral("AMOUNT"))->AsDouble(), 3.0);
  EXPECT_EQ(file.FieldByName(QStringLiteral("BUILT"))->AsDate(), QDate(2020, 1, 3));
  EXPECT_TRUE(file.FieldByName(QStringLiteral("ACTIVE"))->AsBoolean());
  // Record 4 is the second polygon of row 5, so both shapes of one row carry that row's id.
  file.SetCurrent(4);
  EXPECT_EQ(file.FieldByName(QStringLiteral("ID"))->AsInteger(), 5);
  EXPECT_EQ(static_cast<TShapeMultipart*>(file.Shapes()->GetShape(0))->GetPartPointNumber(0), 4);

  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("imported.shp"));
  file.SaveAsToFile(name);
  TAVEX_REQUIRE_PEER("ogrinfo", "gdal-bin");
  const auto r = testing::RunPeer(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), QStringLiteral("-so"), name});
  ASSERT_TRUE(r.Ok()) << r.Failure();
  // ogrinfo reports errors on its error stream, so both outputs are joined before the search for
  // ERROR.
  const QString info = QString::fromUtf8(r.Out + r.Err);
  EXPECT_TRUE(info.contains(QStringLiteral("Feature Count: 5"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("Polygon"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("descriptio: String (250.0)"))) << info.toStdString();
  EXPECT_FALSE(info.contains(QStringLiteral("ERROR"))) << info.toStdString();
}

TEST_F(SqlGeometryImport, ColumnAndDatasetErrors) {
  TADOQuery q;
  // The Cyrillic alias cannot become an attribute name. Only the last case below gets as far as
  // the attributes, since the earlier ones fail on the dataset or the geometry column.
  Open(q, QStringLiteral("select id, shape, name as \"Название\" from geo_import order by id"));
  TShapeFile file;
  struct {
    TCustomADODataSet* Dataset;
    QString Field;
    QString Message;
  } cases[] = {
      {nullptr, QStringLiteral("shape"), QStringLiteral("Набор данных для загрузки шейп-фигур не задан")},
      {&q, QString(), QStringLiteral("Имя графического поля шейп-фигур не задано")},
      {&q, QStringLiteral("geometry"), QStringLiteral("Графическое поле шейп-фигур не найдено")},
      {&q, QStringLiteral("id"), QStringLiteral("Графическое поле шейп-фигур имеет недопустимый формат")},
      {&q, QStringLiteral("shape"), QStringLiteral("Название атрибута \"Название\" не допустимо")},
  };
  // These faults concern the whole import, so they are raised instead of counted. One file object
  // serves all cases and must be left closed after each failure.
  for (const auto& c : cases) {
    try {
      ShapeFileOpenFromDataset(file, 5, c.Dataset, c.Field);
      ADD_FAILURE() << c.Message.toStdString();
    } catch (const EShapeError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_FALSE(file.IsOpen());
  }
  q.Close();
  try {
    ShapeFileOpenFromDataset(file, 5, &q, QStringLiteral("shape"));
    ADD_FAILURE();
  } catch (const EShapeError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Набор данных для загрузки шейп-фигур закрыт"));
  }
}

}  // namespace sqlgeometrytest
}  // namespace tavex
