#pragma once
// The attribute filters of the inventory's equipment page: the catalogue
// entries they point into, the filters as the user composed them, their
// texts in the filter list, and the condition they give the equipment
// statement, every value bound as a parameter.

#include <QList>
#include <QString>
#include <cstdint>

#include "db/dialect/dialect.h"
#include "platform/system/exception.h"

namespace tavex {

TAVEX_EXCEPTION(EInventoryFilterError, Exception);

enum PropertyDataTypeConstants : uint8_t {
  PropertyDataTypeInt = 0,
  PropertyDataTypeFloat = 1,
  PropertyDataTypeVarchar = 2,
  PropertyDataTypeDateTime = 3,
  PropertyDataTypeIntFK = 4,
};

struct TPropertyDescription {
  QString FPropName;
  QString FTableName;
  QString FColumnName;
  PropertyDataTypeConstants FDataType = PropertyDataTypeInt;
  QString FRTableName;
  QString FRColumnName;
};

struct TFilterEntry {
  QString FBooleanOP = QStringLiteral("AND");
  int FPropIndex = -1;
  QString FOpName;
  QString FValue;
  QString FValue2;
};

// The operators offered for a type; raises for a reference or an unknown type.
QStringList FilterOperators(PropertyDataTypeConstants Type);
// Whether the operator takes a first and a second value.
bool OperatorTakesValue(const QString& OpName);
bool OperatorTakesSecondValue(const QString& OpName);

// Whether a filter can be confirmed: an attribute of the catalogue, an
// operator of its type and the values that operator needs.
bool IsFilterComplete(const TFilterEntry& Filter, const QList<TPropertyDescription>& Catalogue);

// The line of filter Index in the filter list.
QString FilterListText(int Index, const TFilterEntry& Filter, const QList<TPropertyDescription>& Catalogue);

// The value of a typed text for its attribute type: an integer, a real with
// "." or ",", a text, a date and time in the user's form or ISO 8601.
// Raises EInventoryFilterError naming the attribute for a value that is
// not of its type.
QVariant FilterValue(PropertyDataTypeConstants Type, const QString& Value, const QString& PropName);

// The conditions of the filters joined left to right, each earlier group
// in parentheses, with their values as parameters :F0, :F1, ... Empty for
// no filters. Raises for an incomplete filter or a value not of its type.
TSQLStatement FilterConditions(const QList<TFilterEntry>& Filters, const QList<TPropertyDescription>& Catalogue);

// The statement of a table's filterable columns with their captions from
// "Характеристики_полей" (the "<any>" row too) for a server type, the
// table's name as the parameter :TableName. The MS SQL Server form reads
// the information_schema views; the PostgreSQL form the catalogue of its
// own type names, marking the key columns.
QString TablePropertiesSQL(const QString& ServerType);
// Appends the attributes of TableName to Catalogue and, right after a
// column that refers to another table, that table's attributes, each table
// once (Visited). Key columns count only when they refer to another table.
void LoadTableProperties(const QString& TableName, QStringList& Visited, QList<TPropertyDescription>& Catalogue);

// Swaps the first entry of PropName whose table starts with TablePrefix (in
// any letter case: the server's catalogue names tables in lower case) with
// the entry at Position; false when none. An ordinal "not below" test would
// take a "Справочник_" model again for the prefix "Спр_" and push it down.
bool MovePropertyDescription(QList<TPropertyDescription>& Catalogue, const QString& PropName,
                             const QString& TablePrefix, int Position);

}  // namespace tavex
