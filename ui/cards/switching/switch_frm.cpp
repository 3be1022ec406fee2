/*
 * Builds one card for all kinds of circuit breaker and adapts it to the kind of the object on each
 * load. The table kKinds decides: a kind found there takes its type from a catalogue, while for
 * others the type is switched off and the voltage class must be given by hand. BeforeLoad sets
 * filters, messages and enabled rows, AfterLoad fills telemetry and switching parts, and PostFrame
 * checks and writes them together with the table's fields. A type picked in between brings its
 * class and times into the controls, and FillTypical shows its catalogue record.
 */
#include "ui/cards/switching/switch_frm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QLayout>
#include <QTabWidget>

#include "controls/edits/text_edits.h"
#include "controls/trees/tree_edit.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/types/object_kinds.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/switching_interfaces.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/typical_data.h"
#include "ui/cards/switching/switch_telemetry_page.h"
#include "ui/cards/switching/switching_pages.h"

namespace tavex {

namespace switch_rows {

using S = IPowerSwitch;
using C = IPowerCommonSwitch;

// A kind missing here is not an error: SwitchKindOf returns null for it, and the card then works
// without a catalogue. A new kind with a catalogue needs its line here and, if it has data of its
// own, a case in FillTypical.
const TSwitchKind kKinds[] = {
    {potOilSwitch, pdOilSwitchType, KindOf(potOilSwitch).Dictionary, "Редактор справочника\rмасляных выключателей",
     347},
    {potVacuumSwitch, pdVacuumSwitchType, KindOf(potVacuumSwitch).Dictionary,
     "Редактор справочника\rвакуумных выключателей", 347},
    {potAirSwitch, pdAirSwitchType, KindOf(potAirSwitch).Dictionary, "Редактор справочника\rвоздушных выключателей",
     347},
    {potGasSwitch, pdGasSwitchType, KindOf(potGasSwitch).Dictionary, "Редактор справочника\rэлегазовых выключателей",
     347},
    {potLoadSwitch, pdLoadSwitchType, KindOf(potLoadSwitch).Dictionary, "Редактор справочника\rвыключателей нагрузки",
     347},
    {potElectromagneticSwitch, pdElectromagneticSwitchType, KindOf(potElectromagneticSwitch).Dictionary,
     "Редактор справочника\rэлектромагнитных_выключателей", 347},
    {potAutoSwitch, pdAutoSwitchType, KindOf(potAutoSwitch).Dictionary,
     "Редактор справочника\rавтоматических выключателей", 435},
};

// These are positions in the page list of kFace and must keep its order, since rows, layouts and
// setCurrentIndex all use them. The cpkCustom pages are counted separately: switchings 0,
// telemetry 1, relay protection 2.
enum { kCommon, kOperative, kCadastre, kHistory, kTypical, kTelemetry, kDefences };

const TCardFace kFace{"SwitchFrm", 414, 424,
                      {{"Общие данные", "CommonSheet"},
                       {"Оперативные данные", "OperativeSheet"},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre},
                       {"Коммутации", "HistorySheet", cpkCustom},
                       {"Типовые данные", "DictSheet", cpkTypical},
                       {"Телеметрия", "TeleSheet", cpkCustom},
                       {"УРЗА", "DefencesSheet", cpkCustom}}};

QVariant ControlVoltageGet(IPowerObject* Object) {
  // An object that is no common switch gives an invalid value and not a zero voltage.
  auto* c = dynamic_cast<C*>(Object);
  // With up to 15 significant digits and no trailing zeros, 110 shows as "110" and 127.5 as
  // "127.5".
  return c ? QVariant(QString::number(c->ControlVoltage(), 'g', 15)) : QVariant();
}
// An empty text is 110 V (the card refuses a text that is no number).
void ControlVoltageSet(IPowerObject* Object, const QVariant& Value) {
  bool ok = false;
  const double volts = Value.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (auto* c = dynamic_cast<C*>(Object)) c->SetControlVoltage(ok ? volts : 110);
}

// Shortens the rows for plain numbers, which all belong to the operative page; the upper limit is
// 10000000 unless the row names another.
constexpr TCardRow Number(const char* Caption, const char* Name, TCardGet Get, TCardSet Set, double Max = 10000000) {
  return {.Page = kOperative, .Caption = Caption, .Name = Name, .Kind = cckFloat, .Get = Get, .Set = Set, .Max = Max};
}
// Has no default limit, so each counter states its own: 10000 for the permitted short circuits,
// 10000000 for the cycles.
constexpr TCardRow Integer(const char* Caption, const char* Name, TCardGet Get, TCardSet Set, double Max) {
  return {.Page = kOperative, .Caption = Caption, .Name = Name, .Kind = cckInteger, .Get = Get, .Set = Set, .Max = Max};
}

// The catalogue, its filter and the refusals follow the kind (BeforeLoad).
const TCardRow kRows[] = {
    NameRow(kCommon),
    {.Caption = "Марка:", .Name = "TypeEdit", .Kind = cckTreeCombo, .Get = MemberGet<&S::SwitchModelID>,
     .Set = MemberSet<&S::SetSwitchModelID>, .Button = "SwitchTypeButton", .Flags = crTypical, .Column = "*.Код_типа_выключателя"},
    ClimaticAllocationRow(kCommon),
    ActualAllocationRow(kCommon),
    {.Caption = "Марка масла:", .Name = "OilEdit", .Kind = cckCombo, .Get = MemberGet<&S::OilModelID>,
     .Set = MemberSet<&S::SetOilModelID>, .Dict = pdOilModel, .Table = "Справочник_марок_масла", .Key = "Код_марки_масла",
     .Texts = "Описание", .Button = "OilButton", .Hint = "Редактор справочника\r\nмарок масла",
     .Flags = crTypical | crDisabled, .Column = "Масляный_выключатель.Код_марки_масла"},
    {.Caption = "Оперативное напряжение, В:", .Name = "ceControlVoltage", .Kind = cckText, .Get = ControlVoltageGet,
     .Set = ControlVoltageSet},
    {.Caption = "Тип привода:", .Name = "DriveTypeEdit", .Kind = cckTreeCombo, .Get = MemberGet<&C::DriveTypeID>,
     .Set = MemberSet<&C::SetDriveTypeID>, .Dict = pdDriveType, .Button = "SpeedButtonOnDriveType",
     .Hint = "Редактор справочника\r\nтипов приводов", .Flags = crTypical, .Column = "Выключатель.Код_типа_привода"},
    {.Caption = "Класс напряжения:", .Name = "ComboEditUnomID", .Kind = cckCombo,
     .Get = MemberGet<&IPowerObject::UnomID>, .Set = MemberSet<&IPowerObject::SetUnomID>, .Dict = pdUnomIDClass,
     .Flags = crDisabled, .Column = "Коммутатор.Код_класса_напряжения"},
    Number("Уставка срабатывания расцепителя в зоне перегрузки, с:", "ReleaseOverloadEdit",
           MemberGet<&S::ReleaseOverload>, MemberSet<&S::SetReleaseOverload>),
    Number("Уставка срабатывания расцепителя в зоне КЗ, с:", "ReleaseShortCircuitEdit",
           MemberGet<&S::ReleaseShortCircuit>, MemberSet<&S::SetReleaseShortCircuit>),
    Number("Время включения, c:", "TurnOnDelayEdit", MemberGet<&C::TurnOnDelay>, MemberSet<&C::SetTurnOnDelay>),
    Number("Время отключения, c:", "TurnOffDelayEdit", MemberGet<&C::TurnOffDelay>, MemberSet<&C::SetTurnOffDelay>),
    Integer("Количество допустимых КЗ:", "MaxShortCircuitCountEdit", MemberGet<&C::MaxShortCircuitCount>,
            MemberSet<&C::SetMaxShortCircuitCount>, 10000),
    Integer("Число циклов ВО:", "CycleCountEdit", MemberGet<&C::CycleCount>, MemberSet<&C::SetCycleCount>, 10000000),
    Integer("Число циклов ВО под нагрузкой:", "CycleCountLoadEdit", MemberGet<&C::CycleCountLoad>,
            MemberSet<&C::SetCycleCountLoad>, 10000000),
};

}  // namespace switch_rows

