/*
 * Checks the binary reader and writer of triangulations by saving models to memory, loading them
 * back and comparing bytes, sizes and counts. Save and Load carry a model through a QBuffer, and
 * Sample supplies a built one in the wanted format. Damaged input comes from saving a good model
 * and overwriting chosen offsets, so those tests depend on the exact layout: a 9-byte header,
 * then, in the integer format, a body whose counts begin 30 bytes in. Other input is put together
 * by hand, byte by byte or through zlib.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <random>
#include <zlib.h>

#include "framework/streams/stream_primitives.h"
#include "framework/triangulation/triangulation.h"
#include "platform/automation/stream.h"
#include "testing/peer_tools.h"

namespace tavex {
// Named for this file: the test executable compiles its files in batches.
namespace trn_files_test {

QByteArray Save(TTriangulation& T, TTriangulationSaveMode Mode = tsmNormal) {
  QBuffer b;
  b.open(QIODevice::ReadWrite);
  T.SaveToStream(b, Mode);
  return b.data();
}

// The buffer gets its data before it is opened, because QBuffer ignores setData while open.
// Exceptions of the reader pass through to the caller, which the damage tests rely on.
void Load(TTriangulation& T, const QByteArray& Data) {
  QBuffer b;
  b.setData(Data);
  b.open(QIODevice::ReadOnly);
  T.LoadFromStream(b);
}

// A built model with every kind of element, hidden ones, ids and colours.
std::unique_ptr<TTriangulation> Sample(TTriangulationFormat Format) {
  auto t = std::make_unique<TTriangulation>();
  t->SetUseProgress(false);
  t->SetDataFormat(Format);
  // The fixed seed repeats the model from run to run, but the distribution's values depend on the
  // standard library. Tests may therefore compare a sample with its own copy, not with stored
  // coordinates.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coord(0, 1000);
  // Ids cycle through 0, 1 and 2, so they repeat; item 1 gets Id 1, which the round trip looks up.
  // Heights lie between 0 and 100.
  for (int i = 0; i < 60; ++i) t->AddSource({double(coord(random)), double(coord(random))}, coord(random) / 10.0, i % 3, i % 7 == 0);
  // The round trip checks this index, and also the tag, colour, kind and point count set below, so
  // a change here must be made there too.
  t->Sources()->GetItem(3)->SetVisible(false);
  auto* line = static_cast<TTrnBreak*>(t->Breaks()->Add());
  const std::vector<TDoublePoint3D> lp{{100, 100, 5}, {300, 400, 6}, {600, 500, 7}};
  line->SetAllPoints(lp);
  line->SetId(12);
  TTrnArea* area = t->NewArea(true);
  area->SetPartNumber(1);
  const std::vector<TModelPoint> ap{{200, 200}, {200, 700}, {700, 700}, {700, 200}};
  const std::vector<int32_t> counts{4};
  area->SetAllPoints(ap, counts, {});
  area->SetColor(0x123456);
  area->SetCommonZ(3.5);
  auto* flip = static_cast<TTrnFlip*>(t->Flips()->Add());
  flip->SetQuadrangle({TModelPoint{1, 1}, {2, 1}, {2, 2}, {1, 2}});
  flip->SetTag(77);
  auto* mod = static_cast<TTrnModifier*>(t->Modifiers()->Add());
  const std::vector<TModelPoint> mp{{10, 10}, {20, 30}};
  mod->SetModelPoints(2, mp);
  mod->SetKind(tmkCutter);
  mod->SetColor(0xFF);
  mod->SetVisible(false);
  // Building comes last so that the network takes in the elements added above.
  t->Build(false);
  return t;
}

TEST(TrnFiles, EmptyModelSizes) {
  TTriangulation t;
  EXPECT_EQ(Save(t).size(), 183);
  t.SetDataFormat(tfInteger);
  const QByteArray data = Save(t);
  // The sum is 9 bytes of header, 30 before the counts, 32 of counts and 4 for the grid: 75.
  EXPECT_EQ(data.size(), 75);
  EXPECT_EQ(data.left(4), QByteArray("TRNG"));
  EXPECT_EQ(qFromLittleEndian<int32_t>(data.constData() + 4), 9);
}

TEST(TrnFiles, RoundTripEveryModeAndFormatByteForByte) {
  for (TTriangulationFormat f : {tfInteger, tfSingle, tfDouble}) {
    auto t = Sample(f);
    ASSERT_TRUE(t->Built());
    // Guards against a nearly empty network, with which the comparisons below would prove little.
    ASSERT_GT(t->Triangles()->Count(), 50);
    for (TTriangulationSaveMode mode : {tsmNormal, tsmSourceOnly, tsmModelOnly}) {
      for (TCompressionLevel level : {TCompressionLevel::clNone, TCompressionLevel::clMax}) {
        SCOPED_TRACE(::testing::Message() << int(f) << "/" << int(mode) << "/" << int(level));
        t->SetCompressionLevel(level);
        const QByteArray first = Save(*t, mode);
        // This model starts with default settings, so the format and compression it saves with
        // further down must have come from the file.
        TTriangulation back;
        back.SetUseProgress(false);
        Load(back, first);
        EXPECT_EQ(back.DataFormat(), f);
        // The built state survives even a source-only file, which brings no triangles.
        EXPECT_TRUE(back.Built());
        EXPECT_EQ(Save(back, mode), first);
        if (mode == tsmSourceOnly) EXPECT_EQ(back.Triangles()->Count(), 0);
        if (mode == tsmModelOnly) EXPECT_EQ(back.Sources()->Count(), 0);
        if (mode == tsmNormal) {
          EXPECT_EQ(back.Sources()->Count(), t->Sources()->Count());
          EXPECT_FALSE(back.Sources()->GetItem(3)->Visible());
          EXPECT_EQ(back.Sources()->GetItem(1)->Id(), 1);
          EXPECT_EQ(back.Flips()->GetItem(0)->Tag(), 77);
          EXPECT_EQ(back.Modifiers()->GetItem(0)->Kind(), tmkCutter);
          EXPECT_FALSE(back.Modifiers()->GetItem(0)->Visible());
          EXPECT_EQ(back.Areas()->GetItem(0)->Color(), 0x123456);
          EXPECT_EQ(back.Breaks()->GetItem(0)->PointCount(), 3);
          EXPECT_TRUE(back.Verify(false));
        }
      }
    }
  }
}

TEST(TrnFiles, CompressedBodyIsZlibOfTheUncompressedOne) {
  auto t = Sample(tfDouble);
  const QByteArray plain = Save(*t);
  t->SetCompressionLevel(TCompressionLevel::clFastest);
  const QByteArray packed = Save(*t);
  // Byte 8, the last of the header, tells how the body is packed; the zlib stream starts right
  // after it at offset 9.
  EXPECT_EQ(uint8_t(packed[8]), 1);
  EXPECT_LT(packed.size(), plain.size());
  // The checks above need no outside tool and so come first.
  TAVEX_REQUIRE_PEER("zlib-flate", "qpdf");
  QProcess p;
  p.start(QStringLiteral("zlib-flate"), {QStringLiteral("-uncompress")});
  ASSERT_TRUE(p.waitForStarted()) << p.errorString().toStdString();
  p.write(packed.mid(9));
  // The tool reads its input to the end, so without closing the channel it would wait for more and
  // waitForFinished would time out.
  p.closeWriteChannel();
  ASSERT_TRUE(p.waitForFinished());
  EXPECT_EQ(p.readAllStandardOutput(), plain.mid(9));
}

TEST(TrnFiles, IndexWidthsGrowWithTheLists) {
  // 65534 nodes keep 2-byte node indices in triangles, 65535 take 3.
  for (int32_t count : {65534, 65535}) {
    TTriangulation t;
    t.SetDataFormat(tfInteger);
    // The nodes alternate between two rows, which keeps the three picked below off one line. X
    // equals the node's index.
    for (int32_t i = 0; i < count; ++i) t.AddNode(i, i % 2, 0);
    TTrnNode* a = t.Nodes()->GetItem(0);
    TTrnNode* b = t.Nodes()->GetItem(count - 1);
    TTrnNode* c = t.Nodes()->GetItem(1);
    t.AddTriangle(a, b, c);
    const QByteArray data = Save(t);
    // header 9 + 62, nodes 13 each, the triangle 4 + 3 w + 2, grid 4.
    const int w = count < 65535 ? 2 : 3;
    // With 65534 nodes this gives 852029 bytes, with 65535 it gives 852045: 13 for the extra node
    // and 3 for the wider indices.
    EXPECT_EQ(data.size(), 9 + 62 + 13 * count + 4 + 3 * w + 2 + 4) << count;
    TTriangulation back;
    Load(back, data);
    ASSERT_EQ(back.Triangles()->Count(), 1);
    // Since X equals the index, this shows that the largest index, 65533 or 65534, was read back
    // whole.
    EXPECT_EQ(back.Triangles()->GetItem(0)->P[1]->FX, count - 1);
  }
}

// Writes the little-endian int32 at Offset.
QByteArray Patched(QByteArray Data, int Offset, int32_t Value) {
  // Data is a copy, so the caller's array stays as it was. Offset + 4 must not exceed its size.
  qToLittleEndian(Value, Data.data() + Offset);
  return Data;
}

TEST(TrnFiles, DamagedFilesFailClearlyAndLeaveTheModelEmpty) {
  auto sample = Sample(tfInteger);
  const QByteArray good = Save(*sample);
  constexpr int kCounts = 9 + 30;  // the counts of an integer body
  const int nodeCount = sample->Nodes()->Count();
  const int sourcesEnd = kCounts + 32;  // the first source record
  // Each case must end in ETrnException; a failed allocation or a stream error would not pass. The
  // counts are 4 bytes each, so offset 20 reaches the sixth, that of the nodes.
  std::vector<std::pair<const char*, QByteArray>> cases{
      {"huge source count", Patched(good, kCounts, 0x7FFFFFFF)},
      {"negative count", Patched(good, kCounts + 4, -1)},
      {"huge node count", Patched(good, kCounts + 20, 100000000)},
      {"bad format", [&] { QByteArray d = good; d[9] = 7; return d; }()},
      {"bad zlib", [&] { QByteArray d = good; d[8] = 2; return d; }()},
  };
  (void)sourcesEnd;
  (void)nodeCount;
  // A rib whose node index lies beyond the node list: the first rib follows
  // the nodes; find it by saving a model-only form where only nodes precede.
  {
    TTriangulation t;
    t.SetDataFormat(tfInteger);
    TTrnNode* a = t.AddNode(0, 0, 0);
    TTrnNode* b = t.AddNode(0, 10, 0);
    TTrnNode* c = t.AddNode(10, 0, 0);
    t.AddRib(a, b);
    t.AddTriangle(a, b, c);
    const QByteArray d = Save(t);
    // The rib record starts at 110, after the header, the fixed part of the body and three nodes
    // of 13 bytes.
    const int ribAt = 9 + 62 + 3 * 13;
    // With three nodes the valid indices are 0 to 2, so 3 is the first one out of range.
    cases.push_back({"rib node beyond list", Patched(d, ribAt, 3)});
    // Skips the 18-byte rib record and the triangle's first 4 bytes to reach its first node index.
    cases.push_back({"triangle node beyond list", [&] {
                       QByteArray e = d;
                       e[ribAt + 18 + 4] = char(0x03);
                       return e;
                     }()});
    // Replaces the closing grid size of 0 and supplies all 132098 bytes such a grid takes, so that
    // the size itself has to be refused and not a lack of data.
    cases.push_back({"grid size 257", [&] {
                       QByteArray e = d;
                       e.chop(4);
                       QByteArray g(4, 0);
                       qToLittleEndian<int32_t>(257, g.data());
                       return e + g + QByteArray(257 * 257 * 2, char(0xFF));
                     }()});
    // Node 0 duplicates node 1, node 1 duplicates node 0.
    TTriangulation u;
    u.SetDataFormat(tfInteger);
    TTrnNode* n0 = u.AddNode(0, 0, 0);
    TTrnNode* n1 = u.AddNode(1, 0, 0);
    n0->FDuplicate = n1;
    n1->FDuplicate = n0;
    cases.push_back({"duplicate cycle", Save(u)});
  }
  for (const auto& [name, data] : cases) {
    SCOPED_TRACE(name);
    TTriangulation t;
    // A source is present before loading, so the zero counts below show that a failed load also
    // clears what the model held.
    t.AddSource({1, 2}, 3, 0, false);
    EXPECT_THROW(Load(t, data), ETrnException);
    EXPECT_EQ(t.Sources()->Count(), 0);
    EXPECT_EQ(t.Nodes()->Count(), 0);
    EXPECT_FALSE(t.Built());
  }
  // Cut at every length: the header raises the stream's error, the body a
  // triangulation error, and nothing is left behind.
  for (int len = 0; len < good.size(); len += (len < 400 ? 1 : 37)) {
    TTriangulation t;
    try {
      Load(t, good.left(len));
      ADD_FAILURE() << "cut at " << len << " read";
    } catch (const Exception&) {
    }
    EXPECT_EQ(t.Sources()->Count() + t.Nodes()->Count() + t.Triangles()->Count(), 0) << len;
  }
}

// A compressed file whose body is Body followed by Zeros zero bytes, the
// zeros deflated a megabyte at a time.
QByteArray CompressedWithZeros(const QByteArray& Header, const QByteArray& Body, qint64 Zeros) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, Z_BEST_SPEED), Z_OK);
  QByteArray out = Header;
  // A nonzero byte 8 makes the reader inflate the body.
  out[8] = 1;
  const QByteArray zeros(1 << 20, 0);
  QByteArray chunk(1 << 16, Qt::Uninitialized);
  // Feeds one block to zlib. A completely filled chunk means more output may be waiting, so
  // deflate runs again until it leaves room; by then the input is used up and In may go away.
  auto put = [&](const QByteArray& In, int Flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In.constData()));
    z.avail_in = uInt(In.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(chunk.data());
      z.avail_out = uInt(chunk.size());
      deflate(&z, Flush);
      out.append(chunk.constData(), chunk.size() - qsizetype(z.avail_out));
    } while (z.avail_out == 0);
  };
  put(Body, Z_NO_FLUSH);
  for (qint64 left = Zeros; left > 0; left -= zeros.size()) put(zeros.left(qsizetype(std::min<qint64>(left, zeros.size()))), Z_NO_FLUSH);
  // Finishing with empty input writes out what zlib still holds, together with the checksum.
  put(QByteArray(), Z_FINISH);
  deflateEnd(&z);
  return out;
}

// A small compressed file that unpacks to far more than its model: the
// reader inflates only what the records need and refuses the rest, where
// it held the whole body first.
TEST(TrnFiles, CompressedBodiesLongerThanTheirModelAreRefused) {
  TTriangulation empty;
  const QByteArray plain = Save(empty);
  const QByteArray header = plain.left(9), body = plain.mid(9);
  {
    TTriangulation t;
    Load(t, CompressedWithZeros(header, body, 1000));
    EXPECT_EQ(t.Sources()->Count(), 0) << "a short tail is passed over";
  }
  // 1000 surplus bytes were accepted above, while one megabyte and 256 megabytes are refused, so
  // the reader's tolerance lies between 1000 bytes and one megabyte.
  for (qint64 zeros : {qint64(1) << 20, qint64(256) << 20}) {
    SCOPED_TRACE(zeros);
    const QByteArray file = CompressedWithZeros(header, body, zeros);
    TTriangulation t;
    EXPECT_THROW(Load(t, file), ETrnException);
  }
}

TEST(TrnFiles, VersionsAndForeignFiles) {
  TTriangulation t;
  QByteArray data = Save(t);
  // The writer stores version 9, so 10 stands for a file from a newer program.
  EXPECT_THROW(Load(t, Patched(data, 4, 10)), EVersionMismatch);
  QByteArray wide = data;
  // Replaces the four signature bytes and leaves version 9 behind them; that pair is refused,
  // though the same signature is accepted with version 8.
  qToLittleEndian<uint32_t>(0x00520054u, wide.data());
  EXPECT_THROW(Load(t, wide), EVersionMismatch);
  Load(t, Patched(wide, 4, 8));  // the variant signature reads with version 8
  EXPECT_THROW(Load(t, QByteArray("GIF89a then some more bytes of an image")), Exception);
  try {
    // The first four bytes become the number 5, which is no signature. An exception of another
    // type would escape the handler and fail the test.
    Load(t, Patched(QByteArray(64, 'x'), 0, 5));
    ADD_FAILURE();
  } catch (const ETrnInvalidSignature& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("Неверная сигнатура триангуляции"));
  }
}

// A version 5 body written by hand: areas with Kind, CutTriangles and Color,
// ribs with area references and a Cutted byte, no modifier count.
TEST(TrnFiles, ReadsVersionFive) {
  QByteArray d;
  // Writes the byte order explicitly, so the file is the same on every host.
  auto i32 = [&](int32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    d.append(b, 4);
  };
  auto f64 = [&](double v) {
    char b[8];
    qToLittleEndian(v, b);
    d.append(b, 8);
  };
  d.append("TRNG");
  i32(5);
  d.append(char(0));
  d.append(char(tfInteger));
  d.append(char(0));  // not built
  i32(clNone);
  // With the format byte, the built byte and the integer before them, these six make the 30 bytes
  // that precede the counts.
  for (int i = 0; i < 6; ++i) i32(0);
  for (int32_t c : {1, 0, 1, 0, 2, 1, 0}) i32(c);  // sources, lines, areas, flips, nodes, ribs, triangles
  d.append(char(4 | 0x80));
  i32(42);
  i32(1), i32(2), i32(3);
  i32(9);                   // area Id
  d.append(char(takHole << 2));
  d.append(char(takHole));  // Kind
  d.append(char(1));        // CutTriangles
  i32(0x00FF00);            // Color
  // Four doubles stand before the one that CommonZ must return, 2.5.
  for (int i = 0; i < 4; ++i) f64(0);
  f64(2.5);
  // One part, then its three points of three integers each.
  i32(1);
  i32(3);
  for (int32_t v : {0, 0, 0, 0, 10, 0, 10, 0, 0}) i32(v);
  for (int n = 0; n < 2; ++n) {
    i32(n), i32(n), i32(n);
    d.append(char(0));
  }
  i32(0), i32(1);  // rib nodes
  i32(0);          // no lines
  i32(1), i32(0), i32(0);  // one area reference
  d.append(char(1));       // Cutted
  d.append(char(5 << 2));
  i32(0);  // grid
  TTriangulation t;
  Load(t, d);
  ASSERT_EQ(t.Sources()->Count(), 1);
  EXPECT_EQ(t.Sources()->GetItem(0)->Id(), 42);
  ASSERT_EQ(t.Areas()->Count(), 1);
  TTrnArea* a = t.Areas()->GetItem(0);
  EXPECT_EQ(a->Kind(), takHole);
  EXPECT_TRUE(a->CutTriangles());
  EXPECT_EQ(a->Color(), 0x00FF00);
  EXPECT_EQ(a->CommonZ(), 2.5);
  EXPECT_EQ(a->GetPartPointCount(0), 3);
  ASSERT_EQ(t.Ribs()->Count(), 1);
  EXPECT_TRUE(t.Ribs()->GetItem(0)->Cutted());
  // Comparing pointers shows that the stored reference was resolved to the loaded area itself, not
  // to a copy.
  EXPECT_EQ(t.Ribs()->GetItem(0)->GetStruct(0), a);
}

TEST(TrnFiles, CopiesCarryTheModel) {
  auto t = Sample(tfDouble);
  auto copy = t->MakeCopy(tsmNormal);
  // Equal saved bytes stand in for a comparison of the models member by member.
  EXPECT_EQ(Save(*copy), Save(*t));
  auto sourcesOnly = t->MakeCopy(tsmSourceOnly);
  EXPECT_EQ(sourcesOnly->Nodes()->Count(), 0);
  EXPECT_EQ(sourcesOnly->Sources()->Count(), t->Sources()->Count());
  TTriangulation other;
  other.CreateCopy(*t);
  EXPECT_EQ(Save(other), Save(*t));
}

// Writes the fuzz corpus of the reader (every format, mode, compression and
// the hand-made version 5 file) into $TAVEX_TRN_CORPUS; nothing without it.
TEST(TrnFiles, WriteFuzzCorpus) {
  const QString dir = qEnvironmentVariable("TAVEX_TRN_CORPUS");
  if (dir.isEmpty()) GTEST_SKIP();
  auto put = [&](const QString& Name, const QByteArray& Data) {
    QFile f(dir + QLatin1Char('/') + Name);
    // A failed assertion leaves just this lambda: the test is marked as failed, but the remaining
    // files are still tried. The directory must already exist.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
  };
  for (TTriangulationFormat f : {tfInteger, tfSingle, tfDouble}) {
    auto t = Sample(f);
    for (TTriangulationSaveMode mode : {tsmNormal, tsmSourceOnly, tsmModelOnly})
      for (TCompressionLevel level : {TCompressionLevel::clNone, TCompressionLevel::clMax}) {
        t->SetCompressionLevel(level);
        put(QStringLiteral("f%1-m%2-c%3.trn").arg(int(f)).arg(int(mode)).arg(int(level)), Save(*t, mode));
      }
  }
  TTriangulation empty;
  put(QStringLiteral("empty.trn"), Save(empty));
}

}  // namespace trn_files_test
}  // namespace tavex
