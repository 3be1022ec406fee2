#pragma once
// Depots kept in a database (names beginning with ":"). The depot forwards
// every operation to a backend object of the depot component (IDepot and the
// directories and streams it hands out). The component was a managed
// assembly; here backends register themselves by type name, and with none
// registered a database depot cannot be made ("Отсутствует .NET Framework 2.0").

#include <QBuffer>
#include <functional>

#include "framework/depots/depot.h"
#include "platform/automation/unknown.h"

namespace tavex {

class IDepotStream : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{CCC4541D-FCCC-3D81-B781-17512967E9DC}"_guid;
  virtual void GetData(QByteArray& Content) = 0;
  virtual void SetData(const QByteArray& Content) = 0;
  virtual void Close() = 0;
};

class IDepotDir : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{1093651A-197A-31BD-AEA9-6675123E2AD0}"_guid;
  virtual void CreateDir(const QString& Name, ComPtr<IDepotDir>& Dir) = 0;
  virtual bool OpenDir(const QString& Name, ComPtr<IDepotDir>& Dir, bool CanCreate, bool ExceptionIfFailed) = 0;
  virtual void CreateStream(const QString& Name, ComPtr<IDepotStream>& Stream) = 0;
  virtual bool OpenStream(const QString& Name, ComPtr<IDepotStream>& Stream, bool CanCreate,
                          bool ExceptionIfFailed) = 0;
  virtual int32_t GetItemCount() = 0;
  virtual void GetItemInfo(int32_t Index, QString& Name, uint8_t& ItemType) = 0;
  virtual bool DeleteItem(const QString& Name) = 0;
  virtual bool RenameItem(const QString& Name, const QString& NewName) = 0;
  virtual void Close() = 0;
};

class IDepot : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{5E480E51-4F60-312D-9505-F365D807689C}"_guid;
  virtual void Commit() = 0;
  virtual void GetRoot(ComPtr<IDepotDir>& Root) = 0;
  virtual void CheckOpen() = 0;
  virtual void Create(const QString& Name) = 0;
  virtual void Open(const QString& Name, bool ReadOnly, bool CanCreate, bool& CreatedNew) = 0;
  virtual void Close() = 0;
};

// Backends of the depot component by type name ("Tavex.Depot.Depot").
using TManagedCreator = std::function<ComPtr<IUnknown>()>;
void RegisterManagedType(const QString& TypeName, TManagedCreator Creator);
void UnregisterManagedType(const QString& TypeName);
// The object of the type; the errors are plain exceptions: no backend at all
// is "Отсутствует .NET Framework 2.0".
ComPtr<IUnknown> CreateManagedObject(const QString& TypeName, const QString& AssemblyName, const TGUID& IID);
// There is no .NET runtime here.
bool IsDotNet20Installed();

// A stream item's content held in memory and handed back when the object
// goes (or at Flush, which raises; the destructor only logs).
class TDBStream : public QBuffer {
 public:
  explicit TDBStream(ComPtr<IDepotStream> ABytes);
  ~TDBStream() override;
  void Flush();

 private:
  ComPtr<IDepotStream> FDBStream;
  QByteArray FContent;
};

class TDBDepotDir : public TDepotDir {
 public:
  explicit TDBDepotDir(ComPtr<IDepotDir> DepotDir);
  ~TDBDepotDir() override;

  // A new item replaces any of that name, whatever its kind.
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

 private:
  ComPtr<IDepotDir> FDepotDir;
};

class TDBDepot : public TDepot {
 public:
  // A new backend object; raises what CreateManagedObject raises.
  TDBDepot();
  // Over a backend object from elsewhere.
  explicit TDBDepot(ComPtr<IDepot> Depot);
  ~TDBDepot() override;

  TDepotDir* Root() override { return FRoot.get(); }
  // Not available on a database depot: EStorageException.
  TGUID ClassId() override;
  void SetClassId(const TGUID& Value) override;
  void CreateDepot(const QString& FileName, bool CreateBackupFile) override;
  void OpenDepot(const QString& FileName, bool OpenAsReadOnly, bool CanCreate, bool* CreatedNew = nullptr) override;
  // EStorageException "Ошибка сохранения в другой файл".
  void SaveAs(const QString& NewFileName) override;
  void CloseDepot() override;
  void Commit() override;

 private:
  ComPtr<IDepot> FDepot;
  std::unique_ptr<TDBDepotDir> FRoot;
};

}  // namespace tavex
