// The reader of exchange documents: what it takes from a document, and the
// documents it refuses before anything reaches a database.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "platform/system/ansi_codec.h"
#include "ui/inventory/exchange/document/exchange_document.h"

namespace tavex {
namespace {

const char kGuid1[] = "{11111111-2222-3333-4444-555555555555}";
const char kGuid2[] = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";
const char kNull[] = "{00000000-0000-0000-0000-000000000000}";

QByteArray Object(const char* Guid, const char* Owner, const QByteArray& Body, const char* Type = "11") {
  return QByteArray("<PowerObject GUID=\"") + Guid + "\" Name=\"Имя\" TypeID=\"" + Type + "\" OwnerGUID=\"" + Owner +
         "\">" + Body + "</PowerObject>";
}

QByteArray Document(const QByteArray& Body, const QByteArray& Count = "ObjectCount=\"2\"") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvistaPowerDocument Version=\"1.0\" " + Count + ">" + Body +
         "</OrvistaPowerDocument>";
}

QString ErrorOf(const QByteArray& Bytes) {
  try {
    ReadExchangeDocument(Bytes);
  } catch (const EXmlExchangeError& e) {
    return e.Message();
  }
  return QString();
}

TEST(ExchangeDocument, ReadsObjectsPropertiesAndNestingInDocumentOrder) {
  const QByteArray bytes = Document(
      "\n  " + Object(kGuid1, kNull,
                      "\n <Наименование>ПС &lt;1&gt;</Наименование><Примечание/><Текст>а&#xD;\nб  </Текст>" +
                          Object(kGuid2, kGuid1, "<Номинальный_ток>12.5</Номинальный_ток>", "55") +
                          "<После>x</После>"));
  const TExchangeDocument d = ReadExchangeDocument(bytes);
  EXPECT_EQ(d.RootName, "OrvistaPowerDocument");
  EXPECT_EQ(d.ObjectCount, 2);
  EXPECT_EQ(d.ObjectsRead, 2);
  ASSERT_EQ(d.Objects.size(), 1u);
  const TExchangeObject& top = *d.Objects[0];
  EXPECT_EQ(top.GUID, kGuid1);
  EXPECT_EQ(top.Name, "Имя");
  EXPECT_EQ(top.TypeID, potSubStation);
  EXPECT_EQ(top.OwnerGUID, kNull);
  ASSERT_EQ(top.Entries.size(), 5u);
  EXPECT_EQ(top.Entries[0].Name, "Наименование");
  EXPECT_EQ(top.Entries[0].Value, "ПС <1>");
  EXPECT_EQ(top.Entries[1].Value, "");
  // A carriage return written as a reference survives; blanks inside a value stay.
  EXPECT_EQ(top.Entries[2].Value, "а\r\nб  ");
  ASSERT_TRUE(top.Entries[3].Object);
  EXPECT_EQ(top.Entries[3].Object->TypeID, potCell);
  EXPECT_EQ(top.Entries[3].Object->OwnerGUID, kGuid1);
  EXPECT_EQ(top.Entries[3].Object->Entries[0].Value, "12.5");
  EXPECT_EQ(top.Entries[4].Name, "После");
}

TEST(ExchangeDocument, EveryElementUnderTheRootIsAnObjectAndGuidsAreMadeCanonical) {
  const TExchangeDocument d = ReadExchangeDocument(Document(
      "<Другое GUID=\"{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}\" TypeID=\" 1000 \" OwnerGUID=\"" + QByteArray(kNull) +
          "\"/>",
      ""));
  EXPECT_EQ(d.ObjectCount, 0);
  ASSERT_EQ(d.Objects.size(), 1u);
  EXPECT_EQ(d.Objects[0]->GUID, kGuid2);
  EXPECT_EQ(d.Objects[0]->Name, "");
  EXPECT_EQ(d.Objects[0]->TypeID, potPowerNet);
}

TEST(ExchangeDocument, AnotherRootIsNotReadFurther) {
  const TExchangeDocument d = ReadExchangeDocument("<Другой><PowerObject GUID=\"x\"/></Другой>");
  EXPECT_EQ(d.RootName, "Другой");
  EXPECT_TRUE(d.Objects.empty());
}

TEST(ExchangeDocument, TheEncodingComesFromTheMarkTheDeclarationOrTheBytes) {
  const QString text = QStringLiteral("<OrvistaPowerDocument ObjectCount=\"1\"><PowerObject GUID=\"%1\" Name=\"Ёлка\" "
                                      "TypeID=\"1\" OwnerGUID=\"%2\"><Примечание>Щ</Примечание></PowerObject>"
                                      "</OrvistaPowerDocument>")
                           .arg(QString::fromLatin1(kGuid1), QString::fromLatin1(kNull));
  const QString declared1251 = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>") + text;
  QByteArray utf16 = "\xFF\xFE";
  utf16 += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  const QByteArray cases[] = {
      text.toUtf8(),                                                 // no declaration, valid UTF-8
      StringToAnsi(text),                                            // no declaration, older writer
      StringToAnsi(declared1251),                                    // declared code page
      "\xEF\xBB\xBF" + text.toUtf8(),                                // UTF-8 mark
      utf16,                                                         // UTF-16 mark
      (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + text).toUtf8(),
  };
  for (const QByteArray& bytes : cases) {
    const TExchangeDocument d = ReadExchangeDocument(bytes);
    ASSERT_EQ(d.Objects.size(), 1u) << bytes.toHex().left(40).constData();
    EXPECT_EQ(d.Objects[0]->Name, "Ёлка");
    EXPECT_EQ(d.Objects[0]->Entries[0].Value, "Щ");
  }
  // Bytes that are not what the declaration says are refused, not guessed.
  EXPECT_FALSE(ErrorOf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + StringToAnsi(text)).isEmpty());
  EXPECT_FALSE(ErrorOf("<?xml version=\"1.0\" encoding=\"x-none\"?>" + text.toUtf8()).isEmpty());
}

