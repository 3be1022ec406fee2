// The DXF reader against ezdxf on files ezdxf writes, at every DXF version
// the reader takes: MTEXT turns, polyline arcs, block attributes, TEXT
// alignment and text styles read as ezdxf reads (and places) them; and
// drawn so, on the map and in files.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <span>

#include "core/log/log.h"
#include "framework/drawings/dwg_model.h"
#include "framework/drawings/dwg_output.h"
#include "framework/drawings/dxf_reader.h"
#include "testing/peer_tools.h"
#include "testing/keep_log.h"

namespace tavex {
namespace dxf_peer_test {

// Writes one drawing at each version and prints what ezdxf reads of it.
// Texts are placed by ezdxf's own drawing code (simplified_text_chunks),
// measured by a stand-in for a font that the test gives the reader too: a
// letter 0.6 of the height wide, capitals 0.73 of it, small letters 0.55,
// descent 0.24.
const char* const kScript = R"(
import sys, json, math, os, re, ezdxf
from ezdxf.enums import TextEntityAlignment as A
from ezdxf.addons.drawing.text import simplified_text_chunks
from ezdxf.tools.fonts import FontMeasurements
from ezdxf.math import Vec3
from ezdxf import bbox

def plain(text):
    return re.sub(r'\\U\+([0-9A-Fa-f]{4})', lambda m: chr(int(m.group(1), 16)), text)

class Measures:
    def get_text_line_width(self, s, cap_height, font=None): return len(s) * 0.6 * cap_height
    def get_font_measurements(self, cap_height, font=None):
        return FontMeasurements(0, 0.73 * cap_height, 0.55 * cap_height, 0.24 * cap_height)

def corners(t):
    t.dxf.text = plain(t.dxf.text)
    (line, m, cap), = list(simplified_text_chunks(t, Measures()))
    w = len(line) * 0.6 * cap
    return [list(m.transform(Vec3(x, y, 0)))[:2] for x, y in ((0, 0), (w, 0), (w, 0.73 * cap), (0, 0.73 * cap))]

out = []
for version in sys.argv[2:]:
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    narrow = doc.styles.new('Узкий', dxfattribs={'font': 'DejaVuSansMono.ttf', 'width': 0.8, 'oblique': 15})
    if version != 'R12':
        narrow.set_extended_font_data('DejaVu Sans Mono')
    # A rounded rectangle, a circle of two vertices, arcs either way and past a half turn.
    shapes = {
        'rounded': ([(0, 0, 0), (8, 0, 0.4142135623730951), (10, 2, 0), (10, 6, 0.4142135623730951), (8, 8, 0), (0, 8, 0)], True),
        'circle': ([(20, 0, 1), (30, 0, 1)], True),
        'waves': ([(0, 20, -0.5), (5, 20, 2.5), (9, 23, -1.2), (14, 21, 0)], False),
    }
    for name, (points, closed) in shapes.items():
        if version != 'R12':
            msp.add_lwpolyline(points, format='xyb', close=closed, dxfattribs={'layer': 'lw_' + name})
        msp.add_polyline2d(points, format='xyb', close=closed, dxfattribs={'layer': 'pl_' + name})
    if version != 'R12':
        for text, attribs in (('Повёрнут 45', {'rotation': 45}), ('Повёрнут 200', {'rotation': 200}),
                              ('Повёрнут -30', {'rotation': -30}), ('Вдоль 135', {'text_direction': (-1, 1, 0)}),
                              ('Вдоль 270', {'text_direction': (0, -2, 0)}), ('Узкий стиль', {'style': 'Узкий'})):
            attribs.update({'char_height': 2.5, 'insert': (40, 40)})
            msp.add_mtext(text, dxfattribs=attribs)
    # A support's symbol with its number and type; one attribute hidden.
    block = doc.blocks.new('OPORA')
    block.add_circle((0, 0), 1)
    block.add_attdef('НОМЕР', (1.5, 0.5), dxfattribs={'height': 1})
    ref = msp.add_blockref('OPORA', (100, 50), dxfattribs={'rotation': 30})
    ref.add_attrib('НОМЕР', 'оп. 17', (101.5, 50.8), dxfattribs={'height': 1.2, 'rotation': 30, 'width': 0.9})
    ref.add_attrib('ТИП', 'П10-1', (0, 0), dxfattribs={'height': 0.8}).set_placement((100, 47), align=A.MIDDLE_CENTER)
    ref.add_attrib('СКРЫТЫЙ', 'не видно', (100, 45), dxfattribs={'height': 1, 'flags': 1})
    # A TEXT at every alignment: its first point, and its second where the alignment takes one.
    for k, align in enumerate(A):
        p1, p2 = (60, 10 * k), (68, 10 * k + 2)
        t = msp.add_text('Выравнивание %d' % k, dxfattribs={'height': 1.5, 'rotation': 20, 'width': 1.25})
        if align in (A.ALIGNED, A.FIT):
            t.set_placement(p1, p2, align=align)
        elif align == A.LEFT:
            t.set_placement(p1, align=align)
        else:
            t.set_placement(p2, align=align)
            t.dxf.insert = p1
    msp.add_text('Стиль без ширины', dxfattribs={'height': 1, 'style': 'Узкий', 'insert': (0, -10)})
    path = os.path.join(sys.argv[1], version + '.dxf')
    doc.saveas(path)

    doc = ezdxf.readfile(path)
    msp = doc.modelspace()
    entry = {'version': version, 'file': path, 'mtexts': {}, 'polylines': {}, 'attribs': [], 'texts': {}, 'styles': {}}
    for m in msp.query('MTEXT'):
        entry['mtexts'][plain(m.text)] = m.get_rotation()
    for e in msp.query('LWPOLYLINE POLYLINE'):
        arcs = []
        for v in e.virtual_entities():
            if v.dxftype() == 'ARC':
                c, r = v.dxf.center, v.dxf.radius
                mid = math.radians(v.dxf.start_angle + ((v.dxf.end_angle - v.dxf.start_angle) % 360) / 2)
                arcs.append([c.x, c.y, r, c.x + r * math.cos(mid), c.y + r * math.sin(mid)])
        box = bbox.extents([e], flatten=0.00001)
        entry['polylines'][e.dxf.layer] = {'arcs': arcs, 'box': [box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y]}
    for ref in msp.query('INSERT'):
        for a in ref.attribs:
            entry['attribs'].append({'text': plain(a.dxf.text), 'insert': list(a.dxf.insert)[:2], 'height': a.dxf.height,
                                     'rotation': a.dxf.rotation, 'hidden': a.is_invisible, 'corners': corners(a)})
    for t in msp.query('TEXT'):
        entry['texts'][plain(t.dxf.text)] = {'corners': corners(t), 'width': t.dxf.width}
    for s in doc.styles:
        face = s.get_extended_font_data()[0] if s.has_extended_font_data else os.path.splitext(s.dxf.font)[0]
        entry['styles'][plain(s.dxf.name)] = {'width': s.dxf.width, 'oblique': s.dxf.oblique, 'face': face}
    out.append(entry)
print(json.dumps(out, ensure_ascii=False))
)";

const char* const kVersions[] = {"R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"};

// What an ezdxf script prints (Before its folder on the command line, the
// versions after it), one entry a version; empty, with the failure added,
// when the script fails.
QJsonArray RunPeerScript(const char* Script, const QString& Folder, std::span<const char* const> Versions,
                         const QStringList& Before = {}) {
  QStringList args{QStringLiteral("-c"), QString::fromUtf8(Script)};
  args << Before << Folder;
  for (const char* v : Versions) args << QString::fromLatin1(v);
  const auto run = testing::RunPeer(QStringLiteral("/usr/bin/python3"), args);
  if (!run.Ok()) {
    ADD_FAILURE() << run.Failure() << run.Err.toStdString();
    return {};
  }
  const QJsonArray drawings = QJsonDocument::fromJson(run.Out).array();
  EXPECT_EQ(drawings.size(), qsizetype(Versions.size()));
  return drawings;
}

// The drawings, written once for the tests that read them; empty (the
// failure added) when ezdxf could not write them.
const QJsonArray& PeerDrawings() {
  static QTemporaryDir dir;
  static const QJsonArray drawings = RunPeerScript(kScript, dir.path(), kVersions);
  return drawings;
}

std::unique_ptr<TDwgDatabase> ReadPeer(const QJsonObject& Drawing) {
  std::unique_ptr<TDwgDatabase> db = ReadDxfFile(Drawing[QStringLiteral("file")].toString());
  EXPECT_NE(db, nullptr) << Drawing[QStringLiteral("version")].toString().toStdString();
  return db;
}

const TDwgEntity* FindText(const TDwgDatabase& Db, TDwgEntityKind Kind, const QString& Text) {
  for (int32_t i = 0; i < Db.ModelSpace().Count(); ++i)
    if (Db.ModelSpace().Item(i).Kind() == Kind && Db.ModelSpace().Item(i).Text == Text) return &Db.ModelSpace().Item(i);
  return nullptr;
}

const TDwgEntity* FindOnLayer(const TDwgDatabase& Db, const QString& Layer) {
  for (int32_t i = 0; i < Db.ModelSpace().Count(); ++i)
    if (Db.ModelSpace().Item(i).Layer() == Layer) return &Db.ModelSpace().Item(i);
  return nullptr;
}

// The degrees of an angle in radians, within [0, 360).
double Turn(double Radians) {
  const double d = std::fmod(Radians * 180 / M_PI, 360.0);
  return d < 0 ? d + 360 : d;
}
double TurnDegrees(double Degrees) { return Turn(Degrees * M_PI / 180); }

// The corners of a text's cell as the reader places it, measured as the
// script measures it: bottom left, bottom right, top right, top left.
std::array<TDoublePoint, 4> Corners(const TDwgEntity& Text) {
  const double h = Text.Height, w = Text.Text.size() * 0.6 * h;
  const TTextFrame f = TextFrame(Text, TTextMeasures{w, 0.73 * h, 0.55 * h, 0.24 * h});
  const double c = std::cos(f.Rotation), s = std::sin(f.Rotation), slant = std::tan(f.Oblique);
  const double xs[] = {0, w, w, 0}, ys[] = {0, 0, 0.73 * h, 0.73 * h};
  std::array<TDoublePoint, 4> out{};
  for (int i = 0; i < 4; ++i) {
    const double x = (xs[i] + ys[i] * slant - f.Anchor.X) * f.ScaleX, y = (ys[i] - f.Anchor.Y) * f.ScaleY;
    out[size_t(i)] = TDoublePoint{f.At.X + x * c - y * s, f.At.Y + x * s + y * c};
  }
  return out;
}

void ExpectCorners(const TDwgEntity& Text, const QJsonArray& Peer) {
  const std::array<TDoublePoint, 4> ours = Corners(Text);
  ASSERT_EQ(Peer.size(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(ours[size_t(i)].X, Peer[i].toArray()[0].toDouble(), 1e-7) << "corner " << i;
    EXPECT_NEAR(ours[size_t(i)].Y, Peer[i].toArray()[1].toDouble(), 1e-7) << "corner " << i;
  }
}

// dxflib took MTEXT's group 50 for radians or degrees by a state of its
// own (one 45° text read 0.785 from some versions, 45 from others) and
// took the direction vector's angle without its quadrant. Every MTEXT
// turns as ezdxf reads it, by its angle or its direction, at each version
// that has MTEXT; one of a style takes its width factor and slant.
TEST(DxfReader, MTextTurnsAsEzdxfReadsThemAtEveryVersion) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  for (const QJsonValue& value : PeerDrawings()) {
    const QJsonObject drawing = value.toObject();
    const QString version = drawing[QStringLiteral("version")].toString();
    SCOPED_TRACE(version.toStdString());
    const std::unique_ptr<TDwgDatabase> db = ReadPeer(drawing);
    ASSERT_NE(db, nullptr);
    const QJsonObject mtexts = drawing[QStringLiteral("mtexts")].toObject();
    EXPECT_EQ(mtexts.size(), version == QLatin1String("R12") ? 0 : 6);
    for (auto it = mtexts.begin(); it != mtexts.end(); ++it) {
      SCOPED_TRACE(it.key().toStdString());
      const TDwgEntity* e = FindText(*db, TDwgEntityKind::MText, it.key());
      ASSERT_NE(e, nullptr);
      EXPECT_NEAR(Turn(e->Rotation), TurnDegrees(it.value().toDouble()), 1e-9);
    }
    if (const TDwgEntity* styled = FindText(*db, TDwgEntityKind::MText, QStringLiteral("Узкий стиль"))) {
      const QJsonObject style = drawing[QStringLiteral("styles")].toObject()[QStringLiteral("Узкий")].toObject();
      EXPECT_DOUBLE_EQ(styled->WidthFactor, style[QStringLiteral("width")].toDouble());
      EXPECT_NEAR(styled->Oblique, style[QStringLiteral("oblique")].toDouble() * M_PI / 180, 1e-12);
    }
  }
}

// Arcs of LWPOLYLINE and POLYLINE vertices (their bulges) were dropped and
// drawn as chords. Each arc is the one ezdxf makes of it (centre, radius,
// its middle point, so either direction), and each polyline's extent is
// ezdxf's, a circle of two vertices round, at every version.
TEST(DxfReader, PolylineArcsAsEzdxfReadsThemAtEveryVersion) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  for (const QJsonValue& value : PeerDrawings()) {
    const QJsonObject drawing = value.toObject();
    SCOPED_TRACE(drawing[QStringLiteral("version")].toString().toStdString());
    const std::unique_ptr<TDwgDatabase> db = ReadPeer(drawing);
    ASSERT_NE(db, nullptr);
    const QJsonObject polylines = drawing[QStringLiteral("polylines")].toObject();
    EXPECT_EQ(polylines.size(), drawing[QStringLiteral("version")].toString() == QLatin1String("R12") ? 3 : 6);
    for (auto it = polylines.begin(); it != polylines.end(); ++it) {
      SCOPED_TRACE(it.key().toStdString());
      const TDwgEntity* e = FindOnLayer(*db, it.key());
      ASSERT_NE(e, nullptr);
      const QJsonObject peer = it.value().toObject();
      const QJsonArray box = peer[QStringLiteral("box")].toArray();
      // ezdxf measures arcs by the Bézier curves it makes of them.
      const TModelRect r = e->GetBoundingBox();
      EXPECT_NEAR(r.Xmin, box[0].toDouble(), 1e-3);
      EXPECT_NEAR(r.Ymin, box[1].toDouble(), 1e-3);
      EXPECT_NEAR(r.Xmax, box[2].toDouble(), 1e-3);
      EXPECT_NEAR(r.Ymax, box[3].toDouble(), 1e-3);
      std::vector<std::array<double, 5>> arcs;
      const size_t n = e->Points.size();
      for (size_t k = 0; k < e->Bulges.size() && (k + 1 < n || e->Closed); ++k) {
        TBulgeArc a;
        if (!BulgeArc(e->Points[k], e->Points[(k + 1) % n], e->Bulges[k], a)) continue;
        const double mid = a.Start + a.Sweep / 2;
        arcs.push_back({a.Cx, a.Cy, a.Radius, a.Cx + a.Radius * std::cos(mid), a.Cy + a.Radius * std::sin(mid)});
      }
      const QJsonArray expected = peer[QStringLiteral("arcs")].toArray();
      ASSERT_EQ(arcs.size(), size_t(expected.size()));
      for (size_t k = 0; k < arcs.size(); ++k)
        for (size_t j = 0; j < 5; ++j)
          EXPECT_NEAR(arcs[k][j], expected[qsizetype(k)].toArray()[qsizetype(j)].toDouble(), 1e-9) << k;
    }
  }
}

