#pragma once
// Rows that pick one entry of an owner-drawn list: the plain integer combo
// (the value is the item's position), the picture combo, text placements,
// line styles, font families and character sets.

#include <QList>
#include <QStringList>

#include "controls/properties/text_kinds.h"

class QImage;

namespace tavex {

class TPropertyIntComboCustom : public TPropertyMultirow {
  TAVEX_PROPERTY_ABSTRACT_CLASS(TPropertyIntComboCustom, TPropertyMultirow)
 public:
  explicit TPropertyIntComboCustom(TProperties* AParent);
  // A picture for a valid item with an image, when its rectangle is tall enough.
  bool HasItemImage(const QRect& Rect, int32_t Index) override;
  void DrawItemImage(int32_t Index, QPainter* Canvas, bool Enabled, const QRect& Rect) override;
  void DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) override;
  void ValueKeyDown(int32_t& Key, Qt::KeyboardModifiers Shift) override;
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;

  virtual void MeasureItem(int32_t Index, int32_t& Height) {
    (void)Index;
    (void)Height;
  }
  virtual void DrawItem(int32_t Index, QPainter* Canvas, const QRect& Rect, TOwnerDrawState State, bool DrawValue);
  // The editor's choice (its item position and text): the kind reads it back.
  virtual void ComboChange(int32_t ItemIndex, const QString& ItemText) = 0;
  // List position of the current value, -1 for none.
  virtual int32_t GetItemIndex() const = 0;

  void AddItem(const QString& Value, quintptr ItemObject = 0, int32_t ImageIndex = -1) {
    InsertItem(ItemCount(), Value, ItemObject, ImageIndex);
  }
  void InsertItem(int32_t ItemIndex, const QString& Value, quintptr ItemObject, int32_t ImageIndex);
  void Delete(int32_t ItemIndex);
  void Clear();
  int32_t ItemCount() const { return int32_t(FItems.size()); }
  const QStringList& Items() const { return FItems; }
  QString GetItemText(int32_t Index) const { return Index >= 0 && Index < ItemCount() ? FItems[Index] : QString(); }
  quintptr GetItemObject(int32_t Index) const { return Index >= 0 && Index < ItemCount() ? FObjects[Index] : 0; }
  int32_t GetItemImageIndex(int32_t Index) const {
    return Index >= 0 && Index < ItemCount() ? FImageIndices[Index] : -1;
  }
  // The item text at the current value, '' outside the list.
  QString CurrentItemText() const { return GetItemText(GetItemIndex()); }
  int32_t ControlWidth = 0;

 private:
  QStringList FItems;
  QList<quintptr> FObjects;
  QList<int32_t> FImageIndices;
};

using TPropertyIntComboMeasureItem = std::function<void(TPropertyIntCombo* Prop, int32_t ItemIndex, int32_t& Height)>;
using TPropertyIntComboDrawItem = std::function<void(TPropertyIntCombo* Prop, int32_t ItemIndex, QPainter* Canvas,
                                                     const QRect& Rect, TOwnerDrawState State, bool DrawValue)>;

class TPropertyIntCombo : public TPropertyIntComboCustom {
  TAVEX_PROPERTY_CLASS(TPropertyIntCombo, TPropertyIntComboCustom)
 public:
  explicit TPropertyIntCombo(TProperties* AParent);
  void MeasureItem(int32_t Index, int32_t& Height) override {
    if (OnMeasureItem) OnMeasureItem(this, Index, Height);
  }
  void DrawItem(int32_t Index, QPainter* Canvas, const QRect& Rect, TOwnerDrawState State, bool DrawValue) override;
  void ComboChange(int32_t ItemIndex, const QString& ItemText) override;
  int32_t GetItemIndex() const override { return FValue; }
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override { return CurrentItemText(); }
  int32_t AsInteger() const override { return FValue; }
  double AsDouble() const override { return FValue; }
  bool AsBoolean() const override { return FValue != 0; }

  int32_t Value() const { return FValue; }
  void SetValue(int32_t Value);
  TPropertyIntComboMeasureItem OnMeasureItem;
  TPropertyIntComboDrawItem OnDrawItem;

 private:
  int32_t FValue = 0;
};

// Pictures to choose from; the first item may stand for none and the last
// for loading one from a file.
class TPropertyIntComboPictures : public TPropertyIntCombo {
  TAVEX_PROPERTY_CLASS(TPropertyIntComboPictures, TPropertyIntCombo)
 public:
  explicit TPropertyIntComboPictures(TProperties* AParent);
  void Assign(const TProperty* Source) override;
  // What item Index shows: "<нет>", "Загрузить из файла...", the loaded
  // file's name, or '' for a picture (then Picture answers it).
  QString ItemCaption(int32_t Index) const;
  const QImage* Picture(int32_t Index) const;

  bool AllowNone = false;
  bool AllowPictureLoad = false;
  const QString& LoadedPictureFileName() const { return FLoadedPictureFileName; }
  void SetLoadedPictureFileName(const QString& Value) { FLoadedPictureFileName = Value; }
  int32_t PictureCount() const { return ItemCount(); }

 private:
  QString FLoadedPictureFileName;
};

