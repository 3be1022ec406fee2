/*
 * Supplies two fixed names for copied figures, the second built once and returned by reference.
 */
#include "core/geometry/clipboard.h"

namespace tavex {

QString ShapeFiguresClipboardName() { return QStringLiteral("TavexSoft Shape Figures"); }

const QString& ShapeFiguresClipboardFormat() {
  static const QString format = QStringLiteral("application/x-tavexsoft-shape-figures");
  return format;
}

}  // namespace tavex
