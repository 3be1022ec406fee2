// The drawing surface painting into images in both modes, checked pixel by
// pixel, and its automation object driven by name.
#include "framework/coordinates/model_surface.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>

#include "core/colours/colours.h"
#include "platform/automation/handles.h"

namespace tavex {
namespace {

// A TColor keeps red in its low byte and blue in its high one, the reverse of Qt's QRgb, so
// 0x0000FF here is the qRgb(255, 0, 0) that the pixel checks expect.
constexpr TColor kMsRed = 0x0000FF;
constexpr TColor kMsBlue = 0xFF0000;
constexpr TColor kMsGreen = 0x00FF00;
constexpr TColor kMsBlack = 0;

// Turns the outcome of a call into text that can be compared. A call that succeeds gives the
// marker string, so a missing error shows up as a readable mismatch; an exception not derived from
// Exception passes through.
QString MsFailure(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QStringLiteral("<no failure>");
}

// The fill is needed because a new QImage holds undefined pixels. The default size equals that of
// MsPaint, so comparing a painted image with MsBlank() proves that nothing was drawn.
QImage MsBlank(int size = 60) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}

// Dark enough to be a stroke in either mode (antialiased edges included).
bool MsDark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 160; }
// Stricter than the negation of MsDark: a pale antialiased pixel, say grey 200, is neither dark
// nor white.
bool MsWhite(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(255, 255, 255); }

// Returns void because ASSERT_TRUE needs it; a failed save leaves this helper only, and the
// calling test goes on.
void MsSaveForReview(const QImage& image, const QString& name) {
  const QString dir = QDir::temp().filePath(QStringLiteral("tavex-review"));
  QDir().mkpath(dir);
  const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
  ASSERT_TRUE(image.save(file, "PNG"));
  QImage back(file);
  // QImage equality also compares the pixel format, and the reader chooses its own, hence the
  // conversion before comparing.
  EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), image) << "the PNG holds what was drawn";
}

// Draws with a fresh surface in the mode and returns the image.
QImage MsPaint(bool gdiPlus, const std::function<void(TModelSurface&)>& draw, int size = 60) {
  QImage image = MsBlank(size);
  TModelSurface surface;
  surface.AttachDC(&image, gdiPlus);
  draw(surface);
  // Painting has to end before the image is returned, since only then does it surely hold all that
  // was drawn.
  surface.Detach();
  return image;
}

// The parameter is the AGdiPlusMode argument of AttachDC: true runs a test in smGdiPlus, false in
// smGdi.
class ModelSurfaceModes : public ::testing::TestWithParam<bool> {};

