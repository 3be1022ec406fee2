/*
 * Serves four kinds of electric machine with one card class, with the differences kept in a
 * TMachineCardKind: page layout, rows, tree separator, heading and a function that reads the
 * type's record. That function has two uses. TypePicked asks it for values to put into the
 * controls, while FillTypical asks it for the rows of the type data. Rows and proposals are
 * matched by control name, so a name has to be spelled the same in both, and TypeEdit must exist
 * for every kind.
 */
#include "ui/cards/apparatus/electric_machine_frm.h"

#include <QList>
#include <QPair>

#include "controls/edits/text_edits.h"
#include "controls/trees/tree_edit.h"
#include "db/catalogue/catalogue_loaders.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/typical_data.h"

namespace tavex {

// A type's values proposed to the card's fields, by control name.
using TMachineProposal = QList<QPair<const char*, QVariant>>;

// Face and Rows refer to data held elsewhere and do not copy it, so what they point at has to live
// as long as the kind. The instances below use constants of namespace scope.
struct TMachineCardKind {
  const TCardFace& Face;
  std::span<const TCardRow> Rows;
  TTypeTreeSeparator Separator;
  const char* Heading;
  // Reads the type's record: its rows into Data, its proposed values into Values.
  void (*LoadType)(int32_t TypeID, TTypicalData* Data, TMachineProposal* Values);
};

namespace machine_rows {

using M = IPowerSyncMachine;
using G = IPowerSyncGenerator;
using C = IPowerSyncCompensator;
using SM = IPowerSyncMotor;
using AM = IPowerAsyncMotor;

// Returns by value; the four results are kept as named constants because TMachineCardKind stores a
// reference to its face, which a temporary would not outlive.
TCardFace Face(const char* FormName) {
  return {FormName, 300, 226, {{"Общие", "CommonSheet"}, {"Типовые данные", "DictSheet", cpkTypical}}};
}
const TCardFace kGeneratorFace = Face("SyncGeneratorFrm");
const TCardFace kCompensatorFace = Face("SyncCompensatorFrm");
const TCardFace kSyncMotorFace = Face("SyncMotorFrm");
const TCardFace kAsyncMotorFace = Face("AsyncMotorFrm");

constexpr const char* kNoType = "Необходимо указать тип ";

// Gives the type control the same name for all four kinds, which lets the shared class find it
// without knowing the kind. The filter column is added by InColumn at the place of use.
TCardRow TypeRow(const char* Caption, TCardGet Get, TCardSet Set, int32_t Dict, const char* Table, const char* Key,
                 const char* Button, const char* Hint) {
  return {.Caption = Caption,
          .Name = "TypeEdit",
          .Kind = cckTreeCombo,
          .Get = Get,
          .Set = Set,
          .Required = kNoType,
          .Dict = Dict,
          .Table = Table,
          .Key = Key,
          .Button = Button,
          .Hint = Hint};
}
TCardRow Number(const char* Caption, const char* Name, TCardGet Get, TCardSet Set, double Max = 100000) {
  return {.Caption = Caption, .Name = Name, .Kind = cckFloat, .Get = Get, .Set = Set, .Max = Max};
}
// Bound to the interface common to the synchronous machines, so the three synchronous tables share
// this row. The asynchronous motor has its own interface and lists its power separately.
TCardRow Snom() { return Number("Полная мощность, МВА:", "SnomEdit", MemberGet<&M::Snom>, MemberSet<&M::SetSnom>); }
TCardRow Pnom() { return Number("Активная мощность, МВт:", "PnomEdit", MemberGet<&M::Pnom>, MemberSet<&M::SetPnom>); }
// Has no setter: the speed is shown but the row offers no way to write it, in line with its editor
// being disabled in the constructor. The limit is a parameter because the asynchronous motor uses
// 1000000.
TCardRow Nnom(TCardGet Get, double Max = 100000) {
  return {.Caption = "Частота вращения, об/мин:", .Name = "NnomEdit", .Kind = cckInteger, .Get = Get, .Max = Max};
}
// Also without a setter, as the power factor follows the type.
TCardRow PowerFactor(TCardGet Get) {
  return {.Caption = "Коэффициент мощности:", .Name = "PowerFactorEdit", .Kind = cckFloat, .Get = Get};
}

const TCardRow kGeneratorRows[] = {
    NameRow(0),
    InColumn(TypeRow("Тип генератора:", MemberGet<&G::GeneratorTypeID>, MemberSet<&G::SetGeneratorTypeID>, pdSyncGeneratorType,
                     "Спр_синхронных_генераторов", "Код_типа_генератора", "SyncGeneratorTypeButton",
                     "Редактор справочника\r\n типов генераторов"),
             "Синхронный_генератор.Код_типа_генератора"),
    Snom(),
    Pnom(),
    Number("КПД, %:", "EfficiencyEdit", MemberGet<&G::Efficiency>, MemberSet<&G::SetEfficiency>),
    Nnom(MemberGet<&M::Nnom>),
    PowerFactor(MemberGet<&M::PowerFactor>),
};

// Has no efficiency row, and the compensator's record proposes no efficiency either.
const TCardRow kCompensatorRows[] = {
    NameRow(0),
    InColumn(TypeRow("Тип компенсатора:", MemberGet<&C::CompensatorTypeID>, MemberSet<&C::SetCompensatorTypeID>, pdSyncCompensatorType,
                     "Спр_синхронных_компенсаторов", "Код_типа_компенсатора", "SyncCompensatorTypeButton",
                     "Редактор справочника\r\n типов компенсаторов"),
             "Синхронный_компенсатор.Код_типа_компенсатора"),
    Snom(),
    Pnom(),
    Nnom(MemberGet<&M::Nnom>),
    PowerFactor(MemberGet<&M::PowerFactor>),
};

const TCardRow kSyncMotorRows[] = {
    NameRow(0),
    InColumn(TypeRow("Тип двигателя:", MemberGet<&SM::MotorTypeID>, MemberSet<&SM::SetMotorTypeID>, pdSyncMotorType,
                     "Спр_синхронных_двигателей", "Код_типа_двигателя", "SyncMotorTypeButton",
                     "Редактор справочника\r\nтипов двигателей"),
             "Синхронный_двигатель.Код_типа_двигателя"),
    Snom(),
    Pnom(),
    Number("КПД, %:", "EfficiencyEdit", MemberGet<&SM::Efficiency>, MemberSet<&SM::SetEfficiency>),
    Nnom(MemberGet<&M::Nnom>),
    PowerFactor(MemberGet<&M::PowerFactor>),
};

// The one table with a slip row, which has no setter. Power is bound in MW here, although the
// catalogue record holds kW.
const TCardRow kAsyncMotorRows[] = {
    NameRow(0),
    InColumn(TypeRow("Тип двигателя:", MemberGet<&AM::MotorTypeID>, MemberSet<&AM::SetMotorTypeID>, pdAsyncMotorType,
                     "Спр_асинхронных_двигателей", "Код_типа_двигателя", "AsyncMotorTypeButton",
                     "Редактор справочника\r\n типов двигателей"),
             "Асинхронный_двигатель.Код_типа_двигателя"),
    Number("Активная мощность, МВт:", "PnomEdit", MemberGet<&AM::Pnom>, MemberSet<&AM::SetPnom>),
    Number("КПД, %:", "EfficiencyEdit", MemberGet<&AM::Efficiency>, MemberSet<&AM::SetEfficiency>),
    {.Caption = "Скольжение, %:", .Name = "SlipEdit", .Kind = cckFloat, .Get = MemberGet<&AM::Slip>},
    Nnom(MemberGet<&AM::Nnom>, 1000000),
    PowerFactor(MemberGet<&AM::PowerFactor>),
};

// The rows of the synchronous kinds' records: the generator has them all,
// the compensator no efficiency, the motor no rotor.
template <class R>
void SyncRows(TTypicalData* Data, const R& r) {
  Data->Rows<R>(r, {{"S$_nom$~, МВА", &R::Snom}, {"P$_nom$~, МВт", &R::Pnom}});
  Data->Integer(QStringLiteral("Частота вращения, об/мин"), r.Nnom, 0, 100000);
  // Decided at compile time: a record without the member drops the row instead of failing to
  // compile. This works because r has a template type, so the check has to stay inside a template.
  if constexpr (requires { r.Efficiency; }) Data->Number(QStringLiteral("КПД, %"), r.Efficiency);
  Data->Rows<R>(
      r, {{"Номинальный ток статора, А", &R::StatorInom}, {"Номинальное напряжение статора, кВ", &R::StatorUnom}});
  // RotorInom stands for all three rotor members; a record that has it must have the other two as
  // well.
  if constexpr (requires { r.RotorInom; })
    Data->Rows<R>(r, {{"Номинальный ток ротора, А", &R::RotorInom},
                      {"Номинальное напряжение ротора, кВ", &R::RotorUnom},
                      {"Ток холостого хода ротора, А", &R::RotorIdleCurrent}});
  Data->Rows<R>(r,
                {{"Коэффициент мощности", &R::PowerFactor}, {"ОКЗ", &R::ShortCircuitRation}, {"Масса, кг", &R::Weigh}});
}

// The loader is a template argument and not a parameter, so every instance is an ordinary function
// with the signature of LoadType and its address can be stored in a kind.
template <class R, void (*Load)(int32_t, R&)>
void LoadSyncType(int32_t TypeID, TTypicalData* Data, TMachineProposal* Values) {
  R r;
  Load(TypeID, r);
  // Either pointer may be null, and the record is then read for the other purpose alone.
  if (Data) SyncRows(Data, r);
  if (!Values) return;
  *Values = {{"SnomEdit", r.Snom}, {"PnomEdit", r.Pnom}, {"NnomEdit", r.Nnom}, {"PowerFactorEdit", r.PowerFactor}};
  // Added separately because the compensator's record lacks it: that kind proposes four values,
  // the generator and the synchronous motor five.
  if constexpr (requires { r.Efficiency; }) Values->append(qMakePair("EfficiencyEdit", QVariant(r.Efficiency)));
}

// The catalogue gives the asynchronous motor's power in kW; the machine
// holds MW, as the synchronous kinds do.
void LoadAsyncType(int32_t TypeID, TTypicalData* Data, TMachineProposal* Values) {
  using R = AsyncMotorTypeRecord;
  R r;
  LoadAsyncMotorTypeRecord(TypeID, r);
  if (Data) {
    Data->Rows<R>(r, {{"Линейное напряжение, В", &R::Unom},
                      {"КПД, %", &R::Efficiency},
                      {"Скольжение, %", &R::Slip},
                      {"Номинальная мощность, кВт", &R::Pnom}});
    // Written between two Rows calls to keep its place in the list, as the speed is added through
    // Integer with its own range.
    Data->Integer(QStringLiteral("Частота вращения, об/мин"), r.Nnom, 0, 100000);
    Data->Rows<R>(r, {{"Коэффициент мощност", &R::PowerFactor},
                      {"Кратность пускового момента", &R::StartTorqueRatio},
                      {"Кратность максимального момента", &R::MaxTorqueRatio},
                      {"Кратность минимального момента", &R::MinTorqueRatio},
                      {"Кратность пускового тока", &R::StartCurrentRatio},
                      {"Масса, кг", &R::Weigh}});
  }
  // The conversion applies to the proposal alone: a type of 2000 kW is listed as 2000 in the type
  // data and proposed to the power field as 2.
  if (Values)
    *Values = {{"PnomEdit", r.Pnom / 1000},
               {"EfficiencyEdit", r.Efficiency},
               {"NnomEdit", r.Nnom},
               {"SlipEdit", r.Slip},
               {"PowerFactorEdit", r.PowerFactor}};
}

// Uses constants defined above in the same source, so they are initialised first.
const TMachineCardKind kGenerator{kGeneratorFace, kGeneratorRows, ttsHyphen,
                                  "Генератор: ", &LoadSyncType<SyncGeneratorTypeRecord, &LoadSyncGeneratorTypeRecord>};
// The compensator's type names are split into tree levels at blanks, those of the other three
// kinds at hyphens.
const TMachineCardKind kCompensator{kCompensatorFace, kCompensatorRows, ttsBlank, "Компенсатор: ",
                                    &LoadSyncType<SyncCompensatorTypeRecord, &LoadSyncCompensatorTypeRecord>};
const TMachineCardKind kSyncMotor{kSyncMotorFace, kSyncMotorRows, ttsHyphen,
                                  "Двигатель: ", &LoadSyncType<SyncMotorTypeRecord, &LoadSyncMotorTypeRecord>};
const TMachineCardKind kAsyncMotor{kAsyncMotorFace, kAsyncMotorRows, ttsHyphen, "Двигатель: ", &LoadAsyncType};

}  // namespace machine_rows

// Passes the kind's face and rows to the base, which has to build the controls before they can be
// looked up by name below.
TElectricMachineFrm::TElectricMachineFrm(const QString& ClassName, QWidget* Owner, const TMachineCardKind& Kind)
    : TTableCard(ClassName, Owner, Kind.Face, Kind.Rows, false), FKind(Kind) {
  Field(QStringLiteral("TypeEdit"))->OnChange = [this] { TypePicked(); };
  // Speed, power factor and slip follow the type.
  for (const char* name : {"NnomEdit", "PowerFactorEdit", "SlipEdit"})
    if (auto* edit = dynamic_cast<TCustomComplexEdit*>(Control(QString::fromLatin1(name)))) {
      // Locks the editor against typing while TypePicked can still set the value from code.
      // SlipEdit exists on the asynchronous card alone; on the others the cast gives null and the
      // name is passed over.
      edit->SetEditorEnabled(false);
      edit->SetArrowsShow(false);
    }
}

// An empty or non-numeric value becomes 0, which both callers take as no type.
int32_t TElectricMachineFrm::TypeID() { return TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt(); }

// The separator differs by kind and has to be known before the tree is filled by the load.
void TElectricMachineFrm::BeforeLoad() {
  Field(QStringLiteral("TypeEdit"))->Source.Texts = TypeTreeColumns(FKind.Separator);
}

// A cleared type empties the type data and keeps the fields.
void TElectricMachineFrm::TypePicked() {
  // Comes before the check of the id, so a cleared type still empties the type data.
  RebuildTypical();
  const int32_t id = TypeID();
  if (id <= 0) return;
  TMachineProposal values;
  // The null Data asks for the proposed values without producing rows.
  FKind.LoadType(id, nullptr, &values);
  // Overwrites what the user had entered in these fields. A proposed name without a field on this
  // card is skipped.
  for (const auto& [name, value] : values)
    if (TCardField* f = Field(QString::fromLatin1(name))) Fields().SetControlValue(*f, value);
}

void TElectricMachineFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = TypeID();
  if (id <= 0) return;
  // The heading is a plain char text with Cyrillic letters, so it is decoded explicitly as UTF-8.
  Data.Main(QString::fromUtf8(FKind.Heading) + static_cast<TTreeEdit*>(Control(QStringLiteral("TypeEdit")))->text());
  // The null Values keeps this read-only for the card: rebuilding the type data, for example when
  // a stored machine is shown, does not replace its own figures with those of the catalogue.
  FKind.LoadType(id, &Data, nullptr);
}

// The four concrete cards add no behaviour here; they choose a class name and the matching kind.
TSyncGeneratorFrm::TSyncGeneratorFrm(QWidget* Owner)
    : TElectricMachineFrm(QStringLiteral("TSyncGeneratorFrm"), Owner, machine_rows::kGenerator) {}
TSyncCompensatorFrm::TSyncCompensatorFrm(QWidget* Owner)
    : TElectricMachineFrm(QStringLiteral("TSyncCompensatorFrm"), Owner, machine_rows::kCompensator) {}
TSyncMotorFrm::TSyncMotorFrm(QWidget* Owner)
    : TElectricMachineFrm(QStringLiteral("TSyncMotorFrm"), Owner, machine_rows::kSyncMotor) {}
// Differs from the others through its kind alone, whose loader converts the power and proposes a
// slip.
TAsyncMotorFrm::TAsyncMotorFrm(QWidget* Owner)
    : TElectricMachineFrm(QStringLiteral("TAsyncMotorFrm"), Owner, machine_rows::kAsyncMotor) {}

}  // namespace tavex
