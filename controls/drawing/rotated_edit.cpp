/*
 * Lets the user edit a rotated label in place and blocks until the edit is confirmed or cancelled.
 * RunRotatedEdit parks a line edit outside its container, where it handles text, keys and
 * selection unseen, while an overlay paints the turned text. Changes in the line edit reach
 * Changed, which recomputes position and caret and has the overlay repainted. An application-wide
 * event filter steers keys and mouse to the edit and ends the nested event loop once EndEdit is no
 * longer eeNone. Only eeOk changes the caller's text.
 */
#include "controls/drawing/rotated_edit.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace tavex {

// Covers the container and lets TRotatedEdit paint on top of it. Being transparent to the mouse,
// it leaves mouse events to the widgets beneath, where the filter picks them up. FEdit is not
// owned; on the contrary, its destructor deletes the overlay.
class TRotatedEditOverlay : public QWidget {
 public:
  TRotatedEditOverlay(QWidget* Parent, TRotatedEdit* Edit) : QWidget(Parent), FEdit(Edit) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(Parent->rect());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (size() != parentWidget()->size()) resize(parentWidget()->size());
    QPainter P(this);
    FEdit->PaintText(P);
  }

 private:
  TRotatedEdit* FEdit;
};

namespace {

TRotatedEdit* gRotatedEdit = nullptr;

// Steps of length D along the text and up from its baseline, for a counterclockwise angle R with y
// growing downwards. With D = 10, R = 0 gives (10, 0) and (0, -10); a quarter turn gives (0, -10)
// and (-10, 0).
QPointF RedAlong(double R, double D) { return QPointF(D * std::cos(R), -D * std::sin(R)); }
QPointF RedUp(double R, double D) { return QPointF(-D * std::sin(R), -D * std::cos(R)); }

}  // namespace

TRotatedEdit::TRotatedEdit(QWidget* AContainer) : QLineEdit(AContainer), Container(AContainer) {
  FOverlay = new TRotatedEditOverlay(AContainer, this);
  FOverlay->show();
  FOverlay->raise();
  auto Repaint = [this] { Changed(); };
  connect(this, &QLineEdit::textChanged, this, Repaint);
  connect(this, &QLineEdit::cursorPositionChanged, this, Repaint);
  connect(this, &QLineEdit::selectionChanged, this, Repaint);
}

TRotatedEdit::~TRotatedEdit() { delete FOverlay; }

double TRotatedEdit::TextWidth(const QString& S) const { return GetTextWidth(S, font(), FontSize); }

// The quadrilateral around Part, which begins at character Start. Its lower edge lies 2 pixels
// below the baseline. Without rotation, with Pos (100, 50), 20 pixels of text before Part, a width
// of 30 and a text height of 20, it spans x 120 to 150 and y 52 up to 36.
QPolygon TRotatedEdit::GetTextPolygon(int Start, const QString& Part) const {
  const double B = TextWidth(text().left(Start));
  const double W = TextWidth(Part);
  const double U = GetTextHeight(text(), font(), FontSize) - 4;
  const double R = Rotation;
  const QPointF P1(Pos.X + B * std::cos(R) - 2 * std::sin(R), Pos.Y - B * std::sin(R) + 2 * std::cos(R));
  const QPointF P2 = P1 + RedAlong(R, W);
  const QPointF P3 = P2 + RedUp(R, U);
  const QPointF P4 = P1 + RedUp(R, U);
  QPolygon Poly;
  for (const QPointF& P : {P1, P2, P3, P4}) Poly << P.toPoint();
  return Poly;
}

bool TRotatedEdit::IsPointOnText(const QPoint& ContainerPoint) const {
  return GetTextPolygon(0, text()).containsPoint(ContainerPoint, Qt::OddEvenFill);
}

