// The far side of the kind boundary, read from clang's syntax tree by
// scripts/check-kinds-ast: every line marked "ast: FORM" must be caught as
// that form, and no other line may be. Each form stands beside look-alikes
// that pass. The file compiles (kinds.ast parses it), it is never linked.
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "db/types/stored_kinds.h"
#include "db/types/type_codes.h"
#include "db/types/type_library.h"
#include "far_halves.h"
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

// A kind's number kept in a field, here or in far_other.cpp, and compared
// there or here: the check joins what each file's syntax tree shows.
struct THolder {
  int32_t Code = 0;
  int32_t Count = 0;
  int32_t Codes[2] = {0, 0};
};
struct TAggregate {
  int32_t Count;
  int32_t Code;
};
struct TInited {
  explicit TInited(PowerObjectTypesConstants Kind) : Code(ObjectKindNumber(Kind)), Count(2) {}
  int32_t Code;
  int32_t Count;
};

struct TSetter {
  void SetCode(int32_t Value) { FCode = Value; }
  void SetCount(int32_t Value) { FCount = Value; }
  int32_t FCode = 0;
  int32_t FCount = 0;
};
struct TFromNumbers {
  TFromNumbers(int32_t Value, int32_t Number) : Code(Value), Count(Number) {}
  int32_t Code;
  int32_t Count;
};

void Fields(PowerObjectTypesConstants k, THolder& h, const THalfRow& half, int32_t n) {
  h.Code = ObjectKindNumber(k);
  h.Count = n;
  h.Codes[1] = ObjectKindNumber(k);
  Use(h.Code == 61);  // ast: compared
  switch (h.Code) {  // ast: switched
    case 61:
      break;
  }
  Use(h.Codes[1] == 61);  // ast: compared
  const TAggregate aggregate{n, ObjectKindNumber(k)};
  Use(aggregate.Code == 61);  // ast: compared
  const TInited inited(k);
  Use(inited.Code >= 61);  // ast: ordered
  const int32_t kept = h.Code;
  Use(kept == 61);  // ast: compared
  TSetter setter;
  setter.SetCode(ObjectKindNumber(k));
  setter.SetCount(n);
  Use(setter.FCode == 61);  // ast: compared
  const TFromNumbers fromNumbers(ObjectKindNumber(k), n);
  Use(fromNumbers.Code < 61);  // ast: ordered
  // Filled in the other file: by FillRow, by TKindHolder's constructor.
  Use(half.Code == 61);  // ast: compared
  const TKindHolder holder(k);
  Use(holder.Number != 61);  // ast: compared
  // Look-alikes: the fields beside them hold counts and owners; a kind's
  // number in a field compared with one read or with another kind's.
  Use(h.Count == 61);
  Use(aggregate.Count == 61);
  Use(inited.Count == 61);
  Use(half.Count == 61);
  Use(holder.Owner == 61);
  Use(setter.FCount == 61);
  Use(fromNumbers.Count == 61);
  Use(h.Code == n);
  Use(h.Code == ObjectKindNumber(potLine10));
  Use(half.Code > 0);
}

// A helper of the other file gives a kind's number (from a field, too).
void OtherUnit(PowerObjectTypesConstants k, const THalfRow& row, int32_t n) {
  Use(KindCode(k) == 61);  // ast: compared
  const int32_t viaOther = KindCode(k);
  Use(viaOther == 61);  // ast: compared
  Use(CodeOf(k, 0) == 61);  // ast: compared
  Use(CodeOfRow(row) == 61);  // ast: compared
  const int32_t code = CodeOf(k, n);
  Use(code == 61);  // ast: compared
  switch (CodeOfRow(row)) {  // ast: switched
    case 61:
      break;
  }
  THalfRow filled;
  FillRow(filled, k);
  Use(filled.Code == 61);  // ast: compared
  Use(IsTransformerNumber(ObjectKindNumber(k)));  // ast: passed
  Use(NumberAbove(n, static_cast<int32_t>(k)));  // ast: passed
  // Look-alikes: a count of the other file, a kind's number compared with
  // one read, handed where only zero is compared, numbers read handed.
  Use(NumberAbove(ObjectKindNumber(k), n));
  Use(IsTransformerNumber(n));
  Use(CountOf(row) == 61);
  Use(filled.Count == 61);
  Use(CodeOf(k, n) == n);
}

