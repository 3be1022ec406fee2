// The kinds' editors and cells in a real inspector under the offscreen platform.
#include "controls/inspector/property_editors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

#include "controls/inspector/memo_editor.h"
#include "controls/inspector/property_tree.h"
#include "controls/edits/browse_dialogs.h"
#include "controls/kit/themes.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

// Shows a real tree in a window and drives it with simulated keys and clicks. Changes collects the
// name of the row at every report, so its size tells how many reports were made and its order
// which row made them.
class PropertyEditorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tree = std::make_unique<TPropertyTree>();
    Tree->resize(360, 400);
    Tree->show();
    // Widgets receive the keyboard focus in the active window, and the hasFocus() checks of the
    // tests depend on that.
    QApplication::setActiveWindow(Tree.get());
    QTest::qWaitForWindowExposed(Tree.get());
    // Installed before a test adds its rows, so a report caused by adding them would be recorded
    // too.
    Tree->OnPropertyChange = [this](QObject*, TProperty* Prop, bool) { Changes.push_back(Prop->Name()); };
  }
  void TearDown() override {
    Tree.reset();
    // Runs what is still queued, so that leftovers of one test do not run during the next.
    QApplication::processEvents();
  }
  // Selects the row by keyboard: its editor is placed without the focus.
  template <class T>
  T* Select(TProperty* Row) {
    Tree->setFocus();
    Tree->SetCurrent(Row);
    QApplication::processEvents();
    // Null when the row has no editor and also when its editor is of another type, so the
    // assertion that follows a call checks the editor's class as well.
    return dynamic_cast<T*>(Row->Editor());
  }
  // Lets posted work finish. Deferred deletions are sent explicitly, because processEvents() alone
  // does not carry them out when no event loop is running. The rounds repeat because one step can
  // queue the next: a posted Tab changes the row, and the row change schedules the old editor for
  // deletion.
  void Settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  QImage Grab() { return Tree->grab().toImage(); }
  std::unique_ptr<TPropertyTree> Tree;
  std::vector<QString> Changes;
};

// The first digit is typed into the tree, not into the editor. It has to move the focus and also
// arrive as text.
TEST_F(PropertyEditorsTest, TypingADigitStartsTheNumericEditorWithIt) {
  TTreeProperties* p = Tree->Properties();
  TPropertyInteger* count = p->AddInteger("count", 5, {1});
  // An interactive row takes and reports its value while the user is still typing, so no Enter is
  // needed before the checks.
  count->Interactive = true;
  p->AddText("after", "x", {2});
  auto* edit = Select<TIntegerEditInProperty>(count);
  ASSERT_TRUE(edit);
  EXPECT_FALSE(edit->hasFocus());
  QTest::keyClick(Tree.get(), Qt::Key_7, Qt::NoModifier);
  Settle();
  EXPECT_TRUE(edit->hasFocus());
  // The digit replaces the old 5; appending it would give "57" or "75".
  EXPECT_EQ(edit->text(), "7");
  EXPECT_EQ(count->Value(), 7);
  EXPECT_EQ(Changes, (std::vector<QString>{"count"}));
  // Enter hands back to the tree, which moves on; the editor goes.
  QPointer<QWidget> gone = edit;
  // The editor turns Return into a Tab posted to the tree, so the move to the next row happens
  // inside Settle().
  QTest::keyClick(edit, Qt::Key_Return);
  Settle();
  EXPECT_EQ(Tree->Current(), p->GetItem(1));
  // The focus may rest on the tree itself or on a widget inside it; both count as handed back.
  EXPECT_TRUE(Tree->hasFocus() || (Tree->focusWidget() && Tree->isAncestorOf(Tree->focusWidget())));
  EXPECT_FALSE(gone);
  EXPECT_EQ(count->Editor(), nullptr);
}

