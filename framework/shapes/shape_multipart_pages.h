#pragma once
// Property pages of polylines and polygons: summary values, contours,
// vertices and the segment leaving each vertex, built and applied through
// IShapeMultipartPropertiesSupport so the same pages serve a shape reached
// by an identifier. The window is the controls' IContainer: flashing needs
// no more; the verbs that track on the map (a new contour drawn, a vertex
// pointed at) are offered when it also answers ITrackingContainer.

#include <cstdint>
#include <functional>

#include "framework/figures/figure_gui.h"

namespace tavex {

class IContainer;
class TShapeMultipart;

class IShapeMultipartPropertiesSupport {
 public:
  static constexpr TGUID IID = "{754280F7-9A40-4E39-8DB3-0BE60D89D6A8}"_guid;
  virtual ~IShapeMultipartPropertiesSupport() = default;
  // Temporary: the caller frees the figure after use.
  virtual TFigure* GetFigure(int32_t FigureId, bool& Temporary) = 0;
  virtual IContainer* GetContainer() = 0;
  virtual void PrepareFigure(int32_t FigureId) = 0;
  virtual void BeginUpdate(const QString& UndoCaption) = 0;
  virtual void EndUpdate() = 0;
  virtual void RollbackAfterUpdated() = 0;
  virtual void NotifyTracking(bool Active) = 0;
};

// Row ids of the pages, drawn with NewPropertyId at start-up.
int32_t ShapePagesGeometry();
int32_t ShapePagesInfo();
int32_t ShapePagesLength();
int32_t ShapePagesSquare();
int32_t ShapePagesParts();
int32_t ShapePagesPartNumber();
int32_t ShapePagesPart();
int32_t ShapePagesPointNumber();
int32_t ShapePagesPoint();
int32_t ShapePagesSegmentLength();
int32_t ShapePagesDirection();
int32_t ShapePagesDirAngle();
int32_t ShapePagesTurn();

using TShapePointSelectedFunc = std::function<bool(int32_t Part, int32_t Point)>;

// The whole pages under a main row "Геометрия"; every row disabled when
// ReadOnly. Contour and vertex contents are added at once.
void AddShapeMultipartProperties(IShapeMultipartPropertiesSupport& Support, TProperties& Properties, bool ReadOnly,
                                 int32_t FigureId, int32_t AdjustBase,
                                 const TShapePointSelectedFunc& PointSelected = nullptr);
// Fills a contour row ("Контуры" or "Контур №"); false for other rows.
bool AddShapePartProperties(IShapeMultipartPropertiesSupport& Support, TProperty& PartRow, bool ReadOnly,
                            int32_t FigureId, int32_t AdjustBase,
                            const TShapePointSelectedFunc& PointSelected = nullptr);
// Adds the segment rows under a vertex row; false for other rows.
bool AddShapePointProperties(IShapeMultipartPropertiesSupport& Support, TProperty& PointRow, int32_t FigureId);
// Applies an edited row; false when it is none of the pages'. Part and point
// counts outside their range (up to 1000) raise EShapeError before anything changes.
bool SetShapeMultipartProperty(IShapeMultipartPropertiesSupport& Support, TProperty& Prop);

class TShapeMultipartGui : public TFigureGui, public IShapeMultipartPropertiesSupport {
  TAVEX_FIGURE_GUI_CLASS(TShapeMultipartGui)

 public:
  explicit TShapeMultipartGui(TFigure* AFigure) : TFigureGui(AFigure) {}
  // Borrowed; set by the shape before each build.
  IContainer* Container() const { return FContainer; }
  void SetContainer(IContainer* Value) { FContainer = Value; }

  void GetProperties(TProperties* Properties, bool MultiSelection) override;
  void SetProperty(TProperty* Prop, bool StateClicked) override;
  // True when the last SetProperty applied the row.
  bool LastApplied() const { return FLastApplied; }

  TFigure* GetFigure(int32_t FigureId, bool& Temporary) override;
  IContainer* GetContainer() override { return FContainer; }
  void PrepareFigure(int32_t FigureId) override { (void)FigureId; }
  void BeginUpdate(const QString& UndoCaption) override { TFigureGui::BeginUpdate(UndoCaption); }
  void EndUpdate() override { TFigureGui::EndUpdate(); }
  void RollbackAfterUpdated() override { TFigureGui::RollbackAfterUpdated(); }
  void NotifyTracking(bool Active) override { TFigureGui::NotifyTracking(Active); }

 private:
  IContainer* FContainer = nullptr;
  bool FLastApplied = false;
};

}  // namespace tavex
