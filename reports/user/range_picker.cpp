/*
 * Writes the chosen fields of a data set into a new workbook, at a cell the user picks there or
 * types. ShowSpreadsheetRangePicker sets the exchange up, publishes the form in gPicker and blocks
 * in the modal run. A selection is queued from the office's thread to the user-interface thread
 * and reaches RangePicked, which stores it under a lock and signals the wake-up thread; that
 * thread queues WakeUp back to the form. OK runs Export, and the dialog closes if nothing is
 * raised. The set-up is undone on each way out, before the form is destroyed.
 */
#include "reports/user/range_picker.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "objects/typelib/interfaces.h"
#include "platform/automation/variant.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/connector.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_services.h"
#include "plugin/spreadsheet/application.h"

namespace tavex {

namespace {

TAVEX_EXCEPTION(ERangePickerError, Exception);

// The one picker while it runs; reached by the pick on the user-interface thread.
TExcelTuningForm* gPicker = nullptr;

// Base 26 without a zero digit, hence the c - 1. Column 28 gives 27 % 26 = 1, "B", then 27 / 26 =
// 1 gives "A", so "AB"; column 26 gives "Z" and stops. Zero or less gives an empty text.
QString ColumnLetters(int32_t Column) {
  QString letters;
  for (int32_t c = Column; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters;
}

}  // namespace

TFormWakeupThread::TFormWakeupThread(std::function<void()> OnWake) : FOnWake(std::move(OnWake)) {
  // Started in the body, when the lock, the event and the flags are already initialised, since
  // Execute uses them at once.
  FThread = std::thread([this] { Execute(); });
}

TFormWakeupThread::~TFormWakeupThread() { Stop(); }

// The flag keeps a signal that comes while OnWake is running. Several signals before the thread
// looks merge into one call, which is enough here because WakeUp reads the latest range.
void TFormWakeupThread::Signal() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FSignalled = true;
  }
  FWakeupEvent.notify_one();
}

// May be called twice, as the form's destructor and then this class's own do: after the first join
// the thread is no longer joinable. It must not be called from OnWake, where the thread would join
// itself.
void TFormWakeupThread::Stop() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FTerminated = true;
  }
  FWakeupEvent.notify_one();
  if (FThread.joinable()) FThread.join();
}

void TFormWakeupThread::Execute() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(FLock);
      FWakeupEvent.wait(lock, [this] { return FSignalled || FTerminated; });
      // Tested before the signal is consumed, so a signal still pending at the end is dropped.
      if (FTerminated) return;
      FSignalled = false;
    }
    // Called with the lock released, so a slow OnWake does not hold up Signal.
    FOnWake();
  }
}

