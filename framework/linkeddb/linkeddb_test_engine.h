#pragma once
// The engine of the linked-database tests: a database over a fake
// connection that can be told to fail, with one key of its own, and a
// dataset class with a table name. Registered once per process.

#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_database.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"

namespace tavex::testing {

class TFakeConnection : public TCustomConnection {
 public:
  bool Connected() const override { return FConnected; }
  void SetConnected(bool Value) override {
    if (Value && !FailWith.isEmpty()) throw Exception(FailWith);
    if (Value && !FConnected) ++Opens;
    if (!Value && FConnected) ++Closes;
    FConnected = Value;
  }
  bool LoginPrompt() const override { return FLoginPrompt; }
  void SetLoginPrompt(bool Value) override { FLoginPrompt = Value; }

  QString FailWith;
  int Opens = 0;
  int Closes = 0;

 private:
  bool FConnected = false;
  bool FLoginPrompt = false;
};

class TTestDataset : public TLinkedDataset {
 public:
  TTestDataset(TLinkedDatabase* Database, TLinkedDatabaseFolder* Parent)
      : TLinkedDataset(Database, Parent, StaticClass()) {}
  static const TLinkedDatabaseItemClass& StaticClass() {
    static const TLinkedDatabaseItemClass rec{
        QStringLiteral("TTestDataset"), &TLinkedDataset::StaticClass(), 427, QStringLiteral("Набор данных"),
        [](TLinkedDatabase* d, TLinkedDatabaseFolder* p) -> TLinkedDatabaseItem* { return new TTestDataset(d, p); }};
    return rec;
  }
  const TLinkedDatabaseItemClass& ClassRec() const override { return StaticClass(); }
  void SaveTo(TPropertyStream& Stream) override {
    TLinkedDataset::SaveTo(Stream);
    Stream.WriteString(QStringLiteral("TableName"), TableName, QString());
  }
  void LoadFrom(TPropertyStream& Stream) override {
    TLinkedDataset::LoadFrom(Stream);
    TableName = Stream.ReadString(QStringLiteral("TableName"), QString());
  }
  void LoadFromOldStream(QIODevice& Stream) override {
    int32_t version = 0;
    StreamReadVersion(Stream, version, 1, QStringLiteral("тестовый набор"));
    TLinkedDataset::LoadFromOldStream(Stream);
    TableName = StreamReadString(Stream);
  }
  int32_t DatasetCount() const override { return Open ? 1 : 0; }

  QString TableName;
  bool Open = false;
};

class TTestDatabase : public TLinkedDatabase {
 public:
  explicit TTestDatabase(TDatabaseInterface* Document) : TLinkedDatabase(Document, StaticClass()) {
    SetConnection(std::make_unique<TFakeConnection>());
  }
  static const TLinkedDatabaseClass& StaticClass() {
    static const TLinkedDatabaseClass rec{QStringLiteral("TLinkedTestDatabase"),
                                          &TLinkedDatabase::StaticClass(),
                                          1520,
                                          QStringLiteral("ADO"),
                                          QStringLiteral("База данных ADO"),
                                          false,
                                          true,
                                          &TTestDataset::StaticClass(),
                                          [](TDatabaseInterface* d) -> TLinkedDatabase* { return new TTestDatabase(d); }};
    return rec;
  }
  const TLinkedDatabaseClass& ClassRec() const override { return StaticClass(); }
  TFakeConnection& Fake() const { return *static_cast<TFakeConnection*>(Connection()); }
  void AdjustErrorMessage(QString& Msg) override { Msg.replace(QStringLiteral("ENGINE"), Name()); }
  void SaveTo(TPropertyStream& Stream) override {
    TLinkedDatabase::SaveTo(Stream);
    Stream.WriteString(QStringLiteral("Server"), Server, QString());
  }
  void LoadFrom(TPropertyStream& Stream) override {
    TLinkedDatabase::LoadFrom(Stream);
    Server = Stream.ReadString(QStringLiteral("Server"), QString());
  }
  void LoadFromOldStream(QIODevice& Stream) override {
    int32_t version = 0;
    StreamReadVersion(Stream, version, 1, QStringLiteral("тестовая БД"));
    TLinkedDatabase::LoadFromOldStream(Stream);
    Server = StreamReadString(Stream);
  }

  QString Server;
};

inline void RegisterTestEngine() {
  if (DatabaseInterfaceFileType < 0) RegisterDatabaseInterfaceType();
  if (FindLinkedDatabaseClass(TTestDatabase::StaticClass().ClassName)) return;
  RegisterLinkedDatabaseClass(&TTestDatabase::StaticClass());
  RegisterLinkedDatabaseItemClass(&TTestDatabase::StaticClass(), &TTestDataset::StaticClass());
}

}  // namespace tavex::testing
