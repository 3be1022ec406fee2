/*
 * Runs one dialog in two modes: a flat list of types, or a tree of objects read from the database
 * one level at a time. The routines at the end create the form, fill its lists, show it and
 * translate the outcome. For the tree, PrepareSelector builds the top level and restores a
 * position, ExpandNode and FillLevel add levels as nodes open, and UpdateOkButton decides what may
 * be confirmed. FFilling marks changes the form makes itself, so that its own expansion signals
 * are ignored. The position and the box that asks for it are kept in the registry between runs.
 */
#include "ui/catalogue/select_object_type_form.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/trees/ex_tree_view.h"
#include "core/images/tavex_images.h"
#include "db/services/database_services.h"
#include "db/types/object_type_settings.h"
#include "db/types/stored_kinds.h"
#include "objects/rows/rows.h"
#include "objects/typelib/feature_setting_kinds.h"
#include "objects/typelib/interfaces.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_services.h"
#include "ui/catalogue/catalogue_nodes.h"

namespace tavex {

using namespace catalogue;

namespace {

// Names the kept path under TreePositionKey(), while the state of the box goes under kFormsKey. A
// new name here would leave the paths already kept unread.
const QString kSelectorPathValue = QStringLiteral("ObjSelectorTree");
const QString kFormsKey = QStringLiteral("Software\\TavexSoft\\TavexPower\\Forms");
const QString kFormSection = QStringLiteral("TSelectObjectTypeForm");
const QString kStoreBoxValue = QStringLiteral("StoreTreePosBox");

// The type a selector node stands for: -1 for "<нет>".
int32_t SelectorNodeType(const QTreeWidgetItem* Node) {
  // A node stores no type of its own: FillLevel gives it the image of its type and this reads the
  // type back from the image. It therefore relies on each selectable kind having a distinct image.
  const int32_t image = NodeImage(Node);
  return image == kImageNoObject ? -1 : ObjectKindNumber(GetObjectTypeByImageIndex(image));
}

}  // namespace

// Widgets for both modes are created and wired here. The box and the inventory button stay hidden
// until PrepareSelector shows them, and ChooseType hides the tree for the other mode.
TSelectObjectTypeForm::TSelectObjectTypeForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("SelectObjectTypeForm"));
  setWindowTitle(QStringLiteral("Выбер тип объекта"));
  resize(360, 420);
  auto* layout = new QVBoxLayout(this);

  FTypesList = new QTreeWidget(this);
  FTypesList->setObjectName(QStringLiteral("TypesList"));
  FTypesList->setHeaderHidden(true);
  FTypesList->setRootIsDecorated(false);
  FTypesList->setColumnCount(1);
  FTypesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(FTypesList, 1);

  FTreeView = new TExTreeView(this);
  FTreeView->setObjectName(QStringLiteral("TreeView"));
  FTreeView->setHeaderHidden(true);
  FTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTreeView->ExpandByDblClick = false;
  FTreeView->Images = &GetTavexSmallImages();
  // The state index holds the designed flag, not a check box.
  FTreeView->OnGetNodeState = [](TCustomExTreeView*, QTreeWidgetItem*, TTreeNodeState& State) { State = tnsStandard; };
  layout->addWidget(FTreeView, 1);

  auto* bottom = new QHBoxLayout;
  FStoreTreePosBox = new QCheckBox(QStringLiteral("Запомнить"), this);
  FStoreTreePosBox->setObjectName(QStringLiteral("StoreTreePosBox"));
  FStoreTreePosBox->setToolTip(QStringLiteral("Запомнить позицию в дереве"));
  FStoreTreePosBox->setVisible(false);
  bottom->addWidget(FStoreTreePosBox);
  FUseInventButton = new QPushButton(QStringLiteral("Ведомость..."), this);
  FUseInventButton->setObjectName(QStringLiteral("UseInventButton"));
  FUseInventButton->setToolTip(QStringLiteral("Использовать для выбора объекта Ведомости"));
  FUseInventButton->setVisible(false);
  bottom->addWidget(FUseInventButton);
  bottom->addStretch();
  FOkButton = new QPushButton(QStringLiteral("ОК"), this);
  FOkButton->setObjectName(QStringLiteral("OkButton"));
  FOkButton->setDefault(true);
  // Nothing is selected yet. From here on UpdateOkButton sets this state, and both double click
  // handlers obey it.
  FOkButton->setEnabled(false);
  bottom->addWidget(FOkButton);
  FCancelButton = new QPushButton(QStringLiteral("Отмена"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  bottom->addWidget(FCancelButton);
  layout->addLayout(bottom);

  TRegIniFile ini(kFormsKey);
  // Has to be loaded before PrepareSelector runs, which looks at the box to decide whether to
  // restore the kept path.
  FStoreTreePosBox->setChecked(ini.ReadBool(kFormSection, kStoreBoxValue, false));

  connect(FOkButton, &QPushButton::clicked, this, [this] { accept(); });
  connect(FCancelButton, &QPushButton::clicked, this, [this] { reject(); });
  connect(FTypesList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateOkButton(); });
  connect(FTypesList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
    if (FTypesList->currentItem() && FOkButton->isEnabled()) accept();
  });
  connect(FTreeView, &QTreeWidget::currentItemChanged, this, [this] { UpdateOkButton(); });
  connect(FTreeView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
    if (FOkButton->isEnabled()) accept();
  });
  connect(FTreeView, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* Node) {
    // ExpandNode calls setExpanded itself, which emits this signal again. Without the FFilling
    // check the level just built would be thrown away and read once more.
    if (!FFilling) ExpandNode(Node);
  });
  connect(FUseInventButton, &QPushButton::clicked, this, [this] {
    // The wanted types go over as they are, -1 included. A result of -1 means no choice and leaves
    // the dialog open; another id closes it, and SelectObjectOfTypes then takes it before the
    // tree's selection.
    const int32_t id = InventoryWindows().SelectInventObject(ObjTypes);
    if (id == -1) return;
    InventResult = id;
    accept();
  });
}

