/*
 * Shows and edits one line or line segment. A static row table ties controls to getters and, where
 * a value can be written directly, setters of the object; the constructor passes it to TTableCard
 * and then adds the buttons, pickers and lookups the table cannot express. After a load, AfterLoad
 * fits the visible rows and buttons to the object at hand. On a save, PostFrame checks voltage and
 * placement before the base class does its part, and turns the typed voltage into a class last.
 * The handlers reach the object through DataObj(), which may be null, so they test it at the
 * moment of use.
 */
#include "ui/cards/lines/power_line_frm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>

#include "controls/edits/numeric_edits.h"
#include "controls/edits/text_edits.h"
#include "core/images/tavex_images.h"
#include "db/dialect/dialect.h"
#include "db/services/database_services.h"
#include "db/types/type_library.h"
#include "objects/rows/rows.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_services.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/lines/line_choosers.h"
#include "ui/cards/protection/object_defences.h"

namespace tavex {

namespace power_line_rows {

using L = IPowerLine;
// Shared upper limit of the rows built by Number, both roubles and metres; the voltage row sets
// its own, 10000.
constexpr double kMax = 10000000;

// The position of a page here is the number used elsewhere: .Page in the rows, widget(0) and
// widget(2) in the constructor, setCurrentIndex(0) in PostFrame. Moving a page means changing all
// of these together.
const TCardFace kFace{"PowerLineFrm", 440, 372,
                      {{"Общие данные", "CommonSheet"},
                       {"Проектные величины", "ProjectSheet"},
                       {"Интегральные параметры", "TabSheet1"},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre}}};

// An editable number with both getter and setter, limited by kMax.
TCardRow Number(int Page, const char* Caption, const char* Name, TCardGet Get, TCardSet Set) {
  return {.Page = Page, .Caption = Caption, .Name = Name, .Kind = cckFloat, .Get = Get, .Set = Set, .Max = kMax};
}
// A display row on the page of integral parameters. It has no setter, so a value in the control
// has no way back into the object through the row.
TCardRow Shown(const char* Caption, const char* Name, TCardControlKind Kind, TCardGet Get) {
  return {.Page = 2, .Caption = Caption, .Name = Name, .Kind = Kind, .Get = Get};
}

// The rated voltage shown while the line has a class.
QVariant Unom(IPowerObject* o) {
  // Zero stands both for an object that is not a line and for a line without a class. PostFrame
  // relies on this: a 0 still in the field at save time means that no voltage was typed.
  auto* l = dynamic_cast<L*>(o);
  return l && o->UnomID() != 0 ? l->UnomValue() : 0.0;
}

// A row without .Set is either display only or written by other code here: BranchSupportEdit by
// its button handler, UnomEdit by PostFrame through the voltage class, AddressEdit through
// HookAddressEdit. The names are looked up as strings by the methods below and in kRecomputed, so
// a renamed row must be renamed there too.
const TCardRow kRows[] = {
    {.Caption = "Тип участка", .Name = "SegmentTypeEdit", .Kind = cckCombo, .Get = MemberGet<&L::SegmentTypeID>,
     .Set = MemberSet<&L::SetSegmentTypeID>, .Dict = pdLineSegmentType, .Table = "Спр_типов_участков", .Key = "Код_типа_участка",
     .Texts = "Описание", .Button = "SegmentTypeButton", .Hint = "Редактор справочника\r\n типов участков",
     .Column = "Линия.Код_типа_участка"},
    NameRow(0, "Наименование линии:", "Необходимо указать наименование "),
    {.Caption = "Размещение в дереве:", .Name = "ParentLineEditBox", .Kind = cckObject,
     .Get = MemberGet<&IPowerObject::OwnerID>, .Set = MemberSet<&IPowerObject::SetOwnerID>},
    {.Caption = "Дисп. наименование линии:", .Name = "PowerLineEdit", .Kind = cckObject, .Get = MemberGet<&L::DispLineID>,
     .Set = MemberSet<&L::SetDispLineID>, .Column = "Линия.Номер_диспетчерской_линии"},
    {.Caption = "Номер отпаечной опоры:", .Name = "BranchSupportEdit", .Kind = cckObject,
     .Get = MemberGet<&L::SupportBranchID>, .Column = "Линия.Номер_отпаечной_опоры"},
    {.Caption = "U$_nom$~, кВ:", .Name = "UnomEdit", .Kind = cckFloat, .Get = &Unom, .Max = 10000},
    {.Caption = "Примечания:", .Name = "CommentEdit", .Kind = cckText, .Get = MemberGet<&IPowerObject::Comment>,
     .Set = MemberSet<&IPowerObject::SetComment>},
    {.Caption = "Номер документа:", .Name = "DocNoEdit", .Kind = cckText, .Get = MemberGet<&IPowerObject::DocumentNo>,
     .Set = MemberSet<&IPowerObject::SetDocumentNo>},
    {.Caption = "Дата:", .Name = "DocDateEdit", .Kind = cckDate, .Get = MemberGet<&IPowerObject::DocumentDate>,
     .Set = MemberSet<&IPowerObject::SetDocumentDate>, .Flags = crOptional},
    Number(0, "Балансовая стоимость, руб.:", "BalanceValueEdit", MemberGet<&IPowerObject::BalanceValue>,
           MemberSet<&IPowerObject::SetBalanceValue>),
    {.Caption = "Адрес:", .Name = "AddressEdit", .Kind = cckObject},
    Number(1, "R, Ом:", "RProjEdit", MemberGet<&L::ProjectR>, MemberSet<&L::SetProjectR>),
    Number(1, "Х, Ом:", "XProjEdit", MemberGet<&L::ProjectX>, MemberSet<&L::SetProjectX>),
    Number(1, "Длина, м:", "LenProjEdit", MemberGet<&L::ProjectLength>, MemberSet<&L::SetProjectLength>),
    Number(1, "Расчетного весового, м:", "LengthWeightEdit", MemberGet<&L::LengthWeight>, MemberSet<&L::SetLengthWeight>),
    Number(1, "Расчетного ветрового, м:", "LengthWindEdit", MemberGet<&L::LengthWind>, MemberSet<&L::SetLengthWind>),
    Number(1, "Габаритного, м:", "LengthOverallEdit", MemberGet<&L::LengthOverall>, MemberSet<&L::SetLengthOverall>),
    {.Page = 1, .Caption = "Код климатической категории по ветру:", .Name = "WindConditionsEdit", .Kind = cckInteger,
     .Get = MemberGet<&L::WindConditions>, .Set = MemberSet<&L::SetWindConditions>},
    {.Page = 1, .Caption = "Код климатической категории по гололеду:", .Name = "IceConditionsEdit",
     .Kind = cckInteger, .Get = MemberGet<&L::IceConditions>, .Set = MemberSet<&L::SetIceConditions>},
    {.Page = 1, .Caption = "Особые условия:", .Name = "SpecialConditionsEdit", .Kind = cckText,
     .Get = MemberGet<&L::SpecialConditions>, .Set = MemberSet<&L::SetSpecialConditions>,
     .Column = "Линия.Особые_условия"},
    Shown("R, Ом:", "REdit", cckFloat, MemberGet<&L::R>),
    Shown("Х, Ом:", "XEdit", cckFloat, MemberGet<&L::X>),
    Shown("g, мкСм:", "gEdit", cckFloat, MemberGet<&L::g>),
    Shown("b, мкСм:", "bEdit", cckFloat, MemberGet<&L::b>),
    Shown("Длина, км:", "LenEdit", cckFloat, MemberGet<&L::Length>),
    Shown("Imax лето, А:", "ImaxSummerEdit", cckFloat, MemberGet<&L::Imax>),
    Shown("Imax зима, А:", "ImaxWinterEdit", cckFloat, MemberGet<&L::ImaxW>),
    Shown("Число отрезков ВЛЭП:", "AirLinePieceEdit", cckInteger, MemberGet<&L::AirLinePieceCount>),
    Shown("Число кабелей:", "CablesCountEdit", cckInteger, MemberGet<&L::CableCount>),
    Shown("Кол-во отпаек (ответвлений):", "BranchesCountEdit", cckInteger, MemberGet<&L::BranchesCount>),
    Shown("Длина кабельного участка ЛЭП, км:", "LenCablePieceEdit", cckFloat, MemberGet<&L::LengthCable>),
    Shown("Длина воздушного участка ЛЭП, км:", "LenAirLinePieceEdit", cckFloat, MemberGet<&L::LengthAirLinePiece>),
    Shown("Количество пролетов:", "SpanCountEdit", cckInteger, MemberGet<&L::SpanCount>),
    Shown("Количество опор:", "SupportCountEdit", cckInteger, MemberGet<&L::SupportCount>),
    Shown("Отпаечные опоры:", "BranchesSupportsEdit", cckText, MemberGet<&L::BranchesSupports>),
};

// Refilled by "Обновить параметры" (all but the branch count).
const char* const kRecomputed[] = {"AirLinePieceEdit", "CablesCountEdit", "LenEdit", "SpanCountEdit",
                                   "SupportCountEdit", "LenAirLinePieceEdit", "LenCablePieceEdit", "ImaxSummerEdit",
                                   "ImaxWinterEdit", "REdit", "XEdit", "gEdit", "bEdit", "BranchesSupportsEdit"};

}  // namespace power_line_rows

