#pragma once
// Helpers shared by the source files of the triangulation's twin.

#include <memory>
#include <vector>

#include "framework/shapes/shape_automation.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_twin_support.h"
#include "framework/triangulation/trn_twins.h"

// The triangulation of the twin in t, or the empty result when it has none.
#define TRN_SELF                      \
  TTriangulation* t = Triangulation(); \
  if (!t) return {}

namespace tavex::trn_twin_internal {

template <class I>
ComPtr<I> ComOf(TFigure* Figure) {
  return Figure ? Figure->Com().template As<I>() : nullptr;
}

// A new shape handed to a twin that owns it.
template <class I>
ComPtr<I> OwnedShape(std::unique_ptr<TShapeFigure> Shape) {
  if (!Shape) return nullptr;
  return TCFigure::CreateOwning(std::move(Shape)).template As<I>();
}

// The module's own polygon (polyline) twin's shape; nil for anything else.
inline TShapeMultipart* OwnPolygon(IUnknown* Intf) {
  auto* twin = dynamic_cast<TCShapePolygon*>(Intf);
  return twin ? dynamic_cast<TShapeMultipart*>(twin->GetShape()) : nullptr;
}

inline TDoubleDynArray CollectionNumbers(IDoubleCollection* Numbers) {
  TDoubleDynArray r;
  const int32_t n = Numbers->Count();
  for (int32_t i = 0; i < n; ++i) r.push_back(Numbers->Items(i));
  return r;
}

}  // namespace tavex::trn_twin_internal
