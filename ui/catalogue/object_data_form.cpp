/*
 * Shows power objects as a tree with the card of the selected one beside it, and runs the editing,
 * saving and searching around them. Prepare takes the caller's objects as roots and InitObjTree
 * makes their nodes. A change of the current node first settles unsaved edits, then
 * ObjTreeViewChange and BuildCard replace the card. FCardNode, FSelectedObject and FDataFrame
 * describe that one open card and have to stay in step. PostObject stores it and refills its node.
 * The free functions at the end run the window modally and hand the roots' keys back.
 */
#include "ui/catalogue/object_data_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/trees/ex_tree_view.h"
#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/types/object_type_settings.h"
#include "db/types/stored_kinds.h"
#include "db/types/voltage_classes.h"
#include "objects/model/power_object.h"
#include "objects/model/simple_power_object.h"
#include "objects/rows/rows.h"
#include "objects/typelib/consumers_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "platform/host/interfaces.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/module_state.h"
#include "plugin/core/plugin_module.h"
#include "plugin/core/power_info_system.h"
#include "plugin/helptopics/help_routing.h"
#include "plugin/map/feature_links.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/card_hosting.h"
#include "ui/cards/card_registry.h"
#include "ui/catalogue/catalogue_nodes.h"
#include "ui/catalogue/select_object_type_form.h"
#include "ui/catalogue/transfer_form.h"

namespace tavex {

using namespace catalogue;

namespace {

// Being local to the function, the pointer is constructed at the first call, whatever the order of
// static initialisation. It is returned by reference so that the setter and the reader share it.
ComPtr<IPowerInfoSystem>& InfoSystemOverride() {
  static ComPtr<IPowerInfoSystem> value;
  return value;
}

const QString kTreePosValue = QStringLiteral("ObjTreePos");

// Empty text skips the conversion and yields a default TGUID. The caller is not told whether other
// text could be converted.
TGUID GuidOf(const QString& Text) {
  TGUID guid;
  if (!Text.isEmpty()) TryStringToGUID(Text, guid);
  return guid;
}

QString OutOfTreeText() {
  return QStringLiteral("Здесь находятся объекты, не попадающие по каким-либо причинам в существующую структуру дерева.");
}
QString OpenFolderText() {
  return QStringLiteral("Для того, чтобы посмотреть какой-либо конкретный объект его следует выбрать в дереве слева");
}

// Compares addresses and does not dereference Node, so it may be asked about a node that has been
// deleted meanwhile. It walks the whole tree until the node is found.
bool NodeInTree(QTreeWidget* Tree, QTreeWidgetItem* Node) {
  if (!Node) return false;
  for (QTreeWidgetItemIterator it(Tree); *it; ++it)
    if (*it == Node) return true;
  return false;
}

}  // namespace

// A system set through SetCatalogueInfoSystem wins over the module's own. The result is empty when
// there is neither, so callers have to test it.
ComPtr<IPowerInfoSystem> CatalogueInfoSystem() {
  if (InfoSystemOverride()) return InfoSystemOverride();
  if (TPowerInfoSystem* pis = PowerInfoSystemInstance()) return ComPtr<IPowerInfoSystem>(pis);
  return {};
}

// Setting an empty pointer brings the module's own system back into use.
void SetCatalogueInfoSystem(const ComPtr<IPowerInfoSystem>& Value) { InfoSystemOverride() = Value; }

TObjectDataForm::TObjectDataForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("ObjectDataForm"));
  setWindowTitle(QStringLiteral("Общий каталог объектов"));
  BuildControls();
  ConnectObjectCommands();
}

TObjectDataForm::~TObjectDataForm() {
  // Cards write their layout while the window still stands.
  FDataFrame.reset();
  // A card that has already gone through deleteLater leaves a null QPointer, and deleting null
  // does nothing.
  for (const QPointer<TDataFrameForm>& card : FDoomedCards) delete card.data();
  FDoomedCards.clear();
}

