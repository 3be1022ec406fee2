// The wire format: headers, descriptors and values read as the sender put
// them, malformed frames refused before a byte past the tails is read, and
// the frame reader keeping in step over any split of the stream.
#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include "ui/telemetry/protocol/fdst_protocol.h"

namespace tavex {
namespace {

// Taking int lets values such as 0xFF stand in a list without a narrowing error; the cast keeps
// the low byte.
QByteArray Bytes(std::initializer_list<int> b) {
  QByteArray a;
  for (int v : b) a.append(static_cast<char>(v));
  return a;
}

// A frame from its header fields and tails, lengths taken from the tails.
QByteArray Frame(uint16_t State, uint8_t Ident, const QByteArray& Tail1, const QByteArray& Tail2) {
  TFDSTHead h;
  h.State = State;
  // Rcpt and From have two different bytes each, so a swapped order would show.
  h.Rcpt = 0x0102;
  h.From = 0x0304;
  h.Code = 7;
  h.Ident = Ident;
  h.Length1 = static_cast<uint16_t>(Tail1.size());
  h.Length2 = static_cast<uint16_t>(Tail2.size());
  const TFDSTHeadBytes b = EncodeFDSTHead(h);
  return QByteArray(reinterpret_cast<const char*>(b.data()), 12) + Tail1 + Tail2;
}

// For input holding one whole valid frame. On any other result the expectation fails and the
// returned pointer is null.
std::unique_ptr<TFDSTMessage> Read(const QByteArray& frame) {
  TFDSTFrameReader reader;
  reader.Feed(frame);
  EXPECT_EQ(reader.Next(), TFDSTFrameReader::frMessage) << reader.Error.toStdString();
  return std::move(reader.Message);
}

// 31 December 2024, 23:59:59, in the six-byte form that opens tail 1.
const QByteArray kTime = Bytes({24, 12, 31, 23, 59, 59});

TEST(FDSTProtocolTest, HeaderFieldsAndEcho) {
  // State little-endian as received, the other words big-endian.
  const QByteArray wire = Bytes({0x08, 0x40, 0x01, 0x02, 0x03, 0x04, 0x05, 0x09, 0x00, 0x09, 0x00, 0x00});
  const TFDSTHead h = DecodeFDSTHead(reinterpret_cast<const uint8_t*>(wire.constData()));
  EXPECT_EQ(h.State, 0x4008);
  EXPECT_EQ(h.Rcpt, 0x0102);
  EXPECT_EQ(h.From, 0x0304);
  EXPECT_EQ(h.Code, 5);
  EXPECT_EQ(h.Ident, 9);
  EXPECT_EQ(h.Length1, 9);
  EXPECT_EQ(h.Length2, 0);
  const TFDSTHeadBytes echo = FDSTEchoBytes(h);
  // The four words go back little-endian: Length1 9 is 0x09 0x00 at offset 8.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(echo.data()), 12),
            Bytes({0x08, 0x40, 0x02, 0x01, 0x04, 0x03, 0x05, 0x09, 0x09, 0x00, 0x00, 0x00}));
  // Encoding what was decoded must give the very bytes received, unlike the echo above.
  EXPECT_EQ(EncodeFDSTHead(h), (TFDSTHeadBytes{0x08, 0x40, 0x01, 0x02, 0x03, 0x04, 0x05, 0x09, 0x00, 0x09, 0x00, 0x00}));
}

// Covers the edges of the count: no room for a descriptor (6), an incomplete one (8), exactly one
// (9), two spare bytes after three (17), and kinds that carry none whatever the length.
TEST(FDSTProtocolTest, ParameterCountByKindAndLength) {
  struct Case {
    uint8_t Ident;
    int Length1;
    int Params;
  } cases[] = {{2, 6, 0}, {9, 9, 1}, {11, 17, 3}, {2, 8, 0}, {142, 9, 0}, {3, 30, 0}};
  for (const Case& c : cases) {
    // Filling with 0x06 makes each descriptor a type 6, which needs no value bytes, so an empty
    // tail 2 passes the check.
    QByteArray tail1 = kTime + QByteArray(c.Length1 - 6, '\x06');
    auto m = Read(Frame(0, c.Ident, tail1, {}));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ParamCount(), c.Params) << "Ident " << int(c.Ident) << " Length1 " << c.Length1;
    // The index equal to the count is the first one past the end.
    EXPECT_EQ(m->Params(c.Params), nullptr);
  }
}

