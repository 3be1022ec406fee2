/*
 * Stores the two grid-snap switches after the base composition's own items and reads them back in
 * the same order; names and defaults must agree between both methods and with the header's initial
 * values.
 */
#include "framework/vectors/vector_composition.h"

#include "framework/streams/property_stream.h"

namespace tavex {

void TVectorComposition::WriteProperties(TPropertyStream* Stream) {
  TGeoComposition::WriteProperties(Stream);
  Stream->WriteBoolean(QStringLiteral("SnapToGrid"), FSnapToGrid, false);
  Stream->WriteBoolean(QStringLiteral("SnapToGridOnlyNear"), FSnapToGridOnlyNear, true);
}

void TVectorComposition::ReadProperties(TPropertyStream* Stream) {
  TGeoComposition::ReadProperties(Stream);
  FSnapToGrid = Stream->ReadBoolean(QStringLiteral("SnapToGrid"), false);
  FSnapToGridOnlyNear = Stream->ReadBoolean(QStringLiteral("SnapToGridOnlyNear"), true);
}

}  // namespace tavex
