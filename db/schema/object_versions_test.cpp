// The versions the server holds: every table whose rows belong to a record
// with a version has the triggers that raise it (read from the catalogue,
// so a table added later without them fails here), and the triggers raise
// an object's version once a transaction, for any writer of its rows.

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

QSqlDatabase Db() { return testing::SchemaDatabase(); }

void Exec(const QString& Sql) {
  QSqlDatabase db = Db();
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant Value(const QString& Sql) {
  QSqlDatabase db = Db();
  QSqlQuery q(db);
  if (!q.exec(Sql) || !q.next()) {
    ADD_FAILURE() << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    return {};
  }
  return q.value(0);
}

// A kind of record whose version the server holds: the tables whose rows
// belong to such a record (a query giving their oids as "tab") and the
// trigger functions that raise its version there (a LIKE pattern). Each
// table needs them on insert, update and delete.
struct TVersionedKind {
  const char* What;
  const char* Tables;
  const char* Functions;
};

// Every table with a key that cascades from "Объект" (directly or through a
// table that does) holds rows of an object; so do a substation
// construction's structure, its building row and its doors, which the
// object names ("Строительное_сооружение"."ConstructionID"), and every table
// cascading from them.
constexpr const char* kObjectTables =
    "WITH RECURSIVE fk AS (SELECT c.conrelid AS child, c.confrelid AS parent FROM pg_constraint c "
    "  WHERE c.contype = 'f' AND c.confdeltype = 'c' AND c.conrelid <> c.confrelid), "
    "owned (tab) AS (SELECT child FROM fk WHERE parent = 'Объект'::regclass "
    "  UNION SELECT to_regclass(t) FROM (VALUES ('Constructions'), ('Buildings'), ('Дверь_строения')) v (t) "
    "  UNION SELECT fk.child FROM fk JOIN owned o ON o.tab = fk.parent) "
    "SELECT tab FROM owned";

const TVersionedKind kVersionedKinds[] = {
    {"объект", kObjectTables, "objectversion\\_%"},
};

TEST(ObjectVersionsTest, EveryTableOfAVersionedRecordRaisesItsVersion) {
  QSqlDatabase db = Db();
  for (const TVersionedKind& kind : kVersionedKinds) {
    QSqlQuery q(db);
    // Per table: the events (insert 4, delete 8, update 16 of tgtype) its
    // version triggers cover.
    const QString sql = QStringLiteral(
                            "SELECT t.tab::regclass::text, coalesce(bit_or(g.tgtype::integer & 28), 0) FROM (%1) t "
                            "LEFT JOIN pg_trigger g ON g.tgrelid = t.tab AND NOT g.tgisinternal AND g.tgfoid IN "
                            "(SELECT p.oid FROM pg_proc p WHERE p.proname LIKE '%2') GROUP BY t.tab ORDER BY 1")
                            .arg(QString::fromUtf8(kind.Tables), QString::fromUtf8(kind.Functions));
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    QStringList missing;
    int tables = 0;
    while (q.next()) {
      ++tables;
      if (q.value(1).toInt() != 28) missing << q.value(0).toString();
    }
    EXPECT_GT(tables, 50) << kind.What;
    EXPECT_TRUE(missing.isEmpty()) << "tables of " << kind.What << " without version triggers (SELECT "
                                   << "InstallObjectVersionTriggers() after adding them): "
                                   << missing.join(QStringLiteral(", ")).toStdString();
  }
  // The object's own row raises its version itself, on insert and update.
  EXPECT_EQ(Value(QStringLiteral("SELECT bit_or(tgtype::integer & 20) FROM pg_trigger WHERE tgrelid = 'Объект'::regclass "
                                 "AND tgfoid = 'objectrowversion'::regproc"))
                .toInt(),
            20);
  // Its update trigger leaves out an update of the number alone by
  // comparing every other column: a column added later must be in it.
  EXPECT_EQ(Value(QStringLiteral(
                      "SELECT coalesce(string_agg(a.attname, ', '), '') FROM pg_attribute a, pg_trigger g "
                      "WHERE a.attrelid = 'Объект'::regclass AND a.attnum > 0 AND NOT a.attisdropped "
                      "AND g.tgrelid = a.attrelid AND g.tgname = 'объект_версия' "
                      "AND a.attname NOT IN ('порядковый_номер', 'версия', 'версия_транзакции') "
                      "AND position(format('old.%I', a.attname) IN pg_get_triggerdef(g.oid)) = 0"))
                .toString()
                .toStdString(),
            "")
      << "columns of Объект its update trigger does not compare (SELECT InstallObjectRowVersionTrigger() after "
         "adding them)";
}

qint64 Version(int Object) {
  return Value(QStringLiteral("SELECT Версия FROM Объект WHERE Код_объекта = %1").arg(Object)).toLongLong();
}

// A bulk writer of kind rows, a writer of an item row, of a row belonging
// through another table (a work's operation), and of the object's own row:
// each raises the versions of the objects whose rows it wrote, once a
// transaction; a number given up among siblings raises nothing.
TEST(ObjectVersionsTest, EachWriterRaisesTheVersionOnceATransaction) {
  Exec(QStringLiteral(
      "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование, Порядковый_номер) "
      "SELECT 700 + n, 31, 'Опора ' || n, n FROM generate_series(1, 5) n;"
      "INSERT INTO Опора (Код_опоры) SELECT 700 + n FROM generate_series(1, 5) n;"
      "INSERT INTO Работа (Код_работы, Код_объекта) VALUES (7001, 705)"));
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Version(700 + i), 1) << i;

  // One statement over four objects' kind rows, a second in the same
  // transaction: each object once.
  Exec(QStringLiteral("BEGIN; UPDATE Опора SET Габарит_по_высоте = 10 WHERE Код_опоры <= 704; "
                      "UPDATE Опора SET Габарит_по_высоте = 11 WHERE Код_опоры <= 704; COMMIT"));
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Version(700 + i), 2) << i;
  EXPECT_EQ(Version(705), 1);

  // A statement that writes nothing raises nothing; the object's own row
  // does, and so does an item row and an operation of its work.
  Exec(QStringLiteral("UPDATE Опора SET Габарит_по_высоте = 12 WHERE Код_опоры = 0"));
  Exec(QStringLiteral("UPDATE Объект SET Примечание = 'x' WHERE Код_объекта = 701"));
  EXPECT_EQ(Version(701), 3);
  Exec(QStringLiteral("INSERT INTO Операция (Код_работы) VALUES (7001)"));
  EXPECT_EQ(Version(705), 2);
  Exec(QStringLiteral("DELETE FROM Операция WHERE Код_работы = 7001"));
  EXPECT_EQ(Version(705), 3);

  // Siblings closing up: only the number changes.
  Exec(QStringLiteral("UPDATE Объект SET Порядковый_номер = Порядковый_номер - 1 WHERE Код_объекта IN (702, 703)"));
  EXPECT_EQ(Version(702), 2);
  EXPECT_EQ(Version(703), 2);
  // The number with another column raises; so does a writer that stamps
  // the transaction itself without raising the version by one.
  Exec(QStringLiteral("UPDATE Объект SET Порядковый_номер = 7, Примечание = 'y' WHERE Код_объекта = 703"));
  EXPECT_EQ(Version(703), 3);
  Exec(QStringLiteral("UPDATE Объект SET Версия_транзакции = pg_current_xact_id(), Примечание = 'z' "
                      "WHERE Код_объекта = 703"));
  EXPECT_EQ(Version(703), 4);
  Exec(QStringLiteral("UPDATE Объект SET Версия = Версия + 5, Версия_транзакции = pg_current_xact_id() "
                      "WHERE Код_объекта = 703"));
  EXPECT_EQ(Version(703), 5);

  // A savepoint rolled back takes its raise with it; the next statement
  // raises again.
  Exec(QStringLiteral("BEGIN; SAVEPOINT s; UPDATE Опора SET Габарит_по_высоте = 13 WHERE Код_опоры = 702; "
                      "ROLLBACK TO SAVEPOINT s; UPDATE Опора SET Габарит_по_высоте = 14 WHERE Код_опоры = 702; COMMIT"));
  EXPECT_EQ(Version(702), 3);
  // A statement over an object this transaction raised already and one it
  // did not raises the second (the raised one is passed by, not the
  // statement).
  Exec(QStringLiteral("BEGIN; UPDATE Опора SET Габарит_по_высоте = 15 WHERE Код_опоры = 701; "
                      "UPDATE Опора SET Габарит_по_высоте = 16 WHERE Код_опоры IN (701, 705); COMMIT"));
  EXPECT_EQ(Version(701), 4);
  EXPECT_EQ(Version(705), 4);
  // A row moved from one object to another raises both, the one this
  // transaction raised already once.
  Exec(QStringLiteral("BEGIN; UPDATE Опора SET Габарит_по_высоте = 17 WHERE Код_опоры = 705; "
                      "UPDATE Работа SET Код_объекта = 704 WHERE Код_работы = 7001; COMMIT"));
  EXPECT_EQ(Version(705), 5);
  EXPECT_EQ(Version(704), 3);
  // A raise in a savepoint released stays the transaction's: a later
  // savepoint rolled back and a write after it raise nothing more.
  Exec(QStringLiteral("BEGIN; SAVEPOINT a; UPDATE Опора SET Габарит_по_высоте = 18 WHERE Код_опоры = 704; "
                      "RELEASE SAVEPOINT a; SAVEPOINT b; UPDATE Опора SET Габарит_по_высоте = 19 WHERE Код_опоры = 704; "
                      "ROLLBACK TO SAVEPOINT b; UPDATE Опора SET Габарит_по_высоте = 20 WHERE Код_опоры = 704; COMMIT"));
  EXPECT_EQ(Version(704), 4);
  // A writer cannot set the version back.
  Exec(QStringLiteral("UPDATE Объект SET Версия = 1 WHERE Код_объекта = 702"));
  EXPECT_EQ(Version(702), 4);
}

