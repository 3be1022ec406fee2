// The map window asks the user for geometry: a modal input loop over the
// window's own events, the tracking commands and keys, suspended inputs,
// the track handler and its menu. The inputs themselves are in
// container_tracking_inputs.cpp, the rubber band in container_tracking_band.cpp.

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
#include "core/images/tavex_images.h"
#include "framework/mapwindow/container.h"
#include "platform/ui/ui_service.h"
#include "framework/mapwindow/container_tracking_internal.h"
#include "framework/mapwindow/event_filter.h"
#include "framework/coordinates/transformator.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_outlines.h"
#include "framework/shapes/shape_reshaping.h"

namespace tavex {

namespace container_tracking_impl {

// The command of a construction key, −1 for other keys.
int32_t ConstructionCommand(int Key) {
  // Codes 10 to 21 are the range TrackPoints passes on to DoTrackCommand. They do not follow the
  // digits: key 1 gives 19 and key 6 gives 20. The same pairs stand in kTrackMenuItems, so a
  // changed key or code must be changed in both places.
  switch (Key) {
    case Qt::Key_Space: return 21;
    case Qt::Key_Insert: return 10;
    case Qt::Key_1: return 19;
    case Qt::Key_2: return 11;
    case Qt::Key_3: return 12;
    case Qt::Key_4: return 13;
    case Qt::Key_5: return 14;
    case Qt::Key_6: return 20;
    case Qt::Key_7: return 15;
    case Qt::Key_8: return 16;
    case Qt::Key_9: return 17;
    case Qt::Key_0: return 18;
    default: return -1;
  }
}

// One row of the tracking menu. ShowTrackPointsMenu stores Command as the action's data, and the
// chosen one reaches TrackPoints through FTrackPointsPopupMenuVariant: 0 cancels, 1 finishes, 2
// deletes the last point, 10 to 21 start a construction.
struct TTrackMenuItem {
  const char* Caption;
  const char* ShortCut;
  int32_t Command;
  int32_t Image;  // in the shared small images; -1: none
};

// Separators have the caption "-" and command 0.
constexpr TTrackMenuItem kTrackMenuItems[] = {
    {"Отменить ввод", "Esc", 0, 16},
    {"Закончить", "Enter", 1, 18},
    {"Удалить последнюю точку", "Backspace", 2, 8},
    {"-", "", 0, -1},
    {"По координатам...", "Space", 21, 1733},
    {"-", "", 0, -1},
    {"По промерам...", "Insert", 10, 1571},
    {"Пересечение двух отрезков...", "1", 19, 1580},
    {"По трем точкам...", "2", 11, 1572},
    {"-", "", 0, -1},
    {"Полярная засечка...", "3", 12, 1573},
    {"Линейная засечка...", "4", 13, 1574},
    {"Прямая угловая засечка...", "5", 14, 1575},
    {"Обратная угловая засечка...", "6", 20, 1637},
    {"-", "", 0, -1},
    {"Створная засечка...", "7", 15, 1576},
    {"Параллельно створу...", "8", 16, 1577},
    {"Перпендикуляр в створ...", "9", 17, 1578},
    {"Перпендикуляр от створа...", "0", 18, 1579},
};

}  // namespace container_tracking_impl

namespace track_impl = container_tracking_impl;

// The state of one running input loop; it lives on TrackPoints' stack.
struct TCustomContainer::TTrackLoop {
  // Run once per wait; the event filter, the time limit and the window's destruction all end a
  // wait through exit().
  QEventLoop Loop;
  void* Layer = nullptr;
  // True while the loop waits for the user (the filter takes events only then).
  bool Waiting = false;
  // Set when the window is destroyed during the input. From then on only this stack object may be
  // used, no member of the window.
  bool Destroyed = false;
  // An exception must not travel through Qt's event delivery, so the filter parks it here and
  // TrackPoints rethrows it once exec() has returned.
  std::exception_ptr Error;
  // False until the first mouse event of this input; FinishTracking then falls back to
  // FLastPointer.
  bool HasLastPos = false;
  TPoint LastPos{0, 0};
};

// Runs when the window is destroyed. With an input running it marks the loop and wakes it, so
// TrackPoints can leave without touching the window.
TCustomContainer::TTrackLoopEnder::~TTrackLoopEnder() {
  if (!Loop) return;
  Loop->Destroyed = true;
  Loop->Loop.exit();
}

// Returned by reference, so callers set the limit by assigning to it. The value goes to
// QTimer::start as milliseconds; 0 means no limit.
uint32_t& TCustomContainer::TrackingTimeLimit() {
  static uint32_t value = 0;
  return value;
}

TCoordinateTransformator* TCustomContainer::TrackTransformator(void* ALayer) {
  return CurrentTransformator(static_cast<TCompositionLayer*>(ALayer));
}

TCoordinateTransformator* TCustomContainer::CurrentLayerTransformator(void* Layer) { return TrackTransformator(Layer); }

// --- The input loop

void TCustomContainer::TrackPoints(TTrackFigure ATrackFigure, void* ALayer) {
  // A locked window returns normally with no points instead of throwing, so callers must cope with
  // an empty input.
  if (FLockTracking) {
    FTrackState->Clear();
    return;
  }
  // A second input inside a running one would share its state.
  if (FTracking) throw EAbort();
  // The guarded pointer turns null if that widget is deleted during the input, which finish()
  // checks before giving the focus back.
  QPointer<QWidget> previousFocus = QApplication::focusWidget();
  setFocus(Qt::OtherFocusReason);
  SetTrackFigure(ATrackFigure);
  FTrackPointsPopupMenuVariant = -1;
  // The content is complete before the rubber band is drawn over it.
  UpdateContentAll();
  Repaint();
  FTrackState->Clear();
  SetTrackPrevPos(track_impl::kUndefinedPos);
  FTracking = true;
  FLastSnapped = false;
  FTrackFlatOrg = FViewOrigin;
  FTrackScale = FViewScale;
  // Modifiers already held down send no key event to the filter, so their state is read here once;
  // later events keep it up to date.
  FTrackModifiers = QGuiApplication::queryKeyboardModifiers();

  TTrackLoop loop;
  loop.Layer = ALayer;
  // An input run while another is suspended (TrackPush) nests in its loop.
  TTrackLoop* const outerLoop = FTrackLoopEnder.Loop;
  // Lets the window's destruction reach this loop; finish() puts the outer loop back.
  FTrackLoopEnder.Loop = &loop;
  // Installed on the application, so it sees the events of all objects. Waiting is false while
  // TrackEvent runs, so events arriving from a nested loop, such as the menu's, are not taken by
  // the input. Each taken event ends the current wait, and TrackPoints then looks at FTracking and
  // the pending command before it waits again.
  TFunctionEventFilter filter([this, &loop](QObject* Receiver, QEvent* Event) {
    if (loop.Destroyed || !loop.Waiting || loop.Error || !FTracking) return false;
    loop.Waiting = false;
    bool taken = false;
    try {
      taken = TrackEvent(Receiver, Event);
    } catch (...) {
      loop.Error = std::current_exception();
      taken = true;
    }
    // The handler destroyed the window: return true without touching members, so the event is not
    // delivered any further.
    if (loop.Destroyed) return true;
    loop.Waiting = true;
    if (taken) loop.Loop.exit();
    return taken;
  });
  qApp->installEventFilter(&filter);
  QTimer guard;
  if (TrackingTimeLimit() > 0) {
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&loop] {
      // A timeout ends the input the way Escape does, but an error already parked by the filter
      // takes precedence.
      if (!loop.Error) loop.Error = std::make_exception_ptr(EEscapeAbort());
      loop.Loop.exit();
    });
    guard.start(int(TrackingTimeLimit()));
  }

  // Whatever ends the input, the window lets go of the mouse, the flag and
  // the focus; a destroyed window is not touched again.
  auto finish = [&] {
    // The filter refers to the local loop, so it has to be gone before TrackPoints returns. This
    // step uses no window member and is therefore done even for a destroyed window.
    qApp->removeEventFilter(&filter);
    if (loop.Destroyed) {
      // The window went: so does the loop of a suspended input.
      if (outerLoop) {
        outerLoop->Destroyed = true;
        outerLoop->Loop.exit();
      }
      return;
    }
    FTrackLoopEnder.Loop = outerLoop;
    FTracking = false;
    // Marks the last press as consumed, or an input started while the button is still down would
    // take it as its own first point.
    FTrackDownUsed = true;
    Repaint();
    if (previousFocus && previousFocus != this) previousFocus->setFocus(Qt::OtherFocusReason);
  };

  try {
    // The press that started the caller's action is the first point.
    if ((QGuiApplication::mouseButtons() & Qt::LeftButton) && !FTrackDownUsed)
      TrackAcceptDevicePoint(FLastMouseDownPos);
    // Each pass first carries out the command left by a key or the menu, then waits for one taken
    // event. Backspace, for instance, stores 2 and ends the wait, and the next pass deletes the
    // point here. Whatever clears FTracking ends the loop.
    while (FTracking) {
      const int32_t command = FTrackPointsPopupMenuVariant;
      if (command == 0) throw EEscapeAbort();
      if (command == 1) {
        // Finishing from the menu also stores the band's free end, if it has a position. The
        // answer about continuing is ignored because the input ends either way.
        TFlatPoint last = TrackPrevPos();
        if (!track_impl::IsUndefined(last)) {
          bool ignored = true;
          AcceptTrackedPoint(last, ignored);
        }
        FinishTracking();
      } else if (command == 2) {
        // The first point cannot be deleted; with two or more the last goes and the band's end
        // returns to the pointer.
        if (TrackedCount() > 1) {
          FTrackState->DeleteLastPoint();
          if (FHasPointer) SetTrackPrevPos(DeviceToFlat(TPoint{FLastPointer.x(), FLastPointer.y()}));
          Invalidate();
        }
      } else if (command >= 10 && command <= 21) {
        // The handler is given the position the band had when the command was chosen, after
        // TrackMoving has adjusted it. The band itself is moved on to the real pointer first, so
        // the two positions may differ.
        TFlatPoint current = TrackPrevPos();
        TrackMoving(current, current);
        if (TrackedCount() > 0 && FHasPointer) {
          TFlatPoint pos = DeviceToFlat(TPoint{FLastPointer.x(), FLastPointer.y()});
          TrackMoving(TrackPrevPos(), pos);
          SetTrackPrevPos(pos);
        }
        Invalidate();
        DoTrackCommand(current, ALayer);
        // The handler may run code that destroys the window, so this check comes before the next
        // use of a member.
        if (loop.Destroyed) throw EEscapeAbort();
      }
      // The command may have ended the input, or the handler may have suspended it with TrackPush
      // and not resumed it. Waiting now would hang on for events the filter no longer takes.
      if (!FTracking) break;
      // Reset before each wait, so a command is carried out once only.
      FTrackPointsPopupMenuVariant = -1;
      loop.Waiting = true;
      loop.Loop.exec();
      // Must stay ahead of any member access after the wait. The exception leads to finish(),
      // which returns early for a destroyed window.
      if (loop.Destroyed) throw EEscapeAbort();
      loop.Waiting = false;
      if (loop.Error) std::rethrow_exception(loop.Error);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// Returns true if the input takes the event, which then goes no further. Exceptions thrown below
// it, such as EEscapeAbort, are caught by the filter in TrackPoints.
bool TCustomContainer::TrackEvent(QObject* Receiver, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* widget = qobject_cast<QWidget*>(Receiver);
      // Keys are taken from any widget in the same top-level window, wherever the focus is; other
      // windows and dialogs keep theirs.
      if (!widget || (widget != this && widget->window() != window())) return false;
      auto* key = static_cast<QKeyEvent*>(Event);
      FTrackModifiers = key->modifiers();
      // Releases are taken too, since letting go of Shift or Ctrl changes the snapping and the
      // cursor, but they start no action.
      if (Event->type() == QEvent::KeyPress) TrackKeyDown(key->key());
      UpdateCursor();
      Invalidate();
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
      // Unlike keys, mouse events count only when sent to the map window itself.
      if (Receiver != this) return false;
      auto* mouse = static_cast<QMouseEvent*>(Event);
      // The middle button drags the view, as outside an input.
      if (mouse->button() == Qt::MiddleButton || (mouse->buttons() & Qt::MiddleButton)) return false;
      const QPoint pos = mouse->position().toPoint();
      FTrackModifiers = mouse->modifiers();
      // The window received it, though its own handlers do not see it.
      FHasPointer = true;
      FLastPointer = pos;
      if (FTrackLoopEnder.Loop) {
        FTrackLoopEnder.Loop->HasLastPos = true;
        FTrackLoopEnder.Loop->LastPos = TPoint{pos.x(), pos.y()};
      }
      // A move is the window's whole move (the active mode measures while
      // tracking), of which the tracking step is one part.
      if (Event->type() == QEvent::MouseMove)
        MouseMove(ShiftStateOf(mouse->modifiers(), mouse->buttons()), pos.x(), pos.y());
      else if (Event->type() == QEvent::MouseButtonRelease)
        TrackMouseUp(mouse->button(), mouse->modifiers(), pos.x(), pos.y());
      else
        TrackMouseDown(mouse->button(), mouse->modifiers(), pos.x(), pos.y(),
                       Event->type() == QEvent::MouseButtonDblClick);
      return true;
    }
    default:
      return false;
  }
}

