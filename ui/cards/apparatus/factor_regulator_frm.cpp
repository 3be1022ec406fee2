/*
 * Edits a transformer's tap regulator and the table that assigns the transformer's taps to the
 * regulator's working positions. Most fields are plain rows of kRows that the base card loads and
 * posts; the slider and the grid are added by the constructor and handled here. The owner
 * transformer and the regulated winding give the numbers of taps below and above zero, which set
 * the slider's range, the grid's columns and the highest position count. FMatrix holds the table
 * with a row per position and a column per tap, and the grid merely paints it. BeforeLoad must
 * compute the taps before AfterLoad fills the matrix, and PostFrame checks the matrix before
 * storing it as text.
 */
#include "ui/cards/apparatus/factor_regulator_frm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>

#include "controls/edits/numeric_edits.h"
#include "core/log/log.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/types/type_library.h"
#include "objects/typelib/transformers_interfaces.h"
#include "platform/ui/dialogs.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/typical_data.h"

namespace tavex {

namespace regulator_rows {

using I = IPowerFactorRegulator;

// The zero-based index of the "Раб. положение" page in kFace below. The position count row, the
// constructor and Refuse rely on it, so moving the pages means changing this number.
constexpr int kRunPage = 2;

const TCardFace kFace{"FactorRegulatorFrm",
                      380,
                      300,
                      {{"Общие данные", "CommonSheet"},
                       {"Характеристики", "DescriptionSheet"},
                       {"Раб. положение", "RunPosition"},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre},
                       {"Типовые данные", "DictSheet", cpkTypical}}};

// The winding comes between the method and the regulation type so that the
// refusals come in the card's order; on its page it stands first.
const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Тип переключателя:",
     .Name = "TypeEdit",
     .Kind = cckCombo,
     .Get = MemberGet<&I::SwitchTypeID>,
     .Set = MemberSet<&I::SetSwitchTypeID>,
     .Required = "Необходимо указать код типа переключателя ",
     .Dict = pdSwitchType,
     .Table = "Справочник_типов_переключателей",
     .Key = "Код_типа_переключателя",
     .Texts = "Описание",
     .Button = "SwitchTypeButton",
     .Hint = "Редактор справочника\r\nтипов переключателей",
     .Flags = crTypical, .Column = "Регулятор_Кт.Код_типа_переключателя"},
    {.Caption = "Метод регулирования:",
     .Name = "MethodTypeEdit",
     .Kind = cckCombo,
     .Get = MemberGet<&I::MethodTypeID>,
     .Set = MemberSet<&I::SetMethodTypeID>,
     .Required = "Необходимо указать метод регулирования ",
     .Dict = pdRegulationMethod,
     .Table = "Справочник_методов_регулирования",
     .Key = "Код_метода_регулирования",
     .Texts = "Описание",
     .Button = "MethodTypeButton",
     .Hint = "Редактор справочника\r\nметодов регулирования", .Column = "Регулятор_Кт.Код_метода_регулирования"},
    {.Page = 1,
     .Caption = "Регулируемая обмотка:",
     .Name = "WindEdit",
     .Kind = cckCombo,
     .Get = MemberGet<&I::WindID>,
     .Set = MemberSet<&I::SetWindID>,
     .Required = "Необходимо указать регулируемую обмотку ",
     .Dict = pdControlledWindingType,
     .Table = "Справочник_типов_регулируемых_обмоток",
     .Key = "Код_типа_регулируемой_обмотки",
     .Texts = "Описание",
     .Button = "WindButton",
     .Hint = "Редактор справочника\r\nтипов регулируемых обмоток",
     .Column = "Регулятор_Кт.Код_типа_регулируемой_обмотки"},
    {.Caption = "Тип регулирования:",
     .Name = "RegulationTypeEdit",
     .Kind = cckCombo,
     .Get = MemberGet<&I::RegulationTypeID>,
     .Set = MemberSet<&I::SetRegulationTypeID>,
     .Required = "Необходимо указать тип регулирования ",
     .Dict = pdRegulationType,
     .Table = "Справочник_типов_регулирования",
     .Key = "Код_типа_регулирования",
     .Texts = "Описание",
     .Button = "RegulationTypeButton",
     .Hint = "Редактор справочника\r\nтипов регулирования", .Column = "Регулятор_Кт.Код_типа_регулирования"},
    {.Caption = "Исполнение регулятора:",
     .Name = "PerformanceEdit",
     .Kind = cckCombo,
     .Get = MemberGet<&I::PerformanceID>,
     .Set = MemberSet<&I::SetPerformanceID>,
     .Dict = pdRegulatorPerform,
     .Table = "Справочник_исполнений_регуляторов",
     .Key = "Код_исполнения_регулятора",
     .Texts = "Описание",
     .Button = "PerformanceButton",
     .Hint = "Редактор справочника\r\nисполнений регулятора", .Column = "Регулятор_Кт.Код_исполнения_регулятора"},
    {.Caption = "Марка масла:",
     .Name = "OilEdit",
     .Kind = cckCombo,
     .Get = MemberGet<&I::OilModelID>,
     .Set = MemberSet<&I::SetOilModelID>,
     .Dict = pdOilModel,
     .Table = "Справочник_марок_масла",
     .Key = "Код_марки_масла",
     .Texts = "Описание",
     .Button = "OilTypeButton",
     .Hint = "Редактор справочника\r\nмарок масла",
     .Flags = crTypical, .Column = "Регулятор_Кт.Код_марки_масла"},
    ClimaticAllocationRow(0),
    ActualAllocationRow(0),
    {.Page = 1,
     .Caption = "Зона нечувствительности, % U$_nom$~:",
     .Name = "InertZoneEdit",
     .Kind = cckFloat,
     .Get = MemberGet<&I::InertZone>,
     .Set = MemberSet<&I::SetInertZone>,
     .Max = 100},
    {.Page = 1,
     .Caption = "Выдержка времени:",
     .Name = "DwellEdit",
     .Kind = cckFloat,
     .Get = MemberGet<&I::Dwell>,
     .Set = MemberSet<&I::SetDwell>,
     .Max = 100000},
    // Its maximum, the tap count, is set before each load.
    {.Page = kRunPage,
     .Caption = "Число рабочих положений:",
     .Name = "RunPositionCountEdit",
     .Kind = cckInteger,
     .Get = MemberGet<&I::RunPositionCount>,
     .Set = MemberSet<&I::SetRunPositionCount>},
};