// Lets the server function decide and reads its single result column. The schema prefix and the
// FROM tail come from the dialect, so one statement serves the different databases; the two ids
// travel as bound parameters.
bool LineBelongsTo(int32_t LineID, int32_t DispatchLineID) {
  std::shared_ptr<const TSQLDialect> d = SQLDialect();
  TRowsQuery q;
  // Declared after the query because locals are destroyed in reverse order: the guard must go
  // while the query it refers to still exists.
  TQueryGuard close{q};
  OpenRows(q,
           QStringLiteral("SELECT ") + d->SQLFuncSchema + QStringLiteral("BelongsToObj(:Line, :Dispatch) AS Res") +
               d->SQLFromDual,
           {{QStringLiteral("Line"), LineID}, {QStringLiteral("Dispatch"), DispatchLineID}});
  // The end test has to come first, since without a row there is no field to read. No row counts
  // as not belonging.
  return !q.Eof() && q.FieldByName(QStringLiteral("Res")).AsBoolean();
}

// Runs a database query at each call. The type matters only when the answer is yes; for a line
// outside the dispatch line even potUnknown gives the same 198.
int32_t DispatchLineImage(int32_t LineID, int32_t DispatchLineID, PowerObjectTypesConstants DispatchLineType) {
  return LineBelongsTo(LineID, DispatchLineID) ? GetObjectTypeImageIndex(DispatchLineType) : 198;
}

