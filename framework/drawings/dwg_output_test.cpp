#include "framework/drawings/dwg_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include "core/colours/colours.h"
#include "framework/drawings/dwg_utils.h"
#include "framework/drawings/dxf_reader.h"
#include "testing/cpu_time.h"
#include "testing/peer_tools.h"

namespace tavex {
namespace {

// Every entity kind, a block with an insert, a Cyrillic text with its style,
// a hatch with a hole, written through a turned and shifted model space.
void FillDrawing(TDwgDatabase& Db) {
  TAffineMatrix rotation, shift;
  AffineRotation(rotation, 0.25);
  AffineTranslation(shift, 1000, 2000);
  Dwg::Initialize(AffineMultiply(rotation, shift));
  TDwgBlock& m = Db.ModelSpace();
  const QString net = QStringLiteral("Сеть"), text = QStringLiteral("Подписи");
  Dwg::AddPoint(m, net, TModelPoint{0, 0}, RGB(255, 0, 0));
  Dwg::AddLine(m, net, TModelPoint{0, 0}, TModelPoint{100, 0}, RGB(0, 0, 255));
  Dwg::AddPolyline(m, net, std::vector<TModelPoint>{{0, 10}, {50, 20}, {100, 10}}, false, RGB(10, 20, 30), -1);
  const TDoublePoint3D poly3[] = {{0, 30, 1}, {20, 40, 2}, {40, 30, 3}};
  Dwg::AddPolyline3D(m, net, poly3, 3, false, RGB(0, 128, 0), -1);
  Dwg::AddArcTrue(m, net, TModelPoint{50, 50}, 10, 0, M_PI / 2, RGB(200, 100, 0));
  Dwg::AddCircleTrue(m, net, TModelPoint{80, 50}, 8, RGB(0, 200, 200), -1);
  TModelRect r;
  r.Xmin = 0, r.Xmax = 30, r.Ymin = 60, r.Ymax = 70;
  Dwg::AddEllipse(m, net, r, RGB(128, 0, 128));
  TModelRect sr;
  sr.Xmin = 40, sr.Xmax = 50, sr.Ymin = 60, sr.Ymax = 70;
  Dwg::AddSolid(m, net, sr, RGB(255, 255, 0));
  Dwg::Add3DFace(m, net, {TDoublePoint3D{60, 60, 0}, {70, 60, 1}, {70, 70, 2}, {60, 70, 3}}, RGB(0, 0, 0));
  Dwg::AddText(m, text, TModelPoint{0, -20}, QStringLiteral("Опора №12"), 5, 0, 0, 0, 0, RGB(0, 0, 128),
               QStringLiteral("Arial"), true, false, 204);
  Dwg::AddMText(m, text, TModelPoint{0, -40}, 60, QStringLiteral("Линия 10 кВ"), 4, 0, 1, RGB(0, 0, 0),
                QStringLiteral("Arial"), false, false, 204);
  TDwgBlock& block = Dwg::AddBlock(Db, QStringLiteral("Опора"), false);
  Dwg::AddCircleTrue(block, QStringLiteral("0"), TModelPoint{0, 0}, 3, RGB(255, 0, 0), -1);
  Dwg::AddLine(block, QStringLiteral("0"), TModelPoint{-3, 0}, TModelPoint{3, 0}, RGB(255, 0, 0));
  Dwg::AddInsert(m, net, TModelPoint{120, 0}, block.Name(), TDoublePoint3D{1, 1, 1}, 0);
  Dwg::AddHatch(m, QStringLiteral("Заливка"),
                {TModelPointDynArray{{110, 20}, {150, 20}, {150, 60}, {110, 60}},
                 TModelPointDynArray{{120, 30}, {140, 30}, {140, 50}, {120, 50}}},
                RGB(0, 160, 0));
  Dwg::Initialize();
}

QJsonObject Ezdxf(const QString& File) {
  const QString script = QStringLiteral(R"(
import sys, json, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
msp = doc.modelspace()
counts = {}
for e in msp:
    counts[e.dxftype()] = counts.get(e.dxftype(), 0) + 1
def colour(e):
    return e.dxf.true_color if e.dxf.hasattr('true_color') else -1
print(json.dumps({
  'errors': len(auditor.errors),
  'counts': counts,
  'layers': sorted(l.dxf.name for l in doc.layers),
  'blocks': sorted(b.name for b in doc.blocks if not b.name.startswith('*')),
  'texts': [e.dxf.text for e in msp.query('TEXT')] + [e.text for e in msp.query('MTEXT')],
  'styles': sorted(s.dxf.name for s in doc.styles),
  'colours': {e.dxftype(): [colour(e), e.dxf.color] for e in msp},
  'hatch_paths': [len(h.paths) for h in msp.query('HATCH')],
  'line': [list(msp.query('LINE')[0].dxf.start), list(msp.query('LINE')[0].dxf.end)],
}))
)");
  // Debian's interpreter, which has python3-ezdxf (not one found first on PATH).
  const auto r = testing::RunPeer(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, File});
  EXPECT_TRUE(r.Ok()) << r.Failure() << r.Err.toStdString();
  return QJsonDocument::fromJson(r.Out).object();
}

class DwgOutput : public ::testing::Test {
 protected:
  void SetUp() override { FillDrawing(Db); }
  QString Path(const QString& Name) const { return QDir(Dir.path()).filePath(Name); }
  QTemporaryDir Dir;
  TDwgDatabase Db;
};

TEST_F(DwgOutput, DxfPassesEzdxfAndReadsBack) {
  const QString file = Path(QStringLiteral("plan.dxf"));
  SaveDrawingAs(Db, file, Dwg::GetFilterSaveAsType(15));
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  const QJsonObject o = Ezdxf(file);
  ASSERT_FALSE(o.isEmpty());
  EXPECT_EQ(o.value(QStringLiteral("errors")).toInt(), 0);
  const QJsonObject counts = o.value(QStringLiteral("counts")).toObject();
  for (const char* kind : {"POINT", "LINE", "LWPOLYLINE", "POLYLINE", "ARC", "CIRCLE", "ELLIPSE", "SOLID", "3DFACE",
                           "TEXT", "MTEXT", "INSERT", "HATCH"})
    EXPECT_EQ(counts.value(QString::fromLatin1(kind)).toInt(), 1) << kind;
  const QJsonArray layers = o.value(QStringLiteral("layers")).toArray();
  for (const char* layer : {"0", "Сеть", "Подписи", "Заливка"})
    EXPECT_TRUE(layers.contains(QString::fromUtf8(layer))) << layer;
  EXPECT_TRUE(o.value(QStringLiteral("blocks")).toArray().contains(QStringLiteral("Опора")));
  const QJsonArray texts = o.value(QStringLiteral("texts")).toArray();
  EXPECT_TRUE(texts.contains(QStringLiteral("Опора №12"))) << QJsonDocument(texts).toJson().toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Линия 10 кВ")));
  EXPECT_TRUE(o.value(QStringLiteral("styles")).toArray().contains(QStringLiteral("Arial_10CC")));
  const QJsonObject colours = o.value(QStringLiteral("colours")).toObject();
  EXPECT_EQ(colours.value(QStringLiteral("LINE")).toArray(), (QJsonArray{0x0000FF, 5}));
  EXPECT_EQ(colours.value(QStringLiteral("POINT")).toArray(), (QJsonArray{0xFF0000, 1}));
  EXPECT_EQ(o.value(QStringLiteral("hatch_paths")).toArray(), QJsonArray{2});
  // The line went through the model-space transformation.
  const QJsonArray line = o.value(QStringLiteral("line")).toArray();
  ASSERT_EQ(line.size(), 2);
  EXPECT_NEAR(line[0].toArray()[0].toDouble(), 1000, 1e-6);
  EXPECT_NEAR(line[1].toArray()[0].toDouble(), 1000 + 100 * std::cos(0.25), 1e-6);
  EXPECT_NEAR(line[1].toArray()[1].toDouble(), 2000 + 100 * std::sin(0.25), 1e-6);

  TAVEX_REQUIRE_PEER("ogrinfo", "gdal-bin");
  const auto ogr = testing::RunPeer(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), QStringLiteral("-so"), file});
  ASSERT_TRUE(ogr.Ok()) << ogr.Failure();
  EXPECT_TRUE(ogr.Out.contains("Feature Count:")) << ogr.Out.toStdString();
}

TEST_F(DwgOutput, R12AndRefusedFormats) {
  const QString file = Path(QStringLiteral("old.dxf"));
  SaveDrawingAs(Db, file, Dwg::GetFilterSaveAsType(18));
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  const QJsonObject o = Ezdxf(file);
  ASSERT_FALSE(o.isEmpty());
  EXPECT_EQ(o.value(QStringLiteral("errors")).toInt(), 0);
  EXPECT_EQ(o.value(QStringLiteral("counts")).toObject().value(QStringLiteral("LINE")).toInt(), 1);
  try {
    SaveDrawingAs(Db, Path(QStringLiteral("x.dwg")), Dwg::GetFilterSaveAsType(1));
    FAIL();
  } catch (const EDwgError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Сохранение в формате DWG не поддерживается"));
  }
  EXPECT_THROW(SaveDrawingAs(Db, Path(QStringLiteral("x.dwt")), Dwg::GetFilterSaveAsType(8)), EDwgError);
}

