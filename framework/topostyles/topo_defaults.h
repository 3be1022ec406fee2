#pragma once
// The unit-wide state of the topographic styles: the default style of each
// kind (made once, without owner or scale provider) and the preview sizes
// shared by all styles of a kind.

#include <QString>
#include <array>

namespace tavex {

class TTopoFillStyle;
class TTopoLineStyle;
class TTopoSymbolStyleAux;
class TTopoArrowStyle;
class TTopoDimensionStyle;
class TTopoFontStyle;
class TTopoTextStyle;

// Preview sizes 0..4, from very large to very small.
using TPreviewScale = int;
inline constexpr std::array<double, 5> PreviewScaleFactors{4.0, 2.0, 1.0, 0.5, 0.25};
QString PreviewScaleCaption(TPreviewScale Scale);
inline constexpr int PreviewScaleImageBase = 1284;

extern TPreviewScale SymbolPreviewScale;
extern TPreviewScale LinePreviewScale;
extern TPreviewScale FillPreviewScale;

// Made on first call (or by CreateDefaultTopoStyles) and kept until
// FreeDefaultTopoStyles.
void CreateDefaultTopoStyles();
void FreeDefaultTopoStyles();
TTopoFillStyle* DefaultFillStyle();
TTopoLineStyle* DefaultLineStyle();
TTopoSymbolStyleAux* DefaultSymbolStyle();
TTopoArrowStyle* DefaultArrowStyle();
TTopoDimensionStyle* DefaultDimensionStyle();
TTopoFontStyle* DefaultFontStyle();
TTopoTextStyle* DefaultTextStyle();

}  // namespace tavex
