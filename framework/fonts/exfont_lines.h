#pragma once
// Patterned lines: the figures of an ex-font line item (begin part, repeated
// period, end part) laid along a polyline in device pixels, each element's
// X axis turned along its segment. The pattern runs on in arc length across
// the vertices; an element straddling a vertex is drawn on both segments,
// each time cut to its own segment, so that it bends with the line.
//
// TDrawLine clips by paths (strips round each segment), TDrawLine3 cuts the
// line figures of a lines-only pattern arithmetically, TDrawLine6 draws an
// axis line interrupted by gaps holding the period figures. One object per
// drawing; the painter is left as it was found.

#include <QPainter>
#include <QPointF>
#include <QLine>
#include <QRect>
#include <cstddef>
#include <optional>
#include <vector>

#include "framework/fonts/exfont_drawing.h"

namespace tavex {

class TDrawLine {
 public:
  // Radius is the half width in pixels of the strip round a segment; an
  // empty LineClipRect takes the painter's clip (or the whole device).
  TDrawLine(QPainter* ADC, std::vector<QPoint> APoints, const TLine& ALine, const TExDrawParams& ADrawRecord,
            bool ASelected, double AViewScale, bool AAllLine = true, bool AWithLast = true, int ARadius = 0,
            const QRect& ALineClipRect = QRect());
  virtual ~TDrawLine();
  TDrawLine(const TDrawLine&) = delete;
  TDrawLine& operator=(const TDrawLine&) = delete;

  // Set between construction and Draw.
  bool Closed = false;
  bool FIsBezier = false;
  double ViewScale;

  virtual void Draw();

  // The walked polyline (reversed when the record is mirrored, closed and
  // Bezier chains flattened); exposed for checks.
  std::vector<QPointF> WalkPoints() const;

 protected:
  struct TSegment {
    QPointF A, B;
    double Start = 0;   // arc length at A
    double Length = 0;  // 0 for a degenerate segment
    double Cos = 1, Sin = 0;
  };
  enum TPart { pBegin, pPeriod, pEnd };

  void BuildSegments();
  bool SegmentVisible(const TSegment& S) const;
  QPointF PointAt(const TSegment& S, double Arc) const;
  float SegmentRotation(const TSegment& S) const;
  // Draws the elements of a part whose element k spans [First + k * Len,
  // First + (k + 1) * Len) (one element when Count is 1), cut to [Lo, Hi].
  void DrawPart(const TFigures& Figures, TPart Part, double First, double Len, size_t Count, double Lo, double Hi);
  // One element on one segment, cut to the segment's arc range [From, To].
  virtual void DrawElementOnSegment(const TFigures& Figures, const TSegment& S, size_t SegIndex, double ElementStart,
                                    double From, double To, TPart Part);

  QPainter* DC;
  std::vector<QPoint> FPoints;
  const TLine& Line;
  TExDrawParams DrawRecord;
  bool Selected;
  bool AllLine;
  bool WithLast;
  int Radius;
  bool Back;
  QRect MyClipRect;
  QRect SelfClipRect;
  std::vector<TSegment> FSegments;
  double FTotal = 0;
  TExPreparedFigures FPrepared;  // the period figures turned to one segment
  size_t FPreparedSegment = size_t(-1);
};

// Lines-only patterns: no clip paths; line figures are cut along the
// element's X axis to the part on the current segment.
class TDrawLine3 : public TDrawLine {
 public:
  using TDrawLine::TDrawLine;
  void Draw() override;

 protected:
  void DrawElementOnSegment(const TFigures& Figures, const TSegment& S, size_t SegIndex, double ElementStart,
                            double From, double To, TPart Part) override;

 private:
  // Line pieces are gathered per figure and drawn a call per figure for
  // each LinesPerCall of them.
  void Flush();
  const TFigures* FPensFor = nullptr;
  std::vector<std::optional<QPen>> FPens;  // none for a hidden figure
  std::vector<std::vector<QLine>> FBatches;
  size_t FBatched = 0;  // lines in FBatches
};

// Axis lines: [half gap, period figures, half gap, axis piece] repeated,
// after a half axis piece; a period under 0.25 px is a plain polyline.
class TDrawLine6 : public TDrawLine {
 public:
  using TDrawLine::TDrawLine;
  void Draw() override;
  double LineWidth = 1.0;

 private:
  void DrawAxis(double From, double To);
};

}  // namespace tavex
