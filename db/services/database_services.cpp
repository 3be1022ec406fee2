/*
 * Small database services on the main connection of the data module: reading single fields and
 * blobs, version checks, telemetry codes, object type lookups, and finding what refers to a row.
 * Most build a statement, run it and turn the rows into a plain value or list. Some borrow a query
 * owned by the module through TLentQuery, which hands it back closed and empty; others open a
 * query of their own. Functions ending in SQL only build text for a server type, and their callers
 * run it. Failures either propagate or become a fallback value, depending on the function.
 */
#include "db/services/database_services.h"

#include <QDate>
#include <QDateTime>
#include <vector>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/dictionaries/dict_info.h"
#include "db/module/identifiers.h"
#include "db/module/work_module.h"
#include "db/types/object_type_settings.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_codes.h"
#include "db/types/voltage_classes.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"
#include "platform/ui/dialogs.h"

namespace tavex {
namespace database_services {

// The one way to the module here that reports its absence as a database error instead of
// dereferencing null.
TDBWorkModule& Module() {
  if (!DBWorkModule) throw EDatabaseError(QStringLiteral("Модуль подключения к БД не создан"));
  return *DBWorkModule;
}

// A query of the data module lent to one service: whatever happens it is
// closed, loses the statement and its parameters (so that no later text is
// bound to them), and gets its parameter checking back.
class TLentQuery {
 public:
  // Remembers the parameter checking before the service can change it. Loans of the same query
  // must not overlap: the inner one would close the query and clear the statement of the outer one
  // on its way out.
  explicit TLentQuery(TADOQuery* Query) : FQuery(*Query), FParamCheck(Query->ParamCheck()) {}
  ~TLentQuery() {
    try {
      FQuery.Close();
      // Checking is on while the text is cleared, so that the parameters go with it.
      FQuery.SetParamCheck(true);
      FQuery.ClearSQL();
    } catch (...) {
    }
    // Stands after the try block so that the borrowed setting comes back even when closing or
    // clearing failed.
    FQuery.SetParamCheck(FParamCheck);
  }
  TADOQuery& operator*() const { return FQuery; }
  TADOQuery* operator->() const { return &FQuery; }

 private:
  TADOQuery& FQuery;
  bool FParamCheck;
};

// Table and column names that reach a statement from callers (automation
// clients among them): only plain identifiers.
const QString& PlainName(const QString& Name, const QString& What) {
  // Length is limited to 128 characters and the first may not be a digit. Letters are Unicode
  // letters, so "Код_объекта" passes, while "1a", "a.b" and an empty name are refused.
  bool ok = !Name.isEmpty() && Name.size() <= 128 && !Name[0].isDigit();
  for (const QChar c : Name)
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) ok = false;
  if (!ok) throw EDatabaseError(QStringLiteral("Недопустимое имя %1: '%2'").arg(What, Name));
  // Returns the argument itself, so the reference lives no longer than the string passed in.
  return Name;
}

// Makes an SQL string literal by doubling the quotes inside: a'b becomes 'a''b'.
QString QuotedLiteral(QString Text) {
  Text.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + Text + QLatin1Char('\'');
}

// Quotes a name by the server's own rule, doubling the closing character: a]b becomes [a]]b] on MS
// SQL Server, and a"b becomes "a""b" elsewhere.
QString QuotedIdentifier(const QString& ServerType, QString Name) {
  if (ServerType == kMSSQLServer) {
    Name.replace(QLatin1Char(']'), QLatin1String("]]"));
    return QLatin1Char('[') + Name + QLatin1Char(']');
  }
  Name.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + Name + QLatin1Char('"');
}

// The referring columns of one table on MS SQL Server, from the schema views
// and the tables' descriptions.
QString MSSQLReferringColumns(const QString& TableLiteral) {
  // Goes from the table's primary key to the foreign keys built on it, then to their columns.
  // TableLiteral is spliced in as it stands, so it must already be a quoted literal.
  return QStringLiteral(
             "select distinct ccu.TABLE_NAME as TableName, Descr.Value as TableInfo, ccu.COLUMN_NAME as ColumnName\r"
             "from INFORMATION_SCHEMA.TABLE_CONSTRAINTS tc\r"
             "inner join INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS rc on rc.UNIQUE_CONSTRAINT_NAME = "
             "tc.CONSTRAINT_NAME\r"
             "inner join INFORMATION_SCHEMA.CONSTRAINT_COLUMN_USAGE ccu on ccu.CONSTRAINT_NAME = rc.CONSTRAINT_NAME\r"
             "left join fn_listextendedproperty ('MS_Description', 'schema', 'dbo', 'table', default, null, null) "
             "Descr on Descr.ObjName = ccu.TABLE_NAME COLLATE Cyrillic_General_CI_AS\r"
             "where tc.CONSTRAINT_TYPE = 'PRIMARY KEY' AND tc.TABLE_NAME ") +
         DialectFor(kMSSQLServer).SQLLikeNoCase + QStringLiteral(" ") + TableLiteral;
}

// The same on PostgreSQL, from pg_constraint and the tables' comments.
QString PostgreSQLReferringColumns(const QString& TableLiteral) {
  // confrelid is the table referred to and conrelid the one that refers. A key of several columns
  // gives a row for each of them. Both names are lowered, so case does not matter; TableLiteral
  // must come already quoted.
  return QStringLiteral(
             "select distinct r.relname as TableName, obj_description(r.oid, 'pg_class') as TableInfo, a.attname as "
             "ColumnName\r"
             "from pg_constraint c\r"
             "inner join pg_class t on t.oid = c.confrelid\r"
             "inner join pg_class r on r.oid = c.conrelid\r"
             "inner join pg_attribute a on a.attrelid = c.conrelid and a.attnum = any (c.conkey)\r"
             "where c.contype = 'f' and pg_table_is_visible(t.oid) and lower(t.relname) = lower(") +
         TableLiteral + QStringLiteral(")");
}

}  // namespace database_services

