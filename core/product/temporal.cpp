#include "core/product/temporal.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>

#include "platform/system/environment.h"
#include "platform/system/exception.h"

namespace tavex {
namespace {

const char kRunningFile[] = ".running";

QString FolderError() { return QStringLiteral("Ошибка получения каталога для хранения временного файла"); }
QString NameError() { return QStringLiteral("Ошибка получения имени временного файла"); }

std::mutex gLockMutex;
QHash<QString, int>& RunningLocks() {
  static QHash<QString, int> locks;
  return locks;
}

// Holds a shared lock on the folder's ".running" file for the process's life.
void AnnounceUse(const QString& folder) {
  std::lock_guard<std::mutex> guard(gLockMutex);
  if (RunningLocks().contains(folder)) return;
  const QByteArray name = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kRunningFile));
  const int fd = open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_SETLK, &lock) != 0) {
    close(fd);
    return;
  }
  // The descriptor stays open: closing any descriptor of the file would drop the lock.
  RunningLocks().insert(folder, fd);
}

int RunningLockOf(const QString& folder) {
  std::lock_guard<std::mutex> guard(gLockMutex);
  return RunningLocks().value(folder, -1);
}

// A folder of ours: a real directory (no link) owned by this user.
bool IsOwnFolder(const QString& folder) {
  struct stat st {};
  if (lstat(QFile::encodeName(folder).constData(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

std::atomic<uint32_t> gNextUnique{0};

QString UniqueName(const QString& folder, const QString& prefix) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) throw Exception(NameError());
  uint32_t start = gNextUnique.load();
  if (start == 0) {
    // First call: a start from the clock, as the system's own names do.
    start = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^ getpid());
  }
  const QString base = QDir(folder).absolutePath() + QLatin1Char('/') + prefix.left(3);
  for (uint32_t attempt = 0; attempt < 0xFFFF; ++attempt) {
    const uint32_t unique = ((start + attempt) % 0xFFFF) + 1;  // 1 .. 0xFFFF
    const QString name =
        base + QString::number(unique, 16).toUpper().rightJustified(4, QLatin1Char('0')) + QStringLiteral(".tmp");
    const int fd = open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      gNextUnique.store(unique + 1);
      return name;
    }
    if (errno != EEXIST) break;
  }
  throw Exception(NameError());
}

QString ChangeFileExt(const QString& name, const QString& extension) {
  const int slash = name.lastIndexOf(QLatin1Char('/'));
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return (dot > slash ? name.left(dot) : name) + extension;
}

}  // namespace

namespace {

// A folder only the user reaches: his own, a real directory, mode 0700.
bool IsPrivateFolder(const QString& folder) {
  struct stat st {};
  return !folder.isEmpty() && lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == geteuid() && (st.st_mode & 0777) == 0700;
}

// <Parent>/TavexSoft when it is (or is now made) the user's own and
// private; "" when another account holds the name.
QString OwnFolderIn(const QString& parent) {
  const QString folder = parent + (parent.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
                         QStringLiteral("TavexSoft");
  const QByteArray name = QFile::encodeName(folder);
  struct stat st {};
  if (lstat(name.constData(), &st) != 0) {
    QDir().mkpath(parent);
    mkdir(name.constData(), 0700);
  }
  if (!IsOwnFolder(folder)) return {};
  // The user's own folder opened to others is closed again.
  if (!IsPrivateFolder(folder) && chmod(name.constData(), 0700) != 0) return {};
  return folder;
}

// The folders made for this process alone, by the temporary folder they are
// in; removed with what they hold when the process ends.
struct TProcessFolders {
  std::mutex Mutex;
  QHash<QString, QByteArray> Made;
  void RemoveAll() {
    std::lock_guard<std::mutex> guard(Mutex);
    for (const QByteArray& folder : std::as_const(Made))
      nftw(
          folder.constData(),
          [](const char* path, const struct stat*, int type, FTW*) {
            if (type == FTW_DP)
              rmdir(path);
            else
              unlink(path);
            return 0;
          },
          16, FTW_DEPTH | FTW_PHYS);
    Made.clear();
  }
  ~TProcessFolders() { RemoveAll(); }
};
TProcessFolders& ProcessFolders() {
  static TProcessFolders folders;
  return folders;
}

}  // namespace

QString Temporal::GetTmpFilePath() {
  const QString temp = TempFolder();
  if (temp.isEmpty()) throw Exception(FolderError());
  QString folder = OwnFolderIn(temp);
  // Another account took the common name first in a temporary folder shared
  // by everybody: a folder nobody else can have made instead, the user's
  // runtime folder where the session has one, else one made for this
  // process under a name drawn at random.
  if (folder.isEmpty()) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime)) folder = OwnFolderIn(runtime);
  }
  if (folder.isEmpty()) {
    TProcessFolders& made = ProcessFolders();
    std::lock_guard<std::mutex> guard(made.Mutex);
    QByteArray name = made.Made.value(temp);
    if (name.isEmpty() || !IsPrivateFolder(QFile::decodeName(name))) {
      name = QFile::encodeName(temp + QStringLiteral("/TavexSoft-%1-XXXXXX").arg(geteuid()));
      QDir().mkpath(temp);
      if (!mkdtemp(name.data())) throw Exception(FolderError());
      made.Made.insert(temp, name);
    }
    folder = QFile::decodeName(name);
  }
  AnnounceUse(folder);
  return folder;
}

