// A small plug-in module for the loader's tests: it records the calls it
// gets. Built once with all five entries and once without Done, Help and
// About (TAVEX_FAKE_PARTIAL).
#include <string>

#include "platform/host/interfaces.h"

namespace {
std::string gCalls;
}

extern "C" {

__attribute__((visibility("default"))) const char* FakePluginCalls() { return gCalls.c_str(); }

__attribute__((visibility("default"))) void TavexSoftPluginInfo(const char** hostText, const char** name,
                                                                const char** description, const char** copyright,
                                                                const char** required, int32_t* value1,
                                                                int32_t* value2) {
  gCalls += "Info;";
  if (hostText) *hostText = "";
  *name = "Fake/Plugin";
  // "Проба" in code page 1251.
  *description = "\xCF\xF0\xEE\xE1\xE0";
  *copyright = "(c) nobody";
  *required = "A,B";
  *value1 = 679;
  *value2 = 3;
}

__attribute__((visibility("default"))) int32_t TavexSoftPluginInit(tavex::IUnknown* application) {
  tavex::ComPtr<tavex::host::IApplication> app =
      tavex::ComPtr<tavex::IUnknown>(application).As<tavex::host::IApplication>();
  gCalls += app ? "Init:app;" : "Init:none;";
  return app ? -1 : 0;
}

#ifndef TAVEX_FAKE_PARTIAL
__attribute__((visibility("default"))) void TavexSoftPluginDone() { gCalls += "Done;"; }
__attribute__((visibility("default"))) void TavexSoftPluginHelp() { gCalls += "Help;"; }
__attribute__((visibility("default"))) void TavexSoftPluginAbout() { gCalls += "About;"; }
#endif
}
