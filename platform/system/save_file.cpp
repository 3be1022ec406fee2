#include "platform/system/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

namespace tavex {

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

QString ReasonText(int Code) { return QString::fromLocal8Bit(std::strerror(Code)); }

}  // namespace

TSaveFile::TSaveFile(const QString& FileName, int Mode) : FFileName(FileName) {
  if (FileName.isEmpty()) throw ESaveFileError(QStringLiteral("Не задано имя файла"));
  // A link is written through: the file it names is the one replaced.
  const QFileInfo info(FileName);
  const QString target = info.isSymLink() ? info.symLinkTarget() : FileName;
  FTarget = QFile::encodeName(target);
  struct stat existing {};
  const bool exists = ::stat(FTarget.constData(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode))
    throw ESaveFileError(QStringLiteral("Не удалось записать файл \"%1\": это не обычный файл").arg(FileName));
  const QString folder = QFileInfo(target).absolutePath();
  const QString base = QFileInfo(target).fileName();
  for (int attempt = 0; attempt < 100 && FFd < 0; ++attempt) {
    FTemporary = QFile::encodeName(QStringLiteral("%1/.%2.%3~").arg(folder, base).arg(
        QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    // 0666 less the umask, as a new file gets; an existing file's own mode below.
    FFd = ::open(FTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (FFd < 0 && errno != EEXIST) break;
  }
  if (FFd < 0) {
    const int code = errno;
    throw ESaveFileError(QStringLiteral("Не удается создать файл \"%1\": %2").arg(FileName, ReasonText(code)));
  }
  if (Mode >= 0 ? ::fchmod(FFd, static_cast<mode_t>(Mode)) != 0 : exists && ::fchmod(FFd, existing.st_mode & 07777) != 0) {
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
    ::unlink(FTemporary.constData());
  }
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

void TSaveFile::Commit() {
  if (FFd < 0) throw ESaveFileError(QStringLiteral("Файл \"%1\" уже закрыт").arg(FFileName));
  if (FError || !FlushBuffer()) Fail(FError);
  // Some file systems report a write that did not reach the disk only here.
  if (::fsync(FFd) != 0 && errno != EINVAL && errno != EROFS) Fail(errno);
  const int fd = FFd;
  FFd = -1;
  if (::close(fd) != 0 && errno != EINTR) {
    const int code = errno;
    ::unlink(FTemporary.constData());
    Fail(code);
  }
  if (::rename(FTemporary.constData(), FTarget.constData()) != 0) {
    const int code = errno;
    ::unlink(FTemporary.constData());
    Fail(code);
  }
  QIODevice::close();
}

void SaveFileContents(const QString& FileName, const QByteArray& Bytes, int Mode) {
  TSaveFile file(FileName, Mode);
  file.WriteAll(Bytes);
  file.Commit();
}

}  // namespace tavex
