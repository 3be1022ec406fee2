#pragma once
// Parts the catalogue's windows share.

class QBoxLayout;
class QDialog;
class QPushButton;

namespace tavex {

// A row at the bottom of the layout with the button "Закрыть" on the right,
// which closes the dialog as cancelled.
QPushButton* AddCloseRow(QDialog& Dialog, QBoxLayout& Layout);

}  // namespace tavex
