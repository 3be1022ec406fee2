#pragma once
// The cards of the disconnecting apparatus: TDisconnectorFrm (type code 77:
// a type tree by series, voltage and current, the operating conditions
// written at once, insulators) and the twin cards TKnifeSwitchFrm (78) and
// TContactorFrm (79). Each carries the position groups, the switchings and
// the relay protection page of every switching apparatus.

#include <memory>

#include "ui/cards/base/table_card.h"

namespace tavex {

class TInsulatorsPage;
class TSwitchingParts;

class TDisconnectorFrm : public TTableCard {
 public:
  explicit TDisconnectorFrm(QWidget* Owner);
  ~TDisconnectorFrm() override;
  bool PostFrame() override;
  void ReloadExtraData() override;
  void SaveButtonClick(QObject* Sender) override;
  TSwitchingParts& Switching() { return *FSwitching; }
  TInsulatorsPage* InsulPage() const { return FInsul; }

 protected:
  void BeforeLoad() override;
  void AfterLoad() override;
  void FillTypical(TTypicalData& Data) override;

 private:
  void UpdateButtons();
  std::unique_ptr<TSwitchingParts> FSwitching;
  TInsulatorsPage* FInsul;
  int32_t FOwnerUnomID = 0;
};

// The knife switch and contactor cards: one card over the kind's table.
class TLowVoltageSwitchFrm : public TTableCard {
 public:
  ~TLowVoltageSwitchFrm() override;
  bool PostFrame() override;
  TSwitchingParts& Switching() { return *FSwitching; }

 protected:
  TLowVoltageSwitchFrm(const QString& ClassName, QWidget* Owner, bool Knife);
  void AfterLoad() override;
  void FillTypical(TTypicalData& Data) override;

 private:
  std::unique_ptr<TSwitchingParts> FSwitching;
  bool FKnife;
};

class TKnifeSwitchFrm : public TLowVoltageSwitchFrm {
 public:
  explicit TKnifeSwitchFrm(QWidget* Owner);
};

class TContactorFrm : public TLowVoltageSwitchFrm {
 public:
  explicit TContactorFrm(QWidget* Owner);
};

}  // namespace tavex
