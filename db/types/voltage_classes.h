#pragma once
// Voltage classes (UnomConstants) and their rated kilovolts, the SQL
// conditions that select a class from a kilovolt column, and the line object
// type of each class. All pure.

#include <QString>
#include <cstdint>
#include <vector>

namespace tavex {

// The rated voltage of a class; 0 for any other code.
double VoltageClassToKV(int32_t VoltageClass);
// The class of a voltage in kV; 0 when it is below every class.
int32_t KVToVoltageClass(double KV);

// Column > lower AND Column <= upper for a class; empty for any other code.
QString VoltageClassSQLRange(int32_t VoltageClass, const QString& Column);
// Column > lower, and Column <= upper, alone; empty for any other code.
QString VoltageClassSQLLowerBound(int32_t VoltageClass, const QString& Column);
QString VoltageClassSQLUpperBound(int32_t VoltageClass, const QString& Column);

// Whether a type code is a line of some voltage class.
bool IsLineObjectType(int32_t ObjectType);
// The line types of the voltage classes, ascending, each once.
std::vector<int32_t> LineObjectTypes();
// The line type of a class; potLine for any other code.
int32_t VoltageClassToLineType(int32_t VoltageClass);
// The class of a line type; -1 for any other code.
int32_t LineTypeToVoltageClass(int32_t ObjectType);

}  // namespace tavex
