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

QString SaveLinkRefusal(const QString& Link, uid_t LinkOwner) {
  if (LinkOwner == ::geteuid()) return {};
  struct stat folder {};
  if (::stat(QFile::encodeName(QFileInfo(Link).absolutePath()).constData(), &folder) != 0) return {};
  if ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0 || LinkOwner == folder.st_uid) return {};
  return QStringLiteral("символическая ссылка \"%1\" принадлежит другому пользователю (uid %2), а ее папка открыта "
                        "для записи другим: запись по этой ссылке отклонена")
      .arg(Link)
      .arg(LinkOwner);
}

QString SaveTargetPath(const QString& FileName, bool FollowLast, QString& Refusal) {
  Refusal.clear();
  QString path = FileName;
  if (QDir::isRelativePath(path)) path = QDir::currentPath() + QLatin1Char('/') + path;
  // Name by name, as the kernel walks it, with every link resolved here so
  // that each is judged: the folders' links as the last name's.
  QStringList left = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  std::reverse(left.begin(), left.end());
  QString done;  // resolved, without links; "" is the root
  int hops = 0;
  while (!left.isEmpty()) {
    const QString name = left.takeLast();
    if (name == QLatin1String(".")) continue;
    if (name == QLatin1String("..")) {
      done = done.left(std::max<qsizetype>(0, done.lastIndexOf(QLatin1Char('/'))));
      continue;
    }
    const QString next = done + QLatin1Char('/') + name;
    struct stat st {};
    if ((left.isEmpty() && !FollowLast) || ::lstat(QFile::encodeName(next).constData(), &st) != 0 ||
        !S_ISLNK(st.st_mode)) {
      // Missing names are made or fail later, with their own reason.
      done = next;
      continue;
    }
    Refusal = SaveLinkRefusal(next, st.st_uid);
    if (!Refusal.isEmpty()) return {};
    char target[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(next).constData(), target, sizeof target);
    if (++hops > 40 || length <= 0 || size_t(length) >= sizeof target) {
      Refusal = ReasonText(ELOOP);
      return {};
    }
    const QString link = QFile::decodeName(QByteArray(target, int(length)));
    if (link.startsWith(QLatin1Char('/'))) done.clear();
    QStringList parts = link.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) left.append(*it);
  }
  return done.isEmpty() ? QStringLiteral("/") : done;
}

TSaveFile::TSaveFile(const QString& FileName, int Mode, TLinks Links) : FFileName(FileName) {
  if (FileName.isEmpty()) throw ESaveFileError(QStringLiteral("Не задано имя файла"));
  // A link is written through: the file at the end of the chain is the one
  // replaced, unless a link on the way, a folder's or the last, may have
  // been planted.
  QString refusal;
  const QString target = SaveTargetPath(FileName, Links == slFollow, refusal);
  if (!refusal.isEmpty())
    throw ESaveFileError(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(FileName, refusal));
  FTarget = QFile::encodeName(target);
  struct stat existing {};
  bool exists = (Links == slFollow ? ::stat(FTarget.constData(), &existing) : ::lstat(FTarget.constData(), &existing)) == 0;
  // A link replaced by a new file gives it no mode of its own.
  if (exists && S_ISLNK(existing.st_mode)) exists = false;
  if (exists && !S_ISREG(existing.st_mode))
    throw ESaveFileError(QStringLiteral("Не удалось записать файл \"%1\": это не обычный файл").arg(FileName));
  const QString folder = QFileInfo(target).absolutePath();
  const QString base = QFileInfo(target).fileName();
  for (int attempt = 0; attempt < 100 && FFd < 0; ++attempt) {
    FTemporaryName = QStringLiteral("%1/.%2.%3~").arg(folder, base).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                         QLatin1Char('0'));
    FTemporary = QFile::encodeName(FTemporaryName);
    // 0666 less the umask, as a new file gets; an existing file's own mode below.
    FFd = ::open(FTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (FFd < 0 && errno != EEXIST) break;
  }
  if (FFd < 0) {
    const int code = errno;
    throw ESaveFileError(QStringLiteral("Не удается создать файл \"%1\": %2").arg(FileName, ReasonText(code)));
  }
  // An existing file gives its mode only when it is the user's: another
  // account's file open to everybody would make the user's export so.
  const bool ownMode = exists && existing.st_uid == ::geteuid();
  if (Mode >= 0 ? ::fchmod(FFd, static_cast<mode_t>(Mode)) != 0 : ownMode && ::fchmod(FFd, existing.st_mode & 07777) != 0) {
    const int code = errno;
    Discard();
    throw ESaveFileError(QStringLiteral("Не удается создать файл \"%1\": %2").arg(FileName, ReasonText(code)));
  }
  open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  FBuffer.reserve(kBufferSize);
}

TSaveFile::~TSaveFile() { Discard(); }

void TSaveFile::Discard() {
  if (FFd >= 0) {
    ::close(FFd);
    FFd = -1;
  }
  if (!FTemporary.isEmpty()) ::unlink(FTemporary.constData());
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
  if (::rename(FTemporary.constData(), FTarget.constData()) != 0) Fail(errno);
  FTemporary.clear();
}

void SaveFileContents(const QString& FileName, const QByteArray& Bytes, int Mode) {
  TSaveFile file(FileName, Mode);
  file.WriteAll(Bytes);
  file.Commit();
}

}  // namespace tavex
