#pragma once
// A host layer in the framework's map window: a shape figure per feature
// of the layer (points, lines and areas together), kept in line with the
// features as they are edited, and drawn by the host's renderer as the
// host has always drawn them: colour, switching state, text, mark,
// selection.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QPointF>
#include <QPolygonF>
#include <QVector>
#include <unordered_map>
#include <vector>

#include "framework/vectors/renderers.h"
#include "framework/vectors/shape_figures_layer.h"
#include "host/window/feature_style.h"
#include "platform/automation/unknown.h"

namespace tavex::host {

class THostFeature;
class THostLayer;
class THostLayerData;

// How far, in pixels, a host figure's drawing reaches beyond its vertices:
// symbols and marks all round; a text label further, to the right (as far
// as the layer's widest label, see THostFeatureLayer::LabelReach).
inline constexpr int kHostFigureSlack = 40;

// The font of the figures' labels at a size factor (1 on the screen).
QFont HostLabelFont(double k = 1);
// Where a label is drawn: the baseline's start right of the figure's device
// bounds, and the rectangle the text covers.
QPointF HostLabelOrigin(const QRectF& FigureBounds, double k = 1);
QRectF HostLabelRect(const QRectF& FigureBounds, const QString& Text, double k = 1);
// The label's rectangle as drawn in View (the picture's area): where
// HostLabelRect puts it, else on the figure's other side or shifted in, so
// that the label of a figure in sight is never cut by the picture's edge.
QRectF HostPlaceLabel(const QRectF& FigureBounds, const QString& Text, const QRectF& View, double k = 1);
// The cells of the labels' walk (64 pixels a side) the segments of Line
// enter within View and a cell about it, a unit each: the work of keeping
// labels off Line, which its figure is charged before it is queued.
int64_t HostLabelCellWork(const QRectF& View, const QPolygonF& Line);

class THostFeatureLayer : public TShapeFiguresLayer {
  TAVEX_COMPOSITION_LAYER_CLASS()

 public:
  THostFeatureLayer(TCompositionPage* APage, TFolderLayer* AParent);
  ~THostFeatureLayer() override;

  // The features of Layer become the figures; Base is the colour they fall
  // back to.
  void Bind(const ComPtr<THostLayer>& Layer, const QColor& Base);
  THostLayer* HostLayer() const { return FLayer.get(); }
  const QColor& BaseColor() const { return FBase; }
  // The colour the user chose for the layer's figures in its settings
  // (stored in a map composition); invalid when the layer takes the one of
  // its place in the map. Setting it redraws the figures in it.
  const QColor& OwnColor() const { return FOwnColor; }
  void SetOwnColor(const QColor& Color);
  // Brings the figures in line with the features: features added or gone,
  // moved vertices, the layer's and the features' visibility, selection and
  // look (colour, switching state, text, mark).
  // The model rectangles whose picture changed are added to Changed (old
  // and new place of a moved figure); false when nothing changed.
  bool Sync(std::vector<TModelRect>* Changed = nullptr);
  THostFeature* FeatureOf(TFigure* Figure) const;
  TShapeFigure* FigureOf(THostFeature* Feature) const;
  // How the figure's feature looked at the last Sync; null for a figure
  // that is not the layer's.
  const THostFeatureStyle* StyleOf(TFigure* Figure) const;
  // How far right of its figure, in pixels on the screen, the widest label
  // the layer has shown reaches (at least the figures' slack).
  int LabelReach() const { return FLabelReach; }
  // Where the figure's label was drawn last, in the picture's pixels; empty
  // before it is drawn. The renderer notes it as it draws.
  QRectF LabelRectOf(TFigure* Figure) const;
  // Takes the place for the figure's label unless a label drawn already in
  // this picture covers it (the label is then left out): on a map of many
  // figures each label stands by its own figure, none over another.
  bool TakeLabelPlace(TFigure* Figure, const QRectF& Rect);
  // The renderer hands the label of each figure it draws here, with the
  // figure's device rectangle as T (the layer's transformator) maps it;
  // they are drawn once every layer's figures are (UpdateContentLabels, at
  // the end of the composition's picture), so no later figure covers them.
  // A line's or an area's label goes by a point of its own device Outline
  // (empty for a point figure): on the side of it away from every other
  // line of the picture's host layers, or it is left out.
  void QueueLabel(TFigure* Figure, const QRectF& FigureBounds, TCoordinateTransformator* T, const QString& Text,
                  double k, const QPolygonF& Outline = QPolygonF());
  // Draws the queued labels on Canvas, whose device T (the picture's flat
  // transformator) maps: each whole inside what the picture shows, moved
  // there or left out, and left out where a label drawn already stands.
  // What is shown is the visible extent of the window drawing the picture
  // (not the larger image behind it: a part drawn again draws its piece of
  // each label standing across its edge); without a window, T's device
  // rectangle. The queue is emptied.
  void UpdateContentLabels(QPainter* Canvas, TCoordinateTransformator* T) override;
  void UpdateContentFigures(QPainter* Canvas, TCompositionCache* Cache, TCoordinateTransformator* T,
                            uint32_t TimeOverTick, bool Flag1, bool Flag2, int32_t& CurrentUpdateFigure,
                            int32_t& CurrentDefId, int32_t& CurrentRenderer, bool& UpdateFinished) override;

