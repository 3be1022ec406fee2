/*
 * Describes the current transformer card as a table of rows, where a row ties a control name to a
 * getter and setter of the object, and then adds the behaviour that depends on the type and the
 * owner. After a load, AfterLoad adjusts the phase row and the winding lists to the loaded values
 * without replacing the classes. A type picked in the tree goes through TypePicked, which reads
 * the catalogue record, overwrites the dependent controls and rebuilds the type data. The methods
 * share state through the TypeEdit control: they read its current value instead of keeping a copy,
 * and an id of zero or less means no type.
 */
#include "ui/cards/apparatus/current_trans_frm.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <set>

#include "controls/trees/tree_edit.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/types/type_library.h"
#include "objects/typelib/transformers_interfaces.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/type_tree.h"
#include "ui/cards/base/typical_data.h"

namespace tavex {

namespace current_trans_rows {

using C = IPowerCurrentTransformer;

// Rows refer to these sheets by position, counted from zero: the loads, currents and accuracy
// classes carry Page 1, the power sheet. A sheet inserted before it would shift them.
const TCardFace kFace{"CurrTransFrm", 360, 300,
                      {{"Общие данные", "CommonSheet"},
                       {"Силовая часть", "PowerSheet"},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre},
                       {"Типовые данные", "DictSheet", cpkTypical}}};

// Also builds the two rated current rows, so a change of the limit here affects the currents as
// well as the five winding loads.
constexpr TCardRow Load(const char* Caption, const char* Name, TCardGet Get, TCardSet Set) {
  return {.Page = 1, .Caption = Caption, .Name = Name, .Kind = cckFloat, .Get = Get, .Set = Set, .Max = 10000000};
}
// The five lists share one dictionary but are stored in separate columns, so the column is added
// per winding with InColumn where the row is listed.
constexpr TCardRow Accuracy(const char* Caption, const char* Name, TCardGet Get, TCardSet Set) {
  return {.Page = 1, .Caption = Caption, .Name = Name, .Kind = cckCombo, .Get = Get, .Set = Set, .Dict = pdAccurCurrentTransClass};
}

// The tree's levels follow the server (BeforeLoad). Every field marks the
// card, the loads, currents, register and seal numbers included.
const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Тип трансформатора:", .Name = "TypeEdit", .Kind = cckTreeCombo, .Get = MemberGet<&C::CurrentTransTypeID>,
     .Set = MemberSet<&C::SetCurrentTransTypeID>, .Required = "Необходимо указать тип ", .Dict = pdCurrentTransType,
     .Table = "Справочник_трансформаторов_тока", .Key = "Код_типа_трансформатора", .Button = "CurrentTransTypeButton",
     .Hint = "Редактор справочника\r\nтрансформаторов тока", .Column = "Трансформатор_тока.Код_типа_трансформатора"},
    ClimaticAllocationRow(0),
    ActualAllocationRow(0),
    {.Caption = "Фаза установки:", .Name = "PhaseEdit", .Kind = cckTextCombo, .Get = MemberGet<&C::Phase>,
     .Set = MemberSet<&C::SetPhase>, .Items = "A;B;C"},
    {.Caption = "Номер в Госреестре:", .Name = "RegisterNumEdit", .Kind = cckText, .Get = MemberGet<&C::RegisterNum>,
     .Set = MemberSet<&C::SetRegisterNum>, .Column = "Трансформатор_тока.Номер_в_госреестре"},
    {.Caption = "Номер пломбы:", .Name = "SealNumEdit", .Kind = cckText, .Get = MemberGet<&C::SealNum>,
     .Set = MemberSet<&C::SetSealNum>, .Column = "Трансформатор_тока.Номер_пломбы"},
    {.Page = 1, .Caption = "Схема соединения нагрузки:", .Name = "LoadSchemeEdit", .Kind = cckCombo,
     .Get = MemberGet<&C::LoadScheme>, .Set = MemberSet<&C::SetLoadScheme>, .Dict = pdCurrTransLoadScheme,
     .Table = "Справочник_схем_соединения_нагрузки_ТТ", .Key = "Код_схемы_соединения_нагрузки", .Texts = "Описание",
     .Button = "LoadSchemeButton", .Hint = "Редактор справочника схем соединения нагрузки\r\n трансформатора тока",
     .Column = "Трансформатор_тока.Код_схемы_соединения_нагрузки"},
    Load("Фактическая нагрузка, ВА, обмотка 1:", "ActualLoad1Edit", MemberGet<&C::ActualLoad1>, MemberSet<&C::SetActualLoad1>),
    Load("Обмотка 2:", "ActualLoad2Edit", MemberGet<&C::ActualLoad2>, MemberSet<&C::SetActualLoad2>),
    Load("Обмотка 3:", "ActualLoad3Edit", MemberGet<&C::ActualLoad3>, MemberSet<&C::SetActualLoad3>),
    Load("Обмотка 4:", "ActualLoad4Edit", MemberGet<&C::ActualLoad4>, MemberSet<&C::SetActualLoad4>),
    Load("Обмотка 5:", "ActualLoad5Edit", MemberGet<&C::ActualLoad5>, MemberSet<&C::SetActualLoad5>),
    InColumn(Accuracy("Класс точности, обмотка 1:", "ComboEditAccur1", MemberGet<&C::AccurID1>, MemberSet<&C::SetAccurID1>),
             "Трансформатор_тока.Код_класса_точности_1_обм"),
    InColumn(Accuracy("Обмотка 2:", "ComboEditAccur2", MemberGet<&C::AccurID2>, MemberSet<&C::SetAccurID2>),
             "Трансформатор_тока.Код_класса_точности_2_обм"),
    InColumn(Accuracy("Обмотка 3:", "ComboEditAccur3", MemberGet<&C::AccurID3>, MemberSet<&C::SetAccurID3>),
             "Трансформатор_тока.Код_класса_точности_3_обм"),
    InColumn(Accuracy("Обмотка 4:", "ComboEditAccur4", MemberGet<&C::AccurID4>, MemberSet<&C::SetAccurID4>),
             "Трансформатор_тока.Код_класса_точности_4_обм"),
    InColumn(Accuracy("Обмотка 5:", "ComboEditAccur5", MemberGet<&C::AccurID5>, MemberSet<&C::SetAccurID5>),
             "Трансформатор_тока.Код_класса_точности_5_обм"),
    Load("I$_nom первич.$~, А:", "FloatEditInomPrim", MemberGet<&C::InomPrim>, MemberSet<&C::SetInomPrim>),
    Load("I$_nom вторич.$~, А:", "FloatEditInomSec", MemberGet<&C::InomSec>, MemberSet<&C::SetInomSec>),
};

