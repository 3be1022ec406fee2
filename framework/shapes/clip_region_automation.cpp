/*
 * Ties a clip region to the object scripts hold for it. Each side keeps a plain pointer to the
 * other, and whichever goes first clears the link, so a twin may outlive its region: its calls
 * then do nothing or give empty results. A twin made without a region creates and owns one in
 * Initialize. Calls pass straight to the region once interfaces and handles are turned into
 * objects.
 */
#include "framework/shapes/clip_region_automation.h"

#include <QPainter>

#include "framework/figures/figure_automation.h"
#include "platform/automation/handles.h"

namespace tavex {

// Runs from the region's destructor. Clearing FRegion also makes the twin's own destructor return
// early instead of touching a region that is gone.
void UnlinkClipRegionCom(TClipRegion* Region) {
  if (Region && Region->FCom) {
    Region->FCom->FRegion = nullptr;
    Region->FCom = nullptr;
  }
}

ComPtr<IClipRegion> TClipRegion::Com() {
  if (FCom) return ComPtr<IClipRegion>(static_cast<IClipRegion*>(FCom));
  auto* twin = new TCClipRegion(this);
  ComPtr<IClipRegion> intf(static_cast<IClipRegion*>(twin));
  twin->Initialize();
  // Set last, so an Initialize that throws leaves no stale pointer. FCom does not keep the twin
  // alive: after the last reference goes, the next Com() makes a new one.
  FCom = twin;
  return intf;
}

TCClipRegion::~TCClipRegion() {
  if (!FRegion) return;
  // The link is cut before the delete, so the region's destructor finds no twin to write back to.
  if (FRegion->FCom == this) FRegion->FCom = nullptr;
  if (!FLink) delete FRegion;
}

void TCClipRegion::Initialize() {
  TComAutoObject::Initialize();
  if (!FRegion) {
    FRegion = new TClipRegion(nullptr);
    FRegion->FCom = this;
    FLink = false;
  }
}

ComPtr<IShapePolygon> TCClipRegion::Region() {
  if (!FRegion) return nullptr;
  return FRegion->Region()->Com().As<IShapePolygon>();
}

void TCClipRegion::SetRegion(IShapeFigure* Value) {
  if (!FRegion) return;
  auto* shape = dynamic_cast<TShapeMultipart*>(FigureOfIntf(Value));
  if (shape) FRegion->SetRegion(shape);
  else FRegion->Clear();
}

QString TCClipRegion::Title() { return FRegion ? FRegion->Title() : QString(); }

void TCClipRegion::SetTitle(const QString& Value) {
  if (FRegion) FRegion->SetTitle(Value);
}

void TCClipRegion::Assign(IClipRegion* Source) {
  // A source of another class, or a twin whose region is gone, changes nothing and raises nothing.
  auto* other = dynamic_cast<TCClipRegion*>(Source);
  if (FRegion && other && other->FRegion) FRegion->Assign(other->FRegion);
}

int32_t TCClipRegion::IntersectClipRgn(int32_t DC, ICoordinateTransformator* Transformator) {
  if (!FRegion) return 0;
  // Scripts pass signed numbers; the cast restores a handle above 2147483647 that arrived as
  // negative. An unknown handle raises here.
  QPainter* painter = AutomationHandles().Find<QPainter>(uint32_t(DC));
  TCoordinateTransformator* t = TransformatorFromIntf(Transformator);
  if (!t) throw EInvalidHandle(QStringLiteral("Преобразователь координат не задан"));
  return FRegion->IntersectClipRgn(*painter, *t);
}

void TCClipRegion::RestoreClipRgn(int32_t DC, int32_t OldRegion) {
  if (!FRegion) return;
  QPainter* painter = AutomationHandles().Find<QPainter>(uint32_t(DC));
  if (!TClipRegion::RestoreClipRgn(*painter, OldRegion))
    throw EInvalidHandle(QStringLiteral("Неизвестное сохранённое состояние отсечения (%1)").arg(OldRegion));
}

void TCClipRegion::Clear() {
  if (FRegion) FRegion->Clear();
}

const TDispatchTable& TCClipRegion::DispatchTable() const { return InterfaceDispatchTable<TCClipRegion, IClipRegion>(); }

bool TCClipRegion::GetInterface(const TGUID& iid, void** obj) {
  // The cast selects the IClipRegion part of the object, whose address may differ from that of the
  // object itself.
  if (iid == IClipRegion::IID) {
    *obj = static_cast<IClipRegion*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

}  // namespace tavex
