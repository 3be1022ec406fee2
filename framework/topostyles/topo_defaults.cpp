/*
 * Keeps one shared default style of each kind in a single static holder, along with the preview
 * sizes. The getters first make whatever styles are missing and then return a plain pointer, while
 * ownership stays with the holder. Freeing empties the holder, and the next getter fills it again
 * with new objects.
 */
#include "framework/topostyles/topo_defaults.h"

#include <memory>

#include "framework/topostyles/topo_arrow_style.h"
#include "framework/topostyles/topo_fill_style.h"
#include "framework/topostyles/topo_line_style.h"
#include "framework/topostyles/topo_symbol_style.h"
#include "framework/topostyles/topo_text_style.h"

namespace tavex {

// Index 2 is the middle size, with factor 1.0 in PreviewScaleFactors.
TPreviewScale SymbolPreviewScale = 2;
TPreviewScale LinePreviewScale = 2;
TPreviewScale FillPreviewScale = 2;

namespace {

struct TDefaultStyles {
  std::unique_ptr<TTopoFillStyle> Fill;
  std::unique_ptr<TTopoLineStyle> Line;
  std::unique_ptr<TTopoSymbolStyleAux> Symbol;
  std::unique_ptr<TTopoArrowStyle> Arrow;
  std::unique_ptr<TTopoDimensionStyle> Dimension;
  std::unique_ptr<TTopoFontStyle> Font;
  std::unique_ptr<TTopoTextStyle> Text;
};

// A function-local static is built on first use, so the order in which globals are initialised
// does not matter.
TDefaultStyles& Defaults() {
  static TDefaultStyles D;
  return D;
}

}  // namespace

QString PreviewScaleCaption(TPreviewScale Scale) {
  static const char* const Captions[] = {"Очень крупно", "Крупно", "Нормально", "Мелко", "Очень мелко"};
  // An index outside 0..4 gives a null string instead of reading past the table.
  return Scale >= 0 && Scale < 5 ? QString::fromUtf8(Captions[Scale]) : QString();
}

// Fills only empty slots, so repeated calls keep the existing objects and the pointers already
// given out.
void CreateDefaultTopoStyles() {
  TDefaultStyles& D = Defaults();
  if (!D.Fill) D.Fill = std::make_unique<TTopoFillStyle>();
  if (!D.Line) D.Line = std::make_unique<TTopoLineStyle>();
  if (!D.Symbol) D.Symbol = std::make_unique<TTopoSymbolStyleAux>();
  if (!D.Arrow) D.Arrow = std::make_unique<TTopoArrowStyle>();
  if (!D.Dimension) D.Dimension = std::make_unique<TTopoDimensionStyle>();
  if (!D.Font) D.Font = std::make_unique<TTopoFontStyle>();
  if (!D.Text) D.Text = std::make_unique<TTopoTextStyle>();
}

// Assigning an empty holder destroys all the styles. Pointers obtained earlier dangle afterwards
// and must be fetched again.
void FreeDefaultTopoStyles() { Defaults() = TDefaultStyles(); }

TTopoFillStyle* DefaultFillStyle() {
  CreateDefaultTopoStyles();
  return Defaults().Fill.get();
}

TTopoLineStyle* DefaultLineStyle() {
  CreateDefaultTopoStyles();
  return Defaults().Line.get();
}

TTopoSymbolStyleAux* DefaultSymbolStyle() {
  CreateDefaultTopoStyles();
  return Defaults().Symbol.get();
}

TTopoArrowStyle* DefaultArrowStyle() {
  CreateDefaultTopoStyles();
  return Defaults().Arrow.get();
}

TTopoDimensionStyle* DefaultDimensionStyle() {
  CreateDefaultTopoStyles();
  return Defaults().Dimension.get();
}

TTopoFontStyle* DefaultFontStyle() {
  CreateDefaultTopoStyles();
  return Defaults().Font.get();
}

TTopoTextStyle* DefaultTextStyle() {
  CreateDefaultTopoStyles();
  return Defaults().Text.get();
}

}  // namespace tavex