// An insert's attributes (ATTRIB after it, to its SEQEND) were skipped. A
// support's number and type are texts where they stand, of their height,
// turn and alignment; the hidden one is not drawn, at every version.
TEST(DxfReader, BlockAttributesAreDrawnWithTheirInsertAtEveryVersion) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  for (const QJsonValue& value : PeerDrawings()) {
    const QJsonObject drawing = value.toObject();
    SCOPED_TRACE(drawing[QStringLiteral("version")].toString().toStdString());
    const std::unique_ptr<TDwgDatabase> db = ReadPeer(drawing);
    ASSERT_NE(db, nullptr);
    const QJsonArray attribs = drawing[QStringLiteral("attribs")].toArray();
    ASSERT_EQ(attribs.size(), 3);
    for (const QJsonValue& a : attribs) {
      const QJsonObject peer = a.toObject();
      const QString text = peer[QStringLiteral("text")].toString();
      SCOPED_TRACE(text.toStdString());
      const TDwgEntity* e = FindText(*db, TDwgEntityKind::Text, text);
      if (peer[QStringLiteral("hidden")].toBool()) {
        EXPECT_EQ(e, nullptr);
        continue;
      }
      ASSERT_NE(e, nullptr);
      EXPECT_DOUBLE_EQ(e->Points[0].X, peer[QStringLiteral("insert")].toArray()[0].toDouble());
      EXPECT_DOUBLE_EQ(e->Points[0].Y, peer[QStringLiteral("insert")].toArray()[1].toDouble());
      EXPECT_DOUBLE_EQ(e->Height, peer[QStringLiteral("height")].toDouble());
      EXPECT_NEAR(Turn(e->Rotation), TurnDegrees(peer[QStringLiteral("rotation")].toDouble()), 1e-9);
      ExpectCorners(*e, peer[QStringLiteral("corners")].toArray());
    }
    EXPECT_NE(FindText(*db, TDwgEntityKind::Text, QStringLiteral("оп. 17")), nullptr);
    EXPECT_NE(FindText(*db, TDwgEntityKind::Text, QStringLiteral("П10-1")), nullptr);
  }
}

// TEXT was placed at its first point, left-aligned, whatever its groups
// 72, 73 and 11 said. A text at each alignment (left, centre, right,
// aligned, middle, fit, and each of them at the bottom, the middle and the
// top) covers the cell ezdxf's drawing gives it, turned and widened by its
// own factor; a text without its own width factor or slant takes its
// style's, and the style keeps its font, at every version.
TEST(DxfReader, TextAlignmentAndStylesAsEzdxfPlacesThemAtEveryVersion) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  for (const QJsonValue& value : PeerDrawings()) {
    const QJsonObject drawing = value.toObject();
    SCOPED_TRACE(drawing[QStringLiteral("version")].toString().toStdString());
    const std::unique_ptr<TDwgDatabase> db = ReadPeer(drawing);
    ASSERT_NE(db, nullptr);
    const QJsonObject texts = drawing[QStringLiteral("texts")].toObject();
    ASSERT_EQ(texts.size(), 16);
    const QString unstyled = QStringLiteral("Стиль без ширины");
    for (auto it = texts.begin(); it != texts.end(); ++it) {
      SCOPED_TRACE(it.key().toStdString());
      const TDwgEntity* e = FindText(*db, TDwgEntityKind::Text, it.key());
      ASSERT_NE(e, nullptr);
      if (it.key() == unstyled) continue;
      EXPECT_DOUBLE_EQ(e->WidthFactor, it.value().toObject()[QStringLiteral("width")].toDouble());
      ExpectCorners(*e, it.value().toObject()[QStringLiteral("corners")].toArray());
    }
    const QJsonObject style = drawing[QStringLiteral("styles")].toObject()[QStringLiteral("Узкий")].toObject();
    const TDwgTextStyle* narrow = db->FindTextStyle(QStringLiteral("Узкий"));
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->TypeFace(), style[QStringLiteral("face")].toString());
    EXPECT_DOUBLE_EQ(narrow->WidthFactor, style[QStringLiteral("width")].toDouble());
    EXPECT_NEAR(narrow->Oblique, style[QStringLiteral("oblique")].toDouble() * M_PI / 180, 1e-12);
    const TDwgEntity* styled = FindText(*db, TDwgEntityKind::Text, unstyled);
    ASSERT_NE(styled, nullptr);
    EXPECT_DOUBLE_EQ(styled->WidthFactor, narrow->WidthFactor);
    EXPECT_DOUBLE_EQ(styled->Oblique, narrow->Oblique);
  }
}

// The bounds of what a picture shows (pixels darker than the white
// background), in pixels; empty when it shows nothing.
QRect InkBounds(const QImage& Image) {
  int left = Image.width(), right = -1, top = Image.height(), bottom = -1;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if (qGray(Image.pixel(x, y)) < 160) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

int InkCount(const QImage& Image) {
  int n = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) n += qGray(Image.pixel(x, y)) < 160;
  return n;
}

// Drawn as the map draws a drawing (its window onto the device, pens of a
// pixel) or as a file is drawn (the whole drawing fitted, pens of its units).
QImage Picture(const TDwgDatabase& Db, const TModelRect& Window, bool Map) {
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  if (Map) RenderDrawingWindow(Db, p, QRectF(0, 0, 200, 200), Window, nullptr);
  else RenderDrawing(Db, p, QRectF(0, 0, 200, 200), Window);
  p.end();
  return image;
}

TModelRect Square(double Half) {
  TModelRect r;
  r.Xmin = r.Ymin = -Half;
  r.Xmax = r.Ymax = Half;
  return r;
}

QByteArray DxfGroups(std::initializer_list<const char*> Lines) {
  QByteArray text = "0\nSECTION\n2\nENTITIES\n";
  for (const char* l : Lines) text.append(l).append('\n');
  return text + "0\nENDSEC\n0\nEOF\n";
}

// A circle drawn as a closed polyline of two vertices with bulges 1 and 1
// was a line; it is drawn as round as a circle, on the map and in a file,
// and so is a polyline of the same two arcs (from POLYLINE's vertices).
TEST(DxfReader, APolylineCircleIsDrawnRound) {
  const TModelRect window = Square(6);
  const std::unique_ptr<TDwgDatabase> circle =
      ReadDxfData(DxfGroups({"0", "CIRCLE", "8", "0", "10", "0", "20", "0", "40", "5"}));
  const std::unique_ptr<TDwgDatabase> lw = ReadDxfData(DxfGroups(
      {"0", "LWPOLYLINE", "8", "0", "90", "2", "70", "1", "10", "-5", "20", "0", "42", "1", "10", "5", "20", "0", "42",
       "1"}));
  const std::unique_ptr<TDwgDatabase> old = ReadDxfData(DxfGroups(
      {"0", "POLYLINE", "8", "0", "66", "1", "70", "1", "0", "VERTEX", "8", "0", "10", "-5", "20", "0", "42", "1", "0",
       "VERTEX", "8", "0", "10", "5", "20", "0", "42", "1", "0", "SEQEND", "8", "0"}));
  ASSERT_TRUE(circle && lw && old);
  for (const bool map : {true, false}) {
    SCOPED_TRACE(map ? "map" : "file");
    const QImage round = Picture(*circle, window, map);
    const QRect expected = InkBounds(round);
    ASSERT_GT(expected.height(), 150);
    for (const TDwgDatabase* db : {lw.get(), old.get()}) {
      const QImage drawn = Picture(*db, window, map);
      const QRect bounds = InkBounds(drawn);
      EXPECT_LE(std::abs(bounds.top() - expected.top()), 1);
      EXPECT_LE(std::abs(bounds.bottom() - expected.bottom()), 1);
      EXPECT_LE(std::abs(bounds.left() - expected.left()), 1);
      EXPECT_LE(std::abs(bounds.right() - expected.right()), 1);
      EXPECT_NEAR(InkCount(drawn), InkCount(round), InkCount(round) / 10);
    }
    const TModelRect extent = DrawingExtent(*lw);
    EXPECT_NEAR(extent.Ymin, -5, 1e-9);
    EXPECT_NEAR(extent.Ymax, 5, 1e-9);
  }
}

// Zoomed into one of 2,000 arcs of a polyline (each 10^5 pixels round), the
// drawing makes chords for the arcs in view only: the others cost their
// chord, not the ~700 each their size would take.
TEST(DxfReader, ArcsOffTheViewCostTheirChordOnly) {
  QByteArray groups = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n2001\n70\n0\n";
  for (int i = 0; i <= 2000; ++i) groups += "10\n" + QByteArray::number(2 * i) + "\n20\n0\n42\n1\n";
  groups += "0\nENDSEC\n0\nEOF\n";
  const std::unique_ptr<TDwgDatabase> db = ReadDxfData(groups);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->ModelSpace().Item(0).Bulges.size(), 2001u);
  TModelRect window;
  window.Xmin = 2000.999;
  window.Xmax = 2001.001;
  window.Ymin = -1.001;
  window.Ymax = -0.999;
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  TDrawingWork work;
  RenderDrawingWindow(*db, p, QRectF(0, 0, 200, 200), window, nullptr, &work);
  p.end();
  EXPECT_TRUE(work.Going());
  EXPECT_LT(work.Done(), 100000);
  EXPECT_GT(InkCount(image), 100);  // the arc's bottom crosses the view
}

// A TEXT aligned to its middle and centre is drawn about its second point
// (it began there); one aligned right ends there, on the map and in a file.
TEST(DxfReader, AlignedTextsAreDrawnAboutTheirPoint) {
  const TModelRect window = Square(10);
  struct TCase {
    const char* Horizontal;
    const char* Vertical;
  } cases[] = {{"1", "2"}, {"2", "0"}, {"4", "0"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Horizontal);
    const std::unique_ptr<TDwgDatabase> db = ReadDxfData(
        DxfGroups({"0", "TEXT", "8", "0", "10", "-9", "20", "-9", "40", "2", "1", "HHHH", "72", c.Horizontal, "11", "0",
                   "21", "0", "73", c.Vertical}));
    ASSERT_NE(db, nullptr);
    for (const bool map : {true, false}) {
      const QRect ink = InkBounds(Picture(*db, window, map));
      ASSERT_FALSE(ink.isEmpty());
      // The window's middle, (0, 0), is the device's (100, 100), 10 pixels a unit.
      if (c.Horizontal[0] == '2') {
        EXPECT_NEAR(ink.right(), 100, 4);
        EXPECT_NEAR(ink.bottom(), 100, 2);  // on its baseline
      } else {
        EXPECT_NEAR((ink.left() + ink.right()) / 2.0, 100, 4);
        // Capitals centred on the point, or (middle) the small letters' middle.
        EXPECT_NEAR((ink.top() + ink.bottom()) / 2.0, c.Horizontal[0] == '1' ? 100 : 100 - ink.height() / 2.0 + 5.5, 3);
      }
    }
  }
}

// The same text in four styles: of a font of its own (named by the ACAD
// extended data), the default, one of half the width and one slanted by
// 30°. Each draws its glyphs so; before, every style drew alike.
TEST(DxfReader, TextStylesShapeTheirTextsGlyphs) {
  const QByteArray tables =
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n70\n3\n"
      "0\nSTYLE\n2\nMONO\n70\n0\n40\n0\n41\n1\n50\n0\n3\nDejaVuSansMono.ttf\n1001\nACAD\n1000\nDejaVu Sans Mono\n"
      "0\nSTYLE\n2\nNARROW\n70\n0\n40\n0\n41\n0.5\n50\n0\n3\nDejaVuSans.ttf\n"
      "0\nSTYLE\n2\nSLANTED\n70\n0\n40\n0\n41\n1\n50\n30\n3\nDejaVuSans.ttf\n"
      "0\nENDTAB\n0\nENDSEC\n";
  auto drawn = [&](const char* Style) {
    QByteArray text = DxfGroups({"0", "TEXT", "8", "0", "10", "-9", "20", "0", "40", "2", "7", Style, "1", "iiiiiiii"});
    const std::unique_ptr<TDwgDatabase> db = ReadDxfData(tables + text.mid(text.indexOf("0\nSECTION\n2\nENTITIES")));
    EXPECT_NE(db, nullptr);
    return db ? InkBounds(Picture(*db, Square(10), true)) : QRect();
  };
  const QRect plain = drawn("STANDARD"), mono = drawn("MONO"), narrow = drawn("NARROW"), slanted = drawn("SLANTED");
  ASSERT_FALSE(plain.isEmpty());
  // DejaVu Sans Mono's "i" is 0.6 of the height, DejaVu Sans's 0.28.
  EXPECT_GT(mono.width(), plain.width() * 3 / 2);
  EXPECT_NEAR(narrow.width(), plain.width() / 2.0, 3);
  EXPECT_EQ(narrow.height(), plain.height());
  // Slanted, the top of the last letter leans past its foot by its height's tan 30°.
  EXPECT_NEAR(slanted.width() - plain.width(), plain.height() * std::tan(M_PI / 6), 3);
}

// What the reader takes is written back: a polyline's arcs, an MTEXT's turn,
// a TEXT's alignment and width factor read back as they were, and ezdxf
// finds the arcs in the file.
TEST(DxfReader, ArcsTurnsAndAlignmentsAreWrittenBack) {
  const std::unique_ptr<TDwgDatabase> db = ReadDxfData(DxfGroups(
      {"0", "LWPOLYLINE", "8", "0", "90", "3", "70", "1", "10", "0", "20", "0", "42", "0.5", "10", "4", "20", "0", "10",
       "4", "20", "3", "42", "-1", "0", "MTEXT", "8", "0", "10", "1", "20", "1", "40", "1", "50", "30", "1",
       "Надпись",
       "0", "TEXT", "8", "0", "10", "0", "20", "0", "40", "1", "41", "0.7", "1", "Справа", "72", "2", "11", "5", "21",
       "6", "73", "3"}));
  ASSERT_NE(db, nullptr);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("back.dxf"));
  SaveDrawingDxf(*db, file, TDxfVersion::R2000);
  const std::unique_ptr<TDwgDatabase> back = ReadDxfFile(file);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->ModelSpace().Count(), 3);
  const TDwgEntity& polyline = back->ModelSpace().Item(0);
  EXPECT_EQ(polyline.Bulges, (std::vector<double>{0.5, 0, -1}));
  EXPECT_TRUE(polyline.Closed);
  EXPECT_NEAR(Turn(back->ModelSpace().Item(1).Rotation), 30, 1e-9);
  const TDwgEntity& text = back->ModelSpace().Item(2);
  EXPECT_EQ(text.HorizontalAlignment, 2);
  EXPECT_EQ(text.VerticalAlignment, 3);
  EXPECT_DOUBLE_EQ(text.TextAlignmentPoint.X, 5);
  EXPECT_DOUBLE_EQ(text.TextAlignmentPoint.Y, 6);
  EXPECT_DOUBLE_EQ(text.WidthFactor, 0.7);

  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  const auto run = testing::RunPeer(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import sys, ezdxf\np = ezdxf.readfile(sys.argv[1]).modelspace().query('LWPOLYLINE')[0]\n"
                      "print(sum(1 for v in p.virtual_entities() if v.dxftype() == 'ARC'))"),
       file});
  ASSERT_TRUE(run.Ok()) << run.Failure() << run.Err.toStdString();
  EXPECT_EQ(run.Out.trimmed(), "2");
}

// Shapes in their own plane (seen from below, extrusion 0, 0, -1, and
// tilted), elliptic arcs, splines, hatches of polyline, elliptic and spline
// boundaries and of patterns, written by ezdxf at each version that has
// them; ezdxf's own geometry of each (its paths flattened, its text cells,
// its pattern lines in the drawing's plane).
const char* const kShapesScript = R"(
import sys, json, math, os, re, ezdxf
from ezdxf import path
from ezdxf.math import Vec3
from ezdxf.enums import TextEntityAlignment as A
from ezdxf.addons.drawing.text import simplified_text_chunks
from ezdxf.tools.fonts import FontMeasurements

class Measures:
    def get_text_line_width(self, s, cap_height, font=None): return len(s) * 0.6 * cap_height
    def get_font_measurements(self, cap_height, font=None):
        return FontMeasurements(0, 0.73 * cap_height, 0.55 * cap_height, 0.24 * cap_height)

def plain(text):
    return re.sub(r'\\U\+([0-9A-Fa-f]{4})', lambda m: chr(int(m.group(1), 16)), text)

