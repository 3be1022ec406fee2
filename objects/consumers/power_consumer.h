#pragma once
// TPowerConsumer: an energy-receiving installation of the network (type
// 1001), a load point with its rated and minimum powers, phase currents,
// power factors, static load characteristic, daily load graph and load model,
// one row of "Потребитель". Its links to consuming objects (rows of
// "ConsumingObjectConsumers") are written at once by the add and delete
// members, not by Post. The source GUID, the load model and the static
// characteristic flag are written and read only when the table has their
// columns.

#include <QList>
#include <QString>
#include <vector>

#include "objects/model/power_object.h"
#include "objects/typelib/consumers_interfaces.h"

namespace tavex {

class TPowerConsumer : public TPowerObject, public virtual IPowerConsumer {
 public:
  static constexpr int kOwnPropertyCount = 25;
  // The most quants a daily graph text may name: one a second.
  static constexpr int kMaxDailyGraphQuants = 86400;

  const TDispatchTable& DispatchTable() const override;

  // IPowerConsumer
  double Pnom() override { return FPnom; }
  void SetPnom(double Value) override { Change(FPnom, Value); }
  double Qnom() override { return FQnom; }
  void SetQnom(double Value) override { Change(FQnom, Value); }
  double Unom() override { return FUnom; }
  void SetUnom(double Value) override { Change(FUnom, Value); }
  QString SourceGUID() override;
  // A text other than the current GUID's is parsed (EConvertError when it is
  // no GUID).
  void SetSourceGUID(const QString& Value) override;
  double Pmin() override { return FPmin; }
  void SetPmin(double Value) override { Store(FPmin, Value); }
  double Qmin() override { return FQmin; }
  void SetQmin(double Value) override { Store(FQmin, Value); }
  int32_t QnomView() override { return FQnomView; }
  void SetQnomView(int32_t Value) override { Store(FQnomView, Value); }
  int32_t QminView() override { return FQminView; }
  void SetQminView(int32_t Value) override { Store(FQminView, Value); }
  double InomA() override { return FInomA; }
  void SetInomA(double Value) override { Store(FInomA, Value); }
  double InomB() override { return FInomB; }
  void SetInomB(double Value) override { Store(FInomB, Value); }
  double InomC() override { return FInomC; }
  void SetInomC(double Value) override { Store(FInomC, Value); }
  double CosFnom() override { return FCosFnom; }
  void SetCosFnom(double Value) override { Store(FCosFnom, Value); }
  double IminA() override { return FIminA; }
  void SetIminA(double Value) override { Store(FIminA, Value); }
  double IminB() override { return FIminB; }
  void SetIminB(double Value) override { Store(FIminB, Value); }
  double IminC() override { return FIminC; }
  void SetIminC(double Value) override { Store(FIminC, Value); }
  double CosFmin() override { return FCosFmin; }
  void SetCosFmin(double Value) override { Store(FCosFmin, Value); }
  double StaticFactorAp() override { return FStaticFactorAp; }
  void SetStaticFactorAp(double Value) override { Store(FStaticFactorAp, Value); }
  double StaticFactorBp() override { return FStaticFactorBp; }
  void SetStaticFactorBp(double Value) override { Store(FStaticFactorBp, Value); }
  double StaticFactorCp() override { return FStaticFactorCp; }
  void SetStaticFactorCp(double Value) override { Store(FStaticFactorCp, Value); }
  double StaticFactorAq() override { return FStaticFactorAq; }
  void SetStaticFactorAq(double Value) override { Store(FStaticFactorAq, Value); }
  double StaticFactorBq() override { return FStaticFactorBq; }
  void SetStaticFactorBq(double Value) override { Store(FStaticFactorBq, Value); }
  double StaticFactorCq() override { return FStaticFactorCq; }
  void SetStaticFactorCq(double Value) override { Store(FStaticFactorCq, Value); }
  int32_t DailyGraphQuantsCount() override;
  // Refuses a negative count or one above kMaxDailyGraphQuants.
  void SetDailyGraphQuantsCount(int32_t Value) override;
  // Positions outside the graph fail with the list's index error.
  double DailyGraphQuantsP(int32_t Index) override;
  void SetDailyGraphQuantsP(int32_t Index, double Value) override;
  double DailyGraphQuantsQ(int32_t Index) override;
  void SetDailyGraphQuantsQ(int32_t Index, double Value) override;
  // "n;P:Q;P:Q;..." in the user's locale. A put never fails: a fault ends
  // the reading and keeps what was read before it; a count that is not a
  // number, negative or above kMaxDailyGraphQuants changes nothing.
  QString DailyGraphString() override;
  void SetDailyGraphString(const QString& Value) override;
  LoadModelConstants LoadModel() override { return FLoadModel; }
  void SetLoadModel(LoadModelConstants Value) override { Store(FLoadModel, Value); }
  bool UseStaticFactor() override { return FUseStaticFactor; }
  void SetUseStaticFactor(bool Value) override { Store(FUseStaticFactor, Value); }
  // False (nothing written) for a consumer not stored yet or a link the
  // database refuses; a link made twice lists the id twice.
  bool AddConsumingObject(int32_t ConsumingObjectID, bool IsStandby) override;
  bool DeleteConsumingObject(int32_t ConsumingObjectID) override;
  int32_t ConsumingObjectIDs(int32_t Index) override;
  // The consuming object freshly loaded; null when its row has gone.
  ComPtr<IPowerConsumingObject> ConsumingObjects(int32_t Index) override;
  int32_t ConsumingObjectCount() override { return int32_t(FConsumingObjects.size()); }
  void RefreshConsumingObjects() override;

  // IPowerObject
  void Refresh() override;
  // The class of the rated voltage.
  int32_t UnomID() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  template <class V>
  void Change(V& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    FModified = true;
  }
  template <class V>
  void Store(V& Field, const V& Value) {
    Field = Value;
    FModified = true;
  }
  void ResizeGraph(int32_t Count);
  void CheckQuant(int32_t Index) const;

  double FPnom = 0;
  double FQnom = 0;
  int32_t FQnomView = 0;
  int32_t FQminView = 0;
  double FPmin = 0;
  double FQmin = 0;
  double FInomA = 0, FInomB = 0, FInomC = 0;
  double FCosFnom = 0;
  double FIminA = 0, FIminB = 0, FIminC = 0;
  double FCosFmin = 0;
  double FStaticFactorAp = 0, FStaticFactorBp = 0, FStaticFactorCp = 0;
  double FStaticFactorAq = 0, FStaticFactorBq = 0, FStaticFactorCq = 0;
  double FUnom = 0;
  TGUID FSourceGUID;
  LoadModelConstants FLoadModel = lmPowerSimple;
  bool FUseStaticFactor = false;
  std::vector<double> FDailyGraph_P;
  std::vector<double> FDailyGraph_Q;
  QList<int32_t> FConsumingObjects;
};

}  // namespace tavex
