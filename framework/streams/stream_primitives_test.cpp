/*
 * Checks the stream functions against exact bytes, and the file streams against real files in
 * temporary folders. The fixture tests share one in-memory buffer: they either write, rewind and
 * read back, or load hand-made bytes to try inputs the writers do not produce. Position checks and
 * trailing bytes show that a reader consumed its value and no more. TOleStream is tested over an
 * in-memory IStream, and over one whose reads fail.
 */
#include "framework/streams/stream_primitives.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>

#include "platform/automation/safecall.h"
#include "platform/system/environment.h"

namespace tavex {
namespace {

// GoogleTest builds a new fixture for each test, so buf starts empty and open every time. Reads
// and writes share its single position, which is why a test must rewind between them.
class StreamPrimitives : public ::testing::Test {
 protected:
  void SetUp() override { buf.open(QIODevice::ReadWrite); }
  void Rewind() { buf.seek(0); }
  QByteArray Bytes() const { return buf.data(); }
  void Load(const QByteArray& bytes) {
    // QBuffer refuses setData while it is open, so it has to be closed first; reopening puts the
    // position back at 0.
    buf.close();
    buf.setData(bytes);
    buf.open(QIODevice::ReadWrite);
  }
  QBuffer buf;
};

TEST_F(StreamPrimitives, ValuesRoundTripLittleEndian) {
  StreamWriteByte(buf, 0xAB);
  StreamWriteBoolean(buf, true);
  StreamWriteSmallint(buf, -2);
  StreamWriteInt24(buf, -1);
  StreamWriteInteger(buf, 0x01020304);
  StreamWriteCardinal(buf, 0xFFFFFFFFu);
  StreamWriteInt64(buf, -5);
  StreamWriteSingle(buf, 1.5f);
  StreamWriteDouble(buf, -2.25);
  TFlatRect r;
  r.Xmin = 1, r.Ymax = 2, r.Xmax = 3, r.Ymin = 4;
  StreamWriteFlatRect(buf, r);
  // The first 15 bytes cover the values up to the Cardinal: 1 + 1 + 2 + 3 + 4 + 4. The wider
  // values are checked only by reading them back.
  EXPECT_EQ(Bytes().left(15), QByteArray("\xAB\x01\xFE\xFF\xFF\xFF\xFF\x04\x03\x02\x01\xFF\xFF\xFF\xFF", 15));

  Rewind();
  EXPECT_EQ(StreamReadByte(buf), 0xAB);
  EXPECT_TRUE(StreamReadBoolean(buf));
  EXPECT_EQ(StreamReadSmallint(buf), -2);
  EXPECT_EQ(StreamReadInt24(buf), 0xFFFFFF);  // negative comes back modulo 2^24
  EXPECT_EQ(StreamReadInteger(buf), 0x01020304);
  EXPECT_EQ(StreamReadLongWord(buf), 0xFFFFFFFFu);
  EXPECT_EQ(StreamReadInt64(buf), -5);
  EXPECT_EQ(StreamReadSingle(buf), 1.5f);
  EXPECT_EQ(StreamReadDouble(buf), -2.25);
  const TFlatRect back = StreamReadFlatRect(buf);
  EXPECT_EQ(back.Xmin, 1);
  EXPECT_EQ(back.Ymax, 2);
  EXPECT_EQ(back.Xmax, 3);
  EXPECT_EQ(back.Ymin, 4);
  // Everything written has been read by now, so one more byte must raise. This also shows that the
  // readers together consumed exactly what the writers stored.
  EXPECT_THROW(StreamReadByte(buf), EReadError);

  // Holds one byte for -128, one for the boolean, two for the word, then four 32-bit integers for
  // the rectangle: 20 bytes in all.
  Load(QByteArray("\x80\x02\xFF\xFF\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00\x04\x00\x00\x00", 20));
  EXPECT_EQ(StreamReadShortInt(buf), -128);
  EXPECT_TRUE(StreamReadBoolean(buf));  // any non-zero byte
  EXPECT_EQ(StreamReadWord(buf), 0xFFFF);
  EXPECT_EQ(StreamReadRect(buf), (TRect{1, 2, 3, 4}));
}

TEST_F(StreamPrimitives, StringsInTheAnsiCodePage) {
  StreamWriteString(buf, QString());
  EXPECT_EQ(Bytes(), QByteArray(4, '\0'));
  StreamWriteString(buf, QStringLiteral("Ёж"));
  // The two letters are one byte each in code page 1251, so the length is 2. The expected bytes
  // hold only when that is the ANSI code page in use.
  EXPECT_EQ(Bytes().mid(4), QByteArray("\x02\x00\x00\x00\xA8\xE6", 6));
  StreamWriteStrings(buf, {QStringLiteral("a"), QStringLiteral("бв")});
  Rewind();
  EXPECT_EQ(StreamReadString(buf), QString());
  EXPECT_EQ(StreamReadString(buf), QStringLiteral("Ёж"));
  // The old entry must be gone after reading, which shows that the list is cleared and not
  // appended to.
  QStringList list{QStringLiteral("old")};
  EXPECT_EQ(StreamReadStrings(buf, &list), 2);
  EXPECT_EQ(list, (QStringList{QStringLiteral("a"), QStringLiteral("бв")}));

  // A nil list only skips.
  buf.seek(10);
  // Position 10 is where the list starts: 4 bytes of the empty string, then 4 + 2 of the second
  // one.
  EXPECT_EQ(StreamReadStrings(buf, nullptr), 2);
  EXPECT_TRUE(buf.atEnd());

  Load(QByteArray("\x02\x00\x00\x00\x41\x00\x16\x04", 8));
  EXPECT_EQ(StreamReadWideString(buf), QStringLiteral("AЖ"));
}

TEST_F(StreamPrimitives, StoredLengthsAreCheckedBeforeAnythingIsRead) {
  // Builds a length field followed by a body of any other size, so the claimed and the real length
  // can disagree.
  auto withLength = [](int32_t length, qsizetype body) {
    QByteArray b(4, '\0');
    qToLittleEndian(length, b.data());
    return b + QByteArray(body, 'x');
  };
  // The limit itself is accepted, one more byte is not.
  Load(withLength(MaxStreamStringLength, MaxStreamStringLength));
  EXPECT_EQ(StreamReadString(buf).size(), MaxStreamStringLength);
  // One value just over the limit and two negative ones; INT32_MIN has no positive counterpart, so
  // a check that negated the length would miss it.
  for (int32_t bad : {MaxStreamStringLength + 1, -1, INT32_MIN}) {
    Load(withLength(bad, 16));
    try {
      StreamReadString(buf);
      // Without this line the test would pass silently if no exception came.
      ADD_FAILURE() << bad;
    } catch (const EStreamError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Ошибка чтения из потока"));
    }
  }
  // Within the limit but beyond what the stream holds: refused before allocating.
  Load(withLength(1000, 10));
  EXPECT_THROW(StreamReadString(buf), EStreamError);
  // The length is above the limit and the body is empty, so either check is enough to refuse it.
  Load(withLength(MaxStreamStringLength + 1, 0));
  EXPECT_THROW(StreamReadWideString(buf), EStreamError);
  Load(withLength(6, 10));  // 6 code units need 12 bytes
  EXPECT_THROW(StreamReadWideString(buf), EStreamError);
  // A list count that cannot fit, and a negative one.
  Load(withLength(100, 8));
  // A count of 100 needs at least 400 bytes for the lengths alone, and only 8 are there.
  EXPECT_THROW(StreamReadStrings(buf, nullptr), EStreamError);
  Load(withLength(-1, 8));
  EXPECT_THROW(StreamReadStrings(buf, nullptr), EStreamError);
}

TEST_F(StreamPrimitives, SignatureVersionAndSkip) {
  StreamWriteSignature(buf, QStringLiteral("SIG"));
  Rewind();
  EXPECT_TRUE(StreamCheckSignature(buf, QStringLiteral("SIG"), QString()));
  Rewind();
  EXPECT_TRUE(StreamCheckSignature(buf, QStringLiteral("NEW"), QStringLiteral("SIG")));
  Rewind();
  EXPECT_FALSE(StreamCheckSignature(buf, QStringLiteral("NEW"), QString()));
  // Four zero bytes are a stored empty string. It must not match the empty AltSignature, which
  // means that there is no alternative.
  Load(QByteArray(4, '\0'));
  EXPECT_FALSE(StreamCheckSignature(buf, QStringLiteral("NEW"), QString()));  // "" is no signature

  // The rows cover an equal version, a newer one with a padded, missing or blank name, and the two
  // limits that switch the check off.
  struct Case {
    int32_t Stored, Max;
    QString Name;
    QString Error;  // empty: accepted
  } cases[] = {
      {3, 3, QStringLiteral("Шрифт"), QString()},
      {4, 3, QStringLiteral("  Шрифт "), QStringLiteral("[Шрифт]")},
      {4, 3, QString(), QStringLiteral("объекта")},
      {4, 3, QStringLiteral("   "), QStringLiteral("объекта")},
      {99, -2147483647, QStringLiteral("x"), QString()},
      {99, INT32_MIN, QStringLiteral("x"), QString()},
  };
  for (const Case& c : cases) {
    Load(QByteArray());
    StreamWriteVersion(buf, c.Stored);
    // The extra byte gives a reader that goes too far something to consume, so the position check
    // below would notice it.
    StreamWriteByte(buf, 7);
    Rewind();
    int32_t version = 0;
    try {
      StreamReadVersion(buf, version, c.Max, c.Name);
      EXPECT_TRUE(c.Error.isEmpty()) << c.Stored;
    } catch (const EVersionMismatch& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Необходимо обновить версию программы, т.к. произошла ошибка версии при "
                                            "считывании ") + c.Error);
      EXPECT_EQ(buf.pos(), 4);  // just after the version
    }
    // Holds for the refused rows too: the version is handed over before the exception is raised.
    EXPECT_EQ(version, c.Stored);
  }

