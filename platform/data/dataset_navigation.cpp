/*
 * Moves the current record of a TDataSet and finds rows by number, bookmark or key values. FView
 * lists the visible rows by row index, and FCursor is a 0-based position in that list, -1 when
 * First or Last finds it empty. A move first checks that the dataset may move, posts a pending
 * edit or insert, then sets FCursor with the FBofHit and FEofHit flags and hands the former
 * position to Scrolled. Locate and Lookup share the FindRow scan, but Lookup leaves the cursor
 * where it is.
 */
#include "platform/data/dataset.h"

#include "platform/automation/variant.h"
#include "platform/data/connection.h"
#include "platform/data/dataset_internal.h"
#include "platform/data/sql_names.h"
#include "platform/data/sql_scan.h"
#include "platform/system/exception.h"

namespace tavex {

void TDataSet::First() {
  CheckActive();
  CheckNotCalculating();
  if (FState != dsBrowse) Post();
  // Read after Post, so Scrolled is given the position as Post left it.
  const int old = FCursor;
  FCursor = FView.isEmpty() ? -1 : 0;
  FBofHit = true;
  FEofHit = FView.isEmpty();
  Scrolled(old);
}

void TDataSet::Last() {
  CheckActive();
  CheckNotCalculating();
  if (FState != dsBrowse) Post();
  const int old = FCursor;
  // An empty view gives -1 here, the same "no row" value First sets.
  FCursor = int(FView.size()) - 1;
  FBofHit = FView.isEmpty();
  FEofHit = true;
  Scrolled(old);
}

// Reaching the last row does not raise Eof; only a step past it does, so a loop of Next until Eof
// still handles that row. With 5 rows and FCursor 3, MoveBy(1) gives 4 with Eof false, and a
// further MoveBy(1) aims at 5, stays at 4 and sets FEofHit.
void TDataSet::MoveBy(int Distance) {
  CheckActive();
  CheckNotCalculating();
  if (FState != dsBrowse) Post();
  if (FView.isEmpty()) {
    FBofHit = FEofHit = true;
    return;
  }
  const int old = FCursor;
  FBofHit = FEofHit = false;
  // Added in qsizetype, so that where it is 64-bit a very large Distance cannot overflow int
  // before the clamping.
  qsizetype target = qsizetype(FCursor) + Distance;
  if (target >= FView.size()) {
    target = FView.size() - 1;
    FEofHit = true;
  } else if (target < 0) {
    target = 0;
    FBofHit = true;
  }
  FCursor = int(target);
  Scrolled(old);
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }
bool TDataSet::Eof() const { return !Active() || FEofHit || FView.isEmpty(); }
bool TDataSet::Bof() const { return !Active() || FBofHit || FView.isEmpty(); }

int TDataSet::RecNo() const {
  if (FState == dsInsert) return 0;
  if (FRecordMode && Active() && FView.isEmpty()) return -1;
  return FCursor < 0 ? 0 : FCursor + 1;
}

void TDataSet::SetRecNo(int Value) {
  CheckActive();
  CheckNotCalculating();
  // A dataset over its own records lands on the first record for a number
  // out of range.
  if (FRecordMode && (Value < 1 || Value > FView.size())) Value = FView.isEmpty() ? 0 : 1;
  // Leaves before Post, so a number that leads nowhere keeps a pending edit open.
  if (Value < 1 || Value > FView.size()) return;
  if (FState != dsBrowse) Post();
  const int old = FCursor;
  FCursor = Value - 1;
  FBofHit = FEofHit = false;
  Scrolled(old);
}

QString TDataSet::Bookmark() const {
  const int row = FState == dsInsert ? -1 : CurrentRowIndex();
  if (row < 0) return QString();
  // Outside record mode the bookmark is the row's index, not its place in the view, which is why
  // SetBookmark searches FView for it.
  return FRecordMode ? InternalRecordBookmark(row) : QString::number(row);
}

void TDataSet::SetBookmark(const QString& Value) {
  CheckActive();
  CheckNotCalculating();
  if (FRecordMode) {
    const int at = ViewPosition(InternalBookmarkRecord(Value));
    if (at < 0) throw EDatabaseError(QStringLiteral("Закладка не найдена"));
    if (FState != dsBrowse) Post();
    const int old = FCursor;
    FCursor = at;
    FBofHit = FEofHit = false;
    Scrolled(old);
    return;
  }
  bool ok = false;
  const int row = Value.toInt(&ok);
  const int at = ok ? int(FView.indexOf(row)) : -1;
  // Text that is not a number ends here too. The throw comes before Post, so a failed jump leaves
  // the edit pending.
  if (at < 0) throw EDatabaseError(QStringLiteral("%1: запись не найдена").arg(FName));
  if (FState != dsBrowse) Post();
  const int old = FCursor;
  FCursor = at;
  FBofHit = FEofHit = false;
  Scrolled(old);
}

// Returns a position in FView, not a row index, or -1. Values needs an entry for each column,
// which the callers check. With no columns the first row matches.
int TDataSet::FindRow(const QList<int>& Columns, const QVariantList& Values, TLocateOptions Options) const {
  const bool noCase = Options & loCaseInsensitive;
  const bool partial = Options & loPartialKey;
  for (int v = 0; v < FView.size(); ++v) {
    bool match = true;
    for (int k = 0; k < Columns.size() && match; ++k) {
      const QVariant have = StoredValue(FView[v], Columns[k]);
      const QVariant& want = Values[k];
      if (have.isNull() || want.isNull()) {
        // Null equals only null, whatever the options.
        match = have.isNull() && want.isNull();
      } else if (partial && !dataset_internal::IsNumericVariant(want)) {
        match = VariantAsString(have).startsWith(VariantAsString(want), noCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
      } else if (dataset_internal::IsDateVariant(have) && dataset_internal::IsNumericVariant(want)) {
        // The comparison is relative and useless around zero, hence the 1 added to both sides;
        // near 45000 it accepts differences up to about 4.5e-8.
        match = qFuzzyCompare(1 + VariantAsDateTime(have), 1 + want.toDouble());
      } else {
        match = dataset_internal::CompareValues(have, want, noCase) == 0;
      }
    }
    if (match) return v;
  }
  return -1;
}

bool TDataSet::Locate(const QString& KeyField, const QVariant& Value, TLocateOptions Options) {
  return Locate(KeyField, QVariantList{Value}, Options);
}

bool TDataSet::Locate(const QString& KeyFields, const QVariantList& Values, TLocateOptions Options) {
  CheckActive();
  CheckNotCalculating();
  // Posted before the search, so the scan runs on the posted data. A miss then returns false
  // without touching the cursor or flags.
  if (FState != dsBrowse) Post();
  const QStringList names = KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (names.size() != Values.size())
    throw EDatabaseError(QStringLiteral("%1: число значений не равно числу ключевых полей").arg(FName));
  QList<int> columns;
  for (const QString& n : names) columns << FieldByName(n.trimmed()).Index();
  const int v = FindRow(columns, Values, Options);
  if (v < 0) return false;
  const int old = FCursor;
  FCursor = v;
  FBofHit = FEofHit = false;
  Scrolled(old);
  return true;
}

QVariant TDataSet::Lookup(const QString& KeyFields, const QVariantList& Values, const QString& ResultFields) const {
  CheckActive();
  const QStringList names = KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (names.size() != Values.size())
    throw EDatabaseError(QStringLiteral("%1: число значений не равно числу ключевых полей").arg(FName));
  QList<int> columns;
  for (const QString& n : names) columns << FieldByName(n.trimmed()).Index();
  QList<int> results;
  for (const QString& n : ResultFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    results << FieldByName(n.trimmed()).Index();
  if (results.isEmpty()) throw EDatabaseError(QStringLiteral("%1: не задано поле результата").arg(FName));
  const int v = FindRow(columns, Values, 0);
  if (v < 0) return QVariant();
  // RowValue takes a number counted from 1, so view position 0 is passed as 1. One result field
  // gives the bare value, several give a list in the order named.
  if (results.size() == 1) return RowValue(v + 1, results[0]);
  QVariantList list;
  for (int r : results) list << RowValue(v + 1, r);
  return list;
}

}  // namespace tavex