# A text's cell as ezdxf's drawing places it in the text's own plane, taken
# to the drawing's by the text's OCS (ezdxf 0.18's drawing places an aligned
# text seen from below elsewhere: its anchor goes the wrong way).
def corners(t):
    t.dxf.text = plain(t.dxf.text)
    ocs = t.ocs()
    t.dxf.extrusion = (0, 0, 1)
    (line, m, cap), = list(simplified_text_chunks(t, Measures()))
    w = len(line) * 0.6 * cap
    return [list(ocs.to_wcs(m.transform(Vec3(x, y, 0))))[:2] for x, y in ((0, 0), (w, 0), (w, 0.73 * cap), (0, 0.73 * cap))]

def flat(p):
    return [[v.x, v.y] for v in p.flattening(0.0001, segments=16)]

BELOW, TILTED = (0, 0, -1), (1, 2, 3)
out = []
for version in sys.argv[2:]:
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    new = version != 'R12'
    def at(layer, ext): return {'layer': layer, 'extrusion': ext}
    for name, ext in (('below', BELOW), ('tilted', TILTED)):
        msp.add_circle((10, 5), 3, dxfattribs=at('circle_' + name, ext))
        msp.add_arc((10, 5), 4, 30, 120, dxfattribs=at('arc_' + name, ext))
        msp.add_polyline2d([(0, 0, 0.5), (8, 0, 0), (8, 6, -1), (2, 9, 0)], format='xyb', close=True,
                           dxfattribs=at('polyline_' + name, ext))
        msp.add_solid([(1, 1), (5, 1), (1, 4), (6, 5)], dxfattribs=at('solid_' + name, ext))
        if new:
            msp.add_lwpolyline([(0, 0, 0.5), (8, 0, 0), (8, 6, -1), (2, 9, 0)], format='xyb', close=True,
                               dxfattribs=dict(at('lwpolyline_' + name, ext), elevation=2))
            msp.add_ellipse((3, 4, 0), (5, 1, 0), 0.4, 0.3, 2.5, dxfattribs=at('ellipse_' + name, ext) if name == 'below' else {'layer': 'ellipse_' + name, 'extrusion': Vec3(5, 1, 0).cross(Vec3(-1, 5, 2))})
    msp.add_trace([(1, 1), (5, 1), (1, 4), (6, 5)], dxfattribs=at('trace_below', BELOW))
    block = doc.blocks.new('FLIP')
    block.add_line((0, 0), (2, 1))
    block.add_arc((1, 0), 1, 0, 90)
    msp.add_blockref('FLIP', (20, 5), dxfattribs=dict(at('insert_below', BELOW), rotation=30, xscale=1.5, yscale=0.5))
    msp.add_text('Снизу', dxfattribs=dict(at('text_below', BELOW), height=2, rotation=30, insert=(10, 5)))
    t = msp.add_text('Снизу по центру', dxfattribs=dict(at('text_middle_below', BELOW), height=1.5, rotation=-20))
    t.set_placement((12, 8), align=A.MIDDLE_CENTER)
    t.dxf.insert = (9, 7)
    t = msp.add_text('Снизу по ширине', dxfattribs=dict(at('text_fit_below', BELOW), height=1.5))
    t.set_placement((2, 2), (14, 6), align=A.FIT)
    t = msp.add_text('Задом наперёд', dxfattribs={'layer': 'text_backward', 'height': 1.5, 'rotation': 15,
                                                 'text_generation_flag': 6})
    t.set_placement((3, -8), align=A.BOTTOM_RIGHT)
    if new:
        msp.add_ellipse((0, 0, 0), (4, 3, 0), 0.5, 1.0, 4.0, dxfattribs={'layer': 'ellipse_arc'})
        msp.add_ellipse((0, 0, 0), (4, 3, 0), 0.5, 5.5, 0.5, dxfattribs={'layer': 'ellipse_arc_past_zero'})
        msp.add_ellipse((0, 0, 0), (4, 3, 0), 0.5, dxfattribs={'layer': 'ellipse_whole'})
        cps = [(0, 0), (3, 6), (6, -2), (9, 5), (12, 0)]
        msp.add_open_spline(cps, degree=3, dxfattribs={'layer': 'spline_open'})
        msp.add_rational_spline(cps, [1, 3, 0.5, 2, 1], degree=2, dxfattribs={'layer': 'spline_rational'})
        msp.add_spline([(0, 0), (2, 3), (5, 1), (8, 4), (11, 2)], dxfattribs={'layer': 'spline_fit'})
        s = msp.add_spline([(0, 0), (2, 3), (5, 1), (8, 4)], dxfattribs={'layer': 'spline_fit_tangents'})
        s.dxf.start_tangent = (1, 1, 0)
        s.dxf.end_tangent = (1, -2, 0)
        for name, ext in (('plain', (0, 0, 1)), ('below', BELOW)):
            h = msp.add_hatch(dxfattribs=at('hatch_polyline_' + name, ext))
            h.paths.add_polyline_path([(0, 0, 0), (10, 0, 0.5), (10, 10, 0), (0, 10, -0.3)], is_closed=True, flags=1)
            h.paths.add_polyline_path([(3, 3), (6, 3), (6, 6), (3, 6)], is_closed=True, flags=16)
            h = msp.add_hatch(dxfattribs=at('hatch_edges_' + name, ext))
            e = h.paths.add_edge_path()
            e.add_ellipse((0, 0), (5, 0), 0.5, 0, 180)
            e.add_line((-5, 0), (5, 0))
            e = h.paths.add_edge_path()
            e.add_spline(control_points=[(10, 0), (12, 5), (16, 5), (18, 0)], knot_values=[0, 0, 0, 0, 1, 1, 1, 1], degree=3)
            e.add_line((18, 0), (10, 0))
            e = h.paths.add_edge_path()
            edge = e.add_ellipse((30, 0), (4, 2), 0.5, 10, 200, ccw=False)
            e.add_line(edge.end_point, edge.start_point)
            h = msp.add_hatch(dxfattribs=at('hatch_pattern_' + name, ext))
            h.paths.add_polyline_path([(50, 0), (70, 0), (70, 20), (50, 20)], is_closed=True)
            h.set_pattern_fill('ANSI31', scale=1)
            h = msp.add_hatch(dxfattribs=at('hatch_dashed_' + name, ext))
            h.paths.add_polyline_path([(80, 0), (100, 0), (100, 20), (80, 20)], is_closed=True)
            h.set_pattern_fill('ANSI33', scale=2, angle=30)
    file = os.path.join(sys.argv[1], 'shapes_' + version + '.dxf')
    doc.saveas(file)

    doc = ezdxf.readfile(file)
    msp = doc.modelspace()
    entry = {'version': version, 'file': file, 'shapes': {}, 'texts': {}, 'patterns': {}}
    for e in msp:
        layer = e.dxf.layer
        if e.dxftype() == 'TEXT':
            entry['texts'][layer] = corners(e)
        elif e.dxftype() == 'INSERT':
            entry['shapes'][layer] = [flat(path.make_path(v)) for v in e.virtual_entities()]
        elif e.dxftype() == 'HATCH':
            entry['shapes'][layer] = [flat(p) for p in path.from_hatch(e)]
            if e.pattern:
                ocs = e.ocs()
                lines = []
                for l in e.pattern.lines:
                    d = ocs.to_wcs(Vec3.from_deg_angle(l.angle))
                    b = ocs.to_wcs(Vec3(l.base_point))
                    o = ocs.to_wcs(Vec3(l.offset))
                    lines.append([math.degrees(math.atan2(d.y, d.x)), b.x, b.y, o.x, o.y, list(l.dash_length_items)])
                entry['patterns'][layer] = lines
        elif e.dxftype() == 'SPLINE':
            entry['shapes'][layer] = [[[v.x, v.y] for v in e.construction_tool().flattening(0.0001, segments=8)]]
        elif e.dxftype() != 'BLOCK':
            entry['shapes'][layer] = [flat(path.make_path(e))]
    out.append(entry)
print(json.dumps(out, ensure_ascii=False))
)";

const char* const kShapeVersions[] = {"R12", "R2000", "R2018"};

// The drawings an ezdxf script writes and draws, one of each shape version.
QJsonArray RunShapesScript(const char* Script, const QString& Folder, const QStringList& Before = {}) {
  return RunPeerScript(Script, Folder, kShapeVersions, Before);
}

const QJsonArray& PeerShapes() {
  static QTemporaryDir dir;
  static const QJsonArray drawings = RunShapesScript(kShapesScript, dir.path());
  return drawings;
}

using TPath = std::vector<TDoublePoint>;

// The points of an arc about (Cx, Cy) of half-axes (Ax, Ay) and (Bx, By)
// from Start through Sweep (radians), finely.
void AddCurve(TPath& Path, double Cx, double Cy, double Ax, double Ay, double Bx, double By, double Start,
              double Sweep) {
  const int n = 256;
  for (int i = 0; i <= n; ++i) {
    const double t = Start + Sweep * i / n;
    Path.push_back(TDoublePoint{Cx + Ax * std::cos(t) + Bx * std::sin(t), Cy + Ay * std::cos(t) + By * std::sin(t)});
  }
}

// The turn of an arc from Start to End, counter-clockwise, as drawn.
double Sweep(double Start, double End) {
  const double sweep = std::fmod(End - Start, 2 * M_PI);
  return sweep > 0 ? sweep : sweep + 2 * M_PI;
}

// What the drawing draws of an entity, as paths in its block's units
// mapped by Map (an insert's block, its points' heights too, into its own).
using TPathMap = std::function<TDoublePoint3D(const TDoublePoint3D&)>;
void AddPaths(const TDwgDatabase& Db, const TDwgEntity& E, const TPathMap& Map, std::vector<TPath>& Out) {
  TPath path;
  std::vector<double> heights;  // of the points of path
  const auto at = [&](double Z) { heights.resize(path.size(), Z); };
  const std::vector<TDoublePoint3D>& p = E.Points;
  switch (E.Kind()) {
    case TDwgEntityKind::Line:
      path = {TDoublePoint{p[0].X, p[0].Y}, TDoublePoint{p[1].X, p[1].Y}};
      heights = {p[0].Z, p[1].Z};
      break;
    case TDwgEntityKind::Circle:
      AddCurve(path, p[0].X, p[0].Y, E.Radius, 0, 0, E.Radius, 0, 2 * M_PI);
      at(p[0].Z);
      break;
    case TDwgEntityKind::Arc:
      AddCurve(path, p[0].X, p[0].Y, E.Radius, 0, 0, E.Radius, E.StartAngle, Sweep(E.StartAngle, E.EndAngle));
      at(p[0].Z);
      break;
    case TDwgEntityKind::Ellipse: {
      const double ax = E.MajorAxis.X, ay = E.MajorAxis.Y, r = E.RadiusRatio;
      const bool arc = EllipseArc(E);
      AddCurve(path, p[0].X, p[0].Y, ax, ay, -ay * r, ax * r, arc ? E.StartAngle : 0,
               arc ? Sweep(E.StartAngle, E.EndAngle) : 2 * M_PI);
      at(p[0].Z);
      break;
    }
    case TDwgEntityKind::LWPolyline:
    case TDwgEntityKind::Polyline3D: {
      const size_t n = p.size();
      for (size_t k = 0; k < n; ++k) {
        path.push_back(TDoublePoint{p[k].X, p[k].Y});
        at(p[k].Z);
        if (k + 1 == n && !E.Closed) break;
        TBulgeArc a;
        if (k < E.Bulges.size() && BulgeArc(p[k], p[(k + 1) % n], E.Bulges[k], a))
          AddCurve(path, a.Cx, a.Cy, a.Radius, 0, 0, a.Radius, a.Start, a.Sweep);
        at(p[k].Z);
      }
      if (E.Closed) path.push_back(TDoublePoint{p[0].X, p[0].Y});
      at(p[0].Z);
      break;
    }
    case TDwgEntityKind::Solid:
      for (const size_t k : {0, 1, 3, 2, 0}) {
        path.push_back(TDoublePoint{p[k].X, p[k].Y});
        at(p[k].Z);
      }
      break;
    case TDwgEntityKind::Hatch:
      for (const auto& loop : E.Loops) {
        if (loop.empty()) continue;
        TPath ring;
        for (const auto& v : loop) {
          const TDoublePoint3D q = Map(v);
          ring.push_back(TDoublePoint{q.X, q.Y});
        }
        ring.push_back(ring.front());
        Out.push_back(std::move(ring));
      }
      return;
    case TDwgEntityKind::Insert: {
      const TDwgBlock* block = Db.FindBlock(E.BlockName);
      if (!block) return;
      // Each copy of an array, its offset along the insert's turned axes.
      for (int32_t column = 0; column < std::max(E.Columns, 1); ++column)
        for (int32_t row = 0; row < std::max(E.Rows, 1); ++row) {
          const TInsertMatrix m = InsertMatrix(E, block->Origin, column, row);
          const auto inner = [&](const TDoublePoint3D& q) {
            double w[3];
            for (int k = 0; k < 3; ++k) w[k] = m.M[k][0] * q.X + m.M[k][1] * q.Y + m.M[k][2] * q.Z + m.M[k][3];
            return Map(TDoublePoint3D{w[0], w[1], w[2]});
          };
          for (int32_t i = 0; i < block->Count(); ++i) AddPaths(Db, block->Item(i), inner, Out);
        }
      return;
    }
    default:
      return;
  }
  // A tilted polyline's points are its plane's.
  const TInsertMatrix plane = PlaneMatrix(E);
  const bool tilted = PolylineTilted(E);
  for (size_t k = 0; k < path.size(); ++k) {
    TDoublePoint3D q{path[k].X, path[k].Y, heights[k]};
    if (tilted) {
      double w[3];
      for (int j = 0; j < 3; ++j) w[j] = plane.M[j][0] * q.X + plane.M[j][1] * q.Y + plane.M[j][2] * q.Z;
      q = TDoublePoint3D{w[0], w[1], w[2]};
    }
    q = Map(q);
    path[k] = TDoublePoint{q.X, q.Y};
  }
  Out.push_back(std::move(path));
}

// Paths with points between their points, so that their segments are
// measured, not only their ends.
std::vector<TPath> Densified(const std::vector<TPath>& Paths) {
  std::vector<TPath> out;
  for (const TPath& path : Paths) {
    TPath dense;
    for (size_t k = 0; k < path.size(); ++k) {
      if (k > 0)
        for (int i = 1; i < 4; ++i)
          dense.push_back(TDoublePoint{path[k - 1].X + (path[k].X - path[k - 1].X) * i / 4,
                                       path[k - 1].Y + (path[k].Y - path[k - 1].Y) * i / 4});
      dense.push_back(path[k]);
    }
    out.push_back(std::move(dense));
  }
  return out;
}

// How far a point of From lies from To's paths at most.
double Farthest(const std::vector<TPath>& From, const std::vector<TPath>& To) {
  double worst = 0;
  for (const TPath& path : From)
    for (const TDoublePoint& q : path) {
      double nearest = INFINITY;
      for (const TPath& other : To)
        for (size_t k = 0; k < other.size(); ++k) {
          const TDoublePoint& a = other[k];
          const TDoublePoint& b = other[std::min(k + 1, other.size() - 1)];
          const double dx = b.X - a.X, dy = b.Y - a.Y, l = dx * dx + dy * dy;
          const double t = l > 0 ? std::clamp(((q.X - a.X) * dx + (q.Y - a.Y) * dy) / l, 0.0, 1.0) : 0;
          nearest = std::min(nearest, std::hypot(q.X - a.X - t * dx, q.Y - a.Y - t * dy));
        }
      worst = std::max(worst, nearest);
    }
  return worst;
}

// The drawn paths of the layers a script names, by layer, as TPath lists.
std::vector<TPath> PeerPaths(const QJsonValue& Paths) {
  std::vector<TPath> peer;
  for (const QJsonValue& path : Paths.toArray()) {
    TPath points;
    for (const QJsonValue& q : path.toArray())
      points.push_back(TDoublePoint{q.toArray()[0].toDouble(), q.toArray()[1].toDouble()});
    peer.push_back(std::move(points));
  }
  return peer;
}

