/*
 * Keeps postal addresses in two parts, the base part (locality, street, estate, note) and the
 * extra part (entrance, flat), with a row that links them into one full address. Objects are
 * opened by key through the Make functions, changed through setters that mark them as modified,
 * and written back by Post. Delete only remembers the key inside the object, and a later change
 * brings that key back. The full address reuses the base code for loading, saving, text and
 * filters, and adds the extra part around it. Its save and its copy each run in a transaction
 * level, because several tables must agree.
 */
#include "objects/parties/addresses.h"

#include <QStringList>

#include "core/log/log.h"
#include "db/catalogue/party_lookups.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/statements/obj_modify_query.h"
#include "db/transactions/transaction_level.h"
#include "objects/rows/rows.h"
#include "platform/automation/guid.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"

namespace tavex {

namespace {

// A filter's text as a literal of the server's dialect: refused (with the
// reason) while the session reads backslashes in quotes as escapes.
QString TextLiteral(const QString& Value) { return SQLLiteral(QVariant(Value), ServerType()); }

// The house-number prefixes by kind.
const QString kAddressEstatePrefixes[3] = {QStringLiteral("д. "), QStringLiteral("вл. "), QStringLiteral("уч. ")};

// A query of its own on the main connection, read by column name.
class TAddressQuery : public TRowsQuery {
 public:
  // The answer tells whether a row was found, so a caller can keep its present fields when there
  // is none.
  bool OpenByID(const QString& Text, int32_t ID) {
    OpenRows(*this, Text, {{QStringLiteral("ID"), ID}});
    return !IsEmpty();
  }
  // NULL reads as 0, the value the address code uses for "no reference", so an empty key column
  // needs no test of its own.
  int32_t Int(const char* Name) {
    TField& f = FieldByName(QString::fromLatin1(Name));
    return f.IsNull() ? 0 : f.AsInteger();
  }
  QString Text(const char* Name) { return FieldByName(QString::fromLatin1(Name)).AsString(); }
};

// Doubles every apostrophe, so a'b becomes a''b. It adds no outer quotes.
QString QuoteDoubled(const QString& Value) {
  QString r = Value;
  return r.replace(u'\'', QStringLiteral("''"));
}

// Puts AND only between conditions: an empty filter takes the first one bare, so the result never
// starts with AND and can be extended by another part.
void AppendCondition(QString& Filter, const QString& Condition) {
  if (!Filter.isEmpty()) Filter += QStringLiteral(" AND ");
  Filter += Condition;
}

// The text up to the first ";" (cut off with it); empty, leaving the text,
// when there is none.
QString TakeAddressField(QString& Text) {
  const int i = Text.indexOf(u';');
  if (i < 0) return QString();
  const QString field = Text.left(i);
  Text.remove(0, i + 1);
  return field;
}

// Blanks around the number are accepted, but an empty field is an error and not 0. A string with
// too few fields therefore raises instead of being read as zeros.
int32_t AddressFieldToInt(const QString& Field) {
  bool ok = false;
  const int32_t value = Field.trimmed().toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Field));
  return value;
}

// Trims blanks and control characters at both ends.
QString TrimAddressView(const QString& Text) {
  // Everything up to code 32 counts as blank, so tabs and line breaks go as well, while a no-break
  // space (160) stays.
  int b = 0, e = Text.size();
  while (b < e && Text[b].unicode() <= 32) ++b;
  while (e > b && Text[e - 1].unicode() <= 32) --e;
  return Text.mid(b, e - b);
}

}  // namespace

// The type may come unchecked from a row or a parsed string, so the range test guards the array
// index. A value outside it gives no prefix.
QString EstateTypePrefix(int32_t EstateType) {
  return EstateType >= etHouse && EstateType <= etPlot ? kAddressEstatePrefixes[EstateType] : QString();
}

// ---- Extra part ----

