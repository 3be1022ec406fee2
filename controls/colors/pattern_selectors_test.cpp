/*
 * Checks the pattern table and its images, both selectors with real clicks in their popups, the
 * placement pictures, and the font helpers. Widget tests share a fixture whose window must be
 * shown and active before the popup is used. The expected popup sizes, widths and click positions
 * are in pixels and hold at 96 dpi. Colours are compared after conversion back to TColor, whose
 * low byte is red, so 0x0000FF is pure red.
 */
#include "controls/colors/pattern_selectors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

#include "controls/colors/test_pictures.h"
#include "controls/kit/themes.h"
#include "controls/properties/combo_kinds.h"

namespace tavex {
namespace {

// Selectors are created with Window as their parent, so they are destroyed together with the
// fixture and the tests never delete them.
class PatternSelectorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    Window.setGeometry(30, 30, 300, 80);
  }
  // The visual style switch is global and PopupsInBothLooks leaves it off, so it is turned on
  // again for whichever test runs next.
  void TearDown() override { SetUseVisualStyles(true); }
  // Focus can only be given in an active window, hence the wait before setFocus. The event loop
  // then runs once so that pending focus and paint events are handled before the checks.
  void Show(QWidget* Focus) {
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    Focus->setFocus();
    QCoreApplication::processEvents();
  }
  // Asks for a range that starts and ends at the same cell. GetCellRect would not do for row 0 of
  // the placement grid, where it answers the merged row, whose centre lies in column 1 whichever
  // column is asked for.
  static QPoint CellCenter(TCustomSelector* S, int Col, int Row) {
    QRect R;
    S->GetCellsRect(Col, Row, Col, Row, R);
    return R.center();
  }
  QWidget Window;
};

