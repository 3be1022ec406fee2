#include "controls/properties/value_text.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <string>

#include "core/text/number_text.h"

namespace tavex {

namespace {
constexpr int kPrecision = 13;

bool IncrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}
}  // namespace

QString FloatToStrFixed(double Value, int32_t Decimals) {
  return FloatToStrFixed(Value, Decimals, LocaleDecimalSeparator());
}

QString FloatToStrFixed(double Value, int32_t Decimals, QChar DecimalSeparator) {
  if (std::isnan(Value)) return QStringLiteral("NAN");
  if (std::isinf(Value)) return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  Decimals = std::clamp(Decimals, 0, 18);
  const bool negative = std::signbit(Value);
  const double magnitude = std::fabs(Value);
  std::string digits;  // kPrecision significant digits, the first before the point
  int exponent = 0;
  if (magnitude != 0) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                 kPrecision - 1);
    const std::string text(buffer, r.ptr);
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
      if (text[i] != '.') digits += text[i];
    exponent = std::stoi(text.substr(e + 1));
  }
  if (exponent >= kPrecision) {
    std::string mantissa = digits;
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    QString out = negative ? QStringLiteral("-") : QString();
    out += QLatin1Char(mantissa[0]);
    if (mantissa.size() > 1) out += DecimalSeparator + QString::fromLatin1(mantissa.substr(1));
    out += QStringLiteral("E+") + QString::number(exponent).rightJustified(2, QLatin1Char('0'));
    return out;
  }
  std::string integer, fraction;
  if (digits.empty()) {
    integer = "0";
  } else if (exponent >= 0) {
    integer = digits.substr(0, size_t(exponent) + 1);
    fraction = digits.substr(size_t(exponent) + 1);
  } else {
    integer = "0";
    fraction = std::string(size_t(-exponent - 1), '0') + digits;
  }
  // Round the fraction to Decimals digits, halves away from zero.
  if (fraction.size() > size_t(Decimals)) {
    const bool up = fraction[size_t(Decimals)] >= '5';
    fraction.resize(size_t(Decimals));
    if (up) {
      std::string all = integer + fraction;
      IncrementDigits(all);
      integer = all.substr(0, all.size() - fraction.size());
      fraction = all.substr(all.size() - fraction.size());
    }
  }
  fraction.resize(size_t(Decimals), '0');
  const bool zero = integer.find_first_not_of('0') == std::string::npos &&
                    fraction.find_first_not_of('0') == std::string::npos;
  QString out = (negative && !zero) ? QStringLiteral("-") : QString();
  out += QString::fromLatin1(integer);
  if (Decimals > 0) out += DecimalSeparator + QString::fromLatin1(fraction);
  return out;
}

QString ScaleToStr(double Scale) { return ScaleToStrDigits(6, Scale); }

QString ScaleToStrDigits(int32_t Digits, double Scale) {
  if (!(Scale > 0) || std::isinf(Scale)) return QString();
  if (Scale >= 1) return FloatToStrInf(Digits, Scale) + QStringLiteral(":1");
  return QStringLiteral("1:") + FloatToStrInf(Digits, 1 / Scale);
}

QString ColorToString(TColor Color) {
  struct TIdent {
    TColor Value;
    const char* Name;
  };
  static constexpr TIdent idents[] = {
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
  for (const auto& i : idents)
    if (i.Value == Color) return QLatin1String(i.Name);
  return QStringLiteral("$%1").arg(uint32_t(Color), 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace tavex
