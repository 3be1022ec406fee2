#include "framework/drawings/dxf_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cstring>
#include <limits>

#include "framework/drawings/dwg_model.h"
#include "framework/drawings/dwg_output.h"
#include "framework/drawings/dwg_work.h"
#include "framework/drawings/dxf_curves.h"
#include "core/log/log.h"
#include "testing/peer_tools.h"
#include "testing/keep_log.h"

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
      // Below 0: dxflib wrote knot 0 of an array it never made for -2^31.
      {file("spline_declaring_int_min_knots_before_one_knot"), "SPLINE", "-2147483648"},
      {file("spline_declaring_minus_1_control_points"), "SPLINE", "-1"},
      {file("spline_declaring_int_min_fit_points"), "SPLINE", "-2147483648"},
      {file("lwpolyline_declaring_int_min_vertices"), "LWPOLYLINE", "-2147483648"},
      {file("leader_declaring_minus_1_vertices"), "LEADER", "-1"},
      {file("hatch_declaring_int_min_edges"), "HATCH", "-2147483648"},
      {file("hatch_declaring_minus_1_spline_knots"), "HATCH", "-1"},
      {file("hatch_declaring_int_max_pattern_dashes"), "HATCH", "2147483647"},
      // As written, not as dxflib cuts it to an int (4294967295 reads as -1 there).
      {Entities(Polyline("4294967295")), "LWPOLYLINE", "4294967295"},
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
// failed its stream and it read on for ever, and cut there it lost text. A
// long value reads whole on every path that takes one: a TEXT, MTEXT chunks
// and the last part, layer, style and block names, numbers. Only a text
// past 64 KB is cut, at a whole \U+ escape; the rest of the file reads.
TEST(DxfReader, ValuesLongerThanDxflibsLineReadWhole) {
  const QString letters(700, QChar(0x44F));
  const QByteArray longText = letters.toUtf8();  // 1,400 bytes
  const QByteArray layer = "Слой" + longText, style = "Стиль" + longText, block = "Знак" + longText;
  QByteArray chunk;
  for (int i = 0; i < 250; ++i) chunk += "\\U+0436";  // 1,750 bytes
  const QByteArray body =
      Groups({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "0", "LAYER", "2"}) + layer +
      Groups({"", "70", "0", "62", "1", "0", "ENDTAB", "0", "ENDSEC", "0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8",
              "0", "2"}) +
      block +
      Groups({"", "70", "0", "10", "0", "20", "0", "0", "LINE", "8", "0", "10", "0", "20", "0", "11", "1", "21", "0", "0",
              "ENDBLK", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "TEXT", "8"}) +
      layer + "\n7\n" + style + "\n10\n0\n20\n0\n40\n" + QByteArray(1100, '0') + "1.5\n1\n" + longText + "\r\n" +
      Groups({"0", "MTEXT", "8", "0", "10", "0", "20", "0", "40", "1", "3"}) + chunk + "\n3\n" + chunk + "\n1\n" +
      longText + "\n" + Groups({"0", "INSERT", "8", "0", "62"}) + QByteArray(1100, ' ') + "3\n2\n" + block +
      "\n10\n0\n20\n0\n" +
      Groups({"0", "LINE", "8", "0", "10", "0", "20", "0", "11", "1", "21", "1", "0", "ENDSEC", "0", "EOF"});
  const std::unique_ptr<TDwgDatabase> db = ReadDxfData(body);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->ModelSpace().Count(), 4);
  const TDwgEntity& text = db->ModelSpace().Item(0);
  EXPECT_EQ(text.Text, letters);
  EXPECT_EQ(text.Layer(), QString::fromUtf8(layer));
  EXPECT_EQ(text.StyleName, QString::fromUtf8(style));
  EXPECT_EQ(text.Height, 1.5);
  EXPECT_EQ(db->ModelSpace().Item(1).Text, QString(500, QChar(0x436)) + letters);
  const TDwgEntity& insert = db->ModelSpace().Item(2);
  EXPECT_EQ(insert.BlockName, QString::fromUtf8(block));
  EXPECT_NE(db->FindBlock(QString::fromUtf8(block)), nullptr);
  EXPECT_EQ(db->ModelSpace().Item(3).Kind(), TDwgEntityKind::Line);

  // A long number in a group the reader's own scan takes (a point's place)
  // reads as dxflib reads it.
  const QByteArray point = Entities(Groups({"0", "POINT", "8", "0", "10"}) + QByteArray(1100, '0') + "12.5\n" +
                                    Groups({"20", "-3", "30", "0"}));
  for (const bool dxflibPoints : {false, true}) {
    TDxfReadingForTest reading;
    reading.DxflibPoints = dxflibPoints;
    const std::unique_ptr<TDwgDatabase> placed = ReadDxfDataForTest(point, reading);
    ASSERT_NE(placed, nullptr);
    ASSERT_EQ(placed->ModelSpace().Count(), 2);
    ASSERT_EQ(placed->ModelSpace().Item(0).Points.size(), 1u);
    EXPECT_EQ(placed->ModelSpace().Item(0).Points[0].X, 12.5) << dxflibPoints;
    EXPECT_EQ(placed->ModelSpace().Item(0).Points[0].Y, -3) << dxflibPoints;
  }

  // Past 64 KB a text is cut, never inside an escape: 65,536 bytes hold
  // 9,362 escapes of 7.
  QByteArray huge;
  for (int i = 0; i < 10000; ++i) huge += "\\U+0436";
  const std::unique_ptr<TDwgDatabase> cut =
      ReadDxfData(Entities(Groups({"0", "TEXT", "8", "0", "10", "0", "20", "0", "40", "1", "1"}) + huge + "\n"));
  ASSERT_NE(cut, nullptr);
  ASSERT_EQ(cut->ModelSpace().Count(), 2);
  EXPECT_EQ(cut->ModelSpace().Item(0).Text, QString(9362, QChar(0x436)));
  EXPECT_EQ(cut->ModelSpace().Item(1).Kind(), TDwgEntityKind::Line);

  // A file holding every control byte leaves none to stand in for a long
  // value: it is cut at dxflib's line, at a whole character, as before.
  QByteArray controls;
  for (char c = 1; c < 32; ++c)
    if (c != '\n' && c != '\r') controls += c;
  const std::unique_ptr<TDwgDatabase> full = ReadDxfData(
      Entities(Groups({"999"}) + controls + "\n" + Groups({"0", "TEXT", "8", "0", "10", "0", "20", "0", "40", "1", "1"}) +
               longText + "\n"));
  ASSERT_NE(full, nullptr);
  ASSERT_EQ(full->ModelSpace().Count(), 2);
  EXPECT_EQ(full->ModelSpace().Item(0).Text, QString(511, QChar(0x44F)));

  const std::unique_ptr<TDwgDatabase> fuzzed =
      ReadDxfFile(QDir(QStringLiteral(TAVEX_DXF_FUZZ_CORPUS)).filePath(QStringLiteral("group_value_line_of_1024_chars")));
  EXPECT_NE(fuzzed, nullptr);
}

