#pragma once
// The dual interfaces of the sites of the network and of what stands on them:
// substations, storehouses, generating stations, switchgear and grounding
// mats. Each extends IPowerObject; its own members follow the base's slots.

#include "objects/typelib/interfaces.h"

namespace tavex {

// "Подстанция".
#define TAVEX_IPOWERSUBSTATION_MEMBERS(M)                       \
  M(GET, 105, 1, int32_t, StationTypeID, ())                    \
  M(PUT, 106, 1, void, StationTypeID, (int32_t Value))          \
  M(GET, 107, 2, QString, StationTypeDesc, ())                  \
  M(GET, 108, 3, QString, OnlineService, ())                    \
  M(PUT, 109, 3, void, OnlineService, (const QString& Value))   \
  M(GET, 110, 4, QString, LinkType, ())                         \
  M(PUT, 111, 4, void, LinkType, (const QString& Value))        \
  M(GET, 112, 5, ComPtr<IBaseAddress>, Address, ())             \
  M(GET, 113, 6, double, Inom, ())                              \
  M(PUT, 114, 6, void, Inom, (double Value))

class IPowerSubStation : public virtual IPowerObject {
 public:
  static constexpr TGUID IID = "{64110090-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerSubStation, TAVEX_IPOWERSUBSTATION_MEMBERS)
};

// "Склад".
#define TAVEX_IPOWERSTORAGE_MEMBERS(M) M(GET, 105, 1, ComPtr<IBaseAddress>, Address, ())

class IPowerStorage : public virtual IPowerObject {
 public:
  static constexpr TGUID IID = "{6411008C-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerStorage, TAVEX_IPOWERSTORAGE_MEMBERS)
};

// "Генерирующая станция": the base object's members under its own name.
class IPowerStation : public virtual IPowerObject {
 public:
  static constexpr TGUID IID = "{6411008E-170B-11D7-A13A-0050BF5A903A}"_guid;
};

// "Распределительное устройство".
#define TAVEX_IPOWERDISPATCHDEVICE_MEMBERS(M)                      \
  M(GET, 105, 1, int32_t, DispatchDeviceTypeID, ())                \
  M(PUT, 106, 1, void, DispatchDeviceTypeID, (int32_t Value))      \
  M(GET, 107, 2, QString, DispatchDeviceTypeString, ())

class IPowerDispatchDevice : public virtual IPowerObject {
 public:
  static constexpr TGUID IID = "{641100A4-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerDispatchDevice, TAVEX_IPOWERDISPATCHDEVICE_MEMBERS)
};

// "Контур заземления".
#define TAVEX_IPOWERGROUNDINGMAT_MEMBERS(M)                          \
  M(GET, 105, 1, int32_t, GroundMethodID, ())                        \
  M(PUT, 106, 1, void, GroundMethodID, (int32_t Value))              \
  M(GET, 107, 2, QString, GroundMethodString, ())                    \
  M(GET, 108, 3, int32_t, GroundTypeID, ())                          \
  M(PUT, 109, 3, void, GroundTypeID, (int32_t Value))                \
  M(GET, 110, 4, QString, GroundTypeString, ())                      \
  M(GET, 111, 5, int32_t, JoiningTypeID, ())                         \
  M(PUT, 112, 5, void, JoiningTypeID, (int32_t Value))               \
  M(GET, 113, 6, QString, JoiningTypeString, ())                     \
  M(GET, 114, 7, double, DesignResist, ())                           \
  M(PUT, 115, 7, void, DesignResist, (double Value))                 \
  M(GET, 116, 8, double, StripSection, ())                           \
  M(PUT, 117, 8, void, StripSection, (double Value))                 \
  M(GET, 118, 9, double, GrounderDepth, ())                          \
  M(PUT, 119, 9, void, GrounderDepth, (double Value))                \
  M(GET, 120, 10, double, GrounderLength, ())                        \
  M(PUT, 121, 10, void, GrounderLength, (double Value))              \
  M(GET, 122, 11, int32_t, GrounderMaterialTypeID, ())               \
  M(PUT, 123, 11, void, GrounderMaterialTypeID, (int32_t Value))     \
  M(GET, 124, 12, QString, GrounderMaterialTypeString, ())           \
  M(GET, 125, 13, double, GrounderSquare, ())                        \
  M(PUT, 126, 13, void, GrounderSquare, (double Value))              \
  M(GET, 127, 14, int32_t, WireMaterialTypeID, ())                   \
  M(PUT, 128, 14, void, WireMaterialTypeID, (int32_t Value))         \
  M(GET, 129, 15, QString, WireMaterialTypeString, ())               \
  M(GET, 130, 16, double, WireSquare, ())                            \
  M(PUT, 131, 16, void, WireSquare, (double Value))                  \
  M(GET, 132, 17, double, WireLength, ())                            \
  M(PUT, 133, 17, void, WireLength, (double Value))

class IPowerGroundingMat : public virtual IPowerObject {
 public:
  static constexpr TGUID IID = "{641100DE-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerGroundingMat, TAVEX_IPOWERGROUNDINGMAT_MEMBERS)
};

}  // namespace tavex
