// Dataset and field wrappers over queries and tables of the test PostgreSQL
// database.
#include "framework/scripting/data_wrappers.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "platform/data/connection.h"
#include "testing/pg_fixture.h"
#include "testing/printers.h"

namespace tavex {
namespace {

class DataWrappersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE Справка (Name varchar(30), Code int, Note varchar(10), PRIMARY KEY (Name, Code))"));
    ASSERT_TRUE(q.exec("INSERT INTO Справка VALUES ('Alpha', 1, NULL), ('Alphabet', 2, 'b'), ('beta', 3, 'c')"));
  }
  void SetUp() override {
    Connection.SetConnectionString(testing::AdoConnectionString());
    Connection.Open();
  }
  std::unique_ptr<TADOQuery> OpenQuery() {
    auto q = std::make_unique<TADOQuery>("q");
    q->SetConnection(&Connection);
    q->SetSQL("SELECT Name, Code, Note FROM Справка ORDER BY Code");
    q->Open();
    return q;
  }
  TADOConnection Connection;
};

IDispatch* DatasetDisp(const ComPtr<IDataset>& D) { return static_cast<IDispatch*>(D.get()); }

TEST_F(DataWrappersTest, LocateAnswersTrueOnlyForExactValues) {
  auto q = OpenQuery();
  ComPtr<IDataset> d = GetComDataset(q.get());
  const TVariant both = TVariant::ArrayOf({TVariant("Alphabet"), TVariant(int32_t(2))});
  EXPECT_TRUE(OleCallMethod(DatasetDisp(d), "Locate", {TVariant("Name;Code"), both, TVariant(false), TVariant(false)}).ToBoolean());
  EXPECT_EQ(q->RecNo(), 2);

  q->First();
  // A shortened key finds the record but is no exact match.
  EXPECT_FALSE(d->Locate("Name", TVariant("Alphab"), false, true));
  EXPECT_EQ(q->RecNo(), 2);
  EXPECT_FALSE(d->Locate("Name;Code", TVariant::ArrayOf({TVariant("Alphab"), TVariant(int32_t(2))}), false, true));
  EXPECT_EQ(q->RecNo(), 2);
  EXPECT_FALSE(d->Locate("Name", TVariant("BETA"), true, false));
  EXPECT_EQ(q->RecNo(), 3);
  EXPECT_TRUE(d->Locate("Name", TVariant("Alpha"), false, true));
  EXPECT_EQ(q->RecNo(), 1);
  EXPECT_FALSE(d->Locate("Name", TVariant("gamma"), false, false));
  // An unknown field reaches the script as an error.
  EXPECT_THROW(OleCallMethod(DatasetDisp(d), "Locate", {TVariant("Nope"), TVariant(1), TVariant(false), TVariant(false)}),
               Exception);
}

TEST_F(DataWrappersTest, OneWrapperPerObjectAndFieldsByDisplayName) {
  auto q = OpenQuery();
  q->Fields(0).SetDisplayLabel("Наименование");
  ComPtr<IDataset> d = GetComDataset(q.get());
  EXPECT_EQ(GetComDataset(q.get()).get(), d.get());
  ComPtr<IDataField> byIndex = d->Fields(0);
  EXPECT_EQ(d->Fields(0).get(), byIndex.get());
  EXPECT_EQ(d->FindField("NAME").get(), byIndex.get());
  ComPtr<IDataField> byCaption = d->FindFieldByDisplayName("НАИМЕНОВАНИЕ");
  EXPECT_EQ(byCaption.get(), byIndex.get());
  EXPECT_FALSE(d->FindFieldByDisplayName("Name"));  // its caption is another now
  EXPECT_EQ(d->FindFieldByDisplayName("code")->FieldName(), "code");
  EXPECT_FALSE(d->FindField("missing"));

  IDispatch* f = static_cast<IDispatch*>(byIndex.get());
  EXPECT_EQ(OleGetProperty(f, "DisplayName").ToString(), "Наименование");
  EXPECT_EQ(OleGetProperty(f, "AsString").ToString(), "Alpha");
  EXPECT_EQ(OleGetProperty(f, "DataType").ToInteger(), int(q->Fields(0).DataType()));
  ComPtr<IDataField> note = d->FindField("note");
  EXPECT_TRUE(note->IsNull());
  EXPECT_TRUE(note->Value().IsNull());
  EXPECT_EQ(d->FindField("code")->Alignment(), 1);
  EXPECT_EQ(OleGetProperty(DatasetDisp(d), "FieldCount").ToInteger(), 3);
  EXPECT_EQ(OleGetProperty(DatasetDisp(d), "RecordCount").ToInteger(), 3);
  EXPECT_FALSE(d->CanModify());  // a query writes nowhere
}

