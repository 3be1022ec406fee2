/*
 * Supplies a document for exercising the undo journal with values of every kind in the
 * TAVEX_UNDO_VALUE_TYPES list. That list is expanded twice, once into per-kind Remember calls and
 * once into the slots of an item, so the two stay in step. An edit goes through Set, which drops
 * equal values, hands the old value to the journal, stores the new one and raises a change flag.
 * The flag travels from the item to its owner, the root, which records it, while the undo manager
 * is found by the opposite route, the item asking its owner. Sample supplies the values to write
 * and SameUndoValue compares them.
 */
#pragma once
// A small test document for the journal's tests: a root that holds the
// undo manager and owned items whose properties of every value type, plain,
// indexed and indexed twice, are edited through journalled setters.

#include <QString>
#include <array>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include "framework/undo/updatable.h"

namespace tavex::undotest {

// The Remember operations of one value kind, reached by the kind.
template <TUndoDataType K>
struct TValueOps;

// The last parameter of the type is spelled Type_ because the body declares an alias called Type,
// which the preprocessor would otherwise replace. Plain is a macro parameter too, so
// TUndoManager::Plain turns into a call to the method the list names for that kind. The three
// Remember overloads differ in their number of indexes, which lets the templated setters pick one
// without knowing the kind.
#define TAVEX_UNDOTEST_OPS(Name, Kind, Type_, Plain, Indexed, Indexed2)                                           \
  template <>                                                                                                      \
  struct TValueOps<Kind> {                                                                                         \
    using Type = Type_;                                                                                            \
    static constexpr const char* TypeName = #Name;                                                                 \
    static void Remember(TUndoManager* M, TUndoParam<Type> V, TUndoMethod##Name F, const TUndoCaption& C) {        \
      TUndoManager::Plain(M, V, std::move(F), C);                                                                  \
    }                                                                                                              \
    static void Remember(TUndoManager* M, int32_t I, TUndoParam<Type> V, TUndoMethod##Name##Indexed F,             \
                         const TUndoCaption& C) {                                                                  \
      TUndoManager::Indexed(M, I, V, std::move(F), C);                                                             \
    }                                                                                                              \
    static void Remember(TUndoManager* M, int32_t I, int32_t J, TUndoParam<Type> V, TUndoMethod##Name##Indexed2 F, \
                         const TUndoCaption& C) {                                                                  \
      TUndoManager::Indexed2(M, I, J, V, std::move(F), C);                                                         \
    }                                                                                                              \
  };
TAVEX_UNDO_VALUE_TYPES(TAVEX_UNDOTEST_OPS)
#undef TAVEX_UNDOTEST_OPS

template <class T>
bool SameUndoValue(const T& A, const T& B) {
  // QString holds its text through a pointer, so comparing its bytes would tell apart equal texts
  // stored in different buffers. Other types compare bit for bit: 0.0 and -0.0 count as different,
  // and a NaN equals a NaN with the same bits.
  if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QChar>)
    return A == B;
  else
    return std::memcmp(&A, &B, sizeof(T)) == 0;
}

// Distinct values of each type for N = 1, 2, ...; N = 0 is the default.
template <class T>
T Sample(int N) {
  T value{};
  if (N == 0) return value;
  if constexpr (std::is_same_v<T, QString>) {
    // Cyrillic, and characters no single-byte code page holds.
    static const QString texts[] = {QStringLiteral("Опора №1 — Ω ≈ 3"), QStringLiteral("中文 😀 Ёж"),
                                    QStringLiteral("ТП-10/0,4 кВ"), QStringLiteral("€ ∑ ∞")};
    // Four texts in rotation: N = 5 gives the first one again, so values are distinct only within
    // a run of four.
    return texts[(N - 1) % 4];
  } else if constexpr (std::is_same_v<T, QChar>) {
    static const char16_t chars[] = {u'Ω', u'Ж', u'中', u'ё'};
    return QChar(chars[(N - 1) % 4]);
  } else if constexpr (std::is_same_v<T, bool>) {
    // Odd N gives true and even N gives false, so N = 2 equals the default.
    return N % 2 == 1;
  } else if constexpr (std::is_arithmetic_v<T>) {
    // N = 1 gives 37 and N = 7 gives 259 % 251 = 8. Floating types gain 0.25, which shows up any
    // loss of the fraction and is exact in binary.
    return T(N * 37 % 251 + (std::is_floating_point_v<T> ? 0.25 : 0));
  } else {
    // Records: every byte filled from N, so no field keeps its default.
    unsigned char bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(N * 31 + i * 7 + 1);
    // Arbitrary bytes could form a NaN or an extreme double, so points get computed numbers
    // instead: N = 2 gives 200.5, 201.5 and so on, a different one in each field, so swapped
    // fields are noticed.
    if constexpr (std::is_same_v<T, TDoublePoint> || std::is_same_v<T, TDoublePoint3D>) {
      // Keep doubles finite and exactly comparable: whole numbers per field.
      double* fields = reinterpret_cast<double*>(&value);
      for (size_t i = 0; i < sizeof(T) / sizeof(double); ++i) fields[i] = N * 100.0 + double(i) + 0.5;
      return value;
    }
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }
}

