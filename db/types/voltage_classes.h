#pragma once
// Voltage classes (UnomConstants) and their rated kilovolts, the SQL
// conditions that select a class from a kilovolt column, and the line object
// type of each class. All pure.

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"

namespace tavex {

// One row per class. The SQL texts are kept exactly as stored queries and
// saved filters expect them, irregular blanks included; the bound-only texts
// differ from the range texts for classes 6, 11 and 14 on purpose.
struct TVoltageClassRow {
  int32_t Class;
  double KV;
  PowerObjectTypesConstants LineType;
  const char* RangeLower;
  const char* RangeUpper;
  const char* LowerBound;
  const char* UpperBound;
};

inline constexpr std::array<TVoltageClassRow, 15> kVoltageClasses{{
    {uClass1150, 1150, potLine1150, " > 900 AND ", " <= 1200", " > 900", " <= 1200"},
    {uClass750, 750, potLine750, " > 700 AND ", " <=900", " > 700", " <= 900"},
    {uClass500, 500, potLine500, " > 400 AND ", " <=700", " > 400", " <= 700"},
    {uClass330, 330, potLine330, " > 300 AND ", " <= 400", " > 300", " <= 400"},
    {uClass220, 220, potLine220, " > 200 AND ", " <= 300", " > 200", " <= 300"},
    {uClass110, 110, potLine110, " > 80 AND ", " <= 130", " > 80", " <= 140"},
    {uClass35, 35, potLine35, " > 22 AND ", " <= 80", " > 22", " <= 80"},
    {uClass10, 10, potLine10, " > 8 AND ", " <= 15", " > 8", " <= 15"},
    {uClass6, 6, potLine6, " > 4 AND ", " <= 8", " > 4", " <= 8"},
    {uClass0_4, 0.4, potLine0_4, " > 0.2 AND ", " <= 0.4", " > 0.2", " <= 0.4"},
    {uClass3, 3, potLine3, " > 1.4 AND ", " <= 4", " > 1.4", ""},
    {uClass150, 150, potLine150, " > 130 AND ", " <= 200", " > 130", " <= 200"},
    {uClass0_7, 0.7, potLine0_7, " > 0.65 AND ", " <= 1", " > 0.65", " <= 1"},
    {uClass0_1, 0.1, potLine0_4, " > 0 AND ", " <= 0.2", " > 0.1", " <= 0.2"},
    {uClass1_2, 1.2, potLine1_2, " > 1 AND ", " <= 1.4", " > 1", " <= 1.4"},
}};

namespace line_kinds_detail {

// The rated voltage of a line kind: its own class's (0.1 kV shares the
// 0.4 kV line, which is rated 0.4 kV); 0 for a code that is no line kind.
constexpr double KV(PowerObjectTypesConstants Code) {
  for (const TVoltageClassRow& row : kVoltageClasses)
    if (row.LineType == Code && row.Class != uClass0_1) return row.KV;
  return 0;
}

// The line types of the classes whose voltage passes Keep, ascending (the
// stored kinds are in the order of their numbers), each once.
template <typename TKeep>
constexpr size_t Count(TKeep Keep) {
  size_t n = 0;
  for (PowerObjectTypesConstants kind : kStoredObjectKinds)
    if (KV(kind) > 0 && Keep(KV(kind))) ++n;
  return n;
}

template <size_t N, typename TKeep>
constexpr std::array<PowerObjectTypesConstants, N> Collect(TKeep Keep) {
  std::array<PowerObjectTypesConstants, N> codes{};
  size_t n = 0;
  for (PowerObjectTypesConstants kind : kStoredObjectKinds)
    if (n < N && KV(kind) > 0 && Keep(KV(kind))) codes[n++] = kind;
  return codes;
}

inline constexpr auto kAny = [](double) { return true; };
inline constexpr auto kFrom110 = [](double KV) { return KV >= 110; };
inline constexpr auto kUpTo10 = [](double KV) { return KV <= 10; };

template <size_t N, size_t M>
constexpr std::array<PowerObjectTypesConstants, N + M> Join(const std::array<PowerObjectTypesConstants, N>& A,
                                                         const std::array<PowerObjectTypesConstants, M>& B) {
  std::array<PowerObjectTypesConstants, N + M> all{};
  std::ranges::copy(A, all.begin());
  std::ranges::copy(B, all.begin() + N);
  return all;
}

}  // namespace line_kinds_detail

// Every line kind: the line type of each voltage class, ascending, each once.
// A place that takes lines takes them from here, or from a named part below.
inline constexpr auto kLineKinds =
    line_kinds_detail::Collect<line_kinds_detail::Count(line_kinds_detail::kAny)>(line_kinds_detail::kAny);

// Every line kind from the highest rated voltage down: the order users read
// classes in, where a report or a chooser lists lines class by class.
inline constexpr auto kLineKindsByVoltage = [] {
  auto codes = kLineKinds;
  std::ranges::sort(codes, [](PowerObjectTypesConstants A, PowerObjectTypesConstants B) { return line_kinds_detail::KV(A) > line_kinds_detail::KV(B); });
  return codes;
}();

// Lines of 110 kV and above: they count as overhead whatever their pieces.
inline constexpr auto kOverheadLineKinds =
    line_kinds_detail::Collect<line_kinds_detail::Count(line_kinds_detail::kFrom110)>(line_kinds_detail::kFrom110);

// Lines of 10 kV and below: the distribution lines a feeder is made of.
inline constexpr auto kDistributionLineKinds =
    line_kinds_detail::Collect<line_kinds_detail::Count(line_kinds_detail::kUpTo10)>(line_kinds_detail::kUpTo10);

// Lines of every kind and line segments: the objects drawn on the map as a
// line of their own, whose figures the line's card and export take whole.
inline constexpr auto kLineKindsAndSegment =
    line_kinds_detail::Join(kLineKinds, std::array<PowerObjectTypesConstants, 1>{potLineSegment});

// The rated voltage of a line kind in kV; 0 for any other code.
constexpr double LineKindKV(PowerObjectTypesConstants Code) { return line_kinds_detail::KV(Code); }

// Whether a line kind counts as overhead whatever its pieces.
constexpr bool IsOverheadLineKind(PowerObjectTypesConstants Code) {
  return std::ranges::find(kOverheadLineKinds, Code) != kOverheadLineKinds.end();
}

// The rated voltage of a class; 0 for any other code.
double VoltageClassToKV(int32_t VoltageClass);
// The class of a voltage in kV; 0 when it is below every class.
int32_t KVToVoltageClass(double KV);

// Column > lower AND Column <= upper for a class; empty for any other code.
QString VoltageClassSQLRange(int32_t VoltageClass, const QString& Column);
// Column > lower, and Column <= upper, alone; empty for any other code.
QString VoltageClassSQLLowerBound(int32_t VoltageClass, const QString& Column);
QString VoltageClassSQLUpperBound(int32_t VoltageClass, const QString& Column);

// The codes as an SQL list, "1,2,3", for "Код_типа_объекта in (...)".
QString CodeListSQL(std::span<const PowerObjectTypesConstants> Codes);

// Whether a type code is a line of some voltage class.
bool IsLineObjectType(PowerObjectTypesConstants ObjectType);
// The line types of the voltage classes, ascending, each once.
std::vector<PowerObjectTypesConstants> LineObjectTypes();
// The line kind of a class; none for a code no class has (0 among them):
// the caller says what a class without lines does.
std::optional<PowerObjectTypesConstants> VoltageClassToLineType(int32_t VoltageClass);
// The class of a line type; -1 for any other code.
int32_t LineTypeToVoltageClass(PowerObjectTypesConstants ObjectType);

}  // namespace tavex
