/*
 * Answers questions about the account, folders, program and system from environment variables, the
 * password database, /proc, the loader and Qt. Most lookups have a fallback: the folder functions
 * prefer a variable, and the config, data and cache folders build their default on HomeFolder().
 * Nothing is cached, so a changed variable shows in the next call.
 */
#include "platform/system/environment.h"

#include <dlfcn.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace tavex {
namespace {

// The effective user's record lies in static storage that a later getpwuid may overwrite, so
// callers copy what they need at once.
const passwd* CurrentAccount() { return getpwuid(geteuid()); }

QString XdgFolder(const char* variable, const char* fallback) {
  const QString value = qEnvironmentVariable(variable);
  // The XDG rules ignore relative values.
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
  return QDir::cleanPath(HomeFolder() + QLatin1Char('/') + QLatin1String(fallback));
}

}  // namespace

QString UserName() {
  if (const passwd* pw = CurrentAccount(); pw && pw->pw_name && *pw->pw_name)
    return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}

QString UserFullName() {
  const passwd* pw = CurrentAccount();
  if (!pw || !pw->pw_gecos) return QString();
  // The GECOS field is "Full Name,Room,Phone,...".
  return QString::fromLocal8Bit(pw->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
}

QString ComputerName() { return QSysInfo::machineHostName(); }

QString ExecutableFilePath() {
  const QString path = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
  return path;
}

QString ExecutableFolder() {
  const QString exe = ExecutableFilePath();
  if (exe.isEmpty()) return QString();
  return QFileInfo(exe).absolutePath();
}

QString ModuleFilePath() {
  Dl_info info{};
  // Unlike most C calls, dladdr returns zero on failure. Its own address makes the loader name the
  // module holding this code.
  if (dladdr(reinterpret_cast<void*>(&ModuleFilePath), &info) != 0 && info.dli_fname && *info.dli_fname) {
    const QString name = QFile::decodeName(info.dli_fname);
    // The main program reports the name it was started by; make it absolute.
    if (QDir::isAbsolutePath(name)) return QDir::cleanPath(name);
  }
  return ExecutableFilePath();
}

QString HomeFolder() {
  const QString home = qEnvironmentVariable("HOME");
  // $HOME wins over the account's record, and the root is the last resort, so the result is never
  // empty.
  if (!home.isEmpty()) return QDir::cleanPath(home);
  if (const passwd* pw = CurrentAccount(); pw && pw->pw_dir) return QDir::cleanPath(QFile::decodeName(pw->pw_dir));
  return QDir::rootPath();
}

QString ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }
QString DataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }
QString CacheFolder() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }
QString TempFolder() {
  // $TMPDIR as it is, also before it exists (QDir::tempPath gives nothing then).
  const QString tmp = qEnvironmentVariable("TMPDIR");
  if (!tmp.isEmpty() && QDir::isAbsolutePath(tmp)) return QDir::cleanPath(tmp);
  return QDir::cleanPath(QDir::tempPath());
}

QString OsDescription() { return QSysInfo::prettyProductName(); }

TOsVersion OsVersion() {
  TOsVersion v;
  utsname un{};
  if (uname(&un) != 0) return v;
  // "6.1.0-18-amd64": the first three numbers.
  const QString release = QString::fromLatin1(un.release);
  int parts[3] = {0, 0, 0};
  int index = 0;
  bool inNumber = false;
  for (const QChar c : release) {
    if (c.isDigit()) {
      parts[index] = parts[index] * 10 + c.digitValue();
      inNumber = true;
    } else {
      // A slot advances only after digits. In "6.1.0-18-amd64" the dash after 0 makes index 3 and
      // ends the loop before 18 could be written past the array.
      if (inNumber && ++index == 3) break;
      inNumber = false;
      // Any other character ends the scan, so digits in a suffix are not taken for a version
      // number.
      if (c != QLatin1Char('.') && c != QLatin1Char('-')) break;
    }
  }
  v.Major = parts[0];
  v.Minor = parts[1];
  v.Build = parts[2];
  return v;
}

bool IsArchitecture64() {
  const QString arch = QSysInfo::currentCpuArchitecture();
  return arch == QLatin1String("x86_64");
}

bool IsDebuggerPresent() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    // The prefix is 10 characters long; the rest, trimmed of its tab, is the tracer's process id,
    // and 0 means none.
    if (line.startsWith("TracerPid:")) return line.mid(10).trimmed().toLongLong() != 0;
  }
  return false;
}

}  // namespace tavex
