// The refresh of the inventory window: the frame every page shares (busy
// state, stop, counts, errors), the nets and substations pages, and the
// pages that read ids first and each row through the object model.

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHash>
#include <QSignalBlocker>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <iterator>
#include <typeinfo>

#include "controls/edits/text_edits.h"
#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/services/database_services.h"
#include "db/types/object_kinds.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_codes.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/parties/addresses.h"
#include "objects/rows/rows.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/buildings_interfaces.h"
#include "objects/typelib/consumers_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "objects/typelib/protection_interfaces.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/inventory/inventory_filters.h"
#include "ui/inventory/inventory_form.h"

namespace tavex {

namespace {

// Ends a refresh that was asked to stop: the frame's finally steps run, no
// error box.
struct TRefreshStopped {};

// The statement of a page with its bound values.
struct TStatement {
  QString Text;
  // Each ":Name" written into Text needs a Bind with the same Name, given without the colon. Text
  // and values are added by separate calls, so a condition that is left out must leave out its
  // Bind as well, as the early returns of the condition builders below do.
  QList<TSQLParameter> Parameters;
  void Add(const QString& Piece) { Text += Piece; }
  void Bind(const QString& Name, const QVariant& Value) { Parameters << TSQLParameter{Name, Value}; }
};

// The prefix for the names of the database functions. Callers join it straight to the function
// name with no dot between them, so any separator has to be part of the dialect's value.
QString F() { return SQLDialect()->SQLFuncSchema; }

// The conditions every page builds alike, for the table written X.
void SelectorCondition(TStatement& S, const QString& X, int32_t Tag, const QString& Name) {
  // A selector's tag has three cases: 0 adds no condition, -1 asks for objects without an owner,
  // and another value is the id of the object they must belong to. The first two bind nothing, so
  // Name must not appear in the text for them.
  if (Tag == 0) return;
  if (Tag == -1) {
    S.Add(QStringLiteral(" AND ") + X + QStringLiteral("Код_объекта_владельца IS NULL"));
    return;
  }
  // X is a table alias with its dot, such as "о." or "Объект.", because it is joined directly to
  // the column name. With X "о." and Name "Owner" the piece reads: AND BelongsToObj(о.Код_объекта,
  // :Owner) = the dialect's true value.
  S.Add(QStringLiteral(" AND ") + F() + QStringLiteral("BelongsToObj(") + X + QStringLiteral("Код_объекта, :") + Name +
        QStringLiteral(") = ") + SQLDialect()->SQLTrue);
  S.Bind(Name, Tag);
}

// The station fields ask for the substation of the object.
void SubstationCondition(TStatement& S, int32_t Tag) {
  // The same three tag cases as in SelectorCondition, but the columns carry no alias. The
  // statement may therefore join just one table that has Код_объекта and Код_объекта_владельца, or
  // the names become ambiguous; a page that joins Объект several times has to write its own
  // qualified condition.
  if (Tag == 0) return;
  if (Tag == -1) {
    S.Add(QStringLiteral(" AND Код_объекта_владельца IS NULL"));
    return;
  }
  S.Add(QStringLiteral(" AND ") + F() + QStringLiteral("GetObjectSubstationID(Код_объекта) = :Station"));
  S.Bind(QStringLiteral("Station"), Tag);
}

// IDs is the owner list of one page, taken from FOwnerIDs. It goes to HasInOwners as a single
// bound text and is not expanded into an IN list, so the statement stays the same however many
// owners are chosen. An empty list means no filter.
void OwnersCondition(TStatement& S, const QString& X, const QString& IDs) {
  if (IDs.isEmpty()) return;
  S.Add(QStringLiteral(" AND ") + F() + QStringLiteral("HasInOwners(") + X + QStringLiteral("Код_объекта, :Owners) = ") +
        SQLDialect()->SQLTrue);
  S.Bind(QStringLiteral("Owners"), IDs);
}

// The test is an EXISTS over the object's works, so an object with several overdue works still
// gives one row; a join would repeat it. X again includes its dot.
void OverdueCondition(TStatement& S, const QString& X, bool Checked) {
  if (!Checked) return;
  S.Add(QStringLiteral(" AND exists(SELECT 1 FROM Работа WHERE Работа.Код_объекта = ") + X +
        QStringLiteral("Код_объекта AND ") + F() + QStringLiteral("IsRetardedWork(Работа.Код_работы,:Now) = 1)"));
  // The moment is the client's clock, read once while the statement is built, so every row of the
  // result is judged against the same time.
  S.Bind(QStringLiteral("Now"), QDateTime::currentDateTime());
}

// The condition text and the pattern come from two matching helpers: one writes the comparison
// with the placeholder Name, the other turns the typed text into the value for it. Two conditions
// in one statement need different Names. An empty field filters nothing.
void ContainsCondition(TStatement& S, const QString& Column, const QString& Name, const QString& Text) {
  if (Text.isEmpty()) return;
  S.Add(QStringLiteral(" AND ") + SQLContainsCondition(Column, Name));
  S.Bind(Name, SQLContainsPattern(Text));
}

// The check box has three states: checked lists designed objects, unchecked lists those that are
// not, and partially checked adds no condition, so it is the state for "show both".
void DesignedCondition(TStatement& S, const QString& X, Qt::CheckState State) {
  if (State == Qt::PartiallyChecked) return;
  S.Add(QStringLiteral(" AND ") + X + QStringLiteral("В_проекте = ") +
        (State == Qt::Checked ? SQLDialect()->SQLTrue : SQLDialect()->SQLFalse));
}

// The lines pages join a line's ancestors: its substation, the feeder cell
// that holds the substation, and the nearest switchgear, sections, cell and
// cell group above the line (Line: the line's alias).
void AddLineAncestors(TStatement& S, const QString& Line) {
  // Builds the call that finds the ancestor of a given kind above Of, where Of is a table alias
  // without its dot. For ("Obj1", potCell) it gives GetObjectParentObjectID(Obj1.Код_объекта, n),
  // with n the number of potCell.
  const auto parent = [](const QString& Of, PowerObjectTypesConstants Kind) {
    return QStringLiteral("GetObjectParentObjectID(%1.Код_объекта, %2)").arg(Of).arg(ObjectKindNumber(Kind));
  };
  // The order matters for one pair: Feeder is looked up from St, so St has to be joined before it.
  // The other entries start from the line itself. The aliases are the names the callers' SELECT
  // lists already use, so both must change together.
  const std::pair<const char*, QString> ancestors[] = {
      {"St", QStringLiteral("GetObjectSubstationID(%1.Код_объекта)").arg(Line)},
      {"Feeder", parent(QStringLiteral("St"), potCell)},
      {"DispDev", parent(Line, potDispatchDevice)},
      {"HangingSection", parent(Line, potHangingSection)},
      {"Section", parent(Line, potSection)},
      {"Cell", parent(Line, potCell)},
      {"CellGroup", parent(Line, potCellGroup)}};
  // Left joins keep a line that lacks one of these ancestors, with NULL in its columns. The pieces
  // belong after the table called Line is in the FROM clause and before WHERE. The closing \r
  // separates each join from whatever the caller adds next.
  for (const auto& [alias, function] : ancestors)
    S.Add(QStringLiteral("LEFT JOIN Объект %1 ON %1.Код_объекта = ").arg(QString::fromLatin1(alias)) + F() + function +
          u'\r');
}

// An object without a top parent gives NULL, and NULL <> :TrashCan is not true in SQL, which would
// drop it from the list. Replacing NULL by 0 keeps it: with a trash can of id 7 the test becomes 0
// <> 7. The caller has to bind TrashCan itself, since this returns text alone.
QString TrashCondition(const QString& Column) {
  return SQLDialect()->SQLIsNull + QStringLiteral("(") + F() + QStringLiteral("GetTopParent(") + Column +
         QStringLiteral("),0) <> :TrashCan");
}

void Open(TRowsQuery& Query, const TStatement& S) { OpenRows(Query, S.Text, S.Parameters); }

// Prefers the message of the program's own Exception class, which is held as a QString, and falls
// back to what(), read as UTF-8, for other standard exceptions.
QString ErrorText(const std::exception& E) {
  if (const auto* e = dynamic_cast<const Exception*>(&E)) return e->Message();
  return QString::fromUtf8(E.what());
}
// For exceptions outside the program's Exception class the name is that of typeid, whose spelling
// depends on the compiler, so it suits a log or message but not a comparison.
QString ErrorClass(const std::exception& E) {
  if (const auto* e = dynamic_cast<const Exception*>(&E)) return QString::fromLatin1(e->ClassName());
  return QString::fromLatin1(typeid(E).name());
}

}  // namespace

// ---- Frame ----

void TInventoryForm::RefreshButtonClick() {
  // A refresh asked for from inside a running one (through its message
  // processing) would refill the list under the running loop.
  if (FRefreshing) return;
  // Set before the first ui::ProcessMessages below, because from that call on a click can arrive
  // here again and has to meet the check above.
  FRefreshing = true;
  // StopRequested and the loops of the pages poll this flag. It is cleared here so that a stop
  // asked for during an earlier refresh does not end this one at its first row. While the refresh
  // runs, the close button reads "Остановить".
  FIsClosing = false;
  FCloseButton->setText(QStringLiteral("Остановить"));
  // No page change and no command on the list while it fills.
  FPageControl->tabBar()->setEnabled(false);
  // The controls locked here are unlocked on both ways out, after an error and after a normal or
  // stopped end. A step added to one of these ways out usually belongs in the other too.
  FToolBar->setEnabled(false);
  const QString busy = QStringLiteral("Выполняется запрос...");
  // There are two try blocks because TRefreshStopped is no std::exception: the inner one ends a
  // stopped refresh quietly and goes on to the normal clean-up, while the outer one handles real
  // errors with a log entry and a message box.
  try {
    // The hourglass lives inside the try block, so it is already destroyed when the catch block
    // opens its message box.
    ui::THourglass hourglass;
    FCountLabel->setText(busy);
    // Lets the window paint the new caption and label before the query, which may block for a
    // while.
    ui::ProcessMessages();
    // Without an object system the id is 0. The value is passed to the pages, which bind it as
    // :TrashCan; it is read once per refresh.
    const int32_t trashCan = FPIS ? FPIS->GetTrashCanID() : 0;
    try {
      switch (ActivePage()) {
        case TInventoryPage::Nets: RefreshNets(trashCan); break;
        case TInventoryPage::Stations: RefreshStations(trashCan); break;
        case TInventoryPage::Lines: RefreshLines(trashCan); break;
        case TInventoryPage::Equipment: RefreshEquipment(); break;
        case TInventoryPage::Meters: RefreshMeters(trashCan); break;
        case TInventoryPage::Telemetry: RefreshTelemetry(); break;
        case TInventoryPage::Defence: RefreshDefence(trashCan); break;
        case TInventoryPage::Consumers: RefreshConsumers(trashCan); break;
        case TInventoryPage::Query: RefreshQuery(trashCan); break;
        case TInventoryPage::ConsumingObjects: RefreshConsumingObjects(trashCan); break;
        default: break;
      }
    } catch (const TRefreshStopped&) {
    }
  } catch (const std::exception& e) {
    // The window is put back in order before the message box is shown, since the box processes
    // messages while it is open and the form must not look busy underneath it.
    FRefreshing = false;
    FProgressBar->hide();
    FCloseButton->setText(FObjTypes ? QStringLiteral("Отмена") : QStringLiteral("Закрыть"));
    FPageControl->tabBar()->setEnabled(true);
    FToolBar->setEnabled(true);
    // Clears the label only if it still shows the busy text. A count or a "shown so many of so
    // many" text written before the error stays visible.
    if (FCountLabel->text() == busy) FCountLabel->clear();
    const QString text = QStringLiteral("Ошибка при выборке данных: %1 (%2)").arg(ErrorText(e), ErrorClass(e));
    LogMessage(QStringLiteral("TInventoryForm.RefreshButtonClick: ") + text, lpMain);
    ui::MessageDlg(text, ui::mtError, ui::mbOKOnly);
    UpdateActions();
    return;
  }
  FRefreshing = false;
  FProgressBar->hide();
  FCloseButton->setText(FObjTypes ? QStringLiteral("Отмена") : QStringLiteral("Закрыть"));
  FPageControl->tabBar()->setEnabled(true);
  FToolBar->setEnabled(true);
  // The busy text is still there when a page ended without setting a count, as RefreshEquipment
  // does when no subtype is chosen, or when the active page has no case in the switch. Any other
  // text is the page's result and is kept.
  if (FCountLabel->text() == busy) FCountLabel->clear();
  UpdateActions();
}

// Called once the number of rows is known and before the first row is added, since StepProgress
// counts up from the 0 set here. With nothing found the bar is not shown and the label gets the
// page's own "nothing found" text.
void TInventoryForm::StartCount(int Total, const QString& EmptyText) {
  if (Total > 0) {
    FCountLabel->setText(QStringLiteral("%1 шт.  ").arg(Total));
    FProgressBar->setRange(0, Total);
    FProgressBar->setValue(0);
    FProgressBar->show();
  } else {
    FCountLabel->setText(EmptyText);
  }
  // The total is also attached to the bar as a dynamic property, for an empty result too, so the
  // value of an earlier refresh does not linger there.
  FProgressBar->setProperty("Total", Total);
}

// Tells a loop whether to end, and as a side effect replaces the count with how far the list got,
// for example "Показано 40 из 120 шт.". It does not stop anything itself: the caller throws
// TRefreshStopped, which the frame catches, and the rows already added stay.
bool TInventoryForm::StopRequested(QTreeWidget* View, int Total, int Shown) {
  if (!FIsClosing) return false;
  // A negative Shown means "count the top-level rows", which fits the flat lists. A nested list
  // has to pass its own number, because rows below other rows are not top-level items.
  FCountLabel->setText(
      QStringLiteral("Показано %1 из %2 шт.  ").arg(Shown >= 0 ? Shown : View->topLevelItemCount()).arg(Total));
  return true;
}

// Gives the two lines pages the SQL of the address field. Both results are emptied first, so with
// no address builder or an empty field the callers can append them without a test.
void TInventoryForm::LineAddressFilter(QString& Join, QString& Where) const {
  Join.clear();
  Where.clear();
  if (!FLineAddress || FindComplexEdit(*this, QStringLiteral("LineAddressEdit"))->Text().isEmpty()) return;
  // The filter is written against the alias Линия, so Join has to be placed after the join of
  // Линия in the statement.
  FLineAddress->BuildFilterString(QStringLiteral("Линия"), QStringLiteral("AddressID"), QStringLiteral("Addr"), Join,
                                  Where);
  // The condition gets its leading AND here, so callers append it to a WHERE clause that already
  // holds at least one condition.
  if (!Where.isEmpty()) Where = QStringLiteral(" AND ") + Where;
}

void TInventoryForm::StepProgress() { FProgressBar->setValue(FProgressBar->value() + 1); }

// An ImageIndex of -2 asks for the usual picture of the object's type; any other value is used as
// given. RefreshDefence uses this to show the picture of a different object while the row keeps
// its own type.
QTreeWidgetItem* TInventoryForm::AddItem(QTreeWidget* View, const QString& Caption, int32_t Id,
                                         PowerObjectTypesConstants ObjectType, int ImageIndex) {
  return AddItemOfCode(View, Caption, Id, ObjectKindNumber(ObjectType),
                       ImageIndex == -2 ? GetObjectTypeImageIndex(ObjectType) : ImageIndex);
}

// Rows that stand for something other than an object kind store a pseudo type number in the same
// role. There is no type picture to fall back on, so the image index is passed on as it is.
QTreeWidgetItem* TInventoryForm::AddItem(QTreeWidget* View, const QString& Caption, int32_t Id,
                                         TPseudoObjectType ObjectType, int ImageIndex) {
  return AddItemOfCode(View, Caption, Id, PseudoTypeNumber(ObjectType), ImageIndex);
}

// Both AddItem versions end here. The item is created with the view as its parent, which makes it
// a top-level row owned by the view; nested rows have to be built by hand, as RefreshLinesTree
// does.
QTreeWidgetItem* TInventoryForm::AddItemOfCode(QTreeWidget* View, const QString& Caption, int32_t Id, int32_t Code,
                                               int image) {
  auto* item = new QTreeWidgetItem(View);
  item->setText(0, Caption);
  // Id, type and image are kept as item data beside the visible text. The id is read back later,
  // by LinesSecondPass to load the object and by RefreshMeters to recognise a meter it has just
  // added.
  item->setData(0, kItemIdRole, Id);
  item->setData(0, kItemTypeRole, Code);
  item->setData(0, kItemImageRole, image);
  item->setIcon(0, InventoryImageIcon(image));
  // Sent after the text, data and icon are set, with the number of top-level rows so far. Columns
  // other than the first are still empty then, because the pages fill them after AddItem returns.
  emit RowAdded(View->topLevelItemCount());
  return item;
}

// Runs Row for the indexes 0 to Total - 1 and gives the object model pages one shared handling of
// stop, progress, logging and message processing. Row is expected to add its item itself and may
// throw for a row it cannot fill.
void TInventoryForm::EachRow(QTreeWidget* View, int Total, const QString& LogText, bool ProcessMessages,
                             const std::function<void(int)>& Row) {
  for (int i = 0; i < Total; ++i) {
    // The stop check stands outside the inner try. A throw from here therefore leaves the whole
    // loop and reaches the frame.
    if (StopRequested(View, Total)) throw TRefreshStopped();
    // A row that cannot be read is logged and left as far as it was filled.
    try {
      Row(i);
      StepProgress();
    } catch (const std::exception& e) {
      LogMessage(LogText + ErrorText(e), lpMain);
    }
    // Messages are processed after rows 0, 20, 40 and so on, and also after a row that failed. A
    // stop click handled here takes effect at the next pass of the loop, before another object is
    // loaded.
    if (ProcessMessages && i % 20 == 0) ui::ProcessMessages();
  }
}

// ---- Nets and substations ----

void TInventoryForm::RefreshNets(int32_t TrashCan) {
  QTreeWidget* view = View(TInventoryPage::Nets);
  view->clear();
  TStatement s;
  // The number of the kind is written into the text by .arg, which works on the literal directly
  // before it and not on the whole sum. The trash condition supplies the first parameter,
  // :TrashCan.
  s.Add(QStringLiteral("SELECT о.Код_объекта as Код_объекта, о.Наименование as Наименование, ") + F() +
        QStringLiteral("GetOwnersList(о.Код_объекта) as Владелец FROM Объект о\rWHERE о.Код_типа_объекта = %1 AND ")
            .arg(ObjectKindNumber(potPowerNet)) +
        TrashCondition(QStringLiteral("о.Код_объекта")));
  s.Bind(QStringLiteral("TrashCan"), TrashCan);
  SelectorCondition(s, QStringLiteral("о."), SelectorTag(FindComplexEdit(*this, QStringLiteral("NetSelectorBox"))),
                    QStringLiteral("Owner"));
  // FOwnerIDs holds one owner list per page and is indexed by the page's enum value, so each page
  // has to use its own entry.
  OwnersCondition(s, QStringLiteral("о."), FOwnerIDs[int(TInventoryPage::Nets)]);
  OverdueCondition(s, QStringLiteral("о."), findChild<QCheckBox*>(QStringLiteral("NetRetardedBox"))->isChecked());
  TRowsQuery q;
  TQueryGuard close{q};
  Open(q, s);
  const int total = q.RecordCount();
  StartCount(total, QStringLiteral("Сети, подходящие по критерию, отсутствуют"));
  for (q.First(); !q.Eof(); q.Next()) {
    // Checked before the row is added, so the number reported by StopRequested is exactly the
    // number of rows in the list.
    if (StopRequested(view, total)) throw TRefreshStopped();
    QTreeWidgetItem* item = AddItem(view, q.FieldByName(QStringLiteral("Наименование")).AsString(),
                                    q.FieldByName(QStringLiteral("Код_объекта")).AsInteger(), potPowerNet);
    item->setText(1, q.FieldByName(QStringLiteral("Владелец")).AsString());
    StepProgress();
    // This page processes messages after every row, so a stop click is noticed at the next row.
    ui::ProcessMessages();
  }
}

void TInventoryForm::RefreshStations(int32_t TrashCan) {
  QTreeWidget* view = View(TInventoryPage::Stations);
  view->clear();
  // Both stay empty when no address is typed or no builder exists, and are then appended to the
  // statement without effect. Otherwise the builder writes them against the alias подстанция, and
  // the join goes after that table.
  QString join, where;
  if (!FindComplexEdit(*this, QStringLiteral("SubStationAddressEdit"))->Text().isEmpty() && FSubstationAddress) {
    FSubstationAddress->BuildFilterString(QStringLiteral("подстанция"), QStringLiteral("AddressID"),
                                          QStringLiteral("Addr"), join, where);
    if (!where.isEmpty()) where = QStringLiteral(" AND ") + where;
  }
  // In the statement below each .arg fills only the literal it is called on, so %1 is used twice
  // with different meanings: first the number of potCell, to find the feeder cell above the
  // substation, then the number of potSubStation in WHERE. Merging the two literals would give
  // both the same value.
  TStatement s;
  // A substation without a type row is still listed (its type cell empty).
  s.Add(QStringLiteral("SELECT   Объект.Код_объекта as ObjID,  Объект.Наименование as ObjName,  Объект.Инвентарный_номер "
                       "as InvNo,  Объект.В_проекте as IsDesigned,  Feeder.Наименование as FeederName,  "
                       "Объект.Номер_документа as DocNo,  Объект.Дата_документа as DocDate,  ") +
        F() + QStringLiteral("GetBaseAddressFullView(Подстанция.AddressID) as SubstAddress,  ") + F() +
        QStringLiteral("GetOwnersList(Подстанция.Код_подстанции) as OwnersList,  dict.Описание as StType "
                       "FROM объект INNER JOIN подстанция ON Объект.Код_объекта = Подстанция.Код_подстанции \r\n"
                       "LEFT JOIN Справочник_типов_подстанций dict on dict.Код_типа_подстанции = "
                       "Подстанция.Код_типа_подстанции\r\nLEFT JOIN Объект Feeder ON Feeder.Код_объекта = ") +
        F() + QStringLiteral("GetObjectParentObjectID(Объект.Код_объекта, %1)").arg(ObjectKindNumber(potCell)) + join +
        QStringLiteral("\r\n WHERE Объект.Код_типа_объекта = %1  AND ").arg(ObjectKindNumber(potSubStation)) +
        TrashCondition(QStringLiteral("Объект.Код_объекта")) + where);
  s.Bind(QStringLiteral("TrashCan"), TrashCan);
  // Every shared condition needs this alias, because Объект is joined twice here, once as itself
  // and once as Feeder, and a bare column name would be ambiguous.
  const QString x = QStringLiteral("Объект.");
  SelectorCondition(s, x, SelectorTag(FindComplexEdit(*this, QStringLiteral("StationNetsBox"))),
                    QStringLiteral("Owner"));
  OwnersCondition(s, x, FOwnerIDs[int(TInventoryPage::Stations)]);
  // An id of 0 from the combo box means no type was chosen, so no condition is added.
  if (const int32_t type = GetComboValueID(findChild<QComboBox*>(QStringLiteral("StationTypeBox"))); type != 0) {
    s.Add(QStringLiteral(" AND Подстанция.Код_типа_подстанции = :StationType"));
    s.Bind(QStringLiteral("StationType"), type);
  }
  OverdueCondition(s, x, findChild<QCheckBox*>(QStringLiteral("StationRetardedBox"))->isChecked());
  ContainsCondition(s, x + QStringLiteral("Наименование"), QStringLiteral("Name"),
                    findChild<QLineEdit*>(QStringLiteral("StationNameEdit"))->text());
  ContainsCondition(s, x + QStringLiteral("Инвентарный_номер"), QStringLiteral("Number"),
                    findChild<QLineEdit*>(QStringLiteral("StationNumberEdit"))->text());
  DesignedCondition(s, x, findChild<QCheckBox*>(QStringLiteral("SubstationIsDesignedCheckBox"))->checkState());
  TRowsQuery q;
  TQueryGuard close{q};
  Open(q, s);
  // An empty result is at its end right after opening, so the total is 0 without asking for
  // RecordCount.
  const int total = q.Eof() ? 0 : q.RecordCount();
  StartCount(total, QStringLiteral("Подстанции, подходящие по критерию, отсутствуют"));
  for (q.First(); !q.Eof(); q.Next()) {
    if (StopRequested(view, total)) throw TRefreshStopped();
    // Short access to a column of the current row. The name is converted as Latin-1, so this works
    // for the ASCII aliases of this statement but would garble a Cyrillic column name.
    auto field = [&](const char* Name) -> TField& { return q.FieldByName(QString::fromLatin1(Name)); };
    QTreeWidgetItem* item = AddItem(view, field("ObjName").AsString(), field("ObjID").AsInteger(), potSubStation);
    const bool designed = !field("IsDesigned").IsNull() && field("IsDesigned").AsBoolean();
    // A date of 0 stands for "no date" and leads to an empty cell further down. Without the NULL
    // test a missing date could be printed as a calendar day.
    const TDateTime date = field("DocDate").IsNull() ? 0 : field("DocDate").AsDateTime();
    // The order of this list is the order of the view's columns from column 1 on; column 0 already
    // holds the name set by AddItem. A new cell has to be inserted at the place of its column.
    const QStringList cells{field("FeederName").AsString(), field("StType").AsString(), field("OwnersList").AsString(),
                            field("InvNo").AsString(),      field("SubstAddress").AsString(),
                            designed ? QStringLiteral("да") : QStringLiteral("нет"),
                            field("DocNo").AsString(),
                            date == 0 ? QString() : QLocale().toString(DateTimeToQDate(date), QLocale::ShortFormat)};
    for (int i = 0; i < cells.size(); ++i) item->setText(i + 1, cells[i]);
    // Designed substations are told apart by italics across the row. The font is copied from the
    // item first, so only the slant changes, and it has to be set for each column separately.
    if (designed) {
      QFont italic = item->font(0);
      italic.setItalic(true);
      for (int c = 0; c < view->columnCount(); ++c) item->setFont(c, italic);
    }
    StepProgress();
    // The bar's value is the number of rows done, so messages are processed after row 20, 40 and
    // so on.
    if (FProgressBar->value() % 20 == 0) ui::ProcessMessages();
  }
}

// ---- Lines ----

void TInventoryForm::RefreshLines(int32_t TrashCan) {
  QTreeWidget* view = View(TInventoryPage::Lines);
  view->clear();
  // The check box chooses between two forms of the page: a flat list read here, and a tree of the
  // lines with the objects above them, read by RefreshLinesTree. Both fill the same columns and
  // both finish with LinesSecondPass.
  const bool flat = findChild<QCheckBox*>(QStringLiteral("ShowLinesOnlyBox"))->isChecked();
  view->setRootIsDecorated(!flat);
  if (!flat) {
    RefreshLinesTree(TrashCan);
    return;
  }
  QString addressJoin, addressWhere;
  LineAddressFilter(addressJoin, addressWhere);
  TStatement s;
  const QString f = F();
  // Obj1 is the line and Obj2 its owner, which WHERE needs in order to tell a line from a branch
  // of another line. The text ends with the address join and a \r, so AddLineAncestors can go on
  // with more joins before WHERE is opened.
  s.Add(QStringLiteral("SELECT Obj1.Код_объекта as ID, Obj1.Наименование as Name, Obj1.Код_типа_объекта as ObjType, 1 as "
                       "Lev,\rЛиния.Код_класса_напряжения as UnomID, Obj1.Инвентарный_номер as InvNo, St.Наименование as "
                       "SubstationName, \rDispDev.Наименование as DispDevName, HangingSection.Наименование as "
                       "HangingSectionName, Section.Наименование as SectionName, \rCell.Наименование as CellName, "
                       "CellGroup.Наименование as CellGroupName, Feeder.Наименование as FeederName, \r") +
        f + QStringLiteral("GetCreationDate(Obj1.Код_объекта) as LineCreationDate, \r") + f +
        QStringLiteral("GetBaseAddressFullView(Линия.AddressID) as Address\rFROM объект Obj1\r"
                       "INNER JOIN Линия ON Obj1.Код_объекта = Код_линии  AND ") +
        TrashCondition(QStringLiteral("Obj1.Код_объекта")) +
        QStringLiteral("\rINNER JOIN Объект Obj2 ON Obj1.Код_объекта_владельца = Obj2.Код_объекта \r") + addressJoin +
        QStringLiteral("\r"));
  s.Bind(QStringLiteral("TrashCan"), TrashCan);
  AddLineAncestors(s, QStringLiteral("Obj1"));
  // Lines of every kind whose owner is no line.
  s.Add(QStringLiteral("WHERE Obj2.Код_типа_объекта not in (%1) AND \rObj1.Код_типа_объекта in (%1)")
            .arg(CodeListSQL(kLineKinds)) +
        addressWhere);
  // The shared conditions are meant for the line itself, and Объект appears here under many
  // aliases, so each of them gets Obj1 explicitly.
  const QString x = QStringLiteral("Obj1.");
  SelectorCondition(s, x, SelectorTag(FindComplexEdit(*this, QStringLiteral("LineNetsBox"))), QStringLiteral("Owner"));
  OwnersCondition(s, x, FOwnerIDs[int(TInventoryPage::Lines)]);
  if (const int32_t unom = GetComboValueID(findChild<QComboBox*>(QStringLiteral("LinesUnomBox"))); unom != 0) {
    s.Add(QStringLiteral(" AND Код_класса_напряжения = :Unom"));
    s.Bind(QStringLiteral("Unom"), unom);
  }
  OverdueCondition(s, x, findChild<QCheckBox*>(QStringLiteral("LineRetardedBox"))->isChecked());
  ContainsCondition(s, x + QStringLiteral("Наименование"), QStringLiteral("Name"),
                    findChild<QLineEdit*>(QStringLiteral("LineNameEdit"))->text());
  ContainsCondition(s, x + QStringLiteral("Инвентарный_номер"), QStringLiteral("Number"),
                    findChild<QLineEdit*>(QStringLiteral("LineNumberEdit"))->text());
  DesignedCondition(s, x, findChild<QCheckBox*>(QStringLiteral("LineIsDesignedCheckBox"))->checkState());
  {
    // The block ends the life of the query before LinesSecondPass, which runs a query of its own
    // for each line.
    TRowsQuery q;
    TQueryGuard close{q};
    Open(q, s);
    const int total = q.RecordCount();
    if (total > 0) {
      FCountLabel->setText(QStringLiteral("%1 шт. ").arg(total));
      FProgressBar->setRange(0, total);
      FProgressBar->setValue(0);
      FProgressBar->show();
    } else {
      FCountLabel->setText(QStringLiteral("Линии, подходящие по критерию, отсутствуют"));
    }
    for (q.First(); !q.Eof(); q.Next()) {
      if (StopRequested(view, total)) throw TRefreshStopped();
      auto field = [&](const char* Name) -> TField& { return q.FieldByName(QString::fromLatin1(Name)); };
      QTreeWidgetItem* item = AddItem(view, field("Name").AsString(), field("ID").AsInteger(),
                                      RowObjectKind(field("ObjType").AsInteger()));
      // A line without a voltage class must show an empty cell, not "0 кВ". For this reason NULL
      // is tested again for the text, although the number already has a fallback.
      const double kv = field("UnomID").IsNull() ? 0 : VoltageClassToKV(field("UnomID").AsInteger());
      item->setText(1, field("UnomID").IsNull() ? QString() : QLocale::c().toString(kv) + QStringLiteral(" кВ"));
      const TDateTime created = field("LineCreationDate").IsNull() ? 0 : field("LineCreationDate").AsDateTime();
      item->setText(2, created == 0 ? QString() : QLocale().toString(DateTimeToQDate(created), QLocale::ShortFormat));
      item->setText(3, field("Address").AsString());
      item->setText(4, field("InvNo").AsString());
      // Column 5 is skipped: the line type comes from the object model and is filled by
      // LinesSecondPass, as are columns 12 to 19. This pass fills 0 to 4 and 6 to 11 from the
      // statement.
      item->setText(6, field("FeederName").AsString());
      item->setText(7, field("SubstationName").AsString());
      item->setText(8, field("DispDevName").AsString());
      const QString hanging = field("HangingSectionName").AsString();
      // One column serves both kinds of section, and a hanging section is preferred when the line
      // has both above it.
      item->setText(9, hanging.isEmpty() ? field("SectionName").AsString() : hanging);
      item->setText(10, field("CellName").AsString());
      item->setText(11, field("CellGroupName").AsString());
      ui::ProcessMessages();
      StepProgress();
    }
  }
  // Reached only after all rows were read. A stop during the loop above throws and so skips the
  // second pass.
  LinesSecondPass();
}

// The second pass: what the object model computes of each line.
void TInventoryForm::LinesSecondPass() {
  QTreeWidget* view = View(TInventoryPage::Lines);
  // Indexed by the line type number from 1 to 4. Entry 0 is the text for any number outside that
  // range, so a new type needs an entry here and a wider check where the array is used.
  static const char* const kLineTypes[] = {"Нет данных", "Воздушная", "Кабельная", "Преимущественно воздушная",
                                           "Преимущественно кабельная"};
  // The iterator visits nested rows as well as top-level ones, which is why the same pass serves
  // both the flat list and the tree.
  for (QTreeWidgetItemIterator it(view); *it; ++it) {
    ui::ProcessMessages();
    // A stop here simply returns, because this pass is the last step of both callers. The rows
    // stay in the list, those not reached yet with the columns of the first pass alone, and the
    // count keeps its text.
    if (FIsClosing) return;
    QTreeWidgetItem* item = *it;
    const ComPtr<IPowerObject> object = FPIS->ObjectByID(item->data(0, kItemIdRole).toInt());
    const ComPtr<IPowerLine> line = object ? object.As<IPowerLine>() : ComPtr<IPowerLine>();
    // In the tree form many rows are nets, substations or cells. They do not offer IPowerLine and
    // keep the cells they have; the same goes for an id that no longer yields an object.
    if (!line) continue;
    // Done before the type, length and currents are read, so that the cells show recomputed
    // values.
    line->RecomputeParams();
    const int type = int(line->LineType());
    item->setText(5, QString::fromUtf8(kLineTypes[type >= 1 && type <= 4 ? type : 0]));
    // The length is shown multiplied by 1000, so 1.25 appears as 1250. The C locale keeps the
    // decimal point and leaves out digit grouping, whatever the user's settings are.
    item->setText(12, QLocale::c().toString(line->Length() * 1000));
    int muffs = 0;
    // A failure of this one query must not cost the line its other cells: it is logged, the count
    // stays 0, and the remaining columns are still filled.
    try {
      TRowsQuery q;
      TQueryGuard close{q};
      // Counts the cable muffs whose ancestor of this line's own kind is this line. The kind is
      // passed as :LineType, so a muff is matched even when other objects stand between it and the
      // line.
      OpenRows(q,
               QStringLiteral("select count(*) from Объект муфта \r\n  left join Объект линия ON линия.Код_объекта = ") +
                   F() + QStringLiteral("GetObjectParentObjectID(муфта.Код_объекта, :LineType) \r\nwhere "
                                        "муфта.Код_типа_объекта = %1 and линия.Код_объекта = :LineID")
                       .arg(ObjectKindNumber(potCableMuff)),
               {{QStringLiteral("LineType"), ObjectKindNumber(line->ObjectTypeID())},
                {QStringLiteral("LineID"), line->Id()}});
      muffs = q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
    } catch (const std::exception& e) {
      LogMessage(QStringLiteral("Ошибка при определении количества муфт линии %1: %2 (%3)")
                     .arg(line->Id())
                     .arg(ErrorClass(e), ErrorText(e)),
                 lpMain);
    }
    item->setText(13, QString::number(muffs));
    const ComPtr<IPowerObjectOwnerSet> owners = line->Owners();
    item->setText(14, owners ? owners->StringList() : QString());
    item->setText(15, line->IsDesigned() ? QStringLiteral("да") : QStringLiteral("нет"));
    item->setText(16, line->DocumentNo());
    const double date = line->DocumentDate().Value;
    // As in the first pass, a date of 0 means that none is set, and the cell stays empty.
    item->setText(17, date == 0 ? QString() : QLocale().toString(DateTimeToQDate(date), QLocale::ShortFormat));
    // Currents are shown only when positive. With 0 the cell is not written at all and stays
    // blank, so it does not read as a limit of zero.
    if (line->Imax() > 0) item->setText(18, QLocale::c().toString(line->Imax()));
    if (line->ImaxW() > 0) item->setText(19, QLocale::c().toString(line->ImaxW()));
  }
}

// The lines below one net with every object that leads to them, nested by
// their owners. The statement reads the ancestor columns itself, as the
// listing needs them.
void TInventoryForm::RefreshLinesTree(int32_t TrashCan) {
  QTreeWidget* view = View(TInventoryPage::Lines);
  const QString f = F();
  // The address filter is the same as in the flat form. Its join follows the join of Линия here
  // too, because the builder refers to that name.
  QString addressJoin, addressWhere;
  LineAddressFilter(addressJoin, addressWhere);
  TStatement s;
  // The tree function returns the objects under Root with their level and parent, whatever their
  // kind. Линия is therefore a left join: with an inner join the substations, cells and other
  // objects between net and line would be missing, and the lines could not be nested.
  s.Add(QStringLiteral("SELECT t.id as ID, t.name as Name, t.objtype as ObjType, t.lev as Lev, t.parentid as ParentID, "
                       "Линия.Код_класса_напряжения as UnomID, Объект.Инвентарный_номер as InvNo, St.Наименование as "
                       "SubstationName, \rDispDev.Наименование as DispDevName, HangingSection.Наименование as "
                       "HangingSectionName, Section.Наименование as SectionName, \rCell.Наименование as CellName, "
                       "CellGroup.Наименование as CellGroupName, Feeder.Наименование as FeederName, \r") +
        f + QStringLiteral("GetCreationDate(Объект.Код_объекта) as LineCreationDate, \r") + f +
        QStringLiteral("GetBaseAddressFullView(Линия.AddressID) as Address\r FROM ") + f +
        QStringLiteral("Дерево_объекта(:Root, 100) t\rINNER JOIN Объект ON Объект.Код_объекта = t.id\r"
                       "LEFT JOIN Линия ON t.id = Код_линии\r") +
        addressJoin + QStringLiteral("\r"));
  // In this form the net selector gives the root of the tree and not a condition on each row, so
  // its tag is bound directly.
  s.Bind(QStringLiteral("Root"), SelectorTag(FindComplexEdit(*this, QStringLiteral("LineNetsBox"))));
  AddLineAncestors(s, QStringLiteral("Объект"));
  s.Add(QStringLiteral("WHERE ") + TrashCondition(QStringLiteral("t.id")) + addressWhere);
  s.Bind(QStringLiteral("TrashCan"), TrashCan);
  const QString x = QStringLiteral("Объект.");
  OwnersCondition(s, x, FOwnerIDs[int(TInventoryPage::Lines)]);
  if (const int32_t unom = GetComboValueID(findChild<QComboBox*>(QStringLiteral("LinesUnomBox"))); unom != 0) {
    s.Add(QStringLiteral(" AND Код_класса_напряжения = :Unom"));
    s.Bind(QStringLiteral("Unom"), unom);
  }
  OverdueCondition(s, x, findChild<QCheckBox*>(QStringLiteral("LineRetardedBox"))->isChecked());
  // Parents have a lower level than their children, so they come first. Building the items below
  // depends on this order, since a row looks up its parent's item at the moment it is created.
  s.Add(QStringLiteral("\rORDER BY t.lev, t.name"));
  // One row of the result, kept in memory because the rows are walked several times: to pick the
  // lines, to climb to their ancestors, and to create the items. Cells holds the texts from column
  // 1 on.
  struct TRow {
    int32_t Id, Parent;
    PowerObjectTypesConstants Type;
    int32_t Level;
    QStringList Cells;
    QString Name;
  };
  QList<TRow> rows;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    Open(q, s);
    for (q.First(); !q.Eof(); q.Next()) {
      auto field = [&](const char* Name) -> TField& { return q.FieldByName(QString::fromLatin1(Name)); };
      // A row without a parent gets parent 0. The climb below accepts only ids above 0, and no
      // item is stored under 0, so such a row becomes a top-level one.
      TRow row{field("ID").AsInteger(), field("ParentID").IsNull() ? 0 : field("ParentID").AsInteger(),
               RowObjectKind(field("ObjType").AsInteger()), field("Lev").AsInteger(), {},
               field("Name").AsString()};
      const double kv = field("UnomID").IsNull() ? 0 : VoltageClassToKV(field("UnomID").AsInteger());
      const TDateTime created = field("LineCreationDate").IsNull() ? 0 : field("LineCreationDate").AsDateTime();
      const QString hanging = field("HangingSectionName").AsString();
      // The cells follow the column order of the flat form. The empty text in fifth place holds
      // column 5 free for the line type, which the second pass writes; without it everything after
      // it would move one column to the left.
      row.Cells = {field("UnomID").IsNull() ? QString() : QLocale::c().toString(kv) + QStringLiteral(" кВ"),
                   created == 0 ? QString() : QLocale().toString(DateTimeToQDate(created), QLocale::ShortFormat),
                   field("Address").AsString(), field("InvNo").AsString(), QString(), field("FeederName").AsString(),
                   field("SubstationName").AsString(), field("DispDevName").AsString(),
                   hanging.isEmpty() ? field("SectionName").AsString() : hanging, field("CellName").AsString(),
                   field("CellGroupName").AsString()};
      rows << row;
    }
  }
  // The line-like rows, then every ancestor the result reaches.
  QSet<int32_t> kept;
  // Starts the set with the rows that are lines or segments. Other objects get in only if one of
  // these lies below them, so a cell with no line under it is left out of the tree.
  for (const TRow& r : rows)
    if (std::ranges::find(kLineKindsAndSegment, r.Type) != kLineKindsAndSegment.end()) kept.insert(r.Id);
  // Repeats until a pass adds nothing. Rows run from the top level down, so a pass climbs about
  // one level: for a net, a substation, a cell and a line, the first pass adds the cell, the
  // second the substation, the third the net, and the fourth finds nothing new. Starting at -1
  // makes the first pass run even for an empty set.
  for (qsizetype before = -1; before != kept.size();) {
    before = kept.size();
    for (const TRow& r : rows) {
      ui::ProcessMessages();
      // No row has been added to the view yet, so there is no "shown so many" to report; the label
      // is cleared and the refresh ends like any other stopped one.
      if (FIsClosing) {
        FCountLabel->clear();
        throw TRefreshStopped();
      }
      if (kept.contains(r.Id) && r.Parent > 0 && !kept.contains(r.Parent)) kept.insert(r.Parent);
    }
  }
  const int total = int(kept.size());
  if (total > 0) {
    FCountLabel->setText(QStringLiteral("%1 шт. ").arg(total));
    // The bar runs over all rows read, not over those kept, because the loop below advances it for
    // skipped rows too.
    FProgressBar->setRange(0, int(rows.size()));
    FProgressBar->setValue(0);
    FProgressBar->show();
  } else {
    FCountLabel->setText(QStringLiteral("Линии, подходящие по критерию, отсутствуют"));
  }
  // Maps an object's id to its item, so that a child finds its parent. Its size is also the number
  // of rows shown, nested ones included, which is passed to StopRequested and RowAdded.
  QHash<int32_t, QTreeWidgetItem*> items;
  for (const TRow& r : rows) {
    if (StopRequested(view, total, int(items.size()))) throw TRefreshStopped();
    if (kept.contains(r.Id)) {
      // A parent that the conditions removed from the result has no item, and value() then returns
      // null. The row is placed at the top level in that case and is not lost.
      QTreeWidgetItem* parent = items.value(r.Parent);
      QTreeWidgetItem* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view);
      item->setText(0, r.Name);
      // The same data roles as in AddItemOfCode are set by hand, because AddItem can create
      // top-level rows only. LinesSecondPass relies on the id stored here, so a role added there
      // is needed here as well.
      item->setData(0, kItemIdRole, r.Id);
      item->setData(0, kItemTypeRole, ObjectKindNumber(r.Type));
      item->setData(0, kItemImageRole, GetObjectTypeImageIndex(r.Type));
      item->setIcon(0, InventoryImageIcon(GetObjectTypeImageIndex(r.Type)));
      for (int c = 0; c < r.Cells.size(); ++c) item->setText(c + 1, r.Cells[c]);
      items.insert(r.Id, item);
      emit RowAdded(int(items.size()));
    }
    ui::ProcessMessages();
    StepProgress();
  }
  // Expanded after all rows exist, so the lines are visible without opening their owners one by
  // one.
  view->expandAll();
  LinesSecondPass();
}