// An R2000 file from ezdxf keeps Cyrillic as \U+XXXX, 7 bytes a letter: an
// MTEXT of 749 letters (chunks of 1,750 bytes), a TEXT of 200 and the long
// names read as ezdxf reads them.
TEST(DxfReader, LongEscapedValuesReadAsEzdxfReadsThem) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  const char* const script = R"(
import sys, json, ezdxf
import re
def plain(text):
    return re.sub(r'\\U\+([0-9A-Fa-f]{4})', lambda m: chr(int(m.group(1), 16)), text)
doc = ezdxf.new('R2000')
layer, block, style = 'Слой' + 'я' * 196, 'Знак' + 'ё' * 196, 'Стиль' + 'ф' * 195
doc.layers.add(layer)
doc.blocks.new(block).add_line((0, 0), (1, 0))
doc.styles.new(style, dxfattribs={'font': 'arial.ttf'})
msp = doc.modelspace()
msp.add_mtext('ж' * 749, dxfattribs={'layer': layer})
msp.add_text('ж' * 200, dxfattribs={'layer': layer, 'style': style})
msp.add_blockref(block, (5, 5))
doc.saveas(sys.argv[1])
m = ezdxf.readfile(sys.argv[1]).modelspace()
t = m.query('TEXT')[0].dxf
print(json.dumps([plain(v) for v in (m.query('MTEXT')[0].text, t.text, t.style, t.layer, m.query('INSERT')[0].dxf.name)]))
)";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("long.dxf"));
  const auto made = testing::RunPeer(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), file});
  ASSERT_TRUE(made.Ok()) << made.Failure() << made.Err.toStdString();
  const QJsonArray peer = QJsonDocument::fromJson(made.Out).array();
  ASSERT_EQ(peer.size(), 5);
  ASSERT_EQ(peer[0].toString(), QString(749, QChar(0x436)));  // ezdxf's own reading is whole
  const std::unique_ptr<TDwgDatabase> db = ReadDxfFile(file);
  ASSERT_NE(db, nullptr);
  const TDwgEntity *mtext = nullptr, *text = nullptr, *insert = nullptr;
  for (int32_t i = 0; i < db->ModelSpace().Count(); ++i) {
    const TDwgEntity& e = db->ModelSpace().Item(i);
    if (e.Kind() == TDwgEntityKind::MText) mtext = &e;
    if (e.Kind() == TDwgEntityKind::Text) text = &e;
    if (e.Kind() == TDwgEntityKind::Insert) insert = &e;
  }
  ASSERT_TRUE(mtext && text && insert);
  EXPECT_EQ(mtext->Text, peer[0].toString());
  EXPECT_EQ(text->Text, peer[1].toString());
  EXPECT_EQ(text->Text.size(), 200);
  EXPECT_EQ(text->StyleName, peer[2].toString());
  EXPECT_EQ(text->Layer(), peer[3].toString());
  EXPECT_EQ(mtext->Layer(), peer[3].toString());
  EXPECT_EQ(insert->BlockName, peer[4].toString());
}

// Characters the drawing's code page lacks come as \U+XXXX: four hex
// digits make one, anything shorter stays as it is written.
TEST(DxfReader, EscapedCharactersAreDecodedInTexts) {
  const struct {
    const char* Written;
    QString Read;
  } cases[] = {
      {"\\U+0416", QStringLiteral("Ж")},
      {"a\\U+0416b\\U+0439c", QStringLiteral("aЖbйc")},
      {"\\U+041", QStringLiteral("\\U+041")},
      {"\\U+12G4 \\U+\\U+00e9", QStringLiteral("\\U+12G4 \\U+é")},
      {"\\U+0416\\U+0416", QStringLiteral("ЖЖ")},
      {"\\\\U+0041", QStringLiteral("\\A")},
  };
  for (const auto& c : cases) {
    const QByteArray text = Groups({"0", "TEXT", "8", "0", "10", "0", "20", "0", "40", "1", "1", c.Written});
    const std::unique_ptr<TDwgDatabase> db = ReadDxfData(Entities(text));
    ASSERT_NE(db, nullptr) << c.Written;
    ASSERT_EQ(db->ModelSpace().Count(), 2) << c.Written;
    EXPECT_EQ(db->ModelSpace().Item(0).Text, c.Read) << c.Written;
  }
}

// An MTEXT longer than 250 characters comes as chunks of 250 (group 3)
// before the last (group 1): all of them are kept, in order, as read from
// a file and as this program writes and reads back its own.
TEST(DxfReader, LongMTextsKeepAllTheirChunksInOrder) {
  QString text;
  for (int i = 0; text.size() < 1000; ++i) text += QStringLiteral("%1 ").arg(i, 4, 10, QLatin1Char('0'));
  text.truncate(999);
  text += QStringLiteral("Ж");
  const QByteArray bytes = text.toUtf8();
  QByteArray groups = Groups({"0", "MTEXT", "8", "0", "10", "0", "20", "0", "40", "1"});
  const qsizetype last = (bytes.size() - 1) / 250 * 250;
  for (qsizetype at = 0; at < last; at += 250) groups += "3\n" + bytes.mid(at, 250) + "\n";
  groups += "1\n" + bytes.mid(last) + "\n";
  const std::unique_ptr<TDwgDatabase> db = ReadDxfData(Entities(groups));
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->ModelSpace().Count(), 2);
  EXPECT_EQ(db->ModelSpace().Item(0).Text, text);
  // The next MTEXT starts afresh.
  const std::unique_ptr<TDwgDatabase> two = ReadDxfData(
      Entities(groups + Groups({"0", "MTEXT", "8", "0", "10", "0", "20", "0", "40", "1", "1", "short"})));
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(two->ModelSpace().Count(), 3);
  EXPECT_EQ(two->ModelSpace().Item(1).Text, QStringLiteral("short"));

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // (A character out of ASCII at the very end of a written MTEXT does not
  // read back, however short the text: not a matter of chunks.)
  text.replace(999, 1, QLatin1Char('.'));
  text.replace(500, 1, QStringLiteral("Ж"));
  TDwgDatabase written;
  written.ModelSpace().AddMText(TDoublePoint3D{0, 0, 0}, 100, text)->Height = 1;
  const QString file = dir.filePath(QStringLiteral("mtext.dxf"));
  SaveDrawingDxf(written, file, TDxfVersion::R2000);
  const std::unique_ptr<TDwgDatabase> back = ReadDxfFile(file);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->ModelSpace().Count(), 1);
  EXPECT_EQ(back->ModelSpace().Item(0).Text, text);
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

