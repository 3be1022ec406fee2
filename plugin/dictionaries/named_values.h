#pragma once
// Texts of named values that clients send to change a dictionary row:
// "Name":"Value" pairs, "$" making the next character literal, everything
// outside quotes ignored. And the description of what a dictionary takes.

#include <QList>
#include <QString>

#include "db/types/catalogue_records.h"

namespace tavex {

class TField;

struct ParamPair {
  QString ParamName;
  QString ParamValue;
};
using ParamPairArray = QList<ParamPair>;

// Splits Text into its pairs in text order. A pair with an empty name is
// dropped and makes the result false (the text is badly formed); a name
// without a value gets an empty one.
bool ParseParamPairs(const QString& Text, ParamPairArray& Pairs);

// The first pair of the name (letter case ignored); null when none.
const ParamPair* FindParamPair(const ParamPairArray& Pairs, const QString& Name);

// Sets the column from a text read as the kind: text, whole number, number
// with "." or ",", Boolean ("True"/"False" or a number), date in the user's
// short date format (ISO also read). An empty or unreadable text, or a
// refused assignment, clears the column to NULL and gives false.
bool SetFieldFromText(TField& Field, const QString& Text, ParamTypeConstants Kind);

// The lists of a dictionary: its own procedure's, or the one required
// "Description" on its description column.
void DictParamLists(GetParamsProc GetParams, const QString& DescField, ParamArray& Required, ParamArray& Optional);

// "\"Name\":\"Kind value\"" for each required entry, comma separated, then
// "[,\"Name\":\"Kind value\"]" for each optional one.
QString DescribeDictParams(const ParamArray& Required, const ParamArray& Optional);

}  // namespace tavex
