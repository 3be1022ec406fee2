/*
 * Keeps a meter's values in memory, saves and loads them over two tables, and writes its readings
 * straight to the archive. Setters change only the members and mark the object modified; PostRows
 * later writes the equipment's rows, the meter's row and the telemetry row, and Refresh reads them
 * back in the same order. Readings take a separate path: MakeMeasure and SetNewValue both end in
 * WriteReading, which needs a saved meter and does not wait for a save. The generic properties are
 * numbered after the equipment's and go through the same setters.
 */
#include "objects/consumers/power_meter.h"

#include <utility>

#include "core/log/log.h"
#include "core/text/versions.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/catalogue/history_records.h"
#include "db/module/work_module.h"
#include "db/statements/obj_modify_query.h"
#include "db/transactions/transaction_level.h"
#include "objects/apparatus/apparatus_rows.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

const QString kMeterTable = QStringLiteral("Измерительный_прибор");
// Also the column by which a reading refers to its meter, so WriteReading uses it on the archive
// table too.
const QString kMeterKey = QStringLiteral("Код_прибора");
const QString kTelemetryTable = QStringLiteral("Коды_телеметрии");
const QString kTelemetryKey = QStringLiteral("Код_телеобъекта");
const QString kReadingsTable = QStringLiteral("Архив_показаний_приборов");

// The position here is the case number in Properties and SetProperties, so the three must change
// together. These are names for callers, not columns: the property "Нижняя_граница" is stored in
// the column "Нижний_порог".
const char* const kMeterNames[TPowerMeter::kOwnPropertyCount] = {
    "Код_типа_измерительного_прибора",
    "Код_типа_измеряемой_характеристики",
    "FDST_идентификатор",
    "Идентификатор_перменной_объекта_в_системе_Омь",
    "Использовать_нижнюю_границу",
    "Использовать_верхнюю_границу",
    "Нижняя_граница",
    "Верхняя_граница",
    "Использовать_коэффициент_поправки",
    "Коэффициент_поправки",
    "Номер_в_Госреестре",
    "Схема_включения",
    "Номер_пломбы",
    "Работает_по_программе",
    "Наличие_электронной_пломбы",
    "Идентификатор_схемы_в_системе_Омь",
    "Идентификатор_объекта_схемы_в_системе_Омь",
};

// A date-time as the text the server reads in its own zone, to the
// millisecond, so readings handed in within one second keep their order.
QVariant ReadingDateText(TDateTime Value) {
  return DateTimeToQDateTime(Value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Marks the object modified even when the value is the one already held, unlike the two type
// setters below, which return early. Field and Value must have the same type, as V is deduced from
// both.
template <class V>
void Store(V& Field, const V& Value, bool& Modified) {
  Field = Value;
  Modified = true;
}

}  // namespace

const TDispatchTable& TPowerMeter::DispatchTable() const {
  return InterfaceDispatchTable<TPowerMeter, IPowerObject, IPowerEquipment, IPowerMeter, ITelemetryObject>();
}

// Each pointer is cast to its interface before it goes into the untyped obj: the interfaces are
// virtual bases at addresses of their own, and a plain "this" would be read as the wrong type.
bool TPowerMeter::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerMeter::IID) {
    *obj = static_cast<IPowerMeter*>(this);
    return true;
  }
  if (iid == ITelemetryObject::IID) {
    *obj = static_cast<ITelemetryObject*>(this);
    return true;
  }
  return TPowerEquipment::GetInterface(iid, obj);
}

// ---- Plain members ----

void TPowerMeter::SetMeterTypeID(int32_t Value) {
  // An unchanged id neither reloads the catalogue record nor marks the object modified.
  if (Value == FMeterTypeID) return;
  // The record is loaded before the id is stored, so if the load throws, id and record still
  // belong together.
  FMeterType = LoadedRecord(&LoadMeterTypeRecord, Value);
  FMeterTypeID = Value;
  FModified = true;
}

