/*
 * Shows telemetry events in a journal window that stays on top. A batch of entries arrives at the
 * installed handler, which reads the objects of its codes from the database, makes one row per
 * entry and object, and inserts the rows together. Painting is held from the first insertion until
 * FinishUpdate, so each insertion must be followed by that call. A row's kind, object ID and bound
 * flag are data of its first column, which the painting, trimming and button code rely on. One
 * form is kept for the module; closing only hides it, and showing it again starts with an empty
 * list.
 */
#include "ui/telemetry/tele_journal_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QHash>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "controls/colors/color_selector.h"
#include "core/log/log.h"
#include "core/startup/startup.h"
#include "core/text/versions.h"
#include "db/connection/connection_status.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_service.h"
#include "plugin/core/module_state.h"
#include "plugin/core/plugin_module.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/core/ui_call_queue.h"
#include "ui/telemetry/telemetry_features.h"

namespace tavex {

namespace {

const QString kSettingsKey = QStringLiteral("Software\\TavexSoft\\TavexPower\\TeleJournal\\Settings");
const char* const kColumnNames[5] = {"Имя объекта", "Время", "Значение", "Статус", "Источник"};
// Objects of these kinds are judged against their normal state, not against numeric bounds.
constexpr PowerObjectTypesConstants kSwitchTypes[] = {potOilSwitch,      potVacuumSwitch, potAirSwitch, potGasSwitch,
                                    potTiristorSwitch, potLoadSwitch,   potSwitch};

// The one owner of the window. It is empty until ShowTeleJournal first runs and again after
// FreeTeleJournal, so callers of TeleJournalForm must expect null.
std::unique_ptr<TTeleJournalForm>& FormHolder() {
  static std::unique_ptr<TTeleJournalForm> form;
  return form;
}

// Rows drawn by the window: the row's colour by its bound flag and selection.
class TJournalDelegate : public QStyledItemDelegate {
 public:
  explicit TJournalDelegate(TTeleJournalForm* form) : QStyledItemDelegate(form), FForm(form) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The row data sits in column 0 only, so a cell of another column has to look it up there.
    const QModelIndex first = index.siblingAtColumn(0);
    if (first.data(TTeleJournalForm::rrKind).toInt() != TTeleJournalForm::rkEvent) {
      // Time marks and the row counting removed lines are one rule with its text a third of the
      // way in, drawn from column 0; their other cells stay blank.
      if (index.column() == 0) {
        painter->save();
        painter->setPen(ToQColor(clHighlight));
        const QRect r = option.rect;
        painter->drawLine(r.left() + 5, r.top() + 7, r.right() - 5, r.top() + 7);
        painter->setPen(Qt::black);
        painter->drawText(r.adjusted(r.width() / 3, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, first.data().toString());
        painter->restore();
      }
      return;
    }
    const bool bound = first.data(TTeleJournalForm::rrBound).toInt() != 0;
    const bool selected = option.state & QStyle::State_Selected;
    const TColor colour = bound ? (selected ? FForm->BndSelectColor : FForm->BoundColor)
                                : (selected ? FForm->SelectColor : FForm->NormalColor);
    painter->fillRect(option.rect, ToQColor(colour));
    QStyleOptionViewItem plain(option);
    // Without the selected state the base class does not paint its own highlight over the colour
    // just filled in.
    plain.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, plain, index);
  }

 private:
  TTeleJournalForm* FForm;
};

QString NowText(TDateTime t) { return DateTimeToQDateTime(t).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")); }

// A value text up to its first blank as a number ("." or ","); false when it is none.
bool ValueNumber(const QString& text, double& number) {
  // Takes "12,5 кВ" as 12.5: the first word is cut off and a decimal comma becomes a point.
  QString head = text.trimmed().section(u' ', 0, 0);
  head.replace(u',', u'.');
  bool ok = false;
  number = head.toDouble(&ok);
  return ok;
}

}  // namespace

// Starts from the defaults of the structure and replaces only what the registry holds in readable
// form. A missing key is no error, as on a first run.
TTeleJournalSettings ReadTeleJournalSettings() {
  TTeleJournalSettings s;
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(kSettingsKey)) return s;
  auto integer = [&](const QString& name, int32_t fallback) {
    try {
      return reg.ValueExists(name) ? reg.ReadInteger(name) : fallback;
    } catch (const Exception&) {
      return fallback;  // a value of another kind: the default
    }
  };
  for (int i = 0; i < 5; ++i) s.Columns[i] = integer(QStringLiteral("Column%1").arg(i + 1), s.Columns[i]) != 0;
  // A number stored out of range is pulled to the nearest limit: a mark of 0 seconds becomes 5,
  // and 50 rows become 100. The same limits apply to what is typed in the settings dialog.
  s.TimeMark = std::clamp(integer(QStringLiteral("TimeMark"), s.TimeMark), 5, 86400);
  s.MaxRows = std::clamp(integer(QStringLiteral("MaxRows"), s.MaxRows), 100, 1000000);
  s.NormalColor = integer(QStringLiteral("NormalColor"), s.NormalColor);
  s.SelectColor = integer(QStringLiteral("SelectColor"), s.SelectColor);
  s.BoundColor = integer(QStringLiteral("BoundColor"), s.BoundColor);
  s.BndSelectColor = integer(QStringLiteral("BndSelectColor"), s.BndSelectColor);
  return s;
}

