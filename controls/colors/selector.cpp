/*
 * Draws a one-line box with an arrow button and runs the popup grid from which a cell is chosen. A
 * press on the box, the button or F4 leads to DropDown, which closes another selector's popup and
 * calls ShowPopup. Mouse events in the grid go through MouseToCell to HotTrackCell or
 * SelectCellAt, and SelectCellAt closes the popup before it selects. CloseUp is the one way out,
 * shared by Escape, focus loss, disabling and outside presses. Two process-wide variables hold the
 * selector that is open and whether a close is in progress.
 */
#include "controls/colors/selector.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>
#include <qdrawutil.h>

#include "controls/drawing/drawing.h"
#include "controls/edits/complex_edit.h"
#include "controls/kit/themes.h"

namespace tavex {

namespace {

// Set at the end of ShowPopup and cleared in CloseUp and in the destructor, so it does not outlive
// its selector.
TCustomSelector* GActiveSelector = nullptr;
// True while a CloseUp runs, its OnCloseUp handler included; any selector's CloseUp returns at
// once during that time.
bool GSelectorClosing = false;

// Falls back to 96 when the widget reports no usable DPI, so scaled sizes never become zero from
// it.
int SelectorDpi(const QWidget* W) { return W->logicalDpiY() > 0 ? W->logicalDpiY() : 96; }

int ScrollBarWidth() {
  const int W = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return W > 0 ? W : 16;
}

// Except is left open so that DropDown can see its own popup is showing and toggle it.
void CloseActiveSelector(TCustomSelector* Except) {
  if (GActiveSelector && GActiveSelector != Except) GActiveSelector->CloseUp(false);
  GActiveSelector = nullptr;
}

// The classic focus frame: every other pixel of the outline inverted, so a
// second drawing removes it.
void InvertFocusRect(QImage& Image, const QRect& R) {
  // The hot cell may lie partly or wholly outside the grid, since MouseToCell does not clamp. In a
  // 68-pixel popup, x = 67 gives column 4, whose cell starts at 68, so the clipped rectangle is
  // empty and nothing is drawn.
  const QRect Clip = R.intersected(Image.rect());
  auto Invert = [&Image](int X, int Y) {
    if ((X + Y) % 2 != 0) return;
    const QRgb C = Image.pixel(X, Y);
    Image.setPixel(X, Y, qRgb(255 - qRed(C), 255 - qGreen(C), 255 - qBlue(C)));
  };
  if (Clip.isEmpty()) return;
  for (int X = Clip.left(); X <= Clip.right(); ++X) {
    Invert(X, Clip.top());
    // A rectangle one pixel high has the same top and bottom row; inverting it twice would restore
    // the pixels and lose the frame. The column loop below guards a one-pixel width in the same
    // way and skips the corners already done here.
    if (Clip.bottom() != Clip.top()) Invert(X, Clip.bottom());
  }
  for (int Y = Clip.top() + 1; Y < Clip.bottom(); ++Y) {
    Invert(Clip.left(), Y);
    if (Clip.right() != Clip.left()) Invert(Clip.right(), Y);
  }
}

void DrawThemedEditFrame(QPainter& P, const QRect& R, const QWidget* W, bool Enabled) {
  QStyleOptionFrame O;
  O.rect = R;
  O.palette = W->palette();
  O.state = Enabled ? QStyle::State_Enabled : QStyle::State_None;
  O.lineWidth = 1;
  O.midLineWidth = 0;
  O.frameShape = QFrame::StyledPanel;
  W->style()->drawPrimitive(QStyle::PE_FrameLineEdit, &O, &P, W);
}

}  // namespace

// While a popup is open: closes it on a press anywhere outside the selector
// and its popup, and keeps hints away, since they would cover it.
class TSelectorPopupCloser : public QObject {
 public:
  explicit TSelectorPopupCloser(TCustomSelector* Selector) : QObject(Selector), FSelector(Selector) {}

