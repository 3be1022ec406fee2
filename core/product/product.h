#pragma once
// What the running module knows about itself: its version (read once from
// its own file's version block), its file and its host's, the host's
// registry branch, and the maker's shared program folders.

#include <QString>
#include <cstdint>

#include "core/product/file_version.h"

namespace tavex {

// The module's own version, written into its version block at build time.
#define TAVEX_VERSION_MAJOR 7
#define TAVEX_VERSION_MINOR 0
#define TAVEX_VERSION_RELEASE 0
#define TAVEX_VERSION_BUILD 0
constexpr int32_t TavexVersionMajor = TAVEX_VERSION_MAJOR;
constexpr int32_t TavexVersionMinor = TAVEX_VERSION_MINOR;
constexpr int32_t TavexVersionRelease = TAVEX_VERSION_RELEASE;
constexpr int32_t TavexVersionBuild = TAVEX_VERSION_BUILD;

// "Release", "PreRelease", "Special", "Private", "Debug".
QString ProductBuildName(TProductBuild Build);

// "%d.%d.%d от %s (сборка %d, %s)": the numbers, the date in the user's short
// date format, the build number and the build type's name.
QString FormatProductVersion(int32_t Major, int32_t Minor, int32_t Release, int32_t Build, TDateTime Date,
                             TProductBuild ProductBuild);

// "\Software\TavexSoft\<program name>\<major version of the program file>".
QString RegistryBranchOf(const QString& ApplicationFileName);

class CurrentProduct {
 public:
  CurrentProduct() = delete;

  static int32_t VersionHigh();
  static int32_t VersionMiddle();
  static int32_t VersionLow();
  static int32_t VersionBuild();
  static TDateTime VersionDate();
  static TProductBuild Build();
  static QString VersionAsString();

  // The module's own file (the plug-in, or the program it is linked into).
  static QString ProductFileName();
  // The host process's executable and its folder.
  static QString ApplicationFileName();
  static QString ApplicationFolderPath(bool AddSlash);

  static QString RegistryBranch();
  static QString RegistryBranchOptions();
  static QString RegistryBranchForms();
  static QString RegistryBranchToolbars();
  static QString RegistryBranchDockingForms();

  // How many times the module file was read for its version (once at most).
  static int32_t VersionFileReads();
};

// The module file's name without folder and extension; document writers
// record it as the program that wrote a file.
QString ProductModuleName();

// <common program files>/TavexSoft/<major>.<minor>[/] and its "Bin" folder,
// from which shared libraries of the maker's programs are loaded.
QString GetSharedFolder(bool AddSlash);
QString GetSharedBinFolder(bool AddSlash);

}  // namespace tavex
