/*
 * Stores the description of an earthing loop as fifteen values and texts added to the common
 * network object. Refresh fills the fields from one row of Контур_заземления and PostRows writes
 * the same columns back, so the two lists have to name the same columns. The property methods show
 * the fields by position after the base properties, with dictionary texts beside some of the ids.
 * Those texts are looked up from the current id at each call and are not kept in the object, so a
 * changed id shows its new text at once.
 */
#include "objects/substations/power_grounding_mat.h"

#include "db/module/work_module.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "objects/substations/site_rows.h"
#include "platform/data/dataset.h"

namespace tavex {

const TDispatchTable& TPowerGroundingMat::DispatchTable() const {
  return InterfaceDispatchTable<TPowerGroundingMat, IPowerObject, IPowerGroundingMat>();
}

// Answers for the one interface this class adds and leaves other ids to the base. The cast picks
// the IPowerGroundingMat part, whose address may differ from that of the object.
bool TPowerGroundingMat::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerGroundingMat::IID) {
    *obj = static_cast<IPowerGroundingMat*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

QString TPowerGroundingMat::GroundMethodString() {
  return SiteDictText(QStringLiteral("Справочник_способов_заземления"), QStringLiteral("Код_способа_заземления"),
                      FGroundMethodID);
}

QString TPowerGroundingMat::GroundTypeString() {
  return SiteDictText(QStringLiteral("Справочник_типов_заземлителей"), QStringLiteral("Код_типа_заземлителя"),
                      FGroundTypeID);
}

QString TPowerGroundingMat::JoiningTypeString() {
  return SiteDictText(QStringLiteral("Справочник_типов_присоединений"), QStringLiteral("Код_типа_присоединения"),
                      FJoiningTypeID, true);
}

// This text and the one for the wire material are reached through the interface only: the property
// list has the two material ids, at own positions 10 and 12, but no entry for their descriptions.
QString TPowerGroundingMat::GrounderMaterialTypeString() {
  return SiteDictText(QStringLiteral("Спр_материалов_заземлителей"), QStringLiteral("Код_материала_заземлителя"),
                      FGrounderMaterialTypeID, true);
}

QString TPowerGroundingMat::WireMaterialTypeString() {
  // The dictionary's key is named for the wire, the mat's column for the conductor.
  return SiteDictText(QStringLiteral("Спр_материалов_проводов"), QStringLiteral("Код_материала_провода"),
                      FWireMaterialTypeID, true);
}

// The order of the names is a contract with the case numbers in Properties and SetProperties. A
// name inserted in the middle shifts the ones after it, and both switches have to be renumbered
// with it, or a name would read or write its neighbour's value.
QString TPowerGroundingMat::PropertyNames(int32_t Index) {
  static const char* const kNames[kOwnPropertyCount] = {
      "Код_способа_заземления",   "Способ_заземления",         "Код_типа_заземлителя", "Тип_заземлителя",
      "Код_типа_присоединения",   "Тип_присоединения",         "Расчетное_сопротивление",
      "Сечение_полос",            "Глубина_прокладки",         "Длина_заземлителя",
      "Код_материала_заземлителя", "Сечение_заземлителя",      "Код_материала_проводника",
      "Сечение_проводника",       "Длина_проводника",
  };
  // Worked through: kBasePropertyCount + 6 gives own 6, Расчетное_сопротивление;
  // kBasePropertyCount + 15 gives 15, which is outside the list and goes to the base, as does any
  // index under the base count.
  const int32_t own = Index - kBasePropertyCount;
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kNames[own]);
  return TPowerObject::PropertyNames(Index);
}

// Accepts a position or a name; GetPropertyIndex brings both to one full index, and subtracting
// the base count gives the case number. An index that is not among the fifteen is passed to the
// base as a number.
TVariant TPowerGroundingMat::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - kBasePropertyCount) {
    case 0: return TVariant(FGroundMethodID);
    case 1: return TVariant(GroundMethodString());
    case 2: return TVariant(FGroundTypeID);
    case 3: return TVariant(GroundTypeString());
    case 4: return TVariant(FJoiningTypeID);
    case 5: return TVariant(JoiningTypeString());
    case 6: return TVariant(FDesignResist);
    case 7: return TVariant(FStripSection);
    case 8: return TVariant(FGrounderDepth);
    case 9: return TVariant(FGrounderLength);
    case 10: return TVariant(FGrounderMaterialTypeID);
    case 11: return TVariant(FGrounderSquare);
    case 12: return TVariant(FWireMaterialTypeID);
    case 13: return TVariant(FWireSquare);
    case 14: return TVariant(FWireLength);
    default: return TPowerObject::Properties(TVariant(index));
  }
}

