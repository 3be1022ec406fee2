#pragma once
// The style of a map text: the font and the geometry of the text at its
// base point (placement, rotation, skew, vertical ratio, offset and
// mirroring) with a background, so that a label needs only its point and
// its text. Through the virtual SaveTo and LoadFrom a text style keeps its
// font keys only; the text keys go through the overloads that name them.

#include "controls/properties/property_types.h"
#include "core/geometry/records.h"
#include "framework/topostyles/topo_font_style.h"

namespace tavex {

class ICoordinateConvertor;
class ITopoTextStyle;

inline constexpr int32_t TopoTextStyleVersion = 2;

class TTopoTextStyle : public TTopoFontStyle {
 public:
  TTopoTextStyle(IObjectEvents* AEvents = nullptr, IScaleProvider* AScaleProvider = nullptr);
  TAVEX_TOPO_STYLE_CLASS(TTopoTextStyle)

  // The font defaults; transparent over white, left top, no rotation or
  // skew, ratio 1, no offset, not mirrored.
  void ResetDefaults() override;
  using TTopoFontStyle::LoadFrom;
  using TTopoFontStyle::SaveTo;
  // The offset keys only when asked.
  void SaveTo(TPropertyStream& Stream, const QString& DirName, bool SaveOffset);
  void LoadFrom(TPropertyStream& Stream, const QString& DirName, bool LoadOffset);
  // Font keys then text keys, each unless excepted. Loading: a missing
  // directory reads the older keys at the current level; a placement
  // outside the nine takes the default and the numbers go through the
  // setters' limits.
  void SaveTextTo(TPropertyStream& Stream, TTextProperties ExceptProps, const QString& DirName);
  void LoadTextFrom(TPropertyStream& Stream, TTextProperties ExceptProps, const QString& DirName);
  void ObsoleteLoadFrom(TPropertyStream& Stream);
  // Text version, the font block, then the text fields (the offset only
  // when asked). A newer stream raises the version error naming "стиль
  // отображения текстов"; a damaged or short one the read error; nothing
  // changes then.
  void SaveToStream(QIODevice& Stream, bool SaveOffset);
  void LoadFromStream(QIODevice& Stream, bool LoadOffset);

  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor Value);
  TPointTextPlacement TextPlacement() const { return FTextPlacement; }
  void SetTextPlacement(TPointTextPlacement Value);
  double Rotation() const { return FRotation; }
  void SetRotation(double Value);
  double Skew() const { return FSkew; }
  // Brought into (-pi, pi].
  void SetSkew(double Value);
  double RatioXY() const { return FRatioXY; }
  // A negative or undefined value becomes 0.
  void SetRatioXY(double Value);
  bool Mirrored() const { return FMirrored; }
  void SetMirrored(bool Value);
  TModelPoint Offset() const { return FOffset; }
  void SetOffset(const TModelPoint& Value);
  void SetOffsetX(double Value);
  void SetOffsetY(double Value);

  // The font part, and the text part when Source is a text style too.
  void Assign(TTopoFontStyle* Source, TTextProperties ExceptProps) override;
  using TCustomTopoStyle::Assign;
  ComPtr<ITopoTextStyle> TextCom();

  // --- Geometry and drawing (topo_text_drawing.cpp)
  // With the style's own placement, background, offset, rotation, skew,
  // ratio and mirroring.
  void DrawAtPoint(QPainter* Canvas, const TModelPoint& Point, const QString& Text,
                   const TCoordinateTransformator& Transformator, uint32_t Options, bool Locked);
  // The region as drawn but never mirrored: hit tests and bounds of a
  // mirrored text cover the same ground as of the plain one.
  TModelParallelogram GetTextRegion(const TModelPoint& BasePoint, const QString& Text);
  TModelRect TextBounds(const TModelPoint& BasePoint, const QString& Text, bool IncludeBasePoint);
  // At the drawing size, without the vertical ratio.
  void TextSize(const QString& Text, double& Width, double& Height);
  double TextHeight(const QString& Text);
  // InsideDistance inside the region of a small text (under 20 device
  // pixels high, or without a transformator); for larger texts only where
  // the probe of the pixel under MeasurePoint and its four neighbours finds
  // ink; 1.7E308 elsewhere.
  double DistanceTo(const TModelPoint& BasePoint, const TModelPoint& MeasurePoint, const QString& Text,
                    const TCoordinateTransformator* Transformator, double InsideDistance);
  // Takes offset, rotation, skew, ratio and size from a region shaped as
  // GetTextRegion gives it; the placement point of Region ends up at
  // BasePoint + offset. One undo step.
  void SetTextRegion(const TModelPoint& BasePoint, const QString& Text, const TModelParallelogram& Region);
  // The text's geometry carried through the convertor (taken at the origin).
  void Convert(ICoordinateConvertor* Convertor, const QString& Text = QString());

  // --- Inspector rows (topo_text_rows.cpp)
  bool SetProperty(TProperty* Prop, bool StateClicked) override;
  void GetTextProperties(TProperties* Properties, bool WithBackground, bool MultiText, bool Locked,
                         bool WithoutMainLabel);
  void GetGeometryProperties(TProperties* Properties, bool TextAtPoint, bool WithOffsets, bool Locked);

 private:
  void SaveTextKeys(TPropertyStream& Stream, TTextProperties ExceptProps);
  void LoadTextKeys(TPropertyStream& Stream, TTextProperties ExceptProps);
  bool FTransparent = true;
  TColor FBackColor = 0xFFFFFF;
  TPointTextPlacement FTextPlacement = ptpLeftTop;
  double FRotation = 0;
  double FSkew = 0;
  double FRatioXY = 1.0;
  TModelPoint FOffset{0, 0};
  bool FMirrored = false;
};

}  // namespace tavex
