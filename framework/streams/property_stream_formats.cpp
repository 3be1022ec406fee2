#include "framework/streams/property_stream_formats.h"

#include "framework/streams/property_stream_binary.h"
#include "framework/streams/property_stream_old.h"
#include "framework/streams/property_stream_xml.h"

namespace tavex {

// Detection asks the formats in this order; the binary and XML formats
// follow the old one.
void RegisterBuiltInPropertyStreamClasses() {
  RegisterPropertyStreamClass(&TPropertyStreamOld::Format);
  RegisterPropertyStreamClass(&TPropertyStreamBinary::Format);
  RegisterPropertyStreamClass(&TPropertyStreamXML::Format);
}

TPropertyStreamClass DefaultPropertyStreamClass() { return &TPropertyStreamOld::Format; }

}  // namespace tavex
