#pragma once
// The class factories of the object model: one per class, its class id the
// GUID of its dual interface with the first group plus one, internal (only
// the information system and other objects hand objects out), apartment.

namespace tavex {

// Registers the factories once; later calls do nothing.
void RegisterPowerObjectClasses();

}  // namespace tavex
