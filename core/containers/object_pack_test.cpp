#include "core/containers/object_pack.h"

#include <gtest/gtest.h>

#include "core/containers/test_support.h"

#include <set>

namespace tavex {
namespace {

TEST(ObjectPack, OwnedKeysAreFreedOnceWhicheverNodeTheyLeave) {
  std::multiset<int> freed;
  {
    TObjectPack pack(true, false, true);
    std::vector<TTracked*> objects;
    for (int i = 0; i < 40; ++i) {
      objects.push_back(new TTracked(&freed, i));
      // The auxiliary objects are owned too, with ids from 100.
      pack.AddAuxObject(objects.back(), new TTracked(&freed, 100 + i), false);
    }
    EXPECT_EQ(pack.Add(objects[0], false), nullptr);
    // Removals in a scattered order move successors' entries into inner nodes.
    for (int i = 0; i < 40; i += 3) {
      EXPECT_TRUE(pack.Remove(objects[i], true));
      EXPECT_EQ(freed.count(i), 1u);
      EXPECT_EQ(freed.count(100 + i), 1u);
      EXPECT_EQ(pack.CheckTree().toStdString(), "");
    }
    EXPECT_EQ(freed.size(), 2u * 14);
    for (int i = 1; i < 40; i += 3) EXPECT_EQ(static_cast<TTracked*>(pack.AuxObjectOf(objects[i]))->Id, 100 + i);
  }
  EXPECT_EQ(freed.size(), 80u);
  for (int id : freed) EXPECT_EQ(freed.count(id), 1u) << id;
}

TEST(ObjectPack, ExtractKeepsTheObjectAlive) {
  std::multiset<int> freed;
  TObjectPack pack(true);
  auto* a = new TTracked(&freed, 1);
  auto* b = new TTracked(&freed, 2);
  pack.Add(a, false);
  pack.Add(b, false);
  EXPECT_EQ(pack.Extract(a), a);
  EXPECT_EQ(pack.Extract(a), nullptr);
  EXPECT_TRUE(pack.OwnsObjects());
  EXPECT_TRUE(freed.empty());
  delete a;
  pack.ExtractAll();
  EXPECT_TRUE(pack.IsEmpty());
  EXPECT_EQ(freed, std::multiset<int>{1});
  delete b;
}

TEST(ObjectPack, DuplicatesOnlyWithoutOwnership) {
  TObject o;
  TObjectPack pack;
  pack.Add(&o, true);
  pack.Add(&o, true);
  EXPECT_EQ(pack.Count(), 2);
  EXPECT_TRUE(pack.Remove(&o, true));
  EXPECT_TRUE(pack.IsEmpty());
}

TEST(ObjectPack, AddFromMovesEntriesBetweenOwningPacks) {
  std::multiset<int> freed;
  {
    TObjectPack target(true, false, true);
    auto* shared = new TTracked(&freed, 1);
    target.Add(shared, false);
    {
      TObjectPack source(true, false, true);
      source.Add(shared, false);  // already in the target: refused there, not freed
      source.AddAuxObject(new TTracked(&freed, 2), new TTracked(&freed, 3), false);
      target.AddFrom(&source, true);
      EXPECT_TRUE(source.IsEmpty());
      EXPECT_TRUE(source.OwnsObjects());
      EXPECT_TRUE(source.OwnsAuxObjects());
    }
    EXPECT_TRUE(freed.empty());
    EXPECT_EQ(target.Count(), 2);
    target.AddFrom(nullptr, false);
    QList<TObject*> aux;
    target.AuxObjectsToList(&aux);
    EXPECT_EQ(aux.count(nullptr), 1);
    EXPECT_EQ(target.FindAuxObject(aux.at(0) ? aux.at(0) : aux.at(1)), target.NodeAt(aux.at(0) ? 0 : 1));
  }
  EXPECT_EQ(freed, (std::multiset<int>{1, 2, 3}));
}

TEST(ObjectPack, NonOwningCopyAndEquality) {
  TObject a, b, x;
  TObjectPack one, two;
  one.AddAuxObject(&a, &x, false);
  one.Add(&b, false);
  two.AddFrom(&one, false);
  EXPECT_EQ(one.Count(), 2);  // a pack that does not own keeps its entries
  EXPECT_TRUE(one.Equals(&two));
  two.SetAuxObjects(two.IndexOf(&a), nullptr);
  EXPECT_FALSE(one.Equals(&two));
  EXPECT_EQ(one.AuxObjectOf(&a), &x);
  QList<TObject*> keys;
  one.ObjectsToList(&keys);
  EXPECT_EQ(keys.size(), 2);
  EXPECT_EQ(one.FirstObject(), keys.first());
  EXPECT_EQ(one.LastObject(), keys.last());
  EXPECT_THROW(one.Objects(2), EPackError);
}

TEST(ObjectPack, TypedKeys) {
  struct TFigure : TObject {
    int Tag = 7;
  };
  TFigure f;
  TObjectPackOf<TFigure> pack;
  pack.Add(&f, false);
  EXPECT_EQ(pack.Objects(0)->Tag, 7);
  EXPECT_EQ(pack.FirstObject(), &f);
}

TEST(CombineSelection, ObjectSelectionModes) {
  TObject o1, o2, o3;
  struct TCase {
    Qt::KeyboardModifiers Shift;
    std::set<TObject*> Expected;
  };
  const TCase cases[] = {
      {Qt::ControlModifier, {&o1, &o3}},
      {Qt::AltModifier, {&o1}},
      {Qt::ShiftModifier, {&o1, &o2, &o3}},
      {Qt::NoModifier, {&o2, &o3}},
  };
  for (const auto& c : cases) {
    TObjectPack target, source;
    target.Add(&o1, false);
    target.Add(&o2, false);
    source.Add(&o2, false);
    source.Add(&o3, false);
    CombineSelection(&target, &source, c.Shift);
    QList<TObject*> result;
    target.ObjectsToList(&result);
    EXPECT_EQ(std::set<TObject*>(result.begin(), result.end()), c.Expected) << int(c.Shift);
    EXPECT_EQ(static_cast<size_t>(result.size()), c.Expected.size());
  }
}

}  // namespace
}  // namespace tavex
