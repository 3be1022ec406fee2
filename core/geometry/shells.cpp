#include "core/geometry/shells.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "core/geometry/polylines.h"
#include "core/angles/directions.h"

namespace tavex {

namespace {

[[noreturn]] void RaiseBadCount() {
  throw Exception(QStringLiteral("Неверное количество точек для построения оболочки"));
}

// NaN sorts as +∞, so that the order stays a strict weak ordering.
double SortKey(double V) { return std::isnan(V) ? std::numeric_limits<double>::infinity() : V; }

TModelPoint* Storage(int32_t Count, TModelPoint*& Result, TShellAllocator Allocator,
                     void* AllocatorData) {
  if (Allocator != nullptr) Result = Allocator(Count, AllocatorData);
  return Result;
}

// One or two points: (P0, P0, P0) or (P0, P1, P1).
void SmallShell(int32_t Count, const TModelPoint* Points, int32_t& ResultCount,
                TModelPoint*& Result, TShellAllocator Allocator, void* AllocatorData) {
  ResultCount = 3;
  TModelPoint* out = Storage(3, Result, Allocator, AllocatorData);
  if (out == nullptr) return;
  out[0] = Points[0];
  out[1] = Points[Count - 1];
  out[2] = Points[Count - 1];
}

// One monotone chain over the sorted points: the middle of the last three is
// dropped while Drops(first, middle, last) holds.
template <class DropTest>
TModelPointDynArray Chain(const TModelPointDynArray& Sorted, DropTest Drops) {
  TModelPointDynArray chain;
  chain.reserve(Sorted.size());
  for (const TModelPoint& p : Sorted) {
    chain.push_back(p);
    while (chain.size() >= 3 && Drops(chain[chain.size() - 3], chain[chain.size() - 2], p)) {
      chain.erase(chain.end() - 2);
    }
  }
  return chain;
}

}  // namespace

TModelPoint* DynArrayShellAllocator(int32_t Count, void* AllocatorData) {
  auto* array = static_cast<TModelPointDynArray*>(AllocatorData);
  if (array == nullptr) return nullptr;
  array->resize(size_t(std::max(Count, 0)));
  return array->data();
}

void ConvexHull(int32_t Count, const TModelPoint* Points, int32_t& HullCount, TModelPoint*& Hull,
                TShellAllocator Allocator, void* AllocatorData) {
  if (Count < 1 || Points == nullptr) RaiseBadCount();
  if (Count <= 2) return SmallShell(Count, Points, HullCount, Hull, Allocator, AllocatorData);

  // Ordered by X and then by Y: with X alone, points sharing the least or
  // greatest X could start a chain in the middle of a vertical side and lose
  // a corner of the hull.
  TModelPointDynArray sorted(Points, Points + Count);
  std::sort(sorted.begin(), sorted.end(), [](const TModelPoint& a, const TModelPoint& b) {
    const double ax = SortKey(a.X), bx = SortKey(b.X);
    return ax < bx || (ax == bx && SortKey(a.Y) < SortKey(b.Y));
  });

  const TModelPointDynArray upper = Chain(sorted, IsClockwiseOrCollinear);
  const TModelPointDynArray lower = Chain(sorted, IsCounterClockwiseOrCollinear);

  const size_t total = upper.size() + lower.size();
  HullCount = std::max(int32_t(total) - 2, 3);
  TModelPoint* out = Storage(HullCount, Hull, Allocator, AllocatorData);
  if (out == nullptr) return;
  if (total < 5) {  // all points on one line
    out[0] = upper.front();
    out[1] = upper.back();
    out[2] = sorted.front();
    return;
  }
  int32_t k = 0;
  for (const TModelPoint& p : upper) out[k++] = p;
  for (size_t i = lower.size() - 2; i >= 1; --i) out[k++] = lower[i];
}

TModelPointDynArray ConvexHullArray(const TModelPointDynArray& Points) {
  TModelPointDynArray result;
  int32_t count = 0;
  TModelPoint* storage = nullptr;
  ConvexHull(int32_t(Points.size()), Points.data(), count, storage, DynArrayShellAllocator,
             &result);
  return result;
}

void AngularShell(const TModelPoint* Center, int32_t Count, const TModelPoint* Points,
                  int32_t& ShellCount, TModelPoint*& Shell, TShellAllocator Allocator,
                  void* AllocatorData) {
  if (Count < 1 || Points == nullptr) RaiseBadCount();
  const TModelPoint center = Center != nullptr ? *Center : PointsMean(Points, Count - 1);
  if (Count <= 2) return SmallShell(Count, Points, ShellCount, Shell, Allocator, AllocatorData);

  ShellCount = Count;
  TModelPoint* out = Storage(Count, Shell, Allocator, AllocatorData);
  if (out == nullptr) return;
  // The true direction from the centre; a point at the centre itself has
  // the direction 0.
  std::vector<double> keys(static_cast<size_t>(Count));
  std::vector<int32_t> order(static_cast<size_t>(Count));
  for (int32_t i = 0; i < Count; ++i) {
    keys[i] = SortKey(std::atan2(Points[i].Y - center.Y, Points[i].X - center.X));
  }
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return keys[a] < keys[b]; });
  // The points go through a copy: the caller's storage may be Points itself.
  const TModelPointDynArray source(Points, Points + Count);
  for (int32_t i = 0; i < Count; ++i) out[i] = source[order[i]];
}

TModelPointDynArray AngularShellArray(const TModelPoint* Center, const TModelPointDynArray& Points) {
  TModelPointDynArray result;
  int32_t count = 0;
  TModelPoint* storage = nullptr;
  AngularShell(Center, int32_t(Points.size()), Points.data(), count, storage,
               DynArrayShellAllocator, &result);
  return result;
}

}  // namespace tavex
