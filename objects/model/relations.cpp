// The members of TPowerObject that follow an object's relations beyond its
// own row: the owner history, the top of its branch and its place in the
// network, its electric couplings, and what it shows or writes elsewhere
// (the catalogue card, the map, the XML file).

#include <QSet>
#include <QStringList>
#include <algorithm>

#include "core/log/log.h"
#include "db/types/stored_kinds.h"
#include "objects/rows/rows.h"
#include "db/transactions/transaction_level.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/types/object_type_settings.h"
#include "db/types/voltage_classes.h"
#include "objects/model/map_flash.h"
#include "objects/model/object_rows.h"
#include "objects/model/object_services.h"
#include "objects/model/power_object.h"
#include "objects/model/simple_power_object.h"
#include "objects/model/xml_document_file.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {


[[noreturn]] void RelationIndexError(int32_t Index) {
  throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
}

int32_t IntOrZero(const TField& Field) { return Field.IsNull() ? 0 : Field.AsInteger(); }

// The electric coupling type that the couplings members write.
constexpr int32_t kElectricCouplingType = 2;

}  // namespace

// ---- Owner history ----

int32_t TPowerObject::GetOldOwnerID() {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
                  QStringLiteral("SELECT Код_бывшего_владельца FROM История_изменения_владельца WHERE Код_объекта = "
                                 ":ObjectID ORDER BY Дата_изменения DESC"),
                  {{QStringLiteral("ObjectID"), FID}});
  return q.IsEmpty() ? 0 : IntOrZero(q.Fields(0));
}

void TPowerObject::RefreshOldParent() {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
                  QStringLiteral("SELECT * FROM История_изменения_владельца WHERE Код_объекта = :ObjectID ORDER BY "
                                 "Дата_изменения"),
                  {{QStringLiteral("ObjectID"), FID}});
  std::vector<DateCodeRecord> history;
  const TField& code = q.FieldByName(QStringLiteral("Код_бывшего_владельца"));
  const TField& date = q.FieldByName(QStringLiteral("Дата_изменения"));
  for (q.First(); !q.Eof(); q.Next()) {
    DateCodeRecord entry;
    entry.Code = IntOrZero(code);
    entry.DateTime = TOleDate{date.IsNull() ? 0 : date.AsDateTime()};
    history.push_back(entry);
  }
  FOldParents = std::move(history);
}

int32_t TPowerObject::OldParentCount() { return static_cast<int32_t>(FOldParents.size()); }

DateCodeRecord TPowerObject::OldParentIDs(int32_t Index) {
  if (Index < 0 || Index >= OldParentCount()) RelationIndexError(Index);
  return FOldParents[static_cast<size_t>(Index)];
}

// ---- Top of the branch and place in the network ----

int32_t TPowerObject::GetTopParent() {
  TObjectTypeSettingPtr setting = GetObjectTypeSetting(FObjectTypeID);
  if (!setting) return 0;
  TRowsQuery q;
  TQueryGuard close{q};
  int32_t result = 0;
  int32_t current = FOwnerID;
  // Owner links that come round again would be climbed for ever: the walk
  // ends at the first id it has already met.
  QSet<int32_t> seen;
  if (FID > 0) seen.insert(FID);
  while (current > 0 && !seen.contains(current)) {
    seen.insert(current);
    OpenRows(q,
                    QStringLiteral("SELECT Код_объекта, Код_объекта_владельца, Код_типа_объекта \r\nFROM Объект "
                                   "WHERE Код_объекта = :ObjectID"),
                    {{QStringLiteral("ObjectID"), current}});
    if (q.IsEmpty()) break;
    result = current;
    current = IntOrZero(q.FieldByName(QStringLiteral("Код_объекта_владельца")));
    const PowerObjectTypesConstants type =
        RowObjectKind(IntOrZero(q.FieldByName(QStringLiteral("Код_типа_объекта"))));
    if (setting->HasTopParent(type)) break;
  }
  return result;
}

