#pragma once
// The list of rows an earlier version of the program left without the
// records they need (an object under a deleted owner, a field naming a
// deleted dictionary entry, a defect of a deleted object), as the update
// names them: each row with its object's kind, name and key and what it
// lacks, the same list as copyable text, and the program's own ways to
// mend it: the object's card, a move under another owner, its deletion.
// Every change is followed by a new reading, so a mended row leaves.

#include <QDialog>
#include <QList>
#include <QString>
#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace tavex {

// How many rows of each key the window lists (the text says how many more).
constexpr int kDanglingRowsListed = 500;

class TDanglingRowsForm : public QDialog {
 public:
  explicit TDanglingRowsForm(QWidget* Parent = nullptr);

  // Reads the rows again (validating the keys mended since) and fills the
  // list and the text; false when the reading failed (said in the window).
  bool Reread();
  // Rows listed now: objects and rows of objects that are gone.
  int RowCount() const;

  // The buttons' work on the selected row.
  void OpenSelected();
  void MoveSelected();
  void DeleteSelected();

  QTreeWidget* Rows() const { return FRows; }
  QPlainTextEdit* Text() const { return FText; }
  QPushButton* OpenButton() const { return FOpen; }
  QPushButton* MoveButton() const { return FMove; }
  QPushButton* DeleteButton() const { return FDelete; }

 private:
  void SelectionChanged();
  int32_t SelectedObject() const;

  QLabel* FSummary;
  QTreeWidget* FRows;
  QPlainTextEdit* FText;
  QLabel* FHint;
  QPushButton* FOpen;
  QPushButton* FMove;
  QPushButton* FDelete;
};

// The window over the rows left; with nothing left it says so, unless
// AfterUpdate (the update shows nothing then). Reads on the main connection.
void ShowRowsLeftByTheUpdate(bool AfterUpdate);

}  // namespace tavex
