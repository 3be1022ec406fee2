/*
 * Implements attribute definitions, the list that owns them, and the conversion of figure values
 * to and from a packed string. Setters and loaders change a definition inside an update, which
 * hands the undo manager a snapshot of the old state; list operations record their own inverse,
 * and blocks group them. Value access goes from a field description by position to an attribute,
 * then through the virtual item-value methods, which in the base list hold nothing and in the
 * set's list reach the figure's own set. An attribute without a list works too, but records no
 * undo.
 */
#include "framework/figures/figure_attrs.h"

#include <QBuffer>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cstring>

#include "core/text/lists.h"
#include "framework/figures/figure.h"
#include "framework/figures/figure_sets.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "framework/undo/undo_manager.h"
#include "platform/system/datetime.h"

namespace tavex {

namespace {

// The position in the table is the type code, so the order is fixed. FieldTypeName checks against
// the same 52, so a longer table needs both numbers changed. The names also go into the exported
// XML.
const char* const kFieldTypeNames[52] = {
    "Unknown",    "String",     "Smallint",  "Integer",       "Word",        "Boolean",  "Float",    "Currency",
    "BCD",        "Date",       "Time",      "DateTime",      "Bytes",       "VarBytes", "AutoInc",  "Blob",
    "Memo",       "Graphic",    "FmtMemo",   "ParadoxOle",    "DBaseOle",    "TypedBinary", "Cursor", "FixedChar",
    "WideString", "Largeint",   "ADT",       "Array",         "Reference",   "DataSet",  "OraBlob",  "OraClob",
    "Variant",    "Interface",  "IDispatch", "Guid",          "TimeStamp",   "FMTBcd",   "FixedWideChar",
    "WideMemo",   "OraTimeStamp", "OraInterval", "LongWord",  "Shortint",    "Byte",     "Extended", "Connection",
    "Params",     "Stream",     "TimeStampOffset", "Object",  "Single"};

// Stands both between a name and its value and between pairs, so splitting on it gives names at
// even positions and values at odd ones.
constexpr QChar kSep(u'\0');

// Letters a value of the type takes; 0 for the text types.
int32_t ValueBytes(TFieldType T) {
  switch (T) {
    case ftInteger: return 4;
    case ftFloat: case ftDate: case ftTime: case ftDateTime: case ftLargeint: return 8;
    default: return 0;
  }
}

// Tries formats in order and takes the first that fits, so the default locale decides how an
// ambiguous date is read before the fixed formats get a turn. Value is written only on success.
bool TryParseDateTime(const QString& Text, double& Value) {
  const QString t = Text.trimmed();
  const QLocale locale;
  const QStringList dateTimeFormats{locale.dateTimeFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::ShortFormat),
                                    QStringLiteral("dd.MM.yyyy hh:mm:ss"), QStringLiteral("dd.MM.yyyy hh:mm"),
                                    QStringLiteral("dd.MM.yyyy"), QStringLiteral("yyyy-MM-dd hh:mm:ss"),
                                    QStringLiteral("yyyy-MM-ddThh:mm:ss"), QStringLiteral("yyyy-MM-dd")};
  for (const QString& f : dateTimeFormats) {
    QDateTime dt = locale.toDateTime(t, f);
    if (!dt.isValid()) {
      const QDate d = locale.toDate(t, f);
      // A date without a time counts as midnight of that day.
      if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    if (dt.isValid()) {
      Value = QDateTimeToDateTime(dt);
      return true;
    }
  }
  // Times come last: only text that is no date in any format above is read as a time of day.
  for (const QString& f : {locale.timeFormat(QLocale::ShortFormat), QStringLiteral("hh:mm:ss"), QStringLiteral("hh:mm")}) {
    const QTime tm = locale.toTime(t, f);
    if (tm.isValid()) {
      // A time is stored as a fraction of a day: "06:00" is 21600000 ms, and 21600000 / 86400000 =
      // 0.25.
      Value = tm.msecsSinceStartOfDay() / 86400000.0;
      return true;
    }
  }
  return false;
}

int64_t StrToInt64(const QString& Text) {
  bool ok = false;
  const qlonglong v = Text.trimmed().toLongLong(&ok, 10);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Text));
  return v;
}

}  // namespace

QString FieldTypeName(int32_t Code) {
  return QString::fromLatin1(Code >= 0 && Code < 52 ? kFieldTypeNames[Code] : kFieldTypeNames[0]);
}

