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

// The table is created once for the suite and shared by its tests, so what one test writes is
// still there for the next. BookmarksAndEditsThroughTheWrapper changes the note of "beta" for
// good, which is why the NULL check elsewhere looks at the note of "Alpha". Each test gets its own
// Connection.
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
  // Ordering by Code makes record numbers predictable: Alpha is record 1, Alphabet 2 and beta 3.
  // The caller owns the query, so a test can free it while wrappers are still held. It must go
  // before the fixture's Connection, which it points to.
  std::unique_ptr<TADOQuery> OpenQuery() {
    auto q = std::make_unique<TADOQuery>("q");
    q->SetConnection(&Connection);
    q->SetSQL("SELECT Name, Code, Note FROM Справка ORDER BY Code");
    q->Open();
    return q;
  }
  TADOConnection Connection;
};

// Gives the pointer for calls by member name, the way a script makes them. It takes no reference,
// so it is good only while D or another holder keeps the wrapper alive.
IDispatch* DatasetDisp(const ComPtr<IDataset>& D) { return static_cast<IDispatch*>(D.get()); }

TEST_F(DataWrappersTest, LocateAnswersTrueOnlyForExactValues) {
  auto q = OpenQuery();
  ComPtr<IDataset> d = GetComDataset(q.get());
  const TVariant both = TVariant::ArrayOf({TVariant("Alphabet"), TVariant(int32_t(2))});
  // Several key fields are separated by ";" and their values come as an array in the same order,
  // here Name = "Alphabet" and Code = 2.
  EXPECT_TRUE(OleCallMethod(DatasetDisp(d), "Locate", {TVariant("Name;Code"), both, TVariant(false), TVariant(false)}).ToBoolean());
  EXPECT_EQ(q->RecNo(), 2);

  // Back to record 1, so that standing on record 2 afterwards proves the partial match moved the
  // cursor.
  q->First();
  // A shortened key finds the record but is no exact match.
  EXPECT_FALSE(d->Locate("Name", TVariant("Alphab"), false, true));
  EXPECT_EQ(q->RecNo(), 2);
  // One inexact key is enough for false: Code 2 matches exactly, but "Alphab" is only the
  // beginning of "Alphabet".
  EXPECT_FALSE(d->Locate("Name;Code", TVariant::ArrayOf({TVariant("Alphab"), TVariant(int32_t(2))}), false, true));
  EXPECT_EQ(q->RecNo(), 2);
  EXPECT_FALSE(d->Locate("Name", TVariant("BETA"), true, false));
  EXPECT_EQ(q->RecNo(), 3);
  // The answer depends on the record found, not on the options: partial matching is allowed here,
  // yet "Alpha" equals the name in record 1 in full, so the result is true.
  EXPECT_TRUE(d->Locate("Name", TVariant("Alpha"), false, true));
  EXPECT_EQ(q->RecNo(), 1);
  EXPECT_FALSE(d->Locate("Name", TVariant("gamma"), false, false));
  // An unknown field reaches the script as an error.
  EXPECT_THROW(OleCallMethod(DatasetDisp(d), "Locate", {TVariant("Nope"), TVariant(1), TVariant(false), TVariant(false)}),
               Exception);
}

