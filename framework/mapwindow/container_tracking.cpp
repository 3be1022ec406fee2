// The map window asks the user for geometry: a modal input loop over the
// window's own events, the family of point, rectangle, circle and shape
// inputs, the tracking commands and keys, the rubber band, suspended
// inputs, continuing a polyline and picking an adjust point.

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
#include "framework/coordinates/transformator.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_outlines.h"
#include "framework/shapes/shape_reshaping.h"

namespace tavex {

namespace container_tracking_impl {

// An application-wide filter that hands every event to the running input.
class TTrackFilter : public QObject {
 public:
  explicit TTrackFilter(std::function<bool(QObject*, QEvent*)> AHandler) : FHandler(std::move(AHandler)) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override { return FHandler(Watched, Event); }

 private:
  std::function<bool(QObject*, QEvent*)> FHandler;
};

constexpr TFlatPoint kUndefinedPos{UndefinedValue, UndefinedValue};

bool IsUndefined(const TFlatPoint& P) { return P.X >= UndefinedValue || P.Y >= UndefinedValue; }

bool IsOpenEnded(TTrackFigure Figure) {
  return Figure == tfMultipoint || Figure == tfPolyline || Figure == tfPolygon || Figure == tfFillPolygon;
}

bool IsFillFigure(TTrackFigure Figure) {
  return Figure == tfFillRectangle || Figure == tfFillCircle || Figure == tfFillEllipse || Figure == tfFillPolygon;
}

double Distance(const TFlatPoint& A, const TFlatPoint& B) { return std::hypot(B.X - A.X, B.Y - A.Y); }

// The command of a construction key, −1 for other keys.
int32_t ConstructionCommand(int Key) {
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

struct TTrackMenuItem {
  const char* Caption;
  const char* ShortCut;
  int32_t Command;
};

// Separators have the caption "-" and command 0.
constexpr TTrackMenuItem kTrackMenuItems[] = {
    {"Отменить ввод", "Esc", 0},
    {"Закончить", "Enter", 1},
    {"Удалить последнюю точку", "Backspace", 2},
    {"-", "", 0},
    {"По координатам...", "Space", 21},
    {"-", "", 0},
    {"По промерам...", "Insert", 10},
    {"Пересечение двух отрезков...", "1", 19},
    {"По трем точкам...", "2", 11},
    {"-", "", 0},
    {"Полярная засечка...", "3", 12},
    {"Линейная засечка...", "4", 13},
    {"Прямая угловая засечка...", "5", 14},
    {"Обратная угловая засечка...", "6", 20},
    {"-", "", 0},
    {"Створная засечка...", "7", 15},
    {"Параллельно створу...", "8", 16},
    {"Перпендикуляр в створ...", "9", 17},
    {"Перпендикуляр от створа...", "0", 18},
};

constexpr TColor kNoFillColor = 0x1FFFFFFF;

TModelPointDynArray PointsOf(const TTrackState& State) {
  TModelPointDynArray result;
  result.reserve(size_t(State.Count()));
  for (int32_t i = 0; i < State.Count(); ++i) result.push_back(State.GetPoint(i));
  return result;
}

}  // namespace container_tracking_impl

namespace track_impl = container_tracking_impl;

// The state of one running input loop; it lives on TrackPoints' stack.
struct TCustomContainer::TTrackLoop {
  QEventLoop Loop;
  void* Layer = nullptr;
  // True while the loop waits for the user (the filter takes events only then).
  bool Waiting = false;
  bool Destroyed = false;
  std::exception_ptr Error;
  bool HasLastPos = false;
  TPoint LastPos{0, 0};
};

TCustomContainer::TTrackLoopEnder::~TTrackLoopEnder() {
  if (!Loop) return;
  Loop->Destroyed = true;
  Loop->Loop.exit();
}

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
  if (FLockTracking) {
    FTrackState->Clear();
    return;
  }
  // A second input inside a running one would share its state.
  if (FTracking) throw EAbort();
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
  FTrackModifiers = QGuiApplication::queryKeyboardModifiers();

