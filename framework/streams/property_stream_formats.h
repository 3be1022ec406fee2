#pragma once
// The built-in formats of property streams, registered before the registry
// is first used, in the order in which detection asks them.

#include "framework/streams/property_stream.h"

namespace tavex {

void RegisterBuiltInPropertyStreamClasses();

}  // namespace tavex
