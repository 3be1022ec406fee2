/*
 * Plans the maintenance of a substation's protection devices and additional equipment in one
 * dialog with two tabs. RefreshObjects reads the equipment, and from then on FRows, FWorks,
 * FSelected and both grids share one row index. On the plan tab the grid text is the plan itself:
 * manual setting, cell editing and MakePlanButtonClick write a kind and a date there, and
 * PostButtonClick parses them back and adds the works under one transaction level. On the
 * information tab RefreshButtonClick loads the existing works, of which a row shows one at a time.
 * FModified marks an unwritten plan and makes done ask before closing.
 */
#include "ui/catalogue/window_parts.h"
#include "db/types/stored_kinds.h"
#include "ui/catalogue/defence_service_plan_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/edits/date_time_edits.h"
#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "core/text/windings.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/transactions/transaction_level.h"
#include "db/types/type_library.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "plugin/grid/rich_grid.h"
#include "ui/catalogue/object_data_form.h"
#include "ui/catalogue/work_details_form.h"

namespace tavex {

namespace {

// Turns a NULL date into 0, the value that stands for no date throughout this form.
TDateTime FieldDate(const TField& Field) { return Field.IsNull() ? 0 : Field.AsDateTime(); }

// Without the test a missing date, stored as 0, would be printed as 30-12-1899 instead of an empty
// cell.
QString DateCell(TDateTime Value) { return Value > 0 ? TDefenceServicePlanForm::PlanDateText(Value) : QString(); }

// The blank item comes first, so index 0 means no maintenance; ObjectGridStartEdit falls back to
// it. The other items come from ServiceWorkLetters, the same list that PostButtonClick checks the
// kinds against.
void FillLetters(QComboBox* Combo) {
  Combo->clear();
  Combo->addItem(QString());
  Combo->addItems(ServiceWorkLetters());
}

}  // namespace

// Builds the widgets, connects the handlers, then loads the objects. The works of the information
// tab are not read here: that grid stays grey until the user asks for a refresh.
TDefenceServicePlanForm::TDefenceServicePlanForm(const ComPtr<IPowerObject>& SubStation,
                                                 const ComPtr<IPowerInfoSystem>& Info, QWidget* Parent)
    : QDialog(Parent), FSubStation(SubStation), FInfo(Info) {
  setObjectName(QStringLiteral("DefenceServicePlanForm"));
  setWindowTitle(QStringLiteral("График ТО УРЗА"));
  resize(860, 520);
  auto* layout = new QVBoxLayout(this);
  FPages = new QTabWidget(this);
  FPages->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(FPages, 1);

  // "Информация по ТО"
  auto* infoSheet = new QWidget(FPages);
  infoSheet->setObjectName(QStringLiteral("InfoSheet"));
  auto* infoLayout = new QVBoxLayout(infoSheet);
  FRichGrid = new TRichGrid(infoSheet);
  FRichGrid->setObjectName(QStringLiteral("RichGrid"));
  // Columns are addressed by position: RefreshObjects fills 0 to 2 by number and the later ones go
  // through the rc constants, so a column added or moved here must be matched in both places.
  FRichGrid->AddColumn(QStringLiteral("№"), 30);
  FRichGrid->AddColumn(QStringLiteral("Присоединение"), 220);
  FRichGrid->AddColumn(QStringLiteral("Объект проверки"), 130);
  FRichGrid->AddColumn(QStringLiteral("Вид ТО"), 60);
  FRichGrid->AddColumn(QStringLiteral("Начало план."), 110);
  FRichGrid->AddColumn(QStringLiteral("Окончание план."), 110);
  FRichGrid->AddColumn(QStringLiteral("Начало"), 80);
  FRichGrid->AddColumn(QStringLiteral("Окончание"), 80);
  infoLayout->addWidget(FRichGrid, 1);
  auto* infoButtons = new QHBoxLayout;
  auto* refresh = new QPushButton(QStringLiteral("Обновить список"), infoSheet);
  refresh->setObjectName(QStringLiteral("RefreshButton"));
  FEditButton = new QPushButton(QStringLiteral("Редактировать выбранную работу"), infoSheet);
  FEditButton->setObjectName(QStringLiteral("EditButton"));
  // RichGridClick enables the button once the current row has a selected work.
  FEditButton->setEnabled(false);
  infoButtons->addWidget(refresh);
  infoButtons->addWidget(FEditButton);
  infoButtons->addStretch();
  infoLayout->addLayout(infoButtons);
  // Not placed in any layout: the grid receives it as the editor of the kind cell through
  // OnStartEdit, after RichGridStartEdit has filled it with the works of that row.
  FWorkTypeEdit = new QComboBox(infoSheet);
  FWorkTypeEdit->setObjectName(QStringLiteral("WorkTypeEdit"));
  FWorkTypeEdit->hide();

  // "План ТО"
  auto* planSheet = new QWidget(FPages);
  planSheet->setObjectName(QStringLiteral("PlanSheet"));
  auto* planLayout = new QHBoxLayout(planSheet);
  // The first three columns match those of the information grid, because RefreshObjects writes the
  // same texts into both; the last two are addressed by pcKind and pcDate.
  FObjectGrid = new TRichGrid(planSheet);
  FObjectGrid->setObjectName(QStringLiteral("ObjectGrid"));
  FObjectGrid->AddColumn(QStringLiteral("№"), 30);
  FObjectGrid->AddColumn(QStringLiteral("Присоединение"), 220);
  FObjectGrid->AddColumn(QStringLiteral("Объект проверки"), 130);
  FObjectGrid->AddColumn(QStringLiteral("Вид ТО"), 60);
  FObjectGrid->AddColumn(QStringLiteral("Дата"), 80);
  planLayout->addWidget(FObjectGrid, 1);
  FServiceTypeEdit = new QComboBox(planSheet);
  FServiceTypeEdit->setObjectName(QStringLiteral("ServiceTypeEdit"));
  FillLetters(FServiceTypeEdit);
  // Hidden like the date editor below: OnStartEdit of the plan grid hands out one or the other,
  // depending on the column.
  FServiceTypeEdit->hide();
  FServiceDateEdit = new TCustomDateTimeEdit(planSheet);
  FServiceDateEdit->setObjectName(QStringLiteral("ServiceDateEdit"));
  FServiceDateEdit->setAccessibleName(QStringLiteral("Дата"));
  FServiceDateEdit->hide();

  auto* side = new QVBoxLayout;
  auto* manual = new QGroupBox(QStringLiteral("Установить вид ТО вручную:"), planSheet);
  auto* manualLayout = new QGridLayout(manual);
  FSetDateEdit = new TCustomDateTimeEdit(manual);
  FSetDateEdit->setObjectName(QStringLiteral("SetDateEdit"));
  FSetTypeEdit = new QComboBox(manual);
  FSetTypeEdit->setObjectName(QStringLiteral("SetTypeEdit"));
  FillLetters(FSetTypeEdit);
  FSetNumbersEdit = new QLineEdit(manual);
  FSetNumbersEdit->setObjectName(QStringLiteral("SetNumbersEdit"));
  manualLayout->addWidget(new QLabel(QStringLiteral("Дата:"), manual), 0, 0);
  manualLayout->addWidget(FSetDateEdit, 0, 1);
  manualLayout->addWidget(new QLabel(QStringLiteral("Вид ТО:"), manual), 1, 0);
  manualLayout->addWidget(FSetTypeEdit, 1, 1);
  manualLayout->addWidget(new QLabel(QStringLiteral("Номера:"), manual), 2, 0);
  manualLayout->addWidget(FSetNumbersEdit, 2, 1);
  auto* setButton = new QPushButton(QStringLiteral("Установить"), manual);
  setButton->setObjectName(QStringLiteral("SetButton"));
  auto* clearButton = new QPushButton(QStringLiteral("Очистить"), manual);
  clearButton->setObjectName(QStringLiteral("ClearButton"));
  auto* clearAllButton = new QPushButton(QStringLiteral("Очистить всё"), manual);
  clearAllButton->setObjectName(QStringLiteral("ClearAllButton"));
  manualLayout->addWidget(setButton, 3, 0, 1, 2);
  manualLayout->addWidget(clearButton, 4, 0, 1, 2);
  manualLayout->addWidget(clearAllButton, 5, 0, 1, 2);
  side->addWidget(manual);
  auto* automatic = new QGroupBox(QStringLiteral("Автоматическое построение графика ТО:"), planSheet);
  auto* autoLayout = new QGridLayout(automatic);
  FYearEdit = new QSpinBox(automatic);
  FYearEdit->setObjectName(QStringLiteral("YearEdit"));
  // The range must be set before the year: a spin box goes up to 99 by default and would cut a
  // value such as 2026 down to that.
  FYearEdit->setRange(1900, 2200);
  auto* makePlan = new QPushButton(QStringLiteral("Построить"), automatic);
  makePlan->setObjectName(QStringLiteral("MakePlanButton"));
  autoLayout->addWidget(new QLabel(QStringLiteral("Год планируемого ТО:"), automatic), 0, 0);
  autoLayout->addWidget(FYearEdit, 0, 1);
  autoLayout->addWidget(makePlan, 1, 0, 1, 2);
  side->addWidget(automatic);
  FAcceptedBox = new QCheckBox(QStringLiteral("\"Закрыть\" работы"), planSheet);
  FAcceptedBox->setObjectName(QStringLiteral("AcceptedBox"));
  side->addWidget(FAcceptedBox);
  FPostButton = new QPushButton(QStringLiteral("Записать"), planSheet);
  FPostButton->setObjectName(QStringLiteral("PostButton"));
  FPostButton->setEnabled(false);
  side->addWidget(FPostButton);
  side->addStretch();
  planLayout->addLayout(side);

  FPages->addTab(infoSheet, QStringLiteral("Информация по ТО"));
  FPages->addTab(planSheet, QStringLiteral("План ТО"));
  // The plan tab is added second but opened first.
  FPages->setCurrentWidget(planSheet);
  FProgressBar = new QProgressBar(this);
  FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  FProgressBar->hide();
  layout->addWidget(FProgressBar);
  AddCloseRow(*this, *layout)->setObjectName(QStringLiteral("ExitButton"));

  connect(refresh, &QPushButton::clicked, this, [this] { RefreshButtonClick(); });
  connect(FEditButton, &QPushButton::clicked, this, [this] { EditButtonClick(); });
  connect(makePlan, &QPushButton::clicked, this, [this] { MakePlanButtonClick(); });
  connect(setButton, &QPushButton::clicked, this, [this] { SetButtonClick(); });
  connect(clearButton, &QPushButton::clicked, this, [this] { ClearButtonClick(); });
  connect(clearAllButton, &QPushButton::clicked, this, [this] { ClearAllButtonClick(); });
  connect(FPostButton, &QPushButton::clicked, this, [this] { PostButtonClick(); });
  // Moves the manual date into the chosen year and keeps its day and month. The day is cut to the
  // length of the month, so 29-02-2024 becomes 28-02-2025 when the year changes to 2025. An
  // unusable date is replaced with 1 January.
  connect(FYearEdit, &QSpinBox::valueChanged, this, [this](int Year) {
    QDate d = DateTimeToQDate(FSetDateEdit->Value());
    if (!d.isValid()) d = QDate(Year, 1, 1);
    FSetDateEdit->SetValue(QDateToDateTime(QDate(Year, d.month(), std::min(d.day(), QDate(Year, d.month(), 1).daysInMonth()))));
  });
  // When the grid loses its current item, Item is null and the index comes out as -1, which
  // RichGridClick takes as no row and disables the button.
  connect(FRichGrid, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* Item) { RichGridClick(FRichGrid->indexOfTopLevelItem(Item)); });
  // Work cells are painted grey while their content has not been loaded; the columns before rcKind
  // come from RefreshObjects and keep their normal colour.
  FRichGrid->OnGetCellLook = [this](TRichGrid*, int, int Column, bool, QFont&, TColor&, TColor& Background) {
    if (!FRichGridValid && Column >= rcKind) Background = clBtnFace;
  };
  FRichGrid->OnStartEdit = [this](TRichGrid*, int Row, int Column, const QString&, const QRect&, QWidget*& Editor,
                                  bool& Allow) {
    Allow = RichGridStartEdit(Row, Column);
    Editor = FWorkTypeEdit;
  };
  // The combo yields the id of a work, not its letter. RichGridStopEdit redraws the row from that
  // work, and Text is then read back from the cell so that it agrees with the new selection.
  FRichGrid->OnStopEdit = [this](TRichGrid*, int Row, int, QString& Text, bool Accept) {
    if (!Accept) return;
    RichGridStopEdit(Row, GetComboValueID(FWorkTypeEdit));
    Text = FRichGrid->Cells(rcKind, Row);
  };
  FObjectGrid->OnStartEdit = [this](TRichGrid*, int Row, int Column, const QString&, const QRect&, QWidget*& Editor,
                                    bool& Allow) {
    Allow = ObjectGridStartEdit(Row, Column);
    Editor = Column == pcKind ? static_cast<QWidget*>(FServiceTypeEdit) : static_cast<QWidget*>(FServiceDateEdit);
  };
  FObjectGrid->OnStopEdit = [this](TRichGrid*, int Row, int Column, QString& Text, bool Accept) {
    // An impossible date typed leaves the cell as it was.
    if (!Accept || (Column != pcKind && FServiceDateEdit->TellFault())) return;
    // Both editors end up as text here, the date through PlanDateText, so ObjectGridStopEdit can
    // treat the two columns alike.
    ObjectGridStopEdit(Row, Column,
                       Column == pcKind ? FServiceTypeEdit->currentText() : PlanDateText(FServiceDateEdit->Value()));
    Text = FObjectGrid->Cells(Column, Row);
  };