  Load(QByteArray(10, 'z'));
  StreamSkip(buf, 3);
  EXPECT_EQ(buf.pos(), 3);
  StreamSkip(buf, -2);
  StreamSkip(buf, 0);
  // Neither the negative nor the zero count may move the position, so it is still 3 from the first
  // skip.
  EXPECT_EQ(buf.pos(), 3);
}

TEST_F(StreamPrimitives, VariantTags) {
  // The marker after the value lets the loop check how far the reader went: one byte too many or
  // too few and "TAIL" no longer matches.
  auto tagged = [](int32_t tag, const QByteArray& value) {
    QByteArray b(4, '\0');
    qToLittleEndian(tag, b.data());
    return b + value + QByteArray("TAIL");
  };
  // Type is the type expected after reading, which can differ from Tag: 4 and 6 both come back as
  // varDouble. An empty Text means that only the type and the consumed length are checked.
  struct Case {
    int32_t Tag;
    QByteArray Value;
    uint16_t Type;
    QString Text;
  } cases[] = {
      {0, {}, varEmpty, QString()},
      {1, {}, varNull, QString()},
      {2, QByteArray("\xFE\xFF", 2), varSmallint, QStringLiteral("-2")},
      {3, QByteArray("\x07\x00\x00\x00", 4), varInteger, QStringLiteral("7")},
      {4, QByteArray("\x00\x00\xC0\x3F", 4), varDouble, QStringLiteral("1.5")},
      {5, QByteArray("\x00\x00\x00\x00\x00\x00\x04\x40", 8), varDouble, QStringLiteral("2.5")},
      {6, QByteArray("\x00\x00\x00\x00\x00\x00\x04\x40", 8), varDouble, QStringLiteral("2.5")},
      {7, QByteArray("\x00\x00\x00\x00\x00\x00\x00\x00", 8), varDate, QString()},
      {8, QByteArray("\x01\x00\x00\x00\x16\x04", 6), varOleStr, QStringLiteral("Ж")},
      {11, QByteArray("\x01", 1), varBoolean, QString()},
      {17, QByteArray("\xC8", 1), varByte, QStringLiteral("200")},
      {256, QByteArray("\x01\x00\x00\x00\xC6", 5), varString, QStringLiteral("Ж")},
      {99, {}, varEmpty, QString()},
  };
  for (const Case& c : cases) {
    Load(tagged(c.Tag, c.Value));
    const TVariant v = StreamReadVariant(buf);
    EXPECT_EQ(v.VarType(), c.Type) << c.Tag;
    if (!c.Text.isEmpty()) {
      // A decimal comma is turned into a point, so the comparison does not depend on which
      // separator ToString uses.
      EXPECT_EQ(v.ToString().replace(u',', u'.'), c.Text) << c.Tag;
    }
    char tail[4];
    ReadBuffer(buf, tail, 4);  // exactly the value was consumed
    EXPECT_EQ(QByteArray(tail, 4), "TAIL") << c.Tag;
  }
  Load(tagged(11, QByteArray("\x01", 1)));
  EXPECT_TRUE(StreamReadVariant(buf).ToBoolean());

  // A byte array carried one byte per code unit; a unit above 255 is none.
  Load(tagged(8192, QByteArray("\x02\x00\x00\x00\x41\x00\xFF\x00", 8)));
  // The units 0041 and 00FF each give one byte, 41 and FF.
  EXPECT_EQ(StreamReadVariant(buf).ToBytes(), QByteArray("A\xFF"));
  // The single unit is 0100, or 256, one more than a byte can hold, so the result must be Empty.
  Load(tagged(8192, QByteArray("\x01\x00\x00\x00\x00\x01", 6)));
  EXPECT_TRUE(StreamReadVariant(buf).IsEmpty());
}