// Whether a key starts editing depends on the row's kind, so the same separator is checked against
// double, integer and scale rows.
TEST_F(PropertyEditorsTest, SeparatorsStartADoubleRowButDeleteDoesNot) {
  TTreeProperties* p = Tree->Properties();
  TPropertyDouble* length = p->AddDouble("length", 2.5, {1});
  TPropertyInteger* count = p->AddInteger("count", 1, {2});
  for (const auto& [key, text] : std::vector<std::pair<Qt::Key, QString>>{{Qt::Key_Period, "."},
                                                                          {Qt::Key_Comma, ","}}) {
    auto* edit = Select<TFloatEditInProperty>(length);
    ASSERT_TRUE(edit);
    // In the second round the editor still has the focus from the first, so it is taken away and
    // given to the tree again.
    edit->clearFocus();
    Tree->setFocus();
    // The event is built by hand to give the separator as the key's text, which is what decides
    // whether editing starts.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(Tree.get(), &press);
    Settle();
    EXPECT_TRUE(edit->hasFocus()) << text.toStdString();
    // The separator went into the editor; typed on, it makes a number.
    QTest::keyClick(edit, Qt::Key_5);
    // The separator followed by 5 reads as 0.5 in both rounds, so the comma counts as a decimal
    // point too.
    EXPECT_DOUBLE_EQ(edit->Value(), 0.5) << edit->text().toStdString();
    // Puts 2.5 back, so the comma round and the Delete check below start from the same number.
    edit->SetValue(2.5);
  }
  auto* edit = Select<TFloatEditInProperty>(length);
  edit->clearFocus();
  Tree->setFocus();
  // Delete is no starting key: the editor stays without focus and the value is not cleared.
  QTest::keyClick(Tree.get(), Qt::Key_Delete);
  Settle();
  EXPECT_FALSE(edit->hasFocus());
  EXPECT_DOUBLE_EQ(length->Value(), 2.5);
  // An integer row is started by digits only.
  EXPECT_TRUE(IsPropertyStartKey(count, "3"));
  EXPECT_FALSE(IsPropertyStartKey(count, "."));
  EXPECT_FALSE(IsPropertyStartKey(length, ":"));
  // A colon is part of how a scale is written, as in 1:500.
  EXPECT_TRUE(IsPropertyStartKey(p->AddScale("scale", 500, {1, 1e6}, srSimple100, {3}), ":"));
}

// One value seen through two editors side by side, where an edit in the second has to reach both
// the row and the first.
TEST_F(PropertyEditorsTest, ThePairedEditorSetsTheValueAndTheMainEditor) {
  TTreeProperties* p = Tree->Properties();
  TPropertyDouble* d = p->AddDouble("distance", 0.25, {1});
  // The factor between the two editors: 0.25 in the main one shows as 0.25 * 1000 = 250 in the
  // paired one, and 500 typed there comes back as 500 / 1000 = 0.5.
  d->Paired = 1000;
  d->Digits = 3;
  d->Interactive = true;
  auto* main = Select<TFloatEditInProperty>(d);
  ASSERT_TRUE(main);
  ASSERT_TRUE(main->Paired);
  TCustomFloatEdit* paired = main->Paired;
  EXPECT_TRUE(paired->isVisible());
  // QRect::right() is the last pixel inside the rectangle, so adding 1 gives the left edge of a
  // neighbour that touches without a gap.
  EXPECT_EQ(main->geometry().right() + 1, paired->geometry().left());
  EXPECT_DOUBLE_EQ(paired->Value(), 250);
  paired->setFocus();
  // Selecting everything makes the typed digits replace 250 instead of being inserted into it.
  paired->selectAll();
  QTest::keyClicks(paired, "500");
  Settle();
  EXPECT_DOUBLE_EQ(d->Value(), 0.5);
  EXPECT_DOUBLE_EQ(main->Value(), 0.5);
  // The number of reports is left open, because an interactive row may report after any of the
  // three digits.
  EXPECT_FALSE(Changes.empty());
  // Leaving the row frees both editors.
  QPointer<QWidget> left = paired;
  // The main editor deletes its paired one in its destructor, so watching the paired editor shows
  // that both are gone.
  Tree->SetCurrent(nullptr);
  Settle();
  EXPECT_FALSE(left);
}

// Cell and editor format the value separately, so both are checked for the same text.
TEST_F(PropertyEditorsTest, InfinityShowsAsINFInCellAndEditor) {
  TTreeProperties* p = Tree->Properties();
  TPropertyDouble* d = p->AddDouble("limit", std::numeric_limits<double>::infinity(), {1});
  EXPECT_EQ(d->AsString(), "INF");
  auto* edit = Select<TFloatEditInProperty>(d);
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->text(), "INF");
  // The editor has to recognise the text as a special value, not merely display it.
  EXPECT_TRUE(edit->SpecialValue());
}

