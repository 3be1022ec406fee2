#include <gtest/gtest.h>

#include <random>
#include <set>

#include "framework/triangulation/triangulation.h"

namespace tavex {
// Named for this file: the test executable compiles its files in batches.
namespace trn_records_test {

std::unique_ptr<TTriangulation> Cloud(int Count, uint32_t Seed) {
  auto t = std::make_unique<TTriangulation>();
  t->SetUseProgress(false);
  t->SetDataFormat(tfInteger);
  std::mt19937 random(Seed);
  std::uniform_int_distribution<int> coord(0, 100000);
  TUndoManager::Lock(t->UndoManager());
  for (int i = 0; i < Count; ++i) t->AddSource({double(coord(random)), double(coord(random))}, i, 0, false);
  TUndoManager::Unlock(t->UndoManager());
  return t;
}

// Triangles whose bounds hold the point, as the set's spatial index finds them.
std::set<TFigure*> TrianglesAt(TTriangulation& T, const TModelPoint& P) {
  TFigurePack found;
  T.Triangles()->SpatialIndex()->FindFiguresAt(P, &found);
  std::set<TFigure*> out;
  for (int32_t i = 0; i < found.Count(); ++i) out.insert(found.GetFigure(i));
  return out;
}

TEST(TrnRecords, SpatialIndexFollowsARebuiltNetwork) {
  auto t = Cloud(300, 1);
  t->Build(false);
  const TModelPoint p{50000, 50000};
  EXPECT_FALSE(TrianglesAt(*t, p).empty());
  EXPECT_TRUE(t->Triangles()->SpatialIndex()->Valid());
  t->AddSource({50001, 49999}, 1, 0, false);
  t->Build(false);
  // Every triangle the index answers is one of the new network's, and the
  // one holding the point is among them.
  const std::set<TFigure*> found = TrianglesAt(*t, p);
  std::set<TFigure*> live;
  for (int32_t i = 0; i < t->Triangles()->Count(); ++i) live.insert(t->Triangles()->GetItem(i));
  for (TFigure* f : found) EXPECT_TRUE(live.count(f));
  EXPECT_TRUE(found.count(t->GetTriangleAtPoint(p)));
}

TEST(TrnRecords, ModelsBuiltAndFreedInTurnKeepSoundNetworks) {
  auto a = Cloud(2000, 2);
  auto b = Cloud(1500, 3);
  a->Build(false);
  b->Build(false);
  const int32_t triangles = b->Triangles()->Count();
  a.reset();
  // The records a freed model leaves are reused by the next build.
  b->Build(false);
  EXPECT_TRUE(b->Verify(true));
  EXPECT_EQ(b->Triangles()->Count(), triangles);
  auto c = Cloud(2000, 2);
  c->Build(false);
  EXPECT_TRUE(c->Verify(true));
  b.reset();
  c->Reset();
  c->Build(false);
  EXPECT_TRUE(c->Verify(true));
}

}  // namespace trn_records_test
}  // namespace tavex