// ---- Equipment ----

void TInventoryForm::RefreshEquipment() {
  QTreeWidget* view = View(TInventoryPage::Equipment);
  view->clear();
  const auto* subtypes = findChild<QComboBox*>(QStringLiteral("EqSubtypeEdit"));
  // Without a chosen subtype, a catalogue and its tables there is no statement to build. The list
  // stays empty, and the frame then removes the busy text. The checks also cover the accesses to
  // element 0 below.
  if (subtypes->currentIndex() < 0 || FCatalogue.isEmpty() || FEqTables.isEmpty()) return;
  const PowerObjectTypesConstants type = ObjectKindFromCode(subtypes->currentData().toInt());
  const bool recursive = findChild<QCheckBox*>(QStringLiteral("cbRecursiveSearch"))->isChecked();
  TStatement s;
  // Every selected attribute gets the alias P plus its index in FCatalogue. References are left
  // out of the SELECT from index 1 on, so the numbers may have gaps: if attribute 1 is a
  // reference, the columns are P0 and P2.
  s.Add(QStringLiteral("SELECT \r\n  %1.%2 as P0").arg(FCatalogue[0].FTableName, FCatalogue[0].FColumnName));
  for (int i = 1; i < FCatalogue.size(); ++i)
    if (FCatalogue[i].FDataType != PropertyDataTypeIntFK)
      s.Add(QStringLiteral(", %1.%2 as P%3").arg(FCatalogue[i].FTableName, FCatalogue[i].FColumnName).arg(i));
  if (recursive) s.Add(QStringLiteral(", St.Наименование AS SubstationName"));
  s.Add(QStringLiteral(", StChild.Наименование AS ChildSubstationName, Объект.Код_объекта as ObjectID FROM ") +
        FEqTables[0].FTableName);
  // Each referenced table once, however many keys lead to it.
  QStringList joined{FEqTables[0].FTableName.toLower()};
  // Entry 0 supplies the base table of FROM, and the later entries each describe a reference from
  // FTableName to FRTableName. Their order counts: a join may name only tables that are already in
  // the statement. The names are compared in lower case, so different spellings do not join a
  // table twice.
  for (int i = 1; i < FEqTables.size(); ++i) {
    const TPropertyDescription& e = FEqTables[i];
    if (joined.contains(e.FRTableName.toLower())) continue;
    joined << e.FRTableName.toLower();
    s.Add(QStringLiteral(" LEFT JOIN %1 ON %1.%2 = %3.%4").arg(e.FRTableName, e.FRColumnName, e.FTableName, e.FColumnName));
  }
  // With the recursive search St stands for any object the equipment belongs to, so a station
  // chosen in the filter also finds equipment nested deeper below it.
  if (recursive)
    s.Add(QStringLiteral(" LEFT JOIN Объект St ON ") + F() + QStringLiteral("BelongsToObj(Объект.Код_объекта, St.Код_объекта) = ") +
          SQLDialect()->SQLTrue);
  // StChild is the equipment's own substation. It is joined in both modes, because the first
  // column of the list shows it.
  s.Add(QStringLiteral(" LEFT JOIN Объект StChild ON StChild.Код_объекта = ") + F() +
        QStringLiteral("GetObjectSubstationID(Объект.Код_объекта) "));
  // The attribute filters come back as text without a leading AND, together with their values.
  // Both parts have to be taken over, or placeholders would be left without values.
  const TSQLStatement filters = FilterConditions(FFilters, FCatalogue);
  QString w = filters.Text;
  s.Parameters += filters.Parameters;
  const int32_t station = SelectorTag(FindComplexEdit(*this, QStringLiteral("EqStationBox")));
  if (station != 0) {
    // The station is compared with St in a recursive search and with StChild otherwise, since St
    // is not joined then. A tag of -1 asks for equipment for which no such object was found.
    const QString alias = recursive ? QStringLiteral("St") : QStringLiteral("StChild");
    if (!w.isEmpty()) w += QStringLiteral(" AND ");
    if (station == -1) {
      w += QStringLiteral("( ") + alias + QStringLiteral(".Код_объекта IS NULL)");
    } else {
      w += QStringLiteral("( ") + alias + QStringLiteral(".Код_объекта = :Station)");
      s.Bind(QStringLiteral("Station"), station);
    }
  }
  // AND is written only between conditions that exist. With an attribute filter X and a station
  // the result is: X AND ( StChild.Код_объекта = :Station) AND Объект.Код_типа_объекта = :EqType.
  // The kind condition is always present, so WHERE is never left empty.
  if (!w.isEmpty()) w += QStringLiteral(" AND ");
  w += QStringLiteral(" Объект.Код_типа_объекта = :EqType");
  s.Bind(QStringLiteral("EqType"), ObjectKindNumber(type));
  s.Add(QStringLiteral(" WHERE ") + w);
  // The columns: the substation, then every attribute but the references.
  QStringList captions{QStringLiteral("Подстанция")};
  // Catalogue indexes of the displayed columns, in step with the captions after the first. With
  // attribute 1 a reference it holds 0 and 2, and cell 1 of a row reads P0 while cell 2 reads P2.
  QList<int> shown;
  for (int i = 0; i < FCatalogue.size(); ++i)
    if (FCatalogue[i].FDataType != PropertyDataTypeIntFK) {
      captions << FCatalogue[i].FPropName;
      shown << i;
    }
  // The columns depend on the chosen subtype, so headers and widths are set anew on every refresh,
  // also when nothing is found.
  view->setHeaderLabels(captions);
  for (int c = 0; c < captions.size(); ++c) view->setColumnWidth(c, 100);
  // The statement differs with each catalogue and filter, so its text is logged before it runs.
  // The bound values are not in it.
  LogMessage(s.Text, lpMain);
  TRowsQuery q;
  TQueryGuard close{q};
  Open(q, s);
  const int total = q.Eof() ? 0 : q.RecordCount();
  StartCount(total, QStringLiteral("Оборудование, подходящее по критерию, отсутствует"));
  ui::ProcessMessages();
  for (q.First(); !q.Eof(); q.Next()) {
    if (StopRequested(view, total)) throw TRefreshStopped();
    // Column 0 is the substation's name here and not the equipment's, so it may be empty; the row
    // is identified by the id in its item data.
    QTreeWidgetItem* item = AddItem(view, q.FieldByName(QStringLiteral("ChildSubstationName")).AsString(),
                                    q.FieldByName(QStringLiteral("ObjectID")).AsInteger(), type);
    for (int c = 0; c < shown.size(); ++c) item->setText(c + 1, q.FieldByName(QStringLiteral("P%1").arg(shown[c])).AsString());
    StepProgress();
    if (FProgressBar->value() % 20 == 0) ui::ProcessMessages();
  }
}

