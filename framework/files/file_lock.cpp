#include "framework/files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "core/product/file_version.h"
#include "framework/streams/stream_primitives.h"
#include "platform/automation/stream.h"
#include "platform/system/environment.h"

namespace tavex {
namespace {

QString SystemText(int code) { return QString::fromLocal8Bit(std::strerror(code)).trimmed(); }

QByteArray Path(const QString& name) { return QFile::encodeName(name); }

QString BusyMessage(const QString& FileName, const QString& Owner) {
  return QStringLiteral("Файл \"%1\" заблокировать невозможно, т.к. он занят другим приложением%2").arg(FileName, Owner);
}

QString SystemErrorMessage(const QString& FileName, int code) {
  return QStringLiteral("Файл \"%1\" заблокировать невозможно из-за системной ошибки (%2)").arg(FileName, SystemText(code));
}

bool SameFile(int fd, const QString& name) {
  struct stat held {};
  struct stat onDisk {};
  if (::fstat(fd, &held) != 0 || ::stat(Path(name).constData(), &onDisk) != 0) return false;
  return held.st_dev == onDisk.st_dev && held.st_ino == onDisk.st_ino;
}

// The owner file's lock, or -1 when the owner file cannot be made (the lock
// then holds without it). Raises when another holder has it. An owner file
// removed between opening and locking is opened again, so two lockers never
// hold two different files of one name.
int LockOwnerFile(const QString& FileName, const QString& Owner) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    // Never through a link: one planted under the name known in advance
    // would have the owner text written over another file of the user.
    const int fd = ::open(Path(Owner).constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0444);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int code = errno;
      ::close(fd);
      if (code != EWOULDBLOCK) return -1;
      const QString text = ReadOwnerFileText(Owner);
      throw EFileLockError(
          BusyMessage(FileName, text.isEmpty() ? QString() : QStringLiteral("\r(пользователем %1)").arg(text)));
    }
    if (SameFile(fd, Owner)) return fd;
    ::close(fd);
  }
  return -1;
}

void WriteOwnerText(int ownerFd, const QString& Owner) {
  // Only the user's own owner file with one name is written: another
  // account's stays theirs, and a second name of a private file (planted
  // under the name known in advance) is neither emptied nor given a mode.
  struct stat held {};
  if (::fstat(ownerFd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid() || held.st_nlink != 1) return;
  // The owner file is read-only for everyone else; its holder opens it for
  // writing only while the text is replaced.
  ::fchmod(ownerFd, 0644);
  const int w = ::open(Path(Owner).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (w >= 0) {
    const QString text = OwnerFileText();
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
      bytes.append(char(c.unicode() & 0xFF));
      bytes.append(char(c.unicode() >> 8));
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(w, bytes.constData() + done, size_t(bytes.size() - done));
      if (n <= 0) break;
      done += n;
    }
    ::close(w);
  }
  ::fchmod(ownerFd, 0444);
}

}  // namespace

QString OwnerFileName(const QString& FileName) {
  const qsizetype delimiter = std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
  const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
  if (dot <= delimiter) return FileName + QStringLiteral(".$");
  return FileName.left(dot + 1) + QLatin1Char('$') + FileName.mid(dot + 1);
}

QString OwnerFileText() {
  const QString org = GetRegisteredOrganization();
  const QString orgText = org.isEmpty() ? QString() : QStringLiteral("(%1) ").arg(org);
  return QStringLiteral("%1 %2на компьютере %3\r").arg(GetUserOrOwnerName(), orgText, ComputerName());
}

QString ReadOwnerFileText(const QString& OwnerFile) {
  QFile file(OwnerFile);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  const QByteArray bytes = file.read(2048);
  QString text;
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t unit = char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
    if (unit == 0) break;
    text.append(QChar(unit));
  }
  qsizetype b = 0;
  qsizetype e = text.size();
  while (b < e && text[b].unicode() <= 0x20) ++b;
  while (e > b && text[e - 1].unicode() <= 0x20) --e;
  return text.mid(b, e - b);
}

std::unique_ptr<TFileLock> TFileLock::Lock(const QString& FileName) {
  QFileInfo info(FileName);
  if (FileName.isEmpty() || !info.exists() || info.isDir()) return nullptr;
  const QString owner = OwnerFileName(FileName);
  const int ownerFd = LockOwnerFile(FileName, owner);

  const int fd = ::open(Path(FileName).constData(), O_RDONLY | O_CLOEXEC);
  int code = fd < 0 ? errno : 0;
  if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    code = errno;
    ::close(fd);
  }
  if (code != 0) {
    if (ownerFd >= 0) ::close(ownerFd);  // the owner file stays for its next holder
    if (code == EWOULDBLOCK) throw EFileLockError(BusyMessage(FileName, QString()));
    throw EFileLockError(SystemErrorMessage(FileName, code));
  }

  std::unique_ptr<TFileLock> lock(new TFileLock);
  lock->FFileName = FileName;
  lock->FOwnerFileName = owner;
  lock->FStream = std::make_unique<TFileStream>(fd, FileName, QIODevice::ReadOnly);
  lock->FOwnerHandle = ownerFd;
  if (ownerFd >= 0) WriteOwnerText(ownerFd, owner);
  return lock;
}

TFileLock::~TFileLock() {
  if (FOwnerHandle >= 0) {
    // Removed while still locked, so nobody takes a file that is going away.
    ::unlink(Path(FOwnerFileName).constData());
    ::close(FOwnerHandle);
  }
}

TDateTime TFileLock::LastWriteTime() const { return FStream ? GetFileStreamDateTime(*FStream) : 0; }

}  // namespace tavex
