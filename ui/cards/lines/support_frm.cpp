/*
 * Builds the card of a line support from a table of rows and adds the behaviour the table can't
 * express. Loading runs from the type list's filter through the field values to the enabling of
 * dependent rows; a pick of another type presets the fields that follow from it. Saving lets the
 * base card write the rows to the object, then clears the parts that no longer apply and stores
 * the circuit lines. The parent line is the shared key: its voltage class limits the types
 * offered, the line choosers and the dispatch line shown.
 */
#include "ui/cards/lines/support_frm.h"

#include <QBuffer>
#include <QLayout>
#include <QPainter>
#include <QTreeWidgetItemIterator>

#include "controls/drawing/metafile.h"
#include "controls/edits/text_edits.h"
#include "controls/properties/picture_reader.h"
#include "controls/trees/tree_edit.h"
#include "core/log/log.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/services/database_services.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/lines_interfaces.h"
#include "plugin/core/power_services.h"
#include "platform/ui/dialogs.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/typical_data.h"
#include "ui/cards/lines/line_choosers.h"
#include "ui/cards/lines/support_fittings_page.h"

namespace tavex {

namespace support_rows {

using S = IPowerSupport;

// Rows with .Page = 1 go to the second page here, so pages can't be reordered without changing
// kRows. InsulPage is the one custom page, which the constructor fills as CustomPages[0].
const TCardFace kFace{"SupportFrm", 380, 420,
                      {{"Общие данные", "CommonSheet"},
                       {"Характеристики", "DescSheet"},
                       {"Изоляторы", "InsulPage", cpkCustom},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre},
                       {"Типовые данные", "TypeSheet", cpkTypical}}};

// The spelling must equal the literals in TMaterial: Write compares the whole text, and an item
// that differs would never reach the object.
const char* const kMaterials = "дерево;железобетон";

// A material by its code (1, 2) as the combo's text, and back; a text that
// is neither leaves the stored code.
template <int32_t (S::*Get)(), void (S::*Put)(int32_t)>
struct TMaterial {
  // Code 2 gives "железобетон"; 0, an unknown code or an object that is not a support gives an
  // empty text.
  static QVariant Text(IPowerObject* o) {
    auto* s = dynamic_cast<S*>(o);
    const int32_t code = s ? (s->*Get)() : 0;
    return code == 1 ? QStringLiteral("дерево") : code == 2 ? QStringLiteral("железобетон") : QString();
  }
  static void Write(IPowerObject* o, const QVariant& v) {
    auto* s = dynamic_cast<S*>(o);
    if (!s) return;
    if (v.toString() == QStringLiteral("дерево")) (s->*Put)(1);
    if (v.toString() == QStringLiteral("железобетон")) (s->*Put)(2);
  }
};
using TStubs = TMaterial<&S::StubMaterial, &S::SetStubMaterial>;
using TKnees = TMaterial<&S::KneeMaterial, &S::SetKneeMaterial>;

// The stored clearance, or the type's height while none is stored.
QVariant VerticalGabarit(IPowerObject* o) {
  // Zero means "not stored": with a stored 0 and a type height of 12.5 the field shows 12.5, with
  // a stored 9 it shows 9.
  auto* s = dynamic_cast<S*>(o);
  if (!s) return 0.0;
  return s->VerticalGabarit() != 0 ? s->VerticalGabarit() : s->SupportType().Height;
}

// These rows have no Set on purpose: which circuit lines may be stored depends on the type's
// circuit count, so PostFrame writes them.
TCardRow CircuitRow(const char* Caption, const char* Name, TCardGet Get, const char* Column) {
  return {.Caption = Caption, .Name = Name, .Kind = cckObject, .Get = Get, .Column = Column};
}

// The methods below find fields and controls by .Name, and many dereference the result of Field()
// unchecked, so a renamed row must be renamed there too. Rows without .Set are not written from
// the table: AfterLoad fills PowerLineEdit, AngleBox shows what the object derives, and the
// circuit boxes are stored in PostFrame.
const TCardRow kRows[] = {
    {.Caption = "Дисп. наименование линии:", .Name = "PowerLineEdit", .Kind = cckText},
    NameRow(0, "Номер опоры:", "Необходимо указать номер опоры "),
    // Filtered by the parent line's class (BeforeLoad); the user's pick runs TypeEditChange.
    {.Caption = "Тип опоры:", .Name = "SupportTypeEdit", .Kind = cckTreeCombo, .Get = MemberGet<&S::SupportTypeID>,
     .Set = MemberSet<&S::SetSupportTypeID>, .Required = "Необходимо указать тип опоры ", .Dict = pdSupportType,
     .Table = "Справочник_видов_опор", .Key = "Код_вида_опоры", .Texts = "Описание", .Button = "SupportTypeButton",
     .Hint = "Редактор справочника\r\nвидов опор", .Column = "Опора.Код_вида_опоры"},
    {.Caption = "Размещение в дереве:", .Name = "ParentLineEditBox", .Kind = cckObject, .Get = MemberGet<&S::LineID1>,
     .Set = MemberSet<&S::SetLineID1>, .Required = "Необходимо указать линию, которой принадлежит опора",
     .Column = "Опора.Код_линии_1"},
    CircuitRow("Левая цепь:", "LeftCircuitEditBox", MemberGet<&S::LeftCircuitLineID>, "Опора.Код_линии_левой_цепи"),
    CircuitRow("Правая цепь:", "RightCircuitEditBox", MemberGet<&S::RightCircuitLineID>, "Опора.Код_линии_правой_цепи"),
    CircuitRow("Средняя цепь:", "MiddleCircuitEditBox", MemberGet<&S::MiddleCircuitLineID>,
               "Опора.Код_линии_средней_цепи"),
    {.Caption = "Марка стойки:", .Name = "PostTypeComboBox", .Kind = cckCombo, .Get = MemberGet<&S::PostTypeID>,
     .Set = MemberSet<&S::SetPostTypeID>, .Dict = pdPostTypes, .Table = "Справочник_видов_стоек", .Key = "Код_вида_стойки",
     .Texts = "Условное_обозначение", .Button = "PostTypeButton", .Hint = "Редактор справочника\r\nвидов стоек",
     .Column = "Опора.Код_типа_стойки"},
    {.Caption = "Анкерная плита", .Name = "HasAnchorPlateBox", .Kind = cckCheck, .Get = MemberGet<&S::HasAnchorPlate>,
     .Set = MemberSet<&S::SetHasAnchorPlate>},
    {.Caption = "", .Name = "AnchorPlateEdit", .Kind = cckTreeCombo, .Get = MemberGet<&S::AnchorPlateTypeID>,
     .Set = MemberSet<&S::SetAnchorPlateTypeID>, .Dict = pdAnchorPlates, .Table = "Справочник_анкерных_плит",
     .Key = "Код_вида_плиты", .Texts = "Наименование", .Button = "AnchorPlateButton",
     .Hint = "Редактор справочника\r\nвидов анкерных плит", .Column = "Опора.Код_типа_анкерной_плиты"},
    {.Caption = "Наличие ригеля", .Name = "HasRigelBox", .Kind = cckCheck, .Get = MemberGet<&S::HasRigel>,
     .Set = MemberSet<&S::SetHasRigel>},
    {.Caption = "", .Name = "RigelTypeEdit", .Kind = cckTreeCombo, .Get = MemberGet<&S::RigelTypeID>,
     .Set = MemberSet<&S::SetRigelTypeID>, .Dict = pdRigelTypes, .Table = "Справочник_ригелей", .Key = "Код_вида_ригеля",
     .Texts = "Условное_обозначение", .Button = "RigelTypeButton", .Hint = "Редактор справочника\r\nвидов ригелей",
     .Column = "Опора.Код_типа_ригеля"},
    {.Caption = "Анкерная", .Name = "IsAnchorBox", .Kind = cckCheck, .Get = MemberGet<&S::IsAnchor>,
     .Set = MemberSet<&S::SetIsAnchor>},
    {.Caption = "Угловая", .Name = "AngleBox", .Kind = cckCheck, .Get = MemberGet<&S::IsAngle>, .Flags = crDisabled},
    {.Caption = "Транспозиционная", .Name = "IsTranspositionBox", .Kind = cckCheck,
     .Get = MemberGet<&S::IsTransposition>, .Set = MemberSet<&S::SetIsTransposition>},
    {.Caption = "Нетиповое исполнение:", .Name = "CommentEdit", .Kind = cckText,
     .Get = MemberGet<&IPowerObject::Comment>, .Set = MemberSet<&IPowerObject::SetComment>},
    {.Page = 1, .Caption = "Количество оттяжек:", .Name = "StayCountEdit", .Kind = cckInteger,
     .Get = MemberGet<&S::StayCount>, .Set = MemberSet<&S::SetStayCount>},
    {.Page = 1, .Caption = "Марка троса оттяжек:", .Name = "StayRopeTypeEdit", .Kind = cckCombo,
     .Get = MemberGet<&S::StayRopeTypeID>, .Set = MemberSet<&S::SetStayRopeTypeID>, .Dict = pdRopeModel,
     .Table = "Справочник_марок_тросов", .Key = "Код_марки_троса", .Texts = "Описание", .Button = "RopeTypeButton",
     .Hint = "Редактор справочника\r\nмарок троса", .Column = "Опора.Код_марки_троса_оттяжек"},
    {.Page = 1, .Caption = "Количество фундаментных стоек:", .Name = "BasePostCountEdit", .Kind = cckInteger,
     .Get = MemberGet<&S::BasePostCount>, .Set = MemberSet<&S::SetBasePostCount>},
    {.Page = 1, .Caption = "Количество искровых промежутков:", .Name = "GapCountEdit", .Kind = cckInteger,
     .Get = MemberGet<&S::GapCount>, .Set = MemberSet<&S::SetGapCount>},
    {.Page = 1, .Caption = "Величина искрового промежутка:", .Name = "GapValueEdit", .Kind = cckFloat,
     .Get = MemberGet<&S::GapValue>, .Set = MemberSet<&S::SetGapValue>},
    {.Page = 1, .Caption = "Количество приставок:", .Name = "StubCountEdit", .Kind = cckInteger,
     .Get = MemberGet<&S::StubCount>, .Set = MemberSet<&S::SetStubCount>},
    {.Page = 1, .Caption = "Материал приставок:", .Name = "StubMaterialEdit", .Kind = cckTextCombo,
     .Get = &TStubs::Text, .Set = &TStubs::Write, .Items = kMaterials},
    {.Page = 1, .Caption = "Количество подкосов:", .Name = "KneeCountEdit", .Kind = cckInteger,
     .Get = MemberGet<&S::KneeCount>, .Set = MemberSet<&S::SetKneeCount>},
    {.Page = 1, .Caption = "Материал подкосов:", .Name = "KneeMaterialEdit", .Kind = cckTextCombo,
     .Get = &TKnees::Text, .Set = &TKnees::Write, .Items = kMaterials},
    {.Page = 1, .Caption = "Габарит в плане:", .Name = "HorizontalGabaritEdit", .Kind = cckFloat,
     .Get = MemberGet<&S::HorizontalGabarit>, .Set = MemberSet<&S::SetHorizontalGabarit>, .Max = 10000000},
    {.Page = 1, .Caption = "Габарит по высоте:", .Name = "VerticalGabaritEdit", .Kind = cckFloat,
     .Get = &VerticalGabarit, .Set = MemberSet<&S::SetVerticalGabarit>, .Max = 10000000},
};

// The order carries meaning: SetExtraLines and PostFrame treat indexes 0 and 1 as the pair of a
// two-circuit type and index 2 as the box that needs a third circuit.
const char* const kCircuitBoxes[] = {"LeftCircuitEditBox", "RightCircuitEditBox", "MiddleCircuitEditBox"};

}  // namespace support_rows


