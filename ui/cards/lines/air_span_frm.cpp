/*
 * Drives the edit card of an overhead line span from a static table of rows that ties controls to
 * getters and setters of the span. The base card moves values through that table; the code here
 * adds what a table cannot say: pick buttons, the dispatch name, the rope's model and a wire grade
 * borrowed from the owning line piece. BeforeLoad must name the tree columns before the grades are
 * read, and AfterLoad fills the derived controls. PostFrame asks the same question about a
 * borrowed grade as AfterLoad does, so that what was only shown is not stored.
 */
#include "ui/cards/lines/air_span_frm.h"

#include <QAction>
#include <QLayout>
#include <QTreeWidget>

#include "controls/edits/text_edits.h"
#include "controls/trees/tree_edit.h"
#include "core/log/log.h"
#include "db/types/type_library.h"
#include "objects/typelib/lines_interfaces.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/fittings/fittings_list_page.h"
#include "ui/cards/base/type_tree.h"
#include "ui/cards/lines/line_choosers.h"

namespace tavex {

namespace air_span_rows {

using A = IPowerAirSpan;
constexpr double kMax = 1000000;

// The fittings page is the second page but the first custom one, so the constructor finds it at
// CustomPages[0]. A custom page put before it would shift that index.
const TCardFace kFace{"AirSpanFrm", 380, 420, {{"Общие данные", "CommonSheet"}, {"Арматура", "ArmatureSheet", cpkCustom}}};

TCardRow Number(const char* Caption, const char* Name, TCardGet Get, TCardSet Set) {
  return {.Caption = Caption, .Name = Name, .Kind = cckFloat, .Get = Get, .Set = Set, .Max = kMax};
}

// Rows without Get and Set, such as PowerLineEdit, take nothing from the span through the table;
// AfterLoad writes their text. The methods below look rows up by Name, so a row renamed here must
// be renamed there too.
const TCardRow kRows[] = {
    {.Caption = "Дисп. наименование линии:", .Name = "PowerLineEdit", .Kind = cckText},
    NameRow(0, "Номер:", "Необходимо указать номер пролета "),
    {.Caption = "Размещение в дереве:", .Name = "ParentLineEditBox", .Kind = cckObject,
     .Get = MemberGet<&IPowerObject::OwnerID>, .Set = MemberSet<&IPowerObject::SetOwnerID>,
     .Required = "Необходимо указать линию, которой принадлежит пролет"},
    {.Caption = "Опора 1:", .Name = "Support1Edit", .Kind = cckObject, .Get = MemberGet<&A::Support1ID>,
     .Set = MemberSet<&A::SetSupport1ID>, .Column = "Пролет.Код_опоры_1"},
    {.Caption = "Опора 2:", .Name = "Support2Edit", .Kind = cckObject, .Get = MemberGet<&A::Support2ID>,
     .Set = MemberSet<&A::SetSupport2ID>, .Column = "Пролет.Код_опоры_2"},
    Number("Длина, м:", "LengthEdit", MemberGet<&A::Length>, MemberSet<&A::SetLength>),
    Number("Провис, м:", "SagEdit", MemberGet<&A::Sag>, MemberSet<&A::SetSag>),
    Number("Габарит, м:", "GabaritEdit", MemberGet<&A::Gabarit>, MemberSet<&A::SetGabarit>),
    // Two levels up to the first blank (BeforeLoad).
    {.Caption = "Марка провода:", .Name = "ModelEdit", .Kind = cckTreeCombo, .Get = MemberGet<&A::WireTypeID>,
     .Set = MemberSet<&A::SetWireTypeID>, .Dict = pdWireModel, .Table = "Справочник_проводов", .Key = "Код_типа_провода",
     .Button = "WireTypeButton", .Hint = "Редактор справочника\r\nмарок провода", .Column = "Пролет.Код_типа_провода"},
    {.Caption = "Грозозащитный трос:", .Name = "PowerRopeEdit", .Kind = cckObject, .Get = MemberGet<&A::PowerRopeID>,
     .Set = MemberSet<&A::SetPowerRopeID>, .Column = "Пролет.Идентификатор_грозозащитного_троса"},
    {.Caption = "", .Name = "PowerRopeTypeEdit", .Kind = cckText},
    {.Caption = "Характеристика местности:", .Name = "TerritoryTypeComboEdit", .Kind = cckCombo,
     .Get = MemberGet<&A::TerritoryID>, .Set = MemberSet<&A::SetTerritoryID>, .Dict = pdTerritoryTypes,
     .Table = "Справочник_типов_местности", .Key = "Код_типа_местности", .Texts = "Наименование",
     .Button = "TerritoryTypeButton", .Hint = "Редактор справочника\r\nтипов местности",
     .Column = "Пролет.Характеристика_местности"},
    {.Caption = "Пересечения и переходы", .Name = "IsTransitionBox", .Kind = cckCheck,
     .Get = MemberGet<&A::IsTransition>, .Set = MemberSet<&A::SetIsTransition>},
    {.Caption = "", .Name = "ObstacleEdit", .Kind = cckText, .Get = MemberGet<&A::Obstacle>,
     .Set = MemberSet<&A::SetObstacle>},
    Number("Габарит пересечения, м:", "ObstacleGabaritEdit", MemberGet<&A::Obstacle_Gabarit>,
           MemberSet<&A::SetObstacle_Gabarit>),
    Number("Расстояние между проводами в фазе, cм:", "WireSpaceEdit", MemberGet<&A::WireSpace>,
           MemberSet<&A::SetWireSpace>),
    Number("Расстояние между дистанционными распорками, м:", "StrutSpaceEdit", MemberGet<&A::StrutSpace>,
           MemberSet<&A::SetStrutSpace>),
    {.Caption = "Особые условия эксплуатации:", .Name = "CommentEdit", .Kind = cckText,
     .Get = MemberGet<&IPowerObject::Comment>, .Set = MemberSet<&IPowerObject::SetComment>},
};

// The rope's model beside the ground wire box.
QString RopeModel(IPowerObject* Span, int32_t RopeID) {
  // The ComPtr must stay in scope while the raw rope pointer is used, as it holds the reference.
  // An id that yields no rope gives an empty string, which clears the box beside it.
  ComPtr<IPowerObject> o = ElementObject(Span, RopeID);
  auto* rope = dynamic_cast<IPowerRope*>(o.get());
  return rope ? rope->Model() : QString();
}

}  // namespace air_span_rows


TAirSpanFrm::TAirSpanFrm(QWidget* Owner) : TTableCard(QStringLiteral("TAirSpanFrm"), Owner, air_span_rows::kFace, air_span_rows::kRows, true) {
  // The page gets callbacks, not the span itself, so each call looks at the card's current object.
  // With no span the first returns an empty pointer; the second is true only once the object has a
  // positive id.
  FArmature = new TFittingsListPage(
      [this] {
        auto* span = dynamic_cast<IPowerAirSpan*>(DataObj());
        return span ? span->Armature() : ComPtr<IPowerInsulationPack>();
      },
      [this] { return DataObj() && DataObj()->Id() > 0; }, false);
  FWidgets.CustomPages[0]->layout()->addWidget(FArmature);
  for (const char* name : {"PowerLineEdit", "PowerRopeTypeEdit"})
    if (auto* edit = dynamic_cast<TComplexEdit*>(Control(QString::fromLatin1(name)))) edit->SetEditorEnabled(false);
  Field(QStringLiteral("IsTransitionBox"))->OnChange = [this] { UpdateObstacle(); };
  struct TButton {
    const char* Name;
    const char* Hint;
  };
  const TButton buttons[] = {{"ParentLineEditBox", "Выбор родительской линии либо участка"},
                             {"Support1Edit", "Выбор первой опоры"},
                             {"Support2Edit", "Выбор второй опоры"},
                             {"PowerRopeEdit", "Выбор грозозащитного троса"}};
  for (const TButton& b : buttons)
    if (auto* edit = dynamic_cast<TComplexEdit*>(Control(QString::fromLatin1(b.Name)))) {
      edit->SetButtonHint(QString::fromUtf8(b.Hint));
      edit->SetButtonKeyValue(0x73);  // F4
    }
  auto* parent = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("ParentLineEditBox")));
  parent->OnButtonClick = [this, parent](TCustomComplexEdit*) {
    if (DataObj() && ChooseLinePlace(parent, DataObj(), DataObj()->UnomID())) SetModified(true);
  };
  // The supports go into the object when chosen.
  for (int n = 1; n <= 2; ++n) {
    auto* box = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("Support%1Edit").arg(n)));
    box->OnButtonClick = [this, box, n](TCustomComplexEdit*) {
      auto* span = dynamic_cast<IPowerAirSpan*>(DataObj());
      if (!span || !PickLineObject(box, DataObj(), potSupport, QStringLiteral("Выбор опоры"))) return;
      n == 1 ? span->SetSupport1ID(ObjectTag(box)) : span->SetSupport2ID(ObjectTag(box));
      SetModified(true);
    };
  }
  auto* rope = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("PowerRopeEdit")));
  rope->OnButtonClick = [this, rope](TCustomComplexEdit*) {
    // Unlike the support buttons, this handler does not itself write the rope to the span, so the
    // model is looked up by the id in the box: span->PowerRopeID() could still name the former
    // rope.
    if (!PickLineObject(rope, DataObj(), potRopeSegment, QStringLiteral("Выбор грозозащитного троса"))) return;
    if (auto* model = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("PowerRopeTypeEdit"))))
      model->SetText(air_span_rows::RopeModel(DataObj(), ObjectTag(rope)));
    SetModified(true);
  };
}

