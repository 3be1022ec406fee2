#include "framework/drawings/metafile_parser.h"

#include <gtest/gtest.h>

extern "C" {
#include <uemf.h>
}

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "core/colours/colours.h"
#include "framework/drawings/dwg_model.h"
#include "framework/drawings/dwg_output.h"
#include "framework/drawings/dwg_utils.h"
#include "framework/drawings/dwg_work.h"
#include "controls/drawing/metafile.h"
#include "controls/drawing/metafile_writer.h"
#include "testing/peer_tools.h"
#include "testing/cpu_time.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

namespace tavex {
namespace {

// A small EMF of 100 x 100 pixels made of libUEMF records.
class TEmf {
 public:
  TEmf() {
    // A reference device of 4 pixels a millimetre: the frame of 25 mm is
    // exactly 100 pixels.
    Add(U_EMRHEADER_set(rectl_set(point32_set(0, 0), point32_set(99, 99)),
                        rectl_set(point32_set(0, 0), point32_set(2500, 2500)), nullptr, 0, nullptr,
                        sizel_set(1000, 1000), sizel_set(250, 250), 0));
    // The header's handle count: objects 1..15 may be made.
    const uint16_t handles = 16;
    std::memcpy(FBytes.data() + 56, &handles, 2);
  }
  TEmf& Add(char* Record) {
    const auto* emr = reinterpret_cast<const U_EMR*>(Record);
    FBytes.append(Record, qsizetype(emr->nSize));
    std::free(Record);
    return *this;
  }
  TEmf& Pen(uint32_t Style, TColor Color) {
    Add(U_EMRCREATEPEN_set(1, logpen_set(Style, point_set(1, 0), colorref_set(GetRValue(Color), GetGValue(Color),
                                                                              GetBValue(Color)))));
    return Add(U_EMRSELECTOBJECT_set(1));
  }
  TEmf& Brush(uint32_t Style, TColor Color) {
    Add(U_EMRCREATEBRUSHINDIRECT_set(2, logbrush_set(Style, colorref_set(GetRValue(Color), GetGValue(Color),
                                                                           GetBValue(Color)), 0)));
    return Add(U_EMRSELECTOBJECT_set(2));
  }
  QByteArray Bytes() {
    // The end record: type 14, size 20, no palette, its size again last.
    QByteArray r = FBytes;
    const uint32_t eof[5] = {14, 20, 0, 16, 20};
    r.append(reinterpret_cast<const char*>(eof), 20);
    return r;
  }
  QByteArray FBytes;
};

U_RECTL Rect(int32_t L, int32_t T, int32_t R, int32_t B) { return rectl_set(point32_set(L, T), point32_set(R, B)); }

// The unit square as the target: metafile pixels map to 0.01 units, Y up.
TModelParallelogram Square() {
  TModelParallelogram p;
  p.Corners = {TModelPoint{0, 1}, TModelPoint{0, 0}, TModelPoint{1, 0}};
  return p;
}

int Count(const TDwgBlock& B, TDwgEntityKind Kind) {
  int n = 0;
  for (int32_t i = 0; i < B.Count(); ++i) n += B.Item(i).Kind() == Kind;
  return n;
}

class MetafileToDrawing : public ::testing::Test {
 protected:
  void SetUp() override { Dwg::Initialize(); }
  TDwgDatabase Db;
  TDwgBlock& Model() { return Db.ModelSpace(); }
};

TEST_F(MetafileToDrawing, RectanglesWithHollowAndSolidBrushes) {
  TEmf hollow;
  hollow.Pen(U_PS_SOLID, 0).Brush(U_BS_NULL, 0).Add(U_EMRRECTANGLE_set(Rect(10, 10, 50, 30)));
  ParseMetafile(Model(), QStringLiteral("M"), hollow.Bytes(), Square(), false, QString());
  ASSERT_EQ(Model().Count(), 1);
  const TDwgEntity& line = Model().Item(0);
  EXPECT_EQ(line.Kind(), TDwgEntityKind::LWPolyline);
  EXPECT_EQ(line.Points.size(), 5u);
  EXPECT_FALSE(line.Closed);
  EXPECT_NEAR(line.Points[0].X, 0.10, 1e-9);
  EXPECT_NEAR(line.Points[0].Y, 0.90, 1e-9) << "Y upwards";

  TDwgDatabase db;
  TEmf solid;
  solid.Pen(U_PS_SOLID, 0).Brush(U_BS_SOLID, RGB(0, 200, 0)).Add(U_EMRRECTANGLE_set(Rect(10, 10, 50, 30)));
  ParseMetafile(db.ModelSpace(), QStringLiteral("M"), solid.Bytes(), Square(), false, QString());
  EXPECT_EQ(Count(db.ModelSpace(), TDwgEntityKind::Hatch), 1);
  EXPECT_EQ(Count(db.ModelSpace(), TDwgEntityKind::LWPolyline), 1);
}

TEST_F(MetafileToDrawing, PathsFillAndStroke) {
  auto path = [](TEmf& E, char* Out) {
    E.Pen(U_PS_SOLID, RGB(0, 0, 255)).Brush(U_BS_SOLID, RGB(255, 0, 0));
    E.Add(U_EMRBEGINPATH_set()).Add(U_EMRMOVETOEX_set(point32_set(10, 10)));
    E.Add(U_EMRLINETO_set(point32_set(60, 10))).Add(U_EMRLINETO_set(point32_set(60, 60)));
    E.Add(U_EMRLINETO_set(point32_set(10, 60))).Add(U_EMRCLOSEFIGURE_set()).Add(U_EMRENDPATH_set()).Add(Out);
  };
  TEmf both;
  path(both, U_EMRSTROKEANDFILLPATH_set(Rect(10, 10, 60, 60)));
  ParseMetafile(Model(), QStringLiteral("M"), both.Bytes(), Square(), false, QString());
  EXPECT_EQ(Model().Count(), 2) << "the lines inside the path are not drawn by themselves";
  EXPECT_EQ(Count(Model(), TDwgEntityKind::Hatch), 1);
  ASSERT_EQ(Count(Model(), TDwgEntityKind::LWPolyline), 1);
  EXPECT_EQ(Model().Item(1).Points.size(), 5u);

  TDwgDatabase db;
  TEmf fill;
  path(fill, U_EMRFILLPATH_set(Rect(10, 10, 60, 60)));
  ParseMetafile(db.ModelSpace(), QStringLiteral("M"), fill.Bytes(), Square(), false, QString());
  ASSERT_EQ(db.ModelSpace().Count(), 1);
  const TDwgEntity& e = db.ModelSpace().Item(0);
  EXPECT_EQ(e.Points.size(), 5u);
  EXPECT_TRUE(e.Closed);
  EXPECT_EQ(Dwg::GetColor(&e.TrueColor()), TColor(0)) << "black";
}

TEST_F(MetafileToDrawing, CurvesFromTheCurrentPositionAndBitmapOutlines) {
  TEmf e;
  const U_POINT16 bezier[] = {point16_set(30, 10), point16_set(60, 10), point16_set(90, 40)};
  e.Pen(U_PS_SOLID, 0).Add(U_EMRMOVETOEX_set(point32_set(10, 40)));
  e.Add(U_EMRPOLYBEZIERTO16_set(Rect(10, 10, 90, 40), 3, bezier));
  ParseMetafile(Model(), QStringLiteral("M"), e.Bytes(), Square(), false, QString());
  ASSERT_EQ(Model().Count(), 1);
  const auto& p = Model().Item(0).Points;
  ASSERT_GE(p.size(), 3u);
  EXPECT_NEAR(p.front().X, 0.10, 1e-9);
  EXPECT_NEAR(p.front().Y, 0.60, 1e-9);
  EXPECT_NEAR(p.back().X, 0.90, 1e-9);

  TDwgDatabase db;
  TEmf blit;
  blit.Add(U_EMRBITBLT_set(Rect(20, 20, 70, 50), point32_set(20, 20), point32_set(50, 30), point32_set(0, 0),
                           xform_set(1, 0, 0, 1, 0, 0), colorref_set(0, 0, 0), 0, U_SRCCOPY, nullptr, 0, nullptr));
  ParseMetafile(db.ModelSpace(), QStringLiteral("M"), blit.Bytes(), Square(), false, QString());
  ASSERT_EQ(db.ModelSpace().Count(), 1);
  EXPECT_TRUE(db.ModelSpace().Item(0).Closed);
  EXPECT_EQ(db.ModelSpace().Item(0).Points.size(), 5u);
}

TEST_F(MetafileToDrawing, RightAlignedTextStartsAtTheTotalAdvance) {
  TEmf e;
  std::vector<uint16_t> face{'A', 'r', 'i', 'a', 'l', 0};
  U_LOGFONT lf = logfont_set(-20, 0, 0, 0, 400, 0, 0, 0, U_DEFAULT_CHARSET, 0, 0, 0, 0, face.data());
  e.Add(U_EMREXTCREATEFONTINDIRECTW_set(3, reinterpret_cast<const char*>(&lf), nullptr)).Add(U_EMRSELECTOBJECT_set(3));
  e.Add(U_EMRSETTEXTALIGN_set(U_TA_RIGHT | U_TA_BASELINE));
  uint16_t text[] = {'a', 'b', 'c'};
  uint32_t dx[] = {10, 12, 14};
  char* t = emrtext_set(point32_set(80, 50), 3, 2, text, U_ETO_NONE, Rect(0, 0, -1, -1), dx);
  e.Add(U_EMREXTTEXTOUTW_set(Rect(40, 30, 80, 50), U_GM_COMPATIBLE, 1, 1, reinterpret_cast<PU_EMRTEXT>(t)));
  std::free(t);
  ParseMetafile(Model(), QStringLiteral("T"), e.Bytes(), Square(), false, QString());
  ASSERT_EQ(Model().Count(), 3);
  EXPECT_EQ(Model().Item(0).Text, QStringLiteral("a"));
  EXPECT_NEAR(Model().Item(0).Points[0].X, (80 - 36) / 100.0, 1e-9);
  EXPECT_NEAR(Model().Item(1).Points[0].X, (80 - 26) / 100.0, 1e-9);
  EXPECT_NEAR(Model().Item(2).Points[0].X, (80 - 14) / 100.0, 1e-9);
  EXPECT_EQ(Model().Item(0).StyleName, QStringLiteral("Arial_0001"));
}

TEST_F(MetafileToDrawing, MappingModesAndSavedStatesGiveTheSameModel) {
  auto first = [](const QByteArray& Emf) {
    TDwgDatabase db;
    ParseMetafile(db.ModelSpace(), QStringLiteral("M"), Emf, Square(), false, QString());
    return db.ModelSpace().Count() ? db.ModelSpace().Item(0).Points : std::vector<TDoublePoint3D>{};
  };
  TEmf text;
  text.Pen(U_PS_SOLID, 0).Brush(U_BS_NULL, 0).Add(U_EMRRECTANGLE_set(Rect(10, 20, 50, 40)));
  // The same rectangle in doubled logical units, and turned a quarter back
  // by a world transform inside a saved state.
  TEmf scaled;
  scaled.Pen(U_PS_SOLID, 0).Brush(U_BS_NULL, 0).Add(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
  scaled.Add(U_EMRSETWINDOWEXTEX_set(sizel_set(200, 200))).Add(U_EMRSETVIEWPORTEXTEX_set(sizel_set(100, 100)));
  scaled.Add(U_EMRSAVEDC_set()).Add(U_EMRSETWORLDTRANSFORM_set(xform_set(0, 1, -1, 0, 0, 0)));
  scaled.Add(U_EMRRESTOREDC_set(-1));
  scaled.Add(U_EMRRECTANGLE_set(Rect(20, 40, 100, 80)));
  TEmf turned;
  turned.Pen(U_PS_SOLID, 0).Brush(U_BS_NULL, 0).Add(U_EMRSETWORLDTRANSFORM_set(xform_set(0, 1, -1, 0, 0, 0)));
  // (x, y) → (−y, x): the rectangle (20, −50) .. (40, −10) becomes the first.
  turned.Add(U_EMRRECTANGLE_set(Rect(20, -10, 40, -50)));
  const auto a = first(text.Bytes()), b = first(scaled.Bytes()), c = first(turned.Bytes());
  ASSERT_EQ(a.size(), 5u);
  ASSERT_EQ(b.size(), 5u);
  ASSERT_EQ(c.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(a[i].X, b[i].X, 1e-6);
    EXPECT_NEAR(a[i].Y, b[i].Y, 1e-6);
  }
  // Tenths of millimetres, Y up, at 96 pixels an inch: 254 logical units
  // are 96 pixels.
  TEmf pixels, metric;
  pixels.Pen(U_PS_SOLID, 0).Brush(U_BS_NULL, 0).Add(U_EMRRECTANGLE_set(Rect(96, 192, 480, 384)));
  metric.Pen(U_PS_SOLID, 0).Brush(U_BS_NULL, 0).Add(U_EMRSETMAPMODE_set(U_MM_LOMETRIC));
  metric.Add(U_EMRRECTANGLE_set(Rect(254, -508, 1270, -1016)));
  const auto d = first(pixels.Bytes()), m = first(metric.Bytes());
  ASSERT_EQ(d.size(), 5u);
  ASSERT_EQ(m.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(d[i].X, m[i].X, 1e-6);
    EXPECT_NEAR(d[i].Y, m[i].Y, 1e-6);
  }
  // The turned one covers the same box (its corners in another order).
  double minX = 1, maxX = 0;
  for (const auto& p : c) minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
  EXPECT_NEAR(minX, 0.10, 1e-6);
  EXPECT_NEAR(maxX, 0.50, 1e-6);
}

TEST_F(MetafileToDrawing, BlocksAndDamagedRecords) {
  TEmf e;
  e.Pen(U_PS_SOLID, 0).Brush(U_BS_NULL, 0).Add(U_EMRRECTANGLE_set(Rect(10, 10, 50, 30)));
  ParseMetafile(Model(), QStringLiteral("M"), e.Bytes(), Square(), true, QString());
  ParseMetafile(Model(), QStringLiteral("M"), e.Bytes(), Square(), true, QString());
  EXPECT_NE(Db.FindBlock(QStringLiteral("Metafile_1")), nullptr);
  EXPECT_NE(Db.FindBlock(QStringLiteral("Metafile_2")), nullptr);
  EXPECT_EQ(Count(Model(), TDwgEntityKind::Insert), 2);
  EXPECT_EQ(Model().Count(), 2) << "model space holds only the references";
  EXPECT_EQ(Db.FindBlock(QStringLiteral("Metafile_1"))->Count(), 1);

  // A polyline whose count claims more points than its record holds is
  // skipped; the records after it convert.
  TDwgDatabase db;
  TEmf damaged;
  damaged.Pen(U_PS_SOLID, 0).Brush(U_BS_NULL, 0);
  const U_POINT16 two[] = {point16_set(1, 1), point16_set(5, 5)};
  char* line = U_EMRPOLYLINE16_set(Rect(1, 1, 5, 5), 2, two);
  reinterpret_cast<U_EMRPOLYLINE16*>(line)->cpts = 100000;
  damaged.Add(line).Add(U_EMRRECTANGLE_set(Rect(10, 10, 50, 30)));
  ParseMetafile(db.ModelSpace(), QStringLiteral("M"), damaged.Bytes(), Square(), false, QString());
  EXPECT_EQ(db.ModelSpace().Count(), 1);
  EXPECT_THROW(ParseMetafile(db.ModelSpace(), QStringLiteral("M"), QByteArray(40, '\0'), Square(), false, QString()),
               EDwgError);
}

TEST_F(MetafileToDrawing, RoundRectanglesPiesRegions) {
  TEmf e;
  e.Pen(U_PS_SOLID, 0).Brush(U_BS_NULL, 0);
  e.Add(U_EMRROUNDRECT_set(Rect(10, 10, 90, 60), sizel_set(10, 8)));
  e.Add(U_EMRPIE_set(Rect(20, 20, 60, 60), point32_set(60, 40), point32_set(40, 20)));
  U_RECTL rects[] = {Rect(0, 0, 10, 10), Rect(20, 20, 30, 30)};
  PU_RGNDATA region = rgndata_set(rgndataheader_set(2, Rect(0, 0, 30, 30)), rects);
  e.Add(U_EMRFILLRGN_set(Rect(0, 0, 30, 30), U_NULL_BRUSH, region));
  // A region that claims more rectangles than it holds is skipped.
  char* bad = U_EMRFILLRGN_set(Rect(0, 0, 30, 30), U_NULL_BRUSH, region);
  const uint32_t many = 1000;
  std::memcpy(bad + 32 + 8, &many, 4);
  e.Add(bad);
  std::free(region);
  ParseMetafile(Model(), QStringLiteral("M"), e.Bytes(), Square(), false, QString());
  ASSERT_GE(Model().Count(), 6);
  EXPECT_EQ(Model().Item(0).Points.size(), 53u) << "round rectangle";
  EXPECT_EQ(Model().Item(1).Kind(), TDwgEntityKind::LWPolyline) << "the pie's arc";
  EXPECT_EQ(Model().Item(2).Kind(), TDwgEntityKind::Line);
  EXPECT_EQ(Model().Item(3).Kind(), TDwgEntityKind::Line);
  // The arc runs from the start direction (east) counter-clockwise to the
  // end (north, Y up): its middle lies north-east of the centre.
  const auto& arc = Model().Item(1).Points;
  const auto& mid = arc[arc.size() / 2];
  EXPECT_GT(mid.X, 0.40);
  EXPECT_GT(mid.Y, 0.60);
  EXPECT_EQ(Model().Count(), 6) << "two region rectangles, the damaged region skipped";
}

// A picture recorded by the project's own EMF writer, converted and saved
// as DXF: ezdxf audits it clean, and the drawing's render matches the
// metafile's replay.
TEST_F(MetafileToDrawing, ARecordedPictureConvertsAndRendersAlike) {
  const int w = 200, h = 150;
  auto scene = [](QPainter& P) {
    P.fillRect(QRectF(10, 10, 80, 50), QColor(200, 30, 30));
    P.setPen(QPen(QColor(0, 0, 200), 3));
    P.drawLine(QPointF(100, 20), QPointF(190, 80));
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0, 150, 0));
    P.drawEllipse(QRectF(110, 90, 60, 40));
    P.setBrush(QColor(0, 0, 0));
    QPainterPath ring;
    ring.addRect(QRectF(20, 80, 60, 60));
    ring.addRect(QRectF(40, 100, 20, 20));
    P.drawPath(ring);
  };
  TEmfRecorder recorder(QSize(w, h), 96, QStringLiteral("Test"));
  {
    QPainter p(&recorder);
    scene(p);
  }
  const QByteArray emf = recorder.Bytes();
  TModelParallelogram place;
  place.Corners = {TModelPoint{0, double(h)}, TModelPoint{0, 0}, TModelPoint{double(w), 0}};
  ParseMetafile(Model(), QStringLiteral("Метафайл"), emf, place, false, QString());
  EXPECT_GT(Count(Model(), TDwgEntityKind::Hatch), 2);

