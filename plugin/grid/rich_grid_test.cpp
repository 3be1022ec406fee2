/*
 * Drives the grid with synthetic key, mouse and focus events inside a shown dialog, then checks
 * the cell texts, the current cell, the editor's state and the painted pixels. The fixture builds
 * a 3 by 3 grid whose start and stop handlers append to two lists, so a test can tell which cell
 * was opened and whether the edit was accepted. An edit begins with a posted request, so the key
 * helpers deliver posted events before they return. Tests that replace a handler lose the
 * fixture's recording or text handling that went with it.
 */
#include "plugin/grid/rich_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tavex {
namespace {

// A window with a 3 by 3 grid and a line edit beside it; column 1 edits
// with a line edit of its own.
class RichGridTest : public ::testing::Test {
 protected:
  // Also called by hand from the destruction test, so it rebuilds each widget; the assignment to
  // window destroys the previous dialog with its children. The two lists are not cleared here.
  void SetUp() override {
    window = std::make_unique<QDialog>();
    auto* layout = new QVBoxLayout(window.get());
    grid = new TRichGrid(window.get());
    other = new QLineEdit(window.get());
    okButton = new QPushButton("OK", window.get());
    // Enter would accept and close the dialog if neither the grid nor the editor consumed it; the
    // tests detect that by the window's visibility.
    okButton->setDefault(true);
    QObject::connect(okButton, &QPushButton::clicked, window.get(), &QDialog::accept);
    layout->addWidget(grid);
    layout->addWidget(other);
    layout->addWidget(okButton);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    grid->setFont(font);
    // Columns and rows must exist before SetCells, which raises outside the grid. Three columns of
    // 80 take 240 pixels and fit the 400 pixel window, so clicks need no scrolling.
    for (const char* caption : {"Имя", "Значение", "Примечание"}) grid->AddColumn(caption, 80);
    grid->SetRowCount(3);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) grid->SetCells(c, r, QString("r%1c%2").arg(r).arg(c));
    // The editor belongs to the dialog, not the grid, so a test can see whether its parent is
    // restored after an edit.
    editor = new QLineEdit(window.get());
    editor->hide();
    grid->Columns(1)->SetEditor(editor);
    // The event passes row before column, while TGridCell holds column first. The editor argument
    // arrives already set to the column's own editor; selecting its text lets the first typed
    // letter replace it.
    grid->OnStartEdit = [this](TRichGrid* g, int row, int column, const QString& text, const QRect&, QWidget*& ed,
                               bool&) {
      starts.append({column, row});
      if (auto* line = qobject_cast<QLineEdit*>(ed)) {
        line->setText(text);
        line->selectAll();
      }
      (void)g;
    };
    // Upper-casing proves that the grid stores what the handler returns: "new" in the editor
    // becomes "NEW" in the cell. A cancelled edit leaves the text alone.
    grid->OnStopEdit = [this](TRichGrid*, int row, int column, QString& text, bool accept) {
      stops.append({column, row, accept});
      if (accept) text = editor->text().toUpper();
    };
    window->resize(400, 300);
    window->show();
    QApplication::setActiveWindow(window.get());
    // Focus reaches a widget only in an active window, so this wait has to precede setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    grid->setFocus();
    grid->SetRow(0);
    grid->SetColumn(0);
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // While a cell is edited the focus is in the editor, so the key goes there and not to the
    // grid.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
    QTest::keyClick(target, Qt::Key(key), modifiers);
    Settle();
  }
  void Type(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    Settle();
  }
  // Delivers the posted requests and what they post in turn.
  void Settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents();
      QApplication::processEvents();
    }
  }
  // In viewport coordinates, which is why the mouse tests click on the viewport and not on the
  // grid.
  QPoint CellCentre(int column, int row) { return grid->CellRect(column, row).center(); }

  struct Stop {
    int Column, Row;
    bool Accept;
  };
  // Owns the widgets below through Qt parenting; they are raw pointers that dangle once it is
  // destroyed. A null grid means the test deleted it.
  std::unique_ptr<QDialog> window;
  TRichGrid* grid = nullptr;
  QLineEdit* other = nullptr;
  QLineEdit* editor = nullptr;
  QPushButton* okButton = nullptr;
  QList<TGridCell> starts;
  QList<Stop> stops;
};

