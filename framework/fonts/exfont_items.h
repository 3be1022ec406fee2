#pragma once
// Ex-font items: the states of point symbols (TSymbol), line styles (TLine)
// and fills (TPolygon), their extents, and the item with its caps and grid of
// scales by states, with the item record stored in ex-font files and on the
// clipboard.

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/fonts/exfont_figures.h"
#include "platform/system/exception.h"

namespace tavex {

// Handle of an ex-font: 0 and above a loaded font; -1, -2, -3 the built-in
// sets; -10 none.
using HExFont = int32_t;
inline constexpr HExFont ExFontNone = -10;

// Ex-font type codes.
inline constexpr int32_t ExFontTypeSymbols = 1;
inline constexpr int32_t ExFontTypeLines = 2;
inline constexpr int32_t ExFontTypeFills = 4;

// Refused changes of an item's grid of scales and states.
TAVEX_EXCEPTION(EExFontItemError, Exception);

class TExFontItem;

// Whether the font behind a handle allows changes; the font manager installs
// its answer. Without one nothing is modifiable.
void SetExFontModifyCheck(std::function<bool(HExFont)> Check);

// The extreme of a measure of points over a figure list, one unit beyond it.
int FiguresExtent(const TFigures& Figures, const std::function<double(double X, double Y)>& Measure, bool Upper);

class TCustomSymbol {
 public:
  explicit TCustomSymbol(TExFontItem* AExfontItem) : FExfontItem(AExfontItem) {}
  virtual ~TCustomSymbol() {
    if (FCom) FCom->ModelDestroyed();
  }
  TCustomSymbol(const TCustomSymbol&) = delete;
  TCustomSymbol& operator=(const TCustomSymbol&) = delete;

  // A state of the type's class: 1 symbol, 2 line, anything else a fill.
  static std::unique_ptr<TCustomSymbol> CreateOfType(int32_t ExFontType, TExFontItem* AExfontItem);
  static std::unique_ptr<TCustomSymbol> CreateFromStream(int32_t ExFontType, TExFontItem* AExfontItem, QIODevice& S,
                                                         int32_t Version);

  virtual void LoadFromStream(QIODevice& S, int32_t Version);
  virtual void SaveToStream(QIODevice& S);
  virtual int CalcRadius() = 0;
  virtual void GetColorsSet(uint8_t& Colors) const = 0;
  // Symbol units, Y upwards.
  virtual TSingleRect GetBoundsRect() const = 0;

  TExFontItem* ExfontItem() const { return FExfontItem; }
  void SetExfontItem(TExFontItem* Item) { FExfontItem = Item; }
  // The cached radius; computed first when below 1.
  int16_t StateRadius();
  int16_t FStateRadius = 0;
  QString StateDescription;
  bool CheckCanModify() const;
  // A detached copy through the state record (no item).
  std::unique_ptr<TCustomSymbol> Clone();
  // The automation companion, made on first request; not owned.
  TExFontComLink* FCom = nullptr;

 private:
  TExFontItem* FExfontItem;
};

class TSymbol : public TCustomSymbol {
 public:
  explicit TSymbol(TExFontItem* AExfontItem) : TCustomSymbol(AExfontItem), Figures(this) {}
  void LoadFromStream(QIODevice& S, int32_t Version) override;
  void SaveToStream(QIODevice& S) override;
  int CalcRadius() override;
  void GetColorsSet(uint8_t& Colors) const override { Figures.GetColorsSet(Colors); }
  TSingleRect GetBoundsRect() const override;

  TFigures Figures;
};

class TLine : public TCustomSymbol {
 public:
  explicit TLine(TExFontItem* AExfontItem)
      : TCustomSymbol(AExfontItem), PeriodFigures(this), BeginFigures(this), EndFigures(this) {}
  void LoadFromStream(QIODevice& S, int32_t Version) override;
  void SaveToStream(QIODevice& S) override;
  int CalcRadius() override;
  void GetColorsSet(uint8_t& Colors) const override;
  TSingleRect GetBoundsRect() const override;

