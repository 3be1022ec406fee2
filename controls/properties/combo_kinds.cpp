/*
 * Keeps a list of choices and the chosen value for rows edited through a drop-down list. Texts,
 * numeric item objects and image indices lie in three parallel lists that must stay the same
 * length. The editor reports a choice through ComboChange, which turns the list position or text
 * into the row's own value, leaves early if nothing changed, and otherwise ends in Changed(false).
 * GetItemIndex goes the other way, from value to list position. Compound merges another row into
 * this one, base class first, and replaces a value that differs; Assign copies the fields
 * directly, without going through the setters.
 */
#include "controls/properties/combo_kinds.h"

#include <QPainter>

#include <QFontDatabase>
#include <QImage>
#include <algorithm>

namespace tavex {

TPropertyIntComboCustom::TPropertyIntComboCustom(TProperties* AParent) : TPropertyMultirow(AParent) {
  SetRowNumber(1);
}

bool TPropertyIntComboCustom::HasItemImage(const QRect& Rect, int32_t Index) {
  // The height limit allows 14 pixels per text line less 3: 11 for one line, 39 for three. The
  // range check must stand before the lookup in FImageIndices, and a negative image index means
  // the item has no picture.
  return Rect.height() >= RowNumber() * 14 - 3 && Index >= 0 && Index < ItemCount() && FImageIndices[Index] >= 0;
}

void TPropertyIntComboCustom::ValueKeyDown(int32_t& Key, Qt::KeyboardModifiers Shift) {
  // Space drops the editor's list down; the editor itself does that (it
  // exists only inside the inspector).
  TPropertyMultirow::ValueKeyDown(Key, Shift);
}

void TPropertyIntComboCustom::InsertItem(int32_t ItemIndex, const QString& Value, quintptr ItemObject,
                                         int32_t ImageIndex) {
  // A position outside the list is moved to its nearest end, so a negative one inserts at the
  // front and one that is too large appends. All three lists then use the same position, which
  // keeps their entries matched.
  const int32_t at = std::clamp(ItemIndex, 0, ItemCount());
  FItems.insert(at, Value);
  FObjects.insert(at, ItemObject);
  FImageIndices.insert(at, ImageIndex);
}

void TPropertyIntComboCustom::Delete(int32_t ItemIndex) {
  // An unknown position is ignored, so the three lists either all lose an entry or none does.
  if (ItemIndex < 0 || ItemIndex >= ItemCount()) return;
  FItems.removeAt(ItemIndex);
  FObjects.removeAt(ItemIndex);
  FImageIndices.removeAt(ItemIndex);
}

void TPropertyIntComboCustom::Clear() {
  FItems.clear();
  FObjects.clear();
  FImageIndices.clear();
}

bool TPropertyIntComboCustom::Compound(TProperty* Source) {
  if (!TPropertyMultirow::Compound(Source)) return false;
  auto* s = static_cast<TPropertyIntComboCustom*>(Source);
  // Only the texts are compared. If they differ, no common choice can be offered and the list is
  // emptied, after which GetItemText answers an empty string for every position.
  if (FItems != s->FItems) Clear();
  ControlWidth = MergeMaxLength(ControlWidth, s->ControlWidth);
  return true;
}

void TPropertyIntComboCustom::Assign(const TProperty* Source) {
  TPropertyMultirow::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyIntComboCustom*>(Source)) {
    FItems = s->FItems;
    // Item objects are copied as plain numbers. Where they hold pointers, as in the picture row,
    // both rows then refer to the same objects.
    FObjects = s->FObjects;
    FImageIndices = s->FImageIndices;
    ControlWidth = s->ControlWidth;
  }
}

TPropertyIntCombo::TPropertyIntCombo(TProperties* AParent) : TPropertyIntComboCustom(AParent) {}

void TPropertyIntCombo::SetValue(int32_t Value) {
  // The value is not checked against the list, so it may be set before the items are added. Until
  // a matching item exists, the row's text is empty.
  if (FValue == Value) return;
  FValue = Value;
  ValueChanged();
}

void TPropertyIntCombo::ComboChange(int32_t ItemIndex, const QString&) {
  if (ItemIndex == FValue) return;
  SetValue(ItemIndex);
  Changed(false);
}

bool TPropertyIntCombo::Compound(TProperty* Source) {
  if (!TPropertyIntComboCustom::Compound(Source)) return false;
  // -1 is no valid list position, so rows with different values merge into one that shows no item.
  if (FValue != static_cast<TPropertyIntCombo*>(Source)->FValue) FValue = -1;
  return true;
}

