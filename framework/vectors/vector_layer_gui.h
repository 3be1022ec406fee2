#pragma once
// The user-interface companion of a vector layer: figure verbs, the figure
// types that can be drawn and the placing of a new figure. Every operation
// answers a neutral value here; concrete layers bind companions that
// override them. A companion that can copy and paste figures also answers
// IVectorLayerClipboard.

#include "core/text/text_helpers.h"
#include "framework/compositions/layer_gui.h"
#include "platform/automation/unknown.h"

class QPainter;

namespace tavex {

class TFigure;
class TVectorLayer;

// The vector editing window, as the companion sees it.
class IVectorEditWindow;

class IVectorLayerClipboard : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{2F1661F7-5AA7-41E4-8B87-65C6B0991202}"_guid;
  virtual bool CanPaste() = 0;
  virtual bool CopyToClipboard() = 0;
  virtual bool PasteFromClipboard(IVectorEditWindow* Container) = 0;
};

// The figure kinds the window's tracking draws with; the companion names
// one per figure type (tfPolyline of the map window here).
using TTrackFigureCode = uint8_t;

class TVectorLayerGui : public TCompositionLayerGui {
  TAVEX_COMPOSITION_LAYER_GUI_CLASS()

 public:
  using TCompositionLayerGui::TCompositionLayerGui;

  TVectorLayer* VectorLayer() const;

  virtual bool DblClickAction(IVectorEditWindow* Container, TFigure* Figure, TModelPoint& Pos);
  virtual int32_t GetFigureVerbCount(TFigure* Figure);
  virtual TMenuVerb GetFigureVerb(IVectorEditWindow* Container, TFigure* Figure, int32_t VerbIndex, TModelPoint& Pos);
  virtual void ExecuteFigureVerb(IVectorEditWindow* Container, TFigure* Figure, int32_t VerbIndex, TModelPoint& Pos);
  // Whether the companion answers IVectorLayerClipboard.
  bool SupportsClipboard() { return Clipboard() != nullptr; }
  // The companion's IVectorLayerClipboard; nil when it has none.
  IVectorLayerClipboard* Clipboard();
  virtual int32_t GetFigureGroupCount() { return 0; }
  virtual int32_t GetFigureTypeCount(int32_t Group) { return (void)Group, 0; }
  virtual QString GetFigureGroupName(int32_t Group) { return (void)Group, QString(); }
  virtual TImageIndex GetFigureGroupImageIndex(int32_t Group) { return (void)Group, -1; }
  virtual QString GetFigureTypeName(int32_t Group, int32_t Index) { return (void)Group, (void)Index, QString(); }
  virtual int32_t GetFigureTypeDefID(int32_t Group, int32_t Index) { return (void)Group, (void)Index, -1; }
  virtual void DrawFigureTypeExample(QPainter* Canvas, TRect& Rect, int32_t Group, int32_t Index) {
    (void)Canvas, (void)Rect, (void)Group, (void)Index;
  }
  // tfPolyline.
  virtual TTrackFigureCode GetTrackFigureType(int32_t Group, int32_t Index);
  virtual void StartPlacing(IVectorEditWindow* Container, int32_t Group, int32_t Index, TFigure*& Figure) {
    (void)Container, (void)Group, (void)Index, (void)Figure;
  }
  virtual void PlacingFigure(IVectorEditWindow* Container, TFigure* Figure, TModelPoint& Pos) {
    (void)Container, (void)Figure, (void)Pos;
  }
  virtual void AbortPlacing(IVectorEditWindow* Container, TFigure* Figure) { (void)Container, (void)Figure; }
  // After the user finished drawing a new figure: its renderer data is
  // worked out and a layer whose figures were all visible becomes partly
  // visible.
  virtual void PlaceFigure(IVectorEditWindow* Container, int32_t Group, int32_t Index, TFigure*& Figure);
  virtual int16_t GetFigurePlacingCursor(IVectorEditWindow* Container, TModelPoint& Pos, int32_t Group,
                                         int32_t Index) {
    (void)Container, (void)Pos, (void)Group, (void)Index;
    return 0;
  }
};

// Binds TVectorLayerGui to TVectorLayer at start-up.
void RegisterVectorLayerProcedures();
// The two procedures it registers.
void StartVectorLayers();
void StopVectorLayers();

}  // namespace tavex
