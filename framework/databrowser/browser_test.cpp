/*
 * Checks the data browser against tables in a real test database, through three fixtures: one for
 * columns, styles and dialogs, one for many-to-many linking, one for lookups and lists read from
 * other datasets. Each suite creates its tables once, and each test then opens fresh connections
 * and datasets on them. The usual path is to add items to the browser, call Rebuild, and read the
 * result back from the grid, since items take effect on the columns at a rebuild. Modal dialogs
 * are answered by handlers that must be queued before the call that opens the dialog.
 */
#include "framework/databrowser/browser.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QListWidget>
#include <QSqlQuery>
#include <QTest>

#include "framework/databrowser/browser_field_form.h"
#include "framework/databrowser/db_property_tree.h"
#include "framework/databrowser/dbx_grid.h"
#include "framework/databrowser/record_picker.h"
#include "framework/linkeddb/browser_datasets.h"
#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_ado.h"
#include "framework/linkeddb/linked_remote.h"
#include "platform/data/ado_components.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/scripted_answers.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace {

// A browser over a four-column table with no items of its own; each test adds the items it needs
// and rebuilds. Nothing here writes to the table, so the tests can share the rows created for the
// suite.
class BrowserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE browse_rows (a varchar(20), b int, c varchar(5), d varchar(5))"));
    // Column c holds one text for each check state: 'yes' matches a checked text, 'n' an unchecked
    // one, and 'maybe' neither. Column b counts 1 to 3, so conditions on it change from record to
    // record.
    ASSERT_TRUE(q.exec("INSERT INTO browse_rows VALUES ('x', 1, 'yes', 'k1'), ('y', 2, 'n', 'k2'), "
                       "('z', 3, 'maybe', NULL)"));
  }
  void SetUp() override {
    Connection.SetConnectionString(testing::AdoConnectionString());
    Connection.Open();
    Rows.SetConnection(&Connection);
    Rows.SetTableName("browse_rows");
    Rows.Open();
    Browser.SetDataSource(&Source);
    Browser.resize(500, 200);
  }
  // The display name is left unset, so the column takes its title from the field: "a" is shown as
  // "A". The item is returned for further settings, which must precede the Rebuild that is to show
  // them.
  TBrowserItem* Item(const QString& Field, TFieldView View = fvString) {
    TBrowserItem* item = Browser.Items().Add();
    item->SetFieldName(Field);
    item->SetFieldView(View);
    return item;
  }
  // Gives the columns in grid order, with "|" for a column that has no field, which is how a
  // separator appears. Without a grid the list is empty.
  QStringList Titles() {
    QStringList titles;
    TDBXGrid* grid = Browser.DBGrid();
    for (int i = 0; grid && i < grid->ColumnCount(); ++i)
      titles << (grid->Columns(i).FieldName().isEmpty() ? QStringLiteral("|") : grid->Columns(i).TitleCaption());
    return titles;
  }

  // Members are destroyed in reverse order, so the browser goes first, then its source, the table
  // and the connection; keep users declared after what they use.
  TADOConnection Connection;
  TADOTable Rows;
  TDataSource Source{&Rows};
  TBrowser Browser;
};

// With no items the browser derives its columns from the dataset: visible fields, a separator,
// then the hidden ones. The rebuild also turns the hidden fields visible, yet the derived items
// are not added to Items, whose count stays 0.
TEST_F(BrowserTest, DefaultItemsGiveTheVisibleFieldsASeparatorAndTheHiddenOnes) {
  for (const char* f : {"c", "d"}) Rows.FieldByName(f).SetVisible(false);
  Browser.Rebuild();
  EXPECT_EQ(Titles(), (QStringList{"A", "B", "|", "C", "D"}));
  EXPECT_TRUE(Rows.FieldByName("c").Visible());
  EXPECT_EQ(Browser.Items().Count(), 0);
  EXPECT_EQ(Browser.DBGrid()->model()->rowCount(), 3);
}

