#pragma once
// The flat list of the fittings of an insulation set ("Тип", "Количество"),
// the set's insulators first when asked for ("3x12"), each item stored at
// once through its dialog (fittings without an owning support). Adding a
// fitting needs a stored owner; adding an insulator does not.

#include <QAction>
#include <functional>

#include "platform/automation/unknown.h"
#include "ui/cards/base/item_list_page.h"

namespace tavex {

class IPowerInsulationPack;
class IPowerObject;

// The images of insulator and fitting rows, and the role of a row's kind
// (0 a group, 1 an insulator, 2 a fitting).
inline constexpr int32_t kInsulatorImage = 2402;
inline constexpr int32_t kArmatureImage = 2403;
inline constexpr int kItemKindRole = Qt::UserRole + 2;

// The index of the row's insulator or fitting in the set; -1 when it is gone
// (or the row is a group).
int32_t PackItemIndex(IPowerInsulationPack* Pack, QTreeWidgetItem* Row);
// Opens the dialog of the row's item (Owner: the support of a fitting, or
// none); false for a group row or an item that is gone.
bool EditPackItem(IPowerInsulationPack* Pack, QTreeWidgetItem* Row, IPowerObject* Owner);
// Deletes the row's item at once (a refusal is shown); true when deleted.
bool DeletePackItem(IPowerInsulationPack* Pack, QTreeWidgetItem* Row);

class TFittingsListPage : public TItemListPage {
 public:
  TFittingsListPage(std::function<ComPtr<IPowerInsulationPack>()> Pack, std::function<bool()> Stored,
                    bool WithInsulators, QWidget* Parent = nullptr);
  // Adds a fitting (the add action adds an insulator when the list has them).
  QAction* AddArmatureAction() const { return FAddArmature; }
  void UpdateActions() override;

 private:
  std::function<bool()> FStored;
  QAction* FAddArmature = nullptr;
};

}  // namespace tavex