  // The plan is made for next year by default. The manual date is set before the year, so the
  // handler of the year field finds a valid date of the same year and leaves it at 1 January.
  const int year = DateTimeToQDate(Now()).year() + 1;
  FSetDateEdit->SetValue(QDateToDateTime(QDate(year, 1, 1)));
  FYearEdit->setValue(year);
  RefreshObjects();
  // Comes last, so that the dialog opens with nothing to write and closes without a question.
  SetModified(false);
}

TDefenceServicePlanForm::~TDefenceServicePlanForm() = default;

// Keeps the flag and the write button in step; set FModified through this method, not directly.
void TDefenceServicePlanForm::SetModified(bool Value) {
  FModified = Value;
  FPostButton->setEnabled(Value);
}

// The text form of dates in both grids. ReadPlanDate must be able to read it, because the plan is
// kept as cell text.
QString TDefenceServicePlanForm::PlanDateText(TDateTime Value) {
  return DateTimeToQDate(Value).toString(QStringLiteral("dd-MM-yyyy"));
}

// Reads day-month-year with one or two digits for day and month, so both 01-01-2026 and the
// 1-1-2026 of PlanYearDate pass. A text such as 31-02-2026 fits the pattern but is refused as a
// date. Value is changed only on success.
bool TDefenceServicePlanForm::ReadPlanDate(const QString& Text, TDateTime& Value) {
  static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})-(\\d{1,2})-(\\d{4})\\s*$"));
  const QRegularExpressionMatch m = form.match(Text);
  if (!m.hasMatch()) return false;
  const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
  if (!date.isValid()) return false;
  Value = QDateToDateTime(date);
  return true;
}

