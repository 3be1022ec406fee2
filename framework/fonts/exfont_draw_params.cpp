#include "framework/fonts/exfont_draw_params.h"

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

}  // namespace tavex
