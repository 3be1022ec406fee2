#pragma once
// The file manager: the registry of data file types (each with a creator
// that opens, makes, copies and restores its data objects, its names for the
// user and its extension) and the shared data clients through which
// documents and layers open, save and release their files. One client per
// file: owners of the same file share it and it counts their uses.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/containers/object.h"
#include "platform/automation/guid.h"
#include "platform/system/datetime.h"
#include "platform/system/exception.h"

namespace tavex {

class TPropertyStream;
class TFileLock;
class TDataClient;

using TFileType = int32_t;

TAVEX_EXCEPTION(EFileManagerError, Exception);
// A file that could not be read.
TAVEX_EXCEPTION(EInOutError, Exception);

// Opens and makes the data objects of one file type. RootPath is the folder
// that relative names inside the data are taken from. The client variant is
// what a type needs to make new data of the right kind (shape files: their
// shape type).
class TDataClientCreator {
 public:
  virtual ~TDataClientCreator() = default;
  virtual std::unique_ptr<TObject> CreateFromFile(const QString& FileName, const QString& RootPath) = 0;
  // The stream stands at 0.
  virtual std::unique_ptr<TObject> CreateFromStream(QIODevice& Stream, const QString& RootPath) = 0;
  virtual std::unique_ptr<TObject> CreateNewFile(const QString& FileName, const QVariant& ClientVariant) = 0;
  virtual std::unique_ptr<TObject> CreateInMemory(const QVariant& ClientVariant) = 0;
  virtual std::unique_ptr<TObject> CreateCopy(TObject* Data, const QString& RootPath) = 0;
  // From a legacy binary reference; reads nothing and gives an invalid
  // variant unless the type overrides it.
  virtual QVariant LoadClientVariantFromStream(QIODevice& Stream, const QString& RootPath);
  virtual QVariant LoadClientVariantFrom(TPropertyStream& Stream, const QString& RootPath);
};

using TDataClientCreatorClass = std::shared_ptr<TDataClientCreator>;

// What a data object offers the client that holds it. Data lacking it
// cannot be saved by the client.
class IClientData {
 public:
  static constexpr TGUID IID = "{5418422B-8237-492B-9C39-567530E51E2F}"_guid;
  // Writes the data to its own file.
  virtual void Save() = 0;
  // Writes under a new name and takes that name.
  virtual void SaveAsToFile(const QString& AFileName) = 0;
  // Writes a copy and keeps its own name.
  virtual void SaveCopyTo(const QString& AFileName) = 0;
  // The embedded form.
  virtual void SaveToStream(QIODevice& Stream) = 0;
  // Icon in the shared small image list.
  virtual int32_t ImageIndex() = 0;
  virtual void GetFileName(QString& Name) = 0;
  virtual bool GetModified() = 0;
  virtual void SetModified(bool Value) = 0;
  // Tells the system the data's state changed, so the layers showing it refresh.
  virtual void ModifiedChanged() = 0;

 protected:
  ~IClientData() = default;
};

// Marks data that map layers show.
class ILayerData {
 public:
  static constexpr TGUID IID = "{03D9294B-F953-40FA-BA92-95E7AFD8568B}"_guid;

 protected:
  ~ILayerData() = default;
};

// Writes the creation variant into a client reference.
class IClientVariantWriter {
 public:
  static constexpr TGUID IID = "{DF205F4C-2EA3-464F-9143-F10F7708A64F}"_guid;
  virtual void WriteClientVariant(TPropertyStream& Stream, const QString& RootPath) = 0;

 protected:
  ~IClientVariantWriter() = default;
};

// The question asked before renaming a shared client: a format with one
// "%s" (the type's name of one file).
class IClientUsageText {
 public:
  static constexpr TGUID IID = "{C3745EE5-1996-43E3-8D29-8A0B93C5DA4C}"_guid;
  virtual void GetUsageText(QString& Text) = 0;

