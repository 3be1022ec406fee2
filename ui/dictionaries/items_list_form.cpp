/*
 * Shows a modal list of texts with check boxes and cuts the caller's list down to the checked
 * ones. SelectCheckedItems fills the list widget, runs the dialog and reads the result back from
 * the widget's items, which hold the check states and the numbers. The boxes are painted by the
 * search delegate, while clicks on them are handled by the dialog's event filter, so the pixel
 * sizes used in both places have to agree.
 */
#include "ui/dictionaries/items_list_form.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/dialogs.h"
#include "ui/dictionaries/list_search.h"

namespace tavex {

namespace {
// Where the captions start, in pixels; this leaves room for the check box the delegate draws to
// their left.
constexpr int kCheckedTextIndent = 21;
// The delegate draws a 16 pixel box 1 pixel from the item's left edge, so it ends within these 18
// pixels.
constexpr int kCheckPictureWidth = 18;
}  // namespace

TItemsListFrm::TItemsListFrm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("ItemsListFrm"));
  setWindowTitle(QStringLiteral("Значения для удаления"));
  setMinimumSize(290, 220);
  auto* layout = new QVBoxLayout(this);
  FItemsList = new QListWidget(this);
  FItemsList->setObjectName(QStringLiteral("ItemsList"));
  FItemsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FSearchPanel = new TListSearchPanel(FItemsList, kCheckedTextIndent, this);
  // setItemDelegate does not take ownership; the list passed as parent deletes the delegate. The
  // delegate is given the panel because it reads the search text and the current hit from there
  // while painting.
  FItemsList->setItemDelegate(new TSearchItemDelegate(FSearchPanel, kCheckedTextIndent, true, FItemsList));
  // In an item view, mouse events go to the viewport and not to the list widget, so the filter has
  // to sit there.
  FItemsList->viewport()->installEventFilter(this);
  layout->addWidget(FItemsList, 1);
  layout->addWidget(FSearchPanel);
  auto* buttons = new QHBoxLayout;
  FSelectAll = new QPushButton(QStringLiteral("Выбрать все"), this);
  FSelectAll->setObjectName(QStringLiteral("SelectAll"));
  FClearAll = new QPushButton(QStringLiteral("Очистить все"), this);
  FClearAll->setObjectName(QStringLiteral("ClearAll"));
  FOk = new QPushButton(QStringLiteral("ОК"), this);
  FOk->setObjectName(QStringLiteral("Ok"));
  FOk->setDefault(true);
  FCancel = new QPushButton(QStringLiteral("Отмена"), this);
  FCancel->setObjectName(QStringLiteral("Cancel"));
  buttons->addWidget(FSelectAll);
  buttons->addWidget(FClearAll);
  buttons->addStretch();
  buttons->addWidget(FOk);
  buttons->addWidget(FCancel);
  layout->addLayout(buttons);
  connect(FSelectAll, &QPushButton::clicked, this, [this] { SetAllChecked(true); });
  connect(FClearAll, &QPushButton::clicked, this, [this] { SetAllChecked(false); });
  connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(320, 360);
}

void TItemsListFrm::SetAllChecked(bool Checked) {
  for (int i = 0; i < FItemsList->count(); ++i) FItemsList->item(i)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
  FItemsList->viewport()->update();
}

// A press on an item's check picture toggles it.
bool TItemsListFrm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FItemsList->viewport() && Event->type() == QEvent::MouseButtonPress) {
    const QPoint pos = static_cast<QMouseEvent*>(Event)->position().toPoint();
    if (QListWidgetItem* item = FItemsList->itemAt(pos)) {
      const QRect rect = FItemsList->visualItemRect(item);
      // Measured from the item's own left edge, so horizontal scrolling does not matter: offset 17
      // toggles, offset 18 is an ordinary press on the text.
      if (pos.x() - rect.left() < kCheckPictureWidth) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        FItemsList->viewport()->update(rect);
      }
    }
  }
  // The press is not swallowed after a toggle, so the list still handles it and selects the item.
  return QDialog::eventFilter(Watched, Event);
}

// The first argument is not used. An OK with nothing checked returns true with an empty list,
// which callers must tell apart from a cancel.
bool SelectCheckedItems(int32_t, QList<QPair<QString, int32_t>>& Items, const QString& Caption,
                        const QString& Caption2) {
  TItemsListFrm form;
  for (const auto& entry : Items) {
    auto* item = new QListWidgetItem(entry.first, form.ItemsList());
    // The number is stored in the item itself, so it stays with its text when the search panel
    // sorts the list.
    item->setData(Qt::UserRole, entry.second);
    item->setCheckState(Qt::Unchecked);
  }
  if (!Caption.isEmpty()) form.setWindowTitle(Caption);
  if (!Caption2.isEmpty()) form.setWindowTitle(Caption2);
  if (ui::ShowModal(form) != ui::mrOk) return false;
  Items.clear();
  for (int i = 0; i < form.ItemsList()->count(); ++i) {
    const QListWidgetItem* item = form.ItemsList()->item(i);
    if (item->checkState() == Qt::Checked) Items.append({item->text(), item->data(Qt::UserRole).toInt()});
  }
  return true;
}

}  // namespace tavex
