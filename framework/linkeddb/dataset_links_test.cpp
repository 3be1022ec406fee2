/*
 * Tests link resolution, presets, ordering, storage and field listing against a real document
 * object holding one ADO database and one table item. The fixture's list hands out whatever
 * documents a test puts into it, which is how the tests switch between one and several candidates.
 * Stream tests run in memory buffers, while the field test needs a reachable PostgreSQL database.
 */
#include "framework/linkeddb/dataset_links.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QSqlError>
#include <QSqlQuery>

#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_ado.h"
#include "framework/linkeddb/linked_remote.h"
#include "framework/streams/property_stream.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace {

// A holder's list: the documents it was given.
class THolderLinks : public TDatasetLinks {
 public:
  // Overwrites L instead of appending, which a caller collecting from several lists has to allow
  // for.
  void GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) override { L = Documents; }
  using TDatasetLinks::GetAvailableInterfaces;
  std::vector<TDatabaseInterface*> Documents;
};

class DatasetLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before every test, so the type is registered only while its number is still
    // negative.
    if (DatabaseInterfaceFileType < 0) RegisterDatabaseInterfaceType();
    RegisterLinkedDatabaseEngines();
    FDb = static_cast<TLinkedADODatabase*>(FDoc.CreateDatabase(TLinkedADODatabase::StaticClass()));
    FDb->SetLoginPrompt(false);
    FTable = static_cast<TLinkedADOTable*>(FDb->Root()->CreateItem(TLinkedADOTable::StaticClass()));
    FTable->SetName(QStringLiteral("Опоры"));
    // One document with one database is the case where Add presets both ids, so most tests only
    // set the dataset id.
    FLinks.Documents = {&FDoc};
  }
  TDatabaseInterface FDoc;
  TLinkedADODatabase* FDb = nullptr;
  TLinkedADOTable* FTable = nullptr;
  THolderLinks FLinks;
};

TEST_F(DatasetLinks, ResolveAnewOnEachUse) {
  TDatasetLink* link = FLinks.Add();
  EXPECT_EQ(link->InterfaceID(), FDoc.Id());
  EXPECT_EQ(link->DatabaseID(), FDb->Id());
  link->SetDatasetID(FTable->ID());
  EXPECT_EQ(link->FindLinkedDataset(), FTable);
  EXPECT_EQ(link->Name(), QStringLiteral("Опоры"));
  EXPECT_EQ(link->ImageIndex(), 427);

  // A description equal to the name follows a later rename.
  link->SetDescription(QStringLiteral("Опоры"));
  EXPECT_TRUE(link->Description().isEmpty());
  FTable->SetName(QStringLiteral("Опоры ВЛ"));
  EXPECT_EQ(link->Caption(), QStringLiteral("Опоры ВЛ"));
  link->SetDescription(QStringLiteral("Мои опоры"));
  EXPECT_EQ(link->Caption(), QStringLiteral("Мои опоры"));

  // A null document id never resolves, whatever the other ids.
  link->SetInterfaceID(TGUID());
  EXPECT_EQ(link->FindLinkedDataset(), nullptr);
  EXPECT_EQ(link->Name(), QStringLiteral("Набор данных"));
  EXPECT_EQ(link->ImageIndex(), 561);

  // The plain list offers no documents.
  TDatasetLinks plain;
  // The base list reports no documents, so Add presets nothing and the ids are set by hand.
  TDatasetLink* orphan = plain.Add();
  orphan->SetInterfaceID(FDoc.Id());
  orphan->SetDatabaseID(FDb->Id());
  orphan->SetDatasetID(FTable->ID());
  EXPECT_EQ(orphan->FindLinkedDataset(), nullptr);
  // ... unless a temporary owner lends its documents.
  TDatasetLink lent(nullptr, &FLinks);
  lent.SetInterfaceID(FDoc.Id());
  lent.SetDatabaseID(FDb->Id());
  lent.SetDatasetID(FTable->ID());
  EXPECT_EQ(lent.FindLinkedDataset(), FTable);
}

TEST_F(DatasetLinks, AddPresetsWhatIsUnambiguous) {
  TDatabaseInterface other;
  // Two documents leave the choice open, so Add sets neither id.
  FLinks.Documents = {&FDoc, &other};
  TDatasetLink* none = FLinks.Add();
  EXPECT_TRUE(none->InterfaceID().IsNull());
  EXPECT_EQ(none->DatabaseID(), 0);
  FLinks.Documents = {&FDoc};
  // The document now has two databases, counting the one from SetUp, so only its own id can be
  // preset.
  FDoc.CreateDatabase(TLinkedADODatabase::StaticClass())->SetLoginPrompt(false);
  TDatasetLink* guidOnly = FLinks.Add();
  EXPECT_EQ(guidOnly->InterfaceID(), FDoc.Id());
  EXPECT_EQ(guidOnly->DatabaseID(), 0);

  // Moves at the ends do nothing.
  none->MoveUp();
  EXPECT_EQ(FLinks.Links(0), none);
  guidOnly->MoveDown();
  EXPECT_EQ(FLinks.Links(1), guidOnly);
  // Index 1 swaps with index 0, so guidOnly comes first and is the link that Delete(0) destroys;
  // the pointer must not be used after that.
  guidOnly->MoveUp();
  EXPECT_EQ(FLinks.Links(0), guidOnly);
  FLinks.Delete(0);
  EXPECT_EQ(FLinks.Count(), 1);
  FLinks.Delete(-1);
  EXPECT_EQ(FLinks.Count(), 1);
}

