#pragma once
// Arrow and dimension styles: the look of an arrow or leader line (line
// width and colour, the kind and size of the notch at its end) and, for
// dimension lines, leaders and a jog with its position and size. Plain
// undoable parameters; the owning figures draw. The appearance is what
// SaveTo stores (so what EqualTo compares); the geometry has keys of its
// own, loaded through the setters.

#include <QString>
#include <QStringList>

#include "core/colours/colours.h"
#include "framework/topostyles/topo_style.h"

namespace tavex {

class TProperties;
class ITopoArrowStyle;

enum TNotchKind : uint8_t {
  nkNone,
  nkArrowShortSolid,
  nkArrowShortSemi,
  nkArrowShortLines,
  nkArrowNormalSolid,
  nkArrowNormalSemi,
  nkArrowNormalLines,
  nkArrowLongSolid,
  nkArrowLongSemi,
  nkArrowLongLines,
  nkCircleSolid,
  nkCircleEmpty,
  nkRhombSolid,
  nkRhombEmpty,
  nkSlashForward,
  nkSlashBackward
};

// The captions of the notch kinds: the arrow's list starts "Нет окончания",
// the dimension's "Нет засечек"; each item's image is 3367 + its ordinal.
const QStringList& ArrowEndCaptions();
const QStringList& NotchKindCaptions();
inline constexpr int NotchKindImageBase = 3367;

class TTopoArrowStyle : public TCustomTopoStyle {
 public:
  TTopoArrowStyle(IObjectEvents* AEvents = nullptr, IScaleProvider* AScaleProvider = nullptr);
  TAVEX_TOPO_STYLE_CLASS(TTopoArrowStyle)

  void ResetDefaults() override;
  QString Description() override { return QStringLiteral("Не доделано"); }
  bool SetProperty(TProperty* Prop, bool StateClicked) override;
  void SaveTo(TPropertyStream& Stream, const QString& DirName) override;
  void LoadFrom(TPropertyStream& Stream, const QString& DirName) override;
  void SaveAppearanceTo(TPropertyStream& Stream);
  void LoadAppearanceFrom(TPropertyStream& Stream);
  virtual void SaveGeometryTo(TPropertyStream& Stream);
  // Through the setters: undoable, and the owner hears of it.
  virtual void LoadGeometryFrom(TPropertyStream& Stream);
  virtual void Assign(TTopoArrowStyle* Source);
  using TCustomTopoStyle::Assign;
  // Inspector rows (topo_text_rows.cpp); every row disabled when Locked.
  virtual void GetProperties(TProperties* AProperties, bool Locked);
  // The automation twin as ITopoArrowStyle (ITopoDimensionStyle answers
  // through it for a dimension style).
  ComPtr<ITopoArrowStyle> Com();

  TNotchKind NotchKind() const { return FNotchKind; }
  void SetNotchKind(TNotchKind Value);
  double NotchSize() const { return FNotchSize; }
  void SetNotchSize(double Value);
  double LineWidth() const { return FLineWidth; }
  void SetLineWidth(double Value);
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor Value);

 protected:
  double FLineWidth = 0.2;
  TColor FLineColor = 0;
  TNotchKind FNotchKind = nkArrowNormalSolid;
  double FNotchSize = 1.0;
};

class TTopoDimensionStyle : public TTopoArrowStyle {
 public:
  TTopoDimensionStyle(IObjectEvents* AEvents = nullptr, IScaleProvider* AScaleProvider = nullptr);
  TAVEX_TOPO_STYLE_CLASS(TTopoDimensionStyle)

  void ResetDefaults() override;
  void SaveGeometryTo(TPropertyStream& Stream) override;
  void LoadGeometryFrom(TPropertyStream& Stream) override;
  void Assign(TTopoArrowStyle* Source) override;
  using TTopoArrowStyle::Assign;
  void GetProperties(TProperties* AProperties, bool Locked) override;
  bool SetProperty(TProperty* Prop, bool StateClicked) override;

  bool JogLineShow() const { return FJogLineShow; }
  void SetJogLineShow(bool Value);
  double JogLinePosition() const { return FJogLinePosition; }
  // Held to 0..1.
  void SetJogLinePosition(double Value);
  double JogLineFactor() const { return FJogLineFactor; }
  // Held to 0.01..100.
  void SetJogLineFactor(double Value);
  bool LeadersShow() const { return FLeadersShow; }
  void SetLeadersShow(bool Value);

 private:
  bool FJogLineShow = false;
  double FJogLinePosition = 0.25;
  double FJogLineFactor = 1.0;
  bool FLeadersShow = true;
};

}  // namespace tavex