void TPropertyIntCombo::Assign(const TProperty* Source) {
  TPropertyIntComboCustom::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyIntCombo*>(Source)) FValue = s->FValue;
}

TPropertyIntComboPictures::TPropertyIntComboPictures(TProperties* AParent) : TPropertyIntCombo(AParent) {
  SetRowNumber(3);
  // The row number is read at each call, so a later SetRowNumber also changes the item height.
  // With the three lines set here an item is 42 pixels high, enough for the 39 that HasItemImage
  // asks for.
  OnMeasureItem = [](TPropertyIntCombo* Prop, int32_t, int32_t& Height) { Height = Prop->RowNumber() * 14; };
  // A picture item: its caption (none, load, the loaded file) at the top, or
  // the picture stretched into the item; a frame, black and thicker when focused.
  OnDrawItem = [](TPropertyIntCombo* Prop, int32_t Index, QPainter* Canvas, const QRect& Rect,
                  TOwnerDrawState State, bool) {
    // The cast holds because the constructor installs this handler on its own row, and the Assign
    // methods here do not copy the handlers.
    auto* row = static_cast<TPropertyIntComboPictures*>(Prop);
    if (!Canvas) return;
    const QRect r = Rect.adjusted(1, 1, -1, -1);
    Canvas->save();
    Canvas->setPen(Qt::black);
    const QString caption = row->ItemCaption(Index);
    if (!caption.isEmpty()) {
      // Cutting the middle keeps both ends of a long file name readable, including its extension.
      const QString shown = Canvas->fontMetrics().elidedText(caption, Qt::ElideMiddle, r.width());
      Canvas->drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);
    } else if (const QImage* picture = row->Picture(Index); picture && !picture->isNull()) {
      Canvas->drawImage(r, *picture);
    }
    // Without a brush drawRect draws only the outline; a filled one would cover the caption or
    // picture drawn before.
    Canvas->setBrush(Qt::NoBrush);
    if (State & odFocused) {
      Canvas->setPen(QPen(Qt::black, 2));
      // A pen 2 pixels wide reaches 1 pixel to each side of its path, so moving the path in by 1
      // keeps the whole frame inside Rect.
      Canvas->drawRect(QRectF(Rect).adjusted(1, 1, -1, -1));
    } else {
      Canvas->setPen(QPen(Qt::white, 1));
      // With a 1 pixel pen, drawRect covers one pixel more than the rectangle's width and height,
      // hence the shorter right and bottom sides.
      Canvas->drawRect(Rect.adjusted(0, 0, -1, -1));
    }
    Canvas->restore();
  };
}

void TPropertyIntComboPictures::Assign(const TProperty* Source) {
  TPropertyIntCombo::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyIntComboPictures*>(Source)) {
    AllowNone = s->AllowNone;
    AllowPictureLoad = s->AllowPictureLoad;
    FLoadedPictureFileName = s->FLoadedPictureFileName;
  }
}

QString TPropertyIntComboPictures::ItemCaption(int32_t Index) const {
  // The special items are known by position alone, and the first match wins. With both options on,
  // a loaded file name and 5 items, position 0 is none, 4 loads a file, 3 shows the file name, and
  // 1 and 2 are pictures.
  if (AllowNone && Index == 0) return QStringLiteral("<нет>");
  if (AllowPictureLoad && PictureCount() == Index + 1) return QStringLiteral("Загрузить из файла...");
  if (AllowPictureLoad && !FLoadedPictureFileName.isEmpty() && PictureCount() == Index + 2)
    return FLoadedPictureFileName;
  return QString();
}

const QImage* TPropertyIntComboPictures::Picture(int32_t Index) const {
  // Items with a caption are turned away first, so their object is never read as a picture.
  if (!ItemCaption(Index).isEmpty()) return nullptr;
  // The row does not own the image: Delete and Clear drop only the number, so whoever adds an item
  // must keep its QImage alive while the item is listed. A position outside the list gives null.
  return reinterpret_cast<const QImage*>(GetItemObject(Index));
}

// --- placements and line styles ---