// Guards both the setter and the binary loader. A type added here also needs a case in
// GetDefaultPackedValues, GetFieldData and SetFieldData, whose default branches give no value.
bool IsAttrFieldType(int32_t Code) {
  switch (Code) {
    case ftString: case ftInteger: case ftBoolean: case ftFloat: case ftDate: case ftTime: case ftDateTime:
    case ftLargeint:
      return true;
    default:
      return false;
  }
}

// High half of the byte first, then the low half, bytes in memory order. The 32-bit integer 300 is
// the bytes 2C 01 00 00 on a little-endian machine and becomes "CMABAAAA". The letters can never
// contain the #0 separator.
QString EncodeAttrBytes(const void* Data, int32_t Size) {
  QString s;
  s.reserve(Size * 2);
  const auto* b = static_cast<const uint8_t*>(Data);
  for (int32_t i = 0; i < Size; ++i) {
    s += QChar(u'A' + (b[i] >> 4));
    s += QChar(u'A' + (b[i] & 15));
  }
  return s;
}

bool DecodeAttrBytes(const QString& Text, void* Data, int32_t Size) {
  // The exact length is checked first, so the loop can index two characters per byte without
  // running past the text.
  if (Text.size() != qsizetype(Size) * 2) return false;
  auto* b = static_cast<uint8_t*>(Data);
  for (int32_t i = 0; i < Size; ++i) {
    const int hi = Text[2 * i].unicode() - u'A', lo = Text[2 * i + 1].unicode() - u'A';
    // Bytes before the bad letter are already written to Data at this point, so a caller must not
    // use Data after false.
    if (hi < 0 || hi > 15 || lo < 0 || lo > 15) return false;
    b[i] = uint8_t(hi * 16 + lo);
  }
  return true;
}

// Compares exactly, so the caller passes the name in upper case. Value stays untouched when
// nothing is found, and a stored empty value counts as found.
bool FindPackedValue(const QString& Values, const QString& Name, QString& Value) {
  if (Values.isEmpty()) return false;
  const QStringList parts = Values.split(kSep);
  // Steps over whole pairs, so a value that happens to equal Name is not taken for a name. A last
  // name without a value is ignored.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i] == Name) {
      Value = parts[i + 1];
      return true;
    }
  }
  return false;
}

// Putting B=3 into the pairs A=1, B=2 gives B=3, A=1. Dropping every old pair of the name keeps it
// from appearing twice, and an empty Value still leaves a pair.
QString PutPackedValue(const QString& Values, const QString& Name, const QString& Value) {
  QStringList rest;
  if (!Values.isEmpty()) {
    const QStringList parts = Values.split(kSep);
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
      if (parts[i] != Name) rest << parts[i] << parts[i + 1];
  }
  QString result = Name + kSep + Value;
  if (!rest.isEmpty()) result += kSep + rest.join(kSep);
  return result;
}

// ---------------------------------------------------------------------------
// TFigureAttr

TFigureAttr::TFigureAttr(TFigureAttrs* AAttrs) : FAttrs(AAttrs) {}

TFigureAttr::~TFigureAttr() { UnlinkFigureAttrCom(this); }

// Setters pass in their own comparison, so setting an equal value opens no undo block. Change has
// to run after BeginUpdate, because the snapshot taken there must still hold the old value.
template <class F>
void TFigureAttr::Update(bool Changed, const char* Caption, F&& Change) {
  if (!Changed) return;
  BeginUpdate(QString::fromUtf8(Caption));
  try {
    Change();
  } catch (...) {
    // Without this the counter would stay above zero, and later updates would count as nested and
    // record nothing.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TFigureAttr::SetFieldType(TFieldType Value) {
  if (!IsAttrFieldType(Value)) return;
  Update(Value != FFieldType, "Изменение типа данных в атрибуте", [&] { FFieldType = Value; });
}

// Replaces each character outside the allowed set instead of refusing the name: "Cost-2 eur"
// becomes "Cost_2_eur", and a Cyrillic letter becomes "_" as well.
void TFigureAttr::SetFieldName(const QString& Value) {
  if (Value.isEmpty()) return;
  QString name = Value;
  auto letter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    const bool ok = i == 0 ? letter(c) : letter(c) || (c >= u'0' && c <= u'9') || c == u'_';
    if (!ok) name[i] = u'_';
  }
  // With "Attr" and "Attr_" already in the list, a third "Attr" ends as "Attr__". The attribute
  // skips itself, so setting its own name again changes nothing. Without a list there is nothing
  // to compare with.
  if (FAttrs) {
    auto taken = [&](const QString& N) {
      for (int32_t i = 0; i < FAttrs->Count(); ++i)
        if (FAttrs->Items(i) != this && FAttrs->Items(i)->FieldName() == N) return true;
      return false;
    };
    while (taken(name)) name += u'_';
  }
  Update(name != FFieldName, "Изменение внутреннего имени атрибута", [&] { FFieldName = name; });
}

