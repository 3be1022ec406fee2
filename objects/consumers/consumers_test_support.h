#pragma once
// Test support of the consumer family: the schema in the suite's database,
// the data module connected to it, and an information system that makes
// meters and consumers by type code. (Header only; used by tests.)

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>

#include "core/log/log.h"

#include "db/dictionaries/dict_info.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "objects/consumers/consuming_object.h"
#include "objects/consumers/power_consumer.h"
#include "objects/consumers/power_meter.h"
#include "objects/consumers/power_tariff.h"
#include "objects/consumers/supply_contract.h"
#include "objects/typelib/info_system_stub.h"

namespace tavex::consumerstest {

// The execution log of a scope written to a file of its own.
class TLogCapture {
 public:
  TLogCapture() : FPrecision(LogPrecision()) {
    SetLogDirectFileName(FDir.filePath(QStringLiteral("consumers.log")));
    SetLogPrecision(lpMain);
  }
  ~TLogCapture() {
    SetLogPrecision(FPrecision);
    SetLogDirectFileName(QString());
  }
  QString Text() {
    FlushLog();
    QFile log(FDir.filePath(QStringLiteral("consumers.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }

 private:
  QTemporaryDir FDir;
  TLogPrecision FPrecision;
};

class TConsumersInfoSystem : public TInfoSystemStub {
 public:
  ComPtr<IPowerObject> Make(int32_t Type) {
    ComPtr<TPowerObject> o;
    if (Type == potMeter)
      o = MakeComObject<TPowerMeter>();
    else if (Type == potConsumer)
      o = MakeComObject<TPowerConsumer>();
    else
      o = MakeComObject<TPowerObject>();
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

class ConsumersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::Database();
    CreateDatabaseSchema(db);
  }
  void SetUp() override {
    Module.SetHost(&DictInfoHost());
    Module.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    ASSERT_TRUE(TryConnectDatabase());
    for (const char* sql :
         {"DELETE FROM Архив_изменений", "DELETE FROM История_изменения_владельца", "DELETE FROM Объект",
          "DELETE FROM Коды_телеметрии", "DELETE FROM Архив_показаний_приборов", "DELETE FROM Тариф_Прибор_учета",
          "DELETE FROM Тарифы_потребителей", "DELETE FROM Прибор_учета", "DELETE FROM SupplyContracts",
          "DELETE FROM ConsumingObjectConsumers", "DELETE FROM ConsumingObjects", "DELETE FROM ConsumingObjectTypes",
          "DELETE FROM Справочник_тарифов", "DELETE FROM Справочник_измерительных_приборов",
          "DELETE FROM Справочник_измеряемых_характеристик"})
      Exec(QString::fromUtf8(sql));
    Info = MakeComObject<TConsumersInfoSystem>();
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

  ComPtr<IPowerMeter> AddMeter() { return ComPtr<IPowerMeter>(dynamic_cast<IPowerMeter*>(Info->AddObject(potMeter).get())); }
  ComPtr<IPowerMeter> LoadMeter(int32_t ID) {
    ComPtr<IPowerObject> o = Info->ObjectByID(ID);
    return ComPtr<IPowerMeter>(dynamic_cast<IPowerMeter*>(o.get()));
  }
  ComPtr<TPowerSupplyContract> NewContract() {
    ComPtr<TPowerSupplyContract> c = MakeComObject<TPowerSupplyContract>();
    c->SetInfoSystem(ComPtr<IPowerInfoSystem>(Info.get()));
    return c;
  }

  TDBWorkModule Module;
  ComPtr<TConsumersInfoSystem> Info;
};

}  // namespace tavex::consumerstest
