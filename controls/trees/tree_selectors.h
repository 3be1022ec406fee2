#pragma once
// Drop-down selectors whose popup is a tree (or the same nodes as a cascading
// menu): the box shows the chosen node's picture and text, or the texts for
// no choice; the combo selector offers a flat list of strings.

#include <QStringList>
#include <QVariant>

#include "controls/colors/selector.h"
#include "controls/trees/tree_edit.h"

namespace tavex {

using TGetFocusRectEvent = std::function<void(QObject* Sender, QRect& FocusRect)>;
using TComboGetImageIndexEvent = std::function<void(QObject* Sender, int ItemIndex, int& ImageIndex)>;

class TCustomTreeSelector : public TCustomSelector, public TPopupTreeOwner {
 public:
  explicit TCustomTreeSelector(QWidget* Parent = nullptr);
  ~TCustomTreeSelector() override;

  TPopupTreeView* TreeView() const { return FTreeView; }
  TTreePopupStyle PopupStyle() const { return FPopupStyle; }
  void SetPopupStyle(TTreePopupStyle Value) { FPopupStyle = Value; }
  int PopupWidth() const { return FTreeView->width(); }
  void SetPopupWidth(int Value) { FTreeView->resize(Value, FTreeView->height()); }
  int PopupHeight() const { return FTreeView->height(); }
  void SetPopupHeight(int Value) { FTreeView->resize(FTreeView->width(), Value); }
  int NoneImageIndex() const { return FNoneImageIndex; }
  void SetNoneImageIndex(int Value);
  QString NoneText() const { return FNoneText; }
  void SetNoneText(const QString& Value);
  bool AutoHint() const { return FAutoHint; }
  void SetAutoHint(bool Value);
  QString AutoHintFormat() const { return FAutoHintFormat; }
  void SetAutoHintFormat(const QString& Value) { FAutoHintFormat = Value; }
  QString AutoHintSimple() const { return FAutoHintSimple; }
  void SetAutoHintSimple(const QString& Value) { FAutoHintSimple = Value; }
  QMenu* DropDownMenu() const { return FDropDownMenu; }
  // Tests build the menu without running its modal loop.
  void SetMenuExec(bool Value) { FMenuExec = Value; }

  // The chosen node; a node deleted from the tree is forgotten here.
  QTreeWidgetItem* SelectedNode();
  // The absolute position of the tree's selected node, -1 for none.
  int ItemIndex() const;
  virtual void SetItemIndex(int Value);
  // Absolute node positions in tree order.
  int NodeCount() const;
  QTreeWidgetItem* NodeAt(int Index) const;

  void DropDown() override;
  void UpdateAutoHint();
  void TreeMenuItemClick(QTreeWidgetItem* Node);

  bool PopupTreeChoose(QTreeWidgetItem* Node) override;
  void PopupTreeCancel() override;
  void PopupTreeSelectionChanged(QTreeWidgetItem* Node) override;

  void GetValueRect(QRect& Rect) const override;

 protected:
  virtual void NodeSelected(QTreeWidgetItem* Node);
  virtual void CanSelectNode(QTreeWidgetItem* Node, bool& Allow);
  void PaintValue(QPainter& Canvas, const QRect& Rect, int ACol, int ARow) override;
  void keyPressEvent(QKeyEvent* E) override;
  void wheelEvent(QWheelEvent* E) override;
  void resizeEvent(QResizeEvent* E) override;
  void changeEvent(QEvent* E) override;

  TPopupTreeView* FTreeView = nullptr;

 private:
  TTreePopupStyle FPopupStyle = tpsTreeView;
  bool FAutoHint = false;
  QString FAutoHintFormat;
  QString FAutoHintSimple;
  QPointer<QMenu> FDropDownMenu;
  QTreeWidgetItem* FSelectedNode = nullptr;
  int FNoneImageIndex = -1;
  QString FNoneText;
  bool FMenuExec = true;
};

class TTreeSelector : public TCustomTreeSelector {
 public:
  using TCustomTreeSelector::TCustomTreeSelector;
  TNodeSelectedEvent OnNodeSelected;
  TNodeSelectingEvent OnNodeSelecting;
  TGetFocusRectEvent OnGetFocusRect;
  void SetOnPaintValue(TPaintValueEvent Value) { FOnPaintValue = std::move(Value); }
  void GetValueRect(QRect& Rect) const override;

 protected:
  void NodeSelected(QTreeWidgetItem* Node) override;
  void CanSelectNode(QTreeWidgetItem* Node, bool& Allow) override;
};

class TComboSelector : public TCustomTreeSelector {
 public:
  explicit TComboSelector(QWidget* Parent = nullptr);

  QStringList Items() const { return FItems; }
  void SetItems(const QStringList& Value);
  int DefaultImageIndex() const { return FDefaultImageIndex; }
  void SetDefaultImageIndex(int Value);
  void SetItemIndex(int Value) override;
  void DropDown() override;
  void RebuildComboNodes();

  TComboGetImageIndexEvent OnGetImageIndex;

 protected:
  void NodeSelected(QTreeWidgetItem* Node) override;

 private:
  QStringList FItems;
  int FDefaultImageIndex = 0;
  int FStoredIndex = -1;
};

}  // namespace tavex
