// The dataset base over rows held in memory: calculated and lookup fields,
// field settings, data sources and links, filter options; and an ADO detail
// table following its master on the test PostgreSQL server.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "platform/data/ado_components.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace {

// Rows given by the test; edits are kept in memory.
class TMemoryDataSet : public TDataSet {
 public:
  // Values in a row are matched to Defs by position, so a row lists its values in the order of the
  // definitions.
  TMemoryDataSet(std::vector<TFieldDef> Defs, QList<QList<QVariant>> Rows)
      : TDataSet(QStringLiteral("Память")), FDefs(std::move(Defs)), FSource(std::move(Rows)) {}
  int Opens = 0;
  int Posts = 0;

 protected:
  // Each open copies the rows from FSource again. Nothing writes an edit back to FSource, so
  // closing and opening brings back the rows given to the constructor.
  void InternalOpen() override {
    ++Opens;
    SetFieldDefs(FDefs);
    for (const auto& r : FSource) AddRow(r);
  }
  bool InternalCanEdit() const override { return true; }
  // Accepts any post and just counts it. The edited row itself is held by the base class, which is
  // why a posted value can be read back while the dataset stays open.
  void InternalPost(bool, const QList<QVariant>&, QList<QVariant>&, const QList<bool>&) override { ++Posts; }
  void InternalDelete(const QList<QVariant>&) override {}

 private:
  std::vector<TFieldDef> FDefs;
  QList<QList<QVariant>> FSource;
};

// The rows are chosen for their edge cases. "мира" and "Мирная" share a prefix but differ in case,
// which the filter tests need; street 3 has no CITY_ID, which gives the lookup test a null key.
// Tests also count on these exact LEN values, so a change here shifts their expected numbers.
std::unique_ptr<TMemoryDataSet> Streets() {
  return std::make_unique<TMemoryDataSet>(
      std::vector<TFieldDef>{{"ID", ftInteger, 0, faRequired}, {"NAME", ftWideString, 40, 0},
                             {"CITY_ID", ftInteger, 0, faHiddenCol}, {"LEN", ftFloat, 0, faReadonly}},
      QList<QList<QVariant>>{{1, "Ленина", 10, 1.5}, {2, "мира", 20, 2.0}, {3, "Мирная", QVariant(), 4.0}});
}

// The IDs 10 and 20 are the CITY_ID values used in Streets(). NAME and CODE differ, so a test can
// tell which result column a lookup returned.
std::unique_ptr<TMemoryDataSet> Cities() {
  return std::make_unique<TMemoryDataSet>(
      std::vector<TFieldDef>{{"ID", ftInteger, 0, 0}, {"NAME", ftWideString, 40, 0}, {"CODE", ftWideString, 5, 0}},
      QList<QList<QVariant>>{{10, "Тверь", "TV"}, {20, "Псков", "PS"}});
}

// Records what a link is told.
class TRecordingLink : public TDataLink {
 public:
  // Notifications in the order they arrive. Tests clear the list between steps, so each
  // expectation covers one step.
  QStringList Events;

 protected:
  // Active() is asked during the call, so the entry shows the state the link sees at the moment it
  // is told.
  void ActiveChanged() override { Events << (Active() ? "active" : "inactive"); }
  void EditingChanged() override { Events << (Editing() ? "editing" : "browsing"); }
  void DataSetChanged() override { Events << "changed"; }
  void DataSetScrolled(int Distance) override { Events << QStringLiteral("scrolled %1").arg(Distance); }
  // A null Field means the change is not tied to one field and is logged as "-".
  void RecordChanged(TField* Field) override { Events << "record " + (Field ? Field->FieldName() : "-"); }
  void UpdateData() override { Events << "update"; }
};