// Differing pixels (any channel more than 64 apart) of the two pictures
// averaged over 4 x 4 blocks, in per mille: hairlines that one renderer puts
// half a pixel beside the other's do not count, missing or moved parts do.
int Difference(const QImage& A, const QImage& B) {
  if (A.size() != B.size()) return 1000;
  const QSize small = A.size() / 4;
  const QImage a = A.convertToFormat(QImage::Format_RGB32).scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage b = B.convertToFormat(QImage::Format_RGB32).scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  int64_t differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64 || std::abs(qBlue(p) - qBlue(q)) > 64)
        ++differing;
    }
  return int(differing * 1000 / (int64_t(a.width()) * a.height()));
}

TEST_F(DwgOutput, SvgAndPdfLookAsOnScreen) {
  const int w = 400, h = 300;
  QImage screen(w, h, QImage::Format_RGB32);
  screen.fill(Qt::white);
  {
    QPainter p(&screen);
    RenderDrawing(Db, p, QRectF(0, 0, w, h), DrawingExtent(Db));
  }
  int ink = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ink += screen.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(ink, 2000) << "the drawing shows";

  const QString svg = Path(QStringLiteral("plan.svg"));
  SaveDrawingSvg(Db, svg, w, h);
  TAVEX_REQUIRE_PEER("xmllint", "libxml2-utils");
  const auto lint = testing::RunPeer(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svg});
  EXPECT_TRUE(lint.Ok()) << lint.Failure() << lint.Err.toStdString();
  TAVEX_REQUIRE_PEER("rsvg-convert", "librsvg2-bin");
  const QString svgPng = Path(QStringLiteral("svg.png"));
  const auto rsvg = testing::RunPeer(QStringLiteral("rsvg-convert"),
                                     {QStringLiteral("-w"), QString::number(w), QStringLiteral("-h"), QString::number(h),
                                      QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), svgPng, svg});
  ASSERT_TRUE(rsvg.Ok()) << rsvg.Failure() << rsvg.Err.toStdString();
  EXPECT_LT(Difference(screen, QImage(svgPng)), 20);

  const QString pdf = Path(QStringLiteral("plan.pdf"));
  SaveDrawingPdf(Db, pdf, w, h);
  TAVEX_REQUIRE_PEER("pdftoppm", "poppler-utils");
  const auto ppm = testing::RunPeer(QStringLiteral("pdftoppm"),
                                    {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, Path(QStringLiteral("pdf"))});
  ASSERT_TRUE(ppm.Ok()) << ppm.Failure() << ppm.Err.toStdString();
  EXPECT_LT(Difference(screen, QImage(Path(QStringLiteral("pdf.png")))), 20);
}

// A damaged file's arc angles (1e300 radians) and a block doubled through
// sixteen levels of inserts, inserted hundreds of times: the drawing is
// measured and painted in bounded work, the arc still where it was.
TEST_F(DwgOutput, DamagedArcsAndDeepInsertsEndPromptly) {
  TDwgDatabase db;
  TDwgBlock& m = db.ModelSpace();
  TDwgEntity* arc = m.AddArc(TDoublePoint3D{0, 0, 0}, 10, 1e300, -1e300);
  const TModelRect a = arc->GetBoundingBox();
  EXPECT_GE(a.Xmin, -10.001);
  EXPECT_LE(a.Xmax, 10.001);
  EXPECT_GT(a.Xmax, a.Xmin);
  TDwgBlock* level = &db.AddBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("L0"));
  level->AddArc(TDoublePoint3D{0, 0, 0}, 1, 0, 1);
  for (int i = 1; i <= 15; ++i) {
    TDwgBlock& next = db.AddBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("L%1").arg(i));
    next.InsertBlock(TDoublePoint3D{0, 0, 0}, level->Name(), 1, 1, 1, 0);
    next.InsertBlock(TDoublePoint3D{0.5, 0, 0}, level->Name(), 1, 1, 1, 0);
    level = &next;
  }
  for (int i = 0; i < 300; ++i) m.InsertBlock(TDoublePoint3D{100.0 + i, 0, 0}, level->Name(), 1, 1, 1, 0);
  const double cpuStart = ThreadCpuSeconds();
  const TModelRect r = DrawingExtent(db);
  EXPECT_LE(r.Xmin, a.Xmin);
  EXPECT_GE(r.Xmax, 100);
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    RenderDrawing(db, p, QRectF(0, 0, 200, 100), r);
  }
  // Unbounded, this took minutes. The work is inside the walk and Qt's
  // painting, where nothing can be counted: this thread's processor time
  // (a fraction of a second here, however busy the machine) is the guard.
  EXPECT_LT(ThreadCpuSeconds() - cpuStart, 60.0);
}

// Inserts scaled 1e20 at each of many levels pass the range of a double: the
// corners that overflow are left out, the extent stays finite and still holds
// the plain line beside them, and painting ends.
TEST_F(DwgOutput, OverflowingInsertScalesLeaveTheExtentFinite) {
  TDwgDatabase db;
  TDwgBlock& m = db.ModelSpace();
  TDwgBlock* level = &db.AddBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("S0"));
  level->AddCircle(TDoublePoint3D{1, 1, 0}, 1);
  for (int i = 1; i <= 15; ++i) {
    TDwgBlock& next = db.AddBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("S%1").arg(i));
    next.InsertBlock(TDoublePoint3D{0, 0, 0}, level->Name(), 1e20, -1e20, 1, 0.3);
    level = &next;
  }
  m.InsertBlock(TDoublePoint3D{0, 0, 0}, level->Name(), 1e20, 1, 1, 0);
  m.AddLine(TDoublePoint3D{-5, -5, 0}, TDoublePoint3D{5, 5, 0});
  const TModelRect r = DrawingExtent(db);
  ASSERT_LE(r.Xmin, r.Xmax);
  for (const double v : {r.Xmin, r.Xmax, r.Ymin, r.Ymax}) EXPECT_TRUE(std::isfinite(v)) << v;
  EXPECT_LE(r.Xmin, -5);
  EXPECT_GE(r.Xmax, 5);
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  RenderDrawing(db, p, QRectF(0, 0, 64, 64), r);
}

// The model square 0..100 drawn on 200 x 200 white pixels (Y up).
QImage RenderSquare(const TDwgDatabase& Db) {
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  TModelRect extent;
  extent.Xmin = extent.Ymin = 0;
  extent.Xmax = extent.Ymax = 100;
  QPainter p(&image);
  RenderDrawing(Db, p, QRectF(0, 0, 200, 200), extent);
  p.end();
  return image;
}

// A block stretched a thousand times more along Y than along X: a line
// along X inside it is still drawn one pixel thin, not as a wide band.
TEST_F(DwgOutput, AStretchedBlocksLinesStayThin) {
  TDwgDatabase db;
  TDwgBlock& block = db.AddBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("B"));
  block.AddLine(TDoublePoint3D{0, 0.05, 0}, TDoublePoint3D{100, 0.05, 0});
  TDwgBlock& m = db.ModelSpace();
  m.InsertBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("B"), 1, 1000, 1, 0);
  const QImage image = RenderSquare(db);
  // The rows the stretched line inks, at the middle column.
  int inked = 0;
  for (int y = 0; y < image.height(); ++y) inked += qGray(image.pixel(150, y)) < 200;
  EXPECT_GE(inked, 1) << "the line shows";
  EXPECT_LE(inked, 4) << "and is no band";
}

// Circles and arcs millions of pixels round, as a damaged or far zoomed
// drawing has them: the part that shows is drawn where the curve runs, and
// promptly (Qt alone took seconds to minutes flattening each of them).
TEST_F(DwgOutput, HugeCurvesDrawTheirVisiblePartPromptly) {
  TDwgDatabase db;
  TDwgBlock& m = db.ModelSpace();
  const double r = 1e7;
  for (int i = 0; i < 20; ++i) m.AddCircle(TDoublePoint3D{50, 50 - r, 0}, r);
  m.AddArc(TDoublePoint3D{50 - r, 20, 0}, r, -0.1, 0.1);        // through (50, 20), upwards
  m.AddCircle(TDoublePoint3D{1e9, 1e9, 0}, r);                    // wholly off the picture
  const double cpuStart = ThreadCpuSeconds();
  const QImage image = RenderSquare(db);
  // Qt's flattening has nothing to count; this thread's processor time does
  // not grow with the machine's load.
  EXPECT_LT(ThreadCpuSeconds() - cpuStart, 10.0);
  auto inkedRows = [&](int x) {
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 200) rows << y;
    return rows;
  };
  // The circles' top runs along model y = 50, device row 100; the arc's
  // side along model x = 50, device column 100.
  for (int x : {20, 180}) {
    const QList<int> rows = inkedRows(x);
    ASSERT_FALSE(rows.isEmpty()) << x;
    EXPECT_GE(rows.front(), 98);
    EXPECT_LE(rows.back(), 102);
  }
  int arcInk = 0;
  for (int x = 97; x <= 103; ++x) arcInk += qGray(image.pixel(x, 170)) < 200;
  EXPECT_GE(arcInk, 1);
}

