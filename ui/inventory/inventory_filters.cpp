/*
 * Turns the attribute filters a user has composed into a parameterised SQL condition, and builds
 * the catalogue of table columns those filters point into. LoadTableProperties runs the statement
 * from TablePropertiesSQL for a table, gives its columns captions and types, and follows foreign
 * keys into further tables. A filter refers to the catalogue by position, so the two have to
 * change together. FilterConditions checks a filter with IsFilterComplete, converts its typed text
 * through FilterValue and joins the conditions from left to right. The Russian operator captions
 * are at the same time the keys by which the functions here recognise an operator.
 */
#include "ui/inventory/inventory_filters.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include "core/log/log.h"
#include "db/services/database_services.h"
#include "objects/rows/rows.h"

namespace tavex {

namespace {

// These captions are compared with FOpName character for character. The two range captions appear
// again in kOperators, so a changed wording has to be changed in both places, or FindOperator no
// longer finds the operator.
const QString kRange = QStringLiteral("В диапазоне (>=, <=)");
const QString kInside = QStringLiteral("Внутри диапазона (>, <)");
const QString kSet = QStringLiteral("Задано");
const QString kNotSet = QStringLiteral("Не задано");
// The two text searches have no row in kOperators: FilterConditions builds them through
// SQLContainsCondition before it consults the table.
const QString kContains = QStringLiteral("Содержит");
const QString kNotContains = QStringLiteral("Не содержит");

// One comparison operator: its caption in UTF-8 and the SQL it stands for. Op2 is read only when
// Conj is set, so the two are null together.
struct TOperator {
  const char* Name;
  const char* Op1;
  const char* Conj;  // the second part: null when none
  const char* Op2;
};

// Holds the operators that compare a column with typed values. A caption offered by
// FilterOperators needs either a row here or a branch of its own in FilterConditions, otherwise
// the filter passes IsFilterComplete and then ends in the "не реализована" error.
const TOperator kOperators[] = {
    {"Равно", "=", nullptr, nullptr},
    {"Не равно", "<>", nullptr, nullptr},
    {"Больше", ">", nullptr, nullptr},
    {"Больше или равно", ">=", nullptr, nullptr},
    {"Меньше", "<", nullptr, nullptr},
    {"Меньше или равно", "<=", nullptr, nullptr},
    {"В диапазоне (>=, <=)", ">=", "AND", "<="},
    {"Внутри диапазона (>, <)", ">", "AND", "<"},
};

// Exact, case-sensitive match on the caption. Null for the operators without a row, such as
// "Содержит" or "Задано", which the caller has to handle first.
const TOperator* FindOperator(const QString& Name) {
  for (const TOperator& op : kOperators)
    if (Name == QString::fromUtf8(op.Name)) return &op;
  return nullptr;
}

}  // namespace

// The list is also the test of validity: IsFilterComplete accepts an operator only if it is in the
// list of the attribute's type. Texts get no ordering operators, so "Больше" on a text attribute
// counts as incomplete.
QStringList FilterOperators(PropertyDataTypeConstants Type) {
  switch (Type) {
    case PropertyDataTypeVarchar:
      return {"Равно", "Не равно", kContains, kNotContains, kSet, kNotSet};
    case PropertyDataTypeInt:
    case PropertyDataTypeFloat:
    case PropertyDataTypeDateTime:
      return {"Равно", "Не равно", "Больше", "Больше или равно", "Меньше", "Меньше или равно", kRange, kInside, kSet,
              kNotSet};
    case PropertyDataTypeIntFK:
      throw EInventoryFilterError(QStringLiteral("Операции для типа \"ссылка на таблицу\" не реализованы"));
  }
  // Reached only by a number outside the enumeration, since each enumerator above returns or
  // raises.
  throw EInventoryFilterError(QStringLiteral("Неверный тип данных: %1").arg(int(Type)));
}

// An unknown or empty name answers true here, so this test says nothing about whether the operator
// exists; IsFilterComplete checks that separately.
bool OperatorTakesValue(const QString& OpName) { return OpName != kSet && OpName != kNotSet; }
bool OperatorTakesSecondValue(const QString& OpName) { return OpName == kRange || OpName == kInside; }

bool IsFilterComplete(const TFilterEntry& Filter, const QList<TPropertyDescription>& Catalogue) {
  // A new TFilterEntry has FPropIndex -1, so a filter without a chosen attribute stops here,
  // before the catalogue is indexed.
  if (Filter.FPropIndex < 0 || Filter.FPropIndex >= Catalogue.size()) return false;
  const PropertyDataTypeConstants type = Catalogue[Filter.FPropIndex].FDataType;
  // The reference type is tested first because FilterOperators raises for it, while this function
  // is to answer false.
  if (type == PropertyDataTypeIntFK || !FilterOperators(type).contains(Filter.FOpName)) return false;
  // A range needs its first value; its second one may stay empty.
  return !OperatorTakesValue(Filter.FOpName) || !Filter.FValue.trimmed().isEmpty();
}

// An attribute position outside the catalogue gives empty brackets instead of an error. The first
// line leaves its connective out, since nothing stands before it: index 0 gives " [Номинальный
// ток, А] Равно 1.5", index 1 would begin with "AND".
QString FilterListText(int Index, const TFilterEntry& Filter, const QList<TPropertyDescription>& Catalogue) {
  const QString name =
      Filter.FPropIndex >= 0 && Filter.FPropIndex < Catalogue.size() ? Catalogue[Filter.FPropIndex].FPropName : QString();
  QString text = (Index > 0 ? Filter.FBooleanOP : QString()) + QStringLiteral(" [") + name + QStringLiteral("] ");
  // The two-value form is used only when a second value is present; a range with one value falls
  // to the plain form, caption then value. Both values go into a single arg call, so a "%2" typed
  // in the first value is not itself replaced.
  if (!Filter.FValue2.isEmpty() && Filter.FOpName == kRange)
    text += QStringLiteral("В диапазоне (>= %1; <= %2)").arg(Filter.FValue, Filter.FValue2);
  else if (Filter.FValue2.isEmpty() || Filter.FOpName != kInside)
    text += Filter.FOpName + u' ' + Filter.FValue;
  else
    text += QStringLiteral("Внутри диапазона (> %1; < %2)").arg(Filter.FValue, Filter.FValue2);
  return text;
}

QVariant FilterValue(PropertyDataTypeConstants Type, const QString& Value, const QString& PropName) {
  const QString text = Value.trimmed();
  // Raises in every case; the QVariant return type only lets it stand as the other half of the
  // conditional expressions below.
  auto refuse = [&](const QString& What) -> QVariant {
    throw EInventoryFilterError(QStringLiteral("Значение \"%1\" атрибута \"%2\" не является %3").arg(Value, PropName, What));
  };
  switch (Type) {
    case PropertyDataTypeInt: {
      bool ok = false;
      const qlonglong v = QLocale::c().toLongLong(text, &ok);
      return ok ? QVariant(v) : refuse(QStringLiteral("целым числом"));
    }
    case PropertyDataTypeFloat: {
      QString dotted = text;
      // The C locale knows only the point as decimal sign, so "1,5" becomes "1.5". A text with
      // both signs, "1,234.5", becomes "1.234.5" and is refused instead of being read as 1234.5.
      dotted.replace(u',', u'.');
      QLocale c = QLocale::c();
      c.setNumberOptions(QLocale::RejectGroupSeparator);
      bool ok = false;
      const double v = c.toDouble(dotted, &ok);
      // The parser also accepts words such as "inf" and "nan" as numbers; isfinite keeps them from
      // reaching the statement.
      return ok && std::isfinite(v) ? QVariant(v) : refuse(QStringLiteral("числом"));
    }
    case PropertyDataTypeVarchar:
      // Returns the text as typed, not the trimmed copy: blanks at its ends take part in the
      // comparison.
      return Value;
    case PropertyDataTypeDateTime: {
      // The readings are tried in turn, each only while the moment is still invalid: ISO 8601, the
      // user's short date and time, the user's short date, then two fixed dotted patterns. The
      // fixed ones come last so that "31.12.2025" is understood under a locale with another date
      // order too, and "31.12.2025 23:59:59" with its seconds.
      QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
      if (!moment.isValid()) moment = QLocale().toDateTime(text, QLocale::ShortFormat);
      if (!moment.isValid()) {
        const QDate date = QLocale().toDate(text, QLocale::ShortFormat);
        // A date without a time stands for the start of its day, so "Больше 01.01.2020" also
        // selects later moments of that same day.
        if (date.isValid()) moment = date.startOfDay();
      }
      if (!moment.isValid()) moment = QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy"));
      if (!moment.isValid()) moment = QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
      return moment.isValid() ? QVariant(moment) : refuse(QStringLiteral("датой"));
    }
    case PropertyDataTypeIntFK:
      throw EInventoryFilterError(QStringLiteral("Фильтрация по атрибутам типа \"Ссылка на таблицу\" не реализована!"));
  }
  throw EInventoryFilterError(QStringLiteral("Тип не поддерживается"));
}

// Table, column and operator go into the text, while typed values go in as parameters. Three
// filters k0, k1, k2 joined by AND give "(((k0)AND k1)AND k2)". The growing parentheses make the
// connectives work strictly left to right: A OR B AND C means (A OR B) AND C here, against SQL's
// own precedence.
TSQLStatement FilterConditions(const QList<TFilterEntry>& Filters, const QList<TPropertyDescription>& Catalogue) {
  TSQLStatement s;
  QString w;
  for (int i = 0; i < Filters.size(); ++i) {
    const TFilterEntry& f = Filters[i];
    if (!IsFilterComplete(f, Catalogue))
      throw EInventoryFilterError(QStringLiteral("Фильтр %1 задан не полностью").arg(i + 1));
    const TPropertyDescription& d = Catalogue[f.FPropIndex];
    const QString column = d.FTableName + u'.' + d.FColumnName;
    // Numbers a parameter by the count already stored, so the name must be taken before the
    // append. The stored name has no colon; only the placeholder returned for the text carries it.
    auto bind = [&](const QVariant& Value) {
      const QString name = QStringLiteral("F%1").arg(s.Parameters.size());
      s.Parameters << TSQLParameter{name, Value};
      return u':' + name;
    };
    QString k;
    bool twoParts = false;
    if (f.FOpName == kContains || f.FOpName == kNotContains) {
      // The typed text matches as it stands: its %, _ and quotes are no pattern.
      const QString name = QStringLiteral("F%1").arg(s.Parameters.size());
      // Works like bind, but keeps the bare name, because SQLContainsCondition is given the name
      // and not a placeholder.
      s.Parameters << TSQLParameter{name, SQLContainsPattern(f.FValue)};
      k = (f.FOpName == kNotContains ? QStringLiteral("NOT ") : QString()) + SQLContainsCondition(column, name);
    } else if (f.FOpName == kSet || f.FOpName == kNotSet) {
      const bool set = f.FOpName == kSet;
      k = column + (set ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
      // An empty text counts as not set, so text columns need a second test: "(sw.name IS NULL)OR
      // (sw.name = '')" for "Не задано", and "(sw.name IS NOT NULL)AND (sw.name <> '')" for
      // "Задано".
      if (d.FDataType == PropertyDataTypeVarchar) {
        k = u'(' + k + u')' + (set ? QStringLiteral("AND (") : QStringLiteral("OR (")) + column +
            (set ? QStringLiteral(" <> ''") : QStringLiteral(" = ''")) + u')';
        // Marks a condition of two halves for the join below. Without parentheses around it, an OR
        // half would escape the AND that joins it to the earlier filters.
        twoParts = true;
      }
    } else {
      const TOperator* op = FindOperator(f.FOpName);
      if (!op) throw EInventoryFilterError(QStringLiteral("Операция \"%1\" не реализована").arg(f.FOpName));
      k = column + u' ' + QString::fromUtf8(op->Op1) + u' ' + bind(FilterValue(d.FDataType, f.FValue, d.FPropName));
      // A range with an empty second value is the first comparison alone.
      if (op->Conj && !f.FValue2.trimmed().isEmpty()) {
        // The first value was bound in the statement before, so it has the lower number: a range 1
        // to 3 gives "(sw.poles >= :F0)AND (sw.poles <= :F1)".
        k = u'(' + k + u')' + QString::fromUtf8(op->Conj) + QStringLiteral(" (") + column + u' ' +
            QString::fromUtf8(op->Op2) + u' ' + bind(FilterValue(d.FDataType, f.FValue2, d.FPropName)) + u')';
        twoParts = true;
      }
    }
    if (i == 0)
      w = u'(' + k + u')';
    else
      w = u'(' + w + f.FBooleanOP + u' ' + (twoParts ? u'(' + k + u')' : k) + u')';
  }
  s.Text = w;
  return s;
}

// Both forms must return the same column aliases, because LoadTableProperties reads the fields by
// name. The captions are joined twice, for the table itself (fprops) and for the "<any>" row
// (anyfprops), and with left joins, so a column without a caption is still listed. A server type
// that is neither PostgreSQL nor Oracle gets the information_schema form at the end.
QString TablePropertiesSQL(const QString& ServerType) {
  const QString captions = QStringLiteral(
      "fprops.Обозначение as HumanDenotation, anyfprops.Обозначение as ColHumanDenotation, fprops.Описание as "
      "HumanName, anyfprops.Описание as ColHumanName, fprops.Единица_измерения as HumanUnit, "
      "anyfprops.Единица_измерения as ColHumanUnit, ");
  if (ServerType == kPostgreSQL)
    return QStringLiteral("select cols.table_name as TableName, cols.column_name as ColName, ") + captions +
           QStringLiteral(
               "cols.data_type as DataType, exists (select 1 from pg_constraint k where k.conrelid = c.oid and "
               "k.contype in ('p', 'u') and a.attnum = any (k.conkey)) as IsKey\r\n"
               "from information_schema.columns cols\r\n"
               "inner join pg_class c on c.relname = cols.table_name and pg_table_is_visible(c.oid)\r\n"
               "inner join pg_attribute a on a.attrelid = c.oid and a.attname = cols.column_name\r\n"
               "left join Характеристики_полей fprops on lower(fprops.Имя_таблицы) = lower(cols.table_name) AND "
               "lower(fprops.Имя_поля) = lower(cols.column_name)\r\n"
               "left join Характеристики_полей anyfprops on anyfprops.Имя_таблицы = '<any>' AND "
               "lower(anyfprops.Имя_поля) = lower(cols.column_name)\r\n"
               "WHERE cols.table_schema = current_schema() AND lower(cols.table_name) = lower(:TableName) "
               "AND cols.data_type in ('integer', 'double precision', 'character varying', 'character', "
               "'timestamp without time zone', 'timestamp with time zone')\r\n"
               "ORDER BY cols.table_name, cols.column_name, cols.ordinal_position");
  if (ServerType == kOracle)
    throw EInventoryFilterError(QStringLiteral("Атрибуты таблиц не определяются для сервера Oracle"));
  // A column is a key when a primary or unique key names it; its foreign
  // keys come from the same routine as on PostgreSQL.
  return QStringLiteral("select cols.TABLE_NAME as TableName, cols.COLUMN_NAME as ColName, ") + captions +
         QStringLiteral(
             "cols.DATA_TYPE as DataType, case when exists (select 1 from "
             "information_schema.table_constraints tc inner join information_schema.key_column_usage kcu on "
             "kcu.CONSTRAINT_NAME = tc.CONSTRAINT_NAME where tc.TABLE_NAME = cols.TABLE_NAME and kcu.COLUMN_NAME = "
             "cols.COLUMN_NAME and tc.CONSTRAINT_TYPE in ('PRIMARY KEY', 'UNIQUE')) then 1 else 0 end as IsKey\r\n"
             "from information_schema.columns cols\r\n"
             "left join Характеристики_полей fprops on fprops.Имя_таблицы = cols.TABLE_NAME AND fprops.Имя_поля = "
             "cols.COLUMN_NAME\r\n"
             "left join Характеристики_полей anyfprops on anyfprops.Имя_таблицы = '<any>' AND anyfprops.Имя_поля = "
             "cols.COLUMN_NAME\r\n"
             "WHERE cols.TABLE_NAME = :TableName AND (cols.DATA_TYPE='int' OR cols.DATA_TYPE='float' OR "
             "cols.DATA_TYPE='varchar' OR cols.DATA_TYPE='char' OR cols.DATA_TYPE='nvarchar' OR "
             "cols.DATA_TYPE='datetime')\r\n"
             "ORDER BY cols.TABLE_NAME, cols.COLUMN_NAME, cols.ORDINAL_POSITION");
}

void LoadTableProperties(const QString& TableName, QStringList& Visited, QList<TPropertyDescription>& Catalogue) {
  // The table is marked before its references are followed, so tables that refer to each other in
  // a circle end the recursion.
  Visited << TableName.toLower();
  // Keyed by the column name in lower case; the first foreign key of a column is kept. A column
  // that refers to its own table gets no entry, so an integer one is treated below as a plain
  // number.
  QHash<QString, TForeignKeyColumn> references;
  for (const TForeignKeyColumn& key : GetTableForeignKeys(TableName))
    // A row's reference to its own table (an object's owner) leads to
    // another row's attributes, not to more of this one's.
    if (!references.contains(key.Column.toLower()) && key.RefTable.compare(TableName, Qt::CaseInsensitive) != 0)
      references.insert(key.Column.toLower(), key);
  // The rows are collected first and the query goes out of scope with the inner block, so it is
  // gone before the recursion below opens the next one.
  QList<TPropertyDescription> rows;
  {
    const QString text = TablePropertiesSQL(ServerType());
    LogMessage(text, lpMain);
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, text, {{QStringLiteral("TableName"), TableName}});
    // Columns that refer to a table whose name begins so are left out, and that table is not
    // followed.
    static const QRegularExpression branchDictionaries(QStringLiteral("^Спр_отпаек"),
                                                       QRegularExpression::CaseInsensitiveOption);
    for (q.First(); !q.Eof(); q.Next()) {
      auto text = [&](const char* Name) { return q.FieldByName(QString::fromLatin1(Name)).AsString(); };
      TPropertyDescription d;
      d.FTableName = text("TableName");
      d.FColumnName = text("ColName");
      const auto ref = references.constFind(d.FColumnName.toLower());
      const bool isKey = q.FieldByName(QStringLiteral("IsKey")).AsBoolean();
      if (ref != references.constEnd() && branchDictionaries.match(ref->RefTable).hasMatch()) continue;
      // A key column is the object's identity, no attribute, unless it leads on.
      if (isKey && ref == references.constEnd()) continue;
      // The first caption that is not empty wins: the name given for this table, the name for
      // "<any>" table, then the two denotations in the same order. With none of them the entry is
      // called "table.column".
      for (const char* name : {"HumanName", "ColHumanName", "HumanDenotation", "ColHumanDenotation"})
        if (d.FPropName.isEmpty()) d.FPropName = text(name);
      if (d.FPropName.isEmpty()) d.FPropName = d.FTableName + u'.' + d.FColumnName;
      const QString unit = !text("HumanUnit").isEmpty() ? text("HumanUnit") : text("ColHumanUnit");
      // The unit becomes part of the name, as in "Номинальный ток, А". MovePropertyDescription
      // compares whole names, so it has to be given the unit as well.
      if (!unit.isEmpty()) d.FPropName += QStringLiteral(", ") + unit;
      const QString type = text("DataType").toLower();
      if (type == QLatin1String("int") || type == QLatin1String("integer")) {
        // A foreign key makes a reference only on an integer column. One on a text column stays a
        // text attribute, and its table is not followed.
        d.FDataType = ref != references.constEnd() ? PropertyDataTypeIntFK : PropertyDataTypeInt;
        if (ref != references.constEnd()) {
          d.FRTableName = ref->RefTable;
          d.FRColumnName = ref->RefColumn;
        }
      } else if (type == QLatin1String("float") || type == QLatin1String("double precision")) {
        d.FDataType = PropertyDataTypeFloat;
      } else if (type.startsWith(QLatin1String("timestamp")) || type == QLatin1String("datetime")) {
        d.FDataType = PropertyDataTypeDateTime;
      } else {
        // Only character types are left here, because TablePropertiesSQL limits the data types it
        // selects. A type added to that statement needs a branch here, or it is filtered as text.
        d.FDataType = PropertyDataTypeVarchar;
      }
      rows << d;
    }
  }
  // The referenced table's entries follow the column that refers to it.
  for (const TPropertyDescription& entry : rows) {
    Catalogue << entry;
    // A second column that refers to a table already loaded keeps its own entry, but that table's
    // attributes are not repeated after it.
    if (entry.FDataType == PropertyDataTypeIntFK && !Visited.contains(entry.FRTableName.toLower()))
      LoadTableProperties(entry.FRTableName, Visited, Catalogue);
  }
}

// Swaps rather than inserts, so the displaced entry lands where the found one was. Entries change
// their indices, which makes any FPropIndex stored before the call point elsewhere. The first
// match decides: a Position outside the list gives false without looking further.
bool MovePropertyDescription(QList<TPropertyDescription>& Catalogue, const QString& PropName,
                             const QString& TablePrefix, int Position) {
  for (int i = 0; i < Catalogue.size(); ++i) {
    if (Catalogue[i].FPropName != PropName || !Catalogue[i].FTableName.startsWith(TablePrefix, Qt::CaseInsensitive))
      continue;
    if (Position < 0 || Position >= Catalogue.size()) return false;
    Catalogue.swapItemsAt(i, Position);
    return true;
  }
  return false;
}

}  // namespace tavex
