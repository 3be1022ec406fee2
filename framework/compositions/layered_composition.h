#pragma once
// The layered composition: a composition document whose content is a list
// of pages, each with its own layer tree, one of them active. It hands out
// the sequence numbers of layers, chooses the model-to-flat steps of a layer
// (composition axes, the layer's projection, the affine adjustments along
// its folder chain), offers two transformators built on that choice, draws
// the active page, stores its pages and fires the events of layers being
// added, removed, saved, loaded and drawn.
//
// This class allows one page only (SupportsPages is False); the page
// machinery works for a descendant that allows more.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry/records.h"
#include "framework/compositions/composition.h"
#include "framework/coordinates/paint_transformators.h"
#include "framework/coordinates/transformator.h"
#include "platform/automation/guid.h"

class QPainter;

namespace tavex {

class TCompositionLayer;
class TCompositionPage;
class TFolderLayer;
class TLayeredComposition;
class TPropertyStream;

using TCompositionLayerDrawEvent = std::function<void(TLayeredComposition* Sender, TCompositionLayer* Layer,
                                                      QPainter* Canvas, TCoordinateTransformator* Transformator,
                                                      bool& Handled)>;
// Sender is the page that is drawing the layer.
using TLayerDrawFilterEvent = std::function<void(TObject* Sender, TCompositionLayer* Layer, bool& Draw)>;
using TLayerPersistEvent =
    std::function<void(TLayeredComposition* Composition, TCompositionLayer* Layer, TPropertyStream* Stream)>;
using TLayerEvent = std::function<void(TLayeredComposition* Composition, TCompositionLayer* Layer)>;
using TActivePageChangeEvent = std::function<void(TLayeredComposition* Sender, TCompositionPage* Page)>;
// A plain function: whether a layer takes part in a filtered painting.
using TLayerVisibleFilterFunc = bool (*)(TCompositionLayer* Layer, void* Param);
// The class reference of pages: makes a new page for the composition.
using TCompositionPageClass = TCompositionPage* (*)(TLayeredComposition* AComposition);

// The model-to-flat steps of one layer of a composition, with the base's
// view (no view of its own): for converting coordinates.
class TCompositionModelFlatTransformator : public TCoordinateTransformator {
 public:
  explicit TCompositionModelFlatTransformator(TLayeredComposition* AComposition) : FComposition(AComposition) {}

  TLayeredComposition* Composition() const { return FComposition; }
  // Nil: the active page's root.
  TCompositionLayer* Layer() const { return FLayer; }
  void SetLayer(TCompositionLayer* Value) { FLayer = Value; }

  void GetModelFlatSteps(TTransformationStepList& List) const override;

 private:
  TLayeredComposition* FComposition;
  TCompositionLayer* FLayer = nullptr;
};

// A view of its own over the steps of a composition's layer, followed by
// the steps of an output transformator (not owned) when one is given: for
// painting a layer into a bitmap or a window.
class TCompositionPaintTransformator : public TCustomPaintTransformator {
 public:
  TCompositionPaintTransformator(const TRect& DeviceRect, const TFlatPoint& ViewOrigin, double ViewScale,
                                 double ScaleXY, double SizeFactor);
  TCompositionPaintTransformator(TLayeredComposition* AComposition, const TRect& DeviceRect,
                                 const TFlatPoint& ViewOrigin, double ViewScale, double ScaleXY, double SizeFactor);
  TCompositionPaintTransformator(TLayeredComposition* AComposition, TCompositionLayer* ALayer,
                                 const TRect& DeviceRect, const TFlatPoint& ViewOrigin, double ViewScale,
                                 double ScaleXY, double SizeFactor);
  // These three take the view and the printing flag of OutputTransformator.
  explicit TCompositionPaintTransformator(TCoordinateTransformator* OutputTransformator);
  TCompositionPaintTransformator(TLayeredComposition* AComposition, TCoordinateTransformator* OutputTransformator);
  TCompositionPaintTransformator(TLayeredComposition* AComposition, TCompositionLayer* ALayer,
                                 TCoordinateTransformator* OutputTransformator);

  TLayeredComposition* Composition() const { return FComposition; }
  TCompositionLayer* CompositionLayer() const { return FCompositionLayer; }
  void SetCompositionLayer(TCompositionLayer* Value) { FCompositionLayer = Value; }
  TCoordinateTransformator* OutputTransformator() const { return FOutputTransformator; }
  void SetOutputTransformator(TCoordinateTransformator* Value) { FOutputTransformator = Value; }

