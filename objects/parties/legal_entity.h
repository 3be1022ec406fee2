#pragma once
// TLegalEntity: a party (an organisation or an individual) of "LegalEntities"
// by its key. The creator sets the id and calls Refresh; the details come as
// the type library's records, the other kind's record empty without a read.

#include "objects/typelib/interfaces.h"

namespace tavex {

class TLegalEntity : public TAutoObject, public virtual ILegalEntity {
 public:
  const TDispatchTable& DispatchTable() const override;
  void SetID(int32_t Value) { FID = Value; }

  // ILegalEntity
  int32_t Id() override { return FID; }
  bool IsIndividual() override { return FIsIndividual; }
  void Refresh() override;
  OrganizationRecord OrganizationInfo() override;
  IndividualRecord IndividualInfo() override;
  QString Name() override { return FName; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  int32_t FID = 0;
  QString FName;
  bool FIsIndividual = false;
};

// A refreshed legal entity of that id (Id 0 when there is no such row).
ComPtr<ILegalEntity> LoadLegalEntity(int32_t ID);

}  // namespace tavex
