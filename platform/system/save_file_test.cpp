// Files written aside and renamed: on a real full file system (a small
// tmpfs) the old file stays whole and the failure names the file and reason.
#include "platform/system/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <cerrno>
#include <functional>
#include <string>
#include <cstdio>
#include <cstring>

#include "testing/full_disk.h"

namespace tavex {
namespace {

const QByteArray kOld("<old>kept</old>\n");

// The write fails in the middle (more than the buffer) and only at the end
// (all of it buffered until Commit): both keep the old file.
// The reason is in Russian whatever the C library's language; its own text
// goes to the log.
QStringList& LoggedFileErrors() {
  static QStringList logged;
  return logged;
}

TEST(SaveFileTest, AFullDiskKeepsTheOldFileAndSaysWhy) {
  const QString noSpace = QStringLiteral("недостаточно места на диске");
  QStringList& logged = LoggedFileErrors();
  logged.clear();
  SetFileErrorLog([](const QString& Text) { LoggedFileErrors() << Text; });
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
  SetFileErrorLog(nullptr);
  EXPECT_FALSE(logged.filter(QString::fromLocal8Bit(std::strerror(ENOSPC))).isEmpty()) << logged.join(u'\n').toStdString();
  EXPECT_EQ(FileErrorText(EACCES), QStringLiteral("отказано в доступе"));
  EXPECT_EQ(FileErrorText(EROFS), QStringLiteral("диск доступен только для чтения"));
  EXPECT_EQ(FileErrorText(ENOENT), QStringLiteral("нет такого файла или папки"));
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

// In a folder other accounts may write, a link another account planted
// under the chosen name is not written through: the save fails naming the
// file and the link, and the user's file it points to stays as it was. The
// tests run as root, who gives the link to nobody (uid 65534); root is the
// user here, so it must meet the refusal too. The kernel's own rule for
// links does not apply: the folder is not sticky.
TEST(SaveFileTest, ALinkOfAnotherAccountInASharedFolderIsNotWrittenThrough) {
  QTemporaryDir home, shared;
  const QString mine = home.filePath(QStringLiteral("secret.txt"));
  {
    QFile f(mine);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
  }
  ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0600), 0);
  const QString link = shared.filePath(QStringLiteral("export.txt"));
  const QByteArray linkName = QFile::encodeName(link), folderName = QFile::encodeName(shared.path());
  ASSERT_TRUE(QFile::link(mine, link));
  if (::lchown(linkName.constData(), 65534, 65534) != 0)
    GTEST_SKIP() << "cannot give a link to another account: " << std::strerror(errno) << " (needs root)";
  auto read = [&] {
    QFile f(mine);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  auto leftovers = [](const QTemporaryDir& Dir) {
    return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral("~"));
  };
  for (const mode_t mode : {0777, 0770, 0730}) {
    ASSERT_EQ(::chmod(folderName.constData(), mode), 0);
    try {
      SaveFileContents(link, "theirs");
      ADD_FAILURE() << "written through the planted link, folder mode " << std::oct << mode;
    } catch (const ESaveFileError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("\"%1\"").arg(link)) && e.Message().contains(QStringLiteral("uid 65534")))
          << e.what();
    }
    EXPECT_THROW(TSaveFile file(link), ESaveFileError);
    EXPECT_EQ(read(), QByteArray("mine")) << std::oct << mode;
  }
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(mine).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_TRUE(leftovers(home).isEmpty() && leftovers(shared).isEmpty());

  // A chain: the user's own link in the shared folder leads to the planted
  // one in another shared folder.
  QTemporaryDir first;
  ASSERT_EQ(::chmod(QFile::encodeName(first.path()).constData(), 0777), 0);
  const QString own = first.filePath(QStringLiteral("mine.txt"));
  ASSERT_TRUE(QFile::link(link, own));
  EXPECT_THROW(SaveFileContents(own, "theirs"), ESaveFileError);
  EXPECT_EQ(read(), QByteArray("mine"));

  // Followed as before in a folder only its owner writes; in one others
  // may write, the folder's owner's link is refused like any other's.
  ASSERT_EQ(::chmod(folderName.constData(), 0755), 0);
  SaveFileContents(link, "first");
  EXPECT_EQ(read(), QByteArray("first"));
  ASSERT_EQ(::chmod(folderName.constData(), 0777), 0);
  ASSERT_EQ(::chown(folderName.constData(), 65534, 65534), 0);
  EXPECT_THROW(SaveFileContents(own, "second"), ESaveFileError);
  EXPECT_EQ(read(), QByteArray("first"));
  ASSERT_EQ(::chown(folderName.constData(), ::geteuid(), ::getegid()), 0);
  // The user's own link in a shared folder.
  ASSERT_EQ(::lchown(linkName.constData(), ::geteuid(), ::getegid()), 0);
  SaveFileContents(link, "third");
  EXPECT_EQ(read(), QByteArray("third"));
}

