#include "ui/cards/cells/cell_frm.h"

#include <QHBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLayout>
#include <QVBoxLayout>

#include "controls/edits/date_time_edits.h"
#include "controls/inspector/property_tree.h"
#include "controls/trees/tree_edit.h"
#include "core/log/log.h"
#include "core/text/number_text.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/cells_interfaces.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/type_tree.h"
#include "ui/cards/base/typical_data.h"
#include "ui/cards/cells/busbar_pages.h"

namespace tavex {

namespace cell_rows {

using C = IPowerCell;

const TCardFace kFace{"CellFrm", 267, 246,
                      {{"Общие", "CommonSheet"}, {"Ошиновка", "BusSheet", cpkCustom}, {"Изоляция", "InsulSheet", cpkCustom}}};

QVariant CreationDate(IPowerObject* o) { return o->Id() > 0 ? QVariant(double(o->GetCreationDate())) : QVariant(0.0); }

const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Номер:", .Name = "NumberEdit", .Kind = cckInteger, .Get = MemberGet<&C::CellNumber>,
     .Set = MemberSet<&C::SetCellNumber>},
    // Filter and levels follow the cell's class and the server (BeforeLoad).
    {.Caption = "Тип ячейки:", .Name = "TypeEdit", .Kind = cckTreeCombo, .Get = MemberGet<&C::CellTypeID>,
     .Set = MemberSet<&C::SetCellTypeID>, .Required = "Необходимо указать тип ", .Dict = pdCellType,
     .Table = "Справочник_типов_ячеек", .Key = "Код_типа_ячейки", .Order = "Unom_max, Описание",
     .Button = "CellTypeButton", .Hint = "Редактор справочника\r\nтипов ячеек", .Flags = crTypical,
     .Column = "Ячейка.Код_типа_ячейки"},
    {.Caption = "Назначение:", .Name = "PurposeEdit", .Kind = cckCombo, .Get = MemberGet<&C::CellPurposeID>,
     .Set = MemberSet<&C::SetCellPurposeID>, .Dict = pdCellPurpose, .Table = "Справочник_назначений_ячеек",
     .Key = "Код_назначения_ячейки", .Texts = "Описание", .Button = "CellPurposeButton",
     .Hint = "Редактор справочника\r\nназначений ячеек", .Column = "Ячейка.Код_назначения_ячейки"},
    {.Caption = "Завод-изготовитель:", .Name = "FactoryEdit", .Kind = cckCombo, .Get = MemberGet<&C::FactoryID>,
     .Set = MemberSet<&C::SetFactoryID>, .Dict = pdMnfFactory, .Table = "Справочник_заводов_изготовителей", .Key = "Код_завода",
     .Texts = "Наименование", .Button = "FactoryButton", .Hint = "Редактор справочника\r\nзаводов-изготовителей",
     .Column = "Ячейка.Код_завода"},
    {.Caption = "Заводской номер:", .Name = "FactoryNoEdit", .Kind = cckText, .Get = MemberGet<&C::FactoryNumber>,
     .Set = MemberSet<&C::SetFactoryNumber>, .Column = "Ячейка.Заводской_номер"},
    {.Caption = "Iном, А:", .Name = "feInom", .Kind = cckFloat, .Get = MemberGet<&C::Inom>, .Set = MemberSet<&C::SetInom>,
     .Max = 1000000, .Flags = crOptional},
    {.Caption = "Дата изготовления:", .Name = "BuildDateEdit", .Kind = cckDate, .Get = MemberGet<&C::MadeDate>,
     .Set = MemberSet<&C::SetMadeDate>, .Flags = crOptional},
    // Shown only, never written.
    {.Caption = "Дата ввода в эксплуатацию:", .Name = "StartUpDateEdit", .Kind = cckDate, .Get = &CreationDate,
     .Flags = crOptional},
};

}  // namespace cell_rows

int32_t CellVoltageClass(IPowerObject* Cell) {
  try {
    ComPtr<IPowerObject> owner = Cell ? Cell->OwnerObject() : ComPtr<IPowerObject>();
    if (!owner) throw Exception(QStringLiteral("Объект-владелец не найден"));
    int32_t unom = owner->UnomID();
    if (unom == 0) {
      ComPtr<IPowerObject> upper = owner->OwnerObject();
      unom = upper ? upper->UnomID() : 0;
    }
    if (unom == 0) throw Exception(QStringLiteral("Класс напряжения ячейки и двух родительских объектов неизвестен"));
    return unom;
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("Не удалось определить класс напряжения ячейки: %1 (%2) ")
                   .arg(QString::fromUtf8(e.what()), QStringLiteral("Exception")));
    return 0;
  }
}

