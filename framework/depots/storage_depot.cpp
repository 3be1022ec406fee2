#include "framework/depots/storage_depot.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <memory>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "framework/streams/property_stream_xml.h"
#include "framework/streams/stream_primitives.h"
#include "platform/automation/stream.h"
#include "platform/system/save_file.h"

namespace tavex {

namespace {

// A stream item open in a depot: the bytes of its element, which it keeps
// alive while it is open.
class TDepotStream : public QBuffer {
 public:
  TDepotStream(std::shared_ptr<TCompoundEntry> Entry, std::shared_ptr<bool> Modified, bool Writable)
      : FEntry(std::move(Entry)), FModified(std::move(Modified)) {
    setBuffer(&FEntry->Data);
    open(Writable ? QIODevice::ReadWrite : QIODevice::ReadOnly);
  }

 protected:
  qint64 writeData(const char* data, qint64 len) override {
    *FModified = true;
    return QBuffer::writeData(data, len);
  }

 private:
  std::shared_ptr<TCompoundEntry> FEntry;
  std::shared_ptr<bool> FModified;
};

}  // namespace

// ---------------------------------------------------------------------------
// Directories

TStorageDepotDir::TStorageDepotDir(TStorageDepot* Depot, std::shared_ptr<TCompoundEntry> Storage)
    : FDepot(Depot), FStorage(std::move(Storage)) {}

std::shared_ptr<TCompoundEntry> TStorageDepotDir::CreateElement(const QString& Name, bool IsStorage) {
  if (FDepot->ReadOnly()) CheckStorageResult(STG_E_ACCESSDENIED);
  if (!IsValidCompoundName(Name)) CheckStorageResult(STG_E_INVALIDNAME);
  auto e = std::make_shared<TCompoundEntry>();
  e->Name = Name;
  e->IsStorage = IsStorage;
  auto& children = FStorage->Children;
  const int existing = FStorage->IndexOf(Name);
  if (existing >= 0)
    children[size_t(existing)] = e;  // a new element replaces one of that name
  else
    children.insert(std::lower_bound(children.begin(), children.end(), e,
                                     [](const auto& a, const auto& b) { return CompoundNameLess(a->Name, b->Name); }),
                    e);
  FDepot->MarkModified();
  return e;
}

std::unique_ptr<QIODevice> TStorageDepotDir::StreamOn(const std::shared_ptr<TCompoundEntry>& Entry) {
  return std::make_unique<TDepotStream>(Entry, FDepot->ModifiedFlag(), !FDepot->ReadOnly());
}

std::unique_ptr<TDepotDir> TStorageDepotDir::CreateDir(const QString& DirName) {
  if (DirName.isEmpty()) throw Exception(QStringLiteral("Имя вложенного хранилища не задано"));
  return std::make_unique<TStorageDepotDir>(FDepot, CreateElement(DirName, true));
}

bool TStorageDepotDir::OpenDir(const QString& DirName, std::unique_ptr<TDepotDir>& Dir, bool CanCreate,
                               bool ExceptionIfFailed) {
  Dir.reset();
  if (DirName.isEmpty()) {
    if (ExceptionIfFailed) throw Exception(QStringLiteral("Имя вложенного хранилища не задано"));
    return false;
  }
  const int i = FStorage->IndexOf(DirName);
  if (i >= 0 && FStorage->Children[size_t(i)]->IsStorage) {
    Dir = std::make_unique<TStorageDepotDir>(FDepot, FStorage->Children[size_t(i)]);
  } else if (CanCreate) {
    Dir = CreateDir(DirName);
  } else if (ExceptionIfFailed) {
    CheckStorageResult(STG_E_FILENOTFOUND);
  }
  return Dir != nullptr;
}

std::unique_ptr<QIODevice> TStorageDepotDir::CreateStream(const QString& StreamName) {
  if (StreamName.isEmpty()) throw Exception(QStringLiteral("Имя вложенного потока не задано"));
  return StreamOn(CreateElement(StreamName, false));
}

bool TStorageDepotDir::OpenStream(const QString& StreamName, std::unique_ptr<QIODevice>& Stream, bool CanCreate,
                                  bool ExceptionIfFailed) {
  Stream.reset();
  if (StreamName.isEmpty()) throw Exception(QStringLiteral("Имя вложенного потока не задано"));
  const int i = FStorage->IndexOf(StreamName);
  if (i >= 0 && !FStorage->Children[size_t(i)]->IsStorage) {
    Stream = StreamOn(FStorage->Children[size_t(i)]);
  } else if (CanCreate) {
    Stream = CreateStream(StreamName);
  } else if (ExceptionIfFailed) {
    CheckStorageResult(STG_E_FILENOTFOUND);
  }
  return Stream != nullptr;
}

int32_t TStorageDepotDir::GetItemCount() { return int32_t(FStorage->Children.size()); }

void TStorageDepotDir::GetItemInfo(int32_t Index, QString& Name, TDepotItemType& ItemType) {
  Name.clear();
  ItemType = ditError;
  if (Index < 0 || size_t(Index) >= FStorage->Children.size()) return;
  const TCompoundEntry& e = *FStorage->Children[size_t(Index)];
  Name = e.Name;
  if (e.IsStorage) {
    ItemType = ditDirectory;
    return;
  }
  ItemType = ditStream;
  try {
    TPropertyStreamClass format = nullptr;
    if (DetectPropertyStreamIntf(CreateMemoryIStream(e.Data).get(), TPropertyStreamXML::IgnoreStreamType, format))
      ItemType = ditPropertyStream;
  } catch (const std::exception&) {
    // Content no format can read is a plain stream.
  }
}

QString TStorageDepotDir::GetItemName(int32_t Index) {
  if (Index < 0 || size_t(Index) >= FStorage->Children.size()) return QString();
  return FStorage->Children[size_t(Index)]->Name;
}

bool TStorageDepotDir::DeleteItem(const QString& Name) {
  if (Name.isEmpty()) throw Exception(QStringLiteral("Имя вложенного потока или хранилища не задано"));
  const int i = FStorage->IndexOf(Name);
  if (i < 0 || FDepot->ReadOnly()) return false;
  FStorage->Children.erase(FStorage->Children.begin() + i);
  FDepot->MarkModified();
  return true;
}

bool TStorageDepotDir::RenameItem(const QString& Name, const QString& NewName) {
  if (Name.isEmpty()) throw Exception(QStringLiteral("Имя вложенного потока или хранилища не задано"));
  if (NewName.isEmpty()) throw Exception(QStringLiteral("Новое имя вложенного потока или хранилища не задано"));
  const int i = FStorage->IndexOf(Name);
  if (i < 0 || FDepot->ReadOnly() || !IsValidCompoundName(NewName)) return false;
  const int other = FStorage->IndexOf(NewName);
  if (other >= 0 && other != i) return false;
  FStorage->Children[size_t(i)]->Name = NewName;
  std::sort(FStorage->Children.begin(), FStorage->Children.end(),
            [](const auto& a, const auto& b) { return CompoundNameLess(a->Name, b->Name); });
  FDepot->MarkModified();
  return true;
}

// ---------------------------------------------------------------------------
// Depot

TStorageDepot::~TStorageDepot() {
  try {
    CloseDepot();
  } catch (const std::exception& e) {
    qWarning("Depot not saved: %s", e.what());
  }
}

void TStorageDepot::OpenTree(std::shared_ptr<TCompoundEntry> Root) {
  FTree = std::move(Root);
  FRootDir = std::make_unique<TStorageDepotDir>(this, FTree);
  FModified = std::make_shared<bool>(false);
}

TGUID TStorageDepot::ClassId() {
  CheckOpen();
  return FTree->ClassId;
}

void TStorageDepot::SetClassId(const TGUID& Value) {
  CheckOpen();
  if (FReadOnly) CheckStorageResult(STG_E_ACCESSDENIED);
  FTree->ClassId = Value;
  *FModified = true;
}

int TStorageDepot::LockFile(const QString& FileName, bool Exclusive, bool Create) {
  const QByteArray path = QFile::encodeName(FileName);
  const int fd = ::open(path.constData(), (Exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC | (Create ? O_CREAT : 0), 0666);
  if (fd < 0) {
    if (errno == ENOENT) CheckStorageResult(STG_E_FILENOTFOUND);
    if (errno == EMFILE || errno == ENFILE) CheckStorageResult(STG_E_TOOMANYOPENFILES);
    CheckStorageResult(STG_E_ACCESSDENIED);
  }
  if (::flock(fd, (Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    CheckStorageResult(error == EWOULDBLOCK ? STG_E_SHAREVIOLATION : STG_E_ACCESSDENIED);
  }
  return fd;
}

void TStorageDepot::ReleaseLock() {
  if (FLock >= 0) ::close(FLock);
  FLock = -1;
}

void TStorageDepot::WriteFile(const QString& FileName, bool KeepBackup) {
  const QByteArray bytes = WriteCompoundFile(*FTree);
  // Written as every save is: in the folder its path was walked to, no
  // planted link followed, renamed over the old file once on the disk.
  std::unique_ptr<TSaveFile> file;
  try {
    file = std::make_unique<TSaveFile>(FileName);
  } catch (const ESaveFileError& e) {
    // The reason stands: a link refused by the save rule says which.
    throw EStorageResultError(STG_E_ACCESSDENIED, e.Message());
  }
  try {
    file->WriteAll(bytes);
    file->Finish();
  } catch (const ESaveFileError&) {
    CheckStorageResult(STG_E_MEDIUMFULL);
  }
  // The old file keeps a second name made in the walked folder before the
  // new one takes its name, so a name in the path is never looked up again.
  if (KeepBackup && !file->Backup(DepotBackupFileName(FileName)))
    throw EStorageResultError(STG_E_ACCESSDENIED,
                              QStringLiteral("Невозможно сохранить данные в существующий файл %1").arg(FileName));
  try {
    file->Rename();
  } catch (const ESaveFileError&) {
    CheckStorageResult(STG_E_ACCESSDENIED);
  }
}

void TStorageDepot::CreateDepot(const QString& FileName, bool CreateBackupFile) {
  CloseDepot();
  const QFileInfo info(FileName);
  // Another depot holding the file keeps it.
  if (info.exists()) ::close(LockFile(FileName, true, false));
  // Folders are made only where the save may write: a planted link on the
  // way is refused before a folder is made behind it.
  QString refusal;
  SaveTargetPath(FileName, false, refusal);
  if (!refusal.isEmpty())
    throw EStorageResultError(STG_E_ACCESSDENIED,
                              QStringLiteral("Не удалось записать файл \"%1\": %2").arg(FileName, refusal));
  if (!QDir().mkpath(info.absolutePath())) CheckStorageResult(STG_E_ACCESSDENIED);
  auto root = std::make_shared<TCompoundEntry>();
  root->IsStorage = true;
  root->Name = QStringLiteral("Root Entry");
  OpenTree(root);
  try {
    WriteFile(FileName, CreateBackupFile);
    FLock = LockFile(FileName, true, false);
  } catch (...) {
    FRootDir.reset();
    FTree.reset();
    throw;
  }
  FFileName = FileName;
  FReadOnly = false;
  FInMemory = false;
}

void TStorageDepot::OpenDepot(const QString& FileName, bool OpenAsReadOnly, bool CanCreate, bool* CreatedNew) {
  CloseDepot();
  if (CreatedNew) *CreatedNew = false;
  if (!QFileInfo::exists(FileName)) {
    if (!CanCreate)
      throw EStorageResultError(STG_E_FILENOTFOUND, QStringLiteral("Файл %1 не найден").arg(FileName));
    CreateDepot(FileName, true);
    if (CreatedNew) *CreatedNew = true;
    return;
  }
  const int fd = LockFile(FileName, !OpenAsReadOnly, false);
  std::shared_ptr<TCompoundEntry> root;
  try {
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) CheckStorageResult(STG_E_ACCESSDENIED);
    if (file.size() > std::numeric_limits<int32_t>::max()) CheckStorageResult(STG_E_INSUFFICIENTMEMORY);
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size()) CheckStorageResult(STG_E_READFAULT);
    root = ReadCompoundFile(bytes);
  } catch (const EStorageResultError& e) {
    ::close(fd);
    // Only a file that is no compound file at all is set aside and replaced.
    if (!CanCreate || e.ErrorCode() != STG_E_FILEALREADYEXISTS) throw;
    CreateDepot(FileName, true);
    if (CreatedNew) *CreatedNew = true;
    return;
  }
  OpenTree(root);
  FLock = fd;
  FFileName = FileName;
  FReadOnly = OpenAsReadOnly;
  FInMemory = false;
}

void TStorageDepot::SaveAs(const QString& NewFileName) {
  CheckOpen();
  const QFileInfo info(NewFileName);
  // A file another depot holds is not replaced.
  if (info.exists()) ::close(LockFile(NewFileName, true, false));
  WriteFile(NewFileName);
  const int fd = LockFile(NewFileName, true, false);
  ReleaseLock();
  FLock = fd;
  FFileName = NewFileName;
  FReadOnly = false;
  FInMemory = false;
  *FModified = false;
}

void TStorageDepot::Commit() {
  CheckOpen();
  if (FInMemory || FReadOnly) return;
  WriteFile(FFileName);
  // The lock moves to the new file.
  const int fd = LockFile(FFileName, true, false);
  ReleaseLock();
  FLock = fd;
  *FModified = false;
}

void TStorageDepot::CloseDepot() {
  std::exception_ptr failure;
  if (FRootDir && *FModified && !FInMemory && !FReadOnly) {
    try {
      Commit();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  FFileName.clear();
  FReadOnly = true;
  FRootDir.reset();
  FTree.reset();
  ReleaseLock();
  FInMemory = false;
  *FModified = false;
  if (failure) std::rethrow_exception(failure);
}

void TStorageDepot::CreateDepotInMemory() {
  CloseDepot();
  auto root = std::make_shared<TCompoundEntry>();
  root->IsStorage = true;
  root->Name = QStringLiteral("Root Entry");
  OpenTree(root);
  FInMemory = true;
  FReadOnly = false;
}

void TStorageDepot::OpenDepotFromBinaryStream(QIODevice* Stream, int64_t SizeInStream) {
  CloseDepot();
  if (!Stream) CheckStorageResult(STG_E_INVALIDPOINTER);
  const int64_t rest = Stream->isSequential() ? SizeInStream : Stream->size() - Stream->pos();
  if (SizeInStream <= 0 || SizeInStream > rest) SizeInStream = rest;
  if (SizeInStream > std::numeric_limits<int32_t>::max()) CheckStorageResult(STG_E_INSUFFICIENTMEMORY);
  OpenDepotFromBytes(Stream->read(SizeInStream));
}

void TStorageDepot::OpenDepotFromBytes(const QByteArray& Bytes) {
  CloseDepot();
  OpenTree(ReadCompoundFile(Bytes));
  FInMemory = true;
  FReadOnly = false;
}

QByteArray TStorageDepot::SaveToBytes() {
  CheckOpen();
  return WriteCompoundFile(*FTree);
}

void TStorageDepot::SaveToBinaryStream(QIODevice* Stream) {
  CheckOpen();
  if (!FInMemory && !FReadOnly) Commit();
  const QByteArray bytes = SaveToBytes();
  WriteBuffer(*Stream, bytes.constData(), bytes.size());
}

std::unique_ptr<TStorageDepot> CreateMemoryDepot() {
  auto d = std::make_unique<TStorageDepot>();
  d->CreateDepotInMemory();
  return d;
}

std::unique_ptr<TStorageDepot> OpenDepotFromStream(QIODevice* Stream) {
  auto d = std::make_unique<TStorageDepot>();
  d->OpenDepotFromBinaryStream(Stream, 0);
  return d;
}

std::unique_ptr<TStorageDepot> OpenDepotFromBytes(const QByteArray& Bytes) {
  auto d = std::make_unique<TStorageDepot>();
  d->OpenDepotFromBytes(Bytes);
  return d;
}

}  // namespace tavex
