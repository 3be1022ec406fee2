#pragma once
// A real full file system for tests of writers: a small tmpfs mounted in a
// private folder, filled until Free bytes are left. Mounting needs root (or
// CAP_SYS_ADMIN); where it is refused the test skips, naming the reason.
//
//   TFullDisk disk;
//   TAVEX_REQUIRE_FULL_DISK(disk);
//   disk.Put("old.xml", "<a/>");
//   disk.Fill();  // from here on nothing more fits

#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace tavex::testing {

class TFullDisk {
 public:
  explicit TFullDisk(int SizeKiB = 64) {
    const QByteArray where = QFile::encodeName(FDir.path());
    const QByteArray options = "size=" + QByteArray::number(SizeKiB) + "k,mode=0755";
    if (::mount("tavex-full-disk", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
      const int code = errno;
      FReason = QStringLiteral("mount -t tmpfs refused: %1 (needs root or CAP_SYS_ADMIN)")
                    .arg(QString::fromLocal8Bit(std::strerror(code)));
      return;
    }
    FMounted = true;
  }
  ~TFullDisk() {
    if (FMounted) ::umount2(QFile::encodeName(FDir.path()).constData(), MNT_DETACH);
  }
  TFullDisk(const TFullDisk&) = delete;
  TFullDisk& operator=(const TFullDisk&) = delete;

  bool Mounted() const { return FMounted; }
  const QString& Reason() const { return FReason; }
  QString Path(const QString& Name) const { return FDir.filePath(Name); }
  // Files the folder holds (the temporaries of a failed write must be gone).
  QStringList Files() const {
    return QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  }
  void Put(const QString& Name, const QByteArray& Bytes) const {
    QFile f(Path(Name));
    if (!f.open(QIODevice::WriteOnly) || f.write(Bytes) != Bytes.size() || !f.flush())
      ADD_FAILURE() << "cannot write " << Name.toStdString();
  }
  QByteArray Read(const QString& Name) const {
    QFile f(Path(Name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Fills the file system with a filler file until at most Free bytes are
  // left (tmpfs counts whole pages).
  void Fill(qint64 Free = 0) const {
    QFile f(Path(QStringLiteral("filler")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray page(4096, 'f');
    while (f.write(page) == page.size()) {
    }
    f.close();
    if (Free > 0) f.resize(f.size() - ((Free + 4095) / 4096) * 4096);
  }

 private:
  QTemporaryDir FDir;
  bool FMounted = false;
  QString FReason;
};

}  // namespace tavex::testing

#define TAVEX_REQUIRE_FULL_DISK(disk)                                                                 \
  do {                                                                                                \
    if (!(disk).Mounted()) {                                                                          \
      GTEST_SKIP() << (disk).Reason().toStdString();                                                  \
    }                                                                                                 \
  } while (0)
