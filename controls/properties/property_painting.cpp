// The painting and editor operations of the row base. Value texts, memos,
// pictures and hex dumps are painted here with the painter the tree hands
// over (its pen colour is the value colour); kinds whose cells need the
// control library's pictures paint in the inspector. Editors are made by the
// kinds that have one.
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "controls/properties/property_kinds.h"
#include "core/formatted/formatted_text.h"

namespace tavex {

// Paints nothing by default; kinds with item pictures override it.
void TProperty::DrawItemImage(int32_t, QPainter*, bool, const QRect&) {}
void TProperty::DrawItemText(const QStringList& Items, int32_t Index, bool Transparent, const QRect& Rect,
                             QPainter* Canvas) {
  // An index outside the list, such as -1, paints nothing, not even the background.
  if (!Canvas || Index < 0 || Index >= Items.size()) return;
  QString text = Items[Index];
  // Shortens the local copy only; the list keeps the separator's last character.
  if (IsSeparatorItem(Items, Index)) text.chop(1);
  if (!Transparent) Canvas->fillRect(Rect, Canvas->brush());
  DrawFormattedText(*Canvas, text, Rect.adjusted(2, 0, 0, 0), 2, 2, nullptr, false, true, true, taLeftJustify);
}
void TProperty::AdjustFocusRect(QPainter*, QRect&) {}
// The mouse positions are dropped here. Kinds whose cell reacts to the mouse override this method,
// the others just DrawValue.
void TProperty::DrawValueCell(QPainter* Canvas, const QRect& Rect, int32_t, int32_t, TCustomDrawState State) {
  DrawValue(Canvas, Rect, State);
}
void TProperty::DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) {
  QString text = AsString();
  // The space is added only after a value: "12" with extra "mm" reads "12 mm", while an empty
  // value reads "mm".
  if (!FInfoExtra.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + FInfoExtra;
  QRect r = Rect;
  // A taller cell keeps its one line of text in a 14-pixel band in the middle.
  if (Rect.height() != 15) {
    // QRect::bottom() is top + height - 1, hence the + 1. For top 10 and height 31, bottom is 40,
    // centre is 25 and the band covers rows 18 to 31, which is 14 pixels.
    const int32_t centre = (Rect.top() + Rect.bottom() + 1) / 2;
    r = QRect(QPoint(Rect.left(), centre - 7), QPoint(Rect.right(), centre + 7 - 1));
  }
  DrawValueText(text, Canvas, r, State);
}

void TProperty::DrawValueText(const QString& Text, QPainter* Canvas, const QRect& Rect, TCustomDrawState) {
  if (!Canvas) return;
  // A painter without a brush leaves whatever is already under the text.
  if (Canvas->brush().style() != Qt::NoBrush) Canvas->fillRect(Rect, Canvas->brush());
  DrawFormattedText(*Canvas, Text, Rect.adjusted(2, 0, 0, 0), 2, 2, nullptr, false, true, true, taLeftJustify);
}

void TProperty::DrawComboItem(const QStringList& Items, int32_t Index, bool Transparent, TOwnerDrawState State,
                              const QRect& Rect, QPainter* Canvas) {
  if (!Canvas) return;
  QRect r = Rect;
  if (HasItemImage(Rect, Index)) {
    const int32_t w = GetItemImageWidth();
    // With left 0 and w 16 the picture covers columns 1 to 16 and the text rectangle starts at 18;
    // DrawItemText then insets the text by 2 more.
    DrawItemImage(Index, Canvas, (State & odDisabled) == 0, QRect(r.left() + 1, r.top(), w, r.height()));
    r.setLeft(r.left() + w + 2);
  }
  DrawItemText(Items, Index, Transparent, r, Canvas);
}
namespace {
// Not owned: SetPropertyWidgets just stores the pointer, so the object must outlive its use here
// or be replaced by null first. While it is null, the operations that depend on it do nothing or
// take their own fallback.
TPropertyWidgets* GPropertyWidgets = nullptr;
}  // namespace

void SetPropertyWidgets(TPropertyWidgets* Widgets) { GPropertyWidgets = Widgets; }
TPropertyWidgets* PropertyWidgets() { return GPropertyWidgets; }

void TProperty::ShowEditor(QWidget* Parent, const QRect& Rect, bool Focus) {
  // Read-only rows never get an editor, whoever asks.
  if (GPropertyWidgets && !ReadOnly()) GPropertyWidgets->ShowEditor(this, Parent, Rect, Focus);
}

void TProperty::HideEditor() {
  if (!FEditor) return;
  if (GPropertyWidgets) {
    GPropertyWidgets->HideEditor(this);
  } else {
    // With no widget side registered the row deletes its editor itself. FEditor is cleared before
    // the delete, so code that runs during the destruction already sees a row without an editor.
    QObject* editor = FEditor.data();
    FEditor = nullptr;
    delete editor;
  }
}
// A label has no value, so its cell stays empty.
void TPropertyLabel::DrawValue(QPainter*, const QRect&, TCustomDrawState) {}

void TPropertyFlagsCustom::DrawValueCell(QPainter* Canvas, const QRect& Rect, int32_t MouseX, int32_t MouseDownX,
                                         TCustomDrawState State) {
  if (GPropertyWidgets) GPropertyWidgets->DrawValueCell(this, Canvas, Rect, MouseX, MouseDownX, State);
}
void TPropertyBoolean::DrawValueCell(QPainter* Canvas, const QRect& Rect, int32_t MouseX, int32_t MouseDownX,
                                     TCustomDrawState State) {
  // When the state is shown on the icon, the value cell is left unpainted.
  if (StateOnIcon) return;
  if (GPropertyWidgets) GPropertyWidgets->DrawValueCell(this, Canvas, Rect, MouseX, MouseDownX, State);
}
void TPropertyCustom::DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) {
  TPropertyMultirow::DrawValue(Canvas, Rect, State);
}
namespace {
// Null until SetMemoEditorShow is called; until then TPropertyMemo::ShowEditor does nothing.
TMemoEditorShow GMemoEditorShow = nullptr;
}  // namespace