// Counts windings from 1, so AccurName(3) gives ComboEditAccur3. The result has to match the names
// given in kRows, as the fields are looked up by it.
QString AccurName(int K) { return QStringLiteral("ComboEditAccur%1").arg(K); }

}  // namespace current_trans_rows

TCurrTransFrm::TCurrTransFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TCurrTransFrm"), Owner, current_trans_rows::kFace, current_trans_rows::kRows, true) {
  // Both numbers are limited to 20 characters. The cast leaves a control alone if it is not a line
  // edit.
  for (const char* name : {"RegisterNumEdit", "SealNumEdit"})
    if (auto* edit = dynamic_cast<QLineEdit*>(Control(QString::fromLatin1(name)))) edit->setMaxLength(20);
  // Field finds the row by name, so this has to follow the base constructor, which receives kRows.
  Field(QStringLiteral("TypeEdit"))->OnChange = [this] { TypePicked(); };
}

// The level columns have to be set before the load that fills the tree: names are split into
// series at the hyphen, and Unom adds the voltage level.
void TCurrTransFrm::BeforeLoad() {
  Field(QStringLiteral("TypeEdit"))->Source.Texts = TypeTreeColumns(ttsHyphen, {{QStringLiteral("Unom"), QString()}});
}

// The accuracy lists follow the stored type; the stored classes stay shown.
void TCurrTransFrm::AfterLoad() {
  ShowPhase();
  // The id comes from the loaded control, so the enabled lists agree with the type the user sees.
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  CurrentTransTypeRecord r;
  if (id > 0) LoadCurrentTransTypeRecord(id, r);
  // Without a type no record is read and the count is 0, which disables all five lists. Only the
  // enabled state changes here; copying the record's classes as TypePicked does would replace the
  // stored ones on opening.
  EnableWindings(id > 0 ? r.SecondaryCount : 0);
}

