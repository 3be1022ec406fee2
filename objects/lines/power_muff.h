/*
 * Holds a muff's values as private fields, read by inline getters and written by the typed setters
 * through one template, Put. Loading, saving and generic property access override TPowerObject's
 * virtual methods and work on the same fields directly. Catalogue entries are kept as bare ids,
 * and their description texts are looked up on request.
 */
#pragma once
// TPowerMuff: "Муфта", a cable joint: catalogue codes of its type, size,
// casing, filling mass and conductor connection, and its length, inner
// diameter and wall thickness. Every put marks the muff modified.

#include <QString>
#include <cstdint>

#include "objects/model/power_object.h"
#include "objects/typelib/lines_interfaces.h"

namespace tavex {

class TPowerMuff : public TPowerObject, public virtual IPowerMuff {
 public:
  // Sizes the name table and bounds the index in PropertyNames; a further property also needs a
  // case in both property switches.
  static constexpr int kPropertyCount = 8;

  const TDispatchTable& DispatchTable() const override;

  void Refresh() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

  // IPowerMuff
  int32_t MuffTypeID() override { return FMuffTypeID; }
  void SetMuffTypeID(int32_t Value) override { Put(FMuffTypeID, Value); }
  int32_t DimentionTypeID() override { return FDimentionTypeID; }
  void SetDimentionTypeID(int32_t Value) override { Put(FDimentionTypeID, Value); }
  int32_t CasingTypeID() override { return FCasingTypeID; }
  void SetCasingTypeID(int32_t Value) override { Put(FCasingTypeID, Value); }
  int32_t MassTypeID() override { return FMassTypeID; }
  void SetMassTypeID(int32_t Value) override { Put(FMassTypeID, Value); }
  int32_t ConnectionTypeID() override { return FConnectionTypeID; }
  void SetConnectionTypeID(int32_t Value) override { Put(FConnectionTypeID, Value); }
  double Length() override { return FLength; }
  void SetLength(double Value) override { Put(FLength, Value); }
  double InternalDiameter() override { return FIntDiameter; }
  void SetInternalDiameter(double Value) override { Put(FIntDiameter, Value); }
  double Thickness() override { return FThickness; }
  void SetThickness(double Value) override { Put(FThickness, Value); }
  int32_t GetParentLineID(int32_t UnomID) override;
  ComPtr<IPowerObject> GetParentLineObject(int32_t UnomID) override;
  // Empty without a catalogue row.
  QString MuffTypeDescription() override;
  QString DimentionTypeDescription() override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  // Does not compare first, so putting the value already held still marks the object. T is deduced
  // from both arguments and must come out the same: an int32_t passed for a double field would not
  // compile, which is why each setter's parameter has its field's type.
  template <class T>
  void Put(T& Field, T Value) {
    Field = Value;
    FModified = true;
  }

  // The ids are 0 until a load or a put, and PostRows hands them over as they are, 0 included.
  int32_t FMuffTypeID = 0;
  int32_t FDimentionTypeID = 0;
  int32_t FCasingTypeID = 0;
  int32_t FMassTypeID = 0;
  int32_t FConnectionTypeID = 0;
  double FLength = 0;
  double FIntDiameter = 0;
  double FThickness = 0;
};

}  // namespace tavex
