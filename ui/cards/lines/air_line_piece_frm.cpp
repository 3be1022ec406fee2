/*
 * Builds the card of an overhead line piece from a table of rows and adapts it to the piece's
 * voltage class. The rows bind controls to getters and setters; BeforeLoad() fills the lists and
 * settles which execution combo may write, AfterLoad() shows the controls of the class, and
 * PostFrame() clears the phase set where it does not apply. Low voltage uses the second page, with
 * a phase set and executions per phase; other classes use one execution combo on the first page.
 * The chosen wire grade feeds both the execution lists and the typical data.
 */
#include "ui/cards/lines/air_line_piece_frm.h"

#include <QComboBox>
#include <QTabWidget>

#include "controls/trees/tree_edit.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/rows/rows.h"
#include "objects/typelib/lines_interfaces.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/type_tree.h"
#include "ui/cards/base/typical_data.h"

namespace tavex {

namespace air_line_piece_rows {

using P = IPowerAirLinePiece;

// The order of the pages matters: rows name their page by index, and AfterLoad() hides the tab
// with index 1.
const TCardFace kFace{"AirLinePieceFrm", 340, 300,
                      {{"Общие данные", "CommonSheet"},
                       {"Исполнение линии", "WireParamSheet"},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre},
                       {"Типовые данные", "DictSheet", cpkTypical}}};

// Such a row names no dictionary table; its items come from FillExecutions(), or from
// FillPhasesCombo() for the phase set.
TCardRow Execution(int Page, const char* Caption, const char* Name, TCardGet Get, TCardSet Set) {
  return {.Page = Page, .Caption = Caption, .Name = Name, .Kind = cckCombo, .Get = Get, .Set = Set};
}

// In the order of the checks: name, grade, execution, owner.
const TCardRow kRows[] = {
    DispatchLineRow(),
    NameRow(0, "Наименование отрезка:", "Необходимо указать наименование отрезка ВЛЭП "),
    {.Caption = "Марка провода:", .Name = "ModelEdit", .Kind = cckTreeCombo, .Get = MemberGet<&P::WireTypeID>,
     .Set = MemberSet<&P::SetWireTypeID>, .Required = "Необходимо указать марку провода ", .Dict = pdWireModel,
     .Table = "Справочник_проводов", .Key = "Код_типа_провода", .Button = "WireTypeButton",
     .Hint = "Редактор справочника\r\nмарок провода", .Column = "Отрезок_ВЛЭП.Код_типа_провода"},
    [] {
      // Bound to the same member as WireParamEdit1 on the second page. BeforeLoad() leaves the
      // setter on just one of the two.
      TCardRow r = Execution(0, "Исполнение провода:", "WireParamEdit", MemberGet<&P::WireParamID>,
                             MemberSet<&P::SetWireParamID>);
      // Applies outside low voltage only; BeforeLoad() blanks the message for a low-voltage piece,
      // where this combo is hidden.
      r.Required = "Необходимо выбрать исполнение провода ";
      r.Flags = crTypical;
      return r;
    }(),
    OwnerLineRow("Необходимо указать линию, которой принадлежит отрезок ВЛЭП"),
    {.Caption = "Длина, м:", .Name = "LengthEdit", .Kind = cckFloat, .Get = MemberGet<&P::Length>,
     .Set = MemberSet<&P::SetLength>, .Max = 1000000},
    [] {
      TCardRow r = Execution(1, "Исполнение провода:", "WireParamEdit1", MemberGet<&P::WireParamID>,
                             MemberSet<&P::SetWireParamID>);
      r.Flags = crTypical;
      return r;
    }(),
    Execution(1, "Фазность:", "PhasesEdit", MemberGet<&P::Phases>, MemberSet<&P::SetPhases>),
    Execution(1, "Исполнение провода в фазе A:", "WireParamAEdit", MemberGet<&P::WireParamAID>,
              MemberSet<&P::SetWireParamAID>),
    Execution(1, "Исполнение провода в фазе B:", "WireParamBEdit", MemberGet<&P::WireParamBID>,
              MemberSet<&P::SetWireParamBID>),
    Execution(1, "Исполнение провода в фазе С:", "WireParamCEdit", MemberGet<&P::WireParamCID>,
              MemberSet<&P::SetWireParamCID>),
    Execution(1, "Исполнение провода в нейтрали:", "WireParamNEdit", MemberGet<&P::WireParamNID>,
              MemberSet<&P::SetWireParamNID>),
};

// Combos whose items depend on the wire grade. PhasesEdit is absent because its choices are the
// same for every grade.
const char* const kExecutionCombos[] = {"WireParamEdit",  "WireParamEdit1", "WireParamAEdit",
                                        "WireParamBEdit", "WireParamCEdit", "WireParamNEdit"};
// The rows of one class only: the other class's rows are neither checked nor written.
const char* const kLowVoltageRows[] = {"WireParamEdit1", "PhasesEdit",     "WireParamAEdit",
                                       "WireParamBEdit", "WireParamCEdit", "WireParamNEdit"};

}  // namespace air_line_piece_rows


