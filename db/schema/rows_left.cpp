#include "db/schema/rows_left.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <tuple>

#include "db/schema/schema.h"
#include "db/types/object_kinds.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "platform/system/exception.h"

namespace tavex {

namespace {

// The tables a kind keeps its own row in, and the kinds whose objects load
// as absent without that row (the loaders of objects/). The families of
// object_kinds.h give them, leaving out the kinds that keep their id without
// their row; the kinds no family holds yet follow here. A machine keeps two
// rows, the general one and its kind's.
struct TKindTable {
  const char* Table;
  const char* Key;
  QList<PowerObjectTypesConstants> Kinds;
};

struct TKindBeyondFamilies {
  const char* Table;
  const char* Key;
  std::array<PowerObjectTypesConstants, 3> Kinds;  // potUnknown pads
};

constexpr TKindBeyondFamilies kKindsBeyondFamilies[] = {
    {"Контур_заземления", "Код_контура", {potGroundingMat}},
    {"Группа_ячейки", "Код_группы", {potCellGroup}},
    {"Группа_разрядников", "Код_группы", {potDischargerGroup}},
    {"Сеть", "Код_сети", {potPowerNet}},
    {"Синхронная_машина", "Код_машины", {potSyncGenerator, potSyncCompensator, potSyncMotor}},
    {"Синхронный_генератор", "Код_генератора", {potSyncGenerator}},
    {"Синхронный_компенсатор", "Код_компенсатора", {potSyncCompensator}},
    {"Синхронный_двигатель", "Код_двигателя", {potSyncMotor}},
    {"Асинхронный_двигатель", "Код_двигателя", {potAsyncMotor}},
};

// A kind that joins a family leaves this list, or it would be checked twice.
constexpr bool NoFamilyHoldsThem() {
  bool held = false;
  ForEveryKind([&](const TObjectKind& Kind) {
    for (const TKindBeyondFamilies& t : kKindsBeyondFamilies)
      for (const PowerObjectTypesConstants code : t.Kinds) held = held || (code != potUnknown && code == Kind.Code);
  });
  return !held;
}
static_assert(NoFamilyHoldsThem(), "a kind of kKindsBeyondFamilies is held by a family of object_kinds.h");

// And each is listed apart there, so the factory's kinds stay accounted for.
constexpr bool AllListedApart() {
  for (const TKindBeyondFamilies& t : kKindsBeyondFamilies)
    for (const PowerObjectTypesConstants code : t.Kinds)
      if (code != potUnknown && !ListedApart(code)) return false;
  return true;
}
static_assert(AllListedApart(), "a kind of kKindsBeyondFamilies is not in kKindsApart of object_kinds.h");

QList<TKindTable> KindTables() {
  QList<TKindTable> tables;
  ForEveryKind([&](const TObjectKind& Kind) {
    if (!Kind.Table || Kind.KeepsIdWithoutRow) return;
    // Kinds of one table (the lines, the inputs) share its branch.
    for (TKindTable& t : tables)
      if (qstrcmp(t.Table, Kind.Table) == 0 && qstrcmp(t.Key, Kind.Key) == 0) {
        t.Kinds << Kind.Code;
        return;
      }
    tables.append({Kind.Table, Kind.Key, {Kind.Code}});
  });
  for (const TKindBeyondFamilies& t : kKindsBeyondFamilies) {
    TKindTable table{t.Table, t.Key, {}};
    for (const PowerObjectTypesConstants code : t.Kinds)
      if (code != potUnknown) table.Kinds << code;
    tables.append(table);
  }
  return tables;
}

}  // namespace

QList<TKindlessObjects> ObjectsWithoutKindRows(QSqlDatabase& Db) {
  // One anti-join per table, all in one statement; an object missing two rows
  // (a machine) counts once. Names qualified, so the role's search path
  // decides nothing.
  QStringList branches;
  std::map<PowerObjectTypesConstants, QStringList> tables;
  for (const TKindTable& t : KindTables()) {
    QStringList kinds;
    for (const PowerObjectTypesConstants kind : t.Kinds) {
      kinds << QString::number(ObjectKindNumber(kind));
      tables[kind] << QString::fromUtf8(t.Table);
    }
    branches << QStringLiteral("SELECT o.Код_типа_объекта AS kind, o.Код_объекта AS id, o.Наименование AS name "
                               "FROM public.Объект o WHERE o.Код_типа_объекта OPERATOR(pg_catalog.=) "
                               "ANY ('{%1}'::pg_catalog.int4[]) AND NOT EXISTS (SELECT 1 FROM public.%2 t "
                               "WHERE t.%3 OPERATOR(pg_catalog.=) o.Код_объекта)")
                    .arg(kinds.join(QLatin1Char(',')), QString::fromUtf8(t.Table), QString::fromUtf8(t.Key));
  }
  // Counted over every object of a kind; only its first ones are sent.
  const QString sql =
      QStringLiteral("SELECT kind, c, id, name FROM (SELECT kind, id, name, "
                     "pg_catalog.count(*) OVER (PARTITION BY kind) AS c, "
                     "pg_catalog.row_number() OVER (PARTITION BY kind ORDER BY id) AS n "
                     "FROM (SELECT DISTINCT kind, id, name FROM (%1) missing) one) numbered "
                     "WHERE n OPERATOR(pg_catalog.<=) %2 ORDER BY kind, id")
          .arg(branches.join(QStringLiteral(" UNION ALL ")))
          .arg(kKindlessExamples);
  QSqlQuery q(Db);
  q.setForwardOnly(true);
  if (!q.exec(sql))
    throw Exception(QStringLiteral("Не удалось проверить строки видов объектов: %1").arg(q.lastError().text()));
  QList<TKindlessObjects> result;
  while (q.next()) {
    const PowerObjectTypesConstants kind = RowObjectKind(q.value(0).toInt());
    if (result.isEmpty() || result.last().Kind != kind) {
      TKindlessObjects entry;
      entry.Kind = kind;
      const auto named = tables.find(kind);
      if (named != tables.end()) entry.Tables = named->second.join(QStringLiteral(", "));
      entry.Count = q.value(1).toInt();
      result.append(entry);
    }
    result.last().Examples.append({q.value(2).toInt(), q.value(3).toString()});
  }
  return result;
}

QStringList KindlessObjectsText(const QList<TKindlessObjects>& Objects) {
  QStringList lines;
  for (const TKindlessObjects& entry : Objects) {
    QStringList examples;
    for (const auto& [id, name] : entry.Examples) examples << QStringLiteral("%1 «%2»").arg(id).arg(name);
    QString line = QStringLiteral("объекты вида %1 без строки в таблице %2: %3 (%4")
                       .arg(ObjectKindNumber(entry.Kind))
                       .arg(entry.Tables)
                       .arg(entry.Count)
                       .arg(examples.join(QStringLiteral(", ")));
    if (entry.Count > entry.Examples.size()) line += QStringLiteral(" и ещё %1").arg(entry.Count - entry.Examples.size());
    lines << line + QLatin1Char(')');
  }
  if (!lines.isEmpty())
    lines << QStringLiteral("такие объекты загрузятся без данных своего вида (без кода и GUID); выгрузка в файл "
                            "обмена, встретив такой объект, назовёт его и не запишет файл: исправьте или удалите "
                            "эти объекты до выгрузки");
  return lines;
}

namespace {

// A server name as an identifier: the names come from the catalogue, never
// from the user, and are quoted all the same.
QString Quoted(const QString& Name) {
  return QLatin1Char('"') + QString(Name).replace(u'"', QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The rows of R whose key dangles: "FROM ... t WHERE ...".
QString DanglingFrom(const TDanglingReferences& R) {
  return QStringLiteral("FROM public.%1 t WHERE t.%2 IS NOT NULL AND NOT EXISTS "
                        "(SELECT 1 FROM public.%3 f WHERE f.%4 OPERATOR(pg_catalog.=) t.%2)")
      .arg(Quoted(R.Table), Quoted(R.Column), Quoted(R.RefTable), Quoted(R.RefColumn));
}

// The row's key, the key it misses and its object named, as NamedRow reads them.
QString NamedRowsSelect(const TDanglingReferences& R) {
  const QString object = R.ObjectColumn.isEmpty() || R.ObjectColumn == R.Column
                             ? QStringLiteral("NULL::pg_catalog.int4")
                             : QStringLiteral("t.") + Quoted(R.ObjectColumn);
  return QStringLiteral("SELECT t.%1::pg_catalog.text, t.%2::pg_catalog.text, o.\"код_объекта\", y.\"описание\", "
                        "o.\"наименование\", o.\"код_типа_объекта\" FROM (SELECT t.*, %3 AS object_ ")
             .arg(Quoted(R.KeyColumn), Quoted(R.Column), object) +
         DanglingFrom(R) +
         QStringLiteral(") t LEFT JOIN public.\"объект\" o ON o.\"код_объекта\" OPERATOR(pg_catalog.=) t.object_ "
                        "LEFT JOIN public.\"справочник_типов_объектов\" y ON y.\"код_типа_объекта\" "
                        "OPERATOR(pg_catalog.=) o.\"код_типа_объекта\" WHERE true");
}

TDanglingRow NamedRow(const QSqlQuery& q) {
  return {q.value(0).toString(), q.value(1).toString(), q.value(2).isNull() ? 0 : q.value(2).toInt(),
          q.value(3).toString(), q.value(4).toString(),
          q.value(5).isNull() ? potUnknown : RowObjectKind(q.value(5).toInt())};
}

}  // namespace

QList<TDanglingReferences> DanglingReferences(QSqlDatabase& Db, int Limit) {
  Limit = std::max(Limit, 1);
  // The keys of one column left NOT VALID, with the referring table's first
  // key column where it has a primary key.
  QSqlQuery keys(Db);
  keys.setForwardOnly(true);
  if (!keys.exec(QStringLiteral(
          "SELECT t.relname, a.attname, f.relname, fa.attname, pa.attname, c.conname, "
          // With its length: a cast to bare "character" would cut a key to one letter.
          "CASE WHEN pa.attname IS NULL THEN pg_catalog.format_type(a.atttypid, a.atttypmod) "
          "ELSE pg_catalog.format_type(pa.atttypid, pa.atttypmod) END, c.confdeltype OPERATOR(pg_catalog.=) 'c' "
          "FROM pg_catalog.pg_constraint c "
          "JOIN pg_catalog.pg_class t ON t.oid OPERATOR(pg_catalog.=) c.conrelid "
          "JOIN pg_catalog.pg_class f ON f.oid OPERATOR(pg_catalog.=) c.confrelid "
          "JOIN pg_catalog.pg_attribute a ON a.attrelid OPERATOR(pg_catalog.=) c.conrelid "
          "AND a.attnum OPERATOR(pg_catalog.=) c.conkey[1] "
          "JOIN pg_catalog.pg_attribute fa ON fa.attrelid OPERATOR(pg_catalog.=) c.confrelid "
          "AND fa.attnum OPERATOR(pg_catalog.=) c.confkey[1] "
          "LEFT JOIN pg_catalog.pg_constraint p ON p.conrelid OPERATOR(pg_catalog.=) c.conrelid AND p.contype "
          "OPERATOR(pg_catalog.=) 'p' "
          "LEFT JOIN pg_catalog.pg_attribute pa ON pa.attrelid OPERATOR(pg_catalog.=) c.conrelid "
          "AND pa.attnum OPERATOR(pg_catalog.=) p.conkey[1] "
          "WHERE c.contype OPERATOR(pg_catalog.=) 'f' AND NOT c.convalidated "
          "AND pg_catalog.cardinality(c.conkey) OPERATOR(pg_catalog.=) 1 "
          "AND t.relnamespace OPERATOR(pg_catalog.=) 'public'::pg_catalog.regnamespace "
          "ORDER BY t.relname, a.attname")))
    throw Exception(QStringLiteral("Не удалось прочесть ссылки базы данных: %1").arg(keys.lastError().text()));
  struct TKey {
    QString Table, Column, RefTable, RefColumn, RowKey, Name, KeyType;
    bool Cascades = false;
  };
  QList<TKey> list;
  while (keys.next())
    list.append({keys.value(0).toString(), keys.value(1).toString(), keys.value(2).toString(),
                 keys.value(3).toString(), keys.value(4).toString(), keys.value(5).toString(),
                 keys.value(6).toString(), keys.value(7).toBool()});
  // The columns that keep an object's key (valid keys or not), by table in
  // column order: a key to "Объект", or to such a column of another table
  // (a relay's device through its "УРЗА" row). A table whose first key
  // column is one describes objects, a row each; another such column names
  // the object a row belongs to.
  QHash<QString, QStringList> objectKeys;
  if (!keys.exec(QStringLiteral(
          "WITH RECURSIVE fk (child, col, parent, pcol) AS ("
          "SELECT c.conrelid, c.conkey[1], c.confrelid, c.confkey[1] FROM pg_catalog.pg_constraint c "
          "WHERE c.contype OPERATOR(pg_catalog.=) 'f' AND pg_catalog.cardinality(c.conkey) OPERATOR(pg_catalog.=) 1 "
          "AND c.conrelid OPERATOR(pg_catalog.<>) c.confrelid), "
          "direct (tab, col) AS (SELECT fk.child, fk.col FROM fk JOIN pg_catalog.pg_attribute pa "
          "ON pa.attrelid OPERATOR(pg_catalog.=) fk.parent AND pa.attnum OPERATOR(pg_catalog.=) fk.pcol "
          "WHERE fk.parent OPERATOR(pg_catalog.=) 'public.\"объект\"'::pg_catalog.regclass "
          "AND pa.attname OPERATOR(pg_catalog.=) 'код_объекта' "
          "UNION SELECT fk.child, fk.col FROM fk JOIN direct d ON d.tab OPERATOR(pg_catalog.=) fk.parent "
          "AND d.col OPERATOR(pg_catalog.=) fk.pcol) "
          "SELECT t.relname, a.attname FROM direct d "
          "JOIN pg_catalog.pg_class t ON t.oid OPERATOR(pg_catalog.=) d.tab "
          "JOIN pg_catalog.pg_attribute a ON a.attrelid OPERATOR(pg_catalog.=) d.tab "
          "AND a.attnum OPERATOR(pg_catalog.=) d.col "
          "WHERE t.relnamespace OPERATOR(pg_catalog.=) 'public'::pg_catalog.regnamespace ORDER BY t.relname, a.attnum")))
    throw Exception(QStringLiteral("Не удалось прочесть ссылки базы данных: %1").arg(keys.lastError().text()));
  while (keys.next()) {
    QStringList& columns = objectKeys[keys.value(0).toString()];
    if (!columns.contains(keys.value(1).toString())) columns << keys.value(1).toString();
  }
  auto fail = [](const TKey& k, const QSqlQuery& q) {
    return Exception(QStringLiteral("Не удалось проверить ссылки %1.%2: %3").arg(k.Table, k.Column, q.lastError().text()));
  };
  QList<TDanglingReferences> result;
  for (const TKey& k : list) {
    TDanglingReferences entry;
    entry.Table = k.Table;
    entry.Column = k.Column;
    entry.RefTable = k.RefTable;
    entry.RefColumn = k.RefColumn;
    entry.KeyColumn = k.RowKey.isEmpty() ? k.Column : k.RowKey;
    entry.KeyType = k.KeyType;
    entry.Cascades = k.Cascades;
    // The object each row is (the object table's own rows, or a table keyed
    // by its object), else the object it belongs to; a gone one when the
    // dangling key is that very column.
    const QStringList columns = objectKeys.value(k.Table);
    if (k.Table == QStringLiteral("объект")) {
      entry.ObjectColumn = QStringLiteral("код_объекта");
      entry.RowsAreObjects = true;
    } else if (!k.RowKey.isEmpty() && columns.contains(k.RowKey)) {
      entry.ObjectColumn = k.RowKey;
      entry.RowsAreObjects = true;
    } else {
      // A row linking its object to another (a device to a switch) belongs
      // to the first; only a row naming no other object is one of the gone one.
      for (const QString& c : columns)
        if (c != k.Column) {
          entry.ObjectColumn = c;
          break;
        }
      if (entry.ObjectColumn.isEmpty() && columns.contains(k.Column)) entry.ObjectColumn = k.Column;
    }
    const QString dangling = DanglingFrom(entry);
    QSqlQuery q(Db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT pg_catalog.count(*), pg_catalog.count(DISTINCT t.%1) ").arg(Quoted(k.Column)) +
                dangling) ||
        !q.next())
      throw fail(k, q);
    entry.Count = q.value(0).toInt();
    entry.MissingCount = q.value(1).toInt();
    q.finish();
    if (entry.Count > 0) {
      if (!q.exec(QStringLiteral("SELECT d.r::pg_catalog.text FROM (SELECT DISTINCT t.%1 AS r ").arg(Quoted(k.Column)) +
                  dangling + QStringLiteral(") d ORDER BY d.r LIMIT %1").arg(kDanglingExamples)))
        throw fail(k, q);
      while (q.next()) entry.Missing.append(q.value(0).toString());
      q.finish();
      if (!q.exec(NamedRowsSelect(entry) +
                  QStringLiteral(" ORDER BY t.%1 LIMIT %2").arg(Quoted(entry.KeyColumn)).arg(Limit)))
        throw fail(k, q);
      while (q.next()) {
        const TDanglingRow row = NamedRow(q);
        if (entry.Examples.size() < kDanglingExamples) entry.Examples.append(row.Key);
        entry.Rows.append(row);
      }
      q.finish();
      result.append(entry);
      continue;
    }
    // Mended since (or by the file itself): the key now holds every row.
    if (!q.exec(QStringLiteral("ALTER TABLE public.%1 VALIDATE CONSTRAINT %2").arg(Quoted(k.Table), Quoted(k.Name))))
      throw fail(k, q);
  }
  return result;
}

namespace {

// A kind as a sentence names it: "Опора" becomes "опора", "ВЛ 10 кВ" stays.
QString KindInSentence(const QString& Kind) {
  if (Kind.size() > 1 && Kind[0].isUpper() && Kind[1].isLower()) return Kind[0].toLower() + Kind.mid(1);
  return Kind;
}

}  // namespace

QString Counted(int Count, const QString& One, const QString& Few, const QString& Many) {
  const int last = Count % 10, tens = Count % 100;
  const QString& word = last == 1 && tens != 11                              ? One
                        : last >= 2 && last <= 4 && (tens < 12 || tens > 14) ? Few
                                                                             : Many;
  return QStringLiteral("%1 %2").arg(Count).arg(word);
}

QString GivenName(const QString& Folded) {
  // The server keeps the schema's unquoted names folded to lower case; the
  // schema files spell them as the cards and the dictionaries do. Every name
  // with a capital in those files, by its folded form (the first spelling
  // wins), so a key a later file adds is named as it spells it.
  static const QHash<QString, QString> kNames = [] {
    QHash<QString, QString> names;
    static const QRegularExpression word(QStringLiteral("[\\p{L}_][\\p{L}\\p{N}_]*"));
    for (const QString& path : SchemaFiles(PostgreSQLSchemaFolder())) {
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) continue;
      const QString text = QString::fromUtf8(f.readAll());
      for (auto m = word.globalMatch(text); m.hasNext();) {
        const QString w = m.next().captured();
        const QString folded = w.toLower();
        if (w != folded && !names.contains(folded)) names.insert(folded, w);
      }
    }
    return names;
  }();
  return kNames.value(Folded.toLower(), Folded);
}

bool DanglingRowLostItsOwner(const TDanglingReferences& R) {
  return R.Table == QStringLiteral("объект") && R.Column == QStringLiteral("код_объекта_владельца");
}

QString DanglingRowMissingText(const TDanglingReferences& R, const TDanglingRow& Row,
                               const TDanglingFieldName& Field) {
  if (DanglingRowLostItsOwner(R)) return QStringLiteral("его владелец (код %1) удалён").arg(Row.Missing);
  const QString named = Field ? Field(R, Row) : QString();
  return QStringLiteral("в поле «%1» код %2, такой строки в таблице «%3» нет")
      .arg(named.isEmpty() ? GivenName(R.Column) : named, Row.Missing, GivenName(R.RefTable));
}

QString DanglingRowText(const TDanglingReferences& R, const TDanglingRow& Row, const TDanglingFieldName& Field) {
  QString what;
  if (Row.ObjectID > 0) {
    what = QStringLiteral("%1 «%2» (код %3)")
               .arg(Row.Kind.isEmpty() ? QStringLiteral("объект") : KindInSentence(Row.Kind), Row.Name)
               .arg(Row.ObjectID);
    // A row of its item lists (a relay, a sub-work): the object first, then which row.
    if (!R.RowsAreObjects) {
      what += QStringLiteral(", строка таблицы «%1»").arg(GivenName(R.Table));
      if (R.KeyColumn != R.Column) what += QStringLiteral(" (код %1)").arg(Row.Key);
    }
  } else {
    what = QStringLiteral("строка таблицы «%1» (код %2)").arg(GivenName(R.Table), Row.Key);
  }
  return what + QStringLiteral(": ") + DanglingRowMissingText(R, Row, Field);
}

QStringList DanglingReferencesText(const QList<TDanglingReferences>& References, const TDanglingFieldName& Field) {
  QStringList lines;
  auto joined = [](const QStringList& Keys) { return Keys.join(QStringLiteral(", ")); };
  for (const TDanglingReferences& r : References) {
    QString missing = joined(r.Missing);
    if (r.MissingCount > r.Missing.size()) missing += QStringLiteral(" и ещё %1").arg(r.MissingCount - r.Missing.size());
    lines << QStringLiteral("строк таблицы «%1», чьё поле «%2» ссылается на отсутствующие строки таблицы «%3»: %4; "
                            "отсутствуют строки с кодами (всего %5): %6")
                 .arg(GivenName(r.Table), GivenName(r.Column), GivenName(r.RefTable))
                 .arg(r.Count)
                 .arg(r.MissingCount)
                 .arg(missing);
    for (const TDanglingRow& row : r.Rows) lines << QStringLiteral("  ") + DanglingRowText(r, row, Field);
    if (r.Count > r.Rows.size()) lines << QStringLiteral("  и ещё %1")
                     .arg(Counted(int(r.Count - r.Rows.size()), QStringLiteral("такая строка"),
                                  QStringLiteral("таких строки"), QStringLiteral("таких строк")));
  }
  if (!lines.isEmpty())
    lines << QStringLiteral("эти строки оставлены как есть; исправьте ссылки или удалите строки, и следующее "
                            "обновление проверит их ключи; новой записи с такой ссылкой база данных не примет");
  return lines;
}

bool DanglingRowOfGoneObject(const TDanglingReferences& R, const TDanglingRow& Row) {
  return Row.ObjectID <= 0 && !R.ObjectColumn.isEmpty();
}

bool DanglingRowDeletable(const TDanglingReferences& R, const TDanglingRow& Row) {
  return DanglingRowOfGoneObject(R, Row) || (R.Cascades && !R.RowsAreObjects);
}

namespace {

// Keys as one bound text[] parameter: {"k1","k2"}, each quoted.
QString TextArray(const QStringList& Keys) {
  QStringList quoted;
  for (const QString& k : Keys)
    quoted << QLatin1Char('"') + QString(k).replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) +
                  QLatin1Char('"');
  return QLatin1Char('{') + quoted.join(u',') + QLatin1Char('}');
}

}  // namespace

