/*
 * Implements the rows that show on/off values: a set of up to 32 flags, the font styles built on
 * it, and a single check box or radio button. A flag row keeps two masks, the values and the flags
 * whose value is undefined because merged objects differ; the boolean row uses the grayed state
 * for that. Setters call ValueChanged only on a real change, while clicks and keys go through them
 * and then report with Changed(false).
 */
#include "controls/properties/flag_kinds.h"

#include <algorithm>

namespace tavex {

void TPropertyFlagsCustom::SetFlags(uint32_t Value) {
  if (FFlags == Value) return;
  FFlags = Value;
  ValueChanged();
}

void TPropertyFlagsCustom::SetInvalidFlags(uint32_t Value) {
  if (FInvalidFlags == Value) return;
  FInvalidFlags = Value;
  ValueChanged();
}

void TPropertyFlagsCustom::SetFlagCount(int32_t Value) {
  // Keeps the count in 1..32, so that shifting 1u by a flag's index stays defined: 0 becomes 1 and
  // 40 becomes 32.
  const uint8_t v = uint8_t(std::clamp(Value, 1, 32));
  if (FFlagCount == v) return;
  FFlagCount = v;
  ValueChanged();
}

void TPropertyFlagsCustom::ValueClick(int32_t MouseDownX, int32_t MouseUpX) {
  if (ReadOnly()) return;
  // Each flag is 16 pixels wide: x = 35 and x = 47 both give flag 2, while 48 is already flag 3.
  // Press and release must hit the same flag.
  const int32_t d = MouseDownX / 16, u = MouseUpX / 16;
  // The sign is tested on the coordinate because division truncates toward zero: -5 / 16 is 0 and
  // would pass for the first flag.
  if (d != u || MouseDownX < 0 || d >= FFlagCount) return;
  // An undefined flag is shown on: the click inverts what was shown, so it
  // ends off for every object (as a mixed check box ends unchecked).
  const uint32_t bit = 1u << d;
  const bool shownOn = (FFlags & bit) || (FInvalidFlags & bit);
  SetFlags(shownOn ? FFlags & ~bit : FFlags | bit);
  // After the click the flag has one value for all objects, so it is no longer undefined.
  SetInvalidFlags(FInvalidFlags & ~bit);
  Changed(false);
}

bool TPropertyFlagsCustom::Compound(TProperty* Source) {
  if (!TProperty::Compound(Source)) return false;
  auto* s = static_cast<TPropertyFlagsCustom*>(Source);
  // The exclusive or marks the flags that differ: 0110 against 0011 gives 0101. Marks from earlier
  // merges are kept, so several rows can be folded in one after another.
  FInvalidFlags |= FFlags ^ s->FFlags;
  // Only the flags that both rows have remain visible.
  FFlagCount = std::min(FFlagCount, s->FFlagCount);
  return true;
}

void TPropertyFlagsCustom::Assign(const TProperty* Source) {
  TProperty::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyFlagsCustom*>(Source)) {
    FFlags = s->FFlags;
    FInvalidFlags = s->FInvalidFlags;
    FFlagCount = s->FFlagCount;
  }
}

int32_t TPropertyFlags::GetFlagImageIndex(int32_t Index, bool ReadOnly) const {
  const size_t i = size_t(std::clamp(Index, 0, 31));
  // A zero entry means that no read-only picture was set, and the normal one is used instead.
  if (ReadOnly && ReadOnlyIndices[i] != 0) return ReadOnlyIndices[i];
  return ImageIndices[i];
}

TPropertyFontStyle::TPropertyFontStyle(TProperties* AParent) : TPropertyFlagsCustom(AParent) { SetFlagCount(5); }

void TPropertyFontStyle::Set(TExtendedFontStyle S, bool On) {
  const uint8_t bit = ExtendedFontStyleBit(S);
  // The complement is computed as an int, so the result is cast back to the 8 bits of the style
  // set.
  SetStyle(On ? uint8_t(Style() | bit) : uint8_t(Style() & ~bit));
}

