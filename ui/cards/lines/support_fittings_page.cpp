/*
 * Lists a support's insulators and line fittings as rows under group headings and binds the page's
 * add, edit and delete handlers to the support's insulation pack. Handlers fetch the support anew
 * through the callback, so the page follows whatever object the card holds at that moment.
 * Filling, editing and deleting share the pack's current fitting set, which the fill narrows group
 * by group and then widens again.
 */
#include "ui/cards/lines/support_fittings_page.h"

#include <QAction>
#include <QToolBar>
#include <QTreeWidget>

#include "objects/typelib/lines_interfaces.h"
#include "ui/cards/fittings/armature_dialog.h"
#include "ui/cards/base/card_face.h"
#include "ui/cards/fittings/fittings_list_page.h"
#include "ui/cards/fittings/insulator_dialog.h"

namespace tavex {

namespace {

// Indexed by purpose code minus 1, so the order is fixed: code 1 takes the first text, code 7 the
// last. The loop bound in OnFill must match the length.
const char* const kPurposes[] = {"  Натяжная",   "  Поддерживающая", "  Сцепная", "  Соединительная",
                                  "  Контактная", "  Защитная",       "  Другая"};

// Gives null for a null support as well as for an object of another kind; callers test the pack.
ComPtr<IPowerInsulationPack> PackOf(IPowerObject* Support) {
  auto* s = dynamic_cast<IPowerSupport*>(Support);
  return s ? s->Insulators() : ComPtr<IPowerInsulationPack>();
}

}  // namespace

TSupportFittingsPage::TSupportFittingsPage(std::function<IPowerObject*()> Support, std::function<bool()> Stored,
                                           QWidget* Parent)
    : TItemListPage({QStringLiteral("Наименование"), QStringLiteral("Марка"), QStringLiteral("Количество"),
                     QStringLiteral("Линия")},
                    Parent),
      FStored(Stored) {
  setObjectName(QStringLiteral("InsulSheet"));
  List()->setObjectName(QStringLiteral("InsulView"));
  AddAction()->setToolTip(QStringLiteral("Добавить описание изоляторов"));
  FAddArmature = new QAction(QStringLiteral("Арматура"), this);
  FAddArmature->setToolTip(QStringLiteral("Добавить описание арматуры"));
  ToolBar()->insertAction(EditAction(), FAddArmature);
  EditAction()->setToolTip(QStringLiteral("Редактировать описание"));
  DeleteAction()->setToolTip(QStringLiteral("Удалить выделенное описание"));
  CanAdd = Stored;
  OnFill = [this, Support] {
    IPowerObject* support = Support();
    ComPtr<IPowerInsulationPack> pack = PackOf(support);
    if (!pack) return;
    pack->RefreshInsulators();
    if (pack->InsulatorCount() > 0) {
      AddRow({QStringLiteral("Изоляторы")}, 0);
      for (int32_t i = 0; i < pack->InsulatorCount(); ++i)
        if (ComPtr<IPowerInsulator> ins = pack->Insulators(i)) {
          QTreeWidgetItem* row = AddRow(
              {QString(), ins->InsulatorTypeString(), QString::number(ins->Quantity()), QString()}, ins->Id(),
              kInsulatorImage);
          // Kind 1 marks an insulator and 2 a fitting. Heading rows get no kind and the id 0.
          row->setData(0, kItemKindRole, 1);
        }
    }
    pack->RefreshArmature(0);
    if (pack->ArmatureCount() > 0) {
      AddRow({QStringLiteral("Линейная арматура")}, 0);
      for (int32_t group = 1; group <= 7; ++group) {
        // Replaces the pack's set with one group's fittings, so the count and indexes below belong
        // to that group; an empty group gets no heading.
        pack->RefreshArmature(group);
        if (pack->ArmatureCount() == 0) continue;
        AddRow({QString::fromUtf8(kPurposes[group - 1])}, 0);
        for (int32_t i = 0; i < pack->ArmatureCount(); ++i)
          if (ComPtr<IPowerArmature> a = pack->Armatures(i)) {
            QTreeWidgetItem* row = AddRow({QString(), a->ArmatureType().Description, QString::number(a->Quantity()),
                                           ArmatureCircuitText(support, a->LineID())},
                                          a->Id(), kArmatureImage);
            row->setData(0, kItemKindRole, 2);
          }
      }
      // The set keeps all fittings for the handlers.
      pack->RefreshArmature(0);
    }
  };
  OnAdd = [Support] {
    ComPtr<IPowerInsulationPack> pack = PackOf(Support());
    ComPtr<IPowerInsulator> ins = pack ? pack->AddInsulator() : ComPtr<IPowerInsulator>();
    return ins && EditInsulator(ins.get());
  };
  QObject::connect(FAddArmature, &QAction::triggered, this, [this, Support] {
    // The stored state may have changed since the action was last updated, so it is checked again
    // before anything is added.
    UpdateActions();
    if (!FAddArmature->isEnabled()) return;
    ComPtr<IPowerInsulationPack> pack = PackOf(Support());
    ComPtr<IPowerArmature> a = pack ? pack->AddArmature() : ComPtr<IPowerArmature>();
    if (a && EditArmature(a.get(), Support())) Refill();
  });
  // Group rows stand for nothing: edit and delete pass them by.
  OnEdit = [Support](QTreeWidgetItem* Row) { return EditPackItem(PackOf(Support()).get(), Row, Support()); };
  // Refills here after a deletion and returns false in both cases.
  OnDelete = [this, Support](QTreeWidgetItem* Row) {
    if (DeletePackItem(PackOf(Support()).get(), Row)) Refill();
    return false;
  };
}

void TSupportFittingsPage::UpdateActions() {
  TItemListPage::UpdateActions();
  // Without a callback the support counts as stored and the action stays enabled.
  if (FAddArmature) FAddArmature->setEnabled(!FStored || FStored());
}

}  // namespace tavex
