#include "objects/apparatus/transformers/factor_regulator.h"

#include "db/catalogue/catalogue_loaders.h"
#include "objects/apparatus/dictionary_texts.h"
#include "db/module/work_module.h"
#include "objects/apparatus/apparatus_rows.h"
#include "objects/apparatus/transformers/transformer_rows.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

const QString kRegulatorTable = QStringLiteral("Регулятор_Кт");
const QString kRegulatorKey = QStringLiteral("Код_регулятора");

const char* const kRegulatorNames[TPowerFactorRegulator::kOwnPropertyCount] = {
    "Код_типа_переключателя",
    "Код_марки_масла",
    "Число_раб_полож",
    "Раб_полож",
    "Соответствие_отпаек",
    "Код_метода_регулирования",
    "Метод_регулирования",
    "Зона_нечувствительности",
    "Выдержка_времени",
    "Код_типа_регулируемой_обмотки",
    "Тип_регулируемой_обмотки",
    "Код_типа_регулирования",
    "Тип_регулирования",
    "Код_исполнения_регулятора",
    "Исполнение_регулятора",
    "Плавное_регулирование",
};

}  // namespace

const TDispatchTable& TPowerFactorRegulator::DispatchTable() const {
  return InterfaceDispatchTable<TPowerFactorRegulator, IPowerObject, IPowerEquipment, IPowerFactorRegulator>();
}

bool TPowerFactorRegulator::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerFactorRegulator::IID) {
    *obj = static_cast<IPowerFactorRegulator*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

void TPowerFactorRegulator::SetSwitchTypeID(int32_t Value) {
  if (Value == FSwitchTypeID) return;
  FSwitchTypeID = Value;
  FSwitchType = LoadedRecord(&LoadSwitchTypeRecord, Value);
  FModified = true;
}

void TPowerFactorRegulator::SetOilModelID(int32_t Value) {
  if (Value == FOilModelID) return;
  FOilModelID = Value;
  FOilModel = LoadedRecord(&LoadOilTypeRecord, Value);
  FModified = true;
}

OilTypeRecord TPowerFactorRegulator::OilModel() { return LoadedRecord(&LoadOilTypeRecord, FOilModelID); }

SwitchTypeRecord TPowerFactorRegulator::SwitchType() { return LoadedRecord(&LoadSwitchTypeRecord, FSwitchTypeID); }

QString TPowerFactorRegulator::MethodTypeString() {
  return DictionaryText(dictionary_texts::RegulatorMethod, FMethodTypeID);
}

QString TPowerFactorRegulator::WindString() {
  return DictionaryText(dictionary_texts::RegulatorWinding, FWindID);
}

QString TPowerFactorRegulator::RegulationTypeString() {
  return DictionaryText(dictionary_texts::RegulatorRegulation, FRegulationTypeID);
}

QString TPowerFactorRegulator::PerformanceString() {
  return DictionaryText(dictionary_texts::RegulatorPerformance, FPerformanceID);
}

// ---- Rows ----

void TPowerFactorRegulator::PostRows(bool IsNew) {
  TPowerEquipment::PostRows(IsNew);
  // The switch type keeps 0; the oil grade and the design variant store
  // none as NULL.
  TClassRow(kRegulatorTable, kRegulatorKey, FID)
      .Int(kRegulatorKey, FID)
      .FK(QStringLiteral("Код_типа_переключателя"), FSwitchTypeID)
      .FK(QStringLiteral("Код_марки_масла"), FOilModelID)
      .FK(QStringLiteral("Код_исполнения_регулятора"), FPerformanceID)
      .FK(QStringLiteral("Код_метода_регулирования"), FMethodTypeID)
      .Float(QStringLiteral("Зона_нечувствительности"), FInertZone)
      .Float(QStringLiteral("Выдержка_времени"), FDwell)
      .FK(QStringLiteral("Код_типа_регулируемой_обмотки"), FWindID)
      .FK(QStringLiteral("Код_типа_регулирования"), FRegulationTypeID)
      .Bool(QStringLiteral("Плавное_регулирование"), FIsStepless)
      .Int(QStringLiteral("Число_раб_полож"), FRunPositionCount)
      .Int(QStringLiteral("Раб_полож"), FRunPosition)
      .StrIfChanged(QStringLiteral("Соответствие_отпаек"), FCorrespondence)
      .Post();
}

void TPowerFactorRegulator::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, kRegulatorTable, kRegulatorKey, FID)) {
    MarkClassRowAbsent();
    return;
  }
  const int32_t switchType = ApparatusInt(q, "Код_типа_переключателя");
  const int32_t oil = ApparatusInt(q, "Код_марки_масла");
  FMethodTypeID = ApparatusInt(q, "Код_метода_регулирования");
  FInertZone = ApparatusFloat(q, "Зона_нечувствительности");
  FDwell = ApparatusFloat(q, "Выдержка_времени");
  FWindID = ApparatusInt(q, "Код_типа_регулируемой_обмотки");
  FRegulationTypeID = ApparatusInt(q, "Код_типа_регулирования");
  const TField& stepless = q.FieldByName(QStringLiteral("Плавное_регулирование"));
  FIsStepless = !stepless.IsNull() && stepless.AsBoolean();
  FPerformanceID = ApparatusInt(q, "Код_исполнения_регулятора");
  FRunPositionCount = ApparatusInt(q, "Число_раб_полож");
  FRunPosition = ApparatusInt(q, "Раб_полож");
  FCorrespondence = ApparatusText(q, "Соответствие_отпаек");
  // The catalogues are read after the shared query is done with.
  q.Close();
  FSwitchTypeID = switchType;
  FSwitchType = LoadedRecord(&LoadSwitchTypeRecord, switchType);
  FOilModelID = oil;
  FOilModel = LoadedRecord(&LoadOilTypeRecord, oil);
  FModified = false;
}

