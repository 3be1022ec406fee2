#include "platform/spreadsheet/calc_office.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/spreadsheet/calc_engine.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/system/environment.h"

#ifndef TAVEX_CALC_UNO_MODULE
#define TAVEX_CALC_UNO_MODULE ""
#endif
#ifndef TAVEX_OFFICE_PROGRAM_DIR
#define TAVEX_OFFICE_PROGRAM_DIR "/usr/lib/libreoffice/program"
#endif

// The leak checker's interface, where the process has one.
extern "C" void __lsan_ignore_object(const void* p) __attribute__((weak));

namespace tavex::spreadsheet {

namespace {

const QString kModuleName = QStringLiteral("TavexCalcUno.so");

QString MissingOffice(const QString& detail) {
  return QStringLiteral(
             "LibreOffice Calc недоступен: %1. Установите пакет Debian libreoffice-calc "
             "(или libreoffice-calc-nogui)")
      .arg(detail);
}

// The UNO module: beside the module or program that holds this code, else
// where the build put it. Loaded once and kept: UNO's libraries do not
// unload.
TCalcConnect LoadConnect(QString* problem) {
  static std::once_flag once;
  static TCalcConnect connect = nullptr;
  static QString failure;
  std::call_once(once, [] {
    QStringList candidates{QFileInfo(ModuleFilePath()).absolutePath() + u'/' + kModuleName};
    if (!QString::fromUtf8(TAVEX_CALC_UNO_MODULE).isEmpty()) candidates << QString::fromUtf8(TAVEX_CALC_UNO_MODULE);
    for (const QString& path : candidates) {
      if (!QFileInfo::exists(path)) continue;
      void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        failure = QString::fromLocal8Bit(dlerror());
        continue;
      }
      connect = reinterpret_cast<TCalcConnect>(dlsym(handle, kCalcConnectSymbol));
      if (connect) return;
      failure = QStringLiteral("в %1 нет входа %2").arg(path, QString::fromLatin1(kCalcConnectSymbol));
    }
    if (failure.isEmpty()) failure = QStringLiteral("модуль связи %1 не найден").arg(kModuleName);
  });
  if (problem) *problem = failure;
  return connect;
}

bool ProcessAlive(pid_t pid) {
  if (pid <= 0 || kill(pid, 0) != 0) return false;
  // A zombie no longer runs.
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  const int close = line.lastIndexOf(')');
  return close < 0 || close + 2 >= line.size() || line.at(close + 2) != 'Z';
}

// An object kept for the process's life on purpose. The leak checker is
// told so: once a module holding the only reference is unloaded, nothing
// that still points at it is left for the checker to find.
template <class T>
T& KeptForTheProcess(T* Object) {
  if (&__lsan_ignore_object != nullptr) __lsan_ignore_object(Object);
  return *Object;
}

// The office of the process. Never destroyed: at exit the office's bridge
// is already gone, and releasing its objects then would crash.
std::mutex gOfficeLock;
// Made on first use: a module loaded and unloaded without reaching the
// office allocates nothing it cannot free.
std::shared_ptr<ICalcOffice>& TheOffice() {
  static auto& office = KeptForTheProcess(new std::shared_ptr<ICalcOffice>());
  return office;
}
// The office this connector started (0: one found listening). A killed
// office can still answer the liveness call for a moment, while its bridge
// has not yet read the end of the pipe; its process cannot.
pid_t gStarted = 0;
// gStarted was started after a loss and may still be starting: the next
// connection waits for it rather than starting another.
bool gRestarting = false;

TOfficeFailureHandler& FailureHandler() {
  static auto& handler = KeptForTheProcess(new TOfficeFailureHandler());
  return handler;
}

TOfficeStartingHandler& StartingHandler() {
  static auto& handler = KeptForTheProcess(new TOfficeStartingHandler());
  return handler;
}

void ReportStarting(int waited, int limit) {
  try {
    if (StartingHandler()) StartingHandler()(waited, limit);
  } catch (...) {
    // Showing the wait never stops it.
  }
}

void ReportFailure(const QString& text) {
  try {
    if (FailureHandler()) FailureHandler()(text);
  } catch (...) {
    // A report never turns into a failure of its own.
  }
}

QString ReasonText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// The profile folder is the user's alone (0700): it holds the pipe's name,
// and an office whose profile another account could change would run that
// account's macros and settings.
void MakePrivateFolder(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  QDir().mkpath(QFileInfo(folder).absolutePath());
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
    throw ESpreadsheetError(QStringLiteral("Не удалось создать папку профиля LibreOffice %1: %2").arg(folder, ReasonText(errno)));
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0)
    throw ESpreadsheetError(QStringLiteral("Нет папки профиля LibreOffice %1: %2").arg(folder, ReasonText(errno)));
  QString reason;
  if (S_ISLNK(st.st_mode)) reason = QStringLiteral("это символическая ссылка");
  else if (!S_ISDIR(st.st_mode)) reason = QStringLiteral("это не папка");
  else if (st.st_uid != ::getuid()) reason = QStringLiteral("ее владелец - другой пользователь (uid %1)").arg(st.st_uid);
  if (!reason.isEmpty())
    throw ESpreadsheetError(QStringLiteral("Папка профиля LibreOffice %1 отклонена: %2").arg(folder, reason));
  if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
    throw ESpreadsheetError(QStringLiteral("Не удалось закрыть папку профиля LibreOffice %1: %2").arg(folder, ReasonText(errno)));
}