// A folder another account owns, which that account may write whatever its
// mode (0755) and others too (0777, 1777), with a
// link of that account's (or a third one's) to the user's private file, or
// to a name in the user's private folder where nothing is yet: every writer
// (the replacing save, the in-place opens that truncate or append) refuses
// it, the private file stays as it was and no new file is made; the user's
// own link there is still followed.
TEST(SaveFileTest, OnlyTheUsersOwnLinkIsFollowedInAFolderOthersMayWrite) {
  constexpr uid_t kFolderOwner = 65534, kThird = 65533;
  const auto read = [](const QString& Name) {
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  const auto openWrite = [](int Flags) {
    return [Flags](const QString& Name, const QByteArray& Bytes) {
      QString refusal;
      const int fd = OpenSaveTarget(Name, O_WRONLY | O_CREAT | Flags, 0666, refusal);
      if (fd < 0) throw ESaveFileError(refusal.isEmpty() ? QString::fromLocal8Bit(std::strerror(errno)) : refusal);
      const bool written = ::write(fd, Bytes.constData(), size_t(Bytes.size())) == Bytes.size();
      ::close(fd);
      if (!written) throw ESaveFileError(QStringLiteral("write"));
    };
  };
  const struct {
    const char* name;
    std::function<void(const QString&, const QByteArray&)> write;
    QByteArray afterOwn;  // the private file after the user's own link is written through
  } writers[] = {
      {"SaveFileContents", [](const QString& Name, const QByteArray& Bytes) { SaveFileContents(Name, Bytes); }, "export"},
      {"OpenSaveTarget O_TRUNC", openWrite(O_TRUNC), "export"},
      {"OpenSaveTarget O_APPEND", openWrite(O_APPEND), "mineexport"},
  };
  const struct {
    const char* name;
    uid_t owner;
    bool dangling;
  } links[] = {
      {"the folder owner's link", kFolderOwner, false},
      {"the folder owner's dangling link", kFolderOwner, true},
      {"a third account's link", kThird, false},
      {"a third account's dangling link", kThird, true},
  };
  for (const auto& w : writers) {
    for (const mode_t mode : {0777, 01777, 0755}) {
      QTemporaryDir home, shared;
      const QString mine = home.filePath(QStringLiteral("secret.txt"));
      const QString absent = home.filePath(QStringLiteral("autostart.desktop"));
      const QString link = shared.filePath(QStringLiteral("export.txt"));
      const QByteArray folderName = QFile::encodeName(shared.path()), linkName = QFile::encodeName(link);
      ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0700), 0);
      for (const auto& l : links) {
        SCOPED_TRACE(std::string(w.name) + ", " + l.name + ", folder mode " + std::to_string(mode));
        {
          QFile f(mine);
          ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
          f.write("mine");
        }
        ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0600), 0);
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(l.dangling ? absent : mine, link));
        if (::lchown(linkName.constData(), l.owner, l.owner) != 0 ||
            ::chown(folderName.constData(), kFolderOwner, kFolderOwner) != 0)
          GTEST_SKIP() << "cannot give a link to another account: " << std::strerror(errno) << " (needs root)";
        ASSERT_EQ(::chmod(folderName.constData(), mode), 0);
        try {
          w.write(link, "export");
          ADD_FAILURE() << "written through the link";
        } catch (const ESaveFileError& e) {
          EXPECT_TRUE(e.Message().contains(QStringLiteral("\"%1\"").arg(link)) &&
                      e.Message().contains(QStringLiteral("uid %1").arg(l.owner)))
              << e.what();
        }
        QString refusal;
        EXPECT_TRUE(SaveTargetPath(link, true, refusal).isEmpty());
        EXPECT_FALSE(refusal.isEmpty());
        EXPECT_EQ(read(mine), QByteArray("mine"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(mine).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_FALSE(QFile::exists(absent));
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("secret.txt")});
      }
      // The user's own link in the shared folder is written through.
      SCOPED_TRACE(std::string(w.name) + ", the user's own link, folder mode " + std::to_string(mode));
      QFile::remove(link);
      ASSERT_TRUE(QFile::link(mine, link));
      w.write(link, "export");
      EXPECT_EQ(read(mine), w.afterOwn);
      ASSERT_EQ(::chown(folderName.constData(), ::geteuid(), ::getegid()), 0);
    }
  }
}

