/*
 * Exercises the COM companions of linked databases, datasets, parameters, browser items and
 * dataset links, mostly by member name through IDispatch, as a script host calls them. The
 * fixture's tests build C++ objects, take their companions with Com, then write or read on one
 * side and check the other. An object has one companion for as long as a reference to it is held,
 * and a held companion can outlive its object, after which it answers fixed neutral values. The
 * slot tests need no objects and check the size and order of the interface tables. The fixture's
 * suite setup has to run first, since it registers the document type and the engines.
 */
#include "framework/linkeddb/linkeddb_com.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <utility>

#include "framework/linkeddb/browser_items.h"
#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/dataset_links.h"
#include "framework/linkeddb/linked_ado.h"
#include "framework/linkeddb/linked_bde.h"
#include "framework/linkeddb/linked_remote.h"
#include "platform/ui/scripted_answers.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace linkeddb_com_test {

// Runs one setup statement on the test database. ASSERT_TRUE returns from this helper alone, so
// after a failed statement the test is marked failed but the caller still goes on to its next
// line.
void ExecCom(const QString& sql) {
  QSqlQuery q(tavex::testing::Database());
  ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " in " << sql.toStdString();
}

// A member called by name as the host calls it: the result code, not an exception.
HRESULT InvokeByName(IDispatch* object, const QString& name, uint16_t flags, const TVariantArgs& args,
                     TVariant* result = nullptr, QString* message = nullptr) {
  // The call takes two steps, as late binding does: the name is turned into an id, then Invoke
  // runs with that id.
  TDispID id = DISPID_UNKNOWN;
  HRESULT hr = object->GetIDsOfNames(name, &id);
  // An unknown name ends here with the lookup's own code and leaves message untouched. A test that
  // expects DISP_E_EXCEPTION therefore also proves that the member exists.
  if (Failed(hr)) return hr;
  TVariant r;
  TExcepInfo excep;
  // Invoke is given a place for the result even when the caller wants none, so a property read can
  // be checked for its code alone.
  hr = object->Invoke(id, flags, args, result ? result : &r, &excep);
  // The description is copied whatever the result code is, so it means something only when read
  // together with hr.
  if (message) *message = excep.Description;
  return hr;
}

// Turns a returned variant into a counted IDispatch reference, which keeps the object alive after
// the temporary variant is gone.
ComPtr<IDispatch> AsDispatch(const TVariant& v) { return v.ToUnknown().As<IDispatch>(); }

// Borrows the raw pointer without adding a reference. The result is valid only while p, or another
// holder, keeps the object alive, so don't pass it a temporary whose pointer is used in a later
// statement.
template <class I>
IDispatch* Disp(const ComPtr<I>& p) {
  return static_cast<IDispatch*>(p.get());
}

// Shared setup for the tests that create documents. GoogleTest builds a new fixture object for
// each test but runs SetUpTestSuite once, before the first of them.
class LinkedDbCom : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A negative file type means the document type is not registered yet. The check avoids a
    // second registration when other code in the same program has already done it.
    if (DatabaseInterfaceFileType < 0) RegisterDatabaseInterfaceType();
    RegisterLinkedDatabaseEngines();
  }
  // Each test gets its own empty directory, which is deleted with its contents when the fixture
  // object is destroyed.
  QTemporaryDir FDir;
};

// ---------------------------------------------------------------- slot order

TEST(LinkedDbComSlots, EachInterfaceHasTheSlotsOfItsChain) {
  // Clients bound to the function table call by position, so a slot added or lost in a base
  // interface shifts all that follow it. A change to a base list therefore has to be matched in
  // the totals of its descendants.
  EXPECT_EQ(InterfaceSlotCount<ILinkedBDEDataset>(), 41);
  EXPECT_EQ(InterfaceSlotCount<ILinkedBDETable>(), 47);
  EXPECT_EQ(InterfaceSlotCount<ILinkedBDEQuery>(), 44);
  EXPECT_EQ(InterfaceSlotCount<ILinkedBDEStoredProc>(), 44);
  EXPECT_EQ(InterfaceSlotCount<ILinkedADOCustomDataset>(), 45);
  EXPECT_EQ(InterfaceSlotCount<ILinkedADODataset>(), 51);
  // The total adds up along the chain: 7 for IDispatch with IUnknown, 8 for the item and 22 for
  // the dataset give 37, then 8 ADO settings give 45 and the table's own 6 give 51.
  EXPECT_EQ(InterfaceSlotCount<ILinkedADOTable>(), 51);
  EXPECT_EQ(InterfaceSlotCount<ILinkedADOQuery>(), 46);
  EXPECT_EQ(InterfaceSlotCount<ILinkedADOStoredProc>(), 47);
  EXPECT_EQ(InterfaceSlotCount<ILinkedClientDataset>(), 41);
  EXPECT_EQ(InterfaceSlotCount<ILinkedParams>(), 12);
  EXPECT_EQ(InterfaceSlotCount<ILinkedDatabase>(), 7 + 28);
  // The terms follow the chain from the base down: IDispatch, ILinkedDatabase, the single
  // AppServer slot, the four slots for ServerGuid and ServerName, then the web database's own
  // twelve.
  EXPECT_EQ(InterfaceSlotCount<ILinkedWebDatabase>(), 7 + 28 + 1 + 4 + 12);
  EXPECT_EQ(InterfaceSlotCount<ILinkedDataset>(), 7 + 8 + 22);
  EXPECT_EQ(InterfaceSlotCount<IDatabaseInterface>(), 7 + 31);
  EXPECT_EQ(InterfaceSlotCount<IDatasetLink>(), 7 + 24);
  EXPECT_EQ(InterfaceSlotCount<IBrowserItem>(), 7 + 125);
}

// The names down a chain of member lists, in slot order.
template <class... I>
QStringList ChainNames() {
  // Joins the lists in the order of the template arguments. DispatchSlots holds an interface's own
  // members and not its base's, so a whole chain has to be named base first. A property that can
  // be read and written appears twice, once for each of its two slots.
  QStringList names;
  auto add = [&](const auto& rows) {
    for (const TInterfaceSlot& s : rows) names << QString::fromLatin1(s.Name);
  };
  (add(I::DispatchSlots), ...);
  return names;
}

