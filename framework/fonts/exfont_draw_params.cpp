#include "framework/fonts/exfont_draw_params.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace tavex {

void InitExDrawParams(TExDrawParams& Params) { Params = TExDrawParams(); }

void SymbolPointToModel(bool Mirror, double& MX, double& MY, double OriginX, double OriginY, float Angle, double Size,
                        double X, double Y) {
  const double a = Angle * std::numbers::pi / 180.0;
  const double s = Mirror ? -std::sin(a) : std::sin(a);
  const double c = std::cos(a);
  const double x = Mirror ? -X : X;
  MX = OriginX + Size * (x * c - Y * s) / 10.0;
  MY = OriginY + Size * (x * s + Y * c) / 10.0;
}

int32_t SaturatedRound(double Value) {
  if (std::isnan(Value)) return 0;
  if (Value >= 2147483647.0) return INT32_MAX;
  if (Value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(std::lround(Value));
}

void SymbolPointToDevice(bool Mirror, int32_t& DX, int32_t& DY, int32_t OriginX, int32_t OriginY, float Angle,
                         double Scale, double X, double Y) {
  const double a = Angle * std::numbers::pi / 180.0;
  const double s = Mirror ? -std::sin(a) : std::sin(a);
  const double c = std::cos(a);
  const double x = Mirror ? -X : X;
  // The offset is rounded before the origin is added, so that a symbol
  // drawn at an origin and one moved there by a translation match.
  DX = SaturatedRound(double(OriginX) + std::round(Scale * (x * c - Y * s)));
  DY = SaturatedRound(double(OriginY) - std::round(Scale * (x * s + Y * c)));
}

}  // namespace tavex