// ---- Meters ----

void TInventoryForm::RefreshMeters(int32_t TrashCan) {
  QTreeWidget* view = View(TInventoryPage::Meters);
  view->clear();
  const QString contract = findChild<QLineEdit*>(QStringLiteral("MeterSupplyContractNameEdit"))->text();
  const QString subscriber = findChild<QLineEdit*>(QStringLiteral("MeterConsumerEdit"))->text();
  const int kind = findChild<QComboBox*>(QStringLiteral("MeterConsumerTypeBox"))->currentIndex();
  const bool address = !FindComplexEdit(*this, QStringLiteral("MeterAddressEdit"))->Text().isEmpty() && FMeterAddress;
  TStatement s;
  // The text pieces of the server: "||" joins texts, no FROM inside the list.
  const bool ms = ServerType() == kMSSQLServer;
  // The sign that joins texts differs between the servers. It is used for the address column,
  // where both halves are replaced by an empty text if NULL, since otherwise one missing half
  // would make the whole address NULL.
  const QString join = ms ? QStringLiteral("+") : QStringLiteral("||");
  // The consuming object, contract and subscriber are left joins, so a meter without them is still
  // listed; one with several consuming objects comes back several times. Arch takes each meter's
  // latest date and, among readings of that date, the greatest value: with readings 100 and 120 on
  // the last day it shows 120.
  s.Add(QStringLiteral("SELECT О.Наименование as Наименование, ИП.код_прибора as код_прибора, СИХ.Единица_измерения as "
                       "Единица_измерения,\rСИХ.Величина as Величина, СИП.Класс_точности as Класс_точности, "
                       "Обор.Заводской_номер as Заводской_номер,\rСИП.Описание as Модель, ") +
        F() + QStringLiteral("GetPlacement(ИП.код_прибора) as Размещение,\rCO.Name as Наименование_ОЭ, SC.ContractNumber as "
                             "Номер_договора, (CASE WHEN LE.IsIndividual THEN Ind.Name ELSE Орг.Наименование END) as "
                             "Абонент,\r(") +
        SQLDialect()->SQLIsNull + u'(' + F() + QStringLiteral("GetBaseAddressFullView(B.AddressID), '') ") + join +
        QStringLiteral(" ' ' ") + join + u' ' + SQLDialect()->SQLIsNull + u'(' + F() +
        QStringLiteral("GetExtraAddressShortView(CO.AddressID), '')) as Адрес_ОЭ,\rArch.Значение as Последнее_показание, "
                       "Arch.Дата as Дата_последнего_показания\r"
                       "FROM Измерительный_прибор ИП INNER JOIN Объект О ON ИП.код_прибора = О.Код_объекта\r"
                       "INNER JOIN Оборудование Обор ON Обор.Код_оборудования = ИП.код_прибора\r"
                       "LEFT JOIN Справочник_измерительных_приборов СИП ON СИП.Код_типа_прибора = ИП.Код_типа_прибора\r"
                       "LEFT JOIN Справочник_измеряемых_характеристик СИХ ON СИХ.Код_измеряемой_характеристики = "
                       "ИП.Код_измеряемой_характеристики\r"
                       "LEFT JOIN Объект Parent ON О.код_объекта_владельца = Parent.Код_объекта\r"
                       "LEFT JOIN ConsumingObjectConsumers COC ON (COC.ConsumerID = Parent.Код_объекта and "
                       "Parent.Код_типа_объекта = %1)\r"
                       "LEFT JOIN ConsumingObjects CO ON CO.ID = COC.ConsumingObjectID\r"
                       "LEFT JOIN Buildings B ON B.BuildingID = CO.BuildingID\r"
                       "LEFT JOIN SupplyContracts SC ON SC.ContractID = CO.SupplyContractID\r"
                       "LEFT JOIN LegalEntities LE ON LE.LegalEntityID = SC.LegalEntityID\r"
                       "LEFT JOIN Организация Орг ON Орг.Код_организации = SC.LegalEntityID\r"
                       "LEFT JOIN Individuals Ind ON Ind.IndividualID = SC.LegalEntityID\r"
                       "LEFT JOIN (SELECT А1.Код_прибора as Код_прибора, Max(А1.Значение) as Значение, MAX(Дата) as Дата "
                       "from АРХИВ_ПОКАЗАНИЙ_ПРИБОРОВ А1\r"
                       "Inner join (SELECT КОД_ПРИБОРА Код, MAX(ДАТА) мд FROM АРХИВ_ПОКАЗАНИЙ_ПРИБОРОВ GROUP BY "
                       "КОД_ПРИБОРА) А2\r"
                       "ON ((А1.дата = А2.мд) and (А1.код_прибора = А2.Код)) Group by Код_прибора) Arch\r"
                       "ON Arch.Код_прибора = ИП.Код_прибора\r"
                       "WHERE О.Код_типа_объекта = %2 AND ")
            .arg(ObjectKindNumber(potConsumer))
            .arg(ObjectKindNumber(potMeter)) +
        TrashCondition(QStringLiteral("О.Код_объекта")));
  s.Bind(QStringLiteral("TrashCan"), TrashCan);
  const int32_t station = SelectorTag(FindComplexEdit(*this, QStringLiteral("MeterStationBox")));
  // Written out here and not through SubstationCondition, because this statement joins Объект as
  // both О and Parent and needs the qualified name.
  if (station > 0) {
    s.Add(QStringLiteral(" AND ") + F() + QStringLiteral("GetObjectSubstationID(О.Код_объекта) = :Station"));
    s.Bind(QStringLiteral("Station"), station);
  }
  ContainsCondition(s, QStringLiteral("Обор.Заводской_номер"), QStringLiteral("FactoryNumber"),
                    findChild<QLineEdit*>(QStringLiteral("MeterFactoryNumber"))->text());
  // Contract, subscriber, address and subscriber kind are tested in a subquery that picks meter
  // ids. A meter that passes is thus listed with all its consuming objects, including those that
  // did not match the filter.
  if (!contract.isEmpty() || !subscriber.isEmpty() || address || kind > 0) {
    QString addressJoin, addressWhere;
    if (address) {
      FMeterAddress->BuildFilterString(QStringLiteral("B"), QStringLiteral("AddressID"), QStringLiteral("Addr"),
                                       addressJoin, addressWhere);
      if (!addressWhere.isEmpty()) addressWhere = QStringLiteral(" AND ") + addressWhere;
    }
    // Inside the subquery the aliases start afresh, so B, SC and the others are not those of the
    // outer statement, and the address filter refers to the inner B. "1=1" gives the conditions
    // added afterwards something to follow with their AND.
    s.Add(QStringLiteral(" AND ИП.код_прибора in (SELECT DISTINCT Meter.Код_объекта as MeterId\rfrom SupplyContracts SC\r"
                         "INNER JOIN ConsumingObjects CO ON CO.SupplyContractID = SC.ContractID\r"
                         "LEFT JOIN Buildings B ON B.BuildingID = CO.BuildingID\r"
                         "INNER JOIN ConsumingObjectConsumers COC ON (COC.ConsumingObjectID = CO.ID)\r"
                         "INNER JOIN Объект EPU ON (COC.ConsumerID = EPU.Код_объекта and EPU.Код_типа_объекта = %1)\r"
                         "INNER JOIN Объект Meter ON (Meter.Код_объекта_владельца = EPU.Код_объекта and "
                         "Meter.Код_типа_объекта = %2)\r"
                         "LEFT JOIN LegalEntities LE ON LE.LegalEntityID = SC.LegalEntityID\r"
                         "LEFT JOIN Организация Орг ON Орг.Код_организации = SC.LegalEntityID\r"
                         "LEFT JOIN Individuals Ind ON Ind.IndividualID = SC.LegalEntityID\r")
              .arg(ObjectKindNumber(potConsumer))
              .arg(ObjectKindNumber(potMeter)) +
          addressJoin + QStringLiteral("\rWHERE (1=1)") + addressWhere);
    ContainsCondition(s, QStringLiteral("SC.ContractNumber"), QStringLiteral("Contract"), contract);
    // The subscriber may be an organisation or an individual, so the text is looked for in both
    // names. Each placeholder gets its own name and its own Bind, though the value is the same.
    if (!subscriber.isEmpty()) {
      s.Add(QStringLiteral(" AND ((") + SQLContainsCondition(QStringLiteral("Орг.Наименование"), QStringLiteral("Subscriber")) +
            QStringLiteral(") OR (") + SQLContainsCondition(QStringLiteral("Ind.Name"), QStringLiteral("Subscriber2")) +
            QStringLiteral("))"));
      s.Bind(QStringLiteral("Subscriber"), SQLContainsPattern(subscriber));
      s.Bind(QStringLiteral("Subscriber2"), SQLContainsPattern(subscriber));
    }
    // The position in the box decides: 2 means individuals, any other position above 0 means
    // organisations, and 0 adds nothing. Reordering the entries of the box would change the
    // meaning.
    if (kind > 0) s.Add(kind == 2 ? QStringLiteral(" AND LE.IsIndividual = ") + SQLDialect()->SQLTrue
                                  : QStringLiteral(" AND LE.IsIndividual = ") + SQLDialect()->SQLFalse);
    s.Add(QStringLiteral(")"));
  }
  if (const int32_t behavior = GetComboValueID(findChild<QComboBox*>(QStringLiteral("MeterBehaviorBox"))); behavior != 0) {
    s.Add(QStringLiteral(" AND ИП.Код_измеряемой_характеристики = :Behavior"));
    s.Bind(QStringLiteral("Behavior"), behavior);
  }
  if (const int32_t unom = GetComboValueID(findChild<QComboBox*>(QStringLiteral("MeterUnomBox"))); unom != 0) {
    s.Add(QStringLiteral(" AND СИП.Номинальное_напряжение = :Unom"));
    s.Bind(QStringLiteral("Unom"), unom);
  }
  // Needed by the loop below, not just for looks: it puts the rows of one meter next to each
  // other, and the loop compares a row only with the last one in the list.
  s.Add(QStringLiteral(" ORDER BY ИП.код_прибора"));
  TRowsQuery q;
  TQueryGuard close{q};
  Open(q, s);
  const int total = q.IsEmpty() ? 0 : q.RecordCount();
  StartCount(total, QStringLiteral("Измерительные приборы, подходящие по критерию, отсутствуют"));
  int record = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    // Messages are handled before the stop check, so a click that arrives here ends the loop at
    // once and no further row is added.
    if (++record % 20 == 0) ui::ProcessMessages();
    if (StopRequested(view, total)) throw TRefreshStopped();
    // A row that fails is logged and the loop goes on, because q.Next belongs to the for statement
    // and runs anyway.
    try {
      // The column names of this statement are Cyrillic, so they are converted as UTF-8; the
      // Latin-1 conversion used on other pages would not find them.
      auto field = [&](const char* Name) { return q.FieldByName(QString::fromUtf8(Name)).AsString(); };
      const int32_t id = q.FieldByName(QStringLiteral("код_прибора")).AsInteger();
      QTreeWidgetItem* last = view->topLevelItemCount() ? view->topLevelItem(view->topLevelItemCount() - 1) : nullptr;
      // One row per meter: the further consuming objects it serves extend it.
      if (last && last->data(0, kItemIdRole).toInt() == id) {
        const char* const more[] = {"Наименование_ОЭ", "Адрес_ОЭ", "Номер_договора", "Абонент"};
        // Columns 6 to 9 are name, address, contract and subscriber, in the order of the array.
        // Two consuming objects "A" and "B" on one meter give "A; B" in column 6. The numbers have
        // to follow the cell list below if columns move.
        for (int k = 0; k < 4; ++k) last->setText(6 + k, last->text(6 + k) + QStringLiteral("; ") + field(more[k]));
      } else {
        QTreeWidgetItem* item = AddItem(view, field("Наименование"), id, potMeter);
        const QStringList cells{field("Модель"),
                                field("Величина") + QStringLiteral(" (") + field("Единица_измерения") + u')',
                                field("Класс_точности"),
                                field("Размещение").replace(u'|', u' '),
                                field("Заводской_номер"),
                                field("Наименование_ОЭ"),
                                field("Адрес_ОЭ"),
                                field("Номер_договора"),
                                field("Абонент"),
                                field("Последнее_показание"),
                                field("Дата_последнего_показания")};
        for (int c = 0; c < cells.size(); ++c) item->setText(c + 1, cells[c]);
      }
      StepProgress();
    } catch (const std::exception& e) {
      LogMessage(QStringLiteral("! Необработанное исключение при выводе ведомости измерительных приборов: ") + ErrorText(e),
                 lpMain);
    }
  }
}

