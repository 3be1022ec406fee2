// The window's standard modes: the navigation tools on the left button,
// the measuring inputs with their running measurement, and the Mode
// property of TContainer.

#include "framework/mapwindow/standard_modes.h"

#include <QKeySequence>
#include <cmath>
#include <numbers>

#include "core/angles/angles.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_multiparts.h"

namespace tavex {

namespace standard_modes_impl {

constexpr TCursor kPanCursor = 100;
constexpr TCursor kPanningCursor = 101;
constexpr TCursor kZoomInCursor = 102;
constexpr TCursor kZoomOutCursor = 103;
constexpr TCursor kMeasureDistanceCursor = 125;
constexpr TCursor kMeasureSquareCursor = 126;

// Each code goes both to the tracking call and to CreateShapeMultipart, so the shape that is
// measured is of the same kind as the one being drawn.
constexpr uint8_t kPlainPolyline = 3;
constexpr uint8_t kPlainPolygon = 5;

// A component this small counts as zero when directions are taken.
constexpr double kZeroDelta = 1e-12;

// A NaN does not count as zero, since the comparison is false. It goes on to atan2 and is caught
// by the finiteness checks of MeasureLastSegment.
bool IsZero(double Value) { return std::abs(Value) <= kZeroDelta; }

// A shortcut written as menus show it ("Alt+I"): the key's code with the
// modifier bits of a shortcut value. Letters and digits are all the
// standard modes use.
TShortCut ShortCutOfText(const QString& Text) {
  // The portable format reads the English key names whatever the user's language.
  const QKeySequence sequence = QKeySequence::fromString(Text, QKeySequence::PortableText);
  if (sequence.isEmpty()) return 0;
  // A sequence may hold several combinations; only the first is used.
  const QKeyCombination combination = sequence[0];
  const int key = int(combination.key());
  // Qt's codes for digits and letters equal their character codes, which lets the key be used
  // unchanged below. Another key gives 0, the same result as an empty text.
  if (!((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))) return 0;
  TShortCut result = TShortCut(key);
  const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
  if (mods & Qt::ShiftModifier) result |= 0x2000;
  if (mods & Qt::ControlModifier) result |= 0x4000;
  // "Alt+I" comes out as 0x49 | 0x8000 = 0x8049.
  if (mods & Qt::AltModifier) result |= 0x8000;
  return result;
}

void FillDefinition(TModeDefinition& Definition, const QString& Caption, const QString& Hint,
                    const QString& Description, int ImageIndex, bool Enabled, const char* ShortCut) {
  Definition.Caption = Caption;
  Definition.Hint = Hint;
  Definition.Description = Description;
  Definition.ImageIndex = ImageIndex;
  Definition.Enabled = Enabled;
  Definition.ShortCut = ShortCutOfText(QString::fromLatin1(ShortCut));
}

// Navigation needs something to navigate over.
bool HasFullExtent(TCustomContainer* Container) {
  if (!Container) return false;
  // An extent with reversed bounds counts as empty. Equal bounds are accepted, so a single point
  // is enough to navigate over, and a NaN bound fails the comparison.
  const TFlatRect r = Container->FullExtent();
  return r.Xmin <= r.Xmax && r.Ymin <= r.Ymax;
}

// The cursor with its hint beside it (the plain cursor while cursor hints
// are off, as they are unless the user turns them on).
TCursor HintedCursor(const QString& Text, TCursor Cursor) { return MakeImageCursor(Text, Cursor, 0, -1, nullptr); }

// The fixed points of the running input and the cursor as one point list.
TModelPointDynArray TrackedWithCursor(TCustomContainer* Container) {
  // For n fixed points the list has n + 1 entries and the cursor is the last. The MouseMove
  // methods rely on this order when they split the list again.
  TModelPointDynArray points;
  const int32_t count = Container->TrackedCount();
  points.reserve(size_t(count) + 1);
  for (int32_t i = 0; i < count; ++i) {
    TFlatPoint p;
    Container->GetTrackedPoint(i, p);
    points.push_back(p);
  }
  points.push_back(Container->TrackPrevPos());
  return points;
}

// Runs a measuring input; whatever ends it, the rubber line is wiped.
template <class F>
void RunMeasuringInput(TCustomContainer* Container, bool& Handled, F&& Track) {
  // Handled is set only after the input has returned normally. An exception still wipes the line,
  // then goes on to the caller with Handled as it was.
  try {
    Track();
  } catch (...) {
    Container->Invalidate();
    throw;
  }
  Container->Invalidate();
  Handled = true;
}

}  // namespace standard_modes_impl

namespace smi = standard_modes_impl;

TAVEX_DEFINE_CONTAINER_MODE(TContainerModeZoomIn)
TAVEX_DEFINE_CONTAINER_MODE(TContainerModeZoomOut)
TAVEX_DEFINE_CONTAINER_MODE(TContainerModePan)
TAVEX_DEFINE_CONTAINER_MODE(TContainerModeMeasureDistance)
TAVEX_DEFINE_CONTAINER_MODE(TContainerModeMeasureSquare)

// --- Measurement

TMeasuredSegment MeasureLastSegment(const TFlatPoint* Points, int32_t Count, const TFlatPoint& Cursor) {
  // Points are the Count fixed points, oldest first; Cursor is the open end of the segment being
  // measured. With no fixed point the default result is returned.
  TMeasuredSegment result;
  if (!Points || Count < 1) return result;
  const TFlatPoint last = Points[Count - 1];
  result.LastLength = std::hypot(Cursor.X - last.X, Cursor.Y - last.Y);
  // Stays 0 when there is only one fixed point or when the last two coincide, because neither case
  // has a previous direction.
  double previousAngle = 0;
  if (Count >= 2) {
    const TFlatPoint before = Points[Count - 2];
    const double dx = last.X - before.X;
    const double dy = last.Y - before.Y;
    if (!(smi::IsZero(dx) && smi::IsZero(dy))) previousAngle = std::atan2(dy, dx);
  }
  result.DeltaX = Cursor.X - last.X;
  result.DeltaY = Cursor.Y - last.Y;
  // The quarter turn taken off makes the positive Y axis the zero direction, with angles growing
  // counter-clockwise: a cursor straight above gives π/2 − π/2 = 0, one to the right gives −π/2
  // before normalizing. A cursor on the last point has no direction and keeps 0.
  double azimuth = 0;
  if (!(smi::IsZero(result.DeltaX) && smi::IsZero(result.DeltaY)))
    azimuth = std::atan2(result.DeltaY, result.DeltaX) - std::numbers::pi / 2;
  // A non-finite input gives no direction rather than a NaN angle.
  if (!std::isfinite(azimuth)) azimuth = 0;
  if (!std::isfinite(previousAngle)) previousAngle = 0;
  result.Azimuth = NormalizeRadians(azimuth);
  // With one fixed point there is nothing to turn from, so the azimuth itself is reported.
  // Otherwise the added quarter turn cancels the one in the azimuth and leaves the new direction
  // minus the previous one. Going right and then up gives 0 − 0 + π/2, a left turn of π/2; going
  // straight on gives 0.
  result.Angle =
      Count == 1 ? result.Azimuth : NormalizeSignedRadians(result.Azimuth - previousAngle + std::numbers::pi / 2);
  return result;
}

// --- Zoom in

TCursor TContainerModeZoomIn::GetCursorStatic(TShiftState Shift, int32_t X, int32_t Y) {
  (void)X, (void)Y;
  // The left button being down means the area is already being dragged, so the hint changes from
  // how to begin to how to cancel.
  if (Shift.Contains(ssLeft))
    return smi::HintedCursor(
        QStringLiteral("Указание новой видимой области\r\n$i1(Esc - отмена операции)"), smi::kZoomInCursor);
  return smi::HintedCursor(QStringLiteral("Нажмите и удерживайте левую кнопку для\r\nуказания новой видимой "
                                          "области.\r\nЩелчок - увеличение изображения на 25%"),
                           smi::kZoomInCursor);
}

// Enabled is worked out from the extent at the moment of the call; a definition kept by the caller
// does not follow later changes of the content.
void TContainerModeZoomIn::GetModeDefinition(TModeDefinition& Definition) {
  smi::FillDefinition(Definition, QStringLiteral("Увеличение"), QStringLiteral("Увеличение\r\nизображения"),
                      QStringLiteral("Режим увеличения изображения"), 348, smi::HasFullExtent(Container()),
                      "Alt+I");
}

// Nothing here depends on the mode object, so the static method can give the same cursor without
// one.
TCursor TContainerModeZoomIn::GetCursor(TShiftState Shift, int32_t X, int32_t Y) {
  return GetCursorStatic(Shift, X, Y);
}

// Another button, or a mode without a container, leaves Handled as the caller set it. The position
// is not passed on, because the tracking call takes none.
void TContainerModeZoomIn::MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                                     bool& Handled) {
  (void)Shift, (void)X, (void)Y;
  if (Button != Qt::LeftButton || !Container()) return;
  Container()->TrackZoomIn();
  Handled = true;
}