// An emptied date is a value of its own, which shows as an empty string and is reported like any
// other change.
TEST_F(PropertyEditorsTest, ClearingADateReportsAnEmptyValue) {
  TTreeProperties* p = Tree->Properties();
  TPropertyDateTime* date = p->AddDateTime("date", QDateToDateTime(QDate(2021, 3, 5)), {1});
  date->SetStyle(dtDate);
  // Set before the edit, since the test expects None() once the text is gone.
  date->SetAllowNone(true);
  date->Interactive = true;
  auto* edit = Select<TTimeEditInProperty>(date);
  ASSERT_TRUE(edit);
  edit->setFocus();
  edit->selectAll();
  // With the whole text selected a single Delete empties the field, which is why exactly one
  // report is expected.
  QTest::keyClick(edit, Qt::Key_Delete);
  Settle();
  EXPECT_TRUE(date->None());
  EXPECT_EQ(date->AsString(), "");
  EXPECT_EQ(Changes, (std::vector<QString>{"date"}));
}

// Follows one editor class through three rows: an interactive text, one that is not interactive,
// and a combo row. It ends by freeing the rows while an editor is still open.
TEST_F(PropertyEditorsTest, TextEditorTakesEveryKeyHandsTabAndEnterBackAndLetsGoOfItsRow) {
  TTreeProperties* p = Tree->Properties();
  TPropertyText* name = p->AddText("name", "ab", {1});
  TPropertyText* later = p->AddText("later", "", {2});
  later->Interactive = false;
  TPropertyTextCombo* kind = p->AddTextCombo("kind", "one", {"one", "two"}, {3});
  auto* edit = Select<TComplexEditInProperty>(name);
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->text(), "ab");
  // A plain text row shows no button; the combo row further down uses the same editor class with a
  // drop-down list.
  EXPECT_FALSE(edit->ButtonWidget() && edit->ButtonWidget()->isVisible());
  edit->setFocus();
  // The cursor goes to the end without selecting, so the typed letters are added after "ab".
  edit->end(false);
  QTest::keyClicks(edit, "cde");
  EXPECT_EQ(name->Text(), "abcde");
  Settle();
  // One report per letter, as the row is interactive; the row named "later" reports once for three
  // letters.
  EXPECT_EQ(Changes.size(), 3u);
  QTest::keyClick(edit, Qt::Key_Tab);
  Settle();
  EXPECT_EQ(Tree->Current(), later);
  // A row that is not interactive takes the text once, when it is complete.
  Changes.clear();
  // Selecting the row has already placed its editor, so it is fetched directly and not through
  // Select().
  auto* second = dynamic_cast<TComplexEditInProperty*>(later->Editor());
  ASSERT_TRUE(second);
  second->setFocus();
  QTest::keyClicks(second, "xyz");
  // Nothing has reached the row yet; the text waits in the editor until Return completes it.
  EXPECT_EQ(later->Text(), "");
  QTest::keyClick(second, Qt::Key_Return);
  Settle();
  EXPECT_EQ(later->Text(), "xyz");
  EXPECT_EQ(Changes, (std::vector<QString>{"later"}));
  EXPECT_EQ(Tree->Current(), kind);
  // A combo row offers its items with the drop-down button.
  auto* combo = dynamic_cast<TComplexEditInProperty*>(kind->Editor());
  ASSERT_TRUE(combo);
  EXPECT_TRUE(combo->ComboMode());
  EXPECT_EQ(combo->ComboItems(), (QStringList{"one", "two"}));
  // Shift+Tab goes back.
  combo->setFocus();
  // The editor hands this on as a Backtab with Shift, which the tree reads as a move to the
  // previous row.
  QTest::keyClick(combo, Qt::Key_Backtab, Qt::ShiftModifier);
  Settle();
  EXPECT_EQ(Tree->Current(), later);
  // The row freed under a shown editor: the editor is parted and goes.
  auto* shown = dynamic_cast<TComplexEditInProperty*>(later->Editor());
  ASSERT_TRUE(shown);
  QPointer<QWidget> watch = shown;
  p->BeginUpdate();
  p->Clear();
  p->EndUpdate(false);
  // Checked before Settle(): the editor must be parted from its row as soon as the rows are
  // cleared, because the widget itself lives on until the deferred deletion runs.
  EXPECT_EQ(shown->Row(), nullptr);
  Settle();
  EXPECT_FALSE(watch);
}