// ---- Pages read through the object model ----

namespace {

// Reads the first column of the whole result and lets go of the query on return. The pages can
// then load each object without their own id query still being open, and they know the total
// before the first row.
QList<int32_t> ReadIds(const TStatement& S) {
  TRowsQuery q;
  TQueryGuard close{q};
  Open(q, S);
  QList<int32_t> ids;
  for (q.First(); !q.Eof(); q.Next()) ids << q.Fields(0).AsInteger();
  return ids;
}

template <class I>
ComPtr<I> Require(const ComPtr<IPowerObject>& Object) {
  // Covers both cases with one exception: no object for the id, and an object without the wanted
  // interface. The pages call it inside EachRow, so callers need no null check on the result.
  ComPtr<I> face = Object ? Object.As<I>() : ComPtr<I>();
  if (!face) throw EIntfCastError(QStringLiteral("Interface not supported"));
  return face;
}

}  // namespace

namespace {

// The telemetry page lists apparatus and devices, not the network's nodes:
// every kind of the line and network families (lines and segments,
// substations, storages, supports, spans, pieces, consumers ...), so a kind
// new to them stays off it, and the nodes outside them: stations, sections,
// cells and the trash can.
constexpr PowerObjectTypesConstants kNodesOutsideFamilies[] = {
    potTrashCan, potPowerStation, potHydroStation, potNuclearStation, potPumpStation,
    potWell,     potHangingSection, potSection,    potCell,
};

QString NotOnTelemetryPage() {
  // The two families are arrays of different lengths, so they are viewed as spans to be walked in
  // one loop. The result is a list of plain numbers for a NOT IN clause.
  QStringList codes;
  for (const std::span<const TObjectKind> family : {std::span<const TObjectKind>(kLineFamilyKinds),
                                                    std::span<const TObjectKind>(kNetworkKinds)})
    for (const TObjectKind& kind : family) codes << QString::number(ObjectKindNumber(kind.Code));
  for (const PowerObjectTypesConstants kind : kNodesOutsideFamilies) codes << QString::number(ObjectKindNumber(kind));
  return codes.join(QLatin1Char(','));
}

// The page's "apparatus": transformers, reactors, capacitor banks, linear
// regulators and the switching apparatus.
constexpr PowerObjectTypesConstants kTelemetryApparatusKinds[] = {
    potTransformer2W, potTransformer3W, potTransformerSW, potAutoTransformer, potCurrentLimitReactor,
    potShuntReactor, potEarthingReactor, potCapacitorBank, potLinearControl, potOilSwitch,
    potVacuumSwitch, potAirSwitch, potGasSwitch, potTiristorSwitch, potLoadSwitch,
    potDisconnector, potKnifeSwitch, potContactor, potSolenoidStarter, potElectromagneticSwitch,
    potAutoSwitch,
};

// The array is taken by reference so that its length is known to the template. An array cannot be
// empty, so the IN list built from it has at least one number.
template <size_t N>
QString CodeList(const PowerObjectTypesConstants (&Kinds)[N]) {
  QStringList codes;
  for (const PowerObjectTypesConstants kind : Kinds) codes << QString::number(ObjectKindNumber(kind));
  return codes.join(QLatin1Char(','));
}

}  // namespace