TEST(LinkedDbComSlots, MembersStandInTheirSlotOrder) {
  EXPECT_EQ(ChainNames<ILinkedDatabaseItem>().join(QLatin1Char(' ')),
            "ImageIndex TypeName CopyToClipboard LinkedDatabase Parent ID Name Name");
  EXPECT_EQ(ChainNames<ILinkedDataset>().join(QLatin1Char(' ')),
            "Open Status StatusString DetailOnly DetailOnly SQL SQL Filter Filter Filtered Filtered FilterCaseInsens "
            "FilterCaseInsens FilterNoPartComp FilterNoPartComp BrowserItems BrowserItems IndexName IndexName "
            "DatasetCount Datasets");
  // The extra parentheses are needed because the comma between the template arguments would
  // otherwise split the macro's argument.
  EXPECT_EQ((ChainNames<ILinkedADOCustomDataset, ILinkedADOTable>().join(QLatin1Char(' '))),
            "CacheSize CacheSize ClientCursor ClientCursor LockType LockType MaxRecords MaxRecords ReadOnly ReadOnly "
            "TableDirect TableDirect TableName TableName");
  EXPECT_EQ((ChainNames<ILinkedRemoteDatabase, ILinkedDispatchDatabase, ILinkedSocketDatabase>().join(QLatin1Char(' '))),
            "AppServer ServerGuid ServerGuid ServerName ServerName Address Address Host Host InterceptGuid "
            "InterceptGuid Port Port");
  const QStringList item = ChainNames<IBrowserItem>();
  // The size is asserted before the slices are taken, since the second one relies on it: from
  // index 119 to the end of 125 names leaves exactly the last six.
  ASSERT_EQ(item.size(), 125);
  EXPECT_EQ(item.mid(0, 5).join(QLatin1Char(' ')), "EditProperties FieldName FieldName FieldView FieldView");
  EXPECT_EQ(item.mid(119).join(QLatin1Char(' ')),
            "BinaryShowAddress BinaryShowAddress BinaryShowAsText BinaryShowAsText BinaryCtrlCharAsDots "
            "BinaryCtrlCharAsDots");
  // The compiler refuses a list whose member breaks the order; the check it runs:
  constexpr TInterfaceSlot swapped[] = {{0, 1, TSlotKind::Get, "A"}, {2, 2, TSlotKind::Get, "B"},
                                        {1, 3, TSlotKind::Get, "C"}};
  // The first numbers run 0, 2, 1, so the step back is found at the third row, whose zero-based
  // index is 2. As a static_assert this is checked while compiling, not when the test runs.
  static_assert(CheckInterfaceSlots(swapped).Row == 2);
}

// ---------------------------------------------------------------- a script on the test server

