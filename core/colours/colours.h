#pragma once
// Colours as the framework keeps them (0x00BBGGRR as a signed 32-bit value,
// system colours with the top byte 0xFF, so negative), the 51 colour scales, mixing, the web palette, HSB, the
// colours of owner-drawn menus and the ARGB form of painting code.

#include <QString>
#include <cstdint>

class QColor;

namespace tavex {

using TColor = int32_t;  // the same alias as core/geometry/records.h

constexpr TColor RGB(uint8_t R, uint8_t G, uint8_t B) {
  return static_cast<TColor>(static_cast<uint32_t>(R) | (static_cast<uint32_t>(G) << 8) |
                             (static_cast<uint32_t>(B) << 16));
}
constexpr uint8_t GetRValue(TColor C) { return static_cast<uint8_t>(static_cast<uint32_t>(C) & 0xFF); }
constexpr uint8_t GetGValue(TColor C) { return static_cast<uint8_t>((static_cast<uint32_t>(C) >> 8) & 0xFF); }
constexpr uint8_t GetBValue(TColor C) { return static_cast<uint8_t>((static_cast<uint32_t>(C) >> 16) & 0xFF); }
constexpr bool IsSystemColor(TColor C) { return (static_cast<uint32_t>(C) >> 24) == 0xFF; }

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clMaroon = RGB(128, 0, 0);
constexpr TColor clGreen = RGB(0, 128, 0);
constexpr TColor clOlive = RGB(128, 128, 0);
constexpr TColor clNavy = RGB(0, 0, 128);
constexpr TColor clPurple = RGB(128, 0, 128);
constexpr TColor clTeal = RGB(0, 128, 128);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clSilver = RGB(192, 192, 192);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clLime = RGB(0, 255, 0);
constexpr TColor clYellow = RGB(255, 255, 0);
constexpr TColor clBlue = RGB(0, 0, 255);
constexpr TColor clFuchsia = RGB(255, 0, 255);
constexpr TColor clAqua = RGB(0, 255, 255);
constexpr TColor clWhite = RGB(255, 255, 255);
// The no-colour and default-colour values.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colours: 0xFF000000 plus the Windows colour index.
constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clGradientActiveCaption = clSystemColor | 27;
constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
constexpr TColor clMenuHighlight = clSystemColor | 29;
constexpr TColor clMenuBar = clSystemColor | 30;

// A system colour resolved through the application's palette (the classic
// Windows colours without a GUI application); other values unchanged.
TColor ColorToRGB(TColor Color);
QColor ToQColor(TColor Color);
TColor FromQColor(const QColor& Color);

// Scale numbers; above ColorRowMountains means no scale.
using TColorRow = int32_t;
enum ColorRowConstants : int32_t {
  ColorRowNone, ColorRowWeb, ColorRowWindows, ColorRowMacOS, ColorRowGray, ColorRowBumperHarvest, ColorRowPastel,
  ColorRowMinerals, ColorRowFruitVegetables, ColorRowCold, ColorRowWarm, ColorRowAutumnLeaf,
  ColorRowEquatorialForest, ColorRowSeaWay, ColorRowRed, ColorRowOrange, ColorRowYellow, ColorRowGreenYellow,
  ColorRowGreen, ColorRowGreenBlue, ColorRowCyan, ColorRowBlue, ColorRowPurple, ColorRowViolet, ColorRowBlueRed,
  ColorRowGrayRed, ColorRowBlueOrange, ColorRowPurpleOrange, ColorRowGreenRed, ColorRowGreenOrange,
  ColorRowBrownBlueGreen, ColorRowVioletGreen, ColorRowCyanRed, ColorRowCyanOrange, ColorRowYellowOrangeRed,
  ColorRowBeigeBrown, ColorRowRedPurpleBlue, ColorRowGreenCyanBlue, ColorRowYellowGreenNavy, ColorRowEminence,
  ColorRowHeight, ColorRowRelief, ColorRowWorldRelief, ColorRowSeaDepth, ColorRowRainbow, ColorRowSpectrum,
  ColorRowHueCycle, ColorRowPrecipitations, ColorRowTemperature, ColorRowEarthSurface, ColorRowMountains,
};
constexpr int32_t ColorScaleCount = 51;

// Scales 0 to 3 are palettes (entry by position), 4 to 50 gradients.
TColor GetScaleColor(TColorRow Scale, double Position);
TColor GetScaleColorByRatio(int32_t A, int32_t B, TColorRow Scale);
QString GetColorScaleName(TColorRow Scale);
int32_t ColorScaleEntryCount(TColorRow Scale);       // 0 for no scale
TColor ColorScaleEntry(TColorRow Scale, int32_t Index);  // clBlack out of range

TColor RandomColor();
TColor RandomScaleColor(TColorRow Scale);
TColor MixColors(TColor Color1, TColor Color2, int32_t W1, int32_t W2);
TColor MixColorsWeighted(TColor Color1, TColor Color2, double W1, double W2);
TColor ScaleOrMixColor(TColor Color1, TColor Color2, int32_t N, TColorRow Scale, int32_t M);
// Entry k of the 216-colour web palette, white first; clNone outside it.
TColor GetWebPaletteColor(int32_t K);

struct THSB {
  int16_t Hue = 0;          // 0..359
  uint8_t Saturation = 0;   // 0..255
  uint8_t Brightness = 0;   // 0..255
};
THSB RGBToHSB(TColor Color);
TColor HSBToRGB(const THSB& HSB);
TColor SetColorSaturationBrightness(TColor Color, uint8_t Saturation, uint8_t Brightness);
TColor SwapRedBlue(TColor Color);
// 0xAARRGGBB with alpha 255.
uint32_t ColorToARGB(TColor Color);

// Colours of owner-drawn menus. Themed: as the application's style paints
// menus (the default while a GUI application runs); otherwise the classic ones.
bool MenuThemesEnabled();
TColor MenuBackgroundColor(bool Themed = MenuThemesEnabled());
TColor MenuTextColor(bool Themed = MenuThemesEnabled());
TColor MenuDisabledTextColor(bool Themed = MenuThemesEnabled());
TColor MenuBarColor(bool Themed = MenuThemesEnabled());
TColor MenuSelectedColor(bool Themed = MenuThemesEnabled());
TColor MenuSelectedTextColor(bool Themed = MenuThemesEnabled());
TColor MenuSelectedFrameColor(bool Themed = MenuThemesEnabled());

}  // namespace tavex
