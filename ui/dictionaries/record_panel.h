#pragma once
// The record page helpers of the dictionary editor: a page is emptied and
// disabled while no record is current, and enabled when one is added or
// chosen (its own fill then sets what needs a chosen entry).

class QWidget;

namespace tavex {

// Disables Control and empties it and every control inside it: combos go
// to the entry of key 0 (none selected without one), texts are cleared,
// lists, record grids and trees are emptied (the relay list keeps its rows),
// and a property tree loses its rows. Cell grids keep their shape: each page
// rebuilds its own on filling.
void ClearControls(QWidget* Control);

// Enables Control and every control inside it, except the buttons that act
// on a chosen entry ("ModifyButton", "DeleteButton", "AddDefenceButton"),
// which stay disabled until the page enables them.
void EnableControls(QWidget* Control);

}  // namespace tavex
