#pragma once
// The parameter lists of the dictionaries: the names automation clients use
// for the values of a dictionary row, the column each stands for and its
// value type, required and optional. One procedure per dictionary that has
// lists, made from the column maps of the catalogues.

#include <QString>
#include <QVariant>

#include "db/types/catalogue_records.h"
#include "db/types/type_library.h"

namespace tavex {

void ClearParamArray(ParamArray& List);
void AddParam(ParamArray& List, const QString& ProgName, const QString& ColumnName, ParamTypeConstants ParamType);

// The procedure of a dictionary; nullptr for one without lists.
GetParamsProc DictParamsProc(int32_t pdType);

// A value a client sends for an entry, converted to the type of the entry's
// column. The list's type is what clients are told; the column may hold
// another (a scheme id listed as text is an integer key, a zone count
// listed as a Boolean is an integer), and the server takes only its own.
// Empty text and null give a null of the column's type; a value that does
// not convert raises EDatabaseError naming the entry.
QVariant ParamColumnValue(int32_t pdType, const Param& Entry, const QVariant& Value);

}  // namespace tavex
