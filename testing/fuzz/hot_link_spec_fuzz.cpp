// Hot-link texts are figure attributes: whatever a map's data holds.

#include "framework/vectors/hot_links.h"
#include "platform/system/exception.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const QString Spec = fuzz::Text(data, size);
  QString Code, Value, Params;
  ParseHotLinkSpec(Spec, false, Code, Value, Params);
  // Leniently every text parses, and the parts come from the text.
  TAVEX_FUZZ_CHECK(Value.size() <= Spec.size() && Code.size() <= Spec.size() && Params.size() <= Spec.size());
  bool Parsed = true;
  try {
    ParseHotLinkSpec(Spec, true, Code, Value, Params);
  } catch (const Exception&) {
    Parsed = false;
  }
  if (Parsed && Spec.startsWith(u'@')) TAVEX_FUZZ_CHECK(!Code.isEmpty());
  // Without actions every strict text that names one fails cleanly.
  THotLink Link;
  Link.SetEnabled(true);
  Link.SetAttr(QStringLiteral("A"));
  try {
    Link.Execute(nullptr, Spec, nullptr, nullptr);
  } catch (const Exception&) {
  }
  return 0;
}
