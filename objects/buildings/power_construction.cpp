/*
 * Loads, saves and exposes by property a network object together with the building structure it
 * holds and its insulation pack. In a save, Post remembers the structure's state and PostRows
 * writes the structure before the class row that stores its key. Refresh runs the other way: the
 * class row first, then the structure that row names. The structure and the pack are created on
 * demand, and both receive this object's id from here.
 */
#include "objects/buildings/power_construction.h"

#include "core/log/log.h"
#include "db/module/work_module.h"
#include "objects/fittings/power_fittings.h"
#include "objects/model/class_rows.h"
#include "objects/rows/rows.h"
#include "objects/substations/site_rows.h"
#include "platform/data/dataset.h"

namespace tavex {

TPowerConstruction::TPowerConstruction() = default;
TPowerConstruction::~TPowerConstruction() = default;

const TDispatchTable& TPowerConstruction::DispatchTable() const {
  return InterfaceDispatchTable<TPowerConstruction, IPowerObject, IPowerConstruction>();
}

bool TPowerConstruction::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerConstruction::IID) {
    *obj = static_cast<IPowerConstruction*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

// An empty structure is made just while the object is new; a stored object that holds none returns
// null, so callers test the result. The structure made is kept in FConstruction, so edits through
// the returned pointer reach PostRows.
ComPtr<IConstruction> TPowerConstruction::Construction() {
  if (!FConstruction && FID <= 0) FConstruction = MakeComObject<TConstruction>();
  return ComPtr<IConstruction>(FConstruction.get());
}

void TPowerConstruction::SetConstructionTypeID(int32_t Value) {
  if (Value == FConstructionTypeID) return;
  FConstructionTypeID = Value;
  FModified = true;
}

QString TPowerConstruction::ConstructionTypeString() {
  return SiteDictText(QStringLiteral("Справочник_типов_сооружений"), QStringLiteral("Код_типа_сооружения"),
                      FConstructionTypeID);
}

ComPtr<IPowerInsulationPack> TPowerConstruction::Insulators() {
  if (!FInsulators) {
    FInsulators = MakeComObject<TPowerInsulationPack>();
    FInsulators->SetInfoSystem(FInfoSystem);
  }
  // Set at every call, not just at creation: a pack made while the object was new would otherwise
  // keep an owner id below 1 after the first save gives the object its key.
  FInsulators->SetOwnerID(FID);
  return ComPtr<IPowerInsulationPack>(FInsulators.get());
}

// An edit of the structure alone makes the object modified. On a new object the question may
// itself create the empty structure, since it goes through Construction().
bool TPowerConstruction::Modified() {
  if (TPowerObject::Modified()) return true;
  ComPtr<IConstruction> construction = Construction();
  return construction && construction->Modified();
}

QString TPowerConstruction::PropertyNames(int32_t Index) {
  static const char* const kNames[kOwnPropertyCount] = {"Строительная_часть", "Код_типа_сооружения", "Тип_сооружения",
                                                        "Изоляторы"};
  // Own properties follow the inherited ones: index kBasePropertyCount + 3 gives own = 3,
  // "Изоляторы", while kBasePropertyCount - 1 gives -1 and goes to the base class. The order of
  // kNames must match the case numbers in Properties and SetProperties.
  const int32_t own = Index - kBasePropertyCount;
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kNames[own]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerConstruction::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - kBasePropertyCount) {
    case 0: {
      ComPtr<IConstruction> construction = Construction();
      return TVariant(construction ? construction->AsString() : QString());
    }
    case 1: return TVariant(FConstructionTypeID);
    case 2: return TVariant(ConstructionTypeString());
    case 3: return TVariant(Insulators()->InsulatorsString());
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerConstruction::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - kBasePropertyCount) {
    case 0:
      if (ComPtr<IConstruction> construction = Construction()) construction->SetAsString(Value.ToString());
      break;
    case 1: SetConstructionTypeID(Value.ToInteger()); break;
    case 2: break;  // the type's description is read-only
    case 3: {
      const QString text = Value.ToString();
      // The insulator rows name this object: it needs its id first.
      if (FID < 1) Post();
      Insulators()->SetInsulatorsString(text);
      break;
    }
    default: TPowerObject::SetProperties(TVariant(index), Value); break;
  }
}

void TPowerConstruction::Post() {
  // The state is copied before anything is written, because a save changes the structure's keys
  // and stored rows. With no structure held at this point there is nothing to put back.
  const bool held = bool(FConstruction);
  const TConstruction::TState before = held ? FConstruction->State() : TConstruction::TState();
  try {
    RunSave();
  } catch (...) {
    // The structure was written inside the rolled-back level: it takes back
    // its keys so the next save writes it again.
    if (held) FConstruction->Restore(before);
    throw;
  }
}

void TPowerConstruction::PostRows(bool IsNew) {
  TPowerObject::PostRows(IsNew);
  TClassRow row(QStringLiteral("Строительное_сооружение"), QStringLiteral("Код_сооружения"), FID);
  row.FK(QStringLiteral("Код_сооружения"), FID).FK(QStringLiteral("Код_типа_сооружения"), FConstructionTypeID);
  if (FConstruction) {
    // The object's id goes in before the save, so the structure and its doors know which object
    // they belong to. Id() is read only after PostInObjectSave, since a new structure gets its key
    // there.
    FConstruction->SetObjectID(FID);
    FConstruction->PostInObjectSave();
    row.FK(QStringLiteral("ConstructionID"), FConstruction->Id());
  } else {
    LogMessage(QStringLiteral("TPowerConstruction.Post - ошибка добавления/модификации строительной части - объект "
                              "FConstruction не инициализирован"),
               lpMain);
  }
  row.Post();
}

void TPowerConstruction::Refresh() {
  TPowerObject::Refresh();
  TRowsQuery q;
  int32_t constructionID = 0;
  {
    // The guard's block ends before the structure is loaded, so this query is closed by the time
    // the structure runs its own.
    TQueryGuard close{q};
    if (!OpenClassRow(q, QStringLiteral("Строительное_сооружение"), QStringLiteral("Код_сооружения"), FID)) {
      MarkClassRowAbsent();
      return;
    }
    FConstructionTypeID = SiteInt(q, "Код_типа_сооружения");
    constructionID = SiteInt(q, "ConstructionID");
  }
  // The structure is read again with the object: a reload after another
  // user's change shows theirs, and the next save writes over nothing unseen.
  if (FConstruction && constructionID > 0 && FConstruction->Id() == constructionID) {
    FConstruction->SetObjectID(FID);
    FConstruction->Refresh();
  } else {
    // Reached when no structure is held or the row names another one. With a constructionID of 0
    // nothing is loaded and the object holds a new, empty structure, which the next PostRows
    // stores and links.
    FConstruction = MakeConstruction(constructionID);
    FConstruction->SetObjectID(FID);
  }
  FModified = false;
}

}  // namespace tavex
