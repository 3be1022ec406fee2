/*
 * These tests pin down what the module reports about itself: version numbers, build type, file
 * paths, registry branches and shared folders. Expected values come partly from the platform
 * helpers and the version constants, and partly from literals such as "7.0.0" and "\7", which have
 * to be edited by hand when the version changes. The version is cached for the whole process, so
 * the read counter holds at one whichever test asks first.
 */
#include "core/product/product.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include "platform/system/environment.h"

namespace tavex {
namespace {

TEST(CurrentProduct, VersionOfTheModuleReadOnce) {
  // Three passes over six getters make eighteen requests, so a getter that went back to the file
  // would push the counter above one.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(CurrentProduct::VersionHigh(), TavexVersionMajor);
    EXPECT_EQ(CurrentProduct::VersionMiddle(), TavexVersionMinor);
    EXPECT_EQ(CurrentProduct::VersionLow(), TavexVersionRelease);
    EXPECT_EQ(CurrentProduct::VersionBuild(), TavexVersionBuild);
    EXPECT_GT(CurrentProduct::VersionDate(), 40000);  // the module file's time
#ifdef NDEBUG
    // The test and the module's version block must be built in the same configuration, since the
    // expected type follows this file's own NDEBUG.
    EXPECT_EQ(CurrentProduct::Build(), pbRelease);
#else
    EXPECT_EQ(CurrentProduct::Build(), pbDebug);
#endif
  }
  // Exactly one, so a version that came from somewhere other than the file would fail too.
  EXPECT_EQ(CurrentProduct::VersionFileReads(), 1);
  EXPECT_TRUE(CurrentProduct::VersionAsString().startsWith(QStringLiteral("7.0.0 от ")));
}

TEST(CurrentProduct, VersionText) {
  const TDateTime date = QDateToDateTime(QDate(2012, 3, 4));
  const QString text = FormatProductVersion(7, 3, 0, 6142, date, pbDebug);
  // The expected date goes through the same locale call, so the test holds under any user's
  // regional settings. A zero release number is still printed: 7, 3, 0 gives "7.3.0".
  EXPECT_EQ(text, QStringLiteral("7.3.0 от ") + QLocale().toString(QDate(2012, 3, 4), QLocale::ShortFormat) +
                      QStringLiteral(" (сборка 6142, Debug)"));
  EXPECT_EQ(ProductBuildName(pbPreRelease), QStringLiteral("PreRelease"));
  EXPECT_EQ(ProductBuildName(pbSpecial), QStringLiteral("Special"));
}

TEST(CurrentProduct, FilesAndFolders) {
  EXPECT_EQ(CurrentProduct::ApplicationFileName(), ExecutableFilePath());
  EXPECT_EQ(CurrentProduct::ProductFileName(), ModuleFilePath());
  const QString folder = CurrentProduct::ApplicationFolderPath(false);
  EXPECT_FALSE(folder.endsWith(QLatin1Char('/')));
  EXPECT_EQ(CurrentProduct::ApplicationFolderPath(true), folder + QLatin1Char('/'));
  EXPECT_EQ(folder, ExecutableFolder());
  // completeBaseName drops just the last extension, so a name like "a.b.so" would give "a.b".
  EXPECT_EQ(ProductModuleName(), QFileInfo(ModuleFilePath()).completeBaseName());
}

TEST(CurrentProduct, RegistryBranches) {
  const QString program = QFileInfo(ExecutableFilePath()).completeBaseName();
  // This test program carries the module's version block.
  EXPECT_EQ(CurrentProduct::RegistryBranch(), QStringLiteral("\\Software\\TavexSoft\\") + program + QStringLiteral("\\7"));
  EXPECT_EQ(CurrentProduct::RegistryBranchForms(), CurrentProduct::RegistryBranch() + QStringLiteral("\\Forms"));
  EXPECT_EQ(CurrentProduct::RegistryBranchOptions(), CurrentProduct::RegistryBranch() + QStringLiteral("\\Options"));
  EXPECT_EQ(CurrentProduct::RegistryBranchToolbars(), CurrentProduct::RegistryBranch() + QStringLiteral("\\Toolbars"));
  EXPECT_EQ(CurrentProduct::RegistryBranchDockingForms(),
            CurrentProduct::RegistryBranch() + QStringLiteral("\\DockingForms"));

  QTemporaryDir dir(QDir(CacheFolder()).filePath(QStringLiteral("branch-XXXXXX")));
  const QString host = dir.filePath(QStringLiteral("tavexgis"));
  QFile f(host);
  // A script has no version block, so the major version in the branch falls back to 0. The file is
  // closed before the call so that its text is on disk when it is examined.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n");
  f.close();
  EXPECT_EQ(RegistryBranchOf(host), QStringLiteral("\\Software\\TavexSoft\\tavexgis\\0"));
}

TEST(CurrentProduct, SharedFolders) {
  // The folder name stops at major and minor, so programs differing just in release or build share
  // it.
  EXPECT_EQ(GetSharedFolder(false), QStringLiteral("/usr/local/lib/TavexSoft/7.0"));
  EXPECT_EQ(GetSharedFolder(true), QStringLiteral("/usr/local/lib/TavexSoft/7.0/"));
  EXPECT_EQ(GetSharedBinFolder(false), QStringLiteral("/usr/local/lib/TavexSoft/7.0/Bin"));
  EXPECT_EQ(GetSharedBinFolder(true), QStringLiteral("/usr/local/lib/TavexSoft/7.0/Bin/"));
}

}  // namespace
}  // namespace tavex
