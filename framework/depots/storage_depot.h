#pragma once
// The depot on a compound file: the depot is the root storage, a directory a
// storage, a stream item a stream. The file is read whole when opened and
// written whole by Commit (and when a modified depot closes) to a temporary
// file beside it that is then renamed over it. A read-only open holds a
// shared lock on the file, a read-write one an exclusive lock; a depot that
// meets a lock it cannot share fails with STG_E_SHAREVIOLATION. A depot can
// also live in memory and be read from and written to any stream object.

#include "framework/depots/depot.h"

namespace tavex {

class TStorageDepot;

class TStorageDepotDir : public TDepotDir {
 public:
  TStorageDepotDir(TStorageDepot* Depot, std::shared_ptr<TCompoundEntry> Storage);

  const std::shared_ptr<TCompoundEntry>& Storage() const { return FStorage; }

  std::unique_ptr<TDepotDir> CreateDir(const QString& DirName) override;
  bool OpenDir(const QString& DirName, std::unique_ptr<TDepotDir>& Dir, bool CanCreate,
               bool ExceptionIfFailed) override;
  std::unique_ptr<QIODevice> CreateStream(const QString& StreamName) override;
  bool OpenStream(const QString& StreamName, std::unique_ptr<QIODevice>& Stream, bool CanCreate,
                  bool ExceptionIfFailed) override;
  int32_t GetItemCount() override;
  void GetItemInfo(int32_t Index, QString& Name, TDepotItemType& ItemType) override;
  bool DeleteItem(const QString& Name) override;
  bool RenameItem(const QString& Name, const QString& NewName) override;
  QString GetItemName(int32_t Index) override;

 private:
  // A new element in place of any of that name; raises as the storage would.
  std::shared_ptr<TCompoundEntry> CreateElement(const QString& Name, bool IsStorage);
  std::unique_ptr<QIODevice> StreamOn(const std::shared_ptr<TCompoundEntry>& Entry);

  TStorageDepot* FDepot;
  std::shared_ptr<TCompoundEntry> FStorage;
};

class TStorageDepot : public TDepot {
 public:
  TStorageDepot() = default;
  // Commits a modified depot; a failure is only logged here.
  ~TStorageDepot() override;

  TStorageDepotDir* RootDir() { return FRootDir.get(); }
  TDepotDir* Root() override { return FRootDir.get(); }
  TGUID ClassId() override;
  void SetClassId(const TGUID& Value) override;
  void CreateDepot(const QString& FileName, bool CreateBackupFile) override;
  // A file that is no compound file is moved to the "~" backup and replaced
  // when CanCreate is set; every other failure raises with its code.
  void OpenDepot(const QString& FileName, bool OpenAsReadOnly, bool CanCreate, bool* CreatedNew = nullptr) override;
  // Written to a temporary file beside NewFileName, then renamed over it.
  void SaveAs(const QString& NewFileName) override;
  // Commits a modified file depot, then closes; the commit's failure raises
  // after the depot is closed.
  void CloseDepot() override;
  void Commit() override;

  void CreateDepotInMemory();
  // The compound file in the next SizeInStream bytes of Stream (<= 0: the
  // rest of it); changes stay in memory.
  void OpenDepotFromBinaryStream(QIODevice* Stream, int64_t SizeInStream);
  // The compound file of the bytes, read without a copy of them; changes stay
  // in memory.
  void OpenDepotFromBytes(const QByteArray& Bytes);
  void SaveToBinaryStream(QIODevice* Stream);
  // The depot's compound file as bytes.
  QByteArray SaveToBytes();

  bool InMemory() const { return FInMemory; }
  // Directory operations and writes to its streams mark the depot changed.
  void MarkModified() { *FModified = true; }
  // The flag that open streams set when written; shared, as a stream may outlive the depot.
  const std::shared_ptr<bool>& ModifiedFlag() const { return FModified; }

 private:
  void OpenTree(std::shared_ptr<TCompoundEntry> Root);
  // Writes the tree to FileName through a temporary file beside it.
  // With KeepBackup an existing file stays as the backup (a second name).
  void WriteFile(const QString& FileName, bool KeepBackup = false);
  // Takes the file's lock; STG_E_SHAREVIOLATION when another holds it against us.
  static int LockFile(const QString& FileName, bool Exclusive, bool Create);
  void ReleaseLock();

  std::shared_ptr<TCompoundEntry> FTree;
  std::unique_ptr<TStorageDepotDir> FRootDir;
  int FLock = -1;
  bool FInMemory = false;
  std::shared_ptr<bool> FModified = std::make_shared<bool>(false);
};

std::unique_ptr<TStorageDepot> CreateMemoryDepot();
std::unique_ptr<TStorageDepot> OpenDepotFromStream(QIODevice* Stream);
std::unique_ptr<TStorageDepot> OpenDepotFromBytes(const QByteArray& Bytes);

}  // namespace tavex