// Joins one comparison per code with OR: codes 1 and 2 with " = " give
// "Код_типа_регулируемой_обмотки = 1 OR Код_типа_регулируемой_обмотки = 2". No parentheses are
// added around the terms.
QString WindFilter(const QList<int>& Codes, const QString& Equals) {
  QStringList terms;
  for (int code : Codes) terms << QStringLiteral("Код_типа_регулируемой_обмотки") + Equals + QString::number(code);
  return terms.join(QStringLiteral(" OR "));
}

// The windings offered on a reload, and by the dictionary button, by the
// owner's type.
QString ReloadWindFilter(PowerObjectTypesConstants OwnerType) {
  // An owner of another type, or no owner at all, falls to the default and gets no condition.
  switch (OwnerType) {
    case potTransformer2W:
    case potTransformerSW:
      return WindFilter({1}, QStringLiteral(" = "));
    case potTransformer3W:
    case potAutoTransformer:
      return WindFilter({1, 2}, QStringLiteral(" = "));
    default:
      return QString();
  }
}
QString ButtonWindFilter(PowerObjectTypesConstants OwnerType) {
  // Wider than the reload's choice for the two owners with a single winding there: 3 is added for
  // potTransformer2W and 4 for potTransformerSW. The three-winding kinds get the same codes in
  // both functions.
  switch (OwnerType) {
    case potTransformer2W:
      return WindFilter({1, 3}, QStringLiteral("="));
    case potTransformerSW:
      return WindFilter({1, 4}, QStringLiteral("="));
    case potTransformer3W:
    case potAutoTransformer:
      return WindFilter({1, 2}, QStringLiteral("="));
    default:
      return QString();
  }
}

