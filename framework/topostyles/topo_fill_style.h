#pragma once
// The fill style of areas: nothing, a solid background, a fill sign of the
// fill ex-font over a transparent background, or the sign over a solid
// background; the sign's size in percent and the pattern's offset in model
// units. Stored in property streams (with the keys of older versions read)
// and in a binary stream, and drawn into device polygons.

#include <QIODevice>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include "core/geometry/records.h"
#include "framework/topostyles/topo_sign_style.h"

namespace tavex {

class ITopoFillStyle;

class TCoordinateTransformator;

// The ids of the fill style's inspector rows, drawn together on first use.
// The fixed and the free background colour rows share BackColor.
struct TTopoFillPropertyIds {
  int32_t Main, SignSwitch, Group, Sign, Color, Scale, Text, Offset, BackSwitch, BackColor;
};
const TTopoFillPropertyIds& TopoFillPropertyIds();

enum TTopoFillKind : uint8_t { tfkNone, tfkSolid, tfkSign, tfkSignOverSolid };

inline constexpr int32_t TopoFillStyleVersion = 2;

class TTopoFillStyle : public TTopoSignStyle {
 public:
  TTopoFillStyle(IObjectEvents* AEvents = nullptr, IScaleProvider* AScaleProvider = nullptr);
  TAVEX_TOPO_STYLE_CLASS(TTopoFillStyle)

  TTopographicSignSet* SignSet() override { return TopographicSignSet(ExFontTypeFills); }
  // Solid, background $C0C0C0, colours black, scale 100, sign $80000000, no offset.
  void ResetDefaults() override;
  bool SetProperty(TProperty* Prop, bool StateClicked) override;
  void SaveTo(TPropertyStream& Stream, const QString& DirName) override;
  void LoadFrom(TPropertyStream& Stream, const QString& DirName) override;
  // The keys of older versions, at the stream's current level.
  void ObsoleteLoadFrom(TPropertyStream& Stream);
  void SaveToStream(QIODevice& Stream);
  // A damaged stream (a kind outside the four, too few bytes) raises the
  // read error and leaves the style as it was.
  void LoadFromStream(QIODevice& Stream);

  TTopoFillKind Kind() const { return FKind; }
  void SetKind(TTopoFillKind Value);
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor Value);
  float Scale() const { return FScale; }
  // Held to 1..10000.
  void SetScale(float Value);
  TModelPoint Offset() const { return FOffset; }
  void SetOffset(const TModelPoint& Value);
  void SetOffsetX(double Value);
  void SetOffsetY(double Value);
  bool Transparent() const { return FKind == tfkNone || FKind == tfkSign; }
  void SetTransparent(bool Value);
  bool SignFill() const { return FKind == tfkSign || FKind == tfkSignOverSolid; }
  void SetSignFill(bool Value);
  double Factor() const { return FScale / 100.0; }
  bool IsNone() const { return FKind == tfkNone; }

  void SetStyle(TTopoFillKind AKind, TTopoSignCode ASign, TColor ABackColor, TColor ASignColor, float AScale);
  void SetSignStyle(TTopoSignCode ASign, TColor ASignColor, float AScale);
  void SetSignOverSolidStyle(TTopoSignCode ASign, TColor ABackColor, TColor ASignColor, float AScale);
  void SetSolidStyle(TColor ABackColor);
  void SetNoneStyle() { SetKind(tfkNone); }
  // Through the setters, so with undo; nothing for nil.
  void Assign(TTopoFillStyle* Source);
  // The automation twin as ITopoFillStyle (topo_style_twins.cpp).
  ComPtr<ITopoFillStyle> Com();
  using TCustomTopoStyle::Assign;

  // Whether the current sign brings its own background colour, and the
  // background colour then drawn.
  bool IsFixedBackColor();
  TColor GetFixedBackColor();

  // Device polygons (PartNumber rings of PartCounts points). ViewScale is
  // the transformator's (1.0 without one); DeviceRect limits the work
  // (empty: the painter's clip).
  void DrawPolyPolygon(QPainter* Canvas, const QPoint* Points, const int32_t* PartCounts, int PartNumber,
                       double ViewScale, const QRect& DeviceRect, bool DrawAsBezier);
  void DrawPolygon(QPainter* Canvas, const QPoint* Points, int PointNumber, double ViewScale, const QRect& DeviceRect,
                   bool DrawAsBezier);
  // The rows of one style (every row disabled when Locked); the offset in
  // paper units through the list's conversions.
  void GetProperties(TProperties* Properties, bool MultiFills, bool Locked, bool WithoutMainLabel);
  // The fill over the whole sample (see TopoPreviewPut).
  void PaintPreview(QPainter* Canvas, const QRect& Rect, bool Enabled) override;

  // Model contours converted through the transformator (closing sides
  // densified where its chain is not affine); nothing for no fill.
  void DrawModelPolygon(QPainter* Canvas, const TModelPoint* Points, int PointNumber,
                        const TCoordinateTransformator& Transformator, bool DrawAsBezier);
  void DrawModelPolyPolygon(QPainter* Canvas, const TModelPoint* Points, const int32_t* PartCounts, int PartNumber,
                            const TCoordinateTransformator& Transformator, bool DrawAsBezier);

 private:
  TTopoFillKind FKind = tfkSolid;
  TColor FBackColor = 0xC0C0C0;
  float FScale = 100;
  TModelPoint FOffset{0, 0};
};

// Held to 1..10000 (NaN gives 1).
float LimitTopoScale(double Value);

}  // namespace tavex
