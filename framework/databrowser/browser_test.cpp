#include "framework/databrowser/browser.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSqlQuery>
#include <QTest>

#include "framework/databrowser/db_property_tree.h"
#include "framework/databrowser/dbx_grid.h"
#include "platform/data/ado_components.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace {

class BrowserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE browse_rows (a varchar(20), b int, c varchar(5), d varchar(5))"));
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
  TBrowserItem* Item(const QString& Field, TFieldView View = fvString) {
    TBrowserItem* item = Browser.Items().Add();
    item->SetFieldName(Field);
    item->SetFieldView(View);
    return item;
  }
  QStringList Titles() {
    QStringList titles;
    TDBXGrid* grid = Browser.DBGrid();
    for (int i = 0; grid && i < grid->ColumnCount(); ++i)
      titles << (grid->Columns(i).FieldName().isEmpty() ? QStringLiteral("|") : grid->Columns(i).TitleCaption());
    return titles;
  }

  TADOConnection Connection;
  TADOTable Rows;
  TDataSource Source{&Rows};
  TBrowser Browser;
};

TEST_F(BrowserTest, DefaultItemsGiveTheVisibleFieldsASeparatorAndTheHiddenOnes) {
  for (const char* f : {"c", "d"}) Rows.FieldByName(f).SetVisible(false);
  Browser.Rebuild();
  EXPECT_EQ(Titles(), (QStringList{"A", "B", "|", "C", "D"}));
  EXPECT_TRUE(Rows.FieldByName("c").Visible());
  EXPECT_EQ(Browser.Items().Count(), 0);
  EXPECT_EQ(Browser.DBGrid()->model()->rowCount(), 3);
}

TEST_F(BrowserTest, ColumnRules) {
  Browser.Items().AddSeparator("s1");
  Browser.Items().AddSeparator("s2");
  Item("a");
  Browser.Items().AddSeparator("s3");
  Browser.Items().AddSeparator("s4");
  Item("b", fvInteger)->SetDisplayName("Number");
  Item("missing");
  Item("c")->SetVisible(false);
  Item("d", fvLink);
  Rows.FieldByName("b").SetRequired(true);
  Browser.Rebuild();
  EXPECT_EQ(Titles(), (QStringList{"A", "|", QString::fromUtf8("Number ®")}));
  EXPECT_EQ(Browser.DBGrid()->Columns(1).Width(), 5);
  EXPECT_EQ(Browser.Items().Count(), 9);  // own items stay
}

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
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Browser));
  Browser.Rebuild();
  QObject* sender = nullptr;
  Browser.OnAfterGridResize = [&](QObject* s) { sender = s; };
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

}  // namespace
}  // namespace tavex
