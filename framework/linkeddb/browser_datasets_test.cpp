/*
 * Checks the item and dataset functions against real PostgreSQL tables, and the plain value lists
 * without any. Each of the two fixtures fills its tables once per suite, then builds a fresh
 * document, database and table objects for every test. Tests open a table either plain, with
 * Open(false), and call the functions directly, or with Open(true) after SetBrowserItems, so that
 * the items take effect through opening. Rows are shared by the tests of a suite, so a change
 * posted by one is seen by those that run after it.
 */
#include "framework/linkeddb/browser_datasets.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "core/calculator/calculator.h"
#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_ado.h"
#include "framework/linkeddb/linked_remote.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace {

// Turns a list into comparable text: a separator becomes "--" and its caption, another item its
// field name, caption, view number and 1 or 0 for visible, as in "--Основные атрибуты".
QStringList Describe(const TBrowserItems& items) {
  QStringList out;
  for (int32_t i = 0; i < items.Count(); ++i) {
    const TBrowserItem* item = items.Items(i);
    out << (item->FieldView() == fvSeparator
                ? QStringLiteral("--") + item->DisplayName()
                : QStringLiteral("%1/%2/%3/%4").arg(item->FieldName(), item->DisplayName()).arg(int(item->FieldView())).arg(item->Visible()));
  }
  return out;
}

class BrowserDatasets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlQuery q(tavex::testing::Database());
    // CODE is not quoted, so PostgreSQL stores the column as "code"; the tests expect the small
    // letters.
    ASSERT_TRUE(q.exec("CREATE TABLE IF NOT EXISTS towers (CODE bigint PRIMARY KEY, name varchar(20), "
                       "photo bytea, height double precision)"))
        << q.lastError().text().toStdString();
    // The table may be left from an earlier run, since it is created only if missing. Emptying it
    // keeps the insert below from breaking the primary key.
    ASSERT_TRUE(q.exec("DELETE FROM towers"));
    ASSERT_TRUE(q.exec("INSERT INTO towers VALUES (1, 'north', NULL, 12.5)"));
  }
  void SetUp() override {
    // The type is registered once per process; a number of zero or more shows that an earlier test
    // has done it.
    if (DatabaseInterfaceFileType < 0) RegisterDatabaseInterfaceType();
    RegisterLinkedDatabaseEngines();
    // The cast holds because the class asked for is the one cast to. The same goes for the table
    // below.
    FDb = static_cast<TLinkedADODatabase*>(FDoc.CreateDatabase(TLinkedADODatabase::StaticClass()));
    FDb->SetLoginPrompt(false);
    FDb->SetConnectionString(tavex::testing::AdoConnectionString());
    FTable = static_cast<TLinkedADOTable*>(FDb->Root()->CreateItem(TLinkedADOTable::StaticClass()));
    FTable->SetTableName(QStringLiteral("towers"));
  }
  TDatabaseInterface FDoc;
  // Plain pointers to objects made through FDoc; the fixture itself deletes neither.
  TLinkedADODatabase* FDb = nullptr;
  TLinkedADOTable* FTable = nullptr;
};

