/*
 * Shows the KLADR classifier as a tree of check boxes and imports the marked nodes together with
 * their ancestors. Levels are loaded on demand: a node starts with a placeholder child, which
 * Expand replaces with the real children through LoadLevel. Tree items hold only an index into
 * FItems, where the classifier's nodes are kept. Changes made by code run under FUpdating, so that
 * NodeChanged reacts to the user's marks alone. AddButtonClick collects the marked nodes and hands
 * them to the importer.
 */
#include "ui/dictionaries/addresses/add_kladr_info_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/dialogs.h"
#include "ui/dictionaries/addresses/kladr_import.h"

namespace tavex {
namespace {

constexpr int kIndexRole = Qt::UserRole + 1;
const QString kPlaceholder = QStringLiteral("-");

// True for a node whose children have not been loaded yet. A negative index tells the placeholder
// from real nodes, which count from 0.
bool IsPlaceholder(QTreeWidgetItem* Item) { return Item->childCount() == 1 && Item->child(0)->data(0, kIndexRole).toInt() < 0; }

}  // namespace

TAddKLADRInfoFrm::TAddKLADRInfoFrm(const TKladrClassifier& Classifier, QWidget* Parent)
    : QDialog(Parent), FClassifier(Classifier) {
  setWindowTitle(QStringLiteral("Добавление информации из КЛАДР"));
  setMinimumSize(419, 326);
  auto* layout = new QVBoxLayout(this);
  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("LocalitiesTreeView"));
  FTree->setHeaderHidden(true);
  layout->addWidget(FTree, 1);
  auto* codeRow = new QHBoxLayout;
  codeRow->addWidget(new QLabel(QStringLiteral("Код в КЛАДР:"), this));
  FCodeLabel = new QLabel(QStringLiteral("<элемент не выбран>"), this);
  FCodeLabel->setObjectName(QStringLiteral("CodeLabel"));
  codeRow->addWidget(FCodeLabel, 1);
  FProcessChildrenButton = new QPushButton(this);
  FProcessChildrenButton->setObjectName(QStringLiteral("ProcessChildrenButton"));
  FProcessChildrenButton->hide();
  codeRow->addWidget(FProcessChildrenButton);
  layout->addLayout(codeRow);
  FProgressPanel = new QWidget(this);
  FProgressPanel->setObjectName(QStringLiteral("ProgressPanel"));
  auto* progress = new QHBoxLayout(FProgressPanel);
  FCountLabel = new QLabel(FProgressPanel);
  FProgressBar = new QProgressBar(FProgressPanel);
  progress->addWidget(FCountLabel);
  progress->addWidget(FProgressBar, 1);
  FProgressPanel->hide();
  layout->addWidget(FProgressPanel);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* add = new QPushButton(QStringLiteral("Добавить отмеченное"), this);
  add->setObjectName(QStringLiteral("AddButton"));
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  close->setObjectName(QStringLiteral("CloseButton"));
  buttons->addWidget(add);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  // An exception must not leave a Qt slot. After a failed import the error is shown and the dialog
  // stays open with its marks.
  connect(add, &QPushButton::clicked, this, [this] {
    try {
      AddButtonClick();
    } catch (const Exception& e) {
      FProgressPanel->hide();
      ui::ShowError(e.Message());
    }
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(FTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* i) { Expand(i); });
  connect(FTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* i, int) { NodeChanged(i); });
  connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i, QTreeWidgetItem*) { ShowNode(i); });
  // Applies the current node's own mark to everything below it, which an expanded node does not do
  // by itself when its box is clicked.
  connect(FProcessChildrenButton, &QPushButton::clicked, this, [this] {
    if (QTreeWidgetItem* i = FTree->currentItem()) {
      ui::THourglass cursor;
      SetChildrenState(i, i->checkState(0) == Qt::Checked);
    }
  });
  LoadLevel(nullptr);
}

TAddKLADRInfoFrm::~TAddKLADRInfoFrm() = default;

// Not for placeholders: their index -1 becomes a huge size_t and at() throws. Callers check for a
// negative index first.
TKladrNode& TAddKLADRInfoFrm::NodeOf(QTreeWidgetItem* Item) { return FItems.at(size_t(Item->data(0, kIndexRole).toInt())); }

// Appends the children of Parent, or the top level for null. New nodes take over the parent's
// mark, so a branch marked while collapsed stays marked when its levels arrive.
void TAddKLADRInfoFrm::LoadLevel(QTreeWidgetItem* Parent) {
  ui::THourglass cursor;
  // The old value is restored instead of false, because this also runs inside SetChildrenState,
  // which still needs the signals ignored.
  const bool updating = FUpdating;
  FUpdating = true;
  FTree->setUpdatesEnabled(false);
  const bool marked = Parent && Parent->checkState(0) == Qt::Checked;
  const std::vector<TKladrNode> children = FClassifier.Children(Parent ? &NodeOf(Parent) : nullptr);
  for (const TKladrNode& n : children) {
    auto* item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(FTree);
    // The index is the position the node gets by the push_back at the end of the loop body; the
    // two must stay in step. Until it is set, the role reads as 0, the first node, which is one
    // more reason to ignore itemChanged here.
    item->setData(0, kIndexRole, int(FItems.size()));
    if (n.Unspecified) {
      item->setText(0, n.Name);
      // Unspecified nodes only group others: they have no check box and are not imported.
      item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    } else {
      item->setText(0, n.Name + QLatin1Char(' ') + n.Socr);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(0, marked ? Qt::Checked : Qt::Unchecked);
    }
    // Level 4 is the deepest one that is loaded, so its nodes get no placeholder and cannot be
    // expanded.
    if (n.Level < 4) {
      auto* placeholder = new QTreeWidgetItem(item, {kPlaceholder});
      placeholder->setData(0, kIndexRole, -1);
    }
    FItems.push_back(n);
  }
  FTree->setUpdatesEnabled(true);
  FUpdating = updating;
}

