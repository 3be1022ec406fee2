#pragma once
// Loads a plug-in module the way the host does: open the shared module,
// resolve its five entry points, ask it for its description, start it with
// the host's application object, stop it, and unload it.

#include <QString>
#include <cstdint>
#include <functional>

#include "platform/host/plugin_entry.h"

namespace tavex::host {

struct TPluginInfo {
  QString HostText;
  QString Name;
  QString Description;
  QString Copyright;
  QString RequiredModules;
  int32_t Value1 = 0;
  int32_t Value2 = 0;
};

// The module's texts: UTF-8 when they are valid UTF-8, else code page 1251.
QString DecodePluginText(const char* text);

class TPluginLoader {
 public:
  TPluginLoader() = default;
  TPluginLoader(const TPluginLoader&) = delete;
  TPluginLoader& operator=(const TPluginLoader&) = delete;
  ~TPluginLoader();

  // False, with Error() saying why (no such file, not a loadable module,
  // which entry points are missing); nothing stays loaded then.
  bool Load(const QString& fileName);
  bool Loaded() const { return FHandle != nullptr; }
  const QString& Error() const { return FError; }
  const QString& FileName() const { return FFileName; }

  TPluginInfo Info();
  // True when the module reports that it started (-1).
  bool Init(IUnknown* application);
  // Done once after a successful Load; later calls do nothing.
  void Done();
  void Help();
  void About();
  // Calls Done when it was not called yet, then closes the module.
  void Unload();
  // Another exported symbol of the loaded module, or null.
  void* Symbol(const char* name) const;

  // Where the loader's log lines go (stderr by default).
  std::function<void(const QString&)> OnLog;

 private:
  void Log(const QString& line) const;

  void* FHandle = nullptr;
  QString FFileName;
  QString FError;
  bool FDone = false;
  TTavexSoftPluginInfo FInfo = nullptr;
  TTavexSoftPluginInit FInit = nullptr;
  TTavexSoftPluginDone FDoneEntry = nullptr;
  TTavexSoftPluginHelp FHelp = nullptr;
  TTavexSoftPluginAbout FAbout = nullptr;
};

}  // namespace tavex::host
