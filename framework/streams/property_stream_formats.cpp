#include "framework/streams/property_stream_formats.h"

namespace tavex {

// No built-in format yet: streams are created only with a format named by
// the caller.
void RegisterBuiltInPropertyStreamClasses() {}

TPropertyStreamClass DefaultPropertyStreamClass() { return nullptr; }

}  // namespace tavex
