/*
 * Lays out and paints captioned panels, check boxes and radio buttons with formatted text, and a
 * picture box. Painting measures the caption afresh instead of keeping a cached rectangle. The
 * button controls wrap a real Qt button: it holds the checked state and the focus, while the outer
 * control draws the text and turns changes into click callbacks. Where the size depends on the
 * themed or classic look, a remembered flag is compared at the next paint and the layout is redone
 * before drawing. The check panel joins both halves and takes its frame position from the height
 * of its check box.
 */
#include "controls/panels/group_panels.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "controls/drawing/drawing.h"
#include "controls/kit/themes.h"
#include "platform/ui/image_list.h"

namespace tavex {

namespace {

// Re-entrancy guard for TCustomAutoButtonControl::Resize, whose own resize() call can come back
// through resizeEvent. It is one flag for all controls, so while one is being sized a nested call
// on another returns at once too.
bool GSizingAutoButton = false;

int CheckMarkWidth(const QWidget* W) { return W->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, W); }
int CheckMarkHeight(const QWidget* W) { return W->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, W); }

// Picks the Active group even when the window is inactive, so the caption changes colour only with
// the enabled state.
QColor GroupCaptionColor(const QWidget* W, bool Enabled) {
  return W->palette().color(Enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
}

}  // namespace

// --- TGroupPanel ----------------------------------------------------------------

TGroupPanel::TGroupPanel(QWidget* Parent) : QWidget(Parent) { FLastThemes = UseVisualStyles(); }

void TGroupPanel::SetCaption(const QString& Value) {
  FCaption = Value;
  update();
}

void TGroupPanel::SetStyle(TTextLabelStyle Value) {
  FStyle = Value;
  update();
}

QRect TGroupPanel::CaptionRect() const {
  // Zero width leaves no gap in the frame, but the font height is kept so that FrameRect still
  // puts the top line where it would run with a caption.
  if (FCaption.isEmpty()) return QRect(0, 0, 0, fontMetrics().height());
  const QSize S = FormattedTextExtent(FCaption, FStyle, font(), FBottomIndexOffset, FTopIndexOffset, false,
                                      taLeftJustify, rect());
  QRect R(0, 0, S.width() + 1, S.height());
  if (layoutDirection() == Qt::RightToLeft) {
    // QRect::right() is inclusive, hence the extra 1: at width 200 the last caption column is 191,
    // leaving 8 free pixels.
    R.moveRight(width() - 8 - 1);
  } else {
    R.moveLeft(8);
    // A caption that would run into the right margin is cut there, and the narrower rectangle is
    // what the text is later drawn into.
    if (R.right() + 1 > width() - 8) R.setRight(width() - 8 - 1);
  }
  return R;
}

QRect TGroupPanel::FrameRect() const {
  QRect R = rect();
  const QRect C = CaptionRect();
  // A positive margin fixes the top line; otherwise it runs through the middle of the caption. A
  // caption 16 high at y 0 has bottom 15, giving (0 + 15 + 1) / 2 = 8. Only the top edge moves,
  // the bottom stays at the widget's edge.
  R.setTop(FTopMargin > 0 ? FTopMargin : (C.top() + C.bottom() + 1) / 2);
  return R;
}

void TGroupPanel::paintEvent(QPaintEvent*) {
  // Must come before the rectangles are read: an override may lay out the caption anew, and C and
  // F would otherwise describe the old layout.
  BeforePaint();
  QPainter P(this);
  P.setFont(font());
  const QRect C = CaptionRect();
  const QRect F = FrameRect();
  P.save();
  // The caption area is cut out of the clip so that the frame line stops beside the text. The
  // restore() below lifts the clip again, without which the caption itself would not appear.
  P.setClipRegion(QRegion(rect()).subtracted(QRegion(C)));
  if (UseVisualStyles()) {
    QStyleOptionFrame O;
    O.initFrom(this);
    O.rect = F;
    O.lineWidth = 1;
    O.features = QStyleOptionFrame::None;
    style()->drawPrimitive(QStyle::PE_FrameGroupBox, &O, &P, this);
  } else {
    // An etched line from two rectangles one pixel apart, the dark one drawn last. drawRect with a
    // one pixel pen reaches one pixel past the rectangle's width, hence the shrinking: for a frame
    // 200 wide at x 0, dark falls on columns 0 and 198, light on 1 and 199.
    const QRect R = F.adjusted(0, 0, -1, -1);
    P.setPen(palette().color(QPalette::Light));
    P.drawRect(R.adjusted(1, 1, 0, 0));
    P.setPen(palette().color(QPalette::Dark));
    P.drawRect(R.adjusted(0, 0, -1, -1));
  }
  P.restore();
  // A check panel's caption is painted by its child check box, not here.
  if (!FCaption.isEmpty() && !dynamic_cast<TCheckPanel*>(this)) {
    P.setPen(GroupCaptionColor(this, isEnabled()));
    DrawFormattedTextEx(P, FCaption, FStyle, true, FBottomIndexOffset, FTopIndexOffset, false, isEnabled(),
                        taLeftJustify, C);
  }
}