TEST_P(ModelSurfaceModes, EachPrimitiveLandsOnItsPixels) {
  const bool gdiPlus = GetParam();
  const QString mode = gdiPlus ? QStringLiteral("gdiplus") : QStringLiteral("gdi");

  // A line one pixel wide along a row.
  QImage line = MsPaint(gdiPlus, [](TModelSurface& s) {
    s.PenSelect(kMsRed, psSolid, 1);
    s.DrawLine(5, 10, 50, 10);
  });
  EXPECT_EQ(line.pixel(20, 10), qRgb(255, 0, 0));
  // Rows 8 and 12 lie two pixels from the line, which leaves rows 9 and 11 free for a soft edge.
  EXPECT_TRUE(MsWhite(line, 20, 8));
  EXPECT_TRUE(MsWhite(line, 20, 12));

  // A polygon filled after a clear brush shows its outline only.
  QImage outline = MsPaint(gdiPlus, [](TModelSurface& s) {
    s.PenSelect(kMsBlack, psSolid, 1);
    s.BrushSelect(kMsBlue, bsClear);
    const TDoublePoint square[] = {{10, 10}, {40, 10}, {40, 40}, {10, 40}};
    s.FillPolygon(square);
  });
  // (10, 25) is on the left edge and (25, 40) on the bottom one, while (25, 25) is the middle,
  // which a brush wrongly applied would turn blue.
  EXPECT_TRUE(MsDark(outline, 10, 25));
  EXPECT_TRUE(MsDark(outline, 25, 40));
  EXPECT_TRUE(MsWhite(outline, 25, 25));

  // A filled ellipse: the centre is filled, the box's corner is not.
  QImage ellipse = MsPaint(gdiPlus, [](TModelSurface& s) {
    s.PenSelect(kMsGreen, psSolid, 1);
    s.BrushSelect(kMsGreen, bsSolid);
    s.FillEllipse(DoubleRect(10, 10, 50, 40));
  });
  EXPECT_EQ(ellipse.pixel(30, 25), qRgb(0, 255, 0));
  // With centre (30, 25) and half axes 20 and 15, (12, 12) gives (18/20)² + (13/15)² ≈ 1.56. That
  // is above 1, so the point is outside the ellipse though inside its box; (48, 38) mirrors it.
  EXPECT_TRUE(MsWhite(ellipse, 12, 12));
  EXPECT_TRUE(MsWhite(ellipse, 48, 38));
  EXPECT_FALSE(MsWhite(ellipse, 30, 10)) << "the top of the ellipse";

  // A poly-polygon keeps its hole.
  QImage holed = MsPaint(gdiPlus, [](TModelSurface& s) {
    s.PenSelect(kMsBlue, psClear, 1);
    s.BrushSelect(kMsBlue, bsSolid);
    // Both rings run in the same direction, so a winding fill would count 2 at (30, 30) and paint
    // the hole. The alternate rule sees an even count there and leaves it open. The clear pen
    // keeps outlines out of the checks.
    s.FillPolypolygon({{{10, 10}, {50, 10}, {50, 50}, {10, 50}}, {{20, 20}, {40, 20}, {40, 40}, {20, 40}}});
  });
  EXPECT_EQ(holed.pixel(15, 15), qRgb(0, 0, 255));
  EXPECT_EQ(holed.pixel(45, 30), qRgb(0, 0, 255));
  EXPECT_TRUE(MsWhite(holed, 30, 30));

  // A hatch: lines in the brush colour on white (GDI) or on black (GDI+).
  QImage hatch = MsPaint(gdiPlus, [](TModelSurface& s) {
    s.PenSelect(kMsBlack, psClear, 1);
    s.BrushSelect(kMsRed, bsCross);
    s.FillRectangle(DoubleRect(10, 10, 50, 50));
  });
  // The sampled 30 by 30 block stays five pixels inside the rectangle, away from its edges. Any
  // blended colour counts as other, so the hatch must be free of antialiasing in both modes; the
  // lower bounds for red and ground leave its exact spacing open.
  int red = 0, ground = 0, other = 0;
  const QRgb expectedGround = gdiPlus ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
  for (int y = 15; y < 45; ++y)
    for (int x = 15; x < 45; ++x) {
      const QRgb p = hatch.pixel(x, y);
      if (p == qRgb(255, 0, 0)) ++red;
      else if (p == expectedGround) ++ground;
      else ++other;
    }
  EXPECT_GT(red, 50);
  EXPECT_GT(ground, 300);
  EXPECT_EQ(other, 0);
  EXPECT_TRUE(MsWhite(hatch, 5, 5)) << "nothing outside the rectangle";

  // Three Bézier points are no segment.
  QImage bezier = MsPaint(gdiPlus, [](TModelSurface& s) {
    // The wide pen makes a stray stroke hard to miss, and the whole image is compared, not a few
    // pixels.
    s.PenSelect(kMsBlack, psSolid, 3);
    const TDoublePoint three[] = {{10, 10}, {30, 50}, {50, 10}};
    s.DrawBeziers(three);
  });
  EXPECT_EQ(bezier, MsBlank());
  QImage bezier4 = MsPaint(gdiPlus, [](TModelSurface& s) {
    s.PenSelect(kMsBlack, psSolid, 1);
    // All four points have Y = 30, so the curve is a straight run along that row. At its middle X
    // is (10 + 3·20 + 3·40 + 50) / 8 = 30, the pixel checked below.
    const TDoublePoint four[] = {{10, 30}, {20, 30}, {40, 30}, {50, 30}};
    s.DrawBeziers(four);
  });
  EXPECT_TRUE(MsDark(bezier4, 30, 30));

  // Everything on one sheet for a person to look at.
  QImage sheet(360, 60, QImage::Format_ARGB32);
  // The sheet needs no fill first: six opaque images of 60 pixels cover all 360 columns. A further
  // image needs a wider sheet.
  QPainter p(&sheet);
  int x = 0;
  for (const QImage* i : {&line, &outline, &ellipse, &holed, &hatch, &bezier4}) {
    p.drawImage(x, 0, *i);
    x += 60;
  }
  p.end();
  // The mode is part of the name, so the two runs of this test don't overwrite each other's
  // picture.
  MsSaveForReview(sheet, QStringLiteral("model_surface_") + mode);
}