void SetMemoEditorShow(TMemoEditorShow Show) { GMemoEditorShow = Show; }

// Must happen here: once this destructor has finished, the override is out of reach of the base
// classes and FMemo is gone. The qualified name spells out that no further derived version can
// run.
TPropertyMemo::~TPropertyMemo() { TPropertyMemo::HideEditor(); }

void TPropertyMemo::ShowEditor(QWidget* Parent, const QRect& Rect, bool Focus) {
  if (ReadOnly() || !GMemoEditorShow) return;
  GMemoEditorShow(this, FMemo, Parent, Rect, Focus);
}

// Replaces the base version, because the memo's editor is held in FMemo. Deleting null has no
// effect, so hiding twice, or hiding and then destroying the row, is fine.
void TPropertyMemo::HideEditor() {
  QObject* memo = FMemo.data();
  FMemo = nullptr;
  delete memo;
}

void TPropertyMemo::DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState) {
  if (!Canvas) return;
  Canvas->save();
  // Wrapped text can be taller than the cell; the clip cuts it at the edge, and the save and
  // restore pair keeps the clip from affecting later painting.
  Canvas->setClipRect(Rect);
  Canvas->drawText(Rect.adjusted(2, 1, -1, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, FText);
  Canvas->restore();
}

void TPropertyIntComboCustom::DrawItemImage(int32_t Index, QPainter* Canvas, bool Enabled, const QRect& Rect) {
  if (GPropertyWidgets) GPropertyWidgets->DrawItemImage(this, Index, Canvas, Enabled, Rect);
}
void TPropertyIntComboCustom::DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) {
  // The final true arrives in DrawComboItem as Transparent, which is what suppresses the
  // background. odComboBoxEdit tells a drawing handler that this is the value cell and not a list
  // item.
  DrawItem(GetItemIndex(), Canvas, Rect, State | odComboBoxEdit, true);
}
// An item: its picture (when HasItemImage allows it) and its text; in the value
// cell without background.
void TPropertyIntComboCustom::DrawItem(int32_t Index, QPainter* Canvas, const QRect& Rect, TOwnerDrawState State,
                                       bool DrawValue) {
  DrawComboItem(Items(), Index, DrawValue, State, Rect, Canvas);
}
void TPropertyIntCombo::DrawItem(int32_t Index, QPainter* Canvas, const QRect& Rect, TOwnerDrawState State,
                                 bool DrawValue) {
  // A handler replaces the standard painting completely; picture, background and text are then its
  // own task.
  if (OnDrawItem)
    OnDrawItem(this, Index, Canvas, Rect, State, DrawValue);
  else
    TPropertyIntComboCustom::DrawItem(Index, Canvas, Rect, State, DrawValue);
}
int32_t TPropertyLineText::GetItemImageWidth() { return 0; }
void TPropertyLineText::DrawItemImage(int32_t, QPainter*, bool, const QRect&) {}
void TPropertyFontName::DrawItemImage(int32_t Index, QPainter* Canvas, bool Enabled, const QRect& Rect) {
  if (GPropertyWidgets) GPropertyWidgets->DrawItemImage(this, Index, Canvas, Enabled, Rect);
}
// In the list and the edit field every family is shown in its own face, at
// least three quarters of the item's height; the value cell keeps the tree's font.
void TPropertyFontName::DrawItemText(const QStringList& Items, int32_t Index, bool Transparent, const QRect& Rect,
                                     QPainter* Canvas) {
  if (!Canvas || Transparent || Index < 0 || Index >= Items.size()) {
    TCustomPropertyFontName::DrawItemText(Items, Index, Transparent, Rect, Canvas);
    return;
  }
  Canvas->save();
  QFont face = Canvas->font();
  face.setFamily(Items[Index]);
  // Qt reports a point size of -1 for a font sized in pixels; its absolute value, 1, then normally
  // loses to the height rule. For an item 20 pixels high the rule gives 15, so a 9-point font
  // grows to 15 and an 18-point font stays at 18.
  const double points = std::max(std::abs(face.pointSizeF()), double(qRound(Rect.height() * 3.0 / 4.0)));
  if (points > 0) face.setPointSizeF(points);
  Canvas->setFont(face);
  TCustomPropertyFontName::DrawItemText(Items, Index, Transparent, Rect, Canvas);
  // Puts the painter's own font back, so the next item does not start from this family and size.
  Canvas->restore();
}

