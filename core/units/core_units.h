#pragma once
// The core's start-up list: what its units install in the application,
// registered as start-up and shutdown procedures. The module runs it once,
// before the start-up procedures are called; the shutdowns run when it
// unloads and leave the application as it was.

namespace tavex {

void RegisterCoreUnits();

}  // namespace tavex
