/*
 * Adapts depots, directories and streams to backend objects made by creators registered under a
 * type name. Directory calls go straight to the backend, while a stream's content is read whole
 * when it is opened, edited in memory and handed back once, at Flush or destruction. A Commit
 * therefore takes in only streams already flushed or destroyed. A non-null FRoot marks a depot as
 * open, and closing commits first.
 */
#include "framework/depots/db_depot.h"

#include <QHash>
#include <mutex>

namespace tavex {

namespace {
// Lock guards Types; hold it for lookups and changes, not while a creator runs.
struct TManagedRegistry {
  std::mutex Lock;
  QHash<QString, TManagedCreator> Types;
};
TManagedRegistry& ManagedRegistry() {
  // Built on first call, so registering from another file's static initializer works whatever the
  // initialization order.
  static TManagedRegistry r;
  return r;
}
}  // namespace

void RegisterManagedType(const QString& TypeName, TManagedCreator Creator) {
  std::lock_guard lock(ManagedRegistry().Lock);
  // Registering a name again replaces its earlier creator.
  ManagedRegistry().Types.insert(TypeName, std::move(Creator));
}

void UnregisterManagedType(const QString& TypeName) {
  std::lock_guard lock(ManagedRegistry().Lock);
  ManagedRegistry().Types.remove(TypeName);
}

bool IsDotNet20Installed() { return false; }

ComPtr<IUnknown> CreateManagedObject(const QString& TypeName, const QString& AssemblyName, const TGUID& IID) {
  TManagedCreator creator;
  {
    // The creator is copied out and run after the lock is released: the mutex is not recursive, so
    // a creator that itself registers or creates a type would otherwise deadlock.
    std::lock_guard lock(ManagedRegistry().Lock);
    if (ManagedRegistry().Types.isEmpty()) throw Exception(QStringLiteral("Отсутствует .NET Framework 2.0"));
    // An unknown name gives an empty function, which ends in the same error as a creator returning
    // null.
    creator = ManagedRegistry().Types.value(TypeName);
  }
  ComPtr<IUnknown> object = creator ? creator() : ComPtr<IUnknown>();
  if (!object)
    throw Exception(QStringLiteral("Невозможно создать экземпляр класса %1 из сборки %2").arg(TypeName, AssemblyName));
  if (!Supports(object.get(), IID))
    throw Exception(QStringLiteral("Невозможно получить доступ к классу %1 из сборки %2 (возможно, для класса %1 не "
                                   "указан атрибут COMVisible)")
                        .arg(TypeName, AssemblyName));
  return object;
}

// ---------------------------------------------------------------------------

TDBStream::TDBStream(ComPtr<IDepotStream> ABytes) : FDBStream(std::move(ABytes)) {
  FDBStream->GetData(FContent);
  // The buffer must be set before open, as QBuffer refuses to change it while open. ReadWrite
  // keeps the loaded content and starts at position 0.
  setBuffer(&FContent);
  open(QIODevice::ReadWrite);
}

void TDBStream::Flush() {
  if (!FDBStream) return;
  // Moving the pointer out first makes this a one-time step: after a Flush, even one that raised,
  // the destructor sends nothing more, and later writes stay in memory.
  ComPtr<IDepotStream> s = std::move(FDBStream);
  s->SetData(FContent);
  s->Close();
}

TDBStream::~TDBStream() {
  // An exception leaving a destructor would end the program, so callers who must know whether
  // saving worked call Flush themselves.
  try {
    Flush();
  } catch (const std::exception& e) {
    qWarning("Depot stream not saved: %s", e.what());
  }
}

// ---------------------------------------------------------------------------

TDBDepotDir::TDBDepotDir(ComPtr<IDepotDir> DepotDir) : FDepotDir(std::move(DepotDir)) {}

TDBDepotDir::~TDBDepotDir() {
  try {
    if (FDepotDir) FDepotDir->Close();
  } catch (const std::exception& e) {
    qWarning("Depot directory not closed: %s", e.what());
  }
}

std::unique_ptr<TDepotDir> TDBDepotDir::CreateDir(const QString& DirName) {
  // The result is ignored, since having nothing to delete is fine here.
  FDepotDir->DeleteItem(DirName);
  ComPtr<IDepotDir> dir;
  FDepotDir->CreateDir(DirName, dir);
  return std::make_unique<TDBDepotDir>(dir);
}

bool TDBDepotDir::OpenDir(const QString& DirName, std::unique_ptr<TDepotDir>& Dir, bool CanCreate,
                          bool ExceptionIfFailed) {
  // Lets go of the caller's previous directory, closing it before the backend opens the new one,
  // and leaves Dir null if the call raises.
  Dir.reset();
  ComPtr<IDepotDir> dir;
  if (FDepotDir->OpenDir(DirName, dir, CanCreate, ExceptionIfFailed) && dir) Dir = std::make_unique<TDBDepotDir>(dir);
  return Dir != nullptr;
}

std::unique_ptr<QIODevice> TDBDepotDir::CreateStream(const QString& StreamName) {
  FDepotDir->DeleteItem(StreamName);
  ComPtr<IDepotStream> stream;
  FDepotDir->CreateStream(StreamName, stream);
  return std::make_unique<TDBStream>(stream);
}

bool TDBDepotDir::OpenStream(const QString& StreamName, std::unique_ptr<QIODevice>& Stream, bool CanCreate,
                             bool ExceptionIfFailed) {
  Stream.reset();
  ComPtr<IDepotStream> stream;
  if (FDepotDir->OpenStream(StreamName, stream, CanCreate, ExceptionIfFailed) && stream)
    Stream = std::make_unique<TDBStream>(stream);
  return Stream != nullptr;
}

int32_t TDBDepotDir::GetItemCount() { return FDepotDir->GetItemCount(); }

void TDBDepotDir::GetItemInfo(int32_t Index, QString& Name, TDepotItemType& ItemType) {
  uint8_t type = 0;
  FDepotDir->GetItemInfo(Index, Name, type);
  // The backend's number is unsigned, so one upper bound is enough; anything above the last known
  // type becomes ditError.
  ItemType = type <= ditPropertyStream ? TDepotItemType(type) : ditError;
}

bool TDBDepotDir::DeleteItem(const QString& Name) { return FDepotDir->DeleteItem(Name); }
bool TDBDepotDir::RenameItem(const QString& Name, const QString& NewName) {
  return FDepotDir->RenameItem(Name, NewName);
}

// ---------------------------------------------------------------------------

TDBDepot::TDBDepot()
    : FDepot(CreateManagedObject(QStringLiteral("Tavex.Depot.Depot"), QStringLiteral("Tavex.Depot, Version=1.0.0.0"),
                                 IDepot::IID)
                 .As<IDepot>()) {}

TDBDepot::TDBDepot(ComPtr<IDepot> Depot) : FDepot(std::move(Depot)) {}

TDBDepot::~TDBDepot() {
  try {
    CloseDepot();
  } catch (const std::exception& e) {
    qWarning("Database depot not closed: %s", e.what());
  }
}

TGUID TDBDepot::ClassId() {
  throw EStorageException(QStringLiteral("Идентификатор класса недоступен для документа в базе данных"));
}

// Raises through ClassId, so reading and setting fail with the same message.
void TDBDepot::SetClassId(const TGUID&) { ClassId(); }

void TDBDepot::CreateDepot(const QString& FileName, bool) {
  CloseDepot();
  FDepot->Create(FileName);
  try {
    ComPtr<IDepotDir> root;
    FDepot->GetRoot(root);
    FRoot = std::make_unique<TDBDepotDir>(root);
    FFileName = FileName;
    FReadOnly = false;
  } catch (...) {
    CloseDepot();
    throw;
  }
}

void TDBDepot::OpenDepot(const QString& FileName, bool OpenAsReadOnly, bool CanCreate, bool* CreatedNew) {
  CloseDepot();
  bool created = false;
  FDepot->Open(FileName, OpenAsReadOnly, CanCreate, created);
  try {
    ComPtr<IDepotDir> root;
    FDepot->GetRoot(root);
    FRoot = std::make_unique<TDBDepotDir>(root);
    FFileName = FileName;
    FReadOnly = OpenAsReadOnly;
    // Written only once the root is in place; on an exception the caller's variable keeps its
    // value.
    if (CreatedNew) *CreatedNew = created;
  } catch (...) {
    CloseDepot();
    throw;
  }
}

void TDBDepot::SaveAs(const QString&) { throw EStorageException(QStringLiteral("Ошибка сохранения в другой файл")); }

void TDBDepot::Commit() {
  FDepot->CheckOpen();
  FDepot->Commit();
}

void TDBDepot::CloseDepot() {
  // Makes repeated closing harmless, including from the destructor and before the first open.
  if (!FRoot) return;
  // Comes before any state is cleared: if it raises, the root and file name are still there.
  FDepot->Commit();
  FFileName.clear();
  FReadOnly = true;
  // Destroying the root closes its backend directory, which has to happen before the depot itself
  // closes.
  FRoot.reset();
  FDepot->Close();
}

}  // namespace tavex
