#pragma once
// Small reading helpers the classes of this area share: columns read with
// NULL as 0, and dictionary descriptions as text.

#include <QString>
#include <cstdint>

#include "platform/automation/variant.h"

namespace tavex {

class TADOQuery;

// The column of the current row; NULL reads as 0.
int32_t SiteInt(TADOQuery& Query, const char* Column);
double SiteFloat(TADOQuery& Query, const char* Column);

// A looked-up description as text: no row and NULL give the empty text.
QString SiteText(const TVariant& Value);

// The "Описание" of the row of a dictionary whose KeyField is ID, read on
// current data; empty without a row. With ZeroIsEmpty a description that
// is exactly "0" reads as empty too.
QString SiteDictText(const QString& Table, const QString& KeyField, int32_t ID, bool ZeroIsEmpty = false);

}  // namespace tavex
