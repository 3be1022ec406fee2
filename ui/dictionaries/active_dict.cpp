/*
 * Builds the model of one reference table and moves single records and text filters through it.
 * Fill must run first: it combines the metadata record with the server's column catalogue and the
 * captions table, sorts the columns into special names and ordinary items, and ends by reading
 * back the stored filters. SetCurRecord then loads one row by key into those items, and
 * ReloadCurRecord forces the same read again. The filters travel separately, as property rows for
 * the user and as one text for the metadata record. FItems owns the items while Descriptives holds
 * plain pointers to some of them, so both lists have to change together.
 */
#include "ui/dictionaries/active_dict.h"

#include <QHash>
#include <QStringList>

#include "controls/properties/properties.h"
#include "controls/properties/property_ids.h"
#include "controls/properties/text_kinds.h"
#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/dictionaries/dict_info.h"
#include "db/types/type_library.h"
#include "objects/rows/rows.h"

namespace tavex {

// The extern declaration in the header gives this constant external linkage; without it a const at
// namespace level would be visible in this translation unit only.
const QString kDictVersionColumn = QStringLiteral("Версия_записи");

namespace {

const QString kLegalEntities = QStringLiteral("LegalEntities");
const QString kAnyTable = QStringLiteral("<any>");

// One row of "Характеристики_полей".
struct TFieldCaption {
  QString Caption, Unit, Explanation, SourceTable, SourceField;
  bool ReadOnly = false, Descriptive = false;
  int32_t SpecialType = 0;
};

// The characteristics of every column of the table, the table's own rows
// over the "<any>" rows, by lower-case column name: one statement.
QHash<QString, TFieldCaption> ReadFieldCaptions(const QString& TableName) {
  // The two hashes keep the result independent of the order in which the server returns the rows.
  // The fields below are read by position, so the column list of the SELECT and these indexes must
  // change together.
  QHash<QString, TFieldCaption> own, any;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           QStringLiteral("SELECT Имя_таблицы, Имя_поля, Обозначение, Единица_измерения, Описание, ReadOnly, "
                          "Используемая_таблица, Используемое_поле, SpecialType, Descriptive\r"
                          "FROM Характеристики_полей WHERE lower(Имя_таблицы) = lower(:TableName) OR "
                          "Имя_таблицы = :AnyTable"),
           {{QStringLiteral("TableName"), TableName}, {QStringLiteral("AnyTable"), kAnyTable}});
  for (q.First(); !q.Eof(); q.Next()) {
    TFieldCaption c;
    c.Caption = q.Fields(2).AsString();
    c.Unit = q.Fields(3).AsString();
    c.Explanation = q.Fields(4).AsString();
    c.ReadOnly = q.Fields(5).AsBoolean();
    c.SourceTable = q.Fields(6).AsString().trimmed();
    c.SourceField = q.Fields(7).AsString().trimmed();
    c.SpecialType = q.Fields(8).AsInteger();
    c.Descriptive = q.Fields(9).AsBoolean();
    const QString field = q.Fields(1).AsString().trimmed().toLower();
    if (q.Fields(0).AsString() == kAnyTable) any.insert(field, c);
    else own.insert(field, c);
  }
  // Inserting an existing key replaces the whole entry: a column with its own row takes nothing
  // from the "<any>" row, not even for fields its own row leaves empty.
  for (auto it = own.cbegin(); it != own.cend(); ++it) any.insert(it.key(), it.value());
  return any;
}

// The primary key column of a table; empty when none is found.
QString PrimaryKeyOf(const QString& Table) {
  // Each branch names its result column COLUMN_NAME, so the code after the branches reads the
  // answer the same way for all servers. A server that is neither PostgreSQL nor Oracle is asked
  // through sp_pkeys.
  TRowsQuery q;
  TQueryGuard close{q};
  const QString server = ServerType();
  if (server == kPostgreSQL) {
    OpenRows(q,
             QStringLiteral("select attname as COLUMN_NAME\rfrom pg_constraint\rinner join pg_class on pg_class.oid = "
                            "conrelid\rinner join pg_attribute on conrelid = attrelid AND pg_attribute.attnum = ANY "
                            "(conkey)\rwhere contype = 'p' AND lower(relname) = lower(:TableName)"),
             {{QStringLiteral("TableName"), Table}});
  } else if (server == kOracle) {
    OpenRows(q,
             QStringLiteral("select col.column_name as COLUMN_NAME\rfrom user_cons_columns col INNER JOIN "
                            "user_constraints con ON col.constraint_name = con.constraint_name\rwhere "
                            "con.constraint_type = 'P' AND upper(col.table_name) = upper(:TableName)"),
             {{QStringLiteral("TableName"), Table}});
  } else {
    OpenRows(q, QStringLiteral("EXEC sp_pkeys @table_name = :TableName"), {{QStringLiteral("TableName"), Table}});
  }
  if (q.IsEmpty()) return QString();
  // Only the first row is used, so a key of several columns yields just one of them.
  q.First();
  return q.FieldByName(QStringLiteral("COLUMN_NAME")).AsString().trimmed();
}

// The catalogue's default as a value: MS SQL Server wraps it in parentheses
// ("((0))"), PostgreSQL gives it plain ("3") or as a cast literal
// ("'x'::character varying").
QString StripDefault(QString Text) {
  Text = Text.trimmed();
  // Nested pairs come off one per pass: "((0))" becomes "(0)" and then "0". The size test stops a
  // lone parenthesis from counting as both ends.
  while (Text.size() >= 2 && Text.startsWith(QLatin1Char('(')) && Text.endsWith(QLatin1Char(')')))
    Text = Text.mid(1, Text.size() - 2).trimmed();
  // The last "'::" is the closing quote with its cast. For "'x'::character varying" it is at index
  // 2, so mid(1, 1) gives "x"; doubled quotes inside the literal become single ones. An expression
  // that doesn't start with a quote is returned as it is.
  const int cast = Text.lastIndexOf(QStringLiteral("'::"));
  if (Text.startsWith(QLatin1Char('\'')) && cast > 0) Text = Text.mid(1, cast - 1).replace(QStringLiteral("''"), QStringLiteral("'"));
  return Text;
}

}  // namespace

