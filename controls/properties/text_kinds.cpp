/*
 * Implements how multi-row, owner-painted, text, combo and memo rows keep their values, merge and
 * copy. Compound and Assign climb the class chain first and then treat the fields of their own
 * level. A failed Compound in a base stops the derived one before it changes anything of its own.
 * Text reaches a row either from the program through SetText or from the user through
 * EditorChange, which calls SetText and then also reports the change.
 */
#include "controls/properties/text_kinds.h"

#include <algorithm>

namespace tavex {

// The test for 0 has to precede the maximum: 0 and 20 would otherwise give 20 and put a limit on a
// row that had none.
int32_t MergeMaxLength(int32_t A, int32_t B) {
  if (A == B) return A;
  if (A == 0 || B == 0) return 0;
  return std::max(A, B);
}

// Starts at three text rows, matching the default limits of 3 and 3.
TPropertyMultirow::TPropertyMultirow(TProperties* AParent) : TProperty(AParent) { SetRowNumber(3); }

// Brings the current height into the limits. std::clamp requires the lower bound not to exceed the
// upper, which both setters establish before they call this.
void TPropertyMultirow::ClampRowNumber() {
  SetRowNumber(std::clamp(RowNumber(), FMinRowNumber, FMaxRowNumber));
}

// The new minimum wins over the old maximum: 30 is stored as 20, and a maximum of 6 is then raised
// to 20. The height is clamped last, when both limits are final.
void TPropertyMultirow::SetMinRowNumber(int32_t Value) {
  FMinRowNumber = std::clamp(Value, 1, 20);
  FMaxRowNumber = std::clamp(FMaxRowNumber, FMinRowNumber, 20);
  ClampRowNumber();
}

// Mirror of SetMinRowNumber: here the maximum wins and pulls the minimum down, so 0 is stored as 1
// and forces a minimum of 1.
void TPropertyMultirow::SetMaxRowNumber(int32_t Value) {
  FMaxRowNumber = std::clamp(Value, 1, 20);
  FMinRowNumber = std::clamp(FMinRowNumber, 1, FMaxRowNumber);
  ClampRowNumber();
}

void TPropertyMultirow::GetRowNumberRange(int32_t& MinRowNumber, int32_t& MaxRowNumber) {
  MinRowNumber = FMinRowNumber;
  MaxRowNumber = FMaxRowNumber;
}

bool TPropertyMultirow::Compound(TProperty* Source) {
  if (!TProperty::Compound(Source)) return false;
  // The cast relies on the base merge having refused a row of another kind. Taking the smaller of
  // both minimums and of both maximums keeps the minimum at or below the maximum.
  auto* s = static_cast<TPropertyMultirow*>(Source);
  FMinRowNumber = std::min(FMinRowNumber, s->FMinRowNumber);
  FMaxRowNumber = std::min(FMaxRowNumber, s->FMaxRowNumber);
  return true;
}

void TPropertyMultirow::Assign(const TProperty* Source) {
  TProperty::Assign(Source);
  // Assign takes any kind of row, so the limits are copied only when the source has them.
  if (auto* s = dynamic_cast<const TPropertyMultirow*>(Source)) {
    FMinRowNumber = s->FMinRowNumber;
    FMaxRowNumber = s->FMaxRowNumber;
  }
}

void TPropertyCustom::GetDrawOptions(TTreeDrawOptions& Options) {
  TPropertyMultirow::GetDrawOptions(Options);
  if (SourcePaint) Options = (Options & ~(tdoDrawHorzLine | tdoDrawImage | tdoDrawText)) | tdoDrawResizeLine;
}

// Without a handler the right edge goes one before the left: a left of 10 gives a right of 9 and a
// width of 0.
void TPropertyCustom::AdjustFocusRect(QPainter* Canvas, QRect& FocusRect) {
  if (OnGetFocusRect)
    OnGetFocusRect(this, Canvas, FocusRect);
  else
    FocusRect.setRight(FocusRect.left() - 1);  // an empty focus rectangle
}

bool TPropertyCustom::Compound(TProperty* Source) {
  if (!TPropertyMultirow::Compound(Source)) return false;
  auto* s = static_cast<TPropertyCustom*>(Source);
  // One owner-painted source is enough to make the merged row owner-painted.
  SourcePaint = SourcePaint || s->SourcePaint;
  // Handlers with different code cannot both serve the merged row, so neither is kept.
  if (!SameHandlerCode(OnPaint, s->OnPaint)) OnPaint = nullptr;
  if (!SameHandlerCode(OnGetFocusRect, s->OnGetFocusRect)) OnGetFocusRect = nullptr;
  return true;
}

void TPropertyCustom::Assign(const TProperty* Source) {
  if (!Source) return;
  TPropertyMultirow::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyCustom*>(Source)) {
    SourcePaint = s->SourcePaint;
    OnPaint = s->OnPaint;
    OnGetFocusRect = s->OnGetFocusRect;
  }
}

void TPropertyText::SetText(const QString& Value) {
  if (Value == FText) return;
  FText = Value;
  ValueChanged();
}

// Typing the stored text again does nothing and leaves the display text in place. A real edit
// clears the display text first, because AsString prefers it and would go on hiding the new value.
void TPropertyText::EditorChange(const QString& EditorText) {
  if (EditorText == FText) return;
  FDisplayText.clear();
  SetText(EditorText);
  Changed(false);
}

bool TPropertyText::Compound(TProperty* Source) {
  if (!TPropertyTextCustom::Compound(Source)) return false;
  auto* s = static_cast<TPropertyText*>(Source);
  // Differing texts merge to an empty one instead of showing either object's value.
  if (FText != s->FText) FText.clear();
  MaxLength = MergeMaxLength(MaxLength, s->MaxLength);
  return true;
}

void TPropertyText::Assign(const TProperty* Source) {
  TPropertyTextCustom::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyText*>(Source)) {
    FText = s->FText;
    MaxLength = s->MaxLength;
    Interactive = s->Interactive;
  }
}

bool TPropertyTextCombo::Compound(TProperty* Source) {
  if (!TPropertyText::Compound(Source)) return false;
  // The lists must match in order as well as in content; "1", "2" against "2", "1" empties the
  // list.
  if (FItems != static_cast<TPropertyTextCombo*>(Source)->FItems) FItems.clear();
  return true;
}

void TPropertyTextCombo::Assign(const TProperty* Source) {
  TPropertyText::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyTextCombo*>(Source)) FItems = s->FItems;
}

void TPropertyMemo::SetText(const QString& Value) {
  if (Value == FText) return;
  FText = Value;
  ValueChanged();
}

void TPropertyMemo::EditorChange(const QString& EditorText) {
  if (EditorText == FText) return;
  SetText(EditorText);
  Changed(false);
}

bool TPropertyMemo::Compound(TProperty* Source) {
  if (!TPropertyMultirow::Compound(Source)) return false;
  auto* s = static_cast<TPropertyMemo*>(Source);
  if (FText != s->FText) FText.clear();
  MaxLength = MergeMaxLength(MaxLength, s->MaxLength);
  return true;
}

void TPropertyMemo::Assign(const TProperty* Source) {
  TPropertyMultirow::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyMemo*>(Source)) {
    // Goes through SetText, so ValueChanged runs when the copied text differs.
    SetText(s->FText);
    MaxLength = s->MaxLength;
  }
}

}  // namespace tavex