// A solid and lines reaching millions of pixels beyond the view are clipped
// to it before drawing: what shows is where they run.
TEST_F(DwgOutput, FarReachingSolidsAndLinesAreDrawnClippedToTheView) {
  TDwgDatabase db;
  TDwgBlock& m = db.ModelSpace();
  const double far = 1e8;
  // The lower half of the picture and far beyond, in red (a solid's corners
  // run zigzag: the third and fourth swap).
  TDwgEntity* solid = m.AddSolid(TDoublePoint3D{-far, -far, 0}, TDoublePoint3D{far, -far, 0},
                                 TDoublePoint3D{-far, 50, 0}, TDoublePoint3D{far, 50, 0});
  solid->TrueColor().SetRGB(255, 0, 0);
  for (int i = 0; i < 50; ++i) m.AddLine(TDoublePoint3D{-far, 75, 0}, TDoublePoint3D{far, 75, 0});
  const double cpuStart = ThreadCpuSeconds();
  const QImage image = RenderSquare(db);
  // Qt's flattening has nothing to count; this thread's processor time does
  // not grow with the machine's load.
  EXPECT_LT(ThreadCpuSeconds() - cpuStart, 10.0);
  for (int x : {5, 100, 195}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(image.pixel(x, 150), qRgb(255, 0, 0)) << "the solid fills the lower half";
    EXPECT_EQ(image.pixel(x, 20), qRgb(255, 255, 255)) << "and nothing above";
    int inked = 0;
    for (int y = 40; y <= 60; ++y) inked += qGray(image.pixel(x, y)) < 200;
    EXPECT_GE(inked, 1) << "the line runs across at model y 75";
    EXPECT_LE(inked, 3);
  }
}

// A solid whose slanted sides reach 1e300 (and one past what a double
// holds, on the device) is clipped with the new corners on the view's
// sides: cut from corners that far, they once lay anywhere (1e284 pixels
// off), and Qt's fill of them did not return. One whose corners are not
// finite on the device is left out.
TEST_F(DwgOutput, SolidsReachingTheLargestCoordinatesAreClippedOnTheViewsSides) {
  for (const double far : {1e8, 1e15, 1e300, 1e308}) {
    SCOPED_TRACE(far);
    TDwgDatabase db;
    // Below the line through (0, 20) and (100, 80), and far beyond.
    TDwgEntity* solid = db.ModelSpace().AddSolid(
        TDoublePoint3D{-far, 20 - 0.6 * far, 0}, TDoublePoint3D{far, 20 + 0.6 * far, 0},
        TDoublePoint3D{-far, -1.5 * far, 0}, TDoublePoint3D{far, -1.5 * far, 0});
    solid->TrueColor().SetRGB(255, 0, 0);
    const double cpuStart = ThreadCpuSeconds();
    const QImage image = RenderSquare(db);
    EXPECT_LT(ThreadCpuSeconds() - cpuStart, 10.0);
    // Near 1e300 a double no longer holds where the sides cross the view
    // (20 is lost against 0.6e300): only the time is sure there.
    if (far == 1e300) continue;
    const QRgb below = far < 1e308 ? qRgb(255, 0, 0) : qRgb(255, 255, 255);
    EXPECT_EQ(image.pixel(100, 150), below);
    EXPECT_EQ(image.pixel(5, 190), below);
    EXPECT_EQ(image.pixel(195, 60), below);
    EXPECT_EQ(image.pixel(100, 40), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(5, 120), qRgb(255, 255, 255));
  }
  // A corner the insert's turn and scale take to inf - inf on the device:
  // the solid is left out (handed to Qt with a NaN among points in view,
  // one fill took 20 s), the block's other entities drawn.
  TDwgDatabase db;
  TDwgBlock& block = db.AddBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("B"));
  block.AddSolid(TDoublePoint3D{0, 0, 0}, TDoublePoint3D{10, 0, 0}, TDoublePoint3D{0, 10, 0},
                 TDoublePoint3D{1e308, 1e308, 0});
  block.AddLine(TDoublePoint3D{0, 5, 0}, TDoublePoint3D{10, 5, 0});
  db.ModelSpace().InsertBlock(TDoublePoint3D{50, 50, 0}, QStringLiteral("B"), 4, 4, 1, 30 / 180.0 * M_PI);
  const double cpuStart = ThreadCpuSeconds();
  const QImage image = RenderSquare(db);
  EXPECT_LT(ThreadCpuSeconds() - cpuStart, 10.0);
  int inked = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) inked += qGray(image.pixel(x, y)) < 200;
  EXPECT_GT(inked, 0) << "the line";
  EXPECT_LT(inked, 400) << "and not the solid";
}

// Texts whose outlines reach a million pixels beyond the view (huge, or
// stretched by an insert) are clipped to it before filling: what shows is
// inked where the glyphs run, and many of them still draw in a moment.
TEST_F(DwgOutput, HugeTextsFillTheirVisiblePartPromptly) {
  TDwgDatabase db;
  TDwgBlock& m = db.ModelSpace();
  // A full block glyph, its lower left corner far below and left of the view.
  TDwgEntity* block = m.AddText(QStringLiteral("\u2588"), TDoublePoint3D{-1e5, -1e5, 0}, 1e6);
  block->TrueColor().SetRGB(0, 0, 255);
  // Texts stretched half a million times upwards: columns of glyphs a few
  // pixels wide and millions of pixels high, across the upper right.
  TDwgBlock& label = db.AddBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("Надпись"));
  label.AddText(QStringLiteral("Опора №12 кВ"), TDoublePoint3D{0, 0, 0}, 1);
  for (int i = 0; i < 100; ++i) m.InsertBlock(TDoublePoint3D{60, -2e5, 0}, label.Name(), 1, 5e5, 1, 0);
  const double cpuStart = ThreadCpuSeconds();
  const QImage image = RenderSquare(db);
  // Qt's flattening has nothing to count; this thread's processor time does
  // not grow with the machine's load.
  EXPECT_LT(ThreadCpuSeconds() - cpuStart, 10.0);
  for (const QPoint at : {QPoint(5, 5), QPoint(20, 100), QPoint(195, 195)})
    EXPECT_EQ(image.pixel(at), qRgb(0, 0, 255)) << at.x() << "," << at.y();
  // The stretched glyphs' strokes run up the picture from model x 60 (device 120).
  for (const int y : {10, 100, 190}) {
    int black = 0;
    for (int x = 118; x < 170; ++x) black += image.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GE(black, 1) << y;
  }
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

// The shape of two fuzzed drawings: a block of one polyline of Vertices
// vertices, blocks L1..Levels each inserting the one before Fan times, and
// model space inserting the last.
void NestedPolylines(TDwgDatabase& Db, int Vertices, int Fan, int Levels) {
  std::vector<double> xy;
  for (int i = 0; i < Vertices; ++i) xy.insert(xy.end(), {double(i % 2), double((i / 2) % 2)});
  Db.AddBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("P")).AddLightWeightPolyline(xy);
  QString previous = QStringLiteral("P");
  for (int level = 1; level <= Levels; ++level) {
    TDwgBlock& b = Db.AddBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("L%1").arg(level));
    for (int k = 0; k < Fan; ++k) b.InsertBlock(TDoublePoint3D{double(k % 4), double(k / 4), 0}, previous, 0.25, 0.25, 1, 0);
    previous = b.Name();
  }
  Db.ModelSpace().InsertBlock(TDoublePoint3D{0, 0, 0}, previous, 1, 1, 1, 0);
}

int Ink(const QImage& Image) {
  int ink = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) ink += Image.pixel(x, y) != qRgb(255, 255, 255);
  return ink;
}

// Window of Db drawn into an 800 x 600 image with the work counted, and the
// longest stretch of CPU time between two of the work's progress calls.
struct TDrawnInSteps {
  QImage Image;
  double Longest = 0;
  int64_t Done = 0;
};

TDrawnInSteps DrawInSteps(const TDwgDatabase& Db, const TModelRect& Window) {
  TDrawnInSteps drawn;
  drawn.Image = QImage(800, 600, QImage::Format_RGB32);
  drawn.Image.fill(Qt::white);
  TDrawingWork draw;
  double last = ThreadCpuSeconds();
  draw.OnProgress = [&](TDrawingWork&) {
    const double now = ThreadCpuSeconds();
    drawn.Longest = std::max(drawn.Longest, now - last);
    last = now;
  };
  {
    QPainter p(&drawn.Image);
    RenderDrawingWindow(Db, p, QRectF(0, 0, 800, 600), Window, nullptr, &draw);
  }
  drawn.Longest = std::max(drawn.Longest, ThreadCpuSeconds() - last);
  drawn.Done = draw.Done();
  return drawn;
}

// Db drawn whole (Extent) and zoomed in 3,000 times about (Cx, Cy): in short
// steps within the limit, and shown. A step of 32,768 units takes
// milliseconds here; making the chords of every arc first took seconds.
void ExpectDrawnWholeAndZoomedInShortSteps(const TDwgDatabase& Db, const TModelRect& Extent, double Cx, double Cy) {
  const double w = (Extent.Xmax - Extent.Xmin) / 3000, h = w * 600 / 800;
  TModelRect zoomed;
  zoomed.Xmin = Cx - w / 2, zoomed.Xmax = Cx + w / 2, zoomed.Ymin = Cy - h / 2, zoomed.Ymax = Cy + h / 2;
  for (const TModelRect& window : {Extent, zoomed}) {
    SCOPED_TRACE(window.Xmax - window.Xmin);
    const TDrawnInSteps drawn = DrawInSteps(Db, window);
    EXPECT_LT(drawn.Longest, 0.25);
    EXPECT_LE(drawn.Done, DrawingWorkLimit);
    EXPECT_GT(Ink(drawn.Image), 0);
  }
}

