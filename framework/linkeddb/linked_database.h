#pragma once
// Linked databases of a database-interface document: one outside database
// each, reached through an engine's connection, with a tree of folders and
// datasets. Engines are subclasses; what a class answers without an
// instance (its type name, image, abilities, ancestry) is its class record,
// and the registry maps the class names stored in documents to records.

#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/containers/object.h"
#include "framework/linkeddb/com_slot.h"
#include "platform/system/exception.h"

namespace tavex {

class TDatabaseInterface;
class TLinkedDatabase;
class TLinkedDatabaseItem;
class TLinkedDatabaseFolder;
class TLinkedDataset;
class TProperties;
class TProperty;
class TPropertyStream;

// A folder's or database's older record is damaged.
TAVEX_EXCEPTION(ELinkedDatabaseError, Exception);

enum TLinkedDatabaseStatusConstants { ldsDisconnected, ldsConnected, ldsError };

// The engine's connection component as the base needs it.
class TCustomConnection {
 public:
  virtual ~TCustomConnection() = default;
  virtual bool Connected() const = 0;
  // Raises when the connection cannot be made.
  virtual void SetConnected(bool Value) = 0;
  virtual bool LoginPrompt() const = 0;
  virtual void SetLoginPrompt(bool Value) = 0;
  // Closes the datasets attached to the connection, last first.
  virtual void CloseDataSets() {}
};

// What an item class answers without an instance, and how it is made.
struct TLinkedDatabaseItemClass {
  QString ClassName;
  const TLinkedDatabaseItemClass* Parent = nullptr;
  int32_t ImageIndex = 427;
  QString TypeName;
  std::function<TLinkedDatabaseItem*(TLinkedDatabase* Database, TLinkedDatabaseFolder* Parent)> Create;
  bool InheritsFrom(const TLinkedDatabaseItemClass* Other) const;
};

// What a database class (an engine) answers without an instance.
struct TLinkedDatabaseClass {
  QString ClassName;
  const TLinkedDatabaseClass* Parent = nullptr;
  int32_t ImageIndex = 41;
  // Short (the default database name) and full type names.
  QString TypeName;
  QString FullTypeName;
  bool Fixed = false;
  bool SupportInsert = false;
  // The dataset class of query items; nil when the engine has none.
  const TLinkedDatabaseItemClass* SupportedSQLClass = nullptr;
  // Constructs a database of the class in the document, which lists it.
  std::function<TLinkedDatabase*(TDatabaseInterface* Document)> Create;
  bool InheritsFrom(const TLinkedDatabaseClass* Other) const;
  QString GetTypeName(bool Full) const { return Full && !FullTypeName.isEmpty() ? FullTypeName : TypeName; }
};

// --- Registry
void RegisterLinkedDatabaseClass(const TLinkedDatabaseClass* DatabaseClass);
void RegisterLinkedDatabaseItemClass(const TLinkedDatabaseClass* DatabaseClass,
                                     const TLinkedDatabaseItemClass* DatabaseItemClass);
// The item classes of the records whose database class is DatabaseClass or
// an ancestor of it, each once, in record order.
std::vector<const TLinkedDatabaseItemClass*> GetLinkedDatabaseItemClasses(const TLinkedDatabaseClass* DatabaseClass);
const TLinkedDatabaseClass* FindLinkedDatabaseClass(const QString& ClassName);
// The folder class for its own name, else the item class of the first
// record of that name.
const TLinkedDatabaseItemClass* FindLinkedDatabaseItemClass(const QString& ClassName);
// Forgets every registration (shutdown, and tests).
void ClearLinkedDatabaseRegistry();

// "a;b" from the lines; the pieces of Text between ";" outside double quotes.
QString StringsToSemicolonText(const QStringList& Strings);
QStringList SemicolonTextToStrings(const QString& Text);

// Property ids of the inspector rows of linked databases, drawn once.
int32_t LinkedDbPropertyId(int32_t Index);
inline constexpr int32_t LinkedDbPropertyIdCount = 99;

class TLinkedDatabaseItem : public TObject {
 public:
  // Takes a free id and name of its class's type name (AClass, since a
  // constructor cannot ask the derived class) and lists itself in AParent.
  TLinkedDatabaseItem(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent,
                      const TLinkedDatabaseItemClass& AClass = StaticClass());
  ~TLinkedDatabaseItem() override;
  TLinkedDatabaseItem(const TLinkedDatabaseItem&) = delete;
  TLinkedDatabaseItem& operator=(const TLinkedDatabaseItem&) = delete;

  static const TLinkedDatabaseItemClass& StaticClass();
  virtual const TLinkedDatabaseItemClass& ClassRec() const { return StaticClass(); }
  int32_t GetImageIndex() const { return ClassRec().ImageIndex; }
  QString GetTypeName() const { return ClassRec().TypeName; }
  virtual bool GetFixed() const;

