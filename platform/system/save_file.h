#pragma once
// A file the program writes for the user, written beside its target and
// renamed over it only once every byte is on the disk: a full disk or a
// failed write leaves the old file as it was and raises with the reason.
// QSaveFile is not used: the Qt of Debian 12 renames after a final flush
// that failed, leaving a file cut at the first block that did not fit.

#include <QIODevice>
#include <QString>

#include "platform/system/exception.h"

namespace tavex {

TAVEX_EXCEPTION(ESaveFileError, Exception);

class TSaveFile : public QIODevice {
 public:
  // Opens the temporary beside FileName (a symbolic link is followed, so the
  // file it points to is replaced); raises ESaveFileError when it cannot.
  // Mode, when given, is the new file's mode from its first byte (0600 for a
  // file of passwords); else an existing file keeps its own.
  explicit TSaveFile(const QString& FileName, int Mode = -1);
  // Without Commit the temporary goes and the target stays as it was.
  ~TSaveFile() override;

  // Writes what is buffered, syncs, and renames over the target; raises
  // ESaveFileError naming the file and the reason of the first failure.
  void Commit();
  // Drops what was written; the target stays as it was.
  void Cancel();
  // Write and raise on failure: for writers that hold the whole content.
  void WriteAll(const QByteArray& Bytes);

  const QString& FileName() const { return FFileName; }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* Data, qint64 Length) override;

 private:
  bool FlushBuffer();
  [[noreturn]] void Fail(int Code);
  void Discard();

  QString FFileName;
  QByteArray FTarget;
  QByteArray FTemporary;
  QByteArray FBuffer;
  int FFd = -1;
  // errno of the first failed write; 0 while none failed.
  int FError = 0;
};

// The whole of Bytes to FileName, aside and renamed; raises ESaveFileError.
void SaveFileContents(const QString& FileName, const QByteArray& Bytes, int Mode = -1);

}  // namespace tavex
