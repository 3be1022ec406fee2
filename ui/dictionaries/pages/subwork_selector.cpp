/*
 * Shows work types as a tree that is filled from the database one level at a time. Top nodes carry
 * object type keys and deeper nodes work type keys; a node that may have children gets a keyless
 * dummy child, which expansion replaces with real rows. Each change of the current node decides
 * anew whether OK is enabled. SelectSubworkType drives the dialog: it sets the work type to
 * compare with, loads the top level, reopens the remembered path if wanted, and stores the new
 * path only after OK.
 */
#include "ui/dictionaries/pages/subwork_selector.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "db/dialect/dialect.h"
#include "objects/rows/rows.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {
const QString kSettingsKey = QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings");
const QString kSettingsSection = QStringLiteral("Settings");
const QString kPathValue = QStringLiteral("WorkTypeSelectorTree");
const QString kStoreValue = QStringLiteral("WorkTypeSelectorStore");
const QString kPlaceholder = QStringLiteral("-");
constexpr int kKeyRole = Qt::UserRole;

// Gives an unloaded node its expand arrow. It carries no key, which is what tells it from a real
// row.
void AddPlaceholder(QTreeWidgetItem* Node) { new QTreeWidgetItem(Node, {kPlaceholder}); }

// Both tests are needed: a work type may itself be described as "-", but its node has a key.
bool HasPlaceholder(const QTreeWidgetItem* Node) {
  return Node->childCount() > 0 && Node->child(Node->childCount() - 1)->text(0) == kPlaceholder &&
         !Node->child(Node->childCount() - 1)->data(0, kKeyRole).isValid();
}
}  // namespace

TSelectWorkTypeForm::TSelectWorkTypeForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("SelectWorkTypeForm"));
  setWindowTitle(QStringLiteral("Выберите тип работы"));
  setMinimumSize(232, 165);
  auto* layout = new QVBoxLayout(this);
  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("TreeView"));
  FTree->setHeaderHidden(true);
  layout->addWidget(FTree, 1);
  auto* row = new QHBoxLayout;
  FStore = new QCheckBox(QStringLiteral("Запомнить"), this);
  FStore->setObjectName(QStringLiteral("StoreTreePosBox"));
  // Hidden by default; SelectSubworkType shows it, as that function reads and writes the setting.
  FStore->hide();
  FOk = new QPushButton(QStringLiteral("ОК"), this);
  FOk->setObjectName(QStringLiteral("OkButton"));
  FOk->setDefault(true);
  FOk->setEnabled(false);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  row->addWidget(FStore);
  row->addStretch();
  row->addWidget(FOk);
  row->addWidget(cancel);
  layout->addLayout(row);
  connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* Node) { Expand(Node); });
  connect(FTree, &QTreeWidget::currentItemChanged, this, [this] { UpdateOk(); });
  // A click on the node that is already current changes nothing in the selection, so the check is
  // run from here as well.
  connect(FTree, &QTreeWidget::itemClicked, this, [this] { UpdateOk(); });
  resize(360, 420);
}

// Only object types that have at least one work type appear, because the query starts from the
// work types. That is why a placeholder can be added to each node without counting its children.
void TSelectWorkTypeForm::LoadTopLevel() {
  FTree->clear();
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT DISTINCT СВР.Код_типа_объекта as ObjTypeID, СТО.Описание as ObjType FROM "
                             "Справочник_видов_работ СВР\rINNER JOIN Справочник_типов_объектов СТО ON "
                             "СТО.Код_типа_объекта = СВР.Код_типа_объекта\rORDER BY ObjTypeID"));
  for (q.First(); !q.Eof(); q.Next()) {
    auto* node = new QTreeWidgetItem(FTree, {q.Fields(1).AsString()});
    node->setData(0, kKeyRole, q.Fields(0).AsInteger());
    AddPlaceholder(node);
  }
}

void TSelectWorkTypeForm::Expand(QTreeWidgetItem* Node) {
  if (!Node || !HasPlaceholder(Node)) return;
  // Removes the placeholder, so a later expansion of the same node returns at the check above and
  // does not query again.
  qDeleteAll(Node->takeChildren());
  const int32_t id = Node->data(0, kKeyRole).toInt();
  // Decides what the node's key means in the query: an object type for a top node, a work type
  // below that.
  const bool top = Node->parent() == nullptr;
  const QString prefix = SQLDialect()->SQLFuncSchema;
  QString sql = QStringLiteral(
      "SELECT СВР.Код_вида_работы as WorkTypeID, СВР.Описание as WorkType, СТО.Код_типа_объекта as ObjTypeID, "
      "СТО.Описание as ObjType,\r(SELECT Count(*) FROM Справочник_подработ СП1 WHERE СП1.Код_вида_работы = "
      "СВР.Код_вида_работы) as SubworkCount\rFROM Справочник_видов_работ СВР\r");
  // Below the top, the link table is joined on its subwork column and filtered by its parent
  // column, so the rows are the direct subworks of the node.
  if (!top) sql += QStringLiteral("INNER JOIN Справочник_подработ СП ON СП.Код_вида_подработы = СВР.Код_вида_работы\r");
  sql += QStringLiteral("INNER JOIN Справочник_типов_объектов СТО ON СТО.Код_типа_объекта = СВР.Код_типа_объекта\rWHERE ");
  sql += top ? QStringLiteral("СВР.Код_типа_объекта = :ID AND ") + prefix +
                   QStringLiteral("IsTopworkTypeInObjTypeTree(СВР.Код_вида_работы, СВР.Код_типа_объекта) = 1")
             : QStringLiteral("СП.Код_вида_работы = :ID");
  // In the order of their names: the rows' order on the server changes with
  // every write of a work type.
  sql += QStringLiteral("\rORDER BY СВР.Описание, СВР.Код_вида_работы");
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, sql, {{QStringLiteral("ID"), id}});
  for (q.First(); !q.Eof(); q.Next()) {
    // Subworks can belong to another object type than their parent, so below the top the type's
    // name is put in front of the description.
    const QString text = top ? q.Fields(1).AsString() : q.Fields(3).AsString() + QStringLiteral(" - ") + q.Fields(1).AsString();
    auto* child = new QTreeWidgetItem(Node, {text});
    child->setData(0, kKeyRole, q.Fields(0).AsInteger());
    // Based on SubworkCount: a work type without subworks gets no placeholder and so no arrow.
    if (q.Fields(4).AsInteger() > 0) AddPlaceholder(child);
  }
}