TEST(DataSetBase, FieldDefinitionsGiveTheFieldsTheirFlags) {
  auto ds = Streets();
  ds->Open();
  EXPECT_TRUE(ds->FieldByName("ID").Required());
  EXPECT_FALSE(ds->FieldByName("CITY_ID").Visible());
  EXPECT_TRUE(ds->FieldByName("LEN").ReadOnly());
  // The lower-case name has to find CITY_ID. ASSERT stops the test here, since the next line
  // dereferences the result.
  ASSERT_NE(ds->FindFieldDef("city_id"), nullptr);
  EXPECT_EQ(ds->FindFieldDef("city_id")->Attributes, faHiddenCol);
  EXPECT_EQ(ds->FieldByName("NAME").DisplayWidth(), 40);
  EXPECT_EQ(ds->FieldByName("ID").Alignment(), 1) << "numbers align right";
  EXPECT_EQ(ds->FieldByName("NAME").FieldKind(), fkData);
}

TEST(DataSetBase, ARangeRefusesValuesOutsideIt) {
  auto ds = Streets();
  ds->Open();
  TField& len = ds->FieldByName("LEN");
  len.SetMinValue(1);
  len.SetMaxValue(5);
  ds->Edit();
  // The range is checked on assignment, not at the post: 7 is above the maximum of 5 and throws at
  // once, while 4.5 fits between 1 and 5.
  EXPECT_THROW(len.SetAsFloat(7), EDatabaseError);
  // LEN is defined with faReadonly, yet an assignment from code is expected to succeed.
  len.SetAsFloat(4.5);
  len.Clear();  // NULL is never out of range
  ds->Cancel();
}

TEST(DataSetBase, CalculatedFieldsAreComputedPerRowAndKeptAcrossOpens) {
  auto ds = Streets();
  TField& twice = ds->CreateField("TWICE", ftFloat, 0, fkCalculated);
  TField& label = ds->CreateField("LABEL", ftWideString, 60, fkCalculated);
  // Field names are compared without regard to case, so "twice" collides with TWICE.
  EXPECT_THROW(ds->CreateField("twice", ftFloat, 0, fkCalculated), EDatabaseError);
  EXPECT_THROW(ds->CreateField("X", ftUnknown, 0, fkCalculated), EDatabaseError);
  int calls = 0;
  // The handler stays attached for the whole test, and its own expectations run again at each
  // computation. It fills the calculated fields of whichever row is being read, which need not be
  // the current one.
  ds->OnCalcFields = [&](TDataSet& d) {
    ++calls;
    EXPECT_EQ(d.State(), dsCalcFields);
    EXPECT_THROW(d.FieldByName("NAME").SetAsString("x"), EDatabaseError) << "data fields are not written";
    EXPECT_THROW(d.Next(), EDatabaseError) << "no moving while computing";
    // A null LEN leaves TWICE unassigned for that row.
    if (!d.FieldByName("LEN").IsNull()) d.FieldByName("TWICE").SetAsFloat(d.FieldByName("LEN").AsFloat() * 2);
    // LABEL is removed further down while this handler is still attached, so its absence has to be
    // tolerated.
    if (TField* label = d.FindField("LABEL")) label->SetAsString(d.FieldByName("NAME").AsString() + "!");
  };
  ds->Open();
  EXPECT_EQ(ds->FieldCount(), 6);
  // The four data columns take indexes 0 to 3 and the calculated fields follow, although TWICE was
  // created before the dataset opened.
  EXPECT_EQ(twice.Index(), 4);
  EXPECT_TRUE(twice.Calculated());
  EXPECT_EQ(calls, 0) << "nothing is computed before it is read";
  // The first read triggers the computation: 1.5 * 2 = 3.0. Reading LABEL next reuses that result,
  // so the counter stays at 1.
  EXPECT_DOUBLE_EQ(twice.AsFloat(), 3.0);
  EXPECT_EQ(label.AsString(), "Ленина!");
  EXPECT_EQ(calls, 1) << "one computation serves every field of the row";
  // RowValue counts rows from 1 and computes row 3 while the cursor stays on row 1. The dataset
  // must be back in dsBrowse afterwards.
  EXPECT_EQ(ds->RowValue(3, label.Index()).toString(), "Мирная!");
  EXPECT_EQ(ds->State(), dsBrowse);

  // An edit computes again from the buffer; the stored row after the post.
  ds->Edit();
  // Outside OnCalcFields a calculated field refuses assignment, even in edit mode.
  EXPECT_THROW(twice.SetAsFloat(1), EDatabaseError);
  ds->FieldByName("LEN").SetAsFloat(10);
  EXPECT_DOUBLE_EQ(twice.AsFloat(), 20.0);
  ds->Post();
  EXPECT_DOUBLE_EQ(twice.AsFloat(), 20.0);

  // Filter and sort see calculated values; Locate finds by them.
  ds->SetSort("TWICE DESC");
  // After the post TWICE is 20, 4 and 8 for IDs 1, 2 and 3, so descending order puts "Ленина"
  // first. With the original LEN of 1.5 it would come last.
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Ленина");
  EXPECT_TRUE(ds->Locate("LABEL", QVariant("мира!")));
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 2);

  ds->Close();
  // Closing drops the four data fields and leaves TWICE and LABEL.
  EXPECT_EQ(ds->FieldCount(), 2) << "a closed dataset keeps its calculated fields";
  // The reference label must not be used from here on.
  ds->RemoveField(&label);
  ds->Open();
  // Four data fields plus TWICE.
  EXPECT_EQ(ds->FieldCount(), 5);
  EXPECT_THROW(ds->CreateField("Y", ftFloat, 0, fkCalculated), EDatabaseError) << "only while closed";
}

