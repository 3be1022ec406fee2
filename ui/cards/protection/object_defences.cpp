/*
 * Fills a list with the protection devices of one object and turns adding, editing and deleting in
 * that list into calls on the object. Fill, add and delete each ask FLinks anew, so they work with
 * the links valid at that moment; FInfo turns a stored id back into a device. A row keeps only the
 * device id, from which edit and delete start. The dialog wraps the page for a single object, adds
 * the chooser and fills the list once built.
 */
#include "ui/cards/protection/object_defences.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "db/services/database_services.h"
#include "objects/typelib/protection_interfaces.h"
#include "platform/ui/dialogs.h"
#include "ui/cards/base/card_face.h"

namespace tavex {

namespace {

// In the order of the three columns named in the page's constructor; new rows and edited rows both
// take their texts from here.
QStringList DefenceTexts(IPowerDefence* Defence) {
  return {Defence->Name(), Defence->DefenceType().Description, Defence->ReversePlacement()};
}

}  // namespace

// Only installs the handlers: the owner of the page has to call Refill, as TObjectDefencesForm
// does.
TDefencesPage::TDefencesPage(std::function<TDefenceLinks()> Links, std::function<ComPtr<IPowerInfoSystem>()> Info,
                             QWidget* Parent)
    : TItemListPage({QStringLiteral("Наименование"), QStringLiteral("Тип"), QStringLiteral("Размещение")}, Parent),
      FLinks(std::move(Links)),
      FInfo(std::move(Info)) {
  setObjectName(QStringLiteral("DefenceView"));
  List()->setColumnWidth(0, 120);
  List()->setColumnWidth(1, 100);
  RefreshAction()->setToolTip(QStringLiteral("Обновить список УРЗА"));
  AddAction()->setToolTip(QStringLiteral("Добавить УРЗА для защиты объекта"));
  EditAction()->setToolTip(QStringLiteral("Редактировать УРЗА"));
  DeleteAction()->setToolTip(QStringLiteral("Удалить УРЗА из защищающих объект"));
  OnFill = [this] {
    TDefenceLinks l = FLinks();
    // Tests the function itself, not the number: calling an empty std::function would throw.
    if (!l.Count) return;
    // Refresh comes before Count, so that the number and the items belong to the same reading.
    l.Refresh();
    const int32_t count = l.Count();
    for (int32_t i = 0; i < count; ++i)
      if (ComPtr<IPowerDefence> d = l.Item(i)) AddDefenceItem(d.get());
  };
  // The chosen device's row is appended; the list is not refilled.
  OnAdd = [this] {
    AddDefence();
    return false;
  };
  // A missing object, another kind of object and a dismissed card all end at the same test, since
  // dynamic_cast of null gives null. The row is rewritten in place.
  OnEdit = [this](QTreeWidgetItem* Row) {
    ComPtr<IPowerInfoSystem> pis = FInfo();
    ComPtr<IPowerObject> o = pis ? pis->ObjectByID(RowKey(Row)) : ComPtr<IPowerObject>();
    auto* d = dynamic_cast<IPowerDefence*>(o.get());
    if (!d || !d->ShowForm()) return false;
    const QStringList texts = DefenceTexts(d);
    for (int i = 0; i < texts.size(); ++i) Row->setText(i, texts[i]);
    return false;
  };
  OnDelete = [this](QTreeWidgetItem* Row) {
    TDefenceLinks l = FLinks();
    if (!l.Delete) return false;
    const int32_t id = RowKey(Row);
    return RunReporting([&] { l.Delete(id); }, QStringLiteral("DeleteDefence"));
  };
}

void TDefencesPage::AddDefenceItem(IPowerDefence* Defence) {
  AddRow(DefenceTexts(Defence), Defence->Id(), GetObjectTypeImageIndex(potDefence));
}

// The device is resolved and its kind checked before anything is bound, and the row is added only
// after Add went through.
bool TDefencesPage::AddDefence() {
  TDefenceLinks l = FLinks();
  ComPtr<IPowerInfoSystem> pis = FInfo();
  if (!l.Choose || !pis) return false;
  const int32_t id = l.Choose();
  if (id == -1 || id == 0) return false;
  ComPtr<IPowerObject> o = pis->ObjectByID(id);
  auto* defence = dynamic_cast<IPowerDefence*>(o.get());
  if (!defence) return false;
  if (!RunReporting([&] { l.Add(id); }, QStringLiteral("AddDefence"))) return false;
  AddDefenceItem(defence);
  List()->setCurrentItem(List()->topLevelItem(List()->topLevelItemCount() - 1));
  UpdateActions();
  return true;
}

TObjectDefencesForm::TObjectDefencesForm(IPowerObject* Obj, IProtectedPowerObject* PObj) : FObj(Obj) {
  setObjectName(QStringLiteral("ObjectDefencesForm"));
  setWindowTitle(QStringLiteral("УРЗА объекта ") + Obj->Name());
  setMinimumSize(350, 200);
  auto* layout = new QVBoxLayout(this);
  ComPtr<IPowerInfoSystem> pis = Obj->InfoSystem();
  FPage = new TDefencesPage(
      [this, PObj] {
        TDefenceLinks l = DefenceLinksOf(PObj);
        // DefenceLinksOf leaves Choose empty, and AddDefence does nothing without it. The chooser
        // starts at the object's owner.
        l.Choose = [this] {
          ComPtr<IPowerInfoSystem> info = FObj->InfoSystem();
          return info ? info->SelectObjectIDPos(potDefence, QStringLiteral("Выбор УРЗА"), FObj->OwnerObject().get(), {})
                      : -1;
        };
        return l;
      },
      [pis] { return pis; }, this);
  layout->addWidget(FPage, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  close->setObjectName(QStringLiteral("Button1"));
  QObject::connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  buttons->addWidget(close);
  layout->addLayout(buttons);
  FPage->Refill();
}

// Needs a positive id: an object not yet stored has nothing a device could be bound to.
void ShowObjectDefences(IPowerObject* Obj) {
  auto* protectedObject = dynamic_cast<IProtectedPowerObject*>(Obj);
  if (!Obj || !protectedObject || Obj->Id() <= 0) return;
  TObjectDefencesForm form(Obj, protectedObject);
  ui::ShowModal(form);
}

}  // namespace tavex