// A grid destroyed with the focus on it or in its editor: QWidget's own
// destructor moves the focus away when the grid's part is gone, and the
// grid's handlers must not hear it (the sanitizers' check of a call on the
// half-destroyed grid fails the test then).
TEST_F(RichGridTest, AGridDestroyedWithTheFocusHearsNothingOfItsEnd) {
  for (const bool editing : {false, true}) {
    SCOPED_TRACE(editing ? "in the editor" : "on the grid");
    // Null only on the second pass, because the first one deleted the grid.
    if (!grid) SetUp();  // a new window and grid for the next case
    if (editing) {
      grid->SetColumn(1);
      Key(Qt::Key_F2);
      ASSERT_EQ(QApplication::focusWidget(), editor);
    } else {
      ASSERT_EQ(QApplication::focusWidget(), grid);
    }
    // Deleting a child also removes it from its parent, so the dialog will not delete the grid
    // again.
    delete grid;
    grid = nullptr;
    Settle();
    // In the editing case this holds only if the grid hands the editor back before its own
    // children are destroyed.
    EXPECT_EQ(editor->parentWidget(), window.get());  // back with its owner
  }
}

TEST_F(RichGridTest, CellsRaiseOutsideTheGridAndPadSubItems) {
  TRichGrid two;
  two.SetColumnCount(2);
  two.SetRowCount(1);
  // Pairs are column, row. With 2 columns and 1 row these are one past the end and -1 on each
  // axis.
  for (auto [c, r] : {std::pair{2, 0}, {0, 1}, {-1, 0}, {0, -1}}) {
    try {
      two.Cells(c, r);
      ADD_FAILURE() << "no error for " << c << "," << r;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), "Неверный номер ячейки грида");
    }
    EXPECT_THROW(two.SetCells(c, r, "x"), EListError);
  }

  TRichGrid wide;
  wide.SetColumnCount(4);
  wide.SetRowCount(1);
  wide.SetCells(1, 0, "one");
  EXPECT_EQ(wide.SubItemCount(0), 1);
  // Column 0 is the caption and column n is sub-item n, so writing column 3 also creates an empty
  // sub-item 2 and the count goes from 1 to 3.
  wide.SetCells(3, 0, "three");
  EXPECT_EQ(wide.SubItemCount(0), 3);
  EXPECT_EQ(wide.Cells(2, 0), "");
  EXPECT_EQ(wide.Cells(3, 0), "three");

  // A text that OnGetCellText changes is stored.
  wide.OnGetCellText = [](TRichGrid*, int, int column, QString& text) {
    if (column == 0) text = "из события";
  };
  EXPECT_EQ(wide.Cells(0, 0), "из события");
  // Without the handler, the text can come only from the stored cell.
  wide.OnGetCellText = nullptr;
  EXPECT_EQ(wide.Cells(0, 0), "из события");
}

TEST_F(RichGridTest, RowColumnAndWidthProperties) {
  grid->SetRow(10);
  EXPECT_EQ(grid->Row(), 2);
  grid->SetRow(-5);
  EXPECT_EQ(grid->Row(), 0);
  // A negative count is ignored, whereas rows and columns out of range are clamped: 10 becomes 2,
  // -5 becomes 0.
  grid->SetRowCount(-1);
  EXPECT_EQ(grid->RowCount(), 3);
  grid->SetColumn(7);
  EXPECT_EQ(grid->Column(), 2);

  EXPECT_EQ(grid->ColumnsWidth(), 80);
  grid->SetColumnsWidth(0);
  EXPECT_EQ(grid->ColumnsWidth(), 80);
  grid->header()->resizeSection(1, 120);  // as the user drags a divider
  // Widths are now 80, 120 and 80; -1 stands for no common width.
  EXPECT_EQ(grid->ColumnsWidth(), -1);
  TRichGrid empty;
  EXPECT_EQ(empty.ColumnsWidth(), 50);
  // With no columns the value is only remembered, and the columns created later take it.
  empty.SetColumnsWidth(70);
  EXPECT_TRUE(empty.StoredColumnsWidth());
  empty.SetColumnCount(2);
  EXPECT_EQ(empty.ColumnsWidth(), 70);

  // Rows go in one batch; the current row is clamped again.
  grid->SetRow(2);
  grid->SetRowCount(1);
  EXPECT_EQ(grid->Row(), 0);
  // The current column was 2 and is clamped to the only one left.
  grid->SetColumnCount(1);
  EXPECT_EQ(grid->Column(), 0);
}

