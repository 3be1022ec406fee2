/*
 * Holds the column and form settings of a data browser, one item per field or separator, together
 * with a list of calculated fields. Settings travel in two formats: property streams, where values
 * are found by name, and an older binary form, where order alone gives each value its meaning.
 * TBrowserItems is the entry point for both: it creates its items through Add, hands each one the
 * stream and then passes on to the calculated fields. Its LoadFromOldStream also accepts a
 * property stream, so a caller need not know which format it has. Copying an item goes through the
 * same save and load code, which ties Assign to the stored format.
 */
#include "framework/linkeddb/browser_items.h"

#include <QBuffer>

#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "platform/automation/stream.h"

namespace tavex {
namespace {

// The bytes left of a plain stream, for the checks of stored counts.
int64_t BrowserBytesLeft(QIODevice& S) { return S.isSequential() ? S.bytesAvailable() : S.size() - S.pos(); }

// Reads an element count and rejects it before a caller allocates or loops on it. The bytes left
// are measured after the count itself has been consumed, so they must hold at least count times
// MinSize. With MinSize 16, a count of 5 needs 80 bytes and throws when only 79 remain. A negative
// count throws too, and zero passes.
int32_t ReadOldCount(QIODevice& S, int64_t MinSize) {
  const int32_t count = StreamReadInteger(S);
  // Widened to 64 bits before multiplying, since a large stored count would overflow a 32-bit
  // product and could slip past the comparison.
  if (count < 0 || int64_t(count) * MinSize > BrowserBytesLeft(S))
    throw EReadError(QStringLiteral("Ошибка чтения из потока"));
  return count;
}

// A single byte or a GUID of the older form: a short read leaves the value.
void ReadOldByte(QIODevice& S, uint8_t& Value) {
  char c = 0;
  if (S.read(&c, 1) == 1) Value = uint8_t(c);
}

// The fields are decoded one by one from 4 + 2 + 2 + 8 bytes instead of copying the block over the
// structure, so its memory layout plays no part.
void ReadOldGUID(QIODevice& S, TGUID& Value) {
  char raw[16];
  // All 16 bytes are fetched before any field is assigned, so a short read cannot leave Value half
  // old and half new.
  if (S.read(raw, 16) != 16) return;
  QByteArray bytes(raw, 16);
  QBuffer b(&bytes);
  b.open(QIODevice::ReadOnly);
  Value.D1 = StreamReadCardinal(b);
  Value.D2 = StreamReadWord(b);
  Value.D3 = StreamReadWord(b);
  ReadBuffer(b, Value.D4, 8);
}

QStringList ReadOldStrings(QIODevice& S) {
  QStringList list;
  StreamReadStrings(S, &list);
  return list;
}

// Yields Current when no byte can be read. The result is not range checked, so callers clamp it to
// the last member of their enumeration.
template <class E>
E ReadOldEnum(QIODevice& S, E Current) {
  uint8_t v = uint8_t(Current);
  ReadOldByte(S, v);
  return E(v);
}

// Completes a link or list source that was stored without naming its origin. The two parts are
// filled independently: a stored interface is kept even when the database is missing. With a
// default database of 7, a stored -1 or 0 becomes 7 and a stored 3 stays 3.
void FillSource(TGUID& Interface, int32_t& Database, const TGUID& DefaultInterfaceID, int32_t DefaultDatabaseID) {
  if (Interface.IsNull()) Interface = DefaultInterfaceID;
  if (Database <= 0) Database = DefaultDatabaseID;
}

// Creates the directory for the link itself, while LoadLink expects its caller to have opened it.
// Names must stay the same in both functions, because a value is found again only by its name.
void SaveLink(TPropertyStream& S, const QString& Dir, const TDatasetLinkVariant& L) {
  S.CreateDir(Dir);
  InPropertyDir(S, [&] {
    S.WriteString(QStringLiteral("Condition"), L.Condition, QString());
    S.WriteGUID(QStringLiteral("LinkInterfaceID"), L.LinkInterfaceID);
    S.WriteInteger(QStringLiteral("LinkDatabaseID"), L.LinkDatabaseID, -1);
    S.WriteInteger(QStringLiteral("LinkDatasetID"), L.LinkDatasetID, -1);
    S.WriteString(QStringLiteral("LinkField"), L.LinkField, QString());
    S.WriteString(QStringLiteral("LinkFilter"), L.LinkFilter, QString());
    S.WriteInteger(QStringLiteral("InterDatasetID"), L.InterDatasetID, 0);
    S.WriteString(QStringLiteral("InterMasterField"), L.InterMasterField, QString());
    S.WriteString(QStringLiteral("InterDetailField"), L.InterDetailField, QString());
  });
}

// Reads from the directory that is open at the moment and leaves closing it to the caller. Missing
// numbers come back as -1 for the link source and 0 for the intermediate dataset, the same
// defaults that SaveLink passes.
void LoadLink(TPropertyStream& S, TDatasetLinkVariant& L) {
  L.Condition = S.ReadString(QStringLiteral("Condition"), QString());
  S.ReadGUID(QStringLiteral("LinkInterfaceID"), L.LinkInterfaceID);
  L.LinkDatabaseID = S.ReadInteger(QStringLiteral("LinkDatabaseID"), -1);
  L.LinkDatasetID = S.ReadInteger(QStringLiteral("LinkDatasetID"), -1);
  L.LinkField = S.ReadString(QStringLiteral("LinkField"), QString());
  L.LinkFilter = S.ReadString(QStringLiteral("LinkFilter"), QString());
  L.InterDatasetID = S.ReadInteger(QStringLiteral("InterDatasetID"), 0);
  L.InterMasterField = S.ReadString(QStringLiteral("InterMasterField"), QString());
  L.InterDetailField = S.ReadString(QStringLiteral("InterDetailField"), QString());
}

// Folds just a to z, by subtracting 32 from the code ('a' 97 becomes 'A' 65). Letters outside that
// range, such as Cyrillic ones, must match exactly, case included. Folding never changes the
// length, so comparing sizes first is enough to rule out strings of different length.
bool SameIgnoringLatinCase(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
    if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// The separator has an image of its own and is tested first, because the general formula would
// otherwise apply to it. Values outside the enumeration give -1. For the rest the image follows
// the ordinal: a view with ordinal 3 gives 1530, so reordering TFieldView would shift the images.
int32_t FieldViewImageIndex(TFieldView View) {
  if (View == fvSeparator) return 195;
  if (View < fvSeparator || View > fvLink) return -1;
  return 1527 + int32_t(View);
}

// Makes a readable caption from a field name written in a single case: "CLIENT" and "client" both
// give "Client". A name that mixes cases, such as "ClientName", is taken as deliberate and
// returned unchanged.
QString CapitalizeName(const QString& Name) {
  if (Name.isEmpty()) return Name;
  bool someUpper = false;
  bool someOther = false;
  for (QChar c : Name) {
    // Characters without case, such as digits and underscores, equal their own upper form and
    // count as upper. So "CLIENT_ID" becomes "Client_id", while "client_id" counts as mixed and is
    // returned as it is.
    if (c == c.toUpper()) someUpper = true;
    else someOther = true;
  }
  if (someUpper && someOther) return Name;
  return Name.left(1).toUpper() + Name.mid(1).toLower();
}

// Reads one link in the binary form. Nothing in it is named, so the order of the reads is the
// format itself. Values that an earlier version lacks are not touched and keep what Link held
// before. TBrowserItem::LoadFromOldStream then calls FillSource to supply an interface and
// database that were not given.
void ReadOldLinkVariant(TDatasetLinkVariant& Link, QIODevice& Stream) {
  int32_t version = 0;
  StreamReadVersion(Stream, version, 3, QStringLiteral("вариант связи"));
  Link.Condition = StreamReadString(Stream);
  // Version 1 has no interface or database here; reading them anyway would shift every later
  // value.
  if (version >= 2) {
    ReadOldGUID(Stream, Link.LinkInterfaceID);
    Link.LinkDatabaseID = StreamReadInteger(Stream);
  }
  Link.LinkDatasetID = StreamReadInteger(Stream);
  Link.LinkField = StreamReadString(Stream);
  // The filter was added in the middle of the record, between the link field and the intermediate
  // dataset, so it has to be read at this point.
  if (version >= 3) Link.LinkFilter = StreamReadString(Stream);
  Link.InterDatasetID = StreamReadInteger(Stream);
  Link.InterMasterField = StreamReadString(Stream);
  Link.InterDetailField = StreamReadString(Stream);
}

// ---------------------------------------------------------------------------
// TBrowserItem

TBrowserItem::TBrowserItem(TBrowserItems* AOwner) : FOwner(AOwner) {}

TBrowserItem::~TBrowserItem() = default;

// Removes the item from its owner's list, which destroys it. Pointers to the item are dangling
// afterwards, and an item without an owner is left alone.
void TBrowserItem::Delete() {
  if (!FOwner) return;
  auto& items = FOwner->FItems;
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (it->get() == this) {
      items.erase(it);  // frees this item
      // Leaves at once: the object no longer exists and the erase has invalidated the iterator, so
      // neither may be used again.
      return;
    }
  }
}

// The position is not stored but searched for in the owner's list, so it stays right after moves
// and deletions at the cost of a linear scan. Gives -1 without an owner.
int32_t TBrowserItem::Index() const {
  if (!FOwner) return -1;
  for (int32_t i = 0; i < FOwner->Count(); ++i)
    if (FOwner->Items(i) == this) return i;
  return -1;
}

// Value is the position the item has after the move. With A B C D, moving A to 2 first leaves B C
// D and then inserts at 2, giving B C A D. An item that is not in a list is not moved.
void TBrowserItem::SetIndex(int32_t Value) {
  const int32_t current = Index();
  if (current < 0 || Value == current) return;
  auto& items = FOwner->FItems;
  // Values out of range go to the nearest end. The upper limit is size - 1, which after the erase
  // below is the end of the shortened list and still a valid place to insert.
  Value = std::clamp(Value, 0, int32_t(items.size()) - 1);
  // Ownership is taken out of the slot first, so the erase removes an empty pointer and does not
  // destroy the item.
  std::unique_ptr<TBrowserItem> self = std::move(items[size_t(current)]);
  items.erase(items.begin() + current);
  items.insert(items.begin() + Value, std::move(self));
}

// Copies by saving the source to a stream in memory and loading it back. A new setting is
// therefore copied only once both SaveTo and LoadFrom handle it. The owner and the position in the
// list stay those of this item.
void TBrowserItem::Assign(const TBrowserItem& Source) {
  auto stream = CreatePropertyStreamInMemory(QString());
  Source.SaveTo(*stream);
  // Reading has to start at the root, where the names written by SaveTo are.
  stream->OpenRoot();
  // LoadFrom ignores its default source arguments, so empty ones will do.
  TGUID none;
  LoadFrom(*stream, none, 0);
  // The handler is not part of the stored settings and has to be copied by hand.
  OnButtonClick = Source.OnButtonClick;
  FCurrentLinkIndex = -2;
}

// Writes the settings under fixed names, with enumerations stored as single bytes holding their
// ordinals. Renaming a property or reordering an enumeration changes what existing streams mean.
// The last argument of a scalar write is its default, which LoadFrom has to know as well for a
// value absent from the stream.
void TBrowserItem::SaveTo(TPropertyStream& S) const {
  S.WriteString(QStringLiteral("FieldName"), FFieldName, QString());
  S.WriteByte(QStringLiteral("FieldView"), uint8_t(FFieldView), 1);
  S.WriteString(QStringLiteral("DisplayName"), FDisplayName, QString());
  S.WriteString(QStringLiteral("ColumnName"), FColumnName, QString());
  S.WriteString(QStringLiteral("DefaultValue"), FDefaultValue, QString());
  S.WriteBoolean(QStringLiteral("Required"), FRequired, false);
  S.WriteBoolean(QStringLiteral("ReadOnly"), FReadOnly, false);
  S.WriteBoolean(QStringLiteral("Visible"), FVisible, true);
  S.WriteString(QStringLiteral("ButtonText"), FButtonText, QString());
  S.WriteInteger(QStringLiteral("ButtonData"), FButtonData, 0);
  S.WriteInteger(QStringLiteral("ControlWidth"), FControlWidth, 150);
  S.WriteInteger(QStringLiteral("ControlHeight"), FControlHeight, 150);
  S.WriteInteger(QStringLiteral("ColumnWidth"), FColumnWidth, 80);
  SaveLink(S, QStringLiteral("DefaultLink"), FDefaultLink);
  // The directory exists only when there are links. Each link gets its own subdirectory, numbered
  // from 0, and LoadFrom rebuilds the same names from Count.
  if (!FMultiLinks.empty()) {
    S.CreateDir(QStringLiteral("MultiLinks"));
    InPropertyDir(S, [&] {
      S.WriteInteger(QStringLiteral("Count"), int32_t(FMultiLinks.size()), 0);
      for (size_t i = 0; i < FMultiLinks.size(); ++i)
        SaveLink(S, QStringLiteral("MultiLink_%1").arg(i), FMultiLinks[i]);
    });
  }
  S.WriteString(QStringLiteral("FontName"), FFontName, QString());
  S.WriteInteger(QStringLiteral("FontSize"), FFontSize, 0);
  S.WriteInteger(QStringLiteral("FontColor"), FFontColor, -1);
  S.WriteByte(QStringLiteral("FontStyle"), FFontStyle, 0);
  S.WriteByte(QStringLiteral("FontCharset"), FFontCharset, 1);
  S.WriteByte(QStringLiteral("Alignment"), uint8_t(FAlignment), 0);
  S.WriteString(QStringLiteral("EditMask"), FEditMask, QString());
  S.WriteString(QStringLiteral("DisplayFormat"), FDisplayFormat, QString());
  S.WriteString(QStringLiteral("EditFormat"), FEditFormat, QString());
  S.WriteBoolean(QStringLiteral("RangeCheck"), FRangeCheck, false);
  S.WriteInteger(QStringLiteral("MaxIntValue"), FMaxIntValue, 0);
  S.WriteInteger(QStringLiteral("MinIntValue"), FMinIntValue, 0);
  S.WriteDouble(QStringLiteral("MaxFloatValue"), FMaxFloatValue, 0);
  S.WriteDouble(QStringLiteral("MinFloatValue"), FMinFloatValue, 0);
  S.WriteInteger(QStringLiteral("Precision"), FPrecision, 15);
  S.WriteByte(QStringLiteral("DateTimeStyle"), uint8_t(FDateTimeStyle), 0);
  S.WriteByte(QStringLiteral("TimeView"), uint8_t(FTimeView), 1);
  S.WriteString(QStringLiteral("ValueChecked"), FValueChecked, QString());
  S.WriteString(QStringLiteral("ValueUnchecked"), FValueUnchecked, QString());
  S.WriteGUID(QStringLiteral("ComboInterfaceID"), FComboInterfaceID);
  S.WriteInteger(QStringLiteral("ComboDatabaseID"), FComboDatabaseID, 0);
  S.WriteInteger(QStringLiteral("ComboDatasetID"), FComboDatasetID, 0);
  S.WriteString(QStringLiteral("ComboField"), FComboField, QString());
  S.WriteStrings(QStringLiteral("ComboItems"), &FComboItems);
  S.WriteGUID(QStringLiteral("RadioInterfaceID"), FRadioInterfaceID);
  S.WriteInteger(QStringLiteral("RadioDatabaseID"), FRadioDatabaseID, 0);
  S.WriteInteger(QStringLiteral("RadioDatasetID"), FRadioDatasetID, 0);
  S.WriteString(QStringLiteral("RadioItemsField"), FRadioItemsField, QString());
  S.WriteString(QStringLiteral("RadioValuesField"), FRadioValuesField, QString());
  S.WriteStrings(QStringLiteral("RadioItems"), &FRadioItems);
  S.WriteStrings(QStringLiteral("RadioValues"), &FRadioValues);
  S.WriteGUID(QStringLiteral("LookupInterfaceID"), FLookupInterfaceID);
  S.WriteInteger(QStringLiteral("LookupDatabaseID"), FLookupDatabaseID, 0);
  S.WriteInteger(QStringLiteral("LookupDatasetID"), FLookupDatasetID, 0);
  S.WriteString(QStringLiteral("LookupKeyField"), FLookupKeyField, QString());
  S.WriteString(QStringLiteral("LookupListField"), FLookupListField, QString());
  S.WriteString(QStringLiteral("LookupParams"), FLookupParams, QString());
  S.WriteByte(QStringLiteral("DropDownAlign"), uint8_t(FDropDownAlign), 0);
  S.WriteInteger(QStringLiteral("DropDownWidth"), FDropDownWidth, 0);
  S.WriteBoolean(QStringLiteral("ImageCenter"), FImageCenter, true);
  S.WriteBoolean(QStringLiteral("ImageStretch"), FImageStretch, false);
  S.WriteBoolean(QStringLiteral("AutoDisplay"), FAutoDisplay, true);
  S.WriteByte(QStringLiteral("MemoScrollBars"), uint8_t(FMemoScrollBars), 3);
  S.WriteBoolean(QStringLiteral("MemoWordWrap"), FMemoWordWrap, false);
  S.WriteBoolean(QStringLiteral("RtfPlainText"), FRtfPlainText, false);
  S.WriteBoolean(QStringLiteral("RtfHideScrollers"), FRtfHideScrollers, true);
  S.WriteInteger(QStringLiteral("BinaryBytePerRow"), FBinaryBytePerRow, 16);
  S.WriteByte(QStringLiteral("BinaryOptions"), uint8_t(FBinaryOptions.toInt()), 7);
  S.WriteByte(QStringLiteral("SubStyle"), uint8_t(FSubStyle), 0);
  S.WriteByte(QStringLiteral("SubMode"), uint8_t(FSubMode), 0);
}

// Reads the values by name, so their order matters little and missing ones get defaults. The
// default interface and database are not used here: a source is loaded as stored, unlike in
// LoadFromOldStream.
void TBrowserItem::LoadFrom(TPropertyStream& S, TGUID&, int32_t) {
  FFieldName = S.ReadString(QStringLiteral("FieldName"), QString());
  // A byte beyond the last member is lowered to that member, so 200 loads as fvLink. The other
  // enumerations below are limited in the same way, which keeps a cast from producing a value
  // outside the known range.
  FFieldView = TFieldView(std::min<uint8_t>(S.ReadByte(QStringLiteral("FieldView"), 1), fvLink));
  FDisplayName = S.ReadString(QStringLiteral("DisplayName"), QString());
  FColumnName = S.ReadString(QStringLiteral("ColumnName"), QString());
  FDefaultValue = S.ReadString(QStringLiteral("DefaultValue"), QString());
  FRequired = S.ReadBoolean(QStringLiteral("Required"), false);
  FReadOnly = S.ReadBoolean(QStringLiteral("ReadOnly"), false);
  FVisible = S.ReadBoolean(QStringLiteral("Visible"), true);
  FButtonText = S.ReadString(QStringLiteral("ButtonText"), QString());
  FButtonData = S.ReadInteger(QStringLiteral("ButtonData"), 0);
  FControlWidth = S.ReadInteger(QStringLiteral("ControlWidth"), 150);
  FControlHeight = S.ReadInteger(QStringLiteral("ControlHeight"), 150);
  FColumnWidth = S.ReadInteger(QStringLiteral("ColumnWidth"), 80);
  if (S.OpenDir(QStringLiteral("DefaultLink"))) {
    LoadLink(S, FDefaultLink);
    S.Close();
  }
  if (S.OpenDir(QStringLiteral("MultiLinks"))) {
    // The stored count is limited by what the open directory reports, so an inflated number does
    // not cause a long run of failed lookups.
    const int32_t count = std::min(S.ReadInteger(QStringLiteral("Count"), 0), S.Count());
    FMultiLinks.clear();
    for (int32_t i = 0; i < count; ++i) {
      // A missing subdirectory is skipped, which closes the gap: MultiLink_0 and MultiLink_2
      // become links 0 and 1.
      if (!S.OpenDir(QStringLiteral("MultiLink_%1").arg(i))) continue;
      // A fresh link for each pass, so that nothing carries over from the link read before.
      TDatasetLinkVariant link;
      LoadLink(S, link);
      FMultiLinks.push_back(link);
      S.Close();
    }
    S.Close();
  }
  FFontName = S.ReadString(QStringLiteral("FontName"), QString());
  FFontSize = S.ReadInteger(QStringLiteral("FontSize"), 0);
  FFontColor = S.ReadInteger(QStringLiteral("FontColor"), -1);
  // Keeps the four low bits, which hold the style flags: 0x1F loads as 0x0F.
  FFontStyle = S.ReadByte(QStringLiteral("FontStyle"), FFontStyle) & 0x0F;
  FFontCharset = S.ReadByte(QStringLiteral("FontCharset"), 1);
  FAlignment = TAlignment(std::min<uint8_t>(S.ReadByte(QStringLiteral("Alignment"), 0), taCenter));
  FEditMask = S.ReadString(QStringLiteral("EditMask"), QString());
  FDisplayFormat = S.ReadString(QStringLiteral("DisplayFormat"), QString());
  FEditFormat = S.ReadString(QStringLiteral("EditFormat"), QString());
  FRangeCheck = S.ReadBoolean(QStringLiteral("RangeCheck"), false);
  FMaxIntValue = S.ReadInteger(QStringLiteral("MaxIntValue"), 0);
  FMinIntValue = S.ReadInteger(QStringLiteral("MinIntValue"), 0);
  FMaxFloatValue = S.ReadDouble(QStringLiteral("MaxFloatValue"), 0);
  FMinFloatValue = S.ReadDouble(QStringLiteral("MinFloatValue"), 0);
  FPrecision = S.ReadInteger(QStringLiteral("Precision"), 15);
  FDateTimeStyle = TDateTimeStyle(std::min<uint8_t>(S.ReadByte(QStringLiteral("DateTimeStyle"), 0), dtDate));
  FTimeView = TTimeViewStyle(std::min<uint8_t>(S.ReadByte(QStringLiteral("TimeView"), 1), dtHourMinSecMil));
  FValueChecked = S.ReadString(QStringLiteral("ValueChecked"), QString());
  FValueUnchecked = S.ReadString(QStringLiteral("ValueUnchecked"), QString());
  // The pick-list source was once stored under "List..." names.
  if (!S.ReadGUID(QStringLiteral("ComboInterfaceID"), FComboInterfaceID))
    S.ReadGUID(QStringLiteral("ListInterfaceID"), FComboInterfaceID);
  // The value under the older name serves as the default for the newer one. With just
  // ListDatabaseID = 4 stored the result is 4; if ComboDatabaseID is stored too, it wins.
  FComboDatabaseID =
      S.ReadInteger(QStringLiteral("ComboDatabaseID"), S.ReadInteger(QStringLiteral("ListDatabaseID"), 0));
  FComboDatasetID = S.ReadInteger(QStringLiteral("ComboDatasetID"), S.ReadInteger(QStringLiteral("ListDatasetID"), 0));
  FComboField = S.ReadString(QStringLiteral("ComboField"), S.ReadString(QStringLiteral("ListField"), QString()));
  S.ReadStrings(QStringLiteral("ComboItems"), &FComboItems);
  // The older name is tried only when the newer one gave no items.
  if (FComboItems.isEmpty()) S.ReadStrings(QStringLiteral("ListItems"), &FComboItems);
  S.ReadGUID(QStringLiteral("RadioInterfaceID"), FRadioInterfaceID);
  FRadioDatabaseID = S.ReadInteger(QStringLiteral("RadioDatabaseID"), 0);
  FRadioDatasetID = S.ReadInteger(QStringLiteral("RadioDatasetID"), 0);
  FRadioItemsField = S.ReadString(QStringLiteral("RadioItemsField"), QString());
  FRadioValuesField = S.ReadString(QStringLiteral("RadioValuesField"), QString());
  S.ReadStrings(QStringLiteral("RadioItems"), &FRadioItems);
  S.ReadStrings(QStringLiteral("RadioValues"), &FRadioValues);
  S.ReadGUID(QStringLiteral("LookupInterfaceID"), FLookupInterfaceID);
  FLookupDatabaseID = S.ReadInteger(QStringLiteral("LookupDatabaseID"), 0);
  FLookupDatasetID = S.ReadInteger(QStringLiteral("LookupDatasetID"), 0);
  FLookupKeyField = S.ReadString(QStringLiteral("LookupKeyField"), QString());
  FLookupListField = S.ReadString(QStringLiteral("LookupListField"), QString());
  FLookupParams = S.ReadString(QStringLiteral("LookupParams"), QString());
  FDropDownAlign = TDropDownAlign(std::min<uint8_t>(S.ReadByte(QStringLiteral("DropDownAlign"), 0), daCenter));
  FDropDownWidth = S.ReadInteger(QStringLiteral("DropDownWidth"), 0);
  FImageCenter = S.ReadBoolean(QStringLiteral("ImageCenter"), true);
  FImageStretch = S.ReadBoolean(QStringLiteral("ImageStretch"), false);
  FAutoDisplay = S.ReadBoolean(QStringLiteral("AutoDisplay"), true);
  FMemoScrollBars = TScrollStyle(std::min<uint8_t>(S.ReadByte(QStringLiteral("MemoScrollBars"), 3), ssBoth));
  FMemoWordWrap = S.ReadBoolean(QStringLiteral("MemoWordWrap"), false);
  FRtfPlainText = S.ReadBoolean(QStringLiteral("RtfPlainText"), false);
  FRtfHideScrollers = S.ReadBoolean(QStringLiteral("RtfHideScrollers"), true);
  FBinaryBytePerRow = S.ReadInteger(QStringLiteral("BinaryBytePerRow"), 16);
  // The mask keeps three option bits, and a missing value turns all three on.
  FBinaryOptions = TBinaryViewerOptions::fromInt(S.ReadByte(QStringLiteral("BinaryOptions"), 7) & 7);
  FSubStyle = TBrowserStyle(std::min<uint8_t>(S.ReadByte(QStringLiteral("SubStyle"), 0), bsList));
  FSubMode = TBrowserSubMode(std::min<uint8_t>(S.ReadByte(QStringLiteral("SubMode"), 0), smDetailMTMForm));
}

// Reads an item in the binary form. Each value is located solely by the reads before it, so no
// read may be dropped or moved, including those whose result is ignored. Sources stored without
// interface or database receive the given defaults. The time view is not part of this form and
// keeps its present value.
void TBrowserItem::LoadFromOldStream(QIODevice& S, TGUID& DefaultInterfaceID, int32_t DefaultDatabaseID) {
  int32_t version = 0;
  StreamReadVersion(S, version, 3, QStringLiteral("элемент просмотра"));
  FFieldName = StreamReadString(S);
  // A short read keeps the current view, and the limit to fvLink applies to whatever comes back.
  FFieldView = TFieldView(std::min<uint8_t>(uint8_t(ReadOldEnum(S, FFieldView)), fvLink));
  FDisplayName = StreamReadString(S);
  FColumnName = StreamReadString(S);
  FDefaultValue = StreamReadString(S);
  FRequired = StreamReadBoolean(S);
  FReadOnly = StreamReadBoolean(S);
  FVisible = StreamReadBoolean(S);
  // Version 2 brought the button text and version 3 the button data. A version 1 item goes
  // straight on to the control width.
  if (version >= 2) FButtonText = StreamReadString(S);
  if (version >= 3) FButtonData = StreamReadInteger(S);
  FControlWidth = StreamReadInteger(S);
  FControlHeight = StreamReadInteger(S);
  FColumnWidth = StreamReadInteger(S);
  ReadOldLinkVariant(FDefaultLink, S);
  FillSource(FDefaultLink.LinkInterfaceID, FDefaultLink.LinkDatabaseID, DefaultInterfaceID, DefaultDatabaseID);
  // Each link takes at least its version and three counts.
  const int32_t links = ReadOldCount(S, 16);
  // Starts from blank links, discarding those the item had, so values absent from an early link
  // version do not come from an old entry. The count has already been checked against the bytes
  // left.
  FMultiLinks.assign(size_t(links), TDatasetLinkVariant());
  for (TDatasetLinkVariant& link : FMultiLinks) {
    ReadOldLinkVariant(link, S);
    FillSource(link.LinkInterfaceID, link.LinkDatabaseID, DefaultInterfaceID, DefaultDatabaseID);
  }
  FFontName = StreamReadString(S);
  FFontSize = StreamReadInteger(S);
  FFontColor = StreamReadInteger(S);
  ReadOldByte(S, FFontStyle);
  FFontStyle &= 0x0F;
  ReadOldByte(S, FFontCharset);
  FAlignment = TAlignment(std::min<uint8_t>(uint8_t(ReadOldEnum(S, FAlignment)), taCenter));
  FEditMask = StreamReadString(S);
  FDisplayFormat = StreamReadString(S);
  FEditFormat = StreamReadString(S);
  // Two stored flags have no counterpart in the item; they are read only to move past them.
  StreamReadBoolean(S);
  StreamReadBoolean(S);
  FRangeCheck = StreamReadBoolean(S);
  FMaxIntValue = StreamReadInteger(S);
  FMinIntValue = StreamReadInteger(S);
  // Another value without a counterpart, skipped so that the float limits are read from the right
  // place.
  StreamReadBoolean(S);
  FMaxFloatValue = StreamReadDouble(S);
  FMinFloatValue = StreamReadDouble(S);
  FPrecision = StreamReadInteger(S);
  // A stored string that is not kept.
  StreamReadString(S);
  FDateTimeStyle = TDateTimeStyle(std::min<uint8_t>(uint8_t(ReadOldEnum(S, FDateTimeStyle)), dtDate));
  FValueChecked = StreamReadString(S);
  FValueUnchecked = StreamReadString(S);
  ReadOldGUID(S, FComboInterfaceID);
  FComboDatabaseID = StreamReadInteger(S);
  FComboDatasetID = StreamReadInteger(S);
  FComboField = StreamReadString(S);
  FComboItems = ReadOldStrings(S);
  FillSource(FComboInterfaceID, FComboDatabaseID, DefaultInterfaceID, DefaultDatabaseID);
  ReadOldGUID(S, FRadioInterfaceID);
  FRadioDatabaseID = StreamReadInteger(S);
  FRadioDatasetID = StreamReadInteger(S);
  FRadioItemsField = StreamReadString(S);
  FRadioValuesField = StreamReadString(S);
  // A stored number that is not kept; the two string lists follow it.
  StreamReadInteger(S);
  FRadioItems = ReadOldStrings(S);
  FRadioValues = ReadOldStrings(S);
  FillSource(FRadioInterfaceID, FRadioDatabaseID, DefaultInterfaceID, DefaultDatabaseID);
  // The obsolete list box kept its choices in the combo settings, and they are copied here to the
  // radio settings. Items and values get the same source, so the stored value is the text shown.
  // This has to come after both groups were read and completed, or the radio values from the
  // stream would overwrite the copy. The combo settings remain as well.
  if (FFieldView == fvListBox_Obsolete) {
    FRadioInterfaceID = FComboInterfaceID;
    FRadioDatabaseID = FComboDatabaseID;
    FRadioDatasetID = FComboDatasetID;
    FRadioItemsField = FComboField;
    FRadioValuesField = FComboField;
    FRadioItems = FComboItems;
    FRadioValues = FComboItems;
  }
  ReadOldGUID(S, FLookupInterfaceID);
  FLookupDatabaseID = StreamReadInteger(S);
  FLookupDatasetID = StreamReadInteger(S);
  FLookupKeyField = StreamReadString(S);
  FLookupListField = StreamReadString(S);
  FLookupParams = StreamReadString(S);
  FillSource(FLookupInterfaceID, FLookupDatabaseID, DefaultInterfaceID, DefaultDatabaseID);
  FDropDownAlign = TDropDownAlign(std::min<uint8_t>(uint8_t(ReadOldEnum(S, FDropDownAlign)), daCenter));
  FDropDownWidth = StreamReadInteger(S);
  FImageCenter = StreamReadBoolean(S);
  FImageStretch = StreamReadBoolean(S);
  FAutoDisplay = StreamReadBoolean(S);
  FMemoScrollBars = TScrollStyle(std::min<uint8_t>(uint8_t(ReadOldEnum(S, FMemoScrollBars)), ssBoth));
  FMemoWordWrap = StreamReadBoolean(S);
  FRtfPlainText = StreamReadBoolean(S);
  FRtfHideScrollers = StreamReadBoolean(S);
  FBinaryBytePerRow = StreamReadInteger(S);
  // Seeded with the current options, so a short read leaves them as they are.
  uint8_t options = uint8_t(FBinaryOptions.toInt());
  ReadOldByte(S, options);
  FBinaryOptions = TBinaryViewerOptions::fromInt(options & 7);
  FSubStyle = TBrowserStyle(std::min<uint8_t>(uint8_t(ReadOldEnum(S, FSubStyle)), bsList));
  FSubMode = TBrowserSubMode(std::min<uint8_t>(uint8_t(ReadOldEnum(S, FSubMode)), smDetailMTMForm));
}

// Builds a column heading. The logical name is the column name, else the display name, else the
// capitalized field name. With the field "CLIENT" and the column name "Buyer", lsLogicalPhysical
// gives "Buyer (CLIENT)" and lsPhysicalLogical gives "CLIENT (Buyer)". Without a field name, as
// with a plain separator, every style falls back to the logical name.
QString TBrowserItem::GetColumnName(TDisplayLabelStyle AStyle) const {
  if (AStyle == lsPhysical && !FFieldName.isEmpty()) return FFieldName;
  const QString logical = !FColumnName.isEmpty()    ? FColumnName
                          : !FDisplayName.isEmpty() ? FDisplayName
                                                    : CapitalizeName(FFieldName);
  if (!FFieldName.isEmpty()) {
    // Both texts go into a single arg call, so a "%1" or "%2" inside a name is not taken for a
    // placeholder.
    if (AStyle == lsLogicalPhysical) return QStringLiteral("%1 (%2)").arg(logical, FFieldName);
    if (AStyle == lsPhysicalLogical) return QStringLiteral("%1 (%2)").arg(FFieldName, logical);
  }
  return logical;
}

// Works like GetColumnName, but the display name comes before the column name. With both set, a
// form label and a column heading can therefore differ.
QString TBrowserItem::GetLabelName(TDisplayLabelStyle AStyle) const {
  if (AStyle == lsPhysical && !FFieldName.isEmpty()) return FFieldName;
  const QString logical = !FDisplayName.isEmpty()  ? FDisplayName
                          : !FColumnName.isEmpty() ? FColumnName
                                                   : CapitalizeName(FFieldName);
  if (!FFieldName.isEmpty()) {
    if (AStyle == lsLogicalPhysical) return QStringLiteral("%1 (%2)").arg(logical, FFieldName);
    if (AStyle == lsPhysicalLogical) return QStringLiteral("%1 (%2)").arg(FFieldName, logical);
  }
  return logical;
}

void TBrowserItem::SetupFont(QFont& Font) const {
  // Family and size replace those of the given font only when the item sets them, so an empty name
  // or a size of 0 keeps what the caller had. The style flags further down are always applied and
  // can also switch a style off.
  if (!FFontName.isEmpty()) Font.setFamily(FFontName);
  if (FFontSize > 0) Font.setPointSize(FFontSize);
  // The colour belongs to the painter's pen; callers take FontColor.
  Font.setBold(FFontStyle & fsBold);
  Font.setItalic(FFontStyle & fsItalic);
  Font.setUnderline(FFontStyle & fsUnderline);
  Font.setStrikeOut(FFontStyle & fsStrikeOut);
}

// Tells which dimensions of the control can be sized, judged by the kind of view.
TSizeMode TBrowserItem::GetSizeMode() const {
  switch (FFieldView) {
    case fvSeparator:
    case fvCheck:
      return TSizeMode::smNone;
    case fvString:
    case fvInteger:
    case fvFloat:
    case fvDateTime:
    case fvComboBox_Obsolete:
    case fvLookupCombo:
      return TSizeMode::smWidth;
    case fvLink:
      // A link depends on its sub mode as well: the detail and many-to-many modes size both ways,
      // the other modes not at all.
      return FSubMode == smDetails || FSubMode == smDetail || FSubMode == smManyToMany ? TSizeMode::smAll
                                                                                       : TSizeMode::smNone;
    // Views not listed above end up here, so a newly added one is sizable in both directions until
    // it gets its own case.
    default:
      return TSizeMode::smAll;
  }
}

// ---------------------------------------------------------------------------
// Calculated fields

void TCalcField::Assign(const TCalcField& Source) {
  // Copied member by member, not through a stream as browser items are, so a new setting must be
  // added here as well as to the save and load methods.
  FFieldName = Source.FFieldName;
  FDataType = Source.FDataType;
  FExpression = Source.FExpression;
  FFieldSize = Source.FFieldSize;
}

void TCalcField::SaveTo(TPropertyStream& S) const {
  S.WriteString(QStringLiteral("FieldName"), FFieldName, QString());
  S.WriteByte(QStringLiteral("DataType"), uint8_t(FDataType), 1);
  S.WriteString(QStringLiteral("Expression"), FExpression, QString());
  S.WriteInteger(QStringLiteral("FieldSize"), FFieldSize, 0);
}

void TCalcField::LoadFrom(TPropertyStream& S) {
  FFieldName = S.ReadString(QStringLiteral("FieldName"), QString());
  // An unknown type number is lowered to ftWideMemo, the highest one accepted.
  FDataType = TFieldType(std::min<uint8_t>(S.ReadByte(QStringLiteral("DataType"), 1), ftWideMemo));
  FExpression = S.ReadString(QStringLiteral("Expression"), QString());
  FFieldSize = S.ReadInteger(QStringLiteral("FieldSize"), 0);
}

// The order of the reads is the format. Version 1 has no field size, in which case the present
// value stays.
void TCalcField::LoadFromOldStream(QIODevice& S) {
  int32_t version = 0;
  StreamReadVersion(S, version, 2, QStringLiteral("TCalcField"));
  FFieldName = StreamReadString(S);
  FDataType = TFieldType(std::min<uint8_t>(StreamReadByte(S), ftWideMemo));
  FExpression = StreamReadString(S);
  if (version >= 2) FFieldSize = StreamReadInteger(S);
}

// The list owns the field. The returned pointer stays valid while the list grows, because the
// fields are allocated separately, and ends with Delete or Clear.
TCalcField* TCalcFields::Add() {
  FItems.push_back(std::make_unique<TCalcField>());
  return FItems.back().get();
}

// The index is checked before the list is touched. Later fields move down by one, so indexes held
// elsewhere no longer fit.
void TCalcFields::Delete(int32_t Index) {
  if (Index < 0 || Index >= Count()) ThrowListIndexError(Index);
  FItems.erase(FItems.begin() + Index);
}

// Compares in full Unicode upper case, so Cyrillic names match regardless of case, unlike in the
// item lookups of TBrowserItems. The first match wins, and nullptr means there is none.
TCalcField* TCalcFields::FindField(const QString& AFieldName) const {
  const QString name = AFieldName.toUpper();
  for (const auto& f : FItems)
    if (f->FieldName().toUpper() == name) return f.get();
  return nullptr;
}

// Each field goes into its own numbered directory next to the count, from CalcField_0 up. The
// numbers are positions in the list, so saving keeps the order.
void TCalcFields::SaveTo(TPropertyStream& S) const {
  S.WriteInteger(QStringLiteral("Count"), Count(), 0);
  for (int32_t i = 0; i < Count(); ++i) {
    S.CreateDir(QStringLiteral("CalcField_%1").arg(i));
    InPropertyDir(S, [&] { FItems[size_t(i)]->SaveTo(S); });
  }
}

void TCalcFields::LoadFrom(TPropertyStream& S) {
  // Has to come before Clear, since the current number of fields is the default for a missing
  // count.
  const int32_t count = std::min(S.ReadInteger(QStringLiteral("Count"), Count()), S.Count());
  Clear();
  for (int32_t i = 0; i < count; ++i) {
    // Missing directories are passed over, so the fields that follow take lower indexes than their
    // stored numbers.
    if (!S.OpenDir(QStringLiteral("CalcField_%1").arg(i))) continue;
    Add()->LoadFrom(S);
    S.Close();
  }
}

// Replaces the present fields. The count is checked at 9 bytes a field, so 10 fields need at least
// 90 bytes to follow; otherwise the read throws and the list stays empty.
void TCalcFields::LoadFromOldStream(QIODevice& S) {
  Clear();
  int32_t version = 0;
  StreamReadVersion(S, version, 1, QStringLiteral("вычисляемые поля"));
  const int32_t count = ReadOldCount(S, 9);
  for (int32_t i = 0; i < count; ++i) Add()->LoadFromOldStream(S);
}

// ---------------------------------------------------------------------------
// TBrowserItems

TBrowserItems::~TBrowserItems() = default;

// The new item is given this list as its owner, which its Delete, Index and SetIndex rely on. The
// list keeps ownership, and the returned pointer survives later additions.
TBrowserItem* TBrowserItems::Add() {
  FItems.push_back(std::make_unique<TBrowserItem>(this));
  return FItems.back().get();
}

// A separator is an ordinary item with its own view that takes no input, hence read-only and not
// required. No field name is set, so its label comes from the display name.
TBrowserItem* TBrowserItems::AddSeparator(const QString& ADisplayName) {
  TBrowserItem* item = Add();
  item->SetDisplayName(ADisplayName);
  item->SetRequired(false);
  item->SetVisible(true);
  item->SetReadOnly(true);
  item->SetFieldView(fvSeparator);
  return item;
}

// Extends a separator with a button. The handler is set on the live item only and is not saved, so
// it must be attached again after loading from a stream.
TBrowserItem* TBrowserItems::AddSeparatorButton(const QString& ADisplayName, const QString& AButtonText,
                                                TBrowserButtonClickEvent AOnButtonClick, int32_t AButtonData) {
  TBrowserItem* item = AddSeparator(ADisplayName);
  item->SetButtonText(AButtonText);
  item->SetButtonData(AButtonData);
  item->OnButtonClick = std::move(AOnButtonClick);
  return item;
}

// Destroys the items, which invalidates pointers to them. The calculated fields are not affected,
// so callers that replace everything clear those separately.
void TBrowserItems::Clear() { FItems.clear(); }

// Replaces both items and calculated fields with copies. A null source leaves both lists empty.
void TBrowserItems::Assign(const TBrowserItems* Source) {
  Clear();
  FCalcFields.Clear();
  if (!Source || Source == this) return;
  AddItems(*Source);
  for (int32_t i = 0; i < Source->FCalcFields.Count(); ++i) FCalcFields.Add()->Assign(*Source->FCalcFields.Items(i));
}

// Appends copies of the items behind the existing ones; calculated fields are not included.
void TBrowserItems::AddItems(const TBrowserItems& Source) {
  // The count is fixed before the loop, because Source may be this very list. Three items then
  // become six, where a live count would grow with every Add and never be reached.
  const int32_t count = Source.Count();
  for (int32_t i = 0; i < count; ++i) {
    // This pointer outlives a reallocation caused by Add, since the list stores pointers and the
    // items themselves do not move.
    const TBrowserItem* from = Source.Items(i);
    Add()->Assign(*from);
  }
}

// Lays out a count, one numbered directory for each item and a CalcFields directory, which is
// created even when there are no calculated fields.
void TBrowserItems::SaveTo(TPropertyStream& S) const {
  S.WriteInteger(QStringLiteral("Count"), Count(), 0);
  for (int32_t i = 0; i < Count(); ++i) {
    S.CreateDir(QStringLiteral("Item_%1").arg(i));
    InPropertyDir(S, [&] { FItems[size_t(i)]->SaveTo(S); });
  }
  S.CreateDir(QStringLiteral("CalcFields"));
  InPropertyDir(S, [&] { FCalcFields.SaveTo(S); });
}

// Replaces the whole content from the directory that is open in S. Items whose directory is
// missing are left out, so the result can be shorter than the stored count.
void TBrowserItems::LoadFrom(TPropertyStream& S, TGUID& DefaultInterfaceID, int32_t DefaultDatabaseID) {
  Clear();
  const int32_t count = std::min(S.ReadInteger(QStringLiteral("Count"), 0), S.Count());
  for (int32_t i = 0; i < count; ++i) {
    if (!S.OpenDir(QStringLiteral("Item_%1").arg(i))) continue;
    InPropertyDir(S, [&] { Add()->LoadFrom(S, DefaultInterfaceID, DefaultDatabaseID); });
  }
  // Cleared before looking for the directory, so a stream without one leaves no old fields behind.
  // It also makes 0 the default count inside TCalcFields::LoadFrom.
  FCalcFields.Clear();
  if (S.OpenDir(QStringLiteral("CalcFields"))) {
    InPropertyDir(S, [&] { FCalcFields.LoadFrom(S); });
  }
}

// Accepts either format from the current position. The property format is tried first; if it is
// not detected or cannot be opened, the data is read as the binary form. Going back to the start
// relies on a device that can seek.
void TBrowserItems::LoadFromOldStream(QIODevice& S, TGUID& DefaultInterfaceID, int32_t DefaultDatabaseID) {
  Clear();
  const qint64 start = S.pos();
  TPropertyStreamClass cls = nullptr;
  if (DetectPropertyStream(&S, QString(), cls)) {
    // Detection may have moved the position, and the stream has to be opened from its beginning.
    S.seek(start);
    auto stream = OpenPropertyStreamOnStream(&S, QString(), false, cls);
    if (stream) {
      LoadFrom(*stream, DefaultInterfaceID, DefaultDatabaseID);
      return;
    }
  }
  // Also reached when opening failed after a detection, so the position is restored again before
  // the version is read.
  S.seek(start);
  int32_t version = 0;
  StreamReadVersion(S, version, 1, QStringLiteral("элементы просмотра"));
  // An item takes far more than 64 bytes.
  const int32_t count = ReadOldCount(S, 64);
  for (int32_t i = 0; i < count; ++i) Add()->LoadFromOldStream(S, DefaultInterfaceID, DefaultDatabaseID);
  // The calculated fields follow directly after the last item, so they can only be read once all
  // items have been.
  FCalcFields.LoadFromOldStream(S);
}

// Gives the first item whose field name matches, ignoring case for Latin letters only, or nullptr.
// An empty name finds the first item that has no field name.
TBrowserItem* TBrowserItems::ItemByFieldName(const QString& AFieldName) const {
  for (const auto& item : FItems)
    if (SameIgnoringLatinCase(item->FieldName(), AFieldName)) return item.get();
  return nullptr;
}

// Display names need not be unique, so with duplicates the item nearest the start is returned.
TBrowserItem* TBrowserItems::FindBrowserItemByDisplayName(const QString& ADisplayName) const {
  for (const auto& item : FItems)
    if (SameIgnoringLatinCase(item->DisplayName(), ADisplayName)) return item.get();
  return nullptr;
}

// Renames every item that matches, not just the first. The comparison is exact, so "Name" does not
// replace "NAME" even though ItemByFieldName would find it. The calculated fields and the field
// names inside links are left as they are.
void TBrowserItems::ReplaceFieldName(const QString& OldName, const QString& NewName) {
  for (const auto& item : FItems)
    if (item->FieldName() == OldName) item->SetFieldName(NewName);
}

}  // namespace tavex
