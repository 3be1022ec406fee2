/*
 * Checks the binary property stream on exact bytes, on round trips and on damaged input. The round
 * trips write into a memory IStream inside a block, look at the bytes after the writer is
 * destroyed, rewind with AtStart and read through a second TPropertyStreamBinary. The damage tests
 * start from the bytes of BinaryEveryKindThreeDeep, cut or alter them, and give them to
 * BinarySurvivesDamaged, which walks what is left with BinaryReadEverything and accepts a full
 * read or a stream exception. The last test puts broken tables together by hand and wants the
 * constructor itself to refuse them.
 */
#include "framework/streams/property_stream_binary.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "framework/streams/graphics.h"

namespace tavex {
namespace {

// The unchecked cast holds only for streams made by CreateMemoryIStream; with another IStream it
// would be undefined behaviour.
QByteArray BinaryBytesOf(const ComPtr<IStream>& S) { return static_cast<TMemoryIStream*>(S.get())->Bytes(); }

// The format reads from the stream's position, which writing left at the end.
const ComPtr<IStream>& AtStart(const ComPtr<IStream>& S) {
  // Handing the same pointer back lets the rewind stand inside a constructor's argument list.
  S->Seek(0, STREAM_SEEK_SET, nullptr);
  return S;
}

// Seven bits go in a byte, the highest group first, and the top bit says that another byte
// follows: 128 is 1 * 128 + 0, so 81 00. Four bytes hold 28 bits, which makes 268435455 the
// largest number and 268435456 the first one refused.
TEST(BinaryFormat, PackedNumbers) {
  const struct {
    uint32_t Value;
    const char* Hex;
  } cases[] = {{0, "00"},          {127, "7f"},         {128, "8100"},
               {16383, "ff7f"},    {16384, "818000"},   {268435455, "ffffff7f"}};
  for (const auto& c : cases) EXPECT_EQ(PackNumber(c.Value).toHex(), QByteArray(c.Hex)) << c.Value;
  try {
    PackNumber(268435456);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Слишком большое число для упаковки"));
  }
}

TEST(BinaryFormat, EmptyStreamAndOneIntegerByteForByte) {
  ComPtr<IStream> mem = CreateMemoryIStream();
  { TPropertyStreamBinary s(mem, QString()); }
  // The length 11 is given because the literal begins with a zero byte, at which a plain C string
  // would end. With the 16 characters of the signature that makes the 27 bytes checked below.
  const QByteArray empty = QByteArray("PrpStrmTavexSoft") + QByteArray("\x00\x00\x00\x00\x00\x00\x02\x22\x22\x01\x00", 11);
  EXPECT_EQ(BinaryBytesOf(mem).toHex(' '), empty.toHex(' '));
  EXPECT_EQ(BinaryBytesOf(mem).size(), 27);
  {
    EXPECT_TRUE(TPropertyStreamBinary::IsValidStream(AtStart(mem).get(), QString()));
    // There is no second rewind here: the reader starts wherever IsValidStream left the position.
    TPropertyStreamBinary back(mem, QString());
    EXPECT_EQ(back.Count(), 0);
  }

  ComPtr<IStream> one = CreateMemoryIStream();
  {
    TPropertyStreamBinary s(one, QString());
    s.WriteInteger(QStringLiteral("A"), 7, 0);
  }
  // The literal is split before A because a hex escape takes every hex digit after it, and \x01A
  // would be read as one escape. The last five bytes are the item: its kind, then 7 as four bytes,
  // lowest first.
  const QByteArray expected = QByteArray("PrpStrmTavexSoft") +
                              QByteArray("\x00\x00\x00\x00\x00\x01\x01" "A\x01\x00\x05\x05\x07\x00\x00\x00", 16);
  EXPECT_EQ(BinaryBytesOf(one).toHex(' '), expected.toHex(' '));
  TPropertyStreamBinary back(AtStart(one), QString());
  EXPECT_EQ(back.ReadInteger(QStringLiteral("A"), 0), 7);
}

// Names are stored as a comma-separated list in sorted order, not in the order of writing. A name
// with a space, comma or quote is put in quotes and its inner quotes are doubled, so q"x, becomes
// "q""x,".
TEST(BinaryFormat, NamesAreQuotedSortedAndKeptTwice) {
  ComPtr<IStream> mem = CreateMemoryIStream();
  {
    TPropertyStreamBinary s(mem, QString());
    s.WriteInteger(QStringLiteral("b"), 1, 0);
    s.WriteInteger(QStringLiteral("A"), 2, 0);
    s.WriteInteger(QStringLiteral("a b"), 3, 0);
    s.WriteInteger(QStringLiteral("b"), 4, 0);
    s.WriteInteger(QStringLiteral("q\"x,"), 5, 0);
    // The second b counts as an item of its own; a repeated value name neither replaces the first
    // nor raises.
    EXPECT_EQ(s.Count(), 5);
  }
  EXPECT_TRUE(BinaryBytesOf(mem).contains("A,\"a b\",b,b,\"q\"\"x,\""));
  TPropertyStreamBinary back(AtStart(mem), QString());
  QStringList names;
  auto items = back.GetEnumerator();
  while (items->MoveNext()) names << items->Current();
  EXPECT_EQ(names, QStringList({"A", "a b", "b", "b", "q\"x,"}));
  EXPECT_EQ(back.ReadInteger(QStringLiteral("a b"), 0), 3);
  EXPECT_EQ(back.ReadInteger(QStringLiteral("q\"x,"), 0), 5);
  EXPECT_EQ(back.ReadInteger(QStringLiteral("b"), 0), 1);  // the first of two
}

TEST(BinaryFormat, EveryKindRoundTripsAndConverts) {
  ComPtr<IStream> mem = CreateMemoryIStream();
  const TGUID g = "{600F0003-170B-11D7-A13A-0050BF5A903A}"_guid;
  QImage picture(5, 3, QImage::Format_RGB32);
  picture.fill(Qt::red);
  // 300 bytes, so that the length of the block does not fit in a single byte.
  const QByteArray block(300, 'z');
  {
    TPropertyStreamBinary s(mem, QString());
    s.WriteInteger(QStringLiteral("i"), -5, 0);
    s.WriteInt64(QStringLiteral("big"), int64_t(1) << 40, 0);
    s.WriteDoubleDirect(QStringLiteral("d"), 2.5);
    s.WriteDoubleDirect(QStringLiteral("d3"), 3.5);
    s.WriteBoolean(QStringLiteral("b"), true, false);
    s.WriteDate(QStringLiteral("date"), 45000.25, 0);
    s.WriteString(QStringLiteral("s"), QStringLiteral("Опора №1"), QString());
    s.WriteString(QStringLiteral("wide"), QStringLiteral("Ωμέγα"), QString());
    s.WriteGUID(QStringLiteral("g"), g);
    s.WriteXYZM(QStringLiteral("P"), 1, 2, 3, 4);
    s.WriteIdXYZ(QStringLiteral("id"), 9, 1, 2, 3);
    s.WriteXYint(QStringLiteral("xyi"), -1, 2);
    s.WriteBinary(QStringLiteral("blk"), block.constData(), int32_t(block.size()));
    s.WriteBinary(QStringLiteral("none"), block.constData(), 0);
    TBitmapImage bmp(picture);
    s.WriteImage(QStringLiteral("pic"), &bmp);
    // CreateDir also enters the new directory, so inner and deeper land inside sub. The two calls
    // of Close climb back to the root, where after is written.
    s.CreateDir(QStringLiteral("sub"));
    s.WriteInteger(QStringLiteral("inner"), 1, 0);
    s.CreateDir(QStringLiteral("deeper"));
    s.WriteString(QStringLiteral("x"), QStringLiteral("y"), QString());
    s.Close();
    s.Close();
    s.WriteInteger(QStringLiteral("after"), 8, 0);
  }
  TPropertyStreamBinary s(AtStart(mem), QString());
  EXPECT_EQ(s.ReadInteger(QStringLiteral("i"), 0), -5);
  // A 32-bit item is widened without its sign: -5 is FFFFFFFB and reads as 4294967291, not as -5.
  EXPECT_EQ(s.ReadInt64(QStringLiteral("i"), 0), int64_t(0xFFFFFFFB));
  EXPECT_EQ(s.ReadInt64(QStringLiteral("big"), 0), int64_t(1) << 40);
  // Only the low 32 bits are taken, and for 1 << 40 they are zero. The default of 1 shows that the
  // item was found and converted.
  EXPECT_EQ(s.ReadInteger(QStringLiteral("big"), 1), 0);
  EXPECT_EQ(s.ReadInteger(QStringLiteral("d"), 0), 2);  // halves to even
  EXPECT_EQ(s.ReadInteger(QStringLiteral("d3"), 0), 4);
  EXPECT_EQ(s.ReadDouble(QStringLiteral("i"), 0), -5.0);
  EXPECT_TRUE(s.ReadBoolean(QStringLiteral("b"), false));
  EXPECT_EQ(s.ReadDate(QStringLiteral("date"), 0), 45000.25);
  // A plain double is not taken for a date, so the default comes back.
  EXPECT_EQ(s.ReadDate(QStringLiteral("d"), -1), -1);
  EXPECT_EQ(s.ReadString(QStringLiteral("s"), QString()), QStringLiteral("Опора №1"));
  EXPECT_EQ(s.ReadString(QStringLiteral("wide"), QString()), QStringLiteral("Ωμέγα"));
  TGUID back;
  EXPECT_TRUE(s.ReadGUID(QStringLiteral("g"), back));
  EXPECT_EQ(back, g);
  double x = 0, y = 0, z = 0, m = 0;
  int32_t id = 0, xi = 0, yi = 0;
  ASSERT_TRUE(s.ReadXYZM(QStringLiteral("P"), x, y, z, m));
  EXPECT_EQ((std::array{x, y, z, m}), (std::array{1.0, 2.0, 3.0, 4.0}));
  // Points of different dimensions do not convert: four coordinates cannot be read as two.
  EXPECT_FALSE(s.ReadXY(QStringLiteral("P"), x, y));
  ASSERT_TRUE(s.ReadIdXYZ(QStringLiteral("id"), id, x, y, z));
  EXPECT_EQ(id, 9);
  ASSERT_TRUE(s.ReadXYint(QStringLiteral("xyi"), xi, yi));
  EXPECT_EQ(xi, -1);
  QByteArray read(300, 0);
  // The size asked for must equal the stored one; 299 for a block of 300 is refused.
  EXPECT_FALSE(s.ReadBinary(QStringLiteral("blk"), read.data(), 299));
  ASSERT_TRUE(s.ReadBinary(QStringLiteral("blk"), read.data(), 300));
  EXPECT_EQ(read, block);
  // A block of length 0 was not stored at all.
  EXPECT_FALSE(s.ItemExists(QStringLiteral("none")));
  EXPECT_EQ(s.GetItemSize(QStringLiteral("blk")), 300);
  // The unit of the size depends on the kind: items for a directory (inner and deeper), 8 for the
  // eight characters of s, and 4 + 3 * 8 = 28 for a number with three coordinates.
  EXPECT_EQ(s.GetItemSize(QStringLiteral("sub")), 2);
  EXPECT_EQ(s.GetItemSize(QStringLiteral("s")), 8);
  EXPECT_EQ(s.GetItemSize(QStringLiteral("id")), 28);
  TBitmapImage bmp;
  ASSERT_TRUE(s.ReadImage(QStringLiteral("pic"), &bmp));
  EXPECT_EQ(bmp.Image().size(), QSize(5, 3));
  TJPEGImage jpeg;
  // The picture was stored from a bitmap, and an image object of another class does not load it.
  EXPECT_FALSE(s.ReadImage(QStringLiteral("pic"), &jpeg));
  ASSERT_TRUE(s.OpenDir(QStringLiteral("sub")));
  EXPECT_EQ(s.ReadInteger(QStringLiteral("inner"), 0), 1);
  ASSERT_TRUE(s.OpenDir(QStringLiteral("deeper")));
  EXPECT_EQ(s.ReadString(QStringLiteral("x"), QString()), QStringLiteral("y"));
  EXPECT_TRUE(s.Close());
  EXPECT_TRUE(s.Close());
  EXPECT_EQ(s.ReadInteger(QStringLiteral("after"), 0), 8);
  uint8_t kind = 0;
  QString name;
  // Indexes follow the sorted names, so the last item is xyi although after was written last.
  // Count() itself is already out of range.
  ASSERT_TRUE(s.GetItemInfo(s.Count() - 1, kind, name));
  EXPECT_EQ(name, QStringLiteral("xyi"));
  EXPECT_EQ(kind, pikXYint);
  EXPECT_FALSE(s.GetItemInfo(s.Count(), kind, name));
}

TEST(BinaryFormat, WritingWhileReadingRaises) {
  ComPtr<IStream> mem = CreateMemoryIStream();
  { TPropertyStreamBinary s(mem, QString()); s.WriteInteger(QStringLiteral("A"), 1, 0); }
  TPropertyStreamBinary s(AtStart(mem), QString());
  const QString mode = QStringLiteral("Недопустимый режим работы с PropertyStream");
  const std::function<void()> writers[] = {
      [&] { s.CreateDir(QStringLiteral("d")); },
      [&] { s.WriteInteger(QStringLiteral("x"), 1, 0); },
      [&] { s.WriteString(QStringLiteral("x"), QStringLiteral("v"), QString()); },
      [&] { s.WriteXY(QStringLiteral("x"), 1, 2); },
      [&] { s.WriteBinary(QStringLiteral("x"), "abc", 3); },
      [&] { s.WriteDoubleDirect(QStringLiteral("x"), 1); },
  };
  // The message is compared as well as the type, which EXPECT_THROW alone would not do.
  for (const auto& w : writers) {
    try {
      w();
      ADD_FAILURE() << "no exception";
    } catch (const EPropertyStream& e) {
      EXPECT_EQ(e.Message(), mode);
    }
  }
  const QByteArray before = BinaryBytesOf(mem);
  // Going to the root while reading must not write anything back to the stream.
  s.OpenRoot();
  EXPECT_EQ(BinaryBytesOf(mem), before);
  // Clear starts a new stream that can be written.
  s.Clear();
  s.WriteInteger(QStringLiteral("B"), 2, 0);
  // After writing, OpenRoot makes the new values readable through the same object.
  s.OpenRoot();
  EXPECT_EQ(s.ReadInteger(QStringLiteral("B"), 0), 2);
  EXPECT_FALSE(s.ItemExists(QStringLiteral("A")));
}

TEST(BinaryFormat, DuplicateDirectoryAndRefusedKinds) {
  // The braces in QString{} matter: with QString() this line would declare a function instead of
  // an object.
  TPropertyStreamBinary s(QString{});
  s.CreateDir(QStringLiteral("d"));
  s.Close();
  // Close came first so that this d meets the one beside it; without it the call would make a d
  // inside d. Directories may not share a name, although plain values may.
  EXPECT_THROW(s.CreateDir(QStringLiteral("d")), EPropertyStream);
  TPropertyStreamTable table(true);
  EXPECT_THROW(table.Add(QStringLiteral("x"), 12, QByteArray(4, 0)), EPropertyStream);
  EXPECT_THROW(table.Add(QStringLiteral("x"), 2, QByteArray(4, 0)), EPropertyStream);
  // An empty name is dropped without an exception. The count of 0 also shows that the two refused
  // kinds left nothing behind.
  table.Add(QString(), pikInteger, QByteArray(4, 0));
  EXPECT_EQ(table.Count(), 0);
}

// Every kind at three levels, for the damage tables.
QByteArray BinaryEveryKindThreeDeep() {
  ComPtr<IStream> mem = CreateMemoryIStream();
  {
    TPropertyStreamBinary s(mem, QString());
    for (int level = 0; level < 3; ++level) {
      s.WriteInteger(QStringLiteral("i"), level + 1, 0);
      s.WriteInt64(QStringLiteral("i64"), 1000 + level, 0);
      s.WriteDoubleDirect(QStringLiteral("d"), 0.5);
      s.WriteDate(QStringLiteral("date"), 40000, 0);
      s.WriteBoolean(QStringLiteral("b"), true, false);
      s.WriteString(QStringLiteral("s"), QStringLiteral("текст"), QString());
      s.WriteString(QStringLiteral("wide"), QStringLiteral("Ω"), QString());
      s.WriteGUID(QStringLiteral("g"), "{600F0003-170B-11D7-A13A-0050BF5A903A}"_guid);
      s.WriteIdXYZM(QStringLiteral("p"), 1, 2, 3, 4, 5);
      s.WriteXYint(QStringLiteral("xy"), 1, 2);
      s.WriteBinary(QStringLiteral("blk"), "0123456789", 10);
      QImage image(2, 2, QImage::Format_RGB32);
      image.fill(Qt::blue);
      TBitmapImage bmp(image);
      s.WriteImage(QStringLiteral("pic"), &bmp);
      // No Close follows, so the next round writes one level deeper. The last round leaves an
      // empty sub at the bottom, and the writer is destroyed with its directories still open.
      s.CreateDir(QStringLiteral("sub"));
    }
  }
  return BinaryBytesOf(mem);
}

// Several names may share one directory entry, even the root's: a budget of
// directories keeps damaged streams from being walked without end.
void BinaryReadEverything(TPropertyStream& s, int depth, int& budget) {
  auto items = s.GetEnumerator();
  while (items->MoveNext()) {
    const QString n = items->Current();
    // Results are ignored from here on: each item is put through readers of other kinds too, so
    // that the conversions also meet damaged data.
    s.GetItemSize(n);
    s.ReadInteger(n, 0);
    s.ReadInt64(n, 0);
    s.ReadDouble(n, 0);
    s.ReadString(n, QString());
    TGUID g;
    s.ReadGUID(n, g);
    double x, y, z, m;
    int32_t id;
    s.ReadIdXYZM(n, id, x, y, z, m);
    char buffer[10];
    s.ReadBinary(n, buffer, 10);
    TBitmapImage bmp;
    s.ReadImage(n, &bmp);
    // OpenDir stands last because it changes the current directory and must be paired with Close.
    // A budget of 50 allows 49 tries, since the one that brings it to 0 is refused; the intact
    // stream needs three.
    if (items->CurrentType() == pikDirectory && depth < 8 && --budget > 0 && s.OpenDir(n)) {
      BinaryReadEverything(s, depth + 1, budget);
      s.Close();
    }
  }
}

// Damage may go unnoticed or end in EPropertyStream or EStreamError. Any other std::exception,
// such as std::bad_alloc from a huge size, is a failure.
bool BinarySurvivesDamaged(const QByteArray& Bytes) {
  try {
    ComPtr<IStream> mem = CreateMemoryIStream(Bytes);
    TPropertyStreamBinary s(mem, QString());
    int budget = 50;
    BinaryReadEverything(s, 0, budget);
    return true;
  } catch (const EPropertyStream&) {
    return true;
  } catch (const EStreamError&) {
    return true;
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
    return false;
  }
}

// Proves that the undamaged bytes read to the bottom. Otherwise the tests below could pass on data
// refused at its first byte.
TEST(BinaryFormatDamage, IntactStreamReadsWhole) {
  ComPtr<IStream> mem = CreateMemoryIStream(BinaryEveryKindThreeDeep());
  TPropertyStreamBinary s(mem, QString());
  for (int level = 0; level < 3; ++level) {
    EXPECT_EQ(s.ReadInteger(QStringLiteral("i"), 0), level + 1);
    EXPECT_EQ(s.ReadString(QStringLiteral("s"), QString()), QStringLiteral("текст"));
    char buffer[10];
    EXPECT_TRUE(s.ReadBinary(QStringLiteral("blk"), buffer, 10));
    ASSERT_TRUE(s.OpenDir(QStringLiteral("sub")));
  }
}

TEST(BinaryFormatDamage, CutAtEveryLength) {
  const QByteArray bytes = BinaryEveryKindThreeDeep();
  // Runs from the empty stream to one that lacks only its last byte.
  for (qsizetype n = 0; n < bytes.size(); ++n) ASSERT_TRUE(BinarySurvivesDamaged(bytes.left(n))) << n;
}

TEST(BinaryFormatDamage, EveryByteChangedInTurn) {
  const QByteArray bytes = BinaryEveryKindThreeDeep();
  // Starts after the 16 bytes of the signature.
  for (qsizetype i = 16; i < bytes.size(); ++i) {
    // 0x7F is the largest packed number of one byte, 0x0C is a kind that is never stored, and the
    // flip of the top bit makes a packed number run on into the next byte or stop early.
    for (const uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x0C), uint8_t(0x7F),
                                uint8_t(static_cast<uint8_t>(bytes[i]) ^ 0x80)}) {
      QByteArray damaged = bytes;
      damaged[i] = static_cast<char>(value);
      ASSERT_TRUE(BinarySurvivesDamaged(damaged)) << i << " = " << int(value);
    }
  }
}