// Escape throws, Enter finishes at once, and the other keys only leave a command code that
// TrackPoints carries out after the filter has ended the wait.
void TCustomContainer::TrackKeyDown(int Key) {
  const TTrackFigure figure = TrackFigure();
  if (Key == Qt::Key_Escape) throw EEscapeAbort();
  const int32_t command = track_impl::ConstructionCommand(Key);
  if (command >= 0) {
    FTrackPointsPopupMenuVariant = command;
  } else if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && track_impl::IsOpenEnded(figure)) {
    // Enter keeps the points as they are, whereas the menu's command 1 first adds the band's free
    // end.
    FinishTracking();
  } else if (Key == Qt::Key_Backspace && TrackedCount() > 0 && track_impl::IsOpenEnded(figure)) {
    FTrackPointsPopupMenuVariant = 2;
  }
}

// Turns a press or release into a point: the position is adjusted as for a move, becomes the
// band's end and is then offered to AcceptTrackedPoint, whose refusal or completion ends the
// input.
void TCustomContainer::TrackAcceptDevicePoint(const TPoint& DevicePos) {
  TFlatPoint pos = DeviceToFlat(DevicePos);
  TrackMoving(TrackPrevPos(), pos);
  SetTrackPrevPos(pos);
  // Used now, so an input started while it is offered does not take it again.
  FTrackDownUsed = true;
  bool proceed = true;
  AcceptTrackedPoint(pos, proceed);
  if (!proceed) FTracking = false;
}

