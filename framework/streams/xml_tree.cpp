#include "framework/streams/xml_tree.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>

#include "platform/system/ansi_codec.h"

namespace tavex {

TXmlNode::~TXmlNode() {
  std::vector<std::unique_ptr<TXmlNode>> pending = std::move(FChildren);
  while (!pending.empty()) {
    std::unique_ptr<TXmlNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& c : node->FChildren) pending.push_back(std::move(c));
    node->FChildren.clear();
  }
}

const QString* TXmlNode::find(QStringView Name) const {
  for (const auto& [name, value] : FAttributes)
    if (name == Name) return &value;
  return nullptr;
}

void TXmlNode::setAttribute(const QString& Name, const QString& Value) {
  for (auto& [name, value] : FAttributes)
    if (name == Name) {
      value = Value;
      return;
    }
  FAttributes.emplace_back(Name, Value);
}

TXmlNode* TXmlNode::appendChild(QString Name) {
  FChildren.push_back(std::make_unique<TXmlNode>(std::move(Name)));
  return FChildren.back().get();
}

// Builds the tree during parsing; attribute names repeat on every element,
// so each distinct one is kept once and shared.
class TXmlTreeBuilder {
 public:
  static void AddAttributes(TXmlNode& Node, const QXmlStreamAttributes& Attributes, std::vector<QString>& Names) {
    Node.FAttributes.reserve(size_t(Attributes.size()));
    for (const QXmlStreamAttribute& a : Attributes) {
      const QStringView name = a.qualifiedName();
      const QString* shared = nullptr;
      for (const QString& n : Names)
        if (n == name) {
          shared = &n;
          break;
        }
      if (!shared) {
        Names.push_back(name.toString());
        shared = &Names.back();
      }
      Node.FAttributes.emplace_back(*shared, a.value().toString());
    }
  }
};

namespace {

// The encoding named by a declaration at the very start of the bytes; empty
// when there is none or it names none.
QByteArray DeclaredEncoding(const QByteArray& Bytes) {
  if (!Bytes.startsWith("<?xml")) return {};
  // A declaration is short: a longer "head" is no declaration.
  const qsizetype end = Bytes.indexOf("?>");
  if (end < 0 || end > 1024) return {};
  static const QRegularExpression name(
      QStringLiteral("\\sencoding\\s*=\\s*([\"'])([A-Za-z][A-Za-z0-9._-]*)\\1"));
  const QRegularExpressionMatch m = name.match(QString::fromLatin1(Bytes.left(end)));
  return m.hasMatch() ? m.captured(2).toLatin1() : QByteArray();
}

bool IsAnsiEncodingName(const QByteArray& Name) {
  const QByteArray n = Name.toLower();
  return n == "windows-1251" || n == "cp1251" || n == "x-cp1251";
}

std::optional<QString> DecodeStrictly(QStringDecoder Decoder, QByteArrayView Bytes) {
  if (!Decoder.isValid()) return std::nullopt;
  QString text = Decoder.decode(Bytes);
  if (Decoder.hasError()) return std::nullopt;
  return text;
}

}  // namespace

namespace {

struct TMark {
  const char* Bytes;
  qsizetype Size;
  QStringConverter::Encoding Encoding;
};
// The four-byte marks before the two-byte ones they begin with.
const TMark kMarks[] = {
    {"\xEF\xBB\xBF", 3, QStringConverter::Utf8},   {"\xFF\xFE\x00\x00", 4, QStringConverter::Utf32LE},
    {"\x00\x00\xFE\xFF", 4, QStringConverter::Utf32BE}, {"\xFF\xFE", 2, QStringConverter::Utf16LE},
    {"\xFE\xFF", 2, QStringConverter::Utf16BE},
};

}  // namespace

std::optional<QString> DecodeXmlBytes(const QByteArray& Bytes) {
  const QByteArrayView bytes(Bytes);
  for (const TMark& mark : kMarks)
    if (bytes.startsWith(QByteArrayView(mark.Bytes, mark.Size)))
      return DecodeStrictly(QStringDecoder(mark.Encoding, QStringDecoder::Flag::Stateless), bytes.sliced(mark.Size));
  const QByteArray declared = DeclaredEncoding(Bytes);
  if (!declared.isEmpty()) {
    // The system's own code page table, whatever codecs Qt carries.
    if (IsAnsiEncodingName(declared)) return AnsiToString(bytes);
    return DecodeStrictly(QStringDecoder(declared.constData(), QStringDecoder::Flag::Stateless), bytes);
  }
  if (std::optional<QString> utf8 =
          DecodeStrictly(QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless), bytes))
    return utf8;
  return AnsiToString(bytes);
}