  TTrackLoop loop;
  loop.Layer = ALayer;
  // An input run while another is suspended (TrackPush) nests in its loop.
  TTrackLoop* const outerLoop = FTrackLoopEnder.Loop;
  FTrackLoopEnder.Loop = &loop;
  track_impl::TTrackFilter filter([this, &loop](QObject* Receiver, QEvent* Event) {
    if (loop.Destroyed || !loop.Waiting || loop.Error || !FTracking) return false;
    loop.Waiting = false;
    bool taken = false;
    try {
      taken = TrackEvent(Receiver, Event);
    } catch (...) {
      loop.Error = std::current_exception();
      taken = true;
    }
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
      if (!loop.Error) loop.Error = std::make_exception_ptr(EEscapeAbort());
      loop.Loop.exit();
    });
    guard.start(int(TrackingTimeLimit()));
  }

  // Whatever ends the input, the window lets go of the mouse, the flag and
  // the focus; a destroyed window is not touched again.
  auto finish = [&] {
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
    FTrackDownUsed = true;
    Repaint();
    if (previousFocus && previousFocus != this) previousFocus->setFocus(Qt::OtherFocusReason);
  };

  try {
    // The press that started the caller's action is the first point.
    if ((QGuiApplication::mouseButtons() & Qt::LeftButton) && !FTrackDownUsed)
      TrackAcceptDevicePoint(FLastMouseDownPos);
    while (FTracking) {
      const int32_t command = FTrackPointsPopupMenuVariant;
      if (command == 0) throw EEscapeAbort();
      if (command == 1) {
        TFlatPoint last = TrackPrevPos();
        if (!track_impl::IsUndefined(last)) {
          bool ignored = true;
          AcceptTrackedPoint(last, ignored);
        }
        FinishTracking();
      } else if (command == 2) {
        if (TrackedCount() > 1) {
          FTrackState->DeleteLastPoint();
          const QPoint pointer = mapFromGlobal(QCursor::pos());
          SetTrackPrevPos(DeviceToFlat(TPoint{pointer.x(), pointer.y()}));
          Invalidate();
        }
      } else if (command >= 10 && command <= 21) {
        TFlatPoint current = TrackPrevPos();
        TrackMoving(current, current);
        if (TrackedCount() > 0) {
          const QPoint pointer = mapFromGlobal(QCursor::pos());
          TFlatPoint pos = DeviceToFlat(TPoint{pointer.x(), pointer.y()});
          TrackMoving(TrackPrevPos(), pos);
          SetTrackPrevPos(pos);
        }
        Invalidate();
        DoTrackCommand(current, ALayer);
        if (loop.Destroyed) throw EEscapeAbort();
      }
      if (!FTracking) break;
      FTrackPointsPopupMenuVariant = -1;
      loop.Waiting = true;
      loop.Loop.exec();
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

bool TCustomContainer::TrackEvent(QObject* Receiver, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* widget = qobject_cast<QWidget*>(Receiver);
      if (!widget || (widget != this && widget->window() != window())) return false;
      auto* key = static_cast<QKeyEvent*>(Event);
      FTrackModifiers = key->modifiers();
      if (Event->type() == QEvent::KeyPress) TrackKeyDown(key->key());
      UpdateCursor();
      Invalidate();
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
      if (Receiver != this) return false;
      auto* mouse = static_cast<QMouseEvent*>(Event);
      // The middle button drags the view, as outside an input.
      if (mouse->button() == Qt::MiddleButton || (mouse->buttons() & Qt::MiddleButton)) return false;
      const QPoint pos = mouse->position().toPoint();
      FTrackModifiers = mouse->modifiers();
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

void TCustomContainer::TrackKeyDown(int Key) {
  const TTrackFigure figure = TrackFigure();
  if (Key == Qt::Key_Escape) throw EEscapeAbort();
  const int32_t command = track_impl::ConstructionCommand(Key);
  if (command >= 0) {
    FTrackPointsPopupMenuVariant = command;
  } else if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && track_impl::IsOpenEnded(figure)) {
    FinishTracking();
  } else if (Key == Qt::Key_Backspace && TrackedCount() > 0 && track_impl::IsOpenEnded(figure)) {
    FTrackPointsPopupMenuVariant = 2;
  }
}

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
  FTrackDownUsed = false;
  FLastMouseDownPos = TPoint{X, Y};
  if (!FTracking || Button != Qt::LeftButton) return;
  if (!rect().contains(X, Y)) {
    QApplication::beep();
    return;
  }
  const TTrackFigure figure = TrackFigure();
  if (container_settings::IsDragFigure(figure) || !DoubleClick)
    TrackAcceptDevicePoint(TPoint{X, Y});
  else
    FinishTracking();
}

TFlatPoint TCustomContainer::TrackZoomFitted(const TFlatPoint& Pos) const {
  if (TrackFigure() != tfZoomRectangle || TrackedCount() != 1 || FTrackAspectWidth <= 0 || FTrackAspectHeight <= 0)
    return Pos;
  // Fitted in pixels, so the rectangle has the proportions on the screen;
  // the larger side stays, the other grows.
  const TPoint first = FlatToDevice(FTrackState->GetPoint(0));
  const TPoint pos = FlatToDevice(Pos);
  double dx = double(pos.X) - first.X;
  double dy = double(pos.Y) - first.Y;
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
      SetTrackPrevPos(DeviceToFlat(TPoint{X, Y}));
      ShowTrackPointsMenu();
    } else if (figure == tfPoint) {
      throw EEscapeAbort();
    } else if (figure == tfFixedRectangle) {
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
  if (finishesOnRelease || TrackedCount() > 1 || moved) {
    const TFlatPoint fitted = TrackZoomFitted(DeviceToFlat(TPoint{X, Y}));
    TrackAcceptDevicePoint(FlatToDevice(fitted));
  }
}

void TCustomContainer::FinishTracking() {
  FTracking = false;
  TPoint pointer{0, 0};
  if (FTrackLoopEnder.Loop && FTrackLoopEnder.Loop->HasLastPos) {
    pointer = FTrackLoopEnder.Loop->LastPos;
  } else {
    const QPoint p = mapFromGlobal(QCursor::pos());
    pointer = TPoint{p.x(), p.y()};
  }
  DoTrackedObject(DeviceToFlat(pointer));
}

void TCustomContainer::AcceptTrackedPoint(TFlatPoint& Point, bool& Continue) {
  Continue = true;
  if (FSnapTracking) {
    if (FTrackModifiers & Qt::ShiftModifier) {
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
  TrackMoving(TrackPrevPos(), Point);
  SetTrackPrevPos(Point);
  *FTrackState->AddPoint() = Point;
  const TTrackFigure figure = TrackFigure();
  if (figure == tfPoint)
    Continue = TrackedCount() < 1;
  else if (figure == tfFixedRectangle)
    Continue = false;
  else if (container_settings::IsDragFigure(figure))
    Continue = TrackedCount() < 2;
}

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
    const TFlatPoint size = TrackFixedRectSize();
    if (size.X > 0) CurrentPos.X = std::round((CurrentPos.X - size.X / 2) / size.X) * size.X + size.X / 2;
    if (size.Y > 0) CurrentPos.Y = std::round((CurrentPos.Y - size.Y / 2) / size.Y) * size.Y + size.Y / 2;
  }
  SnapTrackAngle(CurrentPos);
  Repaint();
}

void TCustomContainer::SnapTrackAngle(TFlatPoint& CurrentPos) {
  const TTrackFigure figure = TrackFigure();
  const int32_t count = TrackedCount();
  if (!(FTrackModifiers & Qt::ControlModifier) || count < 1) return;
  if (figure != tfMultipoint && figure != tfLine && !track_impl::IsOpenEnded(figure)) return;
  const TFlatPoint last = FTrackState->GetPoint(count - 1);
  const double distance = track_impl::Distance(last, CurrentPos);
  if (distance == 0 || track_impl::IsUndefined(CurrentPos)) return;
  double base = 0;
  if (count >= 2) {
    const TFlatPoint before = FTrackState->GetPoint(count - 2);
    base = std::atan2(last.Y - before.Y, last.X - before.X);
  }
  constexpr double kStep = std::numbers::pi / 12;  // 15°
  TFlatPoint best = CurrentPos;
  double bestDistance = std::numeric_limits<double>::max();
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
  if (!FTracking) return;
  auto saved = std::make_unique<TTrackState>(this);
  saved->CopyFrom(FTrackState.get());
  FTrackStack.push_back(std::move(saved));
  FTrackState->SetKeepPointsBeforeNextTrack(false);
  FTrackState->Clear();
  FTracking = false;
  Invalidate();
}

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
  if (!FTrackPointsPopupMenu) {
    FTrackPointsPopupMenu = new QMenu(this);
    for (const track_impl::TTrackMenuItem& item : track_impl::kTrackMenuItems) {
      if (QString::fromUtf8(item.Caption) == QLatin1String("-")) {
        FTrackPointsPopupMenu->addSeparator();
        continue;
      }
      QAction* action = FTrackPointsPopupMenu->addAction(QString::fromUtf8(item.Caption) + QLatin1Char('\t') +
                                                         QString::fromUtf8(item.ShortCut));
      action->setData(item.Command);
    }
  }
  const QList<QAction*> actions = FTrackPointsPopupMenu->actions();
  if (actions.size() > 2) actions[2]->setEnabled(TrackedCount() > 1);
  QAction* chosen = FTrackPointsPopupMenu->exec(QCursor::pos());
  if (chosen && !chosen->isSeparator()) FTrackPointsPopupMenuVariant = chosen->data().toInt();
}

// --- Inputs with flat results

TFlatPoint TCustomContainer::TrackFlatPoint(void* ALayer) {
  // Inside a handler of a too-small drag the click already gave the point.
  if (std::exception_ptr pending = std::current_exception()) {
    try {
      std::rethrow_exception(pending);
    } catch (const EPointTracked&) {
      if (TrackedCount() > 0) return FTrackState->GetPoint(0);
    } catch (...) {
    }
  }
  TrackPoints(tfPoint, ALayer);
  if (TrackedCount() < 1) throw EAbort();
  return FTrackState->GetPoint(0);
}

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
  if (State.Count() != 2) throw EAbort();
  const TFlatPoint a = State.GetPoint(0);
  const TFlatPoint b = State.GetPoint(1);
  const TPoint da = State.GetDevicePoint(0);
  const TPoint db = State.GetDevicePoint(1);
  if (std::abs(da.X - db.X) <= 2 || std::abs(da.Y - db.Y) <= 2) throw EPointTracked();
  return FlatRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
}

}  // namespace container_tracking_impl