TEST_F(LinkedDbCom, AScriptOpensADocumentFindsADatasetAndReadsItsRows) {
  // The table may remain from an earlier run, so it is dropped first. The three rows inserted here
  // are the ones counted and read back below.
  ExecCom("DROP TABLE IF EXISTS com_poles");
  ExecCom("CREATE TABLE com_poles (id serial PRIMARY KEY, name varchar(20))");
  ExecCom("INSERT INTO com_poles (name) VALUES ('П-1'), ('П-2'), ('П-3')");
  const QString plan = FDir.filePath(QStringLiteral("net.gdi"));
  {
    // The inner block destroys this document before the list loads the file, so what the script
    // finds later has been through saving and loading.
    TDatabaseInterface doc;
    doc.SetName(QStringLiteral("Сети"));
    // The static_cast relies on CreateDatabase returning an object of exactly the class it is
    // given; a different class here needs a different cast.
    auto* db = static_cast<TLinkedADODatabase*>(doc.CreateDatabase(TLinkedADODatabase::StaticClass()));
    db->SetName(QStringLiteral("Опоры"));
    db->SetLoginPrompt(false);
    db->SetConnectionString(tavex::testing::AdoConnectionString());
    auto* table = static_cast<TLinkedADOTable*>(db->Root()->CreateItem(TLinkedADOTable::StaticClass()));
    table->SetName(QStringLiteral("Все опоры"));
    table->SetTableName(QStringLiteral("com_poles"));
    // The folder serves two later checks: it is asked for as a dataset, which has to fail, and it
    // is the second of the two items counted under the root.
    db->Root()->CreateFolder()->SetName(QStringLiteral("Папка"));
    doc.SaveAsToFile(plan);
  }
  ui::ScriptedAnswers answers;
  TDatabaseInterfaces list;
  ComPtr<IDatabaseInterfaces> intfs = Com(&list);
  IDispatch* d = Disp(intfs);
  ComPtr<IDispatch> doc = AsDispatch(OleCallMethod(d, QStringLiteral("AddFromFile"), {TVariant(plan)}));
  ASSERT_TRUE(doc);
  EXPECT_EQ(OleGetProperty(doc.get(), QStringLiteral("Name")).ToString(), QStringLiteral("Сети"));
  EXPECT_EQ(OleGetProperty(d, QStringLiteral("Count")).ToInteger(), 1);

  // The three names lead down the tree: document, database, dataset. They have to match the names
  // set before saving.
  ComPtr<IDispatch> dataset = AsDispatch(OleCallMethod(
      d, QStringLiteral("FindDataset"),
      {TVariant(QStringLiteral("Сети")), TVariant(QStringLiteral("Опоры")), TVariant(QStringLiteral("Все опоры"))}));
  ASSERT_TRUE(dataset);
  ComPtr<IDispatch> rows = AsDispatch(OleCallMethod(dataset.get(), QStringLiteral("Open")));
  ASSERT_TRUE(rows) << OleGetProperty(dataset.get(), QStringLiteral("StatusString")).ToString().toStdString();
  EXPECT_EQ(OleGetProperty(rows.get(), QStringLiteral("RecordCount")).ToInteger(), 3);
  EXPECT_EQ(OleGetProperty(dataset.get(), QStringLiteral("DatasetCount")).ToInteger(), 1);
  QStringList names;
  // Walks the rows as a script would, with every step a call by name. Eof is tested before each
  // pass, so an empty result would leave names empty instead of reading a field.
  for (OleCallMethod(rows.get(), QStringLiteral("First")); !OleGetProperty(rows.get(), QStringLiteral("Eof")).ToBoolean();
       OleCallMethod(rows.get(), QStringLiteral("Next"))) {
    ComPtr<IDispatch> field =
        AsDispatch(OleCallMethod(rows.get(), QStringLiteral("FindField"), {TVariant(QStringLiteral("name"))}));
    names << OleGetProperty(field.get(), QStringLiteral("AsString")).ToString();
  }
  EXPECT_EQ(names, (QStringList{"П-1", "П-2", "П-3"}));
  // The wrapper owns the component it was handed: releasing it closes it.
  rows = nullptr;
  EXPECT_EQ(OleGetProperty(dataset.get(), QStringLiteral("DatasetCount")).ToInteger(), 0);

  // Failures come back as results: a malformed GUID, a folder asked for as a dataset.
  QString message;
  EXPECT_EQ(InvokeByName(d, QStringLiteral("FindInterfaceByID"), DISPATCH_METHOD, {TVariant(QStringLiteral("{12-x"))},
                         nullptr, &message),
            DISP_E_EXCEPTION);
  EXPECT_FALSE(message.isEmpty());
  TVariant none;
  // A well-formed GUID that matches no document is not an error: the call succeeds and returns no
  // object. A caller has to test the object as well as the result code.
  EXPECT_EQ(InvokeByName(d, QStringLiteral("FindInterfaceByID"), DISPATCH_METHOD,
                         {TVariant(QStringLiteral("{00000000-0000-0000-0000-000000000001}"))}, &none),
            S_OK);
  EXPECT_FALSE(none.ToUnknown());
  ComPtr<IDispatch> db = AsDispatch(OleCallMethod(doc.get(), QStringLiteral("FindDatabase"), {TVariant(QStringLiteral("Опоры"))}));
  ASSERT_TRUE(db);
  // The name exists in the database but belongs to a folder, so the call raises an error and does
  // not return an object of the wrong kind.
  EXPECT_EQ(InvokeByName(db.get(), QStringLiteral("FindDataset"), DISPATCH_METHOD, {TVariant(QStringLiteral("Папка"))}),
            DISP_E_EXCEPTION);
  ComPtr<IDispatch> root = AsDispatch(OleGetProperty(db.get(), QStringLiteral("Root")));
  EXPECT_EQ(OleGetProperty(root.get(), QStringLiteral("ItemCount")).ToInteger(), 2);
  // The root folder has no parent, and on a live object asking for it is an error. A detached
  // companion behaves differently and answers S_OK with no object.
  EXPECT_EQ(InvokeByName(root.get(), QStringLiteral("Parent"), DISPATCH_PROPERTYGET, {}), DISP_E_EXCEPTION);
  ComPtr<IDispatch> back = AsDispatch(OleGetProperty(doc.get(), QStringLiteral("Interfaces")));
  EXPECT_EQ(back.get(), d) << "the document's list answers with its one companion";
  // The document is destroyed while doc, db, root and dataset still hold companions, so their
  // release at the end of the test runs on detached ones.
  list.Clear();
}

// ---------------------------------------------------------------- the connection string

TEST_F(LinkedDbCom, TheConnectionStringShowsNoPasswordAndTheMaskKeepsIt) {
  TDatabaseInterface doc;
  auto* db = static_cast<TLinkedADODatabase*>(doc.CreateDatabase(TLinkedADODatabase::StaticClass()));
  db->SetLoginPrompt(false);
  // The password goes at the very end of the string, which the endsWith check below depends on.
  db->SetConnectionString(tavex::testing::AdoConnectionString() + QStringLiteral(";Password=s3cr3t"));
  db->NeedConnected();
  ASSERT_TRUE(db->Connected()) << db->ErrorText().toStdString();
  // Taken as a baseline. Connected alone could not tell a connection that was kept from one that
  // was closed and opened again; the attempt counter can.
  const int32_t attempts = db->ConnectAttempts();

  // The cast to the base class selects the overload of Com for databases in general. The ADO
  // interface is then obtained by a query on that same companion.
  ComPtr<ILinkedDatabase> com = Com(static_cast<TLinkedDatabase*>(db));
  ComPtr<ILinkedADODatabase> ado = com.As<ILinkedADODatabase>();
  ASSERT_TRUE(ado);
  const QString shown = OleGetProperty(Disp(ado), QStringLiteral("ConnectionString")).ToString();
  EXPECT_FALSE(shown.contains(QStringLiteral("s3cr3t")));
  EXPECT_TRUE(shown.endsWith(QStringLiteral("Password=") + LinkedComPasswordMask)) << shown.toStdString();

  // Writes back exactly what was read, as a script that copies a property onto itself would. The
  // mask has to be recognised as the current password, so the string counts as unchanged and no
  // new attempt is made.
  OleSetProperty(Disp(ado), QStringLiteral("ConnectionString"), TVariant(shown));
  EXPECT_TRUE(db->Connected());
  EXPECT_EQ(db->ConnectAttempts(), attempts);
  EXPECT_EQ(db->Password(), QStringLiteral("s3cr3t"));

  // Another string with the mask in place reconnects with the password kept.
  QString other = shown;
  // The new part is inserted in front of the password, so the mask stays in place while the string
  // as a whole differs from the current one.
  other.replace(QStringLiteral("Password="), QStringLiteral("Application Name=tavex;Password="));
  OleSetProperty(Disp(ado), QStringLiteral("ConnectionString"), TVariant(other));
  EXPECT_EQ(db->Password(), QStringLiteral("s3cr3t"));
  EXPECT_TRUE(db->ConnectionString().contains(QStringLiteral("Application Name=tavex")));
  // The mask must not reach the stored string, or it would be sent to the server as if it were the
  // password.
  EXPECT_FALSE(db->ConnectionString().contains(LinkedComPasswordMask));
  // A new password written in clear replaces it.
  other.replace(LinkedComPasswordMask, QStringLiteral("n3w"));
  OleSetProperty(Disp(ado), QStringLiteral("ConnectionString"), TVariant(other));
  EXPECT_EQ(db->Password(), QStringLiteral("n3w"));
}