// The clash can only show at Open, because the dataset hands over its column definitions there.
// The data column keeps its name and the calculated field is the one renamed, so code asking for
// NAME still gets the data.
TEST(DataSetBase, AVirtualFieldNamedLikeAColumnTakesAnUnderscore) {
  auto ds = Streets();
  ds->CreateField("NAME", ftWideString, 10, fkCalculated);
  ds->Open();
  EXPECT_EQ(ds->Fields(4).FieldName(), "NAME_");
  EXPECT_EQ(&ds->FieldByName("NAME"), &ds->Fields(1));
}

// The value is found in steps: the street's CITY_ID is looked up in the ID column of cities, and
// NAME of the matching row is returned. For street 1 that is 10, then "Тверь".
TEST(DataSetBase, LookupFieldsReadTheOtherDatasetByKeyWithoutMovingIt) {
  auto cities = Cities();
  cities->Open();
  // Parks the cursor on row 2. The first lookup matches row 1, so a lookup that moved the cursor
  // would be caught by the RecNo check below.
  cities->Last();
  auto ds = Streets();
  TField& city = ds->CreateField("CITY", ftWideString, 40, fkLookup);
  city.SetLookupDataSet(cities.get());
  city.SetKeyFields("CITY_ID");
  city.SetLookupKeyFields("ID");
  city.SetLookupResultField("NAME");
  city.SetLookupCache(true);
  ds->Open();
  EXPECT_TRUE(city.Lookup());
  EXPECT_EQ(city.AsString(), "Тверь");
  EXPECT_EQ(ds->RowValue(2, city.Index()).toString(), "Псков");
  EXPECT_TRUE(ds->RowValue(3, city.Index()).isNull()) << "a null key finds nothing";
  EXPECT_EQ(cities->RecNo(), 2) << "the lookup dataset stays where it was";
  // Several result fields separated by semicolons come back as a list in the order asked; a key
  // that matches nothing gives a null value.
  EXPECT_EQ(cities->Lookup("ID", {20}, "NAME;CODE").toList(), (QVariantList{"Псков", "PS"}));
  EXPECT_TRUE(cities->Lookup("ID", {99}, "NAME").isNull());

  // The lookup dataset going away leaves the field without one.
  cities.reset();
  EXPECT_EQ(city.LookupDataSet(), nullptr);
  ds->Refresh();
  EXPECT_TRUE(city.IsNull());
}

