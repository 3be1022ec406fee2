/*
 * Checks the rectangle R-tree against small trees whose shapes are plain rectangles, points or
 * counted objects that the tests themselves hold. A shape is known to the tree only by its
 * address, so the containers must not relocate elements while a tree holds them. Insertion is
 * lazy, so tests call BoundsRect or run a search to force the flush before they look at nodes,
 * levels or pending counts. Two helpers carry most of the checking: one collects search hits and
 * catches repeats, the other walks the nodes from the root. The closing test compares the tree
 * with a linear scan through thousands of random changes.
 */
#include "framework/figures/rect_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <set>
#include <cstring>

#include "core/containers/object.h"
#include "core/geometry/rects.h"

namespace tavex {
namespace {

// A shape is its rectangle: moving a shape is writing a new rectangle.
class TRectTreeOfRects : public TRectTree {
 public:
  // Reads the live rectangle, so a write to a placed shape is visible here at once, while the leaf
  // keeps the old box until the shape is reinserted. The pointer given to Insert must be a
  // TModelRect*, because it is cast back from void* unchecked.
  void GetShapeRect(void* Shape, TModelRect& Rect) override { Rect = *static_cast<TModelRect*>(Shape); }
};

class TPointTreeOfPoints : public TPointTree {
 public:
  // The base class turns this point into a rectangle of zero size; shapes of this tree must be
  // inserted as TModelPoint*.
  TModelPoint GetShapePoint(void* Shape) override { return *static_cast<TModelPoint*>(Shape); }
};

// Runs one search and returns its hits as a set, so that tests can compare them without depending
// on the order in which the tree reports them.
std::set<void*> RectTreeSearch(TRectTree& Tree, const TModelRect& Region, TRectInRectMode Mode) {
  // Hits go into a list first: a set alone would swallow a shape reported twice, and the size
  // comparison below would have nothing to detect.
  QList<void*> found;
  Tree.RegionSearch(Region, found, Mode);
  std::set<void*> result(found.begin(), found.end());
  EXPECT_EQ(result.size(), static_cast<size_t>(found.size())) << "a shape reported twice";
  return result;
}

// Checks parents, levels, entry counts and that every node's bounds are
// exactly the union of its entries; returns the number of shapes in the tree.
int32_t CheckRectTreeNode(TRectTreeOfRects& Tree, const TRectTree::TRectNode* Node, int32_t Level,
                          bool FullDelete) {
  EXPECT_LE(Node->ItemCount, 15);
  // The minimum fill is required only when the caller asks for it, since plain deletes leave
  // underfull and even empty nodes behind. The root is exempt in either case.
  if (Node->Parent && FullDelete) {
    EXPECT_GE(Node->ItemCount, 7);
  }
  // The empty rectangle is the neutral start of the union, so a node without entries ends with
  // empty bounds.
  TModelRect bounds = EmptyModelRect;
  int32_t shapes = 0;
  for (int32_t i = 0; i < Node->ItemCount; ++i) {
    // Level alone decides what Items holds: shapes at 1, child nodes above. The first call must
    // therefore get the tree's real height; a wrong one would cast shapes to nodes.
    if (Level == 1) {
      TModelRect r;
      Tree.GetShapeRect(Node->Items[i], r);
      // The leaf's copy of the shape's rectangle is its current one.
      EXPECT_EQ(std::memcmp(&Node->Boxes[i], &r, sizeof(TModelRect)), 0) << "leaf entry " << i;
      bounds = UnionModelRects(bounds, r);
      ++shapes;
    } else {
      const auto* child = static_cast<const TRectTree::TRectNode*>(Node->Items[i]);
      // The parent link is checked from above, before descending, so a child left pointing at a
      // former parent after a split or a removal is caught here.
      EXPECT_EQ(child->Parent, Node);
      // The parent's copy of the child's bounds is exact, not merely close.
      EXPECT_EQ(std::memcmp(&Node->Boxes[i], &child->BoundsRect, sizeof(TModelRect)), 0)
          << "level " << Level << " entry " << i;
      bounds = UnionModelRects(bounds, child->BoundsRect);
      shapes += CheckRectTreeNode(Tree, child, Level - 1, FullDelete);
    }
  }
  // A node without entries passes on emptiness alone, whatever coordinates its stored empty
  // rectangle has.
  EXPECT_TRUE(SameModelRects(bounds, Node->BoundsRect) ||
              (IsEmptyModelRect(bounds) && IsEmptyModelRect(Node->BoundsRect)));
  return shapes;
}

// Coordinates are whole numbers from 0 to 1000 and sizes from 0 to 20, so shared edges and
// zero-size rectangles do occur. No edge lies beyond 1020, which is why a search over (-1, -1,
// 2000, 2000) must return every such shape.
TModelRect RectTreeRandomRect(std::mt19937& Random) {
  std::uniform_int_distribution<int> pos(0, 1000), size(0, 20);
  const double x = pos(Random), y = pos(Random);
  return ModelRect(x, y, x + size(Random), y + size(Random));
}

TEST(RectTree, EmptyTreeAnswersNothing) {
  TRectTreeOfRects tree;
  EXPECT_TRUE(IsEmptyModelRect(tree.BoundsRect()));
  EXPECT_EQ(tree.Count(), 0);
  EXPECT_TRUE(RectTreeSearch(tree, ModelRect(-1e9, -1e9, 1e9, 1e9), rrmTouch).empty());
  EXPECT_FALSE(tree.ExistsInRegion(ModelRect(-1e9, -1e9, 1e9, 1e9), rrmTouch));
  TModelRect r = ModelRect(0, 0, 1, 1);
  // A shape the tree never held gives a plain false; a null shape is an error and throws.
  EXPECT_FALSE(tree.Delete(&r));
  EXPECT_THROW(tree.Delete(nullptr), Exception);
}

TEST(RectTree, InsertTwiceAndOverlayModes) {
  TRectTreeOfRects tree;
  TModelRect a = ModelRect(0, 0, 10, 10);
  EXPECT_TRUE(tree.Insert(&a));
  EXPECT_TRUE(tree.Insert(&a));  // still pending: accepted, not duplicated
  EXPECT_EQ(tree.Count(), 1);
  // Asking for the bounds flushes the pending shape, which turns the next insertion of the same
  // shape from an accepted repeat into a refusal.
  EXPECT_TRUE(SameModelRects(tree.BoundsRect(), a));
  EXPECT_FALSE(tree.Insert(&a));  // placed now
  EXPECT_EQ(tree.Count(), 1);

  TModelRect edge = ModelRect(10, 0, 20, 10);  // shares the edge X = 10
  // The two rectangles meet in the line X = 10 without common area: tomDisableAny refuses such
  // contact, tomDisableOverlay allows it.
  EXPECT_FALSE(tree.Insert(&edge, tomDisableAny));
  EXPECT_TRUE(tree.Insert(&edge, tomDisableOverlay));
  // A shape that overlaps a pending one is refused too.
  TModelRect overlap = ModelRect(15, 5, 25, 15);
  // The common area with the pending shape is 15..20 by 5..10, so both restrictive modes must
  // refuse.
  EXPECT_FALSE(tree.Insert(&overlap, tomDisableOverlay));
  EXPECT_FALSE(tree.Insert(&overlap, tomDisableAny));
  EXPECT_TRUE(tree.Insert(&overlap, tomAllowOverlay));
  // The refused attempts leave nothing behind: a, edge and overlap are counted once each.
  EXPECT_EQ(tree.Count(), 3);
}

TEST(RectTree, SearchModesInsideIntersectTouch) {
  TRectTreeOfRects tree;
  TModelRect inside = ModelRect(1, 1, 2, 2), crossing = ModelRect(9, 9, 12, 12),
             touching = ModelRect(10, 0, 11, 1), away = ModelRect(20, 20, 21, 21);
  for (TModelRect* r : {&inside, &crossing, &touching, &away}) tree.Insert(r);
  const TModelRect region = ModelRect(0, 0, 10, 10);
  // Each mode admits one more kind of contact. Within 0..10, inside lies wholly in the region,
  // crossing shares the square 9..10 with it, touching shares only the edge X = 10, and away is
  // never hit.
  EXPECT_EQ(RectTreeSearch(tree, region, rrmInside), (std::set<void*>{&inside}));
  EXPECT_EQ(RectTreeSearch(tree, region, rrmIntersect), (std::set<void*>{&inside, &crossing}));
  EXPECT_EQ(RectTreeSearch(tree, region, rrmTouch), (std::set<void*>{&inside, &crossing, &touching}));
  // The condition filters hits.
  QList<void*> found;
  // A hit is kept when the condition returns true. D is the ConditionData pointer, here &crossing,
  // so of the three touching hits crossing is dropped and two remain.
  tree.RegionSearch(region, found, rrmTouch, [](void* S, void* D) { return S != D; }, &crossing);
  EXPECT_EQ(found.size(), 2);
}

TEST(RectTree, FirstSplitGivesTwoLeavesOfSevenToNine) {
  std::mt19937 random(7);
  // A deque keeps the addresses of its elements when more are added at the end, so each shape can
  // be inserted as soon as it is created.
  std::deque<TModelRect> rects;
  TRectTreeOfRects tree;
  // A leaf holds at most 15 shapes at rest, so 16 is the smallest number that needs a second
  // level. With at least 7 in each leaf, the other can have at most 16 - 7 = 9.
  for (int i = 0; i < 16; ++i) tree.Insert(&rects.emplace_back(RectTreeRandomRect(random)));
  tree.BoundsRect();
  ASSERT_EQ(tree.LevelNumber(), 2);
  ASSERT_EQ(tree.Root()->ItemCount, 2);
  for (int i = 0; i < 2; ++i) {
    const auto* leaf = static_cast<const TRectTree::TRectNode*>(tree.Root()->Items[i]);
    EXPECT_GE(leaf->ItemCount, 7);
    EXPECT_LE(leaf->ItemCount, 9);
  }
  EXPECT_EQ(CheckRectTreeNode(tree, tree.Root(), 2, false), 16);
}

TEST(RectTree, IdenticalRectanglesSplitByTheTreesGeneratorReproducibly) {
  for (uint32_t seed : {1u, 2u, 3u, 99u}) {
    // Sixteen equal rectangles give a split nothing geometric to go by, so the outcome rests on
    // the generator, which is seeded before anything is inserted.
    std::deque<TModelRect> rects(16, ModelRect(5, 5, 6, 6));
    std::vector<int32_t> firstLeaf;
    for (int run = 0; run < 2; ++run) {
      // Each run has a fresh tree over the same shapes at the same addresses; the flush places
      // shapes in address order, so both runs start from identical input.
      TRectTreeOfRects tree;
      tree.SetRandomSeed(seed);
      for (auto& r : rects) tree.Insert(&r);
      tree.BoundsRect();
      ASSERT_EQ(tree.LevelNumber(), 2);
      const auto* leaf = static_cast<const TRectTree::TRectNode*>(tree.Root()->Items[0]);
      const auto* other = static_cast<const TRectTree::TRectNode*>(tree.Root()->Items[1]);
      EXPECT_GE(leaf->ItemCount, 7);
      EXPECT_LE(leaf->ItemCount, 9);
      EXPECT_EQ(leaf->ItemCount + other->ItemCount, 16);
      // Indexes are kept in entry order, so a leaf with the same shapes in another order also
      // counts as a difference.
      std::vector<int32_t> indexes;
      for (int i = 0; i < leaf->ItemCount; ++i) {
        indexes.push_back(static_cast<int32_t>(static_cast<TModelRect*>(leaf->Items[i]) - &rects[0]));
      }
      if (run == 0) firstLeaf = indexes;
      else EXPECT_EQ(indexes, firstLeaf) << "seed " << seed;
    }
  }
}

TEST(RectTree, MovedShapeIsDeletedAndReinsertedByItsNewRectangle) {
  std::mt19937 random(11);
  std::deque<TModelRect> rects;
  TRectTreeOfRects tree;
  for (int i = 0; i < 200; ++i) tree.Insert(&rects.emplace_back(RectTreeRandomRect(random)));
  tree.BoundsRect();
  TModelRect& moved = rects[17];
  // The rectangle is overwritten before the tree is told, so Reinsert has to find the shape
  // although its current rectangle no longer leads to the leaf that holds it.
  moved = ModelRect(5000, 5000, 5001, 5001);  // far from where it was placed
  tree.Reinsert(&moved);
  EXPECT_EQ(RectTreeSearch(tree, ModelRect(4999, 4999, 5002, 5002), rrmInside), (std::set<void*>{&moved}));
  TModelRect& gone = rects[40];
  gone = ModelRect(-300, -300, -299, -299);
  // Delete must also succeed after the rectangle has changed; the second call finds nothing and
  // returns false.
  EXPECT_TRUE(tree.Delete(&gone));
  EXPECT_FALSE(tree.Delete(&gone));
  // Of 200 shapes one is gone, and the reinserted one still counts once: 199.
  EXPECT_EQ(tree.Count(), 199);
}

TEST(RectTree, PlainDeleteKeepsEmptyNodesThatStillTakeInsertions) {
  std::mt19937 random(5);
  std::deque<TModelRect> rects;
  TRectTreeOfRects tree;
  for (int i = 0; i < 100; ++i) tree.Insert(&rects.emplace_back(RectTreeRandomRect(random)));
  tree.BoundsRect();
  const int32_t height = tree.LevelNumber();
  for (auto& r : rects) ASSERT_TRUE(tree.Delete(&r));
  EXPECT_EQ(tree.Count(), 0);
  // A plain delete never lowers the tree: its nodes stay, and only their bounds shrink, down to
  // empty.
  EXPECT_EQ(tree.LevelNumber(), height);
  EXPECT_TRUE(IsEmptyModelRect(tree.BoundsRect()));
  for (int i = 0; i < 30; ++i) tree.Insert(&rects[static_cast<size_t>(i)]);
  EXPECT_EQ(RectTreeSearch(tree, ModelRect(-1, -1, 2000, 2000), rrmInside).size(), 30u);
  // The minimum fill is not demanded here, since 30 shapes may be spread thinly over the nodes
  // left from 100.
  EXPECT_EQ(CheckRectTreeNode(tree, tree.Root(), tree.LevelNumber(), false), 30);
}

TEST(RectTree, FullDeleteRependsTheEntriesOfAnUnderfullLeaf) {
  std::mt19937 random(3);
  std::deque<TModelRect> rects;
  TRectTreeOfRects tree;
  tree.SetFullDelete(true);
  for (int i = 0; i < 16; ++i) tree.Insert(&rects.emplace_back(RectTreeRandomRect(random)));
  tree.BoundsRect();
  ASSERT_EQ(tree.LevelNumber(), 2);
  const auto* leaf = static_cast<const TRectTree::TRectNode*>(tree.Root()->Items[0]);
  // The entries are copied because each delete changes the leaf, and the last one may release it.
  std::vector<void*> entries(leaf->Items, leaf->Items + leaf->ItemCount);
  int32_t deleted = 0;
  while (static_cast<int32_t>(entries.size()) - deleted > 7) ASSERT_TRUE(tree.Delete(entries[deleted++]));
  // Seven entries are still enough. A leaf of 9, for example, takes two deletes to get there
  // without anything becoming pending.
  EXPECT_EQ(tree.PendingCount(), 0);
  ASSERT_TRUE(tree.Delete(entries[deleted++]));  // the leaf falls to 6 entries
  // With 6 entries the leaf is below the minimum, so it is dissolved and its shapes wait for the
  // next flush. They still count as held: for a leaf of 9, three deletes leave 16 - 3 = 13.
  EXPECT_EQ(tree.PendingCount(), 6);
  EXPECT_EQ(tree.Count(), 16 - deleted);
  EXPECT_EQ(tree.LevelNumber(), 1);  // the root had one child left
  const auto all = RectTreeSearch(tree, ModelRect(-1, -1, 2000, 2000), rrmInside);
  EXPECT_EQ(static_cast<int32_t>(all.size()), 16 - deleted);
  // The entries from index deleted onward are the six that were made pending; the search above
  // flushed them back into the tree.
  for (size_t i = static_cast<size_t>(deleted); i < entries.size(); ++i) EXPECT_TRUE(all.count(entries[i]));
  EXPECT_EQ(tree.PendingCount(), 0);
  // The root that took the last leaf's entries splits again when it fills.
  for (int i = 0; i < 40; ++i) tree.Insert(&rects.emplace_back(RectTreeRandomRect(random)));
  EXPECT_EQ(RectTreeSearch(tree, ModelRect(-1, -1, 2000, 2000), rrmInside).size(),
            static_cast<size_t>(56 - deleted));
  EXPECT_GE(tree.LevelNumber(), 2);
  EXPECT_EQ(CheckRectTreeNode(tree, tree.Root(), tree.LevelNumber(), true), 56 - deleted);
}

int RectTreeFreedShapes = 0;
struct TRectTreeOwnedShape : TObject {
  TModelRect Rect;
  // Counts every destruction, including those by the tests' own owners, so a test resets the
  // counter first and reads it while its owners are alive.
  ~TRectTreeOwnedShape() override { ++RectTreeFreedShapes; }
};
class TRectTreeOfObjects : public TRectTree {
 public:
  void GetShapeRect(void* Shape, TModelRect& Rect) override {
    // Shapes are inserted as TObject*, the type through which the tree deletes owned ones, so the
    // void* must go back through TObject* before the downcast.
    Rect = static_cast<TRectTreeOwnedShape*>(static_cast<TObject*>(Shape))->Rect;
  }
};

TEST(RectTree, ClearFreesOwnedShapesPendingAndPlacedDestroyFreesNone) {
  RectTreeFreedShapes = 0;
  // The owners are declared outside the inner block, so they outlive the tree and the zero below
  // reflects its destructor alone.
  std::vector<std::unique_ptr<TRectTreeOwnedShape>> kept;
  {
    TRectTreeOfObjects tree;
    for (int i = 0; i < 3; ++i) {
      kept.push_back(std::make_unique<TRectTreeOwnedShape>());
      kept.back()->Rect = ModelRect(i, i, i + 1, i + 1);
      tree.Insert(static_cast<TObject*>(kept.back().get()));
    }
  }
  EXPECT_EQ(RectTreeFreedShapes, 0);

  TRectTreeOfObjects tree;
  tree.SetOwnsShapes(true);
  for (int i = 0; i < 40; ++i) {
    auto* shape = new TRectTreeOwnedShape;
    shape->Rect = ModelRect(i, i, i + 1, i + 1);
    tree.Insert(static_cast<TObject*>(shape));
    // Flushing at i = 29 leaves 30 shapes placed and the later 10 pending, so Clear has to free
    // both kinds, 40 in all.
    if (i == 29) tree.BoundsRect();  // 30 placed, 10 pending
  }
  tree.Clear();
  EXPECT_EQ(RectTreeFreedShapes, 40);
  EXPECT_EQ(tree.Count(), 0);
  EXPECT_EQ(tree.LevelNumber(), 1);
}

// A shape whose rectangle cannot be had: the flush drops it and keeps the
// shapes it had not reached pending instead of losing them.
class TRectTreeWithFailingShape : public TRectTreeOfRects {
 public:
  // Null makes no shape fail, because a null shape is never inserted.
  void* Failing = nullptr;
  void GetShapeRect(void* Shape, TModelRect& Rect) override {
    if (Shape == Failing) throw Exception(QStringLiteral("нет прямоугольника"));
    TRectTreeOfRects::GetShapeRect(Shape, Rect);
  }
};

TEST(RectTree, FailedFlushKeepsTheShapesNotYetPlaced) {
  TModelRect rects[3] = {ModelRect(0, 0, 1, 1), ModelRect(2, 2, 3, 3), ModelRect(4, 4, 5, 5)};
  TRectTreeWithFailingShape tree;
  tree.Failing = &rects[1];
  // Inserting with the default overlay mode does not ask for a rectangle, so the failure surfaces
  // only at the flush.
  for (auto& r : rects) tree.Insert(&r);
  EXPECT_THROW(tree.BoundsRect(), Exception);  // placed in ascending order of address
  // rects[0] is placed, rects[1] throws and is dropped, and rects[2] is still pending: one placed
  // and one waiting make 2.
  EXPECT_EQ(tree.Count(), 2);
  EXPECT_EQ(tree.PendingCount(), 1);
  // This search flushes again and places rects[2]; the dropped shape is not tried a second time,
  // so nothing throws.
  EXPECT_EQ(RectTreeSearch(tree, ModelRect(-1, -1, 10, 10), rrmInside),
            (std::set<void*>{&rects[0], &rects[2]}));
}

// Many shapes flushed into an empty tree are packed at once: a failing
// shape is handled as a flush one at a time handles it, and a tree emptied
// by plain deletes is packed anew.
TEST(RectTree, PackedFlushKeepsTheShapesNotYetPlacedAndRefillsAnEmptiedTree) {
  std::mt19937 random(17);
  std::vector<TModelRect> rects;
  // All rectangles are created before the first insertion, since a growing vector would move them.
  for (int i = 0; i < 300; ++i) rects.push_back(RectTreeRandomRect(random));
  TRectTreeWithFailingShape tree;
  tree.Failing = &rects[100];
  for (auto& r : rects) tree.Insert(&r);
  EXPECT_THROW(tree.BoundsRect(), Exception);
  EXPECT_EQ(tree.Count(), 299);
  // Index 100 fails after 100 shapes have been taken, so 300 - 100 - 1 = 199 still wait, and the
  // count is 100 + 199 = 299.
  EXPECT_EQ(tree.PendingCount(), 199);
  std::set<void*> expected;
  for (auto& r : rects) {
    if (&r != tree.Failing) expected.insert(&r);
  }
  EXPECT_EQ(RectTreeSearch(tree, ModelRect(-1, -1, 2000, 2000), rrmInside), expected);
  EXPECT_EQ(CheckRectTreeNode(tree, tree.Root(), tree.LevelNumber(), false), 299);

  tree.Failing = nullptr;
  for (void* shape : expected) ASSERT_TRUE(tree.Delete(shape));
  EXPECT_EQ(tree.Count(), 0);
  for (auto& r : rects) {
    // Rewriting the rectangles is allowed here because the tree holds none of these shapes at this
    // point.
    r = RectTreeRandomRect(random);
    ASSERT_TRUE(tree.Insert(&r));
  }
  tree.BoundsRect();
  EXPECT_EQ(tree.PendingCount(), 0);
  // FullDelete is off, yet the minimum fill is demanded: a packed tree must fill every node below
  // the root with at least 7 entries.
  EXPECT_EQ(CheckRectTreeNode(tree, tree.Root(), tree.LevelNumber(), true), 300);
  const TModelRect region = ModelRect(200, 300, 500, 450);
  for (TRectInRectMode mode : {rrmInside, rrmInsideStrong, rrmIntersect, rrmTouch}) {
    std::set<void*> inRegion;
    for (auto& r : rects) {
      // The expected hits come from the same predicate applied to each shape directly, so any
      // difference lies in how the tree visits its nodes.
      if (ModelRectInRect(r, region, mode)) inRegion.insert(&r);
    }
    EXPECT_EQ(RectTreeSearch(tree, region, mode), inRegion) << int(mode);
  }
}

// Shapes deleted while they wait, some inserted again (one twice), are
// neither lost nor placed twice, through the dropping of deleted leftovers.
TEST(RectTree, PendingShapesDeletedAndInsertedAgainAreCountedAndPlacedOnce) {
  std::mt19937 random(23);
  std::vector<TModelRect> rects;
  for (int i = 0; i < 300; ++i) rects.push_back(RectTreeRandomRect(random));
  TRectTreeOfRects tree;
  for (auto& r : rects) ASSERT_TRUE(tree.Insert(&r));
  ASSERT_TRUE(tree.Insert(&rects[7]));  // waiting already: kept once
  // These deletes leave 50 shapes waiting against 250 removed ones, enough for the removed
  // leftovers in the waiting order to outnumber the live shapes.
  for (int i = 50; i < 300; ++i) ASSERT_TRUE(tree.Delete(&rects[size_t(i)]));
  EXPECT_FALSE(tree.Delete(&rects[60]));
  std::set<void*> expected;
  for (int i = 0; i < 50; ++i) expected.insert(&rects[size_t(i)]);
  // The 300 insertions name 200 distinct shapes, a hundred of them twice. With the 50 that were
  // never deleted, 250 must be waiting.
  for (int i = 100; i < 400; ++i) {
    void* shape = &rects[size_t(i % 200 + 100)];  // 100..299, then 100..199 again
    ASSERT_TRUE(tree.Insert(shape));
    expected.insert(shape);
  }
  EXPECT_EQ(tree.Count(), 250);
  EXPECT_EQ(tree.PendingCount(), 250);
  EXPECT_EQ(RectTreeSearch(tree, ModelRect(-1, -1, 2000, 2000), rrmInside), expected);
  EXPECT_EQ(tree.PendingCount(), 0);
  EXPECT_EQ(CheckRectTreeNode(tree, tree.Root(), tree.LevelNumber(), false), 250);

  // Packed straight from the waiting list (no count asked before): a shape
  // given twice is placed once, and the placed ones are known afterwards.
  TRectTreeOfRects packed;
  for (auto& r : rects) ASSERT_TRUE(packed.Insert(&r));
  ASSERT_TRUE(packed.Insert(&rects[3]));
  packed.BoundsRect();
  EXPECT_EQ(packed.PendingCount(), 0);
  EXPECT_EQ(CheckRectTreeNode(packed, packed.Root(), packed.LevelNumber(), false), 300);
  // Packing does not build the set of placed shapes, so the refusal and the deletes below depend
  // on it being made from the leaves on demand.
  EXPECT_EQ(packed.Count(), 300);
  EXPECT_FALSE(packed.Insert(&rects[5]));
  ASSERT_TRUE(packed.Delete(&rects[5]));
  EXPECT_FALSE(packed.Delete(&rects[5]));
  EXPECT_EQ(packed.Count(), 299);
  EXPECT_EQ(RectTreeSearch(packed, ModelRect(-1, -1, 2000, 2000), rrmInside).size(), 299u);
}

TEST(RectTree, PointTreeFindsPointsOnTheRegionEdge) {
  TPointTreeOfPoints tree;
  std::deque<TModelPoint> points;
  // The grid has 11 by 11 points. The region 2..4 covers 3 by 3 of them, and all but the centre
  // lie on its border, so nine hits show that rrmInside includes the border.
  for (int x = 0; x <= 10; ++x) {
    for (int y = 0; y <= 10; ++y) tree.Insert(&points.emplace_back(ModelPoint(x, y)));
  }
  QList<void*> found;
  tree.RegionSearch(ModelRect(2, 2, 4, 4), found, rrmInside);
  EXPECT_EQ(found.size(), 9);
  EXPECT_TRUE(SameModelRects(tree.BoundsRect(), ModelRect(0, 0, 10, 10)));
}

// Brute force against the tree over a reproducible run of inserts, moves and
// deletes, in both delete modes.
void CheckRectTreeAgainstScan(TRectTreeOfRects& Tree, std::vector<TModelRect>& Rects,
                              const std::vector<char>& Present, std::mt19937& Random,
                              const char* Phase) {
  SCOPED_TRACE(Phase);
  TModelRect all = EmptyModelRect;
  int32_t count = 0;
  for (size_t i = 0; i < Rects.size(); ++i) {
    if (!Present[i]) continue;
    all = UnionModelRects(all, Rects[i]);
    ++count;
  }
  // The count is asked before the flush, so shapes still pending must be included in it.
  // BoundsRect then places them, which the node walk below needs to see them all.
  EXPECT_EQ(Tree.Count(), count);
  EXPECT_TRUE(SameModelRects(Tree.BoundsRect(), all));
  EXPECT_EQ(CheckRectTreeNode(Tree, Tree.Root(), Tree.LevelNumber(), Tree.FullDelete()), count);
  // Regions start from -50 to 1050 and may have zero size, so some reach past the shapes and some
  // shrink to a line or a point.
  std::uniform_int_distribution<int> pos(-50, 1050), size(0, 150);
  const size_t n = Rects.size();
  const TModelRect* rects = Rects.data();
  const char* present = Present.data();
  for (int q = 0; q < 100; ++q) {
    const double x = pos(Random), y = pos(Random);
    const TModelRect region = ModelRect(x, y, x + size(Random), y + size(Random));
    for (TRectInRectMode mode : {rrmInside, rrmIntersect, rrmTouch}) {
      std::set<void*> expected;
      for (size_t i = 0; i < n; ++i) {
        if (present[i] && ModelRectInRect(rects[i], region, mode)) expected.insert(&Rects[i]);
      }
      ASSERT_EQ(RectTreeSearch(Tree, region, mode), expected) << "mode " << int(mode) << " query " << q;
      // ExistsInRegion has to agree with the full search, including its answer for regions without
      // any hit.
      ASSERT_EQ(Tree.ExistsInRegion(region, mode), !expected.empty());
    }
  }
}

TEST(RectTree, AgreesWithBruteForceThroughInsertsMovesAndDeletes) {
  for (bool fullDelete : {false, true}) {
    SCOPED_TRACE(fullDelete ? "full delete" : "plain delete");
    // The seed is fixed inside the loop, so both delete modes start from the same random sequence.
    std::mt19937 random(20261213);
    std::vector<TModelRect> rects;
    rects.reserve(10000);  // the shapes' addresses must stay put
    // Runs parallel to rects by index. The element type is char because the scan takes data(),
    // which std::vector<bool> does not provide.
    std::vector<char> present;
    TRectTreeOfRects tree;
    tree.SetRandomSeed(42);
    tree.SetFullDelete(fullDelete);
    for (int i = 0; i < 10000; ++i) {
      ASSERT_TRUE(tree.Insert(&rects.emplace_back(RectTreeRandomRect(random))));
      present.push_back(true);
    }
    CheckRectTreeAgainstScan(tree, rects, present, random, "inserted");
    std::uniform_int_distribution<size_t> pick(0, rects.size() - 1);
    for (int i = 0; i < 3000; ++i) {
      const size_t k = pick(random);
      rects[k] = RectTreeRandomRect(random);
      tree.Reinsert(&rects[k]);
      // Flushes happen at i = 0, 500 and so on up to 2500. Between them a shape may be picked
      // while it is still pending from an earlier move, which takes Reinsert through the waiting
      // list instead of the leaves.
      if (i % 500 == 0) tree.BoundsRect();  // moves between flushes and before them
    }
    CheckRectTreeAgainstScan(tree, rects, present, random, "moved");
    for (int i = 0; i < 7000; ++i) {
      const size_t k = pick(random);
      // Picks may repeat, so a shape already deleted comes up again; Delete must then return
      // false, exactly as present records.
      ASSERT_EQ(tree.Delete(&rects[k]), static_cast<bool>(present[k]));
      present[k] = false;
      if (i % 2500 == 0) CheckRectTreeAgainstScan(tree, rects, present, random, "deleting");
    }
    CheckRectTreeAgainstScan(tree, rects, present, random, "deleted");
    for (int i = 0; i < 3000; ++i) {
      const size_t k = pick(random);
      // Shapes still in the tree are skipped: giving one a new rectangle without reinserting it
      // would leave its leaf entry out of date.
      if (!present[k]) {
        rects[k] = RectTreeRandomRect(random);
        ASSERT_TRUE(tree.Insert(&rects[k]));
        present[k] = true;
      }
    }
    CheckRectTreeAgainstScan(tree, rects, present, random, "inserted again");
  }
}

}  // namespace
}  // namespace tavex
