/*
 * Resolves, converts, mixes and picks colours held as TColor values. System colours are only
 * indices, so the mixing and HSB code first passes its input through ColorToRGB, which asks the
 * application's palette and falls back to a fixed table. Scale colours come from tables of
 * 0xRRGGBB entries: a ratio becomes a position from 0 to 1, and the position becomes an entry or a
 * blend of two neighbours. The menu colours at the end mostly return system colours unresolved,
 * leaving that step to the caller.
 */
#include "core/colours/colours.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace tavex {
namespace {

struct TScaleTable {
  const uint32_t* Entries;  // 0xRRGGBB
  int32_t Count;
};

#include "core/colours/colour_scale_tables.inc"

// The tables keep red in the high byte while TColor keeps it in the low one: 0xFF8000 becomes
// 0x000080FF.
TColor FromRrggbb(uint32_t v) { return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

// Guards every use of a scale number as an index into kScales and kScaleNames.
bool IsScale(TColorRow scale) { return scale >= 0 && scale < ColorScaleCount; }

// Indexed by TColorRow, so the order must follow ColorRowConstants; a name inserted in the middle
// would shift all those after it.
const char16_t* const kScaleNames[ColorScaleCount] = {
    u"Стандартные цвета",
    u"Цвета Web",
    u"Цвета Window",
    u"Цвета Max OS",
    u"Серые тона",
    u"Щедрый урожай",
    u"Пастель",
    u"Минералы",
    u"Фрукты и овощи",
    u"Холодные тона",
    u"Теплые тона",
    u"Осенние листья",
    u"Экваториальные леса",
    u"В открытом море",
    u"Красные цвета",
    u"Оранжевые цвета",
    u"Желтые цвета",
    u"Зеленовато-желтые цвета",
    u"Зеленые цвета",
    u"Зеленовато-синие цвета",
    u"Циановые цвета",
    u"Синие цвета",
    u"Пурпурные цвета",
    u"Фиолетовые цвета",
    u"Синие и красные тона",
    u"Серые и красные тона",
    u"Синие и оранжевые тона",
    u"Пурпурные и оранжевые тона",
    u"Зеленые и красные тона",
    u"Зеленые и оранжевые тона",
    u"Коричневые и сине-зеленые тона",
    u"Фиолетовые и зеленые тона",
    u"Цианистые и красные тона",
    u"Цианистые и оранжевые тона",
    u"Желтые, оранжевые и красные тона",
    u"Бежево-коричневые тона",
    u"Красные, пурпурные и синие тона",
    u"Зеленые, цианистые и синие тона",
    u"Желтые, зеленые и темно-синие тона",
    u"Возвышенность 1",
    u"Возвышенность 2",
    u"Рельеф",
    u"Мировой рельеф",
    u"Высота на уровне моря",
    u"Радуга",
    u"Полный спектр",
    u"Цветовой круг",
    u"Осадки",
    u"Температура",
    u"Поверхность земли 1",
    u"Поверхность земли 2",
};

// The classic Windows system colours, by colour index.
const uint32_t kClassicSystemColors[31] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

// Maps a Windows colour index to the nearest palette role. On false, color is left untouched and
// ColorToRGB uses its own table.
bool PaletteColor(int index, QColor& color) {
  // The palette belongs to a GUI application; with no application, or a console one, the cast
  // gives null.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  const QPalette palette = QGuiApplication::palette();
  QPalette::ColorGroup group = QPalette::Active;
  QPalette::ColorRole role;
  switch (index) {
    case 0: role = QPalette::Button; break;            // scroll bar
    case 2: role = QPalette::Highlight; break;         // active caption
    case 3: group = QPalette::Inactive; role = QPalette::Highlight; break;
    case 4: role = QPalette::Window; break;            // menu
    case 5: role = QPalette::Base; break;              // window
    case 6: role = QPalette::Shadow; break;            // window frame
    case 7: role = QPalette::WindowText; break;        // menu text
    case 8: role = QPalette::Text; break;              // window text
    case 9: role = QPalette::HighlightedText; break;   // caption text
    case 10:
    case 11: role = QPalette::Button; break;           // borders
    case 12: role = QPalette::Mid; break;              // application work space
    case 13: role = QPalette::Highlight; break;
    case 14: role = QPalette::HighlightedText; break;
    case 15: role = QPalette::Button; break;           // button face
    case 16: role = QPalette::Dark; break;             // button shadow
    case 17: group = QPalette::Disabled; role = QPalette::Text; break;  // grey text
    case 18: role = QPalette::ButtonText; break;
    case 19: group = QPalette::Inactive; role = QPalette::HighlightedText; break;
    case 20: role = QPalette::Light; break;            // button highlight
    case 21: role = QPalette::Shadow; break;           // 3D dark shadow
    case 22: role = QPalette::Midlight; break;         // 3D light
    case 23: role = QPalette::ToolTipText; break;
    case 24: role = QPalette::ToolTipBase; break;
    case 26: role = QPalette::Link; break;             // hot light
    case 29: role = QPalette::Highlight; break;        // menu highlight
    case 30: role = QPalette::Window; break;           // menu bar
    // Indices 1, 25, 27 and 28 also end here, having no case above, and so take their classic
    // values.
    default: return false;
  }
  color = palette.color(group, role);
  return true;
}

// Clamping comes before the cast because converting an out-of-range double to uint8_t is
// undefined. The cast drops any fraction, so callers round first.
uint8_t Clamp255(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); }
uint8_t Clamp255(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

}  // namespace

TColor ColorToRGB(TColor Color) {
  // clNone and clDefault are not system colours and pass through unchanged; the channel getters
  // then read them as white and black.
  if (!IsSystemColor(Color)) return Color;
  const int index = static_cast<int>(static_cast<uint32_t>(Color) & 0xFF);
  QColor c;
  if (PaletteColor(index, c)) return RGB(c.red(), c.green(), c.blue());
  if (index < 31) return FromRrggbb(kClassicSystemColors[index]);
  // Reached for indices 31 to 255, which neither the palette nor the table knows.
  return clBlack;
}

QColor ToQColor(TColor Color) {
  // Must be tested before the channels are read, as clNone would otherwise come out as opaque
  // white.
  if (Color == clNone) return QColor(Qt::transparent);
  const TColor rgb = ColorToRGB(Color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& Color) {
  // The counterpart of ToQColor for clNone. Partial transparency is dropped, since TColor has no
  // place for alpha.
  if (!Color.isValid() || Color.alpha() == 0) return clNone;
  return RGB(Color.red(), Color.green(), Color.blue());
}

int32_t ColorScaleEntryCount(TColorRow Scale) { return IsScale(Scale) ? kScales[Scale].Count : 0; }

TColor ColorScaleEntry(TColorRow Scale, int32_t Index) {
  if (!IsScale(Scale) || Index < 0 || Index >= kScales[Scale].Count) return clBlack;
  return FromRrggbb(kScales[Scale].Entries[Index]);
}

TColor GetScaleColor(TColorRow Scale, double Position) {
  if (!IsScale(Scale)) return clBlack;
  const TScaleTable& table = kScales[Scale];
  // Count entries span n = Count - 1 steps. With 5 entries, position 0.4 gives at = 1.6, between
  // entries 1 and 2.
  const int32_t n = table.Count - 1;
  // A position that is no number counts as the start.
  if (std::isnan(Position)) Position = 0;
  const double at = Position * n;
  if (at < 0) return FromRrggbb(table.Entries[0]);
  // Returning here also keeps k + 1 below within the table.
  if (at >= n) return FromRrggbb(table.Entries[n]);
  const int32_t k = static_cast<int32_t>(std::floor(at));
  // Palettes take the entry at or before the position without blending, so their last entry
  // appears only from position 1 on.
  if (Scale <= ColorRowMacOS) return FromRrggbb(table.Entries[k]);
  const double f = at - k;
  const TColor a = FromRrggbb(table.Entries[k]);
  const TColor b = FromRrggbb(table.Entries[k + 1]);
  // At 1.6 the blend is 0.4 of entry 1 and 0.6 of entry 2: channels 100 and 200 give 160.
  auto channel = [f](uint8_t x, uint8_t y) { return Clamp255(std::nearbyint(x * (1 - f) + y * f)); };
  return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
             channel(GetBValue(a), GetBValue(b)));
}

TColor GetScaleColorByRatio(int32_t A, int32_t B, TColorRow Scale) {
  // Added as doubles, because the sum of two large int32_t values could overflow.
  const double sum = static_cast<double>(A) + static_cast<double>(B);
  if (sum == 0) return clBlack;
  // A's share is the position: A = 1 and B = 3 give 0.25.
  return GetScaleColor(Scale, A / sum);
}

QString GetColorScaleName(TColorRow Scale) {
  return IsScale(Scale) ? QString::fromUtf16(kScaleNames[Scale]) : QString();
}

TColor RandomColor() {
  QRandomGenerator* random = QRandomGenerator::global();
  const uint8_t r = static_cast<uint8_t>(random->bounded(256));
  const uint8_t g = static_cast<uint8_t>(random->bounded(256));
  const uint8_t b = static_cast<uint8_t>(random->bounded(256));
  return RGB(r, g, b);
}

TColor RandomScaleColor(TColorRow Scale) {
  if (!IsScale(Scale)) return RandomColor();
  // The two parts add up to 9999 for every draw, so the position runs from 0 to 1 with both ends
  // included.
  const int32_t b = static_cast<int32_t>(QRandomGenerator::global()->bounded(10000));
  return GetScaleColorByRatio(b, 9999 - b, Scale);
}

TColor MixColors(TColor Color1, TColor Color2, int32_t W1, int32_t W2) {
  const TColor c1 = ColorToRGB(Color1);
  const TColor c2 = ColorToRGB(Color2);
  const int64_t sum = static_cast<int64_t>(W1) + W2;
  // Covers opposite weights such as 5 and -5 as well as two zeros.
  if (sum == 0) return c1;
  // The 64-bit products cannot overflow, and the division drops the fraction. Weights 1 and 2 on
  // channels 51 and 240 give 531 / 3 = 177. A negative weight can push a channel out of range,
  // hence the clamp: 2 and -1 on 200 and 100 give 300, stored as 255.
  auto channel = [&](uint8_t x, uint8_t y) { return Clamp255((int64_t{W1} * x + int64_t{W2} * y) / sum); };
  return RGB(channel(GetRValue(c1), GetRValue(c2)), channel(GetGValue(c1), GetGValue(c2)),
             channel(GetBValue(c1), GetBValue(c2)));
}

TColor MixColorsWeighted(TColor Color1, TColor Color2, double W1, double W2) {
  const TColor c1 = ColorToRGB(Color1);
  const TColor c2 = ColorToRGB(Color2);
  const double sum = W1 + W2;
  // The sum is also NaN when the weights are opposite infinities; Color1 is then returned as for a
  // zero sum.
  if (sum == 0 || std::isnan(sum)) return c1;
  auto channel = [&](uint8_t x, uint8_t y) { return Clamp255(std::trunc((W1 * x + W2 * y) / sum)); };
  return RGB(channel(GetRValue(c1), GetRValue(c2)), channel(GetGValue(c1), GetGValue(c2)),
             channel(GetBValue(c1), GetBValue(c2)));
}

TColor ScaleOrMixColor(TColor Color1, TColor Color2, int32_t N, TColorRow Scale, int32_t M) {
  // N is the weight of Color1 when mixing, but on a scale it moves the colour towards the end;
  // both given colours are then ignored.
  if (!IsScale(Scale)) return MixColors(Color1, Color2, N, M);
  return GetScaleColorByRatio(N, M, Scale);
}

TColor GetWebPaletteColor(int32_t K) {
  if (K < 0 || K >= 216) return clNone;
  // K is read as three base-6 digits, red changing slowest, and each step takes 51 off a channel.
  // K = 37 is 1, 0, 1 and gives (204, 255, 204); 215 is black.
  return RGB(static_cast<uint8_t>(255 - 51 * (K / 36)), static_cast<uint8_t>(255 - 51 * ((K / 6) % 6)),
             static_cast<uint8_t>(255 - 51 * (K % 6)));
}

THSB RGBToHSB(TColor Color) {
  const TColor c = ColorToRGB(Color);
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  const int max = std::max({r, g, b});
  const int min = std::min({r, g, b});
  THSB hsb;
  hsb.Brightness = static_cast<uint8_t>(max);
  hsb.Saturation = max == 0 ? 0 : static_cast<uint8_t>((max - min) * 255 / max);
  // Only greys and black have saturation 0, as even a difference of 1 at maximum 255 gives 1.
  // Returning here avoids dividing by d = 0 and leaves Hue at 0.
  if (hsb.Saturation == 0) return hsb;
  const int d = max - min;
  int hue;
  // The largest channel picks the base angle (red 0, green 120, blue 240) and the other two shift
  // it by up to 60 degrees. (255, 128, 0) gives 128 * 60 / 255 = 30.
  if (r == max)
    hue = (g - b) * 60 / d;
  else if (g == max)
    hue = (b - r) * 60 / d + 120;
  else
    hue = (r - g) * 60 / d + 240;
  // Happens when red is largest and blue exceeds green: (255, 0, 128) gives -30, stored as 330.
  if (hue < 0) hue += 360;
  hsb.Hue = static_cast<int16_t>(hue);
  return hsb;
}

TColor HSBToRGB(const THSB& HSB) {
  const int v = HSB.Brightness;
  const int s = HSB.Saturation;
  if (s == 0) return RGB(static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v));
  // Any hue is read on the circle (360 is 0, -90 is 270).
  const int hue = ((HSB.Hue % 360) + 360) % 360;
  const int sector = hue / 60;
  const int r = hue % 60;
  // p is the lowest channel, q falls across the sector and t rises; 15300 is 255 * 60, the full
  // saturation times the sector's width. Hue 30 with saturation and brightness 255 gives p = 0 and
  // t = 255 - 127 = 128, so (255, 128, 0) comes back.
  const int p = v - v * s / 255;
  const int q = v - r * (v * s) / 15300;
  const int t = v - v * s * (60 - r) / 15300;
  auto make = [](int x, int y, int z) {
    return RGB(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(z));
  };
  switch (sector) {
    case 0: return make(v, t, p);
    case 1: return make(q, v, p);
    case 2: return make(p, v, t);
    case 3: return make(p, q, v);
    case 4: return make(t, p, v);
    default: return make(v, p, q);
  }
}

