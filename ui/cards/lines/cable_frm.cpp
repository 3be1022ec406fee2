/*
 * Builds the cards of a cable line, of one cable and of one cable segment, each from a static
 * table of pages and rows that the base card loads and saves. The line and cable cards show
 * integral values that the object recomputes on each load and at a button press; these flow only
 * from the object to the controls. The cable card also lays out its child segments and muffs as a
 * grid. On the segment card such values are typed, and the picked grade drives the typical data
 * page and the proposed current.
 */
#include "ui/cards/lines/cable_frm.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>

#include "controls/edits/numeric_edits.h"
#include "controls/trees/tree_edit.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/types/type_library.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/system/datetime.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/type_tree.h"
#include "ui/cards/base/typical_data.h"

namespace tavex {

namespace cable_rows {

const TCardPage kCommon{"Общие данные", "TabSheetCommon"};
const TCardPage kCadastre{"Кадастр", "TabSheetCadastre", cpkCadastre};
const TCardPage kIntegral{"Интегральные параметры", "TabSheetIntegralParams"};

// A value shown only (the integral parameters).
TCardRow Shown(const char* Caption, const char* Name, TCardControlKind Kind, TCardGet Get) {
  // Page 2 is the integral page by its position in kLineFace and kCableFace; the segment card has
  // its typical data there, so these rows do not fit it. Without a Set the row gives a save
  // nothing to write back.
  return {.Page = 2, .Caption = Caption, .Name = Name, .Kind = Kind, .Get = Get};
}

const TCardFace kLineFace{"CableLineFrm", 320, 260, {kCommon, kCadastre, kIntegral}};
using L = IPowerCableLine;
// A value added with Shown, here or in kCableRows, must also be named in that card's ReadOnly
// list, or it could be typed into, and in its RecomputeParamsBtnClick, or it would keep the figure
// from the load.
const TCardRow kLineRows[] = {
    DispatchLineRow(),
    NameRow(0, "Номер кабельной линии:", "Необходимо указать номер кабельной линии "),
    OwnerLineRow("Необходимо указать линию, которой принадлежит кабель"),
    {.Caption = "Условия прокладки:", .Name = "LayoutComboBox", .Kind = cckCombo, .Get = MemberGet<&L::LayoutTypeID>,
     .Set = MemberSet<&L::SetLayoutTypeID>, .Dict = pdCableLayoutType, .Table = "Спр_условий_прокладки",
     .Key = "Код_условий_прокладки", .Texts = "Описание", .Order = "Код_условий_прокладки", .Button = "LayoutButton",
     .Hint = "Редактор справочника условий прокладки кабелей", .Column = "Кабельная_линия.Код_условий_прокладки"},
    Shown("Длина, м:", "LengthEdit", cckFloat, MemberGet<&L::Length>),
    Shown("Imax лето, А:", "ImaxEdit", cckFloat, MemberGet<&L::Imax>),
    Shown("Imax зима, А:", "ImaxWEdit", cckFloat, MemberGet<&L::ImaxW>),
    Shown("Кабелей:", "CablesCountEdit", cckInteger, MemberGet<&L::CablesCount>),
};

const TCardFace kCableFace{"CableFrm", 420, 300, {kCommon, kCadastre, kIntegral}};
using C = IPowerCable;
const TCardRow kCableRows[] = {
    DispatchLineRow(),
    NameRow(0, "Номер кабеля:", "Необходимо указать номер кабеля "),
    OwnerLineRow("Необходимо указать линию, которой принадлежит кабель"),
    Shown("Длина, м:", "LengthEdit", cckFloat, MemberGet<&C::Length>),
    Shown("Imax лето, А:", "ImaxEdit", cckFloat, MemberGet<&C::Imax>),
    Shown("Imax зима, А:", "ImaxWEdit", cckFloat, MemberGet<&C::ImaxW>),
    Shown("Отрезков кабеля:", "CableSegmentsCountEdit", cckInteger, MemberGet<&C::SegmentsCount>),
    Shown("Муфт:", "MuffsCountEdit", cckInteger, MemberGet<&C::MuffsCount>),
};

const TCardFace kSegmentFace{"CableSegmentFrm", 320, 300,
                             {kCommon, kCadastre, {"Типовые данные", "TabSheetType", cpkTypical}}};
using S = IPowerCableSegment;
TCardRow Number(const char* Caption, const char* Name, TCardGet Get, TCardSet Set) {
  return {.Caption = Caption, .Name = Name, .Kind = cckFloat, .Get = Get, .Set = Set, .Max = 1000000};
}
// In the order of the checks: number, grade, owner.
const TCardRow kSegmentRows[] = {
    DispatchLineRow(),
    NameRow(0, "Номер отрезка:", "Необходимо указать номер кабеля "),
    {.Caption = "Марка кабеля:", .Name = "TypeEdit", .Kind = cckTreeCombo, .Get = MemberGet<&S::CableTypeID>,
     .Set = MemberSet<&S::SetCableTypeID>, .Required = "Необходимо указать марку кабеля ", .Dict = pdCableType,
     .Table = "Справочник_кабелей", .Key = "Код_типа_кабеля", .Button = "CellTypeButton",
     .Hint = "Редактор справочника\r\nмарок кабеля", .Column = "Отрезок_кабеля.Код_типа_кабеля"},
    OwnerLineRow("Необходимо указать линию, которой принадлежит отрезок кабеля"),
    Number("Длина, м:", "LengthEdit", MemberGet<&S::Length>, MemberSet<&S::SetLength>),
    Number("Imax лето, А:", "ImaxEdit", MemberGet<&S::Imax>, MemberSet<&S::SetImax>),
    Number("Imax зима, А:", "ImaxWEdit", MemberGet<&S::ImaxW>, MemberSet<&S::SetImaxW>),
    // Filled with the phase sets (BeforeLoad); only for 0.4 kV.
    {.Caption = "Фазность:", .Name = "PhasesEdit", .Kind = cckCombo, .Get = MemberGet<&S::Phases>,
     .Set = MemberSet<&S::SetPhases>},
};

// The shown values cannot be typed.
void ReadOnly(TTableCard* Card, std::initializer_list<const char*> Names) {
  for (const char* name : Names)
    if (auto* edit = dynamic_cast<TCustomComplexEdit*>(Card->Control(QString::fromLatin1(name)))) {
      edit->SetEditorEnabled(false);
      edit->SetArrowsShow(false);
    }
}

// "Обновить параметры" on the integral page.
QPushButton* RecomputeButton(TTableCard* Card, QTabWidget* Pages) {
  auto* button = new QPushButton(QStringLiteral("Обновить параметры"), Card);
  button->setObjectName(QStringLiteral("RecomputeParamsBtn"));
  AddBelowCardRows(Pages->widget(2), button);
  return button;
}

}  // namespace cable_rows


QString CableGridDate(double Date) {
  // The zero is tested on the number because its formatted text differs between locales. By the
  // day count in which 45000 is 15 March 2023, it would print as 30 December 1899.
  if (Date == 0) return kDictNoneText;
  return QLocale().toString(DateTimeToQDate(Date), QLocale::ShortFormat);
}

TCableLineFrm::TCableLineFrm(QWidget* Owner)
    : TLineElementCard(QStringLiteral("TCableLineFrm"), Owner, cable_rows::kLineFace, cable_rows::kLineRows, &DispatchLineOf<IPowerCableLine>) {
  cable_rows::ReadOnly(this, {"LengthEdit", "ImaxEdit", "ImaxWEdit", "CablesCountEdit"});
  QObject::connect(cable_rows::RecomputeButton(this, PageControl()), &QPushButton::clicked, this,
                   [this] { RecomputeParamsBtnClick(); });
}

void TCableLineFrm::AfterLoad() {
  TLineElementCard::AfterLoad();
  RecomputeParamsBtnClick();
}

// The values are shown only: they go to the controls, never to the object.
void TCableLineFrm::RecomputeParamsBtnClick() {
  auto* line = dynamic_cast<IPowerCableLine*>(DataObj());
  if (!line) return;
  // The object recomputes first, and the getters called afterwards return the new figures. In the
  // reverse order the card would show the old ones.
  line->RecomputeParams();
  for (const char* name : {"LengthEdit", "ImaxEdit", "ImaxWEdit", "CablesCountEdit"})
    if (TCardField* f = Field(QString::fromLatin1(name))) Fields().SetControlValue(*f, f->Get(DataObj()));
}

TCableFrm::TCableFrm(QWidget* Owner)
    : TLineElementCard(QStringLiteral("TCableFrm"), Owner, cable_rows::kCableFace, cable_rows::kCableRows, &DispatchLineOf<IPowerCable>) {
  cable_rows::ReadOnly(this, {"LengthEdit", "ImaxEdit", "ImaxWEdit", "CableSegmentsCountEdit", "MuffsCountEdit"});
  QObject::connect(cable_rows::RecomputeButton(this, PageControl()), &QPushButton::clicked, this,
                   [this] { RecomputeParamsBtnClick(); });
  // FillGrid addresses these eight columns by number: 1 and 2 for the starting muff, 3 to 5 for
  // the cable, 6 and 7 for the ending muff. The headers and widths below follow the same order.
  FGrid = new QTableWidget(0, 8, this);
  FGrid->setObjectName(QStringLiteral("CableSegmentsStringGrid"));
  FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGrid->verticalHeader()->hide();
  const char* const headers[] = {"Номер",        "Марка муфты начала",    "Дата установки муфты начала",
                                 "Марка кабеля", "Длина кабеля,м",        "Дата прокладки кабеля",
                                 "Марка муфты конца", "Дата установки муфты конца"};
  const int widths[] = {35, 111, 123, 75, 85, 127, 105, 155};
  for (int c = 0; c < 8; ++c) {
    FGrid->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(headers[c])));
    FGrid->setColumnWidth(c, widths[c]);
  }
  AddBelowCardRows(PageControl()->widget(0), FGrid, true);
}

