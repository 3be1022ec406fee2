/*
 * Drives a picker in a real, shown window through its public setters and through simulated keys
 * and clicks. The fixture gives each test a new 300 by 266 picker whose OnChange handler counts
 * into Changes. The tests follow one colour as it passes between the pages, the sliders and the
 * palette grid, then check palette navigation, layout, deferred loading and rendering. The visual
 * style switch is shared by the whole process, so the fixture turns it back on after a test.
 */
#include "controls/colors/color_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cmath>

#include "controls/colors/test_pictures.h"
#include "controls/kit/themes.h"

namespace tavex {
namespace {

// Window is a member and C a plain pointer, because Qt deletes the picker together with its parent
// window. The handler captures the fixture, which outlives both.
class ColorControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    Window.setGeometry(40, 40, 320, 290);
    C = new TColorControls(&Window);
    C->setGeometry(4, 4, 300, 266);
    C->OnChange = [this](QObject*) { ++Changes; };
    Window.show();
    Window.activateWindow();
    // A failed wait ends the set-up here, so no test goes on to send keys or grab pictures from a
    // window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    QCoreApplication::processEvents();
  }
  // Runs even when an assertion stops PagesInBothLooks halfway through its classic pass, so later
  // tests start with visual styles on.
  void TearDown() override { SetUseVisualStyles(true); }
  QWidget Window;
  TColorControls* C = nullptr;
  int Changes = 0;
};

// Pushes pure red through five modes on three pages. Red sits in the low byte of a TColor, so
// 0x0000FF is red and not blue.
TEST_F(ColorControlsTest, EachModeShowsItsPageWithTheValuePushedIn) {
  EXPECT_EQ(C->VisiblePage(), 1) << "page 1 until the mode is set";
  EXPECT_EQ(C->ColorValue(), 0xFFFFFF);
  C->SetColorValue(0x0000FF);
  EXPECT_EQ(Changes, 1);
  struct TCase {
    TColorControlType Type;
    int Page;
  };
  for (const TCase K : {TCase{ctHSBBrightness, 1}, TCase{ctHSBWheel, 1}, TCase{ct3DAdditive, 3},
                        TCase{ct3DSubtractive, 3}, TCase{ctHSBHue, 2}}) {
    C->SetColorControlType(K.Type);
    EXPECT_EQ(C->ColorControlType(), K.Type);
    EXPECT_EQ(C->VisiblePage(), K.Page) << K.Type;
    EXPECT_EQ(C->ColorValue(), 0x0000FF) << "pure red survives every page: " << K.Type;
  }
  C->SetColorControlType(ctHSBWheel);
  EXPECT_EQ(C->ColorCircle1()->ColorCircleType(), ccCircle);
  EXPECT_EQ(C->ColorCircle1()->Value(), 0x0000FF);
  C->SetColorControlType(ctHSBBrightness);
  EXPECT_EQ(C->ColorCircle1()->ColorCircleType(), ccHorizontalBar);
  C->SetColorControlType(ct3DSubtractive);
  EXPECT_TRUE(C->ColorCube()->Decremental());
  EXPECT_EQ(C->ColorCube()->Value(), 0x0000FF);
  // The cube's slider darkens the colour.
  C->ColorMultiplier2()->SetValue(0.5);
  // Half of full red is 127.5, which rounds to 128, or 0x80.
  EXPECT_EQ(C->ColorValue(), 0x000080);
  // 255 re-applies the mode without changing it.
  C->SetColorControlType(255);
  EXPECT_EQ(C->ColorControlType(), ct3DSubtractive);
}