class TPropertyPointText : public TPropertyIntComboCustom {
  TAVEX_PROPERTY_CLASS(TPropertyPointText, TPropertyIntComboCustom)
 public:
  explicit TPropertyPointText(TProperties* AParent);
  void ComboChange(int32_t ItemIndex, const QString& ItemText) override;
  int32_t GetItemIndex() const override { return FPlacement == UndefinedPlacement ? -1 : 8 - FPlacement; }
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override { return CurrentItemText(); }
  int32_t AsInteger() const override { return FPlacement; }
  double AsDouble() const override { return FPlacement; }

  uint8_t Placement() const { return FPlacement; }
  void SetPlacement(uint8_t Value);

 private:
  uint8_t FPlacement = 0;
};

class TPropertyLineText : public TPropertyIntComboCustom {
  TAVEX_PROPERTY_CLASS(TPropertyLineText, TPropertyIntComboCustom)
 public:
  explicit TPropertyLineText(TProperties* AParent);
  int32_t GetItemImageWidth() override;
  void DrawItemImage(int32_t Index, QPainter* Canvas, bool Enabled, const QRect& Rect) override;
  void ComboChange(int32_t ItemIndex, const QString& ItemText) override;
  int32_t GetItemIndex() const override { return FPlacement == UndefinedPlacement ? -1 : FPlacement; }
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override { return CurrentItemText(); }
  int32_t AsInteger() const override { return FPlacement; }
  double AsDouble() const override { return FPlacement; }

  uint8_t Placement() const { return FPlacement; }
  void SetPlacement(uint8_t Value);

 private:
  uint8_t FPlacement = 0;
};

class TPropertyLineStyle : public TPropertyIntComboCustom {
  TAVEX_PROPERTY_CLASS(TPropertyLineStyle, TPropertyIntComboCustom)
 public:
  explicit TPropertyLineStyle(TProperties* AParent);
  void ComboChange(int32_t ItemIndex, const QString& ItemText) override;
  int32_t GetItemIndex() const override { return FLineStyle; }
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override { return CurrentItemText(); }
  int32_t AsInteger() const override { return FLineStyle; }
  double AsDouble() const override { return FLineStyle; }

  TLineStyle LineStyle() const { return FLineStyle; }
  void SetLineStyle(TLineStyle Value);
  TLineStyle MaxLineStyle() const { return FMaxLineStyle; }
  void SetMaxLineStyle(TLineStyle Value);

 private:
  TLineStyle FLineStyle = lsSolid1;
  TLineStyle FMaxLineStyle = lsSolid10;
};

// The captions of the 15 line styles, and of the single solid style.
const QString& LineStyleCaption(TLineStyle Style);
const QString& SolidLineCaption();
// The caption of a point text placement item at list position I (0..8).
QString PointTextPlacementCaption(int32_t Position);
QString LineTextPlacementCaption(int32_t Position);

class TCustomPropertyFontName : public TPropertyIntComboCustom {
  TAVEX_PROPERTY_ABSTRACT_CLASS(TCustomPropertyFontName, TPropertyIntComboCustom)
 public:
  using TPropertyIntComboCustom::TPropertyIntComboCustom;
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  virtual void FontNameChanged() = 0;

  const QString& FontName() const { return FFontName; }
  void SetFontName(const QString& Value);

 protected:
  QString FFontName;
};

class TPropertyFontName : public TCustomPropertyFontName {
  TAVEX_PROPERTY_CLASS(TPropertyFontName, TCustomPropertyFontName)
 public:
  explicit TPropertyFontName(TProperties* AParent);
  bool HasItemImage(const QRect&, int32_t) override { return true; }
  void DrawItemImage(int32_t Index, QPainter* Canvas, bool Enabled, const QRect& Rect) override;
  void DrawItemText(const QStringList& Items, int32_t Index, bool Transparent, const QRect& Rect,
                    QPainter* Canvas) override;
  void MeasureItem(int32_t, int32_t& Height) override { Height = 20; }
  void ComboChange(int32_t ItemIndex, const QString& ItemText) override;
  int32_t GetItemIndex() const override;
  void FontNameChanged() override { ValueChanged(); }
  QString AsString() const override { return FFontName; }
};

class TPropertyFontCharset : public TCustomPropertyFontName {
  TAVEX_PROPERTY_CLASS(TPropertyFontCharset, TCustomPropertyFontName)
 public:
  using TCustomPropertyFontName::TCustomPropertyFontName;
  bool HasItemImage(const QRect&, int32_t) override { return false; }
  void ComboChange(int32_t ItemIndex, const QString& ItemText) override;
  int32_t GetItemIndex() const override;
  void FontNameChanged() override;
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override;
  int32_t AsInteger() const override { return FFontCharset; }
  double AsDouble() const override { return FFontCharset; }

  uint8_t FontCharset() const { return FFontCharset; }
  void SetFontCharset(uint8_t Value);
  // The value of a merged row whose objects differ.
  static constexpr uint8_t UndefinedCharset = 254;

 private:
  uint8_t FFontCharset = 0;
};

// Font families of the font database with their kind code (4 for the
// scalable outline faces, the only ones offered), in the database's order.
struct TFontFamilyEntry {
  QString Name;
  int32_t Kind;
};
const QList<TFontFamilyEntry>& GetFontFamilyList();
// The script names of the family's faces, each once and sorted, with their
// character set; "Default" with character set 1 when there is none.
QList<QPair<QString, uint8_t>> FontCharsets(const QString& Family);
QString GetFontCharsetName(const QString& Family, uint8_t Charset);

}  // namespace tavex
