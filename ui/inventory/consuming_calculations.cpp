// The two calculations of the consuming-objects page: the consumption of
// each row's consumer installation over a period, and the length and cable
// models of the line that feeds it. Both walk the rows with the list of
// installations the last refresh left (a row's "ID ЭПУ" is its position).
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "db/dialect/dialect.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/rows/rows.h"
#include "objects/typelib/consumers_interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/ui/dialogs.h"
#include "ui/inventory/calc_consumed_form.h"
#include "ui/inventory/inventory_form.h"
#include "ui/inventory/meter_consumption.h"

namespace tavex {

namespace {

// Both calculations read kPositionColumn. The length and cable columns are filled by
// btnCalcLineParamsClick, the other four by CalcConsumerElectricity.
constexpr int kLengthColumn = 12, kCablesColumn = 13, kPositionColumn = 32, kSumColumn = 33, kNumbersColumn = 34,
              kFirstColumn = 35, kLastColumn = 36;

// Puts "; " between pieces but not before the first: "101" and then "102" give "101; 102".
void Append(QString& Text, const QString& Piece) { Text += (Text.isEmpty() ? QString() : QStringLiteral("; ")) + Piece; }

}  // namespace

// Runs the period dialog, which calls back into CalcConsumerElectricity. The form lives on the
// stack, so FCalcForm may point to it only while it is shown and is cleared on the normal way out
// and on an exception alike.
void TInventoryForm::ButtonCalcConsumerElectricityClick() {
  TCalcConsumedElectricityForm form(FPIS, this);
  FCalcForm = &form;
  form.ReadSettings();
  // The result pages are taken out of the tabs before the dialog opens. removeTab does not delete
  // a page, so it can be put back later, and a page that is not among the tabs is skipped.
  for (QWidget* page : {form.TabSheetResults(), form.TabSheetGood(), form.TabSheetFail()})
    if (const int index = form.Pages()->indexOf(page); index >= 0) form.Pages()->removeTab(index);
  form.ButtonExcelGood()->hide();
  form.ButtonExcelFail()->hide();
  form.ObjSelector()->setEnabled(false);
  form.CalcHandler = [this] { CalcConsumerElectricity(); };
  try {
    ui::ShowModal(form);
  } catch (...) {
    FCalcForm = nullptr;
    throw;
  }
  // Settings are saved however the user closed the dialog, but not when it ended in an exception.
  form.WriteSettings();
  FCalcForm = nullptr;
}

// Can be entered again while a run is in progress, because the loop pumps messages. The inner call
// finds Calculating() true and only asks for a stop. The outer loop sees that before its next row
// and still shows the results so far.
void TInventoryForm::CalcConsumerElectricity() {
  TCalcConsumedElectricityForm* form = FCalcForm;
  if (!form) return;
  if (form->Calculating()) {
    form->StopRun();
    return;
  }
  form->SetRunning(true);
  // Every way out gives the form its controls back.
  struct TIdle {
    TCalcConsumedElectricityForm* Form;
    ~TIdle() { Form->SetRunning(false); }
  } idle{form};
  form->StartClock();
  const qint64 started = form->Elapsed();
  form->TakePeriod();
  const double dtmin = MinReadingInterval(form->ComboBoxDTmin()->currentIndex());
  QTreeWidget* view = View(TInventoryPage::ConsumingObjects);
  const int count = int(FCalcConsumerEPUs.size());
  int good = 0, fail = 0, done = 0, lastNumber = 0;
  double total = 0;
  qint64 lastTime = form->Elapsed();
  // No installation is 0 further down, so -1 keeps a first row without one from being taken for a
  // repeat.
  int32_t previous = -1;
  bool stopped = false;
  for (int i = 0; i < count && i < view->topLevelItemCount(); ++i) {
    if (i > 0) form->ShowTimeAndSpeed(lastTime, lastNumber, QStringLiteral("Обработка записи "), i + 1, count);
    // The stop request arrives during this call, so the check of Calculating() has to come after
    // it.
    ui::ProcessMessages();
    if (!form->Calculating()) {
      stopped = true;
      break;
    }
    QTreeWidgetItem* row = view->topLevelItem(i);
    bool ok = false;
    const int position = row->text(kPositionColumn).toInt(&ok);
    // The cell is an index into the list, not an id. With 5 entries "4" takes the last one, while
    // "5", a negative number or text that is no number gives 0, and then no meters are queried.
    const int32_t installation = ok && position >= 0 && position < count ? FCalcConsumerEPUs[position] : 0;
    ++done;
    // Only the row just before is compared, so this relies on rows of one installation standing
    // together. A repeated row still counts as processed.
    if (installation == previous) {
      // The installation's meters were counted in its first row.
      for (int c : {kNumbersColumn, kFirstColumn, kLastColumn}) row->setText(c, QString());
      continue;
    }
    previous = installation;
    double sum = 0;
    QString numbers, firsts, lasts;
    if (installation > 0) {
      // A database error costs only the current row: the status bar reports it, what was collected
      // so far is still written below, and the loop goes on.
      try {
        TRowsQuery q;
        TQueryGuard close{q};
        OpenRows(q, QStringLiteral("SELECT\rсч.Код_объекта as КодСЧ\r,Об.Заводской_номер as НомерСч\rFROM Объект сч\r"
                                   "INNER JOIN Оборудование Об on Об.Код_оборудования = сч.Код_объекта\r"
                                   "WHERE (сч.Код_объекта_владельца = :Installation)\rAND (сч.Код_типа_объекта = %1)")
                        .arg(ObjectKindNumber(potMeter)),
                 {{QStringLiteral("Installation"), installation}});
        for (q.First(); !q.Eof(); q.Next()) {
          TMeterConsumption c;
          // A meter counts as read only with a consumption above zero. An unread one keeps its
          // place in all three lists, so the entries stay matched. If meter 101 used 40 and 102
          // could not be read, the numbers are "101; -102", the second reading in both lists is
          // "<н/д>", the sum is 40, and good and fail each grow by one.
          const bool read = ReadMeterConsumption(q.Fields(0).AsInteger(), form->D1, form->D2, dtmin, c) &&
                            c.Consumption > 0;
          Append(numbers, (read ? QString() : QStringLiteral("-")) + q.Fields(1).AsString());
          Append(firsts, read ? ReadingText(c.FirstValue) : QStringLiteral("<н/д>"));
          Append(lasts, read ? ReadingText(c.LastValue) : QStringLiteral("<н/д>"));
          if (read) {
            ++good;
            total += c.Consumption;
            sum += c.Consumption;
          } else {
            ++fail;
          }
        }
      } catch (const std::exception&) {
        form->StatusPanel(0)->setText(QStringLiteral("Ошибка подключения к базе данных."));
      }
    }
    if (sum > 0) row->setText(kSumColumn, ReadingText(sum));
    row->setText(kNumbersColumn, numbers);
    row->setText(kFirstColumn, firsts);
    row->setText(kLastColumn, lasts);
  }
  QStringList lines;
  // The row at which the stop was noticed is not part of this number, as done grows only after the
  // check.
  if (stopped) lines << QStringLiteral("Расчёт прерван! Обработано записей: %1").arg(done);
  lines << QStringLiteral("Всего записей: %1").arg(count);
  form->Memo1()->setPlainText((lines + form->SummaryLines(started, &good, &fail, total)).join(u'\n'));
  form->ShowResults();
  // The lists of the form stay empty here: its export buttons stay hidden.
  form->ButtonExcelGood()->hide();
  form->ButtonExcelFail()->hide();
}

// Finds the feeding line of each row's consumer and writes its length and cables. Rows without a
// usable position, id, line type or line are passed over with their cells untouched. One try
// surrounds the whole loop, so the first error ends the run and is shown, while rows already
// filled keep their values.
void TInventoryForm::btnCalcLineParamsClick() {
  QTreeWidget* view = View(TInventoryPage::ConsumingObjects);
  try {
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = view->topLevelItem(i);
      bool ok = false;
      const int position = row->text(kPositionColumn).toInt(&ok);
      if (!ok || position < 0 || position >= FCalcConsumerEPUs.size()) continue;
      const int32_t id = FCalcConsumerEPUs[position];
      if (id < 1) continue;
      const ComPtr<IPowerObject> object = FPIS->ObjectByID(id);
      const ComPtr<IPowerConsumer> consumer = object ? object.As<IPowerConsumer>() : ComPtr<IPowerConsumer>();
      // A missing object and an object that is no consumer both end here, as the pointer is empty
      // in either case.
      if (!consumer) throw EIntfCastError(QStringLiteral("Interface not supported"));
      // A consumer of a voltage no class has is fed by no line.
      const std::optional<PowerObjectTypesConstants> lineType = VoltageClassToLineType(KVToVoltageClass(consumer->Unom()));
      if (!lineType) continue;
      int32_t lineID = 0;
      {
        TRowsQuery q;
        TQueryGuard close{q};
        // The database function looks for a parent of the given line type. No row or a null leaves
        // lineID at 0, and the row is skipped.
        OpenRows(q, QStringLiteral("SELECT ") + SQLDialect()->SQLFuncSchema +
                        QStringLiteral("GetObjectParentObjectID(:ID, :LineType) as LineID"),
                 {{QStringLiteral("ID"), id}, {QStringLiteral("LineType"), ObjectKindNumber(*lineType)}});
        if (!q.IsEmpty() && !q.Fields(0).IsNull()) lineID = q.Fields(0).AsInteger();
      }
      if (lineID < 1) continue;
      const ComPtr<IPowerObject> lineObject = FPIS->ObjectByID(lineID);
      const ComPtr<IPowerLine> line = lineObject ? lineObject.As<IPowerLine>() : ComPtr<IPowerLine>();
      if (!line) throw EIntfCastError(QStringLiteral("Interface not supported"));
      // The length is read only after this, so that the cell shows the recomputed value.
      line->RecomputeParams();
      row->setText(kLengthColumn, QLocale().toString(line->Length(), 'g', 15));
      QStringList models;
      {
        TRowsQuery q;
        TQueryGuard close{q};
        // Takes the cables of the segments the line owns. Because of distinct, three segments made
        // of two models give two entries.
        OpenRows(q, QStringLiteral("SELECT distinct с_к.Описание AS CableModel \r\nFROM Объект о_к \r\n  INNER JOIN "
                                   "Отрезок_кабеля к ON к.Код_отрезка_кабеля = о_к.Код_объекта \r\n  INNER JOIN "
                                   "Справочник_кабелей с_к ON к.Код_типа_кабеля = с_к.Код_типа_кабеля \r\nWHERE "
                                   "о_к.Код_объекта_владельца = :LineID"),
                 {{QStringLiteral("LineID"), lineID}});
        for (q.First(); !q.Eof(); q.Next()) models << q.Fields(0).AsString();
      }
      row->setText(kCablesColumn, models.join(QStringLiteral("; ")));
      ui::ProcessMessages();
    }
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
  }
}

}  // namespace tavex