TEST(BinaryFormatDamage, NamesEndAtAZeroCharacter) {
  QByteArray bytes = BinaryEveryKindThreeDeep();
  // The same damage as i = 17 with 0x7F in the test above, here as a case of its own.
  bytes[17] = 127;
  EXPECT_TRUE(BinarySurvivesDamaged(bytes));
}

TEST(BinaryFormatDamage, HugeCountsAndOffsetsAreRefusedBeforeAllocating) {
  const QByteArray head = QByteArray("PrpStrmTavexSoft") + QByteArray(1, 0) + QByteArray(4, 0);
  // A table is a packed count, the packed length of the names, the names, the width of an offset,
  // the offsets, the packed size of the area and the area. FF FF FF 7F is the largest packed
  // number, 268435455. In the fourth row offset 9 points outside an area of 5 bytes; in the fifth,
  // 3 bytes hold the kind and only two of the integer's four.
  const QByteArray tables[] = {
      QByteArray("\xFF\xFF\xFF\x7F\x01" "A\x01\x00\x00", 9),         // count beyond the offsets there are
      QByteArray("\x01\xFF\xFF\xFF\x7F" "A", 6),                     // names longer than the stream
      QByteArray("\x01\x01" "A\x03\x00\x05\x05\x00\x00\x00\x00", 12),  // width 3
      QByteArray("\x01\x01" "A\x01\x09\x05\x05\x00\x00\x00\x00", 12),  // offset past the area
      QByteArray("\x01\x01" "A\x01\x00\x03\x05\x00\x00", 9),          // integer running past the area
      QByteArray("\x01\x01" "A\x01\x00\xFF\xFF\xFF\x7F", 9),          // area larger than the stream
      QByteArray("\x01\x01" "A\x01\x00\x09\x04\x00\x00\x00\x00\xFF\x00\x00\x00", 15),  // block past the end
      QByteArray("\x01\x01" "A\x01\x00\x02\x0C\x00", 8),              // a kind never stored
  };
  for (const QByteArray& t : tables) {
    ComPtr<IStream> mem = CreateMemoryIStream(head + t);
    try {
      // The refusal must come while the stream is being opened, before an item is asked for, and
      // as EPropertyStream; here an EStreamError would fail the test.
      TPropertyStreamBinary s(mem, QString());
      ADD_FAILURE() << t.toHex(' ').constData();
    } catch (const EPropertyStream& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Неизвестный формат данных в потоке"));
    }
  }
}

}  // namespace
}  // namespace tavex