void TCustomContainer::TrackMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y,
                                      bool DoubleClick) {
  FTrackModifiers = Shift;
  // The press is recorded even with no input running: if it starts an action that calls
  // TrackPoints, the input takes it as the first point while the left button is still down.
  FTrackDownUsed = false;
  FLastMouseDownPos = TPoint{X, Y};
  if (!FTracking || Button != Qt::LeftButton) return;
  // Coordinates may lie outside the window; such a press is refused with a beep and adds no point.
  if (!rect().contains(X, Y)) {
    QApplication::beep();
    return;
  }
  const TTrackFigure figure = TrackFigure();
  // For figures that are not dragged, the first press of a double click has already added its
  // point, so the second only finishes. For dragged figures it counts as an ordinary press.
  if (container_settings::IsDragFigure(figure) || !DoubleClick)
    TrackAcceptDevicePoint(TPoint{X, Y});
  else
    FinishTracking();
}

// Changes the position only for a zoom rectangle that has its first corner and a positive aspect
// on both sides; otherwise the position comes back as it was.
TFlatPoint TCustomContainer::TrackZoomFitted(const TFlatPoint& Pos) const {
  if (TrackFigure() != tfZoomRectangle || TrackedCount() != 1 || FTrackAspectWidth <= 0 || FTrackAspectHeight <= 0)
    return Pos;
  // Fitted in pixels, so the rectangle has the proportions on the screen;
  // the larger side stays, the other grows.
  const TPoint first = FlatToDevice(FTrackState->GetPoint(0));
  const TPoint pos = FlatToDevice(Pos);
  double dx = double(pos.X) - first.X;
  double dy = double(pos.Y) - first.Y;
  // With an aspect of 2, an offset of (100, 20) becomes (100, 50), and (20, 100) becomes (200,
  // 100). The signs are kept, so the rectangle opens the way the pointer went; a zero offset
  // counts as positive.
  const double aspect = FTrackAspectWidth / FTrackAspectHeight;
  if (std::fabs(dx) < std::fabs(dy) * aspect)
    dx = std::copysign(std::fabs(dy) * aspect, dx == 0 ? 1.0 : dx);
  else
    dy = std::copysign(std::fabs(dx) / aspect, dy == 0 ? 1.0 : dy);
  return DeviceToFlat(TPoint{int32_t(std::lround(first.X + dx)), int32_t(std::lround(first.Y + dy))});
}