 protected:
  // Installed on the application, so it sees events for every object. Only hints are swallowed; a
  // press that closes the popup still reaches the widget under the mouse.
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (!FSelector->IsDroppedDown()) return false;
    if (E->type() == QEvent::ToolTip) return true;
    // The widget test must come before the cast, because windows that are not widgets receive
    // mouse presses too. Presses on the selector's own box are left alone: if they closed the
    // popup here, the box's press handler would find it closed and open it again.
    if (E->type() == QEvent::MouseButtonPress && Watched->isWidgetType() &&
        !FSelector->OwnsWidget(static_cast<QWidget*>(Watched)))
      FSelector->CloseUp(false);
    return false;
  }

 private:
  TCustomSelector* FSelector;
};

// --- TPopupImage -------------------------------------------------------------

TPopupImage::TPopupImage(TCustomSelector* Selector) : QWidget(nullptr), SelectorGrid(Selector) {
  // Without tracking, Qt sends moves only while a button is held, and the hot cell would not
  // follow a free mouse.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Paints in layers: background and cell frames, then the cells into FBuffer, then the hot frame
// and the overlay on a copy. The inner blocks end each painter before its image is copied or
// drawn.
void TPopupImage::paintEvent(QPaintEvent*) {
  TCustomSelector* S = SelectorGrid;
  FBuffer = QImage(size(), QImage::Format_RGB32);
  FBuffer.fill(palette().color(QPalette::Window));
  {
    QPainter B(&FBuffer);
    const QRect R = rect();
    const bool Themed = UseVisualStyles();
    if (Themed) {
      B.setPen(palette().color(QPalette::Mid));
      B.drawRect(R.adjusted(0, 0, -1, -1));
      B.fillRect(R.adjusted(1, 1, -1, -1), palette().color(QPalette::Window));
    } else {
      qDrawWinPanel(&B, R, palette(), false);
    }
    for (int Row = 0; Row < S->GridRowCount(); ++Row)
      for (int Col = 0; Col < S->GridColCount(); ++Col) {
        QRect C;
        S->GetCellsRect(Col, Row, Col, Row, C);
        if (Themed) {
          const QRect F = C.adjusted(-1, -1, 1, 1);
          if (F.height() > 2) {
            B.setPen(palette().color(QPalette::Mid));
            B.setBrush(Qt::NoBrush);
            B.drawRect(F.adjusted(0, 0, -1, -1));
          }
        } else {
          qDrawWinPanel(&B, C.adjusted(-2, -2, 2, 2), palette(), true);
        }
      }
    // Cells come in a second pass, over the finished frames. Save and restore keep one handler
    // call's pen, brush or clip from reaching the next cell.
    if (S->FOnPaintCell)
      for (int Row = 0; Row < S->GridRowCount(); ++Row)
        for (int Col = 0; Col < S->GridColCount(); ++Col) {
          QRect C;
          S->GetCellsRect(Col, Row, Col, Row, C);
          B.save();
          S->FOnPaintCell(S, B, C, Col, Row);
          B.restore();
        }
  }
  // QImage copies share pixels until one is written, so inverting the frame in Shown leaves
  // FBuffer, and with it Buffer(), without the hot frame.
  QImage Shown = FBuffer;
  if (S->FLastCol >= 0) {
    QRect C;
    S->GetCellRect(S->FLastCol, S->FLastRow, C);
    InvertFocusRect(Shown, C);
  }
  {
    QPainter O(&Shown);
    S->PaintPopupOverlay(O);
  }
  QPainter P(this);
  P.drawImage(0, 0, Shown);
}

void TPopupImage::mouseMoveEvent(QMouseEvent* E) {
  int Col = 0, Row = 0;
  const QPoint Pt = E->position().toPoint();
  SelectorGrid->MouseToCell(Pt.x(), Pt.y(), Col, Row);
  QRect R;
  SelectorGrid->GetCellRect(Col, Row, R);
  SelectorGrid->HotTrackCell(Col, Row, R);
}

void TPopupImage::mouseReleaseEvent(QMouseEvent* E) {
  // ShowPopup resets Counter to 0, and only the first release after that may choose a cell. The
  // count stops at 255 because a uint8_t would wrap to 0 and let a later release choose again.
  const uint8_t Was = Counter;
  if (Counter < 255) ++Counter;
  if (Was == 0 && E->button() == Qt::LeftButton) {
    const QPoint Pt = E->position().toPoint();
    SelectorGrid->SelectCellAt(Pt.x(), Pt.y());
  }
}

// --- TSelectorImage ------------------------------------------------------------

TSelectorImage::TSelectorImage(TCustomSelector* Selector) : QWidget(Selector), SelectorGrid(Selector) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSelectorImage::paintEvent(QPaintEvent*) {
  TCustomSelector* S = SelectorGrid;
  QPainter P(this);
  QRect R = rect();
  const bool Themed = UseVisualStyles();
  const bool Enabled = S->isEnabled();
  // The value area ends before the button, so its width is taken off the right side below.
  const int ButtonW = S->FButton ? S->FButton->width() : 0;
  QColor Sampled;
  if (Themed && Enabled) {
    P.fillRect(R, palette().color(QPalette::Base));
    // Without a border the frame is pushed two pixels beyond the widget on each side, where its
    // lines are clipped away.
    if (S->FBorderStyle == bsNone) R.adjust(-2, -2, 2, 2);
    if (S->FStyle == ssDropDown) {
      const bool Pressed = (QApplication::mouseButtons() & Qt::LeftButton) && QWidget::mouseGrabber() == this;
      const bool Hot = underMouse();
      DrawThemedEditFrame(P, R, this, true);
      QStyleOptionToolButton O;
      O.rect = R.adjusted(1, 1, -1, -1);
      O.palette = palette();
      O.state = QStyle::State_Enabled | QStyle::State_AutoRaise;
      if (Pressed) O.state |= QStyle::State_Sunken;
      else if (Hot) O.state |= QStyle::State_MouseOver | QStyle::State_Raised;
      P.save();
      P.setClipRect(rect());
      style()->drawPrimitive(QStyle::PE_PanelButtonTool, &O, &P, this);
      P.restore();
    } else {
      DrawThemedEditFrame(P, R, this, true);
    }
  } else if (Themed) {
    if (S->FBorderStyle == bsSingle) {
      P.setPen(palette().color(QPalette::Inactive, QPalette::Mid));
      P.setBrush(Qt::NoBrush);
      P.drawRect(R.adjusted(0, 0, -1, -1));
      R.adjust(1, 1, -1, -1);
    }
    const QWidget* Parent = S->parentWidget();
    // A disabled themed box takes the parent's window colour and so blends into its surroundings.
    // The same colour is kept for the wash over the value at the end.
    Sampled = (Parent ? Parent->palette() : palette()).color(QPalette::Window);
    P.fillRect(R, Sampled);
  } else {
    QRect Fill = R;
    if (S->FBorderStyle == bsSingle) {
      qDrawWinPanel(&P, R, palette(), true);
      Fill = R.adjusted(2, 2, -2, -2);
    }
    P.fillRect(Fill, Enabled ? palette().color(QPalette::Active, QPalette::Base)
                             : palette().color(QPalette::Active, QPalette::Button));
  }
  if (S->hasFocus() && S->FShowFocusRect) {
    QRect F;
    S->GetValueRect(F);
    P.save();
    P.setPen(QPen(Qt::black, 1, Qt::DotLine));
    P.setBrush(Qt::NoBrush);
    P.drawRect(F.adjusted(0, 0, -1, -1));
    P.restore();
  }
  // Both corners are inclusive, hence the extra -1. A themed box 64 wide with a 16-pixel button
  // gets a value area from x = 4 to x = 44.
  QRect V = Themed ? QRect(QPoint(4, 4), QPoint(width() - ButtonW - 3 - 1, height() - 4 - 1))
                   : QRect(QPoint(5, 5), QPoint(width() - ButtonW - 6 - 1, height() - 5 - 1));
  if (S->FBorderStyle == bsNone) V.adjust(-1, -1, 1, 1);
  // With None set only the value is skipped; frame, background and focus frame are painted as
  // usual.
  if (!S->FNone) {
    P.save();
    P.setClipRect(V);
    S->PaintValue(P, V, S->FCurCol, S->FCurRow);
    P.restore();
  }
  // Sampled holds a colour only when the box is themed and disabled, which this condition repeats.
  // Alpha 192 of 255 leaves about a quarter of the value showing through.
  if (Themed && !Enabled && S->FAutoValueGraying) {
    QColor C = Sampled;
    C.setAlpha(192);
    P.fillRect(V.adjusted(-2, -2, 2, 2), C);
  }
}

// Takes the focus before opening, because a later focus change away from the selector closes the
// popup. In ssDropDown style a press on a closed box only repaints, and the release reports
// OnChange.
void TSelectorImage::mousePressEvent(QMouseEvent* E) {
  TCustomSelector* S = SelectorGrid;
  if (E->button() != Qt::LeftButton) return;
  if (S->TabStop() && S->isEnabled()) S->setFocus(Qt::MouseFocusReason);
  if (S->IsDroppedDown()) S->CloseUp(false);
  else if (S->FStyle == ssDropDown) update();
  else S->DropDown();
}

void TSelectorImage::mouseMoveEvent(QMouseEvent* E) {
  TCustomSelector* S = SelectorGrid;
  if (S->FStyle == ssDropDown) update();
  // After a press on the box Qt keeps sending the moves to the box, even over the popup. Mapping
  // through global coordinates turns them into popup positions, so dragging from the box tracks
  // cells.
  if (S->IsDroppedDown()) {
    if (auto* Image = dynamic_cast<TPopupImage*>(S->FPopupImage.data())) {
      const QPoint Pt = Image->mapFromGlobal(E->globalPosition().toPoint());
      int Col = 0, Row = 0;
      S->MouseToCell(Pt.x(), Pt.y(), Col, Row);
      QRect R;
      S->GetCellRect(Col, Row, R);
      S->HotTrackCell(Col, Row, R);
    }
  }
}

void TSelectorImage::mouseReleaseEvent(QMouseEvent* E) {
  TCustomSelector* S = SelectorGrid;
  if (E->button() != Qt::LeftButton) return;
  if (S->IsDroppedDown()) {
    if (auto* Image = dynamic_cast<TPopupImage*>(S->FPopupImage.data())) {
      const QPoint Pt = Image->mapFromGlobal(E->globalPosition().toPoint());
      // The bounds check tells a drag that ended in the grid from a plain click on the box, whose
      // release must leave the popup open.
      if (Pt.x() >= 0 && Pt.y() >= 0 && Pt.x() < Image->width() && Pt.y() < Image->height())
        S->SelectCellAt(Pt.x(), Pt.y());
    }
  } else if (S->FStyle == ssDropDown && S->isEnabled()) {
    update();
    if (S->OnChange) S->OnChange(S);
  }
}

void TSelectorImage::leaveEvent(QEvent* E) {
  QWidget::leaveEvent(E);
  // The box is drawn differently under the mouse in this style, so leaving has to repaint it.
  if (SelectorGrid->FStyle == ssDropDown) update();
}

// --- TComboButton ---------------------------------------------------------------

TComboButton::TComboButton(QWidget* Parent) : QToolButton(Parent) {
  setFocusPolicy(Qt::NoFocus);
  setAutoRaise(false);
}

void TComboButton::paintEvent(QPaintEvent*) {
  QPainter P(this);
  const QRect R = rect();
  if (UseVisualStyles()) {
    QStyleOptionToolButton O;
    O.initFrom(this);
    O.rect = R;
    // initFrom may already have set the hover state. Both flags are cleared and set again so that
    // pressed wins over hover.
    O.state &= ~(QStyle::State_Sunken | QStyle::State_MouseOver);
    if (isEnabled()) {
      if (isDown() || isChecked()) O.state |= QStyle::State_Sunken;
      else if (underMouse()) O.state |= QStyle::State_MouseOver;
      O.state |= QStyle::State_Raised;
    }
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &O, &P, this);
    QStyleOption A;
    A.initFrom(this);
    A.rect = R.adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &A, &P, this);
    return;
  }
  P.fillRect(R, palette().color(QPalette::Button));
  qDrawWinButton(&P, R, palette(), isDown());
  // The classic 7 by 4 arrow.
  const int Shift = isDown() ? 1 : 0;
  const int X = (R.width() - 7) / 2 + Shift, Y = (R.height() - 4) / 2 + Shift;
  P.setPen(isEnabled() ? palette().color(QPalette::Active, QPalette::ButtonText)
                       : palette().color(QPalette::Disabled, QPalette::ButtonText));
  // Each line is two pixels shorter than the one above: 7, 5, 3 and 1 pixels, which makes a
  // triangle pointing down.
  for (int I = 0; I < 4; ++I) P.drawLine(X + I, Y + I, X + 6 - I, Y + I);
}