 protected:
  ~IClientUsageText() = default;
};

// A data object whose image the manager may discard to keep only
// MaxOpenedPicture images loaded.
class IOpenedPicture {
 public:
  virtual void DiscardImage() = 0;

 protected:
  ~IOpenedPicture() = default;
};

struct TFileTypeRegistration {
  TDataClientCreatorClass ClientCreator;  // nil: the type only serves dialogs
  QString FileName;                       // one file of the type, in messages
  QString FileNames;                      // the filter's caption
  QString DialogTitle;
  QString FileSavePrefix;                 // base name proposed for new files
  QString FileExt;                        // with its dot
  const TFileTypeRegistration* it() const { return this; }
};
using TFileTypeInfo = TFileTypeRegistration;

// The number of the raster type (".rst"), -1 until it is registered.
extern TFileType RasterFileType;

class TFileManager {
 public:
  // Registers the 18 built-in types.
  TFileManager();
  // Frees the registrations; clients still open are not closed.
  ~TFileManager();
  TFileManager(const TFileManager&) = delete;
  TFileManager& operator=(const TFileManager&) = delete;

  // Appends a registration and returns its number. Registering the same
  // creator class again with the same texts returns the number it had.
  TFileType RegisterFileType(TDataClientCreatorClass ClientCreator, const QString& FileName,
                             const QString& FileNames, const QString& DialogTitle, const QString& FileSavePrefix,
                             const QString& FileExt);
  int32_t FileTypeCount() const { return int32_t(FTypes.size()); }
  // Nil for a number that is not registered.
  const TFileTypeRegistration* FileTypeInfo(TFileType Type) const;
  // The type of a file name by its extension, without regard to case (the
  // longest matching extension, the last registered among equals); -1
  // when none.
  TFileType FileTypeOf(const QString& FileName) const;
  TDataClientCreatorClass FileTypeClientCreator(TFileType AFileType) const;
  QString FileTypeExtension(TFileType AFileType) const;

  // --- Filters, titles and dialogs
  QString FileTypeName(const std::vector<TFileType>& AFileTypes) const;
  QString FileTypeFilter(const std::vector<TFileType>& AFileTypes) const;
  QString FileTypeDialogFilter(const std::vector<TFileType>& AFileTypes) const;
  QString FileTypeSelectTitle(const std::vector<TFileType>& AFileTypes) const;
  QString FileTypeSearchTitle(const std::vector<TFileType>& AFileTypes) const;
  // The user picks an existing file; cancel is EAbort.
  QString OpenDialog(const QString& AFileName, TFileType AFileType, const QString& DialogTitle = QString());
  // The user picks a name to save under; names in use here, locked by
  // another user or not writable are refused and asked again. The chosen
  // file is never changed by the checks.
  QString SaveAsDialog(const QString& AFileName, TFileType AFileType, const QString& DialogTitle = QString());
  QString ValidFileSave(const QString& AFileName, TFileType AFileType, const QString& DialogTitle = QString());
  // The existing file, or the one the user finds; anything else is EAbort.
  QString ValidFileOpen(const QString& AFileName, const std::vector<TFileType>& AFileTypes,
                        const QString& DialogTitle = QString());
  // The folder the last file dialog ended in (the dialogs start there).
  const QString& LastDialogFolder() const { return FLastDialogFolder; }

  // --- Locks
  // Nil when the file does not exist; EFileLockError when it is held.
  static std::unique_ptr<TFileLock> LockFile(const QString& FileName);
  static void UnlockFile(std::unique_ptr<TFileLock>& LockHandle);
  // On a local disk of the mount table (not a network share, not removable).
  static bool IsFileLocal(const QString& AFileName);
  bool IsFileLocked(const QString& AFileName) const;
  // The change check of every client, when a document window is active;
  // never twice at once.
  void CheckChangedFiles();
  // Whether CheckChangedFiles may run now; by default, when the active
  // window shows an active document sub-window.
  std::function<bool()> CanCheckChangedFiles;