void TCustomContainer::TrackMouseMove(Qt::KeyboardModifiers Shift, int32_t X, int32_t Y) {
  FTrackModifiers = Shift;
  if (!FTracking) return;
  // Fitted before TrackMoving, so handlers and snapping already see the corner with the right
  // proportions.
  TFlatPoint pos = TrackZoomFitted(DeviceToFlat(TPoint{X, Y}));
  TrackMoving(TrackPrevPos(), pos);
  SetTrackPrevPos(pos);
}

void TCustomContainer::TrackMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y) {
  FTrackModifiers = Shift;
  if (!FTracking) return;
  const TTrackFigure figure = TrackFigure();
  if (Button == Qt::RightButton) {
    const bool leftUp = !(QGuiApplication::mouseButtons() & Qt::LeftButton);
    if (((Shift & Qt::ShiftModifier) || container_settings::kTrackMenuOnRightButton) && leftUp) {
      // The band's end is put where the button was released, so choosing to finish from the menu
      // adds that very position.
      SetTrackPrevPos(DeviceToFlat(TPoint{X, Y}));
      ShowTrackPointsMenu();
    } else if (figure == tfPoint) {
      throw EEscapeAbort();
    } else if (figure == tfFixedRectangle) {
      // Ends the input normally, without adding a point and without the DoTrackedObject call that
      // FinishTracking makes.
      FTracking = false;
    } else if (track_impl::IsOpenEnded(figure)) {
      FinishTracking();
    }
    return;
  }
  if (Button != Qt::LeftButton || !container_settings::IsDragFigure(figure) || TrackedCount() == 0) return;
  const auto& finishing = container_settings::FinishOnReleaseFigures();
  const bool finishesOnRelease = std::find(finishing.begin(), finishing.end(), figure) != finishing.end();
  const TPoint first = FTrackState->GetDevicePoint(0);
  const bool moved =
      std::hypot(double(X) - first.X, double(Y) - first.Y) > TCoordinateTransformator::DeltaDevicePixels();
  // Serves both ways of drawing. A press and release at (10, 10) leaves one point, and the second
  // comes from a later press; a release further away than DeltaDevicePixels gives the second point
  // at once. Figures listed in FinishOnReleaseFigures take the release in either case.
  if (finishesOnRelease || TrackedCount() > 1 || moved) {
    const TFlatPoint fitted = TrackZoomFitted(DeviceToFlat(TPoint{X, Y}));
    TrackAcceptDevicePoint(FlatToDevice(fitted));
  }
}

