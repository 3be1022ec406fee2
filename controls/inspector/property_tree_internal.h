#pragma once
// Helpers shared by the source files of the property tree and its list.

#include <QTreeWidgetItem>

#include "controls/inspector/property_tree.h"

namespace tavex::property_tree_internal {

inline TPropertyNode* AsNode(QTreeWidgetItem* Item) { return static_cast<TPropertyNode*>(Item); }

}  // namespace tavex::property_tree_internal
