#pragma once
// The class factory of the relay protection devices: class id the
// interface's id with the first group plus one, internal, apartment.

namespace tavex {

// Registers the factory once; later calls do nothing.
void RegisterProtectionPowerClasses();

}  // namespace tavex