  // The composition's steps for the layer, then the output's steps.
  void GetModelFlatSteps(TTransformationStepList& List) const override;

 private:
  TLayeredComposition* FComposition = nullptr;
  TCompositionLayer* FCompositionLayer = nullptr;
  TCoordinateTransformator* FOutputTransformator = nullptr;
};

class TLayeredComposition : public TComposition {
 public:
  // One page, active; the layer counter at 1.
  explicit TLayeredComposition(QObject* AOwner = nullptr);
  ~TLayeredComposition() override;

  TLayeredComposition* it() { return this; }

  // --- Added virtual operations, in slot order
  // Whether pages may be added, inserted and deleted: not here.
  virtual bool SupportsPages() const { return false; }
  // The class of new pages: TCompositionPage.
  virtual TCompositionPageClass GetPageClass() const;
  virtual void DoLayerSaved(TCompositionLayer* Layer, TPropertyStream* Stream);
  virtual void DoLayerLoaded(TCompositionLayer* Layer, TPropertyStream* Stream);
  // No operation of this system calls it.
  virtual void DoActivePageChange(TCompositionPage* Page);

  // --- Overrides of the composition
  // The axes step, then the layer's projection step and the affine steps of
  // the layer and each folder above it (the root's last).
  void AddTransformationSteps(TCompositionLayer* Layer, std::vector<TTransformationStep*>& Steps) override;
  // A TCLayeredComposition.
  ComPtr<TCComposition> GetComClass() override;
  void ModifiedChanged() override;
  // The union of the active page's layers.
  TFlatRect FullFlatExtent() override;
  // The active page with its back page; the composition's own step without
  // an active page.
  void UpdateContent(QPainter* ACanvas, TCompositionCache* Cache, TCoordinateTransformator* FlatTransformator,
                     TDrawPhase DrawPhase, uint32_t TimeOverTick, std::unique_ptr<TObject>& UpdateData,
                     bool& UpdateFinished) override;
  // Saves the data files of the modified layers, then clears Modified.
  void BeforeSave() override;
  // The document's items, then the layer counter and the pages (or, without
  // page support, the first page's layers and assemblies).
  void WriteProperties(TPropertyStream* Stream) override;
  // Replaces every page by what the stream holds.
  void ReadProperties(TPropertyStream* Stream) override;

  // --- Pages
  int32_t PageCount() const { return int32_t(FPages.size()); }
  // Raises EListError for a bad index.
  TCompositionPage* GetPage(int32_t Index) const;
  // The stored index kept within the list; -1 without pages.
  int32_t ActivePageIndex();
  void SetActivePageIndex(int32_t Value);
  // Nil without pages.
  TCompositionPage* ActivePage();
  void SetActivePage(TCompositionPage* Value);
  // The active page's root folder; nil without an active page.
  TFolderLayer* Layers();
  // Makes a page of GetPageClass at Index and makes it active (checks
  // nothing; the constructor and loading use it).
  TCompositionPage* InsertPageAt(int32_t Index);
  // Raise ECompositionError unless SupportsPages.
  TCompositionPage* AddPage();
  TCompositionPage* InsertPage(int32_t NewPageIndex);
  // Also refuses the only page.
  void DeletePage(int32_t PageIndex);
  // Puts a page object back (the undo of a deletion).
  void InsertExistingPage(int32_t Index, TCompositionPage* Page);
  void MovePage(int32_t OldIndex, int32_t NewIndex);
  // Exact comparison; nil when none.
  TCompositionPage* FindPageByCaption(const QString& PageCaption) const;
  TCompositionPage* FindPageByID(const TGUID& PageID) const;

  // --- Layers
  // In the active page; nil without one.
  TCompositionLayer* LayerBySeqID(int32_t ASeqID);
  // The composition's one model-flat transformator pointed at Layer: the
  // same object every time, valid until the next call.
  TCoordinateTransformator* ModelFlat(TCompositionLayer* Layer);
  // Every attached layered window refreshes its legends.
  void RefreshLegends(TRefreshLegendsMode RefreshMode, TObject* Param, int32_t RendererTagEx);
  void DoLayerAdded(TCompositionLayer* Layer);
  void DoLayerRemoved(TCompositionLayer* Layer);
  // The events, then the updating window's per-layer hooks.
  void DoBeforeLayerDraw(TCompositionLayer* Layer, QPainter* Canvas, TCoordinateTransformator* Transformator,
                         bool& Handled);
  void DoAfterLayerDraw(TCompositionLayer* Layer, QPainter* Canvas, TCoordinateTransformator* Transformator,
                        bool& Handled);

