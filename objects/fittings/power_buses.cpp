/*
 * Loads, edits and saves the rows of Шина that hang on one object, one bus at a time or as a
 * single text. The list reads its rows with one statement and hands out copies, so an edit to a
 * bus reaches the database only through Post. PostFittingRow compares the bus's Row() with
 * FStored, the values last read or written, and the bus then reports to its list through Stored,
 * so that the list rereads that row before handing it out again. Catalogue descriptions are looked
 * up on first use and dropped when their id changes.
 */
#include "objects/fittings/power_buses.h"

#include "core/text/versions.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/module/work_module.h"
#include "db/transactions/transaction_level.h"
#include "objects/fittings/power_fittings.h"
#include "objects/rows/rows.h"
#include "objects/works/work_statements.h"
#include "platform/data/dataset.h"

namespace tavex {

// ---- TPowerBus ----

const TDispatchTable& TPowerBus::DispatchTable() const { return InterfaceDispatchTable<TPowerBus, IPowerBus>(); }

bool TPowerBus::GetInterface(const TGUID& iid, void** obj) {
  // The cast has to come before the store: with virtual inheritance the IPowerBus part can sit at
  // another address than this, and a void pointer cannot be adjusted later.
  if (iid == IPowerBus::IID) {
    *obj = static_cast<IPowerBus*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

ComPtr<IPowerBuses> TPowerBus::OwnerBuses() { return ComPtr<IPowerBuses>(FOwnerBuses.get()); }

void TPowerBus::SetBusTypeID(int32_t Value) {
  // Setting the same id again keeps the description already loaded; only a real change costs a new
  // lookup.
  if (Value == FBusTypeID) return;
  FBusTypeID = Value;
  FBusType.clear();
}

void TPowerBus::SetCableTypeID(int32_t Value) {
  if (Value == FCableTypeID) return;
  FCableTypeID = Value;
  // An empty record has an empty Description, which is what makes CableType load again.
  FCableType = {};
}

void TPowerBus::SetWireTypeID(int32_t Value) {
  if (Value == FWireTypeID) return;
  FWireTypeID = Value;
  FWireType = {};
}

void TPowerBus::SetBusMaterialID(int32_t Value) {
  if (Value == FBusMaterialID) return;
  FBusMaterialID = Value;
  FMaterial.clear();
}

void TPowerBus::SetBusProfileID(int32_t Value) {
  if (Value == FBusProfileID) return;
  FBusProfileID = Value;
  FProfile.clear();
}

QString TPowerBus::BusTypeString() {
  // Empty text stands for "not loaded", so an id whose description is missing or blank is looked
  // up again on each call.
  if (FBusType.isEmpty())
    FBusType = FittingsCatalogueText(QStringLiteral("Справочник_типов_шин"), QStringLiteral("Код_типа_шины"),
                                     FBusTypeID);
  return FBusType;
}

QString TPowerBus::BusMaterialString() {
  if (FMaterial.isEmpty())
    FMaterial = FittingsCatalogueText(QStringLiteral("Справочник_материалов_шин"), QStringLiteral("Код_материала_шин"),
                                      FBusMaterialID);
  return FMaterial;
}

QString TPowerBus::BusProfileString() {
  if (FProfile.isEmpty())
    FProfile = FittingsCatalogueText(QStringLiteral("Справочник_сечений_шин"), QStringLiteral("Код_сечения_шин"),
                                     FBusProfileID);
  return FProfile;
}

CableTypeRecord TPowerBus::CableType() {
  if (FCableType.Description.isEmpty()) {
    // Loaded into a local first: if the load throws, the cached record stays empty and the next
    // call tries again.
    CableTypeRecord rec;
    LoadCableTypeRecord(FCableTypeID, rec);
    FCableType = rec;
  }
  return FCableType;
}

WireTypeRecord TPowerBus::WireType() {
  if (FWireType.Description.isEmpty()) {
    WireTypeRecord rec;
    LoadWireTypeRecord(FWireTypeID, rec);
    FWireType = rec;
  }
  return FWireType;
}

void TPowerBus::ClearCaches() {
  // Needed wherever the id fields are assigned directly, as TakeRow and TakeReadState do, because
  // that bypasses the setters that drop a stale description.
  FBusType.clear();
  FWireType = {};
  FCableType = {};
  FMaterial.clear();
  FProfile.clear();
}

// Columns and values pair up by position, and WriteFittingRow compares by that position with
// FStored. A new column has to be added at the same place in both lists, and to TakeRow and
// TakeReadState too. An id of 0 is written as NULL.
TFittingRow TPowerBus::Row() {
  // A bus made outside a list has no owner to name.
  return {{QStringLiteral("Наименование"), QStringLiteral("Код_объекта"), QStringLiteral("Сечение"),
           QStringLiteral("Длина"), QStringLiteral("Imax"), QStringLiteral("Код_типа_кабеля"),
           QStringLiteral("Код_типа_провода"), QStringLiteral("Код_типа_шины"), QStringLiteral("Код_материала_шин"),
           QStringLiteral("Код_сечения_шин")},
          {QVariant(FName), FittingsObjectKey(FOwnerBuses ? FOwnerBuses->OwnerID() : 0), QVariant(FSection),
           QVariant(FLength), QVariant(FImax), FittingsIntOrNull(FCableTypeID, FCableTypeID == 0),
           FittingsIntOrNull(FWireTypeID, FWireTypeID == 0), FittingsIntOrNull(FBusTypeID, FBusTypeID == 0),
           FittingsIntOrNull(FBusMaterialID, FBusMaterialID == 0), FittingsIntOrNull(FBusProfileID, FBusProfileID == 0)}};
}

// FID goes in by reference: 0 means insert, and the new row's key comes back in it. A failed save
// throws, so the list is told only of rows that were stored.
void TPowerBus::Post() {
  PostFittingRow(QStringLiteral("Шина"), QStringLiteral("Код_шины"), FID, FOwnerBuses ? FOwnerBuses->OwnerID() : 0,
                 {QStringLiteral("шина не записана"),
                  QStringLiteral("Шина удалена другим пользователем%1: изменения не записаны"),
                  QStringLiteral("Шина изменена в базе данных другим пользователем после того, как была "
                                 "прочитана. Изменения не записаны, чтобы не затереть чужие."),
                  QStringLiteral("шина могла быть сохранена")},
                 Row(), FStored, FMaybeStored,
                 [this](int32_t ID) -> std::optional<QList<QVariant>> {
                   // The row is read into a second bus because ReadRow overwrites the fields, and
                   // this one still holds the user's edits. The owner is passed on so that the
                   // object's row is locked first and its id appears in the compared values.
                   ComPtr<TPowerBus> b = MakeComObject<TPowerBus>();
                   b->SetOwner(FOwnerBuses);
                   b->SetID(ID);
                   if (!b->ReadRow(true)) return std::nullopt;
                   return b->FStored;
                 },
                 QStringLiteral("TPowerBus.Post: Не удалось сохранить Шину! Откат транзакции вызван следующим "
                                "исключением: "));
  if (FOwnerBuses) FOwnerBuses->Stored(*this);
}

// Unsaved edits are lost. If the row is gone, the id becomes 0 while the other fields stay.
void TPowerBus::Refresh() { ReadRow(false); }

bool TPowerBus::ReadRow(bool Lock) {
  ClearCaches();
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           FittingRowSelect(QStringLiteral("Шина"), QStringLiteral("Код_шины"), Lock,
                            FOwnerBuses ? FOwnerBuses->OwnerID() : 0),
           {{QStringLiteral("ID"), FID}});
  if (q.IsEmpty()) {
    FID = 0;
    return false;
  }
  TakeRow(q);
  return true;
}

void TPowerBus::TakeRow(TRowsQuery& Q) {
  const auto number = [&](const char* column) {
    const TField& f = Q.FieldByName(QString::fromUtf8(column));
    // NULL reads as 0.0.
    return f.IsNull() ? 0.0 : f.AsFloat();
  };
  FName = Q.FieldByName(QStringLiteral("Наименование")).AsString();
  FSection = number("Сечение");
  FLength = number("Длина");
  FImax = number("Imax");
  FCableTypeID = Q.FieldByName(QStringLiteral("Код_типа_кабеля")).AsInteger();
  FWireTypeID = Q.FieldByName(QStringLiteral("Код_типа_провода")).AsInteger();
  FBusTypeID = Q.FieldByName(QStringLiteral("Код_типа_шины")).AsInteger();
  FBusMaterialID = Q.FieldByName(QStringLiteral("Код_материала_шин")).AsInteger();
  FBusProfileID = Q.FieldByName(QStringLiteral("Код_сечения_шин")).AsInteger();
  // Built from the fields and not from the raw columns. A NULL Длина is held as 0 on both sides of
  // the compare, so saving an untouched bus does not write 0 over it.
  FStored = Row().Values;
}

void TPowerBus::TakeReadState(const TPowerBus& From) {
  ClearCaches();
  FID = From.FID;
  FName = From.FName;
  FSection = From.FSection;
  FLength = From.FLength;
  FImax = From.FImax;
  FCableTypeID = From.FCableTypeID;
  FWireTypeID = From.FWireTypeID;
  FBusTypeID = From.FBusTypeID;
  FBusMaterialID = From.FBusMaterialID;
  FBusProfileID = From.FBusProfileID;
  // Recomputed here, not copied: rows kept by the list have no owner, so their FStored holds NULL
  // for Код_объекта. Copied as it is, that column would look changed on the next Post.
  FStored = Row().Values;
}

// ---- TPowerBuses ----

const TDispatchTable& TPowerBuses::DispatchTable() const {
  return InterfaceDispatchTable<TPowerBuses, IPowerBuses>();
}

bool TPowerBuses::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerBuses::IID) {
    *obj = static_cast<IPowerBuses*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

ComPtr<IPowerObject> TPowerBuses::OwnerObject() {
  if (!FInfoSystem) return {};
  return FInfoSystem->ObjectByID(FObjectID);
}

ComPtr<IPowerBus> TPowerBuses::Buses(int32_t Index) {
  if (Index < 0 || Index >= FBuses.size()) WorksListIndexError(Index);
  ComPtr<TPowerBus> b = MakeComObject<TPowerBus>();
  // The owner comes first, since both ReadRow and TakeReadState put its id to use.
  b->SetOwner(ComPtr<TPowerBuses>(this));
  if (FBusesSaved.contains(FBuses[Index])) {
    // Its save wrote only what it changed, maybe in a level undone since:
    // the row as stored now, or as read when it is gone.
    b->SetID(FBuses[Index]);
    // A row that is gone sets the id of b to 0; the list's older copy then stays and gives b its
    // id back below.
    if (b->ReadRow(false)) FBusRows[Index]->TakeReadState(*b);
  }
  b->TakeReadState(*FBusRows[Index]);
  return ComPtr<IPowerBus>(b.get());
}

// The new bus has id 0 and is not in the list. Post inserts its row, but BusCount counts it only
// after RefreshBuses.
ComPtr<IPowerBus> TPowerBuses::AddBus() {
  ComPtr<TPowerBus> b = MakeComObject<TPowerBus>();
  b->SetOwner(ComPtr<TPowerBuses>(this));
  return ComPtr<IPowerBus>(b.get());
}

void TPowerBuses::DeleteBus(int32_t Index) {
  // The entry goes only with its row: a bad index or a refused delete fails
  // the call and leaves the list as it was.
  if (Index < 0 || Index >= FBuses.size()) WorksListIndexError(Index);
  // A row already deleted by someone else does not throw here, so its entry leaves the list as
  // well.
  InFittingsTransaction(QStringLiteral("шина не удалена"), [&] {
    DeleteFittingRow(QStringLiteral("Шина"), QStringLiteral("Код_шины"), FBuses[Index], FObjectID);
  });
  // FBuses and FBusRows run parallel, so they must lose the same position together. FBusesSaved
  // goes by key and needs no shift.
  FBuses.removeAt(Index);
  FBusRows.removeAt(Index);
}

void TPowerBuses::Stored(const TPowerBus& Bus) {
  // The key of a newly inserted bus is not in FBuses yet and is ignored; RefreshBuses will read
  // that row fresh.
  if (FBuses.contains(Bus.FID)) FBusesSaved.insert(Bus.FID);
}

void TPowerBuses::RefreshBuses() {
  FBuses.clear();
  FBusRows.clear();
  FBusesSaved.clear();
  // Collected in locals and assigned at the end, so an error halfway leaves an empty list and not
  // a partial one.
  QList<int32_t> ids;
  QList<ComPtr<TPowerBus>> rows;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT * FROM Шина WHERE Код_объекта = :OwnerID ORDER BY Код_шины"),
           {{QStringLiteral("OwnerID"), FObjectID}});
  for (q.First(); !q.Eof(); q.Next()) {
    ComPtr<TPowerBus> row = MakeComObject<TPowerBus>();
    // TakeRow does not read the key, so it is set here.
    row->SetID(q.FieldByName(QStringLiteral("Код_шины")).AsInteger());
    row->TakeRow(q);
    ids << row->Id();
    rows << row;
  }
  FBuses = ids;
  FBusRows = rows;
}

// Writes the rows as stored, after a reload, so unsaved edits are not in the text. One bus of type
// 2 named A, with section 50, length 1.5 and Imax 630, no cable or wire, material 3 and profile 4
// gives "1;[A;2;50;1.5;630;0;0;3;4]".
QString TPowerBuses::BusesString() {
  RefreshBuses();
  QString text = QString::number(FBuses.size()) + u';';
  // QString::number uses a point whatever the locale, and 15 digits keep 0.1 as "0.1".
  const auto number = [](double v) { return QString::number(v, 'g', 15); };
  for (int32_t i = 0; i < FBuses.size(); ++i) {
    ComPtr<IPowerBus> b = Buses(i);
    if (!b) continue;
    text += QStringLiteral("[%1;%2;%3;%4;%5;%6;%7;%8;%9]")
                .arg(b->Name())
                .arg(b->BusTypeID())
                .arg(number(b->Section()), number(b->Length()), number(b->Imax()))
                .arg(b->CableTypeID())
                .arg(b->WireTypeID())
                .arg(b->BusMaterialID())
                .arg(b->BusProfileID());
  }
  return text;
}

void TPowerBuses::SetBusesString(const QString& Value) {
  // Nine fields a group, and nothing may follow the last "]".
  const QList<QStringList> groups = ParseFittingsText(Value, 9, QString());
  const auto number = [](const QString& f) {
    try {
      return StrToFloatDotOrComma(f);
    } catch (const Exception&) {
      throw EFittingsTextError(QStringLiteral("\"%1\" не число").arg(f));
    }
  };
  // All buses are built before the transaction opens, so a bad number in the last group leaves the
  // stored rows untouched.
  QList<ComPtr<IPowerBus>> items;
  for (const QStringList& f : groups) {
    ComPtr<IPowerBus> b = AddBus();
    b->SetName(f[0]);
    b->SetBusTypeID(FittingsInt(f[1]));
    b->SetSection(number(f[2]));
    b->SetLength(number(f[3]));
    b->SetImax(number(f[4]));
    b->SetCableTypeID(FittingsInt(f[5]));
    b->SetWireTypeID(FittingsInt(f[6]));
    b->SetBusMaterialID(FittingsInt(f[7]));
    b->SetBusProfileID(FittingsInt(f[8]));
    items << b;
  }
  InFittingsTransaction(QStringLiteral("шины не записаны"), [&] {
    // Locked before the reload, so the ids deleted next are those no other list writer is
    // replacing meanwhile.
    LockFittingsList(FObjectID);
    RefreshBuses();
    // The object id 0 picks the plain DELETE, because the object's row was dealt with once by
    // LockFittingsList.
    for (int32_t id : FBuses) DeleteFittingRow(QStringLiteral("Шина"), QStringLiteral("Код_шины"), id, 0);
    for (const ComPtr<IPowerBus>& b : items) b->Post();
  });
  // The list still holds the deleted ids. It is left empty, and the caller sees the new buses
  // after RefreshBuses.
  FBuses.clear();
  FBusRows.clear();
}

}  // namespace tavex
