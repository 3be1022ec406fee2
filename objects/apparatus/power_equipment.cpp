#include "objects/apparatus/power_equipment.h"

#include "objects/apparatus/dictionary_texts.h"

#include "controls/properties/combo_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property_ids.h"
#include "controls/properties/text_kinds.h"
#include "db/dictionaries/dict_info.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "objects/apparatus/apparatus_rows.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_properties.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

constexpr int kMadeDateIndex = 17;
constexpr int kFactoryNumberIndex = 18;
constexpr int kFactoryIndex = 19;
constexpr int kClimaticIndex = 20;
constexpr int kActualIndex = 21;

const char* const kEquipmentNames[TPowerEquipment::kOwnEquipmentPropertyCount] = {
    "Дата_изготовления",
    "Заводской_номер",
    "Код_завода",
    "Код_климатического_исполнения_и_категории_размещения",
    "Код_места_установки",
};

}  // namespace

int32_t EquipmentPropertyId() {
  static const int32_t id = NewPropertyId();
  return id;
}

int32_t ObjectGroupPropertyId() { return ObjectPropertyGroupId(); }

QList<QPair<QString, int32_t>> FactoryComboItems() {
  QList<QPair<QString, int32_t>> items{{QStringLiteral("<не задано>"), 0}};
  const TDictInfo& dict = GetDictInfoByID(pdMnfFactory);
  if (dict.pdType == pdNone) return items;
  const QString key = SQLName(dict.KeyField, QStringLiteral("поля"));
  TADOQuery q;
  q.SetConnection(ObjectsModule().ADOConnection());
  SetStatement(q, TSQLStatement{QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                    .arg(SQLName(dict.DSName, QStringLiteral("таблицы")), key),
                                {}});
  q.Open();
  // Rows the catalogue marks hidden are not offered.
  const TField* hidden = q.FindField(QStringLiteral("Скрытое"));
  const TField& keyField = q.FieldByName(key);
  const TField& text = q.FieldByName(dict.DescField);
  for (q.First(); !q.Eof(); q.Next()) {
    if (hidden && !hidden->IsNull() && hidden->AsBoolean()) continue;
    items << qMakePair(text.IsNull() ? QString() : text.AsString(), keyField.AsInteger());
  }
  return items;
}

const TDispatchTable& TPowerEquipment::DispatchTable() const {
  return InterfaceDispatchTable<TPowerEquipment, IPowerObject, IPowerEquipment>();
}