TEST_P(ModelSurfaceModes, ArcRunsCounterClockwiseFromStartToEnd) {
  const bool gdiPlus = GetParam();
  // Centre (30, 30), radius 20; from the ray to the right to the ray up (on
  // the device): the upper right quarter.
  QImage arc = MsPaint(gdiPlus, [](TModelSurface& s) {
    s.PenSelect(kMsBlack, psSolid, 1);
    // The two points only give directions from the centre: (55, 30) is 25 away, beyond the radius
    // of 20.
    s.DrawArc(DoubleRect(10, 10, 50, 50), {55, 30}, {30, 0});
  });
  // The middle of the quarter is 20·0.707 ≈ 14.1 from the centre on both axes, near (44, 16);
  // neighbours are accepted for rounding. The same offset gives the points in the other quarters,
  // which a clockwise arc would pass through.
  EXPECT_TRUE(MsDark(arc, 44, 16) || MsDark(arc, 44, 15) || MsDark(arc, 45, 16)) << "upper right";
  EXPECT_TRUE(MsWhite(arc, 16, 44)) << "lower left";
  EXPECT_TRUE(MsWhite(arc, 16, 16)) << "upper left";
  EXPECT_TRUE(MsWhite(arc, 44, 44)) << "lower right";
}

INSTANTIATE_TEST_SUITE_P(Modes, ModelSurfaceModes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "GdiPlus" : "Gdi"; });

// Every dark pixel of one image has a dark pixel within one pixel in the other.
bool MsWithinOnePixel(const QImage& a, const QImage& b) {
  // The outermost pixels of a are skipped so that the neighbour reads in b stay inside it; b must
  // be at least as large as a. The test is one-sided and an empty a passes, so callers run it both
  // ways and first check that something was drawn.
  for (int y = 1; y < a.height() - 1; ++y)
    for (int x = 1; x < a.width() - 1; ++x) {
      if (!MsDark(a, x, y)) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) near = MsDark(b, x + dx, y + dy);
      if (!near) return false;
    }
  return true;
}

TEST(ModelSurface, ArcIsTheSameInBothModesWithinAPixel) {
  auto draw = [](TModelSurface& s) {
    s.PenSelect(kMsBlack, psSolid, 1);
    // Unequal half axes (25 and 18) and slanted rays make the arc run from the lower left through
    // the bottom to the right, a case where angles taken as on a circle would shift the ends.
    s.DrawArc(DoubleRect(5, 12, 55, 48), {5, 50}, {60, 20});
  };
  const QImage gdi = MsPaint(false, draw);
  const QImage gdiPlus = MsPaint(true, draw);
  EXPECT_NE(gdi, MsBlank());
  EXPECT_TRUE(MsWithinOnePixel(gdi, gdiPlus));
  EXPECT_TRUE(MsWithinOnePixel(gdiPlus, gdi));
}