void TCustomContainer::FinishTracking() {
  // Cleared before DoTrackedObject, so the code called from there already finds the input ended.
  FTracking = false;
  TPoint pointer{0, 0};
  if (FTrackLoopEnder.Loop && FTrackLoopEnder.Loop->HasLastPos) {
    pointer = FTrackLoopEnder.Loop->LastPos;
  } else {
    pointer = TPoint{FLastPointer.x(), FLastPointer.y()};
  }
  DoTrackedObject(DeviceToFlat(pointer));
}

// Adjusts Point in place, then asks the active mode and DoTracked. If either clears Continue, the
// point is not stored, and TrackAcceptDevicePoint ends the input. After storing, Continue tells
// whether the figure wants more points.
void TCustomContainer::AcceptTrackedPoint(TFlatPoint& Point, bool& Continue) {
  Continue = true;
  if (FSnapTracking) {
    if (FTrackModifiers & Qt::ShiftModifier) {
      // Shift reverses the grid setting for this one point. The setting belongs to the window, so
      // it is put back on an exception as well.
      const bool snap = GetSnapToGrid();
      SetSnapToGrid(!snap);
      try {
        Point = PointSnapToGrid(Point, false);
      } catch (...) {
        SetSnapToGrid(snap);
        throw;
      }
      SetSnapToGrid(snap);
    } else {
      Point = PointSnapToGrid(Point, false);
    }
  }
  Point = SnapToNearestPoint(Point, nullptr);
  ActiveModeTrackedPos(Point, Continue);
  if (!Continue) return;
  DoTracked(Point, Continue);
  if (!Continue) return;
  // Has to come before the point is stored: SnapTrackAngle measures from the last stored point,
  // which would otherwise be this one, at distance zero.
  TrackMoving(TrackPrevPos(), Point);
  SetTrackPrevPos(Point);
  *FTrackState->AddPoint() = Point;
  // Stored points are counted here: a tfPoint ends with its first, a dragged figure with its
  // second. Other figures go on until the user finishes them.
  const TTrackFigure figure = TrackFigure();
  if (figure == tfPoint)
    Continue = TrackedCount() < 1;
  else if (figure == tfFixedRectangle)
    Continue = false;
  else if (container_settings::IsDragFigure(figure))
    Continue = TrackedCount() < 2;
}

