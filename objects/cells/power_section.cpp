/*
 * Loads, stores and exposes by index or name the class row of a busbar section, on top of the
 * common part that TPowerObject handles. PostRows writes the section's own columns after the base
 * rows, and Refresh reads the same columns back. The own properties follow the base ones in one
 * fixed order shared by kSectionNames, Properties and SetProperties. The busbar list and the
 * insulation pack take their owner id from FID, so it has to be handed on again whenever it may
 * have changed.
 */
#include "objects/cells/power_section.h"

#include "db/module/work_module.h"
#include "db/types/voltage_classes.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "objects/substations/site_rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

const QString kSectionTable = QStringLiteral("Секция");
const QString kSectionKey = QStringLiteral("Код_секции");

// The position here is the case number in Properties and SetProperties: own index 2 is "Inom_шин"
// and reads FInom. Moving a name without its case would answer it with another value.
const char* const kSectionNames[TPowerSection::kOwnPropertyCount] = {
    "Код_Unom_секции", "Unom_секции", "Inom_шин", "Pnom_нагрузок", "Qnom_нагрузок", "Шины", "Изоляторы"};

}  // namespace

void TPowerSection::Initialize() {
  TPowerObject::Initialize();
  // The pack exists from here on: Post, Refresh and Insulators use it without a null check, so
  // Initialize has to run before them.
  FInsulators = MakeComObject<TPowerInsulationPack>();
  FInsulators->SetOwnerID(FID);
}

const TDispatchTable& TPowerSection::DispatchTable() const {
  return InterfaceDispatchTable<TPowerSection, IPowerObject, IPowerSection, IProtectedPowerObject>();
}

// The casts matter: with several bases an interface's subobject can lie at another address than
// this, and a void pointer cannot be adjusted afterwards.
bool TPowerSection::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerSection::IID) {
    *obj = static_cast<IPowerSection*>(this);
    return true;
  }
  if (iid == IProtectedPowerObject::IID) {
    *obj = static_cast<IProtectedPowerObject*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

// Derived from the class id at each call; no field or column holds the voltage itself, so
// SetUnomID is the way to change it.
double TPowerSection::UnomValue() { return VoltageClassToKV(FUnomID); }

void TPowerSection::SetInom(double Value) {
  if (Value == FInom) return;
  FInom = Value;
  FModified = true;
}

void TPowerSection::SetPnom(double Value) {
  FPnom = Value;
  FModified = true;
}

void TPowerSection::SetQnom(double Value) {
  FQnom = Value;
  FModified = true;
}

void TPowerSection::SetUnomID(int32_t Value) {
  if (Value == FUnomID) return;
  FUnomID = Value;
  FModified = true;
}

ComPtr<IPowerBuses> TPowerSection::Buses() {
  if (!FBuses) {
    FBuses = MakeComObject<TPowerBuses>();
    FBuses->SetInfoSystem(FInfoSystem);
  }
  // Set at each call, not just at creation: a list made before the section had its id would
  // otherwise keep the old owner.
  FBuses->SetOwnerID(FID);
  return ComPtr<IPowerBuses>(FBuses.get());
}

// The pack's owner follows the section at save and load only.
ComPtr<IPowerInsulationPack> TPowerSection::Insulators() {
  // The information system is given after the section was made.
  FInsulators->SetInfoSystem(FInfoSystem);
  return ComPtr<IPowerInsulationPack>(FInsulators.get());
}

void TPowerSection::Post() {
  try {
    TPowerObject::Post();
  } catch (...) {
    FInsulators->SetOwnerID(FID);  // the id a failed save gave back
    throw;
  }
  FInsulators->SetOwnerID(FID);
}

void TPowerSection::PostRows(bool IsNew) {
  TPowerObject::PostRows(IsNew);
  TClassRow(kSectionTable, kSectionKey, FID)
      .FK(kSectionKey, FID)
      .FK(QStringLiteral("Код_класса_напряжения"), FUnomID)
      .Float(QStringLiteral("Inom"), FInom)
      .Float(QStringLiteral("Pnom"), FPnom)
      .Float(QStringLiteral("Qnom"), FQnom)
      .Post();
}

// Without a row of "Секция" the section keeps its id and fields: the
// common row is there, and the next save writes the missing row.
void TPowerSection::Refresh() {
  TPowerObject::Refresh();
  {
    TRowsQuery q;
    TQueryGuard close{q};
    if (OpenClassRow(q, kSectionTable, kSectionKey, FID)) {
      FUnomID = SiteInt(q, "Код_класса_напряжения");
      FInom = SiteFloat(q, "Inom");
      FPnom = SiteFloat(q, "Pnom");
      FQnom = SiteFloat(q, "Qnom");
      // Cleared on this path alone: with no row found, the flag stays as the base Refresh left it.
      FModified = false;
    }
  }
  FInsulators->SetOwnerID(FID);
}

QString TPowerSection::PropertyNames(int32_t Index) {
  // An index of kBasePropertyCount + 1 gives own 1, "Unom_секции"; a smaller index than the base
  // count turns negative and goes to the base.
  const int32_t own = Index - kBasePropertyCount;
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kSectionNames[own]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerSection::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - kBasePropertyCount) {
    case 0: return TVariant(FUnomID);
    case 1: return TVariant(UnomValue());
    case 2: return TVariant(FInom);
    case 3: return TVariant(FPnom);
    case 4: return TVariant(FQnom);
    case 5: return TVariant(Buses()->BusesString());
    case 6: return TVariant(Insulators()->InsulatorsString());
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerSection::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  const int32_t own = index - kBasePropertyCount;
  if (own == 5 || own == 6) {
    const QString text = Value.ToString();
    // The rows name the section as their owner: a new section is stored first.
    if (FID < 1) Post();
    // A Post that returns is not taken as proof of an id: the lists are not written under an owner
    // below 1.
    if (FID < 1) throw Exception(QStringLiteral("Секция не сохранена: её шины и изоляторы записать нельзя"));
    if (own == 5)
      Buses()->SetBusesString(text);
    else
      Insulators()->SetInsulatorsString(text);
    return;
  }
  switch (own) {
    case 0: SetUnomID(Value.ToInteger()); break;
    case 1: break;  // the rated voltage follows the class
    case 2: SetInom(Value.ToDouble()); break;
    case 3: SetPnom(Value.ToDouble()); break;
    case 4: SetQnom(Value.ToDouble()); break;
    default: TPowerObject::SetProperties(TVariant(index), Value); break;
  }
}

}  // namespace tavex