// Turns a typed list of row numbers, counted from 1, into single numbers. With Count 10 the text
// "2,5-7,40" gives 2, 5, 6, 7, 10: the 40 is pulled back to the last row. Parts that do not start
// with a number are passed over, and an empty text gives no rows.
QList<int> TDefenceServicePlanForm::RowNumbers(const QString& Text, int Count) {
  QList<int> rows;
  if (Count <= 0) return rows;
  // std::clamp needs its lower bound not above the upper one, which is why a Count of zero or less
  // returns earlier.
  auto clamp = [Count](int n) { return std::clamp(n, 1, Count); };
  for (const QString& raw : Text.split(QLatin1Char(','))) {
    const QString item = raw.trimmed();
    const int dash = item.indexOf(QLatin1Char('-'));
    bool ok = false;
    // With a leading dash, as in "-3", the part before the dash is empty, the conversion fails and
    // the item is skipped.
    const int first = (dash < 0 ? item : item.left(dash)).trimmed().toInt(&ok);
    if (!ok) continue;
    // The end starts equal to the beginning, so "4" and an unfinished "4-" both mean row 4 alone.
    int a = clamp(first), b = a;
    if (dash >= 0) {
      bool ok2 = false;
      const int second = item.mid(dash + 1).trimmed().toInt(&ok2);
      if (ok2) b = clamp(second);
    }
    // A reversed range such as "7-5" adds nothing. Overlapping items can repeat a number, and the
    // callers then just write the same cells twice.
    for (int n = a; n <= b; ++n) rows << n;
  }
  return rows;
}