// Turns a drawing's bytes into an image, choosing the reader by the stored extension, which
// includes the dot and may differ in case or outer spaces (" .WMF" works). Data of 12 bytes or
// less, another extension or an unreadable metafile gives a null image.
QImage SupportDrawing(const QByteArray& Bytes, const QString& FileType) {
  if (Bytes.size() <= 12) return {};
  const QString type = FileType.trimmed().toLower();
  if (type == QStringLiteral(".bmp")) return ReadBoundedBitmap(Bytes);
  if (type == QStringLiteral(".wmf") || type == QStringLiteral(".emf")) {
    try {
      const TEnhMetafile picture = TEnhMetafile::Read(Bytes);
      // Each side is limited separately to 1..2048, which keeps the image non-empty and at most
      // 2048 x 2048 x 4 bytes, 16 MiB. A 5000 x 1000 picture is played into 2048 x 1000.
      const QSize size(std::clamp(picture.Width(), 1, 2048), std::clamp(picture.Height(), 1, 2048));
      QImage image(size, QImage::Format_ARGB32);
      // A new QImage has undefined pixels, and a metafile need not paint its whole background.
      image.fill(Qt::white);
      QPainter painter(&image);
      picture.Play(&painter, QRectF(QPointF(0, 0), size), 255);
      return image;
    } catch (const std::exception& e) {
      // A bad drawing costs the card its picture and nothing more: the error is logged and the
      // null image below is returned.
      LogMessage(QStringLiteral("Чертеж опоры не прочитан: ") + QString::fromUtf8(e.what()));
    }
  }
  return {};
}