QList<TDanglingRow> DanglingRowsLeft(QSqlDatabase& Db, const TDanglingReferences& R, const QList<TDanglingRow>& Rows) {
  if (Rows.isEmpty()) return {};
  QStringList keys;
  for (const TDanglingRow& row : Rows)
    if (!keys.contains(row.Key)) keys << row.Key;
  QSqlQuery q(Db);
  q.setForwardOnly(true);
  // Compared in the key's own type, so its index finds them.
  q.prepare(NamedRowsSelect(R) + QStringLiteral(" AND t.%1 OPERATOR(pg_catalog.=) ANY (?::pg_catalog.text[]::%2[])")
                                     .arg(Quoted(R.KeyColumn), R.KeyType));
  q.addBindValue(TextArray(keys));
  if (!q.exec())
    throw Exception(
        QStringLiteral("Не удалось проверить ссылки %1.%2: %3").arg(R.Table, R.Column, q.lastError().text()));
  // A key names several rows in a table without its own key (a missing
  // relay type on many devices): a row is left while its object still has one.
  QList<TDanglingRow> read;
  while (q.next()) read << NamedRow(q);
  QList<TDanglingRow> left;
  for (const TDanglingRow& row : Rows)
    if (std::any_of(read.begin(), read.end(), [&](const TDanglingRow& r) {
          return r.Key == row.Key && r.Missing == row.Missing && r.ObjectID == row.ObjectID;
        }))
      left << row;
  return left;
}

