#pragma once
// Moving the references of dictionary records to another record, and
// deleting the current record of the open dictionary.

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>

namespace tavex {

class Exception;
class TActiveDict;

// What the user saw of a record when choosing it.
struct TSeenRecord {
  QString Caption;
  int64_t Version = -1;  // -1: the table keeps no versions
};
using TSeenRecords = QHash<int32_t, TSeenRecord>;
// The records of Keys as the database holds them now (gone ones absent):
// one statement.
TSeenRecords ReadSeenRecords(const TActiveDict& Dict, const QList<int32_t>& Keys);
// Inside the replacement's transaction, before it rewrites anything: locks
// the kept and the replaced records' rows in key order (two replacements
// crossing each other take turns, neither waits for the other's second row)
// and reads them again. Raises EPowerObjectChanged in the user's words when
// one is gone or another user wrote or replaced it after Seen was read;
// else raises the replaced records' versions (with their audit rows), so a
// replacement crossing this one finds them changed.
void LockReplacedRecords(const TActiveDict& Dict, int32_t KeptKey, const QList<int32_t>& OldKeys,
                         const TSeenRecords& Seen);

// Rewrites every column that refers to the dictionary's key from the old
// keys to the new one, as SubstituteItem does, asking and showing nothing
// (callers ask before and report after their transaction): the number of
// columns the server refused. Each object whose row is rewritten gets an
// audit row, so a card open on it is refused rather than writing back.
// Reason, when given, takes the words for the first column refused (rows
// another user held, or the server's reason with the table and column).
// With Seen, LockReplacedRecords runs first (and raises as it does); the
// caller's level then holds the records to its end.
int SubstituteItemColumns(const TActiveDict& Dict, int32_t NewKey, const QList<int32_t>& OldKeys,
                          QString* Reason = nullptr, const TSeenRecords* Seen = nullptr);
// Shows the outcome of a replacement: Failed columns of Count records, and
// why.
void ReportSubstitution(int Failed, int Count, const QString& Reason = QString());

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
// The deletion alone, raising the server's refusal; and the refusal told
// with the record's caption (after the transaction ends).
void DeleteRecord(const TActiveDict& Dict);
void ReportRecordInUse(const TActiveDict& Dict, const QString& Caption, const Exception& Error);

}  // namespace tavex
