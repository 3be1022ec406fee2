// The exported entries of TavexPower.plg: the five plug-in entries the host
// calls by name, the in-process server entries and the units report. Nothing
// raised inside leaves them: the host is not ours to unwind. Loading runs the
// start-up list of every layer, lower layers first.

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <typeinfo>

#include "controls/cursors/cursors.h"
#include "controls/units/controls_units.h"
#include "core/log/log.h"
#include "core/units/core_units.h"
#include "framework/mapwindow/standard_modes.h"
#include "framework/files/file_manager.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_overlay.h"
#include "framework/triangulation/trn_booleans.h"
#include "framework/topostyles/topo_startup.h"
#include "framework/units/framework_units.h"
#include "platform/automation/factory.h"
#include "module/service_units.h"
#include "platform/host/plugin_entry.h"
#include "plugin/core/plugin_module.h"
#include "objects/model/object_services.h"
#include "ui/cards/card_registry.h"
#include "ui/telemetry/telemetry_client.h"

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

// Every layer's start-up list, lower layers first, then the services the
// windows and reports lend the information system; PluginLoad runs it
// before the start-up procedures, and the shutdowns they register run in
// reverse at unload.
void RegisterModuleUnits() {
  tavex::RegisterCoreUnits();
  tavex::RegisterControlsUnits();
  tavex::RegisterFrameworkUnits();
  tavex::RegisterServiceUnits();
}

void EnsureLoaded() {
  std::call_once(gLoadOnce, [] {
    tavex::PluginLoad(&RegisterModuleUnits);
    gLoaded = true;
  });
}

// What the running module has started, one fact a line; with a file name,
// also what the file manager opens from it.
QByteArray UnitsReport(const QString& FileName) {
  using namespace tavex;
  QStringList lines;
  TFileManager& files = FileManager();
  for (TFileType t = 0; t < files.FileTypeCount(); ++t)
    if (const TFileTypeRegistration* info = files.FileTypeInfo(t))
      lines << QStringLiteral("file type %1 %2%3")
                   .arg(info->FileExt, info->FileName,
                        info->ClientCreator ? QString() : QStringLiteral(" (dialogs only)"));
  const TCursor zoom = TContainerModeZoomIn::GetCursorStatic({}, 0, 0);
  const QImage picture = ScreenCursorEntry(zoom).Picture;
  lines << QStringLiteral("zoom cursor %1 %2")
               .arg(zoom)
               .arg(picture.isNull() ? QStringLiteral("arrow")
                                     : QStringLiteral("picture %1x%2").arg(picture.width()).arg(picture.height()));
  lines << QStringLiteral("polygon booleans %1")
               .arg(PolygonBooleanRoad() == &TriangulationPolygonBoolean ? QStringLiteral("triangulation")
                                                                         : QStringLiteral("overlay"));
  // Two overlapping squares of 100 joined on that road: 175.
  auto square = [](double X, double Y) {
    return TShapePolygon::CreateNew(TModelPointDynArray{{X, Y}, {X, Y + 10}, {X + 10, Y + 10}, {X + 10, Y}});
  };
  auto a = square(0, 0), b = square(5, 5);
  const auto joined = PolygonOr(a.get(), b.get());
  lines << QStringLiteral("polygon union %1")
               .arg(joined ? QString::number(joined->PolygonSquare(false)) : QStringLiteral("none"));
  lines << QStringLiteral("object card window %1")
               .arg(PowerObjectServices().ShowDataForm ? QStringLiteral("installed") : QStringLiteral("missing"));
  QStringList cardTypes;
  for (PowerObjectTypesConstants type : RegisteredCardTypeCodes()) cardTypes << QString::number(ObjectKindNumber(type));
  lines << QStringLiteral("card kinds %1").arg(cardTypes.join(QLatin1Char(' ')));
  lines << QStringLiteral("topographic styles %1")
               .arg(TopoStylesStarted() ? QStringLiteral("started") : QStringLiteral("stopped"));
  lines << ServiceUnitsReport();
  lines << QStringLiteral("telemetry thread %1")
               .arg(!TelemetryThread ? QStringLiteral("none")
                    : dynamic_cast<TFDSTTelemetryThread*>(TelemetryThread.get()) ? QStringLiteral("FDST client")
                                                                                    : QStringLiteral("idle"));
  if (!FileName.isEmpty()) {
    const TFileType type = files.FileTypeOf(FileName);
    TDataClient* client = nullptr;
    try {
      client = files.OpenClient(FileName, type, nullptr, false, QFileInfo(FileName).absolutePath());
      const TObject* data = client ? client->Data() : nullptr;
      lines << QStringLiteral("opened %1 as type %2: %3")
                   .arg(FileName)
                   .arg(type)
                   .arg(data ? QString::fromLatin1(typeid(*data).name())
                             : QStringLiteral("no data (%1)").arg(client ? client->ErrorMessage() : QString()));
    } catch (const Exception& e) {
      lines << QStringLiteral("not opened %1: %2").arg(FileName, e.Message());
    }
    TDataClient::Close(client, true);
  }
  return lines.join(QLatin1Char('\n')).toUtf8();
}

QByteArray gReport;

__attribute__((destructor)) void UnloadModule() {
  if (!gLoaded) return;
  // A thread-local object of the module that the main thread used keeps the
  // module loaded past the host's unload, until the process exits; by then
  // the host's application and Qt's globals are gone, and closing the
  // database would touch them. The process ends anyway: nothing is closed.
  if (!QCoreApplication::instance()) return;
  // The services come out with the shutdowns, unless the host's Done ran them.
  tavex::PluginUnload();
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

// A text, one fact a line, of what the running module has started: its
// file types, the zoom tool's cursor and the road of polygon booleans; given
// a file name (UTF-8), also what the file manager opens from it. The text
// stays valid until the next call or the unload. For support and checks.
// It only reads: called before any other entry, it shows the module's units
// not yet started.
__attribute__((visibility("default"))) const char* TavexPowerUnitsReport(const char* fileName) {
  Guarded("TavexPowerUnitsReport", [&] { gReport = UnitsReport(fileName ? QString::fromUtf8(fileName) : QString()); });
  return gReport.constData();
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
