/*
 * Loads one archived meter reading or one switching event by its ID. Each loader opens a query and
 * returns early if that fails; the reading then gets its measurand and meter type from the
 * catalogue loaders, while the event is filled through a column table.
 */
#include "db/catalogue/history_records.h"

#include "core/text/versions.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/catalogue/record_reading.h"

namespace tavex {
namespace history_records {

using namespace record_reading;

// The first names must match the column aliases in the SELECT of LoadSwitchingRecord, so rename
// both together.
constexpr TColumnField kSwitchingColumns[] = {
    {"Дата", "DateTime"},
    {"Старое_состояние", "OldState"},
    {"Новое_состояние", "NewState"},
    {"Код_типа_коммутации", "ReasonID"},
    {"Описание", "Reason"},
    {"Пользователь", "User"},
};

}  // namespace history_records

// If the query does not open, Rec is left exactly as the caller passed it.
void LoadIndicationRecord(int32_t ID, IndicationRecord& Rec) {
  // The IDs outlive the inner block, so the archive query is destroyed before the catalogue
  // loaders run.
  int32_t measurandID = 0;
  int32_t meterTypeID = 0;
  {
    history_records::TCallQuery q(QStringLiteral("Архив_показаний_приборов"));
    if (!q.OpenByID(QStringLiteral("SELECT * FROM Архив_показаний_приборов WHERE Код_показания_прибора = :ID\r"
                                   "ORDER BY Дата"),
                    ID))
      return;
    // Older databases keep the value as text written with either separator.
    const double value = StrToFloatDotOrComma(q.FieldByName(QStringLiteral("Значение")).AsString());
    Rec.IndicationID = ID;
    Rec.DateTime = q.FieldByName(QStringLiteral("Дата")).AsDateTime();
    Rec.Value = value;
    measurandID = q.FieldByName(QStringLiteral("Код_измеряемой_характеристики")).AsInteger();
    meterTypeID = q.FieldByName(QStringLiteral("Код_типа_прибора")).AsInteger();
  }
  Rec.MeasurandTypeID = measurandID;
  // A fresh local keeps values from an earlier use of Rec out of fields the loader does not fill.
  MeasurandTypeRecord measurand;
  LoadMeasurandTypeRecord(measurandID, measurand);
  Rec.Measurand = measurand;
  Rec.MeterTypeID = meterTypeID;
  MeterTypeRecord meterType;
  LoadMeterTypeRecord(meterTypeID, meterType);
  Rec.MeterType = meterType;
}

void LoadSwitchingRecord(int32_t ID, SwitchingRecord& Rec) {
  // Stays -1 when the query fails, while the other fields keep their old values.
  Rec.swID = -1;
  history_records::TCallQuery q(QStringLiteral("Архив_коммутаций"));
  // The LEFT JOIN keeps events whose type code has no dictionary row.
  if (!q.OpenByID(
          QStringLiteral("SELECT sw.Дата AS Дата, sw.Старое_состояние AS Старое_состояние, sw.Новое_состояние "
                         "AS Новое_состояние, sw.Код_типа_коммутации AS Код_типа_коммутации, sw.Пользователь AS "
                         "Пользователь, dict.Описание AS Описание FROM Архив_коммутаций sw LEFT JOIN "
                         "Справочник_типов_коммутаций dict ON dict.Код_типа_коммутации = sw.Код_типа_коммутации "
                         "WHERE sw.Код_коммутации = :ID"),
          ID))
    return;
  Rec.swID = ID;
  history_records::ReadColumns(q, history_records::kSwitchingColumns, Rec);
}

}  // namespace tavex
