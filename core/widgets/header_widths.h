#pragma once
// Column widths that never cut a column's caption.

class QHeaderView;

namespace tavex {

// Widens every visible section of a horizontal header whose width the code
// set (not a stretching one) to show its caption whole; wider sections and
// sections a user sized later are left as they are.
void WidenSectionsToCaptions(QHeaderView* Header);

// The width a section needs for its caption.
int SectionCaptionWidth(const QHeaderView* Header, int Section);

}  // namespace tavex