// A plane's normal is a direction whatever its length: one of very large
// or very small parts (whose squares leave the range of a double) was taken
// for none, and the circle or insert on it lost its plane's axes.
TEST(DxfReader, ANormalOfAnyLengthGivesTheSamePlane) {
  const QByteArray blocks = Groups({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "B", "70", "0", "10",
                                    "0", "20", "0", "0", "LINE", "8", "0", "10", "0", "20", "0", "11", "1", "21", "0",
                                    "0", "ENDBLK", "0", "ENDSEC"});
  std::vector<std::unique_ptr<TDwgDatabase>> read;
  for (const char* y : {"1", "1e200", "1e-200"}) {
    SCOPED_TRACE(y);
    const QByteArray body =
        Groups({"0", "CIRCLE", "8", "0", "10", "3", "20", "4", "30", "5", "40", "2", "210", "0", "220", y, "230", y,
                "0", "INSERT", "8", "0", "2", "B", "10", "3", "20", "4", "30", "5", "50", "30", "210", "0", "220", y,
                "230", y});
    read.push_back(ReadDxfData(blocks + Entities(body)));
    ASSERT_NE(read.back(), nullptr);
    ASSERT_EQ(read.back()->ModelSpace().Count(), 3);
  }
  const TDwgEntity &circle = read[0]->ModelSpace().Item(0), &insert = read[0]->ModelSpace().Item(1);
  ASSERT_NEAR(insert.Extrusion.Y, std::sqrt(0.5), 1e-12);
  for (size_t k = 1; k < read.size(); ++k) {
    SCOPED_TRACE(k);
    const TDwgEntity &c = read[k]->ModelSpace().Item(0), &i = read[k]->ModelSpace().Item(1);
    EXPECT_EQ(c.Kind(), circle.Kind());
    ASSERT_EQ(c.Points.size(), circle.Points.size());
    for (size_t n = 0; n < c.Points.size(); ++n) {
      EXPECT_NEAR(c.Points[n].X, circle.Points[n].X, 1e-9);
      EXPECT_NEAR(c.Points[n].Y, circle.Points[n].Y, 1e-9);
      EXPECT_NEAR(c.Points[n].Z, circle.Points[n].Z, 1e-9);
    }
    EXPECT_NEAR(c.MajorAxis.X, circle.MajorAxis.X, 1e-9);
    EXPECT_NEAR(c.MajorAxis.Y, circle.MajorAxis.Y, 1e-9);
    EXPECT_NEAR(c.RadiusRatio, circle.RadiusRatio, 1e-9);
    EXPECT_NEAR(i.Points[0].Y, insert.Points[0].Y, 1e-9);
    EXPECT_NEAR(i.Points[0].Z, insert.Points[0].Z, 1e-9);
    EXPECT_NEAR(i.Extrusion.Y, insert.Extrusion.Y, 1e-12);
    EXPECT_NEAR(i.Extrusion.Z, insert.Extrusion.Z, 1e-12);
    EXPECT_NEAR(i.Rotation, insert.Rotation, 1e-12);
  }
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

// The groups of a hatch on Layer in Colour: its header, Boundary, then its
// pattern's groups and no seed point.
QByteArray Hatch(const char* Layer, const char* Colour, const QByteArray& Boundary) {
  return Groups({"0", "HATCH", "8", Layer, "62", Colour, "10", "0", "20", "0", "30", "0", "2", "SOLID", "70", "1",
                 "71", "0", "91", "1"}) +
         Boundary + Groups({"75", "0", "76", "1", "98", "0"});
}

// Line edges from (X, Y) pairs, as one loop of its own (group 93).
QByteArray LineLoop(std::initializer_list<const char*> XY) {
  const std::vector<const char*> xy(XY);
  QByteArray loop = Groups({"92", "1", "93"}) + QByteArray::number(qsizetype(xy.size() / 2)) + "\n";
  for (size_t i = 0; i + 1 < xy.size(); i += 2)
    loop += Groups({"72", "1", "10", xy[i], "20", xy[i + 1], "11", xy[(i + 2) % xy.size()], "21",
                    xy[(i + 3) % xy.size()]});
  return loop;
}

// Dropped: Expected is dxflib's drawing, which drops the polyline
// boundaries, elliptic and spline edges the reader keeps: each of its loops
// comes in order within the reader's.
void ExpectSameDrawing(const TDwgDatabase& Expected, const TDwgDatabase& Actual, bool Dropped = false) {
  ASSERT_EQ(Expected.BlockCount(), Actual.BlockCount());
  auto same = [Dropped](const std::vector<TDoublePoint3D>& A, const std::vector<TDoublePoint3D>& B) {
    auto equal = [](const TDoublePoint3D& P, const TDoublePoint3D& Q) {
      return std::memcmp(&P, &Q, sizeof(TDoublePoint3D)) == 0;  // bit for bit
    };
    if (Dropped) {
      size_t k = 0;
      for (const TDoublePoint3D& b : B)
        if (k < A.size() && equal(A[k], b)) ++k;
      return k == A.size();
    }
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i)
      if (!equal(A[i], B[i])) return false;
    return true;
  };
  for (int32_t b = 0; b < Expected.BlockCount(); ++b) {
    const TDwgBlock& e = Expected.Blocks(b);
    const TDwgBlock& a = Actual.Blocks(b);
    SCOPED_TRACE(e.Name().toStdString());
    ASSERT_EQ(e.Name(), a.Name());
    ASSERT_EQ(e.Count(), a.Count());
    for (int32_t i = 0; i < e.Count(); ++i) {
      SCOPED_TRACE(i);
      const TDwgEntity& x = e.Item(i);
      const TDwgEntity& y = a.Item(i);
      EXPECT_EQ(x.Kind(), y.Kind());
      EXPECT_EQ(x.Layer(), y.Layer());
      EXPECT_EQ(x.TrueColor().Red(), y.TrueColor().Red());
      EXPECT_EQ(x.TrueColor().Green(), y.TrueColor().Green());
      EXPECT_EQ(x.TrueColor().Blue(), y.TrueColor().Blue());
      EXPECT_EQ(x.PatternName, y.PatternName);
      EXPECT_TRUE(same(x.Points, y.Points));
      ASSERT_EQ(x.Loops.size(), y.Loops.size());
      for (size_t l = 0; l < x.Loops.size(); ++l) EXPECT_TRUE(same(x.Loops[l], y.Loops[l])) << "loop " << l;
    }
  }
}