void TInventoryForm::RefreshTelemetry() {
  QTreeWidget* view = View(TInventoryPage::Telemetry);
  view->clear();
  TStatement s;
  // The excluded kinds are written into the text as numbers, since an IN list of varying length
  // does not fit a single bound value.
  s.Add(QStringLiteral("SELECT Код_телеобъекта FROM Коды_телеметрии INNER JOIN Объект ON Код_телеобъекта = Код_объекта "
                       "WHERE Код_типа_объекта NOT IN (") +
        NotOnTelemetryPage() + u')');
  SubstationCondition(s, SelectorTag(FindComplexEdit(*this, QStringLiteral("TeleStationBox"))));
  const int kind = findChild<QComboBox*>(QStringLiteral("TeleTypeBox"))->currentIndex();
  // The type box is read by position: 1 is apparatus, 2 is meters, and anything else leaves the
  // list unrestricted.
  if (kind == 1) s.Add(QStringLiteral(" AND Код_типа_объекта IN (") + CodeList(kTelemetryApparatusKinds) + u')');
  if (kind == 2) s.Add(QStringLiteral(" AND Код_типа_объекта = ") + QString::number(ObjectKindNumber(potMeter)));
  const QList<int32_t> ids = ReadIds(s);
  const int total = int(ids.size());
  StartCount(total, QStringLiteral("Телеустройства, подходящие по критерию, отсутствуют"));
  const QString failed = QStringLiteral("! Необработанное исключение при выводе ведомости телеустройств: ");
  EachRow(view, total, failed, true, [&](int i) {
    const ComPtr<IPowerObject> object = FPIS->ObjectByID(ids[i]);
    // Asked for before the row is created, so an object that is no equipment leaves a log entry
    // and no row.
    const ComPtr<IPowerEquipment> equipment = Require<IPowerEquipment>(object);
    QTreeWidgetItem* item = AddItem(view, equipment->Name(), ids[i], object->ObjectTypeID());
    // Comes after AddItem, so an object without telemetry data still has a row with its name, and
    // columns 1 to 3 stay empty.
    const ComPtr<ITelemetryObject> tele = Require<ITelemetryObject>(object);
    item->setText(1, tele->OMVarName());
    item->setText(2, QString::number(tele->FDSTID()));
    item->setText(3, object->OwnerName());
  });
}

