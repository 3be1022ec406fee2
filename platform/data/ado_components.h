#pragma once
// The ADO components beyond the query and the table: the command dataset
// (TADODataSet), the stored procedure (TADOStoredProc), the data source that
// points one dataset at another, the table bound to a master, and a
// connection's lists of tables and procedures. Every statement text is made
// by one function per server, so the texts for servers we cannot reach here
// are checked as text.

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/data/connection.h"
#include "platform/data/dataset.h"

namespace tavex {

enum TCommandType { cmdUnknown, cmdText, cmdTable, cmdStoredProc, cmdFile, cmdTableDirect };

// --- Statement texts. Names are checked as names (EDatabaseError otherwise).

// Schema and name of the tables (and views) of the database; the system
// catalogues only when SystemTables.
QString TableListSQL(TServerKind Kind, bool SystemTables);
// Schema and name of the stored procedures (functions on PostgreSQL) outside
// the system catalogues.
QString ProcedureListSQL(TServerKind Kind);
// The call of a procedure whose input parameters are Names, as ":Name"
// placeholders bound at run time: a set-returning function read as a table on
// PostgreSQL, EXEC with named arguments on MS SQL Server.
QString StoredProcCallSQL(TServerKind Kind, const QString& ProcedureName, const QStringList& Names);

// The lists as ADO gives them: a table of the default schema by its name,
// others as "schema.name"; procedures of MS SQL Server carry their group
// number (";1") as ADO reports it. Sorted. Raises on a failed statement.
void GetTableNames(TADOConnection& Connection, QStringList& List, bool SystemTables);
void GetProcedureNames(TADOConnection& Connection, QStringList& List);

// Name and columns (";"-separated, in key order, " DESC" after a descending
// one) of each index of the table
// bound to the one "?" parameter, sorted by name.
QString IndexListSQL(TServerKind Kind);
// The indexes of a table as the lists above (position by position); a name
// that is not a name raises, and so does a failed statement.
void GetIndexDefs(TADOConnection& Connection, const QString& Table, QStringList& Names, QStringList& Fields);

// A procedure name without the group number: "P;1" gives "P" (a ";" in first
// place is part of the name).
QString ProcedureNameWithoutGroup(const QString& Name);

class TADOStoredProc : public TCustomADODataSet {
 public:
  explicit TADOStoredProc(const QString& Name = QString()) : TCustomADODataSet(Name) {}
  const QString& ProcedureName() const { return FProcedureName; }
  void SetProcedureName(const QString& Value) { FProcedureName = Value; }
  TParameters& Parameters() { return FParameters; }

 protected:
  QString SelectText() override;
  // The call's parameters go as values by their placeholders' names.
  QString WaitingText() override { return SelectText(); }
  const TParameters* WaitingParameters() override;
  void BindParameters(QSqlQuery& Query, const QString& SQL, QString& Prepared) override;

 private:
  QString FProcedureName;
  TParameters FParameters;
  TParameters FBound;  // FParameters under their placeholders' names
};

// The command dataset: a statement, a table or a procedure by CommandType.
class TADODataSet : public TCustomADODataSet {
 public:
  explicit TADODataSet(const QString& Name = QString()) : TCustomADODataSet(Name) {}
  const QString& CommandText() const { return FCommandText; }
  void SetCommandText(const QString& Value);
  TCommandType CommandType() const { return FCommandType; }
  void SetCommandType(TCommandType Value) { FCommandType = Value; }
  int CommandTimeout() const { return FCommandTimeout; }
  void SetCommandTimeout(int Value) { FCommandTimeout = Value; }
  TParameters& Parameters() { return FParameters; }

 protected:
  QString SelectText() override;
  QString WaitingText() override { return SelectText(); }
  const TParameters* WaitingParameters() override;
  void BindParameters(QSqlQuery& Query, const QString& SQL, QString& Prepared) override;
  QString UpdateTableName() const override;

 private:
  QString FCommandText;
  TCommandType FCommandType = cmdUnknown;
  int FCommandTimeout = 30;
  TParameters FParameters;
  TParameters FBound;  // a procedure's parameters under their placeholders' names
};

// A table that can follow a master: with a master source and master fields
// it reads the rows whose IndexFieldNames equal the master's current values,
// again each time the master moves to another row or changes.
class TADODetailTable : public TADOTable {
 public:
  explicit TADODetailTable(const QString& Name = QString());
  ~TADODetailTable() override;
  TDataSource* MasterSource() const;
  void SetMasterSource(TDataSource* Value);
  const QString& MasterFields() const { return FMasterFields; }
  void SetMasterFields(const QString& Value) { FMasterFields = Value; }
  const QString& IndexFieldNames() const { return FIndexFieldNames; }
  void SetIndexFieldNames(const QString& Value) { FIndexFieldNames = Value; }
  void MasterChanged();

 protected:
  QString SelectText() override;
  // The master's values are bound as the text's parameters.
  QString WaitingText() override;
  const TParameters* WaitingParameters() override;
  void BindParameters(QSqlQuery& Query, const QString& SQL, QString& Prepared) override;
  // A new row takes the master's current key values.
  void DoOnNewRecord() override;

 private:
  class TMasterLink;
  std::unique_ptr<TMasterLink> FMasterLink;
  QString FMasterFields;
  QString FIndexFieldNames;
  TParameters FMasterValues;
};

}  // namespace tavex
