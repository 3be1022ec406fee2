#pragma once
// The class factories of busbar sections, cells and cell groups: class id
// the interface's id with the first group plus one, internal, apartment.

namespace tavex {

// Registers the factories once; later calls do nothing.
void RegisterCellsPowerClasses();

}  // namespace tavex