TEST_F(DataWrappersTest, OneWrapperPerObjectAndFieldsByDisplayName) {
  auto q = OpenQuery();
  // Only the caption changes. The field name stays "name", which lets the checks below tell a
  // search by name from a search by caption.
  q->Fields(0).SetDisplayLabel("Наименование");
  ComPtr<IDataset> d = GetComDataset(q.get());
  EXPECT_EQ(GetComDataset(q.get()).get(), d.get());
  // Holding this reference keeps the field's wrapper alive, so the later requests must find it
  // again instead of making a new one. The pointer comparisons rely on that.
  ComPtr<IDataField> byIndex = d->Fields(0);
  EXPECT_EQ(d->Fields(0).get(), byIndex.get());
  EXPECT_EQ(d->FindField("NAME").get(), byIndex.get());
  ComPtr<IDataField> byCaption = d->FindFieldByDisplayName("НАИМЕНОВАНИЕ");
  EXPECT_EQ(byCaption.get(), byIndex.get());
  EXPECT_FALSE(d->FindFieldByDisplayName("Name"));  // its caption is another now
  // This field was given no label, so its caption is the field name. PostgreSQL folds the unquoted
  // Code of the table definition to lower case, hence "code".
  EXPECT_EQ(d->FindFieldByDisplayName("code")->FieldName(), "code");
  // A name that is not found gives a nil pointer and no exception, unlike an unknown key field in
  // Locate.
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
  // The test holds this wrapper past the life of its field, so the calls after Close reach a live
  // wrapper that has lost its object.
  ComPtr<IDataField> name = d->Fields(0);
  EXPECT_EQ(name->AsString(), "Alpha");
  // Closing frees the fields: their wrappers let go, new fields get new ones.
  q->Close();
  EXPECT_TRUE(name->FieldName().isEmpty());
  EXPECT_TRUE(name->Value().IsNull());
  q->Open();
  ComPtr<IDataField> again = d->Fields(0);
  // The old wrapper is still held by name, so its address cannot have been reused and different
  // pointers really mean different wrappers.
  EXPECT_NE(again.get(), name.get());
  EXPECT_EQ(again->AsString(), "Alpha");

  // Frees the query, and its fields with it, while d and again still hold their wrappers. From
  // here on every call must be answered without a dataset.
  q.reset();
  IDispatch* disp = DatasetDisp(d);
  // Eof and Bof are both true on a detached dataset, so a script loop that runs until either end
  // stops at once.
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
  // Nothing to compare here: the write has no field to reach, and the check is that it raises
  // nothing.
  OleSetProperty(f, "AsString", TVariant("x"));
}

TEST_F(DataWrappersTest, IndexNamesOnlyForTables) {
  auto q = OpenQuery();
  ComPtr<IDataset> d = GetComDataset(q.get());
  // The two properties differ on a query: reading IndexName answers an empty string, while reading
  // IndexNames raises.
  EXPECT_TRUE(OleGetProperty(DatasetDisp(d), "IndexName").ToString().isEmpty());
  EXPECT_THROW(OleGetProperty(DatasetDisp(d), "IndexNames"), Exception);
  OleSetProperty(DatasetDisp(d), "IndexName", TVariant("Code"));  // ignored

  TADOTable t("t");
  t.SetConnection(&Connection);
  t.SetTableName("Справка");
  t.Open();
  ComPtr<IDataset> td = GetComDataset(&t);
  // The table's single index comes from its PRIMARY KEY clause, so the joined list has one name
  // and no ";".
  EXPECT_EQ(td->IndexNames(), "справка_pkey");
  EXPECT_TRUE(td->CanModify());
  // The text is a field to sort by, not the name of an index. With rows ordered by Code, the last
  // one has code 3, which is "beta".
  td->SetIndexName("Code");
  td->Last();
  EXPECT_EQ(td->FindField("name")->AsString(), "beta");
  td->SetIndexName("no such index");  // ignored
  // The refused text leaves the earlier sort in place, so the property still reads "Code".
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
  // Moves off the marked record first; otherwise finding "beta" below would prove nothing about
  // the bookmark.
  d->First();
  d->SetBookmark(mark);
  EXPECT_EQ(d->FindField("name")->AsString(), "beta");
  d->Edit();
  d->FindField("note")->SetAsString("z");
  // Posts the edit. Refresh then reads the rows again, so the "z" found below comes from the
  // database and not from the edit buffer.
  d->CheckBrowseMode();
  d->Refresh();
  // Refresh returns to a record number, not to a particular row, so the row is looked up again
  // before its note is read.
  ASSERT_TRUE(d->Locate("Name", TVariant("beta"), false, false));
  EXPECT_EQ(d->FindField("note")->AsString(), "z");
  EXPECT_THROW(d->SetBookmark("99999"), Exception);
}

