/*
 * Keeps a property stream as a tree of XML elements, one element per item with its values in
 * attributes. The constructor parses what lies between the stream's position and its end, or
 * starts a new document if no fitting root is found. Reads and writes then work on the tree alone,
 * at the directory on top of a stack of levels: lookups use an index of names per level, and new
 * elements are appended there and mark the tree as modified. The IStream changes only on Flush,
 * which the destructor also calls. Many writers leave out zeros or defaults and the readers put
 * them back, so both sides must change together.
 */
#include "framework/streams/property_stream_xml.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#include "core/coding/letter_coding.h"
#include "framework/streams/graphics.h"
#include "platform/automation/safecall.h"
#include "platform/system/ansi_codec.h"
#include "platform/system/save_file.h"

namespace tavex {
namespace {

const QString kXmlPropertyStream = QStringLiteral("PropertyStream");

// The element name of an item: names that begin with a digit get an "A".
QString XmlElementName(const QString& Name) {
  // "1st" becomes "A1st". Writing and lookup both use this mapping, so an item is found again by
  // its original name, but enumeration reports the name with the "A".
  if (!Name.isEmpty() && Name[0] >= u'0' && Name[0] <= u'9') return u'A' + Name;
  return Name;
}

// Stricter than XML itself: a colon, for example, is refused. "a-1" passes and "-a" does not,
// because the first character must be a letter or an underscore.
bool XmlNameIsValid(const QString& Name) {
  if (Name.isEmpty()) return false;
  const QChar first = Name[0];
  if (!(first.isLetter() || first == u'_')) return false;
  for (const QChar c : Name)
    if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' || c.category() == QChar::Mark_NonSpacing))
      return false;
  return true;
}

// Characters XML 1.0 can hold (no control characters but tab and line
// breaks, no lone surrogates, no U+FFFE and U+FFFF).
bool XmlTextIsValid(const QString& Text) {
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const char16_t c = Text[i].unicode();
    if (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
    if (QChar::isHighSurrogate(c)) {
      if (i + 1 >= Text.size() || !QChar::isLowSurrogate(Text[i + 1].unicode())) return false;
      // Steps over the low half just checked. Otherwise the next round would meet it alone and
      // refuse a valid pair.
      ++i;
    } else if (QChar::isLowSurrogate(c)) {
      return false;
    }
  }
  return true;
}

// "." as decimal separator; NaN and the infinities as "NaN", "INF", "-INF".
QString XmlFloatText(double V) {
  // These come first because QString::number would spell them in its own way, which
  // XmlTextToDouble does not accept.
  if (std::isnan(V)) return QStringLiteral("NaN");
  if (std::isinf(V)) return V > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  // Writes the fewest digits that still read back as the same double: 0.1 stays "0.1" and nothing
  // is lost.
  return QString::number(V, 'g', QLocale::FloatingPointShortest);
}

// V is meaningful only when the result is true; after a failed conversion it may have been
// overwritten. Callers therefore pass a local variable and pick their default themselves.
bool XmlTextToDouble(const QString& Text, double& V) {
  const QString s = Text.trimmed();
  if (s == QLatin1String("NaN")) return V = std::numeric_limits<double>::quiet_NaN(), true;
  if (s == QLatin1String("INF")) return V = std::numeric_limits<double>::infinity(), true;
  if (s == QLatin1String("-INF")) return V = -std::numeric_limits<double>::infinity(), true;
  if (s.isEmpty() || s.contains(u'n', Qt::CaseInsensitive)) return false;  // no other spellings of NaN and INF
  bool ok = false;
  V = s.toDouble(&ok);
  return ok;
}

// Accepts decimal text and hexadecimal text marked with "$": "$1F" gives 31 and "-$10" gives -16.
bool XmlTextToInt64(const QString& Text, int64_t& V) {
  QString s = Text.trimmed();
  bool ok = false;
  if (s.startsWith(u'$') || s.startsWith(QLatin1String("-$"))) {
    const bool negative = s.startsWith(u'-');
    const qulonglong m = s.mid(negative ? 2 : 1).toULongLong(&ok, 16);
    // The limit keeps the cast and the negation below within range. The lowest int64_t value can
    // therefore be read in decimal form only.
    if (!ok || m > qulonglong(std::numeric_limits<int64_t>::max())) return false;
    V = negative ? -int64_t(m) : int64_t(m);
    return true;
  }
  V = s.toLongLong(&ok, 10);
  return ok;
}

// Takes the two words in any letter case and otherwise any number, where 0 is false and the rest
// is true, so "2" gives true. NaN is neither, so the caller's default applies.
bool XmlTextToBool(const QString& Text, bool& V) {
  const QString s = Text.trimmed();
  if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return V = true, true;
  if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return V = false, true;
  double d = 0;
  if (!XmlTextToDouble(s, d) || std::isnan(d)) return false;
  V = d != 0;
  return true;
}

// A missing or unreadable attribute counts as 0, which matches the writers that leave out zero
// values.
double XmlAttributeDouble(const TXmlNode* E, QStringView Name) {
  double v = 0;
  const QString* text = E->find(Name);
  return text && XmlTextToDouble(*text, v) ? v : 0;
}

int64_t XmlReadPosition(IStream* S) {
  uint64_t p = 0;
  OleCheck(S->Seek(0, STREAM_SEEK_CUR, &p));
  return static_cast<int64_t>(p);
}

// The bytes from the stream's position to its end; the position is restored.
QByteArray XmlRestOfStream(IStream* S) {
  const int64_t position = XmlReadPosition(S);
  uint64_t size = 0;
  OleCheck(S->GetSize(&size));
  QByteArray bytes;
  if (int64_t(size) > position) {
    // Read takes a 32-bit count and the buffer sizes are handled as int32_t elsewhere, so larger
    // documents are refused. The subtraction cannot wrap, as size is known to be greater than
    // position.
    if (size - position > uint64_t(std::numeric_limits<int32_t>::max()))
      throw EPropertyStream(QStringLiteral("XML-документ слишком велик"));
    bytes.resize(qsizetype(size - position));
    uint32_t read = 0;
    OleCheck(S->Read(bytes.data(), uint32_t(bytes.size()), &read));
    // Read may succeed with fewer bytes than asked for; the unfilled rest must not reach the
    // parser.
    bytes.resize(read);
  }
  // Needed by IsValidStream, which must leave the stream where it was so that opening can start
  // from the same place.
  OleCheck(S->Seek(position, STREAM_SEEK_SET, nullptr));
  return bytes;
}

}  // namespace

// ---------------------------------------------------------------------------
// Document helpers

QDomDocument NewXmlDocument(bool) {
  QDomDocument doc;
  // QDom has no call of its own for the XML declaration, so it is added as a processing
  // instruction. The encoding named here has to agree with the UTF-8 that SaveTextToFile writes.
  doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
  return doc;
}

// Turns the error of the saving helper into EWriteError, so callers of the document functions need
// not know how files are saved.
void SaveTextToFile(const QString& Text, const QString& FileName) {
  try {
    SaveFileContents(FileName, Text.toUtf8());
  } catch (const ESaveFileError& e) {
    throw EWriteError(e.Message());
  }
}

void SaveXmlDocumentToFile(const QDomDocument& Doc, const QString& FileName) {
  SaveTextToFile(Doc.toString(1), FileName);
}

// ---------------------------------------------------------------------------
// Format

const QString TPropertyStreamXML::IgnoreStreamType = QStringLiteral("@ignorestreamtype@");

namespace {
std::unique_ptr<TPropertyStream> CreateXmlPropertyStream(const ComPtr<IStream>& Stream, const QString& StreamType) {
  return std::make_unique<TPropertyStreamXML>(Stream, StreamType);
}

// The root element when the stream type accepts it, else nullptr.
TXmlNode* XmlRootFor(TXmlNode* Root, const QString& StreamType) {
  // The special type accepts any root, even one with an unknown name. Otherwise an empty type
  // demands "PropertyStream" and a type such as "Map" demands a root named exactly "Map".
  if (!Root || StreamType == TPropertyStreamXML::IgnoreStreamType) return Root;
  const QString name = StreamType.isEmpty() ? kXmlPropertyStream : StreamType;
  return Root->tagName() == name ? Root : nullptr;
}
}  // namespace

const TPropertyStreamFormat TPropertyStreamXML::Format{QStringLiteral("TPropertyStreamXML"),
                                                        &TPropertyStreamXML::IsValidStream, &CreateXmlPropertyStream};

// Answers false for a read error or broken XML, so asking about a stream of another format does
// not raise. The whole document is parsed, not just its beginning, so an error near the end also
// means false.
bool TPropertyStreamXML::IsValidStream(IStream* Stream, const QString& StreamType) {
  if (!Stream) return false;
  try {
    const QByteArray bytes = XmlRestOfStream(Stream);
    // Only text that begins like XML is parsed.
    const QByteArray head = bytes.left(64).trimmed();
    // Sorts out other formats cheaply before the costly parse. The "<" has to appear within the
    // first 64 bytes, after nothing but white space or directly after a UTF-8 byte order mark.
    if (!head.startsWith('<') && !head.startsWith("\xEF\xBB\xBF<")) return false;
    const std::unique_ptr<TXmlNode> root = ParseXmlTree(bytes);
    return XmlRootFor(root.get(), StreamType) != nullptr;
  } catch (const std::exception&) {
    return false;
  }
}

TPropertyStreamXML::TPropertyStreamXML(const ComPtr<IStream>& Stream, const QString& StreamType)
    : TDirectAccessPropertyStream(StreamType), FStream(Stream) {
  if (!FStream) throw EPropertyStream(QStringLiteral("Поток не должен быть пустым"));
  // Remembered for Flush, which writes the document back to this place and leaves whatever comes
  // before it alone.
  FStreamPosOnCreate = XmlReadPosition(FStream.get());
  const QByteArray bytes = XmlRestOfStream(FStream.get());
  bool opened = false;
  if (!bytes.isEmpty() && (FXML = ParseXmlTree(bytes))) {
    try {
      // Throws EAbort when the root does not fit the stream type. That is caught here, and the
      // parsed tree gives way to a new document.
      OpenRoot();
      opened = true;
    } catch (const Exception&) {
    }
  }
  // NewDocument does not mark the tree as modified, so content that did not fit stays in the
  // stream until something is actually written.
  if (!opened) NewDocument();
}

// An exception that left a destructor would end the program, so a failed save is only logged. A
// caller that has to know about the failure must call Flush itself beforehand.
TPropertyStreamXML::~TPropertyStreamXML() {
  try {
    Flush();
  } catch (const std::exception& e) {
    qWarning("XML property stream not saved: %s", e.what());
  }
}

// Does nothing if no element was added since the last successful call, so a stream that was only
// read is not written to.
void TPropertyStreamXML::Flush() {
  if (!FModified) return;
  const QByteArray bytes = XmlTreeToBytes(*FXML);
  IStream* s = FStream.get();
  OleCheck(s->Seek(FStreamPosOnCreate, STREAM_SEEK_SET, nullptr));
  uint32_t written = 0;
  OleCheck(s->Write(bytes.constData(), uint32_t(bytes.size()), &written));
  // Write can report success after storing only part of the data; that would leave a broken
  // document.
  if (written != uint32_t(bytes.size())) throw EWriteError(QStringLiteral("Ошибка записи в поток"));
  // Cuts off the rest of a longer earlier document. A document opened at position 100 and now 250
  // bytes long ends the stream at 350.
  OleCheck(s->SetSize(uint64_t(FStreamPosOnCreate) + written));
  // Cleared only after every step has succeeded, so a later Flush tries again after a failure.
  FModified = false;
}

void TPropertyStreamXML::NewDocument() {
  const QString type = ValidStreamType();
  // The levels hold plain pointers into the old tree, so they must go before the next line
  // destroys that tree.
  FNamesStack.clear();
  // A stream type that cannot be an element name, such as one with a space in it, is replaced by
  // the general root name.
  FXML = std::make_unique<TXmlNode>(XmlNameIsValid(type) ? type : kXmlPropertyStream);
  FXML->setAttribute(QStringLiteral("Version"), QStringLiteral("1.0"));
  FXML->setAttribute(QStringLiteral("Vendor"), QStringLiteral("TavexSoft"));
  FNamesStack.push_back(TXmlLevel{FXML.get()});
  FAtDocument = false;
}

// The stack is emptied before the root is checked, so after an EAbort no level is open: lookups
// then find nothing and writes raise an error.
void TPropertyStreamXML::OpenRoot() {
  CloseAll();
  FNamesStack.clear();
  FAtDocument = false;
  TXmlNode* root = XmlRootFor(FXML.get(), StreamType());
  if (!root) throw EAbort();
  FNamesStack.push_back(TXmlLevel{root});
}

void TPropertyStreamXML::Clear() {
  throw EPropertyStream(QStringLiteral("Очистка не поддерживается потоком формата XML"));
}

// Every write passes through here and raises an error when no directory is open, as after closing
// the root. Find, GetCount and GetItemInfo test for that themselves and report nothing found.
TPropertyStreamXML::TXmlLevel& TPropertyStreamXML::Current() {
  if (FNamesStack.empty()) throw EPropertyStream(QStringLiteral("Недопустимый режим работы с PropertyStream"));
  TXmlLevel& level = FNamesStack.back();
  return level;
}

const TXmlNode* TPropertyStreamXML::Find(const QString& Name) {
  if (FNamesStack.empty()) return nullptr;
  TXmlLevel& level = Current();
  // The index is built at the first lookup, so a level that is only written never pays for it.
  // From then on AddElement keeps it up to date.
  if (!level.Indexed) {
    const auto& children = level.Node->children();
    level.Names.reserve(qsizetype(children.size()));
    // Inserted from the end, so that the first of equal names stays.
    for (auto c = children.rbegin(); c != children.rend(); ++c) level.Names.insert((*c)->tagName(), c->get());
    level.Indexed = true;
  }
  // The name is mapped as in AddElement. A name that is not in the index gives a null pointer,
  // which the readers treat as a missing item.
  return level.Names.value(XmlElementName(Name));
}

// Appends without looking for an element of the same name. After two writes of "a" the document
// holds both, and Find goes on returning the first.
TXmlNode* TPropertyStreamXML::AddElement(const QString& Name) {
  QString name = XmlElementName(Name);
  // Checked before the tree is touched, so a refused name leaves the document as it was.
  if (!XmlNameIsValid(name))
    throw EPropertyStream(QStringLiteral("Имя элемента \"%1\" нельзя записать в XML").arg(Name));
  TXmlLevel& level = Current();
  TXmlNode* e = level.Node->appendChild(name);
  // Keeps the rule that the first of equal names wins. Without an index nothing is needed, since
  // building it later will see the new element.
  if (level.Indexed && !level.Names.contains(name)) level.Names.insert(name, e);
  FModified = true;
  return e;
}

// Counts elements and not names, so two elements with the same name count twice.
int32_t TPropertyStreamXML::GetCount() {
  if (FNamesStack.empty()) return 0;
  return int32_t(Current().Node->children().size());
}

void TPropertyStreamXML::CreateDir(const QString& Name) {
  // The element is added to the current level before the new level is pushed, so it lands in the
  // parent. The change is marked there too, so an empty directory is saved as well.
  FNamesStack.push_back(TXmlLevel{AddElement(Name)});
}

// Any element can be opened, whatever attributes it has. Opening alone does not mark the document
// as modified.
bool TPropertyStreamXML::OpenDir(const QString& Name) {
  const TXmlNode* e = Find(Name);
  if (!e) return false;
  // Find returns a const pointer, but the node belongs to this object's own tree, and later writes
  // in the directory need to append to it.
  FNamesStack.push_back(TXmlLevel{const_cast<TXmlNode*>(e)});
  return true;
}

// The root can be closed as well. With "sub" open in the root, two calls give true, the second
// leaving no level open, and the third gives false.
bool TPropertyStreamXML::Close() {
  if (FNamesStack.empty()) {
    FAtDocument = false;
    return false;
  }
  FNamesStack.pop_back();
  if (FNamesStack.empty()) FAtDocument = true;
  return true;
}

bool TPropertyStreamXML::ItemExists(const QString& Name) { return Find(Name) != nullptr; }

namespace {
// The writers store no kind, so it is inferred from the attributes and the order of the tests
// matters. Numbers, booleans, dates and GUIDs all use Value and are therefore reported as strings.
uint8_t XmlKindOf(const TXmlNode& E) {
  auto has = [&](const char16_t* a) { return E.hasAttribute(QStringView(a)); };
  // A picture has Data too: ImageClass is asked first, so that copies keep pictures.
  if (has(u"ImageClass")) return pikImage;
  if (has(u"Data")) return pikBinary;
  // M is asked before Z because a zero Z is left out: a point with id 7, Z 0 and M 4 has no Z
  // attribute but is still an IdXYZM. If M is 0 too, the same point is reported as IdXY.
  if (has(u"Id")) return has(u"M") ? pikIdXYZM : has(u"Z") ? pikIdXYZ : pikIdXY;
  if (has(u"M")) return pikXYZM;
  if (has(u"Z")) return pikXYZ;
  if (has(u"Y") || has(u"Left") || has(u"Xmin")) return pikXY;
  // The value writers put at least one attribute on each element they add, while CreateDir puts
  // none, so a bare element is a directory.
  if (!E.hasAttributes()) return pikDirectory;
  if (has(u"Value")) return pikString;
  return pikAny;
}
}  // namespace

bool TPropertyStreamXML::GetItemInfo(int32_t Index, uint8_t& Kind, QString& Name) {
  if (FNamesStack.empty()) return false;
  const auto& children = Current().Node->children();
  if (Index < 0 || size_t(Index) >= children.size()) return false;
  const TXmlNode& e = *children[size_t(Index)];
  Kind = XmlKindOf(e);
  // This is the name in the document. An item written as "1st" appears as "A1st", and that form
  // can be passed to Find as well.
  Name = e.tagName();
  return true;
}

int32_t TPropertyStreamXML::GetItemSize(const QString& Name) {
  const TXmlNode* e = Find(Name);
  if (!e) return 0;
  // Size is present when Data holds compressed text, whose length says nothing about the number of
  // bytes. A negative or unreadable Size is ignored.
  if (e->hasAttribute(QStringLiteral("Size"))) {
    bool ok = false;
    const int32_t size = e->attribute(QStringLiteral("Size")).toInt(&ok);
    if (ok && size >= 0) return size;
  }
  // Without Size the data is hexadecimal with two digits per byte, so "0102" gives 2.
  if (e->hasAttribute(QStringLiteral("Data"))) return int32_t(e->attribute(QStringLiteral("Data")).size() / 2);
  // An existing item without either attribute gives 1, which sets it apart from a missing one with
  // 0.
  return 1;
}

// ---------------------------------------------------------------------------
// Writers

void TPropertyStreamXML::WriteInteger(const QString& Name, int32_t Value, int32_t DefaultValue) {
  // Leaving the value out works only if the reader passes the same default. An element already
  // stored under this name is not changed or removed.
  if (Value != DefaultValue) AddElement(Name)->setAttribute(QStringLiteral("Value"), QString::number(Value));
}

void TPropertyStreamXML::WriteInt64(const QString& Name, int64_t Value, int64_t DefaultValue) {
  if (Value != DefaultValue) AddElement(Name)->setAttribute(QStringLiteral("Value"), QString::number(Value));
}

void TPropertyStreamXML::WriteBoolean(const QString& Name, bool Value, bool DefaultValue) {
  if (Value != DefaultValue)
    AddElement(Name)->setAttribute(QStringLiteral("Value"), Value ? QStringLiteral("True") : QStringLiteral("False"));
}

void TPropertyStreamXML::WriteString(const QString& Name, const QString& Value, const QString& DefaultValue) {
  // Compared before the characters are checked, so text equal to the default is skipped whatever
  // it contains.
  if (Value == DefaultValue) return;
  // Such text would make the whole document unreadable.
  if (!XmlTextIsValid(Value))
    throw EPropertyStream(
        QStringLiteral("Значение элемента \"%1\" нельзя записать в XML: в нём есть недопустимые символы").arg(Name));
  AddElement(Name)->setAttribute(QStringLiteral("Value"), Value);
}

// Has no default to compare with, so 0 is written too and comes back as 0 whatever default the
// reader passes.
void TPropertyStreamXML::WriteDoubleDirect(const QString& Name, double Value) {
  AddElement(Name)->setAttribute(QStringLiteral("Value"), XmlFloatText(Value));
}

void TPropertyStreamXML::WriteDate(const QString& Name, TDateTime Value, TDateTime DefaultValue) {
  // NaN differs from every number, so without the first test it would be written as a date.
  if (std::isnan(Value) || Value == DefaultValue) return;
  WriteDoubleDirect(Name, Value);
}

void TPropertyStreamXML::WriteGUID(const QString& Name, const TGUID& GUID) {
  // A null GUID leaves no element. ReadGUID then returns false but still sets its result to the
  // null GUID.
  if (!GUID.IsNull()) AddElement(Name)->setAttribute(QStringLiteral("Value"), GUIDToString(GUID).toUpper());
}

namespace {
struct TXmlCoordinate {
  const char* Name;
  double Value;
};
}  // namespace

// The point writers all end in WriteIdXYZM with zeros for the parts they lack. Because zeros are
// left out, the missing parts leave no trace: the point (3, 0) is stored with X alone.
void TPropertyStreamXML::WriteXY(const QString& Name, double X, double Y) { WriteXYZM(Name, X, Y, 0, 0); }
void TPropertyStreamXML::WriteXYZ(const QString& Name, double X, double Y, double Z) { WriteXYZM(Name, X, Y, Z, 0); }
void TPropertyStreamXML::WriteXYZM(const QString& Name, double X, double Y, double Z, double M) {
  WriteIdXYZM(Name, 0, X, Y, Z, M);
}
void TPropertyStreamXML::WriteIdXY(const QString& Name, int32_t ID, double X, double Y) {
  WriteIdXYZM(Name, ID, X, Y, 0, 0);
}
void TPropertyStreamXML::WriteIdXYZ(const QString& Name, int32_t ID, double X, double Y, double Z) {
  WriteIdXYZM(Name, ID, X, Y, Z, 0);
}
// A point with nothing but zeros leaves no element at all. Reading it gives the right zeros but
// the result false, and ItemExists does not see it.
void TPropertyStreamXML::WriteIdXYZM(const QString& Name, int32_t ID, double X, double Y, double Z, double M) {
  // Zero attributes are left out; NaN is written as "NaN".
  if (ID == 0 && X == 0 && Y == 0 && Z == 0 && M == 0) return;
  TXmlNode* e = AddElement(Name);
  if (ID != 0) e->setAttribute(QStringLiteral("Id"), QString::number(ID));
  const TXmlCoordinate values[] = {{"X", X}, {"Y", Y}, {"Z", Z}, {"M", M}};
  for (const auto& v : values)
    if (v.Value != 0) e->setAttribute(QLatin1String(v.Name), XmlFloatText(v.Value));
}

void TPropertyStreamXML::WriteXYint(const QString& Name, int32_t X, int32_t Y) {
  if (X == 0 && Y == 0) return;
  TXmlNode* e = AddElement(Name);
  if (X != 0) e->setAttribute(QStringLiteral("X"), QString::number(X));
  if (Y != 0) e->setAttribute(QStringLiteral("Y"), QString::number(Y));
}

void TPropertyStreamXML::WriteBinary(const QString& Name, const void* Data, int32_t Size) {
  // Missing data counts as empty. The element is still written, with an empty Data attribute, so
  // the item exists with size 0.
  if (!Data || Size < 0) Size = 0;
  TXmlNode* e = AddElement(Name);
  // Up to 16 bytes are written as hexadecimal, longer data as compressed text with a Size.
  // ReadBinary tells the two apart by whether Size is present: bytes 01 02 give just "0102", while
  // 17 bytes also get Size "17".
  if (Size <= 16) {
    e->setAttribute(QStringLiteral("Data"),
                   QString::fromLatin1(QByteArray(static_cast<const char*>(Data), Size).toHex().toUpper()));
  } else {
    e->setAttribute(QStringLiteral("Size"), QString::number(Size));
    e->setAttribute(QStringLiteral("Data"), CompressBufferToText(Data, Size));
  }
}

void TPropertyStreamXML::WriteImage(const QString& Name, const TGraphic* GR) {
  if (!GR || GR->Empty()) return;
  QBuffer picture;
  picture.open(QIODevice::WriteOnly);
  // The picture is saved to memory before the element is added, so an exception from the graphic
  // leaves the document unchanged.
  GR->SaveToStream(picture);
  const QByteArray& bytes = picture.data();
  TXmlNode* e = AddElement(Name);
  // Drops the first letter of the class name, so "TAbc" would be stored as "Abc". ReadImage does
  // not use it; it is what makes XmlKindOf see a picture and not binary data.
  e->setAttribute(QStringLiteral("ImageClass"), GR->ClassName().mid(1));
  e->setAttribute(QStringLiteral("Size"), QString::number(bytes.size()));
  e->setAttribute(QStringLiteral("Data"), CompressBufferToText(bytes.constData(), int32_t(bytes.size())));
}

// ---------------------------------------------------------------------------
// Readers

int32_t TPropertyStreamXML::ReadInteger(const QString& Name, int32_t DefaultValue) {
  const TXmlNode* e = Find(Name);
  // Read as 64 bits first, so that a number too large for the result is noticed: "3000000000"
  // gives the default and not a wrapped negative number.
  int64_t v = 0;
  if (!e || !XmlTextToInt64(e->attribute(QStringLiteral("Value")), v) || v < std::numeric_limits<int32_t>::min() ||
      v > std::numeric_limits<int32_t>::max())
    return DefaultValue;
  return int32_t(v);
}

int64_t TPropertyStreamXML::ReadInt64(const QString& Name, int64_t DefaultValue) {
  const TXmlNode* e = Find(Name);
  int64_t v = 0;
  return !!e && XmlTextToInt64(e->attribute(QStringLiteral("Value")), v) ? v : DefaultValue;
}

bool TPropertyStreamXML::ReadBoolean(const QString& Name, bool DefaultValue) {
  const TXmlNode* e = Find(Name);
  bool v = false;
  return !!e && XmlTextToBool(e->attribute(QStringLiteral("Value")), v) ? v : DefaultValue;
}

QString TPropertyStreamXML::ReadString(const QString& Name, const QString& DefaultValue) {
  const TXmlNode* e = Find(Name);
  // An element without Value gives the default, while an empty Value is a real, empty text.
  if (!e || !e->hasAttribute(QStringLiteral("Value"))) return DefaultValue;
  QString s = e->attribute(QStringLiteral("Value"));
  // Carriage returns go first so that both "a\nb" and "a\r\nb" end up as "a\r\nb". Without this
  // step the second would get two carriage returns in a row.
  s.remove(u'\r');
  s.replace(u'\n', QStringLiteral("\r\n"));
  return s;
}

double TPropertyStreamXML::ReadDouble(const QString& Name, double DefaultValue) {
  const TXmlNode* e = Find(Name);
  double v = 0;
  return !!e && XmlTextToDouble(e->attribute(QStringLiteral("Value")), v) ? v : DefaultValue;
}

TDateTime TPropertyStreamXML::ReadDate(const QString& Name, TDateTime DefaultValue) {
  return ReadDouble(Name, DefaultValue);
}

bool TPropertyStreamXML::ReadGUID(const QString& Name, TGUID& GUID) {
  // Reset first, so every path that returns false leaves a null GUID. The text is parsed into a
  // separate variable, which keeps a failed attempt out of the result.
  GUID = TGUID();
  const TXmlNode* e = Find(Name);
  if (!e) return false;
  TGUID g;
  if (!TryStringToGUID(e->attribute(QStringLiteral("Value")).trimmed(), g)) return false;
  GUID = g;
  return true;
}

// Shared by all the point readers; a null pointer marks a part the caller does not want. The
// result tells only whether the element exists: parts that are missing or unreadable stay 0.
bool TPropertyStreamXML::ReadCoordinates(const QString& Name, int32_t* ID, double* X, double* Y, double* Z,
                                         double* M) {
  for (double* p : {X, Y, Z, M})
    if (p) *p = 0;
  if (ID) *ID = 0;
  const TXmlNode* e = Find(Name);
  if (!e) return false;
  if (ID) {
    int64_t id = 0;
    // An id outside the range of int32_t is ignored and stays 0, as if it were missing.
    if (XmlTextToInt64(e->attribute(QStringLiteral("Id")), id) && id >= std::numeric_limits<int32_t>::min() &&
        id <= std::numeric_limits<int32_t>::max())
      *ID = int32_t(id);
  }
  if (X) *X = XmlAttributeDouble(e, QStringLiteral("X"));
  if (Y) *Y = XmlAttributeDouble(e, QStringLiteral("Y"));
  if (Z) *Z = XmlAttributeDouble(e, QStringLiteral("Z"));
  if (M) *M = XmlAttributeDouble(e, QStringLiteral("M"));
  return true;
}

bool TPropertyStreamXML::ReadXY(const QString& Name, double& X, double& Y) {
  return ReadCoordinates(Name, nullptr, &X, &Y, nullptr, nullptr);
}
bool TPropertyStreamXML::ReadXYZ(const QString& Name, double& X, double& Y, double& Z) {
  return ReadCoordinates(Name, nullptr, &X, &Y, &Z, nullptr);
}
bool TPropertyStreamXML::ReadXYZM(const QString& Name, double& X, double& Y, double& Z, double& M) {
  return ReadCoordinates(Name, nullptr, &X, &Y, &Z, &M);
}
bool TPropertyStreamXML::ReadIdXY(const QString& Name, int32_t& ID, double& X, double& Y) {
  return ReadCoordinates(Name, &ID, &X, &Y, nullptr, nullptr);
}
bool TPropertyStreamXML::ReadIdXYZ(const QString& Name, int32_t& ID, double& X, double& Y, double& Z) {
  return ReadCoordinates(Name, &ID, &X, &Y, &Z, nullptr);
}
bool TPropertyStreamXML::ReadIdXYZM(const QString& Name, int32_t& ID, double& X, double& Y, double& Z, double& M) {
  return ReadCoordinates(Name, &ID, &X, &Y, &Z, &M);
}

bool TPropertyStreamXML::ReadXYint(const QString& Name, int32_t& X, int32_t& Y) {
  X = Y = 0;
  const TXmlNode* e = Find(Name);
  if (!e) return false;
  // toInt gives 0 for a missing or unreadable text, which fits a writer that leaves out zeros.
  X = e->attribute(QStringLiteral("X")).toInt();
  Y = e->attribute(QStringLiteral("Y")).toInt();
  return true;
}

// The stored size must equal Size exactly; a longer item is refused too and not cut.
bool TPropertyStreamXML::ReadBinary(const QString& Name, void* Data, int32_t Size) {
  const TXmlNode* e = Find(Name);
  if (!e || Size < 0) return false;
  const QString data = e->attribute(QStringLiteral("Data"));
  if (e->hasAttribute(QStringLiteral("Size"))) {
    bool ok = false;
    if (e->attribute(QStringLiteral("Size")).toInt(&ok) != Size || !ok) return false;
    return DecompressTextToBuffer(data, Data, Size);
  }
  if (data.size() != qsizetype(Size) * 2) return false;
  const QByteArray bytes = QByteArray::fromHex(data.toLatin1());
  // fromHex skips characters that are not hexadecimal digits, so damaged text of the right length
  // yields fewer bytes and is caught here.
  if (bytes.size() != Size) return false;
  // An empty item may be read with a null Data pointer, which memcpy must not be given even for a
  // length of 0.
  if (Size > 0) std::memcpy(Data, bytes.constData(), size_t(Size));
  return true;
}

bool TPropertyStreamXML::ReadImage(const QString& Name, TGraphic* GR) {
  if (!GR) return false;
  const TXmlNode* e = Find(Name);
  if (!e) return false;
  bool ok = false;
  const int32_t size = e->attribute(QStringLiteral("Size")).toInt(&ok);
  // For text that decodes to 100 bytes the limit below is 100 * 1032 + 64 = 103264. It is computed
  // in 64 bits so that a long text cannot overflow it.
  const QString data = e->attribute(QStringLiteral("Data"));
  // zlib expands at most about 1032 times: a larger Size is not what the
  // text holds, and is refused before the buffer is made.
  if (!ok || size <= 0 || int64_t(size) > int64_t(LetterTextByteCount(data)) * 1032 + 64) return false;
  // Left unfilled to save work: the bytes are used only after decompression has reported success
  // for the full size.
  QByteArray bytes(size, Qt::Uninitialized);
  if (!DecompressTextToBuffer(data, bytes.data(), size)) return false;
  // The buffer works on bytes directly and makes no copy, so bytes has to live until loading is
  // done.
  QBuffer picture(&bytes);
  picture.open(QIODevice::ReadOnly);
  try {
    GR->LoadFromStream(picture);
  } catch (const EInvalidGraphic&) {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Rectangles and parallelograms

namespace {

// Named values: written when not 0, read as 0 when missing or not a number.
template <class T>
void XmlPutNamed(TXmlNode* E, const std::vector<std::pair<QString, T>>& Values) {
  for (const auto& [name, v] : Values) {
    // NaN is not equal to 0, so it is written and comes back as NaN.
    if (v == 0) continue;
    // Doubles need XmlFloatText, because QString::number alone keeps only six digits by default.
    if constexpr (std::is_floating_point_v<T>)
      E->setAttribute(name, XmlFloatText(v));
    else
      E->setAttribute(name, QString::number(v));
  }
}

// A number outside the range of int32_t counts as 0, like a missing one; it is not cut to fit.
int32_t XmlAttributeInt(const TXmlNode* E, QStringView Name) {
  int64_t v = 0;
  if (!XmlTextToInt64(E->attribute(Name), v) || v < std::numeric_limits<int32_t>::min() ||
      v > std::numeric_limits<int32_t>::max())
    return 0;
  return int32_t(v);
}

// The first test is needed for equal infinities, whose difference is NaN. Otherwise the tolerance
// is 1e-12 of the smaller magnitude but at least 1e-12: near 1000000 it is 1e-6, near 0.5 it stays
// 1e-12.
bool XmlNearlyEqual(double A, double B) {
  return A == B || std::fabs(A - B) <= std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-12, 1e-12);
}

// An empty shape needs a mark of its own, because a missing element already means that all its
// values are 0. The readers look only at whether the attribute is there, not at its text.
const QString kXmlEmpty = QStringLiteral("Empty");

}  // namespace

void TPropertyStreamXML::WriteRect(const QString& Name, const TRect& R) {
  // Any rectangle with reversed sides is stored as empty. Its coordinates are lost and it reads
  // back as EmptyRect: Left 5 with Right 3 does not return as 5 and 3.
  if (R.Right < R.Left || R.Bottom < R.Top) {
    AddElement(Name)->setAttribute(kXmlEmpty, QStringLiteral("True"));
    return;
  }
  if (R.Left == 0 && R.Right == 0 && R.Top == 0 && R.Bottom == 0) return;
  TXmlNode* e = AddElement(Name);
  XmlPutNamed<int32_t>(e, {{QStringLiteral("Left"), R.Left}, {QStringLiteral("Right"), R.Right},
                           {QStringLiteral("Top"), R.Top}, {QStringLiteral("Bottom"), R.Bottom}});
}

// A missing element gives zeros, a marked one EmptyRect, and anything else its sides with 0 for
// those left out. The constructor takes Left, Top, Right, Bottom, which is not the order in which
// they are written.
TRect TPropertyStreamXML::ReadRect(const QString& Name) {
  const TXmlNode* e = Find(Name);
  if (!e) return TRect{0, 0, 0, 0};
  if (e->hasAttribute(kXmlEmpty)) return EmptyRect;
  return TRect{XmlAttributeInt(e, QStringLiteral("Left")), XmlAttributeInt(e, QStringLiteral("Top")),
               XmlAttributeInt(e, QStringLiteral("Right")), XmlAttributeInt(e, QStringLiteral("Bottom"))};
}

void TPropertyStreamXML::WriteModelRect(const QString& Name, const TModelRect& R) {
  // Comparisons with NaN are false, so a rectangle with a NaN side is not taken for empty and its
  // values are written.
  if (R.Xmin > R.Xmax || R.Ymin > R.Ymax) {
    AddElement(Name)->setAttribute(kXmlEmpty, QStringLiteral("True"));
    return;
  }
  if (R.Xmin == 0 && R.Xmax == 0 && R.Ymin == 0 && R.Ymax == 0) return;
  TXmlNode* e = AddElement(Name);
  XmlPutNamed<double>(e, {{QStringLiteral("Xmin"), R.Xmin}, {QStringLiteral("Xmax"), R.Xmax},
                          {QStringLiteral("Ymin"), R.Ymin}, {QStringLiteral("Ymax"), R.Ymax}});
}

TModelRect TPropertyStreamXML::ReadModelRect(const QString& Name) {
  TModelRect r;
  // Set before the lookup, so that a missing element returns zeros.
  r.Xmin = r.Xmax = r.Ymin = r.Ymax = 0;
  const TXmlNode* e = Find(Name);
  if (!e) return r;
  if (e->hasAttribute(kXmlEmpty)) return EmptyModelRect;
  r.Xmin = XmlAttributeDouble(e, QStringLiteral("Xmin"));
  r.Xmax = XmlAttributeDouble(e, QStringLiteral("Xmax"));
  r.Ymin = XmlAttributeDouble(e, QStringLiteral("Ymin"));
  r.Ymax = XmlAttributeDouble(e, QStringLiteral("Ymax"));
  return r;
}

void TPropertyStreamXML::WriteParallelogram(const QString& Name, const TParallelogram& P) {
  // The integer corners are compared exactly; the model version below allows for rounding.
  if (P == EmptyParallelogram) {
    AddElement(Name)->setAttribute(kXmlEmpty, QStringLiteral("True"));
    return;
  }
  std::vector<std::pair<QString, int32_t>> values;
  for (int i = 0; i < 3; ++i) {
    // Gives the attribute names X_0 and Y_0 to X_2 and Y_2, which ReadParallelogram builds in the
    // same way.
    values.emplace_back(QStringLiteral("X_%1").arg(i), P.Corners[size_t(i)].X);
    values.emplace_back(QStringLiteral("Y_%1").arg(i), P.Corners[size_t(i)].Y);
  }
  // Checked before the element is added, because an element without attributes would be taken for
  // a directory by XmlKindOf.
  if (std::all_of(values.begin(), values.end(), [](const auto& v) { return v.second == 0; })) return;
  TXmlNode* e = AddElement(Name);
  XmlPutNamed(e, values);
}

TParallelogram TPropertyStreamXML::ReadParallelogram(const QString& Name) {
  TParallelogram p{};
  const TXmlNode* e = Find(Name);
  if (!e) return p;
  // Has to come before the corners are read, as a marked element has no corner attributes and
  // would give zeros.
  if (e->hasAttribute(kXmlEmpty)) return EmptyParallelogram;
  for (int i = 0; i < 3; ++i) {
    p.Corners[size_t(i)].X = XmlAttributeInt(e, QStringLiteral("X_%1").arg(i));
    p.Corners[size_t(i)].Y = XmlAttributeInt(e, QStringLiteral("Y_%1").arg(i));
  }
  return p;
}

void TPropertyStreamXML::WriteModelParallelogram(const QString& Name, const TModelParallelogram& P) {
  bool empty = true;
  // All six coordinates must be close to those of the empty shape. A single one that differs makes
  // it an ordinary parallelogram, stored with its own values.
  for (size_t i = 0; i < 3; ++i)
    empty = empty && XmlNearlyEqual(P.Corners[i].X, EmptyModelParallelogram.Corners[i].X) &&
            XmlNearlyEqual(P.Corners[i].Y, EmptyModelParallelogram.Corners[i].Y);
  if (empty) {
    AddElement(Name)->setAttribute(kXmlEmpty, QStringLiteral("True"));
    return;
  }
  std::vector<std::pair<QString, double>> values;
  for (int i = 0; i < 3; ++i) {
    values.emplace_back(QStringLiteral("X_%1").arg(i), P.Corners[size_t(i)].X);
    values.emplace_back(QStringLiteral("Y_%1").arg(i), P.Corners[size_t(i)].Y);
  }
  if (std::all_of(values.begin(), values.end(), [](const auto& v) { return v.second == 0; })) return;
  TXmlNode* e = AddElement(Name);
  XmlPutNamed(e, values);
}

TModelParallelogram TPropertyStreamXML::ReadModelParallelogram(const QString& Name) {
  TModelParallelogram p{};
  const TXmlNode* e = Find(Name);
  if (!e) return p;
  if (e->hasAttribute(kXmlEmpty)) return EmptyModelParallelogram;
  // Corners whose attributes were left out come back as 0, so a shape with only X_1 stored has
  // that one value and five zeros.
  for (int i = 0; i < 3; ++i) {
    p.Corners[size_t(i)].X = XmlAttributeDouble(e, QStringLiteral("X_%1").arg(i));
    p.Corners[size_t(i)].Y = XmlAttributeDouble(e, QStringLiteral("Y_%1").arg(i));
  }
  return p;
}

}  // namespace tavex
