#pragma once
// Document depots: a tree of named directories whose leaves are byte streams
// and property streams. A map document file is a depot holding "DocumentInfo",
// "DocumentPreview" and its content. TDepot and TDepotDir are abstract; the
// compound-file depot (storage_depot.h) implements them.

#include <QIODevice>
#include <QImage>
#include <QString>
#include <memory>

#include "core/product/file_version.h"
#include "framework/depots/compound_file.h"
#include "framework/streams/property_stream.h"

namespace tavex {

enum TDepotItemType : uint8_t { ditError = 0, ditDirectory = 1, ditStream = 2, ditPropertyStream = 3 };
using PDepotItemType = TDepotItemType*;

class TDepotDir {
 public:
  virtual ~TDepotDir() = default;

  // New items; the directory or stream returned belongs to the caller, and
  // freeing a stream completes its item.
  virtual std::unique_ptr<TDepotDir> CreateDir(const QString& DirName) = 0;
  // An existing item; when missing, a new one with CanCreate, else nil (an
  // exception only with ExceptionIfFailed). True when Dir is given.
  virtual bool OpenDir(const QString& DirName, std::unique_ptr<TDepotDir>& Dir, bool CanCreate,
                       bool ExceptionIfFailed) = 0;
  virtual std::unique_ptr<QIODevice> CreateStream(const QString& StreamName) = 0;
  virtual bool OpenStream(const QString& StreamName, std::unique_ptr<QIODevice>& Stream, bool CanCreate,
                          bool ExceptionIfFailed) = 0;
  virtual int32_t GetItemCount() = 0;
  // Past the end: an empty name and ditError.
  virtual void GetItemInfo(int32_t Index, QString& Name, TDepotItemType& ItemType) = 0;
  virtual bool DeleteItem(const QString& Name) = 0;
  virtual bool RenameItem(const QString& Name, const QString& NewName) = 0;
  // The name alone, which some depots give without reading the item.
  virtual QString GetItemName(int32_t Index);

  // The first item whose name equals Name, letter case ignored; -1 when none.
  int32_t FindItem(const QString& Name, PDepotItemType ItemType = nullptr);
  // NamePrefix when free, else NamePrefix with the first free number from 0.
  QString MakeUniqueItemName(const QString& NamePrefix);
  // NamePrefix with Index; Index moves one past each number tried.
  QString MakeUniqueItemName(const QString& NamePrefix, int32_t& Index);

  void WriteStream(const QString& StreamName, const QByteArray& Bytes);
  // A property stream working on a new item (nil class: the default format);
  // nil when the format refuses.
  std::unique_ptr<TPropertyStream> CreatePropertyStream(const QString& StreamName, const QString& StreamType,
                                                        TPropertyStreamClass PropertyStreamClass = nullptr);
  // Without CanCreate the item's bytes are read into memory first; with it
  // the property stream works on the item itself.
  bool OpenPropertyStream(const QString& StreamName, std::unique_ptr<TPropertyStream>& PropertyStream,
                          bool CanCreate, const QString& StreamType = QString(),
                          TPropertyStreamClass PropertyStreamClass = nullptr, bool ExceptionIfFailed = false);

  std::unique_ptr<TPropertyStream> SaveInfo(const QString& Application, const QString& DocumentType,
                                            const QString& Caption, const QString& Description,
                                            const QString& Author, const QString& Company);
  // Nil when there is no "DocumentInfo".
  std::unique_ptr<TPropertyStream> LoadInfo(QString& Application, QString& DocumentType, QString& Caption,
                                            QString& Description, QString& Author, QString& Company);
  // Without "DocumentInfo" every output is empty or 0.
  void LoadVersionInfo(QString& AppVersion, int32_t& AppVersionHigh, int32_t& AppVersionMiddle,
                       int32_t& AppVersionLow, int32_t& AppVersionBuild, TDateTime& AppVersionDate,
                       TProductBuild& AppBuildType);
  // "DocumentPreview" as PNG; nothing for a null or empty picture.
  void SavePreview(const QImage& Preview);
  // "DocumentPreview" (else ObsoleteStreamName) as PNG, else as BMP; a null image when none.
  QImage LoadPreview(const QString& ObsoleteStreamName = QString());

  TDepotDir* it() { return this; }
};

class TDepot {
 public:
  virtual ~TDepot() = default;

  const QString& FileName() const { return FFileName; }
  bool ReadOnly() const { return FReadOnly; }

  virtual TDepotDir* Root() = 0;
  virtual TGUID ClassId() = 0;
  virtual void SetClassId(const TGUID& Value) = 0;
  virtual void CreateDepot(const QString& FileName, bool CreateBackupFile) = 0;
  virtual void OpenDepot(const QString& FileName, bool OpenAsReadOnly, bool CanCreate, bool* CreatedNew = nullptr) = 0;
  virtual void SaveAs(const QString& NewFileName) = 0;
  virtual void CloseDepot() = 0;
  virtual void Commit() {}

  bool IsDepotOpen() { return Root() != nullptr; }
  // EStorageResultError E_FAIL "Документ не открыт" when closed.
  void CheckOpen();

  // The whole depot into (and from) the current directory of a property stream.
  void SaveTo(TPropertyStream* Stream);
  void LoadFrom(TPropertyStream* Stream);
  // Written to a temporary file beside FileName, then moved over it; with
  // CreateBackupFile the previous file becomes the "~" backup. On failure
  // the old file stays and the error is raised.
  void SaveToPropertyFile(const QString& FileName, const QString& StreamType,
                          TPropertyStreamClass PropertyStreamClass, bool CreateBackupFile);
  void LoadFromPropertyFile(const QString& FileName, const QString& StreamType,
                            TPropertyStreamClass PropertyStreamClass = nullptr);
  void SaveToXmlFile(const QString& FileName, const QString& StreamType, bool CreateBackupFile);
  void LoadFromXmlFile(const QString& FileName, const QString& StreamType);

  TDepot* it() { return this; }

 protected:
  QString FFileName;
  bool FReadOnly = true;
};

// The name with "~" added to its extension (plan.xml -> plan.xml~).
QString DepotBackupFileName(const QString& FileName);

// A database depot for names beginning with ":", else a compound-file depot.
std::unique_ptr<TDepot> CreateDepotFile(const QString& FileName, bool CreateBackupFile);
std::unique_ptr<TDepot> OpenDepotFile(const QString& FileName, bool OpenAsReadOnly, bool CanCreate,
                                      bool* CreatedNew = nullptr);
bool IsDBDepotFileName(const QString& FileName);
// ":Main:Plan 1" -> "Main"; other names as they are.
QString ExtractDBDepotName(const QString& FileName);
// The key that tells whether two names denote one document: the upper-cased
// database name, or the upper-cased absolute normalised path.
QString NormalizeDepotFileName(const QString& FileName);

}  // namespace tavex
