/*
 * Lists the objects coupled with one power object and lets the user add, remove or open them. The
 * object model holds the couplings; the tree is a view that is rebuilt from it after an addition,
 * a removal or a card that reports success. Each row carries the coupled object's id, and the
 * actions on a row start from that id, with 0 standing for no usable selection. With no object the
 * list stays empty and the actions return without effect.
 */
#include "ui/catalogue/window_parts.h"
#include "ui/catalogue/electric_coupls_form.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "db/services/database_services.h"
#include "objects/typelib/interfaces.h"
#include "platform/ui/dialogs.h"
#include "ui/catalogue/select_object_type_form.h"
#include "ui/switching/network_graph.h"

namespace tavex {

namespace {

// Data role on column 0 that holds the coupled object's id; an item without it reads back as 0.
constexpr int kCoupledIdRole = Qt::UserRole + 96;

QToolButton* ToolButton(QToolBar* Bar, const char* Name, const QString& Hint) {
  auto* b = new QToolButton(Bar);
  b->setObjectName(QString::fromLatin1(Name));
  b->setToolTip(Hint);
  b->setText(Hint);
  Bar->addWidget(b);
  return b;
}

}  // namespace

TElectricCouplsForm::TElectricCouplsForm(const ComPtr<IPowerObject>& Obj, QWidget* Parent) : QDialog(Parent), FObj(Obj) {
  setObjectName(QStringLiteral("ElectricCouplsForm"));
  setWindowTitle(QStringLiteral("Электрические связи"));
  resize(560, 360);
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  auto* page = new QWidget(pages);
  auto* pageLayout = new QVBoxLayout(page);
  auto* bar = new QToolBar(page);
  bar->setObjectName(QStringLiteral("SwitchesPanel"));
  QToolButton* refresh = ToolButton(bar, "RefreshBtn", QStringLiteral("Обновить список"));
  QToolButton* add = ToolButton(bar, "AddBtn", QStringLiteral("Добавить описание прибора учёта"));
  FObjBtn = ToolButton(bar, "ObjBtn", QStringLiteral("Получить информацию об объекте"));
  FDeleteBtn = ToolButton(bar, "DeleteBtn", QStringLiteral("Удалить выделенное описание"));
  FObjBtn->setEnabled(false);
  FDeleteBtn->setEnabled(false);
  pageLayout->addWidget(bar);
  FListView = new QTreeWidget(page);
  FListView->setObjectName(QStringLiteral("ListView"));
  FListView->setRootIsDecorated(false);
  FListView->setHeaderLabels({QStringLiteral("Объект"), QStringLiteral("Тип объекта"), QStringLiteral("Размещение")});
  FListView->header()->resizeSection(0, 180);
  FListView->header()->resizeSection(1, 140);
  pageLayout->addWidget(FListView, 1);
  pages->addTab(page, QStringLiteral("Электрические связи объекта"));
  layout->addWidget(pages, 1);
  AddCloseRow(*this, *layout);

  connect(refresh, &QToolButton::clicked, this, [this] { RefreshBtnClick(); });
  connect(add, &QToolButton::clicked, this, [this] { AddBtnClick(); });
  connect(FDeleteBtn, &QToolButton::clicked, this, [this] { DeleteBtnClick(); });
  connect(FObjBtn, &QToolButton::clicked, this, [this] { ListViewDblClick(); });
  connect(FListView, &QTreeWidget::itemSelectionChanged, this, [this] { ListViewClick(); });
  connect(FListView, &QTreeWidget::itemDoubleClicked, this, [this] { ListViewDblClick(); });
}

// Qt can keep a current item that is no longer selected, so both are checked before the id is
// returned.
int32_t TElectricCouplsForm::SelectedID() const {
  const QTreeWidgetItem* item = FListView->currentItem();
  return item && item->isSelected() ? item->data(0, kCoupledIdRole).toInt() : 0;
}

void TElectricCouplsForm::RefreshBtnClick() {
  // Painting is off while the rows are replaced, so the user does not see an emptied list; it must
  // be switched on again below.
  FListView->setUpdatesEnabled(false);
  FListView->clear();
  if (FObj) {
    FObj->RefreshElectricCoupl();
    QList<QTreeWidgetItem*> items;
    for (int32_t i = 0, n = FObj->ElectricCouplCount(); i < n; ++i) {
      const int32_t id = FObj->ElectricCouplIDs(i);
      // A row with id 0 would look like no selection to SelectedID, so its buttons would stay
      // disabled.
      if (id == 0) continue;
      ComPtr<IPowerObject> other = FObj->ElectricCoupls(i);
      if (!other) continue;
      auto* item = new QTreeWidgetItem({other->Name(), other->ObjectTypeString(), other->Placement()});
      item->setIcon(0, GetTavexSmallImages().Icon(GetObjectTypeImageIndex(other->ObjectTypeID())));
      item->setData(0, kCoupledIdRole, id);
      items << item;
    }
    FListView->addTopLevelItems(items);
  }
  FListView->setUpdatesEnabled(true);
  // Clearing the tree drops the selection, so the Delete and Object buttons have to be set anew.
  ListViewClick();
}

void TElectricCouplsForm::AddBtnClick() {
  if (!FObj) return;
  std::vector<int32_t> coupling;
  GetCouplingObjectTypes(coupling);
  const QList<int32_t> codes(coupling.begin(), coupling.end());
  const int32_t id = SelectObjectOfTypes(codes, QStringLiteral("Выберите объект"),
                                         nullptr, nullptr);
  // Both values mean that no object was chosen, and the couplings stay as they are.
  if (id == -1 || id == 0) return;
  FObj->AddElectricCoupl(id);
  RefreshBtnClick();
}

void TElectricCouplsForm::DeleteBtnClick() {
  const int32_t id = SelectedID();
  if (!FObj || id == 0) return;
  FObj->DeleteElectricCoupl(id);
  // Deleting a tree item also takes it out of the tree; the refresh then rebuilds the rest from
  // the object.
  delete FListView->currentItem();
  RefreshBtnClick();
}

void TElectricCouplsForm::ListViewClick() {
  const bool selected = SelectedID() != 0;
  FDeleteBtn->setEnabled(selected);
  FObjBtn->setEnabled(selected);
}

void TElectricCouplsForm::ListViewDblClick() {
  const int32_t id = SelectedID();
  if (!FObj || id == 0) return;
  ComPtr<IPowerInfoSystem> info = FObj->InfoSystem();
  // The object is looked up anew by id, since the row keeps no pointer to it; without an
  // information system there is nothing to open.
  ComPtr<IPowerObject> other = info ? info->ObjectByID(id) : ComPtr<IPowerObject>();
  // A true result reloads the list, because the row's name, type and placement are copies taken at
  // the last refresh.
  if (other && other->ShowForm()) RefreshBtnClick();
}

void ShowElectricCoupls(const ComPtr<IPowerObject>& Object) {
  LogMessage(QStringLiteral("ShowElectricCoupls"), lpMain);
  TElectricCouplsForm form(Object);
  // The constructor leaves the list empty, so it is filled here before the modal loop starts.
  form.RefreshBtnClick();
  ui::ShowModal(form);
}

}  // namespace tavex
