// tavexgis: the stand-in host GIS application. Loads the plug-in module,
// starts it with the host's application object, opens a project of its own
// JSON format, and shows the main window (or runs headless).
//
//   tavexgis [--plugin PATH] [--project FILE.json] [--screenshot FILE.png]
//            [--save-project FILE.json] [--headless] [--quit-after MS]
//
// Exit status: 0 when it ran, 1 when a named plug-in or the project could
// not be used or the screenshot or the saved project not written, 2 for a
// wrong command line.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <memory>

#include "host/tavexgis/tavexgis.h"

#include "host/loader/plugin_loader.h"
#include "host/tavexgis/guarded_application.h"
#include "host/model/application.h"
#include "host/model/project_file.h"
#include "host/window/host_map_view.h"
#include "host/window/host_units.h"
#include "host/window/main_window.h"
#include "platform/automation/rot.h"
#include "platform/automation/safecall.h"
#include "platform/data/connection.h"
#include "platform/system/save_file.h"
#include "platform/ui/qt_translations.h"

using namespace tavex;
using namespace tavex::host;

namespace {

std::atomic<bool> gStop{false};
extern "C" void OnStopSignal(int) { gStop = true; }

void Log(const QString& line) { std::fprintf(stderr, "tavexgis: %s\n", line.toUtf8().constData()); }

// Without a display the host uses Qt's offscreen platform, so that the
// plug-in's windows can still be created.
void ChoosePlatform(bool headless) {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (display && !headless) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  Log(display ? QStringLiteral("headless: using the offscreen platform")
              : QStringLiteral("no display (DISPLAY and WAYLAND_DISPLAY unset): using the offscreen platform"));
}

QString DefaultPluginPath() {
  const QDir dir(QCoreApplication::applicationDirPath());
  const QString beside = dir.filePath(QStringLiteral("TavexPower.plg"));
  const QString built = QDir::cleanPath(dir.filePath(QStringLiteral("../module/TavexPower.plg")));
  return QFileInfo::exists(beside) || !QFileInfo::exists(built) ? beside : built;
}

struct TOptions {
  QString Plugin, Project, Screenshot, SaveProject;
  bool Headless = false;
  int QuitAfter = -1;
};

void Usage(FILE* to) {
  std::fprintf(to,
               "usage: tavexgis [--plugin PATH] [--project FILE.json] [--screenshot FILE.png] "
               "[--save-project FILE.json] [--headless] [--quit-after MS]\n"
               "  --plugin PATH        the plug-in module (default: TavexPower.plg beside the host or in\n"
               "                       ../module/; without one the host runs without a plug-in)\n"
               "  --project FILE.json  a project to open\n"
               "  --screenshot FILE    write a picture of the main window and quit (PNG, JPEG, BMP or\n"
               "                       PPM, as the name ends)\n"
               "  --save-project FILE  write the active project there when the host quits\n"
               "  --headless           no main window (Qt's offscreen platform)\n"
               "  --quit-after MS      quit after MS milliseconds\n"
                              "Relative paths are taken from the current folder.\n");
}

// The screenshot's format is its name's ending; a name without a known one
// is refused rather than written in another format than it says.
const QList<QByteArray> kShotFormats = {"png", "jpg", "jpeg", "bmp", "ppm"};
QByteArray ImageFormatOf(const QString& path) {
  const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
  return kShotFormats.contains(suffix) ? suffix : QByteArray();
}

// Writes the picture to a temporary file renamed into place: a failure
// leaves no partial file. Error gets the reason.
bool WriteShot(const QImage& image, const QString& path, QString& error) {
  if (image.isNull()) {
    error = QStringLiteral("the window gave no picture");
    return false;
  }
  const QFileInfo info(path);
  if (info.isDir()) {
    error = QStringLiteral("it is a folder");
    return false;
  }
  const QByteArray format = ImageFormatOf(path);
  if (info.exists() && !info.isFile()) {
    // A device or a pipe is written as it is, never replaced by a file.
    QFile device(path);
    QImageWriter writer(&device, format);
    if (!device.open(QIODevice::WriteOnly) || !writer.write(image) || !device.flush()) {
      error = device.error() != QFileDevice::NoError ? device.errorString() : writer.errorString();
      return false;
    }
    return true;
  }
  // Some image writers seek: the picture is made in memory, then written aside.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(image)) {
    error = writer.errorString();
    return false;
  }
  try {
    SaveFileContents(path, bytes);
  } catch (const ESaveFileError& e) {
    error = e.Message();
    return false;
  }
  return true;
}

