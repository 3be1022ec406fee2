/*
 * Lets the user pick one record of a dictionary in a modal dialog and returns its key.
 * SelectDictValue chooses list or tree mode from the dictionary's metadata, fills that one control
 * and hides the other; SelectedKey and SelectKey then follow the same mode flag. Keys travel in
 * the item data of both controls, and the OK button's state keeps folders and empty selections
 * from being confirmed. The editor button opens the dictionary's own window and moves the
 * selection to the key it returns.
 */
#include "ui/dictionaries/select_dict_value.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "controls/trees/ex_tree_view.h"
#include "controls/trees/tree_edit.h"
#include "core/log/log.h"
#include "db/dictionaries/dict_info.h"
#include "db/dictionaries/dict_rows.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_services.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/dictionaries/list_search.h"

namespace tavex {

namespace {
constexpr int kOpenFolderImage = 477;
constexpr int kPickerTextIndent = 2;

// A folder is recognised by its picture alone. Both pictures count, because the expand and
// collapse handlers swap one for the other.
bool IsFolderNode(const QTreeWidgetItem* Node) {
  const int image = NodeImageIndex(Node);
  return image == kDictGroupImage || image == kOpenFolderImage;
}
}  // namespace

TSelectDictValueFrm::TSelectDictValueFrm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("SelectDictValueFrm"));
  setWindowTitle(QStringLiteral("Выбор значения"));
  // CustomizeWindowHint turns off the default title bar buttons, so the dialog keeps a plain
  // title.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  auto* anchor = new QWidget(this);
  anchor->setObjectName(QStringLiteral("AnchorPanel"));
  anchor->setMinimumSize(293, 150);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(anchor, 1);
  auto* inner = new QVBoxLayout(anchor);
  inner->setContentsMargins(0, 0, 0, 0);

  FTypesList = new QListWidget(anchor);
  FTypesList->setObjectName(QStringLiteral("TypesList"));
  FTypesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTypesList->setUniformItemSizes(true);
  FSearchPanel = new TListSearchPanel(FTypesList, kPickerTextIndent, anchor);
  FTypesList->setItemDelegate(new TSearchItemDelegate(FSearchPanel, kPickerTextIndent, false, FTypesList));
  FTreeView = new QTreeWidget(anchor);
  FTreeView->setObjectName(QStringLiteral("TreeView"));
  FTreeView->setHeaderHidden(true);
  // A double click confirms a record here, so it must not expand nodes as well.
  FTreeView->setExpandsOnDoubleClick(false);
  FTreeView->setSortingEnabled(true);
  FTreeView->sortByColumn(0, Qt::AscendingOrder);
  inner->addWidget(FTypesList, 1);
  inner->addWidget(FTreeView, 1);
  inner->addWidget(FSearchPanel);

  auto* buttons = new QHBoxLayout;
  FSpeedButtonDict = new QToolButton(this);
  FSpeedButtonDict->setObjectName(QStringLiteral("SpeedButtonDict"));
  FSpeedButtonDict->setToolTip(QStringLiteral("Редактор справочника"));
  FSpeedButtonDict->setAutoRaise(true);
  FSpeedButtonDict->setText(QStringLiteral("..."));
  FOkButton = new QPushButton(QStringLiteral("ОК"), this);
  FOkButton->setObjectName(QStringLiteral("OkButton"));
  FOkButton->setDefault(true);
  // Nothing is selected at the start; the selection handlers below enable the button.
  FOkButton->setEnabled(false);
  FCancelButton = new QPushButton(QStringLiteral("Отмена"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(FSpeedButtonDict);
  buttons->addStretch();
  buttons->addWidget(FOkButton);
  buttons->addWidget(FCancelButton);
  layout->addLayout(buttons);

  connect(FOkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(FSpeedButtonDict, &QToolButton::clicked, this, [this] { SpeedButtonDictClick(); });
  // List mode: whatever item is selected can be confirmed, "<не задано>" included.
  connect(FTypesList, &QListWidget::itemSelectionChanged, this,
          [this] { FOkButton->setEnabled(!FTypesList->selectedItems().isEmpty()); });
  connect(FTypesList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* Item) {
    if (Item && Item->isSelected()) accept();
  });
  connect(FTreeView, &QTreeWidget::currentItemChanged, this, [this] { UpdateTreeOk(); });
  // Ctrl+click can deselect the current item without changing which item is current, so
  // currentItemChanged alone would leave OK enabled.
  connect(FTreeView, &QTreeWidget::itemClicked, this, [this] { UpdateTreeOk(); });
  connect(FTreeView, &QTreeWidget::itemDoubleClicked, this, [this] {
    // Rechecked before accepting: on a folder OK becomes disabled and the double click does
    // nothing more.
    UpdateTreeOk();
    if (FOkButton->isEnabled()) accept();
  });
  // The picture is tested before the change, so an expanded node without the group picture keeps
  // its own and does not start to count as a folder.
  connect(FTreeView, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* Node) {
    if (NodeImageIndex(Node) == kDictGroupImage) SetNodeImageIndex(Node, kOpenFolderImage);
  });
  connect(FTreeView, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* Node) {
    if (NodeImageIndex(Node) == kOpenFolderImage) SetNodeImageIndex(Node, kDictGroupImage);
  });
  resize(320, 360);
}

