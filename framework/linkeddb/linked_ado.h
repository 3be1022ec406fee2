#pragma once
// The ADO engine of linked databases (an OLE DB connection string through
// platform/data's TADOConnection), the RDS engine (kept for the documents
// that name it; the remote data service does not exist here, so connecting
// fails with a clear error), and their dataset items: command, table, query,
// stored procedure, and the client dataset of the application servers.
//
// The connection string is kept and shown without its password: a password
// comes from an older document, the login dialog or the password row, lives
// only in memory and reaches the driver at connect time.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "framework/linkeddb/linked_database.h"
#include "framework/linkeddb/linked_datasets.h"
#include "framework/linkeddb/linked_params.h"
#include "platform/data/ado_components.h"

namespace tavex {

class TADOConnection;

// The mask the password row shows.
inline const QString LinkedPasswordMask = QStringLiteral("********");

// The rows of a connection string: the parts between ";" in order, the empty
// rest after a final ";" left out; each split at its first "=".
struct TConnectionStringSegment {
  QString Caption;
  QString Value;
};
QList<TConnectionStringSegment> ConnectionStringSegments(const QString& Text);
// Text with segment Index given NewValue, every other segment and separator
// kept as it stands.
QString ReplaceConnectionStringSegment(const QString& Text, int Index, const QString& NewValue);

class TLinkedADODatabase : public TLinkedDatabase {
 public:
  explicit TLinkedADODatabase(TDatabaseInterface* ADatabaseInterface);
  ~TLinkedADODatabase() override;
  static const TLinkedDatabaseClass& StaticClass();
  const TLinkedDatabaseClass& ClassRec() const override { return StaticClass(); }

  TADOConnection& ADOConnection() const { return *FADOConnection; }
  // Without the password.
  QString ConnectionString() const;
  // Closes the datasets, takes the string (a password in it is kept apart
  // in memory) and reconnects, except while a document is read.
  void SetConnectionString(const QString& Value);
  // Session-only; empty when none is known.
  const QString& Password() const { return FPassword; }
  void SetPassword(const QString& Value) { FPassword = Value; }

  bool InsertItems(TLinkedDatabaseFolder* ParentFolder) override;
  void GetProperties(TProperties& Properties) override;
  void SetProperty(TProperty& Prop) override;
  void SaveTo(TPropertyStream& Stream) override;
  void LoadFrom(TPropertyStream& Stream) override;
  void LoadFromOldStream(QIODevice& Stream) override;
  // The "Изменить..." button.
  void EditConnectionString();

  // For the connection: the user name and password to connect with, asked
  // of the document list's hook and then of the login dialog when the login
  // prompt is on. Raises when the user cancels.
  void Login(QString& UserName, QString& Password);

  int32_t ConnectAttempts() const { return FConnectAttempts; }

  // A document names its database itself, and the login its session takes
  // may be the program's own, which owns every table: the session only
  // reads (TADOConnection's cmRead) unless the user allows writing for this
  // document, here or by the "Разрешить запись" row. Never stored in the
  // document; changing it reconnects.
  bool WritesAllowed() const { return FWritesAllowed; }
  void SetWritesAllowed(bool Value);

 private:
  friend class TADOLinkedConnection;
  void StoreConnectionString(const QString& Value);
  QString DisplayConnectionString() const;

  TADOConnection* FADOConnection;  // owned by the connection adapter
  QString FPassword;
  int32_t FConnectAttempts = 0;
  bool FWritesAllowed = false;
};

// The remote data service's connection: its settings only.
class TRDSConnection : public TCustomConnection {
 public:
  bool Connected() const override { return false; }
  // Raises: there is no remote data service here.
  void SetConnected(bool Value) override;
  bool LoginPrompt() const override { return FLoginPrompt; }
  void SetLoginPrompt(bool Value) override { FLoginPrompt = Value; }

  QString ComputerName;
  QString ServerName;
  int32_t InternetTimeout = 0;

 private:
  bool FLoginPrompt = false;
};

class TLinkedRDSDatabase : public TLinkedDatabase {
 public:
  explicit TLinkedRDSDatabase(TDatabaseInterface* ADatabaseInterface);
  static const TLinkedDatabaseClass& StaticClass();
  const TLinkedDatabaseClass& ClassRec() const override { return StaticClass(); }

  TRDSConnection& RDSConnection() const { return *static_cast<TRDSConnection*>(Connection()); }
  const QString& ComputerName() const { return RDSConnection().ComputerName; }
  void SetComputerName(const QString& Value);
  const QString& ServerName() const { return RDSConnection().ServerName; }
  void SetServerName(const QString& Value);
  int32_t InternetTimeout() const { return RDSConnection().InternetTimeout; }
  void SetInternetTimeout(int32_t Value);