// The owner types whose middle-voltage tap counts ComputeTaps may use.
bool ThreeWinding(PowerObjectTypesConstants OwnerType) {
  return OwnerType == potTransformer3W || OwnerType == potAutoTransformer;
}

const QColor kSilver(0xC0, 0xC0, 0xC0), kRed(0xFF, 0, 0), kNavy(0, 0, 0x80);

// Gives +2, 0 and -2: the plus is added by hand, while a minus comes with the number itself.
QString TapText(int32_t Tap) { return Tap > 0 ? QStringLiteral("+%1").arg(Tap) : QString::number(Tap); }

}  // namespace regulator_rows

// Builds the usual rows through the base class, then adds the slider, the label and the grid under
// the position count on the third page. The signals are connected last, when the widgets their
// handlers use exist.
TFactorRegulatorFrm::TFactorRegulatorFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TFactorRegulatorFrm"), Owner, regulator_rows::kFace, regulator_rows::kRows, true) {
  AddCommentMemo(0, QStringLiteral("Примечание:"), "CommentEdit");
  QWidget* page = PageControl()->widget(regulator_rows::kRunPage);
  auto* grid = static_cast<QGridLayout*>(page->layout());
  // Takes the stretch from the last row built so far. The correspondence grid gets it further
  // down, so spare height enlarges the grid and not a gap above it.
  grid->setRowStretch(grid->rowCount() - 1, 0);

  auto* track = new QWidget(page);
  auto* trackRow = new QHBoxLayout(track);
  trackRow->setContentsMargins(0, 0, 0, 0);
  FTrack = new QSlider(Qt::Horizontal, track);
  FTrack->setObjectName(QStringLiteral("RunPositionTrack"));
  FTrack->setTickPosition(QSlider::TicksBelow);
  FTrackLabel = new QLabel(QStringLiteral("0"), track);
  FTrackLabel->setObjectName(QStringLiteral("RunPositionLabel"));
  FTrackLabel->setMinimumWidth(24);
  trackRow->addWidget(FTrack, 1);
  trackRow->addWidget(FTrackLabel);
  AddFormRow(grid, QStringLiteral("Положение регулятора:"), track);

  FGridLabel = new QLabel(QStringLiteral("Соответствие рабочих положений отпайкам:"), page);
  FGridLabel->setObjectName(QStringLiteral("Label10"));
  FGridLabel->setEnabled(false);
  grid->addWidget(FGridLabel, grid->rowCount(), 0, 1, 3);
  FGrid = new QTableWidget(page);
  FGrid->setObjectName(QStringLiteral("CorrespondenceGrid"));
  FGrid->setEnabled(false);
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGrid->setSelectionMode(QAbstractItemView::NoSelection);
  FGrid->setFocusPolicy(Qt::ClickFocus);
  FGrid->setCornerButtonEnabled(false);
  for (QHeaderView* header : {FGrid->horizontalHeader(), FGrid->verticalHeader()}) {
    // The minimum goes to 0 first, because a style's larger minimum would keep the sections from
    // shrinking to 21 pixels.
    header->setMinimumSectionSize(0);
    header->setDefaultSectionSize(21);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsClickable(false);
  }
  grid->addWidget(FGrid, grid->rowCount(), 0, 1, 3);
  grid->setRowStretch(grid->rowCount() - 1, 1);

  // Both handlers return at once while FLoading is set, so values filled in by AfterLoad do not
  // mark the card as changed.
  Field(QStringLiteral("WindEdit"))->OnChange = [this] { WindChanged(); };
  Field(QStringLiteral("RunPositionCountEdit"))->OnChange = [this] { CountChanged(); };
  connect(FTrack, &QSlider::valueChanged, this, [this](int Position) { TrackMoved(Position); });
  connect(FGrid, &QTableWidget::cellClicked, this, [this](int Row, int Column) { CellClicked(Row, Column); });
  // The dictionary button offers the windings of its own filter; the list
  // keeps it until the next load.
  if (auto* button = findChild<QAbstractButton*>(QStringLiteral("WindButton")))
    connect(button, &QAbstractButton::pressed, this, [this] {
      // Set on the press, which a button reports before the click, so the wider filter is in place
      // by the time the click is handled.
      Field(QStringLiteral("WindEdit"))->Source.Filter = regulator_rows::ButtonWindFilter(OwnerType());
    });
}