// Qt's offscreen platform warns about every top-level window it cannot size
// by hints; that says nothing to a user of a headless run.
QtMessageHandler gQtHandler = nullptr;
void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.contains(QLatin1String("does not support propagateSizeHints"))) return;
  if (gQtHandler)
    gQtHandler(type, context, message);
  else
    std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
}

// Relative paths are resolved at once against the caller's folder: the
// plug-in may change the current folder while it starts.
QString AbsolutePath(const QString& path) {
  return path.isEmpty() ? path : QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

// The whole command line is ours: an option we do not know (a typing error
// such as --projct) stops the host rather than being passed over. Qt's own
// options are not accepted either; its environment variables still work.
bool ParseOptions(int& argc, char** argv, TOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray a(argv[i]);
    const int eq = a.startsWith("--") ? a.indexOf('=') : -1;
    const QByteArray name = eq > 0 ? a.left(eq) : a;
    auto value = [&](QString& out) {
      if (eq > 0) {
        out = QString::fromLocal8Bit(a.mid(eq + 1));
      } else if (i + 1 < argc) {
        out = QString::fromLocal8Bit(argv[++i]);
      } else {
        Log(QStringLiteral("%1 wants a value").arg(QString::fromLocal8Bit(name)));
        return false;
      }
      if (out.isEmpty()) {
        Log(QStringLiteral("%1 wants a value").arg(QString::fromLocal8Bit(name)));
        return false;
      }
      return true;
    };
    QString v;
    if (name == "--plugin") {
      if (!value(o.Plugin)) return false;
      o.Plugin = AbsolutePath(o.Plugin);
    } else if (name == "--project") {
      if (!value(o.Project)) return false;
      o.Project = AbsolutePath(o.Project);
    } else if (name == "--screenshot") {
      if (!value(o.Screenshot)) return false;
      o.Screenshot = AbsolutePath(o.Screenshot);
      if (ImageFormatOf(o.Screenshot).isEmpty()) {
        Log(QStringLiteral("--screenshot: the picture's format follows its name's ending (%1), not \"%2\"")
                .arg(QString::fromLatin1(kShotFormats.join(", ")), o.Screenshot));
        return false;
      }
    } else if (name == "--save-project") {
      if (!value(o.SaveProject)) return false;
      o.SaveProject = AbsolutePath(o.SaveProject);
    } else if (name == "--headless") {
      // A switch: "--headless=no" would otherwise read as headless on.
      if (eq > 0) {
        Log(QStringLiteral("--headless takes no value"));
        return false;
      }
      o.Headless = true;
    } else if (name == "--quit-after") {
      bool ok = false;
      if (!value(v)) return false;
      o.QuitAfter = v.toInt(&ok);
      if (!ok || o.QuitAfter < 0) {
        Log(QStringLiteral("--quit-after wants a number of milliseconds, not \"%1\"").arg(v));
        return false;
      }
    } else if (name == "--help" || name == "-h") {
      Usage(stdout);
      std::exit(0);
    } else if (a.startsWith('-')) {
      Log(QStringLiteral("unknown option \"%1\"").arg(QString::fromLocal8Bit(a)));
      return false;
    } else {
      Log(QStringLiteral("unexpected argument \"%1\"").arg(QString::fromLocal8Bit(a)));
      return false;
    }
  }
  argc = 1;
  argv[argc] = nullptr;
  return true;
}

}  // namespace

