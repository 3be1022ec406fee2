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

// The application object's settings, once it exists, and what it says of
// the command line.
void SetUpApplication(const TOptions& opt) {
  QCoreApplication::setApplicationName(QStringLiteral("tavexgis"));
  // Before the plug-in takes a password (its connection, the user's login).
  KeepPasswordsOutOfCoreDumps();
  UseRussianLocale();
  if (!InstallQtTranslations())
    Log(QStringLiteral("Qt's Russian texts are missing (%1): its dialogs stay in English").arg(QtTranslationsFolder()));
  if (opt.Headless && !opt.Screenshot.isEmpty())
    Log(QStringLiteral("--screenshot needs the main window; it is ignored with --headless"));
}

void StartHostServices() {
  // One running-object table and one error slot in the process: these are
  // the host's, and the module's references bind to them.
  RunningObjectTable();
  ClearErrorInfo();
  // The framework's units the host links: its legend, layer dialogs, renderer
  // editors and cursors work only once they are started.
  StartHostUnits();
}

// Ctrl+C and SIGTERM end the event loop through the stop poll.
void CatchStopSignals() {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
}

// The host's run once its application object and units are up: the
// project, the plug-in, the main window, the event loop and the end. The
// members are declared in the order the run fills them, so they go in
// reverse: the timers first, the plug-in's loader before the application,
// the project last.
class TTavexgisRun {
 public:
  TTavexgisRun(const TOptions& opt, const QElapsedTimer& started, const TTavexgisHooks& hooks)
      : FOpt(opt), FStarted(started), FHooks(hooks) {}

  bool ReadProject();
  bool StartPlugin();
  void ShowWindow();
  void ScheduleOpening();
  void StartTimers();
  void ScheduleQuit();
  void Exec();
  void ReportEnd();
  void SaveProject();
  void StopPlugin();
  int ExitCode() const { return FRc; }

 private:
  void OpenProject();
  void TakeShot();

  const TOptions& FOpt;
  const QElapsedTimer& FStarted;
  const TTavexgisHooks& FHooks;
  ComPtr<THostProject> FProject;
  ComPtr<THostApplication> FApp;
  TPluginLoader FLoader;
  QString FPluginPath;
  TPluginInfo FInfo;
  std::unique_ptr<TMainWindow> FWindow;
  int FRc = 0;
  QTimer FMapShown, FHeadlessIdle, FStopPoll;
};

// A project the user named is read before anything starts: one that
// cannot be opened stops the host, as a plug-in that cannot be loaded does.
bool TTavexgisRun::ReadProject() {
  if (FOpt.Project.isEmpty()) return true;
  try {
    FProject = LoadProjectFile(FOpt.Project);
  } catch (const Exception& e) {
    Log(e.Message());
    Log(QStringLiteral("the project named by --project cannot be opened; stopping"));
    return false;
  }
  return true;
}

// A plug-in the user named must run: without it the host would only look
// as if it worked. The default one is optional.
bool TTavexgisRun::StartPlugin() {
  FApp = MakeComObject<THostApplication>();
  FPluginPath = FOpt.Plugin.isEmpty() ? DefaultPluginPath() : FOpt.Plugin;
  if (FLoader.Load(FPluginPath)) {
    FInfo = FLoader.Info();
    if (!FLoader.Init(static_cast<IUnknown*>(static_cast<IApplication*>(FApp.get()))) && !FOpt.Plugin.isEmpty()) {
      Log(QStringLiteral("the plug-in %1 did not start (see its log); stopping").arg(FPluginPath));
      StopPlugin();  // no window yet: the end of a whole run
      return false;
    }
  } else if (!FOpt.Plugin.isEmpty()) {
    // The loader has said why.
    Log(QStringLiteral("the plug-in named by --plugin cannot be loaded; stopping"));
    return false;
  } else {
    Log(QStringLiteral("running without the plug-in"));
  }
  return true;
}

void TTavexgisRun::ShowWindow() {
  if (FOpt.Headless) return;
  FWindow = std::make_unique<TMainWindow>(FApp.get());
  if (FLoader.Loaded()) {
    FWindow->PluginName = FInfo.Name;
    FWindow->OnPluginHelp = [this] { FLoader.Help(); };
    FWindow->OnPluginAbout = [this] { FLoader.About(); };
  }
  FWindow->show();
}

// The project opens inside the event loop: a message box the plug-in
// shows while the map opens is then ended by --quit-after or Ctrl+C like
// everything else, instead of waiting before the loop began.
void TTavexgisRun::ScheduleOpening() {
  QTimer::singleShot(0, [this] { OpenProject(); });
  // The log says when the map's picture was first drawn to the end.
  if (FWindow && FProject) {
    FMapShown.setInterval(10);
    QObject::connect(&FMapShown, &QTimer::timeout, [this] {
      if (!FApp->HostActiveEditor() || !FWindow->MapView()->PictureComplete()) return;
      FMapShown.stop();
      Log(QStringLiteral("map shown %1 ms after the start").arg(FStarted.elapsed()));
    });
    FMapShown.start();
  }
}