  // --- Clients
  // A shared client of an existing file. A nil creator is the type's.
  TDataClient* OpenClient(const QString& AClientFileName, TFileType AClientType,
                          TDataClientCreatorClass ClientCreator, bool CreateEmptyIfFailed, const QString& RootPath);
  // A client with new data, bound to a file name or internal for an empty name.
  TDataClient* CreateClient(const QString& AFileName, TFileType AClientType, TDataClientCreatorClass ClientCreator,
                            const QVariant& AClientVariant, const QString& RootPath);
  // The client of a reference that TDataClient::SaveTo wrote.
  TDataClient* LoadClientFrom(TPropertyStream& Stream, TFileType AClientType, TDataClientCreatorClass ClientCreator,
                              const QString& RootPath, bool CreateEmptyIfFailed);
  // The client of a legacy binary reference.
  TDataClient* LoadClient(QIODevice& S, TFileType AClientType, TDataClientCreatorClass ClientCreator,
                          const QString& RootPath, bool CreateEmptyIfFailed);
  TDataClient* GetClient(const QString& AFileName) const;
  TDataClient* GetClientByData(const TObject* Data) const;
  void ClientFileResaved(const TObject* Data);
  int32_t ClientCount() const { return int32_t(FFiles.size()); }
  TDataClient* Clients(int32_t Index) const { return FFiles.at(size_t(Index)); }

  // 0: no limit.
  int32_t MaxOpenedPicture() const { return FMaxOpenedPicture; }
  void SetMaxOpenedPicture(int32_t Value) { FMaxOpenedPicture = Value < 0 ? 0 : Value; }
  // The pictures with a loaded (or failed) image, least recently used
  // first: a used picture goes to the end, a closed one leaves.
  void PictureUsed(IOpenedPicture* Picture);
  void PictureClosed(IOpenedPicture* Picture);
  bool IsPictureOpened(const IOpenedPicture* Picture) const;
  int32_t OpenedPictureCount() const { return int32_t(FRasters.size()); }
  // Discards every picture from the MaxOpenedPicture-th most recent on, so
  // a picture read next keeps the count within the limit.
  void TrimOpenedPictures();

 private:
  friend class TDataClient;
  TDataClientCreatorClass ResolveCreator(TFileType AClientType, TDataClientCreatorClass ClientCreator) const;
  void AddClient(TDataClient* Client);
  void RemoveClient(TDataClient* Client);
  TDataClient* FindKey(const QString& Key) const;
  void RememberDialogFolder(const QString& FileName);
  QString OpenReferencedFile(const QString& FileName, TFileType AClientType, bool CreateEmptyIfFailed);

  std::vector<TFileTypeRegistration> FTypes;
  std::vector<TDataClient*> FFiles;
  int32_t FMaxOpenedPicture = 0;
  std::vector<IOpenedPicture*> FRasters;
  QString FLastDialogFolder;
  bool FCheckingFiles = false;
  // The built-in types that dialogs group.
  TFileType FExSymbolType = -1, FExLineType = -1, FExFillType = -1, FEmfType = -1, FWmfType = -1;
};

// The process-wide file manager, made on first use.
TFileManager& FileManager();

class TDataClient {
 public:
  ~TDataClient();
  TDataClient(const TDataClient&) = delete;
  TDataClient& operator=(const TDataClient&) = delete;

  // One more use; returns the client.
  TDataClient* Copy();
  // Ends one use; the last one unlocks (asking to save changes unless
  // Silent) and frees the client and its data. Accepts nil.
  static void Close(TDataClient* Client, bool Silent);
  void Close(bool Silent) { Close(this, Silent); }

  void Lock();
  void Unlock(bool Silent);
  // Checks the file may be written now and leaves it unlocked;
  // EFileLockError when another user holds it.
  void UnlockForSave();
  bool Locked() const;
  void SetLocked(bool Value);
  QString LockFileName() const;

