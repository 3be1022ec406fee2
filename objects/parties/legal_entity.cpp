/*
 * Loads one party row and answers for it from memory, fetching the detail record on request. The
 * id has to be set before Refresh, which fills the name and the individual flag together; that
 * flag then decides which of the two detail loaders may run. LoadLegalEntity performs these steps
 * in order and hands back the interface.
 */
#include "objects/parties/legal_entity.h"

#include "db/catalogue/party_lookups.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"

namespace tavex {

const TDispatchTable& TLegalEntity::DispatchTable() const {
  return InterfaceDispatchTable<TLegalEntity, ILegalEntity>();
}

bool TLegalEntity::GetInterface(const TGUID& iid, void** obj) {
  // The cast matters because ILegalEntity is a virtual base, so its address can differ from this.
  if (iid == ILegalEntity::IID) {
    *obj = static_cast<ILegalEntity*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

void TLegalEntity::Refresh() {
  // The dialect supplies the spelling of true and false for the comparisons in the query text.
  const auto dialect = SQLDialect();
  const TSQLDialect& d = *dialect;
  TRowsQuery q;
  // A NULL flag counts as an organisation for the name.
  OpenRows(q, QStringLiteral("SELECT IsIndividual,\r(case\rwhen IsIndividual = ") + d.SQLFalse +
                                    QStringLiteral(" or IsIndividual is NULL then (select Наименование from "
                                                   "Организация where Код_организации = LegalEntityID)\r"
                                                   "when IsIndividual = ") +
                                    d.SQLTrue +
                                    QStringLiteral(" then (select Name from Individuals where IndividualID = "
                                                   "LegalEntityID)\rend) as Name\r"
                                                   "from LegalEntities where LegalEntityID = :ID"),
                                {{QStringLiteral("ID"), FID}});
  if (q.IsEmpty()) {
    FID = 0;
    FName.clear();
    return;
  }
  // NULL is read as false to match the case in the query; otherwise the name could come from one
  // table and the detail record from the other.
  FIsIndividual = !q.Fields(0).IsNull() && q.Fields(0).AsBoolean();
  FName = q.Fields(1).AsString();
}

OrganizationRecord TLegalEntity::OrganizationInfo() {
  OrganizationRecord rec;
  if (!FIsIndividual) LoadOrganizationRecord(FID, rec);
  return rec;
}

IndividualRecord TLegalEntity::IndividualInfo() {
  IndividualRecord rec;
  if (FIsIndividual) LoadIndividualRecord(FID, rec);
  return rec;
}

ComPtr<ILegalEntity> LoadLegalEntity(int32_t ID) {
  ComPtr<TLegalEntity> entity = MakeComObject<TLegalEntity>();
  entity->SetID(ID);
  entity->Refresh();
  return ComPtr<ILegalEntity>(entity.get());
}

}  // namespace tavex
