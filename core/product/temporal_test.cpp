/*
 * These tests run the temporary folder code against the real file system, each in a fresh root
 * that TMPDIR points to. They follow the choice of folder (the common name, the runtime folder,
 * then one made for the process), the unique names and unlinked files created in it, and the
 * clean-up that a second process can hold back. Folder locks and process folders are kept in
 * process-wide tables keyed by path, so a new root for each test also keeps that state apart.
 * Cases with another account's folder need root and are skipped without it.
 */
#include "core/product/temporal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "platform/system/environment.h"
#include "platform/system/exception.h"

namespace tavex {
namespace {

// Each test gets its own temporary folder through TMPDIR.
class TemporalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FRoot.isValid());
    // Saved before it is overwritten. The folder code looks the variable up on each call, so the
    // change takes effect at once.
    FSaved = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(FRoot.path()));
  }
  void TearDown() override {
    // A null value means the variable was not set at all, which differs from set but empty, so it
    // is removed rather than restored as "".
    if (FSaved.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", FSaved);
  }
  void Touch(const QString& name) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  // Builds the expected path by hand and creates nothing, so a test can check that the folder is
  // still absent.
  QString Folder() const { return FRoot.path() + QStringLiteral("/TavexSoft"); }

  // Made with the fixture and deleted with it after TearDown, along with whatever the test left
  // inside.
  QTemporaryDir FRoot{QDir(CacheFolder()).filePath(QStringLiteral("tmp-XXXXXX"))};
  QByteArray FSaved;
};

