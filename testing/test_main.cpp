// The main of every test executable: Qt's offscreen platform, private
// folders for settings, logs and the registry, and the PostgreSQL and office
// fixtures' clean-up at the end; a test that leaves global state changed
// fails (testing/global_state.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "testing/child_process.h"
#include "testing/global_state.h"
#include "testing/leak_check.h"
#include "testing/office_fixture.h"
#include "testing/pg_fixture.h"

namespace {

// Text is drawn from one fixed set of fonts, whatever else the machine has:
// Liberation (metric twins of Arial, Times New Roman and Courier New, which
// the stored symbols name) and DejaVu, so glyph pixels are the same everywhere.
void UseTestFonts(const QString& Root) {
  if (!qEnvironmentVariableIsEmpty("FONTCONFIG_FILE")) return;
  QString dirs;
  for (const char* dir : {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/dejavu"}) {
    if (QDir(QString::fromLatin1(dir)).exists()) dirs += QStringLiteral("  <dir>%1</dir>\n").arg(QLatin1String(dir));
  }
  if (dirs.isEmpty()) return;
  QString includes;
  for (const char* conf : {"30-metric-aliases.conf", "45-latin.conf", "49-sansserif.conf", "60-latin.conf"}) {
    includes += QStringLiteral("  <include ignore_missing=\"yes\">/usr/share/fontconfig/conf.avail/%1</include>\n")
                    .arg(QLatin1String(conf));
  }
  QFile file(Root + "/fonts.conf");
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n%1%2"
                            "  <cachedir>%3</cachedir>\n</fontconfig>\n")
                 .arg(dirs, includes, Root + "/cache/fontconfig")
                 .toUtf8());
  file.close();
  qputenv("FONTCONFIG_FILE", QFile::encodeName(file.fileName()));
}

}  // namespace

// LibreOffice's UNO runtime (the spreadsheet connector's bridge to the
// office) keeps its type descriptions, which refer to each other, for the
// process's life: not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libuno_cppu.so\nleak:libuno_sal.so\nleak:libuno_cppuhelpergcc3.so\nleak:libbinaryurplo.so\n"
         // Firebird's client keeps its character-set converters (iconv)
         // where the checker does not look (its thread-local storage).
         "leak:libfbclient.so\nleak:libEngine12.so\nleak:__gconv_lookup_cache\n";
}

int main(int argc, char** argv) {
  // Must be set before any Qt object exists.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  // Tests never read or write the user's own settings, logs or registry.
  QTemporaryDir home(qEnvironmentVariable("TAVEX_TEST_HOME", QDir::tempPath()) + "/tavex-test-XXXXXX");
  if (home.isValid()) {
    const QString root = home.path();
    for (const char* sub : {"config", "data", "cache", "registry", "runtime", "tmp"}) QDir(root).mkpath(sub);
    QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The database clusters' template stays in the user's own cache folder,
    // shared by every test process (scripts/pg-cluster).
    if (qEnvironmentVariableIsEmpty("TAVEX_PG_TEMPLATE_DIR"))
      qputenv("TAVEX_PG_TEMPLATE_DIR",
              QFile::encodeName(qEnvironmentVariable("XDG_CACHE_HOME", QDir::homePath() + "/.cache") + "/tavex"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + "/runtime"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + "/cache"));
    qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(root + "/registry"));
    // Test processes run side by side: each counts and cleans its own
    // temporary files, so each has its own temporary folder.
    if (qEnvironmentVariableIsEmpty("TAVEX_PG_TMPDIR")) qputenv("TAVEX_PG_TMPDIR", QFile::encodeName(QDir::tempPath()));
    qputenv("TMPDIR", QFile::encodeName(root + "/tmp"));
    UseTestFonts(root);
  }

  QApplication app(argc, argv);
  // A test's second process runs its child routine instead of the tests.
  if (const int child = tavex::testing::RunChildIfAsked(); child >= 0) {
    tavex::testing::ShutdownPostgres();
    return child;
  }
  ::testing::InitGoogleMock(&argc, argv);
  // Appended after the result printer, so it hears a test's end first.
  ::testing::UnitTest::GetInstance()->listeners().Append(tavex::testing::NewGlobalStateListener());
  const int rc = RUN_ALL_TESTS();
  // Before the office is stopped, while its bridge's threads still wait.
  tavex::testing::LeakCheckNow();
  tavex::testing::ShutdownOffice();
  tavex::testing::ShutdownPostgres();
  return rc;
}
