#pragma once
// A clip region as scripts see it: IClipRegion over TCClipRegion. Its
// outline is the region's polygon through the polygon's own twin. Clipping
// takes a painter by its handle in the automation handle table and a
// transformator interface, and answers the number of the saved clip, which
// restoring takes back once; nothing a script passes is dereferenced, and
// an unknown handle or number is refused.

#include <QString>
#include <cstdint>

#include "core/comobjects/com_auto_object.h"
#include "framework/coordinates/transformator_automation.h"
#include "framework/shapes/clip_regions.h"
#include "framework/shapes/shape_automation.h"
#include "platform/automation/dispatch.h"

namespace tavex {

class IClipRegion;

#define TAVEX_ICLIPREGION_MEMBERS(M)                                                       \
  M(GET, 0, 1, ComPtr<IShapePolygon>, Region, ())                                          \
  M(PUT, 1, 1, void, Region, (IShapeFigure * Value))                                       \
  M(GET, 2, 2, QString, Title, ())                                                         \
  M(PUT, 3, 2, void, Title, (const QString& Value))                                        \
  M(METHOD, 4, 3, void, Assign, (IClipRegion * Source))                                    \
  M(METHOD, 5, 4, int32_t, IntersectClipRgn, (int32_t DC, ICoordinateTransformator * Transformator)) \
  M(METHOD, 6, 5, void, RestoreClipRgn, (int32_t DC, int32_t OldRegion))                   \
  M(METHOD, 7, 6, void, Clear, ())

// The project's own identifier: none is given for this interface.
class IClipRegion : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{9F9DEDF5-2639-47AA-BF4C-277BFA2EC22B}"_guid;
  TAVEX_DISPATCH_MEMBERS(IClipRegion, TAVEX_ICLIPREGION_MEMBERS)
};

class TCClipRegion : public TComAutoObject, public virtual IClipRegion {
 public:
  // Linked to ARegion; with nil, Initialize makes a region of its own.
  explicit TCClipRegion(TClipRegion* ARegion = nullptr) : FRegion(ARegion), FLink(ARegion != nullptr) {}
  ~TCClipRegion() override;
  void Initialize() override;
  TClipRegion* RegionObject() const { return FRegion; }

  ComPtr<IShapePolygon> Region() override;
  // A shape twin of this program: the outline takes a copy; anything else clears it.
  void SetRegion(IShapeFigure* Value) override;
  QString Title() override;
  void SetTitle(const QString& Value) override;
  void Assign(IClipRegion* Source) override;
  // DC is a painter's handle (AutomationHandles); EInvalidHandle otherwise.
  int32_t IntersectClipRgn(int32_t DC, ICoordinateTransformator* Transformator) override;
  // An unknown number raises: a script's mistake is reported, not guessed at.
  void RestoreClipRgn(int32_t DC, int32_t OldRegion) override;
  void Clear() override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  friend void UnlinkClipRegionCom(TClipRegion* Region);
  TClipRegion* FRegion;
  bool FLink;
};

void UnlinkClipRegionCom(TClipRegion* Region);

}  // namespace tavex