QString FirstDescField(const QString& DescField) {
  const int semicolon = DescField.indexOf(QLatin1Char(';'));
  return semicolon < 0 ? DescField : DescField.left(semicolon);
}

// Every type the schema's dictionary tables use has a kind; a numeric
// column is a floating-point value (amounts, coefficients).
TFieldType DictColumnType(const QString& ServerType, const QString& DataType) {
  // Types are matched by their full catalogue names, with case and outer blanks removed. Only
  // timestamp is matched by its beginning, because PostgreSQL appends the time zone wording to the
  // name. The same word can differ by server: "text" is a memo on PostgreSQL but a blob in the
  // last group.
  const QString t = DataType.trimmed().toLower();
  if (ServerType == kPostgreSQL) {
    if (t == QLatin1String("character varying") || t == QLatin1String("character")) return ftString;
    if (t == QLatin1String("text")) return ftMemo;
    if (t == QLatin1String("boolean")) return ftBoolean;
    if (t == QLatin1String("integer") || t == QLatin1String("smallint") || t == QLatin1String("bigint"))
      return ftInteger;
    if (t == QLatin1String("double precision") || t == QLatin1String("real") || t == QLatin1String("numeric") ||
        t == QLatin1String("decimal"))
      return ftFloat;
    if (t == QLatin1String("bytea")) return ftBlob;
    if (t == QLatin1String("date") || t.startsWith(QLatin1String("timestamp"))) return ftDateTime;
    return ftUnknown;
  }
  if (ServerType == kOracle) return ftUnknown;
  if (t == QLatin1String("nvarchar") || t == QLatin1String("varchar") || t == QLatin1String("char") ||
      t == QLatin1String("nchar"))
    return ftString;
  if (t == QLatin1String("bit")) return ftBoolean;
  if (t == QLatin1String("int") || t == QLatin1String("smallint") || t == QLatin1String("decimal")) return ftInteger;
  if (t == QLatin1String("float") || t == QLatin1String("real")) return ftFloat;
  if (t == QLatin1String("image") || t == QLatin1String("text")) return ftBlob;
  if (t == QLatin1String("datetime")) return ftDateTime;
  return ftUnknown;
}

TActiveDict::TActiveDict() = default;
TActiveDict::~TActiveDict() = default;

// Governs three places that must agree: the second table in Fill's column query, the link columns
// Fill leaves out, and the join in SetCurRecord.
bool TActiveDict::IsLegalEntityDict() const { return pdType == pdOrganization || pdType == pdIndividual; }

