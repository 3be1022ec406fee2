#include "framework/linkeddb/linked_bde.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "controls/properties/text_kinds.h"
#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_ado.h"
#include "framework/linkeddb/linked_remote.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {
namespace {

TProperty* FindRowByName(TProperties& rows, const QString& caption) {
  for (int32_t i = 0; i < rows.Count(); ++i) {
    TProperty* row = rows.GetItem(i);
    if (row->Name() == caption) return row;
    if (TProperties* sub = row->SubPropertiesOrNull())
      if (TProperty* found = FindRowByName(*sub, caption)) return found;
  }
  return nullptr;
}

QStringList ClassNames(const std::vector<const TLinkedDatabaseItemClass*>& classes) {
  QStringList names;
  for (const TLinkedDatabaseItemClass* c : classes) names << c->ClassName;
  return names;
}

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LinkedEngines : public ::testing::Test {
 protected:
  void SetUp() override {
    if (DatabaseInterfaceFileType < 0) RegisterDatabaseInterfaceType();
    RegisterLinkedDatabaseEngines();
  }
  QTemporaryDir FDir;
};

TEST_F(LinkedEngines, EachEngineAcceptsItsClassesInRegistrationOrder) {
  EXPECT_EQ(ClassNames(GetLinkedDatabaseItemClasses(&TLinkedBDEDatabase::StaticClass())),
            (QStringList{"TLinkedBDETable", "TLinkedBDEQuery", "TLinkedBDEStoredProc"}));
  EXPECT_EQ(ClassNames(GetLinkedDatabaseItemClasses(&TLinkedADODatabase::StaticClass())),
            (QStringList{"TLinkedADODataset", "TLinkedADOTable", "TLinkedADOQuery", "TLinkedADOStoredProc"}));
  EXPECT_EQ(ClassNames(GetLinkedDatabaseItemClasses(&TLinkedRDSDatabase::StaticClass())),
            (QStringList{"TLinkedADODataset"}));
  for (const TLinkedDatabaseClass* c : {&TLinkedDCOMDatabase::StaticClass(), &TLinkedSocketDatabase::StaticClass(),
                                        &TLinkedWebDatabase::StaticClass(), &TLinkedOLEnterpriseDatabase::StaticClass()})
    EXPECT_EQ(ClassNames(GetLinkedDatabaseItemClasses(c)), (QStringList{"TLinkedClientDataset"})) << c->ClassName.toStdString();
  EXPECT_EQ(FindLinkedDatabaseClass(QStringLiteral("TLinkedRemoteDatabase")), nullptr);

  TDatabaseInterface doc;
  EXPECT_EQ(doc.CreateDatabase(TLinkedSocketDatabase::StaticClass())->Name(), QStringLiteral("Socket"));
  EXPECT_EQ(doc.CreateDatabase(TLinkedSocketDatabase::StaticClass())->Name(), QStringLiteral("Socket 1"));
  EXPECT_EQ(doc.CreateDatabase(TLinkedOLEnterpriseDatabase::StaticClass())->Name(), QStringLiteral("OLEnt"));
}

TEST_F(LinkedEngines, BDEItemsKeepTheirSettings) {
  TDatabaseInterface doc;
  auto* db = static_cast<TLinkedBDEDatabase*>(doc.CreateDatabase(TLinkedBDEDatabase::StaticClass()));
  auto* query = static_cast<TLinkedBDEQuery*>(db->Root()->CreateItem(TLinkedBDEQuery::StaticClass()));
  EXPECT_EQ(query->Params().Count(), 0);
  query->SetSQL(QStringLiteral("SELECT * FROM t WHERE a = :A AND b = :B"));
  ASSERT_EQ(query->Params().Count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(query->Params().Parameters()->Items(i).DataType(), ftUnknown);
    EXPECT_EQ(query->Params().Parameters()->Items(i).Direction(), pdInput);
  }
  auto* proc = static_cast<TLinkedBDEStoredProc*>(db->Root()->CreateItem(TLinkedBDEStoredProc::StaticClass()));
  proc->SetProcedureName(QStringLiteral("GetAll;1"));
  EXPECT_EQ(proc->ProcedureName(), QStringLiteral("GetAll"));
  proc->Params().Merge(QStringLiteral("X"), ftInteger, 1, pdReturnValue);
  proc->SetProcedureName(QStringLiteral("GETALL"));
  EXPECT_EQ(proc->ProcedureName(), QStringLiteral("GetAll"));  // spelling kept
  EXPECT_EQ(proc->Params().Count(), 1);
  proc->SetProcedureName(QStringLiteral(";odd"));
  EXPECT_EQ(proc->ProcedureName(), QStringLiteral(";odd"));
  EXPECT_EQ(proc->Params().Count(), 0);

  db->SetAllParams(QStringLiteral("USER NAME=ivan;PATH=\"C:\\data;x\""));
  EXPECT_EQ(db->Params().size(), 2);
  db->SetDirectory(QStringLiteral("/srv/dbf"));
  EXPECT_EQ(db->Directory(), QStringLiteral("/srv/dbf"));
  EXPECT_EQ(db->Database().DatabaseName, QStringLiteral("/srv/dbf"));
  TRootProperties rows;
  db->GetProperties(rows);
  ASSERT_NE(FindRowByName(rows, QStringLiteral("USER NAME")), nullptr);
  EXPECT_EQ(FindRowByName(rows, QStringLiteral("USER NAME"))->AsString(), QStringLiteral("ivan"));
}

TEST_F(LinkedEngines, EveryEngineRoundTripsAndFailsToConnectWithItsText) {
  const QString first = FDir.filePath(QStringLiteral("engines.gdi"));
  const QString second = FDir.filePath(QStringLiteral("again.gdi"));
  {
    TDatabaseInterface doc;
    auto* bde = static_cast<TLinkedBDEDatabase*>(doc.CreateDatabase(TLinkedBDEDatabase::StaticClass()));
    bde->SetAliasName(QStringLiteral("DBDEMOS"));
    bde->SetDriverName(QStringLiteral("PARADOX"));
    bde->SetAllParams(QStringLiteral("PATH=/data;LANGDRIVER=ancyrr"));
    auto* table = static_cast<TLinkedBDETable*>(bde->Root()->CreateItem(TLinkedBDETable::StaticClass()));
    table->SetTableName(QStringLiteral("customer.db"));
    table->SetExclusive(true);
    table->SetAutoRefresh(true);
    table->SetFilterCaseInsens(true);
    auto* query = static_cast<TLinkedBDEQuery*>(bde->Root()->CreateItem(TLinkedBDEQuery::StaticClass()));
    query->SetSQL(QStringLiteral("SELECT * FROM orders WHERE id = :ID"));
    query->Params().Merge(QStringLiteral("ID"), ftInteger, 7);
    query->SetRequestLive(true);
    auto* proc = static_cast<TLinkedBDEStoredProc*>(bde->Root()->CreateItem(TLinkedBDEStoredProc::StaticClass()));
    proc->SetProcedureName(QStringLiteral("GetAll"));
    proc->Params().Merge(QStringLiteral("Result"), ftInteger, QVariant(), pdReturnValue);

    auto* dcom = static_cast<TLinkedDCOMDatabase*>(doc.CreateDatabase(TLinkedDCOMDatabase::StaticClass()));
    dcom->SetServerName(QStringLiteral("Srv.Orders"));
    dcom->SetSetting(QStringLiteral("ComputerName"), QStringLiteral("appsrv"));
    auto* socket = static_cast<TLinkedSocketDatabase*>(doc.CreateDatabase(TLinkedSocketDatabase::StaticClass()));
    socket->SetSetting(QStringLiteral("Host"), QStringLiteral("appsrv"));
    socket->SetPort(70000);  // kept as given, as a document may hold it
    static_cast<TLinkedClientDataset*>(socket->Root()->CreateItem(TLinkedClientDataset::StaticClass()))
        ->SetProviderName(QStringLiteral("OrdersProvider"));
    auto* web = static_cast<TLinkedWebDatabase*>(doc.CreateDatabase(TLinkedWebDatabase::StaticClass()));
    web->SetSetting(QStringLiteral("URL"), QStringLiteral("http://appsrv/httpsrvr.dll"));
    web->SetSetting(QStringLiteral("Password"), QStringLiteral("webpw"));
    auto* ole = static_cast<TLinkedOLEnterpriseDatabase*>(doc.CreateDatabase(TLinkedOLEnterpriseDatabase::StaticClass()));
    ole->SetSetting(QStringLiteral("BrokerName"), QStringLiteral("broker"));
    doc.SaveAsToFile(first);
  }
  std::unique_ptr<TDatabaseInterface> doc = TDatabaseInterface::CreateFromFile(first);
  ASSERT_EQ(doc->DatabaseCount(), 5);
  doc->SaveAsToFile(second);
  EXPECT_EQ(FileBytes(first), FileBytes(second));

  auto* bde = static_cast<TLinkedBDEDatabase*>(doc->Databases(0));
  EXPECT_EQ(bde->AliasName(), QStringLiteral("DBDEMOS"));
  EXPECT_EQ(bde->Params().size(), 2);
  auto* table = static_cast<TLinkedBDETable*>(bde->FindDataset(QStringLiteral("Таблица 1")));
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->AutoRefresh());
  EXPECT_TRUE(table->FilterCaseInsens());
  EXPECT_EQ(table->TableName(), QStringLiteral("customer.db"));
  EXPECT_FALSE(table->Open());
  EXPECT_EQ(table->Status(), ldsDatabaseError);
  // The internal name never shows: the error names the linked database.
  EXPECT_TRUE(bde->ErrorText().contains(QStringLiteral("BDE"))) << bde->ErrorText().toStdString();
  EXPECT_FALSE(bde->ErrorText().contains(QStringLiteral("_BDE_DATABASE_NO_")));
  auto* query = static_cast<TLinkedBDEQuery*>(bde->FindDataset(QStringLiteral("Запрос 1")));
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(query->Params().Parameters()->ParamByName(QStringLiteral("ID")).Value().toInt(), 7);
  auto* proc = static_cast<TLinkedBDEStoredProc*>(bde->FindDataset(QStringLiteral("Хранимая процедура 1")));
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(proc->Params().Parameters()->Items(0).Direction(), pdReturnValue);