// ---------------------------------------------------------------- lifetimes

// Every kind of object with companions, in one document.
struct TAllKinds {
  // Members are destroyed in reverse order, so the companions in the map are released first, then
  // the links, then the list. A test that needs companions to outlive their objects has to clear
  // List and reset Links itself.
  TDatabaseInterfaces List;
  // Held by pointer so that a test can destroy the link list while its companions stay in the map.
  std::unique_ptr<TDatasetLinks> Links = std::make_unique<TDatasetLinks>();
  // Inside this struct the name Com means this map and hides the function that creates companions,
  // which is why the calls below are written tavex::Com.
  std::map<QString, ComPtr<IDispatch>> Com;

  template <class I>
  void Keep(const QString& key, const ComPtr<I>& p) {
    // A missing companion ends only this call, so Build carries on and the key is simply absent
    // from the map. Looking it up later with at then throws.
    ASSERT_TRUE(p) << key.toStdString();
    Com[key] = ComPtr<IDispatch>(static_cast<IDispatch*>(p.get()));
  }

  // Fills one document with a database of each engine, puts the datasets under the BDE and ADO
  // ones, and stores each companion under the key the tests use. Meant to be called once per
  // object: a second call would replace the stored companions.
  void Build() {
    TDatabaseInterface* doc = List.AddNew();
    Keep("interfaces", tavex::Com(&List));
    Keep("document", tavex::Com(doc));
    // Creates a database, keeps its companion and returns the object itself, so that datasets can
    // be created under it.
    auto db = [&](const TLinkedDatabaseClass& c, const QString& key) {
      TLinkedDatabase* d = doc->CreateDatabase(c);
      Keep(key, tavex::Com(d));
      return d;
    };
    TLinkedDatabase* bde = db(TLinkedBDEDatabase::StaticClass(), "bde");
    TLinkedDatabase* ado = db(TLinkedADODatabase::StaticClass(), "ado");
    db(TLinkedRDSDatabase::StaticClass(), "rds");
    db(TLinkedDCOMDatabase::StaticClass(), "dcom");
    db(TLinkedOLEnterpriseDatabase::StaticClass(), "olenterprise");
    db(TLinkedSocketDatabase::StaticClass(), "socket");
    db(TLinkedWebDatabase::StaticClass(), "web");
    auto item = [&](TLinkedDatabase* d, const TLinkedDatabaseItemClass& c, const QString& key) {
      TLinkedDatabaseItem* i = d->Root()->CreateItem(c);
      // The companion is requested through a base class pointer, yet it later answers the
      // interfaces of the concrete dataset. Its kind therefore follows the actual object and not
      // the type of the pointer.
      Keep(key, tavex::Com(i));
      return i;
    };
    Keep("folder", tavex::Com(static_cast<TLinkedDatabaseItem*>(bde->Root()->CreateFolder())));
    item(bde, TLinkedBDETable::StaticClass(), "bdetable");
    auto* query = static_cast<TLinkedBDEQuery*>(item(bde, TLinkedBDEQuery::StaticClass(), "bdequery"));
    item(bde, TLinkedBDEStoredProc::StaticClass(), "bdeproc");
    item(ado, TLinkedADODataset::StaticClass(), "adodataset");
    auto* table = static_cast<TLinkedADOTable*>(item(ado, TLinkedADOTable::StaticClass(), "adotable"));
    item(ado, TLinkedADOQuery::StaticClass(), "adoquery");
    item(ado, TLinkedADOStoredProc::StaticClass(), "adoproc");
    item(ado, TLinkedClientDataset::StaticClass(), "client");
    // The parameters belong to the query and the browser items to the table, so clearing the list
    // detaches these companions too, although they are not items of the tree.
    Keep("params", tavex::Com(&query->Params()));
    TBrowserItem* bi = table->BrowserItems().Add();
    Keep("browseritems", tavex::Com(&table->BrowserItems()));
    Keep("browseritem", tavex::Com(bi));
    Keep("calcfields", tavex::Com(&table->BrowserItems().CalcFields()));
    Keep("calcfield", tavex::Com(table->BrowserItems().CalcFields().Add()));
    // The link list stands outside the document, so clearing List does not touch it.
    TDatasetLink* link = Links->Add();
    Keep("links", tavex::Com(Links.get()));
    Keep("link", tavex::Com(link));
  }
};

// One expected answer of a detached companion: the key in TAllKinds, the property name and the
// value. The value's variant type is part of the expectation, and the same value is used for the
// write.
struct TNeutral {
  const char* Key;
  const char* Member;
  TVariant Expected;
};