// Nine items give three columns. Separators s1 and s2 vanish because no column precedes them, and
// s3 and s4 merge into one. The item naming an absent field, the invisible one and the link give
// no column.
TEST_F(BrowserTest, ColumnRules) {
  Browser.Items().AddSeparator("s1");
  Browser.Items().AddSeparator("s2");
  Item("a");
  Browser.Items().AddSeparator("s3");
  Browser.Items().AddSeparator("s4");
  TBrowserItem* number = Item("b", fvInteger);
  number->SetDisplayName("Number");
  number->SetRequired(true);  // applied to the field, which marks the title
  Item("missing");
  Item("c")->SetVisible(false);
  Item("d", fvLink);
  Browser.Rebuild();
  EXPECT_EQ(Titles(), (QStringList{"A", "|", QString::fromUtf8("Number ®")}));
  EXPECT_EQ(Browser.DBGrid()->Columns(1).Width(), 5);
  EXPECT_EQ(Browser.Items().Count(), 9);  // own items stay
}

// The drop-down is as long as its list up to a limit of 8 rows: 12 items give 8, and 3 items give
// 3.
TEST_F(BrowserTest, PickListsCheckColumnsAndDropDownRows) {
  QStringList twelve;
  for (int i = 0; i < 12; ++i) twelve << QString::number(i);
  Item("a")->SetComboItems(twelve);
  Item("d")->SetComboItems({"k1", "k2", "k3"});
  TBrowserItem* check = Item("c", fvCheck);
  check->SetValueChecked("Y;YES");
  check->SetValueUnchecked("N;NO");
  Item("b", fvCheck);  // default check texts
  Browser.Rebuild();
  TDBXGrid* grid = Browser.DBGrid();
  ASSERT_EQ(grid->ColumnCount(), 4);
  EXPECT_EQ(grid->Columns(0).DropDownRows(), 8);
  EXPECT_EQ(grid->Columns(1).DropDownRows(), 3);
  TColumn& c = grid->Columns(2);
  // RowValue counts rows from 1, while Columns counts from 0. The stored 'yes' matches "YES" in
  // the semicolon-separated list, so case does not matter; a text in neither list gives the grayed
  // state.
  EXPECT_EQ(c.CheckStateOf(grid->RowValue(1, *c.Field())), cbChecked);
  EXPECT_EQ(c.CheckStateOf(grid->RowValue(2, *c.Field())), cbUnchecked);
  EXPECT_EQ(c.CheckStateOf(grid->RowValue(3, *c.Field())), cbGrayed);
  EXPECT_EQ(grid->Columns(3).ValueChecked(), "True;T;Yes;Y;Ok");
  EXPECT_EQ(grid->Columns(3).ValueUnchecked(), "False;F;No;N;None");
  EXPECT_FALSE(grid->CanEditColumn(c));
}

TEST_F(BrowserTest, ListStyleShowsThePropertyTreeAndResizedColumnsKeepTheirWidth) {
  Item("a");
  Item("b", fvInteger);
  Browser.show();
  // A child widget reports itself visible only when its window is shown, so the later isVisible
  // check on the list depends on this.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Browser));
  Browser.Rebuild();
  QObject* sender = nullptr;
  Browser.OnAfterGridResize = [&](QObject* s) { sender = s; };
  // Section 1 stands for item 1 because both items give a column and no separator shifts the
  // positions. The new width goes back into the item, so it outlasts the grid.
  Browser.DBGrid()->horizontalHeader()->resizeSection(1, 133);
  EXPECT_EQ(Browser.Items().Items(1)->ColumnWidth(), 133);
  EXPECT_EQ(sender, Browser.DBGrid());

  Browser.SetStyle(bsList);
  Browser.Rebuild();
  EXPECT_EQ(Browser.DBGrid(), nullptr);
  ASSERT_NE(Browser.DBList(), nullptr);
  EXPECT_TRUE(Browser.DBList()->isVisible());
  EXPECT_EQ(Browser.DBList()->Properties()->Count(), 2);
  EXPECT_EQ(Browser.ImageIndex(), 408);
}

