#pragma once
// Links between map figures and network objects: a figure stands for an
// object when its record's field "_Link" holds the object's GUID (older data
// hold the decimal id). Reading, finding both ways, writing with the checks
// for designed and existing objects, the layer edit probes, the figure count
// and a length measured on the map.

#include <QString>

#include "objects/typelib/interfaces.h"
#include "platform/host/interfaces.h"

namespace tavex {

class TSimplePowerObject;

// The shape file of the figure's layer positioned on the figure; null when
// the layer has none.
ComPtr<host::IShapeFile> GetFeatureShapeFile(host::IFeature* Feature);
// The figure's own link text, else its field "_Link", else empty.
QString GetFeatureLink(host::IFeature* Feature);
// The object of the figure's "_Link" field; Object is left as it was when
// the field is missing or empty.
void GetFeatureObject(IPowerInfoSystem* InfoSystem, host::IFeature* Feature, ComPtr<IPowerObject>& Object);
// The figure of an object on the current map window's layers that the
// active map settings give its type; null when none (also without a map
// window). For a line with segments every found segment figure is selected
// and the first of them is the result.
void GetObjectFeature(IPowerInfoSystem* InfoSystem, IPowerObject* Object, ComPtr<host::IFeature>& Feature);
void GetObjectFeature(IPowerInfoSystem* InfoSystem, TSimplePowerObject& Object, ComPtr<host::IFeature>& Feature);
// Writes the object's GUID into the figure's "_Link" field, asking about a
// designed layer and an existing object (and the reverse); nothing when the
// figure has no such field or already holds the GUID.
void SetFeatureObject(IPowerInfoSystem* InfoSystem, host::IFeature* Feature, IPowerObject* Object);
// True when the layer's edit switch cannot be turned on; the switch is
// left as it was. Errors count as locked.
bool IsLayerEditLocked(host::IFeatureLayer* Layer);
// Turns editing on: true when it took.
bool StartLayerEditing(host::IFeatureLayer* Layer);
// The figures of the configured figure types on the current map window,
// optionally only of types configured with a switch or meter code.
int32_t CountMappedFeatures(IPowerInfoSystem* InfoSystem, bool SwitchesAndMetersOnly);
// A measured length: a line's project length (not for 1150 and 750 kV), an
// air line piece's or cable segment's length; other types are left alone.
void SetObjectLength(IPowerObject* Object, double Length);
QString NewGUIDString();

}  // namespace tavex
