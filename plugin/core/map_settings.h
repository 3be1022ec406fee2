#pragma once
// The per-map settings objects: TMapSettings for the map attached,
// TLayerSetting for one of its layers, TFeatureSetting for one figure type
// of a layer. Only the plug-in creates them (internal classes).

#include <cstdint>

#include "plugin/core/interfaces.h"

namespace tavex {

class TFeatureSetting : public TAutoObject, public IFeatureSetting {
 public:
  int32_t DefID() override { return FDefID; }
  void SetDefID(int32_t Value) { FDefID = Value; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  int32_t FDefID = 0;
};

class TLayerSetting : public TAutoObject, public ILayerSetting {
 public:
  int32_t LayerSeqID() override { return FLayerSeqID; }
  bool IsDesignedLayer() override { return FIsDesignedLayer; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  int32_t FLayerSeqID = -1;
  bool FIsDesignedLayer = false;
};

class TMapSettings : public TAutoObject, public IMapSettings {
 public:
  bool UseMap() override { return FUseMap; }
  void SetUseMap(bool value) override { FUseMap = value; }

  // The information system that owns these settings (borrowed: the owner
  // holds the settings, so a counted reference back would keep both alive).
  IPowerInfoSystem* InfoSystem() const { return FInfoSystem; }
  void SetInfoSystem(IPowerInfoSystem* Value) { FInfoSystem = Value; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  bool FUseMap = false;
  IPowerInfoSystem* FInfoSystem = nullptr;
};

}  // namespace tavex