// Descriptive has to be set before this call, as it is looked at only here. The plain pointer is
// taken before the move empties Item, and it stays valid when FItems grows because the item itself
// doesn't move.
void TActiveDict::AddDictItem(std::unique_ptr<TActiveDictItem> Item) {
  if (Item->Descriptive) Descriptives.push_back(Item.get());
  FItems.push_back(std::move(Item));
}

void TActiveDict::Fill(const TDictInfo* Info) {
  if (!Info) return;
  // The pointers go before the items they point to, so Descriptives never holds dangling entries.
  Descriptives.clear();
  FItems.clear();
  TableName = Info->DSName;
  DescField = Info->DescField;
  ReadOnly = Info->ReadOnly;
  SpecialProcessing = Info->SpecialProcessing;
  pdType = Info->pdType;
  ADOTables = Info->ADOTables;
  HiddenFlagFieldName.clear();
  VersionFieldName.clear();
  Version = -1;
  DescrFieldName.clear();
  KeyFieldName.clear();
  DescrFieldValue.clear();
  DescrFieldFilterString.clear();
  // Key 0 means no current record, so the next SetCurRecord with a positive key queries the table
  // instead of taking the early return.
  KeyFieldValue = 0;
  DescrFieldDisplayValue = QStringLiteral("Описание");

  const QString server = ServerType();
  const QHash<QString, TFieldCaption> captions = ReadFieldCaptions(TableName);
  // Of several description columns only the first becomes the description; the others go through
  // the loop as ordinary items. A key given as a list of columns equals no single column name,
  // which leaves KeyFieldName empty.
  const QString descField = FirstDescField(Info->DescField).trimmed().toUpper();
  const QString keyField = Info->KeyField.trimmed().toUpper();
  // The names are bound and compared for equality: "_" in a LIKE pattern
  // would match any character. The table's own columns come first.
  TRowsQuery q;
  TQueryGuard close{q};
  QString sql = QStringLiteral(
      "SELECT\rCOLUMN_NAME, COLUMN_DEFAULT, IS_NULLABLE, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION\r"
      "FROM INFORMATION_SCHEMA.COLUMNS\rWHERE (lower(TABLE_NAME) = lower(:TableName)");
  if (IsLegalEntityDict()) sql += QStringLiteral(" OR lower(TABLE_NAME) = lower(:LegalEntities)");
  // The parenthesis closes the OR group, so the schema condition added next applies to both tables
  // and not just to the last one.
  sql += QLatin1Char(')');
  // Keeps a table of the same name in another schema from adding its columns a second time.
  if (server == kPostgreSQL) sql += QStringLiteral(" AND TABLE_SCHEMA = current_schema()");
  sql += QStringLiteral("\rORDER BY CASE WHEN lower(TABLE_NAME) = lower(:TableName2) THEN 0 ELSE 1 END, "
                        "ORDINAL_POSITION");
  // Parameters are appended in the order their placeholders occur in the text, and LegalEntities
  // is bound only when the text mentions it.
  QList<TSQLParameter> params{{QStringLiteral("TableName"), TableName}};
  if (IsLegalEntityDict()) params.append({QStringLiteral("LegalEntities"), kLegalEntities});
  params.append({QStringLiteral("TableName2"), TableName});
  OpenRows(q, sql, params);
  // Each column takes the first role that fits: description, hidden flag, key, version, link
  // column, ordinary item. The continue statements keep the special columns out of the item list.
  for (q.First(); !q.Eof(); q.Next()) {
    const QString name = q.Fields(0).AsString().trimmed();
    const QString upper = name.toUpper();
    if (upper == descField) {
      // A table whose key is its description (the limits, the wire
      // parameters) still needs its key column to read a record.
      if (upper == keyField) KeyFieldName = name;
      DescrFieldName = name;
      const auto c = captions.constFind(name.toLower());
      if (c != captions.cend() && !c->Caption.isEmpty()) DescrFieldDisplayValue = c->Caption;
      continue;
    }
    if (upper == QStringLiteral("СКРЫТОЕ") || upper == QLatin1String("HIDDEN")) {
      HiddenFlagFieldName = name;
      continue;
    }
    if (upper == keyField) {
      KeyFieldName = name;
      continue;
    }
    if (upper == kDictVersionColumn.toUpper()) {
      VersionFieldName = name;
      continue;
    }
    // These columns only link the two tables or tell the kind of entity, so they are not offered
    // as values of the record.
    if (IsLegalEntityDict() && (upper == QLatin1String("LEGALENTITYID") || upper == QLatin1String("ISINDIVIDUAL") ||
                                upper == QLatin1String("LEGALINTITYID")))
      continue;
    auto item = std::make_unique<TActiveDictItem>();
    item->FieldName = name;
    item->DataType = DictColumnType(server, q.Fields(3).AsString());
    if (item->DataType == ftString) item->MaxLength = q.Fields(4).AsInteger();
    item->FieldRequired = q.Fields(2).AsString().trimmed().toUpper() == QLatin1String("NO");
    if (!q.Fields(1).IsNull()) item->Defaults = StripDefault(q.Fields(1).AsString());
    item->Descr = name;
    const auto c = captions.constFind(name.toLower());
    // Without a characteristics row the column name itself is the caption, with blanks for
    // underscores: "число_фаз" is shown as "число фаз".
    if (c == captions.cend()) {
      item->Descr = QString(name).replace(QLatin1Char('_'), QLatin1Char(' '));
      item->SimpleDescr = item->Descr;
    } else {
      // Caption "Длина", unit "м" and explanation "Длина пролета" give the Descr "Длина, м [Длина
      // пролета]" and the SimpleDescr "Длина пролета". With no explanation both texts are "Длина,
      // м".
      if (!c->Caption.isEmpty()) {
        item->Descr = c->Caption;
        if (!c->Unit.isEmpty()) item->Descr += QStringLiteral(", ") + c->Unit;
        if (!c->Explanation.isEmpty()) {
          item->SimpleDescr = c->Explanation;
          item->Descr += QStringLiteral(" [") + c->Explanation + QStringLiteral("]");
        } else {
          item->SimpleDescr = item->Descr;
        }
      }
      item->ReadOnly = c->ReadOnly;
      item->SourceTable = c->SourceTable;
      item->SourceField = c->SourceField;
      item->SpecialType = TSpecialDictItemType(c->SpecialType);
      item->Descriptive = c->Descriptive;
    }
    if (!item->SourceTable.isEmpty()) {
      // One extra query per lookup column. If it finds no key, the column's own name stands in, on
      // the assumption that both tables call it the same, and the log records the table.
      item->SourceKeyField = PrimaryKeyOf(item->SourceTable);
      if (item->SourceKeyField.isEmpty()) {
        item->SourceKeyField = item->FieldName;
        LogMessage(QStringLiteral("TActiveDict.Fill: для таблицы ") + TableName +
                       QStringLiteral(" не удалось найти ключевое поле связанной таблицы (") + item->SourceTable +
                       QStringLiteral(")!"),
                   lpMain);
      }
    }
    AddDictItem(std::move(item));
  }
  // Has to follow the loop: filter lines are matched against DescrFieldName and the finished
  // items, and a line that matches neither is dropped.
  ParseDescriptionFilter(Info->DescriptionFilter);
  PropListReady = false;
}

