#pragma once
// Saving the record of an ordinary dictionary: the values of the record's
// property rows become one INSERT or UPDATE of the dictionary table (and,
// for organisations and individuals, of their "LegalEntities" row first),
// written with its audit row in one nested transaction level.

#include <functional>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

#include "platform/automation/unknown.h"

namespace tavex {

class IBaseAddress;
class TActiveDict;

// One property row of the record, as the save reads it.
struct TDictRowValue {
  bool Null = true;  // the row's null mark: NULL is written
  QVariant Value;    // text, integer, floating-point, Boolean or date-time (TDateTime)
  ComPtr<IBaseAddress> Address;  // address rows: posted, its key written
  int32_t ComboKey = 0;          // lookup rows: the key the combo shows (0: none)
};

struct TDictRecordEdit {
  QString Caption;       // the description (the record list row's caption)
  bool Visible = true;   // the row's check box; a cleared one writes the hidden flag
  bool Adding = false;   // a new record is being added
  std::vector<TDictRowValue> Rows;  // one per item of the dictionary
};

// Checks, writes and audits the record; true when it was written, with the
// dictionary's KeyFieldValue the record's key. A failed check shows its
// error box and gives the failing row in FailedRow (-1 for the caption); a
// failed write shows its box, logs, rolls every level back and gives false.
// A save refused because another user wrote (or deleted) the record after
// it was read, the user offered to read it again.
bool PostDictRecord(TActiveDict& Dict, const TDictRecordEdit& Edit, int& FailedRow);

// Inside the save's transaction, before it writes: locks the current
// record's row to the end of the transaction and compares the version the
// server holds with the one read (Dict.Version). Raises EPowerObjectChanged
// in the user's words when another user wrote the record or one of its item
// rows in between, or deleted it. Nothing for a new record or a table that
// keeps no versions.
void LockDictRecord(const TActiveDict& Dict);
// After the save's writes, still inside its transaction: the version they
// left becomes the one read, so the next save of this editor compares it.
void ReadBackDictVersion(TActiveDict& Dict);
// A write of the current record's item rows on the editor's own behalf
// (a grid writing its rows as they are edited), in one transaction level:
// the record's row is taken first, and when it still holds the version the
// editor read, the version Write raises is read back, so the editor's save
// is not refused for its own rows. Another user's write in between stays
// unread and still refuses the save.
void WriteOwnDictItems(TActiveDict& Dict, const std::function<void()>& Write);
// Tells the refusal and offers to read the record again ("Прочитать заново
// из базы данных?"); on yes reads it and sets Dict.Reloaded.
void OfferDictReload(TActiveDict& Dict, const QString& Refusal);
// Who wrote the record last, as " (user, dd.MM.yyyy HH:mm:ss)" from its
// audit rows; empty when none says.
QString LastWriterText(const QString& Table, int32_t Key);

}  // namespace tavex