// Enables OK only for a work type that could become a subwork of WorkTypeID. Object types, the
// work type itself and its relatives in the hierarchy are ruled out, the first two without a
// query.
void TSelectWorkTypeForm::UpdateOk() {
  const QTreeWidgetItem* node = FTree->currentItem();
  if (!node || !node->parent() || !node->data(0, kKeyRole).isValid()) {
    FOk->setEnabled(false);
    return;
  }
  const int32_t key = node->data(0, kKeyRole).toInt();
  if (key == WorkTypeID) {
    FOk->setEnabled(false);
    return;
  }
  const QString prefix = SQLDialect()->SQLFuncSchema;
  TRowsQuery q;
  TQueryGuard close{q};
  // Asks in both directions, as a link to either an ancestor or a descendant would conflict with
  // the existing hierarchy. An empty result also keeps OK disabled.
  OpenRows(q, QStringLiteral("SELECT ") + prefix + QStringLiteral("IsInSubworkTypes(:A, :B), ") + prefix +
                  QStringLiteral("IsInSubworkTypes(:B2, :A2)"),
           {{QStringLiteral("A"), key}, {QStringLiteral("B"), WorkTypeID}, {QStringLiteral("B2"), WorkTypeID},
            {QStringLiteral("A2"), key}});
  FOk->setEnabled(!q.IsEmpty() && !q.Fields(0).AsBoolean() && !q.Fields(1).AsBoolean());
}

// Climbs from the current node to the top, prepending each key. Object type 3, work type 12 and
// its subwork 40 give "3,12,40,"; with no current node the result is empty.
QString TSelectWorkTypeForm::SelectedPath() const {
  QStringList keys;
  for (const QTreeWidgetItem* n = FTree->currentItem(); n; n = n->parent()) keys.prepend(n->data(0, kKeyRole).toString());
  return keys.isEmpty() ? QString() : keys.join(QLatin1Char(',')) + QLatin1Char(',');
}

void TSelectWorkTypeForm::ReopenPath() {
  TRegIniFile ini(kSettingsKey);
  const QString stored = ini.ReadString(kSettingsSection, kPathValue, QString());
  QList<int32_t> keys;
  for (const QString& part : stored.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int32_t key = part.trimmed().toInt(&ok);
    // A value that is no list of integers is ignored: the tree opens as loaded.
    if (!ok) return;
    keys << key;
  }
  // Counts the keys matched so far. For "3,12,40," node 3 is expanded, then 12, and 40 is
  // selected. If a key is not found, nothing is selected and the nodes opened on the way stay
  // open.
  int position = 0;
  // The iterator goes depth first, so children loaded in the loop body are visited right after
  // their parent.
  for (QTreeWidgetItemIterator it(FTree); *it && position < keys.size(); ++it) {
    QTreeWidgetItem* node = *it;
    if (!node->data(0, kKeyRole).isValid() || node->data(0, kKeyRole).toInt() != keys[position]) continue;
    if (++position == keys.size()) {
      FTree->setCurrentItem(node);
      UpdateOk();
      return;
    }
    node->setExpanded(true);
    // The children must exist before the iterator moves on. If the itemExpanded signal has loaded
    // them already, the placeholder is gone and this call does nothing.
    Expand(node);
  }
}

int32_t SelectSubworkType(int32_t WorkTypeID) {
  TSelectWorkTypeForm form;
  form.setWindowTitle(QStringLiteral("Выберите тип подработы"));
  // Must be set before ReopenPath, whose UpdateOk compares the reopened node with it.
  form.WorkTypeID = WorkTypeID;
  form.LoadTopLevel();
  TRegIniFile ini(kSettingsKey);
  form.StoreTreePosBox()->setChecked(ini.ReadBool(kSettingsSection, kStoreValue, false));
  form.StoreTreePosBox()->show();
  if (form.StoreTreePosBox()->isChecked()) form.ReopenPath();
  // Cancelling returns before the writes below, so the stored check box and path keep their
  // values.
  if (ui::ShowModal(form) != ui::mrOk) return 0;
  const QTreeWidgetItem* node = form.TreeView()->currentItem();
  const int32_t key = node ? node->data(0, kKeyRole).toInt() : 0;
  ini.WriteBool(kSettingsSection, kStoreValue, form.StoreTreePosBox()->isChecked());
  // With the box cleared the old path stays in the registry, but it is not read while the stored
  // flag is false.
  if (form.StoreTreePosBox()->isChecked()) ini.WriteString(kSettingsSection, kPathValue, form.SelectedPath());
  return key;
}

}  // namespace tavex