// The state of the box is saved however the dialog ended, cancelling included. In type chooser
// mode the box is never shown, so the value loaded by the constructor is written back.
TSelectObjectTypeForm::~TSelectObjectTypeForm() {
  TRegIniFile ini(kFormsKey);
  ini.WriteBool(kFormSection, kStoreBoxValue, FStoreTreePosBox->isChecked());
}

// The type number travels in the item's user role, from which SelectedType rebuilds the constant.
// The list owns the item through its parent argument.
void TSelectObjectTypeForm::AddType(PowerObjectTypesConstants TypeCode, const QString& Caption) {
  auto* item = new QTreeWidgetItem(FTypesList, QStringList(Caption));
  item->setData(0, Qt::UserRole, ObjectKindNumber(TypeCode));
  item->setIcon(0, GetTavexSmallImages().Icon(GetObjectTypeImageIndex(TypeCode)));
}

PowerObjectTypesConstants TSelectObjectTypeForm::SelectedType() const {
  QTreeWidgetItem* item = FTypesList->currentItem();
  // An item can be current without being selected, so both are required before its type counts as
  // chosen.
  return item && item->isSelected() ? ObjectKindFromCode(item->data(0, Qt::UserRole).toInt()) : potUnknown;
}

bool TSelectObjectTypeForm::NodeIsChoosable(QTreeWidgetItem* Node) const {
  // Folders go out first because their data is a type number, which must not be taken for an
  // object id.
  if (!Node || NodeImage(Node) == kImageFolderClosed || IsPlaceholder(Node)) return false;
  // With ObjTypes {-1, 11} a substation (11) passes, its net (1000) fails although it is shown,
  // and "<нет>" passes because it maps to -1.
  if (!ObjTypes.contains(SelectorNodeType(Node))) return false;
  return !(HasExcludeList && ExcludeList.contains(NodeData(Node)));
}

void TSelectObjectTypeForm::UpdateOkButton() {
  if (SelectType)
    FOkButton->setEnabled(FTypesList->currentItem() && FTypesList->currentItem()->isSelected());
  else
    FOkButton->setEnabled(NodeIsChoosable(FTreeView->currentItem()));
}

