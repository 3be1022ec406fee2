#pragma once
// Angles as the texts that users read and type: degrees, minutes and seconds,
// directional angles and rhumbs with their quadrant letters.

#include <QString>
#include <cstdint>

namespace tavex {

// The text of an angle in radians in the form of the format code (see
// RoundAngle): "45°", "12°03'" or "45°00'00"" with minutes and seconds padded
// to PadDigits + 1 digits. Undefined and infinite angles give "".
QString FormatAngle(uint8_t Format, uint8_t PadDigits, double A);

// A direction angle (radians, counter-clockwise from +X) as a rhumb:
// quadrant, then degrees and minutes padded with blanks, "СВ: 45°30'".
// An undefined direction gives "".
QString FormatRhumb(double Direction);

// Degrees of a directional angle typed as degrees, minutes and seconds
// ("45°30'15""), in [0, 360). Raises Exception for malformed text.
double ParseDirectionalAngle(const QString& Text);

// The direction angle in degrees (counter-clockwise from +X) of a rhumb text
// as FormatRhumb writes it. Raises Exception for malformed text.
double ParseRhumb(const QString& Text);

}  // namespace tavex