// The work counts vertices, not entities: one level of sixteen inserts of a
// polyline of 1,000 vertices is 33 entities but 16,033 units to measure or
// estimate (the model's insert, and for each of the sixteen its visit, the
// polyline's and its vertices); drawing counts each segment with the pixels
// or scanlines it crosses instead, about 16,000 units a polyline here. A smaller limit stops the walk within it, with
// the part done kept and a message saying why.
TEST(DrawingWork, CountsVerticesThroughNestedInsertsAndStopsAtTheLimit) {
  TDwgDatabase db;
  NestedPolylines(db, 1000, 16, 1);
  const int64_t whole = 1 + 16 * (2 + 1000);
  EXPECT_EQ(EstimateDrawingWork(db, DrawingWorkLimit), whole);
  struct TCase {
    int64_t Limit;
    bool Complete;
  };
  for (const TCase c : {TCase{DrawingWorkLimit, true}, TCase{10000, false}, TCase{1500, false}}) {
    SCOPED_TRACE(c.Limit);
    TDrawingWork measure(c.Limit);
    const TModelRect extent = DrawingExtent(db, &measure);
    EXPECT_EQ(measure.OverLimit(), !c.Complete);
    EXPECT_LE(measure.Done(), c.Limit);
    ASSERT_LE(extent.Xmin, extent.Xmax) << "what was measured is kept";
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    TDrawingWork draw(c.Limit);
    {
      QPainter p(&image);
      RenderDrawing(db, p, QRectF(0, 0, 200, 200), extent, &draw);
    }
    EXPECT_EQ(draw.OverLimit(), !c.Complete);
    EXPECT_GT(Ink(image), 0) << "the part drawn shows";
    if (c.Complete) {
      EXPECT_EQ(measure.Done(), whole);
      EXPECT_GE(draw.Done(), whole);
      EXPECT_LE(draw.Done(), 1 + 16 * 20000);
      EXPECT_TRUE(draw.Message().isEmpty());
    } else {
      // Stopped at the first polyline that did not fit.
      EXPECT_LE(draw.Done(), c.Limit);
      EXPECT_GT(draw.Done(), c.Limit - 1100);
      EXPECT_TRUE(draw.Message().startsWith(QStringLiteral("Чертёж показан не полностью"))) << draw.Message().toStdString();
      EXPECT_TRUE(measure.ExtentMessage().startsWith(QStringLiteral("Границы чертежа определены не полностью")));
    }
  }
}

// Six levels of sixteen (16.7 million polylines, 16.7 billion vertices):
// each walk ends at the program's limit; a drawing cancelled from its
// progress ends at its next count.
TEST(DrawingWork, MultipliedInsertsEndAtTheProgramsLimitOrWhenCancelled) {
  TDwgDatabase db;
  NestedPolylines(db, 1000, 16, 6);
  EXPECT_EQ(EstimateDrawingWork(db, DrawingWorkLimit), DrawingWorkLimit);
  TDrawingWork measure;
  const TModelRect extent = DrawingExtent(db, &measure);
  EXPECT_TRUE(measure.OverLimit());
  EXPECT_LE(measure.Done(), DrawingWorkLimit);
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  TDrawingWork draw;
  int steps = 0;
  draw.OnProgress = [&](TDrawingWork& Work) {
    ++steps;
    EXPECT_EQ(Work.Expected(), DrawingWorkLimit);
    if (steps == 3) Work.Cancel();
  };
  RenderDrawing(db, p, QRectF(0, 0, 64, 64), extent, &draw);
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(draw.Cancelled());
  EXPECT_FALSE(draw.OverLimit());
  EXPECT_LT(draw.Done(), 4 * TDrawingWork::ProgressStep);
  EXPECT_EQ(draw.Message(), QStringLiteral("Рисование чертежа прервано"));
}

// The fuzzed inputs themselves (kept in the DXF reader's fuzz corpus), read
// and drawn with the program's limits, as a window and as a whole.
TEST(DrawingWork, FuzzedNestedDrawingsDrawWithinTheProgramsLimit) {
  const QDir corpus(QStringLiteral(TAVEX_DXF_FUZZ_CORPUS));
  for (const char* name : {"solids_in_blocks_squeezed_on_one_axis", "nested_inserts_of_a_long_polyline"}) {
    SCOPED_TRACE(name);
    const std::unique_ptr<TDwgDatabase> db = ReadDxfFile(corpus.filePath(QString::fromLatin1(name)));
    ASSERT_NE(db, nullptr);
    TDrawingWork measure;
    const TModelRect extent = DrawingExtent(*db, &measure);
    ASSERT_LE(extent.Xmin, extent.Xmax);
    EXPECT_TRUE(measure.OverLimit());
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    TDrawingWork draw, window;
    {
      QPainter p(&image);
      RenderDrawing(*db, p, QRectF(0, 0, 200, 200), extent, &draw);
      RenderDrawingWindow(*db, p, QRectF(0, 0, 200, 200), extent, nullptr, &window);
    }
    for (const TDrawingWork* w : {&draw, &window}) {
      EXPECT_TRUE(w->OverLimit());
      EXPECT_LE(w->Done(), DrawingWorkLimit);
      EXPECT_GT(w->Done(), DrawingWorkLimit - 20000) << "stopped at the limit, not before";
    }
    EXPECT_GT(Ink(image), 0);
  }
}

// One LWPOLYLINE of Vertices vertices alternating between (0, 300) and
// (800, 300), every bulge 1000 (arcs of nearly whole circles), beside the
// points (0, 0) and (800, 600), as a DXF file holds it.
// Plane: the polyline's extrusion groups (210, 220, 230), if any.
QByteArray BulgedZigzagDxf(int Vertices, const QByteArray& Plane = {}) {
  QByteArray dxf = "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n0\n10\n0\n20\n0\n0\nPOINT\n8\n0\n10\n800\n20\n600\n";
  dxf += "0\nLWPOLYLINE\n8\n0\n90\n" + QByteArray::number(Vertices) + "\n70\n0\n";
  for (int i = 0; i < Vertices; ++i) dxf += QByteArray("10\n") + (i % 2 ? "800" : "0") + "\n20\n300\n42\n1000\n";
  return dxf + Plane + "0\nENDSEC\n0\nEOF\n";
}

// A polyline's arcs are made into chords a part at a time, each part drawn
// and counted before the next is made: the chords of the arcs past the
// limit are never made (thousands of arcs of 4,096 chords each, zoomed in,
// once took gigabytes and seconds before the first count), and the window
// gets its progress (and Esc) as often as elsewhere. The chords are made
// inside the walk, where a count comes only after them: this thread's
// processor time between progress calls is the guard.
TEST(DrawingWork, APolylinesArcsAreMadeIntoChordsAPartAtATime) {
  const std::unique_ptr<TDwgDatabase> db = ReadDxfData(BulgedZigzagDxf(4000));
  ASSERT_NE(db, nullptr);
  const TModelRect extent = DrawingExtent(*db);
  ASSERT_LT(extent.Xmin, extent.Xmax);
  // Zoomed in about (0, 300), a point of every arc.
  ExpectDrawnWholeAndZoomedInShortSteps(*db, extent, 0, 300);
}