// Whether the office's socket is there to connect to. Only a socket of this
// user is: the folder is shared, and a socket (or a link to one) put there
// by another account would hand it every cell written and let it change
// what is read back.
bool OfficeSocketReady(const QString& socket) {
  struct stat st {};
  if (::lstat(QFile::encodeName(socket).constData(), &st) != 0) return false;
  QString reason;
  if (S_ISLNK(st.st_mode)) reason = QStringLiteral("это символическая ссылка");
  else if (!S_ISSOCK(st.st_mode)) reason = QStringLiteral("это не сокет");
  else if (st.st_uid != ::getuid()) reason = QStringLiteral("его владелец - другой пользователь (uid %1)").arg(st.st_uid);
  if (reason.isEmpty()) return true;
  throw ESpreadsheetError(
      QStringLiteral("Канал LibreOffice %1 отклонен: %2. Подключение к нему не выполнено; удалите этот файл").arg(socket, reason));
}

pid_t StartOffice(const TOfficeSettings& settings) {
  MakePrivateFolder(settings.Profile);
  CheckOfficeInstanceSocket(settings);
  const pid_t pid = StartDetached(settings.Program, OfficeArguments(settings));
  if (pid <= 0) throw ESpreadsheetError(QStringLiteral("Не удалось запустить %1").arg(settings.Program));
  QFile pidFile(OfficePidFile(settings));
  if (pidFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) pidFile.write(QByteArray::number(pid) + '\n');
  // Other programs of the user find this office by the name kept here.
  QFile pipeFile(OfficePipeFile(settings));
  if (pipeFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) pipeFile.write(settings.Pipe.toLatin1() + '\n');
  return pid;
}

ICalcOffice* Connect(TCalcConnect connect, const QString& pipe) {
  try {
    return connect(pipe);
  } catch (const std::exception& e) {
    throw ESpreadsheetError(QString::fromUtf8(e.what()));
  }
}

// An office shows its windows on the display it was started on: a program
// on another display (another session of the user, a second X server) has
// an office of its own, with its own pipe and profile (a shared profile's
// lock would hand the start to the other office). Empty without a display.
QString DisplayTag() {
  if (!HaveDisplay()) return {};
  QString display = qEnvironmentVariable("DISPLAY");
  if (display.isEmpty()) display = qEnvironmentVariable("WAYLAND_DISPLAY");
  display.remove(u':');
  display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
  return QStringLiteral("_") + display;
}

bool ValidPipeName(const QString& name) {
  static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]{1,80}$"));
  return word.match(name).hasMatch();
}

// The name an office started by this process listens on: drawn once per
// process, so no other account can know it in advance.
QString ProcessPipeName(const QString& tag) {
  static const quint64 drawn = QRandomGenerator::system()->generate64();
  return QStringLiteral("TavexPower%1_%2").arg(tag).arg(drawn, 16, 16, QLatin1Char('0'));
}

}  // namespace