  // --- Stored in a map composition
  // The layer file that holds the layer (or the group it is in) and where
  // in that file's tree it is: child indexes joined by "/", empty for the
  // file's own layer. The layer takes a use of Client of its own.
  void SetLayerFile(TDataClient* Client, const QString& Path);
  const QString& LayerPath() const { return FPath; }
  // The data of the layer's file; null when it has none.
  THostLayerData* LayerFileData() const;
  // The settings of a vector layer, then the reference to the layer file.
  void SaveTo(TPropertyStream* Stream) override;
  // Opens the layer file (the user looks for it when it is missing) and
  // takes its layer, unbound until the window binds it. A layer whose file
  // is not had raises, and the folder leaves it out; the scope of the
  // loading lists it.
  void LoadFrom(TPropertyStream* Stream, TCompositionErrorMode& ErrorMode) override;

  // The layer's records for the data grid: the whole layer (DefIDLayer)
  // or one kind, with the feature's fields after the standard figure
  // fields (only the figure's caption of those shown).
  TFigureListRef GetDefIDFigures(int32_t DefID) override;
  void CreateDatasetFields(TLayerDataset& Dataset, int32_t DefID) override;
  bool GetStandardFieldValue(int32_t Field, TFigure* Figure, QVariant* Value) override;
  // A value typed into the layer table: the feature's field takes it (and
  // the layer is to be saved); false for a field the object's card owns.
  bool SetStandardFieldValue(int32_t Field, TFigure* Figure, const QVariant& Value) override;
  // A kind of figures is named by its shape in the legend: the layer's own
  // name is already the node above it.
  QString GetDefIDText(int32_t DefID) override;

 private:
  ComPtr<THostLayer> FLayer;
  QString FPath;
  QColor FBase;
  QColor FOwnColor;
  int FLabelReach = kHostFigureSlack;
  void ReachLabel(const QString& Text);
  // A feature's figure, with what its picture was made from at the last
  // Sync: its vertices (shared with the feature until it changes them) and
  // its look.
  struct TEntry {
    ComPtr<THostFeature> Feature;
    TShapeFigure* Figure = nullptr;
    QVector<QPointF> Points;
    THostFeatureStyle Style;
  };
  // Figures made for features not yet shown: one pass makes them all, and
  // the R-tree is packed over them at once.
  void AddFigures(const std::vector<ComPtr<THostFeature>>& Features, std::vector<TModelRect>* Changed);
  std::unordered_map<THostFeature*, TEntry> FEntries;
  std::unordered_map<TFigure*, TEntry*> FByFigure;
  std::unordered_map<TFigure*, QRectF> FLabelRects;
  struct TQueuedLabel {
    TFigure* Figure;
    TFlatPoint TopLeft, BottomRight;  // the figure's device rectangle in flat units
    QString Text;
    double K;
    std::vector<TFlatPoint> Outline;  // a line's or an area's vertices in flat units
  };
  std::vector<TQueuedLabel> FQueuedLabels;
  // The labels of the picture already drawn: their outlines still keep the
  // labels of the host layers drawn after this one off these lines.
  std::vector<TQueuedLabel> FDoneLabels;
  // A place covered by a label drawn in this picture by this layer.
  bool LabelCovered(const QRectF& Rect) const;
  // The host layers of this layer's page (their labels and lines are one
  // picture's).
  std::vector<THostFeatureLayer*> PageHostLayers() const;
  // The labels drawn in the picture, by cells of kLabelCell pixels, so that
  // a new label is compared with its neighbours only.
  std::unordered_map<int64_t, std::vector<QRectF>> FLabelCells;
  void AddLabelCells(const QRectF& Rect);
};

// Draws the figures of a host layer; registered at the host's start.
class THostFeatureRenderer : public TRenderer {
  TAVEX_RENDERER_CLASS()

 public:
  explicit THostFeatureRenderer(TRenderers* AOwner) : TRenderer(AOwner) {}
  static QString Description();
  double GetDrawSlack() override { return kHostFigureSlack; }
  double GetDrawReach() override;
  void RenderPoint(TFigure* Point) override;
  void RenderPolyline(TFigure* Polyline) override;
  void RenderPolygon(TFigure* Polygon) override;

 private:
  // The figure's outline drawn, then its text and mark; Shape: 1 point, 3
  // line, 5 area.
  void Render(TFigure* Figure, int Shape);
};

// Registers the host's renderer once.
void RegisterHostFeatureRenderer();
// Registers the host's layer class once, so that compositions can hold it.
void RegisterHostFeatureLayerClass();

}  // namespace tavex::host
