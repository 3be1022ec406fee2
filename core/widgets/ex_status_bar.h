#pragma once
// The status bar of the framework's windows. It paints every panel itself,
// double-buffered, with the formatted-text mark-up; panels may size
// themselves to their text, one panel may float and take the width that is
// left, and each panel may have its own font.

#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/formatted/formatted_text.h"

class QPainter;

namespace tavex {

enum TExStatusPanelStyle {
  spsFormatted,
  spsFormattedEndEllipsis,
  spsSimple,
  spsSimpleEndEllipsis,
  spsSimplePathEllipsis,
  spsOwnerDraw
};

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TExStatusBar;

class TExStatusPanel {
 public:
  explicit TExStatusPanel(TExStatusBar* Bar);

  int Index() const;
  QString Text() const { return FText; }
  void SetText(const QString& Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel Value);

  TExStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TExStatusPanelStyle Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool FloatSize() const { return FFloatSize; }
  void SetFloatSize(bool Value);
  int MinAutoWidth() const { return FMinAutoWidth; }
  void SetMinAutoWidth(int Value);
  int AutoSizeGranularity() const { return FAutoSizeGranularity; }
  void SetAutoSizeGranularity(int Value);
  // Setting the panel's own font turns ParentFont off; ParentFont := true
  // takes the bar's font again.
  const QFont& Font() const { return FFont; }
  void SetFont(const QFont& Value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  // Whether a form keeps the font: only an own font that differs from the
  // bar's.
  bool StoredFont() const;

 private:
  friend class TExStatusBar;
  void Changed();

  TExStatusBar* FBar;
  QString FText;
  int FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
  TExStatusPanelStyle FStyle = spsFormattedEndEllipsis;
  bool FAutoSize = false;
  bool FFloatSize = false;
  int FMinAutoWidth = 0;
  int FAutoSizeGranularity = 0;
  QFont FFont;
  bool FParentFont = true;
};

class TExStatusPanels {
 public:
  explicit TExStatusPanels(TExStatusBar* Bar) : FStatusBar(Bar) {}
  TExStatusPanel* Add();
  int Count() const { return int(FItems.size()); }
  TExStatusPanel* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
  void Delete(int Index);
  void Clear();
  int IndexOf(const TExStatusPanel* Panel) const;
  TExStatusBar* StatusBar() const { return FStatusBar; }

 private:
  TExStatusBar* FStatusBar;
  std::vector<std::unique_ptr<TExStatusPanel>> FItems;
};

class TExStatusBar : public QWidget {
  Q_OBJECT

 public:
  explicit TExStatusBar(QWidget* Parent = nullptr);
  ~TExStatusBar() override;

  TExStatusPanels& Panels() { return FPanels; }
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  QString SimpleText() const { return FSimpleText; }
  void SetSimpleText(const QString& Value);
  TTextLabelStyle SimpleTextStyle() const { return FSimpleTextStyle; }
  void SetSimpleTextStyle(TTextLabelStyle Value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);

  // Owner-drawn panels; Cnv() is the painter of the off-screen picture.
  std::function<void(TExStatusBar* Sender, TExStatusPanel* Panel, const QRect& Rect)> OnDrawPanel;
  QPainter* Cnv() const { return FCnv; }

  // The panel's rectangle in the bar (the last one ends at width - height + 6).
  QRect PanelRect(int Index) const;
  // Sizes the auto-sized and the floating panels and repaints.
  void LayoutPanels();
  // An auto width W against the current width with granularity G.
  static int AutoPanelWidth(int Current, int W, int Granularity);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  friend class TExStatusPanel;
  void DrawPanel(QPainter& p, TExStatusPanel* panel, const QRect& rect, const QString& text,
                 TTextLabelStyle style, TAlignment alignment, const QFont& font);

  TExStatusPanels FPanels;
  bool FSimplePanel = false;
  QString FSimpleText;
  TTextLabelStyle FSimpleTextStyle = tlsFormattedEndEllipsis;
  bool FSizeGrip = true;
  QPainter* FCnv = nullptr;
  bool FLayingOut = false;
};

}  // namespace tavex
