#include "db/schema/rows_left.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <map>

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

QList<TDanglingReferences> DanglingReferences(QSqlDatabase& Db, int Limit) {
  Limit = std::max(Limit, 1);
  // The keys of one column left NOT VALID, with the referring table's first
  // key column where it has a primary key.
  QSqlQuery keys(Db);
  keys.setForwardOnly(true);
  if (!keys.exec(QStringLiteral(
          "SELECT t.relname, a.attname, f.relname, fa.attname, pa.attname, c.conname FROM pg_catalog.pg_constraint c "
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
    QString Table, Column, RefTable, RefColumn, RowKey, Name;
  };
  QList<TKey> list;
  while (keys.next())
    list.append({keys.value(0).toString(), keys.value(1).toString(), keys.value(2).toString(),
                 keys.value(3).toString(), keys.value(4).toString(), keys.value(5).toString()});
  // The columns that keep an object's key (valid keys or not): a table
  // whose first key column is one describes objects, a row each.
  QSet<QString> objectKeys;
  if (!keys.exec(QStringLiteral(
          "SELECT t.relname, a.attname FROM pg_catalog.pg_constraint c "
          "JOIN pg_catalog.pg_class t ON t.oid OPERATOR(pg_catalog.=) c.conrelid "
          "JOIN pg_catalog.pg_attribute a ON a.attrelid OPERATOR(pg_catalog.=) c.conrelid "
          "AND a.attnum OPERATOR(pg_catalog.=) c.conkey[1] "
          "WHERE c.contype OPERATOR(pg_catalog.=) 'f' AND pg_catalog.cardinality(c.conkey) OPERATOR(pg_catalog.=) 1 "
          "AND c.confrelid OPERATOR(pg_catalog.=) 'public.\"объект\"'::pg_catalog.regclass "
          "AND t.relnamespace OPERATOR(pg_catalog.=) 'public'::pg_catalog.regnamespace")))
    throw Exception(QStringLiteral("Не удалось прочесть ссылки базы данных: %1").arg(keys.lastError().text()));
  while (keys.next()) objectKeys.insert(keys.value(0).toString() + QLatin1Char('.') + keys.value(1).toString());
  QList<TDanglingReferences> result;
  auto quoted = [](const QString& Name) { return QLatin1Char('"') + QString(Name).replace(u'"', QStringLiteral("\"\"")) + QLatin1Char('"'); };
  auto fail = [](const TKey& k, const QSqlQuery& q) {
    return Exception(QStringLiteral("Не удалось проверить ссылки %1.%2: %3").arg(k.Table, k.Column, q.lastError().text()));
  };
  for (const TKey& k : list) {
    const QString rowKey = k.RowKey.isEmpty() ? quoted(k.Column) : quoted(k.RowKey);
    // The object each row is: the object table's own rows, or a table
    // keyed by its object; none when the dangling key is that very column.
    QString objectKey;
    if (k.Table == QStringLiteral("объект"))
      objectKey = quoted(QStringLiteral("код_объекта"));
    else if (!k.RowKey.isEmpty() && objectKeys.contains(k.Table + QLatin1Char('.') + k.RowKey))
      objectKey = quoted(k.RowKey);
    if (objectKey == quoted(k.Column)) objectKey.clear();
    const QString from = QStringLiteral("FROM public.%1 t").arg(quoted(k.Table));
    const QString where = QStringLiteral("WHERE t.%1 IS NOT NULL AND NOT EXISTS "
                                         "(SELECT 1 FROM public.%2 f WHERE f.%3 OPERATOR(pg_catalog.=) t.%1)")
                              .arg(quoted(k.Column), quoted(k.RefTable), quoted(k.RefColumn));
    const QString dangling = from + QLatin1Char(' ') + where;
    QSqlQuery q(Db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT pg_catalog.count(*), pg_catalog.count(DISTINCT t.%1) ").arg(quoted(k.Column)) +
                dangling) ||
        !q.next())
      throw fail(k, q);
    TDanglingReferences entry{k.Table, k.Column, k.RefTable, q.value(0).toInt(), {}, {}, q.value(1).toInt(), {}};
    q.finish();
    if (entry.Count > 0) {
      if (!q.exec(QStringLiteral("SELECT d.r::pg_catalog.text FROM (SELECT DISTINCT t.%1 AS r ").arg(quoted(k.Column)) +
                  dangling + QStringLiteral(") d ORDER BY d.r LIMIT %1").arg(kDanglingExamples)))
        throw fail(k, q);
      while (q.next()) entry.Missing.append(q.value(0).toString());
      q.finish();
      const QString object = objectKey.isEmpty() ? QStringLiteral("NULL::pg_catalog.int4") : QStringLiteral("t.") + objectKey;
      if (!q.exec(QStringLiteral("SELECT t.%1::pg_catalog.text, t.%2::pg_catalog.text, o.\"код_объекта\", "
                                 "y.\"описание\", o.\"наименование\" ")
                      .arg(rowKey, quoted(k.Column)) +
                  from +
                  QStringLiteral(" LEFT JOIN public.\"объект\" o ON o.\"код_объекта\" OPERATOR(pg_catalog.=) %1 "
                                 "LEFT JOIN public.\"справочник_типов_объектов\" y ON y.\"код_типа_объекта\" "
                                 "OPERATOR(pg_catalog.=) o.\"код_типа_объекта\" ")
                      .arg(object) +
                  where +
                  QStringLiteral(" ORDER BY t.%1 LIMIT %2").arg(rowKey).arg(Limit)))
        throw fail(k, q);
      while (q.next()) {
        if (entry.Examples.size() < kDanglingExamples) entry.Examples.append(q.value(0).toString());
        entry.Rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).isNull() ? 0 : q.value(2).toInt(),
                           q.value(3).toString(), q.value(4).toString()});
      }
      q.finish();
      result.append(entry);
      continue;
    }
    // Mended since (or by the file itself): the key now holds every row.
    if (!q.exec(QStringLiteral("ALTER TABLE public.%1 VALIDATE CONSTRAINT %2").arg(quoted(k.Table), quoted(k.Name))))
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

