/*
 * Shows the items of an insulation set as rows and turns row actions back into calls on the set.
 * Filling stamps a row with the item's id and kind; editing and deleting use these two to look up
 * the item's current index, so a row whose item is gone ends in -1 instead of hitting a neighbour.
 * The set is fetched anew through the Pack callback for every action, and a null set gives an
 * empty list or a false result.
 */
#include "ui/cards/fittings/fittings_list_page.h"

#include <QToolBar>
#include <QTreeWidget>

#include "objects/typelib/interfaces.h"
#include "ui/cards/fittings/armature_dialog.h"
#include "ui/cards/base/card_face.h"
#include "ui/cards/cells/busbar_pages.h"
#include "ui/cards/fittings/insulator_dialog.h"

namespace tavex {

namespace {

bool AddArmature(IPowerInsulationPack* Pack) {
  ComPtr<IPowerArmature> a = Pack ? Pack->AddArmature() : ComPtr<IPowerArmature>();
  return a && EditArmature(a.get(), nullptr);
}

}  // namespace

// The kind picks the collection before ids are compared, so an insulator and a fitting that both
// have id 7 are not mixed up. A row without a kind reads as 0 and gives -1. Pack must not be null
// here; the callers below test it.
int32_t PackItemIndex(IPowerInsulationPack* Pack, QTreeWidgetItem* Row) {
  const int kind = Row->data(0, kItemKindRole).toInt();
  const int32_t id = TItemListPage::RowKey(Row);
  if (kind == 1) {
    for (int32_t i = 0; i < Pack->InsulatorCount(); ++i)
      if (ComPtr<IPowerInsulator> ins = Pack->Insulators(i); ins && ins->Id() == id) return i;
  } else if (kind == 2) {
    for (int32_t i = 0; i < Pack->ArmatureCount(); ++i)
      if (ComPtr<IPowerArmature> a = Pack->Armatures(i); a && a->Id() == id) return i;
  }
  return -1;
}

bool EditPackItem(IPowerInsulationPack* Pack, QTreeWidgetItem* Row, IPowerObject* Owner) {
  const int32_t index = Pack ? PackItemIndex(Pack, Row) : -1;
  if (index < 0) return false;
  if (Row->data(0, kItemKindRole).toInt() == 1) {
    ComPtr<IPowerInsulator> ins = Pack->Insulators(index);
    EditInsulator(ins.get());
  } else {
    ComPtr<IPowerArmature> a = Pack->Armatures(index);
    EditArmature(a.get(), Owner);
  }
  // True means the item was found and its dialog called, whether or not the user confirmed.
  return true;
}

bool DeletePackItem(IPowerInsulationPack* Pack, QTreeWidgetItem* Row) {
  const int32_t index = Pack ? PackItemIndex(Pack, Row) : -1;
  if (index < 0) return false;
  const bool insulator = Row->data(0, kItemKindRole).toInt() == 1;
  return RunReporting([&] { insulator ? Pack->DeleteInsulator(index) : Pack->DeleteArmature(index); },
                      QStringLiteral("DelArmature"));
}

TFittingsListPage::TFittingsListPage(std::function<ComPtr<IPowerInsulationPack>()> Pack, std::function<bool()> Stored,
                                     bool WithInsulators, QWidget* Parent)
    : TItemListPage({QStringLiteral("Тип"), QStringLiteral("Количество")}, Parent), FStored(Stored) {
  setObjectName(QStringLiteral("ArmaturePage"));
  List()->setObjectName(QStringLiteral("ArmatureView"));
  List()->setColumnWidth(1, 80);
  EditAction()->setToolTip(QStringLiteral("Редактировать описание"));
  DeleteAction()->setToolTip(QStringLiteral("Удалить выделенное описание"));
  if (WithInsulators) {
    AddAction()->setToolTip(QStringLiteral("Добавить описание изоляторов"));
    OnAdd = [Pack] {
      ComPtr<IPowerInsulationPack> pack = Pack();
      ComPtr<IPowerInsulator> ins = pack ? pack->AddInsulator() : ComPtr<IPowerInsulator>();
      return ins && EditInsulator(ins.get());
    };
    FAddArmature = new QAction(QStringLiteral("Арматура"), this);
    FAddArmature->setToolTip(QStringLiteral("Добавить описание арматуры"));
    ToolBar()->insertAction(EditAction(), FAddArmature);
    // The owner may have been stored since the button was last updated, so its state is worked out
    // again before a fitting is added.
    QObject::connect(FAddArmature, &QAction::triggered, this, [this, Pack] {
      UpdateActions();
      if (FAddArmature->isEnabled() && AddArmature(Pack().get())) Refill();
    });
  } else {
    AddAction()->setToolTip(QStringLiteral("Добавить описание арматуры"));
    // Here the page's own add action adds fittings, so it takes the stored-owner test; with
    // insulators that test sits on FAddArmature in UpdateActions().
    CanAdd = Stored;
    OnAdd = [Pack] { return AddArmature(Pack().get()); };
  }
  OnFill = [this, Pack, WithInsulators] {
    ComPtr<IPowerInsulationPack> pack = Pack();
    if (!pack) return;
    if (WithInsulators) {
      pack->RefreshInsulators();
      for (int32_t i = 0; i < pack->InsulatorCount(); ++i)
        if (ComPtr<IPowerInsulator> ins = pack->Insulators(i))
          AddRow({ins->InsulatorTypeString(), InsulatorCountText(ins.get())}, ins->Id(), kInsulatorImage)
              ->setData(0, kItemKindRole, 1);
    }
    pack->RefreshArmature(0);
    for (int32_t i = 0; i < pack->ArmatureCount(); ++i)
      if (ComPtr<IPowerArmature> a = pack->Armatures(i))
        AddRow({a->ArmatureType().Description, QString::number(a->Quantity())}, a->Id(), kArmatureImage)
            ->setData(0, kItemKindRole, 2);
  };
  // The pointer from Pack() is a temporary that lives until the whole call returns, so the raw
  // pointer stays valid while the dialog is open.
  OnEdit = [Pack](QTreeWidgetItem* Row) { return EditPackItem(Pack().get(), Row, nullptr); };
  OnDelete = [Pack](QTreeWidgetItem* Row) { return DeletePackItem(Pack().get(), Row); };
  UpdateActions();
}

void TFittingsListPage::UpdateActions() {
  TItemListPage::UpdateActions();
  // The button is null in the list without insulators; with no Stored callback it stays enabled.
  if (FAddArmature) FAddArmature->setEnabled(!FStored || FStored());
}

}  // namespace tavex
