/*
 * Keeps an outline in model coordinates and answers geometric questions and clip requests from it.
 * Edits go to the polygon, which reports through a sink back to the region; that drops the cached
 * smooth outline and notifies the owner. Queries go through Beziers(), which picks the polygon or
 * the cached curve by smooth mode. Painter clips are saved in a table shared by all regions, under
 * a number that works once.
 */
#include "framework/shapes/clip_regions.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <map>
#include <mutex>

#include "core/geometry/bezier.h"
#include "framework/coordinates/transformator.h"
#include "framework/figures/patterned_lines.h"
#include "framework/shapes/shape_beziers.h"
#include "framework/shapes/shape_overlay.h"
#include "framework/shapes/shape_values.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "framework/undo/undo_manager.h"
#include "platform/automation/stream.h"

namespace tavex {

namespace {

constexpr uint32_t kRegionChanged = 1;

// The painters' clips saved by IntersectClipRgn, by number.
struct TSavedClip {
  // Tells a painter without a clip from one whose clip is an empty path; Path has meaning only
  // when this is true.
  bool HadClip = false;
  QPainterPath Path;
};
// Guards both the table and the counter below.
std::mutex gClipsLock;
// An entry stays until its number is given back. It does not record the painter, so the caller
// must restore to the one it clipped.
std::map<int32_t, TSavedClip> gClips;
// Incremented before use, so the first number is 1 and 0 stays free to mean that nothing was
// saved.
int32_t gLastClip = 0;

}  // namespace

// The region's polygon reports to the region: its journal is the region's,
// its changes drop the smoothed outline and become the region's changes.
class TClipRegion::TPolygonSink : public IFigureEvents {
 public:
  explicit TPolygonSink(TClipRegion* ARegion) : FRegion(ARegion) {}
  HRESULT QueryInterface(const TGUID&, void** Obj) override {
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  // The region owns the sink through a unique_ptr, so references are not counted and a release
  // never deletes it.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  TUndoManager* GetUndoManager() override { return FRegion->GetUndoManager(); }
  void FigureChanged(TFigure*, TFigureChanges) override { FRegion->RegionChanged(); }

 private:
  TClipRegion* FRegion;
};

TClipRegion::TClipRegion(IObjectEvents* AEvents)
    : TOwnedObject(AEvents), FSink(std::make_unique<TPolygonSink>(this)) {
  // The polygon holds a plain pointer to the sink. FSink is declared before FRegion, so the
  // polygon is destroyed first and never outlives it.
  FRegion = std::make_unique<TShapePolygon>(FSink.get());
  FRegion->SetPartNumber(0);
}

TClipRegion::~TClipRegion() { UnlinkClipRegionCom(this); }

std::unique_ptr<TClipRegion> TClipRegion::CreateCopy(TClipRegion* APolygonRegion) {
  auto r = std::make_unique<TClipRegion>(nullptr);
  r->Assign(APolygonRegion);
  return r;
}

void TClipRegion::RegionChanged() {
  // Dropped before the notice goes out, so a listener that asks for Beziers() at once gets a fresh
  // outline.
  FBeziers.reset();
  Changed(kRegionChanged);
}

void TClipRegion::SetRegion(TShapeMultipart* Value) {
  if (!Value) {
    Clear();
    return;
  }
  FRegion->Assign(Value);
}

// Undo returns through the full setter, which records the mode being left in its turn.
void TClipRegion::SetSmoothModeRaw(TPolySmoothMode Value) { SetSmoothMode(Value); }

void TClipRegion::SetSmoothMode(TPolySmoothMode Value) {
  // A value past the last mode falls back to a straight border: 4 becomes psmPolyline.
  if (Value > psmBSpline) Value = psmPolyline;
  if (Value == FSmoothMode) return;
  BeginUpdate(QStringLiteral("Изменение типа границы области отсечения"));
  try {
    // The old mode is recorded before it is overwritten. The step's function captures this, so it
    // may run only while the region lives. EndUpdate is called on both ways out to keep the update
    // count balanced.
    TUndoManager::RememberInteger(
        GetUndoManager(), FSmoothMode, [this](int32_t Old) { SetSmoothModeRaw(TPolySmoothMode(Old)); },
        QStringLiteral("Изменение типа границы области отсечения"));
    FSmoothMode = Value;
    FBeziers.reset();
    Changed(kRegionChanged);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TShapeMultipart* TClipRegion::Beziers() {
  // The region keeps ownership of whatever is returned, and a smoothed outline is destroyed by the
  // next change of polygon or mode, so callers must not hold on to it.
  if (FSmoothMode == psmPolyline || FSmoothMode == psmBeziers) return FRegion.get();
  if (!FBeziers)
    FBeziers = ShapeToBeziers(FRegion.get(), FSmoothMode == psmSpline ? skSimple : skBSpline, false, 1, 2, nullptr,
                              true);
  return FBeziers.get();
}

void TClipRegion::Clear() { FRegion->SetPartNumber(0); }

bool TClipRegion::IsEmpty() const { return !FRegion || FRegion->PartNumber() == 0; }

void TClipRegion::Simplify() { FRegion->PolygonSimplify(true, true); }

void TClipRegion::Assign(TClipRegion* ARegion) {
  if (ARegion == this) return;
  if (!ARegion) {
    Clear();
    return;
  }
  // The copy goes through the binary form in memory. The buffer has to be rewound before loading,
  // as writing leaves it at its end.
  QBuffer b;
  b.open(QIODevice::ReadWrite);
  ARegion->SaveRegionToStream(b);
  b.seek(0);
  LoadRegionFromStream(b);
}

// Compares the stored bytes, so equality is exact: the same square started from another corner, or
// with its parts in another order, counts as different. Title and smooth mode take no part.
bool TClipRegion::IsEqualTo(TClipRegion* ARegion) {
  if (!ARegion) return false;
  QBuffer a, b;
  a.open(QIODevice::WriteOnly);
  b.open(QIODevice::WriteOnly);
  SaveRegionToStream(a);
  ARegion->SaveRegionToStream(b);
  return a.data() == b.data();
}

void TClipRegion::ConvertToBeziers() {
  if (FSmoothMode == psmBeziers) return;
  BeginUpdate(QStringLiteral("Преобразование области отсечения в кривые Безье"));
  try {
    std::unique_ptr<TShapeMultipart> outline;
    if (FSmoothMode == psmSpline || FSmoothMode == psmBSpline) {
      Beziers();
      // The curve is moved out of the cache because assigning it to the polygon reports a change,
      // which resets FBeziers; left there, the source would be destroyed by its own copying.
      outline = std::move(FBeziers);
    } else {
      outline = PolygonToBezierShape(FRegion.get());
    }
    FRegion->Assign(outline.get());
    // The mode changes last, since Beziers() above needs the old one to choose the curve.
    SetSmoothMode(psmBeziers);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Samples curves into straight edges. Call it only when the mode is not psmPolyline: Beziers()
// then returns plain vertices, which would be misread as control points. An empty outline gives a
// polygon without parts.
std::unique_ptr<TShapePolygon> TClipRegion::Flattened(int32_t MaxPoints) {
  TShapeMultipart* b = Beziers();
  auto result = std::make_unique<TShapePolygon>(nullptr);
  result->SetPartNumber(0);
  TModelPointDynArray data, out;
  TIntegerDynArray parts, outParts;
  b->GetAllPoints(data, parts);
  if (data.empty()) return result;
  BezierPartsToPolyline(data.data(), parts.data(), int32_t(parts.size()), out, outParts, 0, MaxPoints, true);
  result->SetAllPoints(out, outParts);
  return result;
}

void TClipRegion::ConvertToPolygon() {
  if (FSmoothMode == psmPolyline) return;
  BeginUpdate(QStringLiteral("Преобразование области отсечения в полигон"));
  try {
    std::unique_ptr<TShapePolygon> flat = Flattened(1000);
    FRegion->Assign(flat.get());
    SetSmoothMode(psmPolyline);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TClipRegion::SaveTo(TPropertyStream& Stream, bool WriteSubDir) {
  if (FRegion->PointNumber() > 0) WriteShapeValues(Stream, FRegion.get(), false, WriteSubDir);
  Stream.WriteInteger(QStringLiteral("SmoothMode"), FSmoothMode, 0);
}

void TClipRegion::LoadFrom(TPropertyStream& Stream, bool ReadFromSubDir) {
  BeginUpdate(QStringLiteral("Загрузка области отсечения"));
  try {
    ReadShapeValues(Stream, FRegion.get(), false, ReadFromSubDir);
    const int32_t mode = Stream.ReadInteger(QStringLiteral("SmoothMode"), 0);
    // The range is checked on the full integer, before the cast to an 8-bit enum: 257 would
    // otherwise wrap to 1 and pass as psmBeziers.
    SetSmoothMode(mode >= psmPolyline && mode <= psmBSpline ? TPolySmoothMode(mode) : psmPolyline);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Layout: point count, part count, X and Y of each point, the size of each part, then four bounds.
// A square takes 4 + 4 + 64 + 4 + 32 = 108 bytes; an empty outline is just the zero count.
void TClipRegion::SaveRegionToStream(QIODevice& S) {
  TModelPointDynArray points;
  TIntegerDynArray parts;
  FRegion->GetAllPoints(points, parts);
  StreamWriteInteger(S, int32_t(points.size()));
  if (points.empty()) return;
  StreamWriteInteger(S, int32_t(parts.size()));
  for (const TModelPoint& p : points) {
    StreamWriteDouble(S, p.X);
    StreamWriteDouble(S, p.Y);
  }
  for (int32_t n : parts) StreamWriteInteger(S, n);
  const TModelRect r = FRegion->Bounds();
  for (double v : {r.Xmin, r.Ymax, r.Xmax, r.Ymin}) StreamWriteDouble(S, v);
}

void TClipRegion::LoadRegionFromStream(QIODevice& S) {
  const int32_t count = StreamReadInteger(S);
  if (count == 0) {
    Clear();
    return;
  }
  const int32_t partCount = StreamReadInteger(S);
  // A sequential device has no size or position to subtract, so what it has ready to read is used.
  const int64_t left = S.isSequential() ? S.bytesAvailable() : S.size() - S.pos();
  // Each point takes 16 bytes, each part size 4 and the bounds 32, so a square needs 100 more. The
  // sum is in 64 bits because 200000000 points already make 3200000000, beyond a 32-bit integer.
  if (count < 0 || partCount < 0 || int64_t(count) * 16 + int64_t(partCount) * 4 + 32 > left)
    throw EReadError(QStringLiteral("Ошибка чтения из потока"));
  TModelPointDynArray points(static_cast<size_t>(count));
  for (TModelPoint& p : points) {
    p.X = StreamReadDouble(S);
    p.Y = StreamReadDouble(S);
  }
  TIntegerDynArray parts(static_cast<size_t>(partCount));
  for (int32_t& n : parts) n = StreamReadInteger(S);
  // They are still read, to leave the stream at the end of the record for whatever follows.
  for (int i = 0; i < 4; ++i) StreamReadDouble(S);  // the bounds, not used
  // All reading is done by now, so a read that throws leaves the old outline as it was.
  BeginUpdate(QStringLiteral("Загрузка области отсечения"));
  try {
    FRegion->SetAllPoints(points, parts);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::unique_ptr<TShapePolygon> TClipRegion::IntersectWithParallelogram(const TModelParallelogram& Parallelogram) {
  const auto& c = Parallelogram.Corners;
  // The fourth corner closes the parallelogram: (0,0), (0,10), (10,10) give X = 0 + 10 - 0 = 10
  // and Y = 0 + 10 - 10 = 0.
  const TModelPoint fourth{c[0].X + c[2].X - c[1].X, c[0].Y + c[2].Y - c[1].Y};
  auto frame = std::make_unique<TShapePolygon>(nullptr);
  frame->SetAllPoints(TModelPointDynArray{c[0], c[1], c[2], fourth});
  if (IsEmpty()) return frame;
  std::unique_ptr<TShapeMultipart> result;
  if (FSmoothMode == psmPolyline) {
    result = PolygonAnd(frame.get(), FRegion.get());
  } else {
    std::unique_ptr<TShapePolygon> flat = Flattened(0);
    result = PolygonAnd(frame.get(), flat.get());
  }
  auto polygon = std::make_unique<TShapePolygon>(nullptr);
  polygon->SetPartNumber(0);
  // No common area gives a polygon without parts, unlike an empty region, which returns the whole
  // frame.
  if (result) polygon->Assign(result.get());
  return polygon;
}

bool TClipRegion::IsPointInside(const TModelPoint& Point) {
  // An empty region limits nothing, so all points count as inside; DistanceTo follows the same
  // rule.
  if (IsEmpty()) return true;
  return Beziers()->IsPointInsidePolygon(Point, FSmoothMode != psmPolyline);
}

double TClipRegion::DistanceTo(const TModelPoint& Point, double InsideDistance) {
  if (IsEmpty()) return InsideDistance;
  return Beziers()->DistanceToPoly(Point, ptPolygon, InsideDistance, FSmoothMode != psmPolyline, true);
}

int32_t TClipRegion::IntersectClipRgn(QPainter& DC, const TCoordinateTransformator& Transformator) {
  if (FRegion->PointNumber() == 0) return 0;
  // Taken before the try, so the handler can put the clip back. The path is in the painter's
  // logical coordinates, so restoring needs the same transform as now.
  TSavedClip saved;
  saved.HadClip = DC.hasClipping();
  if (saved.HadClip) saved.Path = DC.clipPath();
  try {
    TModelPointDynArray model;
    TIntegerDynArray parts;
    Beziers()->GetAllPoints(model, parts);
    std::vector<TPoint> device(model.size());
    Transformator.ModelToDevice(int32_t(model.size()), model.data(), device.data());
    std::vector<QPoint> points;
    points.reserve(device.size());
    for (const TPoint& p : device) points.emplace_back(p.X, p.Y);
    QPainterPath path;
    if (FSmoothMode == psmPolyline) {
      // With odd-even filling a ring inside another cuts a hole whichever way it runs.
      path.setFillRule(Qt::OddEvenFill);
      size_t at = 0;
      for (int32_t n : parts) {
        QPolygonF ring;
        for (int32_t k = 0; k < n; ++k) ring << QPointF(points[at + size_t(k)]);
        // Parts lie one after another in a single array: with sizes 5 and 4, the second ring
        // starts at index 5.
        at += size_t(n);
        path.addPolygon(ring);
        path.closeSubpath();
      }
    } else {
      bool ok = false;
      path = PolyBezierPath(points.data(), parts.data(), int32_t(parts.size()), ok);
      // The painter has not been touched yet, so there is nothing to undo.
      if (!ok) return 0;
    }
    DC.setClipPath(path, saved.HadClip ? Qt::IntersectClip : Qt::ReplaceClip);
  } catch (const std::exception&) {
    if (saved.HadClip) DC.setClipPath(saved.Path);
    else DC.setClipping(false);
    return 0;
  }
  // Only the table needs the lock; the painter work above is done outside it.
  std::lock_guard<std::mutex> lock(gClipsLock);
  // Numbers are never reused while the process runs.
  const int32_t number = ++gLastClip;
  gClips.emplace(number, std::move(saved));
  return number;
}

bool TClipRegion::RestoreClipRgn(QPainter& DC, int32_t OldRegion) {
  if (OldRegion == 0) return true;
  TSavedClip saved;
  {
    std::lock_guard<std::mutex> lock(gClipsLock);
    auto it = gClips.find(OldRegion);
    if (it == gClips.end()) return false;
    // Taken out and erased under one lock, so two calls with the same number cannot both succeed.
    saved = std::move(it->second);
    gClips.erase(it);
  }
  if (saved.HadClip) DC.setClipPath(saved.Path);
  else DC.setClipping(false);
  return true;
}

}  // namespace tavex
