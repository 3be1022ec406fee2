#pragma once
// The modal calculator of the numeric fields: an expression (with its history
// kept under a registry key) evaluated by the expression calculator. A
// cancelled dialog gives no value; the caller then simply changes nothing.

#include <QString>
#include <cstdint>
#include <optional>

namespace tavex {

// The history key used when the caller gives none.
QString DefaultCalculatorRegistryKey();

std::optional<double> VisualCalcFloat(const QString& RegistryKey, double Value);
std::optional<int32_t> VisualCalcInteger(int32_t Value, const QString& RegistryKey);

}  // namespace tavex
