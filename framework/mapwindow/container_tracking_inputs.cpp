// The map window's geometry inputs: points, rectangles, circles, ellipses
// and shapes, in flat and in model coordinates.

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>

#include "core/colours/colours.h"
#include "framework/mapwindow/container.h"
#include "framework/mapwindow/container_tracking_internal.h"
#include "framework/coordinates/transformator.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_outlines.h"
#include "framework/shapes/shape_reshaping.h"

namespace tavex {

namespace track_impl = container_tracking_impl;

// --- Inputs with flat results

TFlatPoint TCustomContainer::TrackFlatPoint(void* ALayer) {
  // Inside a handler of a too-small drag the click already gave the point.
  if (std::exception_ptr pending = std::current_exception()) {
    // The type of a pending exception can only be learned by rethrowing it. An EPointTracked with
    // a point still in the track state answers at once; whatever else is being handled is
    // swallowed here, and a normal input starts below.
    try {
      std::rethrow_exception(pending);
    } catch (const EPointTracked&) {
      // The failed drag left its points in FTrackState, and the first is where the button went
      // down. With no point left there is nothing to reuse, so control falls through to a new
      // input.
      if (TrackedCount() > 0) return FTrackState->GetPoint(0);
    } catch (...) {
    }
  }
  TrackPoints(tfPoint, ALayer);
  // An input that ended without a point is reported as EAbort, so callers never receive a made-up
  // position.
  if (TrackedCount() < 1) throw EAbort();
  return FTrackState->GetPoint(0);
}

// One point is enough for a multipoint. The points are copied out of FTrackState after TrackPoints
// returns, in the order they were given.
std::unique_ptr<TShapeMultipoint> TCustomContainer::TrackFlatMultipoint(uint8_t ShapeType, void* ALayer) {
  TrackPoints(tfMultipoint, ALayer);
  if (TrackedCount() < 1) throw EAbort();
  std::unique_ptr<TShapeMultipoint> result = CreateShapeMultipoint(ShapeType, nullptr);
  result->SetAllPoints(track_impl::PointsOf(*FTrackState));
  return result;
}

namespace container_tracking_impl {

// The rectangle of the input's two points; a rectangle two pixels thin or
// less was meant as a click.
TFlatRect TrackedRect(const TTrackState& State) {
  // Anything but two points means that the input ended early, which is EAbort. EPointTracked below
  // is kept for the other case, where both points exist but lie too close together.
  if (State.Count() != 2) throw EAbort();
  const TFlatPoint a = State.GetPoint(0);
  const TFlatPoint b = State.GetPoint(1);
  // The size is judged in device pixels, so the limit does not change with the view scale. Either
  // side being thin is enough: a drag of 20 by 1 pixels counts as a click, one of 3 by 3 is a
  // rectangle.
  const TPoint da = State.GetDevicePoint(0);
  const TPoint db = State.GetDevicePoint(1);
  if (std::abs(da.X - db.X) <= 2 || std::abs(da.Y - db.Y) <= 2) throw EPointTracked();
  // Sorting the coordinates loses the direction of the drag. A caller that needs it has to compare
  // the two tracked points itself, as TrackFlatSelectRectangle does.
  return FlatRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
}

}  // namespace container_tracking_impl

// Shared by the figures that need no settings of their own around the input. The points stay in
// FTrackState after the call, also when TrackedRect throws.
TFlatRect TCustomContainer::TrackTwoPointRect(TTrackFigure Figure, void* ALayer) {
  TrackPoints(Figure, ALayer);
  return track_impl::TrackedRect(*FTrackState);
}

// The line counts travel to the input through FTrackState, not as arguments of TrackPoints, so
// they must be set before it and put back to zero after it.
TFlatRect TCustomContainer::TrackFlatRectangle(int32_t InternalLineCountX, int32_t InternalLineCountY, void* ALayer) {
  FTrackState->SetRectangleLineCountX(InternalLineCountX);
  FTrackState->SetRectangleLineCountY(InternalLineCountY);
  auto reset = [this] {
    FTrackState->SetRectangleLineCountX(0);
    FTrackState->SetRectangleLineCountY(0);
  };
  try {
    TrackPoints(tfRectangle, ALayer);
  } catch (...) {
    // An input that is cancelled leaves by an exception, and without this reset the counts would
    // stay in the state for the next input that uses it.
    reset();
    throw;
  }
  reset();
  return track_impl::TrackedRect(*FTrackState);
}

TFlatRect TCustomContainer::TrackFlatSelectRectangle(void* ALayer, bool* Inverted,
                                                     const TSelectRectangleModeCallback& SelectRectangleModeCallback) {
  // The callback belongs to this input only: it may refer to the caller's
  // locals.
  FTrackState->SetSelectRectangleModeCallback(SelectRectangleModeCallback);
  try {
    TrackPoints(tfSelectRectangle, ALayer);
  } catch (...) {
    // An empty callback replaces the caller's on the failing path as well, before the exception
    // unwinds the locals it may refer to.
    FTrackState->SetSelectRectangleModeCallback({});
    throw;
  }
  FTrackState->SetSelectRectangleModeCallback({});
  // The direction is stored before TrackedRect can throw, so a drag too small for a rectangle
  // still fills it in. Dragging from X 80 to X 40 gives true; equal X gives false. With fewer than
  // two points the caller's value is left untouched.
  if (TrackedCount() == 2 && Inverted) *Inverted = FTrackState->GetPoint(0).X > FTrackState->GetPoint(1).X;
  return track_impl::TrackedRect(*FTrackState);
}

TFlatRect TCustomContainer::TrackFlatFillRectangle(void* ALayer) { return TrackTwoPointRect(tfFillRectangle, ALayer); }

// The single tracked point is the centre of the rectangle, and the two sides come from Size. With
// Snap the centre is moved to the middle of a cell in a grid whose cells have that size and which
// starts at the flat origin.
TFlatRect TCustomContainer::TrackFlatFixedRect(TFlatPoint& Size, bool Snap, void* ALayer) {
  FTrackFixedRectShap = Snap;
  SetTrackFixedRectSize(Size);
  TrackPoints(tfFixedRectangle, ALayer);
  if (TrackedCount() != 1) throw EAbort();
  TFlatPoint center = FTrackState->GetPoint(0);
  // Size is a reference read again here, after the input has ended, so a value changed through it
  // during the input is the one that counts.
  const double w = Size.X;
  const double h = Size.Y;
  if (Snap) {
    // The centre is measured from the middle of the first cell. With w = 20 and X = 57, (57 - 10)
    // / 20 = 2.35 rounds to 2, and 2 * 20 + 10 = 50, the cell from 40 to 60. A side of zero or
    // less would spoil the division, so that axis stays unsnapped.
    if (w > 0) center.X = std::round((center.X - w / 2) / w) * w + w / 2;
    if (h > 0) center.Y = std::round((center.Y - h / 2) / h) * h + h / 2;
  }
  const double xmin = center.X - w / 2;
  const double ymax = center.Y + h / 2;
  return FlatRect(xmin, ymax - h, xmin + w, ymax);
}

// The aspect is left in the fields for the input to read and is not put back afterwards. Snapping
// is different: it is off only while this input runs, and its former value returns on both ways
// out.
TFlatRect TCustomContainer::TrackZoomRect(double WidthAspect, double HeightAspect, void* ALayer) {
  FTrackAspectWidth = WidthAspect;
  FTrackAspectHeight = HeightAspect;
  const bool snapTracking = FSnapTracking;
  FSnapTracking = false;
  try {
    TFlatRect result = TrackTwoPointRect(tfZoomRectangle, ALayer);
    FSnapTracking = snapTracking;
    return result;
  } catch (...) {
    // A click instead of a drag also arrives here, as EPointTracked from TrackTwoPointRect, so the
    // setting has to be restored before the exception goes on.
    FSnapTracking = snapTracking;
    throw;
  }
}

// Taking the aspect from the widget's current size gives the rectangle the proportions of the
// window.
TFlatRect TCustomContainer::TrackZoomRectangle(void* ALayer) { return TrackZoomRect(width(), height(), ALayer); }

// The first point is the centre and the second lies on the circle, so the radius is their
// distance: from (100, 100) to (130, 140) it is 50.
TFlatCircle TCustomContainer::TrackTwoPointCircle(TTrackFigure Figure, void* ALayer, bool* Inverted) {
  TrackPoints(Figure, ALayer);
  if (TrackedCount() != 2) throw EAbort();
  const TFlatPoint a = FTrackState->GetPoint(0);
  const TFlatPoint b = FTrackState->GetPoint(1);
  // Written before the radius check, so the caller has the direction even when EPointTracked
  // follows.
  if (Inverted) *Inverted = a.X > b.X;
  const TFlatCircle result{a, track_impl::Distance(a, b)};
  // The radius is flat, and the view scale turns it into pixels. Below two pixels the input counts
  // as a click: at scale 1 a radius of 1.5 is refused, at scale 2 it makes 3 pixels and passes.
  if (result.Radius * FViewScale < 2) throw EPointTracked();
  return result;
}

TFlatCircle TCustomContainer::TrackFlatCircle(void* ALayer) { return TrackTwoPointCircle(tfCircle, ALayer, nullptr); }

TFlatCircle TCustomContainer::TrackFlatSelectCircle(void* ALayer, bool* Inverted,
                                                    const TSelectRectangleModeCallback& SelectRectangleModeCallback) {
  // The callback is held by the track state during this input only and is cleared on both ways
  // out, as for the selecting rectangle.
  FTrackState->SetSelectRectangleModeCallback(SelectRectangleModeCallback);
  try {
    TFlatCircle result = TrackTwoPointCircle(tfSelectCircle, ALayer, Inverted);
    FTrackState->SetSelectRectangleModeCallback({});
    return result;
  } catch (...) {
    FTrackState->SetSelectRectangleModeCallback({});
    throw;
  }
}

TFlatCircle TCustomContainer::TrackFlatFillCircle(void* ALayer) {
  return TrackTwoPointCircle(tfFillCircle, ALayer, nullptr);
}

TFlatRect TCustomContainer::TrackFlatEllipse(void* ALayer) { return TrackTwoPointRect(tfEllipse, ALayer); }

TFlatRect TCustomContainer::TrackFlatFillEllipse(void* ALayer) { return TrackTwoPointRect(tfFillEllipse, ALayer); }

// MinCount is the least that makes a figure, two points for a line and three for a polygon. Fewer
// points raise EAbort before a shape is created.
std::unique_ptr<TShapeMultipart> TCustomContainer::TrackFlatPoly(TTrackFigure Figure, int32_t MinCount,
                                                                 uint8_t ShapeType, void* ALayer) {
  TrackPoints(Figure, ALayer);
  if (TrackedCount() < MinCount) throw EAbort();
  std::unique_ptr<TShapeMultipart> result = CreateShapeMultipart(ShapeType, nullptr);
  result->SetAllPoints(track_impl::PointsOf(*FTrackState));
  return result;
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackFlatSegment(uint8_t ShapeType, void* ALayer) {
  TrackPoints(tfLine, ALayer);
  if (TrackedCount() != 2) throw EAbort();
  const TPoint a = FTrackState->GetDevicePoint(0);
  const TPoint b = FTrackState->GetDevicePoint(1);
  // The horizontal and vertical pixel distances are added: 1 + 1 is still a click, 2 + 1 is a
  // segment. Unlike a rectangle, a segment may be flat in one direction, so the sides are not
  // tested apart.
  if (std::abs(a.X - b.X) + std::abs(a.Y - b.Y) < 3) throw EPointTracked();
  std::unique_ptr<TShapeMultipart> result = CreateShapeMultipart(ShapeType, nullptr);
  result->SetAllPoints(track_impl::PointsOf(*FTrackState));
  return result;
}

// Measured on the flat shape, before any layer conversion; TrackModelSegmentLength measures the
// converted one. The temporary shape lives until Length has returned.
double TCustomContainer::TrackFlatSegmentLength(void* ALayer) { return TrackFlatSegment(3, ALayer)->Length(false); }

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackFlatPolyline(uint8_t ShapeType, void* ALayer) {
  return TrackFlatPoly(tfPolyline, 2, ShapeType, ALayer);
}

double TCustomContainer::TrackFlatPolylineLength(void* ALayer) { return TrackFlatPolyline(3, ALayer)->Length(false); }

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackFlatPolygon(uint8_t ShapeType, void* ALayer) {
  return TrackFlatPoly(tfPolygon, 3, ShapeType, ALayer);
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackFlatFillPolygon(uint8_t ShapeType, void* ALayer) {
  return TrackFlatPoly(tfFillPolygon, 3, ShapeType, ALayer);
}

// --- Inputs with model results

TModelPoint TCustomContainer::TrackModelPoint(void* ALayer) {
  const TFlatPoint flat = TrackFlatPoint(ALayer);
  // The transformator is asked for after the input, so no pointer to it is held while the event
  // loop runs. Without one the flat point is itself the model point.
  TCoordinateTransformator* transformator = TrackTransformator(ALayer);
  return transformator ? transformator->PointFlatToModel(flat) : flat;
}

// Starts the input with the pointer at Point, which is then replaced by the result. If the input
// throws, Point keeps its old value.
TModelPoint TCustomContainer::TrackModelPoint(void* Layer, TModelPoint& Point) {
  TCoordinateTransformator* transformator = TrackTransformator(Layer);
  const TFlatPoint start = transformator ? transformator->PointModelToFlat(Point) : Point;
  const TPoint device = FlatToDevice(start);
  // The cursor jumps only to a start point inside the window; for one scrolled out of view the
  // pointer stays where the user has it.
  if (rect().contains(device.X, device.Y)) QCursor::setPos(mapToGlobal(QPoint(device.X, device.Y)));
  Point = TrackModelPoint(Layer);
  return Point;
}

std::unique_ptr<TShapeMultipoint> TCustomContainer::TrackModelMultipoint(uint8_t ShapeType, void* ALayer) {
  std::unique_ptr<TShapeMultipoint> result = TrackFlatMultipoint(ShapeType, ALayer);
  result->FlatToModel(TrackTransformator(ALayer));
  return result;
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelRectangle(uint8_t ShapeType, int32_t InternalLineCountX,
                                                                       int32_t InternalLineCountY, void* ALayer) {
  const TFlatRect rect = TrackFlatRectangle(InternalLineCountX, InternalLineCountY, ALayer);
  // The 63 extra points on each side let the sides bend when a curved layer converts them: 4
  // corners and 4 * 63 points make 256. They have to be there before FlatToModel, which moves
  // existing points.
  std::unique_ptr<TShapeMultipart> result = CreateRectShape(rect, 63, ShapeType, nullptr);
  result->FlatToModel(TrackTransformator(ALayer));
  // Points left on straight sides go: an affine layer gets its corners back.
  DeleteExcessPoints(*result, 0, false);
  return result;
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelSelectRectangle(uint8_t ShapeType, void* ALayer,
                                                                             bool* Inverted) {
  // No colour callback is offered here, but the drag direction still reaches the caller through
  // Inverted.
  const TFlatRect rect = TrackFlatSelectRectangle(ALayer, Inverted, {});
  std::unique_ptr<TShapeMultipart> result = CreateRectShape(rect, 63, ShapeType, nullptr);
  result->FlatToModel(TrackTransformator(ALayer));
  DeleteExcessPoints(*result, 0, false);
  return result;
}

// The excess points are not removed here, unlike in the two methods above, so the result keeps all
// 256 of them even under an affine layer.
std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelFillRectangle(uint8_t ShapeType, void* ALayer) {
  const TFlatRect rect = TrackFlatFillRectangle(ALayer);
  std::unique_ptr<TShapeMultipart> result = CreateRectShape(rect, 63, ShapeType, nullptr);
  result->FlatToModel(TrackTransformator(ALayer));
  return result;
}

namespace container_tracking_impl {

std::unique_ptr<TShapeMultipart> CircleShape(const TFlatCircle& Circle, uint8_t ShapeType) {
  return CreateEllipseShape(0, ShapeType, nullptr, Circle.Center.X, Circle.Center.Y, Circle.Radius, Circle.Radius);
}

// The ellipse is inscribed in the rectangle: one from (10, 10) to (50, 30) gives the centre (30,
// 20) and the radii 20 and 10.
std::unique_ptr<TShapeMultipart> EllipseShape(const TFlatRect& R, uint8_t ShapeType) {
  return CreateEllipseShape(0, ShapeType, nullptr, (R.Xmin + R.Xmax) / 2, (R.Ymin + R.Ymax) / 2,
                            (R.Xmax - R.Xmin) / 2, (R.Ymax - R.Ymin) / 2);
}

}  // namespace container_tracking_impl

// The outline is built in flat coordinates and converted afterwards, so it is round on the map; in
// the model it may be any curve the layer makes of it.
std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelCircle(uint8_t ShapeType, void* ALayer) {
  std::unique_ptr<TShapeMultipart> result = track_impl::CircleShape(TrackFlatCircle(ALayer), ShapeType);
  result->FlatToModel(TrackTransformator(ALayer));
  return result;
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelSelectCircle(uint8_t ShapeType, void* ALayer,
                                                                          bool* Inverted) {
  std::unique_ptr<TShapeMultipart> result =
      track_impl::CircleShape(TrackFlatSelectCircle(ALayer, Inverted, {}), ShapeType);
  result->FlatToModel(TrackTransformator(ALayer));
  return result;
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelFillCircle(uint8_t ShapeType, void* ALayer) {
  std::unique_ptr<TShapeMultipart> result = track_impl::CircleShape(TrackFlatFillCircle(ALayer), ShapeType);
  result->FlatToModel(TrackTransformator(ALayer));
  return result;
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelEllipse(uint8_t ShapeType, void* ALayer) {
  std::unique_ptr<TShapeMultipart> result = track_impl::EllipseShape(TrackFlatEllipse(ALayer), ShapeType);
  result->FlatToModel(TrackTransformator(ALayer));
  return result;
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelFillEllipse(uint8_t ShapeType, void* ALayer) {
  std::unique_ptr<TShapeMultipart> result = track_impl::EllipseShape(TrackFlatFillEllipse(ALayer), ShapeType);
  result->FlatToModel(TrackTransformator(ALayer));
  return result;
}

// Takes the flat shape over, converts it in place and hands the same object back. Divisor sets how
// fine the added points are, relative to the size of the whole shape.
std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelDensified(std::unique_ptr<TShapeMultipart> Shape,
                                                                       int32_t Divisor, int32_t MaxPoints,
                                                                       void* ALayer) {
  TCoordinateTransformator* transformator = TrackTransformator(ALayer);
  // Under a curved layer a straight flat segment is a curve in the model:
  // intermediate points keep its course.
  if (transformator && !transformator->IsAffine()) {
    const TModelRect bounds = Shape->GetBounds();
    const double rib = (std::fabs(bounds.Xmax - bounds.Xmin) + std::fabs(bounds.Ymax - bounds.Ymin)) / Divisor;
    // The step is zero when all points coincide; there is nothing to divide then, and a zero step
    // is not passed on.
    if (rib > 0) Intermediate(*Shape, rib, MaxPoints);
  }
  // Conversion comes last: points added after it would lie on the straight chord in the model
  // instead of on the curve.
  Shape->FlatToModel(transformator);
  return Shape;
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelSegment(uint8_t ShapeType, void* ALayer) {
  return TrackModelDensified(TrackFlatSegment(ShapeType, ALayer), 64, 64, ALayer);
}

double TCustomContainer::TrackModelSegmentLength(void* ALayer) { return TrackModelSegment(3, ALayer)->Length(false); }

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelPolyline(uint8_t ShapeType, void* ALayer) {
  std::unique_ptr<TShapeMultipart> flat;
  try {
    flat = TrackFlatPolyline(ShapeType, ALayer);
  } catch (const EAbort&) {
    return nullptr;
  }
  // The count is taken before the call because flat is moved from in the argument list, and the
  // order in which arguments are evaluated is not fixed.
  const int32_t count = flat->PointNumber();
  return TrackModelDensified(std::move(flat), 128, count * 64, ALayer);
}

double TCustomContainer::TrackModelPolylineLength(void* ALayer) {
  std::unique_ptr<TShapeMultipart> shape = TrackModelPolyline(3, ALayer);
  // A null shape becomes an exception again, as a plain number has no value that would mean a
  // cancelled input.
  if (!shape) throw EAbort();
  return shape->Length(false);
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelPolygon(uint8_t ShapeType, void* ALayer) {
  std::unique_ptr<TShapeMultipart> flat;
  try {
    flat = TrackFlatPolygon(ShapeType, ALayer);
  } catch (const EAbort&) {
    return nullptr;
  }
  const int32_t count = flat->PointNumber();
  return TrackModelDensified(std::move(flat), 128, count * 64, ALayer);
}

// Esc and too few points leave this method as exceptions, while TrackModelPolygon turns them into
// null.
std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelFillPolygon(uint8_t ShapeType, void* ALayer) {
  std::unique_ptr<TShapeMultipart> flat = TrackFlatFillPolygon(ShapeType, ALayer);
  const int32_t count = flat->PointNumber();
  return TrackModelDensified(std::move(flat), 128, count * 64, ALayer);
}

}  // namespace tavex
