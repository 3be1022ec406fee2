/*
 * Builds a modal dialog around a lazily filled tree of subwork types and, once it is accepted,
 * turns the choices into stored works. The tree is the model: choice is a node's state index, a
 * top-level item's objects sit in FWorksObjectsList at the index kept on that item, and dates sit
 * in FSettingsList by work type. Selecting an item copies these into the right-hand controls, and
 * edits go straight back to FSettingsList. CreateSubworks walks the same tree, so it has to run
 * after the modal loop but while the form still exists.
 */
#include "ui/catalogue/add_subworks_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/edits/date_time_edits.h"
#include "controls/trees/ex_tree_view.h"
#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/services/database_services.h"
#include "db/transactions/transaction_level.h"
#include "db/types/stored_kinds.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "platform/ui/dialogs.h"
#include "ui/catalogue/catalogue_nodes.h"
#include "ui/catalogue/object_data_form.h"

namespace tavex {

using namespace catalogue;

namespace {
// These state indexes are the sole record of a choice; IsChosen and SetChosen must agree on them.
constexpr int32_t kNotChosen = 3, kChosen = 1;
// Set on top-level items only: the item's position in FWorksObjectsList, read back by ObjectsOf.
constexpr int kTopIndexRole = Qt::UserRole + 94;
}  // namespace

bool TAddSubworksForm::IsChosen(const QTreeWidgetItem* Item) { return NodeStateIndex(Item) == kChosen; }

void TAddSubworksForm::accept() {
  // When the check fails, QDialog::accept is not reached and the dialog stays open with what was
  // typed.
  if (CheckDateFields(this)) QDialog::accept();
}

TAddSubworksForm::TAddSubworksForm(IPowerInfoSystem* Info, int32_t WorkID, int32_t WorkTypeID, QWidget* Parent)
    : QDialog(Parent), FInfo(Info), FWorkID(WorkID), FWorkTypeID(WorkTypeID) {
  setObjectName(QStringLiteral("AddSubworksForm"));
  setWindowTitle(QStringLiteral("Добавить подработы"));
  resize(720, 440);
  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("TreeView"));
  FTree->setHeaderHidden(true);
  body->addWidget(FTree, 1);
  auto* right = new QVBoxLayout;
  FInfoMemo = new QPlainTextEdit(this);
  FInfoMemo->setObjectName(QStringLiteral("InfoMemo"));
  FInfoMemo->setReadOnly(true);
  FObjectsToolBar = new QWidget(this);
  FObjectsToolBar->setObjectName(QStringLiteral("ObjectsToolBar"));
  auto* bar = new QHBoxLayout(FObjectsToolBar);
  auto* addChildren = new QToolButton(FObjectsToolBar);
  addChildren->setObjectName(QStringLiteral("AddChildrenButton"));
  addChildren->setToolTip(QStringLiteral("Добавить подработы \r\nдля всех объектов \r\nтекущего типа"));
  auto* addObject = new QToolButton(FObjectsToolBar);
  addObject->setObjectName(QStringLiteral("AddObjectButton"));
  addObject->setToolTip(QStringLiteral("Добавить подработу\r\nдля указанного объекта\r\nтекущего типа"));
  FDeleteButton = new QToolButton(FObjectsToolBar);
  FDeleteButton->setObjectName(QStringLiteral("DeleteButton"));
  FDeleteButton->setToolTip(QStringLiteral("Удалить подработу\r\nдля текущего объекта"));
  FDeleteButton->setEnabled(false);
  bar->addWidget(addChildren);
  bar->addWidget(addObject);
  bar->addWidget(FDeleteButton);
  bar->addStretch();
  FObjects = new QTreeWidget(this);
  FObjects->setObjectName(QStringLiteral("ObjectsList"));
  FObjects->setRootIsDecorated(false);
  FObjects->setHeaderLabels({QStringLiteral("Наименование"), QStringLiteral("Расположение")});
  auto* grid = new QGridLayout;
  FIsApprovedBox = new QCheckBox(QStringLiteral("Работа утверждена, дата:"), this);
  FIsApprovedBox->setObjectName(QStringLiteral("IsApprovedBox"));
  auto edit = [this](const char* Name) {
    return NewDateField(this, QString::fromLatin1(Name));
  };
  FApprovDateEdit = edit("ApprovDateEdit");
  FStartPlanEdit = edit("StartPlanEdit");
  FEndPlanEdit = edit("EndPlanEdit");
  grid->addWidget(FIsApprovedBox, 0, 0);
  grid->addWidget(FApprovDateEdit, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Дата начала работы по графику:"), this), 1, 0);
  grid->addWidget(FStartPlanEdit, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Дата окончания работы по графику:"), this), 2, 0);
  grid->addWidget(FEndPlanEdit, 2, 1);
  right->addWidget(FInfoMemo);
  right->addWidget(FObjectsToolBar);
  right->addWidget(FObjects, 1);
  right->addLayout(grid);
  body->addLayout(right, 1);
  layout->addLayout(body, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("ОК"), this);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // Nothing is selected yet, so the whole right-hand side starts hidden; ItemSelected shows the
  // part that fits the current item.
  for (QWidget* w : std::initializer_list<QWidget*>{FInfoMemo, FObjectsToolBar, FObjects, FIsApprovedBox,
                                                    FApprovDateEdit, FStartPlanEdit, FEndPlanEdit})
    w->setVisible(false);

  connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(FTree, &QTreeWidget::currentItemChanged, this, [this] { ItemSelected(); });
  // A placeholder as last child means the level was not read yet. It is removed and the real rows
  // take its place, so a second expansion finds no placeholder and keeps the loaded children with
  // their choices.
  connect(FTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* Item) {
    if (Item->childCount() && IsPlaceholder(Item->child(Item->childCount() - 1))) {
      qDeleteAll(Item->takeChildren());
      LoadLevel(Item, NodeData(Item));
    }
  });
  connect(addObject, &QToolButton::clicked, this, [this] { AddObjectButtonClick(); });
  connect(addChildren, &QToolButton::clicked, this, [this] { AddChildrenButtonClick(); });
  connect(FDeleteButton, &QToolButton::clicked, this, [this] { DeleteButtonClick(); });
  connect(FObjects, &QTreeWidget::currentItemChanged, this,
          [this] { FDeleteButton->setEnabled(FObjects->currentItem() != nullptr); });
  // Writes one edited value into the defaults of the current item's work type. FFilling holds it
  // back while ItemSelected loads the controls, so loading does not count as editing. The handlers
  // below capture it by value, because this local is gone once the constructor returns.
  auto store = [this](const std::function<void(TDefaults&)>& Set) {
    if (FFilling || !FTree->currentItem()) return;
    if (TDefaults* d = DefaultsOf(NodeData(FTree->currentItem()))) Set(*d);
  };
  // clicked comes from the user and not from setChecked, so ItemSelected has to set the enabled
  // state of the date field itself.
  connect(FIsApprovedBox, &QCheckBox::clicked, this, [this, store](bool Checked) {
    store([Checked](TDefaults& d) { d.IsApproved = Checked; });
    FApprovDateEdit->setEnabled(Checked);
  });
  connect(FApprovDateEdit, &QLineEdit::textChanged, this,
          [this, store] { store([this](TDefaults& d) { d.ApprovalDate = FApprovDateEdit->Value(); }); });
  connect(FStartPlanEdit, &QLineEdit::textChanged, this,
          [this, store] { store([this](TDefaults& d) { d.StartDatePlanned = FStartPlanEdit->Value(); }); });
  connect(FEndPlanEdit, &QLineEdit::textChanged, this,
          [this, store] { store([this](TDefaults& d) { d.EndDatePlanned = FEndPlanEdit->Value(); }); });
  LoadLevel(nullptr, FWorkTypeID);
}

// The entry is shared by all tree items of the same work type, wherever they stand. The pointer
// leads into the hash, so use it at once: a later insert by LoadLevel may move the entries.
TAddSubworksForm::TDefaults* TAddSubworksForm::DefaultsOf(int32_t WorkTypeID) {
  auto it = FSettingsList.find(QString::number(WorkTypeID));
  return it == FSettingsList.end() ? nullptr : &it.value();
}

// Adds the direct subwork types of WorkTypeID under Parent, or as top-level items when Parent is
// null.
void TAddSubworksForm::LoadLevel(QTreeWidgetItem* Parent, int32_t WorkTypeID) {
  TRowsQuery q;
  TQueryGuard close{q};
  // With template rows (1, 3), (3, 4) and (4, 5), loading type 1 gives one item, type 3, whose
  // SubworkCount is 1 because of the row (3, 4).
  OpenRows(q,
           QStringLiteral("SELECT СВР.Код_вида_работы as WorkTypeID, СВР.Описание as WorkType, СТО.Код_типа_объекта as "
                          "ObjTypeID, СТО.Описание as ObjType,\r\n(SELECT Count(*)\r\nFROM Справочник_подработ СП1 WHERE "
                          "СП1.Код_вида_работы = СВР.Код_вида_работы) as SubworkCount\r\nFROM Справочник_видов_работ "
                          "СВР\r\nINNER JOIN Справочник_подработ СП ON СП.Код_вида_подработы = СВР.Код_вида_работы\r\n"
                          "INNER JOIN Справочник_типов_объектов СТО ON СТО.Код_типа_объекта = "
                          "СВР.Код_типа_объекта\r\nWHERE СП.Код_вида_работы = :WorkTypeID"),
           {{QStringLiteral("WorkTypeID"), WorkTypeID}});
  for (q.First(); !q.Eof(); q.Next()) {
    auto* item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(FTree);
    const int32_t type = q.FieldByName(QStringLiteral("WorkTypeID")).AsInteger();
    item->setText(0, q.FieldByName(QStringLiteral("WorkType")).AsString());
    const int32_t image =
        GetObjectTypeImageIndex(RowObjectKind(q.FieldByName(QStringLiteral("ObjTypeID")).AsInteger()));
    SetNodeImage(item, image);
    item->setIcon(0, GetTavexSmallImages().Icon(image));
    SetNodeStateIndex(item, kNotChosen);
    SetNodeData(item, type);
    // The placeholder makes the item expandable without reading the next level. A template that
    // leads back to its own type therefore opens one level at a time instead of recursing here.
    if (q.FieldByName(QStringLiteral("SubworkCount")).AsInteger() > 0) AddPlaceholder(item);
    // The index is read before the append: the first top-level item gets 0 and list 0, the next
    // gets 1 and list 1. Deeper items get no list, since their objects are worked out in
    // CreateUnder.
    if (!Parent) {
      item->setData(0, kTopIndexRole, int(FWorksObjectsList.size()));
      FWorksObjectsList.append(QList<TObjRecord>());
    }
    const QString key = QString::number(type);
    // A type met again at another level keeps the dates already entered for it.
    if (!FSettingsList.contains(key)) FSettingsList.insert(key, TDefaults());
  }
}

// Null for no item and for a deeper item, so callers also use it as the test for a top-level item.
// The pointer leads into FWorksObjectsList and must not be kept across a LoadLevel that appends to
// it.
QList<TAddSubworksForm::TObjRecord>* TAddSubworksForm::ObjectsOf(QTreeWidgetItem* Item) {
  if (!Item || Item->parent()) return nullptr;
  const int index = Item->data(0, kTopIndexRole).toInt();
  return index >= 0 && index < FWorksObjectsList.size() ? &FWorksObjectsList[index] : nullptr;
}

// Also called by AddObject to redraw the list, so it must rebuild the controls from the stored
// data and not rely on the selection having changed.
void TAddSubworksForm::ItemSelected() {
  QTreeWidgetItem* item = FTree->currentItem();
  for (QWidget* w : std::initializer_list<QWidget*>{FIsApprovedBox, FApprovDateEdit, FStartPlanEdit, FEndPlanEdit})
    w->setVisible(item != nullptr);
  if (!item) return;
  if (QList<TObjRecord>* objects = ObjectsOf(item)) {
    FObjects->clear();
    for (const TObjRecord& o : *objects) {
      auto* row = new QTreeWidgetItem(FObjects, QStringList{o.Name, o.TopParentName});
      row->setIcon(0, GetTavexSmallImages().Icon(GetObjectTypeImageIndex(o.TypeID)));
      row->setData(0, Qt::UserRole, o.ID);
    }
    FObjects->setVisible(true);
    FObjectsToolBar->setVisible(true);
    FInfoMemo->setVisible(false);
  } else {
    // Items carry their object type as a picture index, so equal pictures mean the subwork goes to
    // the parent's own objects, and different ones mean it goes to their descendants. These are
    // the two branches of CreateUnder.
    FInfoMemo->setPlainText(
        NodeImage(item) == NodeImage(item->parent())
            ? QStringLiteral("При отметке вершины будут добавлены подработы выбранного типа для всех объектов вершины "
                             "верхнего уровня")
            : QStringLiteral("При отметке вершины будут добавлены подработы выбранного типа для всех потомков всех "
                             "объектов вершины вехнего уровня"));
    FInfoMemo->setVisible(true);
    FObjects->setVisible(false);
    FObjectsToolBar->setVisible(false);
  }
  if (TDefaults* d = DefaultsOf(NodeData(item))) {
    // SetValue can fire textChanged, whose handlers would write to the defaults being read here;
    // the flag stops them.
    FFilling = true;
    FIsApprovedBox->setChecked(d->IsApproved);
    FApprovDateEdit->SetValue(d->ApprovalDate);
    FStartPlanEdit->SetValue(d->StartDatePlanned);
    FEndPlanEdit->SetValue(d->EndDatePlanned);
    FApprovDateEdit->setEnabled(d->IsApproved);
    FFilling = false;
  }
}

// The recursion reaches loaded children only. That is enough for unchecking, because LoadLevel
// creates every item as not chosen.
void TAddSubworksForm::SetChosen(QTreeWidgetItem* Item, bool Chosen, bool Descendants) {
  SetNodeStateIndex(Item, Chosen ? kChosen : kNotChosen);
  if (Descendants)
    for (int i = 0; i < Item->childCount(); ++i)
      if (!IsPlaceholder(Item->child(i))) SetChosen(Item->child(i), Chosen, true);
}

// Keeps the rule that a chosen deeper item has a chosen parent: unchecking clears the whole
// branch, and checking is refused under an unchecked parent. Checking does not spread downwards.
// Top-level items are left out, as their state follows their object list.
void TAddSubworksForm::ToggleChosen(QTreeWidgetItem* Item) {
  if (!Item || !Item->parent()) return;
  if (IsChosen(Item))
    SetChosen(Item, false, true);
  else if (IsChosen(Item->parent()))
    SetChosen(Item, true, false);
}

// Does nothing when the current item is not top-level, the object is not found, or its id is
// listed already. Adding Station1, Station2 and Station1 again leaves two records.
void TAddSubworksForm::AddObject(int32_t ObjectID) {
  QTreeWidgetItem* item = FTree->currentItem();
  QList<TObjRecord>* objects = ObjectsOf(item);
  if (!objects) return;
  ComPtr<IPowerObject> object = FInfo->ObjectByID(ObjectID);
  if (!object) return;
  for (const TObjRecord& o : *objects)
    if (o.ID == object->Id()) return;
  objects->append(TObjRecord{object->Name(), object->Id(), object->ObjectTypeID(), object->GetTopOwnerName()});
  // A top-level item becomes chosen with its first object; DeleteButtonClick takes the choice away
  // with the last one.
  SetChosen(item, true, false);
  ItemSelected();
}

void TAddSubworksForm::AddObjectButtonClick() {
  QTreeWidgetItem* item = FTree->currentItem();
  if (!ObjectsOf(item)) return;
  const int32_t id = FInfo->SelectObjectID(GetObjectTypeByImageIndex(NodeImage(item)), QStringLiteral("Выбор объекта"));
  // -1 means no object was picked.
  if (id == -1) return;
  AddObject(id);
}

void TAddSubworksForm::AddChildrenButtonClick() {
  QTreeWidgetItem* item = FTree->currentItem();
  QList<TObjRecord>* objects = ObjectsOf(item);
  ComPtr<IPowerWork> work = FInfo->WorkByID(FWorkID);
  if (!objects || !work) return;
  // The ids are gathered first so that the query's scope is over before AddObject starts looking
  // up objects.
  QList<int32_t> ids;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    // Picks objects of the item's type for which BelongsToObj holds against the work's own object.
    // The function's schema and the true literal come from the dialect, so the text suits the
    // database in use.
    OpenRows(q,
             QStringLiteral("SELECT Код_объекта FROM Объект WHERE Код_типа_объекта = :TypeID AND ") +
                 SQLDialect()->SQLFuncSchema + QStringLiteral("BelongsToObj(Код_объекта, :ObjectID) = ") +
                 SQLDialect()->SQLTrue,
             {{QStringLiteral("TypeID"), ObjectKindNumber(GetObjectTypeByImageIndex(NodeImage(item)))},
              {QStringLiteral("ObjectID"), work->ObjectID()}});
    for (q.First(); !q.Eof(); q.Next()) ids << q.Fields(0).AsInteger();
  }
  // An object listed already is passed over and the rest are still added.
  for (int32_t id : ids) AddObject(id);
}

