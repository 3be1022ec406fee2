/*
 * Checks the old stream format from three sides: exact bytes, the name index used on its own, and
 * damaged input. Most tests write through one TPropertyStreamOld over a memory stream, let it go
 * out of scope so that its open directories are closed and their sizes written, then open the
 * resulting bytes with a second one. The fixture's mem keeps the memory stream alive between the
 * two, and the fixture also turns on the process-wide duplicate switch for the length of each
 * test. The damage tests share one generated stream and one walker, which tries its readers on
 * each item whatever the item's kind.
 */
#include "framework/streams/property_stream_old.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>

#include "core/progress/progress.h"
#include "framework/streams/graphics.h"

namespace tavex {
namespace {

// The length is given because the bytes contain a zero: built from the bare literal, the array
// would end at the first \x00.
const QByteArray kOldSignatureBytes("\x03\xC0\x70\x77\x0B\x17\xD7\x11\xA1\x3A\x00\x50\xBF\x5A\x90\x3A", 16);

// The cast is unchecked, so pass only streams made by CreateMemoryIStream. The result is a value
// of its own and stays usable after mem is replaced.
QByteArray BytesOf(const ComPtr<IStream>& S) { return static_cast<TMemoryIStream*>(S.get())->Bytes(); }

// Tests see every duplicate, debugger or not.
class OldFormat : public ::testing::Test {
 protected:
  void SetUp() override { SetPropertyStreamStrictDuplicates(true); }
  // The switch is global, so it goes back to off here, also after a test that changed it halfway.
  void TearDown() override { SetPropertyStreamStrictDuplicates(false); }
  // A new stream over a memory IStream that outlives it.
  std::unique_ptr<TPropertyStreamOld> New() {
    // Replaces mem: from here on BytesOf(mem) means the newest stream. An earlier
    // TPropertyStreamOld still works, since it holds its own reference to the stream it was given.
    mem = CreateMemoryIStream();
    return std::make_unique<TPropertyStreamOld>(mem, QString());
  }
  std::unique_ptr<TPropertyStreamOld> Reopen(const QByteArray& Bytes) {
    // Callers pass BytesOf(mem), which is evaluated before mem is reassigned here, so the old
    // content is not lost.
    mem = CreateMemoryIStream(Bytes);
    return std::make_unique<TPropertyStreamOld>(mem, QString());
  }
  ComPtr<IStream> mem;
};

TEST_F(OldFormat, TheSmallestStreamByteForByte) {
  {
    auto s = New();
    s->WriteInteger(QStringLiteral("A"), 7, 0);
  }
  // The sizes count what follows them. Root holds its count (4) and one item: kind, name length,
  // "A" and a 4-byte value (7), so 11 or 0x0B. The top level holds its count (4), Root's kind,
  // length and name (6), Root's size field (4) and those 11, so 25 or 0x19. The literal is split
  // before "A" because A is a hex digit and would otherwise be taken into the escape \x01.
  const QByteArray expected = kOldSignatureBytes +
                              QByteArray("\x19\x00\x00\x00\x01\x00\x00\x00"
                                         "\x03\x04Root\x0B\x00\x00\x00\x01\x00\x00\x00"
                                         "\x05\x01" "A\x07\x00\x00\x00",
                                         29);
  EXPECT_EQ(BytesOf(mem).toHex(' '), expected.toHex(' '));
  EXPECT_EQ(BytesOf(mem).size(), 45);
  auto back = Reopen(expected);
  EXPECT_EQ(back->ReadInteger(QStringLiteral("A"), 0), 7);
  EXPECT_EQ(back->Count(), 1);
}

TEST_F(OldFormat, StringsShortLongAndWide) {
  // The two lengths sit on either side of the limit of the short kind: 255 characters are stored
  // as pikString, 256 as pikLongString. The Greek text does not fit the ANSI code page and becomes
  // pikWideString, whatever its length.
  const QString s255(255, u'я'), s256(256, u'я'), greek = QStringLiteral("Ωμέγα");
  {
    auto s = New();
    s->WriteString(QStringLiteral("s255"), s255, QString());
    s->WriteString(QStringLiteral("s256"), s256, QString());
    s->WriteString(QStringLiteral("greek"), greek, QString());
    // A value equal to its default is not written at all. The reader gets it back only by passing
    // the same default, as the last check of this test does.
    s->WriteString(QStringLiteral("same"), QStringLiteral("x"), QStringLiteral("x"));
    EXPECT_EQ(s->GetItemSize(QStringLiteral("s255")), 255);
    EXPECT_EQ(s->GetItemSize(QStringLiteral("s256")), 256);
  }
  auto s = Reopen(BytesOf(mem));
  uint8_t kind = 0;
  QString name;
  std::map<QString, uint8_t> kinds;
  // GetItemInfo answers false for the first index past the end, which ends the loop without asking
  // for the count.
  for (int i = 0; s->GetItemInfo(i, kind, name); ++i) kinds[name] = kind;
  EXPECT_EQ(kinds[QStringLiteral("s255")], pikString);
  EXPECT_EQ(kinds[QStringLiteral("s256")], pikLongString);
  EXPECT_EQ(kinds[QStringLiteral("greek")], pikWideString);
  EXPECT_FALSE(s->ItemExists(QStringLiteral("same")));
  EXPECT_EQ(s->ReadString(QStringLiteral("s255"), QString()), s255);
  EXPECT_EQ(s->ReadString(QStringLiteral("s256"), QString()), s256);
  EXPECT_EQ(s->ReadString(QStringLiteral("greek"), QString()), greek);
  EXPECT_EQ(s->ReadString(QStringLiteral("same"), QStringLiteral("x")), QStringLiteral("x"));
}

TEST_F(OldFormat, ReadersConvertBetweenKinds) {
  auto s = New();
  s->WriteInteger(QStringLiteral("minus"), -1, 0);
  s->WriteInt64(QStringLiteral("big"), (int64_t(1) << 32) + 5, 0);
  s->WriteString(QStringLiteral("comma"), QStringLiteral("2,5"), QString());
  s->WriteString(QStringLiteral("abc"), QStringLiteral("abc"), QString());
  s->WriteString(QStringLiteral("num"), QStringLiteral(" 42"), QString());
  s->WriteString(QStringLiteral("true"), QStringLiteral("True"), QString());
  s->WriteString(QStringLiteral("guid"), QStringLiteral("{7770C003-170B-11D7-A13A-0050BF5A903A}"), QString());
  s->WriteDoubleDirect(QStringLiteral("dbl"), 1.25);
  s->WriteInteger(QStringLiteral("five"), 5, 5);

  // The stored 32 bits are widened without their sign: -1 is FF FF FF FF and comes back as
  // 4294967295. In the other direction ReadInteger keeps the low 32 bits, so 2^32 + 5 reads as 5.
  EXPECT_EQ(s->ReadInt64(QStringLiteral("minus"), 0), 4294967295LL);
  EXPECT_EQ(s->ReadInteger(QStringLiteral("big"), 0), 5);
  EXPECT_EQ(s->ReadDouble(QStringLiteral("comma"), 0), 2.5);
  // Text that is no number gives the caller's default, not zero, hence the unusual defaults -3 and
  // 9.
  EXPECT_EQ(s->ReadDouble(QStringLiteral("abc"), -3), -3);
  EXPECT_EQ(s->ReadInteger(QStringLiteral("num"), 0), 42);
  EXPECT_EQ(s->ReadInt64(QStringLiteral("num"), 0), 42);
  EXPECT_EQ(s->ReadInteger(QStringLiteral("abc"), 9), 9);
  EXPECT_TRUE(s->ReadBoolean(QStringLiteral("true"), false));
  EXPECT_TRUE(s->ReadBoolean(QStringLiteral("num"), false));
  EXPECT_FALSE(s->ReadBoolean(QStringLiteral("abc"), false));
  EXPECT_EQ(s->ReadDate(QStringLiteral("dbl"), 0), 1.25);
  EXPECT_EQ(s->ReadDate(QStringLiteral("comma"), 0), 2.5);
  // Conversion does not work in all directions: a double is not turned into text, and the default
  // comes back.
  EXPECT_EQ(s->ReadString(QStringLiteral("dbl"), QStringLiteral("d")), QStringLiteral("d"));
  TGUID g;
  EXPECT_TRUE(s->ReadGUID(QStringLiteral("guid"), g));
  EXPECT_EQ(g, "{7770C003-170B-11D7-A13A-0050BF5A903A}"_guid);
  // On failure ReadGUID clears its output, while ReadXY below leaves x at 11. Callers cannot count
  // on one rule for both.
  EXPECT_FALSE(s->ReadGUID(QStringLiteral("abc"), g));
  EXPECT_TRUE(g.IsNull());
  EXPECT_FALSE(s->ItemExists(QStringLiteral("five")));
  EXPECT_EQ(s->ReadInteger(QStringLiteral("five"), 5), 5);
  double x = 11, y = 12;
  EXPECT_FALSE(s->ReadXY(QStringLiteral("dbl"), x, y));
  EXPECT_EQ(x, 11);
}

TEST_F(OldFormat, EveryKindRoundTripsWithItsSize) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::blue);
  {
    auto s = New();
    s->WriteInteger(QStringLiteral("i"), 1, 0);
    s->WriteDoubleDirect(QStringLiteral("d"), 0.5);
    s->WriteBoolean(QStringLiteral("b"), true, false);
    s->WriteDate(QStringLiteral("t"), 45000.25, 0);
    s->WriteInt64(QStringLiteral("l"), -7, 0);
    s->WriteGUID(QStringLiteral("g"), "{41807D81-108C-4B69-9AC8-34908F075086}"_guid);
    // A null GUID and, further down, a nil image write no item, so both later report size 0 just
    // as a name that was never used.
    s->WriteGUID(QStringLiteral("null"), GUID_NULL);
    s->WriteXY(QStringLiteral("xy"), 1, 2);
    s->WriteXYZ(QStringLiteral("xyz"), 1, 2, 3);
    s->WriteXYZM(QStringLiteral("xyzm"), 1, 2, 3, 4);
    s->WriteIdXY(QStringLiteral("ixy"), 9, 1, 2);
    s->WriteIdXYZ(QStringLiteral("ixyz"), 9, 1, 2, 3);
    s->WriteIdXYZM(QStringLiteral("ixyzm"), 9, 1, 2, 3, 4);
    s->WriteXYint(QStringLiteral("xyi"), -3, 4);
    s->WriteBinary(QStringLiteral("bin"), "abcdef", 6);
    s->WriteBinary(QStringLiteral("empty"), nullptr, 0);
    TBitmapImage bitmap(image);
    s->WriteImage(QStringLiteral("bmp"), &bitmap);
    TJPEGImage jpeg(image);
    s->WriteImage(QStringLiteral("jpg"), &jpeg);
    s->WriteImage(QStringLiteral("nil"), nullptr);
    s->CreateDir(QStringLiteral("dir"));
    s->Close();
  }
  auto s = Reopen(BytesOf(mem));
  // Sizes are of the data without the item header. Coordinates are 8 bytes each and an ID adds 4,
  // so "ixyzm" is 4 + 4 * 8 = 36. The empty directory has size 4 because its item count is part of
  // its size.
  const std::pair<const char*, int> sizes[] = {
      {"i", 4},    {"d", 8},     {"b", 1},      {"t", 8},    {"l", 8},     {"g", 16},  {"xy", 16},
      {"xyz", 24}, {"xyzm", 32}, {"ixy", 20},   {"ixyz", 28}, {"ixyzm", 36}, {"xyi", 8}, {"bin", 6},
      {"empty", 0}, {"dir", 4},  {"null", 0},   {"nil", 0},   {"missing", 0}};
  for (const auto& [name, size] : sizes) EXPECT_EQ(s->GetItemSize(QString::fromLatin1(name)), size) << name;
  EXPECT_FALSE(s->ItemExists(QStringLiteral("null")));
  EXPECT_EQ(s->ReadDate(QStringLiteral("t"), 0), 45000.25);
  EXPECT_EQ(s->ReadInt64(QStringLiteral("l"), 0), -7);
  TGUID g;
  EXPECT_TRUE(s->ReadGUID(QStringLiteral("g"), g));
  EXPECT_EQ(GUIDToString(g), QStringLiteral("{41807D81-108C-4B69-9AC8-34908F075086}"));
  int32_t id = 0, xi = 0, yi = 0;
  double x = 0, y = 0, z = 0, m = 0;
  EXPECT_TRUE(s->ReadIdXYZM(QStringLiteral("ixyzm"), id, x, y, z, m));
  EXPECT_EQ(id, 9);
  EXPECT_EQ(m, 4);
  EXPECT_TRUE(s->ReadXYZ(QStringLiteral("xyz"), x, y, z));
  EXPECT_EQ(z, 3);
  EXPECT_TRUE(s->ReadXYint(QStringLiteral("xyi"), xi, yi));
  EXPECT_EQ(xi, -3);
  // One byte more than the block and zeroed, so that the QByteArray built from it below finds a
  // terminator after "abcdef".
  char bin[7] = {};
  EXPECT_TRUE(s->ReadBinary(QStringLiteral("bin"), bin, 6));
  EXPECT_EQ(QByteArray(bin), "abcdef");
  // Asking for less than the block holds succeeds and reads its beginning; only asking for more is
  // refused.
  EXPECT_TRUE(s->ReadBinary(QStringLiteral("bin"), bin, 3));
  EXPECT_FALSE(s->ReadBinary(QStringLiteral("bin"), bin, 7));  // never past the block
  // A stored block of no bytes reads as true, which tells it from a missing item although
  // GetItemSize is 0 for both.
  EXPECT_TRUE(s->ReadBinary(QStringLiteral("empty"), bin, 0));
  TBitmapImage bitmap;
  TJPEGImage jpeg;
  EXPECT_TRUE(s->ReadImage(QStringLiteral("bmp"), &bitmap));
  EXPECT_EQ(bitmap.Width(), 4);
  // The stored image kind must match the class of the graphic passed in: there is no conversion
  // between bitmap and JPEG.
  EXPECT_FALSE(s->ReadImage(QStringLiteral("bmp"), &jpeg));
  EXPECT_TRUE(s->ReadImage(QStringLiteral("jpg"), &jpeg));
  EXPECT_EQ(jpeg.Height(), 3);
  EXPECT_FALSE(s->ReadImage(QStringLiteral("jpg"), nullptr));
  EXPECT_FALSE(s->ReadImage(QStringLiteral("nil"), &jpeg));
}