  // The next layer sequence number to hand out.
  int32_t CurSeqID() const { return FCurSeqID; }
  void SetCurSeqID(int32_t Value) { FCurSeqID = Value; }
  // The current number, moving the counter on (past the largest number it
  // wraps round instead of overflowing).
  int32_t TakeSeqID() {
    const int32_t Result = FCurSeqID;
    FCurSeqID = int32_t(uint32_t(FCurSeqID) + 1u);
    return Result;
  }

  // --- Units and extents
  TModelUnit FlatUnit();
  TModelRect FullModelExtent();

  // --- Painting
  using TComposition::Paint;
  // One pass through a flat paint transformator of the view values.
  void Paint(QPainter* Canvas, const TRect& DeviceRect, const TFlatPoint& ViewOrigin, double ViewScale,
             double ScaleXY, double SizeFactor, bool SelectedOnly, bool PaintDeselected, bool Smooth,
             uint8_t SmoothFactor);
  void Paint(QPainter* Canvas, TCoordinateTransformator* Transformator, bool SelectedOnly, bool PaintDeselected,
             bool Smooth, uint8_t SmoothFactor);
  // Nothing for a nil canvas or transformator. The painting switches hold
  // for this call only, also when the painting raises.
  void PaintWithFilter(QPainter* Canvas, TCoordinateTransformator* Transformator,
                       TLayerVisibleFilterFunc LayerFilter, void* FilterParam, bool SelectedOnly,
                       bool PaintDeselected, bool Smooth, uint8_t SmoothFactor);
  // The switches the page drawing reads.
  bool UpdateContentSelectedOnly() const { return FUpdateContentSelectedOnly; }
  bool UpdatePaintDeselected() const { return FUpdatePaintDeselected; }
  TLayerVisibleFilterFunc UpdateLayerVisibleFilter() const { return FUpdateLayerVisibleFilter; }
  void* UpdateLayerFilterParam() const { return FUpdateLayerFilterParam; }

  // --- Settings
  // A preview: adding layers shows no failure box.
  bool PreviewLoadMode() const { return FPreviewLoadMode; }
  void SetPreviewLoadMode(bool Value) { FPreviewLoadMode = Value; }
  // Children are drawn from the last to the first; nothing sets it here.
  bool ReverseLayerOrder() const { return FReverseLayerOrder; }
  void SetReverseLayerOrder(bool Value) { FReverseLayerOrder = Value; }

  // --- Events
  TActivePageChangeEvent OnActivePageChange;
  TCompositionLayerDrawEvent OnAfterLayerDraw;
  TCompositionLayerDrawEvent OnBeforeLayerDraw;
  // Fired by a page that added a layer from a file.
  TCompositionNotifyEvent OnChange;
  TLayerEvent OnLayerAdded;
  TLayerDrawFilterEvent OnLayerDrawFilter;
  TLayerPersistEvent OnLayerLoaded;
  TLayerPersistEvent OnLayerSaved;
  TLayerEvent OnLayerRemoved;

 private:
  // The pages and assemblies of ReadProperties, into an empty page list.
  void ReadPages(TPropertyStream* Stream);
  // Takes the page out of the list without freeing it.
  std::unique_ptr<TCompositionPage> ExtractPage(int32_t Index);
  void CheckSupportsPages() const;

  std::vector<std::unique_ptr<TCompositionPage>> FPages;
  int32_t FActivePageIndex = 0;
  int32_t FCurSeqID = 1;
  std::unique_ptr<TCompositionModelFlatTransformator> FModelFlat;
  bool FUpdateContentSelectedOnly = false;
  bool FUpdatePaintDeselected = false;
  TLayerVisibleFilterFunc FUpdateLayerVisibleFilter = nullptr;
  void* FUpdateLayerFilterParam = nullptr;
  bool FPreviewLoadMode = false;
  bool FReverseLayerOrder = false;
};

// The composition's texts.
namespace layered_composition_texts {
inline const char* const kAddPage = "Добавление листа";
inline const char* const kDeletePage = "Удаление листа";
inline const char* const kMovePage = "Перемещение листа";
inline const char* const kPagesNotSupported = "Добавление страниц в композицию не поддерживается";
inline const char* const kPageDeletionNotSupported = "Удаление страниц композиции не поддерживается";
inline const char* const kCannotDeleteOnlyPage = "Удалить единственную страницу композиции нельзя";
}  // namespace layered_composition_texts

}  // namespace tavex
