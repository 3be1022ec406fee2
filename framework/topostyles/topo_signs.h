#pragma once
// The catalogues of topographic signs: one registered ex-font each of
// symbols, lines and fills, found by its name. A catalogue names the
// groups and signs, remembers the last ten signs the user chose (per user
// in the registry), fills tree views, string lists and the inspector's
// sign chooser, exports its contents as text and prepares draw records.
// TopographicSigns() makes the three catalogues on first use and installs
// them as the sign sets the styles choose from.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "core/geometry/records.h"
#include "framework/fonts/exfont_draw_params.h"
#include "framework/topostyles/topo_sign_style.h"

class QTreeWidget;

namespace tavex {

enum TExFontType { eftSymbol, eftLine, eftFill };

// Image indexes of the tree nodes and inspector rows.
inline constexpr int32_t TopoSignNoneImage = 16;
inline constexpr int32_t TopoSignGroupImage = 476;
inline constexpr int32_t TopoSignPreviewImage = 135;
int32_t TopoSignImage(TExFontType Type);  // 36 symbols, 37 lines, 38 fills

// The inspector ids of the sign chooser's group and sign rows.
int32_t TopoCatalogueGroupId();
int32_t TopoCatalogueSignId();

// Registry value of the last used signs of a type, under
// RegistryBranch + "\LastUsedSigns".
QString TopoLastUsedValueName(TExFontType Type);
inline constexpr int TopoLastUsedMax = 10;

class TTopographicSignCatalogue : public TExFontSignSet {
 public:
  explicit TTopographicSignCatalogue(TExFontType AExFontType);
  TExFontType ExFontType() const { return FExFontType; }

  // The group names, read on first request and kept.
  const QStringList& Groups();
  const QList<TTopoSignCode>& LastUsed() const { return FLastUsedCodes; }
  // Moves the code to the front (dropping entries past the tenth) and
  // writes the list; nothing for -1. Registry errors are swallowed.
  void AddLastUsed(TTopoSignCode Sign);

  bool GetSignGroupAndName(TTopoSignCode Sign, QString& GroupName, QString& SignName) const;
  // Format takes the group and the sign name (%1, %2); "%1: %2" when empty.
  bool GetSignDescription(TTopoSignCode Sign, QString& Description, const QString& Format = {}) const;
  bool GetSignGroup(TTopoSignCode Sign, QString& GroupName) const;
  // The sign's own name (its state), empty when it cannot be named.
  QString GetSignStateName(TTopoSignCode Sign) const;
  int GetItemCount(int Group) const { return SignCount(Group); }
  QStringList GetItemNames(int Group) const;
  // 2 up to 1:1000, 1 below 1:5000, else 0; 0 when the item has no such scale.
  int GetScaleIndex(TTopoSignCode Sign, double BaseScale) const;

  // "(нет)" (when AddNone), the last used signs, then the groups with their
  // signs; the node of SelectSign (a last used one first) is selected.
  void BuildTreeView(QTreeWidget* TreeView, TTopoSignCode SelectSign, bool AddNone);
  // The sign names of a group with their codes.
  void FillStrings(QStringList& Strings, QList<TTopoSignCode>& Codes, int GroupIndex) const;
  // Groups and signs as Windows-1251 text; raises when it cannot be written.
  void ExportToTextFile(const QString& FileName);
  // The sign chooser: a collapsed main row for each group with a sign whose
  // name holds NameSubstring (any letter case), expanded by ExpandSignGroup.
  void PrepareTree(TProperties* Properties, const QString& NameSubstring, const TPropertyPaintEvent& PreviewPainter);

  // The sign, colours, scale and texts into a draw record (lines and fills
  // also for -1, with group and item -1); false for -1.
  bool PrepareDrawRecord(TTopoSignCode Sign, const std::array<uint32_t, 4>& Colors, TExDrawParams& DR,
                         double BaseScale, const QString& Texts) const;

 private:
  void ReadLastUsed();
  void WriteLastUsed();
  TExFontType FExFontType;
  QStringList FGroups;
  QList<TTopoSignCode> FLastUsedCodes;
};

class TTopographicSymbols : public TTopographicSignCatalogue {
 public:
  TTopographicSymbols() : TTopographicSignCatalogue(eftSymbol) {}
  // The symbol form: also the rotation (radians in, degrees in the record).
  bool PrepareDrawRecord(TTopoSignCode Sign, float Rotation, const std::array<uint32_t, 4>& Colors,
                         TExDrawParams& DR, double BaseScale, const QString& Texts) const;
  // The sign's bounds in model units times the provider's scale factor.
  bool GetSymbolBoundsRect(TTopoSignCode Sign, double BaseScale, TModelRect& Rect,
                           IScaleProvider* ScaleProvider) const;
};

class TTopographicLines : public TTopographicSignCatalogue {
 public:
  TTopographicLines() : TTopographicSignCatalogue(eftLine) {}

 protected:
  explicit TTopographicLines(TExFontType Type) : TTopographicSignCatalogue(Type) {}
};

class TTopographicFills : public TTopographicLines {
 public:
  TTopographicFills() : TTopographicLines(eftFill) {}
};

class TTopographicSigns {
 public:
  // Registers the user's ex-fonts (quietly) and makes the three
  // catalogues, installed as the sign sets of their kinds.
  TTopographicSigns();
  ~TTopographicSigns();
  TTopographicSymbols* Symbols() const { return FSymbols.get(); }
  TTopographicLines* Lines() const { return FLines.get(); }
  TTopographicFills* Fills() const { return FFills.get(); }

 private:
  std::unique_ptr<TTopographicSymbols> FSymbols;
  std::unique_ptr<TTopographicLines> FLines;
  std::unique_ptr<TTopographicFills> FFills;
};

// The process's catalogues, made on first call (UI thread only).
TTopographicSigns* TopographicSigns();
// Frees them (and uninstalls their sets); the next call makes them anew.
void FreeTopographicSigns();

// A group row of the sign chooser; its sign rows are added when it is
// first expanded.
class TPropertyLabelWithSub : public TPropertyLabel {
  TAVEX_PROPERTY_CLASS(TPropertyLabelWithSub, TPropertyLabel)
 public:
  using TPropertyLabel::TPropertyLabel;
  TTopographicSignCatalogue* FSignSet = nullptr;
  QString FNameSubstring;
  TPropertyPaintEvent FPreviewPainter;
  int32_t FSignGroup = 0;
  QStringList FNames;
};

void ExpandSignGroup(TProperty* Prop);

}  // namespace tavex