void TGroupPanel::changeEvent(QEvent* E) {
  QWidget::changeEvent(E);
  if (E->type() == QEvent::EnabledChange) update();
}

// --- TCustomAutoButtonControl -----------------------------------------------------

TCustomAutoButtonControl::TCustomAutoButtonControl(QWidget* Parent) : QWidget(Parent) {}

// Takes over the inner button, which becomes a Qt child and is destroyed with this control. A
// derived constructor has to call this before using the other methods, since most of them use
// FCheckBox without a null test. The button's own text is emptied because the caption is painted
// by the outer control.
void TCustomAutoButtonControl::Init(QAbstractButton* Button) {
  FCheckBox = Button;
  FCheckBox->setParent(this);
  FCheckBox->setText(QString());
  FCheckBox->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(FCheckBox, &QAbstractButton::clicked, this, [this] { RaiseClick(); });
  Resize();
}

// The single gate for click callbacks: muting through FClicksDisabled works for user clicks and
// for changes made in code alike.
void TCustomAutoButtonControl::RaiseClick() {
  if (!FClicksDisabled && FOnClick) FOnClick(this);
}

void TCustomAutoButtonControl::SetCaption(const QString& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Resize();
  update();
}

void TCustomAutoButtonControl::SetStyle(TTextLabelStyle Value) {
  FStyle = Value;
  Resize();
  update();
}

void TCustomAutoButtonControl::SetHeaderMode(bool Value) {
  FHeaderMode = Value;
  update();
}

void TCustomAutoButtonControl::SetAutoSize(bool Value) {
  FAutoSize = Value;
  Resize();
}

void TCustomAutoButtonControl::SetDeltaWidth(int Value) {
  FDeltaWidth = Value;
  Resize();
}

void TCustomAutoButtonControl::SetChecked(bool Value) { FCheckBox->setChecked(Value); }

int TCustomAutoButtonControl::TextOffset() const {
  // pointSize() is -1 for a font sized in pixels, so pixels are converted at 96 per inch: 24
  // pixels give 18 points. With a 13 pixel indicator the offset is then 13 + 2 + 6 = 21 themed, or
  // 23 in the classic look.
  const int Points = std::abs(font().pointSize() > 0 ? font().pointSize() : font().pixelSize() * 72 / 96);
  return CheckMarkWidth(this) + 2 + Points / 3 + (UseVisualStyles() ? 0 : 2);
}

// Computes the control's size from the caption and centres the inner button vertically. A text of
// 80 by 16 with offset 21, delta 10 and a 13 pixel indicator gives 111 by 20, with the button at y
// (20 - 13) / 2 = 3. Without a caption the control shrinks to the indicator and the delta is not
// applied.
void TCustomAutoButtonControl::Resize() {
  if (!FCheckBox || GSizingAutoButton) return;
  GSizingAutoButton = true;
  // Clears the guard on every way out, an exception included; a guard left set would stop all
  // later sizing.
  struct TClear {
    ~TClear() { GSizingAutoButton = false; }
  } Clear;
  // Remembers the look this layout was made for; paintEvent compares it to find out that the
  // offset is stale.
  FSizedThemed = UseVisualStyles();
  const int BW = CheckMarkWidth(this), BH = CheckMarkHeight(this);
  int H = BH, W = BW;
  if (!FCaption.isEmpty()) {
    const QSize S = FormattedTextExtent(FCaption, FStyle, font(), FBottomIndexOffset, FTopIndexOffset, true,
                                        taLeftJustify, QRect(0, 0, 10000, 10000));
    H = std::max(S.height() + 4, BH);
    W = S.width() + TextOffset() + FDeltaWidth;
  }
  if (FAutoSize) resize(W, H);
  // Read after the resize above, so height() is the new one. With auto size off it is whatever the
  // owner set, and the button is squeezed to fit a lower control.
  const int IH = std::min(BH, height());
  FCheckBox->setGeometry(0, (height() - IH) / 2, BW, IH);
  update();
}