// Our paths of the entities on Layer, as the map draws them (and how many
// entities that layer holds, and their hatch loops).
std::vector<TPath> OurPaths(const TDwgDatabase& Db, const QString& Layer, int* Found = nullptr,
                            size_t* Loops = nullptr) {
  std::vector<TPath> ours;
  for (int32_t i = 0; i < Db.ModelSpace().Count(); ++i)
    if (const TDwgEntity& e = Db.ModelSpace().Item(i); e.Layer() == Layer) {
      AddPaths(Db, e, [](const TDoublePoint3D& q) { return q; }, ours);
      if (Found) ++*Found;
      if (Loops) *Loops += e.Loops.size();
    }
  return ours;
}

// The peer's paths and ours lie within Tolerance of each other both ways.
void ExpectLikePeer(const std::vector<TPath>& Peer, const std::vector<TPath>& Ours, double Tolerance) {
  EXPECT_LT(Farthest(Peer, Ours), Tolerance);
  EXPECT_LT(Farthest(Densified(Ours), Peer), Tolerance);
}


// Every entity of each layer the script names is drawn where ezdxf draws
// it: its paths and ezdxf's lie within a tolerance of each other both ways
// (hatch edges' arcs are cut into 64 chords a turn, splines to 1/10,000 of
// their size); texts cover ezdxf's cells, one mirrored and upside down by
// its flags (71) too. Before, a circle seen from below at (10, 5) was drawn at
// (10, 5), not (-10, 5), elliptic arcs were whole, splines were not drawn,
// and hatches of polyline, elliptic or spline boundaries were empty.
TEST(DxfReader, ShapesInTheirOwnPlaneCurvesAndHatchBoundariesAsEzdxfDrawsThem) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  for (const QJsonValue& value : PeerShapes()) {
    const QJsonObject drawing = value.toObject();
    const QString version = drawing[QStringLiteral("version")].toString();
    SCOPED_TRACE(version.toStdString());
    const std::unique_ptr<TDwgDatabase> db = ReadPeer(drawing);
    ASSERT_NE(db, nullptr);
    const QJsonObject shapes = drawing[QStringLiteral("shapes")].toObject();
    EXPECT_EQ(shapes.size(), version == QLatin1String("R12") ? 10 : 29);
    for (auto it = shapes.begin(); it != shapes.end(); ++it) {
      SCOPED_TRACE(it.key().toStdString());
      const std::vector<TPath> peer = PeerPaths(it.value());
      int found = 0;
      const std::vector<TPath> ours = OurPaths(*db, it.key(), &found);
      ASSERT_EQ(found, 1);
      ASSERT_FALSE(ours.empty());
      ExpectLikePeer(peer, ours, it.key().startsWith(QLatin1String("hatch")) ? 0.02 : 2e-3);
    }
    const QJsonObject texts = drawing[QStringLiteral("texts")].toObject();
    EXPECT_EQ(texts.size(), 4);
    for (auto it = texts.begin(); it != texts.end(); ++it) {
      SCOPED_TRACE(it.key().toStdString());
      const TDwgEntity* e = FindOnLayer(*db, it.key());
      ASSERT_NE(e, nullptr);
      ExpectCorners(*e, it.value().toArray());
    }
  }
}

// Every hatch was filled solid, a pattern's hiding what lay under it. A
// pattern hatch keeps its pattern's lines as ezdxf reads them (in the
// drawing's plane, for one seen from below too) and is drawn by them, on
// the map and in a file; a solid one of the same boundary is filled.
TEST(DxfReader, PatternHatchesAreDrawnByTheirLines) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  for (const QJsonValue& value : PeerShapes()) {
    const QJsonObject drawing = value.toObject();
    const QString version = drawing[QStringLiteral("version")].toString();
    if (version == QLatin1String("R12")) continue;
    SCOPED_TRACE(version.toStdString());
    const std::unique_ptr<TDwgDatabase> db = ReadPeer(drawing);
    ASSERT_NE(db, nullptr);
    const QJsonObject patterns = drawing[QStringLiteral("patterns")].toObject();
    EXPECT_EQ(patterns.size(), 4);
    for (auto it = patterns.begin(); it != patterns.end(); ++it) {
      SCOPED_TRACE(it.key().toStdString());
      const TDwgEntity* e = FindOnLayer(*db, it.key());
      ASSERT_NE(e, nullptr);
      EXPECT_FALSE(e->SolidFill);
      const QJsonArray lines = it.value().toArray();
      ASSERT_EQ(e->PatternLines.size(), size_t(lines.size()));
      for (size_t k = 0; k < e->PatternLines.size(); ++k) {
        const TDwgPatternLine& ours = e->PatternLines[k];
        const QJsonArray peer = lines[qsizetype(k)].toArray();
        EXPECT_NEAR(std::remainder(Turn(ours.Angle) - TurnDegrees(peer[0].toDouble()), 360.0), 0, 1e-9);
        EXPECT_NEAR(ours.Base.X, peer[1].toDouble(), 1e-9);
        EXPECT_NEAR(ours.Base.Y, peer[2].toDouble(), 1e-9);
        EXPECT_NEAR(ours.Offset.X, peer[3].toDouble(), 1e-9);
        EXPECT_NEAR(ours.Offset.Y, peer[4].toDouble(), 1e-9);
        const QJsonArray dashes = peer[5].toArray();
        ASSERT_EQ(ours.Dashes.size(), size_t(dashes.size()));
        for (size_t j = 0; j < ours.Dashes.size(); ++j)
          EXPECT_NEAR(ours.Dashes[j], dashes[qsizetype(j)].toDouble(), 1e-9);
      }
    }
    // The 20 × 20 square of ANSI31 (lines 3.175 apart at 45°) seen whole:
    // about nine lines of ink, not the square's 40,000 pixels.
    const TDwgEntity* square = FindOnLayer(*db, QStringLiteral("hatch_pattern_plain"));
    ASSERT_NE(square, nullptr);
    TModelRect window;
    window.Xmin = 50, window.Xmax = 70, window.Ymin = 0, window.Ymax = 20;
    auto alone = [&](const TDwgEntity& Kept) {
      db->ModelSpace().DeleteEntities([&](const TDwgEntity& e) { return &e != &Kept; });
    };
    alone(*square);
    for (const bool map : {true, false}) {
      SCOPED_TRACE(map ? "map" : "file");
      const QImage drawn = Picture(*db, window, map);
      EXPECT_GT(InkCount(drawn), 800);
      EXPECT_LT(InkCount(drawn), 10000);
      // The lines at 45° through the pattern's base: the square's middle
      // lies between two of them, its corner (50, 0) on one.
      EXPECT_GT(qGray(drawn.pixel(100, 100)), 160);
    }
    db->ModelSpace().Item(0).SolidFill = true;
    EXPECT_GT(InkCount(Picture(*db, window, true)), 38000);
  }
}

// A circle seen from below, at (10, 5) in its own plane, is drawn about
// (-10, 5) on the map and in a file.
TEST(DxfReader, ACircleSeenFromBelowIsDrawnMirrored) {
  const std::unique_ptr<TDwgDatabase> db = ReadDxfData(
      DxfGroups({"0", "CIRCLE", "8", "0", "10", "10", "20", "5", "40", "3", "210", "0", "220", "0", "230", "-1"}));
  ASSERT_NE(db, nullptr);
  TModelRect window;
  window.Xmin = -14, window.Xmax = -6, window.Ymin = 1, window.Ymax = 9;
  for (const bool map : {true, false}) {
    SCOPED_TRACE(map ? "map" : "file");
    const QRect ink = InkBounds(Picture(*db, window, map));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 100, 2);
    EXPECT_NEAR(ink.center().y(), 100, 2);
    EXPECT_NEAR(ink.width(), 150, 3);
  }
}

// An elliptic arc keeps its parameters and a text seen from below its
// turn upside down when the drawing is written and read back, at R2000.
TEST(DxfReader, EllipticArcsAndMirroredTextsAreWrittenBack) {
  const std::unique_ptr<TDwgDatabase> db = ReadDxfData(DxfGroups(
      {"0", "ELLIPSE", "8", "0", "10", "1", "20", "2", "11", "4", "21", "3", "40", "0.5", "41", "1", "42", "4", "0",
       "TEXT", "8", "0", "10", "10", "20", "5", "40", "2", "50", "30", "1", "Снизу", "210", "0", "220", "0", "230",
       "-1"}));
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->ModelSpace().Count(), 2);
  EXPECT_EQ(db->ModelSpace().Item(1).TextGeneration, 4);
  TDwgEntity* hatch = db->ModelSpace().AddHatch(1, QStringLiteral("ANSI33"), false);
  hatch->Loops = {{{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}}};
  hatch->SolidFill = false;
  hatch->PatternLines = {TDwgPatternLine{M_PI / 4, {0, 0}, {-2.245, 2.245}, {}},
                         TDwgPatternLine{M_PI / 4, {4.49, 0}, {-2.245, 2.245}, {6.35, -3.175}}};
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("back.dxf"));
  SaveDrawingDxf(*db, file, TDxfVersion::R2000);
  const std::unique_ptr<TDwgDatabase> back = ReadDxfFile(file);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->ModelSpace().Count(), 3);
  const TDwgEntity& arc = back->ModelSpace().Item(0);
  ASSERT_EQ(arc.Kind(), TDwgEntityKind::Ellipse);
  EXPECT_TRUE(EllipseArc(arc));
  EXPECT_NEAR(arc.StartAngle, 1, 1e-9);
  EXPECT_NEAR(arc.EndAngle, 4, 1e-9);
  const TDwgEntity& text = back->ModelSpace().Item(1);
  EXPECT_EQ(text.TextGeneration, 4);
  EXPECT_NEAR(text.Points[0].X, -10, 1e-9);
  EXPECT_NEAR(Turn(text.Rotation), 150, 1e-9);
  const TDwgEntity& pattern = back->ModelSpace().Item(2);
  EXPECT_FALSE(pattern.SolidFill);
  EXPECT_EQ(pattern.PatternName, QStringLiteral("ANSI33"));
  ASSERT_EQ(pattern.PatternLines.size(), 2u);
  EXPECT_NEAR(pattern.PatternLines[1].Angle, M_PI / 4, 1e-12);
  EXPECT_DOUBLE_EQ(pattern.PatternLines[1].Base.X, 4.49);
  EXPECT_DOUBLE_EQ(pattern.PatternLines[1].Offset.Y, 2.245);
  EXPECT_EQ(pattern.PatternLines[1].Dashes, (std::vector<double>{6.35, -3.175}));

  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  const auto run = testing::RunPeer(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import sys, ezdxf\nh = ezdxf.readfile(sys.argv[1]).modelspace().query('HATCH')[0]\n"
                      "print(h.dxf.pattern_name, h.dxf.solid_fill, [list(l.dash_length_items) for l in h.pattern.lines])"),
       file});
  ASSERT_TRUE(run.Ok()) << run.Failure() << run.Err.toStdString();
  EXPECT_EQ(run.Out.trimmed(), "ANSI33 0 [[], [6.35, -3.175]]");
}

// An MTEXT seen from below is drawn upside down about its point (as ezdxf
// draws it): its lines go up from it, not down, on the map and in a file.
TEST(DxfReader, AnMTextSeenFromBelowIsDrawnUpsideDown) {
  for (const bool below : {false, true}) {
    SCOPED_TRACE(below ? "below" : "above");
    const std::unique_ptr<TDwgDatabase> db = ReadDxfData(DxfGroups(
        {"0", "MTEXT", "8", "0", "10", "-8", "20", "0", "40", "2", "1", "HHHH", "210", "0", "220", "0", "230",
         below ? "-1" : "1"}));
    ASSERT_NE(db, nullptr);
    for (const bool map : {true, false}) {
      const QRect ink = InkBounds(Picture(*db, Square(10), map));
      ASSERT_FALSE(ink.isEmpty());
      // The point (-8, 0) is the device's (20, 100), 10 pixels a unit.
      if (below) EXPECT_LE(ink.bottom(), 101);
      else EXPECT_GE(ink.top(), 99);
      EXPECT_GT(ink.height(), 10);
    }
  }
}


// Shapes a converter writes in blocks of blocks, each in its own plane:
// inserts seen from below holding inserts and arcs seen from below,
// mirrored inserts, a hatch in a mirrored block, extrusions not of unit
// length, closed and rational splines, an elliptic arc that starts after it
// ends, a round one, and entities whose points are the drawing's own (a line
// and a spline with an extrusion), each drawn where ezdxf draws it.
const char* const kNestedScript = R"(
import sys, os, json, math
import ezdxf
from ezdxf import path
from ezdxf.math import Vec3

def flat(p):
    return [[v.x, v.y] for v in p.flattening(0.0001, segments=16)]

# A block's entities by the product of the inserts' matrices: ezdxf 0.18's
# virtual entities of an insert in a block scaled unevenly lose its shear.
def drawn(e, out, m=None):
    t = e.dxftype()
    if t == 'INSERT':
        inner = e.matrix44() if m is None else e.matrix44() @ m
        for v in doc.blocks[e.dxf.name]:
            drawn(v, out, inner)
        return
    if t == 'HATCH':
        paths = list(path.from_hatch(e))
    elif t == 'SPLINE':
        points = list(e.construction_tool().flattening(0.0001, segments=8))
        out.append([[v.x, v.y] for v in (m.transform_vertices(points) if m else points)])
        return
    else:
        paths = [path.make_path(e)]
    out.extend(flat(p.transform(m) if m else p) for p in paths)

BELOW, TILTED = (0, 0, -1), (1, 2, 3)
out = []
for version in sys.argv[2:]:
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    new = version != 'R12'
    def at(layer, ext): return {'layer': layer, 'extrusion': ext}
    leaf = doc.blocks.new('LEAF')
    leaf.add_arc((2, 1), 1.5, 20, 160, dxfattribs={'extrusion': BELOW})
    leaf.add_line((0, 0), (3, 2))
    leaf.add_circle((4, 0), 0.5, dxfattribs={'extrusion': (0, 0, -2.5)})
    inner = doc.blocks.new('INNER')
    inner.add_blockref('LEAF', (3, 1), dxfattribs={'extrusion': BELOW, 'rotation': 25, 'xscale': 2, 'yscale': 0.5})
    inner.add_arc((0, 0), 2, 200, 330, dxfattribs={'extrusion': BELOW})
    if new:
        inner.add_lwpolyline([(0, 0, 0.4), (4, 0, 0), (4, 3, -0.7)], format='xyb', dxfattribs={'extrusion': BELOW, 'elevation': 1.5})
    msp.add_blockref('INNER', (30, 10), dxfattribs={'layer': 'nested_mirrored', 'xscale': -1, 'rotation': 40})
    msp.add_blockref('INNER', (30, -10), dxfattribs={'layer': 'nested_below', 'extrusion': BELOW, 'rotation': -15, 'yscale': 1.5})
    msp.add_circle((10, 5), 3, dxfattribs=at('circle_below_long', (0, 0, -2.5)))
    msp.add_arc((10, 5), 4, 300, 40, dxfattribs=at('arc_below_past_zero', BELOW))
    msp.add_line((1, 2), (7, 3), dxfattribs=at('line_below', BELOW))
    msp.add_polyline2d([(0, 0, 0.5), (8, 0, -0.2), (8, 6, -1), (2, 9, 0)], format='xyb', close=False,
                       dxfattribs=dict(at('polyline_open_below', BELOW), elevation=(0, 0, 3)))
    if new:
        msp.add_ellipse((3, 4, 0), (5, 0, 0), 1.0, 0.3, 2.5, dxfattribs={'layer': 'ellipse_round_arc'})
        msp.add_ellipse((3, 4, 0), (5, 1, 0), 0.4, 4.0, 1.0, dxfattribs=at('ellipse_start_after_end_below', BELOW))
        cps = [(0, 0, 0), (3, 6, 0), (6, -2, 0), (9, 5, 0), (12, 0, 0), (6, -4, 0)]
        msp.add_spline(dxfattribs={'layer': 'spline_closed'}).set_closed(cps, degree=3)
        msp.add_spline(dxfattribs={'layer': 'spline_closed_rational'}).set_closed_rational(cps, [1, 3, 0.5, 2, 1, 2], degree=3)
        msp.add_open_spline(cps, degree=3, dxfattribs={'layer': 'spline_below', 'extrusion': BELOW})
        h = msp.add_hatch(dxfattribs=at('hatch_mixed_below', BELOW))
        # Round clockwise: a clockwise arc edge's angles are those of the
        # counter-clockwise arc mirrored.
        e = h.paths.add_edge_path(flags=1)
        e.add_arc((0, 5), 5, 90, 270, ccw=False)
        e.add_line((0, 10), (10, 10))
        e.add_arc((10, 5), 5, -90, 90, ccw=False)
        e.add_line((10, 0), (0, 0))
        e = h.paths.add_edge_path(flags=16)
        e.add_ellipse((5, 5), (2, 0), 0.5, 0, 360)
        h.paths.add_polyline_path([(1, 1, 0.3), (3, 1, 0), (3, 3, 0), (1, 3, 0)], is_closed=True, flags=16)
        h = msp.add_hatch(dxfattribs={'layer': 'hatch_arcs_past_zero'})
        e = h.paths.add_edge_path()
        e.add_arc((0, 0), 6, 300, 40)
        e.add_line(e.edges[-1].end_point, (0, 0))
        e.add_line((0, 0), e.edges[0].start_point)
        e = h.paths.add_edge_path()
        e.add_arc((20, 0), 3, 0, 360, ccw=False)
        blk = doc.blocks.new('HATCHED')
        hb = blk.add_hatch(dxfattribs={'extrusion': BELOW})
        hb.paths.add_polyline_path([(0, 0, 0.5), (6, 0, 0), (6, 4, 0), (0, 4, 0)], is_closed=True, flags=1)
        msp.add_blockref('HATCHED', (60, 5), dxfattribs={'layer': 'hatch_in_mirrored_block', 'yscale': -2, 'rotation': 10})
    file = os.path.join(sys.argv[1], 'attack_' + version + '.dxf')
    doc.saveas(file)
    doc = ezdxf.readfile(file)
    entry = {'version': version, 'file': file, 'shapes': {}}
    for e in doc.modelspace():
        paths = []
        drawn(e, paths)
        entry['shapes'].setdefault(e.dxf.layer, []).extend(paths)
    out.append(entry)
