/*
 * Reads a winding group of any of four transformer kinds with one shared routine. A TGroupKind
 * lists the table and the name parts of its windings and phase shifts; from these parts both the
 * SELECT and the record's field names are put together, so the two stay in step. LoadGroup ends
 * either with a filled record or with the one ClearGroup makes. The public functions only pair a
 * record type with its kind.
 */
#include "db/catalogue/winding_groups.h"

#include <QStringList>
#include <initializer_list>

#include "db/catalogue/record_reading.h"

namespace tavex {
namespace winding_groups {

using namespace record_reading;

// A kind's group table, its windings (each with <W>SchemeID and
// <W>SchemeDescription in the record) and its phase shifts (PhaseShift_<P>).
struct TGroupKind {
  // The strings are name parts, not whole names: "HV" has to fit the columns, the aliases and the
  // record's fields alike. A part the record lacks throws when a group is read.
  const char* Table;
  std::initializer_list<const char*> Windings;
  std::initializer_list<const char*> PhaseShifts;
};

const TGroupKind kTrans2W{"DictTrans2WWindingGroups", {"HV", "LV"}, {"HV_LV"}};
const TGroupKind kTrans3W{"DictTrans3WWindingGroups", {"HV", "MV", "LV"}, {"HV_MV", "HV_LV"}};
const TGroupKind kTransSW{"DictTransSWWindingGroups", {"HV", "LV1", "LV2"}, {"HV_LV1", "HV_LV2"}};
// One scheme, HVMV, covers two voltages, yet the phase shifts are still named for HV and MV
// separately.
const TGroupKind kTransAuto{"DictTransAutoWindingGroups", {"HVMV", "LV"}, {"HV_MV", "HV_LV"}};

// The group's columns under the aliases Group<column>, and each scheme's
// description as Scheme<W>Description.
QString GroupSelect(const TGroupKind& Kind) {
  QStringList items{QStringLiteral("wg.Description AS GroupDescription")};
  QString joins;
  // For "HV" this gives wg.HVSchemeID AS GroupHVSchemeID. A single arg() call fills every %1 in
  // the text.
  for (const char* w : Kind.Windings) items << QStringLiteral("wg.%1SchemeID AS Group%1SchemeID").arg(QLatin1String(w));
  for (const char* p : Kind.PhaseShifts)
    items << QStringLiteral("wg.PhaseShift_%1 AS GroupPhaseShift_%1").arg(QLatin1String(p));
  for (const char* w : Kind.Windings) {
    items << QStringLiteral("Dict%1.Описание AS Scheme%1Description").arg(QLatin1String(w));
    // A left join keeps the group when a scheme is NULL or has no row; its description is then
    // NULL and reads as empty text. Each winding joins the dictionary under its own alias, such as
    // DictHV and DictLV.
    joins += QStringLiteral("\r\nLEFT JOIN Справочник_схем_обмоток Dict%1 ON Dict%1.Код_схемы_обмотки = wg.%1SchemeID")
                 .arg(QLatin1String(w));
  }
  return QStringLiteral("SELECT ") + items.join(QStringLiteral("\r\n,")) + QStringLiteral("\r\nFROM ") +
         QLatin1String(Kind.Table) + QStringLiteral(" wg") + joins + QStringLiteral("\r\nWHERE wg.ID = :ID");
}

template <class R>
void ClearGroup(R& Record) {
  // Walks the record's field descriptors, so a new integer or text field is cleared without a
  // change here; fields of other kinds keep their values.
  for (const TRecordField<R>& f : RecordFields<R>()) {
    if (f.Kind == TFieldKind::Integer) Record.*f.Integer = -1;
    if (f.Kind == TFieldKind::Text) Record.*f.Text = QString();
  }
}

template <class R>
void LoadGroup(const TGroupKind& Kind, int32_t ID, R& Record) {
  // Decided before the query object is made, because its constructor throws when there is no data
  // module.
  if (ID <= 0) {
    ClearGroup(Record);
    return;
  }
  // Built once per record type, from the Kind of the first call. Each record type must therefore
  // go with a single Kind, as the four loaders below arrange.
  static const QString text = GroupSelect(Kind);
  TCallQuery q(QLatin1String(Kind.Table));
  if (!q.OpenByID(text, ID)) {
    ClearGroup(Record);
    return;
  }
  // Taken from the argument, since the statement does not select the key.
  Record.Id = ID;
  ReadColumn(q, QStringLiteral("GroupDescription"), "Description", Record);
  for (const char* w : Kind.Windings) {
    const QByteArray id = QByteArray(w) + "SchemeID";
    const QByteArray description = QByteArray(w) + "SchemeDescription";
    ReadColumn(q, QStringLiteral("Group%1SchemeID").arg(QLatin1String(w)), id.constData(), Record);
    ReadColumn(q, QStringLiteral("Scheme%1Description").arg(QLatin1String(w)), description.constData(), Record);
  }
  for (const char* p : Kind.PhaseShifts) {
    const QByteArray field = QByteArray("PhaseShift_") + p;
    ReadColumn(q, QStringLiteral("GroupPhaseShift_%1").arg(QLatin1String(p)), field.constData(), Record);
  }
}

}  // namespace winding_groups

void LoadTrans2WWindingGroupRecord(int32_t ID, Trans2WWindingGroupRecord& Rec) {
  winding_groups::LoadGroup(winding_groups::kTrans2W, ID, Rec);
}
void LoadTrans3WWindingGroupRecord(int32_t ID, Trans3WWindingGroupRecord& Rec) {
  winding_groups::LoadGroup(winding_groups::kTrans3W, ID, Rec);
}
void LoadTransSWWindingGroupRecord(int32_t ID, TransSWWindingGroupRecord& Rec) {
  winding_groups::LoadGroup(winding_groups::kTransSW, ID, Rec);
}
void LoadTransAutoWindingGroupRecord(int32_t ID, TransAutoWindingGroupRecord& Rec) {
  winding_groups::LoadGroup(winding_groups::kTransAuto, ID, Rec);
}

void ClearTrans2WWindingGroupRecord(Trans2WWindingGroupRecord& Rec) { winding_groups::ClearGroup(Rec); }
void ClearTrans3WWindingGroupRecord(Trans3WWindingGroupRecord& Rec) { winding_groups::ClearGroup(Rec); }
void ClearTransSWWindingGroupRecord(TransSWWindingGroupRecord& Rec) { winding_groups::ClearGroup(Rec); }
void ClearTransAutoWindingGroupRecord(TransAutoWindingGroupRecord& Rec) { winding_groups::ClearGroup(Rec); }

}  // namespace tavex
