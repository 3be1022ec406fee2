/*
 * Labels measure, size, hint and paint their caption through the formatted-text functions. Each
 * setter that checks for a change ignores an equal value, then runs whatever depends on the new
 * one: a repaint, a new measurement in AdjustBounds or a new shortcut grab. Resize and font events
 * lead to AdjustBounds too, so a flag guards it against its own resize. The accelerator key and a
 * left click both end in FocusTarget.
 */
#include "core/formatted/text_label.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <climits>

namespace tavex {

TCustomTextLabel::TCustomTextLabel(QWidget* Parent) : QWidget(Parent) {
  resize(65, 17);
  // The label paints its own background (or none when transparent).
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setAutoFillBackground(false);
}

TCustomTextLabel::~TCustomTextLabel() = default;

void TCustomTextLabel::SetCaption(const QString& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  UpdateShortcut();
  AdjustBounds();
  update();
}

void TCustomTextLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  update();
}

void TCustomTextLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustBounds();
}

void TCustomTextLabel::SetAutoHint(bool Value) {
  if (FAutoHint == Value) return;
  FAutoHint = Value;
  AdjustBounds();
}

void TCustomTextLabel::SetStyle(TTextLabelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  AdjustBounds();
  update();
}

void TCustomTextLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  UpdateShortcut();
  AdjustBounds();
  update();
}

void TCustomTextLabel::SetTopIndexOffset(int Value) {
  if (FTopIndexOffset == Value) return;
  FTopIndexOffset = Value;
  AdjustBounds();
  update();
}

void TCustomTextLabel::SetBottomIndexOffset(int Value) {
  if (FBottomIndexOffset == Value) return;
  FBottomIndexOffset = Value;
  AdjustBounds();
  update();
}

void TCustomTextLabel::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  update();
}

void TCustomTextLabel::AdjustBounds() {
  // The resize below can deliver a resizeEvent, which calls this method again; the flag makes that
  // nested call return at once.
  if (FAdjusting) return;
  FAdjusting = true;
  try {
    // The nearly unlimited width yields the caption's natural width, which the fit test below
    // needs.
    const QSize size = FormattedTextExtent(FCaption, FStyle, font(), FBottomIndexOffset, FTopIndexOffset,
                                           FShowAccelChar, FAlignment, QRect(0, 0, INT_MAX / 4, height()));
    if (FAutoSize) {
      resize(size);
      // A label sized to its caption needs no hint. With AutoHint off, a tool tip set from outside
      // stays untouched.
      if (FAutoHint) setToolTip(QString());
    } else if (FAutoHint) {
      // One short dimension is enough for a hint: a 20 by 17 label with a caption 80 wide shows
      // it.
      if (width() >= size.width() && height() >= size.height())
        setToolTip(QString());
      else
        setToolTip(IsFormattedStyle(FStyle) ? FormattedTextToPlain(FCaption) : FCaption);
    }
  } catch (...) {
    // A label that cannot measure itself keeps its size.
  }
  // Reached after an exception as well, since the handler swallows it; otherwise the label would
  // never measure itself again.
  FAdjusting = false;
}

void TCustomTextLabel::UpdateShortcut() {
  // Id 0 means nothing is grabbed. The old key is released first, so the label holds at most one.
  if (FShortcutId) releaseShortcut(FShortcutId);
  FShortcutId = 0;
  if (!FShowAccelChar) return;
  // The mark-up is removed before the search for "&", so "$+b&File" still gives Alt+F.
  const QString plain = IsFormattedStyle(FStyle) ? FormattedTextToPlain(FCaption) : FCaption;
  const QKeySequence key = QKeySequence::mnemonic(plain);
  if (!key.isEmpty()) FShortcutId = grabShortcut(key);
}

void TCustomTextLabel::FocusTarget() {
  // The QPointer reads as null once the linked control is destroyed.
  if (!isEnabled() || !FFocusControl) return;
  if (FFocusControl->isEnabled() && FFocusControl->focusPolicy() != Qt::NoFocus) FFocusControl->setFocus(Qt::ShortcutFocusReason);
}

bool TCustomTextLabel::event(QEvent* e) {
  if (e->type() == QEvent::Shortcut) {
    auto* se = static_cast<QShortcutEvent*>(e);
    if (se->shortcutId() == FShortcutId && FShowAccelChar) {
      FocusTarget();
      // The key counts as handled even when FocusTarget found nothing to focus.
      return true;
    }
  }
  return QWidget::event(e);
}

void TCustomTextLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The brush carries the background and the pen the text colour, so both must be set before the
  // drawing call.
  p.setBrush(ToQColor(FColor));
  p.setPen(palette().color(QPalette::WindowText));
  p.setFont(font());
  DrawFormattedTextEx(p, FCaption, FStyle, IsTransparent(), FBottomIndexOffset, FTopIndexOffset, FShowAccelChar,
                      isEnabled(), FAlignment, rect());
}

void TCustomTextLabel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // With AutoSize on, this returns the label to its measured size after a resize from outside;
  // otherwise it refreshes the hint.
  AdjustBounds();
}

void TCustomTextLabel::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::FontChange) AdjustBounds();
  if (e->type() == QEvent::EnabledChange) update();
}

void TCustomTextLabel::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && FShowAccelChar) FocusTarget();
  QWidget::mousePressEvent(e);
}

void TCustomTextLabel::enterEvent(QEnterEvent* e) {
  QWidget::enterEvent(e);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TCustomTextLabel::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  if (OnMouseLeave) OnMouseLeave(this);
}

TTextLabel::TTextLabel(QWidget* Parent) : TCustomTextLabel(Parent) {}

void TTextLabel::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  update();
}

TStaticLabel::TStaticLabel(QWidget* Parent) : TCustomTextLabel(Parent) {}

}  // namespace tavex