// --- Zoom out

TCursor TContainerModeZoomOut::GetCursorStatic(TShiftState Shift, int32_t X, int32_t Y) {
  (void)X, (void)Y;
  if (Shift.Contains(ssLeft))
    return smi::HintedCursor(
        QStringLiteral("Указание области, куда уменьшится текущая\r\n$i1(Esc - отмена операции)"),
        smi::kZoomOutCursor);
  // The two hints agree with each other: 25% up and then 20% down is 1.25 × 0.80 = 1. The scaling
  // is done in the container's tracking calls, so a change of factor there needs a change of text
  // here.
  return smi::HintedCursor(QStringLiteral("Нажмите и удерживайте левую кнопку для\r\nуказания области, куда "
                                          "уменьшится текущая.\r\nЩелчок - уменьшение изображения на 20%"),
                           smi::kZoomOutCursor);
}

void TContainerModeZoomOut::GetModeDefinition(TModeDefinition& Definition) {
  smi::FillDefinition(Definition, QStringLiteral("Уменьшение"), QStringLiteral("Уменьшение\r\nизображения"),
                      QStringLiteral("Режим уменьшения изображения"), 349, smi::HasFullExtent(Container()),
                      "Alt+O");
}

TCursor TContainerModeZoomOut::GetCursor(TShiftState Shift, int32_t X, int32_t Y) {
  return GetCursorStatic(Shift, X, Y);
}