TEST_F(DatasetLinks, KeysRoundTripWithTheirDefaults) {
  TDatasetLink* link = FLinks.Add();
  link->SetDatasetID(FTable->ID());
  link->SetMasterFields(QStringLiteral("ID;KIND"));
  link->SetDetailFields(QStringLiteral("POLE_ID;KIND"));
  link->SetAddMode(damAutoinc);
  link->SetShowCaption(false);
  // Differs from the table's name, so it is kept both here and when the copy is loaded and
  // compares it again.
  link->SetDescription(QStringLiteral("Связь"));
  TDatasetLink* sub = link->SubLinks().Add();
  sub->SetMasterFields(QStringLiteral("POLE_ID"));
  EXPECT_EQ(sub->InterfaceID(), FDoc.Id());  // the sub-list lends the owner's documents

  THolderLinks copy;
  // Given before Assign, because loading a description resolves the link through this list's
  // documents.
  copy.Documents = {&FDoc};
  copy.Assign(FLinks, nullptr);
  ASSERT_EQ(copy.Count(), 1);
  TDatasetLink* back = copy.Links(0);
  EXPECT_EQ(back->InterfaceID(), FDoc.Id());
  EXPECT_EQ(back->DatasetID(), FTable->ID());
  EXPECT_EQ(back->DetailFields(), QStringLiteral("POLE_ID;KIND"));
  EXPECT_EQ(back->AddMode(), damAutoinc);
  EXPECT_FALSE(back->ShowCaption());
  EXPECT_EQ(back->Description(), QStringLiteral("Связь"));
  ASSERT_EQ(back->SubLinks().Count(), 1);
  EXPECT_EQ(back->SubLinks().Links(0)->MasterFields(), QStringLiteral("POLE_ID"));

  // A link stored without "AddMode" and "ShowCaption" reads their defaults.
  QByteArray bytes;
  {
    QBuffer out(&bytes);
    out.open(QIODevice::ReadWrite);
    auto stream = OpenPropertyStreamOnStream(&out, QString(), false);
    ASSERT_TRUE(stream);
    // Written by hand in the layout SaveTo uses: a count, then a directory named Link_ plus the
    // index.
    stream->WriteInteger(QStringLiteral("Count"), 1, 0);
    stream->CreateDir(QStringLiteral("Link_0"));
    stream->WriteInteger(QStringLiteral("DatasetID"), 5, 0);
    stream->Close();
  }
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  auto stream = OpenPropertyStreamOnStream(&in, QString(), false);
  ASSERT_TRUE(stream);
  // The copy already holds a link, so a count of 1 afterwards also shows that loading replaces and
  // does not append. The pointer back is dead from here on.
  copy.LoadFrom(*stream, nullptr);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.Links(0)->AddMode(), damMaster);
  EXPECT_TRUE(copy.Links(0)->ShowCaption());
  EXPECT_EQ(copy.Links(0)->DatasetID(), 5);
}

TEST_F(DatasetLinks, SubLinkFieldsLeaveOutBlobsAndMemos) {
  QSqlQuery q(tavex::testing::Database());
  // Only photo, a bytea column, should be filtered out. An existing poles table is reused as it
  // stands, so its columns must match these.
  ASSERT_TRUE(q.exec("CREATE TABLE IF NOT EXISTS poles (id serial PRIMARY KEY, code varchar(10), photo bytea, h real)"))
      << q.lastError().text().toStdString();
  FDb->SetConnectionString(tavex::testing::AdoConnectionString());
  // Checked first because GetAvailableFields swallows exceptions, and a failed connection would
  // otherwise show up only as an empty field list.
  ASSERT_EQ(FDb->Status(), ldsConnected);
  FTable->SetTableName(QStringLiteral("poles"));
  TDatasetLink* link = FLinks.Add();
  link->SetDatasetID(FTable->ID());
  QStringList fields;
  link->SubLinks().GetAvailableFields(fields, 0);
  // The remaining names keep the column order of the table, with h moving up into the gap left by
  // photo.
  EXPECT_EQ(fields, (QStringList{"id", "code", "h"}));
  QStringList none;
  // THolderLinks does not override the field listing, so the base version answers with an empty
  // list even though a document is available.
  FLinks.GetAvailableFields(none, 0);
  EXPECT_TRUE(none.isEmpty());
}

}  // namespace
}  // namespace tavex