// Picks a palette cell, switches to the wheel and works out independently where the wheel's marker
// must be.
TEST_F(ColorControlsTest, PaletteColourCarriesOverToTheWheel) {
  C->SetColorControlType(ctPalette);
  EXPECT_EQ(C->VisiblePage(), 4);
  C->SetPaletteIndex(ColorRowRainbow);
  C->SetPaletteColorIndex(100);
  // The index counts along the rows of a 16 column grid: 100 is column 4 of row 6.
  const TColor Chosen = C->PaletteCellColor(100 % 16, 100 / 16);
  EXPECT_EQ(C->ColorValue(), Chosen);
  EXPECT_EQ(C->PaletteColorIndex(), 100);
  C->SetColorControlType(ctHSBWheel);
  TColorCircle* W = C->ColorCircle1();
  const THSB HSB = RGBToHSB(Chosen);
  const TEdgeRect F = W->FieldRect();
  const int R = std::min(F.Width() / 2, F.Height() / 2);
  // Hue is the angle and saturation the share of the radius, with 255 at the rim. The sine is
  // subtracted below because screen Y grows downwards. One pixel of tolerance covers rounding.
  const double A = HSB.Hue * 3.14159265358979 / 180, Rad = HSB.Saturation / 255.0 * R;
  EXPECT_NEAR(W->CurentPosition().x(), std::cos(A) * Rad + F.Width() / 2, 1);
  EXPECT_NEAR(W->CurentPosition().y(), F.Height() / 2 - std::sin(A) * Rad, 1);
  EXPECT_EQ(W->Value(), Chosen);
  EXPECT_DOUBLE_EQ(C->ColorMultiplier1()->Value(), HSB.Brightness / 255.0);
}

// Walks the grid across the edges of a palette that doesn't fill all 16 rows, where the row, the
// column and the palette can change together.
TEST_F(ColorControlsTest, WebPaletteKeepsToItsCells) {
  C->SetColorControlType(ctPalette);
  C->SetPaletteIndex(0);
  C->SetPaletteColorIndex(230);  // row 14, column 6
  EXPECT_EQ(C->PaletteColorIndex(), 230);
  C->SetPaletteIndex(ColorRowWeb);
  // Index 230 lies past the web palette's last cell, so the row is pulled back from 14 to 13 while
  // column 6 stays, giving index 214.
  EXPECT_EQ(C->DrawGrid()->Row(), 13);
  EXPECT_EQ(C->DrawGrid()->Col(), 6);
  EXPECT_EQ(C->ColorValue(), GetWebPaletteColor(13 * 16 + 6));
  // One web colour per cell, the last at 215; cells after it are refused.
  EXPECT_EQ(C->PaletteCellColor(7, 13), GetWebPaletteColor(215));
  EXPECT_TRUE(C->IsOutOfPalette(216));
  C->SetPaletteColorIndex(250);
  // The refused 250 leaves the earlier selection, 214, in place.
  EXPECT_EQ(C->PaletteColorIndex(), 13 * 16 + 6);
  C->DrawGrid()->setFocus();
  C->SetPaletteColorIndex(215);
  QTest::keyClick(C->DrawGrid(), Qt::Key_Right);
  // Right from the last used cell, 215, opens the next palette at its first cell.
  EXPECT_EQ(C->PaletteIndex(), 2);
  EXPECT_EQ(C->PaletteColorIndex(), 0);
  EXPECT_EQ(C->ColorValue(), C->PaletteCellColor(0, 0));
  // Left from the first cell goes back to the web palette's last one.
  QTest::keyClick(C->DrawGrid(), Qt::Key_Left);
  EXPECT_EQ(C->PaletteIndex(), 1);
  EXPECT_EQ(C->PaletteColorIndex(), 215);
  // Down from the last row of a column steps to the next palette.
  C->SetPaletteColorIndex(12 * 16 + 9);
  QTest::keyClick(C->DrawGrid(), Qt::Key_Down);
  EXPECT_EQ(C->PaletteIndex(), 2);
  EXPECT_EQ(C->DrawGrid()->Row(), 0);
  EXPECT_EQ(C->DrawGrid()->Col(), 9);
  QTest::keyClick(C->DrawGrid(), Qt::Key_PageUp);
  EXPECT_EQ(C->PaletteIndex(), 1);
  // The last cell of the last palette stays.
  C->SetPaletteIndex(ColorScaleCount - 1);
  // 255 is the last cell of a full 16 by 16 palette, and there is no further palette to step to.
  C->SetPaletteColorIndex(255);
  QTest::keyClick(C->DrawGrid(), Qt::Key_Right);
  EXPECT_EQ(C->PaletteIndex(), ColorScaleCount - 1);
  EXPECT_EQ(C->PaletteColorIndex(), 255);
  // A click takes the cell's colour.
  QTest::mouseClick(C->DrawGrid(), Qt::LeftButton, {}, C->DrawGrid()->CellRect(3, 2).center());
  // Column 3 of row 2 is 2 * 16 + 3 = 35.
  EXPECT_EQ(C->PaletteColorIndex(), 35);
  EXPECT_EQ(C->ColorValue(), C->PaletteCellColor(3, 2));
}

