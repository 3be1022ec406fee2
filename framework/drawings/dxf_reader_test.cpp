#include "framework/drawings/dxf_reader.h"

#include <gtest/gtest.h>

#include <QDir>

#include "framework/drawings/dwg_model.h"

namespace tavex {
namespace {

QByteArray Groups(std::initializer_list<const char*> Lines) {
  QByteArray text;
  for (const char* l : Lines) text.append(l).append('\n');
  return text;
}

// An entities section holding Body, then a line (0,0)-(1,1).
QByteArray Entities(const QByteArray& Body) {
  return Groups({"0", "SECTION", "2", "ENTITIES"}) + Body +
         Groups({"0", "LINE", "8", "0", "10", "0", "20", "0", "11", "1", "21", "1", "0", "ENDSEC", "0", "EOF"});
}

QByteArray Polyline(const char* Declared) {
  return Groups({"0", "LWPOLYLINE", "8", "0", "90", Declared, "70", "0", "10", "0", "20", "0", "10", "5", "20", "0",
                 "10", "5", "20", "5"});
}

// dxflib sizes its arrays by the counts a file declares before it reads a
// single item (a few bytes declaring two billion vertices asked for
// exabytes). A count the rest of the file cannot hold refuses the file,
// naming the entity and the count; a count it can hold reads as before.
TEST(DxfReader, DeclaredCountsTheFileCannotHoldAreRefused) {
  const std::unique_ptr<TDwgDatabase> fits = ReadDxfData(Entities(Polyline("3")));
  ASSERT_NE(fits, nullptr);
  ASSERT_EQ(fits->ModelSpace().Count(), 2);
  EXPECT_EQ(fits->ModelSpace().Item(0).Points.size(), 3u);
  // Declared more than it holds, yet within what the rest could: read.
  const std::unique_ptr<TDwgDatabase> some = ReadDxfData(Entities(Polyline("5")));
  ASSERT_NE(some, nullptr);
  EXPECT_EQ(some->ModelSpace().Item(0).Points.size(), 3u);

  struct TCase {
    QByteArray Data;
    const char* Entity;
    const char* Count;
  };
  const QDir corpus(QStringLiteral(TAVEX_DXF_FUZZ_CORPUS));
  auto file = [&](const char* Name) {
    QFile f(corpus.filePath(QString::fromLatin1(Name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Name;
    return f.readAll();
  };
  const TCase cases[] = {
      {Entities(Polyline("1000")), "LWPOLYLINE", "1000"},
      {file("lwpolyline_declaring_int_max_vertices"), "LWPOLYLINE", "2147483647"},
      {file("lwpolyline_declaring_50M_vertices"), "LWPOLYLINE", "50000000"},
      {file("spline_declaring_50M_control_points"), "SPLINE", "50000000"},
      {file("spline_named_by_group_9_declaring_50M_control_points"), "SPLINE", "50000000"},
      {file("leader_declaring_100M_vertices"), "LEADER", "100000000"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Count);
    try {
      ReadDxfData(c.Data);
      ADD_FAILURE() << "read";
    } catch (const EDwgError& e) {
      EXPECT_TRUE(e.Message().startsWith(QString::fromLatin1(c.Entity))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QStringLiteral(" объявляет %1 ").arg(QString::fromLatin1(c.Count))))
          << e.Message().toStdString();
    }
  }
}

// dxflib reads a line into a buffer of 1,023 characters; a longer one
// failed its stream and it read on for ever. Such a line is cut there, at a
// whole character, and the rest of the file reads.
TEST(DxfReader, ALineLongerThanDxflibReadsIsCutAndTheRestReads) {
  const QByteArray longText = QString(700, QChar(0x44F)).toUtf8();  // 1,400 bytes
  const QByteArray text = Groups({"0", "TEXT", "8", "0", "10", "0", "20", "0", "40", "1", "1"});
  const std::unique_ptr<TDwgDatabase> db = ReadDxfData(Entities(text + longText + "\r\n"));
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->ModelSpace().Count(), 2);
  EXPECT_EQ(db->ModelSpace().Item(0).Text, QString(511, QChar(0x44F)));
  EXPECT_EQ(db->ModelSpace().Item(1).Kind(), TDwgEntityKind::Line);

  const std::unique_ptr<TDwgDatabase> fuzzed =
      ReadDxfFile(QDir(QStringLiteral(TAVEX_DXF_FUZZ_CORPUS)).filePath(QStringLiteral("group_value_line_of_1024_chars")));
  EXPECT_NE(fuzzed, nullptr);
}

// A polyline of fewer than two vertices draws nothing and is not kept. One
// that is keeps its own layer, colour and closing, not those of the VERTEX
// entities after it.
TEST(DxfReader, PolylinesKeepTheirOwnAttributesAndNeedTwoVertices) {
  const QByteArray body =
      Groups({"0", "LWPOLYLINE", "8", "0", "90", "0", "70", "0",                      // no vertex
              "0", "LWPOLYLINE", "8", "0", "90", "1", "70", "0", "10", "1", "20", "1",  // one
              "0", "POLYLINE", "8", "Lines", "62", "1", "66", "1", "70", "1",          // closed, red
              "0", "VERTEX", "8", "Other", "62", "3", "10", "0", "20", "0",            //
              "0", "VERTEX", "8", "Other", "62", "3", "10", "5", "20", "0",            //
              "0", "VERTEX", "8", "Other", "62", "3", "10", "5", "20", "5",            //
              "0", "SEQEND", "8", "Lines",                                             //
              "0", "POLYLINE", "8", "Lines", "66", "1", "70", "0",                     // one vertex
              "0", "VERTEX", "8", "Lines", "10", "0", "20", "0", "0", "SEQEND", "8", "Lines"});
  const std::unique_ptr<TDwgDatabase> db = ReadDxfData(Entities(body));
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->ModelSpace().Count(), 2);
  const TDwgEntity& polyline = db->ModelSpace().Item(0);
  EXPECT_EQ(polyline.Kind(), TDwgEntityKind::LWPolyline);
  EXPECT_EQ(polyline.Points.size(), 3u);
  EXPECT_TRUE(polyline.Closed);
  EXPECT_EQ(polyline.Layer(), QStringLiteral("Lines"));
  EXPECT_EQ(polyline.TrueColor().Red(), 255);
  EXPECT_EQ(polyline.TrueColor().Green(), 0);
  EXPECT_EQ(db->ModelSpace().Item(1).Kind(), TDwgEntityKind::Line);
}

// The columns and rows of an array insert are kept, within the 16-bit range
// the file has them in.
TEST(DxfReader, ArrayInsertsKeepTheirColumnsAndRows) {
  const QByteArray blocks = Groups({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "B", "70", "0", "10",
                                    "0", "20", "0", "0", "POINT", "8", "0", "10", "0", "20", "0", "0", "ENDBLK", "0",
                                    "ENDSEC"});
  const QByteArray inserts =
      Groups({"0", "INSERT", "8", "0", "2", "B", "10", "0", "20", "0", "70", "3", "71", "2", "44", "10", "45", "20",
              "0", "INSERT", "8", "0", "2", "B", "10", "0", "20", "0", "70", "-5", "71", "0"});
  const std::unique_ptr<TDwgDatabase> db = ReadDxfData(blocks + Entities(inserts));
  ASSERT_NE(db, nullptr);
  const TDwgEntity& array = db->ModelSpace().Item(0);
  EXPECT_EQ(array.Columns, 3);
  EXPECT_EQ(array.Rows, 2);
  EXPECT_DOUBLE_EQ(array.ColumnSpacing, 10);
  EXPECT_DOUBLE_EQ(array.RowSpacing, 20);
  const TDwgEntity& damaged = db->ModelSpace().Item(1);
  EXPECT_EQ(damaged.Columns, 1);
  EXPECT_EQ(damaged.Rows, 1);
}

}  // namespace
}  // namespace tavex
