/*
 * Writes small files into a temporary folder, reads them back through ReadFileVersion and checks
 * the numbers, date and build type. Blocks come from MakeVersionBlock, so writer and parser are
 * tested against each other, except for one broken block spelled out by hand. The last test covers
 * the user and counter queries.
 */
#include "core/product/file_version.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/system/environment.h"

namespace tavex {
namespace {

// The starting values differ from what a file without a version gives, so the zeros expected later
// prove that ReadFileVersion wrote them.
struct TVersion {
  int32_t Major = -1, Minor = -1, Release = -1, Build = -1;
  TDateTime Date = -1;
  TProductBuild Type = pbDebug;
};

TVersion Read(const QString& file) {
  TVersion v;
  ReadFileVersion(file, v.Major, v.Minor, v.Release, v.Build, v.Date, v.Type);
  return v;
}

class FileVersion : public ::testing::Test {
 protected:
  QString Write(const QString& name, const QByteArray& content) {
    const QString path = FDir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    // The file is closed, and its buffer flushed, when f goes out of scope on return, so the
    // reader sees the full content.
    return path;
  }
  QTemporaryDir FDir{QDir(CacheFolder()).filePath(QStringLiteral("version-XXXXXX"))};
};

TEST_F(FileVersion, BlockInsideAFile) {
  // A block among other bytes, after a false start with the same tag.
  const QByteArray noise(5000, '\x7f');
  // The tag is 22 bytes long, so left(22) keeps the tag alone. No semicolon follows within the 96
  // bytes ParseBlock looks at, so this hit is rejected and the search must reach the second block.
  const QByteArray content = noise + MakeVersionBlock(0, 0, 0, 0, 0, 0).left(22) + QByteArray(3, '\0') + noise +
                             MakeVersionBlock(7, 3, 1, 6142, VS_FF_PRERELEASE, 0) + noise;
  const QString path = Write(QStringLiteral("module.so"), content);
  const TVersion v = Read(path);
  EXPECT_EQ(v.Major, 7);
  EXPECT_EQ(v.Minor, 3);
  EXPECT_EQ(v.Release, 1);
  EXPECT_EQ(v.Build, 6142);
  EXPECT_EQ(v.Type, pbPreRelease);
  // Without a date in the block: the file's own time.
  const QDateTime modified = QFileInfo(path).lastModified();
  // A TDateTime counts days, so the tolerance is 1.5 seconds; the reader drops the milliseconds of
  // the file's time.
  EXPECT_NEAR(v.Date, QDateTimeToDateTime(modified), 1.5 / 86400);
}

TEST_F(FileVersion, BuildTypeByFlagOrderAndBlockDate) {
  const struct {
    uint32_t flags;
    TProductBuild type;
  } cases[] = {
      {0, pbRelease},
      {VS_FF_PRERELEASE, pbPreRelease},
      {VS_FF_SPECIALBUILD | VS_FF_PRERELEASE, pbSpecial},
      {VS_FF_PRIVATEBUILD | VS_FF_SPECIALBUILD, pbPrivate},
      {VS_FF_DEBUG | VS_FF_PRIVATEBUILD | VS_FF_PRERELEASE, pbDebug},
  };
  // The odd second is deliberate: 31 must come back as 30.
  const QDateTime when(QDate(2011, 5, 17), QTime(10, 20, 31));
  for (const auto& c : cases) {
    // The flags in the name give each case its own file, such as f40.bin for 0x08 with 0x20.
    const QString path = Write(QStringLiteral("f%1.bin").arg(c.flags),
                               MakeVersionBlock(1, 2, 3, 4, c.flags, when.toSecsSinceEpoch()));
    const TVersion v = Read(path);
    EXPECT_EQ(v.Type, c.type) << c.flags;
    // Two-second resolution of the old date format.
    EXPECT_EQ(DateTimeToQDateTime(v.Date), QDateTime(QDate(2011, 5, 17), QTime(10, 20, 30))) << c.flags;
  }
}

TEST_F(FileVersion, FilesWithoutVersionReadAsZero) {
  // Each path stops at a different step: no tag, size zero, three items instead of six, a failed
  // open, and an empty name.
  for (const QString& path : {Write(QStringLiteral("plain.txt"), QByteArray("no version here")),
                              Write(QStringLiteral("empty.txt"), QByteArray()),
                              Write(QStringLiteral("broken.bin"), QByteArray("TavexSoft-VersionInfo:1:x:3;")),
                              FDir.filePath(QStringLiteral("missing")), QString()}) {
    const TVersion v = Read(path);
    EXPECT_EQ(v.Major, 0) << path.toStdString();
    EXPECT_EQ(v.Minor, 0);
    EXPECT_EQ(v.Release, 0);
    EXPECT_EQ(v.Build, 0);
    EXPECT_EQ(v.Date, 0);
    EXPECT_EQ(v.Type, pbRelease);
  }
}

TEST(MachineQueries, UserAndCounters) {
  EXPECT_FALSE(GetUserOrOwnerName().isEmpty());
  EXPECT_EQ(GetRegisteredOrganization(), QString());
  const uint64_t a = ReadTimeStampCounter();
  const uint64_t b = ReadTimeStampCounter();
  // Two readings in a row may be equal, so only a step backwards fails.
  EXPECT_GE(b, a);
}

}  // namespace
}  // namespace tavex