using namespace database_services;

// Reads one field of the row with the given key. Value is left as it was when no row matches, so
// the caller should set a default beforehand.
void GetFieldValueByID(const QString& TableName, const QString& KeyField, const QString& FieldName, int32_t ID,
                       TVariant& Value) {
  // Names cannot be bound as parameters, so they are checked by PlainName and put into the text;
  // the ID is bound.
  const QString text = QStringLiteral("SELECT %1 FROM %2 WHERE %3=:ID")
                           .arg(PlainName(FieldName, QStringLiteral("поля")), PlainName(TableName, QStringLiteral("таблицы")),
                                PlainName(KeyField, QStringLiteral("поля")));
  TADOQuery q;
  q.SetConnection(Module().ADOConnection());
  SetStatement(q, TSQLStatement{RewriteObjectTableIdents(text), {{QStringLiteral("ID"), QVariant(ID)}}});
  q.Open();
  if (!q.IsEmpty()) Value = q.Fields(0).AsVariant();
  q.Close();
}

// An empty FieldName means the dictionary's description field. An unknown dictionary leaves Value
// untouched.
void GetDictFieldValue(int32_t pdType, int32_t ID, const QString& FieldName, TVariant& Value) {
  const TDictInfo& info = GetDictInfoByID(pdType);
  if (info.pdType == pdNone) return;
  GetFieldValueByID(info.DSName, info.KeyField, FieldName.isEmpty() ? info.DescField : FieldName, ID, Value);
}

// Writes a blob to Stream through the module's shared dictionary table. True means that the work
// ran without an exception: a missing row also gives true, with nothing written. Errors are not
// reported beyond the false result.
bool LoadDictBlob(const QString& TableName, const QString& KeyField, const QString& BlobField, QIODevice& Stream,
                  int32_t ID) {
  TADOTable* table = nullptr;
  bool result = false;
  try {
    table = Module().DictTable();
    // The table may still be open from its last use, and its name can be changed only while it is
    // closed.
    table->Close();
    table->SetTableName(TableName);
    table->Open();
    if (table->Locate(KeyField, QVariant(ID))) table->FieldByName(BlobField).SaveToStream(Stream);
    result = true;
  } catch (...) {
    result = false;
  }
  // Null here means that the module could not be reached, so there is nothing to close.
  if (table) {
    try {
      table->Close();
    } catch (...) {
    }
  }
  return result;
}

