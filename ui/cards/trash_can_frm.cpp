/*
 * Builds the trash can card and carries out restoring, deleting and emptying. ReloadFrame() fills
 * the list from one query and stores the object id in each row; a click or a change of the current
 * row turns that id into FSelectedObject, which decides whether the actions are enabled and is
 * what they work on. Restoring or deleting one object takes its row out in place. Emptying works
 * through a copy of the ids, handles window messages between deletions so that the stop button can
 * set FIsStopping, and reloads the list at the end.
 */
#include "ui/cards/trash_can_frm.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/trees/ex_tree_view.h"
#include "core/widgets/header_widths.h"
#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/services/database_services.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_services.h"
#include "ui/cards/base/card_face.h"
#include "ui/cards/base/card_host.h"
#include "ui/cards/base/column_sort.h"

namespace tavex {

namespace {

// Column 0 of each row holds the object id under this role. The sort helper is given the same
// role, so both must change together.
constexpr int kTrashCanIdRole = Qt::UserRole;
constexpr PowerObjectTypesConstants kTrashCanType = potTrashCan;

// The latest row of the owner-change history of each object, in the
// dialect's first-row form (the server refuses another dialect's).
QString TrashCanQuery() {
  // Falls back to the PostgreSQL form when no dialect is available.
  const auto dialect = SQLDialect();
  const TSQLDialect d = dialect ? *dialect : DialectFor(kPostgreSQL);
  // Builds a subquery tied to the outer row by the object code, to be used as a single column. The
  // row limit is essential: an object that changed owner several times has several history rows,
  // and a subquery used as a value may return only one.
  auto latest = [&](const QString& Column, const QString& Join) {
    return QStringLiteral("(") + d.SQLFirstRowHead + QStringLiteral("SELECT ") + d.SQLTop1 + QLatin1Char(' ') +
           Column + QStringLiteral(" FROM История_изменения_владельца") + Join +
           QStringLiteral("\rWHERE Объект.Код_объекта = История_изменения_владельца.Код_объекта") +
           QStringLiteral("\rORDER BY История_изменения_владельца.Дата_изменения DESC ") + d.SQLFirstRowTail +
           d.SQLLimit1 + QLatin1Char(')');
  };
  // ReloadFrame() reads the columns by position: 0 id, 1 name, 2 type, 3 date, 4 former owner.
  // Keep the two in step. The inner join leaves out history rows whose former owner is no longer
  // stored, so an object with no other history gets a null name there.
  return QStringLiteral("SELECT\rОбъект.Код_объекта as Код_объекта,\rОбъект.Наименование as Наименование,\r"
                        "Объект.Код_типа_объекта as Код_типа_объекта,\r") +
         latest(QStringLiteral("История_изменения_владельца.Дата_изменения"), QString()) +
         QStringLiteral(" as Дата_изменения,\r") +
         latest(QStringLiteral("Владелец.Наименование"),
                QStringLiteral("\rinner join Объект Владелец on История_изменения_владельца.Код_бывшего_владельца = "
                               "Владелец.Код_объекта")) +
         QStringLiteral(" as БывшийВладелец\rFROM Объект\rWHERE Объект.Код_объекта_владельца = :TrashCanID\r"
                        "ORDER BY Дата_изменения DESC");
}

}  // namespace

// Only builds the widgets; the rows come with InitFrame(). The signals are connected last, so
// nothing done while building reaches the handlers.
TTrashCanForm::TTrashCanForm(QWidget* Owner) : TDataFrameForm(QStringLiteral("TTrashCanForm"), Owner) {
  setObjectName(QStringLiteral("TrashCanForm"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* anchor = new QWidget(this);
  anchor->setObjectName(QStringLiteral("AnchorPanel"));
  outer->addWidget(anchor);
  SetFaceFloor(anchor, outer, 280, 225);
  auto* anchorLayout = new QVBoxLayout(anchor);
  auto* box = new QGroupBox(QStringLiteral(" Сведения"), anchor);
  anchorLayout->addWidget(box);
  auto* layout = new QVBoxLayout(box);

  auto* countRow = new QHBoxLayout;
  countRow->addWidget(new QLabel(QStringLiteral("Количество объектов в корзине:"), box));
  FObjCountLabel = new QLabel(QStringLiteral("0"), box);
  FObjCountLabel->setObjectName(QStringLiteral("ObjCountLabel"));
  countRow->addWidget(FObjCountLabel);
  countRow->addStretch();
  layout->addLayout(countRow);

  FObjectsList = new QTreeWidget(box);
  FObjectsList->setObjectName(QStringLiteral("ObjectsList"));
  FObjectsList->setHeaderLabels(
      {QStringLiteral("Наименование"), QStringLiteral("Находился ранее"), QStringLiteral("Дата удаления")});
  FObjectsList->setRootIsDecorated(false);
  FObjectsList->setSelectionMode(QAbstractItemView::SingleSelection);
  FObjectsList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FObjectsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The first two columns follow their contents. The date column starts at 100 pixels and does not
  // stretch, and the captions are fitted after that width is set.
  FObjectsList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  FObjectsList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  FObjectsList->header()->setStretchLastSection(false);
  FObjectsList->header()->resizeSection(2, 100);
  WidenSectionsToCaptions(FObjectsList->header());
  // Lets eventFilter() see the Delete key before the list handles it.
  FObjectsList->installEventFilter(this);
  layout->addWidget(FObjectsList);
  FSort = std::make_unique<TThreeStateSort>(FObjectsList, kTrashCanIdRole);

  FRestoreAction = new QAction(QStringLiteral("Восстановить"), this);
  FRestoreAction->setObjectName(QStringLiteral("RestoreAction"));
  FRestoreAction->setToolTip(QStringLiteral("Восстановить выбранный объект"));
  FDeleteAction = new QAction(QStringLiteral("Удалить"), this);
  FDeleteAction->setObjectName(QStringLiteral("DeleteAction"));
  FDeleteAction->setToolTip(QStringLiteral("Удалить выбранный объект"));
  // The popup menu of the list offers the same two actions.
  FObjectsList->setContextMenuPolicy(Qt::ActionsContextMenu);
  FObjectsList->addAction(FRestoreAction);
  FObjectsList->addAction(FDeleteAction);

  auto* buttons = new QHBoxLayout;
  auto* restoreButton = new QToolButton(box);
  restoreButton->setObjectName(QStringLiteral("RestoreButton"));
  // A tool button takes its text, tooltip and enabled state from its default action, so
  // EnableActions() covers the buttons and the popup menu together.
  restoreButton->setDefaultAction(FRestoreAction);
  auto* deleteButton = new QToolButton(box);
  deleteButton->setObjectName(QStringLiteral("DeleteButton"));
  deleteButton->setDefaultAction(FDeleteAction);
  FClearBtn = new QPushButton(QStringLiteral("Очистить корзину"), box);
  FClearBtn->setObjectName(QStringLiteral("ClearBtn"));
  buttons->addWidget(restoreButton);
  buttons->addWidget(deleteButton);
  buttons->addStretch();
  buttons->addWidget(FClearBtn);
  FStopButton = new QPushButton(QStringLiteral("Остановить "), box);
  FStopButton->setObjectName(QStringLiteral("StopButton"));
  // Shown only while the can is being emptied, when it takes the place of the clear button.
  FStopButton->hide();
  buttons->addWidget(FStopButton);
  layout->addLayout(buttons);

  FProgressPanel = new QWidget(box);
  FProgressPanel->setObjectName(QStringLiteral("ProgressPanel"));
  auto* progressLayout = new QHBoxLayout(FProgressPanel);
  progressLayout->setContentsMargins(0, 0, 0, 0);
  FProgress = new QProgressBar(FProgressPanel);
  FProgress->setObjectName(QStringLiteral("Progress"));
  progressLayout->addWidget(FProgress);
  FProgressPanel->hide();
  layout->addWidget(FProgressPanel);
  EnableActions(false);

  QObject::connect(FObjectsList, &QTreeWidget::itemClicked, this, [this] { ObjectsListClick(); });
  // Covers moving through the list with the keyboard, which itemClicked does not report. A click
  // on a new row runs the handler twice with the same result.
  QObject::connect(FObjectsList, &QTreeWidget::currentItemChanged, this, [this] { ObjectsListClick(); });
  QObject::connect(FObjectsList, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (FSelectedObject) FSelectedObject->ShowForm();
  });
  QObject::connect(FRestoreAction, &QAction::triggered, this, [this] { RestoreActionExecute(); });
  QObject::connect(FDeleteAction, &QAction::triggered, this, [this] { DeleteActionExecute(); });
  QObject::connect(FClearBtn, &QPushButton::clicked, this, [this] { ClearBtnClick(); });
  QObject::connect(FStopButton, &QPushButton::clicked, this, [this] { StopButtonClick(); });
}

// Defined here because the header only declares TThreeStateSort, and unique_ptr needs the full
// type to delete it.
TTrashCanForm::~TTrashCanForm() = default;

// Null while the card has no object; callers check for that before using it.
ComPtr<IPowerInfoSystem> TTrashCanForm::InfoSystem() const {
  IPowerObject* can = DataObj();
  return can ? can->InfoSystem() : ComPtr<IPowerInfoSystem>();
}

void TTrashCanForm::EnableActions(bool Value) {
  FRestoreAction->setEnabled(Value);
  FDeleteAction->setEnabled(Value);
}

void TTrashCanForm::InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) {
  // The base goes first, because ReloadFrame() gets the trash can from DataObj().
  TDataFrameForm::InitFrame(ObjDataForm, Obj, Enabled);
  ReloadFrame();
}

void TTrashCanForm::ReloadFrame() {
  EnableActions(false);
  FSelectedObject = nullptr;
  FObjectsList->setUpdatesEnabled(false);
  {
    // Clearing changes the current item, and the handler would then look up an object in the
    // middle of the reload. The block ends with the clearing.
    const QSignalBlocker block(FObjectsList);
    FObjectsList->clear();
  }
  int count = 0;
  // Without a trash can, or with one that has no positive id, the query is skipped: the list stays
  // empty, the count is 0 and clearing is disabled.
  if (IPowerObject* can = DataObj(); can && can->Id() > 0) {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, TrashCanQuery(), {{QStringLiteral("TrashCanID"), can->Id()}});
    for (; !q.Eof(); q.Next()) {
      // Passing the list as parent appends the row at once. A missing date gives an empty cell.
      auto* row = new QTreeWidgetItem(FObjectsList, {q.Fields(1).AsString(), q.Fields(4).AsString(),
                                                     q.Fields(3).IsNull() ? QString() : q.Fields(3).AsString()});
      row->setData(0, kTrashCanIdRole, q.Fields(0).AsInteger());
      SetNodeImageIndex(row, GetObjectTypeImageIndex(RowObjectKind(q.Fields(2).AsInteger())));
      ++count;
    }
  }
  // A sorted column keeps its order over the reload.
  FSort->Sort();
  FObjectsList->setUpdatesEnabled(true);
  FObjCountLabel->setText(QString::number(count));
  FClearBtn->setEnabled(count > 0);
  TDataFrameForm::ReloadFrame();
}