TEST(ModelSurface, TextDrawsInTheBrushColourAndNotWithoutABrush) {
  for (const bool gdiPlus : {false, true}) {
    SCOPED_TRACE(gdiPlus);
    QImage text = MsPaint(gdiPlus, [](TModelSurface& s) {
      s.FontSelect(QStringLiteral("DejaVu Sans"), 14, 1);
      s.BrushSelect(kMsBlue, bsSolid);
      s.DrawText({5, 5}, QStringLiteral("ТП"));
      double w = 0, h = 0;
      s.TextExtent(QStringLiteral("ТП"), w, h);
      EXPECT_GT(w, 10);
      EXPECT_GT(h, 10);
    });
    int blue = 0;
    // White paper has full blue too, so the limit on red is what tells ink from ground; weakly
    // covered edge pixels are not counted.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) blue += qBlue(text.pixel(x, y)) > 200 && qRed(text.pixel(x, y)) < 60;
    EXPECT_GT(blue, 10);
  }
  QImage none = MsPaint(true, [](TModelSurface& s) {
    s.BrushSelect(kMsBlue, bsClear);
    s.DrawText({5, 5}, QStringLiteral("ТП"));
  });
  EXPECT_EQ(none, MsBlank());
}

TEST(ModelSurface, SystemColoursResolveInGdiMode) {
  QImage line = MsPaint(false, [](TModelSurface& s) {
    s.PenSelect(clBtnFace, psSolid, 1);
    s.DrawLine(5, 10, 50, 10);
  });
  EXPECT_EQ(QColor(line.pixel(20, 10)), ToQColor(ColorToRGB(clBtnFace)));
  // Guards the check above: if both values agreed, a pen that used the raw constant would pass
  // unnoticed.
  EXPECT_NE(ColorToRGB(clBtnFace) & 0xFFFFFF, clBtnFace & 0xFFFFFF) << "the low bits alone would be near-black";
}

TEST(ModelSurface, ModesAndErrors) {
  TModelSurface s;
  EXPECT_EQ(s.Mode(), smNone);
  EXPECT_EQ(MsFailure([&] { s.DrawLine(0, 0, 1, 1); }), "Метод Attach не вызван");
  EXPECT_EQ(MsFailure([&] { s.PenSelect(0, psSolid, 1); }), "Метод Attach не вызван");
  EXPECT_EQ(MsFailure([&] { s.AttachDC(nullptr, false); }), "Параметр ADC не задан");
  EXPECT_EQ(MsFailure([&] { s.AttachWindow(nullptr, true); }), "Параметр ADC не задан");

  QImage image = MsBlank();
  s.AttachDC(&image, true);
  EXPECT_EQ(s.Mode(), smGdiPlus);
  EXPECT_EQ(MsFailure([&] { s.Canvas(); }), "Surface находится не в режиме GDI");
  EXPECT_EQ(MsFailure([&] { s.DC(); }), "Surface находится не в режиме GDI");
  EXPECT_NE(s.Graphics(), nullptr);
  // Switching the mode keeps the device, so DC() answers the same image without a new attach.
  s.SetMode(smGdi);
  EXPECT_EQ(s.DC(), &image);
  EXPECT_NE(s.Canvas(), nullptr);
  EXPECT_EQ(MsFailure([&] { s.Graphics(); }), "Surface находится не в режиме GDI+");
  // The surface is declared before the image and outlives it, so it must let go of the image
  // within the test.
  s.Detach();
  EXPECT_EQ(s.Mode(), smNone);
  EXPECT_EQ(s.RawDC(), nullptr);

  // Halves round to even.
  EXPECT_EQ(s.PointToDevice({2.5, 3.5}), (TPoint{2, 4}));
  // Mapping needs no attached device. -0.5 goes to the even 0, and a value too large for an
  // integer stops at the largest one.
  EXPECT_EQ(s.PointToDevice({-0.5, 1e300}), (TPoint{0, 2147483647}));
}