  // Reads the data again; a bad file leaves nil data and ErrorMessage.
  void Reload(bool NotifySystem, const QString& OldFileName);
  // Rebinds to another file; returns the client to use from then on.
  TDataClient* ChangeFileName(const QString& ANewFileName);
  TDataClient* ChangeFileNameDialog();
  TDataClient* FindFileDialog();
  // Frees the data and takes NewData; nothing on nil.
  static void Replace(TDataClient* Client, std::unique_ptr<TObject> NewData);
  void Replace(std::unique_ptr<TObject> NewData) { Replace(this, std::move(NewData)); }

  void Save();
  // Writes under a new name (empty: into the owner's document); returns the
  // client that holds the written data. A name another client has is refused.
  TDataClient* SaveAs(const QString& ANewFileName, bool SaveOneClient);
  TDataClient* SaveAsDialog();
  TDataClient* SaveInternal();
  void SaveCopyDialog();
  void SaveCopyTo(const QString& AFileName);
  // Writes the client reference.
  void SaveTo(TPropertyStream& Stream, const QString& RootPath) const;
  void FileResaved();

  bool IsDataModified() const;
  bool IsInternal() const { return FInternal.has_value(); }
  int32_t ImageIndex() const;

  const QString& FileName() const { return FFileName; }
  // The comparison key (see FileManagerKey).
  const QString& FullFileName() const { return FFullFileName; }
  TFileLock* FileLock() const { return FFileLock.get(); }
  // -1: nothing recorded (never read, or unreadable at the last check).
  int64_t FileSize() const { return FFileSize; }
  TDateTime FileTime() const { return FFileTime; }
  int32_t UsageCount() const { return FUsageCount; }
  TObject* Data() const { return FData.get(); }
  TFileType ClientType() const { return FClientType; }
  const QString& RootPath() const { return FRootPath; }
  const std::optional<QByteArray>& Internal() const { return FInternal; }
  const QString& ErrorMessage() const { return FErrorMessage; }
  // Kept for an owner; the file manager never uses it.
  void* OwnerEvents() const { return FOwnerEvents; }
  void SetOwnerEvents(void* Value) { FOwnerEvents = Value; }

 private:
  friend class TFileManager;
  explicit TDataClient(TDataClientCreatorClass Creator);

  void SetFileName(const QString& Name);
  bool ReadFileSizeAndTime(int64_t& Size, TDateTime& Time) const;
  void RecordFileSizeAndTime();
  TDataClientCreator& Creator() const;
  IClientData& ClientData() const;
  void SetDataModified(bool Value);
  void NotifyModifiedChanged();
  void TakeFileNameFromData();
  QString LayersDescription();
  void CheckChangedByOtherUser();
  QString SharedSaveQuestion() const;

  void* FOwnerEvents = nullptr;
  TDataClientCreatorClass FCreator;
  QString FFullFileName;
  QString FFileName;
  std::unique_ptr<TFileLock> FFileLock;
  int64_t FFileSize = -1;
  TDateTime FFileTime = 0;
  int32_t FUsageCount = 0;
  std::unique_ptr<TObject> FData;
  TFileType FClientType = -1;
  QString FRootPath;
  std::optional<QByteArray> FInternal;
  QString FErrorMessage;
};

// Sets the variable to nil, then closes the client it held.
void ReleaseDataClient(TDataClient*& Client, bool Silent);

// Map layers live above this area: they tell it which layers show a client
// (for messages) and refresh when a data object changed.
using TDataClientLayersHook = std::function<QStringList(TDataClient* Client)>;
void SetDataClientLayersHook(TDataClientLayersHook Hook);
// The captions of the layers that show the client, in layer order.
QStringList FindDataClientLayerCaptions(TDataClient* Client);
using TDataModifiedListener = std::function<void(TObject* Data)>;
// Returns a cookie for RemoveDataModifiedListener.
int32_t AddDataModifiedListener(TDataModifiedListener Listener);
void RemoveDataModifiedListener(int32_t Cookie);
// After a data object's modified state or content changed.
void NotifyDataModifiedChanged(TObject* Data);

}  // namespace tavex