void TAddKLADRInfoFrm::Expand(QTreeWidgetItem* Node) {
  // Makes repeated calls harmless: a loaded node, even one that turned out to have no children, is
  // left alone.
  if (!IsPlaceholder(Node)) return;
  const bool updating = FUpdating;
  FUpdating = true;
  delete Node->takeChild(0);
  FUpdating = updating;
  LoadLevel(Node);
}

// Marking loads the whole branch, since only nodes in the tree can be imported. Unmarking loads
// nothing: levels not loaded yet will take the parent's state later.
void TAddKLADRInfoFrm::SetChildrenState(QTreeWidgetItem* Node, bool Marked) {
  if (Marked) Expand(Node);
  const bool updating = FUpdating;
  FUpdating = true;
  for (int i = 0; i < Node->childCount(); ++i) {
    QTreeWidgetItem* child = Node->child(i);
    if (child->data(0, kIndexRole).toInt() < 0) continue;
    if (!NodeOf(child).Unspecified) child->setCheckState(0, Marked ? Qt::Checked : Qt::Unchecked);
    // Descends through unspecified nodes too, so the nodes grouped under them get the mark
    // although the group itself has none.
    SetChildrenState(child, Marked);
  }
  FUpdating = updating;
}

void TAddKLADRInfoFrm::SetMarked(QTreeWidgetItem* Node, bool Marked) {
  if (NodeOf(Node).Unspecified) return;
  // Emits itemChanged when the state differs, so NodeChanged runs as after a click and a collapsed
  // node passes the mark down.
  Node->setCheckState(0, Marked ? Qt::Checked : Qt::Unchecked);
}

void TAddKLADRInfoFrm::NodeChanged(QTreeWidgetItem* Node) {
  if (FUpdating || Node->data(0, kIndexRole).toInt() < 0) return;
  FTree->setCurrentItem(Node);
  // Needed when the node already was the current one: currentItemChanged is not emitted then, and
  // the button text would keep the old state.
  ShowNode(Node);
  // A collapsed node passes its new state to the whole branch.
  if (!Node->isExpanded()) {
    ui::THourglass cursor;
    SetChildrenState(Node, Node->checkState(0) == Qt::Checked);
  }
}

void TAddKLADRInfoFrm::ShowNode(QTreeWidgetItem* Node) {
  if (!Node || Node->data(0, kIndexRole).toInt() < 0) {
    FCodeLabel->setText(QStringLiteral("<элемент не выбран>"));
    FProcessChildrenButton->hide();
    return;
  }
  const TKladrNode& n = NodeOf(Node);
  FCodeLabel->setText(QStringLiteral("%1 (%2)").arg(n.Code).arg(n.Level));
  FProcessChildrenButton->setVisible(!n.Unspecified);
  FProcessChildrenButton->setText(Node->checkState(0) == Qt::Checked ? QStringLiteral("Пометить вложенные")
                                                                      : QStringLiteral("Снять пометку с вложенных"));
}

void TAddKLADRInfoFrm::AddButtonClick() {
  ui::THourglass cursor;
  // Every marked node with its real ancestors, ancestors first, each once,
  // in the tree's order.
  std::vector<TKladrImportItem> items;
  QSet<QTreeWidgetItem*> taken;
  // Adds the nearest specified ancestor first, which in turn adds its own. For a marked street in
  // an unmarked town of an unmarked region the list becomes region, town, street, with only the
  // street flagged as marked.
  std::function<void(QTreeWidgetItem*)> take = [&](QTreeWidgetItem* Node) {
    if (taken.contains(Node)) return;
    QString parentCode;
    for (QTreeWidgetItem* p = Node->parent(); p; p = p->parent())
      if (!NodeOf(p).Unspecified) {
        take(p);
        parentCode = NodeOf(p).Code;
        break;
      }
    taken.insert(Node);
    // The flag tells marked nodes from ancestors that are there only to give them a parent.
    items.push_back({NodeOf(Node), parentCode, Node->checkState(0) == Qt::Checked});
  };
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* Node) {
    // Placeholders have no entry in FItems, so they must be left out before NodeOf is used.
    if (Node->data(0, kIndexRole).toInt() < 0) return;
    if (!NodeOf(Node).Unspecified && Node->checkState(0) == Qt::Checked) take(Node);
    for (int i = 0; i < Node->childCount(); ++i) walk(Node->child(i));
  };
  for (int i = 0; i < FTree->topLevelItemCount(); ++i) walk(FTree->topLevelItem(i));

  FTree->setEnabled(false);
  FCountLabel->setText(QString::number(items.size()) + QLatin1Char(' '));
  FProgressBar->setRange(0, int(items.size()));
  FProgressBar->setValue(0);
  FProgressPanel->show();
  // Enables the tree again on every way out, also when the import throws; the progress panel is
  // then hidden by the click handler.
  struct TRestore {
    QTreeWidget* Tree;
    ~TRestore() { Tree->setEnabled(true); }
  } restore{FTree};
  TKladrImporter importer(FClassifier);
  importer.Import(items, [this](int Done) { FProgressBar->setValue(Done); });
  FProgressPanel->hide();
  accept();
}

void TAddKLADRInfoFrm::Show(const QString& KLADRPath, QWidget* Owner) {
  const TKladrClassifier classifier(KLADRPath);
  // Runs before the window opens, so the kinds are imported even if the user then closes it
  // without adding anything.
  ImportKladrKinds(classifier);
  TAddKLADRInfoFrm form(classifier, Owner);
  ui::ShowModal(form);
}

}  // namespace tavex