// The base constructor has to come first with the row table, because the body looks the controls
// up by name.
TPowerLineFrm::TPowerLineFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TPowerLineFrm"), Owner, power_line_rows::kFace, power_line_rows::kRows, true) {
  // Results of a calculation are not typed in: editing and arrows are switched off. A control that
  // is not a TCustomComplexEdit is skipped.
  for (const char* name : power_line_rows::kRecomputed)
    if (auto* edit = dynamic_cast<TCustomComplexEdit*>(Control(QString::fromLatin1(name)))) {
      edit->SetEditorEnabled(false);
      edit->SetArrowsShow(false);
    }
  // Disabled separately because it is missing from kRecomputed: putting it there would also make
  // the recompute button refresh it.
  dynamic_cast<TCustomComplexEdit*>(Control(QStringLiteral("BranchesCountEdit")))->SetEditorEnabled(false);
  auto* recompute = new QPushButton(QStringLiteral("Обновить параметры"), this);
  recompute->setObjectName(QStringLiteral("RecomputeParamsBtn"));
  AddBelowCardRows(PageControl()->widget(2), recompute);
  QObject::connect(recompute, &QPushButton::clicked, this, [this] { RecomputeParamsBtnClick(); });
  FFromScheme = new QPushButton(QStringLiteral("Взять данные по отрезкам из TavexKorvel"), this);
  FFromScheme->setObjectName(QStringLiteral("GetFromSchemeButton"));
  AddBelowCardRows(PageControl()->widget(0), FFromScheme);
  FTopology = new QPushButton(QStringLiteral("Рассчитать топологию..."), this);
  FTopology->setObjectName(QStringLiteral("TopologyBtn"));
  FDefences = new QPushButton(QStringLiteral("УРЗА..."), this);
  FDefences->setObjectName(QStringLiteral("DefencesButton"));
  // Index 1 puts the topology button second in the button row, while the defences button goes to
  // the end.
  FWidgets.Buttons->insertWidget(1, FTopology);
  FWidgets.Buttons->addWidget(FDefences);
  QObject::connect(FTopology, &QPushButton::clicked, this, [this] {
    if (DataObj()) CardWindows().CalculateLineTopology(DataObj());
  });
  // Checks for an object but not for a stored one; that an unsaved line cannot get here rests on
  // UpdateButtons disabling the button.
  QObject::connect(FFromScheme, &QPushButton::clicked, this, [this] {
    if (DataObj()) CardWindows().ImportLinePieces(DataObj());
  });
  QObject::connect(FDefences, &QPushButton::clicked, this, [this] {
    // An object without a positive id is not stored yet. UpdateButtons disables the button under
    // the same condition.
    if (DataObj() && DataObj()->Id() > 0) ShowObjectDefences(DataObj());
  });
  // Written into the object at once.
  for (const char* name : {"SegmentTypeEdit", "CommentEdit", "BalanceValueEdit"})
    if (TCardField* f = Field(QString::fromLatin1(name)))
      f->OnChange = [this, f] {
        // Writing at once matters for the comment and the balance value: ReloadExtraData fills
        // both controls from the object again, so input still waiting in the control would be lost
        // there. The handler keeps a plain pointer to the field, which must therefore stay at its
        // address.
        if (DataObj() && f->Set) f->Set(DataObj(), TCardFields::ControlValue(*f));
      };
  auto* dispatch = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("PowerLineEdit")));
  dispatch->SetButtonHint(QStringLiteral("Выбор диспетчерской линии"));
  dispatch->OnButtonClick = [this, dispatch](TCustomComplexEdit*) {
    // The voltage class narrows the choice of lines. The pick stays in the control, and the row's
    // setter carries it to the object; a picker that returns false leaves the card unmodified.
    if (DataObj() && ChooseLinePlace(dispatch, DataObj(), DataObj()->UnomID())) SetModified(true);
  };
  auto* parent = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("ParentLineEditBox")));
  parent->SetButtonHint(QStringLiteral("Выбор родительской линии либо участка"));
  parent->OnButtonClick = [this, parent](TCustomComplexEdit*) {
    if (DataObj() && ChooseLinePlace(parent, DataObj(), DataObj()->UnomID())) SetModified(true);
  };
  // The branch support goes into the object when picked.
  auto* branch = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("BranchSupportEdit")));
  branch->SetButtonHint(QStringLiteral("Выбор отпаечной опоры"));
  branch->OnButtonClick = [this, branch](TCustomComplexEdit*) {
    auto* line = dynamic_cast<IPowerLine*>(DataObj());
    // The order of the tests keeps the picker from opening for an object that is not a line. A
    // cancelled pick returns before the object is touched.
    if (!line || !PickLineObject(branch, DataObj(), potSupport, QStringLiteral("Выбор опоры"))) return;
    // The row has no setter, so this is where the picked support reaches the object; the picker
    // has left its id in the control's tag.
    line->SetSupportBranchID(ObjectTag(branch));
    SetModified(true);
  };
  // The address is asked for through a function rather than passed once, because no object is
  // loaded yet while the constructor runs. An object that is not a line yields a null address.
  HookAddressEdit(QStringLiteral("AddressEdit"), [this] {
    auto* line = dynamic_cast<IPowerLine*>(DataObj());
    return line ? ComPtr<IBaseAddress>(line->Address().get()) : ComPtr<IBaseAddress>();
  });
}

