#include "platform/automation/guid.h"

#include <QUuid>
#include <type_traits>

namespace tavex {

namespace {
// The value of each ASCII hexadecimal digit, 0xFF for any other code: a
// catalogue's read parses a GUID per row, 10^5 of them for one node.
struct THexTable {
  uint8_t Value[128];
  constexpr THexTable() : Value() {
    for (int c = 0; c < 128; ++c) {
      const int d = guid_detail::HexDigit(static_cast<char>(c));
      Value[c] = d < 0 ? 0xFF : static_cast<uint8_t>(d);
    }
  }
};
constexpr THexTable kHex;

// The value of the hexadecimal digits S[0..Count); false on any other character.
template <int Count, class TChar>
bool HexRun(const TChar* S, uint32_t& Out) {
  uint32_t v = 0, bad = 0;
  for (int i = 0; i < Count; ++i) {
    const auto c = static_cast<std::make_unsigned_t<TChar>>(S[i]);
    const uint32_t d = c < 128 ? kHex.Value[c] : 0xFF;
    bad |= d;
    v = (v << 4) | (d & 0xF);
  }
  Out = v;
  return (bad & 0xF0) == 0;
}

// The braced form in S[0..Length); false on anything else.
template <class TChar>
bool ParseBraced(const TChar* s, qsizetype Length, TGUID& Parsed) {
  if (Length != 38 || s[0] != '{' || s[37] != '}' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-')
    return false;
  uint32_t v = 0;
  if (!HexRun<8>(s + 1, v)) return false;
  Parsed.D1 = v;
  if (!HexRun<4>(s + 10, v)) return false;
  Parsed.D2 = static_cast<uint16_t>(v);
  if (!HexRun<4>(s + 15, v)) return false;
  Parsed.D3 = static_cast<uint16_t>(v);
  static constexpr int kPos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!HexRun<2>(s + kPos[i], v)) return false;
    Parsed.D4[i] = static_cast<uint8_t>(v);
  }
  return true;
}
}  // namespace

bool TryStringToGUID(const QString& text, TGUID& guid) {
  guid = TGUID{};
  TGUID parsed;
  if (!ParseBraced(text.utf16(), text.size(), parsed)) return false;
  guid = parsed;
  return true;
}

bool TryStringToGUID(const char* Text, qsizetype Length, TGUID& guid) {
  guid = TGUID{};
  TGUID parsed;
  if (!ParseBraced(Text, Length, parsed)) return false;
  guid = parsed;
  return true;
}

TGUID StringToGUID(const QString& text) {
  TGUID g;
  if (!TryStringToGUID(text, g)) throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(text));
  return g;
}

QString GUIDToString(const TGUID& g) {
  QString s = QStringLiteral("{%1-%2-%3-")
                  .arg(g.D1, 8, 16, QLatin1Char('0'))
                  .arg(g.D2, 4, 16, QLatin1Char('0'))
                  .arg(g.D3, 4, 16, QLatin1Char('0'));
  for (int i = 0; i < 8; ++i) {
    if (i == 2) s += QLatin1Char('-');
    s += QStringLiteral("%1").arg(g.D4[i], 2, 16, QLatin1Char('0'));
  }
  s += QLatin1Char('}');
  return s.toUpper();
}

TGUID CreateGUID() {
  const QUuid u = QUuid::createUuid();
  TGUID g;
  g.D1 = u.data1;
  g.D2 = u.data2;
  g.D3 = u.data3;
  for (int i = 0; i < 8; ++i) g.D4[i] = u.data4[i];
  return g;
}

}  // namespace tavex