print(json.dumps(out, ensure_ascii=False))
)";

TEST(DxfReader, NestedBlocksInTheirOwnPlanesAndClosedSplinesAsEzdxfDrawsThem) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QJsonArray drawings = RunShapesScript(kNestedScript, dir.path());
  ASSERT_EQ(drawings.size(), qsizetype(std::size(kShapeVersions)));
  for (const QJsonValue& value : drawings) {
    const QJsonObject drawing = value.toObject();
    const QString version = drawing[QStringLiteral("version")].toString();
    SCOPED_TRACE(version.toStdString());
    const std::unique_ptr<TDwgDatabase> db = ReadPeer(drawing);
    ASSERT_NE(db, nullptr);
    const QJsonObject shapes = drawing[QStringLiteral("shapes")].toObject();
    EXPECT_EQ(shapes.size(), version == QLatin1String("R12") ? 6 : 14);
    for (auto it = shapes.begin(); it != shapes.end(); ++it) {
      SCOPED_TRACE(it.key().toStdString());
      const std::vector<TPath> peer = PeerPaths(it.value());
      const std::vector<TPath> ours = OurPaths(*db, it.key());
      ASSERT_FALSE(ours.empty());
      ExpectLikePeer(peer, ours, it.key().startsWith(QLatin1String("hatch")) ? 0.02 : 2e-3);
    }
  }
}

// Inserts on tilted planes (a block of a square, a circle and an arc, one
// in a block inserted flat, one holding a block inserted flat and mirrored,
// one nearly edge-on and mirrored) and hatch
// boundaries whose edges are written against their loop's direction (lines,
// arcs, elliptic arcs and splines turned round, edges that go before the
// loop's start, a loop that begins after a closed one).
const char* const kTiltedScript = R"(
import sys, os, json, math
import ezdxf
from ezdxf import path

def flat(p):
    return [[v.x, v.y] for v in p.flattening(0.0001, segments=16)]

# A block's entities by the product of the inserts' matrices (each with its
# plane), a hatch by each loop of its boundary.
def drawn(doc, e, out, m=None):
    if e.dxftype() == 'INSERT':
        inner = e.matrix44() if m is None else e.matrix44() @ m
        for v in doc.blocks[e.dxf.name]:
            drawn(doc, v, out, inner)
        return
    paths = list(path.from_hatch(e)) if e.dxftype() == 'HATCH' else [path.make_path(e)]
    for p in paths:
        for s in p.sub_paths():
            out.append(flat(s.transform(m) if m else s))

out = []
for version in sys.argv[2:]:
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    sq = doc.blocks.new('SQ')
    for a, b in (((0, 0), (2, 0)), ((2, 0), (2, 2)), ((2, 2), (0, 2)), ((0, 2), (0, 0))):
        sq.add_line(a, b)
    sq.add_circle((1, 1), 1)
    sq.add_arc((1, 1), 0.5, 30, 200)
    msp.add_blockref('SQ', (5, 3, 1), dxfattribs={'layer': 'insert_tilted', 'extrusion': (1, 2, 3), 'rotation': 30,
                                                   'xscale': 1.5, 'yscale': 0.7})
    tilted = doc.blocks.new('TILTED')
    tilted.add_blockref('SQ', (1, 1, 0), dxfattribs={'extrusion': (0, 1, 1), 'rotation': 20})
    tilted.add_circle((0, 0), 2)
    msp.add_blockref('TILTED', (20, 0, 2), dxfattribs={'layer': 'insert_tilted_in_block', 'xscale': 2, 'rotation': -40})
    level = doc.blocks.new('FLAT')
    level.add_blockref('SQ', (1, 1, 0), dxfattribs={'rotation': 20, 'xscale': -1})
    level.add_circle((0, 0), 2)
    msp.add_blockref('FLAT', (20, 20, 2), dxfattribs={'layer': 'block_in_tilted_insert', 'extrusion': (2, -1, 2),
                                                      'xscale': 2, 'rotation': -40})
    msp.add_blockref('SQ', (-10, 5, 0), dxfattribs={'layer': 'insert_steep', 'extrusion': (1, 0, 0.05), 'yscale': -1})
    # A block of points at heights about a raised base point; a tilted
    # insert (lifted off its block's plane, scaled in height), one of that
    # block seen from below, and points at heights in a block itself
    # inserted tilted, that inserted flat in turn.
    raised = doc.blocks.new('RAISED', base_point=(0.5, 0.5, 1))
    raised.add_circle((1, 1, 2), 1)
    raised.add_arc((0, 0, -1.5), 2, 10, 120)
    raised.add_line((0, 0, 0), (2, 1, 3))
    if version != 'R12':
        raised.add_lwpolyline([(0, 0), (2, 0), (2, 2)], dxfattribs={'elevation': 1.5})
    else:
        raised.add_polyline2d([(0, 0), (2, 0), (2, 2)], dxfattribs={'elevation': (0, 0, 1.5)})
    nested = doc.blocks.new('NESTED')
    nested.add_blockref('SQ', (1, 1, 0.5), dxfattribs={'extrusion': (0, 1, 1), 'rotation': 20, 'zscale': 2})
    nested.add_circle((0, 0, 1.5), 2)
    nested.add_line((0, 0, 0), (3, 1, 2))
    nested.add_blockref('RAISED', (4, 0, 1), dxfattribs={'extrusion': (0, 0, -1), 'rotation': 35})
    msp.add_blockref('NESTED', (30, -20, 1), dxfattribs={'layer': 'tilted_in_tilted', 'extrusion': (1, -2, 2),
                                                         'rotation': 15, 'xscale': 1.5})
    outer = doc.blocks.new('OUTER')
    outer.add_blockref('NESTED', (2, 3, 1), dxfattribs={'extrusion': (-1, 1, 3), 'rotation': 50})
    msp.add_blockref('OUTER', (-20, -20, 0), dxfattribs={'layer': 'tilted_in_tilted_in_flat', 'rotation': 30,
                                                         'xscale': 0.8})
    msp.add_blockref('RAISED', (0, -40, 0), dxfattribs={'layer': 'heights_in_tilted', 'extrusion': (2, 1, 1.5),
                                                        'rotation': -25, 'zscale': 1.5})
    # Upright (a wall's plane, seen edge-on from above): its block's X and
    # Y drawn onto a line, its heights across it.
    msp.add_blockref('RAISED', (0, 40, 0), dxfattribs={'layer': 'insert_upright', 'extrusion': (0, -1, 0),
                                                       'rotation': 20, 'zscale': 1.5})
    if version != 'R12':
        # A hatch at a height in a block inserted tilted.
        raised_hatch = doc.blocks.new('RAISED_HATCH')
        h = raised_hatch.add_hatch(dxfattribs={'elevation': (0, 0, 2)})
        h.paths.add_polyline_path([(0, 0), (3, 0), (3, 2), (0, 2)])
        raised_hatch.add_line((0, 0, 0), (3, 0, 0))
        msp.add_blockref('RAISED_HATCH', (0, 60, 0), dxfattribs={'layer': 'tilted_hatch', 'extrusion': (1, 2, 2),
                                                                 'rotation': 10})
        def hatch(layer, loops):
            h = msp.add_hatch(dxfattribs={'layer': layer})
            for edges in loops:
                e = h.paths.add_edge_path()
                for kind, *args in edges:
                    getattr(e, 'add_' + kind)(*args)
        hatch('hatch_reversed_lines', [[('line', (0, 0), (10, 0)), ('line', (10, 10), (10, 0)),
                                        ('line', (10, 10), (0, 10)), ('line', (0, 0), (0, 10))]])
        hatch('hatch_reversed_curves', [[('line', (20, 0), (20, 10)), ('line', (30, 10), (20, 10)),
                                         ('arc', (30, 5), 5, -90, 90), ('ellipse', (25, 0), (5, 0), 0.4, 180, 360)]])
        hatch('hatch_reversed_spline', [[('line', (0, -25), (0, -20)),
                                         ('spline', None, [(10, -20), (7, -15), (3, -15), (0, -20)], [0, 0, 0, 0, 1, 1, 1, 1], None, 3),
                                         ('line', (10, -20), (10, -25)), ('line', (10, -25), (0, -25))]])
        hatch('hatch_before_its_start', [[('line', (40, 0), (50, 0)), ('line', (40, 10), (40, 0)),
                                          ('line', (50, 10), (50, 0)), ('line', (40, 10), (50, 10))],
                                         [('line', (60, 0), (70, 0)), ('line', (60, 0), (60, 10)),
                                          ('line', (70, 10), (60, 10)), ('line', (70, 0), (70, 10))]])
        hatch('hatch_loop_after_closed', [[('arc', (85, 5), 3, 0, 360), ('line', (95, 0), (100, 0)),
                                           ('line', (100, 5), (100, 0)), ('line', (95, 0), (100, 5))]])
    file = os.path.join(sys.argv[1], 'joined_' + version + '.dxf')
    doc.saveas(file)
    doc = ezdxf.readfile(file)
    entry = {'version': version, 'file': file, 'shapes': {}}
    for e in doc.modelspace():
        paths = []
        drawn(doc, e, paths)
        entry['shapes'].setdefault(e.dxf.layer, []).extend(paths)
    out.append(entry)
print(json.dumps(out))
)";

// A block inserted on a tilted plane was drawn by its point and turn only,
// unskewed (its square a square where ezdxf draws a parallelogram, its
// circle round where ezdxf draws an ellipse); a hatch edge written against
// its loop's direction was drawn as written (a diagonal across the fill).
// Each is drawn where ezdxf draws it: the paths both ways within the
// tolerance, each insert's ink where ezdxf's extent lies, on the map and in
// a file, and written back with its plane.
TEST(DxfReader, TiltedInsertsAndHatchEdgesAgainstTheirLoopAsEzdxfDrawsThem) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QJsonArray drawings = RunShapesScript(kTiltedScript, dir.path());
  ASSERT_EQ(drawings.size(), qsizetype(std::size(kShapeVersions)));
  for (const QJsonValue& value : drawings) {
    const QJsonObject drawing = value.toObject();
    const QString version = drawing[QStringLiteral("version")].toString();
    SCOPED_TRACE(version.toStdString());
    const std::unique_ptr<TDwgDatabase> db = ReadPeer(drawing);
    ASSERT_NE(db, nullptr);
    // Written back (at R12 for the R12 file), the inserts keep their planes.
    const QString written = dir.filePath(QStringLiteral("back_") + version + QStringLiteral(".dxf"));
    SaveDrawingDxf(*db, written, version == QLatin1String("R12") ? TDxfVersion::R12 : TDxfVersion::R2000);
    const std::unique_ptr<TDwgDatabase> back = ReadDxfFile(written);
    ASSERT_NE(back, nullptr);
    const QJsonObject shapes = drawing[QStringLiteral("shapes")].toObject();
    EXPECT_EQ(shapes.size(), version == QLatin1String("R12") ? 8 : 14);
    for (auto it = shapes.begin(); it != shapes.end(); ++it) {
      SCOPED_TRACE(it.key().toStdString());
      const std::vector<TPath> peer = PeerPaths(it.value());
      const bool hatch = it.key().startsWith(QLatin1String("hatch"));
      for (const TDwgDatabase* read : {db.get(), back.get()}) {
        // The writer's hatches are its own test's (it writes them flat, their
        // heights left out).
        if ((hatch || it.key() == QLatin1String("tilted_hatch")) && read == back.get()) continue;
        size_t loops = 0;
        const std::vector<TPath> ours = OurPaths(*read, it.key(), nullptr, &loops);
        ASSERT_FALSE(ours.empty());
        ExpectLikePeer(peer, ours, hatch ? 0.02 : 2e-3);
        if (hatch) EXPECT_EQ(loops, peer.size());
      }
      if (hatch) continue;
      // Drawn: the insert alone, in a window of ezdxf's extent and a margin
      // of a fifth of it, covers the middle 5/7 of the picture.
      TModelRect box;
      box.Xmin = box.Ymin = INFINITY;
      box.Xmax = box.Ymax = -INFINITY;
      for (const TPath& path : peer)
        for (const TDoublePoint& q : path) {
          box.Xmin = std::min(box.Xmin, q.X), box.Xmax = std::max(box.Xmax, q.X);
          box.Ymin = std::min(box.Ymin, q.Y), box.Ymax = std::max(box.Ymax, q.Y);
        }
      // Its extent holds ezdxf's, not far past it (a box about each part
      // of the block, taken through the inserts' planes; curves by their
      // points, which ezdxf's paths of Bezier arcs pass by up to 0.03% of
      // a radius).
      const double size = std::max(box.Xmax - box.Xmin, box.Ymax - box.Ymin);
      const double bezier = 3e-4 * size;
      for (int32_t i = 0; i < db->ModelSpace().Count(); ++i)
        if (const TDwgEntity& e = db->ModelSpace().Item(i); e.Layer() == it.key()) {
          const TModelRect extent = e.GetBoundingBox();
          EXPECT_LE(extent.Xmin, box.Xmin + bezier);
          EXPECT_GE(extent.Xmax, box.Xmax - bezier);
          EXPECT_LE(extent.Ymin, box.Ymin + bezier);
          EXPECT_GE(extent.Ymax, box.Ymax - bezier);
          EXPECT_GT(extent.Xmin, box.Xmin - size / 2);
          EXPECT_LT(extent.Xmax, box.Xmax + size / 2);
          EXPECT_GT(extent.Ymin, box.Ymin - size / 2);
          EXPECT_LT(extent.Ymax, box.Ymax + size / 2);
        }
      const double half = size / 2 * 1.4;
      const double cx = (box.Xmin + box.Xmax) / 2, cy = (box.Ymin + box.Ymax) / 2;
      TModelRect window;
      window.Xmin = cx - half, window.Xmax = cx + half, window.Ymin = cy - half, window.Ymax = cy + half;
      const std::unique_ptr<TDwgDatabase> alone = ReadPeer(drawing);
      ASSERT_NE(alone, nullptr);
      const QString layer = it.key();
      alone->ModelSpace().DeleteEntities([&](const TDwgEntity& e) { return e.Layer() != layer; });
      ASSERT_EQ(alone->ModelSpace().Count(), 1);
      const double pixels = 200 / (2 * half);
      const QRect expected(QPoint(int(std::lround((box.Xmin - window.Xmin) * pixels)),
                                  int(std::lround((window.Ymax - box.Ymax) * pixels))),
                           QPoint(int(std::lround((box.Xmax - window.Xmin) * pixels)),
                                  int(std::lround((window.Ymax - box.Ymin) * pixels))));
      for (const bool map : {true, false}) {
        SCOPED_TRACE(map ? "map" : "file");
        const QRect ink = InkBounds(Picture(*alone, window, map));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR(ink.left(), expected.left(), 3);
        EXPECT_NEAR(ink.right(), expected.right(), 3);
        EXPECT_NEAR(ink.top(), expected.top(), 3);
        EXPECT_NEAR(ink.bottom(), expected.bottom(), 3);
      }
    }
  }
}