// The memo is the exception among the editors: Return belongs to its text, so Tab is the key that
// leaves it.
TEST_F(PropertyEditorsTest, MemoEnterMakesALineTabLeaves) {
  TTreeProperties* p = Tree->Properties();
  TPropertyMemo* memo = p->AddMemo("memo", "a", 3, {1});
  p->AddText("next", "", {2});
  Tree->setFocus();
  Tree->SetCurrent(memo);
  QApplication::processEvents();
  auto* edit = dynamic_cast<TMemoInProperty*>(memo->Editor());
  ASSERT_TRUE(edit);
  edit->setFocus();
  edit->moveCursor(QTextCursor::End);
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClicks(edit, "b");
  EXPECT_EQ(memo->Text(), "a\nb");
  // Return has added a line, and the memo is still the current row.
  EXPECT_EQ(Tree->Current(), memo);
  QTest::keyClick(edit, Qt::Key_Tab);
  Settle();
  EXPECT_EQ(Tree->Current(), p->GetItem(1));
}

// Tab walks the fields of a row and then the rows; Shift+Tab walks back.
TEST_F(PropertyEditorsTest, TabWalksPointFieldsAndAngleFieldsThenTheRows) {
  TTreeProperties* p = Tree->Properties();
  TPropertyLabel* before = p->AddLabel("before", {1});
  TPropertyPoint* point = p->AddPoint("point", {1, 2}, 1, {2});
  TPropertyPoint3D* point3 = p->AddPoint3D("point 3D", {1, 2, 3}, 1, {3});
  TPropertyAngle* angle = p->AddAngle("angle", 0.5, {4});
  TPropertyLabel* after = p->AddLabel("after", {5});
  auto focused = [] { return QApplication::focusWidget(); };
  // Sends the key to whatever has the focus at that moment, which is sometimes a field and
  // sometimes the tree, just as a real keyboard would.
  auto tab = [&](bool Back = false) {
    QWidget* w = focused();
    ASSERT_TRUE(w);
    QTest::keyClick(w, Back ? Qt::Key_Backtab : Qt::Key_Tab, Back ? Qt::ShiftModifier : Qt::NoModifier);
    Settle();
  };
  // Selecting a row places its editor without the focus, so Return is sent to the tree to move
  // into the first field.
  auto enterRow = [&](TProperty* Row) {
    Tree->setFocus();
    Tree->SetCurrent(Row);
    QTest::keyClick(Tree.get(), Qt::Key_Return);  // Enter focuses the editor
    Settle();
  };

  enterRow(point);
  auto* x = dynamic_cast<TFloatPoint1InProperty*>(point->Editor());
  ASSERT_TRUE(x);
  EXPECT_EQ(focused(), x);
  // The two fields together fill the point's width, which is the value cell but at most 200
  // pixels.
  EXPECT_EQ(x->width() + x->EditY->width(), std::min(200, Tree->ValueRect(Tree->NodeOf(point)).width()));
  tab();
  EXPECT_EQ(focused(), x->EditY.data());
  tab(true);
  EXPECT_EQ(focused(), x);
  tab();
  // The first of these two Tabs goes to Y; this one leaves Y, the last field, and the tree moves
  // on to the 3D point.
  tab();
  EXPECT_EQ(Tree->Current(), point3);
  tab(true);  // from the tree: back to the point row
  EXPECT_EQ(Tree->Current(), point);
  // The focus is on the tree after the walk back, so the row has to be entered again before
  // Shift+Tab can be tried from X.
  enterRow(point);
  tab(true);  // Shift+Tab in X leaves to the tree, which goes up
  EXPECT_EQ(Tree->Current(), before);

  enterRow(point3);
  auto* x3 = dynamic_cast<TFloatPoint1InProperty*>(point3->Editor());
  // A 3D point carries a third field; stopping here avoids using a null pointer below.
  ASSERT_TRUE(x3 && x3->EditZ);
  EXPECT_EQ(focused(), x3);
  tab();
  EXPECT_EQ(focused(), x3->EditY.data());
  tab();
  EXPECT_EQ(focused(), x3->EditZ.data());
  tab(true);
  EXPECT_EQ(focused(), x3->EditY.data());
  tab();
  // From Z the walk ends at the next row, as it did from Y in the 2D point.
  tab();
  EXPECT_EQ(Tree->Current(), angle);

  enterRow(angle);
  // Here the degrees field is the editor itself, and minutes and seconds are reached through it.
  auto* a = dynamic_cast<TAngleEditInProperty*>(angle->Editor());
  ASSERT_TRUE(a);
  EXPECT_EQ(focused(), a);
  tab();
  EXPECT_EQ(focused(), a->MinutesEdit());
  tab();
  EXPECT_EQ(focused(), a->SecondsEdit());
  tab(true);
  EXPECT_EQ(focused(), a->MinutesEdit());
  tab();
  // The Tab before this one returned to the seconds, the last field; this one leaves the row.
  tab();
  EXPECT_EQ(Tree->Current(), after);

  // An edit of a field reaches its coordinate.
  point->Interactive = true;
  enterRow(point);
  auto* px = dynamic_cast<TFloatPoint1InProperty*>(point->Editor());
  ASSERT_TRUE(px);
  px->EditY->setFocus();
  px->EditY->selectAll();
  QTest::keyClicks(px->EditY, "7");
  Settle();
  EXPECT_DOUBLE_EQ(point->Point().Y, 7);
  // X keeps its 1, so the edit of Y was not written to the wrong coordinate or to both.
  EXPECT_DOUBLE_EQ(point->Point().X, 1);
}