TFlatRect TCustomContainer::TrackTwoPointRect(TTrackFigure Figure, void* ALayer) {
  TrackPoints(Figure, ALayer);
  return track_impl::TrackedRect(*FTrackState);
}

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
    FTrackState->SetSelectRectangleModeCallback({});
    throw;
  }
  FTrackState->SetSelectRectangleModeCallback({});
  if (TrackedCount() == 2 && Inverted) *Inverted = FTrackState->GetPoint(0).X > FTrackState->GetPoint(1).X;
  return track_impl::TrackedRect(*FTrackState);
}

TFlatRect TCustomContainer::TrackFlatFillRectangle(void* ALayer) { return TrackTwoPointRect(tfFillRectangle, ALayer); }

TFlatRect TCustomContainer::TrackFlatFixedRect(TFlatPoint& Size, bool Snap, void* ALayer) {
  FTrackFixedRectShap = Snap;
  SetTrackFixedRectSize(Size);
  TrackPoints(tfFixedRectangle, ALayer);
  if (TrackedCount() != 1) throw EAbort();
  TFlatPoint center = FTrackState->GetPoint(0);
  const double w = Size.X;
  const double h = Size.Y;
  if (Snap) {
    if (w > 0) center.X = std::round((center.X - w / 2) / w) * w + w / 2;
    if (h > 0) center.Y = std::round((center.Y - h / 2) / h) * h + h / 2;
  }
  const double xmin = center.X - w / 2;
  const double ymax = center.Y + h / 2;
  return FlatRect(xmin, ymax - h, xmin + w, ymax);
}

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
    FSnapTracking = snapTracking;
    throw;
  }
}

