// The exported entries of TavexPower.plg: the five plug-in entries the host
// calls by name and the in-process server entries. Nothing raised inside
// leaves them: the host is not ours to unwind.

#include <QString>
#include <atomic>
#include <mutex>

#include "core/log/log.h"
#include "platform/automation/factory.h"
#include "platform/host/plugin_entry.h"
#include "plugin/core/plugin_module.h"
#include "plugin/map/map_modes.h"
#include "plugin/map/switch_states.h"
#include "plugin/setup/set_layers_form.h"
#include "plugin/setup/setup_system_form.h"

namespace {

template <class F>
void Guarded(const char* entry, F&& f) noexcept {
  try {
    f();
  } catch (const tavex::Exception& e) {
    tavex::LogMessage(QStringLiteral("Исключение %1 (%2) в процедуре %3")
                          .arg(QString::fromLatin1(e.ClassName()), e.Message(), QString::fromLatin1(entry)));
  } catch (...) {
    tavex::LogMessage(QStringLiteral("Неизвестное исключение в процедуре ") + QString::fromLatin1(entry));
  }
}

// The module's own start runs when every static object of the module exists,
// which a constructor function of this file cannot promise (it runs before
// those of the libraries linked after it): so at the first entry call. The
// host's first call (TavexSoftPluginInfo) comes right after loading.
std::once_flag gLoadOnce;
std::atomic<bool> gLoaded{false};

void EnsureLoaded() {
  std::call_once(gLoadOnce, [] {
    tavex::InstallSetupServices();
    tavex::InstallSetupSystemServices();
    tavex::InstallMapServices();
    tavex::InstallSwitchStateServices();
    tavex::PluginLoad();
    gLoaded = true;
  });
}

__attribute__((destructor)) void UnloadModule() {
  if (gLoaded) tavex::PluginUnload();
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void TavexSoftPluginInfo(const char** hostText, const char** name,
                                                                 const char** description, const char** copyright,
                                                                 const char** requiredModules, int32_t* value1,
                                                                 int32_t* value2) {
  EnsureLoaded();
  tavex::PluginInfo(hostText, name, description, copyright, requiredModules, value1, value2);
}

__attribute__((visibility("default"))) int32_t TavexSoftPluginInit(tavex::IUnknown* application) {
  EnsureLoaded();
  int32_t result = 0;
  Guarded("TavexSoftPluginInit", [&] { result = tavex::PluginInit(application); });
  return result;
}

__attribute__((visibility("default"))) void TavexSoftPluginDone() {
  EnsureLoaded();
  Guarded("TavexSoftPluginDone", [] { tavex::PluginDone(); });
}

__attribute__((visibility("default"))) void TavexSoftPluginHelp() {
  EnsureLoaded();
  Guarded("TavexSoftPluginHelp", [] { tavex::PluginHelp(); });
}

__attribute__((visibility("default"))) void TavexSoftPluginAbout() {
  EnsureLoaded();
  Guarded("TavexSoftPluginAbout", [] { tavex::PluginAbout(); });
}

__attribute__((visibility("default"))) tavex::HRESULT DllGetClassObject(const tavex::TGUID& classID,
                                                                        const tavex::TGUID& iid, void** obj) {
  EnsureLoaded();
  return tavex::DllGetClassObject(classID, iid, obj);
}

__attribute__((visibility("default"))) tavex::HRESULT DllCanUnloadNow() {
  EnsureLoaded();
  return tavex::DllCanUnloadNow();
}

// Classes are found through the module itself, not through a system
// registry: there is nothing to register.
__attribute__((visibility("default"))) tavex::HRESULT DllRegisterServer() { return tavex::S_OK; }
__attribute__((visibility("default"))) tavex::HRESULT DllUnregisterServer() { return tavex::S_OK; }

}  // extern "C"

// The entries keep the host's types.
static_assert(std::is_same_v<decltype(&TavexSoftPluginInfo), TTavexSoftPluginInfo>);
static_assert(std::is_same_v<decltype(&TavexSoftPluginInit), TTavexSoftPluginInit>);
static_assert(std::is_same_v<decltype(&TavexSoftPluginDone), TTavexSoftPluginDone>);
