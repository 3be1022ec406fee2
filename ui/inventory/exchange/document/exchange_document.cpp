#include "ui/inventory/exchange/document/exchange_document.h"

#include <QBuffer>
#include <QSet>
#include <QXmlStreamReader>
#include <optional>
#include <string_view>

#include "core/parsing/parser_problems.h"
#include "db/types/stored_kinds.h"
#include "framework/streams/xml_tree.h"
#include "platform/automation/guid.h"

namespace tavex {

namespace {

[[noreturn]] void Refuse(const QString& Text) { throw EXmlExchangeError(Text); }

QString At(const QXmlStreamReader& Reader) {
  return QStringLiteral(" (строка %1, позиция %2)").arg(Reader.lineNumber()).arg(Reader.columnNumber());
}

[[noreturn]] void RefuseAt(const QXmlStreamReader& Reader, const QString& Text) { Refuse(Text + At(Reader)); }


// The object's four attributes, each checked before use.
void ReadObjectAttributes(const QXmlStreamReader& Reader, TExchangeObject& Object) {
  const QXmlStreamAttributes attributes = Reader.attributes();
  auto value = [&](QStringView Name) -> std::optional<QString> {
    for (const QXmlStreamAttribute& a : attributes)
      if (a.qualifiedName() == Name) return a.value().toString();
    return std::nullopt;
  };
  auto guid = [&](QStringView Name) {
    const std::optional<QString> text = value(Name);
    const QString canonical = text ? CanonicalGUIDText(*text) : QString();
    if (canonical.isEmpty())
      RefuseAt(Reader, QStringLiteral("Атрибут \"%1\" объекта не содержит GUID").arg(Name.toString()));
    return canonical;
  };
  Object.GUID = guid(u"GUID");
  Object.Name = value(u"Name").value_or(QString());
  const std::optional<QString> type = value(u"TypeID");
  bool ok = false;
  Object.TypeNumber = type ? type->trimmed().toInt(&ok) : 0;
  if (!ok) RefuseAt(Reader, QStringLiteral("Атрибут \"TypeID\" объекта не является целым числом"));
  Object.TypeID = StoredObjectKind(Object.TypeNumber).value_or(potUnknown);
  Object.OwnerGUID = guid(u"OwnerGUID");
}

// The markup the XML reader keeps whole until it ends: a comment, a CDATA
// section, a processing instruction, a tag with its attribute values. The
// reader scans such a token again with every piece that does not end it, so
// one of hundreds of megabytes costs minutes and gigabytes; this scan of the
// raw text refuses it as soon as it passes kExchangeMaxTokenLength.
class TTokenBound {
 public:
  void Scan(QStringView Text) {
    for (const QChar c : Text) {
      if (c == u'\n') ++FLine;
      switch (FState) {
        case TState::Content:
          if (c == u'<') Begin(TState::Open);
          continue;
        case TState::Open:
          // The kind of markup shows in its first characters.
          FHead[FHeadLength++] = c.unicode();
          Count();
          Classify();
          continue;
        case TState::Comment:
          Count();
          if (c == u'>' && FLast == u'-' && FBeforeLast == u'-') FState = TState::Content;
          break;
        case TState::CData:
          Count();
          if (c == u'>' && FLast == u']' && FBeforeLast == u']') FState = TState::Content;
          break;
        case TState::Instruction:
          Count();
          if (c == u'>' && FLast == u'?') FState = TState::Content;
          break;
        case TState::Declaration:
          Count();
          if (c == u'>') FState = TState::Content;
          break;
        case TState::Tag:
          Count();
          if (FQuote != QChar()) {
            if (c == FQuote) FQuote = QChar();
          } else if (c == u'"' || c == u'\'') {
            FQuote = c;
          } else if (c == u'>') {
            FState = TState::Content;
          } else if (c == u'=') {
            // Every attribute, namespace declarations included, has its '='
            // outside quotes. The XML reader compares each with all before
            // it, so a tag of many costs their square: refused here, before
            // the reader sees the tag.
            if (++FAttributes > kExchangeMaxAttributes) RefuseTooManyAttributes();
          } else if (FNaming) {
            if (c.isSpace() || c == u'/' || FName.size() >= kExchangeMaxNameLength)
              FNaming = false;
            else
              FName += c;
          }
          break;
      }
      FBeforeLast = FLast;
      FLast = c;
    }
  }