// Visit(entity) for every entity of every block of Drawing, model space's too.
template <class TVisit>
void ForEachEntity(const TDwgDatabase& Drawing, TVisit Visit) {
  for (int32_t b = 0; b < Drawing.BlockCount(); ++b)
    for (int32_t i = 0; i < Drawing.Blocks(b).Count(); ++i) Visit(Drawing.Blocks(b).Item(i));
}

// Reads Data as dxflib alone reads it (ByDxflib) and as the reader does,
// and expects the same drawing; Expected is the first (null on a failure).
void ExpectTheDrawingDxflibMakes(const QByteArray& Data, const TDxfReadingForTest& ByDxflib,
                                 std::unique_ptr<TDwgDatabase>& Expected, bool Dropped = false) {
  TDxfReadingForTest byDxflib = ByDxflib, own;
  std::unique_ptr<TDwgDatabase> expected = ReadDxfDataForTest(Data, byDxflib);
  const std::unique_ptr<TDwgDatabase> actual = ReadDxfDataForTest(Data, own);
  ASSERT_NE(expected, nullptr);
  ASSERT_NE(actual, nullptr);
  ExpectSameDrawing(*expected, *actual, Dropped);
  Expected = std::move(expected);
}

// dxflib keeps every edge of a hatch's boundary and reads each number
// through a string stream of its own; the reader reads the boundaries
// itself before dxflib and hands it the hatches without them. The drawing
// must be the one dxflib makes of them, for damaged files too: as dxflib
// reads them, an edge counts once its last group came, a hatch ended by a
// group 9 or the end of the file is never reported. (Where dxflib lets a
// hatch without loops repeat the last hatch's, the reader does not: below.)
TEST(DxfReader, HatchBoundariesReadBeforeDxflibMakeTheDrawingDxflibMakes) {
  const QByteArray square = LineLoop({"0", "0", "4", "0", "4", "3", "0", "3"});
  const QByteArray arcs = Groups({"92", "1", "93", "2",                                                   //
                                  "72", "2", "10", "1", "20", "1", "40", "2", "50", "0", "51", "90", "73", "1",  // ccw
                                  "72", "2", "10", "1", "20", "1", "40", "2", "50", "90", "51", "0", "73", "0"});
  const QByteArray bulges = Groups({"92", "2", "72", "1", "73", "1", "93", "3", "10", "0", "20", "0", "42", "0.5",
                                    "10", "2", "20", "0", "42", "0", "10", "2", "20", "2", "42", "0"});
  const QByteArray polygon = Groups({"92", "3", "72", "0", "73", "1", "93", "3", "10", "0", "20", "0", "10", "2", "20",
                                     "0", "10", "2", "20", "2"});
  const QByteArray head = Groups({"0", "SECTION", "2", "ENTITIES"});
  const QByteArray tail = Groups({"0", "ENDSEC", "0", "EOF"});
  auto entities = [&](const QByteArray& Body) { return head + Body + tail; };
  const QByteArray block = Groups({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "B", "70", "0", "10",
                                   "0", "20", "0"}) +
                           Hatch("InBlock", "3", arcs + square) + Groups({"0", "ENDBLK", "0", "ENDSEC"});
  const QByteArray insert = Groups({"0", "INSERT", "8", "0", "2", "B", "10", "5", "20", "5"});

  // Dropped: of edges dxflib drops and the reader keeps (see ExpectSameDrawing).
  struct TCase {
    const char* Name;
    QByteArray Data;
    bool Dropped = false;
  };
  const TCase cases[] = {
      {"line edges", Entities(Hatch("Fill", "1", square))},
      {"arc edges, counter-clockwise and clockwise", Entities(Hatch("0", "256", arcs))},
      {"polyline boundaries with and without bulges", Entities(Hatch("0", "5", bulges + polygon)), true},
      {"mixed loops", Entities(Hatch("0", "5", square + bulges + arcs + LineLoop({"1", "1", "2", "1", "2", "2"}))),
       true},
      {"hatches in a block and in model space",
       block + entities(Hatch("A", "1", square) + insert + Hatch("B", "2", arcs))},
      {"a hatch without loops, then one with loops",
       entities(Hatch("0", "1", "") + Hatch("0", "2", square) +
                Groups({"0", "LINE", "10", "0", "20", "0", "11", "1", "21", "1"}))},
      {"edges before the first loop are dropped",
       Entities(Hatch("0", "1", Groups({"72", "1", "10", "7", "20", "7", "11", "8", "21", "8"}) + square))},
      {"an edge kind dxflib does not know, and spline and elliptic edges",
       Entities(Hatch("0", "1", Groups({"92", "1", "93", "4", "72", "7", "10", "5", "20", "5", "11", "6", "21", "6",
                                        "73", "1", "72", "4", "94", "3", "73", "0", "74", "0", "95", "2", "96", "1",
                                        "40", "0", "40", "1", "10", "3", "20", "3", "72", "3", "10", "1", "20", "1",
                                        "11", "2", "21", "0", "40", "0.5", "50", "0", "51", "180", "73", "1", "72",
                                        "1", "10", "1", "20", "2", "11", "3", "21", "4"}))),
       true},
      {"a loop not of a polyline, then 72 closing edges",
       Entities(Hatch("0", "1", Groups({"92", "1", "72", "1", "10", "1", "20", "1", "11", "2", "21", "2", "93", "1",
                                        "72", "1", "10", "3", "20", "3", "11", "4", "21", "4"})))},
      {"a polyline boundary then an edge boundary, and 72 in each",
       Entities(Hatch("0", "1", bulges + Groups({"92", "1", "93", "1", "72", "1", "10", "6", "20", "6", "11", "7",
                                                 "21", "7"}))),
       true},
      {"a 72 within a polyline boundary leaves its edge open for an edge boundary after it",
       Entities(Hatch("0", "1", Groups({"92", "2", "93", "1", "10", "1", "20", "1", "72", "1", "92", "1", "10", "5",
                                        "20", "6", "72", "1"}))),
       true},
      {"edges left undefined lend their values to the next",
       Entities(Hatch("0", "1", Groups({"92", "1", "93", "3", "72", "1", "10", "5", "20", "5", "11", "6",    // no 21
                                        "72", "1", "20", "9", "11", "1", "21", "1",                        // x from 5
                                        "72", "2", "10", "1", "20", "1", "40", "3", "50", "10", "51", "80",  // no 73
                                        "72", "2", "73", "0"})))},
      {"texts for numbers, commas, signs and exponents",
       Entities(Hatch("0", "1", Groups({"92", "1", "93", "5", "72", "1", "10", "abc", "20", "1e", "11", "0", "21",
                                        "0", "72", "1", "10", "1,5", "20", "-2,25", "11", "x", "21", "y", "72", "1",
                                        "10", " +3.5x", "20", "-.5", "21", "0", "72", "1", "10", "1.5e2", "20",
                                        "1e400", "21", "0", "72", "2", "10", "0,5", "20", "2.", "40", "1E1", "50",
                                        "1,5e1", "51", "-30", "73", "2"})))},
      {"line ends and blanks", Entities(Hatch("0", "1", "92\r\n1\r\n 93 \r\n1\r\n72\r\n1\r\n10\r\n 2.5 \r\n"
                                                         "20\r\n3\t\r\n\t11\r\n0\r\n21\r\n0\r\n"))},
      {"a value with a zero byte and a cut long number",
       Entities(Hatch("0", "1", Groups({"92", "1", "93", "2", "72", "1", "10"}) + QByteArray("7\0009\n", 4) +
                                    Groups({"20", "1", "21", "1", "72", "1", "10"}) + QByteArray(1100, '7') + "\n" +
                                    Groups({"20", "2", "21", "1"})))},
      {"comments and codes dxflib skips within the boundary",
       Entities(Hatch("0", "1", Groups({"92", "1", "93", "1", "999", "note", "72", "1", "1200", "5", "10", "1", "20",
                                        "2", "1001", "APP", "1040", "3", "-5", "72", "11", "0", "21", "0"})))},
      {"attributes after the boundary", Entities(Hatch("0", "1", square) + Groups({"8", "Late", "62", "4"}))},
      {"two hatches back to back", Entities(Hatch("0", "1", square) + Hatch("0", "2", arcs + square))},
      {"a hatch named by a group 9, and one ended by a group 9",
       entities(Groups({"9", "HATCH", "8", "0"}) + square + Groups({"0", "HATCH", "8", "X"}) + arcs +
                Groups({"9", "$X", "0", "POINT"}) + Hatch("0", "4", square))},
      {"HATCH with a blank is not a hatch", Entities(Groups({"0", "HATCH ", "8", "0"}) + square)},
      {"a hatch at the end of the file", head + Hatch("0", "1", square)},
      {"a hatch ended by a group 0 without a value", head + Hatch("0", "1", square) + "0\n"},
      {"a hatch ended by a group 0 without its line end", head + Hatch("0", "1", square) + "0"},
  };
  // Not compared empty: the table makes hatches of many loops and points.
  int hatches = 0;
  size_t points = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDxfReadingForTest byDxflib;
    byDxflib.DxflibHatchBoundaries = true;
    std::unique_ptr<TDwgDatabase> expected;
    ExpectTheDrawingDxflibMakes(c.Data, byDxflib, expected, c.Dropped);
    if (!expected) return;
    ForEachEntity(*expected, [&](const TDwgEntity& e) {
      hatches += e.Kind() == TDwgEntityKind::Hatch;
      for (const auto& loop : e.Loops) points += loop.size();
    });
  }
  EXPECT_GT(hatches, 20);
  EXPECT_GT(points, 200u);
}