// --- TCustomSelector -------------------------------------------------------------

TCustomSelector::TCustomSelector(QWidget* Parent) : QWidget(Parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Qt delays the resize event of a widget that is not yet shown, so AdjustSize does not run
  // before the children below exist. At 96 DPI the size is 64 by 21; at 144 DPI it is 96 by 31, as
  // the division truncates.
  resize(64 * SelectorDpi(this) / 96, 21 * SelectorDpi(this) / 96);
  FSelectorImage = new TSelectorImage(this);
  FSelectorImage->setGeometry(rect());
  FButton = new QWidget(this);
  FButton->setFocusPolicy(Qt::NoFocus);
  FSpdButton = new TComboButton(FButton);
  QObject::connect(FSpdButton, &QToolButton::clicked, this, [this] { ButtonClick(); });
  FPopupWindow = new TPopupWindow(nullptr);
  // Passing the window flags keeps the popup a top-level window while making the selector its
  // owner; setParent without them would turn it into a child drawn inside the box.
  FPopupWindow->setParent(this, FPopupWindow->windowFlags());
  FPopupWindow->hide();
  // Virtual calls in a constructor do not reach descendants, so this yields null and the grid is
  // created. Descendants use ReplacePopupControl later.
  FPopupImage = GetPopupControl();
  if (!FPopupImage) FPopupImage = new TPopupImage(this);
  FPopupImage->setParent(FPopupWindow);
  UpdateButtonBounds();
}

