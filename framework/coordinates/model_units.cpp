#include "framework/coordinates/model_units.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace tavex {

namespace {

constexpr int kUnitCount = 11;

// Both columns are fixed tables; the second is not derived from the first.
constexpr double kMetresPerUnit[kUnitCount] = {
    1, 111111.11111111111, 0.001, 0.01, 1, 1000, 0.0254, 0.3048, 0.9144, 1609, 1853};
constexpr double kUnitsPerMetre[kUnitCount] = {1,
                                               0.000009,
                                               1000,
                                               100,
                                               1,
                                               0.001,
                                               39.37007874015748,
                                               3.2808398950131235,
                                               1.0936132983377078,
                                               0.0006215040397762585,
                                               0.0005396654074473826};

// A unit read from a stream may be out of range: it counts as unknown
// rather than reading past the tables.
int UnitIndex(TModelUnit Unit) { return Unit < kUnitCount ? Unit : muUnknown; }

// Fixed notation with Precision significant digits and Digits decimals, the
// locale's decimal separator and no digit grouping; exponent notation when
// the integer part has more digits than Precision.
QString FloatToStrFixed(double Value, int Precision, int Digits) {
  if (std::isnan(Value)) return QStringLiteral("NAN");
  if (std::isinf(Value)) return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  const QString point = QLocale().decimalPoint();
  const double magnitude = std::fabs(Value);
  const int integerDigits = magnitude < 1 ? 0 : int(std::floor(std::log10(magnitude))) + 1;
  if (integerDigits > Precision) {
    return QString::number(Value, 'E', Precision - 1).replace(QLatin1Char('.'), point);
  }
  const int decimals = std::min(Digits, Precision - integerDigits);
  QString text = QString::number(Value, 'f', decimals);
  if (decimals < Digits) {
    if (decimals == 0) text += QLatin1Char('.');
    text += QString(Digits - decimals, QLatin1Char('0'));
  }
  return text.replace(QLatin1Char('.'), point);
}

}  // namespace

double ModelUnitFactor(TModelUnit From, TModelUnit To) {
  return kMetresPerUnit[UnitIndex(From)] * kUnitsPerMetre[UnitIndex(To)];
}

double ConvertModelUnits(TModelUnit From, TModelUnit To, double Value) {
  return Value * ModelUnitFactor(From, To);
}

QString ModelUnitSuffix(TModelUnit Unit) {
  switch (Unit) {
    case muDegrees: return QStringLiteral("°");
    case muMillimeters: return QStringLiteral(" мм");
    case muCentimeters: return QStringLiteral(" см");
    case muMeters: return QStringLiteral(" м");
    case muKilometers: return QStringLiteral(" км");
    case muInches: return QStringLiteral(" дюйм.");
    case muFeet: return QStringLiteral(" фут.");
    case muYards: return QStringLiteral(" ярд.");
    case muEngMiles: return QStringLiteral(" мил.");
    case muNautMiles: return QStringLiteral(" морск.мил.");
    default: return {};
  }
}

QString FormatModelUnitValue(TModelUnit From, TModelUnit To, double Value) {
  return FloatToStrFixed(ConvertModelUnits(From, To, Value), 8, 2) + ModelUnitSuffix(To);
}

}  // namespace tavex