// Builds the bracketed id list for an SQL IN clause. With no rows it would give "()", which is not
// a valid list, so both callers test FRows first. The ids are integers, so they need no quoting.
QString TDefenceServicePlanForm::RowIDList() const {
  QStringList ids;
  ids.reserve(int(FRows.size()));
  for (const TPlanRow& r : FRows) ids << QString::number(r.ObjectID);
  return QLatin1Char('(') + ids.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Text for 1 January of the planned year, without leading zeros, as in "1-1-2026".
QString TDefenceServicePlanForm::PlanYearDate() const {
  return QStringLiteral("1-1-") + QString::number(FYearEdit->value());
}

// Starts the form over for the substation: the rows, their works, the selections and both grids
// are emptied together, since they are matched by index. This also drops the kinds and dates of
// the plan.
void TDefenceServicePlanForm::RefreshObjects() {
  FRows.clear();
  FWorks.clear();
  FSelected.clear();
  FRichGridValid = false;
  FRichGrid->SetRowCount(0);
  FObjectGrid->SetRowCount(0);
  if (!FSubStation) return;
  const auto dialect = SQLDialect();
  // The rows are protection devices and additional equipment of this substation. The inner join
  // leaves out objects without an owner, and the last condition leaves out those whose owner is
  // itself a protection device. The group is taken from the protection table or, when that is
  // NULL, from the additional equipment table.
  TRowsQuery q;
  TQueryGuard close{q};
  // The maintenance group comes with the row, so the plan needs no load of
  // each object.
  OpenRows(q,
           QStringLiteral("SELECT\r  Объект_проверки.Код_объекта as ObjID,\r  Объект_проверки.Наименование as ObjName,\r"
                          "  Объект_проверки.Код_типа_объекта as ObjType,\r  Владелец.Код_объекта as OwnerID,\r"
                          "  Владелец.Наименование as OwnerName,\r  Владелец.Код_типа_объекта as OwnerType,\r  ") +
               dialect->SQLIsNull +
               QStringLiteral("(УРЗА.Код_группы_ТО, Доп_оборудование.Код_группы_ТО) as GroupID\r"
                              "FROM Объект Объект_проверки\r"
                              "INNER JOIN Объект Владелец ON Владелец.Код_объекта = Объект_проверки.Код_объекта_владельца\r"
                              "LEFT JOIN УРЗА ON УРЗА.Код_УРЗА = Объект_проверки.Код_объекта\r"
                              "LEFT JOIN Доп_оборудование ON Доп_оборудование.Код_допоборудования = "
                              "Объект_проверки.Код_объекта\r"
                              "WHERE (Объект_проверки.Код_типа_объекта = %1 OR Объект_проверки.Код_типа_объекта = %2)\r"
                              "AND ")
                   .arg(ObjectKindNumber(potDefence))
                   .arg(ObjectKindNumber(potAdditionalEquipment)) +
               dialect->SQLFuncSchema +
               QStringLiteral("GetObjectSubstationID(Объект_проверки.Код_объекта) = :SubStationID\r"
                              "AND Владелец.Код_типа_объекта <> %1\r"
                              "ORDER BY OwnerType, OwnerName, ObjName, ObjID")
                   .arg(ObjectKindNumber(potDefence)),
           {{QStringLiteral("SubStationID"), FSubStation->Id()}});
  // The texts wait in a list because the grids get their row count only after the whole result has
  // been read.
  QList<QStringList> texts;
  for (q.First(); !q.Eof(); q.Next()) {
    TPlanRow row;
    row.ObjectID = q.FieldByName(QStringLiteral("ObjID")).AsInteger();
    row.ObjectType = RowObjectKind(q.FieldByName(QStringLiteral("ObjType")).AsInteger());
    row.GroupID = q.FieldByName(QStringLiteral("GroupID")).AsInteger();
    FRows.push_back(row);
    texts << QStringList{QString::number(FRows.size()), q.FieldByName(QStringLiteral("OwnerName")).AsString(),
                         q.FieldByName(QStringLiteral("ObjName")).AsString()};
  }
  const int count = int(FRows.size());
  FRichGrid->SetRowCount(count);
  FObjectGrid->SetRowCount(count);
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c) {
      FRichGrid->SetCells(c, i, texts[i][c]);
      FObjectGrid->SetCells(c, i, texts[i][c]);
    }
  FWorks.resize(FRows.size());
  // FWorks and FSelected get one entry per row even before any work is loaded, so they can be
  // indexed by row; -1 means no work selected.
  FSelected.assign(FRows.size(), -1);
}

