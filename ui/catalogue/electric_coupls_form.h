#pragma once
// TElectricCouplsForm, "Электрические связи": the objects electrically
// coupled with one object; adds a coupling to an object of the coupling
// types, removes one and opens the card of a coupled object. Every change
// is written at once by the object model.

#include <QDialog>

#include "platform/automation/unknown.h"

class QToolButton;
class QTreeWidget;

namespace tavex {

class IPowerObject;

class TElectricCouplsForm : public QDialog {
 public:
  explicit TElectricCouplsForm(const ComPtr<IPowerObject>& Obj, QWidget* Parent = nullptr);

  QTreeWidget* ListView() const { return FListView; }
  QToolButton* ObjBtn() const { return FObjBtn; }
  QToolButton* DeleteBtn() const { return FDeleteBtn; }

  void RefreshBtnClick();
  void AddBtnClick();
  void DeleteBtnClick();
  void ListViewClick();
  void ListViewDblClick();

 private:
  int32_t SelectedID() const;

  ComPtr<IPowerObject> FObj;
  QTreeWidget* FListView;
  QToolButton* FObjBtn;
  QToolButton* FDeleteBtn;
};

// The window for the object, modal, after the object reloaded its couplings.
void ShowElectricCoupls(const ComPtr<IPowerObject>& Object);

}  // namespace tavex