namespace {
// Three groups of three, below, level and above; each runs right, centre, left.
const char* const PointTextCaptions[9] = {"Справа снизу", "Снизу",  "Слева снизу",   "Справа",      "По центру",
                                          "Слева",        "Справа сверху", "Сверху", "Слева сверху"};
// Three groups of four, above, on and below the line; each runs repeated, left, centre, right.
// Position 6 = 1 * 4 + 2 is therefore centred both ways.
const char* const LineTextCaptions[12] = {
    "Над линией с повторами", "Над линией слева",       "Над линией по центру",  "Над линией справа",
    "По центру с повторами",  "По центру слева",        "По центру по центру",   "По центру справа",
    "Под линией с повторами", "Под линией слева",       "Под линией по центру",  "Под линией справа"};
}  // namespace

QString PointTextPlacementCaption(int32_t Position) {
  return Position >= 0 && Position < 9 ? QString::fromUtf8(PointTextCaptions[Position]) : QString();
}
QString LineTextPlacementCaption(int32_t Position) {
  return Position >= 0 && Position < 12 ? QString::fromUtf8(LineTextCaptions[Position]) : QString();
}

const QString& LineStyleCaption(TLineStyle Style) {
  // The order must follow the values of TLineStyle, which index the array directly. Solid lines
  // start at 5, so the thickness is the index less 4: index 14 is thickness 10.
  static const QString captions[LineStyleCount] = {
      QStringLiteral("Нет линии"), QStringLiteral("Штриховая"), QStringLiteral("Пунктирная"),
      QStringLiteral("Штрих-пунктирная"), QStringLiteral("Штрих-штрих-пунктирная"),
      QStringLiteral("Сплошная (толщина 1)"), QStringLiteral("Сплошная (толщина 2)"),
      QStringLiteral("Сплошная (толщина 3)"), QStringLiteral("Сплошная (толщина 4)"),
      QStringLiteral("Сплошная (толщина 5)"), QStringLiteral("Сплошная (толщина 6)"),
      QStringLiteral("Сплошная (толщина 7)"), QStringLiteral("Сплошная (толщина 8)"),
      QStringLiteral("Сплошная (толщина 9)"), QStringLiteral("Сплошная (толщина 10)")};
  // The function returns a reference, so the empty answer also needs a string that outlives the
  // call.
  static const QString none;
  return Style < LineStyleCount ? captions[Style] : none;
}

const QString& SolidLineCaption() {
  static const QString caption = QStringLiteral("Сплошная");
  return caption;
}

TPropertyPointText::TPropertyPointText(TProperties* AParent) : TPropertyIntComboCustom(AParent) {}

void TPropertyPointText::SetPlacement(uint8_t Value) {
  if (FPlacement == Value) return;
  FPlacement = Value;
  ValueChanged();
}

// Position and placement always add up to 8, so a sum of 8 means the current item was chosen
// again. With placement 2, position 6 changes nothing, while position 0 sets placement 8.
void TPropertyPointText::ComboChange(int32_t ItemIndex, const QString&) {
  // The list runs from the last placement to the first.
  if (uint8_t(ItemIndex + FPlacement) == 8) return;
  SetPlacement(uint8_t(8 - ItemIndex));
  Changed(false);
}

bool TPropertyPointText::Compound(TProperty* Source) {
  if (!TPropertyIntComboCustom::Compound(Source)) return false;
  // GetItemIndex turns this mark into -1, so the merged row has no current item.
  if (FPlacement != static_cast<TPropertyPointText*>(Source)->FPlacement) FPlacement = UndefinedPlacement;
  return true;
}

void TPropertyPointText::Assign(const TProperty* Source) {
  TPropertyIntComboCustom::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyPointText*>(Source)) FPlacement = s->FPlacement;
}

TPropertyLineText::TPropertyLineText(TProperties* AParent) : TPropertyIntComboCustom(AParent) {}

void TPropertyLineText::SetPlacement(uint8_t Value) {
  if (FPlacement == Value) return;
  FPlacement = Value;
  ValueChanged();
}

// Here the list position is the placement itself, without the reversal used for point texts.
void TPropertyLineText::ComboChange(int32_t ItemIndex, const QString&) {
  if (uint8_t(ItemIndex) == FPlacement) return;
  SetPlacement(uint8_t(ItemIndex));
  Changed(false);
}

bool TPropertyLineText::Compound(TProperty* Source) {
  if (!TPropertyIntComboCustom::Compound(Source)) return false;
  if (FPlacement != static_cast<TPropertyLineText*>(Source)->FPlacement) FPlacement = UndefinedPlacement;
  return true;
}