// The ModelEdit row has no Texts in the table, so the columns have to be set here, before the tree
// is filled.
void TAirSpanFrm::BeforeLoad() { Field(QStringLiteral("ModelEdit"))->Source.Texts = TypeTreeColumns(ttsBlank); }

// Only -1 in the span means that it has no grade of its own. For example, a span with -1 under a
// piece of grade 7 gives 7; a span with grade 5 gives 0, and so does one with -1 held directly by
// a line, since its owner is then no potAirLinePiece.
int32_t TAirSpanFrm::PieceWireType() const {
  auto* span = dynamic_cast<IPowerAirSpan*>(DataObj());
  if (!span || span->WireTypeID() != -1) return 0;
  ComPtr<IPowerObject> owner = DataObj()->OwnerObject();
  auto* piece = owner && owner->ObjectTypeID() == potAirLinePiece ? dynamic_cast<IPowerAirLinePiece*>(owner.get())
                                                                  : nullptr;
  return piece ? piece->WireTypeID() : 0;
}

void TAirSpanFrm::AfterLoad() {
  IPowerObject* o = DataObj();
  auto* span = dynamic_cast<IPowerAirSpan*>(o);
  if (!span) return;
  // A span without a grade of its own under a line piece shows the piece's.
  const int32_t piece = PieceWireType();
  auto* model = dynamic_cast<TTreeEdit*>(Control(QStringLiteral("ModelEdit")));
  // The span itself holds -1, so the piece's grade is put into the combo for display. The row is
  // disabled along with it, because PostFrame would not store a pick made there.
  if (piece > 0) SelectTreeComboValue(model, piece);
  SetCardRowEnabled(this, QStringLiteral("ModelEdit"), piece <= 0);
  const QString dispatch =
      DispatchLineName(o, [span, o] { return span->GetParentLineObject(o->UnomID()); }, "TAirSpanFrm");
  dynamic_cast<TComplexEdit*>(Control(QStringLiteral("PowerLineEdit")))->SetText(dispatch);
  dynamic_cast<TComplexEdit*>(Control(QStringLiteral("PowerRopeTypeEdit")))->SetText(air_span_rows::RopeModel(o, span->PowerRopeID()));
  UpdateObstacle();
  FArmature->UpdateActions();
}

