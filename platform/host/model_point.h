#pragma once
// Value objects of the host that a plug-in creates itself: model points
// ("TavexGIS.ModelPoint"), model rectangles (CoModelRect) and screen points.
// They carry no host state, so each module makes its own.

#include "platform/host/interfaces.h"

namespace tavex::host {

inline constexpr const char* kModelPointProgID = "TavexGIS.ModelPoint";
inline constexpr const char* kModelRectProgID = "TavexGIS.ModelRect";

struct CoModelPoint {
  static ComPtr<IModelPoint> Create(double x = 0, double y = 0);
};

struct CoModelRect {
  // The corners in any order; the rectangle is normalised (Bottom <= Top).
  static ComPtr<IModelRect> Create(double left = 0, double top = 0, double right = 0, double bottom = 0);
  // There is no distributed COM: always raises EOleSysError, its message
  // ending in ", ClassID: " and the class identifier.
  static ComPtr<IModelRect> CreateRemote(const QString& machineName);
  static constexpr TGUID CLSID = "{7770400E-170B-11D7-A13A-0050BF5A903A}"_guid;
};

struct CoPoint {
  static ComPtr<IPoint> Create(int32_t x, int32_t y);
};

}  // namespace tavex::host