// An ObjectID without a row changes nothing and raises no error; database errors propagate.
void UpdateObjectGUID(int32_t ObjectID, const QString& GUID) {
  TLentQuery q(Module().ObjectModifyQuery());
  // "Objects" always names the table itself, also in existing-objects-only mode.
  SetStatement(*q, TSQLStatement{RewriteObjectTableIdents(
                                     QStringLiteral("UPDATE Objects SET GUID=:GUID WHERE Код_объекта = :ObjectID")),
                                 {{QStringLiteral("GUID"), QVariant(GUID)}, {QStringLiteral("ObjectID"), QVariant(ObjectID)}}});
  q->ExecSQL();
}

// The sign of CheckResult picks the text: negative for an outdated client, positive for an
// outdated database. Zero gives an empty string, which CheckModuleVersions takes as nothing to
// report.
QString ModuleVersionWarning(int CheckResult, const QString& ModuleVersion, const QString& ModuleDatabaseVersion) {
  QString text;
  if (CheckResult < 0)
    text = QStringLiteral("Клиентская программа устарела");
  else if (CheckResult > 0)
    text = QStringLiteral("База данных устарела");
  else
    return {};
  return text + QStringLiteral(", работоспособность системы не гарантируется!\nВерсия модуля ") + ModuleVersion +
         QStringLiteral("\nВерсия БД для модуля ") + ModuleDatabaseVersion;
}

// Does nothing without an open connection. Both versions are logged in any case, a mismatch is
// logged as well, and ShowMessage only decides whether the user also sees a dialog.
void CheckModuleVersions(bool ShowMessage, const TModuleVersionSource& Source) {
  if (!DBWorkModule || !DBWorkModule->ADOConnection()->Connected()) return;
  // Each callback of Source may be empty: a missing version reads as an empty text, a missing
  // check as 0, which is a match.
  const QString module = Source.ModuleVersion ? Source.ModuleVersion() : QString();
  const QString database = Source.ModuleDatabaseVersion ? Source.ModuleDatabaseVersion() : QString();
  LogMessage(QStringLiteral("Версия модуля ") + module, lpMain);
  LogMessage(QStringLiteral("Версия БД модуля ") + database, lpMain);
  const int check = Source.CheckVersion ? Source.CheckVersion() : 0;
  const QString message = ModuleVersionWarning(check, module, database);
  if (message.isEmpty()) return;
  LogMessage(message, lpMain);
  if (ShowMessage) ui::ShowMessage(message);
}

// Tells whether at least one work is overdue today. No exception leaves it: a failure is logged
// and answered with false, so false alone does not prove that there are none.
bool HasRetardedWorks() {
  try {
    TDBWorkModule& module = Module();
    // Opens the connection itself if need be, so it can be called before anything else has
    // connected.
    if (!module.ADOConnection()->Connected()) module.ADOConnection()->Open();
    const std::shared_ptr<const TSQLDialect> d = SQLDialect();
    TLentQuery q(module.WorksQuery());
    // The server function does the judging for each row. Today is passed as midnight of the
    // client's current date, so the time of day plays no part.
    SetStatement(*q, TSQLStatement{QStringLiteral("SELECT Count(*) FROM Работа WHERE ") + d->SQLFuncSchema +
                                       QStringLiteral("IsOverdueWork(Код_работы,:Today) = ") + d->SQLTrue,
                                   {{QStringLiteral("Today"), QVariant(QDateTime(QDate::currentDate(), QTime(0, 0)))}}});
    q->Open();
    return !q->IsEmpty() && q->Fields(0).AsInteger() > 0;
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("HasRetardedWorks, ошибка: ") + e.Message(), lpMain);
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("HasRetardedWorks, ошибка: ") + QString::fromUtf8(e.what()), lpMain);
  } catch (...) {
    LogMessage(QStringLiteral("HasRetardedWorks: - неидентифицированная ошибка"), lpMain);
  }
  return false;
}

// Finds the line above an object, asking the server function for a parent of the line type that
// belongs to the voltage class. -1 stands for no line type, no row or a NULL result; errors
// propagate.
int32_t QueryParentObjectID(int32_t VoltageClass, int32_t ObjectID) {
  // A class without lines has no line above the object.
  const std::optional<PowerObjectTypesConstants> lineType = VoltageClassToLineType(VoltageClass);
  if (!lineType) return -1;
  const std::shared_ptr<const TSQLDialect> d = SQLDialect();
  TLentQuery q(Module().ObjectsQuery());
  SetStatement(*q, TSQLStatement{QStringLiteral("SELECT ") + d->SQLFuncSchema +
                                     QStringLiteral("GetObjectParentObjectID(:ObjectID,:LineType) as Res") +
                                     d->SQLFromDual,
                                 {{QStringLiteral("ObjectID"), QVariant(ObjectID)},
                                  {QStringLiteral("LineType"), QVariant(ObjectKindNumber(*lineType))}}});
  q->Open();
  if (q->IsEmpty()) return -1;
  const TField& res = q->FieldByName(QStringLiteral("Res"));
  return res.IsNull() ? -1 : res.AsInteger();
}

