/*
 * Checks the combo box classes through their public calls: colours, list width, the none state,
 * hints and list rebuilding. The cases build their own widgets and walk them through a sequence of
 * states, so an expectation often depends on the setters called above it. Text widths are compared
 * with live font and style measurements, so they hold whatever font the platform supplies.
 */
#include "core/widgets/combo_edit.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStyle>
#include <QTest>

namespace tavex {
namespace {

TEST(ComboEdit, ColourFollowsEnabledState) {
  TComboEdit combo;
  // This colour does not come back from Color(): the enabled state decides, clWindow while enabled
  // and clBtnFace once disabled.
  combo.SetColor(clRed);
  EXPECT_EQ(combo.Color(), clWindow);
  EXPECT_EQ(combo.palette().color(QPalette::Base), ToQColor(clWindow));
  combo.setEnabled(false);
  EXPECT_EQ(combo.Color(), clBtnFace);
  EXPECT_EQ(combo.palette().color(QPalette::Base), ToQColor(clBtnFace));
  EXPECT_EQ(combo.palette().color(QPalette::Text), ToQColor(clGrayText));

  TComboEditEx ex;
  ex.setEnabled(false);
  EXPECT_EQ(ex.palette().color(QPalette::Base), ToQColor(clBtnFace));
}

TEST(ComboEdit, DroppedWidthRules) {
  TComboEdit combo;
  combo.resize(120, 22);
  combo.SetDroppedWidth(-10);
  EXPECT_EQ(combo.DroppedWidth(), 0);
  // Automatic and fixed width exclude each other: fixing 150 turns the automatic mode off, and
  // turning it on again resets the fixed width to 0.
  combo.SetAutoDroppedWidth(true);
  combo.SetDroppedWidth(150);
  EXPECT_FALSE(combo.AutoDroppedWidth());
  combo.SetAutoDroppedWidth(true);
  EXPECT_EQ(combo.DroppedWidth(), 0);

  // An empty list: the widest item (0) plus 7.
  EXPECT_EQ(combo.AdjustDropDown(), 7);
  combo.addItems({"a", "длинный пункт списка"});
  EXPECT_EQ(combo.AdjustDropDown(), QFontMetrics(combo.font()).horizontalAdvance("длинный пункт списка") + 7);
  // Two items with room for one row need a scroll bar, so its extent joins the text width and the
  // 7 pixels.
  combo.SetDropDownCount(1);
  EXPECT_EQ(combo.AdjustDropDown(), QFontMetrics(combo.font()).horizontalAdvance("длинный пункт списка") + 7 +
                                        combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &combo));
  // Neither automatic nor fixed: the control's own width.
  combo.SetAutoDroppedWidth(false);
  EXPECT_EQ(combo.AdjustDropDown(), 120);
  combo.SetDroppedWidth(150);
  EXPECT_EQ(combo.AdjustDropDown(), 150);
}

TEST(ComboEdit, NoneStateShowsPlaceholderUntilTyping) {
  TComboEdit combo;
  combo.addItems({"один", "два"});
  combo.setCurrentIndex(1);
  // Entering the none state drops the selection, here from index 1 to -1.
  combo.SetNone(true);
  EXPECT_TRUE(combo.None());
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_EQ(combo.currentText(), "");
  EXPECT_EQ(combo.lineEdit()->placeholderText(), "(нет)");
  EXPECT_EQ(combo.lineEdit()->palette().color(QPalette::PlaceholderText), ToQColor(clGrayText));
  combo.show();
  // One typed character is enough to leave the none state and take the placeholder away.
  QTest::keyClick(combo.lineEdit(), Qt::Key_X);
  EXPECT_EQ(combo.currentText(), "x");
  EXPECT_FALSE(combo.None());
  EXPECT_EQ(combo.lineEdit()->placeholderText(), "");

  // The list style paints the placeholder itself; choosing an item ends it.
  combo.SetStyle(TCustomComboEdit::csDropDownList);
  combo.SetNone(true);
  const QImage none = combo.grab().toImage();
  combo.SetNoneText("");
  EXPECT_NE(combo.grab().toImage(), none);
  combo.setCurrentIndex(0);
  EXPECT_FALSE(combo.None());
  EXPECT_TRUE(combo.StoredNoneText());
  combo.SetNoneText("(нет)");
  EXPECT_FALSE(combo.StoredNoneText());
}

TEST(ComboEdit, AutoHintShowsTheTextThatDoesNotFit) {
  TComboEdit combo;
  // Qt holds back resize events of a hidden widget, and the hint is expected to follow each later
  // resize at once.
  combo.show();
  combo.resize(60, 22);
  combo.SetAutoHintSimple("Город");
  combo.SetAutoHint(true);
  EXPECT_EQ(combo.toolTip(), "Город");  // no text
  combo.setEditText("Очень длинное название населённого пункта");
  EXPECT_EQ(combo.toolTip(), "Город\r(Очень длинное название населённого пункта)");
  combo.SetAutoHintFormat("Полностью: %s");
  EXPECT_EQ(combo.toolTip(), "Полностью: Очень длинное название населённого пункта");
  combo.resize(900, 22);
  EXPECT_EQ(combo.toolTip(), "Город");
  combo.SetAutoHint(false);
  EXPECT_EQ(combo.toolTip(), "");
  EXPECT_TRUE(combo.StoredHint());
}

class TCityCombo : public TAutoSizeComboBox {
 protected:
  void FillList() override { addItems({"Минск", "Брест"}); }
};

TEST(AutoSizeComboBox, RebuildListFillsDescendantsOnly) {
  TAutoSizeComboBox plain;
  plain.addItem("x");
  plain.SetNoneText("<не задано>");
  plain.RebuildList();
  EXPECT_EQ(plain.count(), 1);

  TCityCombo city;
  // No RebuildList call is needed first: setting the none text already fills the list, with that
  // text as row 0 above the two cities.
  city.SetNoneText("<не задано>");
  ASSERT_EQ(city.count(), 3);
  EXPECT_EQ(city.itemText(0), "<не задано>");
  EXPECT_EQ(city.itemText(2), "Брест");
  // While NoRebuild is set a new none text leaves the three old rows alone; the explicit rebuild
  // afterwards brings the list up to date.
  city.SetNoRebuild(true);
  city.SetNoneText("");
  EXPECT_EQ(city.count(), 3);
  city.SetNoRebuild(false);
  city.RebuildList();
  EXPECT_EQ(city.count(), 2);
}

}  // namespace
}  // namespace tavex
