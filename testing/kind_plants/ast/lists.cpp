// Numbers out of place beside the kinds: a kind's number compared with a
// constant that is no number (a value read at run time), the pseudo types'
// list, and one list's value taken for another's. Marked lines must be
// caught as their form, the rest must pass. Compiled by kinds.ast, never linked.
#include <QSqlQuery>
#include <QVariant>
#include <cstdint>

#include "db/types/type_codes.h"
#include "db/types/type_library.h"

namespace tavex {

void Use(bool);
void Use(int32_t);

// A constant read from a row or handed in is a value, not a number.
void StoredConstants(PowerObjectTypesConstants k, QSqlQuery& q, const int32_t Code) {
  const int32_t stored = q.value(0).toInt();
  Use(ObjectKindNumber(k) == stored);
  Use(ObjectKindNumber(k) == Code);
  const int32_t copy = Code;
  Use(ObjectKindNumber(k) != copy);
  const int32_t transformer = 61;
  Use(ObjectKindNumber(k) == transformer);  // ast: compared
  const int32_t sum = 60 + 1;
  Use(ObjectKindNumber(k) == sum);  // ast: compared
  constexpr int32_t kTransformer = 61;
  const int32_t shifted = kTransformer + 1;
  Use(ObjectKindNumber(k) == shifted);  // ast: compared
}

void PseudoTypes(TPseudoObjectType t, TPseudoObjectType other) {
  Use(PseudoTypeNumber(t) == 2000);  // ast: compared
  switch (PseudoTypeNumber(t)) {  // ast: switched
    case 10001: break;
  }
  Use(static_cast<TPseudoObjectType>(10001) == kConnectingLineObjectType);  // ast: made
  Use(TPseudoObjectType{2000} == kAnyLineObjectType);  // ast: made
  Use(t == kAnyLineObjectType);
  Use(PseudoTypeNumber(t) == PseudoTypeNumber(other));
  Use(PseudoTypeNumber(kConsumingObjectRowType));
}

void AcrossLists(PowerObjectTypesConstants k, PowerObjectTypesConstants other, TPseudoObjectType t) {
  Use(static_cast<PowerObjectTypesConstants>(TPseudoObjectType::ptAnyLine) == potLine10);  // ast: made
  Use(static_cast<PowerObjectTypesConstants>(kAnyLineObjectType) == potLine10);  // ast: made
  Use(static_cast<PowerObjectTypesConstants>(PseudoTypeNumber(t)) == potLine10);  // ast: made
  Use(static_cast<PowerObjectTypesConstants>(cgLines) == potLine10);  // ast: made
  Use(PowerObjectTypesConstants{PseudoTypeNumber(t)} == potLine10);  // ast: made
  Use(ObjectKindNumber(k) == static_cast<int32_t>(kAnyLineObjectType));  // ast: compared
  Use(ObjectKindNumber(k) == static_cast<int32_t>(cgLines));  // ast: compared
  Use(static_cast<int32_t>(k) == static_cast<int32_t>(TPseudoObjectType::ptAnyLine));  // ast: compared
  Use(PseudoTypeNumber(t) != ObjectKindNumber(k));  // ast: compared
  // Kinds' numbers of one list compared: a sorted table.
  Use(ObjectKindNumber(k) == ObjectKindNumber(other));
  Use(ObjectKindNumber(k) < ObjectKindNumber(other));
  Use(static_cast<int32_t>(k) == static_cast<int32_t>(other));
  Use(static_cast<PowerObjectTypesConstants>(k) == other);
}

}  // namespace tavex