TEST_F(OldFormat, DuplicatesAndNames) {
  auto s = New();
  s->WriteInteger(QStringLiteral("A"), 1, 0);
  try {
    s->WriteInteger(QStringLiteral("A"), 2, 0);
    FAIL();
  } catch (const EPropertyStream& e) {
    // The text is compared too, since it must name the refused item; EXPECT_THROW would check the
    // type alone.
    EXPECT_EQ(e.Message(), QStringLiteral("Записать в поток невозможно, т.к. элемент\rс именем \"A\" уже записан ранее"));
  }
  SetPropertyStreamStrictDuplicates(false);
  s->WriteInteger(QStringLiteral("A"), 3, 0);  // silently keeps the first
  EXPECT_EQ(s->ReadInteger(QStringLiteral("A"), 0), 1);
  // "AB" and "ab" share a bucket, so they are one name; "A" and "a" do not.
  s->WriteInteger(QStringLiteral("AB"), 1, 0);
  s->WriteInteger(QStringLiteral("ab"), 2, 0);
  EXPECT_EQ(s->ReadInteger(QStringLiteral("ab"), 0), 1);
  // This is a new item beside "A", not a rejected duplicate, so each keeps its own value.
  s->WriteInteger(QStringLiteral("a"), 4, 0);
  EXPECT_EQ(s->ReadInteger(QStringLiteral("a"), 0), 4);

  // A second directory of a name is refused even without the switch, and
  // the current directory stays where it was.
  s->CreateDir(QStringLiteral("D"));
  s->Close();
  EXPECT_THROW(s->CreateDir(QStringLiteral("D")), EPropertyStream);
  // Directories and values share one set of names: a directory cannot take the name of the integer
  // "A" either.
  EXPECT_THROW(s->CreateDir(QStringLiteral("A")), EPropertyStream);
  EXPECT_TRUE(s->ItemExists(QStringLiteral("A")));
  EXPECT_FALSE(s->Close() && s->Close());  // Root, then the top level: no more

  auto t = New();
  // The name length is stored in one byte, so 255 characters is the longest name and 256 raises.
  t->WriteInteger(QString(255, u'n'), 1, 0);
  EXPECT_EQ(t->ReadInteger(QString(255, u'n'), 0), 1);
  EXPECT_THROW(t->WriteInteger(QString(256, u'n'), 1, 0), EPropertyStream);
  // Names exist only in the ANSI code page. Unlike string values they have no wide form, so a
  // character outside the page raises.
  EXPECT_THROW(t->WriteInteger(QStringLiteral("Ω"), 1, 0), EPropertyStream);
  // The two refused writes left nothing behind: the count covers the first item alone.
  EXPECT_EQ(t->Count(), 1);
}