TEST_F(TemporalTest, FolderIsMadePrivateAndOnDemand) {
  EXPECT_FALSE(QFileInfo::exists(Folder()));
  EXPECT_EQ(Temporal::GetTmpFilePath(), Folder());
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(Folder()).constData(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A missing chain is created too.
  const QString deeper = FRoot.path() + QStringLiteral("/a/b");
  // mkdir makes one level only, so this passes because the parents "a/b" are created first.
  qputenv("TMPDIR", QFile::encodeName(deeper));
  EXPECT_EQ(Temporal::GetTmpFilePath(), deeper + QStringLiteral("/TavexSoft"));
}

// A folder of the common name that another account made first (or a link
// planted there) is left alone: the user gets a folder nobody else can have
// made, one drawn at random for the process (mkdtemp), whatever else others
// made beside it under names they could guess ("TavexSoft-<uid>").
TEST_F(TemporalTest, AForeignFolderGivesWayToOneMadeForTheProcess) {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  // Without a runtime folder the search has to go on to the folder made for the process.
  qunsetenv("XDG_RUNTIME_DIR");
  // The root path is escaped because its punctuation would otherwise act as pattern syntax. The
  // last six characters are those mkdtemp puts in place of XXXXXX.
  const QRegularExpression processFolder(
      QStringLiteral("^%1-%2-[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(Folder())).arg(geteuid()));
  auto expectOwn = [&](const char* what) {
    const QString own = Temporal::GetTmpFilePath();
    EXPECT_TRUE(processFolder.match(own).hasMatch()) << what << ": " << own.toStdString();
    struct stat st {};
    // lstat looks at the name itself, so a link to a directory would not pass for a directory.
    ASSERT_EQ(lstat(QFile::encodeName(own).constData(), &st), 0) << what;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << what;
    EXPECT_EQ(st.st_uid, geteuid()) << what;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << what;
    EXPECT_TRUE(QFileInfo(Temporal::GetTmpFileName()).absolutePath() == own) << what;
    // The second call finds the folder remembered for this temporary root and, as it is still
    // private, returns it instead of drawing another name.
    EXPECT_EQ(Temporal::GetTmpFilePath(), own) << "one folder for the process";
    EXPECT_FALSE(Temporal::CreatePrivateTmpFolder().isEmpty()) << what;
  };
  // Another account's folders: made here and given to nobody (the tests
  // run as root, who may give them away), the per-user name among them.
  const QString perUser = Folder() + QStringLiteral("-%1").arg(geteuid());
  ASSERT_TRUE(QDir(FRoot.path()).mkdir(QStringLiteral("TavexSoft")));
  ASSERT_TRUE(QDir().mkdir(perUser));
  if (lchown(QFile::encodeName(Folder()).constData(), 65534, 65534) != 0)
    GTEST_SKIP() << "cannot give a folder to another account (lchown needs root)";
  ASSERT_EQ(lchown(QFile::encodeName(perUser).constData(), 65534, 65534), 0);
  // Open permissions make no difference: the folder is refused because its owner is not this user,
  // even though writing into it would work.
  ASSERT_EQ(chmod(QFile::encodeName(Folder()).constData(), 0777), 0);
  ASSERT_EQ(chmod(QFile::encodeName(perUser).constData(), 0777), 0);
  expectOwn("folders of another account");
  // Hidden entries are listed as well, so this also shows that no ".running" file was put there;
  // the folder is announced after the final choice.
  EXPECT_TRUE(QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_TRUE(QDir(perUser).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

  // Links planted under both names are not followed either.
  ASSERT_TRUE(QDir(Folder()).removeRecursively());
  ASSERT_TRUE(QDir(perUser).removeRecursively());
  QDir(FRoot.path()).mkdir(QStringLiteral("elsewhere"));
  for (const QString& name : {Folder(), perUser})
    ASSERT_EQ(symlink(QFile::encodeName(FRoot.path() + QStringLiteral("/elsewhere")).constData(),
                      QFile::encodeName(name).constData()),
              0);
  // The links belong to this user, so ownership alone would let them through; they fail because
  // lstat reports a link and not a directory. The process folder from the first round is used
  // again.
  expectOwn("links");
  EXPECT_TRUE(QDir(FRoot.path() + QStringLiteral("/elsewhere")).isEmpty());

  // The user's private runtime folder serves where the session has one.
  QTemporaryDir userRuntime;
  ASSERT_EQ(chmod(QFile::encodeName(userRuntime.path()).constData(), 0700), 0);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(userRuntime.path()));
  // The runtime folder is tried before the remembered process folder on each call, so it wins
  // although one already exists.
  EXPECT_EQ(Temporal::GetTmpFilePath(), userRuntime.path() + QStringLiteral("/TavexSoft"));
  // One open to others is not the user's private folder.
  ASSERT_EQ(chmod(QFile::encodeName(userRuntime.path()).constData(), 0755), 0);
  // The mode must equal 0700 exactly, so 0755 is refused and the process folder returns.
  EXPECT_TRUE(processFolder.match(Temporal::GetTmpFilePath()).hasMatch());
  if (runtime.isNull())
    qunsetenv("XDG_RUNTIME_DIR");
  else
    qputenv("XDG_RUNTIME_DIR", runtime);
}

// The folder made for the process goes with it, with what it holds (its
// removal runs when the process ends; called here directly).
TEST_F(TemporalTest, TheProcessFolderGoesWithWhatItHolds) {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  qunsetenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(QDir(FRoot.path()).mkdir(QStringLiteral("TavexSoft")));
  if (lchown(QFile::encodeName(Folder()).constData(), 65534, 65534) != 0)
    GTEST_SKIP() << "cannot give a folder to another account (lchown needs root)";
  const QString folder = Temporal::GetTmpFilePath();
  // Confirms that the fallback was taken; otherwise the removal below would have nothing to
  // remove.
  EXPECT_TRUE(folder.startsWith(Folder() + QLatin1Char('-'))) << folder.toStdString();
  Temporal::GetTmpFileName();
  // This adds a sub-folder with a file in it, so the removal has to empty nested folders before it
  // can delete their parents.
  Temporal::WritePrivateTmpFile(QStringLiteral("a.txt"), "x");
  Temporal::RemoveProcessFolders();
  EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
  EXPECT_TRUE(QFileInfo::exists(Folder())) << "another account's folder stays";
  if (!runtime.isNull()) qputenv("XDG_RUNTIME_DIR", runtime);
}

TEST_F(TemporalTest, UniqueNamesKeepTheirPlace) {
  const QString a = Temporal::GetTmpFileName();
  // Just the first three characters are used, so "Prefix" becomes "Pre".
  const QString b = Temporal::GetTmpFileName(QStringLiteral("Prefix"));
  const QRegularExpression tmp(QStringLiteral("^Tmp[0-9A-F]{4}\\.tmp$"));
  const QRegularExpression pre(QStringLiteral("^Pre[0-9A-F]{4}\\.tmp$"));
  EXPECT_TRUE(tmp.match(QFileInfo(a).fileName()).hasMatch()) << a.toStdString();
  EXPECT_TRUE(pre.match(QFileInfo(b).fileName()).hasMatch()) << b.toStdString();
  EXPECT_EQ(QFileInfo(a).absolutePath(), Folder());
  for (const QString& name : {a, b}) {
    EXPECT_TRUE(QFileInfo(name).isFile());
    EXPECT_EQ(QFileInfo(name).size(), 0);
  }
  // Many names in a row never repeat.
  QSet<QString> names;
  // Each success moves the counter past the number used, and exclusive creation refuses a name
  // that is already taken.
  for (int i = 0; i < 200; ++i) names.insert(Temporal::GetTmpFileName(QStringLiteral("MEM")));
  EXPECT_EQ(names.size(), 200);

  // With an extension: the placeholder stays, the name itself is free.
  const QString blob = Temporal::GetTmpFileName(QStringLiteral("MEM"), QStringLiteral(".BLB"));
  EXPECT_TRUE(blob.endsWith(QLatin1String(".BLB")));
  EXPECT_FALSE(QFileInfo::exists(blob));
  // Swapping the four characters of ".BLB" for ".tmp" gives back the placeholder that reserves the
  // number.
  EXPECT_TRUE(QFileInfo::exists(blob.left(blob.size() - 4) + QStringLiteral(".tmp")));

  // In a folder of the caller's choice, and in a folder that is not there.
  const QString inFolder = Temporal::GetTmpFileNameInFolder(FRoot.path(), QStringLiteral("abc"));
  EXPECT_EQ(QFileInfo(inFolder).absolutePath(), FRoot.path());
  EXPECT_TRUE(QFileInfo(inFolder).isFile());
  try {
    Temporal::GetTmpFileNameInFolder(FRoot.path() + QStringLiteral("/none"), QStringLiteral("abc"));
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Ошибка получения имени временного файла"));
  }
}

TEST_F(TemporalTest, TemporalFileIsGoneWhenClosed) {
  const THandle fd = Temporal::CreateTemporalFile(QStringLiteral("MEM"), QStringLiteral(".BLB"));
  ASSERT_NE(fd, InvalidHandleValue);
  // The name is removed before the handle is returned, so the listing is empty while the file is
  // still open.
  EXPECT_TRUE(QDir(Folder()).entryList({QStringLiteral("*.BLB")}, QDir::Files).isEmpty());
  ASSERT_EQ(write(fd, "hello world", 11), 11);
  // Offset 6 is the "w" of "hello world". pwrite and pread take their own offsets, so neither
  // needs a seek after the first write.
  ASSERT_EQ(pwrite(fd, "W", 1, 6), 1);
  char buffer[12] = {};
  ASSERT_EQ(pread(fd, buffer, 11, 0), 11);
  EXPECT_STREQ(buffer, "hello World");
  struct stat st {};
  ASSERT_EQ(fstat(fd, &st), 0);
  EXPECT_EQ(st.st_nlink, 0u);  // no name reaches it any more
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  close(fd);

  // With the ".tmp" extension the name equals its own placeholder, which is reopened and unlinked,
  // so unlike the ".BLB" case no placeholder stays behind.
  const THandle plain = Temporal::CreateTemporalFile();
  EXPECT_NE(plain, InvalidHandleValue);
  close(plain);
  EXPECT_EQ(Temporal::CreateTemporalFile(FRoot.path() + QStringLiteral("/none/x.tmp")), InvalidHandleValue);
  EXPECT_EQ(Temporal::CreateTemporalFile(QString()), InvalidHandleValue);
}

TEST_F(TemporalTest, ClearDeletesFilesNotFolders) {
  const QString folder = Temporal::GetTmpFilePath();
  Touch(folder + QStringLiteral("/a.tmp"));
  Touch(folder + QStringLiteral("/b"));
  Touch(folder + QStringLiteral("/.hidden"));
  QDir(folder).mkdir(QStringLiteral("sub"));
  Touch(folder + QStringLiteral("/sub/c.tmp"));
  EXPECT_TRUE(Temporal::IsTmpFilePathFree());
  // Counts a.tmp, b and .hidden; ".running" is passed over because it carries the lock, and "sub"
  // is not a file.
  EXPECT_EQ(Temporal::ClearTmpPath(), 3);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".running")});
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/sub/c.tmp")));
  // An empty folder gives 0, distinct from the -1 of a folder in use.
  EXPECT_EQ(Temporal::ClearTmpPath(), 0);
}

TEST_F(TemporalTest, ClearWaitsWhileAnotherProgramUsesTheFolder) {
  // Called before the fork so that ".running" exists; the child opens it without asking for it to
  // be created.
  const QString folder = Temporal::GetTmpFilePath();
  Touch(folder + QStringLiteral("/a.tmp"));
  Touch(folder + QStringLiteral("/b.tmp"));

  // Another process that uses the folder the way every program of ours does.
  const QByteArray lockName = QFile::encodeName(folder + QStringLiteral("/.running"));
  // Through "ready" the child reports that it holds the lock; closing "quit" in the parent tells
  // it to leave.
  int ready[2], quit[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(quit), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    // If the child kept its copy of the writing end, its read below would never see the end of the
    // pipe.
    close(quit[1]);
    // fcntl locks do not pass through fork, so the child must take its own. Shared locks coexist,
    // so the parent's does not block it.
    const int fd = open(lockName.constData(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    const char ok = (fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0) ? '1' : '0';
    (void)!write(ready[1], &ok, 1);
    char c;
    (void)!read(quit[0], &c, 1);
    // _exit skips static destructors and the test framework's shutdown in the child; the lock goes
    // with the process.
    _exit(0);
  }
  // With this copy closed, a child that died early gives the read below an end of file instead of
  // a hang.
  close(ready[1]);
  close(quit[0]);
  // Ends the other process however the test ends.
  struct Reaper {
    pid_t Child;
    int Quit;
    int Ready;
    void Stop() {
      // Child is zeroed after the first stop, so the destructor does not close or wait a second
      // time.
      if (Child <= 0) return;
      close(Quit);
      close(Ready);
      int status = 0;
      // Once this returns the child is gone and its lock with it, so the folder can be tested as
      // free immediately.
      waitpid(Child, &status, 0);
      Child = 0;
    }
    ~Reaper() {
      if (Child > 0) kill(Child, SIGKILL);
      Stop();
    }
  } reaper{child, quit[1], ready[0]};
  char ok = 0;
  // Blocks until the child has tried for its lock, so the checks below cannot run too early.
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');

  EXPECT_FALSE(Temporal::IsTmpFilePathFree());
  EXPECT_EQ(Temporal::ClearTmpPath(), -1);
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/a.tmp")));

  reaper.Stop();
  EXPECT_TRUE(Temporal::IsTmpFilePathFree());
  EXPECT_EQ(Temporal::ClearTmpPath(), 2);
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

TEST_F(TemporalTest, APrivateFileKeepsOnlyTheBaseNameInAFolderOfItsOwn) {
  struct TCase {
    QString Stored, Name;
  };
  // Backslashes count as separators too, so "C:\Docs\план.doc" is cut to its last part.
  const TCase cases[] = {{"схема ТП.pdf", "схема ТП.pdf"},
                         {"../../etc/passwd", "passwd"},
                         {"C:\\Docs\\план.doc", "план.doc"},
                         {"..", "document"},
                         {"", "document"}};
  QSet<QString> folders;
  for (const TCase& c : cases) {
    const QString path = Temporal::WritePrivateTmpFile(c.Stored, "данные");
    const QFileInfo info(path);
    EXPECT_EQ(info.fileName(), c.Name) << c.Stored.toStdString();
    // Dropping the last path component must give the common folder, so each private folder sits
    // directly below it.
    EXPECT_EQ(info.absolutePath().section(u'/', 0, -2), Folder());
    folders.insert(info.absolutePath());
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(QFile::encodeName(info.absolutePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("данные"));
  }
  // Two cases end up as "document"; separate folders keep the second from colliding with the first
  // under exclusive creation.
  EXPECT_EQ(folders.size(), 5) << "each file in a folder of its own";
}

}  // namespace
}  // namespace tavex