void TFigureAttr::SetDisplayName(const QString& Value) {
  // Compares with the internal name as it is now, so when both change the internal name has to be
  // set first.
  const QString v = Value == FFieldName ? QString() : Value;
  Update(v != FDisplayName, "Изменение отображаемого имени атрибута", [&] { FDisplayName = v; });
}

void TFigureAttr::SetDefaultValue(const QString& Value) {
  Update(Value != FDefaultValue, "Изменение значения атрибута по умолчанию", [&] { FDefaultValue = Value; });
}

void TFigureAttr::SetReadOnly(bool Value) {
  Update(Value != FReadOnly, "Изменение признака неизменяемости атрибута", [&] { FReadOnly = Value; });
}

void TFigureAttr::SetVisible(bool Value) {
  Update(Value != FVisible, "Изменение видимости атрибута по умолчанию", [&] { FVisible = Value; });
}

void TFigureAttr::SetSize(int32_t Value) {
  // Clamped before the comparison: 20000 set on an attribute already at 10000 is no change and
  // leaves no undo step.
  Value = std::clamp(Value, 0, 10000);
  Update(Value != FSize, "Изменение размера атрибута", [&] { FSize = Value; });
}

void TFigureAttr::SetPrecision(int32_t Value) {
  Value = std::clamp(Value, 0, 20);
  Update(Value != FPrecision, "Изменение количества цифр после запятой вещественного атрибута",
         [&] { FPrecision = Value; });
}

void TFigureAttr::BeginUpdate(const QString& UndoCaption) {
  // The counter rises even without a list or manager, so EndUpdate stays balanced. Nested calls,
  // such as a load inside Assign, rely on the snapshot of the outermost one.
  if (++FUpdateCount != 1 || !FAttrs) return;
  TUndoManager* m = FAttrs->GetUndoManager();
  if (!m) return;
  TUndoManager::Start(m, UndoCaption);
  QBuffer snapshot;
  snapshot.setData(FAttrs->Snapshot(this));
  // The undo action keeps the list, not this attribute: undoing a deletion creates a new object,
  // and the position stored in the snapshot finds whichever object stands there.
  TFigureAttrs* attrs = FAttrs;
  TUndoManager::RememberStream(
      m, &snapshot, [attrs](QBuffer& S) { attrs->RestoreAttrFromStream(S); }, UndoCaption);
}

void TFigureAttr::EndUpdate() {
  if (FUpdateCount <= 0)
    throw Exception(QStringLiteral("Невозможно вызвать метод EndUpdate без предшествующего вызова BeginUpdate"));
  // Only the call that brings the counter back to zero closes the block opened by the first
  // BeginUpdate.
  if (--FUpdateCount != 0 || !FAttrs) return;
  if (TUndoManager* m = FAttrs->GetUndoManager()) TUndoManager::Finish(m);
}