TFlatRect TCustomContainer::TrackZoomRectangle(void* ALayer) { return TrackZoomRect(width(), height(), ALayer); }

TFlatCircle TCustomContainer::TrackTwoPointCircle(TTrackFigure Figure, void* ALayer, bool* Inverted) {
  TrackPoints(Figure, ALayer);
  if (TrackedCount() != 2) throw EAbort();
  const TFlatPoint a = FTrackState->GetPoint(0);
  const TFlatPoint b = FTrackState->GetPoint(1);
  if (Inverted) *Inverted = a.X > b.X;
  const TFlatCircle result{a, track_impl::Distance(a, b)};
  if (result.Radius * FViewScale < 2) throw EPointTracked();
  return result;
}

TFlatCircle TCustomContainer::TrackFlatCircle(void* ALayer) { return TrackTwoPointCircle(tfCircle, ALayer, nullptr); }

TFlatCircle TCustomContainer::TrackFlatSelectCircle(void* ALayer, bool* Inverted,
                                                    const TSelectRectangleModeCallback& SelectRectangleModeCallback) {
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
  if (std::abs(a.X - b.X) + std::abs(a.Y - b.Y) < 3) throw EPointTracked();
  std::unique_ptr<TShapeMultipart> result = CreateShapeMultipart(ShapeType, nullptr);
  result->SetAllPoints(track_impl::PointsOf(*FTrackState));
  return result;
}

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
  TCoordinateTransformator* transformator = TrackTransformator(ALayer);
  return transformator ? transformator->PointFlatToModel(flat) : flat;
}

