/*
 * Tests the hashes of a triangulation on pseudo-random surfaces that are built anew in nearly each
 * case. Cloud makes the points, Build turns them into a finished network, and Bytes and Hex bring
 * a TTrnHash into the text form that openssl and Qt give for an MD5. The cases compare two
 * networks, or one network before and after a change, so they rest on equality or difference and
 * on sums worked out beside the call, with no stored digests.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <random>

#include "framework/triangulation/triangulation.h"

namespace tavex {
namespace trn_hash_test {

// The generator is seeded in each call, so equal arguments give equal points within one build of
// the tests. X and Y lie in 0 to 1000 and heights in 0 to 100.
std::vector<TDoublePoint3D> Cloud(int Count, uint32_t Seed) {
  std::mt19937 random(Seed);
  std::uniform_real_distribution<double> coord(0, 1000);
  std::vector<TDoublePoint3D> points;
  for (int i = 0; i < Count; ++i) points.push_back({coord(random), coord(random), coord(random) / 10});
  return points;
}

// The undo manager is locked just while the sources go in and is unlocked before the network is
// built from them.
std::unique_ptr<TTriangulation> Build(const std::vector<TDoublePoint3D>& Points) {
  auto t = std::make_unique<TTriangulation>();
  t->SetUseProgress(false);
  TUndoManager::Lock(t->UndoManager());
  for (const TDoublePoint3D& p : Points) t->AddSource({p.X, p.Y}, p.Z, 0, false);
  TUndoManager::Unlock(t->UndoManager());
  t->Build(false);
  return t;
}

// The integer fields are laid out low byte first whatever the machine's byte order: D1 =
// 0x04030201 gives the bytes 01 02 03 04. The eight bytes of D4 are taken in order.
std::array<uint8_t, 16> Bytes(const TTrnHash& H) {
  std::array<uint8_t, 16> b{};
  for (int i = 0; i < 4; ++i) b[size_t(i)] = uint8_t(H.D1 >> (8 * i));
  b[4] = uint8_t(H.D2), b[5] = uint8_t(H.D2 >> 8), b[6] = uint8_t(H.D3), b[7] = uint8_t(H.D3 >> 8);
  std::copy(H.D4, H.D4 + 8, b.begin() + 8);
  return b;
}

// Gives 32 lower-case digits, so the text can be compared directly with a digest printed by
// openssl.
QString Hex(const std::array<uint8_t, 16>& B) {
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(B.data()), 16).toHex());
}

TEST(TrnHash, DigestIsOpensslMd5OfTheDumpedStream) {
  auto t = Build(Cloud(60, 3));
  ASSERT_TRUE(t->Built());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (int options = 0; options < 16; ++options) {
    SCOPED_TRACE(options);
    // Each number from 0 to 15 is one set of four flags; 10, for example, is 8 + 2 and turns on z
    // and hidden alone.
    const bool z = options & 8, isolines = options & 4, hidden = options & 2, colors = options & 1;
    const QString path = dir.filePath(QStringLiteral("stream%1.bin").arg(options));
    {
      // The inner block destroys f before openssl starts, so everything written is flushed to the
      // file that the other process reads.
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      t->WriteHashStream(f, z, isolines, hidden, colors);
    }
    QProcess openssl;
    // With -r the digest comes first and a space follows it, so the first section of the output is
    // the digest alone.
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-md5"), QStringLiteral("-r"), path});
    ASSERT_TRUE(openssl.waitForFinished(-1));
    const QString expected = QString::fromLatin1(openssl.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
    // A run that printed an error or nothing stops here, before its text can be compared with a
    // hash.
    ASSERT_EQ(expected.size(), 32);
    EXPECT_EQ(Hex(Bytes(t->CalcHash(z, isolines, hidden, colors))), expected);
    // The stream's size follows the options: 8 or 12 doubles, the node and
    // triangle records, and the per-triangle attributes.
    const int64_t n = t->Nodes()->Count(), tr = t->Triangles()->Count();
    // For 3 nodes and 1 triangle, no options give 64 + 4 + 24 + 4 + 12 = 108 bytes, and all four
    // give 96 + 4 + 36 + 4 + 12 + 1 + 1 + 4 = 158.
    EXPECT_EQ(QFile(path).size(), (z ? 96 : 64) + 4 + n * (z ? 12 : 8) + 4 + tr * 12 + (isolines ? tr : 0) +
                                      (hidden ? tr : 0) + (colors ? tr * 4 : 0));
  }
}

TEST(TrnHash, SamePointsInAnotherOrderGiveOneHash) {
  std::vector<TDoublePoint3D> points = Cloud(200, 9);
  auto a = Build(points);
  // The set of points stays the same and just the order of adding differs, so node indices may
  // differ while the surface does not.
  std::reverse(points.begin(), points.end());
  std::shuffle(points.begin(), points.end(), std::mt19937(4));
  auto b = Build(points);
  ASSERT_EQ(a->Triangles()->Count(), b->Triangles()->Count());
  for (int options : {0, 8, 15}) {
    const bool z = options & 8, isolines = options & 4, hidden = options & 2, colors = options & 1;
    EXPECT_EQ(a->CalcHash(z, isolines, hidden, colors), b->CalcHash(z, isolines, hidden, colors)) << options;
  }
  // A moved node changes it.
  points[0].Z += 1;
  auto c = Build(points);
  EXPECT_NE(a->CalcHash(true, false, false, false), c->CalcHash(true, false, false, false));
  // X and Y were left alone, so the change of height must not show in a digest taken without z.
  EXPECT_EQ(a->CalcHash(false, false, false, false), c->CalcHash(false, false, false, false));
}

TEST(TrnHash, CachedDigestOutlivesAttributeChangesUntilReset) {
  auto t = Build(Cloud(40, 5));
  const TTrnHash before = t->CalcHash(false, false, true, false);
  EXPECT_FALSE(before.IsNull());
  // Visibility is part of the stream when hidden is set, yet changing it here does not drop the
  // stored digest.
  t->Triangles()->GetItem(0)->SetVisible(false);
  EXPECT_EQ(t->CalcHash(false, false, true, false), before) << "from the cache";
  // What a fresh digest would say.
  QBuffer fresh;
  fresh.open(QIODevice::ReadWrite);
  t->WriteHashStream(fresh, false, false, true, false);
  EXPECT_NE(Hex(Bytes(before)),
            QString::fromLatin1(QCryptographicHash::hash(fresh.data(), QCryptographicHash::Md5).toHex()));
  // Another option combination has its own slot.
  EXPECT_NE(t->CalcHash(false, false, false, false), before);
  // Reset zeroes the stored bytes, so the next call with the same options has to digest the
  // network again and sees the hidden triangle.
  t->Reset();
  EXPECT_TRUE(std::all_of(t->Hashes().begin(), t->Hashes().end(), [](uint8_t b) { return b == 0; }));
  EXPECT_NE(t->CalcHash(false, false, true, false), before);
}

TEST(TrnHash, SimpleHashes) {
  TTriangulation empty;
  EXPECT_EQ(empty.CalcSimpleHash(true, true), 0u);
  auto t = Build(Cloud(30, 8));
  // Without geometry only which node indices form triangles counts.
  uint64_t expected = 0;
  for (int32_t i = 0; i < t->Triangles()->Count(); ++i) {
    const TTrnTriangle* tr = t->Triangles()->GetItem(i);
    uint64_t product = 1;
    // Nodes 0, 1 and 2 give 1000 · 1001 · 1002 = 1003002000. Products and their sum are unsigned,
    // so the order of triangles and corners has no effect.
    for (const TTrnNode* n : tr->P) product *= uint64_t(n->Index() + 1000);
    expected += product;
  }
  EXPECT_EQ(t->CalcSimpleHash(false, false), expected);
  // Coordinates near ±5e8 make the geometric products wrap.
  const uint64_t plain = t->CalcSimpleHash(true, false), withZ = t->CalcSimpleHash(true, true);
  EXPECT_NE(plain, expected);
  EXPECT_NE(plain, withZ);
  EXPECT_EQ(t->CalcSimpleHash(true, true), withZ);
}

// A part of the surface hashes like the same part cut from a copy; a
// rectangle or polygon with nothing under it gives the empty values.
TEST(TrnHash, PartsInRectanglesAndPolygons) {
  auto a = Build(Cloud(150, 12));
  auto b = Build(Cloud(150, 12));
  TModelRect rect;
  rect.Xmin = 200, rect.Ymin = 300, rect.Xmax = 600, rect.Ymax = 700;
  EXPECT_EQ(a->CalcHashInRect(rect, true, false, false, false), b->CalcHashInRect(rect, true, false, false, false));
  EXPECT_NE(a->CalcHashInRect(rect, true, false, false, false), a->CalcHash(true, false, false, false));
  EXPECT_NE(a->CalcSimpleHashInRect(rect, true, true), 0u);
  auto polygon = TShapePolygon::CreateNew(TModelPointDynArray{{300, 300}, {300, 600}, {650, 500}});
  const TTrnHash inPolygon = a->CalcHashInPolygon(polygon.get(), true, true, true, true);
  EXPECT_FALSE(inPolygon.IsNull());
  EXPECT_EQ(inPolygon, b->CalcHashInPolygon(polygon.get(), true, true, true, true));
  // The points end at 1000, so this polygon lies wholly off the surface.
  auto far = TShapePolygon::CreateNew(TModelPointDynArray{{2000, 2000}, {2000, 2100}, {2100, 2100}});
  EXPECT_TRUE(a->CalcHashInPolygon(far.get(), true, false, false, false).IsNull());
  EXPECT_EQ(a->CalcSimpleHashInPolygon(far.get(), true, true), 0u);
  TModelRect away = rect;
  away.Xmin = 5000, away.Xmax = 6000;
  EXPECT_EQ(a->CalcSimpleHashInRect(away, false, false), 0u);
}

TEST(TrnHash, SumsAlongLines) {
  auto t = Build(Cloud(80, 14));
  const uint64_t ab = t->CalcSimpleAlongSegment({100, 100}, {900, 800});
  EXPECT_NE(ab, 0u);
  EXPECT_EQ(t->CalcSimpleAlongSegment({100, 100}, {900, 800}), ab);
  EXPECT_NE(t->CalcSimpleAlongSegment({100, 100}, {900, 801}), ab);
  // The second part is a single point and adds nothing; parts are not joined, so just the two
  // segments of the first part count.
  auto line = TShapePolyline::CreateNew(TModelPointDynMatrix{{{100, 100}, {900, 800}, {200, 700}}, {{50, 50}}});
  EXPECT_EQ(t->CalcSimpleAlongPolyline(line.get()),
            ab + t->CalcSimpleAlongSegment({900, 800}, {200, 700}));
  auto points = TShapePolyline::CreateNew(TModelPointDynMatrix{{{100, 100}}, {{500, 500}}});
  EXPECT_EQ(t->CalcSimpleAlongPolyline(points.get()), 0u) << "one point per part";
  EXPECT_EQ(t->CalcSimpleAlongPolyline(nullptr), 0u);
}

}  // namespace trn_hash_test
}  // namespace tavex
