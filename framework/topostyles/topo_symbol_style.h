#pragma once
// Symbol styles of point objects: a point sign of the symbol ex-font in up
// to four colours, rotated (radians) and scaled (percent, 1..10000), with the
// sign's custom texts. The auxiliary style adds a switch that turns the sign
// off. Stored in property streams (older keys read) and in a binary stream,
// drawn at device points.

#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QPoint>

#include "core/geometry/records.h"
#include "framework/topostyles/topo_sign_style.h"

namespace tavex {

class ITopoSymbolStyle;

class TCoordinateTransformator;
class ICoordinateConvertor;

enum TTopoSymbolKind : uint8_t { tskNone, tskSign };

inline constexpr int32_t TopoSymbolStyleVersion = 1;

// How a point is drawn: selected (halo first), and wire mode (a square of
// colour 0 instead of the sign).
enum TTopoDrawOption : uint32_t { dcoPaintSelected = 1, dcoDrawWireLine = 2 };

// What the canvas shows at Rect, stretched to twice its size (white when
// the canvas is no image), and the sample put back into Rect (half opacity
// when disabled): the frame of every style's preview.
QImage TopoPreviewBackground(QPainter* Canvas, const QRect& Rect);
void TopoPreviewPut(QPainter* Canvas, const QRect& Rect, const QImage& Bitmap, bool Enabled);

// The ids of the symbol styles' inspector rows, drawn together on first use.
struct TTopoSymbolPropertyIds {
  int32_t Main, Switch, Group, Sign, Color, Rotation, Scale, Text;
};
const TTopoSymbolPropertyIds& TopoSymbolPropertyIds();

class TTopoSymbolStyle : public TTopoSignStyle {
 public:
  TTopoSymbolStyle(IObjectEvents* AEvents = nullptr, IScaleProvider* AScaleProvider = nullptr);
  TAVEX_TOPO_STYLE_CLASS(TTopoSymbolStyle)

  TTopographicSignSet* SignSet() override { return TopographicSignSet(ExFontTypeSymbols); }
  void ResetDefaults() override;
  bool SetProperty(TProperty* Prop, bool StateClicked) override;
  void SaveTo(TPropertyStream& Stream, const QString& DirName) override;
  // When DirName names no directory, the older keys are read at the
  // current level.
  void LoadFrom(TPropertyStream& Stream, const QString& DirName) override;
  void ObsoleteLoadFrom(TPropertyStream& Stream);
  void SaveToStream(QIODevice& Stream);
  // A damaged stream raises the read error and changes nothing.
  void LoadFromStream(QIODevice& Stream);

  double Rotation() const { return FRotation; }
  void SetRotation(double Value);
  float Scale() const { return FScale; }
  void SetScale(float Value);
  double Factor() const { return FScale / 100.0; }

  void SetStyle(TTopoSignCode ASign, TColor AColor, double AAngle, float AScale);
  void Assign(TTopoSymbolStyle* Source);
  using TCustomTopoStyle::Assign;
  // The automation twin as ITopoSymbolStyle (topo_style_twins.cpp).
  ComPtr<ITopoSymbolStyle> Com();

  // The rows of one style (every row disabled when Locked); captions in the
  // form for several styles when MultiSymbols.
  void GetProperties(TProperties* Properties, bool MultiSymbols, bool Locked, bool WithoutMainLabel,
                     const QString& CustomCaption = {}, bool AppearanceOnly = false);
  // The rows common to several styles edited together, with the ids of the
  // rows of one style; a mixed value shows empty (topo_style_list.cpp).
  static void GetSymbolsPropertyList(const QList<TTopoSymbolStyle*>& Symbols, TProperties* Properties);
  // SetProperty on every style in list order; true when one took the row.
  static bool SetSymbolsProperty(const QList<TTopoSymbolStyle*>& Symbols, TProperty* Prop);

  // The sample of the inspector's preview row: drawn at twice the size and
  // scaled down into Rect over what the canvas shows there; at half
  // opacity when disabled.
  void PaintPreview(QPainter* Canvas, const QRect& Rect, bool Enabled) override;

  // At a device point; ViewScale and SizeFactor are the transformator's.
  // Locked draws the selection in the locked selection colour.
  void DrawPoint(QPainter* Canvas, const QPoint& Point, double ViewScale, double SizeFactor, double BaseScale,
                 uint32_t Options, bool Locked);
  void DrawPoint(QPainter* Canvas, const QPoint& Point, const TCoordinateTransformator& Transformator,
                 double BaseScale, uint32_t Options, bool Locked);
  // At a model point: the rotation is carried to the device (mirrored
  // views turn it to pi/2 - r) for this call only; Rotation is unchanged.
  void DrawModelPoint(QPainter* Canvas, const TModelPoint& Point, const TCoordinateTransformator& Transformator,
                      double BaseScale, uint32_t Options, bool Locked);
  // The rotation carried through the convertor at the origin.
  void Convert(ICoordinateConvertor* Convertor);
  // Model bounds of the sign drawn at Position (Y up).
  TModelRect GetBounds(const TModelPoint& Position);

  static TColor SelectionColor;
  static TColor LockedSelectionColor;

 protected:
  QString SignUndoCaption() const override { return QStringLiteral("Изменение вида условного знака"); }
  virtual bool Drawn() const { return true; }
  virtual bool HasKind() const { return false; }
  virtual void SetKindDirect(TTopoSymbolKind) {}

  double FRotation = 0;
  float FScale = 100;
};

class TTopoSymbolStyleAux : public TTopoSymbolStyle {
 public:
  TTopoSymbolStyleAux(IObjectEvents* AEvents = nullptr, IScaleProvider* AScaleProvider = nullptr);
  TAVEX_TOPO_STYLE_CLASS(TTopoSymbolStyleAux)
  void ResetDefaults() override;
  TTopoSymbolKind Kind() const { return FKind; }
  void SetKind(TTopoSymbolKind Value);

 protected:
  bool Drawn() const override { return FKind == tskSign; }
  bool HasKind() const override { return true; }
  void SetKindDirect(TTopoSymbolKind Value) override { FKind = Value; }

 private:
  friend class TTopoSymbolStyle;
  TTopoSymbolKind FKind = tskNone;
};

}  // namespace tavex