void TPropertyControl::DrawValueCell(QPainter* Canvas, const QRect& Rect, int32_t MouseX, int32_t MouseDownX,
                                     TCustomDrawState State) {
  // While edited, the widget side paints the unit text beside the editor.
  if (Editor() && GPropertyWidgets &&
      GPropertyWidgets->DrawValueCell(this, Canvas, Rect, MouseX, MouseDownX, State))
    return;
  // Reached when there is no editor, no widget side, or when the widget side returns false to
  // decline the cell.
  TProperty::DrawValueCell(Canvas, Rect, MouseX, MouseDownX, State);
}
// The value boxes are drawn with the selectors' pictures on the widget side.
void TPropertyColor::DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) {
  // DrawValue receives no mouse positions, so fixed values are passed in their place; the two
  // kinds below do the same.
  if (GPropertyWidgets) GPropertyWidgets->DrawValueCell(this, Canvas, Rect, INT32_MAX, -1, State);
}
void TPropertyTextLocation::DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) {
  if (GPropertyWidgets) GPropertyWidgets->DrawValueCell(this, Canvas, Rect, INT32_MAX, -1, State);
}
void TPropertyPatternStyle::DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) {
  if (GPropertyWidgets) GPropertyWidgets->DrawValueCell(this, Canvas, Rect, INT32_MAX, -1, State);
}

// The picture keeps its proportions, anchored at the cell's top-left.
void TPropertyPicture::DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) {
  // The base paints first, so the picture lies on top of it, and a row without a picture still
  // gets the base painting.
  TPropertyMultirow::DrawValue(Canvas, Rect, State);
  if (!Canvas || FPicture.isNull()) return;
  const QRect target = FitRect(FPicture.size(), Rect);
  if (target.isEmpty()) return;
  Canvas->save();
  // Smooths the scaling to the target size; the hint is undone by restore().
  Canvas->setRenderHint(QPainter::SmoothPixmapTransform, true);
  Canvas->drawImage(target, FPicture);
  Canvas->restore();
}

// One dump line every 10 pixels, in black fixed-pitch type.
void TPropertyBinary::DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) {
  TPropertyMultirow::DrawValue(Canvas, Rect, State);
  if (!Canvas || FBinary.isEmpty()) return;
  // The cell height is passed on so that the dump can be limited to it.
  const QStringList lines = DumpLines(Rect.height());
  Canvas->save();
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(8);
  Canvas->setFont(font);
  // The pen carries the tree's value colour, so it is changed only between save() and restore().
  Canvas->setPen(Qt::black);
  Canvas->setBrush(Qt::NoBrush);
  // drawText with a point takes the baseline, so the ascent is added to get from the top of a line
  // to it. With Rect.top() 100 and an ascent of 11, line k = 2 has its baseline at 100 + 20 - 2 +
  // 11 = 129.
  const QFontMetrics metrics(font);
  for (qsizetype k = 0; k < lines.size(); ++k)
    Canvas->drawText(Rect.left() + 1, Rect.top() + 10 * int(k) - 2 + metrics.ascent(), lines[k]);
  Canvas->restore();
}

}  // namespace tavex