TModelPoint TCustomContainer::TrackModelPoint(void* Layer, TModelPoint& Point) {
  TCoordinateTransformator* transformator = TrackTransformator(Layer);
  const TFlatPoint start = transformator ? transformator->PointModelToFlat(Point) : Point;
  const TPoint device = FlatToDevice(start);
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
  std::unique_ptr<TShapeMultipart> result = CreateRectShape(rect, 63, ShapeType, nullptr);
  result->FlatToModel(TrackTransformator(ALayer));
  // Points left on straight sides go: an affine layer gets its corners back.
  DeleteExcessPoints(*result, 0, false);
  return result;
}

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelSelectRectangle(uint8_t ShapeType, void* ALayer,
                                                                             bool* Inverted) {
  const TFlatRect rect = TrackFlatSelectRectangle(ALayer, Inverted, {});
  std::unique_ptr<TShapeMultipart> result = CreateRectShape(rect, 63, ShapeType, nullptr);
  result->FlatToModel(TrackTransformator(ALayer));
  DeleteExcessPoints(*result, 0, false);
  return result;
}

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

std::unique_ptr<TShapeMultipart> EllipseShape(const TFlatRect& R, uint8_t ShapeType) {
  return CreateEllipseShape(0, ShapeType, nullptr, (R.Xmin + R.Xmax) / 2, (R.Ymin + R.Ymax) / 2,
                            (R.Xmax - R.Xmin) / 2, (R.Ymax - R.Ymin) / 2);
}

}  // namespace container_tracking_impl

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

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelDensified(std::unique_ptr<TShapeMultipart> Shape,
                                                                       int32_t Divisor, int32_t MaxPoints,
                                                                       void* ALayer) {
  TCoordinateTransformator* transformator = TrackTransformator(ALayer);
  // Under a curved layer a straight flat segment is a curve in the model:
  // intermediate points keep its course.
  if (transformator && !transformator->IsAffine()) {
    const TModelRect bounds = Shape->GetBounds();
    const double rib = (std::fabs(bounds.Xmax - bounds.Xmin) + std::fabs(bounds.Ymax - bounds.Ymin)) / Divisor;
    if (rib > 0) Intermediate(*Shape, rib, MaxPoints);
  }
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
  const int32_t count = flat->PointNumber();
  return TrackModelDensified(std::move(flat), 128, count * 64, ALayer);
}

