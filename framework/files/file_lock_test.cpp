/*
 * Tries the file lock on real files in temporary folders, with a second process as the rival where
 * the outcome must hold between processes. The child bodies find the file through the
 * TAVEX_LOCK_FILE variable and answer with their output and exit code, which the parent tests read
 * through RunChild or a QProcess of their own. The last test leaves locks aside: it parses a
 * made-up mount table, then injects it to see which paths the file manager takes as local.
 */
#include "framework/files/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <thread>

#include "framework/files/file_manager.h"
#include "framework/files/files_test_support.h"
#include "framework/files/mount_table.h"
#include "platform/automation/stream.h"
#include "platform/system/environment.h"
#include "testing/child_process.h"

namespace tavex {
namespace {

QString LockFileArgument() { return qEnvironmentVariable("TAVEX_LOCK_FILE"); }

// Tries to lock the file another process holds; prints the refusal.
TAVEX_TEST_CHILD(FileLockRefused) {
  try {
    // The check below fails whenever Lock returns, so a null lock counts as a failure just as a
    // granted one does.
    auto lock = TFileLock::Lock(LockFileArgument());
    ::tavex::testing::ChildCheck(false, "the lock was granted");
  } catch (const EFileLockError& e) {
    std::printf("%s\n", e.what());
  }
  // Nor can it write through the platform's stream.
  try {
    // Here the holder's shared lock on the file itself must do the refusing; the owner file plays
    // no part in it.
    TFileStream stream(LockFileArgument(), fmOpenReadWrite);
    ::tavex::testing::ChildCheck(false, "the locked file was opened for writing");
  } catch (const EFOpenError&) {
  }
  return ::tavex::testing::ChildResult();
}

TAVEX_TEST_CHILD(FileLockGranted) {
  try {
    // The lock lives only inside the try block, so the child has unlocked again before it reports
    // its result.
    auto lock = TFileLock::Lock(LockFileArgument());
    ::tavex::testing::ChildCheck(lock != nullptr, "no lock");
  } catch (const EFileLockError& e) {
    std::printf("%s\n", e.what());
    ::tavex::testing::ChildCheck(false, "refused");
  }
  return ::tavex::testing::ChildResult();
}

// Locks and waits to be killed.
TAVEX_TEST_CHILD(FileLockHolder) {
  // The variable has to live through the sleep, because its destructor would unlock and remove the
  // owner file.
  auto lock = TFileLock::Lock(LockFileArgument());
  std::printf("locked\n");
  // Output to a pipe is buffered; unflushed, the line would not reach the parent while this child
  // sleeps.
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::seconds(60));
  return 1;
}

// Runs one child to its end and returns its trimmed output. The child gets the whole environment
// of the test plus the file's path. The wait has no time limit, so a child that hangs holds up the
// test.
QString RunChild(const char* name, const QString& file, int* exitCode) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TAVEX_LOCK_FILE"), file);
  ::tavex::testing::StartChild(p, QString::fromLatin1(name), env);
  p.waitForFinished(-1);
  *exitCode = p.exitCode();
  return QString::fromUtf8(p.readAll()).trimmed();
}

// Decodes the owner file with an outside tool instead of ReadOwnerFileText, so the bytes on disk
// are checked apart from the code that reads them. The result is not trimmed: the closing "\r" is
// part of what the tests compare.
QString Iconv(const QString& file) {
  QProcess p;
  p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-16LE"), QStringLiteral("-t"),
                                    QStringLiteral("UTF-8"), file});
  p.waitForFinished(-1);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Only a dot after the last delimiter starts an extension. In "/m.d/data" the last dot is at 2 and
// the last slash at 4, so ".$" is appended to the whole name.
TEST(FileLock, OwnerFileNames) {
  const struct {
    const char* File;
    const char* Owner;
  } cases[] = {{"/m/map.gdi", "/m/map.$gdi"}, {"/m/roads.shp", "/m/roads.$shp"}, {"/m/data", "/m/data.$"},
               {"/m/data.", "/m/data.$"},     {"/m.d/data", "/m.d/data.$"},    {"/m/a.b.c", "/m/a.b.$c"}};
  for (const auto& c : cases) EXPECT_EQ(QString::fromLatin1(c.Owner), OwnerFileName(QString::fromLatin1(c.File)));
}

// Lock looks for the file before it touches the owner file, so a refused name leaves nothing
// behind in the folder.
TEST(FileLock, AMissingFileIsNotLocked) {
  QTemporaryDir dir;
  EXPECT_EQ(nullptr, TFileLock::Lock(dir.filePath(QStringLiteral("none.gdi"))));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.$gdi"))));
}