void TPowerMeter::SetMeasurandTypeID(int32_t Value) {
  if (Value == FMeasurandTypeID) return;
  FMeasurandType = LoadedRecord(&LoadMeasurandTypeRecord, Value);
  FMeasurandTypeID = Value;
  FModified = true;
}

// Equal bounds stay as they are. Callers must have stored the new value already, as both members
// are compared.
void TPowerMeter::OrderBounds() {
  if (FLowBound > FHiBound) std::swap(FLowBound, FHiBound);
}

// The value put may come back from the other getter: with a high bound of 5, a low bound of 10
// gives low 5 and high 10.
void TPowerMeter::SetLowControlBound(double Value) {
  FLowBound = Value;
  OrderBounds();
  FModified = true;
}

// Replaces the high bound first and orders afterwards, so the old high value is gone: 5 and 10
// with a high put of 1 become 1 and 5.
void TPowerMeter::SetHighControlBound(double Value) {
  FHiBound = Value;
  OrderBounds();
  FModified = true;
}

void TPowerMeter::SetUseLowBound(bool Value) { Store(FUseLowBound, Value, FModified); }
void TPowerMeter::SetUseHighBound(bool Value) { Store(FUseHiBound, Value, FModified); }
void TPowerMeter::SetCoefficientCorrect(double Value) { Store(FCoefficientCorrect, Value, FModified); }
void TPowerMeter::SetUseCoefficientCorrect(bool Value) { Store(FUseCoefficientCorrect, Value, FModified); }
void TPowerMeter::SetRegisterNum(const QString& Value) { Store(FRegisterNum, Value, FModified); }
void TPowerMeter::SetSchema(const QString& Value) { Store(FSchema, Value, FModified); }
void TPowerMeter::SetSealNum(const QString& Value) { Store(FSealNum, Value, FModified); }
void TPowerMeter::SetSelfProgram(bool Value) { Store(FSelfProgram, Value, FModified); }
void TPowerMeter::SetSeal(bool Value) { Store(FSeal, Value, FModified); }
// No range check here: a code below 1 is accepted and means that the next save removes the
// telemetry row.
void TPowerMeter::SetFDSTID(int32_t Value) { Store(FFDSTID, Value, FModified); }
void TPowerMeter::SetOMShemaId(int32_t Value) { Store(FOMShemaId, Value, FModified); }
void TPowerMeter::SetOMObjectId(int32_t Value) { Store(FOMObjectId, Value, FModified); }
void TPowerMeter::SetOMVarName(const QString& Value) { Store(FOMVarName, Value, FModified); }

// ---- Rows ----

void TPowerMeter::PostRows(bool IsNew) {
  // The rows below are keyed by FID, so the equipment's part has to come first.
  TPowerEquipment::PostRows(IsNew);
  OrderBounds();
  // The use flags have no columns of their own. An unused bound or coefficient is written as NULL,
  // and Refresh takes the flag from that, so the number of an unused one does not survive a
  // reload.
  TClassRow(kMeterTable, kMeterKey, FID)
      .Int(kMeterKey, FID)
      .FK(QStringLiteral("Код_типа_прибора"), FMeterTypeID)
      .FK(QStringLiteral("Код_измеряемой_характеристики"), FMeasurandTypeID)
      .Value(QStringLiteral("Нижний_порог"), FUseLowBound ? QVariant(FLowBound) : QVariant(QMetaType::fromType<double>()))
      .Value(QStringLiteral("Верхний_порог"), FUseHiBound ? QVariant(FHiBound) : QVariant(QMetaType::fromType<double>()))
      .Value(QStringLiteral("Коэффициент_поправки"),
             FUseCoefficientCorrect ? QVariant(FCoefficientCorrect) : QVariant(QMetaType::fromType<double>()))
      .StrIfChanged(QStringLiteral("Номер_в_Госреестре"), FRegisterNum)
      .StrIfChanged(QStringLiteral("Схема_включения"), FSchema)
      .StrIfChanged(QStringLiteral("Номер_пломбы"), FSealNum)
      .Bool(QStringLiteral("Работает_по_программе"), FSelfProgram)
      .Bool(QStringLiteral("Наличие_электронной_пломбы"), FSeal)
      .Post();
  // Without a code the other telemetry members are not stored either and read as 0 or empty after
  // a reload. For a meter that had no row the DELETE matches nothing.
  if (FFDSTID < 1) {
    ExecRows(QStringLiteral("DELETE FROM Коды_телеметрии WHERE Код_телеобъекта = :ObjectID"),
                        {{QStringLiteral("ObjectID"), FID}});
  } else {
    TClassRow(kTelemetryTable, kTelemetryKey, FID)
        .Int(kTelemetryKey, FID)
        .Str(QStringLiteral("GUID"), TPowerObject::GUID())
        .FK(QStringLiteral("Код_ММО"), FFDSTID)
        .Int(QStringLiteral("Код_Схемы_Омь"), FOMShemaId)
        .Int(QStringLiteral("Код_Объекта_Схемы_Омь"), FOMObjectId)
        .Str(QStringLiteral("ИмяПеременной_Объекта_Схемы_Омь"), FOMVarName)
        .Post();
  }
}