// Hostile hatch boundaries and insert arrays on tilted planes, written by
// ezdxf and drawn by it; mode "read" draws a file the program wrote.
const char* const kHostileScript = R"(
import sys, os, json, math
import ezdxf
from ezdxf import path

def flat(p):
    return [[v.x, v.y] for v in p.flattening(0.0001, segments=16)]

def drawn(doc, e, out, m=None):
    if e.dxftype() == 'INSERT':
        if e.mcount > 1:
            for v in e.multi_insert():
                drawn(doc, v, out, m)
            return
        inner = e.matrix44() if m is None else e.matrix44() @ m
        for v in doc.blocks[e.dxf.name]:
            drawn(doc, v, out, inner)
        return
    paths = list(path.from_hatch(e)) if e.dxftype() == 'HATCH' else [path.make_path(e)]
    for p in paths:
        for s in p.sub_paths():
            out.append(flat(s.transform(m) if m else s))

def shapes(file):
    doc = ezdxf.readfile(file)
    found = {}
    for e in doc.modelspace():
        paths = []
        drawn(doc, e, paths)
        found.setdefault(e.dxf.layer, []).extend(paths)
    return found

if sys.argv[1] == 'read':
    print(json.dumps([shapes(f) for f in sys.argv[2:]]))
    sys.exit(0)

out = []
for version in sys.argv[3:]:
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    sq = doc.blocks.new('SQ')
    for a, b in (((0, 0), (2, 0)), ((2, 0), (2, 1)), ((2, 1), (0, 1)), ((0, 1), (0, 0))):
        sq.add_line(a, b)
    sq.add_circle((1, 0.5), 0.4)
    msp.add_blockref('SQ', (5, 3, 1), dxfattribs={'layer': 'array_tilted', 'extrusion': (1, 2, 3), 'rotation': 30,
                                                   'xscale': 1.5, 'column_count': 3, 'row_count': 2,
                                                   'column_spacing': 4, 'row_spacing': 3})
    msp.add_blockref('SQ', (5, 3, 1), dxfattribs={'layer': 'array_below', 'extrusion': (0, 0, -1), 'rotation': 20,
                                                   'column_count': 3, 'row_count': 2,
                                                   'column_spacing': 4, 'row_spacing': 3})
    msp.add_blockref('SQ', (-5, 3, 0), dxfattribs={'layer': 'insert_long_normal', 'extrusion': (0, 300, 400),
                                                    'rotation': 10})
    tilted = doc.blocks.new('TILTED')
    tilted.add_blockref('SQ', (1, 1, 0), dxfattribs={'extrusion': (0, 1, 1), 'rotation': 20, 'column_count': 2,
                                                     'column_spacing': 3})
    msp.add_blockref('TILTED', (20, 0, 2), dxfattribs={'layer': 'nested_tilted', 'xscale': 2, 'rotation': -40})
    if version != 'R12':
        def hatch(layer, loops):
            h = msp.add_hatch(dxfattribs={'layer': layer})
            for edges in loops:
                e = h.paths.add_edge_path()
                for kind, *args in edges:
                    getattr(e, 'add_' + kind)(*args)
        hatch('hatch_zero_radius_arc', [[('line', (0, 0), (10, 0)), ('line', (10, 0), (10, 10)),
                                         ('arc', (50, 50), 0, 0, 90), ('line', (10, 10), (0, 10)),
                                         ('line', (0, 10), (0, 0))]])
        hatch('hatch_null_ellipse', [[('line', (0, 0), (10, 0)), ('line', (10, 0), (10, 10)),
                                      ('ellipse', (50, 50), (1e-13, 0), 0.5, 0, 90), ('line', (10, 10), (0, 10)),
                                      ('line', (0, 10), (0, 0))]])
        hatch('hatch_zero_length_lines', [[('line', (0, 0), (0, 0)), ('line', (0, 0), (10, 0)),
                                           ('line', (10, 0), (10, 0)), ('line', (10, 10), (10, 0)),
                                           ('line', (10, 10), (0, 10)), ('line', (0, 0), (0, 10))]])
        hatch('hatch_lone_point_first', [[('line', (50, 50), (50, 50)), ('line', (0, 0), (10, 0)),
                                          ('line', (10, 0), (5, 8)), ('line', (0, 0), (5, 8))]])
        hatch('hatch_one_clockwise_arc', [[('arc', (5, 5), 4, 30, 300, False)]])
        hatch('hatch_clockwise_circle', [[('arc', (5, 5), 4, 0, 360, False)]])
        hatch('hatch_both_ends_meet', [[('line', (0, 0), (10, 0)), ('line', (10, 0), (5, 8)),
                                        ('line', (0, 0), (5, 8))]])
        hatch('hatch_nearly_closed', [[('line', (10, 10), (20, 10)), ('line', (20, 10), (20, 20)),
                                       ('line', (20, 20), (10, 20)), ('line', (10, 20), (10 + 5e-9, 10 - 5e-9)),
                                       ('line', (20, 0), (30, 0)), ('line', (30, 0), (25, 8)),
                                       ('line', (25, 8), (20, 0))]])
        hatch('hatch_gap_joined', [[('line', (0, 0), (10, 0)), ('line', (10, 0), (10, 10)),
                                    ('line', (10, 10), (0, 10)), ('line', (0, 10), (0.001, 0.002)),
                                    ('line', (20, 0), (30, 0)), ('line', (30, 0), (25, 8))]])
        n = 1500
        ring = [(100 + 10 * math.cos(2 * math.pi * k / n), 10 * math.sin(2 * math.pi * k / n)) for k in range(n)]
        edges = []
        for k in range(n):
            a, b = ring[k], ring[(k + 1) % n]
            edges.append(('line', b, a) if k % 2 else ('line', a, b))
        # Half before the loop's start, half after it.
        hatch('hatch_many_reversed', [edges[n // 2:] + edges[:n // 2][::-1]])
    file = os.path.join(sys.argv[2], 'hostile_' + version + '.dxf')
    doc.saveas(file)
    out.append({'version': version, 'file': file, 'shapes': shapes(file)})
print(json.dumps(out))
)";

// Hatch edges ezdxf leaves out (an arc of no radius, an ellipse of no axis)
// or joins in ways of their own (lines of no length, a lone point before a
// loop, an edge meeting both ends, a loop closed within or short of the
// tolerance, a clockwise arc or circle alone, 1,500 lines each the other
// way round, half of them before the loop's start), insert arrays on a
// tilted plane and seen from below, and a block holding a tilted array
// inserted flat: drawn as ezdxf draws them, and the inserts the program
// writes back drawn by ezdxf where they were.
TEST(DxfReader, HostileHatchEdgesAndTiltedArraysAsEzdxfDrawsThem) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QJsonArray drawings = RunShapesScript(kHostileScript, dir.path(), {QStringLiteral("make")});
  ASSERT_EQ(drawings.size(), qsizetype(std::size(kShapeVersions)));
  QStringList written;
  std::vector<QJsonObject> originals;
  for (const QJsonValue& value : drawings) {
    const QJsonObject drawing = value.toObject();
    const QString version = drawing[QStringLiteral("version")].toString();
    SCOPED_TRACE(version.toStdString());
    const std::unique_ptr<TDwgDatabase> db = ReadPeer(drawing);
    ASSERT_NE(db, nullptr);
    const QJsonObject shapes = drawing[QStringLiteral("shapes")].toObject();
    EXPECT_EQ(shapes.size(), version == QLatin1String("R12") ? 4 : 14);
    for (auto it = shapes.begin(); it != shapes.end(); ++it) {
      SCOPED_TRACE(it.key().toStdString());
      const std::vector<TPath> peer = PeerPaths(it.value());
      const bool hatch = it.key().startsWith(QLatin1String("hatch"));
      size_t loops = 0;
      const std::vector<TPath> ours = OurPaths(*db, it.key(), nullptr, &loops);
      ASSERT_FALSE(ours.empty());
      ExpectLikePeer(peer, ours, hatch ? 0.02 : 2e-3);
      if (hatch) EXPECT_EQ(loops, peer.size());
    }
    originals.push_back(shapes);
    for (const TDxfVersion to : {TDxfVersion::R12, TDxfVersion::R2000}) {
      written << dir.filePath(QStringLiteral("back_%1_%2.dxf").arg(version).arg(to == TDxfVersion::R12 ? 12 : 2000));
      SaveDrawingDxf(*db, written.back(), to);
    }
  }
  // ezdxf draws the inserts the program wrote where it drew them first.
  QStringList readArgs{QStringLiteral("-c"), QString::fromUtf8(kHostileScript), QStringLiteral("read")};
  readArgs << written;
  const auto back = testing::RunPeer(QStringLiteral("/usr/bin/python3"), readArgs);
  ASSERT_TRUE(back.Ok()) << back.Failure() << back.Err.toStdString();
  const QJsonArray redrawn = QJsonDocument::fromJson(back.Out).array();
  ASSERT_EQ(redrawn.size(), written.size());
  for (qsizetype k = 0; k < redrawn.size(); ++k) {
    SCOPED_TRACE(written[k].toStdString());
    const QJsonObject first = originals[size_t(k / 2)], again = redrawn[k].toObject();
    for (const QString& layer : {QStringLiteral("array_tilted"), QStringLiteral("array_below"),
                                 QStringLiteral("insert_long_normal"), QStringLiteral("nested_tilted")}) {
      SCOPED_TRACE(layer.toStdString());
      const std::vector<TPath> before = PeerPaths(first[layer]), after = PeerPaths(again[layer]);
      ASSERT_FALSE(after.empty());
      EXPECT_LT(Farthest(before, after), 2e-3);
      EXPECT_LT(Farthest(after, before), 2e-3);
    }
  }
}

// Dimensions, leaders, polylines of widths, hatch styles, 3D faces with
// hidden edges and MTEXT attachment points: each case a file of its own at
// each version, drawn by ezdxf's drawing frontend into a backend that keeps
// what it draws (lines, filled areas, texts by their baseline's start,
// measured as the stand-in font above), with ezdxf's extent of it.
const char* const kAnnotationScript = R"(
import sys, json, math, os, ezdxf
from ezdxf import bbox
from ezdxf.math import Vec3
from ezdxf.tools.fonts import FontMeasurements
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.backend import Backend

class Keeper(Backend):
    def __init__(self):
        super().__init__()
        self.lines, self.fills, self.texts = [], [], []
    def set_background(self, color): pass
    def draw_point(self, pos, properties): pass
    def draw_line(self, start, end, properties): self.lines.append([[start.x, start.y], [end.x, end.y]])
    def draw_filled_polygon(self, points, properties): self.fills.append([[[p.x, p.y] for p in points]])
    def draw_filled_paths(self, paths, holes, properties):
        rings = [[[v.x, v.y] for v in p.flattening(0.0001, segments=16)] for p in list(paths) + list(holes)]
        self.fills.append(rings)
    def draw_text(self, text, transform, properties, cap_height):
        o = transform.transform(Vec3(0, 0, 0))
        self.texts.append({'text': text, 'x': o.x, 'y': o.y, 'cap': cap_height})
    def get_font_measurements(self, cap_height, font=None):
        return FontMeasurements(0, 0.73 * cap_height, 0.55 * cap_height, 0.24 * cap_height)
    def get_text_line_width(self, text, cap_height, font=None): return len(text) * 0.6 * cap_height
    def clear(self): pass
    def finalize(self): pass

def hatch(msp, style):
    h = msp.add_hatch(color=1)
    h.dxf.hatch_style = style
    h.paths.add_polyline_path([(0, 0), (20, 0), (20, 20), (0, 20)], is_closed=True, flags=1)
    e = h.paths.add_edge_path(flags=16)
    e.add_line((4, 4), (16, 4))
    e.add_arc((16, 10), 6, -90, 90)
    e.add_line((16, 16), (4, 16))
    e.add_line((4, 16), (4, 4))
    e = h.paths.add_edge_path(flags=0)
    e.add_ellipse((11, 10), (4, 0), 0.5)

def cases(version):
    new = version != 'R12'
    def dim_linear(msp):
        msp.add_line((0, 0), (20, 0))
        msp.add_linear_dim(base=(0, 5), p1=(0, 0), p2=(20, 0)).render()
    def dim_aligned(msp): msp.add_aligned_dim(p1=(0, 0), p2=(10, 6), distance=3).render()
    def dim_radius(msp): msp.add_radius_dim(center=(0, 0), radius=5, angle=45).render()
    def leader(msp): msp.add_leader([(0, 0), (5, 5), (10, 5)])
    def band_const(msp):
        msp.add_lwpolyline([(0, 0, 0), (10, 0, 0.5), (10, 10, 0), (0, 10, 0)], format='xyb', dxfattribs={'const_width': 1.0})
    def band_default(msp):
        msp.add_polyline2d([(0, 0), (10, 0), (10, 10), (0, 10)], dxfattribs={'default_start_width': 1.0, 'default_end_width': 1.0})
    def band_taper(msp):
        if new:
            msp.add_lwpolyline([(0, 0, 2, 0.5, 0), (10, 0, 0, 0, 0)], format='xyseb')
        else:
            p = msp.add_polyline2d([(0, 0), (10, 0)])
            p.vertices[0].dxf.start_width, p.vertices[0].dxf.end_width = 2, 0.5
    def face(msp): msp.add_3dface([(0, 0), (10, 0), (10, 10), (0, 10)], dxfattribs={'invisible': 2 | 8})
    def band_closed_arcs(msp):
        msp.add_lwpolyline([(0, 0, 0.5, 0.5, 1), (10, 0, 1, 1, 0), (10, 10, 1, 1, -0.5), (0, 10, 0.5, 0.5, 0)], format='xyseb', close=True)
    def mtext_odd(msp):
        for k, point in enumerate((0, 10)):
            m = msp.add_mtext('Odd%d' % point, dxfattribs={'char_height': 2.5, 'insert': (0, 10 * k)})
            m.dxf.attachment_point = point
    def hatch_1_plain(msp):
        h = msp.add_hatch(color=1)
        h.dxf.hatch_style = 1
        h.paths.add_polyline_path([(0, 0), (20, 0), (20, 20), (0, 20)], is_closed=True, flags=0)
        h.paths.add_polyline_path([(5, 5), (15, 5), (15, 15), (5, 15)], is_closed=True, flags=0)
    def mtext(msp):
        for k in range(1, 10):
            msp.add_mtext('Opora%d' % k, dxfattribs={'char_height': 2.5, 'insert': (0, 10 * k), 'attachment_point': k})
        msp.add_mtext('Below', dxfattribs={'char_height': 2.5, 'insert': (30, 50), 'attachment_point': 9, 'extrusion': (0, 0, -1)})
    def curve_extent(msp):
        b = msp.doc.blocks.new('CURVES')
        if new:
            b.add_ellipse((0, 0), (4, 1, 0), 0.5, 0.3, 2.5)
        b.add_arc((6, 0), 2, 20, 160)
        b.add_circle((0, 6), 1.5)
        msp.add_blockref('CURVES', (10, 5), dxfattribs={'rotation': 30, 'extrusion': (0, 0, -1)})
        msp.add_blockref('CURVES', (30, 5), dxfattribs={'rotation': 30, 'xscale': 1.5, 'extrusion': (1, 2, 3)})
        msp.add_blockref('CURVES', (50, 5), dxfattribs={'rotation': 40, 'xscale': 2, 'yscale': 0.5})
    def curve_nested(msp):
        inner = msp.doc.blocks.new('INNER')
        if new:
            inner.add_ellipse((1, 0), (4, 1, 0), 0.5, 0.3, 2.5)
        inner.add_arc((6, 0), 2, 20, 160)
        outer = msp.doc.blocks.new('OUTER')
        outer.add_blockref('INNER', (2, 1), dxfattribs={'rotation': 30})
        outer.add_blockref('INNER', (0, 8), dxfattribs={'rotation': 30, 'extrusion': (0, 1, 1)})
        msp.add_blockref('OUTER', (10, 5), dxfattribs={'rotation': 20, 'extrusion': (0, 0, -1)})
        msp.add_blockref('OUTER', (40, 5), dxfattribs={'rotation': 50, 'xscale': 1.5, 'yscale': 1.5, 'zscale': 1.5, 'extrusion': (1, 2, 3)})
        msp.add_blockref('OUTER', (70, 5), dxfattribs={'rotation': 40})
    out = {'curve_extent': curve_extent, 'curve_nested': curve_nested, 'dim_linear': dim_linear, 'dim_aligned': dim_aligned, 'dim_radius': dim_radius, 'band_default': band_default,
           'band_taper': band_taper, 'face': face}
    if new:
        out.update({'leader': leader, 'band_const': band_const, 'mtext': mtext, 'band_closed_arcs': band_closed_arcs,
                    'mtext_odd': mtext_odd, 'hatch_1_plain': hatch_1_plain,
                    'hatch_0': lambda m: hatch(m, 0), 'hatch_1': lambda m: hatch(m, 1), 'hatch_2': lambda m: hatch(m, 2)})
    return out

out = []
for version in sys.argv[2:]:
    entry = {'version': version, 'cases': {}}
    for name, make in cases(version).items():
        doc = ezdxf.new(version)
        make(doc.modelspace())
        file = os.path.join(sys.argv[1], '%s_%s.dxf' % (name, version))
        doc.saveas(file)
        doc = ezdxf.readfile(file)
        keeper = Keeper()
        Frontend(RenderContext(doc), keeper).draw_layout(doc.modelspace(), finalize=True)
        box = bbox.extents(doc.modelspace())
        entry['cases'][name] = {'file': file, 'lines': keeper.lines, 'fills': keeper.fills, 'texts': keeper.texts,
                                'extent': [box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y]}
    out.append(entry)
print(json.dumps(out, ensure_ascii=False))
)";

