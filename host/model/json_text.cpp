/*
 * Reads JSON text into a flat list of nodes and writes JSON text piece by piece. Read checks the
 * text in one pass: Container calls Value for each item, and Value calls Container again for
 * nested groups. Nodes lie in document order, a group before its contents, and End is the index
 * just past a node's contents, so TJsonRef steps between siblings without visiting what is inside
 * them. Strings stay as positions in the text the tree keeps and are decoded when asked for. On
 * the writing side, Item puts the commas and indents before keys and values.
 */
#include "host/model/json_text.h"

#include <QCborValue>
#include <QJsonDocument>
#include <QJsonValue>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tavex::host {

// --- reading ---

namespace {

// Qt's reader refuses groups nested deeper than this.
constexpr int kMaxDepth = 1024;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(uchar c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length of the well-formed UTF-8 sequence at P (whose first byte is
// past ASCII), or 0: no overlong forms, no surrogates, nothing past U+10FFFF.
int Utf8Length(const uchar* p, qsizetype left) {
  const uchar b = p[0];
  // Also fails at the end of the text. The narrower ranges for a second byte hold the rule above:
  // e0 80 80 would be overlong, so e0 needs a0 or more; ed a0 80 would be the surrogate U+D800, so
  // ed allows 9f at most.
  auto cont = [&](int i, uchar lo = 0x80, uchar hi = 0xbf) { return i < left && p[i] >= lo && p[i] <= hi; };
  if (b >= 0xc2 && b <= 0xdf) return cont(1) ? 2 : 0;
  if (b == 0xe0) return cont(1, 0xa0) && cont(2) ? 3 : 0;
  if ((b >= 0xe1 && b <= 0xec) || b == 0xee || b == 0xef) return cont(1) && cont(2) ? 3 : 0;
  if (b == 0xed) return cont(1, 0x80, 0x9f) && cont(2) ? 3 : 0;
  if (b == 0xf0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (b >= 0xf1 && b <= 0xf3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (b == 0xf4) return cont(1, 0x80, 0x8f) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

}  // namespace

bool TJsonTree::Read(const QByteArray& text) {
  // The scans below stop at the '\0' a QByteArray keeps after its text; a
  // text over raw data may have none, and is copied.
  FData = text;
  if (!FData.data_ptr().isMutable()) FData = QByteArray(text.constData(), text.size());
  // FText points into FData, which must stay unchanged while nodes hold positions in it.
  FText = FData.constData();
  FSize = text.size();
  FPos = 0;
  FNodes.clear();
  // A value for each comma and each bracket opened, at most: a count at
  // Qt's speed saves moving the list as it grows.
  const QByteArrayView view(text);
  // [1,2] has one comma and one bracket, which with the 1 added makes room for three nodes: the
  // array and two numbers. Commas inside strings only make the estimate larger.
  FNodes.reserve(size_t(view.count(',') + view.count('[') + view.count('{')) + 1);
  FError = {};
  // Positions and node indexes are kept in 32 bits, so a longer text is refused before the scan.
  bool ok = FSize < qsizetype(UINT32_MAX);
  if (ok) {
    // Steps over a UTF-8 byte order mark.
    if (FSize > 3 && uchar(FText[0]) == 0xef && uchar(FText[1]) == 0xbb && uchar(FText[2]) == 0xbf) FPos = 3;
    Space();
    // The root must be a group: a bare 12 is refused.
    ok = FPos < FSize && (FText[FPos] == '[' || FText[FPos] == '{');
    if (ok) {
      const bool object = FText[FPos++] == '{';
      ok = Container(object, 1);
    }
    if (ok) {
      Space();
      ok = FPos == FSize;
    }
  }
  if (ok) return true;
  // A broken file is rare: Qt's reader, read again, says what is wrong in its words.
  const qsizetype at = FPos;
  FNodes.clear();
  QJsonParseError error;
  QJsonDocument::fromJson(text, &error);
  // Should Qt accept what was refused here, the error is IllegalValue at the place the scan
  // stopped, so a failed Read still leaves an error to show.
  FError = error.error != QJsonParseError::NoError ? TError{error.error, error.offset}
                                                   : TError{QJsonParseError::IllegalValue, at};
  return false;
}

void TJsonTree::Space() { FPos += qsizetype(std::strspn(FText + FPos, " \t\n\r")); }

bool TJsonTree::Container(bool object, int depth) {
  if (depth > kMaxDepth) return false;
  // Kept as an index, since a reference to the group's node would not survive a list that grows
  // with its items.
  const size_t self = FNodes.size();
  FNodes.emplace_back().Type = object ? jtObject : jtArray;
  const char close = object ? '}' : ']';
  uint32_t count = 0;
  Space();
  if (FPos < FSize && FText[FPos] == close) {
    ++FPos;
  } else {
    for (;;) {
      uint32_t keyPos = 0, keyLen = 0;
      bool keyEscaped = false;
      if (object) {
        if (FPos >= FSize || FText[FPos] != '"') return false;
        ++FPos;
        if (!String(keyPos, keyLen, keyEscaped)) return false;
        Space();
        if (FPos >= FSize || FText[FPos] != ':') return false;
        ++FPos;
        Space();
      }
      const size_t item = FNodes.size();
      if (!Value(depth)) return false;
      // Value pushes an item's own node before any contents, so this index is right for nested
      // groups too. The key is filled in here because Value knows nothing of it.
      TNode& node = FNodes[item];
      node.KeyPos = keyPos;
      node.KeyLen = keyLen;
      if (keyEscaped) node.Flags |= kKeyEscaped;
      ++count;
      Space();
      if (FPos >= FSize) return false;
      const char c = FText[FPos++];
      if (c == close) break;
      if (c != ',') return false;
      Space();
    }
  }
  // For [1,[2],3] the nodes are the outer array, 1, the inner array, 2 and 3: the outer gets Len 3
  // and End 5, the inner, at index 2, gets Len 1 and End 4.
  FNodes[self].Len = count;
  FNodes[self].End = uint32_t(FNodes.size());
  return true;
}

bool TJsonTree::Value(int depth) {
  if (FPos >= FSize) return false;
  TNode node;
  // What follows the word is not looked at: nullx passes here and fails in Container, which finds
  // neither a comma nor the closing bracket.
  auto literal = [&](const char* word, TType type) {
    const qsizetype n = qsizetype(std::strlen(word));
    if (FSize - FPos < n || std::memcmp(FText + FPos, word, size_t(n)) != 0) return false;
    FPos += n;
    node.Type = type;
    return true;
  };
  switch (FText[FPos]) {
    case 'n':
      if (!literal("null", jtNull)) return false;
      break;
    case 't':
      if (!literal("true", jtTrue)) return false;
      break;
    case 'f':
      if (!literal("false", jtFalse)) return false;
      break;
    case '"': {
      ++FPos;
      bool escaped = false;
      if (!String(node.Pos, node.Len, escaped)) return false;
      node.Type = jtString;
      if (escaped) node.Flags |= kTextEscaped;
      break;
    }
    // Container pushes the group's node itself, hence the return past the push below.
    case '[': ++FPos; return Container(false, depth + 1);
    case '{': ++FPos; return Container(true, depth + 1);
    // An item with nothing in it ends here, as in [1,] or [,1] or {"a":}.
    case ',': case ']': case '}': return false;
    default:
      if (!Number(node.Number)) return false;
      node.Type = jtNumber;
  }
  // Before the push, size() is the index this node will get, so End is the one after it.
  node.End = uint32_t(FNodes.size() + 1);
  FNodes.push_back(node);
  return true;
}

// After the opening quote; checked here, decoded when asked for.
bool TJsonTree::String(uint32_t& pos, uint32_t& len, bool& escaped) {
  // The bytes a string must look at: its end, escapes, and what is past
  // ASCII; plain text between them is skipped in one scan.
  static constexpr auto kStops = [] {
    // Two characters, the 128 bytes from 80 to ff and a last element left zero make 131.
    std::array<char, 131> stops{'"', '\\'};
    for (int c = 0x80; c <= 0xff; ++c) stops[size_t(c - 0x80 + 2)] = char(c);
    return stops;  // and the '\0' that ends it
  }();
  const qsizetype start = FPos;
  for (;;) {
    FPos += qsizetype(std::strcspn(FText + FPos, kStops.data()));
    if (FPos >= FSize) return false;
    const uchar c = uchar(FText[FPos]);
    if (c == '"') break;
    if (c == '\\') {
      escaped = true;
      if (FSize - FPos < 2) return false;
      const char e = FText[FPos + 1];
      // The backslash and its byte are passed together, so an escaped quote does not end the
      // string.
      FPos += 2;
      if (e == 'u') {
        if (FSize - FPos < 4) return false;
        for (int i = 0; i < 4; ++i)
          if (HexDigit(uchar(FText[FPos + i])) < 0) return false;
        FPos += 4;
      }
    } else if (c < 0x80) {
      // Only a '\0' inside the text gets here, because strcspn stops at it; it is kept as part of
      // the string.
      ++FPos;
    } else {
      const int n = Utf8Length(reinterpret_cast<const uchar*>(FText) + FPos, FSize - FPos);
      if (n == 0) return false;
      FPos += n;
    }
  }
  // Neither quote is counted: for "ab" with its opening quote at 5, pos is 6 and len 2, and the
  // scan goes on at 9.
  pos = uint32_t(start);
  len = uint32_t(FPos - start);
  ++FPos;
  return true;
}

// Qt's number: a sign, digits (one 0, or any count), a fraction and an
// exponent, each part optional; what the digits make must be a double.
bool TJsonTree::Number(double& value) {
  const qsizetype start = FPos;
  if (FPos < FSize && FText[FPos] == '-') ++FPos;
  const qsizetype digits = FPos;
  // A leading 0 ends the digits, so 012 stops before the 1, which Container then refuses.
  if (FPos < FSize && FText[FPos] == '0')
    ++FPos;
  else
    while (FPos < FSize && IsDigit(FText[FPos])) ++FPos;
  const qsizetype whole = FPos - digits;
  bool plain = whole > 0;
  if (FPos < FSize && FText[FPos] == '.') {
    plain = false;
    ++FPos;
    while (FPos < FSize && IsDigit(FText[FPos])) ++FPos;
  }
  if (FPos < FSize && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
    plain = false;
    ++FPos;
    if (FPos < FSize && (FText[FPos] == '-' || FText[FPos] == '+')) ++FPos;
    while (FPos < FSize && IsDigit(FText[FPos])) ++FPos;
  }
  // Fifteen nines are still below 2^53, the limit up to which a double holds every whole number.
  if (plain && whole <= 15) {
    // Exact in a double: no conversion of text needed.
    uint64_t n = 0;
    for (qsizetype i = digits; i < FPos; ++i) n = n * 10 + uint64_t(FText[i] - '0');
    value = start < digits ? -double(n) : double(n);
  } else {
    bool ok = false;
    // The bytes are wrapped, not copied. A character that starts no value arrives here as an empty
    // text and fails.
    value = QByteArray::fromRawData(FText + start, FPos - start).toDouble(&ok);
    if (!ok) return false;
  }
  if (value == 0) value = 0;  // -0 reads as 0, as a whole number does in Qt
  return true;
}

QString TJsonTree::Text(uint32_t pos, uint32_t len, bool escaped) const {
  const char* p = FText + pos;
  if (!escaped) return QString::fromUtf8(p, len);
  const char* const end = p + len;
  QString s;
  // Enough for the whole result, as no form gives more UTF-16 units than it has bytes: a four-byte
  // sequence makes two, an escape one.
  s.reserve(len);
  while (p < end) {
    const uchar c = uchar(*p);
    if (c == '\\') {
      const uchar e = uchar(p[1]);
      p += 2;
      switch (e) {
        case 'b': s += QChar(0x8); break;
        case 'f': s += QChar(0xc); break;
        case 'n': s += QChar(0xa); break;
        case 'r': s += QChar(0xd); break;
        case 't': s += QChar(0x9); break;
        case 'u': {
          char16_t u = 0;
          // 0041 shifts in digit by digit to 0x41, the letter A. Each escape adds one unit, so a
          // surrogate pair written as two escapes joins up in the string.
          for (int i = 0; i < 4; ++i) u = char16_t(u << 4 | HexDigit(uchar(p[i])));
          p += 4;
          s += QChar(u);
          break;
        }
        default: s += QChar(char16_t(e));  // Qt takes any other escaped byte as itself
      }
    } else if (c < 0x80) {
      s += QChar(char16_t(c));
      ++p;
    } else {
      const int n = Utf8Length(reinterpret_cast<const uchar*>(p), end - p);
      // The first byte gives 5, 4 or 3 bits by length and each later byte 6 more: c3 a9 is 3 << 6
      // | 0x29, or U+00E9.
      char32_t cp = n == 2 ? c & 0x1f : n == 3 ? c & 0x0f : c & 0x07;
      for (int i = 1; i < n; ++i) cp = cp << 6 | (uchar(p[i]) & 0x3f);
      p += n;
      if (QChar::requiresSurrogates(cp)) {
        s += QChar(QChar::highSurrogate(cp));
        s += QChar(QChar::lowSurrogate(cp));
      } else {
        s += QChar(char16_t(cp));
      }
    }
  }
  return s;
}

bool TJsonTree::KeyIs(const TNode& node, const char* key) const {
  if (node.Flags & kKeyEscaped) return Text(node.KeyPos, node.KeyLen, true) == QLatin1String(key);
  return node.KeyLen == std::strlen(key) && std::memcmp(FText + node.KeyPos, key, node.KeyLen) == 0;
}

// --- values ---

int TJsonRef::Kind() const { return FTree ? FTree->FNodes[FNode].Type : -1; }

// An empty reference has kind -1, so it is not null here: a missing member and a null one can be
// told apart.
bool TJsonRef::isNull() const { return Kind() == TJsonTree::jtNull; }
bool TJsonRef::isBool() const {
  return Kind() == TJsonTree::jtTrue || Kind() == TJsonTree::jtFalse;
}
bool TJsonRef::isDouble() const { return Kind() == TJsonTree::jtNumber; }
bool TJsonRef::isString() const { return Kind() == TJsonTree::jtString; }
bool TJsonRef::isArray() const { return Kind() == TJsonTree::jtArray; }
bool TJsonRef::isObject() const { return Kind() == TJsonTree::jtObject; }

bool TJsonRef::toBool(bool defaultValue) const {
  return isBool() ? Kind() == TJsonTree::jtTrue : defaultValue;
}

int TJsonRef::toInt(int defaultValue) const {
  if (!isDouble()) return defaultValue;
  const double d = FTree->FNodes[FNode].Number;
  // The range is tested before the cast, which is undefined for a double outside it. 3.0 gives 3;
  // 3.5 and 2147483648 give the default.
  if (d >= -2147483648.0 && d < 2147483648.0 && double(int(d)) == d) return int(d);
  return defaultValue;
}

double TJsonRef::toDouble(double defaultValue) const { return isDouble() ? FTree->FNodes[FNode].Number : defaultValue; }

QString TJsonRef::toString(const QString& defaultValue) const {
  if (!isString()) return defaultValue;
  const auto& node = FTree->FNodes[FNode];
  return FTree->Text(node.Pos, node.Len, node.Flags & TJsonTree::kTextEscaped);
}

TJsonRef TJsonRef::value(const char* key) const {
  if (!isObject()) return {};
  const auto& nodes = FTree->FNodes;
  // 0 can stand for "not found" because node 0 is the root, never a member. The search goes on
  // after a match, so the last of repeated keys wins: {"a":1,"a":2} gives 2.
  uint32_t found = 0;
  for (uint32_t i = FNode + 1; i < nodes[FNode].End; i = nodes[i].End)
    if (FTree->KeyIs(nodes[i], key)) found = i;
  return found ? TJsonRef(FTree, found) : TJsonRef();
}

int TJsonRef::size() const { return isArray() || isObject() ? int(FTree->FNodes[FNode].Len) : 0; }

TJsonRef TJsonRef::operator[](int index) const {
  if (index < 0 || index >= size()) return {};
  // Walks over the siblings before the item, so the cost grows with the index; the iterators visit
  // all items in one walk.
  uint32_t i = FNode + 1;
  while (index-- > 0) i = FTree->FNodes[i].End;
  return TJsonRef(FTree, i);
}

QString TJsonRef::key() const {
  if (!FTree) return {};
  const auto& node = FTree->FNodes[FNode];
  return FTree->Text(node.KeyPos, node.KeyLen, node.Flags & TJsonTree::kKeyEscaped);
}

TJsonRef::const_iterator& TJsonRef::const_iterator::operator++() {
  FNode = FTree->FNodes[FNode].End;
  return *this;
}

TJsonRef::const_iterator TJsonRef::begin() const {
  return isArray() || isObject() ? const_iterator(FTree, FNode + 1) : end();
}

// A value that is no group gets equal begin and end, so a loop over it runs zero times. An empty
// group does too, its End being FNode + 1.
TJsonRef::const_iterator TJsonRef::end() const {
  return isArray() || isObject() ? const_iterator(FTree, FTree->FNodes[FNode].End) : const_iterator(FTree, FNode);
}


// --- writing ---

TJsonText& TJsonText::Key(const char* key) {
  // This key is written as it stands and must need no escapes; the QString form below escapes its
  // own.
  Item();
  Put('"');
  Put(key, std::strlen(key));
  Put(FIndented ? "\": " : "\":", FIndented ? 3 : 2);
  FAfterKey = true;
  return *this;
}

TJsonText& TJsonText::Key(const QString& key) {
  Item();
  Quoted(key);
  Put(": ", FIndented ? 2 : 1);
  FAfterKey = true;
  return *this;
}

void TJsonText::String(const QString& s) {
  Item();
  Quoted(s);
}

void TJsonText::Bool(bool b) {
  Item();
  b ? Put("true", 4) : Put("false", 5);
}

void TJsonText::Null() {
  Item();
  Put("null", 4);
}

void TJsonText::Int(int64_t v) {
  Item();
  // The longest value, -9223372036854775808, takes 20 characters. to_chars adds no '\0', so the
  // length comes from the pointer it returns.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  Put(digits, size_t(end - digits));
}

void TJsonText::Double(double d) {
  // Qt's own rule for which doubles are whole numbers.
  const QCborValue number = QCborValue::fromJsonValue(QJsonValue(d));
  // Int calls Item itself, so it must not be called before this line, or an array would get a
  // second comma. 2.0 goes out as 2.
  if (number.isInteger()) return Int(number.toInteger());
  Item();
  if (std::isfinite(d)) {
    const QByteArray text = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    Put(text.constData(), size_t(text.size()));
  } else {
    // JSON has no form for infinity or NaN.
    Put("null", 4);
  }
}

void TJsonText::NewBlock() {
  // The full block is moved, not copied, and its text is next touched in Take.
  FBlocks.push_back(std::move(FText));
  FText = std::string();
  FText.reserve(kBlock);
}

QByteArray TJsonText::Take() {
  // Put before the sizes are summed, so that total includes it. Groups still open are not closed
  // here.
  if (FIndented) Put('\n');
  size_t total = FText.size();
  for (const std::string& b : FBlocks) total += b.size();
  QByteArray text(qsizetype(total), Qt::Uninitialized);
  char* at = text.data();
  for (const std::string& b : FBlocks) at = std::copy(b.begin(), b.end(), at);
  std::copy(FText.begin(), FText.end(), at);
  FBlocks.clear();
  FText.clear();
  return text;
}

void TJsonText::Open(char bracket) {
  // Called while the outer group is still the last level, so the comma and indent are those of the
  // outer group.
  Item();
  Put(bracket);
  if (FIndented) Put('\n');
  FFilled.push_back(false);
}

void TJsonText::Close(char bracket) {
  // Needs a matching Open, as back() on an empty list is undefined. The level is dropped before
  // indenting, which puts the bracket of a second-level group at 4 spaces, in line with its outer
  // group's items.
  const bool filled = FFilled.back();
  FFilled.pop_back();
  if (FIndented) {
    if (filled) Put('\n');
    Spaces(4 * FFilled.size());
  }
  Put(bracket);
}

// Before a key of an object or a value of an array; a value after its key
// follows on the same line.
void TJsonText::Item() {
  if (FAfterKey) {
    FAfterKey = false;
    return;
  }
  if (FFilled.empty()) return;
  // The comma goes before an item that has one ahead of it, so none is left after the last.
  if (FFilled.back()) FIndented ? Put(",\n", 2) : Put(',');
  FFilled.back() = true;
  if (FIndented) Spaces(4 * FFilled.size());
}

// Quotes, backslashes and control characters escaped, the rest as UTF-8;
// half of a surrogate pair without its other half as an escape of its own.
void TJsonText::Quoted(const QString& s) {
  static const char kHex[] = "0123456789abcdef";
  Put('"');
  const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
  const char16_t* const end = p + s.size();
  while (p != end) {
    const char16_t u = *p++;
    if (u < 0x80) {
      if (u >= 0x20 && u != '"' && u != '\\') {
        Put(char(u));
        continue;
      }
      switch (u) {
        case '"': Put("\\\"", 2); break;
        case '\\': Put("\\\\", 2); break;
        case 0x8: Put("\\b", 2); break;
        case 0xc: Put("\\f", 2); break;
        case 0xa: Put("\\n", 2); break;
        case 0xd: Put("\\r", 2); break;
        case 0x9: Put("\\t", 2); break;
        default: {
          const char bytes[] = {'\\', 'u', '0', '0', kHex[u >> 4], kHex[u & 0xf]};
          Put(bytes, 6);
        }
      }
    } else if (u < 0x800) {
      const char bytes[] = {char(0xc0 | (u >> 6)), char(0x80 | (u & 0x3f))};
      Put(bytes, 2);
    } else if (!QChar::isSurrogate(u)) {
      // U+20AC becomes e2 82 ac.
      const char bytes[] = {char(0xe0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3f)), char(0x80 | (u & 0x3f))};
      Put(bytes, 3);
    } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
      // The low half is taken from the input only after it is seen to be one: d83d de00 makes
      // U+1F600, written f0 9f 98 80.
      const char32_t c = QChar::surrogateToUcs4(u, *p++);
      const char bytes[] = {char(0xf0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3f)), char(0x80 | ((c >> 6) & 0x3f)),
                            char(0x80 | (c & 0x3f))};
      Put(bytes, 4);
    } else {
      const char bytes[] = {'\\', 'u', kHex[u >> 12], kHex[(u >> 8) & 0xf], kHex[(u >> 4) & 0xf], kHex[u & 0xf]};
      Put(bytes, 6);
    }
  }
  Put('"');
}

}  // namespace tavex::host
