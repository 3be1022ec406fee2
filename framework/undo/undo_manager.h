#pragma once
// The undo and redo journal of the framework's editable documents. Before an
// object changes a property it hands the manager the old value with a
// callback that puts a value back; the values are collected into named
// blocks, one per user action. Undoing a block replays its items backwards;
// since the callbacks are the objects' own setters, which remember again while
// they run, the replay builds the inverse block for redo. The journal's memory
// is estimated and bounded, oldest blocks dropped first.
//
// Every operation accepts an absent manager (a document that keeps no
// journal): they are static members taking the manager pointer first, so
// `TUndoManager::RememberInteger(GetUndoManager(), ...)` is safe with nil.

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QVarLengthArray>
#include <algorithm>
#include <any>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/containers/local_heap.h"
#include "core/containers/object.h"
#include "core/geometry/records.h"
#include "platform/automation/variant.h"
#include "framework/undo/resource_strings.h"
#include "platform/automation/guid.h"
#include "platform/automation/unknown.h"
#include "platform/system/exception.h"

class QBuffer;
class QIODevice;

namespace tavex {

class TFileStream;
class TUndoManager;
class TCUndoManager;
class IUndoManager;

// The automation Boolean: -1 for True, 0 for False.
using WordBool = int16_t;

TAVEX_EXCEPTION(EUndoException, Exception);

using TFontStyles = uint8_t;   // the same alias as controls/properties/property.h
using TFontCharset = uint8_t;

enum TUndoDataType : uint8_t {
  udtMethod, udtSystem, udtSysBefore, udtSysAfter,
  udtBuffer, udtStream, udtBlob, udtFile,
  udtObject, udtObjectIndexed, udtObjectIndexed2,
  udtUnknown, udtUnknownIndexed, udtUnknownIndexed2,
  udtGuid, udtGuidIndexed, udtGuidIndexed2,
  udtBoolean, udtBooleanIndexed, udtBooleanIndexed2,
  udtByte, udtByteIndexed, udtByteIndexed2,
  udtInteger, udtIntegerIndexed, udtIntegerIndexed2,
  udtCardinal, udtCardinalIndexed, udtCardinalIndexed2,
  udtColor, udtColorIndexed, udtColorIndexed2,
  udtSingle, udtSingleIndexed, udtSingleIndexed2,
  udtDouble, udtDoubleIndexed, udtDoubleIndexed2,
  udtString, udtStringIndexed, udtStringIndexed2,
  udtChar, udtCharIndexed, udtCharIndexed2,
  udtFontStyles, udtFontStylesIndexed, udtFontStylesIndexed2,
  udtFontCharset, udtFontCharsetIndexed, udtFontCharsetIndexed2,
  udtPoint, udtPointIndexed, udtPointIndexed2,
  udtModelPoint, udtModelPointIndexed, udtModelPointIndexed2,
  udtDoublePoint3D, udtDoublePoint3DIndexed, udtDoublePoint3DIndexed2,
  udtRect, udtRectIndexed, udtRectIndexed2,
  udtModelRect, udtModelRectIndexed, udtModelRectIndexed2,
  udtParallelogram, udtParallelogramIndexed, udtParallelogramIndexed2,
  udtModelParallelogram, udtModelParallelogramIndexed, udtModelParallelogramIndexed2,
  udtComMethod, udtComBuffer, udtComArray, udtComUnknown,
  udtComBoolean, udtComInteger, udtComDouble, udtComString
};
static_assert(udtModelParallelogramIndexed2 == 70 && udtComString == 78);

enum TUndoFinishMode : uint8_t { ufmCommit, ufmRollback, ufmAbort };

// Callbacks bound to an object; an empty one is unassigned.
using TUndoMethod = std::function<void()>;
using TFreeMethod = std::function<void(void* Buffer, int32_t Size)>;
using TUndoMethodBuffer = std::function<void(void* Buffer, int32_t Size)>;
using TUndoMethodStream = std::function<void(QBuffer& Stream)>;
using TUndoMethodBlob = std::function<void(TFileStream& Stream)>;
using TUndoMethodFile = std::function<void(const QString& TemporalFileName)>;
using TUndoMethodObject = std::function<void(TObject* Value)>;
using TUndoMethodObjectIndexed = std::function<void(int32_t Index, TObject* Value)>;
using TUndoMethodObjectIndexed2 = std::function<void(int32_t Index1, int32_t Index2, TObject* Value)>;
using TUndoMethodUnknown = std::function<void(const ComPtr<IUnknown>& Value)>;
using TUndoMethodUnknownIndexed = std::function<void(int32_t Index, const ComPtr<IUnknown>& Value)>;
using TUndoMethodUnknownIndexed2 = std::function<void(int32_t Index1, int32_t Index2, const ComPtr<IUnknown>& Value)>;

// Scalars travel by value, records by constant reference.
template <class T>
using TUndoParam = std::conditional_t<std::is_scalar_v<T> || std::is_same_v<T, QChar>, T, const T&>;
template <class T>
using TUndoMethodOf = std::function<void(TUndoParam<T> Value)>;
template <class T>
using TUndoMethodIndexedOf = std::function<void(int32_t Index, TUndoParam<T> Value)>;
template <class T>
using TUndoMethodIndexed2Of = std::function<void(int32_t Index1, int32_t Index2, TUndoParam<T> Value)>;

// The value types of the journal: name, plain kind, C++ type, and the names
// of the three operations. Used to declare the operations here and to
// decode them when restored.
#define TAVEX_UNDO_VALUE_TYPES(X)                                                                                 \
  X(Guid, udtGuid, TGUID, RememberGuid, RememberGuidIndexed, RememberGuidIndexed2)                                \
  X(Boolean, udtBoolean, bool, RememberBoolean, RememberBooleanIndexed, RememberBooleanIndexed2)                  \
  X(Byte, udtByte, uint8_t, RememberByte, RememberByteIndexed, RememberByteIndexed2)                              \
  X(Integer, udtInteger, int32_t, RememberInteger, RememberIntegerIndexed, RememberIntegerIndexed2)               \
  X(Cardinal, udtCardinal, uint32_t, RememberCardinal, RememberCardinalIndexed, RememberCardinalIndexed2)         \
  X(Color, udtColor, TColor, RememberColor, RememberColorIndexed, RememberColorIndexed2)                          \
  X(Single, udtSingle, float, RememberSingle, RememberSingleIndexed, RememberSingleIndexed2)                      \
  X(Double, udtDouble, double, RememberDouble, RememberDoubleIndexed, RememberDoubleIndexed2)                     \
  X(String, udtString, QString, RememberString, RememberStringIndexed, RememberStringIndexed2)                    \
  X(Char, udtChar, QChar, RememberChar, RememberCharIndexed, RememberCharIndexed2)                                \
  X(FontStyles, udtFontStyles, TFontStyles, RememberFontStyle, RememberFontStylesIndexed,                         \
    RememberFontStylesIndexed2)                                                                                   \
  X(FontCharset, udtFontCharset, TFontCharset, RememberFontCharset, RememberFontCharsetIndexed,                   \
    RememberFontCharsetIndexed2)                                                                                  \
  X(Point, udtPoint, TPoint, RememberPoint, RememberPointIndexed, RememberPointIndexed2)                          \
  X(ModelPoint, udtModelPoint, TModelPoint, RememberModelPoint, RememberModelPointIndexed,                        \
    RememberModelPointIndexed2)                                                                                   \
  X(DoublePoint3D, udtDoublePoint3D, TDoublePoint3D, RememberDoublePoint3D, RememberDoublePoint3DIndexed,         \
    RememberDoublePoint3DIndexed2)                                                                                \
  X(Rect, udtRect, TRect, RememberRect, RememberRectIndexed, RememberRectIndexed2)                                \
  X(ModelRect, udtModelRect, TModelRect, RememberModelRect, RememberModelRectIndexed, RememberModelRectIndexed2)  \
  X(Parallelogram, udtParallelogram, TParallelogram, RememberParallelogram, RememberParallelogramIndexed,         \
    RememberParallelogramIndexed2)                                                                                \
  X(ModelParallelogram, udtModelParallelogram, TModelParallelogram, RememberModelParallelogram,                  \
    RememberModelParallelogramIndexed, RememberModelParallelogramIndexed2)

#define TAVEX_UNDO_METHOD_TYPES(Name, Kind, Type, Plain, Indexed, Indexed2) \
  using TUndoMethod##Name = TUndoMethodOf<Type>;                             \
  using TUndoMethod##Name##Indexed = TUndoMethodIndexedOf<Type>;             \
  using TUndoMethod##Name##Indexed2 = TUndoMethodIndexed2Of<Type>;
TAVEX_UNDO_VALUE_TYPES(TAVEX_UNDO_METHOD_TYPES)
#undef TAVEX_UNDO_METHOD_TYPES

// A callback of any of the types above, remembering whether it is assigned.
// Every std::function has the same size, so the callback is kept in place:
// a journal of 10^5 steps makes no allocation of its own per callback.
class TUndoCallback {
 public:
  TUndoCallback() = default;
  template <class Sig>
  TUndoCallback(std::function<Sig> F) : FAssigned(bool(F)), FOps(&OpsOf<std::function<Sig>>) {
    static_assert(sizeof(std::function<Sig>) <= sizeof(FStorage) && alignof(std::function<Sig>) <= alignof(void*));
    new (FStorage) std::function<Sig>(std::move(F));
  }
  TUndoCallback(const TUndoCallback& Other) : FAssigned(Other.FAssigned), FOps(Other.FOps) {
    if (FOps) FOps->Copy(FStorage, Other.FStorage);
  }
  TUndoCallback(TUndoCallback&& Other) noexcept : FAssigned(Other.FAssigned), FOps(Other.FOps) {
    if (FOps) FOps->Move(FStorage, Other.FStorage);
  }
  TUndoCallback& operator=(const TUndoCallback& Other) {
    if (this != &Other) {
      TUndoCallback copy(Other);
      *this = std::move(copy);
    }
    return *this;
  }
  TUndoCallback& operator=(TUndoCallback&& Other) noexcept {
    if (this != &Other) {
      Reset();
      FAssigned = Other.FAssigned;
      FOps = Other.FOps;
      if (FOps) FOps->Move(FStorage, Other.FStorage);
    }
    return *this;
  }
  ~TUndoCallback() { Reset(); }
  explicit operator bool() const { return FAssigned; }
  // The callback as the type it was made with; another type throws
  // std::bad_any_cast.
  template <class F>
  const F& As() const {
    if (FOps != &OpsOf<F>) throw std::bad_any_cast();
    return *std::launder(reinterpret_cast<const F*>(FStorage));
  }

