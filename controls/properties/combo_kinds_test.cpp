/*
 * Exercises the drop-down rows of a property list: integer, image, picture, placement, line style
 * and font rows. Each test fills a TRootProperties list through its Add functions, changes the
 * returned row through setters, ComboChange or Compound, and reads the caption, item or picture
 * back. The merge checks take the second row from another list, as when two objects are shown
 * together. The tests share no rows, so they can run in any order; only the font test depends on
 * what is installed.
 */
#include "controls/properties/combo_kinds.h"

#include <gtest/gtest.h>

#include <QImage>

namespace tavex {
namespace {

TEST(ComboKinds, IntComboValueOutsideTheListShowsNothing) {
  TRootProperties list;
  TPropertyIntCombo* row = list.AddIntCombo("Вид", 1, {"a", "b", "c"}, {1});
  EXPECT_EQ(row->AsString(), "b");
  // This is the height of the row in text lines, not the selected item; both happen to be 1 here.
  EXPECT_EQ(row->RowNumber(), 1);
  row->SetValue(-1);
  EXPECT_EQ(row->AsString(), "");
  row->SetValue(3);
  EXPECT_EQ(row->AsString(), "");
  // The row keeps 3 although no caption matches it, so AsBoolean still sees a nonzero value. Only
  // the caption goes blank.
  EXPECT_TRUE(row->AsBoolean());
  row->ComboChange(0, "a");
  EXPECT_EQ(row->Value(), 0);
  EXPECT_FALSE(row->AsBoolean());
}

TEST(ComboKinds, ImageComboChecksLengthsBeforeMakingTheRow) {
  TRootProperties list;
  try {
    // Two captions against one image index must throw before the row is added, which the count of
    // 0 below confirms.
    list.AddIntComboImages("x", 0, {"a", "b"}, {1}, {1});
    ADD_FAILURE();
  } catch (const EPropertyError& e) {
    EXPECT_EQ(e.Message(), "Число выпадающих элементов и соответствующим им иконок должны совпадать");
  }
  EXPECT_EQ(list.Count(), 0);
  // An image index of -1 marks an item without a picture, so item 1 has none at any height.
  TPropertyIntCombo* row = list.AddIntComboImages("x", 0, {"a", "b"}, {5, -1}, {1});
  EXPECT_TRUE(row->HasItemImage(QRect(0, 0, 20, 11), 0));
  EXPECT_FALSE(row->HasItemImage(QRect(0, 0, 20, 11), 1));
  row->SetRowNumber(2);  // items now must be 25 pixels high for a picture
  EXPECT_FALSE(row->HasItemImage(QRect(0, 0, 20, 11), 0));
  EXPECT_TRUE(row->HasItemImage(QRect(0, 0, 20, 25), 0));
}

TEST(ComboKinds, MergeClearsDifferingItemsAndValues) {
  TRootProperties a, b;
  TPropertyIntCombo* mine = a.AddIntCombo("x", 1, {"a", "b"}, {1});
  TPropertyIntCombo* theirs = b.AddIntCombo("x", 2, {"a", "b"}, {1});
  ASSERT_TRUE(mine->Compound(theirs));
  // The values 1 and 2 differ, so the merged row falls back to -1, which selects nothing. The
  // equal item lists survive.
  EXPECT_EQ(mine->Value(), -1);
  EXPECT_EQ(mine->ItemCount(), 2);
  // The items differ only in the case of one letter. That is enough to empty the merged list, so
  // captions are compared case-sensitively.
  TPropertyIntCombo* other = b.AddIntCombo("x", 1, {"a", "B"}, {2});
  TPropertyIntCombo* mine2 = a.AddIntCombo("x", 1, {"a", "b"}, {2});
  ASSERT_TRUE(mine2->Compound(other));
  EXPECT_EQ(mine2->ItemCount(), 0);
}

TEST(ComboKinds, PictureComboSpecialItems) {
  TRootProperties list;
  QImage p1(4, 4, QImage::Format_RGB32), p2 = p1, p3 = p1;
  // Three pictures plus the "none" item in front and the "load from file" item at the end make 5.
  // Picture i of the list therefore sits at item i + 1.
  TPropertyIntComboPictures* row = list.AddIntComboPictures("Знак", 1, {&p1, &p2, &p3}, {1}, true, true, "");
  EXPECT_EQ(row->PictureCount(), 5);
  EXPECT_EQ(row->RowNumber(), 3);
  EXPECT_EQ(row->ItemCaption(0), "<нет>");
  EXPECT_EQ(row->Picture(1), &p1);
  EXPECT_EQ(row->Picture(3), &p3);
  EXPECT_EQ(row->ItemCaption(4), "Загрузить из файла...");
  // A file name adds one more item, between the pictures and the load item: 1 + 3 + 1 + 1 = 6. It
  // has a caption but no picture.
  row = list.AddIntComboPictures("Знак", 1, {&p1, &p2, &p3}, {1}, true, true, "/tmp/знак.png");
  EXPECT_EQ(row->PictureCount(), 6);
  EXPECT_EQ(row->ItemCaption(4), "/tmp/знак.png");
  EXPECT_EQ(row->Picture(4), nullptr);
}

TEST(ComboKinds, PointTextListRunsBackwards) {
  TRootProperties list;
  TPropertyPointText* row = list.AddPointText("Положение", ptpRightBottom, {1});
  // Captions name the corner opposite to the placement constant: ptpRightBottom reads "left, top",
  // and ptpLeftTop below reads "right, bottom".
  EXPECT_EQ(row->AsString(), "Слева сверху");
  // The empty text shows that the selection is made by index alone.
  row->ComboChange(0, QString());
  EXPECT_EQ(row->Placement(), ptpLeftTop);
  EXPECT_EQ(row->AsString(), "Справа снизу");
  TRootProperties other;
  ASSERT_TRUE(row->Compound(other.AddPointText("Положение", ptpCenter, {1})));
  EXPECT_EQ(row->Placement(), UndefinedPlacement);
  EXPECT_EQ(row->AsString(), "");

  TPropertyLineText* line = list.AddLineText("Вдоль", ltpCenterCenter, {2});
  EXPECT_EQ(line->AsString(), "По центру по центру");
  ASSERT_TRUE(line->Compound(other.AddLineText("Вдоль", ltpTopLeft, {2})));
  EXPECT_EQ(line->AsString(), "");
}

TEST(ComboKinds, LineStyleItems) {
  TRootProperties list;
  // The last argument caps the list: with lsSolid1 it ends at item 5, without a cap it runs to
  // item 14.
  TPropertyLineStyle* six = list.AddLineStyle("Линия", lsDash, {1}, lsSolid1);
  ASSERT_EQ(six->ItemCount(), 6);
  EXPECT_EQ(six->GetItemText(5), "Сплошная");
  EXPECT_EQ(six->GetItemImageIndex(5), 3654);
  EXPECT_EQ(six->AsString(), "Штриховая");
  TPropertyLineStyle* all = list.AddLineStyle("Линия", lsSolid3, {2});
  ASSERT_EQ(all->ItemCount(), 15);
  EXPECT_EQ(all->GetItemText(14), "Сплошная (толщина 10)");
  EXPECT_EQ(all->GetItemImageIndex(14), 3662);
  // Lowering the cap also pulls the current value down, from lsSolid3 to lsDot.
  all->SetMaxLineStyle(lsDot);
  EXPECT_EQ(all->LineStyle(), lsDot);
  TRootProperties other;
  ASSERT_TRUE(all->Compound(other.AddLineStyle("Линия", lsSolid3, {2})));
  // Differing line styles merge to lsSolid1, not to an undefined value as placements do.
  EXPECT_EQ(all->LineStyle(), lsSolid1);
}

TEST(ComboKinds, FontNameAndCharsetFromTheFontDatabase) {
  TRootProperties list;
  const auto& families = GetFontFamilyList();
  TPropertyFontName* name = list.AddFontName("Шрифт", "no such family", {1});
  EXPECT_EQ(name->ItemCount(), families.size());
  // An unknown family is kept as text while no item is selected, so a missing font doesn't lose
  // its name.
  EXPECT_EQ(name->GetItemIndex(), -1);
  EXPECT_EQ(name->AsString(), "no such family");

  TPropertyFontCharset* none = list.AddFontCharset("Набор", "no such family", 204, {2});
  // Without a known family the list still holds one entry, Default, and selects it even though 204
  // was requested.
  ASSERT_EQ(none->ItemCount(), 1);
  EXPECT_EQ(none->GetItemText(0), "Default");
  EXPECT_EQ(none->GetItemObject(0), 1u);
  EXPECT_EQ(none->GetItemIndex(), 0);

  // The checks above need no installed font; those below do, so the skip stands between them.
  if (families.isEmpty()) GTEST_SKIP() << "no scalable fonts installed";
  const QString family = families[0].Name;
  // The upper-cased name must still find its item: families are matched without regard to case.
  name->SetFontName(family.toUpper());
  EXPECT_GE(name->GetItemIndex(), 0);
  TPropertyFontCharset* charset = list.AddFontCharset("Набор", family, 0, {3});
  ASSERT_GE(charset->ItemCount(), 1);
  TRootProperties other;
  ASSERT_TRUE(charset->Compound(other.AddFontCharset("Набор", family, 1, {3})));
  EXPECT_EQ(charset->AsString(), "");
}

}  // namespace
}  // namespace tavex