TEST(ModelSurface, DeviceBuffersOnlyGrow) {
  TModelSurface s;
  std::span<TPoint> big = s.NeedDevicePoints(100);
  ASSERT_EQ(big.size(), 100u);
  std::span<TPoint> small = s.NeedDevicePoints(5);
  EXPECT_EQ(small.size(), 5u);
  // Both spans view the same storage, so filling one overwrites the other. A later request for
  // more than 100 entries may move the buffer and leave both dangling.
  EXPECT_EQ(small.data(), big.data()) << "no reallocation for a smaller figure";
  EXPECT_TRUE(s.NeedDevicePoints(0).empty());
  EXPECT_EQ(s.NeedDevicePointsF(8).size(), 8u);
  const TDoublePoint points[] = {{0.4, 0.6}, {-1.5, 2.5}};
  TPoint out[2];
  s.PointsToDevice(points, out);
  EXPECT_EQ(out[0], (TPoint{0, 1}));
  EXPECT_EQ(out[1], (TPoint{-2, 2}));
}

// A widget that draws through a surface attached in its paint event.
class TMsWidget : public QWidget {
 public:
  bool GdiPlus = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    // No Detach is needed here: the surface is destroyed as the body ends, which ends its painter
    // while the paint event still runs.
    TModelSurface s;
    s.AttachWindow(this, GdiPlus);
    s.BrushSelect(kMsRed, bsSolid);
    s.PenSelect(kMsRed, psSolid, 1);
    s.FillRectangle(DoubleRect(0, 0, 20, 20));
  }
};

TEST(ModelSurface, DrawsOnAWidgetInItsPaintEvent) {
  for (const bool gdiPlus : {false, true}) {
    TMsWidget w;
    w.GdiPlus = gdiPlus;
    w.resize(40, 40);
    // grab() calls paintEvent at once, so the widget need not be shown.
    const QImage shot = w.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(10, 10)), QColor(Qt::red)) << gdiPlus;
  }
}

// ---- Automation ----

TVariant MsXY(std::initializer_list<double> values) {
  // Gives the flat form scripts pass: {5, 10, 50, 10} is the two points (5, 10) and (50, 10).
  std::vector<TVariant> items;
  for (double v : values) items.emplace_back(v);
  return TVariant::ArrayOf(items);
}

