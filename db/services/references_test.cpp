#include "db/services/references.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include "db/dialect/dialect.h"
#include "db/dictionaries/dict_info.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "testing/database_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace references_test {

class ReferencesTest : public testing::TDatabaseTest {
 protected:
  void SetUp() override {
    testing::SchemaDatabase();
    FModule.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    ASSERT_TRUE(TryConnectDatabase());
    if (DictInfoList().empty()) InitDictInfo();
  }
  void TearDown() override {
    DictInfoList().clear();
    TDatabaseTest::TearDown();
  }
  TDBWorkModule FModule;
};

// Every column of the object tree that keeps another row's key, as the
// server's catalogue shows it: the tables of "Объект" and of everything that
// refers to it (kind rows, items, journals), and the tables that keep an
// object's id by name ("Код_объекта"). A key column is an integer named as
// keys are ("Код_...", "...ID") or as a dictionary's key column is named.
// Each must be a foreign key or have its rule; a single-column primary key
// that refers to nothing is the row's own. (The columns that keep a
// dictionary's key under a name of their own are found from the cards and
// the objects, ui/inventory/exchange/exchange_dictionaries_test.cpp.)
TEST_F(ReferencesTest, EveryKeyColumnOfTheObjectTreeIsAForeignKeyOrHasItsRule) {
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec(
      "WITH RECURSIVE tree(t) AS (SELECT 'Объект'::regclass::oid UNION "
      "SELECT c.conrelid FROM pg_constraint c JOIN tree ON c.confrelid = tree.t WHERE c.contype = 'f'), "
      "tabs AS (SELECT t FROM tree UNION SELECT a.attrelid FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
      "WHERE c.relkind = 'r' AND c.relnamespace = 'public'::regnamespace AND a.attname = 'код_объекта' AND NOT "
      "a.attisdropped) "
      "SELECT c.relname, a.attname, "
      "EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conrelid = c.oid AND k.contype = 'f' AND a.attnum = ANY (k.conkey)), "
      "EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conrelid = c.oid AND k.contype = 'p' AND k.conkey = ARRAY[a.attnum]) "
      "FROM tabs JOIN pg_class c ON c.oid = tabs.t JOIN pg_attribute a ON a.attrelid = c.oid "
      "WHERE a.attnum > 0 AND NOT a.attisdropped AND a.atttypid IN ('int2'::regtype, 'int4'::regtype, 'int8'::regtype) "
      "ORDER BY 1, 2"))
      << q.lastError().text().toStdString();
  // The dictionaries' key names: a column of such a name keeps that key.
  QSet<QString> dictionaryKeys;
  for (const TDictInfo& d : DictInfoList())
    if (d.pdType != pdNone && !d.KeyField.contains(u';') && !d.KeyField.contains(u','))
      dictionaryKeys.insert(d.KeyField.toLower());
  QStringList unheld, keys;
  QSet<QString> tables;
  while (q.next()) {
    const QString table = q.value(0).toString(), column = q.value(1).toString();
    tables.insert(table);
    if (!IsKeyColumnName(column) && !dictionaryKeys.contains(column)) continue;
    if (q.value(3).toBool() && !q.value(2).toBool()) continue;
    keys << table + u'.' + column;
    if (!q.value(2).toBool() && !FindKeyColumnRule(table, column)) unheld << table + u'.' + column;
  }
  // The walk reaches the tree's tables: a kind row, an item, a journal.
  for (const char* t : {"объект", "опора", "пролет", "изолятор", "архив_коммутаций", "оборудование", "группа_тт"})
    EXPECT_TRUE(tables.contains(QString::fromUtf8(t))) << t;
  EXPECT_GT(keys.size(), 100);
  EXPECT_TRUE(unheld.isEmpty()) << "без внешнего ключа и без правила: " << unheld.join(u'\n').toStdString();

  // A rule names a column that is there and that no foreign key holds.
  for (const TKeyColumnRule& rule : KeyColumnRules()) {
    const QString pair = QString::fromUtf8(rule.Table).toLower() + u'.' + QString::fromUtf8(rule.Column).toLower();
    EXPECT_TRUE(keys.contains(pair)) << pair.toStdString();
    EXPECT_TRUE(QString::fromUtf8(rule.Why).size() > 10) << pair.toStdString();
  }
}

// The one list is the server's foreign keys with the locked-check columns:
// the references 049 and 057 make are on it, with the table they refer to.
TEST_F(ReferencesTest, TheListHoldsTheForeignKeysOfTheSchema) {
  QHash<QString, QString> refs;
  for (const TForeignKeyColumn& k : GetReferenceColumns())
    refs.insert(k.Table.toLower() + u'.' + k.Column.toLower(), k.RefTable.toLower());
  const std::pair<const char*, const char*> expected[] = {
      {"объект.код_объекта_владельца", "объект"},
      {"оборудование.actualallocationid", "справочник_категорий_размещения"},
      {"пролет.характеристика_местности", "справочник_типов_местности"},
      {"трансформатор_напряжения.код_схемы_обмотки_вн", "справочник_схем_обмоток"},
      {"трансформатор_напряжения.код_схемы_обмотки_сн", "справочник_схем_обмоток"},
      {"трансформатор_напряжения.код_схемы_обмотки_нн", "справочник_схем_обмоток"},
      {"группа_тт.код_схемы_обмотки_1", "справочник_схем_обмоток_тт"},
      {"группа_тт.код_схемы_обмотки_5", "справочник_схем_обмоток_тт"},
      {"регулятор_кт.код_типа_регулируемой_обмотки", "справочник_типов_регулируемых_обмоток"},
      {"пролет.код_опоры_1", "объект"},
      {"урза_типы_допреле.код_типа_допреле", "справочник_типов_реле"},
  };
  for (const auto& [pair, table] : expected)
    EXPECT_EQ(refs.value(QString::fromUtf8(pair)), QString::fromUtf8(table)) << pair;
}

}  // namespace references_test
}  // namespace tavex
