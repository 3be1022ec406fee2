#pragma once
// What the system tells about itself, in the terms of the Windows version
// classes the framework asks about, and the special folders by their CSIDL
// numbers. This system runs on Linux: it counts as the newest class
// (wvWindows7), its numbers are the kernel's and its description is the
// distribution's.

#include <QString>
#include <cstdint>

namespace tavex {

enum TWindowsVersion : uint8_t {
  wvWindowsOldVersions,
  wvWindows2000,
  wvWindowsXP,
  wvWindowsXPx64,
  wvWindowsServer2003,
  wvWindowsHomeServer,
  wvWindowsServer2003R2,
  wvWindowsVista,
  wvWindowsServer2008,
  wvWindowsServer2008R2,
  wvWindows7,
};

// The special folders that have a counterpart here.
enum : int32_t {
  CSIDL_DESKTOP = 0x0000,
  CSIDL_PERSONAL = 0x0005,
  CSIDL_MYMUSIC = 0x000D,
  CSIDL_MYVIDEO = 0x000E,
  CSIDL_DESKTOPDIRECTORY = 0x0010,
  CSIDL_FONTS = 0x0014,
  CSIDL_APPDATA = 0x001A,
  CSIDL_LOCAL_APPDATA = 0x001C,
  CSIDL_INTERNET_CACHE = 0x0020,
  CSIDL_COMMON_APPDATA = 0x0023,
  CSIDL_WINDOWS = 0x0024,
  CSIDL_SYSTEM = 0x0025,
  CSIDL_PROGRAM_FILES = 0x0026,
  CSIDL_MYPICTURES = 0x0027,
  CSIDL_PROFILE = 0x0028,
  CSIDL_PROGRAM_FILES_COMMON = 0x002B,
  CSIDL_COMMON_DOCUMENTS = 0x002E,
};

class WindowsInfo {
 public:
  WindowsInfo() = delete;

  static TWindowsVersion Version();
  static int32_t VersionHigh();
  static int32_t VersionLow();
  static int32_t BuildNumber();
  static QString ServicePack();
  static bool IsArchitecture64();
  static bool IsVersion7();
  static bool IsVersionServer();
  // "<system> (64-битная версия)", then ", " and the service pack when there is one.
  static QString VersionAsString();
  // The display name of a version class.
  static QString VersionName(TWindowsVersion Version);

  // The folder that stands for the special folder CSIDL (see the .cpp for the
  // table); not created. Raises for a CSIDL without a counterpart.
  static QString GetSpecialFolderPath(int32_t CSIDL, bool AddDelimiter);
};

}  // namespace tavex
