#pragma once
// Integer arrays, comma lists, splitting and joining of texts.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/automation/guid.h"  // EConvertError: a text that is not the value it should be

namespace tavex {

using TIntegerArray = QList<int32_t>;
// A string list whose items carry an integer each (the item's object).
using TStringObjects = QList<QPair<QString, int32_t>>;

// Items up to each ","; an empty item ends the parsing; a non-number raises
// EConvertError with the items before it kept. "1,2,,3" gives 1 and 2.
void StrToIntArray(const QString& Text, TIntegerArray& Array);
QString IntArrayToStr(const TIntegerArray& Array);
bool IntArrayContains(const TIntegerArray& Array, int32_t Value);
int32_t IntArrayMax(const TIntegerArray& Array);  // raises on an empty array
int32_t IntArrayAdd(TIntegerArray& Array, int32_t Value);  // index of the new item
void IntListToArray(const QList<int32_t>& List, TIntegerArray& Array);
// As StrToIntArray with a one-character separator, into the emptied list.
void SplitToIntList(const QString& Text, QList<int32_t>& List, QChar Separator);
// Items cut at Separator; an empty item (before trimming) ends the split.
void SplitToStrings(const QString& Text, QStringList& List, QChar Separator, bool Trim);

QString JoinIntList(const QList<int32_t>& List, const QString& Separator, bool Reverse);
QString JoinStrings(const QStringList& List, const QString& Separator, bool Reverse);
QString JoinStringObjects(const TStringObjects& List, const QString& Separator, bool Reverse);

// Decimal integer as the run-time library reads it (surrounding blanks
// allowed, optional sign); EConvertError otherwise.
int32_t StrToInt(const QString& Text);

}  // namespace tavex