// Changes CurrentPos in place, and callers pass the result to SetTrackPrevPos. If it returns early
// for a filled figure, the position stays unadjusted.
void TCustomContainer::TrackMoving(const TFlatPoint& PreviousPos, TFlatPoint& CurrentPos) {
  const TTrackFigure figure = TrackFigure();
  // The filled rubber band needs the complete content beneath it.
  if (track_impl::IsFillFigure(figure) && !ContentUpdated()) return;
  ActiveModeTracking(PreviousPos, CurrentPos);
  if (FSnapTracking) {
    if (FTrackModifiers & Qt::ShiftModifier) {
      const bool snap = GetSnapToGrid();
      SetSnapToGrid(!snap);
      try {
        CurrentPos = PointSnapToGrid(CurrentPos, false);
      } catch (...) {
        SetSnapToGrid(snap);
        throw;
      }
      SetSnapToGrid(snap);
    } else {
      CurrentPos = PointSnapToGrid(CurrentPos, false);
    }
    CurrentPos = SnapToNearestPoint(CurrentPos, nullptr);
  }
  DoTracking(PreviousPos, CurrentPos);
  if (figure == tfFixedRectangle && FTrackFixedRectShap) {
    // Snaps the centre so that rectangles tile without gaps. With a width of 10, X = 23 gives
    // round(1.8) = 2 and so 25, a rectangle from 20 to 30. A zero size leaves its axis alone.
    const TFlatPoint size = TrackFixedRectSize();
    if (size.X > 0) CurrentPos.X = std::round((CurrentPos.X - size.X / 2) / size.X) * size.X + size.X / 2;
    if (size.Y > 0) CurrentPos.Y = std::round((CurrentPos.Y - size.Y / 2) / size.Y) * size.Y + size.Y / 2;
  }
  // Comes last, so with Ctrl held the angle prevails over the grid and the other adjustments.
  SnapTrackAngle(CurrentPos);
  Repaint();
}

