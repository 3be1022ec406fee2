#pragma once
// The cards of the rotating machines, one design for four kinds: the
// synchronous generator (1002), compensator (1003) and motor (1004) and the
// asynchronous motor (1005). Each shows the machine's type from its type
// tree with the type's data, the powers and efficiency the kind has, and,
// read-only, the speed, the power factor and (asynchronous) the slip. A
// picked type proposes its values; a reload shows the stored ones.

#include "ui/cards/base/table_card.h"
#include "ui/cards/base/type_tree.h"

namespace tavex {

struct TMachineCardKind;

class TElectricMachineFrm : public TTableCard {
 public:
  TElectricMachineFrm(const QString& ClassName, QWidget* Owner, const TMachineCardKind& Kind);

 protected:
  void BeforeLoad() override;
  void FillTypical(TTypicalData& Data) override;

 private:
  void TypePicked();
  int32_t TypeID();
  const TMachineCardKind& FKind;
};

class TSyncGeneratorFrm : public TElectricMachineFrm {
 public:
  explicit TSyncGeneratorFrm(QWidget* Owner);
};

class TSyncCompensatorFrm : public TElectricMachineFrm {
 public:
  explicit TSyncCompensatorFrm(QWidget* Owner);
};

class TSyncMotorFrm : public TElectricMachineFrm {
 public:
  explicit TSyncMotorFrm(QWidget* Owner);
};

class TAsyncMotorFrm : public TElectricMachineFrm {
 public:
  explicit TAsyncMotorFrm(QWidget* Owner);
};

}  // namespace tavex