TEST(ExchangeDocument, RefusesWhatCannotBeTrusted) {
  QTemporaryDir dir;
  const QString secret = dir.filePath(QStringLiteral("secret.txt"));
  {
    QFile f(secret);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("secret");
  }
  QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE OrvistaPowerDocument [<!ENTITY a \"aaaaaaaaaa\">";
  for (char c = 'b'; c <= 'k'; ++c)
    bomb += QByteArray("<!ENTITY ") + c + " \"" + QByteArray(10, '&').replace("&", QByteArray("&") + char(c - 1) + ";") + "\">";
  bomb += "]><OrvistaPowerDocument>&k;</OrvistaPowerDocument>";
  QByteArray deep = "<OrvistaPowerDocument>";
  for (int i = 0; i < 10000; ++i) deep += Object(kGuid1, kNull, "").chopped(14);
  struct Case {
    const char* What;
    QByteArray Bytes;
    const char* Error;
  } cases[] = {
      {"external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret.toUtf8() +
           "\">]><OrvistaPowerDocument>&x;</OrvistaPowerDocument>",
       "DTD"},
      {"entity bomb", bomb, "DTD"},
      {"nested 10000 deep", deep, "Вложенность"},
      {"not well formed", Document(Object(kGuid1, kNull, "<a>")), "правильным XML"},
      {"empty", "", "правильным XML"},
      {"no GUID", Document("<PowerObject TypeID=\"1\" OwnerGUID=\"" + QByteArray(kNull) + "\"/>"), "\"GUID\""},
      {"GUID without braces",
       Document("<PowerObject GUID=\"11111111-2222-3333-4444-555555555555\" TypeID=\"1\" OwnerGUID=\"" +
                QByteArray(kNull) + "\"/>"),
       "\"GUID\""},
      {"owner no GUID", Document(Object(kGuid1, "{x' OR '1'='1}", "")), "\"OwnerGUID\""},
      {"type no number", Document(Object(kGuid1, kNull, "", "11a")), "\"TypeID\""},
      {"nested bad type", Document(Object(kGuid1, kNull, Object(kGuid2, kGuid1, "", ""))), "\"TypeID\""},
      {"property with elements", Document(Object(kGuid1, kNull, "<Примечание><b/></Примечание>")), "содержит элементы"},
      {"long name", Document(Object(kGuid1, kNull, "<" + QByteArray(300, 'n') + "/>")), "имя элемента"},
      {"long text", Document(Object(kGuid1, kNull, "<a>" + QByteArray((1 << 20) + 1, 't') + "</a>")), "значение свойства"},
  };
  for (const Case& c : cases) EXPECT_TRUE(ErrorOf(c.Bytes).contains(QString::fromUtf8(c.Error))) << c.What << ": "
                                                                                              << ErrorOf(c.Bytes).toStdString();
}

// A file in memory that counts the bytes read of it.
class TCountedFile : public QBuffer {
 public:
  explicit TCountedFile(const QByteArray& Bytes) {
    setData(Bytes);
    open(QIODevice::ReadOnly);
  }
  qint64 BytesRead = 0;

 protected:
  qint64 readData(char* Data, qint64 Size) override {
    const qint64 n = QBuffer::readData(Data, Size);
    if (n > 0) BytesRead += n;
    return n;
  }
};

// The reader holds so many objects and property elements at most: a document
// of more is refused at the first element past the limit, the rest of it not
// read, and one at the limit reads whole. (The limits are made small here: the
// reader's own keep what a document at the byte limit takes under a gigabyte.)
TEST(ExchangeDocument, MoreObjectsOrPropertyElementsThanTheLimitAreRefusedWithoutReadingTheRest) {
  const TExchangeLimits limits{2'000, 20'000};
  const QByteArray object = QByteArray("<a GUID=\"") + kGuid1 + "\" TypeID=\"1\" OwnerGUID=\"" + kNull + "\"/>";
  const QByteArray holder = QByteArray("<PowerObject GUID=\"") + kGuid1 + "\" TypeID=\"1\" OwnerGUID=\"" + kNull + "\">";
  struct TCase {
    const char* What;
    QByteArray Head, Element, Tail;
    int Limit;  // elements at the limit
    int Objects;  // objects of a document of so many elements
    const char* Error;
  } cases[] = {
      {"objects", "<OrvistaPowerDocument>", object, "</OrvistaPowerDocument>", limits.Objects, limits.Objects,
       "Слишком много объектов в документе (более 2000)"},
      {"properties of one object", "<OrvistaPowerDocument>" + holder, "<a/>", "</PowerObject></OrvistaPowerDocument>",
       limits.Properties, 1, "Слишком много элементов свойств в документе (более 20000)"},
      {"properties of many objects", "<OrvistaPowerDocument>", holder + QByteArray("<a/><b>x</b>").repeated(10) + "</PowerObject>",
       "</OrvistaPowerDocument>", limits.Properties / 20, limits.Properties / 20,
       "Слишком много элементов свойств в документе (более 20000)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(ReadExchangeDocument(c.Head + c.Element.repeated(c.Limit) + c.Tail, limits).ObjectsRead, c.Objects);
    // One element past the limit, then eight pieces' worth more of them.
    const QByteArray past = c.Element.repeated(c.Limit + 1);
    TCountedFile file(c.Head + past + c.Element.repeated(int(8 * kExchangeReadPiece / c.Element.size())) + c.Tail);
    QString error;
    try {
      ReadExchangeDocument(file, limits);
    } catch (const EXmlExchangeError& e) {
      error = e.Message();
    }
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.Error))) << error.toStdString();
    EXPECT_LT(file.BytesRead, c.Head.size() + past.size() + 2 * kExchangeReadPiece) << file.size();
  }
}

