#pragma once
// Numbers written with either decimal separator, and dotted version texts.

#include <QString>
#include <cstdint>

namespace tavex {

// The text of an unknown version.
extern const QString kUnknownVersion;  // "не определена"

// Reads Text with "." as the decimal separator, then with ","; raises
// EConvertError when neither reads. No process-wide setting is touched.
double StrToFloatDotOrComma(const QString& Text);

// -1, 0 or 1. Equal texts are 0; an unknown Version1 is -1, else an unknown
// Version2 is 1. Otherwise both must have at least Parts dotted parts, and
// the parts 0 to Parts are compared as integers; a part that a version does
// not have counts as 0, so nothing past the given parts is read.
int CompareVersions(const QString& Version1, const QString& Version2, uint8_t Parts);

}  // namespace tavex