// A polyline of arcs on a tilted plane keeps its vertices, bulges and plane
// when read (its arcs made into points at once once took 300 MB for 30,000
// of them), its extent holds every point of its arcs (measured by its box
// in the plane, where its points once passed the measure's limit and
// "zoom to all" left it out), and it is drawn a part at a time as a flat
// one is, through the plane, and where the plane puts it.
TEST(DrawingWork, ATiltedPolylinesArcsAreMadeWhileDrawingAPartAtATime) {
  const std::unique_ptr<TDwgDatabase> db = ReadDxfData(BulgedZigzagDxf(4000, "210\n1\n220\n0\n230\n1\n"));
  ASSERT_NE(db, nullptr);
  const TDwgEntity* polyline = nullptr;
  for (int32_t i = 0; i < db->ModelSpace().Count(); ++i)
    if (db->ModelSpace().Item(i).Kind() == TDwgEntityKind::LWPolyline) polyline = &db->ModelSpace().Item(i);
  ASSERT_NE(polyline, nullptr);
  EXPECT_EQ(polyline->Points.size(), 4000u);
  EXPECT_EQ(polyline->Bulges.size(), 4000u);
  ASSERT_TRUE(PolylineTilted(*polyline));
  const TModelRect extent = DrawingExtent(*db);
  ASSERT_LT(extent.Xmin, extent.Xmax);
  // Each arc's points, in the drawing: within the extent, which is no
  // larger than they and the two points make it.
  const TInsertMatrix plane = PlaneMatrix(*polyline);
  TModelRect made;
  made.Xmin = made.Ymin = INFINITY;
  made.Xmax = made.Ymax = -INFINITY;
  for (size_t k = 0; k + 1 < polyline->Points.size(); k += 997) {
    TBulgeArc arc;
    ASSERT_TRUE(BulgeArc(polyline->Points[k], polyline->Points[k + 1], polyline->Bulges[k], arc));
    for (int i = 0; i <= 256; ++i) {
      const double a = arc.Start + arc.Sweep * i / 256, x = arc.Cx + arc.Radius * std::cos(a),
                   y = arc.Cy + arc.Radius * std::sin(a), z = polyline->Points[k].Z;
      const double wx = plane.M[0][0] * x + plane.M[0][1] * y + plane.M[0][2] * z;
      const double wy = plane.M[1][0] * x + plane.M[1][1] * y + plane.M[1][2] * z;
      EXPECT_TRUE(wx >= extent.Xmin - 1e-9 && wx <= extent.Xmax + 1e-9 && wy >= extent.Ymin - 1e-9 &&
                  wy <= extent.Ymax + 1e-9)
          << wx << " " << wy;
      made.Xmin = std::min({made.Xmin, wx, 0.0}), made.Xmax = std::max({made.Xmax, wx, 800.0});
      made.Ymin = std::min({made.Ymin, wy, 0.0}), made.Ymax = std::max({made.Ymax, wy, 600.0});
    }
  }
  EXPECT_NEAR(extent.Xmin, made.Xmin, 1);
  EXPECT_NEAR(extent.Xmax, made.Xmax, 1);
  EXPECT_NEAR(extent.Ymin, made.Ymin, 1);
  EXPECT_NEAR(extent.Ymax, made.Ymax, 1);
  // Drawn whole and zoomed in about a point the arcs pass.
  TBulgeArc first;
  ASSERT_TRUE(BulgeArc(polyline->Points[0], polyline->Points[1], polyline->Bulges[0], first));
  const double fx = first.Cx + first.Radius * std::cos(first.Start + first.Sweep / 2),
               fy = first.Cy + first.Radius * std::sin(first.Start + first.Sweep / 2), fz = polyline->Points[0].Z;
  const double cx = plane.M[0][0] * fx + plane.M[0][1] * fy + plane.M[0][2] * fz,
               cy = plane.M[1][0] * fx + plane.M[1][1] * fy + plane.M[1][2] * fz;
  ExpectDrawnWholeAndZoomedInShortSteps(*db, extent, cx, cy);
}

// A tilted polyline is written with its plane, its vertices and bulges
// the plane's, and reads back as it was (R2000's light polyline, R12's
// polyline of vertices); its points once went out as the drawing's, its
// arcs as points, with no plane.
TEST(DrawingWork, ATiltedPolylineIsWrittenWithItsPlane) {
  const std::unique_ptr<TDwgDatabase> db =
      ReadDxfData(BulgedZigzagDxf(8, "38\n5\n210\n1\n220\n0\n230\n1\n"));
  ASSERT_NE(db, nullptr);
  const auto polyline = [](const TDwgDatabase& Db) -> const TDwgEntity* {
    for (int32_t i = 0; i < Db.ModelSpace().Count(); ++i)
      if (Db.ModelSpace().Item(i).Kind() == TDwgEntityKind::LWPolyline) return &Db.ModelSpace().Item(i);
    return nullptr;
  };
  const TDwgEntity* read = polyline(*db);
  ASSERT_NE(read, nullptr);
  ASSERT_TRUE(PolylineTilted(*read));
  QTemporaryDir dir;
  for (const TDxfVersion version : {TDxfVersion::R2000, TDxfVersion::R12}) {
    SCOPED_TRACE(int(version));
    const QString file = dir.filePath(QStringLiteral("tilted.dxf"));
    SaveDrawingDxf(*db, file, version);
    const std::unique_ptr<TDwgDatabase> back = ReadDxfFile(file);
    ASSERT_NE(back, nullptr);
    const TDwgEntity* again = polyline(*back);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(PolylineTilted(*again));
    EXPECT_NEAR(again->Extrusion.X, read->Extrusion.X, 1e-9);
    EXPECT_NEAR(again->Extrusion.Z, read->Extrusion.Z, 1e-9);
    ASSERT_EQ(again->Points.size(), read->Points.size());
    ASSERT_EQ(again->Bulges.size(), read->Bulges.size());
    for (size_t k = 0; k < read->Points.size(); ++k) {
      EXPECT_NEAR(again->Points[k].X, read->Points[k].X, 1e-9);
      EXPECT_NEAR(again->Points[k].Y, read->Points[k].Y, 1e-9);
      EXPECT_NEAR(again->Points[k].Z, 5, 1e-9) << "its elevation";
      EXPECT_NEAR(again->Bulges[k], read->Bulges[k], 1e-9);
    }
  }
}

// A block of one red solid hatch, a ring of Vertices (on the plane 1,0,1, or
// flat in the block), inserted on that plane as 1000 x 1000 copies 30
// apart, as a DXF file holds it.
QByteArray TiltedHatchArrayDxf(int Vertices, bool Tilted) {
  const QByteArray plane = "210\n1\n220\n0\n230\n1\n";
  QByteArray dxf = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nH\n70\n0\n10\n0\n20\n0\n";
  dxf += "0\nHATCH\n8\n0\n62\n1\n10\n0\n20\n0\n30\n0\n" + (Tilted ? plane : QByteArray()) +
         "2\nSOLID\n70\n1\n71\n0\n91\n1\n92\n2\n72\n0\n73\n1\n93\n" + QByteArray::number(Vertices) + "\n";
  for (int i = 0; i < Vertices; ++i)
    dxf += "10\n" + QByteArray::number(10 * std::cos(2 * M_PI * i / Vertices)) + "\n20\n" +
           QByteArray::number(10 * std::sin(2 * M_PI * i / Vertices)) + "\n";
  dxf += "97\n0\n75\n0\n76\n1\n98\n0\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  dxf += "0\nINSERT\n8\n0\n2\nH\n10\n0\n20\n0\n70\n1000\n71\n1000\n44\n30\n45\n30\n" + plane;
  return dxf + "0\nENDSEC\n0\nEOF\n";
}

// A tilted array of a million copies of a hatch: whether the hatch lies at
// one height is decided once, a copy moved by its heights is counted by
// its points before it is made, and copies off the view are passed by
// before their entities are walked (each copy's hatch was walked point by
// point, copied and outlined before anything was counted: 154 s in steps
// of 5 s). Drawn in short steps, within the limit, and shown.
TEST(DrawingWork, ATiltedArrayOfHatchesIsCountedByItsCopiesPoints) {
  for (const auto& [vertices, tilted] : {std::pair{16384, true}, {1024, false}}) {
    SCOPED_TRACE(vertices);
    SCOPED_TRACE(tilted);
    const std::unique_ptr<TDwgDatabase> db = ReadDxfData(TiltedHatchArrayDxf(vertices, tilted));
    ASSERT_NE(db, nullptr);
    const TModelRect extent = DrawingExtent(*db);
    ASSERT_LT(extent.Xmin, extent.Xmax);
    TModelRect quarter = extent;
    quarter.Xmax = (extent.Xmin + extent.Xmax) / 2, quarter.Ymax = (extent.Ymin + extent.Ymax) / 2;
    // And a corner of it, a few copies across.
    TModelRect corner = extent;
    corner.Xmax = extent.Xmin + 100, corner.Ymax = extent.Ymin + 100;
    const TModelRect windows[] = {extent, quarter, corner};
    for (const TModelRect& window : windows) {
      SCOPED_TRACE(window.Xmax - window.Xmin);
      const TDrawnInSteps drawn = DrawInSteps(*db, window);
      EXPECT_LT(drawn.Longest, 0.25);
      EXPECT_LE(drawn.Done, DrawingWorkLimit);
      // The quarter's limit goes on the copies along its edge, half a
      // pixel off it, before its first row.
      if (&window != &windows[1]) EXPECT_GT(Ink(drawn.Image), 0);
    }
  }
}

// A zigzag of Vertices vertices between the left and right sides of the
// unit square, climbing it.
std::vector<double> Zigzag(int Vertices) {
  std::vector<double> xy;
  for (int i = 0; i < Vertices; ++i) xy.insert(xy.end(), {double(i % 2), double(i) / Vertices});
  return xy;
}