// Builds the controls and connects them. Object names matter here: other code looks actions up by
// them, as in Action("MoveUpAction"), so a name has to be changed in both places.
void TObjectDataForm::BuildControls() {
  resize(760, 520);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);

  auto* menu = new QMenuBar(this);
  menu->setObjectName(QStringLiteral("MainMenu"));
  QMenu* objectMenu = menu->addMenu(QStringLiteral("Объект"));
  objectMenu->setObjectName(QStringLiteral("ObjectMenu"));
  FAddObjectMI = objectMenu->addMenu(QStringLiteral("Добавить объект"));
  FAddObjectMI->setObjectName(QStringLiteral("AddObjectMI"));
  // Filled with the toolbar's actions once they exist (ConnectObjectCommands).
  for (const auto& [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
           {"WorksMenu", "Работы"}, {"DocumentsMenu", "Документы"}, {"MeasuresMenu", "Измерения"},
           {"DefectsMenu", "Неисправности"}, {"ReportsMenu", "Отчёты"}, {"MapMenu", "Карта"}})
    menu->addMenu(QString::fromUtf8(text))->setObjectName(QString::fromLatin1(name));
  QAction* help = menu->addAction(QStringLiteral("?"));
  connect(help, &QAction::triggered, this, [this] { ShowHelp(258); });
  layout->setMenuBar(menu);

  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("TreeBar"));
  // The action belongs to the window and the toolbar merely shows it, so it can also be used in
  // menus and found by name.
  auto action = [this, bar](const char* Name, const QString& Text) {
    auto* a = new QAction(Text, this);
    a->setObjectName(QString::fromLatin1(Name));
    bar->addAction(a);
    return a;
  };
  FAutoSaveAction = action("AutoSaveAction", QStringLiteral("Автосохранение изменений"));
  FAutoSaveAction->setCheckable(true);
  FWorkPlansAction = action("WorkPlansAction", QStringLiteral("План работ"));
  FObjectReportsAction = action("ObjectReportsAction", QStringLiteral("Отчёты"));
  FObjectFlashAction = action("ObjectFlashAction", QStringLiteral("Показать на карте"));
  FFlashVariantsAction = action("FlashVariantsAction", QStringLiteral("Найти на карте"));
  FMapPanAction = action("MapPanAction", QStringLiteral("Перемещение по карте"));
  FObjectLinkAction = action("ObjectLinkAction", QStringLiteral("Привязать к изображению"));
  FColorizeMapAction = action("ColorizeMapAction", QStringLiteral("Отметить связанные"));
  FColorizeMapAction->setCheckable(true);
  FObjectSecurityAction = action("ObjectSecurityAction", QStringLiteral("Права доступа"));
  FObjectSecurityAction->setEnabled(false);
  // These actions have no member of their own and are reached by their object names.
  for (const auto& [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
           {"UpLevelAction", "Перейти к родителю"}, {"MoveUpAction", "Переместить вверх"},
           {"MoveDownAction", "Переместить вниз"}, {"ObjectDeleteAction", "Удалить объект..."},
           {"ExtraInfoAction", "Дополнительная информация"}, {"WorkScheduleAction", "График работ"},
           {"WorkCurrentAction", "Текущие работы"}, {"WorkRetardedAction", "Просроченные работы"},
           {"MeasuresAction", "Измерения"}, {"DefectsAction", "Неисправности"},
           {"ObjectDocumentsAction", "Документы"}, {"AddDocumentAction", "Добавить документ"},
           {"XmlExportAction", "Экспорт в XML"}, {"ElectricCouplAction", "Электрические связи"}})
    action(name, QString::fromUtf8(text));
  FAddMenu = new QMenu(this);
  FAddMenu->setObjectName(QStringLiteral("AddMenu"));
  FAddButton = new QToolButton(this);
  FAddButton->setObjectName(QStringLiteral("AddButton"));
  FAddButton->setPopupMode(QToolButton::InstantPopup);
  // Inserting before the first action puts the button at the head of the bar. On an empty bar
  // value(0) would be null, which Qt takes as a request to append.
  bar->insertWidget(bar->actions().value(0), FAddButton);
  connect(FAddButton, &QToolButton::clicked, this, [this] {
    // The Tag property carries the code of the kind to add. A code that maps to potUnknown adds
    // nothing.
    const PowerObjectTypesConstants type = ObjectKindFromCode(FAddButton->property("Tag").toInt());
    if (type != potUnknown) AddObjectOfType(type);
  });
  layout->addWidget(bar);

  FMainPanel = new QWidget(this);
  FMainPanel->setObjectName(QStringLiteral("MainPanel"));
  auto* main = new QVBoxLayout(FMainPanel);
  main->setContentsMargins(0, 0, 0, 0);
  FSplitter = new QSplitter(Qt::Horizontal, FMainPanel);
  FSplitter->setObjectName(QStringLiteral("Splitter"));
  // Neither the tree nor the card can be dragged down to zero width.
  FSplitter->setChildrenCollapsible(false);
  FObjTreeView = new TExTreeView(FSplitter);
  FObjTreeView->setObjectName(QStringLiteral("ObjTreeView"));
  FObjTreeView->setHeaderHidden(true);
  FObjTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FObjTreeView->setMinimumWidth(150);
  // The double click handler connected below toggles the node itself. If the view did so as well,
  // the two toggles would cancel each other.
  FObjTreeView->ExpandByDblClick = false;
  FObjTreeView->RightClickSelect = true;
  // Every row of the catalogue has one height: the view need not measure
  // thousands of new rows one by one.
  FObjTreeView->setUniformRowHeights(true);
  FObjTreeView->Images = &GetTavexSmallImages();
  // The state index holds the order number, never a check box.
  FObjTreeView->OnGetNodeState = [](TCustomExTreeView*, QTreeWidgetItem*, TTreeNodeState& State) {
    State = tnsStandard;
  };
  FDataPanel = new QWidget(FSplitter);
  FDataPanel->setObjectName(QStringLiteral("DataPanel"));
  auto* dataLayout = new QVBoxLayout(FDataPanel);
  dataLayout->setContentsMargins(0, 0, 0, 0);
  FSplitter->addWidget(FObjTreeView);
  FSplitter->addWidget(FDataPanel);
  // A wider window widens the tree too, the card taking the larger share.
  FSplitter->setStretchFactor(0, 1);
  FSplitter->setStretchFactor(1, 2);
  main->addWidget(FSplitter, 1);
  layout->addWidget(FMainPanel, 1);

  auto* bottom = new QHBoxLayout;
  FRefreshTreeButton = new QToolButton(this);
  FRefreshTreeButton->setObjectName(QStringLiteral("RefreshTreeButton"));
  FRefreshTreeButton->setToolTip(QStringLiteral("Обновить дерево объектов"));
  FRefreshTreeButton->setText(QStringLiteral("↻"));
  bottom->addWidget(FRefreshTreeButton);
  bottom->addWidget(new QLabel(QStringLiteral("Найти:"), this));
  FSearchEdit = new QLineEdit(this);
  FSearchEdit->setObjectName(QStringLiteral("SearchEdit"));
  bottom->addWidget(FSearchEdit);
  FSearchButton = new QToolButton(this);
  FSearchButton->setObjectName(QStringLiteral("SearchButton"));
  FSearchButton->setText(QStringLiteral("Найти"));
  FSearchButton->setToolTip(QStringLiteral("Найти объект по названию в раскрытых ветвях дерева вниз от выбранного узла"));
  bottom->addWidget(FSearchButton);
  // A miss is told here, not in a message box: the keys typed on after it
  // stay in the field.
  FSearchStatus = new QLabel(this);
  FSearchStatus->setObjectName(QStringLiteral("SearchStatusLabel"));
  // The Ignored policy keeps a long message from widening the window: the label takes the space
  // that is left.
  FSearchStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bottom->addWidget(FSearchStatus, 1);
  FIsDesignedBox = new QCheckBox(QStringLiteral("Является проектируемым"), this);
  FIsDesignedBox->setObjectName(QStringLiteral("IsDesignedBox"));
  FIsDesignedBox->setVisible(false);
  bottom->addWidget(FIsDesignedBox);
  bottom->addStretch();
  FSelectCounterButton = new QPushButton(QStringLiteral("Выбрать счетчик"), this);
  FSelectCounterButton->setObjectName(QStringLiteral("SelectCounterButton"));
  FSelectCounterButton->setVisible(false);
  bottom->addWidget(FSelectCounterButton);
  FCancelButton = new QPushButton(QStringLiteral("Закрыть"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  bottom->addWidget(FCancelButton);
  layout->addLayout(bottom);

  connect(FCancelButton, &QPushButton::clicked, this, [this] { reject(); });
  connect(FSelectCounterButton, &QPushButton::clicked, this, [this] {
    // Ctrl+Enter ends in accept() too, so the dialog result alone cannot tell that a meter was
    // chosen. SelectMeterInDataForm looks for this 12 before it asks for the meter.
    FCustomModalResult = 12;
    accept();
  });
  connect(FRefreshTreeButton, &QToolButton::clicked, this, [this] { RefreshTreeButtonClick(); });
  // clicked is emitted for the user's action but not for setChecked. BuildCard can therefore set
  // the box to the object's state without marking the card as modified.
  connect(FIsDesignedBox, &QCheckBox::clicked, this, [this](bool) {
    if (FDataFrame) FDataFrame->SetModified(true);
  });
  // The search runs when asked (Enter or the button), never at each key:
  // a name half typed is not a name to look for.
  connect(FSearchEdit, &QLineEdit::returnPressed, this, [this] { Search(); });
  connect(FSearchButton, &QToolButton::clicked, this, [this] { Search(); });
  // textEdited reports typing only, so the message about a miss goes away as soon as the user
  // changes the text.
  connect(FSearchEdit, &QLineEdit::textEdited, FSearchStatus, &QLabel::clear);
  connect(FSplitter, &QSplitter::splitterMoved, this, [this](int, int) { SetDataFrameConstraints(); });
  connect(FObjTreeView, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* Current, QTreeWidgetItem* Previous) { OnCurrentChanged(Current, Previous); });
  connect(FObjTreeView, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* Node, int) {
    if (Node) Node->setExpanded(!Node->isExpanded());
  });
  connect(FObjTreeView, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* Node) { ExpandNode(Node); });
  FObjTreeView->setDragDropMode(QAbstractItemView::DragDrop);
  FObjTreeView->DragInsertLine = false;
  FObjTreeView->OnDragOver = [this](TCustomExTreeView* Tree, QObject*, int32_t X, int32_t Y, bool& Accept) {
    // itemAt gives null over the empty part of the tree, so DragAccepts has to cope with null.
    Accept = DragAccepts(Tree->itemAt(X, Y));
    Tree->viewport()->setCursor(!Accept                                                ? Qt::ForbiddenCursor
                                : (QApplication::keyboardModifiers() & Qt::ShiftModifier) ? Qt::DragCopyCursor
                                                                                          : Qt::DragMoveCursor);
  };
  FObjTreeView->OnDragDrop = [this](TCustomExTreeView* Tree, QObject*, int32_t X, int32_t Y) {
    Tree->viewport()->unsetCursor();
    // Shift is read again at the moment of the drop: the key held on release decides, whatever
    // cursor was shown on the way.
    DropOn(Tree->itemAt(X, Y), QApplication::keyboardModifiers() & Qt::ShiftModifier);
  };
  connect(FObjTreeView, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* Node) {
    // BuildCard picks the text for a folder by its image, so a collapsed folder has to get the
    // closed image back.
    if (NodeImage(Node) == kImageFolderOpen) SetNodeImage(Node, kImageFolderClosed);
  });
  connect(Action(QStringLiteral("UpLevelAction")), &QAction::triggered, this, [this] { UpLevel(); });
  connect(Action(QStringLiteral("MoveUpAction")), &QAction::triggered, this, [this] { MoveSelected(true); });
  connect(Action(QStringLiteral("MoveDownAction")), &QAction::triggered, this, [this] { MoveSelected(false); });
  connect(Action(QStringLiteral("ObjectDeleteAction")), &QAction::triggered, this, [this] { MoveSelectedToTrashCan(); });
  // The tree's own commands, seen while it has the focus.
  auto treeAction = [this](const char* Name, const QString& Text, const QKeySequence& Key) {
    auto* a = new QAction(Text, this);
    a->setObjectName(QString::fromLatin1(Name));
    a->setShortcut(Key);
    // With a wider context, Delete or Ctrl+C pressed in a field of the card would act on the
    // object in the tree.
    a->setShortcutContext(Qt::WidgetShortcut);
    FObjTreeView->addAction(a);
    return a;
  };
  connect(treeAction("ObjectCopyAction", QStringLiteral("Копировать объект..."), QKeySequence(Qt::CTRL | Qt::Key_C)),
          &QAction::triggered, this, [this] { CopySelected(true); });
  connect(treeAction("ObjectCutAction", QStringLiteral("Вырезать объект..."), QKeySequence(Qt::CTRL | Qt::Key_X)),
          &QAction::triggered, this, [this] { CopySelected(false); });
  connect(treeAction("ObjectPastAction", QStringLiteral("Вставить объект..."), QKeySequence(Qt::CTRL | Qt::Key_V)),
          &QAction::triggered, this, [this] {
            // CanPaste is asked again here, because the shortcut itself is not switched off when
            // pasting is impossible.
            if (CanPaste(FObjTreeView->currentItem())) PasteTo(FObjTreeView->currentItem());
          });
  connect(treeAction("DeleteKeyAction", QString(), QKeySequence(Qt::Key_Delete)), &QAction::triggered, this, [this] {
    // The key has an action of its own that stays enabled, so the state of the toolbar's action
    // must be checked by hand. The keys for moving up and down do the same.
    if (Action(QStringLiteral("ObjectDeleteAction"))->isEnabled()) MoveSelectedToTrashCan();
  });
  connect(treeAction("ShiftDeleteKeyAction", QString(), QKeySequence(Qt::SHIFT | Qt::Key_Delete)), &QAction::triggered,
          this, [this] { DeleteSelectedObject(); });
  connect(treeAction("MoveUpKeyAction", QString(), QKeySequence(Qt::CTRL | Qt::Key_Up)), &QAction::triggered, this,
          [this] {
            if (Action(QStringLiteral("MoveUpAction"))->isEnabled()) MoveSelected(true);
          });
  connect(treeAction("MoveDownKeyAction", QString(), QKeySequence(Qt::CTRL | Qt::Key_Down)), &QAction::triggered, this,
          [this] {
            if (Action(QStringLiteral("MoveDownAction"))->isEnabled()) MoveSelected(false);
          });
  connect(treeAction("MoveCellsKeyAction", QString(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left)),
          &QAction::triggered, this, [this] { MoveSectionCells(); });
  connect(treeAction("TransferKeyAction", QString(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right)),
          &QAction::triggered, this, [this] { ShowTransfer(); });
  connect(treeAction("InsertKeyAction", QString(), QKeySequence(Qt::Key_Insert)), &QAction::triggered, this, [this] {
    QTreeWidgetItem* node = FObjTreeView->currentItem();
    if (!node) return;
    // With a single entry there is nothing to choose and the object is added at once. With several
    // the same menu opens at the node, shifted by 10 pixels so that it does not cover the node's
    // corner.
    if (FAddMenuItems.size() == 1 && FAddMenuItems.first().Type != potUnknown)
      AddObjectOfType(FAddMenuItems.first().Type);
    else if (FAddMenuItems.size() > 1)
      FAddMenu->popup(FObjTreeView->viewport()->mapToGlobal(FObjTreeView->visualItemRect(node).topLeft() + QPoint(10, 10)));
  });

  auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
  connect(save, &QShortcut::activated, this, [this] {
    if (FDataFrame) FDataFrame->SaveButtonClick(nullptr);
  });
  // Qt has separate codes for the main Enter key and the one on the keypad, so each needs a
  // shortcut.
  for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
    auto* saveClose = new QShortcut(QKeySequence(Qt::CTRL | key), this);
    connect(saveClose, &QShortcut::activated, this, [this] {
      if (FDataFrame) FDataFrame->SaveButtonClick(nullptr);
      // A card that is still modified was not stored, so the window stays open. Without a card
      // there is nothing to lose and it closes.
      if (!FDataFrame || !FDataFrame->Modified()) accept();
    });
  }
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(f1, &QShortcut::activated, this, [this] { ShowHelp(1); });
}

