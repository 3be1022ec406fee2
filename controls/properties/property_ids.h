#pragma once
// A property row is found again by four integers, never by its address: lists
// are thrown away and refilled on every edit. Everything that must survive a
// refill (expand state, row heights) is keyed by these ids.

#include <QString>
#include <cstdint>

#include "core/containers/record_pack.h"

namespace tavex {

class TProperty;

struct TPropertyIds {
  int32_t Id = 0;
  int32_t Id2 = 0;
  int32_t Id3 = 0;
  int32_t Id4 = 0;
  bool IsZero() const { return Id == 0 && Id2 == 0 && Id3 == 0 && Id4 == 0; }
  friend bool operator==(const TPropertyIds&, const TPropertyIds&) = default;
};
static_assert(sizeof(TPropertyIds) == 16);

// Lexicographic on (Id, Id2, Id3, Id4) as signed integers: -1, 0 or 1.
int32_t ComparePropertyIds(const TPropertyIds& A, const TPropertyIds& B);
size_t qHash(const TPropertyIds& Ids, size_t Seed = 0);

// Ordered sets of records that start with TPropertyIds; only those 16 bytes
// order and compare the records.
class TCustomPropertyIdsPack : public TRecordPack {
 protected:
  explicit TCustomPropertyIdsPack(int32_t ARecordSize);
};

class TPropertyIdsPack : public TCustomPropertyIdsPack {
 public:
  TPropertyIdsPack();
  void Add(const TProperty* Prop);
  void Add(const TPropertyIds& Ids);
  bool Exists(const TProperty* Prop) const;
  bool Exists(const TPropertyIds& Ids) const;
  void Delete(const TProperty* Prop);
  void Delete(const TPropertyIds& Ids);
};

// The remembered expand state per ids.
class TPropertyNodeCollapser : public TCustomPropertyIdsPack {
 public:
  TPropertyNodeCollapser();
  bool GetExpanded(int32_t Id, int32_t Id2, int32_t Id3, int32_t Id4, bool DefaultExpanded) const;
  bool GetExpanded(const TProperty* Prop) const;
  void SetExpanded(int32_t Id, int32_t Id2, int32_t Id3, int32_t Id4, bool Expanded);
  void SetExpanded(const TProperty* Prop, bool Expanded);
  // Forgets the entry of these ids.
  void Forget(const TPropertyIds& Ids);
};

// The height in rows the user gave a resizable row, per ids.
class TPropertyNodeRowNumber : public TCustomPropertyIdsPack {
 public:
  TPropertyNodeRowNumber();
  int32_t GetRowNumber(int32_t Id, int32_t Id2, int32_t Id3, int32_t Id4, int32_t DefaultRowNumber) const;
  int32_t GetRowNumber(const TProperty* Prop, int32_t DefaultRowNumber) const;
  void SetRowNumber(int32_t Id, int32_t Id2, int32_t Id3, int32_t Id4, int32_t RowNumber);
  void SetRowNumber(const TProperty* Prop, int32_t RowNumber);
};

// The two memories shared by every property tree of the process, made on
// first use and kept until the module unloads. User-interface thread only.
TPropertyNodeCollapser* GetPropertyNodeCollapser();
TPropertyNodeRowNumber* GetPropertyNodeRowNumber();
bool GetRememberedExpanded(const TProperty* Prop);

// Ids for fields registered by other subsystems at start-up: 1000000001 on
// the first call, so ids below that stay free for callers that pick by hand.
int32_t NewPropertyId();

struct TRowNumberRange {
  int32_t MinRowNumber = 0;
  int32_t MaxRowNumber = 0;
};
struct TIntegerRange {
  int32_t MinValue = 0;
  int32_t MaxValue = 0;
  int32_t Step = 0;
};
struct TDoubleRange {
  double MinValue = 0;
  double MaxValue = 0;
  double Step = 0;
};
TRowNumberRange RowNumberRange(int32_t MinRowNumber, int32_t MaxRowNumber);
TIntegerRange IntegerRange(int32_t MinValue, int32_t MaxValue, int32_t Step);
TDoubleRange DoubleRange(double MinValue, double MaxValue, double Step);

enum TExtendedFontStyle { efsBold, efsItalic, efsUnderline, efsStrikeOut, efsOutline };
using TExtendedFontStyles = uint8_t;  // bit (1 << style)
constexpr TExtendedFontStyles ExtendedFontStyleBit(TExtendedFontStyle S) { return uint8_t(1u << S); }

// The captions of the five extended font styles, in enumeration order.
const QString& ExtendedFontStyleCaption(TExtendedFontStyle Style);

}  // namespace tavex