// A DXF written under a work counts each entity and its vertices: a
// polyline past the limit is left out (an insert after it still written, so
// its block shows where it is placed), a long one is counted a part at a
// time with progress between parts, and one cancelled from its progress
// leaves the old file as it was.
TEST(DrawingWork, ADxfIsWrittenWithinItsWork) {
  TDwgDatabase db;
  TDwgBlock& tick = db.AddBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("Tick"));
  tick.AddLine(TDoublePoint3D{0, 0, 0}, TDoublePoint3D{1, 1, 0});
  db.ModelSpace().AddLightWeightPolyline(Zigzag(100000));
  db.ModelSpace().InsertBlock(TDoublePoint3D{5, 5, 0}, tick.Name(), 1, 1, 1, 0);
  const int64_t polyline = DxfEntityWork + DxfVertexWork * 100000;
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("work.dxf"));
  auto ReadAll = [](const QString& Name) {
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  auto kinds = [&] {
    const std::unique_ptr<TDwgDatabase> back = ReadDxfFile(file);
    QList<TDwgEntityKind> r;
    for (int32_t i = 0; back && i < back->ModelSpace().Count(); ++i) r << back->ModelSpace().Item(i).Kind();
    return r;
  };

  TDrawingWork small(polyline / 2);
  SaveDrawingDxf(db, file, TDxfVersion::R2000, &small);
  EXPECT_TRUE(small.OverLimit());
  EXPECT_LE(small.Done(), small.Limit());
  EXPECT_EQ(kinds(), QList<TDwgEntityKind>{TDwgEntityKind::Insert});

  TDrawingWork whole;
  int steps = 0;
  whole.OnProgress = [&](TDrawingWork&) { ++steps; };
  SaveDrawingDxf(db, file, TDxfVersion::R2000, &whole);
  EXPECT_FALSE(whole.OverLimit());
  EXPECT_GE(whole.Done(), polyline);
  EXPECT_GE(steps, int(polyline / TDrawingWork::ProgressStep) - 1) << "progress between the vertices' parts";
  EXPECT_EQ(kinds(), (QList<TDwgEntityKind>{TDwgEntityKind::LWPolyline, TDwgEntityKind::Insert}));

  const QByteArray old = ReadAll(file);
  TDrawingWork cancelled;
  cancelled.OnProgress = [](TDrawingWork& Work) { Work.Cancel(); };
  SaveDrawingDxf(db, file, TDxfVersion::R2000, &cancelled);
  EXPECT_TRUE(cancelled.Cancelled());
  EXPECT_LT(cancelled.Done(), 2 * TDrawingWork::ProgressStep);
  EXPECT_EQ(ReadAll(file), old);
}

// Qt's cost of a stroke grows with its pixels, of a fill with its edges
// times the scanlines each crosses: a polyline of a thousand segments
// across the view, or a hatch of thousands of crossing edges, took seconds
// while counting a unit a vertex. Counted by what they cross on the device,
// both stop at the limit; the polyline shows the runs drawn before it.
TEST(DrawingWork, StrokesAndFillsCountThePixelsTheyCross) {
  TModelRect square;
  square.Xmin = square.Ymin = 0;
  square.Xmax = square.Ymax = 1;
  auto draw = [&](const TDwgDatabase& Db, int64_t Limit, int* Ink = nullptr) {
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    TDrawingWork work(Limit);
    {
      QPainter p(&image);
      RenderDrawingWindow(Db, p, QRectF(0, 0, 800, 600), square, nullptr, &work);
    }
    if (Ink) *Ink = tavex::Ink(image);
    return work;
  };
  TDwgDatabase polyline;
  polyline.ModelSpace().AddLightWeightPolyline(Zigzag(1000));
  int whole = 0, part = 0;
  const TDrawingWork all = draw(polyline, DrawingWorkLimit, &whole);
  EXPECT_FALSE(all.OverLimit());
  // Each segment crosses the 800 pixels of the view.
  EXPECT_GE(all.Done(), 999 * 800 / 8);
  const TDrawingWork half = draw(polyline, all.Done() / 2, &part);
  EXPECT_TRUE(half.OverLimit());
  EXPECT_GT(part, whole / 4) << "the runs drawn before the limit show";
  EXPECT_LT(part, whole * 3 / 4);

  TDwgDatabase hatch;
  TDwgEntity* h = hatch.ModelSpace().AddHatch(1, QStringLiteral("SOLID"), false);
  std::vector<TDoublePoint3D> loop;
  for (int i = 0; i < 1000; ++i) loop.push_back(TDoublePoint3D{double(i) / 1000, double(i % 2), 0});
  h->Loops.push_back(loop);
  const TDrawingWork fill = draw(hatch, DrawingWorkLimit);
  EXPECT_GE(fill.Done(), 999 * 600) << "each edge crosses the 600 scanlines";
  h->Loops.front().resize(50000, TDoublePoint3D{0, 0, 0});
  for (int i = 0; i < 50000; ++i) h->Loops.front()[size_t(i)] = TDoublePoint3D{double(i) / 50000, double(i % 2), 0};
  const TDrawingWork tooMuch = draw(hatch, DrawingWorkLimit);
  EXPECT_TRUE(tooMuch.OverLimit());
  EXPECT_LE(tooMuch.Done(), DrawingWorkLimit);
}

// A block nested Levels deep (Levels inserts from model space to its line).
void NestedLine(TDwgDatabase& Db, int Levels) {
  QString previous = QStringLiteral("P");
  Db.AddBlock(TDoublePoint3D{0, 0, 0}, previous).AddLine(TDoublePoint3D{0, 0, 0}, TDoublePoint3D{1, 1, 0});
  for (int level = 1; level < Levels; ++level) {
    TDwgBlock& b = Db.AddBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("L%1").arg(level));
    b.InsertBlock(TDoublePoint3D{0, 0, 0}, previous, 1, 1, 1, 0);
    previous = b.Name();
  }
  Db.ModelSpace().InsertBlock(TDoublePoint3D{0, 0, 0}, previous, 1, 1, 1, 0);
}

// Measured and drawn to the same depth: a line 17 inserts deep (a fuzzed
// drawing that opened empty) is measured and drawn; one deeper than the
// limit is neither, and both walks say why.
TEST(DrawingWork, NestedBlocksAreMeasuredAndDrawnToTheSameDepth) {
  for (const int levels : {17, MaxInsertDepth, MaxInsertDepth + 1}) {
    SCOPED_TRACE(levels);
    TDwgDatabase db;
    NestedLine(db, levels);
    const bool within = levels <= MaxInsertDepth;
    TDrawingWork measure;
    const TModelRect extent = DrawingExtent(db, &measure);
    EXPECT_EQ(extent.Xmin <= extent.Xmax, within);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    TModelRect square;
    square.Xmin = square.Ymin = 0;
    square.Xmax = square.Ymax = 1;
    TDrawingWork draw;
    {
      QPainter p(&image);
      RenderDrawingWindow(db, p, QRectF(0, 0, 100, 100), square, nullptr, &draw);
    }
    EXPECT_EQ(Ink(image) > 0, within);
    EXPECT_EQ(draw.TooDeep(), !within);
    EXPECT_EQ(measure.TooDeep(), !within);
    if (!within) {
      EXPECT_EQ(draw.Message(), QStringLiteral("Чертёж показан не полностью: блоки вложены глубже %1 уровней").arg(MaxInsertDepth));
      EXPECT_TRUE(measure.ExtentMessage().contains(QStringLiteral("блоки вложены глубже")));
    }
  }
  const std::unique_ptr<TDwgDatabase> fuzzed = ReadDxfFile(
      QDir(QStringLiteral(TAVEX_DXF_FUZZ_CORPUS)).filePath(QStringLiteral("line_inside_16_nested_blocks")));
  ASSERT_NE(fuzzed, nullptr);
  const TModelRect extent = DrawingExtent(*fuzzed);
  EXPECT_LT(extent.Xmin, extent.Xmax) << "the line is measured";
}

// An array insert draws its columns and rows, each copy counted, its extent
// their grid; written to DXF, ezdxf and the reader find them again.
TEST_F(DwgOutput, ArrayInsertsDrawTheirColumnsAndRows) {
  TDwgDatabase db;
  TDwgBlock& b = db.AddBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("B"));
  b.AddSolid(TDoublePoint3D{0, 0, 0}, TDoublePoint3D{2, 0, 0}, TDoublePoint3D{0, 2, 0}, TDoublePoint3D{2, 2, 0});
  TDwgEntity* array = db.ModelSpace().InsertBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("B"), 1, 1, 1, 0);
  array->Columns = 3;
  array->Rows = 2;
  array->ColumnSpacing = 10;
  array->RowSpacing = 10;
  const TModelRect extent = DrawingExtent(db);
  EXPECT_DOUBLE_EQ(extent.Xmax, 22);
  EXPECT_DOUBLE_EQ(extent.Ymax, 12);
  QImage image(220, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  TModelRect window;
  window.Xmin = window.Ymin = 0;
  window.Xmax = 22;
  window.Ymax = 12;
  {
    QPainter p(&image);
    RenderDrawingWindow(db, p, QRectF(0, 0, 220, 120), window, nullptr);
  }
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 2; ++row) {
      SCOPED_TRACE(column * 10 + row);
      EXPECT_NE(image.pixel(column * 100 + 10, 120 - (row * 100 + 10)), qRgb(255, 255, 255));
    }
  EXPECT_EQ(image.pixel(50, 60), qRgb(255, 255, 255)) << "nothing between the copies";

  const QString file = Path(QStringLiteral("array.dxf"));
  SaveDrawingDxf(db, file, TDxfVersion::R2000);
  const std::unique_ptr<TDwgDatabase> back = ReadDxfFile(file);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ModelSpace().Item(0).Columns, 3);
  EXPECT_EQ(back->ModelSpace().Item(0).Rows, 2);
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  const auto r = testing::RunPeer(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import sys, ezdxf\ni = ezdxf.readfile(sys.argv[1]).modelspace().query('INSERT')[0]\n"
                      "print(i.dxf.column_count, i.dxf.row_count, i.dxf.column_spacing, i.dxf.row_spacing)"),
       file});
  ASSERT_TRUE(r.Ok()) << r.Failure() << r.Err.toStdString();
  EXPECT_EQ(QString::fromUtf8(r.Out).simplified(), QStringLiteral("3 2 10.0 10.0"));
}