// A rebuild is detected through a title: mark overwrites it on the grid, and a rebuild puts "A"
// back from the item, so a surviving "marked" means that no rebuild took place. The link items add
// no columns of their own.
TEST_F(BrowserTest, AScrollThatChangesAConditionalLinkRebuilds) {
  Item("a")->SetDisplayName("A");
  auto linkItem = [&](std::initializer_list<const char*> conditions) {
    TBrowserItem* item = Item(QString(), fvLink);
    for (const char* c : conditions) {
      TDatasetLinkVariant link;
      link.Condition = QString::fromUtf8(c);
      item->MultiLinks().push_back(link);
    }
    return item;
  };
  // The matching link indexes of the two items are 0 and 0 at b = 1, 1 and 0 at b = 2, and 1 and 1
  // at b = 3. Thus each step of the scroll changes exactly one item.
  TBrowserItem* first = linkItem({"b = 1", "b > 1"});
  TBrowserItem* second = linkItem({"b < 3", "b = 3"});
  Browser.Rebuild();
  Rows.First();
  ASSERT_EQ(Titles(), (QStringList{"A"}));
  auto mark = [&] { Browser.DBGrid()->Columns(0).SetTitleCaption("marked"); };

  mark();
  Rows.Next();  // b = 2: the first item's link changes
  EXPECT_EQ(first->CurrentLinkIndex(), 1);
  EXPECT_EQ(second->CurrentLinkIndex(), 0);
  EXPECT_EQ(Titles(), (QStringList{"A"})) << "rebuilt";

  mark();
  Rows.Edit();
  // The value 3 would switch the second item to "b = 3" if conditions were checked now. Cancel
  // restores 2, for which the current links still hold, so it causes no rebuild either.
  Rows.FieldByName("b").SetAsInteger(3);
  EXPECT_EQ(Titles(), (QStringList{"marked"})) << "no checks while editing";
  Rows.Cancel();
  EXPECT_EQ(Titles(), (QStringList{"marked"})) << "the same links hold";

  Rows.Next();  // b = 3: the second item's link changes
  EXPECT_EQ(second->CurrentLinkIndex(), 1);
  EXPECT_EQ(Titles(), (QStringList{"A"}));

  // Closing the dataset hides the grid until the holder rebuilds.
  Rows.Close();
  // The browser itself is never shown in this test, so isVisible would be false in any case;
  // isVisibleTo tells whether the grid itself was hidden.
  EXPECT_FALSE(Browser.DBGrid()->isVisibleTo(&Browser));
}

// The dialog lists the fields that no item names, under their display labels, all selected at
// first. The item "B" still finds its column in the grid, though it does not keep b off the list.
TEST_F(BrowserTest, AddDialogOffersTheFieldsWithoutItems) {
  Item("a")->SetDisplayName("A");
  Item("B");  // names are compared exactly: b is still offered
  Rows.FieldByName("c").SetDisplayLabel("Цвет");
  Browser.Rebuild();
  ui::ScriptedAnswers answers;
  QStringList offered;
  answers.AnswerDialog([&](QDialog& dialog) {
    auto& form = dynamic_cast<TBrowserFieldForm&>(dialog);
    EXPECT_EQ(form.windowTitle(), "Выбор полей");
    for (int i = 0; i < form.ListBoxFields->count(); ++i) {
      offered << form.ListBoxFields->item(i)->text();
      EXPECT_TRUE(form.ListBoxFields->item(i)->isSelected());
    }
    // Deselecting b leaves c and d, so exactly two items are appended after the existing two.
    form.ListBoxFields->item(0)->setSelected(false);
    return int(ui::mrOk);
  });
  EXPECT_TRUE(AddDialog(Browser.Items()));
  EXPECT_EQ(offered, (QStringList{"b", "Цвет", "d"}));
  ASSERT_EQ(Browser.Items().Count(), 4);
  EXPECT_EQ(Browser.Items().Items(2)->FieldName(), "c");
  EXPECT_EQ(Browser.Items().Items(3)->FieldName(), "d");
  EXPECT_EQ(Titles(), (QStringList{"A", "B", "Цвет", "D"})) << "the browser rebuilt";

  answers.AnswerDialog(int(ui::mrCancel));
  EXPECT_FALSE(AddDialog(Browser.Items()));
  // Now a, b, c and d all have items, so there is nothing to offer and AddDialog throws instead of
  // opening an empty dialog.
  Item("b");
  try {
    AddDialog(Browser.Items());
    ADD_FAILURE() << "every field has an item";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Все поля источника данных уже добавлены");
  }
  // A list that belongs to no browser has no dataset to take fields from, which is reported by an
  // exception too.
  TBrowserItems loose;
  try {
    AddDialog(loose);
    ADD_FAILURE() << "no browser";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Источник данных не подключен к TBrowser");
  }
}