// The node must be current, selected and not a folder. SelectedKey in tree mode tests neither of
// the last two, so this check is what guards its result.
void TSelectDictValueFrm::UpdateTreeOk() {
  const QTreeWidgetItem* node = FTreeView->currentItem();
  FOkButton->setEnabled(node && node->isSelected() && !IsFolderNode(node));
}

int32_t TSelectDictValueFrm::SelectedKey() const {
  if (UseTreeSelector) {
    const QTreeWidgetItem* node = FTreeView->currentItem();
    return node ? node->data(0, kNodeDataRole).toInt() : 0;
  }
  const QListWidgetItem* item = FTypesList->currentItem();
  // A list item can stay current after it was deselected, so selection is tested too. The result 0
  // means either no selection or "<не задано>".
  return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
}

bool TSelectDictValueFrm::SelectKey(int32_t Key) {
  if (UseTreeSelector) {
    // Folders are skipped whatever number they carry, so a folder cannot be taken for a record
    // with the same key. The first match wins, and without one the selection stays as it was.
    for (QTreeWidgetItemIterator it(FTreeView); *it; ++it)
      if (!IsFolderNode(*it) && (*it)->data(0, kNodeDataRole).toInt() == Key) {
        FTreeView->setCurrentItem(*it);
        (*it)->setSelected(true);
        return true;
      }
    return false;
  }
  for (int i = 0; i < FTypesList->count(); ++i)
    if (FTypesList->item(i)->data(Qt::UserRole).toInt() == Key) {
      FTypesList->setCurrentRow(i);
      FTypesList->scrollToItem(FTypesList->item(i));
      return true;
    }
  return false;
}

// The lists are not reloaded: a record the editor has just made cannot be
// selected this way.
void TSelectDictValueFrm::SpeedButtonDictClick() {
  // The editor opens on the selected record, or gets 0 when there is none. A result of -1 leaves
  // the selection alone.
  const int32_t key = DictionaryWindows().EditDictionary(DictType, SelectedKey());
  if (key != -1) SelectKey(key);
}

int32_t SelectDictValue(int32_t DictType, const QString& Caption, const QList<int32_t>& Exclude) {
  // Comes before the metadata lookup, which needs the list. The caller gets -1, the same result as
  // for a cancelled dialog; the log entry tells the two apart.
  if (DictInfoList().empty()) {
    LogMessage(QStringLiteral("Список параметров справочников не проинициализирован до использования"), lpMain);
    return -1;
  }
  const TDictInfo& info = GetDictInfoByID(DictType);
  TSelectDictValueFrm form;
  // Set before the dialog is shown, since its key methods read this flag. A dictionary with a tree
  // string gets the tree, the others the flat list.
  form.UseTreeSelector = !info.TreeSelectString.isEmpty();
  form.DictType = DictType;
  if (form.UseTreeSelector) {
    FillTree(form.TreeView(), info.DSName, info.KeyField, info.TreeSelectString);
    form.SearchPanel()->hide();
  } else {
    QListWidget* list = form.TypesList();
    auto add = [list](const QString& Text, int32_t Key) {
      auto* item = new QListWidgetItem(Text, list);
      // The role that SelectedKey and SelectKey read the key from.
      item->setData(Qt::UserRole, Key);
    };
    // Added ahead of the records, so it is row 0, and outside the Exclude test, so it stays even
    // if 0 is excluded.
    add(kDictNoneText, 0);
    ReadDictRows(
        DictType, QString(), QString(),
        [&](const QString& Text, int32_t Key) {
          // The caption is trimmed for display: " Шифер " is listed as "Шифер".
          if (!Exclude.contains(Key)) add(Text.trimmed(), Key);
        },
        true);
  }
  if (!Caption.isEmpty()) form.setWindowTitle(Caption);
  // Both controls share one layout, so hiding the unused one gives its space to the other.
  form.TreeView()->setVisible(form.UseTreeSelector);
  form.TypesList()->setVisible(!form.UseTreeSelector);
  // Anything but OK counts as cancelled, which keeps -1 distinct from the 0 of "<не задано>".
  if (ui::ShowModal(form) != ui::mrOk) return -1;
  return form.SelectedKey();
}

}  // namespace tavex