// Reloads the works of all rows. The valid flag goes down first and comes back only at the end, so
// if the query throws, the work cells stay grey and cannot be edited.
void TDefenceServicePlanForm::RefreshButtonClick() {
  FRichGridValid = false;
  for (auto& works : FWorks) works.clear();
  std::fill(FSelected.begin(), FSelected.end(), -1);
  if (!FRows.empty()) {
    ui::THourglass hourglass;
    // Maps an object id to its row, so that the works of one combined query can be handed out
    // without a search through FRows for each record.
    QHash<int32_t, int> rowOf;
    for (int i = 0; i < int(FRows.size()); ++i) rowOf.insert(FRows[size_t(i)].ObjectID, i);
    TRowsQuery q;
    TQueryGuard close{q};
    // Every row's works in one read, in the order of an object's works list.
    OpenRows(q, QStringLiteral("SELECT Работа.Код_работы, Работа.Код_объекта, Работа.Код_вида_работы, "
                               "Работа.Дата_начала_по_графику, Работа.Дата_окончания_по_графику, "
                               "Работа.Дата_начала_по_факту, Работа.Дата_окончания_по_факту\r"
                               "FROM Работа\r"
                               "INNER JOIN Справочник_видов_работ Спр ON Спр.Код_вида_работы = Работа.Код_вида_работы\r"
                               "WHERE Работа.Код_объекта IN ") +
                    RowIDList() +
                    QStringLiteral("\rORDER BY Работа.Код_объекта, Работа.Дата_окончания_по_факту, "
                                   "Работа.Дата_начала_по_факту, Работа.Дата_окончания_по_графику, "
                                   "Работа.Дата_начала_по_графику, Работа.Код_работы"));
    FProgressBar->setRange(0, q.RecordCount());
    FProgressBar->show();
    for (q.First(); !q.Eof(); q.Next()) {
      const auto found = rowOf.constFind(q.Fields(1).AsInteger());
      if (found == rowOf.cend()) continue;
      TRowWork w;
      w.WorkID = q.Fields(0).AsInteger();
      w.Letter = GetServiceWorkTypeAbbr(q.Fields(2).AsInteger());
      w.StartPlanned = FieldDate(q.Fields(3));
      w.EndPlanned = FieldDate(q.Fields(4));
      w.StartReal = FieldDate(q.Fields(5));
      w.EndReal = FieldDate(q.Fields(6));
      // Newest first; the newest is the row's work.
      auto& works = FWorks[size_t(*found)];
      // The query sorts upwards, so putting each record in front reverses it: works that ended in
      // 2021, 2022 and 2023 are kept as 2023, 2022, 2021.
      works.insert(works.begin(), w);
      FProgressBar->setValue(FProgressBar->value() + 1);
    }
    FProgressBar->hide();
  }
  for (int i = 0; i < int(FRows.size()); ++i) {
    // Index 0 is the newest work; a row without works gets -1 and ShowSelectedWork blanks its
    // cells.
    FSelected[size_t(i)] = FWorks[size_t(i)].empty() ? -1 : 0;
    ShowSelectedWork(i);
  }
  // The flag must be up before RichGridClick, which tests it to enable the edit button. The
  // repaint follows because the grey background depends on the flag too.
  FRichGridValid = true;
  RichGridClick(FRichGrid->Row());
  FRichGrid->viewport()->update();
}

// Draws the selected work of a row in its five work columns. Row must be a valid index, as it is
// used unchecked; the callers loop over the rows or test it first.
void TDefenceServicePlanForm::ShowSelectedWork(int Row) {
  const int sel = FSelected[size_t(Row)];
  const TRowWork* w = sel >= 0 ? &FWorks[size_t(Row)][size_t(sel)] : nullptr;
  FRichGrid->SetCells(rcKind, Row, w ? w->Letter : QString());
  FRichGrid->SetCells(rcStartPlanned, Row, w ? DateCell(w->StartPlanned) : QString());
  FRichGrid->SetCells(rcEndPlanned, Row, w ? DateCell(w->EndPlanned) : QString());
  FRichGrid->SetCells(rcStartReal, Row, w ? DateCell(w->StartReal) : QString());
  FRichGrid->SetCells(rcEndReal, Row, w ? DateCell(w->EndReal) : QString());
}

QStringList TDefenceServicePlanForm::RowWorkLetters(int Row) const {
  QStringList letters;
  for (const TRowWork& w : FWorks.at(size_t(Row))) letters << w.Letter;
  return letters;
}

// Only the kind cell can be edited, and only in a row that has works: the edit chooses which of
// the existing works is shown and changes no work.
bool TDefenceServicePlanForm::RichGridStartEdit(int Row, int Column) {
  if (!FRichGridValid || Column != rcKind || Row < 0 || Row >= ObjectCount()) return false;
  const auto& works = FWorks[size_t(Row)];
  if (works.empty()) return false;
  FWorkTypeEdit->clear();
  // The id travels as item data because letters may repeat within a row; two works of the same
  // kind can be told apart only by WorkID.
  for (const TRowWork& w : works) FWorkTypeEdit->addItem(w.Letter, w.WorkID);
  const int sel = FSelected[size_t(Row)];
  if (sel >= 0) SelectComboValue(FWorkTypeEdit, works[size_t(sel)].WorkID);
  return true;
}

