/*
 * Shows the protection devices of one object in a list page and passes the page's add, edit and
 * delete actions on to the object. The page calls back into the form: filling rereads the devices
 * from the object, while adding and editing touch just the row concerned. Rows are keyed by device
 * id, and an edit or a removal finds its device through that key. The form holds a counted
 * reference to the object, which keeps the plain pointer to its protection interface valid.
 */
#include "ui/cards/object_defences.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "db/services/database_services.h"
#include "objects/typelib/protection_interfaces.h"
#include "platform/ui/dialogs.h"
#include "ui/cards/base/item_list_page.h"

namespace tavex {

namespace {

// The order matches the three columns of the page; new and edited rows both take their texts from
// here, so they cannot drift apart.
QStringList DefenceTexts(IPowerDefence* Defence) {
  return {Defence->Name(), Defence->DefenceType().Description, Defence->ReversePlacement()};
}

}  // namespace

TObjectDefencesForm::TObjectDefencesForm(IPowerObject* Obj, IProtectedPowerObject* PObj)
    : FObj(Obj), FPObj(PObj), FPIS(Obj->InfoSystem()) {
  setObjectName(QStringLiteral("ObjectDefencesForm"));
  setWindowTitle(QStringLiteral("УРЗА объекта ") + Obj->Name());
  setMinimumSize(350, 200);
  auto* layout = new QVBoxLayout(this);
  FPage = new TItemListPage({QStringLiteral("Наименование"), QStringLiteral("Тип"), QStringLiteral("Размещение")}, this);
  FPage->setObjectName(QStringLiteral("DefenceView"));
  FPage->List()->setColumnWidth(0, 120);
  FPage->List()->setColumnWidth(1, 100);
  FPage->RefreshAction()->setToolTip(QStringLiteral("Обновить список УРЗА"));
  FPage->AddAction()->setToolTip(QStringLiteral("Добавить УРЗА для защиты объекта"));
  FPage->EditAction()->setToolTip(QStringLiteral("Редактировать УРЗА"));
  FPage->DeleteAction()->setToolTip(QStringLiteral("Удалить УРЗА из защищающих объект"));
  FPage->OnFill = [this] { ActionRefreshExecute(); };
  // The chosen device's row is appended; the list is not refilled.
  FPage->OnAdd = [this] {
    ActionAddExecute();
    return false;
  };
  FPage->OnEdit = [this](QTreeWidgetItem* Row) {
    // A cancelled edit leaves the row as it is. After an accepted one the device is fetched again
    // by its id, and its texts are written over the same row.
    if (!ActionEditExecute(TItemListPage::RowKey(Row))) return false;
    ComPtr<IPowerObject> o = FPIS->ObjectByID(TItemListPage::RowKey(Row));
    if (auto* d = dynamic_cast<IPowerDefence*>(o.get())) {
      const QStringList texts = DefenceTexts(d);
      for (int i = 0; i < texts.size(); ++i) Row->setText(i, texts[i]);
    }
    return false;
  };
  FPage->OnDelete = [this](QTreeWidgetItem* Row) {
    ActionRemoveExecute(TItemListPage::RowKey(Row));
    return true;
  };
  layout->addWidget(FPage, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  close->setObjectName(QStringLiteral("Button1"));
  QObject::connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  buttons->addWidget(close);
  layout->addLayout(buttons);
  // The first fill comes last, because it needs the OnFill callback set above.
  FPage->Refill();
}

void TObjectDefencesForm::AddDefenceItem(IPowerDefence* Defence) {
  FPage->AddRow(DefenceTexts(Defence), Defence->Id(), GetObjectTypeImageIndex(potDefence));
}

void TObjectDefencesForm::ActionRefreshExecute() {
  // The object renews its own list first; the loop then reads that list by index and skips entries
  // that come back null.
  FPObj->RefreshDefences();
  for (int32_t i = 0; i < FPObj->DefenceCount(); ++i)
    if (ComPtr<IPowerDefence> d = FPObj->Defences(i)) AddDefenceItem(d.get());
}

bool TObjectDefencesForm::ActionAddExecute() {
  const int32_t id = FPIS->SelectObjectIDPos(potDefence, QStringLiteral("Выбор УРЗА"), FObj->OwnerObject().get(), {});
  // Both -1 and 0 count as nothing chosen, and the object is left unchanged.
  if (id == -1 || id == 0) return false;
  ComPtr<IPowerObject> o = FPIS->ObjectByID(id);
  // The cast gives null for a missing object as well as for one of another type, so a single check
  // covers both. The pointer stays valid because o holds the object until the method returns.
  auto* defence = dynamic_cast<IPowerDefence*>(o.get());
  if (!defence) return false;
  FPObj->AddDefence(id);
  AddDefenceItem(defence);
  FPage->UpdateActions();
  return true;
}

bool TObjectDefencesForm::ActionEditExecute(int32_t Id) {
  ComPtr<IPowerObject> o = FPIS->ObjectByID(Id);
  auto* defence = dynamic_cast<IPowerDefence*>(o.get());
  return defence && defence->ShowForm();
}

bool TObjectDefencesForm::ActionRemoveExecute(int32_t Id) { return FPObj->DeleteDefence(Id); }

void ShowObjectDefences(IPowerObject* Obj) {
  auto* protectedObject = dynamic_cast<IProtectedPowerObject*>(Obj);
  // The null check stands before Id(), since the conditions are evaluated left to right; an id of
  // 0 or below opens no list.
  if (!Obj || !protectedObject || Obj->Id() <= 0) return;
  TObjectDefencesForm form(Obj, protectedObject);
  ui::ShowModal(form);
}

}  // namespace tavex
