#pragma once
// The measuring types' records: the object type a measurement belongs to
// and its measured values with their units ("Спр_типов_значений_измерений").
// A value keeps its key across saves, so the measurements stored with it keep
// their meaning; a value still used by a measurement cannot be removed.

#include <QList>
#include <QString>
#include <cstdint>

namespace tavex {

class TActiveDict;

struct TMeasureValueRow {
  int32_t Key = 0;  // 0: a value added on the page
  QString Name;
  QString Unit;
};

// The values of a measuring type, in key order.
QList<TMeasureValueRow> ReadMeasureValues(int32_t MeasuringTypeID);

// Writes the measuring type (its row through the statement builder, with
// its audit row) and its values in one nested level: kept rows are updated,
// new ones appended, removed ones deleted; rows without a name are dropped.
// Checks and refusals are shown; false and nothing written then.
bool PostMeasuringType(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, int32_t ObjectTypeID,
                       const QList<TMeasureValueRow>& Values);

}  // namespace tavex
