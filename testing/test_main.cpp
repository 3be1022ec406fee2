// The main of every test executable: Qt's offscreen platform, private
// folders for settings, logs and the registry, and the PostgreSQL fixture's
// clean-up at the end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "testing/child_process.h"
#include "testing/pg_fixture.h"

int main(int argc, char** argv) {
  // Must be set before any Qt object exists.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  // Tests never read or write the user's own settings, logs or registry.
  QTemporaryDir home(qEnvironmentVariable("TAVEX_TEST_HOME", QDir::tempPath()) + "/tavex-test-XXXXXX");
  if (home.isValid()) {
    const QString root = home.path();
    for (const char* sub : {"config", "data", "cache", "registry", "runtime"}) QDir(root).mkpath(sub);
    QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + "/runtime"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + "/cache"));
    qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(root + "/registry"));
  }

  QApplication app(argc, argv);
  // A test's second process runs its child routine instead of the tests.
  if (const int child = tavex::testing::RunChildIfAsked(); child >= 0) {
    tavex::testing::ShutdownPostgres();
    return child;
  }
  ::testing::InitGoogleMock(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  tavex::testing::ShutdownPostgres();
  return rc;
}
