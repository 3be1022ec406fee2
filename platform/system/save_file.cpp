#include "platform/system/save_file.h"

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

namespace tavex {

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

QString ReasonText(int Code) { return FileErrorText(Code); }

std::atomic<TFileErrorLog> gErrorLog{nullptr};

}  // namespace

void SetFileErrorLog(TFileErrorLog Log) { gErrorLog.store(Log); }

QString FileErrorText(int Code) {
  const TFileErrorLog log = gErrorLog.load();
  if (log) {
    try {
      log(QStringLiteral("Ошибка файловой операции %1: %2").arg(Code).arg(QString::fromLocal8Bit(std::strerror(Code))));
    } catch (...) {
      // The log never turns a report into a failure of its own.
    }
  }
  switch (Code) {
    case ENOSPC: return QStringLiteral("недостаточно места на диске");
    case EDQUOT: return QStringLiteral("превышена дисковая квота");
    case EACCES:
    case EPERM: return QStringLiteral("отказано в доступе");
    case EROFS: return QStringLiteral("диск доступен только для чтения");
    case ENOENT: return QStringLiteral("нет такого файла или папки");
    case ENOTDIR: return QStringLiteral("часть пути не является папкой");
    case EISDIR: return QStringLiteral("это папка");
    case ENAMETOOLONG: return QStringLiteral("слишком длинное имя файла");
    case ELOOP: return QStringLiteral("слишком много символических ссылок");
    case EEXIST: return QStringLiteral("файл уже существует");
    case EFBIG: return QStringLiteral("файл слишком велик");
    case EIO: return QStringLiteral("ошибка ввода-вывода");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("файл занят");
    case EXDEV: return QStringLiteral("файлы на разных дисках");
    case EMFILE:
    case ENFILE: return QStringLiteral("открыто слишком много файлов");
    case ENOMEM: return QStringLiteral("недостаточно памяти");
    default: return QStringLiteral("системная ошибка %1").arg(Code);
  }
}