namespace tavex::host {

int RunTavexgis(int argc, char** argv, const TTavexgisHooks& hooks) {
  // From here to the first picture of the map is the start the user waits.
  QElapsedTimer started;
  started.start();
  TOptions opt;
  if (!ParseOptions(argc, argv, opt)) {
    Usage(stderr);
    return 2;
  }
  const bool headless = opt.Headless;
  ChoosePlatform(headless);
  gQtHandler = qInstallMessageHandler(FilterQtMessages);

  // A handler's exception is reported and survived, not let into Qt's loop.
  TGuardedApplication qapp(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tavexgis"));
  // Before the plug-in takes a password (its connection, the user's login).
  KeepPasswordsOutOfCoreDumps();
  if (!InstallQtTranslations())
    Log(QStringLiteral("Qt's Russian texts are missing (%1): its dialogs stay in English").arg(QtTranslationsFolder()));
  if (headless && !opt.Screenshot.isEmpty())
    Log(QStringLiteral("--screenshot needs the main window; it is ignored with --headless"));
  const int quitAfter = opt.QuitAfter;

  // One running-object table and one error slot in the process: these are
  // the host's, and the module's references bind to them.
  RunningObjectTable();
  ClearErrorInfo();
  // The framework's units the host links: its legend, layer dialogs, renderer
  // editors and cursors work only once they are started.
  StartHostUnits();
  // Also on an early return, while the application object still exists.
  struct TStopUnits {
    ~TStopUnits() { StopHostUnits(); }
  } stopUnits;

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  Log(QStringLiteral("started on the %1 platform").arg(QGuiApplication::platformName()));

  // A project the user named is read before anything starts: one that
  // cannot be opened stops the host, as a plug-in that cannot be loaded does.
  ComPtr<THostProject> project;
  if (!opt.Project.isEmpty()) {
    try {
      project = LoadProjectFile(opt.Project);
    } catch (const Exception& e) {
      Log(e.Message());
      Log(QStringLiteral("the project named by --project cannot be opened; stopping"));
      return 1;
    }
  }

  ComPtr<THostApplication> app = MakeComObject<THostApplication>();
  TPluginLoader loader;
  const QString pluginPath = opt.Plugin.isEmpty() ? DefaultPluginPath() : opt.Plugin;
  TPluginInfo info;
  // A plug-in the user named must run: without it the host would only look
  // as if it worked. The default one is optional.
  if (loader.Load(pluginPath)) {
    info = loader.Info();
    if (!loader.Init(static_cast<IUnknown*>(static_cast<IApplication*>(app.get()))) && !opt.Plugin.isEmpty()) {
      Log(QStringLiteral("the plug-in %1 did not start (see its log); stopping").arg(pluginPath));
      app->Close();
      loader.Done();
      app->DropSubscribers();
      loader.Unload();
      return 1;
    }
  } else if (!opt.Plugin.isEmpty()) {
    // The loader has said why.
    Log(QStringLiteral("the plug-in named by --plugin cannot be loaded; stopping"));
    return 1;
  } else {
    Log(QStringLiteral("running without the plug-in"));
  }

  std::unique_ptr<TMainWindow> window;
  if (!headless) {
    window = std::make_unique<TMainWindow>(app.get());
    if (loader.Loaded()) {
      window->PluginName = info.Name;
      window->OnPluginHelp = [&loader] { loader.Help(); };
      window->OnPluginAbout = [&loader] { loader.About(); };
    }
    window->show();
  }

  int rc = 0;
  // The project opens inside the event loop: a message box the plug-in
  // shows while the map opens is then ended by --quit-after or Ctrl+C like
  // everything else, instead of waiting before the loop began.
  auto openProject = [&] {
    if (project) {
      try {
        Log(QStringLiteral("project %1 opened").arg(opt.Project));
        app->AddProject(project, false);
        const auto maps = project->MapItems();
        bool opened = false;
        for (const auto& map : maps)
          if (map->OpenOnLoad()) {
            app->OpenMap(map);
            opened = true;
          }
        if (!opened && !maps.empty()) app->OpenMap(maps.front());
      } catch (const Exception& e) {
        Log(e.Message());
        rc = 1;
      }
    }
    if (window) window->Rebuild();
    if (hooks.OnProjectOpened) hooks.OnProjectOpened(*app, window.get());
  };
  QTimer::singleShot(0, openProject);
  // The log says when the map's picture was first drawn to the end.
  QTimer mapShown;
  if (window && project) {
    mapShown.setInterval(10);
    QObject::connect(&mapShown, &QTimer::timeout, [&] {
      if (!app->HostActiveEditor() || !window->MapView()->PictureComplete()) return;
      mapShown.stop();
      Log(QStringLiteral("map shown %1 ms after the start").arg(started.elapsed()));
    });
    mapShown.start();
  }

  QTimer headlessIdle;
  if (!window) {
    QObject::connect(&headlessIdle, &QTimer::timeout, [&app] { app->Idle(); });
    headlessIdle.start(250);
  }
  QTimer stopPoll;
  QObject::connect(&stopPoll, &QTimer::timeout, [] {
    if (gStop) QApplication::quit();
  });
  stopPoll.start(100);

  auto takeShot = [&] {
    if (!window || opt.Screenshot.isEmpty()) return;
    window->IdleTick();
    window->Rebuild();
    QCoreApplication::processEvents();
    QString error;
    if (WriteShot(window->grab().toImage(), opt.Screenshot, error)) {
      Log(QStringLiteral("screenshot written to %1").arg(opt.Screenshot));
    } else {
      Log(QStringLiteral("cannot write the screenshot %1: %2").arg(opt.Screenshot, error));
      rc = 1;
    }
  };
  if (quitAfter >= 0) {
    // With both, the screenshot shows the window as it is when the host quits.
    QTimer::singleShot(quitAfter, [&] {
      takeShot();
      QApplication::quit();
    });
  } else if (window && !opt.Screenshot.isEmpty()) {
    // After a few idle ticks, so the plug-in's menus and toolbars are shown.
    QTimer::singleShot(800, [&] {
      takeShot();
      QApplication::quit();
    });
  } else if (headless || QGuiApplication::platformName() == QLatin1String("offscreen")) {
    Log(QStringLiteral("running without a visible window; stop with Ctrl+C"));
  }
  const int loopRc = QApplication::exec();
  if (rc == 0) rc = loopRc;

  // What the map window last showed in its status line (the plug-in's
  // database state), and the project as it stands before it closes.
  if (const auto& editor = app->HostActiveEditor(); editor && !editor->StatusText().isEmpty())
    Log(QStringLiteral("status: %1").arg(editor->StatusText()));
  // Only closing the window asks about unsaved map edits; a quit by
  // --quit-after or a signal says which projects end without them.
  for (const auto& project : app->AllProjects())
    if (project->HasUnsavedEdits())
      Log(QStringLiteral("the map edits of project %1 are not saved in its file")
              .arg(project->FileName().isEmpty() ? project->Caption() : project->FileName()));
  if (!opt.SaveProject.isEmpty()) {
    try {
      for (const auto& project : app->AllProjects())
        if (static_cast<IProject*>(project.get()) == app->ActiveProject().get()) {
          SaveProjectFile(project.get(), opt.SaveProject);
          Log(QStringLiteral("project saved to %1").arg(opt.SaveProject));
        }
    } catch (const Exception& e) {
      Log(e.Message());
      rc = 1;
    }
  }

  // The plug-in's end: the application closes (its projects and maps with
  // it), the module is stopped, its windows go, then it is unloaded.
  app->Close();
  loader.Done();
  app->DropSubscribers();
  window.reset();
  loader.Unload();
  // The host's windows are gone: its units finish (the plug-in's copy
  // finished with the module).
  StopHostUnits();
  Log(QStringLiteral("finished"));
  return rc;
}

}  // namespace tavex::host