TCustomSelector::~TCustomSelector() {
  // Closes while the members still exist, so an open popup reports OnCloseUp one last time.
  CloseUp(false);
  if (GActiveSelector == this) GActiveSelector = nullptr;
}

TCustomSelector* TCustomSelector::ActiveSelector() { return GActiveSelector; }

// The window's visibility is the only record of the open state; there is no separate flag to keep
// in step.
bool TCustomSelector::IsDroppedDown() const { return FPopupWindow && FPopupWindow->isVisible(); }

bool TCustomSelector::OwnsWidget(const QWidget* W) const {
  // Climbs the parent chain, so the popup's contents, the box and the arrow button count as the
  // selector's own.
  for (; W; W = W->parentWidget())
    if (W == this || W == FPopupWindow) return true;
  return false;
}

void TCustomSelector::SetAutoHeight(bool Value) {
  if (FAutoHeight == Value) return;
  FAutoHeight = Value;
  if (Value) AdjustSize();
}

void TCustomSelector::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  AdjustSize();
  FSelectorImage->update();
}

void TCustomSelector::SetStyle(TSelectorStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  FSelectorImage->update();
}

void TCustomSelector::SetNone(bool Value) {
  // Blanking the value does not fire OnChange; only SelectCell clears None again with a report.
  if (FNone == Value) return;
  FNone = Value;
  FSelectorImage->update();
}

