#include "db/types/voltage_classes.h"

#include <algorithm>
#include <array>

#include "db/types/type_library.h"

namespace tavex {

namespace {

// One row per class. The SQL texts are kept exactly as stored queries and
// saved filters expect them, irregular blanks included; the bound-only texts
// differ from the range texts for classes 6, 11 and 14 on purpose.
struct TVoltageClassRow {
  int32_t Class;
  double KV;
  int32_t LineType;
  const char* RangeLower;
  const char* RangeUpper;
  const char* LowerBound;
  const char* UpperBound;
};

constexpr std::array<TVoltageClassRow, 15> kVoltageClasses{{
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
  for (const TKVRule& rule : kKVRules)
    if (rule.Inclusive ? KV >= rule.Bound : KV > rule.Bound) return rule.Class;
  return 0;
}

QString VoltageClassSQLRange(int32_t VoltageClass, const QString& Column) {
  const TVoltageClassRow* row = FindClass(VoltageClass);
  if (!row) return QString();
  return Column + QLatin1String(row->RangeLower) + Column + QLatin1String(row->RangeUpper);
}

QString VoltageClassSQLLowerBound(int32_t VoltageClass, const QString& Column) {
  const TVoltageClassRow* row = FindClass(VoltageClass);
  return row ? Column + QLatin1String(row->LowerBound) : QString();
}

QString VoltageClassSQLUpperBound(int32_t VoltageClass, const QString& Column) {
  // Class 3 kV has no upper-bound text: its callers never ask for one.
  const TVoltageClassRow* row = FindClass(VoltageClass);
  return row && *row->UpperBound ? Column + QLatin1String(row->UpperBound) : QString();
}

bool IsLineObjectType(int32_t ObjectType) {
  for (const TVoltageClassRow& row : kVoltageClasses)
    if (row.LineType == ObjectType) return true;
  return false;
}

std::vector<int32_t> LineObjectTypes() {
  std::vector<int32_t> types;
  for (const TVoltageClassRow& row : kVoltageClasses) types.push_back(row.LineType);
  std::ranges::sort(types);
  types.erase(std::unique(types.begin(), types.end()), types.end());
  return types;
}

int32_t VoltageClassToLineType(int32_t VoltageClass) {
  const TVoltageClassRow* row = FindClass(VoltageClass);
  return row ? row->LineType : int32_t(potLine);
}

int32_t LineTypeToVoltageClass(int32_t ObjectType) {
  // Class 0.1 kV shares the 0.4 kV line type, which maps back to 0.4 kV.
  for (const TVoltageClassRow& row : kVoltageClasses)
    if (row.LineType == ObjectType && row.Class != uClass0_1) return row.Class;
  return -1;
}

}  // namespace tavex