const TDispatchTable& TExtraAddress::DispatchTable() const {
  return InterfaceDispatchTable<TExtraAddress, IExtraAddress>();
}

bool TExtraAddress::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExtraAddress::IID) {
    *obj = static_cast<IExtraAddress*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

// A key of 0 or less stands for a part not stored yet: nothing is read, and the first Post
// supplies the key.
void TExtraAddress::Open(int32_t aAddressID) {
  LogMessage(QStringLiteral("TExtraAddress.Create(%1)").arg(aAddressID), lpMain);
  FExtraAddressID = aAddressID;
  if (aAddressID > 0) Refresh();
}

// Without a row the texts stay as they were, but both flags are reset in either case, so the
// object counts as unchanged afterwards.
void TExtraAddress::Refresh() {
  TAddressQuery q;
  if (q.OpenByID(QStringLiteral("Select * from AddressExtraParts where ExtraPartID = :ID"), FExtraAddressID)) {
    FEntrance = q.Text("Entrance");
    FFlat = q.Text("Flat");
  }
  FModified = false;
  FDeletedID = 0;
}

// A deleted part is not written even when it was modified before. For a new part Exec returns the
// key of the row, which the object keeps for its next save.
void TExtraAddress::Post() {
  if (!FModified || FDeletedID != 0) return;
  TObjModifyQuery row(QStringLiteral("AddressExtraParts"), QStringLiteral("ExtraPartID"), FExtraAddressID);
  row.AddStrAttribute(QStringLiteral("Entrance"), FEntrance);
  row.AddStrAttribute(QStringLiteral("Flat"), FFlat);
  FExtraAddressID = row.Exec(false, true);
  FModified = false;
  FDeletedID = 0;
}

// Changes only this object; the row stays in the table. The fields are cleared directly because
// the setters would mark the part as modified. A second call finds the key already 0 and keeps the
// remembered one.
void TExtraAddress::Delete() {
  FEntrance.clear();
  FFlat.clear();
  if (FExtraAddressID != 0) FDeletedID = FExtraAddressID;
  FExtraAddressID = 0;
}

// Marking a deleted part as modified undoes the deletion. With key 7 deleted, FDeletedID is 7 and
// the key is 0; after SetModified(true) the key is 7 again and Post updates that row instead of
// adding another.
void TExtraAddress::SetModified(bool Value) {
  if (!Value) {
    FModified = false;
    return;
  }
  if (FDeletedID != 0 && FExtraAddressID == 0) {
    FExtraAddressID = FDeletedID;
    FDeletedID = 0;
  }
  FModified = true;
}

// An equal value returns early and marks nothing, so on a deleted part, whose texts are empty,
// setting an empty text leaves it deleted.
void TExtraAddress::SetEntrance(const QString& Value) {
  if (Value == FEntrance) return;
  FEntrance = Value;
  SetModified(true);
}

void TExtraAddress::SetFlat(const QString& Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  SetModified(true);
}

// The flat comes before the entrance: flat 5 and entrance 2 give "кв. 5 п. 2". A missing one
// leaves no stray blank.
QString TExtraAddress::ShortView() {
  QString r = FFlat.isEmpty() ? QString() : QStringLiteral("кв. ") + FFlat;
  if (!FEntrance.isEmpty()) {
    if (!r.isEmpty()) r += u' ';
    r += QStringLiteral("п. ") + FEntrance;
  }
  return r;
}

QString TExtraAddress::AsString() { return QString::number(FExtraAddressID) + u';' + FEntrance + u';' + FFlat; }

// The first field only chooses between clearing (0) and setting. Its number is not taken over: the
// object keeps its own key. A lone "0" without semicolons is accepted too.
void TExtraAddress::SetAsString(const QString& Value) {
  QString text = Value;
  const int i = text.indexOf(u';');
  if (AddressFieldToInt(i < 0 ? text : text.left(i)) == 0) {
    Delete();
    return;
  }
  TakeAddressField(text);
  SetEntrance(TakeAddressField(text));
  // The flat takes all the remaining text, so no closing semicolon is needed.
  SetFlat(text);
}

ComPtr<IExtraAddress> TExtraAddress::Clone() {
  try {
    ComPtr<TExtraAddress> copy = MakeExtraAddress(0);
    copy->SetFlat(FFlat);
    copy->SetEntrance(FEntrance);
    // Needed for a part with neither flat nor entrance: the setters would see no change, Post
    // would return early, and the copy would have no key.
    copy->SetModified(true);
    copy->Post();
    return ComPtr<IExtraAddress>(copy.get());
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("TExtraAddress.Clone: ") + QString::fromUtf8(e.what()), lpMain);
    return {};
  }
}

