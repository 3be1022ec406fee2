#include "db/types/object_kinds.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <set>
#include <utility>
#include <vector>

#include "db/types/type_library.h"
#include "testing/printers.h"
#include "testing/schema_database.h"

namespace tavex {
namespace object_kinds_test {

QString Text(const char* Name) { return QString::fromUtf8(Name); }

// The single column of a table's primary key, or what is wrong with it.
QString PrimaryKey(const QString& Table) {
  QSqlQuery q(testing::SchemaDatabase());
  q.prepare(QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                           "AND a.attnum = ANY (i.indkey) WHERE i.indrelid = to_regclass(:t) AND i.indisprimary"));
  q.bindValue(QStringLiteral(":t"), Table);
  if (!q.exec()) return QStringLiteral("error: ") + q.lastError().text();
  QStringList columns;
  while (q.next()) columns << q.value(0).toString();
  return columns.size() == 1 ? columns[0] : QStringLiteral("columns: ") + columns.join(u',');
}

// Whether the schema has a foreign key from Child(Column), or from any one
// column of Child when Column is empty, to Parent(ParentColumn).
bool HasForeignKey(const QString& Child, const QString& Column, const QString& Parent, const QString& ParentColumn) {
  QSqlQuery q(testing::SchemaDatabase());
  q.prepare(QStringLiteral(
      "SELECT count(*) FROM pg_constraint c "
      "JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1] "
      "JOIN pg_attribute p ON p.attrelid = c.confrelid AND p.attnum = c.confkey[1] "
      "WHERE c.contype = 'f' AND cardinality(c.conkey) = 1 AND c.conrelid = to_regclass(:child) "
      "AND c.confrelid = to_regclass(:parent) AND p.attname = lower(:pcol)") +
            (Column.isEmpty() ? QString() : QStringLiteral(" AND a.attname = lower(:col)")));
  q.bindValue(QStringLiteral(":child"), Child);
  q.bindValue(QStringLiteral(":parent"), Parent);
  if (!Column.isEmpty()) q.bindValue(QStringLiteral(":col"), Column);
  q.bindValue(QStringLiteral(":pcol"), ParentColumn);
  EXPECT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
  return q.value(0).toInt() == 1;
}

TEST(ObjectKinds, CodesAreUniqueAndLookedUp) {
  std::set<PowerObjectTypesConstants> codes;
  for (const TObjectKind& k : kObjectKinds) EXPECT_EQ(FindObjectKind(k.Code), &k);
  ForEveryKind([&](const TObjectKind& k) {
    EXPECT_TRUE(codes.insert(k.Code).second) << "code " << ObjectKindNumber(k.Code) << " twice";
    // A kind with a table names its key; a dictionary comes with its key.
    EXPECT_EQ(k.Table == nullptr, k.Key == nullptr) << ObjectKindNumber(k.Code);
    EXPECT_EQ(k.Dictionary == nullptr, k.DictionaryKey == nullptr) << ObjectKindNumber(k.Code);
  });
  // The line family holds every line kind.
  for (PowerObjectTypesConstants line : kLineKinds) EXPECT_TRUE(codes.contains(line)) << ObjectKindNumber(line);
  EXPECT_EQ(FindObjectKind(potPowerNet), nullptr);
  static_assert(KindOf(potOilSwitch).Chain == TKindChain::Commutator);
  EXPECT_EQ(ChainTable(TKindChain::None), nullptr);
}

// Each kind's table is keyed on its key column, and that key refers to the
// first table of its chain (or to "Объект" when it has no general rows);
// each general table's key refers to the next one, down to "Объект".
TEST(ObjectKinds, TablesAreKeyedAndChainedAsTheSchemaIs) {
  const QString object = Text(ChainTable(TKindChain::Object)->Table);
  const QString objectKey = Text(ChainTable(TKindChain::Object)->Key);
  ForEveryKind([&](const TObjectKind& k) {
    if (!k.Table) return;
    SCOPED_TRACE(QStringLiteral("kind %1, %2").arg(ObjectKindNumber(k.Code)).arg(Text(k.Table)).toStdString());
    EXPECT_EQ(PrimaryKey(Text(k.Table)), Text(k.Key).toLower());
    const TChainTable* next = ChainTable(k.Chain);
    EXPECT_TRUE(HasForeignKey(Text(k.Table), Text(k.Key), next ? Text(next->Table) : object,
                              next ? Text(next->Key) : objectKey));
  });
  for (const TChainTable& t : kChainTables) {
    SCOPED_TRACE(Text(t.Table).toStdString());
    EXPECT_EQ(PrimaryKey(Text(t.Table)), Text(t.Key).toLower());
    if (const TChainTable* next = ChainTable(t.Next))
      EXPECT_TRUE(HasForeignKey(Text(t.Table), Text(t.Key), Text(next->Table), Text(next->Key)));
  }
}

// A kind's dictionary is keyed on its dictionary key, and the kind's table
// refers to it (through a column of that name but for the oil cooler's
// "Код_типа_вентиляторов").
TEST(ObjectKinds, DictionariesAreTheKindTablesForeignKeys) {
  int checked = 0;
  for (const TObjectKind& k : kObjectKinds) {
    if (!k.Dictionary) continue;
    SCOPED_TRACE(QStringLiteral("kind %1, %2").arg(ObjectKindNumber(k.Code)).arg(Text(k.Dictionary)).toStdString());
    ASSERT_NE(k.Table, nullptr);
    EXPECT_EQ(PrimaryKey(Text(k.Dictionary)), Text(k.DictionaryKey).toLower());
    EXPECT_TRUE(HasForeignKey(Text(k.Table), QString(), Text(k.Dictionary), Text(k.DictionaryKey)));
    ++checked;
  }
  EXPECT_GT(checked, 30);
}

// What the object-type reference lacks for the kinds: a kind needs its row
// in "Справочник_типов_объектов" and a parent that may hold it in
// "Характеристики_типов_объектов", or no object of it can be created. The
// switch code stands for any switch and is no stored type.
QStringList MissingTypeRows(QSqlDatabase& Db, const std::vector<TObjectKind>& Kinds) {
  QStringList missing;
  for (const TObjectKind& k : Kinds) {
    if (k.Code == potSwitch) continue;
    const QString kind =
        QStringLiteral("kind %1 (%2)").arg(ObjectKindNumber(k.Code)).arg(k.Table ? Text(k.Table) : QStringLiteral("-"));
    for (const auto& [table, column] :
         {std::pair{"Справочник_типов_объектов", "Код_типа_объекта"},
          std::pair{"Характеристики_типов_объектов", "Код_типа_подобъекта"}}) {
      QSqlQuery q(Db);
      q.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = :code").arg(Text(table), Text(column)));
      q.bindValue(QStringLiteral(":code"), ObjectKindNumber(k.Code));
      if (!q.exec() || !q.next()) {
        missing << kind + QStringLiteral(": ") + q.lastError().text();
        continue;
      }
      if (q.value(0).toInt() == 0) missing << kind + QStringLiteral(": no %1 row by %2").arg(Text(table), Text(column));
    }
  }
  return missing;
}

TEST(ObjectKinds, EveryKindIsATypeSomeParentMayHold) {
  QSqlDatabase db = testing::SchemaDatabase();
  std::vector<TObjectKind> kinds;
  ForEveryKind([&](const TObjectKind& k) { kinds.push_back(k); });
  EXPECT_EQ(MissingTypeRows(db, kinds), QStringList());

  // A kind the reference does not know, and a kind no parent may hold any more.
  std::vector<TObjectKind> planted = kinds;
  planted.push_back({ObjectKindFromCode(9999), "Новый_вид", "New", "Код_нового", TKindChain::Equipment, nullptr, nullptr});
  ASSERT_TRUE(db.transaction());
  QSqlQuery remove(db);
  EXPECT_TRUE(remove.exec(QStringLiteral("DELETE FROM Характеристики_типов_объектов WHERE Код_типа_подобъекта = %1")
                              .arg(ObjectKindNumber(potCapacitorBank))))
      << remove.lastError().text().toStdString();
  const QStringList missing = MissingTypeRows(db, planted);
  db.rollback();
  EXPECT_EQ(missing,
            QStringList({QStringLiteral("kind 68 (Батарея_конденсаторов): no Характеристики_типов_объектов row by "
                                        "Код_типа_подобъекта"),
                         QStringLiteral("kind 9999 (Новый_вид): no Справочник_типов_объектов row by Код_типа_объекта"),
                         QStringLiteral("kind 9999 (Новый_вид): no Характеристики_типов_объектов row by "
                                        "Код_типа_подобъекта")}));
}

}  // namespace object_kinds_test
}  // namespace tavex
