/*
 * Computes the electricity that meters counted over a chosen period and shows it in a modal
 * dialog. A click on the calculation button starts a walk over all consumers' meters or, when an
 * object is selected, over the tree of meters inside it. Both walks copy the period into D1 and
 * D2, read each meter through ReadMeterConsumption, fill the list widgets and end in Finish, which
 * writes the summary and brings up the result pages. They run in the GUI thread and pump events
 * between rows, so a second click can clear FCalculating, the flag they poll to stop early. The
 * period and interval choice are read from the registry before the dialog opens and written back
 * after it closes.
 */
#include "ui/inventory/calc_consumed_form.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>

#include "controls/edits/date_time_edits.h"
#include "controls/edits/text_edits.h"
#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "platform/registry/registry.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_services.h"
#include "ui/inventory/list_printing.h"
#include "ui/inventory/meter_consumption.h"

namespace tavex {

namespace {

// ReadSettings and WriteSettings share this key and the value names D1, D2 and dTminIndex; a name
// changed on one side alone makes the stored value unreachable.
const QString kSettingsKey = QStringLiteral("Software\\TavexSoft\\TavexPower\\CalcConsumerElectricity");
constexpr qint64 kProgressPeriodMs = 500;
// The objects whose consumption is calculated: the places meters are grouped under.
constexpr PowerObjectTypesConstants kConsumedObjectKinds[] = {potSubStation, potCell,   potCellGroup, potHangingSection,
                                                              potSection,    potPortal, potPowerNet};

// Zero and negative counts become an empty cell, so a list shows a number just where there is
// something to report.
QString Positive(int Value) { return Value > 0 ? QString::number(Value) : QString(); }
// Turns a duration into clock text by adding it to midnight: 3,725,000 ms gives 01:02:05. Parts of
// a second are dropped.
QString Clock(qint64 Ms) { return QTime(0, 0).addMSecs(int(Ms)).toString(QStringLiteral("hh:mm:ss")); }

// Builds a flat table that fills its page. Rows are written by column index, so the order of
// Columns must match the cell lists in CalcForAll and AddTree. Column 1 must stay the meter's id
// in both tables, because OpenMeterCard reads it from there.
QTreeWidget* MakeList(QWidget* Page, const char* Name, const QStringList& Columns) {
  auto* list = new QTreeWidget(Page);
  list->setObjectName(QString::fromLatin1(Name));
  list->setRootIsDecorated(false);
  list->setHeaderLabels(Columns);
  (new QVBoxLayout(Page))->addWidget(list);
  return list;
}

}  // namespace

TCalcConsumedElectricityForm::TCalcConsumedElectricityForm(IPowerInfoSystem* PIS, QWidget* Parent)
    : QDialog(Parent), FPIS(PIS) {
  setObjectName(QStringLiteral("CalcConsumedElectricityForm"));
  setWindowTitle(QStringLiteral("Расчёт потреблённой электроэнергии по показаниям счётчиков"));
  resize(800, 500);
  auto* layout = new QVBoxLayout(this);
  FPages = new QTabWidget(this);
  layout->addWidget(FPages, 1);
  auto* status = new QStatusBar(this);
  // The loop variable is a reference to the array element, so each new label is stored in FStatus
  // itself. Panel 0 carries progress or the period, panel 1 the timing or a hint.
  for (QLabel*& panel : FStatus) {
    panel = new QLabel(status);
    status->addWidget(panel, 1);
  }
  layout->addWidget(status);

  FParams = new QWidget(FPages);
  FParams->setObjectName(QStringLiteral("TabSheetParams"));
  FPages->addTab(FParams, QStringLiteral("Параметры"));
  auto* params = new QFormLayout(FParams);
  FObjSelector = new TComplexEdit(FParams);
  FObjSelector->setObjectName(QStringLiteral("ObjSelector"));
  FObjSelector->SetEditorEnabled(false);
  // The edit holds just the display name; the id of the chosen object is kept in its Tag property,
  // which SetObject writes and the runs read.
  FObjSelector->OnButtonClick = [this](QObject*) { ObjSelectorButtonClick(); };
  params->addRow(QStringLiteral("Главный объект:"), FObjSelector);
  auto* period = new QGroupBox(QStringLiteral("Период расчёта"), FParams);
  period->setObjectName(QStringLiteral("PeriodGroup"));
  auto* periodLayout = new QFormLayout(period);
  // The system's date fields: a typed date that names no day is refused,
  // never moved to the month's last one.
  auto moment = [period](const char* Name, const QDate& Day) {
    auto* edit = new TTimeEdit(period);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->SetStyle(dtDateTime);
    edit->SetTimeView(dtHourMin);
    edit->SetValue(QDateToDateTime(Day));
    return edit;
  };
  // By default the period is the last month up to today's midnight. addMonths clamps to the length
  // of the month: from 31 March it goes back to 28 or 29 February.
  FTime1 = moment("TimeEdit1", QDate::currentDate().addMonths(-1));
  FTime2 = moment("TimeEdit2", QDate::currentDate());
  periodLayout->addRow(QStringLiteral("Начало:"), FTime1);
  periodLayout->addRow(QStringLiteral("Конец:"), FTime2);
  params->addRow(period);
  FDTmin = new QComboBox(FParams);
  FDTmin->setObjectName(QStringLiteral("ComboBoxDTmin"));
  // The position of an item is its meaning: the index goes to MinReadingInterval and is what the
  // settings store. Reordering the items would change both the calculation and the sense of saved
  // settings.
  FDTmin->addItems({QStringLiteral("Месяц (31 день)"), QStringLiteral("Неделя"), QStringLiteral("День")});
  FDTmin->setCurrentIndex(0);
  params->addRow(QStringLiteral("Минимальный интервал времени между показаниями:"), FDTmin);
  FCalcButton = new QPushButton(QStringLiteral("Расчёт"), FParams);
  FCalcButton->setObjectName(QStringLiteral("ButtonCalc"));
  FExcelFail = new QPushButton(QStringLiteral("Экспорт таблицы \"Счётчики без показаний\" "), FParams);
  FExcelFail->setObjectName(QStringLiteral("ButtonExcelFail"));
  FExcelGood = new QPushButton(QStringLiteral("Экспорт таблицы \"Счётчики с показаниями\" "), FParams);
  FExcelGood->setObjectName(QStringLiteral("ButtonExcelGood"));
  // There is nothing to export before a run; ShowResults enables each button when its list has
  // rows.
  FExcelFail->setEnabled(false);
  FExcelGood->setEnabled(false);
  params->addRow(FCalcButton);
  params->addRow(FExcelGood);
  params->addRow(FExcelFail);

  // The three result pages are children of the dialog but not yet tabs. They are hidden because a
  // visible child outside any layout would be drawn over the dialog's corner; ShowResults turns
  // them into tabs when needed.
  FResults = new QWidget(this);
  FResults->hide();
  FResults->setObjectName(QStringLiteral("TabSheetResults"));
  FMemo = new QPlainTextEdit(FResults);
  FMemo->setObjectName(QStringLiteral("Memo1"));
  FMemo->setReadOnly(true);
  (new QVBoxLayout(FResults))->addWidget(FMemo);
  FGood = new QWidget(this);
  FGood->hide();
  FGood->setObjectName(QStringLiteral("TabSheetGood"));
  FListGood = MakeList(FGood, "ListViewGood",
                       {QStringLiteral("№"), QStringLiteral("ID счётчика"), QStringLiteral("Небаланс, кВт*ч"),
                        QStringLiteral("Сумма, кВт*ч"), QStringLiteral("Показ. 1"), QStringLiteral("Показ. 2"),
                        QStringLiteral("N показаний"), QStringLiteral("Объект ЭС"), QStringLiteral("Адрес"),
                        QStringLiteral("N 0000"), QStringLiteral("Значения 0000"), QStringLiteral("dT>dTmin")});
  FFail = new QWidget(this);
  FFail->hide();
  FFail->setObjectName(QStringLiteral("TabSheetFail"));
  FListFail = MakeList(FFail, "ListViewFail",
                       {QStringLiteral("№"), QStringLiteral("ID счётчика"), QStringLiteral("Объект ЭС"),
                        QStringLiteral("Адрес"), QStringLiteral("Примечание")});

  connect(FCalcButton, &QPushButton::clicked, this, [this] { ButtonCalcClick(); });
  connect(FExcelGood, &QPushButton::clicked, this, [this] { ExportList(FListGood); });
  connect(FExcelFail, &QPushButton::clicked, this, [this] { ExportList(FListFail); });
  // Both lists share one double-click handler and one event filter, which works since both keep
  // the meter's id in the same column.
  for (QTreeWidget* list : {FListGood, FListFail}) {
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* Item) { OpenMeterCard(Item); });
    list->setMouseTracking(true);
    list->installEventFilter(this);
  }
  // The period never runs backwards: the other end follows.
  connect(FTime1, &QLineEdit::textChanged, this, [this] {
    if (FTime1->Value() > FTime2->Value()) FTime2->SetValue(FTime1->Value());
  });
  connect(FTime2, &QLineEdit::textChanged, this, [this] {
    if (FTime2->Value() < FTime1->Value()) FTime1->SetValue(FTime2->Value());
  });
  // Sets Tag to 0 and clears the text, so a new window starts in the mode for all meters. It needs
  // FObjSelector to exist already.
  SetObject(0);
}