void TExtraAddress::BuildFilterString(const QString& TableName, const QString& FKName, const QString& Alias,
                                      QString& JoinString, QString& FilterString) {
  BuildFilterStringIn(*SQLDialect(), TableName, FKName, Alias, JoinString, FilterString);
}

// JoinString is replaced, while FilterString is only added to, so conditions already collected for
// another part survive.
void TExtraAddress::BuildFilterStringIn(const TSQLDialect& Dialect, const QString& TableName, const QString& FKName,
                                        const QString& Alias, QString& JoinString, QString& FilterString) const {
  const QString a = QuoteDoubled(Alias);
  JoinString = QStringLiteral("inner join AddressExtraParts %1 on %1.ExtraPartID = %2.%3")
                   .arg(a, QuoteDoubled(TableName), QuoteDoubled(FKName));
  // Entrance and flat match as a whole.
  for (const auto& [column, value] :
       {std::pair{QStringLiteral("Entrance"), FEntrance}, {QStringLiteral("Flat"), FFlat}})
    if (!value.isEmpty())
      AppendCondition(FilterString, a + u'.' + column + u' ' + Dialect.SQLLikeNoCase + TextLiteral(value));
}

// ---- Base address ----

const TDispatchTable& TBaseAddress::DispatchTable() const {
  return InterfaceDispatchTable<TBaseAddress, IBaseAddress>();
}