  virtual void LoadFromOldStream(QIODevice& Stream);
  virtual void SaveTo(TPropertyStream& Stream);
  virtual void LoadFrom(TPropertyStream& Stream);
  virtual void GetProperties(TProperties& Properties);
  virtual void SetProperty(TProperty& Prop);

  // "TavexSoft Database Item": "DatabaseItemClassName" and the keys.
  QByteArray ClipboardBlock();
  void CopyToClipboard();

  TLinkedDatabase* LinkedDatabase() const { return FLinkedDatabase; }
  TLinkedDatabaseFolder* Parent() const { return FParent; }
  const QString& Name() const { return FName; }
  // Any text; the document is marked modified.
  void SetName(const QString& Value);
  int32_t ID() const { return FID; }
  void SetID(int32_t Value);
  TLinkedDatabaseItem* it() { return this; }

 protected:
  // Plain field writes of stored values (no modified mark).
  void StoreName(const QString& Value);
  void StoreID(int32_t Value);

 private:
  friend class TLinkedDatabase;
  friend class TLinkedDatabaseFolder;
  void Register();
  void Unregister();

  TLinkedDatabase* FLinkedDatabase;
  TLinkedDatabaseFolder* FParent;
  QString FName;
  int32_t FID = 0;
  bool FRegistered = false;

 public:
  // The automation companion's link (com_slot.h).
  TComSlot& ComSlot() const { return FComSlot; }

 private:
  mutable TComSlot FComSlot;
};

class TLinkedDatabaseFolder : public TLinkedDatabaseItem {
 public:
  TLinkedDatabaseFolder(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent);
  ~TLinkedDatabaseFolder() override;

  static const TLinkedDatabaseItemClass& StaticClass();
  const TLinkedDatabaseItemClass& ClassRec() const override { return StaticClass(); }

  void LoadFromOldStream(QIODevice& Stream) override;
  void SaveTo(TPropertyStream& Stream) override;
  void LoadFrom(TPropertyStream& Stream) override;

  int32_t ItemCount() const { return int32_t(FItems.size()); }
  TLinkedDatabaseItem* Items(int32_t Index) const { return FItems.at(size_t(Index)); }
  // Destroys the children, last first.
  void Clear();
  TLinkedDatabaseItem* CreateItem(const TLinkedDatabaseItemClass& ItemClass);
  TLinkedDatabaseFolder* CreateFolder();
  // An item of a "TavexSoft Database Item" block; raises "Неверный формат
  // буфера обмена" or "Несовместимые типы баз данных. Копирование
  // невозможно" and leaves the tree unchanged.
  TLinkedDatabaseItem* PasteFromBlock(const QByteArray& Block);
  TLinkedDatabaseItem* PasteFromClipboard();
  static bool CanPasteFromClipboard();

 private:
  friend class TLinkedDatabaseItem;
  std::vector<TLinkedDatabaseItem*> FItems;  // owned
};

// The base of dataset items; what datasets open is built with them.
class TLinkedDataset : public TLinkedDatabaseItem {
 public:
  TLinkedDataset(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent,
                 const TLinkedDatabaseItemClass& AClass = StaticClass())
      : TLinkedDatabaseItem(ALinkedDatabase, AParent, AClass) {}
  static const TLinkedDatabaseItemClass& StaticClass();
  const TLinkedDatabaseItemClass& ClassRec() const override { return StaticClass(); }
  // Datasets now open from this item.
  virtual int32_t DatasetCount() const { return 0; }
  virtual void ReopenDatasets() {}
  // Query items: the SQL text.
  virtual void SetSQLText(const QString& Text) { FSQLText = Text; }
  const QString& SQLText() const { return FSQLText; }

 private:
  QString FSQLText;
};

class TLinkedDatabase : public TObject {
 public:
  // Takes a free default name and id and appends itself to the document.
  explicit TLinkedDatabase(TDatabaseInterface* ADatabaseInterface,
                           const TLinkedDatabaseClass& AClass = StaticClass());
  // Removes itself from the document.
  ~TLinkedDatabase() override;
  TLinkedDatabase(const TLinkedDatabase&) = delete;
  TLinkedDatabase& operator=(const TLinkedDatabase&) = delete;

  static const TLinkedDatabaseClass& StaticClass();
  virtual const TLinkedDatabaseClass& ClassRec() const { return StaticClass(); }

