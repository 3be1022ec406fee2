/*
 * Shows the works of one object, or of the whole information system, as four trees by status and a
 * flat list of overdue works. LoadTree has the owner refresh its works and takes the resulting
 * tree into FWT; the tabs are then filled from its nodes, one level at a time as items are
 * expanded. Items hold plain addresses of those nodes, so a reload must be followed by refilling
 * the trees. Adding, editing and deleting change the active tree in place, then refill the other
 * tabs and the overdue list.
 */
#include "ui/catalogue/window_parts.h"
#include "ui/catalogue/work_plans_form.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "db/services/database_services.h"
#include "db/types/stored_kinds.h"
#include "objects/typelib/interfaces.h"
#include "platform/automation/handles.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_services.h"
#include "plugin/tree/power_tree.h"
#include "ui/catalogue/catalogue_nodes.h"
#include "ui/catalogue/object_data_form.h"
#include "ui/catalogue/work_details_form.h"

namespace tavex {

using namespace catalogue;

namespace {

// Holds the address of the item's TPowerTreeNode as a number. The item does not own the node and
// must not be used to reach it after the node is gone.
constexpr int kNodeRole = Qt::UserRole + 92;
// Used in the overdue list, which keeps the work's ID instead of a node address and so does not
// depend on FWT.
constexpr int kWorkIdRole = Qt::UserRole + 93;

// A date that is not set is formatted like any other value.
QString ListDate(TOleDate Value) { return QLocale().toString(DateTimeToQDate(Value), QLocale::ShortFormat); }

// The text and images of an item from its work.
void Work2Node(QTreeWidgetItem* Item, IPowerWork* Work, bool Running) {
  ComPtr<IPowerObject> object = Work->PowerObject();
  const WorkStatusConstants status = Work->Status();
  const QString text = WorkItemText(Work, true);
  Item->setText(0, text);
  // A work without an object gets -1 in place of an image index.
  const int32_t image = object ? GetObjectTypeImageIndex(object->ObjectTypeID()) : -1;
  SetNodeImage(Item, image);
  Item->setIcon(0, GetTavexSmallImages().Icon(image));
  if (Running) {
    // In the running tree, 9 marks a work that is there only for its subworks. The others get 1
    // once a real end is set and 3 before that: an EndDateReal of 45001 gives 1, and 0 gives 3.
    const int32_t state = (status != wsNone && status != wsRunning) ? 9 : (Work->EndDateReal() > 0 ? 1 : 3);
    SetNodeStateIndex(Item, state);
  }
}

}  // namespace

// Gives null for a null item and also for one without node data, such as a placeholder, because a
// missing value reads as 0.
TPowerTreeNode* TWorkPlansForm::NodeOf(const QTreeWidgetItem* Item) {
  return Item ? reinterpret_cast<TPowerTreeNode*>(Item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

TWorkPlansForm::TWorkPlansForm(const ComPtr<IPowerObject>& TopObj, const ComPtr<IPowerInfoSystem>& Info, QWidget* Parent)
    : QDialog(Parent), FTopObj(TopObj), FPIS(Info) {
  setObjectName(QStringLiteral("WorkPlansForm"));
  setWindowTitle(QStringLiteral("Работы"));
  resize(720, 480);
  auto* layout = new QVBoxLayout(this);
  FPages = new QTabWidget(this);
  FPages->setObjectName(QStringLiteral("PageControl"));
  // One row for each status tab. Object names are plain Latin and read as Latin-1, while the
  // captions are Cyrillic and have to be read as UTF-8.
  struct TPage {
    const char* Sheet;
    const char* Caption;
    const char* Tree;
    const char* Prefix;
    const char* Next;
    const char* NextText;
  } pages[] = {{"PlansSheet", "План", "PlansTreeView", "Plan", "ToScheduleButton", "Утвердить"},
               {"ScheduleSheet", "График", "ScheduleTreeView", "Schedule", "ToRunningButton", "Начать"},
               {"RunningsSheet", "Текущие", "RunningsTreeView", "Running", "ToAcceptedButton", "Принять"},
               {"AcceptedSheet", "Принятые", "AcceptedTreeView", "Accepted", nullptr, nullptr}};
  // t is both the tab number and the work status it lists; the table, FTrees and the tab index are
  // all one lower. Slots reach the status again through the tree's Tag property.
  for (int t = 1; t <= 4; ++t) {
    const TPage& p = pages[t - 1];
    auto* sheet = new QWidget(FPages);
    sheet->setObjectName(QString::fromLatin1(p.Sheet));
    sheet->setProperty("Tag", t);
    auto* v = new QVBoxLayout(sheet);
    auto* bar = new QHBoxLayout;
    // The object name given here matters beyond styling: Button() later finds the edit and delete
    // buttons by it.
    auto button = [&](const QString& Name, const QString& Text) {
      auto* b = new QToolButton(sheet);
      b->setObjectName(Name);
      b->setText(Text);
      b->setToolTip(Text);
      bar->addWidget(b);
      return b;
    };
    const QString prefix = QString::fromLatin1(p.Prefix);
    connect(button(QStringLiteral("Refresh%1Button").arg(prefix), QStringLiteral("Обновить список")),
            &QToolButton::clicked, this, [this] { RefreshButtonClick(); });
    connect(button(QStringLiteral("Add%1Button").arg(prefix), QStringLiteral("Добавить работу")), &QToolButton::clicked,
            this, [this] { AddButtonClick(); });
    QToolButton* edit = button(QStringLiteral("Edit%1Button").arg(prefix), QStringLiteral("Редактировать работу"));
    edit->setEnabled(false);
    connect(edit, &QToolButton::clicked, this, [this] { EditButtonClick(); });
    QToolButton* del = button(QStringLiteral("Delete%1Button").arg(prefix), QStringLiteral("Удалить работу"));
    del->setEnabled(false);
    connect(del, &QToolButton::clicked, this, [this] { DeleteButtonClick(); });
    if (p.Next) {
      QToolButton* next = button(QString::fromLatin1(p.Next), QString::fromUtf8(p.NextText));
      next->setVisible(false);
      next->setEnabled(false);
    }
    if (t == 3) button(QStringLiteral("FinishRunningButton"), QStringLiteral("Закончить"))->setEnabled(false);
    bar->addStretch();
    v->addLayout(bar);
    auto* tree = new QTreeWidget(sheet);
    tree->setObjectName(QString::fromLatin1(p.Tree));
    tree->setProperty("Tag", t);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(tree, 1);
    FTrees[t - 1] = tree;
    // Subworks are loaded on first expansion, so opening the window costs only the top level of
    // each tree.
    connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* Item) { ExpandWorkNode(Item); });
    connect(tree, &QTreeWidget::currentItemChanged, this, [this, t] { UpdateButtons(t); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { EditButtonClick(); });
    FPages->addTab(sheet, QString::fromUtf8(p.Caption));
  }
  auto* sheet = new QWidget(FPages);
  sheet->setObjectName(QStringLiteral("RetardedSheet"));
  auto* v = new QVBoxLayout(sheet);
  auto* bar = new QHBoxLayout;
  auto* refresh = new QToolButton(sheet);
  refresh->setObjectName(QStringLiteral("RefreshRetardedButton"));
  refresh->setToolTip(QStringLiteral("Обновить список"));
  FEditRetarded = new QToolButton(sheet);
  FEditRetarded->setObjectName(QStringLiteral("EditRetardedButton"));
  FEditRetarded->setToolTip(QStringLiteral("Редактировать работу"));
  FEditRetarded->setEnabled(false);
  bar->addWidget(refresh);
  bar->addWidget(FEditRetarded);
  bar->addStretch();
  v->addLayout(bar);
  FRetarded = new QTreeWidget(sheet);
  FRetarded->setObjectName(QStringLiteral("RetardedList"));
  FRetarded->setRootIsDecorated(false);
  FRetarded->setHeaderLabels({QStringLiteral("Наименование"), QStringLiteral("Статус"), QStringLiteral("Начало (план)"),
                              QStringLiteral("Окончание (план)"), QStringLiteral("Начало"), QStringLiteral("Окончание")});
  v->addWidget(FRetarded, 1);
  FPages->addTab(sheet, QStringLiteral("Просроченные"));
  layout->addWidget(FPages, 1);
  AddCloseRow(*this, *layout);
  connect(refresh, &QToolButton::clicked, this, [this] { RefreshButtonClick(); });
  connect(FEditRetarded, &QToolButton::clicked, this, [this] { EditRetardedButtonClick(); });
  connect(FRetarded, &QTreeWidget::currentItemChanged, this,
          [this] { FEditRetarded->setEnabled(FRetarded->currentItem() != nullptr); });

  // With a top object the accepted tab stays visible; for the whole system the setting decides.
  // This must come before the filling, which skips hidden tabs.
  if (!FTopObj && FPIS) FPages->setTabVisible(3, FPIS->ShowAcceptedWorks());
  LoadTree();
  for (int t = 1; t <= 4; ++t) FillWorkTree(t);
  FillRetardedList();
}

// Puts the name together from kind and tab: "Edit" with tag 3 looks for EditRunningButton. Tag
// must be 1 to 4, and the result is null when there is no such button, which callers check.
QToolButton* TWorkPlansForm::Button(int Tag, const char* Kind) const {
  static const char* prefixes[] = {"Plan", "Schedule", "Running", "Accepted"};
  return findChild<QToolButton*>(QStringLiteral("%1%2Button").arg(QString::fromLatin1(Kind), QString::fromLatin1(prefixes[Tag - 1])));
}

// The top object takes precedence over the information system. With neither, or with a zero
// handle, FWT becomes null and the trees come up empty. Callers refill the trees straight
// afterwards, since existing items still point to the nodes of the previous load.
void TWorkPlansForm::LoadTree() {
  TAutomationHandle handle = 0;
  if (FTopObj) {
    FTopObj->RefreshWorks();
    handle = FTopObj->WorksTree();
  } else if (FPIS) {
    FPIS->RefreshWorks();
    handle = FPIS->WorksTree();
  }
  FWT = handle ? AutomationHandles().Find<TPowerTree>(uint32_t(handle)) : nullptr;
}

namespace {
// A work without status is listed with the running ones.
bool OwnStatusIs(const TPowerTreeNode* Node, int Tag) {
  // Tags are compared directly with status values, so the tab numbers and WorkStatusConstants must
  // stay in step.
  return Node->WorkStatus() == Tag || (Tag == wsRunning && Node->WorkStatus() == wsNone);
}
}  // namespace

// A node is listed for its own status or for a status found in WorkStatuses, which stands for its
// subworks. A planned work with a running subwork thus appears on tab 1 as itself and on tab 3 as
// the way to that subwork. A null node never belongs, which PruneUp relies on.
bool TWorkPlansForm::Belongs(const TPowerTreeNode* Node, int Tag) const {
  return Node && (OwnStatusIs(Node, Tag) || Node->WorkStatuses.test(size_t(Tag)) ||
                  (Tag == wsRunning && Node->WorkStatuses.test(size_t(wsNone))));
}

// Runs from 1 to 5; 5 is the overdue tab, which has no tree in FTrees.
int TWorkPlansForm::ActiveTag() const { return FPages->currentIndex() + 1; }

// Tags outside 1 to 4 fall back to the running tree: on the overdue tab, tag 5 becomes 3 and so
// FTrees[2]. Callers therefore read the tag from the returned tree and not from ActiveTag.
QTreeWidget* TWorkPlansForm::ActiveTree() const {
  const int tag = ActiveTag();
  return FTrees[(tag >= 1 && tag <= 4 && tag != 3 ? tag : 3) - 1];
}

QTreeWidgetItem* TWorkPlansForm::AddWorkNode(TPowerTreeNode* Node, QTreeWidgetItem* Parent, QTreeWidget* Tree,
                                              int Tag) {
  ComPtr<IPowerWork> work = FPIS ? FPIS->WorkByID(Node->ID) : ComPtr<IPowerWork>();
  // A work deleted since the tree was read has no item.
  if (!work) return nullptr;
  auto* item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Tree);
  item->setText(0, QString::number(Node->ID));
  Work2Node(item, work.get(), Tree->objectName() == QLatin1String("RunningsTreeView"));
  // The placeholder gives the item an expander without loading its subworks. It is added only when
  // something below matches this tab, so an item does not open to an empty list.
  if (Node->WorkStatuses.test(size_t(Tag)) || (Tag == wsRunning && Node->WorkStatuses.test(size_t(wsNone))))
    AddPlaceholder(item);
  item->setData(0, kNodeRole, QVariant::fromValue(quintptr(Node)));
  // A context node (there for its subworks only) is grey.
  if (!OwnStatusIs(Node, Tag)) item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
  return item;
}

// Rebuilds one tab from the top-level nodes of FWT without reloading them. Expansion and selection
// on that tab are lost.
void TWorkPlansForm::FillWorkTree(int Tag) {
  QTreeWidget* tree = FTrees[Tag - 1];
  if (!FPages->isTabVisible(Tag - 1)) return;
  tree->clear();
  if (FWT)
    for (int i = 0; i < FWT->ItemCount(); ++i)
      if (Belongs(FWT->Items(i), Tag)) AddWorkNode(FWT->Items(i), nullptr, tree, Tag);
  // Clearing the tree took the current item with it, so the buttons have to be brought in line.
  UpdateButtons(Tag);
}

void TWorkPlansForm::UpdateButtons(int Tag) {
  QTreeWidget* tree = FTrees[Tag - 1];
  QTreeWidgetItem* item = tree->currentItem();
  if (QToolButton* b = Button(Tag, "Edit")) b->setEnabled(item != nullptr);
  if (QToolButton* b = Button(Tag, "Delete")) b->setEnabled(item != nullptr);
}

void TWorkPlansForm::ExpandWorkNode(QTreeWidgetItem* Item) {
  // A placeholder as the last child means that the subworks have not been loaded yet. Without this
  // check each further expansion would rebuild the children and drop whatever was opened below
  // them.
  if (!Item || Item->childCount() == 0 || !IsPlaceholder(Item->child(Item->childCount() - 1))) return;
  QTreeWidget* tree = Item->treeWidget();
  const int tag = tree->property("Tag").toInt();
  // takeChildren hands the items over to the caller, so they have to be deleted here.
  qDeleteAll(Item->takeChildren());
  if (TPowerTreeNode* node = NodeOf(Item))
    for (int i = 0; i < node->ItemCount(); ++i)
      if (Belongs(node->Items(i), tag)) AddWorkNode(node->Items(i), Item, tree, tag);
}

void TWorkPlansForm::RefreshButtonClick() {
  LoadTree();
  for (int t = 1; t <= 4; ++t) FillWorkTree(t);
  FillRetardedList();
}

// Refills the overdue list and every tree but the given one, which the caller has already
// corrected in place; that keeps its expansion and selection. FWT is not reloaded.
void TWorkPlansForm::RefillOthers(int Tag) {
  FillRetardedList();
  for (int t = 1; t <= 4; ++t)
    if (t != Tag) FillWorkTree(t);
}

void TWorkPlansForm::AddButtonClick() {
  if (!FPIS) return;
  ComPtr<IPowerObject> owner = FTopObj;
  if (!owner) {
    // Without a top object the user picks the object's type first and then the object; cancelling
    // either one ends the method before a work is created.
    const PowerObjectTypesConstants type = FPIS->SelectObjectTypeID();
    if (ObjectKindNumber(type) <= 0) return;
    const int32_t id = FPIS->SelectObjectID(type, QStringLiteral("Выбор объекта"));
    if (id == -1) return;
    owner = FPIS->ObjectByID(id);
    if (!owner) return;
  }
  ComPtr<IPowerWork> work = owner->AddWork();
  if (!work) return;
  const int tag = ActiveTag();
  // Read once, so that dates set together are equal. The card refuses an approval earlier than
  // planning, and equal moments pass.
  const TDateTime now = Now();
  // Presets the work to suit the tab it is added from. These are only starting values: the user
  // can change them in the card before saving.
  switch (tag) {
    case 1:
      work->SetIsPlanned(true);
      work->SetPlanningDate(now);
      break;
    case 2:
      work->SetIsPlanned(true);
      work->SetPlanningDate(now);
      work->SetIsApproved(true);
      work->SetApprovalDate(now);
      break;
    case 3: work->SetStartDateReal(now); break;
    case 4:
      work->SetStartDateReal(now);
      work->SetEndDateReal(now);
      work->SetIsAccepted(true);
      break;
    default: break;
  }
  // False means that the work was not stored, so there is nothing to list. Without FWT there is no
  // tree to hang a node on.
  if (!ShowWorkDetails(work) || !FWT) return;
  TPowerTreeNode* node = FWT->AddItem();
  // The refresh below receives only the node's handle, so the node must carry the ID by then. The
  // ID is read after the card, once the work has been stored.
  node->ID = work->WorkID();
  if (FTopObj)
    FTopObj->RefreshWorksTree(TAutomationHandle(node->Handle()));
  else
    FPIS->RefreshWorksTree(TAutomationHandle(node->Handle()));
  QTreeWidget* tree = ActiveTree();
  const int treeTag = tree->property("Tag").toInt();
  // The status may have been changed in the card, and then the node belongs to another tab;
  // RefillOthers brings it up there.
  if (Belongs(node, treeTag)) AddWorkNode(node, nullptr, tree, treeTag);
  RefillOthers(treeTag);
}

// Removes ancestors that were listed only for the item just removed, going up until one still
// belongs on the tab. The next parent is read before the deletion, since it cannot be asked of a
// deleted item.
void TWorkPlansForm::PruneUp(QTreeWidgetItem* Parent, int Tag) {
  for (QTreeWidgetItem* p = Parent; p;) {
    QTreeWidgetItem* up = p->parent();
    if (Belongs(NodeOf(p), Tag)) break;
    delete p;
    p = up;
  }
}

void TWorkPlansForm::EditButtonClick() {
  QTreeWidget* tree = ActiveTree();
  const int tag = tree->property("Tag").toInt();
  QTreeWidgetItem* item = tree->currentItem();
  if (!item) return;
  TPowerTreeNode* node = NodeOf(item);
  ComPtr<IPowerWork> work = node && FPIS ? FPIS->WorkByID(node->ID) : ComPtr<IPowerWork>();
  // Taken now because the item may be deleted below, and PruneUp needs its parent afterwards.
  QTreeWidgetItem* parent = item->parent();
  // A work deleted since the refresh loses its item, as the work card does.
  const bool kept = work && ShowWorkDetails(work);
  // The card can add and delete subworks, so the node's whole subtree is refreshed and not just
  // the text of its item.
  if (kept) {
    if (FTopObj)
      FTopObj->RefreshWorksTree(TAutomationHandle(node->Handle()));
    else
      FPIS->RefreshWorksTree(TAutomationHandle(node->Handle()));
    // The child items hold addresses of subnodes from before the refresh, so they are dropped and
    // not reused.
    qDeleteAll(item->takeChildren());
    if (node->ItemCount() > 0) AddPlaceholder(item);
    // Collapsed so that the next expansion signals again and ExpandWorkNode replaces the
    // placeholder.
    item->setExpanded(false);
    if (Belongs(node, tag)) {
      Work2Node(item, work.get(), tree->objectName() == QLatin1String("RunningsTreeView"));
    } else {
      // The new status took the work off this tab, for example a planned work that was approved;
      // the other tabs pick it up in RefillOthers.
      delete item;
      PruneUp(parent, tag);
    }
  } else {
    // Even if its node is still in FWT, a later refill does not bring the work back, because
    // AddWorkNode skips nodes whose work is not found.
    delete item;
    PruneUp(parent, tag);
  }
  UpdateButtons(tag);
  RefillOthers(tag);
}

void TWorkPlansForm::DeleteButtonClick() {
  QTreeWidget* tree = ActiveTree();
  const int tag = tree->property("Tag").toInt();
  QTreeWidgetItem* item = tree->currentItem();
  if (!item) return;
  QTreeWidgetItem* parent = item->parent();
  TPowerTreeNode* node = NodeOf(item);
  if (!node) {
    delete item;
  } else {
    ComPtr<IPowerWork> work = FPIS ? FPIS->WorkByID(node->ID) : ComPtr<IPowerWork>();
    if (!work) {
      // The work is already gone, so only its item is removed and no confirmation is asked.
      delete item;
    } else if (DictionaryWindows().ConfirmDeletion(work.get())) {
      // FPIS cannot be null here, because the work was obtained through it.
      const bool done = FTopObj ? FTopObj->DeleteWork(node->ID) : FPIS->DeleteWork(node->ID);
      // When the deletion fails the item stays, as the work still exists.
      if (done) delete item;
    }
  }
  PruneUp(parent, tag);
  UpdateButtons(tag);
  RefillOthers(tag);
}

void TWorkPlansForm::FillRetardedList() {
  FRetarded->clear();
  // Kind is the status the work was fetched under. An approved work fills only the planned dates
  // and leaves the real ones blank, while a running one fills all the columns.
  auto add = [this](IPowerWork* Work, int Kind) {
    auto* item = new QTreeWidgetItem(FRetarded);
    const WorkTypeRecord type = Work->WorkType();
    item->setText(0, type.Description);
    item->setIcon(0, GetTavexSmallImages().Icon(GetObjectTypeImageIndex(RowObjectKind(type.ObjectTypeID))));
    item->setData(0, kWorkIdRole, Work->WorkID());
    if (Kind == 2) {
      item->setText(1, QStringLiteral("В графике"));
      item->setText(2, ListDate(Work->StartDatePlanned()));
      item->setText(3, ListDate(Work->EndDatePlanned()));
    } else {
      item->setText(1, Work->Status() == wsRunning ? QStringLiteral("Текущая") : QStringLiteral("???"));
      item->setText(2, ListDate(Work->StartDatePlanned()));
      item->setText(3, ListDate(Work->EndDatePlanned()));
      item->setText(4, ListDate(Work->StartDateReal()));
      item->setText(5, ListDate(Work->EndDateReal()));
    }
  };
  // Only approved (2) and running (3) works are asked whether they are overdue; planned and
  // accepted ones are not listed here.
  for (int kind : {2, 3}) {
    const auto status = WorkStatusConstants(kind);
    // With neither a top object nor an information system the count is 0, so the loop body never
    // reaches the null FPIS.
    const int32_t n = FTopObj ? FTopObj->WorkCount(status) : (FPIS ? FPIS->WorkCount(status) : 0);
    for (int32_t i = 0; i < n; ++i) {
      ComPtr<IPowerWork> work = FTopObj ? FTopObj->Works(status, i) : FPIS->Works(status, i);
      if (work && work->IsRetarded()) add(work.get(), kind);
    }
  }
  FEditRetarded->setEnabled(FRetarded->currentItem() != nullptr);
}

void TWorkPlansForm::EditRetardedButtonClick() {
  QTreeWidgetItem* item = FRetarded->currentItem();
  if (!item || !FPIS) return;
  ComPtr<IPowerWork> work = FPIS->WorkByID(item->data(0, kWorkIdRole).toInt());
  // IsRetarded is asked again after the card, since new dates or a new status may have ended the
  // delay. A work that is missing, deleted or no longer overdue loses its row.
  if (work && ShowWorkDetails(work) && work->IsRetarded()) {
    item->setText(0, work->WorkType().Description);
    // Clears the old values first: a work that went from running back to approved fills columns 1
    // to 3 only, and its former real dates would otherwise stay in 4 and 5.
    for (int c = 1; c < 6; ++c) item->setText(c, QString());
    const WorkStatusConstants status = work->Status();
    if (status == wsApproved) {
      item->setText(1, QStringLiteral("В графике"));
      item->setText(2, ListDate(work->StartDatePlanned()));
      item->setText(3, ListDate(work->EndDatePlanned()));
    } else if (status == wsNone || status == wsRunning) {
      item->setText(1, status == wsRunning ? QStringLiteral("Текущая") : QStringLiteral("???"));
      item->setText(2, ListDate(work->StartDatePlanned()));
      item->setText(3, ListDate(work->EndDatePlanned()));
      item->setText(4, ListDate(work->StartDateReal()));
      item->setText(5, ListDate(work->EndDateReal()));
    }
  } else {
    delete item;
  }
  FEditRetarded->setEnabled(FRetarded->currentItem() != nullptr);
  // No tree was corrected in place here, so all four are refilled, unlike after an edit on a tree
  // tab.
  for (int t = 1; t <= 4; ++t) FillWorkTree(t);
}

// A null TopObj opens the window for the whole catalogue. PageIndex counts from 0, so 2 opens the
// running works and 4 the overdue ones; a value outside 0 to 4 leaves the initial tab.
void ShowWorkPlans(const ComPtr<IPowerObject>& TopObj, int PageIndex) {
  LogMessage(QStringLiteral("ShowWorkPlans"));
  ComPtr<IPowerInfoSystem> pis = TopObj ? TopObj->InfoSystem() : CatalogueInfoSystem();
  TWorkPlansForm form(TopObj, pis);
  if (PageIndex >= 0 && PageIndex <= 4) form.Pages()->setCurrentIndex(PageIndex);
  // Modal, so the form can live on the stack: it stays alive until the window is closed.
  ui::ShowModal(form);
}

}  // namespace tavex