// Gives one more than the highest code held by other objects: if they hold 3 and 41, the answer is
// 42. The object's own code is left out, and gaps are not filled.
int32_t NextTelemetryCode(int32_t TeleObjectID) {
  TLentQuery q(Module().ObjectsQuery());
  SetStatement(*q, TSQLStatement{QStringLiteral("SELECT max(Код_ММО) FROM Коды_телеметрии WHERE Код_телеобъекта<>:TeleObjectID"),
                                 {{QStringLiteral("TeleObjectID"), QVariant(TeleObjectID)}}});
  q->Open();
  // max over no rows still returns one row, holding NULL, so the NULL test is what catches the
  // case of no other codes.
  if (q->IsEmpty() || q->Fields(0).IsNull()) return 1;
  return q->Fields(0).AsInteger() + 1;
}

// Zero is never free. A code held only by this same object counts as free, so an object can keep
// its own.
bool TelemetryCodeFree(int32_t TeleObjectID, int32_t Code) {
  if (Code == 0) return false;
  TLentQuery q(Module().ObjectsQuery());
  SetStatement(*q, TSQLStatement{QStringLiteral("SELECT * FROM Коды_телеметрии WHERE Код_ММО = :Code AND "
                                                "Код_телеобъекта<>:TeleObjectID"),
                                 {{QStringLiteral("Code"), QVariant(Code)},
                                  {QStringLiteral("TeleObjectID"), QVariant(TeleObjectID)}}});
  q->Open();
  return q->IsEmpty();
}

// The form that does not throw: 0 means failure, a value that TelemetryCodeFree refuses as a code.
int32_t GetNextTelemetryCode(int32_t TeleObjectID) {
  try {
    return NextTelemetryCode(TeleObjectID);
  } catch (...) {
    return 0;
  }
}

// A failed lookup counts as taken, so a code is reported free only when the database confirmed it.
bool IsTelemetryCodeFree(int32_t TeleObjectID, int32_t Code) {
  try {
    return TelemetryCodeFree(TeleObjectID, Code);
  } catch (...) {
    return false;
  }
}

// Extends List with every type that can contain one of its types, directly or through others.
// After a failure List is empty, the caller's own types included.
void AddParentObjectTypes(QList<PowerObjectTypesConstants>& List) {
  try {
    // containing type, contained type
    std::vector<std::pair<PowerObjectTypesConstants, PowerObjectTypesConstants>> pairs;
    {
      // The loan ends with this block: the pairs are in memory before the search begins, which
      // needs no further queries.
      TLentQuery q(Module().ObjectsQuery());
      q->Close();
      q->SetSQL(QStringLiteral(
          "select distinct Код_типа_объекта, Код_типа_подобъекта from Характеристики_типов_объектов"));
      q->Open();
      for (q->First(); !q->Eof(); q->Next())
        pairs.emplace_back(RowObjectKind(q->Fields(0).AsInteger()), RowObjectKind(q->Fields(1).AsInteger()));
    }
    // Climbs one level a pass. With pairs (A, B) and (B, C) and a List of C, the passes add B,
    // then A, then nothing, which ends the loop.
    QList<PowerObjectTypesConstants> frontier = List;
    qsizetype count;
    do {
      count = List.size();
      QList<PowerObjectTypesConstants> found;
      for (const auto& [parent, child] : pairs)
        if (frontier.contains(child)) found.append(parent);
      // Only the types just found are looked up next. Since a type enters List once and the loop
      // stops when List no longer grows, types that contain each other in a circle cannot keep it
      // running.
      frontier = found;
      for (const PowerObjectTypesConstants type : found)
        if (!List.contains(type)) List.append(type);
    } while (List.size() != count);
  } catch (...) {
    List.clear();
  }
}