TSupportFrm::TSupportFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TSupportFrm"), Owner, support_rows::kFace, support_rows::kRows, false) {
  // An id above 0 means the support is in the database. The fittings page asks this at each
  // update, as the answer changes after the first save.
  auto stored = [this]() { return DataObj() && DataObj()->Id() > 0; };
  // Both callbacks read DataObj() when called, not now, so the page stays right when the card gets
  // another object. The page is made without a parent; adding it to the layout gives it one, and
  // with it an owner.
  FFittings = new TSupportFittingsPage([this] { return DataObj(); }, stored);
  FWidgets.CustomPages[0]->layout()->addWidget(FFittings);
  Field(QStringLiteral("SupportTypeEdit"))->OnChange = [this] { TypeEditChange(); };
  // Each of these controls decides whether another row can be edited, so any change in them
  // recomputes the enabling.
  for (const char* name : {"HasAnchorPlateBox", "HasRigelBox", "StayCountEdit", "GapCountEdit", "StubCountEdit",
                           "KneeCountEdit"})
    Field(QString::fromLatin1(name))->OnChange = [this] { UpdateEnabling(); };
  // The dispatch line's name is for display: AfterLoad computes it and no row setter stores it.
  if (auto* line = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("PowerLineEdit")))) line->SetEditorEnabled(false);
  // An empty list of kinds says why instead of dropping down empty.
  if (auto* kinds = dynamic_cast<TTreeEdit*>(Control(QStringLiteral("SupportTypeEdit"))))
    kinds->OnDropDown = [this](TCustomComplexEdit*, bool& Handled) {
      // Computed at each click, because the reason depends on the present parent line and list. An
      // empty reason leaves the normal drop-down to open.
      const QString why = NoKindsReason(false);
      if (why.isEmpty()) return;
      // Tells the edit that the click is dealt with, so the message takes the place of the list.
      Handled = true;
      ui::MessageDlg(why, ui::mtInformation, ui::mbOKOnly);
    };
  // Paired by index with boxes below; a new entry goes into both arrays and into the loop bound.
  const char* const hints[] = {"Выбор родительской линии либо участка", "Выбор левой цепи опоры",
                               "Выбор правой цепи опоры", "Выбор средней цепи опоры"};
  const char* const boxes[] = {"ParentLineEditBox", "LeftCircuitEditBox", "RightCircuitEditBox",
                               "MiddleCircuitEditBox"};
  for (int i = 0; i < 4; ++i)
    if (auto* box = dynamic_cast<TComplexEdit*>(Control(QString::fromLatin1(boxes[i])))) {
      box->SetButtonHint(QString::fromUtf8(hints[i]));
      box->SetButtonKeyValue(0x73);  // F4
      // Captured by value, since the handler runs long after this loop's variables are gone.
      const QString name = QString::fromLatin1(boxes[i]);
      box->OnButtonClick = [this, name](TCustomComplexEdit*) { ParentEditBoxClick(name); };
    }
}