  // --- The engine contract
  virtual void AdjustErrorMessage(QString& Msg) { (void)Msg; }
  virtual void LoadFromOldStream(QIODevice& Stream);
  int32_t GetImageIndex() const { return ClassRec().ImageIndex; }
  QString GetTypeName(bool Full) const { return ClassRec().GetTypeName(Full); }
  bool GetFixed() const { return ClassRec().Fixed; }
  bool SupportInsert() const { return ClassRec().SupportInsert; }
  const TLinkedDatabaseItemClass* SupportedSQLClass() const { return ClassRec().SupportedSQLClass; }
  virtual bool InsertItems(TLinkedDatabaseFolder* ParentFolder) {
    (void)ParentFolder;
    return false;
  }
  virtual void GetProperties(TProperties& Properties);
  virtual void SetProperty(TProperty& Prop);
  virtual void SaveTo(TPropertyStream& Stream);
  virtual void LoadFrom(TPropertyStream& Stream);
  virtual bool Connected() const;
  virtual void SetConnected(bool Value);

  // Owned; the base never makes one.
  void SetConnection(std::unique_ptr<TCustomConnection> AConnection);
  TCustomConnection* Connection() const { return FConnection.get(); }

  void Lock();
  void Unlock();
  void NeedConnected();
  void CheckConnected();
  void CheckDisconnected();
  void OpenDatasets();
  void CloseDatasets();
  // The datasets of the tree, by name without regard to case, each name once.
  std::vector<std::pair<QString, TLinkedDataset*>> GetDatasets();
  int32_t DatasetCount();
  TLinkedDatabaseItem* FindItem(int32_t AItemID, const TLinkedDatabaseItem* ExcludeItem = nullptr) const;
  TLinkedDatabaseItem* FindItem(const QString& AItemName, const TLinkedDatabaseItem* ExcludeItem = nullptr) const;
  TLinkedDataset* FindDataset(int32_t AItemID) const { return dynamic_cast<TLinkedDataset*>(FindItem(AItemID)); }
  TLinkedDataset* FindDataset(const QString& AItemName) const {
    return dynamic_cast<TLinkedDataset*>(FindItem(AItemName));
  }
  // Query files as query items; false when the engine has no query class or
  // the user cancelled.
  bool InsertQueries(TLinkedDatabaseFolder* ParentFolder);
  // The "Проверить" button: a lock and an unlock, and the answer shown.
  void CheckButtonClick();

  // "TavexSoft Database": "DatabaseClassName" and the keys.
  QByteArray ClipboardBlock();
  // A database of such a block in the document, with a free id; "Неверный
  // формат буфера обмена" when the block is not one.
  static TLinkedDatabase* PasteFromBlock(TDatabaseInterface* ADatabaseInterface, const QByteArray& Block);
  void CopyToClipboard();
  static TLinkedDatabase* PasteFromClipboard(TDatabaseInterface* ADatabaseInterface);
  static bool CanPasteFromClipboard();

  TDatabaseInterface* DatabaseInterface() const { return FDatabaseInterface; }
  TLinkedDatabaseFolder* Root() const { return FRoot.get(); }
  const QString& Name() const { return FName; }
  void SetName(const QString& Value);
  bool KeepConnection() const { return FKeepConnection; }
  void SetKeepConnection(bool Value) { FKeepConnection = Value; }
  bool LoginPrompt() const;
  void SetLoginPrompt(bool Value);
  TLinkedDatabaseStatusConstants Status();
  QString StatusString();
  const QString& ErrorText() const { return FErrorText; }
  int32_t LockCount() const { return FLockCount; }
  int32_t Id() const { return FId; }
  void SetId(int32_t Value);
  int32_t Index() const;
  TLinkedDatabase* it() { return this; }

 private:
  friend class TLinkedDatabaseItem;
  friend class TLinkedDatabaseFolder;
  friend class TDatabaseInterface;
  void NoteItemName(const QString& Name, int Delta);
  void NoteItemID(int32_t ID, int Delta);
  bool ItemNameTaken(const QString& Name) const { return FItemNames.value(Name) > 0; }
  bool ItemIDTaken(int32_t ID) const { return FItemIDs.value(ID) > 0; }
  int32_t FreeItemID();
  QString FreeItemName(const QString& TypeName);

  TDatabaseInterface* FDatabaseInterface;
  std::unique_ptr<TLinkedDatabaseFolder> FRoot;
  std::unique_ptr<TCustomConnection> FConnection;
  QString FName;
  bool FKeepConnection = false;
  TLinkedDatabaseStatusConstants FStatus = ldsDisconnected;
  QString FErrorText;
  int32_t FLockCount = 0;
  int32_t FId = 0;
  // Names and ids of the items below the root, counted, so a new item finds
  // a free name and id without walking the tree.
  QHash<QString, int> FItemNames;
  QHash<int32_t, int> FItemIDs;
  int32_t FItemIDHint = 1;
  QHash<QString, int32_t> FItemNameHints;

 public:
  // The automation companion's link (com_slot.h).
  TComSlot& ComSlot() const { return FComSlot; }

 private:
  mutable TComSlot FComSlot;
};

}  // namespace tavex
