#pragma once
// Registers the automation classes of the switching devices (the switching
// device base and the circuit breakers) with the class factory; safe to
// call more than once.

namespace tavex {

void RegisterSwitchingPowerClasses();

}  // namespace tavex
