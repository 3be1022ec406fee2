#pragma once
// A small element tree for the XML property-stream format: elements with
// attributes in document order and child elements, nothing else. Parsing and
// writing it costs a fraction of a DOM, which matters for streams of a
// hundred thousand items.
//
// Parsing follows the format's reading rules: no DTD, no entity references,
// nothing fetched; comments, text and processing instructions are dropped;
// bytes that declare no encoding and are not valid UTF-8 are windows-1251.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringView>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tavex {

class TXmlNode {
 public:
  explicit TXmlNode(QString Name) : FName(std::move(Name)) {}
  // Deep trees are taken apart level by level, not by recursion.
  ~TXmlNode();
  TXmlNode(const TXmlNode&) = delete;
  TXmlNode& operator=(const TXmlNode&) = delete;

  const QString& tagName() const { return FName; }
  // The attribute's value, nullptr when the element has none by that name.
  const QString* find(QStringView Name) const;
  QString attribute(QStringView Name) const {
    const QString* v = find(Name);
    return v ? *v : QString();
  }
  bool hasAttribute(QStringView Name) const { return find(Name) != nullptr; }
  bool hasAttributes() const { return !FAttributes.empty(); }
  // Replaces the value of an attribute the element has, else adds it last.
  void setAttribute(const QString& Name, const QString& Value);
  const std::vector<std::pair<QString, QString>>& attributes() const { return FAttributes; }

  const std::vector<std::unique_ptr<TXmlNode>>& children() const { return FChildren; }
  TXmlNode* appendChild(QString Name);

 private:
  friend class TXmlTreeBuilder;
  QString FName;
  std::vector<std::pair<QString, QString>> FAttributes;
  std::vector<std::unique_ptr<TXmlNode>> FChildren;
};

// The text of an XML document's bytes: a byte-order mark or the encoding
// the declaration names decides; otherwise valid UTF-8 is UTF-8 and anything
// else windows-1251, the code page older writers used. Empty when the bytes
// are not valid in the encoding that decides, or it is unknown.
std::optional<QString> DecodeXmlBytes(const QByteArray& Bytes);

// The same choice of encoding for a document read piece by piece: decided
// from its first bytes (the mark, the declaration), so a large file need not
// be held whole.
class TXmlBytesDecoder {
 public:
  // Head: the document's first bytes, the declaration included (1 KiB).
  explicit TXmlBytesDecoder(QByteArrayView Head);
  // False when the declared encoding is unknown.
  bool Valid() const { return FAnsi || FDecoder.isValid(); }
  // Bytes at the start that are the byte-order mark, not text.
  qsizetype MarkSize() const { return FMarkSize; }
  // The text of the next piece; empty when its bytes are not valid in the
  // encoding (a character may run on into the next piece).
  std::optional<QString> Decode(QByteArrayView Piece);
  // Undeclared bytes that are not UTF-8 are windows-1251: true when this
  // switches to it, and the caller decodes again from the first byte.
  bool FallBackToAnsi();

 private:
  QStringDecoder FDecoder;
  qsizetype FMarkSize = 0;
  bool FAnsi = false;
  bool FUndeclared = false;
};

// The root element of the bytes, nullptr when they are no acceptable document.
std::unique_ptr<TXmlNode> ParseXmlTree(const QByteArray& Bytes);
// The document as UTF-8 with its declaration, one element a line, indented
// by one space a level (up to 64).
QByteArray XmlTreeToBytes(const TXmlNode& Root);

}  // namespace tavex
