#pragma once
// Registers the automation classes of the switching devices (the switching
// device base, circuit breakers, disconnectors, knife switches, contactors,
// starters) and of the disconnector drive with the class factory; safe to
// call more than once.

namespace tavex {

void RegisterSwitchingPowerClasses();

}  // namespace tavex
