/*
 * Checks that the foreign keys of the apparatus tables follow a chain of rows, from a particular
 * kind through its general rows to the object, both in a database that already has data and in a
 * fresh one. The migration tests load every schema file but one, insert rows with gaps in their
 * chains, then apply the held-back file twice and compare the rows and the keys read from
 * PostgreSQL's catalogue. The other two tests start from the complete schema and use explicit
 * transactions to show what is checked at commit, then delete objects to see what goes with them.
 * Results are read as text, so expectations compare strings.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <tuple>
#include <utility>

#include "db/schema/schema.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

// The schema of a database made before some keys followed their chains:
// every file but the one whose name holds Change, which is kept apart.
struct TSplitSchema {
  // Both directories are removed with the object, so it has to live as long as the test still
  // loads files from either; the migration tests read Chain twice.
  QTemporaryDir Before;
  QTemporaryDir Chain;
  // Change is matched as a part of the file name, so it has to pick out the held-back file alone.
  // Any other chain change stays in Before and is already in force when a test inserts its data.
  explicit TSplitSchema(const char* Change = "equipment_chain_keys") {
    for (const QString& path : SchemaFiles(PostgreSQLSchemaFolder())) {
      const QString name = QFileInfo(path).fileName();
      const QString to = (name.contains(QLatin1String(Change)) ? Chain : Before).filePath(name);
      // A fatal gtest assertion cannot be used in a constructor, so a failed copy marks the test
      // failed and the loop goes on.
      EXPECT_TRUE(QFile::copy(path, to)) << name.toStdString();
    }
  }
};

// Reads the first column of the first row as text. No row at all counts as a failure, but an SQL
// NULL comes back as an empty string without one. Queries here therefore use coalesce where NULL
// has to be told from an empty value.
QString Scalar(QSqlDatabase& Db, const QString& Sql) {
  QSqlQuery q(Db);
  if (!q.exec(Sql) || !q.next()) {
    ADD_FAILURE() << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    return QString();
  }
  return q.value(0).toString();
}

// A failure is recorded and the test goes on. Inside a transaction PostgreSQL then refuses the
// statements that follow, so the first error reported is the one to look at.
void Exec(QSqlDatabase& Db, const char* Sql) {
  QSqlQuery q(Db);
  EXPECT_TRUE(q.exec(QString::fromUtf8(Sql))) << Sql << ": " << q.lastError().text().toStdString();
}

// The tables the keys of Table on the columns Columns selects (an SQL
// condition on "c", the constraint) refer to, " deferred" added when the
// reference is checked at commit; comma-separated.
QString References(QSqlDatabase& Db, const char* Table, const QString& Columns) {
  // string_agg joins every matching key, so comparing with a single name also proves there is just
  // one: an old key left beside a new one would give two names. With no matching key the result is
  // NULL, which Scalar turns into an empty string. The two-argument arg() fills both places in one
  // pass, so text inside Columns is not taken for a placeholder.
  return Scalar(Db, QStringLiteral("SELECT string_agg(r.relname || CASE WHEN c.condeferred THEN ' deferred' ELSE '' "
                                   "END, ',') FROM pg_constraint c JOIN pg_class r ON r.oid = c.confrelid "
                                   "WHERE c.contype = 'f' AND c.conrelid = '%1'::regclass AND %2")
                        .arg(QString::fromUtf8(Table), Columns));
}

// Those of Table's own key, its primary key's columns.
QString KeyReference(QSqlDatabase& Db, const char* Table) {
  // conkey is compared as a whole array, so a foreign key on only some of the primary key's
  // columns, or on the same ones in another order, does not match.
  return References(Db, Table,
                    QStringLiteral("c.conkey = (SELECT pk.conkey FROM pg_constraint pk WHERE pk.conrelid = c.conrelid "
                                   "AND pk.contype = 'p')"));
}

// Those of the key on Column of Table.
QString ColumnReference(QSqlDatabase& Db, const char* Table, const char* Column) {
  // The one-element array leaves out keys of several columns that include this one. The column is
  // lowered here because attname is compared as plain text, while the regclass cast folds the
  // table's name as SQL does: DriveID has to be looked up as driveid.
  return References(Db, Table,
                    QStringLiteral("c.conkey = (SELECT ARRAY[a.attnum] FROM pg_attribute a WHERE a.attrelid = "
                                   "c.conrelid AND a.attname = '%1')")
                        .arg(QString::fromUtf8(Column).toLower()));
}

// A database with apparatus whose general rows were never written takes the
// re-pointed keys: the missing rows are added empty, rows already there keep
// their values, and running the change again alters nothing.
TEST(EquipmentChainMigrationTest, ADatabaseWithDataTakesTheChainKeys) {
  TSplitSchema schema;
  QSqlDatabase db = testing::Database();
  ASSERT_NO_THROW(CreateDatabaseSchema(db, schema.Before.path()));
  Exec(db,
       "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (1, 71, 'В-1'), (2, 61, 'Т-1'), "
       "(3, 90, 'Счётчик'), (4, 77, 'Р-1')");
  // Objects 1, 2 and 3 get only the row of their kind, which the schema in Before still accepts.
  // Object 4 gets its whole chain with values set, to show that the change does not overwrite
  // them.
  Exec(db, "INSERT INTO Масляный_выключатель (Код_коммутатора) VALUES (1)");
  Exec(db, "INSERT INTO Двухобмоточный_трансформатор (Код_трансформатора) VALUES (2)");
  Exec(db, "INSERT INTO Измерительный_прибор (Код_прибора) VALUES (3)");
  Exec(db, "INSERT INTO Оборудование (Код_оборудования, Заводской_номер) VALUES (4, '77-1')");
  Exec(db, "INSERT INTO Коммутатор (Код_коммутатора, Состояние) VALUES (4, true)");
  Exec(db, "INSERT INTO Разъединитель (Код_коммутатора) VALUES (4)");

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_NO_THROW(CreateDatabaseSchema(db, schema.Chain.path()));
    // Rows 1, 2 and 3 are added by the change and 4 was there. Among the switches below only 1 is
    // new, since 2 and 3 have kinds whose chains do not pass through Коммутатор.
    EXPECT_EQ(Scalar(db, "SELECT string_agg(Код_оборудования::text, ',' ORDER BY Код_оборудования) "
                         "FROM Оборудование"),
              "1,2,3,4");
    EXPECT_EQ(Scalar(db, "SELECT string_agg(Код_коммутатора::text, ',' ORDER BY Код_коммутатора) FROM Коммутатор"),
              "1,4");
    EXPECT_EQ(Scalar(db, "SELECT string_agg(Код_трансформатора::text, ',') FROM Трансформатор"), "2");
    // The dash stands for NULL: the added row has no serial number, not an empty one.
    EXPECT_EQ(Scalar(db, "SELECT coalesce(Заводской_номер, '-') FROM Оборудование WHERE Код_оборудования = 1"), "-");
    EXPECT_EQ(Scalar(db, "SELECT Заводской_номер FROM Оборудование WHERE Код_оборудования = 4"), "77-1");
    EXPECT_EQ(Scalar(db, "SELECT Состояние FROM Коммутатор WHERE Код_коммутатора = 4"), "true");
    // Links between apparatus rows are deferred, while the last step to the object is checked at
    // once. So the rows of a chain may come in any order, but the object has to be there before
    // its Оборудование row.
    for (const auto& [table, reference] : {std::pair{"Масляный_выключатель", "коммутатор deferred"},
                                           {"Выключатель", "коммутатор deferred"},
                                           {"Разъединитель", "коммутатор deferred"},
                                           {"Коммутатор", "оборудование deferred"},
                                           {"Двухобмоточный_трансформатор", "трансформатор deferred"},
                                           {"Трансформатор", "оборудование deferred"},
                                           {"Измерительный_прибор", "оборудование deferred"},
                                           {"Маслоочистительная_установка", "оборудование deferred"},
                                           {"Оборудование", "объект"},
                                           {"Высокочастотный_заградитель", "объект"},
                                           {"Ячейка", "объект"}})
      EXPECT_EQ(KeyReference(db, table), reference) << table;
  }
}

// A writer may put the kind row in before its general rows inside one
// transaction; a kind row still without them at commit is refused, and
// deleting the object takes every row of its chain.
TEST(EquipmentChainKeysTest, TheChainIsCheckedAtCommitAndDeletedWithTheObject) {
  QSqlDatabase db = testing::SchemaDatabase();
  Exec(db, "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (10, 72, 'В-10'), (11, 72, 'В-11')");
  // Without an explicit transaction each statement commits by itself, and the first insert below
  // would be refused for want of its Коммутатор row.
  ASSERT_TRUE(db.transaction());
  Exec(db, "INSERT INTO Вакуумный_выключатель (Код_коммутатора) VALUES (10)");
  Exec(db, "INSERT INTO Выключатель (Код_коммутатора) VALUES (10)");
  Exec(db, "INSERT INTO Коммутатор (Код_коммутатора) VALUES (10)");
  Exec(db, "INSERT INTO Оборудование (Код_оборудования) VALUES (10)");
  EXPECT_TRUE(db.commit()) << db.lastError().text().toStdString();

  ASSERT_TRUE(db.transaction());
  // Object 11 and its Оборудование row exist, but the Коммутатор row between them and the kind
  // does not, so the gap in the middle alone makes the commit fail.
  Exec(db, "INSERT INTO Вакуумный_выключатель (Код_коммутатора) VALUES (11)");
  Exec(db, "INSERT INTO Оборудование (Код_оборудования) VALUES (11)");
  EXPECT_FALSE(db.commit());
  // PostgreSQL has already ended the transaction when its commit fails; this leaves the connection
  // out of one in any case before the next query.
  db.rollback();
  EXPECT_EQ(Scalar(db, "SELECT count(*) FROM Вакуумный_выключатель WHERE Код_коммутатора = 11"), "0");

  Exec(db, "DELETE FROM Объект WHERE Код_объекта = 10");
  // Counts cannot be negative, so a sum of 0 means each table is empty. They are not filtered by
  // key, which works because the rows of 11 were refused above.
  EXPECT_EQ(Scalar(db, "SELECT (SELECT count(*) FROM Вакуумный_выключатель) + (SELECT count(*) FROM Выключатель) + "
                       "(SELECT count(*) FROM Коммутатор) + (SELECT count(*) FROM Оборудование)"),
            "0");
}

// A relay protection device, machines and a drive whose general rows were
// never written: the rows are added as their keys, rows already there keep
// their values, a link to an object that is no apparatus goes, and running
// the change again alters nothing.
TEST(ProtectionMachineChainMigrationTest, ADatabaseWithDataTakesTheChainKeys) {
  TSplitSchema schema("protection_machine_chain_keys");
  QSqlDatabase db = testing::Database();
  ASSERT_NO_THROW(CreateDatabaseSchema(db, schema.Before.path()));
  Exec(db,
       "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (1, 89, 'МТЗ'), (2, 102, 'ТТ'), "
       "(3, 91, 'Генератор'), (4, 94, 'АД'), (5, 99, 'Привод'), (6, 89, 'ДЗЛ'), (7, 31, 'Опора'), (8, 71, 'В-8')");
  // The equipment chain change is part of Before in this test, so the Оборудование row of 8 has to
  // be in before its Коммутатор row: each statement commits by itself, and the deferred key is
  // checked right then.
  Exec(db, "INSERT INTO Оборудование (Код_оборудования) VALUES (2), (8)");
  Exec(db, "INSERT INTO Коммутатор (Код_коммутатора) VALUES (8)");
  Exec(db, "INSERT INTO Справочник_типов_УРЗА (Код_типа_УРЗА, Описание, Подтип) VALUES (1, 'МТЗ', 0)");
  // The 7 here and the 8 below are codes of a parameter type and a setting type, not the objects 7
  // and 8.
  Exec(db, "INSERT INTO Спр_параметров_УРЗА (Код_типа_параметра, Код_типа_УРЗА, Описание, Тип) VALUES (7, 1, 'Ток', 0)");
  Exec(db, "INSERT INTO Спр_уставок_УРЗА (Код_типа_уставки, Код_типа_УРЗА, Описание) VALUES (8, 1, 'Iср')");
  // Device 1 has links and a parameter but no УРЗА row, while device 6 gets its own row below.
  // Object 7, linked next, has no Оборудование row and is no apparatus, so that link is the one to
  // go.
  Exec(db, "INSERT INTO УРЗА_ТТ (Код_УРЗА, Код_ТТ) VALUES (1, 2)");
  Exec(db, "INSERT INTO УРЗА_ТН (Код_УРЗА, Код_ТН) VALUES (1, 7)");
  Exec(db, "INSERT INTO УРЗА_Коммутаторы (Код_УРЗА, Код_коммутатора, Номер_значения_времени) VALUES (6, 8, 0)");
  Exec(db, "INSERT INTO Параметры_УРЗА (Код_УРЗА, Код_типа_параметра, Значение_float) VALUES (1, 7, 2.5)");
  Exec(db, "INSERT INTO УРЗА (Код_УРЗА, Время) VALUES (6, '0.5')");
  Exec(db, "INSERT INTO Уставки_УРЗА (Код_УРЗА, Код_типа_уставки) VALUES (6, 8)");
  Exec(db, "INSERT INTO Синхронный_генератор (Код_генератора) VALUES (3)");
  Exec(db, "INSERT INTO Оборудование (Код_оборудования, Заводской_номер) VALUES (4, 'АД-4')");
  Exec(db, "INSERT INTO Асинхронный_двигатель (Код_двигателя) VALUES (4)");
  Exec(db, "INSERT INTO DisconnectorDrives (DriveID) VALUES (5)");

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_NO_THROW(CreateDatabaseSchema(db, schema.Chain.path()));
    // Without coalesce the text for device 1 would be NULL, and string_agg would skip the added
    // row instead of showing it.
    EXPECT_EQ(Scalar(db, "SELECT string_agg(Код_УРЗА::text || ':' || coalesce(Время, '-'), ',' ORDER BY Код_УРЗА) "
                         "FROM УРЗА"),
              "1:-,6:0.5");
    EXPECT_EQ(Scalar(db, "SELECT string_agg(Код_машины::text, ',') FROM Синхронная_машина"), "3");
    // Only 3 and 5 are added. Devices 1 and 6 are missing rightly, since УРЗА refers straight to
    // the object, and so is 7.
    EXPECT_EQ(Scalar(db, "SELECT string_agg(Код_оборудования || ':' || coalesce(Заводской_номер, '-'), ',' "
                         "ORDER BY Код_оборудования) FROM Оборудование"),
              "2:-,3:-,4:АД-4,5:-,8:-");
    // УРЗА_ТН is counted rather than listed: string_agg over no rows is NULL, which would turn the
    // whole joined text into NULL.
    EXPECT_EQ(Scalar(db, "SELECT (SELECT string_agg(Код_УРЗА || ':' || Код_ТТ, ',') FROM УРЗА_ТТ) || '|' || "
                         "(SELECT count(*) FROM УРЗА_ТН) || '|' || "
                         "(SELECT string_agg(Код_УРЗА || ':' || Код_коммутатора, ',') FROM УРЗА_Коммутаторы)"),
              "1:2|0|6:8");
    EXPECT_EQ(Scalar(db, "SELECT Значение_float FROM Параметры_УРЗА WHERE Код_УРЗА = 1"), "2.5");
    // In a link table the device's end is deferred and the apparatus end is not. A link may thus
    // precede its device within a transaction, but not the transformer or switch it names.
    for (const auto& [table, column, reference] :
         {std::tuple{"УРЗА_ТТ", "Код_УРЗА", "урза deferred"},
          {"УРЗА_ТТ", "Код_ТТ", "оборудование"},
          {"УРЗА_ТН", "Код_УРЗА", "урза deferred"},
          {"УРЗА_ТН", "Код_ТН", "оборудование"},
          {"УРЗА_Типы_допреле", "Код_УРЗА", "урза deferred"},
          {"УРЗА_Коммутаторы", "Код_УРЗА", "урза deferred"},
          {"УРЗА_Коммутаторы", "Код_коммутатора", "коммутатор"},
          {"Параметры_УРЗА", "Код_УРЗА", "урза deferred"},
          {"Уставки_УРЗА", "Код_УРЗА", "урза deferred"},
          {"УРЗА", "Код_УРЗА", "объект"},
          {"Синхронный_генератор", "Код_генератора", "синхронная_машина deferred"},
          {"Синхронный_компенсатор", "Код_компенсатора", "синхронная_машина deferred"},
          {"Синхронный_двигатель", "Код_двигателя", "синхронная_машина deferred"},
          {"Синхронная_машина", "Код_машины", "оборудование deferred"},
          {"Асинхронный_двигатель", "Код_двигателя", "оборудование deferred"},
          {"DisconnectorDrives", "DriveID", "оборудование deferred"}})
      EXPECT_EQ(ColumnReference(db, table, column), reference) << table << "." << column;
  }
}

// A device's link without the device's row is refused at commit, a link to
// an object that is no apparatus at once; the device and a generator go
// whole with their objects, and a transformer the device names takes only
// its own link with it.
TEST(ProtectionMachineChainKeysTest, TheChainIsCheckedAtCommitAndDeletedWithTheObject) {
  QSqlDatabase db = testing::SchemaDatabase();
  Exec(db,
       "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (10, 89, 'МТЗ'), (11, 89, 'ДЗЛ'), "
       "(12, 102, 'ТТ'), (13, 91, 'Генератор'), (14, 103, 'ТН'), (15, 31, 'Опора')");
  // These rows come before the links because the transformer's end of a link is checked at once.
  Exec(db, "INSERT INTO Оборудование (Код_оборудования) VALUES (12), (14)");
  ASSERT_TRUE(db.transaction());
  Exec(db, "INSERT INTO УРЗА_ТТ (Код_УРЗА, Код_ТТ) VALUES (10, 12)");
  Exec(db, "INSERT INTO УРЗА (Код_УРЗА) VALUES (10)");
  Exec(db, "INSERT INTO УРЗА_ТН (Код_УРЗА, Код_ТН) VALUES (10, 14)");
  EXPECT_TRUE(db.commit()) << db.lastError().text().toStdString();

  ASSERT_TRUE(db.transaction());
  Exec(db, "INSERT INTO УРЗА_ТТ (Код_УРЗА, Код_ТТ) VALUES (11, 12)");
  EXPECT_FALSE(db.commit());
  db.rollback();
  EXPECT_EQ(Scalar(db, "SELECT count(*) FROM УРЗА_ТТ WHERE Код_УРЗА = 11"), "0");
  QSqlQuery support(db);
  // Run directly because Exec would record the expected refusal as a failure. Device 10 exists by
  // now, so only the missing Оборудование row of 15 can refuse the link.
  EXPECT_FALSE(support.exec("INSERT INTO УРЗА_ТН (Код_УРЗА, Код_ТН) VALUES (10, 15)"));

  ASSERT_TRUE(db.transaction());
  Exec(db, "INSERT INTO Синхронный_генератор (Код_генератора) VALUES (13)");
  Exec(db, "INSERT INTO Синхронная_машина (Код_машины) VALUES (13)");
  Exec(db, "INSERT INTO Оборудование (Код_оборудования) VALUES (13)");
  EXPECT_TRUE(db.commit()) << db.lastError().text().toStdString();

  Exec(db, "DELETE FROM Объект WHERE Код_объекта = 12");
  // Deleting 12 takes its Оборудование row and through it the link (10, 12); the link (10, 14) and
  // device 10 remain, hence 0,1,1.
  EXPECT_EQ(Scalar(db, "SELECT (SELECT count(*) FROM УРЗА_ТТ) || ',' || (SELECT count(*) FROM УРЗА_ТН) || ',' || "
                       "(SELECT count(*) FROM УРЗА)"),
            "0,1,1");
  Exec(db, "DELETE FROM Объект WHERE Код_объекта IN (10, 13)");
  // Transformer 14 is left out of the last count because its object was not deleted. Its link
  // still has to go, this time through the device's end.
  EXPECT_EQ(Scalar(db, "SELECT (SELECT count(*) FROM УРЗА) + (SELECT count(*) FROM УРЗА_ТН) + "
                       "(SELECT count(*) FROM Синхронный_генератор) + (SELECT count(*) FROM Синхронная_машина) + "
                       "(SELECT count(*) FROM Оборудование WHERE Код_оборудования <> 14)"),
            "0");
}

}  // namespace
}  // namespace tavex