// An IStream that fails every call after the first n.
class TFailingIStream : public TMemoryIStream {
 public:
  // Reports zero bytes together with the error, while the other calls are inherited from the
  // memory stream. This way the failure appears in the read itself.
  HRESULT Read(void*, uint32_t, uint32_t* n) override {
    if (n) *n = 0;
    return STG_E_READFAULT;
  }
};

TEST(OleStream, SixtyFourBitPositionsOverAnIStream) {
  ComPtr<IStream> mem = CreateMemoryIStream(QByteArray("0123456789"));
  // Moved before the wrapper is built, because the constructor picks up the position at that
  // moment only.
  mem->Seek(4, STREAM_SEEK_SET, nullptr);
  TOleStream s(mem);
  EXPECT_EQ(s.pos(), 4);  // starts where the IStream stands
  EXPECT_EQ(s.size(), 10);
  char c[2];
  ReadBuffer(s, c, 2);
  EXPECT_EQ(QByteArray(c, 2), "45");
  EXPECT_EQ(s.Seek(-1, STREAM_SEEK_END), 9);
  // Counted from the 9 reached by the line above, so the next write replaces the bytes at 6 and 7.
  EXPECT_EQ(s.Seek(-3, STREAM_SEEK_CUR), 6);
  WriteBuffer(s, "AB", 2);
  EXPECT_EQ(static_cast<TMemoryIStream*>(mem.get())->Bytes(), "012345AB89");
  EXPECT_THROW(s.Seek(-100, STREAM_SEEK_CUR), EOleSysError);
  // This is 12884901888, which does not fit in 32 bits; a position cut to 32 bits would come back
  // as 0.
  const int64_t far = int64_t(3) << 32;
  EXPECT_EQ(s.Seek(far, STREAM_SEEK_SET), far);
  s.SetSize(3);
  EXPECT_EQ(s.size(), 3);
  // The stream's own position is followed even when someone else moved it.
  s.seek(1);
  mem->Seek(0, STREAM_SEEK_SET, nullptr);
  // The device stands at 1 and the IStream at 0. Reading from the IStream's place would give "01",
  // so "12" shows that it was moved first.
  ReadBuffer(s, c, 2);
  EXPECT_EQ(QByteArray(c, 2), "12");

  ComPtr<IStream> failing(MakeComObject<TFailingIStream>());
  TOleStream f(failing);
  // The device answers -1, which ReadBuffer turns into EReadError; the IStream's own code stays
  // available through LastError.
  EXPECT_THROW(ReadBuffer(f, c, 1), EReadError);
  EXPECT_EQ(f.LastError(), STG_E_READFAULT);
}