TEST_F(BrowserDatasets, DefaultItemsFromTheFields) {
  std::unique_ptr<TCustomADODataSet> d = FTable->Open(false);
  ASSERT_TRUE(d) << FTable->StatusString().toStdString();
  TBrowserItems items;
  MakeDefault(items, d.get());
  // Nothing is hidden, so there is one separator, then the columns in table order. The bytea
  // column gets the binary view.
  EXPECT_EQ(Describe(items), (QStringList{"--Основные атрибуты", QStringLiteral("code/Code/%1/1").arg(int(fvInteger)),
                                          QStringLiteral("name/Name/%1/1").arg(int(fvString)),
                                          QStringLiteral("photo/Photo/%1/1").arg(int(fvBinary)),
                                          QStringLiteral("height/Height/%1/1").arg(int(fvFloat))}));
  d->FieldByName(QStringLiteral("photo")).SetVisible(false);
  MakeDefault(items, d.get());
  // With photo hidden: separator, code, name, height, second separator, photo. That puts the
  // second separator at index 4 and photo at 5.
  ASSERT_EQ(items.Count(), 6);
  EXPECT_EQ(items.Items(4)->DisplayName(), QStringLiteral("Дополнительные атрибуты"));
  EXPECT_TRUE(items.Items(5)->Visible());
  // This list has no browser to supply a dataset, so the call does no more than empty it.
  MakeDefault(items, nullptr);
  EXPECT_EQ(items.Count(), 0);

  // Separators and items of fields that remain stay; new fields come last.
  items.AddSeparator(QStringLiteral("Своё"));
  items.Add()->SetFieldName(QStringLiteral("gone"));
  // Capitals on purpose: the item must be recognised as the one for column "name", and so be
  // neither removed nor joined by a second one.
  items.Add()->SetFieldName(QStringLiteral("NAME"));
  UpdateItemsByDataset(items, d.get());
  QStringList names;
  for (int32_t i = 0; i < items.Count(); ++i) names << items.Items(i)->FieldName();
  // The empty name is the separator's. "gone" has no field and went; photo is added although its
  // field is still hidden, because the update does not look at visibility.
  EXPECT_EQ(names, (QStringList{"", "NAME", "code", "photo", "height"}));
}

TEST_F(BrowserDatasets, OpeningAppliesTheFirstItemOfEachField) {
  TBrowserItems items;
  TBrowserItem* first = items.Add();
  first->SetFieldName(QStringLiteral("NAME"));
  first->SetDisplayName(QStringLiteral("Название"));
  first->SetReadOnly(true);
  // Names the same field in other letters. Neither its caption nor its hidden flag may reach the
  // field.
  TBrowserItem* second = items.Add();
  second->SetFieldName(QStringLiteral("name"));
  second->SetDisplayName(QStringLiteral("Другое"));
  second->SetVisible(false);
  FTable->SetBrowserItems(&items);
  std::unique_ptr<TCustomADODataSet> d = FTable->Open(true);
  ASSERT_TRUE(d);
  TField& name = d->FieldByName(QStringLiteral("name"));
  EXPECT_EQ(name.DisplayLabel(), QStringLiteral("Название"));
  EXPECT_TRUE(name.ReadOnly());
  // Would be false if the flags of the two items were merged and not taken from the first alone.
  EXPECT_TRUE(name.Visible());
  // A field that no item names keeps its empty label.
  EXPECT_EQ(d->FieldByName(QStringLiteral("height")).DisplayLabel(), QString());
}

TEST_F(BrowserDatasets, CurrentLinkIsTheFirstConditionThatHolds) {
  std::unique_ptr<TCustomADODataSet> d = FTable->Open(false);
  ASSERT_TRUE(d);
  TBrowserItems items;
  TBrowserItem* item = items.Add();
  // No conditions yet, so there is nothing to choose from.
  EXPECT_EQ(CheckCurrentLink(*item, d.get()), -1);
  // The row's height is 12.5 and its name 'north': the first condition fails, the second and third
  // hold. The result 1 shows that the earlier of two true conditions is taken.
  for (const char* condition : {"HEIGHT > 100", "HEIGHT > 10", "NAME = 'north'"}) {
    TDatasetLinkVariant link;
    link.Condition = QString::fromUtf8(condition);
    item->MultiLinks().push_back(link);
  }
  EXPECT_EQ(CheckCurrentLink(*item, d.get()), 1);
  EXPECT_EQ(item->CurrentLinkIndex(), 1);
  // Without a dataset the call also puts the item's index back to -1.
  EXPECT_EQ(CheckCurrentLink(*item, nullptr), -1);
}

