#pragma once
// A drawing surface in model coordinates on a Qt paint device (an image, a
// pixmap, a printer, or a widget inside its paint event), in one of two
// modes with one set of operations: smGdi draws with integer device points
// and no antialiasing, smGdiPlus with antialiasing and float points that lie
// on whole pixels. The base maps a point to the device by rounding it;
// descendants may map otherwise. Device points pass through two grow-only
// buffers, so repeated drawing allocates only for a larger figure.
//
// The automation object (ICustomSurface) takes point arrays as variant
// arrays of alternating X, Y and never hands out an address.

#include <QPointF>
#include <QString>
#include <memory>
#include <span>
#include <vector>

#include "core/comobjects/com_auto_object.h"
#include "core/geometry/records.h"
#include "platform/automation/dispatch.h"

class QPainter;
class QPaintDevice;
class QWidget;
class QPen;
class QBrush;
class QFont;
class QPainterPath;

namespace tavex {

TAVEX_EXCEPTION(ESurfaceException, Exception);

enum TSurfaceMode : uint8_t { smNone, smGdi, smGdiPlus };

// The platform's pen and brush styles, numbered as scripts pass them.
enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle : uint8_t { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
// Line caps of smGdiPlus pens.
enum TSurfaceLineCap : uint8_t { slcFlat = 0, slcSquare = 1, slcRound = 2, slcTriangle = 3 };

class ICustomSurface;
class TCCustomSurface;

class TModelSurface {
 public:
  TModelSurface();
  virtual ~TModelSurface();
  TModelSurface(const TModelSurface&) = delete;
  TModelSurface& operator=(const TModelSurface&) = delete;

  // Detach first; a null device raises "Параметр ADC не задан". A widget is
  // painted only while its paint event runs: attach it there.
  void AttachDC(QPaintDevice* ADC, bool AGdiPlusMode);
  void AttachWindow(QWidget* AWnd, bool AGdiPlusMode);
  // Ends the painting (the device then holds what was drawn) and frees the tools.
  void Detach();

  TSurfaceMode Mode() const { return FMode; }
  // Frees the tools of the old mode; the device stays attached.
  void SetMode(TSurfaceMode Value);
  // smGdi only.
  QPaintDevice* DC();
  QPaintDevice* RawDC() const { return FDC; }
  // The painter of smGdi, made on first use.
  QPainter* Canvas();
  // The painter of smGdiPlus, made on first use with its default tools.
  QPainter* Graphics();
  // The automation object, made on first read.
  virtual ComPtr<ICustomSurface> Com();

  // (Round(X), Round(Y)), halves to even.
  virtual TPoint PointToDevice(const TDoublePoint& Point);
  // DevicePoints holds at least as many entries as Points.
  virtual void PointsToDevice(std::span<const TDoublePoint> Points, std::span<TPoint> DevicePoints);

  // The buffers, grown to at least PointNumber entries and never shrunk.
  std::span<TPoint> NeedDevicePoints(int32_t PointNumber);
  std::span<QPointF> NeedDevicePointsF(int32_t PointNumber);

  void PenSelect(TColor AColor, TPenStyle Style, double Width, TSurfaceLineCap LineCap = slcRound);
  void BrushSelect(TColor AColor, TBrushStyle Style);
  void FontSelect(const QString& FontName, double Size, uint8_t Style);

  void DrawLine(double X1, double Y1, double X2, double Y2);
  void DrawPolyline(std::span<const TDoublePoint> Points);
  // Whole cubic segments: the first point, then three per segment; fewer
  // than four points draw nothing.
  void DrawBeziers(std::span<const TDoublePoint> Points);
  void DrawPolygon(std::span<const TDoublePoint> Points);
  void FillPolygon(std::span<const TDoublePoint> Points);
  // Each part with a point is a closed ring; alternate fill.
  void DrawPolypolygon(const std::vector<TModelPointDynArray>& Parts);
  void FillPolypolygon(const std::vector<TModelPointDynArray>& Parts);
  // The corners (Xmin, Ymax), (Xmax, Ymax), (Xmax, Ymin), (Xmin, Ymin) as given.
  void DrawRectangle(const TDoubleRect& Rect);
  void FillRectangle(const TDoubleRect& Rect);
  void DrawEllipse(const TDoubleRect& Rect);
  void FillEllipse(const TDoubleRect& Rect);
  // The arc of the ellipse in Rect, counter-clockwise on the device from the
  // ray to StartArc to the ray to EndArc; a whole ellipse when they coincide.
  void DrawArc(const TDoubleRect& Rect, const TDoublePoint& StartArc, const TDoublePoint& EndArc);
  // The text's top left corner at Point, in the brush colour.
  void DrawText(const TDoublePoint& Point, const QString& Text);
  void TextExtent(const QString& Text, double& AWidth, double& AHeight);

  // The handle of the attached device in the automation handle table
  // (0 when none), for scripts that attach other surfaces to it.
  uint32_t DCHandle();

 private:
  friend class TCCustomSurface;
  void RequireAttached() const;
  void FreeTools();
  void SetDevice(QPaintDevice* Device);
  // The device points of Points, in the integer or the float buffer.
  std::span<TPoint> ToDevice(std::span<const TDoublePoint> Points);
  std::span<QPointF> ToDeviceF(std::span<const TDoublePoint> Points);
  QPainterPath BezierPath(std::span<const TDoublePoint> Points, bool Float);
  QPainterPath PolypolygonPath(const std::vector<TModelPointDynArray>& Parts, bool Float);
  QPainterPath ArcPath(const TDoubleRect& Rect, const TDoublePoint& StartArc, const TDoublePoint& EndArc);
  // smGdiPlus: fill with the brush if any, then outline with the pen if any.
  void GPPaint(const QPainterPath& Path, bool Fill);
  // smGdi: the path with the canvas pen, and its brush when Fill.
  void GdiPaint(const QPainterPath& Path, bool Fill);

  QPaintDevice* FDC = nullptr;
  QWidget* FWnd = nullptr;
  TSurfaceMode FMode = smNone;
  std::unique_ptr<QPainter> FCanvas;
  std::unique_ptr<QPainter> FGPGraphics;
  std::unique_ptr<QPen> FGPPen;
  std::unique_ptr<QBrush> FGPBrush;
  std::unique_ptr<QFont> FGPFont;
  TPointDynArray FPoints;
  std::vector<QPointF> FPointsF;
  TCCustomSurface* FCom = nullptr;
  uint32_t FDCHandle = 0;
};

// Members through which scripts draw; point arrays are variant arrays of
// alternating X, Y, and a Count takes that many of their points.
#define TAVEX_ICUSTOMSURFACE_MEMBERS(M)                                                                  \
  M(METHOD, 0, 1, std::vector<int32_t>, NeedDevicePoints, (int32_t PointNumber))                        \
  M(METHOD, 1, 2, std::vector<int32_t>, PointToDevice, (double X, double Y))                            \
  M(METHOD, 2, 3, std::vector<int32_t>, PointsToDevice, (const TVariant& Points, int32_t PointNumber))  \
  M(GET, 3, 4, uint32_t, DC, ())                                                                        \
  M(GET, 4, 5, int32_t, Canvas, ())                                                                     \
  M(GET, 5, 6, int32_t, Graphics, ())                                                                   \
  M(METHOD, 6, 7, void, PenSelect, (int32_t Color, double Width, int32_t Style))                        \
  M(METHOD, 7, 8, void, BrushSelect, (int32_t Color, int32_t Style))                                    \
  M(METHOD, 8, 9, void, FontSelect, (const QString& Name, double Size, int32_t Style))                  \
  M(METHOD, 9, 10, void, DrawLine, (double X1, double Y1, double X2, double Y2))                        \
  M(METHOD, 10, 11, void, DrawPolylineArray, (const TVariant& Points))                                  \
  M(METHOD, 11, 12, void, DrawPolyline, (const TVariant& Points, int32_t Count))                        \
  M(METHOD, 12, 13, void, DrawBeziersArray, (const TVariant& Points))                                   \
  M(METHOD, 13, 14, void, DrawBeziers, (const TVariant& Points, int32_t Count))                         \
  M(METHOD, 14, 15, void, DrawArc,                                                                      \
    (double X1, double Y1, double X2, double Y2, double StartX, double StartY, double EndX, double EndY)) \
  M(METHOD, 15, 16, void, DrawPolygonArray, (const TVariant& Points))                                   \
  M(METHOD, 16, 17, void, DrawPolygon, (const TVariant& Points, int32_t Count))                         \
  M(METHOD, 17, 18, void, DrawRectangle, (double X1, double Y1, double X2, double Y2))                  \
  M(METHOD, 18, 19, void, DrawEllipse, (double X1, double Y1, double X2, double Y2))                    \
  M(METHOD, 19, 20, void, FillPolygonArray, (const TVariant& Points))                                   \
  M(METHOD, 20, 21, void, FillPolygon, (const TVariant& Points, int32_t Count))                         \
  M(METHOD, 21, 22, void, FillRectangle, (double X1, double Y1, double X2, double Y2))                  \
  M(METHOD, 22, 23, void, FillEllipse, (double X1, double Y1, double X2, double Y2))                    \
  M(METHOD, 23, 24, void, DrawText, (double X, double Y, const QString& Text))

class ICustomSurface : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60120005-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ICustomSurface, TAVEX_ICUSTOMSURFACE_MEMBERS)
};