// Name chooses between the type's own name and the name of its folder. A type without settings
// gets a fixed text instead of an error.
QString GetObjectTypeName(PowerObjectTypesConstants TypeCode, bool Name) {
  const TObjectTypeSettingPtr setting = GetObjectTypeSetting(TypeCode);
  if (!setting) return QStringLiteral("Неизвестный тип");
  return Name ? setting->ObjectTypeName() : setting->ObjectFolderName();
}

// Codes below 1000 count upwards from 2369 and codes 1000 to 1999 downwards from it: 5 gives 2374,
// 1005 gives 2364. Codes outside both ranges give -1.
int32_t GetObjectTypeImageIndex(PowerObjectTypesConstants TypeCode) {
  // The switch type has a fixed image outside the formula, so it is tested first, here and in the
  // reverse function.
  if (TypeCode == potSwitch) return 2751;
  const int32_t code = ObjectKindNumber(TypeCode);
  if (code >= 0 && code < 1000) return code + 2369;
  if (code >= 1000 && code <= 1999) return 3369 - code;
  return -1;
}

// Reverses the mapping: 2374 gives 2374 - 2369 = 5, and 2364 gives 3369 - 2364 = 1005. Image 2369
// itself falls to the second formula and reads as code 1000. The offsets must change together with
// those of GetObjectTypeImageIndex.
PowerObjectTypesConstants GetObjectTypeByImageIndex(int32_t ImageIndex) {
  if (ImageIndex == 2751) return potSwitch;
  if (ImageIndex >= 2370) return ObjectKindFromCode(ImageIndex - 2369);
  return ObjectKindFromCode(3369 - ImageIndex);
}

// Maps a kind of switch to the dictionary of its models; 0 means that the type has none here,
// which includes the general potSwitch.
int32_t SwitchTypeDictionary(PowerObjectTypesConstants TypeCode) {
  switch (TypeCode) {
    case potOilSwitch:
      return pdOilSwitchType;
    case potVacuumSwitch:
      return pdVacuumSwitchType;
    case potAirSwitch:
      return pdAirSwitchType;
    case potGasSwitch:
      return pdGasSwitchType;
    case potLoadSwitch:
      return pdLoadSwitchType;
    case potElectromagneticSwitch:
      return pdElectromagneticSwitchType;
    case potAutoSwitch:
      return pdAutoSwitchType;
    default:
      return 0;
  }
}

// Builds the query that lists the columns referring to TableName, for GetRowReferences to walk
// through. Oracle is refused with an exception, and a server type other than the two named is
// given the MS SQL Server text.
QString RowReferencesSQL(const QString& ServerType, const QString& TableName) {
  // For these two tables the columns that refer to LegalEntities are listed as well, by a second
  // select joined with union all.
  const bool legal = TableName == QStringLiteral("Организация") || TableName == QStringLiteral("Individuals");
  if (ServerType == kPostgreSQL) {
    QString text = PostgreSQLReferringColumns(QuotedLiteral(TableName));
    if (legal) text += QStringLiteral("\runion all\r") + PostgreSQLReferringColumns(QStringLiteral("'LegalEntities'"));
    return RewriteObjectTableIdents(text);
  }
  if (ServerType == kOracle)
    throw EDatabaseError(QStringLiteral("Ссылки на запись не определяются для сервера Oracle"));
  QString text = MSSQLReferringColumns(QuotedLiteral(TableName));
  if (legal) text += QStringLiteral("\runion all\r") + MSSQLReferringColumns(QStringLiteral("'LegalEntities'"));
  return RewriteObjectTableIdents(text);
}

// Yields one row: how many rows of Table hold the ID in Column, and the column's description. Each
// name is needed twice, as a literal to find the description and as an identifier to count. The
// arguments go in by one arg call, so a percent sign inside a name is not taken for a placeholder.
QString RowReferenceCountSQL(const QString& ServerType, const QString& Table, const QString& Column) {
  if (ServerType == kPostgreSQL)
    return QStringLiteral(
               "select count(*),(select col_description(c.oid, a.attnum) from pg_class c inner join pg_attribute a on "
               "a.attrelid = c.oid where pg_table_is_visible(c.oid) and c.relname = %1 and a.attname = %2) from %3 "
               "where %4 = :ID")
        .arg(QuotedLiteral(Table), QuotedLiteral(Column), QuotedIdentifier(ServerType, Table),
             QuotedIdentifier(ServerType, Column));
  if (ServerType == kOracle)
    throw EDatabaseError(QStringLiteral("Ссылки на запись не определяются для сервера Oracle"));
  return QStringLiteral(
             "select count(*),(select top 1 Value from fn_listextendedproperty ('MS_Description', 'schema', 'dbo', "
             "'table', %1, 'column', %2)) from %3 where %4 = :ID")
      .arg(QuotedLiteral(Table), QuotedLiteral(Column), QuotedIdentifier(ServerType, Table),
           QuotedIdentifier(ServerType, Column));
}