// The pointer leads into the static table and stays valid for the whole run. Null is a regular
// answer, meaning a kind without a catalogue, and callers have to test for it.
const TSwitchKind* SwitchKindOf(PowerObjectTypesConstants TypeCode) {
  for (const TSwitchKind& k : switch_rows::kKinds)
    if (k.TypeCode == TypeCode) return &k;
  return nullptr;
}

QString SwitchUnomFilter(int32_t OwnerUnomID) {
  const QString column = QStringLiteral("Unom");
  // An owner without a class does not narrow the catalogue.
  if (OwnerUnomID == 0) return QString();
  // Classes 9 and 8 are each offered together with the class numbered one lower. For owner class 9
  // the range runs from the lower bound of 9 to the upper bound of 8, for class 8 from that of 8
  // to that of 7.
  if (OwnerUnomID == 9 || OwnerUnomID == 8)
    return VoltageClassSQLLowerBound(OwnerUnomID, column) + QStringLiteral(" AND ") +
           VoltageClassSQLUpperBound(OwnerUnomID - 1, column);
  return VoltageClassSQLRange(OwnerUnomID, column);
}

// Applies the pairing of SwitchUnomFilter to class codes: 9 gives "= 9 OR = 8", and 7 gives just
// "= 7". The two functions must change together, or the class list and the catalogue would admit
// different voltages.
QString SwitchUnomIDFilter(int32_t OwnerUnomID) {
  if (OwnerUnomID == 0) return QString();
  if (OwnerUnomID == 9 || OwnerUnomID == 8)
    return QStringLiteral("Код_класса_напряжения = %1 OR Код_класса_напряжения = %2").arg(OwnerUnomID).arg(OwnerUnomID - 1);
  return QStringLiteral("Код_класса_напряжения = %1").arg(OwnerUnomID);
}

