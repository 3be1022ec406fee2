#pragma once
// The columns of the inventory reports: for every object kind a fixed list
// of headings and, for an object, the matching list of texts. One table per
// builder gives both, so heading mode (no object) and value mode (an
// object) can never differ in length. The writers start a list with "№".

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tavex {

class IPowerObject;

// What a run hands the builders: the texts of true and false (the report
// writes "да" and "нет") and, when the writer read them ahead for all its
// objects, the date of commissioning and the substation of each object.
struct TInventoryColumnContext {
  QString TrueText = QStringLiteral("да");
  QString FalseText = QStringLiteral("нет");
  struct TStation {
    QString Name;
    QString Address;
  };
  // Filled by PrefetchInventoryFacts; an object missing from a filled map
  // has no date (or no substation). Unfilled maps make the builders ask
  // the database object by object.
  bool Prefetched = false;
  QHash<int32_t, QString> CreationDates;
  QHash<int32_t, TStation> Stations;
};

// Reads the dates of commissioning and the substations of the objects
// with one statement each (in slices of a thousand ids); a failed
// statement is logged with the message of its column and leaves it empty.
void PrefetchInventoryFacts(const QList<int32_t>& Ids, TInventoryColumnContext& Context);

bool IsPowerTransformerKind(int32_t Code);
bool IsCommutatorKind(int32_t Code);

// Each appends its headings (no object) or the object's texts and returns
// the number appended. A missing interface of the object raises.
int32_t AddCommonColumns(QStringList& List, IPowerObject* Object, const TInventoryColumnContext& Context);
int32_t AddEquipmentPassportColumns(QStringList& List, IPowerObject* Object, const TInventoryColumnContext& Context);
int32_t AddPowerTransformerColumns(QStringList& List, IPowerObject* Object);
int32_t AddCommutatorColumns(QStringList& List, IPowerObject* Object);
int32_t AddTwoWindingTransformerColumns(QStringList& List, IPowerObject* Object);
int32_t AddThreeWindingTransformerColumns(QStringList& List, int32_t Code, IPowerObject* Object);
int32_t AddReactorColumns(QStringList& List, int32_t Code, IPowerObject* Object);
int32_t AddCapacitorBankColumns(QStringList& List, IPowerObject* Object, const TInventoryColumnContext& Context);
int32_t AddLinearRegulatorColumns(QStringList& List, IPowerObject* Object);
int32_t AddSwitchColumns(QStringList& List, int32_t Code, IPowerObject* Object);
int32_t AddDisconnectorColumns(QStringList& List, IPowerObject* Object);
int32_t AddKnifeSwitchColumns(QStringList& List, IPowerObject* Object);
int32_t AddContactorColumns(QStringList& List, IPowerObject* Object);
int32_t AddSolenoidStarterColumns(QStringList& List, IPowerObject* Object);
int32_t AddMeterColumns(QStringList& List, IPowerObject* Object);
int32_t AddCurrentTransformerColumns(QStringList& List, IPowerObject* Object);
int32_t AddVoltageTransformerColumns(QStringList& List, IPowerObject* Object);

// The columns of one equipment kind: common, passport, power transformer
// or switching columns where the kind has them, then the kind's own.
int32_t AddEquipmentColumns(int32_t Code, QStringList& List, IPowerObject* Object,
                            const TInventoryColumnContext& Context);
// The columns of a line of the type (1 air, 2 cable, 3 mostly air, 4 mostly
// cable): parameters, counts and grades.
int32_t AddLineColumns(QStringList& List, int32_t LineType, IPowerObject* Object);

// "АС-70/11; АС-70; ": each distinct grade once, whole grades compared.
void AppendGrade(QString& Grades, const QString& Grade);

}  // namespace tavex
