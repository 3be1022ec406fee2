#pragma once
// Painting the handles of edited figures on the map: the dashed editing
// frame of a rectangle with its 12 grips, or the adjust points as nested
// circles in the colour of their type, thinned out where they crowd.

#include <QColor>
#include <vector>

#include "core/geometry/records.h"

class QPainter;

namespace tavex {

class TCoordinateTransformator;

// The colours of the adjust point types and of a selected point; settings
// the property pages share.
QColor AdjustPointColor(TAdjustPointType Type);
void SetAdjustPointColor(TAdjustPointType Type, const QColor& Color);
QColor SelectedAdjustPointColor();
void SetSelectedAdjustPointColor(const QColor& Color);
// The colour layers draw their selected figures in (a TColor, yellow at
// start); windows change it for a moment to draw a figure apart.
TColor& SelectedFiguresColor();

// Frame mode when ShowFrame and FlatRect is given and not empty; point mode
// otherwise, when Points is given (Selected is ignored unless it has one
// flag per point). Failures while painting points are swallowed.
void DrawAdjustPoints(QPainter& Canvas, const TCoordinateTransformator& Transformator, bool ShowFrame, bool ThinOut,
                      bool NoGrips, const TFlatRect* FlatRect, const std::vector<bool>* Selected,
                      const TAdjustPointDynArray* Points);

}  // namespace tavex
