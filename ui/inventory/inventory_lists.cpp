// The refresh of the inventory window: the frame every page shares (busy
// state, stop, counts, errors), the nets and substations pages, and the
// pages that read ids first and each row through the object model.

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <typeinfo>

#include "controls/edits/text_edits.h"
#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/services/database_services.h"
#include "objects/rows/rows.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/buildings_interfaces.h"
#include "objects/typelib/consumers_interfaces.h"
#include "objects/typelib/interfaces.h"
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
  QList<TSQLParameter> Parameters;
  void Add(const QString& Piece) { Text += Piece; }
  void Bind(const QString& Name, const QVariant& Value) { Parameters << TSQLParameter{Name, Value}; }
};

QString F() { return SQLDialect()->SQLFuncSchema; }

// The conditions every page builds alike, for the table written X.
void SelectorCondition(TStatement& S, const QString& X, int32_t Tag, const QString& Name) {
  if (Tag == 0) return;
  if (Tag == -1) {
    S.Add(QStringLiteral(" AND ") + X + QStringLiteral("Код_объекта_владельца IS NULL"));
    return;
  }
  S.Add(QStringLiteral(" AND ") + F() + QStringLiteral("BelongsToObj(") + X + QStringLiteral("Код_объекта, :") + Name +
        QStringLiteral(") = ") + SQLDialect()->SQLTrue);
  S.Bind(Name, Tag);
}

// The station fields ask for the substation of the object.
void SubstationCondition(TStatement& S, int32_t Tag) {
  if (Tag == 0) return;
  if (Tag == -1) {
    S.Add(QStringLiteral(" AND Код_объекта_владельца IS NULL"));
    return;
  }
  S.Add(QStringLiteral(" AND ") + F() + QStringLiteral("GetObjectSubstationID(Код_объекта) = :Station"));
  S.Bind(QStringLiteral("Station"), Tag);
}

void OwnersCondition(TStatement& S, const QString& X, const QString& IDs) {
  if (IDs.isEmpty()) return;
  S.Add(QStringLiteral(" AND ") + F() + QStringLiteral("HasInOwners(") + X + QStringLiteral("Код_объекта, :Owners) = ") +
        SQLDialect()->SQLTrue);
  S.Bind(QStringLiteral("Owners"), IDs);
}

void OverdueCondition(TStatement& S, const QString& X, bool Checked) {
  if (!Checked) return;
  S.Add(QStringLiteral(" AND exists(SELECT 1 FROM Работа WHERE Работа.Код_объекта = ") + X +
        QStringLiteral("Код_объекта AND ") + F() + QStringLiteral("IsRetardedWork(Работа.Код_работы,:Now) = 1)"));
  S.Bind(QStringLiteral("Now"), QDateTime::currentDateTime());
}

void ContainsCondition(TStatement& S, const QString& Column, const QString& Name, const QString& Text) {
  if (Text.isEmpty()) return;
  S.Add(QStringLiteral(" AND ") + SQLContainsCondition(Column, Name));
  S.Bind(Name, SQLContainsPattern(Text));
}

void DesignedCondition(TStatement& S, const QString& X, Qt::CheckState State) {
  if (State == Qt::PartiallyChecked) return;
  S.Add(QStringLiteral(" AND ") + X + QStringLiteral("В_проекте = ") +
        (State == Qt::Checked ? SQLDialect()->SQLTrue : SQLDialect()->SQLFalse));
}

QString TrashCondition(const QString& Column) {
  return SQLDialect()->SQLIsNull + QStringLiteral("(") + F() + QStringLiteral("GetTopParent(") + Column +
         QStringLiteral("),0) <> :TrashCan");
}

void Open(TRowsQuery& Query, const TStatement& S) { OpenRows(Query, S.Text, S.Parameters); }