// Streets with their cities as lookup fields and calculated fields, opened
// through a document in a document list.
class VirtualFields : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlQuery q(tavex::testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE IF NOT EXISTS vf_cities (id int PRIMARY KEY, name varchar(20), code varchar(4))"));
    ASSERT_TRUE(q.exec("CREATE TABLE IF NOT EXISTS vf_streets (id int PRIMARY KEY, name varchar(20), city_id int, "
                       "width double precision)"));
    ASSERT_TRUE(q.exec("DELETE FROM vf_streets"));
    ASSERT_TRUE(q.exec("DELETE FROM vf_cities"));
    // The city ids are far from the street ids 1 and 2, so a lookup by the wrong key would find no
    // city. The streets also refer to the cities in reverse order, which tells a true lookup from
    // a match by position.
    ASSERT_TRUE(q.exec("INSERT INTO vf_cities VALUES (10, 'Тверь', 'TV'), (20, 'Псков', 'PS')"));
    ASSERT_TRUE(q.exec("INSERT INTO vf_streets VALUES (1, 'Ленина', 20, 12.5), (2, 'Мира', 10, NULL)"));
  }
  void SetUp() override {
    if (DatabaseInterfaceFileType < 0) RegisterDatabaseInterfaceType();
    RegisterLinkedDatabaseEngines();
    // The document has to stand in FList, because lookup items name it by id and are resolved
    // through that list.
    FDoc = FList.AddNew();
    FDb = static_cast<TLinkedADODatabase*>(FDoc->CreateDatabase(TLinkedADODatabase::StaticClass()));
    FDb->SetLoginPrompt(false);
    FDb->SetWritesAllowed(true);  // the user lets the document write its rows
    FDb->SetConnectionString(tavex::testing::AdoConnectionString());
    FCities = static_cast<TLinkedADOTable*>(FDb->Root()->CreateItem(TLinkedADOTable::StaticClass()));
    FCities->SetTableName(QStringLiteral("vf_cities"));
    FStreets = static_cast<TLinkedADOTable*>(FDb->Root()->CreateItem(TLinkedADOTable::StaticClass()));
    FStreets->SetTableName(QStringLiteral("vf_streets"));
  }
  // An item on the key column that asks for three fields of vf_cities. The last does not exist, so
  // two lookup fields are expected. Names are in capitals while the columns are small, which tests
  // the matching too.
  TBrowserItem* LookupItem(TBrowserItems& items) {
    TBrowserItem* item = items.Add();
    item->SetFieldName(QStringLiteral("CITY_ID"));
    item->SetDisplayName(QStringLiteral("Город"));
    item->SetFieldView(fvLookupCombo);
    item->SetLookupInterfaceID(FDoc->Id());
    item->SetLookupDatabaseID(FDb->Id());
    item->SetLookupDatasetID(FCities->ID());
    item->SetLookupKeyField(QStringLiteral("ID"));
    item->SetLookupListField(QStringLiteral("NAME;CODE;MISSING"));
    return item;
  }
  // The fixture's pointers below all come from this list's document, so it has to outlive their
  // use in a test.
  TDatabaseInterfaces FList;
  TDatabaseInterface* FDoc = nullptr;
  TLinkedADODatabase* FDb = nullptr;
  TLinkedADOTable* FCities = nullptr;
  TLinkedADOTable* FStreets = nullptr;
};

