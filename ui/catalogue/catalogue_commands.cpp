// The catalogue window's commands on the selected object: its works,
// measurements, defects, documents, reports, extra data and electric
// couplings, the XML exchange, and the map commands (flash, find, pan,
// marking the nodes with figures, binding to a figure).

#include "db/types/stored_kinds.h"
#include "ui/catalogue/object_data_form.h"

#include <QAction>
#include <QMenu>
#include <QFile>
#include <QToolBar>
#include <vector>

#include "core/log/log.h"
#include "db/services/database_services.h"
#include "objects/rows/rows.h"
#include "objects/model/simple_power_object.h"
#include "objects/typelib/interfaces.h"
#include "platform/automation/regular_file.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_services.h"
#include "plugin/map/feature_links.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/catalogue/defects_form.h"
#include "ui/catalogue/electric_coupls_form.h"
#include "ui/catalogue/extra_info_form.h"
#include "ui/catalogue/catalogue_nodes.h"
#include "ui/catalogue/measures_form.h"
#include "ui/catalogue/rebind_confirmation_form.h"
#include "ui/catalogue/work_plans_form.h"

namespace tavex {

using namespace catalogue;

namespace {

// Captions and patterns alternate between the bars. Both file dialogs below pass it through
// VclFilter first.
const QString kXmlFilter = QStringLiteral("Файлы XML|*.xml|Текстовые файлы|*.txt");

// A command's error is shown where the user gave the command; it must not
// leave through the event loop.
template <class F>
void Guarded(F&& Command) {
  // EAbort comes first, so an aborted command ends without a log entry or a message. Exceptions of
  // other families are not caught here.
  try {
    Command();
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    LogMessage(e.Message(), lpMain);
    ui::ShowError(e.Message());
  }
}

// The window made see-through for the length of a map command (a hidden
// modal window would end its modal loop).
class TSeeThrough {
 public:
  // The old opacity is read in the initialiser list, before the body sets it to 0. The destructor
  // puts it back on every way out, early returns and exceptions included.
  explicit TSeeThrough(QWidget& Window) : FWindow(Window), FOpacity(Window.windowOpacity()) { Window.setWindowOpacity(0); }
  ~TSeeThrough() { FWindow.setWindowOpacity(FOpacity); }
  // A copy would restore the opacity at the end of its own life, while the map command might still
  // be running.
  TSeeThrough(const TSeeThrough&) = delete;
  TSeeThrough& operator=(const TSeeThrough&) = delete;

