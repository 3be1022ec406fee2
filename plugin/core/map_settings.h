#pragma once
// The per-map settings objects: TMapSettings for the map attached,
// TLayerSetting for one of its layers, TFeatureSetting for one figure type
// of a layer. Only the plug-in creates them (internal classes). They live in
// the map item's properties ("UseOrvistaPower", "OVPower_*") between sessions.

#include <QList>
#include <QSet>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/host/interfaces.h"
#include "plugin/core/interfaces.h"

namespace tavex {

// A layer setting file that cannot be read or holds no valid setting.
TAVEX_EXCEPTION(ELayerSettingFileError, Exception);

// The last position of the host toolbar "Режимы работы"; shared by every
// map and carried in the map properties of the same names.
extern int32_t WorkModesPanelPosX;
extern int32_t WorkModesPanelPosY;

class TFeatureSetting : public TAutoObject, public IFeatureSetting {
 public:
  int32_t DefID() override { return FDefID; }
  void SetDefID(int32_t Value) { FDefID = Value; }
  void AddObjectType(int32_t Value) override;
  void DeleteObjectType(int32_t Value) override;
  void ClearObjectTypes() override { FObjTypes.clear(); }
  int32_t ObjectTypeIDs(int32_t Index) override;
  void SetObjectTypeIDs(int32_t Index, int32_t Value) override;
  int32_t ObjectTypeCount() override { return static_cast<int32_t>(FObjTypes.size()); }
  bool SupportsObjectType(int32_t ObjectType) override;

  void AddCode(int32_t Code);
  // Whether the setting holds the code; asked for the any-line code
  // (kAnyLineObjectType), whether it holds a line of any kind or a line segment.
  bool SupportsCode(int32_t Code) const;
  bool SupportsAnyLine() const;
  bool SupportsKind(PowerObjectTypesConstants Kind) const { return SupportsCode(ObjectKindNumber(Kind)); }
  const QList<int32_t>& ObjTypes() const { return FObjTypes; }
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  // The codes as the setting stores them: kinds and the pseudo codes (any
  // line, the connecting line), which name no kind.
  QList<int32_t> FObjTypes;
  int32_t FDefID = 0;
};

class TLayerSetting : public TAutoObject, public ILayerSetting {
 public:
  ~TLayerSetting() override;
  ComPtr<IFeatureSetting> FeatureSettings(int32_t Index) override;
  int32_t FeaturesCount() override { return static_cast<int32_t>(FFeatureSettings.size()); }
  ComPtr<IFeatureSetting> AddFeatureSetting(int32_t DefID) override;
  void DeleteFeatureSetting(int32_t DefID) override;
  void Clear() override;
  int32_t SeqID() override { return FLayerSeqID; }
  void SetSeqID(int32_t Value) { FLayerSeqID = Value; }
  bool SupportsDefID(int32_t DefID) override;
  bool SupportsObjectType(int32_t ObjectType) override;
  bool SupportsKind(PowerObjectTypesConstants Kind) const;
  ComPtr<IFeatureSetting> SettingByDefID(int32_t DefID) override;
  // Writes the one-line file "SeqID:(layer text)".
  void SaveToFile(const QString& FileName) override;
  // Replaces the feature settings with those of the file; a file that
  // cannot be read or holds no valid entry raises ELayerSettingFileError
  // and leaves the setting as it was.
  void LoadFromFile(const QString& FileName) override;
  bool IsDesignedLayer() override { return FIsDesignedLayer; }
  void SetIsDesignedLayer(bool Value) override { FIsDesignedLayer = Value; }

  // The layer property text: "DefID[code,code,];" per feature setting.
  QString LayerText() const;
  const std::vector<ComPtr<TFeatureSetting>>& Features() const { return FFeatureSettings; }
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  std::vector<ComPtr<TFeatureSetting>> FFeatureSettings;
  int32_t FLayerSeqID = -1;
  bool FIsDesignedLayer = false;
};

class TMapSettings : public TAutoObject, public IMapSettings {
 public:
  TMapSettings();
  ~TMapSettings() override;

  ComPtr<ILayerSetting> LayerSettings(int32_t Index) override;
  int32_t LayerCount() override { return static_cast<int32_t>(FLayersList.size()); }
  TVariant Map() override;
  void SetMap(const TVariant& Value) override;
  void ReadSettingsFromMap() override;
  void WriteSettingsToMap() override;
  ComPtr<ILayerSetting> AddLayerSetting(int32_t SeqID) override;
  void DeleteLayerSetting(int32_t SeqID) override;
  void ClearLayerSettings() override;
  QString MapModes() override { return FModes; }
  void SetMapModes(const QString& Value) override { FModes = Value; }
  bool SupportsSeqID(int32_t SeqID) override;
  ComPtr<ILayerSetting> SettingBySeqID(int32_t SeqID) override;
  bool UseMap() override { return FUseMap; }
  void SetUseMap(bool Value) override { FUseMap = Value; }
  double MapDelta() override;
  bool FlashTeleobjectOnMap() override { return FFlashTeleobjectOnMap; }
  void SetFlashTeleobjectOnMap(bool Value) override { FFlashTeleobjectOnMap = Value; }
  bool AutoResanTelemetryFeatures() override { return FAutoResanTelemetryFeatures; }
  void SetAutoResanTelemetryFeatures(bool Value) override { FAutoResanTelemetryFeatures = Value; }
  int32_t AutoResanPeriod() override { return FAutoResanPeriod; }
  void SetAutoResanPeriod(int32_t Value) override { FAutoResanPeriod = Value; }
  MapModesTypeConstants MapViewMode() override { return FMapOperativeMode; }
  void SetMapViewMode(MapModesTypeConstants Value) override { FMapOperativeMode = Value; }
  void WriteMapViewModeToMap() override;

  // The designed layers text: per layer setting its SeqID when designed,
  // else 0, joined by ",".
  QString DesignedLayersText() const;
  const ComPtr<host::IProjectMap>& ProjectMap() const { return FProjectMap; }

  // The information system that owns these settings (borrowed: the owner
  // holds the settings, so a counted reference back would keep both alive).
  IPowerInfoSystem* InfoSystem() const { return FInfoSystem; }
  void SetInfoSystem(IPowerInfoSystem* Value) { FInfoSystem = Value; }
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  void ReadLayerProperty(host::IPropertyCollection* props, host::IMap* map, int32_t index, const QString& name);

  std::vector<ComPtr<TLayerSetting>> FLayersList;
  ComPtr<host::IProjectMap> FProjectMap;
  QString FModes;
  bool FUseMap = false;
  IPowerInfoSystem* FInfoSystem = nullptr;
  bool FFlashTeleobjectOnMap = false;
  bool FAutoResanTelemetryFeatures = false;
  int32_t FAutoResanPeriod = 0;
  MapModesTypeConstants FMapOperativeMode = mmUser;
  QSet<QString> FWarnedSettings;  // warnings about unreadable properties already shown
};

}  // namespace tavex
