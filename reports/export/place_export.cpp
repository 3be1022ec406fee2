/*
 * Gathers the name, place, voltage and relay protection of an object and writes them to the fields
 * of a feature. For an apparatus the name comes from one query over the levels above it, while
 * voltage, cell, group and substation come from a climb through its owners; all are collected in
 * one list and written in one call. The protections follow in a separate write, so trouble there
 * leaves the earlier fields in place. Substations are written from their own properties, and
 * sections are looked up by GUID in the database without an object.
 */
#include "reports/export/place_export.h"

#include "db/dialect/dialect.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/rows/rows.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/cells_interfaces.h"
#include "objects/typelib/protection_interfaces.h"
#include "objects/typelib/substations_interfaces.h"

namespace tavex {

namespace {

QString PlaceSchema() { return SQLDialect()->SQLFuncSchema; }
// A null field gives an empty text, so a missing level shortens the name instead of failing it.
QString PlaceText(const TField& F) { return F.IsNull() ? QString() : F.AsString(); }

// Substation, section (a hanging one first) and cell of the object, as the
// server finds them above it.
QString PlaceName(IPowerObject* Object) {
  const QString n = QString::number(Object->Id());
  // Builds one scalar subselect per level. A level that does not exist yields null in its column
  // and the row still comes. The first arg call fills %1 to %5 together, so a percent sign in
  // those texts is not taken for a marker; the type number then takes %6 and the alias %7.
  auto parent = [&](const char* Column, const char* Table, const char* Key, PowerObjectTypesConstants Type,
                    const char* Alias) {
    return QStringLiteral("  (select %1 from %2 where %3 = %4GetObjectParentObjectID(%5,%6)) as %7")
        .arg(QString::fromUtf8(Column), QString::fromUtf8(Table), QString::fromUtf8(Key), PlaceSchema(), n)
        .arg(ObjectKindNumber(Type))
        .arg(QString::fromUtf8(Alias));
  };
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("select\r") + parent("Наименование", "Объект", "Код_объекта", potSubStation, "Substation") +
                  QStringLiteral(",\r") +
                  parent("Наименование", "Объект", "Код_объекта", potHangingSection, "HangingSection") +
                  QStringLiteral(",\r") + parent("Наименование", "Объект", "Код_объекта", potSection, "Section") +
                  QStringLiteral(",\r") + parent("Наименование", "Объект", "Код_объекта", potCell, "Cell") +
                  QStringLiteral(",\r") + parent("Номер_ячейки", "Ячейка", "Код_ячейки", potCell, "CellNumber") +
                  SQLDialect()->SQLFromDual);
  if (q.Eof()) return QString();
  const TField& hanging = q.FieldByName(QStringLiteral("HangingSection"));
  const TField& number = q.FieldByName(QStringLiteral("CellNumber"));
  // With substation "ПС 1", no hanging section, section "СШ 1", cell number 5 and object "В-10"
  // the result is: ПС 1 СШ 1 яч. №5 (В-10). Without a cell number the quoted cell name stands in
  // its place.
  QString name = PlaceText(q.FieldByName(QStringLiteral("Substation"))) + u' ' +
                 (hanging.IsNull() ? PlaceText(q.FieldByName(QStringLiteral("Section"))) : hanging.AsString());
  name += number.IsNull() ? QStringLiteral(" яч. \"") + PlaceText(q.FieldByName(QStringLiteral("Cell"))) + u'"'
                          : QStringLiteral(" яч. №") + number.AsString();
  return name + QStringLiteral(" (") + Object->Name() + u')';
}

// Runs one optional step and drops a std::exception from it, so one unreadable property costs its
// own value and not the whole export. What the step was to set keeps its former value.
template <typename F>
void Ignoring(F&& Step) {
  try {
    Step();
  } catch (const std::exception&) {
  }
}

}  // namespace