bool DanglingRowLostItsOwner(const TDanglingReferences& R) {
  return R.Table == QStringLiteral("объект") && R.Column == QStringLiteral("код_объекта_владельца");
}

QString DanglingRowMissingText(const TDanglingReferences& R, const TDanglingRow& Row) {
  if (DanglingRowLostItsOwner(R)) return QStringLiteral("его владелец (код %1) удалён").arg(Row.Missing);
  return QStringLiteral("в поле «%1» код %2, такой строки в таблице «%3» нет").arg(R.Column, Row.Missing, R.RefTable);
}

QString DanglingRowText(const TDanglingReferences& R, const TDanglingRow& Row) {
  const QString what = Row.ObjectID > 0 ? QStringLiteral("%1 «%2» (код %3)")
                                              .arg(Row.Kind.isEmpty() ? QStringLiteral("объект") : KindInSentence(Row.Kind),
                                                   Row.Name)
                                              .arg(Row.ObjectID)
                                        : QStringLiteral("строка таблицы «%1» (код %2)").arg(R.Table, Row.Key);
  return what + QStringLiteral(": ") + DanglingRowMissingText(R, Row);
}

QStringList DanglingReferencesText(const QList<TDanglingReferences>& References) {
  QStringList lines;
  auto joined = [](const QStringList& Keys) { return Keys.join(QStringLiteral(", ")); };
  for (const TDanglingReferences& r : References) {
    QString missing = joined(r.Missing);
    if (r.MissingCount > r.Missing.size()) missing += QStringLiteral(" и ещё %1").arg(r.MissingCount - r.Missing.size());
    lines << QStringLiteral("строк таблицы «%1», чьё поле «%2» ссылается на отсутствующие строки таблицы «%3»: %4; "
                            "отсутствуют строки с кодами (всего %5): %6")
                 .arg(r.Table, r.Column, r.RefTable)
                 .arg(r.Count)
                 .arg(r.MissingCount)
                 .arg(missing);
    for (const TDanglingRow& row : r.Rows) lines << QStringLiteral("  ") + DanglingRowText(r, row);
    if (r.Count > r.Rows.size()) lines << QStringLiteral("  и ещё %1 таких строк").arg(r.Count - r.Rows.size());
  }
  if (!lines.isEmpty())
    lines << QStringLiteral("эти строки оставлены как есть; исправьте ссылки или удалите строки, и следующее "
                            "обновление проверит их ключи; новой записи с такой ссылкой база данных не примет");
  return lines;
}

}  // namespace tavex