 private:
  struct TOps {
    void (*Copy)(void* To, const void* From);
    void (*Move)(void* To, void* From);
    void (*Destroy)(void* Value);
  };
  template <class F>
  static constexpr TOps OpsOf{
      [](void* To, const void* From) { new (To) F(*static_cast<const F*>(From)); },
      [](void* To, void* From) { new (To) F(std::move(*static_cast<F*>(From))); },
      [](void* Value) { static_cast<F*>(Value)->~F(); }};
  void Reset() {
    if (FOps) FOps->Destroy(FStorage);
    FOps = nullptr;
    FAssigned = false;
  }

  bool FAssigned = false;
  const TOps* FOps = nullptr;
  alignas(void*) unsigned char FStorage[sizeof(std::function<void()>)];
};

// A block caption: a text, or a string of the module's table read each time.
class TUndoCaption {
 public:
  TUndoCaption() = default;
  TUndoCaption(const QString& Text) : FText(Text) {}
  TUndoCaption(QString&& Text) : FText(std::move(Text)) {}
  // The text is decoded when first asked for: the caption handed with each
  // remembered value is read only when the value opens a block of its own.
  TUndoCaption(const char* Text) : FUtf8(Text) {}
  TUndoCaption(PResStringRec Resource) : FResource(Resource) {}
  const QString& Text() const {
    if (FKept) return *FKept;
    if (FUtf8) FText = QString::fromUtf8(std::exchange(FUtf8, nullptr));
    return FText;
  }
  PResStringRec Resource() const { return FResource; }
  bool IsEmpty() const { return !FResource && (FKept ? FKept->isEmpty() : FUtf8 ? *FUtf8 == 0 : FText.isEmpty()); }

