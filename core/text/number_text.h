#pragma once
// Numbers as users and files see them: floating values with "NaN", "INF" and
// "-INF", the invariant form with a point, chainage (picket) texts such as
// "12+34.50", and byte sizes with units.
//
// The routines without a separator argument use the decimal separator of the
// user's locale (QLocale()); FloatToStrDot and the parsing are locale-free.
// Nothing here reads or changes process-wide C locale settings.

#include <QString>
#include <cstdint>

namespace tavex {

// The marker of a missing value in floating variables (the 80-bit original
// used 1.1e4932, which a double cannot hold).
constexpr double UndefinedNumber = 1.1e308;

// The decimal separator of the user's locale.
QChar LocaleDecimalSeparator();

// Up to max(Digits, 3) characters where the integer part allows, trailing
// zeros dropped, no rounding of what is cut.
QString FloatToStrInf(int32_t Digits, double Value);
QString FloatToStrInf(int32_t Digits, double Value, QChar DecimalSeparator);
// The invariant form: 15 characters, "." as separator, in every locale.
QString FloatToStrDot(double Value);

// "INF", "+INF", "-INF", "NAN" in any case, or a number with "." or "," (the
// locale's separator) as decimal separator and spaces anywhere; Default for
// anything else, with *Error set when Error is given.
double StrToFloatInf(const QString& S, bool* Error = nullptr, double Default = 0);

bool IsUndefinedNumber(double Value);

// "12+34.50" for 1234.5 with PlusDigits 2 and Decimal 2; "-12-34.50" below 0;
// the plain number when PlusDigits is 0; empty for an undefined value.
QString PicketToStr(uint8_t Decimal, uint8_t PlusDigits, double Value);
QString PicketToStr(uint8_t Decimal, uint8_t PlusDigits, double Value, QChar DecimalSeparator);
double StrToPicket(const QString& S, uint8_t PlusDigits);

// "1,5 Кб": the size in б, Кб, Мб, Гб, Тб or Пб with Digits decimals.
QString FormatByteSize(uint8_t Digits, int64_t Size);
QString FormatByteSize(uint8_t Digits, int64_t Size, QChar DecimalSeparator);

// Fixed-point text with Decimals decimals of Value rounded to Precision
// (1 to 17) significant digits, halves away from zero; values with more
// integer digits than that in the exponent form "1.23456789012346E+20".
QString FormatFixed(double Value, int32_t Decimals, QChar DecimalSeparator, int32_t Precision = 15);

}  // namespace tavex