// Lists the foreign key columns of one table with the columns they refer to, including keys of
// several columns. If conkey is {2,3} and confkey {1,2}, the pairs are 2 with 1 and 3 with 2. The
// order keeps the columns of one key together.
QString TableForeignKeysSQL(const QString& ServerType) {
  if (ServerType == kPostgreSQL)
    // conkey and confkey are paired by their position in the key.
    return QStringLiteral(
        "select a.attname as ColumnName, f.relname as RefTableName, fa.attname as RefColumnName\r"
        "from pg_constraint c\r"
        "inner join pg_class t on t.oid = c.conrelid\r"
        "inner join pg_class f on f.oid = c.confrelid\r"
        "cross join lateral unnest(c.conkey, c.confkey) with ordinality as k(col, refcol, n)\r"
        "inner join pg_attribute a on a.attrelid = c.conrelid and a.attnum = k.col\r"
        "inner join pg_attribute fa on fa.attrelid = c.confrelid and fa.attnum = k.refcol\r"
        "where c.contype = 'f' and pg_table_is_visible(t.oid) and lower(t.relname) = lower(:TableName)\r"
        "order by c.conname, k.n");
  if (ServerType == kOracle)
    throw EDatabaseError(QStringLiteral("Внешние ключи таблицы не определяются для сервера Oracle"));
  // KEY_COLUMN_USAGE keeps each column's place in its key, which pairs the
  // two sides (CONSTRAINT_COLUMN_USAGE does not).
  return QStringLiteral(
      "select kcu.COLUMN_NAME as ColumnName, ref.TABLE_NAME as RefTableName, ref.COLUMN_NAME as RefColumnName\r"
      "from INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS rc\r"
      "inner join INFORMATION_SCHEMA.KEY_COLUMN_USAGE kcu on kcu.CONSTRAINT_NAME = rc.CONSTRAINT_NAME\r"
      "inner join INFORMATION_SCHEMA.KEY_COLUMN_USAGE ref on ref.CONSTRAINT_NAME = rc.UNIQUE_CONSTRAINT_NAME and "
      "ref.ORDINAL_POSITION = kcu.ORDINAL_POSITION\r"
      "where kcu.TABLE_NAME = :TableName\r"
      "order by rc.CONSTRAINT_NAME, kcu.ORDINAL_POSITION");
}

// The result columns are read by position, so their order must stay the same in every server's
// text. The last member stays empty because the caller already knows the table.
QList<TForeignKeyColumn> GetTableForeignKeys(const QString& TableName) {
  TADOQuery q;
  q.SetConnection(Module().ADOConnection());
  SetStatement(q, TSQLStatement{TableForeignKeysSQL(ServerType()), {{QStringLiteral("TableName"), TableName}}});
  q.Open();
  QList<TForeignKeyColumn> keys;
  for (q.First(); !q.Eof(); q.Next())
    keys << TForeignKeyColumn{q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(), QString()};
  q.Close();
  return keys;
}