 private:
  friend class TUndoManager;
  // A text the manager keeps (a replayed block's), used as it is.
  const QString* FKept = nullptr;
  mutable QString FText;
  mutable const char* FUtf8 = nullptr;
  PResStringRec FResource = nullptr;
};

// The estimate an object or interface reports of its own memory, in the
// journal's units.
class IUndoMemoryUsage : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{60140004-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual int32_t GetMemoryUsage() = 0;

 protected:
  ~IUndoMemoryUsage() = default;
};

// A keeper of the view state (scroll position, zoom) saved with each block
// and shown again when the block is undone.
class IUndoViewManager : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{C722B5EC-8AE6-4C65-82C1-A774015472E2}"_guid;
  virtual void SaveViewState(QIODevice& Stream) = 0;
  virtual void RestoreViewState(QIODevice& Stream) = 0;

 protected:
  ~IUndoViewManager() = default;
};

// Automation handlers run first and last when a block is replayed; a failed
// result raises in the manager.
class IUndoRestoreBefore : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{60140005-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual HRESULT Restore(int32_t Cookie) = 0;

 protected:
  ~IUndoRestoreBefore() = default;
};

class IUndoRestoreAfter : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{60140006-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual HRESULT Restore(int32_t Cookie) = 0;

 protected:
  ~IUndoRestoreAfter() = default;
};

// The handlers with which an automation client takes part in the journal:
// the manager calls them back with the kept value and the client's cookie.
#define TAVEX_UNDO_RESTORE_HANDLER(Interface, Guid, Params)  \
  class Interface : public virtual IUnknown {                \
   public:                                                   \
    static constexpr TGUID IID = Guid##_guid;                \
    virtual HRESULT Restore Params = 0;                      \
                                                             \
   protected:                                                \
    ~Interface() = default;                                  \
  };
TAVEX_UNDO_RESTORE_HANDLER(IUndoRestoreMethod, "{60140007-170B-11D7-A13A-0050BF5A903A}", (int32_t Cookie))
TAVEX_UNDO_RESTORE_HANDLER(IUndoRestoreArray, "{60140009-170B-11D7-A13A-0050BF5A903A}",
                           (const TVariant& Data, int32_t Cookie))
TAVEX_UNDO_RESTORE_HANDLER(IUndoRestoreBoolean, "{6014000A-170B-11D7-A13A-0050BF5A903A}",
                           (WordBool Value, int32_t Cookie))
TAVEX_UNDO_RESTORE_HANDLER(IUndoRestoreInteger, "{6014000B-170B-11D7-A13A-0050BF5A903A}",
                           (int32_t Value, int32_t Cookie))
TAVEX_UNDO_RESTORE_HANDLER(IUndoRestoreString, "{6014000C-170B-11D7-A13A-0050BF5A903A}",
                           (const QString& Value, int32_t Cookie))
TAVEX_UNDO_RESTORE_HANDLER(IUndoRestoreDouble, "{6014000D-170B-11D7-A13A-0050BF5A903A}",
                           (double Value, int32_t Cookie))
TAVEX_UNDO_RESTORE_HANDLER(IUndoRestoreUnknown, "{6014000E-170B-11D7-A13A-0050BF5A903A}",
                           (IUnknown * Value, int32_t Cookie))
#undef TAVEX_UNDO_RESTORE_HANDLER

// Kept bytes travel as byte arrays (never as addresses); FreeBuffer is
// called when the step is dropped without having been restored.
class IUndoRestoreBuffer : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{60140008-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual HRESULT Restore(const QByteArray& Data, int32_t Size, int32_t Cookie) = 0;
  virtual HRESULT FreeBuffer(const QByteArray& Data, int32_t Size, int32_t Cookie) = 0;

 protected:
  ~IUndoRestoreBuffer() = default;
};

// The element types of the remembered arrays and matrices: name, array
// type, matrix type and the deep copy of the matrix.
#define TAVEX_UNDO_ARRAY_TYPES(X)                                                     \
  X(Boolean, TBooleanDynArray, TBooleanDynMatrix, CopyBooleanMatrix)                  \
  X(Byte, TByteDynArray, TByteDynMatrix, CopyByteMatrix)                              \
  X(Integer, TIntegerDynArray, TIntegerDynMatrix, CopyIntegerMatrix)                  \
  X(Cardinal, TCardinalDynArray, TCardinalDynMatrix, CopyCardinalMatrix)              \
  X(Color, TColorDynArray, TColorDynMatrix, CopyColorMatrix)                          \
  X(Single, TSingleDynArray, TSingleDynMatrix, CopySingleMatrix)                      \
  X(Double, TDoubleDynArray, TDoubleDynMatrix, CopyDoubleMatrix)                      \
  X(String, TStringDynArray, TStringDynMatrix, CopyStringMatrix)                      \
  X(Char, TCharDynArray, TCharDynMatrix, CopyCharMatrix)                              \
  X(Point, TPointDynArray, TPointDynMatrix, CopyPointMatrix)                          \
  X(ModelPoint, TModelPointDynArray, TModelPointDynMatrix, CopyModelPointMatrix)      \
  X(DoublePoint3D, TDoublePoint3DDynArray, TDoublePoint3DDynMatrix, CopyDoublePoint3DMatrix)

