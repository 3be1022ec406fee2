// Files written aside and renamed: on a real full file system (a small
// tmpfs) the old file stays whole and the failure names the file and reason.
#include "platform/system/save_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <cerrno>
#include <cstring>

#include "testing/full_disk.h"

namespace tavex {
namespace {

const QByteArray kOld("<old>kept</old>\n");

// The write fails in the middle (more than the buffer) and only at the end
// (all of it buffered until Commit): both keep the old file.
TEST(SaveFileTest, AFullDiskKeepsTheOldFileAndSaysWhy) {
  const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
  for (const int size : {10 * 1000, 300 * 1000}) {
    testing::TFullDisk disk;
    TAVEX_REQUIRE_FULL_DISK(disk);
    disk.Put(QStringLiteral("doc.xml"), kOld);
    // Room for one page: the first 4 KiB would fit, the rest not.
    disk.Fill(4096);
    const QByteArray bytes(size, 'x');
    try {
      SaveFileContents(disk.Path(QStringLiteral("doc.xml")), bytes);
      ADD_FAILURE() << "no error for " << size << " bytes on a full disk";
    } catch (const ESaveFileError& e) {
      EXPECT_TRUE(e.Message().contains(disk.Path(QStringLiteral("doc.xml")))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(noSpace)) << e.Message().toStdString();
    }
    EXPECT_EQ(disk.Read(QStringLiteral("doc.xml")), kOld) << size;
    EXPECT_EQ(disk.Files(), (QStringList{QStringLiteral("doc.xml"), QStringLiteral("filler")})) << size;
  }
}

TEST(SaveFileTest, AStreamWriterOnAFullDiskFailsAtCommit) {
  testing::TFullDisk disk;
  TAVEX_REQUIRE_FULL_DISK(disk);
  disk.Put(QStringLiteral("doc.xml"), kOld);
  disk.Fill();
  {
    TSaveFile file(disk.Path(QStringLiteral("doc.xml")));
    QXmlStreamWriter w(&file);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("a"));
    for (int i = 0; i < 20000; ++i) w.writeTextElement(QStringLiteral("b"), QString::number(i));
    w.writeEndDocument();
    EXPECT_THROW(file.Commit(), ESaveFileError);
  }
  EXPECT_EQ(disk.Read(QStringLiteral("doc.xml")), kOld);
  EXPECT_EQ(disk.Files(), (QStringList{QStringLiteral("doc.xml"), QStringLiteral("filler")}));
}

TEST(SaveFileTest, ReplacesTheFileKeepingItsModeFollowingALinkAndLeavingNoTemporary) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("data.txt"));
  const QString link = dir.filePath(QStringLiteral("link.txt"));
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
  ASSERT_TRUE(QFile::link(target, link));
  SaveFileContents(link, "new contents");
  EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays a link";
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("new contents"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A given mode holds from the first byte.
  SaveFileContents(target, "secret", 0600);
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

TEST(SaveFileTest, WhatCannotBeAFileAndAnUncommittedWriteLeaveTheTargetAlone) {
  QTemporaryDir dir;
  EXPECT_THROW(SaveFileContents(dir.path(), "x"), ESaveFileError) << "a folder";
  EXPECT_THROW(SaveFileContents(QStringLiteral("/dev/null"), "x"), ESaveFileError) << "a device";
  EXPECT_THROW(SaveFileContents(dir.filePath(QStringLiteral("no/such/folder/x")), "x"), ESaveFileError);
  const QString target = dir.filePath(QStringLiteral("a.txt"));
  {
    TSaveFile file(target);
    file.WriteAll("never committed");
  }
  EXPECT_FALSE(QFileInfo::exists(target));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace tavex