TColor SetColorSaturationBrightness(TColor Color, uint8_t Saturation, uint8_t Brightness) {
  // Only the hue of Color survives. A grey has hue 0, so giving it saturation turns it red.
  THSB hsb = RGBToHSB(Color);
  hsb.Saturation = Saturation;
  hsb.Brightness = Brightness;
  return HSBToRGB(hsb);
}

TColor SwapRedBlue(TColor Color) {
  const uint32_t c = static_cast<uint32_t>(Color);
  // Green and the top byte stay in place: 0x00112233 becomes 0x00332211. This works on raw bytes,
  // so a system colour has to be resolved beforehand.
  return static_cast<TColor>((c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu));
}

uint32_t ColorToARGB(TColor Color) {
  const TColor c = ColorToRGB(Color);
  return 0xFF000000u | (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

// Serves as the default argument of the menu functions, so it is evaluated anew at each call that
// omits Themed.
bool MenuThemesEnabled() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

TColor MenuBackgroundColor(bool Themed) { return Themed ? clMenu : clWindow; }
TColor MenuTextColor(bool Themed) { return Themed ? clMenuText : clWindowText; }
TColor MenuDisabledTextColor(bool) { return clGrayText; }
TColor MenuBarColor(bool Themed) { return Themed ? clMenuBar : clBtnFace; }
// The themed colour is one third highlight and two thirds menu. Mixing resolves both at once, so
// the result is a plain RGB value that does not follow later palette changes.
TColor MenuSelectedColor(bool Themed) { return Themed ? MixColors(clHighlight, clMenu, 1, 2) : RGB(198, 211, 239); }
TColor MenuSelectedTextColor(bool Themed) { return Themed ? clMenuText : clBlack; }
TColor MenuSelectedFrameColor(bool Themed) { return Themed ? clHighlight : RGB(49, 105, 198); }

}  // namespace tavex