void TInventoryForm::RefreshDefence(int32_t TrashCan) {
  QTreeWidget* view = View(TInventoryPage::Defence);
  view->clear();
  TStatement s;
  s.Add(QStringLiteral("SELECT код_УРЗА FROM УРЗА INNER JOIN Объект ON Код_УРЗА = Код_объекта INNER JOIN "
                       "Справочник_типов_урза ON УРЗА.Код_типа_УРЗА = Справочник_типов_урза.Код_типа_УРЗА WHERE "
                       "Код_типа_объекта = %1 AND ")
            .arg(ObjectKindNumber(potDefence)) +
        TrashCondition(QStringLiteral("Код_объекта")));
  s.Bind(QStringLiteral("TrashCan"), TrashCan);
  SubstationCondition(s, SelectorTag(FindComplexEdit(*this, QStringLiteral("DefStationBox"))));
  // The position in the box is itself bound as the class code, so the entries must stand in the
  // order of the codes, with the "no filter" entry at 0.
  if (const int kind = findChild<QComboBox*>(QStringLiteral("ObjectTypeEdit"))->currentIndex(); kind > 0) {
    s.Add(QStringLiteral(" AND Код_класса_УРЗА = :DefenceClass"));
    s.Bind(QStringLiteral("DefenceClass"), kind);
  }
  const QList<int32_t> ids = ReadIds(s);
  const int total = int(ids.size());
  StartCount(total, QStringLiteral("Защиты, подходящие по критерию, отсутствуют"));
  const QString failed = QStringLiteral("! Необработанное исключение при выводе ведомости защит: ");
  EachRow(view, total, failed, true, [&](int i) {
    // The protected object is optional: an id of 0 or below, or an id that yields nothing, leaves
    // it null, and the code after it has to allow for that.
    const ComPtr<IPowerDefence> device = Require<IPowerDefence>(FPIS->ObjectByID(ids[i]));
    const ComPtr<IPowerObject> protectedObject =
        device->ProtectedObjectID() > 0 ? FPIS->ObjectByID(device->ProtectedObjectID()) : ComPtr<IPowerObject>();
    // The picture is the protected object's; the row keeps its own type.
    QTreeWidgetItem* item =
        AddItem(view, device->Name(), ids[i], potDefence,
                protectedObject ? GetObjectTypeImageIndex(protectedObject->ObjectTypeID()) : 40);
    item->setText(1, protectedObject ? protectedObject->Name() : QString());
    item->setText(2, device->DefenceType().Description);
    item->setText(3, device->GetTopOwnerName());
  });
}

void TInventoryForm::RefreshConsumers(int32_t TrashCan) {
  QTreeWidget* view = View(TInventoryPage::Consumers);
  view->clear();
  QString join, where;
  if (!FindComplexEdit(*this, QStringLiteral("ConsumerAddressEdit"))->Text().isEmpty() && FConsumerAddress) {
    FConsumerAddress->BuildFilterString(QStringLiteral("H"), QStringLiteral("AddressID"), QStringLiteral("Addr"), join,
                                        where);
    if (!where.isEmpty()) where = QStringLiteral(" AND ") + where;
  }
  TStatement s;
  // The consuming objects are an inner join nested in a left join, so a consumer that has none is
  // still listed. Buildings gets the alias H, the one the address filter is built for.
  s.Add(QStringLiteral("SELECT Код_потребителя, Наименование\rFROM Потребитель INNER JOIN Объект ON Код_потребителя = "
                       "Код_объекта \r  LEFT JOIN ConsumingObjectConsumers COC\r    INNER JOIN ConsumingObjects CO ON "
                       "CO.ID = COC.ConsumingObjectID\r  ON COC.ConsumerID = Код_потребителя\r  LEFT JOIN Buildings H ON "
                       "H.BuildingID = CO.BuildingID\r\n") +
        join + QStringLiteral("\rWHERE ") + TrashCondition(QStringLiteral("Объект.Код_объекта")) + where);
  s.Bind(QStringLiteral("TrashCan"), TrashCan);
  const QString x = QStringLiteral("Объект.");
  SelectorCondition(s, x, SelectorTag(FindComplexEdit(*this, QStringLiteral("ConsumerNetsBox"))),
                    QStringLiteral("Owner"));
  OwnersCondition(s, x, FOwnerIDs[int(TInventoryPage::Consumers)]);
  ContainsCondition(s, x + QStringLiteral("Наименование"), QStringLiteral("Name"),
                    findChild<QLineEdit*>(QStringLiteral("ConsumerNameEdit"))->text());
  // Brings the rows of one consumer together. The loop below drops repeats by looking at the last
  // id alone, so without this order a consumer could be listed more than once.
  s.Add(QStringLiteral("\rORDER BY Код_потребителя"));
  QList<QPair<int32_t, QString>> consumers;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    Open(q, s);
    for (q.First(); !q.Eof(); q.Next()) {
      // For ids 5, 5, 8 the second 5 is skipped and the list holds 5 and 8. The name is kept
      // beside the id, since a later column shows it as the statement returned it.
      const int32_t id = q.Fields(0).AsInteger();
      // One row per consuming object: each consumer once.
      if (!consumers.isEmpty() && consumers.last().first == id) continue;
      consumers << qMakePair(id, q.Fields(1).AsString());
    }
  }
  const int total = int(consumers.size());
  StartCount(total, QStringLiteral("ЭПУ, подходящие по критерию, отсутствуют"));
  const QString failed = QStringLiteral("! Необработанное исключение при выводе ведомости потребителей: ");
  EachRow(view, total, failed, true, [&](int i) {
    const ComPtr<IPowerConsumer> consumer = Require<IPowerConsumer>(FPIS->ObjectByID(consumers[i].first));
    QTreeWidgetItem* item = AddItem(view, consumer->Name(), consumers[i].first, potConsumer);
    // Has to come before the count is read, so that the loop runs over the refreshed set of
    // consuming objects.
    consumer->RefreshConsumingObjects();
    QStringList addresses;
    for (int32_t j = 0, n = consumer->ConsumingObjectCount(); j < n; ++j) {
      const ComPtr<IPowerConsumingObject> object = consumer->ConsumingObjects(j);
      // A consuming object, its building and either address may each be missing. The address is
      // put together from what is there, with a blank between the building's full view and the
      // short extra part, and the entries are joined by "; ".
      if (!object) continue;
      const ComPtr<IBuilding> building = object->Building();
      const ComPtr<IBaseAddress> base = building ? building->Address() : ComPtr<IBaseAddress>();
      const ComPtr<IExtraAddress> extra = object->Address();
      addresses << (base ? base->FullView() : QString()) + u' ' + (extra ? extra->ShortView() : QString());
    }
    item->setText(1, addresses.join(QStringLiteral("; ")));
    const ComPtr<IPowerObjectOwnerSet> owners = consumer->Owners();
    item->setText(2, owners ? owners->StringList() : QString());
    // An empty GUID means that no source is set, so no lookup is made. If the source is found, its
    // topmost owner and its own name are shown together.
    const ComPtr<IPowerObject> feeder =
        consumer->SourceGUID().isEmpty() ? ComPtr<IPowerObject>() : FPIS->ObjectByGUID(consumer->SourceGUID());
    item->setText(3, feeder ? feeder->GetTopOwnerName() + u' ' + feeder->Name() : QString());
    item->setText(4, consumers[i].second);
  });
}

