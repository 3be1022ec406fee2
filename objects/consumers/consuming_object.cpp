/*
 * Keeps one row of "ConsumingObjects" in memory together with its address part, type record and
 * linked consumer ids. Post and Refresh work on locals first and assign the fields late, so a
 * failure during the write or the load does not leave a half-changed object. The consumer list
 * goes its own way: links are written at once through the shared link functions, and
 * RefreshConsumers, not Refresh, reads them back. SupplyContract and Building make a new object
 * from the held id at each call.
 */
#include "objects/consumers/consuming_object.h"

#include "core/log/log.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/statements/obj_modify_query.h"
#include "objects/buildings/construction.h"
#include "objects/consumers/consumer_rows.h"
#include "objects/consumers/supply_contract.h"
#include "objects/parties/addresses.h"
#include "objects/works/work_statements.h"

namespace tavex {

namespace {

// Starts from a new record each time, so nothing of the former type can carry over.
ConsumingObjectTypeRecord LoadedTypeRecord(int32_t ID) {
  ConsumingObjectTypeRecord rec;
  LoadConsumingObjectTypeRecord(ID, rec);
  return rec;
}

// Id 0 stands for an empty part: Address passes it for a new object, and Refresh does so when the
// AddressID column is NULL.
ComPtr<IExtraAddress> OpenExtraAddress(int32_t AddressID) {
  ComPtr<TExtraAddress> address = MakeComObject<TExtraAddress>();
  address->Open(AddressID);
  return ComPtr<IExtraAddress>(static_cast<IExtraAddress*>(address.get()));
}

}  // namespace

const TDispatchTable& TPowerConsumingObject::DispatchTable() const {
  return InterfaceDispatchTable<TPowerConsumingObject, IPowerConsumingObject>();
}

bool TPowerConsumingObject::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerConsumingObject::IID) {
    *obj = static_cast<IPowerConsumingObject*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

void TPowerConsumingObject::SetTypeID(int32_t Value) {
  if (Value == FTypeID) return;
  // Loaded before the id is assigned: if the loader raises, the type id, the record and the
  // modified flag still agree.
  FConsumingObjectType = LoadedTypeRecord(Value);
  FTypeID = Value;
  FModified = true;
}

ComPtr<IExtraAddress> TPowerConsumingObject::Address() {
  // An object that has an id but was not refreshed gets null here, since its part is opened by
  // Refresh.
  if (!FAddress && FID <= 0) FAddress = OpenExtraAddress(0);
  return FAddress;
}

// An edit of the address part alone is enough to let Post go ahead.
bool TPowerConsumingObject::Modified() { return FModified || (FAddress && FAddress->Modified()); }

// ---- Storing and loading ----

void TPowerConsumingObject::Post() {
  if (!Modified()) return;
  // The key of a new row waits in this local until the level has committed; set earlier, FID would
  // name a row that a rollback had removed.
  int32_t id = FID;
  // The address part takes back its key and flag when the level fails.
  auto* address = dynamic_cast<TExtraAddress*>(FAddress.get());
  // Taken before the level starts, because FAddress->Post inside it may change the part. Without a
  // part the cast gives null, and neither State nor Restore is called.
  const TExtraAddress::TState addressState = address ? address->State() : TExtraAddress::TState();
  try {
    RunConsumerLevel(QStringLiteral("TPowerConsumingObject.Post: Не удалось сохранить Объект электроснабжения! Откат "
                                    "транзакции вызван следующим исключением: "),
                     [&] {
                       TObjModifyQuery row(QStringLiteral("ConsumingObjects"), QStringLiteral("ID"), FID);
                       row.AddStrAttribute(QStringLiteral("Name"), FName);
                       row.AddFKAttribute(QStringLiteral("TypeID"), FTypeID);
                       row.AddFKAttribute(QStringLiteral("BuildingID"), FBuildingID);
                       row.AddIntAttribute(QStringLiteral("Category"), FCategory);
                       row.AddFKAttribute(QStringLiteral("SupplyContractID"), FSupplyContractID);
                       if (FAddress) {
                         // The part is stored before its id is read: the row refers to it by
                         // AddressID, and a new part has no key until then.
                         FAddress->Post();
                         row.AddFKAttribute(QStringLiteral("AddressID"), FAddress->AddressID());
                       } else {
                         // Logged without raising: the row is still written, with no AddressID
                         // attribute given.
                         LogMessage(QStringLiteral("TPowerConsumingObject.Post - ошибка добавления/модификации "
                                                   "Адресной записи - адресный объект не инициализирован"),
                                    lpMain);
                       }
                       id = row.Exec(false, true);
                       // Written in the same level as the row, so the audit entry stands or falls
                       // with the change it records.
                       WriteAuditRow(QStringLiteral("ConsumingObjects"), id);
                     });
  } catch (...) {
    if (address) address->Restore(addressState);
    throw;
  }
  FID = id;
  FModified = false;
  FConsumingObjectType = LoadedTypeRecord(FTypeID);
}

void TPowerConsumingObject::Refresh() {
  TRowsQuery q;
  OpenRows(q, QStringLiteral("SELECT * FROM ConsumingObjects WHERE ID = :ID"), {{QStringLiteral("ID"), FID}});
  if (q.IsEmpty()) {
    // Id 0 is the sign that no row was found; TPowerConsumer::ConsumingObjects tests for it. The
    // other fields keep their values.
    FID = 0;
    return;
  }
  const QString name = ConsumerText(q.FieldByName(QStringLiteral("Name")));
  const int32_t building = ConsumerInt(q.FieldByName(QStringLiteral("BuildingID")));
  const int32_t type = ConsumerInt(q.FieldByName(QStringLiteral("TypeID")));
  const int32_t category = ConsumerInt(q.FieldByName(QStringLiteral("Category")));
  const int32_t addressID = ConsumerInt(q.FieldByName(QStringLiteral("AddressID")));
  const int32_t contract = ConsumerInt(q.FieldByName(QStringLiteral("SupplyContractID")));
  q.Close();
  // The type and the address are loaded before the scalar fields are touched, so a loader that
  // raises leaves those at their old values.
  const ConsumingObjectTypeRecord typeRecord = LoadedTypeRecord(type);
  // A part with the same id is kept, so a pointer a caller got from Address still refers to this
  // object's part.
  if (!FAddress || FAddress->AddressID() != addressID) FAddress = OpenExtraAddress(addressID);
  FName = name;
  FBuildingID = building;
  FTypeID = type;
  FConsumingObjectType = typeRecord;
  FCategory = category;
  FSupplyContractID = contract;
  FModified = false;
}

// ---- Consumers ----

bool TPowerConsumingObject::AddConsumer(int32_t ConsumerID, bool IsStandby) {
  if (FID < 1) return false;
  try {
    LinkConsumerRows(ConsumerID, FID, IsStandby,
                     QStringLiteral("TConsumingObject.AddConsumer: Не удалось добавить ЭПУ в Объект электроснабжения! "
                                    "Откат транзакции вызван следующим исключением: "));
  } catch (const std::exception&) {
    // The reason is already in the log, written by RunConsumerLevel; the caller learns just that
    // no link was made.
    return false;
  }
  // Reached after the commit. The id goes to the end, while RefreshConsumers sorts by id, so the
  // order may change at the next refresh.
  FConsumers << ConsumerID;
  return true;
}

bool TPowerConsumingObject::DeleteConsumer(int32_t ConsumerID) {
  // Unlike AddConsumer, a database error reaches the caller here; false means that there was no
  // such link.
  const int deleted = UnlinkConsumerRows(ConsumerID, FID);
  if (deleted == 0) return false;
  FConsumers.removeOne(ConsumerID);
  return true;
}

int32_t TPowerConsumingObject::ConsumerIDs(int32_t Index) {
  // The error function does not return, so the access below stays in range.
  if (Index < 0 || Index >= FConsumers.size()) ConsumerListIndexError(Index);
  return FConsumers[Index];
}

ComPtr<IPowerConsumer> TPowerConsumingObject::Consumers(int32_t Index) {
  const int32_t id = ConsumerIDs(Index);
  if (!FInfoSystem) throw Exception(QStringLiteral("Объект электроснабжения не связан с информационной системой"));
  ComPtr<IPowerObject> object = FInfoSystem->ObjectByID(id);
  if (!object) return {};
  ComPtr<IPowerConsumer> consumer = object.As<IPowerConsumer>();
  if (!consumer) throw EIntfCastError(QStringLiteral("Объект %1 не является энергопринимающим устройством").arg(id));
  return consumer;
}

void TPowerConsumingObject::RefreshConsumers() {
  // Collected apart and assigned at the end: if the query raises, the former list remains.
  QList<int32_t> ids;
  TRowsQuery q;
  OpenRows(q, QStringLiteral("SELECT ConsumerID FROM ConsumingObjectConsumers WHERE ConsumingObjectID = :ID ORDER "
                                 "BY ConsumerID"),
                  {{QStringLiteral("ID"), FID}});
  for (q.First(); !q.Eof(); q.Next()) ids << ConsumerInt(q.Fields(0));
  FConsumers = ids;
}

// ---- Contract and building ----

ComPtr<IPowerSupplyContract> TPowerConsumingObject::SupplyContract() {
  ComPtr<TPowerSupplyContract> contract = MakeComObject<TPowerSupplyContract>();
  contract->SetInfoSystem(FInfoSystem);
  contract->SetContractID(FSupplyContractID);
  contract->Refresh();
  // The same sign as in this class's own Refresh: id 0 after loading means that no row was found.
  if (contract->ContractID() == 0) return {};
  return ComPtr<IPowerSupplyContract>(static_cast<IPowerSupplyContract*>(contract.get()));
}

ComPtr<IBuilding> TPowerConsumingObject::Building() {
  ComPtr<TBuilding> building = MakeComObject<TBuilding>();
  building->Open(FBuildingID);
  return ComPtr<IBuilding>(static_cast<IBuilding*>(building.get()));
}

}  // namespace tavex
