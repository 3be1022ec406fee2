#pragma once

namespace tavex {

// Registers the class factories of the current and voltage transformers and
// their groups (once).
void RegisterInstrumentPowerClasses();

}  // namespace tavex