// A switch's (or a meter's) telemetry code row is its own: a write of it
// raises the object's version as a kind row does, and the row goes with the
// object (a code kept by a deleted switch would stay taken for ever).
TEST(ObjectVersionsTest, ATelemetryCodeRowBelongsToItsObject) {
  Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование, Порядковый_номер) "
                      "VALUES (731, 71, 'Выключатель', 1)"));
  Exec(QStringLiteral("INSERT INTO Коды_телеметрии (Код_телеобъекта, Код_ММО) VALUES (731, 73101)"));
  const qint64 inserted = Version(731);
  Exec(QStringLiteral("UPDATE Коды_телеметрии SET Код_ММО = 73102 WHERE Код_телеобъекта = 731"));
  EXPECT_EQ(Version(731), inserted + 1);
  Exec(QStringLiteral("DELETE FROM Коды_телеметрии WHERE Код_телеобъекта = 731"));
  EXPECT_EQ(Version(731), inserted + 2);
  Exec(QStringLiteral("INSERT INTO Коды_телеметрии (Код_телеобъекта, Код_ММО) VALUES (731, 73103)"));
  EXPECT_EQ(Version(731), inserted + 3);
  Exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта = 731"));
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Коды_телеметрии WHERE Код_телеобъекта = 731")).toInt(), 0);
  // The code is free for another object then.
  Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование, Порядковый_номер) "
                      "VALUES (732, 71, 'Выключатель 2', 2)"));
  Exec(QStringLiteral("INSERT INTO Коды_телеметрии (Код_телеобъекта, Код_ММО) VALUES (732, 73103)"));
  // A row naming no object is refused.
  QSqlDatabase db = Db();
  QSqlQuery q(db);
  EXPECT_FALSE(q.exec(QStringLiteral("INSERT INTO Коды_телеметрии (Код_телеобъекта, Код_ММО) VALUES (739, 73109)")));
}