void TPropertyLineText::Assign(const TProperty* Source) {
  TPropertyIntComboCustom::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyLineText*>(Source)) FPlacement = s->FPlacement;
}

TPropertyLineStyle::TPropertyLineStyle(TProperties* AParent) : TPropertyIntComboCustom(AParent) {}

void TPropertyLineStyle::SetLineStyle(TLineStyle Value) {
  if (FLineStyle == Value) return;
  FLineStyle = Value;
  ValueChanged();
}

void TPropertyLineStyle::SetMaxLineStyle(TLineStyle Value) {
  if (FMaxLineStyle == Value) return;
  FMaxLineStyle = Value;
  // A limit below the current style pulls the style down with it: lsSolid10 under a new limit of
  // lsSolid1 becomes lsSolid1. ValueChanged then runs twice, once from SetLineStyle and once
  // below.
  if (Value < FLineStyle) SetLineStyle(Value);
  ValueChanged();
}

void TPropertyLineStyle::ComboChange(int32_t ItemIndex, const QString&) {
  if (uint8_t(ItemIndex) == FLineStyle) return;
  FLineStyle = TLineStyle(uint8_t(ItemIndex));
  Changed(false);
}

bool TPropertyLineStyle::Compound(TProperty* Source) {
  if (!TPropertyIntComboCustom::Compound(Source)) return false;
  // A difference leaves lsSolid1, the style a new row starts with, rather than an undefined mark,
  // so GetItemIndex still gives a list position.
  if (FLineStyle != static_cast<TPropertyLineStyle*>(Source)->FLineStyle) FLineStyle = lsSolid1;
  return true;
}

void TPropertyLineStyle::Assign(const TProperty* Source) {
  TPropertyIntComboCustom::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyLineStyle*>(Source)) FLineStyle = s->FLineStyle;
}

// --- fonts ---

void TCustomPropertyFontName::SetFontName(const QString& Value) {
  if (FFontName == Value) return;
  // The name must be stored before the call, because the character set row rebuilds its list from
  // FFontName there.
  FFontName = Value;
  FontNameChanged();
}

bool TCustomPropertyFontName::Compound(TProperty* Source) {
  if (!TPropertyIntComboCustom::Compound(Source)) return false;
  if (FFontName != static_cast<TCustomPropertyFontName*>(Source)->FFontName) FFontName.clear();
  return true;
}

void TCustomPropertyFontName::Assign(const TProperty* Source) {
  TPropertyIntComboCustom::Assign(Source);
  // FontNameChanged is not needed here, since the base class has already copied the list that
  // belongs to this name.
  if (auto* s = dynamic_cast<const TCustomPropertyFontName*>(Source)) FFontName = s->FFontName;
}

const QList<TFontFamilyEntry>& GetFontFamilyList() {
  // The list is built at the first call and then kept, so fonts installed later do not appear.
  // QFontDatabase needs the QGuiApplication to exist by then.
  static const QList<TFontFamilyEntry> families = [] {
    QList<TFontFamilyEntry> list;
    for (const QString& family : QFontDatabase::families())
      if (QFontDatabase::isSmoothlyScalable(family) && !QFontDatabase::isPrivateFamily(family))
        list.append({family, 4});
    return list;
  }();
  return families;
}

namespace {
// The Windows character set of a writing system, 0 for those without one.
uint8_t CharsetOfWritingSystem(QFontDatabase::WritingSystem System) {
  switch (System) {
    case QFontDatabase::Latin: return 0;
    case QFontDatabase::Symbol: return 2;
    case QFontDatabase::Japanese: return 128;
    case QFontDatabase::Korean: return 129;
    case QFontDatabase::SimplifiedChinese: return 134;
    case QFontDatabase::TraditionalChinese: return 136;
    case QFontDatabase::Greek: return 161;
    case QFontDatabase::Vietnamese: return 163;
    case QFontDatabase::Hebrew: return 177;
    case QFontDatabase::Arabic: return 178;
    case QFontDatabase::Cyrillic: return 204;
    case QFontDatabase::Thai: return 222;
    // 255 marks a writing system to be skipped by FontCharsets. 0 could not do this, as it is the
    // answer for Latin.
    default: return 255;
  }
}
}  // namespace