TSwitchFrm::TSwitchFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TSwitchFrm"), Owner, switch_rows::kFace, switch_rows::kRows, true) {
  QTabWidget* pages = PageControl();
  // The position groups go onto the operative page here and not onto the first one; the unchecked
  // cast needs that page to keep its grid layout.
  FSwitching = std::make_unique<TSwitchingParts>(
      this, static_cast<QGridLayout*>(pages->widget(switch_rows::kOperative)->layout()), true, FWidgets.CustomPages[0],
      true, FWidgets.CustomPages[2]);
  // The telemetry page does not know the card. It gets one function to mark the card as modified
  // and one to bring its own tab to the front.
  FTele = new TSwitchTelemetryPage([this] { SetModified(true); },
                                   [pages] { pages->setCurrentIndex(switch_rows::kTelemetry); });
  FWidgets.CustomPages[1]->layout()->addWidget(FTele);
  if (auto* voltage = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("ceControlVoltage")))) {
    voltage->SetComboItems({QStringLiteral("48"), QStringLiteral("60"), QStringLiteral("110"), QStringLiteral("125"),
                            QStringLiteral("220"), QStringLiteral("240"), QStringLiteral("250")});
    // The combo mode comes on top of a text row, so the voltages are suggestions and another
    // number can still be typed.
    voltage->SetComboMode(true);
  }
  // The list offers the usual voltages; another typed must be a number too.
  Field(QStringLiteral("ceControlVoltage"))->Validate = [](const QVariant& Value) {
    // Trims and replaces the comma just as ControlVoltageSet does, so a text accepted here is also
    // read as a number there. "127,5" passes, "abc" is refused, and an empty text passes because
    // it stands for 110 V.
    const QString text = Value.toString().trimmed();
    bool ok = text.isEmpty();
    // Works on a copy, as replace changes the string it is called on.
    if (!ok) QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // An empty string means the value is accepted; a non-empty one is the message of the refusal.
    return ok ? QString()
              : QStringLiteral("Значение поля \"Оперативное напряжение, В\" должно быть числом вольт (например, 220).");
  };
  Field(QStringLiteral("TypeEdit"))->OnChange = [this] { TypePicked(); };
}