void TPowerMeter::Refresh() {
  TPowerEquipment::Refresh();
  TRowsQuery q;
  // Closes the query on the early return below and when a read throws.
  TQueryGuard close{q};
  if (!OpenClassRow(q, kMeterTable, kMeterKey, FID)) {
    // Nothing is deleted: the object reads as absent.
    if (FID > 0)
      LogMessage(QStringLiteral("TPowerMeter.Refresh: у объекта %1 нет строки в таблице Измерительный_прибор").arg(FID),
                 lpMain);
    // Comes after the message, which still needs the object's id; once loaded this way the object
    // answers 0 as its Id.
    MarkClassRowAbsent();
    return;
  }
  // The two ids wait in locals until their records are loaded at the end.
  const int32_t meterType = ApparatusInt(q, "Код_типа_прибора");
  const int32_t measurand = ApparatusInt(q, "Код_измеряемой_характеристики");
  // The counterpart of the NULLs in PostRows: a NULL column means "not used", and its number then
  // reads as 0.
  FUseLowBound = !q.FieldByName(QStringLiteral("Нижний_порог")).IsNull();
  FUseHiBound = !q.FieldByName(QStringLiteral("Верхний_порог")).IsNull();
  FUseCoefficientCorrect = !q.FieldByName(QStringLiteral("Коэффициент_поправки")).IsNull();
  FLowBound = ApparatusFloat(q, "Нижний_порог");
  FHiBound = ApparatusFloat(q, "Верхний_порог");
  FCoefficientCorrect = ApparatusFloat(q, "Коэффициент_поправки");
  FRegisterNum = ApparatusText(q, "Номер_в_Госреестре");
  FSchema = ApparatusText(q, "Схема_включения");
  FSealNum = ApparatusText(q, "Номер_пломбы");
  // NULL counts as false; the value is asked for only when there is one.
  FSelfProgram = !q.FieldByName(QStringLiteral("Работает_по_программе")).IsNull() &&
                 q.FieldByName(QStringLiteral("Работает_по_программе")).AsBoolean();
  FSeal = !q.FieldByName(QStringLiteral("Наличие_электронной_пломбы")).IsNull() &&
          q.FieldByName(QStringLiteral("Наличие_электронной_пломбы")).AsBoolean();
  // The same query object is opened again for the telemetry row.
  q.Close();

  // Cleared first because a meter without a telemetry row is normal, and a repeated Refresh must
  // not keep the values of a row since deleted.
  FFDSTID = 0;
  FOMShemaId = 0;
  FOMObjectId = 0;
  FOMVarName.clear();
  if (OpenClassRow(q, kTelemetryTable, kTelemetryKey, FID)) {
    FFDSTID = ApparatusInt(q, "Код_ММО");
    FOMShemaId = ApparatusInt(q, "Код_Схемы_Омь");
    FOMObjectId = ApparatusInt(q, "Код_Объекта_Схемы_Омь");
    FOMVarName = ApparatusText(q, "ИмяПеременной_Объекта_Схемы_Омь");
  }
  q.Close();

  // Assigned directly, not through the setters: those skip the reload when the id is unchanged,
  // which would leave an old catalogue record in place, and they mark the object modified.
  FMeterTypeID = meterType;
  FMeterType = LoadedRecord(&LoadMeterTypeRecord, meterType);
  FMeasurandTypeID = measurand;
  FMeasurandType = LoadedRecord(&LoadMeasurandTypeRecord, measurand);
  OrderBounds();
  // Stays last, so that bounds swapped during the load do not count as an edit. The list of
  // readings is not touched; RefreshIndications fills it.
  FModified = false;
}

