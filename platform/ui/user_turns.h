#pragma once
// How many message boxes were shown and modal dialogs left without OK so
// far (counted by dialogs.cpp): two readings differ when the user was told
// something or cancelled something in between, so a report that then makes
// nothing need not say so again.

namespace tavex::ui {

int UserTurns();
// How many modal dialogs were left without OK ("Отмена", the window's
// close) so far: a reading that changed over a piece of work means the user
// called something off during it.
int CancelledDialogs();

}  // namespace tavex::ui