// An array of a billion copies of an empty block: each copy counts, so the
// drawing stops at the limit.
TEST(DrawingWork, ArraysOfEmptyBlocksStopAtTheLimit) {
  TDwgDatabase db;
  db.AddBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("E"));
  TDwgEntity* array = db.ModelSpace().InsertBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("E"), 1, 1, 1, 0);
  array->Columns = array->Rows = 32767;
  EXPECT_EQ(EstimateDrawingWork(db, DrawingWorkLimit), DrawingWorkLimit);
  QImage image(64, 64, QImage::Format_RGB32);
  TModelRect window;
  window.Xmin = window.Ymin = 0;
  window.Xmax = window.Ymax = 1;
  QPainter p(&image);
  TDrawingWork draw;
  RenderDrawingWindow(db, p, QRectF(0, 0, 64, 64), window, nullptr, &draw);
  EXPECT_TRUE(draw.OverLimit());
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

// A line of a thousand letters one unit high that a window of 800 x 600
// shows whole: each glyph a pixel wide and hundreds high, filled as an
// outline. Qt's fill visits every edge on every scanline
// it crosses, so the text counts those, as a hatch of many long edges does;
// past the limit the hatch is left out whole, the text stops there. The message names what ran over:
// the drawing, or its inserts when the limit passed inside one; measuring
// likewise.
TEST(DrawingWork, SqueezedTextsAndHatchesCountTheirScanlinesAndSayWhatRanOver) {
  for (const bool hatch : {false, true})
    for (const bool inserted : {false, true}) {
      SCOPED_TRACE(hatch ? "hatch" : "text");
      SCOPED_TRACE(inserted ? "inserted" : "in model space");
      TDwgDatabase db;
      TDwgBlock& holder = inserted ? db.AddBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("T")) : db.ModelSpace();
      if (hatch) {
        // 50,000 edges zigzagging across the square, each across the view.
        std::vector<TDoublePoint3D> loop;
        for (int i = 0; i < 50000; ++i) loop.push_back(TDoublePoint3D{double(i % 2), double((i / 2) % 2), 0});
        holder.AddHatch(1, QStringLiteral("SOLID"), false)->Loops = {loop};
      } else {
        holder.AddText(QString(1000, QLatin1Char('W')), TDoublePoint3D{0, 0, 0}, 1);
      }
      if (inserted) db.ModelSpace().InsertBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("T"), 1, 1, 1, 0);
      TModelRect window;
      window.Xmin = window.Ymin = 0;
      window.Xmax = hatch ? 1 : 1000;
      window.Ymax = 1;
      QImage image(800, 600, QImage::Format_RGB32);
      image.fill(Qt::white);
      TDrawingWork draw;
      {
        QPainter p(&image);
        RenderDrawingWindow(db, p, QRectF(0, 0, 800, 600), window, nullptr, &draw);
      }
      EXPECT_TRUE(draw.OverLimit());
      EXPECT_LE(draw.Done(), DrawingWorkLimit);
      // A hatch is filled at once, so it is left out whole; a text's glyphs
      // are filled in parts, each counted first, up to the limit.
      if (hatch) EXPECT_EQ(Ink(image), 0) << "left out whole";
      EXPECT_EQ(draw.Message(),
                (inserted ? QStringLiteral("Чертёж показан не полностью: вставки блоков требуют больше %L1 операций рисования")
                          : QStringLiteral("Чертёж показан не полностью: он требует больше %L1 операций рисования"))
                    .arg(DrawingWorkLimit));
      if (!hatch) continue;
      TDrawingWork measure(1000);
      DrawingExtent(db, &measure);
      EXPECT_EQ(measure.ExtentMessage(),
                (inserted ? QStringLiteral("Границы чертежа определены не полностью: вставки блоков требуют больше %L1 операций")
                          : QStringLiteral("Границы чертежа определены не полностью: чертёж требует больше %L1 операций"))
                    .arg(1000));
    }
}

// A text within the limit is filled a few glyphs at a time, each part
// counted before it is filled: progress comes while it fills, and Esc stops
// it there with the glyphs filled so far shown.
TEST(DrawingWork, TextOutlinesFillInCountedPartsThatEscStops) {
  TDwgDatabase db;
  db.ModelSpace().AddText(QString(100, QLatin1Char('A')), TDoublePoint3D{0, 0, 0}, 1);
  TModelRect window;
  window.Xmin = window.Ymin = 0;
  window.Xmax = 60;
  window.Ymax = 1;
  auto draw = [&](TDrawingWork& Work) {
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    RenderDrawingWindow(db, p, QRectF(0, 0, 800, 600), window, nullptr, &Work);
    p.end();
    return Ink(image);
  };
  TDrawingWork whole;
  int steps = 0;
  whole.OnProgress = [&](TDrawingWork&) { ++steps; };
  const int all = draw(whole);
  EXPECT_FALSE(whole.OverLimit());
  EXPECT_GT(all, 0);
  // Each glyph's edges cross its 600 scanlines, a few of them at a time.
  EXPECT_GT(whole.Done(), 100 * 2 * 600);
  EXPECT_GE(steps, int(whole.Done() / TDrawingWork::ProgressStep) - 1);
  TDrawingWork stopped;
  stopped.OnProgress = [](TDrawingWork& Work) { Work.Cancel(); };
  const int part = draw(stopped);
  EXPECT_TRUE(stopped.Cancelled());
  EXPECT_LT(stopped.Done(), TDrawingWork::ProgressStep + 16384);
  EXPECT_GT(part, 0);
  EXPECT_LT(part, all);
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

// A device whose engine records how texts reach it: as text items, which
// Qt rasterises by its own rules, or as filled paths. A text item is one Qt
// draws from its glyph cache when its glyphs are at most 64 pixels on the
// device (the square root of the transform's area stretch times the font's
// size) and under no perspective.
class TRecordingEngine : public QPaintEngine {
 public:
  TRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPath(const QPainterPath&) override { ++Paths; }
  void drawTextItem(const QPointF&, const QTextItem& Item) override {
    ++Texts;
    const QTransform m = painter()->combinedTransform();
    const double size = Item.font().pixelSize();
    if (m.type() == QTransform::TxProject || size * size * std::abs(m.determinant()) > 64 * 64) ++Uncached;
  }
  Type type() const override { return QPaintEngine::User; }
  int Texts = 0, Uncached = 0, Paths = 0;
};

class TRecordingDevice : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return &Engine; }
  mutable TRecordingEngine Engine;

 protected:
  int metric(PaintDeviceMetric Metric) const override {
    switch (Metric) {
      case PdmWidth: return 800;
      case PdmHeight: return 600;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      case PdmWidthMM: return 211;
      case PdmHeightMM: return 158;
      default: return 0;
    }
  }
};

