/*
 * Loads, saves and exposes a portal's values and gives access to its insulators, a separate pack
 * object tied to the portal by owner id. The pack is made on first use and receives the current
 * FID on each request and again after a save or load, because a new portal has no id until it is
 * stored. Saving and loading run the base step before the portal's own row. Of the five generic
 * properties that follow the base's, four are plain fields and the last goes through the pack.
 */
#include "objects/lines/power_portal.h"

#include "core/text/lists.h"
#include "core/text/versions.h"
#include "db/statements/obj_modify_query.h"
#include "objects/fittings/power_fittings.h"
#include "objects/lines/line_rows.h"

namespace tavex {

namespace {

// Entries follow the case numbers of the two switches below. They differ from the column names:
// entry 0 is stored in "Габариты_в_плане".
const char* const kPortalPropertyNames[TPowerPortal::kPropertyCount] = {
    "Габарит_в_плане", "Габарит_по_высоте", "Число_стоек", "Тип_фундамента", "Изоляторы",
};

}  // namespace

TPowerPortal::TPowerPortal() = default;
TPowerPortal::~TPowerPortal() = default;

const TDispatchTable& TPowerPortal::DispatchTable() const {
  return InterfaceDispatchTable<TPowerPortal, IPowerObject, IPowerPortal>();
}

bool TPowerPortal::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerPortal::IID) {
    *obj = static_cast<IPowerPortal*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

// The typed setters leave both the field and FModified to StoreChanged; SetProperties assigns the
// fields itself and marks the object at its end.
void TPowerPortal::SetHorizontalGabarit(double Value) { StoreChanged(FHorGabarit, Value, FModified); }
void TPowerPortal::SetVerticalGabarit(double Value) { StoreChanged(FVertGabarit, Value, FModified); }
void TPowerPortal::SetBasisesCount(int32_t Value) { StoreChanged(FBasisesCount, Value, FModified); }
void TPowerPortal::SetBasisTypeID(int32_t Value) { StoreChanged(FBasisTypeID, Value, FModified); }

ComPtr<IPowerInsulationPack> TPowerPortal::Insulators() {
  // Reads come here too: asking for generic property 4 is enough to create the pack. The
  // information system is passed on only at creation, the owner id on each call.
  if (!FInsulators) {
    FInsulators = MakeComObject<TPowerInsulationPack>();
    FInsulators->SetInfoSystem(FInfoSystem);
  }
  FInsulators->SetOwnerID(FID);
  return ComPtr<IPowerInsulationPack>(FInsulators.get());
}

void TPowerPortal::Post() {
  RunSave();
  // Has to follow RunSave, since a pack requested from an unsaved portal was given an id below 1.
  // Without a pack there is nothing to update, as Insulators() sets the id itself.
  if (FInsulators) FInsulators->SetOwnerID(FID);
}

void TPowerPortal::PostRows(bool IsNew) {
  // The class of the moment (the owner's) is stored at every save.
  const int32_t unom = UnomID();
  TPowerObject::PostRows(IsNew);
  // Written with a keyed look-up on current data: a row another user added
  // is updated, never missed.
  TObjModifyQuery row(QStringLiteral("Портал"), QStringLiteral("Код_портала"), FID);
  row.AddFKAttribute(QStringLiteral("Код_портала"), FID);
  row.AddFloatAttribute(QStringLiteral("Габариты_по_высоте"), FVertGabarit);
  row.AddFloatAttribute(QStringLiteral("Габариты_в_плане"), FHorGabarit);
  row.AddIntAttribute(QStringLiteral("Количество_фундаментных_стоек"), FBasisesCount);
  // The class written is not copied to FUnomID, so StoredUnomID goes on giving the one from the
  // last load.
  row.AddFKAttribute(QStringLiteral("Код_класса_напряжения"), unom);
  if (FBasisTypeID > 0) row.AddIntAttribute(QStringLiteral("Код_типа_фундамента"), FBasisTypeID);
  row.Exec(IsNew, true);
}

void TPowerPortal::Refresh() {
  TPowerObject::Refresh();
  if (FID < 1) return;
  {
    TLineRowReader row(QStringLiteral("Портал"), QStringLiteral("Код_портала"), FID);
    if (!row.Found()) {
      // Nothing is deleted: the common row and the subtree stay.
      MarkClassRowAbsent();
      return;
    }
    FVertGabarit = row.Float("Габариты_по_высоте");
    FHorGabarit = row.Float("Габариты_в_плане");
    FBasisesCount = row.Int("Количество_фундаментных_стоек");
    FBasisTypeID = row.Int("Код_типа_фундамента");
    FUnomID = row.Int("Код_класса_напряжения");
  }
  if (FInsulators) FInsulators->SetOwnerID(FID);
  FModified = false;
}

int32_t TPowerPortal::PropertyCount() { return TPowerObject::PropertyCount() + kPropertyCount; }

QString TPowerPortal::PropertyNames(int32_t Index) {
  const int32_t i = Index - TPowerObject::PropertyCount();
  if (i >= 0 && i < kPropertyCount) return QString::fromUtf8(kPortalPropertyNames[i]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerPortal::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    case 0: return TVariant(FHorGabarit);
    case 1: return TVariant(FVertGabarit);
    case 2: return TVariant(FBasisesCount);
    case 3: return TVariant(FBasisTypeID);
    case 4: return TVariant(Insulators()->InsulatorsString());
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerPortal::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    case 0: FHorGabarit = StrToFloatDotOrComma(Value.ToString()); break;
    case 1: FVertGabarit = StrToFloatDotOrComma(Value.ToString()); break;
    case 2: FBasisesCount = StrToInt(Value.ToString()); break;
    case 3: FBasisTypeID = StrToInt(Value.ToString()); break;
    case 4:
      // The insulators hang on the portal's id: a new portal is stored first.
      if (FID < 1) Post();
      // FID is valid by now, and Insulators() passes it to the pack before the text is applied. On
      // a new portal this put therefore saves the portal at once, without waiting for a later
      // Post.
      Insulators()->SetInsulatorsString(Value.ToString());
      break;
    default: TPowerObject::SetProperties(TVariant(index), Value); return;
  }
  FModified = true;
}

}  // namespace tavex
