#pragma once
// Moving the references of dictionary records to another record, and
// deleting the current record of the open dictionary.

#include <QList>
#include <QString>
#include <cstdint>

namespace tavex {

class Exception;
class TActiveDict;

// Rewrites every column that refers to the dictionary's key from the old
// keys to the new one, as SubstituteItem does, asking and showing nothing
// (callers ask before and report after their transaction): the number of
// columns the server refused. Each object whose row is rewritten gets an
// audit row, so a card open on it is refused rather than writing back.
// Locked, when given, takes the words for rows another user held.
int SubstituteItemColumns(const TActiveDict& Dict, int32_t NewKey, const QList<int32_t>& OldKeys,
                          QString* Locked = nullptr);
// Shows the outcome of a replacement: Failed columns of Count records, and
// why when another user held the rows.
void ReportSubstitution(int Failed, int Count, const QString& Locked = QString());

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