// Stores the values as given; the limits are applied by the dialog before this and by the reader
// afterwards.
void WriteTeleJournalSettings(const TTeleJournalSettings& s) {
  TRegistry reg;
  reg.OpenKey(kSettingsKey, true);
  for (int i = 0; i < 5; ++i) reg.WriteBool(QStringLiteral("Column%1").arg(i + 1), s.Columns[i]);
  reg.WriteInteger(QStringLiteral("TimeMark"), s.TimeMark);
  reg.WriteInteger(QStringLiteral("MaxRows"), s.MaxRows);
  reg.WriteInteger(QStringLiteral("NormalColor"), s.NormalColor);
  reg.WriteInteger(QStringLiteral("SelectColor"), s.SelectColor);
  reg.WriteInteger(QStringLiteral("BoundColor"), s.BoundColor);
  reg.WriteInteger(QStringLiteral("BndSelectColor"), s.BndSelectColor);
}

TTeleJournalForm::TTeleJournalForm(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral("Журнал телеметрии"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setModal(false);
  setMinimumWidth(525);
  // Marks and the displayed time take the present from this replaceable function, not from Now
  // directly.
  Clock = [] { return Now(); };
  auto* main = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  top->addWidget(new QLabel(QStringLiteral("Текущее время:"), this), 0, 0);
  CurrentTimeEdit = new QDateTimeEdit(this);
  CurrentTimeEdit->setReadOnly(true);
  CurrentTimeEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
  top->addWidget(CurrentTimeEdit, 0, 1);
  top->addWidget(new QLabel(QStringLiteral("Текущий пользователь:"), this), 1, 0);
  UserNameEdit = new QLineEdit(this);
  UserNameEdit->setReadOnly(true);
  top->addWidget(UserNameEdit, 1, 1);
  AlarmPanel = new QLabel(QStringLiteral("Новое событие"), this);
  QFont bold = AlarmPanel->font();
  bold.setBold(true);
  AlarmPanel->setFont(bold);
  AlarmPanel->setAlignment(Qt::AlignCenter);
  AlarmPanel->setAutoFillBackground(true);
  // A label has no click signal, so its mouse presses are caught in eventFilter.
  AlarmPanel->installEventFilter(this);
  top->addWidget(AlarmPanel, 0, 2, 2, 1);
  main->addLayout(top);

  auto* tools = new QToolBar(this);
  auto tool = [&](const QString& hint) {
    auto* b = new QToolButton(tools);
    b->setToolTip(hint);
    b->setText(hint);
    tools->addWidget(b);
    return b;
  };
  CutButton = tool(QStringLiteral("Удалить строку журнала"));
  FlashButton = tool(QStringLiteral("Подсветить объект на карте"));
  DataButton = tool(QStringLiteral("Параметры объекта"));
  SaveButton = tool(QString());
  SaveButton->setEnabled(false);
  SetupButton = tool(QStringLiteral("Настройка свойств журнала"));
  main->addWidget(tools);

  EventsView = new QTreeWidget(this);
  EventsView->setColumnCount(4);
  EventsView->setHeaderLabels({QStringLiteral("Объект"), QStringLiteral("Время"), QStringLiteral("Значение"),
                               QStringLiteral("Статус")});
  EventsView->setRootIsDecorated(false);
  EventsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  EventsView->setItemDelegate(new TJournalDelegate(this));
  const int widths[] = {220, 120, 100, 70};
  for (int c = 0; c < 4; ++c) EventsView->setColumnWidth(c, widths[c]);
  EventsView->header()->setMinimumSectionSize(50);
  // Mouse presses on the rows go to the viewport, so the filter has to sit there and not on the
  // tree.
  EventsView->viewport()->installEventFilter(this);
  main->addWidget(EventsView, 1);
  Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(Button1);
  main->addLayout(bottom);

  // Created stopped; showEvent starts it. Its 250 ms are also the pace at which the alarm label
  // blinks.
  Timer1 = new QTimer(this);
  Timer1->setInterval(250);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  // Closing hides the dialog, and FormHolder goes on owning it.
  connect(Button1, &QPushButton::clicked, this, &QDialog::close);
  connect(CutButton, &QToolButton::clicked, this, [this] { CutButtonClick(); });
  connect(FlashButton, &QToolButton::clicked, this, [this] { FlashButtonClick(); });
  connect(DataButton, &QToolButton::clicked, this, [this] { DataButtonClick(); });
  connect(SetupButton, &QToolButton::clicked, this, [this] { SetupButtonClick(); });
  connect(EventsView, &QTreeWidget::itemDoubleClicked, this, [this] { DataButtonClick(); });
  resize(560, 420);
}

TTeleJournalForm::~TTeleJournalForm() = default;

// Puts the stored settings into a living window: a smaller MaxRows cuts the list at once, and the
// repaint brings the new colours to rows already there.
void TTeleJournalForm::LoadSettings() {
  const TTeleJournalSettings s = ReadTeleJournalSettings();
  TimeMark = s.TimeMark;
  MaxRows = s.MaxRows;
  NormalColor = s.NormalColor;
  SelectColor = s.SelectColor;
  BoundColor = s.BoundColor;
  BndSelectColor = s.BndSelectColor;
  TrimRows();
  EventsView->viewport()->update();
}

int32_t TTeleJournalForm::RowCount() const { return EventsView->topLevelItemCount(); }
QTreeWidgetItem* TTeleJournalForm::Row(int32_t Index) const { return EventsView->topLevelItem(Index); }

// Marks are ordinary rows for trimming, so they count towards MaxRows together with the events.
void TTeleJournalForm::AddTimeMark() {
  auto* row = new QTreeWidgetItem(EventsView);
  row->setText(0, QStringLiteral(" Локальное время: ") + NowText(Clock()) + QLatin1Char(' '));
  row->setData(0, rrKind, rkTimeMark);
  row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
  TrimRows();
  EventsView->scrollToBottom();
}

// The total of removed rows is kept in the leading cut row itself, in the slot that holds the
// object ID in event rows. Without such a row nothing has been counted.
int32_t TTeleJournalForm::CutRows() const {
  QTreeWidgetItem* first = Row(0);
  return first && first->data(0, rrKind).toInt() == rkCut ? first->data(0, rrObjectID).toInt() : 0;
}

// Keeps the newest MaxRows rows, not counting the leading cut row. With MaxRows 100 and 130 rows,
// the first 30 go and a cut row saying 30 is put on top; five more rows then make 105, the five
// after the cut row go and it says 35.
void TTeleJournalForm::TrimRows() {
  QTreeWidgetItem* first = Row(0);
  const bool marked = first && first->data(0, rrKind).toInt() == rkCut;
  const int32_t kept = RowCount() - (marked ? 1 : 0);
  const int32_t excess = kept - std::max(MaxRows, 1);
  if (excess <= 0) return;
  // Taken before the cut row may be created, so the earlier total is carried on.
  const int32_t cut = CutRows() + excess;
  // One removal for the whole run: the view relays it once, not row by row.
  EventsView->model()->removeRows(marked ? 1 : 0, excess);
  if (!marked) {
    first = new QTreeWidgetItem;
    first->setData(0, rrKind, rkCut);
    first->setFlags(first->flags() & ~Qt::ItemIsUserCheckable);
    EventsView->insertTopLevelItem(0, first);
  }
  first->setData(0, rrObjectID, cut);
  first->setText(0, QStringLiteral(" Удалено старых строк: %1 (в журнале хранятся последние %2) ").arg(cut).arg(MaxRows));
}

void TTeleJournalForm::AddTeleEvent(const TTJFPowerObject& AObject, TDateTime ATime, const QString& AValue,
                                    int32_t Status, bool Finish) {
  struct TFinish {
    TTeleJournalForm* Form;
    bool Finish;
    // Runs on leaving the function, even by an exception, so a caller that asked for Finish does
    // not leave the list frozen.
    ~TFinish() {
      if (Finish) Form->FinishUpdate();
    }
  } finish{this, Finish};
  AddEventRows({MakeEventRow(AObject, ATime, AValue, Status)});
}

// The tree takes ownership of the rows. An empty list changes nothing: painting stays on and the
// alarm is not raised.
void TTeleJournalForm::AddEventRows(const QList<QTreeWidgetItem*>& Rows) {
  if (Rows.isEmpty()) return;
  // Started records that painting is held, so several insertions before one FinishUpdate switch it
  // off only once.
  if (!Started) {
    EventsView->setUpdatesEnabled(false);
    Started = true;
  }
  EventsView->addTopLevelItems(Rows);
  TrimRows();
  NewEvent = true;
}

// Builds a row that belongs to no tree yet; the caller must pass it to AddEventRows. The bound
// flag is 0 for normal, 1 or 2 for a deviation, and the painting only asks whether it is zero.
QTreeWidgetItem* TTeleJournalForm::MakeEventRow(const TTJFPowerObject& AObject, TDateTime ATime,
                                                const QString& AValue, int32_t Status) {
  auto* row = new QTreeWidgetItem;
  row->setText(0, AObject.SubstationName.isEmpty() ? AObject.Name
                                                   : AObject.Name + QStringLiteral("  (") + AObject.SubstationName +
                                                         QLatin1Char(')'));
  row->setText(1, DateTimeToQDateTime(ATime).time().toString(QLocale().timeFormat(QLocale::LongFormat)));
  row->setText(2, AValue);
  row->setData(0, rrKind, rkEvent);
  row->setData(0, rrObjectID, AObject.ID);
  row->setData(0, rrStatus, Status);
  row->setCheckState(0, Qt::Unchecked);
  int32_t bound = 0;
  double number = 0;
  if (AObject.ObjectTypeID == kTeleMeterType) {
    if (ValueNumber(AValue, number)) {
      // Both comparisons are strict, so a value equal to its bound is normal. With a low bound of
      // 10 in use, 9.5 gives 1 and 10 gives 0.
      if (AObject.UseLowBound && AObject.LowControlBound > number) bound = 1;
      if (AObject.UseHighBound && number > AObject.HighControlBound) bound = 2;
      // Sounds for meters only, once per row outside its bounds. An empty function keeps it
      // silent.
      if (bound && TeleJournalBeep()) TeleJournalBeep()();
    }
  } else if (std::find(std::begin(kSwitchTypes), std::end(kSwitchTypes), AObject.ObjectTypeID) !=
             std::end(kSwitchTypes)) {
    // The state may come as text or as a number. Either way the flag is raised when the reported
    // position differs from the object's normal one.
    if (AValue == QStringLiteral("Включен")) {
      if (!AObject.NormalState) bound = 1;
    } else if (AValue == QStringLiteral("Отключен")) {
      if (AObject.NormalState) bound = 2;
    } else if (ValueNumber(AValue, number)) {
      // Code 2 for a switch that is normally on shows "Отключен" and flag 2. Code 3 is flagged
      // whatever the normal state, code 0 is not flagged, and any other number keeps its text and
      // stays unflagged.
      switch (qRound(number)) {
        case 0: row->setText(2, QStringLiteral("Выведен из работы")); break;
        case 1:
          row->setText(2, QStringLiteral("Включен"));
          if (!AObject.NormalState) bound = 1;
          break;
        case 2:
          row->setText(2, QStringLiteral("Отключен"));
          if (AObject.NormalState) bound = 2;
          break;
        case 3:
          row->setText(2, QStringLiteral("Ошибка!"));
          bound = 2;
          break;
        default: break;
      }
    }
  }
  row->setData(0, rrBound, bound);
  // Comes last because InfoTip reads back the flag and the value text, which the cases above may
  // have replaced.
  row->setToolTip(0, InfoTip(row));
  return row;
}

// Ends the hold begun by AddEventRows. It may be called when nothing was inserted; then it neither
// repaints nor scrolls.
void TTeleJournalForm::FinishUpdate() {
  if (!Started) return;
  EventsView->setUpdatesEnabled(true);
  EventsView->scrollToBottom();
  Started = false;
}

// Status is a set of bits: 1 and 2 tell a measurement from a signal, with 1 winning, while 4, 8
// and 16 each add a line. Status 5 thus gives the measurement and the "Недостоверное" line.
QString TTeleJournalForm::InfoTip(QTreeWidgetItem* Row) {
  if (!Row || Row->data(0, rrKind).toInt() != rkEvent) return QString();
  const int32_t status = Row->data(0, rrStatus).toInt();
  QString tip;
  if (status & 1)
    tip = QStringLiteral("Телеизмерение: ") + Row->text(2);
  else if (status & 2)
    tip = QStringLiteral("Телесигнал: ") + Row->text(2);
  if (Row->data(0, rrBound).toInt()) tip += QStringLiteral("\nВыход из контрольного диапазона");
  if (status & 4) tip += QStringLiteral("\n *Недостоверное");
  if (status & 8) tip += QStringLiteral("\n *Восстановленное");
  if (status & 16) tip += QStringLiteral("\n *Ручной режим");
  return tip;
}

void TTeleJournalForm::Timer1Timer() {
  const TDateTime now = Clock();
  CurrentTimeEdit->setDateTime(DateTimeToQDateTime(now));
  QPalette palette = AlarmPanel->palette();
  // Flips on each tick while an event is pending and goes dark on the first tick after NewEvent is
  // cleared.
  FAlarmLit = NewEvent && !FAlarmLit;
  palette.setColor(QPalette::Window, FAlarmLit ? QColor(Qt::red) : this->palette().color(QPalette::Window));
  AlarmPanel->setPalette(palette);
  // In whole milliseconds: days as doubles would leave a mark a hair short.
  const qint64 ms = qRound64((now - TimeStamp) * 86400000.0);
  if (TimeMark > 0 && ms >= qint64(TimeMark) * 1000 && now != TimeStamp) {
    AddTimeMark();
    // Moves on by the exact interval instead of to the present, so late ticks do not shift later
    // marks. With 5-second marks and a 12-second delay, this tick and the next each add one, and
    // then 2 seconds remain.
    TimeStamp += TimeMark / 86400.0;
  }
  UICallQueue().Run();
}

// Passes over time marks and the cut row, which name no object; gives null when no event is
// selected.
QTreeWidgetItem* TTeleJournalForm::SelectedEvent() const {
  for (QTreeWidgetItem* row : EventsView->selectedItems())
    if (row->data(0, rrKind).toInt() == rkEvent) return row;
  return nullptr;
}

void TTeleJournalForm::CutButtonClick() {
  const QList<QTreeWidgetItem*> selected = EventsView->selectedItems();
  // A single selected row is deleted whatever its kind, time marks and the cut row included;
  // without the cut row, counting starts again from zero. In a larger selection only events go.
  if (selected.size() == 1) {
    delete selected.front();
    return;
  }
  // The loop runs over the list copied above, so deleting rows from the tree does not disturb it.
  for (QTreeWidgetItem* row : selected)
    if (row->data(0, rrKind).toInt() == rkEvent) delete row;
}

void TTeleJournalForm::FlashButtonClick() {
  QTreeWidgetItem* row = SelectedEvent();
  if (!row || !PIS) return;
  // The row keeps only the ID, so the object is looked up at the click and nothing happens if none
  // is found.
  if (ComPtr<IPowerObject> object = PIS->ObjectByID(row->data(0, rrObjectID).toInt())) object->FlashOnMap(true);
}

// Also serves a double click, which does not pass the clicked row on: the object comes from the
// selection.
void TTeleJournalForm::DataButtonClick() {
  QTreeWidgetItem* row = SelectedEvent();
  if (!row || !PIS) return;
  if (ComPtr<IPowerObject> object = PIS->ObjectByID(row->data(0, rrObjectID).toInt())) object->ShowForm();
}

void TTeleJournalForm::SetupButtonClick() {
  if (ShowJournalSettings()) LoadSettings();
}

void TTeleJournalForm::ToggleCheck(QTreeWidgetItem* Row) {
  // Null arrives for a press below the last row; rows other than events have no check box.
  if (!Row || Row->data(0, rrKind).toInt() != rkEvent) return;
  Row->setCheckState(0, Row->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Ticks run only while the window is shown, so no marks are added behind a hidden one.
void TTeleJournalForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  Timer1->start();
}

void TTeleJournalForm::hideEvent(QHideEvent* Event) {
  Timer1->stop();
  QDialog::hideEvent(Event);
}

bool TTeleJournalForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonPress) {
    if (Watched == AlarmPanel) {
      AlarmPanelClick();
    } else if (Watched == EventsView->viewport()) {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      // The leftmost 18 pixels of the list act as the check box column. Returning true keeps the
      // press from the view, so it does not also act as a row selection.
      if (mouse->position().x() < 18) {
        ToggleCheck(EventsView->itemAt(mouse->position().toPoint()));
        return true;
      }
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

TTeleJournalForm* TeleJournalForm() { return FormHolder().get(); }

// The first call builds and fills in the window, later ones reuse it.
void ShowTeleJournal() {
  auto& form = FormHolder();
  if (!form) {
    form = std::make_unique<TTeleJournalForm>(ui::MainForm());
    form->PIS = PowerInfoSystemInstance();
    form->UserNameEdit->setText(CurrentUserName);
    form->LoadSettings();
  }
  // Restarts the mark interval even if the window is already visible. For a hidden one it prevents
  // a run of late marks for the time it was closed.
  form->TimeStamp = form->Clock();
  if (form->isVisible()) return;
  // Also removes rows that arrived while the window was hidden.
  form->EventsView->clear();
  form->CurrentTimeEdit->setDateTime(DateTimeToQDateTime(form->TimeStamp));
  form->AddTimeMark();
  form->show();
}

// Edits a copy of the stored settings and writes it only on OK. An open journal does not change by
// itself: on true the caller has to run LoadSettings.
bool ShowJournalSettings() {
  TTeleJournalSettings s = ReadTeleJournalSettings();
  QDialog dialog(ui::MainForm());
  dialog.setWindowTitle(QStringLiteral("Настройки журнала"));
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  auto* main = new QVBoxLayout(&dialog);
  auto* columnsBox = new QGroupBox(QStringLiteral(" Столбцы "), &dialog);
  auto* columnsLayout = new QVBoxLayout(columnsBox);
  auto* columns = new QListWidget(columnsBox);
  columns->setObjectName(QStringLiteral("ColumnsList"));
  for (int i = 0; i < 5; ++i) {
    auto* item = new QListWidgetItem(QString::fromUtf8(kColumnNames[i]), columns);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(s.Columns[i] ? Qt::Checked : Qt::Unchecked);
  }
  columnsLayout->addWidget(columns);
  main->addWidget(columnsBox);
  auto* rowsBox = new QGroupBox(QStringLiteral(" Строки "), &dialog);
  auto* rowsLayout = new QHBoxLayout(rowsBox);
  rowsLayout->addWidget(new QLabel(QStringLiteral("Марки времени, с:"), rowsBox));
  auto* timeMark = new QComboBox(rowsBox);
  timeMark->setObjectName(QStringLiteral("TimeMarkEdit"));
  // The listed numbers are only suggestions; typed text is accepted and checked after OK.
  timeMark->setEditable(true);
  for (int v : {5, 10, 30, 60, 300, 600, 1800, 3600, 21600, 43200, 86400}) timeMark->addItem(QString::number(v));
  timeMark->setCurrentText(QString::number(s.TimeMark));
  rowsLayout->addWidget(timeMark);
  rowsLayout->addWidget(new QLabel(QStringLiteral("Хранить строк:"), rowsBox));
  auto* maxRows = new QComboBox(rowsBox);
  maxRows->setObjectName(QStringLiteral("MaxRowsEdit"));
  maxRows->setEditable(true);
  for (int v : {1000, 5000, 10000, 50000, 100000}) maxRows->addItem(QString::number(v));
  maxRows->setCurrentText(QString::number(s.MaxRows));
  rowsLayout->addWidget(maxRows);
  main->addWidget(rowsBox);
  auto* coloursBox = new QGroupBox(QStringLiteral(" Цвета "), &dialog);
  auto* coloursLayout = new QGridLayout(coloursBox);
  const struct {
    const char* Name;
    const char* Label;
    // Points into s, so the loop after OK writes each chosen colour back to its own setting.
    TColor* Value;
  } colours[] = {{"BoundColorSelector", "Выход за  предел:", &s.BoundColor},
                 {"NormalColorSelector", "Обычные строки:", &s.NormalColor},
                 {"SelectColorSelector", "Выделенные:", &s.SelectColor},
                 {"BndSelectColorSelector", "Выделение предел:", &s.BndSelectColor}};
  std::vector<TColorSelector*> selectors;
  for (int i = 0; i < 4; ++i) {
    coloursLayout->addWidget(new QLabel(QString::fromUtf8(colours[i].Label), coloursBox), i, 0);
    auto* selector = new TColorSelector(coloursBox);
    selector->setObjectName(QString::fromLatin1(colours[i].Name));
    selector->SetColor(*colours[i].Value);
    coloursLayout->addWidget(selector, i, 1);
    selectors.push_back(selector);
  }
  main->addWidget(coloursBox);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("ОК"), &dialog);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), &dialog);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  main->addLayout(buttons);
  dialog.setFixedSize(dialog.sizeHint());
  if (ui::ShowModal(dialog) != ui::mrOk) return false;
  for (int i = 0; i < 5; ++i) s.Columns[i] = columns->item(i)->checkState() == Qt::Checked;
  bool number = false;
  const int mark = timeMark->currentText().trimmed().toInt(&number);
  // Text that is not a whole number leaves the former value; 3 is raised to 5 and 100000 lowered
  // to 86400.
  if (number) s.TimeMark = std::clamp(mark, 5, 86400);
  const int rows = maxRows->currentText().trimmed().toInt(&number);
  if (number) s.MaxRows = std::clamp(rows, 100, 1000000);
  for (int i = 0; i < 4; ++i) *colours[i].Value = selectors[size_t(i)]->Color();
  WriteTeleJournalSettings(s);
  return true;
}

