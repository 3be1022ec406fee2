/*
 * Checks WindowsInfo against the machine it runs on, not against fixed values. The version test
 * asks command-line tools and /etc/os-release for the same facts and compares. The folder tests
 * compare with the platform's own folder functions, and one of them writes a user-dirs.dirs into
 * the configuration folder and removes it at its end. That test therefore needs a configuration
 * folder without such a file.
 */
#include "core/product/windows_info.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include "platform/system/environment.h"
#include "platform/system/exception.h"

namespace tavex {
namespace {

// What a peer tool prints, trimmed.
QString RunTool(const QString& program, const QStringList& args) {
  // Waits without a time limit. If the program cannot start, the expectation fails but the
  // function still returns, with an empty string.
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(-1)) << program.toStdString();
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The numbers, the width and the description are this machine's, as
// uname, getconf and os-release tell them.
TEST(WindowsInfo, NumbersAndDescriptionAreTheMachines) {
  // A release such as "6.8.0-45-generic" splits into 6, 8, 0, 45 and generic. The assertion below
  // guards the reads of the first two parts.
  const QStringList release = RunTool("uname", {"-r"}).split(QRegularExpression("[.-]"));
  ASSERT_GE(release.size(), 2);
  EXPECT_EQ(WindowsInfo::VersionHigh(), release[0].toInt());
  EXPECT_EQ(WindowsInfo::VersionLow(), release[1].toInt());
  // The third part may be absent or not a number, and toInt() gives 0 for text, so the build is
  // compared only when it is positive.
  if (release.size() > 2 && release[2].toInt() > 0) EXPECT_EQ(WindowsInfo::BuildNumber(), release[2].toInt());
  const bool wide = RunTool("getconf", {"LONG_BIT"}) == "64";
  EXPECT_EQ(WindowsInfo::IsArchitecture64(), wide);

  QString pretty;
  QFile osRelease("/etc/os-release");
  // mid(12) skips the 12 characters of "PRETTY_NAME=". If the file cannot be opened, pretty stays
  // empty and the class name is expected instead.
  if (osRelease.open(QIODevice::ReadOnly))
    for (const QByteArray& line : osRelease.readAll().split('\n'))
      if (line.startsWith("PRETTY_NAME=")) pretty = QString::fromUtf8(line.mid(12)).remove('"');
  const QString text = WindowsInfo::VersionAsString();
  EXPECT_EQ(text, QString("%1 (%2-битная версия)").arg(pretty.isEmpty() ? WindowsInfo::VersionName(wvWindows7) : pretty)
                      .arg(wide ? 64 : 32));
  // No Windows class is a server here, and every class has its own name.
  EXPECT_FALSE(WindowsInfo::IsVersionServer());
  QSet<QString> names;
  // Relies on the enumerators running without gaps from 0 to wvWindows7. Two classes with the same
  // name would leave the set smaller than wvWindows7 + 1.
  for (int v = wvWindowsOldVersions; v <= wvWindows7; ++v) names << WindowsInfo::VersionName(TWindowsVersion(v));
  EXPECT_EQ(names.size(), wvWindows7 + 1);
}

// The user's folders come from xdg-user-dirs' file, with $HOME expanded,
// and fall back to the usual names.
TEST(WindowsInfo, UserFoldersFollowUserDirs) {
  const QString file = ConfigFolder() + "/user-dirs.dirs";
  // Stops the test before it overwrites, and later deletes, a file that was already there.
  ASSERT_FALSE(QFile::exists(file));
  EXPECT_EQ(WindowsInfo::GetSpecialFolderPath(CSIDL_PERSONAL, false), HomeFolder() + "/Documents");
  {
    // The inner scope closes the file, which flushes the text before the lookups below read it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# written by xdg-user-dirs-update\n"
            "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n"
            "XDG_MUSIC_DIR=\"/srv/music\"\n"
            "XDG_VIDEOS_DIR=\"relative/ignored\"\n");
  }
  EXPECT_EQ(WindowsInfo::GetSpecialFolderPath(CSIDL_PERSONAL, true), HomeFolder() + "/Документы/");
  EXPECT_EQ(WindowsInfo::GetSpecialFolderPath(CSIDL_MYMUSIC, false), "/srv/music");
  // The relative value is refused, and the desktop has no line at all; both lead to the default
  // name.
  EXPECT_EQ(WindowsInfo::GetSpecialFolderPath(CSIDL_MYVIDEO, false), HomeFolder() + "/Videos");
  EXPECT_EQ(WindowsInfo::GetSpecialFolderPath(CSIDL_DESKTOP, false), HomeFolder() + "/Desktop");
  QFile::remove(file);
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
    // FAIL() records the failure and returns from the test; it does not throw, so the handler
    // below does not see it.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // The comparison stops before the error number, so the test does not depend on its value.
    EXPECT_TRUE(e.Message().startsWith(
        QStringLiteral("Ошибка при получении местоположения специальной папки (CSIDL = 999) (GetLastError=")));
  }
}

}  // namespace
}  // namespace tavex