TEST_F(OldFormat, EnumerationIsSortedWithoutCase) {
  auto s = New();
  s->WriteInteger(QStringLiteral("b"), 1, 0);
  s->WriteInteger(QStringLiteral("A"), 1, 0);
  s->CreateDir(QStringLiteral("c"));
  s->Close();
  QStringList names;
  auto e = s->GetEnumerator();
  while (e->MoveNext()) names << e->Current();
  EXPECT_EQ(names, (QStringList{"A", "b", "c"}));
  uint8_t kind = 0;
  QString name;
  // Indexes follow the sorted names, not the order of writing: b, A, c were written, and index 2
  // is "c".
  EXPECT_TRUE(s->GetItemInfo(2, kind, name));
  EXPECT_EQ(kind, pikDirectory);
  EXPECT_FALSE(s->GetItemInfo(3, kind, name));
  EXPECT_FALSE(s->GetItemInfo(-1, kind, name));
}

// A directory of thousands of items (a folder of as many layers) is read
// and written item by item: each lookup compares a name or two, not a share
// of the directory, and the rule of buckets holds as for a few items.
TEST(OldFormatIndex, LookupsInALargeDirectoryCompareAFewNames) {
  TPropertyStreamOld::TPropertyStreamCache Cache;
  const int N = 10000;
  for (int i = 0; i < N; ++i) ASSERT_TRUE(Cache.Add(QStringLiteral("Layer_%1").arg(i), pikDirectory, 100 + i));
  // Bounds the work of 10000 insertions to 20000 comparisons. With 64 plain lists each would hold
  // about 156 names by the end, and the total would run to hundreds of thousands.
  EXPECT_LE(Cache.Comparisons(), 2 * N);
  // The kind plays no part in what counts as a duplicate: the name alone decides, and the first
  // record stays.
  EXPECT_FALSE(Cache.Add(QStringLiteral("Layer_77"), pikInteger, 1));
  // The counter only grows, so the cost of the lookups is measured as a difference from this
  // point.
  int64_t Before = Cache.Comparisons();
  for (int i = 0; i < N; ++i) {
    // "LAYER_" differs from "Layer_" in four letters, which keep the bucket;
    // "layer_" in one, which does not.
    const TPropertyStreamOld::TSSCacheRecord* R = Cache.Find(QStringLiteral("LAYER_%1").arg(i));
    ASSERT_NE(R, nullptr) << i;
    EXPECT_EQ(R->Offset, 100 + i);
    EXPECT_EQ(Cache.Find(QStringLiteral("layer_%1").arg(i)), nullptr) << i;
  }
  // The loop made two lookups for each i, one that hits and one that misses, so 20000 lookups may
  // cost at most 30000 comparisons.
  EXPECT_LE(Cache.Comparisons() - Before, 3 * N);
  // Names outside ASCII fold the same way: "Ял" and "яЛ" share a bucket.
  ASSERT_TRUE(Cache.Add(QStringLiteral("Ял"), pikInteger, 7));
  ASSERT_NE(Cache.Find(QStringLiteral("яЛ")), nullptr);
  EXPECT_EQ(Cache.Find(QStringLiteral("яЛ"))->Offset, 7);
  EXPECT_EQ(Cache.Find(QStringLiteral("ял")), nullptr);
  // Put finds the entry added as "Ял" and overwrites it, spelling included: the size does not
  // change, the offset becomes 8, and the sorted list below ends with "яЛ".
  Cache.Put(QStringLiteral("яЛ"), pikInteger, 8);
  EXPECT_EQ(Cache.Size(), N + 1);
  EXPECT_EQ(Cache.Find(QStringLiteral("Ял"))->Offset, 8);
  const std::vector<QString>& All = Cache.AllStrings();
  ASSERT_EQ(int(All.size()), N + 1);
  EXPECT_EQ(All.front(), QStringLiteral("Layer_0"));
  EXPECT_EQ(All.back(), QStringLiteral("яЛ"));
  EXPECT_TRUE(std::is_sorted(All.begin(), All.end(), [](const QString& A, const QString& B) {
    return QString::compare(A, B, Qt::CaseInsensitive) < 0;
  }));
}