  QImage drawn(w, h, QImage::Format_RGB32), replayed(w, h, QImage::Format_RGB32);
  drawn.fill(Qt::white);
  replayed.fill(Qt::white);
  {
    QPainter p(&drawn);
    TModelRect all;
    all.Xmin = 0, all.Ymin = 0, all.Xmax = w, all.Ymax = h;
    RenderDrawing(Db, p, QRectF(0, 0, w, h), all);
  }
  {
    QPainter p(&replayed);
    TEnhMetafile::Read(emf).Play(&p, QRectF(0, 0, w, h), 255);
  }
  int differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QRgb a = drawn.pixel(x, y), b = replayed.pixel(x, y);
      differing += std::abs(qRed(a) - qRed(b)) > 64 || std::abs(qGreen(a) - qGreen(b)) > 64 ||
                   std::abs(qBlue(a) - qBlue(b)) > 64;
    }
  EXPECT_LT(differing, w * h * 3 / 100) << differing;
  EXPECT_EQ(drawn.pixel(50, 30), qRgb(200, 30, 30));
  EXPECT_EQ(drawn.pixel(50, 110), qRgb(255, 255, 255)) << "the hole stays open";

  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("picture.dxf"));
  SaveDrawingDxf(Db, file, TDxfVersion::R2000);
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  const auto r = testing::RunPeer(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import sys, ezdxf\ndoc = ezdxf.readfile(sys.argv[1])\na = doc.audit()\n"
                      "print(len(a.errors), len(doc.modelspace()))"),
       file});
  ASSERT_TRUE(r.Ok()) << r.Failure() << r.Err.toStdString();
  const QStringList out = QString::fromUtf8(r.Out).simplified().split(QLatin1Char(' '));
  ASSERT_EQ(out.size(), 2);
  EXPECT_EQ(out[0], QStringLiteral("0"));
  EXPECT_EQ(out[1].toInt(), Model().Count());
}

