#pragma once
// The repair marks: every mapped object with an unfinished work of a repair
// class gets the hint "В ремонте" on the current map window.

#include "plugin/core/interfaces.h"

namespace tavex {

// Rebuilds the hints for the current map window and asks it to redraw;
// nothing without a current map window.
void ShowInactiveHints(IPowerInfoSystem* InfoSystem);

}  // namespace tavex
