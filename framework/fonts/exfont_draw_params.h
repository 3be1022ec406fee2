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

}  // namespace tavex