void TContainerModeZoomOut::MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                                      bool& Handled) {
  (void)Shift, (void)X, (void)Y;
  if (Button != Qt::LeftButton || !Container()) return;
  Container()->TrackZoomOut();
  Handled = true;
}

// --- Pan

TCursor TContainerModePan::GetCursorStatic(TShiftState Shift, int32_t X, int32_t Y) {
  (void)X, (void)Y;
  if (Shift.Contains(ssLeft))
    return smi::HintedCursor(
        QStringLiteral("Перемещение видимой области изображения\r\n$i1(Esc - отмена операции)"),
        smi::kPanningCursor);
  return smi::HintedCursor(
      QStringLiteral("Нажмите и удерживайте левую кнопку для\r\nперемещения видимой области изображения"),
      smi::kPanCursor);
}

void TContainerModePan::GetModeDefinition(TModeDefinition& Definition) {
  smi::FillDefinition(Definition, QStringLiteral("Панорамирование"),
                      QStringLiteral("Панорамирование\r\nизображения"),
                      QStringLiteral("Режим панорамирования изображения"), 351, smi::HasFullExtent(Container()),
                      "Alt+P");
}

TCursor TContainerModePan::GetCursor(TShiftState Shift, int32_t X, int32_t Y) { return GetCursorStatic(Shift, X, Y); }