namespace {

// The rows of R with Row's key that still dangle and whose object is gone:
// "FROM ... WHERE ..." with the key and the missing key bound in that order.
QString GoneRowsFrom(const TDanglingReferences& R) {
  // Only while its object is gone: a row whose object came back (or was
  // never gone) is left to its object's card.
  QString gone;
  if (R.ObjectColumn != R.Column && !(R.Cascades && !R.RowsAreObjects))
    gone = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM public.\"объект\" o WHERE o.\"код_объекта\" "
                          "OPERATOR(pg_catalog.=) t.%1)")
               .arg(Quoted(R.ObjectColumn));
  return DanglingFrom(R) +
         QStringLiteral(" AND t.%1 OPERATOR(pg_catalog.=) ?::pg_catalog.text::%3 AND t.%2::pg_catalog.text "
                        "OPERATOR(pg_catalog.=) ?")
             .arg(Quoted(R.KeyColumn), Quoted(R.Column), R.KeyType) +
         gone;
}

}  // namespace

int DanglingRowsToDelete(QSqlDatabase& Db, const TDanglingReferences& R, const TDanglingRow& Row) {
  if (!DanglingRowDeletable(R, Row)) return 0;
  QSqlQuery q(Db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("SELECT pg_catalog.count(*) ") + GoneRowsFrom(R));
  q.addBindValue(Row.Key);
  q.addBindValue(Row.Missing);
  if (!q.exec() || !q.next())
    throw Exception(QStringLiteral("Не удалось проверить строки таблицы «%1»: %2").arg(R.Table, q.lastError().text()));
  return q.value(0).toInt();
}