// Writes go through the setters, so assigning the value a field already holds does not mark the
// object as modified.
void TPowerGroundingMat::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - kBasePropertyCount) {
    case 0: SetGroundMethodID(Value.ToInteger()); break;
    case 2: SetGroundTypeID(Value.ToInteger()); break;
    case 4: SetJoiningTypeID(Value.ToInteger()); break;
    // The three description positions need cases of their own: without them they would fall to
    // default and reach the base with an index that belongs to this class.
    case 1:
    case 3:
    case 5: break;  // descriptions are read-only
    case 6: SetDesignResist(Value.ToDouble()); break;
    case 7: SetStripSection(Value.ToDouble()); break;
    case 8: SetGrounderDepth(Value.ToDouble()); break;
    case 9: SetGrounderLength(Value.ToDouble()); break;
    case 10: SetGrounderMaterialTypeID(Value.ToInteger()); break;
    case 11: SetGrounderSquare(Value.ToDouble()); break;
    case 12: SetWireMaterialTypeID(Value.ToInteger()); break;
    case 13: SetWireSquare(Value.ToDouble()); break;
    case 14: SetWireLength(Value.ToDouble()); break;
    default: TPowerObject::SetProperties(TVariant(index), Value); break;
  }
}

// IsNew matters to the base part only; the row of this class is written the same way for a new and
// a stored object. FID is read after the base call, so the row gets the key the object has at that
// point.
void TPowerGroundingMat::PostRows(bool IsNew) {
  TPowerObject::PostRows(IsNew);
  // Looked up by key on current data: a row another user added since is
  // updated, never taken as absent and inserted twice.
  TClassRow(QStringLiteral("Контур_заземления"), QStringLiteral("Код_контура"), FID)
      .Int(QStringLiteral("Код_контура"), FID)
      .FK(QStringLiteral("Код_способа_заземления"), FGroundMethodID)
      .FK(QStringLiteral("Код_типа_заземлителя"), FGroundTypeID)
      .FK(QStringLiteral("Код_типа_присоединения"), FJoiningTypeID)
      .Float(QStringLiteral("Расчетное_сопротивление"), FDesignResist)
      .Float(QStringLiteral("Сечение_полос"), FStripSection)
      .Float(QStringLiteral("Глубина_прокладки"), FGrounderDepth)
      .Float(QStringLiteral("Длина_заземлителя"), FGrounderLength)
      .FK(QStringLiteral("Код_материала_заземлителя"), FGrounderMaterialTypeID)
      .Float(QStringLiteral("Сечение_заземлителя"), FGrounderSquare)
      .FK(QStringLiteral("Код_материала_проводника"), FWireMaterialTypeID)
      .Float(QStringLiteral("Сечение_проводника"), FWireSquare)
      .Float(QStringLiteral("Длина_проводника"), FWireLength)
      .Post();
}

void TPowerGroundingMat::Refresh() {
  TPowerObject::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, QStringLiteral("Контур_заземления"), QStringLiteral("Код_контура"), FID)) {
    // The fields of this class keep the values they had before the call, since nothing below has
    // run yet.
    MarkClassRowAbsent();
    return;
  }
  FGroundMethodID = SiteInt(q, "Код_способа_заземления");
  FGroundTypeID = SiteInt(q, "Код_типа_заземлителя");
  FJoiningTypeID = SiteInt(q, "Код_типа_присоединения");
  FDesignResist = SiteFloat(q, "Расчетное_сопротивление");
  FStripSection = SiteFloat(q, "Сечение_полос");
  FGrounderDepth = SiteFloat(q, "Глубина_прокладки");
  FGrounderLength = SiteFloat(q, "Длина_заземлителя");
  FGrounderMaterialTypeID = SiteInt(q, "Код_материала_заземлителя");
  FGrounderSquare = SiteFloat(q, "Сечение_заземлителя");
  FWireMaterialTypeID = SiteInt(q, "Код_материала_проводника");
  FWireSquare = SiteFloat(q, "Сечение_проводника");
  FWireLength = SiteFloat(q, "Длина_проводника");
  // Cleared last, once the fields match the row. They are assigned directly and not through the
  // setters, so loading does not itself count as a change.
  FModified = false;
}

}  // namespace tavex
