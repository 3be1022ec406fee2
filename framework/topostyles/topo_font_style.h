#pragma once
// The font of map texts: a Windows font name and character set, a size in
// model-scaled units, a colour and a style with an outline mode. Every
// setter compares first and is one undo step; the keys of a property
// stream and the binary font block may leave out chosen settings.

#include <QIODevice>
#include <QString>
#include <cstdint>

#include "controls/properties/property_ids.h"
#include "controls/properties/property_types.h"
#include "core/geometry/records.h"
#include "core/colours/colours.h"
#include "framework/topostyles/topo_style.h"

class QFont;
class QPainter;

namespace tavex {

class TCoordinateTransformator;
class TProperties;
class ITopoFontStyle;

// Every setting of a text, as bits of a TTextProperties set; the first six
// are the font's.
enum TTextProperty : uint8_t {
  fpFontName, fpFontCharSet, fpFontPreview, fpFontColor, fpFontSize, fpFontStyle, fpTransparent, fpBackColor,
  fpTextPlacement, fpRotation, fpSkew, fpRatioXY, fpOffsetX, fpOffsetY, fpMirrored
};
using TTextProperties = uint32_t;
constexpr TTextProperties TextProps(std::initializer_list<TTextProperty> Props) {
  TTextProperties Set = 0;
  for (TTextProperty P : Props) Set |= 1u << P;
  return Set;
}

inline constexpr int32_t TopoFontStyleVersion = 1;

class TTopoFontStyle : public TCustomTopoStyle {
 public:
  TTopoFontStyle(IObjectEvents* AEvents = nullptr, IScaleProvider* AScaleProvider = nullptr);
  TAVEX_TOPO_STYLE_CLASS(TTopoFontStyle)

  // "Arial", size 1.0, black, no style, character set 1.
  void ResetDefaults() override;
  // Name, size with one decimal (a point in every locale) and the style
  // letters: "Arial_2.5_ЖК".
  QString Description() override;
  bool SetProperty(TProperty* Prop, bool StateClicked) override;
  void SaveTo(TPropertyStream& Stream, const QString& DirName) override { SaveTo(Stream, 0, DirName); }
  void LoadFrom(TPropertyStream& Stream, const QString& DirName) override { LoadFrom(Stream, 0, DirName); }
  void SaveTo(TPropertyStream& Stream, TTextProperties ExceptProps, const QString& DirName);
  // A directory that does not exist reads nothing; an empty name becomes
  // "Arial", a size not above 0 (or not a number) 1.0.
  void LoadFrom(TPropertyStream& Stream, TTextProperties ExceptProps, const QString& DirName);
  void SaveToStream(QIODevice& Stream);
  // A newer block raises the version error naming "стиль шрифта"; a short
  // one the read error; nothing changes then.
  void LoadFromStream(QIODevice& Stream);

  const QString& FontName() const { return FFontName; }
  void SetFontName(const QString& Value);
  uint8_t FontCharset() const { return FFontCharset; }
  void SetFontCharset(uint8_t Value);
  double FontSize() const { return FFontSize; }
  void SetFontSize(double Value);
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor Value);
  TExtendedFontStyles FontStyle() const { return FFontStyle; }
  void SetFontStyle(TExtendedFontStyles Value);
  bool Bold() const { return HasStyle(efsBold); }
  bool Italic() const { return HasStyle(efsItalic); }
  bool Underline() const { return HasStyle(efsUnderline); }
  bool StrikeOut() const { return HasStyle(efsStrikeOut); }
  bool Outline() const { return HasStyle(efsOutline); }
  void SetBold(bool Value);
  void SetItalic(bool Value);
  void SetUnderline(bool Value);
  void SetStrikeOut(bool Value);
  void SetOutline(bool Value);
  // One undo step for all five.
  void SetFontParameters(const QString& AFontName, double ASize, TColor AColor, TExtendedFontStyles AFontStyle,
                         uint8_t AFontCharset);
  // The font settings through the setters, each unless excepted.
  virtual void Assign(TTopoFontStyle* Source, TTextProperties ExceptProps);
  using TCustomTopoStyle::Assign;

  // The automation twin as ITopoFontStyle (ITopoTextStyle for a text style).
  ComPtr<ITopoFontStyle> Com();

  // --- Measuring and drawing (topo_text_drawing.cpp). Sizes are the
  // drawing size ScaleFactor x FontSize, in model units at model points.
  // Name, size rounded to whole points, style and colour (the outline bit
  // has no effect on a font).
  void PrepareFont(QFont* Font);
  void PrepareFont(QPainter* Canvas);
  double DrawingSize() { return ScaleFactor() * FFontSize; }
  double TextWidth(const QString& Text);
  // Broken at blanks and tabs into lines that fit MaxWidth.
  QString WrapText(const QString& Text, double MaxWidth);
  // The text's parallelogram for the origin BasePoint + Offset: C1 the
  // start of the base line, C2 along it, C0 above C1.
  TModelParallelogram GetTextRegionCustom(const TModelPoint& BasePoint, const QString& Text, const TModelPoint& Offset,
                                          TPointTextPlacement TextPlacement, double Rotation, double Skew,
                                          double RatioXY, bool Mirrored);
  // The text stretched into its region converted to the surface; selected,
  // in the (locked) selection colour with the base point marked in red.
  void DrawAtPointCustom(QPainter* Canvas, const TModelPoint& Point, const QString& Text,
                         TPointTextPlacement TextPlacement, bool Transparent, TColor BackColor,
                         const TModelPoint& Offset, double Rotation, double Skew, double RatioXY, bool Mirrored,
                         const TCoordinateTransformator& Transformator, uint32_t Options, bool Locked);
  // Transparent, no offset or skew, ratio 1, not mirrored.
  void DrawAtPointCustom(QPainter* Canvas, const TModelPoint& Point, const QString& Text,
                         TPointTextPlacement TextPlacement, double Rotation, const TCoordinateTransformator& Transformator,
                         uint32_t Options, bool Locked);

  // --- Inspector rows (topo_text_rows.cpp); every row disabled when Locked.
  void GetFontProperties(TProperties* Properties, bool MultiText, bool Locked, bool WithoutMainLabel,
                         TTextProperties ExceptProps = 0);
  // The sample text of every font preview of the process.
  static QString& SampleText();

 protected:
  // Loading: the fields without undo or notification (an empty name and a
  // size not above 0 take the defaults).
  void SetFontParametersDirect(const QString& AFontName, double ASize, TColor AColor, TExtendedFontStyles AFontStyle,
                               uint8_t AFontCharset);
  // The font keys at the current level.
  void SaveFontKeys(TPropertyStream& Stream, TTextProperties ExceptProps);
  void LoadFontKeys(TPropertyStream& Stream, TTextProperties ExceptProps);

 private:
  bool HasStyle(TExtendedFontStyle Bit) const { return (FFontStyle >> Bit) & 1; }
  void SetStyleBit(TExtendedFontStyle Bit, bool Value, const QString& Caption);
  QString FFontName = QStringLiteral("Arial");
  uint8_t FFontCharset = 1;
  double FFontSize = 1.0;
  TColor FFontColor = 0;
  TExtendedFontStyles FFontStyle = 0;
};

}  // namespace tavex
