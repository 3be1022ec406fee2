// A kind made, ordered or compared in the library's forms rather than the
// built-in operators. Marked lines must be caught as their form, the rest
// must pass. Compiled by kinds.ast, never linked.
#include <QPair>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <compare>
#include <optional>
#include <cstdint>
#include <functional>
#include <ranges>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "db/types/type_library.h"

namespace tavex {

void Use(bool);
void Use(int32_t);
int32_t ReadCode();
constexpr int32_t TransformerCode() { return 61; }
enum : int32_t { TransformerNumber = 61 };
// A kind's picture, not its number.
int32_t ImageOf(PowerObjectTypesConstants Kind);
int32_t Pick(int32_t Image) { return Image == -2 ? 0 : Image; }

void Made(int32_t n) {
  int32_t code = 61;
  Use(static_cast<PowerObjectTypesConstants>(code) == potLine10);  // ast: made
  Use(PowerObjectTypesConstants{std::stoi("61")} == potLine10);  // ast: made
  int32_t read = 61;
  read = ReadCode();
  Use(static_cast<PowerObjectTypesConstants>(read) == potLine10);
  Use(static_cast<PowerObjectTypesConstants>(n) == potLine10);
}

void Ordered(PowerObjectTypesConstants k, PowerObjectTypesConstants other) {
  Use((k <=> potOilSwitch) < 0);  // ast: ordered
  Use(std::is_gteq(k <=> potOilSwitch));  // ast: ordered
  Use(std::clamp(k, potOilSwitch, potAutoSwitch) == k);  // ast: ordered
  Use(std::max(k, potOilSwitch) == k);  // ast: ordered
  Use(std::less<>{}(k, potOilSwitch));  // ast: ordered
  Use(std::ranges::greater_equal{}(potAutoSwitch, k));  // ast: ordered
  const PowerObjectTypesConstants first = potOilSwitch;
  Use(k >= first);  // ast: ordered
  // Kinds ordered against each other: a sorted table.
  Use((k <=> other) < 0);
  Use(std::max(k, other) == k);
  Use(std::less<>{}(k, other));
  const PowerObjectTypesConstants same = other;
  Use(k >= same);
}

void Compared(PowerObjectTypesConstants k, PowerObjectTypesConstants other, const std::vector<PowerObjectTypesConstants>& kinds) {
  Use(std::cmp_equal(ObjectKindNumber(k), 61));  // ast: compared
  Use(std::cmp_not_equal(61, ObjectKindNumber(k)));  // ast: compared
  Use(std::cmp_less(ObjectKindNumber(k), 61));  // ast: compared
  Use(std::equal_to<>{}(ObjectKindNumber(k), 61));  // ast: compared
  Use((ObjectKindNumber(k) <=> 61) == 0);  // ast: ordered
  Use(std::ranges::find(kinds, 61, ObjectKindNumber) != kinds.end());  // ast: compared
  Use(std::ranges::count(kinds, 61, &ObjectKindNumber) > 0);  // ast: compared
  Use(std::ranges::max(ObjectKindNumber(k), 0) == 61);  // ast: compared
  Use(ObjectKindNumber(k) == +61);  // ast: compared
  Use(ObjectKindNumber(k) == TransformerCode());  // ast: compared
  Use(ObjectKindNumber(k) == TransformerNumber);  // ast: compared
  Use(static_cast<double>(k) == 61.0);  // ast: compared
  Use(static_cast<double>(k) == 61);  // ast: compared
  Use(static_cast<double>(k) + 1 > 0);  // ast: arithmetic
  Use(QVariant(ObjectKindNumber(k)) == QVariant(61));  // ast: compared
  Use(std::to_string(ObjectKindNumber(k)) == "61");  // ast: compared
  // One kind's number against another's, or a range's size: no number.
  Use(std::cmp_equal(ObjectKindNumber(k), ObjectKindNumber(other)));
  Use(std::equal_to<>{}(ObjectKindNumber(k), ObjectKindNumber(other)));
  Use(std::ranges::find(kinds, ObjectKindNumber(other), ObjectKindNumber) != kinds.end());
  Use(std::ranges::count(kinds, other) > 0);
  Use(QVariant(ObjectKindNumber(k)) == QVariant(ObjectKindNumber(other)));
  Use(std::cmp_less(kinds.size(), 61));
  Use(ReadCode() == TransformerCode());
  Use(Pick(ReadCode() > 0 ? ObjectKindNumber(k) : 40));  // ast: passed
  Use(Pick(ReadCode() > 0 ? ImageOf(k) : 40));
  Use(Pick(ReadCode() > 0 ? 40 : ImageOf(k)));
}

}  // namespace tavex

namespace tavex {

// A kind's number kept in a pair, a tuple, an optional, or behind a local or two.
void Held(PowerObjectTypesConstants k, int32_t n) {
  const QPair<int32_t, QString> pair{ObjectKindNumber(k), QString()};
  Use(pair.first == 61);  // ast: compared
  const auto counted = std::make_pair(n, ObjectKindNumber(k));
  Use(counted.second == 61);  // ast: compared
  Use(counted.first == 61);
  const auto tuple = std::make_tuple(ObjectKindNumber(k), n);
  Use(std::get<0>(tuple) == 61);  // ast: compared
  Use(std::get<1>(tuple) == 61);
  const auto [code, count] = std::pair{ObjectKindNumber(k), n};
  Use(code == 61);  // ast: compared
  Use(count == 61);
  const auto [size, kind] = std::make_pair(n, ObjectKindNumber(k));
  Use(kind != 61);  // ast: compared
  Use(size != 61);
  const std::optional<int32_t> maybe = ObjectKindNumber(k);
  Use(maybe == 61);  // ast: compared
  Use(*maybe == 61);  // ast: compared
  Use(maybe.value_or(0) == 61);  // ast: compared
  const std::optional<int32_t> other = n;
  Use(other == 61);
  const int32_t a = ObjectKindNumber(k);
  const int32_t b = a;
  Use(b == 61);  // ast: compared
  const int32_t& alias = a;
  Use(alias == 61);  // ast: compared
  int32_t viaRef = 0;
  int32_t& ref = viaRef;
  ref = ObjectKindNumber(k);
  Use(viaRef == 61);  // ast: compared
  int32_t plain = 0;
  int32_t& plainRef = plain;
  plainRef = n;
  Use(plain == 61);
}

}  // namespace tavex

namespace tavex {

// A kind kept in a QVariant and read back as a number.
void InVariants(PowerObjectTypesConstants k, int32_t n) {
  const QVariant data = QVariant::fromValue(k);
  Use(data.toInt() == 61);  // ast: compared
  Use(qvariant_cast<int32_t>(QVariant::fromValue(k)) == 61);  // ast: compared
  const QVariant plain = n;
  Use(plain.toInt() == 61);
  Use(qvariant_cast<int32_t>(QVariant(n)) == 61);
  Use(data.value<PowerObjectTypesConstants>() == potLine10);
}

}  // namespace tavex