TEST_F(RichGridTest, ColumnResizeIsReportedWithTheOriginalIndex) {
  QList<int> resized;
  grid->OnColumnResized = [&](TRichGrid*, int column) { resized.append(column); };
  grid->Columns(2)->SetWidth(130);
  grid->Columns(2)->SetWidth(140);
  // The report is a posted event, so the list fills only here, after both width changes.
  QApplication::processEvents();
  EXPECT_EQ(resized, QList<int>({2}));  // one report per burst of changes
}

TEST_F(RichGridTest, ArrowKeysMoveTheCurrentColumn) {
  Key(Qt::Key_Right);
  EXPECT_EQ(grid->Column(), 1);
  Key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(grid->Column(), 2);
  Key(Qt::Key_Right);  // consumed, nothing moves
  EXPECT_EQ(grid->Column(), 2);
  // From column 1 Ctrl+Right lands where a plain Right would; this jump from 2 to 0 is what shows
  // that Ctrl goes to the end.
  Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(grid->Column(), 0);
  Key(Qt::Key_Down);
  EXPECT_EQ(grid->Row(), 1);

  // A refused column is not entered.
  grid->OnSelectCell = [](TRichGrid*, int, int column, bool& can) { can = column != 1; };
  Key(Qt::Key_Right);
  // Column 1 is not skipped in favour of column 2 either.
  EXPECT_EQ(grid->Column(), 0);
  EXPECT_TRUE(grid->hasFocus());
}

TEST_F(RichGridTest, RefusedCellKeepsTheLastAllowedOne) {
  grid->OnSelectCell = [](TRichGrid*, int row, int, bool& can) { can = row != 2; };
  Key(Qt::Key_Down);
  EXPECT_EQ(grid->Row(), 1);
  Key(Qt::Key_Down);  // row 2 is refused: back to row 1
  EXPECT_EQ(grid->Row(), 1);
  // The target differs in both row and column. Refusal covers the whole cell, so column 0 is kept
  // although only the row is forbidden.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 2));
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Column(), 0);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 0));
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_EQ(grid->Column(), 2);
}

TEST_F(RichGridTest, TypingStartsEditingAndEscCancels) {
  grid->SetColumn(1);
  Key(Qt::Key_A);
  ASSERT_TRUE(grid->IsEditing());
  EXPECT_EQ(grid->Editor(), editor);
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_EQ(editor->text(), "a");  // the letter replaced the selected cell text
  EXPECT_EQ(editor->geometry(), grid->CellRect(1, 0));
  EXPECT_EQ(starts, QList<TGridCell>({TGridCell{1, 0}}));
  Type("bc");
  Key(Qt::Key_Escape);
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_TRUE(window->isVisible());  // Esc ended the edit, not the dialog
  EXPECT_TRUE(grid->hasFocus());
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(editor->parentWidget(), window.get());  // back with its owner
  ASSERT_EQ(stops.size(), 1);
  EXPECT_FALSE(stops[0].Accept);
  // The typed "abc" is dropped.
  EXPECT_EQ(grid->Cells(1, 0), "r0c1");
}

TEST_F(RichGridTest, EnterStoresWhatOnStopEditReturns) {
  grid->SetColumn(1);
  Key(Qt::Key_F2);
  ASSERT_TRUE(grid->IsEditing());
  EXPECT_EQ(editor->selectedText(), "r0c1");
  Type("new");
  Key(Qt::Key_Return);
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_TRUE(window->isVisible());  // Enter ended the edit, not the dialog
  EXPECT_EQ(grid->Cells(1, 0), "NEW");
  ASSERT_EQ(stops.size(), 1);
  EXPECT_TRUE(stops[0].Accept);

  // Enter on the grid starts editing instead of pressing the default button.
  Key(Qt::Key_Return);
  EXPECT_TRUE(grid->IsEditing());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(RichGridTest, EditingEndsWithAcceptanceWhenTheFocusOrColumnChanges) {
  grid->SetColumn(1);
  // Space opens the editor but is not typed into it: the stored text is "X" without a leading
  // space.
  Key(Qt::Key_Space);
  ASSERT_TRUE(grid->IsEditing());
  Type("x");
  other->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(grid->Cells(1, 0), "X");

  grid->setFocus();
  Key(Qt::Key_F2);
  ASSERT_TRUE(grid->IsEditing());
  Type("y");
  // Ends the edit before returning, so no events need delivering before the checks.
  grid->SetColumn(2);
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(grid->Cells(1, 0), "Y");

  grid->SetColumn(1);
  Key(Qt::Key_F2);
  ASSERT_TRUE(grid->IsEditing());
  grid->SetAllowEdit(false);
  EXPECT_FALSE(grid->IsEditing());
  Key(Qt::Key_F2);
  EXPECT_FALSE(grid->IsEditing());
}

TEST_F(RichGridTest, ColumnWithoutEditorNeverEdits) {
  grid->OnStartEdit = nullptr;
  Key(Qt::Key_F2);
  Key(Qt::Key_Z);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 0));
  EXPECT_FALSE(grid->IsEditing());

  // An event that refuses the edit leaves no editor either.
  grid->SetColumn(1);
  // Column 1 has an editor, so only the refusal can prevent the edit.
  grid->OnStartEdit = [](TRichGrid*, int, int, const QString&, const QRect&, QWidget*&, bool& allow) {
    allow = false;
  };
  Key(Qt::Key_F2);
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_EQ(editor->parentWidget(), window.get());

  // An event may supply the editor for a plain column.
  QLineEdit supplied;
  grid->SetColumn(2);
  grid->OnStartEdit = [&](TRichGrid*, int, int, const QString&, const QRect&, QWidget*& ed, bool&) {
    ed = &supplied;
  };
  Key(Qt::Key_F2);
  EXPECT_EQ(grid->Editor(), &supplied);
  Key(Qt::Key_Escape);
  // The widget had no parent before the edit, and that is restored too.
  EXPECT_EQ(supplied.parentWidget(), nullptr);
}