// Lists the executions of a wire grade as pairs of id and text, fewest wires first and, for equal
// counts, the higher voltage class code first. No grade (0 or less) gives an empty list without a
// query.
QList<QPair<int32_t, QString>> WireExecutions(int32_t WireTypeID) {
  QList<QPair<int32_t, QString>> items;
  if (WireTypeID <= 0) return items;
  TRowsQuery q;
  // Declared after the query, so it is destroyed first, while the query still exists.
  TQueryGuard close{q};
  OpenRows(q,
           QStringLiteral("SELECT Код_параметра_провода, Количество_проводов, Код_Unom_исп FROM Спр_парам_проводов "
                          "WHERE Код_типа_провода = :Grade ORDER BY Количество_проводов ASC, Код_Unom_исп DESC"),
           {{QStringLiteral("Grade"), WireTypeID}});
  for (q.First(); !q.Eof(); q.Next()) {
    // With 3 wires and a class that converts to 110 kV the text is "3 в фазе (Uгабарит. 110 кВ)";
    // with a null class it is just "3 в фазе".
    QString text = QString::number(q.Fields(1).AsInteger()) + QStringLiteral(" в фазе");
    if (!q.Fields(2).IsNull())
      text += QStringLiteral(" (Uгабарит. ") + QString::number(VoltageClassToKV(q.Fields(2).AsInteger()), 'g', 15) +
              QStringLiteral(" кВ)");
    items.append({q.Fields(0).AsInteger(), text});
  }
  return items;
}

TAirLinePieceFrm::TAirLinePieceFrm(QWidget* Owner)
    : TLineElementCard(QStringLiteral("TAirLinePieceFrm"), Owner, air_line_piece_rows::kFace, air_line_piece_rows::kRows, &DispatchLineOf<IPowerAirLinePiece>) {
  // Another grade: its executions and its data.
  Field(QStringLiteral("ModelEdit"))->OnChange = [this] {
    // The grade is taken from the control, since the piece still holds the old one until the card
    // is posted. The lists are refilled before the typical data is rebuilt, because FillTypical()
    // reads the selected execution.
    FillExecutions(TCardFields::ControlValue(*Field(QStringLiteral("ModelEdit"))).toInt());
    RebuildTypical();
  };
  Field(QStringLiteral("PhasesEdit"))->OnChange = [this] { UpdatePhases(); };
}

// Class code 10 is the 0.4 kV class. A card without an object counts as not low voltage.
bool TAirLinePieceFrm::LowVoltage() const { return DataObj() && DataObj()->UnomID() == 10; }

// Refills the execution combos for a grade and resets them to the "none" entry, because an
// execution id of the former grade has no place in the new list.
void TAirLinePieceFrm::FillExecutions(int32_t WireTypeID) {
  const QList<QPair<int32_t, QString>> items = WireExecutions(WireTypeID);
  for (const char* name : air_line_piece_rows::kExecutionCombos) {
    auto* combo = static_cast<QComboBox*>(Control(QString::fromLatin1(name)));
    combo->clear();
    // The entry with value 0 is there even when the grade has no executions, so index 0 can be
    // selected below.
    combo->addItem(kDictNoneText, 0);
    for (const auto& [id, text] : items) combo->addItem(text, id);
    combo->setCurrentIndex(0);
  }
}

void TAirLinePieceFrm::BeforeLoad() {
  Field(QStringLiteral("ModelEdit"))->Source.Texts = TypeTreeColumns(ttsBlank);
  auto* piece = dynamic_cast<IPowerAirLinePiece*>(DataObj());
  // The items have to exist before the stored ids are loaded, or there would be nothing to select.
  // Without a piece the lists hold just the "none" entry.
  FillExecutions(piece ? piece->WireTypeID() : 0);
  FillPhasesCombo(static_cast<QComboBox*>(Control(QStringLiteral("PhasesEdit"))));
  // The field of the other class is neither checked nor written.
  static const auto executionSet = MemberSet<&IPowerAirLinePiece::SetWireParamID>;
  const bool low = LowVoltage();
  Field(QStringLiteral("WireParamEdit"))->RequiredMessage =
      low ? QString() : QStringLiteral("Необходимо выбрать исполнение провода ");
  // Both execution combos of the piece write WireParamID. The hidden one must have no setter, or
  // its value could overwrite the user's choice in the visible one.
  Field(QStringLiteral("WireParamEdit"))->Set = low ? TCardSet(nullptr) : executionSet;
  for (const char* name : air_line_piece_rows::kLowVoltageRows) {
    TCardField* f = Field(QString::fromLatin1(name));
    if (!low) f->Set = nullptr;
  }
  // The counterpart of the line that clears WireParamEdit: at low voltage the second page's combo
  // is the one that writes WireParamID.
  if (low) Field(QStringLiteral("WireParamEdit1"))->Set = executionSet;
}