// The browse buttons of folder and computer rows, answered by a scripted
// user: the chosen value lands in the row and the owner hears one change.
TEST_F(PropertyEditorsTest, BrowseButtonsSetTheFolderAndTheComputerOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("maps"));
  TTreeProperties* p = Tree->Properties();
  TPropertyFolder* folder = p->AddFolder("folder", dir.path(), dir.path(), "Где карты", {1});
  TPropertyComputer* computer = p->AddComputer("computer", "", "Сервер", {2});
  TPropertyFileName* file = p->AddFileName("file", "/d/x.txt", "Файл", "Текст|*.txt", "txt", {3});
  // The buttons' positions are recorded while painting, so the rows must have been drawn before a
  // click can be aimed.
  Tree->viewport()->repaint();
  auto click = [&](TProperty* Row) {
    Tree->viewport()->repaint();
    TPropertyAction* button = Row->GetAction(0);
    const QRect node = Tree->visualItemRect(Tree->NodeOf(Row));
    // The button's middle is taken from where it was last drawn, and the height from the row's
    // node.
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((button->LastDrawLeft() + button->LastDrawRight()) / 2, node.center().y()));
    Settle();
  };
  ui::ScriptedAnswers answers;
  // The answer is prepared before the click that opens the dialog. Its checks run on the live
  // browser, which must start at the row's present folder.
  answers.AnswerDialog([&](QDialog& D) {
    auto& browser = dynamic_cast<TFolderBrowser&>(D);
    EXPECT_EQ(browser.Current(), dir.path());
    EXPECT_TRUE(browser.SelectFolder(dir.path() + "/maps"));
    return ui::mrOk;
  });
  click(folder);
  EXPECT_EQ(folder->Folder, dir.path() + "/maps");
  EXPECT_EQ(Changes, (std::vector<QString>{"folder"}));
  answers.AnswerDialog([](QDialog& D) {
    dynamic_cast<TComputerBrowser&>(D).NameEdit()->setText("gis-server");
    return ui::mrOk;
  });
  click(computer);
  EXPECT_EQ(computer->Computer, "gis-server");
  EXPECT_EQ(Changes, (std::vector<QString>{"folder", "computer"}));
  // Cancelled: nothing changes, nothing is reported.
  answers.AnswerDialog(ui::mrCancel);
  click(computer);
  EXPECT_EQ(computer->Computer, "gis-server");
  EXPECT_EQ(Changes.size(), 2u);
  EXPECT_TRUE(answers.Problems().isEmpty());

  // A typed folder is taken when complete; the file row edits its names.
  QApplication::setActiveWindow(Tree.get());
  // The window was made active again after the dialogs, so the editor can take the focus.
  auto* typed = Select<TTextEditInProperty>(folder);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->text(), dir.path() + "/maps");
  typed->setFocus();
  typed->selectAll();
  QTest::keyClicks(typed, "/srv");
  // The row keeps the browsed folder while the new one is being typed; Return makes it take
  // "/srv".
  EXPECT_EQ(folder->Folder, dir.path() + "/maps");
  QTest::keyClick(typed, Qt::Key_Return);
  Settle();
  EXPECT_EQ(folder->Folder, "/srv");
  auto* names = Select<TFileEditInProperty>(file);
  ASSERT_TRUE(names);
  EXPECT_EQ(names->text(), "/d/x.txt");
  answers.AnswerFile("/d/y.txt");
  // Opens the file dialog directly from the editor, without a click on its button. The scripted
  // answer supplies the name.
  names->Execute();
  Settle();
  EXPECT_EQ(file->FileName(), "/d/y.txt");
  // The dialog's caption is the third argument given to AddFileName.
  EXPECT_EQ(answers.Questions().last().Caption, "Файл");
}

