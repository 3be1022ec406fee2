/*
 * Keeps the shape pages' identifiers in one static record and fills it from the shared counter on
 * first need. Start-up and a first lookup use the same filling step, guarded by a flag, so
 * whichever comes first fixes the values and the other changes nothing. The membership test only
 * looks and never draws.
 */
#include "framework/mapwindow/shape_property_ids.h"

#include <array>

#include "controls/properties/property_ids.h"
#include "core/startup/startup.h"
#include "platform/system/exception.h"

namespace tavex {

namespace shape_property_ids_impl {

struct TBlock {
  bool Drawn = false;
  std::array<int32_t, ShapePropertyIdCount> Ids{};
};

TBlock& Block() {
  static TBlock block;
  return block;
}

}  // namespace shape_property_ids_impl

void InitializeShapePropertyIds() {
  shape_property_ids_impl::TBlock& block = shape_property_ids_impl::Block();
  if (block.Drawn) return;
  // One after another, so the block is consecutive.
  for (int32_t& id : block.Ids) id = NewPropertyId();
  block.Drawn = true;
}

int32_t ShapePropertyId(int32_t Position) {
  if (Position < 1 || Position > ShapePropertyIdCount)
    throw Exception(QStringLiteral("Индекс списка вне границ (%1)").arg(Position));
  InitializeShapePropertyIds();
  return shape_property_ids_impl::Block().Ids[size_t(Position - 1)];
}

bool IsShapePropertyId(int32_t Id) {
  const shape_property_ids_impl::TBlock& block = shape_property_ids_impl::Block();
  // Comparing with the two ends is enough because the values are consecutive. Before the drawing
  // they are all 0, so without the flag an Id of 0 would match.
  return block.Drawn && Id >= block.Ids.front() && Id <= block.Ids.back();
}

void RegisterShapePropertyIdProcedures() { RegisterInitProcedure(&InitializeShapePropertyIds, 0); }

}  // namespace tavex