TOfficeSettings OfficeSettings() {
  TOfficeSettings s;
  const QString tag = DisplayTag();
  s.Program = qEnvironmentVariable("TAVEX_OFFICE_PROGRAM", QStringLiteral(TAVEX_OFFICE_PROGRAM_DIR "/soffice.bin"));
  s.Profile =
      qEnvironmentVariable("TAVEX_OFFICE_PROFILE", CacheFolder() + QStringLiteral("/TavexSoft/LibreOffice") + tag);
  s.Pipe = qEnvironmentVariable("TAVEX_OFFICE_PIPE");
  if (s.Pipe.isEmpty()) {
    // The office another program of the user left running is found by the
    // name it keeps in the profile; else this process's own name.
    QFile recorded(OfficePipeFile(s));
    if (recorded.open(QIODevice::ReadOnly)) s.Pipe = QString::fromLatin1(recorded.read(128)).trimmed();
    if (!ValidPipeName(s.Pipe)) s.Pipe = ProcessPipeName(tag);
  }
  bool ok = false;
  const int seconds = qEnvironmentVariableIntValue("TAVEX_OFFICE_START_SECONDS", &ok);
  if (ok && seconds > 0) s.StartSeconds = seconds;
  return s;
}

namespace {

QString ProfileUrl(const TOfficeSettings& settings) {
  return QUrl::fromLocalFile(settings.Profile).toString(QUrl::FullyEncoded);
}

// Where LibreOffice's runtime puts a pipe: the shared temporary folder,
// else the other one.
QString PipeFolder() { return QLatin1String(::access("/tmp", W_OK) == 0 ? "/tmp" : "/var/tmp"); }

}  // namespace

QStringList OfficeArguments(const TOfficeSettings& settings) {
  QStringList args{
      QStringLiteral("-env:UserInstallation=") + ProfileUrl(settings),
      QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(settings.Pipe),
      QStringLiteral("--invisible"), QStringLiteral("--nologo"), QStringLiteral("--norestore"),
      QStringLiteral("--nodefault")};
  // An office that cannot show windows must never try: without --headless
  // the GUI-less office aborts on the first window it is asked to show.
  if (!OfficeShowsWindows()) args << QStringLiteral("--headless");
  return args;
}

bool HaveDisplay() {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return false;
  return qEnvironmentVariable("QT_QPA_PLATFORM").compare(QLatin1String("offscreen"), Qt::CaseInsensitive) != 0;
}

bool OfficeShowsWindows() {
  if (!HaveDisplay()) return false;
  const QDir program = QFileInfo(OfficeSettings().Program).absoluteDir();
  // x11 ("gen"), gtk3/gtk4, kf5, qt5/qt6: any of them shows windows.
  return !program.entryList({QStringLiteral("libvclplug_*.so")}, QDir::Files).filter(QRegularExpression(
              QStringLiteral("^libvclplug_(gen|gtk|kf|qt)"))).isEmpty();
}

QString OfficePidFile(const TOfficeSettings& settings) { return settings.Profile + QStringLiteral("/tavex-office.pid"); }

QString OfficePipeFile(const TOfficeSettings& settings) { return settings.Profile + QStringLiteral("/tavex-office.pipe"); }

QString OfficeSocketPath(const TOfficeSettings& settings) {
  return QStringLiteral("%1/OSL_PIPE_%2_%3").arg(PipeFolder()).arg(::getuid()).arg(settings.Pipe);
}

QString OfficeInstanceSocketPath(const TOfficeSettings& settings) {
  // The office names it by the MD5 of its profile's URL taken as UTF-16,
  // each byte in hex without a leading zero; the URL is in the arguments
  // every account sees, so the name is no secret.
  const QString url = ProfileUrl(settings);
  QByteArray utf16;
  utf16.reserve(url.size() * 2);
  for (const QChar c : url) {
    utf16.append(char(c.unicode() & 0xFF));
    utf16.append(char(c.unicode() >> 8));
  }
  QString hex;
  for (const char b : QCryptographicHash::hash(utf16, QCryptographicHash::Md5)) hex += QString::number(uint8_t(b), 16);
  return QStringLiteral("%1/OSL_PIPE_%2_SingleOfficeIPC_%3").arg(PipeFolder()).arg(::getuid()).arg(hex);
}