// Assigning the owner id to itself looks idle but is done for the setter's effect on the support's
// line, so it can't be dropped. It precedes the base call so that the card receives an object
// whose line is already set.
void TSupportFrm::InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) {
  // A support placed under a line takes that line as its own.
  if (Obj) Obj->SetOwnerID(Obj->OwnerID());
  TTableCard::InitFrame(ObjDataForm, Obj, Enabled);
}

namespace {

// The line that holds the support, null when none.
ComPtr<IPowerObject> ParentLine(IPowerObject* Support) {
  // Resolves LineID1 to an object and keeps it only if it is a line; anything else held there
  // counts as no line. Callers must handle null, as a support may not have its line yet.
  auto* s = dynamic_cast<IPowerSupport*>(Support);
  ComPtr<IPowerObject> line = s ? ElementObject(Support, s->LineID1()) : ComPtr<IPowerObject>();
  return dynamic_cast<IPowerLine*>(line.get()) ? line : ComPtr<IPowerObject>();
}

}  // namespace

// The type list of the parent line's class U and of U - 1.
void TSupportFrm::BeforeLoad() {
  // The filter has to be in place before the list is read. For a line of class 5 it admits types
  // of classes 5 and 4; without a parent line it is empty and the whole dictionary is offered.
  TCardField* type = Field(QStringLiteral("SupportTypeEdit"));
  ComPtr<IPowerObject> line = ParentLine(DataObj());
  const int32_t u = line ? line->UnomID() : 0;
  type->Source.Filter = line ? QStringLiteral("Код_класса_напряжения=%1 OR Код_класса_напряжения=%2").arg(u).arg(u - 1)
                             : QString();
}