void TInventoryForm::RefreshQuery(int32_t TrashCan) {
  QTreeWidget* view = View(TInventoryPage::Query);
  view->clear();
  TStatement s;
  // The widest of the pages: without further conditions it lists every object outside the trash
  // can. Only Объект is read, so the condition builders can use column names without an alias.
  s.Add(QStringLiteral("SELECT Код_объекта FROM Объект \rWHERE ") + TrashCondition(QStringLiteral("Код_объекта")));
  s.Bind(QStringLiteral("TrashCan"), TrashCan);
  if (const int32_t type = GetComboValueID(findChild<QComboBox*>(QStringLiteral("QueryTypeEdit"))); type > 0) {
    s.Add(QStringLiteral(" AND Код_типа_объекта =  :ObjectType"));
    s.Bind(QStringLiteral("ObjectType"), type);
  }
  SubstationCondition(s, SelectorTag(FindComplexEdit(*this, QStringLiteral("QueryOwnerBox"))));
  ContainsCondition(s, QStringLiteral("Наименование"), QStringLiteral("Name"),
                    findChild<QLineEdit*>(QStringLiteral("QueryNameEdit"))->text());
  const QList<int32_t> ids = ReadIds(s);
  const int total = int(ids.size());
  StartCount(total, QStringLiteral("Объекты, подходящие по критерию, отсутствуют"));
  // The headers are set only when there is something to list; an empty result leaves the captions
  // as they were.
  if (total > 0) view->setHeaderLabels({"Наименование", "Тип", "Размещение", "В проекте"});
  const QString failed = QStringLiteral("! Необработанное исключение при выводе ведомости объектов: ");
  EachRow(view, total, failed, false, [&](int i) {
    const ComPtr<IPowerObject> object = FPIS->ObjectByID(ids[i]);
    // Turns a missing object into an entry of the log through EachRow, with the id in the message,
    // and prevents the calls below from using a null pointer.
    if (!object) throw Exception(QStringLiteral("Объект с кодом %1 не найден").arg(ids[i]));
    QTreeWidgetItem* item = AddItem(view, object->Name(), ids[i], object->ObjectTypeID());
    // Equipment shows its model, anything else the name of its type. Here the interface is
    // optional, so the plain conversion is used and not Require, which would throw.
    const ComPtr<IPowerEquipment> equipment = object.As<IPowerEquipment>();
    item->setText(1, equipment ? equipment->ModelString() : object->ObjectTypeString());
    item->setText(2, object->Placement().replace(u'|', u' '));
    item->setText(3, object->IsDesigned() ? QStringLiteral("да") : QStringLiteral("нет"));
  });
}

}  // namespace tavex

// ---- Consuming objects ----

namespace tavex {

void TInventoryForm::ConsumingObjectSheetShow() {
  // Each refill keeps the entry chosen before when it is still offered.
  auto refill = [](QComboBox* Box, const QList<QPair<QString, int32_t>>& Entries) {
    // The choice is remembered by its text and not by position or id, because the new entries may
    // be in another order.
    const QString chosen = Box->currentIndex() >= 0 ? Box->currentText() : QString();
    // Clearing and filling a combo box changes its current index. The blocker keeps these steps
    // from reaching connected slots as if the user had chosen something.
    const QSignalBlocker block(Box);
    Box->clear();
    for (const auto& [text, id] : Entries) Box->addItem(text, id);
    // Without an earlier choice nothing is selected. findText returns -1 if the text is no longer
    // offered, which also leaves the box without a selection.
    Box->setCurrentIndex(chosen.isEmpty() ? -1 : Box->findText(chosen));
  };
  refill(findChild<QComboBox*>(QStringLiteral("ConsumingObjectConsumerEdit")),
         {{QStringLiteral("<не задано>"), 0}, {QStringLiteral("Имеющие ЭПУ"), 1},
          {QStringLiteral("Имеющие импортированное ЭПУ"), 2}});
  // In the type list -1 stands for "any type", as the refresh uses only ids above 0. In the
  // category list the same caption and number mean something else: objects whose category is NULL.
  QList<QPair<QString, int32_t>> types{{QStringLiteral("<не задано>"), -1}};
  QList<QPair<QString, int32_t>> categories;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT TypeID, Description FROM ConsumingObjectTypes ORDER BY Description"));
    for (q.First(); !q.Eof(); q.Next()) types << qMakePair(q.Fields(1).AsString(), q.Fields(0).AsInteger());
  }
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT DISTINCT Category FROM ConsumingObjects ORDER BY Category"));
    // The "<не задано>" category appears only if some object has no category, because the entries
    // are taken from the table itself. DISTINCT returns NULL at most once.
    for (q.First(); !q.Eof(); q.Next())
      categories << (q.Fields(0).IsNull() ? qMakePair(QStringLiteral("<не задано>"), -1)
                                          : qMakePair(q.Fields(0).AsString(), q.Fields(0).AsInteger()));
  }
  refill(findChild<QComboBox*>(QStringLiteral("ConsumingObjectTypeEdit")), types);
  refill(findChild<QComboBox*>(QStringLiteral("ConsumingObjectCategoryEdit")), categories);
}

