#pragma once
// The property inspector: a two-column tree (captions left, values right)
// that shows a TTreeProperties one node per row. Owners refill the list
// between BeginUpdate and EndUpdate; nodes are matched to rows by their ids,
// so the current row, its editor, the expanded branches and the top row
// survive the refill.

#include <QHash>
#include <QList>
#include <QScrollBar>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "controls/properties/properties.h"
#include "controls/inspector/prop_tree_view.h"
#include "controls/trees/ex_tree_view.h"

namespace tavex {

class TPropertyTree;

// A node shows a row, or, during a refill, the ids of a row that was removed.
class TPropertyNode : public QTreeWidgetItem {
 public:
  TPropertyNode() = default;
  TProperty* Row() const { return FRow; }
  void SetRow(TProperty* Value) {
    FRow = Value;
    FPlaceholder = false;
  }
  bool IsPlaceholder() const { return FPlaceholder; }
  void MakePlaceholder() {
    FIds = FRow ? FRow->Ids() : FIds;
    FRow = nullptr;
    FPlaceholder = true;
  }
  // The ids the node stands for: its row's or the placeholder's.
  TPropertyIds Ids() const { return FRow ? FRow->Ids() : FIds; }
  // What the item shows of its row, to skip unchanged updates.
  struct TShown {
    QString Name;
    TFontStyles Style = 0;
    TColor Back = clDefault;
    bool ShortBack = true;
    bool ValueArea = true;
    bool Lazy = false;
    int32_t RowNumber = 1;
    int32_t Remembered = 1;
    friend bool operator==(const TShown&, const TShown&) = default;
  };
  std::optional<TShown> Shown;

 private:
  TProperty* FRow = nullptr;
  TPropertyIds FIds;
  bool FPlaceholder = false;
};

class TTreeProperties : public TRootProperties {
 public:
  TTreeProperties() = default;
  ~TTreeProperties() override;

  TPropertyTree* PropertyTree() const { return FPropertyTree; }
  void BeginUpdate();
  void EndUpdate(bool PreserveActiveProperty);
  bool IsUpdating() const { return FUpdateCount > 0; }
  // Brings the nodes of List (and of its sub-lists) in line with its rows.
  void SyncNodes(TProperties* List);

  bool InUpdate() const override { return FUpdateCount > 0; }
  void RowAdded(TProperty* Row, int32_t Index, bool Appended) override;
  void RowSettled(TProperty* Row) override;
  void RowRemoving(TProperty* Row) override;
  void ListClearing(TProperties* List) override;
  void RowDisplayChanged(TProperty* Row, TPropertyRowChange What) override;
  void RowSelected(TProperty* Row) override;
  void RowChanged(const TPropertyChangeNotice& Notice) override;
  void ListInvalidated(TProperties* List) override;

 private:
  friend class TPropertyTree;
  void SyncLevel(TProperties* List, bool Relaid);
  void DetachNodes(TProperties* List);
  void DetachRow(TProperty* Row);
  void DeleteNodeOf(TProperty* Row);
  void FillNode(TPropertyNode* Node, TProperty* Row);

  TPropertyTree* FPropertyTree = nullptr;
  int32_t FUpdateCount = 0;
  bool FNodesUpdating = false;
  std::unique_ptr<TProperty> FActiveProperty;
  QList<TPropertyIds> FTopPropertyIds;
  int32_t FTopPropertyAbsoluteIndex = -1;
};

using TPropertyChangeEvent = std::function<void(QObject* Sender, TProperty* Prop, bool StateClicked)>;
using TPropertyIconClickEvent = std::function<void(QObject* Sender, TProperty* Prop)>;
using TPropertyButtonEvent = std::function<void(TPropertyButton* Button)>;

class TPropertyTree : public TCustomPropTreeView {
 public:
  explicit TPropertyTree(QWidget* Parent = nullptr);
  ~TPropertyTree() override;

  TTreeProperties* Properties() const { return FProperties.get(); }
  TProperty* Current() const;
  void SetCurrent(TProperty* Row);
  TProperty* FindPropertyAt(int32_t X, int32_t Y) const;
  TPropertyAction* FindPropertyActionAt(TProperty* Prop, int32_t X) const;
  TPropertyNode* NodeOf(const TProperty* Row) const;

  // Captions may be edited (F2) when ReadOnly is off and the row has OnNameEdited.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool EditCaption(TProperty* Row);
  std::function<void(TPropertyTree* Sender, QTreeWidgetItem* Node, QString& S)> OnEdited;
  // The extra area of a row, right of the value column.
  std::function<void(TPropertyTree* Sender, QTreeWidgetItem* Node, QPainter* Canvas, const QRect& Rect,
                     TCustomDrawState State)>
      OnDrawExtraArea;
  // Maps the tree's hit test to the rows' (false: none of theirs).
  static bool MapHitTest(TTreeHitTest Hit, TPropertyMouseHitTest& Result);
  // The nodes are made again from the rows when they were lost (the items
  // taken away underneath the list); runs on the next turn of the loop.
  void RebuildNodes();
  ComPtr<IContainer> Container;
  TPropertyChangeEvent OnPropertyChange;
  TPropertyIconClickEvent OnPropertyIconClick;
  TPropertyButtonEvent OnButtonClick;