// Unchecked, the crossing's fields keep their values (the object stores
// them only for a crossing).
void TAirSpanFrm::UpdateObstacle() {
  // Reads the control, not the span, so a tick that is not yet saved already counts.
  const bool crossing = TCardFields::ControlValue(*Field(QStringLiteral("IsTransitionBox"))).toBool();
  SetCardRowEnabled(this, QStringLiteral("ObstacleEdit"), crossing);
  SetCardRowEnabled(this, QStringLiteral("ObstacleGabaritEdit"), crossing);
}

void TAirSpanFrm::ReloadExtraData() {
  ShowOwner(QStringLiteral("ParentLineEditBox"));
  Fields().SetControlValue(*Field(QStringLiteral("CommentEdit")), DataObj() ? DataObj()->Comment() : QString());
  TTableCard::ReloadExtraData();
}

// The grade is written only when the span has its own.
bool TAirSpanFrm::PostFrame() {
  TCardField* model = Field(QStringLiteral("ModelEdit"));
  // Puts the setter back on each way out, an exception included. The field outlives this call, and
  // a setter left null would keep later saves from storing a span's own grade.
  struct TRestore {
    TCardField* Field;
    decltype(TCardField::Set) Write;
    ~TRestore() { Field->Set = Write; }
  } restore{model, model->Set};
  // The combo now holds the piece's grade. Writing it would replace the span's -1, and the span
  // would no longer follow the piece when that grade changes.
  if (PieceWireType() > 0) model->Set = nullptr;
  return TTableCard::PostFrame();
}

// A first save may give the object the positive id that the fittings page asks for, so its actions
// are updated again once the base has saved.
void TAirSpanFrm::SaveButtonClick(QObject* Sender) {
  TTableCard::SaveButtonClick(Sender);
  FArmature->UpdateActions();
}

}  // namespace tavex