QRect TCustomAutoButtonControl::TextRect() const {
  const QSize S = FormattedTextExtent(FCaption, FStyle, font(), FBottomIndexOffset, FTopIndexOffset, true,
                                      taLeftJustify, QRect(0, 0, 10000, 10000));
  // For a control 20 high and text 16 high this is (20 - 16 - 1) / 2 = 1, so the text covers rows
  // 1 to 16.
  const int Top = (height() - S.height() - 1) / 2;
  return QRect(QPoint(TextOffset(), Top), QPoint(width() - 1, Top + S.height() - 1));
}

QRect TCustomAutoButtonControl::FocusRect() const {
  const QSize S = FormattedTextExtent(FCaption, FStyle, font(), FBottomIndexOffset, FTopIndexOffset, true,
                                      taLeftJustify, QRect(0, 0, 10000, 10000));
  QRect R = TextRect();
  // Delphi-style edges: right exclusive, then the frame one beyond it.
  int Right = R.right() + 1;
  // When there is room to spare the frame hugs the text instead of the control: left 21 and text
  // width 80 give Right = 100. When the text is cut, Right stays at the control's width, one past
  // its last column.
  if (Right - R.left() >= S.width()) Right = R.left() + S.width() - 1;
  return QRect(QPoint(R.left() - 2, R.top()), QPoint(Right + 1 - 1, R.bottom()));
}

void TCustomAutoButtonControl::paintEvent(QPaintEvent*) {
  // The text offset depends on the look.
  if (FSizedThemed != UseVisualStyles()) Resize();
  // Without a caption only the inner button is visible, and it paints itself.
  if (FCaption.isEmpty()) return;
  QPainter P(this);
  P.setFont(font());
  // Keeps the background fill and the text out of the area that belongs to the inner button.
  P.setClipRegion(QRegion(rect()).subtracted(QRegion(FCheckBox->geometry())));
  const QWidget* Parent = parentWidget();
  P.fillRect(rect(), UseVisualStyles() && Parent ? Parent->palette().color(QPalette::Window)
                                                 : palette().color(QPalette::Window));
  const QRect R = TextRect();
  P.setPen(FHeaderMode && UseVisualStyles() ? GroupCaptionColor(this, isEnabled())
                                            : palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                                              QPalette::WindowText));
  DrawFormattedTextEx(P, FCaption, FStyle, true, FBottomIndexOffset, FTopIndexOffset, true, isEnabled(),
                      taLeftJustify, R);
  // The inner button has the focus but the frame goes around the caption, so it is drawn here; the
  // internal button classes ask for this repaint when their focus changes.
  if (FCheckBox->hasFocus()) {
    P.setBrush(Qt::white);
    P.setPen(QPen(Qt::black, 1, Qt::DotLine));
    P.setBrush(Qt::NoBrush);
    P.drawRect(FocusRect().adjusted(0, 0, -1, -1));
  }
}

// Handles presses beside the inner button, which receives its own mouse events. The action happens
// on press, not on release.
void TCustomAutoButtonControl::mousePressEvent(QMouseEvent*) {
  FCheckBox->setFocus(Qt::MouseFocusReason);
  PressInner();
}

void TCustomAutoButtonControl::changeEvent(QEvent* E) {
  QWidget::changeEvent(E);
  if (E->type() == QEvent::FontChange) Resize();
  if (E->type() == QEvent::EnabledChange) {
    // Overwrites whatever enabled state the button was given separately, so the two stay equal
    // after each change.
    FCheckBox->setEnabled(isEnabled());
    update();
  }
}

void TCustomAutoButtonControl::resizeEvent(QResizeEvent* E) {
  QWidget::resizeEvent(E);
  // Centres the button again after a resize from outside. With auto size on, this also puts the
  // computed size back.
  Resize();
}

void TInternalCheckBox::focusInEvent(QFocusEvent* E) {
  QCheckBox::focusInEvent(E);
  // The focus frame is drawn by the outer control, which gets no focus event of its own when the
  // inner button does.
  if (parentWidget()) parentWidget()->update();
}

