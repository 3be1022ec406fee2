#pragma once
// The class factories of nets and line parts, registered like the rest of
// the object model (class id: the dual interface's id with the first group
// plus one; internal instancing).

namespace tavex {

// Registers the factories once; later calls do nothing.
void RegisterLinesPowerClasses();

}  // namespace tavex
