#pragma once
// Test support of the consumer family: the objects' fixture with an
// information system that makes meters and consumers by type code, and a
// log capture. (Header only; used by tests.)

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "core/log/log.h"
#include "objects/consumers/consuming_object.h"
#include "objects/consumers/power_consumer.h"
#include "objects/consumers/power_meter.h"
#include "objects/consumers/power_tariff.h"
#include "objects/consumers/supply_contract.h"
#include "objects/model/test_support.h"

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

class TConsumersInfoSystem : public objtest::TKindInfoSystem {
 public:
  ComPtr<TPowerObject> MakeKind(PowerObjectTypesConstants Type) override {
    if (Type == potMeter) return MakeComObject<TPowerMeter>();
    if (Type == potConsumer) return MakeComObject<TPowerConsumer>();
    return TKindInfoSystem::MakeKind(Type);
  }
};

class ConsumersTest : public objtest::TKindsTest<TConsumersInfoSystem> {
 protected:
  void SetUp() override {
    TObjectsTest::SetUp();
    if (HasFatalFailure()) return;
    Clear({"Коды_телеметрии", "Архив_показаний_приборов", "Тариф_Прибор_учета", "Тарифы_потребителей", "Прибор_учета",
           "SupplyContracts", "ConsumingObjectConsumers", "ConsumingObjects", "ConsumingObjectTypes",
           "Справочник_тарифов", "Справочник_измерительных_приборов", "Справочник_измеряемых_характеристик"});
    Info = MakeComObject<TConsumersInfoSystem>();
  }

  ComPtr<IPowerMeter> AddMeter() { return Add<IPowerMeter>(potMeter); }
  ComPtr<IPowerMeter> LoadMeter(int32_t ID) { return Load<IPowerMeter>(ID); }
  ComPtr<TPowerSupplyContract> NewContract() {
    ComPtr<TPowerSupplyContract> c = MakeComObject<TPowerSupplyContract>();
    c->SetInfoSystem(ComPtr<IPowerInfoSystem>(Info.get()));
    return c;
  }
};

}  // namespace tavex::consumerstest