TEST(DataSetBase, AnAdoptedLookupDatasetGoesWithItsOwner) {
  auto cities = Cities();
  cities->Open();
  // The plain pointer is taken before ownership moves to ds. It stays usable only as long as ds
  // lives.
  TMemoryDataSet* borrowed = cities.get();
  auto ds = Streets();
  TField& city = ds->CreateField("CITY", ftWideString, 40, fkLookup);
  city.SetLookupDataSet(borrowed);
  city.SetKeyFields("CITY_ID");
  city.SetLookupKeyFields("ID");
  city.SetLookupResultField("CODE");
  ds->AdoptDataSet(std::move(cities));
  ds->Open();
  EXPECT_EQ(city.AsString(), "TV");
  EXPECT_EQ(ds->OwnedDataSetCount(), 1);
  ds.reset();  // the field lets go before the city list is freed (no use after free under the sanitizers)
}

TEST(DataSetBase, LinksAreToldOfStateScrollsFieldsAndPosts) {
  auto ds = Streets();
  TDataSource source(ds.get());
  TRecordingLink link;
  link.SetDataSource(&source);
  QStringList sourceEvents;
  // The state is logged as a number, so expectations build their text from the same enumerator.
  source.OnStateChange = [&](TDataSource& s) { sourceEvents << QStringLiteral("state %1").arg(s.State()); };
  source.OnDataChange = [&](TDataSource&, TField* f) { sourceEvents << "data " + (f ? f->FieldName() : "-"); };

  ds->Open();
  EXPECT_EQ(link.Events, (QStringList{"active", "changed"}));
  link.Events.clear();
  ds->Next();
  ds->Last();
  ds->Last();  // no move, no scroll
  // Next goes from row 1 to 2 and the first Last from 2 to 3, hence a distance of 1 each time.
  EXPECT_EQ(link.Events, (QStringList{"scrolled 1", "scrolled 1"}));
  link.Events.clear();
  EXPECT_TRUE(link.Edit());
  ds->FieldByName("NAME").SetAsString("Новая");
  ds->Post();
  // The order matters: "update" arrives before "browsing", so a link can still hand over its
  // pending input while the row is being edited. "changed" closes the sequence once the post is
  // done.
  EXPECT_EQ(link.Events, (QStringList{"editing", "record NAME", "update", "browsing", "changed"}));
  link.Events.clear();
  sourceEvents.clear();
  ds->Close();
  EXPECT_EQ(link.Events, (QStringList{"inactive"}));
  // Closing raises a state change on the source but no data change.
  EXPECT_EQ(sourceEvents, (QStringList{QStringLiteral("state %1").arg(dsInactive)}));

  // A read-only link does not edit; a disabled source shows an inactive set.
  ds->Open();
  link.SetReadOnly(true);
  EXPECT_FALSE(link.Edit());
  link.SetReadOnly(false);
  // Discards what the reopening logged, so the next check sees just the effect of disabling the
  // source.
  link.Events.clear();
  source.SetEnabled(false);
  EXPECT_EQ(link.Events, (QStringList{"inactive"}));
  EXPECT_FALSE(link.Active());
  ds->Next();
  EXPECT_EQ(link.Events, (QStringList{"inactive"})) << "a disabled source passes nothing on";
}

// DisableControls nests: two calls need two EnableControls before links hear anything. The moves
// made in between are not replayed as scrolls; they collapse into one "changed", preceded by
// "editing" because the state also differs by then.
TEST(DataSetBase, DisabledControlsHearOneChangeAtTheEnd) {
  auto ds = Streets();
  TDataSource source(ds.get());
  TRecordingLink link;
  link.SetDataSource(&source);
  ds->Open();
  link.Events.clear();
  ds->DisableControls();
  ds->DisableControls();
  // The body is empty on purpose: the moves themselves are what would produce scroll events. The
  // loop ends on the last row, which Edit then opens.
  for (ds->First(); !ds->Eof(); ds->Next()) {
  }
  ds->Edit();
  ds->EnableControls();
  EXPECT_TRUE(link.Events.isEmpty());
  ds->EnableControls();
  EXPECT_EQ(link.Events, (QStringList{"editing", "changed"}));
  ds->Cancel();
}