 private:
  enum class TState { Content, Open, Comment, CData, Instruction, Declaration, Tag };

  void Begin(TState State) {
    FState = State;
    FLength = 1;
    FHeadLength = 0;
    FLast = FBeforeLast = QChar();
  }

  // Enters the kind of markup once the head tells it.
  void Classify() {
    static constexpr char16_t comment[] = u"!--";
    static constexpr char16_t cdata[] = u"![CDATA[";
    const std::u16string_view head(FHead, FHeadLength);
    if (head.front() == u'?') return Enter(TState::Instruction);
    if (head.front() != u'!') return Enter(TState::Tag, QChar(head.front()));
    if (head == comment) return Enter(TState::Comment);
    if (head == cdata) return Enter(TState::CData);
    if (!std::u16string_view(comment).starts_with(head) && !std::u16string_view(cdata).starts_with(head))
      Enter(TState::Declaration);
  }
  void Enter(TState State, QChar First = QChar()) {
    FState = State;
    FQuote = QChar();
    FLast = FBeforeLast = QChar();
    // A document type declaration is refused anyway; refused before the
    // reader sees it, none of its declarations (entities, attribute lists)
    // is read at all.
    if (State == TState::Declaration)
      throw EXmlExchangeError(
          QStringLiteral("Документ с описанием типа (DTD) не принимается (строка %1)").arg(FLine));
    // A tag's first character may already be a quote or its end.
    if (State == TState::Tag) {
      FAttributes = 0;
      FName.clear();
      FNaming = true;
      if (First == u'>') {
        FState = TState::Content;
      } else if (First == u'"' || First == u'\'') {
        FQuote = First;
        FNaming = false;
      } else if (First == u'=') {
        FAttributes = 1;
        FNaming = false;
      } else if (!First.isSpace() && First != u'/') {
        FName += First;
      } else {
        FNaming = false;
      }
    }
  }

  [[noreturn]] void RefuseTooManyAttributes() {
    throw EXmlExchangeError(QStringLiteral("Слишком много атрибутов у элемента \"%1\" (более %2, строка %3)")
                                .arg(FName)
                                .arg(kExchangeMaxAttributes)
                                .arg(FLine));
  }

  void Count() {
    if (++FLength <= kExchangeMaxTokenLength) return;
    switch (FState) {
      case TState::Comment: Refuse(QStringLiteral("Слишком длинный комментарий"));
      case TState::CData: Refuse(QStringLiteral("Слишком длинный раздел CDATA"));
      case TState::Instruction: Refuse(QStringLiteral("Слишком длинная инструкция обработки"));
      // A tag that passes the bound inside a value: the value is what is long.
      case TState::Tag:
        if (FQuote != QChar()) Refuse(QStringLiteral("Слишком длинное значение атрибута"));
        Refuse(QStringLiteral("Слишком длинный элемент"));
      default: Refuse(QStringLiteral("Слишком длинный элемент"));
    }
  }

  [[noreturn]] void Refuse(const QString& Text) {
    throw EXmlExchangeError(Text + QStringLiteral(" (более %1 знаков, строка %2)").arg(kExchangeMaxTokenLength).arg(FLine));
  }

  TState FState = TState::Content;
  // The first characters of a markup, up to those of "![CDATA[".
  char16_t FHead[8] = {};
  int FHeadLength = 0;
  QChar FQuote, FLast, FBeforeLast;
  qsizetype FLength = 0;
  // The open tag's attributes so far and its name (up to the name limit).
  int FAttributes = 0;
  QString FName;
  bool FNaming = false;
  qint64 FLine = 1;
};

class TReader {
 public:
  TReader(TExchangeDocument& Document, const TExchangeLimits& Limits) : FDocument(Document), FLimits(Limits) {}