// The handler for incoming batches. Without a window the batch is dropped; a window that exists
// but is hidden still receives it.
void AddTeleJoirnalEvent(const TTelemetryJournalBatch& Batch) {
  TTeleJournalForm* form = TeleJournalForm();
  if (!form || Batch.isEmpty()) return;
  const auto dialect = SQLDialect();
  if (!dialect) return;
  // While the server is away the objects of the codes cannot be read: the
  // batch is not listed, and no read tries to open the connection on every
  // message (the connection check makes it again).
  if (!DisconnectedReason(DBWorkModule ? DBWorkModule->ADOConnection() : nullptr).isEmpty()) {
    LogRepeating(QStringLiteral("TelemetryThread: нет связи с базой данных, события не добавлены в тележурнал"),
                 lpDetails);
    return;
  }
  // The update of the list closes with the batch, whatever its rows.
  struct TClose {
    TTeleJournalForm* Form;
    // Covers each return below, including the one after a failed read, where nothing was inserted
    // and the call has no effect.
    ~TClose() { Form->FinishUpdate(); }
  } close{form};
  QElapsedTimer timer;
  timer.start();
  // The codes of the batch, each once: a stream repeats the same codes.
  QList<int32_t> codes;
  {
    // The set answers whether a code was seen, while the list keeps the order of first appearance.
    QSet<int32_t> seen;
    for (const TTelemetryJournalEntry& e : Batch)
      if (!seen.contains(e.Sync_MMOID)) {
        seen.insert(e.Sync_MMOID);
        codes << e.Sync_MMOID;
      }
  }
  // The objects of each code, read in one statement (a few for thousands of
  // codes: some servers take no more than a thousand in a list).
  QHash<int32_t, QList<TTJFPowerObject>> objects;
  constexpr qsizetype kCodesPerStatement = 1000;
  try {
    // 2500 codes make three statements, of 1000, 1000 and 500.
    for (qsizetype from = 0; from < codes.size(); from += kCodesPerStatement) {
      QStringList list;
      // The codes are integers, so their text can go into the statement without quoting.
      for (qsizetype i = from; i < std::min(codes.size(), from + kCodesPerStatement); ++i)
        list << QString::number(codes[i]);
      TRowsQuery q;
      TQueryGuard guard{q};
      // The inner join drops codes without an object. The left joins keep objects that have no
      // substation, switch or meter record and leave those fields NULL, which is handled below.
      OpenRows(q, QStringLiteral("select кт.Код_ММО as MMOID, о.Код_объекта as ID, о.Код_типа_объекта as ObjectTypeID, "
                                 "о.Наименование as Name, пс.Наименование as SubstationName, ип.Нижний_порог as "
                                 "LowBound, ип.Верхний_порог as HighBound, Коммутатор.Нормальное_состояние as "
                                 "NormalState from Коды_телеметрии кт "
                                 "inner join Объект о on кт.Код_телеобъекта = о.Код_объекта "
                                 "left join Объект пс on пс.Код_объекта = ") +
                      dialect->SQLFuncSchema +
                      QStringLiteral("GetObjectSubstationID(о.Код_объекта) "
                                     "left join Коммутатор on Коммутатор.Код_коммутатора = о.Код_объекта "
                                     "left join Измерительный_прибор ип on о.Код_объекта = ип.Код_прибора "
                                     "where кт.Код_ММО in (") +
                      list.join(u',') + QStringLiteral(") order by о.Код_объекта"));
      for (q.First(); !q.Eof(); q.Next()) {
        TTJFPowerObject object;
        object.ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
        if (object.ID < 1) continue;
        object.ObjectTypeID = RowObjectKind(q.FieldByName(QStringLiteral("ObjectTypeID")).AsInteger());
        object.Name = q.FieldByName(QStringLiteral("Name")).AsString();
        const TField& substation = q.FieldByName(QStringLiteral("SubstationName"));
        object.SubstationName = substation.IsNull() ? QString() : substation.AsString();
        const TField& low = q.FieldByName(QStringLiteral("LowBound"));
        const TField& high = q.FieldByName(QStringLiteral("HighBound"));
        const TField& normal = q.FieldByName(QStringLiteral("NormalState"));
        // NULL means that no bound is set, which is kept apart from a bound of 0 by the Use flags.
        object.UseLowBound = !low.IsNull();
        object.UseHighBound = !high.IsNull();
        object.LowControlBound = object.UseLowBound ? low.AsFloat() : 0;
        object.HighControlBound = object.UseHighBound ? high.AsFloat() : 0;
        // With no switch record the normal state counts as off; MakeEventRow looks at it only for
        // switch kinds.
        object.NormalState = !normal.IsNull() && normal.AsBoolean();
        // One code may name several objects. As each code is asked for once, no object is listed
        // twice because of repeated entries.
        objects[q.FieldByName(QStringLiteral("MMOID")).AsInteger()] << object;
      }
    }
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("TelemetryThread: при добавлении телеинформации в тележурнал выброшено исключение %1(%2)")
                   .arg(QString::fromLatin1(e.ClassName()), e.Message()));
    // The rows are built only after the reading, so a failure in a later statement lists nothing
    // of the batch rather than a part.
    return;
  }
  LogRepeating(QStringLiteral("TelemetryThread: AddTeleJournalEvent: Время чтения объектов = %1")
                   .arg(timer.nsecsElapsed() / 1e9, 0, 'f', 3));
  // The rows in the entries' order, added to the list in one insertion.
  QList<QTreeWidgetItem*> rows;
  rows.reserve(Batch.size());
  for (const TTelemetryJournalEntry& e : Batch) {
    const auto found = objects.constFind(e.Sync_MMOID);
    // An entry whose code has no object gives no row; one with two objects gives two.
    if (found == objects.constEnd()) continue;
    for (const TTJFPowerObject& object : *found) rows << form->MakeEventRow(object, e.Sync_Time, e.Sync_DataStr, 0);
  }
  form->AddEventRows(rows);
}

