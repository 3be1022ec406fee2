// TPowerDefence: the generic properties by index or name and their texts.
#include "objects/protection/power_defence.h"

#include <QLocale>

#include "core/log/log.h"
#include "core/text/number_text.h"
#include "core/text/versions.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/transactions/transaction_level.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/protection/power_defence_internal.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

using namespace defence_internal;

namespace {


// Exposes the device as a numbered set of values, read and written by index or name and placed
// after the properties of TPowerObject. A position in this table is also the case number in
// Properties and SetProperties, so the three must change together. List values travel as one
// tab-separated text with a count first. Linked objects appear there by GUID, and the reader looks
// their IDs up again. The time stages have to be set before the commutators, because the stages
// fix how many commutator slots exist.
const char* const kDefenceNames[TPowerDefence::kOwnPropertyCount] = {
    "Код_типа_УРЗА",
    "Код_класса_УРЗА",
    "GUID_защищаемого_объекта",
    "Ступень",
    "Код_типа_основного_реле",
    "Количество_основных_реле",
    "Действие_на_отключение",
    "Действие_на_сигнал",
    "Включена",
    "Является_сложным",
    "Использовать_общие_Тр",
    "Код_группы_ТО",
    "Время",
    "Трансформаторы_тока",
    "Трансформаторы_напряжения",
    "Типы_дополнительных_реле",
    "Коммутаторы",
    "Дополнительные_параметры",
    "Уставки",
    "Код_класса_напряжения",
    "Описание_ТТ",
};

}  // namespace

// ---- Generic properties ----

QString TPowerDefence::GuidOf(int32_t ObjectID) {
  // ID 0, and an ID that finds no object, give the text of a default TGUID rather than nothing, so
  // a list text keeps one field for each of its entries.
  ComPtr<IPowerObject> o = ObjectID != 0 ? ObjectByID(ObjectID) : ComPtr<IPowerObject>();
  return o ? o->GUID() : GUIDToString(TGUID());
}

// When no object has the GUID, the result is 0 and the type, if asked for, is potUnknown; callers
// test these instead of a pointer.
int32_t TPowerDefence::IDOfGuid(const QString& GUIDText, PowerObjectTypesConstants* ObjectType) {
  ComPtr<IPowerObject> o = RequireInfoSystem()->ObjectByGUID(GUIDText);
  if (ObjectType) *ObjectType = o ? o->ObjectTypeID() : potUnknown;
  return o ? o->Id() : 0;
}

QString TPowerDefence::CurrentTransText() {
  QString text = QString::number(FCurrentTransIDs.size());
  for (int32_t id : FCurrentTransIDs) text += kDefenceTab + GuidOf(id);
  return text;
}

// A list's text is the whole list: it takes the place of the one the device
// had (an object read again from a file kept its own and the file's).
void TPowerDefence::SetCurrentTransText(const QString& Text) {
  // The text is read into ids before the device's own list is touched, so a count that is no whole
  // number raises EConvertError with the old list still in place.
  TDefenceFields fields(Text);
  const int32_t count = fields.NextInt();
  QList<int32_t> ids;
  // Both limits count: a count of 3 with two GUIDs stops after two, and a count of 1 with two
  // GUIDs takes the first.
  for (int32_t i = 0; i < count && !fields.AtEnd(); ++i) {
    PowerObjectTypesConstants type = potUnknown;
    const int32_t id = IDOfGuid(fields.Next(), &type);
    // GUIDs that find nothing and objects of other types drop out here, so the new list can be
    // shorter than the count says.
    if (id != 0 && (type == potCurrentTransformer || type == potCurrentTransGroup)) ids << id;
  }
  DeleteAllCurrentTranses();
  for (int32_t id : ids) AddCurrentTrans(id);
}

QString TPowerDefence::VoltageTransText() {
  QString text = QString::number(FVoltageTransIDs.size());
  for (int32_t id : FVoltageTransIDs) text += kDefenceTab + GuidOf(id);
  return text;
}

void TPowerDefence::SetVoltageTransText(const QString& Text) {
  TDefenceFields fields(Text);
  const int32_t count = fields.NextInt();
  QList<int32_t> ids;
  for (int32_t i = 0; i < count && !fields.AtEnd(); ++i) {
    PowerObjectTypesConstants type = potUnknown;
    const int32_t id = IDOfGuid(fields.Next(), &type);
    if (id != 0 && (type == potVoltageTransformer || type == potVoltageTransGroup)) ids << id;
  }
  DeleteAllVoltageTranses();
  for (int32_t id : ids) AddVoltageTrans(id);
}

