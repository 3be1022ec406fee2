/*
 * Exercises a database grid and its in-place editor end to end against real PostgreSQL tables. The
 * fixture creates two tables once, refills them before each test and opens them as sorted datasets
 * behind the grid. A test then adds columns, drives the grid with calls or simulated mouse and key
 * events, and checks cell text, widths, pixels or what reached the table. Two row numberings meet
 * here: model indexes and OpenEditor count from 0, while CellText, RecNo and the selection hook
 * count from 1. Column settings have to be in place before the editor is opened or a list dropped,
 * since the editor takes its style and contents from them.
 */
#include "framework/databrowser/dbx_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QHeaderView>
#include <QImage>
#include <QScreen>
#include <QSqlQuery>
#include <QTest>

#include <map>

#include "controls/kit/themes.h"
#include "controls/panels/field_views.h"
#include "framework/databrowser/dbx_inplace_edit.h"
#include "platform/data/ado_components.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace {

// Queries the table directly instead of asking the Rows dataset, so a test sees what was really
// stored. A failing query and one without a row both give the text "<failed>", which matches none
// of the values the tests expect and turns into 0 under toInt().
QVariant ReadBack(const QString& Sql) {
  QSqlQuery q(testing::Database());
  if (!q.exec(Sql) || !q.next()) return QVariant(QStringLiteral("<failed>"));
  return q.value(0);
}

// Members are destroyed in reverse order of declaration, so the grid goes before the data sources,
// these before the datasets, and the connection after all of them. Keep that order when adding
// members: the sources hold pointers to the datasets, and the datasets to the connection.
class DBXGridTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite. The CREATE statements have no IF NOT EXISTS, so they fail if a
  // table of that name is already there.
  static void SetUpTestSuite() {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE grid_rows (id int PRIMARY KEY, name varchar(40), kind varchar(10), "
                       "flag varchar(10), done boolean, note text, pic bytea, owner_id int)"));
    ASSERT_TRUE(q.exec("CREATE TABLE grid_owners (oid int PRIMARY KEY, title varchar(40), town varchar(40))"));
  }
  void SetUp() override {
    // Every test starts from the same rows.
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("DELETE FROM grid_rows"));
    // Each row serves a case: 1 has every value but the picture, 2 has a picture and no memo, 3
    // has a flag in neither check list and an owner 99 that does not exist, 4 is null in all but
    // id and name.
    ASSERT_TRUE(q.exec("INSERT INTO grid_rows VALUES "
                       "(1, 'first', '1', 'yes', true, 'memo text', NULL, 10), "
                       "(2, 'second', '2', 'n', false, NULL, 'ab'::bytea, 20), "
                       "(3, 'third', '3', 'maybe', NULL, NULL, NULL, 99), "
                       "(4, 'fourth', NULL, NULL, NULL, NULL, NULL, NULL)"));
    ASSERT_TRUE(q.exec("DELETE FROM grid_owners"));
    // The missing town of 30 gives a lookup row with one of its two list fields empty.
    ASSERT_TRUE(q.exec("INSERT INTO grid_owners VALUES (10, 'Alpha', 'North'), (20, 'Beta', 'South'), "
                       "(30, 'Gamma', NULL)"));
    Connection.SetConnectionString(testing::AdoConnectionString());
    Connection.Open();
    Rows.SetConnection(&Connection);
    Rows.SetTableName(QStringLiteral("grid_rows"));
    // With ids 1 to 4 sorted, record number and id are the same, and the tests use one for the
    // other.
    Rows.SetSort(QStringLiteral("id"));
    Rows.Open();
    Owners.SetConnection(&Connection);
    Owners.SetTableName(QStringLiteral("grid_owners"));
    Owners.SetSort(QStringLiteral("oid"));
    Owners.Open();
    Grid.resize(520, 200);
    // Refused writes end up in Errors, where a test can count them or demand that there were none.
    Grid.OnWriteError = [this](const QString& m) { Errors << m; };
  }
  // A grid of the given fields only.
  void Show(const QStringList& Fields) {
    // The first added column replaces the default ones, so the column indexes of a test follow the
    // order of this list.
    for (const QString& f : Fields) Grid.AddColumn().SetFieldName(f);
    Grid.SetDataSource(&Source);
    Grid.show();
    // Cell rectangles, screen positions and grabbed images are used by the tests, so the window
    // has to be on screen before they go on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Grid));
  }
  // Row and Column count from 0, so row 0 is record 1. The cell is made current before editing
  // because the editor looks up the stored value through the grid's current index. Tests check the
  // result for null before they use it.
  TDBXGridInplaceEdit* OpenEditor(int Row, int Column) {
    const QModelIndex index = Grid.model()->index(Row, Column);
    Grid.setCurrentIndex(index);
    Grid.edit(index);
    QApplication::processEvents();
    return Grid.InplaceEditor();
  }

  TADOConnection Connection;
  TADOTable Rows;
  TADOTable Owners;
  TDataSource Source{&Rows};
  TDataSource OwnerSource{&Owners};
  TDBXGrid Grid;
  QStringList Errors;
};