void Temporal::RemoveProcessFolders() { ProcessFolders().RemoveAll(); }

QString Temporal::GetTmpFileName() { return GetTmpFileName(QStringLiteral("Tmp")); }

QString Temporal::GetTmpFileName(const QString& Prefix) { return UniqueName(GetTmpFilePath(), Prefix); }

QString Temporal::GetTmpFileName(const QString& Prefix, const QString& Extension) {
  return ChangeFileExt(GetTmpFileName(Prefix), Extension);
}

QString Temporal::GetTmpFileNameInFolder(const QString& Folder, const QString& Prefix) {
  return UniqueName(Folder, Prefix);
}

THandle Temporal::CreateTemporalFile(const QString& FileName) {
  const QByteArray name = QFile::encodeName(FileName);
  if (name.isEmpty()) return InvalidHandleValue;
  const int fd = open(name.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return InvalidHandleValue;
  // Deleted on close: nothing but this handle reaches the file any more.
  unlink(name.constData());
  return fd;
}

THandle Temporal::CreateTemporalFile(const QString& Prefix, const QString& Extension) {
  return CreateTemporalFile(GetTmpFileName(Prefix, Extension));
}

THandle Temporal::CreateTemporalFile() {
  return CreateTemporalFile(QStringLiteral("Temp"), QStringLiteral(".tmp"));
}

bool Temporal::IsTmpFilePathFree() {
  const QString folder = GetTmpFilePath();
  const int fd = RunningLockOf(folder);
  if (fd < 0) return true;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (fcntl(fd, F_GETLK, &probe) != 0) return true;
  // Locks of this process never conflict with its own request.
  return probe.l_type == F_UNLCK;
}

int32_t Temporal::ClearTmpPath() {
  if (!IsTmpFilePathFree()) return -1;
  const QDir folder(GetTmpFilePath());
  int32_t count = 0;
  const QStringList files = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : files) {
    if (name == QLatin1String(kRunningFile)) continue;
    ++count;
    QFile::remove(folder.filePath(name));  // a file that stays is still counted
  }
  return count;
}

QString Temporal::CreatePrivateTmpFolder() {
  QByteArray pattern = QFile::encodeName(GetTmpFilePath() + QStringLiteral("/docXXXXXX"));
  if (!mkdtemp(pattern.data())) throw Exception(FolderError());
  return QFile::decodeName(pattern);
}

QString Temporal::WritePrivateTmpFile(const QString& StoredName, const QByteArray& Bytes) {
  QString base = QString(StoredName).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
  base.remove(QChar(0));
  if (base.isEmpty() || base.count(QLatin1Char('.')) == base.size()) base = QStringLiteral("document");
  const QString path = CreatePrivateTmpFolder() + QLatin1Char('/') + base;
  const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw Exception(NameError());
  qint64 done = 0;
  while (done < Bytes.size()) {
    const ssize_t n = write(fd, Bytes.constData() + done, size_t(Bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      throw Exception(NameError());
    }
    done += n;
  }
  if (close(fd) != 0) throw Exception(NameError());
  return path;
}

}  // namespace tavex