TXmlBytesDecoder::TXmlBytesDecoder(QByteArrayView Head) {
  for (const TMark& mark : kMarks)
    if (Head.startsWith(QByteArrayView(mark.Bytes, mark.Size))) {
      FDecoder = QStringDecoder(mark.Encoding);
      FMarkSize = mark.Size;
      return;
    }
  const QByteArray declared = DeclaredEncoding(Head.toByteArray());
  if (declared.isEmpty()) {
    FDecoder = QStringDecoder(QStringDecoder::Utf8);
    FUndeclared = true;
  } else if (IsAnsiEncodingName(declared)) {
    FAnsi = true;
  } else {
    FDecoder = QStringDecoder(declared.constData());
  }
}

std::optional<QString> TXmlBytesDecoder::Decode(QByteArrayView Piece) {
  // The system's own code page table: one byte a character.
  if (FAnsi) return AnsiToString(Piece);
  if (!FDecoder.isValid()) return std::nullopt;
  QString text = FDecoder.decode(Piece);
  if (FDecoder.hasError()) return std::nullopt;
  return text;
}

bool TXmlBytesDecoder::FallBackToAnsi() {
  if (!FUndeclared || FAnsi) return false;
  FAnsi = true;
  return true;
}

std::unique_ptr<TXmlNode> ParseXmlTree(const QByteArray& Bytes) {
  const std::optional<QString> text = DecodeXmlBytes(Bytes);
  if (!text) return nullptr;
  QXmlStreamReader reader;
  reader.setNamespaceProcessing(false);
  // Text data: the reader takes the characters as they stand and ignores
  // the declaration's encoding, which has already decided.
  reader.addData(*text);
  std::unique_ptr<TXmlNode> root;
  std::vector<TXmlNode*> open;
  std::vector<QString> names;
  // With up to 64 distinct attribute names sharing pays; beyond that (hostile
  // input) each name is its own string.
  names.reserve(64);
  bool failed = false;
  while (!failed && !reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::DTD:
      case QXmlStreamReader::EntityReference:
        failed = true;
        break;
      case QXmlStreamReader::StartElement: {
        TXmlNode* node = nullptr;
        if (open.empty()) {
          if (root) {
            failed = true;
            break;
          }
          root = std::make_unique<TXmlNode>(reader.qualifiedName().toString());
          node = root.get();
        } else {
          node = open.back()->appendChild(reader.qualifiedName().toString());
        }
        std::vector<QString> none;
        TXmlTreeBuilder::AddAttributes(*node, reader.attributes(), names.size() < 64 ? names : none);
        open.push_back(node);
        break;
      }
      case QXmlStreamReader::EndElement:
        if (!open.empty()) open.pop_back();
        break;
      default:
        break;
    }
  }
  if (failed || reader.hasError()) return nullptr;
  return root;
}

namespace {

void AppendEscaped(QString& Out, const QString& Value) {
  for (const QChar c : Value) {
    switch (c.unicode()) {
      case u'&': Out += QLatin1String("&amp;"); break;
      case u'<': Out += QLatin1String("&lt;"); break;
      case u'>': Out += QLatin1String("&gt;"); break;
      case u'"': Out += QLatin1String("&quot;"); break;
      // Line breaks and tabs as references: a parser would fold them to spaces.
      case u'\n': Out += QLatin1String("&#xa;"); break;
      case u'\r': Out += QLatin1String("&#xd;"); break;
      case u'\t': Out += QLatin1String("&#x9;"); break;
      default: Out += c;
    }
  }
}

// Indentation stops growing at some depth, so that a hostile document
// nested a million levels deep does not grow by the square of its depth.
constexpr int kMaxIndent = 64;

void AppendIndent(QString& Out, int Depth) { Out += QString(std::min(Depth, kMaxIndent), u' '); }

void AppendStartTag(QString& Out, const TXmlNode& Node, int Depth) {
  AppendIndent(Out, Depth);
  Out += u'<';
  Out += Node.tagName();
  for (const auto& [name, value] : Node.attributes()) {
    Out += u' ';
    Out += name;
    Out += QLatin1String("=\"");
    AppendEscaped(Out, value);
    Out += u'"';
  }
  Out += Node.children().empty() ? QLatin1String("/>\n") : QLatin1String(">\n");
}

}  // namespace

QByteArray XmlTreeToBytes(const TXmlNode& Root) {
  QString out;
  out.reserve(4096);
  out += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  // Each open element with the index of its next child.
  std::vector<std::pair<const TXmlNode*, size_t>> open;
  AppendStartTag(out, Root, 0);
  if (!Root.children().empty()) open.emplace_back(&Root, 0);
  while (!open.empty()) {
    auto& [node, next] = open.back();
    if (next == node->children().size()) {
      AppendIndent(out, int(open.size()) - 1);
      out += QLatin1String("</");
      out += node->tagName();
      out += QLatin1String(">\n");
      open.pop_back();
      continue;
    }
    const TXmlNode* child = node->children()[next++].get();
    AppendStartTag(out, *child, int(open.size()));
    if (!child->children().empty()) open.emplace_back(child, 0);
  }
  return out.toUtf8();
}

}  // namespace tavex