// Kept in this file because deleting FSwitching needs the complete type TSwitchingParts.
TSwitchFrm::~TSwitchFrm() = default;

// Without an object the answer is potUnknown, which is not in kKinds, so such a card behaves like
// one without a catalogue.
PowerObjectTypesConstants TSwitchFrm::Kind() const { return DataObj() ? DataObj()->ObjectTypeID() : potUnknown; }

// The card's minimum height follows the kind.
void TSwitchFrm::InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) {
  // Asks Obj itself and not Kind(), because the card takes the object over only in the base call
  // below.
  const TSwitchKind* kind = Obj ? SwitchKindOf(Obj->ObjectTypeID()) : nullptr;
  if (QWidget* anchor = findChild<QWidget*>(QStringLiteral("AnchorPanel"))) anchor->setMinimumHeight(kind ? kind->MinHeight : 424);
  TTableCard::InitFrame(ObjDataForm, Obj, Enabled);
}

// Decides which of two fields describes the breaker. With a catalogue the type is enabled and
// required and the class is locked; without one it is the other way round. Each setting is written
// for both outcomes, so nothing remains from an object loaded earlier. It has to happen before the
// load, which uses these filters.
void TSwitchFrm::BeforeLoad() {
  const TSwitchKind* kind = SwitchKindOf(Kind());
  FOwnerUnomID = OwnerUnomIDOf(DataObj());
  TCardField* type = Field(QStringLiteral("TypeEdit"));
  // With 0 and no required message, a kind without a catalogue can be saved with the type left
  // empty.
  type->Source.Dictionary = kind ? kind->Dictionary : 0;
  type->Source.Filter = SwitchUnomFilter(FOwnerUnomID);
  type->RequiredMessage = kind ? QStringLiteral("Необходимо указать марку ") : QString();
  if (kind && type->DictButton) type->DictButton->setToolTip(QString::fromUtf8(kind->Hint));
  TCardField* unom = Field(QStringLiteral("ComboEditUnomID"));
  unom->Source.Filter = SwitchUnomIDFilter(FOwnerUnomID);
  unom->RequiredMessage = kind ? QString() : QStringLiteral("Необходимо указать класс напряжения ");
  SetCardRowEnabled(this, QStringLiteral("TypeEdit"), kind != nullptr);
  SetCardRowEnabled(this, QStringLiteral("ComboEditUnomID"), kind == nullptr);
  // The row is disabled in kRows as well; this line opens it, and only for oil breakers.
  SetCardRowEnabled(this, QStringLiteral("OilEdit"), Kind() == potOilSwitch);
  // The release settings are open only for automatic breakers, and the cycle counts in the next
  // loop only for the other kinds.
  for (const char* name : {"ReleaseOverloadEdit", "ReleaseShortCircuitEdit"})
    SetCardRowEnabled(this, QString::fromLatin1(name), Kind() == potAutoSwitch);
  for (const char* name : {"CycleCountEdit", "CycleCountLoadEdit"})
    SetCardRowEnabled(this, QString::fromLatin1(name), Kind() != potAutoSwitch);
}

// The parts outside the row table are loaded here, when the table's own controls already hold
// their values.
void TSwitchFrm::AfterLoad() {
  FTele->Load(DataObj());
  FSwitching->Load();
  // A breaker without a catalogue and without a class takes its owner's.
  TCardField* unom = Field(QStringLiteral("ComboEditUnomID"));
  // Only an unset class is filled, so a stored one is never replaced: with owner class 7 an empty
  // field shows 7, a field holding 6 keeps it. The value goes into the control and reaches the
  // object when the card is posted.
  if (!SwitchKindOf(Kind()) && TCardFields::ControlValue(*unom).toInt() <= 0 && FOwnerUnomID > 0)
    Fields().SetControlValue(*unom, FOwnerUnomID);
}