TEST(FDSTProtocolTest, ValuesAtTheirOffsetsInEitherByteOrder) {
  // Types 1, 3, 2, then a Float, a Byte and a Boolean: offsets 0, 2, 6, 8, 12.
  const QByteArray tail1 = kTime + Bytes({0x01, 0x01, 0x02, 0x03, 0x00, 0x10, 0x02, 0x00, 0x11, 0x04, 0x00, 0x12,
                                          0x05, 0x00, 0x13, 0x26, 0x00, 0x14});
  const QByteArray tail2 = Bytes({0x00, 0x05, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFE, 0x00, 0x00, 0xC0, 0x3F, 0x34, 0x12});
  struct Case {
    uint16_t State;
    uint16_t Id;
    uint16_t Word;
    int32_t Long;
    // The same bytes are read both ways: 00 00 01 00 is 256 big-endian and 65536 little-endian,
    // and FF FE is -2 or 0xFEFF, which is -257 as a signed word.
    int16_t Int;
  } cases[] = {{kFDSTBigEndianFlag, 0x0102, 5, 256, -2}, {0, 0x0201, 0x0500, 65536, -257}};
  for (const Case& c : cases) {
    auto m = Read(Frame(c.State, 2, tail1, tail2));
    ASSERT_EQ(m->ParamCount(), 6);
    EXPECT_EQ(m->Params(0)->ParamID(), c.Id);
    EXPECT_EQ(m->Params(0)->AsWord(), c.Word);
    EXPECT_EQ(m->Params(1)->AsLong(), c.Long);
    EXPECT_EQ(m->Params(2)->AsInt(), c.Int);
    // Float and Byte are little-endian whatever the flag.
    EXPECT_FLOAT_EQ(m->Params(3)->AsFloat(), 1.5f);
    EXPECT_EQ(m->Params(4)->AsByte(), 0x1234);
    EXPECT_EQ(m->Params(5)->ParamType(), 6);
    EXPECT_TRUE(m->Params(5)->AsBoolean());
    // The descriptor 0x26 is type 6 with bit 0x20 set, and that bit belongs to the quality mask as
    // well as being the Boolean's value.
    EXPECT_EQ(m->Params(5)->ParamQuality(), 0x20);
  }
}

TEST(FDSTProtocolTest, OneBooleanAndTheSendersTime) {
  auto m = Read(Frame(0, 9, kTime + Bytes({0x26, 0x07, 0x00}), {}));
  ASSERT_EQ(m->ParamCount(), 1);
  EXPECT_TRUE(m->Params(0)->AsBoolean());
  EXPECT_EQ(m->Params(0)->ParamID(), 7);
  EXPECT_DOUBLE_EQ(m->OwnTime(), QDateTimeToDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))));
  // Bytes that are no date give no time rather than a wrong one.
  auto bad = Read(Frame(0, 9, Bytes({24, 13, 31, 23, 59, 59}), {}));
  EXPECT_EQ(bad->OwnTime(), 0);
}

// The three cases reach different refusals: a Length1 of 3, two values needing 6 bytes out of 5,
// and one value needing 4 out of 2. A good frame follows each, and reading 42 from it proves that
// exactly the bad one was skipped.
TEST(FDSTProtocolTest, MalformedFramesAreDroppedWholeAndTheStreamStaysInStep) {
  struct Case {
    const char* Name;
    QByteArray Frame;
  } cases[] = {
      {"tail 1 shorter than the time", Frame(0, 2, Bytes({1, 2, 3}), {})},
      {"values past tail 2", Frame(0, 2, kTime + Bytes({0x03, 0, 1, 0x01, 0, 2}), Bytes({1, 2, 3, 4, 5}))},
      {"descriptors longer than tail 2", Frame(0, 11, kTime + Bytes({0x04, 0, 1}), Bytes({1, 2}))},
  };
  const QByteArray good = Frame(0, 2, kTime + Bytes({0x01, 0x09, 0x00}), Bytes({0x2A, 0x00}));
  for (const Case& c : cases) {
    TFDSTFrameReader reader;
    reader.Feed(c.Frame + good);
    EXPECT_EQ(reader.Next(), TFDSTFrameReader::frMalformed) << c.Name;
    EXPECT_FALSE(reader.Error.isEmpty());
    EXPECT_EQ(reader.Next(), TFDSTFrameReader::frMessage) << c.Name;
    EXPECT_EQ(reader.Message->Params(0)->AsWord(), 42);
    EXPECT_EQ(reader.Next(), TFDSTFrameReader::frNeedMore);
    EXPECT_FALSE(reader.Partial());
  }
  TFDSTMessage m;
  // The same refusal seen without the reader: the 12 bytes after the header are tail 1 (time and
  // two descriptors), the rest is tail 2. SetData throws where Next reports frMalformed.
  EXPECT_THROW(m.SetData(DecodeFDSTHead(reinterpret_cast<const uint8_t*>(cases[1].Frame.constData())),
                         cases[1].Frame.mid(12, 12), cases[1].Frame.mid(24)),
               EFDSTFormatError);
  EXPECT_EQ(m.ParamCount(), 0);
}

