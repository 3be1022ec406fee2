#pragma once
// The temporary table "tmp_table" of a special report: made by the
// dialect's select-into statement on the report query, and dropped on every
// way out once made. On Oracle the select-into head makes a permanent
// table, so there it gets a name of its own per run: two users running a
// report never meet, and a run that died before its drop does not break the
// next one.

#include <QString>

namespace tavex {

class TReportTempTable {
 public:
  TReportTempTable();
  ~TReportTempTable();
  TReportTempTable(const TReportTempTable&) = delete;
  TReportTempTable& operator=(const TReportTempTable&) = delete;

  // The select-into head and clause (each ending in "\r" when not empty)
  // and the name statements read it by (with the temporary prefix).
  const QString& Head() const { return FHead; }
  const QString& Into() const { return FInto; }
  const QString& Name() const { return FName; }

  // Runs the statement that makes the table (object table names rewritten).
  void Create(const QString& Sql);
  // Drops the table when it was made; failures pass to the caller.
  void Drop();

 private:
  QString FHead, FInto, FName;
  bool FCreated = false;
};

}  // namespace tavex