TEST(ModelSurfaceAutomation, ScriptsDrawByNameWithArrays) {
  QImage image = MsBlank();
  TModelSurface surface;
  ComPtr<IDispatch> d = surface.Com().As<IDispatch>();
  ASSERT_TRUE(d);
  // Mode belongs to IModelSurface, not to ICustomSurface, so finding it by name shows that Com()
  // gives the fuller object.
  EXPECT_EQ(OleGetProperty(d.get(), "Mode").ToInteger(), smNone);

  // The script attaches through the device's handle.
  TModelSurface host;
  host.AttachDC(&image, false);
  const uint32_t handle = host.DCHandle();
  EXPECT_NE(handle, 0u);
  host.Detach();
  // This handle is registered and removed by the test itself, so its lifetime doesn't hang on the
  // host surface.
  const uint32_t own = AutomationHandles().Add<QPaintDevice>(&image);
  OleCallMethod(d.get(), "AttachDC", {TVariant(own), TVariant(false)});
  EXPECT_EQ(OleGetProperty(d.get(), "Mode").ToInteger(), smGdi);
  EXPECT_NE(OleGetProperty(d.get(), "DC").ToInt64(), 0);
  EXPECT_EQ(OleGetProperty(d.get(), "Canvas").ToInteger(), 0) << "no address crosses the interface";

  const TVariant xy = OleCallMethod(d.get(), "PointToDevice", {TVariant(2.5), TVariant(3.5)});
  EXPECT_TRUE(xy == TVariant::ArrayOf({TVariant(2), TVariant(4)}));
  // The count is in points, not numbers: 2 points take all four values, and 7.5 and 8.5 both round
  // to the even 8.
  const TVariant many = OleCallMethod(d.get(), "PointsToDevice", {MsXY({1.4, 2.6, 7.5, 8.5}), TVariant(2)});
  EXPECT_TRUE(many == TVariant::ArrayOf({TVariant(1), TVariant(3), TVariant(8), TVariant(8)}));
  EXPECT_EQ(OleCallMethod(d.get(), "NeedDevicePoints", {TVariant(3)}).ArrayCount(), 6);
  EXPECT_THROW(OleCallMethod(d.get(), "NeedDevicePoints", {TVariant(2147483647)}), EOleException)
      << "a script cannot size the buffer beyond reason";

  // Scripts pass the width before the style, the other way round from TModelSurface::PenSelect.
  OleCallMethod(d.get(), "PenSelect", {TVariant(kMsRed), TVariant(1.0), TVariant(int(psSolid))});
  OleCallMethod(d.get(), "DrawPolylineArray", {MsXY({5, 10, 50, 10})});
  // The unused third point would add a vertical line at X = 50 from 30 to 50, which the check at
  // (50, 40) would catch.
  OleCallMethod(d.get(), "DrawPolyline", {MsXY({5, 30, 50, 30, 50, 50}), TVariant(2)});
  // An empty array must be accepted; an error here would end the test.
  OleCallMethod(d.get(), "DrawPolylineArray", {TVariant::ArrayOf(std::vector<TVariant>{})});
  try {
    OleCallMethod(d.get(), "DrawPolygon", {MsXY({5, 30, 50, 30}), TVariant(3)});
    ADD_FAILURE() << "more points than the array holds";
  } catch (const EOleException& e) {
    EXPECT_TRUE(e.Message().contains("больше")) << e.what();
  }
  surface.Detach();
  EXPECT_EQ(image.pixel(20, 10), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(20, 30), qRgb(255, 0, 0));
  EXPECT_TRUE(MsWhite(image, 50, 40)) << "only two points of the three were drawn";
  AutomationHandles().Remove(own);

  EXPECT_THROW(OleCallMethod(d.get(), "AttachDC", {TVariant(own), TVariant(false)}), EOleException)
      << "a released handle names no device";
  try {
    OleCallMethod(d.get(), "DrawLine", {TVariant(0), TVariant(0), TVariant(1), TVariant(1)});
    ADD_FAILURE();
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), "Метод Attach не вызван");
  }
}

TEST(ModelSurfaceAutomation, SurfaceAndObjectMayEndInEitherOrder) {
  auto surface = std::make_unique<TModelSurface>();
  ComPtr<ICustomSurface> com = surface->Com();
  EXPECT_EQ(surface->Com().get(), com.get());
  // The object outlives its surface here. Names still resolve afterwards, but a drawing call has
  // to report an exception instead of reaching the destroyed surface.
  surface.reset();
  ComPtr<IDispatch> d = com.As<IDispatch>();
  TDispID id = DISPID_UNKNOWN;
  ASSERT_EQ(d->GetIDsOfNames("DrawLine", &id), S_OK);
  TVariant result;
  TExcepInfo excep;
  EXPECT_EQ(d->Invoke(id, DISPATCH_METHOD, {TVariant(0), TVariant(0), TVariant(1), TVariant(1)}, &result, &excep),
            DISP_E_EXCEPTION);
  EXPECT_FALSE(excep.Description.isEmpty());
  com.reset();

  // The object goes first: the surface makes a new one when asked again.
  TModelSurface kept;
  // The temporary ComPtr is gone at the end of this statement, so the raw pointer is compared with
  // null only and must not be followed.
  ICustomSurface* first = kept.Com().get();
  EXPECT_NE(first, nullptr);
  ComPtr<ICustomSurface> second = kept.Com();
  ASSERT_TRUE(second);
  EXPECT_EQ(OleGetProperty(second.As<IDispatch>().get(), "Mode").ToInteger(), smNone);

  // An object made without a surface owns one of its own.
  ComPtr<TCModelSurface> own = MakeComObject<TCModelSurface>();
  ASSERT_NE(own->Surface(), nullptr);
  // The owned surface has to answer with the object that owns it, not make a second one; the cast
  // compares both as the same interface.
  EXPECT_EQ(own->Surface()->Com().get(), static_cast<ICustomSurface*>(own.get()));
}

}  // namespace
}  // namespace tavex