#define TAVEX_UNDO_ARRAY_METHOD_TYPES(Name, Array, Matrix, Copy)                                   \
  using TUndoMethod##Name##DynArray = std::function<void(const Array& Values)>;                    \
  using TUndoMethod##Name##DynArrayIndexed = std::function<void(int32_t Index, const Array& Values)>; \
  using TUndoMethod##Name##DynMatrix = std::function<void(const Matrix& Values)>;
TAVEX_UNDO_ARRAY_TYPES(TAVEX_UNDO_ARRAY_METHOD_TYPES)
#undef TAVEX_UNDO_ARRAY_METHOD_TYPES

// The framework's plain list of pointers, as the list operations journal it.
// With AutoFree its pointers are TObject objects.
using TUndoPointerList = QList<void*>;

#pragma pack(push, 1)
struct TUnknownIndexedBuffer {
  IUnknown* Value;
  int32_t Index;
};
struct TUnknownIndexed2Buffer {
  IUnknown* Value;
  int32_t Index1;
  int32_t Index2;
};
#pragma pack(pop)

// One remembered step.
struct TUndoItem {
  // The bytes of a plain value (a number, a point, a short text with its
  // indices) that fit here are kept in the record, so the step of a value
  // edit allocates nothing.
  static constexpr int32_t kInlineCapacity = 24;

  TUndoDataType DataType = udtMethod;
  // The bytes kept in the record, 0 when they are in Buffer.
  uint8_t InlineSize = 0;
  int32_t Cookie = 0;
  // Of the object kinds: the size of the kept object's class, for the estimate.
  int32_t InstanceSize = 0;
  QByteArray Buffer;
  TUndoCallback UndoMethod;
  ComPtr<IUnknown> UndoHandler;
  TFreeMethod FreeMethod;
  alignas(8) unsigned char Inline[kInlineCapacity];

  // The kept bytes, wherever they are.
  QByteArrayView Kept() const {
    return InlineSize ? QByteArrayView(Inline, InlineSize) : QByteArrayView(Buffer);
  }
};
using PUndoItem = TUndoItem*;

class TUndoBlock;

// Frees a block the manager made back into the manager's pool of block
// records, and any other block as new made it.
struct TUndoBlockDelete {
  void operator()(TUndoBlock* Block) const;
};
using TUndoBlockPtr = std::unique_ptr<TUndoBlock, TUndoBlockDelete>;

class TUndoBlock {
 public:
  explicit TUndoBlock(TUndoManager* AUndoManager);
  TUndoBlock(const TUndoBlock&) = delete;
  TUndoBlock& operator=(const TUndoBlock&) = delete;
  // Drops every item (the drop rule) and returns their records.
  virtual ~TUndoBlock();

  virtual QString GetCaption() const = 0;
  QString Caption() const { return GetCaption(); }
  // The caption the block holds as text, nil when it is read each time.
  virtual const QString* StoredCaption() const { return nullptr; }
  int32_t Count() const { return int32_t(FItems.size()); }
  PUndoItem Items(int32_t Index) const { return FItems[size_t(Index)]; }
  int32_t MemoryUsage() const { return FMemoryUsage; }
  const QByteArray& StoredViewInfo() const { return FStoredViewInfo; }
  TUndoManager* UndoManager() const { return FUndoManager; }
  TUndoBlock* it() { return this; }

  // A new empty item appended to the block.
  PUndoItem AddItem();
  // Drops the items from the last down to Pos: releases what each one keeps
  // (its free step) and its record. Then Count is Pos.
  void TruncateItems(int32_t Pos);
  // The block's estimate in the journal's units.
  int32_t CalcMemoryUsage() const;

 private:
  // An item's free step (what it keeps outside the journal).
  static void ReleaseItem(TUndoItem& Item);

 protected:
  virtual int32_t InstanceSize() const = 0;

 private:
  friend class TUndoManager;
  friend struct TUndoBlockDelete;
  QByteArray FStoredViewInfo;
  TUndoManager* FUndoManager;
  // Made in a slot of the manager's pool (not by new).
  bool FPooled = false;
  // Most blocks hold one step: its record and its place in the list are kept
  // in the block itself, so such a block costs no allocation of its own (the
  // manager's blocks live in its pool).
  QVarLengthArray<PUndoItem, 1> FItems;
  int32_t FMemoryUsage = 0;
  bool FFirstItemUsed = false;
  alignas(TUndoItem) unsigned char FFirstItem[sizeof(TUndoItem)];
  // Further item records live in an arena of the block's own, so they go with
  // the block; records of truncated items are used again. Made for the
  // blocks of more than one step only.
  struct TMoreItems {
    TLocalHeap Heap;
    std::vector<PUndoItem> Spare;
  };
  std::unique_ptr<TMoreItems> FMore;
};

class TUndoBlockStr : public TUndoBlock {
 public:
  // The text is the manager's (one copy for every block of that caption, no
  // count to keep per block); it lives as long as the block.
  TUndoBlockStr(TUndoManager* AUndoManager, const QString* ACaption);
  QString GetCaption() const override { return *FCaption; }
  const QString* StoredCaption() const override { return FCaption; }

