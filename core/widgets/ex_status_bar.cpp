/*
 * Sizes and paints the status bar and keeps its panels in step with it. Panel setters store a
 * value and then call back into the bar, either for a full layout when widths may change or for a
 * mere repaint. LayoutPanels writes the computed widths straight into the panels, PanelRect adds
 * them up into positions, and paintEvent draws from those positions into an off-screen pixmap. The
 * panels are owned by the bar's list and hold a plain pointer back to it, which may be null.
 */
#include "core/widgets/ex_status_bar.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <climits>

#include "core/colours/colours.h"

namespace tavex {

namespace {

// The cast goes by number, so the first five panel styles must stay in the same order as the label
// styles they stand for. spsOwnerDraw has no counterpart and gets a formatted style as a stand-by.
TTextLabelStyle LabelStyle(TExStatusPanelStyle style) {
  return style == spsOwnerDraw ? tlsFormattedEndEllipsis : TTextLabelStyle(int(style));
}

void Frame3D(QPainter& p, const QRect& r, TColor topLeft, TColor bottomRight) {
  p.setPen(ToQColor(topLeft));
  p.drawLine(r.left(), r.top(), r.right(), r.top());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom());
  p.setPen(ToQColor(bottomRight));
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

}  // namespace

// ---- TExStatusPanel ----

TExStatusPanel::TExStatusPanel(TExStatusBar* Bar) : FBar(Bar), FFont(Bar ? Bar->font() : QFont()) {}

// Found by a linear search for the address, so the index shifts when an earlier panel is deleted;
// a panel without a bar reports -1.
int TExStatusPanel::Index() const { return FBar ? FBar->FPanels.IndexOf(this) : -1; }

void TExStatusPanel::Changed() {
  if (FBar) FBar->LayoutPanels();
}

void TExStatusPanel::SetText(const QString& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed();
}

// For an auto-sized or floating panel the layout that follows may overwrite this value at once.
void TExStatusPanel::SetWidth(int Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  Changed();
}

void TExStatusPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  if (FBar) FBar->update();
}

void TExStatusPanel::SetBevel(TStatusPanelBevel Value) {
  FBevel = Value;
  if (FBar) FBar->update();
}

void TExStatusPanel::SetStyle(TExStatusPanelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

void TExStatusPanel::SetAutoSize(bool Value) {
  FAutoSize = Value;
  // The two sizing modes exclude each other, since LayoutPanels takes a floating panel out before
  // it looks at FAutoSize.
  if (Value) FFloatSize = false;
  Changed();
}

void TExStatusPanel::SetFloatSize(bool Value) {
  FFloatSize = Value;
  if (Value) {
    FAutoSize = false;
    // One floating panel per bar.
    if (FBar)
      for (int i = 0; i < FBar->FPanels.Count(); ++i)
        if (FBar->FPanels.Items(i) != this) FBar->FPanels.Items(i)->FFloatSize = false;
  }
  Changed();
}

void TExStatusPanel::SetMinAutoWidth(int Value) {
  Value = qMax(0, Value);
  if (FMinAutoWidth == Value) return;
  FMinAutoWidth = Value;
  if (FAutoSize) Changed();
}

void TExStatusPanel::SetAutoSizeGranularity(int Value) {
  Value = qMax(0, Value);
  if (FAutoSizeGranularity == Value) return;
  FAutoSizeGranularity = Value;
  Changed();
}

void TExStatusPanel::SetFont(const QFont& Value) {
  FFont = Value;
  FParentFont = false;
  Changed();
}

// Turning this off leaves the current font in place as the panel's own; turning it on copies the
// bar's font over it.
void TExStatusPanel::SetParentFont(bool Value) {
  FParentFont = Value;
  if (Value && FBar) FFont = FBar->font();
  Changed();
}

bool TExStatusPanel::StoredFont() const {
  if (FParentFont || !FBar) return false;
  // Only these attributes count, so a font that differs from the bar's in something else, such as
  // letter spacing, is not reported.
  const QFont& b = FBar->font();
  return FFont.family() != b.family() || FFont.styleHint() != b.styleHint() || FFont.fixedPitch() != b.fixedPitch() ||
         FFont.bold() != b.bold() || FFont.italic() != b.italic() || FFont.underline() != b.underline() ||
         FFont.strikeOut() != b.strikeOut() || FFont.pointSizeF() != b.pointSizeF() ||
         FFont.pixelSize() != b.pixelSize();
}

// ---- TExStatusPanels ----

TExStatusPanel* TExStatusPanels::Add() {
  FItems.push_back(std::make_unique<TExStatusPanel>(FStatusBar));
  TExStatusPanel* panel = FItems.back().get();
  if (FStatusBar) FStatusBar->LayoutPanels();
  return panel;
}

void TExStatusPanels::Delete(int Index) {
  FItems.erase(FItems.begin() + Index);
  if (FStatusBar) FStatusBar->LayoutPanels();
}

void TExStatusPanels::Clear() {
  FItems.clear();
  // With no panels left there is nothing to size, so a repaint is enough.
  if (FStatusBar) FStatusBar->update();
}

int TExStatusPanels::IndexOf(const TExStatusPanel* Panel) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Panel) return int(i);
  return -1;
}

