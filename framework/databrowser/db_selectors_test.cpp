/*
 * Drives the four selectors as one linked chain over two in-memory documents, with field lists
 * read from a real table through a replaced dataset opener. The fixture builds the documents,
 * links the lists and opens the connection before each test. The tests then set sources and ids
 * and check what reached the later lists, what was merely selected for display, and what survives
 * a rebuild.
 */
#include "framework/databrowser/db_selectors.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_database.h"
#include "framework/linkeddb/linkeddb_test_engine.h"
#include "platform/data/connection.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace {

using testing::TTestDatabase;
using testing::TTestDataset;

// Two documents handed out as the available ones.
class TTwoDocuments : public TDatabaseInterfaces {
 public:
  void GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) override {
    for (TDatabaseInterface* d : Docs) L.push_back(d);
  }
  std::vector<TDatabaseInterface*> Docs;
};

class DBSelectorsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::RegisterTestEngine();
    QSqlQuery q(testing::Database());
    // The first two columns are listed by default, while the text and bytea columns are read as
    // memo and binary types, which need SetAllowNonText.
    ASSERT_TRUE(q.exec("CREATE TABLE sel_parts (code int, title varchar(20), note text, pic bytea)"));
  }
  void SetUp() override {
    First.SetName("First");
    Second.SetName("Second");
    A = static_cast<TTestDatabase*>(First.CreateDatabase(TTestDatabase::StaticClass()));
    A->SetName("A");
    B = static_cast<TTestDatabase*>(First.CreateDatabase(TTestDatabase::StaticClass()));
    B->SetName("B");
    C = static_cast<TTestDatabase*>(Second.CreateDatabase(TTestDatabase::StaticClass()));
    C->SetName("C");
    // A and B get the same dataset names in the same order, which gives their datasets matching
    // ids; C is left without datasets.
    for (TTestDatabase* db : {A, B})
      for (const char* name : {"Parts", "Zones"}) {
        auto* set = static_cast<TTestDataset*>(db->Root()->CreateItem(TTestDataset::StaticClass()));
        set->SetName(name);
        set->TableName = "sel_parts";
      }
    Docs.Docs = {&First, &Second};
    Interfaces.SetDatabaseSelector(&Databases);
    Databases.SetDatasetSelector(&Datasets);
    Datasets.SetDataFieldSelector(&Fields);
    Connection.SetConnectionString(testing::AdoConnectionString());
    Connection.Open();
    // The opener is static and this one captures the fixture, so TearDown must put the default
    // back before the fixture is destroyed.
    TDataFieldSelector::DatasetOpener = [this](TLinkedDataset& set) {
      auto table = std::make_unique<TADOTable>();
      table->SetConnection(&Connection);
      table->SetTableName(static_cast<TTestDataset&>(set).TableName);
      table->Open();
      return std::unique_ptr<TCustomADODataSet>(std::move(table));
    };
  }
  void TearDown() override { TDataFieldSelector::DatasetOpener = Saved; }
  // The default opener, put back after each test.
  decltype(TDataFieldSelector::DatasetOpener) Saved = TDataFieldSelector::DatasetOpener;

  // Members are destroyed in reverse order, so the selectors go before the documents whose objects
  // they point to.
  TDatabaseInterface First;
  TDatabaseInterface Second;
  TTestDatabase* A = nullptr;
  TTestDatabase* B = nullptr;
  TTestDatabase* C = nullptr;
  TTwoDocuments Docs;
  TADOConnection Connection;
  TInterfaceSelector Interfaces;
  TDatabaseSelector Databases;
  TDataSetSelector Datasets;
  TDataFieldSelector Fields;
};