  for (int i = 1; i < 5; ++i) {
    TLinkedDatabase* db = doc->Databases(i);
    EXPECT_EQ(db->Status(), ldsError) << db->Name().toStdString();
    EXPECT_TRUE(db->ErrorText().contains(QStringLiteral("сервером приложений"))) << db->ErrorText().toStdString();
  }
  auto* socket = static_cast<TLinkedSocketDatabase*>(doc->Databases(2));
  EXPECT_EQ(socket->Port(), 70000);
  auto* client = static_cast<TLinkedClientDataset*>(socket->Root()->Items(0));
  EXPECT_EQ(client->ProviderName(), QStringLiteral("OrdersProvider"));
  EXPECT_FALSE(client->Open());
  EXPECT_EQ(client->Status(), ldsDatabaseError);

  // The web password row is masked; the key keeps what was read.
  auto* web = static_cast<TLinkedWebDatabase*>(doc->Databases(3));
  TRootProperties rows;
  web->GetProperties(rows);
  TProperty* password = FindRowByName(rows, QStringLiteral("Пароль"));
  ASSERT_NE(password, nullptr);
  EXPECT_EQ(password->AsString(), QStringLiteral("********"));
  web->SetProperty(*password);
  EXPECT_EQ(web->Setting(QStringLiteral("Password")), QStringLiteral("webpw"));
  TRootProperties socketRows;
  socket->GetProperties(socketRows);
  auto* port = dynamic_cast<TPropertyInteger*>(FindRowByName(socketRows, QStringLiteral("Номер порта")));
  ASSERT_NE(port, nullptr);
}

