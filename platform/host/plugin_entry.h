#pragma once
// The five entries a plug-in module exports with C linkage, by these names,
// and their types as the host resolves them (dlsym).
//
//   TavexSoftPluginInfo(hostText, name, description, copyright, requiredModules,
//                       value1, value2)
//     fills the cells it is given (hostText may be null: then it is left
//     alone, otherwise set to ""). Texts are zero-terminated, in code page
//     1251, and live as long as the module; the host decodes them.
//   TavexSoftPluginInit(application)
//     application is the host's application object; the plug-in asks it for
//     host::IApplication (interfaces.h). Result -1 when the plug-in started,
//     0 when not.
//   TavexSoftPluginDone()   before the host unloads the module.
//   TavexSoftPluginHelp()   opens the plug-in's help.
//   TavexSoftPluginAbout()  shows the plug-in's About window.

#include <cstdint>

namespace tavex {
class IUnknown;
}

extern "C" {
using TTavexSoftPluginInfo = void (*)(const char** hostText, const char** name, const char** description,
                                      const char** copyright, const char** requiredModules, int32_t* value1,
                                      int32_t* value2);
using TTavexSoftPluginInit = int32_t (*)(tavex::IUnknown* application);
using TTavexSoftPluginDone = void (*)();
using TTavexSoftPluginHelp = void (*)();
using TTavexSoftPluginAbout = void (*)();
}

namespace tavex::host {

inline constexpr const char* kPluginInfoEntry = "TavexSoftPluginInfo";
inline constexpr const char* kPluginInitEntry = "TavexSoftPluginInit";
inline constexpr const char* kPluginDoneEntry = "TavexSoftPluginDone";
inline constexpr const char* kPluginHelpEntry = "TavexSoftPluginHelp";
inline constexpr const char* kPluginAboutEntry = "TavexSoftPluginAbout";

}  // namespace tavex::host