// Holds the companions of a full document, destroys the objects behind them, then reads, writes
// and calls through what is left. A script that keeps a stale reference must get harmless answers,
// not errors.
TEST_F(LinkedDbCom, DetachedCompanionsAnswerNeutralValuesAndIgnoreWrites) {
  ui::ScriptedAnswers answers;
  TAllKinds all;
  all.Build();
  // Read while the table still exists, to show that its companion is attached and working before
  // the objects go.
  EXPECT_EQ(OleGetProperty(all.Com["adotable"].get(), QStringLiteral("CacheSize")).ToInteger(), 1);
  // Destroys the document with its databases and items. The list object itself lives on, so the
  // companion under "interfaces" stays attached and answers 0 because the list is empty.
  all.List.Clear();
  all.Links.reset();

  // Neutral is not always zero: positions and the combo and lookup dataset ids answer -1,
  // CacheSize and BinaryBytePerRow answer 1, and Protected, Internal and ClientCursor answer true.
  // A changed fallback in a companion has to be changed here as well.
  const TNeutral rows[] = {
      {"interfaces", "Count", TVariant(0)},
      {"document", "Name", TVariant(QString())},
      {"document", "Protected", TVariant(true)},
      {"document", "Internal", TVariant(true)},
      {"document", "Modified", TVariant(false)},
      {"document", "DatabaseCount", TVariant(0)},
      {"document", "Id", TVariant(QString())},
      {"bde", "LockCount", TVariant(-1)},
      {"bde", "Index", TVariant(-1)},
      {"bde", "ImageIndex", TVariant(-1)},
      {"bde", "Name", TVariant(QString())},
      {"bde", "Connected", TVariant(false)},
      {"bde", "AliasName", TVariant(QString())},
      {"bde", "AllParams", TVariant(QString())},
      {"ado", "ConnectionString", TVariant(QString())},
      {"rds", "InternetTimeout", TVariant(0)},
      {"rds", "ComputerName", TVariant(QString())},
      {"dcom", "ServerGuid", TVariant(QString())},
      {"dcom", "ComputerName", TVariant(QString())},
      {"olenterprise", "BrokerName", TVariant(QString())},
      {"socket", "Port", TVariant(0)},
      {"socket", "Host", TVariant(QString())},
      {"web", "URL", TVariant(QString())},
      {"web", "Password", TVariant(QString())},
      {"folder", "ItemCount", TVariant(0)},
      {"folder", "ImageIndex", TVariant(-1)},
      {"folder", "ID", TVariant(0)},
      {"bdetable", "TableName", TVariant(QString())},
      {"bdetable", "Exclusive", TVariant(false)},
      {"bdetable", "AutoRefresh", TVariant(false)},
      {"bdetable", "Filter", TVariant(QString())},
      {"bdetable", "DatasetCount", TVariant(0)},
      {"bdequery", "RequestLive", TVariant(false)},
      {"bdeproc", "ProcedureName", TVariant(QString())},
      {"adodataset", "CommandText", TVariant(QString())},
      {"adodataset", "CommandType", TVariant(0)},
      {"adotable", "ClientCursor", TVariant(true)},
      {"adotable", "CacheSize", TVariant(1)},
      {"adotable", "LockType", TVariant(0)},
      {"adotable", "MaxRecords", TVariant(0)},
      {"adotable", "TableDirect", TVariant(false)},
      {"adotable", "Status", TVariant(0)},
      {"adoproc", "ProcedureName", TVariant(QString())},
      {"client", "ProviderName", TVariant(QString())},
      {"params", "Count", TVariant(0)},
      {"browseritems", "Count", TVariant(0)},
      {"browseritem", "FieldName", TVariant(QString())},
      {"browseritem", "Visible", TVariant(false)},
      {"browseritem", "ComboDatabaseID", TVariant(-1)},
      {"browseritem", "LookupDatasetID", TVariant(-1)},
      {"browseritem", "DropDownWidth", TVariant(-1)},
      {"browseritem", "BinaryBytePerRow", TVariant(1)},
      {"browseritem", "ComboInterfaceID", TVariant(QString())},
      {"browseritem", "BinaryShowAddress", TVariant(false)},
      {"calcfields", "Count", TVariant(0)},
      {"calcfield", "Expression", TVariant(QString())},
      {"links", "Count", TVariant(0)},
      {"link", "ImageIndex", TVariant(-1)},
      {"link", "Caption", TVariant(QString())},
      {"link", "ShowCaption", TVariant(false)},
  };
  for (const TNeutral& row : rows) {
    // Uses at and not the index operator, which would insert an empty pointer for a mistyped key.
    IDispatch* com = all.Com.at(QString::fromLatin1(row.Key)).get();
    TVariant got;
    const QString member = QString::fromLatin1(row.Member);
    // An assertion, because the comparisons below would have no meaning with a value that was
    // never filled in.
    ASSERT_EQ(InvokeByName(com, member, DISPATCH_PROPERTYGET, {}, &got), S_OK) << row.Key << "." << row.Member;
    // The type is compared separately because the next check compares text only, where an integer
    // 0 and the string "0" would look alike.
    EXPECT_EQ(got.VarType(), row.Expected.VarType()) << row.Key << "." << row.Member;
    EXPECT_EQ(got.ToString(), row.Expected.ToString()) << row.Key << "." << row.Member;
    // Writes succeed and change nothing.
    if (member != QStringLiteral("Count") && member != QStringLiteral("Status") && member != QStringLiteral("Index") &&
        member != QStringLiteral("ImageIndex") && member != QStringLiteral("LockCount") &&
        member != QStringLiteral("Protected") && member != QStringLiteral("Internal") &&
        member != QStringLiteral("ItemCount") && member != QStringLiteral("ID") && member != QStringLiteral("Id") &&
        member != QStringLiteral("DatabaseCount") && member != QStringLiteral("DatasetCount") &&
        member != QStringLiteral("Connected") && member != QStringLiteral("Caption")) {
      TVariant ignored;
      EXPECT_EQ(InvokeByName(com, member, DISPATCH_PROPERTYPUT, {row.Expected}, &ignored), S_OK)
          << row.Key << "." << row.Member;
    }
  }
  // Interface results give none, actions do nothing.
  for (const char* key : {"interfaces", "document", "folder", "calcfields"})
    EXPECT_EQ(InvokeByName(all.Com.at(key).get(), QStringLiteral("Clear"), DISPATCH_METHOD, {}), S_OK) << key;
  // Members that return an object also answer S_OK when detached, here for Root and then for Open,
  // so only the empty result tells a script that nothing is behind them.
  TVariant root;
  EXPECT_EQ(InvokeByName(all.Com.at("ado").get(), QStringLiteral("Root"), DISPATCH_PROPERTYGET, {}, &root), S_OK);
  EXPECT_FALSE(root.ToUnknown());
  TVariant opened;
  EXPECT_EQ(InvokeByName(all.Com.at("adotable").get(), QStringLiteral("Open"), DISPATCH_METHOD, {}, &opened), S_OK);
  EXPECT_FALSE(opened.ToUnknown());
}