QString ErrorText(const std::exception& E) {
  if (const auto* e = dynamic_cast<const Exception*>(&E)) return e->Message();
  return QString::fromUtf8(E.what());
}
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
  FRefreshing = true;
  FIsClosing = false;
  FCloseButton->setText(QStringLiteral("Остановить"));
  // No page change and no command on the list while it fills.
  FPageControl->tabBar()->setEnabled(false);
  FToolBar->setEnabled(false);
  const QString busy = QStringLiteral("Выполняется запрос...");
  try {
    ui::THourglass hourglass;
    FCountLabel->setText(busy);
    ui::ProcessMessages();
    const int32_t trashCan = FPIS ? FPIS->GetTrashCanID() : 0;
    try {
      switch (ActivePage()) {
        case TInventoryPage::Nets: RefreshNets(trashCan); break;
        case TInventoryPage::Stations: RefreshStations(trashCan); break;
        case TInventoryPage::Equipment: RefreshEquipment(); break;
        case TInventoryPage::Telemetry: RefreshTelemetry(); break;
        case TInventoryPage::Defence: RefreshDefence(trashCan); break;
        case TInventoryPage::Consumers: RefreshConsumers(trashCan); break;
        case TInventoryPage::Query: RefreshQuery(trashCan); break;
        default: break;
      }
    } catch (const TRefreshStopped&) {
    }
  } catch (const std::exception& e) {
    FRefreshing = false;
    FProgressBar->hide();
    FCloseButton->setText(FObjTypes ? QStringLiteral("Отмена") : QStringLiteral("Закрыть"));
    FPageControl->tabBar()->setEnabled(true);
    FToolBar->setEnabled(true);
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
  if (FCountLabel->text() == busy) FCountLabel->clear();
  UpdateActions();
}

void TInventoryForm::StartCount(int Total, const QString& EmptyText) {
  if (Total > 0) {
    FCountLabel->setText(QStringLiteral("%1 шт.  ").arg(Total));
    FProgressBar->setRange(0, Total);
    FProgressBar->setValue(0);
    FProgressBar->show();
  } else {
    FCountLabel->setText(EmptyText);
  }
  FProgressBar->setProperty("Total", Total);
}

bool TInventoryForm::StopRequested(QTreeWidget* View, int Total) {
  if (!FIsClosing) return false;
  FCountLabel->setText(QStringLiteral("Показано %1 из %2 шт.  ").arg(View->topLevelItemCount()).arg(Total));
  return true;
}

void TInventoryForm::StepProgress() { FProgressBar->setValue(FProgressBar->value() + 1); }

QTreeWidgetItem* TInventoryForm::AddItem(QTreeWidget* View, const QString& Caption, int32_t Id, int32_t ObjectType,
                                         int ImageIndex) {
  auto* item = new QTreeWidgetItem(View);
  item->setText(0, Caption);
  item->setData(0, kItemIdRole, Id);
  item->setData(0, kItemTypeRole, ObjectType);
  const int image = ImageIndex == -2 ? GetObjectTypeImageIndex(ObjectType) : ImageIndex;
  item->setData(0, kItemImageRole, image);
  item->setIcon(0, InventoryImageIcon(image));
  emit RowAdded(View->topLevelItemCount());
  return item;
}

void TInventoryForm::EachRow(QTreeWidget* View, int Total, const QString& LogText, bool ProcessMessages,
                             const std::function<void(int)>& Row) {
  for (int i = 0; i < Total; ++i) {
    if (StopRequested(View, Total)) throw TRefreshStopped();
    // A row that cannot be read is logged and left as far as it was filled.
    try {
      Row(i);
      StepProgress();
    } catch (const std::exception& e) {
      LogMessage(LogText + ErrorText(e), lpMain);
    }
    if (ProcessMessages && i % 20 == 0) ui::ProcessMessages();
  }
}

// ---- Nets and substations ----

void TInventoryForm::RefreshNets(int32_t TrashCan) {
  QTreeWidget* view = View(TInventoryPage::Nets);
  view->clear();
  TStatement s;
  s.Add(QStringLiteral("SELECT о.Код_объекта as Код_объекта, о.Наименование as Наименование, ") + F() +
        QStringLiteral("GetOwnersList(о.Код_объекта) as Владелец FROM Объект о\rWHERE о.Код_типа_объекта = 1000 AND ") +
        TrashCondition(QStringLiteral("о.Код_объекта")));
  s.Bind(QStringLiteral("TrashCan"), TrashCan);
  SelectorCondition(s, QStringLiteral("о."), SelectorTag(FindComplexEdit(*this, QStringLiteral("NetSelectorBox"))),
                    QStringLiteral("Owner"));
  OwnersCondition(s, QStringLiteral("о."), FOwnerIDs[int(TInventoryPage::Nets)]);
  OverdueCondition(s, QStringLiteral("о."), findChild<QCheckBox*>(QStringLiteral("NetRetardedBox"))->isChecked());
  TRowsQuery q;
  TQueryGuard close{q};
  Open(q, s);
  const int total = q.RecordCount();
  StartCount(total, QStringLiteral("Сети, подходящие по критерию, отсутствуют"));
  for (q.First(); !q.Eof(); q.Next()) {
    if (StopRequested(view, total)) throw TRefreshStopped();
    QTreeWidgetItem* item = AddItem(view, q.FieldByName(QStringLiteral("Наименование")).AsString(),
                                    q.FieldByName(QStringLiteral("Код_объекта")).AsInteger(), potPowerNet);
    item->setText(1, q.FieldByName(QStringLiteral("Владелец")).AsString());
    StepProgress();
    ui::ProcessMessages();
  }
}

