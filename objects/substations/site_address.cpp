#include "objects/substations/site_address.h"

#include "core/log/log.h"
#include "objects/model/class_rows.h"
#include "objects/parties/addresses.h"

namespace tavex {

ComPtr<IBaseAddress> TSiteAddress::Get(bool IsNew) {
  if (!FAddress && IsNew) FAddress = ComPtr<IBaseAddress>(MakeBaseAddress(0).get());
  return FAddress;
}

IBaseAddress& TSiteAddress::Require(bool IsNew) {
  if (!Get(IsNew)) throw Exception(QStringLiteral("Адрес объекта не загружен: обновите объект из базы данных"));
  return *FAddress;
}

void TSiteAddress::Load(int32_t RowAddressID) {
  if (FAddress && FAddress->AddressID() == RowAddressID) return;
  FAddress = ComPtr<IBaseAddress>(MakeBaseAddress(RowAddressID).get());
}

void TSiteAddress::PostInto(TClassRow& Row, const QString& MissingMessage) {
  if (!FAddress) {
    LogMessage(MissingMessage, lpMain);
    return;
  }
  FAddress->Post();
  Row.FK(QStringLiteral("AddressID"), FAddress->AddressID());
}

TSiteAddress::TState TSiteAddress::State() const {
  TState s;
  s.Address = FAddress;
  if (FAddress) {
    s.AddressID = FAddress->AddressID();
    s.Modified = FAddress->Modified();
  }
  return s;
}

void TSiteAddress::RestoreAfterFailedSave(const TState& Before) {
  if (!Before.Address) {
    // Made during the save (by the modified check): it holds nothing yet.
    return;
  }
  FAddress = Before.Address;
  // Written inside the rolled-back level: its key or its clean state is
  // not what the database holds now. A copy over the key it had before,
  // carrying its values, is written again by the next save.
  if (!Before.Modified || FAddress->Modified()) return;
  try {
    ComPtr<TBaseAddress> copy = MakeBaseAddress(Before.AddressID);
    copy->SetLocalityID(FAddress->LocalityID());
    copy->SetStreetID(FAddress->StreetID());
    copy->SetEstateType(FAddress->EstateType());
    copy->SetEstate(FAddress->Estate());
    copy->SetFraction(FAddress->Fraction());
    copy->SetHousing(FAddress->Housing());
    copy->SetBuilding(FAddress->Building());
    copy->SetNote(FAddress->Note());
    FAddress = ComPtr<IBaseAddress>(copy.get());
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("Адрес объекта не восстановлен после отката: ") + QString::fromUtf8(e.what()), lpMain);
  }
}

}  // namespace tavex