// Owners linked to parts through a table of links, as linked datasets of one
// document.
class ManyToManyTest : public ::testing::Test {
 protected:
  // Part 7 already belongs to owner 1 and part 9 to owner 2, so picking both for owner 1 covers an
  // existing pair and a new one.
  static void SetUpTestSuite() {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE mtm_owners (id int PRIMARY KEY)"));
    ASSERT_TRUE(q.exec("CREATE TABLE mtm_parts (id int PRIMARY KEY, name varchar(10))"));
    ASSERT_TRUE(q.exec("CREATE TABLE mtm_links (id serial PRIMARY KEY, owner_id int, part_id int)"));
    ASSERT_TRUE(q.exec("INSERT INTO mtm_owners VALUES (1), (2)"));
    ASSERT_TRUE(q.exec("INSERT INTO mtm_parts VALUES (7, 'seven'), (9, 'nine'), (11, 'eleven')"));
    ASSERT_TRUE(q.exec("INSERT INTO mtm_links (owner_id, part_id) VALUES (1, 7), (2, 9)"));
  }
  void SetUp() override {
    // SetUp runs before every test, while the file type needs registering once per process; a
    // negative value means it has not been registered yet.
    if (DatabaseInterfaceFileType < 0) RegisterDatabaseInterfaceType();
    RegisterLinkedDatabaseEngines();
    Db = static_cast<TLinkedADODatabase*>(Doc.CreateDatabase(TLinkedADODatabase::StaticClass()));
    Db->SetLoginPrompt(false);
    Db->SetWritesAllowed(true);  // the user lets the document write its links
    Db->SetConnectionString(testing::AdoConnectionString());
    Parts = Table("mtm_parts");
    Links = Table("mtm_links");
    Owners.SetConnection(&Connection);
    Connection.SetConnectionString(testing::AdoConnectionString());
    Connection.Open();
    Owners.SetTableName("mtm_owners");
    // The sort puts owner 1 on the current record after Open, and the test relies on that owner
    // receiving the links.
    Owners.SetSort("id");
    Owners.Open();
  }
  TLinkedADOTable* Table(const char* name) {
    auto* t = static_cast<TLinkedADOTable*>(Db->Root()->CreateItem(TLinkedADOTable::StaticClass()));
    t->SetTableName(name);
    return t;
  }
  // Reads the table by a query of its own rather than through the linked datasets, so it sees what
  // really reached the database. The ordering makes the list comparable.
  QList<int> LinkedParts(int owner) {
    QSqlQuery q(testing::Database());
    q.exec(QStringLiteral("SELECT part_id FROM mtm_links WHERE owner_id = %1 ORDER BY part_id").arg(owner));
    QList<int> parts;
    while (q.next()) parts << q.value(0).toInt();
    return parts;
  }
  TDatabaseInterface Doc;
  TLinkedADODatabase* Db = nullptr;
  TLinkedADOTable* Parts = nullptr;
  TLinkedADOTable* Links = nullptr;
  TADOConnection Connection;
  TADOTable Owners;
  TDataSource OwnerSource{&Owners};
};

