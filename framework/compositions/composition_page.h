#pragma once
// A page (sheet) of a layered composition: one layer tree under a root
// folder, the page's assemblies, a caption, and optionally a back page of
// the same composition that is drawn underneath it. The page searches and
// walks its tree, keeps the active layer, adds layers from files, stores
// itself, and draws its layers in time-limited steps, compositing
// transparent layers through an off-screen image.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry/records.h"
#include "framework/compositions/composition_base.h"
#include "framework/compositions/composition_cache.h"
#include "platform/automation/guid.h"

class QImage;
class QPainter;

namespace tavex {

class TAssembly;
class TCompositionLayer;
class TCompositionPaintTransformator;
class TCoordinateTransformator;
class TFolderLayer;
class TLayeredComposition;
class TProjection;
class TPropertyStream;
class TRootLayer;

// What loading does with a layer that cannot be read (composition_layer.h).
enum TCompositionErrorMode : uint8_t;
// The class reference of layers (composition_layer.h).
struct TCompositionLayerClassDesc;
using TCompositionLayerClass = const TCompositionLayerClassDesc*;

// The callbacks of the tree walks.
using TLayerProc = void (*)(TCompositionLayer* Layer, void* Data);
using TLayerFunc = bool (*)(TCompositionLayer* Layer, void* Data);

// The continuation of UpdateFullContent: whether the back page is done and
// the drawing state of the part being drawn (the back page or this page).
class TCompositionPageUpdateData : public TObject {
 public:
  TCompositionPageUpdateData* it() { return this; }

  bool FBackPageDrawed = false;
  bool FCurrentUpdateStarted = false;
  std::unique_ptr<TObject> FCurrentUpdateData;
};

// The continuation of UpdateSelfContent: the layers still to draw (drawn
// from the end of the list), whether the last one has started, its own
// continuation, the off-screen image of a transparent layer and the paint
// transformator of the pass.
class TCompositionDrawData : public TObject {
 public:
  TCompositionDrawData();
  ~TCompositionDrawData() override;
  TCompositionDrawData(const TCompositionDrawData&) = delete;
  TCompositionDrawData& operator=(const TCompositionDrawData&) = delete;

  TCompositionDrawData* it() { return this; }

  // Ends the painter of the off-screen image and frees the image.
  void FreeLayerContent();

  std::vector<TCompositionLayer*> FLayers;
  bool FLayerDrawStarted = false;
  std::unique_ptr<QImage> FLayerContent;
  // The painter on FLayerContent while a transparent layer draws into it;
  // it lives across drawing steps, as the layer's canvas does.
  std::unique_ptr<QPainter> FLayerCanvas;
  std::unique_ptr<TObject> FLayerData;
  std::unique_ptr<TCompositionPaintTransformator> FTransformator;
};

class TCompositionPage : public TCompositionUpdatableObject {
 public:
  explicit TCompositionPage(TLayeredComposition* AComposition);
  // Frees the assemblies, then the root folder with the whole tree.
  ~TCompositionPage() override;

  // The default caption of a page.
  static QString DefaultCaption();

  // --- Properties
  TFolderLayer* Layers() const;
  TRootLayer* RootLayer() const { return FLayers.get(); }
  TCompositionLayer* ActiveLayer() const { return FActiveLayer; }
  // Only nil or a layer below this page's root; anything else is ignored.
  void SetActiveLayer(TCompositionLayer* Value);
  int32_t AssemblyCount() const { return int32_t(FAssemblies.size()); }
  TAssembly* Assemblies(int32_t Index) const;
  const TGUID& BackPageID() const { return FBackPageID; }
  // An identity that names no page, the page itself or a page whose back
  // chain leads here becomes the null identity.
  void SetBackPageID(const TGUID& Value);
  TCompositionPage* BackPage() const;
  void SetBackPage(TCompositionPage* Value);
  TProjection* Projection() const;
  // The root keeps a copy.
  void SetProjection(TProjection* Value);
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  const TGUID& Id() const { return FId; }
  void SetId(const TGUID& Value) { FId = Value; }
  // Position in the composition's page list; -1 when not listed.
  int32_t Index() const;
  bool Modified() const { return FModified; }
  void SetModified(bool Value);
  // Clears the flag without a change report (the composition, once it is
  // saved).
  void ClearModifiedField();
  TLayeredComposition* Composition() const { return FComposition; }

