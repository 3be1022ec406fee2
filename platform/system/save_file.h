#pragma once
// A file the program writes for the user, written beside its target and
// renamed over it only once every byte is on the disk: a full disk or a
// failed write leaves the old file as it was and raises with the reason.
// QSaveFile is not used: the Qt of Debian 12 renames after a final flush
// that failed, leaving a file cut at the first block that did not fit.

#include <sys/types.h>

#include <QIODevice>
#include <QString>
#include <functional>

#include "platform/system/exception.h"

namespace tavex {

TAVEX_EXCEPTION(ESaveFileError, Exception);

class TSaveFile : public QIODevice {
 public:
  // Opens the temporary beside FileName (a symbolic link is followed, so the
  // file it points to is replaced, unless SaveLinkRefusal refuses it or a
  // link among the folders of the path); raises ESaveFileError when it
  // cannot.
  // Mode, when given, is the new file's mode from its first byte (0600 for a
  // file of passwords); else an existing file of the user keeps its own.
  // With slReplace a link at the last name is not followed: the name itself
  // is replaced, as a writer that renames the temporary itself (Finish)
  // does; the folders' links are judged all the same.
  enum TLinks { slFollow, slReplace };
  explicit TSaveFile(const QString& FileName, int Mode = -1, TLinks Links = slFollow);
  // Without Commit the temporary goes and the target stays as it was.
  ~TSaveFile() override;

  // Writes what is buffered, syncs, and renames over the target; raises
  // ESaveFileError naming the file and the reason of the first failure.
  void Commit();
  // Writes what is buffered, syncs and closes the temporary, leaving it
  // under TemporaryName() for a writer that replaces several files together
  // and renames them itself; raises as Commit does. Until Release the
  // temporary still goes with this object.
  void Finish();
  const QString& TemporaryName() const { return FTemporaryName; }
  // Renames the finished temporary over the target, in the folder the save
  // found when it was opened (so a link swapped into the path since is not
  // followed); raises as Commit does.
  void Rename();
  // The folder the temporary is in (an O_PATH descriptor), for a writer
  // that puts other files beside it by their names alone (*at calls).
  int Folder() const { return FFolder; }
  // The finished temporary opened again for reading and writing (the
  // caller closes it), in the folder the save walked to: for a writer that
  // needs a file it can seek in; raises as Commit does.
  int ReopenTemporary();
  // Makes BackupFileName (a name beside the target) a second name of the
  // existing target, or a copy where links are not possible, in the folder
  // the save walked to; false when there was a file and no backup was made.
  bool Backup(const QString& BackupFileName);
  // The temporary was renamed by the caller: it is no longer removed.
  void Release() { FTemporary.clear(); }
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
  int FFolder = -1;       // the target's folder, held open from the walk
  QByteArray FTarget;     // the last name, in FFolder
  QByteArray FTemporary;  // the temporary's name, in FFolder
  QString FTemporaryName;
  QByteArray FBuffer;
  int FFd = -1;
  // errno of the first failed write; 0 while none failed.
  int FError = 0;
};

// The whole of Bytes to FileName, aside and renamed; raises ESaveFileError.
void SaveFileContents(const QString& FileName, const QByteArray& Bytes, int Mode = -1);

// Why a save must not follow the symbolic link Link (its lstat in LinkStat),
// or an empty string when it may: in a folder other accounts may write, a
// link owned by anyone but this user (or root) could have been planted there
// to make the save replace, or make, another file of the user; the folder's
// owner, when another account, is no exception. The kernel's own rule
// (protected_symlinks) trusts the folder's owner, covers sticky
// world-writable folders only, and may be off.
QString SaveLinkRefusal(const QString& Link, uid_t LinkOwner);

// The path a save of FileName writes, every symbolic link on it resolved,
// its folders' and (with FollowLast) its last name's: empty, with the
// reason in Refusal, at a link SaveLinkRefusal refuses or a chain too long.
QString SaveTargetPath(const QString& FileName, bool FollowLast, QString& Refusal);

// Opens FileName in place (Flags of open(2); O_NOFOLLOW and O_CLOEXEC are
// added) in the folder its path walks to, every link on the way judged as a
// save judges it: for a writer that appends or keeps the file's identity.
// Only a regular file of this user with one name is written into; another
// account's file, or one with a second name, is replaced by a new file (its
// content copied unless O_TRUNC is given) renamed over it.
// -1 with errno set on failure; a link refused, or a file that could not be
// replaced, gives its reason in Refusal.
int OpenSaveTarget(const QString& FileName, int Flags, mode_t Mode, QString& Refusal);

// The reason of a failed file operation in the user's words, for the
// common errno values; the C library's own text goes to the log.
QString FileErrorText(int Code);
// Where FileErrorText sends the C library's text: the execution log listens.
// A plain function, as the registry's report handler is: a module that sets
// it and is unloaded leaves nothing allocated behind.
using TFileErrorLog = void (*)(const QString& Text);
void SetFileErrorLog(TFileErrorLog Log);

}  // namespace tavex