  // One more piece of the text: false when reading ends here (the root is
  // not an exchange document's).
  bool Feed(const QString& Text) {
    FReader.setNamespaceProcessing(false);
    FBound.Scan(Text);
    FReader.addData(Text);
    while (!FReader.atEnd()) {
      switch (FReader.readNext()) {
        case QXmlStreamReader::DTD:
          // No entity of any kind is expanded or fetched.
          RefuseAt(FReader, QStringLiteral("Документ с описанием типа (DTD) не принимается"));
        case QXmlStreamReader::EntityReference:
          RefuseAt(FReader, QStringLiteral("Ссылки на сущности не принимаются"));
        case QXmlStreamReader::StartElement:
          if (StartElement()) return false;
          break;
        case QXmlStreamReader::EndElement:
          EndElement();
          break;
        case QXmlStreamReader::Characters:
          Characters();
          break;
        default:
          break;
      }
    }
    // The end of a piece is no error yet: the next one goes on from there.
    if (FReader.hasError() && FReader.error() != QXmlStreamReader::PrematureEndOfDocumentError) Malformed();
    return true;
  }
  // After the last piece.
  void Finish() {
    if (FReader.hasError()) Malformed();
  }

 private:
  // What is open: the root (Object and Entry null), an object element, or a
  // property element (Entry set).
  struct TOpen {
    TExchangeObject* Object = nullptr;
    TExchangeEntry* Entry = nullptr;
  };

  [[noreturn]] void Malformed() {
    throw EXmlExchangeError(QStringLiteral("Документ не является правильным XML: %1").arg(XmlProblemText(FReader)) +
                                At(FReader),
                            FReader.errorString());
  }

  void CheckElement() {
    if (int(FOpen.size()) >= kExchangeMaxDepth)
      RefuseAt(FReader, QStringLiteral("Вложенность элементов превышает %1").arg(kExchangeMaxDepth));
    if (FReader.qualifiedName().size() > kExchangeMaxNameLength)
      RefuseAt(FReader, QStringLiteral("Слишком длинное имя элемента"));
    const QXmlStreamAttributes attributes = FReader.attributes();
    if (attributes.size() > kExchangeMaxAttributes)
      RefuseAt(FReader, QStringLiteral("Слишком много атрибутов у элемента"));
    for (const QXmlStreamAttribute& a : attributes) {
      if (a.qualifiedName().size() > kExchangeMaxNameLength)
        RefuseAt(FReader, QStringLiteral("Слишком длинное имя атрибута"));
      if (a.value().size() > kExchangeMaxTextLength)
        RefuseAt(FReader, QStringLiteral("Слишком длинное значение атрибута"));
    }
  }

  // True when reading ends here: the root is not an exchange document's.
  bool StartElement() {
    CheckElement();
    const QString name = FReader.qualifiedName().toString();
    if (FOpen.empty()) {
      FDocument.RootName = name;
      if (name != QStringView(kExchangeRootName)) return true;
      const QXmlStreamAttributes attributes = FReader.attributes();
      bool ok = false;
      const int32_t value = attributes.value(QStringLiteral("ObjectCount")).trimmed().toInt(&ok);
      FDocument.ObjectCount = ok ? value : 0;
      FOpen.push_back({});
      return false;
    }
    const TOpen& parent = FOpen.back();
    if (parent.Entry)
      RefuseAt(FReader, QStringLiteral("Элемент свойства \"%1\" содержит элементы").arg(parent.Entry->Name));
    // Under the root every element is an object, whatever its name.
    if (!parent.Object || name == QStringView(kExchangeObjectName)) {
      if (FDocument.ObjectsRead >= FLimits.Objects)
        RefuseAt(FReader, QStringLiteral("Слишком много объектов в документе (более %1)").arg(FLimits.Objects));
      auto object = std::make_unique<TExchangeObject>();
      ReadObjectAttributes(FReader, *object);
      TExchangeObject* opened = object.get();
      if (parent.Object)
        parent.Object->Entries.push_back({name, QString(), std::move(object)});
      else
        FDocument.Objects.push_back(std::move(object));
      ++FDocument.ObjectsRead;
      FOpen.push_back({opened, nullptr});
      return false;
    }
    if (++FProperties > FLimits.Properties)
      RefuseAt(FReader,
               QStringLiteral("Слишком много элементов свойств в документе (более %1)").arg(FLimits.Properties));
    parent.Object->Entries.push_back({Shared(name), QString(), nullptr});
    FOpen.push_back({nullptr, &parent.Object->Entries.back()});
    return false;
  }

  // The few names of properties repeat in every object: each is held once
  // (the first few thousand names; a document of more is no export's).
  QString Shared(const QString& Name) {
    const auto known = FNames.constFind(Name);
    if (known != FNames.constEnd()) return *known;
    if (FNames.size() < 4096) FNames.insert(Name);
    return Name;
  }

