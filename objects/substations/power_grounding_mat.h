/*
 * Holds the loop's values in plain fields behind getters and setters, with the setters sharing one
 * helper that decides whether the object has changed. The same fields are served a second way, by
 * index or name, through the property overrides, whose own entries start at kBasePropertyCount.
 * Loading and saving hook into the base class through Refresh and PostRows.
 */
#pragma once
// TPowerGroundingMat: the earthing loop of a network object ("Контур
// заземления"): how it is made, its design resistance and the sizes and
// materials of its electrodes and conductor, one row of "Контур_заземления".
// The row is looked up by key on current data when reading and writing, so
// a row another user added since is found.

#include "objects/model/power_object.h"
#include "objects/typelib/substations_interfaces.h"

namespace tavex {

class TPowerGroundingMat : public TPowerObject, public virtual IPowerGroundingMat {
 public:
  // Sizes the name array, bounds PropertyNames and enters PropertyCount. With too few names the
  // array would end in null pointers, and with too many it would not compile. The switches in
  // Properties and SetProperties do not use it and must be kept in step by hand.
  static constexpr int kOwnPropertyCount = 15;

  const TDispatchTable& DispatchTable() const override;

  // IPowerGroundingMat
  int32_t GroundMethodID() override { return FGroundMethodID; }
  void SetGroundMethodID(int32_t Value) override { Change(FGroundMethodID, Value); }
  QString GroundMethodString() override;
  int32_t GroundTypeID() override { return FGroundTypeID; }
  void SetGroundTypeID(int32_t Value) override { Change(FGroundTypeID, Value); }
  QString GroundTypeString() override;
  int32_t JoiningTypeID() override { return FJoiningTypeID; }
  void SetJoiningTypeID(int32_t Value) override { Change(FJoiningTypeID, Value); }
  QString JoiningTypeString() override;
  double DesignResist() override { return FDesignResist; }
  void SetDesignResist(double Value) override { Change(FDesignResist, Value); }
  double StripSection() override { return FStripSection; }
  void SetStripSection(double Value) override { Change(FStripSection, Value); }
  double GrounderDepth() override { return FGrounderDepth; }
  void SetGrounderDepth(double Value) override { Change(FGrounderDepth, Value); }
  double GrounderLength() override { return FGrounderLength; }
  void SetGrounderLength(double Value) override { Change(FGrounderLength, Value); }
  int32_t GrounderMaterialTypeID() override { return FGrounderMaterialTypeID; }
  void SetGrounderMaterialTypeID(int32_t Value) override { Change(FGrounderMaterialTypeID, Value); }
  QString GrounderMaterialTypeString() override;
  double GrounderSquare() override { return FGrounderSquare; }
  void SetGrounderSquare(double Value) override { Change(FGrounderSquare, Value); }
  int32_t WireMaterialTypeID() override { return FWireMaterialTypeID; }
  void SetWireMaterialTypeID(int32_t Value) override { Change(FWireMaterialTypeID, Value); }
  QString WireMaterialTypeString() override;
  double WireSquare() override { return FWireSquare; }
  void SetWireSquare(double Value) override { Change(FWireSquare, Value); }
  double WireLength() override { return FWireLength; }
  void SetWireLength(double Value) override { Change(FWireLength, Value); }

  // IPowerObject
  void Refresh() override;
  int32_t PropertyCount() override { return kBasePropertyCount + kOwnPropertyCount; }
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  // V is deduced from both arguments, so field and value must have exactly the same type. Doubles
  // are compared without a tolerance: 0.5 over 0.5 changes nothing, while the smallest difference
  // is stored and sets FModified. The flag is only raised here, never lowered.
  template <class V>
  void Change(V& Field, V Value) {
    if (Field == Value) return;
    Field = Value;
    FModified = true;
  }

  // Zero is the starting value of the ids and sizes alike, so a new object holds zeros until a
  // setter or Refresh fills it.
  int32_t FGroundMethodID = 0;
  int32_t FGroundTypeID = 0;
  int32_t FJoiningTypeID = 0;
  double FDesignResist = 0;
  double FStripSection = 0;
  double FGrounderDepth = 0;
  double FGrounderLength = 0;
  int32_t FGrounderMaterialTypeID = 0;
  double FGrounderSquare = 0;
  int32_t FWireMaterialTypeID = 0;
  double FWireSquare = 0;
  double FWireLength = 0;
};

}  // namespace tavex
