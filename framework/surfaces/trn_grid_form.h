#pragma once
// The dialog that describes a regular height grid's data file, and the
// grid's description through it.

#include <QDialog>

#include "framework/surfaces/trn_grids.h"

class QButtonGroup;

namespace tavex {

class TFileEdit;
class TIntegerEdit;
class TFloatEdit;

class TAddGridFileForm : public QDialog {
 public:
  explicit TAddGridFileForm(QWidget* Parent = nullptr);

  TFileEdit* FilenameEdit;
  QButtonGroup* RadioGroupDataType;
  TIntegerEdit* EditCountX;
  TIntegerEdit* EditCountY;
  TFloatEdit* EditStepX;
  TFloatEdit* EditStepY;
  TFloatEdit* EditLeft;
  TFloatEdit* EditTop;
  TFloatEdit* EditCellFactor;
  TFloatEdit* EditCellOffset;

  // Refuses an empty or missing file with a message, the dialog kept open.
  void ButtonOkClick();
};

// Shows the dialog; on OK takes its values into Grid and reads the cells.
// EAbort when it is cancelled.
void EditGridProperties(TCustomGridData& Grid);

}  // namespace tavex