// Without a data object or an owner the answer is potUnknown, for which both filters fall to their
// default case.
PowerObjectTypesConstants TFactorRegulatorFrm::OwnerType() const {
  IPowerObject* o = DataObj();
  ComPtr<IPowerObject> owner = o ? o->OwnerObject() : ComPtr<IPowerObject>();
  return owner ? owner->ObjectTypeID() : potUnknown;
}

// Sets how many taps lie below and above zero for the given winding. A three-winding owner with 2
// negative and 3 positive middle-voltage taps gives FNegative 2 and FPositive 3, so the slider
// runs from -2 to +3.
void TFactorRegulatorFrm::ComputeTaps(int32_t Wind, bool OnChange) {
  // Cleared first, so that each way out below that finds no matching winding or owner leaves no
  // counts of the previous winding behind.
  FNegative = FPositive = 0;
  IPowerObject* o = DataObj();
  ComPtr<IPowerObject> owner = o ? o->OwnerObject() : ComPtr<IPowerObject>();
  if (!owner) return;
  const PowerObjectTypesConstants type = owner->ObjectTypeID();
  if (Wind == 1) {
    if (auto* t = dynamic_cast<IPowerTransformer*>(owner.get())) {
      FPositive = t->HVPositiveSwCount();
      FNegative = t->HVNegativeSwCount();
    }
  } else if (regulator_rows::ThreeWinding(type) && (Wind == 2 || OnChange)) {
    // On a load just winding 2 gets here, while after a change by the user any winding other than
    // 1 does, as long as the owner has three windings.
    if (auto* t = dynamic_cast<IPowerTransformer3W*>(owner.get())) {
      FPositive = t->MVPositiveSwCount();
      FNegative = t->MVNegativeSwCount();
    }
  }
  // A negative count is taken as none. FNegative is the offset from a tap to its column, so it
  // must not fall below 0.
  FPositive = std::max(FPositive, 0);
  FNegative = std::max(FNegative, 0);
}

// Reads the edit and not the object, so the grid follows the number the user is typing before it
// is saved.
int32_t TFactorRegulatorFrm::PositionCount() const {
  auto* edit = dynamic_cast<TIntegerEdit*>(Control(QStringLiteral("RunPositionCountEdit")));
  return edit ? std::max(edit->Value(), 0) : 0;
}

// Takes the winding from the object, since the combo has not been filled yet. The filter is set
// anew here, which also ends the wider one left by the dictionary button.
void TFactorRegulatorFrm::BeforeLoad() {
  const PowerObjectTypesConstants owner = OwnerType();
  TCardField* wind = Field(QStringLiteral("WindEdit"));
  wind->Source.Filter = regulator_rows::ReloadWindFilter(owner);
  auto* regulator = dynamic_cast<IPowerFactorRegulator*>(DataObj());
  ComputeTaps(regulator ? regulator->WindID() : 0, false);
  SetCountMaximum();
}

