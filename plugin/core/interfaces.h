#pragma once
// The plug-in's own automation interfaces and class identifiers (type
// library "TavexPower"). Members are safecall: they throw, and the automation
// boundary turns the exception into a failed result.

#include <QString>
#include <cstdint>

#include "platform/automation/dispatch.h"

namespace tavex {

// An object that does not offer the interface it is taken as.
TAVEX_EXCEPTION(EIntfCastError, Exception);

// The type library of the module.
inline constexpr TGUID LIBID_TavexPower = "{64100000-170B-11D7-A13A-0050BF5A903A}"_guid;

inline constexpr TGUID CLASS_GisAdapter = "{600B0003-170B-11D7-A13A-0050BF5A903A}"_guid;
inline constexpr TGUID CLASS_PowerInfoSystem = "{6411006D-170B-11D7-A13A-0050BF5A903A}"_guid;
inline constexpr TGUID CLASS_FeatureSetting = "{600B0009-170B-11D7-A13A-0050BF5A903A}"_guid;
inline constexpr TGUID CLASS_LayerSetting = "{600B0007-170B-11D7-A13A-0050BF5A903A}"_guid;
inline constexpr TGUID CLASS_MapSettings = "{600B0005-170B-11D7-A13A-0050BF5A903A}"_guid;

enum MapModesTypeConstants : int32_t { mmOperative = 0, mmNormal = 1, mmUser = 2 };

enum LogPrecisionConstants : int32_t {
  LogPrecisionNone = 0,
  LogPrecisionMain = 1,
  LogPrecisionCommon = 2,
  LogPrecisionDetails = 3
};

class IGisAdapter;
class IMapSettings;

// The settings of one figure type of a layer.
class IFeatureSetting : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{600B0008-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual int32_t DefID() = 0;
};

// The settings of one map layer.
class ILayerSetting : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{600B0006-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual int32_t LayerSeqID() = 0;
  virtual bool IsDesignedLayer() = 0;
};

// The settings of the map currently attached.
class IMapSettings : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{600B0004-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual bool UseMap() = 0;
  virtual void SetUseMap(bool value) = 0;
};

// The information system as the host, the adapter and scripts reach it.
// Members appear in the interface's slot order.
class IPowerInfoSystem : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{6411006C-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual void Init(const TVariant& Application, bool ShowWarnMessages) = 0;
  virtual void LoadSettings() = 0;
  virtual void SaveSettings() = 0;
  virtual QString DBConnectionString() = 0;
  virtual void SetDBConnectionString(const QString& Value) = 0;
  virtual void SetupProject(const TVariant& Project) = 0;
  virtual ComPtr<IMapSettings> ActiveMapSettings() = 0;
  virtual TVariant GisProject() = 0;
  virtual ComPtr<IGisAdapter> GisAdapter() = 0;
  virtual bool AutoConnect() = 0;
  virtual void SetAutoConnect(bool Value) = 0;
  virtual bool AutoRefreshCommutators() = 0;
  virtual void SetAutoRefreshCommutators(bool Value) = 0;
  virtual bool AutoRefreshMeasurers() = 0;
  virtual void SetAutoRefreshMeasurers(bool Value) = 0;
  virtual bool AutoStartFDST() = 0;
  virtual void SetAutoStartFDST(bool Value) = 0;
  virtual bool ShowWorkReminder() = 0;
  virtual void SetShowWorkReminder(bool Value) = 0;
  virtual QString ModuleFileName() = 0;
  virtual QString ModuleVersion() = 0;
  virtual int32_t LogPrecision() = 0;
  virtual void SetLogPrecision(int32_t Value) = 0;
  virtual int32_t Get_MapViewMode() = 0;
  virtual void ReadCommutatorStates() = 0;
  virtual void ReadMeasurersStates() = 0;
};

// The plug-in's connection to the host application.
class IGisAdapter : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{600B0002-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual void Init(const TVariant& InfoSystem, const TVariant& GisApplication) = 0;
  virtual void SetupMapModes(const TVariant& ProjectItem) = 0;
  virtual void Done() = 0;
};

}  // namespace tavex
