#pragma once
// The cards of a cable run: TCableLineFrm (a line of cables, type code 92),
// TCableFrm (a cable of segments and muffs, 91) and TCableSegmentFrm (one
// piece of one grade, 43). The cable line and the cable show integral
// values recomputed at every load; the cable lists its segments with the
// muffs at their ends.

#include "ui/cards/lines/line_element_card.h"

class QTableWidget;

namespace tavex {

class TCableLineFrm : public TLineElementCard {
 public:
  explicit TCableLineFrm(QWidget* Owner);
  void RecomputeParamsBtnClick();

 protected:
  void AfterLoad() override;
};

class TCableFrm : public TLineElementCard {
 public:
  explicit TCableFrm(QWidget* Owner);
  void RecomputeParamsBtnClick();
  QTableWidget* SegmentsGrid() const { return FGrid; }

 protected:
  void AfterLoad() override;

 private:
  void FillGrid();
  QTableWidget* FGrid;
};

class TCableSegmentFrm : public TLineElementCard {
 public:
  explicit TCableSegmentFrm(QWidget* Owner);
  bool PostFrame() override;

 protected:
  void BeforeLoad() override;
  void AfterLoad() override;
  void FillTypical(TTypicalData& Data) override;
};

// The text of a date in the grid: the short date, "<не задано>" for the zero date.
QString CableGridDate(double Date);

}  // namespace tavex
