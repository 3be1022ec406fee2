/*
 * Checks both stored forms of shapes. The named-value tests run once per property stream format
 * and work in two directions: they inspect the directories and items a shape was written to, or
 * build such a layout by hand and load it. The binary tests assemble records byte by byte with a
 * small chained builder and read them through ReadBinaryShape from a buffer in memory.
 */
#include "framework/shapes/shape_values.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QtEndian>

#include "framework/shapes/shape_collections.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_linestrings.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_points.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/property_stream_binary.h"
#include "framework/streams/property_stream_old.h"
#include "framework/streams/property_stream_xml.h"
#include "platform/automation/stream.h"

namespace tavex {
namespace shapevaluestest {

using TPts = TModelPointDynArray;

// A pair of doubles lets gtest compare two points exactly and print both coordinates on failure.
std::pair<double, double> Xy(const TModelPoint& P) { return {P.X, P.Y}; }

// The layout is the same in every format: each test runs on all three.
class ShapeValues : public ::testing::TestWithParam<TPropertyStreamClass> {
 protected:
  std::unique_ptr<TPropertyStream> NewStream() { return CreatePropertyStreamInMemory(QStringLiteral("Test"), GetParam()); }
};

TEST_P(ShapeValues, PolylineMZLayoutAndRoundTrip) {
  auto s = NewStream();
  // The measures are 10 and 20 and the heights 100 and 200, so a swap of the two would show below,
  // where ReadXYZM hands out Z before M.
  auto line = TShapePolylineMZ::CreateNewMZ(TPts{{1, 2}, {3, 4}}, {10, 20}, {100, 200});
  line->SaveTo(*s);

  s->OpenRoot();
  ASSERT_TRUE(s->OpenDir(QStringLiteral("Polyline_MZ")));
  EXPECT_EQ(s->ReadInteger(QStringLiteral("PartNumber"), 0), 1);
  ASSERT_TRUE(s->OpenDir(QStringLiteral("Part_0")));
  EXPECT_EQ(s->ReadInteger(QStringLiteral("PointNumber"), 0), 2);
  double x, y, z, m;
  ASSERT_TRUE(s->ReadXYZM(QStringLiteral("Points_1"), x, y, z, m));
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  EXPECT_EQ(z, 200);
  EXPECT_EQ(m, 20);
  s->CloseAll();

  s->OpenRoot();
  TShapePolylineMZ back(nullptr);
  back.LoadFrom(*s);
  ASSERT_EQ(back.PartNumber(), 1);
  ASSERT_EQ(back.GetPartPointNumber(0), 2);
  EXPECT_EQ(Xy(back.GetPoint(0, 0)), Xy(TModelPoint{1, 2}));
  EXPECT_EQ(back.GetPointM(0, 1), 20);
  EXPECT_EQ(back.GetPointZ(0, 0), 100);
}

TEST_P(ShapeValues, OlderDirectoryNameIsRead) {
  auto s = NewStream();
  // Built by hand because the writer uses only primary names.
  s->CreateDir(QStringLiteral("PolylineZ"));
  s->WriteInteger(QStringLiteral("PartNumber"), 1, 0);
  s->CreateDir(QStringLiteral("Part_0"));
  s->WriteInteger(QStringLiteral("PointNumber"), 1, 0);
  s->WriteXYZM(QStringLiteral("Points_0"), 5, 6, 7, 8);
  s->CloseAll();
  s->OpenRoot();
  auto line = CreateShapeByType(13, nullptr);
  // No ShapeType item was stored, so the check is switched off. The reader looks for Polyline_MZ
  // first and falls back to the older name.
  ReadShapeValues(*s, line.get(), false, true);
  auto* mp = static_cast<TShapeMultipart*>(line.get());
  ASSERT_EQ(mp->PointNumber(), 1);
  EXPECT_EQ(Xy(mp->GetPoint(0, 0)), Xy(TModelPoint{5, 6}));
  EXPECT_EQ(mp->GetPointZ(0, 0), 7);
  EXPECT_EQ(mp->GetPointM(0, 0), 8);
}

TEST_P(ShapeValues, EmptyMultipartWritesNothingAndReadsBackEmpty) {
  auto s = NewStream();
  TShapePolygon empty(nullptr);
  empty.Clear();
  empty.SaveTo(*s);
  EXPECT_EQ(s->GetCount(), 0);
  // The shape starts with three points so that the load has to remove them: with no Polygon
  // directory present, the reader sets the part number to 0.
  auto filled = TShapePolygon::CreateNew(TPts{{0, 0}, {1, 0}, {1, 1}});
  filled->LoadFrom(*s);
  EXPECT_EQ(filled->PartNumber(), 0);
}

TEST_P(ShapeValues, CollectionMembersCarryTheirType) {
  auto s = NewStream();
  TShapeCollection c(nullptr);
  c.AddShape(TShapePolygon::CreateNew(TPts{{0, 0}, {4, 0}, {4, 4}}).release());
  c.AddShape(TShapePoint::CreateNew({7, 8}).release());
  WriteShapeValues(*s, &c, true, true);

  s->OpenRoot();
  EXPECT_EQ(s->ReadByte(QStringLiteral("ShapeType"), 0), 9);
  ASSERT_TRUE(s->OpenDir(QStringLiteral("Collection")));
  EXPECT_EQ(s->ReadInteger(QStringLiteral("ShapeNumber"), 0), 2);
  ASSERT_TRUE(s->OpenDir(QStringLiteral("Shape_0")));
  EXPECT_EQ(s->ReadByte(QStringLiteral("ShapeType"), 0), 5);
  // The member directory holds ShapeType and PartNumber side by side, with no Polygon directory
  // between them.
  EXPECT_TRUE(s->ItemExists(QStringLiteral("PartNumber")));
  s->Close();
  ASSERT_TRUE(s->OpenDir(QStringLiteral("Shape_1")));
  EXPECT_EQ(s->ReadByte(QStringLiteral("ShapeType"), 0), 1);
  EXPECT_TRUE(s->ItemExists(QStringLiteral("Point")));
  s->CloseAll();

  s->OpenRoot();
  auto back = ReadShapeCreate(*s, true, nullptr);
  auto* bc = dynamic_cast<TShapeCollection*>(back.get());
  ASSERT_NE(bc, nullptr);
  ASSERT_EQ(bc->ShapeNumber(), 2);
  EXPECT_EQ(bc->GetShape(0)->GetShapeType(), 5);
  EXPECT_EQ(Xy(static_cast<TShapePoint*>(bc->GetShape(1))->Position()), Xy(TModelPoint{7, 8}));
}

TEST_P(ShapeValues, TypeCheckFailsBeforeReading) {
  auto s = NewStream();
  TShapePoint(nullptr).SaveTo(*s);
  // Stored code 1 against the polygon's 5 makes the check fail.
  s->WriteByte(QStringLiteral("ShapeType"), 1, 0);
  s->OpenRoot();
  auto poly = TShapePolygon::CreateNew(TPts{{0, 0}, {1, 0}, {1, 1}});
  try {
    ReadShapeValues(*s, poly.get(), true, true);
    FAIL() << "no error";
  } catch (const EShapeError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Несовместимые типы шейп-фигур"));
  }
  // All three points are still there, so the error came before the polygon was touched.
  EXPECT_EQ(poly->PointNumber(), 3);
}

// Linestrings and multipolygons are written like their neighbours, so
// nothing a store holds is lost without a word.
TEST_P(ShapeValues, LinestringsAndMultipolygonsRoundTrip) {
  auto s = NewStream();
  auto line = TShapeLinestringM::CreateNewM(TPts{{0, 0}, {2, 2}, {3, 1}}, {1, 2, 3});
  TShapeMultiPolygon mp(nullptr);
  mp.AddShape(TShapePolygon::CreateNew(TPts{{0, 0}, {1, 0}, {1, 1}}).release());
  mp.AddShape(TShapePolygon::CreateNew(TPts{{5, 5}, {6, 5}, {6, 6}}).release());
  // Each shape gets a directory of its own because both write a ShapeType item into the current
  // one.
  s->CreateDir(QStringLiteral("a"));
  WriteShapeValues(*s, line.get(), true, true);
  s->Close();
  s->CreateDir(QStringLiteral("b"));
  WriteShapeValues(*s, &mp, true, true);
  s->CloseAll();

  s->OpenRoot();
  ASSERT_TRUE(s->OpenDir(QStringLiteral("a")));
  auto l = ReadShapeCreate(*s, true, nullptr);
  s->Close();
  ASSERT_EQ(l->GetShapeType(), 22);
  auto* ls = static_cast<TShapeMultipoint*>(l.get());
  ASSERT_EQ(ls->PointNumber(), 3);
  EXPECT_EQ(Xy(ls->GetPoint(2)), Xy(TModelPoint{3, 1}));
  EXPECT_EQ(ls->GetPointM(1), 2);
  ASSERT_TRUE(s->OpenDir(QStringLiteral("b")));
  auto m = ReadShapeCreate(*s, true, nullptr);
  ASSERT_EQ(m->GetShapeType(), 6);
  ASSERT_EQ(static_cast<TShapeCollection*>(m.get())->ShapeNumber(), 2);
  // Shape 1, part 0, point 2 is the last corner of the second polygon, so this also checks the
  // order of the members.
  EXPECT_EQ(Xy(static_cast<TShapeMultipart*>(static_cast<TShapeCollection*>(m.get())->GetShape(1))->GetPoint(0, 2)),
            Xy(TModelPoint{6, 6}));
}

// A stored count alone never makes parts, points or members: only the
// directories and items present do.
TEST_P(ShapeValues, ClaimedCountsAreBoundedByWhatIsPresent) {
  auto s = NewStream();
  s->CreateDir(QStringLiteral("Polyline"));
  s->WriteInteger(QStringLiteral("PartNumber"), 2000000000, 0);
  s->CreateDir(QStringLiteral("Part_0"));
  s->WriteInteger(QStringLiteral("PointNumber"), 2147483647, 0);
  s->WriteXY(QStringLiteral("Points_0"), 1, 1);
  // Points_1 is left out: the highest index is 2, so the part gets three points and the middle one
  // keeps its starting value.
  s->WriteXY(QStringLiteral("Points_2"), 3, 3);
  s->Close();
  // Part_2 is empty and Part_1 is missing, which gives three parts of which the last two have no
  // points.
  s->CreateDir(QStringLiteral("Part_2"));
  s->Close();
  s->Close();
  s->CreateDir(QStringLiteral("Collection"));
  // No Shape_ directory follows, so the claim is cut to 0.
  s->WriteInteger(QStringLiteral("ShapeNumber"), 1000000000, 0);
  s->CloseAll();

  s->OpenRoot();
  TShapePolyline line(nullptr);
  line.LoadFrom(*s);
  ASSERT_EQ(line.PartNumber(), 3);
  ASSERT_EQ(line.GetPartPointNumber(0), 3);
  EXPECT_EQ(Xy(line.GetPoint(0, 1)), Xy(TModelPoint{0, 0}));  // missing item: the point as it was
  EXPECT_EQ(Xy(line.GetPoint(0, 2)), Xy(TModelPoint{3, 3}));
  EXPECT_EQ(line.GetPartPointNumber(1), 0);  // missing part directory
  EXPECT_EQ(line.GetPartPointNumber(2), 0);
  TShapeCollection c(nullptr);
  c.LoadFrom(*s);
  EXPECT_EQ(c.ShapeNumber(), 0);
}

TEST_P(ShapeValues, MemberWithoutTypeFailsKeepingEarlierMembers) {
  auto s = NewStream();
  s->CreateDir(QStringLiteral("Collection"));
  s->WriteInteger(QStringLiteral("ShapeNumber"), 2, 0);
  s->CreateDir(QStringLiteral("Shape_0"));
  s->WriteByte(QStringLiteral("ShapeType"), 1, 0);
  s->WriteXY(QStringLiteral("Point"), 1, 2);
  s->Close();
  // No ShapeType is written here. It reads as 0, for which no shape can be made, but by then
  // Shape_0 has already been added to the collection.
  s->CreateDir(QStringLiteral("Shape_1"));
  s->WriteXY(QStringLiteral("Point"), 1, 2);
  s->CloseAll();
  s->OpenRoot();
  TShapeCollection c(nullptr);
  EXPECT_THROW(c.LoadFrom(*s), EShapeError);
  EXPECT_EQ(c.ShapeNumber(), 1);
  // The routine closed what it opened: the root is current again.
  EXPECT_TRUE(s->ItemExists(QStringLiteral("Collection")));
}

INSTANTIATE_TEST_SUITE_P(Formats, ShapeValues,
                         ::testing::Values(&TPropertyStreamBinary::Format, &TPropertyStreamXML::Format,
                                           &TPropertyStreamOld::Format),
                         [](const auto& Info) {
                           // gtest needs a distinct name without punctuation for each format. The
                           // part after the last lower-case m is taken, so TPropertyStreamXML
                           // would give XML, as the capital M does not match.
                           return Info.param->ClassName.toStdString().substr(
                               Info.param->ClassName.lastIndexOf(QLatin1Char('m')) + 1);
                         });

// --- Binary records

class TRecord {
 public:
  TRecord& Byte(uint8_t V) {
    FData.append(char(V));
    return *this;
  }
  // Numbers are stored little-endian whatever the machine, and each call returns the builder so
  // that a record reads as one chain.
  TRecord& Int(int32_t V) {
    char b[4];
    qToLittleEndian(V, b);
    FData.append(b, 4);
    return *this;
  }
  TRecord& Dbl(double V) {
    char b[8];
    qToLittleEndian(V, b);
    FData.append(b, 8);
    return *this;
  }
  // Four doubles fill the 32 bytes the reader drops. They match no point in the tests, so a reader
  // that took them for data would give wrong values.
  TRecord& Box() {
    for (int i = 0; i < 4; ++i) Dbl(12345.678);
    return *this;
  }
  TRecord& Pts(const TPts& P) {
    for (const auto& p : P) Dbl(p.X).Dbl(p.Y);
    return *this;
  }
  TRecord& Append(const TRecord& R) {
    FData += R.FData;
    return *this;
  }
  std::unique_ptr<TShapeFigure> Read() const {
    // QBuffer needs a non-const array while Read is const; the copy leaves the record itself
    // unchanged.
    QByteArray copy = FData;
    QBuffer b(&copy);
    b.open(QIODevice::ReadOnly);
    return ReadBinaryShape(b, nullptr);
  }

