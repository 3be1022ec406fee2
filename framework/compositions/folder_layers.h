#pragma once
// The layer tree of a page: folders hold ordered lists of child layers (list
// order is legend order, index 0 the first child), the page owns one root
// folder, and feature layers are the base of the layers that hold features.
// The folder edits the tree as undoable steps, aggregates the visible state
// of its children for legends, builds their legend nodes, unites their
// extents and stores them with their class identifiers.

#include <QList>
#include <QString>
#include <Qt>
#include <cstdint>
#include <functional>

#include "controls/properties/property.h"
#include "framework/compositions/composition_layer.h"

namespace tavex {

class IFolderLayer;
class TCFolderLayer;
class TPropertyBoolean;

// Folders a document may nest, the page's root counted: far more than
// anyone arranges layers in, and well inside the stack the tree's recursive
// walks need.
inline constexpr int32_t MaxFolderDepth = 100;

class TFolderLayer : public TCompositionLayer {
  TAVEX_COMPOSITION_LAYER_CLASS()

 public:
  // A new folder captioned "Папка" (numbered when the page has one already).
  TFolderLayer(TCompositionPage* APage, TFolderLayer* AParent);
  // A folder the user asked for: Params, when given, is its caption; with
  // ShowDlg its properties dialog opens once the folder is whole.
  TFolderLayer(TCompositionPage* APage, TFolderLayer* AParent, int32_t ACreateVariant, bool ShowDlg,
               const QString& Params);
  // Frees every child (failures while freeing are swallowed).
  ~TFolderLayer() override;

  void AfterConstruction() override;

  // --- Overrides
  // The folder's twin (made on first use); a failure to make it is a silent
  // abort.
  ComPtr<ICompositionLayer> GetCom() override;
  // lvsUnchecked for a hidden or empty folder, lvsChecked when every child
  // is checked, lvsGrayed when the children differ or one is grayed.
  TLayerVisibleState GetVisibleState() override;
  // The union over the children whose Visible flag is set.
  TModelRect GetFullModelExtent() override;
  TFlatRect FullFlatExtent() override;
  // One check-box node per child, with the child's own nodes below it.
  void GetLegendProperties(TProperties* Properties, bool LayerHidden) override;
  void SetLegendProperty(TProperty* Prop, bool StateClicked) override;
  int32_t LayerKind() override { return 1; }
  void SaveTo(TPropertyStream* Stream) override;
  void LoadFrom(TPropertyStream* Stream, TCompositionErrorMode& ErrorMode) override;
  bool SupportProjection() override { return true; }
  int32_t GetLayerImageIndex(bool Expanded) override { return Expanded ? 477 : 476; }

  // --- The children
  int32_t LayerCount() const { return int32_t(FLayers.size()); }
  const QList<TCompositionLayer*>& LayerList() const { return FLayers; }
  TCompositionLayer* Layers(int32_t Index) const { return FLayers.at(Index); }

  // --- Editing the tree, each an undo block of the page's journal
  // Inserts Layer at Index (clamped) and makes this folder its parent; a
  // layer still in another folder's list leaves it first. The first layer of
  // an empty page becomes active. Raises ECompositionError for a folder put
  // into itself or below itself.
  void InsertLayer(int32_t Index, TCompositionLayer* Layer);
  // Nothing for an index out of range. With a journal the layer is kept by
  // the undo step; without one it is freed.
  void DeleteLayer(int32_t Index);
  // Both indexes are clamped into the list; nothing when they then agree.
  void MoveLayer(int32_t OldIndex, int32_t NewIndex);
  // Deletes every child, the last first.
  void Clear();

  // --- Queries
  // The first child (depth first into sub-folders when asked) whose caption
  // equals Caption exactly; nil when none.
  TCompositionLayer* FindLayerByCaption(const QString& Caption, bool CheckSubFolders);
  // Whether some layer below is not a folder.
  bool HasData();

 private:
  friend class TCompositionLayer;
  friend class TCFolderLayer;

  // Binds Layer and everything below it to a page and its composition (a
  // layer inserted from another page brings its subtree along).
  static void BindLayerSubtree(TCompositionLayer* Layer, TCompositionPage* Page, TLayeredComposition* Composition);

  // The children; owned. Layers edit it directly when they change parent.
  QList<TCompositionLayer*> FLayers;
  // The properties dialog to open in AfterConstruction (CreateNew).
  bool FShowDlgOnCreate = false;
};

// The root folder of a page: made by the page with no parent. Changes
// anywhere in the tree go on to the page.
class TRootLayer : public TFolderLayer {
  TAVEX_COMPOSITION_LAYER_CLASS()

 public:
  TRootLayer(TCompositionPage* APage, TFolderLayer* AParent = nullptr);

 protected:
  void NotifyOwner() override;
};

// The base of the layers that hold features (vector layers): the selected
// features, filled by descendants.
class TFeatureLayer : public TCompositionLayer {
  TAVEX_COMPOSITION_LAYER_CLASS()

 public:
  TFeatureLayer(TCompositionPage* APage, TFolderLayer* AParent);
  ~TFeatureLayer() override;

  QList<void*>* Selection() { return &FSelection; }

 private:
  QList<void*> FSelection;
};

// --- Legend nodes of a folder's children

// The first identifier of every child node of a folder legend, drawn from
// the property identifiers on first use.
int32_t LayerLegendPropertyId();
// The second identifier of a child's node: a number taken from the layer's
// identity, so a node keeps its expand state across refills.
int32_t LayerLegendId2(const TCompositionLayer* Layer);
// The layer behind a legend node that GetLegendProperties of Root or of a
// folder below it made; nil for any other node or a layer that is gone.
TCompositionLayer* LegendPropertyLayer(TFolderLayer* Root, const TProperty* Prop);
// The transformator of the map window whose legend holds the node; set by
// the legend window. The warning icons see nil while it is empty.
std::function<TCoordinateTransformator*(TProperty* Prop)>& LegendTransformatorHook();
// The warning icon of a child's node: whether it shows with transformator T
// (nil when no window shows the legend) and its hint.
bool LayerLegendWarning(TCompositionLayer* Layer, TCoordinateTransformator* T, QString& Hint);
// The reaction to a double click on a child's node (label or right part,
// left button): a child that is not a folder becomes its page's active
// layer. True when it did.
bool LayerLegendDoubleClick(TFolderLayer* Root, TProperty* Prop, TPropertyMouseHitTest HitTest,
                            Qt::MouseButton Button);

}  // namespace tavex