  void GetProperties(TProperties& Properties) override;
  void SetProperty(TProperty& Prop) override;
  void SaveTo(TPropertyStream& Stream) override;
  void LoadFrom(TPropertyStream& Stream) override;
  void LoadFromOldStream(QIODevice& Stream) override;

 private:
  // Closes, applies, then one connection attempt (none while reading).
  template <class F>
  void Apply(F Change);
  bool FLoading = false;
};

// --- Dataset items

enum TADOLockType { ltADOUnspecified, ltADOReadOnly, ltADOPessimistic, ltADOOptimistic, ltADOBatchOptimistic };

class TLinkedADOCustomDataset : public TLinkedDatasetBase {
 public:
  // Index switching of the engines over one table: the table's index names;
  // a switch takes an index name or field names (";") and orders the rows
  // by their columns. A name neither an index nor a field raises.
  void GetDatasetIndexes(TCustomADODataSet& ADataset, QStringList& AIndexes) override;
  void SetDatasetIndex(TCustomADODataSet& ADataset, const QString& AIndexFields) override;

  TLinkedADOCustomDataset(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent,
                          const TLinkedDatabaseItemClass& AClass);
  static const TLinkedDatabaseItemClass& StaticClass();

  TSupportFilter SupportFilter() const override { return fsFilter; }
  void SetupDataset(TCustomADODataSet& ADataset) override;
  void GetProperties(TProperties& Properties) override;
  void SetProperty(TProperty& Prop) override;
  void SaveTo(TPropertyStream& Stream) override;
  void LoadFrom(TPropertyStream& Stream) override;
  void LoadFromOldStream(QIODevice& Stream) override;

  int32_t CacheSize() const { return FCacheSize; }
  // Below 1 gives 1.
  void SetCacheSize(int32_t Value) { FCacheSize = Value < 1 ? 1 : Value; }
  bool ClientCursor() const { return FClientCursor; }
  void SetClientCursor(bool Value) { FClientCursor = Value; }
  TADOLockType LockType() const { return FLockType; }
  void SetLockType(TADOLockType Value) { FLockType = Value; }
  int32_t MaxRecords() const { return FMaxRecords; }
  void SetMaxRecords(int32_t Value) { FMaxRecords = Value; }

 protected:
  // The ADO connection of the item's database; nil under another engine.
  TADOConnection* DatabaseConnection() const;
  // The table whose indexes the item offers; empty for none.
  virtual QString IndexedTableName() const { return QString(); }

 private:
  int32_t FCacheSize = 1;
  bool FClientCursor = false;
  TADOLockType FLockType = ltADOUnspecified;
  int32_t FMaxRecords = 0;
};

class TLinkedADODataset : public TLinkedADOCustomDataset {
 public:
  TLinkedADODataset(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent);
  static const TLinkedDatabaseItemClass& StaticClass();
  const TLinkedDatabaseItemClass& ClassRec() const override { return StaticClass(); }

  std::unique_ptr<TCustomADODataSet> NewDatasetComponent() override;
  void SetupDataset(TCustomADODataSet& ADataset) override;
  bool SupportIndexes() const override { return true; }
  void GetProperties(TProperties& Properties) override;
  void SetProperty(TProperty& Prop) override;
  void SaveTo(TPropertyStream& Stream) override;
  void LoadFrom(TPropertyStream& Stream) override;
  void LoadFromOldStream(QIODevice& Stream) override;

  const QString& CommandText() const { return FCommandText; }
  void SetCommandText(const QString& Value) { FCommandText = Value; }
  int32_t CommandTimeout() const { return FCommandTimeout; }
  void SetCommandTimeout(int32_t Value) { FCommandTimeout = Value; }
  TCommandType CommandType() const { return FCommandType; }
  void SetCommandType(TCommandType Value) { FCommandType = Value; }
  TLinkedParams& Params() const { return *FParams; }

 protected:
  QString IndexedTableName() const override {
    return FCommandType == cmdTable || FCommandType == cmdTableDirect ? FCommandText : QString();
  }

 private:
  QString FCommandText;
  int32_t FCommandTimeout = 0;
  TCommandType FCommandType = cmdUnknown;
  std::unique_ptr<TLinkedParams> FParams;
};

class TLinkedADOTable : public TLinkedADOCustomDataset {
 public:
  TLinkedADOTable(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent);
  static const TLinkedDatabaseItemClass& StaticClass();
  const TLinkedDatabaseItemClass& ClassRec() const override { return StaticClass(); }