TExcelTuningForm::TExcelTuningForm(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("ExcelTuningForm"));
  setWindowTitle(QStringLiteral("Настройка "));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setMinimumSize(172, 270);
  FieldsView = new QTreeWidget(this);
  FieldsView->setObjectName(QStringLiteral("FieldsView"));
  FieldsView->setHeaderLabels({QStringLiteral("Имя поля")});
  FieldsView->setRootIsDecorated(false);
  FieldsView->setEnabled(false);
  Label1 = new QLabel(QStringLiteral("Поля"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Button1 = new QPushButton(QStringLiteral("Назначить ячейку"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  CellLabel = new QLabel(QStringLiteral("Ячейка:"), this);
  CellEdit = new QLineEdit(this);
  CellEdit->setObjectName(QStringLiteral("CellEdit"));
  RadioGroup1 = new QGroupBox(QStringLiteral(" Направление выдачи "), this);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  VerticalButton = new QRadioButton(QStringLiteral("Вертикально"), RadioGroup1);
  HorizontalButton = new QRadioButton(QStringLiteral("Горизонтально"), RadioGroup1);
  auto* radios = new QVBoxLayout(RadioGroup1);
  radios->addWidget(VerticalButton);
  radios->addWidget(HorizontalButton);
  Button2 = new QPushButton(QStringLiteral("ОК"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setDefault(true);
  Button3 = new QPushButton(QStringLiteral("Отмена"), this);
  Button3->setObjectName(QStringLiteral("Button3"));
  auto* cell = new QHBoxLayout;
  cell->addWidget(CellLabel);
  cell->addWidget(CellEdit, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button2);
  buttons->addWidget(Button3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(FieldsView, 1);
  layout->addWidget(Button1);
  layout->addLayout(cell);
  layout->addWidget(RadioGroup1);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  // accept is virtual, so this runs the override below, with its export.
  connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
  // The thread only waits; what it changes is done on this form's thread.
  FWakeupThread = std::make_unique<TFormWakeupThread>(
      [this] { QMetaObject::invokeMethod(this, [this] { WakeUp(); }, Qt::QueuedConnection); });
}

// The thread's callback uses this form, so it is joined before the members and widgets go. A
// WakeUp already queued is discarded by Qt along with its receiver.
TExcelTuningForm::~TExcelTuningForm() { FWakeupThread->Stop(); }

void TExcelTuningForm::SetSource(TDataSet* Query, spreadsheet::IWorkBook* WorkBook) {
  // A plain pointer: the caller keeps the query alive, and open, until the dialog ends.
  FQuery = Query;
  FWorkBook = ComPtr<spreadsheet::IWorkBook>(WorkBook);
  FieldsView->clear();
  if (!Query) return;
  for (int i = 0; i < Query->FieldCount(); ++i) {
    const TField& field = Query->Fields(i);
    auto* item = new QTreeWidgetItem(FieldsView);
    item->setText(0, field.DisplayName());
    // The field's index travels with the item; Export reads it back from here.
    item->setData(0, Qt::UserRole, i);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, field.Visible() ? Qt::Checked : Qt::Unchecked);
  }
  FieldsView->setEnabled(Query->FieldCount() > 0);
}

// A value that holds no range stores null but still signals: the dialog comes back with its cell
// text unchanged.
void TExcelTuningForm::RangePicked(const TVariant& Range) {
  ComPtr<spreadsheet::IRange> range;
  if (ComPtr<IUnknown> unknown = Range.ToUnknown()) range = unknown.As<spreadsheet::IRange>();
  {
    std::lock_guard<std::mutex> lock(FRangeLock);
    FRange = range;
  }
  FWakeupThread->Signal();
}

ComPtr<spreadsheet::IRange> TExcelTuningForm::Range() {
  std::lock_guard<std::mutex> lock(FRangeLock);
  return FRange;
}

void TExcelTuningForm::Button1Click() {
  // Minimised, not hidden: a hidden modal dialog would end its modal run,
  // and one the user cannot bring back would leave the host disabled.
  showMinimized();
}

void TExcelTuningForm::WakeUp() {
  // Works on a copy taken under the lock, so the calls to the office below are made without
  // holding it.
  if (ComPtr<spreadsheet::IRange> range = Range()) {
    try {
      Label1->setText(range->Text());
      // Column 3, row 7 becomes "C7", the same form of address the user may type and Export
      // resolves.
      CellEdit->setText(ColumnLetters(range->Column()) + QString::number(range->Row()));
    } catch (const Exception&) {
      // A range the office no longer has leaves the dialog as it was.
    }
  }
  showNormal();
  raise();
  activateWindow();
  setFocus();
}

// A missing direction or cell raises and keeps the dialog open, but no checked field returns
// normally, so OK then closes it with nothing written.
void TExcelTuningForm::Export() {
  if (!FWorkBook || !FQuery) return;
  if (!VerticalButton->isChecked() && !HorizontalButton->isChecked())
    throw ERangePickerError(QStringLiteral("Укажите направление выдачи"));
  const QString cell = CellEdit->text().trimmed();
  if (cell.isEmpty()) throw ERangePickerError(QStringLiteral("Укажите ячейку"));
  QList<int> fields;
  for (int i = 0; i < FieldsView->topLevelItemCount(); ++i)
    if (FieldsView->topLevelItem(i)->checkState(0) == Qt::Checked)
      fields.append(FieldsView->topLevelItem(i)->data(0, Qt::UserRole).toInt());
  if (fields.isEmpty()) return;
  ComPtr<spreadsheet::IWorkSheet> sheet = FWorkBook->Worksheets()->Item(1);
  ComPtr<spreadsheet::IRange> target;
  try {
    // A typed address is first checked here, by the office itself; its refusal is turned into a
    // message naming the cell.
    target = sheet->Range()->Item(TVariant(cell), TVariant::ParamNotFound());
  } catch (const Exception&) {
    throw ERangePickerError(QStringLiteral("Неверный адрес ячейки: ") + cell);
  }
  const int32_t row = target->Row(), column = target->Column();
  // The labels, then one line per record from the current one.
  std::vector<std::vector<TVariant>> lines;
  std::vector<TVariant> labels;
  for (int f : fields) labels.emplace_back(FQuery->Fields(f).DisplayName());
  lines.push_back(labels);
  for (; !FQuery->Eof(); FQuery->Next()) {
    std::vector<TVariant> values;
    for (int f : fields) values.push_back(VariantFromQVariant(FQuery->Fields(f).Value()));
    lines.push_back(values);
  }
  const bool across = HorizontalButton->isChecked();
  // With 3 fields, 10 records and cell B2 there are 11 lines, labels included. Horizontal gives 11
  // rows by 3 columns, B2:D12; vertical turns the table, 3 rows by 11 columns, B2:L4.
  const int32_t height = across ? int32_t(lines.size()) : int32_t(fields.size());
  const int32_t width = across ? int32_t(fields.size()) : int32_t(lines.size());
  std::vector<TVariant> rows;
  for (int32_t r = 0; r < height; ++r) {
    std::vector<TVariant> cells;
    // Each entry of lines is one record, so the vertical layout swaps the indexes.
    for (int32_t c = 0; c < width; ++c) cells.push_back(across ? lines[r][c] : lines[c][r]);
    rows.push_back(TVariant::ArrayOf(cells));
  }
  ComPtr<spreadsheet::IRange> first = sheet->Cells()->Item(TVariant(row), TVariant(column));
  ComPtr<spreadsheet::IRange> last = sheet->Cells()->Item(TVariant(row + height - 1), TVariant(column + width - 1));
  // The whole block goes over in one call; the array's shape has to match the range, which is why
  // both come from height and width.
  sheet->Range()->Item(TVariant::Dispatch(first.get()), TVariant::Dispatch(last.get()))->SetValue(TVariant::ArrayOf(rows));
}

// Errors are shown here and the dialog stays open, so the user can correct the choice.
void TExcelTuningForm::accept() {
  try {
    Export();
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
    return;
  }
  QDialog::accept();
}

TExcelTuningForm* OpenRangePicker() { return gPicker; }

namespace {
// The open picker takes the ranges the information system is given.
class TOpenPicker : public IExcelRangePicker {
 public:
  void ExcelRangePicked(const TVariant& Range) override {
    if (gPicker) gPicker->RangePicked(Range);
  }
};
}  // namespace

// True means that the picker ran, even if the user cancelled it.
bool ShowSpreadsheetRangePicker(IPowerInfoSystem* InfoSystem, TDataSet* Query) {
  TExcelTuningForm form;
  // The application's forms step aside while the picker runs and come back
  // however it ends. They are minimised, not hidden: hiding a modal form
  // (the editor, the selector) would end its modal run.
  QList<QPair<QPointer<QWidget>, Qt::WindowStates>> aside;
  ComPtr<spreadsheet::IWorkBook> workbook;
  // Declared after the form and the workbook, so it is destroyed before them and gPicker never
  // points to a dead form. It refers to the workbook variable because that is filled later; on an
  // early return it is still null.
  struct TEnd {
    QList<QPair<QPointer<QWidget>, Qt::WindowStates>>& Aside;
    ComPtr<spreadsheet::IWorkBook>& Book;
    ~TEnd() {
      gPicker = nullptr;
      SetExcelRangePicker(nullptr);
      try {
        if (Book) spreadsheet::ListenToSelection(Book.get(), nullptr);
      } catch (const Exception&) {
        // The office is gone, and its listener with it.
      }
      // The guarded pointer turns null if a window was destroyed meanwhile.
      for (const auto& [w, state] : Aside)
        if (w) w->setWindowState(state);
    }
  } end{aside, workbook};
  gPicker = &form;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != &form && w->isVisible() && !w->isMinimized()) {
      // The earlier state is kept so that a maximised window comes back maximised. Windows already
      // minimised are passed over and stay so.
      aside.append({QPointer<QWidget>(w), w->windowState()});
      w->setWindowState(w->windowState() | Qt::WindowMinimized);
    }
  if (!InfoSystem) return false;
  ComPtr<spreadsheet::IApplication> application;
  GetSpreadsheetApplication(InfoSystem, application);
  if (!application) return false;
  workbook = application->Workbooks()->Add();
  application->SetVisible(true);
  form.SetSource(Query, workbook.get());
  SetExcelRangePicker(std::make_unique<TOpenPicker>());
  // The user's selections in the workbook's window are the picks; they come
  // on the office's thread and go on to the information system on this one.
  ComPtr<IPowerInfoSystem> info(InfoSystem);
  try {
    // The handler holds its own references to the information system and the range, since the
    // queued call runs after the handler has returned.
    spreadsheet::ListenToSelection(workbook.get(), [info](const ComPtr<spreadsheet::IRange>& Range) {
      QMetaObject::invokeMethod(
          qApp, [info, Range] { info->ExcelRangeCallbak(TVariant::Dispatch(Range.get())); }, Qt::QueuedConnection);
    });
  } catch (const Exception&) {
    // A workbook without a window: the cell is typed in the dialog.
  }
  form.raise();
  ui::ShowModal(form);
  return true;
}

}  // namespace tavex
