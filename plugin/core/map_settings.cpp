#include "plugin/core/map_settings.h"

namespace tavex {

bool TFeatureSetting::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IFeatureSetting::IID) {
    *obj = static_cast<IFeatureSetting*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

bool TLayerSetting::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ILayerSetting::IID) {
    *obj = static_cast<ILayerSetting*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

bool TMapSettings::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IMapSettings::IID) {
    *obj = static_cast<IMapSettings*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

}  // namespace tavex