// A defect's causes and a measure's values are rows of the object through
// their defect and measure: a write of them alone (a cause added or taken
// away) raises the object's version, and they go with their record.
TEST(ObjectVersionsTest, ADefectsCausesAndAMeasuresValuesBelongToTheObject) {
  Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование, Порядковый_номер) "
                      "VALUES (741, 31, 'Опора', 1);"
                      "INSERT INTO Неисправность (Код_неисправности, Код_объекта) VALUES (7411, 741);"
                      "INSERT INTO Измерение (Код_измерения, Код_объекта) VALUES (7412, 741);"
                      "INSERT INTO Спр_типов_значений_измерений (Код_типа_значения, Наименование) VALUES (7413, 'x')"));
  const qint64 stored = Version(741);
  Exec(QStringLiteral("INSERT INTO Причина_неисправности (Код_неисправности, Код_типа_причины) VALUES (7411, 1)"));
  EXPECT_EQ(Version(741), stored + 1);
  Exec(QStringLiteral("DELETE FROM Причина_неисправности WHERE Код_неисправности = 7411"));
  EXPECT_EQ(Version(741), stored + 2);
  Exec(QStringLiteral("INSERT INTO Значения_измерений (Код_измерения, Код_типа_значения, Значение) VALUES (7412, 7413, 1)"));
  EXPECT_EQ(Version(741), stored + 3);
  Exec(QStringLiteral("UPDATE Значения_измерений SET Значение = 2 WHERE Код_измерения = 7412"));
  EXPECT_EQ(Version(741), stored + 4);
  Exec(QStringLiteral("INSERT INTO Причина_неисправности (Код_неисправности, Код_типа_причины) VALUES (7411, 2)"));
  Exec(QStringLiteral("DELETE FROM Неисправность WHERE Код_неисправности = 7411; DELETE FROM Измерение WHERE "
                      "Код_измерения = 7412"));
  EXPECT_EQ(Value(QStringLiteral("SELECT (SELECT count(*) FROM Причина_неисправности WHERE Код_неисправности = 7411) + "
                                 "(SELECT count(*) FROM Значения_измерений WHERE Код_измерения = 7412)"))
                .toInt(),
            0);
  Exec(QStringLiteral("DELETE FROM Спр_типов_значений_измерений WHERE Код_типа_значения = 7413"));
}