QString TPowerObject::GetTopOwnerName() {
  const int32_t top = GetTopParent();
  if (top < 1) return QString();
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT Наименование FROM Объект WHERE Код_объекта = :ObjectID"),
                  {{QStringLiteral("ObjectID"), top}});
  return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

ComPtr<IPowerObject> TPowerObject::GetTopOwnerObject() {
  const int32_t top = GetTopParent();
  return top < 1 ? ComPtr<IPowerObject>() : ObjectByID(top);
}

QString TPowerObject::Placement() {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
                  QStringLiteral("Select ") + SQLDialect()->SQLFuncSchema +
                      QStringLiteral("GetPlacement(:ObjectID)") + SQLDialect()->SQLFromDual,
                  {{QStringLiteral("ObjectID"), FID}});
  return q.IsEmpty() || q.Fields(0).IsNull() ? QString() : q.Fields(0).AsString();
}

QString TPowerObject::ReversePlacement() {
  QStringList parts = Placement().split(QLatin1Char('|'));
  std::reverse(parts.begin(), parts.end());
  return parts.join(QLatin1Char('|'));
}

// ---- Electric couplings ----

int32_t TPowerObject::ElectricCouplCount() {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
                  QStringLiteral("SELECT Count(Код_связи) AS Field1 FROM Связи WHERE (Код_объекта_1=:ObjectID1 OR "
                                 "Код_объекта_2=:ObjectID2) AND Код_типа_связи=:CouplingType"),
                  {{QStringLiteral("ObjectID1"), FID},
                   {QStringLiteral("ObjectID2"), FID},
                   {QStringLiteral("CouplingType"), kElectricCouplingType}});
  return q.IsEmpty() ? 0 : IntOrZero(q.Fields(0));
}

void TPowerObject::RefreshElectricCoupl() {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
                  QStringLiteral("SELECT Код_объекта_2 as Field1 FROM Связи WHERE Код_объекта_1=:ObjectID1 UNION "
                                 "SELECT Код_объекта_1 as Field1 FROM Связи WHERE Код_объекта_2=:ObjectID2"),
                  {{QStringLiteral("ObjectID1"), FID}, {QStringLiteral("ObjectID2"), FID}});
  QList<int32_t> partners;
  for (q.First(); !q.Eof(); q.Next()) partners << IntOrZero(q.Fields(0));
  FElectricCouplList = partners;
}

int32_t TPowerObject::ElectricCouplIDs(int32_t Index) {
  if (Index < 0 || Index >= FElectricCouplList.size()) RelationIndexError(Index);
  return FElectricCouplList[Index];
}

ComPtr<IPowerObject> TPowerObject::ElectricCoupls(int32_t Index) { return ObjectByID(ElectricCouplIDs(Index)); }