void TCustomSelector::SetImages(ui::TImageList* Value) {
  if (FImages == Value) return;
  FImages = Value;
  if (FImageIndex >= 0) FSelectorImage->update();
}

void TCustomSelector::SetImageIndex(int Value) {
  if (Value < -1) Value = -1;
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (FImages) FSelectorImage->update();
}

void TCustomSelector::SetGridColCount(int N) {
  if (N < 1) return;
  // The current cell is stored in a uint8_t, so 256 columns, with indexes 0 to 255, is the limit.
  // Selecting the current cell again clamps it: with column 3 current, shrinking to 2 columns
  // moves it to column 1 and reports a change.
  FGridColCount = std::min(N, 256);
  SelectCell(FCurCol, FCurRow);
}

void TCustomSelector::SetGridRowCount(int N) {
  if (N < 1) return;
  FGridRowCount = std::min(N, 256);
  SelectCell(FCurCol, FCurRow);
}

void TCustomSelector::AdjustSize() {
  if (FAutoHeight) {
    const int H = 21 * SelectorDpi(this) / 96 - (FBorderStyle == bsNone ? 4 : 0);
    // Resizing a visible widget comes back here through resizeEvent; the height then matches,
    // which ends the recursion. At 96 DPI the height is 21, or 17 without a border.
    if (height() != H) resize(width(), H);
  }
  UpdateButtonBounds();
}