void TAddSubworksForm::DeleteButtonClick() {
  QTreeWidgetItem* item = FTree->currentItem();
  QTreeWidgetItem* row = FObjects->currentItem();
  QList<TObjRecord>* objects = ObjectsOf(item);
  if (!objects || !row) return;
  // Rows are matched to records by id, not by position; the id is copied out before the row is
  // deleted.
  const int32_t id = row->data(0, Qt::UserRole).toInt();
  for (int i = 0; i < objects->size(); ++i)
    if ((*objects)[i].ID == id) {
      objects->removeAt(i);
      break;
    }
  delete row;
  // Without objects nothing can be created below this item either, so the whole branch is
  // unchecked.
  if (objects->isEmpty()) SetChosen(item, false, true);
}

// Creates and posts one planned work under Parent. It is posted before it is returned, because the
// callers then add the next level to it.
ComPtr<IPowerWork> TAddSubworksForm::NewSubwork(IPowerWork& Parent, int32_t ObjectID, int32_t WorkTypeID) {
  ComPtr<IPowerWork> work = Parent.AddWork(ObjectID);
  // The throw leaves CreateSubworks before its Commit, so works posted earlier in the same run do
  // not stay.
  if (!work) throw Exception(QStringLiteral("Подработа не создана"));
  work->SetWorkTypeID(WorkTypeID);
  work->SetIsPlanned(true);
  work->SetPlanningDate(Now());
  if (TDefaults* d = DefaultsOf(WorkTypeID)) {
    work->SetIsApproved(d->IsApproved);
    work->SetApprovalDate(d->ApprovalDate);
    work->SetStartDatePlanned(d->StartDatePlanned);
    work->SetEndDatePlanned(d->EndDatePlanned);
  }
  work->Post();
  return work;
}