  std::unique_ptr<TCustomADODataSet> NewDatasetComponent() override;
  void SetupDataset(TCustomADODataSet& ADataset) override;
  bool SupportIndexes() const override { return true; }
  void SetupDetail(TCustomADODataSet& ADataset, TDataSource* AMasterSource, const QString& AMasterFields,
                   const QString& AIndexFieldNames) override;
  void GetProperties(TProperties& Properties) override;
  void SetProperty(TProperty& Prop) override;
  void SaveTo(TPropertyStream& Stream) override;
  void LoadFrom(TPropertyStream& Stream) override;
  void LoadFromOldStream(QIODevice& Stream) override;

  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool TableDirect() const { return FTableDirect; }
  void SetTableDirect(bool Value) { FTableDirect = Value; }
  const QString& TableName() const { return FTableName; }
  void SetTableName(const QString& Value) { FTableName = Value; }

 protected:
  QString IndexedTableName() const override { return FTableName; }

 private:
  bool FReadOnly = false;
  bool FTableDirect = false;
  QString FTableName;
};

class TLinkedADOQuery : public TLinkedADOCustomDataset {
 public:
  TLinkedADOQuery(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent);
  static const TLinkedDatabaseItemClass& StaticClass();
  const TLinkedDatabaseItemClass& ClassRec() const override { return StaticClass(); }

  bool SupportSQL() const override { return true; }
  // Rebuilds the parameters from the text's ":Name" placeholders (each an
  // input parameter, no values carried over).
  void SetSQLText(const QString& Text) override;
  std::unique_ptr<TCustomADODataSet> NewDatasetComponent() override;
  void SetupDataset(TCustomADODataSet& ADataset) override;
  void GetProperties(TProperties& Properties) override;
  void SetProperty(TProperty& Prop) override;
  void SaveTo(TPropertyStream& Stream) override;
  void LoadFrom(TPropertyStream& Stream) override;
  void LoadFromOldStream(QIODevice& Stream) override;

  TLinkedParams& Params() const { return *FParams; }

 private:
  std::unique_ptr<TLinkedParams> FParams;
};

class TLinkedADOStoredProc : public TLinkedADOCustomDataset {
 public:
  TLinkedADOStoredProc(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent);
  static const TLinkedDatabaseItemClass& StaticClass();
  const TLinkedDatabaseItemClass& ClassRec() const override { return StaticClass(); }

  std::unique_ptr<TCustomADODataSet> NewDatasetComponent() override;
  void SetupDataset(TCustomADODataSet& ADataset) override;
  void GetProperties(TProperties& Properties) override;
  void SetProperty(TProperty& Prop) override;
  void SaveTo(TPropertyStream& Stream) override;
  void LoadFrom(TPropertyStream& Stream) override;
  void LoadFromOldStream(QIODevice& Stream) override;

  const QString& ProcedureName() const { return FProcedureName; }
  // "P;1" gives P; a name equal but for case changes nothing; otherwise the
  // parameters start empty.
  void SetProcedureName(const QString& Value);
  TLinkedParams& Params() const { return *FParams; }

 private:
  QString FProcedureName;
  std::unique_ptr<TLinkedParams> FParams;
};

// A provider's data of an application server; set up only under such a
// database.
class TLinkedClientDataset : public TLinkedDatasetBase {
 public:
  TLinkedClientDataset(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent);
  static const TLinkedDatabaseItemClass& StaticClass();
  const TLinkedDatabaseItemClass& ClassRec() const override { return StaticClass(); }

  TSupportFilter SupportFilter() const override { return fsFilter; }
  bool SupportIndexes() const override { return true; }
  std::unique_ptr<TCustomADODataSet> NewDatasetComponent() override;
  void SetupDataset(TCustomADODataSet& ADataset) override;
  void GetProperties(TProperties& Properties) override;
  void SetProperty(TProperty& Prop) override;
  void SaveTo(TPropertyStream& Stream) override;
  void LoadFrom(TPropertyStream& Stream) override;
  void LoadFromOldStream(QIODevice& Stream) override;

  const QString& ProviderName() const { return FProviderName; }
  void SetProviderName(const QString& Value) { FProviderName = Value; }
  const QString& CommandText() const { return FCommandText; }
  void SetCommandText(const QString& Value) { FCommandText = Value; }

  // Set by the application-server engines: whether a database is one of
  // theirs (a client dataset sets up only under those).
  static inline bool (*IsRemoteDatabase)(const TLinkedDatabase* Database) = nullptr;

 private:
  QString FProviderName;
  QString FCommandText;
};

}  // namespace tavex