// A substation construction's structure is the object's: a write of the
// structure's row, its building row or a door alone raises the object's
// version, a door moved to another structure raises both objects; the rows
// of a structure no object names (a customer's building) raise nothing.
TEST(ObjectVersionsTest, AStructuresRowsBelongToTheObjectNamingIt) {
  Exec(QStringLiteral(
      "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование, Порядковый_номер) "
      "VALUES (751, 31, 'ЗРУ', 1), (752, 31, 'КТП', 2);"
      "INSERT INTO Constructions (ConstructionID) VALUES (7511), (7521), (7599);"
      "INSERT INTO Строительное_сооружение (Код_сооружения, ConstructionID) VALUES (751, 7511), (752, 7521)"));
  const qint64 a = Version(751), b = Version(752);
  Exec(QStringLiteral("UPDATE Constructions SET Этажность = 2 WHERE ConstructionID = 7511"));
  EXPECT_EQ(Version(751), a + 1);
  Exec(QStringLiteral("INSERT INTO Buildings (BuildingID) VALUES (7511)"));
  EXPECT_EQ(Version(751), a + 2);
  Exec(QStringLiteral("INSERT INTO Дверь_строения (Код_двери, ConstructionID, Наименование) VALUES (75111, 7511, 'д')"));
  EXPECT_EQ(Version(751), a + 3);
  Exec(QStringLiteral("UPDATE Дверь_строения SET ConstructionID = 7521 WHERE Код_двери = 75111"));
  EXPECT_EQ(Version(751), a + 4);
  EXPECT_EQ(Version(752), b + 1);
  Exec(QStringLiteral("DELETE FROM Дверь_строения WHERE Код_двери = 75111"));
  EXPECT_EQ(Version(752), b + 2);
  // One transaction over the structure and its doors: once.
  Exec(QStringLiteral("BEGIN; UPDATE Constructions SET Этажность = 3 WHERE ConstructionID = 7511; "
                      "INSERT INTO Дверь_строения (ConstructionID, Наименование) VALUES (7511, 'е'); COMMIT"));
  EXPECT_EQ(Version(751), a + 5);

  // A structure of no object.
  const QString versions = QStringLiteral("SELECT string_agg(Код_объекта || ':' || Версия, ',' ORDER BY Код_объекта) FROM Объект");
  const QString before = Value(versions).toString();
  Exec(QStringLiteral("UPDATE Constructions SET Этажность = 1 WHERE ConstructionID = 7599;"
                      "INSERT INTO Buildings (BuildingID) VALUES (7599);"
                      "INSERT INTO Дверь_строения (ConstructionID, Наименование) VALUES (7599, 'ж');"
                      "DELETE FROM Дверь_строения WHERE ConstructionID = 7599"));
  EXPECT_EQ(Value(versions).toString(), before);
  // A door names a structure that is there; it goes with its structure.
  QSqlDatabase db = Db();
  QSqlQuery q(db);
  EXPECT_FALSE(q.exec(QStringLiteral("INSERT INTO Дверь_строения (ConstructionID, Наименование) VALUES (7598, 'з')")));
  Exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта IN (751, 752); DELETE FROM Constructions WHERE ConstructionID IN "
                      "(7511, 7521, 7599)"));
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Дверь_строения WHERE ConstructionID IN (7511, 7521, 7599)")).toInt(), 0);
}

