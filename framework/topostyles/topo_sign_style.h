#pragma once
// Sign styles: a topographic style that draws a sign of an ex-font (a
// group, that is an item of the font, and an item, one of its states)
// coloured by four sign colours and with custom texts kept by the font's
// text numbers. Every setter compares first, and a change runs in one
// update with its undo caption.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

#include "core/colours/colours.h"
#include "framework/fonts/exfont_items.h"
#include "framework/topostyles/topo_style.h"

class QPainter;
class QRect;

namespace tavex {

class TProperties;

// The signs a style chooses from: the groups and their signs. The
// catalogues of the topographic ex-fonts give the sets of the three kinds.
class TTopographicSignSet {
 public:
  virtual ~TTopographicSignSet() = default;
  virtual HExFont ExFont() const = 0;
  virtual int GroupCount() const = 0;
  virtual int SignCount(int Group) const = 0;
  virtual QString GetSignName(TTopoSignCode Code) const = 0;
};

// A set over one ex-font: its item slots are the groups, their states the
// signs; a sign is named by its item and state descriptions.
class TExFontSignSet : public TTopographicSignSet {
 public:
  explicit TExFontSignSet(HExFont AExFont) : FExFont(AExFont) {}
  HExFont ExFont() const override { return FExFont; }
  int GroupCount() const override;
  int SignCount(int Group) const override;
  QString GetSignName(TTopoSignCode Code) const override;

 protected:
  void SetExFont(HExFont Value) { FExFont = Value; }

 private:
  HExFont FExFont;
};

// The set of each kind of sign (ExFontTypeSymbols, ExFontTypeLines,
// ExFontTypeFills) that the styles of that kind choose from; the catalogues
// install theirs. Not owned; nil when none is installed.
TTopographicSignSet* TopographicSignSet(int32_t ExFontType);
void SetTopographicSignSet(int32_t ExFontType, TTopographicSignSet* Set);

class TTopoSignStyle : public TCustomTopoStyle {
 public:
  TTopoSignStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider);

  // The set of the style's kind; nil when its ex-font is not at hand.
  virtual TTopographicSignSet* SignSet() = 0;
  virtual bool IsColorUsed(int ColorIndex);
  // A sample of the style for the inspector's preview row.
  virtual void PaintPreview(QPainter* Canvas, const QRect& Rect, bool Enabled) = 0;

  // Sign $80000000, the colours black, no texts.
  void ResetDefaults() override;
  QString Description() override { return SignName(); }

  TTopoSignCode Sign() const { return FSign; }
  void SetSign(TTopoSignCode Value);
  int32_t SignGroup() const { return SignCodeGroup(FSign); }
  int32_t SignItem() const { return SignCodeItem(FSign); }
  void SetSignGroup(int32_t Value);
  void SetSignItem(int32_t Value);
  QString SignName();

  int TextCount();
  QString Texts(int Index);
  void SetTexts(int Index, const QString& Value);
  // The texts in number order, joined by U+0001 (the draw record's Strings).
  QString GetJoinedTexts();
  const QStringList& TextArray() const { return FTexts; }

  TColor Colors(int Index) const { return FColors[ClampColor(Index)]; }
  void SetColors(int Index, TColor Value);
  TColor Color() const { return FColors[0]; }
  void SetColor(TColor Value);
  const std::array<TColor, 4>& ColorsArray() const { return FColors; }
  int ColorCount();

  // Inspector rows: one colour row per used colour (Id2 the colour index;
  // numbered captions and images BaseImage + k when more than one), and
  // one text row per text in text-number order (Id2 the text index).
  void AddSignColorProperties(TProperties* Properties, int32_t PropertyId, int32_t BaseImage, bool Disabled,
                              const QString& Caption);
  void AddSignTextProperties(TProperties* Properties, int32_t PropertyId, bool Disabled,
                             const QString& NumberedCaption, const QString& SingleCaption);
  // The preview row (three rows high, 2 to 10) painted by PaintPreview,
  // with the five preview sizes as menu verbs that set Setting, the size
  // shared by the styles of the kind (topo_style_list.cpp).
  void AddPreviewProperty(TProperties* Properties, bool Disabled, int& Setting);

 protected:
  // The caption of a change of sign; the symbol and line styles have theirs.
  virtual QString SignUndoCaption() const { return QStringLiteral("Изменение вида знаков заливки"); }
  // The keys every sign style writes into the current directory.
  void SaveSignKeys(TPropertyStream& Stream);
  void LoadSignKeys(TPropertyStream& Stream);
  // Loading sets fields without undo or notification.
  void SetSignDirect(TTopoSignCode Value) { FSign = Value; }
  void SetColorDirect(int Index, TColor Value) { FColors[ClampColor(Index)] = Value; }

 private:
  static int ClampColor(int Index) { return Index < 0 ? 0 : Index > 3 ? 3 : Index; }
  int TextNumber(int Index);
  // Expires with the style: a preview row that outlives it paints nothing.
  std::shared_ptr<int> FAlive = std::make_shared<int>(0);
  TTopoSignCode FSign = TopoSignDefault;
  QStringList FTexts;
  std::array<TColor, 4> FColors{0, 0, 0, 0};
};

}  // namespace tavex
