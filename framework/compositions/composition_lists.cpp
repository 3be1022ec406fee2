/*
 * Keeps three process-wide objects, each in a function-local static holder that an accessor fills
 * on first use. The holders are separate from the accessors so that FinalizeCompositionLists can
 * reset them without creating anything, and a later accessor call simply builds a new empty
 * object. TContentUpdateScope is the piece with behaviour: it puts an address into the guard set
 * and takes it out again only if it was the one that put it there.
 */
#include "framework/compositions/composition_lists.h"

#include <algorithm>

#include "platform/system/exception.h"

namespace tavex {

namespace {

std::unique_ptr<TCompositionList>& CompositionListHolder() {
  static std::unique_ptr<TCompositionList> list;
  return list;
}

std::unique_ptr<TCompositionExtenderRegistry>& ExtenderRegistryHolder() {
  static std::unique_ptr<TCompositionExtenderRegistry> registry;
  return registry;
}

std::unique_ptr<TPointerPack>& ContentUpdateGuardHolder() {
  static std::unique_ptr<TPointerPack> guard;
  return guard;
}

}  // namespace

// ---------------------------------------------------------------------------
// TCompositionList

TComposition* TCompositionList::Items(int32_t Index) const {
  // The sign is tested before the cast, since -1 as size_t would become a huge offset.
  if (Index < 0 || Index >= Count()) ThrowListIndexError(Index);
  return FItems[size_t(Index)];
}

int32_t TCompositionList::IndexOf(const TComposition* Composition) const {
  auto found = std::find(FItems.begin(), FItems.end(), Composition);
  return found == FItems.end() ? -1 : int32_t(found - FItems.begin());
}

void TCompositionList::Add(TComposition* Composition) {
  if (Composition && !Contains(Composition)) FItems.push_back(Composition);
}

void TCompositionList::Remove(const TComposition* Composition) {
  auto found = std::find(FItems.begin(), FItems.end(), Composition);
  // One erase is enough because Add never lists a composition twice; the rest keep their order.
  if (found != FItems.end()) FItems.erase(found);
}

TCompositionList& CompositionList() {
  auto& list = CompositionListHolder();
  if (!list) list = std::make_unique<TCompositionList>();
  return *list;
}

// ---------------------------------------------------------------------------
// TCompositionExtenderRegistry

const TCompositionExtenderEntry& TCompositionExtenderRegistry::Items(int32_t Index) const {
  if (Index < 0 || Index >= Count()) ThrowListIndexError(Index);
  return FEntries[size_t(Index)];
}

void TCompositionExtenderRegistry::Register(TCompositionClassTest CompositionClass,
                                            TCompositionExtenderCreate ExtenderClass) {
  if (!CompositionClass || !ExtenderClass) return;
  // No check for duplicates: the same pair registered twice gives two entries.
  FEntries.push_back({std::move(CompositionClass), std::move(ExtenderClass)});
}

TCompositionExtenderRegistry& CompositionExtenderRegistry() {
  auto& registry = ExtenderRegistryHolder();
  if (!registry) registry = std::make_unique<TCompositionExtenderRegistry>();
  return *registry;
}

// ---------------------------------------------------------------------------
// The content update guard

TPointerPack& ContentUpdateGuard() {
  auto& guard = ContentUpdateGuardHolder();
  if (!guard) guard = std::make_unique<TPointerPack>();
  return *guard;
}

TContentUpdateScope::TContentUpdateScope(const void* Object) : FObject(const_cast<void*>(Object)), FEntered(false) {
  // A null object counts as not entered, the same answer as for one already in the set.
  if (!FObject || ContentUpdateGuard().Exists(FObject)) return;
  ContentUpdateGuard().Add(FObject, false);
  // Set only after Add has succeeded, because the destructor uses it to decide whether the entry
  // is its own to remove.
  FEntered = true;
}

TContentUpdateScope::~TContentUpdateScope() {
  if (FEntered) ContentUpdateGuard().Remove(FObject, false);
}

void FinalizeCompositionLists() {
  ExtenderRegistryHolder().reset();
  CompositionListHolder().reset();
  ContentUpdateGuardHolder().reset();
}

}  // namespace tavex