// Why the list of kinds is empty, in full or (Short) as the empty field's
// placeholder; empty while it lists a kind.
QString TSupportFrm::NoKindsReason(bool Short) {
  // Reads the tree as it is now, so the answer holds only once the list has been loaded under the
  // filter from BeforeLoad. The causes are tested from the general to the particular: no line, a
  // line without a voltage class, then no type of a fitting class.
  auto* tree = dynamic_cast<TTreeEdit*>(Control(QStringLiteral("SupportTypeEdit")));
  if (!tree) return QString();
  // An item without children counts as a kind, so the first leaf found settles that the list is
  // not empty. Items that have children are passed over as groups.
  for (QTreeWidgetItemIterator it(tree->TreeView()); *it; ++it)
    if ((*it)->childCount() == 0) return QString();
  const QString where = QStringLiteral(
      "Добавьте вид опоры в справочник \"Виды опор\" (раздел \"Линии\"): кнопкой справа от поля \"Тип опоры:\" "
      "или через \"Справочники...\".");
  ComPtr<IPowerObject> line = ParentLine(DataObj());
  if (!line)
    return Short ? QStringLiteral("справочник видов опор пуст")
                 : QStringLiteral("Справочник \"Виды опор\" пуст.\n") + where;
  const int32_t u = line->UnomID();
  // Writes the voltage with a decimal comma: 0.4 becomes "0,4 кВ".
  auto kv = [](int32_t Class) {
    return QString::number(VoltageClassToKV(Class)).replace(u'.', u',') + QStringLiteral(" кВ");
  };
  // Must come before the class texts are built, which would otherwise name a voltage that doesn't
  // exist.
  if (VoltageClassToKV(u) <= 0)
    return Short ? QStringLiteral("у линии не задан класс напряжения")
                 : QStringLiteral("У линии \"%1\" не задан класс напряжения, по которому подбираются виды опор.\n"
                                  "Укажите его в карточке линии.")
                       .arg(line->Name());
  // The list holds the kinds of the line's class and of the class above it.
  QString classes = kv(u);
  // The neighbouring class is named only if it has a voltage, so at the end of the scale the text
  // mentions one class instead of two.
  if (VoltageClassToKV(u - 1) > 0) classes += QStringLiteral(" или ") + kv(u - 1);
  if (Short) return QStringLiteral("нет видов опор класса %1").arg(classes);
  // Both values go into one arg() call, which substitutes them in a single pass; a "%2" inside a
  // line's name stays as it is.
  return QStringLiteral("Нет видов опор для линии \"%1\": в справочнике нет ни одного вида с классом напряжения %2.\n")
             .arg(line->Name(), classes) +
         where;
}

void TSupportFrm::AfterLoad() {
  // The placeholder depends on the loaded list, hence here and not in BeforeLoad. An empty reason
  // also clears the placeholder left by an earlier object.
  if (auto* kinds = dynamic_cast<TTreeEdit*>(Control(QStringLiteral("SupportTypeEdit"))))
    kinds->setPlaceholderText(NoKindsReason(true));
  auto* s = dynamic_cast<IPowerSupport*>(DataObj());
  if (!s) return;
  // Takes the circuit count from the object's own type, whereas TypeEditChange takes it from the
  // record of the type just picked.
  SetExtraLines(s->SupportType().CircuitCount);
  UpdateEnabling();
  FFittings->UpdateActions();
  // The dispatch line of a stored support.
  ComPtr<IPowerObject> line = ParentLine(DataObj());
  // The lambda holds its own reference to the line. Without a parent line the text is set to
  // empty, so the name shown for an earlier support doesn't remain.
  const QString dispatch =
      line ? DispatchLineName(DataObj(), [s, line] { return s->GetParentLineObject(line->UnomID()); }, "TSupportFrm")
           : QString();
  if (auto* edit = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("PowerLineEdit")))) edit->SetText(dispatch);
}

// The type selected in the control, which may not be saved yet. Callers take 0 or less as no
// choice.
int32_t TSupportFrm::ChosenType() const {
  auto* tree = dynamic_cast<TTreeEdit*>(Control(QStringLiteral("SupportTypeEdit")));
  return tree ? GetTreeComboValueID(tree) : 0;
}

