// The schema's table of kinds and families ("Семейства_типов_объектов", which
// the server's functions keyed on kinds read) against the program's family
// tables: a kind added to a family, moved or listed apart fails here until
// the schema's row says the same.

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <array>

#include "db/types/object_kinds.h"
#include "db/types/voltage_classes.h"
#include "testing/printers.h"
#include "testing/schema_database.h"

namespace tavex {
namespace kind_families_test {

// The family names the schema gives kKindFamilies, in its order, and the kinds apart.
constexpr auto kFamilyNames = std::to_array<const char*>({"Оборудование", "Линии", "Объекты_сети"});
static_assert(kFamilyNames.size() == kKindFamilies.size(), "a family of object_kinds.h without its name in the schema");
constexpr const char* kApart = "Вне_семейств";

QString Name(const char* Text) { return Text ? QString::fromUtf8(Text) : QStringLiteral("-"); }
QString Flag(bool Value) { return Value ? QStringLiteral("t") : QStringLiteral("f"); }

// A kind's row as the program's tables describe it, in the columns' order.
QString ExpectedRow(const TObjectKind& Kind, const char* Family) {
  const bool line = std::ranges::find(kLineKinds, Kind.Code) != kLineKinds.end();
  const bool distribution = std::ranges::find(kDistributionLineKinds, Kind.Code) != kDistributionLineKinds.end();
  const TChainTable* chain = ChainTable(Kind.Chain);
  return QStringList{QString::number(ObjectKindNumber(Kind.Code)),
                     Name(Family),
                     Name(Kind.Table),
                     Name(Kind.Key),
                     Name(chain ? chain->Table : nullptr),
                     Name(Kind.Dictionary),
                     Name(Kind.DictionaryKey),
                     Flag(line),
                     line ? QString::number(LineKindKV(Kind.Code)) : QStringLiteral("-"),
                     Flag(IsOverheadLineKind(Kind.Code)),
                     Flag(distribution)}
      .join(u'|');
}

QStringList ExpectedRows() {
  QStringList rows;
  for (size_t f = 0; f < kKindFamilies.size(); ++f)
    for (const TObjectKind& kind : kKindFamilies[f]) rows << ExpectedRow(kind, kFamilyNames[f]);
  for (const TKindApart& kind : kKindsApart) rows << ExpectedRow(TObjectKind{kind.Code}, kApart);
  rows.sort();
  return rows;
}

QStringList SchemaRows(const QString& Sql) {
  QSqlQuery q(testing::SchemaDatabase());
  EXPECT_TRUE(q.exec(Sql)) << q.lastError().text().toStdString();
  QStringList rows;
  while (q.next()) {
    QStringList values;
    for (int i = 0; i < q.record().count(); ++i) {
      const QVariant v = q.value(i);
      values << (v.isNull() ? QStringLiteral("-")
                 : v.typeId() == QMetaType::Bool ? Flag(v.toBool())
                 : v.typeId() == QMetaType::Double ? QString::number(v.toDouble())
                                                   : v.toString());
    }
    rows << values.join(u'|');
  }
  rows.sort();
  return rows;
}

// Row by row: every kind of every family and every kind apart, with its
// family, tables, dictionary and, for a line kind, its voltage and
// overhead and distribution flags; no row for a kind the program lacks.
TEST(ObjectKindFamilies, TheSchemasRowsAreTheProgramsFamilies) {
  const QStringList schema = SchemaRows(QStringLiteral(
      "SELECT Код_типа_объекта, Семейство, Таблица, Ключ_таблицы, Общая_таблица, Справочник, Ключ_справочника, "
      "Является_линией, Unom, Считается_воздушной, Является_распределительной FROM Семейства_типов_объектов"));
  const QStringList program = ExpectedRows();
  QStringList lacking, extra;
  for (const QString& row : program)
    if (!schema.contains(row)) lacking << row;
  for (const QString& row : schema)
    if (!program.contains(row)) extra << row;
  EXPECT_TRUE(lacking.isEmpty()) << "rows the schema lacks:\n" << lacking.join(u'\n').toStdString();
  EXPECT_TRUE(extra.isEmpty()) << "rows the program's tables do not hold:\n" << extra.join(u'\n').toStdString();
  EXPECT_FALSE(schema.isEmpty());
}

// The columns only the server reads: a kind whose model the passports show
// has its model's column, named as its dictionary's key, in its own table
// (the model's function joins by it); a kind counted by the switching
// report has a table of its own. Names are folded as the server folds an
// unquoted name, as the functions use them.
TEST(ObjectKindFamilies, TheServersColumnsNameWhatTheSchemaHolds) {
  EXPECT_EQ(SchemaRows(QStringLiteral(
                "SELECT f.Код_типа_объекта FROM Семейства_типов_объектов f "
                "WHERE (f.Модель_в_паспортах AND (NOT EXISTS (SELECT 1 FROM pg_attribute a "
                "  WHERE a.attrelid = to_regclass(f.Таблица) AND a.attname = (parse_ident(f.Ключ_справочника))[1] "
                "    AND NOT a.attisdropped) "
                "  OR to_regclass(f.Справочник) IS NULL)) "
                "OR (f.Группа_в_отчете_аппаратов IS NOT NULL AND to_regclass(f.Таблица) IS NULL)"))
                .join(u',')
                .toStdString(),
            "");
  // Some of each, so the check above has rows to check.
  EXPECT_EQ(SchemaRows(QStringLiteral("SELECT count(*) FILTER (WHERE Модель_в_паспортах) > 0, "
                                      "count(Группа_в_отчете_аппаратов) > 0 FROM Семейства_типов_объектов"))
                .join(u',')
                .toStdString(),
            "t|t");
}

}  // namespace kind_families_test
}  // namespace tavex