TEST_F(DBXGridTest, DefaultColumnsFollowTheVisibleFieldsAndGiveWayToOwnColumns) {
  // Hiding one of the eight fields leaves seven default columns and moves "pic" from index 6 to 5.
  Rows.FieldByName("note").SetVisible(false);
  Grid.SetDataSource(&Source);
  ASSERT_EQ(Grid.ColumnCount(), 7);
  EXPECT_EQ(Grid.Columns(0).FieldName(), "id");
  EXPECT_EQ(Grid.model()->rowCount(), 4);
  EXPECT_EQ(Grid.ItemByField(&Rows.FieldByName("pic")), &Grid.Columns(5));
  EXPECT_EQ(Grid.ItemByField(&Rows.FieldByName("note")), nullptr);
  // One column of its own is enough to drop all seven defaults, hence the count of 1 and not 8.
  Grid.AddColumn().SetFieldName("name");
  ASSERT_EQ(Grid.ColumnCount(), 1);
  EXPECT_EQ(Grid.CellText(2, 0), "second");
  EXPECT_EQ(Grid.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "name");
}

// Kinds 0 to 3 pick a glyph for binary, memo, graphic and object fields. Plain types and a null
// field give -1, meaning no glyph.
TEST_F(DBXGridTest, GlyphKindsByFieldType) {
  struct Case {
    TFieldType Type;
    int Kind;
  } cases[] = {{ftBlob, 0}, {ftOraClob, 0}, {ftVarBytes, 0}, {ftMemo, 1}, {ftWideMemo, 1}, {ftFmtMemo, 1},
               {ftGraphic, 2}, {ftIDispatch, 3}, {ftParadoxOle, 3}, {ftString, -1}, {ftBoolean, -1}};
  for (const Case& c : cases) {
    // A field built by hand is enough here, as the kind depends on its type and not on the data in
    // the table.
    TField f(Rows, 0, "f", c.Type, 0);
    EXPECT_EQ(FieldGlyphKind(&f), c.Kind) << int(c.Type);
  }
  EXPECT_EQ(FieldGlyphKind(nullptr), -1);
  ASSERT_EQ(DBXGridGlyphs().size(), 11u);
  for (const QPixmap& p : DBXGridGlyphs()) EXPECT_EQ(p.size(), QSize(18, 13));
  // Every glyph is its own drawing.
  for (size_t i = 0; i < DBXGridGlyphs().size(); ++i)
    for (size_t j = i + 1; j < DBXGridGlyphs().size(); ++j)
      EXPECT_NE(DBXGridGlyphs()[i].toImage(), DBXGridGlyphs()[j].toImage()) << i << " " << j;
}