// Fetches the object anew from the id in the current row. With no current row, no info system or
// no object found, the selection is null and both actions are disabled.
void TTrashCanForm::ObjectsListClick() {
  QTreeWidgetItem* row = FObjectsList->currentItem();
  ComPtr<IPowerInfoSystem> pis = InfoSystem();
  FSelectedObject = row && pis ? pis->ObjectByID(row->data(0, kTrashCanIdRole).toInt()) : ComPtr<IPowerObject>();
  EnableActions(FSelectedObject != nullptr);
}

bool TTrashCanForm::eventFilter(QObject* Watched, QEvent* Event) {
  // The key obeys the same enabled state as the delete action. Returning true keeps the list from
  // handling it as well; every other event goes on to the base class.
  if (Watched == FObjectsList && Event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete && FDeleteAction->isEnabled()) {
    DeleteActionExecute();
    return true;
  }
  return TDataFrameForm::eventFilter(Watched, Event);
}

// Row is deleted here, so callers must not use it afterwards. The count comes from the rows that
// remain, not from a new query.
void TTrashCanForm::RowRemoved(QTreeWidgetItem* Row) {
  FSelectedObject = nullptr;
  delete Row;
  const int left = FObjectsList->topLevelItemCount();
  FClearBtn->setEnabled(left > 0);
  FObjCountLabel->setText(QString::number(left));
  // Selects whatever row is current after the removal, or disables the actions when none is.
  ObjectsListClick();
}