TEST(FileStreams, TemporaryFileIsGoneWhenClosed) {
  // Other test processes make temporary files in the same folder at the
  // same time: only this stream's own file counts.
  QString name;
  {
    auto f = CreateTemporaryFileStream();
    ASSERT_TRUE(f);
    name = f->FileName();
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith(QStringLiteral("TMP")));
    EXPECT_TRUE(name.endsWith(QStringLiteral(".tmp")));
    EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(TempFolder()).absoluteFilePath());
    // Unlinked at once: nothing is left behind even if the process dies.
    EXPECT_FALSE(QFileInfo::exists(name));
    // Writing and reading back shows that the open file still works without a name in the folder.
    StreamWriteInteger(*f, 42);
    f->seek(0);
    EXPECT_EQ(StreamReadInteger(*f), 42);
  }
  EXPECT_FALSE(QFileInfo::exists(name));
}

TEST(FileStreams, CreateFileStreamExAndTheFileTime) {
  QTemporaryDir dir;
  const QString name = dir.filePath("x.bin");
  {
    // The block ends the stream's life, so the file is closed before the next block opens it.
    auto f = CreateFileStreamEx(name, fmCreate);
    StreamWriteInteger(*f, 1);
  }
  {
    auto f = CreateFileStreamEx(name, fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(StreamReadInteger(*f), 1);
    // Held by another stream: it cannot be recreated, nor opened denying writes.
    try {
      // Both ways fail while f is open: creating the file anew and opening it with writes denied.
      // The message has to carry the first reason.
      CreateFileStreamEx(name, fmCreate);
      ADD_FAILURE();
    } catch (const EFCreateError& e) {
      // The reason is told with the name.
      EXPECT_TRUE(e.Message().contains(name) && e.Message().contains(SharingViolationText())) << e.what();
    }
  }
  // The 4 bytes are the integer from the first block; a size of 0 would mean that the file was cut
  // before access was granted.
  EXPECT_EQ(QFileInfo(name).size(), 4);  // the failed attempt kept the content
  EXPECT_THROW(CreateFileStreamEx(dir.filePath("none"), fmOpenRead), EFOpenError);

  // 2021-06-01 12:00:03 UTC; the DOS format keeps even seconds.
  const time_t t = 1622548803;
  struct timeval times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(::utimes(QFile::encodeName(name).constData(), times), 0);
  TFileStream f(name, fmOpenRead);
  // The odd second is rounded down, hence t - 1. The tolerance of 1e-9 day is under a tenth of a
  // millisecond, so an error of one second would be noticed.
  const TDateTime expected = 25569.0 + (t - 1) / 86400.0;
  EXPECT_NEAR(GetFileStreamDateTime(f), expected, 1e-9);
  // The QFile is given a name but not opened, so it has no descriptor to ask, and the result is 0
  // although the file exists.
  QFile closed(name);
  EXPECT_EQ(GetFileStreamDateTime(closed), 0);
}

}  // namespace
}  // namespace tavex
