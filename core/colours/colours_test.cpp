/*
 * Checks the colour scales, the web palette, the conversion between RGB and HSB, colour mixing and
 * the menu colours. Expected values come from tables in the tests, from a second function that has
 * to agree with the first, or from the application's palette where a theme decides the colour.
 * Split and IsRgb break a colour into its channels, so that tests can compare with a tolerance and
 * a failure shows readable numbers. The tests hand no state to one another.
 */
#include "core/colours/colours.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <cmath>

namespace tavex {
namespace {

struct Rgb {
  int R, G, B;
};
Rgb Split(TColor c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }
::testing::AssertionResult IsRgb(TColor c, int r, int g, int b) {
  const Rgb x = Split(c);
  if (x.R == r && x.G == g && x.B == b) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << x.R << "," << x.G << "," << x.B << ") instead of (" << r << "," << g
                                       << "," << b << ")";
}

TEST(ColourScales, NamesAndSizesOfAll51) {
  const struct {
    int entries;
    const char* name;
  } scales[] = {
      {256, "Стандартные цвета"}, {216, "Цвета Web"}, {256, "Цвета Window"}, {256, "Цвета Max OS"},
      {2, "Серые тона"}, {25, "Щедрый урожай"}, {21, "Пастель"}, {25, "Минералы"}, {15, "Фрукты и овощи"},
      {13, "Холодные тона"}, {15, "Теплые тона"}, {13, "Осенние листья"}, {23, "Экваториальные леса"},
      {19, "В открытом море"}, {13, "Красные цвета"}, {13, "Оранжевые цвета"}, {13, "Желтые цвета"},
      {13, "Зеленовато-желтые цвета"}, {13, "Зеленые цвета"}, {13, "Зеленовато-синие цвета"},
      {13, "Циановые цвета"}, {13, "Синие цвета"}, {13, "Пурпурные цвета"}, {13, "Фиолетовые цвета"},
      {13, "Синие и красные тона"}, {13, "Серые и красные тона"}, {13, "Синие и оранжевые тона"},
      {13, "Пурпурные и оранжевые тона"}, {13, "Зеленые и красные тона"}, {13, "Зеленые и оранжевые тона"},
      {13, "Коричневые и сине-зеленые тона"}, {13, "Фиолетовые и зеленые тона"},
      {13, "Цианистые и красные тона"}, {13, "Цианистые и оранжевые тона"},
      {13, "Желтые, оранжевые и красные тона"}, {13, "Бежево-коричневые тона"},
      {13, "Красные, пурпурные и синие тона"}, {13, "Зеленые, цианистые и синие тона"},
      {13, "Желтые, зеленые и темно-синие тона"}, {13, "Возвышенность 1"}, {13, "Возвышенность 2"},
      {7, "Рельеф"}, {10, "Мировой рельеф"}, {13, "Высота на уровне моря"}, {7, "Радуга"}, {13, "Полный спектр"},
      {7, "Цветовой круг"}, {13, "Осадки"}, {13, "Температура"}, {13, "Поверхность земли 1"},
      {13, "Поверхность земли 2"},
  };
  // The loop below runs to 51 and indexes this table, so a missing row has to stop the build
  // instead of reading past the end.
  static_assert(std::size(scales) == 51);
  for (int s = 0; s < 51; ++s) {
    EXPECT_EQ(ColorScaleEntryCount(s), scales[s].entries) << s;
    EXPECT_EQ(GetColorScaleName(s), QString::fromUtf8(scales[s].name)) << s;
  }
  EXPECT_EQ(GetColorScaleName(51), QString());
  EXPECT_EQ(GetColorScaleName(-1), QString());
  EXPECT_EQ(ColorScaleEntryCount(51), 0);
}

TEST(ColourScales, EveryScaleHitsItsEntriesAndInterpolatesGradients) {
  for (int s = 0; s < 51; ++s) {
    // The last index, which is also the number of gaps between entries: entry k sits at k / n, so
    // with 13 entries entry 3 is at 3 / 12 = 0.25.
    const int n = ColorScaleEntryCount(s) - 1;
    EXPECT_EQ(GetScaleColor(s, 0), ColorScaleEntry(s, 0)) << s;
    EXPECT_EQ(GetScaleColor(s, 1), ColorScaleEntry(s, n)) << s;
    EXPECT_EQ(GetScaleColor(s, -0.5), ColorScaleEntry(s, 0)) << s;
    EXPECT_EQ(GetScaleColor(s, 7.0), ColorScaleEntry(s, n)) << s;
    // The pair (0, 1) means the start of the scale and (1, 0) its end, so a zero second number
    // must not lead to a division by zero.
    EXPECT_EQ(GetScaleColorByRatio(0, 1, s), ColorScaleEntry(s, 0)) << s;
    EXPECT_EQ(GetScaleColorByRatio(1, 0, s), ColorScaleEntry(s, n)) << s;
    for (int k = 0; k < n; ++k) {
      // A quarter of the way from entry k to entry k + 1.
      const double t = (k + 0.25) / n;
      const Rgb got = Split(GetScaleColor(s, t));
      const Rgb a = Split(ColorScaleEntry(s, k));
      const Rgb b = Split(ColorScaleEntry(s, k + 1));
      // Scales 0 to 3 are palettes: the position falls back to entry k, because blending with
      // entry k + 1 could give a colour the palette does not hold.
      if (s <= 3) {
        EXPECT_EQ(GetScaleColor(s, t), ColorScaleEntry(s, k)) << s << " " << k;
        continue;
      }
      // Rounding to a whole channel is off by 0.5 at most, and the 1e-9 covers floating-point
      // noise at an exact half. A channel going from 2 to 0 wants 1.5 here, and both 1 and 2 pass.
      EXPECT_NEAR(got.R, a.R * 0.75 + b.R * 0.25, 0.5 + 1e-9) << s << " " << k;
      EXPECT_NEAR(got.G, a.G * 0.75 + b.G * 0.25, 0.5 + 1e-9) << s << " " << k;
      EXPECT_NEAR(got.B, a.B * 0.75 + b.B * 0.25, 0.5 + 1e-9) << s << " " << k;
    }
  }
}

TEST(ColourScales, RowsWithKnownColours) {
  // Gray: white to black, 127.5 rounds to even.
  EXPECT_TRUE(IsRgb(GetScaleColor(ColorRowGray, 0.5), 128, 128, 128));
  EXPECT_TRUE(IsRgb(GetScaleColor(ColorRowGray, 0), 255, 255, 255));
  EXPECT_TRUE(IsRgb(GetScaleColor(ColorRowGray, 1), 0, 0, 0));
  // Palettes take an entry without interpolation.
  EXPECT_EQ(GetScaleColor(ColorRowNone, 0.5), ColorScaleEntry(ColorRowNone, 127));

  const Rgb rainbow[] = {{255, 0, 0}, {255, 128, 0}, {255, 255, 0}, {0, 128, 0}, {0, 255, 255}, {0, 0, 255}, {128, 0, 128}};
  const Rgb hueCycle[] = {{0, 0, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}, {255, 0, 0}, {255, 0, 255}, {0, 0, 255}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_TRUE(IsRgb(ColorScaleEntry(ColorRowRainbow, i), rainbow[i].R, rainbow[i].G, rainbow[i].B)) << i;
    EXPECT_TRUE(IsRgb(ColorScaleEntry(ColorRowHueCycle, i), hueCycle[i].R, hueCycle[i].G, hueCycle[i].B)) << i;
  }
  EXPECT_TRUE(IsRgb(GetScaleColor(ColorRowBlueRed, 0), 23, 0, 220));
  // White has to come from an entry in the middle: blending the two ends directly would give about
  // (121, 0, 110).
  EXPECT_TRUE(IsRgb(GetScaleColor(ColorRowBlueRed, 0.5), 255, 255, 255));
  EXPECT_TRUE(IsRgb(GetScaleColor(ColorRowBlueRed, 1), 219, 0, 0));
  EXPECT_TRUE(IsRgb(GetScaleColor(ColorRowRed, 0), 254, 225, 225));
  EXPECT_TRUE(IsRgb(GetScaleColor(ColorRowRed, 1), 99, 0, 0));

  // Palette 0: 16 standard colours, 12 hue ramps of 16, 48 greys.
  EXPECT_TRUE(IsRgb(ColorScaleEntry(0, 1), 128, 0, 0));
  EXPECT_TRUE(IsRgb(ColorScaleEntry(0, 15), 255, 255, 255));
  // The first ramp fills 16 to 31: blue climbs to 255 at index 23, then red and green rise
  // together towards white, up to 226 at index 31.
  EXPECT_TRUE(IsRgb(ColorScaleEntry(0, 16), 0, 0, 31));
  EXPECT_TRUE(IsRgb(ColorScaleEntry(0, 17), 0, 0, 63));
  EXPECT_TRUE(IsRgb(ColorScaleEntry(0, 23), 0, 0, 255));
  EXPECT_TRUE(IsRgb(ColorScaleEntry(0, 24), 28, 28, 255));
  EXPECT_TRUE(IsRgb(ColorScaleEntry(0, 31), 226, 226, 255));
  // The greys start after the 16 standard colours and the ramps, at 16 + 12 * 16 = 208, and 48 of
  // them end at 255.
  EXPECT_TRUE(IsRgb(ColorScaleEntry(0, 208), 5, 5, 5));
  EXPECT_TRUE(IsRgb(ColorScaleEntry(0, 255), 249, 249, 249));
  // Palette 2: the static colours first and last.
  EXPECT_TRUE(IsRgb(ColorScaleEntry(2, 8), 192, 220, 192));
  EXPECT_TRUE(IsRgb(ColorScaleEntry(2, 9), 166, 202, 240));
  EXPECT_TRUE(IsRgb(ColorScaleEntry(2, 246), 255, 251, 240));
  EXPECT_TRUE(IsRgb(ColorScaleEntry(2, 255), 255, 255, 255));
  // Palette 3: the cube from white down to (0, 0, 51), the ramps, black.
  EXPECT_TRUE(IsRgb(ColorScaleEntry(3, 0), 255, 255, 255));
  EXPECT_TRUE(IsRgb(ColorScaleEntry(3, 1), 255, 255, 204));
  EXPECT_TRUE(IsRgb(ColorScaleEntry(3, 214), 0, 0, 51));
  // In the web cube index 215 is black; here the first ramp starts there and black moves to 255,
  // so one index cannot serve both palettes.
  EXPECT_TRUE(IsRgb(ColorScaleEntry(3, 215), 238, 0, 0));
  EXPECT_TRUE(IsRgb(ColorScaleEntry(3, 245), 238, 238, 238));
  EXPECT_TRUE(IsRgb(ColorScaleEntry(3, 255), 0, 0, 0));

  // No scale: black, and random colours instead.
  EXPECT_EQ(GetScaleColor(51, 0.3), clBlack);
  EXPECT_EQ(GetScaleColorByRatio(0, 0, ColorRowRainbow), clBlack);
  // A zero high byte marks a plain RGB value, as system colours carry flags there. The cast to
  // unsigned keeps the shift from copying a sign bit down.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(static_cast<uint32_t>(RandomScaleColor(51)) >> 24, 0u);
  for (int i = 0; i < 50; ++i) {
    const TColor c = RandomScaleColor(ColorRowGray);
    EXPECT_TRUE(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c));
  }
}

TEST(Colours, WebPalette) {
  // Independently: six levels per channel, blue fastest, from white down.
  const int levels[] = {255, 204, 153, 102, 51, 0};
  // Follows the nesting of the loops: with r, g and b as positions in levels, k = 36 * r + 6 * g +
  // b, so the last colour is 5 * 36 + 5 * 6 + 5 = 215.
  int k = 0;
  for (int r : levels)
    for (int g : levels)
      for (int b : levels) {
        EXPECT_TRUE(IsRgb(GetWebPaletteColor(k), r, g, b)) << k;
        EXPECT_EQ(ColorScaleEntry(ColorRowWeb, k), GetWebPaletteColor(k)) << k;
        ++k;
      }
  EXPECT_TRUE(IsRgb(GetWebPaletteColor(1), 255, 255, 204));
  EXPECT_EQ(GetWebPaletteColor(215), clBlack);
  // Out of range gives clNone and not clBlack, because black is a real entry at 215.
  EXPECT_EQ(GetWebPaletteColor(216), clNone);
  EXPECT_EQ(GetWebPaletteColor(-1), clNone);
}

TEST(Colours, HsbAgainstColorsys) {
  // Expected values from python3 colorsys.rgb_to_hsv (h*360, s*255, v*255).
  const struct {
    int r, g, b;
    double hue, saturation, brightness;
  } toHsb[] = {
      {255, 0, 0, 0.000, 255.000, 255.000},     {0, 255, 0, 120.000, 255.000, 255.000},
      {0, 0, 255, 240.000, 255.000, 255.000},   {255, 255, 0, 60.000, 255.000, 255.000},
      {0, 255, 255, 180.000, 255.000, 255.000}, {255, 0, 255, 300.000, 255.000, 255.000},
      {128, 128, 128, 0.000, 0.000, 128.000},   {0, 0, 0, 0.000, 0.000, 0.000},
      {255, 255, 255, 0.000, 0.000, 255.000},   {255, 128, 0, 30.118, 255.000, 255.000},
      {200, 100, 50, 20.000, 191.250, 200.000}, {17, 34, 51, 210.000, 170.000, 51.000},
      {250, 10, 200, 312.500, 244.800, 250.000}, {10, 250, 11, 120.250, 244.800, 250.000},
      {123, 45, 67, 343.077, 161.707, 123.000}, {1, 2, 3, 210.000, 170.000, 3.000},
      {240, 248, 255, 208.000, 15.000, 255.000}, {99, 0, 0, 0.000, 255.000, 99.000},
      {23, 0, 220, 246.273, 255.000, 220.000},  {198, 211, 239, 220.976, 43.745, 239.000},
      {255, 0, 1, 359.765, 255.000, 255.000},   {254, 0, 255, 299.765, 255.000, 255.000},
  };
  for (const auto& c : toHsb) {
    const THSB hsb = RGBToHSB(RGB(c.r, c.g, c.b));
    // The table has 359.765 for (255, 0, 1). A returned hue of 0 differs by 359.765 at first, and
    // the shorter way round makes that 0.235.
    double hueError = std::fabs(hsb.Hue - c.hue);
    hueError = std::min(hueError, 360 - hueError);  // hue is on a circle
    EXPECT_LE(hueError, 1.0) << c.r << "," << c.g << "," << c.b << " hue " << hsb.Hue;
    EXPECT_LE(std::fabs(hsb.Saturation - c.saturation), 1.0) << c.r << "," << c.g << "," << c.b;
    EXPECT_LE(std::fabs(hsb.Brightness - c.brightness), 1.0) << c.r << "," << c.g << "," << c.b;
    EXPECT_GE(hsb.Hue, 0);
    // A hue that rounds up to 360 has to come back as 0.
    EXPECT_LT(hsb.Hue, 360);
  }

  // Expected values from python3 colorsys.hsv_to_rgb (h/360, s/255, v/255) * 255.
  const struct {
    int hue, saturation, brightness;
    double r, g, b;
  } toRgb[] = {
      {0, 255, 255, 255.000, 0.000, 0.000},     {120, 255, 255, 0.000, 255.000, 0.000},
      {240, 255, 255, 0.000, 0.000, 255.000},   {60, 128, 200, 200.000, 200.000, 99.608},
      {30, 255, 255, 255.000, 127.500, 0.000},  {200, 100, 150, 91.176, 130.392, 150.000},
      {359, 255, 255, 255.000, 0.000, 4.250},   {300, 10, 250, 250.000, 240.196, 250.000},
      {45, 200, 100, 100.000, 80.392, 21.569},  {180, 255, 128, 0.000, 128.000, 128.000},
      {90, 1, 255, 254.500, 255.000, 254.000},  {270, 254, 1, 0.502, 0.004, 1.000},
      {15, 77, 33, 33.000, 25.526, 23.035},     {330, 180, 220, 220.000, 64.706, 142.353},
      {0, 0, 77, 77.000, 77.000, 77.000},       {360, 255, 255, 255.000, 0.000, 0.000},
  };
  for (const auto& c : toRgb) {
    THSB hsb;
    hsb.Hue = static_cast<int16_t>(c.hue);
    hsb.Saturation = static_cast<uint8_t>(c.saturation);
    hsb.Brightness = static_cast<uint8_t>(c.brightness);
    const Rgb got = Split(HSBToRGB(hsb));
    EXPECT_LE(std::fabs(got.R - c.r), 1.0) << c.hue << "," << c.saturation << "," << c.brightness;
    EXPECT_LE(std::fabs(got.G - c.g), 1.0) << c.hue << "," << c.saturation << "," << c.brightness;
    EXPECT_LE(std::fabs(got.B - c.b), 1.0) << c.hue << "," << c.saturation << "," << c.brightness;
  }
}

TEST(Colours, HsbRoundTripsAndOutOfRangeHue) {
  // Through HSB and back: exact for greys, close for the rest (the hue keeps whole degrees).
  for (int r = 0; r < 256; r += 15)
    for (int g = 0; g < 256; g += 15)
      for (int b = 0; b < 256; b += 15) {
        const Rgb back = Split(HSBToRGB(RGBToHSB(RGB(r, g, b))));
        EXPECT_LE(std::abs(back.R - r) + std::abs(back.G - g) + std::abs(back.B - b), 10) << r << "," << g << "," << b;
        // Brightness is the largest channel itself, so that one survives the trip without loss
        // while the other two may drift.
        EXPECT_EQ(std::max({back.R, back.G, back.B}), std::max({r, g, b}));
      }
  // A hue off the circle is read on it instead of giving an unset colour.
  THSB hsb;
  hsb.Hue = 420;
  hsb.Saturation = 255;
  hsb.Brightness = 255;
  THSB same = hsb;
  same.Hue = 60;
  EXPECT_EQ(HSBToRGB(hsb), HSBToRGB(same));
  // Negative hues wrap upwards: -120 + 360 = 240. A bare % in C++ would leave -120.
  hsb.Hue = -120;
  same.Hue = 240;
  EXPECT_EQ(HSBToRGB(hsb), HSBToRGB(same));

  // Saturation and brightness replaced, hue kept.
  const TColor pale = SetColorSaturationBrightness(clRed, 128, 200);
  EXPECT_EQ(RGBToHSB(pale).Hue, 0);
  // Brightness 200 becomes the largest channel, and the others are 200 * (1 - 128 / 255) = 99.6,
  // rounded to 100.
  EXPECT_TRUE(IsRgb(pale, 200, 100, 100));
}

TEST(Colours, MixingAndConversions) {
  // The mix cuts its 127.5 down to 127, whereas the grey scale above rounds the same value to 128.
  EXPECT_TRUE(IsRgb(MixColors(clWhite, clBlack, 1, 1), 127, 127, 127));
  EXPECT_EQ(MixColors(RGB(10, 20, 30), clWhite, 0, 0), RGB(10, 20, 30));
  EXPECT_TRUE(IsRgb(MixColors(RGB(0, 0, 0), RGB(30, 60, 90), 2, 1), 10, 20, 30));
  EXPECT_TRUE(IsRgb(MixColorsWeighted(RGB(0, 0, 0), RGB(10, 10, 10), 0.5, 0.5), 5, 5, 5));
  // The weights are divided by their sum, so they need not add up to 1: 255 * 1 / 3 = 85.
  EXPECT_TRUE(IsRgb(MixColorsWeighted(RGB(0, 0, 0), RGB(255, 255, 255), 2.0, 1.0), 85, 85, 85));
  EXPECT_EQ(MixColorsWeighted(clRed, clBlue, 0, 0), clRed);
  // Negative weights cannot carry a channel into its neighbour.
  EXPECT_TRUE(IsRgb(MixColors(clWhite, clBlack, 3, -1), 255, 255, 255));

  // Scale 51 does not exist, so the two colours are mixed; with a real scale they are ignored. The
  // scale number stands between the two weights in the argument list, which is easy to get wrong.
  EXPECT_EQ(ScaleOrMixColor(clWhite, clBlack, 1, 51, 1), MixColors(clWhite, clBlack, 1, 1));
  EXPECT_EQ(ScaleOrMixColor(clWhite, clBlack, 1, ColorRowGray, 3), GetScaleColorByRatio(1, 3, ColorRowGray));

  EXPECT_EQ(SwapRedBlue(RGB(1, 2, 3)), RGB(3, 2, 1));
  // A TColor keeps red in its low byte and ARGB keeps blue there, so the channels change places
  // and a full alpha is added.
  EXPECT_EQ(ColorToARGB(RGB(0x12, 0x34, 0x56)), 0xFF123456u);

  // System colours resolve through the application's palette.
  const QColor base = QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
  // Compared with the live palette and not with fixed numbers, so the test holds under any desktop
  // theme.
  EXPECT_TRUE(IsRgb(ColorToRGB(clWindow), base.red(), base.green(), base.blue()));
  EXPECT_EQ(ColorToARGB(clWindow), 0xFF000000u | (static_cast<uint32_t>(base.rgb()) & 0xFFFFFFu));
  EXPECT_EQ(ColorToRGB(RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_TRUE(IsSystemColor(clBtnFace));
  EXPECT_FALSE(IsSystemColor(clNone));
}

TEST(Colours, MenuColours) {
  EXPECT_TRUE(MenuThemesEnabled());
  // The system constants are compared unresolved, so the function must return clWindow itself and
  // leave the palette lookup to the caller.
  EXPECT_EQ(MenuBackgroundColor(false), clWindow);
  EXPECT_EQ(MenuSelectedColor(false), RGB(198, 211, 239));
  EXPECT_EQ(MenuSelectedFrameColor(false), RGB(49, 105, 198));
  EXPECT_EQ(MenuSelectedTextColor(false), clBlack);
  EXPECT_EQ(MenuBarColor(false), clBtnFace);
  EXPECT_EQ(MenuBackgroundColor(true), clMenu);
  // One part highlight to two parts menu. With true the selection follows the system colours, with
  // false it is a fixed light blue.
  EXPECT_EQ(MenuSelectedColor(true), MixColors(clHighlight, clMenu, 1, 2));
  EXPECT_EQ(MenuSelectedFrameColor(true), clHighlight);
  EXPECT_EQ(MenuDisabledTextColor(true), clGrayText);
}

}  // namespace
}  // namespace tavex
