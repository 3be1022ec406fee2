/*
 * Keeps one shared client for a file however many users open it, so all of them work on the same
 * data object. The manager picks a creator by file type, finds clients by a key made from the
 * name, and opens, creates or loads them; the client then holds the data, the file lock and the
 * recorded size and time that reveal a change by someone else. Opening or creating gives one use,
 * Copy adds one, and Close takes one away and deletes the client when none is left. An internal
 * client has no file and keeps its bytes in FInternal. Saving lets go of the client's own lock,
 * writes, records the new size and time, and then locks again.
 */
#include "framework/files/file_manager.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMdiArea>
#include <QWidget>
#include <algorithm>
#include <map>
#include <mutex>
#include <typeinfo>

#include "core/product/paths.h"
#include "framework/depots/depot.h"
#include "framework/files/file_lock.h"
#include "framework/files/file_names.h"
#include "framework/files/mount_table.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "platform/ui/dialogs.h"

namespace tavex {

// Minus one is no index into the type table: FileTypeInfo answers null for it, and FileTypeOf
// returns it when no extension matches.
TFileType RasterFileType = -1;

namespace {

QString WrongClientText() { return QStringLiteral("Неверный тип клиента менеджера файлов"); }
QString InUseText(const QString& name) {
  return QStringLiteral("Файл \"%1\" в настоящее время используется").arg(name);
}
QString LockedSaveText(const QString& name, const QString& reason) {
  return QStringLiteral(
             "Невозможно сохранение данных в файл %1, т.к. этот файл заблокирован другим пользователем от изменений. "
             "Выберите для сохранения другой файл.\r(%2)")
      .arg(name, reason);
}

// The folder of a root path with its delimiter, as relative names need it.
QString RootFolder(const QString& RootPath) {
  // An empty root stays empty, since adding a slash would turn "no root" into the root of the file
  // system.
  if (RootPath.isEmpty() || RootPath.endsWith(QLatin1Char('/')) || RootPath.endsWith(QLatin1Char('\\')))
    return RootPath;
  return RootPath + QLatin1Char('/');
}

// The name a client uses for a file: a name in another letter case than
// the disk's is brought to the disk's case; depot and Windows names stay.
QString ClientFileName(const QString& name) {
  if (name.isEmpty() || IsDBDepotFileName(name) || IsWindowsAbsoluteName(name)) return name;
  return ExpandFileNameCase(name);
}

// State shared by the hook functions at the end, read and changed under Mutex. Cookies grow and
// the map is ordered by them, so listeners are called in the order they were added.
struct THooks {
  std::mutex Mutex;
  TDataClientLayersHook Layers;
  std::map<int32_t, TDataModifiedListener> Listeners;
  int32_t NextCookie = 1;
};
// Built at first use, so registering a hook works even during the start-up of static objects
// elsewhere.
THooks& Hooks() {
  static THooks hooks;
  return hooks;
}

// True only while the active window has an MDI area with an active child window. With the
// application in the background, or a dialog without such an area in front, the check for changed
// files is put off.
bool DefaultCanCheckChangedFiles() {
  QWidget* window = QApplication::activeWindow();
  if (!window) return false;
  const auto areas = window->findChildren<QMdiArea*>();
  for (QMdiArea* area : areas)
    if (area->activeSubWindow()) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Creator defaults

QVariant TDataClientCreator::LoadClientVariantFromStream(QIODevice&, const QString&) { return QVariant(); }
// Reads nothing and returns a null variant. A creator whose data writes extra items through
// IClientVariantWriter has to override this to get them back.
QVariant TDataClientCreator::LoadClientVariantFrom(TPropertyStream&, const QString&) { return QVariant(); }

// ---------------------------------------------------------------------------
// Registry

TFileManager::TFileManager() {
  struct TBuiltIn {
    const char16_t* Ext;
    const char16_t* Prefix;
    const char16_t* FileName;
    const char16_t* FileNames;
    const char16_t* Title;
  };
  // A row's position becomes its type number, and the numbers set after the loop rely on it:
  // ".xfs" is the fourth row, hence 3, and ".wmf" the eighth, hence 7. Add new rows at the end, or
  // change those numbers too.
  static const TBuiltIn builtIn[] = {
      {u".ggd", u"Grid", u"Файл описания рельефа", u"Описания рельефа", u"Выбор файла описания рельефа"},
      {u".frame", u"Frame", u"Файл рамки оформления", u"Рамки оформления", u"Выбор файла рамки оформления"},
      {u".renderer", u"Renderer", u"Файл визуализатора", u"Визуализаторы", u"Выбор файла визуализатора"},
      {u".xfs", u"ExSymbol", u"Файл ex-шрифта символов", u"Ex-шрифты символов", u"Выбор файла ex-шрифта символов"},
      {u".xfl", u"ExLine", u"Файл ex-шрифта линий", u"Ex-шрифты линий", u"Выбор файла ex-шрифта линий"},
      {u".xfp", u"ExFill", u"Файл ex-шрифта заливок", u"Ex-шрифты заливок", u"Выбор файла ex-шрифта заливок"},
      {u".emf", u"Metafile", u"Расширенный метафайл EMF", u"Расширенные метафайлы EMF",
       u"Выбор расширенного метафайла EMF"},
      {u".wmf", u"Metafile", u"Метафайл WMF", u"Метафайлы WMF", u"Выбор метафайла WMF"},
      {u".exe", u"Exe", u"Выполняемый файлы Windows", u"Выполняемые файлы Windows",
       u"Выбор выполняемого файла Windows"},
      {u".txt", u"Text", u"Текстовый файл", u"Текстовые файлы", u"Выбор текстового файла"},
      {u".sql", u"SQL", u"Файл запроса SQL", u"Запросы SQL", u"Выбор файла запроса SQL"},
      {u".csf", u"Classifr", u"Файл классификатора", u"Классификаторы", u"Выбор файла классификатора"},
      {u".mif", u"MapIfo", u"Файл MapInfo MIF", u"Файлы MapInfo MIF", u"Выбор файла MapInfo MIF"},
      {u".e00", u"ArcInfo", u"Файл покрытия ArcInfo E00", u"Файлы покрытия ArcInfo E00",
       u"Выбор файла покрытия ArcInfo E00"},
      {u".lsf", u"LaySetup", u"файл настройки слоев карты", u"Файлы настройки слоев карты",
       u"Выбор файла настройки слоев карты"},
      {u".tsf", u"ThmSetup", u"файл настройки элементов темы", u"Файлы настройки элементов темы",
       u"Выбор файла настройки элементов темы"},
      {u".trc", u"Trace", u"Файл результатов слежения", u"Результаты слежения",
       u"Выбор файла результатов слежения"},
      {u".xml", u"XML", u"XML-файл", u"XML-файлы", u"Выбор XML-файла"},
  };
  for (const TBuiltIn& t : builtIn) {
    // Built-in types carry no creator, so ResolveCreator raises for them unless the caller passes
    // one.
    FTypes.push_back({nullptr, QString::fromUtf16(t.FileName), QString::fromUtf16(t.FileNames),
                      QString::fromUtf16(t.Title), QString::fromUtf16(t.Prefix), QString::fromUtf16(t.Ext)});
  }
  FExSymbolType = 3;
  FExLineType = 4;
  FExFillType = 5;
  FEmfType = 6;
  FWmfType = 7;
  // Can be replaced from outside; CheckChangedFiles takes an empty function as permission to
  // check.
  CanCheckChangedFiles = &DefaultCanCheckChangedFiles;
}

TFileManager::~TFileManager() = default;

TFileType TFileManager::RegisterFileType(TDataClientCreatorClass ClientCreator, const QString& FileName,
                                         const QString& FileNames, const QString& DialogTitle,
                                         const QString& FileSavePrefix, const QString& FileExt) {
  // A unit's start-up may run twice (a module loaded again); the same
  // registration keeps its number, other duplicates are new types.
  for (size_t i = 0; i < FTypes.size(); ++i) {
    const TFileTypeRegistration& r = FTypes[i];
    // Creators are compared by their class, not by address, because a repeated registration may
    // bring a new object. On a match the first object is kept and the new one dropped.
    const bool sameCreator = (!r.ClientCreator && !ClientCreator) ||
                             (r.ClientCreator && ClientCreator && typeid(*r.ClientCreator) == typeid(*ClientCreator));
    if (sameCreator && r.FileName == FileName && r.FileNames == FileNames && r.DialogTitle == DialogTitle &&
        r.FileSavePrefix == FileSavePrefix && r.FileExt == FileExt)
      return TFileType(i);
  }
  FTypes.push_back({std::move(ClientCreator), FileName, FileNames, DialogTitle, FileSavePrefix, FileExt});
  // Types are only ever appended, so a number handed out here keeps its meaning.
  return TFileType(FTypes.size() - 1);
}

const TFileTypeRegistration* TFileManager::FileTypeInfo(TFileType Type) const {
  // Any number outside the table gives null, and the callers here test for that. The pointer leads
  // into the table itself, not to a copy.
  if (Type < 0 || Type >= int32_t(FTypes.size())) return nullptr;
  return &FTypes[size_t(Type)];
}

TFileType TFileManager::FileTypeOf(const QString& FileName) const {
  // The longest matching extension wins, so ".shpx" is not taken for ".shp";
  // among types of one extension the last registered, so a unit that
  // registers a better creator for an extension takes its files over.
  TFileType best = -1;
  qsizetype bestLength = 0;
  for (size_t i = 0; i < FTypes.size(); ++i) {
    const QString& ext = FTypes[i].FileExt;
    // The ">=" lets a later type of equal length win. With ".shp" registered as 18 and again as
    // 21, "A.SHP" gives 21.
    if (!ext.isEmpty() && ext.size() >= bestLength && FileName.endsWith(ext, Qt::CaseInsensitive)) {
      best = TFileType(i);
      bestLength = ext.size();
    }
  }
  return best;
}

TDataClientCreatorClass TFileManager::FileTypeClientCreator(TFileType AFileType) const {
  const TFileTypeRegistration* r = FileTypeInfo(AFileType);
  return r ? r->ClientCreator : nullptr;
}

QString TFileManager::FileTypeExtension(TFileType AFileType) const {
  const TFileTypeRegistration* r = FileTypeInfo(AFileType);
  return r ? r->FileExt : QString();
}

// The caller's creator goes before the type's own. It raises when there is neither, so code that
// goes on from here can use the result without a test.
TDataClientCreatorClass TFileManager::ResolveCreator(TFileType AClientType,
                                                     TDataClientCreatorClass ClientCreator) const {
  if (!ClientCreator) ClientCreator = FileTypeClientCreator(AClientType);
  if (!ClientCreator) throw EFileManagerError(QStringLiteral("Параметр ClientCreator не задан"));
  return ClientCreator;
}

TFileManager& FileManager() {
  static TFileManager manager;
  return manager;
}

// ---------------------------------------------------------------------------
// Client list

void TFileManager::AddClient(TDataClient* Client) { FFiles.push_back(Client); }

// Only takes the pointer off the list and deletes nothing. It must come before a delete, because
// the searches read every client on the list.
void TFileManager::RemoveClient(TDataClient* Client) { std::erase(FFiles, Client); }

TDataClient* TFileManager::FindKey(const QString& Key) const {
  // An empty key matches nothing, so clients without a file are not mistaken for one another.
  if (Key.isEmpty()) return nullptr;
  for (TDataClient* c : FFiles)
    if (c->FFullFileName == Key) return c;
  return nullptr;
}

TDataClient* TFileManager::GetClient(const QString& AFileName) const {
  if (AFileName.isEmpty()) return nullptr;
  return FindKey(FileManagerKey(AFileName));
}

TDataClient* TFileManager::GetClientByData(const TObject* Data) const {
  if (!Data) return nullptr;
  for (TDataClient* c : FFiles)
    if (c->FData.get() == Data) return c;
  return nullptr;
}

// For data that has written its own file: the client takes over the name, size and time, so the
// next check does not report that write as another user's change.
void TFileManager::ClientFileResaved(const TObject* Data) {
  if (TDataClient* c = GetClientByData(Data)) c->FileResaved();
}

TDataClient* TFileManager::OpenClient(const QString& AClientFileName, TFileType AClientType,
                                      TDataClientCreatorClass ClientCreator, bool CreateEmptyIfFailed,
                                      const QString& RootPath) {
  ClientCreator = ResolveCreator(AClientType, std::move(ClientCreator));
  const QString name = ClientFileName(AClientFileName);
  // For a file already open only the use count grows; the creator, type and root path passed in
  // are then ignored, and nothing is read again.
  if (TDataClient* existing = FindKey(FileManagerKey(name))) {
    ++existing->FUsageCount;
    return existing;
  }
  // Owned here until it is on the list, so an exception on the way frees the client and its data.
  std::unique_ptr<TDataClient> client(new TDataClient(ClientCreator));
  client->SetFileName(name);
  client->FRootPath = RootPath;
  client->FUsageCount = 1;
  client->FClientType = AClientType;
  try {
    client->FData = ClientCreator->CreateFromFile(name, RootPath);
    try {
      // Goes before Lock, which first compares the file with the recorded size and time.
      client->RecordFileSizeAndTime();
      // A file on a network or removable disk opens without a lock; it gets one through an
      // explicit Lock or after a save.
      if (IsFileLocal(client->FFullFileName)) client->Lock();
    } catch (const Exception&) {
      // A file another user holds still opens, unlocked.
    }
  } catch (const Exception& e) {
    if (!CreateEmptyIfFailed)
      throw EInOutError(QStringLiteral("При загрузке файла произошла ошибка: %1").arg(e.Message()));
    // The client joins the list without data, so whoever loads it can go on without the file.
    // ClientData raises for it until data is there, while NotifyModifiedChanged simply does
    // nothing.
    client->FData.reset();
    client->FErrorMessage = QStringLiteral("файл не найден");
  }
  AddClient(client.get());
  return client.release();
}

TDataClient* TFileManager::CreateClient(const QString& AFileName, TFileType AClientType,
                                        TDataClientCreatorClass ClientCreator, const QVariant& AClientVariant,
                                        const QString& RootPath) {
  ClientCreator = ResolveCreator(AClientType, std::move(ClientCreator));
  QString name;
  if (!AFileName.isEmpty()) {
    // The type's extension replaces the given one: "plan.txt" created as a ".sql" type becomes
    // "plan.sql".
    name = ChangeFileExt(AFileName, FileTypeExtension(AClientType));
    name = IsDBDepotFileName(name) ? name : ExpandFileNameCase(name);
  }
  // Unlike OpenClient, a file in use is refused here and not shared, since new data cannot stand
  // beside the data its users already have.
  if (!name.isEmpty() && FindKey(FileManagerKey(name))) throw EFileManagerError(InUseText(name));
  std::unique_ptr<TDataClient> client(new TDataClient(ClientCreator));
  if (!name.isEmpty()) {
    client->FData = ClientCreator->CreateNewFile(name, AClientVariant);
  } else {
    // Set to an empty array and not left unset, because Reload and SaveTo read through FInternal
    // for an internal client.
    client->FInternal = QByteArray();
    client->FData = ClientCreator->CreateInMemory(AClientVariant);
  }
  client->FRootPath = RootPath;
  client->SetFileName(name);
  client->FUsageCount = 1;
  client->FClientType = AClientType;
  if (!name.isEmpty()) {
    // Only a missing file is written at once; one that exists keeps its content until the first
    // save.
    if (!QFileInfo::exists(name)) {
      try {
        client->Save();
      } catch (const EAbort&) {
        // Save may end in a dialog, and a user who cancels there has cancelled the creation too.
        throw;
      } catch (const Exception&) {
        // The file is written on the first save instead.
      }
    }
    try {
      // A refused lock is no reason to fail: the client then works unlocked, as in OpenClient.
      client->Lock();
    } catch (const Exception&) {
    }
  }
  AddClient(client.get());
  return client.release();
}

QString TFileManager::OpenReferencedFile(const QString& FileName, TFileType AClientType, bool CreateEmptyIfFailed) {
  // A name stored on Windows ("C:\Maps\a.shp") is no file here: the user
  // looks for it.
  if (!IsWindowsAbsoluteName(FileName)) return FileName;
  try {
    return ValidFileOpen(FileName, {AClientType});
  } catch (const EAbort&) {
    // The name goes back unchanged after a cancel; OpenClient then fails to load it and makes a
    // client without data.
    if (CreateEmptyIfFailed) return FileName;
    throw;
  }
}

// Reads back what SaveTo writes. A stored name is completed from RootPath and goes through
// OpenClient, so a file already open is shared; stored bytes always make a new client. The variant
// matters only for the latter.
TDataClient* TFileManager::LoadClientFrom(TPropertyStream& Stream, TFileType AClientType,
                                          TDataClientCreatorClass ClientCreator, const QString& RootPath,
                                          bool CreateEmptyIfFailed) {
  ClientCreator = ResolveCreator(AClientType, std::move(ClientCreator));
  const bool internal = Stream.ReadBoolean(QStringLiteral("IsInternal"), false);
  const QVariant variant = ClientCreator->LoadClientVariantFrom(Stream, RootPath);
  if (!internal) {
    const QString stored = Stream.ReadString(QStringLiteral("FileName"), QString());
    QString name = stored.isEmpty() ? QString() : MakeAbsolutePath(RootFolder(RootPath), stored);
    name = OpenReferencedFile(name, AClientType, CreateEmptyIfFailed);
    return OpenClient(name, AClientType, ClientCreator, CreateEmptyIfFailed, RootPath);
  }
  TDataClient* client = CreateClient(QString(), AClientType, ClientCreator, variant, RootPath);
  try {
    const int32_t size = Stream.GetItemSize(QStringLiteral("InternalData"));
    QByteArray bytes(size > 0 ? size : 0, Qt::Uninitialized);
    // A missing, empty or unreadable item leaves no bytes, and the client then keeps the data
    // CreateInMemory made.
    if (size <= 0 || !Stream.ReadBinary(QStringLiteral("InternalData"), bytes.data(), size)) bytes.clear();
    client->FInternal = bytes;
    // Reload turns an Exception into FErrorMessage, so unusable bytes give a client without data
    // instead of a failed load.
    if (!bytes.isEmpty()) client->Reload(false, QString());
  } catch (...) {
    // The client is on the list already, so it has to leave it before the delete or later searches
    // would follow a dead pointer.
    RemoveClient(client);
    delete client;
    throw;
  }
  return client;
}

// The binary form depends on position: version, one extra integer in version 1, the internal flag,
// the creator's variant, then either a file name or a count with its bytes. Each part must be read
// even when its value is not used.
TDataClient* TFileManager::LoadClient(QIODevice& S, TFileType AClientType, TDataClientCreatorClass ClientCreator,
                                      const QString& RootPath, bool CreateEmptyIfFailed) {
  ClientCreator = ResolveCreator(AClientType, std::move(ClientCreator));
  int32_t version = 0;
  StreamReadVersion(S, version, 2, QStringLiteral("клиент менеджера файлов"));
  // Read only to step over it, so the internal flag is taken from the right place.
  if (version == 1) StreamReadInteger(S);
  const bool internal = StreamReadBoolean(S);
  const QVariant variant = ClientCreator->LoadClientVariantFromStream(S, RootPath);
  if (!internal) {
    const QString stored = StreamReadString(S);
    QString name = stored.isEmpty() ? QString() : MakeAbsolutePath(RootFolder(RootPath), stored);
    name = OpenReferencedFile(name, AClientType, CreateEmptyIfFailed);
    return OpenClient(name, AClientType, ClientCreator, CreateEmptyIfFailed, RootPath);
  }
  // The count is checked against what the stream holds before anything is
  // allocated.
  const int32_t count = StreamReadInteger(S);
  // With 100 bytes left, a count of 500 raises here. A sequential device cannot tell its size, so
  // for it only a negative count is caught.
  if (count < 0 || (!S.isSequential() && count > S.size() - S.pos()))
    throw EReadError(QStringLiteral("Ошибка чтения из потока"));
  QByteArray bytes(count, Qt::Uninitialized);
  // Read before the client is created, so a stream that ends early leaves no client to clean up.
  ReadBuffer(S, bytes.data(), count);
  TDataClient* client = CreateClient(QString(), AClientType, ClientCreator, variant, RootPath);
  try {
    client->FInternal = bytes;
    if (!bytes.isEmpty()) client->Reload(false, QString());
  } catch (...) {
    RemoveClient(client);
    delete client;
    throw;
  }
  return client;
}

// ---------------------------------------------------------------------------
// Locks

std::unique_ptr<TFileLock> TFileManager::LockFile(const QString& FileName) { return TFileLock::Lock(FileName); }

// Destroying the lock object releases it; the caller's pointer is null afterwards.
void TFileManager::UnlockFile(std::unique_ptr<TFileLock>& LockHandle) { LockHandle.reset(); }

bool TFileManager::IsFileLocal(const QString& AFileName) {
  if (AFileName.isEmpty() || IsWindowsAbsoluteName(AFileName) || IsDBDepotFileName(AFileName)) return false;
  // Links are resolved first, so a link in the home folder to "/mnt/net/maps" is judged by the
  // network disk. The canonical path is empty for a missing file, hence the absolute path as the
  // second choice.
  QString path = QFileInfo(AFileName).canonicalFilePath();
  if (path.isEmpty()) path = QFileInfo(AFileName).absoluteFilePath();
  // Held in a local variable so that the point found in it stays valid for the test below.
  const TMountTable table = TMountTable::System();
  const TMountPoint* point = table.PointOf(path);
  return point && (point->Kind == TDriveKind::Fixed || point->Kind == TDriveKind::Ram);
}

// Tells whether this program's client holds the file; a file without a client gives false even if
// another program has locked it.
bool TFileManager::IsFileLocked(const QString& AFileName) const {
  TDataClient* c = GetClient(AFileName);
  return c && c->Locked();
}

void TFileManager::CheckChangedFiles() {
  // The question to the user runs an event loop, from which this method can be called again; the
  // flag stops a second pass inside the first.
  if (FCheckingFiles) return;
  if (CanCheckChangedFiles && !CanCheckChangedFiles()) return;
  FCheckingFiles = true;
  try {
    const size_t count = FFiles.size();
    // Goes by index and tests both bounds, because a reload may add or remove clients on the way.
    // Those added beyond the starting count wait for the next pass.
    for (size_t i = 0; i < count && i < FFiles.size(); ++i) FFiles[i]->CheckChangedByOtherUser();
  } catch (...) {
    // Left set, the flag would switch off every later check.
    FCheckingFiles = false;
    throw;
  }
  FCheckingFiles = false;
}

// ---------------------------------------------------------------------------
// TDataClient

TDataClient::TDataClient(TDataClientCreatorClass Creator) : FCreator(std::move(Creator)) {}

// Neither asks about unsaved changes nor takes the client off the manager's list; Close does both
// before it deletes.
TDataClient::~TDataClient() {
  FFileLock.reset();
  try {
    FData.reset();
  } catch (...) {
  }
}

// Name and key are set together because searches compare only the key.
void TDataClient::SetFileName(const QString& Name) {
  FFileName = Name;
  FFullFileName = FileManagerKey(Name);
}

TDataClient* TDataClient::Copy() {
  ++FUsageCount;
  return this;
}

void TDataClient::Close(TDataClient* Client, bool Silent) {
  if (!Client) return;
  if (--Client->FUsageCount > 0) return;
  // Leaves the list before Unlock, which may show a question: while that is open nobody should
  // find a client about to be deleted.
  FileManager().RemoveClient(Client);
  // From here on no error may stop the release, since the client is off the list and has no users
  // left.
  try {
    Client->Unlock(Silent);
  } catch (...) {
  }
  try {
    Client->FData.reset();
  } catch (...) {
  }
  delete Client;
}

TDataClientCreator& TDataClient::Creator() const {
  if (!FCreator) throw EFileManagerError(WrongClientText());
  return *FCreator;
}

IClientData& TDataClient::ClientData() const {
  // The cast gives null both for missing data and for data of another kind, so either case raises.
  auto* data = dynamic_cast<IClientData*>(FData.get());
  if (!data) throw EFileManagerError(WrongClientText());
  return *data;
}

void TDataClient::SetDataModified(bool Value) { ClientData().SetModified(Value); }

void TDataClient::NotifyModifiedChanged() {
  if (auto* data = dynamic_cast<IClientData*>(FData.get())) data->ModifiedChanged();
}

bool TDataClient::IsDataModified() const { return ClientData().GetModified(); }

int32_t TDataClient::ImageIndex() const {
  auto* data = dynamic_cast<IClientData*>(FData.get());
  return data ? data->ImageIndex() : 24;
}

bool TDataClient::ReadFileSizeAndTime(int64_t& Size, TDateTime& Time) const {
  if (FFileName.isEmpty()) return false;
  QFile file(FFileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Size and time come from one open handle, so both describe the same file even if the name is
  // given to another one meanwhile.
  Size = file.size();
  Time = GetFileStreamDateTime(file);
  return true;
}

void TDataClient::RecordFileSizeAndTime() {
  if (!ReadFileSizeAndTime(FFileSize, FFileTime)) {
    // A negative size means there is nothing to compare with, and CheckChangedByOtherUser then
    // returns at once.
    FFileSize = -1;
    FFileTime = 0;
  }
}

// --- Locks

void TDataClient::Lock() {
  if (IsInternal() || FFileLock) return;
  // Offers a reload of a file changed while it was unlocked, before the lock settles on it.
  CheckChangedByOtherUser();
  // Raises EFileLockError when someone else holds the file. For a missing file it gives null, so
  // the client stays unlocked without an error.
  FFileLock = TFileManager::LockFile(FFileName);
}

// Unless Silent, modified data brings up the question whether to save. Save locks the file again
// when it is done, so the release at the end is needed after either answer. Save itself unlocks
// silently and so never asks this question again.
void TDataClient::Unlock(bool Silent) {
  if (IsInternal() || !FFileLock) return;
  if (!Silent && IsDataModified()) {
    if (ui::MessageDlg(QStringLiteral("Файл \"%1\" был изменен. Сохранить сделанные изменения на диск?").arg(FFileName),
                       ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
      Save();
  }
  TFileManager::UnlockFile(FFileLock);
}

// Ends unlocked, having shown that the file can be locked. Errors of the two releases are dropped,
// but the Lock between them is free to raise, which stops SaveAs before it writes.
void TDataClient::UnlockForSave() {
  try {
    Unlock(true);
  } catch (...) {
  }
  Lock();
  try {
    Unlock(true);
  } catch (...) {
  }
}

// An internal client counts as locked: there is no file that others could change.
bool TDataClient::Locked() const { return IsInternal() || FFileLock != nullptr; }

void TDataClient::SetLocked(bool Value) {
  if (Value) Lock();
  else Unlock(false);
}

QString TDataClient::LockFileName() const { return OwnerFileName(FFileName); }

// Gives "(слой "A") " for one layer and "(слои "A", "B" и "C") " for three. The closing space
// belongs to the text, since the result is set right before the next word of the message.
QString TDataClient::LayersDescription() {
  if (!dynamic_cast<ILayerData*>(FData.get())) return QString();
  const QStringList captions = FindDataClientLayerCaptions(this);
  if (captions.isEmpty()) return QString();
  if (captions.size() == 1) return QStringLiteral("(слой \"%1\") ").arg(captions[0]);
  QString list = QLatin1Char('"') + captions[0] + QLatin1Char('"');
  for (qsizetype i = 1; i < captions.size(); ++i) {
    const QString quoted = QLatin1Char('"') + captions[i] + QLatin1Char('"');
    list += (i == captions.size() - 1 ? QStringLiteral(" и ") : QStringLiteral(", ")) + quoted;
  }
  return QStringLiteral("(слои %1) ").arg(list);
}

void TDataClient::CheckChangedByOtherUser() {
  try {
    if (IsInternal() || FFileName.isEmpty() || FFileSize < 0) return;
    int64_t size = -1;
    TDateTime time = 0;
    if (!ReadFileSizeAndTime(size, time)) {
      // Unreadable: the check stays off until the file is read again.
      FFileSize = -1;
      FFileTime = 0;
      return;
    }
    // A file emptied by another user has changed too: size 0 is a size.
    if (size != FFileSize || time != FFileTime) {
      const QString text =
          QStringLiteral(
              "Файл \"%1\" %2был изменен другим пользователем.\rВаш файл изменен: %3\rНовый файл изменен: %4.\r"
              "Перезагрузить его?")
              .arg(FFileName, LayersDescription(),
                   QLocale().toString(DateTimeToQDateTime(FFileTime), QLocale::ShortFormat),
                   QLocale().toString(DateTimeToQDateTime(time), QLocale::ShortFormat));
      // Recorded before the question is shown, so a check started while it is open does not ask
      // about the same change again.
      FFileSize = size;
      FFileTime = time;
      if (ui::MessageDlg(text, ui::mtWarning, ui::mbYesNo) == ui::mrYes) Reload(true, QString());
      // Reload records what it finds on the disk. Going back to the values the question was about
      // lets the next check notice a change made since then.
      FFileSize = size;
      FFileTime = time;
    }
  } catch (...) {
    // The check never raises.
  }
}

// --- Data

void TDataClient::Reload(bool NotifySystem, const QString& OldFileName) {
  // Does not raise for an Exception from the creator: the message is kept in FErrorMessage and the
  // client is left without data. The old data is destroyed only after the new has been built or
  // has failed.
  FErrorMessage.clear();
  std::unique_ptr<TObject> newData;
  try {
    if (IsInternal()) {
      QBuffer buffer(&*FInternal);
      buffer.open(QIODevice::ReadOnly);
      newData = Creator().CreateFromStream(buffer, FRootPath);
    } else {
      // The name passed in becomes the client's own before the load; an empty one keeps the
      // present name.
      if (!OldFileName.isEmpty()) SetFileName(OldFileName);
      newData = Creator().CreateFromFile(FFileName, FRootPath);
    }
  } catch (const Exception& e) {
    FErrorMessage = e.Message();
    newData.reset();
  }
  try {
    FData.reset();
  } catch (...) {
  }
  FData = std::move(newData);
  // Done after a failed load as well, so the client compares against the file as it is now.
  RecordFileSizeAndTime();
  if (NotifySystem) NotifyModifiedChanged();
}

// Takes ownership of the new data and changes neither the name nor the recorded size and time.
// Here the old data goes first, unlike in Reload. With a null client the new data is destroyed on
// return.
void TDataClient::Replace(TDataClient* Client, std::unique_ptr<TObject> NewData) {
  if (!Client) return;
  try {
    Client->FData.reset();
  } catch (...) {
  }
  Client->FData = std::move(NewData);
}

// The result may be another client, and the caller has to go on with that one. If the new file is
// already open, this use moves to its client; otherwise this client takes the new name and loads
// it.
TDataClient* TDataClient::ChangeFileName(const QString& ANewFileName) {
  TFileManager& fm = FileManager();
  TDataClient* other = fm.GetClient(ANewFileName);
  if (other == this) return this;
  // Without internal bytes the client is tied to a file, so the Reload below reads from the disk.
  FInternal.reset();
  FData.reset();
  if (other) {
    ++other->FUsageCount;
    try {
      // May delete this very object, so no member is touched after it.
      Close(this, true);
    } catch (...) {
    }
    return other;
  }
  SetFileName(ClientFileName(ANewFileName));
  Reload(true, QString());
  return this;
}

TDataClient* TDataClient::ChangeFileNameDialog() {
  return ChangeFileName(FileManager().OpenDialog(FFileName, FClientType));
}

TDataClient* TDataClient::FindFileDialog() {
  return ChangeFileName(FileManager().ValidFileOpen(FFileName, {FClientType}));
}

void TDataClient::Save() {
  IClientData& data = ClientData();
  // Marked first, so data whose write raises still counts as unsaved; the mark is cleared only
  // once the write is through.
  SetDataModified(true);
  if (IsInternal()) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    data.SaveToStream(buffer);
    buffer.close();
    // Stored only after the whole write succeeded; a failed save leaves the earlier bytes in
    // place.
    FInternal = bytes;
  } else {
    const bool wasLocked = FFileLock != nullptr;
    if (!wasLocked) {
      try {
        // Taken only to learn whether the file is free. If it is not, the user picks another file,
        // and SaveAs does all the rest of the save.
        Lock();
      } catch (const Exception& e) {
        ui::MessageDlg(LockedSaveText(FFileName, e.Message()), ui::mtError, ui::mbOKOnly);
        SaveAsDialog();
        return;
      }
    }
    // The lock keeps writers out, the data's own write included.
    Unlock(true);
    data.Save();
  }
  SetDataModified(false);
  // Has to come before Lock, whose check would otherwise take this very write for another user's
  // change.
  RecordFileSizeAndTime();
  try {
    Lock();
  } catch (const Exception&) {
  }
}

// An empty name turns the client into an internal one. Returns the client the caller must go on
// with: this one, or a new one split off when the file is shared and SaveOneClient asks to move a
// single use.
TDataClient* TDataClient::SaveAs(const QString& ANewFileName, bool SaveOneClient) {
  TFileManager& fm = FileManager();
  const QString newName = ClientFileName(ANewFileName);
  if (!newName.isEmpty() && FileManagerKey(newName) == FFullFileName) {
    Save();
    SetDataModified(false);
    return this;
  }
  // Two clients never share a file.
  if (!newName.isEmpty() && fm.GetClient(newName)) throw EFileManagerError(InUseText(newName));

  TDataClient* target = this;
  std::unique_ptr<TDataClient> split;
  // With three uses, this client keeps two and the new one starts with one and a copy of the data,
  // so the other users notice nothing.
  if (FUsageCount > 1 && SaveOneClient) {
    split.reset(new TDataClient(FCreator));
    split->FData = Creator().CreateCopy(FData.get(), FRootPath);
    split->FRootPath = FRootPath;
    split->FFileSize = FFileSize;
    split->FFileTime = FFileTime;
    split->FClientType = FClientType;
    split->FUsageCount = 1;
    --FUsageCount;
    target = split.get();
    fm.AddClient(target);
  }
  try {
    // Only when this client itself moves; after a split the lock on the old file stays with the
    // users who remain.
    if (target == this && FFileLock) UnlockForSave();
    if (!newName.isEmpty()) {
      target->FInternal.reset();
      target->ClientData().SaveAsToFile(newName);
    } else {
      // Gives FInternal a value so that the Save below writes to memory and not to the old file.
      if (!target->FInternal) target->FInternal = QByteArray();
      target->Save();
    }
    // Asks the data for its name, so the data must know its new file by the time SaveAsToFile
    // returns.
    target->FileResaved();
    try {
      target->Lock();
    } catch (const Exception&) {
    }
  } catch (...) {
    // Undoes the split: the copy leaves the list, the use comes back, and the unique_ptr then
    // deletes the copy.
    if (split) {
      fm.RemoveClient(split.get());
      ++FUsageCount;
    }
    throw;
  }
  // From here the use count governs the new client's life, and Close will delete it.
  split.release();
  SetDataModified(false);
  return target;
}

QString TDataClient::SharedSaveQuestion() const {
  QString usage = QStringLiteral("%s используется более чем в одном слое.");
  // The data may put its own sentence here; a "%s" in it is filled in below with the type's name,
  // or with nothing for an unknown type.
  if (auto* text = dynamic_cast<IClientUsageText*>(FData.get())) text->GetUsageText(usage);
  const TFileTypeRegistration* type = FileManager().FileTypeInfo(FClientType);
  usage.replace(QStringLiteral("%s"), type ? type->FileName : QString());
  return usage + QStringLiteral("\rСохранить под новым именем все экземпляры (иначе будет изменено имя только одного "
                                "текущего)?");
}

TDataClient* TDataClient::SaveAsDialog() {
  const QString name = FileManager().SaveAsDialog(FFileName, FClientType);
  // Saving to the same file, or with a single user, leaves nothing to ask about. Otherwise "yes"
  // moves all users to the new name, "no" moves only this one, and any other answer raises EAbort.
  if (FileManagerKey(name) == FFullFileName || FUsageCount <= 1) return SaveAs(name, false);
  switch (ui::MessageDlg(SharedSaveQuestion(), ui::mtWarning, ui::mbYesNoCancel)) {
    case ui::mrYes:
      return SaveAs(name, false);
    case ui::mrNo:
      return SaveAs(name, true);
    default:
      throw EAbort();
  }
}

// Takes the data out of its file and into memory. The empty name passed to SaveAs is what asks for
// that; a shared client brings up the same question as SaveAsDialog.
TDataClient* TDataClient::SaveInternal() {
  if (IsInternal()) {
    Save();
    return this;
  }
  if (FUsageCount >= 2) {
    switch (ui::MessageDlg(SharedSaveQuestion(), ui::mtWarning, ui::mbYesNoCancel)) {
      case ui::mrYes:
        return SaveAs(QString(), false);
      case ui::mrNo:
        return SaveAs(QString(), true);
      default:
        throw EAbort();
    }
  }
  return SaveAs(QString(), false);
}

void TDataClient::SaveCopyDialog() {
  QString proposal = FFileName;
  for (;;) {
    const QString name = FileManager().SaveAsDialog(proposal, FClientType);
    // Compared by key, so another spelling with the same key is turned down too. The refused name
    // is offered again in the next round.
    if (FileManagerKey(name) != FFullFileName) {
      SaveCopyTo(name);
      return;
    }
    ui::MessageDlg(QStringLiteral("При сохранении копии надо указать имя файла, отличное от исходного"), ui::mtError,
                   ui::mbOKOnly);
    proposal = name;
  }
}

void TDataClient::SaveCopyTo(const QString& AFileName) { ClientData().SaveCopyTo(AFileName); }

// Item names must match those LoadClientFrom reads. The file name is stored relative to the root:
// "/maps/a/b.shp" under "/maps" becomes "a/b.shp", so the folder can be moved as a whole.
void TDataClient::SaveTo(TPropertyStream& Stream, const QString& RootPath) const {
  Stream.WriteBoolean(QStringLiteral("IsInternal"), IsInternal(), false);
  if (IsInternal()) {
    Stream.WriteBinary(QStringLiteral("InternalData"), FInternal->constData(), int32_t(FInternal->size()));
  } else {
    Stream.WriteString(QStringLiteral("FileName"), MakeRelativePath(RootFolder(RootPath), FFileName), QString());
  }
  if (auto* writer = dynamic_cast<IClientVariantWriter*>(FData.get())) writer->WriteClientVariant(Stream, RootPath);
}

void TDataClient::TakeFileNameFromData() {
  if (IsInternal()) {
    SetFileName(QString());
    return;
  }
  QString name;
  ClientData().GetFileName(name);
  SetFileName(ClientFileName(name));
}

void TDataClient::FileResaved() {
  // The name comes first, because the size and time are read from the file it names.
  TakeFileNameFromData();
  RecordFileSizeAndTime();
}

void ReleaseDataClient(TDataClient*& Client, bool Silent) {
  TDataClient* client = Client;
  // Cleared before Close, which may ask a question and let other code run; that code then sees
  // null and not a client being deleted.
  Client = nullptr;
  TDataClient::Close(client, Silent);
}

// ---------------------------------------------------------------------------
// Hooks of the map layers

void SetDataClientLayersHook(TDataClientLayersHook Hook) {
  std::lock_guard<std::mutex> guard(Hooks().Mutex);
  Hooks().Layers = std::move(Hook);
}

QStringList FindDataClientLayerCaptions(TDataClient* Client) {
  TDataClientLayersHook hook;
  {
    std::lock_guard<std::mutex> guard(Hooks().Mutex);
    // Copied under the mutex and called after it is released. The mutex is not recursive, so a
    // hook that used these functions while it was held would block itself.
    hook = Hooks().Layers;
  }
  return hook && Client ? hook(Client) : QStringList();
}

int32_t AddDataModifiedListener(TDataModifiedListener Listener) {
  std::lock_guard<std::mutex> guard(Hooks().Mutex);
  const int32_t cookie = Hooks().NextCookie++;
  Hooks().Listeners[cookie] = std::move(Listener);
  return cookie;
}

void RemoveDataModifiedListener(int32_t Cookie) {
  std::lock_guard<std::mutex> guard(Hooks().Mutex);
  Hooks().Listeners.erase(Cookie);
}

void NotifyDataModifiedChanged(TObject* Data) {
  std::vector<TDataModifiedListener> listeners;
  {
    // Listeners are called from a copy, so they may add or remove listeners themselves. One
    // removed during a round is still called in that round.
    std::lock_guard<std::mutex> guard(Hooks().Mutex);
    for (auto& [cookie, listener] : Hooks().Listeners) listeners.push_back(listener);
  }
  for (auto& listener : listeners) listener(Data);
}

// --- Opened pictures

void TFileManager::PictureUsed(IOpenedPicture* Picture) {
  // Taken out and put back at the end, which keeps the list free of duplicates and ordered from
  // least to most recently used.
  PictureClosed(Picture);
  FRasters.push_back(Picture);
}

void TFileManager::PictureClosed(IOpenedPicture* Picture) {
  FRasters.erase(std::remove(FRasters.begin(), FRasters.end(), Picture), FRasters.end());
}

bool TFileManager::IsPictureOpened(const IOpenedPicture* Picture) const {
  return std::find(FRasters.begin(), FRasters.end(), Picture) != FRasters.end();
}

void TFileManager::TrimOpenedPictures() {
  // A limit of zero or less means no limit. Otherwise one place below the limit is freed for the
  // next picture: with a limit of 3 and 5 opened, the 3 oldest are discarded and 2 stay.
  if (FMaxOpenedPicture <= 0 || int32_t(FRasters.size()) < FMaxOpenedPicture) return;
  // Copied first: a discarded picture leaves the list.
  const std::vector<IOpenedPicture*> older(FRasters.begin(), FRasters.end() - (FMaxOpenedPicture - 1));
  for (IOpenedPicture* picture : older) picture->DiscardImage();
}

}  // namespace tavex