void TCableFrm::AfterLoad() {
  TLineElementCard::AfterLoad();
  FillGrid();
  RecomputeParamsBtnClick();
}

void TCableFrm::RecomputeParamsBtnClick() {
  auto* cable = dynamic_cast<IPowerCable*>(DataObj());
  if (!cable) return;
  cable->RecomputeParams();
  for (const char* name : {"LengthEdit", "ImaxEdit", "ImaxWEdit", "CableSegmentsCountEdit", "MuffsCountEdit"})
    if (TCardField* f = Field(QString::fromLatin1(name))) Fields().SetControlValue(*f, f->Get(DataObj()));
}

// One row per segment with the muffs at its ends; a muff between two
// segments ends the one row and starts the next. Rebuilt from empty, so a
// reload drops the rows of segments that are gone.
void TCableFrm::FillGrid() {
  FGrid->setRowCount(0);
  IPowerObject* cable = DataObj();
  if (!cable) return;
  // Has to come before the count is taken, or segments deleted from the database meanwhile could
  // still be listed.
  cable->RefreshChildren();
  // Grows the grid up to Row, so either a segment or a muff may be the first to reach a new row.
  auto cell = [this](int Column, int Row, const QString& Text) {
    while (Row >= FGrid->rowCount()) FGrid->insertRow(FGrid->rowCount());
    FGrid->setItem(Row, Column, new QTableWidgetItem(Text));
  };
  auto text = [this](int Column, int Row) {
    QTableWidgetItem* item = Row < FGrid->rowCount() ? FGrid->item(Row, Column) : nullptr;
    return item ? item->text() : QString();
  };
  // h is the column offset for the next muff: 0 puts it at the start of a row (columns 1 and 2), 5
  // at the end (6 and 7). m is the row that muff goes to and s the row of the next segment; the
  // two advance separately. For muff, segment, muff, segment, muff the first row takes the first
  // three, and the second row takes the last two plus a copy of the middle muff.
  int h = 0, m = 0, s = 0;
  const int32_t count = cable->ChildrenCount(potUnknown);
  for (int32_t k = 0; k < count; ++k) {
    ComPtr<IPowerObject> child = cable->Children(potUnknown, k);
    if (!child) continue;
    if (auto* segment = dynamic_cast<IPowerCableSegment*>(child.get())) {
      if (h == 0) cell(0, s, QString::number(s + 1));
      if (s > 0) {
        // The muff that ended the previous row also starts this one, so its texts are copied. The
        // start is then taken, and h becomes 5 to send the next muff to the end of the row.
        cell(1, s, text(6, s - 1));
        cell(2, s, text(7, s - 1));
        h = 5;
      }
      cell(3, s, segment->CableTypeDesc());
      // Fifteen significant digits without trailing zeros: 101.0 becomes 101, and 101.25 stays
      // whole.
      cell(4, s, QString::number(segment->Length(), 'g', 15));
      cell(5, s, CableGridDate(child->GetCreationDate()));
      ++s;
    } else if (auto* muff = dynamic_cast<IPowerMuff*>(child.get())) {
      if (h == 0) cell(0, m, QString::number(m + 1));
      const QString size = muff->DimentionTypeDescription();
      cell(h + 1, m, size.isEmpty() ? kDictNoneText : size);
      cell(h + 2, m, CableGridDate(child->GetCreationDate()));
      // Only an ending muff completes a row, so m moves on here, while h still tells which end was
      // written. The toggle must come after this test.
      if (h == 5) ++m;
      h = h == 0 ? 5 : 0;
    }
  }
}

