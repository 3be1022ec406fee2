#pragma once
// Moving the references of dictionary records to another record, and
// deleting the current record of the open dictionary.

#include <QList>
#include <QString>
#include <cstdint>

namespace tavex {

class TActiveDict;

// Rewrites every column that refers to the dictionary's key from the old
// keys to the new one, each column in its own inner transaction level: a
// column the server refuses is undone alone, logged and counted, and the
// others stay written. True when every column was rewritten; with Report
// the outcome is shown (Count: the number of records replaced).
bool SubstituteItem(const TActiveDict& Dict, int32_t NewKey, bool Report, int Count, const QList<int32_t>& OldKeys);

// Deletes the current record (organisations and individuals through their
// "LegalEntities" row); a refusal explains itself with the record's caption
// and gives false.
bool DeleteCurrentRecord(const TActiveDict& Dict, const QString& Caption);

}  // namespace tavex