// ---- TExStatusBar ----

TExStatusBar::TExStatusBar(QWidget* Parent) : QWidget(Parent), FPanels(this) {
  // Qt then skips erasing the background, so paintEvent has to cover every pixel.
  setAttribute(Qt::WA_OpaquePaintEvent);  // the bar paints its whole area
  resize(width(), 19);
  setMinimumHeight(19);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

TExStatusBar::~TExStatusBar() = default;

void TExStatusBar::SetSimplePanel(bool Value) {
  if (FSimplePanel == Value) return;
  FSimplePanel = Value;
  LayoutPanels();
  // Needed when the simple mode goes on, as LayoutPanels then returns before its own update. When
  // it goes off, the layout catches up with panel changes made meanwhile.
  update();
}

void TExStatusBar::SetSimpleText(const QString& Value) {
  FSimpleText = Value;
  if (FSimplePanel) update();
}

void TExStatusBar::SetSimpleTextStyle(TTextLabelStyle Value) {
  FSimpleTextStyle = Value;
  if (FSimplePanel) update();
}

void TExStatusBar::SetSizeGrip(bool Value) {
  FSizeGrip = Value;
  update();
}

// Adds slack so that the width does not jitter with every change of the text. With granularity 20,
// a panel of 100 needing 110 grows to 130; at 130 a need of 105 changes nothing, as 105 + 40 is
// not below 130; a need of 80 shrinks it to 100. Without granularity the width is simply W.
int TExStatusBar::AutoPanelWidth(int Current, int W, int Granularity) {
  if (Granularity <= 0) return W;
  if (Current < W) return W + Granularity;
  if (W + 2 * Granularity < Current) return W + Granularity;
  return Current;
}

// Runs after most panel changes, on resize and on a font change. Auto-sized panels are measured
// first, because the floating one takes what their sum leaves; widths of fixed and owner-drawn
// panels do not enter that sum.
void TExStatusBar::LayoutPanels() {
  if (FSimplePanel || FLayingOut) return;
  FLayingOut = true;
  int sum = 0;
  TExStatusPanel* floating = nullptr;
  for (int i = 0; i < FPanels.Count(); ++i) {
    TExStatusPanel* panel = FPanels.Items(i);
    if (panel->FFloatSize) {
      floating = panel;
      continue;
    }
    if (!panel->FAutoSize || panel->FStyle == spsOwnerDraw) continue;
    const QFont& f = panel->FParentFont ? font() : panel->FFont;
    // The huge width keeps the ellipsis styles from being measured as cut; a quarter of INT_MAX
    // leaves room for arithmetic on the rectangle.
    const QSize size = FormattedTextExtent(panel->FText, LabelStyle(panel->FStyle), f, 2, 2, false, taLeftJustify,
                                           QRect(0, 0, INT_MAX / 4, height()));
    int w = qMax(size.width() + 7, panel->FMinAutoWidth);
    w = AutoPanelWidth(panel->FWidth, w, panel->FAutoSizeGranularity);
    panel->FWidth = w;
    sum += w;
  }
  // The bar's height stands in for the grip's width. A bar of 500 by 20 with 300 taken by auto
  // panels leaves 500 - 20 - 300 - 10 = 170; a negative rest becomes 0.
  if (floating) floating->FWidth = qMax(0, width() - height() - sum - 10);
  FLayingOut = false;
  update();
}

// Index must name an existing panel, since Items uses a checked at(). The last panel ignores its
// own width: in a bar of 300 by 20 it ends before x = 286, so its right() is 285.
QRect TExStatusBar::PanelRect(int Index) const {
  int left = 0;
  for (int i = 0; i < Index; ++i) left += FPanels.Items(i)->Width();
  int right = left + FPanels.Items(Index)->Width();
  if (Index == FPanels.Count() - 1) right = width() - height() + 6;
  return QRect(QPoint(left, 0), QPoint(right - 1, height() - 1));
}

void TExStatusBar::DrawPanel(QPainter& p, TExStatusPanel* panel, const QRect& rect, const QString& text,
                             TTextLabelStyle style, TAlignment alignment, const QFont& font) {
  p.fillRect(rect, ToQColor(clBtnFace));
  // An owner-drawn panel gets only the background when no handler is set. In simple mode panel is
  // null and this branch is skipped.
  if (panel && panel->FStyle == spsOwnerDraw) {
    if (OnDrawPanel) OnDrawPanel(this, panel, rect);
    return;
  }
  QRect area = rect;
  area.setTop(area.top() + 1);
  area.setRight(area.right() - 2);
  const QSize size = FormattedTextExtent(text, style, font, 2, 2, false, alignment, area);
  // Centres the text vertically: 13 pixels of text in an area of 17 move the top down by 2. Text
  // that is too tall keeps the top edge.
  if (size.height() < area.height()) area.setTop(area.top() + (area.height() - size.height()) / 2);
  p.save();
  p.setFont(font);
  p.setPen(palette().color(QPalette::WindowText));
  DrawFormattedTextEx(p, text, style, true, 2, 2, false, true, alignment, area);
  p.restore();
}

void TExStatusBar::paintEvent(QPaintEvent* e) {
  QPixmap buffer(size());
  buffer.fill(ToQColor(clBtnFace));
  {
    // This painter must end before the pixmap is copied to the widget, hence the inner block; FCnv
    // points to it only within that time.
    QPainter p(&buffer);
    FCnv = &p;
    const int h = height();
    // The grip only where the window can be resized from it.
    const QWidget* form = window();
    if (FSizeGrip && form && !(form->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
      QStyleOption option;
      option.initFrom(this);
      option.rect = QRect(width() - h, 1, h - 1, h - 2);
      style()->drawControl(QStyle::CE_SizeGrip, &option, &p, this);
    }
    if (FSimplePanel) {
      const QRect r = rect().adjusted(1, 1, -1, -1);
      DrawPanel(p, nullptr, r, FSimpleText, FSimpleTextStyle, taLeftJustify, font());
      Frame3D(p, rect(), clBtnShadow, clBtnHighlight);
    } else {
      for (int i = 0; i < FPanels.Count(); ++i) {
        TExStatusPanel* panel = FPanels.Items(i);
        QRect r = PanelRect(i);
        // Skipped panels stay blank in the buffer, but Qt clips the final copy to the update
        // region, so their old pixels remain on screen.
        if (!r.intersects(e->rect())) continue;
        DrawPanel(p, panel, r.adjusted(1, 1, -1, -1), panel->FText, LabelStyle(panel->FStyle), panel->FAlignment,
                  panel->FParentFont ? font() : panel->FFont);
        // Only the frame runs on to the bar's right edge; the contents were drawn in the shorter
        // rectangle, which leaves the grip visible.
        if (i == FPanels.Count() - 1) r.setRight(width() - 1);
        if (panel->FBevel == pbRaised)
          Frame3D(p, r, clBtnHighlight, clBtnShadow);
        else if (panel->FBevel == pbLowered)
          Frame3D(p, r, clBtnShadow, clBtnHighlight);
      }
    }
    FCnv = nullptr;
  }
  QPainter(this).drawPixmap(0, 0, buffer);
}

void TExStatusBar::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  LayoutPanels();
}

void TExStatusBar::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::FontChange) {
    for (int i = 0; i < FPanels.Count(); ++i)
      if (FPanels.Items(i)->FParentFont) FPanels.Items(i)->FFont = font();
    LayoutPanels();
  }
}

}  // namespace tavex