// With Ctrl held, turns the new segment to the nearest multiple of 15° and keeps its length. Needs
// at least one stored point to measure from.
void TCustomContainer::SnapTrackAngle(TFlatPoint& CurrentPos) {
  const TTrackFigure figure = TrackFigure();
  const int32_t count = TrackedCount();
  if (!(FTrackModifiers & Qt::ControlModifier) || count < 1) return;
  if (figure != tfMultipoint && figure != tfLine && !track_impl::IsOpenEnded(figure)) return;
  const TFlatPoint last = FTrackState->GetPoint(count - 1);
  const double distance = track_impl::Distance(last, CurrentPos);
  if (distance == 0 || track_impl::IsUndefined(CurrentPos)) return;
  double base = 0;
  // From the second point on, angles count from the direction of the previous segment; for the
  // first segment they count from the X axis.
  if (count >= 2) {
    const TFlatPoint before = FTrackState->GetPoint(count - 2);
    base = std::atan2(last.Y - before.Y, last.X - before.X);
  }
  constexpr double kStep = std::numbers::pi / 12;  // 15°
  TFlatPoint best = CurrentPos;
  double bestDistance = std::numeric_limits<double>::max();
  // 24 steps of 15° cover the full circle. With a base of 0 and the pointer at 50°, the candidate
  // at 45° is nearer than the one at 60° and wins.
  for (int k = 0; k < 24; ++k) {
    const double angle = base + k * kStep;
    const TFlatPoint candidate{last.X + distance * std::cos(angle), last.Y + distance * std::sin(angle)};
    const double d = track_impl::Distance(candidate, CurrentPos);
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  }
  CurrentPos = best;
}

// --- Suspended inputs

void TCustomContainer::TrackPush() {
  // Saves a copy of the running input, so another can start in the same FTrackState. With no input
  // running nothing is saved.
  if (!FTracking) return;
  auto saved = std::make_unique<TTrackState>(this);
  saved->CopyFrom(FTrackState.get());
  FTrackStack.push_back(std::move(saved));
  // Switched off before Clear, which would otherwise keep the points for the next input.
  FTrackState->SetKeepPointsBeforeNextTrack(false);
  FTrackState->Clear();
  // TrackPoints refuses to start while this is set, so clearing it is what allows the nested
  // input.
  FTracking = false;
  Invalidate();
}

// Resumes the input suspended last. Setting FTracking again lets the outer TrackPoints, still
// inside DoTrackCommand, go on waiting; without this call it would end there.
void TCustomContainer::TrackPop() {
  if (FTrackStack.empty()) return;
  FTrackState->CopyFrom(FTrackStack.back().get());
  FTrackStack.pop_back();
  FTracking = true;
  Invalidate();
}

void TCustomContainer::ClearTracked() { FTrackState->Clear(); }

// --- The track handler

void TCustomContainer::DoTrackCommand(TFlatPoint& CurrentPos, void* Layer) {
  // Without a handler the construction commands have no effect, and the input simply goes on.
  if (FTrackHandler) FTrackHandler->TrackCommand(this, CurrentPos, Layer);
}

void TCustomContainer::DoTrackHandlerTracking(TFlatPoint& PreviousPos, TFlatPoint& CurrentPos) {
  if (FTrackHandler) FTrackHandler->TrackingMoved(this, PreviousPos, CurrentPos);
}

