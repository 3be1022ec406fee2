/*
 * Turns numbers, map scales and colours into the text that value cells show, and reads colours
 * back. The short overloads fill in the locale's separator or the default digit count and pass on
 * to the full ones. Both colour functions use one identifier table, so a name that is written can
 * also be read.
 */
#include "controls/properties/value_text.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <string>

#include "core/text/number_text.h"

namespace tavex {


QString FloatToStrFixed(double Value, int32_t Decimals) {
  return FloatToStrFixed(Value, Decimals, LocaleDecimalSeparator());
}

QString FloatToStrFixed(double Value, int32_t Decimals, QChar DecimalSeparator) {
  // The value cells show 13 significant digits; the rest of the formatting is
  // the number text's own.
  if (std::isnan(Value)) return QStringLiteral("NAN");
  // The decimals are forced into 0..18, while the 13 limits the significant digits of the whole
  // number; a large value therefore reaches that limit before all its decimals are used.
  return FormatFixed(Value, std::clamp(Decimals, 0, 18), DecimalSeparator, 13);
}

QString ScaleToStr(double Scale) { return ScaleToStrDigits(6, Scale); }

// Writing the test as !(Scale > 0) also catches NaN, for which every comparison is false. From 1
// upwards the scale itself is the first term; below 1 its reciprocal is the second, so 0.002 gives
// 1 / 0.002 = 500 and "1:500".
QString ScaleToStrDigits(int32_t Digits, double Scale) {
  if (!(Scale > 0) || std::isinf(Scale)) return QString();
  if (Scale >= 1) return FloatToStrInf(Digits, Scale) + QStringLiteral(":1");
  return QStringLiteral("1:") + FloatToStrInf(Digits, 1 / Scale);
}

namespace {

struct TIdent {
  TColor Value;
  const char* Name;
};
// Searched from the top, so if two entries had equal values the earlier name would be the one
// written.
constexpr TIdent kColorIdents[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {RGB(0xC0, 0xDC, 0xC0), "clMoneyGreen"}, {RGB(0xA6, 0xCA, 0xF0), "clSkyBlue"},
    {RGB(0xFF, 0xFB, 0xF0), "clCream"}, {RGB(0xA4, 0xA0, 0xA0), "clMedGray"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"}, {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"}, {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"}, {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"}, {clNone, "clNone"}, {clDefault, "clDefault"},
};

}  // namespace

QString ColorToString(TColor Color) {
  for (const auto& i : kColorIdents)
    if (i.Value == Color) return QLatin1String(i.Name);
  // The unsigned cast makes a negative colour print its 32-bit pattern without a minus sign.
  // 0x123456 is padded to "$00123456".
  return QStringLiteral("$%1").arg(uint32_t(Color), 8, 16, QLatin1Char('0')).toUpper();
}

bool StringToColor(const QString& Text, TColor& Color) {
  const QString t = Text.trimmed();
  for (const auto& i : kColorIdents)
    if (t.compare(QLatin1String(i.Name), Qt::CaseInsensitive) == 0) {
      Color = i.Value;
      return true;
    }
  bool ok = false;
  // Parsed as 64 bits, so a value too large for a colour is still seen whole and can be rejected
  // by the range test.
  const qint64 value = t.startsWith(u'$') ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
  // Signed and unsigned spellings are both accepted: "-1" and "4294967295" end as the same 32
  // bits, while "$1FFFFFFFF" is out of range. Color is written only after this test.
  if (!ok || value < INT32_MIN || value > qint64(UINT32_MAX)) return false;
  Color = TColor(uint32_t(value));
  return true;
}

}  // namespace tavex