// Has to run after ComputeTaps, because the limit is the tap count. A position without a tap is
// refused on saving, so more positions than taps could not be stored.
void TFactorRegulatorFrm::SetCountMaximum() {
  if (auto* edit = dynamic_cast<TIntegerEdit*>(Control(QStringLiteral("RunPositionCountEdit")))) {
    edit->SetMinValue(0);
    edit->SetMaxValue(TapCount());
  }
}

// Fills the slider and the grid from the object once the rows are loaded. FLoading covers the
// whole step, because moving the slider calls TrackMoved, which would otherwise mark the card as
// changed.
void TFactorRegulatorFrm::AfterLoad() {
  auto* regulator = dynamic_cast<IPowerFactorRegulator*>(DataObj());
  if (!regulator) return;
  FLoading = true;
  // The range comes before the value, since a slider clips a new value to the range it has at that
  // moment.
  FTrack->setRange(-FNegative, FPositive);
  FTrack->setValue(regulator->RunPosition());
  // Called directly as well, because the slider sends no signal when the value stays the same, and
  // the label could then keep an old text.
  ShowTrackLabel(FTrack->value());
  const int32_t count = PositionCount();
  // ResizeMatrix keeps existing cells, so without this the marks of the previously shown object
  // would survive.
  FMatrix.clear();
  ResizeMatrix(count, TapCount());
  // With as many positions as taps each position has its own tap, and the stored text is not read.
  // PostFrame stores an empty one in that case.
  if (count == TapCount())
    SetIdentity();
  else
    ReadCorrespondence(regulator->Correspondence());
  LayoutGrid();
  FLoading = false;
}

// Keeps the marks that still fit and adds unmarked cells. All rows end up equally wide, which
// CellClicked relies on.
void TFactorRegulatorFrm::ResizeMatrix(int32_t Rows, int32_t Columns) {
  FMatrix.resize(Rows);
  for (QList<bool>& row : FMatrix) row.resize(Columns, false);
}

void TFactorRegulatorFrm::SetIdentity() {
  for (int r = 0; r < FMatrix.size(); ++r)
    for (int c = 0; c < FMatrix[r].size(); ++c) FMatrix[r][c] = r == c;
}

// Positions end with a semicolon and their taps are parted by commas. With FNegative 1 and
// FPositive 2, "-1,0;1;2;" marks columns 0 and 1 in the first row, column 2 in the second and
// column 3 in the third. A number is taken when its separator comes, so text after the last one is
// not used.
void TFactorRegulatorFrm::ReadCorrespondence(const QString& Text) {
  for (QList<bool>& row : FMatrix) row.fill(false);
  QStringList skipped;
  int row = 0;
  QString number;
  for (const QChar ch : Text) {
    if (ch != QLatin1Char(',') && ch != QLatin1Char(';')) {
      number += ch;
      continue;
    }
    bool ok = false;
    const int tap = number.trimmed().toInt(&ok);
    // Bounds both the tap and the row before indexing, because the stored text may be older than
    // the transformer's present tap counts. An empty piece fails the conversion and is skipped
    // too.
    if (ok && tap >= -FNegative && tap <= FPositive && row < FMatrix.size())
      FMatrix[row][tap + FNegative] = true;
    else
      skipped << QStringLiteral("%1 (положение %2)").arg(number).arg(row + 1);
    number.clear();
    if (ch == QLatin1Char(';')) ++row;
  }
  // The skipped pieces go to the log in one message and the load continues with the rest. A
  // position left without a tap is then refused by PostFrame.
  if (!skipped.isEmpty())
    LogMessage(QStringLiteral("Соответствие отпаек регулятора %1: пропущено %2")
                   .arg(DataObj() ? DataObj()->Id() : 0)
                   .arg(skipped.join(QStringLiteral(", "))));
}

// The reverse of ReadCorrespondence: a column becomes a tap by subtracting FNegative, so with
// FNegative 1 the columns 0 and 1 give "-1,0;". The last position gets its semicolon as well,
// since the reader needs it.
QString TFactorRegulatorFrm::CorrespondenceText() const {
  QString text;
  for (const QList<bool>& row : FMatrix) {
    QStringList taps;
    for (int c = 0; c < row.size(); ++c)
      if (row[c]) taps << QString::number(c - FNegative);
    text += taps.join(QLatin1Char(',')) + QLatin1Char(';');
  }
  return text;
}