bool TBaseAddress::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IBaseAddress::IID) {
    *obj = static_cast<IBaseAddress*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

void TBaseAddress::Open(int32_t aAddressID) {
  LogMessage(QStringLiteral("TBaseAddress.Create(%1)").arg(aAddressID), lpMain);
  FAddressID = aAddressID;
  // TAddress replaces Refresh, so opening a full address by one key loads its extra part here as
  // well.
  if (aAddressID > 0) Refresh();
}

// Every setter ends here. A change after Delete takes the remembered key back, so the next Post
// updates the old row rather than inserting a second one.
void TBaseAddress::MarkModified() {
  if (FDeletedID != 0 && FAddressID == 0) {
    FAddressID = FDeletedID;
    FDeletedID = 0;
  }
  FModified = true;
}

void TBaseAddress::Refresh() { RefreshBase(); }

// The locality and street go through their setters to load the names and codes the views need.
// Those setters mark the address as modified, so the flags must be reset after them, not before.
void TBaseAddress::RefreshBase() {
  TAddressQuery q;
  if (q.OpenByID(QStringLiteral("Select * from AddressBaseParts where AddressID = :ID"), FAddressID)) {
    SetLocalityID(q.Int("LocalityID"));
    SetStreetID(q.Int("StreetID"));
    FEstate = q.Text("Estate");
    FEstateType = EstateTypeConstants(q.Int("EstateType"));
    FFraction = q.Text("Fraction");
    FHousing = q.Text("Housing");
    FBuilding = q.Text("Building");
    FNote = q.Text("Note");
  }
  FModified = false;
  FDeletedID = 0;
}

void TBaseAddress::Post() { PostBase(); }

// Modified() is asked rather than FModified, so that in a full address a change of the extra part
// alone also writes the base row.
void TBaseAddress::PostBase() {
  LogMessage(QStringLiteral(">>>TBaseAddress.Post FAddressID = %1").arg(FAddressID), lpMain);
  if (Modified() && FDeletedID == 0) {
    TObjModifyQuery row(QStringLiteral("AddressBaseParts"), QStringLiteral("AddressID"), FAddressID);
    row.AddFKAttribute(QStringLiteral("LocalityID"), FLocalityID);
    row.AddFKAttribute(QStringLiteral("StreetID"), FStreetID);
    row.AddStrAttribute(QStringLiteral("Estate"), FEstate);
    row.AddIntAttribute(QStringLiteral("EstateType"), FEstateType);
    row.AddStrAttribute(QStringLiteral("Fraction"), FFraction);
    row.AddStrAttribute(QStringLiteral("Housing"), FHousing);
    row.AddStrAttribute(QStringLiteral("Building"), FBuilding);
    row.AddStrAttribute(QStringLiteral("Note"), FNote);
    FAddressID = row.Exec(false, true);
    FModified = false;
    FDeletedID = 0;
  }
  LogMessage(QStringLiteral("<<<TBaseAddress.Post FAddressID = %1").arg(FAddressID), lpMain);
}

// The key is moved to FDeletedID last. SetLocalityID and SetStreetID call MarkModified, which
// would restore the key at once if it had already been put aside. The row in the table is not
// touched.
void TBaseAddress::Delete() {
  SetLocalityID(0);
  SetStreetID(0);
  FEstate.clear();
  FFraction.clear();
  FHousing.clear();
  FBuilding.clear();
  FNote.clear();
  FEstateType = etHouse;
  if (FAddressID != 0) FDeletedID = FAddressID;
  FAddressID = 0;
}

void TBaseAddress::SetLocalityID(int32_t Value) {
  if (Value == FLocalityID) return;
  FLocalityID = Value;
  MarkModified();
  // The record is emptied before the load, so names and codes of the former locality cannot remain
  // where the load fills nothing in.
  FLocality = LocalityRecord();
  LoadLocalityRecord(Value, FLocality);
}

void TBaseAddress::SetStreetID(int32_t Value) {
  if (Value == FStreetID) return;
  FStreetID = Value;
  MarkModified();
  FStreet = StreetRecord();
  LoadStreetRecord(Value, FStreet);
}

void TBaseAddress::SetEstateType(EstateTypeConstants Value) {
  if (Value == FEstateType) return;
  FEstateType = Value;
  MarkModified();
}

// Makes the text setters with the same rule as the others: an equal value marks nothing, a
// different one is stored and may revive a deleted address.
#define TAVEX_ADDRESS_TEXT_SETTER(Class, Name)  \
  void Class::Set##Name(const QString& Value) { \
    if (Value == F##Name) return;               \
    F##Name = Value;                            \
    MarkModified();                             \
  }
TAVEX_ADDRESS_TEXT_SETTER(TBaseAddress, Estate)
TAVEX_ADDRESS_TEXT_SETTER(TBaseAddress, Fraction)
TAVEX_ADDRESS_TEXT_SETTER(TBaseAddress, Housing)
TAVEX_ADDRESS_TEXT_SETTER(TBaseAddress, Building)
TAVEX_ADDRESS_TEXT_SETTER(TBaseAddress, Note)
#undef TAVEX_ADDRESS_TEXT_SETTER

QString TBaseAddress::ShortViewWith(const QString& Inner) const {
  // Built from the inside out, with the street put in front late. Estate 10 of the house type,
  // fraction 2, housing 1, Inner "кв. 5" and street "ул", "Садовая" give "ул. Садовая, д. 10/2
  // корпус 1 кв. 5". A fraction without an estate is not shown.
  QString r;
  if (!FEstate.isEmpty()) {
    r = EstateTypePrefix(FEstateType) + FEstate;
    if (!FFraction.isEmpty()) r += u'/' + FFraction;
  }
  if (!FHousing.isEmpty()) r += QStringLiteral(" корпус ") + FHousing;
  if (!FBuilding.isEmpty()) r += QStringLiteral(" строение ") + FBuilding;
  if (!Inner.isEmpty()) r += u' ' + Inner;
  if (FStreetID > 0) {
    const QString street = FStreet.TypeAbbr + QStringLiteral(". ") + FStreet.Name;
    r = r.isEmpty() ? street : street + QStringLiteral(", ") + r;
  }
  if (!FNote.isEmpty()) r += QStringLiteral(" (") + FNote + u')';
  // Without estate and street the text begins with the blank of " корпус " or a later piece; the
  // trim removes it.
  return TrimAddressView(r);
}

QString TBaseAddress::ShortView() { return ShortViewWith(QString()); }

// Joins locality and short view with a comma only when both exist, so neither a leading nor a
// trailing comma appears.
QString TBaseAddress::FullView() {
  const QString l = FLocalityID > 0 ? FLocality.TypeAbbr + u'.' + FLocality.Name : QString();
  const QString s = ShortView();
  if (l.isEmpty()) return s;
  return s.isEmpty() ? l : l + QStringLiteral(", ") + s;
}

// Fourteen fields in the order SetBaseAsString reads them; the two must change together. The
// locality and street are given by codes, type and name rather than by their keys, and are looked
// up again on reading. The note comes last because the reader takes the whole rest for it,
// semicolons included.
QString TBaseAddress::BaseAsString() const {
  return QStringList{QString::number(FAddressID),
                     QString::number(FLocality.SubjectCode),
                     QString::number(FLocality.RegionCode),
                     QString::number(FLocality.TownCode),
                     QString::number(FLocality.SettlementCode),
                     QString::number(FStreet.StreetCode),
                     QString::number(FStreet.TypeID),
                     FStreet.Name,
                     QString::number(int32_t(FEstateType)),
                     FEstate,
                     FFraction,
                     FHousing,
                     FBuilding,
                     FNote}
      .join(u';');
}

QString TBaseAddress::AsString() { return BaseAsString(); }

void TBaseAddress::SetAsString(const QString& Value) { SetBaseAsString(Value); }

void TBaseAddress::SetBaseAsString(const QString& Value) {
  LogMessage(QStringLiteral(">>>TBaseAddress.Set_AsString (%1)").arg(Value), lpMain);
  QString text = Value;
  // As in the extra part, 0 clears the address and any other number is only a sign that values
  // follow; FAddressID is not set from it.
  if (AddressFieldToInt(TakeAddressField(text)) == 0) {
    Delete();
    return;
  }
  const int32_t subject = AddressFieldToInt(TakeAddressField(text));
  const int32_t region = AddressFieldToInt(TakeAddressField(text));
  const int32_t town = AddressFieldToInt(TakeAddressField(text));
  const int32_t settlement = AddressFieldToInt(TakeAddressField(text));
  // The locality must be set before the street is looked up, because both street searches and a
  // new street row use FLocalityID.
  SetLocalityID(FindLocalityID(subject, region, town, settlement));
  const int32_t streetCode = AddressFieldToInt(TakeAddressField(text));
  const int32_t streetType = AddressFieldToInt(TakeAddressField(text));
  const QString streetName = TakeAddressField(text);
  // The code is tried first, then type with name. Only when both fail, and type and name are
  // given, is a row added. That insert runs during this assignment, not at the address's Post.
  // With no usable name the street becomes 0.
  int32_t street = FindStreetIDByCode(FLocalityID, streetCode);
  if (street == 0 && streetType != 0 && !streetName.isEmpty()) {
    street = FindStreetIDByName(FLocalityID, streetType, streetName);
    if (street == 0) {
      // A street the classifier lacks is made in the address's locality.
      TObjModifyQuery row(QStringLiteral("Streets"), QStringLiteral("StreetID"), 0);
      row.AddFKAttribute(QStringLiteral("TypeID"), streetType);
      row.AddStrAttribute(QStringLiteral("Name"), streetName);
      row.AddFKAttribute(QStringLiteral("LocalityID"), FLocalityID);
      street = row.Exec(false, true);
    }
  }
  SetStreetID(street);
  SetEstateType(EstateTypeConstants(AddressFieldToInt(TakeAddressField(text))));
  SetEstate(TakeAddressField(text));
  SetFraction(TakeAddressField(text));
  SetHousing(TakeAddressField(text));
  SetBuilding(TakeAddressField(text));
  SetNote(text);
  LogMessage(QStringLiteral("<<<TBaseAddress.Set_AsString (%1)").arg(Value), lpMain);
}

// Goes through the target's setters, so the target loads its own locality and street records and
// marks itself modified where a value differs. The key and the flags are not copied.
void TBaseAddress::CopyValuesTo(IBaseAddress& Target) const {
  Target.SetLocalityID(FLocalityID);
  Target.SetStreetID(FStreetID);
  Target.SetEstateType(FEstateType);
  Target.SetEstate(FEstate);
  Target.SetFraction(FFraction);
  Target.SetHousing(FHousing);
  Target.SetBuilding(FBuilding);
  Target.SetNote(FNote);
}

// Returns null after logging when the copy fails, so callers must test the result.
ComPtr<IBaseAddress> TBaseAddress::Clone() {
  try {
    // The key comes from the insert of the copy.
    ComPtr<TBaseAddress> copy = MakeBaseAddress(0);
    CopyValuesTo(*copy);
    copy->PostBase();
    return ComPtr<IBaseAddress>(copy.get());
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("TBaseAddress.Clone: ") + QString::fromUtf8(e.what()), lpMain);
    return {};
  }
}