// Adds rows below Parent without clearing what is there, which is ExpandNode's part. A type folder
// returns at once, since its rows were placed when its owner's level was read.
void TSelectObjectTypeForm::FillLevel(QTreeWidgetItem* Parent, int32_t Id) {
  if (Parent && NodeImage(Parent) == kImageFolderClosed) return;
  struct TFillScope {
    TSelectObjectTypeForm* Form;
    bool Was;
    // Runs on every way out, an exception from the query included. FFilling goes back to the value
    // found on entry, so a call made while a fill is in progress does not end the outer one.
    ~TFillScope() {
      Form->FFilling = Was;
      Form->FTreeView->setUpdatesEnabled(true);
    }
  } scope{this, FFilling};
  FFilling = true;
  FTreeView->setUpdatesEnabled(false);
  QTreeWidgetItem* root = Parent ? Parent : FTreeView->invisibleRootItem();

  QMap<PowerObjectTypesConstants, QTreeWidgetItem*> folders;
  QList<QTreeWidgetItem*> folderOrder;
  if (Id != 0 && Parent) {
    if (TObjectTypeSettingPtr setting = GetObjectTypeSetting(GetObjectTypeByImageIndex(NodeImage(Parent))))
      for (int i = 0; i < setting->ChildTypeCount(); ++i) {
        const PowerObjectTypesConstants type = setting->GetChildType(i)->ObjectType();
        // A folder needs a child type that is set to be shown as one, is listed in ObjTypeList and
        // has no folder yet. A net opened for substations alone thus gets no folder of lines.
        if (!setting->GetChildAsFolder(i) || !ObjTypeList.contains(type) || folders.contains(type)) continue;
        auto* folder = new QTreeWidgetItem(root, QStringList(setting->GetChildType(i)->ObjectFolderName()));
        SetNodeImage(folder, kImageFolderClosed);
        // The type number stands in for an id here, so a path through the folder reads like
        // "5;11;7;" for net 5 and substation 7.
        SetNodeData(folder, ObjectKindNumber(type));
        folders.insert(type, folder);
        folderOrder << folder;
      }
  }

  // Without a wanted type there is nothing to read (and no statement to build).
  QList<PowerObjectTypesConstants> types;
  for (PowerObjectTypesConstants t : ObjTypeList)
    if (!types.contains(t)) types << t;
  if (!types.isEmpty()) {
    QString sql = QStringLiteral("SELECT * FROM Объект WHERE ");
    // In SQL a comparison with NULL is never true, so top-level objects need IS NULL. The
    // parameter is bound below under the same condition, Id != 0.
    sql += Id != 0 ? QStringLiteral("Код_объекта_владельца = :OwnerID") : QStringLiteral("Код_объекта_владельца IS NULL");
    QStringList alternatives;
    for (PowerObjectTypesConstants t : types)
      alternatives << QStringLiteral("Код_типа_объекта = %1").arg(ObjectKindNumber(t));
    // For types 11 and 54 this adds "AND (Код_типа_объекта = 11 OR Код_типа_объекта = 54)". AND
    // binds tighter than OR, so without the brackets the second type would match under any owner.
    sql += QStringLiteral(" AND (") + alternatives.join(QStringLiteral(" OR ")) +
           QStringLiteral(") ORDER BY Код_типа_объекта, Порядковый_номер");
    TRowsQuery q;
    TQueryGuard close{q};
    QList<TSQLParameter> params;
    if (Id != 0) params << TSQLParameter{QStringLiteral("OwnerID"), Id};
    OpenRows(q, sql, params);
    for (q.First(); !q.Eof(); q.Next()) {
      const PowerObjectTypesConstants type =
          RowObjectKind(q.FieldByName(QStringLiteral("Код_типа_объекта")).AsInteger());
      // Types without a folder go straight under the parent.
      QTreeWidgetItem* under = folders.value(type, root);
      auto* node = new QTreeWidgetItem(under, QStringList(q.FieldByName(QStringLiteral("Наименование")).AsString()));
      SetNodeImage(node, GetObjectTypeImageIndex(type));
      SetNodeData(node, q.FieldByName(QStringLiteral("Код_объекта")).AsInteger());
      const bool designed = q.FieldByName(QStringLiteral("В_проекте")).AsBoolean();
      SetNodeStateIndex(node, designed ? 1 : 0);
      if (designed) {
        QFont f = node->font(0);
        f.setItalic(true);
        node->setFont(0, f);
      }
      // Added without asking whether the object owns anything. ExpandNode replaces it with the
      // rows read when the node is opened.
      AddPlaceholder(node);
    }
  }
  // Can only be decided once the rows are placed. Deleting an item also detaches it from its
  // parent, but the folders map still points to it and must not be used afterwards.
  for (int i = folderOrder.size() - 1; i >= 0; --i)
    if (folderOrder[i]->childCount() == 0) delete folderOrder[i];
  // Only a leading -1 counts: {-1, 11} offers "<нет>", {11, -1} does not. It is added after the
  // rows, so it comes last, and its data of 0 is what the selector returns for it.
  if (!Parent && !ObjTypes.isEmpty() && ObjTypes.first() == -1) {
    auto* none = new QTreeWidgetItem(root, QStringList(QStringLiteral("<нет>")));
    SetNodeImage(none, kImageNoObject);
    SetNodeData(none, 0);
  }
}