// The circuit boxes a type of CircuitCount circuits has (their lines are
// loaded with the other fields).
void TSupportFrm::SetExtraLines(int32_t CircuitCount) {
  // With 1 circuit all three boxes are off, with 2 the left and right ones are on, with 3 the
  // middle one joins them. Only the enabling changes here; the lines in the boxes stay until
  // PostFrame decides what to store.
  for (int i = 0; i < 3; ++i) {
    const bool enabled = CircuitCount >= 2 && (i < 2 || CircuitCount >= 3);
    SetCardRowEnabled(this, QString::fromLatin1(support_rows::kCircuitBoxes[i]), enabled);
  }
}

// Looks at the controls and not at the object, so unsaved edits count at once: entering 2 stays
// opens the rope type, going back to 0 closes it. Rows are switched but not cleared; PostFrame
// drops the rope, crossbar and plate types that no longer apply.
void TSupportFrm::UpdateEnabling() {
  auto value = [this](const char* Name) { return TCardFields::ControlValue(*Field(QString::fromLatin1(Name))); };
  SetCardRowEnabled(this, QStringLiteral("AnchorPlateEdit"), value("HasAnchorPlateBox").toBool());
  SetCardRowEnabled(this, QStringLiteral("RigelTypeEdit"), value("HasRigelBox").toBool());
  SetCardRowEnabled(this, QStringLiteral("StayRopeTypeEdit"), value("StayCountEdit").toInt() > 0);
  SetCardRowEnabled(this, QStringLiteral("GapValueEdit"), value("GapCountEdit").toInt() >= 1);
  SetCardRowEnabled(this, QStringLiteral("StubMaterialEdit"), value("StubCountEdit").toInt() >= 1);
  SetCardRowEnabled(this, QStringLiteral("KneeMaterialEdit"), value("KneeCountEdit").toInt() >= 1);
}

// The user's pick: the object takes the type (and with it the type's height
// as its clearance), and the fields that follow from the type are preset.
void TSupportFrm::TypeEditChange() {
  // Comes before the early return so that the typical data follow the field even when the choice
  // is empty.
  RebuildTypical();
  auto* s = dynamic_cast<IPowerSupport*>(DataObj());
  const int32_t id = ChosenType();
  if (!s || id <= 0) return;
  // Going through 0 makes the next call a change of value even if the object already had this
  // type, so picking the same type again presets everything anew.
  s->SetSupportTypeID(0);
  s->SetSupportTypeID(id);
  SupportTypeRecord r;
  LoadSupportTypeRecord(id, r);
  SetExtraLines(r.CircuitCount);
  // Writes to the controls, so the user can still correct the presets before saving. IsAngle and
  // PostTypeID are read back from the object, which is why it has to take the type first.
  auto set = [this](const char* Name, const QVariant& Value) {
    Fields().SetControlValue(*Field(QString::fromLatin1(Name)), Value);
  };
  set("AngleBox", s->IsAngle());
  set("HasAnchorPlateBox", r.AnchorPlateTypeID != 0);
  set("AnchorPlateEdit", r.AnchorPlateTypeID);
  set("HasRigelBox", r.RigelTypeID != 0);
  set("RigelTypeEdit", r.RigelTypeID);
  set("StayRopeTypeEdit", r.StayRopeTypeID);
  set("StayCountEdit", r.StayCount);
  set("VerticalGabaritEdit", r.Height);
  set("BasePostCountEdit", r.BasePostCount);
  set("PostTypeComboBox", s->PostTypeID());
  // Runs after all presets, since it depends on the boxes and counts just set: a type with
  // StayCount 0 leaves the rope type disabled.
  UpdateEnabling();
}

// Serves the parent line box and the three circuit boxes. The parent line's voltage class is
// handed to the chooser, so without a parent line the click does nothing. The card becomes
// modified only if the chooser reports a choice.
void TSupportFrm::ParentEditBoxClick(const QString& BoxName) {
  ComPtr<IPowerObject> line = ParentLine(DataObj());
  if (line && ChooseLinePlace(Control(BoxName), DataObj(), line->UnomID())) SetModified(true);
}