QString TPowerDefence::AdditionalRelaysText() {
  QString text = QString::number(FAdditionalRelayTypeIDs.size());
  for (int32_t id : FAdditionalRelayTypeIDs) text += kDefenceTab + QString::number(id);
  return text;
}

void TPowerDefence::SetAdditionalRelaysText(const QString& Text) {
  TDefenceFields fields(Text);
  const int32_t count = fields.NextInt();
  QList<int32_t> ids;
  // Unlike the GUID lists there is no end test: a missing field is empty, NextInt raises
  // EConvertError on it, and the old relays have not been deleted yet.
  for (int32_t i = 0; i < count; ++i) ids << fields.NextInt();
  DeleteAllAdditionalRelays();
  for (int32_t id : ids) AddAdditionalRelay(id);
}

QString TPowerDefence::CommutatorsText() {
  QString text = QString::number(FCommutatorIDs.size());
  for (int32_t id : FCommutatorIDs) text += kDefenceTab + GuidOf(id);
  return text;
}

void TPowerDefence::SetCommutatorsText(const QString& Text) {
  TDefenceFields fields(Text);
  fields.Next();  // the count follows the time stages
  // Position alone ties a GUID to its stage. Fields beyond the present number of stages stay
  // unread, and a GUID that finds no object passes 0 for its slot.
  for (int32_t i = 0; i < int32_t(FCommutatorIDs.size()); ++i) SetCommutatorIDs(i, IDOfGuid(fields.Next()));
}

// The 8 fields of a parameter are written in the order SetAdditionalParamsText takes them; a
// change to one order needs the same change in the other.
QString TPowerDefence::AdditionalParamsText() {
  QString text = QString::number(FParams.size());
  for (const TParam& p : FParams) {
    QString value;
    if (!p.Value.IsEmpty() && !p.Value.IsNull())
      value = p.Value.IsNumeric() ? DefenceNumberText(p.Value.ToDouble(), LocaleDecimalSeparator()) : p.Value.ToString();
    for (const QString& field :
         {QString::number(p.Desc.ParamID), p.Desc.ParamName, DefenceBoolText(p.Desc.OnlyValue != 0),
          QString::number(p.Desc.ValueType), p.Desc.Values, DefenceBoolText(p.Use), DefenceBoolText(p.Disable), value})
      text += kDefenceTab + field;
  }
  return text;
}

void TPowerDefence::SetAdditionalParamsText(const QString& Text) {
  TDefenceFields fields(Text);
  // Two full parameters hold 16 tabs, so 16 / 8 + 1 admits a count up to 3; with the last tab cut
  // off, 15 / 8 + 1 still admits 2. A count of 3 over two parameters passes this test but fails in
  // NextInt on the empty field.
  const int32_t count = fields.NextInt();
  // Each parameter takes its 8 fields (the last one's empty value may be
  // cut off): a count the text cannot hold is damage, not memory to ask for.
  if (count < 0 || count > Text.count(kDefenceTab) / 8 + 1)
    throw EConvertError(QStringLiteral("Неверное число параметров (%1)").arg(count));
  FParams.resize(size_t(count));
  FModified = true;
  for (TParam& p : FParams) {
    p.Desc.ParamID = fields.NextInt();
    p.Desc.ParamName = fields.Next();
    p.Desc.OnlyValue = fields.NextBool() ? -1 : 0;
    p.Desc.ValueType = fields.NextInt();
    p.Desc.Values = fields.Next();
    p.Use = fields.NextBool();
    p.Disable = fields.NextBool();
    // The value field is there for an unused parameter too. It has to be taken, or the next
    // parameter would start one field early.
    if (!p.Use) {
      fields.Next();
      continue;
    }
    if (p.Desc.ValueType == 0)
      p.Value = TVariant(fields.NextFloat());
    else if (p.Desc.ValueType == 1 || p.Desc.ValueType == 2)
      p.Value = TVariant(fields.Next());
    else
      fields.Next();
  }
}

// Both disable flags stand before both values, because the reader must know a flag before it
// decides whether to parse the value or pass over it.
QString TPowerDefence::SettingsText() {
  const QChar separator = LocaleDecimalSeparator();
  QString text = QString::number(FSettings.size());
  for (const TSetting& s : FSettings)
    for (const QString& field : {s.Name, DefenceBoolText(s.Use), QString::number(s.ID), DefenceBoolText(s.PrimDisable),
                                 DefenceBoolText(s.SecDisable), DefenceNumberText(s.PrimValue, separator),
                                 DefenceNumberText(s.SecValue, separator)})
      text += kDefenceTab + field;
  return text;
}