 private:
  QWidget& FWindow;
  double FOpacity;
};

constexpr int kCancelBinding = ui::mrCancel;

}  // namespace

// A borrowed pointer to the object the card holds, or null without a card. It may be an object
// without a positive id, so commands that need one test Id() > 0 themselves.
IPowerObject* TObjectDataForm::CardObject() const { return FDataFrame ? FDataFrame->DataObj() : nullptr; }

// Looks the object up by id instead of taking the card's one. It is empty without a selection,
// without an info system, or for an id of 0 or less, and the commands then do nothing.
ComPtr<IPowerObject> TObjectDataForm::SelectedPowerObject() {
  if (!FSelectedObject || !FPIS || FSelectedObject->ID() <= 0) return {};
  return FPIS->ObjectByID(FSelectedObject->ID());
}

// Gives the named actions their texts, keys and handlers, then places the same actions in the main
// menu. The toolbar and the menus must exist under these names before it runs, because the results
// of findChild are used directly.
void TObjectDataForm::ConnectObjectCommands() {
  auto* bar = findChild<QToolBar*>(QStringLiteral("TreeBar"));
  // Made ahead of the loop below, which looks up each action by name, this one included.
  auto* import = new QAction(this);
  import->setObjectName(QStringLiteral("XmlImportAction"));
  bar->addAction(import);
  // A null Text leaves the action's text as it is, and an empty Key sets no shortcut.
  struct TCommand {
    const char* Name;
    const char* Text;
    QKeySequence Key;
    std::function<void()> Run;
  };
  const TCommand commands[] = {
      {"ObjectFlashAction", "Подсветить", QKeySequence(Qt::CTRL | Qt::Key_F), [this] { FlashSelected(); }},
      {"FlashVariantsAction", "Найти на карте...", QKeySequence(Qt::CTRL | Qt::Key_W), [this] { FindSelectedOnMap(); }},
      {"ObjectLinkAction", "Связать с фигурой", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { LinkSelectedToFigure(); }},
      {"MapPanAction", "Прокрутка карты", QKeySequence(Qt::CTRL | Qt::Key_A), [this] { PanMap(); }},
      {"ColorizeMapAction", "Выделять связанные с фигурами", {}, [this] { ColorizeMapActionExecute(); }},
      {"WorkPlansAction", "План работ...", QKeySequence(Qt::CTRL | Qt::Key_E), [this] { ShowCardWorks(0); }},
      {"WorkScheduleAction", "График работ...", {}, [this] { ShowCardWorks(1); }},
      {"WorkCurrentAction", "Текущие работы...", {}, [this] { ShowCardWorks(2); }},
      {"WorkRetardedAction", "Просроченные работы...", {}, [this] { ShowCardWorks(4); }},
      {"MeasuresAction", "Измерения...", {}, [this] {
         if (ComPtr<IPowerObject> o = SelectedPowerObject()) ShowMeasures(o);
       }},
      {"DefectsAction", "Неисправности...", {}, [this] {
         if (ComPtr<IPowerObject> o = SelectedPowerObject()) ShowDefects(o);
       }},
      {"ObjectDocumentsAction", "Общий список...", QKeySequence(Qt::CTRL | Qt::Key_D), [this] {
         IPowerObject* o = CardObject();
         // Documents are attached by way of the card's object, so an object without a positive id
         // is passed over.
         if (o && o->Id() > 0) InventoryWindows().ShowDocumentList(o->Documents().get());
       }},
      {"AddDocumentAction", "Добавить...", {}, [this] {
         IPowerObject* o = CardObject();
         if (o && o->Id() > 0) InventoryWindows().ShowDocuments(o, QString());
       }},
      {"ObjectReportsAction", "Отчёты по объекту...", {}, [this] {
    if (IPowerObject* o = CardObject()) ReportWindows().ShowObjectReports(FPIS.get(), o);
       }},
      {"ExtraInfoAction", "Дополнительная информация...", QKeySequence(Qt::CTRL | Qt::Key_I), [this] {
         IPowerObject* o = CardObject();
         if (!o || !ShowExtraInfo(ComPtr<IPowerObject>(o))) return;
         // Reached only when the extra data dialog reported a change. The card is marked modified,
         // and then its extra data is read again.
         FDataFrame->SetModified(true);
         FDataFrame->ReloadExtraData();
       }},
      {"ElectricCouplAction", nullptr, {}, [this] {
         if (IPowerObject* o = CardObject()) ShowElectricCoupls(ComPtr<IPowerObject>(o));
       }},
      {"XmlExportAction", "Экспорт в XML...", {}, [this] { ExportSelectedToXml(); }},
      {"XmlImportAction", "Импорт из XML...", {}, [this] { ImportXmlUnderSelected(); }},
  };
  for (const TCommand& c : commands) {
    QAction* a = Action(QString::fromLatin1(c.Name));
    if (c.Text) a->setText(QString::fromUtf8(c.Text));
    if (!c.Key.isEmpty()) {
      a->setShortcut(c.Key);
      a->setShortcutContext(Qt::WindowShortcut);
    }
    // The handler copies c.Run, because the commands array is local and gone by the time an action
    // is triggered.
    connect(a, &QAction::triggered, this, [run = c.Run] { Guarded(run); });
  }
  // This action has no text in the table, so the tooltip is what names it.
  Action(QStringLiteral("ElectricCouplAction"))->setToolTip(QStringLiteral("Электрические связи"));

  // The main menu holds the toolbar's own actions: one command and one
  // enabled state, from whichever the user reaches for (null: a separator).
  struct TMenuItems {
    const char* Menu;
    std::vector<const char*> Actions;
  };
  const TMenuItems menus[] = {
      {"ObjectMenu",
       {nullptr, "UpLevelAction", "MoveUpAction", "MoveDownAction", nullptr, "ObjectDeleteAction", "ExtraInfoAction",
        "ElectricCouplAction", nullptr, "XmlExportAction", "XmlImportAction", nullptr, "AutoSaveAction",
        "ObjectSecurityAction"}},
      {"WorksMenu", {"WorkPlansAction", "WorkScheduleAction", "WorkCurrentAction", "WorkRetardedAction"}},
      {"DocumentsMenu", {"ObjectDocumentsAction", "AddDocumentAction"}},
      {"MeasuresMenu", {"MeasuresAction"}},
      {"DefectsMenu", {"DefectsAction"}},
      {"ReportsMenu", {"ObjectReportsAction"}},
      {"MapMenu", {"ObjectFlashAction", "FlashVariantsAction", "MapPanAction", "ObjectLinkAction", nullptr,
                   "ColorizeMapAction"}},
  };
  // Items are appended in the order listed, so the order in the table is the order the user sees.
  for (const TMenuItems& m : menus) {
    auto* menu = findChild<QMenu*>(QString::fromLatin1(m.Menu));
    for (const char* name : m.Actions) {
      if (name)
        menu->addAction(Action(QString::fromLatin1(name)));
      else
        menu->addSeparator();
    }
  }
}

void TObjectDataForm::ShowCardWorks(int Page) {
  IPowerObject* o = CardObject();
  if (!o) return;
  // The ComPtr holds its own reference, so the object stays alive while the window is open even if
  // the card lets go of it.
  ShowWorkPlans(ComPtr<IPowerObject>(o), Page);
  // Only page 0 is followed by a reload of the card. FDataFrame is tested again, because the card
  // may have changed while the window was open.
  if (Page == 0 && FDataFrame) FDataFrame->ReloadFrame();
}

void TObjectDataForm::ExportSelectedToXml() {
  ComPtr<IPowerObject> o = SelectedPowerObject();
  if (!o) return;
  const QString name = o->Name();
  ui::TFileDialogOptions options;
  options.Caption = QStringLiteral("Сохранить XML-описание объекта ") + name;
  options.Filter = ui::VclFilter(kXmlFilter);
  options.DefaultSuffix = QStringLiteral("xml");
  // A slash would be taken as a folder separator, so a name like "6/10" is offered as "6_10". The
  // caption keeps the real name.
  options.FileName = QString(name).replace(QLatin1Char('/'), QLatin1Char('_'));
  const QString file = ui::SaveFileName(options);
  // An empty name means the user cancelled the dialog.
  if (file.isEmpty()) return;
  // The object writes the document in the encoding its declaration names.
  o->ExportXML(file);
}

void TObjectDataForm::ImportXmlUnderSelected() {
  ui::TFileDialogOptions options;
  options.Caption = QStringLiteral("Импортировать XML-описание объектов");
  options.Filter = ui::VclFilter(kXmlFilter);
  const QString file = ui::OpenFileName(options);
  if (file.isEmpty()) return;
  // The file goes as it is: the reader decides its encoding (byte-order
  // mark, declaration, UTF-8, else the Cyrillic code page of older files).
  std::unique_ptr<TFileStream> in = OpenRegularFileForReading(file);
  // May be empty when no stored object is selected; ImportXML is then given null as the target.
  ComPtr<IPowerObject> selected = SelectedPowerObject();
  const int written = InventoryWindows().ImportXML(*in, FPIS.get(), selected.get());
  // A negative result ends the command without touching the tree. Zero goes on: the tree is read
  // again and the message says that nothing was written.
  if (written < 0) return;  // the user was told why
  // What the import wrote shows in the tree at once, where the user was,
  // and the user hears how much it was.
  const QList<int32_t> path = NodePath(FObjTreeView->currentItem());
  // The path was taken beforehand as numbers, not item pointers, so it can still be followed once
  // the tree has been filled anew.
  InitObjTree();
  RestoreTreePath(path);
  ui::MessageDlg(written > 0 ? QStringLiteral("Импорт из XML завершен: записано объектов: %1.").arg(written)
                             : QStringLiteral("Импорт из XML завершен: ни один объект не записан (подробности в журнале)."),
                 ui::mtInformation, ui::mbOKOnly);
}

// ---- Map commands ----

void TObjectDataForm::FlashSelected() {
  if (!FSelectedObject) return;
  bool found = false;
  {
    // The inner block ends before the message below, so the window is visible again by the time
    // the user has to answer. A selection with no stored object leaves found false and gets the
    // same message.
    TSeeThrough seeThrough(*this);
    if (ComPtr<IPowerObject> o = SelectedPowerObject()) found = o->FlashOnMap(true);
  }
  if (!found)
    ui::MessageDlg(QStringLiteral("Изображение объекта не найдено"), ui::mtInformation, ui::mbOKOnly,
                   QStringLiteral("Подсветить объект"));
}

void TObjectDataForm::FindSelectedOnMap() {
  if (!FSelectedObject) return;
  // Only the type and the id are passed, so the object itself is not fetched here.
  InventoryWindows().ShowFindOnMap(FPIS.get(), nullptr, FSelectedObject->ObjectTypeID(),
                                   FSelectedObject->ID());
}

void TObjectDataForm::PanMap() {
  if (!CurrentMapEditor) return;
  ComPtr<host::IMapContainer> container = CurrentMapEditor->MapContainer();
  if (!container) return;
  // Created after the two early returns, so the window does not blink when there is no map to
  // move. It lasts until after the redraw.
  TSeeThrough seeThrough(*this);
  container->PanAndZoom();
  container->Redraw();
}

// Marks the tree nodes whose objects have a figure on the map. It runs in three passes: collect
// the nodes, find the linked ids, then set the overlays.
void TObjectDataForm::ColorizeMapActionExecute() {
  const bool on = FColorizeMapAction->isChecked();
  FPIS->SetMarkObjectsInTree(on);
  if (!on) return;
  ui::THourglass hourglass;
  // The nodes that stand for stored objects (folders hold a type code), and
  // their rows in one read; the figures are looked up on the map.
  QList<QTreeWidgetItem*> nodes;
  QStringList ids;
  for (QTreeWidgetItemIterator it(FObjTreeView); *it; ++it) {
    QTreeWidgetItem* node = *it;
    // Overlay -2 is kept and any other is reset to 0. Nodes with -2 are also left out of the
    // lookup, so the last pass cannot overwrite them.
    SetNodeOverlay(node, NodeOverlay(node) == -2 ? -2 : 0);
    if (NodeData(node) > 0 && NodeOverlay(node) != -2 && !IsFolderImage(NodeImage(node)) && !IsPlaceholder(node)) {
      nodes << node;
      ids << QString::number(NodeData(node));
    }
  }
  QSet<int32_t> linked;
  // With no ids the list would be "IN ()", which is not valid SQL.
  if (!ids.isEmpty()) {
    TRowsQuery q;
    TQueryGuard close{q};
    // The ids are integers turned into text, so nodes 12 and 15 give "IN (12,15)". An object shown
    // by two nodes appears twice in the list, which does not change the result.
    OpenRows(q, QStringLiteral("SELECT Код_объекта, Код_типа_объекта, GUID FROM Объект WHERE Код_объекта IN (") +
                    ids.join(QLatin1Char(',')) + QLatin1Char(')'));
    for (q.First(); !q.Eof(); q.Next()) {
      TGUID guid;
      // A row whose GUID cannot be read is skipped, so its node ends with overlay 0 like an
      // unlinked one.
      if (!TryStringToGUID(q.Fields(2).AsString(), guid)) continue;
      // A temporary object filled from the row is enough for the figure lookup and saves fetching
      // every object by its id.
      TSimplePowerObject object(q.Fields(0).AsInteger(), RowObjectKind(q.Fields(1).AsInteger()), 0, 0, QString(), guid);
      object.SetInfoSystem(FPIS);
      ComPtr<host::IFeature> feature;
      GetObjectFeature(FPIS.get(), object, feature);
      if (feature) linked.insert(object.ID());
    }
  }
  // Each collected node gets a definite mark, 1 or 0, looked up by id, so two nodes of one object
  // agree.
  for (QTreeWidgetItem* node : nodes) SetNodeOverlay(node, linked.contains(NodeData(node)) ? 1 : 0);
  FObjTreeView->viewport()->update();
}

// Returns the closest figure around Point that may stand for ObjectType, together with its layer.
// Both are empty when an argument or the map is missing or nothing fits, so callers test Feature.
TObjectDataForm::TNearestFigure TObjectDataForm::FindNearestFigure(IMapSettings* Settings, host::IModelPoint* Point,
                                                                   PowerObjectTypesConstants ObjectType) {
  TNearestFigure best;
  if (!Settings || !Point || !CurrentMapEditor) return best;
  ComPtr<host::IMap> map = CurrentMapEditor->Map();
  if (!map) return best;
  // Close to the largest double, so the first suitable figure is taken whatever its distance.
  double bestDistance = 1.7e308;
  for (int32_t i = 0, n = Settings->LayerCount(); i < n; ++i) {
    ComPtr<ILayerSetting> setting = Settings->LayerSettings(i);
    // A layer is searched only if its setting takes the object type, the map has it as a feature
    // layer, and it is not locked for editing, since the link is later written to it.
    if (!setting || !setting->SupportsObjectType(ObjectKindNumber(ObjectType))) continue;
    ComPtr<host::ILayer> found = map->LayerBySeqID(setting->SeqID());
    ComPtr<host::IFeatureLayer> layer = found ? found.As<host::IFeatureLayer>() : nullptr;
    if (!layer || IsLayerEditLocked(layer.get())) continue;
    const std::vector<ComPtr<host::IFeature>> near = layer->FeaturesNear(Point, Settings->MapDelta());
    // Goes from the last figure to the first, and the comparison below is strict, so in a tie the
    // later one wins. With A and B both at distance 0 in that order, B is met first and A does not
    // replace it.
    for (auto it = near.rbegin(); it != near.rend(); ++it) {
      const ComPtr<host::IFeature>& f = *it;
      double distance = 0;
      // On a layer of kind 5 the drawing item measures its own distance; a figure whose item
      // cannot do that is skipped.
      if (layer->Kind() == 5) {
        ComPtr<IDispatch> item = f->DrawingItem();
        ComPtr<host::IItemDistance> measure = item ? item.As<host::IItemDistance>() : nullptr;
        if (!measure) continue;
        distance = measure->Distance(Point);
      } else {
        distance = layer->Distance(f.get(), Point);
      }
      // The layer's support for the type is not enough: the figure's own definition must support
      // it as well.
      ComPtr<IFeatureSetting> kind = setting->SettingByDefID(f->DefID());
      if (kind && kind->SupportsObjectType(ObjectKindNumber(ObjectType)) && distance < bestDistance) {
        bestDistance = distance;
        best.Feature = f;
        best.Layer = layer;
      }
    }
  }
  return best;
}

namespace {

// Clears a figure's link in its attribute table ("ID" too on a layer of
// kind 2).
void ClearFeatureLink(host::IFeature* Feature) {
  ComPtr<host::IShapeFile> table = GetFeatureShapeFile(Feature);
  if (!table) return;
  // Both fields are changed between one Edit and one Post. A field the table lacks is simply
  // passed over.
  table->Edit();
  if (ComPtr<host::IField> link = table->FieldByName(QStringLiteral("_Link"))) link->SetText(QString());
  ComPtr<host::ILayer> layer = Feature->Layer();
  if (layer && layer->Kind() == 2)
    if (ComPtr<host::IField> id = table->FieldByName(QStringLiteral("ID"))) id->SetText(QString());
  table->Post();
}

}  // namespace

// Asks all its questions first and changes figures only at the end, so cancelling on the way
// leaves both the old and the new figure's link as they were.
void TObjectDataForm::LinkSelectedToFigure() {
  if (!FSelectedObject || !CurrentMapEditor) return;
  ComPtr<host::IMapContainer> container = CurrentMapEditor->MapContainer();
  TSeeThrough seeThrough(*this);
  // Redraws the map on every way out. Locals are destroyed in reverse order, so this runs while
  // the window is still see-through and the container is still held.
  struct TRedraw {
    host::IMapContainer* Container;
    ~TRedraw() {
      if (Container) Container->Redraw();
    }
  } redraw{container.get()};
  ComPtr<host::IFeature> oldFeature;
  GetObjectFeature(FPIS.get(), *FSelectedObject, oldFeature);
  // The old figure's link is cleared only together with the new binding,
  // once every question was answered.
  bool clearOld = false;
  if (oldFeature) {
    ComPtr<host::ILayer> oldLayer = oldFeature->Layer();
    ComPtr<host::IFeatureLayer> oldFeatureLayer = oldLayer ? oldLayer.As<host::IFeatureLayer>() : nullptr;
    // The question is asked only if the old layer can be edited. Otherwise clearOld stays false
    // and the old figure keeps its link.
    if (oldFeatureLayer && !IsLayerEditLocked(oldFeatureLayer.get())) {
      const int answer = ConfirmObjectRebind();
      // 0 ends the command and 1 clears the old link later on; any other answer binds the new
      // figure and keeps the old link.
      if (answer == 0) return;
      clearOld = answer == 1;
    }
  }
  ComPtr<host::IModelPoint> point = container ? container->CurrentPoint() : nullptr;
  if (!point) return;
  ComPtr<IMapSettings> settings = FPIS->ActiveMapSettings();
  // Null settings give an empty result, and the command ends at the next test. That is why
  // settings can be used without a test further down.
  const TNearestFigure found = FindNearestFigure(settings.get(), point.get(), FSelectedObject->ObjectTypeID());
  if (!found.Feature) {
    ui::MessageDlg(QStringLiteral("Ничего не выбрано"), ui::mtInformation, ui::mbOKOnly);
    return;
  }
  ComPtr<IPowerObject> bound;
  GetFeatureObject(FPIS.get(), found.Feature.get(), bound);
  // Picking the figure that already belongs to this object needs no confirmation; one bound to
  // another object does.
  if (bound && bound->Id() != FSelectedObject->ID() && !DictionaryWindows().ConfirmRebindFigure(bound.get())) return;
  ComPtr<ILayerSetting> layerSetting = settings->SettingBySeqID(found.Layer->SeqID());
  if (layerSetting) {
    // In the mode for existing objects only, a layer of designed objects is refused outright,
    // before the status question.
    if (FPIS->UseExistingObjectsOnly() && layerSetting->IsDesignedLayer()) {
      ui::MessageDlg(QStringLiteral("Невозможно связать объект с фигурой из слоя проектируемых объектов,\nсистема "
                                    "работает в режиме \"только существующие объекты\""),
                     ui::mtError, ui::mbOKOnly);
      return;
    }
    // The visible box may show a status that is not saved yet, so it takes precedence over the
    // object's own.
    const bool designed = FIsDesignedBox->isVisible() ? FIsDesignedBox->isChecked() : FSelectedObject->IsDesigned();
    // Object and layer disagree. Yes changes the object's status to the layer's, No binds without
    // changing it, and Cancel ends the command.
    if (designed != layerSetting->IsDesignedLayer()) {
      const QString cancelTail = QStringLiteral("\"Отмена\" чтобы отменить процедуру связывания фигуры с объектом");
      const QString first =
          designed ? QStringLiteral("Проектируемый объект будет связан с фигурой из слоя существующих объектов. \n"
                                    "Нажмите \"Да\" чтобы пометить объект как существующий, \n")
                   : QStringLiteral("Существующий объект будет связан с фигурой из слоя проектируемых объектов. \n"
                                    "Нажмите \"Да\" чтобы пометить объект как проектируемый, \n");
      const int answer = ui::MessageDlg(first + QStringLiteral("\"Нет\" чтобы оставить статус объекта без изменений и \n") +
                                            cancelTail,
                                        ui::mtConfirmation, ui::mbYesNoCancel);
      if (answer == kCancelBinding) return;
      if (answer == ui::mrYes) {
        if (FIsDesignedBox->isVisible()) {
          // With the box in view the change is made there, and this branch does not post the
          // object.
          FIsDesignedBox->setChecked(!designed);
        } else {
          const QString second =
              designed ? QStringLiteral("При снятии у объекта статуса \"Проектируемый\" \nэтот статус будет также снят у "
                                        "всех родительских объектов.\n")
                       : QStringLiteral("При выставлении у объекта статуса \"Проектируемый\" \nэтот статус будет также "
                                        "выставлен у всех дочерних объектов.\n");
          const int confirm = ui::MessageDlg(
              second + QStringLiteral("Нажмите \"Да\" чтобы продолжить изменение статуса объекта, \n\"Нет\" чтобы "
                                      "оставить статус объекта без изменений и \n") +
                  cancelTail,
              ui::mtConfirmation, ui::mbYesNoCancel);
          if (confirm == kCancelBinding) return;
          // No at this second question keeps the status but still goes on to bind the figure.
          if (confirm == ui::mrYes) {
            FSelectedObject->SetIsDesigned(!designed);
            FSelectedObject->Post();
            QTreeWidgetItem* node = FObjTreeView->currentItem();
            // The tree marks follow the rule told to the user: removing the designed status goes
            // up to the parents, and setting it goes down to the children.
            if (designed)
              UnmarkDesignedUpwards(node);
            else
              MarkDesignedDownwards(node);
          }
        }
      }
    }
  }
  // If the user picked the old figure again, it is not cleared. On a layer of kind 2 that would
  // also empty "ID", which the code below does not fill in again.
  if (clearOld && oldFeature && oldFeature.get() != found.Feature.get()) ClearFeatureLink(oldFeature.get());
  ComPtr<host::IShapeFile> table = GetFeatureShapeFile(found.Feature.get());
  if (table) {
    table->Edit();
    // The link is the object's GUID as text, not its numeric id.
    if (ComPtr<host::IField> link = table->FieldByName(QStringLiteral("_Link")))
      link->SetText(GUIDToString(FSelectedObject->GUID()));
    table->Post();
  }
  // The same overlay that ColorizeMapActionExecute gives to linked nodes, so the tree shows the
  // binding without another search.
  if (QTreeWidgetItem* node = FObjTreeView->currentItem()) SetNodeOverlay(node, 1);
  if (container) container->ShowFeature(found.Layer.get(), found.Feature.get());
}

}  // namespace tavex