void CheckOfficeInstanceSocket(const TOfficeSettings& settings) {
  const QString socket = OfficeInstanceSocketPath(settings);
  struct stat st {};
  if (::lstat(QFile::encodeName(socket).constData(), &st) != 0) return;
  QString reason;
  if (S_ISLNK(st.st_mode)) reason = QStringLiteral("это символическая ссылка");
  else if (!S_ISSOCK(st.st_mode)) reason = QStringLiteral("это не сокет");
  else if (st.st_uid != ::getuid()) reason = QStringLiteral("его владелец - другой пользователь (uid %1)").arg(st.st_uid);
  if (reason.isEmpty()) return;
  throw ESpreadsheetError(QStringLiteral("LibreOffice не запущен: его сокет единственного экземпляра %1 занят (%2), "
                                         "и офис с профилем %3 не смог бы начать работу; удалите этот файл")
                              .arg(socket, reason, settings.Profile));
}

bool CalcRunnable() {
  return QFileInfo(OfficeSettings().Program).isExecutable() && LoadConnect(nullptr) != nullptr;
}

pid_t StartDetached(const QString& program, const QStringList& arguments) {
  // Everything the children need is made before forking.
  std::vector<QByteArray> storage;
  storage.push_back(QFile::encodeName(program));
  for (const QString& a : arguments) storage.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& b : storage) argv.push_back(b.data());
  argv.push_back(nullptr);

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (child == 0) {
    close(fds[0]);
    setsid();
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      const int null = open("/dev/null", O_RDWR);
      if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
      }
      execv(argv[0], argv.data());
      _exit(127);
    }
    (void)!write(fds[1], &grandchild, sizeof grandchild);
    _exit(0);
  }
  close(fds[1]);
  pid_t pid = -1;
  if (read(fds[0], &pid, sizeof pid) != static_cast<ssize_t>(sizeof pid)) pid = -1;
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return pid;
}

namespace {
std::shared_ptr<ICalcOffice> CalcOfficeLocked();
}  // namespace

void SetOfficeStartingHandler(TOfficeStartingHandler handler) {
  std::lock_guard guard(gOfficeLock);
  StartingHandler() = std::move(handler);
}

void SetOfficeFailureHandler(TOfficeFailureHandler handler) {
  std::lock_guard guard(gOfficeLock);
  FailureHandler() = std::move(handler);
}

std::shared_ptr<ICalcOffice> CalcOffice() {
  std::lock_guard guard(gOfficeLock);
  try {
    return CalcOfficeLocked();
  } catch (const ESpreadsheetError& e) {
    ReportFailure(QStringLiteral("Не удалось запустить LibreOffice: %1").arg(e.Message()));
    throw;
  }
}