int DeleteDanglingRows(QSqlDatabase& Db, const TDanglingReferences& R, const TDanglingRow& Row) {
  if (!DanglingRowDeletable(R, Row)) return 0;
  QSqlQuery q(Db);
  q.prepare(QStringLiteral("DELETE ") + GoneRowsFrom(R));
  q.addBindValue(Row.Key);
  q.addBindValue(Row.Missing);
  if (!q.exec())
    throw Exception(QStringLiteral("Не удалось удалить строку таблицы «%1»: %2").arg(R.Table, q.lastError().text()));
  return q.numRowsAffected();
}

QList<TOwnerCycle> ObjectsInOwnerCycles(QSqlDatabase& Db, int Limit, int* Count) {
  Limit = std::max(Limit, 1);
  if (Count) *Count = 0;
  // Down from the roots: an object without an owner, or whose owner is gone
  // (those are named as dangling rows). Each object has one owner, so the
  // walk meets no object twice, and one on a circle never.
  QSqlQuery q(Db);
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral(
          "WITH RECURSIVE reached (id) AS ("
          "SELECT o.\"код_объекта\" FROM public.\"объект\" o LEFT JOIN public.\"объект\" w "
          "ON w.\"код_объекта\" OPERATOR(pg_catalog.=) o.\"код_объекта_владельца\" WHERE w.\"код_объекта\" IS NULL "
          "UNION ALL SELECT c.\"код_объекта\" FROM public.\"объект\" c JOIN reached r "
          "ON c.\"код_объекта_владельца\" OPERATOR(pg_catalog.=) r.id) "
          "SELECT o.\"код_объекта\", o.\"код_объекта_владельца\" FROM public.\"объект\" o JOIN "
          "(SELECT a.\"код_объекта\" AS id FROM public.\"объект\" a EXCEPT SELECT r.id FROM reached r) u "
          "ON u.id OPERATOR(pg_catalog.=) o.\"код_объекта\"")))
    throw Exception(QStringLiteral("Не удалось проверить владельцев объектов: %1").arg(q.lastError().text()));
  // Every object not reached has an owner not reached: the owners form
  // circles with trees hanging below them. Found by walking up once each.
  QHash<int, int> owner;
  while (q.next()) owner.insert(q.value(0).toInt(), q.value(1).toInt());
  q.finish();
  if (owner.isEmpty()) return {};
  QHash<int, int> circleOf;  // object -> its circle's index
  QList<QList<int>> circles;
  QList<int> ids = owner.keys();
  std::sort(ids.begin(), ids.end());
  for (const int start : ids) {
    if (circleOf.contains(start)) continue;
    QList<int> path;
    QHash<int, int> onPath;
    int id = start;
    while (!circleOf.contains(id) && !onPath.contains(id) && owner.contains(id)) {
      onPath.insert(id, int(path.size()));
      path << id;
      id = owner.value(id);
    }
    int circle;
    if (onPath.contains(id)) {
      circle = int(circles.size());
      circles << path.mid(onPath.value(id));
    } else {
      circle = circleOf.value(id, -1);
    }
    for (const int p : path) circleOf.insert(p, circle);
  }
  if (Count) *Count = int(circles.size());
  // The first circles by their smallest key; each read from its smallest
  // key on, as its owners go.
  QList<TOwnerCycle> result;
  QHash<int, int> under;
  for (auto it = circleOf.begin(); it != circleOf.end(); ++it)
    if (it.value() >= 0) ++under[it.value()];
  // Found in the order of the objects walked from, which may hang below
  // a circle of larger keys: put in order of their smallest keys.
  for (QList<int>& circle : circles) std::rotate(circle.begin(), std::min_element(circle.begin(), circle.end()), circle.end());
  QList<int> order(circles.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int l, int r) { return circles[l].first() < circles[r].first(); });
  QStringList named;
  for (int i = 0; i < order.size() && i < Limit; ++i) {
    const int c = order[i];
    const QList<int>& circle = circles[c];
    TOwnerCycle cycle;
    for (const int id : circle) {
      cycle.Objects << TCycleObject{id, {}, {}};
      named << QString::number(id);
    }
    cycle.Under = under.value(c) - int(circle.size());
    result << cycle;
  }
  q.prepare(QStringLiteral("SELECT o.\"код_объекта\", y.\"описание\", o.\"наименование\" FROM public.\"объект\" o "
                           "LEFT JOIN public.\"справочник_типов_объектов\" y ON y.\"код_типа_объекта\" "
                           "OPERATOR(pg_catalog.=) o.\"код_типа_объекта\" "
                           "WHERE o.\"код_объекта\" OPERATOR(pg_catalog.=) ANY (?::pg_catalog.int4[])"));
  q.addBindValue(QLatin1Char('{') + named.join(u',') + QLatin1Char('}'));
  if (!q.exec()) throw Exception(QStringLiteral("Не удалось прочесть объекты: %1").arg(q.lastError().text()));
  QHash<int, std::pair<QString, QString>> names;
  while (q.next()) names.insert(q.value(0).toInt(), {q.value(1).toString(), q.value(2).toString()});
  for (TOwnerCycle& cycle : result)
    for (TCycleObject& object : cycle.Objects) std::tie(object.Kind, object.Name) = names.value(object.ID);
  return result;
}

