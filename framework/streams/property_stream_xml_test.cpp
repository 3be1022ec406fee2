/*
 * Checks the XML property stream against what it writes, what it reads and what it turns down,
 * mostly through in-memory streams. The usual path is to fill a writer in an inner scope, let its
 * destructor flush the document into the memory stream, then inspect the raw bytes or rewind and
 * build a second reader on the same memory. That order matters: before the flush the memory holds
 * nothing of the new document. One test has xmllint judge the output as an independent XML parser,
 * and the last one carries a set of items through three formats with a shared pair of fill and
 * check helpers.
 */
#include "framework/streams/property_stream_xml.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "framework/streams/graphics.h"
#include "framework/streams/property_stream_binary.h"
#include "framework/streams/property_stream_old.h"
#include "platform/system/ansi_codec.h"
#include "testing/peer_tools.h"

namespace tavex {
namespace {

// The downcast is unchecked, so S must hold a TMemoryIStream.
QByteArray XmlBytesOf(const ComPtr<IStream>& S) { return static_cast<TMemoryIStream*>(S.get())->Bytes(); }

// Hands back the same reference it was given, so the rewind can stand inside a constructor's
// argument list. The position matters because an XML stream remembers where its IStream stood when
// it was made and Flush writes from there.
const ComPtr<IStream>& XmlAtStart(const ComPtr<IStream>& S) {
  S->Seek(0, STREAM_SEEK_SET, nullptr);
  return S;
}

// xmllint's answer for the file, "" when it is not installed.
QString XmlLint(const QStringList& Arguments) {
  QProcess p;
  p.start(QStringLiteral("xmllint"), Arguments);
  // With -1 the wait has no time limit, and false here covers a program that did not start.
  // Callers must settle first that xmllint is there, because an empty answer is also what --noout
  // gives for a well-formed file.
  if (!p.waitForFinished(-1)) return QString();
  // Both output channels are joined so that a diagnostic shows up in the failed comparison. The
  // exit code is added when it is not zero, so a silent failure gives " [exit 1]", for example,
  // and cannot pass for the empty answer of success.
  return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed() +
         (p.exitCode() == 0 ? QString() : QStringLiteral(" [exit %1]").arg(p.exitCode()));
}

TEST(XmlFormat, ExampleDocumentPassesXmllint) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("example.xml"));
  ComPtr<IStream> mem = CreateMemoryIStream();
  {
    TPropertyStreamXML s(mem, QString());
    s.WriteInteger(QStringLiteral("Count"), 3, 0);
    // An XML name may not begin with a digit, so this item becomes the element A1st, which the
    // XPath query below asks for. Readers still use the original name "1st": the same mapping is
    // applied on lookup.
    s.WriteString(QStringLiteral("1st"), QStringLiteral("a"), QString());
    s.WriteString(QStringLiteral("Опора"), QStringLiteral("Линия 10 кВ «Север»"), QString());
  }
  {
    // The scope closes the file, which pushes QFile's buffered bytes to disk before xmllint opens
    // it by name.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(XmlBytesOf(mem));
  }
  TAVEX_REQUIRE_PEER("xmllint", "libxml2-utils");
  EXPECT_EQ(XmlLint({QStringLiteral("--noout"), file}), QString());
  EXPECT_EQ(XmlLint({QStringLiteral("--xpath"), QStringLiteral("string(/PropertyStream/@Version)"), file}),
            QStringLiteral("1.0"));
  EXPECT_EQ(XmlLint({QStringLiteral("--xpath"), QStringLiteral("string(/PropertyStream/@Vendor)"), file}),
            QStringLiteral("TavexSoft"));
  EXPECT_EQ(XmlLint({QStringLiteral("--xpath"), QStringLiteral("count(/PropertyStream/*)"), file}), QStringLiteral("3"));
  EXPECT_EQ(XmlLint({QStringLiteral("--xpath"), QStringLiteral("string(/PropertyStream/Count/@Value)"), file}),
            QStringLiteral("3"));
  EXPECT_EQ(XmlLint({QStringLiteral("--xpath"), QStringLiteral("string(/PropertyStream/A1st/@Value)"), file}),
            QStringLiteral("a"));
  EXPECT_EQ(XmlLint({QStringLiteral("--xpath"), QStringLiteral("string(/PropertyStream/Опора/@Value)"), file}),
            QStringLiteral("Линия 10 кВ «Север»"));
  // What xmllint re-serialises still reads back.
  const QString formatted = dir.filePath(QStringLiteral("formatted.xml"));
  // The answer is dropped because the output file is the result; if xmllint wrote none, opening it
  // below fails the test.
  XmlLint({QStringLiteral("--format"), QStringLiteral("--output"), formatted, file});
  QFile f(formatted);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  ComPtr<IStream> again = CreateMemoryIStream(f.readAll());
  TPropertyStreamXML back(again, QString());
  EXPECT_EQ(back.ReadInteger(QStringLiteral("Count"), 0), 3);
  EXPECT_EQ(back.ReadString(QStringLiteral("1st"), QString()), QStringLiteral("a"));
  EXPECT_EQ(back.ReadString(QStringLiteral("Опора"), QString()), QStringLiteral("Линия 10 кВ «Север»"));
}