namespace {
std::shared_ptr<ICalcOffice> CalcOfficeLocked() {
  std::shared_ptr<ICalcOffice>& office = TheOffice();
  if (office && (gStarted <= 0 || ProcessAlive(gStarted)) && office->Alive()) return office;
  office.reset();

  const TOfficeSettings settings = OfficeSettings();
  if (!QFileInfo(settings.Program).isExecutable())
    throw ESpreadsheetError(MissingOffice(QStringLiteral("нет программы %1").arg(settings.Program)));
  QString problem;
  const TCalcConnect connect = LoadConnect(&problem);
  if (!connect) throw ESpreadsheetError(MissingOffice(problem));
  if (!ValidPipeName(settings.Pipe))
    throw ESpreadsheetError(QStringLiteral("Недопустимое имя канала LibreOffice \"%1\"").arg(settings.Pipe));
  MakePrivateFolder(settings.Profile);
  const QString socket = OfficeSocketPath(settings);
  // One started after a loss is waited for, not started twice.
  const bool restarting = gRestarting && gStarted > 0 && ProcessAlive(gStarted);
  gRestarting = false;
  if (!restarting) gStarted = 0;

  // A connection that breaks while it is being made is no office: the pipe
  // of one that was just killed can still take a connection for a moment
  // (a process it left behind holds the socket), and one starting up may
  // not answer yet.
  auto tryConnect = [&]() -> ICalcOffice* {
    // A socket that is not this user's raises: it is never connected to.
    if (!OfficeSocketReady(socket)) return nullptr;
    try {
      return Connect(connect, settings.Pipe);
    } catch (const ESpreadsheetError&) {
      return nullptr;
    }
  };
  ICalcOffice* found = tryConnect();
  // The user sees the wait of a start: told as it goes and when it ends.
  const auto waitStarted = std::chrono::steady_clock::now();
  auto lastTold = waitStarted - std::chrono::seconds(1);
  struct TWaitEnd {
    bool Told = false;
    ~TWaitEnd() {
      if (Told) ReportStarting(-1, 0);
    }
  } waitEnd;
  // A new profile makes soffice.bin set it up and exit, asking to be started
  // again (exit code 81, which the soffice wrapper would act on): a start
  // that ends without opening the pipe is tried again, twice.
  for (int attempt = 0; !found; ++attempt) {
    const pid_t pid = attempt == 0 && restarting ? gStarted : StartOffice(settings);
    gStarted = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(settings.StartSeconds);
    while (!found) {
      QThread::msleep(50);
      if (const auto now = std::chrono::steady_clock::now(); now - lastTold >= std::chrono::milliseconds(250)) {
        lastTold = now;
        waitEnd.Told = true;
        ReportStarting(int(std::chrono::duration_cast<std::chrono::milliseconds>(now - waitStarted).count()),
                       settings.StartSeconds * 1000);
      }
      try {
        found = tryConnect();
      } catch (const ESpreadsheetError&) {
        kill(pid, SIGTERM);
        throw;
      }
      if (found) break;
      if (!ProcessAlive(pid)) {
        if (attempt < 2) break;
        throw ESpreadsheetError(QStringLiteral("LibreOffice (%1) завершился, не открыв канал %2")
                                    .arg(settings.Program, settings.Pipe));
      }
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGTERM);
        throw ESpreadsheetError(
            QStringLiteral("LibreOffice не ответил за %1 с (канал %2)").arg(settings.StartSeconds).arg(settings.Pipe));
      }
    }
  }
  office.reset(found);
  return office;
}
}  // namespace

void OfficeLost() {
  std::lock_guard guard(gOfficeLock);
  if (gRestarting) return;
  if (TheOffice() && (gStarted <= 0 || ProcessAlive(gStarted)) && TheOffice()->Alive()) return;
  TheOffice().reset();
  // Only an office this connector started is stopped and started anew;
  // one found listening belongs to someone else.
  if (gStarted <= 0) {
    ReportFailure(QStringLiteral("LibreOffice перестал отвечать: связь с офисом потеряна"));
    return;
  }
  const pid_t lost = gStarted;
  // An office that exited may still be tearing itself down when its link
  // is found gone (a large process takes a moment): it is given that
  // moment before it is called hung.
  bool hung = ProcessAlive(lost);
  for (int i = 0; hung && i < 40; ++i) {
    QThread::msleep(25);
    hung = ProcessAlive(lost);
  }
  if (hung) kill(lost, SIGKILL);
  const QString what = hung ? QStringLiteral("LibreOffice (процесс %1) перестал отвечать и остановлен").arg(lost)
                            : QStringLiteral("LibreOffice (процесс %1) завершился").arg(lost);
  const TOfficeSettings settings = OfficeSettings();
  if (!QFileInfo(settings.Program).isExecutable()) {
    ReportFailure(what + QStringLiteral("; запустить его снова нельзя: нет программы %1").arg(settings.Program));
    return;
  }
  try {
    gStarted = StartOffice(settings);
    gRestarting = true;
    ReportFailure(what + QStringLiteral("; запущен новый (процесс %1)").arg(gStarted));
  } catch (const ESpreadsheetError& e) {
    gStarted = 0;  // the next creation tries again, and says why
    ReportFailure(what + QStringLiteral("; новый не запустился: %1").arg(e.Message()));
  }
}

}  // namespace tavex::spreadsheet