// Selects the work with this id and redraws the row. An id that is not among the row's works
// leaves the selection as it was.
void TDefenceServicePlanForm::RichGridStopEdit(int Row, int32_t WorkID) {
  if (Row < 0 || Row >= ObjectCount()) return;
  const auto& works = FWorks[size_t(Row)];
  for (size_t k = 0; k < works.size(); ++k)
    if (works[k].WorkID == WorkID) {
      FSelected[size_t(Row)] = int(k);
      ShowSelectedWork(Row);
      break;
    }
  RichGridClick(Row);
}

// Takes any row number, including -1. The order of the tests matters: FSelected is read only after
// the row is known to be in range.
void TDefenceServicePlanForm::RichGridClick(int Row) {
  FEditButton->setEnabled(FRichGridValid && Row >= 0 && Row < ObjectCount() && FSelected[size_t(Row)] >= 0);
}

// Opens the card of the selected work, then updates this one entry instead of reloading all rows.
void TDefenceServicePlanForm::EditButtonClick() {
  const int row = FRichGrid->Row();
  if (row < 0 || row >= ObjectCount() || FSelected[size_t(row)] < 0 || !FInfo) return;
  auto& works = FWorks[size_t(row)];
  // The id is copied out first, because after the card closes it is used both to find the entry
  // again and to ask whether the work still exists.
  const int32_t id = works[size_t(FSelected[size_t(row)])].WorkID;
  if (ComPtr<IPowerWork> work = FInfo->WorkByID(id)) ShowWorkDetails(work);
  // The card may have changed the work's type or dates, or deleted it.
  const auto it = std::find_if(works.begin(), works.end(), [id](const TRowWork& w) { return w.WorkID == id; });
  if (ComPtr<IPowerWork> work = FInfo->WorkByID(id)) {
    it->Letter = GetServiceWorkTypeAbbr(work->WorkTypeID());
    // Negative dates are raised to 0, so they are shown as empty in the same way as the NULL dates
    // of RefreshButtonClick.
    it->StartPlanned = std::max<TDateTime>(work->StartDatePlanned(), 0);
    it->EndPlanned = std::max<TDateTime>(work->EndDatePlanned(), 0);
    it->StartReal = std::max<TDateTime>(work->StartDateReal(), 0);
    it->EndReal = std::max<TDateTime>(work->EndDateReal(), 0);
  } else {
    works.erase(it);
    // After a deletion the newest remaining work is selected, or none if the row has run out of
    // works.
    FSelected[size_t(row)] = works.empty() ? -1 : 0;
  }
  ShowSelectedWork(row);
  RichGridClick(row);
}

// Prepares the editor for a plan cell. A date can be edited only in a row that has a kind, so a
// date on its own cannot be typed in.
bool TDefenceServicePlanForm::ObjectGridStartEdit(int Row, int Column) {
  if (Row < 0 || Row >= ObjectCount()) return false;
  if (Column == pcKind) {
    const int index = FServiceTypeEdit->findText(FObjectGrid->Cells(pcKind, Row));
    // A text that is not in the list gives -1, which becomes the blank first item.
    FServiceTypeEdit->setCurrentIndex(std::max(index, 0));
    return true;
  }
  if (Column != pcDate || FObjectGrid->Cells(pcKind, Row).isEmpty()) return false;
  TDateTime date = 0;
  // An empty or unreadable cell opens the editor at 1 January of the planned year.
  if (!ReadPlanDate(FObjectGrid->Cells(pcDate, Row), date)) date = QDateToDateTime(QDate(FYearEdit->value(), 1, 1));
  FServiceDateEdit->SetValue(date);
  return true;
}

// Keeps kind and date together: clearing the kind clears the date as well, and a first kind brings
// a date with it. With 2026 as the planned year, choosing a letter in an empty row also writes
// 1-1-2026, while a date already there is kept.
void TDefenceServicePlanForm::ObjectGridStopEdit(int Row, int Column, const QString& Text) {
  if (Row < 0 || Row >= ObjectCount()) return;
  if (Column == pcKind) {
    QString date = FObjectGrid->Cells(pcDate, Row);
    if (Text.isEmpty())
      date.clear();
    else if (date.isEmpty())
      date = PlanYearDate();
    SetPlanRow(Row, Text, date);
  } else if (Column == pcDate) {
    FObjectGrid->SetCells(pcDate, Row, Text);
  } else {
    return;
  }
  SetModified(true);
}

// Writes both cells of a plan row at once. It does not touch FModified, so marking the plan as
// changed is left to the caller.
void TDefenceServicePlanForm::SetPlanRow(int Row, const QString& Kind, const QString& Date) {
  FObjectGrid->SetCells(pcKind, Row, Kind);
  FObjectGrid->SetCells(pcDate, Row, Date);
}