// The owner decides whether the phase applies, so it is looked up again on a reload and not
// remembered from the first load.
void TCurrTransFrm::ReloadExtraData() {
  ShowPhase();
  TTableCard::ReloadExtraData();
}

// The phase only inside a current transformer group; outside it is stored empty.
void TCurrTransFrm::ShowPhase() {
  // Without a data object the owner is null, which counts as being outside a group and hides the
  // phase.
  ComPtr<IPowerObject> owner = DataObj() ? DataObj()->OwnerObject() : ComPtr<IPowerObject>();
  const bool inGroup = owner && owner->ObjectTypeID() == potCurrentTransGroup;
  // Hiding the row does not change its value, so the text has to be cleared separately. The
  // clearing is skipped while the fields are still loading.
  SetCardRowVisible(this, QStringLiteral("PhaseEdit"), inGroup);
  // Shown empty after the load, so a stored phase is written empty.
  if (!inGroup && !Fields().Loading()) Fields().SetControlValue(*Field(QStringLiteral("PhaseEdit")), QString());
}

// A count of 2 enables lists 1 and 2 and disables 3 to 5; a count above 5 enables the five there
// are. The values and the actual load rows are not touched.
void TCurrTransFrm::EnableWindings(int32_t SecondaryCount) {
  for (int k = 1; k <= 5; ++k) SetCardRowEnabled(this, current_trans_rows::AccurName(k), k <= SecondaryCount);
}

// A picked type brings its currents, climatic execution and winding classes.
void TCurrTransFrm::TypePicked() {
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  // Clearing the type keeps the currents, classes and enabled lists as they were; just the type
  // data below is rebuilt.
  if (id > 0) {
    CurrentTransTypeRecord r;
    LoadCurrentTransTypeRecord(id, r);
    // Ordered by winding, so winding k is at index k - 1.
    const int32_t classes[] = {r.Accur_1_secondaryID, r.Accur_2_secondaryID, r.Accur_3_secondaryID,
                               r.Accur_4_secondaryID, r.Accur_5_secondaryID};
    Fields().SetControlValue(*Field(QStringLiteral("FloatEditInomPrim")), r.Inom_primary);
    Fields().SetControlValue(*Field(QStringLiteral("FloatEditInomSec")), r.Inom_secondary);
    Fields().SetControlValue(*Field(QStringLiteral("ClimaticAllocationEdit")), r.ClimaticAllocationID);
    // Windings beyond the type's count get 0, so that a class left from the previous type does not
    // stay behind in a disabled list. With a count of 2, lists 1 and 2 take the record's classes
    // and 3 to 5 take 0.
    for (int k = 1; k <= 5; ++k)
      Fields().SetControlValue(*Field(current_trans_rows::AccurName(k)), k <= r.SecondaryCount ? classes[k - 1] : 0);
    EnableWindings(r.SecondaryCount);
  }
  // Stands outside the condition so that a cleared type also drops the data of the one before it.
  RebuildTypical();
}

void TCurrTransFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  if (id <= 0) return;
  using R = CurrentTransTypeRecord;
  R r;
  LoadCurrentTransTypeRecord(id, r);
  // The arrays below hold five entries, so the count is clamped before it is used as a loop bound:
  // 7 becomes 5, and a negative count becomes 0 and lists no windings.
  const int n = std::clamp(r.SecondaryCount, 0, 5);
  // The unchecked cast relies on TypeEdit being declared as cckTreeCombo in kRows; the two have to
  // change together.
  Data.Main(QStringLiteral("Трансформатор тока: ") + static_cast<TTreeEdit*>(Control(QStringLiteral("TypeEdit")))->text());
  Data.Rows<R>(r, {{"U$_nom$~, кВ", &R::Unom},
                   {"U$_наибольшее рабочее$~, кВ", &R::U_max_work},
                   {"I$_nom$~ первичный, А", &R::Inom_primary},
                   {"I$_nom$~ вторичный, А", &R::Inom_secondary},
                   {"Категория внешней изоляции", &R::ExternIsolationCat},
                   {"I$_электродинамич.$~, кА", &R::I_Electrodynamic},
                   {"I$_термич. стойкости$~, кА", &R::I_Term},
                   {"t$_термич. стойкости$~, с", &R::t_Term}});
  Data.Integer(QStringLiteral("Количество вторичных обмоток"), n, 0, 5);
  Data.DictText(QStringLiteral("Климатическое исполнение и категория размещения"), QStringLiteral("DictClimaticAllocations"),
                QStringLiteral("ID"), QStringLiteral("Description"), r.ClimaticAllocationID);
  Data.Integer(QStringLiteral("Период поверки"), r.CheckPeriod, 0, 1000);
  const int32_t classes[] = {r.Accur_1_secondaryID, r.Accur_2_secondaryID, r.Accur_3_secondaryID, r.Accur_4_secondaryID,
                             r.Accur_5_secondaryID};
  const double loads[] = {r.LoadNom_1_secondary, r.LoadNom_2_secondary, r.LoadNom_3_secondary, r.LoadNom_4_secondary,
                          r.LoadNom_5_secondary};
  // Indexed in step with classes and loads; the three arrays must keep the same winding order.
  const int32_t limits[] = {r.LimitMultiplicity_1_secondary, r.LimitMultiplicity_2_secondary,
                            r.LimitMultiplicity_3_secondary, r.LimitMultiplicity_4_secondary,
                            r.LimitMultiplicity_5_secondary};
  // Groups class, rated load and multiplicity winding by winding, with k counted from 1 for the
  // captions and k - 1 for the arrays.
  for (int k = 1; k <= n; ++k) {
    Data.DictText(QStringLiteral("Класс точности %1 втор. обм.").arg(k), QStringLiteral("Справочник_классов_точности_тр_тока"),
                  QStringLiteral("Код_класса_точности_тр_тока"), QStringLiteral("Описание"), classes[k - 1]);
    Data.Number(QStringLiteral("Номинальная нагрузка %1 втор. обм.").arg(k), loads[k - 1]);
    Data.Integer(QStringLiteral("Предельная кратность %1 втор. обм. для защиты").arg(k), limits[k - 1], 0, 1000000);
  }
  Data.Rows<R>(r, {{"Масса, кг", &R::Weight}, {"Длина, мм", &R::Length}, {"Ширина, мм", &R::Width}, {"Высота, мм", &R::Height}});
  // One group per distinct class of the windings, by ascending id.
  std::set<int32_t> distinct;
  // Classes 4, 2, 4 over three windings leave 2 and 4, hence two groups. An id of 0 means no class
  // and adds none.
  for (int k = 0; k < n; ++k)
    if (classes[k] > 0) distinct.insert(classes[k]);
  for (int32_t accuracy : distinct) {
    using A = AccurCurrentTransRecord;
    A a;
    LoadAccurCurrentTransRecord(accuracy, a);
    Data.Main(QStringLiteral("Класс точности ") + a.Description);
    Data.Rows<A>(a, {{"Относит. точность при отн. токов 1%", &A::RelativePrecision_1},
                     {"Относит. точность при отн. токов 5%", &A::RelativePrecision_5},
                     {"Относит. точность при отн. токов 20%", &A::RelativePrecision_20},
                     {"Относит. точность при отн. токов 50%", &A::RelativePrecision_50},
                     {"Относит. точность при отн. токов 100%", &A::RelativePrecision_100},
                     {"Относит. точность при отн. токов 120%", &A::RelativePrecision_120}});
  }
}

}  // namespace tavex
