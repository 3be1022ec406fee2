// The typed value packs: keys, distances and the operations over whole packs.
#include "core/containers/packs.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/containers/guid_pack.h"
#include "core/containers/model_point_pack.h"
#include "core/containers/record_pack.h"

namespace tavex {
namespace {

// Copies the keys in iteration order, so comparing the result with a vector checks order and
// duplicates as well as membership.
std::vector<int32_t> Keys(const TIntegerPack& Pack) {
  return std::vector<int32_t>(Pack.begin(), Pack.end());
}

TEST(IntegerPack, WholePackOperations) {
  TIntegerPack a, b;
  TObject o;
  // The keys go in unsorted, and 2 comes last with its object, so the expected 1, 2, 3, 4 must
  // come from the pack's own ordering.
  for (int v : {4, 1, 3}) a.Add(v, false);
  a.AddObject(2, &o, false);
  EXPECT_EQ(a.MinValue(), 1);
  EXPECT_EQ(a.MaxValue(), 4);
  EXPECT_EQ(a.ObjectOf(2), &o);
  EXPECT_EQ(a.ObjectOf(9), nullptr);
  // A null node reads as the default key, here 0, so the result alone can't tell a missing node
  // from a stored 0.
  EXPECT_EQ(a.NodeValue(nullptr), 0);

  b.AddFrom(nullptr, true);
  EXPECT_TRUE(b.IsEmpty());
  b.AddFrom(&a, false);
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_FALSE(a.Equals(nullptr));
  // SetObjects takes an index, not a key: key 2 stands at index 1 among 1, 2, 3, 4.
  b.SetObjects(b.IndexOf(2), nullptr);
  EXPECT_FALSE(a.Equals(&b));  // same keys, another object

  QList<int32_t> values;
  a.ValuesToList(&values);
  EXPECT_EQ(values, (QList<int32_t>{1, 2, 3, 4}));
  QList<TObject*> objects;
  a.ObjectsToList(&objects);
  // The objects come in key order, parallel to the values, with null for keys added without one;
  // key 2 is second, and so is its object.
  EXPECT_EQ(objects, (QList<TObject*>{nullptr, &o, nullptr, nullptr}));
  TIntegerPack empty;
  EXPECT_EQ(empty.MinValue(), 0);
}

TEST(IntegerPack, NearestDistancesDoNotOverflow) {
  TIntegerPack ints;
  ints.Add(std::numeric_limits<int32_t>::min(), false);
  ints.Add(std::numeric_limits<int32_t>::max(), false);
  // From 1 the upper end is 2147483646 away and the lower end 2147483649. The second distance
  // doesn't fit in int32_t, and wrapping would make the wrong end look nearer.
  EXPECT_EQ(ints.NodeValue(ints.FindNode(1, true)), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(ints.NodeValue(ints.FindNode(-2, true)), std::numeric_limits<int32_t>::min());

  TInt64Pack longs;
  longs.Add(std::numeric_limits<int64_t>::min(), false);
  longs.Add(std::numeric_limits<int64_t>::max(), false);
  longs.Add(0, false);
  // Index 1 is key 0, between the two extremes. Left in place, it would be the nearest key to both
  // probes below and the wide distances would decide nothing.
  longs.Delete(1);
  // The distances are 2^63 - 2 up and 2^63 + 1 down; the latter is beyond int64_t.
  EXPECT_EQ(longs.NodeValue(longs.FindNode(1, true)), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(longs.NodeValue(longs.FindNode(-1, true)), std::numeric_limits<int64_t>::min());
}

TEST(DoublePack, ExactKeysAndNearest) {
  TDoublePack pack;
  pack.Add(1.0, false);
  // Neighbouring doubles just above 1.0 are about 2.2e-16 apart, so the sum really is another
  // value. A refused duplicate would return null.
  EXPECT_NE(pack.Add(1.0 + 1e-15, false), nullptr);  // exact comparison: another key
  pack.Add(2.5, false);
  EXPECT_EQ(pack.Count(), 3);
  EXPECT_DOUBLE_EQ(pack.NodeValue(pack.FindNode(2.0, true)), 2.5);
  // A probe below every key must settle on the first one, 8 away.
  EXPECT_DOUBLE_EQ(pack.NodeValue(pack.FindNode(-7.0, true)), 1.0);
}

TEST(PointerPack, AddressesInOrder) {
  int cells[3];
  TPointerPack pack;
  EXPECT_EQ(pack.FirstValue(), nullptr);
  // The list is out of order and names cells[0] twice. Array elements have rising addresses, so
  // the expected order is known, and refusing the repeat leaves three keys.
  const QList<void*> list{&cells[2], &cells[0], &cells[1], &cells[0]};
  pack.AddFromList(&list, false);
  EXPECT_EQ(pack.Count(), 3);
  EXPECT_EQ(pack.FirstValue(), &cells[0]);
  EXPECT_EQ(pack.LastValue(), &cells[2]);
  EXPECT_EQ(pack.IndexOf(&cells[1]), 1);
}

TEST(ModelPointPack, ToleranceOrStrongComparison) {
  TModelPointPack tolerant(false), strong(true);
  for (TModelPointPack* p : {&tolerant, &strong}) {
    p->Add({1, 1}, false);
    // The offset of 1e-13 is large enough to change the double, yet within the tolerance, so the
    // same two adds give one point or two depending on the constructor argument.
    p->Add({1 + 1e-13, 1}, false);
  }
  EXPECT_EQ(tolerant.Count(), 1);
  EXPECT_EQ(strong.Count(), 2);
  EXPECT_TRUE(tolerant.Exists({1, 1 - 1e-13}));

  // Ordered by X, then Y; the nearest by Euclidean distance.
  TModelPointPack pack(true);
  for (TModelPoint p : {TModelPoint{0, 0}, {0, 10}, {5, 0}, {10, 10}}) pack.Add(p, false);
  EXPECT_EQ(pack.IndexOf({0, 10}), 1);
  // The squared distances from (4, 1) are 17 to (0, 0), 97 to (0, 10), 2 to (5, 0) and 117 to (10,
  // 10), so the third point in order wins.
  const TModelPoint near = pack.NodeValue(pack.FindNode({4, 1}, true));
  EXPECT_EQ(near.X, 5);
  EXPECT_EQ(pack.NodeValue(nullptr).X, 0);

  // AddFrom takes the points without their objects; Equals is tolerant unless strong.
  TObject o;
  TModelPointPack a(false), b(false);
  a.AddObject({2, 2}, &o, false);
  b.AddFrom(&a, false);
  EXPECT_EQ(b.ObjectOf({2, 2}), nullptr);
  b.SetObjects(0, &o);
  b.Clear();
  // Same object, but X is off by 1e-13, so equality here depends on the tolerant comparison of
  // points.
  b.AddObject({2 + 1e-13, 2}, &o, false);
  EXPECT_TRUE(a.Equals(&b));
}

TEST(GuidPack, SignedHalvesOrBytesInMemoryOrder) {
  const TGUID zero = "{00000000-0000-0000-0000-000000000000}"_guid;
  const TGUID one = "{00000000-0000-0000-0000-000000000001}"_guid;
  const TGUID negative = "{00000000-0000-8000-0000-000000000000}"_guid;
  TGuidPack halves;
  TPack<TGUID> bytes;
  for (const TGUID& g : {one, negative, zero}) {
    halves.Add(g, false);
    bytes.Add(g, false);
  }
  // The 80 byte sets the top bit of the key's first half, which makes that half a negative signed
  // number and puts it before zero.
  EXPECT_EQ(halves.Values(0), negative);
  EXPECT_EQ(halves.Values(1), zero);
  EXPECT_EQ(halves.Values(2), one);
  // As unsigned bytes the 80 of the third group puts it last.
  EXPECT_EQ(bytes.Values(0), zero);
  EXPECT_EQ(bytes.Values(2), negative);

  // Preset to a nonzero value so that any write through the null node would show.
  TGUID out = one;
  halves.NodeValue(nullptr, out);
  EXPECT_EQ(out, one);
  EXPECT_EQ(halves.Add(zero, false), nullptr);
}

TEST(RecordPack, BytesOrOnCompare) {
  try {
    TRecordPack bad(0);
    // Reached only if the constructor accepts a size of 0 without throwing.
    ADD_FAILURE();
  } catch (const EPackError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Размер записи должен быть положительным"));
  }

  TRecordPack bytes(4);
  // The first byte decides, 0 before 1, so low sorts first although its other bytes are 0xFF.
  const uint8_t high[4] = {1, 0, 0, 0}, low[4] = {0, 0xFF, 0xFF, 0xFF};
  bytes.Add(high, false);
  bytes.Add(low, false);
  uint8_t out[4] = {9, 9, 9, 9};
  bytes.ValueByIndex(0, out);
  EXPECT_EQ(std::memcmp(out, low, 4), 0);
  bytes.NodeValue(nullptr, out);
  EXPECT_EQ(std::memcmp(out, low, 4), 0);  // untouched

  struct TPair {
    int32_t Key;
    int32_t Payload;
  };
  TRecordPack byKey(sizeof(TPair), [](const void* A, const void* B, int32_t& Compare) {
    // Only Key takes part, so records with different payloads can be duplicates. The keys here are
    // small, so the difference can't overflow.
    Compare = static_cast<const TPair*>(A)->Key - static_cast<const TPair*>(B)->Key;
  });
  for (TPair p : {TPair{3, 30}, {1, 10}, {2, 20}}) byKey.Add(&p, false);
  TPair probe{2, 0};
  EXPECT_EQ(byKey.IndexOf(&probe), 1);
  // The probe carries payload 0, so reading back 20 shows that the stored record was copied out.
  TPair found{};
  byKey.NodeValue(byKey.FindNode(&probe), &found);
  EXPECT_EQ(found.Payload, 20);
  TPair dup{2, 99};
  EXPECT_EQ(byKey.Add(&dup, false), nullptr);

  // The copy gets the same comparison, since Equals judges records by the comparison of the pack
  // it is called on.
  TRecordPack copy(sizeof(TPair), byKey.OnCompare());
  copy.AddFrom(&byKey, false);
  EXPECT_TRUE(copy.Equals(&byKey));
  // Records of 8 and 4 bytes: the size check answers before any record is compared.
  EXPECT_FALSE(copy.Equals(&bytes));
  // Records of another size would be read past their end.
  EXPECT_THROW(copy.AddFrom(&bytes, false), EPackError);

  std::vector<int32_t> keys;
  byKey.Enumerate(TRecordPack::TMethod([&](const void* V, TObject*) { keys.push_back(static_cast<const TPair*>(V)->Key); }),
                  true);
  EXPECT_EQ(keys, (std::vector<int32_t>{3, 2, 1}));
}

TEST(CombineSelection, IntegerSelectionModes) {
  struct TCase {
    Qt::KeyboardModifiers Shift;
    std::vector<int32_t> Expected;
  };
  // The target starts as {1, 2} and the source as {2, 3}. Ctrl, for example, drops the shared 2
  // and adds 3, giving {1, 3}.
  const TCase cases[] = {
      {Qt::ControlModifier, {1, 3}},
      {Qt::AltModifier, {1}},
      {Qt::ShiftModifier, {1, 2, 3}},
      {Qt::NoModifier, {2, 3}},
      {Qt::ShiftModifier | Qt::ControlModifier, {1, 2, 3}},  // Shift is tested first
  };
  for (const auto& c : cases) {
    TIntegerPack target, source;
    target.Add(1, false);
    target.Add(2, false);
    source.Add(2, false);
    source.Add(3, false);
    int changes = 0;
    // Attached after the setup adds, so it counts only what CombineSelection reports: one change,
    // however many keys move.
    target.OnChange = [&](TCustomPack*) { ++changes; };
    CombineSelection(&target, &source, c.Shift);
    EXPECT_EQ(Keys(target), c.Expected) << int(c.Shift);
    EXPECT_EQ(changes, 1);
  }
  // The same pack as target and source.
  TIntegerPack self;
  self.Add(5, false);
  // Replacing clears the target first, so 5 survives only because the source keys were copied
  // before that.
  CombineSelection(&self, &self, Qt::NoModifier);
  EXPECT_EQ(Keys(self), std::vector<int32_t>{5});
  CombineSelection(&self, &self, Qt::ControlModifier);
  EXPECT_TRUE(self.IsEmpty());
}

}  // namespace
}  // namespace tavex