// Run through the library's min, max and clamp.
void Library(PowerObjectTypesConstants k, int32_t n) {
  Use(std::min(ObjectKindNumber(k), 100) == 61);  // ast: compared
  Use(std::max(0, static_cast<int32_t>(k)) >= 61);  // ast: ordered
  Use(std::clamp(ObjectKindNumber(k), 1, 100) == 61);  // ast: compared
  const int32_t low = std::min(ObjectKindNumber(k), n);
  Use(low == 61);  // ast: compared
  // Look-alikes: no kind in them, a kind's number against one read.
  Use(std::min(n, 100) == 61);
  Use(std::min(ObjectKindNumber(k), n) == n);
}

// Compared with a call's result made of constants only.
void ConstantCalls(PowerObjectTypesConstants k, int32_t n, const QString& text) {
  Use(ObjectKindNumber(k) == std::max(61, 0));  // ast: compared
  Use(ObjectKindNumber(k) == std::stoi("61"));  // ast: compared
  Use(ObjectKindNumber(k) == QString("61").toInt());  // ast: compared
  Use(ObjectKindNumber(k) == QStringLiteral("61").toInt());  // ast: compared
  Use(ObjectKindNumber(k) >= std::stoi("61"));  // ast: ordered
  // Look-alikes: calls of what was read.
  Use(ObjectKindNumber(k) == std::max(n, 0));
  Use(ObjectKindNumber(k) == text.toInt());
  Use(ObjectKindNumber(k) == std::stoi(text.toStdString()));
  Use(ObjectKindNumber(k) == ReadCode());
}

// Copied into an array's element.
void Arrays(PowerObjectTypesConstants k, int32_t n) {
  int32_t a[2] = {0, 0};
  a[0] = ObjectKindNumber(k);
  Use(a[0] == 61);  // ast: compared
  std::array<int32_t, 2> b{};
  b[1] = ObjectKindNumber(k);
  Use(b[1] == 61);  // ast: compared
  const int32_t c[] = {ObjectKindNumber(k), ObjectKindNumber(k)};
  Use(c[0] == 61);  // ast: compared
  const std::array<int32_t, 2> d{ObjectKindNumber(k), n};
  switch (d[0]) {  // ast: switched
    case 61:
      break;
  }
  // Look-alikes: arrays of numbers read, an element against one read.
  int32_t e[2] = {n, 0};
  e[1] = ReadCode();
  Use(e[0] == 61);
  std::array<int32_t, 2> f{n, n};
  Use(f[1] == 61);
  Use(a[1] == n);
}

// Wrapped in a QVariant and read back as a number.
void Variants(PowerObjectTypesConstants k, int32_t n) {
  Use(QVariant::fromValue(ObjectKindNumber(k)).toInt() == 61);  // ast: compared
  Use(QVariant::fromValue(k).toInt() == 61);  // ast: compared
  // Look-alikes: a number read, the kind read back as a kind.
  Use(QVariant::fromValue(n).toInt() == 61);
  Use(QVariant::fromValue(k).value<PowerObjectTypesConstants>() == potLine10);
}

// Handed to a callable the check cannot follow: what it does with the
// number is not in sight, so handing it over is the finding.
void Callables(PowerObjectTypesConstants k, const std::function<bool(int32_t)>& isTransformer, bool (*check)(int32_t),
               int32_t n) {
  Use(isTransformer(ObjectKindNumber(k)));  // ast: handed
  Use(check(ObjectKindNumber(k)));  // ast: handed
  bool (*pointer)(int32_t) = IsTransformerCode;
  Use(pointer(static_cast<int32_t>(k)));  // ast: handed
  const int32_t code = ObjectKindNumber(k);
  Use(isTransformer(code));  // ast: handed
  // Look-alikes: numbers read handed to them, a kind handed as a kind.
  Use(isTransformer(n));
  Use(check(n));
  const std::function<bool(PowerObjectTypesConstants)> typed = [](PowerObjectTypesConstants Kind) {
    return Kind == potTransformer2W;
  };
  Use(typed(k));
}

}  // namespace tavex