TEST_F(DBXGridTest, CheckStatesEditingAndWidthOfCheckColumns) {
  Show({"flag", "done", "name"});
  TColumn& flag = Grid.Columns(0);
  // Each list holds alternatives separated by semicolons and compared without regard to case, so
  // "yes" matches the entry YES. A value in neither list, a null and an empty string are all
  // grayed.
  flag.SetValueChecked("Y;YES");
  flag.SetValueUnchecked("N;NO");
  EXPECT_EQ(flag.CheckStateOf("yes"), cbChecked);
  EXPECT_EQ(flag.CheckStateOf("n"), cbUnchecked);
  EXPECT_EQ(flag.CheckStateOf("maybe"), cbGrayed);
  EXPECT_EQ(flag.CheckStateOf(QVariant()), cbGrayed);
  EXPECT_EQ(flag.CheckStateOf(""), cbGrayed);
  TColumn& done = Grid.Columns(1);
  EXPECT_TRUE(done.IsCheckColumn());
  EXPECT_EQ(done.CheckStateOf(true), cbChecked);
  EXPECT_EQ(done.CheckStateOf(false), cbUnchecked);
  // Both lists or a Boolean field: no in-place editor.
  EXPECT_FALSE(Grid.CanEditColumn(flag));
  EXPECT_FALSE(Grid.CanEditColumn(done));
  EXPECT_TRUE(Grid.CanEditColumn(Grid.Columns(2)));
  // One list alone still makes a check column, but no longer blocks typing: with the unchecked
  // list empty, the column can be edited again.
  flag.SetValueUnchecked("");
  EXPECT_TRUE(flag.IsCheckColumn());
  EXPECT_TRUE(Grid.CanEditColumn(flag));
  flag.SetValueUnchecked("N;NO");
  // Check cells measure 14 whatever the text; the title may be wider.
  flag.SetTitleCaption("F");
  Grid.CalculateColumnWidth(0);
  // The expected width repeats the grid's rule. A title 7 pixels wide counts as 9, loses to 14 and
  // gives 18; one 20 pixels wide counts as 22 and gives 26.
  const int title = QFontMetrics(Grid.horizontalHeader()->font()).horizontalAdvance("F") + 2;
  EXPECT_EQ(flag.Width(), std::max(14, title) + 4);
}

// Both looks keep the pressed title of the selected column apart from the
// raised ones, and the checked and unchecked Boolean cells apart.
TEST_F(DBXGridTest, TitlesAndCheckCellsInBothLooks) {
  // The look is a setting outside the fixture, so it is remembered here and put back at the end
  // for the tests that follow.
  const bool themed = UseVisualStyles();
  Show({"done", "name"});
  QHeaderView* header = Grid.horizontalHeader();
  // Cuts one title out of a picture of the whole header. Images of different size compare unequal,
  // so comparing two titles also needs sections of the same width.
  auto section = [&](int s) {
    const QImage all = header->grab().toImage();
    return all.copy(header->sectionViewportPosition(s), 0, header->sectionSize(s), header->height());
  };
  auto cell = [&](int row) {
    const QImage all = Grid.viewport()->grab().toImage();
    return all.copy(Grid.visualRect(Grid.model()->index(row, 0)));
  };
  std::map<bool, QImage> checkedCells;
  for (bool look : {false, true}) {
    SCOPED_TRACE(look ? "themed" : "classic");
    SetUseVisualStyles(look);
    Grid.SetSelectedColumnIndex(-1);
    // The same caption on both titles leaves the pressed or raised frame as the difference the
    // comparison can find.
    Grid.Columns(0).SetTitleCaption(QStringLiteral("name"));  // same caption as column 1
    const QImage raised = section(0);
    Grid.SetSelectedColumnIndex(0);
    const QImage pressed = section(0);
    EXPECT_NE(raised, pressed);
    EXPECT_EQ(raised, section(1));
    // Deselects the column again so that its highlight cannot affect the check cells grabbed next.
    Grid.SetSelectedColumnIndex(-1);
    // Rows 1 and 2 hold true and false.
    const QImage on = cell(0), off = cell(1);
    EXPECT_NE(on, off);
    checkedCells[look] = on;
  }
  // The themed look draws the style's check box, not the grid's own glyph.
  EXPECT_NE(checkedCells[false], checkedCells[true]);
  SetUseVisualStyles(themed);
}

TEST_F(DBXGridTest, PickListCaptionsForStoredValues) {
  Show({"kind"});
  TColumn& kind = Grid.Columns(0);
  // Captions alone do not make stored values: HasPickValues() stays false until the second list is
  // filled.
  kind.SetPickList({"A", "B"});
  EXPECT_FALSE(kind.HasPickValues());
  // The two lists are matched by position. Record 2 stores "2", which is at index 1, so the cell
  // shows caption 1, "B".
  kind.PickValues() = QStringList{"1", "2"};
  EXPECT_EQ(Grid.CellText(2, 0), "B");
  EXPECT_EQ(Grid.CellText(3, 0), "");  // 3 is no stored value
  // Fewer stored values than captions: the stored text as it is.
  const QStringList one{"1"};
  kind.SetPickValues(&one);
  EXPECT_EQ(Grid.CellText(2, 0), "2");
  // A null pointer clears the stored values.
  kind.SetPickValues(nullptr);
  EXPECT_FALSE(kind.HasPickValues());
}