void TInternalCheckBox::focusOutEvent(QFocusEvent* E) {
  QCheckBox::focusOutEvent(E);
  if (parentWidget()) parentWidget()->update();
}

void TInternalRadioButton::focusInEvent(QFocusEvent* E) {
  QRadioButton::focusInEvent(E);
  if (parentWidget()) parentWidget()->update();
}

void TInternalRadioButton::focusOutEvent(QFocusEvent* E) {
  QRadioButton::focusOutEvent(E);
  if (parentWidget()) parentWidget()->update();
}

// --- TAutoCheckBox / TAutoRadioButton ------------------------------------------------

TAutoCheckBox::TAutoCheckBox(QWidget* Parent) : TCustomAutoButtonControl(Parent) { Init(new TInternalCheckBox); }

TCheckBoxState TAutoCheckBox::GetState() const {
  switch (Box()->checkState()) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
  }
}

// Writes the state and raises a click only if it differs from the previous one. Asking for
// cbGrayed also switches AllowGrayed on, and it stays on afterwards. Qt emits no clicked signal
// for setCheckState, so the callback is raised by hand.
void TAutoCheckBox::SetState(TCheckBoxState Value) {
  if (Value == cbGrayed && !AllowGrayed()) SetAllowGrayed(true);
  const TCheckBoxState Was = GetState();
  Box()->setCheckState(Value == cbChecked ? Qt::Checked : Value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
  // A change of state in code is a click, as the box's own change is.
  if (Was != Value) RaiseClick();
}

// Goes through SetState, so unlike the base version a change made in code raises a click.
void TAutoCheckBox::SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }

void TAutoCheckBox::SetCheckedSilently(bool Value) {
  // The earlier value is restored rather than false, so a call made while clicks are already muted
  // does not unmute them.
  const bool Was = FClicksDisabled;
  FClicksDisabled = true;
  struct TRestore {
    bool& F;
    bool V;
    ~TRestore() { F = V; }
  } Restore{FClicksDisabled, Was};
  SetChecked(Value);
}

// click() emits clicked, which reaches RaiseClick through the connection made in Init; with grayed
// allowed it steps through three states.
void TAutoCheckBox::PressInner() { Box()->click(); }

TAutoRadioButton::TAutoRadioButton(QWidget* Parent) : TCustomAutoButtonControl(Parent) {
  auto* R = new TInternalRadioButton;
  // Qt's automatic exclusion works among buttons with the same parent, but each inner button sits
  // in a control of its own. CheckedChanged does the grouping instead.
  R->setAutoExclusive(false);
  Init(R);
  // Follows Init because that makes the connection being removed. toggled replaces clicked: it
  // also reports changes made in code, and stays silent when a checked button is checked again.
  QObject::disconnect(FCheckBox, &QAbstractButton::clicked, this, nullptr);
  QObject::connect(FCheckBox, &QAbstractButton::toggled, this, [this](bool C) { CheckedChanged(C); });
  SetTabStop(false);
}

void TAutoRadioButton::SetChecked(bool Value) { FCheckBox->setChecked(Value); }

void TAutoRadioButton::PressInner() { FCheckBox->setChecked(true); }

