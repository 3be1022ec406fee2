// The built TavexPower.plg loaded the way tavexgis loads it (the host's
// loader, the host's application object, offscreen), checked inside while it
// runs, then unloaded and loaded again: each unload must leave the
// application as it was, and the whole run must end without a sanitizer
// report. And, with the host's own copy of the framework started in this
// process as tavexgis starts it, the two copies stay apart.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include "controls/cursors/cursors.h"
#include "framework/files/file_manager.h"
#include "framework/mapwindow/standard_modes.h"
#include "framework/shapes/shape_overlay.h"
#include "framework/topostyles/topo_startup.h"
#include "framework/triangulation/trn_booleans.h"
#include "host/loader/plugin_loader.h"
#include "host/model/application.h"
#include "host/window/host_units.h"

namespace tavex {
namespace {

using TUnitsReport = const char* (*)(const char*);

// An empty database-interface document in the older packed binary form.
QByteArray EmptyDatabaseInterfaceDocument() {
  QByteArray doc;
  auto i32 = [&doc](int32_t v) { doc.append(reinterpret_cast<const char*>(&v), 4); };
  auto text = [&](const char* t) {
    i32(int32_t(strlen(t)));
    doc.append(t);
  };
  i32(1);  // version
  text("Networks");
  text("(c)");
  text("Author");
  text("");
  doc.append('\0');  // no password
  text("");
  doc.append(QByteArray(16, '\x01'));  // its GUID
  i32(0);                              // no databases
  uLongf size = compressBound(uLong(doc.size()));
  QByteArray packed(int(size), '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(doc.constData()),
           uLong(doc.size()));
  packed.resize(int(size));
  return packed;
}

// What the application holds that a module could leave behind.
QString ApplicationState() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  QStringList state;
  for (const QObject* child : qApp->children())
    state << QStringLiteral("child %1 %2")
                 .arg(QString::fromLatin1(child->metaObject()->className()), child->objectName());
  for (const QWidget* widget : QApplication::topLevelWidgets())
    state << QStringLiteral("window %1 %2")
                 .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
  state.sort();
  return state.join(QLatin1Char('\n'));
}

// The lines of the units report about the services the plug-in lends its
// information system: "service unit NAME started|stopped", "service NAME
// filled|empty" and "form helpers installed|missing". Each is in the state given.
void ExpectServices(const QStringList& facts, const char* unitState, const char* serviceState,
                    const char* helpersState) {
  int units = 0, services = 0;
  for (const QString& f : facts) {
    if (f.startsWith(QLatin1String("service unit "))) {
      ++units;
      EXPECT_TRUE(f.endsWith(QLatin1Char(' ') + QLatin1String(unitState))) << f.toStdString();
    } else if (f.startsWith(QLatin1String("service "))) {
      ++services;
      EXPECT_TRUE(f.endsWith(QLatin1Char(' ') + QLatin1String(serviceState))) << f.toStdString();
    }
  }
  // Every window set of the layers above, and every object and entry they
  // fill: the 11 services lent as objects and the 2 of the objects' table.
  EXPECT_GE(units, 18);
  EXPECT_GE(services, 13);
  EXPECT_TRUE(facts.contains(QStringLiteral("form helpers ") + QLatin1String(helpersState)))
      << facts.join(QLatin1Char('\n')).toStdString();
  // The services lent as objects, each by its name.
  for (const char* name : {"SetupWindows", "MapTools", "SwitchStates", "MapColouring", "NetworkGraph",
                           "InventoryWindows", "ReportWindows", "TelemetryWindows", "CardWindows", "CatalogueWindows",
                           "DictionaryWindows"})
    EXPECT_TRUE(facts.contains(QStringLiteral("service %1 %2").arg(QLatin1String(name), QLatin1String(serviceState))))
        << name;
}

// The application's input goes through its event filters.
void PressAKey() {
  QWidget window;
  window.show();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(&window, &press);
  QCoreApplication::sendEvent(&window, &release);
  QCoreApplication::processEvents();
}

TEST(ModuleLoading, EveryUnitRunsInTheLoadedModuleAndUnloadingLeavesTheApplicationAsItWas) {
  QTemporaryDir dir;
  const QString document = dir.filePath(QStringLiteral("networks.gdi"));
  {
    QFile f(document);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EmptyDatabaseInterfaceDocument());
  }
  // Qt's own objects that the first window and key press make come first.
  PressAKey();
  const QString before = ApplicationState();
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    QStringList hostLog;
    {
      auto app = MakeComObject<host::THostApplication>();
      host::TPluginLoader loader;
      loader.OnLog = [&hostLog](const QString& line) { hostLog << line; };
      ASSERT_TRUE(loader.Load(QStringLiteral(TAVEX_POWER_PLG))) << loader.Error().toStdString();
      EXPECT_EQ(loader.Info().Name, QStringLiteral("Orvista/Power"));
      EXPECT_TRUE(loader.Init(static_cast<IUnknown*>(static_cast<host::IApplication*>(app.get()))));

      auto report = reinterpret_cast<TUnitsReport>(loader.Symbol("TavexPowerUnitsReport"));
      ASSERT_NE(report, nullptr);
      const QStringList facts =
          QString::fromUtf8(report(QFile::encodeName(document).constData())).split(QLatin1Char('\n'));
      const QString text = facts.join(QLatin1Char('\n'));
      for (const char* type : {"file type .trn ", "file type .shp ", "file type .shpx ", "file type .gdi "}) {
        const bool found = std::any_of(facts.begin(), facts.end(), [&](const QString& f) {
          return f.startsWith(QLatin1String(type)) && !f.endsWith(QLatin1String("(dialogs only)"));
        });
        EXPECT_TRUE(found) << type << "\n" << text.toStdString();
      }
      EXPECT_TRUE(facts.contains(QStringLiteral("zoom cursor 102 picture 32x32"))) << text.toStdString();
      EXPECT_TRUE(facts.contains(QStringLiteral("polygon booleans triangulation"))) << text.toStdString();
      EXPECT_TRUE(facts.contains(QStringLiteral("polygon union 175"))) << text.toStdString();
      EXPECT_TRUE(facts.contains(QStringLiteral("topographic styles started"))) << text.toStdString();
      // The cards opened by the objects' ShowForm.
      EXPECT_TRUE(facts.contains(QStringLiteral("object card window installed"))) << text.toStdString();
      // The net's card among the kinds the module's card table knows.
      const bool netCard = std::any_of(facts.begin(), facts.end(), [](const QString& f) {
        return f.startsWith(QLatin1String("card kinds ")) && f.split(QLatin1Char(' ')).contains(QLatin1String("1000"));
      });
      EXPECT_TRUE(netCard) << text.toStdString();
      // Init made the telemetry client of the telemetry subsystem, not the idle base.
      EXPECT_TRUE(facts.contains(QStringLiteral("telemetry thread FDST client"))) << text.toStdString();
      // Every service the plug-in can call is there while it runs.
      ExpectServices(facts, "started", "filled", "installed");
      EXPECT_TRUE(text.contains(QStringLiteral("opened %1 as type").arg(document)) &&
                  text.contains(QStringLiteral("DatabaseInterface")))
          << text.toStdString();

      app->Close();
      loader.Done();
      // The host's Done ran the shutdowns: nothing the load installed is left.
      const QStringList after = QString::fromUtf8(report(nullptr)).split(QLatin1Char('\n'));
      ExpectServices(after, "stopped", "empty", "missing");
      EXPECT_TRUE(after.contains(QStringLiteral("topographic styles stopped")));
      app->DropSubscribers();
      loader.Unload();
    }
    // Really gone: nothing kept the module mapped.
    EXPECT_EQ(dlopen(TAVEX_POWER_PLG, RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_EQ(before.toStdString(), ApplicationState().toStdString()) << "objects the unloaded module left";

    // The application's input still goes through cleanly: no filter of the
    // module is left to call.
    PressAKey();
  }
}

// Facts of the host's copy of the framework, the one this process links,
// read through its own registries and worded as the module's units report
// words them.
QStringList HostCopyFacts() {
  QStringList facts;
  TFileManager& files = FileManager();
  for (TFileType t = 0; t < files.FileTypeCount(); ++t)
    if (const TFileTypeRegistration* info = files.FileTypeInfo(t))
      facts << QStringLiteral("file type %1 %2").arg(info->FileExt, info->FileName);
  const TCursor zoom = TContainerModeZoomIn::GetCursorStatic({}, 0, 0);
  const QImage picture = ScreenCursorEntry(zoom).Picture;
  facts << QStringLiteral("zoom cursor %1 %2")
               .arg(zoom)
               .arg(picture.isNull() ? QStringLiteral("arrow")
                                     : QStringLiteral("picture %1x%2").arg(picture.width()).arg(picture.height()));
  facts << QStringLiteral("polygon booleans %1")
               .arg(PolygonBooleanRoad() == &TriangulationPolygonBoolean ? QStringLiteral("triangulation")
                                                                         : QStringLiteral("overlay"));
  facts << QStringLiteral("topographic styles %1")
               .arg(TopoStylesStarted() ? QStringLiteral("started") : QStringLiteral("stopped"));
  return facts;
}

// One fact a line, for comparing and for the failure's message.
std::string Lines(const QStringList& facts) { return facts.join(QLatin1Char('\n')).toStdString(); }

bool HasFileType(const QStringList& facts, const char* ext) {
  const QString start = QStringLiteral("file type %1 ").arg(QLatin1String(ext));
  return std::any_of(facts.begin(), facts.end(), [&](const QString& f) { return f.startsWith(start); });
}

// tavexgis starts the units of its own copy before it loads the module; the
// module's copy binds to statics of its own, so it sees none of that, and
// its shutdown at unload stops only itself. Its own process: the host's
// start-up list runs once per process.
TEST(ModuleCopies, UnitsStartedByTheHostAreNotTheModulesAndOutliveItsUnload) {
  PressAKey();
  const QString before = ApplicationState();
  ASSERT_FALSE(host::HostUnitsStarted());
  host::StartHostUnits();
  const QStringList hostFacts = HostCopyFacts();
  const std::string hostText = Lines(hostFacts);
  for (const char* ext : {".shp", ".trn", ".gdi"})
    EXPECT_TRUE(HasFileType(hostFacts, ext)) << ext << "\n" << hostText;
  for (const char* fact :
       {"zoom cursor 102 picture 32x32", "polygon booleans triangulation", "topographic styles started"})
    EXPECT_TRUE(hostFacts.contains(QLatin1String(fact))) << fact << "\n" << hostText;

  {
    auto app = MakeComObject<host::THostApplication>();
    host::TPluginLoader loader;
    loader.OnLog = [](const QString&) {};
    ASSERT_TRUE(loader.Load(QStringLiteral(TAVEX_POWER_PLG))) << loader.Error().toStdString();
    auto report = reinterpret_cast<TUnitsReport>(loader.Symbol("TavexPowerUnitsReport"));
    ASSERT_NE(report, nullptr);
    auto moduleFacts = [&] { return QString::fromUtf8(report(nullptr)).split(QLatin1Char('\n')); };

    // Loaded, before any entry starts it: the module's copy has none of what
    // the host's start-up put into the host's.
    const QStringList unstarted = moduleFacts();
    const std::string unstartedText = Lines(unstarted);
    for (const char* ext : {".shp", ".trn", ".gdi"})
      EXPECT_FALSE(HasFileType(unstarted, ext)) << ext << "\n" << unstartedText;
    for (const char* fact : {"zoom cursor 102 arrow", "polygon booleans overlay", "topographic styles stopped"})
      EXPECT_TRUE(unstarted.contains(QLatin1String(fact))) << fact << "\n" << unstartedText;

    // Its own start, as the host starts it.
    EXPECT_EQ(loader.Info().Name, QStringLiteral("Orvista/Power"));
    EXPECT_TRUE(loader.Init(static_cast<IUnknown*>(static_cast<host::IApplication*>(app.get()))));
    const QStringList started = moduleFacts();
    EXPECT_TRUE(HasFileType(started, ".shp")) << Lines(started);
    EXPECT_TRUE(started.contains(QStringLiteral("topographic styles started"))) << Lines(started);
    EXPECT_EQ(Lines(HostCopyFacts()), hostText);

    app->Close();
    loader.Done();
    // The module's shutdowns stopped its copy, and only that.
    EXPECT_TRUE(moduleFacts().contains(QStringLiteral("topographic styles stopped")));
    EXPECT_EQ(Lines(HostCopyFacts()), hostText) << "the module's shutdown reached the host's copy";
    app->DropSubscribers();
    loader.Unload();
  }
  EXPECT_EQ(dlopen(TAVEX_POWER_PLG, RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_TRUE(host::HostUnitsStarted());
  EXPECT_EQ(Lines(HostCopyFacts()), hostText) << "the module's unload reached the host's copy";

  // The host's end, as tavexgis ends: its copy stops, the application as before.
  host::StopHostUnits();
  EXPECT_FALSE(host::HostUnitsStarted());
  EXPECT_TRUE(HostCopyFacts().contains(QStringLiteral("topographic styles stopped")));
  EXPECT_EQ(before.toStdString(), ApplicationState().toStdString()) << "objects the host's units left";
  PressAKey();
}

}  // namespace
}  // namespace tavex