// Fits the grid to the position and tap counts, so FMatrix must have been resized before. With
// equal counts the grid is disabled, which keeps clicks from altering the one-to-one table.
void TFactorRegulatorFrm::LayoutGrid() {
  const int32_t count = PositionCount();
  const bool identity = count == TapCount();
  FGrid->setRowCount(count);
  FGrid->setColumnCount(TapCount());
  QStringList taps, positions;
  for (int c = 0; c < TapCount(); ++c) taps << regulator_rows::TapText(c - FNegative);
  for (int r = 1; r <= count; ++r) positions << QString::number(r);
  FGrid->setHorizontalHeaderLabels(taps);
  FGrid->setVerticalHeaderLabels(positions);
  FGrid->setVisible(count != 0);
  FGridLabel->setVisible(count != 0);
  FGrid->setEnabled(!identity);
  FGridLabel->setEnabled(!identity);
  PaintGrid();
  // The cell exists by now, because PaintGrid has just created the missing items.
  if (identity && count > 0) FGrid->scrollToItem(FGrid->item(0, 0));
}

// Each tap in use is filled: silver while the grid is the identity, red in
// the column of the current position, navy elsewhere.
void TFactorRegulatorFrm::PaintGrid() {
  const bool enabled = FGrid->isEnabled();
  const int current = FTrack->value() + FNegative;
  // Bounded by the grid and by the matrix, since the slider can trigger a repaint while only one
  // of them has its new size.
  for (int r = 0; r < FGrid->rowCount() && r < FMatrix.size(); ++r)
    for (int c = 0; c < FGrid->columnCount() && c < FMatrix[r].size(); ++c) {
      QTableWidgetItem* item = FGrid->item(r, c);
      if (!item) {
        item = new QTableWidgetItem;
        // The grid owns the item from here on and deletes it when its row or column goes.
        FGrid->setItem(r, c, item);
      }
      // An empty brush clears the colour of a cell whose mark was taken away.
      QBrush brush;
      if (FMatrix[r][c])
        brush = !enabled ? regulator_rows::kSilver : c == current ? regulator_rows::kRed : regulator_rows::kNavy;
      item->setBackground(brush);
    }
}

// Going from 5 positions to 3 with 5 taps keeps the first three diagonal marks and leaves the last
// two taps unassigned. The save is then refused until the user has clicked them into some
// position.
void TFactorRegulatorFrm::CountChanged() {
  if (FLoading) return;
  SetCountMaximum();
  FTrack->setRange(-FNegative, FPositive);
  ResizeMatrix(PositionCount(), TapCount());
  if (PositionCount() == TapCount()) SetIdentity();
  LayoutGrid();
  SetModified(true);
}

void TFactorRegulatorFrm::WindChanged() {
  if (FLoading) return;
  // Reads the combo and not the object, which still holds the old winding until the card is
  // posted.
  ComputeTaps(TCardFields::ControlValue(*Field(QStringLiteral("WindEdit"))).toInt(), true);
  CountChanged();
}

void TFactorRegulatorFrm::ShowTrackLabel(int Position) { FTrackLabel->setText(regulator_rows::TapText(Position)); }

// The label follows the slider during a load too; scrolling, repainting and marking the card are
// left to moves made afterwards.
void TFactorRegulatorFrm::TrackMoved(int Position) {
  ShowTrackLabel(Position);
  if (FLoading) return;
  // The bounds below are needed because a new range can move the slider from within CountChanged,
  // before the matrix and the grid get their new size.
  const int column = Position + FNegative;
  int row = 0;
  for (int r = 0; r < FMatrix.size(); ++r)
    if (column >= 0 && column < FMatrix[r].size() && FMatrix[r][column]) row = r;
  if (row < FGrid->rowCount() && column >= 0 && column < FGrid->columnCount())
    FGrid->scrollToItem(FGrid->item(row, column));
  PaintGrid();
  SetModified(true);
}