// Returned by reference, so the sound can be replaced or emptied by assignment.
std::function<void()>& TeleJournalBeep() {
  static std::function<void()> beep = [] { QApplication::beep(); };
  return beep;
}

void FreeTeleJournal() { FormHolder().reset(); }

namespace {
class TTelemetryWindows : public ITelemetryWindows {
 public:
  // The qualified name is needed: the plain one would find this method and call it without end.
  void ShowTeleJournal() override { tavex::ShowTeleJournal(); }
  void SetupTeleJournal() override {
    if (ShowJournalSettings())
      if (TTeleJournalForm* form = TeleJournalForm()) form->LoadSettings();
  }
  void RescanTelemetryFeatures(int32_t Mode) override {
    TelemetryFeatures().RescanFeatures(PowerInfoSystemInstance(), QString::number(Mode));
  }
};
}  // namespace

std::unique_ptr<ITelemetryWindows> MakeTelemetryWindows() { return std::make_unique<TTelemetryWindows>(); }

void InstallTeleJournalServices() { SetTelemetryJournalHandler(&AddTeleJoirnalEvent); }

// The handler goes first, so no later batch is sent to a journal that is being taken down.
void UninstallTeleJournalServices() {
  SetTelemetryJournalHandler(nullptr);
  // The window goes with the module, before the application it lives in.
  FreeTeleJournal();
}

}  // namespace tavex
