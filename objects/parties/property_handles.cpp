/*
 * Turns property lists and rows into numeric handles of the shared table and back, with the wanted
 * type as part of the lookup.
 */
#include "objects/parties/property_handles.h"

#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "platform/automation/handles.h"

namespace tavex {

TProperties* PropertiesFromHandle(uint32_t Handle) { return AutomationHandles().Find<TProperties>(Handle); }

TProperty* PropertyFromHandle(uint32_t Handle) { return AutomationHandles().Find<TProperty>(Handle); }

TPropertyHandle::TPropertyHandle(TProperties* List) : FHandle(AutomationHandles().Add<TProperties>(List)) {}

TPropertyHandle::TPropertyHandle(TProperty* Row) : FHandle(AutomationHandles().Add<TProperty>(Row)) {}

// The handle is withdrawn together with this object, so it must outlive the call using it.
TPropertyHandle::~TPropertyHandle() { AutomationHandles().Remove(FHandle); }

}  // namespace tavex
