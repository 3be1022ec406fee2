#pragma once
// The class factories of the sites and what stands on them (substation,
// storehouse, generating station, switchgear, grounding mat): class id the
// interface's id with the first group plus one, internal, apartment.

namespace tavex {

// Registers the factories once; later calls do nothing.
void RegisterSubstationsPowerClasses();

}  // namespace tavex