 protected:
  int32_t InstanceSize() const override { return int32_t(sizeof(*this)); }

 private:
  const QString* FCaption;
};

class TUndoBlockRes : public TUndoBlock {
 public:
  TUndoBlockRes(TUndoManager* AUndoManager, PResStringRec ACaptionResource);
  QString GetCaption() const override { return LoadResString(FCaptionResource); }

 protected:
  int32_t InstanceSize() const override { return int32_t(sizeof(*this)); }

 private:
  PResStringRec FCaptionResource;
};

// The records of a manager's blocks: slots of one size in chunks of the
// pool's own, taken in order and a freed slot taken again first, so that a
// journal of one step per block makes no allocation per step and its blocks
// lie side by side. The chunks beyond the first go when the last block does.
class TUndoBlockPool {
 public:
  TUndoBlockPool() = default;
  TUndoBlockPool(const TUndoBlockPool&) = delete;
  TUndoBlockPool& operator=(const TUndoBlockPool&) = delete;
  // Storage for a TUndoBlockStr or a TUndoBlockRes.
  void* Take();
  void Give(void* Slot);
  int32_t ChunkCount() const { return int32_t(FChunks.size()); }
  // The slots taken and not given back.
  size_t Live() const { return FLive; }

 private:
  union TSlot {
    TSlot* Next;  // while free
    alignas(TUndoBlockStr) alignas(TUndoBlockRes) unsigned char Bytes[std::max(sizeof(TUndoBlockStr),
                                                                              sizeof(TUndoBlockRes))];
  };
  struct TChunk {
    std::unique_ptr<TSlot[]> Slots;
    size_t Count;
  };
  std::vector<TChunk> FChunks;
  // Freed slots; then the newest chunk's slots from FNext on, never used yet.
  TSlot* FFree = nullptr;
  size_t FNext = 0;
  size_t FLive = 0;
};

// What RememberBlob gives: the stream to write the old data into. When the
// journal kept it the stream belongs to the journal; otherwise this holder
// owns it (Release hands it over) and frees it when it goes.
class TUndoBlob {
 public:
  TUndoBlob(TFileStream* AStream, bool AKept);
  TUndoBlob(TUndoBlob&&) noexcept;
  ~TUndoBlob();
  TFileStream* Stream() const { return FStream; }
  TFileStream* operator->() const { return FStream; }
  bool Kept() const { return FKept; }
  std::unique_ptr<TFileStream> Release();

 private:
  TFileStream* FStream;
  bool FKept;
};

class TUndoManager : public TObject {
 public:
  TUndoManager();
  ~TUndoManager() override;
  TUndoManager(const TUndoManager&) = delete;
  TUndoManager& operator=(const TUndoManager&) = delete;

  // Called with the manager after every undo or redo that restored a group.
  std::function<void(TUndoManager* Sender)> OnAfterRestore;

  // --- State (neutral answers without a manager)
  static int32_t UndoCount(const TUndoManager* M);
  static int32_t RedoCount(const TUndoManager* M);
  // Enabled and not locked.
  static bool Enabled(const TUndoManager* M);
  static void SetEnabled(TUndoManager* M, bool Value);
  static bool GroupActions(const TUndoManager* M);
  static void SetGroupActions(TUndoManager* M, bool Value);
  static int32_t MemoryLimit(const TUndoManager* M);
  // Below 1024 becomes 1024; a lowered limit drops old blocks at once.
  static void SetMemoryLimit(TUndoManager* M, int32_t Value);
  static int64_t MemoryUsage(const TUndoManager* M);
  static bool IsRestoring(const TUndoManager* M);
  static void Lock(TUndoManager* M);
  static void Unlock(TUndoManager* M);
  static bool IsLocked(const TUndoManager* M);
  static void SetViewManager(TUndoManager* M, ComPtr<IUndoViewManager> ViewManager);
  // Frees every block of both lists; the open block, the lock and the mark stay.
  static void Clear(TUndoManager* M);
  // Index 0 is the oldest block.
  static QString GetUndoCaption(const TUndoManager* M, int32_t Index);
  static QString GetRedoCaption(const TUndoManager* M, int32_t Index);
  // The millisecond clock of Mark (a monotonic clock unless a test sets one).
  static void SetClock(TUndoManager* M, std::function<int64_t()> Clock);
  // The open block, nil when none (for inspection).
  static TUndoBlock* NewBlock(const TUndoManager* M);
  static int32_t StartLevel(const TUndoManager* M);
  // The chunks of block records the manager holds (for inspection).
  static int32_t BlockChunkCount(const TUndoManager* M);

  // --- Blocks
  static void Start(TUndoManager* M, const TUndoCaption& Caption);
  static void Start(TUndoManager* M, const TUndoCaption& Caption, TUndoMethod AfterUndo);
  static void Start(TUndoManager* M, const TUndoCaption& Caption, ComPtr<IUndoRestoreAfter> AfterRestoreHandler,
                    int32_t ComCookie);
  // As Start, but an outermost Append reopens the last finished block.
  static void Append(TUndoManager* M, const TUndoCaption& Caption);
  static void Append(TUndoManager* M, const TUndoCaption& Caption, TUndoMethod AfterUndo);
  static void Append(TUndoManager* M, const TUndoCaption& Caption, ComPtr<IUndoRestoreAfter> AfterRestoreHandler,
                     int32_t ComCookie);
  static void Finish(TUndoManager* M, TUndoFinishMode Mode = ufmCommit);
  static void Finish(TUndoManager* M, TUndoFinishMode Mode, TUndoMethod BeforeUndo);
  static void Finish(TUndoManager* M, TUndoFinishMode Mode, ComPtr<IUndoRestoreBefore> BeforeRestoreHandler,
                     int32_t ComCookie);
  // A bare callback (an action that is its own inverse); unassigned is ignored.
  static void RememberMethod(TUndoManager* M, TUndoMethod UndoMethod, const TUndoCaption& UndoCaption);