// Follows the link between an object and its companion through one life cycle: created on demand,
// shared while held, cleared on the last release and created anew afterwards.
TEST_F(LinkedDbCom, TheObjectKeepsItsCompanionUntilTheLastRelease) {
  TDatabaseInterface doc;
  TLinkedDatabase* db = doc.CreateDatabase(TLinkedBDEDatabase::StaticClass());
  ComPtr<ILinkedDatabase> first = Com(db);
  // The second call yields the same pointer. Its temporary reference is gone when the statement
  // ends, which leaves first as the only holder.
  EXPECT_EQ(first, Com(db));
  EXPECT_NE(nullptr, db->ComSlot().Get());
  first = nullptr;
  EXPECT_EQ(nullptr, db->ComSlot().Get()) << "the companion cleared the object's link";
  // The new companion is not compared with the old address, since freed memory may be handed out
  // again. The name check shows that it is attached to the same object.
  ComPtr<ILinkedDatabase> second = Com(db);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Name(), db->Name());
}

// ---------------------------------------------------------------- interfaces of the chains

template <class I>
IUnknown* Identity(const ComPtr<I>& p) {
  // COM guarantees that asking any interface of one object for IUnknown gives the same pointer,
  // while the interface pointers themselves may differ. The temporary reference is dropped on
  // return, so the result is good for comparison as long as p holds the object.
  return p.template As<IUnknown>().get();
}

// Queries the companion for each listed interface and checks that all of them lead to the same
// identity.
template <class... I>
void ExpectSameObject(const char* Key, const ComPtr<IDispatch>& Com) {
  IUnknown* self = Identity(Com);
  (
      [&] {
        // Each interface is checked in its own lambda, so a failed assertion leaves only that
        // lambda and the remaining interfaces are still tested.
        ComPtr<I> p = Com.As<I>();
        ASSERT_TRUE(p) << Key << " " << GUIDToString(I::IID).toStdString();
        EXPECT_EQ(Identity(p), self) << Key << " " << GUIDToString(I::IID).toStdString();
      }(),
      ...);
}

// Each companion has to answer its own interface and those of its ancestors, so the lists below go
// from the derived interface down to the common base.
TEST_F(LinkedDbCom, EveryAncestorInterfaceIsTheSameObject) {
  ui::ScriptedAnswers answers;
  TAllKinds all;
  all.Build();
  auto com = [&](const char* key) { return all.Com.at(QString::fromLatin1(key)); };
  ExpectSameObject<ILinkedBDEDatabase, ILinkedDatabase, IDispatch>("bde", com("bde"));
  ExpectSameObject<ILinkedADODatabase, ILinkedDatabase>("ado", com("ado"));
  ExpectSameObject<ILinkedRDSDatabase, ILinkedDatabase>("rds", com("rds"));
  ExpectSameObject<ILinkedDCOMDatabase, ILinkedDispatchDatabase, ILinkedRemoteDatabase, ILinkedDatabase>("dcom",
                                                                                                     com("dcom"));
  ExpectSameObject<ILinkedOLEnterpriseDatabase, ILinkedDispatchDatabase, ILinkedRemoteDatabase, ILinkedDatabase>(
      "olenterprise", com("olenterprise"));
  ExpectSameObject<ILinkedSocketDatabase, ILinkedDispatchDatabase, ILinkedRemoteDatabase, ILinkedDatabase>(
      "socket", com("socket"));
  ExpectSameObject<ILinkedWebDatabase, ILinkedDispatchDatabase, ILinkedRemoteDatabase, ILinkedDatabase>("web",
                                                                                                    com("web"));
  ExpectSameObject<ILinkedDatabaseFolder, ILinkedDatabaseItem>("folder", com("folder"));
  ExpectSameObject<ILinkedBDETable, ILinkedBDEDataset, ILinkedDataset, ILinkedDatabaseItem, IDispatch>(
      "bdetable", com("bdetable"));
  ExpectSameObject<ILinkedBDEQuery, ILinkedBDEDataset, ILinkedDataset, ILinkedDatabaseItem>("bdequery",
                                                                                           com("bdequery"));
  ExpectSameObject<ILinkedBDEStoredProc, ILinkedBDEDataset, ILinkedDataset, ILinkedDatabaseItem>("bdeproc",
                                                                                                com("bdeproc"));
  ExpectSameObject<ILinkedADODataset, ILinkedADOCustomDataset, ILinkedDataset, ILinkedDatabaseItem>(
      "adodataset", com("adodataset"));
  ExpectSameObject<ILinkedADOTable, ILinkedADOCustomDataset, ILinkedDataset, ILinkedDatabaseItem>("adotable",
                                                                                                 com("adotable"));
  ExpectSameObject<ILinkedADOQuery, ILinkedADOCustomDataset, ILinkedDataset, ILinkedDatabaseItem>("adoquery",
                                                                                                 com("adoquery"));
  ExpectSameObject<ILinkedADOStoredProc, ILinkedADOCustomDataset, ILinkedDataset, ILinkedDatabaseItem>(
      "adoproc", com("adoproc"));
  ExpectSameObject<ILinkedClientDataset, ILinkedDataset, ILinkedDatabaseItem>("client", com("client"));
  // Another engine's interface is not answered.
  EXPECT_FALSE(com("bdetable").As<ILinkedADOTable>());
  // Web and socket databases share their dispatch and remote ancestors, but a sibling's own
  // interface must not be answered.
  EXPECT_FALSE(com("web").As<ILinkedSocketDatabase>());
  EXPECT_FALSE(com("folder").As<ILinkedDataset>());
  // Members inherited from the chain run through the derived companion by name.
  OleSetProperty(all.Com.at("bdetable").get(), QStringLiteral("Filter"), TVariant(QStringLiteral("a > 1")));
  EXPECT_EQ(OleGetProperty(all.Com.at("bdetable").get(), QStringLiteral("Filter")).ToString(), QStringLiteral("a > 1"));
  all.List.Clear();
}

