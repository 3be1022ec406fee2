#pragma once
// The controls' start-up list: each unit's start-up and shutdown procedures,
// registered in the order the units use one another. The module runs it
// once, after the core's list and before the start-up procedures are
// called; the shutdowns take out of the application everything the units
// put there.

namespace tavex {

void RegisterControlsUnits();

}  // namespace tavex