// A hatch has the loops of its own boundary only. dxflib lets one without
// loops repeat the last hatch's, and take its stray edges into them: a file
// of one hatch of many edges and thousands of empty ones made thousands of
// copies of the edges.
TEST(DxfReader, AHatchHasOnlyTheLoopsOfItsOwnBoundary) {
  const QByteArray square = LineLoop({"0", "0", "4", "0", "4", "3", "0", "3"});
  const QByteArray stray = Groups({"72", "1", "10", "9", "20", "9", "11", "8", "21", "8", "72", "2"});
  const std::unique_ptr<TDwgDatabase> db =
      ReadDxfData(Entities(Hatch("0", "1", square) + Hatch("0", "2", "") + Hatch("0", "3", stray)));
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->ModelSpace().Count(), 4);  // and the line that ends them
  ASSERT_EQ(db->ModelSpace().Item(0).Loops.size(), 1u);
  EXPECT_EQ(db->ModelSpace().Item(0).Loops[0].size(), 4u);
  EXPECT_TRUE(db->ModelSpace().Item(1).Loops.empty());
  EXPECT_TRUE(db->ModelSpace().Item(2).Loops.empty());

  QByteArray many;
  QByteArray edges = Groups({"92", "1", "93", "1000"});
  for (int i = 0; i < 1000; ++i) edges += Groups({"72", "1", "10", "1", "20", "2", "11", "3", "21", "4"});
  many += Hatch("0", "1", edges);
  for (int i = 0; i < 1000; ++i) many += Hatch("0", "2", "");
  const std::unique_ptr<TDwgDatabase> big = ReadDxfData(Entities(many));
  ASSERT_NE(big, nullptr);
  size_t points = 0;
  for (int32_t i = 0; i < big->ModelSpace().Count(); ++i)
    for (const auto& loop : big->ModelSpace().Item(i).Loops) points += loop.size();
  EXPECT_EQ(points, 1000u);
}