TEST(XmlFormat, ValuesRoundTrip) {
  ComPtr<IStream> mem = CreateMemoryIStream();
  // The two lengths fall on either side of a case in the format: the 17-byte block carries a Size
  // attribute, while in the 16-byte one the element ends right after Data.
  const QByteArray b16(16, '\x01'), b17(17, 'q');
  const TGUID g = "{600F0003-170B-11D7-A13A-0050BF5A903A}"_guid;
  QImage image(4, 2, QImage::Format_RGB32);
  image.fill(Qt::green);
  {
    TPropertyStreamXML s(mem, QStringLiteral("Shape"));
    // A zero coordinate gets no attribute, so this becomes <P Y="5"/> and X must come back as 0.
    // When all coordinates are zero, as in Q below, no element is written and ReadXY returns
    // false.
    s.WriteXY(QStringLiteral("P"), 0, 5);
    s.WriteXY(QStringLiteral("Q"), 0, 0);
    s.WriteIdXY(QStringLiteral("I"), 7, 1, 2);
    // NaN must not be mistaken for a zero to leave out: X is stored as the text NaN, while the
    // zero Z is the kind of value that is dropped.
    s.WriteXYZM(QStringLiteral("N"), std::nan(""), 1, 0, 2);
    s.WriteDoubleDirect(QStringLiteral("nan"), std::nan(""));
    s.WriteDoubleDirect(QStringLiteral("inf"), INFINITY);
    s.WriteDoubleDirect(QStringLiteral("minf"), -INFINITY);
    s.WriteDoubleDirect(QStringLiteral("third"), 1.0 / 3);
    s.WriteBinary(QStringLiteral("b16"), b16.constData(), 16);
    s.WriteBinary(QStringLiteral("b17"), b17.constData(), 17);
    // Line breaks are not kept byte for byte. A lone \n comes back as \r\n and an existing \r\n
    // stays single, so "a\nb\r\nc" is read as "a\r\nb\r\nc".
    s.WriteString(QStringLiteral("lines"), QStringLiteral("a\nb\r\nc"), QString());
    // The value equals its default, so nothing is stored. The reader below passes 7 as its own
    // default and gets 7, not 100: writer and reader must agree on the default for such an item to
    // survive.
    s.WriteDate(QStringLiteral("same"), 100, 100);
    s.WriteDate(QStringLiteral("date"), 45000.5, 0);
    s.WriteGUID(QStringLiteral("g"), g);
    s.WriteBoolean(QStringLiteral("b"), true, false);
    s.WriteInt64(QStringLiteral("big"), int64_t(1) << 50, 0);
    TBitmapImage bmp(image);
    s.WriteImage(QStringLiteral("pic"), &bmp);
    s.CreateDir(QStringLiteral("dir"));
    s.WriteInteger(QStringLiteral("inner"), 1, 0);
    s.Close();
  }
  const QByteArray text = XmlBytesOf(mem);
  EXPECT_TRUE(text.contains("<P Y=\"5\"/>")) << text.constData();
  EXPECT_FALSE(text.contains("<Q"));
  EXPECT_TRUE(text.contains("Data=\"01010101010101010101010101010101\"/>"));
  EXPECT_TRUE(text.contains("Size=\"17\""));
  EXPECT_TRUE(text.contains("X=\"NaN\""));
  EXPECT_TRUE(text.contains("<same") == false);
  EXPECT_TRUE(text.contains("ImageClass=\"Bitmap\""));

  TPropertyStreamXML s(XmlAtStart(mem), QStringLiteral("Shape"));
  // Starting from -1 shows that the reader itself stores 0 for an attribute that was left out,
  // rather than leaving the caller's variable alone.
  double x = -1, y = -1, z = -1, m = -1;
  int32_t id = 0;
  EXPECT_TRUE(s.ReadXY(QStringLiteral("P"), x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 5);
  EXPECT_FALSE(s.ReadXY(QStringLiteral("Q"), x, y));
  ASSERT_TRUE(s.ReadIdXY(QStringLiteral("I"), id, x, y));
  EXPECT_EQ(id, 7);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  ASSERT_TRUE(s.ReadXYZM(QStringLiteral("N"), x, y, z, m));
  EXPECT_TRUE(std::isnan(x));
  EXPECT_EQ(m, 2);
  EXPECT_TRUE(std::isnan(s.ReadDouble(QStringLiteral("nan"), 0)));
  EXPECT_EQ(s.ReadDouble(QStringLiteral("inf"), 0), INFINITY);
  EXPECT_EQ(s.ReadDouble(QStringLiteral("minf"), 0), -INFINITY);
  EXPECT_EQ(s.ReadDouble(QStringLiteral("third"), 0), 1.0 / 3);
  QByteArray back(17, 0);
  EXPECT_TRUE(s.ReadBinary(QStringLiteral("b16"), back.data(), 16));
  EXPECT_EQ(back.left(16), b16);
  // The requested size must equal the stored size; asking for 16 bytes of a 17-byte block fails
  // instead of returning a part.
  EXPECT_FALSE(s.ReadBinary(QStringLiteral("b17"), back.data(), 16));
  EXPECT_TRUE(s.ReadBinary(QStringLiteral("b17"), back.data(), 17));
  EXPECT_EQ(back, b17);
  EXPECT_EQ(s.GetItemSize(QStringLiteral("b17")), 17);
  EXPECT_EQ(s.GetItemSize(QStringLiteral("b16")), 16);
  EXPECT_EQ(s.ReadString(QStringLiteral("lines"), QString()), QStringLiteral("a\r\nb\r\nc"));
  EXPECT_EQ(s.ReadDate(QStringLiteral("date"), 0), 45000.5);
  EXPECT_EQ(s.ReadDouble(QStringLiteral("date"), 0), 45000.5);
  EXPECT_EQ(s.ReadDate(QStringLiteral("same"), 7), 7);
  TGUID gb;
  EXPECT_TRUE(s.ReadGUID(QStringLiteral("g"), gb));
  EXPECT_EQ(gb, g);
  EXPECT_TRUE(s.ReadBoolean(QStringLiteral("b"), false));
  EXPECT_EQ(s.ReadInt64(QStringLiteral("big"), 0), int64_t(1) << 50);
  // 2^50 does not fit in 32 bits, so the caller's default comes back rather than a truncated
  // number.
  EXPECT_EQ(s.ReadInteger(QStringLiteral("big"), -1), -1);
  TBitmapImage bmp;
  ASSERT_TRUE(s.ReadImage(QStringLiteral("pic"), &bmp));
  EXPECT_EQ(bmp.Image().size(), QSize(4, 2));
  // Kinds from the attributes: a string for integers, a directory for none.
  ASSERT_TRUE(s.OpenDir(QStringLiteral("dir")));
  EXPECT_EQ(s.ReadInteger(QStringLiteral("inner"), 0), 1);
  EXPECT_TRUE(s.Close());
  uint8_t kind = 0;
  QString name;
  std::map<QString, uint8_t> kinds;
  // GetItemInfo returns false past the last item, which ends the loop. Items are gathered by name
  // so that the checks do not depend on their order in the document.
  for (int i = 0; s.GetItemInfo(i, kind, name); ++i) kinds[name] = kind;
  EXPECT_EQ(kinds[QStringLiteral("dir")], pikDirectory);
  EXPECT_EQ(kinds[QStringLiteral("b")], pikString);
  EXPECT_EQ(kinds[QStringLiteral("I")], pikIdXY);
  EXPECT_EQ(kinds[QStringLiteral("N")], pikXYZM);
  EXPECT_EQ(kinds[QStringLiteral("pic")], pikImage);
  EXPECT_EQ(kinds[QStringLiteral("b17")], pikBinary);
  // Closing the root reaches the document; one more Close is the end.
  EXPECT_TRUE(s.Close());
  EXPECT_FALSE(s.Close());
  s.OpenRoot();
  EXPECT_EQ(s.ReadInteger(QStringLiteral("big"), -1), -1);
}

TEST(XmlFormat, LookupsFindItemsWrittenLaterAndTheFirstOfTwo) {
  ComPtr<IStream> mem = CreateMemoryIStream();
  TPropertyStreamXML s(mem, QString());
  s.WriteInteger(QStringLiteral("a"), 1, 0);
  // This first lookup builds the name index of the root, so the writes that follow must add to an
  // index that already exists. Without that, "b" would not be found.
  EXPECT_EQ(s.ReadInteger(QStringLiteral("a"), 0), 1);
  s.WriteInteger(QStringLiteral("b"), 2, 0);
  // A write appends and never replaces: the document now holds a=1, b=2, a=3. Count is therefore 3
  // and a lookup of "a" still gives 1.
  s.WriteInteger(QStringLiteral("a"), 3, 0);
  EXPECT_EQ(s.ReadInteger(QStringLiteral("b"), 0), 2);
  EXPECT_EQ(s.ReadInteger(QStringLiteral("a"), 0), 1);
  EXPECT_EQ(s.Count(), 3);
  // A space inside a name is refused with an exception, unlike a leading digit, which is mapped to
  // a valid name.
  EXPECT_THROW(s.WriteInteger(QStringLiteral("a b"), 1, 0), EPropertyStream);
  EXPECT_THROW(s.Clear(), EPropertyStream);
}

TEST(XmlFormat, DetectionByStreamType) {
  ComPtr<IStream> mem = CreateMemoryIStream();
  { TPropertyStreamXML s(mem, QString()); s.WriteInteger(QStringLiteral("a"), 1, 0); }
  // One rewind serves all the checks below, so those that come first may not leave the position
  // moved for the later ones.
  XmlAtStart(mem);
  EXPECT_TRUE(TPropertyStreamXML::IsValidStream(mem.get(), QString()));
  // An empty stream type stands for the root name PropertyStream, so asking for Shape fails on the
  // same bytes that pass for the empty type and for IgnoreStreamType.
  EXPECT_FALSE(TPropertyStreamXML::IsValidStream(mem.get(), QStringLiteral("Shape")));
  EXPECT_TRUE(TPropertyStreamXML::IsValidStream(mem.get(), TPropertyStreamXML::IgnoreStreamType));
  TPropertyStreamClass found = nullptr;
  EXPECT_TRUE(DetectPropertyStreamIntf(mem.get(), QString(), found));
  EXPECT_EQ(found, &TPropertyStreamXML::Format);
  // An empty stream stays empty when nothing is written.
  ComPtr<IStream> empty = CreateMemoryIStream();
  { TPropertyStreamXML s(empty, QString()); s.ReadInteger(QStringLiteral("a"), 0); }
  // Reading does not mark the document as modified, so the destructor writes nothing, not even the
  // root element.
  EXPECT_TRUE(XmlBytesOf(empty).isEmpty());
}

TEST(XmlFormat, Cp1251FilesWithoutDeclarationAndUtf8Files) {
  // The element name is Cyrillic as well as the value, so decoding has to be right before the
  // lookup can succeed at all.
  const QByteArray ansi = StringToAnsi(QStringLiteral("<PropertyStream><Имя Value=\"Подстанция\"/></PropertyStream>"));
  ComPtr<IStream> mem = CreateMemoryIStream(ansi);
  TPropertyStreamXML s(mem, QString());
  EXPECT_EQ(s.ReadString(QStringLiteral("Имя"), QString()), QStringLiteral("Подстанция"));
  // The declaration names no encoding, but the bytes are valid UTF-8 and must not be taken for
  // windows-1251.
  const QByteArray utf8 = QStringLiteral("<?xml version=\"1.0\"?><PropertyStream><Имя Value=\"Ф\"/></PropertyStream>").toUtf8();
  ComPtr<IStream> mem2 = CreateMemoryIStream(utf8);
  TPropertyStreamXML s2(mem2, QString());
  EXPECT_EQ(s2.ReadString(QStringLiteral("Имя"), QString()), QStringLiteral("Ф"));
}

TEST(XmlFormat, MalformedAndHostileDocumentsAreNotRead) {
  // The cases are an unclosed element, a cut-off document, an internal entity, an external DTD,
  // nested entities, an undeclared entity, two root elements and stray bytes. Fully expanded, the
  // nested entities would grow tenfold at each level: 10, 100, then 1000 characters. The last
  // literal is taken as a C string and ends at its zero byte, leaving FF FE 3C.
  const QByteArray documents[] = {
      "<PropertyStream><a Value=\"1\"></PropertyStream>",
      "<PropertyStream><a Value=\"1\"/>",
      "<?xml version=\"1.0\"?><!DOCTYPE PropertyStream [<!ENTITY x \"1\">]><PropertyStream><a Value=\"&x;\"/></PropertyStream>",
      "<?xml version=\"1.0\"?><!DOCTYPE PropertyStream SYSTEM \"file:///etc/passwd\"><PropertyStream/>",
      "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><PropertyStream><a Value=\"&c;\"/></PropertyStream>",
      "<PropertyStream><a Value=\"&undeclared;\"/></PropertyStream>",
      "<PropertyStream/><Second/>",
      "\xFF\xFE<\x00",
  };
  for (const QByteArray& d : documents) {
    ComPtr<IStream> mem = CreateMemoryIStream(d);
    EXPECT_FALSE(TPropertyStreamXML::IsValidStream(mem.get(), QString())) << d.constData();
    // Construction does not raise on a document it cannot accept; it goes on with an empty one, so
    // Count is 0. The default 9 differs from the 1 in the documents, so a value that slipped
    // through would show.
    TPropertyStreamXML s(mem, QString());
    EXPECT_EQ(s.ReadInteger(QStringLiteral("a"), 9), 9) << d.constData();
    EXPECT_EQ(s.Count(), 0);
  }
  // A Size beyond what the text can hold is refused before allocating.
  ComPtr<IStream> mem = CreateMemoryIStream(
      "<PropertyStream><p ImageClass=\"Bitmap\" Size=\"2000000000\" Data=\"ABCDEF\"/></PropertyStream>");
  // The six hex digits of Data can hold 3 bytes, against a declared 2000000000.
  TPropertyStreamXML s(mem, QString());
  TBitmapImage bmp;
  EXPECT_FALSE(s.ReadImage(QStringLiteral("p"), &bmp));
}

// Markup characters, tabs and line breaks in values come back as written,
// and a document nested far deeper than any real one is written, read and
// freed without running out of stack.
TEST(XmlFormat, MarkupInValuesAndDeepNesting) {
  // The tab needs care of its own: an XML parser turns a raw tab in an attribute value into a
  // space, so it survives only if written as a character reference.
  const QString tricky = QStringLiteral("<a href=\"x\">&amp; 'q'\tend</a>");
  constexpr int kDepth = 100000;
  ComPtr<IStream> mem = CreateMemoryIStream();
  {
    TPropertyStreamXML s(mem, QString());
    s.WriteString(QStringLiteral("t"), tricky, QString());
    // None of these directories is closed. The flush writes the whole document from its root,
    // whatever directory is current.
    for (int i = 0; i < kDepth; ++i) s.CreateDir(QStringLiteral("d"));
    s.WriteInteger(QStringLiteral("bottom"), 42, 0);
  }
  TPropertyStreamXML s(XmlAtStart(mem), QString());
  EXPECT_EQ(s.ReadString(QStringLiteral("t"), QString()), tricky);
  int depth = 0;
  while (s.OpenDir(QStringLiteral("d"))) ++depth;
  EXPECT_EQ(depth, kDepth);
  // The OpenDir that ended the loop failed and must leave the current directory as it was, since
  // "bottom" is looked up in the deepest one.
  EXPECT_EQ(s.ReadInteger(QStringLiteral("bottom"), 0), 42);
}

TEST(XmlFormat, RectanglesAndParallelograms) {
  ComPtr<IStream> mem = CreateMemoryIStream();
  const TParallelogram par{{{{1, 0}, {0, 2}, {3, 4}}}};
  TModelParallelogram mpar{{{{0.5, 0}, {1, 2}, {3, 4}}}};
  TModelRect mr;
  mr.Xmin = 1, mr.Xmax = 2.5, mr.Ymin = 0, mr.Ymax = 3;
  {
    TPropertyStreamXML s(mem, QString());
    s.WriteRect(QStringLiteral("r"), TRect{10, 0, 20, 5});
    // Right (1) is less than Left (5), so the rectangle counts as empty. It is stored as
    // Empty="True" without its coordinates and comes back as EmptyRect, not as the numbers given
    // here.
    s.WriteRect(QStringLiteral("empty"), TRect{5, 0, 1, 5});
    // An all-zero rectangle is not an empty one. It has no attributes to store, so no element is
    // written, and a missing item reads back as zeros rather than as EmptyRect.
    s.WriteRect(QStringLiteral("zero"), TRect{0, 0, 0, 0});
    s.WriteModelRect(QStringLiteral("mr"), mr);
    s.WriteModelRect(QStringLiteral("mempty"), EmptyModelRect);
    s.WriteParallelogram(QStringLiteral("par"), par);
    s.WriteParallelogram(QStringLiteral("pempty"), EmptyParallelogram);
    s.WriteModelParallelogram(QStringLiteral("mpar"), mpar);
  }
  const QByteArray text = XmlBytesOf(mem);
  EXPECT_TRUE(text.contains("Left=\"10\"") && text.contains("Right=\"20\"") && text.contains("Bottom=\"5\""));
  EXPECT_FALSE(text.contains("Top="));
  EXPECT_FALSE(text.contains("<zero"));
  EXPECT_TRUE(text.contains("<empty Empty=\"True\"/>"));
  TPropertyStreamXML s(XmlAtStart(mem), QString());
  EXPECT_EQ(s.ReadRect(QStringLiteral("r")), (TRect{10, 0, 20, 5}));
  EXPECT_EQ(s.ReadRect(QStringLiteral("empty")), EmptyRect);
  EXPECT_EQ(s.ReadRect(QStringLiteral("zero")), (TRect{0, 0, 0, 0}));
  const TModelRect back = s.ReadModelRect(QStringLiteral("mr"));
  EXPECT_EQ(back.Xmax, 2.5);
  EXPECT_EQ(back.Ymax, 3);
  EXPECT_EQ(s.ReadModelRect(QStringLiteral("mempty")).Xmin, EmptyModelRect.Xmin);
  EXPECT_EQ(s.ReadParallelogram(QStringLiteral("par")), par);
  EXPECT_EQ(s.ReadParallelogram(QStringLiteral("pempty")), EmptyParallelogram);
  EXPECT_EQ(s.ReadModelParallelogram(QStringLiteral("mpar")).Corners[0].X, 0.5);
  uint8_t kind = 0;
  QString name;
  ASSERT_TRUE(s.GetItemInfo(0, kind, name));
  EXPECT_EQ(kind, pikXY);  // rectangles are reported as XY items
}

// Never written: a stream that fails every write.
class TFailingStream : public TMemoryIStream {
 public:
  // Written is optional for callers of IStream::Write, hence the null check.
  HRESULT Write(const void*, uint32_t, uint32_t* Written) override {
    if (Written) *Written = 0;
    return STG_E_MEDIUMFULL;
  }
};

TEST(XmlFormat, FlushRaisesWhenTheDocumentCannotBeWritten) {
  ComPtr<IStream> bad(new TFailingStream);
  TPropertyStreamXML s(bad, QString());
  s.WriteInteger(QStringLiteral("a"), 1, 0);
  // Flush is called by hand because the destructor would only log the failure. The exception type
  // is left open here.
  EXPECT_ANY_THROW(s.Flush());
}

TEST(XmlFormat, LongerOldContentIsCutOff) {
  ComPtr<IStream> mem = CreateMemoryIStream();
  {
    TPropertyStreamXML s(mem, QString());
    s.WriteString(QStringLiteral("long"), QString(500, u'x'), QString());
  }
  XmlAtStart(mem);
  {
    // The root found in the memory is PropertyStream, which does not match Other, so the old
    // content is ignored and overwritten at the next flush.
    TPropertyStreamXML s(mem, QStringLiteral("Other"));  // another type: a new document
    s.WriteInteger(QStringLiteral("a"), 1, 0);
  }
  XmlAtStart(mem);
  TPropertyStreamXML s(mem, QStringLiteral("Other"));
  EXPECT_EQ(s.ReadInteger(QStringLiteral("a"), 0), 1);
  // The first document held a string of 500 characters. If its tail were still there, the size
  // would stay above 500, so a size below 200 shows that the stream was really shortened.
  EXPECT_LT(XmlBytesOf(mem).size(), 200);
}

// One of each item kind, for the copies between formats.
void XmlFillEveryKind(TPropertyStream& s) {
  QImage image(3, 3, QImage::Format_RGB32);
  image.fill(Qt::yellow);
  TBitmapImage bmp(image);
  TJPEGImage jpeg(image);
  s.WriteInteger(QStringLiteral("i"), 42, 0);
  s.WriteString(QStringLiteral("s"), QStringLiteral("Ячейка"), QString());
  s.WriteDoubleDirect(QStringLiteral("d"), 0.25);
  s.WriteGUID(QStringLiteral("g"), "{600F0003-170B-11D7-A13A-0050BF5A903A}"_guid);
  s.WriteXYZM(QStringLiteral("p"), 1, 2, 3, 4);
  s.WriteIdXYZ(QStringLiteral("q"), 5, 6, 7, 8);
  // The literal has 20 characters; its terminating zero is not stored.
  s.WriteBinary(QStringLiteral("blk"), "0123456789abcdefghij", 20);
  s.WriteImage(QStringLiteral("bmp"), &bmp);
  s.WriteImage(QStringLiteral("jpg"), &jpeg);
  s.CreateDir(QStringLiteral("sub"));
  s.WriteString(QStringLiteral("inner"), QStringLiteral("v"), QString());
  // Leaves the stream in the directory it started in, so the caller can go on from there.
  s.Close();
}

// Expects the current directory to be the one that was filled, and returns to it at the end. For
// the images it checks that they can be read, not their pixels.
void XmlCheckEveryKind(TPropertyStream& s) {
  EXPECT_EQ(s.ReadInteger(QStringLiteral("i"), 0), 42);
  EXPECT_EQ(s.ReadString(QStringLiteral("s"), QString()), QStringLiteral("Ячейка"));
  // 0.25 is exact both in binary and as a short decimal, so strict equality holds even after a
  // trip through text.
  EXPECT_EQ(s.ReadDouble(QStringLiteral("d"), 0), 0.25);
  TGUID g;
  EXPECT_TRUE(s.ReadGUID(QStringLiteral("g"), g));
  double x = 0, y = 0, z = 0, m = 0;
  int32_t id = 0;
  EXPECT_TRUE(s.ReadXYZM(QStringLiteral("p"), x, y, z, m));
  EXPECT_EQ(m, 4);
  EXPECT_TRUE(s.ReadIdXYZ(QStringLiteral("q"), id, x, y, z));
  EXPECT_EQ(id, 5);
  EXPECT_EQ(z, 8);
  char block[20];
  EXPECT_TRUE(s.ReadBinary(QStringLiteral("blk"), block, 20));
  EXPECT_EQ(QByteArray(block, 20), QByteArray("0123456789abcdefghij"));
  TBitmapImage bmp;
  EXPECT_TRUE(s.ReadImage(QStringLiteral("bmp"), &bmp));
  TJPEGImage jpeg;
  EXPECT_TRUE(s.ReadImage(QStringLiteral("jpg"), &jpeg));
  ASSERT_TRUE(s.OpenDir(QStringLiteral("sub")));
  EXPECT_EQ(s.ReadString(QStringLiteral("inner"), QString()), QStringLiteral("v"));
  s.Close();
}

TEST(XmlFormat, CopyChainOldBinaryXmlOldAndDetection) {
  auto old = CreatePropertyStreamInMemory(QString(), &TPropertyStreamOld::Format);
  XmlFillEveryKind(*old);
  ComPtr<IStream> binMem = CreateMemoryIStream();
  {
    TPropertyStreamBinary bin(binMem, QString());
    // Copying and reading start from the current directory, so each source is put back at its root
    // first.
    old->OpenRoot();
    old->CopyTo(&bin, true);
  }
  ComPtr<IStream> xmlMem = CreateMemoryIStream();
  {
    TPropertyStreamBinary bin(XmlAtStart(binMem), QString());
    XmlCheckEveryKind(bin);
    bin.OpenRoot();
    // The writer's scope must end before xmlMem is looked at, because the XML document reaches the
    // memory only when the writer is flushed or freed.
    TPropertyStreamXML xml(xmlMem, QString());
    bin.CopyTo(&xml, true);
  }
  TPropertyStreamClass found = nullptr;
  // The raw pointer stays valid because binMem itself keeps the stream alive. Detection may move
  // the position, so the stream is rewound again before it is read.
  EXPECT_TRUE(DetectPropertyStreamIntf(XmlAtStart(binMem).get(), QString(), found));
  EXPECT_EQ(found, &TPropertyStreamBinary::Format);
  EXPECT_TRUE(DetectPropertyStreamIntf(XmlAtStart(xmlMem).get(), QString(), found));
  EXPECT_EQ(found, &TPropertyStreamXML::Format);
  TPropertyStreamXML xml(XmlAtStart(xmlMem), QString());
  XmlCheckEveryKind(xml);
  auto last = CreatePropertyStreamInMemory(QString(), &TPropertyStreamOld::Format);
  xml.OpenRoot();
  xml.CopyTo(last.get(), true);
  last->OpenRoot();
  // The XML format reports numbers as strings; the old format reads them back through text.
  XmlCheckEveryKind(*last);
}

}  // namespace
}  // namespace tavex