TEST_F(OldFormat, Signatures) {
  auto valid = [](const QByteArray& head) {
    ComPtr<IStream> st = CreateMemoryIStream(head);
    st->Seek(0, STREAM_SEEK_SET, nullptr);
    const bool ok = TPropertyStreamOld::IsValidStream(st.get(), QString());
    // Starts at 1 so that the check for 0 proves Seek really reported the position.
    uint64_t pos = 1;
    st->Seek(0, STREAM_SEEK_CUR, &pos);
    EXPECT_EQ(pos, 0u);  // position restored
    return ok;
  };
  auto guidBytes = [](const char* text) {
    const TGUID g = StringToGUID(QString::fromLatin1(text));
    QByteArray b(16, '\0');
    // The first three fields go in little-endian order and the last eight bytes as they stand: 4 +
    // 2 + 2 + 8 = 16.
    qToLittleEndian(g.D1, b.data());
    qToLittleEndian(g.D2, b.data() + 4);
    qToLittleEndian(g.D3, b.data() + 6);
    memcpy(b.data() + 8, g.D4, 8);
    return b;
  };
  EXPECT_TRUE(valid(kOldSignatureBytes));
  // The low half of the first group may vary: ABCD passes here, while 7870 in the high half, or a
  // changed last digit, is refused below.
  EXPECT_TRUE(valid(guidBytes("{7770ABCD-170B-11D7-A13A-0050BF5A903A}")));
  EXPECT_TRUE(valid(guidBytes("{F12B4A7A-0935-4064-A9CE-271B4CCFB7BE}")));
  EXPECT_TRUE(valid(guidBytes("{41807D81-108C-4B69-9AC8-34908F075086}") + "tail"));
  EXPECT_FALSE(valid(guidBytes("{7870ABCD-170B-11D7-A13A-0050BF5A903A}")));
  EXPECT_FALSE(valid(guidBytes("{7770ABCD-170B-11D7-A13A-0050BF5A903B}")));
  // A stream shorter than a signature is answered with false, not with an exception.
  EXPECT_FALSE(valid(kOldSignatureBytes.left(15)));
}