// The places of points are read before dxflib, which is handed the points
// without them; the drawing is the one dxflib makes of them, damaged files
// included. A file of many points hands dxflib a few lines for each.
TEST(DxfReader, PointPlacesReadBeforeDxflibMakeTheDrawingDxflibMakes) {
  const QByteArray head = Groups({"0", "SECTION", "2", "ENTITIES"});
  const QByteArray block = Groups({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "B", "70", "0", "10",
                                   "0", "20", "0", "0", "POINT", "8", "InBlock", "10", "1", "20", "2", "0", "ENDBLK",
                                   "0", "ENDSEC"});
  struct TCase {
    const char* Name;
    QByteArray Data;
  };
  const TCase cases[] = {
      {"points with and without a height",
       Entities(Groups({"0", "POINT", "8", "A", "10", "1.5", "20", "-2", "0", "POINT", "8", "B", "62", "3", "10", "4",
                        "20", "5", "30", "6"}))},
      {"places missing, repeated, and given as text",
       Entities(Groups({"0", "POINT", "20", "7", "0", "POINT", "10", "1", "10", "2", "20", "3", "20", "4", "0", "POINT",
                        "10", "1,5", "20", "x", "30", "1e400", "0", "POINT", "10", " +3.5x", "20", "-.5"}))},
      {"attributes after the place, comments and line ends",
       Entities(Groups({"0", "POINT", "10", "1", "999", "note", "20", "2", "8", "Late", "62", "4"}) +
                "0\r\nPOINT\r\n 10 \r\n 2.5 \r\n20\r\n3\t\r\n")},
      {"a point in a block, inserted", block + Entities(Groups({"0", "INSERT", "8", "0", "2", "B", "10", "5", "20", "5"}))},
      {"a point named by a group 9, one ended by a group 9, POINT with a blank",
       Entities(Groups({"9", "POINT", "10", "1", "20", "1", "9", "$X", "0", "POINT", "10", "2", "20", "2", "0",
                        "POINT ", "10", "3", "20", "3"}))},
      {"a point at the end of the file", head + Groups({"0", "POINT", "10", "1", "20", "2"})},
      {"a point ended by a group 0 without a value", head + Groups({"0", "POINT", "10", "1", "20", "2"}) + "0\n"},
      {"a point ending in a code line", head + Groups({"0", "POINT", "10", "1", "20", "2", "0", "POINT", "10", "4"}) +
                                            "20"},
      {"a value with a zero byte and a cut long number",
       Entities(Groups({"0", "POINT", "10"}) + QByteArray("7\0009\n", 4) + "20\n" + QByteArray(1100, '7') + "\n")},
  };
  int points = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDxfReadingForTest byDxflib;
    byDxflib.DxflibPoints = true;
    std::unique_ptr<TDwgDatabase> expected;
    ExpectTheDrawingDxflibMakes(c.Data, byDxflib, expected);
    if (!expected) return;
    ForEachEntity(*expected, [&](const TDwgEntity& e) { points += e.Kind() == TDwgEntityKind::Point; });
  }
  EXPECT_GT(points, 10);

  QByteArray many;
  for (int i = 0; i < 2000; ++i)
    many += Groups({"0", "POINT", "8", "L"}) + "10\n" + QByteArray::number(i) + "\n20\n" + QByteArray::number(-i) + "\n";
  TDxfReadingForTest own;
  const std::unique_ptr<TDwgDatabase> db = ReadDxfDataForTest(Entities(many), own);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->ModelSpace().Count(), 2001);
  EXPECT_EQ(db->ModelSpace().Item(1999).Points.at(0).X, 1999);
  EXPECT_EQ(db->ModelSpace().Item(1999).Points.at(0).Y, -1999);
  EXPECT_LE(own.LinesHandedOver, 4 * 2000 + Entities("").count('\n'));
}

// A hatch of many edges is read before dxflib, which is handed the hatch
// without them (no more lines than a hatch without edges has), and the
// bytes left out still count to the progress of opening.
TEST(DxfReader, TheEdgesOfAHatchAreNotHandedToDxflib) {
  QByteArray boundary = Groups({"92", "1", "93", "20000"});
  // Each edge begins where the last ends (edges are joined by their ends).
  for (int i = 0; i < 20000; ++i) {
    const QByteArray x = QByteArray::number(i % 7), y = QByteArray::number(i % 5);
    const QByteArray x2 = QByteArray::number((i + 1) % 7), y2 = QByteArray::number((i + 1) % 5);
    boundary += "72\n1\n10\n" + x + "\n20\n" + y + "\n11\n" + x2 + "\n21\n" + y2 + "\n";
  }
  const QByteArray data = Entities(Hatch("0", "1", boundary));
  TDxfReadingForTest own;
  const std::unique_ptr<TDwgDatabase> db = ReadDxfDataForTest(data, own);
  ASSERT_NE(db, nullptr);
  EXPECT_LE(own.LinesHandedOver, Entities(Hatch("0", "1", "")).count('\n'));
  ASSERT_EQ(db->ModelSpace().Count(), 2);
  const TDwgEntity& hatch = db->ModelSpace().Item(0);
  ASSERT_EQ(hatch.Loops.size(), 1u);
  ASSERT_EQ(hatch.Loops[0].size(), 20001u);
  EXPECT_EQ(hatch.Loops[0][19999].X, 19999 % 7);
  EXPECT_EQ(hatch.Loops[0][19999].Y, 19999 % 5);

  TDrawingWork work(std::numeric_limits<int64_t>::max());
  int progress = 0;
  work.OnProgress = [&](TDrawingWork&) { ++progress; };
  ASSERT_NE(ReadDxfData(data, &work), nullptr);
  // Each byte counts twice: in the pass over the lines and in dxflib's reading.
  EXPECT_EQ(work.Done(), 2 * data.size());
  EXPECT_EQ(work.Expected(), 2 * data.size());
  EXPECT_GT(progress, 0);
  // Cancelled on its first progress, it ends there.
  TDrawingWork cancelled(std::numeric_limits<int64_t>::max());
  cancelled.OnProgress = [](TDrawingWork& Work) { Work.Cancel(); };
  EXPECT_EQ(ReadDxfData(data, &cancelled), nullptr);
}

// A damaged spline (a degree of 1,000, 20,000 control points, knots out of
// order) is drawn as a curve of bounded points, read at once: its knots are
// taken clamped and uniform, its degree at most 11. One of fit points only
// after it goes through them (dxflib reports the last one's control points
// for it).
TEST(DxfReader, DamagedSplinesAreDrawnInBoundedWork) {
  QByteArray body = Groups({"0", "SPLINE", "8", "0", "70", "8", "71", "1000", "72", "3", "73", "20000", "74", "0",
                            "40", "1", "40", "0", "40", "2"});
  for (int i = 0; i < 20000; ++i)
    body += "10\n" + QByteArray::number(i) + "\n20\n" + QByteArray::number(i % 7) + "\n30\n0\n";
  body += Groups({"0", "SPLINE", "8", "Fit", "70", "8", "71", "3", "74", "3", "11", "0", "21", "0", "31", "0", "11",
                  "5", "21", "5", "31", "0", "11", "10", "21", "0", "31", "0"});
  const std::unique_ptr<TDwgDatabase> db = ReadDxfData(Entities(body));
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->ModelSpace().Count(), 3);  // and the line after them
  const TDwgEntity& damaged = db->ModelSpace().Item(0);
  EXPECT_EQ(damaged.Kind(), TDwgEntityKind::Polyline3D);
  EXPECT_GT(damaged.Points.size(), 20000u);
  EXPECT_LT(damaged.Points.size(), size_t(1) << 20);
  const TDwgEntity& fit = db->ModelSpace().Item(1);
  ASSERT_GT(fit.Points.size(), 3u);
  for (const TDoublePoint3D& at : {TDoublePoint3D{0, 0, 0}, TDoublePoint3D{5, 5, 0}, TDoublePoint3D{10, 0, 0}}) {
    double nearest = INFINITY;
    for (const TDoublePoint3D& p : fit.Points) nearest = std::min(nearest, std::hypot(p.X - at.X, p.Y - at.Y));
    EXPECT_LT(nearest, 0.01);
  }
}