  // The common end of every Remember operation: a new item of the open block
  // (or of a block of its own when none is open) holding a copy of Size bytes
  // of Data; nil when nothing is kept (no manager, not enabled, locked).
  static PUndoItem RememberItem(TUndoManager* M, TUndoDataType DataType, const void* Data, int32_t Size,
                                int32_t Cookie, ComPtr<IUnknown> UndoHandler, const TUndoCaption& Caption,
                                TFreeMethod FreeMethod, TUndoCallback UndoMethod, int32_t InstanceSize = 0);

  // --- Undo and redo
  static bool CanUndo(const TUndoManager* M);
  static bool CanRedo(const TUndoManager* M);
  static void Undo(TUndoManager* M, int32_t GroupCount = 1);
  static void Redo(TUndoManager* M, int32_t GroupCount = 1);
  static void Mark(TUndoManager* M, const QString& Name, const void* Obj, uint32_t LifeTimeMSec);
  static bool IsMarked(const TUndoManager* M, const QString& Name, const void* Obj);

  // --- Remembered values
  static void RememberBuffer_(TUndoManager* M, void* Buffer, int32_t Size, TUndoMethodBuffer UndoMethod,
                              TFreeMethod FreeMethod, const QString& UndoCaption);
  static void RememberBuffer(TUndoManager* M, void* Buffer, int32_t Size, TUndoMethodBuffer UndoMethod,
                             TFreeMethod FreeMethod, PResStringRec UndoCaptionResource);
  // The stream's whole contents, whatever its position; nil is ignored.
  static void RememberStream(TUndoManager* M, QBuffer* Stream, TUndoMethodStream UndoMethod,
                             const TUndoCaption& UndoCaption);
  // A stream on a new temporary ".BLB" file (gone when closed) to write the
  // old data into.
  static TUndoBlob RememberBlob(TUndoManager* M, TUndoMethodBlob UndoMethod, const TUndoCaption& UndoCaption);
  // A new temporary file name to write the old data into; empty when nothing
  // is kept (then no file is to be written).
  static QString RememberFile(TUndoManager* M, TUndoMethodFile UndoMethod, const QString& Extension,
                              const TUndoCaption& UndoCaption);
  // With AutoFree the journal owns the object until it hands it to UndoMethod;
  // when nothing is kept the object is freed at once.
  template <class T>
  static void RememberObject(TUndoManager* M, T* Value, TUndoMethodObject UndoMethod, bool AutoFree,
                             const TUndoCaption& UndoCaption) {
    RememberObjectItem(M, udtObject, 0, 0, Value, sizeof(T), TUndoCallback(std::move(UndoMethod)), AutoFree,
                       UndoCaption);
  }
  template <class T>
  static void RememberObjectIndexed(TUndoManager* M, int32_t Index, T* Value, TUndoMethodObjectIndexed UndoMethod,
                                    bool AutoFree, const TUndoCaption& UndoCaption) {
    RememberObjectItem(M, udtObjectIndexed, Index, 0, Value, sizeof(T), TUndoCallback(std::move(UndoMethod)),
                       AutoFree, UndoCaption);
  }
  template <class T>
  static void RememberObjectIndexed2(TUndoManager* M, int32_t Index1, int32_t Index2, T* Value,
                                     TUndoMethodObjectIndexed2 UndoMethod, bool AutoFree,
                                     const TUndoCaption& UndoCaption) {
    RememberObjectItem(M, udtObjectIndexed2, Index1, Index2, Value, sizeof(T),
                       TUndoCallback(std::move(UndoMethod)), AutoFree, UndoCaption);
  }
  static void RememberUnknown(TUndoManager* M, const ComPtr<IUnknown>& Value, TUndoMethodUnknown UndoMethod,
                              const TUndoCaption& UndoCaption);
  static void RememberUnknownIndexed(TUndoManager* M, int32_t Index, const ComPtr<IUnknown>& Value,
                                     TUndoMethodUnknownIndexed UndoMethod, const TUndoCaption& UndoCaption);
  static void RememberUnknownIndexed2(TUndoManager* M, int32_t Index1, int32_t Index2,
                                      const ComPtr<IUnknown>& Value, TUndoMethodUnknownIndexed2 UndoMethod,
                                      const TUndoCaption& UndoCaption);

  // --- Arrays and matrices: a copy of the caller's array (rows copied one
  // by one, none shared) handed to UndoMethod when restored.
#define TAVEX_UNDO_REMEMBER_ARRAY(Name, Array, Matrix, Copy)                                                  \
  static void Remember##Name##DynArray(TUndoManager* M, const Array& Value,                                    \
                                       TUndoMethod##Name##DynArray UndoMethod, const TUndoCaption& UndoCaption); \
  static void Remember##Name##DynArrayIndexed(TUndoManager* M, int32_t Index, const Array& Value,              \
                                              TUndoMethod##Name##DynArrayIndexed UndoMethod,                   \
                                              const TUndoCaption& UndoCaption);                                \
  static void Remember##Name##DynMatrix(TUndoManager* M, const Matrix& Value,                                  \
                                        TUndoMethod##Name##DynMatrix UndoMethod, const TUndoCaption& UndoCaption);
  TAVEX_UNDO_ARRAY_TYPES(TAVEX_UNDO_REMEMBER_ARRAY)
