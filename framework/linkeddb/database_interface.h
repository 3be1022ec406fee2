#pragma once
// Database-interface documents (".gdi"): the linked databases that maps and
// layers use, with a title, author, notes, an optional password and a GUID
// by which other objects find the document again. Kept as property streams
// of the stream type "TavexGIS-DbInt"; an older zlib-packed binary form is
// still read. The file manager opens and shares them as data clients.

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "framework/files/file_manager.h"
#include "framework/linkeddb/com_slot.h"
#include "platform/automation/guid.h"

namespace tavex {

class TLinkedDatabase;
class TLinkedDataset;
struct TLinkedDatabaseClass;
class TDatabaseInterfaces;

inline constexpr char DatabaseInterfaceStreamType[] = "TavexGIS-DbInt";
// The clipboard formats (MIME types of these names).
inline constexpr char CF_DATABASE_INTERFACE[] = "TavexSoft Database Interface";
inline constexpr char CF_DATABASE[] = "TavexSoft Database";
inline constexpr char CF_DATABASE_ITEM[] = "TavexSoft Database Item";

// The inflated older form is refused beyond this size.
inline constexpr int64_t MaxOldDatabaseInterfaceSize = int64_t(64) << 20;

class TDatabaseInterface : public TObject, public IClientData, public IClientUsageText {
 public:
  explicit TDatabaseInterface(TDatabaseInterfaces* AInterfaces = nullptr);
  ~TDatabaseInterface() override;
  TDatabaseInterface(const TDatabaseInterface&) = delete;
  TDatabaseInterface& operator=(const TDatabaseInterface&) = delete;

  static std::unique_ptr<TDatabaseInterface> CreateNewFile(const QString& AFileName);
  static std::unique_ptr<TDatabaseInterface> CreateFromFile(const QString& AFileName);
  static std::unique_ptr<TDatabaseInterface> CreateFromStream(QIODevice& S);
  // The same keys and Id, no file, in no list.
  static std::unique_ptr<TDatabaseInterface> CreateCopy(TDatabaseInterface* AInterface);

  // Destroys the databases, last first.
  void Clear();
  TLinkedDatabase* CreateDatabase(const TLinkedDatabaseClass& DatabaseClass);
  int32_t DatabaseCount() const { return int32_t(FDatabases.size()); }
  TLinkedDatabase* Databases(int32_t Index) const { return FDatabases.at(size_t(Index)); }
  TLinkedDatabase* FindDatabase(int32_t ADatabaseId, const TLinkedDatabase* ExcludeDatabase = nullptr) const;
  TLinkedDatabase* FindDatabase(const QString& ADatabaseName, const TLinkedDatabase* ExcludeDatabase = nullptr) const;

  void SaveTo(TPropertyStream& Stream);
  // Appends the stored databases to those the document has.
  void LoadFrom(TPropertyStream& Stream);
  // A property stream of the stream type, else the older binary record
  // (which replaces the databases).
  void LoadFromStream(QIODevice& S);
  void LoadFromFile(const QString& AFileName);
  void LoadFromAs(const QString& AFileName);
  TDataClient* SaveAsDialog();

  // IClientData
  void Save() override;
  void SaveAsToFile(const QString& AFileName) override;
  // Written beside the name under a fresh name of its own, the previous file
  // kept as ".gd~", then moved over the name in one step; a failed move
  // leaves the old file.
  void SaveCopyTo(const QString& AFileName) override;
  void SaveToStream(QIODevice& S) override;
  int32_t ImageIndex() override { return 41; }
  void GetFileName(QString& Name) override { Name = FFileName; }
  bool GetModified() override { return FModified; }
  void SetModified(bool Value) override;
  void ModifiedChanged() override {}
  // IClientUsageText
  void GetUsageText(QString& Text) override;

  // The "TavexSoft Database Interface" block.
  QByteArray ClipboardBlock();
  // Reads a block; "Неверный формат буфера обмена" when it is none.
  void PasteFromBlock(const QByteArray& Block);
  // The clipboard in the format "TavexSoft Database Interface".
  void CopyToClipboard();
  void PasteFromClipboard();
  static bool CanPasteFromClipboard();

  TDatabaseInterfaces* Interfaces() const { return FInterfaces; }
  void SetInterfaces(TDatabaseInterfaces* Value) { FInterfaces = Value; }
  const QString& FileName() const { return FFileName; }
  bool Internal() const { return FFileName.isEmpty(); }
  QString Location() const;
  const QString& Name() const { return FName; }
  void SetName(const QString& Value);
  const QString& Password() const { return FPassword; }
  void SetPassword(const QString& Value);
  const QString& Copyright() const { return FCopyright; }
  void SetCopyright(const QString& Value);
  const QString& Author() const { return FAuthor; }
  void SetAuthor(const QString& Value);
  const QString& Notes() const { return FNotes; }
  void SetNotes(const QString& Value);
  bool Protected() const { return FProtected; }
  void SetProtected(bool Value);
  bool Modified() const { return FModified; }
  const TGUID& Id() const { return FId; }
  void SetId(const TGUID& Value) { FId = Value; }