// Destruction runs from the dataset up to the link, the reverse of the usual order for locals.
// Each object has to clear the pointer held by the one that refers to it.
TEST(DataSetBase, SourcesAndLinksOutliveOrPrecedeTheirDataset) {
  auto ds = Streets();
  auto source = std::make_unique<TDataSource>(ds.get());
  TRecordingLink link;
  link.SetDataSource(source.get());
  ds->Open();
  ds.reset();
  EXPECT_EQ(source->DataSet(), nullptr);
  EXPECT_FALSE(link.Active());
  source.reset();
  EXPECT_EQ(link.DataSource(), nullptr);
}

TEST(DataSetBase, FilterOptionsDecideCaseAndPrefixes) {
  struct TCase {
    const char* Filter;
    TFilterOptions Options;
    int Count;
  };
  // A trailing * in a quoted value makes = and <> compare prefixes, unless foNoPartialCompare
  // turns it into an ordinary character. 'Мир*' therefore matches "Мирная" alone, both "мира" and
  // "Мирная" when case is ignored, and nothing without partial comparison. LIKE obeys the case
  // option too.
  const TCase cases[] = {
      {"NAME = 'МИРА'", 0, 0},
      {"NAME = 'МИРА'", foCaseInsensitive, 1},
      {"NAME = 'Мир*'", 0, 1},
      {"NAME = 'мир*'", foCaseInsensitive, 2},
      {"NAME = 'Мир*'", foNoPartialCompare, 0},
      {"NAME <> 'Мир*'", 0, 2},
      {"NAME LIKE 'мир%'", 0, 1},
      {"NAME LIKE 'мир%'", foCaseInsensitive, 2},
  };
  auto ds = Streets();
  ds->Open();
  ds->SetFiltered(true);
  for (const TCase& c : cases) {
    ds->SetFilterOptions(c.Options);
    ds->SetFilter(c.Filter);
    EXPECT_EQ(ds->RecordCount(), c.Count) << c.Filter << " options " << c.Options;
  }
}

// The same rows kept by the descendant: values are read and written on
// demand, record by record.
class TRecordDataSet : public TDataSet {
 public:
  // In the initializer, Rows(std::move(Rows)) fills the member from the parameter of the same
  // name. Record mode is switched on here, before any open.
  TRecordDataSet(std::vector<TFieldDef> Defs, QList<QList<QVariant>> Rows)
      : TDataSet(QStringLiteral("Записи")), FDefs(std::move(Defs)), Rows(std::move(Rows)) {
    SetRecordMode(true);
  }
  // Public so that a test can change a value behind the dataset's back.
  QList<QList<QVariant>> Rows;
  int Posts = 0;
  // Drops a record as an owner of the records would, the view following.
  void DropRecord(int Record) {
    // Read before the removal, since the index would refer to another record afterwards. Dropping
    // the current record passes -1; a cursor behind the gap moves down by one, so with current 3
    // and Record 2 it becomes 2; a cursor before the gap keeps its index.
    const int current = CurrentRecord();
    Rows.removeAt(Record);
    RecordsChanged(current == Record ? -1 : current > Record ? current - 1 : current);
  }

 protected:
  // Adds fields but no rows. The number of records and their values are asked for through the
  // overrides below.
  void InternalOpen() override {
    for (const TFieldDef& d : FDefs) AddDataField(std::make_unique<TField>(*this, 0, d.Name, d.DataType, d.Size));
  }
  bool InternalCanEdit() const override { return true; }
  int InternalRecordCount() const override { return int(Rows.size()); }
  // Record and Field count from 0. Record must exist, whereas a Field beyond the end of the row
  // gives an invalid QVariant.
  QVariant InternalGetValue(int Record, int Field) const override { return Rows[Record].value(Field); }
  // Writes straight into Rows, so a new value is visible there before the post, and
  // InternalPostRecord has nothing left to store.
  bool InternalSetValue(int Record, int Field, const QVariant& Value) override {
    Rows[Record][Field] = Value;
    return true;
  }
  void InternalPostRecord(int) override { ++Posts; }

 private:
  std::vector<TFieldDef> FDefs;
};

