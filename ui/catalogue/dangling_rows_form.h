#pragma once
// The list of rows an earlier version of the program left without the
// records they need (an object under a deleted owner, a field naming a
// deleted dictionary entry, a defect of a deleted object) and of objects
// whose owners close a circle, as the update names them: each row with its
// object's kind, name and key and what it lacks (dictionaries by the
// captions the cards give them), the same list as copyable text, and the
// program's own ways to mend it: the object's card, a move under another
// owner, its deletion, or the row's where its object is gone. After a
// change only the rows acted on are read again, so a mended row leaves
// without the whole list being read.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "db/schema/rows_left.h"

class QLabel;
class QSqlDatabase;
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
  // Reads again only the rows of one object and its circle, after a change
  // to it (set-based, a statement per key it has rows of); false when the
  // reading failed.
  bool RereadObject(int32_t ObjectID);
  // The same for every row listed (a delete takes its object's subtree with
  // it): a statement per key, each finding its listed rows by their keys,
  // and one for the circles.
  bool RereadListed();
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
  // The selected row's entry: a key's rows (>= 0) or a circle (< 0, -1 - its index).
  int SelectedEntry() const;
  const TDanglingRow* SelectedRow() const;
  // Fills the list and the text from what was read.
  void Fill(int32_t Selected, int SelectedRow);
  bool Failed(const QString& Why);
  // Drops from Entry the rows of Rows that no longer dangle.
  void Recheck(QSqlDatabase& Db, int Entry, const QList<TDanglingRow>& Rows);

  QList<TDanglingReferences> FReferences;
  QList<TOwnerCycle> FCycles;
  int FCycleCount = 0;  // every circle, listed or not
  QStringList FKindless;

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