// The device and window handles are those of the automation handle table.
#define TAVEX_IMODELSURFACE_MEMBERS(M)                              \
  M(GET, 24, 25, int32_t, Mode, ())                                 \
  M(METHOD, 25, 26, void, AttachDC, (uint32_t DC, bool GdiPlus))    \
  M(METHOD, 26, 27, void, AttachWindow, (uint32_t Wnd, bool GdiPlus))

class IModelSurface : public virtual ICustomSurface {
 public:
  static constexpr TGUID IID = "{60120007-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IModelSurface, TAVEX_IMODELSURFACE_MEMBERS)
};

class TCCustomSurface : public TComAutoObject, public virtual ICustomSurface {
 public:
  // The surface is not owned; without one, Initialize makes one and owns it.
  explicit TCCustomSurface(TModelSurface* ASurface = nullptr) : FSurface(ASurface) {}
  ~TCCustomSurface() override;
  void Initialize() override;

  // Nil once the surface is gone; the members then fail.
  TModelSurface* Surface() const { return FSurface; }
  void SetSurface(TModelSurface* Value) { FSurface = Value; }

  std::vector<int32_t> NeedDevicePoints(int32_t PointNumber) override;
  std::vector<int32_t> PointToDevice(double X, double Y) override;
  std::vector<int32_t> PointsToDevice(const TVariant& Points, int32_t PointNumber) override;
  uint32_t DC() override;
  // No address crosses the interface: after the mode check these answer 0.
  int32_t Canvas() override;
  int32_t Graphics() override;
  void PenSelect(int32_t Color, double Width, int32_t Style) override;
  void BrushSelect(int32_t Color, int32_t Style) override;
  void FontSelect(const QString& Name, double Size, int32_t Style) override;
  void DrawLine(double X1, double Y1, double X2, double Y2) override;
  void DrawPolylineArray(const TVariant& Points) override;
  void DrawPolyline(const TVariant& Points, int32_t Count) override;
  void DrawBeziersArray(const TVariant& Points) override;
  void DrawBeziers(const TVariant& Points, int32_t Count) override;
  void DrawArc(double X1, double Y1, double X2, double Y2, double StartX, double StartY, double EndX,
               double EndY) override;
  void DrawPolygonArray(const TVariant& Points) override;
  void DrawPolygon(const TVariant& Points, int32_t Count) override;
  void DrawRectangle(double X1, double Y1, double X2, double Y2) override;
  void DrawEllipse(double X1, double Y1, double X2, double Y2) override;
  void FillPolygonArray(const TVariant& Points) override;
  void FillPolygon(const TVariant& Points, int32_t Count) override;
  void FillRectangle(double X1, double Y1, double X2, double Y2) override;
  void FillEllipse(double X1, double Y1, double X2, double Y2) override;
  void DrawText(double X, double Y, const QString& Text) override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  // The surface, or the error of a surface that is gone.
  TModelSurface& Required() const;

 private:
  friend class TModelSurface;
  TModelSurface* FSurface;
  bool FSurfaceOwn = false;
};

class TCModelSurface : public TCCustomSurface, public IModelSurface {
 public:
  using TCCustomSurface::TCCustomSurface;
  int32_t Mode() override;
  void AttachDC(uint32_t DC, bool GdiPlus) override;
  void AttachWindow(uint32_t Wnd, bool GdiPlus) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

}  // namespace tavex