void TBaseAddress::BuildFilterString(const QString& TableName, const QString& FKName, const QString& Alias,
                                     QString& JoinString, QString& FilterString) {
  BuildFilterStringIn(*SQLDialect(), TableName, FKName, Alias, JoinString, FilterString);
}

// Only filled fields become conditions, so an empty address adds none and leaves just the join.
void TBaseAddress::BuildFilterStringIn(const TSQLDialect& Dialect, const QString& TableName, const QString& FKName,
                                       const QString& Alias, QString& JoinString, QString& FilterString) {
  const QString a = QuoteDoubled(Alias);
  JoinString = QStringLiteral("inner join AddressBaseParts %1 on %1.AddressID = %2.%3")
                   .arg(a, QuoteDoubled(TableName), QuoteDoubled(FKName));
  if (FLocalityID > 0)
    AppendCondition(FilterString, a + QStringLiteral(".LocalityID = ") + QString::number(FLocalityID));
  if (FStreetID > 0) AppendCondition(FilterString, a + QStringLiteral(".StreetID = ") + QString::number(FStreetID));
  // These texts match anywhere in the column: a filter of "10" also finds "110".
  auto like = [&](const char* column, const QString& value) {
    AppendCondition(FilterString, a + u'.' + QString::fromLatin1(column) + u' ' + Dialect.SQLLikeNoCase + u' ' +
                                      TextLiteral(u'%' + value + u'%'));
  };
  if (!FEstate.isEmpty()) {
    // The type is compared only together with an estate. It has no "not set" value, since a
    // cleared address holds etHouse, so on its own it would wrongly narrow the search to houses.
    AppendCondition(FilterString, a + QStringLiteral(".EstateType = ") + QString::number(int32_t(FEstateType)));
    like("Estate", FEstate);
  }
  if (!FFraction.isEmpty()) like("Fraction", FFraction);
  if (!FHousing.isEmpty()) like("Housing", FHousing);
  if (!FBuilding.isEmpty()) like("Building", FBuilding);
  if (!FNote.isEmpty()) like("Note", FNote);
}