void TTrashCanForm::RestoreActionExecute() {
  QTreeWidgetItem* row = FObjectsList->currentItem();
  ComPtr<IPowerInfoSystem> pis = InfoSystem();
  if (!FSelectedObject || !row || !pis) return;
  int32_t owner = 0;
  ComPtr<IPowerObject> former = pis->ObjectByID(FSelectedObject->GetOldOwnerID());
  // The trash can itself is not accepted as a former owner, since restoring to it would leave the
  // object where it is. In that case, as with an owner that is gone, the user is asked for another
  // one.
  if (former && former->Id() > 0 && former->ObjectTypeID() != kTrashCanType) {
    owner = former->Id();
  } else if (ui::MessageDlg(QStringLiteral("Бывший владелец удален из базы.\rВыбрать для восстановления новый "
                                           "родительский объект? "),
                            ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
    owner = CatalogueWindows().SelectOwnerObjectType(FSelectedObject->ObjectTypeID());
  }
  // Covers both a declined question and a picker that returned no owner.
  if (owner <= 0) return;
  // Keeps the object alive past RowRemoved(), which clears FSelectedObject, for the call to the
  // host at the end.
  ComPtr<IPowerObject> object = FSelectedObject;
  // A refused store leaves the object and its row in the trash can.
  if (!RunReporting(
          [&] {
            object->SetOwnerID(owner);
            object->Post();
          },
          QStringLiteral("RestoreActionExecute"))) {
    // SetOwnerID() has already run when Post() fails, and the object is still the selected one, so
    // it is refreshed before anything else uses it.
    object->Refresh();
    return;
  }
  RowRemoved(row);
  // The window around the card shows the object back under its owner.
  if (ICardHost* host = DataForm()) host->ObjectMoved(object.get());
}

void TTrashCanForm::DeleteActionExecute() {
  QTreeWidgetItem* row = FObjectsList->currentItem();
  ComPtr<IPowerInfoSystem> pis = InfoSystem();
  if (!FSelectedObject || !row || !pis) return;
  // The false asks for a deletion that is not silent. The row goes only if the call reports
  // success; otherwise the row and the selection stay as they are.
  if (pis->DeleteObject(FSelectedObject->Id(), false)) RowRemoved(row);
}

void TTrashCanForm::ClearBtnClick() {
  if (ui::MessageDlg(QStringLiteral("Все объекты из корзины будут удалены без возможности восстановления!\n"
                                    "Продолжить? "),
                     ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  ComPtr<IPowerInfoSystem> pis = InfoSystem();
  if (!pis) return;
  const int count = FObjectsList->topLevelItemCount();
  // The ids are copied first, so the loop does not depend on list items while messages are
  // processed and the user can still reach the list.
  QList<int32_t> ids;
  ids.reserve(count);
  for (int i = 0; i < count; ++i) ids << FObjectsList->topLevelItem(i)->data(0, kTrashCanIdRole).toInt();
  FProgress->setRange(0, count);
  FProgress->setValue(0);
  // Clears the flag before the stop button appears, so an earlier request cannot end this run.
  FIsStopping = false;
  FProgressPanel->show();
  FStopButton->show();
  // Hiding the clear button keeps a click on it from starting a second run inside the message
  // processing below.
  FClearBtn->hide();
  // Goes from the last row to the first: with 10 rows, ids[9] is deleted first and ids[0] last.
  for (int i = count - 1; i >= 0; --i) {
    // A failed deletion leaves its object in the can; the reload shows it.
    try {
      pis->DeleteObject(ids[i], true);
    } catch (const std::exception& e) {
      LogMessage(QStringLiteral("ClearBtnClick: ") + QString::fromUtf8(e.what()), lpMain);
    }
    // Counts attempts, not successes, so the bar reaches its end even if some deletions fail.
    FProgress->setValue(FProgress->value() + 1);
    // The stop button only takes effect while the queue is processed.
    ui::ProcessMessages();
    // Stopping takes effect between deletions. A press handled after the third of 10 leaves the
    // other 7 untried; what is already deleted stays deleted.
    if (FIsStopping) break;
  }
  FProgressPanel->hide();
  FIsStopping = false;
  FStopButton->hide();
  FClearBtn->show();
  // Runs after a full pass and after a stop alike, so the list and the count show what the
  // database still holds.
  ReloadFrame();
}

}  // namespace tavex
