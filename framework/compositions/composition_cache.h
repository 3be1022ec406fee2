#pragma once
// The draw cache of a map view and the step protocol of drawing: a view is
// drawn in a starting phase, drawing steps that each stop at a tick deadline
// (leaving a continuation object behind) and a finishing phase. Layers keep
// what they need between steps and between redraws in the cache, a tree of
// named caches that mirrors the layer tree (one child per layer, named
// "Layer" followed by the layer's LayerID).

#include <QString>
#include <cstdint>
#include <typeinfo>

#include "core/containers/object.h"
#include "core/containers/string_pack.h"

class QPrinter;

namespace tavex {

class TCompositionLayer;
class TFolderLayer;
class TCompositionPage;
class TCompositionCache;

enum TDrawPhase : uint8_t { dpStarting, dpDrawing, dpFinishing };

// --- The tick clock of drawing steps. A step's TimeOverTick is an absolute
// value of this counter (milliseconds of a steady clock); a step stops once
// the counter exceeds it. kDrawNoTimeLimit never expires. The counter starts
// above zero, so a deadline of 0 is always in the past, and stays far below
// 0x7FFFFFFF for the life of any process (loops that compare with that
// deadline keep drawing).
inline constexpr uint32_t kDrawNoTimeLimit = 0xFFFFFFFFu;
uint32_t DrawTickCount();
// Tests of sliced drawing drive the counter themselves: a clock given here
// replaces the steady clock until the previous one is given back.
using TDrawClock = uint32_t (*)();
TDrawClock SetDrawClock(TDrawClock Clock);
// DrawTickCount() > TimeOverTick.
bool DrawTimeIsOver(uint32_t TimeOverTick);

// --- Settings of whole-picture drawing
inline constexpr uint8_t kDefaultSmoothFactor = 4;
inline constexpr int32_t kCompositionPreviewWidth = 256;
inline constexpr int32_t kCompositionPreviewHeight = 256;
// The tile side in device pixels of smooth drawing with a factor (0 is the
// default factor): 256 for 2 and 4, 128 for 8, 64 for 16; 0 for a factor
// that is not drawn.
int32_t SmoothTileSize(uint8_t SmoothFactor);
// The printer that compositions print on (one per process, made on first
// use): the system's default printer until a caller sets it up otherwise,
// for instance to write a PDF file.
QPrinter& CompositionPrinter();
// Frees that printer and its post routine in the application; the
// compositions' shutdown runs it.
void FreeCompositionPrinter();

// --- Class references for the cache: the exact class an entry must have
// and how to make a default one. CacheItemClass<T>() and
// CacheChildClass<T>() answer one record per class.
struct TCacheItemClassInfo {
  const std::type_info* Type;
  TObject* (*Create)();
};
using TCacheItemClass = const TCacheItemClassInfo*;

struct TCompositionCacheClassInfo {
  const std::type_info* Type;
  TCompositionCache* (*Create)();
};
using TCompositionCacheClass = const TCompositionCacheClassInfo*;

template <class T>
TCacheItemClass CacheItemClass() {
  static const TCacheItemClassInfo Info{&typeid(T), []() -> TObject* { return new T(); }};
  return &Info;
}

template <class T>
TCompositionCacheClass CacheChildClass() {
  static const TCompositionCacheClassInfo Info{&typeid(T), []() -> TCompositionCache* { return new T(); }};
  return &Info;
}

class TCompositionCache : public TObject {
 public:
  TCompositionCache();
  ~TCompositionCache() override;
  TCompositionCache(const TCompositionCache&) = delete;
  TCompositionCache& operator=(const TCompositionCache&) = delete;

  TCompositionCache* it() { return this; }

  // Child caches by name and cached items by name: case-sensitive, owning.
  TStringPack& Childs() { return FChilds; }
  const TStringPack& Childs() const { return FChilds; }
  TStringPack& Items() { return FItems; }
  const TStringPack& Items() const { return FItems; }

  // Empties both packs, freeing their objects.
  void Clear();

  // The item stored under Name. An item not exactly of ItemClass (when one
  // is given) is freed and replaced by a new one; a missing item is made
  // when ItemClass is given, else nil.
  TObject* GetItem(const QString& Name, TCacheItemClass ItemClass = nullptr);
  // The item as T, made or replaced as needed.
  template <class T>
  T* GetItem(const QString& Name) {
    return static_cast<T*>(GetItem(Name, CacheItemClass<T>()));
  }
  // Stores Item under Name (the cache owns it), freeing any previous item.
  void AddItem(const QString& Name, TObject* Item);
  void DeleteItem(const QString& Name);

  // The child of that name, made (nil class: a TCompositionCache) or
  // replaced when it is missing or not exactly of CacheClass.
  TCompositionCache* GetChild(const QString& Name, TCompositionCacheClass CacheClass = nullptr);
  void DeleteChild(const QString& Name);

  // The cache of Layer when this cache belongs to the folder SelfCacheRoot:
  // this cache for the folder itself, else the "Layer{GUID}" child of the
  // cache of the layer's parent, made as needed down the chain.
  TCompositionCache* GetLayerCacheFromRoot(TCompositionLayer* Layer, TFolderLayer* SelfCacheRoot);
  // The same from the root folder of a page.
  TCompositionCache* GetLayerCacheFromPage(TCompositionLayer* Layer, TCompositionPage* SelfCachePage);

  // The forms that accept no cache at all (they answer nil then).
  static TObject* GetItem(TCompositionCache* Cache, const QString& Name, TCacheItemClass ItemClass);
  static TCompositionCache* GetChild(TCompositionCache* Cache, const QString& Name,
                                     TCompositionCacheClass CacheClass);
  static TCompositionCache* GetLayerCacheFromRoot(TCompositionCache* Cache, TCompositionLayer* Layer,
                                                  TFolderLayer* SelfCacheRoot);
  static TCompositionCache* GetLayerCacheFromPage(TCompositionCache* Cache, TCompositionLayer* Layer,
                                                  TCompositionPage* SelfCachePage);

  // The child name of a layer's cache: "Layer" and the layer's GUID string.
  static QString LayerCacheName(const TCompositionLayer* Layer);

 private:
  TStringPack FChilds;
  TStringPack FItems;
};

}  // namespace tavex