// Space drops a combo row's list; a choice there is the row's new value.
TEST_F(PropertyEditorsTest, SpaceDropsTheComboListAndAChoiceIsReported) {
  TTreeProperties* p = Tree->Properties();
  TPropertyIntCombo* kind = p->AddIntCombo("kind", 1, {"first", "second", "third"}, {1});
  auto* combo = Select<TComboEditInProperty>(kind);
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_FALSE(combo->hasFocus());
  // The key goes to the tree, because the combo has been placed without the focus.
  QTest::keyClick(Tree.get(), Qt::Key_Space);
  Settle();
  EXPECT_TRUE(combo->view()->isVisible());  // the open list holds the keyboard now
  combo->hidePopup();
  // The choice is made on the combo after its list is closed; the row is expected to take it and
  // report once.
  combo->setCurrentIndex(2);
  Settle();
  EXPECT_EQ(kind->Value(), 2);
  EXPECT_EQ(Changes, (std::vector<QString>{"kind"}));
  // Setting the value from the owner moves the editor without a report.
  kind->SetValue(0);
  // Brings the open editor in line with the value that was just set on the row.
  Tree->PlaceEditor();
  EXPECT_EQ(combo->currentIndex(), 0);
  Settle();
  // Still the one report from the user's choice, so a value set by the owner is not echoed back to
  // it.
  EXPECT_EQ(Changes.size(), 1u);
  // The items are measured by the row: picture rows are three text rows high.
  QImage red(30, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  // The row is given the picture's address as a number and not a copy, so the image must outlive
  // the tree. Static storage ensures that.
  static QImage kept = red;
  auto* pictures = static_cast<TPropertyIntComboPictures*>(p->Add(TPropertyIntComboPictures::StaticClass(), "pictures", {2}));
  pictures->AllowNone = true;
  pictures->AddItem(QString());
  pictures->AddItem(QString(), reinterpret_cast<quintptr>(&kept));
  pictures->SetValue(1);
  auto* pictureCombo = Select<TComboEditInProperty>(pictures);
  ASSERT_TRUE(pictureCombo);
  QStyleOptionViewItem option;
  // Three text rows of 14 pixels make 42. Index 1 is the item that has the picture; item 0 is the
  // empty one.
  EXPECT_EQ(pictureCombo->itemDelegate()->sizeHint(option, pictureCombo->model()->index(1, 0)).height(), 42);
  // The picture is stretched into the value cell of the row when not edited.
  Tree->SetCurrent(kind);
  // With another row current the picture row has no editor over its cell, so the grab shows what
  // the row itself paints.
  Settle();
  const QRect cell = Tree->ValueRect(Tree->NodeOf(pictures));
  const QImage shot = Tree->viewport()->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(cell.left() + 10, cell.center().y())), QColor(Qt::red));
}

