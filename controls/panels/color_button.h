#pragma once
// Colour choice in the style of office ribbons: a tool button whose icon
// carries a bar in the current colour and whose drop-down is a gallery of
// standard colours, greys and twelve hues in nine darker and nine lighter
// steps, followed by "Другие цвета...", an optional "Нет" and the owner's own
// actions. The same gallery, shared by the process, replaces the grid of
// every colour selector once InstallStandardColorPopup has run.

#include <QAction>
#include <QImage>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/colours/colours.h"

namespace tavex {

class TColorSelector;

enum TColorButtonStyle { cbsButton, cbsDropDown, cbsSplitDropDown };

// One swatch of the gallery.
struct TColorGalleryItem {
  TColor Color = clBlack;   // the tag
  QString Caption;          // "Красный (RGB = ff0000)"
  int ImageIndex = 0;
  bool Selected = false;
};

struct TColorGalleryGroup {
  QString Header;  // empty: no header
  int HorzSpacing = 1;
  int VertSpacing = -1;
  QList<TColorGalleryItem> Items;
};

// The 251 swatches of 13 x 13 pixels: 12 standard colours, 11 greys, then
// 19 palette rows of 12 hues (row r at 23 + 12 r). Shared, built on first use.
const std::vector<QImage>& ColorGalleryImages();
// The colours and names of the tables.
struct TNamedColor {
  const char* Name;
  TColor Color;
};
const TNamedColor* StandardColors();  // 12
const TNamedColor* PaletteHues();     // 12
// Shade s (-9..9) of a hue: darker below 0, lighter above, with its caption.
void MakeShadeColor(int Hue, int Shade, TColor& Color, QString& Caption);
// "%s (RGB = %.6x)", red first.
QString ColorItemCaption(const QString& Name, TColor Color);

// A grid of grouped swatches; a click chooses one.
class TColorGallery : public QWidget {
 public:
  explicit TColorGallery(QWidget* Parent = nullptr);

  static constexpr int ColumnCount = 12;
  static constexpr int ItemSize = 13;

  QList<TColorGalleryGroup>& Groups() { return FGroups; }
  const QList<TColorGalleryGroup>& Groups() const { return FGroups; }
  void Fill();
  // Marks every item of the colour (in any group).
  void SelectColor(TColor Color);
  // Where an item lies, and the item under a point.
  QRect ItemRect(int Group, int Index) const;
  bool ItemAt(QPoint P, int& Group, int& Index) const;
  std::function<void(const TColorGalleryItem& Item)> OnItemClick;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;
  void leaveEvent(QEvent* E) override;

 private:
  void Layout();
  QList<TColorGalleryGroup> FGroups;
  QList<QList<QRect>> FRects;
  QList<QRect> FHeaders;
  QSize FSize;
  int FHotGroup = -1, FHotIndex = -1;
};

// The drop-down: the gallery, "Другие цвета...", the none entry and the
// owner's actions.
class TColorGalleryMenu : public QMenu {
 public:
  explicit TColorGalleryMenu(QWidget* Parent = nullptr);
  TColorGallery* Gallery() const { return FGallery; }
  QAction* MoreColorsAction() const { return FMore; }
  QAction* NoneAction() const { return FNone; }
  // Replaces the owner's actions after the first two entries.
  void SetExtraActions(const QList<QAction*>& Actions);
  QList<QAction*> ExtraActions() const;

 private:
  TColorGallery* FGallery;
  QAction* FMore;
  QAction* FNone;
  QAction* FExtraSeparator;
};

// Glyph helpers for 32-bit pictures (others are left as they are). Rows
// outside the picture are taken as its first or last row.
void SetAlphaRows(QImage& Bitmap, uint8_t Alpha, int FirstRow, int LastRow);
// Pixels of the colour become transparent black, all others opaque.
void MakeColorTransparent(QImage& Bitmap, TColor Color, int FirstRow, int LastRow);

class TdxBarColorButton : public QToolButton {
 public:
  explicit TdxBarColorButton(QWidget* Parent = nullptr);

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool None() const { return FColor == clNone; }
  void SetNone(bool Value) { SetColor(Value ? clNone : clBlack); }
  bool Undefined() const { return FColor == -1; }
  void SetUndefined(bool Value) { SetColor(Value ? -1 : clBlack); }
  TColorButtonStyle ColorButtonStyle() const { return FColorButtonStyle; }
  void SetColorButtonStyle(TColorButtonStyle Value);
  bool AllowNone() const { return FAllowNone; }
  void SetAllowNone(bool Value) { FAllowNone = Value; }
  QString NoneCaption() const { return FNoneCaption; }
  void SetNoneCaption(const QString& Value) { FNoneCaption = Value; }
  // Extra entries shown below the colours (not owned).
  QList<QAction*>& ItemLinks() { return FItemLinks; }
  // The picture the colour bar is drawn under (16 x 16 when none).
  void SetBaseGlyph(const QImage& Value);
  const QImage& Glyph() const { return FGlyph; }
  TColorGalleryMenu* GalleryMenu() const { return FMenu; }
  QAction* ButtonAction() const { return FAction; }

  std::function<void(QObject* Sender, bool& Enabled, TColor& Color)> OnUpdate;
  std::function<void(QObject* Sender, TColor Color)> OnColorSelected;

  // The action's update: OnUpdate may change the enabled state and colour.
  // Runs every UpdateInterval ms while the button is shown, as the idle
  // updates of actions do.
  void UpdateAction();
  static constexpr int UpdateInterval = 200;
  // Prepares the drop-down (marks the colour, the none entry, the extras).
  void PrepareDropDown();

 protected:
  void showEvent(QShowEvent* E) override;
  void hideEvent(QHideEvent* E) override;

 private:
  void UpdateColorGlyph();
  void Choose(TColor Value);
  QTimer* FIdle;

  TColorButtonStyle FColorButtonStyle = cbsSplitDropDown;
  TColor FColor = clBlack;
  QAction* FAction;
  TColorGalleryMenu* FMenu;
  QList<QAction*> FItemLinks;
  bool FAllowNone = false;
  QString FNoneCaption;
  QImage FBaseGlyph;
  QImage FGlyph;
  bool FGlyphSet = false;
};

// Shows the shared gallery below Rect (screen coordinates, at its left
// edge); true with the chosen colour in Color.
bool ShowStandardColorPopup(TColor& Color, bool AllowNone, const QRect& Rect);
// The shared popup while it is shown (for tests and the hook's guard).
TColorGalleryMenu* StandardColorMenu();
bool StandardColorPopupOpen();
// The colour selector's drop-down hook: the shared gallery, one at a time.
void ColorSelectorDropDown(TColorSelector* Selector);
// Makes every colour selector drop down the shared gallery; the unit's
// start-up calls it. Uninstall puts the selectors' own grid back and frees
// the shared popup with its connections.
void InstallStandardColorPopup();
void UninstallStandardColorPopup();
// Puts InstallStandardColorPopup on the start-up list and Uninstall on the
// shutdown list (order 0); the controls' start-up list calls it.
void RegisterColorButtonProcedures();

// The colour button's caption and the none entry's.
extern const QString ColorButtonCaption;  // "Цвет"
extern const QString NoneColorCaption;    // "Нет"
extern const QString MoreColorsCaption;   // "Другие цвета..."

}  // namespace tavex
