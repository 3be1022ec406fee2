/*
 * Exercises the property rows against a real database table with one record of nulls and one of
 * values. The fixture opens the table sorted by id, and each test binds a tree to it, then checks
 * the rows, the dataset state or, through a separate query, what was actually stored. A rebuild
 * replaces the rows, so the tests fetch row pointers anew after each one.
 */
#include "framework/databrowser/db_property_tree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSqlQuery>
#include <QtEndian>

#include "controls/properties/file_kinds.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/picture_reader.h"
#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"
#include "platform/data/ado_components.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace {

class DBPropertyTreeTest : public ::testing::Test {
 protected:
  // The table is created once for the suite; SetUp empties and refills it, so tests do not see
  // each other's writes.
  static void SetUpTestSuite() {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE tree_rows (id int PRIMARY KEY, name varchar(40), qty int, done boolean, "
                       "pic bytea)"));
  }
  void SetUp() override {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("DELETE FROM tree_rows"));
    ASSERT_TRUE(q.exec("INSERT INTO tree_rows VALUES (1, 'first', NULL, NULL, NULL), (2, 'second', 5, true, NULL)"));
    Connection.SetConnectionString(testing::AdoConnectionString());
    Connection.Open();
    Rows.SetConnection(&Connection);
    Rows.SetTableName("tree_rows");
    // The sort makes record 1, the one with nulls, current after Open.
    Rows.SetSort("id");
    Rows.Open();
  }
  TBrowserItem* Item(const QString& Field, TFieldView View, bool Visible = true) {
    TBrowserItem* item = Items.Add();
    item->SetFieldName(Field);
    item->SetFieldView(View);
    item->SetVisible(Visible);
    return item;
  }
  QVariant ReadBack(const QString& Sql) {
    QSqlQuery q(testing::Database());
    // The marker text keeps a failed query or an empty result from passing for a null value.
    if (!q.exec(Sql) || !q.next()) return QStringLiteral("<failed>");
    return q.value(0);
  }

  // Declaration order matters: members are destroyed in reverse, so the tree goes before the
  // source, table and connection it works on.
  TADOConnection Connection;
  TADOTable Rows;
  TDataSource Source{&Rows};
  TBrowserItems Items;
  TDBPropertyTree Tree;
};

TEST_F(DBPropertyTreeTest, SeparatorGroupsTheVisibleRowsAndHiddenOnesOnRequest) {
  Items.AddSeparator("A");
  Item("name", fvString)->SetDisplayName("Имя");
  Item("qty", fvInteger);
  Item("done", fvCheck, false);
  Item("missing", fvString);
  Tree.SetBrowserItems(&Items);
  Tree.SetDataSource(&Source);
  TTreeProperties* p = Tree.Properties();
  // The separator is the only row at the top level; the others are its children.
  ASSERT_EQ(p->Count(), 1);
  EXPECT_EQ(p->GetItem(0)->Name(), "A");
  ASSERT_NE(p->GetItem(0)->SubPropertiesOrNull(), nullptr);
  // Only "name" and "qty" count: "done" is hidden and "missing" has no field in the table.
  EXPECT_EQ(p->GetItem(0)->SubPropertiesOrNull()->Count(), 2);
  Tree.SetShowHiddenItems(true);
  // Showing hidden items adds "done", but still not "missing".
  EXPECT_EQ(Tree.Properties()->GetItem(0)->SubPropertiesOrNull()->Count(), 3);

  // Names by label style; a null Boolean is grayed, a null integer none.
  TProperties* rows = Tree.Properties()->GetItem(0)->SubPropertiesOrNull();
  EXPECT_EQ(rows->GetItem(0)->Name(), "Имя");
  EXPECT_TRUE(static_cast<TPropertyInteger*>(rows->GetItem(1))->None());
  EXPECT_EQ(static_cast<TPropertyBoolean*>(rows->GetItem(2))->CheckState(), cbGrayed);
  struct Case {
    TDisplayLabelStyle Style;
    const char* Name;
  } cases[] = {{lsPhysical, "name"}, {lsLogicalPhysical, "Имя (name)"}, {lsPhysicalLogical, "name (Имя)"}};
  for (const Case& c : cases) {
    Tree.SetLabelStyle(c.Style);
    // SetLabelStyle only stores the style, so the new names appear after this rebuild.
    Tree.DataChanged();
    EXPECT_EQ(Tree.Properties()->GetItem(0)->SubPropertiesOrNull()->GetItem(0)->Name(), QString(c.Name));
  }
  // The next record shows its values.
  Rows.Next();
  // Moving the dataset does not reach the tree by itself.
  Tree.DataChanged();
  rows = Tree.Properties()->GetItem(0)->SubPropertiesOrNull();
  EXPECT_EQ(static_cast<TPropertyInteger*>(rows->GetItem(1))->Value(), 5);
  EXPECT_EQ(static_cast<TPropertyBoolean*>(rows->GetItem(2))->CheckState(), cbChecked);
}