TCableSegmentFrm::TCableSegmentFrm(QWidget* Owner)
    : TLineElementCard(QStringLiteral("TCableSegmentFrm"), Owner, cable_rows::kSegmentFace, cable_rows::kSegmentRows,
                       &DispatchLineOf<IPowerCableSegment>) {
  // A picked grade proposes its summer current.
  Field(QStringLiteral("TypeEdit"))->OnChange = [this] {
    // Done before the check of the id, so that clearing the grade also rebuilds the typical data
    // page.
    RebuildTypical();
    const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
    if (id <= 0) return;
    CableTypeRecord r;
    LoadCableTypeRecord(id, r);
    // Picking a grade with an Imax of 310 shows 310, which can still be edited before a save. A
    // new pick replaces a figure typed there, while the winter box keeps its own.
    Fields().SetControlValue(*Field(QStringLiteral("ImaxEdit")), r.Imax);
  };
}

void TCableSegmentFrm::BeforeLoad() {
  Field(QStringLiteral("TypeEdit"))->Source.Texts = TypeTreeColumns();
  FillPhasesCombo(static_cast<QComboBox*>(Control(QStringLiteral("PhasesEdit"))));
}

void TCableSegmentFrm::AfterLoad() {
  TLineElementCard::AfterLoad();
  // Class 10 is 0.4 kV. With no object the row stays disabled too.
  SetCardRowEnabled(this, QStringLiteral("PhasesEdit"), DataObj() && DataObj()->UnomID() == 10);
}