// An object's children are dropped and read again at each call, so item pointers held from below
// the node become invalid. A folder is merely opened.
void TSelectObjectTypeForm::ExpandNode(QTreeWidgetItem* Node) {
  if (!Node) return;
  if (NodeImage(Node) != kImageFolderClosed) {
    const bool was = FFilling;
    FFilling = true;
    qDeleteAll(Node->takeChildren());
    FFilling = was;
    FillLevel(Node, NodeData(Node));
  }
  const bool was = FFilling;
  FFilling = true;
  Node->setExpanded(true);
  FFilling = was;
}

// The type lists, the exclusions and SelectedObject must be set before this call, because the top
// level and the position are built from them here.
void TSelectObjectTypeForm::PrepareSelector() {
  FTypesList->setVisible(false);
  FTreeView->setVisible(true);
  // When positioned on a given object the box is hidden, which also stops SelectorResult from
  // overwriting the kept path.
  FStoreTreePosBox->setVisible(SelectedObject == nullptr);
  FUseInventButton->setVisible(true);
  FillLevel(nullptr, 0);
  QList<int32_t> path;
  if (SelectedObject) {
    path = ReadNodePath(BuildObjectSelectorPath(SelectedObject), QLatin1Char(';'), QStringLiteral("ObjSelectorTree"));
  } else if (FStoreTreePosBox->isChecked()) {
    TRegIniFile ini(TreePositionKey());
    path = ReadNodePath(ini.ReadString(TreePositionSection(), kSelectorPathValue, QString()), QLatin1Char(';'),
                        kSelectorPathValue);
  }
  // Levels below the top do not exist yet, so the walk down the path is handed ExpandNode to build
  // them as it goes.
  RestoreNodePath(FTreeView, path, [this](QTreeWidgetItem* Node) { ExpandNode(Node); });
  // A path that selects nothing need not emit currentItemChanged, so the button is set explicitly.
  UpdateOkButton();
}

int32_t TSelectObjectTypeForm::SelectorResult() {
  QTreeWidgetItem* node = FTreeView->currentItem();
  const int32_t result = NodeData(node);
  // Runs after the dialog has closed, when isVisible() would be false for the box in any case.
  // isHidden() still tells whether PrepareSelector had hidden it.
  if (node && !FStoreTreePosBox->isHidden() && FStoreTreePosBox->isChecked()) {
    TRegIniFile ini(TreePositionKey());
    ini.WriteString(TreePositionSection(), kSelectorPathValue, WriteNodePath(NodePath(node), QLatin1Char(';')));
  }
  return result;
}

// Climbs from the object to its topmost owner, prepending at each step, so the text reads from the
// top down. Section 9 (type 54) in substation 7 (type 11) of net 5 grows from "9;" to "54;9;",
// then "11;7;54;9;" and finally "5;11;7;54;9;". A null object gives an empty path.
QString BuildObjectSelectorPath(IPowerObject* Object) {
  QString path;
  ComPtr<IPowerObject> child(Object);
  // The limit of 1000 steps ends the climb even if the ownership data forms a loop.
  for (int guard = 0; child && guard < 1000; ++guard) {
    path.prepend(QString::number(child->Id()) + QLatin1Char(';'));
    ComPtr<IPowerObject> owner = child->OwnerID() > 0 ? child->OwnerObject() : ComPtr<IPowerObject>();
    if (!owner) break;
    if (TObjectTypeSettingPtr setting = GetObjectTypeSetting(owner->ObjectTypeID())) {
      const int index = setting->GetChildIndexByTypeID(child->ObjectTypeID());
      // The same setting makes FillLevel create a folder. The two must agree, or the path would
      // name a node the tree does not have.
      if (index >= 0 && setting->GetChildAsFolder(index))
        path.prepend(QString::number(ObjectKindNumber(child->ObjectTypeID())) + QLatin1Char(';'));
    }
    child = owner;
  }
  return path;
}

namespace {

// The list must be filled before this call, since the dialog is shown here. SelectType is set
// ahead of UpdateOkButton, which otherwise would look at the tree.
PowerObjectTypesConstants ChooseType(TSelectObjectTypeForm& Form) {
  Form.SelectType = true;
  Form.TreeView()->setVisible(false);
  Form.UpdateOkButton();
  if (ui::ShowModal(Form) != ui::mrOk) return potUnknown;
  return Form.SelectedType();
}

}  // namespace