TCalcConsumedElectricityForm::~TCalcConsumedElectricityForm() = default;

// The period shown comes from D1 and D2, the values taken by the last run, and not from the
// fields, which may have been edited since. The event is passed on to the base class in every
// case, so the lists still react to the mouse themselves.
bool TCalcConsumedElectricityForm::eventFilter(QObject* Watched, QEvent* Event) {
  // Over a list the status bar names the period and how to open a meter.
  if (Watched == FListGood || Watched == FListFail) {
    if (Event->type() == QEvent::Enter) {
      FStatus[0]->setText(QLocale().toString(DateTimeToQDateTime(D1), QLocale::ShortFormat) + QStringLiteral(" - ") +
                          QLocale().toString(DateTimeToQDateTime(D2), QLocale::ShortFormat));
      FStatus[1]->setText(QStringLiteral("Двойной щелчок - открыть паспорт счётчика"));
    } else if (Event->type() == QEvent::Leave) {
      FStatus[1]->clear();
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

// ---- Settings ----

void TCalcConsumedElectricityForm::ReadSettings() {
  TRegistry registry;
  if (!registry.OpenKeyReadOnly(kSettingsKey)) return;
  auto date = [&](const QString& Name, TTimeEdit* Edit) {
    try {
      if (!registry.ValueExists(Name)) return;
      const QByteArray bytes = registry.ReadBinaryData(Name);
      double value = 0;
      // A date is stored as the raw bytes of a double, so any other size cannot be one and copying
      // it would read or leave out bytes.
      if (bytes.size() != int(sizeof value)) return;
      std::memcpy(&value, bytes.constData(), sizeof value);
      // Infinity and NaN have the right size too, but name no moment and would break the
      // comparisons between the two fields.
      if (std::isfinite(value)) Edit->SetValue(value);
    } catch (const Exception&) {
      // An unreadable value leaves the field as it is.
    }
  };
  // The start is applied before the end. If the stored start lies after the current end, the
  // textChanged handler drags the end along, and the next line then sets the end to its own stored
  // value.
  date(QStringLiteral("D1"), FTime1);
  date(QStringLiteral("D2"), FTime2);
  try {
    if (registry.ValueExists(QStringLiteral("dTminIndex"))) {
      const int index = registry.ReadInteger(QStringLiteral("dTminIndex"));
      // The stored index is checked against the items present: with three items, 0 to 2 are
      // accepted and anything else leaves the first one selected.
      if (index >= 0 && index < FDTmin->count()) FDTmin->setCurrentIndex(index);
    }
  } catch (const Exception&) {
  }
}

void TCalcConsumedElectricityForm::WriteSettings() {
  TRegistry registry;
  if (!registry.OpenKey(kSettingsKey, true)) return;
  auto date = [&](const QString& Name, TTimeEdit* Edit) {
    // The value is copied to a local so that its bytes can be written as they lie in memory, the
    // same layout that ReadSettings copies back.
    const double value = Edit->Value();
    registry.WriteBinaryData(Name, QByteArray(reinterpret_cast<const char*>(&value), sizeof value));
  };
  date(QStringLiteral("D1"), FTime1);
  date(QStringLiteral("D2"), FTime2);
  registry.WriteInteger(QStringLiteral("dTminIndex"), FDTmin->currentIndex());
}

// ---- The object ----

void TCalcConsumedElectricityForm::SetObject(int32_t ObjectID) {
  const ComPtr<IPowerObject> object = ObjectID > 0 && FPIS ? FPIS->ObjectByID(ObjectID) : ComPtr<IPowerObject>();
  FObjSelector->setProperty("Tag", object ? ObjectID : (ObjectID > 0 ? -1 : ObjectID));
  FObjSelector->SetText(object ? object->Name() : (ObjectID != 0 ? QStringLiteral("<нет>") : QString()));
}

void TCalcConsumedElectricityForm::ObjSelectorButtonClick() {
  QList<int32_t> types{-1};
  // The selection window takes stored kind numbers, so the constants are converted by
  // ObjectKindNumber and not passed as they are.
  for (const PowerObjectTypesConstants kind : kConsumedObjectKinds) types << ObjectKindNumber(kind);
  const int32_t id = CatalogueWindows().SelectObjectByTypes(types, QStringLiteral("Выберите объект"), {}, nullptr);
  // An answer of -1 leaves the present choice alone, while 0 drops it: SetObject(-1) shows the
  // text for none and the next run covers all meters.
  if (id == -1) return;
  SetObject(id == 0 ? -1 : id);
}

// ---- Runs ----

void TCalcConsumedElectricityForm::ButtonCalcClick() {
  // The date fields are checked just when a run is about to start. Checking them during a run
  // could refuse the click that is meant to stop it.
  if (!FCalculating && !CheckDateFields(this)) return;
  // An installed handler receives both kinds of click, the start and the stop, so it has to look
  // at Calculating() itself.
  if (CalcHandler) {
    CalcHandler();
    return;
  }
  // This click arrives from inside the running loop, through its ui::ProcessMessages call.
  // Clearing the flag is enough: the loop tests it right after that call and then finishes in the
  // normal way.
  if (FCalculating) {
    FCalculating = false;
    return;
  }
  if (FObjSelector->property("Tag").toInt() > 0)
    CalcForObj();
  else
    CalcForAll();
}

// The button stays enabled during a run because it is then the way to stop it. The period and
// interval fields are locked.
void TCalcConsumedElectricityForm::SetRunning(bool Running) {
  FCalculating = Running;
  FCalcButton->setText(Running ? QStringLiteral("Остановить") : QStringLiteral("Расчёт"));
  for (QWidget* w : {static_cast<QWidget*>(FTime1), static_cast<QWidget*>(FTime2), static_cast<QWidget*>(FDTmin)})
    w->setEnabled(!Running);
}

// Copies the period once, so that every meter of a run, the summary and the status text use the
// same two moments. The old rows go first, since they belong to the previous period.
void TCalcConsumedElectricityForm::TakePeriod() {
  FListGood->clear();
  FListFail->clear();
  FMemo->clear();
  D1 = FTime1->Value();
  D2 = FTime2->Value();
}

bool TCalcConsumedElectricityForm::Begin() {
  // The flag must be set before events are pumped below. A click handled there then counts as a
  // stop, which the loop notices at its first row; with the flag still clear it would start a
  // second run inside this one.
  SetRunning(true);
  FStatus[0]->setText(QStringLiteral("Выполняется запрос..."));
  TakePeriod();
  ui::ProcessMessages();
  return true;
}

void TCalcConsumedElectricityForm::ShowResults() {
  // Adds a page just when it is absent and removes it just when it is present, so repeated runs do
  // not duplicate tabs. removeTab does not delete the page, so its list stays usable for the next
  // run.
  auto page = [this](QWidget* Page, const QString& Caption, bool Shown) {
    const int index = FPages->indexOf(Page);
    if (Shown && index < 0) FPages->addTab(Page, Caption);
    if (!Shown && index >= 0) FPages->removeTab(index);
  };
  page(FResults, QStringLiteral("Результаты"), true);
  page(FGood, QStringLiteral("Счётчики с показаниями"), FListGood->topLevelItemCount() > 0);
  page(FFail, QStringLiteral("Счётчики без показаний"), FListFail->topLevelItemCount() > 0);
  FExcelGood->setEnabled(FListGood->topLevelItemCount() > 0);
  FExcelFail->setEnabled(FListFail->topLevelItemCount() > 0);
  FPages->setCurrentWidget(FResults);
  FStatus[0]->clear();
  FStatus[1]->clear();
}

// Good and Fail are optional: a null pointer leaves out its line. Started is a reading of FClock,
// so the run time is the difference of two readings of the same clock.
QStringList TCalcConsumedElectricityForm::SummaryLines(qint64 Started, const int* Good, const int* Fail,
                                                       double Total) const {
  QStringList lines{QStringLiteral("Дата выполнения расчёта: ") +
                        QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
                    QStringLiteral("Время выполнения расчёта: ") + Clock(Elapsed() - Started),
                    QStringLiteral("Расчётный период: c %1 по %2")
                        .arg(QLocale().toString(DateTimeToQDate(D1), QLocale::ShortFormat),
                             QLocale().toString(DateTimeToQDate(D2), QLocale::ShortFormat))};
  if (Good) lines << QStringLiteral("Cчётчиков с показаниями: %1").arg(*Good);
  if (Fail) lines << QStringLiteral("Cчётчиков без показаний: %1").arg(*Fail);
  lines << QStringLiteral("Cумма потреблённой электроэнергии, кВт*ч: ") + ReadingText(Total);
  return lines;
}

void TCalcConsumedElectricityForm::Finish(qint64 Started, double Total, const QStringList& Lines) {
  const int good = FListGood->topLevelItemCount(), fail = FListFail->topLevelItemCount();
  // The counts with and without readings are given just for a run over all meters. For one object
  // there is no such division, as AddTree puts every meter it visits into the good list.
  const bool all = FObjSelector->property("Tag").toInt() <= 0;
  FMemo->setPlainText((Lines + SummaryLines(Started, all ? &good : nullptr, all ? &fail : nullptr, Total)).join(u'\n'));
  // ShowResults looks at the row counts and clears the status bar, so it has to come after the
  // lists are filled and before any closing status text is set.
  ShowResults();
  SetRunning(false);
}

// Walks one row per pair of meter and consuming object, merging the rows of the same meter into
// one list row. The inner joins leave out meters whose owner is tied to no consuming object. The
// ordering by meter id is essential: merging compares a row just with the one before it.
void TCalcConsumedElectricityForm::CalcForAll() {
  FClock.start();
  const qint64 started = FClock.elapsed();
  Begin();
  // The schema prefix is joined with + and the two arg calls apply to the last literal alone, so a
  // percent sign in the prefix cannot be taken for a placeholder.
  const QString f = SQLDialect()->SQLFuncSchema;
  TRowsQuery q;
  TQueryGuard close{q};
  try {
    OpenRows(q, QStringLiteral("SELECT\r\nсч.Код_объекта as КодСЧ\r\n,сч.Наименование as ИмяСЧ\r\n,эпу.Код_объекта as "
                               "КодЭПУ\r\n,эпу.Наименование as ИмяЭПУ\r\n,Рэпу.Наименование as ИмяРодЭПУ\r\n,") +
                    f + QStringLiteral("GetBaseAddressFullView(B.AddressID) as АдресОсн\r\n,") + f +
                    QStringLiteral("GetExtraAddressShortView(CO.AddressID) as АдресДоп\r\n,CO.Name as ИмяОЭС\r\n"
                                   "FROM Объект сч\r\nINNER JOIN Объект эпу ON сч.Код_объекта_владельца = "
                                   "эпу.Код_объекта\r\nINNER JOIN Объект Рэпу ON эпу.Код_объекта_владельца = "
                                   "Рэпу.Код_объекта\r\nINNER JOIN ConsumingObjectConsumers COC ON COC.ConsumerID = "
                                   "эпу.Код_объекта\r\nINNER JOIN ConsumingObjects CO ON CO.ID = COC.ConsumingObjectID\r\n"
                                   "INNER JOIN Buildings B ON B.BuildingID = CO.BuildingID\r\nWHERE (сч.Код_Типа_Объекта "
                                   "= %1)\r\nAND (Рэпу.Код_типа_объекта <> %2)\r\nORDER BY сч.Код_объекта")
                        .arg(ObjectKindNumber(potMeter))
                        .arg(ObjectKindNumber(potConsumer)));
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("TCalcConsumedElectricityForm.CalcForAll: ") + QString::fromUtf8(e.what()), lpMain);
    // Finish also puts the button and fields back, so a failed query must go through it too. The
    // error text is set afterwards because ShowResults, called from there, clears the panel.
    Finish(started, 0, {});
    FStatus[0]->setText(QStringLiteral("Ошибка подключения к базе данных."));
    return;
  }
  // This is the number of joined rows, not of distinct meters: a meter of two consuming objects
  // adds two. Row and processed count in the same unit.
  const int count = q.IsEmpty() ? 0 : q.RecordCount();
  const double dtmin = MinReadingInterval(FDTmin->currentIndex());
  double total = 0;
  int processed = 0, row = 0, lastNumber = 0;
  // Taken after the query, so the first speed figure measures row handling and not the time the
  // database needed.
  qint64 lastTime = FClock.elapsed();
  bool stopped = false;
  int32_t lastMeter = 0;
  QTreeWidgetItem* lastItem = nullptr;
  int objectColumn = 0, addressColumn = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    ++row;
    if (row > 1) ShowTimeAndSpeed(lastTime, lastNumber, QStringLiteral("Обработка записи "), row, count);
    ui::ProcessMessages();
    // The flag can change just during the event call above, so testing it here stops before the
    // next meter is read. Rows already added are kept and summed.
    if (!FCalculating) {
      stopped = true;
      break;
    }
    const int32_t meter = q.FieldByName(QStringLiteral("КодСЧ")).AsInteger();
    const QString object = q.FieldByName(QStringLiteral("ИмяОЭС")).AsString();
    const QString address = q.FieldByName(QStringLiteral("АдресОсн")).AsString() + u' ' +
                            q.FieldByName(QStringLiteral("АдресДоп")).AsString();
    // lastItem is tested first because lastMeter starts at 0, which is no proof that a row exists.
    // The merged row is not read or added to the total again, so its consumption counts once.
    if (lastItem && meter == lastMeter) {
      // A meter of several consuming objects: one row naming them all.
      auto extend = [&](int Column, const QString& Text) {
        if (!lastItem->text(Column).contains(Text))
          lastItem->setText(Column, lastItem->text(Column) + QStringLiteral("; ") + Text);
      };
      extend(objectColumn, object);
      extend(addressColumn, address);
      ++processed;
      continue;
    }
    lastMeter = meter;
    TMeterConsumption c;
    const bool read = ReadMeterConsumption(meter, D1, D2, dtmin, c);
    // A meter that was read without error but shows no positive consumption also goes to the
    // second list, with an empty note; a failed read gets the error note there.
    if (read && c.Consumption > 0) {
      lastItem = new QTreeWidgetItem(FListGood);
      // The constructor has already inserted the item, so the count serves as its number, starting
      // at 1.
      const QStringList cells{QString::number(FListGood->topLevelItemCount()), QString::number(meter), QString(),
                              ReadingText(c.Consumption), ReadingText(c.FirstValue), ReadingText(c.LastValue),
                              QString::number(c.ReadingCount), object, address, Positive(c.WrapCount),
                              c.WrapModuli, Positive(c.LongIntervals)};
      for (int i = 0; i < cells.size(); ++i) lastItem->setText(i, cells[i]);
      // The object and address stand in different columns of the two lists. The positions are
      // remembered so that a following row of the same meter extends the right cells.
      objectColumn = 7;
      addressColumn = 8;
      total += c.Consumption;
    } else {
      lastItem = new QTreeWidgetItem(FListFail);
      const QStringList cells{QString::number(FListFail->topLevelItemCount()), QString::number(meter), object, address,
                              read ? QString() : QStringLiteral("Ошибка!")};
      for (int i = 0; i < cells.size(); ++i) lastItem->setText(i, cells[i]);
      objectColumn = 2;
      addressColumn = 3;
    }
    ++processed;
  }
  QStringList lines;
  if (stopped) lines << QStringLiteral("Расчёт прерван! Обработано записей: %1").arg(processed);
  lines << QStringLiteral("Всего счётчиков: %1").arg(count);
  Finish(started, total, lines);
}

// Visits a meter before those below it, so the rows stand in the order of the tree. Stopped is
// shared by the whole recursion: once set, each pending call returns at once.
void TCalcConsumedElectricityForm::AddTree(TObjectGraphNode* Node, int Level, int& Row, double& Total, bool& Stopped,
                                           int& Done) {
  if (Stopped) return;
  ui::ProcessMessages();
  if (!FCalculating) {
    Stopped = true;
    return;
  }
  TMeterConsumption c;
  ReadMeterConsumption(Node->ID(), D1, D2, MinReadingInterval(FDTmin->currentIndex()), c);
  // Kept on the node because a meter's imbalance needs the consumption of its children, which are
  // read after this row is made. CalcForObj fills that column in a second pass.
  Node->Value = c.Consumption;
  Total += c.Consumption;
  auto* item = new QTreeWidgetItem(FListGood);
  // The dashes show the depth: the first row at level 0 reads " 1", the next one at level 1 "- 2".
  // Row numbers run through the whole tree.
  const QStringList cells{QString(Level, u'-') + u' ' + QString::number(++Row), QString::number(Node->ID()), QString(),
                          ReadingText(c.Consumption), ReadingText(c.FirstValue), ReadingText(c.LastValue),
                          QString::number(c.ReadingCount), QString(), QString(), Positive(c.WrapCount), c.WrapModuli,
                          Positive(c.LongIntervals)};
  for (int i = 0; i < cells.size(); ++i) item->setText(i, cells[i]);
  // Ties the row to its node for the second pass. The pointer is borrowed from the graph, so
  // CalcForObj has to clear it before the graph goes out of scope.
  item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(Node));
  ++Done;
  for (int i = 0; i < Node->ChildCount(); ++i) AddTree(Node->Childs(i), Level + 1, Row, Total, Stopped, Done);
}

