#pragma once
// The composition whose layers are edited in the vector editing window: the
// geographic layered composition plus the document's grid-snap switches and
// the hook through which a database-aware descendant hands database
// interfaces to the layer datasets.

#include "framework/compositions/geo_composition.h"

namespace tavex {

class TDatabaseInterfaces;

class TVectorComposition : public TGeoComposition {
 public:
  explicit TVectorComposition(QObject* AOwner = nullptr) : TGeoComposition(AOwner) {}

  // Plain switches: setting them signals nothing and does not mark the
  // document modified.
  bool SnapToGrid() const { return FSnapToGrid; }
  void SetSnapToGrid(bool Value) { FSnapToGrid = Value; }
  bool SnapToGridOnlyNear() const { return FSnapToGridOnlyNear; }
  void SetSnapToGridOnlyNear(bool Value) { FSnapToGridOnlyNear = Value; }

  // The database interfaces the layer datasets use for the virtual fields of
  // their browser items; none here, a composition that links databases
  // answers its own.
  virtual TDatabaseInterfaces* GetInterfaces() { return nullptr; }
  TDatabaseInterfaces* Interfaces() { return GetInterfaces(); }

  // The layered composition's items, then "SnapToGrid" and
  // "SnapToGridOnlyNear"; absent items read as False and True.
  void WriteProperties(TPropertyStream* Stream) override;
  void ReadProperties(TPropertyStream* Stream) override;

 private:
  bool FSnapToGrid = false;
  bool FSnapToGridOnlyNear = true;
};

}  // namespace tavex