TEST(FileLock, AnotherProcessIsRefusedWithTheHolderNamedUntilTheUnlock) {
  QTemporaryDir dir;
  const QString plan = dir.filePath(QStringLiteral("plan.gdi"));
  testing::WriteFile(plan, "plan");
  auto lock = TFileLock::Lock(plan);
  ASSERT_NE(nullptr, lock);
  const QString owner = dir.filePath(QStringLiteral("plan.$gdi"));
  ASSERT_TRUE(QFile::exists(owner));
  EXPECT_EQ(0, int(QFile::permissions(owner) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
      << "read-only for everyone";
  const QString text = Iconv(owner);
  // There is no "(organisation)" part in this text, so the comparison holds where no organisation
  // is registered.
  EXPECT_EQ(QStringLiteral("%1 на компьютере %2\r").arg(UserName(), ComputerName()), text);
  EXPECT_EQ(text.toUtf8().size() > 0, true);
  // Each code unit takes two bytes, so a byte order mark or a closing zero would make the file two
  // bytes longer.
  EXPECT_EQ(qsizetype(OwnerFileText().size() * 2), QFile(owner).size()) << "UTF-16 without a mark or a zero";

  int code = -1;
  const QString refusal = RunChild("FileLockRefused", plan, &code);
  EXPECT_EQ(0, code) << refusal.toStdString();
  EXPECT_TRUE(refusal.startsWith(
      QStringLiteral("Файл \"%1\" заблокировать невозможно, т.к. он занят другим приложением\r(пользователем %2 на "
                     "компьютере %3)")
          .arg(plan, UserName(), ComputerName())))
      << refusal.toStdString();

  lock.reset();
  EXPECT_FALSE(QFile::exists(owner)) << "the unlock removes the owner file";
  // A second process shows that both locks are really gone, which the missing owner file alone
  // would not prove.
  const QString granted = RunChild("FileLockGranted", plan, &code);
  EXPECT_EQ(0, code) << granted.toStdString();
}

TEST(FileLock, AnOwnerFileOfAKilledHolderIsTakenOver) {
  QTemporaryDir dir;
  const QString plan = dir.filePath(QStringLiteral("plan.gdi"));
  testing::WriteFile(plan, "plan");
  QProcess holder;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TAVEX_LOCK_FILE"), plan);
  ::tavex::testing::StartChild(holder, QStringLiteral("FileLockHolder"), env);
  // Before the child reports, its lock may not be taken yet, and the refusal expected below would
  // depend on timing.
  ASSERT_TRUE(holder.waitForReadyRead(-1));
  ASSERT_TRUE(holder.readLine().startsWith("locked"));
  EXPECT_THROW(TFileLock::Lock(plan), EFileLockError);
  ::kill(pid_t(holder.processId()), SIGKILL);
  // The system drops a process's flock locks when it closes its descriptors, so the child must be
  // gone before the file is locked again.
  holder.waitForFinished(-1);
  const QString owner = dir.filePath(QStringLiteral("plan.$gdi"));
  // SIGKILL runs no destructors, so the unlink in ~TFileLock never happens.
  ASSERT_TRUE(QFile::exists(owner)) << "a killed holder leaves its owner file";

  auto lock = TFileLock::Lock(plan);
  ASSERT_NE(nullptr, lock);
  EXPECT_TRUE(lock->HasOwnerFile());
  EXPECT_EQ(OwnerFileText(), Iconv(owner));
  EXPECT_GT(lock->LastWriteTime(), 0);
}

// The owner file's name is known in advance: a link planted under it, a
// symbolic one or a second name of the user's file, is not written through
// (the user's file keeps its bytes and its mode), and the lock holds.
TEST(FileLock, ALinkPlantedAsTheOwnerFileIsNotWrittenThrough) {
  // The two links are stopped in different places: O_NOFOLLOW makes the open of a symbolic link
  // fail, while a hard link opens but is left unwritten because its link count is 2.
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "a hard link" : "a symbolic link");
    QTemporaryDir dir, home;
    const QString plan = dir.filePath(QStringLiteral("plan.gdi"));
    testing::WriteFile(plan, "plan");
    const QString mine = home.filePath(QStringLiteral("mine.txt"));
    testing::WriteFile(mine, "the user's own");
    // Mode 0600 differs from the 0444 and 0644 an owner file is given, so a changed mode would
    // show.
    ASSERT_TRUE(QFile::setPermissions(mine, QFile::ReadOwner | QFile::WriteOwner));
    const QString owner = dir.filePath(QStringLiteral("plan.$gdi"));
    if (hard)
      ASSERT_EQ(::link(QFile::encodeName(mine).constData(), QFile::encodeName(owner).constData()), 0);
    else
      ASSERT_TRUE(QFile::link(mine, owner));
    auto lock = TFileLock::Lock(plan);
    ASSERT_NE(nullptr, lock);
    if (!hard) EXPECT_FALSE(lock->HasOwnerFile());
    lock.reset();
    QFile f(mine);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("the user's own"));
    // Qt reports the current user's rights beside the owner's; the mask leaves only the owner,
    // group and other bits to compare.
    EXPECT_EQ(QFile::permissions(mine) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
  }
}

