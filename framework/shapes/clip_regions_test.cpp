/*
 * Checks clip regions end to end: empty ones, copying and streaming, smoothing with undo,
 * conversions between forms, and clipping of a painter. The squares are given in model coordinates
 * whose device images fall on whole pixels, so hit tests and pixel counts have exact expected
 * values. Regions are compared through their saved bytes as well as through IsEqualTo. The
 * smoothing test needs an owner, since its undo steps go to the undo manager that the owner hands
 * out.
 */
#include "framework/shapes/clip_regions.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include "framework/coordinates/transformator.h"
#include "framework/streams/property_stream.h"
#include "framework/undo/undo_manager.h"
#include "platform/automation/stream.h"

namespace tavex {
namespace clipregionstest {

using TPts = TModelPointDynArray;

// The counts stay at 1 whatever is added or released, so the object lives on the stack and must
// outlive the region that points to it. Changes counts the notifications, and QueryInterface
// clears the result before refusing.
class TOwner : public IObjectEvents {
 public:
  HRESULT QueryInterface(const TGUID&, void** Obj) override {
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  TUndoManager* GetUndoManager() override { return &Manager; }
  void ObjectChanged(TObject*, uint32_t) override { ++Changes; }
  TUndoManager Manager;
  int Changes = 0;
};

// Model (x, -y) is device (x, y) for the plain transformator.
TPts DeviceSquare(double A, double B) { return {{A, -A}, {B, -A}, {B, -B}, {A, -B}}; }

// Holds the saved form in memory, so that comparing two results covers the counts and the points
// at once.
QByteArray Bytes(TClipRegion& R) {
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  R.SaveRegionToStream(b);
  return b.data();
}

// An empty region means no restriction: a far point counts as inside, the distance is the caller's
// own default, and the parallelogram comes back whole.
TEST(ClipRegion, EmptyRegion) {
  TClipRegion r(nullptr);
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_TRUE(r.IsPointInside({1e9, 1e9}));
  EXPECT_EQ(r.DistanceTo({5, 5}, -7), -7);
  TModelParallelogram p{{TModelPoint{0, 0}, TModelPoint{0, 10}, TModelPoint{10, 10}}};
  auto frame = r.IntersectWithParallelogram(p);
  ASSERT_EQ(frame->PointNumber(), 4);
  // Three corners define the parallelogram and the fourth is derived as first + third - second:
  // (0, 0) + (10, 10) - (0, 10) = (10, 0).
  EXPECT_EQ(frame->GetPoint(0, 3).X, 10);
  EXPECT_EQ(frame->GetPoint(0, 3).Y, 0);
  QImage img(10, 10, QImage::Format_RGB32);
  QPainter painter(&img);
  TCoordinateTransformator t;
  // Zero stands for "no clip was set", which is why the painter must still report no clipping
  // afterwards.
  EXPECT_EQ(r.IntersectClipRgn(painter, t), 0);
  EXPECT_FALSE(painter.hasClipping());
  EXPECT_EQ(Bytes(r), QByteArray(4, '\0'));
}

TEST(ClipRegion, FormsAssignAndEquality) {
  TClipRegion a(nullptr), b(nullptr);
  // The second ring cuts a hole from 10 to 20 out of the square from 0 to 30, so (5, -5) is inside
  // and (15, -15) is not.
  auto holed = TShapePolygon::CreateNew(TModelPointDynMatrix{DeviceSquare(0, 30), DeviceSquare(10, 20)});
  a.SetRegion(holed.get());
  a.SetSmoothMode(psmSpline);
  a.SetTitle(QStringLiteral("Участок"));
  b.Assign(&a);
  // Assign takes the geometry but neither the mode nor the title. IsEqualTo still holds below, so
  // equality does not look at those two.
  EXPECT_EQ(b.SmoothMode(), psmPolyline);
  EXPECT_EQ(b.Title(), QString());
  EXPECT_TRUE(a.IsEqualTo(&b));
  EXPECT_FALSE(b.IsPointInside({15, -15}));  // in the hole
  EXPECT_TRUE(b.IsPointInside({5, -5}));

  const QByteArray bytes = Bytes(a);
  TClipRegion c(nullptr);
  QByteArray copy = bytes;
  QBuffer in(&copy);
  in.open(QIODevice::ReadOnly);
  c.LoadRegionFromStream(in);
  EXPECT_EQ(Bytes(c), bytes);

  // Counts beyond the bytes are refused before anything is allocated.
  QByteArray hostile = bytes;
  // The saved form starts with a little-endian 32-bit count, which is overwritten here with a
  // number far larger than the data that follows.
  qToLittleEndian<qint32>(100000000, hostile.data());
  QBuffer h(&hostile);
  h.open(QIODevice::ReadOnly);
  EXPECT_THROW(c.LoadRegionFromStream(h), EReadError);
  // A failed load must leave the earlier contents of the region in place.
  EXPECT_EQ(Bytes(c), bytes);

  auto s = CreatePropertyStreamInMemory(QString());
  a.SaveTo(*s, true);
  s->OpenRoot();
  TClipRegion d(nullptr);
  d.LoadFrom(*s, true);
  EXPECT_TRUE(d.IsEqualTo(&a));
  // The property stream keeps the smoothing mode, which Assign leaves out.
  EXPECT_EQ(d.SmoothMode(), psmSpline);
}

TEST(ClipRegion, SmoothingAndConversions) {
  TOwner owner;
  TClipRegion r(&owner);
  auto square = TShapePolygon::CreateNew(DeviceSquare(0, 30));
  r.SetRegion(square.get());
  // Empties the history left by SetRegion, so that the two Undo calls below meet just the mode
  // change and the point edit, latest first.
  TUndoManager::Clear(&owner.Manager);
  r.SetSmoothMode(psmSpline);
  // Four sides of three points each plus the closing point: 4 * 3 + 1 = 13.
  EXPECT_EQ(r.Beziers()->GetPartPointNumber(0), 13);
  const TModelPoint before = r.Beziers()->GetPoint(0, 1);
  r.Region()->SetPoint(0, 2, {40, -40});
  EXPECT_NE(r.Beziers()->GetPoint(0, 4).X, before.X);  // a new smoothed outline
  TUndoManager::Undo(&owner.Manager);                   // the point
  TUndoManager::Undo(&owner.Manager);                   // the mode
  EXPECT_EQ(r.SmoothMode(), psmPolyline);
  EXPECT_GT(owner.Changes, 0);

  r.ConvertToBeziers();
  EXPECT_EQ(r.SmoothMode(), psmBeziers);
  // The same four curves without the repeated closing point: 4 * 3 = 12.
  EXPECT_EQ(r.Region()->PointNumber(), 12);
  r.ConvertToPolygon();
  EXPECT_EQ(r.SmoothMode(), psmPolyline);
  // A closed line through the square's corners.
  for (const TModelPoint& corner : DeviceSquare(0, 30)) {
    // Searches the whole ring within a tolerance, so the test does not depend on how many points
    // the conversion makes or where the ring starts.
    bool found = false;
    for (int32_t i = 0; i < r.Region()->PointNumber(); ++i) {
      const TModelPoint p = r.Region()->GetPlainPoint(i);
      found = found || (std::abs(p.X - corner.X) < 1e-9 && std::abs(p.Y - corner.Y) < 1e-9);
    }
    EXPECT_TRUE(found) << corner.X << " " << corner.Y;
  }
  // The nearest side is x = 30, and 45 - 30 = 15.
  EXPECT_NEAR(r.DistanceTo({45, -15}, 0), 15, 1e-9);
  TModelParallelogram p{{TModelPoint{20, -20}, TModelPoint{20, -50}, TModelPoint{50, -50}}};
  auto cut = r.IntersectWithParallelogram(p);
  // The frame spans 20 to 50 and the square ends at 30, so a 10 by 10 corner is left.
  EXPECT_NEAR(cut->Square(false), 100, 1e-6);
}

int Filled(const QImage& Img, QColor C) {
  int n = 0;
  for (int y = 0; y < Img.height(); ++y)
    for (int x = 0; x < Img.width(); ++x) n += Img.pixelColor(x, y) == C;
  return n;
}

TEST(ClipRegion, ClippingTwiceIntersectsAndRestoringBringsTheOldClipBack) {
  TClipRegion a(nullptr), b(nullptr);
  auto sa = TShapePolygon::CreateNew(DeviceSquare(0, 20));
  auto sb = TShapePolygon::CreateNew(DeviceSquare(10, 30));
  a.SetRegion(sa.get());
  b.SetRegion(sb.get());
  QImage img(40, 40, QImage::Format_RGB32);
  img.fill(Qt::white);
  TCoordinateTransformator t;
  {
    // The inner block ends the painter before the image is examined.
    QPainter painter(&img);
    const int32_t first = a.IntersectClipRgn(painter, t);
    const int32_t second = b.IntersectClipRgn(painter, t);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    painter.fillRect(img.rect(), Qt::black);
    // Clips are given back in reverse order. Black reached just the overlap, 10 to 20; with the
    // second clip gone, red covers all of the first square, 20 * 20 = 400 pixels, black ones
    // included.
    EXPECT_TRUE(TClipRegion::RestoreClipRgn(painter, second));
    painter.fillRect(img.rect(), Qt::red);
    EXPECT_TRUE(TClipRegion::RestoreClipRgn(painter, first));
    EXPECT_FALSE(painter.hasClipping());
    // A number given back once, or never given, is refused.
    EXPECT_FALSE(TClipRegion::RestoreClipRgn(painter, first));
    EXPECT_FALSE(TClipRegion::RestoreClipRgn(painter, 123456789));
  }
  EXPECT_EQ(Filled(img, Qt::red), 400);
  EXPECT_EQ(Filled(img, Qt::black), 0);
  EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::red));
  // This pixel lies in the second square alone, so neither fill may reach it.
  EXPECT_EQ(img.pixelColor(25, 25), QColor(Qt::white));
}

}  // namespace clipregionstest
}  // namespace tavex