const std::vector<TFieldDef> kNumberDefs{{"ID", ftInteger, 0, 0}, {"NAME", ftWideString, 40, 0},
                                         {"LEN", ftFloat, 0, 0}, {"BIG", ftLargeint, 0, 0}};
// The first two BIG values differ by one at 2^53, where a double can no longer tell them apart, so
// they expose any comparison made through floating point. Rows 3 and 4 carry the nulls, in LEN and
// NAME.
const QList<QList<QVariant>> kNumberRows{{1, "Ленина", 1.5, 9007199254740993LL},
                                         {2, "мира", 2.0, 9007199254740992LL},
                                         {3, "Мирная", QVariant(), 5LL},
                                         {4, QVariant(), 4.0, -7LL}};

TEST(DataSetBase, FilterGrammarAndBothStoresAgree) {
  struct TCase {
    const char* Filter;
    int Count;
  };
  // Worked against the four rows: NOT (LEN > 1.7) keeps just LEN 1.5, as the null LEN stays
  // unknown. ID / 4 >= 0.5 holds for ID 2 only if the division keeps its fraction. LEN + ID gives
  // 2.5, 4, null and 8, so one row exceeds 5. LEN = NULL behaves like IS NULL here, unlike in
  // standard SQL.
  const TCase cases[] = {
      {"LEN IS NULL", 1},
      {"NAME IS NOT NULL AND LEN IS NOT NULL", 2},
      {"NOT (ID > 2)", 2},
      {"NOT (LEN > 1.7)", 1},  // unknown stays unknown under NOT
      {"ID * 2 - 1 = 5", 1},
      {"-ID < -2", 2},
      {"ID % 2 = 0 AND ID / 4 >= 0.5", 2},
      {"LEN + ID > 5", 1},
      {"BIG = 9007199254740993", 1},
      {"BIG > 9007199254740992", 1},
      {"BIG < 0 OR NAME = 'мира'", 2},
      {"LEN > 1 OR LEN IS NULL", 4},
      {"LEN = NULL", 1},
  };
  auto rows = std::make_unique<TMemoryDataSet>(kNumberDefs, kNumberRows);
  auto records = std::make_unique<TRecordDataSet>(kNumberDefs, kNumberRows);
  // One table of cases runs over both kinds of storage, so a difference between them shows up as a
  // wrong count, with the dataset's name in the message.
  for (TDataSet* ds : {static_cast<TDataSet*>(rows.get()), static_cast<TDataSet*>(records.get())}) {
    ds->Open();
    ds->SetFiltered(true);
    for (const TCase& c : cases) {
      ds->SetFilter(c.Filter);
      EXPECT_EQ(ds->RecordCount(), c.Count) << c.Filter << " in " << ds->Name().toStdString();
    }
  }
  // A filter set on a closed dataset holds once it opens.
  records->Close();
  records->SetFilter("ID >= 3");
  records->Open();
  EXPECT_EQ(records->RecordCount(), 2);
  EXPECT_THROW(records->SetFilter("ID >"), EDatabaseError);
  // A run of seventy minus signs has to be refused with an EDatabaseError, like the unfinished
  // comparison above.
  EXPECT_THROW(records->SetFilter(QString(70, '-') + "ID > 1"), EDatabaseError);
}

