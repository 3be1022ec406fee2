#pragma once
// Line styles of polylines and area contours: nothing, a solid line of a
// width in model units, or a line sign of the line ex-font scaled in
// percent; drawn piece by piece or along whole parts, forwards or
// reversed. Stored in property streams (older keys read) and in a binary
// stream, drawn along device polylines.

#include <QIODevice>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <vector>

#include "framework/topostyles/topo_sign_style.h"
#include "framework/topostyles/topo_symbol_style.h"

namespace tavex {

class ITopoLineStyle;

enum TTopoLineKind : uint8_t { tlkNone, tlkSolid, tlkSign };

inline constexpr int32_t TopoLineStyleVersion = 1;

// One piece of a part drawn by segments: a straight segment (First, Last)
// or a Bezier segment from First through First + 1, First + 2 to Last.
struct TTopoLinePiece {
  bool Bezier;
  int First;
  int Last;
  friend bool operator==(const TTopoLinePiece&, const TTopoLinePiece&) = default;
};

class TCoordinateTransformator;
class ICoordinateConvertor;

// The ids of the line style's inspector rows, drawn together on first use.
struct TTopoLinePropertyIds {
  int32_t Main, Switch, SignSwitch, Group, Sign, Color, Scale, Reverse, PaperWidth, ModelWidth, BySegments, Text;
};
const TTopoLinePropertyIds& TopoLinePropertyIds();

class TTopoLineStyle : public TTopoSignStyle {
 public:
  TTopoLineStyle(IObjectEvents* AEvents = nullptr, IScaleProvider* AScaleProvider = nullptr);
  TAVEX_TOPO_STYLE_CLASS(TTopoLineStyle)

  TTopographicSignSet* SignSet() override { return TopographicSignSet(ExFontTypeLines); }
  // Solid colour 0 only, the sign's colours for a sign, none for nothing.
  bool IsColorUsed(int ColorIndex) override;
  void ResetDefaults() override;
  bool SetProperty(TProperty* Prop, bool StateClicked) override;
  void SaveTo(TPropertyStream& Stream, const QString& DirName) override;
  void LoadFrom(TPropertyStream& Stream, const QString& DirName) override;
  void ObsoleteLoadFrom(TPropertyStream& Stream);
  void SaveToStream(QIODevice& Stream);
  // A damaged stream raises the read error and changes nothing.
  void LoadFromStream(QIODevice& Stream);

  TTopoLineKind Kind() const { return FKind; }
  void SetKind(TTopoLineKind Value);
  double Width() const { return FWidth; }
  void SetWidth(double Value);
  float Scale() const { return FScale; }
  void SetScale(float Value);
  bool DrawBySegments() const { return FDrawBySegments; }
  void SetDrawBySegments(bool Value);
  bool ReverseDraw() const { return FReverseDraw; }
  void SetReverseDraw(bool Value);
  // Not saved and not undoable.
  bool PermanentLine() const { return FPermanentLine; }
  void SetPermanentLine(bool Value);
  double Factor() const { return FScale / 100.0; }

  void SetStyle(TTopoLineKind AKind, TTopoSignCode ASign, TColor AColor, double AWidth, float AScale);
  void SetSignStyle(TTopoSignCode ASign, TColor AColor, float AScale);
  void SetSolidStyle(TColor AColor, double AWidth);
  void SetNoneStyle() { SetKind(tlkNone); }
  void Assign(TTopoLineStyle* Source);
  // The automation twin as ITopoLineStyle (topo_style_twins.cpp).
  ComPtr<ITopoLineStyle> Com();
  using TCustomTopoStyle::Assign;

  // The pieces of a part of N points starting at Offset when drawn by
  // segments.
  static std::vector<TTopoLinePiece> SegmentPieces(int N, int Offset, bool Closed, bool Bezier);

  // Device polylines; ViewScale, SizeFactor and DeviceRect are the
  // transformator's (DeviceRect empty: the painter's clip).
  void DrawPolyPolyline(QPainter* Canvas, const QPoint* Points, const int32_t* PartCounts, int PartNumber, bool Closed,
                        double ViewScale, double SizeFactor, const QRect& DeviceRect, double BaseScale,
                        uint32_t Options, bool DrawAsBezier, bool Locked);
  void DrawPolyline(QPainter* Canvas, const QPoint* Points, int PointNumber, bool Closed, double ViewScale,
                    double SizeFactor, const QRect& DeviceRect, double BaseScale, uint32_t Options, bool DrawAsBezier,
                    bool Locked);

  // The rows of one style (every row disabled when Locked). The solid
  // width is shown in paper units, or in the coordinate unit when
  // ModelWidth (the model form of the list); Contour names the outline.
  void GetProperties(TProperties* Properties, bool MultiLines, bool Locked, bool WithoutMainLabel, bool Contour,
                     bool MultiSegments, bool ModelWidth = false);
  // A line across the middle of the sample (see TopoPreviewPut).
  void PaintPreview(QPainter* Canvas, const QRect& Rect, bool Enabled) override;

  // Model polylines converted through the transformator (densified where
  // its chain is not affine) and drawn as above; nothing for no line
  // except in wire mode.
  void DrawModelPolyline(QPainter* Canvas, const TModelPoint* Points, int PointNumber, bool Closed,
                         const TCoordinateTransformator& Transformator, double BaseScale, uint32_t Options,
                         bool DrawAsBezier, bool Locked);
  void DrawModelPolyPolyline(QPainter* Canvas, const TModelPoint* Points, const int32_t* PartCounts, int PartNumber,
                             bool Closed, const TCoordinateTransformator& Transformator, double BaseScale,
                             uint32_t Options, bool DrawAsBezier, bool Locked);
  // The width converted as a distance at the origin: the mean length of the
  // converted unit steps along both axes, its sign kept.
  void Convert(ICoordinateConvertor* Convertor);

 protected:
  QString SignUndoCaption() const override { return QStringLiteral("Изменение вида линейных знаков"); }

 private:
  TTopoLineKind FKind = tlkSolid;
  double FWidth = 0.2;
  float FScale = 100;
  bool FDrawBySegments = false;
  bool FReverseDraw = false;
  bool FPermanentLine = false;
};

}  // namespace tavex
