/*
 * Answers questions about the system from two sources that age differently. The version getters
 * read one record that Facts() fills on first use and keeps for the life of the process. The user
 * folders are looked up afresh: UserDir reads user-dirs.dirs on each call, so an edit to that file
 * shows at the next request. GetSpecialFolderPath picks a path for the CSIDL, then settles the
 * trailing slash in one place, and raises for a number it has no case for.
 */
#include "core/product/windows_info.h"

#include <cerrno>
#include <QFile>

#include "platform/system/environment.h"
#include "platform/system/exception.h"

namespace tavex {
namespace {

// ServicePack keeps its empty default because Facts() does not set it, so VersionAsString adds no
// suffix.
struct TSystemFacts {
  TWindowsVersion Version = wvWindowsOldVersions;
  bool Is64 = false;
  TOsVersion Numbers;
  QString ServicePack;
  QString Description;
};

// The lambda runs once, and the language makes concurrent first calls wait for it. Callers get a
// reference to that one record, so a change in the system after the first call is not seen.
const TSystemFacts& Facts() {
  static const TSystemFacts facts = [] {
    TSystemFacts f;
    f.Version = wvWindows7;  // the class that stands for every newer system
    // This is the platform's free function. WindowsInfo::IsArchitecture64 reads Facts() and would
    // enter this initialisation again, which is undefined behaviour.
    f.Is64 = tavex::IsArchitecture64();
    f.Numbers = OsVersion();
    f.Description = OsDescription();
    return f;
  }();
  return facts;
}

// Takes the first usable line for the folder: with XDG_MUSIC_DIR="/srv/music" in the file, xdgName
// "MUSIC" gives /srv/music. An unreadable file, a missing line or an unusable value ends in the
// fallback under the home folder.
QString UserDir(const char* xdgName, const char* fallback) {
  // xdg-user-dirs keeps the user's own names in user-dirs.dirs; the usual
  // English ones are the default.
  QFile file(ConfigFolder() + QStringLiteral("/user-dirs.dirs"));
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray key = QByteArray("XDG_") + xdgName + "_DIR=";
    for (QByteArray line : file.readAll().split('\n')) {
      line = line.trimmed();
      // The key ends in "=", so a longer variable name does not match, and neither does a line
      // commented out with "#".
      if (!line.startsWith(key)) continue;
      QString value = QString::fromUtf8(line.mid(key.size()));
      // A lone quote character both starts and ends the value, so the size test keeps it from
      // passing for a pair.
      if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
      // Expanded before the test for a leading slash, which "$HOME/Music" would fail as written.
      value.replace(QLatin1String("$HOME"), HomeFolder());
      // An empty or relative value does not end the search: a later line with the same key may
      // still give a path.
      if (!value.isEmpty() && value.startsWith(QLatin1Char('/'))) return value;
    }
  }
  return HomeFolder() + QLatin1Char('/') + QLatin1String(fallback);
}

}  // namespace

TWindowsVersion WindowsInfo::Version() { return Facts().Version; }
int32_t WindowsInfo::VersionHigh() { return Facts().Numbers.Major; }
int32_t WindowsInfo::VersionLow() { return Facts().Numbers.Minor; }
int32_t WindowsInfo::BuildNumber() { return Facts().Numbers.Build; }
QString WindowsInfo::ServicePack() { return Facts().ServicePack; }
bool WindowsInfo::IsArchitecture64() { return Facts().Is64; }
bool WindowsInfo::IsVersion7() { return Version() == wvWindows7; }

bool WindowsInfo::IsVersionServer() {
  switch (Version()) {
    case wvWindowsHomeServer:
    case wvWindowsServer2003R2:
    case wvWindowsServer2008:
    case wvWindowsServer2008R2:
      return true;
    default:
      return false;
  }
}