void TAirLinePieceFrm::AfterLoad() {
  TLineElementCard::AfterLoad();
  const bool low = LowVoltage();
  for (const char* name : {"WireParamEdit", "WireParamEditLabel"})
    if (QWidget* w = Control(QString::fromLatin1(name))) w->setVisible(!low);
  // Index 1 is the page with the phase set and the executions per phase, which only a low-voltage
  // piece uses.
  PageControl()->setTabVisible(1, low);
  UpdatePhases();
}

// Reads the phase set as bits: 8 is phase A, 4 is B, 2 is C and 1 is the neutral. A value of 14 (8
// + 4 + 2) enables A, B and C and disables the neutral and the common execution; 0 enables only
// the common execution.
void TAirLinePieceFrm::UpdatePhases() {
  const int32_t phases = GetComboValueID(static_cast<QComboBox*>(Control(QStringLiteral("PhasesEdit"))));
  SetCardRowEnabled(this, QStringLiteral("WireParamAEdit"), (phases & 8) != 0);
  SetCardRowEnabled(this, QStringLiteral("WireParamBEdit"), (phases & 4) != 0);
  SetCardRowEnabled(this, QStringLiteral("WireParamCEdit"), (phases & 2) != 0);
  SetCardRowEnabled(this, QStringLiteral("WireParamNEdit"), (phases & 1) != 0);
  SetCardRowEnabled(this, QStringLiteral("WireParamEdit1"), phases == 0);
}

// Outside 0.4 kV a piece has no phase set.
bool TAirLinePieceFrm::PostFrame() {
  // A failure in the base class ends the post before the phase set is touched.
  if (!TLineElementCard::PostFrame()) return false;
  auto* piece = dynamic_cast<IPowerAirLinePiece*>(DataObj());
  // Outside low voltage the PhasesEdit row has no setter, so a phase set the piece already holds
  // would survive if it were not cleared here. The setter is called only when there is something
  // to clear.
  if (piece && !LowVoltage() && piece->Phases() != 0) piece->SetPhases(0);
  return true;
}

void TAirLinePieceFrm::FillTypical(TTypicalData& Data) {
  // Uses the grade shown in the card, so the data follows a choice that is not stored yet. Without
  // a grade nothing is added.
  const int32_t grade = TCardFields::ControlValue(*Field(QStringLiteral("ModelEdit"))).toInt();
  if (grade <= 0) return;
  WireTypeRecord w;
  LoadWireTypeRecord(grade, w);
  Data.Main(static_cast<TTreeEdit*>(Control(QStringLiteral("ModelEdit")))->text());
  Data.Rows<WireTypeRecord>(w, {{"Материал", &WireTypeRecord::Material},
                                {"P$_разрыв$, Н", &WireTypeRecord::Pbreak},
                                {"Масса, кг/км", &WireTypeRecord::Weight},
                                {"Сечение, мм$2", &WireTypeRecord::Section}});
  // Takes the execution from the combo that is visible for the piece's class.
  auto* execution = static_cast<QComboBox*>(Control(LowVoltage() ? QStringLiteral("WireParamEdit1")
                                                                 : QStringLiteral("WireParamEdit")));
  const int32_t id = GetComboValueID(execution);
  // With the "none" entry selected, the typical data ends with the rows of the grade.
  if (id <= 0) return;
  WireParamRecord p;
  LoadWireParamRecord(id, p);
  Data.Heading(QStringLiteral("Исполнение: ") + execution->currentText());
  Data.Rows<WireParamRecord>(p, {{"R$0, Ом/км", &WireParamRecord::R0},
                                 {"X$0, Ом/км", &WireParamRecord::X0},
                                 {"g$0, мкСм/км", &WireParamRecord::g0},
                                 {"b$0, мкСм/км", &WireParamRecord::b0},
                                 {"I$_max$~, А", &WireParamRecord::Imax}});
}

}  // namespace tavex
