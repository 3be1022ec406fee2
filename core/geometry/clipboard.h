#pragma once
// The clipboard format under which the framework's figures are copied.

#include <QString>

namespace tavex {

// The format's registered name, "TavexSoft Shape Figures".
QString ShapeFiguresClipboardName();

// The format identifier kept for the life of the module: the MIME type that
// QMimeData carries the figures under (no OS registration is needed here).
const QString& ShapeFiguresClipboardFormat();

}  // namespace tavex