void TContainerModePan::MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled) {
  (void)Shift, (void)X, (void)Y;
  if (Button != Qt::LeftButton || !Container()) return;
  // The button that began the drag is named to the tracking call.
  Container()->TrackPan(false, Qt::LeftButton);
  Handled = true;
}

// --- Measuring distances

TContainerModeMeasureDistance::~TContainerModeMeasureDistance() {
  // Leaving the mode takes its status message away with it. The container may be absent, hence the
  // check.
  if (Container()) Container()->StatusMessageClear();
}

void TContainerModeMeasureDistance::GetModeDefinition(TModeDefinition& Definition) {
  // Unlike the navigation modes, measuring asks only for a container: distances can be taken in an
  // empty window too.
  smi::FillDefinition(Definition, QStringLiteral("Измерение расстояний"), QStringLiteral("Измерение\r\nрасстояний"),
                      QStringLiteral("Режим измерения расстояний"), 354, Container() != nullptr, "Alt+M");
}

TCursor TContainerModeMeasureDistance::GetCursor(TShiftState Shift, int32_t X, int32_t Y) {
  (void)Shift, (void)X, (void)Y;
  return smi::kMeasureDistanceCursor;
}

void TContainerModeMeasureDistance::MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                                              bool& Handled) {
  (void)Shift, (void)X, (void)Y;
  if (Button != Qt::LeftButton || !Container()) return;
  // The pointer is copied to a local, so neither the input nor the wiping after it reads the mode
  // object once tracking has begun.
  TCustomContainer* container = Container();
  // Only the measurement matters; the line itself is dropped.
  smi::RunMeasuringInput(container, Handled, [container] { container->TrackFlatPolyline(smi::kPlainPolyline, nullptr); });
}

// Reports the running measurement while the input begun by MouseDown goes on. Nothing is kept
// between moves: the points are read from the container and measured anew each time.
void TContainerModeMeasureDistance::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  (void)Shift, (void)X, (void)Y;
  TCustomContainer* container = Container();
  // Until the first point is fixed there is no segment to measure.
  if (!container || !container->Tracking() || container->TrackedCount() < 1) return;
  const TModelPointDynArray points = smi::TrackedWithCursor(container);
  // The list ends with the cursor, so the count passed is one less than its size and the last
  // entry goes in separately.
  const TMeasuredSegment segment =
      MeasureLastSegment(points.data(), int32_t(points.size()) - 1, points.back());
  std::unique_ptr<TShapeMultipart> line = CreateShapeMultipart(smi::kPlainPolyline, nullptr);
  line->SetAllPoints(points);
  // With fixed points (0, 0) and (3, 4) and the cursor at (3, 10), the last segment is 6 long, the
  // deltas are 0 and 6, and the azimuth is 0. The previous direction is about 0.927, so the angle
  // is about 0 − 0.927 + 1.571 = 0.644. The first argument covers the whole line, not just this
  // segment.
  container->DoMeasureDistance(line->Length(false), segment.LastLength, segment.DeltaX, segment.DeltaY,
                               segment.Azimuth, segment.Angle);
}

// --- Measuring areas

TContainerModeMeasureSquare::~TContainerModeMeasureSquare() {
  if (Container()) Container()->StatusMessageClear();
}

void TContainerModeMeasureSquare::GetModeDefinition(TModeDefinition& Definition) {
  smi::FillDefinition(Definition, QStringLiteral("Измерение площадей"), QStringLiteral("Измерение\r\nплощадей"),
                      QStringLiteral("Режим измерения площадей"), 355, Container() != nullptr, "Alt+S");
}