const char* const kAnnotationVersions[] = {"R12", "R2000", "R2010", "R2018"};

const QJsonArray& PeerAnnotations() {
  static QTemporaryDir dir;
  static const QJsonArray drawings = RunPeerScript(kAnnotationScript, dir.path(), kAnnotationVersions);
  return drawings;
}

TModelRect PeerExtent(const QJsonObject& Case) {
  const QJsonArray e = Case[QStringLiteral("extent")].toArray();
  TModelRect r;
  r.Xmin = e[0].toDouble(), r.Ymin = e[1].toDouble(), r.Xmax = e[2].toDouble(), r.Ymax = e[3].toDouble();
  return r;
}

// What ezdxf drew, as paths: its lines and the rings of its filled areas.
std::vector<TPath> PeerDrawn(const QJsonObject& Case) {
  std::vector<TPath> out;
  for (const QJsonValue& line : Case[QStringLiteral("lines")].toArray()) {
    const QJsonArray l = line.toArray();
    out.push_back(TPath{{l[0].toArray()[0].toDouble(), l[0].toArray()[1].toDouble()},
                        {l[1].toArray()[0].toDouble(), l[1].toArray()[1].toDouble()}});
  }
  for (const QJsonValue& fill : Case[QStringLiteral("fills")].toArray())
    for (TPath& ring : PeerPaths(fill)) {
      if (!ring.empty()) ring.push_back(ring.front());
      out.push_back(std::move(ring));
    }
  return out;
}

// The window a case is compared in: ezdxf's extent and a tenth round it, square.
TModelRect CaseWindow(const QJsonObject& Case) {
  const TModelRect e = PeerExtent(Case);
  const double cx = (e.Xmin + e.Xmax) / 2, cy = (e.Ymin + e.Ymax) / 2;
  const double half = std::max(e.Xmax - e.Xmin, e.Ymax - e.Ymin) * 0.6;
  TModelRect r;
  r.Xmin = cx - half, r.Xmax = cx + half, r.Ymin = cy - half, r.Ymax = cy + half;
  return r;
}

constexpr int kSide = 400;

// ezdxf's drawing of a case: its filled areas (each by the odd-even rule of
// its rings, as its backends fill them) and its lines of a pixel.
QImage PeerPicture(const QJsonObject& Case, const TModelRect& Window) {
  QImage image(kSide, kSide, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setWindow(0, 0, kSide, kSide);
  QTransform map;
  map.translate(0, kSide);
  map.scale(kSide / (Window.Xmax - Window.Xmin), -kSide / (Window.Ymax - Window.Ymin));
  map.translate(-Window.Xmin, -Window.Ymin);
  p.setWorldTransform(map);
  p.setPen(Qt::NoPen);
  for (const QJsonValue& fill : Case[QStringLiteral("fills")].toArray()) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const TPath& ring : PeerPaths(fill)) {
      QPolygonF poly;
      for (const TDoublePoint& q : ring) poly << QPointF(q.X, q.Y);
      path.addPolygon(poly);
      path.closeSubpath();
    }
    p.fillPath(path, Qt::black);
  }
  QPen pen(Qt::black, 1);
  pen.setCosmetic(true);
  p.setPen(pen);
  for (const QJsonValue& line : Case[QStringLiteral("lines")].toArray()) {
    const QJsonArray l = line.toArray();
    p.drawLine(QPointF(l[0].toArray()[0].toDouble(), l[0].toArray()[1].toDouble()),
               QPointF(l[1].toArray()[0].toDouble(), l[1].toArray()[1].toDouble()));
  }
  p.end();
  return image;
}

QImage OurPicture(const TDwgDatabase& Db, const TModelRect& Window) {
  QImage image(kSide, kSide, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  RenderDrawingWindow(Db, p, QRectF(0, 0, kSide, kSide), Window, nullptr);
  p.end();
  return image;
}

// The ink of one picture with no ink of the other within a pixel of it.
int Unmatched(const QImage& From, const QImage& To) {
  int n = 0;
  for (int y = 0; y < From.height(); ++y)
    for (int x = 0; x < From.width(); ++x) {
      if (qGray(From.pixel(x, y)) >= 160) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int u = x + dx, v = y + dy;
          near = u >= 0 && v >= 0 && u < To.width() && v < To.height() && qGray(To.pixel(u, v)) < 160;
        }
      n += !near;
    }
  return n;
}

// Our picture and ezdxf's agree but for a hundredth of their ink (the
// edges of filled areas and the chords of arcs).
void ExpectPictureLikePeer(const TDwgDatabase& Db, const QJsonObject& Case) {
  const TModelRect window = CaseWindow(Case);
  const QImage peer = PeerPicture(Case, window), ours = OurPicture(Db, window);
  const int ink = std::max(InkCount(peer), 1);
  EXPECT_GT(InkCount(peer), 50);
  EXPECT_LE(Unmatched(ours, peer), ink / 100 + 8) << "our ink where ezdxf has none, of " << ink;
  EXPECT_LE(Unmatched(peer, ours), ink / 100 + 8) << "ezdxf's ink where we have none, of " << ink;
}

// Where a case is written back.
QString WrittenBackFile(const QString& Version, const QString& Name) {
  static QTemporaryDir dir;
  return dir.filePath(Name + QLatin1Char('_') + Version + QStringLiteral(".dxf"));
}

// The drawing written back at the version's kind (R12 or 2000) and read again.
std::unique_ptr<TDwgDatabase> WrittenBack(const TDwgDatabase& Db, const QString& Version, const QString& Name) {
  const QString file = WrittenBackFile(Version, Name);
  SaveDrawingDxf(Db, file, Version == QLatin1String("R12") ? TDxfVersion::R12 : TDxfVersion::R2000);
  return ReadDxfFile(file);
}

// What ezdxf's drawing frontend draws of each file named: its lines and
// filled areas, counted.
// The start of the scripts that count or keep what ezdxf draws: a backend
// that draws nothing, each script's own overriding what it keeps.
const char* const kQuietBackend = R"(
import sys, json, os, ezdxf
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.backend import Backend
from ezdxf.tools.fonts import FontMeasurements

class Quiet(Backend):
    def set_background(self, color): pass
    def draw_point(self, pos, properties): pass
    def draw_line(self, start, end, properties): pass
    def draw_filled_polygon(self, points, properties): pass
    def draw_filled_paths(self, paths, holes, properties): pass
    def draw_text(self, text, transform, properties, cap_height): pass
    def get_font_measurements(self, cap_height, font=None):
        return FontMeasurements(0, cap_height, 0.5 * cap_height, 0.2 * cap_height)
    def get_text_line_width(self, text, cap_height, font=None): return len(text) * 0.6 * cap_height
    def clear(self): pass
    def finalize(self): pass
)";

const QByteArray kDrawnCountScript = QByteArray(kQuietBackend) + R"(
class Counter(Quiet):
    def __init__(self):
        super().__init__()
        self.lines = self.fills = 0
    def draw_line(self, start, end, properties): self.lines += 1
    def draw_filled_polygon(self, points, properties): self.fills += 1
    def draw_filled_paths(self, paths, holes, properties): self.fills += 1

out = {}
for file in sys.argv[1:]:
    doc = ezdxf.readfile(file)
    c = Counter()
    Frontend(RenderContext(doc), c).draw_layout(doc.modelspace(), finalize=True)
    out[file] = [c.lines, c.fills]
print(json.dumps(out))
)";

// A DIMENSION was skipped (its block read but never shown) and a LEADER
// too: a linear dimension beside a line drew the line only, its extent
// the line's, and an aligned one alone drew nothing. Each is drawn by its
// block as ezdxf draws it (lines, arrows; its value's text where ezdxf
// places it), the leader by its vertices and the arrow of its style, in
// ezdxf's extent (within the stand-in measure of texts); written back,
// they stay.
TEST(DxfReader, DimensionsAndLeadersAsEzdxfDrawsThemAtEveryVersion) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  // The files written back, and what ezdxf drew of the files read.
  QStringList written;
  std::vector<std::pair<qsizetype, qsizetype>> drawn;
  for (const QJsonValue& value : PeerAnnotations()) {
    const QJsonObject drawing = value.toObject();
    const QString version = drawing[QStringLiteral("version")].toString();
    const QJsonObject cases = drawing[QStringLiteral("cases")].toObject();
    for (const char* name : {"dim_linear", "dim_aligned", "dim_radius", "leader"}) {
      if (!cases.contains(QLatin1String(name))) continue;
      SCOPED_TRACE(version.toStdString() + " " + name);
      const QJsonObject c = cases[QLatin1String(name)].toObject();
      const std::unique_ptr<TDwgDatabase> read = ReadDxfFile(c[QStringLiteral("file")].toString());
      ASSERT_NE(read, nullptr);
      const std::unique_ptr<TDwgDatabase> again = WrittenBack(*read, version, QLatin1String(name));
      ASSERT_NE(again, nullptr);
      written << WrittenBackFile(version, QLatin1String(name));
      drawn.emplace_back(c[QStringLiteral("lines")].toArray().size(), c[QStringLiteral("fills")].toArray().size());
      for (const TDwgDatabase* db : {read.get(), again.get()}) {
        SCOPED_TRACE(db == read.get() ? "read" : "written back");
        std::vector<TPath> ours;
        for (int32_t i = 0; i < db->ModelSpace().Count(); ++i)
          AddPaths(*db, db->ModelSpace().Item(i), [](const TDoublePoint3D& q) { return q; }, ours);
        const std::vector<TPath> peer = PeerDrawn(c);
        ASSERT_FALSE(peer.empty());
        ASSERT_FALSE(ours.empty());
        ExpectLikePeer(peer, ours, 2e-3);
        // The extent holds what ezdxf draws but texts exactly; texts count
        // by an estimate of their letters (ezdxf's and ours): within a unit
        // (the texts' height) of ezdxf's.
        const TModelRect e = DrawingExtent(*db), p = PeerExtent(c);
        TModelRect drawn;
        drawn.Xmin = drawn.Ymin = INFINITY, drawn.Xmax = drawn.Ymax = -INFINITY;
        for (const TPath& path : peer)
          for (const TDoublePoint& q : path) {
            drawn.Xmin = std::min(drawn.Xmin, q.X), drawn.Xmax = std::max(drawn.Xmax, q.X);
            drawn.Ymin = std::min(drawn.Ymin, q.Y), drawn.Ymax = std::max(drawn.Ymax, q.Y);
          }
        EXPECT_LE(e.Xmin, drawn.Xmin + 1e-6);
        EXPECT_LE(e.Ymin, drawn.Ymin + 1e-6);
        EXPECT_GE(e.Xmax, drawn.Xmax - 1e-6);
        EXPECT_GE(e.Ymax, drawn.Ymax - 1e-6);
        EXPECT_NEAR(e.Xmin, p.Xmin, 1.0);
        EXPECT_NEAR(e.Ymin, p.Ymin, 1.0);
        EXPECT_NEAR(e.Xmax, p.Xmax, 1.0);
        EXPECT_NEAR(e.Ymax, p.Ymax, 1.0);
      }
      // The value's text, where ezdxf puts its baseline.
      for (const QJsonValue& t : c[QStringLiteral("texts")].toArray()) {
        const QJsonObject text = t.toObject();
        bool found = false;
        for (int32_t b = 0; b < read->BlockCount() && !found; ++b)
          for (int32_t i = 0; i < read->Blocks(b).Count() && !found; ++i) {
            const TDwgEntity& e = read->Blocks(b).Item(i);
            if (e.Text != text[QStringLiteral("text")].toString()) continue;
            found = true;
            TDoublePoint start{};
            if (e.Kind() == TDwgEntityKind::Text) {
              start = Corners(e)[0];
            } else {
              const double h = e.Height;
              const TDoublePoint a = MTextAnchor(e, TTextMeasures{e.Text.size() * 0.6 * h, 0.73 * h, 0.55 * h, 0.24 * h});
              const double c0 = std::cos(e.Rotation), s0 = std::sin(e.Rotation);
              start = TDoublePoint{e.Points[0].X - a.X * c0 + a.Y * s0, e.Points[0].Y - a.X * s0 - a.Y * c0};
            }
            EXPECT_NEAR(start.X, text[QStringLiteral("x")].toDouble(), 1e-6);
            EXPECT_NEAR(start.Y, text[QStringLiteral("y")].toDouble(), 1e-6);
          }
        EXPECT_TRUE(found) << text[QStringLiteral("text")].toString().toStdString();
      }
    }
  }
  // ezdxf draws the files written back as it drew those it wrote: as many
  // lines and filled areas.
  ASSERT_FALSE(written.isEmpty());
  const auto run = testing::RunPeer(QStringLiteral("/usr/bin/python3"),
                                    QStringList{QStringLiteral("-c"), QString::fromUtf8(kDrawnCountScript)} + written);
  ASSERT_TRUE(run.Ok()) << run.Failure();
  const QJsonObject counts = QJsonDocument::fromJson(run.Out).object();
  for (qsizetype i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(written[i].toStdString());
    const QJsonArray n = counts[written[i]].toArray();
    EXPECT_EQ(n[0].toInt(), drawn[size_t(i)].first);
    EXPECT_EQ(n[1].toInt(), drawn[size_t(i)].second);
  }
}

