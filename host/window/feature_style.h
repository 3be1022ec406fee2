#pragma once
// How a figure of a host layer looks on the map, whichever view draws it:
// its colour (the drawing item's, else its class of the layer's active
// renderer, else "_COLOR", else the layer's own), a switching symbol's
// state, its text and its mark.

#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

namespace tavex::host {

class THostFeature;
class THostLayer;

// The colours a layer's figures fall back to, by the layer's place in the map.
QColor LayerBaseColor(int layerIndex);
// The colour of a selected figure.
QColor SelectedFigureColor();

// A colour over a piece of a line, From and To fractions of its length.
struct THostPartStyle {
  double From = 0, To = 1;
  QColor Color;
  bool operator==(const THostPartStyle&) const = default;
};

struct THostFeatureStyle {
  QColor Color;
  // Pieces of a line coloured apart from the rest (a colouring that stopped
  // at an open switch on the line), in order along it.
  std::vector<THostPartStyle> Parts;
  // A switching symbol's state: -1 none, 0 off (hollow), 1 on, 2 unknown
  // (grey), 3 error (crossed).
  int32_t State = -1;
  QString Text;
  bool Marked = false;
  bool Selected = false;
  bool operator==(const THostFeatureStyle&) const = default;
};

THostFeatureStyle FeatureStyle(THostLayer& layer, THostFeature* feature, const QColor& base);

}  // namespace tavex::host
