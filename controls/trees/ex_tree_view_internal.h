/*
 * Gives the tree view's source files common ways to measure a node's depth, pictures and text, and
 * the role under which its height factor is stored.
 */
#pragma once
// Helpers shared by the source files of the tree view.

#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <QString>
#include <QTreeWidgetItem>

#include "controls/trees/ex_tree_view.h"
#include "core/formatted/formatted_text.h"
#include "platform/ui/image_list.h"

namespace tavex::ex_tree_internal {

constexpr int ExTreeFactorRole = Qt::UserRole + 77;

// Counts the parents: top-level nodes are at 0, and null gives 0 too.
inline int32_t NodeLevel(const QTreeWidgetItem* Node) {
  int32_t level = 0;
  for (const QTreeWidgetItem* p = Node ? Node->parent() : nullptr; p; p = p->parent()) ++level;
  return level;
}

inline QSize StatePictureSize(const ui::TImageList* StateImages, const ui::TImageList* Images) {
  if (StateImages) return QSize(StateImages->Width(), StateImages->Height());
  if (Images) return QSize(Images->Width(), Images->Height());
  return QSize(16, 16);
}

inline QSize MeasureNodeText(const QFont& Font, const QString& Text, bool Formatted, int32_t Top, int32_t Bottom) {
  // An empty text is measured by a sample, so its row keeps a normal height. The width is set back
  // to 0 below.
  const QString measured = Text.isEmpty() ? QStringLiteral("Gg") : Text;
  QSize size = Formatted ? TextExtentFormatted(Font, measured, false, Bottom, Top)
                         : QSize(QFontMetrics(Font).horizontalAdvance(measured), QFontMetrics(Font).height());
  if (Text.isEmpty()) size.setWidth(0);
  return size;
}

}  // namespace tavex::ex_tree_internal