bool ObjectReachesARoot(QSqlDatabase& Db, int ObjectID) {
  // Up its owners; the path stops the walk where it comes round again.
  QSqlQuery q(Db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral(
      "WITH RECURSIVE up (id, owner, path) AS ("
      "SELECT o.\"код_объекта\", o.\"код_объекта_владельца\", ARRAY[o.\"код_объекта\"] FROM public.\"объект\" o "
      "WHERE o.\"код_объекта\" OPERATOR(pg_catalog.=) ? "
      "UNION ALL SELECT o.\"код_объекта\", o.\"код_объекта_владельца\", up.path OPERATOR(pg_catalog.||) o.\"код_объекта\" "
      "FROM up JOIN public.\"объект\" o ON o.\"код_объекта\" OPERATOR(pg_catalog.=) up.owner "
      "WHERE NOT o.\"код_объекта\" OPERATOR(pg_catalog.=) ANY (up.path)) "
      "SELECT pg_catalog.count(*) FROM up WHERE up.owner IS NULL OR NOT EXISTS (SELECT 1 FROM public.\"объект\" w "
      "WHERE w.\"код_объекта\" OPERATOR(pg_catalog.=) up.owner)"));
  q.addBindValue(ObjectID);
  if (!q.exec() || !q.next())
    throw Exception(QStringLiteral("Не удалось проверить владельцев объекта %1: %2").arg(ObjectID).arg(q.lastError().text()));
  return q.value(0).toInt() > 0;
}

