#pragma once
// The topographic signs' start-up step: their property identifiers drawn in
// one run, so they follow those of every unit started before, and the
// default styles made; the matching stop frees the styles.

namespace tavex {

void StartTopoStyles();
void StopTopoStyles();
bool TopoStylesStarted();
// Puts both into the program's start-up and shut-down lists.
void RegisterTopoStyleProcedures();

}  // namespace tavex