TEST_F(LinkedEngines, OlderBlocks) {
  // DCOM: three versions in a row, then the base block, then the keys.
  QByteArray bytes;
  {
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    StreamWriteInteger(b, 1);  // DCOM
    StreamWriteInteger(b, 1);  // dispatch
    StreamWriteInteger(b, 1);  // linked database
    StreamWriteInteger(b, 1);  // root folder
    StreamWriteInteger(b, 1);  // its item record
    StreamWriteString(b, QString());
    StreamWriteInteger(b, 0);
    StreamWriteInteger(b, 0);  // no children
    StreamWriteString(b, QStringLiteral("Склад"));
    StreamWriteBoolean(b, false);
    StreamWriteBoolean(b, true);
    StreamWriteInteger(b, 4);
    StreamWriteString(b, QStringLiteral("Srv.Stock"));
    StreamWriteString(b, QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    StreamWriteString(b, QStringLiteral("stockhost"));
  }
  TDatabaseInterface doc;
  auto* dcom = static_cast<TLinkedDCOMDatabase*>(doc.CreateDatabase(TLinkedDCOMDatabase::StaticClass()));
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  try {
    dcom->LoadFromOldStream(in);
  } catch (const Exception& e) {
    FAIL() << e.Message().toStdString();
  }
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(dcom->Name(), QStringLiteral("Склад"));
  EXPECT_EQ(dcom->Id(), 4);
  EXPECT_EQ(dcom->ServerName(), QStringLiteral("Srv.Stock"));
  EXPECT_EQ(dcom->Setting(QStringLiteral("ComputerName")), QStringLiteral("stockhost"));
  EXPECT_EQ(dcom->Status(), ldsError);

  auto* bde = static_cast<TLinkedBDEDatabase*>(doc.CreateDatabase(TLinkedBDEDatabase::StaticClass()));
  auto* table = static_cast<TLinkedBDETable*>(bde->Root()->CreateItem(TLinkedBDETable::StaticClass()));
  QByteArray v2;
  QBuffer b2(&v2);
  b2.open(QIODevice::ReadWrite);
  StreamWriteInteger(b2, 2);
  b2.seek(0);
  try {
    table->LoadFromOldStream(b2);
    ADD_FAILURE() << "a newer block was read";
  } catch (const EVersionMismatch& e) {
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral("[TLinkedBDETable]"))) << e.Message().toStdString();
  }
}

}  // namespace
}  // namespace tavex
