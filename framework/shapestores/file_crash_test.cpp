// Writers that replace user files, killed with SIGKILL in the middle of a
// save: a child process saves the file again and again, alternating two
// versions; after each kill every file of the document is there and is the
// old version or the new one byte for byte, never a mix or a torn file.
#include <gtest/gtest.h>

#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <random>
#include <thread>

#include "framework/depots/depot.h"
#include "framework/depots/storage_depot.h"
#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_points.h"
#include "framework/shapestores/shape_file_xml.h"
#include "testing/child_process.h"
#include "testing/test_seed.h"

namespace tavex {
namespace {

// The writers tested: the document's main file name and the files that
// make it up (its own name first).
struct TWriter {
  const char* Name;
  const char* FileName;
  std::vector<const char*> Files;
};
const TWriter kWriters[] = {
    {"depot", "plan.xml", {"plan.xml", "plan.xml~"}},
    {"shapefile", "d.shp", {"d.shp", "d.shx", "d.dbf", "d.sh~", "d.sx~", "d.db~"}},
    {"shapexml", "d.xml", {"d.xml"}},
};

void PrintTo(const TWriter& Writer, std::ostream* Out) { *Out << Writer.Name; }

void FillShapes(TShapeFile& File, int Version) {
  for (int i = 0; i < 3000 + 1000 * Version; ++i) {
    auto shape = CreateShapeByType(1, nullptr);
    static_cast<TShapePoint*>(shape.get())->SetPosition({double(i), double(Version)});
    File.Shapes()->Append(shape.get());
    File.GetField(0)->SetAsInteger(i);
  }
}

// Saves Version (0 or 1) of the writer's document at Path.
void WriteVersion(const QString& Writer, const QString& Path, int Version) {
  if (Writer == "depot") {
    auto depot = CreateMemoryDepot();
    depot->Root()->WriteStream(QStringLiteral("S"), QByteArray(200000 + 50000 * Version, char('a' + Version)));
    depot->SaveToXmlFile(Path, QStringLiteral("Depot"), true);
  } else if (Writer == "shapefile") {
    TShapeFile file;
    file.CreateNew(Path, 1, true);
    FillShapes(file, Version);
    file.Save();
  } else {
    TShapeFile file;
    file.CreateNewTemporal(1, true);
    FillShapes(file, Version);
    ShapeFileSaveToXml(file, Path);
  }
}

TAVEX_TEST_CHILD(FileSaver) {
  const QString writer = qEnvironmentVariable("TAVEX_FILE_SAVER");
  const QString path = qEnvironmentVariable("TAVEX_FILE_SAVER_PATH");
  std::fputs("ready\n", stdout);
  std::fflush(stdout);
  for (int i = 1;; ++i) WriteVersion(writer, path, i % 2);
}

QByteArray Bytes(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FileCrashTest : public ::testing::TestWithParam<TWriter> {};

// TAVEX_CRASH_KILLS sets the number of kills per writer.
TEST_P(FileCrashTest, AKillMidWriteLeavesTheOldOrTheNewFileWhole) {
  const TWriter& w = GetParam();
  const QString writer = QString::fromLatin1(w.Name);
  QTemporaryDir dir;
  // The two versions as a save writes them.
  std::vector<QByteArray> versions[2];
  for (int v = 0; v < 2; ++v) {
    const QString folder = dir.filePath(QStringLiteral("v%1").arg(v));
    QDir().mkpath(folder);
    WriteVersion(writer, folder + u'/' + QString::fromLatin1(w.FileName), v);
    for (const char* file : w.Files) versions[v].push_back(Bytes(folder + u'/' + QString::fromLatin1(file)));
  }
  ASSERT_NE(versions[0][0], versions[1][0]);
  const QString work = dir.filePath(QStringLiteral("work"));
  QDir().mkpath(work);
  const QString target = work + u'/' + QString::fromLatin1(w.FileName);
  WriteVersion(writer, target, 0);
  // Every file of the document, the backups included, is one whole version
  // (a backup is the file the save replaced); the document's own files are
  // all there.
  const auto checkWhole = [&](int kill) {
    const size_t half = w.Files.size() > 2 ? w.Files.size() / 2 : 1;
    for (size_t k = 0; k < w.Files.size(); ++k) {
      const QString path = work + u'/' + QString::fromLatin1(w.Files[k]);
      const size_t of = k % half;
      if (!QFile::exists(path)) {
        EXPECT_GE(k, half) << "kill " << kill << ": " << w.Files[k] << " is gone";
        continue;
      }
      const QByteArray bytes = Bytes(path);
      EXPECT_TRUE(bytes == versions[0][of] || bytes == versions[1][of])
          << "kill " << kill << ": " << w.Files[k] << " is torn (" << bytes.size() << " bytes)";
    }
  };

  const int kills = qEnvironmentVariableIsSet("TAVEX_CRASH_KILLS") ? qEnvironmentVariableIntValue("TAVEX_CRASH_KILLS")
                                                                   : 15;
  testing::TTestSeed seed;
  std::mt19937 random(seed.Value());
  std::uniform_int_distribution<int> delayUs(0, 150000);
  for (int k = 0; k < kills && !HasFailure(); ++k) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVEX_FILE_SAVER", writer);
    env.insert("TAVEX_FILE_SAVER_PATH", target);
    testing::StartChild(child, "FileSaver", env);
    ASSERT_TRUE(child.waitForStarted(-1));
    // The deadline only guards against a hung child: its "ready" line is the
    // event waited for.
    const QDeadlineTimer ready(120000);
    while (!child.canReadLine() && !ready.hasExpired() && child.state() == QProcess::Running)
      child.waitForReadyRead(int(std::min<qint64>(ready.remainingTime(), 1000)));
    ASSERT_TRUE(child.canReadLine()) << child.readAll().toStdString();
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ASSERT_EQ(child.state(), QProcess::Running) << child.readAll().toStdString();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(-1));
    checkWhole(k);
  }
  // A save after the kills replaces the file as usual.
  WriteVersion(writer, target, 1);
  EXPECT_EQ(Bytes(target), versions[1][0]);
}

INSTANTIATE_TEST_SUITE_P(Writers, FileCrashTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace tavex