// Qt leaves no text to its own choice of how to draw it: every text whose
// glyphs it would not take from its glyph cache (larger on the device than
// 64 pixels, squeezed or not, turned, in perspective) is filled here as
// counted outlines; those it would cache it draws. Each window below shows
// a line of text one unit high at its scale.
TEST(DrawingWork, NoTextIsLeftToQtsOwnFilling) {
  TDwgDatabase db;
  db.ModelSpace().AddText(QStringLiteral("Опора AW 12"), TDoublePoint3D{0, 0, 0}, 1);
  const struct {
    const char* Name;
    double Width, Height;  // of the window, in units (the text is a unit high)
    QTransform Before;     // the painter's own transform
    bool Outlined;
  } cases[] = {
      {"40 px", 20, 15, QTransform(), false},
      {"70 px", 800 / 70.0, 600 / 70.0, QTransform(), true},
      {"squeezed, 500 px high", 800 / 11.0, 600 / 500.0, QTransform(), true},
      {"squeezed, 60 px high", 800 / 1.6, 600 / 60.0, QTransform(), false},
      {"turned, 100 px", 8, 6, QTransform().translate(0, 600).rotate(-20).translate(0, -600), true},
      {"perspective, 30 px", 800 / 30.0, 600 / 30.0, QTransform(1, 0, 0.0002, 0, 1, 0.0001, 0, 0, 1), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TModelRect window;
    window.Xmin = window.Ymin = 0;
    window.Xmax = c.Width;
    window.Ymax = c.Height;
    TRecordingDevice device;
    TDrawingWork work;
    {
      QPainter p(&device);
      p.setTransform(c.Before);
      RenderDrawingWindow(db, p, QRectF(0, 0, 800, 600), window, nullptr, &work);
    }
    EXPECT_EQ(device.Engine.Uncached, 0) << "a text Qt fills itself";
    EXPECT_EQ(device.Engine.Texts > 0, !c.Outlined);
    EXPECT_EQ(device.Engine.Paths > 0, c.Outlined);
  }
}

// Many squeezed texts (a block of a hundred letters inserted two hundred
// times, stretched fifty times more along than across): each glyph is
// counted as its outline is built and filled, so the walk stops at the
// limit with what fitted drawn; Esc stops it between parts.
TEST(DrawingWork, SqueezedInsertedTextsStopAtTheLimit) {
  TDwgDatabase db;
  TDwgBlock& b = db.AddBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("T"));
  b.AddText(QString(100, QLatin1Char('A')), TDoublePoint3D{0, 0, 0}, 0.001);
  for (int i = 0; i < 200; ++i) db.ModelSpace().InsertBlock(TDoublePoint3D{0, 0, 0}, b.Name(), 10, 500, 1, 0);
  const TModelRect window = DrawingExtent(db);
  QImage image(800, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  TDrawingWork draw;
  {
    QPainter p(&image);
    RenderDrawingWindow(db, p, QRectF(0, 0, 800, 600), window, nullptr, &draw);
  }
  EXPECT_TRUE(draw.OverLimit());
  EXPECT_LE(draw.Done(), DrawingWorkLimit);
  EXPECT_GT(Ink(image), 0);
  TDrawingWork stopped;
  stopped.OnProgress = [](TDrawingWork& Work) { Work.Cancel(); };
  QPainter p(&image);
  RenderDrawingWindow(db, p, QRectF(0, 0, 800, 600), window, nullptr, &stopped);
  EXPECT_TRUE(stopped.Cancelled());
  EXPECT_LT(stopped.Done(), TDrawingWork::ProgressStep + 16384);
}

// A hatch of many edges (a ring of 40,000 round a circle, and a ring inside
// it, a hole) is filled band by band, each band counted before it is
// filled: its pixels are those of one fill of the whole outline, progress
// comes between bands, and Esc stops it there.
TEST(DrawingWork, HatchesOfManyEdgesFillInCountedBands) {
  TDwgDatabase db;
  auto ring = [](int Vertices, double Radius) {
    std::vector<TDoublePoint3D> loop;
    for (int i = 0; i < Vertices; ++i)
      loop.push_back(TDoublePoint3D{Radius * std::cos(2 * M_PI * i / Vertices) * (1 + 0.02 * (i % 2)),
                                    Radius * std::sin(2 * M_PI * i / Vertices), 0});
    return loop;
  };
  db.ModelSpace().AddHatch(1, QStringLiteral("SOLID"), false)->Loops = {ring(40000, 100), ring(100, 40)};
  TModelRect window;
  window.Xmin = -150, window.Xmax = 50;  // the circle's right part beyond the view
  window.Ymin = -110, window.Ymax = 110;
  auto draw = [&](TDrawingWork& Work) {
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    RenderDrawingWindow(db, p, QRectF(0, 0, 800, 600), window, nullptr, &Work);
    return image;
  };
  TDrawingWork whole;
  int steps = 0;
  whole.OnProgress = [&](TDrawingWork&) { ++steps; };
  const QImage banded = draw(whole);
  EXPECT_FALSE(whole.OverLimit());
  EXPECT_GE(steps, 4);
  // The same outline filled by Qt at once.
  QImage reference(800, 600, QImage::Format_RGB32);
  reference.fill(Qt::white);
  {
    QPainter p(&reference);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(0, 600);
    p.scale(800 / 200.0, -600 / 220.0);
    p.translate(150, 110);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const auto& loop : db.ModelSpace().Item(0).Loops) {
      QPolygonF poly;
      for (const TDoublePoint3D& v : loop) poly << QPointF(v.X, v.Y);
      path.addPolygon(poly);
      path.closeSubpath();
    }
    p.fillPath(path, QColor(banded.pixel(300, 300)));
  }
  EXPECT_NE(banded.pixel(300, 300), qRgb(255, 255, 255));
  EXPECT_EQ(banded.pixel(600, 300), qRgb(255, 255, 255)) << "the hole";
  EXPECT_GT(Ink(banded), 100000);
  EXPECT_EQ(Difference(banded, reference), 0);
  TDrawingWork stopped;
  stopped.OnProgress = [](TDrawingWork& Work) { Work.Cancel(); };
  const QImage part = draw(stopped);
  EXPECT_TRUE(stopped.Cancelled());
  EXPECT_LT(stopped.Done(), TDrawingWork::ProgressStep + 4 * 16384 + 65536);
  EXPECT_LT(Ink(part), Ink(banded));
}

// Each entity drawn is a call of the painter, counted as such besides its
// points: 130,000 lines of a hundredth of a pixel pass the limit (counted
// by their points alone they took 1.4 s a repaint within it). Those off a
// zoomed view cost their visit only (they took the whole limit there).
TEST(DrawingWork, EveryCallOfThePainterCounts) {
  TDwgDatabase db;
  for (int i = 0; i < 130000; ++i)
    db.ModelSpace().AddLine(TDoublePoint3D{double(i % 500), double(i / 500), 0},
                            TDoublePoint3D{i % 500 + 0.001, double(i / 500), 0});
  QImage image(800, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  TDrawingWork work;
  {
    QPainter p(&image);
    RenderDrawingWindow(db, p, QRectF(0, 0, 800, 600), DrawingExtent(db), nullptr, &work);
  }
  EXPECT_TRUE(work.OverLimit());
  EXPECT_GT(Ink(image), 0);
  // Zoomed into, those off the view cost their visit only, and a line
  // across the view from beyond it is drawn.
  db.ModelSpace().AddLine(TDoublePoint3D{-1000, 130.5, 0}, TDoublePoint3D{1000, 130.5, 0});
  TModelRect zoomed;
  zoomed.Xmin = 250, zoomed.Xmax = 252;
  zoomed.Ymin = 130, zoomed.Ymax = 131.5;
  image.fill(Qt::white);
  TDrawingWork near;
  {
    QPainter p(&image);
    RenderDrawingWindow(db, p, QRectF(0, 0, 800, 600), zoomed, nullptr, &near);
  }
  EXPECT_FALSE(near.OverLimit());
  EXPECT_LT(near.Done(), 4 * 130000);
  EXPECT_GT(Ink(image), 600) << "the line across";
}

// Texts wholly off a zoomed view cost their visit only: of 15,000 texts
// on a grid, a view of ten units across shows a hundred, each large enough
// to be outlined, and the walk stays well within the limit (it took the
// whole limit, and the drawing showed only in part). Texts reaching into
// the view from beyond it (long, turned, MTEXT lines below their point)
// are drawn.
TEST(DrawingWork, TextsOffTheViewCostTheirVisitOnly) {
  TDwgDatabase db;
  for (int i = 0; i < 15000; ++i)
    db.ModelSpace().AddText(QStringLiteral("W"), TDoublePoint3D{double(i % 150), double(i / 150), 0}, 1);
  TModelRect window;
  window.Xmin = 70, window.Xmax = 80;
  window.Ymin = 45, window.Ymax = 52.5;
  QImage image(800, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  TDrawingWork work;
  {
    QPainter p(&image);
    RenderDrawingWindow(db, p, QRectF(0, 0, 800, 600), window, nullptr, &work);
  }
  EXPECT_FALSE(work.OverLimit());
  EXPECT_LT(work.Done(), DrawingWorkLimit / 2);
  EXPECT_GT(Ink(image), 10000);

  TDwgDatabase reaching;
  reaching.ModelSpace().AddText(QString(60, QLatin1Char('W')), TDoublePoint3D{-30, 0, 0}, 1);
  reaching.ModelSpace().AddText(QString(40, QLatin1Char('W')), TDoublePoint3D{2, -30, 0}, 1)->Rotation = M_PI / 2;
  reaching.ModelSpace().AddMText(TDoublePoint3D{0, 3.6, 0}, 0, QStringLiteral("AAAA"))->Height = 1;
  for (int i = 0; i < reaching.ModelSpace().Count(); ++i) {
    SCOPED_TRACE(i);
    TDwgDatabase one;
    const TDwgEntity& e = reaching.ModelSpace().Item(i);
    TDwgEntity* copy = e.Kind() == TDwgEntityKind::MText ? one.ModelSpace().AddMText(e.Points[0], 0, e.Text)
                                                           : one.ModelSpace().AddText(e.Text, e.Points[0], e.Height);
    copy->Height = e.Height;
    copy->Rotation = e.Rotation;
    TModelRect view;
    view.Xmin = 0, view.Xmax = 4;
    view.Ymin = 0, view.Ymax = 3;
    QImage shown(800, 600, QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter p(&shown);
    RenderDrawingWindow(one, p, QRectF(0, 0, 800, 600), view, nullptr, nullptr);
    p.end();
    EXPECT_GT(Ink(shown), 1000);
  }
}

// A long text of which a window shows a glyph or two: the glyphs off the
// view are passed by their bounds, their outlines never built or counted.
TEST(DrawingWork, GlyphsOffTheViewAreNotBuilt) {
  TDwgDatabase db;
  const int glyphs = 30000;
  db.ModelSpace().AddMText(TDoublePoint3D{0, 0, 0}, 0, QString(glyphs, QLatin1Char('@')))->Height = 1;
  TModelRect window;  // the glyphs hang below the text's point
  window.Xmin = 100, window.Xmax = 101;
  window.Ymin = -1, window.Ymax = 0;
  QImage image(800, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  TDrawingWork work(1000000000);
  {
    QPainter p(&image);
    RenderDrawingWindow(db, p, QRectF(0, 0, 800, 600), window, nullptr, &work);
  }
  EXPECT_FALSE(work.OverLimit());
  EXPECT_GT(Ink(image), 0);
  // The text's own count (its layout, a unit per glyph and 64 for each) and
  // the outlines of the few glyphs in view.
  EXPECT_LT(work.Done(), 2 + 64 + 64 * int64_t(glyphs) + 200000);
}

}  // namespace
}  // namespace tavex