void TPowerObject::AddElectricCoupl(int32_t ObjectID) {
  if (ObjectID == FID) return;
  if (FID < 1)
    throw Exception(QStringLiteral("TPowerObject.AddElectricCoupl: объект не записан в базу, связь с объектом %1 "
                                   "не может быть добавлена")
                        .arg(ObjectID));
  // A coupling either way, of any type, already joins the two.
  const auto joined = [&] {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q,
             QStringLiteral("SELECT Count(*) FROM Связи WHERE (Код_объекта_1=:Other1 AND Код_объекта_2=:Own1) "
                            "OR (Код_объекта_2=:Other2 AND Код_объекта_1=:Own2)"),
             {{QStringLiteral("Other1"), ObjectID},
              {QStringLiteral("Own1"), FID},
              {QStringLiteral("Other2"), ObjectID},
              {QStringLiteral("Own2"), FID}});
    return !q.IsEmpty() && IntOrZero(q.Fields(0)) > 0;
  };
  if (joined()) return;
  TTransactionLevel level(ObjectsTransactions());
  try {
    // The link's row belongs to both ends: both are taken first (in key
    // order) and their raises noted as this program's own edit.
    LockObjectsForOwnItems({FID, ObjectID});
    // Asked again under both ends' locks: two users coupling them at once
    // store one link, and the second raises no version.
    if (joined()) {
      level.Rollback();
      return;
    }
    ExecRows(QStringLiteral("INSERT INTO Связи (Код_объекта_1, Код_объекта_2, Код_типа_связи) VALUES "
                                       "(:Own, :Other, :CouplingType)"),
                        {{QStringLiteral("Own"), FID},
                         {QStringLiteral("Other"), ObjectID},
                         {QStringLiteral("CouplingType"), kElectricCouplingType}});
  } catch (const std::exception& e) {
    // The failure is logged with the connection's errors, the level goes
    // back as its scope ends, and the caller learns that no coupling was added.
    const auto* own = dynamic_cast<const Exception*>(&e);
    LogMessage(QStringLiteral("TPowerObject.AddElectricCoupl: Не удалось добавить электрическую связь! Откат "
                              "ADO-транзакции вызван следующим исключением: ") +
                   (own ? own->Message() : QString::fromUtf8(e.what())),
               lpMain);
    const QString errors = level.Manager().ADOConnectionErrors();
    if (!errors.isEmpty()) LogMessage(errors, lpMain);
    throw;
  }
  if (!level.TryCommit()) {
    LogMessage(QStringLiteral("TPowerObject.AddElectricCoupl: Не удалось добавить электрическую связь! ") +
                   NestedTransactionCancelledText(),
               lpMain);
    throw ENestedTransactionCancelled(NestedTransactionCancelledText());
  }
  FElectricCouplList << ObjectID;
}

void TPowerObject::DeleteElectricCoupl(int32_t ObjectID) {
  TTransactionLevel level(ObjectsTransactions());
  try {
    // As the link's insert: both ends first, as this program's own edit.
    LockObjectsForOwnItems({FID, ObjectID});
    ExecRows(QStringLiteral("DELETE FROM Связи WHERE (Код_объекта_1=:Other1 AND Код_объекта_2=:Own1) OR "
                            "(Код_объекта_2=:Other2 AND Код_объекта_1=:Own2)"),
             {{QStringLiteral("Other1"), ObjectID},
              {QStringLiteral("Own1"), FID},
              {QStringLiteral("Other2"), ObjectID},
              {QStringLiteral("Own2"), FID}});
    level.Commit();
  } catch (...) {
    level.Rollback();
    throw;
  }
  FElectricCouplList.removeAll(ObjectID);
}

// ---- Card, map and XML ----

bool TPowerObject::ShowForm() {
  const auto& show = RequiredObjectService(PowerObjectServices().ShowDataForm, "ShowDataForm");
  std::unique_ptr<TSimplePowerObject> simple = GetSimplePowerObject();
  const bool accepted = show(*simple);
  if (accepted) Assign(*simple);
  return accepted;
}

bool TPowerObject::FlashOnMap(bool CheckInView) {
  // An object never stored has no GUID and so no features; the subtree is
  // read only when there is a map to show it on.
  if (FGUID.IsNull() || !FInfoSystem || !HostMapWindowAvailable(*FInfoSystem)) return false;
  TMapFlashTarget target;
  target.ObjectTypeID = FObjectTypeID;
  target.GUID = GUID();
  if (IsLineObjectType(FObjectTypeID) && FID > 0) target.SubtreeGUIDs = GetLineSubtreeGUIDs(FID, FObjectTypeID);
  return FlashObjectOnMap(*FInfoSystem, target, CheckInView);
}

void TPowerObject::ExportXML(const QString& FileName) {
  const auto& exportXml = RequiredObjectService(PowerObjectServices().ExportObjectsToXml, "ExportObjectsToXml");
  const QString text = exportXml(this, true, false);
  if (text.isEmpty()) return;
  WriteXmlDocumentFile(FileName, text);
}

}  // namespace tavex
