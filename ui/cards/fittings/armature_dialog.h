#pragma once
// The line fitting dialog ("Арматура"): one fitting item of an object's
// insulation set, its type, purpose (narrowed by the kind of the set's
// owner), number and, on a support, the circuit line it belongs to. It
// closes only with a type chosen, also on "Отмена"; confirming stores the
// item, and a store the server refuses is shown with the dialog kept open.

#include <QDialog>

#include "db/types/type_library.h"
#include "platform/automation/unknown.h"

class QComboBox;

namespace tavex {

class IPowerArmature;
class IPowerObject;
class TCustomIntegerEdit;

// The purpose filter for fittings of an owner of that kind.
QString ArmaturePurposeFilter(PowerObjectTypesConstants OwnerType);
// The circuit text of a fitting on a support by its circuit code (0 to 4):
// the line's name with its suffix, "<не задано>" when the support has no
// such line.
QString ArmatureCircuitText(IPowerObject* Support, int32_t LineID);

class TArmatureFrm : public QDialog {
 public:
  TArmatureFrm(IPowerArmature* Armature, IPowerObject* Owner);

  void accept() override;
  void reject() override;

  QComboBox* TypeEdit() const { return FType; }
  QComboBox* PurposeEdit() const { return FPurpose; }
  QComboBox* LineComboBox() const { return FLine; }

 private:
  // The type chosen goes into the item (in memory); false (with the
  // message) when none is.
  bool TypeChosen();
  ComPtr<IPowerArmature> FArm;
  QComboBox* FType;
  QComboBox* FPurpose;
  TCustomIntegerEdit* FQuantity;
  QComboBox* FLine;
};

// True when the user confirmed and the item was stored.
bool EditArmature(IPowerArmature* Armature, IPowerObject* Owner);

}  // namespace tavex