// ---- Full address ----

void TAddress::Initialize() {
  TBaseAddress::Initialize();
  if (!FExtraAddress) FExtraAddress = ComPtr<IExtraAddress>(MakeComObject<TExtraAddress>().get());
}

const TDispatchTable& TAddress::DispatchTable() const {
  return InterfaceDispatchTable<TAddress, IBaseAddress, IAddress>();
}

bool TAddress::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IAddress::IID) {
    *obj = static_cast<IAddress*>(this);
    return true;
  }
  return TBaseAddress::GetInterface(iid, obj);
}

// Gives access to what the class has beyond the interface, such as State and Restore. It relies on
// FExtraAddress holding a TExtraAddress, so any new assignment to that field must keep to this
// class.
TExtraAddress& TAddress::Extra() const { return *dynamic_cast<TExtraAddress*>(FExtraAddress.get()); }

void TAddress::Open(int32_t aAddressID) { TBaseAddress::Open(aAddressID); }

// The given extra part stays when the base key is 0 or has no row in Addresses. Otherwise Refresh
// replaces it with the one the row names.
void TAddress::Open(int32_t aBaseAddressID, int32_t aExtraAddressID) {
  LogMessage(QStringLiteral("TBaseAddress.Create(%1)").arg(aBaseAddressID), lpMain);
  FAddressID = aBaseAddressID;
  FExtraAddress = ComPtr<IExtraAddress>(MakeExtraAddress(aExtraAddressID).get());
  if (aBaseAddressID > 0) Refresh();
}

