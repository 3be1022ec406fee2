#pragma once
// Test support of the object model's areas: the SQL helpers on the suite's
// database, a small information system that makes an area's classes by type
// code and loads them by the type of their common row, and the fixture that
// connects the data module to the suite's database with the schema in it.
// (Header only; used by tests.)

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <initializer_list>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <vector>

#include "db/dictionaries/dict_info.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "db/types/type_library.h"
#include "objects/typelib/info_system_stub.h"
#include "testing/database_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex::objtest {

// Runs a statement on the suite's database; a failure fails the test.
inline void Exec(const QString& Sql) {
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
}
// The first column of the first row as text; "<none>" without a row,
// "<null>" for NULL.
inline QString Text(const QString& Sql) {
  QSqlQuery q(testing::Database());
  EXPECT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
  if (!q.next()) return QStringLiteral("<none>");
  return q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString();
}
inline int Scalar(const QString& Sql) { return Text(Sql).toInt(); }
// Every row of the result: fields joined by ",", rows by "|", NULL as "N";
// "" without a row.
inline QString Rows(const QString& Sql) {
  QSqlQuery q(testing::Database());
  EXPECT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
  QStringList rows;
  while (q.next()) {
    QStringList f;
    for (int i = 0; i < q.record().count(); ++i) f << (q.isNull(i) ? QStringLiteral("N") : q.value(i).toString());
    rows << f.join(u',');
  }
  return rows.join(u'|');
}
// A row of "Объект" written directly, with a fresh GUID: its id. Owner 0
// and Number 0 leave those columns NULL.
inline int ObjectRow(PowerObjectTypesConstants Type, int Owner = 0, const QString& Name = QString(), int Number = 0) {
  QSqlQuery q(testing::Database());
  q.prepare(QStringLiteral("INSERT INTO Объект (Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, "
                           "Наименование, GUID) VALUES (?, ?, ?, ?, '{' || upper(gen_random_uuid()::text) || '}') "
                           "RETURNING Код_объекта"));
  q.addBindValue(ObjectKindNumber(Type));
  q.addBindValue(Owner > 0 ? QVariant(Owner) : QVariant(QMetaType(QMetaType::Int)));
  q.addBindValue(Number > 0 ? QVariant(Number) : QVariant(QMetaType(QMetaType::Int)));
  q.addBindValue(Name.isNull() ? QStringLiteral("") : Name);
  EXPECT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
  return q.isValid() ? q.value(0).toInt() : -1;
}
// A 10 kV line with one support of the second of two support kinds of one
// description ("П10-1" and its double, the record a replacement frees),
// the support's line set: what the dictionaries' several-users tests share.
struct TDoubledKindSupport {
  int Line = 0, Support = 0;
};
inline TDoubledKindSupport DoubledKindSupport() {
  Exec(QStringLiteral("INSERT INTO Справочник_видов_опор (Код_вида_опоры, Описание) VALUES (1, 'П10-1'), "
                      "(2, 'П10-1 (дубль)')"));
  TDoubledKindSupport made;
  made.Line = ObjectRow(potLine10, 0, QStringLiteral("ВЛ-1"), 1);
  Exec(QStringLiteral("INSERT INTO Линия (Код_линии, Код_класса_напряжения) VALUES (%1, 7)").arg(made.Line));
  made.Support = ObjectRow(potSupport, made.Line, QStringLiteral("Опора 1"), 1);
  Exec(QStringLiteral("INSERT INTO Опора (Код_опоры, Код_вида_опоры, Код_линии_1) VALUES (%1, 2, %2)")
           .arg(made.Support)
           .arg(made.Line));
  return made;
}
// How many audit rows name Table (and RecordID, when given).
inline int AuditCount(const QString& Table, int RecordID = 0) {
  QString sql = QStringLiteral("SELECT count(*) FROM Архив_изменений WHERE Таблица = '%1'").arg(Table);
  if (RecordID > 0) sql += QStringLiteral(" AND Код_записи = %1").arg(RecordID);
  return Scalar(sql);
}

