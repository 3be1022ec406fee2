#pragma once
// The exchange document of network objects ("OrvistaPowerDocument") as read
// from a file, checked whole before anything of it reaches the database: a
// document that is not well formed, declares a DTD, nests too deep, carries
// an oversized name or text, or a "PowerObject" element whose "GUID",
// "TypeID" or "OwnerGUID" is no GUID or number, is refused as a whole.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "db/types/type_library.h"
#include "platform/system/exception.h"

namespace tavex {

// What is wrong with an exchange file, in the user's words; Detail is the
// XML reader's own text, for the log (empty when there is none).
class EXmlExchangeError : public Exception {
 public:
  explicit EXmlExchangeError(const QString& Message, const QString& Detail = QString())
      : Exception(Message), FDetail(Detail) {}
  const char* ClassName() const override { return "EXmlExchangeError"; }
  const QString& Detail() const { return FDetail; }

 private:
  QString FDetail;
};

// The root element's name and one object element's.
inline constexpr char16_t kExchangeRootName[] = u"OrvistaPowerDocument";
inline constexpr char16_t kExchangeObjectName[] = u"PowerObject";
// The owner of an object without one.
inline constexpr char16_t kNullGUIDText[] = u"{00000000-0000-0000-0000-000000000000}";

// What the reader accepts at most.
inline constexpr int kExchangeMaxDepth = 200;           // elements, root included
inline constexpr int kExchangeMaxNameLength = 256;      // element and attribute names
inline constexpr int kExchangeMaxTextLength = 1 << 20;  // attribute values and element texts
inline constexpr int kExchangeMaxAttributes = 64;       // per element
// A comment, CDATA section, processing instruction, tag or attribute value
// as written, in characters: the XML reader keeps an unfinished one whole.
inline constexpr int kExchangeMaxTokenLength = 4 << 20;
// Object elements at every level, and property elements: a document at the
// byte limit, however made, takes under a gigabyte read (an export of that
// size holds about 80,000 objects of 50 properties).
inline constexpr int kExchangeMaxObjects = 500'000;
inline constexpr int kExchangeMaxProperties = 4'000'000;
inline constexpr qsizetype kExchangeMaxBytes = qsizetype(256) << 20;
// A file is read in pieces of this many bytes.
inline constexpr qint64 kExchangeReadPiece = 1 << 20;

struct TExchangeObject;

// One child of an object element, in document order: a property (its
// element's name and text) or a nested object.
struct TExchangeEntry {
  QString Name;
  QString Value;
  std::unique_ptr<TExchangeObject> Object;
};

struct TExchangeObject {
  // Registry form with braces, upper-case digits.
  QString GUID;
  QString Name;
  // potUnknown for a number no kind has; TypeNumber is the number as the
  // file gives it, to name such an element.
  PowerObjectTypesConstants TypeID = potUnknown;
  int32_t TypeNumber = 0;
  QString OwnerGUID;
  std::vector<TExchangeEntry> Entries;
};

struct TExchangeDocument {
  // The root element's name; nothing else is read under a root of another name.
  QString RootName;
  // "ObjectCount", 0 when missing or no number.
  int32_t ObjectCount = 0;
  // Every element under the root, whatever its name.
  std::vector<std::unique_ptr<TExchangeObject>> Objects;
  // Objects at every level.
  int32_t ObjectsRead = 0;
};

// How many elements the reader takes at most.
struct TExchangeLimits {
  int Objects = kExchangeMaxObjects;
  int Properties = kExchangeMaxProperties;
};

// Reads the document; raises EXmlExchangeError saying what is wrong. A file
// is read as a stream from where it stands, and one over kExchangeMaxBytes
// (or a pipe or device) is refused before anything of it is read; one of
// more elements than Limits is refused at the first element past them.
TExchangeDocument ReadExchangeDocument(QIODevice& Device, const TExchangeLimits& Limits = {});
TExchangeDocument ReadExchangeDocument(const QByteArray& Bytes, const TExchangeLimits& Limits = {});

// The elements whose "TypeID" no kind has, at every level, each named for
// the user: "Name" {GUID}: неизвестный тип объекта 2000.
QStringList UnknownTypeElements(const TExchangeDocument& Document);

// The registry form of a GUID text (braces, upper-case digits); empty when
// the text is no GUID in registry form.
QString CanonicalGUIDText(const QString& Text);

}  // namespace tavex
