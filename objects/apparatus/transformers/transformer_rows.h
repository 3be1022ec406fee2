#pragma once
// Helpers the transformer classes share: a dictionary text looked up by key
// on current data, and the rule for own values that fall back to the
// catalogue type.

#include <QString>
#include <cmath>
#include <cstdint>

namespace tavex::transformer_rows {

// "Описание" (or Field) of the row of Table whose KeyField is ID; empty
// without a row or for NULL.
QString LookedUpText(const QString& Table, const QString& KeyField, int32_t ID,
                     const QString& Field = QStringLiteral("Описание"));

// An own value whose magnitude is below 1e-7 counts as not given: the type's
// value stands in.
inline double OwnOrType(double Own, double Type) { return std::fabs(Own) < 1e-7 ? Type : Own; }

}  // namespace tavex::transformer_rows
