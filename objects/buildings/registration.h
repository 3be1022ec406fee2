#pragma once
// The class factories of building structures, buildings, doors and
// substation constructions: class id the interface's id with the first
// group plus one, internal, apartment.

namespace tavex {

// Registers the factories once; later calls do nothing.
void RegisterBuildingsPowerClasses();

}  // namespace tavex