// The link row is found by the base part's key. A NULL ExtraPartID reads as 0 and gives a new
// blank extra part; with no link row the present one stays.
void TAddress::Refresh() {
  RefreshBase();
  TAddressQuery q;
  if (q.OpenByID(QStringLiteral("Select * from Addresses where AddressID = :ID"), FAddressID))
    FExtraAddress = ComPtr<IExtraAddress>(MakeExtraAddress(q.Int("ExtraPartID")).get());
}

bool TAddress::Modified() { return FModified || FExtraAddress->Modified(); }

void TAddress::Post() {
  if (!Modified() || FDeletedID != 0) return;
  // A failed save leaves both parts as they were, with their keys.
  const int32_t id = FAddressID, deleted = FDeletedID;
  const bool modified = FModified;
  const TExtraAddress::TState extra = Extra().State();
  TTransactionLevel level(ObjectsTransactions());
  try {
    // Forces the extra part to be written even when unchanged, and revives a deleted one with its
    // old key, so the link row below has a key to refer to. It also makes Modified() true for
    // PostBase.
    FExtraAddress->SetModified(true);
    // Must be read before PostBase, which gives a new address its key. The link row shares that
    // key, so afterwards a positive key would no longer tell a new address from a stored one.
    const bool isNew = FAddressID <= 0;
    PostBase();
    FExtraAddress->Post();
    // Needs the keys of both parts, hence comes after both saves.
    TObjModifyQuery row(QStringLiteral("Addresses"), QStringLiteral("AddressID"), FAddressID);
    row.AddFKAttribute(QStringLiteral("AddressID"), FAddressID);
    row.AddFKAttribute(QStringLiteral("ExtraPartID"), FExtraAddress->AddressID());
    row.Exec(isNew, true);
    // Inside the try, so that a failed commit also brings back the keys and flags, which the two
    // saves have already changed.
    level.Commit();
  } catch (...) {
    level.Rollback();
    FAddressID = id;
    FDeletedID = deleted;
    FModified = modified;
    Extra().Restore(extra);
    throw;
  }
}

QString TAddress::ShortView() { return ShortViewWith(FExtraAddress->ShortView()); }

QString TAddress::AsString() { return BaseAsString() + u';' + FExtraAddress->AsString(); }