void TObjectDataForm::ShowTransfer() {
  QTreeWidgetItem* node = FObjTreeView->currentItem();
  // An object that is not stored yet has no key by which it could be transferred.
  if (!node || !FSelectedObject || NodeData(node) < 1) return;
  // The kinds whose objects move to another owner by transfer.
  static constexpr PowerObjectTypesConstants kTransferableKinds[] = {potCell, potDispatchDevice, potSubStation, potDefence};
  if (std::ranges::find(kTransferableKinds, FSelectedObject->ObjectTypeID()) == std::end(kTransferableKinds)) return;
  // Climbs from the node to its root: nothing inside the trash can, nor the trash can itself, is
  // offered for transfer.
  for (QTreeWidgetItem* n = node; n; n = n->parent())
    if (n == FTrashCanNode) return;
  node->setExpanded(false);
  // The transfer works on an object obtained by its key, not on the simple object behind the tree.
  ComPtr<IPowerObject> object = FPIS->ObjectByID(FSelectedObject->ID());
  if (!object) return;
  TTransferFrm transfer(object, this);
  ui::ShowModal(transfer);
}

void TObjectDataForm::ShowHelp(uint16_t Command) {
  // The help topic is chosen by the class of the open card, so without a card there is no topic to
  // ask for.
  if (!FDataFrame) return;
  bool callHelp = false;
  HandleFormHelp(Command, QVariant(0), callHelp, FDataFrame->ClassName());
}

void TObjectDataForm::keyPressEvent(QKeyEvent* Event) {
  // Enter alone must not close the window through the default button.
  if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && Event->modifiers() == Qt::NoModifier) return;
  QDialog::keyPressEvent(Event);
}

// ---- Opening ----

void TObjectDataForm::Prepare(const QList<TSimplePowerObject*>& Objects, bool MultiRoot, int32_t ConsumingObjectID) {
  // Several objects always get the layout with one folder per kind, even if the caller did not ask
  // for it.
  FAllowMultiRoot = MultiRoot || Objects.size() > 1;
  // A negative value means that none was given and leaves the field as it is.
  if (ConsumingObjectID >= 0) FDefaultConsumerConsumingObjectId = ConsumingObjectID;
  FDesignObjects.clear();
  FWorkPlansAction->setEnabled(true);
  FObjChanged = false;
  FFirstTime = true;
  FPIS = CatalogueInfoSystem();
  if (!FPIS) throw Exception(QStringLiteral("Информационная система не создана"));

  if (Objects.isEmpty()) {
    FWindowIconImage = kImageEmptyWindow;
  } else {
    FRootObjects.clear();
    for (int i = 0; i < Objects.size(); ++i) {
      TSimplePowerObject* object = Objects[i];
      if (!object) continue;
      // The caller's objects are used directly, not copied. They must outlive the window, and a
      // key set on a root reaches the caller.
      object->SetInfoSystem(FPIS);
      bool root = true;
      // Of several objects, one that lies in the subtree of another is not a root, or it would
      // appear twice. With objects 5 and 8, where 8 lies below 5, the query for 8 finds a row and
      // only 5 is kept. Null entries are skipped too, so the roots can be fewer than the objects
      // passed.
      if (Objects.size() > 1) {
        QStringList others;
        for (int j = 0; j < Objects.size(); ++j)
          if (j != i && Objects[j])
            others << QStringLiteral("SELECT id FROM Дерево_объекта(%1, 999)").arg(Objects[j]->ID());
        if (!others.isEmpty()) {
          TRowsQuery q;
          TQueryGuard close{q};
          OpenRows(q,
                   QStringLiteral("select * from Объект where Код_объекта = %1 and Код_объекта in (%2)")
                       .arg(object->ID())
                       .arg(others.join(QStringLiteral(" UNION "))));
          // No row means that no other object contains this one.
          root = q.IsEmpty();
        }
      }
      if (root) FRootObjects << object;
    }
    // When the first entry is null the index is -1 and the window keeps the icon it has.
    FWindowIconImage = Objects.first() ? GetObjectTypeImageIndex(Objects.first()->ObjectTypeID()) : -1;
  }
  if (FWindowIconImage >= 0) setWindowIcon(GetTavexSmallImages().Icon(FWindowIconImage));

  // These commands work on the map, so they are enabled only while a map editor exists.
  const bool map = CurrentMapEditor != nullptr;
  for (QAction* a : {FObjectFlashAction, FFlashVariantsAction, FObjectLinkAction, FColorizeMapAction, FMapPanAction})
    a->setEnabled(map);
  FColorizeMapAction->setChecked(FColorizeMapAction->isVisible() && FPIS->MarkObjectsInTree());

  // Needs FPIS and FRootObjects, and already opens the card of the first node.
  InitObjTree();

  // The stored path belongs to the general view of the catalogue: no objects, or a single one that
  // is null or a net. For other roots the saved position is not looked up.
  if (FPIS->StoreTreePos() &&
      (Objects.isEmpty() || (Objects.size() == 1 && (!Objects[0] || Objects[0]->ObjectTypeID() == kNetType)))) {
    TRegIniFile ini(TreePositionKey());
    RestoreTreePath(
        ReadNodePath(ini.ReadString(TreePositionSection(), kTreePosValue, QString()), QLatin1Char(','), kTreePosValue));
  }
}

// Returns when the window is closed. The roots can still be read afterwards, which ShowDataForm
// relies on when it reports the keys.
void TObjectDataForm::Execute(const QList<TSimplePowerObject*>& Objects, bool MultiRoot, int32_t ConsumingObjectID) {
  Prepare(Objects, MultiRoot, ConsumingObjectID);
  Trace(QStringLiteral("ShowDataForm.Show"));
  ui::ShowModal(*this);
  FDesignObjects.clear();
  Trace(QStringLiteral("ShowDataForm: Освобождаем DataFrame"));
  FreeCard();
}