QList<int> ObjectsOnOwnerCircles(QSqlDatabase& Db, const QList<int>& Objects) {
  if (Objects.isEmpty()) return {};
  QStringList ids;
  for (const int id : Objects) ids << QString::number(id);
  QSqlQuery q(Db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral(
      "WITH RECURSIVE up (start, id, owner, path) AS ("
      "SELECT o.\"код_объекта\", o.\"код_объекта\", o.\"код_объекта_владельца\", ARRAY[o.\"код_объекта\"] "
      "FROM public.\"объект\" o WHERE o.\"код_объекта\" OPERATOR(pg_catalog.=) ANY (?::pg_catalog.int4[]) "
      "UNION ALL SELECT up.start, o.\"код_объекта\", o.\"код_объекта_владельца\", "
      "up.path OPERATOR(pg_catalog.||) o.\"код_объекта\" "
      "FROM up JOIN public.\"объект\" o ON o.\"код_объекта\" OPERATOR(pg_catalog.=) up.owner "
      "WHERE NOT o.\"код_объекта\" OPERATOR(pg_catalog.=) ANY (up.path)) "
      "SELECT DISTINCT up.start FROM up WHERE up.owner OPERATOR(pg_catalog.=) up.start"));
  q.addBindValue(QLatin1Char('{') + ids.join(u',') + QLatin1Char('}'));
  if (!q.exec()) throw Exception(QStringLiteral("Не удалось проверить владельцев объектов: %1").arg(q.lastError().text()));
  QList<int> on;
  while (q.next()) on << q.value(0).toInt();
  return on;
}