 private:
  QByteArray FData;
};

const TPts kSquare{{0, 0}, {0, 1}, {1, 1}, {1, 0}};

// PartCount is the length of the single part, not the number of parts: 4 agrees with the four
// points of kSquare, and other values make the record contradict itself.
TRecord PolygonRecord(int32_t PartCount) { return TRecord().Byte(5).Int(4).Int(1).Box().Pts(kSquare).Int(PartCount); }

TEST(BinaryShape, PolygonRecordsAndTheirSums) {
  auto s = PolygonRecord(4).Read();
  auto* p = dynamic_cast<TShapePolygon*>(s.get());
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->PartNumber(), 1);
  EXPECT_EQ(Xy(p->GetPoint(0, 3)), Xy(TModelPoint{1, 0}));
  try {
    // One part of length 0 against four points: the lengths add up to 0, not 4.
    PolygonRecord(0).Read();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Суммарное число точек в Points и сумма длин контуров в PartCounts разные"));
  }
}

TEST(BinaryShape, MeasuresThenHeights) {
  TRecord r;
  r.Byte(15).Int(3).Int(1).Box().Pts({{0, 0}, {1, 0}, {1, 1}}).Int(3);
  // Each block starts with a range of two values that must be skipped. If they were taken as
  // measures, point 2 would get 1 instead of 3.
  r.Dbl(-1).Dbl(-1).Dbl(1).Dbl(2).Dbl(3);     // M range, measures
  r.Dbl(-9).Dbl(-9).Dbl(10).Dbl(20).Dbl(30);  // Z range, heights
  auto s = r.Read();
  auto* p = static_cast<TShapeMultipart*>(s.get());
  ASSERT_EQ(s->GetShapeType(), 15);
  EXPECT_EQ(p->GetPointM(0, 2), 3);
  EXPECT_EQ(p->GetPointZ(0, 1), 20);

  // A single point also has M before Z, but no range in front of them.
  auto pt = TRecord().Byte(11).Dbl(1).Dbl(2).Dbl(3).Dbl(4).Read();
  auto* mz = static_cast<TShapePointMZ*>(pt.get());
  EXPECT_EQ(mz->GetM(), 3);
  EXPECT_EQ(mz->GetZ(), 4);
}

TEST(BinaryShape, CollectionOfTwoPolygons) {
  // Each appended record brings its own code byte, so a member is read just like a record that
  // stands alone.
  auto s = TRecord().Byte(9).Int(2).Append(PolygonRecord(4)).Append(PolygonRecord(4)).Read();
  auto* c = dynamic_cast<TShapeCollection*>(s.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->ShapeNumber(), 2);
}

// Counts are bounded by the bytes left before anything is allocated, and a
// short record is the stream's read error.
TEST(BinaryShape, CountsBeyondTheDataAreReadErrors) {
  // 2000000000 points would need 32000000000 bytes, a product that does not fit 32 bits.
  EXPECT_THROW(TRecord().Byte(5).Int(2000000000).Int(1).Box().Read(), EReadError);
  EXPECT_THROW(TRecord().Byte(5).Int(4).Int(-1).Box().Read(), EReadError);
  EXPECT_THROW(TRecord().Byte(8).Int(100000000).Box().Read(), EReadError);
  // A member needs at least one byte, and none follow the count.
  EXPECT_THROW(TRecord().Byte(9).Int(1000000).Read(), EReadError);
  // Four points need 64 bytes, but after their count only 52 are left: 4 for the part count, 32
  // for the box and 16 for one point.
  EXPECT_THROW(TRecord().Byte(5).Int(4).Int(1).Box().Pts({{0, 0}}).Read(), EReadError);
  EXPECT_THROW(TRecord().Byte(77).Read(), EShapeError);
}

// Codes that have no body in this form are refused, alone or as a member.
TEST(BinaryShape, LinestringsMultipolygonsAndCollectionVariantsAreRefused) {
  for (uint8_t code : {2, 12, 22, 32, 6, 16, 26, 36, 19, 29, 39, 40}) {
    try {
      TRecord().Byte(code).Byte(2).Read();
      // ADD_FAILURE lets the loop go on to the other codes, where FAIL would leave the test.
      ADD_FAILURE() << "code " << int(code) << " was read";
    } catch (const EShapeError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Фигура имеет неподдерживаемый формат")) << int(code);
    }
  }
  // The collection itself is readable; the error comes from its member of code 2.
  EXPECT_THROW(TRecord().Byte(9).Int(1).Byte(2).Read(), EShapeError);
}

}  // namespace shapevaluestest
}  // namespace tavex