// Builds the tree from nothing and opens the card of its first node. Pointers to nodes, the
// selected object and the card are dropped first, because clearing the tree and FLoadedObjects
// would leave them dangling.
void TObjectDataForm::InitObjTree() {
  Trace(QStringLiteral(">>>ObjDataForm.InitObjTree"));
  FCardNode = nullptr;
  FSelectedObject = nullptr;
  FOwnedSelected.reset();
  FLoadedObjects.clear();
  // The type settings may have been read again (a refresh reconnects).
  FTypeHasFolders.clear();
  FTrashCanNode = nullptr;
  // While this is set, changes of the current node that come from clearing and filling the tree do
  // not open cards.
  FNoChange = true;
  FreeCard();
  FObjTreeView->setUpdatesEnabled(false);
  FObjTreeView->clear();

  auto addTypeFolder = [this](PowerObjectTypesConstants Type) {
    auto* folder = new QTreeWidgetItem(FObjTreeView, QStringList(GetObjectTypeName(Type, false)));
    SetNodeImage(folder, kImageFolderClosed);
    // A folder stores the number of its kind here, where other nodes store an object key. Code
    // that reads NodeData as a key must therefore rule out folders by their image first.
    SetNodeData(folder, ObjectKindNumber(Type));
    // The placeholder lets the folder be expanded before its objects have been loaded.
    AddPlaceholder(folder);
  };
  if (FRootObjects.isEmpty()) {
    // A consuming object without consumers still gets an empty folder, so that the view is not
    // blank.
    if (FAllowMultiRoot && FDefaultConsumerConsumingObjectId > 0) addTypeFolder(kConsumerType);
  } else if (FAllowMultiRoot) {
    // One folder per kind in the order of first appearance: objects of kinds A, B, A give the
    // folders A and B.
    QList<PowerObjectTypesConstants> types;
    for (TSimplePowerObject* o : FRootObjects)
      if (!types.contains(o->ObjectTypeID())) types << o->ObjectTypeID();
    for (PowerObjectTypesConstants type : types) addTypeFolder(type);
  } else {
    for (TSimplePowerObject* o : FRootObjects) FillNodeFromSimpleObject(new QTreeWidgetItem(FObjTreeView), *o);
  }

  const int32_t trashId = FPIS->GetTrashCanID();
  FTrashCan.reset();
  if (trashId > 0) {
    // The object is kept even when the trash can is itself a root, because GetParentObject and
    // IsSelectedObjectInTrashCan use it. Only the second node is left out in that case.
    FTrashCan = std::make_unique<TSimplePowerObject>(trashId);
    FTrashCan->SetInfoSystem(FPIS);
    if (FindRootObject(trashId) < 0) {
      FTrashCanNode = new QTreeWidgetItem(FObjTreeView);
      FillNodeFromSimpleObject(FTrashCanNode, *FTrashCan);
    }
  }
  // Sorted while repainting and the selection handler are still off, so the moves neither flicker
  // nor open a card.
  SortTree(FObjTreeView, FPIS->UseInvertedTreeSort());
  FObjTreeView->setUpdatesEnabled(true);
  FNoChange = false;

  QTreeWidgetItem* first = FObjTreeView->topLevelItemCount() ? FObjTreeView->topLevelItem(0) : nullptr;
  // A first root without a key is an object still to be created. BuildCard takes such an object
  // from FAddedPowerObject, so it has to exist before the node becomes current below.
  if (first && NodeData(first) < 1 && !FRootObjects.isEmpty()) {
    FAddedPowerObject = FPIS->AddObject(ObjectKindNumber(FRootObjects.first()->ObjectTypeID()));
    FAddedUnsaved = true;
  }
  if (first) {
    // If the first node is current already, setCurrentItem emits no signal and the card would not
    // be opened, hence the direct call.
    if (FObjTreeView->currentItem() == first)
      ObjTreeViewChange(first);
    else
      FObjTreeView->setCurrentItem(first);
  }
  FIsDesignedBox->setEnabled(!FPIS->UseExistingObjectsOnly());
  // Read here, so AllowMeterSelect must be set before Execute is called.
  FSelectCounterButton->setVisible(AllowMeterSelect);
  Trace(QStringLiteral("<<<ObjDataForm.InitObjTree"));
}

// ---- Nodes ----

bool TObjectDataForm::ObjectHasSubnodes(TSimplePowerObject& Object) {
  if (Object.ObjectTypeID() == kTrashCanType) return false;
  // The settings are scanned once for each kind and the answer is kept until InitObjTree clears
  // it. A kind without settings counts as having no folders.
  auto folders = FTypeHasFolders.constFind(Object.ObjectTypeID());
  if (folders == FTypeHasFolders.constEnd()) {
    bool any = false;
    if (TObjectTypeSettingPtr setting = GetObjectTypeSetting(Object.ObjectTypeID()))
      for (int i = 0; i < setting->ChildTypeCount() && !any; ++i) any = setting->GetChildAsFolder(i);
    folders = FTypeHasFolders.insert(Object.ObjectTypeID(), any);
  }
  // A kind with folders can be expanded even when the folders are empty, so no query is needed.
  if (folders.value()) return true;
  // An object that is not stored cannot be the owner of any row.
  if (Object.ID() < 1) return false;
  // When the set is there it answers for all nodes, which saves one query per node.
  if (FKnownParents) return FKnownParents->contains(Object.ID());
  // Whether one child exists, not the children: a net's root node has
  // hundreds of thousands of them.
  TRowsQuery q;
  TQueryGuard close{q};
  const auto dialect = SQLDialect();
  // Each dialect limits a result to one row at a different place in the statement. The three
  // pieces fill those places, and PostgreSQL is assumed when the dialect is not known.
  const TSQLDialect d = dialect ? *dialect : DialectFor(kPostgreSQL);
  OpenRows(q,
           QStringLiteral("SELECT ") + d.SQLTop1 +
               QStringLiteral(" 1 FROM Объект WHERE Код_объекта_владельца = :OwnerID") + d.SQLAndFirstRow +
               QLatin1Char(' ') + d.SQLLimit1,
           {{QStringLiteral("OwnerID"), Object.ID()}});
  return !q.Eof();
}

// Keeps FDesignObjects, the set from which the nodes take their italics. Objects without a key are
// left out, since they could not be told apart in it.
void TObjectDataForm::MarkDesigned(int32_t Id, bool Designed) {
  if (FPIS->UseExistingObjectsOnly() || Id < 1) return;
  if (Designed) {
    FDesignObjects.insert(Id);
  } else {
    FDesignObjects.remove(Id);
  }
}

// Brings a node in line with an object. It serves new nodes as well as nodes refilled after a
// save, so everything it sets it must also be able to take back.
void TObjectDataForm::FillNodeFromSimpleObject(QTreeWidgetItem* Node, TSimplePowerObject& Object) {
  Node->setText(0, Object.Name());
  SetNodeData(Node, Object.ID());
  SetNodeImage(Node, GetObjectTypeImageIndex(Object.ObjectTypeID()));
  SetNodeStateIndex(Node, Object.Number());
  // Only a collapsed node without children gets a placeholder. Refilling a node whose children are
  // loaded must not add one among them.
  if (!Node->isExpanded() && Node->childCount() == 0 && ObjectHasSubnodes(Object)) AddPlaceholder(Node);
  int32_t overlay = 0;
  // Looking for a feature on the map costs a call per node, so it is done only when marks are
  // wanted and a map is open.
  if (CurrentMapEditor && FPIS->MarkObjectsInTree()) {
    ComPtr<host::IFeature> feature;
    GetObjectFeature(FPIS.get(), Object, feature);
    if (feature) overlay = 1;
  }
  // A node that showed an object not stored yet shows it stored now.
  if (NodeOverlay(Node) == kUnsavedOverlay && Object.ID() > 0) {
    Node->setForeground(0, QBrush());
    Node->setToolTip(0, QString());
  }
  // Written when there is a mark to set or an old one to remove. This also clears the mark of an
  // unsaved object once it is stored.
  if (overlay || NodeOverlay(Node)) SetNodeOverlay(Node, overlay);
  MarkDesigned(Object.ID(), Object.IsDesigned());
  const bool italic = FDesignObjects.contains(Object.ID());
  // A node without a font of its own is not italic: no font is made for it
  // (a first screen fills a hundred thousand nodes).
  const QVariant font = Node->data(0, Qt::FontRole);
  // The second half of the condition catches a node that is italic from before and has to become
  // upright again.
  if (italic || (font.isValid() && qvariant_cast<QFont>(font).italic())) {
    QFont font = Node->font(0);
    font.setItalic(italic);
    Node->setFont(0, font);
  }
}

// Copies the current values of the interface into a simple object, so that both kinds of object
// fill a node in the same way.
void TObjectDataForm::FillNodeFromPowerObject(QTreeWidgetItem* Node, IPowerObject* Object) {
  TSimplePowerObject simple(Object->Id(), Object->ObjectTypeID(), Object->OwnerID(), Object->Number(), Object->Name(),
                            GuidOf(Object->GUID()));
  simple.TakeStoredIsDesigned(Object->IsDesigned());
  simple.SetInfoSystem(FPIS);
  FillNodeFromSimpleObject(Node, simple);
  // The node of an object not stored yet says so with -1, and shows it:
  // greyed, with a hint, until a save stores the object.
  if (Object->Id() < 1) {
    // Has to follow the common fill, which writes the object's own key and resets the overlay.
    SetNodeData(Node, -1);
    SetNodeOverlay(Node, kUnsavedOverlay);
    Node->setForeground(0, FObjTreeView->palette().brush(QPalette::Disabled, QPalette::Text));
    Node->setToolTip(0, kUnsavedHint);
  }
}