  // Asked with the target's name just before a save puts its new version in
  // place; tests answer false to make that last step fail.
  using TRenameHook = std::function<bool(const QString& From, const QString& To)>;
  static void SetRenameHook(TRenameHook Hook);

 private:
  friend class TLinkedDatabase;
  void LoadFromOldRecord(QIODevice& S);
  QString FreeDatabaseName(const QString& TypeName);
  int32_t FreeDatabaseId();
  void AddDatabase(TLinkedDatabase* Database);
  void RemoveDatabase(TLinkedDatabase* Database);
  void NoteDatabaseName(const QString& Name, int Delta);
  void NoteDatabaseId(int32_t Id, int Delta);
  void SetText(QString& Field, const QString& Value);

  TDatabaseInterfaces* FInterfaces;
  std::vector<TLinkedDatabase*> FDatabases;  // owned
  QString FFileName;
  QString FName;
  QString FPassword;
  QString FCopyright;
  QString FAuthor;
  QString FNotes;
  bool FProtected = false;
  bool FModified = false;
  TGUID FId;
  // Names and ids of the databases, counted, so a new database finds a free
  // name and id without comparing with every other.
  QHash<QString, int> FNames;
  QHash<int32_t, int> FIds;
  int32_t FIdHint = 1;
  QHash<QString, int32_t> FNameHints;

 public:
  // The automation companion's link (com_slot.h).
  TComSlot& ComSlot() const { return FComSlot; }

 private:
  mutable TComSlot FComSlot;
};

// A list of open documents, each through its file-manager client.
class TDatabaseInterfaces : public TObject {
 public:
  TDatabaseInterfaces() = default;
  ~TDatabaseInterfaces() override;
  TDatabaseInterfaces(const TDatabaseInterfaces&) = delete;
  TDatabaseInterfaces& operator=(const TDatabaseInterfaces&) = delete;

  virtual void InterfaceChanged() {}
  virtual void DoLogin(const QString& DatabaseName, QString& UserName, QString& Password, bool& Handled) {
    (void)DatabaseName, (void)UserName, (void)Password, (void)Handled;
  }
  // Appends the documents of all clients, in list order.
  virtual void GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L);

  int32_t Count() const { return int32_t(FClients.size()); }
  TDatabaseInterface* Interfaces(int32_t Index) const;
  TDataClient* Clients(int32_t Index) const { return FClients.at(size_t(Index)); }

  void Assign(TDatabaseInterfaces& Source);
  TDatabaseInterface* AddNew();
  TDatabaseInterface* AddFromFile(const QString& AFileName);
  void Delete(int32_t Index);
  void MakeInternal(int32_t Index);
  void Clear();
  void SaveTo(TPropertyStream& Stream, const QString& RootPath);
  void LoadFrom(TPropertyStream& Stream, const QString& RootPath);
  TDatabaseInterface* FindInterface(const TGUID& InterfaceId);
  TDatabaseInterface* FindInterface(const QString& InterfaceName);
  TLinkedDatabase* FindDatabase(const TGUID& InterfaceId, int32_t DatabaseId);
  TLinkedDatabase* FindDatabase(const QString& InterfaceName, const QString& DatabaseName);
  TLinkedDataset* FindDataset(const TGUID& InterfaceId, int32_t DatabaseId, int32_t DatasetId);
  TLinkedDataset* FindDataset(const QString& InterfaceName, const QString& DatabaseName, const QString& DatasetName);
  // A new internal document read from a "TavexSoft Database Interface" block.
  TDatabaseInterface* PasteFromBlock(const QByteArray& Block);
  TDatabaseInterface* PasteFromClipboard();
  static bool CanPasteFromClipboard();
  TDatabaseInterfaces* it() { return this; }

 private:
  std::vector<TDataClient*> FClients;

 public:
  // The automation companion's link (com_slot.h).
  TComSlot& ComSlot() const { return FComSlot; }

 private:
  mutable TComSlot FComSlot;
};

class TDatabaseInterfaceCreator : public TDataClientCreator {
 public:
  std::unique_ptr<TObject> CreateFromFile(const QString& FileName, const QString& RootPath) override;
  std::unique_ptr<TObject> CreateFromStream(QIODevice& Stream, const QString& RootPath) override;
  std::unique_ptr<TObject> CreateNewFile(const QString& FileName, const QVariant& ClientVariant) override;
  std::unique_ptr<TObject> CreateInMemory(const QVariant& ClientVariant) override;
  std::unique_ptr<TObject> CreateCopy(TObject* Data, const QString& RootPath) override;
};

// The ".gdi" type's number; -1 before registration.
extern TFileType DatabaseInterfaceFileType;
// Registers the ".gdi" type (again: the same number) and draws the
// property ids.
void RegisterDatabaseInterfaceType();
// Puts RegisterDatabaseInterfaceType on the start-up list.
void RegisterDatabaseInterfaceProcedures();

}  // namespace tavex