TEST_F(DBPropertyTreeTest, EditedIntegerStaysInEditModeUnlessAutoPost) {
  Item("qty", fvInteger);
  Tree.SetBrowserItems(&Items);
  Tree.SetDataSource(&Source);
  auto* qty = static_cast<TPropertyInteger*>(Tree.Properties()->GetItem(0));
  qty->EditorChange(7, false);
  // Lets a change that is delivered through the event loop arrive before the state is checked.
  QApplication::processEvents();
  EXPECT_EQ(Rows.State(), dsEdit);
  EXPECT_EQ(Rows.FieldByName("qty").AsInteger(), 7);
  // The dataset already holds 7, while the database still has null because nothing was posted.
  EXPECT_TRUE(ReadBack("SELECT qty FROM tree_rows WHERE id = 1").isNull());
  Rows.Cancel();

  Tree.SetAutoPost(true);
  // Starts from a fresh row after the cancel, which is why the pointer is fetched again below.
  Tree.DataChanged();
  qty = static_cast<TPropertyInteger*>(Tree.Properties()->GetItem(0));
  qty->EditorChange(8, false);
  QApplication::processEvents();
  EXPECT_EQ(Rows.State(), dsBrowse);
  EXPECT_EQ(ReadBack("SELECT qty FROM tree_rows WHERE id = 1").toInt(), 8);
}

TEST_F(DBPropertyTreeTest, PictureRowWritesTheHeaderAndTheBitmap) {
  Item("pic", fvImage);
  Tree.SetBrowserItems(&Items);
  Tree.SetAutoPost(true);
  Tree.SetDataSource(&Source);
  auto* pic = dynamic_cast<TPropertyPicture*>(Tree.Properties()->GetItem(0));
  ASSERT_NE(pic, nullptr);
  QImage image(5, 3, QImage::Format_RGB32);
  image.fill(QColor(10, 200, 30));
  pic->SetPicture(image);
  // Called directly with posting on, so the result of the function itself is checked.
  ASSERT_TRUE(PostBrowserItemProperty(Rows, Tree.BrowserItems(), pic, true));
  const QByteArray stored = ReadBack("SELECT pic FROM tree_rows WHERE id = 1").toByteArray();
  ASSERT_GT(stored.size(), 8);
  EXPECT_EQ(qFromLittleEndian<uint16_t>(stored.constData()), 1);
  EXPECT_EQ(qFromLittleEndian<uint16_t>(stored.constData() + 2), 256);
  // The length counts the bitmap alone, without the 8 bytes of the header.
  EXPECT_EQ(qFromLittleEndian<uint32_t>(stored.constData() + 4), uint32_t(stored.size() - 8));
  EXPECT_EQ(stored.mid(8, 2), "BM");
  const QImage back = ReadBlobPicture(stored);
  // The size and a pixel survive the trip through header, bitmap and database.
  ASSERT_EQ(back.size(), QSize(5, 3));
  EXPECT_EQ(back.pixelColor(2, 1), QColor(10, 200, 30));
  // The row of the reread record shows it.
  Tree.DataChanged();
  EXPECT_EQ(dynamic_cast<TPropertyPicture*>(Tree.Properties()->GetItem(0))->Picture().size(), QSize(5, 3));
}

TEST_F(DBPropertyTreeTest, RowsOfOtherTreesAndReadOnlyRows) {
  Tree.SetDataSource(&Source);  // no items: one row per field
  // One row for each of the five columns, from the list the tree made out of the fields.
  ASSERT_EQ(Tree.Properties()->Count(), 5);
  TRootProperties other;
  // The Id is one off, so the row is refused by the first check, before its index 1 is looked up.
  TPropertyText* foreign = other.AddText("x", "y", {DBPropertyTreeId() + 1, 0, 1, int32_t(fvString)});
  EXPECT_FALSE(PostBrowserItemProperty(Rows, Tree.BrowserItems(), foreign, true));
  Tree.SetReadOnly(true);
  for (int i = 0; i < Tree.Properties()->Count(); ++i) EXPECT_TRUE(Tree.Properties()->GetItem(i)->ReadOnly()) << i;
  // A closed dataset counts as none, so the rebuild only clears the rows.
  Rows.Close();
  Tree.DataChanged();
  EXPECT_EQ(Tree.Properties()->Count(), 0);
}

}  // namespace
}  // namespace tavex