// A changed owner class filters the catalogue from the next load on.
void TSwitchFrm::ReloadExtraData() {
  TTableCard::ReloadExtraData();
  const int32_t unom = OwnerUnomIDOf(DataObj());
  // Compares with the class remembered by BeforeLoad; if it is the same, the filter already fits.
  if (unom == FOwnerUnomID) return;
  FOwnerUnomID = unom;
  Field(QStringLiteral("TypeEdit"))->Source.Filter = SwitchUnomFilter(unom);
}

// A type picked by the user brings its class and its switching times.
void TSwitchFrm::TypePicked() {
  // Reads the control, as the object does not have the new type until the card is posted.
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  // With the type cleared, the class and the times keep their last values.
  if (id > 0 && SwitchKindOf(Kind())) {
    PowerSwitchTypeRecord r;
    // The key alone is not enough: each kind has its own catalogue, so the kind goes along to find
    // the record.
    LoadPowerSwitchTypeRecord(id, Kind(), r);
    // The class field is locked for kinds with a catalogue, so this is how a pick changes it. The
    // record holds kilovolts, which are converted to a class code first.
    Fields().SetControlValue(*Field(QStringLiteral("ComboEditUnomID")), KVToVoltageClass(r.Unom));
    Fields().SetControlValue(*Field(QStringLiteral("TurnOnDelayEdit")), r.TurnOnDelay);
    Fields().SetControlValue(*Field(QStringLiteral("TurnOffDelayEdit")), r.TurnOffDelay);
  }
  // Stands outside the condition, so that clearing the type also refreshes the typical data and
  // does not leave the previous type on show.
  RebuildTypical();
}

bool TSwitchFrm::PostFrame() {
  // The telemetry is checked only once the fields have been accepted. If either refuses, neither
  // the switching data nor the telemetry is written and the base class is not reached.
  if (!Fields().Post(DataObj()) || !FTele->Check(DataObj())) return false;
  FSwitching->Post();
  FSwitching->UpdateDefenceButtons();
  // Relies on the Check above having passed; the base call follows last, when the object has
  // everything.
  FTele->Write(DataObj());
  return TTableCard::PostFrame();
}

void TSwitchFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  // Without a type, or for a kind without a catalogue, there is no record to show and the page
  // gets no rows.
  if (id <= 0 || !SwitchKindOf(Kind())) return;
  using R = PowerSwitchTypeRecord;
  R r;
  LoadPowerSwitchTypeRecord(id, Kind(), r);
  Data.Main(QStringLiteral("Выключатель: ") + static_cast<TTreeEdit*>(Control(QStringLiteral("TypeEdit")))->text());
  // Automatic breakers have a record of a different make-up, with poles and releases, so they get
  // their own list. The return keeps the common rows and the mass rows below from being added to
  // it.
  if (Kind() == potAutoSwitch) {
    Data.Rows<R>(r, {{"U$_nom$~, кВ", &R::Unom},
                     {"I$_nom$~, кА", &R::Inom},
                     {"Число полюсов", &R::PoleCount, 0, 5},
                     {"Вид расцепителя максимального тока в зоне перегрузки", &R::ReleaseTypeOverload},
                     {"Вид расцепителя максимального тока в зоне КЗ", &R::ReleaseTypeShortCircuit},
                     {"Номинальный ток расцепителя, А", &R::ReleaseInom},
                     {"Время срабатывания при токе 1,05*Inom, с", &R::T105Inom},
                     {"Время срабатывания при токе 6*Inom, с", &R::T6Inom},
                     {"Время срабатывания в зоне КЗ, с", &R::TShortCircuit},
                     {"Предельная отключающая способность, кА", &R::IlimitturnOff},
                     {"Общее предельное число циклов ВО", &R::Cyclelimit, 0, 10000000},
                     {"Общее предельное число циклов ВО под нагрузкой", &R::CyclelimitLoad, 0, 10000000},
                     {"Период капитального ремонта", &R::MajorRepairFreq, 0, 10},
                     {"Период текущего ремонта", &R::MinorRepairFreq, 0, 10}});
    return;
  }
  // Rows shared by all remaining kinds; what is particular to one kind follows in the switch
  // below.
  Data.Rows<R>(r, {{"U$_nom$~, кВ", &R::Unom},
                   {"I$_nom$~, кА", &R::Inom},
                   {"I$_предел. амплитуд.$~, кА", &R::Ilimit_amplitude},
                   {"I$_предел. действ.$~, кА", &R::Ilimit_actual},
                   {"I$_включ. амплитуд.$~, кА", &R::IturnOn_amplitude},
                   {"I$_включ. действ.$~, кА", &R::IturnOn_actual},
                   {"I$_отключения$~, кА", &R::IturnOff},
                   {"I$_термич.$~, кА", &R::I_Term},
                   {"t$_термич.$~, c", &R::t_Term},
                   {"Время_вкл., c", &R::TurnOnDelay},
                   {"Время_откл., c", &R::TurnOffDelay},
                   {"Ширина, мм", &R::Width},
                   {"Глубина, мм", &R::Depth},
                   {"Высота, мм", &R::Height},
                   {"Общее предельное число циклов ВО", &R::Cyclelimit, 0, 10000000},
                   {"Общее предельное число циклов ВО под нагрузкой", &R::CyclelimitLoad, 0, 10000000}});
  // Adds the mass and the special values of each kind. Oil breakers show the mass of their oil
  // where the others show the total mass.
  switch (Kind()) {
    case potOilSwitch:
      Data.Number(QStringLiteral("Масса масла, кг"), r.OilWeight);
      Data.Check(QStringLiteral("Маломасляный"), r.IsLowOil != 0);
      break;
    case potVacuumSwitch:
      Data.Number(QStringLiteral("Полная масса, кг"), r.TotalWeight);
      Data.Rows<R>(r, {{"U$_наибольшее раб.$~, кВ", &R::Umax_work},
                       {"I$электродинамич.$~, кА", &R::I_Electrodynamic},
                       {"Механич. стойкость, В-tп-О", &R::Durability, 0, 500000},
                       {"Срок службы, лет", &R::LifeTime, 0, 100}});
      break;
    case potAirSwitch:
      Data.Rows<R>(r, {{"Полная масса, кг", &R::TotalWeight},
                       {"Расход воздуха, л", &R::AirConsumption},
                       {"Номинальное давление, атм.", &R::NominalPressure}});
      break;
    case potLoadSwitch:
      Data.Rows<R>(r, {{"Полная масса, кг", &R::TotalWeight},
                       {"Колич. откл. токов актив.", &R::ActiveInterruptCount, 0, 100000},
                       {"Колич. откл. токов холост.", &R::IdleInterruptCount, 0, 100000}});
      break;
    case potGasSwitch:
      Data.Rows<R>(r, {{"Полная масса, кг", &R::TotalWeight}, {"Масса элегаза, кг", &R::GasWeight}});
      break;
    // Automatic breakers have returned above and the other kinds have their own cases, so of the
    // kinds in kKinds only the electromagnetic one comes here.
    default: Data.Number(QStringLiteral("Полная масса, кг"), r.TotalWeight); break;
  }
  const int32_t oil = TCardFields::ControlValue(*Field(QStringLiteral("OilEdit"))).toInt();
  // The kind is tested as well as the key, so a grade left in the locked field of another kind
  // adds no rows. The grade's data comes last, after everything about the breaker itself.
  if (oil > 0 && Kind() == potOilSwitch) {
    OilTypeRecord grade;
    LoadOilTypeRecord(oil, grade);
    AddOilGradeRows(Data, grade, static_cast<QComboBox*>(Control(QStringLiteral("OilEdit")))->currentText());
  }
}

}  // namespace tavex
