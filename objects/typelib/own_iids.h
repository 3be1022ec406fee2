#pragma once
// Interface ids the object model gives itself, for the interfaces whose type
// library entry carries none. They are kept in this one table so that no two
// interfaces can share an id; each block belongs to one area of objects/.
// The test beside the interfaces checks every id here is distinct.

#include "platform/automation/guid.h"

namespace tavex::own_iids {

// Series: {7A5E0xyy-5C1D-4E0B-9A51-3D2C6B0F1A00}, xyy numbered per area.

// objects/lines (nets, spans, line pieces, cable segments, supports, lines,
// cables, cable lines): 7A5E01yy
// Even numbers only: a coclass takes its interface's id plus one.
inline constexpr TGUID IID_IPowerCableSegment = "{7A5E0100-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;
inline constexpr TGUID IID_IPowerSupport = "{7A5E0102-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;
inline constexpr TGUID IID_IPowerRope = "{7A5E0104-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;
inline constexpr TGUID IID_IPowerMuff = "{7A5E0106-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;
inline constexpr TGUID IID_IPowerPortal = "{7A5E0108-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;
inline constexpr TGUID IID_IPowerCable = "{7A5E010A-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;
inline constexpr TGUID IID_IPowerCableLine = "{7A5E010C-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;

// objects/apparatus (apparatus base and its kinds): 7A5E02yy

// objects/substations and objects/buildings: 7A5E03yy

// objects/cells (busbar sections, cells): 7A5E04yy

}  // namespace tavex::own_iids
