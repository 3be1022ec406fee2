#pragma once
// The dialog that chooses which additional parameters (or which settings)
// of a relay protection device are used: one check box per entry of the
// device, "Выбрать все" and "Очистить все"; only OK changes the device.

#include <QDialog>

class QPlainTextEdit;

namespace tavex {

class IPowerDefence;
class TPropertyTree;

class TDefenceParamChoiceFrm : public QDialog {
 public:
  TDefenceParamChoiceFrm(IPowerDefence* Defence, bool Settings);

  TPropertyTree* ParamUsesPropList() const { return FList; }
  // Checks or unchecks every box; the device is untouched.
  void SelectAllClick() { CheckAll(true); }
  void ClearAllClick() { CheckAll(false); }
  // The boxes in the device's order.
  QList<bool> Checked() const;

 private:
  void CheckAll(bool Value);
  TPropertyTree* FList;
};

// Shows the dialog modally; on OK the device uses exactly the checked
// entries. Settings chooses the settings instead of the parameters. The
// dialog's modal result.
int ShowDefenceParamChoice(IPowerDefence* Defence, bool Settings);

}  // namespace tavex