// Polylines of widths were drawn as their centre line (2,954 pixels where
// ezdxf fills 123,372): a constant width, a R12 POLYLINE's default widths
// and a band tapered from 2 to 0.5 are filled as ezdxf fills them (its
// arcs too), read and written back; a 3D face's hidden edges (70) are not
// drawn, read or written back.
TEST(DxfReader, PolylineWidthsAndHiddenFaceEdgesAsEzdxfDrawsThemAtEveryVersion) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  for (const QJsonValue& value : PeerAnnotations()) {
    const QJsonObject drawing = value.toObject();
    const QString version = drawing[QStringLiteral("version")].toString();
    const QJsonObject cases = drawing[QStringLiteral("cases")].toObject();
    for (const char* name : {"band_const", "band_default", "band_taper", "face", "band_closed_arcs"}) {
      if (!cases.contains(QLatin1String(name))) continue;
      SCOPED_TRACE(version.toStdString() + " " + name);
      const QJsonObject c = cases[QLatin1String(name)].toObject();
      const std::unique_ptr<TDwgDatabase> read = ReadDxfFile(c[QStringLiteral("file")].toString());
      ASSERT_NE(read, nullptr);
      ASSERT_EQ(read->ModelSpace().Count(), 1);
      const TDwgEntity& e = read->ModelSpace().Item(0);
      if (QLatin1String(name) == QLatin1String("face")) EXPECT_EQ(e.InvisibleEdges, 2 | 8);
      else EXPECT_EQ(e.StartWidths.size(), e.Points.size());
      ExpectPictureLikePeer(*read, c);
      const std::unique_ptr<TDwgDatabase> again = WrittenBack(*read, version, QLatin1String(name));
      ASSERT_NE(again, nullptr);
      SCOPED_TRACE("written back");
      ASSERT_EQ(again->ModelSpace().Count(), 1);
      EXPECT_EQ(again->ModelSpace().Item(0).StartWidths, e.StartWidths);
      EXPECT_EQ(again->ModelSpace().Item(0).EndWidths, e.EndWidths);
      EXPECT_EQ(again->ModelSpace().Item(0).InvisibleEdges, e.InvisibleEdges);
      ExpectPictureLikePeer(*again, c);
    }
  }
}

// A hatch's style (75) was never read: an outer ring with a hole and an
// island in it filled the island under "outermost" and left the hole
// empty under "ignore". The three styles fill as ezdxf fills them (by the
// loops' flags: external, outermost), read and written back.
TEST(DxfReader, HatchStylesFillAsEzdxfFillsThemAtEveryVersion) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  for (const QJsonValue& value : PeerAnnotations()) {
    const QJsonObject drawing = value.toObject();
    const QString version = drawing[QStringLiteral("version")].toString();
    const QJsonObject cases = drawing[QStringLiteral("cases")].toObject();
    for (int style = 0; style < 3; ++style) {
      const QString name = QStringLiteral("hatch_%1").arg(style);
      if (!cases.contains(name)) continue;
      SCOPED_TRACE(version.toStdString() + " " + name.toStdString());
      const QJsonObject c = cases[name].toObject();
      const std::unique_ptr<TDwgDatabase> read = ReadDxfFile(c[QStringLiteral("file")].toString());
      ASSERT_NE(read, nullptr);
      ASSERT_EQ(read->ModelSpace().Count(), 1);
      EXPECT_EQ(read->ModelSpace().Item(0).HatchStyle, style);
      ExpectPictureLikePeer(*read, c);
      const std::unique_ptr<TDwgDatabase> again = WrittenBack(*read, version, name);
      ASSERT_NE(again, nullptr);
      SCOPED_TRACE("written back");
      EXPECT_EQ(again->ModelSpace().Item(0).HatchStyle, style);
      ExpectPictureLikePeer(*again, c);
    }
    // Outermost, of loops flagged neither external nor outermost: ezdxf fills nothing.
    if (!cases.contains(QLatin1String("hatch_1_plain"))) continue;
    SCOPED_TRACE(version.toStdString() + " hatch_1_plain");
    const QJsonObject c = cases[QLatin1String("hatch_1_plain")].toObject();
    EXPECT_TRUE(c[QStringLiteral("fills")].toArray().isEmpty());
    const std::unique_ptr<TDwgDatabase> read = ReadDxfFile(c[QStringLiteral("file")].toString());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(InkCount(OurPicture(*read, CaseWindow(c))), 0);
  }
}

// Curves in a turned, mirrored or tilted insert were measured by the
// corners of their own box carried into the drawing: an elliptic arc in a
// block inserted from below and turned 30° came out 6.8% of the drawing
// wider than its ink; nested, through the inner insert's box. Measured by
// their points through the inserts' maps composed, the extent is ezdxf's
// (the outer inserts scaled alike in X, Y and Z: under unequal scales
// ezdxf recasts a turned inner insert as an insert, which cannot hold the
// shear, and measures it off its ink).
TEST(DxfReader, CurvesInInsertsAreMeasuredByTheirPointsAsEzdxfMeasuresThem) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  for (const QJsonValue& value : PeerAnnotations()) {
    const QJsonObject drawing = value.toObject();
    // Inserts of one level, and nested: a block turned inside one seen from
    // below, tilted or turned.
    for (const char* name : {"curve_extent", "curve_nested"}) {
      SCOPED_TRACE(drawing[QStringLiteral("version")].toString().toStdString() + " " + name);
      const QJsonObject c = drawing[QStringLiteral("cases")].toObject()[QLatin1String(name)].toObject();
      const std::unique_ptr<TDwgDatabase> read = ReadDxfFile(c[QStringLiteral("file")].toString());
      ASSERT_NE(read, nullptr);
      const TModelRect e = DrawingExtent(*read), p = PeerExtent(c);
      const double size = std::max(p.Xmax - p.Xmin, p.Ymax - p.Ymin);
      EXPECT_NEAR(e.Xmin, p.Xmin, 1e-4 * size);
      EXPECT_NEAR(e.Ymin, p.Ymin, 1e-4 * size);
      EXPECT_NEAR(e.Xmax, p.Xmax, 1e-4 * size);
      EXPECT_NEAR(e.Ymax, p.Ymax, 1e-4 * size);
    }
  }
}

// An MTEXT's attachment point (71) was not read: a label centred on its
// point started at it. Each of the nine, and one seen from below, puts its
// line's baseline where ezdxf draws it (measured alike), in the map's
// drawing too: its ink centred where ezdxf's line is.
TEST(DxfReader, MTextAttachmentPointsAsEzdxfPlacesThemAtEveryVersion) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  for (const QJsonValue& value : PeerAnnotations()) {
    const QJsonObject drawing = value.toObject();
    const QString version = drawing[QStringLiteral("version")].toString();
    const QJsonObject cases = drawing[QStringLiteral("cases")].toObject();
    // The nine, one seen from below, and attachments 0 and 10 (outside the
    // format's nine, drawn by ezdxf as 1).
    for (const char* name : {"mtext", "mtext_odd"}) {
      if (!cases.contains(QLatin1String(name))) continue;
      SCOPED_TRACE(version.toStdString() + " " + name);
      const QJsonObject c = cases[QLatin1String(name)].toObject();
      const std::unique_ptr<TDwgDatabase> read = ReadDxfFile(c[QStringLiteral("file")].toString());
      ASSERT_NE(read, nullptr);
      const QJsonArray texts = c[QStringLiteral("texts")].toArray();
      EXPECT_EQ(texts.size(), QLatin1String(name) == QLatin1String("mtext") ? 10 : 2);
      for (const QJsonValue& t : texts) {
        const QJsonObject text = t.toObject();
        SCOPED_TRACE(text[QStringLiteral("text")].toString().toStdString());
        const TDwgEntity* e = FindText(*read, TDwgEntityKind::MText, text[QStringLiteral("text")].toString());
        ASSERT_NE(e, nullptr);
        const double h = e->Height;
        const TDoublePoint a = MTextAnchor(*e, TTextMeasures{e->Text.size() * 0.6 * h, 0.73 * h, 0.55 * h, 0.24 * h});
        const double flip = (e->TextGeneration & 4) != 0 ? -1 : 1;
        const double c0 = std::cos(e->Rotation), s0 = std::sin(e->Rotation);
        const double x = -a.X, y = -a.Y * flip;
        EXPECT_NEAR(e->Points[0].X + x * c0 - y * s0, text[QStringLiteral("x")].toDouble(), 1e-6);
        EXPECT_NEAR(e->Points[0].Y + x * s0 + y * c0, text[QStringLiteral("y")].toDouble(), 1e-6);
      }
    }
  }
}

// Entities ezdxf does not draw in model space (flagged invisible, of paper
// space, a dimension's definition point) were drawn there; an attribute definition outside a block (ezdxf
// draws its tag) and a dimension whose block is missing were dropped without
// a word. Files ezdxf writes, an invisible flag put in by hand (ezdxf writes
// none).
const QByteArray kSightScript = QByteArray(kQuietBackend) + R"(
class Counter(Quiet):
    def __init__(self):
        super().__init__()
        self.drawn = {'points': 0, 'lines': 0, 'texts': []}
    def draw_point(self, pos, properties): self.drawn['points'] += 1
    def draw_line(self, start, end, properties): self.drawn['lines'] += 1
    def draw_text(self, text, transform, properties, cap_height): self.drawn['texts'].append(text)
    def get_font_measurements(self, cap_height, font=None): return FontMeasurements(0, cap_height, cap_height, 0)
    def get_text_line_width(self, text, cap_height, font=None): return 0

out = []
for version in sys.argv[2:]:
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0))
    msp.add_line((0, 0), (0, 10), dxfattribs={'layer': 'HIDDEN'})
    doc.layout('Layout1').add_line((0, 0), (0, 20))
    msp.add_attdef('TAG', (0, 0), dxfattribs={'height': 2})
    dim = msp.add_linear_dim(base=(0, 5), p1=(0, 0), p2=(20, 0)).render()
    dim.dimension.dxf.geometry = 'NO_SUCH_BLOCK'
    msp.add_point((100, 100), dxfattribs={'layer': 'Defpoints'})
    file = os.path.join(sys.argv[1], version + '.dxf')
    doc.saveas(file)
    lines = open(file).read().split('\n')
    at = next(i for i in range(len(lines) - 1) if lines[i].strip() == '8' and lines[i + 1].strip() == 'HIDDEN')
    lines[at:at] = [' 60', '1']
    open(file, 'w').write('\n'.join(lines))
    doc = ezdxf.readfile(file)
    counter = Counter()
    Frontend(RenderContext(doc), counter).draw_layout(doc.modelspace(), finalize=True)
    out.append({'file': file, 'drawn': counter.drawn})
print(json.dumps(out))
)";

TEST(DxfReader, HiddenAndPaperSpaceEntitiesStayOutOfSightAndLostOnesAreNamed) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  QTemporaryDir dir;
  const QJsonArray cases = RunShapesScript(kSightScript.constData(), dir.path());
  ASSERT_EQ(cases.size(), qsizetype(std::size(kShapeVersions)));
  const testing::TKeepLog keepLog;
  SetLogPrecision(lpMain);
  for (const QJsonValue& c : cases) {
    const QString file = c[QStringLiteral("file")].toString();
    SCOPED_TRACE(file.toStdString());
    // ezdxf draws the visible line and the attribute definition's tag: not
    // the hidden line, paper space, the dimension of no block nor the point
    // on "Defpoints".
    const QJsonObject drawn = c[QStringLiteral("drawn")].toObject();
    EXPECT_EQ(drawn[QStringLiteral("lines")].toInt(), 1);
    EXPECT_EQ(drawn[QStringLiteral("points")].toInt(), 0);
    EXPECT_EQ(drawn[QStringLiteral("texts")].toArray(), QJsonArray{QStringLiteral("TAG")});
    const QString log = file + QStringLiteral(".log");
    SetLogDirectFileName(log);
    const std::unique_ptr<TDwgDatabase> db = ReadDxfFile(file);
    FlushLog();
    ASSERT_NE(db, nullptr);
    // The visible line alone draws: the extent is its own.
    const TModelRect extent = DrawingExtent(*db);
    EXPECT_NEAR(extent.Xmin, 0, 1e-9);
    EXPECT_NEAR(extent.Xmax, 10, 1e-9);
    EXPECT_NEAR(extent.Ymin, 0, 1e-9);
    EXPECT_NEAR(extent.Ymax, 0, 1e-9);
    int lines = 0;
    for (int32_t k = 0; k < db->ModelSpace().Count(); ++k) lines += db->ModelSpace().Item(k).Kind() == TDwgEntityKind::Line;
    EXPECT_EQ(lines, 1);
    QFile text(log);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString said = QString::fromUtf8(text.readAll());
    EXPECT_TRUE(said.contains(QStringLiteral("не показаны объекты видов, которые программа не рисует: ATTDEF — 1"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("размеров без своего блока — 1; они не показаны"))) << said.toStdString();
    // Written back, what was not shown is not written, and the log says so.
    const QString again = file + QStringLiteral(".again.dxf");
    SaveDrawingDxf(*db, again, TDxfVersion::R2000);
    FlushLog();
    text.close();
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString after = QString::fromUtf8(text.readAll());
    EXPECT_TRUE(after.contains(QStringLiteral("не записаны объекты пространства листа и скрытые — 2"))) << after.toStdString();
  }
}

// A layer switched off (its colour negative) was drawn; a block's entities
// of layer "0" took no layer of their insert, and an insert on a layer
// switched off hid its entities of other layers. ezdxf: an insert shows
// whatever its layer, its entities of layer "0" go with it.
const QByteArray kLayersScript = QByteArray(kQuietBackend) + R"(
class Keeper(Quiet):
    def __init__(self):
        super().__init__()
        self.lines = []
    def draw_line(self, start, end, properties): self.lines.append([[start.x, start.y], [end.x, end.y]])

out = []
for version in sys.argv[2:]:
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    doc.layers.add('OFF').off()
    doc.layers.add('FROZEN').freeze()
    doc.layers.add('SHOWN')
    msp.add_line((0, 0), (10, 0), dxfattribs={'layer': 'OFF'})
    msp.add_line((0, 0), (0, 10), dxfattribs={'layer': 'FROZEN'})
    msp.add_line((0, 0), (10, 10), dxfattribs={'layer': 'SHOWN'})
    block = doc.blocks.new('SUPPORT')
    block.add_line((0, 0), (10, 0))
    block.add_line((0, 0), (0, 10), dxfattribs={'layer': 'SHOWN'})
    msp.add_blockref('SUPPORT', (20, 0), dxfattribs={'layer': 'OFF'})
    msp.add_blockref('SUPPORT', (40, 0), dxfattribs={'layer': 'SHOWN'})
    file = os.path.join(sys.argv[1], version + '.dxf')
    doc.saveas(file)
    doc = ezdxf.readfile(file)
    keeper = Keeper()
    Frontend(RenderContext(doc), keeper).draw_layout(doc.modelspace(), finalize=True)
    xs = [p[0] for l in keeper.lines for p in l]
    ys = [p[1] for l in keeper.lines for p in l]
    out.append({'file': file, 'lines': keeper.lines, 'fills': [], 'extent': [min(xs), min(ys), max(xs), max(ys)]})
print(json.dumps(out))
)";

TEST(DxfReader, LayersSwitchedOffAndTheLayerOfABlocksEntitiesAsEzdxfDrawsThem) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  QTemporaryDir dir;
  const QJsonArray cases = RunShapesScript(kLayersScript.constData(), dir.path());
  ASSERT_EQ(cases.size(), qsizetype(std::size(kShapeVersions)));
  for (const QJsonValue& value : cases) {
    const QJsonObject c = value.toObject();
    SCOPED_TRACE(c[QStringLiteral("file")].toString().toStdString());
    // ezdxf: the shown line, the insert on OFF's line of SHOWN, both lines of the insert on SHOWN.
    EXPECT_EQ(c[QStringLiteral("lines")].toArray().size(), 4);
    const std::unique_ptr<TDwgDatabase> db = ReadDxfFile(c[QStringLiteral("file")].toString());
    ASSERT_NE(db, nullptr);
    EXPECT_FALSE(db->LayerState(QStringLiteral("OFF")));
    ExpectPictureLikePeer(*db, c);
    // Written back, the layer stays off.
    const QString version = QFileInfo(c[QStringLiteral("file")].toString()).baseName();
    const std::unique_ptr<TDwgDatabase> again = WrittenBack(*db, version, QStringLiteral("layers"));
    ASSERT_NE(again, nullptr);
    SCOPED_TRACE("written back");
    EXPECT_FALSE(again->LayerState(QStringLiteral("OFF")));
    ExpectPictureLikePeer(*again, c);
  }
}

}  // namespace dxf_peer_test
}  // namespace tavex