void TInventoryForm::RefreshStations(int32_t TrashCan) {
  QTreeWidget* view = View(TInventoryPage::Stations);
  view->clear();
  QString join, where;
  if (!FindComplexEdit(*this, QStringLiteral("SubStationAddressEdit"))->Text().isEmpty() && FSubstationAddress) {
    FSubstationAddress->BuildFilterString(QStringLiteral("подстанция"), QStringLiteral("AddressID"),
                                          QStringLiteral("Addr"), join, where);
    if (!where.isEmpty()) where = QStringLiteral(" AND ") + where;
  }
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
        F() + QStringLiteral("GetObjectParentObjectID(Объект.Код_объекта, 55)") + join +
        QStringLiteral("\r\n WHERE Объект.Код_типа_объекта = 11  AND ") + TrashCondition(QStringLiteral("Объект.Код_объекта")) +
        where);
  s.Bind(QStringLiteral("TrashCan"), TrashCan);
  const QString x = QStringLiteral("Объект.");
  SelectorCondition(s, x, SelectorTag(FindComplexEdit(*this, QStringLiteral("StationNetsBox"))),
                    QStringLiteral("Owner"));
  OwnersCondition(s, x, FOwnerIDs[int(TInventoryPage::Stations)]);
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
  const int total = q.Eof() ? 0 : q.RecordCount();
  StartCount(total, QStringLiteral("Подстанции, подходящие по критерию, отсутствуют"));
  for (q.First(); !q.Eof(); q.Next()) {
    if (StopRequested(view, total)) throw TRefreshStopped();
    auto field = [&](const char* Name) -> TField& { return q.FieldByName(QString::fromLatin1(Name)); };
    QTreeWidgetItem* item = AddItem(view, field("ObjName").AsString(), field("ObjID").AsInteger(), potSubStation);
    const bool designed = !field("IsDesigned").IsNull() && field("IsDesigned").AsBoolean();
    const TDateTime date = field("DocDate").IsNull() ? 0 : field("DocDate").AsDateTime();
    const QStringList cells{field("FeederName").AsString(), field("StType").AsString(), field("OwnersList").AsString(),
                            field("InvNo").AsString(),      field("SubstAddress").AsString(),
                            designed ? QStringLiteral("да") : QStringLiteral("нет"),
                            field("DocNo").AsString(),
                            date == 0 ? QString() : QLocale().toString(DateTimeToQDate(date), QLocale::ShortFormat)};
    for (int i = 0; i < cells.size(); ++i) item->setText(i + 1, cells[i]);
    if (designed) {
      QFont italic = item->font(0);
      italic.setItalic(true);
      for (int c = 0; c < view->columnCount(); ++c) item->setFont(c, italic);
    }
    StepProgress();
    if (FProgressBar->value() % 20 == 0) ui::ProcessMessages();
  }
}

// ---- Equipment ----