// Creates this item's subworks for one object of the level above, then goes down. An unchosen item
// ends its branch.
void TAddSubworksForm::CreateUnder(QTreeWidgetItem* Item, IPowerWork& Parent, int32_t ObjectID) {
  if (!IsChosen(Item)) return;
  const PowerObjectTypesConstants type = GetObjectTypeByImageIndex(NodeImage(Item));
  ComPtr<IPowerObject> object = FInfo->ObjectByID(ObjectID);
  if (!object) return;
  QList<int32_t> targets;
  // For a station and a section type, the children are refreshed and each section becomes a
  // target. For a further section type below it, ObjectID is already a section, so that section is
  // the single target.
  if (object->ObjectTypeID() == type) {
    targets << ObjectID;
  } else {
    object->RefreshChildren();
    for (int32_t i = 0, n = object->ChildrenCount(type); i < n; ++i) targets << object->ChildrenIDs(type, i);
  }
  for (int32_t target : targets) {
    // Each target gets a work of its own, and the deeper levels hang under that work and not under
    // Parent.
    ComPtr<IPowerWork> sub = NewSubwork(Parent, target, NodeData(Item));
    for (int i = 0; i < Item->childCount(); ++i)
      if (!IsPlaceholder(Item->child(i))) CreateUnder(Item->child(i), *sub, target);
  }
}