QList<QPair<QString, uint8_t>> FontCharsets(const QString& Family) {
  QList<QPair<QString, uint8_t>> result;
  // An empty or unknown family skips the loop and ends with the single Default entry.
  if (!Family.isEmpty() && QFontDatabase::families().contains(Family))
    for (QFontDatabase::WritingSystem ws : QFontDatabase::writingSystems(Family)) {
      const uint8_t charset = CharsetOfWritingSystem(ws);
      if (charset == 255) continue;
      const QString name = QFontDatabase::writingSystemName(ws);
      if (std::none_of(result.begin(), result.end(), [&](const auto& p) { return p.first == name; }))
        result.append({name, charset});
    }
  std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // The result is never empty, so the character set row can fall back on its first item after a
  // rebuild.
  if (result.isEmpty()) result.append({QStringLiteral("Default"), uint8_t(1)});
  return result;
}

QString GetFontCharsetName(const QString& Family, uint8_t Charset) {
  for (const auto& p : FontCharsets(Family))
    if (p.second == Charset) return p.first;
  return QStringLiteral("Default");
}

// The kind code is stored as the item's image index; the item object stays 0.
TPropertyFontName::TPropertyFontName(TProperties* AParent) : TCustomPropertyFontName(AParent) {
  for (const TFontFamilyEntry& f : GetFontFamilyList())
    if (f.Kind >= 4 && f.Kind <= 6) AddItem(f.Name, 0, f.Kind);
}

void TPropertyFontName::ComboChange(int32_t, const QString& ItemText) {
  // The text decides, not the position. The comparison is case-sensitive, unlike GetItemIndex, so
  // picking "Arial" over a stored "arial" counts as a change and takes over the listed spelling.
  if (ItemText == FFontName) return;
  FFontName = ItemText;
  Changed(false);
}

int32_t TPropertyFontName::GetItemIndex() const {
  for (int32_t i = 0; i < ItemCount(); ++i)
    if (Items()[i].compare(FFontName, Qt::CaseInsensitive) == 0) return i;
  // A family that is not listed has no position, but AsString still returns its name.
  return -1;
}

void TPropertyFontCharset::SetFontCharset(uint8_t Value) {
  if (FFontCharset == Value) return;
  FFontCharset = Value;
}

void TPropertyFontCharset::FontNameChanged() {
  ValueChanged();
  Clear();
  // Each item carries its character set as the item object, which GetItemIndex and ComboChange
  // read back. The stored character set is kept even if the new family lacks it.
  for (const auto& p : FontCharsets(FFontName)) AddItem(p.first, p.second, -1);
}

int32_t TPropertyFontCharset::GetItemIndex() const {
  if (FFontCharset == UndefinedCharset) return -1;
  for (int32_t i = 0; i < ItemCount(); ++i)
    if (GetItemObject(i) == FFontCharset) return i;
  // A character set the family lacks is shown as the first item while the stored value stays. With
  // 204 stored and a list of Greek (161) and Latin (0), the row shows Greek.
  return 0;
}

void TPropertyFontCharset::ComboChange(int32_t ItemIndex, const QString&) {
  // 1 is the character set of the Default entry and is used when the list is empty. A position
  // outside a filled list takes the first item instead.
  uint8_t charset = 1;
  if (ItemIndex >= 0 && ItemIndex < ItemCount())
    charset = uint8_t(GetItemObject(ItemIndex));
  else if (ItemCount() > 0)
    charset = uint8_t(GetItemObject(0));
  if (charset == FFontCharset) return;
  FFontCharset = charset;
  Changed(false);
}

bool TPropertyFontCharset::Compound(TProperty* Source) {
  if (!TCustomPropertyFontName::Compound(Source)) return false;
  // No entry from FontCharsets has the value 254, so the mark cannot be confused with a listed
  // character set.
  if (FFontCharset != static_cast<TPropertyFontCharset*>(Source)->FFontCharset) FFontCharset = UndefinedCharset;
  return true;
}

void TPropertyFontCharset::Assign(const TProperty* Source) {
  TCustomPropertyFontName::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyFontCharset*>(Source)) FFontCharset = s->FFontCharset;
}

QString TPropertyFontCharset::AsString() const {
  // The list stays empty until a font name is set, and then the name is looked up in the font
  // database instead. With a filled list, an undefined character set gives an empty text.
  if (ItemCount() > 0) {
    const int32_t i = GetItemIndex();
    return i < 0 ? QString() : GetItemText(i);
  }
  return GetFontCharsetName(FFontName, FFontCharset);
}

}  // namespace tavex