  void EndElement() {
    if (!FOpen.empty()) FOpen.pop_back();
  }

  // Text counts only inside a property element; the blanks between elements
  // of an indented document are no content.
  void Characters() {
    if (FOpen.empty()) return;
    const QStringView text = FReader.text();
    TExchangeEntry* entry = FOpen.back().Entry;
    if (!entry) return;
    if (entry->Value.size() + text.size() > kExchangeMaxTextLength)
      RefuseAt(FReader, QStringLiteral("Слишком длинное значение свойства \"%1\"").arg(entry->Name));
    // A text in one piece takes no more room than it needs.
    if (entry->Value.isEmpty())
      entry->Value = text.toString();
    else
      entry->Value += text;
  }

  TExchangeDocument& FDocument;
  const TExchangeLimits FLimits;
  QXmlStreamReader FReader;
  TTokenBound FBound;
  // Entries of an open object are not added to while a property of it is
  // open, so the pointers stay valid.
  std::vector<TOpen> FOpen;
  QSet<QString> FNames;
  int FProperties = 0;
};

// An element of a type no kind has, and those nested in it.
void CollectUnknownTypes(const TExchangeObject& Object, QStringList& Out) {
  if (Object.TypeID == potUnknown)
    Out << QStringLiteral("\"%1\" %2: %3").arg(Object.Name, Object.GUID, UnknownObjectKindText(Object.TypeNumber));
  for (const TExchangeEntry& e : Object.Entries)
    if (e.Object) CollectUnknownTypes(*e.Object, Out);
}

}  // namespace

QStringList UnknownTypeElements(const TExchangeDocument& Document) {
  QStringList out;
  for (const auto& object : Document.Objects) CollectUnknownTypes(*object, out);
  return out;
}

QString CanonicalGUIDText(const QString& Text) {
  TGUID guid;
  if (Text.size() != 38 || !TryStringToGUID(Text, guid)) return QString();
  return GUIDToString(guid);
}

TExchangeDocument ReadExchangeDocument(QIODevice& Device, const TExchangeLimits& Limits) {
  // A pipe or device has no size to check first, and might never end.
  if (Device.isSequential()) Refuse(QStringLiteral("Файл обмена должен быть обычным файлом"));
  const qint64 start = Device.pos();
  // Refused before a byte is read.
  if (Device.size() - start > kExchangeMaxBytes) Refuse(QStringLiteral("Файл обмена слишком велик"));
  TXmlBytesDecoder decoder(Device.peek(4096));
  if (!decoder.Valid()) Refuse(QStringLiteral("Кодировка документа не распознана"));
  for (;;) {
    if (!Device.seek(start + decoder.MarkSize())) Refuse(QStringLiteral("Ошибка чтения файла обмена"));
    TExchangeDocument document;
    TReader reader(document, Limits);
    qint64 total = decoder.MarkSize();
    bool decoded = true;
    for (bool more = true; more;) {
      const QByteArray piece = Device.read(kExchangeReadPiece);
      if (piece.isEmpty()) break;
      // A file that grows while it is read is held to the same limit.
      total += piece.size();
      if (total > kExchangeMaxBytes) Refuse(QStringLiteral("Файл обмена слишком велик"));
      const std::optional<QString> text = decoder.Decode(piece);
      if (!text) {
        decoded = false;
        break;
      }
      more = reader.Feed(*text);
    }
    if (!decoded) {
      if (decoder.FallBackToAnsi()) continue;
      Refuse(QStringLiteral("Кодировка документа не распознана"));
    }
    // An empty file is read too: it ends before its root, not well formed.
    if (total == decoder.MarkSize()) reader.Feed(QString());
    if (!document.RootName.isEmpty() && document.RootName != QStringView(kExchangeRootName)) return document;
    reader.Finish();
    if (document.RootName.isEmpty()) Refuse(QStringLiteral("Документ не содержит элементов"));
    return document;
  }
}

TExchangeDocument ReadExchangeDocument(const QByteArray& Bytes, const TExchangeLimits& Limits) {
  if (Bytes.size() > kExchangeMaxBytes) Refuse(QStringLiteral("Файл обмена слишком велик"));
  QBuffer buffer;
  buffer.setData(Bytes);
  buffer.open(QIODevice::ReadOnly);
  return ReadExchangeDocument(buffer, Limits);
}

}  // namespace tavex
