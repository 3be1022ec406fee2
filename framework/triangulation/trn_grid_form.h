#pragma once
// The dialog that describes a regular height grid's data file, and the
// grid's description through it.

#include <QDialog>

#include "core/help/html_help.h"
#include "framework/triangulation/trn_grids.h"

class QButtonGroup;

namespace tavex {

class TFileEdit;
class TIntegerEdit;
class TFloatEdit;
class TStorage;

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
  // Keeps the file name, the data type, both counts, the corner and both
  // steps between sessions (not the scaling): read when the form is made
  // and shown, written when it is accepted and when it closes.
  TStorage* Storage;
  THelpLink HelpLink;

  // Refuses an empty or missing file with a message, the dialog kept open.
  void ButtonOkClick();
};

// Shows the dialog; on OK takes its values into Grid and reads the cells.
// EAbort when it is cancelled.
void EditGridProperties(TCustomGridData& Grid);

}  // namespace tavex