// Projects the point onto the baseline and picks the character boundary nearest to it. With
// boundaries at 0, 10 and 20, a distance of 14 leaves gaps of 14, 4 and 6 and gives 1. A tie keeps
// the smaller index, and a point before the start gives 0.
int TRotatedEdit::TextPositionAt(const QPoint& ContainerPoint) const {
  const double Dx = ContainerPoint.x() - Pos.X, Dy = ContainerPoint.y() - Pos.Y;
  const double D = std::cos(Rotation) * Dx - std::sin(Rotation) * Dy;
  int Best = 0;
  double BestGap = std::fabs(D);
  for (int I = 1; I <= text().size(); ++I) {
    const double Gap = std::fabs(TextWidth(text().left(I)) - D);
    if (Gap < BestGap) {
      Best = I;
      BestGap = Gap;
    }
  }
  return Best;
}

void TRotatedEdit::PaintText(QPainter& P) const {
  P.setFont(font());
  P.setPen(Container ? Container->palette().color(QPalette::WindowText) : QColor(Qt::black));
  P.setBackgroundMode(Qt::OpaqueMode);
  P.setBackground(ToQColor(ColorToRGB(BkColor)));
  TLabelStyle S;
  S.RatioXY = RatioXY;
  S.Skew = Skew;
  S.Placement = ptpLeftBottom;
  S.Rotation = Rotation;
  S.Size = FontSize;
  DrawTextAtSurfacePoint(&P, Pos, text(), S);
  if (hasSelectedText()) {
    P.save();
    // Difference with white turns each channel c into 255 - c, so the selection is a negative of
    // the text just painted and has to come after it.
    P.setCompositionMode(QPainter::CompositionMode_Difference);
    P.setPen(Qt::NoPen);
    P.setBrush(Qt::white);
    P.drawPolygon(GetTextPolygon(selectionStart(), selectedText()));
    P.restore();
  }
  const double H = GetTextHeight(text().isEmpty() ? QStringLiteral("M") : text(), font(), FontSize);
  const QPointF Start = QPointF(Pos.X, Pos.Y) + RedAlong(Rotation, CaretPos.X);
  P.setPen(QPen(Qt::black, 1));
  P.drawLine(Start.toPoint(), (Start + RedUp(Rotation, H)).toPoint());
}

// Recomputes where the text starts, so that the anchor holds still while the text grows. The
// placement's column sets the share of the width to move back: 1, 0.5 or 0. With a width of 40, no
// rotation and CenterPos (100, 50), column 1 gives Pos (80, 50).
void TRotatedEdit::Changed() {
  const double A = TextWidth(text());
  const int Col = int(TextPlacement) % 3;
  const double K = Col == 0 ? 1 : Col == 1 ? 0.5 : 0;
  const QPointF Moved = QPointF(CenterPos.X, CenterPos.Y) - RedAlong(Rotation, A * K);
  OldText = text();
  OldPos = Pos;
  Pos = TSurfacePoint{Moved.x(), Moved.y()};
  // The caret sits at the end of the selection nearer to the cursor.
  CaretPos.X = int32_t(std::lround(TextWidth(text().left(cursorPosition()))));
  if (FOverlay) FOverlay->update();
}

// Return and Escape only set the verdict; the filter reads it afterwards and quits the loop. The
// base class does not get these keys.
void TRotatedEdit::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
    EndEdit = eeOk;
    return;
  }
  if (Event->key() == Qt::Key_Escape) {
    EndEdit = eeCancel;
    return;
  }
  QLineEdit::keyPressEvent(Event);
}

// ---------------------------------------------------------------------------

namespace {

// Watches every event of the application while the edit runs: input goes to
// the edit or ends it, and leaving the label in any way cancels.
class TRotatedEditFilter : public QObject {
 public:
  TRotatedEditFilter(TRotatedEdit* Edit, QEventLoop* Loop, const TRotatedEditExtent& Extent)
      : FEdit(Edit), FLoop(Loop), FExtent(Extent) {
    ReadExtent(FStartExtent);
    FPendingCancel.setSingleShot(true);
    FPendingCancel.setInterval(QApplication::doubleClickInterval());
    QObject::connect(&FPendingCancel, &QTimer::timeout, [this] { Finish(eeCancel); });
  }

