#pragma once

namespace tavex {

// Registers the class factories of the tap changers and power transformers
// (once).
void RegisterTransformersPowerClasses();

}  // namespace tavex