// A link among the folders of the path is judged as the last name is: one
// another account planted in a shared folder (<shared>/work pointing to the
// user's private folder) is not followed, right under the shared folder or
// deeper, and the user's own link there still is.
TEST(SaveFileTest, ALinkOfAnotherAccountAmongTheFoldersIsNotFollowed) {
  QTemporaryDir home, shared;
  const QString privateFolder = home.filePath(QStringLiteral("private"));
  ASSERT_TRUE(QDir().mkpath(privateFolder + QStringLiteral("/deeper")));
  const QString mine = privateFolder + QStringLiteral("/report.xlsx");
  const QString mineDeeper = privateFolder + QStringLiteral("/deeper/report.xlsx");
  for (const QString& name : {mine, mineDeeper}) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
  }
  ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
  const QString planted = shared.filePath(QStringLiteral("work"));
  ASSERT_TRUE(QFile::link(privateFolder, planted));
  if (::lchown(QFile::encodeName(planted).constData(), 65534, 65534) != 0)
    GTEST_SKIP() << "cannot give a link to another account: " << std::strerror(errno) << " (needs root)";
  // A folder of the shared one, the user's own, holding another planted link.
  const QString sub = shared.filePath(QStringLiteral("sub"));
  ASSERT_TRUE(QDir().mkdir(sub));
  ASSERT_EQ(::chmod(QFile::encodeName(sub).constData(), 0777), 0);
  ASSERT_TRUE(QFile::link(privateFolder + QStringLiteral("/deeper"), sub + QStringLiteral("/d")));
  ASSERT_EQ(::lchown(QFile::encodeName(sub + QStringLiteral("/d")).constData(), 65534, 65534), 0);
  auto read = [](const QString& Name) {
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  const struct {
    QString name;
    QString victim;
    QString link;
  } cases[] = {
      {planted + QStringLiteral("/report.xlsx"), mine, planted},
      {planted + QStringLiteral("/deeper/report.xlsx"), mineDeeper, planted},
      {sub + QStringLiteral("/d/report.xlsx"), mineDeeper, sub + QStringLiteral("/d")},
      {sub + QStringLiteral("/../work/./report.xlsx"), mine, planted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    try {
      SaveFileContents(c.name, "theirs");
      ADD_FAILURE() << "written through the planted folder link";
    } catch (const ESaveFileError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("\"%1\"").arg(c.link)) &&
                  e.Message().contains(QStringLiteral("uid 65534")))
          << e.what();
    }
    EXPECT_THROW(TSaveFile(c.name, -1, TSaveFile::slReplace), ESaveFileError);
    EXPECT_EQ(read(c.victim), QByteArray("mine"));
  }
  EXPECT_TRUE(QDir(privateFolder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("~")).isEmpty());
  // The user's own link among the folders is followed.
  ASSERT_EQ(::lchown(QFile::encodeName(planted).constData(), ::geteuid(), ::getegid()), 0);
  SaveFileContents(planted + QStringLiteral("/deeper/report.xlsx"), "saved");
  EXPECT_EQ(read(mineDeeper), QByteArray("saved"));
}