TEST(Patterns, TableStripAndSharedBitmap) {
  struct TCase {
    int Index;
    uint8_t Rows[8];
  };
  // The rows are written out again rather than read from the table, so an accidental edit there
  // shows up here. The choice covers all background, all foreground, a diagonal and an asymmetric
  // shape that would reveal mirrored bits.
  const TCase Cases[] = {
      {0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {2, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
      {4, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {7, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
      {27, {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF}},
      {64, {0x7F, 0x41, 0x41, 0x41, 0x41, 0x41, 0x7F, 0x00}},
  };
  const QImage& Strip = PatternStrip();
  EXPECT_EQ(Strip.size(), QSize(528, 8));
  for (const TCase& C : Cases) {
    const uint8_t* Rows = PatternRows(C.Index);
    const QImage* B = PatternBitmap(C.Index);
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->size(), QSize(8, 8));
    for (int Y = 0; Y < 8; ++Y) {
      EXPECT_EQ(Rows[Y], C.Rows[Y]) << C.Index << " row " << Y;
      for (int X = 0; X < 8; ++X) {
        const bool Background = (C.Rows[Y] >> (7 - X)) & 1;
        // The strip is only black and white, so one channel is enough to tell a 1 bit from a 0
        // bit. Pattern 64 is looked up from column 512 on.
        EXPECT_EQ(qRed(Strip.pixel(8 * C.Index + X, Y)) != 0, Background);
        EXPECT_EQ(qRed(B->pixel(X, Y)) != 0, Background);
      }
    }
  }
  // No two patterns are alike.
  for (int A = 0; A < PatternCount; ++A)
    for (int B = A + 1; B < PatternCount; ++B)
      EXPECT_NE(std::memcmp(PatternRows(A), PatternRows(B), 8), 0) << A << " and " << B;
  // One shared bitmap: the next index overwrites it.
  const QImage* First = PatternBitmap(2);
  const QImage* Second = PatternBitmap(4);
  EXPECT_EQ(First, Second);
  EXPECT_EQ(qRed(First->pixel(0, 0)), 0);
  EXPECT_EQ(PatternBitmap(66), nullptr);
  EXPECT_EQ(PatternBitmap(-1), nullptr);
  // 0 bits in the foreground colour, 1 bits in the background colour.
  const QImage Two = PatternImage(7, clRed, clBlue);
  // Row 0 of pattern 7 is 0x01, so only the last pixel is background. Swapped colours or a
  // reversed bit order would both fail here.
  EXPECT_EQ(FromQColor(Two.pixelColor(7, 0)), clBlue);
  EXPECT_EQ(FromQColor(Two.pixelColor(0, 0)), clRed);
}

TEST_F(PatternSelectorsTest, BrushIndexColoursAndPopup) {
  auto* S = new TBrushSelector(&Window);
  S->move(10, 10);
  int Changes = 0;
  // Attached after construction, so the SetBrushIndex(0) made by the constructor is not counted.
  S->OnChange = [&](TCustomSelector*) { ++Changes; };
  Show(S);
  EXPECT_EQ(S->BrushIndex(), 0);
  EXPECT_EQ(S->BrushForeColor(), 0xFFFFFF);
  EXPECT_EQ(S->BrushBackColor(), 0x808000);
  // A new selector shows pattern 0: all background.
  QRect V;
  S->GetValueRect(V);
  const QImage Box = S->grab().toImage();
  EXPECT_EQ(FromQColor(Box.pixelColor(V.center())), 0x808000);
  // 23 = 2 * 11 + 1 differs from 0 in both column and row, which makes both steps of the setter
  // count.
  S->SetBrushIndex(23);
  EXPECT_EQ(S->CurCol(), 1);
  EXPECT_EQ(S->CurRow(), 2);
  EXPECT_EQ(S->BrushIndex(), 23);
  EXPECT_EQ(Changes, 2) << "column and row each moved";
  // 66 is the first index past the table and 255 the largest the parameter can hold; both must
  // leave 23 in place.
  S->SetBrushIndex(66);
  S->SetBrushIndex(255);
  EXPECT_EQ(S->BrushIndex(), 23);
  EXPECT_EQ(S->BrushBitmap(), PatternBitmap(23));
  // Colours repaint but report no change.
  S->SetBrushIndex(4);
  // The move to pattern 4 has already raised the counter, so it starts again before the colour is
  // set. Pattern 4 is all foreground, which lets any pixel of the value box show the new colour.
  Changes = 0;
  S->SetBrushForeColor(0x0000FF);
  EXPECT_EQ(Changes, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(FromQColor(S->grab().toImage().pixelColor(V.center())), 0x0000FF);
  // The popup: 11 by 6 cells of 16 pixels; a click chooses a pattern.
  S->DropDown();
  ASSERT_TRUE(S->IsDroppedDown());
  // The size fits gaps of 4 pixels before, between and after the cells: 11 * 16 + 12 * 4 = 224 and
  // 6 * 16 + 7 * 4 = 124.
  EXPECT_EQ(S->PopupImageSize(), QSize(224, 124));
  QTest::mouseClick(S->PopupControl(), Qt::LeftButton, {}, CellCenter(S, 5, 3));
  // Row 3, column 5: 3 * 11 + 5 = 38.
  EXPECT_EQ(S->BrushIndex(), 38);
  EXPECT_FALSE(S->IsDroppedDown());
}

TEST_F(PatternSelectorsTest, TextLocationCellsAndTheMergedRow) {
  auto* S = new TTextAlignSelector(&Window);
  S->move(10, 10);
  int Changes = 0;
  S->OnChange = [&](TCustomSelector*) { ++Changes; };
  Show(S);
  EXPECT_EQ(S->width(), 75);
  // Three cells of 40 by 16 each way with four gaps of 4: 120 + 16 = 136 and 48 + 16 = 64.
  EXPECT_EQ(S->PopupImageSize(), QSize(136, 64));
  struct TCase {
    TTextLocation L;
    int Col, Row;
  };
  // tlAuto comes last so that it is reached by a real move back from (2, 2). It also leaves (0, 0)
  // current, which the click on (2, 0) further down needs in order to count as one change.
  for (const TCase C : {TCase{tlLeftUp, 0, 1}, TCase{tlCenterUp, 1, 1}, TCase{tlRightUp, 2, 1},
                        TCase{tlLeftDown, 0, 2}, TCase{tlCenterDown, 1, 2}, TCase{tlRightDown, 2, 2},
                        TCase{tlAuto, 0, 0}}) {
    S->SetTextLocation(C.L);
    EXPECT_EQ(S->CurCol(), C.Col) << C.L;
    EXPECT_EQ(S->CurRow(), C.Row) << C.L;
    EXPECT_EQ(S->TextLocation(), C.L);
  }
  Changes = 0;
  S->SetTextLocation(tlAuto);
  S->SetTextLocation(7);
  S->SetTextLocation(-1);
  EXPECT_EQ(Changes, 0) << "the current value and values outside the type do nothing";
  // The automatic row is one cell for hot tracking.
  QRect Merged, First, Last;
  // Column 1 is asked for because neither of its own edges is an edge of the merged row, so both
  // must have been replaced.
  S->GetCellRect(1, 0, Merged);
  S->GetCellsRect(0, 0, 0, 0, First);
  S->GetCellsRect(2, 0, 2, 0, Last);
  EXPECT_EQ(Merged.left(), First.left());
  EXPECT_EQ(Merged.right(), Last.right());
  // Column 2 of the automatic row is another cell: a change, still automatic.
  S->DropDown();
  QTest::mouseClick(S->PopupControl(), Qt::LeftButton, {}, CellCenter(S, 2, 0));
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(S->TextLocation(), tlAuto);
  S->DropDown();
  QTest::mouseClick(S->PopupControl(), Qt::LeftButton, {}, CellCenter(S, 1, 2));
  EXPECT_EQ(S->TextLocation(), tlCenterDown);
}

TEST_F(PatternSelectorsTest, PopupsInBothLooks) {
  testing::TTestPictures Pictures;
  auto* B = new TBrushSelector(&Window);
  B->move(10, 10);
  auto* T = new TTextAlignSelector(&Window);
  T->move(120, 10);
  Show(B);
  for (const bool Themed : {true, false}) {
    // The look is switched while both popups are closed; each pass opens them afresh and closes
    // them again at its end.
    SetUseVisualStyles(Themed);
    const QString Look = Themed ? QStringLiteral("themed") : QStringLiteral("classic");
    // 13 puts the current cell at (2, 1), away from the cells (0, 0) and (4, 0) whose colours are
    // sampled.
    B->SetBrushIndex(13);
    B->DropDown();
    ASSERT_TRUE(B->IsDroppedDown());
    const QImage Brush = Pictures.Save(B->PopupControl(), QStringLiteral("brush_selector_popup_%1.png").arg(Look));
    EXPECT_EQ(Brush.size(), QSize(224, 124));
    // Cell (0, 0) is all background, cell (4, 0) all foreground.
    EXPECT_EQ(FromQColor(Brush.pixelColor(CellCenter(B, 0, 0))), 0x808000);
    EXPECT_EQ(FromQColor(Brush.pixelColor(CellCenter(B, 4, 0))), 0xFFFFFF);
    B->CloseUp(false);
    T->SetTextLocation(tlRightDown);
    T->DropDown();
    ASSERT_TRUE(T->IsDroppedDown());
    const QImage Align = Pictures.Save(T->PopupControl(), QStringLiteral("text_align_popup_%1.png").arg(Look));
    EXPECT_EQ(Align.size(), QSize(136, 64));
    // The merged automatic row is white inside with the picture's ink on it.
    QRect Row0;
    T->GetCellRect(0, 0, Row0);
    // The caption is left-aligned and transparent beside its letters, so near the right edge the
    // field's own white must show.
    EXPECT_EQ(FromQColor(Align.pixelColor(Row0.right() - 2, Row0.center().y())), 0xFFFFFF);
    // Counts dark pixels along the middle of the row from x 6, where the caption picture begins. A
    // low threshold is used because the letter shapes depend on the installed font.
    int Ink = 0;
    for (int X = 6; X < 6 + 60; ++X)
      if (qGray(Align.pixel(X, Row0.center().y())) < 128) ++Ink;
    EXPECT_GT(Ink, 3);
    T->CloseUp(false);
  }
}

TEST(PlacementPictures, SizesAndEmptyOutside) {
  EXPECT_EQ(TextLocationBitmap(tlAuto).size(), QSize(123, 13));
  for (int L = tlLeftUp; L <= tlCenterDown; ++L) EXPECT_EQ(TextLocationBitmap(L).size(), QSize(34, 12)) << L;
  EXPECT_TRUE(TextLocationBitmap(7).isNull());
  // Compares addresses, not pixels: a picture drawn anew into another image would be equal in
  // content but fail here.
  EXPECT_EQ(&TextLocationBitmap(tlLeftUp), &TextLocationBitmap(tlLeftUp)) << "cached";
  for (int P = ltpTopCopy; P <= ltpBottomRight; ++P) {
    const QImage& I = GetLineTextBitmap(P);
    EXPECT_EQ(I.size(), QSize(48, 10)) << P;
    // The line runs at y 8, 5 or 1 and never touches these corners. Text can reach row 0 only when
    // it stands above the line and row 9 only when it stands below, so one of the two corners is
    // free in every picture.
    EXPECT_EQ(qAlpha(I.pixel(0, 0)) == 0 || qAlpha(I.pixel(47, 9)) == 0, true) << "transparent around the drawing";
  }
  EXPECT_TRUE(GetLineTextBitmap(12).isNull());
  // The line lies below the text for "top", through it for "centre", above for "bottom".
  EXPECT_GT(qAlpha(GetLineTextBitmap(ltpTopLeft).pixel(40, 8)), 0);
  // The columns are chosen clear of the text, so only the line can colour them: left text ends at
  // x 23, centred text covers 12 to 35 and right text starts at 24.
  EXPECT_GT(qAlpha(GetLineTextBitmap(ltpCenterRight).pixel(2, 5)), 0);
  EXPECT_GT(qAlpha(GetLineTextBitmap(ltpBottomCenter).pixel(2, 1)), 0);
}

TEST(FontHelpers, KindsAndCharsetsOfInstalledFaces) {
  for (const TFontFamilyEntry& F : GetFontFamilyList()) {
    const int Kind = FontFamilyKind(F.Name);
    EXPECT_GE(Kind, 3) << F.Name.toStdString() << ": the offered faces are outline faces";
    EXPECT_LE(Kind, 6);
  }
  EXPECT_EQ(FontFamilyKind(QStringLiteral("No Such Face Here")), 0);
  // The application's font is an outline face with Latin letters.
  const QString Face = QFontInfo(QApplication::font()).family();
  // Fatal on failure, since a lower kind would make FillFontCharsets fall back to "Default" and
  // the checks on its count would say nothing.
  ASSERT_GE(FontFamilyKind(Face), 3) << Face.toStdString();
  TFontNameList Sets;
  const int Count = FillFontCharsets(Face, &Sets);
  EXPECT_GT(Count, 0);
  EXPECT_EQ(Count, Sets.Count());
  const int Latin = Sets.Names.indexOf(QFontDatabase::writingSystemName(QFontDatabase::Latin));
  ASSERT_GE(Latin, 0);
  EXPECT_EQ(Sets.Objects[Latin], 0);
  EXPECT_EQ(FillFontCharsets(Face, nullptr), 0);
  // No such face: only "Default", and the answer is its index.
  EXPECT_EQ(FillFontCharsets(QStringLiteral("No Such Face Here"), &Sets), 0);
  // Sets still held the character sets of the previous face, so the exact match also shows that
  // the list is cleared before it is filled.
  EXPECT_EQ(Sets.Names, QStringList{QStringLiteral("Default")});
  EXPECT_EQ(Sets.Objects, QList<int>{1});
}

// Writes a bitmap font with a single letter to a temporary file and registers it, so the test does
// not depend on a raster face being installed.
TEST(FontHelpers, ARasterFaceHasOnlyTheDefaultCharset) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("raster.bdf"));
  QFile F(Path);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write("STARTFONT 2.1\n"
          "FONT -tavex-TavexRaster-Medium-R-Normal--8-80-75-75-C-50-ISO10646-1\n"
          "SIZE 8 75 75\nFONTBOUNDINGBOX 5 8 0 -1\n"
          "STARTPROPERTIES 4\nFAMILY_NAME \"TavexRaster\"\nFONT_ASCENT 7\nFONT_DESCENT 1\nDEFAULT_CHAR 65\n"
          "ENDPROPERTIES\nCHARS 1\n"
          "STARTCHAR A\nENCODING 65\nSWIDTH 625 0\nDWIDTH 5 0\nBBX 5 8 0 -1\nBITMAP\n"
          "20\n50\n88\n88\nF8\n88\n88\n00\nENDCHAR\nENDFONT\n");
  // Closing writes out buffered data, so the font loader finds the complete file when it opens the
  // path on its own.
  F.close();
  const int Id = QFontDatabase::addApplicationFont(Path);
  ASSERT_GE(Id, 0) << "the toolkit reads bitmap fonts";
  // The family name is taken from the font database, because that is the name under which
  // FontFamilyKind will look for it.
  const QStringList Families = QFontDatabase::applicationFontFamilies(Id);
  ASSERT_FALSE(Families.isEmpty());
  // The face is installed but not smoothly scalable, so the answer comes before any font table is
  // read.
  EXPECT_EQ(FontFamilyKind(Families[0]), 2);
  TFontNameList Sets;
  EXPECT_EQ(FillFontCharsets(Families[0], &Sets), 0);
  EXPECT_EQ(Sets.Names, QStringList{QStringLiteral("Default")});
  // Application fonts are registered for the whole process, so the face is removed to keep it out
  // of the family list other tests see.
  QFontDatabase::removeApplicationFont(Id);
}

}  // namespace
}  // namespace tavex