TEST_F(RichGridTest, MouseClicksMoveAndEdit) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 2));
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->Column(), 1);
  EXPECT_FALSE(grid->IsEditing());
  // A click on the current cell edits it.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 2));
  EXPECT_TRUE(grid->IsEditing());
  EXPECT_EQ(starts.last(), (TGridCell{1, 2}));
  // A click elsewhere accepts the edit and moves.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 0));
  EXPECT_FALSE(grid->IsEditing());
  EXPECT_TRUE(stops.last().Accept);
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_EQ(grid->Column(), 0);
  EXPECT_EQ(grid->CellAtPos(CellCentre(2, 1)), (TGridCell{2, 1}));
  // Three rows do not fill the viewport, so a point near its bottom hits no cell and gives -1, -1.
  EXPECT_EQ(grid->CellAtPos(QPoint(5, grid->viewport()->height() - 2)), TGridCell());
}

TEST_F(RichGridTest, CellsArePaintedWithColumnColoursAndMarkup) {
  grid->Columns(2)->SetColor(clYellow);
  grid->SetCells(0, 1, "$icкрасный");
  grid->SetRow(0);
  grid->SetColumn(0);
  QImage shot = grid->viewport()->grab().toImage();
  auto pixel = [&](int column, int row) {
    const QRect r = grid->CellRect(column, row);
    // Near the top right corner, away from the left-aligned text and inside the cell's edge. The
    // lambda reads shot by reference, so a later grab is sampled too.
    return shot.pixelColor(r.right() - 3, r.top() + 2);
  };
  EXPECT_EQ(pixel(2, 1), ToQColor(clYellow));
  EXPECT_EQ(pixel(0, 0), ToQColor(clHighlight));  // the current cell only
  EXPECT_EQ(pixel(1, 0), ToQColor(clWindow));
  bool red = false;
  const QRect r = grid->CellRect(0, 1);
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      // Loose limits, because smoothed glyph edges blend with the background.
      red = red || (c.red() > 200 && c.green() < 90 && c.blue() < 90);
    }
  EXPECT_TRUE(red);

  // OnGetCellLook and owner drawing.
  grid->OnGetCellLook = [](TRichGrid*, int row, int column, bool, QFont&, TColor&, TColor& background) {
    if (row == 2 && column == 1) background = clLime;
  };
  int drawn = 0;
  grid->Columns(2)->SetStyle(gcsOwnerDraw);
  grid->OnDrawCell = [&](TRichGrid* g, int, int column, int, int, const QRect& rect, bool& defaultDraw) {
    EXPECT_EQ(column, 2);
    // Canvas is usable here because the event is raised while the cell is being painted.
    g->Canvas()->fillRect(rect, Qt::blue);
    defaultDraw = false;
    ++drawn;
  };
  shot = grid->viewport()->grab().toImage();
  EXPECT_EQ(pixel(1, 2), ToQColor(clLime));
  EXPECT_EQ(pixel(2, 0), QColor(Qt::blue));
  // One grab paints the owner-drawn column once for each of the 3 rows; no events run in between
  // to add repaints.
  EXPECT_EQ(drawn, 3);
}

}  // namespace
}  // namespace tavex
