#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <utility>

#include "db/schema/schema.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace {

// The schema of a database made before the apparatus keys followed their
// chains: everything but the file that re-points them, which is kept apart.
struct TSplitSchema {
  QTemporaryDir Before;
  QTemporaryDir Chain;
  TSplitSchema() {
    for (const QString& path : SchemaFiles(PostgreSQLSchemaFolder())) {
      const QString name = QFileInfo(path).fileName();
      const QString to = (name.contains("equipment_chain_keys") ? Chain : Before).filePath(name);
      EXPECT_TRUE(QFile::copy(path, to)) << name.toStdString();
    }
  }
};

QString Scalar(QSqlDatabase& Db, const QString& Sql) {
  QSqlQuery q(Db);
  if (!q.exec(Sql) || !q.next()) {
    ADD_FAILURE() << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    return QString();
  }
  return q.value(0).toString();
}

void Exec(QSqlDatabase& Db, const char* Sql) {
  QSqlQuery q(Db);
  EXPECT_TRUE(q.exec(QString::fromUtf8(Sql))) << Sql << ": " << q.lastError().text().toStdString();
}

// The table the key of Table refers to, "deferred" added when the reference
// is checked at commit; every such reference, comma-separated.
QString KeyReference(QSqlDatabase& Db, const char* Table) {
  return Scalar(Db, QStringLiteral("SELECT string_agg(r.relname || CASE WHEN c.condeferred THEN ' deferred' ELSE '' "
                                   "END, ',') FROM pg_constraint c JOIN pg_constraint pk ON pk.conrelid = c.conrelid "
                                   "AND pk.contype = 'p' JOIN pg_class r ON r.oid = c.confrelid WHERE c.contype = 'f' "
                                   "AND c.conkey = pk.conkey AND c.conrelid = '%1'::regclass")
                        .arg(QString::fromUtf8(Table)));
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
  Exec(db, "INSERT INTO Масляный_выключатель (Код_коммутатора) VALUES (1)");
  Exec(db, "INSERT INTO Двухобмоточный_трансформатор (Код_трансформатора) VALUES (2)");
  Exec(db, "INSERT INTO Измерительный_прибор (Код_прибора) VALUES (3)");
  Exec(db, "INSERT INTO Оборудование (Код_оборудования, Заводской_номер) VALUES (4, '77-1')");
  Exec(db, "INSERT INTO Коммутатор (Код_коммутатора, Состояние) VALUES (4, true)");
  Exec(db, "INSERT INTO Разъединитель (Код_коммутатора) VALUES (4)");

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_NO_THROW(CreateDatabaseSchema(db, schema.Chain.path()));
    EXPECT_EQ(Scalar(db, "SELECT string_agg(Код_оборудования::text, ',' ORDER BY Код_оборудования) "
                         "FROM Оборудование"),
              "1,2,3,4");
    EXPECT_EQ(Scalar(db, "SELECT string_agg(Код_коммутатора::text, ',' ORDER BY Код_коммутатора) FROM Коммутатор"),
              "1,4");
    EXPECT_EQ(Scalar(db, "SELECT string_agg(Код_трансформатора::text, ',') FROM Трансформатор"), "2");
    EXPECT_EQ(Scalar(db, "SELECT coalesce(Заводской_номер, '-') FROM Оборудование WHERE Код_оборудования = 1"), "-");
    EXPECT_EQ(Scalar(db, "SELECT Заводской_номер FROM Оборудование WHERE Код_оборудования = 4"), "77-1");
    EXPECT_EQ(Scalar(db, "SELECT Состояние FROM Коммутатор WHERE Код_коммутатора = 4"), "true");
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
  QSqlDatabase db = testing::Database();
  ASSERT_NO_THROW(CreateDatabaseSchema(db));
  Exec(db, "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (10, 72, 'В-10'), (11, 72, 'В-11')");
  ASSERT_TRUE(db.transaction());
  Exec(db, "INSERT INTO Вакуумный_выключатель (Код_коммутатора) VALUES (10)");
  Exec(db, "INSERT INTO Выключатель (Код_коммутатора) VALUES (10)");
  Exec(db, "INSERT INTO Коммутатор (Код_коммутатора) VALUES (10)");
  Exec(db, "INSERT INTO Оборудование (Код_оборудования) VALUES (10)");
  EXPECT_TRUE(db.commit()) << db.lastError().text().toStdString();

  ASSERT_TRUE(db.transaction());
  Exec(db, "INSERT INTO Вакуумный_выключатель (Код_коммутатора) VALUES (11)");
  Exec(db, "INSERT INTO Оборудование (Код_оборудования) VALUES (11)");
  EXPECT_FALSE(db.commit());
  db.rollback();
  EXPECT_EQ(Scalar(db, "SELECT count(*) FROM Вакуумный_выключатель WHERE Код_коммутатора = 11"), "0");

  Exec(db, "DELETE FROM Объект WHERE Код_объекта = 10");
  EXPECT_EQ(Scalar(db, "SELECT (SELECT count(*) FROM Вакуумный_выключатель) + (SELECT count(*) FROM Выключатель) + "
                       "(SELECT count(*) FROM Коммутатор) + (SELECT count(*) FROM Оборудование)"),
            "0");
}

}  // namespace
}  // namespace tavex