// Loads every object belonging to the selected one, reduces the tree to meters and reads them from
// the top down. The graph is declared outside the try block because its nodes are needed long
// after the query is done.
void TCalcConsumedElectricityForm::CalcForObj() {
  FClock.start();
  const qint64 started = FClock.elapsed();
  Begin();
  const int32_t root = FObjSelector->property("Tag").toInt();
  TObjectGraph graph;
  try {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT\r\nО.Код_объекта as Код\r\n,О.Код_типа_объекта as Тип\r\n,О.Код_объекта_владельца "
                               "as Владелец\r\nFROM Объект О\r\nWHERE ") +
                    SQLDialect()->SQLFuncSchema + QStringLiteral("BelongsToObj(О.Код_объекта, :Root) = ") +
                    SQLDialect()->SQLTrue + QStringLiteral("\r\nORDER BY О.Код_объекта"),
             {{QStringLiteral("Root"), root}});
    const int count = q.IsEmpty() ? 0 : q.RecordCount();
    int row = 0, lastNumber = 0;
    qint64 lastTime = FClock.elapsed();
    for (q.First(); !q.Eof(); q.Next()) {
      ShowTimeAndSpeed(lastTime, lastNumber, QStringLiteral("Объект в дереве "), ++row, count);
      // An object without an owner is stored with owner 0. Fields are taken by position, so this
      // line depends on the column order of the query: id, kind, owner.
      graph.AddNode(q.Fields(0).AsInteger(), q.Fields(2).IsNull() ? 0 : q.Fields(2).AsInteger(),
                    RowObjectKind(q.Fields(1).AsInteger()));
    }
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("TCalcConsumedElectricityForm.CalcForObj: ") + QString::fromUtf8(e.what()), lpMain);
    Finish(started, 0, {});
    FStatus[0]->setText(QStringLiteral("Ошибка подключения к базе данных."));
    return;
  }
  graph.MakeRoot(graph.NodeByID(root));
  graph.CleanForMeters();
  double total = 0;
  int row = 0, done = 0;
  bool stopped = false;
  QStringList lines;
  // Removing objects that are not meters can leave several meters without a parent, so each
  // parentless node starts its own walk at level 0.
  for (int i = 0; i < graph.NodeCount() && !stopped; ++i)
    if (!graph.Nodes(i)->Parent()) AddTree(graph.Nodes(i), 0, row, total, stopped, done);
  // After a stop some children may not have been read, and subtracting an incomplete sum would
  // give a false imbalance, so the column stays empty.
  if (stopped) {
    lines << QStringLiteral("Расчёт прерван при расчёте показаний! Обработано записей: %1").arg(done);
  } else {
    // The rows stand in the order of the walk: each gets its node's imbalance.
    for (int i = 0; i < FListGood->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = FListGood->topLevelItem(i);
      const auto* node = static_cast<TObjectGraphNode*>(item->data(0, Qt::UserRole).value<void*>());
      item->setData(0, Qt::UserRole, QVariant());
      // With no meter below there is nothing to compare with, and a dash marks that, as distinct
      // from an imbalance of zero.
      if (!node || node->ChildCount() == 0) {
        item->setText(2, QStringLiteral("-"));
        continue;
      }
      // Only direct children are summed, since their figures already cover the meters further
      // down. A meter of 100 above one of 60, itself above one of 25, gives 40 and 35.
      double below = 0;
      for (int k = 0; k < node->ChildCount(); ++k) below += node->Childs(k)->Value;
      item->setText(2, ReadingText(node->Value - below));
    }
  }
  // The nodes die with the graph: no row keeps a pointer to them.
  for (int i = 0; i < FListGood->topLevelItemCount(); ++i) FListGood->topLevelItem(i)->setData(0, Qt::UserRole, QVariant());
  lines << QStringLiteral("Всего счётчиков: %1").arg(graph.NodeCount());
  Finish(started, total, lines);
}