TEST_F(DBXGridTest, ColumnSelectionByIndexAndTitleClick) {
  Show({"name", "kind"});
  Grid.AddColumn();  // no field
  // Indexes out of range are clamped: anything below -1 becomes -1, no selection, and 3 with three
  // columns becomes 2, the last one.
  Grid.SetSelectedColumnIndex(-5);
  EXPECT_EQ(Grid.SelectedColumnIndex(), -1);
  Grid.SetSelectedColumnIndex(3);
  EXPECT_EQ(Grid.SelectedColumnIndex(), 2);
  Grid.SetSelectedColumn(nullptr);
  EXPECT_EQ(Grid.SelectedColumn(), nullptr);

  QStringList clicks;
  Grid.OnTitleClick = [&](TColumn& c) { clicks << c.FieldName(); };
  QHeaderView* header = Grid.horizontalHeader();
  // Clicks the middle of the title, well away from the section borders where a header would start
  // resizing.
  auto click = [&](int section) {
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  };
  click(1);
  EXPECT_TRUE(Grid.Columns(1).Selected());
  click(2);  // no field: the selection stays
  EXPECT_EQ(Grid.SelectedColumnIndex(), 1);
  click(1);  // again: deselected
  EXPECT_EQ(Grid.SelectedColumnIndex(), -1);
  // With column selection off, a title click no longer selects, yet the click is still reported.
  Grid.SetColumnSelect(false);
  click(0);
  EXPECT_EQ(Grid.SelectedColumnIndex(), -1);
  // OnTitleClick came for all four clicks, in order 1, 2, 1, 0, including the column without a
  // field, whose name is empty, and the click made while selection was off.
  EXPECT_EQ(clicks, (QStringList{"kind", "", "kind", "name"}));
}

TEST_F(DBXGridTest, LookupTextIsCachedAndLeavesTheLookupDatasetWhereItWas) {
  Show({"owner_id"});
  TColumn& owner = Grid.Columns(0);
  owner.SetLookupDataSource(&OwnerSource);
  owner.SetKeyField("oid");
  // A name the lookup dataset does not know is skipped, so the cell shows the title alone.
  owner.SetListField("missing;title");
  // Parks the lookup dataset on its last record. Finding the texts for 10 and 20 must not leave it
  // anywhere else, as RecNo() confirms below.
  Owners.SetRecNo(3);
  EXPECT_EQ(Grid.CellText(1, 0), "Alpha");
  EXPECT_EQ(Grid.CellText(2, 0), "Beta");
  EXPECT_EQ(Grid.CellText(3, 0), "");  // 99 is not there
  EXPECT_EQ(Grid.CellText(4, 0), "");  // null
  EXPECT_EQ(Owners.RecNo(), 3);
  // Changing the list field drops the cached texts, so the new text appears without a call to
  // LookupDataChanged(). The parts are joined with a comma and a space.
  owner.SetListField("title;town");
  EXPECT_EQ(Grid.CellText(1, 0), "Alpha, North");

  // A change the grid is not told of keeps the cached text; told, it reads again.
  Owners.SetRecNo(1);
  Owners.Edit();
  Owners.FieldByName("title").SetAsString("Aleph");
  Owners.Post();
  EXPECT_EQ(Grid.CellText(1, 0), "Alpha, North");
  Grid.LookupDataChanged();
  EXPECT_EQ(Grid.CellText(1, 0), "Aleph, North");
  // Without an open lookup dataset the stored value shows.
  Owners.Close();
  EXPECT_EQ(Grid.CellText(1, 0), "10");
}

