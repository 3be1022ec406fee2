/*
 * Runs SetLogFileName against a private registry and data folder and compares the name in use, the
 * logging level and the stored registry value. Each test sets up TPrivateSettings first, since the
 * paths it expects are built from it. StoredLogName reads the registry directly, so a write is
 * checked apart from the name in memory.
 */
#include "plugin/core/log_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "core/log/log.h"
#include "platform/registry/registry.h"
#include "plugin/core/test_support.h"

namespace tavex {
namespace {

const QString kLogSettingsKey = QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings");

// A missing value reads as an empty string, which is how the first test sees that nothing was
// written.
QString StoredLogName() {
  return TRegIniFile(kLogSettingsKey).ReadString(QStringLiteral("Settings"), QStringLiteral("LogDirectFileName"), QString());
}

TEST(SetLogFileName, RegisteredChoiceWithoutValueMakesTheLogFolderAndStoresTheName) {
  testing::TPrivateSettings settings;
  SetLogDirectFileName(QString());
  SetLogPrecision(lpNone);

  SetLogFileName(QStringLiteral("_"));

  const QString expected = settings.Path(QStringLiteral("data/TavexSoft/Logs/OrvistaPower_execution.log"));
  EXPECT_EQ(LogDirectFileName(), expected);
  EXPECT_EQ(LogPrecision(), lpMain);
  EXPECT_TRUE(QFileInfo(expected).exists()) << "the empty first line starts the file";
  EXPECT_EQ(StoredLogName(), expected);

  // The same choice again changes nothing and writes no registry value.
  TRegIniFile(kLogSettingsKey).DeleteKey(QStringLiteral("Settings"), QStringLiteral("LogDirectFileName"));
  // The name worked out equals the one in use, so the call returns before WriteString and the
  // deleted value stays absent.
  SetLogFileName(QStringLiteral("_"));
  EXPECT_EQ(LogDirectFileName(), expected);
  EXPECT_TRUE(StoredLogName().isEmpty());
}

TEST(SetLogFileName, RegisteredValueAndExplicitFolder) {
  testing::TPrivateSettings settings;
  const QString stored = settings.Path(QStringLiteral("elsewhere.log"));
  TRegIniFile(kLogSettingsKey).WriteString(QStringLiteral("Settings"), QStringLiteral("LogDirectFileName"), stored);
  SetLogDirectFileName(QString());

  // The stored value is taken as a complete file name; nothing is appended to it.
  SetLogFileName(QStringLiteral("_"));
  EXPECT_EQ(LogDirectFileName(), stored);

  // A folder: its log file, and main-level logging whenever the file changes.
  SetLogPrecision(lpNone);
  const QString folder = settings.Path(QStringLiteral("logs"));
  // SetLogFileName creates only the default folder, so an explicit one has to exist beforehand.
  QDir().mkpath(folder);
  SetLogFileName(folder);
  EXPECT_EQ(LogDirectFileName(), folder + QStringLiteral("/OrvistaPower_execution.log"));
  EXPECT_EQ(LogPrecision(), lpMain);
  EXPECT_EQ(StoredLogName(), LogDirectFileName());
}

TEST(SetLogFileName, EmptyFolderTakesTheDataFolderEvenWhenARegistryValueExists) {
  testing::TPrivateSettings settings;
  TRegIniFile(kLogSettingsKey).WriteString(QStringLiteral("Settings"), QStringLiteral("LogDirectFileName"),
                                settings.Path(QStringLiteral("elsewhere.log")));
  SetLogFileName(QString());
  EXPECT_EQ(LogDirectFileName(), settings.Path(QStringLiteral("data/TavexSoft/Logs/OrvistaPower_execution.log")));
}

}  // namespace
}  // namespace tavex