// Brings the comment and the parent line from the object back into their fields before the base
// does its own reload. With no parent line the box keeps its present content.
void TSupportFrm::ReloadExtraData() {
  Fields().SetControlValue(*Field(QStringLiteral("CommentEdit")), DataObj() ? DataObj()->Comment() : QString());
  if (ComPtr<IPowerObject> line = ParentLine(DataObj()))
    Fields().SetControlValue(*Field(QStringLiteral("ParentLineEditBox")), line->Id());
  TTableCard::ReloadExtraData();
}

bool TSupportFrm::PostFrame() {
  // The base goes first because the checks below read counts and flags from the object, which must
  // already hold the values from the controls. If it refuses, nothing further is written.
  if (!TTableCard::PostFrame()) return false;
  auto* s = dynamic_cast<IPowerSupport*>(DataObj());
  if (!s) return true;
  // Calls the setter only for a different value, so an unchanged support is not touched.
  auto put = [](int32_t Now, int32_t Value, auto Setter) {
    if (Now != Value) Setter(Value);
  };
  // Parts that follow a box or a count are empty without it.
  if (s->StayCount() < 1) put(s->StayRopeTypeID(), 0, [s](int32_t v) { s->SetStayRopeTypeID(v); });
  // A disabled row keeps its old value in the control: a crossbar type 7 with the box cleared
  // would be stored without this line, and becomes 0 with it.
  if (!s->HasRigel()) put(s->RigelTypeID(), 0, [s](int32_t v) { s->SetRigelTypeID(v); });
  if (!s->HasAnchorPlate()) put(s->AnchorPlateTypeID(), 0, [s](int32_t v) { s->SetAnchorPlateTypeID(v); });
  // The circuits the type has; the others 0.
  const int32_t circuits = s->SupportType().CircuitCount;
  // The box carries its line's id as a tag; a negative tag is stored as 0, no line.
  auto tag = [this](int i) { return std::max(0, ObjectTag(Control(QString::fromLatin1(support_rows::kCircuitBoxes[i])))); };
  // The circuit count decides, not what the box holds. After a change from a three-circuit type to
  // a two-circuit one the middle box may still carry a line, yet 0 is stored; a single-circuit
  // type stores 0 in all three.
  put(s->LeftCircuitLineID(), circuits >= 2 ? tag(0) : 0, [s](int32_t v) { s->SetLeftCircuitLineID(v); });
  put(s->RightCircuitLineID(), circuits >= 2 ? tag(1) : 0, [s](int32_t v) { s->SetRightCircuitLineID(v); });
  put(s->MiddleCircuitLineID(), circuits == 3 ? tag(2) : 0, [s](int32_t v) { s->SetMiddleCircuitLineID(v); });
  return true;
}

void TSupportFrm::SaveButtonClick(QObject* Sender) {
  // A new support can receive its id in this call, so the fittings page must be updated
  // afterwards; in the other order its add actions would stay disabled until the next update.
  TTableCard::SaveButtonClick(Sender);
  FFittings->UpdateActions();
}

