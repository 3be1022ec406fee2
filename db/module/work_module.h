#pragma once
// TDBWorkModule: the one holder of the database connection. It owns the
// main connection, the read-only connection of the refresh thread, the
// query and table components bound to the schema's tables, and the nested
// transaction manager; when the main connection completes it reads the
// server type, fills the SQL dialect, sets the session's date format and
// hands the database's module version to the information system. Before
// all that it compares the database's schema version with the program's:
// an older database is offered the update, a newer one is only read.

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "db/module/components.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"

namespace tavex {

class TNestedTransactionManager;
class IDBWorkModuleHost;

// How long the main connection's statements wait for a lock another session
// holds (lock_timeout): a save that waits longer fails with the server's
// error rather than stalling the program.
constexpr int kProgramLockTimeoutMs = 10000;

class TDBWorkModule {
 public:
  TDBWorkModule();
  ~TDBWorkModule();
  TDBWorkModule(const TDBWorkModule&) = delete;
  TDBWorkModule& operator=(const TDBWorkModule&) = delete;

  // The main connection and the refresh thread's read-only connection.
  TADOConnection* ADOConnection() const { return FADOConnection.get(); }
  TADOConnection* ADOConnection1() const { return FADOConnection1.get(); }

#define TAVEX_DECLARE_QUERY(Name) TADOQuery* Name() const { return F##Name.get(); }
  TAVEX_DBWORKMODULE_QUERIES(TAVEX_DECLARE_QUERY)
#undef TAVEX_DECLARE_QUERY
#define TAVEX_DECLARE_TABLE(Name, Table, Flags) TADOTable* Name() const { return F##Name.get(); }
  TAVEX_DBWORKMODULE_TABLES(TAVEX_DECLARE_TABLE)
#undef TAVEX_DECLARE_TABLE

  // Components by their names; null when there is none.
  TADOQuery* QueryByName(const QString& Name) const { return FQueries.value(Name); }
  TADOTable* TableByName(const QString& Name) const { return FTables.value(Name); }
  QStringList ComponentNames() const;

  // Nil until the first completed connection; replaced after each one.
  TNestedTransactionManager* NestedTransactionManager() const { return FNestedTransactionManager.get(); }

  QString DBName;
  bool OldVersion = false;

  // Why the program must not write to the connected database (its schema is
  // newer than the program's); empty when it may. Set at each connection.
  const QString& WritesRefused() const { return FWritesRefused; }

  // What the information system lends the module; borrowed, null for none
  // (each step then does what a module without a host does).
  IDBWorkModuleHost* Host() const { return FHost; }
  void SetHost(IDBWorkModuleHost* Value) { FHost = Value; }

  // Whether "Объект" in statements means the view of existing objects
  // (RewriteObjectTableIdents). Set by the information system, read by
  // every statement on any thread.
  bool UseExistingObjectsOnly() const { return FUseExistingObjectsOnly.load(std::memory_order_relaxed); }
  void SetUseExistingObjectsOnly(bool Value) { FUseExistingObjectsOnly.store(Value, std::memory_order_relaxed); }

  // Event handlers, bound to the components when the module is made.
  void ADOConnectionBeforeConnect(TADOConnection& Sender);
  void ADOConnectionWillConnect(TADOConnection& Connection, QString& ConnectionString, QString& UserID,
                                QString& Password, TConnectOption& ConnectOptions, TEventStatus& EventStatus);
  void ADOConnectionConnectComplete(TADOConnection& Connection, const TADOError* Error, TEventStatus& EventStatus);
  void ShortenTableIdent(TCustomADODataSet& DataSet);
  void ShortenQueryIdent(TCustomADODataSet& DataSet);
  void LimitTableBeforePost(TCustomADODataSet& DataSet);

 private:
  void SetUpMainConnection();
  void ReadServerType();
  void CheckTextLiterals();
  void ReadModuleDatabaseVersion();
  void CheckSchemaVersion();

  std::unique_ptr<TADOConnection> FADOConnection;
  std::unique_ptr<TADOConnection> FADOConnection1;
#define TAVEX_QUERY_FIELD(Name) std::unique_ptr<TADOQuery> F##Name;
  TAVEX_DBWORKMODULE_QUERIES(TAVEX_QUERY_FIELD)
#undef TAVEX_QUERY_FIELD
#define TAVEX_TABLE_FIELD(Name, Table, Flags) std::unique_ptr<TADOTable> F##Name;
  TAVEX_DBWORKMODULE_TABLES(TAVEX_TABLE_FIELD)
#undef TAVEX_TABLE_FIELD
  QHash<QString, TADOQuery*> FQueries;
  QHash<QString, TADOTable*> FTables;
  std::unique_ptr<TNestedTransactionManager> FNestedTransactionManager;
  IDBWorkModuleHost* FHost = nullptr;
  std::atomic<bool> FUseExistingObjectsOnly{false};
  QString FWritesRefused;
  // The update of an older database is offered once per program run.
  bool FSchemaUpdateOffered = false;
};

// The module's single instance while it exists (set by its constructor).
extern TDBWorkModule* DBWorkModule;

// What the user is told when the main connection, encrypted before, is
// open again in clear (TADOConnection::FellToClearText).
QString ClearTextLinkText();

// The window that lists what an update left for the user to mend, lent by a
// layer that can open, move and delete the objects named (the catalogue).
// After its update the module logs the rows and calls it in place of its
// own window of text; without one it shows the text. Null takes it back.
void SetRowsLeftByTheUpdateWindow(std::function<void()> Window);

// Whether connection failures are offered to the user.
bool InteractiveMode();
void SetInteractiveMode(bool Value);

// Connects the main connection; false when anything raises.
bool TryConnectDatabase();

// The most characters the text column Table.Column of the connected
// database holds (a varchar's size); 0 when it has no limit, is no text,
// or cannot be read now. Read once per column and kept: the schema's
// sizes do not change while the program runs.
int TextColumnLimit(const QString& Table, const QString& Column);

}  // namespace tavex
