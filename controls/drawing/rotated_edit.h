#pragma once
// In-place editing of a map label where it stands, rotated and scaled as on
// the map: a hidden line edit keeps the text, selection and caret, and a
// transparent overlay on the map window paints them rotated.

#include <QLineEdit>
#include <QPolygon>
#include <functional>

#include "controls/drawing/text_drawing.h"
#include "core/colours/colours.h"
#include "core/geometry/records.h"

namespace tavex {

enum TEndEdit { eeNone, eeOk, eeCancel };

class TRotatedEditOverlay;

class TRotatedEdit : public QLineEdit {
 public:
  explicit TRotatedEdit(QWidget* Container);
  ~TRotatedEdit() override;

  QWidget* Container = nullptr;
  TSurfacePoint Pos{0, 0};        // bottom-left of the painted text
  TSurfacePoint CenterPos{0, 0};  // the anchor after the vertical correction
  TEndEdit EndEdit = eeNone;
  TColor BkColor = clWhite;
  TPoint CaretPos{0, 0};  // X: caret distance from Pos along the baseline
  double FontSize = 10;
  double Rotation = 0;
  double Skew = 0;
  double RatioXY = 1;
  QString OldText;
  TSurfacePoint OldPos{0, 0};
  TPointTextPlacement TextPlacement = ptpLeftBottom;

  // The rotated box of Part when it follows the first Start characters.
  QPolygon GetTextPolygon(int Start, const QString& Part) const;
  bool IsPointOnText(const QPoint& ContainerPoint) const;
  // The character position nearest to a container point along the baseline.
  int TextPositionAt(const QPoint& ContainerPoint) const;
  // Paints text, selection and caret (the overlay calls it).
  void PaintText(QPainter& Painter) const;
  // Repositions the text for the placement and repaints.
  void Changed();

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  double TextWidth(const QString& S) const;
  TRotatedEditOverlay* FOverlay = nullptr;
};

// The caller's hooks: Refresh repaints the map window after editing (null:
// update the container); SetCursor installs a cursor and returns the
// previous one (null: no change); GetVisibleExtent reads the visible map
// extent (null: a constant extent).
using TRotatedEditRefresh = std::function<void(QWidget*)>;
using TRotatedEditSetCursor = std::function<int(QWidget*, int)>;
using TRotatedEditExtent = std::function<void(QWidget*, double (&)[4])>;

// Edits Text over Container until Enter (true, Text replaced), or Esc, a
// click outside the label, the map scrolled or zoomed, another window
// activated or a window closed (false, Text unchanged). A double click
// outside the label confirms. Waits for events without polling.
bool RunRotatedEdit(QWidget* Container, const TSurfacePoint& Point, int Cursor, double RatioXY, double Skew,
                    const TRotatedEditRefresh& Refresh, const TRotatedEditSetCursor& SetCursor,
                    const TRotatedEditExtent& GetVisibleExtent, TColor Color, TPointTextPlacement Placement,
                    double Rotation, double FontSize, QString& Text);

// The edit of the running RunRotatedEdit, null when none runs.
TRotatedEdit* ActiveRotatedEdit();

}  // namespace tavex