void TAddSubworksForm::CreateSubworks() {
  ComPtr<IPowerWork> work = FInfo->WorkByID(FWorkID);
  if (!work) return;
  // All subworks or none.
  TTransactionLevel level(ObjectsTransactions());
  for (int k = 0; k < FTree->topLevelItemCount(); ++k) {
    QTreeWidgetItem* top = FTree->topLevelItem(k);
    // The object list decides here, not the state index: a top-level item without objects adds
    // nothing.
    const QList<TObjRecord>* objects = ObjectsOf(top);
    if (!objects) continue;
    for (const TObjRecord& o : *objects) {
      ComPtr<IPowerWork> sub = NewSubwork(*work, o.ID, NodeData(top));
      // A placeholder stands for a level that was not opened, so nothing in it can have been
      // chosen.
      for (int i = 0; i < top->childCount(); ++i)
        if (!IsPlaceholder(top->child(i))) CreateUnder(top->child(i), *sub, o.ID);
    }
  }
  // Reached only when every subwork was posted; an exception on the way skips it.
  level.Commit();
}

bool AddSubworksFromTemplate(int32_t WorkID) {
  ComPtr<IPowerInfoSystem> pis = CatalogueInfoSystem();
  ComPtr<IPowerWork> work = pis ? pis->WorkByID(WorkID) : ComPtr<IPowerWork>();
  if (!work) return false;
  // The form stores the raw info system pointer. pis is declared earlier, so it outlives the form.
  TAddSubworksForm form(pis.get(), WorkID, work->WorkTypeID());
  if (ui::ShowModal(form) != ui::mrOk) return false;
  try {
    // Runs after the dialog has closed, but the form object still holds the tree and the lists it
    // reads.
    form.CreateSubworks();
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("AddSubworksFromTemplate: ") + e.Message());
    ui::MessageDlg(e.Message(), ui::mtError, ui::mbOKOnly);
    return false;
  }
  return true;
}

}  // namespace tavex
