#pragma once
// The search panel the value picker and the checked list share: "Найти:"
// with the next, previous and sort buttons over a list, the index of the
// current hit, and the list's drawing that marks the first occurrence of the
// search text (green on the current hit, money green elsewhere).

#include <QStyledItemDelegate>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QToolButton;

namespace tavex {

class TListSearchPanel : public QWidget {
 public:
  // TextIndent: where the captions start in an item, in pixels.
  TListSearchPanel(QListWidget* List, int TextIndent, QWidget* Parent);

  QLineEdit* FindEdit() const { return FFindEdit; }
  QToolButton* NextButton() const { return FNextButton; }
  QToolButton* PrevButton() const { return FPrevButton; }
  QToolButton* SortButton() const { return FSortButton; }
  // The index of the current hit; 0 when there is none (the list's Tag).
  int Hit() const { return FHit; }

  // From the selected item (the first when none) to the end, then from the
  // top up to it.
  void FindEditChange();
  // From the item after (before) the current hit, without wrapping; nothing
  // changes without a hit.
  void NextButtonClick();
  void PrevButtonClick();
  void SortButtonClick();

 private:
  bool Matches(int Row) const;
  void SetHit(int Row);
  QListWidget* FList;
  QLineEdit* FFindEdit;
  QToolButton* FNextButton;
  QToolButton* FPrevButton;
  QToolButton* FSortButton;
  int FHit = 0;
};

// Draws a list item: selection colours by the list's focus, an optional
// check picture at the left, the caption from the indent with the search
// text marked.
class TSearchItemDelegate : public QStyledItemDelegate {
 public:
  TSearchItemDelegate(const TListSearchPanel* Panel, int TextIndent, bool Checks, QObject* Parent);
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  // The check marks are toggled by the window itself.
  bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
    return false;
  }

 private:
  const TListSearchPanel* FPanel;
  int FIndent;
  bool FChecks;
};

}  // namespace tavex
