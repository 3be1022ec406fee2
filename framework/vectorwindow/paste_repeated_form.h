#pragma once
// The special paste: the clipboard's figures pasted into a layer several
// times on a grid of copies, each shifted by an offset and a step, as one
// undoable action. The dialog "Специальная вставка" asks for the numbers and
// keeps them per user.

#include <QDialog>

class QCheckBox;

namespace tavex {

class TCustomFloatEdit;
class TCustomIntegerEdit;
class TStorage;
class TVectorContainer;
class TVectorLayer;

// More copies than this are refused by the dialog.
inline constexpr int32_t kMaxPasteCopies = 10000;

class TPasteFromClipbrdForm : public QDialog {
 public:
  explicit TPasteFromClipbrdForm(QWidget* AParent = nullptr);
  ~TPasteFromClipbrdForm() override;
  // The steps and the check box apply only with more than one copy.
  void MXEditChange();
  // Refuses more than kMaxPasteCopies copies with a message; else keeps the
  // values and closes.
  void accept() override;

  TCustomFloatEdit* DXEdit;
  TCustomFloatEdit* DYEdit;
  TCustomIntegerEdit* MXEdit;
  TCustomIntegerEdit* MYEdit;
  TCustomFloatEdit* StepXEdit;
  TCustomFloatEdit* StepYEdit;
  QWidget* LabelStepX;
  QWidget* LabelStepY;
  QCheckBox* CheckBox;

 private:
  TStorage* FStorage;
};

// True when the user confirmed; only then are the outputs set.
bool ShowPasteSpecialDialog(double& DX, double& DY, double& StepX, double& StepY, int32_t& MX, int32_t& MY,
                            bool& SkipFirstCopy);
// Pastes the clipboard of the layer's companion MX × MY times in one update
// of the layer; every pasted figure is selected at the end. False when
// nothing was pasted (no companion clipboard, the dialog cancelled).
bool PasteFromClipboardRepeated(TVectorContainer* Container, TVectorLayer* Layer);

}  // namespace tavex