// Records of doubles other than points, field by field.
template <>
inline TModelRect Sample<TModelRect>(int N) {
  // For positive N the rectangle is well ordered: N = 2 gives X from 21 to 61 and Y from 11 to 41.
  TModelRect r;
  r.Xmin = N * 10.5;
  r.Ymax = N * 20.5;
  r.Xmax = N * 30.5;
  r.Ymin = N * 5.5;
  return r;
}
template <>
inline TModelParallelogram Sample<TModelParallelogram>(int N) {
  TModelParallelogram p{};
  // N = 2 gives the corners (3, -5), (4, -6) and (5, -7), so no two corners match and X cannot be
  // mistaken for Y.
  for (int i = 0; i < 3; ++i) p.Corners[size_t(i)] = {N * 1.5 + i, -N * 2.5 - i};
  return p;
}

// Keyed by kind and not by value type, so two kinds sharing a C++ type still get slots of
// different types.
template <TUndoDataType K>
struct TSlot {
  using T = typename TValueOps<K>::Type;
  T Plain{};
  std::array<T, 3> Row{};
  std::array<std::array<T, 3>, 3> Grid{};
};

#define TAVEX_UNDOTEST_SLOT(Name, Kind, Type, Plain, Indexed, Indexed2) , TSlot<Kind>
using TSlots = std::tuple<int TAVEX_UNDO_VALUE_TYPES(TAVEX_UNDOTEST_SLOT)>;
#undef TAVEX_UNDOTEST_SLOT

// Built on the first call and kept until the program ends, so the returned reference stays valid
// for callers.
inline const TUndoCaption& EditCaption() {
  static const TUndoCaption caption(QStringLiteral("Изменение свойства"));
  return caption;
}

// An owned item with one slot of every kind.
class TDocItem : public TOwnedObject {
 public:
  explicit TDocItem(IObjectEvents* Owner) : TOwnedObject(Owner) {}
  void ResetChanges() override { TUpdatableObject::ResetChanges(); }

  template <TUndoDataType K>
  TSlot<K>& Slot() {
    // Lookup by type compiles only if TSlot<K> occurs once in the tuple, so a kind may not be
    // listed twice.
    return std::get<TSlot<K>>(FSlots);
  }

  // The closure given to Remember calls Set again, so restoring an old value takes the same path
  // as an edit, including the comparison, the journalling and the notification. It captures this,
  // so the item must be alive whenever the closure runs.
  template <TUndoDataType K>
  void Set(TUndoParam<typename TValueOps<K>::Type> Value) {
    auto& v = Slot<K>().Plain;
    if (SameUndoValue(v, typename TValueOps<K>::Type(Value))) return;
    // Throws when ReadOnly is set, before anything is journalled or stored. An equal value has
    // already returned above, so it does not throw.
    CheckModify();
    // Must come before the assignment, while v still holds the old value.
    TValueOps<K>::Remember(GetUndoManager(), v, [this](TUndoParam<typename TValueOps<K>::Type> Old) { Set<K>(Old); },
                           EditCaption());
    v = Value;
    Changed(1);
  }
  template <TUndoDataType K>
  void Set(int32_t I, TUndoParam<typename TValueOps<K>::Type> Value) {
    auto& v = Slot<K>().Row[size_t(I)];
    if (SameUndoValue(v, typename TValueOps<K>::Type(Value))) return;
    TValueOps<K>::Remember(
        GetUndoManager(), I, v,
        [this](int32_t Index, TUndoParam<typename TValueOps<K>::Type> Old) { Set<K>(Index, Old); }, EditCaption());
    v = Value;
    Changed(2);
  }
  template <TUndoDataType K>
  void Set(int32_t I, int32_t J, TUndoParam<typename TValueOps<K>::Type> Value) {
    auto& v = Slot<K>().Grid[size_t(I)][size_t(J)];
    if (SameUndoValue(v, typename TValueOps<K>::Type(Value))) return;
    TValueOps<K>::Remember(GetUndoManager(), I, J, v,
                           [this](int32_t A, int32_t B, TUndoParam<typename TValueOps<K>::Type> Old) {
                             Set<K>(A, B, Old);
                           },
                           EditCaption());
    v = Value;
    // Plain, row and grid edits use separate bits, so a plain and a grid edit within one update of
    // the item combine to 1 | 4 = 5.
    Changed(4);
  }

  bool ReadOnly = false;
  bool CanModify() override { return !ReadOnly; }

 private:
  TSlots FSlots;
};

// The document: holds the journal and counts the notifications it gets.
class TDocRoot : public TUpdatableObject {
 public:
  TDocRoot() : Manager(std::make_unique<TUndoManager>()) {}
  TUndoManager* GetUndoManager() override { return Manager.get(); }
  void NotifyOwner() override {
    // FChanges is still set here because DoNotifyChanged clears it only after this returns.
    // LastChanges is overwritten each time, not accumulated.
    ++Notifications;
    LastChanges = FChanges;
  }
  // The root owns the item and acts as its owner for events. The reference survives later
  // additions, since a growing vector moves the pointers and not the items.
  TDocItem& AddItem() {
    Items.push_back(std::make_unique<TDocItem>(this));
    return *Items.back();
  }

  // Declared before Items, so it is destroyed after them.
  std::unique_ptr<TUndoManager> Manager;
  std::vector<std::unique_ptr<TDocItem>> Items;
  int Notifications = 0;
  uint32_t LastChanges = 0;
};

}  // namespace tavex::undotest
