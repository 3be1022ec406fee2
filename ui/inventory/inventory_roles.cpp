// The four roles of the inventory window and the services table entries
// that reach them.

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

#include "controls/edits/text_edits.h"
#include "core/images/tavex_images.h"
#include "db/services/database_services.h"
#include "db/types/stored_kinds.h"
#include "objects/rows/rows.h"
#include "objects/typelib/consumers_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "platform/data/dataset.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/plugin_module.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/inventory/inventory_form.h"

namespace tavex {

namespace {

// Called for the browser role alone; the picker and the two result roles open without it. The
// names must match the object names given by the page builders, since findChild returns null for
// an unknown one.
void FillBrowserCombos(TInventoryForm& Form) {
  auto combo = [&](const char* Name) { return Form.findChild<QComboBox*>(QString::fromLatin1(Name)); };
  FillComboByDict(combo("StationTypeBox"), pdSubstationType);
  FillComboByDict(combo("LinesUnomBox"), pdUnomIDClass, QString(), QStringLiteral("Значение ASC"));
  FillCombo(combo("QueryTypeEdit"), QStringLiteral("Справочник_типов_объектов"), QStringLiteral("Код_типа_объекта"),
            QStringLiteral("Имя_папки"));
  FillComboByDict(combo("MeterUnomBox"), pdUnomIDClass, QString(), QStringLiteral("Значение ASC"));
  // The subquery keeps the characteristics that at least one meter uses. If the dictionary holds
  // codes 1, 2 and 3 and the meters refer to 1 and 3, code 2 is not offered.
  FillCombo(combo("MeterBehaviorBox"), QStringLiteral("Справочник_измеряемых_характеристик"),
            QStringLiteral("Код_измеряемой_характеристики"), QStringLiteral("Величина;Единица_измерения"),
            QStringLiteral("Код_измеряемой_характеристики in (SELECT DISTINCT Код_измеряемой_характеристики FROM "
                           "Измерительный_прибор)"));
}

IPowerInfoSystem* TheInfoSystem() {
  TPowerInfoSystem* info = PowerInfoSystemInstance();
  // Throwing here spares the caller a null check: the result is passed straight to the form's
  // constructor.
  if (!info) throw Exception(QStringLiteral("Информационная система не создана"));
  return info;
}

}  // namespace

void ShowInventoryBrowser(IPowerInfoSystem* PIS) {
  // The form lives on the stack, so it and its pages are gone once the modal call returns. The
  // boxes are filled before the first page is shown.
  TInventoryForm form(PIS, ui::MainForm());
  FillBrowserCombos(form);
  form.ShowPage(TInventoryPage::Nets);
  ui::ShowModal(form);
}

int32_t SelectObjectFromInventory(const QList<int32_t>& ObjTypes, IPowerInfoSystem* PIS) {
  TInventoryForm form(PIS ? PIS : TheInfoSystem(), ui::MainForm());
  // Stays 0 when the registry key cannot be opened or holds no such value. The value is asked for
  // only after the key has opened, and the inner block releases the registry before the dialog
  // starts.
  int32_t owner = 0;
  {
    TRegistry registry;
    if (registry.OpenKeyReadOnly(QStringLiteral("Software\\TavexSoft\\TavexPower\\Invent")) &&
        registry.ValueExists(QStringLiteral("Owner")))
      owner = registry.ReadInteger(QStringLiteral("Owner"));
  }
  form.SetAsOwner(owner);
  form.SetupPicker(ObjTypes);
  // The result is read from the form after the dialog closes, so it has to be taken while the form
  // still exists.
  return form.PickerResult(ui::ShowModal(form));
}

void TInventoryForm::FillQueryResult(TDataSet& Query, const QString& GUIDField) {
  // Leaves the query page as the sole visible one, because the rows come from a ready dataset and
  // not from a search on the other pages.
  for (int i = 0; i < kInventoryPageCount; ++i)
    if (TInventoryPage(i) != TInventoryPage::Query) HidePage(TInventoryPage(i));
  ShowPage(TInventoryPage::Query);
  QTreeWidget* view = View(TInventoryPage::Query);
  view->clear();
  QStringList captions;
  QList<int> widths;
  const QFontMetrics metrics(view->font());
  for (int i = 0; i < Query.FieldCount(); ++i) {
    captions << Query.Fields(i).DisplayName();
    // The column fits its caption plus 12 pixels: a caption 80 pixels wide gives 92. The cell
    // texts are not measured.
    widths << metrics.horizontalAdvance(captions.last()) + 12;
  }
  // Labels come before widths, because setHeaderLabels adds the columns that are lacking when the
  // dataset has more fields than the page had columns.
  view->setHeaderLabels(captions);
  for (int i = 0; i < widths.size(); ++i) view->setColumnWidth(i, widths[i]);
  TRowsQuery lookup;
  // The walk moves the caller's own dataset and leaves it at its end. Each row runs one lookup in
  // the database, reusing the same query object.
  for (Query.First(); !Query.Eof(); Query.Next()) {
    auto* item = new QTreeWidgetItem(view);
    for (int i = 0; i < Query.FieldCount(); ++i) item->setText(i, Query.Fields(i).AsString());
    // Defaults for a row whose GUID matches no object: it is still listed, with id 0, image -1 and
    // no type. A match below overwrites them.
    item->setData(0, kItemIdRole, 0);
    item->setData(0, kItemImageRole, -1);
    const QString guid = Query.FieldByName(GUIDField).AsString();
    {
      // Declared before the rows are opened, so the lookup is closed at the end of the block, on
      // an exception too, and is ready for the next GUID.
      TQueryGuard close{lookup};
      OpenRows(lookup, QStringLiteral("SELECT Код_объекта, Код_типа_объекта \r\nFROM Объект WHERE GUID = :GUID"),
               {{QStringLiteral("GUID"), guid}});
      if (!lookup.IsEmpty()) {
        lookup.First();
        const PowerObjectTypesConstants type = RowObjectKind(lookup.Fields(1).AsInteger());
        item->setData(0, kItemIdRole, lookup.Fields(0).AsInteger());
        item->setData(0, kItemTypeRole, ObjectKindNumber(type));
        item->setData(0, kItemImageRole, GetObjectTypeImageIndex(type));
        item->setIcon(0, InventoryImageIcon(GetObjectTypeImageIndex(type)));
      }
    }
  }
  PageShown(int(TInventoryPage::Query));
}

void TInventoryForm::FillConsumers(const QList<QPair<QString, int32_t>>& Entries) {
  setWindowTitle(QStringLiteral("Ведомость энергопринимающих устройств"));
  for (int i = 0; i < kInventoryPageCount; ++i)
    if (TInventoryPage(i) != TInventoryPage::Consumers) HidePage(TInventoryPage(i));
  ShowPage(TInventoryPage::Consumers);
  QTreeWidget* view = View(TInventoryPage::Consumers);
  view->clear();
  for (const auto& [guid, objectID] : Entries) {
    // An unknown GUID or an object that is not a consumer both end in an empty pointer, so one
    // check below covers the two.
    const ComPtr<IPowerObject> found = FPIS->ObjectByGUID(guid);
    const ComPtr<IPowerConsumer> consumer = found ? found.As<IPowerConsumer>() : ComPtr<IPowerConsumer>();
    const ComPtr<IPowerObject> object = objectID > 0 ? FPIS->ObjectByID(objectID) : ComPtr<IPowerObject>();
    // An entry needs both its consumer and its object. One with a valid GUID but object id 0 is
    // dropped without a message, so the list can be shorter than Entries.
    if (!consumer || !object) continue;
    auto* item = new QTreeWidgetItem(view);
    item->setText(0, consumer->Name());
    const ComPtr<IPowerObjectOwnerSet> owners = consumer->Owners();
    item->setText(1, owners ? owners->StringList() : QString());
    item->setText(2, object->GetTopOwnerName() + u' ' + object->Name());
    // The row stands for the consumer, not for the object that came with it in the entry.
    item->setData(0, kItemIdRole, consumer->Id());
    item->setData(0, kItemTypeRole, ObjectKindNumber(potConsumer));
    item->setData(0, kItemImageRole, 2368);
    item->setIcon(0, InventoryImageIcon(2368));
  }
  // The rows come from Entries and not from the page's filters, so the refresh action and the
  // fields below are turned off.
  for (const char* name : {"ActionRefresh"})
    if (QAction* a = Action(QString::fromLatin1(name))) a->setEnabled(false);
  for (const char* name : {"ConsumerNetsBox", "ConsumerOwnersEdit", "ConsumerFeederBox"})
    if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name))) w->setEnabled(false);
  PageShown(int(TInventoryPage::Consumers));
}

void ShowQueryResultInInventory(IPowerInfoSystem* PIS, TDataSet& Query, const QString& GUIDField) {
  // PIS is passed on as given; unlike the picker, this role has no fallback to the global
  // information system.
  TInventoryForm form(PIS, ui::MainForm());
  form.FillQueryResult(Query, GUIDField);
  ui::ShowModal(form);
}

void ShowConsumersInInventory(IPowerInfoSystem* PIS, const QList<QPair<QString, int32_t>>& Entries) {
  TInventoryForm form(PIS, ui::MainForm());
  form.FillConsumers(Entries);
  ui::ShowModal(form);
}

}  // namespace tavex