double TCustomContainer::TrackModelPolylineLength(void* ALayer) {
  std::unique_ptr<TShapeMultipart> shape = TrackModelPolyline(3, ALayer);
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

std::unique_ptr<TShapeMultipart> TCustomContainer::TrackModelFillPolygon(uint8_t ShapeType, void* ALayer) {
  std::unique_ptr<TShapeMultipart> flat = TrackFlatFillPolygon(ShapeType, ALayer);
  const int32_t count = flat->PointNumber();
  return TrackModelDensified(std::move(flat), 128, count * 64, ALayer);
}

// --- Editing helpers

void TCustomContainer::ContinueInputPolyline(TShapeMultipart* Polyline, const TModelPoint* Pos) {
  if (!Polyline || Polyline->PartNumber() < 1) return;
  int32_t part = -1;
  int32_t point = -1;
  bool atFront = false;
  if (Pos && Polyline->FindNearestPolylineEndPoint(*Pos, std::numeric_limits<double>::max(), part, point)) {
    atFront = point == 0;
  } else {
    part = Polyline->PartNumber() - 1;
    point = Polyline->GetPartPointNumber(part) - 1;
  }
  if (part < 0 || point < 0) return;
  TCoordinateTransformator* transformator = TrackTransformator(nullptr);
  const TModelPoint startModel = Polyline->GetPoint(part, point);
  TFlatPoint start = transformator ? transformator->PointModelToFlat(startModel) : startModel;

  // The start is the input's first point and stays for it.
  FTrackState->SetKeepPointsBeforeNextTrack(false);
  FTrackState->Clear();
  if (!AddTrackPoint(start)) *FTrackState->AddPoint() = start;
  FTrackState->SetKeepPointsBeforeNextTrack(true);
  FTracking = false;

  StatusMessage(QStringLiteral(
      "Укажите новые точки полилинии. Завершение - правая кнопка. Используйте $i1Alt$iw для привязки к узлам"));
  std::unique_ptr<TShapeMultipart> tracked;
  try {
    tracked = TrackModelPolyline(3, nullptr);
  } catch (...) {
    StatusMessage(QString());
    FTrackState->SetKeepPointsBeforeNextTrack(false);
    throw;
  }
  StatusMessage(QString());
  FTrackState->SetKeepPointsBeforeNextTrack(false);
  if (!tracked) return;
  tracked.reset();

  TModelPointDynArray added;
  for (int32_t i = 1; i < TrackedCount(); ++i) {
    const TFlatPoint p = FTrackState->GetPoint(i);
    added.push_back(transformator ? transformator->PointFlatToModel(p) : p);
  }
  if (added.empty()) return;
  Polyline->BeginUpdate(QStringLiteral("Ручной ввод точек полилинии"));
  try {
    for (const TModelPoint& p : added) {
      if (atFront)
        Polyline->InsertPoint(part, 0, p);
      else
        Polyline->InsertPoint(part, Polyline->GetPartPointNumber(part), p);
    }
  } catch (...) {
    Polyline->EndUpdate();
    throw;
  }
  Polyline->EndUpdate();
}

int32_t TCustomContainer::FindNearestAdjustPoint(void* Layer, const TAdjustPointDynArray& AdjustPoints,
                                                 bool OnlySelectable, const TModelPoint& ModelPos) {
  int32_t best = -1;
  double bestDistance = std::numeric_limits<double>::max();
  for (size_t i = 0; i < AdjustPoints.size(); ++i) {
    const TAdjustPoint& p = AdjustPoints[i];
    if (p.PointType == atHidden || (OnlySelectable && !p.Selectable)) continue;
    const double d = track_impl::Distance(p.Position, ModelPos);
    if (d < bestDistance) {
      bestDistance = d;
      best = int32_t(i);
    }
  }
  if (best < 0) return -1;
  TCoordinateTransformator* transformator = TrackTransformator(Layer);
  const double tolerance = transformator ? transformator->DeltaModelPixels(ModelPos)
                                         : TCoordinateTransformator::DeltaDevicePixels() / FViewScale;
  return bestDistance < tolerance ? best : -1;
}

// --- The rubber band

void TCustomContainer::DrawTrackStates(QPainter* Canvas) {
  if (!Canvas) return;
  for (auto it = FTrackStack.rbegin(); it != FTrackStack.rend(); ++it) DrawTrackState(it->get(), Canvas);
  if (FTracking) DrawTrackState(FTrackState.get(), Canvas);
}

void TCustomContainer::DrawMultipointMarker(QPainter* Canvas, int32_t X, int32_t Y) {
  auto box = [&](int32_t a, int32_t b) { return QRect(QPoint(X - a, Y - a), QPoint(X + b - 1, Y + b - 1)); };
  auto triangle = [&](int32_t top, int32_t side, int32_t bottom) {
    const QPoint points[3] = {QPoint(X, Y - top), QPoint(X - side, Y + bottom), QPoint(X + side, Y + bottom)};
    Canvas->drawPolygon(points, 3);
  };
  switch (FMultipointTracker) {
    case mtCircle1: Canvas->drawEllipse(box(2, 3)); break;
    case mtCircle2: Canvas->drawEllipse(box(3, 4)); break;
    case mtCircle3: Canvas->drawEllipse(box(4, 5)); break;
    case mtSquare1: Canvas->drawRect(box(2, 3)); break;
    case mtSquare2: Canvas->drawRect(box(3, 4)); break;
    case mtSquare3: Canvas->drawRect(box(4, 5)); break;
    case mtTriangle1: triangle(3, 3, 2); break;
    case mtTriangle2: triangle(4, 4, 3); break;
    case mtTriangle3: triangle(5, 5, 4); break;
    case mtNone: break;
  }
}

void TCustomContainer::DrawTrackState(TTrackState* State, QPainter* Canvas) {
  const TTrackFigure figure = State->Figure();
  const int32_t count = State->Count();
  if (count == 0 && figure != tfPoint && figure != tfMultipoint && figure != tfFixedRectangle) return;
  const TFlatPoint prev = State->TrackPrevPos();
  constexpr int32_t kFar = std::numeric_limits<int32_t>::max();
  const TPoint p = track_impl::IsUndefined(prev) ? TPoint{kFar, kFar} : FlatToDevice(prev);
  std::vector<QPoint> points;
  points.reserve(size_t(count) + 1);
  for (int32_t i = 0; i < count; ++i) {
    const TPoint d = FlatToDevice(State->GetPoint(i));
    points.emplace_back(d.X, d.Y);
  }
  const QPoint cursor(p.X, p.Y);
  const QPoint first = points.empty() ? cursor : points.front();

  Canvas->save();
  Canvas->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  Canvas->setRenderHint(QPainter::Antialiasing, false);

  // The brush.
  bool solidFrame = false;
  if (track_impl::IsFillFigure(figure)) {
    Canvas->setBrush(ToQColor(clGray));
  } else if (figure == tfSelectRectangle) {
    TColor fill = p.X < first.x() ? TColor(0xC0FFC0) : TColor(0xFFE0C0);
    if (State->SelectRectangleModeCallback()) State->SelectRectangleModeCallback()(fill, solidFrame);
    if (fill == track_impl::kNoFillColor)
      Canvas->setBrush(Qt::NoBrush);
    else
      Canvas->setBrush(ToQColor(fill));
  } else {
    Canvas->setBrush(Qt::NoBrush);
  }

  // The pen.
  QPen pen(Qt::black, 0);
  pen.setCosmetic(true);
  if (figure == tfPoint || figure == tfMultipoint || figure == tfPolyline || figure == tfPolygon ||
      (figure == tfFillPolygon && count == 1)) {
    pen.setStyle(Qt::SolidLine);
  } else if (track_impl::IsFillFigure(figure)) {
    pen.setStyle(Qt::NoPen);
  } else if ((figure == tfSelectRectangle || figure == tfSelectCircle) && count == 1 && solidFrame &&
             p.X >= first.x()) {
    pen.setStyle(Qt::SolidLine);
  } else {
    pen.setStyle(Qt::DotLine);
  }
  Canvas->setPen(pen);

  const QRect dragRect = QRect(first, cursor).normalized();
  auto circleAroundFirst = [&] {
    const int r = int(std::lround(std::hypot(double(cursor.x() - first.x()), double(cursor.y() - first.y()))));
    Canvas->drawEllipse(first, r, r);
  };
  switch (figure) {
    case tfPoint:
      Canvas->drawEllipse(QRect(QPoint(p.X - 2, p.Y - 2), QPoint(p.X + 2, p.Y + 2)));
      break;
    case tfMultipoint:
      for (const QPoint& q : points) DrawMultipointMarker(Canvas, q.x(), q.y());
      break;
    case tfFillRectangle:
      Canvas->drawRect(dragRect);
      break;
    case tfFixedRectangle: {
      const TFlatPoint size = State->TrackFixedRectSize();
      const int w = int(std::lround(size.X * FViewScale));
      const int h = int(std::lround(size.Y * FViewScale * UsedScaleXY()));
      Canvas->drawRect(QRect(p.X - w / 2, p.Y - h / 2, w, h));
      break;
    }
    case tfCircle:
    case tfSelectCircle:
    case tfFillCircle:
      circleAroundFirst();
      break;
    case tfEllipse:
    case tfFillEllipse:
      Canvas->drawEllipse(dragRect);
      break;
    case tfLine:
    case tfPolyline: {
      std::vector<QPoint> line = points;
      line.push_back(cursor);
      Canvas->drawPolyline(line.data(), int(line.size()));
      break;
    }
    case tfPolygon: {
      std::vector<QPoint> line = points;
      line.push_back(cursor);
      if (points.size() >= 2)
        Canvas->drawPolygon(line.data(), int(line.size()));
      else
        Canvas->drawPolyline(line.data(), int(line.size()));
      break;
    }
    case tfFillPolygon: {
      std::vector<QPoint> line = points;
      line.push_back(cursor);
      if (points.size() == 1)
        Canvas->drawLine(first, cursor);
      else
        Canvas->drawPolygon(line.data(), int(line.size()));
      break;
    }
    case tfRectangle:
    case tfSelectRectangle:
    case tfZoomRectangle: {
      Canvas->drawRect(dragRect);
      if (cursor.x() != first.x()) {
        const int n = State->RectangleLineCountX();
        for (int k = 1; k <= n; ++k) {
          const int x = first.x() + int(std::lround(double(cursor.x() - first.x()) * k / (n + 1)));
          Canvas->drawLine(x, first.y(), x, cursor.y());
        }
      }
      if (cursor.y() != first.y()) {
        const int n = State->RectangleLineCountY();
        for (int k = 1; k <= n; ++k) {
          const int y = first.y() + int(std::lround(double(cursor.y() - first.y()) * k / (n + 1)));
          Canvas->drawLine(first.x(), y, cursor.x(), y);
        }
      }
      if (figure == tfZoomRectangle) {
        QPen thick(Qt::black, 3);
        Canvas->setPen(thick);
        Canvas->setBrush(Qt::NoBrush);
        Canvas->drawRect(dragRect);
      }
      break;
    }
    case tfNone:
      break;
  }
  Canvas->restore();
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
  if (const auto* given = OnTracking.target<track_impl::TTrackingHandlerEvent>()) return given->Handler;
  return track_impl::TTrackingEventHandler{this, OnTracking};
}

void TCustomContainer::SetOnTracking(const TTrackingPosHandler& Handler) {
  if (!Handler) {
    OnTracking = nullptr;
  } else if (const auto* own = Handler.target<track_impl::TTrackingEventHandler>(); own && own->Sender == this) {
    OnTracking = own->Event;
  } else {
    OnTracking = track_impl::TTrackingHandlerEvent{Handler};
  }
}

}  // namespace tavex
