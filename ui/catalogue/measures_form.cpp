/*
 * Edits an object's measurements in a grid whose columns depend on the chosen measurement type. A
 * refresh rebuilds columns and rows, keeps the measurements of that type inside the period, and
 * adds a blank row for a new entry. Cell edits go through two shared editors and first change just
 * the grid's text; FModified and FModifiedRow remember the one row that awaits saving. Moving to
 * another row, refreshing or closing the window leads to CheckNeedSave, which turns the text back
 * into a measurement and posts it. If that fails, the move, refresh or closing is called off and
 * the row stays pending.
 */
#include "ui/catalogue/window_parts.h"
#include "ui/catalogue/measures_form.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/edits/date_time_edits.h"
#include "controls/edits/numeric_edits.h"
#include "core/images/tavex_images.h"
#include "core/text/versions.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "plugin/grid/rich_grid.h"

namespace tavex {

namespace {

constexpr int kMeasuresImage = 2631;
// Data role on a row's first column that holds the measurement id; a row not saved yet has none
// and reads as 0.
constexpr int kIdRole = Qt::UserRole + 95;

// The grid's dates in the Russian short form, with the time when it is not
// midnight: one fixed form, so that what the grid shows it reads back.
const QString kDateForm = QStringLiteral("dd.MM.yyyy");
const QString kDateTimeForm = QStringLiteral("dd.MM.yyyy hh:mm:ss");

QString MeasureDateText(TDateTime Value) {
  const QDateTime dt = DateTimeToQDateTime(Value);
  return dt.time() == QTime(0, 0) ? dt.toString(kDateForm) : dt.toString(kDateTimeForm);
}

// The text of a row's first column read back; false when it is no date.
bool ReadMeasureDate(const QString& Text, TDateTime& Value) {
  // A form has to match the whole text, so "05.03.2024" fails with the time form and is then read
  // by the date form as midnight of that day.
  const QString t = Text.trimmed();
  for (const QString& form : {kDateTimeForm, kDateForm}) {
    const QDateTime dt = QDateTime::fromString(t, form);
    if (dt.isValid()) {
      Value = QDateTimeToDateTime(dt);
      return true;
    }
  }
  return false;
}

// Blank text and text that is no number both count as 0, so an unfilled value cell does not stop a
// row from being saved.
double ReadNumber(const QString& Text) {
  try {
    return Text.trimmed().isEmpty() ? 0 : StrToFloatDotOrComma(Text.trimmed());
  } catch (const Exception&) {
    return 0;
  }
}

}  // namespace

// A TDateTime counts days, so a day and a week are plain subtractions. Months and years differ in
// length and go through the calendar: a month back from 31 March ends on the last day of February.
TDateTime TMeasuresForm::PeriodStart(int Period, TDateTime Now) {
  const QDateTime now = DateTimeToQDateTime(Now);
  switch (Period) {
    case 0: return Now - 1;
    case 1: return Now - 7;
    case 2: return QDateTimeToDateTime(now.addMonths(-1));
    case 3: return QDateTimeToDateTime(now.addYears(-1));
    // Lies far below day zero, so that measurements dated before it pass the filter too.
    case 4: return -657434;
    default: return 0;
  }
}

TMeasuresForm::TMeasuresForm(const ComPtr<IPowerObject>& Object, QWidget* Parent) : QDialog(Parent), FObj(Object) {
  setObjectName(QStringLiteral("MeasuresForm"));
  setWindowTitle(QStringLiteral("Измерения"));
  setWindowIcon(GetTavexSmallImages().Icon(kMeasuresImage));
  resize(700, 400);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Тип измерения:"), this));
  FTypeEdit = new QComboBox(this);
  FTypeEdit->setObjectName(QStringLiteral("TypeEdit"));
  top->addWidget(FTypeEdit, 1);
  auto* dictButton = new QToolButton(this);
  dictButton->setObjectName(QStringLiteral("DictTypeButton"));
  dictButton->setToolTip(QStringLiteral("Редактор справочника\r\nтипов измерений"));
  dictButton->setText(QStringLiteral("..."));
  top->addWidget(dictButton);
  top->addWidget(new QLabel(QStringLiteral("Период:"), this));
  FPeriodEdit = new QComboBox(this);
  FPeriodEdit->setObjectName(QStringLiteral("PeriodEdit"));
  for (const char* p : {"за сутки", "за неделю", "за месяц", "за год", "не ограничен"})
    FPeriodEdit->addItem(QString::fromUtf8(p));
  // Set before the signals are connected, so it starts no refresh.
  FPeriodEdit->setCurrentIndex(4);
  top->addWidget(FPeriodEdit);
  auto* refresh = new QToolButton(this);
  refresh->setObjectName(QStringLiteral("RefreshButton"));
  refresh->setToolTip(QStringLiteral("Обновить список"));
  FDeleteButton = new QToolButton(this);
  FDeleteButton->setObjectName(QStringLiteral("DeleteButton"));
  FDeleteButton->setToolTip(QStringLiteral("Удалить измерение"));
  FDeleteButton->setEnabled(false);
  top->addWidget(refresh);
  top->addWidget(FDeleteButton);
  layout->addLayout(top);
  FGrid = new TRichGrid(this);
  FGrid->setObjectName(QStringLiteral("MeasuresGrid"));
  layout->addWidget(FGrid, 1);
  // One date editor and one number editor serve all cells; they stay hidden until the grid
  // receives one of them from OnStartEdit.
  FTimeEdit = new TCustomDateTimeEdit(this);
  FTimeEdit->setObjectName(QStringLiteral("TimeEdit"));
  FTimeEdit->setAccessibleName(QStringLiteral("Дата измерения"));
  FTimeEdit->SetStyle(dtDateTime);
  FTimeEdit->hide();
  FFloatEdit = new TFloatEdit(this);
  FFloatEdit->setObjectName(QStringLiteral("FloatEdit"));
  FFloatEdit->hide();
  AddCloseRow(*this, *layout);

  connect(refresh, &QToolButton::clicked, this, [this] { RefreshButtonClick(); });
  connect(FDeleteButton, &QToolButton::clicked, this, [this] { DeleteButtonClick(); });
  connect(dictButton, &QToolButton::clicked, this, [this] {
    EditTableAndRefillCombo(
        FTypeEdit, pdMeasuringType, QStringLiteral("Справочник_типов_измерений"), QStringLiteral("Код_типа_измерения"),
        QStringLiteral("Описание"),
        QStringLiteral("Код_типа_объекта = %1").arg(FObj ? ObjectKindNumber(FObj->ObjectTypeID()) : 0));
  });
  FGrid->OnStartEdit = [this](TRichGrid*, int Row, int Column, const QString&, const QRect&, QWidget*& Editor,
                              bool& Allow) {
    // StartEdit loads the cell's value into the shared editor, and its result tells the grid
    // whether the edit may go on.
    Allow = StartEdit(Row, Column);
    Editor = Column == 0 ? static_cast<QWidget*>(FTimeEdit) : static_cast<QWidget*>(FFloatEdit);
  };
  FGrid->OnStopEdit = [this](TRichGrid*, int Row, int Column, QString& Text, bool Accept) {
    // An impossible date typed leaves the cell as it was.
    if (!Accept || (Column == 0 && FTimeEdit->TellFault())) return;
    // The text is handed back to the grid through the reference and also given to StopEdit, which
    // marks the row as modified.
    Text = Column == 0 ? MeasureDateText(FTimeEdit->Value()) : QString::number(FFloatEdit->Value());
    StopEdit(Row, Column, Text);
  };
  FGrid->OnSelectCell = [this](TRichGrid*, int Row, int Column, bool& CanSelect) { CanSelect = SelectCell(Row, Column); };

  // The filter limits the list to the measurement types of this object's kind; the dictionary
  // button above refills the box with the same filter.
  FillCombo(FTypeEdit, QStringLiteral("Справочник_типов_измерений"), QStringLiteral("Код_типа_измерения"),
            QStringLiteral("Описание"),
            QStringLiteral("Код_типа_объекта = %1").arg(FObj ? ObjectKindNumber(FObj->ObjectTypeID()) : 0));
  if (FTypeEdit->count() > 0) FTypeEdit->setCurrentIndex(0);
  // Connected after the box is filled and its first item chosen, so the grid loads once, through
  // the explicit call below.
  connect(FTypeEdit, &QComboBox::currentIndexChanged, this, [this](int) { TypeEditChange(); });
  connect(FPeriodEdit, &QComboBox::currentIndexChanged, this, [this](int) { TypeEditChange(); });
  TypeEditChange();
}

void TMeasuresForm::TypeEditChange() {
  // With no valid type there are no value columns to show, so the grid is locked and no refresh
  // runs.
  if (GetComboValueID(FTypeEdit) <= 0) {
    FGrid->setEnabled(false);
    return;
  }
  FGrid->setEnabled(true);
  RefreshButtonClick();
}

void TMeasuresForm::RefreshButtonClick() {
  // Pending edits are settled first, because the rebuild below would discard them; a false result
  // keeps the grid as it is.
  if (!FObj || !CheckModified()) return;
  ui::THourglass hourglass;
  const int32_t type = GetComboValueID(FTypeEdit);
  const TDateTime start = PeriodStart(FPeriodEdit->currentIndex(), Now());
  FGrid->clear();
  FGrid->SetColumnCount(0);
  // This measurement is not posted here: it serves to learn which values the type has. Its type is
  // set before the value names and units are read, and these become the column headings.
  ComPtr<IPowerMeasure> scratch = FObj->AddMeasure();
  if (!scratch) return;
  scratch->SetMeasureTypeID(type);
  FGrid->AddColumn(QStringLiteral("Дата измерения"), 140);
  const QFontMetrics fm(FGrid->font());
  for (int32_t k = 0; k < scratch->ValueCount(); ++k) {
    const QString caption = scratch->ValueNames(k) + QStringLiteral(", ") + scratch->ValueUnits(k);
    FGrid->AddColumn(caption, fm.horizontalAdvance(caption) + 16);
  }
  FObj->RefreshMeasures();
  for (int32_t j = 0, n = FObj->MeasureCount(); j < n; ++j) {
    // The start itself belongs to the period: a measurement dated exactly at the start is kept.
    if (FObj->MeasureTypeIDs(j) != type || FObj->MeasureDates(j) < start) continue;
    ComPtr<IPowerMeasure> m = FObj->Measures(j);
    if (!m) continue;
    const int row = FGrid->RowCount();
    // The row has to exist before its item can be fetched to store the id.
    FGrid->SetRowCount(row + 1);
    FGrid->SetCells(0, row, MeasureDateText(m->MeasureDate()));
    FGrid->topLevelItem(row)->setData(0, kIdRole, m->MeasureID());
    // Column 0 holds the date, so value k stands in column k + 1; CheckNeedSave reads it back with
    // the same shift.
    for (int32_t k = 0; k < m->ValueCount(); ++k) FGrid->SetCells(k + 1, row, QString::number(m->Values(k)));
  }
  // The extra row at the end is where a new measurement is typed.
  FGrid->SetRowCount(FGrid->RowCount() + 1);
  FModified = false;
  FModifiedRow = -1;
}

bool TMeasuresForm::StartEdit(int Row, int Column) {
  if (Row < 0 || Row >= FGrid->RowCount()) return false;
  const QString text = FGrid->Cells(Column, Row);
  if (Column > 0) {
    FFloatEdit->SetValue(ReadNumber(text));
  } else {
    const QDate date = QDate::fromString(text.trimmed(), kDateForm);
    FTimeEdit->SetValue(date.isValid() ? QDateToDateTime(date) : Now());
  }
  // Starting an edit in the blank last row adds another one below, so there is still room for the
  // next entry.
  if (Row == FGrid->RowCount() - 1) FGrid->SetRowCount(FGrid->RowCount() + 1);
  return true;
}

// Changes the grid's text and the pending mark; the measurement itself is written later by
// CheckNeedSave.
void TMeasuresForm::StopEdit(int Row, int Column, const QString& Text) {
  FGrid->SetCells(Column, Row, Text);
  FModified = true;
  FModifiedRow = Row;
}

bool TMeasuresForm::SelectCell(int Row, int) {
  // With row 2 modified, moving to another cell of row 2 saves nothing, while moving to row 3
  // saves row 2 first and is refused if that fails. This keeps at most one row pending.
  if (FModified && Row != FModifiedRow && !CheckNeedSave()) return false;
  FDeleteButton->setEnabled(Row >= 0 && Row < FGrid->RowCount());
  return true;
}

// True means that nothing hinders leaving the row; false leaves FModified set, so the next attempt
// to leave tries again.
bool TMeasuresForm::CheckNeedSave() {
  if (FModifiedRow < 0 || FModifiedRow >= FGrid->RowCount()) {
    FModified = false;
    return true;
  }
  TDateTime date = 0;
  // The date is checked before a measurement is fetched or added, so a row without a readable date
  // changes nothing in the object.
  if (!ReadMeasureDate(FGrid->Cells(0, FModifiedRow), date)) return false;
  QTreeWidgetItem* item = FGrid->topLevelItem(FModifiedRow);
  const int32_t id = item->data(0, kIdRole).toInt();
  ComPtr<IPowerMeasure> m;
  // No id means a row typed by the user: a new measurement is added and given the type chosen in
  // the box.
  if (id <= 0) {
    m = FObj->AddMeasure();
    if (m) m->SetMeasureTypeID(GetComboValueID(FTypeEdit));
  } else {
    // A measurement deleted elsewhere since the refresh: its row is dropped.
    m = FObj->MeasureByID(id);
    if (!m) {
      ui::ShowError(QStringLiteral("Измерение удалено, строка убрана из списка"));
      delete item;
      FModified = false;
      // The rows below move up after the deletion, so the old index would point at another
      // measurement.
      FModifiedRow = -1;
      return true;
    }
  }
  if (!m) return false;
  m->SetMeasureDate(date);
  for (int32_t k = 0; k < m->ValueCount(); ++k) m->SetValues(k, ReadNumber(FGrid->Cells(k + 1, FModifiedRow)));
  try {
    m->Post();
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
    return false;
  }
  // The id is stored after posting, so that a later edit of this row updates the same measurement
  // and does not add a second one.
  item->setData(0, kIdRole, m->MeasureID());
  FModified = false;
  return true;
}

// The answer is read from FModified: a successful save and the answer No both clear it, while a
// failed save leaves it set and makes the caller stop. No does not restore the old cell text.
bool TMeasuresForm::CheckModified() {
  if (!FModified) return true;
  if (ui::MessageDlg(QStringLiteral("Записать изменения?"), ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    CheckNeedSave();
  else
    FModified = false;
  return !FModified;
}

void TMeasuresForm::DeleteButtonClick() {
  const int row = FGrid->Row();
  if (row < 0 || row >= FGrid->RowCount()) return;
  QTreeWidgetItem* item = FGrid->topLevelItem(row);
  const int32_t id = item->data(0, kIdRole).toInt();
  // A row without an id has no stored measurement to delete and stays in the grid.
  if (id <= 0) return;
  // If the measurement is already gone from the object, just the row is removed.
  if (ComPtr<IPowerMeasure> m = FObj->MeasureByID(id)) FObj->DeleteMeasure(m->MeasureID());
  delete item;
  // The pending mark goes with its row; otherwise the row that moves into this index would be
  // taken for the modified one.
  if (FModifiedRow == row) {
    FModified = false;
    FModifiedRow = -1;
  }
}

// Accepting, rejecting, Esc and the window's close button all end in this method, so returning
// early here keeps the window open while a row can't be saved.
void TMeasuresForm::done(int Result) {
  if (!CheckModified()) return;
  QDialog::done(Result);
}

void ShowMeasures(const ComPtr<IPowerObject>& Object) {
  TMeasuresForm form(Object);
  // The constructor fills the type box, so the form has to be built before this can be known.
  if (form.TypeEdit()->count() == 0) return;
  ui::ShowModal(form);
}

}  // namespace tavex