// ---- Readings ----

void TPowerMeter::RefreshIndications() {
  QList<int32_t> ids;
  TRowsQuery q;
  TQueryGuard close{q};
  // Readings of one moment keep the order they were written in.
  OpenRows(q,
                  QStringLiteral("SELECT Код_показания_прибора FROM Архив_показаний_приборов WHERE Код_прибора = "
                                 ":MeterID ORDER BY Дата, Код_показания_прибора"),
                  {{QStringLiteral("MeterID"), FID}});
  for (q.First(); !q.Eof(); q.Next()) ids << q.Fields(0).AsInteger();
  // Replaced only after the whole result is read, so a failing query leaves the old list.
  FIndications = ids;
}

IndicationRecord TPowerMeter::Indications(int32_t Index) {
  // With three readings 0 to 2 are valid; -1 and 3 throw.
  if (Index < 0 || Index >= FIndications.size())
    throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
  IndicationRecord rec;
  // Only ids are kept in the list; the record is loaded anew on each call.
  LoadIndicationRecord(FIndications[Index], rec);
  return rec;
}

void TPowerMeter::WriteReading(double Value, TDateTime DateTime, int32_t MeasurandTypeID, int32_t MeterTypeID,
                               TDateTime AuditDate) {
  // The archive row refers to the meter by FID, which a new meter does not have yet.
  if (FID < 1) throw Exception(QStringLiteral("Показание не записано: измерительный прибор ещё не сохранён"));
  // Opened outside the try, so the handler has a level to roll back.
  TTransactionLevel level(ObjectsTransactions());
  int32_t reading = 0;
  try {
    // A reading is a row of the meter: the meter is taken first and the
    // version it raises counted as this program's own (its card stays
    // saveable).
    LockObjectsForOwnItems({FID});
    TObjModifyQuery row(kReadingsTable, QStringLiteral("Код_показания_прибора"), 0);
    row.AddIntAttribute(kMeterKey, FID);
    // A DateTime of zero or less is stored as NULL.
    row.AddAttribute(QStringLiteral("Дата"), DateTime > 0 ? ReadingDateText(DateTime) : QVariant(QMetaType::fromType<QString>()));
    row.AddFKAttribute(QStringLiteral("Код_измеряемой_характеристики"), MeasurandTypeID);
    row.AddFloatAttribute(QStringLiteral("Значение"), Value);
    row.AddFKAttribute(QStringLiteral("Код_типа_прибора"), MeterTypeID);
    // The id returned here is needed by the audit row and by the list.
    reading = row.Exec(false, true);
    // Within the same level as the reading, so neither stays without the other.
    WriteAuditRow(kReadingsTable, reading, AuditDate);
  } catch (const std::exception& e) {
    InternalRollbackTrans(level, QString::fromUtf8(e.what()));
    CancelChangesTable();
    throw;
  }
  InternalCommitTrans(level);
  // Reached only after the commit. The id goes to the end whatever its date: readings of the 5th,
  // 3rd and 4th stay in that order until RefreshIndications sorts them.
  FIndications << reading;
  FModified = true;
}

// The types are the caller's and may differ from the meter's own; the audit row gets the present
// time.
void TPowerMeter::MakeMeasure(double Value, TOleDate DateTime, int32_t MeasuredTypeID, int32_t MeterTypeID) {
  WriteReading(Value, DateTime.Value, MeasuredTypeID, MeterTypeID, Now());
}

