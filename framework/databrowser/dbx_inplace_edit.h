#pragma once
// The grid's in-place editor: a line edit with a button at its end for an
// ellipsis action, a pick list or a lookup list, and the drop-down list box
// with its incremental search. The list opens without taking the focus; the
// editor keeps it and hands the list its keys.

#include <QLineEdit>
#include <QListWidget>
#include <QVariant>
#include <cstdint>
#include <functional>

namespace tavex {

class TColumn;
class TCustomDBXGrid;
class TDBXGridInplaceEdit;

enum TEditStyle { esSimple, esEllipsis, esPickList, esDataList };

class TPopupListbox : public QListWidget {
 public:
  explicit TPopupListbox(TDBXGridInplaceEdit& Owner);

  const QString& SearchText() const { return FSearchText; }
  // The clock of the incremental search in milliseconds; a test sets its own.
  std::function<int64_t()> Clock;
  // Keys as the editor hands them on: the search characters, Backspace and
  // Escape; the others move the selection.
  void HandleKey(QKeyEvent* Event);
  int ItemHeight() const { return FItemHeight; }

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  TDBXGridInplaceEdit& FOwner;
  QString FSearchText;
  int64_t FSearchTickCount = 0;
  int FItemHeight;
};

class TDBXGridInplaceEdit : public QLineEdit {
 public:
  TDBXGridInplaceEdit(TCustomDBXGrid& Grid, TColumn& Column, QWidget* Parent);
  ~TDBXGridInplaceEdit() override;

  TCustomDBXGrid& Grid() const { return FGrid; }
  TColumn& Column() const { return FColumn; }
  TEditStyle EditStyle() const { return FEditStyle; }
  // Chooses the style from the column, as each time the contents update.
  void UpdateContents();
  bool ListVisible() const { return FListVisible; }
  // The list in use (pick list or lookup list); nothing for the other styles.
  TPopupListbox* ActiveList() const { return FActiveList; }
  void DropDown();
  void CloseUp(bool Accept);
  int ButtonWidth() const { return FButtonWidth; }
  QRect ButtonRect() const;
  // The value the last accepted list choice gave; invalid once typed over.
  const QVariant& ChosenValue() const { return FChosenValue; }
  bool HasChosenValue() const { return FHasChosen; }

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  // Return/Escape/Alt+Up/Alt+Down while a list style is on: true when used.
  bool ListKey(QKeyEvent* Event);
  void FillDataList(TPopupListbox& List);
  TCustomDBXGrid& FGrid;
  TColumn& FColumn;
  int FButtonWidth;
  TPopupListbox* FPickList = nullptr;
  TPopupListbox* FDataList = nullptr;
  TPopupListbox* FActiveList = nullptr;
  TEditStyle FEditStyle = esSimple;
  bool FListVisible = false;
  bool FTracking = false;
  bool FPressed = false;
  QVariant FChosenValue;
  bool FHasChosen = false;
};

}  // namespace tavex
