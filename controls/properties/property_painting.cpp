// The painting and editor operations of the row base. The inspector's painter
// draws the cells; until it is linked in, rows paint nothing and show no
// editor, which leaves the model usable on its own (framework objects, tests).
#include "controls/properties/property_kinds.h"

namespace tavex {

void TProperty::DrawItemImage(int32_t, QPainter*, bool, const QRect&) {}
void TProperty::DrawItemText(const QStringList&, int32_t, bool, const QRect&, QPainter*) {}
void TProperty::AdjustFocusRect(QPainter*, QRect&) {}
void TProperty::DrawValueCell(QPainter* Canvas, const QRect& Rect, int32_t, int32_t, TCustomDrawState State) {
  DrawValue(Canvas, Rect, State);
}
void TProperty::DrawValue(QPainter*, const QRect&, TCustomDrawState) {}
void TProperty::ShowEditor(QWidget*, const QRect&, bool) {}
void TPropertyLabel::DrawValue(QPainter*, const QRect&, TCustomDrawState) {}

void TPropertyFlagsCustom::DrawValueCell(QPainter*, const QRect&, int32_t, int32_t, TCustomDrawState) {}
void TPropertyBoolean::DrawValueCell(QPainter*, const QRect&, int32_t, int32_t, TCustomDrawState) {}
void TPropertyCustom::DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) {
  TPropertyMultirow::DrawValue(Canvas, Rect, State);
}
void TPropertyMemo::DrawValue(QPainter*, const QRect&, TCustomDrawState) {}

void TPropertyIntComboCustom::DrawItemImage(int32_t, QPainter*, bool, const QRect&) {}
void TPropertyIntComboCustom::DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) {
  DrawItem(GetItemIndex(), Canvas, Rect, State | odComboBoxEdit, true);
}
void TPropertyIntComboCustom::DrawItem(int32_t, QPainter*, const QRect&, TOwnerDrawState, bool) {}
void TPropertyIntCombo::DrawItem(int32_t Index, QPainter* Canvas, const QRect& Rect, TOwnerDrawState State,
                                 bool DrawValue) {
  if (OnDrawItem)
    OnDrawItem(this, Index, Canvas, Rect, State, DrawValue);
  else
    TPropertyIntComboCustom::DrawItem(Index, Canvas, Rect, State, DrawValue);
}
int32_t TPropertyLineText::GetItemImageWidth() { return 0; }
void TPropertyLineText::DrawItemImage(int32_t, QPainter*, bool, const QRect&) {}
void TPropertyFontName::DrawItemImage(int32_t, QPainter*, bool, const QRect&) {}
void TPropertyFontName::DrawItemText(const QStringList& Items, int32_t Index, bool Transparent, const QRect& Rect,
                                     QPainter* Canvas) {
  TCustomPropertyFontName::DrawItemText(Items, Index, Transparent, Rect, Canvas);
}

void TPropertyControl::DrawValueCell(QPainter* Canvas, const QRect& Rect, int32_t MouseX, int32_t MouseDownX,
                                     TCustomDrawState State) {
  TProperty::DrawValueCell(Canvas, Rect, MouseX, MouseDownX, State);
}
void TPropertyColor::DrawValue(QPainter*, const QRect&, TCustomDrawState) {}
void TPropertyTextLocation::DrawValue(QPainter*, const QRect&, TCustomDrawState) {}
void TPropertyPatternStyle::DrawValue(QPainter*, const QRect&, TCustomDrawState) {}

void TPropertyPicture::DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) {
  TPropertyMultirow::DrawValue(Canvas, Rect, State);
}
void TPropertyBinary::DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) {
  TPropertyMultirow::DrawValue(Canvas, Rect, State);
}

}  // namespace tavex
