#pragma once
// Test support of the apparatus area: the schema in the suite's database,
// the data module connected to it, and an information system that makes
// the area's classes by type code. (Header only; used by tests.)

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include "db/dictionaries/dict_info.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "objects/apparatus/additional_equipment.h"
#include "objects/apparatus/arresters.h"
#include "objects/apparatus/oil_equipment.h"
#include "objects/apparatus/power_input.h"
#include "objects/apparatus/rf_filter_and_fuse.h"
#include "objects/typelib/info_system_stub.h"

namespace tavex::apparatustest {

// A type code no kind of this area serves: the apparatus base itself.
constexpr int32_t kBareEquipmentType = 9999;

class TApparatusInfoSystem : public TInfoSystemStub {
 public:
  static ComPtr<TPowerObject> MakeKind(int32_t Type) {
    switch (Type) {
      case potOilCooler: return MakeComObject<TPowerOilCooler>();
      case potOilCleaner: return MakeComObject<TPowerOilCleaner>();
      case potOilInput:
      case potSolidInput: return MakeComObject<TPowerInput>();
      case potAdditionalEquipment: return MakeComObject<TPowerAdditionalEquipment>();
      case potDischarger: return MakeComObject<TPowerDischarger>();
      case potDischargerGroup: return MakeComObject<TPowerDischargerGroup>();
      case potRFFilter: return MakeComObject<TPowerRFFilter>();
      case potPreventer: return MakeComObject<TPowerPreventer>();
      case kBareEquipmentType: return MakeComObject<TPowerEquipment>();
      default: return MakeComObject<TPowerObject>();
    }
  }
  ComPtr<IPowerObject> Make(int32_t Type) {
    ComPtr<TPowerObject> o = MakeKind(Type);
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
};

class ApparatusTest : public ::testing::Test {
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
    Info = MakeComObject<TApparatusInfoSystem>();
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
  ComPtr<TApparatusInfoSystem> Info;
};

}  // namespace tavex::apparatustest
