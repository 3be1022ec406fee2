#include "core/product/windows_info.h"

#include <gtest/gtest.h>

#include "platform/system/environment.h"
#include "platform/system/exception.h"

namespace tavex {
namespace {

TEST(WindowsInfo, ThisSystemCountsAsTheNewestClass) {
  EXPECT_EQ(WindowsInfo::Version(), wvWindows7);
  EXPECT_TRUE(WindowsInfo::IsVersion7());
  EXPECT_FALSE(WindowsInfo::IsVersionServer());
  EXPECT_GT(WindowsInfo::VersionHigh(), 0);
  EXPECT_EQ(WindowsInfo::ServicePack(), QString());
  const QString text = WindowsInfo::VersionAsString();
  EXPECT_TRUE(text.endsWith(WindowsInfo::IsArchitecture64() ? QStringLiteral("(64-битная версия)")
                                                            : QStringLiteral("(32-битная версия)")))
      << text.toStdString();
  EXPECT_TRUE(text.startsWith(OsDescription())) << text.toStdString();
  EXPECT_EQ(WindowsInfo::VersionName(wvWindowsXPx64), QStringLiteral("Windows XP, AMD64"));
  EXPECT_EQ(WindowsInfo::VersionName(wvWindowsOldVersions), QStringLiteral("Windows (версия до 2000)"));
}

TEST(WindowsInfo, SpecialFolders) {
  EXPECT_EQ(WindowsInfo::GetSpecialFolderPath(CSIDL_PROGRAM_FILES_COMMON, true), QStringLiteral("/usr/local/lib/"));
  EXPECT_EQ(WindowsInfo::GetSpecialFolderPath(CSIDL_PROGRAM_FILES_COMMON, false), QStringLiteral("/usr/local/lib"));
  EXPECT_EQ(WindowsInfo::GetSpecialFolderPath(CSIDL_LOCAL_APPDATA, false), DataFolder());
  EXPECT_EQ(WindowsInfo::GetSpecialFolderPath(CSIDL_APPDATA, true), ConfigFolder() + QLatin1Char('/'));
  EXPECT_EQ(WindowsInfo::GetSpecialFolderPath(CSIDL_PROFILE, false), HomeFolder());
  EXPECT_EQ(WindowsInfo::GetSpecialFolderPath(CSIDL_WINDOWS, true), QStringLiteral("/"));
  try {
    WindowsInfo::GetSpecialFolderPath(999, false);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(
        QStringLiteral("Ошибка при получении местоположения специальной папки (CSIDL = 999) (GetLastError=")));
  }
}

}  // namespace
}  // namespace tavex