// Colour rows: a box that ends at ControlWidth, faded when disabled; Space
// drops the selector's list and a choice there is reported.
TEST_F(PropertyEditorsTest, ColourBoxesAndTheSelectorEditor) {
  // The look is a global setting, so it is remembered here and put back at the end for the tests
  // that follow.
  const bool themed = UseVisualStyles();
  SetUseVisualStyles(false);
  Tree->resize(700, 300);
  Tree->SetSourceWidth(200);
  TTreeProperties* p = Tree->Properties();
  // TColor keeps red in the lowest byte, so 0x0000FF is red and 0x00FF00 green.
  TPropertyColor* colour = p->AddColor("colour", 0x0000FF, {1});
  TPropertyColor* off = p->AddColor("disabled", 0x0000FF, {2});
  off->SetDisabled(true);
  p->AddLabel("other", {3});
  // Makes the label row current, so that no editor covers the two colour cells being grabbed.
  Tree->SetCurrent(p->GetItem(2));
  Settle();
  QImage shot = Tree->viewport()->grab().toImage();
  const QRect cell = Tree->ValueRect(Tree->NodeOf(colour));
  // The cell must be wider than the box, or the sample beyond the box would not lie in empty cell
  // space.
  ASSERT_GT(cell.width(), 200);
  const int32_t y = cell.center().y();
  // The painted cell starts one pixel in; the box ends 97 pixels on, the line follows.
  const int32_t left = cell.left() + 1;
  EXPECT_EQ(QColor(shot.pixel(left + 40, y)), QColor(Qt::red));
  EXPECT_EQ(QColor(shot.pixel(left + 98, y)), ToQColor(clSilver));
  // Well past the line at 98, so red here would mean that the box fills the whole cell.
  EXPECT_NE(QColor(shot.pixel(left + 110, y)), QColor(Qt::red));
  // Disabled: mixed towards the button face, at half strength.
  const QColor faded(shot.pixel(left + 40, Tree->ValueRect(Tree->NodeOf(off)).center().y()));
  EXPECT_NE(faded, QColor(Qt::red));
  EXPECT_GT(faded.red(), faded.green());
  // Pure red has no green, so green can only come from the mix: half of a light face of 220, for
  // example, gives 110.
  EXPECT_GT(faded.green(), 100);

  auto* selector = Select<TColorSelectorInProperty>(colour);
  ASSERT_TRUE(selector);
  EXPECT_EQ(selector->width(), 100);
  EXPECT_EQ(selector->Color(), TColor(0x0000FF));
  EXPECT_FALSE(selector->hasFocus());
  // No Settle() follows, since the list is expected to open while the key is being handled.
  QTest::keyClick(Tree.get(), Qt::Key_Space);
  EXPECT_TRUE(selector->IsDroppedDown());
  EXPECT_TRUE(selector->hasFocus());
  selector->CloseUp(false);
  selector->SetColor(0x00FF00);
  // The handler is called by hand to stand for a choice made in the list.
  if (selector->OnChange) selector->OnChange(selector);
  Settle();
  EXPECT_EQ(colour->Color(), TColor(0x00FF00));
  EXPECT_EQ(Changes, (std::vector<QString>{"colour"}));
  SetUseVisualStyles(themed);
}

// Flag strips: clicks within one cell toggle it, an undefined flag ends off,
// and a read-only strip ignores everything.
TEST_F(PropertyEditorsTest, FlagStripClicksStayInOneCell) {
  TTreeProperties* p = Tree->Properties();
  // Cells are 16 pixels wide: a press at 20 lies in cell 1, 40 in cell 2, and 50 in cell 3, one
  // past the last of the three flags.
  TPropertyFlags* flags = p->AddFlags("flags", 0b001, {2981, 2982, 2983}, {1});
  ASSERT_EQ(flags->FlagCount(), 3);
  flags->ValueClick(50, 50);  // cell 3: beyond the strip
  EXPECT_EQ(flags->Flags(), 0b001u);
  flags->ValueClick(20, 40);  // pressed in cell 1, released in cell 2
  EXPECT_EQ(flags->Flags(), 0b001u);
  // Both positions lie in cell 1, so bit 1 is toggled and 0b001 becomes 0b011.
  flags->ValueClick(20, 30);
  EXPECT_EQ(flags->Flags(), 0b011u);
  // Undefined flags are shown on; a click turns them off for every object,
  // whatever the stored bit says.
  flags->SetFlags(0b100);
  // Marks the first two flags as undefined, while the third stays defined and on; the two clicks
  // below hit cells 0 and 1.
  flags->SetInvalidFlags(0b011);
  flags->ValueClick(2, 2);
  flags->ValueClick(18, 18);
  EXPECT_EQ(flags->Flags(), 0b100u);
  EXPECT_EQ(flags->InvalidFlags(), 0u);
  Settle();
  // One toggle and two cleared undefined flags; the clicks that missed or crossed cells reported
  // nothing.
  EXPECT_EQ(Changes.size(), 3u);
  flags->SetReadOnly(true);
  flags->ValueClick(2, 2);
  EXPECT_EQ(flags->Flags(), 0b100u);
}

// Tries the same row by keyboard and by mouse, then lifts the restriction to show that the input
// does reach it.
TEST_F(PropertyEditorsTest, AReadOnlyBooleanIgnoresClicksAndSpace) {
  TTreeProperties* p = Tree->Properties();
  TPropertyBoolean* on = p->AddBoolean("on", true, {1});
  on->SetReadOnly(true);
  Tree->setFocus();
  Tree->SetCurrent(on);
  QTest::keyClick(Tree.get(), Qt::Key_Space);
  const QRect cell = Tree->ValueRect(Tree->NodeOf(on));
  // Nine pixels into the cell, where the check box is drawn.
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 9, cell.center().y()));
  Settle();
  EXPECT_TRUE(on->Value());
  EXPECT_TRUE(Changes.empty());
  on->SetReadOnly(false);
  // The same key now switches the value off, so the earlier silence came from the read-only state
  // and not from a lost key press.
  QTest::keyClick(Tree.get(), Qt::Key_Space);
  Settle();
  EXPECT_FALSE(on->Value());
  EXPECT_EQ(Changes.size(), 1u);
}