TEST_F(DBSelectorsTest, TheChainFollowsEachChoice) {
  int changes = 0;
  Interfaces.OnChange = [&](QObject*) { ++changes; };
  Interfaces.SetCurrentInterface(&Second);
  Interfaces.SetInterfaces(&Docs);
  ASSERT_EQ(Interfaces.count(), 2);
  EXPECT_EQ(Interfaces.itemText(1), "Second (текущий интерфейс)");
  // Auto-selected without OnChange and without telling the chain.
  EXPECT_EQ(Interfaces.DBInterface(), &First);
  EXPECT_EQ(changes, 0);
  // The rebuild handed down null first and selected First afterwards.
  EXPECT_EQ(Databases.DBInterface(), nullptr);

  // First is shown already, but setting its id runs SelectWhere, which hands it down even with the
  // index unchanged.
  Interfaces.SetInterfaceID(First.Id());
  EXPECT_EQ(Databases.DBInterface(), &First);
  EXPECT_EQ(Databases.Database(), A);  // auto-selected
  Databases.SetDatabaseID(B->Id());
  EXPECT_EQ(Datasets.Database(), B);
  ASSERT_EQ(Datasets.count(), 2);
  Datasets.SetDataset(static_cast<TLinkedDataset*>(B->FindItem("Zones")));
  EXPECT_EQ(Fields.Dataset(), Datasets.Dataset());
  EXPECT_EQ(Fields.FieldName(), "code");  // auto-selected

  // The user's choice tells the chain, then OnChange.
  Interfaces.setCurrentIndex(1);
  // setCurrentIndex does not emit activated, so the signal is raised by hand to act as the user.
  // The earlier choices by code left the counter at 0.
  emit Interfaces.activated(1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Databases.DBInterface(), &Second);
  // C is the one database of Second, so it is shown whether or not the former key matches.
  EXPECT_EQ(Databases.Database(), C);
  EXPECT_EQ(Interfaces.InterfaceID(), Second.Id());
}

TEST_F(DBSelectorsTest, NullGuidSelectsTheNoneEntryAndHandsNothingDown) {
  // The none text is read while the list is rebuilt, so it is set before SetInterfaces fills the
  // list.
  Interfaces.SetNoneText("(нет)");
  Interfaces.SetAutoSelect(false);
  Interfaces.SetInterfaces(&Docs);
  Interfaces.SetInterfaceID(First.Id());
  ASSERT_EQ(Databases.DBInterface(), &First);
  // No document has the null id, so the search falls back to the none entry at index 0 and passes
  // null on, which empties the database list.
  Interfaces.SetInterfaceID(GUID_NULL);
  EXPECT_EQ(Interfaces.currentIndex(), 0);
  EXPECT_EQ(Interfaces.DBInterface(), nullptr);
  EXPECT_EQ(Databases.DBInterface(), nullptr);
  EXPECT_EQ(Databases.count(), 0);
}

TEST_F(DBSelectorsTest, RebuiltDatasetSelectorKeepsADatasetOfTheSameId) {
  Datasets.SetDatabase(A);
  auto* zonesA = static_cast<TLinkedDataset*>(A->FindItem("Zones"));
  auto* zonesB = static_cast<TLinkedDataset*>(B->FindItem("Zones"));
  // The test rests on this: the choice can carry over to another database just because the ids
  // agree.
  ASSERT_EQ(zonesA->ID(), zonesB->ID());
  Datasets.SetDataset(zonesA);
  Datasets.SetDatabase(B);
  EXPECT_EQ(Datasets.Dataset(), zonesB);
  EXPECT_EQ(Datasets.DatasetID(), zonesA->ID());
}

TEST_F(DBSelectorsTest, FieldListFiltersAndFreeNames) {
  Fields.SetDataset(static_cast<TLinkedDataset*>(A->FindItem("Parts")));
  QStringList names;
  for (int i = 0; i < Fields.count(); ++i) names << Fields.itemText(i);
  EXPECT_EQ(names, (QStringList{"code", "title"}));
  Fields.SetAllowNonText(true);
  names.clear();
  for (int i = 0; i < Fields.count(); ++i) names << Fields.itemText(i);
  EXPECT_EQ(names, (QStringList{"code", "title", "note", "pic"}));
  Fields.SetFieldName("title");
  // The varchar column arrives as a wide string field.
  EXPECT_EQ(Fields.FieldType(), ftWideString);
  Fields.SetFieldName("no_such");
  EXPECT_EQ(Fields.FieldName(), "no_such");
  EXPECT_EQ(Fields.FieldType(), ftUnknown);
  Fields.OnFieldFilterEvent = [](QObject*, TField& f, bool& accept) { accept = f.FieldName() != "code"; };
  // Assigning the handler does not refill the list; the changed flag does. Of the two text columns
  // the handler drops "code", which leaves one entry.
  Fields.SetAllowNonText(false);
  EXPECT_EQ(Fields.count(), 1);
  // A dataset that cannot open lists nothing.
  TDataFieldSelector::DatasetOpener = [](TLinkedDataset&) -> std::unique_ptr<TCustomADODataSet> {
    throw Exception("no");
  };
  // A different dataset is needed here, since setting the same pointer again would return without
  // calling the new opener.
  Fields.SetDataset(static_cast<TLinkedDataset*>(B->FindItem("Parts")));
  EXPECT_EQ(Fields.count(), 0);
}

}  // namespace
}  // namespace tavex