// Gives the object a node stands for. For a folder that is the nearest object above it: a folder
// under substation 40 gives substation 40. The result is null for an unsaved node and for a folder
// at the top level, and ObjTreeViewChange then keeps the object selected before.
TSimplePowerObject* TObjectDataForm::GetParentObject(QTreeWidgetItem* Node) {
  Trace(QStringLiteral(">>>TObjectDataForm.GetParentObject"));
  if (!Node || NodeData(Node) == -1) return nullptr;
  QTreeWidgetItem* n = Node;
  while (n && (NodeData(n) == 0 || IsFolderImage(NodeImage(n)))) n = n->parent();
  if (!n) return nullptr;
  const int32_t id = NodeData(n);
  // Roots are tried first, so that changes go to the object the caller passed in and not to a
  // second one with the same key.
  const int root = FindRootObject(id);
  if (root >= 0) return FRootObjects[root];
  if (FTrashCan && FTrashCan->ID() == id) return FTrashCan.get();
  return LoadedObject(id);
}

// The window owns the result, and it stays valid until InitObjTree clears the list. The list holds
// unique_ptr, so the objects do not move when it grows.
TSimplePowerObject* TObjectDataForm::LoadedObject(int32_t Id) {
  // Loaded objects stay while the window lives: callers may hold two at once.
  for (const auto& o : FLoadedObjects)
    if (o->ID() == Id) {
      // An object that was loaded earlier is read again, so each request sees the stored state of
      // that moment.
      o->Refresh();
      return o.get();
    }
  FLoadedObjects.push_back(std::make_unique<TSimplePowerObject>(Id));
  FLoadedObjects.back()->SetInfoSystem(FPIS);
  return FLoadedObjects.back().get();
}

int32_t TObjectDataForm::FindRootObject(int32_t Id) const {
  for (int i = 0; i < FRootObjects.size(); ++i)
    if (FRootObjects[i]->ID() == Id) return i;
  return -1;
}

// Deletes a node with everything below it. FCardNode and FTrashCanNode are cleared if they point
// anywhere into that branch.
void TObjectDataForm::DeleteNode(QTreeWidgetItem* Node) {
  if (!Node) return;
  auto inside = [Node](QTreeWidgetItem* n) {
    for (; n; n = n->parent())
      if (n == Node) return true;
    return false;
  };
  if (inside(FCardNode)) FCardNode = nullptr;
  if (inside(FTrashCanNode)) FTrashCanNode = nullptr;
  // Qt may make another node current while this one is deleted, and that must not open a card. The
  // old value is put back instead of false, because the caller may have set the flag for longer.
  const bool was = FNoChange;
  FNoChange = true;
  delete Node;
  FNoChange = was;
}

// Marks the node and the nodes below it that exist in the tree. Folders and placeholders carry no
// object key and are passed over, but the children of a folder are still visited.
void TObjectDataForm::MarkDesignedDownwards(QTreeWidgetItem* Node) {
  if (!Node) return;
  if (!IsFolderImage(NodeImage(Node)) && !IsPlaceholder(Node)) MarkDesigned(NodeData(Node), true);
  for (int i = 0; i < Node->childCount(); ++i) MarkDesignedDownwards(Node->child(i));
}

// Works in the other direction: the node and its owners up to the root lose the mark, while the
// children keep theirs.
void TObjectDataForm::UnmarkDesignedUpwards(QTreeWidgetItem* Node) {
  for (QTreeWidgetItem* n = Node; n; n = n->parent())
    if (!IsFolderImage(NodeImage(n))) FDesignObjects.remove(NodeData(n));
}


// ---- Selection and cards ----

void TObjectDataForm::FreeCard() {
  if (!FDataFrame) return;
  // The card may be the one whose own button led here: it goes when its
  // handler has returned.
  TDataFrameForm* card = FDataFrame.release();
  card->hide();
  // The window can be destroyed before the event loop gets to the deletion. The list lets the
  // destructor finish the cards that are left by then.
  FDoomedCards << QPointer<TDataFrameForm>(card);
  card->deleteLater();
}

// Qt reports the change after it has happened, so a refusal to leave means setting the old node
// back. Only the node that owns the open card is asked about.
void TObjectDataForm::OnCurrentChanged(QTreeWidgetItem* Current, QTreeWidgetItem* Previous) {
  if (FReverting || FNoChange) return;
  if (Previous && Previous == FCardNode && !ObjTreeViewChanging(Previous)) {
    // Setting the node back emits the same signal again. Without the flag the user would be asked
    // a second time.
    FReverting = true;
    FObjTreeView->setCurrentItem(Previous);
    FReverting = false;
    return;
  }
  if (Current) ObjTreeViewChange(Current);
}

// Decides whether the open card may be left, and throws away an object that was created but not
// stored.
bool TObjectDataForm::ObjTreeViewChanging(QTreeWidgetItem* Leaving) {
  Trace(QStringLiteral(">>>TObjectDataForm.ObjTreeViewChanging"));
  bool allowed = true;
  try {
    // A card whose object was deleted has nothing to save. A new object is looked at even when its
    // card is unmodified, because its node may have to be removed.
    if (FDataFrame && !FDataFrame->Deleted() &&
        (FDataFrame->Modified() || (FDataFrame->DataObj() && FDataFrame->DataObj()->Id() <= 0))) {
      allowed = CheckNeedSave();
      // After a successful save the node holds the new key and stays. If it still holds none, the
      // user chose not to save, so the card and the node go.
      if (allowed && NodeData(Leaving) < 1 && !IsFolderImage(NodeImage(Leaving))) {
        FreeCard();
        DeleteNode(Leaving);
      }
    }
  } catch (const Exception& e) {
    const QString text = QStringLiteral("Ошибка при попытке выбора объекта: %1").arg(e.Message());
    LogMessage(QStringLiteral("TObjectDataForm.ObjTreeViewChanging") + text);
    ui::MessageDlg(text, ui::mtError, ui::mbOKOnly);
  }
  Trace(QStringLiteral("<<<TObjectDataForm.ObjTreeViewChanging"));
  return allowed;
}

void TObjectDataForm::UpdateCaption() {
  if (!FSelectedObject) return;
  QString caption = GetObjectTypeName(FSelectedObject->ObjectTypeID(), true) + QStringLiteral(" \"") +
                    FSelectedObject->Name() + QLatin1Char('"');
  // For an unsaved node FSelectedObject is still some other object. The title is then put together
  // from the object of the card and the name shown on the node.
  if (FCardNode && NodeData(FCardNode) < 1 && FDataFrame && FDataFrame->DataObj())
    caption = GetObjectTypeName(FDataFrame->DataObj()->ObjectTypeID(), true) + QStringLiteral(" \"") +
              FCardNode->text(0) + QLatin1Char('"');
  if (FSelectedObjectInTrashCan) caption += QStringLiteral(" (объект находится в корзине!)");
  setWindowTitle(caption);
}

// Asks the database whether the object lies anywhere below the trash can, not just directly in it.
// The row is found by GUID, so an object without one counts as being outside.
bool TObjectDataForm::IsSelectedObjectInTrashCan() {
  if (!FSelectedObject || FSelectedObject->GUID().IsNull() || !FTrashCan) return false;
  const auto dialect = SQLDialect();
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           QStringLiteral("SELECT Код_объекта FROM Объект WHERE (GUID = :GUID)\rAND (") + dialect->SQLFuncSchema +
               QStringLiteral("BelongsToObj(Код_объекта, :TrashCanID) = ") + dialect->SQLTrue + QLatin1Char(')'),
           {{QStringLiteral("GUID"), GUIDToString(FSelectedObject->GUID())},
            {QStringLiteral("TrashCanID"), FTrashCan->ID()}});
  return !q.IsEmpty();
}

// Replaces the card by that of the given node. An error while the card is built is logged and
// shown, and the window goes on without a card.
void TObjectDataForm::ObjTreeViewChange(QTreeWidgetItem* Node) {
  if (FNoChange || !Node) return;
  Trace(QStringLiteral(">>>TObjectDataForm.ObjTreeViewChange"));
  ui::THourglass hourglass;
  // For an unsaved node there is no object here and the previous one stays selected.
  if (TSimplePowerObject* object = GetParentObject(Node)) FSelectedObject = object;
  UpdateNodeActions(Node);
  FObjectReportsAction->setEnabled(false);
  FreeCard();
  FIsDesignedBox->setVisible(false);
  FSelectCounterButton->setEnabled(false);
  // Set before the card is built, because callbacks such as OnChangeName find their node through
  // it.
  FCardNode = Node;
  if (FSelectedObject) {
    FSelectedObjectInTrashCan = IsSelectedObjectInTrashCan();
    UpdateCaption();
  }
  try {
    BuildCard(Node);
  } catch (const Exception& e) {
    const QString text =
        QStringLiteral("Не удалось открыть параметры объекта: %1 (%2)").arg(e.Message(), QString::fromLatin1(e.ClassName()));
    LogMessage(QStringLiteral("TObjectDataForm.ObjTreeViewChange: ") + text);
    // The exception's class is for the log; the user reads what failed.
    ui::MessageDlg(QStringLiteral("Не удалось открыть параметры объекта: %1").arg(e.Message()), ui::mtError,
                   ui::mbOKOnly);
    // A card that failed halfway is destroyed at once and leaves the panel empty.
    FDataFrame.reset();
  }
  Trace(QStringLiteral("<<<TObjectDataForm.ObjTreeViewChange"));
}