// LastTime and LastNumber belong to the caller and move just when text is shown, so the speed is
// that of the latest interval and not of the whole run. Fifty rows in 500 ms make 100 per second;
// at row 50 of 200 that leaves 1500 ms and 25 percent.
void TCalcConsumedElectricityForm::ShowTimeAndSpeed(qint64& LastTime, int& LastNumber, const QString& Text,
                                                    int Current, int Count) {
  // A clock that was never started reads as 0, so the test below returns and nothing is shown.
  const qint64 now = FClock.isValid() ? FClock.elapsed() : 0;
  if (now - LastTime < kProgressPeriodMs) return;
  const double speed = double(Current - LastNumber) * 1000.0 / double(std::max<qint64>(1, now - LastTime));
  FStatus[0]->setText(QStringLiteral("%1%2 из %3 (%4%)")
                          .arg(Text)
                          .arg(Current)
                          .arg(Count)
                          .arg(Count > 0 ? qRound(100.0 * Current / Count) : 0));
  // Without measurable progress the division has no meaning, and the time left is given as zero.
  const qint64 left = speed > 0 ? qint64(double(Count - Current) / speed * 1000.0) : 0;
  FStatus[1]->setText(QStringLiteral("Прошло: %1  Осталось: ~%2  Скорость: %3")
                          .arg(Clock(now), Clock(left))
                          .arg(qRound(speed)));
  LastTime = now;
  LastNumber = Current;
}

