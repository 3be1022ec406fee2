/*
 * Moves a data set between browsing and its two editing states, keeping the record being changed
 * in a buffer until it is posted or cancelled. Edit copies the current row into the buffer and
 * Append starts a new one; Post hands the values to InternalPost and only then touches FRows and
 * FView, while Cancel drops the buffer. In record mode the matching Internal...Record methods do
 * the storing instead. FCursor is a position in FView, and the entries of FView are row numbers in
 * FRows.
 */
#include "platform/data/dataset.h"

#include "platform/automation/variant.h"
#include "platform/data/connection.h"
#include "platform/data/dataset_internal.h"
#include "platform/data/sql_names.h"
#include "platform/data/sql_scan.h"
#include "platform/system/exception.h"

namespace tavex {

// ---------------------------------------------------------------- editing

void TDataSet::Edit() {
  CheckActive();
  CheckNotCalculating();
  if (FState == dsEdit || FState == dsInsert) return;
  if (!InternalCanEdit()) ReadOnlyError();
  if (FView.isEmpty()) {
    Append();
    return;
  }
  if (FRecordMode) {
    // Values are written to the record as they are set.
    InternalEditRecord(CurrentRowIndex());
    SetState(dsEdit);
    return;
  }
  // The row is copied, so the stored one keeps its old values until Post has succeeded; Post reads
  // them from there as the original.
  FBuffer = FRows[size_t(CurrentRowIndex())];
  FModified = QList<bool>(FieldCount(), false);
  SetState(dsEdit);
}

void TDataSet::Append() {
  CheckActive();
  CheckNotCalculating();
  if (FState != dsBrowse) Post();
  if (FRecordMode) {
    InternalAppendRecord();
    return;
  }
  if (!InternalCanEdit()) ReadOnlyError();
  FBuffer = TRow();
  // Data fields start as nulls that carry their type; the fields after DataFieldCount start as
  // untyped nulls.
  for (int i = 0; i < FieldCount(); ++i)
    FBuffer.Values << (i < DataFieldCount() ? QVariant(dataset_internal::MetaTypeOf(Fields(i).DataType())) : QVariant());
  FModified = QList<bool>(FieldCount(), false);
  // Kept so that Cancel can return to the record the cursor stood on.
  FCursorBeforeInsert = FCursor;
  SetState(dsInsert);
  DoOnNewRecord();
  if (OnNewRecord) OnNewRecord(*this);
  DataEvent(deDataSetChange);
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  const bool inserting = FState == dsInsert;
  if (FRecordMode && !inserting) InternalCancelRecord(CurrentRowIndex());
  if (inserting) FCursor = FCursorBeforeInsert;
  FBuffer = TRow();
  FModified.clear();
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
}

void TDataSet::Post() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert)
    throw EDatabaseError(QStringLiteral("%1: набор данных не в режиме редактирования или вставки").arg(FName));
  // Controls write what the user typed first.
  DataEvent(deUpdateRecord);
  if (BeforePost) BeforePost(*this);
  if (FRecordMode) {
    InternalPostRecord(CurrentRowIndex());
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    if (AfterPost) AfterPost(*this);
    return;
  }
  const int data = DataFieldCount();
  // With 5 fields of which 3 hold data, InternalPost gets 3 values, and the resize after it adds 2
  // empty ones.
  QList<QVariant> values = FBuffer.Values.mid(0, data);
  const QList<bool> modified = FModified.mid(0, data);
  if (FState == dsInsert) {
    InternalPost(true, QList<QVariant>(), values, modified);
    values.resize(FieldCount());
    FRows.push_back(TRow{std::move(values), false, false});
    FView << int(FRows.size() - 1);
    FCursor = int(FView.size() - 1);
  } else {
    TRow& original = FRows[size_t(CurrentRowIndex())];
    InternalPost(false, original.Values.mid(0, data), values, modified);
    values.resize(FieldCount());
    original = TRow{std::move(values), false, false};
  }
  FBofHit = FEofHit = false;
  FBuffer = TRow();
  FModified.clear();
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  if (AfterPost) AfterPost(*this);
}

void TDataSet::Delete() {
  CheckActive();
  CheckNotCalculating();
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (FState == dsEdit) Cancel();
  if (FRecordMode) {
    const int record = CurrentRowIndex();
    if (record < 0) throw EDatabaseError(QStringLiteral("%1: нет текущей строки").arg(FName));
    InternalDeleteRecord(record);
    return;
  }
  if (!InternalCanEdit()) ReadOnlyError();
  const int row = CurrentRowIndex();
  if (row < 0) throw EDatabaseError(QStringLiteral("%1: нет текущей строки").arg(FName));
  InternalDelete(FRows[size_t(row)].Values.mid(0, DataFieldCount()));
  // The row is only marked, so the row numbers held in FView stay valid; RebuildView skips marked
  // rows.
  FRows[size_t(row)].Deleted = true;
  FView.removeAt(FCursor);
  // Deleting the last of 3 visible rows moves the cursor from 2 to 1; deleting the only row leaves
  // it at -1.
  if (FCursor >= FView.size()) FCursor = int(FView.size()) - 1;
  FBofHit = FEofHit = FView.isEmpty();
  DataEvent(deDataSetChange);
}

}  // namespace tavex
