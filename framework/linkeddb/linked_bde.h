#pragma once
// The BDE engine of linked databases and its tables, queries and stored
// procedures. The Borland Database Engine does not exist here: the classes
// stay because documents name them, so every key, row and older block is
// read, shown and written back unchanged, and connecting fails at once,
// without network traffic, with a clear error in the status.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "framework/linkeddb/linked_database.h"
#include "framework/linkeddb/linked_datasets.h"
#include "framework/linkeddb/linked_params.h"

namespace tavex {

// The BDE database component: its settings only.
class TBDEDatabaseComponent : public TCustomConnection {
 public:
  bool Connected() const override { return false; }
  // Raises: there is no BDE here. The message names DatabaseName, which the
  // linked database replaces by its own name.
  void SetConnected(bool Value) override;
  bool LoginPrompt() const override { return FLoginPrompt; }
  void SetLoginPrompt(bool Value) override { FLoginPrompt = Value; }

  QString DatabaseName;
  QString AliasName;
  QString DriverName;
  QStringList Params;  // name=value lines
  bool KeepConnection = true;

 private:
  bool FLoginPrompt = true;
};

class TLinkedBDEDatabase : public TLinkedDatabase {
 public:
  explicit TLinkedBDEDatabase(TDatabaseInterface* ADatabaseInterface);
  static const TLinkedDatabaseClass& StaticClass();
  const TLinkedDatabaseClass& ClassRec() const override { return StaticClass(); }

  TBDEDatabaseComponent& Database() const { return *static_cast<TBDEDatabaseComponent*>(Connection()); }
  const QString& AliasName() const { return Database().AliasName; }
  void SetAliasName(const QString& Value);
  const QString& DriverName() const { return Database().DriverName; }
  void SetDriverName(const QString& Value);
  // The "PATH" entry of Params.
  QString Directory() const;
  void SetDirectory(const QString& Value);
  const QStringList& Params() const { return Database().Params; }
  void SetParams(const QStringList& Value);
  QString AllParams() const { return StringsToSemicolonText(Database().Params); }
  void SetAllParams(const QString& Value) { SetParams(SemicolonTextToStrings(Value)); }
  // Empty lists: there is no session to ask.
  void GetTableNames(bool IncludeSysTables, QStringList& List) { (void)IncludeSysTables; List.clear(); }
  void GetStoredProcNames(bool IncludeSysProces, QStringList& List);

  void AdjustErrorMessage(QString& Msg) override;
  bool InsertItems(TLinkedDatabaseFolder* ParentFolder) override;
  void GetProperties(TProperties& Properties) override;
  void SetProperty(TProperty& Prop) override;
  void SaveTo(TPropertyStream& Stream) override;
  void LoadFrom(TPropertyStream& Stream) override;
  void LoadFromOldStream(QIODevice& Stream) override;

 private:
  // Remembers the connection, closes, applies, reconnects when it was on.
  template <class F>
  void Reapply(F Change);
};

class TLinkedBDEDataset : public TLinkedDatasetBase {
 public:
  TLinkedBDEDataset(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent,
                    const TLinkedDatabaseItemClass& AClass);
  static const TLinkedDatabaseItemClass& StaticClass();

  TSupportFilter SupportFilter() const override { return fsFull; }
  std::unique_ptr<TCustomADODataSet> NewDatasetComponent() override;
  void SetupDataset(TCustomADODataSet& ADataset) override;
  void GetProperties(TProperties& Properties) override;
  void SetProperty(TProperty& Prop) override;
  void SaveTo(TPropertyStream& Stream) override;
  void LoadFrom(TPropertyStream& Stream) override;
  void LoadFromOldStream(QIODevice& Stream) override;

  bool AutoRefresh() const { return FAutoRefresh; }
  void SetAutoRefresh(bool Value) { FAutoRefresh = Value; }
  bool CachedUpdates() const { return FCachedUpdates; }
  void SetCachedUpdates(bool Value) { FCachedUpdates = Value; }

 private:
  bool FAutoRefresh = false;
  bool FCachedUpdates = false;
};

class TLinkedBDETable : public TLinkedBDEDataset {
 public:
  TLinkedBDETable(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent);
  static const TLinkedDatabaseItemClass& StaticClass();
  const TLinkedDatabaseItemClass& ClassRec() const override { return StaticClass(); }
  bool SupportIndexes() const override { return true; }
  void SetupDetail(TCustomADODataSet& ADataset, TDataSource* AMasterSource, const QString& AMasterFields,
                   const QString& AIndexFieldNames) override;
  void GetProperties(TProperties& Properties) override;
  void SetProperty(TProperty& Prop) override;
  void SaveTo(TPropertyStream& Stream) override;
  void LoadFrom(TPropertyStream& Stream) override;
  void LoadFromOldStream(QIODevice& Stream) override;

  const QString& TableName() const { return FTableName; }
  void SetTableName(const QString& Value) { FTableName = Value; }
  bool Exclusive() const { return FExclusive; }
  void SetExclusive(bool Value) { FExclusive = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }

 private:
  QString FTableName;
  bool FExclusive = false;
  bool FReadOnly = false;
};

class TLinkedBDEQuery : public TLinkedBDEDataset {
 public:
  TLinkedBDEQuery(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent);
  static const TLinkedDatabaseItemClass& StaticClass();
  const TLinkedDatabaseItemClass& ClassRec() const override { return StaticClass(); }
  bool SupportSQL() const override { return true; }
  // The ":Name" placeholders become input parameters of unknown type.
  void SetSQLText(const QString& Text) override;
  void GetProperties(TProperties& Properties) override;
  void SetProperty(TProperty& Prop) override;
  void SaveTo(TPropertyStream& Stream) override;
  void LoadFrom(TPropertyStream& Stream) override;
  void LoadFromOldStream(QIODevice& Stream) override;

  bool RequestLive() const { return FRequestLive; }
  void SetRequestLive(bool Value) { FRequestLive = Value; }
  TLinkedParams& Params() const { return *FParams; }

 private:
  bool FRequestLive = false;
  std::unique_ptr<TLinkedParams> FParams;
};

class TLinkedBDEStoredProc : public TLinkedBDEDataset {
 public:
  TLinkedBDEStoredProc(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent);
  static const TLinkedDatabaseItemClass& StaticClass();
  const TLinkedDatabaseItemClass& ClassRec() const override { return StaticClass(); }
  void GetProperties(TProperties& Properties) override;
  void SetProperty(TProperty& Prop) override;
  void SaveTo(TPropertyStream& Stream) override;
  void LoadFrom(TPropertyStream& Stream) override;
  void LoadFromOldStream(QIODevice& Stream) override;

  const QString& ProcedureName() const { return FProcedureName; }
  // "name;1" gives name; the same name in other letter case changes nothing.
  void SetProcedureName(const QString& Value);
  TLinkedParams& Params() const { return *FParams; }

 private:
  QString FProcedureName;
  std::unique_ptr<TLinkedParams> FParams;
};

}  // namespace tavex