// A link swapped into the path after the save walked it (the folder moved
// away and a link to the user's private folder put in its place, between
// opening and committing) is not followed: the file goes to the folder the
// save walked, by an absolute path, a relative one or one with "..", and the
// user's file behind the link stays as it was.
TEST(SaveFileTest, ALinkSwappedIntoThePathAfterTheWalkIsNotFollowed) {
  QTemporaryDir home, shared;
  const QString privateFolder = home.filePath(QStringLiteral("private"));
  ASSERT_TRUE(QDir().mkpath(privateFolder));
  const QString victim = privateFolder + QStringLiteral("/report.xlsx");
  {
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
  }
  ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
  const QString work = shared.filePath(QStringLiteral("work")), moved = shared.filePath(QStringLiteral("moved"));
  auto read = [](const QString& Name) {
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  const QString previous = QDir::currentPath();
  const struct {
    QString name;
    QString current;  // the current folder while saving ("" keeps it)
  } cases[] = {
      {work + QStringLiteral("/report.xlsx"), QString()},
      {QStringLiteral("work/report.xlsx"), shared.path()},
      {QStringLiteral("../work/./report.xlsx"), work},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    ASSERT_TRUE(QDir().mkdir(work));
    if (!c.current.isEmpty()) ASSERT_TRUE(QDir::setCurrent(c.current));
    for (const TSaveFile::TLinks links : {TSaveFile::slFollow, TSaveFile::slReplace}) {
      TSaveFile file(c.name, -1, links);
      file.WriteAll("theirs");
      ASSERT_EQ(std::rename(QFile::encodeName(work).constData(), QFile::encodeName(moved).constData()), 0);
      ASSERT_TRUE(QFile::link(privateFolder, work));
      (void)::lchown(QFile::encodeName(work).constData(), 65534, 65534);
      file.Commit();
      EXPECT_EQ(read(victim), QByteArray("mine"));
      EXPECT_EQ(read(moved + QStringLiteral("/report.xlsx")), QByteArray("theirs"));
      ASSERT_TRUE(QFile::remove(work));
      ASSERT_EQ(std::rename(QFile::encodeName(moved).constData(), QFile::encodeName(work).constData()), 0);
    }
    QDir::setCurrent(previous);
    ASSERT_TRUE(QDir(work).removeRecursively());
  }
  EXPECT_TRUE(QDir(privateFolder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("~")).isEmpty());
}

// A file replaced keeps its mode only when it is the user's: another
// account's file open to everybody leaves the export at a new file's mode.
TEST(SaveFileTest, OnlyTheUsersOwnFileGivesItsMode) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("export.csv"));
  const QByteArray encoded = QFile::encodeName(name);
  auto mode = [&] {
    struct stat st {};
    return ::stat(encoded.constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
  };
  const mode_t umask = ::umask(022);
  SaveFileContents(name, "first");
  ASSERT_EQ(::chmod(encoded.constData(), 0666), 0);
  SaveFileContents(name, "own");
  EXPECT_EQ(mode(), 0666u) << "the user's own file keeps its mode";
  if (::chown(encoded.constData(), 65534, 65534) != 0) {
    ::umask(umask);
    GTEST_SKIP() << "cannot give a file to another account (needs root)";
  }
  SaveFileContents(name, "theirs");
  ::umask(umask);
  EXPECT_EQ(mode(), 0644u);
}

// A writer that renames the temporary itself: Finish leaves it whole under a
// fresh name, a link under the chosen name is replaced, not followed, and a
// temporary not released goes with its writer.
TEST(SaveFileTest, FinishLeavesTheTemporaryForTheCallerToRename) {
  QTemporaryDir dir;
  const QString other = dir.filePath(QStringLiteral("other.txt")), name = dir.filePath(QStringLiteral("a.txt"));
  {
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("other");
  }
  ASSERT_TRUE(QFile::link(other, name));
  {
    TSaveFile file(name, -1, TSaveFile::slReplace);
    file.WriteAll("new");
    file.Finish();
    ASSERT_TRUE(QFileInfo(file.TemporaryName()).isFile());
    EXPECT_EQ(QFileInfo(file.TemporaryName()).absolutePath(), dir.path());
    ASSERT_EQ(::rename(QFile::encodeName(file.TemporaryName()).constData(), QFile::encodeName(name).constData()), 0);
    file.Release();
  }
  EXPECT_FALSE(QFileInfo(name).isSymLink());
  QFile back(name), kept(other);
  ASSERT_TRUE(back.open(QIODevice::ReadOnly) && kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(back.readAll(), QByteArray("new"));
  EXPECT_EQ(kept.readAll(), QByteArray("other"));
  QString temporary;
  {
    TSaveFile file(name);
    file.WriteAll("dropped");
    file.Finish();
    temporary = file.TemporaryName();
    EXPECT_TRUE(QFileInfo::exists(temporary));
  }
  EXPECT_FALSE(QFileInfo::exists(temporary));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

}  // namespace
}  // namespace tavex
