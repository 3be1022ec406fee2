/*
 * Remembers facts about property rows in ordered record packs keyed by four integers: bare
 * membership, an expand flag, or a height in rows. Records begin with the ids, so the one
 * comparison handed to the TRecordPack base serves every pack here, and a lookup needs no more
 * than a record with its ids filled in. Setters remove the old record and then insert the new one,
 * while getters fall back to a default when nothing is found. The two shared packs are created on
 * first request and live in one function-local static.
 */
#include "controls/properties/property_ids.h"

#include <QHashFunctions>
#include <cstring>
#include <memory>

#include "controls/properties/property.h"

namespace tavex {

int32_t ComparePropertyIds(const TPropertyIds& A, const TPropertyIds& B) {
  const int32_t a[4] = {A.Id, A.Id2, A.Id3, A.Id4};
  const int32_t b[4] = {B.Id, B.Id2, B.Id3, B.Id4};
  // The first differing position decides: {2, 0, 0, 0} against {1, 99, 99, 99} gives 1 at i = 0
  // and the rest is not looked at. The values are compared, not subtracted, because the difference
  // of two int32_t values can overflow.
  for (int i = 0; i < 4; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

size_t qHash(const TPropertyIds& Ids, size_t Seed) {
  return qHashMulti(Seed, Ids.Id, Ids.Id2, Ids.Id3, Ids.Id4);
}

namespace {

TPropertyIds IdsOf(const void* Record) {
  TPropertyIds ids;
  // Copying the bytes makes no demand on the alignment of Record, which a cast to TPropertyIds
  // would.
  std::memcpy(&ids, Record, sizeof ids);
  return ids;
}

#pragma pack(push, 1)
// Packed to 16 + 1 = 17 bytes; natural alignment would pad it to 20. Ids must stay the first
// member, since IdsOf reads the start of the record.
struct TCollapseStored {
  TPropertyIds Ids;
  uint8_t Expanded;
};
struct TRowNumberStored {
  TPropertyIds Ids;
  int32_t RowNumber;
};
#pragma pack(pop)
static_assert(sizeof(TCollapseStored) == 17 && sizeof(TRowNumberStored) == 20);

}  // namespace

TCustomPropertyIdsPack::TCustomPropertyIdsPack(int32_t ARecordSize)
    : TRecordPack(ARecordSize, [](const void* V1, const void* V2, int32_t& Compare) {
        // The payload after the ids takes no part, so a probe with a zero payload still matches
        // the stored record.
        Compare = ComparePropertyIds(IdsOf(V1), IdsOf(V2));
      }) {}

TPropertyIdsPack::TPropertyIdsPack() : TCustomPropertyIdsPack(int32_t(sizeof(TPropertyIds))) {}

void TPropertyIdsPack::Add(const TProperty* Prop) {
  if (Prop) Add(Prop->Ids());
}
void TPropertyIdsPack::Add(const TPropertyIds& Ids) {
  // Membership is what callers ask for: a second copy adds nothing.
  if (!TRecordPack::Exists(&Ids)) TRecordPack::Add(&Ids, false);
}
bool TPropertyIdsPack::Exists(const TProperty* Prop) const { return Prop && Exists(Prop->Ids()); }
bool TPropertyIdsPack::Exists(const TPropertyIds& Ids) const { return TRecordPack::Exists(&Ids); }
void TPropertyIdsPack::Delete(const TProperty* Prop) {
  if (Prop) Delete(Prop->Ids());
}
void TPropertyIdsPack::Delete(const TPropertyIds& Ids) { Remove(&Ids, true); }

TPropertyNodeCollapser::TPropertyNodeCollapser() : TCustomPropertyIdsPack(int32_t(sizeof(TCollapseStored))) {}

bool TPropertyNodeCollapser::GetExpanded(int32_t Id, int32_t Id2, int32_t Id3, int32_t Id4,
                                         bool DefaultExpanded) const {
  TCollapseStored r{{Id, Id2, Id3, Id4}, 0};
  TPackNode node = FindNode(&r);
  if (!node) return DefaultExpanded;
  // Overwrites the probe, so Expanded is now the remembered flag and no longer the 0 it was built
  // with.
  NodeValue(node, &r);
  return r.Expanded != 0;
}

bool TPropertyNodeCollapser::GetExpanded(const TProperty* Prop) const {
  // A null property answers false; there is no row to ask for its default.
  if (!Prop) return false;
  const TPropertyIds ids = Prop->Ids();
  return GetExpanded(ids.Id, ids.Id2, ids.Id3, ids.Id4, Prop->ExpandedDefault());
}

void TPropertyNodeCollapser::SetExpanded(int32_t Id, int32_t Id2, int32_t Id3, int32_t Id4, bool Expanded) {
  TCollapseStored r{{Id, Id2, Id3, Id4}, uint8_t(Expanded ? 1 : 0)};
  // Matches on ids alone, so the old record goes whatever its flag was, and repeated calls leave
  // one record holding the latest state.
  Remove(&r, true);
  TRecordPack::Add(&r, false);
}

void TPropertyNodeCollapser::SetExpanded(const TProperty* Prop, bool Expanded) {
  if (!Prop) return;
  const TPropertyIds ids = Prop->Ids();
  SetExpanded(ids.Id, ids.Id2, ids.Id3, ids.Id4, Expanded);
}

// Not the same as SetExpanded(false): with the record gone, GetExpanded answers the default again.
void TPropertyNodeCollapser::Forget(const TPropertyIds& Ids) {
  TCollapseStored r{Ids, 0};
  Remove(&r, true);
}

TPropertyNodeRowNumber::TPropertyNodeRowNumber() : TCustomPropertyIdsPack(int32_t(sizeof(TRowNumberStored))) {}

int32_t TPropertyNodeRowNumber::GetRowNumber(int32_t Id, int32_t Id2, int32_t Id3, int32_t Id4,
                                             int32_t DefaultRowNumber) const {
  TRowNumberStored r{{Id, Id2, Id3, Id4}, 0};
  TPackNode node = FindNode(&r);
  if (!node) return DefaultRowNumber;
  NodeValue(node, &r);
  return r.RowNumber;
}

int32_t TPropertyNodeRowNumber::GetRowNumber(const TProperty* Prop, int32_t DefaultRowNumber) const {
  if (!Prop) return DefaultRowNumber;
  const TPropertyIds ids = Prop->Ids();
  return GetRowNumber(ids.Id, ids.Id2, ids.Id3, ids.Id4, DefaultRowNumber);
}

void TPropertyNodeRowNumber::SetRowNumber(int32_t Id, int32_t Id2, int32_t Id3, int32_t Id4, int32_t RowNumber) {
  TRowNumberStored r{{Id, Id2, Id3, Id4}, RowNumber};
  Remove(&r, true);
  TRecordPack::Add(&r, false);
}

void TPropertyNodeRowNumber::SetRowNumber(const TProperty* Prop, int32_t RowNumber) {
  if (!Prop) return;
  const TPropertyIds ids = Prop->Ids();
  SetRowNumber(ids.Id, ids.Id2, ids.Id3, ids.Id4, RowNumber);
}

namespace {
// Module-wide memories; freed at unload, collapse memory first.
struct TMemories {
  std::unique_ptr<TPropertyNodeCollapser> Collapser;
  std::unique_ptr<TPropertyNodeRowNumber> RowNumber;
  // Members are destroyed in reverse order of declaration, which would free RowNumber first; the
  // explicit resets give the opposite order.
  ~TMemories() {
    Collapser.reset();
    RowNumber.reset();
  }
};
TMemories& Memories() {
  static TMemories m;
  return m;
}
int32_t PropertyIdCounter = 1000000000;
}  // namespace

TPropertyNodeCollapser* GetPropertyNodeCollapser() {
  auto& m = Memories();
  // The static keeps ownership: callers get the same pointer on each call and must not delete it.
  if (!m.Collapser) m.Collapser = std::make_unique<TPropertyNodeCollapser>();
  return m.Collapser.get();
}

TPropertyNodeRowNumber* GetPropertyNodeRowNumber() {
  auto& m = Memories();
  if (!m.RowNumber) m.RowNumber = std::make_unique<TPropertyNodeRowNumber>();
  return m.RowNumber.get();
}

bool GetRememberedExpanded(const TProperty* Prop) { return GetPropertyNodeCollapser()->GetExpanded(Prop); }

int32_t NewPropertyId() { return ++PropertyIdCounter; }

// The three range helpers store their arguments as given; a minimum above the maximum is neither
// swapped nor rejected.
TRowNumberRange RowNumberRange(int32_t MinRowNumber, int32_t MaxRowNumber) { return {MinRowNumber, MaxRowNumber}; }
TIntegerRange IntegerRange(int32_t MinValue, int32_t MaxValue, int32_t Step) { return {MinValue, MaxValue, Step}; }
TDoubleRange DoubleRange(double MinValue, double MaxValue, double Step) { return {MinValue, MaxValue, Step}; }

const QString& ExtendedFontStyleCaption(TExtendedFontStyle Style) {
  static const QString captions[5] = {
      QStringLiteral("жирный"), QStringLiteral("наклонный"), QStringLiteral("подчеркнутый"),
      QStringLiteral("зачеркнутый"), QStringLiteral("контур")};
  static const QString none;
  // Both results are statics, so the returned reference stays valid. The style is the array index:
  // efsUnderline is 2 and picks the third caption.
  return (Style >= efsBold && Style <= efsOutline) ? captions[Style] : none;
}

}  // namespace tavex