  // Hints: the row's (or its caption) and the action's under the mouse.
  // The hint shown now, and whether hints are on for it (off while it is empty).
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  const QString& CurrentHint() const { return FCurrentHint; }
  bool HintsOn() const { return FHintsOn; }

  // Places (or hides) the current row's editor; called on every layout change.
  void PlaceEditor();

 protected:
  virtual void DoPropertyChange(TProperty* Prop, bool StateClicked);
  virtual void DoPropertyIconClick(TProperty* Prop);
  // Row heights: the remembered height of the row's ids, else its own, within its range.
  void MeasureNode(QTreeWidgetItem* Node, bool& Resizable, int32_t& HeightFactor, int32_t& MinHeightFactor,
                   int32_t& MaxHeightFactor) override;
  void DoNodeResize(QTreeWidgetItem* Node, int32_t HeightFactor) override;
  bool CanDragNode(QTreeWidgetItem*) override { return false; }
  void LayoutChanged() override { PlaceEditor(); }
  bool CanResizeColumns(QTreeWidgetItem* Node, bool NameColumn) override;
  void DrawValueArea(QTreeWidgetItem* Node, QPainter* Canvas, const QRect& Rect, TCustomDrawState State) override;
  void DrawExtraArea(QTreeWidgetItem* Node, QPainter* Canvas, const QRect& Rect, TCustomDrawState State) override;
  void ShowNodeEditor(QTreeWidgetItem* Node, QWidget* Parent, const QRect& Rect) override;
  void HideNodeEditor(QTreeWidgetItem* Node) override;
  void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
  TColor GetNodeBackground(QTreeWidgetItem* Node) override;
  void DoBeforeDrawNode(QTreeWidgetItem* Node) override;
  void DoBeforeDrawNodeText(QTreeWidgetItem* Node, QPainter* Canvas, QRect& TextRect, bool& EndEllipsis) override;
  void DoAfterDrawNodeText(QTreeWidgetItem* Node, QPainter* Canvas, const QRect& TextRect,
                           TCustomDrawState State) override;
  void DoBeforeDrawFocusRect(QTreeWidgetItem* Node, QRect& FocusRect) override;
  std::optional<QCursor> GetCursorAt(int32_t X, int32_t Y) override;
  void ExpandOnDemand(QTreeWidgetItem* Node) override;
  bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
  void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) override;
  void rowsAboutToBeRemoved(const QModelIndex& Parent, int Start, int End) override;
  void showEvent(QShowEvent* Event) override;

 public:
  TTreeDrawOptions GetNodeDrawOptions(QTreeWidgetItem* Node) override;
  TTreeNodeState GetNodeState(QTreeWidgetItem* Node) override;
  bool IsNodeEnabled(QTreeWidgetItem* Node, bool ForLayerIcon) override;

 protected:

  bool event(QEvent* Event) override;
  bool viewportEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void scrollContentsBy(int Dx, int Dy) override;
  void updateGeometries() override;

 private:
  friend class TTreeProperties;
  void NodeExpandedChanged(QTreeWidgetItem* Node, bool Expanded);
  void RunButton(TProperty* Row, int32_t ActionIndex, const QRect& Cell);
  int32_t ValueX(int32_t X) const { return X - GetValueLeft() - 3; }

  void RunLazyFiller(QTreeWidgetItem* Node);
  void ForgetNodes(QTreeWidgetItem* Node);

  std::unique_ptr<TTreeProperties> FProperties;
  bool FReadOnly = true;
  QTreeWidgetItem* FCaptionEditNode = nullptr;
  bool FWindowHandleDestroyed = false;
  bool FRebuildPosted = false;
  TProperty* FPressingProperty = nullptr;
  int32_t FPressingButton = -1;
  int32_t FPressingDownPosition = 0;
  bool FActiveAndSetFocus = false;
  TProperty* FEditorRow = nullptr;
  int32_t FQuiet = 0;  // expand changes made by the code, not the user
  QString FCurrentHint;
  bool FShowHint = true;
  bool FHintsOn = false;
  void SetHint(const QString& Hint);
  // Change notices waiting for delivery, by the number posted with them.
  QHash<int64_t, TPropertyChangeNotice> FPendingChanges;
  int64_t FNextNotice = 1;
};

}  // namespace tavex
