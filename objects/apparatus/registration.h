#pragma once
// The class factories of the apparatus (the apparatus base and its kinds):
// class id the interface's id with the first group plus one, internal,
// apartment.

namespace tavex {

// Registers the factories once; later calls do nothing.
void RegisterApparatusPowerClasses();

}  // namespace tavex