void TCustomSelector::UpdateButtonBounds() {
  FSelectorImage->setGeometry(rect());
  const int T = UseVisualStyles() ? 1 : 0;
  // With a border, a width of 64 and a 16-pixel button, the classic look puts the button at x = 46
  // to 61, two pixels inside the edge; the themed look moves it one pixel right and makes it two
  // pixels taller.
  const int CX = ScrollBarWidth();
  if (FBorderStyle == bsSingle)
    FButton->setGeometry(width() - CX - 2 + T, 2 - T, CX, height() - 4 + 2 * T);
  else
    FButton->setGeometry(width() - CX, 0, CX, height());
  FSpdButton->setGeometry(FButton->rect());
  FButton->raise();
}

void TCustomSelector::GetValueRect(QRect& Rect) const {
  const int T = UseVisualStyles() ? 1 : 0;
  Rect = QRect(QPoint(3 - T, 3 - T), QPoint(width() - FButton->width() - 4 + 3 * T - 1, height() - 3 + T - 1));
  if (FBorderStyle == bsNone) Rect.adjust(-1, -1, 1, 1);
}

void TCustomSelector::GetCellsRect(int ACol1, int ARow1, int ACol2, int ARow2, QRect& Rect) const {
  const int W = FGridColWidth, H = FGridRowHeight;
  // Cells repeat every W + 4 pixels after a 4-pixel margin. With the default width of 12, column 1
  // runs from 4 + 16 = 20 to 2 * 16 - 1 = 31, both inclusive.
  Rect = QRect(QPoint(ACol1 * (W + 4) + 4, ARow1 * (H + 4) + 4),
               QPoint((ACol2 + 1) * (W + 4) - 1, (ARow2 + 1) * (H + 4) - 1));
}

void TCustomSelector::GetCellRect(int ACol, int ARow, QRect& Rect) const { GetCellsRect(ACol, ARow, ACol, ARow, Rect); }

void TCustomSelector::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  // Shifting by 2 splits each 4-pixel gap between its two neighbours: with width 12, x = 17 still
  // gives column 0 and x = 18 gives column 1. The result is not clamped and may lie outside the
  // grid; SelectCell clamps it.
  ACol = (X - 2) / (FGridColWidth + 4);
  ARow = (Y - 2) / (FGridRowHeight + 4);
}