// A font record's height or escapement of INT_MIN (no negative as an int)
// followed by a text: both the converter and the replay take them without
// overflow (the sanitizers of the Check build stop on one). The same inputs
// are in the fuzz corpora of emf_to_drawing and enh_metafile.
TEST_F(MetafileToDrawing, FontsOfTheLeastHeightOrEscapementConvertAndPlay) {
  for (const bool height : {true, false}) {
    SCOPED_TRACE(height ? "height" : "escapement");
    TEmf e;
    std::vector<uint16_t> face{'A', 'r', 'i', 'a', 'l', 0};
    const int32_t least = std::numeric_limits<int32_t>::min();
    U_LOGFONT lf = logfont_set(height ? least : -20, 0, height ? 0 : least, 0, 400, 0, 0, 0, U_DEFAULT_CHARSET, 0, 0,
                               0, 0, face.data());
    e.Add(U_EMREXTCREATEFONTINDIRECTW_set(3, reinterpret_cast<const char*>(&lf), nullptr))
        .Add(U_EMRSELECTOBJECT_set(3));
    uint16_t text[] = {'a', 'b'};
    uint32_t dx[] = {10, 12};
    char* t = emrtext_set(point32_set(20, 50), 2, 2, text, U_ETO_NONE, Rect(0, 0, -1, -1), dx);
    e.Add(U_EMREXTTEXTOUTW_set(Rect(10, 30, 80, 50), U_GM_COMPATIBLE, 1, 1, reinterpret_cast<PU_EMRTEXT>(t)));
    std::free(t);
    const QByteArray emf = e.Bytes();
    TDwgDatabase db;
    ParseMetafile(db.ModelSpace(), QStringLiteral("T"), emf, Square(), false, QString());
    ASSERT_EQ(db.ModelSpace().Count(), 2);
    EXPECT_TRUE(std::isfinite(db.ModelSpace().Item(0).Height));
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    TEnhMetafile::Read(emf).Play(&p, QRectF(0, 0, 64, 64), 3);
  }
}