// Copies through the binary form, so the fields arrive as stored and bypass the setters. The
// source is written out before the update opens.
void TFigureAttr::Assign(const TFigureAttr* Source) {
  if (!Source || Source == this) return;
  QBuffer b;
  b.open(QIODevice::ReadWrite);
  Source->SaveToStream(b);
  b.seek(0);
  BeginUpdate(QStringLiteral("Изменение параметров атрибута"));
  try {
    LoadFromStream(b);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// The last argument of each call is the item's default and has to agree with the one LoadFrom
// passes for the same item.
void TFigureAttr::SaveTo(TPropertyStream& Stream) const {
  Stream.WriteInteger(QStringLiteral("FieldType"), FFieldType, ftString);
  Stream.WriteString(QStringLiteral("FieldName"), FFieldName, QString());
  Stream.WriteString(QStringLiteral("DisplayName"), FDisplayName, QString());
  Stream.WriteString(QStringLiteral("DefaultValue"), FDefaultValue, QString());
  Stream.WriteBoolean(QStringLiteral("ReadOnly"), FReadOnly, false);
  Stream.WriteBoolean(QStringLiteral("Visible"), FVisible, true);
  Stream.WriteInteger(QStringLiteral("Size"), FSize, 0);
  Stream.WriteInteger(QStringLiteral("Precision"), FPrecision, 0);
}

// Each setter that changes something makes its own undo block unless the caller already has an
// update open on this attribute.
void TFigureAttr::LoadFrom(TPropertyStream& Stream) {
  SetFieldType(TFieldType(Stream.ReadInteger(QStringLiteral("FieldType"), ftString)));
  // Read before the display name, which SetDisplayName compares with it. A missing item gives an
  // empty name, which the setter ignores, so the current name stays.
  SetFieldName(Stream.ReadString(QStringLiteral("FieldName"), QString()));
  SetDisplayName(Stream.ReadString(QStringLiteral("DisplayName"), QString()));
  SetDefaultValue(Stream.ReadString(QStringLiteral("DefaultValue"), QString()));
  SetReadOnly(Stream.ReadBoolean(QStringLiteral("ReadOnly"), false));
  SetVisible(Stream.ReadBoolean(QStringLiteral("Visible"), true));
  SetSize(Stream.ReadInteger(QStringLiteral("Size"), 0));
  SetPrecision(Stream.ReadInteger(QStringLiteral("Precision"), 0));
}

// The leading 1 is the format version. LoadFromStream reads the fields in exactly this order, so a
// new field needs a change in both.
void TFigureAttr::SaveToStream(QIODevice& S) const {
  StreamWriteInteger(S, 1);
  StreamWriteInteger(S, FFieldType);
  StreamWriteString(S, FFieldName);
  StreamWriteString(S, FDisplayName);
  StreamWriteString(S, FDefaultValue);
  StreamWriteBoolean(S, FReadOnly);
  StreamWriteBoolean(S, FVisible);
  StreamWriteInteger(S, FSize);
  StreamWriteInteger(S, FPrecision);
}

void TFigureAttr::LoadFromStream(QIODevice& S) {
  int32_t version = 0;
  StreamReadVersion(S, version, 1, QStringLiteral("атрибут фигур"));
  // Everything is read into locals before the update opens. A read that throws therefore leaves
  // the attribute unchanged and no update open.
  const int32_t type = StreamReadInteger(S);
  QString name = StreamReadString(S);
  QString display = StreamReadString(S);
  QString defaultValue = StreamReadString(S);
  const bool readOnly = StreamReadBoolean(S);
  const bool visible = StreamReadBoolean(S);
  const int32_t size = StreamReadInteger(S);
  const int32_t precision = StreamReadInteger(S);
  BeginUpdate(QStringLiteral("Загрузка параметров атрибута"));
  // Fields are stored as read; a type code outside the eight is read as the
  // setter would take it (ignored), so it never reaches the name table or a
  // dataset.
  if (IsAttrFieldType(type)) FFieldType = TFieldType(type);
  FFieldName = name;
  FDisplayName = display;
  FDefaultValue = defaultValue;
  FReadOnly = readOnly;
  FVisible = visible;
  FSize = size;
  FPrecision = precision;
  EndUpdate();
}

bool TFigureAttr::EditProperties() {
  return FigureAttrEditors().EditAttr ? FigureAttrEditors().EditAttr(this) : false;
}

// ---------------------------------------------------------------------------
// TFigureAttrs

TFigureAttrs::TFigureAttrs() = default;
TFigureAttrs::~TFigureAttrs() { UnlinkFigureAttrsCom(this); }

TFigureAttr* TFigureAttrs::Items(int32_t Index) const {
  if (Index < 0 || Index >= Count()) ThrowListIndexError(Index);
  return FAttrs[size_t(Index)].get();
}

int32_t TFigureAttrs::IndexOf(const TFigureAttr* Attr) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (FAttrs[size_t(i)].get() == Attr) return i;
  return -1;
}

bool TFigureAttrs::GetItemValues(void*, QString& Values) {
  Values.clear();
  return false;
}

void TFigureAttrs::SetItemValues(void*, const QString&) {}

// The position comes first, then the binary form. RestoreAttrFromStream and InsertAttrFromStream
// both depend on that order.
QByteArray TFigureAttrs::Snapshot(const TFigureAttr* Attr) const {
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  StreamWriteInteger(b, IndexOf(Attr));
  Attr->SaveToStream(b);
  return b.data();
}

// The returned pointer stays valid while the list grows or is reordered, since the vector holds
// owning pointers and not the attributes themselves. It ends with Delete or Clear.
TFigureAttr* TFigureAttrs::Add() {
  FAttrs.push_back(std::make_unique<TFigureAttr>(this));
  if (TUndoManager* m = GetUndoManager()) {
    TUndoManager::Start(m, QStringLiteral("Добавление атрибута"));
    // Runs after the push, so Count() - 1 is the new attribute's position. Undo calls Delete,
    // which takes a snapshot of its own.
    TUndoManager::RememberInteger(
        m, Count() - 1, [this](int32_t Index) { Delete(Index); }, QStringLiteral("Добавление атрибута"));
    TUndoManager::Finish(m);
  }
  return FAttrs.back().get();
}

void TFigureAttrs::Delete(int32_t Index) {
  // A bad index throws here, before any undo block is opened.
  TFigureAttr* attr = Items(Index);
  if (TUndoManager* m = GetUndoManager()) {
    TUndoManager::Start(m, QStringLiteral("Удаление атрибута"));
    QBuffer snapshot;
    // Must be taken before the erase, which destroys the attribute and its position with it.
    snapshot.setData(Snapshot(attr));
    TUndoManager::RememberStream(
        m, &snapshot, [this](QBuffer& S) { InsertAttrFromStream(S); }, QStringLiteral("Удаление атрибута"));
    TUndoManager::Finish(m);
  }
  FAttrs.erase(FAttrs.begin() + Index);
}

void TFigureAttrs::Clear() {
  // Each removal keeps its snapshot, so undoing a clear (and a reload or a
  // list edited in the dialog, which clear first) brings the attributes back.
  BeginUpdate(QStringLiteral("Удаление всех атрибутов"));
  // With three attributes the snapshots hold positions 2, 1 and 0. Undone in reverse they go in at
  // 0, 1 and 2, so each position fits the list at that moment.
  try {
    while (!FAttrs.empty()) Delete(Count() - 1);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TFigureAttrs::Move(int32_t FromIndex, int32_t ToIndex) {
  // These two calls only check the indexes; a bad one throws before anything is recorded or moved.
  Items(FromIndex);
  Items(ToIndex);
  if (FromIndex == ToIndex) return;
  TUndoManager::RememberIntegerIndexed(
      GetUndoManager(), ToIndex, FromIndex, [this](int32_t From, int32_t To) { Move(From, To); },
      QStringLiteral("Перемещение атрибута в списке"));
  // ToIndex is the position after the removal. Move(0, 2) on A, B, C leaves B, C and then gives B,
  // C, A; the recorded inverse Move(2, 0) restores A, B, C.
  std::unique_ptr<TFigureAttr> a = std::move(FAttrs[size_t(FromIndex)]);
  FAttrs.erase(FAttrs.begin() + FromIndex);
  FAttrs.insert(FAttrs.begin() + ToIndex, std::move(a));
}

// Unlike an attribute's update this keeps no counter and takes no snapshot. It only groups the
// steps recorded by Add, Delete and the attributes into one block.
void TFigureAttrs::BeginUpdate(const QString& UndoCaption) {
  if (TUndoManager* m = GetUndoManager()) TUndoManager::Start(m, UndoCaption);
}

void TFigureAttrs::EndUpdate() {
  if (TUndoManager* m = GetUndoManager()) TUndoManager::Finish(m);
}

// Copies through a property stream in memory, so the values pass the setters. SaveTo and LoadFrom
// are virtual, so whatever a derived list adds to them is copied too.
void TFigureAttrs::Assign(TFigureAttrs* Source) {
  if (!Source || Source == this) return;
  std::unique_ptr<TPropertyStream> s = CreatePropertyStreamInMemory(QString());
  Source->SaveTo(*s);
  // Goes back to the root after writing, so that LoadFrom starts where SaveTo did.
  s->OpenRoot();
  BeginUpdate(QStringLiteral("Изменение параметров атрибутов"));
  try {
    LoadFrom(*s);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TFigureAttrs::SaveTo(TPropertyStream& Stream) {
  Stream.WriteInteger(QStringLiteral("Count"), Count(), 0);
  for (int32_t i = 0; i < Count(); ++i) {
    Stream.CreateDir(QStringLiteral("Attr_") + QString::number(i));
    FAttrs[size_t(i)]->SaveTo(Stream);
    Stream.Close();
  }
}

void TFigureAttrs::LoadFrom(TPropertyStream& Stream) {
  BeginUpdate(QStringLiteral("Загрузка параметров атрибутов"));
  try {
    Clear();
    // A claimed count makes no more attributes than the directories present.
    int32_t last = -1;
    for (auto e = Stream.GetEnumerator(); e->MoveNext();) {
      if (!e->Current().startsWith(QStringLiteral("Attr_"))) continue;
      bool ok = false;
      const int32_t i = e->Current().mid(5).toInt(&ok);
      if (ok && i >= 0) last = std::max(last, i);
    }
    // With Count 1000 and directories Attr_0, Attr_1 and Attr_3, last is 3 and count is min(1000,
    // 4) = 4. Attr_2 fails to open and is skipped, so three attributes are made.
    const int32_t count = std::min(Stream.ReadInteger(QStringLiteral("Count"), 0), last + 1);
    for (int32_t i = 0; i < count; ++i) {
      if (!Stream.OpenDir(QStringLiteral("Attr_") + QString::number(i))) continue;
      InPropertyDir(Stream, [&] {
        Add()->LoadFrom(Stream);
      });
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TFigureAttrs::SaveToStream(QIODevice& S) const {
  StreamWriteInteger(S, 1);
  StreamWriteInteger(S, Count());
  for (const auto& a : FAttrs) a->SaveToStream(S);
}

void TFigureAttrs::LoadFromStream(QIODevice& S) {
  int32_t version = 0;
  StreamReadVersion(S, version, 1, QStringLiteral("атрибуты фигур"));
  const int32_t count = StreamReadInteger(S);
  // Every attribute takes at least 30 bytes.
  const int64_t left = S.isSequential() ? S.bytesAvailable() : S.size() - S.pos();
  // Multiplied in 64 bits, since a count of 100000000 times 30 does not fit in 32. The check
  // stands before Clear, so a refused count leaves the present list as it was.
  if (count < 0 || int64_t(count) * 30 > left) throw EReadError(QStringLiteral("Ошибка чтения из потока"));
  BeginUpdate(QStringLiteral("Загрузка параметров атрибутов"));
  try {
    Clear();
    for (int32_t i = 0; i < count; ++i) Add()->LoadFromStream(S);
  } catch (...) {
    // Closes the block and passes the error on; attributes loaded before the failure stay in the
    // list.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TFigureAttrs::ExportToXmlNode(QDomElement& Node) const {
  QDomDocument doc = Node.ownerDocument();
  for (const auto& a : FAttrs) {
    QDomElement e = doc.createElement(QStringLiteral("Attribute"));
    e.setAttribute(QStringLiteral("FieldType"), FieldTypeName(a->FieldType()));
    e.setAttribute(QStringLiteral("FieldName"), a->FieldName());
    // Optional items are written only when they differ from the default, so a missing one means
    // the default. Visibility is inverted: only a hidden attribute gets an item.
    if (!a->DisplayName().isEmpty() && a->DisplayName() != a->FieldName())
      e.setAttribute(QStringLiteral("DisplayName"), a->DisplayName());
    if (!a->DefaultValue().isEmpty()) e.setAttribute(QStringLiteral("DefaultValue"), a->DefaultValue());
    if (a->ReadOnly()) e.setAttribute(QStringLiteral("ReadOnly"), QStringLiteral("Yes"));
    if (!a->Visible()) e.setAttribute(QStringLiteral("Hidden"), QStringLiteral("Yes"));
    if (a->Size() != 0) e.setAttribute(QStringLiteral("Size"), a->Size());
    if (a->FieldType() == ftFloat) e.setAttribute(QStringLiteral("Precision"), a->Precision());
    Node.appendChild(e);
  }
}

void TFigureAttrs::ExportValuesToXmlNode(QDomElement& Node, const QString& AAttrs) const {
  if (AAttrs.isEmpty()) return;
  QDomDocument doc = Node.ownerDocument();
  QDomElement attrs = doc.createElement(QStringLiteral("Attrs"));
  Node.appendChild(attrs);
  for (const auto& a : FAttrs) {
    QString value;
    // Packed names are in upper case, so the lookup is too, while the XML keeps the name as
    // defined. A stored empty value is found, does not fall back to the default, and is skipped
    // below.
    if (!FindPackedValue(AAttrs, a->FieldName().toUpper(), value)) value = a->DefaultValue();
    if (value.isEmpty()) continue;
    QDomElement e = doc.createElement(QStringLiteral("Attrs"));
    e.setAttribute(QStringLiteral("Name"), a->FieldName());
    e.setAttribute(QStringLiteral("Value"), value);
    attrs.appendChild(e);
  }
}

// Turns each default text into its packed form: an integer "Cost" with default "1" gives COST #0
// ABAAAAAA. Attributes without a default get no pair.
QString TFigureAttrs::GetDefaultPackedValues() const {
  QStringList pairs;
  for (const auto& a : FAttrs) {
    const QString text = a->DefaultValue();
    if (text.isEmpty()) continue;
    QString value;
    switch (a->FieldType()) {
      case ftString: value = text; break;
      case ftInteger: {
        const int32_t v = StrToInt(text);
        value = EncodeAttrBytes(&v, 4);
        break;
      }
      case ftBoolean: {
        // Only a one-character text can give "1": "y" does, a longer word gives "0".
        const QChar c = text.size() == 1 ? text[0].toUpper() : QChar();
        // The last one is the Cyrillic "Д" of "да" in the old code page.
        value = !c.isNull() && (c == u'1' || c == u'T' || c == u'Y' || c == QChar(196) || c == QChar(u'Д'))
                    ? QStringLiteral("1")
                    : QStringLiteral("0");
        break;
      }
      case ftFloat: {
        bool ok = false;
        const double v = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
        if (!ok) continue;
        value = EncodeAttrBytes(&v, 8);
        break;
      }
      case ftDate: case ftTime: case ftDateTime: {
        double v = 0;
        if (!TryParseDateTime(text, v)) continue;
        value = EncodeAttrBytes(&v, 8);
        break;
      }
      case ftLargeint: {
        const int64_t v = StrToInt64(text);
        value = EncodeAttrBytes(&v, 8);
        break;
      }
      default: continue;
    }
    pairs << a->FieldName().toUpper() << value;
  }
  return pairs.join(kSep);
}

std::vector<TAttrFieldDef> TFigureAttrs::CreateFields() const {
  std::vector<TAttrFieldDef> fields;
  for (int32_t i = 0; i < Count(); ++i) {
    const TFigureAttr* a = FAttrs[size_t(i)].get();
    TAttrFieldDef f;
    f.FieldName = a->FieldName();
    f.DataType = a->FieldType();
    switch (a->FieldType()) {
      // A string attribute of size 0 has no limit of its own and gets a field of 255 characters.
      case ftString: f.Size = a->Size() == 0 ? 255 : a->Size(); break;
      case ftInteger: case ftBoolean: case ftDate: case ftTime: case ftDateTime: f.Size = 0; break;
      default: f.Size = a->Size(); break;
    }
    f.Index = i;
    f.Visible = a->Visible();
    f.ReadOnly = a->ReadOnly();
    f.DisplayLabel = a->DisplayName();
    fields.push_back(f);
  }
  return fields;
}

// Finds the attribute by position, not by name. After a Move, Delete or insertion an older field
// description may lead to another attribute, so descriptions are good only for the list they were
// made from.
TFigureAttr* TFigureAttrs::AttrOfField(const TAttrFieldDef& Field) const {
  return Field.Index >= 0 && Field.Index < Count() ? FAttrs[size_t(Field.Index)].get() : nullptr;
}

bool TFigureAttrs::GetFieldData(const TAttrFieldDef& Field, void* Item, QVariant* Value) {
  TFigureAttr* a = AttrOfField(Field);
  if (!a) return false;
  if (!Value) return true;
  QString values;
  if (!GetItemValues(Item, values)) return false;
  // Catches an attribute whose type changed after the field was described; the bytes would
  // otherwise be read as the wrong type.
  if (a->FieldType() != Field.DataType) return false;
  QString text;
  if (!FindPackedValue(values, a->FieldName().toUpper(), text)) text = a->DefaultValue();
  switch (a->FieldType()) {
    case ftString:
      *Value = Field.Size > 0 ? text.left(Field.Size) : text;
      return true;
    case ftBoolean:
      *Value = text == QStringLiteral("1");
      return true;
    case ftInteger: {
      int32_t v = 0;
      // Four bytes need exactly eight letters; any other text reads as no value.
      if (!DecodeAttrBytes(text, &v, 4)) return false;
      *Value = v;
      return true;
    }
    case ftLargeint: {
      int64_t v = 0;
      if (!DecodeAttrBytes(text, &v, 8)) return false;
      *Value = qlonglong(v);
      return true;
    }
    case ftFloat: case ftDate: case ftTime: case ftDateTime: {
      double v = 0;
      if (!DecodeAttrBytes(text, &v, 8)) return false;
      *Value = v;
      return true;
    }
    default:
      return false;
  }
}

bool TFigureAttrs::SetFieldData(const TAttrFieldDef& Field, void* Item, const QVariant* Value) {
  TFigureAttr* a = AttrOfField(Field);
  if (!a) return false;
  if (a->FieldType() != Field.DataType) return false;
  if (!Value) return true;
  QString text;
  switch (a->FieldType()) {
    case ftString: text = Value->toString(); break;
    // Both tests are needed: the string "true" converts to the integer 0 but to a true boolean.
    case ftBoolean: text = Value->toInt() != 0 || Value->toBool() ? QStringLiteral("1") : QStringLiteral("0"); break;
    case ftInteger: {
      const int32_t v = Value->toInt();
      text = EncodeAttrBytes(&v, 4);
      break;
    }
    case ftLargeint: {
      const int64_t v = Value->toLongLong();
      text = EncodeAttrBytes(&v, 8);
      break;
    }
    case ftFloat: case ftDate: case ftTime: case ftDateTime: {
      const double v = Value->toDouble();
      text = EncodeAttrBytes(&v, 8);
      break;
    }
    default:
      return false;
  }
  QString values;
  // The result is not checked, because an item without values starts from an empty string and then
  // holds just this pair.
  GetItemValues(Item, values);
  SetItemValues(Item, PutPackedValue(values, a->FieldName().toUpper(), text));
  return true;
}

bool TFigureAttrs::EditProperties() {
  return FigureAttrEditors().EditAttrs ? FigureAttrEditors().EditAttrs(this) : false;
}

void TFigureAttrs::RestoreAttrFromStream(QIODevice& Stream) {
  Stream.seek(0);
  const int32_t index = StreamReadInteger(Stream);
  // The load opens its own update, which takes a snapshot of the present state, so going back is
  // itself recorded. A position no longer in the list is ignored.
  if (index >= 0 && index < Count()) FAttrs[size_t(index)]->LoadFromStream(Stream);
}

void TFigureAttrs::InsertAttrFromStream(QIODevice& Stream) {
  Stream.seek(0);
  const int32_t index = std::clamp(StreamReadInteger(Stream), 0, Count());
  // Loaded outside the list, so the load records no step of its own.
  auto attr = std::make_unique<TFigureAttr>(nullptr);
  attr->LoadFromStream(Stream);
  // The owner is set only after the load. Set earlier, the load would take a snapshot of an
  // attribute not yet in the list, at position -1.
  attr->FAttrs = this;
  FAttrs.insert(FAttrs.begin() + index, std::move(attr));
  // Its redo is the deletion of what came back.
  TUndoManager::RememberInteger(
      GetUndoManager(), index, [this](int32_t I) { Delete(I); }, QStringLiteral("Удаление атрибута"));
}

// ---------------------------------------------------------------------------
// TFigureSetAttrs

TUndoManager* TFigureSetAttrs::GetUndoManager() { return FFigureSet ? FFigureSet->UndoManager() : nullptr; }

// Item must have been a TFigure pointer when it became void*, since nothing here can check it. The
// figure's own set is asked, not FFigureSet, and a set that is not editable gives no values.
bool TFigureSetAttrs::GetItemValues(void* Item, QString& Values) {
  Values.clear();
  auto* figure = static_cast<TFigure*>(Item);
  if (!figure) return false;
  auto* set = dynamic_cast<TEditableFigureSet*>(figure->FigureSet());
  return set && set->GetFigureAttrValues(figure, Values);
}

void TFigureSetAttrs::SetItemValues(void* Item, const QString& Values) {
  auto* figure = static_cast<TFigure*>(Item);
  if (!figure) return;
  if (auto* set = dynamic_cast<TEditableFigureSet*>(figure->FigureSet())) set->SetFigureAttrValues(figure, Values);
}

TFigureAttrEditors& FigureAttrEditors() {
  // Built on the first call, so dialogs can register during static initialization whatever the
  // order of the units.
  static TFigureAttrEditors editors;
  return editors;
}

}  // namespace tavex
