#pragma once
// Matching the records of one customer's sales database against the
// system's database: null conventions of the source readers, identifier
// lists, normal forms of loosely spelled names, and the locality, street
// type and street lookups of the import.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <limits>

#include "db/dialect/dialect.h"

namespace tavex {

// The source readers' value of a null integer column.
constexpr int32_t kNullInteger = std::numeric_limits<int32_t>::max();

// Whether a value stands for a missing one: an empty string, kNullInteger,
// or a NaN number or date (days as double).
bool IsNullValue(const QVariant& Value);
// Bound parameters of Names and Values, a missing value as a typed null;
// raises "Количество параметров и их значений не совпадает" when the lists
// differ in length.
QList<TSQLParameter> ImportParams(const QStringList& Names, const QVariantList& Values);

// Whether the ";"-separated list holds the identifier Id.
bool IdListContains(const QString& List, const QString& Id);
// The list with Id appended after ";" unless it holds it already.
QString IdListAppend(const QString& List, const QString& Id);
// The membership test of Column for Id as SQL: the equality and the three
// LIKE parameters Prefix1..3 ("Id;%", "%;Id;%", "%;Id"), bound by
// IdListParams. Id is bound, never put into the text.
QString IdListCondition(const QString& Column, const QString& Prefix);
QList<TSQLParameter> IdListParams(const QString& Prefix, const QString& Id);

// The normal forms: lower case with every match of the pattern removed.
extern const QString kNumberNormalPattern;        // contract and meter numbers, object names
extern const QString kOrganisationNormalPattern;  // organisation names (also a leading legal form)
QString NormalForm(const QString& Text, const QString& Pattern);
// "%" then each character of the normal form followed by "%".
QString NormalLikePattern(const QString& Text, const QString& Pattern);

// House and fraction of "12/3".
void SplitEstate(const QString& Text, QString& House, QString& Fraction);

// The first column of the statement's first row as text on the main
// connection; empty without a row or for a null.
QString FirstImportValue(const QString& Text, const QList<TSQLParameter>& Parameters = {});

// Lookups on the main connection; the empty string when nothing is found.
QString FindLocality(const QString& Name);
QString FindStreetType(const QString& Abbr);
// In the locality, then (SearchUp) its ancestors nearest first, then
// (SearchDown) its descendants depth first; siblings are not searched. A
// cycle of parents is walked once.
QString FindStreet(const QString& Name, const QString& Abbr, const QString& LocalityID, bool SearchUp, bool SearchDown);
// Adds the street with the import's street code 123456789; its key.
QString AddStreet(const QString& Name, const QString& Abbr, const QString& LocalityID);

}  // namespace tavex
