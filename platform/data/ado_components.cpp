/*
 * Makes the SQL text for procedure calls, commands and master-detail tables according to the kind
 * of server, and reads the catalogue lists of tables, procedures and indexes. In the datasets
 * SelectText makes the text and BindParameters runs it, with parameters named as the text's ":"
 * placeholders; WaitingText and WaitingParameters hand out the same pair. Procedure parameters are
 * therefore first copied under their placeholder names. The detail table collects the master's
 * values while it makes its text, so its parameters are meaningful only after SelectText has run.
 */
#include "platform/data/ado_components.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/data/sql_names.h"

namespace tavex {
namespace {

// Parameter names become ":Name" placeholders, so they must be plain names;
// MS SQL Server's "@" prefix is not part of the placeholder.
QString PlaceholderName(const QString& Name) {
  // One leading "@" is dropped, so "@Id" and "Id" give the same placeholder.
  QString n = Name.startsWith(QLatin1Char('@')) ? Name.mid(1) : Name;
  // Quotes, brackets and dots can belong to a quoted or qualified SQL name, but they cannot stand
  // in a ":Name" placeholder, so they are refused before the general name check.
  if (n.contains(QLatin1Char('"')) || n.contains(QLatin1Char('[')) || n.contains(QLatin1Char('.')))
    throw EDatabaseError(QStringLiteral("Недопустимое имя параметра: %1").arg(Name));
  // The kind is fixed because the rule for placeholders does not depend on the server that gets
  // the statement.
  return CheckSQLName(n, TServerKind::PostgreSQL, QStringLiteral("параметра"));
}

// Keeps the order of the list, which matters where the call passes its arguments by position. A
// parameter of unknown direction counts as input; output-only parameters and return values get no
// placeholder.
QStringList InputNames(const TParameters& Parameters) {
  QStringList names;
  for (int i = 0; i < Parameters.Count(); ++i) {
    const TParameter& p = Parameters.Items(i);
    if (p.Direction() == pdInput || p.Direction() == pdInputOutput || p.Direction() == pdUnknown) names << p.Name();
  }
  return names;
}

// The placeholders of the call text are the parameters' names without "@";
// a parameter list of the same values under those names.
void BindByPlaceholders(const TParameters& From, TParameters& Into) {
  // The target may be a member filled by an earlier call, so it is emptied first. The two lists
  // must be different objects, or this would wipe the source.
  Into.Clear();
  for (int i = 0; i < From.Count(); ++i) {
    const TParameter& p = From.Items(i);
    Into.CreateParameter(PlaceholderName(p.Name()), p.DataType(), p.Direction(), p.Size(), p.Value());
  }
}

// Expects the schema in the first column and the name in the second, read by position, and an open
// connection, which the callers see to.
void ReadNames(TADOConnection& Connection, const QString& SQL, QStringList& List, bool GroupNumbers) {
  QSqlQuery q(Connection.Database());
  q.setForwardOnly(true);
  if (!q.exec(SQL)) throw Connection.StatementError(q.lastError());
  const QString defaultSchema =
      Connection.ServerKind() == TServerKind::MSSQLServer ? QStringLiteral("dbo") : QStringLiteral("public");
  QStringList names;
  while (q.next()) {
    const QString schema = q.value(0).toString();
    QString name = q.value(1).toString();
    // The number goes on before the schema is put in front, giving "sales.P;1".
    // ProcedureNameWithoutGroup takes it off again when such a name is used in a call.
    if (GroupNumbers) name += QStringLiteral(";1");
    // On MS SQL Server "dbo.Orders" is listed as "Orders", while "sales.Orders" keeps its schema.
    names << (schema.isEmpty() || schema.compare(defaultSchema, Qt::CaseInsensitive) == 0
                  ? name
                  : schema + QLatin1Char('.') + name);
  }
  // The server sorted by schema first; with the default schema's prefix gone that order no longer
  // fits the finished names.
  names.sort(Qt::CaseInsensitive);
  // Assigned last, so a failed statement leaves the caller's list as it was.
  List = names;
}

}  // namespace

QString TableListSQL(TServerKind Kind, bool SystemTables) {
  switch (Kind) {
    case TServerKind::MSSQLServer:
      // sys.all_objects also holds the objects that come with the server; the types are user
      // tables, views and system tables.
      if (SystemTables)
        return QStringLiteral(
            "SELECT SCHEMA_NAME(schema_id) AS TABLE_SCHEMA, name AS TABLE_NAME FROM sys.all_objects "
            "WHERE type IN ('U', 'V', 'S') ORDER BY 1, 2");
      return QStringLiteral(
          "SELECT TABLE_SCHEMA, TABLE_NAME FROM INFORMATION_SCHEMA.TABLES "
          "WHERE TABLE_TYPE IN ('BASE TABLE', 'VIEW') ORDER BY TABLE_SCHEMA, TABLE_NAME");
    case TServerKind::Oracle:
      // USER_TABLES has no owner column, so USER fills the schema's place and the name stays in
      // the second column.
      return SystemTables ? QStringLiteral("SELECT OWNER, TABLE_NAME FROM ALL_TABLES ORDER BY 1, 2")
                          : QStringLiteral("SELECT USER, TABLE_NAME FROM USER_TABLES ORDER BY 2");
    // PostgreSQL's texts also serve an unknown server kind, here and in the other text functions.
    default:
      if (SystemTables)
        return QStringLiteral(
            "SELECT table_schema, table_name FROM information_schema.tables ORDER BY 1, 2");
      return QStringLiteral(
          "SELECT table_schema, table_name FROM information_schema.tables "
          "WHERE table_schema NOT IN ('pg_catalog', 'information_schema') ORDER BY 1, 2");
  }
}

QString ProcedureListSQL(TServerKind Kind) {
  switch (Kind) {
    case TServerKind::MSSQLServer:
      return QStringLiteral(
          "SELECT ROUTINE_SCHEMA, ROUTINE_NAME FROM INFORMATION_SCHEMA.ROUTINES "
          "WHERE ROUTINE_TYPE = 'PROCEDURE' ORDER BY ROUTINE_SCHEMA, ROUTINE_NAME");
    case TServerKind::Oracle:
      return QStringLiteral(
          "SELECT USER, OBJECT_NAME FROM USER_OBJECTS WHERE OBJECT_TYPE IN ('PROCEDURE', 'FUNCTION') ORDER BY 2");
    default:
      // The prokind filter leaves out aggregates and window functions. The catalogue has a row for
      // each signature, so the name of an overloaded function can appear more than once.
      return QStringLiteral(
          "SELECT n.nspname, p.proname FROM pg_catalog.pg_proc p "
          "JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
          "WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND p.prokind IN ('f', 'p') "
          "ORDER BY 1, 2");
  }
}

QString StoredProcCallSQL(TServerKind Kind, const QString& ProcedureName, const QStringList& Names) {
  // The group number comes off before the check, so that the bare name is what gets checked.
  const QString name = CheckSQLName(ProcedureNameWithoutGroup(ProcedureName), Kind, QStringLiteral("процедуры"));
  QStringList args;
  if (Kind == TServerKind::MSSQLServer) {
    for (const QString& n : Names) {
      const QString p = PlaceholderName(n);
      // One arg() call fills both places: "@Id" gives "@Id = :Id". Arguments passed by name need
      // not follow the order in which the procedure declares them.
      args << QStringLiteral("@%1 = :%1").arg(p);
    }
    return QStringLiteral("EXEC ") + name + (args.isEmpty() ? QString() : QLatin1Char(' ') + args.join(QStringLiteral(", ")));
  }
  // Here arguments go by position, so Names must follow the function's own order. The parentheses
  // stay even when there are no arguments.
  for (const QString& n : Names) args << QLatin1Char(':') + PlaceholderName(n);
  return QStringLiteral("SELECT * FROM ") + name + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void GetTableNames(TADOConnection& Connection, QStringList& List, bool SystemTables) {
  // Opened on demand, before the server kind is used to choose the text, and left open afterwards.
  if (!Connection.Connected()) Connection.Open();
  ReadNames(Connection, TableListSQL(Connection.ServerKind(), SystemTables), List, false);
}

void GetProcedureNames(TADOConnection& Connection, QStringList& List) {
  if (!Connection.Connected()) Connection.Open();
  ReadNames(Connection, ProcedureListSQL(Connection.ServerKind()), List,
            Connection.ServerKind() == TServerKind::MSSQLServer);
}

QString IndexListSQL(TServerKind Kind) {
  switch (Kind) {
    case TServerKind::MSSQLServer:
      // Key columns are joined in key order and included columns are left out. The unnamed entry
      // that stands for a table without a clustered index is skipped. OBJECT_ID gives NULL for an
      // unknown table, so the result is then empty, not an error.
      return QStringLiteral(
          "SELECT i.name, STRING_AGG(c.name + CASE WHEN ic.is_descending_key = 1 THEN ' DESC' ELSE '' END, ';') "
          "WITHIN GROUP (ORDER BY ic.key_ordinal) FROM sys.indexes i "
          "JOIN sys.index_columns ic ON ic.object_id = i.object_id AND ic.index_id = i.index_id "
          "JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id "
          "WHERE i.object_id = OBJECT_ID(?) AND ic.is_included_column = 0 AND i.name IS NOT NULL "
          "GROUP BY i.name ORDER BY i.name");
    case TServerKind::Oracle:
      // Oracle stores unquoted names in capitals, hence UPPER on the bound name.
      return QStringLiteral(
          "SELECT INDEX_NAME, LISTAGG(COLUMN_NAME, ';') WITHIN GROUP (ORDER BY COLUMN_POSITION) "
          "FROM USER_IND_COLUMNS WHERE TABLE_NAME = UPPER(?) GROUP BY INDEX_NAME ORDER BY INDEX_NAME");
    default:
      // The ordinal k.n starts at 1 but indoption at 0, hence k.n - 1; its lowest bit marks a
      // descending column. An indexed expression has column number 0 and matches no attribute, so
      // it does not appear. to_regclass gives NULL for an unknown table, which yields no rows.
      return QStringLiteral(
          "SELECT i.relname, string_agg(a.attname || CASE WHEN (x.indoption[k.n - 1] & 1) = 1 THEN ' DESC' ELSE '' END, "
          "';' ORDER BY k.n) FROM pg_catalog.pg_index x "
          "JOIN pg_catalog.pg_class i ON i.oid = x.indexrelid "
          "CROSS JOIN LATERAL unnest(x.indkey) WITH ORDINALITY AS k(attnum, n) "
          "JOIN pg_catalog.pg_attribute a ON a.attrelid = x.indrelid AND a.attnum = k.attnum "
          "WHERE x.indrelid = to_regclass(?) GROUP BY i.relname ORDER BY i.relname");
  }
}

void GetIndexDefs(TADOConnection& Connection, const QString& Table, QStringList& Names, QStringList& Fields) {
  // Both lists are emptied before anything can raise, so after a failure the caller does not see
  // the indexes of another table.
  Names.clear();
  Fields.clear();
  if (!Connection.Connected()) Connection.Open();
  // The name is bound as a value; it is checked only so that nothing but a
  // name is asked about.
  CheckSQLName(Table, Connection.ServerKind(), QStringLiteral("таблицы"));
  QSqlQuery q(Connection.Database());
  if (!q.prepare(IndexListSQL(Connection.ServerKind()))) throw Connection.StatementError(q.lastError());
  q.addBindValue(Table);
  if (!q.exec()) throw Connection.StatementError(q.lastError());
  while (q.next()) {
    // Both lists grow together, so the same position in each belongs to the same index.
    Names << q.value(0).toString();
    Fields << q.value(1).toString();
  }
}

QString ProcedureNameWithoutGroup(const QString& Name) {
  // The search starts at the second character, so ";P;2" gives ";P". Without a later semicolon the
  // result is -1 and the name is returned whole.
  const qsizetype semicolon = Name.indexOf(QLatin1Char(';'), 1);
  return semicolon > 0 ? Name.left(semicolon) : Name;
}

// ---------------------------------------------------------------- procedure

QString TADOStoredProc::SelectText() {
  // Without a connection the kind is Unknown, and the call then takes the PostgreSQL form.
  const TServerKind kind = Connection() ? Connection()->ServerKind() : TServerKind::Unknown;
  return StoredProcCallSQL(kind, FProcedureName, InputNames(FParameters));
}

const TParameters* TADOStoredProc::WaitingParameters() {
  // The list is a member because the caller gets a pointer to it, which a local would not outlive.
  // The next call refills it, so the pointer shows the parameters as of the latest call.
  BindByPlaceholders(FParameters, FBound);
  return &FBound;
}

void TADOStoredProc::BindParameters(QSqlQuery& Query, const QString& SQL, QString& Prepared) {
  Prepared = SQL;
  // A local list is enough while the statement runs, and it leaves alone the member list that
  // WaitingParameters may have handed out.
  TParameters bound;
  BindByPlaceholders(FParameters, bound);
  RunStatement(Query, SQL, &bound);
}

// ---------------------------------------------------------------- command

void TADODataSet::SetCommandText(const QString& Value) {
  FCommandText = Value;
  // Placeholders are looked for only when the text is a statement; for a table or procedure name
  // the parameter list is left alone. SetCommandType does not rebuild the list, so set the type
  // before the text: under the initial cmdUnknown a procedure name would be parsed as a statement.
  if (FCommandType == cmdText || FCommandType == cmdUnknown) FParameters.Rebuild(ParseSQLParameterNames(Value));
}

QString TADODataSet::SelectText() {
  const TServerKind kind = Connection() ? Connection()->ServerKind() : TServerKind::Unknown;
  switch (FCommandType) {
    case cmdTable:
    case cmdTableDirect:
      return QStringLiteral("SELECT * FROM ") + CheckSQLName(FCommandText, kind, QStringLiteral("таблицы"));
    case cmdStoredProc:
      return StoredProcCallSQL(kind, FCommandText, InputNames(FParameters));
    case cmdFile:
      throw EDatabaseError(QStringLiteral("%1: чтение набора данных из файла не поддерживается").arg(Name()));
    default:
      // A statement goes out exactly as it was set; the name checks apply to the table and
      // procedure branches.
      return FCommandText;
  }
}

void TADODataSet::BindParameters(QSqlQuery& Query, const QString& SQL, QString& Prepared) {
  Prepared = SQL;
  // Only a procedure call has renamed placeholders. A statement's parameters already carry the
  // names found in its text. WaitingParameters makes the same choice, and the two must stay in
  // step.
  if (FCommandType == cmdStoredProc) {
    TParameters bound;
    BindByPlaceholders(FParameters, bound);
    RunStatement(Query, SQL, &bound);
  } else {
    RunStatement(Query, SQL, &FParameters);
  }
}

const TParameters* TADODataSet::WaitingParameters() {
  if (FCommandType != cmdStoredProc) return &FParameters;
  BindByPlaceholders(FParameters, FBound);
  return &FBound;
}

QString TADODataSet::UpdateTableName() const {
  // Only a table command names the table that updates go to; the other types give an empty name.
  return FCommandType == cmdTable || FCommandType == cmdTableDirect ? FCommandText : QString();
}

// ---------------------------------------------------------------- detail table

class TADODetailTable::TMasterLink : public TDataLink {
 public:
  explicit TMasterLink(TADODetailTable& Owner) : FOwner(Owner) {}

 protected:
  void DataSetChanged() override { FOwner.MasterChanged(); }
  void DataSetScrolled(int) override { FOwner.MasterChanged(); }
  void ActiveChanged() override { FOwner.MasterChanged(); }
  void RecordChanged(TField* Field) override {
    // A master field typed into changes nothing until the master posts.
    if (!Field) FOwner.MasterChanged();
  }

 private:
  // A plain reference is enough because the table owns the link, so the link does not outlive it.
  TADODetailTable& FOwner;
};

// The link receives the table while it is still being constructed, so the link's constructor may
// store the reference but not call through it.
TADODetailTable::TADODetailTable(const QString& Name) : TADOTable(Name), FMasterLink(std::make_unique<TMasterLink>(*this)) {}
// Defined here because unique_ptr needs the complete TMasterLink to delete it, and the header only
// declares that class.
TADODetailTable::~TADODetailTable() = default;

TDataSource* TADODetailTable::MasterSource() const { return FMasterLink->DataSource(); }
void TADODetailTable::SetMasterSource(TDataSource* Value) { FMasterLink->SetDataSource(Value); }

void TADODetailTable::MasterChanged() {
  // Reading again while the user edits a detail row would pull that row away, so other states than
  // browsing are left alone. A closed table has no rows to refresh.
  if (!Active() || State() != dsBrowse) return;
  TDataSet* master = MasterSource() ? MasterSource()->DataSet() : nullptr;
  // The master's edits are not the master's row yet.
  if (master && (master->State() == dsEdit || master->State() == dsInsert)) return;
  Requery();
}

// Fills the link fields so that a new row belongs to the current master row: with master field
// "Id" and index field "OrderId", OrderId takes the value of Id. Unlike SelectText, it does not
// raise when the two lists differ in length; it stops at the shorter one and skips fields it
// cannot find.
void TADODetailTable::DoOnNewRecord() {
  TDataSet* master = MasterSource() ? MasterSource()->DataSet() : nullptr;
  if (!master || !master->Active() || master->IsEmpty() || FMasterFields.isEmpty()) return;
  const QStringList masters = FMasterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  const QStringList details =
      (FIndexFieldNames.isEmpty() ? FMasterFields : FIndexFieldNames).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (int i = 0; i < masters.size() && i < details.size(); ++i) {
    TField* from = master->FindField(masters[i].trimmed());
    TField* to = FindField(details[i].trimmed());
    // Calculated and lookup fields have no column of their own to store the value in, so only data
    // fields are set.
    if (from && to && to->FieldKind() == fkData) to->SetValue(from->Value());
  }
}

// Adds one condition for each field pair: "Id;Year" with "OrderId;OrderYear" gives WHERE OrderId =
// :Master_0 AND OrderYear = :Master_1. The base text must not have a WHERE or ORDER BY of its own,
// because the conditions are simply appended.
QString TADODetailTable::SelectText() {
  QString sql = TADOTable::SelectText();
  if (!MasterSource() || FMasterFields.isEmpty()) return sql;
  const QStringList masters = FMasterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  const QStringList details =
      (FIndexFieldNames.isEmpty() ? FMasterFields : FIndexFieldNames).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (masters.size() != details.size())
    throw EDatabaseError(QStringLiteral("%1: число полей связи главного и подчиненного наборов различно").arg(Name()));
  const TServerKind kind = Connection() ? Connection()->ServerKind() : TServerKind::Unknown;
  TDataSet* master = MasterSource()->DataSet();
  FMasterValues.Clear();
  QStringList conditions;
  for (int i = 0; i < masters.size(); ++i) {
    const QString column = CheckSQLName(details[i].trimmed(), kind, QStringLiteral("поля"));
    QVariant value;
    // Without a current master row the value stays invalid. Bound as NULL it equals nothing in
    // SQL, so the detail table comes out empty instead of showing every row.
    if (master && master->Active() && !master->IsEmpty()) value = master->FieldByName(masters[i].trimmed()).Value();
    // Numbered names keep the placeholders valid and distinct whatever the master's fields are
    // called.
    const QString param = QStringLiteral("Master_%1").arg(i);
    FMasterValues.CreateParameter(param, ftUnknown, pdInput, 0, value);
    conditions << column + QStringLiteral(" = :") + param;
  }
  return sql + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

QString TADODetailTable::WaitingText() { return SelectText(); }

// Points to the values the latest SelectText collected, so WaitingText, which runs it, has to be
// called first.
const TParameters* TADODetailTable::WaitingParameters() { return FMasterValues.Count() ? &FMasterValues : nullptr; }

void TADODetailTable::BindParameters(QSqlQuery& Query, const QString& SQL, QString& Prepared) {
  Prepared = SQL;
  // The master is not read again here, so SQL must be the text that filled FMasterValues, or names
  // and values would not match.
  RunStatement(Query, SQL, FMasterValues.Count() ? &FMasterValues : nullptr);
}

}  // namespace tavex
