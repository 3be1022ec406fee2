#pragma once
// The columns of the inventory reports: for every object kind a fixed list
// of headings and, for an object, the matching list of texts (numbers keep
// their values beside their texts). One table per
// builder gives both, so heading mode (no object) and value mode (an
// object) can never differ in length. The writers start a list with "№".

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "db/types/type_library.h"

namespace tavex {

class IPowerObject;

// One entry a builder appends: a heading or a text, or a number together
// with its text.
struct TInventoryValue {
  TInventoryValue(const QString& Text) : Text(Text) {}
  // A finite number keeps its value; any other stays a text.
  static TInventoryValue Number(double Value);
  static TInventoryValue Integer(int64_t Value);
  // A date (days since 30.12.1899) is written as a date cell; 0 is none.
  static TInventoryValue Date(double Value);
  QString Text;
  std::optional<double> Value;
  bool IsDate = false;
};

// A column list: the texts of its entries, which the tuning dialog, list
// form and the tests read, and beside them the entries that are numbers, so
// that the sheet gets number cells for them. Entries are only appended.
class TInventoryList : public QStringList {
 public:
  using QStringList::QStringList;
  TInventoryList& operator<<(const TInventoryValue& Entry);
  TInventoryList& operator<<(const QString& Text) { return *this << TInventoryValue(Text); }
  // The number of the entry at Index; empty for a text or a missing entry.
  std::optional<double> Number(qsizetype Index) const;
  // Whether the entry at Index is a date (its number the date's serial).
  bool IsDate(qsizetype Index) const { return FDates.contains(Index); }
  // The entry at Index, or the entries at the positions in their order; a
  // missing one is an empty text.
  TInventoryValue Entry(qsizetype Index) const;
  TInventoryList Entries(const QList<int32_t>& Positions) const;

 private:
  QHash<qsizetype, double> FNumbers;
  QSet<qsizetype> FDates;
};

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
  QHash<int32_t, double> CreationDates;
  QHash<int32_t, TStation> Stations;
  // The voltage classes of the switchgear parts asked so far, by id (0 for
  // none), so that a run reads each such owner once.
  mutable QHash<int32_t, int32_t> OwnerClasses;
};

// The object's voltage class: its own, else that of the nearest switchgear
// part above it (cell, section, switchgear) that has one; 0 when none has.
// The class of a substation or a net is no class of their equipment.
int32_t InventoryVoltageClass(IPowerObject* Object, const TInventoryColumnContext& Context);

// Reads the dates of commissioning and the substations of the objects
// with one statement each (in slices of a thousand ids); a failed
// statement is logged with the message of its column and leaves it empty.
void PrefetchInventoryFacts(const QList<int32_t>& Ids, TInventoryColumnContext& Context);

bool IsPowerTransformerKind(PowerObjectTypesConstants Code);
bool IsCommutatorKind(PowerObjectTypesConstants Code);

// Each appends its headings (no object) or the object's texts and returns
// the number appended. A missing interface of the object raises.
int32_t AddCommonColumns(TInventoryList& List, IPowerObject* Object, const TInventoryColumnContext& Context);
int32_t AddEquipmentPassportColumns(TInventoryList& List, IPowerObject* Object, const TInventoryColumnContext& Context);
int32_t AddPowerTransformerColumns(TInventoryList& List, IPowerObject* Object);
int32_t AddCommutatorColumns(TInventoryList& List, IPowerObject* Object);
int32_t AddTwoWindingTransformerColumns(TInventoryList& List, IPowerObject* Object);
int32_t AddThreeWindingTransformerColumns(TInventoryList& List, PowerObjectTypesConstants Code, IPowerObject* Object);
int32_t AddReactorColumns(TInventoryList& List, PowerObjectTypesConstants Code, IPowerObject* Object);
int32_t AddCapacitorBankColumns(TInventoryList& List, IPowerObject* Object, const TInventoryColumnContext& Context);
int32_t AddLinearRegulatorColumns(TInventoryList& List, IPowerObject* Object);
int32_t AddSwitchColumns(TInventoryList& List, PowerObjectTypesConstants Code, IPowerObject* Object);
int32_t AddDisconnectorColumns(TInventoryList& List, IPowerObject* Object);
int32_t AddKnifeSwitchColumns(TInventoryList& List, IPowerObject* Object);
int32_t AddContactorColumns(TInventoryList& List, IPowerObject* Object);
int32_t AddSolenoidStarterColumns(TInventoryList& List, IPowerObject* Object);
int32_t AddMeterColumns(TInventoryList& List, IPowerObject* Object);
int32_t AddCurrentTransformerColumns(TInventoryList& List, IPowerObject* Object);
int32_t AddVoltageTransformerColumns(TInventoryList& List, IPowerObject* Object);

// The columns of one equipment kind: common, passport, power transformer
// or switching columns where the kind has them, then the kind's own.
int32_t AddEquipmentColumns(PowerObjectTypesConstants Code, TInventoryList& List, IPowerObject* Object,
                            const TInventoryColumnContext& Context);
// The columns of a line of the type (1 air, 2 cable, 3 mostly air, 4 mostly
// cable): parameters, counts and grades.
int32_t AddLineColumns(TInventoryList& List, int32_t LineType, IPowerObject* Object);

// "АС-70/11; АС-70; ": each distinct grade once, whole grades compared.
void AppendGrade(QString& Grades, const QString& Grade);

}  // namespace tavex