QSize TCustomSelector::PopupImageSize() const {
  QRect R;
  GetCellsRect(0, 0, FGridColCount - 1, FGridRowCount - 1, R);
  return QSize(R.right() + 1 + 4, R.bottom() + 1 + 4);
}

void TCustomSelector::HotTrackCell(int ACol, int ARow, const QRect& Rect) {
  (void)Rect;
  // Mouse moves within one cell return here, which saves repainting the whole grid for each of
  // them.
  if (ACol == FLastCol && ARow == FLastRow) return;
  FLastCol = ACol;
  FLastRow = ARow;
  if (FPopupImage) FPopupImage->update();
}

void TCustomSelector::PaintValue(QPainter& Canvas, const QRect& Rect, int ACol, int ARow) {
  QRect R = Rect;
  if (FImages) {
    DrawImageForState(&Canvas, R.left(), (R.top() + R.bottom() + 1) / 2 - 8, isEnabled() ? 1 : 0, FImageIndex,
                      FImages);
    // An image list takes 18 pixels from the left even when the index is -1; the value handler
    // gets what remains.
    R.setLeft(R.left() + 18);
  }
  if (FOnPaintValue) FOnPaintValue(this, Canvas, R, ACol, ARow);
}

void TCustomSelector::ButtonClick() {
  if (!isEnabled()) return;
  if (TabStop()) setFocus(Qt::OtherFocusReason);
  DropDown();
}

void TCustomSelector::ReplacePopupControl(QWidget* Control) {
  if (!Control || Control == FPopupImage) return;
  if (IsDroppedDown()) CloseUp(false);
  // Only the built-in grid is deleted. FPopupImage is a QPointer, so it turns null by itself
  // before the new control is stored.
  if (dynamic_cast<TPopupImage*>(FPopupImage.data())) delete FPopupImage.data();
  FPopupImage = Control;
  Control->hide();
}

void TCustomSelector::DropDown() {
  // Passing this matters: if the selector's own popup were closed here, the test below would find
  // it closed and open it again instead of toggling it.
  CloseActiveSelector(this);
  QToolTip::hideText();
  if (IsDroppedDown()) CloseUp(false);
  else if (isEnabled()) {
    FSelectorImage->repaint();
    ShowPopup();
  }
}

// A handler that sets Handled stops the opening before anything is shown or recorded, so no
// OnCloseUp follows.
void TCustomSelector::ShowPopup() {
  if (OnDropDown) {
    bool Handled = false;
    OnDropDown(this, Handled);
    if (Handled) return;
  }
  if (!FPopupImage) return;
  FLastCol = FLastRow = -1;
  QWidget* C = FPopupImage;
  C->setParent(FPopupWindow);
  C->setFocusPolicy(Qt::NoFocus);
  QSize Size;
  if (auto* Image = dynamic_cast<TPopupImage*>(C)) {
    Image->Counter = 0;
    Size = PopupImageSize();
    Image->setGeometry(QRect(QPoint(0, 0), Size));
  } else {
    C->move(0, 0);
    Size = C->size();
  }
  // Changing the parent hides a widget, and ReplacePopupControl hides its control too, so it must
  // be shown explicitly.
  C->show();
  QScreen* S = screen() ? screen() : QGuiApplication::primaryScreen();
  const QPoint Origin = mapToGlobal(QPoint(0, 0));
  const QPoint Pos = TCustomComplexEdit::PopupPosition(Origin, height(), Size, S->availableGeometry(), true);
  FOpenedUpward = Pos.y() < Origin.y();
  // Set before resize, because Qt will not make a window narrower than its minimum.
  FPopupWindow->setMinimumWidth(C->minimumWidth());
  FPopupWindow->resize(Size);
  FPopupWindow->move(Pos);
  FPopupWindow->show();
  FPopupWindow->raise();
  if (!FCloser) FCloser = new TSelectorPopupCloser(this);
  qApp->installEventFilter(FCloser);
  GActiveSelector = this;
}