TEST_F(ManyToManyTest, PickedRowsNotYetLinkedAreAdded) {
  TDatasetLinkVariant link;
  // LinkField is the key of the parts; the two Inter fields are the columns of the link table that
  // take the owner's key and the part's key.
  link.LinkField = "id";
  link.InterMasterField = "owner_id";
  link.InterDetailField = "part_id";
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& dialog) {
    auto& form = dynamic_cast<TLinkedDatasetForm&>(dialog);
    TDBXGrid* grid = form.Browser->DBGrid();
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Rows 7 and 9 (the table's order is its key's here).
    grid->selectionModel()->select(grid->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Select without a clearing flag adds to the selection, so the first row stays picked.
    grid->selectionModel()->select(grid->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return int(ui::mrOk);
  });
  AddManyToManyRecords(nullptr, &OwnerSource, Parts, Links, "id", link);
  // No answer left over proves that the picker really opened; otherwise the checks below could
  // pass or fail for another reason.
  EXPECT_EQ(answers.PendingAnswers(), 0);
  // Only the pair (1, 9) is inserted: 7 is not doubled, and owner 2 having 9 does not prevent
  // owner 1 from getting it.
  EXPECT_EQ(LinkedParts(1), (QList<int>{7, 9})) << "7 was linked already";
  EXPECT_EQ(LinkedParts(2), (QList<int>{9}));

  // A cancelled picker adds nothing.
  answers.AnswerDialog(int(ui::mrCancel));
  AddManyToManyRecords(nullptr, &OwnerSource, Parts, Links, "id", link);
  EXPECT_EQ(LinkedParts(1), (QList<int>{7, 9}));
}

// A browser over streets whose city column looks names up in a query of the
// cities of the street's region.
class LookupColumnsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE lk_cities (id int PRIMARY KEY, region int, name varchar(10))"));
    ASSERT_TRUE(q.exec("CREATE TABLE lk_streets (id int PRIMARY KEY, region int, city_id int)"));
    ASSERT_TRUE(q.exec("INSERT INTO lk_cities VALUES (1, 1, 'Тверь'), (2, 1, 'Ржев'), (3, 2, 'Псков')"));
    ASSERT_TRUE(q.exec("INSERT INTO lk_streets VALUES (10, 1, 2), (20, 2, 3), (30, 2, 3)"));
  }
  void SetUp() override {
    if (DatabaseInterfaceFileType < 0) RegisterDatabaseInterfaceType();
    RegisterLinkedDatabaseEngines();
    Doc = List.AddNew();
    auto* db = static_cast<TLinkedADODatabase*>(Doc->CreateDatabase(TLinkedADODatabase::StaticClass()));
    db->SetLoginPrompt(false);
    db->SetConnectionString(testing::AdoConnectionString());
    Cities = static_cast<TLinkedADOQuery*>(db->Root()->CreateItem(TLinkedADOQuery::StaticClass()));
    Cities->SetSQL("SELECT id, name FROM lk_cities WHERE region = :REGION ORDER BY id");
    // Region 1 is the starting value, so the query gives two cities until something feeds the
    // parameter another region.
    Cities->Params().Merge("REGION", ftInteger, 1);
    Connection.SetConnectionString(testing::AdoConnectionString());
    Connection.Open();
    Streets.SetConnection(&Connection);
    Streets.SetTableName("lk_streets");
    Streets.SetSort("id");
    Streets.Open();
    TBrowserItem* item = Browser.Items().Add();
    item->SetFieldName("city_id");
    item->SetDisplayName("Город");
    item->SetFieldView(fvLookupCombo);
    // The item refers to its lookup dataset by three identifiers, not by pointer; they are
    // resolved through the interface list given to the browser below, so that list must be set
    // before a rebuild.
    item->SetLookupInterfaceID(Doc->Id());
    item->SetLookupDatabaseID(db->Id());
    item->SetLookupDatasetID(Cities->ID());
    item->SetLookupKeyField("id");
    item->SetLookupListField("name");
    Browser.SetInterfaces(&List);
    Browser.SetDataSource(&Source);
    Browser.resize(400, 200);
  }
  // Fetches the dataset from the column on every call, so a test sees the current one after a
  // scroll. Call it only after Rebuild, when the grid and its column exist.
  TDataSet* CityList() {
    TDataSource* s = Browser.DBGrid()->Columns(0).LookupDataSource();
    return s ? s->DataSet() : nullptr;
  }
  TDatabaseInterfaces List;
  TDatabaseInterface* Doc = nullptr;
  TLinkedADOQuery* Cities = nullptr;
  TADOConnection Connection;
  TADOTable Streets;
  TDataSource Source{&Streets};
  TBrowser Browser;
};

