/*
 * Builds the menu verbs that flash a point, a polyline or a direction in a container, and holds
 * the procedures behind them. The AddVerb functions fill a verb object, set OnClick to the
 * matching procedure and pass the object to AppendVerb. On a click the procedure casts the verb
 * back to the class that carries its data, so verb class and OnClick must be changed together: a
 * mismatch makes the click do nothing. Row verbs read the point from the row at the click, while
 * the others keep the geometry given when they were added.
 */
#include "controls/properties/flash_verbs.h"

#include "controls/properties/point_kinds.h"
#include "controls/properties/properties.h"
#include "core/geometry/points.h"

namespace tavex {

namespace {
constexpr int32_t FlashImage = 389;
const QString& FlashPointCaption() {
  static const QString caption = QStringLiteral("Подсветить точку");
  return caption;
}
// The barbs stand 153 degrees off the arrow's direction.
constexpr double BarbAngle = 2.670353755551324;
}  // namespace

void TPropertyVerbContainerProc::Assign(const TPropertyVerb* Source) {
  TPropertyVerbProc::Assign(Source);
  // A source without a container fails the cast, and this verb then keeps the container it has.
  if (auto* s = dynamic_cast<const TPropertyVerbContainerProc*>(Source)) Container = s->Container;
}

void TPropertyVerbModelPointProc::Assign(const TPropertyVerb* Source) {
  TPropertyVerbContainerProc::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyVerbModelPointProc*>(Source)) {
    Point = s->Point;
    // QList shares its data until one side is modified, so a later change to the copy leaves the
    // source's points alone.
    Polyline = s->Polyline;
    FlashMode = s->FlashMode;
  }
}

void TPropertyVerbDirectionProc::Assign(const TPropertyVerb* Source) {
  TPropertyVerbContainerProc::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyVerbDirectionProc*>(Source)) {
    Point = s->Point;
    Direction = s->Direction;
  }
}

// Reads the row at the click, so the flash follows later edits of the point. A row of another kind
// or an empty container ends it quietly.
void FlashRowPoint(TProperty* Prop, TPropertyVerbProc* Verb) {
  auto* row = dynamic_cast<TPropertyPoint*>(Prop);
  auto* verb = dynamic_cast<TPropertyVerbContainerProc*>(Verb);
  if (!row || !verb || !verb->Container) return;
  // The row holds view coordinates and the container expects model ones, so the owner converts.
  // Without an owner the point is passed on as it is.
  const TModelPoint p = row->Owner() ? row->Owner()->PointViewToModel(row->Point()) : row->Point();
  verb->Container->FlashModelPoint(p, nullptr);
}

// Point and polyline are tested separately, so one click can flash both, either or neither.
void FlashVerbPoints(TProperty*, TPropertyVerbProc* Verb) {
  auto* verb = dynamic_cast<TPropertyVerbModelPointProc*>(Verb);
  if (!verb || !verb->Container) return;
  if (!IsUndefinedPoint(verb->Point)) verb->Container->FlashModelPoint(verb->Point, nullptr);
  // A line needs two ends: {{1, 1}} flashes nothing, {{0, 0}, {5, 5}} does.
  if (verb->Polyline.size() >= 2)
    verb->Container->FlashModelPoints(verb->Polyline, verb->FlashMode, nullptr, nullptr, true, 0);
}