// Converting counts each record before it is converted: past the work's
// limit, or once cancelled from its progress, the records left are not
// converted, those before stay.
TEST_F(MetafileToDrawing, ConversionCountsEachRecordWithinItsWork) {
  TEmf e;
  e.Pen(U_PS_SOLID, 0).Brush(U_BS_NULL, 0);
  for (int i = 0; i < 5000; ++i) e.Add(U_EMRRECTANGLE_set(Rect(i % 90, 10, i % 90 + 5, 30)));
  const QByteArray emf = e.Bytes();
  auto converted = [&](TDrawingWork* Work) {
    TDwgDatabase db;
    ParseMetafile(db.ModelSpace(), QStringLiteral("M"), emf, Square(), false, QString(), Work);
    return Count(db.ModelSpace(), TDwgEntityKind::LWPolyline);
  };
  EXPECT_EQ(converted(nullptr), 5000);
  // A rectangle's record is 24 bytes; the pen's and brush's records before
  // them take a few more units.
  TDrawingWork some(100 * (MetafileRecordWork + 12) + 200);
  const int first = converted(&some);
  EXPECT_GE(first, 100);
  EXPECT_LE(first, 107);
  EXPECT_TRUE(some.OverLimit());
  TDrawingWork cancelled;
  cancelled.OnProgress = [](TDrawingWork& Work) { Work.Cancel(); };
  const int part = converted(&cancelled);
  EXPECT_TRUE(cancelled.Cancelled());
  EXPECT_GT(part, 0);
  EXPECT_LT(part, 2000);
}