TEST_F(OldFormat, DamagedKindsAndSizes) {
  QByteArray bytes;
  {
    auto s = New();
    s->WriteInteger(QStringLiteral("A"), 7, 0);
  }
  bytes = BytesOf(mem);
  // Offset 38 is the kind byte of "A": signature 16, top level's size and count 8, Root's kind,
  // length and name 6, Root's size and count 8. The constructor already fails, because opening
  // Root scans its items, and the message carries the bad kind.
  bytes[38] = 12;
  mem = CreateMemoryIStream(bytes);
  try {
    TPropertyStreamOld s(mem, QString());
    FAIL();
  } catch (const EPropertyStream& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Поток повреждён (12)"));
  }
  // Opening through the registry answers nil instead.
  EXPECT_FALSE(OpenPropertyStreamOnIStream(mem, QString(), false));
  // Too short for a root.
  mem = CreateMemoryIStream(kOldSignatureBytes + QByteArray(8, '\0'));
  EXPECT_THROW(TPropertyStreamOld(mem, QString()), EPropertyStream);
}

TEST_F(OldFormat, CloseWritesTheDirectoryEndWhereverTheReadsLeftThePosition) {
  {
    auto s = New();
    s->CreateDir(QStringLiteral("D"));
    s->WriteInteger(QStringLiteral("a"), 1, 0);
    s->WriteInteger(QStringLiteral("b"), 2, 0);
    EXPECT_EQ(s->ReadInteger(QStringLiteral("a"), 0), 1);  // moves back into the directory
    // The read left the position just after "a", 7 bytes into the items, with "b" still ahead.
    // Close must use the remembered append position: ending the directory at the current one would
    // cut "b" off and let "after" overwrite it.
    s->Close();
    s->WriteInteger(QStringLiteral("after"), 3, 0);
  }
  auto s = Reopen(BytesOf(mem));
  ASSERT_TRUE(s->OpenDir(QStringLiteral("D")));
  EXPECT_EQ(s->ReadInteger(QStringLiteral("b"), 0), 2);
  s->Close();
  EXPECT_EQ(s->ReadInteger(QStringLiteral("after"), 0), 3);
}