bool TPowerEquipment::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerEquipment::IID) {
    *obj = static_cast<IPowerEquipment*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

QString TPowerEquipment::FactoryString() {
  // Read on current data by key, so a manufacturer renamed meanwhile shows
  // its new name.
  return DictionaryText(dictionary_texts::Factory, FFactoryID);
}

QString TPowerEquipment::ClimaticAllocationString() {
  return DictionaryText(dictionary_texts::ClimaticAllocation, GetClimaticAllocationID());
}

QString TPowerEquipment::ActualAllocationString() {
  return DictionaryText(dictionary_texts::ActualAllocation, GetActualAllocationID());
}

// ---- Rows ----

void TPowerEquipment::PostRows(bool IsNew) {
  TPowerObject::PostRows(IsNew);
  TClassRow(QStringLiteral("Оборудование"), QStringLiteral("Код_оборудования"), FID)
      .Int(QStringLiteral("Код_оборудования"), FID)
      .FK(QStringLiteral("ClimaticAllocationID"), FClimaticAllocationID)
      .FK(QStringLiteral("ActualAllocationID"), FActualAllocationID)
      .Str(QStringLiteral("Заводской_номер"), FFactoryNumber)
      .FK(QStringLiteral("Код_завода"), FFactoryID)
      .DateTime(QStringLiteral("Дата_изготовления"), FMadeDate)
      .Post();
}

void TPowerEquipment::Refresh() {
  TPowerObject::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  // Without a row the fields keep what they hold; the kind's own row decides
  // whether the object is there.
  if (!OpenClassRow(q, QStringLiteral("Оборудование"), QStringLiteral("Код_оборудования"), FID)) return;
  FClimaticAllocationID = ApparatusInt(q, "ClimaticAllocationID");
  FActualAllocationID = ApparatusInt(q, "ActualAllocationID");
  FFactoryID = ApparatusInt(q, "Код_завода");
  FFactoryNumber = ApparatusText(q, "Заводской_номер");
  FMadeDate = ApparatusDate(q, "Дата_изготовления");
  FModified = false;
}

// ---- Generic properties ----

int32_t TPowerEquipment::PropertyCount() { return TPowerObject::PropertyCount() + kOwnEquipmentPropertyCount; }

QString TPowerEquipment::PropertyNames(int32_t Index) {
  const int32_t own = Index - TPowerObject::PropertyCount();
  if (own >= 0 && own < kOwnEquipmentPropertyCount) return QString::fromUtf8(kEquipmentNames[own]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerEquipment::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    case kMadeDateIndex - kFirstEquipmentProperty: return TVariant::Date(FMadeDate);
    case kFactoryNumberIndex - kFirstEquipmentProperty: return TVariant(FFactoryNumber);
    case kFactoryIndex - kFirstEquipmentProperty: return TVariant(FFactoryID);
    case kClimaticIndex - kFirstEquipmentProperty: return TVariant(GetClimaticAllocationID());
    case kActualIndex - kFirstEquipmentProperty: return TVariant(GetActualAllocationID());
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerEquipment::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // Each value is converted before it is stored: a value that does not
  // convert fails the call and the field keeps what it held.
  switch (index - TPowerObject::PropertyCount()) {
    case kMadeDateIndex - kFirstEquipmentProperty: SetMadeDate(TOleDate{Value.ToDate()}); break;
    case kFactoryNumberIndex - kFirstEquipmentProperty: SetFactoryNumber(Value.ToString()); break;
    case kFactoryIndex - kFirstEquipmentProperty: SetFactoryID(Value.ToInteger()); break;
    case kClimaticIndex - kFirstEquipmentProperty: SetClimaticAllocationID(Value.ToInteger()); break;
    case kActualIndex - kFirstEquipmentProperty: SetActualAllocationID(Value.ToInteger()); break;
    default: TPowerObject::SetProperties(TVariant(index), Value); break;
  }
}

// ---- Inspector ----

void TPowerEquipment::GetProperties(TProperties* Properties, int32_t GroupID) {
  TPowerObject::GetProperties(Properties, GroupID);
  AddEquipmentProperties(Properties, GroupID);
}

void TPowerEquipment::AddEquipmentProperties(TProperties* Properties, int32_t GroupID) {
  if (!Properties || GroupID != ObjectGroupPropertyId()) return;
  const int32_t kind = EquipmentPropertyId();
  // The values through the virtual getter, so a kind's override is honoured.
  const int32_t factory = ApparatusValueInt(this->Properties(TVariant(kFactoryIndex)));
  const QList<QPair<QString, int32_t>> items = FactoryComboItems();
  QStringList texts;
  int32_t position = 0;
  for (qsizetype i = 0; i < items.size(); ++i) {
    texts << items[i].first;
    if (items[i].second == factory) position = int32_t(i);
  }
  TPropertyIntCombo* combo =
      Properties->AddIntCombo(QStringLiteral("Завод-изготовитель"), position, texts, {kind, GroupID, kFactoryIndex});
  // The combo's value is a position; the keys ride on the items, so an edit
  // is turned back into the key of the item chosen.
  combo->Clear();
  for (const auto& item : items) combo->AddItem(item.first, quintptr(uint32_t(item.second)));
  combo->SetValue(position);

  const TVariant made = this->Properties(TVariant(kMadeDateIndex));
  const TDateTime date = made.IsEmpty() || made.IsNull() ? 0 : made.ToDate();
  TPropertyDateTime* dateRow =
      Properties->AddDate(QStringLiteral("Дата изготовления"), date, {kind, GroupID, kMadeDateIndex});
  dateRow->SetAllowNone(true);
  dateRow->SetNone(date < 0.1);
  dateRow->Interactive = false;

  TPropertyText* number = Properties->AddText(
      QStringLiteral("Заводской номер"), ApparatusValueText(this->Properties(TVariant(kFactoryNumberIndex))),
      {kind, GroupID, kFactoryNumberIndex});
  number->Interactive = false;
}

bool TPowerEquipment::SetProperty(TProperty* Prop, bool StateClicked) {
  const bool common = TPowerObject::SetProperty(Prop, StateClicked);
  return SetEquipmentProperty(Prop) || common;
}

bool TPowerEquipment::SetEquipmentProperty(TProperty* Prop) {
  if (!Prop || Prop->Id() != EquipmentPropertyId() || Prop->Id2() != ObjectGroupPropertyId()) return false;
  switch (Prop->Id3()) {
    case kMadeDateIndex: {
      auto* row = dynamic_cast<TPropertyDateTime*>(Prop);
      if (!row) return false;
      // An emptied date row stores no date.
      SetProperties(TVariant(kMadeDateIndex), TVariant::Date(row->None() ? 0 : row->DateTime()));
      return true;
    }
    case kFactoryNumberIndex:
      SetProperties(TVariant(kFactoryNumberIndex), TVariant(Prop->AsString()));
      return true;
    case kFactoryIndex: {
      auto* combo = dynamic_cast<TPropertyIntCombo*>(Prop);
      if (!combo) return false;
      SetProperties(TVariant(kFactoryIndex), TVariant(int32_t(uint32_t(combo->GetItemObject(combo->Value())))));
      return true;
    }
    default: return false;
  }
}

}  // namespace tavex