// Splines whose numbers leave the range of a double, or are none: fit
// points whose chords overflow (their parameters were inf / inf and the
// basis row was written one past its end), NaN and infinite points, knots
// and weights. Each is drawn as its curve where its numbers allow, else as
// the polygon of its points, or not at all for a point that is none; every
// point made is finite, and a fit's curve still passes its points.
TEST(DxfReader, SplinesOfNumbersOutOfRangeAreCurvesOrPolygonsOfFinitePoints) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  auto fit = [](std::vector<double> X) {
    TSplineDefinition s;
    for (size_t k = 0; k < X.size(); ++k) s.Fit.push_back(TDoublePoint3D{X[k], double(k % 2), 0});
    return s;
  };
  auto control = [](int Degree, std::vector<double> Knots, std::vector<double> Weights, double X = 1) {
    TSplineDefinition s;
    s.Degree = Degree;
    for (int k = 0; k < 6; ++k) s.Control.push_back(TDoublePoint3D{X * k, double(k % 2), 0});
    s.Knots = std::move(Knots);
    s.Weights = std::move(Weights);
    return s;
  };
  const std::vector<double> good = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
  struct TCase {
    const char* Name;
    TSplineDefinition Spline;
    TSplineForm Form;
  };
  TSplineDefinition tangents = fit({0, 1, 2, 3});
  tangents.StartTangent = tangents.EndTangent = true;
  tangents.Start = TDoublePoint3D{1.7e308, 1.7e308, 0};
  tangents.End = TDoublePoint3D{1, -1e-300, 0};
  const TCase cases[] = {
      {"fit points whose chords overflow", fit({0, 8e307, -8e307, 8e307, 5}), TSplineForm::Curve},
      {"fit points at both ends of the range", fit({-1.7e308, 1.7e308, -1.7e308, 1.7e308}), TSplineForm::Curve},
      {"fit points twice at one place", [&] { auto s = fit({0, 1, 2, 3}); s.Fit[2] = s.Fit[1]; return s; }(),
       TSplineForm::Polygon},
      {"a NaN fit point", fit({0, 1, nan, 3}), TSplineForm::Nothing},
      {"an infinite fit point", fit({0, inf, 2, 3}), TSplineForm::Nothing},
      {"tangents of the largest and a tiny size", tangents, TSplineForm::Curve},
      {"a NaN control point", [&] { auto s = control(3, good, {}); s.Control[2].Y = nan; return s; }(),
       TSplineForm::Nothing},
      {"control points at 1.5e308", control(3, good, {}, 1.5e308 / 6), TSplineForm::Curve},
      {"NaN knots", control(3, {0, 0, 0, 0, 1, nan, 3, 3, 3, 3}, {}), TSplineForm::Curve},
      {"infinite knots", control(3, {-inf, 0, 0, 0, 1, 2, 3, inf, inf, inf}, {}), TSplineForm::Curve},
      {"knots out of order", control(3, {0, 0, 0, 0, 2, 1, 3, 3, 3, 3}, {}), TSplineForm::Curve},
      {"NaN weights", control(3, good, {1, nan, 1, 1, 1, 1}), TSplineForm::Curve},
      {"infinite weights", control(3, good, {1, inf, 1, 1, 1, 1}), TSplineForm::Curve},
      {"weights of 1e308 and 1e-308", control(3, good, {1e308, 1e-308, 1e308, 1, 1e308, 1}), TSplineForm::Curve},
      {"weights of 1.5 at points of 1.5e308, degree 1", control(1, {}, {1.5, 1.5, 1.5, 1.5, 1.5, 1.5}, 1.5e308 / 6),
       TSplineForm::Curve},
      {"a degree below 0 and past the points", control(-5, {}, {}), TSplineForm::Curve},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCurveWork work(std::numeric_limits<int64_t>::max(), nullptr);
    const TSplineResult r = SplinePoints(c.Spline, &work);
    EXPECT_EQ(r.Form, c.Form);
    if (c.Form == TSplineForm::Nothing) {
      EXPECT_TRUE(r.Points.empty());
      EXPECT_EQ(work.Refused, 1);
      continue;
    }
    ASSERT_GE(r.Points.size(), 2u);
    EXPECT_LT(r.Points.size(), size_t(1) << 18);
    for (const TDoublePoint3D& p : r.Points)
      ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z)) << p.X << " " << p.Y;
    EXPECT_EQ(work.Damaged, c.Form == TSplineForm::Polygon ? 1 : 0);
    // A fit's curve goes through its points (within its tolerance of the box).
    const std::vector<TDoublePoint3D>& given = c.Spline.Control.empty() ? c.Spline.Fit : c.Spline.Control;
    if (c.Spline.Control.empty() && c.Form == TSplineForm::Curve) {
      double size = 1;
      for (const TDoublePoint3D& p : given) size = std::max(size, std::abs(p.X));
      for (const TDoublePoint3D& at : given) {
        double nearest = INFINITY;
        for (const TDoublePoint3D& p : r.Points)
          nearest = std::min(nearest, std::max(std::abs(p.X - at.X) / size, std::abs(p.Y - at.Y)));
        EXPECT_LT(nearest, 1e-3) << at.X;
      }
    }
  }
  // In a file: the spline and the hatch's spline edge that crashed the reader.
  const QDir corpus(QStringLiteral(TAVEX_DXF_FUZZ_CORPUS));
  for (const char* name :
       {"spline_through_fit_points_whose_chords_overflow", "hatch_spline_edge_through_fit_points_whose_chords_overflow"}) {
    SCOPED_TRACE(name);
    QFile f(corpus.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::unique_ptr<TDwgDatabase> db = ReadDxfData(f.readAll());
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db->ModelSpace().Count(), 1);
    const TDwgEntity& e = db->ModelSpace().Item(0);
    const std::vector<TDoublePoint3D>& points = e.Kind() == TDwgEntityKind::Hatch ? e.Loops.at(0) : e.Points;
    EXPECT_GT(points.size(), 5u);
    EXPECT_TRUE(std::all_of(points.begin(), points.end(), [](const TDoublePoint3D& p) { return std::isfinite(p.X); }));
  }
}