// Each record counts what converting it takes, whatever its bytes: a unit
// of a Bézier's sampled points, of a text's characters (an entity each) or
// of a poly-polyline's parts costs about what a unit of rectangles does. A
// Bézier record of 30,000 loops took ten seconds for what its bytes count,
// its points unbounded; a text's characters fourteen times a rectangle's
// unit.
TEST_F(MetafileToDrawing, EachRecordCountsWhatItsConversionTakes) {
  // Processor time a unit counted, and the work done.
  auto perUnit = [&](const QByteArray& emf, TDrawingWork& Work) {
    TDwgDatabase db;
    const double start = ThreadCpuSeconds();
    ParseMetafile(db.ModelSpace(), QStringLiteral("M"), emf, Square(), false, QString(), &Work);
    return (ThreadCpuSeconds() - start) / double(std::max<int64_t>(Work.Done(), 1));
  };
  TEmf rectangles;
  rectangles.Pen(U_PS_SOLID, 0).Brush(U_BS_NULL, 0);
  for (int i = 0; i < 50000; ++i) rectangles.Add(U_EMRRECTANGLE_set(Rect(i % 90, 10, i % 90 + 5, 30)));
  TDrawingWork plainWork(int64_t(1) << 40);
  const double plain = perUnit(rectangles.Bytes(), plainWork);

  TEmf bezier;
  bezier.Pen(U_PS_SOLID, 0);
  std::vector<U_POINT16> control{point16_set(0, 0)};
  for (int i = 0; i < 30000; ++i) {
    control.push_back(point16_set(32000, 32000));
    control.push_back(point16_set(-32000, 32000));
    control.push_back(point16_set(0, 0));
  }
  bezier.Add(U_EMRPOLYBEZIER16_set(Rect(0, 0, 99, 99), uint32_t(control.size()), control.data()));

  TEmf text;
  std::vector<uint16_t> face{'A', 'r', 'i', 'a', 'l', 0};
  U_LOGFONT lf = logfont_set(-20, 0, 0, 0, 400, 0, 0, 0, U_DEFAULT_CHARSET, 0, 0, 0, 0, face.data());
  text.Add(U_EMREXTCREATEFONTINDIRECTW_set(3, reinterpret_cast<const char*>(&lf), nullptr)).Add(U_EMRSELECTOBJECT_set(3));
  const int n = 50000;
  std::vector<uint16_t> chars(n, 'a');
  std::vector<uint32_t> dx(n, 10);
  char* t = emrtext_set(point32_set(80, 50), n, 2, chars.data(), U_ETO_NONE, Rect(0, 0, -1, -1), dx.data());
  text.Add(U_EMREXTTEXTOUTW_set(Rect(40, 30, 80, 50), U_GM_COMPATIBLE, 1, 1, reinterpret_cast<PU_EMRTEXT>(t)));
  std::free(t);

  TEmf parts;
  parts.Pen(U_PS_SOLID, 0);
  const int polys = 100000;
  std::vector<uint32_t> counts(polys, 2);
  std::vector<U_POINT16> points;
  for (int i = 0; i < polys; ++i) {
    points.push_back(point16_set(int16_t(i % 100), 0));
    points.push_back(point16_set(int16_t(i % 100), 50));
  }
  parts.Add(U_EMRPOLYPOLYLINE16_set(Rect(0, 0, 99, 99), polys, counts.data(), uint32_t(points.size()), points.data()));

  for (auto [name, emf] : {std::pair{"bezier", bezier.Bytes()}, std::pair{"text", text.Bytes()},
                           std::pair{"parts", parts.Bytes()}}) {
    SCOPED_TRACE(name);
    TDrawingWork all(int64_t(1) << 40);
    EXPECT_LT(perUnit(emf, all), 3 * plain);
    // Within the program's limit, a part of it.
    TDrawingWork some;
    perUnit(emf, some);
    EXPECT_LE(some.Done(), some.Limit());
  }
  // A long text counts its characters a part at a time: cancelled from
  // its progress, the characters after stay out.
  {
    TDwgDatabase db;
    TDrawingWork cancelled(int64_t(1) << 40);
    int calls = 0;  // the record's own count calls once, each part once
    cancelled.OnProgress = [&](TDrawingWork& Work) {
      if (++calls == 3) Work.Cancel();
    };
    ParseMetafile(db.ModelSpace(), QStringLiteral("M"), text.Bytes(), Square(), false, QString(), &cancelled);
    EXPECT_TRUE(cancelled.Cancelled());
    EXPECT_GT(db.ModelSpace().Count(), 0);
    EXPECT_LT(db.ModelSpace().Count(), 2048);
  }
  // The Bézier still converts into its sampled outline.
  TDwgDatabase db;
  TEmf one;
  one.Pen(U_PS_SOLID, 0);
  std::vector<U_POINT16> arc{point16_set(0, 0), point16_set(0, 50), point16_set(50, 50), point16_set(50, 0)};
  one.Add(U_EMRPOLYBEZIER16_set(Rect(0, 0, 99, 99), uint32_t(arc.size()), arc.data()));
  TDrawingWork work;
  ParseMetafile(db.ModelSpace(), QStringLiteral("M"), one.Bytes(), Square(), false, QString(), &work);
  ASSERT_EQ(db.ModelSpace().Count(), 1);
  EXPECT_GT(db.ModelSpace().Item(0).Points.size(), 8u);
}

}  // namespace
}  // namespace tavex