// ---- Generic properties ----

int32_t TPowerFactorRegulator::PropertyCount() { return TPowerEquipment::PropertyCount() + kOwnPropertyCount; }

QString TPowerFactorRegulator::PropertyNames(int32_t Index) {
  const int32_t own = Index - TPowerEquipment::PropertyCount();
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kRegulatorNames[own]);
  return TPowerEquipment::PropertyNames(Index);
}

TVariant TPowerFactorRegulator::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: return TVariant(FSwitchTypeID);
    case 1: return TVariant(FOilModelID);
    case 2: return TVariant(FRunPositionCount);
    case 3: return TVariant(FRunPosition);
    case 4: return TVariant(FCorrespondence);
    case 5: return TVariant(FMethodTypeID);
    case 6: return TVariant(MethodTypeString());
    case 7: return TVariant(FInertZone);
    case 8: return TVariant(FDwell);
    case 9: return TVariant(FWindID);
    case 10: return TVariant(WindString());
    case 11: return TVariant(FRegulationTypeID);
    case 12: return TVariant(RegulationTypeString());
    case 13: return TVariant(FPerformanceID);
    case 14: return TVariant(PerformanceString());
    case 15: return TVariant(FIsStepless);
    default: return TPowerEquipment::Properties(TVariant(index));
  }
}

void TPowerFactorRegulator::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: SetSwitchTypeID(Value.ToInteger()); break;
    case 1: SetOilModelID(Value.ToInteger()); break;
    case 2: SetRunPositionCount(Value.ToInteger()); break;
    case 3: SetRunPosition(Value.ToInteger()); break;
    case 4: SetCorrespondence(Value.ToString()); break;
    case 5: SetMethodTypeID(Value.ToInteger()); break;
    case 7: SetInertZone(Value.ToDouble()); break;
    case 8: SetDwell(Value.ToDouble()); break;
    case 9: SetWindID(Value.ToInteger()); break;
    case 11: SetRegulationTypeID(Value.ToInteger()); break;
    case 13: SetPerformanceID(Value.ToInteger()); break;
    case 15: SetIsStepless(Value.ToBoolean()); break;
    // The descriptions are read-only.
    case 6:
    case 10:
    case 12:
    case 14: break;
    default: TPowerEquipment::SetProperties(TVariant(index), Value); break;
  }
}

}  // namespace tavex