void TInventoryForm::RefreshConsumingObjects(int32_t TrashCan) {
  QTreeWidget* view = View(TInventoryPage::ConsumingObjects);
  view->clear();
  const QString f = F();
  // Read once and used twice: it decides whether the Connecting column is selected at all and
  // whether the loop looks at it. The two uses have to agree.
  const bool hideConnecting = findChild<QCheckBox*>(QStringLiteral("cbxDontShowConnecting"))->isChecked();
  QString join, where;
  if (!FindComplexEdit(*this, QStringLiteral("ConsumingObjectAddressEdit"))->Text().isEmpty() &&
      FConsumingObjectAddress) {
    FConsumingObjectAddress->BuildFilterString(QStringLiteral("B"), QStringLiteral("AddressID"), QStringLiteral("Addr"),
                                               join, where);
    if (!where.isEmpty()) where = QStringLiteral(" AND ") + where;
  }
  const QString t = SQLDialect()->SQLTrue;
  TStatement s;
  s.Add(QStringLiteral("select \r\nco.ID as ID, \r\n"));
  if (hideConnecting) s.Add(QStringLiteral("co.IsConnecting as Connecting, "));
  s.Add(QStringLiteral("\r\n"));
  // The line, its group and what feeds them: the line when the group has one
  // above it, else the group itself.
  auto lineCase = [](const QString& Alias, const QString& LineValue, const QString& GroupValue) {
    // All three texts go through one .arg call, so %1 is the line's value, %2 the group's and %3
    // the alias, although the alias is the first argument of the lambda. If neither line nor group
    // is found, the column is NULL.
    return QStringLiteral("case \r\nwhen о_ЛЭП.Код_объекта IS NOT NULL AND о_Группа.Код_объекта IS NOT NULL then %1 \r\n"
                          "when о_ЛЭП.Код_объекта IS NULL AND о_Группа.Код_объекта IS NOT NULL then %2 \r\n"
                          "else NULL \r\nEND as %3, \r\n")
        .arg(LineValue, GroupValue, Alias);
  };
  // This list uses aliases that are joined further down, such as о_Фидер and о_ТП. They are
  // spelled again in the ancestors table, so a renamed alias has to be changed in both places.
  s.Add(QStringLiteral("о_Фидер.Наименование as Feeder, \r\nо_ТП.Наименование as Substation, \r\ncase \r\n"
                       "when О_СШ.Код_объекта IS NOT NULL then о_СШ.Наименование \r\nelse о_СШ_подв.Наименование \r\n"
                       "end as Section, \r\nо_Ячейка.Наименование as Cell, \r\nо_ГруппаЯчейки.Наименование as "
                       "CellGroup, \r\nо_ЛЭП.Код_объекта as LineID, \r\nо_Группа.Код_объекта AS GroupID, \r\n"));
  s.Add(lineCase(QStringLiteral("PowerLine"), QStringLiteral("о_ЛЭП.Наименование"),
                 QStringLiteral("о_Группа.Наименование")));
  s.Add(lineCase(QStringLiteral("LineOwner"), f + QStringLiteral("GetOwnersList(о_ЛЭП.Код_объекта)"),
                 f + QStringLiteral("GetOwnersList(о_Группа.Код_объекта)")));
  s.Add(lineCase(QStringLiteral("LineInvNo"), QStringLiteral("о_ЛЭП.Инвентарный_номер"),
                 QStringLiteral("о_Группа.Инвентарный_номер")));
  // A group under a line shows its own name here and the line's name as PowerLine. A group with no
  // line above it already appears as PowerLine, so this column is NULL and the name is not shown
  // twice.
  s.Add(QStringLiteral("case \r\nwhen о_ЛЭП.Код_объекта IS NOT NULL AND о_Группа.Код_объекта IS NOT NULL then "
                       "о_Группа.Наименование \r\nelse NULL \r\nEND as LineGroup, \r\n"));
  s.Add(QStringLiteral("о_Участок.Наименование as LineSegment, \r\nо_Участок_до_опоры.Наименование as LineSegmentBefore, "
                       "\r\nо_Участок_после_опоры.Наименование as LineSegmentAfter, \r\nо_Опора.Наименование as "
                       "LineSupport, \r\nB.AddressID as BuildingAddressID, \r\nCO.AddressID as COExtraAddressID, \r\n"
                       "ConstrType.Description as BuildingType, \r\nо_п.Наименование as EPUName, \r\nо_п.Код_объекта as "
                       "EPUid, \r\n") +
        f + QStringLiteral("GetOwnersList(о_п.Код_объекта) as EPUOwners, \r\nco.Name as COName, \r\nco.AlterName as "
                           "COAlterName, \r\n") +
        f + QStringLiteral("GetUsersList(о_п.Код_объекта) as COOwner, \r\nco.Category as COCategory, \r\n"
                           "del.DelineationBorder as DelineationBorder, \r\ndel.DelineationDate as DelineationDate, \r\n"
                           "del.IsUseExtraInfo as DelineationUseExtraInfo, \r\ndelinfo.Pmax as DelineationPmax, \r\n"
                           "delinfo.TCSpecNumber as DelTCSpecNumber, \r\nspec.SpecNumber as SpecNumber, \r\n"
                           "SContract.ContractNumber as ContractNumber, \r\napp.Pmax as SpecPmax \r\n"));
  // The trash can test belongs to the join of the consumers, not to WHERE: a consumer in the trash
  // can is treated as absent, while its consuming object stays in the list with empty consumer
  // columns.
  s.Add(QStringLiteral("from \r\n-- Объект электроснабжения \r\nConsumingObjects co \r\ninner join ConsumingObjectTypes ct "
                       "on ct.TypeID=co.TypeID \r\nleft join ConsumingObjectConsumers co_c on co_c.ConsumingObjectID = "
                       "co.ID \r\nand ") +
        f + QStringLiteral("BelongsToObj(co_c.ConsumerID, :TrashCan)=") + SQLDialect()->SQLFalse + QStringLiteral("\r\n"));
  s.Bind(QStringLiteral("TrashCan"), TrashCan);
  // The "--" remarks are part of the SQL text and run to the end of their line. The \r\n after
  // each is therefore required; without it the server would take the following join for a remark.
  s.Add(QStringLiteral("-- ЭПУ \r\nleft join (Потребитель п \r\ninner join Объект о_п on о_п.Код_объекта = "
                       "п.Код_потребителя \r\n) on co_c.ConsumerID = п.Код_потребителя \r\n"
                       "--Здание \r\nleft join (Buildings B \r\ninner join Constructions constr on constr.ConstructionID = "
                       "B.BuildingID \r\ninner join ConstructionTypes ConstrType on ConstrType.TypeID = constr.TypeID "
                       "\r\n") +
        join + QStringLiteral("\r\n) on B.BuildingID = co.BuildingID \r\n"
                              "-- Договор э-сн \r\nleft join SupplyContracts SContract on SContract.ContractID = "
                              "co.SupplyContractID \r\n-- Акт \r\nleft join Delineations del on co.DelineationID = "
                              "del.DelineationID \r\nleft join DelineationsExtraInfo delinfo on delinfo.DelineationID = "
                              "del.DelineationID \r\nleft join (TCApplications app \r\ninner join TCSpecs spec on "
                              "spec.SpecID = app.TCApplicationID \r\n) on app.ConsumingObjectID = co.ID \r\n--ЛЭП \r\n"));
  // One ancestor to join: Alias is its name in the statement, Of the expression whose ancestor is
  // looked for, and Type the wanted kind. InStation adds the demand that the ancestor lies within
  // the substation found as о_ТП.
  struct TAncestor {
    const char* Alias;
    const char* Of;
    PowerObjectTypesConstants Type;
    bool InStation;
  };
  // The order of the entries is the order of the joins, and an entry may refer only to aliases
  // before it: о_ЛЭП and о_ТП need о_Группа, о_Фидер needs о_ТП, the two sections need о_Ячейка.
  // Entries with InStation must come after о_ТП.
  const TAncestor ancestors[] = {
      {"о_Опора", "п.Код_потребителя", potSupport, false},
      {"о_Участок", "п.Код_потребителя", potLineSegment, false},
      {"о_Участок_до_опоры", "о_Пролет_до_опоры.Код_пролета", potLineSegment, false},
      {"о_Участок_после_опоры", "о_Пролет_после_опоры.Код_пролета", potLineSegment, false},
      {"о_Группа", "п.Код_потребителя", potLine0_4, false},
      {"о_ЛЭП", "о_Группа.Код_объекта", potLine0_4, false},
      {"о_ТП", "о_Группа.Код_объекта", potSubStation, false},
      {"о_Фидер", "о_ТП.Код_объекта", potCell, false},
      {"о_ГруппаЯчейки", "о_Группа.Код_объекта", potCellGroup, true},
      {"о_Ячейка", "о_Группа.Код_объекта", potCell, true},
      {"о_СШ", "о_Ячейка.Код_объекта", potSection, true},
      {"о_СШ_подв", "о_Ячейка.Код_объекта", potHangingSection, true},
  };
  for (const TAncestor& a : ancestors) {
    const QString alias = QString::fromUtf8(a.Alias);
    if (alias == QStringLiteral("о_ТП")) s.Add(QStringLiteral("--ТП \r\n"));
    s.Add(QStringLiteral("left join Объект %1 on %1.Код_объекта = ").arg(alias) + f +
          QStringLiteral("GetObjectParentObjectID(%1, %2)\r\n").arg(QString::fromUtf8(a.Of)).arg(ObjectKindNumber(a.Type)));
    // Restricts cells and sections to the line's own substation. A cell found further up, outside
    // that substation, does not match, and the column is left NULL.
    if (a.InStation)
      s.Add(QStringLiteral("and ") + f + QStringLiteral("BelongsToObj(%1.Код_объекта, о_ТП.Код_объекта)=").arg(alias) +
            t + QStringLiteral("\r\n"));
    // The spans before and after the support are joined right here, since they need о_Опора,
    // already joined, and the next two entries of the table start from them. Moving this step
    // breaks one side or the other.
    if (alias == QStringLiteral("о_Участок"))
      s.Add(QStringLiteral("left join Пролет о_Пролет_до_опоры on о_Пролет_до_опоры.Код_опоры_2 = о_Опора.Код_объекта\r\n"
                           "left join Пролет о_Пролет_после_опоры on о_Пролет_после_опоры.Код_опоры_1 = "
                           "о_Опора.Код_объекта\r\n"));
  }
  // A NULL in IsOldVersion counts as "current", so it is allowed explicitly; comparing it with
  // false alone would drop those rows. The brackets keep the OR apart from the conditions added
  // with AND.
  s.Add(QStringLiteral("WHERE (co.IsOldVersion IS NULL or co.IsOldVersion = ") + SQLDialect()->SQLFalse +
        QStringLiteral(")") + where);
  ContainsCondition(s, QStringLiteral("co.Name"), QStringLiteral("Name"),
                    findChild<QLineEdit*>(QStringLiteral("ConsumingObjectNameEdit"))->text());
  // No selection means no filter, and the entry with -1 asks for objects without a category. That
  // value needs IS NULL, because comparing a column with a bound value does not find NULL.
  if (const auto* category = findChild<QComboBox*>(QStringLiteral("ConsumingObjectCategoryEdit"));
      category->currentIndex() >= 0) {
    if (category->currentData().toInt() == -1) {
      s.Add(QStringLiteral(" AND co.Category IS NULL"));
    } else {
      s.Add(QStringLiteral(" AND co.Category = :Category"));
      s.Bind(QStringLiteral("Category"), category->currentData().toInt());
    }
  }
  if (const auto* type = findChild<QComboBox*>(QStringLiteral("ConsumingObjectTypeEdit"));
      type->currentIndex() >= 0 && type->currentData().toInt() > 0) {
    s.Add(QStringLiteral(" AND co.TypeID = :TypeID"));
    s.Bind(QStringLiteral("TypeID"), type->currentData().toInt());
  }
  ContainsCondition(s, QStringLiteral("SContract.ContractNumber"), QStringLiteral("Contract"),
                    findChild<QLineEdit*>(QStringLiteral("COSupplyContractNameEdit"))->text());
  if (const int32_t station = SelectorTag(FindComplexEdit(*this, QStringLiteral("COStationEdit"))); station == -1) {
    s.Add(QStringLiteral(" AND о_п.Код_объекта_владельца IS NULL"));
  } else if (station != 0) {
    // Opens a bracket that both branches below have to close: the recursive one after its OR part,
    // the other directly. The bracket keeps the OR from weakening the conditions before it.
    s.Add(QStringLiteral(" AND (") + f + QStringLiteral("GetObjectSubstationID(о_п.Код_объекта) = :Station"));
    s.Bind(QStringLiteral("Station"), station);
    if (findChild<QCheckBox*>(QStringLiteral("cbxRecursiveObjectsSearch"))->isChecked()) {
      s.Add(QStringLiteral(" OR ") + f + QStringLiteral("BelongsToObj(о_п.Код_объекта, :Station2) = ") + t +
            QStringLiteral(" )"));
      // The same station under a second name, as each placeholder of this statement has its own
      // parameter.
      s.Bind(QStringLiteral("Station2"), station);
    } else {
      s.Add(QStringLiteral(")"));
    }
  }
  // Read by position: 1 asks for objects with any consumer, 2 also for a consumer name that
  // contains "Импортированное". ConsumerID is NULL for a consumer in the trash can too, so an
  // object with no other consumer does not pass.
  if (const int consumer = findChild<QComboBox*>(QStringLiteral("ConsumingObjectConsumerEdit"))->currentIndex();
      consumer > 0) {
    s.Add(QStringLiteral(" AND co_c.ConsumerID IS NOT NULL"));
    if (consumer == 2) {
      s.Add(QStringLiteral(" AND ") + SQLContainsCondition(QStringLiteral("о_п.Наименование"), QStringLiteral("Imported")));
      s.Bind(QStringLiteral("Imported"), SQLContainsPattern(QStringLiteral("Импортированное")));
    }
  }
  // Keeps the rows of one consumer together, and its ids are collected in FCalcConsumerEPUs in
  // this order.
  s.Add(QStringLiteral("\r\nORDER BY EPUid"));
  LogMessage(s.Text, lpMain);

  TRowsQuery q;
  TQueryGuard close{q};
  Open(q, s);
  const int total = q.IsEmpty() ? 0 : q.RecordCount();
  StartCount(total, QStringLiteral("Объекты электроснабжения, подходящие по критерию, отсутствуют"));
  // Emptied with each refresh, because the rows store positions in this list and the old positions
  // are meaningless for the new rows.
  FCalcConsumerEPUs.clear();
  // Many rows share their subscriber and their address: each is read once.
  QHash<QString, QPair<QString, QString>> subscribers;
  QHash<QPair<int32_t, int32_t>, QString> addresses;
  // Returns the address and contact text of a subscriber by name. An empty name gives two empty
  // texts with no query; any other name is looked up once and then served from the cache.
  auto subscriber = [&](const QString& Name) -> QPair<QString, QString> {
    if (Name.isEmpty()) return {};
    if (auto it = subscribers.constFind(Name); it != subscribers.constEnd()) return *it;
    QPair<QString, QString> found;
    try {
      // Organisations are searched first, by short or full name, and individuals only if nothing
      // was found. Both statements return the address id in column 0 and the contacts in column 1,
      // so the code below serves either.
      for (const char* sql : {"SELECT Код_юридического_адреса as AddressID, Контактная_информация as Contacts \r\n"
                              "FROM Организация \r\nWHERE Наименование = :Name \r\n OR Полное_наименование = :Name2",
                              "SELECT RegistrationAddressID as AddressID, ContactInfo as Contacts \r\nFROM Individuals "
                              "\r\nWHERE Name = :Name"}) {
        TRowsQuery lookup;
        TQueryGuard done{lookup};
        QList<TSQLParameter> parameters{{QStringLiteral("Name"), Name}};
        // Only the first statement has the second placeholder. The parameter is added by looking
        // for it in the text, so that each statement gets exactly the values it names.
        if (QString::fromUtf8(sql).contains(QLatin1String(":Name2")))
          parameters << TSQLParameter{QStringLiteral("Name2"), Name};
        OpenRows(lookup, QString::fromUtf8(sql), parameters);
        if (lookup.IsEmpty()) continue;
        const int32_t address = lookup.Fields(0).IsNull() ? 0 : lookup.Fields(0).AsInteger();
        found = {address > 0 ? MakeAddress(address)->FullView() : QString(), lookup.Fields(1).AsString()};
        break;
      }
    } catch (const std::exception& e) {
      LogMessage(QStringLiteral("Ошибка при построении ведомости объектов электроснабжения: %1 (%2)")
                     .arg(ErrorClass(e), ErrorText(e)),
                 lpMain);
    }
    // Stored even when nothing was found or the lookup failed. A name that causes an error is thus
    // logged once per refresh and not again for each of its rows.
    subscribers.insert(Name, found);
    return found;
  };
  int shown = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    if (StopRequested(view, total)) throw TRefreshStopped();
    auto field = [&](const char* Name) -> TField& { return q.FieldByName(QString::fromLatin1(Name)); };
    auto text = [&](const char* Name) { return field(Name).IsNull() ? QString() : field(Name).AsString(); };
    // hideConnecting has to be tested first, since the column exists in the result only when it is
    // set. Skipping happens before FCalcConsumerEPUs grows, so the positions stay in step with the
    // rows shown.
    if (hideConnecting && !field("Connecting").IsNull() && field("Connecting").AsBoolean()) continue;
    // One entry per displayed row, with 0 for a row without a consumer. The position of this entry
    // is written to the row's last cell below, which links the row to it.
    FCalcConsumerEPUs << (field("EPUid").IsNull() ? 0 : field("EPUid").AsInteger());
    QTreeWidgetItem* item = AddItem(view, text("Feeder"), field("ID").AsInteger(), kConsumingObjectRowType, 2389);
    QString segment = text("LineSegment");
    // A consumer that hangs on a support may have no segment directly above it; the segments on
    // both sides of the support are used then. "A" and "A" give "A", "A" and "B" give "A; B", and
    // a single one is shown without a separator.
    if (field("LineSegment").IsNull()) {
      const QString before = text("LineSegmentBefore"), after = text("LineSegmentAfter");
      segment = after == before ? before
                                : (!before.isEmpty() && !after.isEmpty() ? before + QStringLiteral("; ") + after
                                                                         : before + after);
    }
    // The building's address and the extra part together identify an address text, so both form
    // the key, with 0 for a missing one. The pair (0, 0) means no address and is stored as an
    // empty text without building an address object.
    const QPair<int32_t, int32_t> addressKey{field("BuildingAddressID").IsNull() ? 0 : field("BuildingAddressID").AsInteger(),
                                             field("COExtraAddressID").IsNull() ? 0 : field("COExtraAddressID").AsInteger()};
    if (!addresses.contains(addressKey))
      addresses.insert(addressKey, addressKey == qMakePair(0, 0)
                                       ? QString()
                                       : MakeAddress(addressKey.first, addressKey.second)->FullView());
    // The users list ends each name with ";": the subscriber is the first.
    const QPair<QString, QString> owner = subscriber(text("COOwner").section(u';', 0, 0).trimmed());
    // Decides where the specification number and the power come from: the extra data of the
    // delineation act when it is marked for use, otherwise the technical specification and its
    // application.
    const bool extra = !field("DelineationUseExtraInfo").IsNull() && field("DelineationUseExtraInfo").AsBoolean();
    const TDateTime date = field("DelineationDate").IsNull() ? 0 : field("DelineationDate").AsDateTime();
    // Each entry goes to the column one above its index, as column 0 holds the feeder. The empty
    // texts hold places for columns this method does not fill; removing one would shift all cells
    // after it. The last cell, column 32, is the row's position in FCalcConsumerEPUs: 0 for the
    // first row shown.
    const QStringList cells{text("Substation"),
                            QStringLiteral("0,4"),
                            text("Section"),
                            text("Cell"),
                            text("CellGroup"),
                            text("PowerLine"),
                            text("LineGroup"),
                            segment,
                            text("LineSupport"),
                            text("LineOwner"),
                            text("LineInvNo"),
                            QString(),
                            QString(),
                            QString(),
                            addresses.value(addressKey),
                            text("BuildingType"),
                            text("EPUName"),
                            text("EPUOwners"),
                            text("COName"),
                            text("COAlterName"),
                            text("COCategory"),
                            text("COOwner"),
                            QString(),
                            owner.first,
                            owner.second,
                            text("DelineationBorder"),
                            QStringLiteral("Акт разграничения"),
                            date == 0 ? QString() : QLocale().toString(DateTimeToQDate(date), QLocale::ShortFormat),
                            text("ContractNumber"),
                            extra ? text("DelTCSpecNumber") : text("SpecNumber"),
                            extra ? text("DelineationPmax") : text("SpecPmax"),
                            QString::number(FCalcConsumerEPUs.size() - 1)};
    for (int c = 0; c < cells.size(); ++c) item->setText(c + 1, cells[c]);
    StepProgress();
    // shown counts displayed rows from 0, so messages are processed after the 1st, 6th, 11th row
    // and so on. Rows skipped as connecting do not reach this point.
    if (shown % 5 == 0) ui::ProcessMessages();
    ++shown;
  }
}

}  // namespace tavex