// Describes the type picked in the control, saved or not, using the type's dictionary records and
// not the support's own fields. The sections for post, foundation, rope, plate and crossbar appear
// only when the type refers to one by an id above 0.
void TSupportFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = ChosenType();
  // Cleared ahead of the return, so that no drawing of an earlier type survives an empty choice.
  FDrawing = QImage();
  if (id <= 0) return;
  SupportTypeRecord r;
  LoadSupportTypeRecord(id, r);
  // Needs no null test: an id above 0 can only have come from this same control in ChosenType.
  auto* tree = dynamic_cast<TTreeEdit*>(Control(QStringLiteral("SupportTypeEdit")));
  Data.Main(QStringLiteral("Опора: ") + tree->text());
  Data.Text(QStringLiteral("Назначение"), r.Purpose);
  // The record holds a class code; the page shows its voltage.
  Data.Number(QStringLiteral("Класс напряжения, кВ"), VoltageClassToKV(r.UnomID));
  Data.Integer(QStringLiteral("Количество цепей"), r.CircuitCount, 0, 0);
  Data.Integer(QStringLiteral("Количество фаз"), r.PhaseCount, 0, 0);
  Data.Number(QStringLiteral("Высота"), r.Height);
  Data.Number(QStringLiteral("Максимальный угол поворота"), r.MaxTurningAngle);
  Data.DictText(QStringLiteral("Способ сборки"), QStringLiteral("Справочник_способов_сборки_опор"),
                QStringLiteral("Код_способа_сборки_опоры"), QStringLiteral("Описание"), r.InstallMethodID);
  Data.DictText(QStringLiteral("Расположение проводов"), QStringLiteral("Справочник_расположения_проводов"),
                QStringLiteral("Код_расположения_проводов"), QStringLiteral("Описание"), r.WireLocationID);
  Data.Integer(QStringLiteral("Количество фундаментных стоек"), r.BasePostCount, 0, 0);
  Data.Integer(QStringLiteral("Количество оттяжек"), r.StayCount, 0, 0);
  QBuffer bytes;
  bytes.open(QIODevice::ReadWrite);
  // The file type is looked up only if the drawing was loaded, as it serves only to choose the
  // reader.
  if (LoadDictBlob(QStringLiteral("Справочник_видов_опор"), QStringLiteral("Код_вида_опоры"),
                   QStringLiteral("Чертеж_опоры"), bytes, id)) {
    TVariant fileType;
    GetFieldValueByID(QStringLiteral("Справочник_видов_опор"), QStringLiteral("Код_вида_опоры"),
                      QStringLiteral("Тип_файла_чертежа"), id, fileType);
    FDrawing = SupportDrawing(bytes.data(), VarToStr(fileType));
  }
  // Data gets a pointer, not an image, which is why the drawing is a member and not a local. It
  // may point to a null image when the type has no readable drawing.
  Data.Picture(QStringLiteral("Чертеж"), &FDrawing);
  if (r.PostTypeID > 0) {
    PostTypeRecord p;
    LoadPostTypeRecord(r.PostTypeID, p);
    TVariant name;
    // The post's title comes from the dictionary by a separate query; the record supplies the
    // material, height and description.
    GetFieldValueByID(QStringLiteral("Справочник_видов_стоек"), QStringLiteral("Код_вида_стойки"),
                      QStringLiteral("Условное_обозначение"), r.PostTypeID, name);
    Data.Heading(QStringLiteral("Стойка: ") + VarToStr(name));
    Data.Text(QStringLiteral("Материал,"), p.Material);
    Data.Number(QStringLiteral("Высота, м"), p.Height);
    Data.Text(QStringLiteral("Описание"), p.Description);
  }
  if (r.BaseTypeID > 0) {
    SupportBaseTypeRecord b;
    LoadSupportBaseTypeRecord(r.BaseTypeID, b);
    Data.Heading(QStringLiteral("Фундамент стоек опоры: ") + b.Description);
    Data.Integer(QStringLiteral("Марка бетона"), b.ConcreteModel, 0, 0);
    Data.Number(QStringLiteral("Расход бетона"), b.ConcreteConsumpt);
    Data.Number(QStringLiteral("Расход железа"), b.IronConsumpt);
    Data.Number(QStringLiteral("Масса"), b.Weight);
  }
  if (r.StayRopeTypeID > 0) {
    RopeTypeRecord rope;
    LoadRopeTypeRecord(r.StayRopeTypeID, rope);
    Data.Heading(QStringLiteral("Марка троса оттяжек: ") + rope.Description);
    Data.Number(QStringLiteral("Сечение, мм$^2$~"), rope.Section);
    Data.Integer(QStringLiteral("Количество проволок"), rope.WireCount, 0, 0);
    Data.Number(QStringLiteral("P$_разрыв$~, H"), rope.Pbreak);
    Data.Number(QStringLiteral("Масса расчетная, кг/км"), rope.Weight);
  }
  // The anchor plate and the crossbar read alike.
  auto part = [&Data](const QString& Heading, double Weight, double Height, double Length, double Width) {
    // Each call starts its own heading, so the values that follow stay with the right part when a
    // type has both.
    Data.Heading(Heading);
    Data.Number(QStringLiteral("Вес, кг"), Weight);
    Data.Number(QStringLiteral("Высота, м"), Height);
    Data.Number(QStringLiteral("Длина, м"), Length);
    Data.Number(QStringLiteral("Ширина, м"), Width);
  };
  if (r.AnchorPlateTypeID > 0) {
    AnchorPlateTypeRecord a;
    LoadAnchorPlateTypeRecord(r.AnchorPlateTypeID, a);
    part(QStringLiteral("Анкерная плита: ") + a.Name, a.Weight, a.Height, a.Length, a.Width);
  }
  if (r.RigelTypeID > 0) {
    RigelTypeRecord g;
    LoadRigelTypeRecord(r.RigelTypeID, g);
    part(QStringLiteral("Ригель: ") + g.Name, g.Weight, g.Height, g.Length, g.Width);
  }
}

}  // namespace tavex
