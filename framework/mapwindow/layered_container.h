#pragma once
// The map window of a layered composition: it knows a current layer (the
// active layer of the active page), takes its undo manager and transformator
// from that layer, tells its owner when the current layer changes or the
// legends must be refreshed, zooms to the selected layers, paints the
// selection frame and lets the user move, stretch or rotate a selection by
// dragging the grips of that frame. The vector window derives from it.

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/mapwindow/container.h"
#include "framework/figures/selection_frame.h"
#include "framework/undo/resource_strings.h"

class QPainter;

namespace tavex {

class TLayeredComposition;
class TLayeredContainer;

using TRefreshLegendEvent = std::function<void(TLayeredContainer* Sender, TRefreshLegendsMode RefreshMode,
                                               TObject* Param, int32_t RendererTagEx)>;
using TLayerSelectedEvent =
    std::function<void(TLayeredContainer* Sender, TCompositionLayer* OldLayer, TCompositionLayer* NewLayer)>;
// A step of a selection-frame drag: Stage 0 before the feedback frame moves,
// 1 after it. Canvas is a transparent layer over the window that keeps what
// was drawn on it between steps (erase it to take a drawing back); it is
// gone when the drag ends.
using TSelectionFrameTrackEvent =
    std::function<void(void* TrackData, int32_t Stage, QPainter* Canvas, const TFrameTransform& Transform)>;

class TLayeredContainer : public TCustomContainer {
 public:
  // The status text while a move or stretch is dragged.
  static const QString& ProportionalStretchHint();

  explicit TLayeredContainer(QWidget* AParent = nullptr);
  ~TLayeredContainer() override;

  // --- The current layer: the active layer of the composition's active
  // page; nil without a layered composition or an active page.
  bool IsLayeredContainer() const override { return true; }
  TCompositionLayer* CurrentLayer() const override;
  // Only a layer of the active page is taken; a change fires
  // OnLayerSelected, updates the block extent and invalidates the window.
  void SetCurrentLayer(TCompositionLayer* Value) override;
  // The window's composition when it is layered, else nil.
  TLayeredComposition* LayeredComposition() const;

  // --- Overrides of the window
  TObject* GetActiveLayer() override;
  // The layer picture when one is set, else the window's content.
  QImage* GetContent() override;
  // The current layer's journal; nil without a current layer.
  TUndoManager* GetCurrentUndoManager() override;

  // --- New virtual operations, in slot order; brackets around an undoable
  // change of the window's figures, empty here.
  virtual void BeginUpdate(const QString& UndoCaption, TCompositionLayer* ALayer) {
    (void)UndoCaption;
    (void)ALayer;
  }
  virtual void BeginUpdate(PResStringRec UndoCaptionResource, TCompositionLayer* ALayer) {
    (void)UndoCaptionResource;
    (void)ALayer;
  }
  virtual void EndUpdate(TCompositionLayer* ALayer) { (void)ALayer; }
  // The data object shown by the current layer changed its modified state.
  void CurrentLayerDataChanged() override;

  // A current layer exists and is drawn with the current transformator.
  bool IsVisibleCurrentLayer();
  // Fires OnRefreshLegend with the same values.
  void RefreshLegends(TRefreshLegendsMode RefreshMode, TObject* Param, int32_t RendererTagEx) override;
  // Shows the selected layers of the active page with a margin of 5 % on
  // each side; nothing when none is selected.
  void ZoomToSelectedLayers();

  // --- The layer picture that stands in for the content (nil: none).
  QImage* LayerContent() const { return FLayerContent.get(); }
  void SetLayerContent(std::unique_ptr<QImage> Value);

  // --- The selection frame
  // The dashed editing frame of FlatRect with its grips (ShowFrame), or the
  // adjust points of the edited figures, thinned out, through the current
  // transformator. Nothing without a canvas.
  void DrawSelectionFrame(QPainter* Canvas, bool ShowFrame, const TFlatRect* FlatRect, const std::vector<bool>* Selected,
                          const TAdjustPointDynArray* Points);
  // A drag from (X, Y) on the frame of Rect (a grip stretches or rotates,
  // elsewhere moves when AllowMove), run while the left button is down:
  // Transform receives x' = A x + B y + C, y' = D x + E y + F in flat
  // coordinates and Kind 1 (move, stretch) or 2 (rotation). Ctrl keeps the
  // proportions (ProportionalFlag reverses the key). False, with Kind 0,
  // when nothing was dragged or the drag ended where it began; Esc raises
  // the silent abort, and so does the window's destruction.
  bool TrackSelectionFrame(int32_t X, int32_t Y, TFlatRect& Rect, bool ProportionalFlag, bool AllowMove,
                           TFrameTransform& Transform, const TSelectionFrameTrackEvent& OnTrack, void* TrackData,
                           uint8_t& Kind);
  // The same drag started only on a grip of the frame (a press inside does
  // not move the block): false when (X, Y) is on no grip or the drag ended
  // where it began; else Kind 1 (stretch) or 2 (rotation) and Transform.
  bool TrackBlockTransform(int32_t X, int32_t Y, TFlatRect& Rect, bool ProportionalFlag,
                           const TSelectionFrameTrackEvent& OnTrack, void* TrackData, uint8_t& Kind,
                           TFrameTransform& Transform);
  // Whether a selection-frame drag is running.
  bool TrackingSelectionFrame() const { return FFrameLoop != nullptr; }
  // The device corners of the feedback frame now shown; empty when none.
  std::vector<TPoint> SelectionFeedbackFrame() const;

  // --- Published events
  TRefreshLegendEvent OnRefreshLegend;
  TLayerSelectedEvent OnLayerSelected;

 private:
  struct TFrameLoop;
  class TButtonWatcher;
  class TFrameFeedback;

  std::unique_ptr<QImage> FLayerContent;
  // Whether the left button is down on the window (its own events).
  bool FLeftButtonDown = false;
  TButtonWatcher* FButtonWatcher = nullptr;  // a child of the window
  TFrameLoop* FFrameLoop = nullptr;
};

}  // namespace tavex
