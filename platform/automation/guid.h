#pragma once
// TGUID: the 128-bit identifier of classes and interfaces, with its registry
// text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case, braced).

#include <QString>
#include <cstdint>

#include "platform/system/exception.h"

namespace tavex {

// The platform's conversion error (a text that is not a GUID, a number or a date).
TAVEX_EXCEPTION(EConvertError, Exception);

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {0, 0, 0, 0, 0, 0, 0, 0};

  constexpr bool IsNull() const {
    for (uint8_t b : D4)
      if (b) return false;
    return D1 == 0 && D2 == 0 && D3 == 0;
  }
  friend constexpr bool operator==(const TGUID& a, const TGUID& b) {
    if (a.D1 != b.D1 || a.D2 != b.D2 || a.D3 != b.D3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.D4[i] != b.D4[i]) return false;
    return true;
  }
  friend constexpr bool operator!=(const TGUID& a, const TGUID& b) { return !(a == b); }
  // An order for maps keyed by GUID.
  friend constexpr bool operator<(const TGUID& a, const TGUID& b) {
    if (a.D1 != b.D1) return a.D1 < b.D1;
    if (a.D2 != b.D2) return a.D2 < b.D2;
    if (a.D3 != b.D3) return a.D3 < b.D3;
    for (int i = 0; i < 8; ++i)
      if (a.D4[i] != b.D4[i]) return a.D4[i] < b.D4[i];
    return false;
  }
};

inline constexpr TGUID GUID_NULL{};

namespace guid_detail {
constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Parses the braced form; false on anything else.
constexpr bool Parse(const char16_t* s, int length, TGUID& g) {
  if (length != 38 || s[0] != u'{' || s[37] != u'}') return false;
  for (int i : {9, 14, 19, 24})
    if (s[i] != u'-') return false;
  auto hex = [&](int from, int count, uint64_t& out) {
    out = 0;
    for (int i = from; i < from + count; ++i) {
      const int d = s[i] < 128 ? HexDigit(static_cast<char>(s[i])) : -1;
      if (d < 0) return false;
      out = out * 16 + static_cast<uint64_t>(d);
    }
    return true;
  };
  uint64_t v = 0;
  if (!hex(1, 8, v)) return false;
  g.D1 = static_cast<uint32_t>(v);
  if (!hex(10, 4, v)) return false;
  g.D2 = static_cast<uint16_t>(v);
  if (!hex(15, 4, v)) return false;
  g.D3 = static_cast<uint16_t>(v);
  const int pos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!hex(pos[i], 2, v)) return false;
    g.D4[i] = static_cast<uint8_t>(v);
  }
  return true;
}
}  // namespace guid_detail

// A GUID written in the code: "{...}"_guid; a malformed literal does not compile.
consteval TGUID operator""_guid(const char* s, std::size_t length) {
  char16_t wide[40] = {};
  if (length > 38) throw "not a GUID";
  for (std::size_t i = 0; i < length; ++i) wide[i] = static_cast<char16_t>(s[i]);
  TGUID g;
  if (!guid_detail::Parse(wide, static_cast<int>(length), g)) throw "not a GUID";
  return g;
}

// Braced text to GUID; anything else raises EConvertError.
TGUID StringToGUID(const QString& text);
// False (and the null GUID) for a text that is not a braced GUID.
bool TryStringToGUID(const QString& text, TGUID& guid);
// The same for a text of Length bytes (ASCII), as a driver gives it.
bool TryStringToGUID(const char* Text, qsizetype Length, TGUID& guid);
// The registry form: 38 characters, upper-case hexadecimal digits, braces.
QString GUIDToString(const TGUID& guid);
// A new random GUID (version 4).
TGUID CreateGUID();

}  // namespace tavex
