// The far side of the kind boundary, read from clang's syntax tree by
// scripts/check-kinds-ast: every line marked "ast: FORM" must be caught as
// that form, and no other line may be. Each form stands beside look-alikes
// that pass. The file compiles (kinds.ast parses it), it is never linked.
#include <QVariant>
#include <QtGlobal>
#include <cstdint>
#include <cstring>
#include <optional>

#include "db/types/stored_kinds.h"
#include "db/types/type_codes.h"
#include "db/types/type_library.h"
#include "reports/kinds/report_kinds.h"
#include "ui/dictionaries/dict_edit_form.h"

namespace tavex {

void Use(bool);
void Use(int32_t);
void Use(int64_t);
int32_t ReadCode();

struct TRow {
  PowerObjectTypesConstants Code;
  int32_t ChildrenCount(PowerObjectTypesConstants Kind) const;
};

template <PowerObjectTypesConstants Kind>
bool IsKind(PowerObjectTypesConstants Other) {
  return Other == Kind;
}

template <typename T>
bool SameCode(T Kind, int32_t Code) {
  return static_cast<int32_t>(Kind) == Code;
}
bool IsTransformerCode(int32_t Code) { return Code == 61; }
bool InRange(int32_t Code, int32_t Lower) { return Code >= Lower; }
int32_t OwnerFor(PowerObjectTypesConstants Kind);
int32_t CodeOf(PowerObjectTypesConstants Kind) { return ObjectKindNumber(Kind); }

// The pictures' list is laid out by the kinds' codes: its two functions map
// one numbering to the other, by number.
int32_t GetObjectTypeImageIndex(PowerObjectTypesConstants TypeCode) {
  const int32_t code = ObjectKindNumber(TypeCode);
  if (code >= 0 && code < 1000) return code + 2369;
  return ObjectKindNumber(TypeCode) == 1000 ? 2368 : -1;
}

void Compared(PowerObjectTypesConstants k, TReportKindCode r, TChooserGroupCode g, TDictEditForm& Form, int32_t n) {
  const int32_t transformer = 61;
  Use(ObjectKindNumber(k) == 61);  // ast: compared
  Use(61 != ReportKindNumber(r));  // ast: compared
  Use(static_cast<int32_t>(k) == 61);  // ast: compared
  Use((int)k == 61);  // ast: compared
  Use(qToUnderlying(k) == 61);  // ast: compared
  Use(ObjectKindNumber(k) == static_cast<int32_t>(61));  // ast: compared
  Use(ObjectKindNumber(k) == transformer);  // ast: compared
  Use(ChooserGroupNumber(g) == 2001);  // ast: compared
  Use(static_cast<int>(Form.DictEditState) == 2);  // ast: compared
  // Look-alikes: a kind by its enumerator, a number read from outside, no
  // kind ("0 and below"), two kinds' numbers, a number that is no kind's.
  Use(k == potTransformer2W);
  Use(ObjectKindNumber(k) == n);
  Use(ObjectKindNumber(k) == ReadCode());
  Use(ObjectKindNumber(k) <= 0);
  Use(ObjectKindNumber(k) == ObjectKindNumber(potLine10));
  Use(static_cast<int>(n) == 61);
  Use(transformer == 61);
  Use(IsKind<potTransformer2W>(k));
}

// A kind's number kept a moment, widened or wrapped before it is compared.
void Held(PowerObjectTypesConstants k, const TRow& row, int32_t n) {
  auto held = ObjectKindNumber(k);
  Use(held == 61);  // ast: compared
  const int32_t kept = static_cast<int32_t>(k);
  switch (kept) {  // ast: switched
    case 61:
      break;
  }
  Use(held >= 1 && held <= 10);  // ast: ordered ordered
  Use((k == potLine10 ? ObjectKindNumber(k) : 0) == 61);  // ast: compared
  Use(QVariant(ObjectKindNumber(k)).toInt() == 61);  // ast: compared
  Use(static_cast<int64_t>(ObjectKindNumber(k)) == 61);  // ast: compared
  Use(int64_t{ObjectKindNumber(k)} == 61);  // ast: compared
  Use(ObjectKindNumber(k) == int32_t{61});  // ast: compared
  Use(ObjectKindNumber(k) == 60 + 1);  // ast: compared
  const auto viaHelper = CodeOf(k);
  Use(viaHelper == 61);  // ast: compared
  int32_t later = 0;
  later = ObjectKindNumber(k);
  Use(later == 61);  // ast: compared
  const auto& bound = ObjectKindNumber(k);
  Use(bound == 61);  // ast: compared
  const QVariant data = ObjectKindNumber(k);
  Use(data.toInt() == 61);  // ast: compared
  Use(QString::number(ObjectKindNumber(k)) == QStringLiteral("61"));  // ast: compared
  // Look-alikes: a count kept and compared, a kind's number kept and
  // compared with another kind's or a number read, held numbers added up.
  const int32_t count = row.ChildrenCount(k);
  Use(count == 61);
  Use(held == ObjectKindNumber(potLine10));
  Use(held == n);
  Use(held > 0);
  Use(QVariant(n).toInt() == 61);
  int32_t read = ObjectKindNumber(k);
  read = ReadCode();
  Use(later == read);
  const QVariant other = n;
  Use(other.toInt() == 61);
  Use(QString::number(n) == QStringLiteral("61"));
  // An owner's id found for a kind, kept and compared with a row's.
  const int32_t owner = OwnerFor(k);
  Use(row.ChildrenCount(k) == owner);
  Use(owner == 61);
}

// A kind or its number handed to a function that compares it with a number,
// or a kind's bytes read as a number.
void Passed(PowerObjectTypesConstants k, int32_t n) {
  Use(SameCode(k, 61));  // ast: passed
  Use(IsTransformerCode(ObjectKindNumber(k)));  // ast: passed
  auto transformer = [](int32_t Code) { return Code == 61; };
  Use(transformer(ObjectKindNumber(k)));  // ast: passed
  int32_t bytes = 0;
  std::memcpy(&bytes, &k, sizeof bytes);  // ast: copied
  Use(*reinterpret_cast<const int32_t*>(&k) == 61);  // ast: copied
  // Look-alikes: the number compared with one read from outside, a kind
  // with another kind, a number that is no kind's given to the comparing helper.
  Use(SameCode(k, n));
  Use(InRange(ObjectKindNumber(k), n));
  Use(SameCode(k, ObjectKindNumber(potLine10)));
  Use(IsTransformerCode(n));
  std::memcpy(&bytes, &n, sizeof bytes);
  Use(bytes);
}

void Switched(PowerObjectTypesConstants k, TReportKindCode r) {
  switch (ObjectKindNumber(k)) {  // ast: switched
    case 61:
      break;
  }
  switch (static_cast<int32_t>(r)) {  // ast: switched
    case 100:
      break;
  }
  switch (k) {
    case potTransformer2W:
      break;
    default:
      break;
  }
}

void Made(int32_t n) {
  Use(PowerObjectTypesConstants{61} == potTransformer2W);  // ast: made
  PowerObjectTypesConstants braced{61};  // ast: made
  Use(braced == potLine10);
  Use(TReportKindCode{100} == rkNets);  // ast: made
  Use(static_cast<TReportKindCode>(100) == rkNets);  // ast: made
  Use(TChooserGroupCode(2001) == cgAllTypes);  // ast: made
  Use(static_cast<TDictEditState>(2) == TDictEditState::Idle);  // ast: made
  Use(ObjectKindFromCode(61) == potLine10);  // ast: made
  Use(ObjectKindFromCode(static_cast<int32_t>(61)) == potLine10);  // ast: made
  Use(StoredObjectKind(61).has_value());  // ast: made
  Use(ReportKindFromCode(100).has_value());  // ast: made
  constexpr int32_t kTransformer = 61;
  Use(static_cast<PowerObjectTypesConstants>(kTransformer) == potLine10);  // ast: made
  Use(PowerObjectTypesConstants(60 + 1) == potLine10);  // ast: made
  Use(ObjectKindFromCode(kTransformer) == potLine10);  // ast: made
  // Look-alikes: numbers read from outside, the "no kind" zero.
  Use(ObjectKindFromCode(n) == potLine10);
  Use(StoredObjectKind(n).has_value());
  Use(ReportKindFromCode(ReadCode()).has_value());
  Use(PowerObjectTypesConstants{} == potUnknown);
  Use(static_cast<TDictEditState>(0) == TDictEditState::Idle);
}

void Ordered(PowerObjectTypesConstants k, TReportKindCode r, const TRow& a, const TRow& b) {
  Use(k >= potOilSwitch && k <= potAutoSwitch);  // ast: ordered
  Use(potOilSwitch <= k);  // ast: ordered
  Use(r < rkInventoryLines);  // ast: ordered
  Use(ObjectKindNumber(k) >= 1 && ObjectKindNumber(k) <= 10);  // ast: ordered
  Use(ObjectKindNumber(k) < ObjectKindNumber(potSubStation));  // ast: ordered
  for (auto t = potLine1150; t <= potLine0_4; t = ObjectKindFromCode(ObjectKindNumber(t) + 1)) Use(t == k);  // ast: ordered arithmetic
  // Look-alikes: kinds sorted by their order (no range of codes), "no kind".
  Use(a.Code < b.Code);
  Use(ObjectKindNumber(k) > 0);
  Use(ObjectKindNumber(potUnknown) <= 0);
}

void Arithmetic(PowerObjectTypesConstants k, TReportKindCode r, const TRow& row) {
  Use(ObjectKindNumber(k) + 1);  // ast: arithmetic
  Use(static_cast<int>(r) * 10);  // ast: arithmetic
  int64_t key = ObjectKindNumber(k);
  key <<= 32;
  key |= ObjectKindNumber(k);  // ast: arithmetic
  Use(key);
  // Look-alikes: a count of a kind's children, a kind's hash.
  Use(row.ChildrenCount(k) + 1);
  Use(static_cast<int64_t>(qHash(k, 0) + 1));
}

}  // namespace tavex