TEST(DataSetBase, RecordModeReadsAndWritesOnDemand) {
  TRecordDataSet ds(kNumberDefs, kNumberRows);
  TDataSource source(&ds);
  int changes = 0;
  // Counts only changes tied to a field; moves and other changes of the whole dataset pass a null
  // field and add nothing.
  source.OnDataChange = [&](TDataSource&, TField* f) { changes += f ? 1 : 0; };
  ds.Open();
  EXPECT_EQ(ds.RecordCount(), 4);
  // A value changed under the dataset shows at once.
  ds.Rows[1][1] = "Пушкина";
  EXPECT_EQ(ds.RowValue(2, 1).toString(), "Пушкина");
  // RecNo counts from 1, so record 2 is Rows[1].
  ds.SetRecNo(2);
  ds.Edit();
  ds.FieldByName("NAME").SetAsString("Гоголя");
  EXPECT_EQ(ds.Rows[1][1].toString(), "Гоголя");  // written before the post
  EXPECT_EQ(changes, 1);
  ds.Post();
  EXPECT_EQ(ds.Posts, 1);
  // 64-bit keys are found exactly.
  ASSERT_TRUE(ds.Locate("BIG", QVariant(9007199254740993LL)));
  EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 1);
  // The cursor stays on its record while others go; a bookmark past the
  // records left is refused.
  ds.SetRecNo(4);
  // Taken on the fourth record. Once a record is dropped three remain, and this bookmark points
  // past them.
  const QString last = ds.Bookmark();
  ds.SetRecNo(2);
  // The argument is an index from 0, so this removes ID 3. The cursor sits at index 1, before the
  // gap, and stays on ID 2.
  ds.DropRecord(2);
  EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);
  EXPECT_THROW(ds.SetBookmark(last), EDatabaseError);
  // Numbers out of range land on the first record.
  ds.SetRecNo(99);
  EXPECT_EQ(ds.RecNo(), 1);
  EXPECT_THROW(ds.Append(), EDatabaseError);  // read-only unless the descendant appends
  EXPECT_EQ(ds.RecordCount(), 3);
}

class DetailTableTest : public ::testing::Test {
 protected:
  // Runs once for the suite. Town 1 has two streets and town 2 has one, so the detail count alone
  // shows which town is current.
  static void SetUpTestSuite() {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE town (id int PRIMARY KEY, name varchar(20))"));
    ASSERT_TRUE(q.exec("CREATE TABLE street (id int PRIMARY KEY, town_id int, name varchar(20))"));
    ASSERT_TRUE(q.exec("INSERT INTO town VALUES (1, 'a'), (2, 'b')"));
    ASSERT_TRUE(q.exec("INSERT INTO street VALUES (1, 1, 'x'), (2, 1, 'y'), (3, 2, 'z')"));
  }
  void SetUp() override {
    // This has to reach the database in which SetUpTestSuite created the tables.
    Connection.SetConnectionString(testing::AdoConnectionString(testing::SuiteDatabaseName()));
    Connection.Open();
  }
  // A new fixture object, and so a new connection, serves each test. As a member it outlives the
  // tables declared in the test body that point to it.
  TADOConnection Connection;
};

TEST_F(DetailTableTest, DetailFollowsItsMasterThroughTheSource) {
  TADOTable towns;
  towns.SetConnection(&Connection);
  towns.SetTableName("town");
  // Fixes the order of the towns: the test expects town 1 first and town 2 after Next.
  towns.SetSort("id");
  towns.Open();
  TDataSource source(&towns);
  TADODetailTable streets;
  streets.SetConnection(&Connection);
  streets.SetTableName("street");
  streets.SetMasterSource(&source);
  // MasterFields names a column of town, IndexFieldNames the column of street compared with it:
  // street.town_id = town.id.
  streets.SetMasterFields("id");
  streets.SetIndexFieldNames("town_id");
  streets.Open();
  EXPECT_EQ(streets.RecordCount(), 2);
  towns.Next();
  // Moving the master is enough to refresh the detail rows; the test makes no call on streets in
  // between.
  EXPECT_EQ(streets.RecordCount(), 1);
  EXPECT_EQ(streets.FieldByName("name").AsString(), "z");
  // A new detail row takes the master's key.
  streets.Append();
  EXPECT_EQ(streets.FieldByName("town_id").AsInteger(), 2);
  streets.Cancel();
  // Typing into the master changes nothing until it posts.
  towns.Edit();
  towns.FieldByName("name").SetAsString("bb");
  EXPECT_EQ(streets.RecordCount(), 1);
  towns.Cancel();
  // Without a master every row shows, whatever the former master does.
  streets.SetMasterSource(nullptr);
  EXPECT_EQ(streets.RecordCount(), 3);
  // Moves back to town 1, which would cut the count to 2 if streets were still following.
  towns.First();
  EXPECT_EQ(streets.RecordCount(), 3);
}

}  // namespace
}  // namespace tavex