// Runs on each real change of state. Checking this button unchecks the other radio controls
// directly under the same parent; each of those comes back here with false, drops its tab stop and
// goes no further, so the calls do not recurse endlessly.
void TAutoRadioButton::CheckedChanged(bool Checked) {
  SetTabStop(Checked);
  if (Checked && parentWidget())
    // No meta-object of its own: find the siblings by their C++ type.
    for (QWidget* W : parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (auto* B = dynamic_cast<TAutoRadioButton*>(W); B && B != this) B->SetChecked(false);
  // Raised last, so the handler finds the siblings already unchecked.
  if (Checked) RaiseClick();
}

// --- TCheckPanel ---------------------------------------------------------------------

TCheckPanel::TCheckPanel(QWidget* Parent) : TGroupPanel(Parent) {
  FCheckBox = new TAutoCheckBox(this);
  FCheckBox->move(8, 0);
  FCheckBox->SetHeaderMode(true);
  // Replaces the sender with the panel. OnClick is looked up at each click, so it may be assigned
  // or changed at any time after construction.
  FCheckBox->SetOnClick([this](QObject*) {
    if (OnClick) OnClick(this);
  });
  FCheckBox->SetStyle(tlsFormattedEndEllipsis);
  FCheckBox->SetCaption(QStringLiteral("CheckPanel"));
  FLastThemes = UseVisualStyles();
  UpdateCheckBox();
}

void TCheckPanel::SetCaption(const QString& Value) {
  // The text lives in the check box alone; the base caption stays empty, and so does what
  // Caption() returns for this panel.
  FCheckBox->SetCaption(Value);
  UpdateCheckBox();
}

void TCheckPanel::SetStyle(TTextLabelStyle Value) {
  FCheckBox->SetStyle(Value);
  update();
}

void TCheckPanel::SetChecked(bool Value) {
  // During loading the state is written without a click; otherwise a real change raises one.
  if (FLoading) FCheckBox->SetCheckedSilently(Value);
  else FCheckBox->SetChecked(Value);
}

void TCheckPanel::SetDeltaWidth(int Value) {
  FDeltaWidth = Value;
  UpdateCheckBox();
}

QRect TCheckPanel::CaptionRect() const { return FCheckBox->geometry(); }

QRect TCheckPanel::ClientRect() const {
  QRect R = rect();
  R.setTop(FCheckBox->y() + FCheckBox->height());
  return R;
}

// Brings everything derived from the check box up to date. The order matters: the font decides the
// size, and the height is read afterwards. A box 20 high at y 0 puts the frame line at 10 and
// starts the contents area at 20. lower() places the box beneath the panel's other children.
void TCheckPanel::UpdateCheckBox() {
  FCheckBox->setFont(font());
  FCheckBox->Resize();
  FCheckBox->lower();
  FTopMargin = FCheckBox->height() / 2;
  setContentsMargins(0, FCheckBox->y() + FCheckBox->height(), 0, 0);
  update();
}

void TCheckPanel::BeforePaint() {
  // The comparison is needed because UpdateCheckBox requests a repaint: done on each paint, it
  // would keep the panel repainting without end.
  if (FLastThemes != UseVisualStyles()) {
    FLastThemes = UseVisualStyles();
    UpdateCheckBox();
  }
}

void TCheckPanel::changeEvent(QEvent* E) {
  TGroupPanel::changeEvent(E);
  if (E->type() == QEvent::FontChange) UpdateCheckBox();
}

// --- TImageListBox -----------------------------------------------------------------------

TImageListBox::TImageListBox(QWidget* Parent) : QWidget(Parent) {
  setFocusPolicy(Qt::NoFocus);
  resize(32, 32);
}

void TImageListBox::SetImages(ui::TImageList* Value) {
  FImages = Value;
  AdjustToImages();
}

void TImageListBox::SetImageIndex(int Value) {
  // Anything below -1 is stored as -1, so -5 reads back as -1.
  FImageIndex = std::max(Value, -1);
  update();
}

void TImageListBox::SetCenter(bool Value) {
  FCenter = Value;
  // An auto-sized box has the size of the picture, so centring moves nothing and no repaint is
  // needed.
  if (!FAutoSize) update();
}

void TImageListBox::SetDisableMode(TDisableDrawMode Value) {
  FDisableMode = Value;
  update();
}

void TImageListBox::SetAutoSize(bool Value) {
  FAutoSize = Value;
  AdjustToImages();
}

void TImageListBox::AdjustToImages() {
  // Without a list the current size is kept and only a repaint follows.
  if (FAutoSize && FImages) resize(FImages->Width(), FImages->Height());
  update();
}

void TImageListBox::paintEvent(QPaintEvent*) {
  QPainter P(this);
  const QWidget* Parent = parentWidget();
  P.fillRect(rect(), (Parent ? Parent->palette() : palette()).color(QPalette::Window));
  if (!FImages) return;
  // A 16 pixel picture in a 32 pixel box starts at (32 - 16) / 2 = 8 and covers pixels 8 to 23.
  const int X = FCenter ? (width() - FImages->Width()) / 2 : 0;
  const int Y = FCenter ? (height() - FImages->Height()) / 2 : 0;
  // The mode selects the drawing routine for the enabled look too; each routine is told the
  // enabled state.
  if (FDisableMode == ddmFade) DrawImageForState(&P, X, Y, isEnabled() ? 1 : 0, FImageIndex, FImages);
  else FImages->Draw(P, X, Y, FImageIndex, isEnabled());
}

void TImageListBox::changeEvent(QEvent* E) {
  QWidget::changeEvent(E);
  if (E->type() == QEvent::EnabledChange) update();
}

}  // namespace tavex
