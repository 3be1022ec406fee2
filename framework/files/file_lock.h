#pragma once
// Locks on files shared between users and computers. A lock is two advisory
// locks (flock) taken together: an exclusive one on the owner file beside
// the file ("map.$gdi" for "map.gdi"), whose text names who holds the lock,
// and a shared one on the file itself, which keeps out every writer that
// honours the platform's file-stream sharing (TFileStream). Programs that
// take no flock locks can still write the file.
//
// An owner file whose holder has ended is no longer locked, so the next lock
// takes it over and rewrites its text.

#include <QString>
#include <memory>

#include "platform/system/datetime.h"
#include "platform/system/exception.h"

namespace tavex {

class TFileStream;

TAVEX_EXCEPTION(EFileLockError, Exception);

class TFileLock {
 public:
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  // Nil when no file of that name exists; EFileLockError when another
  // holder has it ("... занят другим приложением" with the holder named by
  // the owner file) or the system refuses.
  static std::unique_ptr<TFileLock> Lock(const QString& FileName);

  const QString& FileName() const { return FFileName; }
  // The locked file's last-write time, read through the held handle; 0 when
  // it cannot be had.
  TDateTime LastWriteTime() const;
  // The stream that holds the file open for reading.
  TFileStream& Stream() const { return *FStream; }
  // Whether the owner file could be written.
  bool HasOwnerFile() const { return FOwnerHandle >= 0; }

 private:
  TFileLock() = default;

  QString FFileName;
  QString FOwnerFileName;
  std::unique_ptr<TFileStream> FStream;
  int FOwnerHandle = -1;  // holds the exclusive lock on the owner file
};

// map.gdi -> map.$gdi; "data" and "data." -> "data.$".
QString OwnerFileName(const QString& FileName);
// The text an owner file holds: "user (organisation) на компьютере host\r".
QString OwnerFileText();
// The owner file's text up to its first zero code unit, trimmed; empty when
// it cannot be read.
QString ReadOwnerFileText(const QString& OwnerFile);

}  // namespace tavex