bool TActiveDict::SetCurRecord(int32_t Key) {
  // The current key costs no query, so changes made in the database since then are not seen here;
  // ReloadCurRecord exists for that. Key 0 also matches while no record is loaded.
  if (Key == KeyFieldValue) return true;
  // Everything is emptied before the read, so a missing record leaves an empty model with key 0
  // and not the values of the previous one.
  KeyFieldValue = 0;
  Version = -1;
  DescrFieldValue.clear();
  for (auto& item : FItems) {
    item->FieldValue = QVariant();
    item->IsNull = true;
  }
  MS.clear();
  if (Key <= 0 || KeyFieldName.isEmpty()) return false;
  TRowsQuery q;
  TQueryGuard close{q};
  // Table and column names can't be bound as parameters, so they are part of the text; only the
  // key value is bound.
  QString sql = QStringLiteral("select * from ") + TableName;
  // With an inner join, an organisation or individual that has no LegalEntities row counts as not
  // found.
  if (IsLegalEntityDict()) sql += QStringLiteral(" inner join LegalEntities on LegalEntityID = ") + KeyFieldName;
  sql += QStringLiteral(" where ") + KeyFieldName + QStringLiteral(" = :Key");
  OpenRows(q, sql, {{QStringLiteral("Key"), Key}});
  if (q.IsEmpty()) return false;
  q.First();
  KeyFieldValue = q.FieldByName(KeyFieldName).AsInteger();
  if (!DescrFieldName.isEmpty()) DescrFieldValue = q.FieldByName(DescrFieldName).AsString();
  if (!VersionFieldName.isEmpty()) Version = q.FieldByName(VersionFieldName).AsLargeInt();
  for (auto& item : FItems) {
    // Items are looked up by name, since "select *" sets the column order. A column that is absent
    // or NULL keeps the cleared state from above.
    const TField* field = q.FindField(item->FieldName);
    if (!field || field->IsNull()) continue;
    // Blob bytes go to MS only: the item's FieldValue stays invalid although IsNull becomes false,
    // so IsNull is what tells whether a picture exists.
    if (item->DataType == ftBlob || field->IsBlob()) MS.append(field->AsBytes());
    else item->FieldValue = field->Value();
    item->IsNull = false;
  }
  return true;
}