TEST(FDSTProtocolTest, ReaderTakesTheReceiptAndFramesSplitAnywhere) {
  const QByteArray one = Frame(kFDSTBigEndianFlag, 2, kTime + Bytes({0x03, 0x00, 0x05}), Bytes({0, 0, 1, 0}));
  const QByteArray two = Frame(0, 142, kTime, {});
  const QByteArray stream =
      QByteArray(reinterpret_cast<const char*>(kFDSTReceiptBytes.data()), 4) + one + two;
  // The stream is 4 + 25 + 18 = 47 bytes long, so pieces from 1 to 46 bytes cut it inside the
  // receipt, headers and tails, or leave several frames in one piece.
  for (int split = 1; split < stream.size(); split += 3) {
    TFDSTFrameReader reader;
    std::optional<uint32_t> receipt;
    QList<int> idents;
    for (int at = 0; at < stream.size(); at += split) {
      reader.Feed(stream.mid(at, split));
      if (!receipt) receipt = reader.TakeReceipt();
      // Next must wait for the receipt, or its four bytes would be read as part of a header.
      if (!receipt) continue;
      while (reader.Next() == TFDSTFrameReader::frMessage) idents << reader.Message->Head().Ident;
    }
    EXPECT_EQ(receipt, FDSTReceipt());
    EXPECT_EQ(idents, (QList<int>{2, 142})) << "split " << split;
    EXPECT_FALSE(reader.Partial());
  }
  TFDSTFrameReader reader;
  // A full header and two tail bytes: the length is known, yet 25 bytes are needed, so the reader
  // waits and keeps what it has.
  reader.Feed(one.left(14));
  EXPECT_EQ(reader.Next(), TFDSTFrameReader::frNeedMore);
  EXPECT_TRUE(reader.Partial());
}

TEST(FDSTProtocolTest, EveryComposedTypeReadsBack) {
  for (uint16_t state : {uint16_t(0), kFDSTBigEndianFlag}) {
    TFDSTMessage out;
    // State is set before AddParam, which writes the ID in the flag's order straight away.
    out.Head().State = state;
    out.Head().Ident = 2;
    out.SetOwnTime(QDateTimeToDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))));
    out.AddParam(1, 1)->SetAsWord(65000);
    out.AddParam(2, 2)->SetAsInt(-1234);
    out.AddParam(3, 3)->SetAsLong(-123456789);
    out.AddParam(4, 4)->SetAsFloat(-2.25f);
    out.AddParam(5, 5)->SetAsByte(0xABCD);
    out.AddParam(6, 6)->SetAsBoolean(true);
    // Types 0 and 7 carry no value; they are here to show that their IDs survive and that they add
    // nothing to Length2.
    out.AddParam(0xFFFF, 0);
    TFDSTParam* p7 = out.AddParam(0x0102, 7);
    // A write to a parameter of another type changes nothing.
    p7->SetAsWord(1);
    // Parameter 0 is of type 1, so SetAsLong returns at its type check and the 65000 below must
    // still be there.
    out.Params(0)->SetAsLong(7);
    auto in = Read(out.GetSolidBuffer());
    ASSERT_EQ(in->ParamCount(), 8);
    EXPECT_EQ(in->Params(0)->AsWord(), 65000);
    EXPECT_EQ(in->Params(1)->AsInt(), -1234);
    EXPECT_EQ(in->Params(2)->AsLong(), -123456789);
    EXPECT_FLOAT_EQ(in->Params(3)->AsFloat(), -2.25f);
    EXPECT_EQ(in->Params(4)->AsByte(), 0xABCD);
    EXPECT_TRUE(in->Params(5)->AsBoolean());
    EXPECT_EQ(in->Params(6)->ParamID(), 0xFFFF);
    EXPECT_EQ(in->Params(7)->ParamID(), 0x0102);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(in->Params(i)->ParamID(), i + 1);
    EXPECT_EQ(in->Head().Length2, 2 + 2 + 4 + 4 + 2);
    EXPECT_DOUBLE_EQ(in->OwnTime(), out.OwnTime());
  }
  TFDSTMessage text;
  text.SetNaborData(0x0201, QByteArrayLiteral("abc"));
  EXPECT_EQ(text.Head().Length1, 8);
  EXPECT_EQ(text.GetSolidBufferLength(), 12 + 8 + 3);
  // The last five bytes are the ID, low byte first, and the three data bytes.
  EXPECT_EQ(text.GetSolidBuffer().right(5), Bytes({0x01, 0x02, 'a', 'b', 'c'}));
}

TEST(FDSTProtocolTest, SocketErrorsNameTheSystemsText) {
  const ESocketException closed(QStringLiteral("Соединение закрыто"), 0);
  // Only the start is compared, because the text behind it comes from the system and varies.
  EXPECT_TRUE(closed.Message().startsWith(QStringLiteral("Соединение закрыто; ")));
  EXPECT_EQ(closed.OSError(), 0);
}

}  // namespace
}  // namespace tavex
