/*
 * Loads a plug-in module as a shared library, finds its five entry points and passes the host's
 * calls on to them. Load comes first; Info, Init, Done, Help and About do nothing in the module
 * while FHandle is null. Unload, also run by the destructor and at the start of Load, calls Done
 * and then closes the library. Results and failures go to Log.
 */
#include "host/loader/plugin_loader.h"

#include <dlfcn.h>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "platform/system/ansi_codec.h"

namespace tavex::host {

// UTF-8 is tried first because it can be told apart: bytes in an ANSI code page that hold
// non-ASCII letters rarely form valid UTF-8, while the ANSI decoder has no such test. Null gives
// an empty string.
QString DecodePluginText(const char* text) {
  if (!text) return {};
  const QByteArray bytes(text);
  // Stateless, so a sequence cut off at the end counts as an error now instead of being kept for a
  // next call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = utf8.decode(bytes);
  if (!utf8.hasError()) return s;
  return AnsiToString(bytes);
}

TPluginLoader::~TPluginLoader() { Unload(); }

void TPluginLoader::Log(const QString& line) const {
  if (OnLog)
    OnLog(line);
  else
    std::fprintf(stderr, "tavexgis: %s\n", line.toUtf8().constData());
}

bool TPluginLoader::Load(const QString& fileName) {
  // Runs before FFileName changes, because the log line in Unload names the module being closed.
  // After a failed Load no module is held, not even the former one.
  Unload();
  FError.clear();
  FFileName = fileName;
  const QFileInfo file(fileName);
  if (!file.exists()) {
    FError = QStringLiteral("plug-in module %1 is missing").arg(fileName);
    Log(FError);
    return false;
  }
  // A path with a slash, so dlopen never searches the library path for it.
  const QByteArray path = QFile::encodeName(file.absoluteFilePath());
  // Clears an error left by an earlier call, so that the text read below belongs to this dlopen.
  dlerror();
  // RTLD_NOW makes unresolved functions fail here, with a message, rather than at their first
  // call; RTLD_LOCAL keeps the module's symbols from being used to resolve libraries loaded later.
  void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    FError = QStringLiteral("cannot load plug-in module %1: %2").arg(fileName, QString::fromLocal8Bit(why ? why : ""));
    Log(FError);
    return false;
  }
  // Names are gathered instead of stopping at the first, so one message lists all that the module
  // lacks.
  QStringList missing;
  auto resolve = [&](const char* name) {
    void* p = dlsym(handle, name);
    if (!p) missing << QString::fromLatin1(name);
    return p;
  };
  FInfo = reinterpret_cast<TTavexSoftPluginInfo>(resolve(kPluginInfoEntry));
  FInit = reinterpret_cast<TTavexSoftPluginInit>(resolve(kPluginInitEntry));
  FDoneEntry = reinterpret_cast<TTavexSoftPluginDone>(resolve(kPluginDoneEntry));
  FHelp = reinterpret_cast<TTavexSoftPluginHelp>(resolve(kPluginHelpEntry));
  FAbout = reinterpret_cast<TTavexSoftPluginAbout>(resolve(kPluginAboutEntry));
  if (!missing.isEmpty()) {
    dlclose(handle);
    FInfo = nullptr;
    FInit = nullptr;
    FDoneEntry = nullptr;
    FHelp = nullptr;
    FAbout = nullptr;
    FError = QStringLiteral("plug-in module %1 lacks the entry point%2 %3")
                 .arg(fileName, missing.size() > 1 ? QStringLiteral("s") : QString(), missing.join(QStringLiteral(", ")));
    Log(FError);
    return false;
  }
  // Set only once all five entries are found, so the other methods need test nothing but FHandle
  // before calling through a pointer.
  FHandle = handle;
  FDone = false;
  Log(QStringLiteral("plug-in module %1 loaded").arg(fileName));
  return true;
}

TPluginInfo TPluginLoader::Info() {
  TPluginInfo info;
  if (!FHandle) return info;
  // The module receives the addresses of these pointers and may set them; a text it leaves null
  // decodes to an empty string.
  const char* hostText = "";
  const char *name = nullptr, *description = nullptr, *copyright = nullptr, *required = nullptr;
  FInfo(&hostText, &name, &description, &copyright, &required, &info.Value1, &info.Value2);
  info.HostText = DecodePluginText(hostText);
  info.Name = DecodePluginText(name);
  info.Description = DecodePluginText(description);
  info.Copyright = DecodePluginText(copyright);
  info.RequiredModules = DecodePluginText(required);
  Log(QStringLiteral("plug-in: %1 - %2").arg(info.Name, info.Description));
  Log(QStringLiteral("plug-in: %1").arg(info.Copyright));
  Log(QStringLiteral("plug-in needs: %1; values %2, %3").arg(info.RequiredModules).arg(info.Value1).arg(info.Value2));
  return info;
}

// True only when the entry returns nonzero; no module, an exception and a zero result all give
// false, and the log tells the last two apart.
bool TPluginLoader::Init(IUnknown* application) {
  if (!FHandle) return false;
  int32_t result = 0;
  try {
    result = FInit(application);
  } catch (const std::exception& e) {
    Log(QStringLiteral("plug-in Init raised: %1").arg(QString::fromUtf8(e.what())));
    return false;
  } catch (...) {
    Log(QStringLiteral("plug-in Init raised an unknown exception"));
    return false;
  }
  Log(QStringLiteral("plug-in Init returned %1 (%2)").arg(result).arg(result ? "started" : "not started"));
  return result != 0;
}

void TPluginLoader::Done() {
  if (!FHandle || FDone) return;
  // Set before the call, so a Done that raises or leads back here is not run a second time, and a
  // later Unload skips it.
  FDone = true;
  try {
    FDoneEntry();
    Log(QStringLiteral("plug-in Done"));
  } catch (const std::exception& e) {
    Log(QStringLiteral("plug-in Done raised: %1").arg(QString::fromUtf8(e.what())));
  } catch (...) {
    Log(QStringLiteral("plug-in Done raised an unknown exception"));
  }
}

void TPluginLoader::Help() {
  if (!FHandle) return;
  try {
    FHelp();
  } catch (const std::exception& e) {
    Log(QStringLiteral("plug-in Help raised: %1").arg(QString::fromUtf8(e.what())));
  }
}

void TPluginLoader::About() {
  if (!FHandle) return;
  try {
    FAbout();
  } catch (const std::exception& e) {
    Log(QStringLiteral("plug-in About raised: %1").arg(QString::fromUtf8(e.what())));
  }
}

void TPluginLoader::Unload() {
  if (!FHandle) return;
  // Must precede dlclose, since the entry's code lies in the module. The pointers are cleared
  // afterwards because they would point into a closed library.
  Done();
  dlclose(FHandle);
  FHandle = nullptr;
  FInfo = nullptr;
  FInit = nullptr;
  FDoneEntry = nullptr;
  FHelp = nullptr;
  FAbout = nullptr;
  Log(QStringLiteral("plug-in module %1 unloaded").arg(FFileName));
}

// Looks up a further symbol by name; null when no module is loaded or it lacks the name. The
// pointer is good only until Unload.
void* TPluginLoader::Symbol(const char* name) const { return FHandle ? dlsym(FHandle, name) : nullptr; }

}  // namespace tavex::host
