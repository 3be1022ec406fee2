#include "platform/system/environment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tavex {
namespace {

// Sets an environment variable for one scope.
class EnvScope {
 public:
  EnvScope(const char* name, const QByteArray& value) : FName(name), FSaved(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  ~EnvScope() {
    if (FHad)
      qputenv(FName, FSaved);
    else
      qunsetenv(FName);
  }

 private:
  const char* FName;
  QByteArray FSaved;
  bool FHad;
};

TEST(Environment, ProgramAndModuleFiles) {
  EXPECT_EQ(ExecutableFilePath(), QCoreApplication::applicationFilePath());
  EXPECT_EQ(ExecutableFolder(), QCoreApplication::applicationDirPath());
  // Linked into the test program, this code's module is the program.
  EXPECT_EQ(ModuleFilePath(), ExecutableFilePath());
  EXPECT_FALSE(UserName().isEmpty());
  EXPECT_FALSE(ComputerName().isEmpty());
  EXPECT_FALSE(IsDebuggerPresent());
  EXPECT_GT(OsVersion().Major, 0);
  EXPECT_FALSE(OsDescription().isEmpty());
}

TEST(Environment, XdgFoldersAndTemp) {
  {
    EnvScope data("XDG_DATA_HOME", "/srv/data/");
    EXPECT_EQ(DataFolder(), QStringLiteral("/srv/data"));
  }
  {
    // A relative value is ignored, as the XDG rules say.
    EnvScope config("XDG_CONFIG_HOME", "relative/config");
    EnvScope home("HOME", "/home/someone");
    EXPECT_EQ(ConfigFolder(), QStringLiteral("/home/someone/.config"));
    EnvScope cache("XDG_CACHE_HOME", "");
    EXPECT_EQ(CacheFolder(), QStringLiteral("/home/someone/.cache"));
  }
  {
    EnvScope tmp("TMPDIR", "/nowhere/yet/");
    EXPECT_EQ(TempFolder(), QStringLiteral("/nowhere/yet"));
  }
}

}  // namespace
}  // namespace tavex
