#pragma once
// The process-wide lists that link compositions, pages and map windows
// without each knowing the others: the live compositions, the extender
// classes per composition class, and the guard set of the compositions and
// pages whose content is being drawn right now. Each list is made on first
// use; FinalizeCompositionLists frees them at shutdown (a list asked for
// after that starts empty again).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/containers/packs.h"

namespace tavex {

class TComposition;
class TCompositionExtender;

// The class reference of an extender: its maker, which may decline (nil).
using TCompositionExtenderCreate = std::function<std::unique_ptr<TCompositionExtender>(TComposition* Composition)>;
// The class reference of a composition for the extender registry: an entry
// applies to every composition for which it answers true (the class and its
// descendants, see CompositionClassOf in composition.h).
using TCompositionClassTest = std::function<bool(const TComposition* Composition)>;

// The live compositions in the order they were made; it owns nothing. A
// composition adds itself at the end of its constructor and removes itself
// first thing in its destructor.
class TCompositionList {
 public:
  int32_t Count() const { return int32_t(FItems.size()); }
  // Raises EListError for a bad index.
  TComposition* Items(int32_t Index) const;
  // -1 when not listed.
  int32_t IndexOf(const TComposition* Composition) const;
  bool Contains(const TComposition* Composition) const { return IndexOf(Composition) >= 0; }
  // Appends; a composition already listed stays where it is.
  void Add(TComposition* Composition);
  // Nothing when not listed.
  void Remove(const TComposition* Composition);

  // A copy to walk while compositions may come and go.
  std::vector<TComposition*> ToVector() const { return FItems; }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::vector<TComposition*> FItems;
};

TCompositionList& CompositionList();

struct TCompositionExtenderEntry {
  TCompositionClassTest CompositionClass;
  TCompositionExtenderCreate ExtenderClass;
};

// Pairs (composition class, extender class) in registration order. A new
// composition makes an extender for every entry that applies to it.
class TCompositionExtenderRegistry {
 public:
  int32_t Count() const { return int32_t(FEntries.size()); }
  // Raises EListError for a bad index.
  const TCompositionExtenderEntry& Items(int32_t Index) const;
  // Entries missing either part are ignored.
  void Register(TCompositionClassTest CompositionClass, TCompositionExtenderCreate ExtenderClass);
  void Clear() { FEntries.clear(); }

  auto begin() const { return FEntries.begin(); }
  auto end() const { return FEntries.end(); }

 private:
  std::vector<TCompositionExtenderEntry> FEntries;
};

TCompositionExtenderRegistry& CompositionExtenderRegistry();

// The compositions and pages whose content is being updated right now, by
// address (a composition passes its TComposition*, a page its
// TCompositionPage*); owns nothing.
TPointerPack& ContentUpdateGuard();

// Enters Object into the guard set for the life of the scope. When Object is
// already in it (an update of itself from inside its own update), Entered()
// is false and the caller reports its update as finished without drawing.
// The object leaves the set when the scope ends, by exception too.
class TContentUpdateScope {
 public:
  explicit TContentUpdateScope(const void* Object);
  ~TContentUpdateScope();
  TContentUpdateScope(const TContentUpdateScope&) = delete;
  TContentUpdateScope& operator=(const TContentUpdateScope&) = delete;

  bool Entered() const { return FEntered; }

 private:
  void* FObject;
  bool FEntered;
};

// Frees the registry, the composition list and then the guard set; a second
// call does nothing. Run by the map-window unit when it stops.
void FinalizeCompositionLists();

}  // namespace tavex