void TCalcConsumedElectricityForm::OpenMeterCard(QTreeWidgetItem* Item) {
  // A double click needs a row and an information system to look the meter up in; lacking either,
  // it does nothing.
  if (!Item || !FPIS) return;
  try {
    if (const ComPtr<IPowerObject> meter = FPIS->ObjectByID(Item->text(1).toInt())) meter->ShowForm();
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
  }
}

// Serves both export buttons; a failure is reported in a message and leaves the dialog open.
void TCalcConsumedElectricityForm::ExportList(QTreeWidget* List) {
  try {
    PrintListToSpreadsheet(FPIS, List);
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
  }
  FStatus[0]->clear();
}

void ShowCalcConsumedElectricity(IPowerInfoSystem* PIS) {
  // The dialog lives on the stack, so its settings must be written before the function returns.
  // They are saved however the window was closed, as the modal result is not looked at.
  TCalcConsumedElectricityForm form(PIS, ui::MainForm());
  form.ReadSettings();
  for (QWidget* page : {form.TabSheetResults(), form.TabSheetGood(), form.TabSheetFail()})
    if (const int index = form.Pages()->indexOf(page); index >= 0) form.Pages()->removeTab(index);
  ui::ShowModal(form);
  form.WriteSettings();
}

}  // namespace tavex