// The tap of the column goes to the clicked position alone.
void TFactorRegulatorFrm::CellClicked(int Row, int Column) {
  if (Row < 0 || Row >= FMatrix.size() || Column < 0 || Column >= FMatrix[Row].size()) return;
  // Clearing the column first keeps a tap in one position at most, while a position may hold
  // several taps. Taking a tap away can leave another position empty, which is refused on saving
  // and not here.
  for (QList<bool>& row : FMatrix) row[Column] = false;
  FMatrix[Row][Column] = true;
  PaintGrid();
  SetModified(true);
}

// The page is brought forward before the focus is set, since the grid cannot take it while its
// page is hidden.
void TFactorRegulatorFrm::Refuse(const QString& Message) {
  ui::MessageDlg(Message, ui::mtError, ui::mbOKOnly);
  PageControl()->setCurrentIndex(regulator_rows::kRunPage);
  FGrid->setFocus();
}

// Checks the fields, then the positions, then the taps, and hands over to the base class once all
// have passed. The slider and the table are written last, when the base class has posted the rows.
bool TFactorRegulatorFrm::PostFrame() {
  if (!Fields().Check()) return false;
  for (const QList<bool>& row : FMatrix)
    if (!row.contains(true)) {
      Refuse(QStringLiteral("Необходимо указать отпайки для всех рабочих положений "));
      return false;
    }
  // The columns are checked as well because full rows do not prove it: with 3 positions and 5 taps
  // each position may have a tap while two taps are unused. With no positions the loop above
  // passes, and the first tap is refused here.
  for (int c = 0; c < TapCount(); ++c) {
    bool used = false;
    for (const QList<bool>& row : FMatrix) used = used || (c < row.size() && row[c]);
    if (!used) {
      Refuse(QStringLiteral("Необходимо указать рабочие положения для всех отпаек "));
      return false;
    }
  }
  if (!TTableCard::PostFrame()) return false;
  auto* regulator = dynamic_cast<IPowerFactorRegulator*>(DataObj());
  if (!regulator) return true;
  // This value and the text below are set just when they differ, so an unchanged one causes no
  // write to the object.
  if (regulator->RunPosition() != FTrack->value()) regulator->SetRunPosition(FTrack->value());
  // The identity is stored as an empty text.
  const QString text = regulator->RunPositionCount() == TapCount() ? QString() : CorrespondenceText();
  if (regulator->Correspondence() != text) regulator->SetCorrespondence(text);
  return true;
}

// Two independent sections, for the switch type and for the oil; their combos are the two rows
// flagged crTypical. A combo without a choice gives no id above 0, and its section is left out.
void TFactorRegulatorFrm::FillTypical(TTypicalData& Data) {
  const int32_t type = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  if (type > 0) {
    SwitchTypeRecord r;
    LoadSwitchTypeRecord(type, r);
    Data.Main(QStringLiteral("Переключатель: ") + r.Description);
    Data.Text(QStringLiteral("Исполнение "), r.Performance);
    Data.Number(QStringLiteral("I$_nom$~"), r.Inom);
    Data.Number(QStringLiteral("U$_nom$~"), r.Unom);
  }
  const int32_t oil = TCardFields::ControlValue(*Field(QStringLiteral("OilEdit"))).toInt();
  if (oil > 0) {
    OilTypeRecord grade;
    LoadOilTypeRecord(oil, grade);
    // The oil's heading takes the text shown in the combo, while the figures come from the
    // catalogue record.
    AddOilGradeRows(Data, grade, static_cast<QComboBox*>(Control(QStringLiteral("OilEdit")))->currentText());
  }
}

}  // namespace tavex