TEST_F(DBXGridTest, WidthsFromTitlesAndDataOnlyWithAnActiveLink) {
  Show({"name", "pic"});
  Grid.Columns(0).SetWidth(30);
  Grid.Columns(1).SetWidth(30);
  Grid.Columns(1).SetTitleCaption("p");
  // An index of -1 measures every column.
  Grid.CalculateColumnWidth(-1);
  const QFontMetrics fm(Grid.font());
  // The widest value decides, here "second", plus 4 pixels. The title "name" is narrower and has
  // no say.
  EXPECT_EQ(Grid.Columns(0).Width(), fm.horizontalAdvance("second") + 4);
  // The glyph cells of "pic" ask for 16 pixels. A title "p" of 7 pixels counts as 9, so 16 wins
  // and the column becomes 20 wide.
  EXPECT_EQ(Grid.Columns(1).Width(),
            std::max(16, QFontMetrics(Grid.horizontalHeader()->font()).horizontalAdvance("p") + 2) + 4);
  Rows.Close();
  // With the dataset closed there is nothing to measure, so the width set here has to survive the
  // call.
  Grid.Columns(0).SetWidth(30);
  Grid.CalculateColumnWidth(-1);
  EXPECT_EQ(Grid.Columns(0).Width(), 30);
}

TEST_F(DBXGridTest, PickListDropsWithAltDownAndReturnWritesTheStoredValue) {
  Show({"name", "kind"});
  TColumn& kind = Grid.Columns(1);
  kind.SetPickList({"One", "Two", "Three"});
  kind.PickValues() = QStringList{"1", "2", "3"};
  // Counts openings and records the accept flag of each closing, so that the order of the events
  // can be checked at the end.
  int drops = 0;
  QList<bool> closes;
  Grid.OnInplaceEditDropDown = [&](TDBXGridInplaceEdit&) { ++drops; };
  Grid.OnInplaceEditCloseUp = [&](TDBXGridInplaceEdit&, bool accept) { closes << accept; };

  TDBXGridInplaceEdit* editor = OpenEditor(0, 1);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->EditStyle(), esPickList);
  // The editor shows the caption of the stored "1", and the list later starts on the row with that
  // caption.
  EXPECT_EQ(editor->text(), "One");
  QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->ListVisible());
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(editor->ActiveList()->currentRow(), 0);
  // Escape closes the list and writes nothing.
  QTest::keyClick(editor, Qt::Key_Down);
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(ReadBack("SELECT kind FROM grid_rows WHERE id = 1").toString(), "1");
  EXPECT_EQ(Grid.InplaceEditor(), editor);  // the editor stays open
  // Return writes the stored value of the chosen caption and posts it.
  QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
  // The reopened list starts on "One" again, because Escape left the editor's text alone. Two
  // steps down reach "Three", whose stored value is "3".
  QTest::keyClick(editor, Qt::Key_Down);
  QTest::keyClick(editor, Qt::Key_Down);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(editor->text(), "Three");
  EXPECT_EQ(ReadBack("SELECT kind FROM grid_rows WHERE id = 1").toString(), "3");
  // Browse state shows that the choice was posted and not left pending in an edit.
  EXPECT_EQ(Rows.State(), dsBrowse);
  EXPECT_EQ(closes, (QList<bool>{false, true}));
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
}

TEST_F(DBXGridTest, PickedEntryBeyondTheStoredValuesWritesItsCaptionAndTypedTextPosts) {
  Show({"name", "kind"});
  TColumn& kind = Grid.Columns(1);
  kind.SetPickList({"A", "B"});
  // Two captions but one stored value: row 1 has no counterpart, so the caption "B" itself is
  // written.
  kind.PickValues() = QStringList{"7"};
  TDBXGridInplaceEdit* editor = OpenEditor(1, 1);
  ASSERT_NE(editor, nullptr);
  editor->DropDown();
  editor->ActiveList()->setCurrentRow(1);
  editor->CloseUp(true);
  EXPECT_EQ(ReadBack("SELECT kind FROM grid_rows WHERE id = 2").toString(), "B");

  // Another cell's editor, after a list was open and closed unaccepted: the
  // list never takes the window's activation, so the new editor stays.
  editor->DropDown();
  editor->CloseUp(false);
  editor = OpenEditor(1, 0);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  // Typed text goes in on Return like any grid edit.
  editor->selectAll();
  QTest::keyClicks(editor, "renamed");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the view commits after the editor saw the key
  EXPECT_EQ(ReadBack("SELECT name FROM grid_rows WHERE id = 2").toString(), "renamed");
  EXPECT_EQ(Grid.CellText(2, 0), "renamed");
}