void TCustomSelector::CloseUp(bool ValueSelected) {
  // Closing twice is harmless: focus loss, an outside press and the destructor may all ask, and
  // only the first call reports OnCloseUp.
  if (!IsDroppedDown() || GSelectorClosing) return;
  GSelectorClosing = true;
  // Clears the flag on leaving the function, also when a handler throws; otherwise no selector
  // could close again.
  struct TRelease {
    ~TRelease() { GSelectorClosing = false; }
  } Release;
  QToolTip::hideText();
  if (FCloser) qApp->removeEventFilter(FCloser);
  FPopupWindow->hide();
  if (GActiveSelector == this) GActiveSelector = nullptr;
  FLastCol = FLastRow = -1;
  FSelectorImage->update();
  if (OnCloseUp) OnCloseUp(this, ValueSelected);
}

void TCustomSelector::SelectCellAt(int X, int Y) {
  // Closes first, so handlers receive OnCloseUp(true) before OnChange, and OnChange runs with the
  // popup already gone.
  CloseUp(true);
  int Col = 0, Row = 0;
  MouseToCell(X, Y, Col, Row);
  SelectCell(Col, Row);
}

void TCustomSelector::SelectCell(int ACol, int ARow) {
  ACol = std::clamp(ACol, 0, FGridColCount - 1);
  ARow = std::clamp(ARow, 0, FGridRowCount - 1);
  // Choosing the current cell again is silent unless None was set; then it counts as a change
  // because the value reappears.
  if (ACol == FCurCol && ARow == FCurRow && !FNone) return;
  FNone = false;
  FCurCol = uint8_t(ACol);
  FCurRow = uint8_t(ARow);
  Change();
  FSelectorImage->update();
}

void TCustomSelector::Change() {
  if (OnChange) OnChange(this);
  FSelectorImage->update();
}

void TCustomSelector::keyPressEvent(QKeyEvent* E) {
  // Other modifiers, such as the keypad one, are masked out so they do not spoil the match.
  const Qt::KeyboardModifiers M = E->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if ((E->key() == Qt::Key_F4 && M == Qt::NoModifier) || (E->key() == Qt::Key_Down && M == Qt::AltModifier)) {
    ButtonClick();
    E->accept();
    return;
  }
  // Escape is taken only while the popup is open; otherwise it goes to the base class and can
  // reach a parent dialog.
  if (E->key() == Qt::Key_Escape && IsDroppedDown()) {
    CloseUp(false);
    E->accept();
    return;
  }
  QWidget::keyPressEvent(E);
}

void TCustomSelector::focusInEvent(QFocusEvent* E) {
  QWidget::focusInEvent(E);
  FSelectorImage->update();
}

void TCustomSelector::focusOutEvent(QFocusEvent* E) {
  // The button, the box and the popup control refuse focus, so using them does not end up here and
  // close the popup.
  CloseUp(false);
  QWidget::focusOutEvent(E);
  FSelectorImage->update();
}

void TCustomSelector::resizeEvent(QResizeEvent* E) {
  QWidget::resizeEvent(E);
  AdjustSize();
}

void TCustomSelector::moveEvent(QMoveEvent* E) {
  QWidget::moveEvent(E);
  UpdateButtonBounds();
}

void TCustomSelector::changeEvent(QEvent* E) {
  QWidget::changeEvent(E);
  if (E->type() == QEvent::EnabledChange) {
    CloseUp(false);
    FSpdButton->setEnabled(isEnabled());
    FSelectorImage->update();
  }
}

bool TCustomSelector::event(QEvent* E) {
  // While the popup is open the selector wants every key (Tab, Esc, arrows).
  if (E->type() == QEvent::ShortcutOverride && IsDroppedDown()) {
    // An accepted ShortcutOverride makes Qt deliver the key as a normal key press instead of
    // triggering a shortcut.
    E->accept();
    return true;
  }
  return QWidget::event(E);
}

}  // namespace tavex