TEST_F(VirtualFields, LookupAndCalculatedFieldsComeWithTheOpenedDataset) {
  TBrowserItems items;
  LookupItem(items);
  auto addCalc = [&](const char* name, TFieldType type, const char* expression) {
    TCalcField* c = items.CalcFields().Add();
    c->SetFieldName(QString::fromUtf8(name));
    c->SetDataType(type);
    c->SetExpression(QString::fromUtf8(expression));
  };
  // Five definitions, of which four become fields: EMPTY has no expression and is passed over.
  // BROKEN becomes a field as well, since its failure shows only when a record is computed.
  addCalc("TWICE", ftInteger, "id * 2");
  addCalc("BROKEN", ftFloat, "NO_SUCH_FUNCTION(1)");
  addCalc("LABEL", ftString, "name + '!'");
  addCalc("EMPTY", ftString, "");
  addCalc("WIDE", ftFloat, "width + 1");
  FStreets->SetBrowserItems(&items);
  std::unique_ptr<TCustomADODataSet> d = FStreets->Open(true);
  ASSERT_TRUE(d) << FStreets->StatusString().toStdString();
  QStringList virtualNames;
  // Virtual fields come after the data fields, so they start at DataFieldCount.
  for (int i = d->DataFieldCount(); i < d->FieldCount(); ++i) virtualNames << d->Fields(i).FieldName();
  // Lookup fields first, in the order of the item's list, then calculated fields in the order they
  // were added.
  EXPECT_EQ(virtualNames, (QStringList{"Lookup_NAME_CITY_ID", "Lookup_CODE_CITY_ID", "TWICE", "BROKEN", "LABEL", "WIDE"}));
  TField& city = d->FieldByName(QStringLiteral("Lookup_NAME_CITY_ID"));
  // The item's caption, then the city field's own name in brackets; that is why "name" is small
  // although the item asked for "NAME".
  EXPECT_EQ(city.DisplayLabel(), QStringLiteral("Город (name)"));
  EXPECT_EQ(DefaultFieldView(city), fvLookupCombo);
  // Street 1 has city_id 20 and width 12.5, hence Псков, PS and 12.5 + 1 = 13.5.
  ASSERT_TRUE(d->Locate(QStringLiteral("id"), 1));
  EXPECT_EQ(city.AsString(), QStringLiteral("Псков"));
  EXPECT_EQ(d->FieldByName(QStringLiteral("Lookup_CODE_CITY_ID")).AsString(), QStringLiteral("PS"));
  EXPECT_EQ(d->FieldByName(QStringLiteral("TWICE")).AsInteger(), 2);
  EXPECT_TRUE(d->FieldByName(QStringLiteral("BROKEN")).IsNull()) << "a failing expression leaves its field null";
  EXPECT_EQ(d->FieldByName(QStringLiteral("LABEL")).AsString(), QStringLiteral("Ленина!"));
  EXPECT_DOUBLE_EQ(d->FieldByName(QStringLiteral("WIDE")).AsFloat(), 13.5);
  EXPECT_TRUE(d->FieldByName(QStringLiteral("TWICE")).ReadOnly());
  ASSERT_TRUE(d->Locate(QStringLiteral("id"), 2));
  EXPECT_EQ(city.AsString(), QStringLiteral("Тверь"));
  EXPECT_EQ(d->FieldByName(QStringLiteral("TWICE")).AsInteger(), 4);
  // Two lookup fields, yet one dataset: both read from the one opened for their item.
  EXPECT_EQ(d->OwnedDataSetCount(), 1) << "the lookup dataset belongs to the streets";

  // An edit shows the new city at once; the row a second reader sees holds the key.
  d->Edit();
  d->FieldByName(QStringLiteral("city_id")).SetAsInteger(20);
  // Read before Post, so the lookup has to follow the edited key and not the stored row.
  EXPECT_EQ(city.AsString(), QStringLiteral("Псков"));
  d->Post();
  QSqlQuery q(tavex::testing::Database());
  // Asked past the dataset, to see what was written: the key alone, as the lookup fields are no
  // columns of the table. Street 2 keeps city 20 for the rest of the suite.
  ASSERT_TRUE(q.exec("SELECT city_id FROM vf_streets WHERE id = 2") && q.next());
  EXPECT_EQ(q.value(0).toInt(), 20);
}