// The points a spline makes are the reading's work, taken before each is
// made: counted in its progress (Esc there stops them), and past what the
// reading's curves may make a spline is drawn as the polygon of its points.
// A spline whose points overflow a double once was cut to the deepest
// level of every span (262,144 points; a megabyte of them took gigabytes).
TEST(DxfReader, TheCurvesASplineMakesAreCountedInTheReadingsWork) {
  TSplineDefinition wavy;
  wavy.Degree = 3;
  for (int k = 0; k < 200; ++k) wavy.Control.push_back(TDoublePoint3D{double(k), double(k % 2) * 50, 0});
  // Unbounded: its curve, counted in the reading's work and progress.
  TDrawingWork reading(std::numeric_limits<int64_t>::max());
  int progress = 0;
  reading.OnProgress = [&](TDrawingWork&) { ++progress; };
  size_t points = 0;
  {
    TCurveWork curves(std::numeric_limits<int64_t>::max(), &reading);
    for (int i = 0; i < 20; ++i) {
      const TSplineResult r = SplinePoints(wavy, &curves);
      ASSERT_EQ(r.Form, TSplineForm::Curve);
      points = r.Points.size();
    }
  }
  EXPECT_GT(points, 1000u);
  EXPECT_GE(reading.Done(), int64_t(20 * points) / 2);
  EXPECT_EQ(reading.Expected(), reading.Done());
  EXPECT_GT(progress, 0);
  // Past what is left: the polygon of its control points, told.
  TCurveWork few(int64_t(points) / 4, nullptr);
  const TSplineResult over = SplinePoints(wavy, &few);
  EXPECT_EQ(over.Form, TSplineForm::Polygon);
  EXPECT_EQ(over.Points.size(), wavy.Control.size());
  EXPECT_EQ(few.OverWork, 1);
  // Cancelled in the reading: the polygon too, at once.
  TDrawingWork cancelled(std::numeric_limits<int64_t>::max());
  cancelled.Cancel();
  TCurveWork stopped(std::numeric_limits<int64_t>::max(), &cancelled);
  EXPECT_EQ(SplinePoints(wavy, &stopped).Form, TSplineForm::Polygon);

  // Splines of degree 1 whose points lie at 1.5e308 (or are weighted
  // 1e308), as entities and as a hatch's spline edges: their points few,
  // the reading's work the file's bytes and no more than a few points a byte.
  auto kv = [](std::initializer_list<QByteArray> Lines) {
    QByteArray text;
    for (const QByteArray& l : Lines) text.append(l).append('\n');
    return text;
  };
  QByteArray far = kv({"0", "SPLINE", "8", "0", "70", "8", "71", "1", "72", "0", "73", "33", "74", "0"});
  QByteArray heavy = far;
  QByteArray edge = kv({"72", "4", "94", "1", "73", "1", "74", "0", "95", "0", "96", "33"});
  for (int i = 0; i < 33; ++i) {
    far += kv({"10", "1.5e308", "20", QByteArray::number(i % 2), "30", "0", "41", "1.5"});
    heavy += kv({"10", QByteArray::number(i), "20", QByteArray::number(i % 2), "30", "0", "41", "1e308"});
    edge += kv({"10", "1.5e308", "20", QByteArray::number(i % 2), "42", "1.5"});
  }
  const QByteArray hatch = kv({"0", "HATCH", "8", "0", "10", "0", "20", "0", "30", "0", "2", "SOLID", "70", "1", "71",
                               "0", "91", "1", "92", "1", "93", "100"}) +
                           edge.repeated(100) + kv({"97", "0", "75", "0", "76", "1", "98", "0"});
  for (const QByteArray& body : {far.repeated(100), heavy.repeated(100), hatch}) {
    const QByteArray data = Entities(body);
    TDrawingWork work(std::numeric_limits<int64_t>::max());
    const std::unique_ptr<TDwgDatabase> db = ReadDxfData(data, &work);
    ASSERT_NE(db, nullptr);
    size_t made = 0;
    for (int i = 0; i < db->ModelSpace().Count(); ++i) {
      const TDwgEntity& e = db->ModelSpace().Item(i);
      made += e.Points.size();
      for (const auto& loop : e.Loops) made += loop.size();
    }
    EXPECT_GT(made, 100u * 33);
    EXPECT_LT(made, 100u * 33 * 16);
    EXPECT_GT(work.Done(), 2 * data.size());
    EXPECT_LT(work.Done(), 8 * data.size());
  }
}

// Entities of kinds the reader does not draw were dropped without a word.
// Each kind is named in the log with its number (the drawn ones, table
// entries and objects are not), and the rest of the drawing still reads.
TEST(DxfReader, EntitiesOfKindsNotDrawnAreNamedInTheLog) {
  QTemporaryDir dir;
  const QString log = dir.filePath(QStringLiteral("dxf.log"));
  const testing::TKeepLog keepLog;
  SetLogDirectFileName(log);
  SetLogPrecision(lpMain);
  const QByteArray wipeout = Groups({"0", "WIPEOUT", "8", "0", "10", "1", "20", "1"});
  const QByteArray data =
      Groups({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "0", "LAYER", "2", "A", "70", "0", "0",
              "ENDTAB", "0", "ENDSEC", "0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "B", "10", "0", "20", "0",
              "0", "XLINE", "8", "0", "10", "0", "20", "0", "11", "1", "21", "0", "0", "ENDBLK", "0", "ENDSEC"}) +
      Entities(wipeout + wipeout + Groups({"0", "MLEADER", "8", "0"}));
  const std::unique_ptr<TDwgDatabase> db = ReadDxfData(data);
  FlushLog();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->ModelSpace().Count(), 1);  // the line
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("не показаны объекты видов, которые программа не рисует: MLEADER — 1, "
                                           "WIPEOUT — 2, XLINE — 1")))
      << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("LINE — ")), 1) << text.toStdString();  // XLINE's only
}

}  // namespace
}  // namespace tavex