// False without an object, so an empty card is laid out as that of a line.
bool TPowerLineFrm::Segment() const { return DataObj() && DataObj()->ObjectTypeID() == potLineSegment; }

void TPowerLineFrm::InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) {
  TTableCard::InitFrame(ObjDataForm, Obj, Enabled);
  // Brings the first page forward for each object, whichever page was open before.
  PageControl()->setCurrentIndex(0);
}

// Segment rows, topology button, name label and voltage row are set in both directions, so a line
// shown after a segment inherits nothing from it.
void TPowerLineFrm::AfterLoad() {
  const bool segment = Segment();
  SetCardRowVisible(this, QStringLiteral("SegmentTypeEdit"), segment);
  SetCardRowVisible(this, QStringLiteral("BranchSupportEdit"), segment);
  FTopology->setVisible(!segment);
  if (auto* label = findChild<QLabel*>(QStringLiteral("NameEditLabel")))
    label->setText(segment ? QStringLiteral("Наименование участка:") : QStringLiteral("Наименование линии:"));
  // The voltage can be given only while the line has no class; the
  // placement is shown when the save asks for it.
  const bool noClass = DataObj() && DataObj()->UnomID() == 0;
  SetCardRowVisible(this, QStringLiteral("UnomEdit"), noClass);
  // Hidden even when no owner is set; PostFrame reveals the row if the user agrees to choose one.
  SetCardRowVisible(this, QStringLiteral("ParentLineEditBox"), false);
  // The dispatch line's button tells whether the line belongs to it.
  auto* line = dynamic_cast<IPowerLine*>(DataObj());
  const int32_t dispatch = line ? line->DispLineID() : 0;
  // Ids start at 1; 0 means no dispatch line, or an object that is not a line, and needs neither
  // the lookup nor the query.
  if (dispatch >= 1) {
    ComPtr<IPowerObject> d = ElementObject(DataObj(), dispatch);
    // A dispatch line that cannot be found passes potUnknown, so the image is still determined.
    // The index is kept in the field for DispatchImage() even if no picture exists for it.
    FDispatchImage = DispatchLineImage(DataObj()->Id(), dispatch, d ? d->ObjectTypeID() : potUnknown);
    const QImage image = GetTavexSmallImages().Image(FDispatchImage);
    if (auto* edit = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("PowerLineEdit"))); edit && !image.isNull())
      edit->SetButtonBitmap(QPixmap::fromImage(image.scaled(15, 14)));
  }
  UpdateButtons();
}