// The reader keeps an unfinished comment, CDATA section, processing
// instruction or tag whole and scans it again with every piece: one longer
// than the bound is refused as soon as it passes it, never read to its end
// (here it has none), and one just under the bound reads.
TEST(ExchangeDocument, AMarkupTokenOverTheBoundIsRefusedAsSoonAsItPassesIt) {
  const qsizetype over = kExchangeMaxTokenLength + 16;
  const QByteArray head = "<?xml version=\"1.0\"?>\n<OrvistaPowerDocument ObjectCount=\"1\">\n";
  const QByteArray holder = QByteArray("<PowerObject GUID=\"") + kGuid1 + "\" TypeID=\"1\" OwnerGUID=\"" + kNull + "\">";
  QByteArray manyAttributes = "<PowerObject";
  // As many attributes as an element may have: the tag is long by its blanks.
  for (int i = 0; i < kExchangeMaxAttributes; ++i) manyAttributes += " a" + QByteArray::number(i) + "=\"v\"";
  struct TCase {
    const char* What;
    QByteArray Opening, Filler, Closing;
    const char* Error;
  } cases[] = {
      {"comment", "<!--", "c", "-->", "Слишком длинный комментарий"},
      {"CDATA section", "<![CDATA[", "d", "]]>", "Слишком длинный раздел CDATA"},
      {"processing instruction", "<?pi ", "p", "?>", "Слишком длинная инструкция обработки"},
      {"attribute value", "<PowerObject Name=\"", "n", "\"/>", "Слишком длинное значение атрибута"},
      {"attribute value in quotes", holder + "<a b='", "n", "'/>", "Слишком длинное значение атрибута"},
      {"tag of many attributes", manyAttributes, " ", "/>", "Слишком длинный элемент"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TCountedFile file(head + c.Opening + c.Filler.repeated(over));
    QString error;
    try {
      ReadExchangeDocument(file);
    } catch (const EXmlExchangeError& e) {
      error = e.Message();
    }
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.Error))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("(более %1 знаков, строка 3)").arg(kExchangeMaxTokenLength)))
        << error.toStdString();
    EXPECT_LT(file.BytesRead, head.size() + c.Opening.size() + kExchangeMaxTokenLength + 2 * kExchangeReadPiece);
  }
  // Just under the bound, where no other limit holds: read.
  const qsizetype under = kExchangeMaxTokenLength - 64;
  for (const QByteArray& token : {"<!--" + QByteArray(under, 'c') + "-->"}) {
    const TExchangeDocument d = ReadExchangeDocument(head + token + holder + "<a>1</a></PowerObject>" + token +
                                                     "</OrvistaPowerDocument>");
    EXPECT_EQ(d.ObjectsRead, 1) << token.left(10).toStdString();
  }
}