QString TPropertyFontStyle::AsString() const {
  QString result;
  for (int s = efsBold; s <= LastFontStyle(); ++s) {
    if (!Has(TExtendedFontStyle(s))) continue;
    QString name = ExtendedFontStyleCaption(TExtendedFontStyle(s));
    // Only the first style present gets a capital letter; the others follow after "; ".
    if (result.isEmpty()) {
      if (!name.isEmpty()) name[0] = name[0].toUpper();
      result = name;
    } else {
      result += QStringLiteral("; ") + name;
    }
  }
  return result;
}

// Computes the styles to write back to one object: undefined styles keep the object's old value,
// the others come from the row. With row 001, undefined 010 and old 110 the result is 011. Styles
// beyond LastFontStyle() come out cleared.
TExtendedFontStyles TPropertyFontStyle::SetupStyle(TExtendedFontStyles OldStyle) const {
  TExtendedFontStyles result = 0;
  for (int s = efsBold; s <= LastFontStyle(); ++s) {
    const uint8_t bit = ExtendedFontStyleBit(TExtendedFontStyle(s));
    const TExtendedFontStyles from = (InvalidStyles() & bit) ? OldStyle : Style();
    result |= from & bit;
  }
  return result;
}

void TPropertyBoolean::SetCheckState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  ValueChanged();
}

void TPropertyBoolean::Toggle() {
  SetValue(!Value());
  Changed(false);
}

void TPropertyBoolean::ValueClick(int32_t MouseDownX, int32_t MouseUpX) {
  // With the state shown on the icon there is no box in the value cell to hit.
  if (ReadOnly() || StateOnIcon) return;
  // The box covers pixels 1 to 15; dragging into or out of it doesn't toggle.
  auto inBox = [](int32_t x) { return x >= 1 && x <= 15; };
  if (!inBox(MouseDownX) || !inBox(MouseUpX)) return;
  Toggle();
}

void TPropertyBoolean::ValueKeyDown(int32_t& Key, Qt::KeyboardModifiers) {
  if (Key != Qt::Key_Space || ReadOnly()) return;
  // Clearing the key tells the caller that it was used. A read-only row returns earlier and leaves
  // the key to others.
  Key = 0;
  Toggle();
}

bool TPropertyBoolean::Compound(TProperty* Source) {
  if (!TProperty::Compound(Source)) return false;
  // Once grayed, the state stays grayed in further merges, whatever the next row holds.
  if (FState != static_cast<TPropertyBoolean*>(Source)->FState) FState = cbGrayed;
  return true;
}

void TPropertyBoolean::Assign(const TProperty* Source) {
  TProperty::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyBoolean*>(Source)) {
    FState = s->FState;
    StateOnIcon = s->StateOnIcon;
    RadioStyle = s->RadioStyle;
    Small = s->Small;
  }
}

QString TPropertyBoolean::AsString() const {
  switch (FState) {
    case cbGrayed:
      return QString();
    case cbChecked:
      return QStringLiteral("1");
    default:
      return QStringLiteral("0");
  }
}

// Picks the picture from style, state and read-only. Radio buttons have no mixed picture, so a
// grayed one is drawn unchecked. Small pictures lie 10 ordinals further on: a checked read-only
// box moves from 2 to 12.
TTreeNodeState TPropertyBoolean::GetStateIconState() const {
  const bool ro = ReadOnly();
  TTreeNodeState s;
  if (RadioStyle)
    s = FState == cbChecked ? (ro ? tnsRadioCheckedGrayed : tnsRadioCheckedNormal)
                            : (ro ? tnsRadioUncheckedGrayed : tnsRadioUncheckedNormal);
  else if (FState == cbChecked)
    s = ro ? tnsCheckCheckedGrayed : tnsCheckCheckedNormal;
  else if (FState == cbGrayed)
    s = ro ? tnsCheckMixedGrayed : tnsCheckMixedNormal;
  else
    s = ro ? tnsCheckUncheckedGrayed : tnsCheckUncheckedNormal;
  // The small members follow the normal ones in the same order.
  if (Small) s = TTreeNodeState(s + (tnsCheckUncheckedNormalSmall - tnsCheckUncheckedNormal));
  return s;
}

}  // namespace tavex
