#pragma once
// The drawing record of an ex-font item (which item, state and scale, its
// size, colours, texts, rotation and mirroring) and the placement of a
// symbol's own point in the model.

#include <QString>
#include <array>
#include <cstdint>

namespace tavex {

struct TExDrawParams {
  int32_t SignIndex = 0;
  uint8_t StateIndex = 0;
  uint8_t ScaleIndex = 0;
  float Size = 10.0f;  // one symbol unit is Size / 10 device units
  std::array<uint32_t, 4> Colors{0x000000, 0x0000FF, 0xFF0000, 0x008000};  // black, red, blue, green
  QString Strings;  // texts of the text slots, separated by U+0001
  uint32_t BackColor = 0xFFFFFF;
  uint32_t SmoothColor = 0x808080;
  float Rotation = 0;  // degrees, counter-clockwise
  bool Mirror = false;
};

void InitExDrawParams(TExDrawParams& Params);

// The symbol point (X, Y), mirrored when asked (X and the sine negated),
// rotated by Angle degrees counter-clockwise, scaled by Size / 10 and added
// to the model origin (Y upwards); no rounding.
void SymbolPointToModel(bool Mirror, double& MX, double& MY, double OriginX, double OriginY, float Angle, double Size,
                        double X, double Y);

// A device value from a stored size: rounded to nearest and saturated to the
// 32-bit range; NaN gives 0.
int32_t SaturatedRound(double Value);

// The symbol point (X, Y) on the device: mirrored and rotated as in
// SymbolPointToModel, multiplied by Scale (device pixels per symbol unit,
// that is DeviceScale * Size / 10), Y turned downwards and added to the
// integer origin; the offset from the origin is rounded (halves away from
// zero), the sum saturated.
void SymbolPointToDevice(bool Mirror, int32_t& DX, int32_t& DY, int32_t OriginX, int32_t OriginY, float Angle,
                         double Scale, double X, double Y);

}  // namespace tavex
