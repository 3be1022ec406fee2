// Report wizard settings files come from the user.

#include "platform/system/exception.h"
#include "reports/wizard/wizard_settings.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    const wizard::TWizardSettings settings = wizard::ReadWizardSettings(bytes);
    // What was read is written and reads back with the same parameters.
    const wizard::TWizardSettings again = wizard::ReadWizardSettings(wizard::WriteWizardSettings(settings));
    TAVEX_FUZZ_CHECK(again.Params.size() == (settings.NeedParameters.value_or(false) ? settings.Params.size() : 0));
    wizard::TParamList list;
    wizard::RestoreParams(settings.Params, list);
  } catch (const Exception&) {
    // A bad file is refused with a message.
  }
  return 0;
}