void TPowerDefence::SetSettingsText(const QString& Text) {
  TDefenceFields fields(Text);
  const int32_t count = fields.NextInt();
  // Two settings hold 14 tabs, so at most 3 is admitted. The test precedes resize, which would
  // otherwise act on a negative or huge count.
  if (count < 0 || count > Text.count(kDefenceTab) / 7 + 1)
    throw EConvertError(QStringLiteral("Неверное число уставок (%1)").arg(count));
  FSettings.resize(size_t(count));
  FModified = true;
  for (TSetting& s : FSettings) {
    s.Name = fields.Next();
    s.Use = fields.NextBool();
    s.ID = fields.NextInt();
    s.PrimDisable = fields.NextBool();
    s.SecDisable = fields.NextBool();
    if (s.PrimDisable)
      fields.Next();
    else
      s.PrimValue = fields.NextFloat();
    if (s.SecDisable)
      fields.Next();
    else
      s.SecValue = fields.NextFloat();
  }
}

int32_t TPowerDefence::PropertyCount() { return TPowerObject::PropertyCount() + kOwnPropertyCount; }

QString TPowerDefence::PropertyNames(int32_t Index) {
  // The qualified call gives the base count alone; the virtual one would add the 21 of this class.
  // With a base count of 10, index 13 gives own 3, "Ступень", while index 4 gives -6 and goes to
  // the base.
  const int32_t own = Index - TPowerObject::PropertyCount();
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kDefenceNames[own]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerDefence::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // Subtracting the base count makes the cases independent of how many properties the base has.
  // The default branch hands on the index already resolved, not the name.
  switch (index - TPowerObject::PropertyCount()) {
    case 0: return TVariant(FDefenceTypeID);
    case 1: return TVariant(FDefenceClassID2);
    case 2: return TVariant(GuidOf(FProtectedObjectID2));
    case 3: return TVariant(FStep);
    case 4: return TVariant(FMainRelayTypeID);
    case 5: return TVariant(FMainRelayCount);
    case 6: return TVariant(FIsSwitchOff);
    case 7: return TVariant(FIsSignal);
    case 8: return TVariant(FIsEnabled);
    case 9: return TVariant(FIsCompound);
    case 10: return TVariant(FUseCommonTrans);
    case 11: return TVariant(FServiceGroupID);
    case 12: return TVariant(GetSettingTimesText());
    case 13: return TVariant(CurrentTransText());
    case 14: return TVariant(VoltageTransText());
    case 15: return TVariant(AdditionalRelaysText());
    case 16: return TVariant(CommutatorsText());
    case 17: return TVariant(AdditionalParamsText());
    case 18: return TVariant(SettingsText());
    case 19: return TVariant(uint32_t(FDefenceUnomID2));
    case 20: return TVariant(FCurrentTransDesc);
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerDefence::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    case 0: SetDefenceTypeID(Value.ToInteger()); break;
    case 1: SetDefenceClassID(Value.ToInteger()); break;
    case 2: SetProtectedObjectID(IDOfGuid(Value.ToString())); break;
    case 3: SetStepNumber(Value.ToInteger()); break;
    case 4: SetMainRelayTypeID(Value.ToInteger()); break;
    case 5: SetMainRelayCount(Value.ToInteger()); break;
    case 6: SetIsSwitchOff(Value.ToBoolean()); break;
    case 7: SetIsSignal(Value.ToBoolean()); break;
    case 8: SetIsEnabled(Value.ToBoolean()); break;
    case 9: SetIsCompound(Value.ToBoolean()); break;
    case 10: SetUseCommonTrans(Value.ToBoolean()); break;
    case 11: SetServiceGroupID(Value.ToInteger()); break;
    case 12: SetSettingTimesText(Value.ToString()); break;
    case 13: SetCurrentTransText(Value.ToString()); break;
    case 14: SetVoltageTransText(Value.ToString()); break;
    case 15: SetAdditionalRelaysText(Value.ToString()); break;
    case 16: SetCommutatorsText(Value.ToString()); break;
    case 17: SetAdditionalParamsText(Value.ToString()); break;
    case 18: SetSettingsText(Value.ToString()); break;
    // Properties gives this value out as unsigned, so it can exceed int32: a held -1 reads as
    // 4294967295. Taking 64 bits and narrowing them restores -1.
    case 19: SetDefenceUnomID(UnomConstants(int32_t(uint32_t(uint64_t(Value.ToInt64()))))); break;
    case 20: SetCurrentTransDesc(Value.ToString()); break;
    default: TPowerObject::SetProperties(TVariant(index), Value); break;
  }
}

}  // namespace tavex
