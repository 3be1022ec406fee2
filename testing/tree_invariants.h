#pragma once
// The invariants of the object tree that several users' work must keep, each
// one SQL query over the database as it stands, for a test to run after
// clients have worked on one database at once:
//
//   EXPECT_EQ(tavex::testing::BrokenTreeInvariants(db), QStringList());
//
// Each broken invariant gives one line: what is broken and up to five of
// the rows that break it. (Header only; tests.)

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace tavex::testing {

struct TTreeInvariant {
  const char* Name;
  // Rows that break it, one text each.
  const char* Query;
};

inline constexpr TTreeInvariant kTreeInvariants[] = {
    {"объект с удалённым владельцем",
     "SELECT o.Код_объекта || ' -> ' || o.Код_объекта_владельца FROM Объект o "
     "WHERE o.Код_объекта_владельца > 0 AND o.Код_объекта_владельца <> o.Код_объекта "
     "AND NOT EXISTS (SELECT 1 FROM Объект w WHERE w.Код_объекта = o.Код_объекта_владельца) "
     "ORDER BY o.Код_объекта"},
    // Up the owners from any object a root is reached (an object with no
    // owner, or its own): an owner cycle or a gone owner leaves the objects
    // under it in no catalogue, map look-up or report.
    {"объект не достижим ни от одного корня",
     "WITH RECURSIVE reached (id) AS ("
     "  SELECT Код_объекта FROM Объект WHERE Код_объекта_владельца IS NULL OR Код_объекта_владельца <= 0 "
     "    OR Код_объекта_владельца = Код_объекта "
     "  UNION "
     "  SELECT o.Код_объекта FROM Объект o JOIN reached r ON o.Код_объекта_владельца = r.id "
     "    AND o.Код_объекта <> r.id) "
     "SELECT o.Код_объекта || ' -> ' || o.Код_объекта_владельца FROM Объект o "
     "WHERE NOT EXISTS (SELECT 1 FROM reached r WHERE r.id = o.Код_объекта) ORDER BY o.Код_объекта"},
    // A stored object (its save's audit row) that is gone has its deletion's.
    {"объект удалён без строки аудита",
     "SELECT DISTINCT a.Код_записи::text FROM Архив_изменений a WHERE a.Таблица = 'Объект' "
     "AND NOT EXISTS (SELECT 1 FROM Объект o WHERE o.Код_объекта = a.Код_записи) "
     "AND NOT EXISTS (SELECT 1 FROM Архив_изменений d WHERE d.Таблица = 'Объект - удаление!' "
     "AND d.Код_записи = a.Код_записи) ORDER BY 1"},
    // Each switching starts from the state the one before it left, and the
    // last leaves the state the device has.
    {"разрыв цепочки коммутаций",
     "SELECT Код_коммутатора || ': ' || Код_коммутации FROM ("
     "  SELECT Код_коммутатора, Код_коммутации, Старое_состояние, "
     "    lag(Новое_состояние) OVER (PARTITION BY Код_коммутатора ORDER BY Код_коммутации) AS было "
     "  FROM Архив_коммутаций) s WHERE было IS NOT NULL AND было IS DISTINCT FROM Старое_состояние "
     "UNION ALL "
     "SELECT k.Код_коммутатора || ': состояние' FROM Коммутатор k JOIN LATERAL ("
     "  SELECT Новое_состояние FROM Архив_коммутаций a WHERE a.Код_коммутатора = k.Код_коммутатора "
     "  ORDER BY a.Код_коммутации DESC LIMIT 1) last ON true "
     "WHERE last.Новое_состояние IS DISTINCT FROM k.Состояние ORDER BY 1"},
    {"одинаковые порядковые номера соседей",
     "SELECT Код_объекта_владельца || '/' || Код_типа_объекта || '/' || Порядковый_номер FROM Объект "
     "WHERE Код_объекта_владельца > 0 GROUP BY Код_объекта_владельца, Код_типа_объекта, Порядковый_номер "
     "HAVING count(*) > 1 ORDER BY 1"},
    // Defects, works, measures, fittings, insulators and buses go with
    // their object.
    {"строка объекта без объекта",
     "SELECT r.t || ' ' || r.k || ' -> ' || r.o FROM ("
     "  SELECT 'Неисправность' AS t, Код_неисправности AS k, Код_объекта AS o FROM Неисправность "
     "  UNION ALL SELECT 'Работа', Код_работы, Код_объекта FROM Работа "
     "  UNION ALL SELECT 'Измерение', Код_измерения, Код_объекта FROM Измерение "
     "  UNION ALL SELECT 'Арматура', Код_арматуры, Код_объекта FROM Арматура "
     "  UNION ALL SELECT 'Изолятор', Код_изолятора, Код_объекта FROM Изолятор "
     "  UNION ALL SELECT 'Шина', Код_шины, Код_объекта FROM Шина) r "
     "WHERE r.o > 0 AND NOT EXISTS (SELECT 1 FROM Объект w WHERE w.Код_объекта = r.o) ORDER BY 1"},
    {"одинаковый GUID",
     "SELECT GUID FROM Объект WHERE GUID IS NOT NULL AND GUID <> '' GROUP BY GUID HAVING count(*) > 1 ORDER BY 1"},
};

// The invariants Db breaks, one line each; empty when all hold. A query the
// server refuses is a line too.
inline QStringList BrokenTreeInvariants(const QSqlDatabase& Db) {
  QStringList broken;
  for (const TTreeInvariant& invariant : kTreeInvariants) {
    QSqlQuery q(Db);
    if (!q.exec(QString::fromUtf8(invariant.Query))) {
      broken << QStringLiteral("%1: запрос не выполнен: %2")
                    .arg(QString::fromUtf8(invariant.Name), q.lastError().text());
      continue;
    }
    QStringList rows;
    int count = 0;
    while (q.next())
      if (++count <= 5) rows << q.value(0).toString();
    if (count > 0)
      broken << QStringLiteral("%1 (%2): %3").arg(QString::fromUtf8(invariant.Name)).arg(count).arg(rows.join(u','));
  }
  return broken;
}

}  // namespace tavex::testing