// Builds the plan for the chosen year from the last reference work of each object and the cycle of
// its maintenance group. Anything entered by hand before is replaced.
void TDefenceServicePlanForm::MakePlanButtonClick() {
  if (FRows.empty()) return;
  ui::THourglass hourglass;
  const int year = FYearEdit->value();
  // Cleared up front, because the loop below leaves a row with continue in several cases and such
  // a row must not keep an old entry.
  for (int i = 0; i < ObjectCount(); ++i) SetPlanRow(i, QString(), QString());
  const QString n = QStringLiteral("Н");
  const QString v = QStringLiteral("В");
  QList<int32_t> kinds;
  // The work type id depends on the object kind as well as on the letter, so two letters and two
  // kinds of object give four ids for the query.
  for (PowerObjectTypesConstants type : {potDefence, potAdditionalEquipment})
    kinds << GetServiceWorkTypeID(ObjectKindNumber(type), n) << GetServiceWorkTypeID(ObjectKindNumber(type), v);
  QStringList kindList;
  for (int32_t k : kinds) kindList << QString::number(k);
  // The latest accepted reference work of every row in one read: its first
  // row per object. A work without a real end date is no reference (the
  // servers disagree on where such rows sort).
  struct TReference {
    int32_t WorkType = 0;
    TDateTime End = 0;
  };
  QHash<int32_t, QList<TReference>> references;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT Код_объекта, Код_вида_работы, Дата_окончания_по_факту\rFROM Работа\r"
                               "WHERE Код_объекта IN ") +
                    RowIDList() + QStringLiteral("\rAND Код_вида_работы IN (") + kindList.join(QLatin1Char(',')) +
                    QStringLiteral(")\rAND Является_принятой = ") + SQLDialect()->SQLTrue +
                    QStringLiteral("\rAND Дата_окончания_по_факту IS NOT NULL\r"
                                   "ORDER BY Код_объекта, Дата_окончания_по_факту DESC, Код_работы DESC"));
    for (q.First(); !q.Eof(); q.Next())
      references[q.Fields(0).AsInteger()] << TReference{q.Fields(1).AsInteger(), q.Fields(2).AsDateTime()};
  }
  QHash<int32_t, DefenceServiceGroupRecord> groups;
  FProgressBar->setRange(0, ObjectCount());
  FProgressBar->show();
  for (int i = 0; i < ObjectCount(); ++i) {
    FProgressBar->setValue(i + 1);
    const TPlanRow& row = FRows[size_t(i)];
    // The query accepts all four type ids for every object; here the row is narrowed to the two
    // that belong to its own kind.
    const int32_t refN = GetServiceWorkTypeID(ObjectKindNumber(row.ObjectType), n);
    const int32_t refV = GetServiceWorkTypeID(ObjectKindNumber(row.ObjectType), v);
    const QList<TReference> own = references.value(row.ObjectID);
    // The works of an object come newest first, so the first match is the latest reference. An
    // object missing from the hash gives an empty list, and its row stays blank.
    const auto ref = std::find_if(own.cbegin(), own.cend(),
                                  [&](const TReference& r) { return r.WorkType == refN || r.WorkType == refV; });
    if (ref == own.cend()) continue;
    // Counts calendar years, not elapsed time: a reference that ended on 31-12-2024 is one year
    // old for a 2025 plan. A reference from the planned year or later leaves the row blank.
    const int years = year - DateTimeToQDate(ref->End).year();
    if (years <= 0) continue;
    // Many rows can share a group, so each record is loaded once per run and kept by GroupID.
    if (!groups.contains(row.GroupID)) {
      DefenceServiceGroupRecord rec;
      LoadDefenceServiceGroupRecord(row.GroupID, rec);
      groups.insert(row.GroupID, rec);
    }
    const DefenceServiceGroupRecord& group = groups[row.GroupID];
    // The reference is older than the cycle covers, as with 7 years against a cycle of 6. The row
    // gets a question mark and no date, leaving the choice to the user; PostButtonClick skips it
    // if it stays so.
    if (group.CycleDuration < years) {
      SetPlanRow(i, QStringLiteral("?"), QString());
      continue;
    }
    const bool first = GetServiceWorkTypeAbbr(ref->WorkType) == n;
    // A reference with the letter of n follows the first cycle, the other letter the common one.
    // The cycle is comma-separated text with one entry per year.
    QStringList items = (first ? group.FirstCycle : group.CommonCycle).split(QLatin1Char(','));
    for (QString& item : items) item = item.trimmed();
    // CycleDuration may promise more years than the text lists, so the length is tested before
    // indexing; such a row stays blank and the group is written to the log.
    if (items.size() < years) {
      LogMessage((first ? QStringLiteral("DefenceServicePlan: неправильный Первый_цикл (Спр_групп_ТО_УРЗА, Код_группы_ТО = )")
                        : QStringLiteral("DefenceServicePlan: неправильный Обычный_цикл (Спр_групп_ТО_УРЗА, Код_группы_ТО = )")) +
                 QString::number(group.GroupID));
      continue;
    }
    // Entry 0 belongs to the first year after the reference: with a reference from 2023 and a plan
    // for 2026 the third entry, items[2], is used.
    const QString& kind = items[years - 1];
    // The word NULL in a cycle marks a year without maintenance, so the row stays blank.
    if (kind != QStringLiteral("NULL")) SetPlanRow(i, kind, PlanYearDate());
  }
  FProgressBar->hide();
  SetModified(true);
}

// An empty kind clears the listed rows, so the date is checked only when a kind is given.
void TDefenceServicePlanForm::SetButtonClick() {
  const QString kind = FSetTypeEdit->currentText();
  if (!kind.isEmpty() && FSetDateEdit->TellFault()) return;
  const QString date = kind.isEmpty() ? QString() : PlanDateText(FSetDateEdit->Value());
  // Row numbers are typed as shown in the first column, from 1, while grid rows start at 0.
  for (int n : RowNumbers(FSetNumbersEdit->text(), ObjectCount())) SetPlanRow(n - 1, kind, date);
  SetModified(true);
}