// One picture per kind, painted and with its editor open, in both looks.
TEST_F(PropertyEditorsTest, GrabbedKindsPaintTheirValuesAndEditors) {
  const bool themed = UseVisualStyles();
  TTreeProperties* p = Tree->Properties();
  TPropertyFlags* flags = p->AddFlags("flags", 0b101, {2981, 2982, 2983, 2984}, {1});
  // The second flag is undefined, so the strip shows a defined and an undefined cell side by side.
  flags->SetInvalidFlags(0b010);
  flags->SetInfoExtra("info");
  p->AddBoolean("boolean", cbGrayed, {2});
  TPropertyFlags* ro = p->AddFlags("read-only flags", 0b11, {2981, 2982}, {3});
  ro->SetReadOnly(true);
  TPropertyInteger* i = p->AddInteger("integer", 42, {4});
  i->SetEditExtra("pcs");
  i->ControlWidth = 80;
  TPropertyDouble* d = p->AddDouble("double", 1.5, {5});
  d->Paired = 1000;
  p->AddText("text", "words", {6});
  p->AddDateTime("date", QDateToDateTime(QDate(2021, 3, 5)), {7})->SetStyle(dtDate);
  p->AddScale("scale", 2000, {1, 1e6}, srSimple100, {8});
  p->AddColor("colour", 0x00FF00, {9});
  p->AddTextLocation("location", tlRightUp, {10});
  p->AddPatternStyle("pattern", 5, 0x0000FF, 0xFFFFFF, {11});
  p->AddIntCombo("combo", 1, {"one", "two"}, {12});
  p->AddPoint("point", {12.5, 7.25}, 1, {13});
  p->AddPoint3D("point 3D", {1, 2, 3}, 1, {14});
  p->AddAngle("angle", 0.75, {15});
  p->AddFileName("file", "/d/x.txt", "Файл", "", "", {16});
  p->AddFolder("folder", "/srv", "", "", {17});
  p->AddComputer("computer", "host", "", {18});
  // The pictures stay in the temporary directory to be looked at; the test itself checks that they
  // could be written.
  const QString dir = QDir::temp().filePath("tavex-inspector-kinds");
  QDir().mkpath(dir);
  for (bool look : {false, true}) {
    SetUseVisualStyles(look);
    // Without a current row no editor is open, so the first picture shows the painted values
    // alone.
    Tree->SetCurrent(nullptr);
    Settle();
    const QImage painted = Grab();
    EXPECT_TRUE(painted.save(QDir(dir).filePath(look ? "themed-values.png" : "classic-values.png")));
    // The flag strip: three raised or lowered cells, the picture of each.
    const QRect cell = Tree->ValueRect(Tree->NodeOf(flags));
    // Compares the first two cells, 16 pixels each after a one-pixel offset. The first flag is on
    // and the second undefined, and they must not look alike.
    EXPECT_NE(painted.copy(cell.left() + 1, cell.top(), 16, cell.height()),
              painted.copy(cell.left() + 17, cell.top(), 16, cell.height()));
    // Starts after the flag, boolean and read-only flag rows; from the integer row on, each is
    // expected to open an editor.
    for (int32_t row = 3; row < p->Count(); ++row) {
      TProperty* r = p->GetItem(row);
      Tree->SetCurrent(r);
      Settle();
      ASSERT_TRUE(r->Editor()) << r->Name().toStdString();
      EXPECT_TRUE(qobject_cast<QWidget*>(r->Editor())->isVisible());
      EXPECT_TRUE(Grab().save(QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(look ? "themed" : "classic", r->Name()))));
    }
    // The unit text of the integer row stays visible beside its editor.
    Tree->SetCurrent(i);
    Settle();
    auto* edit = qobject_cast<QWidget*>(i->Editor());
    // ControlWidth limits the editor to 80 pixels, which leaves the rest of the cell for "pcs".
    EXPECT_EQ(edit->width(), 80);
  }
  SetUseVisualStyles(themed);
}

}  // namespace
}  // namespace tavex