void FlashVerbDirection(TProperty*, TPropertyVerbProc* Verb) {
  auto* verb = dynamic_cast<TPropertyVerbDirectionProc*>(Verb);
  if (!verb || !verb->Container) return;
  try {
    TCustomCoordinateTransformator* t = verb->Container->GetTransformator(0);
    // Without a transformator the arrow cannot be placed, and the function leaves before the point
    // is flashed too.
    if (!t) return;
    const double s = t->ViewScale();
    verb->Container->FlashModelPoint(verb->Point, nullptr);
    // Dividing by the view scale keeps the arrow the same size on screen: at scale 2 the shaft is
    // 100 / 2 = 50 model units long, which is 100 device pixels again.
    const TModelPoint tip = PolarPointD(verb->Point, verb->Direction, 100 / s);
    const TPoint p0 = t->PointModelToDevice(verb->Point);
    const TPoint p1 = t->PointModelToDevice(tip);
    const TPoint p2 = t->PointModelToDevice(PolarPointD(tip, verb->Direction + BarbAngle, 15 / s));
    const TPoint p3 = t->PointModelToDevice(PolarPointD(tip, verb->Direction - BarbAngle, 15 / s));
    // The device points are computed beforehand and captured by value, so the drawing callback
    // needs neither the verb nor the transformator when it runs.
    verb->Container->FlashModelPoints(
        {verb->Point}, fpmPolyline, nullptr,
        [p0, p1, p2, p3](IFlashSurface& Surface, void*) {
          Surface.Polyline({p0, p1});
          // One line through the tip draws both barbs, so they meet exactly at the end of the
          // shaft.
          Surface.Polyline({p2, p1, p3});
        },
        false, 0);
  } catch (...) {
    // A flash is a hint to the eye: a failing map must not break the menu.
  }
}

TPropertyVerbProc* TPropertyMenu::AddVerbPointFlash(const QString& Caption, int32_t ImageIndex,
                                                    const ComPtr<IContainer>& Container) {
  auto v = std::make_unique<TPropertyVerbContainerProc>();
  v->SetCaption(Caption);
  v->SetImageIndex(ImageIndex);
  v->SetEnabled(true);
  v->OnClick = FlashRowPoint;
  v->Container = Container;
  // AppendVerb takes over ownership; the returned pointer is for further setup and must not be
  // deleted.
  return AppendVerb(std::move(v));
}

TPropertyVerbProc* TPropertyMenu::AddVerbPointFlash(const QString& Caption, const ComPtr<IContainer>& Container) {
  return AddVerbPointFlash(Caption, FlashImage, Container);
}

TPropertyVerbProc* TPropertyMenu::AddVerbPointFlash(const ComPtr<IContainer>& Container) {
  return AddVerbPointFlash(FlashPointCaption(), FlashImage, Container);
}

// The other two overloads end here. Point may be undefined and Polyline may be empty, since
// FlashVerbPoints skips whichever part is missing.
TPropertyVerbProc* TPropertyMenu::AddVerbFlash(const QString& Caption, int32_t ImageIndex, const TModelPoint& Point,
                                               const QList<TModelPoint>& Polyline,
                                               const ComPtr<IContainer>& Container, TFlashPointsMode FlashMode) {
  auto v = std::make_unique<TPropertyVerbModelPointProc>();
  v->SetCaption(Caption);
  v->SetImageIndex(ImageIndex);
  v->SetEnabled(true);
  v->OnClick = FlashVerbPoints;
  v->Container = Container;
  v->FlashMode = FlashMode;
  v->Point = Point;
  v->Polyline = Polyline;
  return AppendVerb(std::move(v));
}

TPropertyVerbProc* TPropertyMenu::AddVerbFlash(const QString& Caption, const TModelPoint& Point,
                                               const QList<TModelPoint>& Polyline,
                                               const ComPtr<IContainer>& Container, TFlashPointsMode FlashMode) {
  return AddVerbFlash(Caption, FlashImage, Point, Polyline, Container, FlashMode);
}

TPropertyVerbProc* TPropertyMenu::AddVerbFlash(const TModelPoint& Point, const QList<TModelPoint>& Polyline,
                                               const ComPtr<IContainer>& Container, TFlashPointsMode FlashMode) {
  return AddVerbFlash(FlashPointCaption(), FlashImage, Point, Polyline, Container, FlashMode);
}

TPropertyVerbProc* TPropertyMenu::AddVerbDirectionFlash(const TModelPoint& Point, double Direction,
                                                        const ComPtr<IContainer>& Container) {
  auto v = std::make_unique<TPropertyVerbDirectionProc>();
  v->SetCaption(QStringLiteral("Подсветить направление"));
  v->SetImageIndex(FlashImage);
  v->SetEnabled(true);
  v->OnClick = FlashVerbDirection;
  v->Container = Container;
  v->Point = Point;
  v->Direction = Direction;
  return AppendVerb(std::move(v));
}

}  // namespace tavex
