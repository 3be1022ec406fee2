// The commands of the inventory window on the selected rows: the card and
// the row rewritten after it, the trash can, the change of type of lines and
// breakers, the map (flash, find, pan).
#include <QDialog>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "db/services/database_services.h"
#include "db/types/voltage_classes.h"
#include "objects/model/map_flash.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/consumers_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "objects/typelib/protection_interfaces.h"
#include "objects/typelib/substations_interfaces.h"
#include "objects/typelib/switching_interfaces.h"
#include "platform/host/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_services.h"
#include "ui/inventory/change_type_form.h"
#include "ui/inventory/inventory_form.h"
#include "ui/inventory/map_find_form.h"

namespace tavex {

namespace {

// Gives a pointer that is not null or throws: a null object and an object without the interface
// end alike in EIntfCastError. Where the interface is optional, the callers use As and test the
// result instead.
template <class I>
ComPtr<I> Cast(IPowerObject* Object) {
  ComPtr<I> face = Object ? ComPtr<IPowerObject>(Object).As<I>() : ComPtr<I>();
  if (!face) throw EIntfCastError(QStringLiteral("Interface not supported"));
  return face;
}

// A cell by its column's caption; a caption the list does not have is left.
void SetCell(QTreeWidgetItem* Item, const char* Caption, const QString& Text) {
  // The columns are read from the header of the item's own tree, so the item must already stand in
  // one. The first column with the caption is taken.
  const QTreeWidgetItem* header = Item->treeWidget()->headerItem();
  for (int c = 0; c < header->columnCount(); ++c)
    if (header->text(c) == QString::fromUtf8(Caption)) {
      Item->setText(c, Text);
      return;
    }
}

// An object without an owner set gives an empty cell.
QString OwnersText(IPowerObject* Object) {
  const ComPtr<IPowerObjectOwnerSet> owners = Object->Owners();
  return owners ? owners->StringList() : QString();
}

QString YesNo(bool Value) { return Value ? QStringLiteral("да") : QStringLiteral("нет"); }

// The C locale keeps the decimal point whatever the user's settings: 0.4 gives "0.4 кВ", 10 gives
// "10 кВ".
QString KVText(double KV) { return QLocale::c().toString(KV) + QStringLiteral(" кВ"); }

// The question of the trash can and of the type changes: Yes, No, Cancel
// and All. False when the object is to be left; All answers the rest.
bool Confirmed(const QString& Question, bool& YesToAll, bool& Cancelled) {
  // Both flags belong to the command's loop. YesToAll stays set from one object to the next, so a
  // single All silences the question for the rest; Cancelled is only raised here and is cleared by
  // the callers before they ask.
  if (YesToAll) return true;
  switch (ui::MessageDlg(Question, ui::mtConfirmation, ui::mbYesNoCancelAll)) {
    case ui::mrAll: YesToAll = true; return true;
    case ui::mrYes: return true;
    case ui::mrCancel: Cancelled = true; return false;
    // No leaves this object alone without raising Cancelled, so the loop goes on to the next row.
    default: return false;
  }
}

// The application of the current map editor is preferred, and the one found through the
// information system is the fallback. PIS is dereferenced there and must not be null.
ComPtr<host::IApplication> HostApplicationOf(IPowerInfoSystem* PIS) {
  if (CurrentMapEditor)
    if (ComPtr<host::IApplication> application = CurrentMapEditor->Application()) return application;
  return HostApplication(*PIS);
}

// Runs the body of a command and ends it at the first exception: EAbort stops it silently, an
// Exception is shown to the user. Nothing is rolled back here, so rows handled before the
// exception stay handled, and code after the call still runs.
void RunSafely(const std::function<void()>& Command) {
  try {
    Command();
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
  }
}

}  // namespace

// A view that is not among the pages counts as Query, a page whose rows RewriteRow leaves
// untouched.
TInventoryPage TInventoryForm::PageOf(const QTreeWidget* View) const {
  for (int i = 0; i < kInventoryPageCount; ++i)
    if (FViews[i] == View) return TInventoryPage(i);
  return TInventoryPage::Query;
}

// The rows are collected into a list before a command works on them, so it can delete or change
// items without disturbing a running iterator. They come in tree order, a parent before the rows
// below it, and DeleteButtonClick relies on that.
QList<QTreeWidgetItem*> TInventoryForm::SelectedRows() const {
  QList<QTreeWidgetItem*> rows;
  if (!FActiveView) return rows;
  for (QTreeWidgetItemIterator it(FActiveView, QTreeWidgetItemIterator::Selected); *it; ++it) rows << *it;
  return rows;
}

// The type number and the image index are stored along with the icon, so the three must change
// together.
void TInventoryForm::SetRowType(QTreeWidgetItem* Item, PowerObjectTypesConstants ObjectType) {
  const int image = GetObjectTypeImageIndex(ObjectType);
  Item->setData(0, kItemTypeRole, ObjectKindNumber(ObjectType));
  Item->setData(0, kItemImageRole, image);
  Item->setIcon(0, InventoryImageIcon(image));
}

// ---- Edit ----

void TInventoryForm::EditButtonClick() { NetsListViewDblClick(); }

void TInventoryForm::NetsListViewDblClick() {
  QTreeWidgetItem* item = FActiveView ? FActiveView->currentItem() : nullptr;
  if (!item || !FPIS) return;
  const int32_t id = item->data(0, kItemIdRole).toInt();
  const TInventoryPage page = PageOf(FActiveView);
  RunSafely([&] {
    // On this page the id goes straight to the consumers' window; no object is loaded and the row
    // is not rewritten.
    if (page == TInventoryPage::ConsumingObjects) {
      CatalogueWindows().ShowObjectConsumers(id);
      return;
    }
    // Rows without an object of their own carry no positive id and open nothing.
    if (id <= 0) return;
    ComPtr<IPowerObject> object = FPIS->ObjectByID(id);
    if (!object || !object->ShowForm()) return;
    // The card stores through an object of its own: the row is read from
    // what was stored.
    object = FPIS->ObjectByID(id);
    if (object) RewriteRow(page, item, object.get());
  });
}

// Brings one row up to date with its stored object. The first switch returns for three pages
// before even the name is written; the second fills cells by caption, so the order of the columns
// does not matter. A Cast that fails leaves the row partly rewritten, and RunSafely in the caller
// shows the error.
void TInventoryForm::RewriteRow(TInventoryPage Page, QTreeWidgetItem* Item, IPowerObject* Object) {
  switch (Page) {
    case TInventoryPage::Equipment:
    case TInventoryPage::Query:
    case TInventoryPage::ConsumingObjects:
      return;
    default:
      break;
  }
  Item->setText(0, Object->Name());
  switch (Page) {
    case TInventoryPage::Nets:
    case TInventoryPage::Consumers:
      SetCell(Item, "Владелец", OwnersText(Object));
      break;
    case TInventoryPage::Stations: {
      const ComPtr<IPowerSubStation> station = Cast<IPowerSubStation>(Object);
      SetCell(Item, "Тип", station->StationTypeDesc());
      SetCell(Item, "Владелец", OwnersText(Object));
      SetCell(Item, "Инвентарный номер", Object->InventoryNumber());
      const ComPtr<IBaseAddress> address = station->Address();
      SetCell(Item, "Адрес", address ? address->FullView() : QString());
      SetCell(Item, "В проекте", YesNo(Object->IsDesigned()));
      break;
    }
    case TInventoryPage::Lines: {
      SetCell(Item, "Владелец", OwnersText(Object));
      SetCell(Item, "Инвентарный номер", Object->InventoryNumber());
      // Here the interface is optional: an object that is not a line keeps its new name, owner and
      // inventory number, and the remaining cells stay as they were.
      const ComPtr<IPowerLine> line = ComPtr<IPowerObject>(Object).As<IPowerLine>();
      if (!line) break;
      // Recomputed before the voltage and the kind of line are read for the cells below.
      line->RecomputeParams();
      SetCell(Item, "Unom", KVText(line->UnomValue()));
      const ComPtr<IAddress> address = line->Address();
      SetCell(Item, "Адрес", address ? address->FullView() : QString());
      static const char* const kLineTypes[] = {"Нет данных", "Воздушная", "Кабельная", "Преимущественно воздушная",
                                               "Преимущественно кабельная"};
      const int type = int(line->LineType());
      // A value outside 1 to 4 falls back to index 0: 2 gives "Кабельная", while 7 or -1 gives
      // "Нет данных".
      SetCell(Item, "Вид линии", QString::fromUtf8(kLineTypes[type >= 1 && type <= 4 ? type : 0]));
      SetCell(Item, "В проекте", YesNo(Object->IsDesigned()));
      break;
    }
    case TInventoryPage::Telemetry: {
      const ComPtr<ITelemetryObject> tele = ComPtr<IPowerObject>(Object).As<ITelemetryObject>();
      if (!tele) throw EIntfCastError(QStringLiteral("Interface not supported"));
      SetCell(Item, "Код SCADA", tele->OMVarName());
      SetCell(Item, "Код FDST", QString::number(tele->FDSTID()));
      SetCell(Item, "Размещение", Object->OwnerName());
      break;
    }
    case TInventoryPage::Defence: {
      const ComPtr<IPowerDefence> device = Cast<IPowerDefence>(Object);
      const int32_t protectedID = device->ProtectedObjectID();
      // A device without a protected object, or with one that is no longer found, gets an empty
      // cell rather than an error.
      const ComPtr<IPowerObject> protectedObject = protectedID > 0 ? FPIS->ObjectByID(protectedID) : ComPtr<IPowerObject>();
      SetCell(Item, "Защищаемый объект", protectedObject ? protectedObject->Name() : QString());
      SetCell(Item, "Тип устройства", device->DefenceType().Description);
      SetCell(Item, "Размещение", device->GetTopOwnerName());
      break;
    }
    case TInventoryPage::Meters: {
      const ComPtr<IPowerMeter> meter = Cast<IPowerMeter>(Object);
      const MeasurandTypeRecord measurand = meter->MeasurandType();
      SetCell(Item, "Марка", meter->ModelString());
      SetCell(Item, "Изм. хар-ка", measurand.Name + QStringLiteral(" (") + measurand.MeasureUnit + u')');
      SetCell(Item, "Класс точн.", QLocale::c().toString(meter->MeterType().AccurClass));
      // The parts of the placement are separated by a bar, which is shown as a space.
      SetCell(Item, "Размещение", Object->Placement().replace(u'|', u' '));
      break;
    }
    default:
      break;
  }
}

// ---- Delete ----

void TInventoryForm::DeleteButtonClick() {
  if (!FPIS) return;
  QList<QTreeWidgetItem*> rows = SelectedRows();
  bool yesToAll = false, cancelled = false;
  RunSafely([&] {
    // A declined row is dropped from the list and the next one is taken; Cancel ends the loop, and
    // the rows already deleted stay deleted.
    while (!rows.isEmpty() && !cancelled) {
      QTreeWidgetItem* item = rows.takeFirst();
      if (!DeleteObjectToTrash(item->data(0, kItemIdRole).toInt(), yesToAll, cancelled)) continue;
      // Rows below it (the lines tree) go with it.
      QSet<QTreeWidgetItem*> below;
      // The iterator goes down the tree in display order and stops at the first row whose parent
      // is not collected. For A with child B, grandchild C and a following sibling D, it collects
      // A, B and C and stops at D.
      for (QTreeWidgetItemIterator it(item); *it && (*it == item || below.contains((*it)->parent())); ++it)
        below.insert(*it);
      // Deleting an item destroys its children too. Selected rows among them must leave the list
      // first, or a later turn of the loop would use a destroyed item.
      rows.removeIf([&](QTreeWidgetItem* r) { return below.contains(r); });
      delete item;
    }
  });
  // Done after RunSafely, so the count is also right when the command was cancelled or failed
  // halfway. Only top-level rows are counted, and an empty list shows no text.
  if (FActiveView) {
    const int count = FActiveView->topLevelItemCount();
    FCountLabel->setText(count ? QStringLiteral("%1 шт.  ").arg(count) : QString());
  }
  UpdateActions();
}

// Returns true when the object was moved or deleted, which tells the caller to remove its row. An
// id that is not positive or finds no object gives false without a question.
bool TInventoryForm::DeleteObjectToTrash(int32_t ObjID, bool& YesToAll, bool& Cancelled) {
  Cancelled = false;
  const ComPtr<IPowerObject> object = ObjID > 0 ? FPIS->ObjectByID(ObjID) : ComPtr<IPowerObject>();
  if (!object) return false;
  // An object that already lies in the can, known by its owner id, is deleted as well: the first
  // deletion moves it there, the second removes it.
  const int32_t trash = FPIS->GetTrashCanID();
  // Without a trash can, and for the trash can itself, there is nowhere to
  // move the object to: it is deleted after the deletion's own question.
  if (trash <= 0 || object->Id() == trash || object->OwnerID() == trash) return FPIS->DeleteObject(object->Id(), false);
  if (!Confirmed(QStringLiteral("Произвести удаление объекта в корзину? "), YesToAll, Cancelled)) return false;
  // Moving to the can is a change of owner, and Post stores it.
  object->SetOwnerID(trash);
  object->Post();
  return true;
}

// ---- Change of type ----

void TInventoryForm::ActionConvertExecute() {
  if (!FPIS || !FActiveView) return;
  // The command works on two pages: lines change their line type, rows of the equipment page their
  // switch type. On other pages it does nothing.
  const bool lines = FActiveView == View(TInventoryPage::Lines);
  if (!lines && FActiveView != View(TInventoryPage::Equipment)) return;
  PowerObjectTypesConstants type = potUnknown;
  int32_t model = 0;
  bool cascade = false;
  // The new type is chosen once for the whole selection, before a row is touched; leaving this
  // dialog changes nothing.
  if (lines ? !SelectLineType(this, type, cascade) : !SelectSwitchType(this, type, model)) return;
  bool yesToAll = false, cancelled = false;
  RunSafely([&] {
    for (QTreeWidgetItem* item : SelectedRows()) {
      const int32_t id = item->data(0, kItemIdRole).toInt();
      if (lines) {
        // A row is repainted only when its object did change, so declined and unsuitable rows keep
        // their old type.
        if (ChangeLineTypeOf(id, type, cancelled, yesToAll, cascade)) {
          SetRowType(item, type);
          // The voltage shown follows from the new type through its voltage class; the object is
          // not read again.
          SetCell(item, "Unom", KVText(VoltageClassToKV(LineTypeToVoltageClass(type))));
        }
      } else if (ChangeSwitchTypeOf(id, type, cancelled, yesToAll, model)) {
        SetRowType(item, type);
      }
      // Cancel stops before the next row, and the rows already changed keep their new type.
      if (cancelled) break;
    }
  });
}

bool TInventoryForm::ChangeLineTypeOf(int32_t ObjID, PowerObjectTypesConstants NewType, bool& Cancelled, bool& YesToAll,
                                      bool Recursive) {
  // Cleared first, so an early return for an object that is no line cannot pass on an old Cancel.
  Cancelled = false;
  const ComPtr<IPowerObject> object = ObjID > 0 ? FPIS->ObjectByID(ObjID) : ComPtr<IPowerObject>();
  const ComPtr<IPowerLine> line = object ? object.As<IPowerLine>() : ComPtr<IPowerLine>();
  if (!line) return false;
  // With Recursive the question also names the nested lines and sections, as the one answer covers
  // them too.
  const QString question = QStringLiteral("Изменить тип Линии%1? ")
                               .arg(Recursive ? QStringLiteral(", вложенных Линий и Участков") : QString());
  if (!Confirmed(question, YesToAll, Cancelled)) return false;
  return line->ChangeLineType(NewType, Recursive);
}

bool TInventoryForm::ChangeSwitchTypeOf(int32_t ObjID, PowerObjectTypesConstants NewType, bool& Cancelled,
                                        bool& YesToAll, int32_t SwitchTypeID) {
  Cancelled = false;
  const ComPtr<IPowerObject> object = ObjID > 0 ? FPIS->ObjectByID(ObjID) : ComPtr<IPowerObject>();
  const ComPtr<IPowerCommonSwitch> breaker = object ? object.As<IPowerCommonSwitch>() : ComPtr<IPowerCommonSwitch>();
  // A selected row that is not a switch is passed over without a question, so a mixed selection on
  // the equipment page is allowed.
  if (!breaker) return false;
  if (!Confirmed(QStringLiteral("Изменить тип выключателя? "), YesToAll, Cancelled)) return false;
  return breaker->ChangeSwitchType(NewType, SwitchTypeID);
}

// ---- Map ----

ComPtr<IPowerObject> TInventoryForm::SelectedObject() const {
  // Takes the current row, not the selection: the map commands that use it work on one object even
  // when several rows are selected. Without a view, a row, a positive id or an information system
  // the result is null.
  const QTreeWidgetItem* item = FActiveView ? FActiveView->currentItem() : nullptr;
  const int32_t id = item ? item->data(0, kItemIdRole).toInt() : 0;
  return id > 0 && FPIS ? FPIS->ObjectByID(id) : ComPtr<IPowerObject>();
}

void TInventoryForm::FeatureFlashButtonClick() {
  RunSafely([&] {
    const ComPtr<IPowerObject> object = SelectedObject();
    // The message appears only when the object exists but FlashOnMap reports failure; with no
    // object the command does nothing.
    if (object && !object->FlashOnMap(true))
      ui::MessageBox(QStringLiteral("Изображение объекта не найдено"), QStringLiteral("Подсветить объект"), ui::MB_OK);
  });
}

void TInventoryForm::FlashVariantsBtnClick() {
  RunSafely([&] {
    if (const ComPtr<IPowerObject> object = SelectedObject())
      ShowMapFind(FPIS, nullptr, object->ObjectTypeID(), object->Id(), true, true);
  });
}

void TInventoryForm::PanButtonClick() {
  const ComPtr<host::IApplication> application = FPIS ? HostApplicationOf(FPIS) : ComPtr<host::IApplication>();
  if (!application) return;
  // Remembered before hiding, so that a window which was not visible is not brought up at the end.
  const bool shown = isVisible();
  hide();
  QWidget* main = application->MainWindow();
  if (main) main->activateWindow();
  // The host's map window takes the user's scrolling and zooming until the
  // small window below is closed.
  QDialog back(main);
  back.setObjectName(QStringLiteral("MapPanForm"));
  back.setWindowTitle(QStringLiteral("Прокрутка и масштабирование карты"));
  back.setWindowFlag(Qt::Tool);
  auto* layout = new QVBoxLayout(&back);
  layout->addWidget(new QLabel(QStringLiteral("Прокрутите и масштабируйте карту, затем вернитесь к ведомости."), &back));
  auto* button = new QPushButton(QStringLiteral("Вернуться к ведомости"), &back);
  button->setObjectName(QStringLiteral("BackButton"));
  layout->addWidget(button);
  connect(button, &QPushButton::clicked, &back, &QDialog::accept);
  // A local loop is used because QDialog::exec would make the small window modal and block the map
  // behind it. The method still waits here, which keeps the dialog on the stack alive.
  QEventLoop loop;
  // The finished signal comes with the button, with Esc and with closing the window, so each of
  // these ends the wait. It is connected before the window is shown.
  connect(&back, &QDialog::finished, &loop, &QEventLoop::quit);
  back.show();
  loop.exec();
  if (main) main->activateWindow();
  if (shown) show();
}

}  // namespace tavex