void TInventoryForm::RefreshEquipment() {
  QTreeWidget* view = View(TInventoryPage::Equipment);
  view->clear();
  const auto* subtypes = findChild<QComboBox*>(QStringLiteral("EqSubtypeEdit"));
  if (subtypes->currentIndex() < 0 || FCatalogue.isEmpty() || FEqTables.isEmpty()) return;
  const int32_t type = subtypes->currentData().toInt();
  const bool recursive = findChild<QCheckBox*>(QStringLiteral("cbRecursiveSearch"))->isChecked();
  TStatement s;
  s.Add(QStringLiteral("SELECT \r\n  %1.%2 as P0").arg(FCatalogue[0].FTableName, FCatalogue[0].FColumnName));
  for (int i = 1; i < FCatalogue.size(); ++i)
    if (FCatalogue[i].FDataType != PropertyDataTypeIntFK)
      s.Add(QStringLiteral(", %1.%2 as P%3").arg(FCatalogue[i].FTableName, FCatalogue[i].FColumnName).arg(i));
  if (recursive) s.Add(QStringLiteral(", St.Наименование AS SubstationName"));
  s.Add(QStringLiteral(", StChild.Наименование AS ChildSubstationName, Объект.Код_объекта as ObjectID FROM ") +
        FEqTables[0].FTableName);
  // Each referenced table once, however many keys lead to it.
  QStringList joined{FEqTables[0].FTableName.toLower()};
  for (int i = 1; i < FEqTables.size(); ++i) {
    const TPropertyDescription& e = FEqTables[i];
    if (joined.contains(e.FRTableName.toLower())) continue;
    joined << e.FRTableName.toLower();
    s.Add(QStringLiteral(" LEFT JOIN %1 ON %1.%2 = %3.%4").arg(e.FRTableName, e.FRColumnName, e.FTableName, e.FColumnName));
  }
  if (recursive)
    s.Add(QStringLiteral(" LEFT JOIN Объект St ON ") + F() + QStringLiteral("BelongsToObj(Объект.Код_объекта, St.Код_объекта) = ") +
          SQLDialect()->SQLTrue);
  s.Add(QStringLiteral(" LEFT JOIN Объект StChild ON StChild.Код_объекта = ") + F() +
        QStringLiteral("GetObjectSubstationID(Объект.Код_объекта) "));
  const TSQLStatement filters = FilterConditions(FFilters, FCatalogue);
  QString w = filters.Text;
  s.Parameters += filters.Parameters;
  const int32_t station = SelectorTag(FindComplexEdit(*this, QStringLiteral("EqStationBox")));
  if (station != 0) {
    const QString alias = recursive ? QStringLiteral("St") : QStringLiteral("StChild");
    if (!w.isEmpty()) w += QStringLiteral(" AND ");
    if (station == -1) {
      w += QStringLiteral("( ") + alias + QStringLiteral(".Код_объекта IS NULL)");
    } else {
      w += QStringLiteral("( ") + alias + QStringLiteral(".Код_объекта = :Station)");
      s.Bind(QStringLiteral("Station"), station);
    }
  }
  if (!w.isEmpty()) w += QStringLiteral(" AND ");
  w += QStringLiteral(" Объект.Код_типа_объекта = :EqType");
  s.Bind(QStringLiteral("EqType"), type);
  s.Add(QStringLiteral(" WHERE ") + w);
  // The columns: the substation, then every attribute but the references.
  QStringList captions{QStringLiteral("Подстанция")};
  QList<int> shown;
  for (int i = 0; i < FCatalogue.size(); ++i)
    if (FCatalogue[i].FDataType != PropertyDataTypeIntFK) {
      captions << FCatalogue[i].FPropName;
      shown << i;
    }
  view->setHeaderLabels(captions);
  for (int c = 0; c < captions.size(); ++c) view->setColumnWidth(c, 100);
  LogMessage(s.Text, lpMain);
  TRowsQuery q;
  TQueryGuard close{q};
  Open(q, s);
  const int total = q.Eof() ? 0 : q.RecordCount();
  StartCount(total, QStringLiteral("Оборудование, подходящее по критерию, отсутствует"));
  ui::ProcessMessages();
  for (q.First(); !q.Eof(); q.Next()) {
    if (StopRequested(view, total)) throw TRefreshStopped();
    QTreeWidgetItem* item = AddItem(view, q.FieldByName(QStringLiteral("ChildSubstationName")).AsString(),
                                    q.FieldByName(QStringLiteral("ObjectID")).AsInteger(), type);
    for (int c = 0; c < shown.size(); ++c) item->setText(c + 1, q.FieldByName(QStringLiteral("P%1").arg(shown[c])).AsString());
    StepProgress();
    if (FProgressBar->value() % 20 == 0) ui::ProcessMessages();
  }
}

// ---- Pages read through the object model ----

namespace {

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
  ComPtr<I> face = Object ? Object.As<I>() : ComPtr<I>();
  if (!face) throw EIntfCastError(QStringLiteral("Interface not supported"));
  return face;
}

}  // namespace