// Puts the card for a node into the panel: a memo with a hint for a folder, the card of the
// object's kind for the rest. Leaves the panel empty if the object cannot be obtained or its kind
// has no card.
void TObjectDataForm::BuildCard(QTreeWidgetItem* Node) {
  const int32_t image = NodeImage(Node);
  if (IsFolderImage(image)) {
    auto memo = std::make_unique<TMemoFrm>(FDataPanel);
    // The image says which folder this is, and whether it is open or closed, and so selects the
    // text.
    if (image == kImageOutOfTree)
      memo->InfoMemo()->setPlainText(OutOfTreeText());
    else if (image == kImageFolderClosed)
      memo->InfoMemo()->setPlainText(QStringLiteral("Для того, чтобы посмотреть ") + Node->text(0) +
                                     QStringLiteral(", следует открыть текущую папку в дереве слева"));
    else
      memo->InfoMemo()->setPlainText(OpenFolderText());
    FDataFrame = std::move(memo);
    FDataPanel->layout()->addWidget(FDataFrame.get());
    FDataFrame->InitFrame(this, ComPtr<IPowerObject>(), true);
    FDataFrame->SetModified(false);
    SetDataFrameConstraints();
    FDataFrame->show();
    return;
  }
  const bool isNew = NodeData(Node) < 1;
  ComPtr<IPowerObject> object;
  // A stored object is fetched by its key. A new one exists only in FAddedPowerObject, since the
  // database does not know it yet.
  if (!isNew && FSelectedObject && FSelectedObject->ID() > 0)
    object = FPIS->ObjectByID(FSelectedObject->ID());
  else
    object = FAddedPowerObject;
  if (!object) return;
  const PowerObjectTypesConstants type = object->ObjectTypeID();
  const TCardKind* kind = CardKindOf(type);
  // MakeCard, when set, replaces the registered factory. The kind must be registered all the same,
  // because HookCard and the reports button need it.
  if (kind && (MakeCard || kind->Create)) {
    FDataFrame = MakeCard ? MakeCard(type, FDataPanel) : kind->Create(FDataPanel);
  }
  if (FDataFrame) {
    FDataFrame->setParent(FDataPanel);
    FDataPanel->layout()->addWidget(FDataFrame.get());
    HookCard(*FDataFrame, *kind, *this);
    FObjectReportsAction->setEnabled(kind->ReportsFor(type));
    if (type == potMeter) FSelectCounterButton->setEnabled(true);
    FDataFrame->InitFrame(this, object, true);
    FIsDesignedBox->setChecked(object->IsDesigned());
    // Must follow InitFrame, so that filling the fields does not count as an edit. A new object
    // starts as modified, so leaving it always leads to the question about saving.
    FDataFrame->SetModified(object->Id() < 1);
    SetDataFrameConstraints();
    FDataFrame->show();
    // The name gets the focus only for a new object. Otherwise a walk through the tree with the
    // arrow keys would lose the focus at each node.
    if (object->Id() < 1 && isVisible())
      if (QWidget* name = FDataFrame->NameEdit()) {
        try {
          name->setFocus();
        } catch (const Exception& e) {
          LogMessage(QStringLiteral("TObjectDataForm.ObjTreeViewChange: ") +
                     QStringLiteral("Не удалось установить фокус на элементе управления %1: %2 (%3)")
                         .arg(QStringLiteral("DataFrame.NameEdit"), e.Message(), QString::fromLatin1(e.ClassName())));
        }
      }
  }
  FIsDesignedBox->setVisible(true);
}

// ---- Saving ----

bool TObjectDataForm::CheckNeedSave() {
  Trace(QStringLiteral(">>>TObjectDataForm.CheckNeedSave"));
  if (!FDataFrame || !FDataFrame->Modified()) return true;
  // Every save goes through the catalogue's rules and answers whether the
  // object was stored; when it was not, the user stays on the node.
  if (FAutoSaveAction->isChecked()) {
    FDataFrame->SaveButtonClick(nullptr);
    // SaveButtonClick returns nothing, so the outcome is read from the flag that PostObject sets.
    return FLastPostStored;
  }
  const int answer = ui::MessageDlg(QStringLiteral("Записать изменения?"), ui::mtConfirmation,
                                    ui::Btn(ui::mbYes) | ui::Btn(ui::mbNo) | ui::Btn(ui::mbCancel));
  // Cancel keeps both the edits and the place: the caller must neither change the node nor close
  // the window.
  if (answer == ui::mrCancel) return false;
  if (answer == ui::mrYes) {
    FDataFrame->SaveButtonClick(nullptr);
    return FLastPostStored;
  }
  if (answer == ui::mrNo) {
    // Declining the save puts the stored values back into the card.
    FDataFrame->ReloadFrame();
    return true;
  }
  throw Exception(
      QStringLiteral("TObjectDataForm.CheckNeedSave: Внутренняя ошибка: неожиданный результат диалога: %1").arg(answer));
}

// The result is not needed by a button. CheckNeedSave reads it later from FLastPostStored.
void TObjectDataForm::OnPostButton(QObject*) { PostObject(); }

// Stores the object of the open card. The owner and the designed mark are settled first, then
// PostFrame takes over the fields, the name is checked for duplicates and Post writes the row.
// After that the tree, the selected object and the title follow. Returns true only if the whole
// way was completed; a refusal by the user returns false with the card still open.
bool TObjectDataForm::PostObject() {
  FLastPostStored = false;
  if (!FDataFrame || !FDataFrame->DataObj()) return false;
  // Holds its own reference, because InitFrame below may switch the card to another object.
  ComPtr<IPowerObject> object(FDataFrame->DataObj());
  // A net stands at the top and has no owner. Any other kind must be given one before it can be
  // stored.
  if (object->ObjectTypeID() != kNetType && object->OwnerID() < 1) {
    ui::MessageDlg(QStringLiteral("Необходимо указать объект-владелец!"), ui::mtWarning, ui::mbOKOnly);
    const int32_t owner = SelectOwnerObject(object->ObjectTypeID());
    if (owner <= 0) {
      ui::MessageDlg(QStringLiteral("Объект не был записан в базу данных, поскольку не выбран объект-владелец!"),
                     ui::mtWarning, ui::mbOKOnly);
      return false;
    }
    object->SetOwnerID(owner);
  }
  const bool designed = FIsDesignedBox->isChecked();
  // Remembered now, because the marks in the tree are changed only after the object has been
  // stored.
  const bool designChanged = designed != object->IsDesigned();
  if (designChanged && !ConfirmDesignedChange(designed, object->Id())) return false;
  if (!FDataFrame->PostFrame()) return false;

  // Taken before Post, which gives a new object its key. Failures are reported with this key and
  // name, and wasNew could not be found out afterwards.
  const int32_t id = object->Id();
  const QString name = object->Name();
  const bool wasNew = id < 1;
  try {
    // The kinds a net holds directly: one name each per net.
    static constexpr PowerObjectTypesConstants kNetLevelKinds[] = {potSubStation, potStorage, potTrashCan};
    if (IsLineObjectType(object->ObjectTypeID()) ||
        std::ranges::find(kNetLevelKinds, object->ObjectTypeID()) != std::end(kNetLevelKinds)) {
      // The value -1 stands for no row found or a row without an owner. Neither can count as a
      // duplicate.
      int32_t foundId = -1, foundOwner = -1;
      {
        TRowsQuery q;
        TQueryGuard close{q};
        OpenRows(q,
                 QStringLiteral("SELECT Код_объекта, Код_объекта_владельца \r\nFROM Объект \r\nWHERE Наименование = "
                                ":Name AND Код_типа_объекта = :TypeID"),
                 {{QStringLiteral("Name"), object->Name()},
                  {QStringLiteral("TypeID"), ObjectKindNumber(object->ObjectTypeID())}});
        if (!q.IsEmpty()) {
          foundId = q.Fields(0).AsInteger();
          if (!q.Fields(1).IsNull()) foundOwner = q.Fields(1).AsInteger();
        }
      }
      // A duplicate is another object of the same name and kind under the same owner. For a new
      // substation in net 7, a row 31 owned by net 7 raises the question, but a row owned by net 8
      // does not.
      if (foundId >= 0 && foundId != object->Id() && foundOwner > -1 && foundOwner == object->OwnerID()) {
        const int answer = ui::MessageDlg(
            object->ObjectTypeString() + QStringLiteral(" с таким именем в данной сети уже существует. Использовать ее?"),
            ui::mtWarning, ui::Btn(ui::mbOK) | ui::Btn(ui::mbCancel));
        if (answer != ui::mrOk) return false;
        ComPtr<IPowerObject> existing = FPIS->ObjectByID(foundId);
        if (!existing) return false;
        // The card changes over to the object that exists already, and that object is the one
        // posted from here on.
        FDataFrame->InitFrame(this, existing, true);
        // Tells the window's caller, through ReportRoots, that its interfaces have to be read
        // again.
        FObjChanged = true;
        // The pointer now differs from FAddedPowerObject, so the link to the consuming object
        // below is not made for an object that existed before.
        object = existing;
      }
    }
    object->Post();

    // A new consumer of the consumers view is tied to its consuming object
    // once, by the save that first stores it: a later save must not bring
    // back a link the consumer card removed.
    if (wasNew && object.get() == FAddedPowerObject.get() && FAddedUnsaved) {
      // Cleared before the link is made, so a failure in AddConsumingObject does not lead to a
      // second attempt at the next save.
      FAddedUnsaved = false;
      if (object->ObjectTypeID() == kConsumerType && FDefaultConsumerConsumingObjectId > 0)
        if (auto* consumer = dynamic_cast<IPowerConsumer*>(object.get()))
          consumer->AddConsumingObject(FDefaultConsumerConsumingObjectId, false);
    }

    // A new root object takes the key its first save gave.
    if (wasNew && FCardNode && !FCardNode->parent() && !FAllowMultiRoot)
      for (TSimplePowerObject* root : FRootObjects)
        if (root->ID() < 1) {
          root->SetID(object->Id());
          root->Refresh();
          FSelectedObject = root;
          break;
        }
    // A root keeps its place as the caller's object and is read again. Anything else comes from
    // the window's own list.
    if (FindRootObject(object->Id()) >= 0) {
      FSelectedObject = FRootObjects[FindRootObject(object->Id())];
      FSelectedObject->Refresh();
    } else {
      FSelectedObject = LoadedObject(object->Id());
    }
    if (designChanged) {
      if (designed)
        MarkDesignedDownwards(FCardNode);
      else
        UnmarkDesignedUpwards(FCardNode);
    }
    if (FCardNode) {
      // With the first save the node's -1 gives way to the new key. From then on BuildCard and
      // OnCancelButton treat the node as stored.
      FillNodeFromPowerObject(FCardNode, object.get());
      UpdateNodeActions(FCardNode);
    }
    if (FObjChanged && FSelectedObject) FSelectedObject->Refresh();
    FDataFrame->SetModified(false);
    // Set only after all the steps that can fail, so that an exception in any of them keeps the
    // user on this node.
    FLastPostStored = true;
    UpdateCaption();
  } catch (const EPowerObjectChanged& e) {
    try {
      // The row was changed elsewhere in the meantime. Even after a reload the result stays false,
      // because the values typed here were not stored.
      if (OfferReloadOfChangedObject(*object, e.Message())) {
        FDataFrame->ReloadFrame();
        if (FCardNode) FillNodeFromPowerObject(FCardNode, object.get());
        // The title reads the selected object: it takes the reread name too.
        if (FSelectedObject && FSelectedObject->ID() == object->Id()) FSelectedObject->Refresh();
        // The card shows the stored object again, as right after opening.
        FDataFrame->SetModified(false);
        UpdateCaption();
      }
    } catch (const Exception& reload) {
      const QString message = reload.Message();
      // If the reload fails too, that second error is the one reported.
      ReportPostFailure(id, name, &message, &reload);
    }
  } catch (const Exception& e) {
    const QString message = e.Message();
    ReportPostFailure(id, name, &message, &e, FDataFrame ? &FDataFrame->Fields() : nullptr);
  } catch (...) {
    // Something other than an Exception was thrown, so there is no message to pass on.
    ReportPostFailure(id, name, nullptr);
  }
  return FLastPostStored;
}