TEST(FileLock, WritersThroughThePlatformStreamAreRefusedWhileLocked) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("w.shp"));
  testing::WriteFile(name, "data");
  auto lock = TFileManager::LockFile(name);
  ASSERT_NE(nullptr, lock);
  EXPECT_THROW((TFileStream{name, fmOpenWrite}), EFOpenError);
  EXPECT_THROW((TFileStream{name, fmOpenReadWrite | fmShareDenyWrite}), EFOpenError);
  EXPECT_THROW((TFileStream{name, fmCreate}), EFCreateError);
  TFileStream reader(name, fmOpenRead | fmShareDenyWrite);  // readers are welcome
  EXPECT_EQ("data", reader.readAll());
  // flock locks belong to an open file, not to a process, so a second open in this same process is
  // refused too.
  EXPECT_THROW(TFileManager::LockFile(name), EFileLockError) << "one lock per file, in one process too";
  TFileManager::UnlockFile(lock);
  EXPECT_EQ(nullptr, lock);
  // This reader denies writing while it is open, so it has to go before the writer below can
  // succeed.
  reader.close();
  TFileStream writer(name, fmOpenWrite);
  EXPECT_TRUE(writer.isOpen());
}

TEST(MountTable, ParsesTheKernelsTableAndTellsLocalDisks) {
  const TMountTable table = TMountTable::Parse(
      "/dev/sda1 / ext4 rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "server:/x /mnt/net nfs4 rw 0 0\n"
      "//srv/share /mnt/My\\040Share cifs rw 0 0\n"
      "tmpfs /tmp tmpfs rw 0 0\n"
      "/dev/sdb1 /media/stick vfat rw 0 0\n"
      "/dev/sdc1 /boot/efi vfat rw 0 0\n"
      "garbage\n");
  // Seven of the eight lines are mount points; "garbage" lacks the fields of one and is dropped.
  ASSERT_EQ(7u, table.Points().size());
  // The kernel writes a space in a mount path as the octal escape \040.
  EXPECT_EQ(QStringLiteral("/mnt/My Share"), table.Points()[3].Path);
  const struct {
    const char* Path;
    TDriveKind Kind;
  } cases[] = {{"/home/u/a.shp", TDriveKind::Fixed},     {"/proc/1/x", TDriveKind::Other},
               {"/mnt/net/a", TDriveKind::Network},      {"/mnt/My Share/b", TDriveKind::Network},
               {"/tmp/x", TDriveKind::Ram},              {"/media/stick/a", TDriveKind::Removable},
               {"/boot/efi/a", TDriveKind::Fixed},       {"/mnt/network", TDriveKind::Fixed}};
  // "/mnt/network" must fall to "/" and not to "/mnt/net", so a mount point matches whole path
  // parts only. The two vfat disks differ in kind, so the file system's type alone does not decide
  // it.
  for (const auto& c : cases) {
    const TMountPoint* p = table.PointOf(QString::fromLatin1(c.Path));
    ASSERT_NE(nullptr, p) << c.Path;
    EXPECT_EQ(c.Kind, p->Kind) << c.Path;
  }

  TMountTable::Inject(table);
  EXPECT_TRUE(TFileManager::IsFileLocal(QStringLiteral("/home/u/a.shp")));
  EXPECT_TRUE(TFileManager::IsFileLocal(QStringLiteral("/tmp/a.shp")));
  EXPECT_FALSE(TFileManager::IsFileLocal(QStringLiteral("/mnt/net/a.shp")));
  EXPECT_FALSE(TFileManager::IsFileLocal(QStringLiteral("/media/stick/a.shp")));
  EXPECT_FALSE(TFileManager::IsFileLocal(QStringLiteral("\\\\server\\share\\a.shp")));
  EXPECT_FALSE(TFileManager::IsFileLocal(QStringLiteral("C:\\Maps\\a.shp")));
  EXPECT_FALSE(TFileManager::IsFileLocal(QString()));
  // The injected table serves the whole process, so it is taken back before other tests run.
  TMountTable::Inject(std::nullopt);
}

}  // namespace
}  // namespace tavex
