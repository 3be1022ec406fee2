#pragma once
// Test support of the transformer areas: the schema in the suite's database,
// the data module connected to it, and an information system that makes
// objects by type code through the maker a test gives. (Header only; used
// by tests.)

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include "db/dictionaries/dict_info.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "objects/model/power_object.h"
#include "objects/typelib/info_system_stub.h"

namespace tavex::transformerstest {

using TKindMaker = ComPtr<TPowerObject> (*)(int32_t Type);

class TKindsInfoSystem : public TInfoSystemStub {
 public:
  explicit TKindsInfoSystem(TKindMaker Maker = nullptr) : FMaker(Maker) {}
  void SetMaker(TKindMaker Maker) { FMaker = Maker; }
  ComPtr<IPowerObject> Make(int32_t Type) {
    ComPtr<TPowerObject> o = FMaker ? FMaker(Type) : ComPtr<TPowerObject>();
    if (!o) o = MakeComObject<TPowerObject>();
    o->SetInfoSystem(ComPtr<IPowerInfoSystem>(this));
    o->SetObjectTypeID(Type);
    return ComPtr<IPowerObject>(o.get());
  }
  ComPtr<IPowerObject> AddObject(int32_t ObjectTypeID) override { return Make(ObjectTypeID); }
  ComPtr<IPowerObject> ObjectByID(int32_t ObjectID) override {
    QSqlQuery q(testing::Database());
    q.exec(QStringLiteral("SELECT Код_типа_объекта FROM Объект WHERE Код_объекта = %1").arg(ObjectID));
    if (!q.next()) return {};
    ComPtr<IPowerObject> o = Make(q.value(0).toInt());
    dynamic_cast<TPowerObject*>(o.get())->SetID(ObjectID);
    o->Refresh();
    return o;
  }

 private:
  TKindMaker FMaker;
};

class KindsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::Database();
    CreateDatabaseSchema(db);
  }
  void SetUp() override {
    Module.SetHost(&DictInfoHost());
    Module.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    ASSERT_TRUE(TryConnectDatabase());
    for (const char* sql : {"DELETE FROM Архив_изменений", "DELETE FROM История_изменения_владельца",
                            "DELETE FROM Объект"})
      Exec(QString::fromUtf8(sql));
    Info = MakeComObject<TKindsInfoSystem>();
  }

  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  // The first column of the first row as text; "<none>" without a row,
  // "<null>" for NULL.
  static QString Text(const QString& sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    if (!q.next()) return QStringLiteral("<none>");
    return q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString();
  }
  static int Scalar(const QString& sql) { return Text(sql).toInt(); }
  static QString Column(const char* table, const char* key, int id, const char* column) {
    return Text(QString("SELECT %1 FROM %2 WHERE %3 = %4").arg(column, table, key).arg(id));
  }

  template <class I>
  ComPtr<I> Add(int32_t Type) {
    return ComPtr<I>(dynamic_cast<I*>(Info->AddObject(Type).get()));
  }
  template <class I>
  ComPtr<I> Load(int32_t ID) {
    ComPtr<IPowerObject> o = Info->ObjectByID(ID);
    return ComPtr<I>(dynamic_cast<I*>(o.get()));
  }

  TDBWorkModule Module;
  ComPtr<TKindsInfoSystem> Info;
};

}  // namespace tavex::transformerstest