TCellFrm::TCellFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TCellFrm"), Owner, cell_rows::kFace, cell_rows::kRows, false) {
  auto cell = [this]() { return dynamic_cast<IPowerCell*>(DataObj()); };
  auto stored = [this]() { return DataObj() && DataObj()->Id() > 0; };
  FBuses = new TBusesPage([cell] { return cell() ? cell()->Buses() : ComPtr<IPowerBuses>(); }, stored);
  FInsul = new TInsulatorsPage([cell] { return cell() ? cell()->Insulators() : ComPtr<IPowerInsulationPack>(); },
                               stored);
  FWidgets.CustomPages[0]->layout()->addWidget(FBuses);
  FWidgets.CustomPages[1]->layout()->addWidget(FInsul);
  FBuses->List()->setColumnWidth(1, 158);
  // The typical data of the type, below the fields of the first page.
  auto* group = new QGroupBox(QStringLiteral("Типовые данные"), this);
  auto* l = new QVBoxLayout(group);
  FWidgets.PropList = new TPropertyTree(group);
  FWidgets.PropList->setObjectName(QStringLiteral("PropList"));
  FWidgets.PropList->SetParamWidth(203);
  l->addWidget(FWidgets.PropList);
  if (auto* grid = dynamic_cast<QGridLayout*>(Control(QStringLiteral("NameEdit"))->parentWidget()->layout()))
    grid->addWidget(group, grid->rowCount(), 0, 1, 3);
  if (auto* start = dynamic_cast<TCustomDateTimeEdit*>(Control(QStringLiteral("StartUpDateEdit"))))
    start->SetEditorEnabled(false);
}

void TCellFrm::InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) {
  FUnomID = CellVoltageClass(Obj.get());
  TTableCard::InitFrame(ObjDataForm, Obj, Enabled);
}

void TCellFrm::BeforeLoad() {
  TCardField* type = Field(QStringLiteral("TypeEdit"));
  type->Source.Texts = TypeTreeColumns();
  type->Source.Filter = VoltageClassSQLRange(FUnomID, QStringLiteral("Unom_max/1000"));
}

void TCellFrm::AfterLoad() {
  IPowerObject* o = DataObj();
  // A new cell of a known class starts as a connection of its voltage.
  if (o && o->Id() < 1 && FUnomID >= 1) {
    auto* tree = static_cast<TTreeEdit*>(Control(QStringLiteral("TypeEdit")));
    const QString kv = QString::number(VoltageClassToKV(FUnomID), 'g', 15).replace(QLatin1Char('.'),
                                                                                   LocaleDecimalSeparator());
    const QString name = QStringLiteral("Присоединение ") + kv + QStringLiteral(" кВ");
    tree->TreeView()->clearSelection();
    tree->TreeView()->setCurrentItem(nullptr);
    SelectTreeComboValue(tree, 0, name);
    if (tree->text() != name) tree->SetText(QString());
  }
  // After the type button the tree offers higher classes too.
  Field(QStringLiteral("TypeEdit"))->Source.Filter =
      VoltageClassSQLLowerBound(FUnomID, QStringLiteral("Unom_max/1000"));
  UpdateButtons();
}

void TCellFrm::SaveButtonClick(QObject* Sender) {
  TTableCard::SaveButtonClick(Sender);
  UpdateButtons();
}

void TCellFrm::UpdateButtons() {
  FBuses->UpdateActions();
  FInsul->UpdateActions();
}

void TCellFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  if (id <= 0) return;
  using R = CellTypeRecord;
  R r;
  LoadCellTypeRecord(id, r);
  Data.Main(QStringLiteral("Ячейка: ") + static_cast<TTreeEdit*>(Control(QStringLiteral("TypeEdit")))->text());
  Data.Rows<R>(r, {{"Тип", &R::CellType},
                   {"U$_nom max$~, В", &R::UnomMax},
                   {"Количество присоединений", &R::ConnectionCount, 0, 20},
                   {"I$_главных цепей$~, А", &R::I_MainCircuit},
                   {"I$_электродинамич. стойк.$~, кА", &R::I_Electrodynamic},
                   {"I$_термич. стойк.$~,кА", &R::I_Term},
                   {"t$_термич. стойк.$~, с", &R::t_Term},
                   {"I$_nom отключения$~, кА", &R::Inom_Tripping},
                   {"I$_nom_min присоедин.$~, А", &R::Inom_Connection_Min},
                   {"I$_nom_max присоедин.$~, А", &R::Inom_Connection_Max},
                   {"Ширина, мм", &R::Width},
                   {"Глубина, мм", &R::Depth},
                   {"Высота, мм", &R::Height},
                   {"Масса, кг", &R::Weight}});
}

}  // namespace tavex