// Covers all tables at once but only keys of a single column, so each row is a complete key.
// PostgreSQL arrays start at 1, which makes conkey[1] that one column; the other text drops keys
// that have a second position.
QString ForeignKeysSQL(const QString& ServerType) {
  if (ServerType == kPostgreSQL)
    return QStringLiteral(
        "select t.relname as TableName, a.attname as ColumnName, f.relname as RefTableName, fa.attname as "
        "RefColumnName\r"
        "from pg_constraint c\r"
        "inner join pg_class t on t.oid = c.conrelid\r"
        "inner join pg_class f on f.oid = c.confrelid\r"
        "inner join pg_attribute a on a.attrelid = c.conrelid and a.attnum = c.conkey[1]\r"
        "inner join pg_attribute fa on fa.attrelid = c.confrelid and fa.attnum = c.confkey[1]\r"
        "where c.contype = 'f' and cardinality(c.conkey) = 1 and pg_table_is_visible(t.oid)\r"
        "order by t.relname, a.attname");
  if (ServerType == kOracle)
    throw EDatabaseError(QStringLiteral("Внешние ключи не определяются для сервера Oracle"));
  return QStringLiteral(
      "select kcu.TABLE_NAME as TableName, kcu.COLUMN_NAME as ColumnName, ref.TABLE_NAME as RefTableName, "
      "ref.COLUMN_NAME as RefColumnName\r"
      "from INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS rc\r"
      "inner join INFORMATION_SCHEMA.KEY_COLUMN_USAGE kcu on kcu.CONSTRAINT_NAME = rc.CONSTRAINT_NAME\r"
      "inner join INFORMATION_SCHEMA.KEY_COLUMN_USAGE ref on ref.CONSTRAINT_NAME = rc.UNIQUE_CONSTRAINT_NAME and "
      "ref.ORDINAL_POSITION = kcu.ORDINAL_POSITION\r"
      "where not exists (select 1 from INFORMATION_SCHEMA.KEY_COLUMN_USAGE other where other.CONSTRAINT_NAME = "
      "rc.CONSTRAINT_NAME and other.ORDINAL_POSITION > 1)\r"
      "order by kcu.TABLE_NAME, kcu.COLUMN_NAME");
}

QList<TForeignKeyColumn> GetForeignKeys() {
  TADOQuery q;
  q.SetConnection(Module().ADOConnection());
  // The statement takes no parameters, so its text need not be searched for them.
  q.SetParamCheck(false);
  q.SetSQL(ForeignKeysSQL(ServerType()));
  q.Open();
  // Here the table name comes first in the row but last in the struct, hence the order 1, 2, 3, 0
  // below.
  QList<TForeignKeyColumn> keys;
  for (q.First(); !q.Eof(); q.Next())
    keys << TForeignKeyColumn{q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString(),
                              q.Fields(0).AsString()};
  q.Close();
  return keys;
}

// Describes where the row with this ID is in use, one line for each referring column that holds
// it. One count is run per column, so the cost grows with the number of references to the table.
// List is emptied first and database errors propagate.
void GetRowReferences(const QString& TableName, int32_t ID, QStringList& List) {
  List.clear();
  const QString type = ServerType();
  TADOConnection* connection = Module().ADOConnection();
  TADOQuery columns;
  columns.SetConnection(connection);
  // The table name stands in this text as a literal, and with checking off a colon in it is not
  // read as a parameter.
  columns.SetParamCheck(false);
  columns.SetSQL(RowReferencesSQL(type, TableName));
  columns.Open();
  // A second query, because the column list stays open while the counts run.
  TADOQuery count;
  count.SetConnection(connection);
  for (columns.First(); !columns.Eof(); columns.Next()) {
    const QString table = columns.FieldByName(QStringLiteral("TableName")).AsString();
    const QString tableInfo = columns.FieldByName(QStringLiteral("TableInfo")).AsString();
    const QString column = columns.FieldByName(QStringLiteral("ColumnName")).AsString();
    SetStatement(count, TSQLStatement{RowReferenceCountSQL(type, table, column), {{QStringLiteral("ID"), QVariant(ID)}}});
    count.Open();
    const int32_t n = count.Fields(0).AsInteger();
    const QString columnInfo = count.Fields(1).AsString();
    // Closed on every pass, before the next column's statement replaces this one.
    count.Close();
    if (n <= 0) continue;
    QString line = table + QLatin1Char('.') + column;
    // Descriptions are optional. Table T, column C and 3 rows give "T.C [a.b] (3 шт.)" with both,
    // "T.C [b] (3 шт.)" with the column's alone, and "T.C (3 шт.)" with neither.
    if (!tableInfo.isEmpty() || !columnInfo.isEmpty()) {
      line += QStringLiteral(" [") + tableInfo;
      if (!tableInfo.isEmpty() && !columnInfo.isEmpty()) line += QLatin1Char('.');
      line += columnInfo + QLatin1Char(']');
    }
    line += QStringLiteral(" (") + QString::number(n) + QStringLiteral(" шт.)");
    List.append(line);
  }
  columns.Close();
}

}  // namespace tavex