TExportStep WriteSwitch(host::IFeature* Feature, IPowerObject* Object) {
  TExportFields fields;
  if (Feature->FieldByName(QStringLiteral("Name")))
    Ignoring([&] { fields.push_back({QStringLiteral("Name"), TVariant(PlaceName(Object))}); });
  // The voltage from the nearest section or switchgear; the cell and group
  // numbers from the highest cell and group below the substation.
  int32_t unomID = -1, cellNo = -1, groupNo = -1;
  // The climb starts at the owner, so the object's own type plays no part. It ends at the first
  // substation, or with null when there is none above.
  ComPtr<IPowerObject> parent = Object->OwnerObject();
  while (parent && parent->ObjectTypeID() != potSubStation) {
    const PowerObjectTypesConstants type = parent->ObjectTypeID();
    // The test for a value still at or below zero keeps the nearest usable voltage class; a
    // section without one lets the climb go on looking.
    if (unomID <= 0 && (type == potHangingSection || type == potSection))
      Ignoring([&] {
        if (auto s = parent.As<IPowerSection>()) unomID = s->UnomID();
      });
    if (unomID <= 0 && type == potDispatchDevice)
      Ignoring([&] {
        if (auto d = parent.As<IPowerDispatchDevice>()) unomID = d->UnomID();
      });
    // Unlike the voltage, this has no test for an earlier find, so a cell further up overwrites
    // the one below it.
    if (type == potCell)
      Ignoring([&] {
        if (auto c = parent.As<IPowerCell>()) cellNo = c->CellNumber();
      });
    if (type == potCellGroup)
      Ignoring([&] {
        if (auto g = parent.As<IPowerCellGroup>()) groupNo = g->GroupNumber();
      });
    parent = parent->OwnerObject();
  }
  // A voltage class must be above zero, whereas cell and group number 0 count as real values; -1
  // marks those as not found.
  if (unomID > 0) fields.push_back({QStringLiteral("U"), TVariant(VoltageClassToKV(unomID))});
  if (parent) fields.push_back({QStringLiteral("SubstationName"), TVariant(parent->Name())});
  if (cellNo >= 0) fields.push_back({QStringLiteral("CellNumber"), TVariant(cellNo)});
  if (groupNo >= 0) fields.push_back({QStringLiteral("GroupNumber"), TVariant(groupNo)});
  // The step returned to the caller is that of this write alone; the protections below cannot
  // change it.
  const TExportStep step = WriteObjectFields(Feature, Object, fields);
  Ignoring([&] {
    const ComPtr<IPowerObject> object(Object);
    if (auto apparatus = object.As<IPowerCommutator>()) WriteProtectionParams(Feature, apparatus.get());
  });
  return step;
}

void WriteProtectionParams(host::IFeature* Feature, IPowerCommutator* Apparatus) {
  // The refresh comes before the count, which the loop below uses as its bound.
  Apparatus->RefreshDefences();
  const int32_t n = Apparatus->DefenceCount();
  if (!Feature->FieldByName(QStringLiteral("ProtectCount"))) return;
  // The count is written before any protection is read, so an exception in the loop loses only
  // "ProtectParams".
  WriteExportFields(Feature, {{QStringLiteral("ProtectCount"), TVariant(n)}});
  QStringList types, currents, times;
  for (int32_t i = 0; i < n; ++i) {
    ComPtr<IPowerDefence> d = Apparatus->Defences(i);
    d->RefreshSettings();
    types << d->DefenceType().Description;
    currents << ExportNumberText(d->SettingPrimValues(TVariant(QStringLiteral("I, А"))));
    times << ExportNumberText(d->SettingTimes(Apparatus->SettingTimeIndexes(i)));
  }
  // Two protections A and B with currents 1 and 2 and times 3 and 4 give "A;B;1;2;3;4". The count
  // is needed to split the text again; with no protections it is ";;".
  WriteExportFields(Feature, {{QStringLiteral("ProtectParams"),
                              TVariant(types.join(u';') + u';' + currents.join(u';') + u';' + times.join(u';'))}});
}

TExportStep WriteSubstation(host::IFeature* Feature, IPowerObject* Object) {
  return WriteObjectFields(Feature, Object,
                           {{QStringLiteral("Name"), TVariant(Object->Name())},
                            {QStringLiteral("U"), TVariant(VoltageClassToKV(Object->UnomID()))}});
}

TExportStep WriteSection(host::IFeature* Feature, const QString& Link) {
  // Tested before the query, so a layer that cannot take the name costs no database call.
  if (!Feature->FieldByName(QStringLiteral("Name"))) return TExportStep::Last;
  TRowsQuery q;
  TQueryGuard close{q};
  // The link text travels as a parameter, whatever it holds.
  OpenRows(q,
           QStringLiteral("SELECT ос.Код_объекта as SectionID, ос.Код_типа_объекта as SectionTypeID, ос.Наименование as "
                          "SectionName, оп.Наименование as SubstationName, секция.Код_класса_напряжения as "
                          "SectionUnomID FROM Объект ос INNER JOIN   Объект оп ON оп.Код_объекта=") +
               PlaceSchema() +
               QStringLiteral("GetObjectParentObjectID(ос.Код_объекта, %1) LEFT JOIN   Секция секция ON "
                              "секция.Код_секции=ос.Код_объекта WHERE ос.GUID=:GUID")
                   .arg(ObjectKindNumber(potSubStation)),
           {{QStringLiteral("GUID"), Link}});
  // The inner join drops a section with no substation above it, so it ends here just like an
  // unknown GUID. The left join keeps a section that has no row in Секция.
  if (q.Eof()) return TExportStep::Counted;
  // Both names go in with one arg call, so a "%2" inside the substation name stays plain text.
  const QString name = QStringLiteral("%1 %2").arg(PlaceText(q.FieldByName(QStringLiteral("SubstationName"))),
                                                   PlaceText(q.FieldByName(QStringLiteral("SectionName"))));
  WriteExportFields(Feature, {{QStringLiteral("Name"), TVariant(name)}});
  return TExportStep::Written;
}

}  // namespace tavex