namespace {

// The one rule of every writer: in a folder other accounts may write, only
// the user's own links (or root's, who may write any file anyway) are
// followed. The folder's owner is no exception: the owner of a shared folder
// is another account like any stranger writing there, and a folder another
// account owns is one that account writes whatever its mode (0755).
QString LinkRefusal(const QString& Link, uid_t LinkOwner, const struct stat& Folder) {
  if (LinkOwner == ::geteuid() || LinkOwner == 0) return {};
  const bool othersOwn = Folder.st_uid != ::geteuid() && Folder.st_uid != 0;
  if (!othersOwn && (Folder.st_mode & (S_IWGRP | S_IWOTH)) == 0) return {};
  return QStringLiteral("символическая ссылка \"%1\" принадлежит другому пользователю (uid %2), а ее папку может "
                        "изменять не только этот пользователь: запись по этой ссылке отклонена")
      .arg(Link)
      .arg(LinkOwner);
}

// The folder a save writes in, walked name by name from the root (or the
// current folder) with openat, as the kernel walks the path but with each
// symbolic link judged by LinkRefusal before it is followed. What is opened
// is never a name looked up again: a link swapped into the path after its
// folder was opened is not followed, and the write and the rename happen
// in the folder held open.
struct TSaveWalk {
  int Folder = -1;   // O_PATH descriptor of the folder the last name is in; -1 on failure
  QString Path;      // the path walked, its links resolved (what remains lexically past a missing folder)
  QByteArray Last;   // the last name, in that folder
  QString Refusal;   // a link refused or a chain too long
  int Error = 0;     // errno of a folder that could not be opened
};

int OpenFolderAt(int At, const char* Name) {
  return ::openat(At, Name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

TSaveWalk WalkSavePath(const QString& FileName, bool FollowLast) {
  TSaveWalk walk;
  const bool relative = QDir::isRelativePath(FileName);
  QStringList left = FileName.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  std::reverse(left.begin(), left.end());
  QString done = relative ? QDir::currentPath() : QString();  // "" is the root
  if (done == QLatin1String("/")) done.clear();
  int folder = relative ? ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC) : ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  const auto fail = [&](int Code) {
    walk.Error = Code;
    if (folder >= 0) ::close(folder);
    folder = -1;
  };
  const auto enter = [&](int Next) {
    ::close(folder);
    folder = Next;
  };
  if (folder < 0) fail(errno);
  int hops = 0;
  while (folder >= 0 && !left.isEmpty()) {
    const QString name = left.takeLast();
    const QByteArray encoded = QFile::encodeName(name);
    if (name == QLatin1String(".")) continue;
    if (name == QLatin1String("..")) {
      const int up = OpenFolderAt(folder, "..");
      if (up < 0) {
        fail(errno);
        break;
      }
      enter(up);
      done = done.left(std::max<qsizetype>(0, done.lastIndexOf(QLatin1Char('/'))));
      continue;
    }
    const QString next = done + QLatin1Char('/') + name;
    const bool last = left.isEmpty();
    if (last && !FollowLast) {
      walk.Last = encoded;
      done = next;
      break;
    }
    // The name itself, a link not followed: what is judged is what is used.
    const int fd = ::openat(folder, encoded.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      const int code = errno;
      if (fd >= 0) ::close(fd);
      if (last && code == ENOENT) {
        walk.Last = encoded;
        done = next;
        break;
      }
      // Missing folders fail the save with their own reason; the path
      // names what was asked.
      done = next;
      for (auto it = left.rbegin(); it != left.rend(); ++it) done += QLatin1Char('/') + *it;
      fail(code);
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (last) {
        ::close(fd);
        walk.Last = encoded;
        done = next;
        break;
      }
      if (!S_ISDIR(st.st_mode)) {
        ::close(fd);
        fail(ENOTDIR);
        break;
      }
      // O_PATH of a folder serves as the folder for the next name.
      enter(fd);
      done = next;
      continue;
    }
    struct stat holder {};
    if (::fstat(folder, &holder) == 0) walk.Refusal = LinkRefusal(next, st.st_uid, holder);
    char target[PATH_MAX];
    const ssize_t length = walk.Refusal.isEmpty() ? ::readlinkat(fd, "", target, sizeof target) : 0;
    ::close(fd);
    if (!walk.Refusal.isEmpty()) {
      fail(0);
      break;
    }
    if (++hops > 40 || length <= 0 || size_t(length) >= sizeof target) {
      walk.Refusal = FileErrorText(ELOOP);
      fail(ELOOP);
      break;
    }
    const QString link = QFile::decodeName(QByteArray(target, int(length)));
    if (link.startsWith(QLatin1Char('/'))) {
      const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (root < 0) {
        fail(errno);
        break;
      }
      enter(root);
      done.clear();
    }
    const QStringList parts = link.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) left.append(*it);
  }
  if (folder >= 0 && walk.Last.isEmpty()) fail(EISDIR);  // the path names a folder
  walk.Folder = folder;
  walk.Path = done.isEmpty() ? QStringLiteral("/") : done;
  return walk;
}

}  // namespace

QString SaveLinkRefusal(const QString& Link, uid_t LinkOwner) {
  struct stat folder {};
  if (::stat(QFile::encodeName(QFileInfo(Link).absolutePath()).constData(), &folder) != 0) return {};
  return LinkRefusal(Link, LinkOwner, folder);
}

QString SaveTargetPath(const QString& FileName, bool FollowLast, QString& Refusal) {
  TSaveWalk walk = WalkSavePath(FileName, FollowLast);
  if (walk.Folder >= 0) ::close(walk.Folder);
  Refusal = walk.Refusal;
  return Refusal.isEmpty() ? walk.Path : QString();
}

