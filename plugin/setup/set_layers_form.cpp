/*
 * Lets the user match the figure types of a map layer with the object types of the database.
 * Choosing a layer rebuilds the figure tree, choosing a figure type ticks its object types, and a
 * changed tick goes straight into the live map settings. OK therefore only has to write those
 * settings to the map, while any other way of closing reads them back from the map to undo the
 * edits. While lists are filled from code, FFilling mutes the handlers, so the filling methods are
 * followed by an explicit refresh. ShowSetLayersForm sets PIS, AMS and Map before it fills
 * anything.
 */
#include "plugin/setup/set_layers_form.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "core/storage/storage.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_codes.h"
#include "platform/data/dataset.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/map_settings.h"
#include "plugin/core/power_info_system.h"
#include "plugin/helptopics/help_routing.h"
#include "plugin/setup/use_map_form.h"

namespace tavex {

namespace {

// Holds the number a row stands for: a layer's SeqID in the selector, a definition ID in the
// figure tree, a type number in the object list. It equals the default role of
// QComboBox::itemData, so the selector reads it without naming a role.
constexpr int kDataRole = Qt::UserRole;
// Holds the image number, which also drives logic: the kind of a layer, whether a node is a
// folder, and whether the object list is active.
constexpr int kImageRole = Qt::UserRole + 1;

constexpr int32_t kConnectingLineImage = 1289;
constexpr int32_t kGroupingsImage = 1152;
constexpr int32_t kFolderClosedImage = 476;
constexpr int32_t kFolderOpenImage = 477;
// The three figure types of a three-geometry layer: 1, 2 and 3 times 2^28.
constexpr int32_t kThreeGeometryStep = 268435456;

// Sought in the folder of the module that PIS reports, see OfferAutomaticSetup.
const QString kAutoSetupFile = QStringLiteral("Настройка темы Электрические сети.cfg");
const QString kFileFilter = QStringLiteral("Настройка конфигурации|*.cfg|Все файлы|*.*");

QIcon ImageIcon(int32_t Image) {
  // Built on the first call and then shared by all icons of the form.
  static TTavexSmallImages images;
  return images.Icon(Image);
}

}  // namespace

// Returns the image that stands for the layer's kind, or -1 for a null layer and for a kind not
// recognised here. LayerSelectorChange later switches on this number to decide which figure types
// to list.
int32_t LayerKindImage(host::ILayer* Layer) {
  if (!Layer) return -1;
  ComPtr<host::ILayer> layer(Layer);
  int32_t image = -1;
  const bool linked = bool(layer.As<host::ILinkedLayer>());
  const bool three = bool(layer.As<host::IThreeGeometryLayer>());
  if (linked) image = kLayerImageLinked;
  // Tested after the linked case, so a layer that offers both interfaces counts as three-geometry.
  if (three) image = kLayerImageThreeGeometry;
  // Linked and three-geometry layers are not shape-file layers.
  if (!linked && !three) {
    if (ComPtr<host::IFeatureLayer> vector = layer.As<host::IFeatureLayer>()) {
      if (ComPtr<host::IShapeFile> shapes = vector->ShapeFile()) {
        // These are the shapefile type codes: the plain, Z and M variants of a shape share the
        // last digit, so 3, 13 and 23 are all polylines. Other codes, such as 8 for multipoint,
        // keep -1.
        switch (shapes->ShapeType()) {
          case 1: case 11: case 21: image = kLayerImagePoints; break;
          case 3: case 13: case 23: image = kLayerImageLines; break;
          case 5: case 15: case 25: image = kLayerImagePolygons; break;
          default: break;
        }
      }
    }
  }
  return image;
}

// ---- TLayerSelector ----

int TLayerSelector::PopupWidth() const {
  const QFontMetrics metrics(font());
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
  // Leaves 30 pixels beyond the longest caption, and room for a scroll bar only when there are
  // more rows than the popup shows at once. With a longest caption of 200 and a box of 150 the
  // list becomes 230 wide; it never gets narrower than the box.
  int width = widest + 30;
  if (count() > maxVisibleItems()) width += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return std::max(width, this->width());
}

void TLayerSelector::showPopup() {
  // Measured anew at each opening, so names added since the last one count, and set before the
  // base call lays out the popup.
  view()->setMinimumWidth(PopupWidth());
  QComboBox::showPopup();
}

// ---- TSetLayersForm ----

TSetLayersForm::TSetLayersForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SetLayersForm"));
  setWindowTitle(QStringLiteral("Настройка слоев"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  resize(560, 420);

  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  auto* layersPage = new QWidget;
  layersPage->setObjectName(QStringLiteral("LayersSheet"));
  auto* typesPage = new QWidget;
  typesPage->setObjectName(QStringLiteral("TypesSheet"));
  auto* typesLayout = new QVBoxLayout(typesPage);
  typesLayout->addWidget(new QLabel(QStringLiteral("Временно недоступно"), typesPage));
  PageControl->addTab(layersPage, QStringLiteral("По слоям"));
  PageControl->addTab(typesPage, QStringLiteral("По типам объектов"));
  // The second page carries just a notice, so its tab stays hidden.
  PageControl->setTabVisible(1, false);

  LayerSelector = new TLayerSelector(layersPage);
  LayerSelector->setObjectName(QStringLiteral("LayerSelector"));
  LayerSelector->setEditable(false);
  auto* layerLabel = new QLabel(QStringLiteral("Слой:"), layersPage);
  layerLabel->setBuddy(LayerSelector);

  Splitter = new QSplitter(Qt::Horizontal, layersPage);
  Splitter->setObjectName(QStringLiteral("Splitter1"));
  Panel2 = new QWidget(Splitter);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* featureLabel = new QLabel(QStringLiteral("Типы фигур слоя:"), Panel2);
  FeatureList = new QTreeWidget(Panel2);
  FeatureList->setObjectName(QStringLiteral("FeatureList"));
  FeatureList->setHeaderHidden(true);
  auto* panel2Layout = new QVBoxLayout(Panel2);
  panel2Layout->setContentsMargins(0, 0, 0, 0);
  panel2Layout->addWidget(featureLabel);
  panel2Layout->addWidget(FeatureList);
  auto* panel3 = new QWidget(Splitter);
  panel3->setObjectName(QStringLiteral("Panel3"));
  panel3->setMinimumWidth(167);
  auto* objectsLabel = new QLabel(QStringLiteral("Соответствующие типы объектов:"), panel3);
  ObjectsList = new QListWidget(panel3);
  ObjectsList->setObjectName(QStringLiteral("ObjectsList"));
  auto* panel3Layout = new QVBoxLayout(panel3);
  panel3Layout->setContentsMargins(0, 0, 0, 0);
  panel3Layout->addWidget(objectsLabel);
  panel3Layout->addWidget(ObjectsList);
  // Fixes the order of the panes: Panel2 must be at index 0, because RestoreState and SaveState
  // treat the first splitter size as its width.
  Splitter->addWidget(Panel2);
  Splitter->addWidget(panel3);
  // Together with the minimum width of 167 this keeps the right pane from being dragged out of
  // sight.
  Splitter->setChildrenCollapsible(false);

  IsDesignedLayerBox = new QCheckBox(QStringLiteral("Использовать слой для проектируемых объектов"), layersPage);
  IsDesignedLayerBox->setObjectName(QStringLiteral("IsDesignedLayerBox"));
  OpenBtn = new QPushButton(QStringLiteral("Открыть..."), layersPage);
  OpenBtn->setObjectName(QStringLiteral("OpenBtn"));
  OpenBtn->setToolTip(QStringLiteral("Загрузить настройки слоя из файла"));
  SaveBtn = new QPushButton(QStringLiteral("Сохранить..."), layersPage);
  SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
  SaveBtn->setToolTip(QStringLiteral("Сохранить настройки слоя в файл"));
  // These stay off until there is something to act on: LayerSelectorChange enables the buttons and
  // the box, FeatureListChange the list.
  ObjectsList->setEnabled(false);
  IsDesignedLayerBox->setEnabled(false);
  OpenBtn->setEnabled(false);
  SaveBtn->setEnabled(false);

  auto* top = new QHBoxLayout;
  top->addWidget(layerLabel);
  top->addWidget(LayerSelector, 1);
  top->addWidget(OpenBtn);
  top->addWidget(SaveBtn);
  auto* pageLayout = new QVBoxLayout(layersPage);
  pageLayout->addLayout(top);
  pageLayout->addWidget(Splitter, 1);
  pageLayout->addWidget(IsDesignedLayerBox);

  OkButton = new QPushButton(QStringLiteral("ОК"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(buttons);

  // Both buttons just end the dialog; ShowSetLayersForm decides from the result whether the edits
  // are kept.
  QObject::connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  QObject::connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // This signal also fires when code changes the index, which is why LayerSelectorChange tests
  // FFilling first.
  QObject::connect(LayerSelector, &QComboBox::currentIndexChanged, this, [this] { LayerSelectorChange(); });
  QObject::connect(FeatureList, &QTreeWidget::currentItemChanged, this, [this] { FeatureListChange(); });
  QObject::connect(FeatureList, &QTreeWidget::itemExpanded, this,
                   [](QTreeWidgetItem* item) {
                     // The image role keeps the closed-folder number even while the open icon is
                     // shown, so it marks a folder in both this handler and the next.
                     if (item->data(0, kImageRole).toInt() == kFolderClosedImage)
                       item->setIcon(0, ImageIcon(kFolderOpenImage));
                   });
  QObject::connect(FeatureList, &QTreeWidget::itemCollapsed, this,
                   [](QTreeWidgetItem* item) {
                     if (item->data(0, kImageRole).toInt() == kFolderClosedImage)
                       item->setIcon(0, ImageIcon(kFolderClosedImage));
                   });
  // A check changed by mouse or keyboard.
  QObject::connect(ObjectsList, &QListWidget::itemChanged, this, [this] {
    // The signal is also sent when FeatureListChange sets the ticks from code. Without the test, a
    // half-updated list would be written back into the settings.
    if (!FFilling) ObjectsListClick();
  });
  // Uses clicked, which setChecked does not emit, so showing a layer's stored flag in
  // LayerSelectorChange never writes it back.
  QObject::connect(IsDesignedLayerBox, &QCheckBox::clicked, this, [this] { IsDesignedLayerBoxClick(); });
  QObject::connect(OpenBtn, &QPushButton::clicked, this, [this] {
    // A file that cannot be loaded leaves the setting as it was; the user
    // is told why.
    try {
      OpenBtnClick();
    } catch (const Exception& e) {
      LogMessage(QStringLiteral("Исключение %1 (%2)").arg(QString::fromLatin1(e.ClassName()), e.Message()));
      ui::ShowError(e.Message());
    }
  });
  QObject::connect(SaveBtn, &QPushButton::clicked, this, [this] {
    // The error is reported here because an exception must not travel out of a slot through Qt's
    // event loop.
    try {
      SaveBtnClick();
    } catch (const Exception& e) {
      LogMessage(QStringLiteral("Исключение %1 (%2)").arg(QString::fromLatin1(e.ClassName()), e.Message()));
      ui::ShowError(e.Message());
    }
  });

  FStorage = new TStorage(this);
  // The section has to be set before RestoreState reads from the storage.
  FStorage->SetSection(QStringLiteral("TSetLayersForm"));
  RestoreState();
}

// Runs SaveState while the child widgets still exist, as Qt deletes them after this body. The
// error is logged and held here, since an exception that leaves a destructor ends the program.
TSetLayersForm::~TSetLayersForm() {
  try {
    SaveState();
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("TSetLayersForm: ") + e.Message());
  }
}

void TSetLayersForm::RestoreState() {
  const int width = FStorage->ReadInteger(QStringLiteral("Panel2.Width"), 200);
  // A negative stored width is raised to 0. The 300 for the right pane is a starting share that
  // the splitter adjusts to the real space.
  Splitter->setSizes({std::max(width, 0), 300});
  FOpenFileName = FStorage->ReadString(QStringLiteral("OpenDialog.FileName"), QString());
  FSaveFileName = FStorage->ReadString(QStringLiteral("SaveDialog.FileName"), QString());
}

void TSetLayersForm::SaveState() {
  // Falls back to the panel's own width if the splitter reports no sizes.
  FStorage->WriteInteger(QStringLiteral("Panel2.Width"), Splitter->sizes().value(0, Panel2->width()));
  FStorage->WriteString(QStringLiteral("OpenDialog.FileName"), FOpenFileName);
  FStorage->WriteString(QStringLiteral("SaveDialog.FileName"), FSaveFileName);
}

void TSetLayersForm::keyPressEvent(QKeyEvent* event) {
  // F1 is consumed here and opens the form's help topic; other keys keep the dialog's usual
  // handling, such as Esc to cancel.
  if (event->key() == Qt::Key_F1) {
    bool callHelp = true;
    HandleFormHelp(HELP_CONTEXT, QVariant(0), callHelp, QStringLiteral("TSetLayersForm"));
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TSetLayersForm::AddLayer(const ComPtr<host::ILayer>& Layer, int32_t SeqID) {
  if (!Layer) return;
  // A group is not listed: its layers stand in its place, in map order.
  if (ComPtr<host::ILayerGroup> group = Layer.As<host::ILayerGroup>()) {
    // Groups may be nested, so the call recurses and passes on the SeqID to be chosen.
    for (int32_t i = 0; i < group->LayerCount(); ++i) AddLayer(group->Layers(i), SeqID);
    return;
  }
  const int32_t image = LayerKindImage(Layer.get());
  // The SeqID is stored rather than a pointer, and the layer is looked up again through the map
  // when its row is chosen.
  LayerSelector->addItem(ImageIcon(image), Layer->Name(), QVariant(Layer->SeqID()));
  const int row = LayerSelector->count() - 1;
  LayerSelector->setItemData(row, QVariant(image), kImageRole);
  if (Layer->SeqID() == SeqID) LayerSelector->setCurrentIndex(row);
}

void TSetLayersForm::FillLayers(int32_t SeqID) {
  // Clearing and adding rows moves the current index several times; the flag keeps
  // LayerSelectorChange from rebuilding the figure tree for each move.
  FFilling = true;
  LayerSelector->clear();
  LayerSelector->setCurrentIndex(-1);
  if (Map)
    for (int32_t i = 0; i < Map->LayerCount(); ++i) AddLayer(Map->Layers(i), SeqID);
  // Only the layer asked for is chosen.
  bool found = false;
  for (int i = 0; i < LayerSelector->count(); ++i)
    if (LayerSelector->itemData(i).toInt() == SeqID) found = true;
  // QComboBox makes the first row added to an empty list current by itself. Without this reset, an
  // unknown SeqID would leave the first layer chosen as if it had been asked for.
  if (!found) LayerSelector->setCurrentIndex(-1);
  FFilling = false;
}

void TSetLayersForm::FillObjectTypes() {
  // Adding rows and setting their check state would otherwise reach ObjectsListClick as if the
  // user had ticked something.
  FFilling = true;
  ObjectsList->clear();
  // A row holds the number the feature setting stores: a kind's or the
  // connecting line's.
  auto add = [this](const QString& caption, int32_t code, int32_t image) {
    auto* item = new QListWidgetItem(ImageIcon(image), caption, ObjectsList);
    item->setData(kDataRole, code);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  };
  // Has no row in the type table, so it is added by hand and stands first, ahead of the types
  // sorted by code.
  add(QStringLiteral("Соединительная линия"), PseudoTypeNumber(kConnectingLineObjectType), kConnectingLineImage);
  auto* system = dynamic_cast<TPowerInfoSystem*>(PIS);
  // With another implementation of the interface, or with no work module or dictionary table, the
  // list holds just the connecting line.
  TDBWorkModule* module = system ? system->DBWorkModule() : nullptr;
  if (module && module->DictTable()) {
    TADOTable& table = *module->DictTable();
    // The table belongs to the work module and may still be open on something else, so it is
    // closed before its name and sort order change.
    table.Close();
    table.SetTableName(QStringLiteral("Справочник_типов_объектов"));
    table.SetSort(QStringLiteral("Код_типа_объекта"));
    try {
      table.Open();
      // The fields are looked up once; their values follow the current row as the loop moves on.
      TField& code = table.FieldByName(QStringLiteral("Код_типа_объекта"));
      TField& caption = table.FieldByName(QStringLiteral("Описание"));
      for (table.First(); !table.Eof(); table.Next()) {
        // The code in the table is first turned into a kind, and the row then stores the number of
        // that kind, not the raw code. The trash can is left out because nothing on a map is
        // matched with it.
        const PowerObjectTypesConstants kind = RowObjectKind(code.AsInteger());
        if (kind == potTrashCan) continue;
        add(caption.AsString(), ObjectKindNumber(kind), GetObjectTypeImageIndex(kind));
      }
    } catch (...) {
      // Puts the table and the flag back before the error goes on. A flag left set would mute the
      // handlers, and a sort order left behind would pass to the next user of the table.
      table.SetSort(QString());
      table.Close();
      FFilling = false;
      throw;
    }
    table.SetSort(QString());
    table.Close();
  }
  FFilling = false;
}

// Returns -1 while no layer is chosen, which the callers test for before they touch the settings.
int32_t TSetLayersForm::ChosenSeqID() const {
  const int row = LayerSelector->currentIndex();
  return row < 0 ? -1 : LayerSelector->itemData(row).toInt();
}

int32_t TSetLayersForm::ChosenImage() const {
  const int row = LayerSelector->currentIndex();
  return row < 0 ? -1 : LayerSelector->itemData(row, kImageRole).toInt();
}

// Returns an empty pointer when no layer is chosen or there are no map settings. Callers also take
// an empty result to mean that the layer has no setting yet.
ComPtr<ILayerSetting> TSetLayersForm::ChosenSetting() const {
  const int32_t seqID = ChosenSeqID();
  if (seqID < 0 || !AMS) return {};
  return AMS->SettingBySeqID(seqID);
}

// Data is the definition ID under which the settings store this figure type. Image is kept beside
// the icon because ObjectsListActive and the folder handlers test it. A null Parent makes a
// top-level node.
QTreeWidgetItem* TSetLayersForm::AddFeatureNode(QTreeWidgetItem* Parent, const QString& Caption, int32_t Data,
                                                int32_t Image) {
  auto* node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(FeatureList);
  node->setText(0, Caption);
  node->setData(0, kDataRole, Data);
  node->setData(0, kImageRole, Image);
  node->setIcon(0, ImageIcon(Image));
  return node;
}

void TSetLayersForm::LayerSelectorChange() {
  // Also covers the direct call from ShowSetLayersForm when no layer was chosen: the controls then
  // stay disabled.
  if (FFilling || LayerSelector->currentIndex() < 0) return;
  OpenBtn->setEnabled(true);
  SaveBtn->setEnabled(true);
  IsDesignedLayerBox->setEnabled(true);
  ComPtr<ILayerSetting> setting = ChosenSetting();
  IsDesignedLayerBox->setChecked(setting && setting->IsDesignedLayer());

  const int32_t image = ChosenImage();
  ComPtr<host::ILayer> layer = Map ? Map->LayerBySeqID(ChosenSeqID()) : ComPtr<host::ILayer>();
  // Clearing the tree and setting its current node would each trigger FeatureListChange on an
  // unfinished tree. It is called once by hand at the end instead.
  const QSignalBlocker block(FeatureList);
  FeatureList->clear();
  QTreeWidgetItem* selected = nullptr;
  switch (image) {
    case kLayerImagePoints:
      // A layer of one figure type has a single node with the definition ID -1, and it is selected
      // at once because there is nothing to choose between.
      selected = AddFeatureNode(nullptr, QStringLiteral("Точки"), -1, kLayerImagePoints);
      break;
    case kLayerImagePolygons:
      selected = AddFeatureNode(nullptr, QStringLiteral("Полигоны"), -1, kLayerImagePolygons);
      break;
    case kLayerImageLines:
      selected = AddFeatureNode(nullptr, QStringLiteral("Линии"), -1, kLayerImageLines);
      break;
    case kLayerImageThreeGeometry:
      // The three nodes get the IDs 268435456, 536870912 and 805306368, which all fit in int32_t.
      // None is selected, so the user picks one before the object list can be edited.
      AddFeatureNode(nullptr, QStringLiteral("Точки"), kThreeGeometryStep, kLayerImagePoints);
      AddFeatureNode(nullptr, QStringLiteral("Линии"), 2 * kThreeGeometryStep, kLayerImageLines);
      AddFeatureNode(nullptr, QStringLiteral("Полигоны"), 3 * kThreeGeometryStep, kLayerImagePolygons);
      break;
    case kLayerImageLinked: {
      AddFeatureNode(nullptr, QStringLiteral("Группировки"), -100, kGroupingsImage);
      ComPtr<host::ILinkedLayer> linked = layer ? layer.As<host::ILinkedLayer>() : ComPtr<host::ILinkedLayer>();
      ComPtr<host::IDBInterface> db = linked ? linked->DBInterface() : ComPtr<host::IDBInterface>();
      ComPtr<host::IDBStructure> structure = db ? db->Structure() : ComPtr<host::IDBStructure>();
      // If any link from the layer to its structure is absent, the tree shows just the groupings
      // node.
      if (structure)
        for (int32_t g = 0; g < structure->GroupCount(); ++g) {
          ComPtr<host::IDBGroup> group = structure->Groups(g);
          // A folder is made for each group, and the kinds under it carry their own IDs, by which
          // their settings are found.
          QTreeWidgetItem* folder = AddFeatureNode(nullptr, group->Name(), 0, kFolderClosedImage);
          for (int32_t k = 0; k < group->KindCount(); ++k) {
            ComPtr<host::IDBElementKind> kind = group->Kinds(k);
            AddFeatureNode(folder, kind->Name(), kind->ID(), kLayerImageLinked);
          }
        }
      break;
    }
    default:
      break;
  }
  // For three-geometry, linked and unknown layers this is null, so no node is current and the
  // refresh below disables and unticks the object list.
  FeatureList->setCurrentItem(selected);
  FeatureListChange();
  if (image == kLayerImageLinked && layer) OfferAutomaticSetup(layer.get());
}

void TSetLayersForm::OfferAutomaticSetup(host::ILayer* Layer) {
  // A layer that already has a setting is never asked about, so the offer cannot replace matches
  // made earlier.
  if (!AMS || AMS->SettingBySeqID(Layer->SeqID())) return;
  ComPtr<host::ILinkedLayer> linked = ComPtr<host::ILayer>(Layer).As<host::ILinkedLayer>();
  ComPtr<host::IDBInterface> db = linked ? linked->DBInterface() : ComPtr<host::IDBInterface>();
  ComPtr<host::IDBStructure> structure = db ? db->Structure() : ComPtr<host::IDBStructure>();
  // The prepared file fits one database structure, which is recognised by its name.
  if (!structure || structure->Name() != QStringLiteral("Электрические сети")) return;
  if (ui::MessageDlg(QStringLiteral("Выбран слой электрической схемы. Настроить автоматически?"), ui::mtConfirmation,
                     ui::mbYesNo) != ui::mrYes)
    return;
  ComPtr<ILayerSetting> setting = AMS->AddLayerSetting(Layer->SeqID());
  const QString folder = PIS ? QFileInfo(PIS->ModuleFileName()).absolutePath() : QString();
  const QString file = QDir(folder).filePath(kAutoSetupFile);
  if (QFileInfo::exists(file)) {
    // Caught here because this runs inside the layer selector's signal, whose handler has no catch
    // of its own.
    try {
      setting->LoadFromFile(file);
    } catch (const Exception& e) {
      LogMessage(QStringLiteral("Исключение %1 (%2)").arg(QString::fromLatin1(e.ClassName()), e.Message()));
      ui::ShowError(e.Message());
    }
  } else {
    ui::ShowError(QStringLiteral("Не удалось настроить соответствие автоматически.\nФайл \"") +
                  QDir::toNativeSeparators(folder + QLatin1Char('/')) + kAutoSetupFile +
                  QStringLiteral("\"\nс настройками соответствия не найден!\n"
                                 "Убедитесь в его наличии по указанному пути и повторите операцию."));
  }
}

bool TSetLayersForm::ObjectsListActive() const {
  // Without a current node, or with an image number below 3, the object list is off. A true result
  // also tells the callers that currentItem is not null.
  QTreeWidgetItem* node = FeatureList->currentItem();
  return node && node->data(0, kImageRole).toInt() >= 3;
}

void TSetLayersForm::FeatureListChange() {
  const bool active = ObjectsListActive();
  ObjectsList->setEnabled(active);
  // Stays empty for an inactive node or a layer without a setting, and the loop below then clears
  // all ticks.
  ComPtr<IFeatureSetting> feature;
  if (active)
    if (ComPtr<ILayerSetting> setting = ChosenSetting())
      feature = setting->SettingByDefID(FeatureList->currentItem()->data(0, kDataRole).toInt());
  // Each changed tick sends itemChanged. If the first one reached ObjectsListClick, the ticks left
  // from the previous node would be stored for this one.
  FFilling = true;
  for (int i = 0; i < ObjectsList->count(); ++i) {
    QListWidgetItem* item = ObjectsList->item(i);
    const bool checked = feature && feature->SupportsObjectType(item->data(kDataRole).toInt());
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
  FFilling = false;
}

// Brings the setting of the current figure type into line with all ticks, not just the one
// changed, and removes or creates settings so that empty ones are not kept for the figure type.
void TSetLayersForm::ObjectsListClick() {
  if (!ObjectsListActive() || !ObjectsList->isEnabled() || !AMS) return;
  const int32_t seqID = ChosenSeqID();
  const int32_t defID = FeatureList->currentItem()->data(0, kDataRole).toInt();
  // Creates the feature setting at the first ticked row, so a list without ticks adds nothing.
  auto addChecked = [this](const ComPtr<ILayerSetting>& layer, int32_t def) {
    ComPtr<IFeatureSetting> feature;
    for (int i = 0; i < ObjectsList->count(); ++i) {
      QListWidgetItem* item = ObjectsList->item(i);
      if (item->checkState() != Qt::Checked) continue;
      if (!feature) feature = layer->AddFeatureSetting(def);
      feature->AddObjectType(item->data(kDataRole).toInt());
    }
  };
  bool found = false;
  // Goes from the end because DeleteLayerSetting removes entries during the walk, and a removal
  // then does not shift the indices still to come.
  for (int32_t i = AMS->LayerCount() - 1; i >= 0; --i) {
    ComPtr<ILayerSetting> layer = AMS->LayerSettings(i);
    if (layer->SeqID() != seqID) {
      // Settings of other layers left empty are dropped on the way.
      if (layer->FeaturesCount() == 0) AMS->DeleteLayerSetting(layer->SeqID());
      continue;
    }
    found = true;
    if (layer->SupportsDefID(defID)) {
      ComPtr<IFeatureSetting> feature = layer->SettingByDefID(defID);
      // Changes just the differences: if the setting holds 8 and 11 while 11 and 61 are ticked, 8
      // is deleted, 61 is added and 11 is left alone.
      for (int j = ObjectsList->count() - 1; j >= 0; --j) {
        QListWidgetItem* item = ObjectsList->item(j);
        const int32_t type = item->data(kDataRole).toInt();
        const bool holds = feature->SupportsObjectType(type);
        if (item->checkState() != Qt::Checked && holds) feature->DeleteObjectType(type);
        if (item->checkState() == Qt::Checked && !holds) feature->AddObjectType(type);
      }
      // Unticking the last type removes the figure type's setting. The layer's own setting may
      // then be empty, and a later edit of another layer drops it when the walk passes it.
      if (feature->ObjectTypeCount() == 0) layer->DeleteFeatureSetting(defID);
    } else {
      addChecked(layer, defID);
    }
    // The walk ends at the chosen layer, so empty settings at lower indices wait for a later edit.
    break;
  }
  if (!found) {
    bool anyChecked = false;
    for (int i = 0; i < ObjectsList->count(); ++i)
      if (ObjectsList->item(i)->checkState() == Qt::Checked) anyChecked = true;
    // A layer gets its setting with the first tick, not by merely being looked at.
    if (anyChecked) addChecked(AMS->AddLayerSetting(seqID), defID);
  }
}

void TSetLayersForm::IsDesignedLayerBoxClick() {
  if (ComPtr<ILayerSetting> setting = ChosenSetting()) setting->SetIsDesignedLayer(IsDesignedLayerBox->isChecked());
}

void TSetLayersForm::OpenBtnClick() {
  ui::TFileDialogOptions options;
  options.Filter = ui::VclFilter(kFileFilter);
  options.DefaultSuffix = QStringLiteral("cfg");
  options.FileName = FOpenFileName;
  const QString file = ui::OpenFileName(options);
  // An empty name means the user cancelled, and the remembered file name is then kept.
  if (file.isEmpty()) return;
  FOpenFileName = file;
  const int32_t seqID = ChosenSeqID();
  if (seqID < 0 || !AMS) return;
  ComPtr<ILayerSetting> setting = AMS->SettingBySeqID(seqID);
  // A layer not yet configured first gets a setting, since the file is loaded into an existing
  // one.
  if (!setting) setting = AMS->AddLayerSetting(seqID);
  setting->LoadFromFile(file);
}

void TSetLayersForm::SaveBtnClick() {
  ui::TFileDialogOptions options;
  options.Filter = ui::VclFilter(kFileFilter);
  options.DefaultSuffix = QStringLiteral("cfg");
  options.FileName = FSaveFileName;
  const QString file = ui::SaveFileName(options);
  if (file.isEmpty()) return;
  // Remembered apart from the name used for opening; SaveState stores both when the form is
  // destroyed.
  FSaveFileName = file;
  if (ComPtr<ILayerSetting> setting = ChosenSetting()) setting->SaveToFile(file);
}

void ShowSetLayersForm(IPowerInfoSystem* PIS, int32_t SeqID) {
  if (!PIS) return;
  TSetLayersForm form;
  form.PIS = PIS;
  form.AMS = PIS->ActiveMapSettings();
  // Starts from what the map holds, so edits build on its stored state rather than on settings
  // left in memory.
  form.AMS->ReadSettingsFromMap();
  // If the project map cannot be reached, Map stays unset and FillLayers lists no layers.
  if (auto* settings = dynamic_cast<TMapSettings*>(form.AMS.get()))
    if (settings->ProjectMap()) form.Map = settings->ProjectMap()->MapDocument();
  // The order matters: both fills run with the handlers muted, and LayerSelectorChange then shows
  // the chosen layer by ticking rows that FillObjectTypes must already have added.
  form.FillLayers(SeqID);
  form.FillObjectTypes();
  form.LayerSelectorChange();
  // The form edits the live settings, so a result other than OK has to read them again from the
  // map to discard the changes.
  if (ui::ShowModal(form) == ui::mrOk)
    form.AMS->WriteSettingsToMap();
  else
    form.AMS->ReadSettingsFromMap();
}

}  // namespace tavex