#undef TAVEX_UNDO_REMEMBER_ARRAY

  // --- Structural edits of a pointer list; a nil list keeps nothing. True
  // when the journal kept the step; otherwise it took nothing over and
  // freed nothing. With AutoFree an object that leaves the list for good
  // (its step dropped unrestored) is freed by the journal.
  // After an item was inserted at Index.
  static bool RememberListInserted(TUndoManager* M, TUndoPointerList* List, int32_t Index, bool AutoFreeObject,
                                   const TUndoCaption& UndoCaption);
  // Before the item at Index is deleted.
  static bool RememberListDeleting(TUndoManager* M, TUndoPointerList* List, int32_t Index, bool AutoFreeObject,
                                   const TUndoCaption& UndoCaption);
  static bool RememberListExchanging(TUndoManager* M, TUndoPointerList* List, int32_t Index1, int32_t Index2,
                                     const TUndoCaption& UndoCaption);
  static bool RememberListMoving(TUndoManager* M, TUndoPointerList* List, int32_t FromIndex, int32_t ToIndex,
                                 const TUndoCaption& UndoCaption);
  static bool RememberListClearing(TUndoManager* M, TUndoPointerList* List, bool AutoFreeObjects,
                                   const TUndoCaption& UndoCaption);

  // --- Automation: the wrapper scripts use (made on first request, nil
  // without a manager), and the steps whose restore is a client's handler.
  // A missing handler keeps nothing, except for RememberComUnknown, which
  // fails as a step without a restore callback does.
  static ComPtr<IUndoManager> Com(TUndoManager* M);
  static void RememberComMethod(TUndoManager* M, ComPtr<IUndoRestoreMethod> RestoreMethodHandler,
                                const TUndoCaption& UndoCaption, int32_t Cookie);
  // The first Size bytes of Data.
  static void RememberComBuffer(TUndoManager* M, ComPtr<IUndoRestoreBuffer> RestoreBufferHandler,
                                const QByteArray& Data, int32_t Size, const TUndoCaption& UndoCaption,
                                int32_t Cookie);
  // A copy of the array; a value that is no array keeps nothing (the
  // handler then gets Empty).
  static void RememberComArray(TUndoManager* M, ComPtr<IUndoRestoreArray> RestoreArrayHandler, const TVariant& Data,
                               const TUndoCaption& UndoCaption, int32_t Cookie);
  static void RememberComUnknown(TUndoManager* M, ComPtr<IUndoRestoreUnknown> RestoreUnknownHandler,
                                 const ComPtr<IUnknown>& Data, const TUndoCaption& UndoCaption, int32_t Cookie);
  static void RememberComBoolean(TUndoManager* M, ComPtr<IUndoRestoreBoolean> RestoreBooleanHandler, WordBool Data,
                                 const TUndoCaption& UndoCaption, int32_t Cookie);
  static void RememberComInteger(TUndoManager* M, ComPtr<IUndoRestoreInteger> RestoreIntegerHandler, int32_t Data,
                                 const TUndoCaption& UndoCaption, int32_t Cookie);
  static void RememberComDouble(TUndoManager* M, ComPtr<IUndoRestoreDouble> RestoreDoubleHandler, double Data,
                                const TUndoCaption& UndoCaption, int32_t Cookie);
  // The text as UTF-16, so every character comes back.
  static void RememberComString(TUndoManager* M, ComPtr<IUndoRestoreString> RestoreStringHandler,
                                const QString& Data, const TUndoCaption& UndoCaption, int32_t Cookie);

#define TAVEX_UNDO_REMEMBER_VALUE(Name, Kind, Type, Plain, Indexed, Indexed2)                                  \
  static void Plain(TUndoManager* M, TUndoParam<Type> Value, TUndoMethod##Name UndoMethod,                     \
                    const TUndoCaption& UndoCaption) {                                                          \
    RememberValue<Type>(M, Kind, Value, TUndoCallback(std::move(UndoMethod)), UndoCaption);                     \
  }                                                                                                             \
  static void Indexed(TUndoManager* M, int32_t Index, TUndoParam<Type> Value,                                  \
                      TUndoMethod##Name##Indexed UndoMethod, const TUndoCaption& UndoCaption) {                 \
    RememberValue<Type>(M, TUndoDataType(Kind + 1), Value, TUndoCallback(std::move(UndoMethod)), UndoCaption,  \
                        Index);                                                                                 \
  }                                                                                                             \
  static void Indexed2(TUndoManager* M, int32_t Index1, int32_t Index2, TUndoParam<Type> Value,                \
                       TUndoMethod##Name##Indexed2 UndoMethod, const TUndoCaption& UndoCaption) {               \
    RememberValue<Type>(M, TUndoDataType(Kind + 2), Value, TUndoCallback(std::move(UndoMethod)), UndoCaption,  \
                        Index1, Index2);                                                                        \
  }
  TAVEX_UNDO_VALUE_TYPES(TAVEX_UNDO_REMEMBER_VALUE)
