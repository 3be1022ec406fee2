#pragma once
// A field whose drop-down offers the nodes of a tree, as a tree in the popup
// window or as a cascading menu; the popup tree never takes the focus and has
// a size grip at its bottom-right corner.

#include <QMenu>
#include <QPointer>
#include <QVariant>
#include <functional>

#include "controls/edits/complex_edit.h"
#include "controls/trees/ex_tree_view.h"

namespace tavex {

// The node's Data lives in column 0 under this role.
constexpr int kNodeDataRole = Qt::UserRole;

enum TTreePopupStyle { tpsPopupMenu, tpsTreeView };

class TPopupTreeView;

// Whoever shows a popup tree: the tree asks it what a chosen node means.
class TPopupTreeOwner {
 public:
  virtual ~TPopupTreeOwner() = default;
  // True when the node was taken (the popup is closed then).
  virtual bool PopupTreeChoose(QTreeWidgetItem* Node) = 0;
  virtual void PopupTreeCancel() = 0;
  virtual void PopupTreeSelectionChanged(QTreeWidgetItem* Node) { (void)Node; }
};

class TPopupTreeView : public TExTreeView {
 public:
  explicit TPopupTreeView(TPopupTreeOwner* Owner, QWidget* Parent = nullptr);

  bool Resizable() const { return FResizable; }
  void SetResizable(bool Value) { FResizable = Value; }
  bool ResizeParent() const { return FResizeParent; }
  void SetResizeParent(bool Value) { FResizeParent = Value; }
  bool OverGrip(const QPoint& Global) const;
  // Enter and Escape as the owner's field passes them on.
  void HandleKey(int Key);

 protected:
  void mousePressEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;
  void mouseDoubleClickEvent(QMouseEvent* E) override;
  void keyPressEvent(QKeyEvent* E) override;
  void paintEvent(QPaintEvent* E) override;

 private:
  TPopupTreeOwner* FOwner;
  bool FResizable = true;
  bool FResizeParent = true;
  bool FResizing = false;
  QPoint FResizeStartPos;
  QSize FResizeStartSize;
};

using TNodeSelectedEvent = std::function<void(QObject* Sender, QTreeWidgetItem* Node)>;
using TNodeSelectingEvent = std::function<void(QObject* Sender, QTreeWidgetItem* Node, bool& AllowSelection)>;

// Fills Menu (made when null) with Tree's nodes as cascading items and pops
// it below Control. OnClick gets the leaf's node; items with children only
// open their submenu. Returns the menu; Exec false leaves it unshown (tests).
QMenu* ShowTreeMenu(QWidget* Control, TPopupTreeView* Tree, QPointer<QMenu>& Menu,
                    const std::function<void(QTreeWidgetItem*)>& OnClick, bool Exec = true);

class TTreeEdit : public TCustomComplexEdit, public TPopupTreeOwner {
 public:
  explicit TTreeEdit(QWidget* Parent = nullptr);
  ~TTreeEdit() override;

  TPopupTreeView* TreeView() const { return FTreeView; }
  TTreePopupStyle PopupStyle() const { return FPopupStyle; }
  void SetPopupStyle(TTreePopupStyle Value) { FPopupStyle = Value; }
  int PopupWidth() const { return FTreeView->width(); }
  void SetPopupWidth(int Value) { FTreeView->resize(Value, FTreeView->height()); }
  int PopupHeight() const { return FTreeView->height(); }
  void SetPopupHeight(int Value) { FTreeView->resize(FTreeView->width(), Value); }
  bool AutoSelectNode() const { return FAutoSelectNode; }
  void SetAutoSelectNode(bool Value) { FAutoSelectNode = Value; }
  QVariant SelectionData() const { return FSelectionData; }
  QMenu* DropDownMenu() const { return FDropDownMenu; }

  TNodeSelectedEvent OnNodeSelected;
  TNodeSelectingEvent OnNodeSelecting;

  void DropDown() override;
  // The menu style's item click.
  void TreeMenuItemClick(QTreeWidgetItem* Node);

  bool PopupTreeChoose(QTreeWidgetItem* Node) override;
  void PopupTreeCancel() override;
  void PopupTreeSelectionChanged(QTreeWidgetItem* Node) override;

 protected:
  virtual void NodeSelected(QTreeWidgetItem* Node);
  virtual void CanSelectNode(QTreeWidgetItem* Node, bool& Allow);
  QWidget* CreatePopupControl() override;
  void FreePopupControl(QWidget* Control) override;
  void Change() override;
  void keyPressEvent(QKeyEvent* E) override;
  void wheelEvent(QWheelEvent* E) override;

 private:
  void Park();
  TPopupTreeView* FTreeView = nullptr;
  TTreePopupStyle FPopupStyle = tpsPopupMenu;
  QPointer<QMenu> FDropDownMenu;
  bool FAutoSelectNode = true;
  QVariant FSelectionData;
  bool FMenuExec = true;
 public:
  // Tests build the menu without running its modal loop.
  void SetMenuExec(bool Value) { FMenuExec = Value; }
};

}  // namespace tavex