// The slider ends 2 pixels from the right edge: 272 + 26 = 298 of 300.
TEST_F(ColorControlsTest, LayoutFollowsTheWidth) {
  EXPECT_EQ(C->ColorCircle1()->geometry(), QRect(2, 2, 266, 262));
  EXPECT_EQ(C->ColorMultiplier1()->geometry(), QRect(272, 2, 26, 262));
  EXPECT_EQ(C->DrawGrid()->geometry(), QRect(4, 32, 291, 227));
  EXPECT_EQ(C->DrawGrid()->DefaultColWidth(), 17);
  EXPECT_EQ(C->DrawGrid()->DefaultRowHeight(), 13);
  C->resize(161, 266);
  // At 161 pixels wide the slider shrinks from 26 to 14. It starts at 145 and ends at 159, keeping
  // the 2 pixel margin, and the circle takes the 143 pixels from 2 up to it.
  EXPECT_EQ(C->ColorMultiplier1()->width(), 14);
  EXPECT_EQ(C->ColorMultiplier1()->x(), 161 - 16);
  EXPECT_EQ(C->ColorCircle1()->width(), 161 - 2 - 16);
  EXPECT_EQ(C->ColorCircle2()->width(), 14);
  EXPECT_EQ(C->ColorMultiplier2()->x(), 161 - 16);
}

// Between BeginLoading and Loaded a new value is stored and can be read back, but it raises no
// OnChange and doesn't reach the cube until Loaded passes it on.
TEST_F(ColorControlsTest, ValueSetWhileLoadingWaitsForLoaded) {
  C->SetColorControlType(ct3DAdditive);
  C->BeginLoading();
  C->SetColorValue(0x00FF00);
  EXPECT_EQ(C->ColorValue(), 0x00FF00);
  EXPECT_EQ(Changes, 0);
  EXPECT_NE(C->ColorCube()->Value(), 0x00FF00);
  C->Loaded();
  EXPECT_EQ(C->ColorCube()->Value(), 0x00FF00);
}

TEST_F(ColorControlsTest, PagesInBothLooks) {
  testing::TTestPictures Pictures;
  const char* Names[6] = {"hue", "brightness", "wheel", "rgb", "cmy", "palette"};
  for (const bool Themed : {true, false}) {
    SetUseVisualStyles(Themed);
    C->SetColorValue(RGB(40, 160, 90));
    // The mode number also indexes Names, so the names must stay in the order of the modes.
    for (int Mode = ctHSBHue; Mode <= ctPalette; ++Mode) {
      C->SetColorControlType(Mode);
      C->SetColorControlType(255);
      if (Mode == ctPalette) C->SetPaletteIndex(ColorRowSpectrum);
      C->Page(C->VisiblePage())->update();
      for (QWidget* W : C->findChildren<QWidget*>()) W->update();
      const QImage Shot = Pictures.Save(C, QStringLiteral("color_controls_%1_%2.png")
                                               .arg(QLatin1String(Names[Mode]))
                                               .arg(Themed ? QStringLiteral("themed") : QStringLiteral("classic")));
      ASSERT_FALSE(Shot.isNull());
      EXPECT_EQ(Shot.size(), QSize(300, 266));
      // Each page shows colour: many distinct pixels.
      QSet<QRgb> Seen;
      // Sampling each third pixel both ways gives 100 * 89 = 8900 samples. An unpainted page would
      // show just a handful of distinct colours.
      for (int Y = 0; Y < Shot.height(); Y += 3)
        for (int X = 0; X < Shot.width(); X += 3) Seen.insert(Shot.pixel(X, Y));
      EXPECT_GT(Seen.size(), 40) << Names[Mode] << " " << Themed;
    }
    // Leaves the palette page, so the next pass sets its starting colour with the hue page active.
    C->SetColorControlType(ctHSBHue);
  }
}

}  // namespace
}  // namespace tavex