#undef TAVEX_UNDO_REMEMBER_VALUE

 private:
  friend class TUndoBlock;
  friend class TCUndoManager;
  friend struct TUndoBlockDelete;

  // The kept bytes of a value: the value, then the indices; text (UTF-16,
  // so no character is lost) after the indices and its byte length. Made
  // on the stack: the item keeps them in its record when they fit.
  using TValueBytes = QVarLengthArray<char, TUndoItem::kInlineCapacity>;
  template <class T, class... TIndex>
  static void ValueBytes(TValueBytes& Bytes, const T& Value, TIndex... Index) {
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QChar>) {
      const QString text = QString(Value);
      (AppendBytes(Bytes, Index), ...);
      AppendBytes(Bytes, int32_t(text.size() * 2));
      Bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    } else {
      static_assert(std::is_trivially_copyable_v<T>);
      AppendBytes(Bytes, Value);
      (AppendBytes(Bytes, Index), ...);
    }
  }
  template <class T>
  static void AppendBytes(TValueBytes& Bytes, const T& Value) {
    Bytes.append(reinterpret_cast<const char*>(&Value), qsizetype(sizeof(T)));
  }
  template <class T, class... TIndex>
  static void RememberValue(TUndoManager* M, TUndoDataType Kind, const T& Value, TUndoCallback UndoMethod,
                            const TUndoCaption& UndoCaption, TIndex... Index) {
    if (!Enabled(M)) return;  // nothing to encode
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QChar>) {
      TValueBytes bytes;
      ValueBytes(bytes, Value, Index...);
      RememberBytes(M, Kind, QByteArrayView(bytes.data(), bytes.size()), 0, nullptr, UndoCaption, nullptr,
                    std::move(UndoMethod), 0);
    } else {
      // A record of known size: laid out by plain copies.
      static_assert(std::is_trivially_copyable_v<T>);
      char bytes[sizeof(T) + sizeof...(TIndex) * sizeof(int32_t)];
      std::memcpy(bytes, &Value, sizeof(T));
      size_t at = sizeof(T);
      static_assert((std::is_same_v<TIndex, int32_t> && ...));
      ((std::memcpy(bytes + at, &Index, sizeof(int32_t)), at += sizeof(int32_t)), ...);
      (void)at;
      RememberBytes(M, Kind, QByteArrayView(bytes, qsizetype(sizeof(bytes))), 0, nullptr, UndoCaption, nullptr,
                    std::move(UndoMethod), 0);
    }
  }
  // RememberItem after its checks: the new item takes Bytes over.
  static PUndoItem RememberBytes(TUndoManager* M, TUndoDataType DataType, QByteArray Bytes, int32_t Cookie,
                                 ComPtr<IUnknown> UndoHandler, const TUndoCaption& Caption, TFreeMethod FreeMethod,
                                 TUndoCallback UndoMethod, int32_t InstanceSize);
  // The same with bytes to copy: into the item's record when they fit.
  static PUndoItem RememberBytes(TUndoManager* M, TUndoDataType DataType, QByteArrayView Bytes, int32_t Cookie,
                                 ComPtr<IUnknown> UndoHandler, const TUndoCaption& Caption, TFreeMethod FreeMethod,
                                 TUndoCallback UndoMethod, int32_t InstanceSize);
  static PUndoItem KeepItem(TUndoManager* M, TUndoDataType DataType, QByteArray* Bytes, QByteArrayView Copy,
                            int32_t Cookie, ComPtr<IUnknown> UndoHandler, const TUndoCaption& Caption,
                            TFreeMethod FreeMethod, TUndoCallback UndoMethod, int32_t InstanceSize);
  static void RememberObjectItem(TUndoManager* M, TUndoDataType Kind, int32_t Index1, int32_t Index2,
                                 TObject* Value, size_t Size, TUndoCallback UndoMethod, bool AutoFree,
                                 const TUndoCaption& UndoCaption);
  static void RememberUnknownItem(TUndoManager* M, TUndoDataType Kind, int32_t Index1, int32_t Index2,
                                  const ComPtr<IUnknown>& Value, TUndoCallback UndoMethod,
                                  const TUndoCaption& UndoCaption);

  bool IsEnabled() const { return FEnabled && FLockCount == 0; }
  void DoStart(const TUndoCaption& Caption, bool AppendBlock, const TUndoMethod& AfterUndo,
               const ComPtr<IUndoRestoreAfter>& AfterRestoreHandler, int32_t ComCookie, bool CheckName);
  void DoFinish(TUndoFinishMode Mode, const TUndoMethod& BeforeUndo,
                const ComPtr<IUndoRestoreBefore>& BeforeRestoreHandler, int32_t ComCookie);
  TUndoBlockPtr CreateBlock(const TUndoCaption& Caption);
  void CommitBlock(TUndoBlockPtr Block);
  void CheckMemoryLimit();
  void RestoreGroups(int32_t Count);
  void RestoreGroup(bool IsLast);
  void RestoreItem(TUndoItem& Item);
  void ClearLists();
  QString MarkText(const QString& Name, const void* Obj) const;
  int64_t Now() const;

  // First, so that it goes after every block.
  TUndoBlockPool FBlockPool;
  ComPtr<IUndoViewManager> FViewManager;
  std::deque<TUndoBlockPtr> FUndoBlocks;
  std::deque<TUndoBlockPtr> FRedoBlocks;
  TUndoBlockPtr FNewBlock;
  // The open block was taken back by an outermost Append.
  bool FNewBlockTakenBack = false;
  int32_t FStartLevel = 0;
  std::vector<int32_t> FStartStack;
  bool FEnabled = true;
  bool FGroupActions = false;
  uint8_t FState = 0;  // 0 normal, 1 undoing, 2 redoing
  int32_t FLockCount = 0;
  QString FMark;
  int64_t FMarkTimeOut = 0;
  // The caption texts of the blocks, one copy of each, forgotten when no
  // block is left; and that of the last block made, for the blocks of an
  // action done again and again.
  struct TCaptionHash {
    size_t operator()(const QString& Text) const { return qHash(Text); }
  };
  std::unordered_set<QString, TCaptionHash> FCaptions;
  const QString* FLastCaption = nullptr;
  int32_t FMemoryLimit = 0xA00000;
  int64_t FMemoryUsage = 0;
  std::function<int64_t()> FClock;
  // The automation wrapper, not owned; each side clears its pointer to the
  // other when it goes.
  TCUndoManager* FCom = nullptr;
};

}  // namespace tavex