// Both actions need a row in the database, which a positive id stands for. Called after a load and
// again after a save, when a new line may have received its id.
void TPowerLineFrm::UpdateButtons() {
  const bool stored = DataObj() && DataObj()->Id() > 0;
  FFromScheme->setEnabled(stored);
  FDefences->setEnabled(stored);
}

// Recalculates in the object first and then copies the results to the controls. Each name in
// kRecomputed belongs to a row with a getter, which is why f->Get is called untested.
void TPowerLineFrm::RecomputeParamsBtnClick() {
  auto* line = dynamic_cast<IPowerLine*>(DataObj());
  if (!line) return;
  line->RecomputeParams();
  for (const char* name : power_line_rows::kRecomputed)
    if (TCardField* f = Field(QString::fromLatin1(name))) Fields().SetControlValue(*f, f->Get(DataObj()));
}

void TPowerLineFrm::ReloadExtraData() {
  // Recalculated before the controls are filled and the base class reloads, so that later reads of
  // the object find current values.
  if (auto* line = dynamic_cast<IPowerLine*>(DataObj())) line->RecomputeParams();
  ShowOwner(QStringLiteral("ParentLineEditBox"));
  for (const char* name : {"BalanceValueEdit", "CommentEdit"})
    if (TCardField* f = Field(QString::fromLatin1(name))) Fields().SetControlValue(*f, f->Get(DataObj()));
  TTableCard::ReloadExtraData();
}

// Checks in a fixed order: name, voltage, placement, then the base class. Returning false stops
// the save. Example: a new line with class 0 and 35 typed passes the voltage check, and once the
// base class has accepted, KVToVoltageClass(35) becomes its class; with the field at 0 it is
// refused.
bool TPowerLineFrm::PostFrame() {
  IPowerObject* o = DataObj();
  if (!o) return false;
  const double kv = TCardFields::ControlValue(*Field(QStringLiteral("UnomEdit"))).toDouble();
  // Page first, then the row, then the focus: the row may be hidden, and a hidden control cannot
  // take the input. Returns false so that a caller can return its result directly.
  auto refuse = [this](const QString& Name) {
    PageControl()->setCurrentIndex(0);
    SetCardRowVisible(this, Name, true);
    Control(Name)->setFocus();
    return false;
  };
  if (TCardFields::ControlValue(*Field(QStringLiteral("NameEdit"))).toString().isEmpty())
    return TTableCard::PostFrame();  // the name's own refusal
  // A line that already has a class passes whatever the field holds, because its voltage row is
  // hidden.
  if (o->UnomID() == 0 && kv == 0) {
    ui::MessageDlg(QStringLiteral("Необходимо указать номинальное напряжение линии "), ui::mtError, ui::mbOKOnly);
    return refuse(QStringLiteral("UnomEdit"));
  }
  // The question is asked only when no owner is chosen. "Да" stops the save and reveals the row;
  // "Нет" lets the line be saved without an owner.
  if (ObjectTag(Control(QStringLiteral("ParentLineEditBox"))) < 1 &&
      ui::MessageDlg(QStringLiteral("Как правило, линии входят в состав сетей.\nДля повышения упорядоченности "
                                    "рекомендуется\nуказать, в состав каких сетей входит линия.\nДля этого нажмите "
                                    "\"Да\" и выберите нужную сеть.\nЕсли линия не входит в состав сетей, нажмите "
                                    "\"Нет\""),
                     ui::mtWarning, ui::mbYesNo) == ui::mrYes)
    return refuse(QStringLiteral("ParentLineEditBox"));
  if (!TTableCard::PostFrame()) return false;
  // Set only after the base class has accepted. A refused save thus leaves the class at 0, and the
  // voltage check still applies at the next attempt.
  if (o->UnomID() == 0) o->SetUnomID(KVToVoltageClass(kv));
  return true;
}

void TPowerLineFrm::SaveButtonClick(QObject* Sender) {
  // The base class saves first, as the buttons depend on the id the save may bring.
  TTableCard::SaveButtonClick(Sender);
  UpdateButtons();
}

}  // namespace tavex