void TInventoryForm::RefreshTelemetry() {
  QTreeWidget* view = View(TInventoryPage::Telemetry);
  view->clear();
  TStatement s;
  s.Add(QStringLiteral("SELECT Код_телеобъекта FROM Коды_телеметрии INNER JOIN Объект ON Код_телеобъекта = Код_объекта "
                       "WHERE Код_типа_объекта > 55"));
  SubstationCondition(s, SelectorTag(FindComplexEdit(*this, QStringLiteral("TeleStationBox"))));
  const int kind = findChild<QComboBox*>(QStringLiteral("TeleTypeBox"))->currentIndex();
  if (kind == 1) s.Add(QStringLiteral(" AND Код_типа_объекта >= 61 AND Код_типа_объекта <= 82"));
  if (kind == 2) s.Add(QStringLiteral(" AND Код_типа_объекта = 90"));
  const QList<int32_t> ids = ReadIds(s);
  const int total = int(ids.size());
  StartCount(total, QStringLiteral("Телеустройства, подходящие по критерию, отсутствуют"));
  const QString failed = QStringLiteral("! Необработанное исключение при выводе ведомости телеустройств: ");
  EachRow(view, total, failed, true, [&](int i) {
    const ComPtr<IPowerObject> object = FPIS->ObjectByID(ids[i]);
    const ComPtr<IPowerEquipment> equipment = Require<IPowerEquipment>(object);
    QTreeWidgetItem* item = AddItem(view, equipment->Name(), ids[i], object->ObjectTypeID());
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
                       "Код_типа_объекта = 89 AND ") +
        TrashCondition(QStringLiteral("Код_объекта")));
  s.Bind(QStringLiteral("TrashCan"), TrashCan);
  SubstationCondition(s, SelectorTag(FindComplexEdit(*this, QStringLiteral("DefStationBox"))));
  if (const int kind = findChild<QComboBox*>(QStringLiteral("ObjectTypeEdit"))->currentIndex(); kind > 0) {
    s.Add(QStringLiteral(" AND Код_класса_УРЗА = :DefenceClass"));
    s.Bind(QStringLiteral("DefenceClass"), kind);
  }
  const QList<int32_t> ids = ReadIds(s);
  const int total = int(ids.size());
  StartCount(total, QStringLiteral("Защиты, подходящие по критерию, отсутствуют"));
  const QString failed = QStringLiteral("! Необработанное исключение при выводе ведомости защит: ");
  EachRow(view, total, failed, true, [&](int i) {
    const ComPtr<IPowerDefence> device = Require<IPowerDefence>(FPIS->ObjectByID(ids[i]));
    const ComPtr<IPowerObject> protectedObject =
        device->ProtectedObjectID() > 0 ? FPIS->ObjectByID(device->ProtectedObjectID()) : ComPtr<IPowerObject>();
    // The picture is the protected object's; the row keeps its own type.
    QTreeWidgetItem* item =
        AddItem(view, device->Name(), ids[i], 89,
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
  s.Add(QStringLiteral("\rORDER BY Код_потребителя"));
  QList<QPair<int32_t, QString>> consumers;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    Open(q, s);
    for (q.First(); !q.Eof(); q.Next()) {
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
    QTreeWidgetItem* item = AddItem(view, consumer->Name(), consumers[i].first, 1001);
    consumer->RefreshConsumingObjects();
    QStringList addresses;
    for (int32_t j = 0, n = consumer->ConsumingObjectCount(); j < n; ++j) {
      const ComPtr<IPowerConsumingObject> object = consumer->ConsumingObjects(j);
      if (!object) continue;
      const ComPtr<IBuilding> building = object->Building();
      const ComPtr<IBaseAddress> base = building ? building->Address() : ComPtr<IBaseAddress>();
      const ComPtr<IExtraAddress> extra = object->Address();
      addresses << (base ? base->FullView() : QString()) + u' ' + (extra ? extra->ShortView() : QString());
    }
    item->setText(1, addresses.join(QStringLiteral("; ")));
    const ComPtr<IPowerObjectOwnerSet> owners = consumer->Owners();
    item->setText(2, owners ? owners->StringList() : QString());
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
  if (total > 0) view->setHeaderLabels({"Наименование", "Тип", "Размещение", "В проекте"});
  const QString failed = QStringLiteral("! Необработанное исключение при выводе ведомости объектов: ");
  EachRow(view, total, failed, false, [&](int i) {
    const ComPtr<IPowerObject> object = FPIS->ObjectByID(ids[i]);
    if (!object) throw Exception(QStringLiteral("Объект с кодом %1 не найден").arg(ids[i]));
    QTreeWidgetItem* item = AddItem(view, object->Name(), ids[i], object->ObjectTypeID());
    const ComPtr<IPowerEquipment> equipment = object.As<IPowerEquipment>();
    item->setText(1, equipment ? equipment->ModelString() : object->ObjectTypeString());
    item->setText(2, object->Placement().replace(u'|', u' '));
    item->setText(3, object->IsDesigned() ? QStringLiteral("да") : QStringLiteral("нет"));
  });
}

}  // namespace tavex