  void Finish(TEndEdit Result) {
    // The first verdict stands, so a later event cannot turn a confirmation into a cancel.
    if (FEdit->EndEdit == eeNone) FEdit->EndEdit = Result;
    FLoop->quit();
  }
  void CheckEnd() {
    if (FEdit->EndEdit != eeNone) FLoop->quit();
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (FEdit->EndEdit != eeNone) return false;
    QWidget* Container = FEdit->Container;
    switch (E->type()) {
      case QEvent::Close:
        if (Watched->isWidgetType() && static_cast<QWidget*>(Watched)->isWindow()) Finish(eeCancel);
        return false;
      case QEvent::WindowDeactivate:
        if (Watched == Container->window()) Finish(eeCancel);
        return false;
      case QEvent::DeferredDelete:
        if (Watched->isWidgetType() && static_cast<QWidget*>(Watched)->isWindow()) Finish(eeCancel);
        return false;
      case QEvent::Paint:
        // Delayed so that the check runs after the paint. With FEdit as context, pending calls are
        // dropped when the edit is deleted, which RunRotatedEdit does before the filter is
        // destroyed.
        if (Watched == Container) QTimer::singleShot(0, FEdit, [this] { CheckExtent(); });
        return false;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
        if (!CheckExtent()) return true;
        if (Watched != FEdit) {
          // The forwarded key passes this filter again, now with FEdit as receiver, and is let
          // through. When sendEvent returns it has been handled, so the verdict can be read at
          // once.
          if (E->type() != QEvent::ShortcutOverride) QCoreApplication::sendEvent(FEdit, E);
          CheckEnd();
          return true;
        }
        // Here the edit has not seen the key yet, so the verdict is read on the next round of the
        // loop.
        QTimer::singleShot(0, FEdit, [this] { CheckEnd(); });
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease:
        if (!Watched->isWidgetType()) return false;
        return Mouse(static_cast<QWidget*>(Watched), static_cast<QMouseEvent*>(E));
      case QEvent::Wheel:
        QTimer::singleShot(0, FEdit, [this] { CheckExtent(); });
        return false;
      default:
        return false;
    }
  }

 private:
  void ReadExtent(double (&E)[4]) const {
    E[0] = 1e308;
    E[1] = -1e308;
    E[2] = -1e308;
    E[3] = 1e308;
    // Without a callback the same fixed values come back each time, so CheckExtent finds no
    // change.
    if (FExtent) FExtent(FEdit->Container, E);
  }
  bool CheckExtent() {
    double Now[4];
    ReadExtent(Now);
    for (int I = 0; I < 4; ++I)
      if (Now[I] != FStartExtent[I]) {
        Finish(eeCancel);
        return false;
      }
    return true;
  }

  bool Mouse(QWidget* Target, QMouseEvent* M) {
    // Only events of the window the label is on, seen once (at the widget
    // under the mouse).
    if (Target->window() != FEdit->Container->window() || Target == FEdit) return false;
    if (!CheckExtent()) return true;
    const QPoint At = FEdit->Container->mapFromGlobal(M->globalPosition().toPoint());
    const bool OnText = FEdit->IsPointOnText(At);
    const auto Type = M->type();
    if (!OnText) {
      // The first press started FPendingCancel, which would cancel on its own; this second click
      // arrives in time and confirms instead.
      if (Type == QEvent::MouseButtonDblClick && M->button() == Qt::LeftButton) {
        FPendingCancel.stop();
        Finish(eeOk);
        return true;
      }
      if (Type == QEvent::MouseButtonPress) {
        if (M->button() == Qt::LeftButton)
          FPendingCancel.start();  // a second click within the interval confirms
        else
          Finish(eeCancel);
        return true;
      }
      return false;
    }
    FPendingCancel.stop();
    const int Index = FEdit->TextPositionAt(At);
    if (Type == QEvent::MouseButtonPress && M->button() == Qt::LeftButton) {
      FAnchor = Index;
      FEdit->deselect();
      FEdit->setCursorPosition(Index);
    } else if (Type == QEvent::MouseMove && (M->buttons() & Qt::LeftButton) && FAnchor >= 0) {
      // A negative length selects backwards: from anchor 5 to index 2 it is -3, which selects 2 to
      // 5 with the cursor at 2.
      FEdit->setSelection(FAnchor, Index - FAnchor);
    } else if (Type == QEvent::MouseButtonRelease) {
      FAnchor = -1;
    } else if (Type == QEvent::MouseButtonDblClick && M->button() == Qt::LeftButton) {
      FEdit->selectAll();
    }
    FEdit->setFocus();
    return true;  // mouse events on the text are never dispatched further
  }