void TCustomContainer::DoTrackHandlerNotify(int32_t A, int32_t B) {
  if (FTrackHandler) FTrackHandler->TrackNotify(this, A, B);
}

void TCustomContainer::DoTrackHandlerPainted() {
  if (FTrackHandler) FTrackHandler->ContainerPainted(this);
}

// --- The tracking menu

void TCustomContainer::ShowTrackPointsMenu() {
  // Built on first use and kept; as a child of the window it is deleted with it.
  if (!FTrackPointsPopupMenu) {
    FTrackPointsPopupMenu = new QMenu(this);
    for (const track_impl::TTrackMenuItem& item : track_impl::kTrackMenuItems) {
      if (QString::fromUtf8(item.Caption) == QLatin1String("-")) {
        FTrackPointsPopupMenu->addSeparator();
        continue;
      }
      // Qt shows the text after the tab as a shortcut column. It is only text here: the keys
      // themselves are handled by TrackKeyDown.
      QAction* action = FTrackPointsPopupMenu->addAction(QString::fromUtf8(item.Caption) + QLatin1Char('\t') +
                                                         QString::fromUtf8(item.ShortCut));
      action->setData(item.Command);
      if (item.Image >= 0 && item.Image < GetTavexSmallImages().Count())
        action->setIcon(GetTavexSmallImages().Icon(item.Image));
    }
  }
  const QList<QAction*> actions = FTrackPointsPopupMenu->actions();
  // Relies on the table's order: separators are actions too, and index 2 is the entry that deletes
  // the last point. The condition matches the one in TrackPoints.
  if (actions.size() > 2) actions[2]->setEnabled(TrackedCount() > 1);
  // At the pointer as the window last saw it; through the window services,
  // so a test can answer it.
  const QPoint at = mapToGlobal(FHasPointer ? FLastPointer : rect().center());
  QAction* chosen = ui::UiService().PopupMenu(*FTrackPointsPopupMenu, at);
  // Only records the choice; TrackPoints acts on it after the wait. A dismissed menu leaves the
  // command unchanged, so the input continues.
  if (chosen && !chosen->isSeparator()) FTrackPointsPopupMenuVariant = chosen->data().toInt();
}

// --- The shapes' property verbs

namespace container_tracking_impl {

// The window's event holding a handler given through the interface, and
// the interface's handler holding the window's event: each unwraps the
// other, so saving and giving back a handler restores the very same one.
struct TTrackingHandlerEvent {
  TTrackingPosHandler Handler;
  void operator()(TCustomContainer*, const TFlatPoint& PreviousPos, TFlatPoint& CurrentPos) const {
    Handler(PreviousPos, CurrentPos);
  }
};

struct TTrackingEventHandler {
  TCustomContainer* Sender;
  TTrackingPosEvent Event;
  void operator()(const TFlatPoint& PreviousPos, TFlatPoint& CurrentPos) const {
    Event(Sender, PreviousPos, CurrentPos);
  }
};

}  // namespace container_tracking_impl

TTrackingPosHandler TCustomContainer::GetOnTracking() {
  if (!OnTracking) return {};
  // target() returns non-null only for exactly this wrapper type. Without the unwrapping, each
  // save and restore would add another layer.
  if (const auto* given = OnTracking.target<track_impl::TTrackingHandlerEvent>()) return given->Handler;
  return track_impl::TTrackingEventHandler{this, OnTracking};
}

void TCustomContainer::SetOnTracking(const TTrackingPosHandler& Handler) {
  if (!Handler) {
    OnTracking = nullptr;
  } else if (const auto* own = Handler.target<track_impl::TTrackingEventHandler>(); own && own->Sender == this) {
    // Unwrapped only if the handler came from this window. One from another window is wrapped
    // instead, so its event still receives its own Sender.
    OnTracking = own->Event;
  } else {
    OnTracking = track_impl::TTrackingHandlerEvent{Handler};
  }
}

}  // namespace tavex
