#pragma once
// TSwitchFrm: the circuit breaker card (type codes 71 to 74, 76, 81, 82 with
// a type catalogue per kind, and 3000 without one): its type, oil grade for
// oil breakers, control voltage and drive, operating data, position groups,
// switchings, type data, telemetry and relay protection.

#include <memory>

#include "db/types/type_library.h"
#include "ui/cards/base/table_card.h"

namespace tavex {

class TSwitchingParts;
class TSwitchTelemetryPage;

// A breaker kind: its catalogue (dictionary number and table), the hint of
// the catalogue button and the card's minimum height.
struct TSwitchKind {
  PowerObjectTypesConstants TypeCode;
  int32_t Dictionary;
  const char* Table;
  const char* Hint;
  int MinHeight;
};
const TSwitchKind* SwitchKindOf(PowerObjectTypesConstants TypeCode);

// The filters of the type catalogue ("Unom") and of the voltage classes by
// the owner's class: under 6 kV and 10 kV owners the next class up too.
QString SwitchUnomFilter(int32_t OwnerUnomID);
QString SwitchUnomIDFilter(int32_t OwnerUnomID);

class TSwitchFrm : public TTableCard {
 public:
  explicit TSwitchFrm(QWidget* Owner);
  ~TSwitchFrm() override;
  void InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) override;
  void ReloadExtraData() override;
  bool PostFrame() override;
  TSwitchingParts& Switching() { return *FSwitching; }
  TSwitchTelemetryPage* TelemetryPage() const { return FTele; }

 protected:
  void BeforeLoad() override;
  void AfterLoad() override;
  void FillTypical(TTypicalData& Data) override;

 private:
  void TypePicked();
  PowerObjectTypesConstants Kind() const;
  std::unique_ptr<TSwitchingParts> FSwitching;
  TSwitchTelemetryPage* FTele;
  int32_t FOwnerUnomID = 0;
};

}  // namespace tavex