  TRotatedEdit* FEdit;
  QEventLoop* FLoop;
  TRotatedEditExtent FExtent;
  double FStartExtent[4];
  QTimer FPendingCancel;
  int FAnchor = -1;
};

}  // namespace

TRotatedEdit* ActiveRotatedEdit() { return gRotatedEdit; }

bool RunRotatedEdit(QWidget* Container, const TSurfacePoint& Point, int Cursor, double RatioXY, double Skew,
                    const TRotatedEditRefresh& Refresh, const TRotatedEditSetCursor& SetCursor,
                    const TRotatedEditExtent& GetVisibleExtent, TColor Color, TPointTextPlacement Placement,
                    double Rotation, double FontSize, QString& Text) {
  if (!Container) return false;
  // The anchor moves down by half the height of "M" for the middle
  // placements and by all of it for the top ones.
  TSurfacePoint P = Point;
  {
    QImage Scratch(1, 1, QImage::Format_ARGB32);
    QPainter Measure(&Scratch);
    Measure.setFont(Container->font());
    OffsetTextForCanvas(&Measure, P, QStringLiteral("M"), nullptr, false, Placement, Rotation, FontSize);
  }
  if (Color == -1) Color = FromQColor(Container->palette().color(QPalette::Window));

  QEventLoop Loop;
  auto* Edit = new TRotatedEdit(Container);
  Edit->BkColor = Color;
  Edit->setFont(Container->font());
  Edit->FontSize = FontSize;
  const int H = GetFontTextHeight(Text + QStringLiteral("Gg"), Container->font());
  // With no height and above the container's top edge, the edit is not seen but can still hold the
  // focus. For H = 16, y is -82.
  Edit->setGeometry(0, -2 * H - 50, 10000, 0);
  Edit->Rotation = Rotation;
  Edit->TextPlacement = Placement;
  Edit->Skew = Skew;
  Edit->RatioXY = RatioXY;
  // Set before setText, whose textChanged signal already runs Changed, and that needs the
  // position, rotation, font size and placement.
  Edit->CenterPos = Edit->Pos = Edit->OldPos = P;
  Edit->OldText = Text;
  Edit->setText(Text);
  Edit->selectAll();
  // Needed for an empty Text, where setText changes nothing and emits no signal.
  Edit->Changed();
  Edit->show();
  Edit->setFocus();

  int PreviousCursor = 0;
  if (SetCursor) PreviousCursor = SetCursor(Container, Cursor);
  TRotatedEditFilter Filter(Edit, &Loop, GetVisibleExtent);
  gRotatedEdit = Edit;

  // Settings changed for the loop are put back on every path.
  struct Restore {
    QPointer<QWidget> Container;
    TRotatedEdit* Edit;
    TRotatedEditFilter* Filter;
    const TRotatedEditRefresh& Refresh;
    const TRotatedEditSetCursor& SetCursor;
    int PreviousCursor;
    // Order matters: the filter goes first so that it sees none of the cleanup, and the edit with
    // its overlay goes before the refresh, so the container is repainted without them. Container
    // turns null if the widget has been destroyed, which skips the callbacks.
    ~Restore() {
      qApp->removeEventFilter(Filter);
      gRotatedEdit = nullptr;
      if (SetCursor && Container) SetCursor(Container, PreviousCursor);
      delete Edit;
      if (Refresh && Container)
        Refresh(Container);
      else if (Container)
        Container->update();
    }
  } Guard{Container, Edit, &Filter, Refresh, SetCursor, PreviousCursor};

  qApp->installEventFilter(&Filter);
  QPointer<QWidget> Alive(Container);
  // Quitting a loop that is not running has no effect, so a verdict given earlier would be missed
  // if the loop were started anyway.
  if (Edit->EndEdit == eeNone) Loop.exec();
  if (!Alive) {
    Guard.Edit = nullptr;  // freed with its container
    return false;
  }
  if (Edit->EndEdit == eeOk) {
    Text = Edit->text();
    return true;
  }
  return false;
}

}  // namespace tavex