void TTavexgisRun::OpenProject() {
  if (FProject) {
    try {
      Log(QStringLiteral("project %1 opened").arg(FOpt.Project));
      FApp->AddProject(FProject, false);
      const auto maps = FProject->MapItems();
      bool opened = false;
      for (const auto& map : maps)
        if (map->OpenOnLoad()) {
          FApp->OpenMap(map);
          opened = true;
        }
      if (!opened && !maps.empty()) FApp->OpenMap(maps.front());
    } catch (const Exception& e) {
      Log(e.Message());
      FRc = 1;
    }
  }
  if (FWindow) FWindow->Rebuild();
  if (FHooks.OnProjectOpened) FHooks.OnProjectOpened(*FApp, FWindow.get());
}

// Idle ticks without a window (the window ticks itself), and the poll that
// ends the loop on a stop signal.
void TTavexgisRun::StartTimers() {
  if (!FWindow) {
    QObject::connect(&FHeadlessIdle, &QTimer::timeout, [this] {
      // Started afresh: a window the idle work opens gets ticks too (Qt
      // fires no timer again while its own tick runs).
      FHeadlessIdle.start();
      FApp->Idle();
    });
    FHeadlessIdle.start(250);
  }
  QObject::connect(&FStopPoll, &QTimer::timeout, [] {
    if (gStop) QApplication::quit();
  });
  FStopPoll.start(100);
}

void TTavexgisRun::ScheduleQuit() {
  if (FOpt.QuitAfter >= 0) {
    // With both, the screenshot shows the window as it is when the host quits.
    QTimer::singleShot(FOpt.QuitAfter, [this] {
      TakeShot();
      QApplication::quit();
    });
  } else if (FWindow && !FOpt.Screenshot.isEmpty()) {
    // After a few idle ticks, so the plug-in's menus and toolbars are shown.
    QTimer::singleShot(800, [this] {
      TakeShot();
      QApplication::quit();
    });
  } else if (FOpt.Headless || QGuiApplication::platformName() == QLatin1String("offscreen")) {
    Log(QStringLiteral("running without a visible window; stop with Ctrl+C"));
  }
}

void TTavexgisRun::TakeShot() {
  if (!FWindow || FOpt.Screenshot.isEmpty()) return;
  FWindow->IdleTick();
  FWindow->Rebuild();
  QCoreApplication::processEvents();
  QString error;
  if (WriteShot(FWindow->grab().toImage(), FOpt.Screenshot, error)) {
    Log(QStringLiteral("screenshot written to %1").arg(FOpt.Screenshot));
  } else {
    Log(QStringLiteral("cannot write the screenshot %1: %2").arg(FOpt.Screenshot, error));
    FRc = 1;
  }
}

void TTavexgisRun::Exec() {
  const int loopRc = QApplication::exec();
  if (FRc == 0) FRc = loopRc;
}

// What the map window last showed in its status line (the plug-in's
// database state), and the project as it stands before it closes.
void TTavexgisRun::ReportEnd() {
  if (const auto& editor = FApp->HostActiveEditor(); editor && !editor->StatusText().isEmpty())
    Log(QStringLiteral("status: %1").arg(editor->StatusText()));
  // Only closing the window asks about unsaved map edits; a quit by
  // --quit-after or a signal says which projects end without them.
  for (const auto& project : FApp->AllProjects())
    if (project->HasUnsavedEdits())
      Log(QStringLiteral("the map edits of project %1 are not saved in its file")
              .arg(project->FileName().isEmpty() ? project->Caption() : project->FileName()));
}

void TTavexgisRun::SaveProject() {
  if (FOpt.SaveProject.isEmpty()) return;
  try {
    for (const auto& project : FApp->AllProjects())
      if (static_cast<IProject*>(project.get()) == FApp->ActiveProject().get()) {
        SaveProjectFile(project.get(), FOpt.SaveProject);
        Log(QStringLiteral("project saved to %1").arg(FOpt.SaveProject));
      }
  } catch (const Exception& e) {
    Log(e.Message());
    FRc = 1;
  }
}

// The plug-in's end: the application closes (its projects and maps with
// it), the module is stopped, its windows go, then it is unloaded.
void TTavexgisRun::StopPlugin() {
  FApp->Close();
  FLoader.Done();
  FApp->DropSubscribers();
  FWindow.reset();
  FLoader.Unload();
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
  ChoosePlatform(opt.Headless);
  UseRussianSystemDates();
  gQtHandler = qInstallMessageHandler(FilterQtMessages);

  // A handler's exception is reported and survived, not let into Qt's loop.
  TGuardedApplication qapp(argc, argv);
  SetUpApplication(opt);
  StartHostServices();
  // Also on an early return, while the application object still exists.
  struct TStopUnits {
    ~TStopUnits() { StopHostUnits(); }
  } stopUnits;
  CatchStopSignals();
  Log(QStringLiteral("started on the %1 platform").arg(QGuiApplication::platformName()));

  // Made once the units run: on an early return, what it holds goes before
  // they stop.
  TTavexgisRun run(opt, started, hooks);
  if (!run.ReadProject() || !run.StartPlugin()) return 1;
  run.ShowWindow();
  run.ScheduleOpening();
  run.StartTimers();
  run.ScheduleQuit();
  run.Exec();
  run.ReportEnd();
  run.SaveProject();
  run.StopPlugin();
  // The host's windows are gone: its units finish (the plug-in's copy
  // finished with the module).
  StopHostUnits();
  Log(QStringLiteral("finished"));
  return run.ExitCode();
}

}  // namespace tavex::host
