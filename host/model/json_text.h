#pragma once
// JSON text of the host's own files, read and written without a JSON object
// per value: a project of tens of thousands of fields and figures is one
// flat list of values when read, and one buffer when written.
//
// The reader takes what QJsonDocument::fromJson takes and reads the same
// values (numbers as doubles, the last of equal keys, Qt's leniencies: a
// bare "1." and ".5", an unknown escape as its own character, raw control
// characters); the writer writes what QJsonDocument::toJson writes for the
// same values, so files stay as they were.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace tavex::host {

class TJsonTree;

// A value of a read document, or none (a key that is not there); a reading
// of the wrong kind gives the default, as QJsonValue does.
class TJsonRef {
 public:
  TJsonRef() = default;

  bool isUndefined() const { return !FTree; }
  bool isNull() const;
  bool isBool() const;
  bool isDouble() const;
  bool isString() const;
  bool isArray() const;
  bool isObject() const;

  bool toBool(bool defaultValue = false) const;
  // The number when it is whole and fits, else the default.
  int toInt(int defaultValue = 0) const;
  double toDouble(double defaultValue = 0) const;
  QString toString(const QString& defaultValue = QString()) const;
  // Itself when of that kind, else an empty one.
  TJsonRef toArray() const { return isArray() ? *this : TJsonRef(); }
  TJsonRef toObject() const { return isObject() ? *this : TJsonRef(); }

  // Of an object: the value of the key (the last one when the key repeats).
  TJsonRef value(const char* key) const;
  bool contains(const char* key) const { return !value(key).isUndefined(); }
  // Of an array or object: the count of items, an item by position (a walk).
  int size() const;
  TJsonRef operator[](int index) const;
  // Of an item of an object: its key.
  QString key() const;

  class const_iterator {
   public:
    const_iterator(const TJsonTree* tree, uint32_t node) : FTree(tree), FNode(node) {}
    TJsonRef operator*() const { return TJsonRef(FTree, FNode); }
    const_iterator& operator++();
    bool operator!=(const const_iterator& other) const { return FNode != other.FNode; }

   private:
    const TJsonTree* FTree;
    uint32_t FNode;
  };
  // The items of an array or object (none of anything else).
  const_iterator begin() const;
  const_iterator end() const;

 private:
  friend class TJsonTree;
  TJsonRef(const TJsonTree* tree, uint32_t node) : FTree(tree), FNode(node) {}
  int Kind() const;  // the node's type, -1 for none
  const TJsonTree* FTree = nullptr;
  uint32_t FNode = 0;
};

// A document read from JSON text (the tree shares the text, it copies none
// of it: strings are decoded when asked for).
class TJsonTree {
 public:
  // False for a text that is not a JSON object or array; Error then tells
  // what is wrong and where, in the words of QJsonParseError.
  bool Read(const QByteArray& text);
  struct TError {
    int Code = 0;  // a QJsonParseError::ParseError
    qsizetype Offset = 0;
  };
  const TError& Error() const { return FError; }
  TJsonRef Root() const { return FNodes.empty() ? TJsonRef() : TJsonRef(this, 0); }
  size_t NodeCount() const { return FNodes.size(); }

 private:
  friend class TJsonRef;
  enum TType : uint8_t { jtNull, jtFalse, jtTrue, jtNumber, jtString, jtArray, jtObject };
  enum : uint8_t { kKeyEscaped = 1, kTextEscaped = 2 };
  struct TNode {
    uint32_t KeyPos = 0, KeyLen = 0;  // an object's item: the key's text as written
    uint32_t Pos = 0, Len = 0;        // a string: its text as written; a container: Len items
    uint32_t End = 0;                 // the node after this one's items
    TType Type = jtNull;
    uint8_t Flags = 0;
    double Number = 0;
  };
  bool Value(int depth);
  bool Container(bool object, int depth);
  bool String(uint32_t& pos, uint32_t& len, bool& escaped);
  bool Number(double& value);
  void Space();
  QString Text(uint32_t pos, uint32_t len, bool escaped) const;
  bool KeyIs(const TNode& node, const char* key) const;

  QByteArray FData;
  const char* FText = nullptr;
  qsizetype FSize = 0, FPos = 0;
  std::vector<TNode> FNodes;
  TError FError;
};

// JSON text as QJsonDocument::toJson writes it: an object's keys in sorted
// order (callers give them so), four spaces a level when indented.
class TJsonText {
 public:
  explicit TJsonText(bool indented) : FIndented(indented) {}
  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  // A key of the file's own, plain ASCII; then its value.
  TJsonText& Key(const char* key);
  TJsonText& Key(const QString& key);
  void String(const QString& s);
  void Bool(bool b);
  void Null();
  void Int(int64_t v);
  // A whole number a double holds exactly is written as an integer, other
  // numbers in their shortest form, and what is no number as null.
  void Double(double d);
  QByteArray Take();

 private:
  void Open(char bracket);
  void Close(char bracket);
  void Item();
  void Quoted(const QString& s);
  // The text goes into blocks of a fixed size, joined once at the end: what
  // is written is not copied again and again as a single buffer would be.
  static constexpr size_t kBlock = 64 * 1024;
  void Room(size_t n) {
    if (FText.size() + n > FText.capacity() && !FText.empty()) NewBlock();
  }
  void NewBlock();
  void Put(const char* s, size_t n) {
    Room(n);
    FText.append(s, n);
  }
  void Put(char c) {
    Room(1);
    FText.push_back(c);
  }
  void Spaces(size_t n) {
    static const char kSpaces[] = "                                                                ";
    Room(n);
    for (; n > sizeof kSpaces - 1; n -= sizeof kSpaces - 1) FText.append(kSpaces, sizeof kSpaces - 1);
    FText.append(kSpaces, n);
  }

  std::vector<std::string> FBlocks;  // full ones
  std::string FText;                 // the one written to
  std::vector<bool> FFilled;  // per open object or array: whether it has an item yet
  bool FIndented;
  bool FAfterKey = false;
};

}  // namespace tavex::host
