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

// The information system as the host, the adapter and scripts reach it:
// its members in slot order (kind, slot, dispid, result, name, parameters,
// defaults of optional arguments). Slots not listed are not built yet.
#define TAVEX_IPOWERINFOSYSTEM_MEMBERS(M)                                                     \
  M(METHOD, 0, 0xc9, void, Init, (const TVariant& Application, bool ShowWarnMessages))       \
  M(METHOD, 1, 0xca, void, LoadSettings, ())                                                  \
  M(METHOD, 2, 0xcb, void, SaveSettings, ())                                                  \
  M(GET, 5, 0xce, QString, DBConnectionString, ())                                            \
  M(PUT, 6, 0xce, void, DBConnectionString, (const QString& Value))                           \
  M(METHOD, 28, 0xdd, void, SetupProject, (const TVariant& Project), TVariant())              \
  M(GET, 31, 0xe0, ComPtr<IMapSettings>, ActiveMapSettings, ())                               \
  M(GET, 32, 0xe1, TVariant, GisProject, ())                                                  \
  M(GET, 35, 0xe4, ComPtr<IGisAdapter>, GisAdapter, ())                                       \
  M(GET, 36, 0xe5, bool, AutoConnect, ())                                                     \
  M(PUT, 37, 0xe5, void, AutoConnect, (bool Value))                                           \
  M(GET, 42, 0xea, bool, AutoRefreshCommutators, ())                                          \
  M(PUT, 43, 0xea, void, AutoRefreshCommutators, (bool Value))                                \
  M(GET, 67, 0x111, bool, AutoRefreshMeasurers, ())                                           \
  M(PUT, 68, 0x111, void, AutoRefreshMeasurers, (bool Value))                                 \
  M(GET, 73, 0x204, bool, AutoStartFDST, ())                                                  \
  M(PUT, 74, 0x204, void, AutoStartFDST, (bool Value))                                        \
  M(GET, 107, 0x23b, bool, ShowWorkReminder, ())                                              \
  M(PUT, 108, 0x23b, void, ShowWorkReminder, (bool Value))                                    \
  M(GET, 114, 0x23f, QString, ModuleFileName, ())                                             \
  M(GET, 115, 0x240, QString, ModuleVersion, ())                                              \
  M(GET, 125, 0x256, int32_t, LogPrecision, ())                                               \
  M(PUT, 126, 0x256, void, LogPrecision, (int32_t Value))                                     \
  M(METHOD, 137, 0x260, int32_t, Get_MapViewMode, ())                                         \
  M(METHOD, 138, 0x261, void, ReadCommutatorStates, ())                                       \
  M(METHOD, 139, 0x262, void, ReadMeasurersStates, ())

class IPowerInfoSystem : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{6411006C-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerInfoSystem, TAVEX_IPOWERINFOSYSTEM_MEMBERS)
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