TEST_F(DataWrappersTest, FreedObjectsLeaveNeutralWrappers) {
  auto q = OpenQuery();
  ComPtr<IDataset> d = GetComDataset(q.get());
  ComPtr<IDataField> name = d->Fields(0);
  EXPECT_EQ(name->AsString(), "Alpha");
  // Closing frees the fields: their wrappers let go, new fields get new ones.
  q->Close();
  EXPECT_TRUE(name->FieldName().isEmpty());
  EXPECT_TRUE(name->Value().IsNull());
  q->Open();
  ComPtr<IDataField> again = d->Fields(0);
  EXPECT_NE(again.get(), name.get());
  EXPECT_EQ(again->AsString(), "Alpha");

  q.reset();
  IDispatch* disp = DatasetDisp(d);
  EXPECT_TRUE(OleGetProperty(disp, "Eof").ToBoolean());
  EXPECT_TRUE(OleGetProperty(disp, "Bof").ToBoolean());
  EXPECT_TRUE(OleGetProperty(disp, "IsEmpty").ToBoolean());
  EXPECT_EQ(OleGetProperty(disp, "FieldCount").ToInteger(), 0);
  EXPECT_FALSE(OleGetProperty(disp, "Active").ToBoolean());
  EXPECT_FALSE(OleCallMethod(disp, "Locate", {TVariant("Name"), TVariant("Alpha"), TVariant(false), TVariant(false)}).ToBoolean());
  OleCallMethod(disp, "Next");
  EXPECT_TRUE(OleCallMethod(disp, "FindField", {TVariant("Name")}).ToDispatch() == nullptr);
  IDispatch* f = static_cast<IDispatch*>(again.get());
  EXPECT_TRUE(OleGetProperty(f, "Value").IsNull());
  EXPECT_TRUE(OleGetProperty(f, "IsNull").ToBoolean());
  EXPECT_TRUE(OleGetProperty(f, "ReadOnly").ToBoolean());
  EXPECT_EQ(OleGetProperty(f, "AsInteger").ToInteger(), 0);
  OleSetProperty(f, "AsString", TVariant("x"));
}

TEST_F(DataWrappersTest, IndexNamesOnlyForTables) {
  auto q = OpenQuery();
  ComPtr<IDataset> d = GetComDataset(q.get());
  EXPECT_TRUE(OleGetProperty(DatasetDisp(d), "IndexName").ToString().isEmpty());
  EXPECT_THROW(OleGetProperty(DatasetDisp(d), "IndexNames"), Exception);
  OleSetProperty(DatasetDisp(d), "IndexName", TVariant("Code"));  // ignored

  TADOTable t("t");
  t.SetConnection(&Connection);
  t.SetTableName("Справка");
  t.Open();
  ComPtr<IDataset> td = GetComDataset(&t);
  EXPECT_EQ(td->IndexNames(), "справка_pkey");
  EXPECT_TRUE(td->CanModify());
  td->SetIndexName("Code");
  td->Last();
  EXPECT_EQ(td->FindField("name")->AsString(), "beta");
  td->SetIndexName("no such index");  // ignored
  EXPECT_EQ(td->IndexName(), "Code");
}

TEST_F(DataWrappersTest, BookmarksAndEditsThroughTheWrapper) {
  TADOTable t("t");
  t.SetConnection(&Connection);
  t.SetTableName("Справка");
  t.Open();
  ComPtr<IDataset> d = GetComDataset(&t);
  ASSERT_TRUE(d->Locate("Name", TVariant("beta"), false, false));
  const QString mark = d->Bookmark();
  d->First();
  d->SetBookmark(mark);
  EXPECT_EQ(d->FindField("name")->AsString(), "beta");
  d->Edit();
  d->FindField("note")->SetAsString("z");
  d->CheckBrowseMode();
  d->Refresh();
  ASSERT_TRUE(d->Locate("Name", TVariant("beta"), false, false));
  EXPECT_EQ(d->FindField("note")->AsString(), "z");
  EXPECT_THROW(d->SetBookmark("99999"), Exception);
}

TEST_F(DataWrappersTest, FactoryMadeWrapperFreesItsDataset) {
  struct TWatchedQuery : TADOQuery {
    explicit TWatchedQuery(bool* Gone) : FGone(Gone) {}
    ~TWatchedQuery() override { *FGone = true; }
    bool* FGone;
  };
  bool gone = false;
  {
    ComPtr<TCDataset> owning = MakeComObject<TCDataset>();
    EXPECT_TRUE(owning->OwnComponent());
    owning->SetComponent(new TWatchedQuery(&gone));
  }
  EXPECT_TRUE(gone);

  gone = false;
  auto kept = std::make_unique<TWatchedQuery>(&gone);
  { ComPtr<IDataset> w = GetComDataset(kept.get()); }
  EXPECT_FALSE(gone);
  EXPECT_THROW(GetComDataset(nullptr), Exception);
  // The field's wrapper is no dataset's.
  kept->SetConnection(&Connection);
  kept->SetSQL("SELECT 1 AS one");
  kept->Open();
  ComPtr<IDataField> f = GetComField(&kept->Fields(0));
  EXPECT_THROW(GetComComponent<TCDataset>(&kept->Fields(0)), EInvalidCast);
}

}  // namespace
}  // namespace tavex