TEST_F(DBXGridTest, ListHeightFollowsItemsAndDropDownRows) {
  Show({"kind"});
  TColumn& kind = Grid.Columns(0);
  kind.SetDropDownRows(7);
  // With room for 7 rows, 3 items give a list 3 rows high and 10 items one of 7 rows. For an item
  // height of 20 that makes 64 and 144 pixels with the 4 added.
  struct Case {
    int Items;
    int Rows;
  } cases[] = {{3, 3}, {10, 7}};
  for (const Case& c : cases) {
    QStringList items;
    for (int i = 0; i < c.Items; ++i) items << QStringLiteral("item %1").arg(i);
    kind.SetPickList(items);
    TDBXGridInplaceEdit* editor = OpenEditor(0, 0);
    ASSERT_NE(editor, nullptr);
    editor->DropDown();
    ASSERT_TRUE(editor->ListVisible());
    EXPECT_EQ(editor->ActiveList()->height(), editor->ActiveList()->ItemHeight() * c.Rows + 4) << c.Items;
    EXPECT_GE(editor->ActiveList()->width(), editor->width());
    editor->CloseUp(false);
    // The list is already closed, so this Escape is not taken by it and ends the editing.
    QTest::keyClick(editor, Qt::Key_Escape);  // closes the editor
    QApplication::processEvents();
    // Processing events outside an event loop does not carry out deferred deletions, so they are
    // forced here. The next round then gets a fresh editor that knows the new pick list.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(DBXGridTest, ListOpensUnderTheCellOrAboveItAtTheScreensBottom) {
  Show({"kind"});
  Grid.Columns(0).SetPickList({"A", "B", "C", "D", "E", "F"});
  const QRect screen = Grid.screen()->geometry();
  struct Case {
    int Top;
    bool Above;
  } cases[] = {{0, false}, {-1, true}};
  for (const Case& c : cases) {
    // -1: the last row's cell ends 10 pixels above the screen's bottom.
    const QRect last = Grid.visualRect(Grid.model()->index(3, 0));
    const int bottomInGrid = Grid.viewport()->mapTo(&Grid, last.bottomLeft()).y();
    // For -1 the grid is moved so that 10 pixels remain under the last cell. Even a list of one
    // row needs at least 11 + 4 = 15, so it has to open above.
    Grid.move(screen.left(), c.Top >= 0 ? c.Top : screen.bottom() - bottomInGrid - 10);
    QApplication::processEvents();
    TDBXGridInplaceEdit* editor = OpenEditor(3, 0);
    ASSERT_NE(editor, nullptr);
    editor->DropDown();
    const QRect cell(editor->mapToGlobal(QPoint(0, 0)), editor->size());
    const QRect list = editor->ActiveList()->geometry();
    // QRect::bottom() is the last row inside the rectangle, so a difference of 1 means that list
    // and cell touch without overlapping.
    if (c.Above)
      EXPECT_EQ(list.bottom(), cell.top() - 1);
    else
      EXPECT_EQ(list.top(), cell.bottom() + 1);
    EXPECT_EQ(list.left(), cell.left());
    editor->CloseUp(false);
  }
}

TEST_F(DBXGridTest, IncrementalSearchRestartsAfterThePause) {
  Show({"name"});
  Grid.Columns(0).SetPickList({"alpha", "abacus", "abyss", "beta", "Жук"});
  TDBXGridInplaceEdit* editor = OpenEditor(0, 0);
  ASSERT_NE(editor, nullptr);
  editor->DropDown();
  TPopupListbox* list = editor->ActiveList();
  int64_t now = 100000;
  // A clock set by hand makes the pause exact and saves the test from waiting for real.
  list->Clock = [&] { return now; };
  QTest::keyClick(editor, Qt::Key_A);
  EXPECT_EQ(list->currentRow(), 0);
  // 1999 ms is within the pause of 2000, so "b" is added to "a" and "ab" finds "abacus" in row 1.
  now += 1999;
  QTest::keyClick(editor, Qt::Key_B);
  EXPECT_EQ(list->SearchText(), "ab");
  EXPECT_EQ(list->currentRow(), 1);
  // 2001 ms is past the pause, so the search starts over with "b" and finds "beta" in row 3.
  now += 2001;
  QTest::keyClick(editor, Qt::Key_B);
  EXPECT_EQ(list->SearchText(), "b");
  EXPECT_EQ(list->currentRow(), 3);
  now += 3000;
  // The search looks at the event's text, so the key code can stay 0. The lower-case letter finds
  // the capitalised entry.
  QKeyEvent cyrillic(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ж"));
  QApplication::sendEvent(editor, &cyrillic);  // Cyrillic is in the searched range
  EXPECT_EQ(list->currentRow(), 4);
  // Backspace clears the whole search text and leaves the list open. Searching alone writes
  // nothing, as the last check shows.
  QTest::keyClick(editor, Qt::Key_Backspace);
  EXPECT_EQ(list->SearchText(), "");
  EXPECT_TRUE(editor->ListVisible());
  EXPECT_EQ(ReadBack("SELECT name FROM grid_rows WHERE id = 1").toString(), "first");
}

TEST_F(DBXGridTest, LookupListIsAlignedAndWritesTheKey) {
  Show({"name", "owner_id"});
  TColumn& owner = Grid.Columns(1);
  // Without a drop-down width of its own, the list takes the width of the column, 150.
  owner.SetWidth(150);
  owner.SetLookupDataSource(&OwnerSource);
  owner.SetKeyField("oid");
  owner.SetListField("title");
  TDBXGridInplaceEdit* editor = OpenEditor(0, 1);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->EditStyle(), esDataList);
  EXPECT_TRUE(editor->isReadOnly());
  EXPECT_EQ(editor->text(), "Alpha");
  editor->DropDown();
  // The pointer stays good through the closing and reopening below, because closing hides the list
  // and does not delete it.
  TPopupListbox* list = editor->ActiveList();
  EXPECT_EQ(list->width(), 150);
  EXPECT_EQ(list->count(), 3);
  // The row is found by key: record 1 holds owner 10, the first of the owners.
  EXPECT_EQ(list->currentRow(), 0);
  editor->CloseUp(false);
  // A list wider than the cell shows the alignment: its right edge has to meet the cell's, so it
  // sticks out on the left.
  owner.SetDropDownWidth(240);
  owner.SetDropDownAlign(daRight);
  editor->DropDown();
  const QRect cell(editor->mapToGlobal(QPoint(0, 0)), editor->size());
  EXPECT_EQ(list->geometry().right(), cell.right());
  list->setCurrentRow(2);
  QTest::keyClick(editor, Qt::Key_Return);
  // The key of the chosen row is stored, not its title. The cell then shows the title found for
  // 30.
  EXPECT_EQ(ReadBack("SELECT owner_id FROM grid_rows WHERE id = 1").toInt(), 30);
  EXPECT_EQ(Grid.CellText(1, 1), "Gamma");
}

// Id 2 is taken, so the primary key makes the server refuse the update. One error is reported, the
// pending edit is gone and the cell shows the old id.
TEST_F(DBXGridTest, RefusedWriteLeavesTheRowAsItWas) {
  Show({"id", "name"});
  TDBXGridInplaceEdit* editor = OpenEditor(0, 0);
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "2");  // the key of another row
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_EQ(Rows.State(), dsBrowse);
  EXPECT_EQ(Grid.CellText(1, 0), "1");
  EXPECT_EQ(ReadBack("SELECT count(*) FROM grid_rows WHERE id = 1").toInt(), 1);
}