TEST_F(LookupColumnsTest, TheColumnShowsTheLookedUpName) {
  Browser.Rebuild();
  ASSERT_NE(CityList(), nullptr);
  EXPECT_EQ(CityList()->RecordCount(), 2);
  EXPECT_EQ(Browser.DBGrid()->Columns(0).DropDownRows(), 2);
  // The first street stores city 2, which the region 1 list translates to its name. The row is
  // counted from 1 and the column from 0.
  EXPECT_EQ(Browser.DBGrid()->CellText(1, 0), "Ржев");
}

TEST_F(LookupColumnsTest, LookupParametersFollowTheBrowsedRecord) {
  // Names the browsed field that feeds the query's parameter REGION. The first street has region 1
  // and so two cities; the next has region 2 and only one.
  Browser.Items().Items(0)->SetLookupParams("region");
  Browser.Rebuild();
  ASSERT_NE(CityList(), nullptr);
  EXPECT_EQ(CityList()->RecordCount(), 2);
  Streets.Next();  // region 2
  ASSERT_NE(CityList(), nullptr);
  EXPECT_EQ(CityList()->RecordCount(), 1);
  EXPECT_EQ(CityList()->FieldByName("name").AsString(), "Псков");
  EXPECT_EQ(Browser.DBGrid()->Columns(0).DropDownRows(), 1);
  // The value is written into the linked query's own parameters, not merely into a private copy.
  EXPECT_EQ(Cities->Params().Parameters()->ParamByName("REGION").Value().toInt(), 2);
}

TEST_F(LookupColumnsTest, PickAndRadioListsComeFromAnotherDataset) {
  TBrowserItem* lookup = Browser.Items().Items(0);
  TBrowserItem* pick = Browser.Items().Add();
  pick->SetFieldName("region");
  pick->SetComboInterfaceID(Doc->Id());
  pick->SetComboDatabaseID(lookup->LookupDatabaseID());
  pick->SetComboDatasetID(Cities->ID());
  pick->SetComboField("name");
  // The dataset takes precedence over these literal items, so "ignored" must not appear in the
  // result.
  pick->SetComboItems({"ignored"});
  QStringList list;
  GetRealListItems(*pick, list);
  EXPECT_EQ(list, (QStringList{"Ржев", "Тверь"})) << "sorted, from the cities of region 1";

  TBrowserItem* radio = Browser.Items().Add();
  radio->SetFieldName("region");
  radio->SetFieldView(fvRadioGroup);
  radio->SetRadioInterfaceID(Doc->Id());
  radio->SetRadioDatabaseID(lookup->LookupDatabaseID());
  radio->SetRadioDatasetID(Cities->ID());
  radio->SetRadioItemsField("name");
  radio->SetRadioValuesField("id");
  QStringList captions, values;
  GetRealRadioStrings(*radio, captions, values);
  // Captions are sorted and the values move with them: the query yields ids 1, 2, but the
  // captions' order makes the values 2, 1.
  EXPECT_EQ(captions, (QStringList{"Ржев", "Тверь"}));
  EXPECT_EQ(values, (QStringList{"2", "1"}));

  // A list without a browser has no other datasets to read.
  TBrowserItems loose;
  TBrowserItem* alone = loose.Add();
  alone->Assign(*pick);
  // The list still holds the two names from the first call, so an empty result also shows that old
  // contents are cleared.
  GetRealListItems(*alone, list);
  EXPECT_TRUE(list.isEmpty());
}

}  // namespace
}  // namespace tavex
