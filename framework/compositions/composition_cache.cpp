#include "framework/compositions/composition_cache.h"

#include <chrono>

#include "framework/compositions/composition_base.h"

namespace tavex {

namespace {

const QString& EmptyNameText() {
  static const QString Text = QStringLiteral("Имя элемента кэша не задано");
  return Text;
}

void CheckName(const QString& Name) {
  if (Name.isEmpty()) throw ECompositionCacheError(EmptyNameText());
}

}  // namespace

uint32_t DrawTickCount() {
  using namespace std::chrono;
  // One second before the first call: a deadline of 0 is then always past.
  static const steady_clock::time_point Start = steady_clock::now() - seconds(1);
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - Start).count());
}

bool DrawTimeIsOver(uint32_t TimeOverTick) { return DrawTickCount() > TimeOverTick; }

TCompositionCache::TCompositionCache() : FChilds(true, true, true), FItems(true, true, true) {}

TCompositionCache::~TCompositionCache() = default;

void TCompositionCache::Clear() {
  FItems.Clear();
  FChilds.Clear();
}

TObject* TCompositionCache::GetItem(const QString& Name, TCacheItemClass ItemClass) {
  CheckName(Name);
  TPackNode Node = FItems.FindNode(Name);
  if (Node) {
    TObject* Item = FItems.NodeObject(Node);
    if (!ItemClass || (Item && typeid(*Item) == *ItemClass->Type)) return Item;
    TObject* Fresh = ItemClass->Create();
    delete FItems.ReplaceNodeObject(Node, Fresh);
    return Fresh;
  }
  if (!ItemClass) return nullptr;
  TObject* Fresh = ItemClass->Create();
  FItems.AddObject(Name, Fresh, false);
  return Fresh;
}

void TCompositionCache::AddItem(const QString& Name, TObject* Item) {
  CheckName(Name);
  TPackNode Node = FItems.FindNode(Name);
  if (Node) {
    TObject* Old = FItems.ReplaceNodeObject(Node, Item);
    if (Old != Item) delete Old;
  } else {
    FItems.AddObject(Name, Item, false);
  }
}

void TCompositionCache::DeleteItem(const QString& Name) {
  CheckName(Name);
  FItems.Remove(Name, true);
}

TCompositionCache* TCompositionCache::GetChild(const QString& Name, TCompositionCacheClass CacheClass) {
  CheckName(Name);
  static const TCompositionCacheClass Plain = CacheChildClass<TCompositionCache>();
  if (!CacheClass) CacheClass = Plain;
  TPackNode Node = FChilds.FindNode(Name);
  if (Node) {
    auto* Child = static_cast<TCompositionCache*>(FChilds.NodeObject(Node));
    if (Child && typeid(*Child) == *CacheClass->Type) return Child;
    TCompositionCache* Fresh = CacheClass->Create();
    delete FChilds.ReplaceNodeObject(Node, Fresh);
    return Fresh;
  }
  TCompositionCache* Fresh = CacheClass->Create();
  FChilds.AddObject(Name, Fresh, false);
  return Fresh;
}

void TCompositionCache::DeleteChild(const QString& Name) {
  CheckName(Name);
  FChilds.Remove(Name, true);
}

TObject* TCompositionCache::GetItem(TCompositionCache* Cache, const QString& Name, TCacheItemClass ItemClass) {
  return Cache ? Cache->GetItem(Name, ItemClass) : nullptr;
}

TCompositionCache* TCompositionCache::GetChild(TCompositionCache* Cache, const QString& Name,
                                               TCompositionCacheClass CacheClass) {
  return Cache ? Cache->GetChild(Name, CacheClass) : nullptr;
}

}  // namespace tavex