  // --- Overrides of the change model
  TUndoManager* GetUndoManager() override;
  void ProcessChanges(TCompositionChanges& Changes) override;

  // --- Drawing, one step of the protocol of composition_cache.h
  // The back page (when any), then this page.
  virtual void UpdateFullContent(QPainter* ACanvas, TCompositionCache* Cache, TCoordinateTransformator* FlatTransformator,
                                 TDrawPhase DrawPhase, uint32_t TimeOverTick, std::unique_ptr<TObject>& UpdateData,
                                 bool& UpdateFinished);
  // This page's own layers.
  virtual void UpdateSelfContent(QPainter* ACanvas, TCompositionCache* Cache, TCoordinateTransformator* FlatTransformator,
                                 TDrawPhase DrawPhase, uint32_t TimeOverTick, std::unique_ptr<TObject>& UpdateData,
                                 bool& UpdateFinished);
  // Every non-folder layer below Root (nil: the page's root), depth first,
  // children in list order (reversed when the composition asks for it).
  virtual void GetLayersForDrawing(std::vector<TCompositionLayer*>& LayersForDrawing, TFolderLayer* Root,
                                   bool Printing);

  // --- Back pages and the active layer
  // False for nil, the page itself, or a page whose back chain comes back.
  bool AllowSetBackPage(TCompositionPage* NewBackPage);
  // Called by a folder before it deletes Layer: picks a neighbour (or the
  // parent) as the new active layer when Layer is the active one.
  void ActiveLayerRemoving(TCompositionLayer* Layer);

  // --- Searches and walks, in pre-order with the root excluded
  TCompositionLayer* LayerBySeqID(int32_t ASeqID);
  // Case-insensitive; ExcludingLayer and everything inside it is skipped.
  TCompositionLayer* LayerByName(const QString& AName, TCompositionLayer* ExcludingLayer = nullptr);
  TCompositionLayer* FirstLayerThat(TLayerFunc LayerFunc, void* Data);
  void ForEachLayer(TLayerProc LayerProc, void* Data);
  void ForEachLayer(const std::function<void(TCompositionLayer*)>& Proc);
  // The flat extent of the selected layers (a selected folder counts as a
  // whole); empty when none.
  TFlatRect SelectedLayersExtent();

  // --- Adding layers from files
  // LayerClass nil: the class registered for the file's extension; AParent
  // nil: the root. Raises ECompositionError for an unsupported file.
  TCompositionLayer* AddFromFile(const QString& AFileName, TCompositionLayerClass LayerClass = nullptr,
                                 TFolderLayer* AParent = nullptr);
  bool AddLayer(const QString& LayerFileName, TCompositionLayer* CurrentLayer);
  // Adds the files into CurrentLayer (a folder) or beside it; one warning
  // lists the files that failed.
  bool AddLayers(const QStringList& LayerFileNames, TCompositionLayer* CurrentLayer);

  // --- Assemblies (no undo, no change report)
  TAssembly* AddAssembly();
  void DeleteAssembly(int32_t Index);
  void MoveAssembly(int32_t FromIndex, int32_t ToIndex);

  // --- Stored form (the current directory of Stream)
  void SaveTo(TPropertyStream* Stream);
  void LoadFrom(TPropertyStream* Stream, TCompositionErrorMode& ErrorMode);

 protected:
  // Changes anywhere in the tree go to the composition.
  void NotifyOwner() override;

 private:
  // Whether the composition's first window edits Layer without its clip
  // region right now.
  bool LayerEditedUnclipped(TCompositionLayer* Layer) const;
  void DrawLayers(TCompositionDrawData& Data, QPainter* ACanvas, TCompositionCache* Cache,
                  TCoordinateTransformator* FlatTransformator, uint32_t TimeOverTick, bool& UpdateFinished);
  static void PrepareLayerContent(TCompositionDrawData& Data, QPainter* ACanvas, const TRect& R);
  static void CompositeLayerContent(TCompositionDrawData& Data, QPainter* ACanvas, const TRect& R,
                                    uint8_t Transparency);

  TGUID FId;
  TLayeredComposition* FComposition;
  QString FCaption;
  TGUID FBackPageID;
  bool FModified = false;
  TCompositionLayer* FActiveLayer = nullptr;
  std::unique_ptr<TRootLayer> FLayers;
  std::vector<std::unique_ptr<TAssembly>> FAssemblies;
  uint8_t FBackPageExpanded = 0;
};

}  // namespace tavex
