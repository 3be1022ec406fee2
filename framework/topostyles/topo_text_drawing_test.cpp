/*
 * Checks text styles from measurement down to pixels: font set-up and wrapping, the parallelogram
 * a text occupies, hit distances and the finished drawing. The geometry tests take a region from
 * GetTextRegion, transform it or hand it back to the style, then take it again and compare. The
 * drawing tests paint into a white QImage through a TPaintTransformator and judge single pixels,
 * so they need a font that yields real glyphs. Where undo steps and change notices are counted, a
 * stub owner supplies the undo manager.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <cmath>

#include "controls/drawing/text_drawing.h"
#include "core/geometry/parallelograms.h"
#include "framework/coordinates/affines.h"
#include "framework/coordinates/paint_transformators.h"
#include "framework/topostyles/topo_symbol_style.h"
#include "framework/topostyles/topo_text_style.h"
#include "framework/undo/undo_manager.h"

using namespace tavex;

namespace {

// What DistanceTo is expected to return on a miss. The tests compare it with EXPECT_EQ, so it has
// to equal the returned value exactly; being merely huge is not enough.
constexpr double Nothing = 1.7E308;

// Minimal owner for a style. It lives on the test's stack, so AddRef and Release return a constant
// and do not govern its lifetime. It has to be declared before the style that points to it, so
// that the style is destroyed first.
class TtdOwner : public TObject, public virtual IObjectEvents {
 public:
  // Refuses every interface and still clears the result, so a caller is not left with a stale
  // pointer.
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  TUndoManager* GetUndoManager() override { return &Manager; }
  // Counts notices whatever their sender or flags, so tests compare differences and not absolute
  // values.
  void ObjectChanged(TObject*, uint32_t) override { ++Changes; }
  TUndoManager Manager;
  int Changes = 0;
};

// Forces alpha to opaque before comparing, so only the colour counts. Anything but pure white is
// ink, including faint smoothed edges: 0xFFFEFFFF already counts.
bool TtdInk(QRgb Pixel) { return (Pixel | 0xFF000000) != 0xFFFFFFFF; }

// Projects P onto the line through A and B and clamps the foot to the segment. With A (0, 0), B
// (10, 0) and P (13, 4), T is 1.3 and becomes 1, Q is (10, 0) and the distance is 5.
double TtdSegmentDistance(const QPointF& P, const QPointF& A, const QPointF& B) {
  const QPointF D = B - A;
  const double L = D.x() * D.x() + D.y() * D.y();
  // A segment of zero length would divide by zero; T = 0 makes the result the distance to A.
  double T = L > 0 ? ((P.x() - A.x()) * D.x() + (P.y() - A.y()) * D.y()) / L : 0;
  T = std::clamp(T, 0.0, 1.0);
  const QPointF Q = A + T * D;
  return std::hypot(P.x() - Q.x(), P.y() - Q.y());
}

// The region on the device, as a closed quadrangle.
QPolygonF TtdDeviceRegion(const TModelParallelogram& R, const TCoordinateTransformator& T) {
  QPolygonF Poly;
  // The corners must follow each other around the outline, as the ink test takes corners k and (k
  // + 1) % 4 for a side.
  for (const TModelPoint& C : ModelParallelogramToQuadrangle(R)) {
    const TSurfacePoint S = T.PointModelToSurface(C);
    Poly << QPointF(S.X, S.Y);
  }
  return Poly;
}

}  // namespace

TEST(TopoFontDrawing, MeasuringWrappingAndTheFont) {
  TTopoFontStyle S;
  S.SetFontParameters(QStringLiteral("ARIAL"), 2.5, 0x0000FF, ExtendedFontStyleBit(efsBold), 204);
  EXPECT_NEAR(S.TextWidth(QStringLiteral("Пример")),
              GetTextWidthByName(QStringLiteral("Пример"), QStringLiteral("ARIAL"), ExtendedFontStyleBit(efsBold), 2.5,
                                 204),
              1e-12);
  EXPECT_GT(S.TextWidth(QStringLiteral("Пример")), 0);
  const double One = S.TextWidth(QStringLiteral("один "));
  // The limit is one percent above the width of the first word with its blank, so the second word
  // no longer fits. The blank stays before the break, and the last line gets a break too.
  EXPECT_EQ(S.WrapText(QStringLiteral("один два"), One * 1.01), QStringLiteral("один \r\nдва\r\n"));
  QFont F;
  S.PrepareFont(&F);
  EXPECT_EQ(F.pointSize(), 2);  // halves round to the even neighbour
  EXPECT_TRUE(F.bold());
  EXPECT_FALSE(F.italic());
  // 0.2 would round to 0, and QFont ignores point sizes of zero or less. F still holds 2 from the
  // call before, so reading 1 proves that a size was really set.
  S.SetFontSize(0.2);
  S.PrepareFont(&F);
  EXPECT_EQ(F.pointSize(), 1);  // never below a point
  // Passes by returning: a null font has to be tolerated.
  S.PrepareFont(static_cast<QFont*>(nullptr));
}

TEST(TopoTextGeometry, ConvertCarriesTheRegionForEveryPlacement) {
  // Rotation 30 degrees, scale 2 and a shift.
  const double C = 2 * std::cos(M_PI / 6), Sn = 2 * std::sin(M_PI / 6);
  TAffineConvertor Convertor(C, -Sn, 7, Sn, C, -3);
  for (int Place = 0; Place <= ptpLeftTop; ++Place) {
    SCOPED_TRACE(Place);
    TTopoTextStyle S;
    S.SetFontSize(3);
    S.SetTextPlacement(TPointTextPlacement(Place));
    S.SetRotation(0.2);
    S.SetSkew(0.1);
    S.SetRatioXY(1.3);
    S.SetOffset(TModelPoint{1, 2});
    const QString Text = QStringLiteral("Текст");
    const TModelPoint Origin{0, 0};
    const TModelParallelogram Before = S.GetTextRegion(Origin, Text);
    // The base point is an argument of GetTextRegion and not part of the style, so the shift must
    // drop out. Each expected corner is the converted corner less the converted origin.
    const TModelPoint O = Convertor.Convert(Origin);
    TModelParallelogram Expected = Before;
    for (TModelPoint& P : Expected.Corners) {
      const TModelPoint Q = Convertor.Convert(P);
      P = TModelPoint{Q.X - O.X, Q.Y - O.Y};
    }
    S.Convert(&Convertor, Text);
    const TModelParallelogram After = S.GetTextRegion(Origin, Text);
    // Three corners fix a parallelogram, so the fourth needs no check.
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(After.Corners[k].X, Expected.Corners[k].X, 1e-9) << k;
      EXPECT_NEAR(After.Corners[k].Y, Expected.Corners[k].Y, 1e-9) << k;
    }
    // A uniform scale goes entirely into the size and leaves the ratio of the axes alone.
    EXPECT_NEAR(S.FontSize(), 6, 1e-9);
    EXPECT_NEAR(S.RatioXY(), 1.3, 1e-9);
  }
}

TEST(TopoTextGeometry, SetTextRegionIsOneUndoStepAndBoundsHoldTheBasePoint) {
  TtdOwner Owner;
  TTopoTextStyle S(&Owner);
  S.SetFontSize(2);
  const QString Text = QStringLiteral("Абв");
  TModelParallelogram R = S.GetTextRegion(TModelPoint{0, 0}, Text);
  // Doubled about the start of the base line, then moved.
  for (TModelPoint& P : R.Corners) P = TModelPoint{P.X * 2 + 1, P.Y * 2 - 1};
  // Read after SetFontSize, so that whatever the set-up recorded is not charged to SetTextRegion.
  const int Steps = TUndoManager::UndoCount(&Owner.Manager);
  const int Changes = Owner.Changes;
  S.SetTextRegion(TModelPoint{0, 0}, Text, R);
  // Size and offset both change, yet they have to arrive as one step and one notice.
  EXPECT_EQ(TUndoManager::UndoCount(&Owner.Manager), Steps + 1);
  EXPECT_EQ(Owner.Changes, Changes + 1);
  // Size 2 doubled gives 4. The start of the base line moves from (0, 0) to (1, -1), which is the
  // new offset.
  EXPECT_NEAR(S.FontSize(), 4, 1e-9);
  EXPECT_NEAR(S.Offset().X, 1, 1e-9);
  EXPECT_NEAR(S.Offset().Y, -1, 1e-9);
  const TModelParallelogram Again = S.GetTextRegion(TModelPoint{0, 0}, Text);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(Again.Corners[k].X, R.Corners[k].X, 1e-9);
  // An empty text changes nothing.
  S.SetTextRegion(TModelPoint{0, 0}, QString(), TModelParallelogram{});
  EXPECT_NEAR(S.FontSize(), 4, 1e-9);
  // Also shows that the empty text recorded no step: Undo would have taken back that one and left
  // the size at 4.
  TUndoManager::Undo(&Owner.Manager);
  EXPECT_NEAR(S.FontSize(), 2, 1e-12);
  EXPECT_EQ(S.Offset().X, 0);
  // Shifted away from its base point, the text's bounds hold the base only when asked.
  S.SetOffset(TModelPoint{10, -10});
  // The offset puts the text's corner at (-40, 40). Including the base point (-50, 50) widens the
  // bounds to exactly its coordinates, hence EXPECT_EQ here and EXPECT_NEAR for the plain bounds.
  const TModelRect B = S.TextBounds(TModelPoint{-50, 50}, Text, true);
  EXPECT_EQ(B.Xmin, -50);
  EXPECT_EQ(B.Ymax, 50);
  const TModelRect Plain = S.TextBounds(TModelPoint{-50, 50}, Text, false);
  EXPECT_NEAR(Plain.Xmin, -40, 1e-9);
  EXPECT_NEAR(Plain.Ymax, 40, 1e-9);
}

TEST(TopoTextGeometry, DistanceToSmallAndLargeTexts) {
  const QString Text = QStringLiteral("Н");
  TPaintTransformator T(TRect{0, 0, 200, 200}, TFlatPoint{-2, 12}, 10, 1, 1, nullptr);
  TTopoTextStyle S;
  S.SetTextPlacement(ptpLeftBottom);
  S.SetFontSize(1);  // 10 device pixels
  const TModelPoint Base{0, 0};
  const TModelParallelogram R = S.GetTextRegion(Base, Text);
  const TModelPoint Centre = EllipseCenter(R);
  // A hit returns the 5 that was passed in, not a measured distance. At this size, or without a
  // transformator, lying inside the region is enough.
  EXPECT_EQ(S.DistanceTo(Base, Centre, Text, &T, 5), 5);
  EXPECT_EQ(S.DistanceTo(Base, Centre, Text, nullptr, 5), 5);
  // A millionth of a unit beyond the side is already a miss, so the 5 does not act as a tolerance
  // around the region.
  const TModelPoint JustOutside{R.Corners[1].X - 1e-6, Centre.Y};
  EXPECT_EQ(S.DistanceTo(Base, JustOutside, Text, &T, 5), Nothing);
  EXPECT_EQ(S.DistanceTo(Base, JustOutside, Text, nullptr, 5), Nothing);

  // At 40 pixels the ink decides: a point on the left stem of "Н" hits.
  S.SetFontSize(4);
  QImage I(200, 200, QImage::Format_RGB32);
  I.fill(Qt::white);
  {
    QPainter P(&I);
    S.DrawAtPoint(&P, Base, Text, T, 0, false);
  }
  const TModelParallelogram Big = S.GetTextRegion(Base, Text);
  const TPoint Mid = T.PointModelToDevice(EllipseCenter(Big));
  // Finds the first unbroken run of ink on the centre row: white before it is skipped, white after
  // it ends the scan. A run from 20 to 23 gives column 21, clear of the smoothed edges.
  int First = -1, Last = -1;
  for (int x = 0; x < I.width(); ++x) {
    if (!TtdInk(I.pixel(x, Mid.Y))) {
      if (First >= 0) break;
      continue;
    }
    if (First < 0) First = x;
    Last = x;
  }
  // Without ink both ends stay -1 and the point derived from them would be meaningless, so the
  // test stops here.
  ASSERT_GE(First, 0);
  const TModelPoint OnStem = T.PointDeviceToModel(TPoint{(First + Last) / 2, Mid.Y});
  EXPECT_EQ(S.DistanceTo(Base, OnStem, Text, &T, 5), 5);
  // Inside the region but between the stems, above the bar.
  const TModelPoint Between = T.PointDeviceToModel(TPoint{Mid.X, Mid.Y - 12});
  EXPECT_EQ(S.DistanceTo(Base, Between, Text, &T, 5), Nothing);

  // The middle of "О" has no ink.
  const QString O = QStringLiteral("О");
  const TModelPoint InO = EllipseCenter(S.GetTextRegion(Base, O));
  EXPECT_EQ(S.DistanceTo(Base, InO, O, &T, 5), Nothing);
}

TEST(TopoTextDrawing, InkStaysInTheRegionAndSelectionMarksTheBase) {
  TPaintTransformator T(TRect{0, 0, 240, 240}, TFlatPoint{-12, 12}, 10, 1, 1, nullptr);
  TTopoTextStyle S;
  S.SetFontParameters(QStringLiteral("ARIAL"), 2.5, 0x000000, 0, 204);
  S.SetTextPlacement(ptpCenter);
  // Rotation, skew, ratio and offset act together, so the ink fits GetTextRegion only if drawing
  // and geometry apply them alike.
  S.SetRotation(0.6);
  S.SetSkew(0.35);
  S.SetRatioXY(1.6);
  S.SetOffset(TModelPoint{0.5, -0.5});
  const QString Text = QStringLiteral("Надпись");
  const TModelPoint Base{0, 0};
  QImage I(240, 240, QImage::Format_RGB32);
  I.fill(Qt::white);
  {
    QPainter P(&I);
    S.DrawAtPoint(&P, Base, Text, T, 0, false);
  }
  const QPolygonF Region = TtdDeviceRegion(S.GetTextRegion(Base, Text), T);
  int Ink = 0, Astray = 0;
  for (int y = 0; y < I.height(); ++y)
    for (int x = 0; x < I.width(); ++x) {
      if (!TtdInk(I.pixel(x, y))) continue;
      ++Ink;
      const QPointF C(x + 0.5, y + 0.5);
      if (Region.containsPoint(C, Qt::OddEvenFill)) continue;
      double D = 1e9;
      for (int k = 0; k < 4; ++k) D = std::min(D, TtdSegmentDistance(C, Region[k], Region[(k + 1) % 4]));
      // A pixel that an edge just touches has its centre up to half a diagonal, about 0.71, away.
      // With one more pixel of spill the limit is about 1.71.
      if (D > 1.0 + M_SQRT1_2) ++Astray;
    }
  // Guards the next check, which a blank image would pass.
  EXPECT_GT(Ink, 200);
  EXPECT_EQ(Astray, 0);

  // An opaque background fills the region; selected, the base point is red.
  S.SetTransparent(false);
  // Reads as pure green whichever of red and blue comes first in the number.
  S.SetBackColor(0x00FF00);
  QImage J(240, 240, QImage::Format_RGB32);
  J.fill(Qt::white);
  {
    QPainter P(&J);
    S.DrawAtPoint(&P, Base, Text, T, dcoPaintSelected, false);
  }
  const TPoint B = T.PointModelToDevice(Base);
  EXPECT_EQ(J.pixel(B.X, B.Y) | 0xFF000000, qRgb(255, 0, 0));
  int Green = 0;
  // Counts only untouched background; pixels blended with glyph edges differ from pure green.
  for (int y = 0; y < J.height(); ++y)
    for (int x = 0; x < J.width(); ++x) Green += (J.pixel(x, y) | 0xFF000000) == qRgb(0, 255, 0);
  EXPECT_GT(Green, 500);
  // Wire mode draws no background.
  QImage W(240, 240, QImage::Format_RGB32);
  W.fill(Qt::white);
  {
    QPainter P(&W);
    // The style still has its opaque background, so only the wire option can account for the
    // missing green.
    S.DrawAtPoint(&P, Base, Text, T, dcoDrawWireLine, false);
  }
  Green = 0;
  for (int y = 0; y < W.height(); ++y)
    for (int x = 0; x < W.width(); ++x) Green += (W.pixel(x, y) | 0xFF000000) == qRgb(0, 255, 0);
  EXPECT_EQ(Green, 0);
}