// ---------------------------------------------------------------- settings and members

TEST_F(LinkedDbCom, EngineSettingsThroughTheirCompanions) {
  ui::ScriptedAnswers answers;
  TAllKinds all;
  all.Build();
  IDispatch* table = all.Com.at("adotable").get();
  // Zero is below the smallest allowed cache size and is raised to 1 without an error.
  OleSetProperty(table, QStringLiteral("CacheSize"), TVariant(0));
  EXPECT_EQ(OleGetProperty(table, QStringLiteral("CacheSize")).ToInteger(), 1);
  OleSetProperty(table, QStringLiteral("TableName"), TVariant(QStringLiteral("опоры")));
  EXPECT_EQ(OleGetProperty(table, QStringLiteral("TableName")).ToString(), QStringLiteral("опоры"));
  // 0x103 is 259; dropping the upper part, 256, leaves 3, so an oversized number is cut down and
  // not refused.
  OleSetProperty(table, QStringLiteral("LockType"), TVariant(0x103));
  EXPECT_EQ(OleGetProperty(table, QStringLiteral("LockType")).ToInteger(), 3) << "the low byte is kept";

  IDispatch* proc = all.Com.at("bdeproc").get();
  // The semicolon and the number after it are cut off, so the name reads back as "P" alone.
  OleSetProperty(proc, QStringLiteral("ProcedureName"), TVariant(QStringLiteral("P;1")));
  EXPECT_EQ(OleGetProperty(proc, QStringLiteral("ProcedureName")).ToString(), QStringLiteral("P"));

  // Params hands out the holder's one companion while it is held.
  IDispatch* query = all.Com.at("bdequery").get();
  // Setting the SQL text creates the parameters from its markers, in order of appearance: A gets
  // index 0 and B index 1. The checks on Params below rely on this.
  OleSetProperty(query, QStringLiteral("SQL"), TVariant(QStringLiteral("SELECT * FROM t WHERE a = :A AND b = :B")));
  ComPtr<IDispatch> params = AsDispatch(OleGetProperty(query, QStringLiteral("Params")));
  ASSERT_TRUE(params);
  EXPECT_EQ(AsDispatch(OleGetProperty(query, QStringLiteral("Params"))), params);
  ASSERT_EQ(OleGetProperty(params.get(), QStringLiteral("Count")).ToInteger(), 2);
  // The value comes before the index in this call: 5 goes to index 1, which is B, and is read back
  // by name. The next pair goes the other way, from the name A to index 0.
  OleSetProperty(params.get(), QStringLiteral("Values"), TVariant(5), {TVariant(1)});
  EXPECT_EQ(OleGetProperty(params.get(), QStringLiteral("ParamValues"), {TVariant(QStringLiteral("B"))}).ToInteger(), 5);
  OleSetProperty(params.get(), QStringLiteral("ParamValues"), TVariant(QStringLiteral("x")), {TVariant(QStringLiteral("A"))});
  EXPECT_EQ(OleGetProperty(params.get(), QStringLiteral("Values"), {TVariant(0)}).ToString(), QStringLiteral("x"));
  // With two parameters the valid indexes are 0 and 1, so 2 is the first one out of range. An
  // unknown name fails in the same way and does not create a parameter.
  EXPECT_EQ(InvokeByName(params.get(), QStringLiteral("Values"), DISPATCH_PROPERTYGET, {TVariant(2)}), DISP_E_EXCEPTION);
  EXPECT_EQ(InvokeByName(params.get(), QStringLiteral("ParamValues"), DISPATCH_PROPERTYGET,
                         {TVariant(QStringLiteral("C"))}),
            DISP_E_EXCEPTION);

  // Socket settings reach the engine, whose connection attempt fails as the inspector's would.
  IDispatch* socket = all.Com.at("socket").get();
  OleSetProperty(socket, QStringLiteral("Port"), TVariant(211));
  EXPECT_EQ(OleGetProperty(socket, QStringLiteral("Port")).ToInteger(), 211);
  EXPECT_EQ(OleGetProperty(socket, QStringLiteral("Status")).ToInteger(), int32_t(ldsError));
  QString message;
  // Status reports the failed connection as a plain value, but AppServer has no object to hand out
  // and raises an error with a message.
  EXPECT_EQ(InvokeByName(socket, QStringLiteral("AppServer"), DISPATCH_PROPERTYGET, {}, nullptr, &message),
            DISP_E_EXCEPTION);
  EXPECT_FALSE(message.isEmpty());
  IDispatch* web = all.Com.at("web").get();
  OleSetProperty(web, QStringLiteral("Password"), TVariant(QStringLiteral("pw")));
  EXPECT_EQ(OleGetProperty(web, QStringLiteral("Password")).ToString(), LinkedComPasswordMask);
  // Writing the mask back must leave the password alone. The companion would show the mask either
  // way, so the check further down reads the setting from the C++ object.
  OleSetProperty(web, QStringLiteral("Password"), TVariant(LinkedComPasswordMask));
  // Build gives the web database no name, so it is found by the name its companion reports. The
  // dynamic_cast gives null if another kind of object is found, which the assertion catches.
  auto* webdb = dynamic_cast<TLinkedWebDatabase*>(all.List.Interfaces(0)->FindDatabase(
      OleGetProperty(web, QStringLiteral("Name")).ToString()));
  ASSERT_NE(nullptr, webdb);
  EXPECT_EQ(webdb->Setting(QStringLiteral("Password")), QStringLiteral("pw"));

  // Dataset links.
  IDispatch* links = all.Com.at("links").get();
  // Build has already added one link, so this one starts at index 1; a single MoveUp brings it to
  // index 0.
  ComPtr<IDispatch> second = AsDispatch(OleCallMethod(links, QStringLiteral("Add")));
  OleSetProperty(second.get(), QStringLiteral("MasterFields"), TVariant(QStringLiteral("ID")));
  OleCallMethod(second.get(), QStringLiteral("MoveUp"));
  EXPECT_EQ(AsDispatch(OleGetProperty(links, QStringLiteral("Links"), {TVariant(0)})), second);
  // InterfaceID accepts text only in the form of a GUID, so "x" is refused with an error.
  EXPECT_EQ(InvokeByName(second.get(), QStringLiteral("InterfaceID"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("x"))}),
            DISP_E_EXCEPTION);
  EXPECT_EQ(AsDispatch(OleGetProperty(second.get(), QStringLiteral("Owner"))).get(), links);
  all.List.Clear();
}