// A lookup and a calculated field answer through the wrapper, by member and
// by name, what the fields themselves answer; the field and dataset
// operations reach the field, the lookup's cache and the controls.
TEST_F(DataWrappersTest, LookupAndCalculatedFieldsAnswerAsTheirFields) {
  {
    QSqlQuery s(testing::Database());
    // Creating the table only when absent and then emptying it lets this setup run again on the
    // same database. Codes 1 and 3 get a class and code 2 gets none, which gives the second record
    // a lookup that finds nothing.
    ASSERT_TRUE(s.exec("CREATE TABLE IF NOT EXISTS Класс (Code int PRIMARY KEY, Title varchar(20))"));
    ASSERT_TRUE(s.exec("DELETE FROM Класс"));
    ASSERT_TRUE(s.exec("INSERT INTO Класс VALUES (1, 'первый'), (3, 'третий')"));
  }
  TADOQuery classes("classes");
  classes.SetConnection(&Connection);
  classes.SetSQL("SELECT Code, Title FROM Класс");
  classes.Open();

  TADOQuery q("q");
  q.SetConnection(&Connection);
  q.SetSQL("SELECT Name, Code, Note FROM Справка ORDER BY Code");
  // Both extra fields are created before the query opens. The lookup field takes the row's code,
  // finds the same code in classes and answers its title.
  TField& title = q.CreateField("Класс", ftWideString, 20, fkLookup);
  title.SetLookupDataSet(&classes);
  title.SetKeyFields("code");
  title.SetLookupKeyFields("code");
  title.SetLookupResultField("title");
  title.SetLookupCache(true);
  TField& twice = q.CreateField("Twice", ftInteger, 0, fkCalculated);
  twice.SetOrigin("Code * 2");
  twice.SetDefaultExpression("0");
  twice.SetDisplayWidth(4);
  // This handler does the doubling, so code 1 gives 2 and code 2 gives 4.
  q.OnCalcFields = [](TDataSet& D) { D.FieldByName("Twice").SetAsInteger(D.FieldByName("code").AsInteger() * 2); };
  q.Open();
  ComPtr<IDataset> d = GetComDataset(&q);

  // One field of each kind: plain, lookup and calculated. The wrapper is compared with the field
  // itself rather than with literals, so the same checks serve all three.
  for (const char* name : {"name", "Класс", "Twice"}) {
    SCOPED_TRACE(name);
    TField& field = q.FieldByName(name);
    ComPtr<IDataField> w = d->FindField(name);
    ASSERT_TRUE(w);
    IDispatch* disp = static_cast<IDispatch*>(w.get());
    EXPECT_EQ(w->DefaultExpression(), field.DefaultExpression());
    EXPECT_EQ(w->LookupKeyFields(), field.LookupKeyFields());
    EXPECT_EQ(w->LookupResultField(), field.LookupResultField());
    EXPECT_EQ(w->KeyFields(), field.KeyFields());
    EXPECT_EQ(w->LookupCache(), field.LookupCache());
    EXPECT_EQ(w->Origin(), field.Origin());
    EXPECT_EQ(w->Lookup(), field.Lookup());
    EXPECT_EQ(w->Calculated(), field.Calculated());
    EXPECT_EQ(w->DisplayWidth(), field.DisplayWidth());
    EXPECT_EQ(w->Alignment(), field.Alignment());
    EXPECT_EQ(w->AsString(), field.AsString());
    // A script asks by name and reads the same.
    EXPECT_EQ(OleGetProperty(disp, "DefaultExpression").ToString(), field.DefaultExpression());
    EXPECT_EQ(OleGetProperty(disp, "LookupKeyFields").ToString(), field.LookupKeyFields());
    EXPECT_EQ(OleGetProperty(disp, "LookupResultField").ToString(), field.LookupResultField());
    EXPECT_EQ(OleGetProperty(disp, "KeyFields").ToString(), field.KeyFields());
    EXPECT_EQ(OleGetProperty(disp, "LookupCache").ToBoolean(), field.LookupCache());
    EXPECT_EQ(OleGetProperty(disp, "Origin").ToString(), field.Origin());
    EXPECT_EQ(OleGetProperty(disp, "Lookup").ToBoolean(), field.Lookup());
    EXPECT_EQ(OleGetProperty(disp, "Calculated").ToBoolean(), field.Calculated());
    EXPECT_EQ(OleGetProperty(disp, "DisplayWidth").ToInteger(), field.DisplayWidth());
    EXPECT_EQ(OleGetProperty(disp, "Value").ToString(), field.AsString());
    // Only the lookup field has a lookup dataset: the one wrapper of it.
    ComPtr<IDataset> lookup = w->LookupDataset();
    ComPtr<IDispatch> lookupByName = OleGetProperty(disp, "LookupDataset").ToDispatch();
    if (field.Lookup()) {
      EXPECT_EQ(lookup.get(), GetComDataset(&classes).get());
      ASSERT_TRUE(lookupByName);
      EXPECT_EQ(OleGetProperty(lookupByName.get(), "RecordCount").ToInteger(), 2);
    } else {
      EXPECT_FALSE(lookup);
      EXPECT_FALSE(lookupByName);
    }
  }
  // The values themselves: the first record's class is looked up, the
  // second has none; the calculated field doubles the code.
  ComPtr<IDataField> cls = d->FindField("Класс");
  EXPECT_EQ(cls->AsString(), "первый");
  EXPECT_TRUE(cls->Lookup());
  EXPECT_FALSE(cls->Calculated());
  EXPECT_EQ(d->FindField("Twice")->AsInteger(), 2);
  EXPECT_TRUE(d->FindField("Twice")->Calculated());
  // The wrapper follows the dataset's current record instead of keeping a value: cls, obtained on
  // record 1, now answers for code 2, which has no class.
  d->Next();
  EXPECT_TRUE(cls->IsNull());
  EXPECT_EQ(d->FindField("Twice")->AsInteger(), 4);

  // The cached lookup keeps what it read until RefreshLookupList.
  {
    QSqlQuery s(testing::Database());
    ASSERT_TRUE(s.exec("UPDATE Класс SET Title = 'один' WHERE Code = 1"));
  }
  // Reopening brings the new title into the lookup dataset, so the old title can only come from
  // the field's cache.
  classes.Close();
  classes.Open();
  EXPECT_EQ(title.LookupValue({1}).toString(), "первый");
  OleCallMethod(static_cast<IDispatch*>(cls.get()), "RefreshLookupList");
  EXPECT_EQ(title.LookupValue({1}).toString(), "один");

  // FocusControl asks the links in turn until one shows the field;
  // DisableControls keeps the links from hearing anything until the
  // matching EnableControls.
  struct TRecordingLink : TDataLink {
    explicit TRecordingLink(bool Shows) : FShows(Shows) {}
    // The field comes by reference, and setting it to nil tells the dataset that the focus has
    // been taken. The name must be noted before that.
    void FocusControl(TField*& Field) override {
      Asked << Field->FieldName();
      if (FShows) Field = nullptr;
    }
    void DataSetChanged() override { ++Changes; }
    void DataSetScrolled(int) override { ++Changes; }
    bool FShows;
    QStringList Asked;
    int Changes = 0;
  };
  TDataSource source(&q);
  // The order of attachment matters: shows is asked first and takes the focus, so other must never
  // be asked.
  TRecordingLink shows(true), other(false);
  shows.SetDataSource(&source);
  other.SetDataSource(&source);
  // Attaching a link may itself cause notices, so counting starts from zero here.
  shows.Changes = other.Changes = 0;
  OleCallMethod(static_cast<IDispatch*>(d->FindField("Twice").get()), "FocusControl");
  EXPECT_EQ(shows.Asked, QStringList{"Twice"});
  EXPECT_TRUE(other.Asked.isEmpty());

  OleCallMethod(DatasetDisp(d), "DisableControls");
  EXPECT_TRUE(q.ControlsDisabled());
  d->Next();
  d->FindField("name")->FocusControl();
  EXPECT_EQ(shows.Changes, 0);
  EXPECT_EQ(shows.Asked, QStringList{"Twice"});
  OleCallMethod(DatasetDisp(d), "EnableControls");
  EXPECT_FALSE(q.ControlsDisabled());
  // The move made while controls were disabled arrives as one notice to each link when they are
  // enabled again.
  EXPECT_EQ(shows.Changes, 1);
  EXPECT_EQ(other.Changes, 1);
  shows.SetDataSource(nullptr);
  other.SetDataSource(nullptr);
}

TEST_F(DataWrappersTest, FactoryMadeWrapperFreesItsDataset) {
  // Reports its own destruction through a flag outside the object, so the flag must outlive the
  // query.
  struct TWatchedQuery : TADOQuery {
    explicit TWatchedQuery(bool* Gone) : FGone(Gone) {}
    ~TWatchedQuery() override { *FGone = true; }
    bool* FGone;
  };
  bool gone = false;
  {
    ComPtr<TCDataset> owning = MakeComObject<TCDataset>();
    EXPECT_TRUE(owning->OwnComponent());
    // The raw pointer is handed over to the wrapper, which frees the query when the block ends and
    // the last reference goes.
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
  // This reference must stay: with the field's wrapper alive, the request below finds it and fails
  // on its class. Without it there would be no wrapper to conflict with.
  ComPtr<IDataField> f = GetComField(&kept->Fields(0));
  EXPECT_THROW(GetComComponent<TCDataset>(&kept->Fields(0)), EInvalidCast);
}

}  // namespace
}  // namespace tavex
