// The catalogue tables of the schema against the column maps: every mapped
// column exists in its table with a type that reads back as its record
// field's type (or, for a column that only the lists name, as the list
// entry's type), and every table has its key.

#include <gtest/gtest.h>

#include <QHash>
#include <QMetaType>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include "db/catalogue/column_maps.h"
#include "db/schema/schema.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace catalogue_schema_test {

// The server's data types that read back as each kind of value.
QStringList ServerTypesFor(TFieldKind Kind) {
  switch (Kind) {
    case TFieldKind::Text:
      return {"character varying", "text"};
    case TFieldKind::Double:
      return {"double precision"};
    case TFieldKind::Integer:
    case TFieldKind::Enumeration:
      return {"integer", "smallint"};
    case TFieldKind::WordBool:
      return {"boolean"};
    case TFieldKind::DateTime:
      return {"timestamp without time zone"};
    case TFieldKind::Record:
      break;
  }
  return {};
}

TFieldKind KindOfParam(ParamTypeConstants Type) {
  switch (Type) {
    case ptString:
      return TFieldKind::Text;
    case ptInteger:
      return TFieldKind::Integer;
    case ptFloat:
      return TFieldKind::Double;
    case ptBool:
      return TFieldKind::WordBool;
    case ptDateTime:
      return TFieldKind::DateTime;
  }
  return TFieldKind::Record;
}

// The type Qt's driver gives the value of each kind.
int MetaTypeFor(TFieldKind Kind) {
  switch (Kind) {
    case TFieldKind::Text:
      return QMetaType::QString;
    case TFieldKind::Double:
      return QMetaType::Double;
    case TFieldKind::Integer:
    case TFieldKind::Enumeration:
      return QMetaType::Int;
    case TFieldKind::WordBool:
      return QMetaType::Bool;
    case TFieldKind::DateTime:
      return QMetaType::QDateTime;
    case TFieldKind::Record:
      break;
  }
  return QMetaType::UnknownType;
}

TFieldKind KindOfRow(const TCatalogue& Catalogue, const TColumnMapRow& Row) {
  if (Row.Field) return Catalogue.Record().FindField(Row.Field)->Kind;
  return KindOfParam(Row.ParamType);
}

class CatalogueSchemaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
  }
  // Column name (as the server folds it) to data type, per table.
  static QHash<QString, QString> Columns(const QString& Table) {
    QSqlQuery q(testing::Database());
    q.prepare(
        "SELECT column_name, data_type FROM information_schema.columns WHERE table_schema = current_schema() AND "
        "table_name = lower(?)");
    q.addBindValue(Table);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QHash<QString, QString> columns;
    while (q.next()) columns.insert(q.value(0).toString(), q.value(1).toString());
    return columns;
  }
};

TEST_F(CatalogueSchemaTest, EveryMappedColumnExistsWithItsType) {
  for (const TCatalogue& c : Catalogues()) {
    const QString table = QString::fromUtf8(c.Table);
    SCOPED_TRACE(c.Table);
    const QHash<QString, QString> columns = Columns(table);
    ASSERT_FALSE(columns.isEmpty()) << "no table";
    for (const char* key : {c.Key, c.SecondKey}) {
      if (!key) continue;
      EXPECT_EQ(columns.value(QString::fromUtf8(key).toLower()), "integer") << "key " << key;
    }
    for (const TColumnMapRow& row : c.Rows) {
      const QString type = columns.value(QString::fromUtf8(row.Column).toLower());
      EXPECT_TRUE(ServerTypesFor(KindOfRow(c, row)).contains(type)) << row.Column << " is " << type.toStdString();
    }
  }
}

// The loaders and the dictionary editor name the columns unquoted, as the
// maps spell them; each reads back through the driver as its field's type.
TEST_F(CatalogueSchemaTest, MappedColumnsReadBackAsTheirFields) {
  for (const TCatalogue& c : Catalogues()) {
    SCOPED_TRACE(c.Table);
    QStringList names{QString::fromUtf8(c.Key)};
    for (const TColumnMapRow& row : c.Rows) names << QString::fromUtf8(row.Column);
    const QString sql = "SELECT " + names.join(", ") + " FROM " + QString::fromUtf8(c.Table) + " WHERE " +
                        QString::fromUtf8(c.Key) + " = -1";
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    const QSqlRecord record = q.record();
    ASSERT_EQ(record.count(), names.size());
    EXPECT_EQ(record.field(0).metaType().id(), QMetaType::Int) << "key";
    for (size_t i = 0; i < c.Rows.size(); ++i) {
      const TColumnMapRow& row = c.Rows[i];
      EXPECT_EQ(record.field(static_cast<int>(i) + 1).metaType().id(), MetaTypeFor(KindOfRow(c, row))) << row.Column;
    }
  }
}

// New rows get their key from the server, as the dictionary editor expects.
TEST_F(CatalogueSchemaTest, KeysAreNumberedByTheServer) {
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(
      q.exec("INSERT INTO Справочник_разъединителей (Описание, Unom, Период_капремонта) "
             "VALUES ('РЛНД-10/400', 10, 6) RETURNING Код_типа_разъединителя"))
      << q.lastError().text().toStdString();
  ASSERT_TRUE(q.next());
  EXPECT_GT(q.value(0).toInt(), 0);
  ASSERT_TRUE(
      q.exec("INSERT INTO Справочник_тр_расщ_обм (Описание, Unom_НН1, Является_однофазным) VALUES "
             "('ТРДН-25000/110', 6.3, true)"))
      << q.lastError().text().toStdString();
  ASSERT_TRUE(q.exec("SELECT Код_типа_трансформатора, unom_нн1, ЯВЛЯЕТСЯ_ОДНОФАЗНЫМ FROM Справочник_тр_расщ_обм"));
  ASSERT_TRUE(q.next());
  EXPECT_GT(q.value(0).toInt(), 0);
  EXPECT_EQ(q.value(1).toDouble(), 6.3);
  EXPECT_TRUE(q.value(2).toBool());
}

}  // namespace catalogue_schema_test
}  // namespace tavex