TEST_F(OldFormat, WritingIntoOpenedDirectories) {
  {
    auto s = New();
    s->CreateDir(QStringLiteral("first"));
    s->WriteInteger(QStringLiteral("x"), 1, 0);
    s->Close();
    s->CreateDir(QStringLiteral("last"));
    s->CreateDir(QStringLiteral("inner"));
    s->Close();
    s->Close();
  }
  {
    auto s = Reopen(BytesOf(mem));
    // Followed by "last": no room to grow.
    ASSERT_TRUE(s->OpenDir(QStringLiteral("first")));
    // Items lie in place one after another, so a new one here would overwrite the start of "last".
    EXPECT_THROW(s->WriteInteger(QStringLiteral("y"), 2, 0), EPropertyStream);
    s->Close();
    // "last" ends the stream: it grows, and its size and those around it follow.
    ASSERT_TRUE(s->OpenDir(QStringLiteral("last")));
    ASSERT_TRUE(s->OpenDir(QStringLiteral("inner")));
    s->WriteInteger(QStringLiteral("deep"), 5, 0);
    s->Close();
    // Goes after "inner", which has just grown, so the append position of "last" must have moved
    // with it. The directories still open are closed when s goes out of scope.
    s->WriteString(QStringLiteral("s"), QStringLiteral("text"), QString());
  }
  const QByteArray bytes = BytesOf(mem);
  // The top level's size is at 16 and counts from 20 on; Root's is at 30 and counts from 34 on.
  // Both must reach the end of the stream, which shows that the growth was carried outwards.
  EXPECT_EQ(qFromLittleEndian<uint32_t>(bytes.constData() + 16), bytes.size() - 20);
  EXPECT_EQ(qFromLittleEndian<uint32_t>(bytes.constData() + 30), bytes.size() - 34);
  auto s = Reopen(bytes);
  ASSERT_TRUE(s->OpenDir(QStringLiteral("last")));
  EXPECT_EQ(s->ReadString(QStringLiteral("s"), QString()), QStringLiteral("text"));
  ASSERT_TRUE(s->OpenDir(QStringLiteral("inner")));
  EXPECT_EQ(s->ReadInteger(QStringLiteral("deep"), 0), 5);
  s->OpenRoot();
  ASSERT_TRUE(s->OpenDir(QStringLiteral("first")));
  // The refused "y" did not change the count.
  EXPECT_EQ(s->Count(), 1);
}

TEST_F(OldFormat, ClearStartsOverInTheSameStream) {
  auto s = New();
  s->WriteInteger(QStringLiteral("A"), 1, 0);
  s->CreateDir(QStringLiteral("D"));
  // Called with "D" still open: it drops all levels and leaves the new, empty Root current.
  s->Clear();
  EXPECT_EQ(s->Count(), 0);
  s->WriteInteger(QStringLiteral("A"), 7, 0);
  s.reset();
  // The same length as the smallest stream above, so the bytes of the old content were cut off,
  // not just overwritten.
  EXPECT_EQ(BytesOf(mem).size(), 45);
}

TEST_F(OldFormat, LargeDirectoriesShowProgress) {
  {
    auto s = New();
    // The default is -1 so that 0 is written as well, giving 1001 items.
    for (int i = 0; i < 1001; ++i) s->WriteInteger(QString::number(i), i, -1);
  }
  QString text;
  int begins = 0;
  const TProgressHooks saved = ProgressHooks();
  ProgressHooks().OnBegin = [&](int Max, const QString& Text, bool) {
    ++begins;
    text = Text;
    EXPECT_EQ(Max, 1001);
  };
  auto s = Reopen(BytesOf(mem));
  // Must come before the test ends: the hook refers to the local begins and text.
  ProgressHooks() = saved;
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(text, QStringLiteral("Чтение содержимого каталога..."));
  EXPECT_FALSE(IsProgressActive());
  EXPECT_EQ(s->ReadInteger(QStringLiteral("1000"), 0), 1000);
}