// A calculated field whose expression no record can compute (a chain of
// operators past the calculator's bound, a syntax error) says why once,
// after its column's caption, and stays null; one failing on a record's
// values (an unknown function here) only stays null.
TEST_F(VirtualFields, AnUnreadableCalculatedFieldSaysWhyInItsCaptionOnce) {
  TBrowserItems items;
  auto addCalc = [&](const char* name, const QString& expression) {
    TCalcField* c = items.CalcFields().Add();
    c->SetFieldName(QString::fromUtf8(name));
    c->SetDataType(ftFloat);
    c->SetExpression(expression);
  };
  // One "id" and kMaxOperationDepth + 1 times "+id" make a chain one operator longer than the
  // bound.
  addCalc("DEEP", QStringLiteral("id") + QStringLiteral("+id").repeated(kMaxOperationDepth + 1));
  addCalc("SYNTAX", QStringLiteral("id +* 2"));
  // The text reads without error and fails only when computed, so it must get no mark, unlike the
  // two above.
  addCalc("BROKEN", QStringLiteral("NO_SUCH_FUNCTION(1)"));
  addCalc("TWICE", QStringLiteral("id * 2"));
  FStreets->SetBrowserItems(&items);
  std::unique_ptr<TCustomADODataSet> d = FStreets->Open(true);
  ASSERT_TRUE(d) << FStreets->StatusString().toStdString();
  // Record 1 is visited twice, so that a reason added at each computation would show as a second
  // mark in the caption.
  for (const int id : {1, 2, 1}) {
    ASSERT_TRUE(d->Locate(QStringLiteral("id"), id));
    EXPECT_TRUE(d->FieldByName(QStringLiteral("DEEP")).IsNull());
    EXPECT_TRUE(d->FieldByName(QStringLiteral("SYNTAX")).IsNull());
    EXPECT_TRUE(d->FieldByName(QStringLiteral("BROKEN")).IsNull());
    // The field after the failing ones is still computed: 2, 4, then 2 again.
    EXPECT_EQ(d->FieldByName(QStringLiteral("TWICE")).AsFloat(), 2 * id);
    EXPECT_TRUE(d->FieldByName(QStringLiteral("DEEP"))
                    .DisplayLabel()
                    .startsWith(QStringLiteral("DEEP — не вычисляется: ") + OperationsTooDeepMessage() +
                                QStringLiteral(" (позиция ")))
        << d->FieldByName(QStringLiteral("DEEP")).DisplayLabel().toStdString();
    EXPECT_EQ(d->FieldByName(QStringLiteral("DEEP")).DisplayLabel().count(QStringLiteral("не вычисляется")), 1);
    EXPECT_EQ(d->FieldByName(QStringLiteral("SYNTAX")).DisplayLabel(),
              QStringLiteral("SYNTAX — не вычисляется: Ошибка в выражении (позиция 6)"));
    // DisplayName falls back to the field's name here, which shows that no reason was written into
    // the label.
    EXPECT_EQ(d->FieldByName(QStringLiteral("BROKEN")).DisplayName(), QStringLiteral("BROKEN"));
  }
}

TEST_F(VirtualFields, TakenNamesGetAnUnderscoreAndNoListMeansNoLookups) {
  TBrowserItems items;
  LookupItem(items);
  TCalcField* c = items.CalcFields().Add();
  // The name that the second lookup field will want, to see which of the two gives way.
  c->SetFieldName(QStringLiteral("Lookup_CODE_CITY_ID"));
  c->SetDataType(ftString);
  c->SetFieldSize(8);
  c->SetExpression(QStringLiteral("'x'"));
  TADOTable t;
  // Takes the first lookup field's name in advance. The table has not been opened, so the clash is
  // found among its present fields and not among known columns.
  t.CreateField(QStringLiteral("Lookup_NAME_CITY_ID"), ftString, 10, fkCalculated);
  CreateVirtualFields(items, &t, &FList);
  QStringList names = t.FieldNames();
  // The lookup on NAME meets the field made above and gets "_". The one on CODE finds its name
  // free, and the calculated field that comes after it has to take "_".
  EXPECT_EQ(names, (QStringList{"Lookup_NAME_CITY_ID", "Lookup_NAME_CITY_ID_", "Lookup_CODE_CITY_ID",
                                "Lookup_CODE_CITY_ID_"}));
  // Index 3 is the calculated field; being a string field, it keeps the size given in its
  // definition.
  EXPECT_EQ(t.Fields(3).Size(), 8);

  TADOTable bare;
  // No lookups are made without a document list, so nothing holds the calculated field's name and
  // it stays unchanged.
  CreateVirtualFields(items, &bare, nullptr);
  EXPECT_EQ(bare.FieldNames(), (QStringList{"Lookup_CODE_CITY_ID"})) << "only the calculated field";
}

