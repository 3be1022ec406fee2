#pragma once
// The relay protection devices guarding one network object (the button
// "УРЗА..." of the cards of protected objects): bind another device, open
// one, unbind one. Every change is stored at once by the devices.

#include <QDialog>

#include "platform/automation/unknown.h"

namespace tavex {

class IPowerDefence;
class IPowerInfoSystem;
class IPowerObject;
class IProtectedPowerObject;
class TItemListPage;

class TObjectDefencesForm : public QDialog {
 public:
  TObjectDefencesForm(IPowerObject* Obj, IProtectedPowerObject* PObj);

  TItemListPage* DefenceView() const { return FPage; }
  void ActionRefreshExecute();
  bool ActionAddExecute();
  bool ActionEditExecute(int32_t Id);
  bool ActionRemoveExecute(int32_t Id);

 private:
  void AddDefenceItem(IPowerDefence* Defence);

  ComPtr<IPowerObject> FObj;
  IProtectedPowerObject* FPObj;
  ComPtr<IPowerInfoSystem> FPIS;
  TItemListPage* FPage;
};

// Shows the list modally; nothing for an object that is not protected.
void ShowObjectDefences(IPowerObject* Obj);

}  // namespace tavex