TEST_F(OldFormat, RegistryFilesAndCopies) {
  EXPECT_EQ(DefaultPropertyStreamClass(), &TPropertyStreamOld::Format);
  ASSERT_FALSE(RegisteredPropertyStreamClasses().isEmpty());
  EXPECT_EQ(RegisteredPropertyStreamClasses().first(), &TPropertyStreamOld::Format);
  auto memory = CreatePropertyStreamInMemory(QString());
  ASSERT_TRUE(memory);
  EXPECT_EQ(memory->Class(), &TPropertyStreamOld::Format);

  QTemporaryDir dir;
  const QString name = dir.filePath("doc.prs");
  {
    auto s = OpenPropertyStreamFile(name, fmCreate, QString());
    ASSERT_TRUE(s);
    // Each default differs from the value so that zero, the empty string and false are really
    // stored. The copy must keep them as items, and is read with other defaults to show that.
    s->WriteInteger(QStringLiteral("zero"), 0, 1);
    s->WriteString(QStringLiteral("empty"), QString(), QStringLiteral("1"));
    s->WriteBoolean(QStringLiteral("no"), false, true);
    // Left open on purpose of the scope's end: destroying the stream closes it, and the file is
    // then reopened.
    s->CreateDir(QStringLiteral("sub"));
    s->WriteXY(QStringLiteral("p"), 1, 2);
  }
  // An existing file opens for reading only; asking for write access raises.
  EXPECT_THROW(OpenPropertyStreamFile(name, fmOpenReadWrite, QString()), EPropertyStream);
  auto s = OpenPropertyStreamFile(name, fmOpenRead | fmShareDenyWrite, QString());
  ASSERT_TRUE(s);
  auto copy = CreatePropertyStreamInMemory(QString());
  s->CopyTo(copy.get(), true);
  EXPECT_TRUE(copy->ItemExists(QStringLiteral("zero")));
  EXPECT_TRUE(copy->ItemExists(QStringLiteral("empty")));
  EXPECT_TRUE(copy->ItemExists(QStringLiteral("no")));
  EXPECT_EQ(copy->ReadInteger(QStringLiteral("zero"), 5), 0);
  EXPECT_EQ(copy->ReadString(QStringLiteral("empty"), QStringLiteral("x")), QString());
  EXPECT_FALSE(copy->ReadBoolean(QStringLiteral("no"), true));
  ASSERT_TRUE(copy->OpenDir(QStringLiteral("sub")));
  double x = 0, y = 0;
  EXPECT_TRUE(copy->ReadXY(QStringLiteral("p"), x, y));

  // Not an old-format file: refused by name and by detection.
  const QString other = dir.filePath("other.bin");
  {
    QFile f(other);
    f.open(QIODevice::WriteOnly);
    // Longer than a signature, so the refusal comes from the content and not from the length.
    f.write(QByteArray(64, 'x'));
  }
  EXPECT_THROW(OpenPropertyStreamFile(other, fmOpenRead, QString()), EPropertyStream);
  // Naming the format does not skip the signature check here, although the TPropertyStreamOld
  // constructor itself makes none.
  EXPECT_THROW(OpenPropertyStreamFile(other, fmOpenRead, QString(), &TPropertyStreamOld::Format), EPropertyStream);
}

// ---------------------------------------------------------------------------
// Damaged input: every item kind three directories deep, cut at every length
// and with every byte changed in turn, must read as defaults or fail with a
// clear EPropertyStream or EStreamError, never crash.

QByteArray EveryKindThreeDeep() {
  ComPtr<IStream> mem = CreateMemoryIStream();
  {
    TPropertyStreamOld s(mem, QString());
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    TBitmapImage bitmap(image);
    for (int level = 0; level < 3; ++level) {
      s.WriteInteger(QStringLiteral("i"), level + 1, 0);
      s.WriteDoubleDirect(QStringLiteral("d"), 0.5);
      s.WriteString(QStringLiteral("s"), QStringLiteral("короткая"), QString());
      s.WriteString(QStringLiteral("long"), QString(300, u'z'), QString());
      s.WriteString(QStringLiteral("wide"), QStringLiteral("Ω"), QString());
      s.WriteBoolean(QStringLiteral("b"), true, false);
      s.WriteDate(QStringLiteral("t"), 1.5, 0);
      s.WriteInt64(QStringLiteral("l"), 5, 0);
      s.WriteGUID(QStringLiteral("g"), "{7770C003-170B-11D7-A13A-0050BF5A903A}"_guid);
      s.WriteXY(QStringLiteral("xy"), 1, 2);
      s.WriteXYZ(QStringLiteral("xyz"), 1, 2, 3);
      s.WriteXYZM(QStringLiteral("xyzm"), 1, 2, 3, 4);
      s.WriteIdXY(QStringLiteral("ixy"), 1, 2, 3);
      s.WriteIdXYZ(QStringLiteral("ixyz"), 1, 2, 3, 4);
      s.WriteIdXYZM(QStringLiteral("ixyzm"), 1, 2, 3, 4, 5);
      s.WriteXYint(QStringLiteral("xyi"), 1, 2);
      s.WriteBinary(QStringLiteral("bin"), "0123456789", 10);
      if (level == 2) s.WriteImage(QStringLiteral("pic"), &bitmap);
      // Each directory is made inside the one before and none is closed here. The last pass adds
      // an empty "sub" below the third level, and the destructor then closes the whole chain.
      s.CreateDir(QStringLiteral("sub"));
    }
  }
  return static_cast<TMemoryIStream*>(mem.get())->Bytes();
}

