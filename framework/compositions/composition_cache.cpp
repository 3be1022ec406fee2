/*
 * Keeps drawing data in a tree of named caches and supplies the tick clock, tile sizes and shared
 * printer that drawing uses. Items and child caches follow one pattern: check the name, look it
 * up, compare the exact class, then return the entry or put a new one in its place. Layer lookups
 * climb the Parent links to the given root and then descend by GetChild, making missing levels on
 * the way. The clock and the printer are process-wide state, set up without any locking here.
 */
#include "framework/compositions/composition_cache.h"

#include <utility>
#include <QCoreApplication>
#include <QPrinter>
#include <chrono>
#include <vector>

#include "framework/compositions/composition_base.h"
#include "framework/compositions/composition_layer.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/folder_layers.h"
#include "platform/automation/guid.h"

namespace tavex {

namespace {

const QString& EmptyNameText() {
  static const QString Text = QStringLiteral("Имя элемента кэша не задано");
  return Text;
}

// Runs before the packs are touched, so a refused call changes nothing. A null QString counts as
// empty too.
void CheckName(const QString& Name) {
  if (Name.isEmpty()) throw ECompositionCacheError(EmptyNameText());
}

QPrinter* ThePrinter = nullptr;

// Resetting the pointer makes a second call harmless and lets CompositionPrinter make a new
// printer later.
void FreePrinter() {
  delete ThePrinter;
  ThePrinter = nullptr;
}

}  // namespace

namespace {
TDrawClock TheDrawClock = nullptr;
}  // namespace

// Passing nullptr returns to the steady clock. The result is the clock that was in force, for the
// caller to put back.
TDrawClock SetDrawClock(TDrawClock Clock) { return std::exchange(TheDrawClock, Clock); }

uint32_t DrawTickCount() {
  if (TheDrawClock) return TheDrawClock();
  using namespace std::chrono;
  // One second before the first call: a deadline of 0 is then always past.
  static const steady_clock::time_point Start = steady_clock::now() - seconds(1);
  // Start is fixed on the first call, so that call already answers at least 1000.
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - Start).count());
}

// The comparison is strict: with a deadline of 500, tick 500 still draws and 501 is over. No
// uint32_t exceeds kDrawNoTimeLimit, so that deadline is never over.
bool DrawTimeIsOver(uint32_t TimeOverTick) { return DrawTickCount() > TimeOverTick; }

int32_t SmoothTileSize(uint8_t SmoothFactor) {
  if (SmoothFactor == 0) SmoothFactor = kDefaultSmoothFactor;
  switch (SmoothFactor) {
    case 2:
    case 4: return 256;
    case 8: return 128;
    case 16: return 64;
    default: return 0;
  }
}

void FreeCompositionPrinter() {
  if (!ThePrinter) return;
  // Withdrawn along with the printer, so that a printer made later registers the routine once and
  // not a second time.
  qRemovePostRoutine(FreePrinter);
  FreePrinter();
}

QPrinter& CompositionPrinter() {
  if (!ThePrinter) {
    ThePrinter = new QPrinter(QPrinter::HighResolution);
    // Freed with the application, while the printing system is still there.
    qAddPostRoutine(FreePrinter);
  }
  return *ThePrinter;
}

TCompositionCache::TCompositionCache() : FChilds(true, true, true), FItems(true, true, true) {}

TCompositionCache::~TCompositionCache() = default;

// Pointers obtained earlier from GetItem or GetChild are dangling after this.
void TCompositionCache::Clear() {
  FItems.Clear();
  FChilds.Clear();
}

TObject* TCompositionCache::GetItem(const QString& Name, TCacheItemClass ItemClass) {
  CheckName(Name);
  TPackNode Node = FItems.FindNode(Name);
  if (Node) {
    TObject* Item = FItems.NodeObject(Node);
    // typeid compares the dynamic class, so a descendant of the wanted class does not match
    // either. The null test comes first because typeid on a dereferenced null pointer throws.
    if (!ItemClass || (Item && typeid(*Item) == *ItemClass->Type)) return Item;
    // Made before the old item is given up: if the constructor throws, the old one stays stored.
    // The caller's pointer to the old item is invalid after the replacement.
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
    // Storing the object that is already there must not free it, or the pack would hold a dead
    // pointer.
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
  // No class means a plain cache here, whereas GetItem then accepts whatever is stored. Asking for
  // a special child without its class therefore frees it with its contents.
  if (!CacheClass) CacheClass = Plain;
  TPackNode Node = FChilds.FindNode(Name);
  if (Node) {
    // The cast is unchecked, so code that fills the pack through Childs() may store only
    // TCompositionCache objects there.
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

QString TCompositionCache::LayerCacheName(const TCompositionLayer* Layer) {
  // Layer is dereferenced without a check and must not be null.
  return QStringLiteral("Layer") + GUIDToString(Layer->LayerID());
}

TCompositionCache* TCompositionCache::GetLayerCacheFromRoot(TCompositionLayer* Layer, TFolderLayer* SelfCacheRoot) {
  if (!Layer) throw ECompositionCacheError(QStringLiteral("Слой композиции для поиска в кэше не задан"));
  if (!SelfCacheRoot)
    throw ECompositionCacheError(QStringLiteral("Корневая папка слоёв для поиска в кэше не задана"));
  // The whole chain up to the root is checked before any child is made, so
  // a layer outside the tree leaves no stray caches behind.
  std::vector<TCompositionLayer*> Chain;
  // For a layer A in folder F below the root, Chain becomes A, F. The root itself is not included,
  // so asking for it gives an empty chain and this cache.
  for (TCompositionLayer* L = Layer; L != SelfCacheRoot; L = L->Parent()) {
    // A null parent means the top of the tree was passed without meeting SelfCacheRoot.
    if (!L)
      throw ECompositionCacheError(
          QStringLiteral("Слой композиции для поиска в кэше не принадлежит не входит в корневую папку"));
    Chain.push_back(L);
  }
  TCompositionCache* Cache = this;
  // Walks the chain backwards, outermost folder first: F's cache is found or made, then A's inside
  // it. GetChild is called without a class, so each level is a plain TCompositionCache.
  for (auto It = Chain.rbegin(); It != Chain.rend(); ++It) Cache = Cache->GetChild(LayerCacheName(*It));
  return Cache;
}

TCompositionCache* TCompositionCache::GetLayerCacheFromPage(TCompositionLayer* Layer, TCompositionPage* SelfCachePage) {
  if (!SelfCachePage)
    throw ECompositionCacheError(QStringLiteral("Страница композиции для поиска в кэше не задана"));
  return GetLayerCacheFromRoot(Layer, SelfCachePage->RootLayer());
}

TCompositionCache* TCompositionCache::GetLayerCacheFromRoot(TCompositionCache* Cache, TCompositionLayer* Layer,
                                                            TFolderLayer* SelfCacheRoot) {
  // Without a cache the other arguments are not examined, so a null layer or root raises no error
  // in this form.
  return Cache ? Cache->GetLayerCacheFromRoot(Layer, SelfCacheRoot) : nullptr;
}

TCompositionCache* TCompositionCache::GetLayerCacheFromPage(TCompositionCache* Cache, TCompositionLayer* Layer,
                                                            TCompositionPage* SelfCachePage) {
  return Cache ? Cache->GetLayerCacheFromPage(Layer, SelfCachePage) : nullptr;
}

}  // namespace tavex