TEST_F(DBXGridTest, RecordSelectionHookAndGrabbedLooks) {
  Show({"name", "kind", "flag", "done", "note", "pic", "owner_id"});
  Grid.Columns(1).SetPickList({"One", "Two", "Three"});
  Grid.Columns(1).PickValues() = QStringList{"1", "2", "3"};
  Grid.Columns(2).SetValueChecked("Y;YES");
  Grid.Columns(2).SetValueUnchecked("N;NO");
  Grid.Columns(6).SetLookupDataSource(&OwnerSource);
  Grid.Columns(6).SetKeyField("oid");
  Grid.Columns(6).SetListField("title");
  QList<int> asked;
  // The hook decides record by record, counted from 1, whether a row is painted as selected. It
  // picks record 2 here, which is model row 1.
  Grid.OnGetRecordSelected = [&](TCustomDBXGrid&, int recNo, bool& selected) {
    asked << recNo;
    selected = recNo == 2;
  };
  Grid.SetSelectedColumnIndex(0);
  Grid.CalculateColumnWidth(-1);
  const QImage grid = Grid.grab().toImage();
  EXPECT_TRUE(asked.contains(2));
  // The selected record is painted in the highlight colour.
  const QRect cell = Grid.visualRect(Grid.model()->index(1, 0));
  // One pixel in from the corner lies on the cell's background, clear of the text. The grab covers
  // the whole grid, so the point is mapped from the viewport to it.
  const QPoint probe = Grid.viewport()->mapTo(&Grid, cell.topLeft() + QPoint(1, 1));
  EXPECT_EQ(grid.pixelColor(probe), Grid.palette().color(QPalette::Highlight));
  // The pictures go to the folder named by TAVEX_GRAB_DIR, or to the temporary folder if the
  // variable is not set.
  const QString folder = qEnvironmentVariable("TAVEX_GRAB_DIR", QDir::tempPath());
  EXPECT_TRUE(grid.save(folder + "/dbx_grid.png"));
  TDBXGridInplaceEdit* editor = OpenEditor(0, 1);
  ASSERT_NE(editor, nullptr);
  editor->DropDown();
  EXPECT_TRUE(editor->ActiveList()->grab().save(folder + "/dbx_grid_picklist.png"));
  EXPECT_TRUE(editor->grab().save(folder + "/dbx_grid_editor.png"));
}