void ReadEverything(TPropertyStream& S, int Depth) {
  // Bounds the recursion when damaged bytes appear as ever deeper directories; the intact stream
  // goes only three below Root.
  if (Depth > 8) return;
  auto e = S.GetEnumerator();
  while (e->MoveNext()) {
    const QString n = e->Current();
    S.GetItemSize(n);
    // The answers are ignored: what matters is that each reader copes with an item of a foreign
    // kind, for example ReadInteger on a directory.
    S.ReadInteger(n, 0);
    S.ReadInt64(n, 0);
    S.ReadBoolean(n, false);
    S.ReadDouble(n, 0);
    S.ReadDate(n, 0);
    S.ReadString(n, QString());
    TGUID g;
    S.ReadGUID(n, g);
    double x, y, z, m;
    int32_t id, xi, yi;
    S.ReadXY(n, x, y);
    S.ReadXYZM(n, x, y, z, m);
    S.ReadIdXYZM(n, id, x, y, z, m);
    S.ReadXYint(n, xi, yi);
    char buf[16];
    S.ReadBinary(n, buf, 10);
    S.ReadRect(n);
    TBitmapImage bitmap;
    S.ReadImage(n, &bitmap);
    TJPEGImage jpeg;
    S.ReadImage(n, &jpeg);
    if (e->CurrentType() == pikDirectory) {
      // Caught here so that one damaged directory does not end the walk through its siblings.
      try {
        if (S.OpenDir(n)) {
          ReadEverything(S, Depth + 1);
          S.Close();
        }
      } catch (const EPropertyStream&) {
      } catch (const EStreamError&) {
      }
    }
  }
}

// Opens and walks Bytes; false when it failed with an unexpected exception.
bool SurvivesDamaged(const QByteArray& Bytes) {
  try {
    ComPtr<IStream> mem = CreateMemoryIStream(Bytes);
    TPropertyStreamOld s(mem, QString());
    ReadEverything(s, 0);
    // The top level too, whose count nothing else reads.
    s.OpenRoot();
    // Closing Root makes the top level current, so the second walk starts one level higher and
    // enters Root as an ordinary item.
    s.Close();
    ReadEverything(s, 0);
    return true;
  } catch (const EPropertyStream&) {
    // A clear refusal counts as survival. Only exceptions of other types reach the last handler
    // and fail the test.
    return true;
  } catch (const EStreamError&) {
    return true;
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
    return false;
  }
}

TEST(OldFormatDamage, IntactStreamReadsWhole) {
  const QByteArray bytes = EveryKindThreeDeep();
  ComPtr<IStream> mem = CreateMemoryIStream(bytes);
  TPropertyStreamOld s(mem, QString());
  for (int level = 0; level < 3; ++level) {
    EXPECT_EQ(s.ReadInteger(QStringLiteral("i"), 0), level + 1);
    EXPECT_EQ(s.ReadString(QStringLiteral("wide"), QString()), QStringLiteral("Ω"));
    ASSERT_TRUE(s.OpenDir(QStringLiteral("sub")));
  }
  ReadEverything(s, 0);
}

TEST(OldFormatDamage, CutAtEveryLength) {
  const QByteArray bytes = EveryKindThreeDeep();
  // Length 0 is included: an empty stream is simply set up as a new one. The full length is left
  // to the test above.
  for (qsizetype n = 0; n < bytes.size(); ++n) ASSERT_TRUE(SurvivesDamaged(bytes.left(n))) << n;
}

TEST(OldFormatDamage, EveryByteChangedInTurn) {
  const QByteArray bytes = EveryKindThreeDeep();
  // Starts behind the signature, which the constructor does not check.
  for (qsizetype i = 16; i < bytes.size(); ++i) {
    // A fixed value may happen to equal the byte already there; flipping the top bit always
    // changes it, as 0x05 to 0x85. 0x0C is the 12 refused as a kind in DamagedKindsAndSizes.
    for (const uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x0C), uint8_t(0x7F),
                                uint8_t(static_cast<uint8_t>(bytes[i]) ^ 0x80)}) {
      // A fresh copy each time, so a run never has more than one changed byte.
      QByteArray damaged = bytes;
      damaged[i] = static_cast<char>(value);
      ASSERT_TRUE(SurvivesDamaged(damaged)) << i << " = " << int(value);
    }
  }
}

}  // namespace
}  // namespace tavex