TEST_F(VirtualFields, ApplyToDatasetSetsRangesFormatsAndBlobTypesByView) {
  std::unique_ptr<TCustomADODataSet> d = FStreets->Open(false);
  ASSERT_TRUE(d);
  TBrowserItems items;
  // Gives every item the same full set of values, so what arrives at a field depends on its type
  // and the item's view alone.
  auto add = [&](const char* field, TFieldView view) {
    TBrowserItem* i = items.Add();
    i->SetFieldName(QString::fromUtf8(field));
    i->SetFieldView(view);
    i->SetMinFloatValue(1.5);
    i->SetMaxFloatValue(9.5);
    i->SetPrecision(4);
    i->SetMinIntValue(1);
    i->SetMaxIntValue(5);
    i->SetDisplayFormat(QStringLiteral("0.0"));
    i->SetEditFormat(QStringLiteral("000"));
    i->SetAlignment(taCenter);
    return i;
  };
  add("width", fvFloat);
  add("id", fvFloat);     // a float view on an integer field: no range
  add("city_id", fvInteger);
  // The column itself may be null, so the required flag seen below can come only from the item.
  add("name", fvString)->SetRequired(true);
  ApplyToDataset(items, d.get());
  TField& width = d->FieldByName(QStringLiteral("width"));
  EXPECT_DOUBLE_EQ(width.MinValue(), 1.5);
  EXPECT_DOUBLE_EQ(width.MaxValue(), 9.5);
  EXPECT_EQ(width.Precision(), 4);
  EXPECT_EQ(width.DisplayFormat(), QStringLiteral("0.0"));
  EXPECT_EQ(width.Alignment(), int(taCenter));
  // 0 is the untouched limit: neither 9.5 nor 5 got through, as the float range needs a float
  // field and the integer range an integer view.
  EXPECT_DOUBLE_EQ(d->FieldByName(QStringLiteral("id")).MaxValue(), 0);
  EXPECT_DOUBLE_EQ(d->FieldByName(QStringLiteral("city_id")).MaxValue(), 5);
  TField& name = d->FieldByName(QStringLiteral("name"));
  // The same edit format that numeric fields take as a format becomes the mask of a text field.
  EXPECT_EQ(name.EditMask(), QStringLiteral("000"));
  EXPECT_EQ(name.DisplayFormat(), QString()) << "formats only on numeric fields";
  EXPECT_TRUE(name.Required());
  d->Edit();
  // 20 lies above the limit of 9.5, and the field refuses it when it is set, before any Post.
  // Cancel then leaves the row as it was.
  EXPECT_THROW(width.SetAsFloat(20), EDatabaseError);
  d->Cancel();
}

TEST_F(VirtualFields, FieldDefinitionItems) {
  std::unique_ptr<TCustomADODataSet> d = FStreets->Open(false);
  ASSERT_TRUE(d);
  TBrowserItems items;
  // Required and hidden are set in the definition alone, so the two flags must come from there,
  // while caption and view come from the field "name".
  TBrowserItem* item = AddFieldDef(items, d.get(), TFieldDef{QStringLiteral("name"), ftWideString, 20, faRequired | faHiddenCol});
  EXPECT_TRUE(item->Required());
  EXPECT_FALSE(item->Visible());
  EXPECT_EQ(item->DisplayName(), QStringLiteral("Name"));
  EXPECT_EQ(item->FieldView(), fvString);
  // The table has no such column: the flag is taken from the definition, and the caption stays
  // empty.
  item = AddFieldDef(items, d.get(), TFieldDef{QStringLiteral("other"), ftInteger, 0, faReadonly});
  EXPECT_TRUE(item->ReadOnly());
  EXPECT_EQ(item->DisplayName(), QString());
}

// Needs no fixture: the item names no dataset, so both readers use its own lists and do not ask
// for a browser.
TEST(BrowserValueLists, ListAndRadioExamples) {
  TBrowserItems items;
  TBrowserItem* item = items.Add();
  item->SetComboItems({"b", "a", "b"});
  QStringList list;
  GetRealListItems(*item, list);
  EXPECT_EQ(list, (QStringList{"a", "b"}));
  item->SetRadioItems({"A", "B"});
  item->SetRadioValues({"1", "2", "3"});
  QStringList captions, values;
  GetRealRadioStrings(*item, captions, values);
  // The third value has no caption and stands in for it, which keeps the two lists equally long.
  EXPECT_EQ(captions, (QStringList{"A", "B", "3"}));
  EXPECT_EQ(values, (QStringList{"1", "2", "3"}));
}

}  // namespace
}  // namespace tavex