// Works on a free-standing item list, without a document or database. Index 0 is the item added in
// C++ and index 1 the one added through the companion, which the later checks count on.
TEST_F(LinkedDbCom, BrowserItemsThroughTheirCompanions) {
  TBrowserItems items;
  items.Add()->SetFieldName(QStringLiteral("A"));
  ComPtr<IBrowserItems> list = Com(&items);
  IDispatch* d = Disp(list);
  ComPtr<IDispatch> item = AsDispatch(OleCallMethod(d, QStringLiteral("Add")));
  ASSERT_TRUE(item);
  EXPECT_EQ(OleGetProperty(d, QStringLiteral("Count")).ToInteger(), 2);

  // The companion carries the list as one text with CRLF line ends, while the object stores
  // separate strings. One write of three lines has to become three entries.
  OleSetProperty(item.get(), QStringLiteral("ComboItems"), TVariant(QStringLiteral("один\r\nдва\r\nтри")));
  EXPECT_EQ(items.Items(1)->ComboItems(), (QStringList{"один", "два", "три"}));
  // Empty parts are skipped so that a line break after the last entry would not count as a fourth.
  EXPECT_EQ(OleGetProperty(item.get(), QStringLiteral("ComboItems")).ToString().split(QStringLiteral("\r\n"),
                                                                                      Qt::SkipEmptyParts),
            (QStringList{"один", "два", "три"}));

  // Each of these flags is a single bit in BinaryOptions. Clearing the address bit has to leave
  // the text bit alone, which a new item has set from the start.
  OleSetProperty(item.get(), QStringLiteral("BinaryShowAddress"), TVariant(false));
  EXPECT_FALSE(items.Items(1)->BinaryOptions() & bvoShowAddress);
  EXPECT_TRUE(items.Items(1)->BinaryOptions() & bvoShowAsText);
  OleSetProperty(item.get(), QStringLiteral("BinaryShowAddress"), TVariant(true));
  EXPECT_TRUE(items.Items(1)->BinaryOptions() & bvoShowAddress);

  const QString guid = QStringLiteral("{0A1B2C3D-0000-1111-2222-333344445555}");
  OleSetProperty(item.get(), QStringLiteral("LookupInterfaceID"), TVariant(guid));
  EXPECT_EQ(OleGetProperty(item.get(), QStringLiteral("LookupInterfaceID")).ToString(), guid);
  // A malformed GUID is refused before anything is stored, so the value written earlier is still
  // there afterwards.
  EXPECT_EQ(InvokeByName(item.get(), QStringLiteral("LookupInterfaceID"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("{1"))}),
            DISP_E_EXCEPTION);
  EXPECT_EQ(OleGetProperty(item.get(), QStringLiteral("LookupInterfaceID")).ToString(), guid);
  OleSetProperty(item.get(), QStringLiteral("FieldView"), TVariant(int32_t(fvMemo)));
  EXPECT_EQ(items.Items(1)->FieldView(), fvMemo);

  // Two items make 2 the first invalid index. The count is checked next to show that the failed
  // read added nothing.
  EXPECT_EQ(InvokeByName(d, QStringLiteral("Items"), DISPATCH_PROPERTYGET, {TVariant(2)}), DISP_E_EXCEPTION);
  EXPECT_EQ(items.Count(), 2);
  EXPECT_EQ(AsDispatch(OleGetProperty(d, QStringLiteral("Items"), {TVariant(1)})), item);
  // The lookup ignores case: "a" finds the item whose field name is "A".
  EXPECT_EQ(AsDispatch(OleCallMethod(d, QStringLiteral("FindBrowserItemByName"), {TVariant(QStringLiteral("a"))})),
            AsDispatch(OleGetProperty(d, QStringLiteral("Items"), {TVariant(0)})));

  ComPtr<IDispatch> calcs = AsDispatch(OleGetProperty(d, QStringLiteral("CalcFields")));
  ComPtr<IDispatch> calc = AsDispatch(OleCallMethod(calcs.get(), QStringLiteral("Add")));
  OleSetProperty(calc.get(), QStringLiteral("Expression"), TVariant(QStringLiteral("A + 1")));
  EXPECT_EQ(items.CalcFields().Items(0)->Expression(), QStringLiteral("A + 1"));
  // Deletes the calculated field while calc still holds its companion, which then answers an empty
  // expression.
  OleCallMethod(calcs.get(), QStringLiteral("Delete"), {TVariant(0)});
  EXPECT_EQ(OleGetProperty(calc.get(), QStringLiteral("Expression")).ToString(), QString()) << "detached";

  // Without a data browser the editors are not there: a clear error result.
  const auto editItem = std::exchange(BrowserItemsComServices().EditItem, nullptr);
  QString message;
  EXPECT_EQ(InvokeByName(item.get(), QStringLiteral("EditProperties"), DISPATCH_METHOD, {}, nullptr, &message),
            DISP_E_EXCEPTION);
  EXPECT_FALSE(message.isEmpty());
  BrowserItemsComServices().EditItem = editItem;

  // Deleting the item detaches its held companion.
  items.Items(1)->Delete();
  EXPECT_EQ(OleGetProperty(item.get(), QStringLiteral("FieldName")).ToString(), QString());
  EXPECT_EQ(OleGetProperty(item.get(), QStringLiteral("RadioDatasetID")).ToInteger(), -1);
}

}  // namespace linkeddb_com_test
}  // namespace tavex
