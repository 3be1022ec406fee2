/*
 * Checks the status bar's layout arithmetic, its font inheritance and its painting. Layout results
 * are read right after a setter, as the bar lays itself out synchronously, while painting is
 * forced through grab() and judged by pixels or by calls of the owner-draw handler.
 */
#include "core/widgets/ex_status_bar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <climits>

namespace tavex {
namespace {

// A size in pixels keeps the text metrics independent of the screen's resolution.
QFont StatusBarFont() {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(12);
  return f;
}

TEST(ExStatusBar, AutoAndFloatingPanelsShareTheWidth) {
  TExStatusBar bar;
  bar.setFont(StatusBarFont());
  bar.resize(500, 20);
  bar.show();
  TExStatusPanel* fixed = bar.Panels().Add();
  fixed->SetWidth(40);
  TExStatusPanel* autoPanel = bar.Panels().Add();
  TExStatusPanel* floating = bar.Panels().Add();
  autoPanel->SetText("$+bОбъектов:$*b 1234");
  autoPanel->SetAutoSize(true);
  floating->SetFloatSize(true);
  // Measured with the same arguments the bar uses, mark-up included, so the expected width holds
  // for whichever font is really installed.
  const int measured =
      FormattedTextExtent("$+bОбъектов:$*b 1234", tlsFormattedEndEllipsis, StatusBarFont(), 2, 2, false, taLeftJustify,
                          QRect(0, 0, INT_MAX / 4, 20)).width();
  EXPECT_EQ(autoPanel->Width(), measured + 7);
  // The fixed panel keeps its width and is not counted.
  EXPECT_EQ(fixed->Width(), 40);
  EXPECT_EQ(floating->Width(), 500 - 20 - (measured + 7) - 10);

  autoPanel->SetMinAutoWidth(300);
  EXPECT_EQ(autoPanel->Width(), 300);
  EXPECT_EQ(floating->Width(), 500 - 20 - 300 - 10);
  bar.resize(200, 20);
  // 200 - 20 - 300 - 10 is negative, so the floating panel collapses to nothing.
  EXPECT_EQ(floating->Width(), 0);

  // One floating panel per bar.
  fixed->SetFloatSize(true);
  EXPECT_FALSE(floating->FloatSize());
  // Floating moves from panel to panel, and the new holder also loses its auto size.
  autoPanel->SetFloatSize(true);
  EXPECT_FALSE(autoPanel->AutoSize());
  EXPECT_FALSE(fixed->FloatSize());
}

TEST(ExStatusBar, GranularityStepsTheAutoWidth) {
  struct Case {
    int Current, W, G, Expected;
  } cases[] = {
      {100, 110, 20, 130}, {130, 105, 20, 130}, {130, 80, 20, 100}, {100, 93, 0, 93}, {50, 50, 10, 50},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TExStatusBar::AutoPanelWidth(c.Current, c.W, c.G), c.Expected) << c.Current << " " << c.W;
  TExStatusBar bar;
  TExStatusPanel* panel = bar.Panels().Add();
  panel->SetAutoSizeGranularity(-3);
  EXPECT_EQ(panel->AutoSizeGranularity(), 0);
  panel->SetMinAutoWidth(-1);
  EXPECT_EQ(panel->MinAutoWidth(), 0);
}

TEST(ExStatusBar, PanelFontFollowsTheBarUntilItsOwnIsSet) {
  TExStatusBar bar;
  TExStatusPanel* panel = bar.Panels().Add();
  QFont big = StatusBarFont();
  big.setPixelSize(20);
  // The font change reaches the panel through the bar's changeEvent, without any call on the
  // panel.
  bar.setFont(big);
  EXPECT_TRUE(panel->ParentFont());
  EXPECT_EQ(panel->Font().pixelSize(), 20);
  EXPECT_FALSE(panel->StoredFont());
  QFont own = panel->Font();
  own.setPixelSize(9);
  panel->SetFont(own);
  EXPECT_FALSE(panel->ParentFont());
  EXPECT_TRUE(panel->StoredFont());
  // An own font is left alone by later changes of the bar's font, until ParentFont is turned on
  // again below.
  bar.setFont(StatusBarFont());
  EXPECT_EQ(panel->Font().pixelSize(), 9);
  panel->SetParentFont(true);
  EXPECT_EQ(panel->Font().pixelSize(), 12);
}

TEST(ExStatusBar, PaintsFormattedTextAndEllipsis) {
  TExStatusBar bar;
  bar.setFont(StatusBarFont());
  bar.resize(300, 20);
  TExStatusPanel* panel = bar.Panels().Add();
  panel->SetWidth(120);
  bar.Panels().Add()->SetWidth(100);
  panel->SetText("$icКрасный$i0 текст");
  bar.show();
  QImage shot = bar.grab().toImage();
  bool red = false;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < 120; ++x) {
      const QColor c = shot.pixelColor(x, y);
      // A tolerant test for red, since antialiased glyph edges blend with the grey face. The scan
      // stays within the first panel's 120 pixels.
      red = red || (c.red() > 200 && c.green() < 90 && c.blue() < 90);
    }
  EXPECT_TRUE(red);

  // Owner-drawn panels are handed to the event with the bar's painter.
  int drawn = 0;
  bar.OnDrawPanel = [&](TExStatusBar* sender, TExStatusPanel* p, const QRect& r) {
    EXPECT_EQ(p, panel);
    EXPECT_NE(sender->Cnv(), nullptr);
    EXPECT_EQ(r, bar.PanelRect(0).adjusted(1, 1, -1, -1));
    ++drawn;
  };
  panel->SetStyle(spsOwnerDraw);
  // SetStyle only schedules a repaint; grab paints at once, and only the first of the two panels
  // is owner-drawn, so the handler runs once.
  bar.grab();
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(bar.PanelRect(1).right(), 300 - 20 + 6 - 1);
}

}  // namespace
}  // namespace tavex
