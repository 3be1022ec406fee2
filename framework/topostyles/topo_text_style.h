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