// The extra part is cut from the end: of 17 pieces the last 3 are its key, entrance and flat, and
// the first 14 are the base part. A note "a;b" makes 18 pieces, yet the last 3 are the same and
// joining the rest restores the note.
void TAddress::SetAsString(const QString& Value) {
  QStringList pieces = Value.split(u';');
  if (pieces.size() < 3) throw EConvertError(QStringLiteral("Адрес \"%1\": меньше трёх полей").arg(Value));
  FExtraAddress->SetAsString(pieces.mid(pieces.size() - 3).join(u';'));
  pieces.resize(pieces.size() - 3);
  SetBaseAsString(pieces.join(u';'));
}

// Each part joins to the link table's alias, so that join must come first. For alias A the parts
// are called BaseA and ExtraA, joined on A.AddressID and A.ExtraPartID, and both add their
// conditions to the same FilterString.
void TAddress::BuildFilterStringIn(const TSQLDialect& Dialect, const QString& TableName, const QString& FKName,
                                   const QString& Alias, QString& JoinString, QString& FilterString) {
  QString baseJoin, extraJoin;
  TBaseAddress::BuildFilterStringIn(Dialect, Alias, QStringLiteral("AddressID"), QStringLiteral("Base") + Alias,
                                    baseJoin, FilterString);
  Extra().BuildFilterStringIn(Dialect, Alias, QStringLiteral("ExtraPartID"), QStringLiteral("Extra") + Alias, extraJoin,
                              FilterString);
  JoinString = QStringLiteral("inner join Addresses %1 on %1.AddressID = %2.%3").arg(Alias, TableName, FKName) + u'\r' +
               baseJoin + u'\r' + extraJoin;
}

ComPtr<IBaseAddress> TAddress::Clone() {
  ComPtr<IAddress> copy = CloneAddress();
  return copy ? ComPtr<IBaseAddress>(copy.get()) : ComPtr<IBaseAddress>();
}

// The extra part is copied first because the new address needs its key. Both copies run in one
// level, so a failure of the second also undoes the first.
ComPtr<IAddress> TAddress::CloneAddress() {
  TTransactionLevel level(ObjectsTransactions());
  try {
    ComPtr<IExtraAddress> extra = FExtraAddress->Clone();
    // Clone reports failure with null instead of an exception, so the catch below would not see it
    // and the level is rolled back here.
    if (!extra) {
      level.Rollback();
      return {};
    }
    // With base key 0 nothing is refreshed, so the copied extra part stays attached and Post
    // inserts a new base row and link row.
    ComPtr<TAddress> copy = MakeAddress(0, extra->AddressID());
    CopyValuesTo(*copy);
    copy->Post();
    level.Commit();
    return ComPtr<IAddress>(copy.get());
  } catch (const std::exception& e) {
    level.Rollback();
    LogMessage(QStringLiteral("TAddress.Clone: ") + QString::fromUtf8(e.what()), lpMain);
    return {};
  }
}

// Creation and opening are separate steps: Open reads the row when the key is positive, and a key
// of 0 gives a blank object that Post can insert.
ComPtr<TBaseAddress> MakeBaseAddress(int32_t aAddressID) {
  ComPtr<TBaseAddress> a = MakeComObject<TBaseAddress>();
  a->Open(aAddressID);
  return a;
}

ComPtr<TExtraAddress> MakeExtraAddress(int32_t aAddressID) {
  ComPtr<TExtraAddress> a = MakeComObject<TExtraAddress>();
  a->Open(aAddressID);
  return a;
}

ComPtr<TAddress> MakeAddress(int32_t aAddressID) {
  ComPtr<TAddress> a = MakeComObject<TAddress>();
  a->Open(aAddressID);
  return a;
}

ComPtr<TAddress> MakeAddress(int32_t aBaseAddressID, int32_t aExtraAddressID) {
  ComPtr<TAddress> a = MakeComObject<TAddress>();
  a->Open(aBaseAddressID, aExtraAddressID);
  return a;
}

}  // namespace tavex
