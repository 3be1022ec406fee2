#pragma once
// Shells of a point set: the convex hull ring and the points ordered around a
// centre. The result storage comes from a caller-supplied allocator (given
// the number of points and its data); without one the storage already in the
// result argument is filled, and a missing storage receives nothing.

#include "core/geometry/records.h"

namespace tavex {

// Returns room for Count points.
using TShellAllocator = TModelPoint* (*)(int32_t Count, void* AllocatorData);

// The allocator that sizes the TModelPointDynArray passed as AllocatorData.
TModelPoint* DynArrayShellAllocator(int32_t Count, void* AllocatorData);

// The convex hull as a clockwise ring (Y up) starting at the point of least
// X (least Y among those), collinear points dropped, the first point not
// repeated. One or two points give three: (P0, P0, P0) or (P0, P1, P1);
// collinear points give (first, last, first) of the sorted points. Raises
// Exception "Неверное количество точек для построения оболочки" for
// Count < 1.
void ConvexHull(int32_t Count, const TModelPoint* Points, int32_t& HullCount, TModelPoint*& Hull,
                TShellAllocator Allocator, void* AllocatorData);
TModelPointDynArray ConvexHullArray(const TModelPointDynArray& Points);

// The points ordered counter-clockwise by their direction from Center (the
// mean of the points when Center is null), from just above −π up to π;
// points of one direction keep their order. One or two points give three as
// for ConvexHull. Raises the same exception for Count < 1.
void AngularShell(const TModelPoint* Center, int32_t Count, const TModelPoint* Points,
                  int32_t& ShellCount, TModelPoint*& Shell, TShellAllocator Allocator,
                  void* AllocatorData);
TModelPointDynArray AngularShellArray(const TModelPoint* Center, const TModelPointDynArray& Points);

}  // namespace tavex
