#pragma once
// TFactorRegulatorFrm: the card of a transformer's tap changer (type code
// 101): switch type, regulation method and type, oil grade, placement, the
// regulated winding with its dead zone and delay, the working positions,
// the current position on a track over the winding's taps, and the
// correspondence of working positions to taps as a grid (one row per
// position, one column per tap from -N to +P).

#include <QList>

#include "db/types/type_library.h"
#include "ui/cards/base/table_card.h"

class QLabel;
class QSlider;
class QTableWidget;

namespace tavex {

class TFactorRegulatorFrm : public TTableCard {
 public:
  explicit TFactorRegulatorFrm(QWidget* Owner);

  bool PostFrame() override;

  QTableWidget* CorrespondenceGrid() const { return FGrid; }
  QSlider* RunPositionTrack() const { return FTrack; }
  QLabel* RunPositionLabel() const { return FTrackLabel; }
  int32_t NegativeSwCount() const { return FNegative; }
  int32_t PositiveSwCount() const { return FPositive; }
  int32_t TapCount() const { return FNegative + FPositive + 1; }
  // The correspondence in its stored form: per working position its taps
  // ("-2,-1"), each group closed by ";".
  QString CorrespondenceText() const;

 protected:
  void BeforeLoad() override;
  void AfterLoad() override;
  void FillTypical(TTypicalData& Data) override;

 private:
  PowerObjectTypesConstants OwnerType() const;
  // N and P of the regulated winding; OnChange: any winding but the high
  // voltage one takes the medium voltage counts of a three-winding owner.
  void ComputeTaps(int32_t Wind, bool OnChange);
  int32_t PositionCount() const;
  void SetCountMaximum();
  void ResizeMatrix(int32_t Rows, int32_t Columns);
  void SetIdentity();
  // Reads a stored text; what is not a tap of the winding, or lies beyond
  // the positions, is skipped and logged.
  void ReadCorrespondence(const QString& Text);
  // The grid's size, headers and state after the count or the taps changed.
  void LayoutGrid();
  void PaintGrid();
  void WindChanged();
  void CountChanged();
  void TrackMoved(int Position);
  void CellClicked(int Row, int Column);
  void ShowTrackLabel(int Position);
  void Refuse(const QString& Message);

  QList<QList<bool>> FMatrix;
  int32_t FNegative = 0, FPositive = 0;
  bool FLoading = false;
  QSlider* FTrack;
  QLabel* FTrackLabel;
  QLabel* FGridLabel;
  QTableWidget* FGrid;
};

}  // namespace tavex
