/*
 * Converts between voltage classes, kilovolts, line types and the SQL conditions that select a
 * class. Most functions look up a row of kVoltageClasses and give a neutral result when there is
 * none, but the way from kilovolts to a class uses a rule table of its own, whose bounds are not
 * those of the SQL texts.
 */
#include "db/types/voltage_classes.h"

#include <algorithm>
#include <array>

#include "db/types/type_library.h"

namespace tavex {

namespace {

// The pointer leads into the constant table, so it stays valid; null means no such class, and
// callers must test for it.
constexpr const TVoltageClassRow* FindClass(int32_t VoltageClass) {
  for (const TVoltageClassRow& row : kVoltageClasses)
    if (row.Class == VoltageClass) return &row;
  return nullptr;
}

// KVToVoltageClass: the first row whose test holds. Strict rows take
// voltages above the bound, inclusive rows the bound itself too.
struct TKVRule {
  double Bound;
  bool Inclusive;
  int32_t Class;
};

// Must stay in descending order, because the first match wins: 5 kV fails every row down to 8,
// passes 4 and gives uClass6. Exactly 400 gives uClass500 here, whereas the SQL range of that
// class starts above 400.
constexpr std::array<TKVRule, 15> kKVRules{{
    {900, false, uClass1150},
    {700, false, uClass750},
    {400, true, uClass500},
    {300, false, uClass330},
    {200, false, uClass220},
    {130, false, uClass150},
    {80, false, uClass110},
    {22, false, uClass35},
    {8, false, uClass10},
    {4, false, uClass6},
    {1.4, false, uClass3},
    {1.1, true, uClass1_2},
    {0.68, true, uClass0_7},
    {0.3, false, uClass0_4},
    {0.1, true, uClass0_1},
}};

}  // namespace

double VoltageClassToKV(int32_t VoltageClass) {
  const TVoltageClassRow* row = FindClass(VoltageClass);
  return row ? row->KV : 0;
}

int32_t KVToVoltageClass(double KV) {
  // A NaN fails every comparison and so ends as 0, like a voltage below 0.1.
  for (const TKVRule& rule : kKVRules)
    if (rule.Inclusive ? KV >= rule.Bound : KV > rule.Bound) return rule.Class;
  return 0;
}

QString VoltageClassSQLRange(int32_t VoltageClass, const QString& Column) {
  const TVoltageClassRow* row = FindClass(VoltageClass);
  if (!row) return QString();
  // RangeLower ends in " AND ", so the column is written twice: "U" with uClass750 gives "U > 700
  // AND U <=900".
  return Column + QLatin1String(row->RangeLower) + Column + QLatin1String(row->RangeUpper);
}

QString VoltageClassSQLLowerBound(int32_t VoltageClass, const QString& Column) {
  const TVoltageClassRow* row = FindClass(VoltageClass);
  return row ? Column + QLatin1String(row->LowerBound) : QString();
}

QString VoltageClassSQLUpperBound(int32_t VoltageClass, const QString& Column) {
  // Class 3 kV has no upper-bound text: its callers never ask for one.
  const TVoltageClassRow* row = FindClass(VoltageClass);
  // Without the test for an empty text, class 3 kV would return the bare column name as if it were
  // a condition.
  return row && *row->UpperBound ? Column + QLatin1String(row->UpperBound) : QString();
}

QString CodeListSQL(std::span<const PowerObjectTypesConstants> Codes) {
  QString text;
  for (PowerObjectTypesConstants code : Codes) {
    // No codes give an empty text, which SQL does not accept between the brackets of "in (...)".
    if (!text.isEmpty()) text += u',';
    text += QString::number(ObjectKindNumber(code));
  }
  return text;
}

bool IsLineObjectType(PowerObjectTypesConstants ObjectType) {
  return std::ranges::find(kLineKinds, ObjectType) != kLineKinds.end();
}

std::vector<PowerObjectTypesConstants> LineObjectTypes() {
  return std::vector<PowerObjectTypesConstants>(kLineKinds.begin(), kLineKinds.end());
}

std::optional<PowerObjectTypesConstants> VoltageClassToLineType(int32_t VoltageClass) {
  const TVoltageClassRow* row = FindClass(VoltageClass);
  if (!row) return std::nullopt;
  // uClass0_1 gives potLine0_4, so going back through LineTypeToVoltageClass ends at uClass0_4.
  return row->LineType;
}

int32_t LineTypeToVoltageClass(PowerObjectTypesConstants ObjectType) {
  // Class 0.1 kV shares the 0.4 kV line type, which maps back to 0.4 kV.
  for (const TVoltageClassRow& row : kVoltageClasses)
    if (row.LineType == ObjectType && row.Class != uClass0_1) return row.Class;
  return -1;
}

}  // namespace tavex