// Runs while the name is being typed and shows it on the node and in the title before anything is
// saved. An error here is swallowed, since only the display is affected.
void TObjectDataForm::OnChangeName(TDataFrameForm* Card) {
  try {
    if (!FCardNode || !Card) return;
    Card->FieldEdited();
    // Reading the text as a Qt property works for any kind of edit widget that has one, without
    // knowing its class.
    if (QWidget* edit = Card->NameEdit()) FCardNode->setText(0, edit->property("text").toString());
    UpdateCaption();
  } catch (...) {
  }
}

// For a stored object the card returns to the stored values. A new one is given up by moving to
// the node above it, which runs the usual question about saving.
void TObjectDataForm::OnCancelButton() {
  if (!FDataFrame || !FCardNode) return;
  if (NodeData(FCardNode) > 0) {
    FDataFrame->ReloadFrame();
    // What was stored is shown again: nothing is left to save.
    FDataFrame->SetModified(false);
    return;
  }
  QTreeWidgetItem* node = FCardNode;
  QTreeWidgetItem* before = FObjTreeView->itemAbove(node);
  if (before) FObjTreeView->setCurrentItem(before);
  // Moving away may already have deleted the node, so it is looked up by address before it is
  // used. If the user refused to leave, it is still FCardNode and must stay.
  if (NodeInTree(FObjTreeView, node) && node != FCardNode) DeleteNode(node);
}

// Fits the window to the open card and the search field to the tree. It also runs when the
// splitter is moved, and without a card only the search field is adjusted.
void TObjectDataForm::SetDataFrameConstraints() {
  if (FDataFrame) {
    const TFrameConstraints& c = FDataFrame->FrameConstraints();
    // Never less than the card's own layout needs, or its buttons are cut off.
    const QSize least = QSize(c.MinWidth, c.MinHeight).expandedTo(FDataFrame->minimumSizeHint());
    // A card opened by a click in the tree must not squeeze the tree under
    // the pointer: the window grows for it and the tree keeps its width.
    const int treeWidth = FObjTreeView->width();
    // Room for both sides: a card that needs 400 beside a tree minimum of 150 and a handle of 5
    // gives 400 + 150 + 5 + 14 = 569.
    FMainPanel->setMinimumWidth(least.width() + FObjTreeView->minimumWidth() + FSplitter->handleWidth() + 14);
    FDataPanel->setMinimumSize(least);
    // The window grows to a larger card now, not at the next layout pass, so
    // its buttons are never shown cut off meanwhile.
    if (layout()) layout()->activate();
    const QSize need = minimumSizeHint();
    // The window only grows here. A smaller card does not shrink it back.
    if (width() < need.width() || height() < need.height()) resize(size().expandedTo(need));
    // The window grows by what the card took from the tree, and the tree
    // gets it back. Only while shown: a window still being built has no tree
    // width of its own yet, and one reopened keeps the size it was left at.
    const QList<int> sizes = FSplitter->sizes();
    // Suppose the tree was 250 wide and now has 180: the window grows by 70. If the splitter then
    // holds 203 and 447, the tree gets its 250 back and the card keeps 650 - 250 = 400, provided
    // that the card needs no more than this.
    if (isVisible() && sizes.size() == 2 && sizes[0] < treeWidth) {
      resize(width() + treeWidth - sizes[0], height());
      if (layout()) layout()->activate();
      const QList<int> grown = FSplitter->sizes();
      if (grown.size() == 2 && grown[0] < treeWidth && grown[0] + grown[1] - treeWidth >= least.width())
        FSplitter->setSizes({treeWidth, grown[0] + grown[1] - treeWidth});
    }
  }
  // Lets the field end where the tree ends: with a tree of 250 and a field starting at 80 it is
  // 170 wide, but never less than 40.
  FSearchEdit->setMinimumWidth(std::max(40, FObjTreeView->width() - FSearchEdit->x()));
}

void TObjectDataForm::RestoreTreePath(const QList<int32_t>& Path) {
  // Expanding a node emits itemExpanded, which calls ExpandNode, so the path is followed by
  // opening one node after another.
  RestoreNodePath(FObjTreeView, Path, [](QTreeWidgetItem* Node) { Node->setExpanded(true); });
}

void TObjectDataForm::RefreshTreeButtonClick() {
  if (!CheckNeedSave()) return;
  // The path consists of numbers, not node pointers, because InitObjTree deletes all nodes. It has
  // to be taken before that.
  const QList<int32_t> path = NodePath(FObjTreeView->currentItem());
  TryConnectDatabase();
  InitObjTree();
  RestoreTreePath(path);
}

// Looks for the text anywhere in a node's name, ignoring case. The search starts with the current
// node itself, goes down to the end of the tree and does not start again from the top.
void TObjectDataForm::Search() {
  const QString text = FSearchEdit->text().trimmed();
  FSearchStatus->clear();
  if (text.isEmpty()) return;
  const QString wanted = text.toLower();
  QTreeWidgetItem* n = FObjTreeView->currentItem();
  if (!n && FObjTreeView->topLevelItemCount()) n = FObjTreeView->topLevelItem(0);
  // itemBelow visits only rows that are not hidden in a collapsed branch, so nothing is loaded by
  // a search.
  for (; n; n = FObjTreeView->itemBelow(n))
    if (n->text(0).toLower().contains(wanted)) {
      // This goes through the same check as a click: with unsaved edits the user may refuse, and
      // the old node stays current.
      if (n != FObjTreeView->currentItem()) FObjTreeView->setCurrentItem(n);
      return;
    }
  FSearchStatus->setText(QStringLiteral("Объект \"%1\" не найден").arg(text));
  FSearchStatus->setToolTip(QStringLiteral("Поиск идёт по раскрытым ветвям дерева вниз от выбранного узла"));
}