// The information system of an area's tests: AddObject makes, ObjectByID
// reads the type of the common row, makes and refreshes, ObjectByGUID finds
// the row by its GUID; every other member
// raises (TInfoSystemStub) unless a derived class serves it.
class TTestInfoSystem : public TInfoSystemStub {
 public:
  // A new, unstored object of Type for this system; null for a type the
  // area does not make.
  virtual ComPtr<IPowerObject> Make(PowerObjectTypesConstants Type) = 0;
  ComPtr<IPowerObject> AddObject(int32_t ObjectTypeID) override { return Make(ObjectKindFromCode(ObjectTypeID)); }
  ComPtr<IPowerObject> ObjectByID(int32_t ObjectID) override {
    QSqlQuery q(testing::Database());
    q.exec(QStringLiteral("SELECT Код_типа_объекта FROM Объект WHERE Код_объекта = %1").arg(ObjectID));
    if (!q.next()) return {};
    ComPtr<IPowerObject> o = Make(ObjectKindFromCode(q.value(0).toInt()));
    if (!o) return {};
    o->AssignID(ObjectID);
    o->Refresh();
    return o;
  }
  ComPtr<IPowerObject> ObjectByGUID(const QString& ObjectGUID) override {
    QSqlQuery q(testing::Database());
    q.prepare(QStringLiteral("SELECT Код_объекта FROM Объект WHERE GUID = ?"));
    q.addBindValue(ObjectGUID);
    if (!q.exec() || !q.next()) return {};
    return ObjectByID(q.value(0).toInt());
  }
};

// The schema in the suite's database, the data module connected to it with
// the dictionaries' records, and the common tables emptied before each test;
// a derived TearDown calls TObjectsTest::TearDown last (the server type).
class TObjectsTest : public testing::TDatabaseTest {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
  }
  void SetUp() override {
    Module.SetHost(&DictInfoHost());
    Module.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    ASSERT_TRUE(TryConnectDatabase());
    Clear(ClearedTables());
  }
  // The tables emptied before each test, in order (rows that refer to
  // objects before the objects).
  virtual std::vector<const char*> ClearedTables() const {
    return {"Архив_изменений", "История_изменения_владельца", "Объект"};
  }
  // Empties the tables, in the order given.
  static void Clear(const std::vector<const char*>& Tables) {
    for (const char* t : Tables) objtest::Exec(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
  }
  static void Exec(const QString& Sql) { objtest::Exec(Sql); }
  static QString Text(const QString& Sql) { return objtest::Text(Sql); }
  static int Scalar(const QString& Sql) { return objtest::Scalar(Sql); }
  static QString Rows(const QString& Sql) { return objtest::Rows(Sql); }
  static int ObjectRow(PowerObjectTypesConstants Type, int Owner = 0, const QString& Name = QString(), int Number = 0) {
    return objtest::ObjectRow(Type, Owner, Name, Number);
  }
  // Rows of "Объект" with these keys (supports), for the rows a test hangs
  // on an object by its key (defects, works, fittings): their keys refer to
  // an object. The key sequence moves past them.
  static void ObjectRowsWithKeys(std::initializer_list<int> Keys) {
    for (int key : Keys)
      Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (%1, 31, 'Объект "
                          "%1') ON CONFLICT DO NOTHING")
               .arg(key));
    Exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('объект', 'код_объекта'), greatest(1000, (SELECT "
                        "max(Код_объекта) FROM Объект)))"));
  }
  static int AuditCount(const QString& Table, int RecordID = 0) { return objtest::AuditCount(Table, RecordID); }
  // Column of the row of Table whose Key is Id, as Text gives it.
  static QString Column(const char* Table, const char* Key, int Id, const char* Column) {
    return objtest::Text(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                             .arg(QString::fromUtf8(Column), QString::fromUtf8(Table), QString::fromUtf8(Key))
                             .arg(Id));
  }

  TDBWorkModule Module;
};

}  // namespace tavex::objtest