// A trigger's statements are planned once a session, for the rows of its
// first call. In a session whose first write is a bulk one: later one-row
// writes still raise exactly their own objects (found through the key, not
// by reading "Объект" whole); rows with no object, rows moved between
// objects in one statement either way, and a structure two objects name
// raise each object concerned once, and nothing else.
TEST(ObjectVersionsTest, AfterABulkFirstStatementEachLaterOneRaisesExactlyItsObjects) {
  Exec(QStringLiteral(
      "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование, Порядковый_номер) "
      "SELECT 760000 + n, 31, 'Опора ' || n, n FROM generate_series(1, 4000) n;"
      "INSERT INTO Опора (Код_опоры) SELECT 760000 + n FROM generate_series(1, 4000) n;"
      "INSERT INTO Constructions (ConstructionID) VALUES (7601);"
      "INSERT INTO Строительное_сооружение (Код_сооружения, ConstructionID) VALUES (760001, 7601), (760002, 7601);"
      "ANALYZE Объект"));
  QSqlDatabase fresh = QSqlDatabase::cloneDatabase(Db(), QStringLiteral("bulk_first_session"));
  {
    ASSERT_TRUE(fresh.open()) << fresh.lastError().text().toStdString();
    const auto run = [&](const QString& Sql) {
      QSqlQuery q(fresh);
      EXPECT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
      return q.next() ? q.value(0) : QVariant();
    };
    const auto versions = [&](const char* Keys) {
      return run(QStringLiteral("SELECT string_agg(Код_объекта - 760000 || ':' || Версия, ',' ORDER BY Код_объекта) "
                                "FROM Объект WHERE Код_объекта - 760000 IN (%1)")
                     .arg(QString::fromUtf8(Keys)))
          .toString();
    };
    const QString scans =
        QStringLiteral("SELECT seq_scan FROM pg_stat_xact_user_tables WHERE relid = 'Объект'::regclass");
    // The session's first writes of each table are bulk ones.
    run(QStringLiteral("UPDATE Опора SET Габарит_по_высоте = 1 WHERE Код_опоры > 760000"));
    run(QStringLiteral("INSERT INTO Арматура (Код_объекта, Количество) SELECT 760000 + n, 1 FROM generate_series(1, 3000) n"));
    run(QStringLiteral("UPDATE Constructions SET Этажность = 1 WHERE ConstructionID = 7601"));
    EXPECT_EQ(versions("1, 2, 3, 3999"), "1:4,2:4,3:3,3999:2");

    run(QStringLiteral("BEGIN"));
    const qlonglong before = run(scans).toLongLong();
    run(QStringLiteral("UPDATE Опора SET Габарит_по_высоте = 2 WHERE Код_опоры = 760003"));
    // No object: raises nothing and refuses nothing.
    run(QStringLiteral("INSERT INTO Арматура (Код_объекта, Количество) VALUES (NULL, 1), (760004, 1), (NULL, 2)"));
    run(QStringLiteral("UPDATE Арматура SET Код_объекта = NULL WHERE Код_объекта = 760005"));
    EXPECT_EQ(run(scans).toLongLong(), before) << "a one-row write read Объект whole";
    run(QStringLiteral("COMMIT"));
    EXPECT_EQ(versions("2, 3, 4, 5, 6"), "2:4,3:4,4:4,5:4,6:3");

    // Rows swapped between two objects in one statement: each once.
    run(QStringLiteral("UPDATE Арматура SET Код_объекта = CASE Код_объекта WHEN 760007 THEN 760008 ELSE 760007 END "
                       "WHERE Код_объекта IN (760007, 760008)"));
    EXPECT_EQ(versions("6, 7, 8, 9"), "6:3,7:4,8:4,9:3");
    // A row moved from an object to none, and back to another.
    run(QStringLiteral("UPDATE Арматура SET Код_объекта = 760010 WHERE Код_объекта IS NULL AND Количество = 2"));
    EXPECT_EQ(versions("9, 10, 11"), "9:3,10:4,11:3");
    // A structure two objects name: a door of it raises both.
    run(QStringLiteral("INSERT INTO Дверь_строения (ConstructionID, Наименование) VALUES (7601, 'д')"));
    EXPECT_EQ(versions("1, 2, 3"), "1:5,2:5,3:4");
  }
  fresh.close();
  fresh = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("bulk_first_session"));
  Exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта > 760000; DELETE FROM Constructions WHERE ConstructionID = 7601"));
}

}  // namespace
}  // namespace tavex