bool TPowerMeter::SetNewValue(const TVariant& Value, TOleDate DateTime, int32_t) {
  // Tested before the mask below strips the array bit, or an array of doubles would pass for a
  // double.
  if (Value.VarType() & varArray) return false;
  double number = 0;
  switch (Value.VarType() & varTypeMask) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: number = Value.ToDouble(); break;
    case varOleStr:
    // Text that is no number throws here, before anything is written; "12,5" and "12.5" both give
    // 12.5.
    case varString: number = StrToFloatDotOrComma(Value.ToString()); break;
    // Booleans, dates, currency, empty and null end here, even though some of them could be
    // converted to a number.
    default: return false;
  }
  // The audit row carries the time of the value, not the time it arrived.
  WriteReading(number, DateTime.Value, FMeasurandTypeID, FMeterTypeID, DateTime.Value);
  return true;
}

// ---- Generic properties ----

int32_t TPowerMeter::PropertyCount() { return TPowerEquipment::PropertyCount() + kOwnPropertyCount; }

QString TPowerMeter::PropertyNames(int32_t Index) {
  // The equipment has 22 properties, so index 25 is own number 3. Index 39 gives 17, which is past
  // the table and goes to the base.
  const int32_t own = Index - TPowerEquipment::PropertyCount();
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kMeterNames[own]);
  return TPowerEquipment::PropertyNames(Index);
}

TVariant TPowerMeter::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // The count must be the equipment's. An unqualified call would reach the override and answer 39,
  // turning index 22 into -17 instead of 0.
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: return TVariant(FMeterTypeID);
    case 1: return TVariant(FMeasurandTypeID);
    case 2: return TVariant(FFDSTID);
    case 3: return TVariant(FOMVarName);
    case 4: return TVariant(FUseLowBound);
    case 5: return TVariant(FUseHiBound);
    case 6: return TVariant(FLowBound);
    case 7: return TVariant(FHiBound);
    case 8: return TVariant(FUseCoefficientCorrect);
    case 9: return TVariant(FCoefficientCorrect);
    case 10: return TVariant(FRegisterNum);
    case 11: return TVariant(FSchema);
    case 12: return TVariant(FSealNum);
    case 13: return TVariant(FSelfProgram);
    case 14: return TVariant(FSeal);
    case 15: return TVariant(FOMShemaId);
    case 16: return TVariant(FOMObjectId);
    // Passes on the index already found, not the caller's name.
    default: return TPowerEquipment::Properties(TVariant(index));
  }
}

void TPowerMeter::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // Converted before stored: a value that does not convert fails the call
  // and the member keeps what it held.
  switch (index - TPowerEquipment::PropertyCount()) {
    case 0: SetMeterTypeID(Value.ToInteger()); break;
    case 1: SetMeasurandTypeID(Value.ToInteger()); break;
    case 2: SetFDSTID(Value.ToInteger()); break;
    case 3: SetOMVarName(Value.ToString()); break;
    case 4: SetUseLowBound(Value.ToBoolean()); break;
    case 5: SetUseHighBound(Value.ToBoolean()); break;
    // Through the setter, so the bounds are ordered here as well and the value may land on the
    // other side.
    case 6: SetLowControlBound(Value.ToDouble()); break;
    case 7: SetHighControlBound(Value.ToDouble()); break;
    case 8: SetUseCoefficientCorrect(Value.ToBoolean()); break;
    case 9: SetCoefficientCorrect(Value.ToDouble()); break;
    case 10: SetRegisterNum(Value.ToString()); break;
    case 11: SetSchema(Value.ToString()); break;
    case 12: SetSealNum(Value.ToString()); break;
    case 13: SetSelfProgram(Value.ToBoolean()); break;
    case 14: SetSeal(Value.ToBoolean()); break;
    case 15: SetOMShemaId(Value.ToInteger()); break;
    case 16: SetOMObjectId(Value.ToInteger()); break;
    default: TPowerEquipment::SetProperties(TVariant(index), Value); break;
  }
}

}  // namespace tavex