// The XML reader compares each attribute of a tag with every one before it:
// a tag of more than the limit is refused by the scan before the reader sees
// it, whatever the attributes are (plain, namespace declarations, names
// without values' quotes), and one at the limit reads.
TEST(ExchangeDocument, ATagOfMoreAttributesThanTheLimitIsRefusedBeforeTheReaderParsesIt) {
  const QByteArray head = "<OrvistaPowerDocument ObjectCount=\"1\">\n";
  const QByteArray object = QByteArray("<PowerObject GUID=\"") + kGuid1 + "\" TypeID=\"1\" OwnerGUID=\"" + kNull + "\"";
  auto attributes = [](int Count, const char* Form) {
    QByteArray a;
    for (int i = 0; i < Count; ++i) a += QByteArray(Form).replace("#", QByteArray::number(i));
    return a;
  };
  struct TCase {
    const char* What;
    QByteArray Tag;
    const char* Element;
  } cases[] = {
      // 200,000 attributes took the reader minutes.
      {"object of 200000", object + attributes(200'000, " a#=\"v\"") + "/>", "PowerObject"},
      {"namespace declarations", object + attributes(1'000, " xmlns:n#='u'") + "/>", "PowerObject"},
      {"blanks around '='", "<Свойство" + attributes(65, " a# = 'v'") + "/>", "Свойство"},
      {"the root", "<OrvistaPowerDocument" + attributes(65, " a#=\"\"") + ">", "OrvistaPowerDocument"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const bool root = c.Tag.startsWith("<OrvistaPowerDocument");
    TCountedFile file((root ? QByteArray() : head) + c.Tag + "</OrvistaPowerDocument>");
    QString error;
    try {
      ReadExchangeDocument(file);
    } catch (const EXmlExchangeError& e) {
      error = e.Message();
    }
    EXPECT_EQ(error, QStringLiteral("Слишком много атрибутов у элемента \"%1\" (более %2, строка %3)")
                         .arg(QString::fromUtf8(c.Element))
                         .arg(kExchangeMaxAttributes)
                         .arg(root ? 1 : 2))
        << error.toStdString();
    // Refused within the first piece, the rest of the tag not read.
    EXPECT_LE(file.BytesRead, kExchangeReadPiece + 4096);
  }
  // At the limit: read (the object's own three and the rest).
  const TExchangeDocument d = ReadExchangeDocument(
      head + object + attributes(kExchangeMaxAttributes - 3, " a#=\"v\"") + "/></OrvistaPowerDocument>");
  EXPECT_EQ(d.ObjectsRead, 1);
  // A '=' inside a value is no attribute.
  const TExchangeDocument v = ReadExchangeDocument(head + object + " Name=\"" + QByteArray(1000, '=') +
                                                   "\"/></OrvistaPowerDocument>");
  ASSERT_EQ(v.Objects.size(), 1u);
  EXPECT_EQ(v.Objects[0]->Name, QString(1000, u'='));
}

// A file is read in pieces: a character split between two pieces, and an
// undeclared file whose first Cyrillic byte comes after the first piece
// (read again as windows-1251), read as the whole bytes are.
TEST(ExchangeDocument, AFileReadInPiecesReadsAsTheWholeBytes) {
  const QString value = QStringLiteral("Опора №1 «Ёлка»");
  for (const bool ansi : {false, true}) {
    // UTF-8: the value's first letter is split between the pieces; the code
    // page: the first letter at all comes after the first piece.
    const qsizetype at = ansi ? kExchangeReadPiece + 20 : kExchangeReadPiece - 1;
    const QByteArray head = "<OrvistaPowerDocument ObjectCount=\"1\">";
    QByteArray object = QByteArray("<PowerObject GUID=\"") + kGuid1 + "\" Name=\"x\" TypeID=\"11\" OwnerGUID=\"" +
                        kNull + "\"><Примечание>";
    if (ansi) object = StringToAnsi(QString::fromUtf8(object));
    const qsizetype pad = at - head.size() - object.size() - 7;
    const QByteArray bytes = head + "<!--" + QByteArray(pad, ' ') + "-->" + object +
                             (ansi ? StringToAnsi(value) : value.toUtf8()) +
                             (ansi ? StringToAnsi(QStringLiteral("</Примечание>")) : QStringLiteral("</Примечание>").toUtf8()) +
                             "</PowerObject></OrvistaPowerDocument>";
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("doc.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TExchangeDocument d = ReadExchangeDocument(file);
    ASSERT_EQ(d.Objects.size(), 1u) << ansi;
    ASSERT_EQ(d.Objects[0]->Entries.size(), 1u) << ansi;
    EXPECT_EQ(d.Objects[0]->Entries[0].Name, QStringLiteral("Примечание")) << ansi;
    EXPECT_EQ(d.Objects[0]->Entries[0].Value, value) << ansi;
  }
  // Cut inside the root: the end of the last piece is the end of the document.
  QByteArray cut = "<OrvistaPowerDocument ObjectCount=\"1\">" + QByteArray(kExchangeReadPiece, ' ');
  EXPECT_TRUE(ErrorOf(cut).startsWith(QStringLiteral("Документ не является правильным XML"))) << ErrorOf(cut).toStdString();
}

}  // namespace
}  // namespace tavex
