#pragma once
// Reading the rows of a dictionary as the pickers offer them: through the
// dictionary's own table component, or the data module's shared "FillTable"
// when it has none. The table's filter and sort are set for the read and
// restored afterwards; the shared table is left closed. Filters and sorts
// are written in code (the table's own filter syntax), never typed by a user.

#include <QString>
#include <cstdint>
#include <functional>

#include "core/text/lists.h"

namespace tavex {

struct TDictInfo;
class TADOTable;

// Called once per row offered: the row's description and key.
using TDictRowProc = std::function<void(const QString& Text, int32_t Key)>;

// Reads the rows of dictionary pdType in the table's order (Sort when not
// empty), leaving out rows whose column "Скрытое" is true, and with
// SkipHidden (the value picker) also those whose column "Hidden" is true. A
// description of several columns (";") is their trimmed values joined
// with ", ". Filter, when not
// empty, becomes the table's filter; an empty one switches filtering off for
// the read. A table that does not open is logged ("FillCombo: Exception при
// открытии таблицы ...") and gives no rows; other errors propagate. False,
// and nothing read, for an unknown dictionary.
bool ReadDictRows(int32_t pdType, const QString& Filter, const QString& Sort, const TDictRowProc& AddRow,
                  bool SkipHidden = false);

// The rows of dictionary pdType into the emptied list (text, key); nothing
// for an unknown dictionary. Errors are logged as "Исключение %s (%s) в
// процедуре FillStringList(Lst, %d)" and raised again.
void FillStringList(TStringObjects& Lst, int32_t pdType, const QString& Filter, const QString& Sort);

// Looks Key up in the dictionary's table with its filter switched off (the
// row a field stores may be one its filter leaves out): true with the row's
// description and key when found. False for an unknown dictionary, one
// keyed by more than one column, or a key that is not there.
bool LookupDictRow(int32_t pdType, int32_t Key, QString& Text);

// The table a dictionary is read through: its own component, else the shared
// "FillTable" closed and given the dictionary's table name. Null without a
// data module.
TADOTable* DictReadTable(const TDictInfo& Info, bool& Shared);

}  // namespace tavex
