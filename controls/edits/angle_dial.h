#pragma once
// The angle field's drop-down: four quick angles chosen by the range, a dial
// set by pressing and dragging, and the calculator.

#include <QToolButton>
#include <QWidget>

#include "controls/edits/angle_edits.h"

namespace tavex {

// Quick angles of a range, and the first and last visible tick (k * 15°).
void AngleQuickValues(TAngleRange Range, int Values[4]);
void AngleTickRange(TAngleRange Range, int& From, int& To);
// The dial's angle at (X, Y) of a dial Width by Height, folded around the
// middle of the range and clamped to it.
double DialAngleAt(int X, int Y, int Width, int Height, TAngleOrigin Origin, TAngleRange Range);

class TAngleSelector : public QWidget {
 public:
  TAngleSelector(TAngleEdit* Edit, QWidget* Parent);

 protected:
  void paintEvent(QPaintEvent* E) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;

 private:
  void SetFrom(const QPoint& P);
  TAngleEdit* FEdit;
  bool FDragging = false;
};

class TAnglePanel : public QWidget {
 public:
  explicit TAnglePanel(TAngleEdit* Edit);
  TAngleSelector* Selector() const { return FSelector; }
  QToolButton* QuickButton(int K) const { return FQuick[K]; }
  QToolButton* CalculatorButton() const { return FCalculator; }

 private:
  TAngleSelector* FSelector;
  QToolButton* FQuick[4] = {};
  QToolButton* FCalculator = nullptr;
};

}  // namespace tavex
