#pragma once
// Texts of the values the property kinds show.

#include <QString>
#include <cstdint>

#include "core/colours/colours.h"

namespace tavex {

// Fixed-point text with Decimals decimals (0..18) of Value rounded to 13
// significant digits, with the decimal separator of the user's locale and no
// thousands separator; more than 13 integer digits give the exponent form.
// Infinite values give "INF" or "-INF", a NaN "NAN".
QString FloatToStrFixed(double Value, int32_t Decimals);
QString FloatToStrFixed(double Value, int32_t Decimals, QChar DecimalSeparator);

// A map scale: "1:500" for 0.002, "2.5:1" for 2.5 (locale separator); '' for
// values that are not positive.
QString ScaleToStr(double Scale);
QString ScaleToStrDigits(int32_t Digits, double Scale);

// The identifier of a colour that has one ("clRed", "clBtnFace", "clNone"),
// else "$" and eight hexadecimal digits.
QString ColorToString(TColor Color);
// The reverse: an identifier, "$" and hexadecimal digits, or a decimal
// number; false (Color untouched) for anything else.
bool StringToColor(const QString& Text, TColor& Color);

}  // namespace tavex
