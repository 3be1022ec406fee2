#pragma once
// The automation interfaces and class identifiers of the type library
// "TavexPower" (its enumerations are in db/types/type_library.h). They sit
// below the object model because the network objects call the information
// system as much as it creates them. Members are safecall: they throw, and
// the automation boundary turns the exception into a failed result.

#include <QString>
#include <cstdint>

#include "db/types/type_library.h"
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

// A window or list handle as it crosses the interface (32 bits).
using TAutomationHandle = uint32_t;

class IGisAdapter;
class IMapSettings;

// A network object. Its members come with the object model.
class IPowerObject : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{64110070-170B-11D7-A13A-0050BF5A903A}"_guid;
};

// An object whose values telemetry hands in.
class ITelemetryObject : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{6411006E-170B-11D7-A13A-0050BF5A903A}"_guid;
};

// One work on a network object.
class IPowerWork : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{641100E4-170B-11D7-A13A-0050BF5A903A}"_guid;
};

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

// The information system as the host, the adapter, the objects and scripts
// reach it: its members in slot order (kind, slot, dispid, result, name,
// parameters, defaults of optional arguments).
#define TAVEX_IPOWERINFOSYSTEM_MEMBERS(M)                                                                       \
  M(METHOD, 0, 0xc9, void, Init, (const TVariant& Application, bool ShowWarnMessages))                         \
  M(METHOD, 1, 0xca, void, LoadSettings, ())                                                                    \
  M(METHOD, 2, 0xcb, void, SaveSettings, ())                                                                    \
  M(METHOD, 3, 0xcc, bool, Setup, ())                                                                           \
  M(METHOD, 4, 0xcd, void, EditDictionaries, (PowerDictionaryConstants DictionaryType))                        \
  M(GET, 5, 0xce, QString, DBConnectionString, ())                                                              \
  M(PUT, 6, 0xce, void, DBConnectionString, (const QString& Value))                                             \
  M(GET, 7, 0xcf, int32_t, ObjectsCount, (int32_t ObjectTypeID))                                                \
  M(METHOD, 8, 0xd0, void, RefreshNets, ())                                                                     \
  M(GET, 9, 0xd1, int32_t, NetIDs, (int32_t Index))                                                             \
  M(GET, 10, 0xd2, ComPtr<IPowerObject>, Nets, (int32_t Index))                                                 \
  M(METHOD, 11, 0xd3, ComPtr<IPowerObject>, AddObject, (int32_t ObjectTypeID))                                  \
  M(METHOD, 12, 0xd4, bool, DeleteObject, (int32_t ObjectID, bool SilentMode))                                  \
  M(GET, 13, 0xd5, ComPtr<IPowerObject>, ObjectByID, (int32_t ObjectID))                                        \
  M(GET, 14, 0xdc, QString, SQLProvider, ())                                                                    \
  M(PUT, 15, 0xdc, void, SQLProvider, (const QString& Value))                                                   \
  M(GET, 16, 0xd6, QString, ServerName, ())                                                                     \
  M(PUT, 17, 0xd6, void, ServerName, (const QString& Value))                                                    \
  M(GET, 18, 0xd7, QString, DBName, ())                                                                         \
  M(PUT, 19, 0xd7, void, DBName, (const QString& Value))                                                        \
  M(GET, 20, 0xd8, QString, UserName, ())                                                                       \
  M(PUT, 21, 0xd8, void, UserName, (const QString& Value))                                                      \
  M(GET, 22, 0xd9, QString, Password, ())                                                                       \
  M(PUT, 23, 0xd9, void, Password, (const QString& Value))                                                      \
  M(GET, 24, 0xda, bool, AskForLogin, ())                                                                       \
  M(PUT, 25, 0xda, void, AskForLogin, (bool Value))                                                             \
  M(GET, 26, 0xdb, bool, SavePassword, ())                                                                      \
  M(PUT, 27, 0xdb, void, SavePassword, (bool Value))                                                            \
  M(METHOD, 28, 0xdd, void, SetupProject, (const TVariant& Project), TVariant())                                \
  M(METHOD, 29, 0xde, void, MapMouseDown,                                                                       \
    (const TVariant& MapEditor, const TVariant& MapMode, const TVariant& SubMode, int32_t Button, int32_t Shift, \
     int32_t X, int32_t Y, double FlatX, double FlatY))                                                         \
  M(METHOD, 30, 0xdf, void, SetupMapModes, (const TVariant& ProjectMap))                                        \
  M(GET, 31, 0xe0, ComPtr<IMapSettings>, ActiveMapSettings, ())                                                 \
  M(GET, 32, 0xe1, TVariant, GisProject, ())                                                                    \
  M(METHOD, 33, 0xe2, void, Reports, ())                                                                        \
  M(METHOD, 34, 0xe3, bool, FindOnMap,                                                                          \
    (const TVariant& MapEditor, PowerObjectTypesConstants ObjectType, const QString& ObjectName), TVariant(),   \
    potUnknown, QString())                                                                                      \
  M(GET, 35, 0xe4, ComPtr<IGisAdapter>, GisAdapter, ())                                                         \
  M(GET, 36, 0xe5, bool, AutoConnect, ())                                                                       \
  M(PUT, 37, 0xe5, void, AutoConnect, (bool Value))                                                             \
  M(METHOD, 38, 0xe6, void, Export2Circuit, ())                                                                 \
  M(METHOD, 39, 0xe7, int32_t, SelectObjectID, (PowerObjectTypesConstants ObjectTypeID, const QString& DlgTitle)) \
  M(METHOD, 40, 0xe8, PowerObjectTypesConstants, SelectObjectTypeID, ())                                        \
  M(METHOD, 41, 0xe9, void, RefreshCommutators, (bool ForceRefresh))                                            \
  M(GET, 42, 0xea, bool, AutoRefreshCommutators, ())                                                            \
  M(PUT, 43, 0xea, void, AutoRefreshCommutators, (bool Value))                                                  \
  M(GET, 44, 0xeb, bool, UpdateFeedersAfterCommutation, ())                                                     \
  M(PUT, 45, 0xeb, void, UpdateFeedersAfterCommutation, (bool Value))                                           \
  M(GET, 46, 0xec, bool, AutoUpdateFeeders, ())                                                                 \
  M(PUT, 47, 0xec, void, AutoUpdateFeeders, (bool Value))                                                       \
  M(GET, 48, 0xed, bool, UseNTAuthorization, ())                                                                \
  M(PUT, 49, 0xed, void, UseNTAuthorization, (bool Value))                                                      \
  M(GET, 50, 0xef, bool, ShowClrUnomDialog, ())                                                                 \
  M(PUT, 51, 0xef, void, ShowClrUnomDialog, (bool Value))                                                       \
  M(GET, 52, 0xf0, bool, ShowClrFeederDialog, ())                                                               \
  M(PUT, 53, 0xf0, void, ShowClrFeederDialog, (bool Value))                                                     \
  M(GET, 54, 0xf1, bool, CenterFlashedObject, ())                                                               \
  M(PUT, 55, 0xf1, void, CenterFlashedObject, (bool Value))                                                     \
  M(GET, 56, 0xf2, bool, FlashEdited, ())                                                                       \
  M(PUT, 57, 0xf2, void, FlashEdited, (bool Value))                                                             \
  M(GET, 58, 0xf3, QString, TemplatePath, ())                                                                   \
  M(PUT, 59, 0xf3, void, TemplatePath, (const QString& Value))                                                  \
  M(GET, 60, 0xf4, bool, StoreTreePos, ())                                                                      \
  M(PUT, 61, 0xf4, void, StoreTreePos, (bool Value))                                                            \
  M(GET, 62, 0xf5, bool, UseRegistryDBSettings, ())                                                             \
  M(PUT, 63, 0xf5, void, UseRegistryDBSettings, (bool Value))                                                   \
  M(GET, 64, 0x100, ComPtr<IPowerObject>, ObjectByGUID, (const QString& ObjectGUID))                            \
  M(METHOD, 65, 0x101, SetValueResultConstants, SetDictValues,                                                  \
    (PowerDictionaryConstants DictType, DictActionTypeConstants ActionType, const TVariant& KeyValues,          \
     const QString& ParamStr),                                                                                  \
    QString())                                                                                                  \
  M(METHOD, 66, 0x110, void, RefreshMeasurers, (bool ForceRefresh))                                             \
  M(GET, 67, 0x111, bool, AutoRefreshMeasurers, ())                                                             \
  M(PUT, 68, 0x111, void, AutoRefreshMeasurers, (bool Value))                                                   \
  M(GET, 69, 0x201, int32_t, FDSTSourcePort, ())                                                                \
  M(PUT, 70, 0x201, void, FDSTSourcePort, (int32_t Value))                                                      \
  M(GET, 71, 0x203, QString, FDSTSourceAddress, ())                                                             \
  M(PUT, 72, 0x203, void, FDSTSourceAddress, (const QString& Value))                                            \
  M(GET, 73, 0x204, bool, AutoStartFDST, ())                                                                    \
  M(PUT, 74, 0x204, void, AutoStartFDST, (bool Value))                                                          \
  M(METHOD, 75, 0x205, void, StartFDST, ())                                                                     \
  M(METHOD, 76, 0x206, void, StopFDST, ())                                                                      \
  M(METHOD, 77, 0x207, void, UpdateFDST, ())                                                                    \
  M(GET, 78, 0x208, bool, FDSTActive, ())                                                                       \
  M(GET, 79, 0x209, ComPtr<ITelemetryObject>, TelemetryObjectByFDSTID, (int32_t FDSTID))                        \
  M(GET, 80, 0x20a, ComPtr<ITelemetryObject>, TelemetryObjectByScadaID, (const QString& ScadaID))               \
  M(GET, 81, 0x20b, QString, GuidByFDSTID, (int32_t FDSTID))                                                    \
  M(GET, 82, 0x20c, QString, GuidByScadaID, (const QString& ScadaID))                                           \
  M(GET, 83, 0x20d, bool, FlashTeleobjectOnMap, ())                                                             \
  M(PUT, 84, 0x20d, void, FlashTeleobjectOnMap, (bool Value))                                                   \
  M(GET, 85, 0x20e, bool, BeepTeleobject, ())                                                                   \
  M(PUT, 86, 0x20e, void, BeepTeleobject, (bool Value))                                                         \
  M(GET, 87, 0x20f, bool, CheckTeleobjectNotifiers, ())                                                         \
  M(PUT, 88, 0x20f, void, CheckTeleobjectNotifiers, (bool Value))                                               \
  M(METHOD, 89, 0x210, QString, GetDictValuesStr, (PowerDictionaryConstants DictType))                          \
  M(METHOD, 90, 0x211, void, ShowAbout, ())                                                                     \
  M(METHOD, 91, 0x220, void, UnSetupMapModes, (const TVariant& ProjectMap))                                     \
  M(METHOD, 92, 0x221, void, ShowInventoryForm, ())                                                             \
  M(METHOD, 93, 0x222, int32_t, GetTrashCanID, ())                                                              \
  M(METHOD, 94, 0x223, void, SetHostApplicationHandle, (TAutomationHandle Handle))                              \
  M(GET, 95, 0x224, QString, ServerType, ())                                                                    \
  M(METHOD, 96, 0x230, void, ExcelRangeCallbak, (const TVariant& Range))                                        \
  M(GET, 97, 0x231, ComPtr<IPowerWork>, WorkByID, (int32_t WorkID))                                             \
  M(GET, 98, 0x232, ComPtr<IPowerWork>, WorkByGUID, (const QString& WorkGUID))                                  \
  M(GET, 99, 0x233, int32_t, TopLevelWorkCount, (WorkStatusConstants Status))                                   \
  M(GET, 100, 0x234, ComPtr<IPowerWork>, TopLevelWorks, (WorkStatusConstants Status, int32_t Index))            \
  M(GET, 101, 0x235, int32_t, WorkCount, (WorkStatusConstants Status))                                          \
  M(GET, 102, 0x236, ComPtr<IPowerWork>, Works, (WorkStatusConstants Status, int32_t Index))                    \
  M(METHOD, 103, 0x237, void, RefreshWorks, ())                                                                 \
  M(METHOD, 104, 0x238, bool, DeleteWork, (int32_t Id))                                                         \
  M(GET, 105, 0x239, TAutomationHandle, WorksTree, ())                                                          \
  M(METHOD, 106, 0x23a, void, RefreshWorksTree, (TAutomationHandle WorksTreeNode))                              \
  M(GET, 107, 0x23b, bool, ShowWorkReminder, ())                                                                \
  M(PUT, 108, 0x23b, void, ShowWorkReminder, (bool Value))                                                      \
  M(METHOD, 109, 0x23c, void, ShowWorkListForm, (WorkListViewConstants Page))                                   \
  M(GET, 110, 0x23d, bool, ShowAcceptedWorks, ())                                                               \
  M(PUT, 111, 0x23d, void, ShowAcceptedWorks, (bool Value))                                                     \
  M(GET, 112, 0x23e, bool, MarkObjectsInTree, ())                                                               \
  M(PUT, 113, 0x23e, void, MarkObjectsInTree, (bool Value))                                                     \
  M(GET, 114, 0x23f, QString, ModuleFileName, ())                                                               \
  M(GET, 115, 0x240, QString, ModuleVersion, ())                                                                \
  M(METHOD, 116, 0x241, int32_t, SelectObjectIDPos,                                                             \
    (PowerObjectTypesConstants ObjectTypeID, const QString& DlgTitle, IPowerObject* PositioningObject,          \
     TAutomationHandle ExcludeList))                                                                            \
  M(METHOD, 117, 0x242, void, ShowConsumerForm, ())                                                             \
  M(METHOD, 118, 0x250, void, ImportXML, (const QString& FileName))                                             \
  M(METHOD, 119, 0x251, void, SetupLayer, ())                                                                   \
  M(METHOD, 120, 0x252, int32_t, EditDictionariesEx, (PowerDictionaryConstants DictionaryType, int32_t RecordID)) \
  M(GET, 121, 0x253, QString, LogPath, ())                                                                      \
  M(GET, 122, 0x254, bool, UseExistingObjectsOnly, ())                                                          \
  M(PUT, 123, 0x254, void, UseExistingObjectsOnly, (bool Value))                                                \
  M(METHOD, 124, 0x255, int32_t, SelectDictValue, (PowerDictionaryConstants DictType, const QString& DlgTitle)) \
  M(GET, 125, 0x256, LogPrecisionConstants, LogPrecision, ())                                                   \
  M(PUT, 126, 0x256, void, LogPrecision, (LogPrecisionConstants Value))                                         \
  M(METHOD, 127, 0x258, double, GetFloatConst, (const QString& ConstName))                                      \
  M(METHOD, 128, 0x259, TVariant, GetDictValue,                                                                 \
    (const QString& DSName, const QString& KeyFieldName, const QString& DescFieldName, int32_t KeyValue))       \
  M(METHOD, 129, 0x25a, int32_t, SelectObjectIDInvent, (PowerObjectTypesConstants ObjectTypeID))                \
  M(GET, 130, 0x25b, bool, UseInvertedTreeSort, ())                                                             \
  M(PUT, 131, 0x25b, void, UseInvertedTreeSort, (bool Value))                                                   \
  M(GET, 132, 0x25c, QString, ModuleDatabaseVersion, ())                                                        \
  M(METHOD, 133, 0x25d, int32_t, CheckVersion, ())                                                              \
  M(GET, 134, 0x25e, bool, UseOpenOffice, ())                                                                   \
  M(PUT, 135, 0x25e, void, UseOpenOffice, (bool Value))                                                         \
  M(METHOD, 136, 0x25f, void, Set_MapViewMode, (MapModesTypeConstants Mode, bool FillFiguresArrays))            \
  M(METHOD, 137, 0x260, MapModesTypeConstants, Get_MapViewMode, ())                                             \
  M(METHOD, 138, 0x261, void, ReadCommutatorStates, ())                                                         \
  M(METHOD, 139, 0x262, void, ReadMeasurersStates, ())                                                          \
  M(METHOD, 140, 0x263, void, CalcConsumedElectricity, ())                                                      \
  M(METHOD, 141, 0x264, int32_t, ShowMeterSelectionForm, (int32_t ConsumnigObjectId))

// "Информационная система электрических сетей".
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
