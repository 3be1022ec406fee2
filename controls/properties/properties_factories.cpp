// The Add* factories of the property lists: each makes (or reuses) a row of
// its kind through Add and sets the kind's values in a fixed order.
#include "controls/properties/properties.h"
#include "controls/properties/property_kinds.h"
#include "controls/properties/picture_reader.h"
#include "platform/data/dataset.h"

namespace tavex {

// Shared start of the factories: picks the row class, checks it, and has Add supply the row at
// Index under the given Ids. A null PropertyClass means the default class of the kind,
// T::StaticClass(). A caller may pass a class derived from it to get a specialised row, and the
// factory still sets the same values through the T interface.
template <class T>
T* TProperties::AddKind(TPropertyClass PropertyClass, const QString& Name, TIdArray Ids, int32_t Index) {
  TPropertyClass cls = PropertyClass ? PropertyClass : T::StaticClass();
  // The static_cast below makes no run-time check, so this test is what keeps a class of another
  // kind from being treated as a T. It runs before Add, so a refused class leaves the list as it
  // was.
  if (!cls->InheritsFrom(T::StaticClass()))
    throw EPropertyError(QStringLiteral("Класс свойства %1 не подходит для %2")
                             .arg(QLatin1String(cls->Name), QLatin1String(T::StaticClass()->Name)));
  // The cast relies on Add returning a row of cls or of a class derived from it. The factories use
  // the result at once without a null test, so Add must also return a row whenever it returns
  // normally.
  return static_cast<T*>(Add(cls, Name, Ids, Index));
}

// Builds on the same row kind as AddLabel. What sets a main row apart is only the three settings
// made here: the plsMain colour, the bold name and the short background switched off.
TPropertyLabel* TProperties::AddMain(const QString& Name, TIdArray Ids, TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyLabel>(PropertyClass, Name, Ids, Index);
  row->SetBackColor(PropertyLabelStyleColor(plsMain));
  row->SetNameStyle(fsBold);
  row->SetShortBackground(false);
  return row;
}

// Sets nothing beyond what Add does, so the look of the label is whatever the row already has. Use
// the overload with a Style when the look matters.
TPropertyLabel* TProperties::AddLabel(const QString& Name, TIdArray Ids, TPropertyClass PropertyClass,
                                      int32_t Index) {
  return AddKind<TPropertyLabel>(PropertyClass, Name, Ids, Index);
}

TPropertyLabel* TProperties::AddLabel(const QString& Name, TPropertyLabelStyle Style, TIdArray Ids,
                                      TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyLabel>(PropertyClass, Name, Ids, Index);
  row->ApplyStyle(Style);
  return row;
}

namespace {
// Memo and picture rows open with 3 rows unless asked for fewer.
template <class T>
void SetRowLimits(T* Row, int32_t RowNumber, int32_t MaxRowNumber) {
  // Keeps the minimum from ever lying above the starting count: a row opened with 1 gets a minimum
  // of 1, one opened with 2 gets 2, and one opened with 5 gets 2. The limits are set before the
  // count, so SetRowNumber runs with both in place.
  Row->SetMinRowNumber(RowNumber < 3 ? RowNumber : 2);
  Row->SetMaxRowNumber(MaxRowNumber);
  Row->SetRowNumber(RowNumber);
}
}  // namespace

TPropertyCustom* TProperties::AddCustom(const QString& Name, int32_t RowNumber, const TRowNumberRange& RowRange,
                                        const TPropertyPaintEvent& OnPaint, TIdArray Ids,
                                        TPropertyClass PropertyClass, int32_t Index) {
  // The short form is the full one with SourcePaint off. The literal false also selects the
  // overload, as the two differ only by that argument.
  return AddCustom(Name, RowNumber, RowRange, false, OnPaint, Ids, PropertyClass, Index);
}

TPropertyCustom* TProperties::AddCustom(const QString& Name, int32_t RowNumber, const TRowNumberRange& RowRange,
                                        bool SourcePaint, const TPropertyPaintEvent& OnPaint, TIdArray Ids,
                                        TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyCustom>(PropertyClass, Name, Ids, Index);
  // The range goes in before the count, so SetRowNumber works with the limits of this call and not
  // with those a reused row may still carry. RowNumber is not compared with RowRange here.
  row->SetMinRowNumber(RowRange.MinRowNumber);
  row->SetMaxRowNumber(RowRange.MaxRowNumber);
  row->SetRowNumber(RowNumber);
  row->SourcePaint = SourcePaint;
  row->OnPaint = OnPaint;
  return row;
}

TPropertyText* TProperties::AddText(const QString& Name, const QString& Value, TIdArray Ids,
                                    TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyText>(PropertyClass, Name, Ids, Index);
  row->SetText(Value);
  return row;
}

TPropertyMemo* TProperties::AddMemo(const QString& Name, const QString& Value, int32_t RowNumber, TIdArray Ids,
                                    TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyMemo>(PropertyClass, Name, Ids, Index);
  row->SetText(Value);
  // The upper limit is 20 rows but gives way to a larger request: RowNumber 5 gives limits 2 to
  // 20, while RowNumber 25 gives 2 to 25, so the starting count always fits under the maximum.
  SetRowLimits(row, RowNumber, RowNumber >= 20 ? RowNumber : 20);
  return row;
}

namespace {
// Whether the field holds bytes (a binary BLOB) rather than text: a text
// column is a memo to the server but reaches us as text already.
bool HoldsBytes(const TField& Field) {
  // Both tests are needed. IsBlob alone is also true for text columns, whose value arrives as a
  // string and must not be decoded as bytes; the type of the value held in the variant tells the
  // two apart.
  return Field.IsBlob() && Field.Value().typeId() == QMetaType::QByteArray;
}

// The text of a memo field: a BLOB's bytes are UTF-16 (an odd last byte is
// not part of the text), any other field gives its own text.
QString FieldMemoText(const TField& Field) {
  // Any Exception raised while reading the field ends as an empty string, so one unreadable field
  // does not stop the list from being filled. Exceptions of other types still pass through.
  try {
    if (!HoldsBytes(Field)) return Field.AsString();
    const QByteArray bytes = Field.AsBytes();
    // Integer division drops an odd last byte: 5 bytes give 2 characters and the fifth is ignored.
    // A single byte or an empty BLOB gives an empty text.
    const qsizetype chars = bytes.size() / 2;
    // The characters start out undefined, which is fine only because the loop writes every
    // position from 0 to chars - 1. A change that skips a position would leave garbage in the
    // text.
    QString text(chars, Qt::Uninitialized);
    // Joins the bytes low byte first: 0x41 0x04 becomes 0x0441. The uint8_t casts matter because
    // char may be signed; without them a low byte of 0x80 or more would be sign-extended and spoil
    // the high half.
    for (qsizetype i = 0; i < chars; ++i)
      text[i] = QChar(char16_t(uint8_t(bytes[2 * i]) | (uint16_t(uint8_t(bytes[2 * i + 1])) << 8)));
    return text;
  } catch (const Exception&) {
    return QString();
  }
}
}  // namespace

TPropertyMemo* TProperties::AddMemo(const QString& Name, const TField& Field, int32_t RowNumber, TIdArray Ids,
                                    TPropertyClass PropertyClass, int32_t Index) {
  // The field is decoded before any row is requested, and a failed read has already become an
  // empty string, so the row is still added, just without text.
  return AddMemo(Name, FieldMemoText(Field), RowNumber, Ids, PropertyClass, Index);
}

TPropertyTextCombo* TProperties::AddTextCombo(const QString& Name, const QString& Value, const QStringList& Items,
                                              TIdArray Ids, TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyTextCombo>(PropertyClass, Name, Ids, Index);
  // Text and list are set independently; Value is not looked up in Items here, so a text that is
  // not in the list is passed on as it is.
  row->SetText(Value);
  row->SetItems(Items);
  return row;
}

TPropertyTextComboUser* TProperties::AddTextComboUser(const QString& Name, const QString& Value,
                                                      const TOnGetComboItems& OnGetItems, TIdArray Ids,
                                                      TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyTextComboUser>(PropertyClass, Name, Ids, Index);
  // The handler is attached before the text, so it is already in place while SetText runs. This
  // kind is given no item list; the handler is the source of the items.
  row->OnGetItems = OnGetItems;
  row->SetText(Value);
  return row;
}

TPropertyBoolean* TProperties::AddBoolean(const QString& Name, bool Value, TIdArray Ids,
                                          TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyBoolean>(PropertyClass, Name, Ids, Index);
  row->SetValue(Value);
  return row;
}

// Takes a check state where the other overload takes a bool, and the argument type alone decides
// which one is called. The state goes through SetCheckState and is not reduced to true or false on
// the way.
TPropertyBoolean* TProperties::AddBoolean(const QString& Name, TCheckBoxState State, TIdArray Ids,
                                          TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyBoolean>(PropertyClass, Name, Ids, Index);
  row->SetCheckState(State);
  return row;
}

TPropertyFlags* TProperties::AddFlags(const QString& Name, uint32_t Flags, const QList<int32_t>& ImageIndexes,
                                      TIdArray Ids, TPropertyClass PropertyClass, int32_t Index) {
  // One list serves for both looks: the same images are used for the editable and the read-only
  // flags.
  return AddFlags(Name, Flags, ImageIndexes, ImageIndexes, Ids, PropertyClass, Index);
}

TPropertyFlags* TProperties::AddFlags(const QString& Name, uint32_t Flags, const QList<int32_t>& ImageIndexes,
                                      const QList<int32_t>& ReadOnlyImageIndexes, TIdArray Ids,
                                      TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyFlags>(PropertyClass, Name, Ids, Index);
  // The longer list decides how many flags there are: 3 images and 5 read-only images give a count
  // of 5. The count is set before the flags so that SetFlags runs with the new number of flags.
  row->SetFlagCount(int32_t(std::max(ImageIndexes.size(), ReadOnlyImageIndexes.size())));
  row->SetFlags(Flags);
  // The count is read back from the row, so the loops are bound by what the row really holds and
  // not by what was asked for. Each loop also stops at the end of its own list: with 3 and 5
  // images, the first fills entries 0 to 2 and leaves 3 and 4 as the row had them, while the
  // second fills 0 to 4.
  const int32_t count = row->FlagCount();
  for (int32_t i = 0; i < std::min<int32_t>(count, int32_t(ImageIndexes.size())); ++i)
    row->ImageIndices[size_t(i)] = ImageIndexes[i];
  for (int32_t i = 0; i < std::min<int32_t>(count, int32_t(ReadOnlyImageIndexes.size())); ++i)
    row->ReadOnlyIndices[size_t(i)] = ReadOnlyImageIndexes[i];
  return row;
}

TPropertyFontStyle* TProperties::AddFontStyle(const QString& Name, TFontStyles FontStyle, bool Outline,
                                              TIdArray Ids, TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyFontStyle>(PropertyClass, Name, Ids, Index);
  row->SetFontStyle(FontStyle);
  row->SetOutline(Outline);
  return row;
}

// Fills the same row kind as AddFontStyle, but passes the whole style in one value, where
// AddFontStyle sets the font style and the outline separately.
TPropertyFontStyle* TProperties::AddExtendedFontStyle(const QString& Name, TExtendedFontStyles Style, TIdArray Ids,
                                                      TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyFontStyle>(PropertyClass, Name, Ids, Index);
  row->SetStyle(Style);
  return row;
}

TPropertyPoint* TProperties::AddPoint(const QString& Name, const TViewPoint& Point, double Step, TIdArray Ids,
                                      TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyPoint>(PropertyClass, Name, Ids, Index);
  row->SetPoint(Point);
  row->Step = Step;
  return row;
}

TPropertyPoint3D* TProperties::AddPoint3D(const QString& Name, const TViewPoint3D& Point, double Step, TIdArray Ids,
                                          TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyPoint3D>(PropertyClass, Name, Ids, Index);
  row->SetPoint(Point);
  row->Step = Step;
  return row;
}

TPropertyAngle* TProperties::AddAngle(const QString& Name, double Radians, TIdArray Ids,
                                      TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyAngle>(PropertyClass, Name, Ids, Index);
  row->SetRadians(Radians);
  return row;
}

TPropertyAngle* TProperties::AddAngle(const QString& Name, double Radians, TAnglePrecision Precision,
                                      TAngleRange Range, TAngleOrigin Origin, TIdArray Ids,
                                      TPropertyClass PropertyClass, int32_t Index) {
  // Goes through the short overload, so the class check and the setting of the angle stay in one
  // place. Precision, Range and Origin are assigned afterwards, which means SetRadians runs before
  // they take their new values.
  auto* row = AddAngle(Name, Radians, Ids, PropertyClass, Index);
  row->Precision = Precision;
  row->Range = Range;
  row->Origin = Origin;
  return row;
}

TPropertyIntCombo* TProperties::AddIntCombo(const QString& Name, int32_t Value, const QStringList& Items, TIdArray Ids,
                                            TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyIntCombo>(PropertyClass, Name, Ids, Index);
  // Items are appended one by one, so a reused row must be emptied first or the old items would
  // stay in front of the new ones.
  row->Clear();
  for (const QString& item : Items) row->AddItem(item, 0, -1);
  // The value comes after the items so that SetValue runs against the full list. The other combo
  // factories keep the same order.
  row->SetValue(Value);
  return row;
}

TPropertyIntCombo* TProperties::AddIntComboImages(const QString& Name, int32_t Value, const QStringList& Items,
                                                  const QList<int32_t>& ImageIndexes, TIdArray Ids,
                                                  TPropertyClass PropertyClass, int32_t Index) {
  // The loop below reads ImageIndexes at each position of Items, so a shorter image list would be
  // read past its end. The check stands before AddKind, so a mismatch throws without adding or
  // changing a row. Two empty lists pass and give an empty combo.
  if (Items.size() != ImageIndexes.size())
    throw EPropertyError(QStringLiteral("Число выпадающих элементов и соответствующим им иконок должны совпадать"));
  auto* row = AddKind<TPropertyIntCombo>(PropertyClass, Name, Ids, Index);
  row->Clear();
  for (qsizetype i = 0; i < Items.size(); ++i) row->AddItem(Items[i], 0, ImageIndexes[i]);
  row->SetValue(Value);
  return row;
}

TPropertyIntComboPictures* TProperties::AddIntComboPictures(const QString& Name, int32_t Value,
                                                            const QList<const QImage*>& Pictures, TIdArray Ids,
                                                            bool AllowNone, bool AllowPictureLoad,
                                                            const QString& LoadedPictureFileName,
                                                            TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyIntComboPictures>(PropertyClass, Name, Ids, Index);
  row->AllowNone = AllowNone;
  row->AllowPictureLoad = AllowPictureLoad;
  row->SetLoadedPictureFileName(LoadedPictureFileName);
  row->Clear();
  // The item order is fixed: the empty choice, the pictures, the load entry, then the loaded
  // picture. With AllowNone, 3 pictures, AllowPictureLoad and a file name, the positions are 0, 1
  // to 3, 4 and 5; without AllowNone everything moves down by one. A change to this order shifts
  // the positions of the items after it.
  if (AllowNone) row->AddItem(QString(), 0, -1);
  // The item carries the address of the image as a number, not the image itself. The caller keeps
  // ownership and must keep each QImage alive and in place for as long as the row may draw it. A
  // null pointer would give 0, the same data the entries without a picture have.
  for (const QImage* picture : Pictures) row->AddItem(QString(), reinterpret_cast<quintptr>(picture), -1);
  if (AllowPictureLoad) {
    row->AddItem(QString(), 0, -1);
    // The last entry needs both the permission to load and a file name. With AllowPictureLoad off,
    // the name is still stored in the row but adds no item.
    if (!LoadedPictureFileName.isEmpty()) row->AddItem(QString(), 0, -1);
  }
  row->SetValue(Value);
  return row;
}

TPropertyPointText* TProperties::AddPointText(const QString& Name, TPointTextPlacement Placement, TIdArray Ids,
                                              TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyPointText>(PropertyClass, Name, Ids, Index);
  row->Clear();
  // The image numbers run backwards from the captions: item 0 gets 3135 and item 8 gets 3127. The
  // image list must keep these nine pictures together and in this order.
  for (int32_t i = 0; i < 9; ++i) row->AddItem(PointTextPlacementCaption(i), 0, 3135 - i);
  row->SetPlacement(Placement);
  return row;
}

TPropertyLineText* TProperties::AddLineText(const QString& Name, TLineTextPlacement Placement, TIdArray Ids,
                                            TPropertyClass PropertyClass, int32_t Index) {
  // The stored indices only mark the items as pictured; the pictures are bitmaps.
  static constexpr int32_t images[12] = {3135, 3134, 3133, 3135, 3134, 3133, 3132, 3131, 3130, 3129, 3128, 3127};
  auto* row = AddKind<TPropertyLineText>(PropertyClass, Name, Ids, Index);
  row->Clear();
  // The bound of 12 has to match the length of the images table. Items 0 to 2 and 3 to 5 share the
  // numbers 3135 to 3133, and items 6 to 11 go on down from 3132 to 3127.
  for (int32_t i = 0; i < 12; ++i) row->AddItem(LineTextPlacementCaption(i), 0, images[i]);
  row->SetPlacement(Placement);
  return row;
}

TPropertyLineStyle* TProperties::AddLineStyle(const QString& Name, TLineStyle LineStyle, TIdArray Ids,
                                              TLineStyle MaxLineStyle, TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyLineStyle>(PropertyClass, Name, Ids, Index);
  row->Clear();
  // MaxLineStyle is itself included, and LineStyleCount caps the loop if a larger value is passed.
  // A maximum of 2 gives the items 0, 1 and 2. The item position equals the style number, so no
  // style may be skipped here.
  for (int32_t i = 0; i <= MaxLineStyle && i < LineStyleCount; ++i) {
    // When the list ends at lsSolid1, that last item gets the general solid line caption and image
    // 3654. If further styles follow it, lsSolid1 gets its own caption and the image 3648 + i like
    // the others.
    if (MaxLineStyle == lsSolid1 && i == lsSolid1)
      row->AddItem(SolidLineCaption(), 0, 3654);
    else
      row->AddItem(LineStyleCaption(TLineStyle(i)), 0, 3648 + i);
  }
  // The limit is set before the style, so SetLineStyle already runs with the maximum that matches
  // the items just added.
  row->SetMaxLineStyle(MaxLineStyle);
  row->SetLineStyle(LineStyle);
  return row;
}

TPropertyFontName* TProperties::AddFontName(const QString& Name, const QString& FontName, TIdArray Ids,
                                            TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyFontName>(PropertyClass, Name, Ids, Index);
  row->SetFontName(FontName);
  return row;
}

TPropertyFontCharset* TProperties::AddFontCharset(const QString& Name, const QString& FontName, uint8_t Charset,
                                                  TIdArray Ids, TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyFontCharset>(PropertyClass, Name, Ids, Index);
  // The font name goes first, so the charset is set on a row that already knows which font it
  // belongs to.
  row->SetFontName(FontName);
  row->SetFontCharset(Charset);
  return row;
}

TPropertyInteger* TProperties::AddInteger(const QString& Name, int32_t Value, TIdArray Ids,
                                          TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyInteger>(PropertyClass, Name, Ids, Index);
  row->SetValue(Value);
  return row;
}

TPropertyInteger* TProperties::AddInteger(const QString& Name, int32_t Value, const TIntegerRange& Range,
                                          TIdArray Ids, TPropertyClass PropertyClass, int32_t Index) {
  // The value is set by the short overload before the range is assigned, and this method does not
  // compare the two. The double overload with a range works in the same order.
  auto* row = AddInteger(Name, Value, Ids, PropertyClass, Index);
  row->MinValue = Range.MinValue;
  row->MaxValue = Range.MaxValue;
  row->Step = Range.Step;
  return row;
}

TPropertyDouble* TProperties::AddDouble(const QString& Name, double Value, TIdArray Ids,
                                        TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyDouble>(PropertyClass, Name, Ids, Index);
  row->SetValue(Value);
  return row;
}

TPropertyDouble* TProperties::AddDouble(const QString& Name, double Value, const TDoubleRange& Range, TIdArray Ids,
                                        TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddDouble(Name, Value, Ids, PropertyClass, Index);
  row->MinValue = Range.MinValue;
  row->MaxValue = Range.MaxValue;
  row->Step = Range.Step;
  return row;
}

TPropertyScale* TProperties::AddScale(const QString& Name, double Scale, const TScaleRange& ScaleRange,
                                      TScaleRow ScaleRow, TIdArray Ids, TPropertyClass PropertyClass,
                                      int32_t Index) {
  auto* row = AddKind<TPropertyScale>(PropertyClass, Name, Ids, Index);
  // As with the numeric rows, the scale is set before its limits, and ScaleRow is assigned last.
  row->SetScale(Scale);
  row->MinScale = ScaleRange.MinScale;
  row->MaxScale = ScaleRange.MaxScale;
  row->ScaleRow = ScaleRow;
  return row;
}

TPropertyDateTime* TProperties::AddDateTime(const QString& Name, TDateTime Value, TIdArray Ids,
                                            TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyDateTime>(PropertyClass, Name, Ids, Index);
  // Date and time, date only and time only share one row kind and differ in the style alone. The
  // style is set before the value in all three, so SetDateTime runs with the right style even on a
  // row reused from another of them.
  row->SetStyle(dtDateTime);
  row->SetDateTime(Value);
  return row;
}

TPropertyDateTime* TProperties::AddDate(const QString& Name, TDateTime Value, TIdArray Ids,
                                        TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyDateTime>(PropertyClass, Name, Ids, Index);
  row->SetStyle(dtDate);
  row->SetDateTime(Value);
  return row;
}

TPropertyDateTime* TProperties::AddTime(const QString& Name, TDateTime Value, TIdArray Ids,
                                        TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyDateTime>(PropertyClass, Name, Ids, Index);
  row->SetStyle(dtTime);
  row->SetDateTime(Value);
  return row;
}

TPropertyColor* TProperties::AddColor(const QString& Name, TColor Color, TIdArray Ids, TPropertyClass PropertyClass,
                                      int32_t Index) {
  auto* row = AddKind<TPropertyColor>(PropertyClass, Name, Ids, Index);
  row->SetColor(Color);
  return row;
}

TPropertyTextLocation* TProperties::AddTextLocation(const QString& Name, TTextLocation TextLocation, TIdArray Ids,
                                                    TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyTextLocation>(PropertyClass, Name, Ids, Index);
  row->SetTextLocation(TextLocation);
  return row;
}

TPropertyPatternStyle* TProperties::AddPatternStyle(const QString& Name, TPatternStyle PatternStyle,
                                                    TColor FillColor, TColor FillBackColor, TIdArray Ids,
                                                    TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyPatternStyle>(PropertyClass, Name, Ids, Index);
  row->SetPatternStyle(PatternStyle);
  row->SetFillColor(FillColor);
  row->SetFillBackColor(FillBackColor);
  return row;
}

namespace {
// The bytes of a BLOB field, or the UTF-16 bytes of another field's text;
// a failing read gives what was read (nothing).
QByteArray FieldBytes(const TField& Field) {
  // The counterpart of FieldMemoText: text is written low byte first, so "A" becomes 0x41 0x00,
  // and a character outside the basic plane takes 4 bytes as two units. Decoding these bytes the
  // way FieldMemoText does gives the same text back.
  try {
    if (HoldsBytes(Field)) return Field.AsBytes();
    const QString text = Field.AsString();
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
      bytes.append(char(c.unicode() & 0xFF));
      bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
  } catch (const Exception&) {
    return QByteArray();
  }
}
}  // namespace

TPropertyPicture* TProperties::AddPicture(const QString& Name, const QImage* Graphic, int32_t RowNumber, TIdArray Ids,
                                          TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyPicture>(PropertyClass, Name, Ids, Index);
  // The row is handed a QImage and not the pointer, so the caller's image need not outlive this
  // call. A null Graphic gives a row with an empty picture.
  row->SetPicture(Graphic ? *Graphic : QImage());
  row->SetRowNumber(RowNumber);
  // The same minimum rule as for memo rows: 1 stays 1, and 8 gives 2. The maximum is a fixed 20
  // here and does not grow with RowNumber.
  row->SetMinRowNumber(RowNumber < 3 ? RowNumber : 2);
  row->SetMaxRowNumber(20);
  return row;
}

TPropertyPicture* TProperties::AddPicture(const QString& Name, const TField& Field, int32_t RowNumber, TIdArray Ids,
                                          TPropertyClass PropertyClass, int32_t Index) {
  QImage picture;
  try {
    // A field that does not hold bytes is not read at all and leaves the picture null. An
    // Exception from the read or the decoding ends the same way, so the row is added in every one
    // of these cases and only the picture is empty.
    if (HoldsBytes(Field)) picture = ReadBlobPicture(Field.AsBytes());
  } catch (const Exception&) {
    picture = QImage();
  }
  // Passing the address of a local is fine because the other overload turns it into a QImage
  // before returning. A null image is passed as nullptr, which gives the same empty row.
  return AddPicture(Name, picture.isNull() ? nullptr : &picture, RowNumber, Ids, PropertyClass, Index);
}

TPropertyBinary* TProperties::AddBinary(const QString& Name, const QByteArray& Bytes, int32_t RowNumber, TIdArray Ids,
                                        TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyBinary>(PropertyClass, Name, Ids, Index);
  row->SetBinary(Bytes);
  row->SetRowNumber(RowNumber);
  row->SetMinRowNumber(RowNumber < 3 ? RowNumber : 2);
  row->SetMaxRowNumber(20);
  return row;
}

TPropertyBinary* TProperties::AddBinary(const QString& Name, const TField& Field, int32_t RowNumber, TIdArray Ids,
                                        TPropertyClass PropertyClass, int32_t Index) {
  // FieldBytes turns a failed read into an empty array, so the row appears with no bytes and the
  // caller gets no exception from the field. A text field is shown as its UTF-16 bytes.
  return AddBinary(Name, FieldBytes(Field), RowNumber, Ids, PropertyClass, Index);
}

TPropertyFileName* TProperties::AddFileName(const QString& Name, const QString& FileName, const QString& DialogTitle,
                                            const QString& Filter, const QString& DefaultExt, TIdArray Ids,
                                            TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyFileName>(PropertyClass, Name, Ids, Index);
  // Only the file name goes through a setter; the title, filter and default extension are plain
  // fields for the dialog and may be assigned in any order.
  row->SetFileName(FileName);
  row->DialogTitle = DialogTitle;
  row->Filter = Filter;
  row->DefaultExt = DefaultExt;
  return row;
}

TPropertyFolder* TProperties::AddFolder(const QString& Name, const QString& Folder, const QString& Root,
                                        const QString& Instruction, TIdArray Ids, TPropertyClass PropertyClass,
                                        int32_t Index) {
  auto* row = AddKind<TPropertyFolder>(PropertyClass, Name, Ids, Index);
  // All three values are plain fields, so their order does not matter, and the folder is not
  // compared with Root here.
  row->Folder = Folder;
  row->Root = Root;
  row->Instruction = Instruction;
  return row;
}

TPropertyComputer* TProperties::AddComputer(const QString& Name, const QString& Computer, const QString& Instruction,
                                            TIdArray Ids, TPropertyClass PropertyClass, int32_t Index) {
  auto* row = AddKind<TPropertyComputer>(PropertyClass, Name, Ids, Index);
  row->Computer = Computer;
  row->Instruction = Instruction;
  return row;
}

}  // namespace tavex