void TDefenceServicePlanForm::ClearButtonClick() {
  for (int n : RowNumbers(FSetNumbersEdit->text(), ObjectCount())) SetPlanRow(n - 1, QString(), QString());
  SetModified(true);
}

void TDefenceServicePlanForm::ClearAllButtonClick() {
  for (int i = 0; i < ObjectCount(); ++i) SetPlanRow(i, QString(), QString());
}

// Writes the plan as new works and returns true when it got through, even if rows were skipped. It
// returns false without an information system, on an unreadable date or on an exception, and then
// FModified is left as it was.
bool TDefenceServicePlanForm::PostButtonClick() {
  if (!FInfo) return false;
  // Every row is checked before anything is written: a row with a kind that
  // names no work type ("?") is left out and named, a date that cannot be
  // read stops the whole plan.
  const QStringList letters = ServiceWorkLetters();
  struct TPlanned {
    int Row;
    TDateTime Date;
  };
  QList<TPlanned> planned;
  QStringList skipped;
  for (int i = 0; i < ObjectCount(); ++i) {
    // A row without a kind is simply not planned; it is neither written nor reported.
    const QString kind = FObjectGrid->Cells(pcKind, i);
    if (kind.isEmpty()) continue;
    if (!letters.contains(kind)) {
      skipped << QString::number(i + 1);
      continue;
    }
    TDateTime date = 0;
    if (!ReadPlanDate(FObjectGrid->Cells(pcDate, i), date)) {
      ui::ShowError(QStringLiteral("Строка %1: \"%2\" не является правильной датой. График не записан.")
                        .arg(i + 1)
                        .arg(FObjectGrid->Cells(pcDate, i)));
      return false;
    }
    planned << TPlanned{i, date};
  }
  try {
    ui::THourglass hourglass;
    FProgressBar->setRange(0, int(planned.size()));
    FProgressBar->show();
    // Commit is reached only after the last work has been posted, so an exception on any row skips
    // it for the whole plan.
    TTransactionLevel level(ObjectsTransactions());
    // Taken once, so that all works of this plan carry the same planning date.
    const TDateTime now = Now();
    for (const TPlanned& p : planned) {
      const TPlanRow& row = FRows[size_t(p.Row)];
      ComPtr<IPowerObject> object = FInfo->ObjectByID(row.ObjectID);
      ComPtr<IPowerWork> work = object ? object->AddWork() : ComPtr<IPowerWork>();
      // Thrown rather than returned, so that a missing object leaves through the same handler as a
      // database error, which hides the progress bar, logs and shows the message.
      if (!work)
        throw Exception(QStringLiteral("Строка %1: объект проверки не найден. График не записан.").arg(p.Row + 1));
      work->SetWorkTypeID(GetServiceWorkTypeID(ObjectKindNumber(row.ObjectType), FObjectGrid->Cells(pcKind, p.Row)));
      // With the box checked the works are recorded as done and accepted, with the date as their
      // actual start and end. Otherwise they are planned works, and the date goes into the planned
      // fields.
      if (FAcceptedBox->isChecked()) {
        work->SetStartDateReal(p.Date);
        work->SetEndDateReal(p.Date);
        work->SetIsAccepted(true);
      } else {
        work->SetIsPlanned(true);
        work->SetPlanningDate(now);
        work->SetStartDatePlanned(p.Date);
        work->SetEndDatePlanned(p.Date);
      }
      work->Post();
      FProgressBar->setValue(FProgressBar->value() + 1);
    }
    level.Commit();
  } catch (const Exception& e) {
    FProgressBar->hide();
    LogMessage(QStringLiteral("DefenceServicePlan: ") + e.Message());
    ui::ShowError(e.Message());
    return false;
  }
  FProgressBar->hide();
  // The plan is cleared of its modified state but stays in the grid.
  SetModified(false);
  if (!skipped.isEmpty())
    ui::MessageDlg(QStringLiteral("Строки без известного вида ТО не записаны: ") + skipped.join(QStringLiteral(", ")),
                   ui::mtWarning, ui::mbOKOnly);
  // Brings the new works into the information tab if it was loaded already; otherwise it stays
  // unloaded until the user refreshes it.
  if (FRichGridValid) RefreshButtonClick();
  return true;
}

// QDialog brings accept, reject and the window's close button here, so one question covers every
// way out. Answering no closes the dialog and drops the plan; answering yes closes it only if
// PostButtonClick returns true.
void TDefenceServicePlanForm::done(int Result) {
  // A plan that could not be written keeps the window open, so it is not lost.
  if (FModified &&
      ui::MessageDlg(QStringLiteral("Записать изменения?"), ui::mtConfirmation, ui::mbYesNo) == ui::mrYes &&
      !PostButtonClick())
    return;
  QDialog::done(Result);
}

// Does nothing without a substation. The form lives on the stack, so its widgets and row data are
// gone once the modal loop ends.
void ShowDefenceServicePlan(const ComPtr<IPowerObject>& SubStation) {
  if (!SubStation) return;
  TDefenceServicePlanForm form(SubStation, CatalogueInfoSystem());
  ui::ShowModal(form);
}

}  // namespace tavex