  TFigures PeriodFigures;
  int16_t PeriodLength = 40;
  TFigures BeginFigures;
  int16_t BeginLength = 0;
  TFigures EndFigures;
  int16_t EndLength = 0;
  bool Os_line = false;
  int16_t EmptyDlin = 0;
  bool SegmentSeparate = false;
  bool ScaleByWholePeriod = false;
};

class TPolygon : public TCustomSymbol {
 public:
  explicit TPolygon(TExFontItem* AExfontItem) : TCustomSymbol(AExfontItem), Figures(this) {}
  void LoadFromStream(QIODevice& S, int32_t Version) override;
  void SaveToStream(QIODevice& S) override;
  // Recomputes FBoundsRect (Y downwards, Left and Top not below 0); returns 1.
  int CalcRadius() override;
  void GetColorsSet(uint8_t& Colors) const override { Figures.GetColorsSet(Colors); }
  TSingleRect GetBoundsRect() const override;

  TFigures Figures;
  int16_t XPeriod = 20;
  int16_t YPeriod = 20;
  int16_t DX = 0;
  bool FixBkColor = false;
  uint32_t BkColor = 0;
  TSingleRect FBoundsRect;
};

struct TExFontItemCaps {
  bool Exist = false;
  uint8_t AdjustColors = 0;
  uint8_t StateNumber = 0;
  uint8_t ContactNumber = 0;
  int16_t Radius = 0;  // negative: to be recomputed
};

class TExFontItemScales {
 public:
  std::vector<std::unique_ptr<TCustomSymbol>> ItemsList;
  double Scale = 1.0;
  int Count() const { return static_cast<int>(ItemsList.size()); }
};

// At most this many scales, and states per scale (the counts are stored in a byte).
inline constexpr int ExFontItemMaxScales = 255;
inline constexpr int ExFontItemMaxStates = 255;

class TExFontItem {
 public:
  explicit TExFontItem(HExFont AExfont);
  ~TExFontItem();
  static std::unique_ptr<TExFontItem> CreateFromStream(HExFont AExfont, QIODevice& S, int32_t ExFontType);
  // A detached copy through the item record; its handle is none until a font takes it.
  static std::unique_ptr<TExFontItem> CreateCopy(const TExFontItem& Source, int32_t ExFontType);
  TExFontItem(const TExFontItem&) = delete;
  TExFontItem& operator=(const TExFontItem&) = delete;

  void LoadFromStream(QIODevice& S, int32_t ExFontType);
  void SaveToStream(QIODevice& S);

  HExFont Exfont() const { return FExfont; }
  void SetExfont(HExFont Handle) { FExfont = Handle; }

  int ScaleCount() const { return static_cast<int>(FScaleList.size()); }
  TExFontItemScales* GetScalesList(int Index) const { return FScaleList.at(Index).get(); }
  TCustomSymbol* GetItems(int ScaleIndex, int ItemIndex) const {
    return FScaleList.at(ScaleIndex)->ItemsList.at(ItemIndex).get();
  }

  void AddNew(int32_t ExFontType, const QString& ADescription, int Index);
  void Delete(int Index);
  // Appends a state to a scale, or puts it in place of one (the old state is
  // freed); the state is bound to this item.
  void AppendState(int ScaleIndex, std::unique_ptr<TCustomSymbol> State);
  void ReplaceState(int ScaleIndex, int StateIndex, std::unique_ptr<TCustomSymbol> State);
  void DeleteScale(int Index);
  TExFontItemScales* AddNewScale(int32_t ExFontType, double S);
  bool Empty(int32_t ExFontType) const;
  int CalcRadius();
  int16_t GetCapsRadius();
  void SetCapsRadius(int16_t Value) { Caps.Radius = Value; }
  void GetColorsSet();
  int GetTextCount(int32_t ExFontType) const;
  int GetTextCount(int32_t ExFontType, int StateIndex, int ScaleIndex) const;
  int GetTextNumber(int32_t ExFontType, int Index) const;
  int GetTextNumber(int32_t ExFontType, int Index, int StateIndex, int ScaleIndex) const;
  bool CheckCanModify() const;

  TExFontItemCaps Caps;
  QString Description;
  QStringList ColorNames;
  QStringList ContactNames;
  bool MapScaleLinked = false;
  TSingleRect RullerPos;
  double MapScaleRatio = 1.0;
  // The automation companion, made on first request; not owned.
  TExFontComLink* FCom = nullptr;

 private:
  // Text slot numbers in walk order (see GetTextCount); all states when
  // StateIndex is negative.
  std::vector<int32_t> TextSlots(int32_t ExFontType, int StateIndex, int ScaleIndex) const;

  std::vector<std::unique_ptr<TExFontItemScales>> FScaleList;
  HExFont FExfont;
};

}  // namespace tavex
