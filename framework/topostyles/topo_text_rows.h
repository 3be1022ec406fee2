#pragma once
// The ids of the inspector rows of the font, text, arrow and dimension
// styles, drawn together on first use. The rows of colour, width, notch
// kind and notch size carry the same ids in both arrow styles.

#include <cstdint>

namespace tavex {

struct TTopoTextPropertyIds {
  int32_t Main, FontName, Charset, Preview, Color, Style, Size, BackSwitch, BackColor, Placement, Rotation, Skew,
      Ratio, Offset, Spare;
};
const TTopoTextPropertyIds& TopoTextPropertyIds();

struct TTopoArrowPropertyIds {
  int32_t Color, Width, NotchKind, NotchSize, Leaders, Jog, JogPosition, JogFactor;
};
const TTopoArrowPropertyIds& TopoArrowPropertyIds();

// Asks for the sample text of the font previews ("Изменение примера
// текста"); false when the user cancels.
bool AskSampleText();

}  // namespace tavex