TCursor TContainerModeMeasureSquare::GetCursor(TShiftState Shift, int32_t X, int32_t Y) {
  (void)Shift, (void)X, (void)Y;
  return smi::kMeasureSquareCursor;
}

void TContainerModeMeasureSquare::MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                                            bool& Handled) {
  (void)Shift, (void)X, (void)Y;
  if (Button != Qt::LeftButton || !Container()) return;
  TCustomContainer* container = Container();
  // The filled counterpart of the distance input: the finished polygon is not collected, and the
  // figures come from MouseMove while it is drawn.
  smi::RunMeasuringInput(container, Handled,
                         [container] { container->TrackFlatFillPolygon(smi::kPlainPolygon, nullptr); });
}

void TContainerModeMeasureSquare::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  (void)Shift, (void)X, (void)Y;
  TCustomContainer* container = Container();
  if (!container || !container->Tracking() || container->TrackedCount() < 1) return;
  const TModelPointDynArray points = smi::TrackedWithCursor(container);
  // These values describe the edge from the last fixed point to the cursor, not the one that
  // closes the polygon.
  const TMeasuredSegment segment =
      MeasureLastSegment(points.data(), int32_t(points.size()) - 1, points.back());
  // A temporary polygon over the same points supplies the area and the perimeter; it is dropped
  // when the move has been reported.
  std::unique_ptr<TShapeMultipart> polygon = CreateShapeMultipart(smi::kPlainPolygon, nullptr);
  polygon->SetAllPoints(points);
  container->DoMeasureSquare(polygon->Square(false), polygon->Perimeter(false), segment.LastLength, segment.DeltaX,
                             segment.DeltaY, segment.Azimuth, segment.Angle);
}

// --- TContainer

TContainerMode TContainer::Mode() const {
  // The mode is derived from the active handler's class and stored nowhere, so it stays right when
  // a handler is selected by another way than SetMode. The classes are compared for equality: a
  // class derived from a standard one is reported as cmCustom.
  const TContainerModeHandler* mode = ActiveMode();
  if (!mode) return TContainerMode::cmNone;
  const TContainerModeClassRef type = mode->ClassType();
  if (type == TContainerModeZoomIn::StaticClass()) return TContainerMode::cmZoomIn;
  if (type == TContainerModeZoomOut::StaticClass()) return TContainerMode::cmZoomOut;
  if (type == TContainerModePan::StaticClass()) return TContainerMode::cmPan;
  if (type == TContainerModeMeasureDistance::StaticClass()) return TContainerMode::cmMeasureDistance;
  if (type == TContainerModeMeasureSquare::StaticClass()) return TContainerMode::cmMeasureSquare;
  return TContainerMode::cmCustom;
}

void TContainer::SetMode(TContainerMode Value) {
  // Asking for the current mode keeps the running handler instead of replacing it with a new one
  // of the same class.
  if (Value == Mode()) return;
  switch (Value) {
    case TContainerMode::cmZoomIn:
      SelectMode(TContainerModeZoomIn::StaticClass(), nullptr, -1, -1);
      break;
    case TContainerMode::cmZoomOut:
      SelectMode(TContainerModeZoomOut::StaticClass(), nullptr, -1, -1);
      break;
    case TContainerMode::cmPan:
      SelectMode(TContainerModePan::StaticClass(), nullptr, -1, -1);
      break;
    case TContainerMode::cmMeasureDistance:
      SelectMode(TContainerModeMeasureDistance::StaticClass(), nullptr, -1, -1);
      break;
    case TContainerMode::cmMeasureSquare:
      SelectMode(TContainerModeMeasureSquare::StaticClass(), nullptr, -1, -1);
      break;
    default:
      // Reached for cmNone, and for cmCustom while a standard mode or none is active: cmCustom
      // names no class that could be selected, so the handler is set to null. With a custom
      // handler active, cmCustom has already returned above.
      SelectModeDirect(nullptr, -1, -1);
      break;
  }
}

}  // namespace tavex