bool TActiveDict::ReloadCurRecord() {
  const int32_t key = KeyFieldValue;
  // Clearing the key first defeats SetCurRecord's early return. If the record is gone by now, the
  // key stays 0 and the model is empty.
  KeyFieldValue = 0;
  return SetCurRecord(key);
}

TActiveDictItem* TActiveDict::GetDictItemByName(const QString& Name) const {
  const int index = GetDictItemIDByName(Name);
  return index < 0 ? nullptr : FItems[size_t(index)].get();
}

int TActiveDict::GetDictItemIDByName(const QString& Name) const {
  const QString lower = Name.toLower();
  // The first match wins. Fill lists the table's own columns ahead of those from LegalEntities, so
  // a name found in both means the table's own column.
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->FieldName.toLower() == lower) return int(i);
  return -1;
}

// An invalid value can mean an unknown column, a NULL or a blob; callers that need the difference
// must look at the item.
QVariant TActiveDict::GetDictItemValue(const QString& Name) const {
  const TActiveDictItem* item = GetDictItemByName(Name);
  return item ? item->FieldValue : QVariant();
}

QString TActiveDict::DescriptionFilterText() const {
  QString text;
  if (!DescrFieldFilterString.isEmpty()) text = DescrFieldName + QLatin1Char(':') + DescrFieldFilterString;
  for (const TActiveDictItem* item : Descriptives) {
    // Empty filters are left out, so no filters at all give an empty text.
    if (item->FilterString.isEmpty()) continue;
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += item->FieldName + QLatin1Char(':') + item->FilterString;
  }
  return text;
}

void TActiveDict::ParseDescriptionFilter(const QString& Text) {
  for (const QString& line : Text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    // Only the first colon separates, so "ОПИСАНИЕ:a:b" yields the filter "a:b". When a column
    // occurs twice, the later line wins. Filters that the text doesn't mention keep their value;
    // Fill resets them beforehand.
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0) continue;
    const QString name = line.left(colon);
    const QString filter = line.mid(colon + 1);
    if (name.compare(DescrFieldName, Qt::CaseInsensitive) == 0) {
      DescrFieldFilterString = filter;
    } else if (TActiveDictItem* item = GetDictItemByName(name)) {
      item->FilterString = filter;
    }
  }
}

void TActiveDict::SaveDictInfo() const {
  // A dictionary type without a metadata record is passed over silently.
  if (TDictInfo* info = FindDictInfo(pdType)) info->DescriptionFilter = DescriptionFilterText();
}

int32_t TActiveDict::FilterPropertyId() {
  // Allocated on the first call and then shared by all dictionaries, so Id2 alone tells the filter
  // rows apart.
  static const int32_t id = NewPropertyId();
  return id;
}

void TActiveDict::GetFilterProperties(TProperties& Properties) const {
  // The row's Id2 is how SetProperty finds its way back. Positions refer to the present
  // Descriptives, so rows built before another Fill must not be handed back after it.
  Properties.AddText(DescrFieldDisplayValue, DescrFieldFilterString, {FilterPropertyId(), -1});
  for (size_t i = 0; i < Descriptives.size(); ++i)
    Properties.AddText(Descriptives[i]->SimpleDescr, Descriptives[i]->FilterString,
                       {FilterPropertyId(), int32_t(i)});
}

void TActiveDict::SetProperty(const TProperty* Property) {
  if (!Property || Property->Id() != FilterPropertyId()) return;
  const QString text = Property->AsString();
  if (Property->Id2() == -1) DescrFieldFilterString = text;
  else if (Property->Id2() >= 0 && size_t(Property->Id2()) < Descriptives.size())
    Descriptives[size_t(Property->Id2())]->FilterString = text;
}

}  // namespace tavex