namespace {

QString CycleObjectText(const TCycleObject& Object) {
  return QStringLiteral("%1 «%2» (код %3)")
      .arg(Object.Kind.isEmpty() ? QStringLiteral("объект") : KindInSentence(Object.Kind), Object.Name)
      .arg(Object.ID);
}

}  // namespace

QString OwnerCycleText(const TOwnerCycle& Cycle) {
  QStringList objects;
  for (const TCycleObject& object : Cycle.Objects) objects << CycleObjectText(object);
  if (!Cycle.Objects.isEmpty()) objects << CycleObjectText(Cycle.Objects.first());
  return objects.join(QStringLiteral(" → "));
}

QStringList OwnerCyclesText(const QList<TOwnerCycle>& Cycles, int Count) {
  QStringList lines;
  for (const TOwnerCycle& cycle : Cycles) {
    QString line = QStringLiteral("объекты, чьи владельцы замкнуты в круг (каждый во владении следующего): ") +
                   OwnerCycleText(cycle);
    if (cycle.Under > 0) line += QStringLiteral("; под ними ещё %1")
                                  .arg(Counted(cycle.Under, QStringLiteral("объект"), QStringLiteral("объекта"),
                                               QStringLiteral("объектов")));
    lines << line;
  }
  if (const int more = Count - int(Cycles.size()); more > 0)
    lines << QStringLiteral("и ещё ") +
                 Counted(more, QStringLiteral("круг"), QStringLiteral("круга"), QStringLiteral("кругов"));
  if (!lines.isEmpty())
    lines << QStringLiteral("до этих объектов и всего, что под ними, не доходит ни одно дерево от корня; "
                            "переместите один объект круга к владельцу, который есть в дереве");
  return lines;
}

}  // namespace tavex
