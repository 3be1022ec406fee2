#pragma once
// Flag strips and check boxes: rows without an editor whose value cell is
// clicked.

#include <array>

#include "controls/properties/properties.h"

namespace tavex {

// Up to 32 bit flags shown as a strip of 16-pixel toggle buttons.
class TPropertyFlagsCustom : public TProperty {
  TAVEX_PROPERTY_ABSTRACT_CLASS(TPropertyFlagsCustom, TProperty)
 public:
  using TProperty::TProperty;
  bool DrawsSelectedValue() override { return true; }
  void DrawValueCell(QPainter* Canvas, const QRect& Rect, int32_t MouseX, int32_t MouseDownX,
                     TCustomDrawState State) override;
  // Toggles the flag under the click (down and up in the same cell).
  void ValueClick(int32_t MouseDownX, int32_t MouseUpX) override;
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override { return QString::number(FFlags); }
  int32_t AsInteger() const override { return int32_t(FFlags); }
  double AsDouble() const override { return double(FFlags); }
  bool AsBoolean() const override { return FFlags != 0; }
  virtual int32_t GetFlagImageIndex(int32_t Index, bool ReadOnly) const = 0;

  uint32_t Flags() const { return FFlags; }
  void SetFlags(uint32_t Value);
  uint32_t InvalidFlags() const { return FInvalidFlags; }
  void SetInvalidFlags(uint32_t Value);
  uint8_t FlagCount() const { return FFlagCount; }
  void SetFlagCount(int32_t Value);

 private:
  uint32_t FFlags = 0;
  uint32_t FInvalidFlags = 0;
  uint8_t FFlagCount = 4;
};

class TPropertyFlags : public TPropertyFlagsCustom {
  TAVEX_PROPERTY_CLASS(TPropertyFlags, TPropertyFlagsCustom)
 public:
  using TPropertyFlagsCustom::TPropertyFlagsCustom;
  int32_t GetFlagImageIndex(int32_t Index, bool ReadOnly) const override;
  std::array<int32_t, 32> ImageIndices{};
  // 0: the picture of ImageIndices.
  std::array<int32_t, 32> ReadOnlyIndices{};
};

// The five extended font styles, in the low byte of the flags.
class TPropertyFontStyle : public TPropertyFlagsCustom {
  TAVEX_PROPERTY_CLASS(TPropertyFontStyle, TPropertyFlagsCustom)
 public:
  explicit TPropertyFontStyle(TProperties* AParent);
  QString AsString() const override;
  int32_t GetFlagImageIndex(int32_t Index, bool ReadOnly) const override { return 2981 + Index + (ReadOnly ? 5 : 0); }

  TExtendedFontStyles Style() const { return uint8_t(Flags() & 0xFF); }
  void SetStyle(TExtendedFontStyles Value) { SetFlags(Value); }
  TExtendedFontStyles InvalidStyles() const { return uint8_t(InvalidFlags() & 0xFF); }
  void SetInvalidStyles(TExtendedFontStyles Value) { SetInvalidFlags(Value); }
  TExtendedFontStyle LastFontStyle() const { return TExtendedFontStyle(FlagCount() - 1); }
  void SetLastFontStyle(TExtendedFontStyle Value) { SetFlagCount(int32_t(Value) + 1); }
  // Bold, italic, underline and strike-out (fsBold ... fsStrikeOut bits).
  TFontStyles FontStyle() const { return uint8_t(Style() & 0x0F); }
  void SetFontStyle(TFontStyles Value) { SetFlags(uint32_t(Value & 0x0F) | (Flags() & 0x10)); }
  bool Has(TExtendedFontStyle S) const { return Style() & ExtendedFontStyleBit(S); }
  void Set(TExtendedFontStyle S, bool On);
  bool Bold() const { return Has(efsBold); }
  void SetBold(bool V) { Set(efsBold, V); }
  bool Italic() const { return Has(efsItalic); }
  void SetItalic(bool V) { Set(efsItalic, V); }
  bool Underline() const { return Has(efsUnderline); }
  void SetUnderline(bool V) { Set(efsUnderline, V); }
  bool StrikeOut() const { return Has(efsStrikeOut); }
  void SetStrikeOut(bool V) { Set(efsStrikeOut, V); }
  bool Outline() const { return Has(efsOutline); }
  void SetOutline(bool V) { Set(efsOutline, V); }

  // The style to give one edited object: styles still undefined in the
  // merged row keep the object's own (OldStyle).
  TExtendedFontStyles SetupStyle(TExtendedFontStyles OldStyle) const;
};

// A three-state check box (or radio button).
class TPropertyBoolean : public TProperty {
  TAVEX_PROPERTY_CLASS(TPropertyBoolean, TProperty)
 public:
  using TProperty::TProperty;
  bool HasValueArea() override { return !StateOnIcon; }
  bool DrawsSelectedValue() override { return true; }
  void DrawValueCell(QPainter* Canvas, const QRect& Rect, int32_t MouseX, int32_t MouseDownX,
                     TCustomDrawState State) override;
  void ValueClick(int32_t MouseDownX, int32_t MouseUpX) override;
  void ValueKeyDown(int32_t& Key, Qt::KeyboardModifiers Shift) override;
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override;
  int32_t AsInteger() const override { return Value() ? 1 : 0; }
  double AsDouble() const override { return Value() ? 1 : 0; }
  bool AsBoolean() const override { return Value(); }
  TTreeNodeState GetStateIconState() const;
  // Inverts the value (a mixed box becomes unchecked) and reports the change.
  void Toggle();

  // A mixed box reads true.
  bool Value() const { return FState != cbUnchecked; }
  void SetValue(bool V) { SetCheckState(V ? cbChecked : cbUnchecked); }
  TCheckBoxState CheckState() const { return FState; }
  void SetCheckState(TCheckBoxState Value);
  bool StateOnIcon = false;
  bool RadioStyle = false;
  bool Small = false;

 private:
  TCheckBoxState FState = cbUnchecked;
};

}  // namespace tavex