TEST_F(DBXGridTest, DoubleClickOnAMemoOpensItsWindowInsteadOfOnDblClick) {
  Show({"name", "note"});
  int clicks = 0;
  Grid.OnDblClick = [&](TCustomDBXGrid&) { ++clicks; };
  auto doubleClick = [&](int row, int column) {
    const QRect cell = Grid.visualRect(Grid.model()->index(row, column));
    QTest::mouseDClick(Grid.viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
  };
  // The click lands on the memo of record 1: its window opens and OnDblClick stays silent.
  doubleClick(0, 1);
  EXPECT_EQ(clicks, 0);
  ASSERT_NE(MemoFieldView(), nullptr);
  EXPECT_TRUE(MemoFieldView()->isVisible());
  EXPECT_EQ(Rows.RecNo(), 1);
  MemoFieldView()->close();
  // With edit triggers off, the double click on a name does not start an editor, and the handler
  // gets it.
  Grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
  doubleClick(1, 0);
  EXPECT_EQ(clicks, 1);
}

// A field asking for its control reaches the grid through its data source:
// the field's column becomes current on the dataset's row (which stays) and
// the grid takes the focus. A field no column shows, or a hidden grid,
// leaves the grid as it was.
TEST_F(DBXGridTest, FocusControlOfAFieldMakesItsColumnCurrentAndFocusesTheGrid) {
  Show({"name", "kind", "flag"});
  Grid.activateWindow();
  // A widget has the focus only while its window is active, so the focus checks below depend on
  // this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Grid));
  Rows.SetRecNo(3);
  // Takes the focus away first; otherwise the later check would hold even if FocusControl() did
  // nothing.
  Grid.clearFocus();
  ASSERT_FALSE(Grid.hasFocus());

  Rows.FieldByName(QStringLiteral("flag")).FocusControl();
  ASSERT_TRUE(Grid.CurrentColumn());
  EXPECT_EQ(QStringLiteral("flag"), Grid.CurrentColumn()->FieldName());
  EXPECT_EQ(2, Grid.currentIndex().row());
  EXPECT_EQ(3, Rows.RecNo());
  EXPECT_TRUE(Grid.hasFocus());
  EXPECT_EQ(&Grid, QApplication::focusWidget());

  // No column shows "note", so neither the current column nor the focus may change.
  Grid.clearFocus();
  Rows.FieldByName(QStringLiteral("note")).FocusControl();
  EXPECT_EQ(QStringLiteral("flag"), Grid.CurrentColumn()->FieldName());
  EXPECT_FALSE(Grid.hasFocus());

  // "name" does have a column, so the hidden grid is the sole reason that nothing moves here.
  Grid.hide();
  Rows.FieldByName(QStringLiteral("name")).FocusControl();
  EXPECT_EQ(QStringLiteral("flag"), Grid.CurrentColumn()->FieldName());
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

}  // namespace
}  // namespace tavex
