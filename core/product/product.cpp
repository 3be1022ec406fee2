/*
 * Reads the version of the running module from its own file and builds from it the version text
 * and the shared folder paths; the registry branches take theirs from the executable. The module's
 * version is read at the first question and kept, so the CurrentProduct getters share one result.
 * RegistryBranchOf keeps nothing and reads the given file at each call, as do the branch methods
 * built on it.
 */
#include "core/product/product.h"

#include <QFileInfo>
#include <QLocale>
#include <atomic>

#include "core/product/windows_info.h"
#include "platform/system/environment.h"

namespace tavex {
namespace {

#define TAVEX_STR2(x) #x
// The second step is needed because # does not expand its argument: TAVEX_STR2 alone would give
// the macro's name as text and not its number.
#define TAVEX_STR(x) TAVEX_STR2(x)
#ifdef NDEBUG
#define TAVEX_BUILD_FLAGS "0"
#else
#define TAVEX_BUILD_FLAGS "1"
#endif

// The module's version block (see file_version.h).
[[gnu::used]] const char kModuleVersionBlock[] = "TavexSoft-VersionInfo:" TAVEX_STR(TAVEX_VERSION_MAJOR) ":" TAVEX_STR(
    TAVEX_VERSION_MINOR) ":" TAVEX_STR(TAVEX_VERSION_RELEASE) ":" TAVEX_STR(TAVEX_VERSION_BUILD) ":" TAVEX_BUILD_FLAGS ":0;";

// Counts only the reads made for the kept module version, not those of RegistryBranchOf.
std::atomic<int32_t> gVersionFileReads{0};

struct TModuleVersion {
  int32_t Major = 0, Minor = 0, Release = 0, Build = 0;
  TDateTime Date = 0;
  TProductBuild Type = pbRelease;
};

const TModuleVersion& ModuleVersion() {
  // A local static is initialised once even when several threads ask together. A file replaced
  // later is not noticed while the module stays loaded.
  static const TModuleVersion version = [] {
    TModuleVersion v;
    ++gVersionFileReads;
    ReadFileVersion(CurrentProduct::ProductFileName(), v.Major, v.Minor, v.Release, v.Build, v.Date, v.Type);
    return v;
  }();
  return version;
}

}  // namespace

QString ProductBuildName(TProductBuild Build) {
  switch (Build) {
    case pbRelease: return QStringLiteral("Release");
    case pbPreRelease: return QStringLiteral("PreRelease");
    case pbSpecial: return QStringLiteral("Special");
    case pbPrivate: return QStringLiteral("Private");
    case pbDebug: return QStringLiteral("Debug");
  }
  // Reached only by a value outside the enumeration, which gets an empty name.
  return QString();
}

QString FormatProductVersion(int32_t Major, int32_t Minor, int32_t Release, int32_t Build, TDateTime Date,
                             TProductBuild ProductBuild) {
  // The short date follows the default locale, so the text is for display and not for parsing.
  const QString date = QLocale().toString(DateTimeToQDate(Date), QLocale::ShortFormat);
  // Each arg() fills the lowest marker left, so the calls must keep the order of the numbers: 5,
  // 2, 1 and build 340 give "5.2.1 от ... (сборка 340, Release)", with the date before the build.
  return QStringLiteral("%1.%2.%3 от %4 (сборка %5, %6)")
      .arg(Major)
      .arg(Minor)
      .arg(Release)
      .arg(date)
      .arg(Build)
      .arg(ProductBuildName(ProductBuild));
}

QString RegistryBranchOf(const QString& ApplicationFileName) {
  int32_t major = 0, minor = 0, release = 0, build = 0;
  TDateTime date = 0;
  TProductBuild type = pbRelease;
  ReadFileVersion(ApplicationFileName, major, minor, release, build, date, type);
  // Only the last extension is dropped: "map.view.exe" with major version 5 gives
  // "\Software\TavexSoft\map.view\5". A new major version therefore starts a branch of its own.
  return QStringLiteral("\\Software\\TavexSoft\\") + QFileInfo(ApplicationFileName).completeBaseName() +
         QLatin1Char('\\') + QString::number(major);
}

int32_t CurrentProduct::VersionHigh() { return ModuleVersion().Major; }
int32_t CurrentProduct::VersionMiddle() { return ModuleVersion().Minor; }
int32_t CurrentProduct::VersionLow() { return ModuleVersion().Release; }
int32_t CurrentProduct::VersionBuild() { return ModuleVersion().Build; }
TDateTime CurrentProduct::VersionDate() { return ModuleVersion().Date; }
TProductBuild CurrentProduct::Build() { return ModuleVersion().Type; }

QString CurrentProduct::VersionAsString() {
  const TModuleVersion& v = ModuleVersion();
  return FormatProductVersion(v.Major, v.Minor, v.Release, v.Build, v.Date, v.Type);
}

QString CurrentProduct::ProductFileName() {
  // Keeps the block in every binary that asks for its version.
  (void)kModuleVersionBlock[0];
  return ModuleFilePath();
}

QString CurrentProduct::ApplicationFileName() { return ExecutableFilePath(); }

QString CurrentProduct::ApplicationFolderPath(bool AddSlash) {
  const QString folder = QFileInfo(ApplicationFileName()).absolutePath();
  return AddSlash ? folder + QLatin1Char('/') : folder;
}

QString CurrentProduct::RegistryBranch() { return RegistryBranchOf(ApplicationFileName()); }
QString CurrentProduct::RegistryBranchOptions() { return RegistryBranch() + QStringLiteral("\\Options"); }
QString CurrentProduct::RegistryBranchForms() { return RegistryBranch() + QStringLiteral("\\Forms"); }
QString CurrentProduct::RegistryBranchToolbars() { return RegistryBranch() + QStringLiteral("\\Toolbars"); }
QString CurrentProduct::RegistryBranchDockingForms() { return RegistryBranch() + QStringLiteral("\\DockingForms"); }

int32_t CurrentProduct::VersionFileReads() { return gVersionFileReads.load(); }

QString ProductModuleName() {
  static const QString name = QFileInfo(CurrentProduct::ProductFileName()).completeBaseName();
  return name;
}

QString GetSharedFolder(bool AddSlash) {
  // The version is appended directly, so the folder must arrive with its closing delimiter; 5 and
  // 2 then add "TavexSoft/5.2".
  return WindowsInfo::GetSpecialFolderPath(CSIDL_PROGRAM_FILES_COMMON, true) +
         QStringLiteral("TavexSoft/%1.%2").arg(CurrentProduct::VersionHigh()).arg(CurrentProduct::VersionMiddle()) +
         (AddSlash ? QStringLiteral("/") : QString());
}

QString GetSharedBinFolder(bool AddSlash) {
  // The inner call asks for the slash in both cases, since "Bin" follows it; AddSlash decides only
  // the end.
  return GetSharedFolder(true) + (AddSlash ? QStringLiteral("Bin/") : QStringLiteral("Bin"));
}

}  // namespace tavex
