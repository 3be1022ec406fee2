#pragma once
// Column widths that never cut a column's caption.

#include <QString>

class QHeaderView;
class QTreeView;

namespace tavex {

// Widens every visible section of a horizontal header whose width the code
// set (not a stretching one) to show its caption whole; wider sections and
// sections a user sized later are left as they are.
void WidenSectionsToCaptions(QHeaderView* Header);

// The width a section needs for its caption.
int SectionCaptionWidth(const QHeaderView* Header, int Section);

// Keeps a list's column widths as its user leaves them. A column the user
// sized (dragged or double-clicked on its edge) keeps that width, in this
// and in later sessions: the widths are stored in the registry under
// Key\Section\Name, one value per column caption, so a list whose columns
// change with its content keeps each column's own. Every other column
// fits its caption and its content after each fill (at most MaxWidth).
void KeepColumnWidths(QTreeView* View, const QString& Key, const QString& Section, const QString& Name,
                      int MaxWidth = 600);

}  // namespace tavex