void TObjectDataForm::StoreTreePosition() {
  if (!FPIS || !FPIS->StoreTreePos()) return;
  QTreeWidgetItem* node = FObjTreeView->currentItem();
  if (!node) return;
  TRegIniFile ini(TreePositionKey());
  // Written under the same key, value name and separator that Prepare reads. A change to one side
  // must be made to the other.
  ini.WriteString(TreePositionSection(), kTreePosValue, WriteNodePath(NodePath(node), QLatin1Char(',')));
}

// accept, reject and the closing of the window all end here, so the question about unsaved edits
// needs to be asked in this one place. Returning without QDialog::done keeps the window open.
void TObjectDataForm::done(int Result) {
  try {
    if (!CheckNeedSave()) return;
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("! FormCloseQuery: ошибка ") + e.Message());
  } catch (...) {
    LogMessage(QStringLiteral("! FormCloseQuery: неизвестное исключение"));
  }
  StoreTreePosition();
  QDialog::done(Result);
}

// ---- Show routines ----

namespace {

// With nothing but the trash can as root there is no object whose key could be handed back.
bool OnlyTheTrashCan(const QList<TSimplePowerObject*>& Roots) {
  return Roots.size() == 1 && Roots.first()->ObjectTypeID() == kTrashCanType;
}

// The caller's objects take what the window's roots hold at the same
// positions. A position whose root is the trash can's stand-in is skipped:
// a later save of the caller's object would overwrite the trash can's row.
void ReportRoots(const QList<TSimplePowerObject*>& Objects, const QList<ComPtr<IPowerObject>>& Interfaces,
                 const TObjectDataForm& Form, int Count) {
  // The lists are read by the same index, so Count must not exceed the length of any of them.
  for (int i = 0; i < Count; ++i) {
    TSimplePowerObject* root = Form.RootObjects()[i];
    if (root->ObjectTypeID() == kTrashCanType) continue;
    if (Objects[i] && root->ID() > 0) {
      // Usually the root is the caller's own object and has its key already. Only a different one
      // needs to be given it.
      if (Objects[i] != root) Objects[i]->SetID(root->ID());
      Objects[i]->Refresh();
    }
    // There is no interface for an object that was null or had no key when the window was opened.
    if (!Interfaces[i]) continue;
    Interfaces[i]->AssignID(root->ID());
    // Needed when PostObject replaced the new object by an existing one, whose data the interface
    // has not seen.
    if (Form.ObjChanged()) Interfaces[i]->Refresh();
  }
}

// Gives one entry for each object, null where there is nothing stored to fetch. Leaving such
// entries out would shift the positions that ReportRoots relies on.
QList<ComPtr<IPowerObject>> InterfacesOf(const QList<TSimplePowerObject*>& Objects) {
  QList<ComPtr<IPowerObject>> result;
  ComPtr<IPowerInfoSystem> pis = CatalogueInfoSystem();
  for (TSimplePowerObject* o : Objects) result << (o && pis && o->ID() > 0 ? pis->ObjectByID(o->ID()) : ComPtr<IPowerObject>());
  return result;
}

// The pointers do not own anything: the vector must live for as long as the list is used.
QList<TSimplePowerObject*> Pointers(const std::vector<std::unique_ptr<TSimplePowerObject>>& Objects) {
  QList<TSimplePowerObject*> list;
  for (const auto& o : Objects) list << o.get();
  return list;
}

}  // namespace

// Shows the window for the given objects and writes the new keys back. Returns false, with nothing
// written back, if there are fewer roots than objects. That happens when one object lies below
// another: three objects that yield two roots give false.
bool ShowDataForm(const QList<TSimplePowerObject*>& Objects, bool MultiRoot, int32_t ConsumingObjectID) {
  LogMessage(QStringLiteral(">>>ShowDataForm"));
  const QList<ComPtr<IPowerObject>> interfaces = InterfacesOf(Objects);
  bool result = false;
  {
    TObjectDataForm form;
    form.Execute(Objects, MultiRoot, ConsumingObjectID);
    // The list belongs to the form, so it must be used before the block ends.
    const QList<TSimplePowerObject*>& roots = form.RootObjects();
    if (roots.size() >= Objects.size() && !OnlyTheTrashCan(roots)) {
      ReportRoots(Objects, interfaces, form, int(Objects.size()));
      result = true;
    }
  }
  LogMessage(QStringLiteral("<<<ShowDataForm"));
  return result;
}

// The -1 says that there is no consuming object to tie new consumers to.
bool ShowObjectDataForm(TSimplePowerObject& Object) { return ShowDataForm({&Object}, false, -1); }

// Runs the same window with its button for choosing a meter. Returns the chosen meter, or -1 if
// the window was closed in any other way.
int32_t SelectMeterInDataForm(const QList<TSimplePowerObject*>& Objects, int32_t ConsumingObjectID) {
  LogMessage(QStringLiteral(">>>ShowDataForm"));
  const QList<ComPtr<IPowerObject>> interfaces = InterfacesOf(Objects);
  int32_t result = -1;
  {
    TObjectDataForm form;
    // Must come before Execute, because the button is shown or hidden while the tree is built.
    form.AllowMeterSelect = true;
    form.Execute(Objects, true, ConsumingObjectID);
    const QList<TSimplePowerObject*>& roots = form.RootObjects();
    if (!roots.isEmpty() && !OnlyTheTrashCan(roots)) {
      ReportRoots(Objects, interfaces, form, int(std::min(Objects.size(), roots.size())));
      if (form.CustomModalResult() == 12) result = form.ChosenMeter();
    }
  }
  LogMessage(QStringLiteral("<<<ShowDataForm"));
  return result;
}

int32_t SelectMeterOfObject(TSimplePowerObject& Object) { return SelectMeterInDataForm({&Object}, -1); }

// Reads the consumers tied to a consuming object, without those in the trash can. The caller owns
// the result, which is empty when there are none.
std::vector<std::unique_ptr<TSimplePowerObject>> LoadConsumersOf(int32_t ConsumingObjectID) {
  ComPtr<IPowerInfoSystem> pis = CatalogueInfoSystem();
  // Without an information system the trash can's key is taken as 0.
  const int32_t trash = pis ? pis->GetTrashCanID() : 0;
  const auto dialect = SQLDialect();
  std::vector<std::unique_ptr<TSimplePowerObject>> consumers;
  TRowsQuery q;
  TQueryGuard close{q};
  // The consumers' rows of "Объект" come with them: one statement for the list.
  OpenRows(q,
           QStringLiteral("SELECT O.* FROM Потребитель Pot\rINNER JOIN ConsumingObjectConsumers COC ON "
                          "POT.Код_потребителя = COC.ConsumerID INNER JOIN Объект O ON O.Код_объекта = "
                          "Pot.Код_потребителя WHERE COC.ConsumingObjectID = :ConsumingObjectID \rAnd ") +
               dialect->SQLFuncSchema + QStringLiteral("BelongsToObj(Pot.Код_потребителя, :TrashCanID) = ") +
               dialect->SQLFalse,
           {{QStringLiteral("ConsumingObjectID"), ConsumingObjectID}, {QStringLiteral("TrashCanID"), trash}});
  for (q.First(); !q.Eof(); q.Next()) {
    auto o = std::make_unique<TSimplePowerObject>(
        q.FieldByName(QStringLiteral("Код_объекта")).AsInteger(),
        RowObjectKind(q.FieldByName(QStringLiteral("Код_типа_объекта")).AsInteger()),
        q.FieldByName(QStringLiteral("Код_объекта_владельца")).AsInteger(),
        q.FieldByName(QStringLiteral("Порядковый_номер")).AsInteger(),
        q.FieldByName(QStringLiteral("Наименование")).AsString(), GuidOf(q.FieldByName(QStringLiteral("GUID")).AsString()));
    // The mark comes with the row, so no further query is needed for it.
    o->TakeStoredIsDesigned(q.FieldByName(QStringLiteral("В_проекте")).AsBoolean());
    o->SetInfoSystem(pis);
    consumers.push_back(std::move(o));
  }
  return consumers;
}

void ShowObjectConsumers(int32_t ConsumingObjectID) {
  auto consumers = LoadConsumersOf(ConsumingObjectID);
  // The vector outlives this modal call, as the window works on its objects directly. The key goes
  // along too, so that a consumer added in the window is tied to the same consuming object.
  ShowDataForm(Pointers(consumers), true, ConsumingObjectID);
}

int32_t ShowMeterSelection(int32_t ConsumingObjectID) {
  auto consumers = LoadConsumersOf(ConsumingObjectID);
  // As above, the consumers must stay alive until the window has been closed.
  return SelectMeterInDataForm(Pointers(consumers), ConsumingObjectID);
}

}  // namespace tavex
