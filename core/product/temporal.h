#pragma once
// The maker's private folder under the user's temporary folder: unique file
// names, files deleted on close, and its clean-up while none of the maker's
// programs uses it.
//
// Every process that asks for the folder holds a shared lock on its file
// ".running" for as long as it lives; the folder is free when no other
// process holds one (the counterpart of looking for other "Tavex" windows).

#include <QString>
#include <cstdint>

namespace tavex {

// A file descriptor; InvalidHandleValue when a file could not be made.
using THandle = int;
constexpr THandle InvalidHandleValue = -1;

class Temporal {
 public:
  Temporal() = delete;

  // <temporary folder>/TavexSoft, created when missing (0700), without a
  // trailing delimiter; when that name belongs to another user or is not a
  // plain folder, $XDG_RUNTIME_DIR/TavexSoft where the user has that
  // private folder, else a folder made for this process alone (mkdtemp,
  // <temporary folder>/TavexSoft-<uid>-XXXXXX) and removed when it ends.
  // Raises when no folder can be made.
  static QString GetTmpFilePath();
  // Removes the folders made for this process alone, with what they hold;
  // done when the process ends.
  static void RemoveProcessFolders();

  // A new unique name "<first three characters of Prefix><4 hex digits>.tmp"
  // in GetTmpFilePath; the file is created empty so that the name stays taken.
  static QString GetTmpFileName();
  static QString GetTmpFileName(const QString& Prefix);
  // The same with the extension replaced (Extension with its dot, ".BLB"):
  // the ".tmp" file stays as the placeholder, the name returned does not exist.
  static QString GetTmpFileName(const QString& Prefix, const QString& Extension);
  static QString GetTmpFileNameInFolder(const QString& Folder, const QString& Prefix);

  // A file for reading and writing at any position, private to the process;
  // it is gone when the handle is closed (its name is removed at once).
  static THandle CreateTemporalFile(const QString& FileName);
  static THandle CreateTemporalFile(const QString& Prefix, const QString& Extension);
  static THandle CreateTemporalFile();

  // A new folder of its own below GetTmpFilePath, open to the user only
  // (0700). Raises when it cannot be made.
  static QString CreatePrivateTmpFolder();
  // Bytes written under the base name of StoredName (any folder part of the
  // stored name is dropped; a name of dots only or none becomes "document")
  // into a new private folder, the file open to the user only (0600): its
  // path. Raises when it cannot be written.
  static QString WritePrivateTmpFile(const QString& StoredName, const QByteArray& Bytes);

  static bool IsTmpFilePathFree();
  // -1 while the folder is not free; else deletes the files in it (not its
  // sub-folders) and returns how many there were.
  static int32_t ClearTmpPath();
};

}  // namespace tavex
