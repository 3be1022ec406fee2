#pragma once
// TNetFrm: the card of an electric network (type code 1000): its dispatch
// name, the main network it belongs to and the voltage classes it carries,
// the classes grouped as "Магистральные", "Региональные" and "Районные".

#include <QList>

#include "ui/cards/base/data_frame_form.h"

class QCheckBox;
class QTabWidget;

namespace tavex {

class IPowerNet;
class TComplexEdit;

class TNetFrm : public TDataFrameForm {
 public:
  explicit TNetFrm(QWidget* Owner);

  void InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) override;
  void ReloadFrame() override;
  void ReloadExtraData() override;
  bool PostFrame() override;

  void NetEditButtonClick();
  // A click of a group box (index 0 "Магистральные", 1 "Региональные",
  // 2 "Районные").
  void GroupCheckClick(int Group);

  TComplexEdit* NetEdit() const { return FNetEdit; }
  QCheckBox* ClassBox(int UnomID) const;
  QCheckBox* GroupBox(int Group) const { return FGroups[Group].Box; }
  QTabWidget* PageControl() const { return FPageControl; }

 private:
  struct TGroup {
    QCheckBox* Box = nullptr;
    QList<QCheckBox*> Members;
  };
  // Checked when all of the group's classes are, unchecked when none, grayed otherwise.
  void UpdateGroup(int Group);

  IPowerNet* Net() const;
  TComplexEdit* FNameEdit;
  TComplexEdit* FNetEdit;
  QTabWidget* FPageControl;
  QList<QPair<int, QCheckBox*>> FClassBoxes;
  TGroup FGroups[3];
};

}  // namespace tavex