namespace {

// A writer writes only into a regular file of this user that has no other
// name; any other file at the name (another account's, planted in a shared
// folder, or a second name of a private file) is replaced by a new file of
// the user's, its content copied first unless the writer truncates. Fd is
// the file opened at Name in Folder; what is returned stands at Name.
int KeptOrReplaced(int Folder, const QByteArray& Name, const QString& FileName, int Fd, int Flags, mode_t Mode,
                   QString& Refusal) {
  struct stat st {};
  const auto fail = [&](int Code, const QString& Why) {
    if (Fd >= 0) ::close(Fd);
    Refusal = Why;
    errno = Code;
    return -1;
  };
  if (::fstat(Fd, &st) != 0) return fail(errno, QString());
  if (!S_ISREG(st.st_mode)) return fail(EPERM, QStringLiteral("это не обычный файл"));
  const bool truncate = (Flags & O_TRUNC) != 0;
  if (st.st_uid == ::geteuid() && st.st_nlink == 1) {
    if (::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK) != 0 || (truncate && ::ftruncate(Fd, 0) != 0))
      return fail(errno, QString());
    return Fd;
  }
  const QString whose = st.st_uid == ::geteuid()
                            ? QStringLiteral("у файла \"%1\" есть другие имена (%2)").arg(FileName).arg(st.st_nlink)
                            : QStringLiteral("файл \"%1\" принадлежит другому пользователю (uid %2)").arg(FileName).arg(st.st_uid);
  // The old content is read through a descriptor of the very file judged.
  int from = -1;
  if (!truncate) {
    if ((Flags & O_ACCMODE) == O_RDWR) {
      from = ::fcntl(Fd, F_DUPFD_CLOEXEC, 0);
    } else {
      from = ::openat(Folder, Name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
      struct stat again {};
      if (from >= 0 && (::fstat(from, &again) != 0 || again.st_dev != st.st_dev || again.st_ino != st.st_ino)) {
        ::close(from);
        from = -1;
        errno = EBUSY;
      }
    }
    if (from < 0)
      return fail(errno, whose + QStringLiteral(", а прочесть его, чтобы записать копию, нельзя: ") + FileErrorText(errno));
  }
  ::close(Fd);
  Fd = -1;
  QByteArray temporary;
  int out = -1;
  for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
    temporary = "." + Name + "." + QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0') + "~";
    out = ::openat(Folder, temporary.constData(), (Flags & (O_ACCMODE | O_APPEND)) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode);
    if (out < 0 && errno != EEXIST) break;
  }
  const auto drop = [&](int Code, const QString& Why) {
    if (from >= 0) ::close(from);
    if (out >= 0) {
      ::close(out);
      ::unlinkat(Folder, temporary.constData(), 0);
    }
    Refusal = Why;
    errno = Code;
    return -1;
  };
  if (out < 0) return drop(errno, whose + QStringLiteral(", а новый файл рядом с ним создать нельзя: ") + FileErrorText(errno));
  // The user's own file keeps its mode under its new inode.
  if (st.st_uid == ::geteuid() && ::fchmod(out, st.st_mode & 07777) != 0) return drop(errno, QString());
  if (from >= 0) {
    char buffer[kBufferSize];
    off_t at = 0;
    for (;;) {
      const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return drop(errno, QString());
      if (n == 0) break;
      at += n;
      for (ssize_t done = 0; done < n;) {
        const ssize_t w = ::write(out, buffer + done, size_t(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return drop(w < 0 ? errno : ENOSPC, QString());
        done += w;
      }
    }
    ::close(from);
    from = -1;
    if ((Flags & O_APPEND) == 0 && ::lseek(out, 0, SEEK_SET) != 0) return drop(errno, QString());
  }
  // A sticky shared folder keeps another account's file from being replaced.
  if (::renameat(Folder, temporary.constData(), Folder, Name.constData()) != 0)
    return drop(errno, whose + QStringLiteral(", а заменить его в этой папке нельзя: ") + FileErrorText(errno));
  return out;
}

}  // namespace

int OpenSaveTarget(const QString& FileName, int Flags, mode_t Mode, QString& Refusal) {
  Refusal.clear();
  if (FileName.isEmpty()) {
    errno = ENOENT;
    return -1;
  }
  TSaveWalk walk = WalkSavePath(FileName, true);
  if (!walk.Refusal.isEmpty()) {
    if (walk.Folder >= 0) ::close(walk.Folder);
    Refusal = walk.Refusal;
    errno = EPERM;
    return -1;
  }
  if (walk.Folder < 0) {
    errno = walk.Error ? walk.Error : ENOENT;
    return -1;
  }
  // Never truncated or written before it is judged: nonblocking, so a FIFO
  // planted at the name fails rather than waits.
  const int opened = ::openat(walk.Folder, walk.Last.constData(), (Flags & ~O_TRUNC) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, Mode);
  const int fd = opened < 0 ? -1 : KeptOrReplaced(walk.Folder, walk.Last, FileName, opened, Flags, Mode, Refusal);
  const int code = errno;
  ::close(walk.Folder);
  errno = code;
  return fd;
}

TSaveFile::TSaveFile(const QString& FileName, int Mode, TLinks Links) : FFileName(FileName) {
  if (FileName.isEmpty()) throw ESaveFileError(QStringLiteral("Не задано имя файла"));
  // A link is written through: the file at the end of the chain is the one
  // replaced, unless a link on the way, a folder's or the last, may have
  // been planted. The folder found stays open: the temporary is made and
  // renamed in it, whatever its path leads to by then.
  TSaveWalk walk = WalkSavePath(FileName, Links == slFollow);
  if (!walk.Refusal.isEmpty())
    throw ESaveFileError(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(FileName, walk.Refusal));
  if (walk.Folder < 0)
    throw ESaveFileError(QStringLiteral("Не удается создать файл \"%1\": %2").arg(FileName, ReasonText(walk.Error)));
  FFolder = walk.Folder;
  FTarget = walk.Last;
  struct stat existing {};
  // The last name as it is now: a link found there (slReplace, or one put
  // there since the walk) is replaced and gives the new file no mode.
  bool exists = ::fstatat(FFolder, FTarget.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISLNK(existing.st_mode)) exists = false;
  // A constructor that raises has no destructor to close the folder.
  const auto dropFolder = [this] {
    Discard();
    ::close(FFolder);
    FFolder = -1;
  };
  if (exists && !S_ISREG(existing.st_mode)) {
    dropFolder();
    throw ESaveFileError(QStringLiteral("Не удалось записать файл \"%1\": это не обычный файл").arg(FileName));
  }
  const QString folder = QFileInfo(walk.Path).absolutePath();
  for (int attempt = 0; attempt < 100 && FFd < 0; ++attempt) {
    FTemporary = "." + FTarget + "." +
                 QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0') + "~";
    FTemporaryName = folder + QLatin1Char('/') + QFile::decodeName(FTemporary);
    // 0666 less the umask, as a new file gets; an existing file's own mode below.
    FFd = ::openat(FFolder, FTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (FFd < 0 && errno != EEXIST) break;
  }
  if (FFd < 0) {
    const int code = errno;
    FTemporary.clear();
    dropFolder();
    throw ESaveFileError(QStringLiteral("Не удается создать файл \"%1\": %2").arg(FileName, ReasonText(code)));
  }
  // An existing file gives its mode only when it is the user's: another
  // account's file open to everybody would make the user's export so.
  const bool ownMode = exists && existing.st_uid == ::geteuid();
  if (Mode >= 0 ? ::fchmod(FFd, static_cast<mode_t>(Mode)) != 0 : ownMode && ::fchmod(FFd, existing.st_mode & 07777) != 0) {
    const int code = errno;
    dropFolder();
    throw ESaveFileError(QStringLiteral("Не удается создать файл \"%1\": %2").arg(FileName, ReasonText(code)));
  }
  open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  FBuffer.reserve(kBufferSize);
}

TSaveFile::~TSaveFile() {
  Discard();
  if (FFolder >= 0) ::close(FFolder);
}

void TSaveFile::Discard() {
  if (FFd >= 0) {
    ::close(FFd);
    FFd = -1;
  }
  if (!FTemporary.isEmpty() && FFolder >= 0) ::unlinkat(FFolder, FTemporary.constData(), 0);
  FTemporary.clear();
  FBuffer.clear();
  if (isOpen()) QIODevice::close();
}

void TSaveFile::Cancel() { Discard(); }

bool TSaveFile::FlushBuffer() {
  const char* data = FBuffer.constData();
  qsizetype left = FBuffer.size();
  while (left > 0) {
    const ssize_t n = ::write(FFd, data, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      FError = n < 0 ? errno : ENOSPC;
      return false;
    }
    data += n;
    left -= n;
  }
  FBuffer.clear();
  return true;
}

qint64 TSaveFile::writeData(const char* Data, qint64 Length) {
  if (FFd < 0 || FError) return -1;
  FBuffer.append(Data, static_cast<qsizetype>(Length));
  if (FBuffer.size() >= kBufferSize && !FlushBuffer()) {
    setErrorString(ReasonText(FError));
    return -1;
  }
  return Length;
}

void TSaveFile::Fail(int Code) {
  Discard();
  throw ESaveFileError(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(FFileName, ReasonText(Code)));
}

void TSaveFile::WriteAll(const QByteArray& Bytes) {
  if (write(Bytes) != Bytes.size()) Fail(FError ? FError : EIO);
}

void TSaveFile::Finish() {
  if (FFd < 0) throw ESaveFileError(QStringLiteral("Файл \"%1\" уже закрыт").arg(FFileName));
  if (FError || !FlushBuffer()) Fail(FError);
  // Some file systems report a write that did not reach the disk only here.
  if (::fsync(FFd) != 0 && errno != EINVAL && errno != EROFS) Fail(errno);
  const int fd = FFd;
  FFd = -1;
  if (::close(fd) != 0 && errno != EINTR) Fail(errno);
  QIODevice::close();
}

void TSaveFile::Commit() {
  Finish();
  Rename();
}

void TSaveFile::Rename() {
  if (FTemporary.isEmpty() || FFd >= 0) throw ESaveFileError(QStringLiteral("Файл \"%1\" не дописан").arg(FFileName));
  // In the folder the save found: a name replaced, never a link followed.
  if (::renameat(FFolder, FTemporary.constData(), FFolder, FTarget.constData()) != 0) Fail(errno);
  FTemporary.clear();
}

int TSaveFile::ReopenTemporary() {
  if (FTemporary.isEmpty() || FFd >= 0) throw ESaveFileError(QStringLiteral("Файл \"%1\" не дописан").arg(FFileName));
  const int fd = ::openat(FFolder, FTemporary.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) Fail(errno);
  return fd;
}

bool TSaveFile::Backup(const QString& BackupFileName) {
  const QByteArray second = QFile::encodeName(QFileInfo(BackupFileName).fileName());
  struct stat st {};
  if (FFolder < 0 || ::fstatat(FFolder, FTarget.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
    return true;
  ::unlinkat(FFolder, second.constData(), 0);
  if (::linkat(FFolder, FTarget.constData(), FFolder, second.constData(), 0) == 0) return true;
  const int in = ::openat(FFolder, FTarget.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  const int out = ::openat(FFolder, second.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  QFile from, to;
  bool done = false;
  if (in >= 0 && out >= 0 && from.open(in, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) &&
      to.open(out, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    const QByteArray bytes = from.readAll();
    done = to.write(bytes) == bytes.size() && to.flush();
  }
  if (in >= 0 && !from.isOpen()) ::close(in);
  if (out >= 0 && !to.isOpen()) ::close(out);
  return done;
}

void SaveFileContents(const QString& FileName, const QByteArray& Bytes, int Mode) {
  TSaveFile file(FileName, Mode);
  file.WriteAll(Bytes);
  file.Commit();
}

}  // namespace tavex