PowerObjectTypesConstants SelectObjectTypeFromDictionary() {
  TSelectObjectTypeForm form;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT Код_типа_объекта, Описание FROM Справочник_типов_объектов ORDER BY Код_типа_объекта"));
  for (q.First(); !q.Eof(); q.Next())
    form.AddType(RowObjectKind(q.FieldByName(QStringLiteral("Код_типа_объекта")).AsInteger()),
                 q.FieldByName(QStringLiteral("Описание")).AsString());
  // Closed before the dialog opens, so the query is not held while the user decides. The guard
  // covers an exception during the loop.
  q.Close();
  return ChooseType(form);
}

PowerObjectTypesConstants SelectFeatureObjectType(IFeatureSetting* Setting) {
  TSelectObjectTypeForm form;
  // A null setting still opens the window, but the empty list leaves OK disabled and the result is
  // potUnknown.
  if (Setting)
    for (int32_t i = 0, n = Setting->ObjectTypeCount(); i < n; ++i) {
      const PowerObjectTypesConstants type = FeatureSettingKind(*Setting, i);
      form.AddType(type, GetObjectTypeName(type, true));
    }
  return ChooseType(form);
}

PowerObjectTypesConstants SelectObjectTypeFromList(const QList<PowerObjectTypesConstants>& Types,
                                                   const QString& Caption) {
  TSelectObjectTypeForm form;
  if (!Caption.isEmpty()) form.setWindowTitle(Caption);
  for (PowerObjectTypesConstants type : Types) form.AddType(type, GetObjectTypeName(type, true));
  return ChooseType(form);
}

int32_t SelectObjectOfTypes(const QList<int32_t>& Types, const QString& Caption, const QList<int32_t>* Exclude,
                            IPowerObject* PositioningObject) {
  TSelectObjectTypeForm form;
  form.setWindowTitle(Caption);
  form.ObjTypes = Types;
  for (int32_t type : Types)
    if (type != -1) form.ObjTypeList << ObjectKindFromCode(type);
  // Adds the types the wanted objects can sit under, so that the way down to them is shown.
  // ObjTypes stays as given, which keeps those parents from being confirmed. It has to precede
  // PrepareSelector, which reads the top level by this list.
  AddParentObjectTypes(form.ObjTypeList);
  if (Exclude) {
    form.HasExcludeList = true;
    form.ExcludeList = *Exclude;
  }
  form.SelectedObject = PositioningObject;
  form.PrepareSelector();
  if (ui::ShowModal(form) != ui::mrOk) return -1;
  // An inventory choice returns before SelectorResult, so the kept path stays as it was.
  if (form.InventResult != -1) return form.InventResult;
  return form.SelectorResult();
}

int32_t SelectObjectOfType(int32_t Type, const QString& Caption, IPowerObject* PositioningObject,
                           const QList<int32_t>* Exclude) {
  // The exclusions and the positioning object stand in the opposite order in the two signatures.
  return SelectObjectOfTypes({Type}, Caption, Exclude, PositioningObject);
}

namespace {
// The owner types of a type in the order of its setting; false without settings.
bool OwnerTypesOf(PowerObjectTypesConstants Type, QList<int32_t>& Owners) {
  TObjectTypeSettingPtr setting = GetObjectTypeSetting(Type);
  if (!setting) return false;
  for (int i = 0; i < setting->OwnerTypeCount(); ++i) {
    const int32_t owner = ObjectKindNumber(setting->GetOwnerType(i)->ObjectType());
    // Owners may already hold types from earlier calls, as in SelectOwnerObjectForList, so the
    // check also removes repeats between types.
    if (!Owners.contains(owner)) Owners << owner;
  }
  return true;
}
}  // namespace

int32_t SelectOwnerObject(PowerObjectTypesConstants ObjectType) {
  QList<int32_t> owners;
  if (!OwnerTypesOf(ObjectType, owners)) return -1;
  return SelectObjectOfTypes(owners, QStringLiteral("Выберите объект"), nullptr, nullptr);
}

int32_t SelectOwnerObjectForList(const QList<int32_t>& Types) {
  if (Types.isEmpty()) return -1;
  QList<int32_t> owners;
  // A type without settings adds nothing and the rest still count. -1 is passed through in its
  // place, so it has to lead the input for "<нет>" to be offered.
  for (int32_t type : Types)
    if (type != -1)
      OwnerTypesOf(ObjectKindFromCode(type), owners);
    else if (!owners.contains(-1))
      owners << -1;
  return SelectObjectOfTypes(owners, QStringLiteral("Выберите объект"), nullptr, nullptr);
}

}  // namespace tavex