// Outside 0.4 kV a segment has no phase set.
bool TCableSegmentFrm::PostFrame() {
  if (!TLineElementCard::PostFrame()) return false;
  auto* segment = dynamic_cast<IPowerCableSegment*>(DataObj());
  // Phases set at 0.4 kV would otherwise stay with a segment that now has another class, for its
  // disabled combo may still hold them. The base has to have written the fields by now, or it
  // would put the phases back after they were cleared.
  if (segment && DataObj()->UnomID() != 10 && segment->Phases() != 0) segment->SetPhases(0);
  return true;
}

void TCableSegmentFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  if (id <= 0) return;
  using R = CableTypeRecord;
  R r;
  LoadCableTypeRecord(id, r);
  Data.Main(static_cast<TTreeEdit*>(Control(QStringLiteral("TypeEdit")))->text());
  // These values come from the catalogue record read just above, not from the segment, so the Imax
  // here is the grade's and may differ from the one typed on the first page.
  Data.Rows<R>(r, {{"Материал", &R::Material},
                   {"R$0, Ом/км", &R::R0},
                   {"X$0, Ом/км", &R::X0},
                   {"g$0, мкСм/км", &R::g0},
                   {"b$0, мкСм/км", &R::b0},
                   {"U$_max$~, кВ", &R::Umax},
                   {"I$_max$~, А", &R::Imax},
                   {"I$_maxW$~, А", &R::ImaxW},
                   {"Сечение, мм$2", &R::Section},
                   {"Число жил", &R::ConductorCount, 0, 10}});
}

}  // namespace tavex