// There is no default label, so compilers that check enum switches can report a class added
// without a name. A value outside the enum gets a null string.
QString WindowsInfo::VersionName(TWindowsVersion Version) {
  switch (Version) {
    case wvWindowsOldVersions: return QStringLiteral("Windows (версия до 2000)");
    case wvWindows2000: return QStringLiteral("Windows 2000");
    case wvWindowsXP: return QStringLiteral("Windows XP");
    case wvWindowsXPx64: return QStringLiteral("Windows XP, AMD64");
    case wvWindowsServer2003: return QStringLiteral("Windows Server 2003");
    case wvWindowsHomeServer: return QStringLiteral("Windows Home Server");
    case wvWindowsServer2003R2: return QStringLiteral("Windows Server 2003 R2");
    case wvWindowsVista: return QStringLiteral("Windows Vista");
    case wvWindowsServer2008: return QStringLiteral("Windows Server 2008");
    case wvWindowsServer2008R2: return QStringLiteral("Windows Server 2008 R2");
    case wvWindows7: return QStringLiteral("Windows 7");
  }
  return QString();
}

QString WindowsInfo::VersionAsString() {
  // The system's own description in place of a Windows class name.
  QString name = Facts().Description;
  // An empty description falls back to the class name, which gives for example "Windows 7
  // (64-битная версия)".
  if (name.isEmpty()) name = VersionName(Version());
  QString result = QStringLiteral("%1 (%2-битная версия)").arg(name).arg(IsArchitecture64() ? 64 : 32);
  if (!ServicePack().isEmpty()) result += QStringLiteral(", ") + ServicePack();
  return result;
}

// CSIDL                      here
// DESKTOP, DESKTOPDIRECTORY  the XDG desktop folder (~/Desktop)
// PERSONAL                   the XDG documents folder (~/Documents)
// MYMUSIC, MYVIDEO, MYPICTURES  the XDG music, videos and pictures folders
// PROFILE                    the home folder
// APPDATA                    $XDG_CONFIG_HOME (~/.config)
// LOCAL_APPDATA              $XDG_DATA_HOME (~/.local/share)
// INTERNET_CACHE             $XDG_CACHE_HOME (~/.cache)
// FONTS                      $XDG_DATA_HOME/fonts
// COMMON_APPDATA             /var/lib
// COMMON_DOCUMENTS           /srv
// PROGRAM_FILES              /opt
// PROGRAM_FILES_COMMON       /usr/local/lib (shared libraries of all programs)
// WINDOWS                    /
// SYSTEM                     /usr/lib
QString WindowsInfo::GetSpecialFolderPath(int32_t CSIDL, bool AddDelimiter) {
  QString path;
  switch (CSIDL) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: path = UserDir("DESKTOP", "Desktop"); break;
    case CSIDL_PERSONAL: path = UserDir("DOCUMENTS", "Documents"); break;
    case CSIDL_MYMUSIC: path = UserDir("MUSIC", "Music"); break;
    case CSIDL_MYVIDEO: path = UserDir("VIDEOS", "Videos"); break;
    case CSIDL_MYPICTURES: path = UserDir("PICTURES", "Pictures"); break;
    case CSIDL_PROFILE: path = HomeFolder(); break;
    case CSIDL_APPDATA: path = ConfigFolder(); break;
    case CSIDL_LOCAL_APPDATA: path = DataFolder(); break;
    case CSIDL_INTERNET_CACHE: path = CacheFolder(); break;
    case CSIDL_FONTS: path = DataFolder() + QStringLiteral("/fonts"); break;
    case CSIDL_COMMON_APPDATA: path = QStringLiteral("/var/lib"); break;
    case CSIDL_COMMON_DOCUMENTS: path = QStringLiteral("/srv"); break;
    case CSIDL_PROGRAM_FILES: path = QStringLiteral("/opt"); break;
    case CSIDL_PROGRAM_FILES_COMMON: path = QStringLiteral("/usr/local/lib"); break;
    case CSIDL_WINDOWS: path = QStringLiteral("/"); break;
    case CSIDL_SYSTEM: path = QStringLiteral("/usr/lib"); break;
    default:
      // ENOENT is a constant that fills the message's error field; no system call has failed here,
      // so errno would mean nothing.
      throw Exception(QStringLiteral("Ошибка при получении местоположения специальной папки (CSIDL = %1) (GetLastError=%2)")
                          .arg(CSIDL)
                          .arg(ENOENT));
  }
  // "/opt" becomes "/opt/" when the delimiter is wanted, and a path that already ends in a slash
  // does not get a second one. Without the delimiter one trailing slash is cut, but the size test
  // spares the root, which would otherwise become an empty string.
  if (AddDelimiter && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  if (!AddDelimiter && path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

}  // namespace tavex
