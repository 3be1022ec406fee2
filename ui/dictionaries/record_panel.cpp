/*
 * Switches a record page between its empty and its usable state by walking the widget tree from
 * the given control down. Both walks set the enabled flag widget by widget. ClearControls also
 * resets the content according to the widget's class, and EnableControls picks out exceptions by
 * object name.
 */
#include "ui/dictionaries/record_panel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeWidget>

#include "controls/inspector/property_tree.h"
#include "plugin/dictionaries/combos/dict_combos.h"

namespace tavex {

namespace {

// One level at a time: the callers recurse themselves, so a deeper search here would visit nested
// widgets repeatedly.
QList<QWidget*> DirectChildren(QWidget* Control) {
  return Control->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

void ClearControls(QWidget* Control) {
  if (!Control) return;
  Control->setEnabled(false);
  for (QWidget* child : DirectChildren(Control)) {
    // The recursive call disables the child and empties what is inside it; the child's own content
    // is reset below. The control passed in from outside is therefore disabled, but its own
    // content is not reset.
    ClearControls(child);
    if (auto* tree = dynamic_cast<TPropertyTree*>(child)) {
      TTreeProperties* rows = tree->Properties();
      rows->BeginUpdate();
      rows->Clear();
      rows->EndUpdate(false);
    } else if (auto* combo = qobject_cast<QComboBox*>(child)) {
      if (!SelectComboValue(combo, 0, QString(), true)) combo->setCurrentIndex(-1);
    } else if (auto* edit = qobject_cast<QLineEdit*>(child)) {
      // An editable combo's own line edit goes with its combo.
      if (!qobject_cast<QComboBox*>(edit->parentWidget())) edit->clear();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(child)) {
      memo->clear();
    } else if (auto* text = qobject_cast<QTextEdit*>(child)) {
      text->clear();
    } else if (auto* list = qobject_cast<QListWidget*>(child)) {
      list->clear();
    } else if (auto* nodes = qobject_cast<QTreeWidget*>(child)) {
      // The relay list is the catalogue of relays the page checks.
      if (nodes->objectName() != QLatin1String("RelayList")) nodes->clear();
    }
  }
}

void EnableControls(QWidget* Control) {
  if (!Control) return;
  const QString name = Control->objectName();
  // Both the class and the name must match: a panel that carried one of these names would still be
  // enabled.
  const bool needsEntry = qobject_cast<QAbstractButton*>(Control) &&
                          (name == QLatin1String("ModifyButton") || name == QLatin1String("DeleteButton") ||
                           name == QLatin1String("AddDefenceButton"));
  // Qt keeps an explicitly disabled child disabled when its parent is enabled. That is why the
  // walk must reach the children that ClearControls disabled, and why these buttons stay off.
  Control->setEnabled(!needsEntry);
  for (QWidget* child : DirectChildren(Control)) EnableControls(child);
}

}  // namespace tavex
