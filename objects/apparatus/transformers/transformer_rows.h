#pragma once
// Helpers the transformer classes share: the rule for own values that fall
// back to the catalogue type. (Dictionary texts: objects/apparatus/dictionary_texts.h.)

#include <cmath>
#include <cstdint>

namespace tavex::transformer_rows {

// An own value whose magnitude is below 1e-7 counts as not given: the type's
// value stands in.
inline double OwnOrType(double Own, double Type) { return std::fabs(Own) < 1e-7 ? Type : Own; }

}  // namespace tavex::transformer_rows
