#pragma once
// The colour selection dialog: the six-mode picker on a row of picture tabs,
// the old and new colour, red, green and blue fields and a hexadecimal code,
// with OK, Cancel and Apply. TExColorDialog runs it and keeps its page,
// palette position, title and Apply button between runs.

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include "controls/colors/color_controls.h"
#include "controls/colors/color_panels.h"
#include "controls/edits/numeric_edits.h"
#include "controls/edits/text_edits.h"

namespace tavex {

enum TColorDialogPages {
  cdpHSBHue,
  cdpHSBBrightness,
  cdpHSBWheel,
  cdpRGB3DAdditive,
  cdpCMY3DSubtractive,
  cdpPalettes
};

class TExColorDialog;

class TColorSelectDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TColorSelectDlg(QWidget* Parent = nullptr);

  TColor NewColor() const { return ColorControls->ColorValue(); }
  void SetNewColor(TColor Value);
  // Pushes the colour into every part even when it equals the current one.
  void ForceNewColor(TColor Value);
  TColor OldColor() const { return FOldColor; }
  bool Dropper() const { return FDropper; }

  QWidget* TabControl;
  QTabBar* Tabs;
  TColorControls* ColorControls;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QPushButton* ApplyButton;
  QGroupBox* GroupBox1;
  QGroupBox* GroupBox2;
  TBufferedPanel* BufferedPanel1;
  TNoEraseBKPaintBox* ColorPaintBox;
  TIntegerEdit* IntegerEdit1;
  TIntegerEdit* IntegerEdit2;
  TIntegerEdit* IntegerEdit3;
  TTextEdit* TextEdit;
  QPushButton* ButtonPippet;

  // The six tab pictures, 16 by 16.
  static QImage TabPicture(int Index);

 protected:
  void showEvent(QShowEvent* E) override;

 private:
  friend class TExColorDialog;
  friend bool RunColorDialog(TColor& Color, bool& ApplyButtonVisible, TColorDialogPages& Page,
                             TColorSelectDlg* Form, QString& Title, int& PaletteColorIndex, int& PaletteIndex);
  void UpdateChannelEdits(TColor C);
  void ColorControlsChange();
  void IntegerEdit1Change();
  void TextEditChange();
  void TabControlChange();
  void ColorPaintBoxPaint(QPainter& Canvas);
  void ApplyButtonClick();
  static QString Code(TColor C);

  TColor FOldColor = clWhite;
  TExColorDialog* FExColorDialog = nullptr;
  bool FDropper = false;
  // Guards and source marks of the channel fields.
  bool FSettingColor = false;
  bool FChannelSource = false;
  bool FCodeSource = false;
};

// Runs the form (a missing one is made for the run); true when confirmed,
// with the arguments updated. After Cancel, Color is the colour at opening
// or the last applied one.
bool RunColorDialog(TColor& Color, bool& ApplyButtonVisible, TColorDialogPages& Page, TColorSelectDlg* Form,
                    QString& Title, int& PaletteColorIndex, int& PaletteIndex);

class TExColorDialog {
 public:
  TExColorDialog();
  ~TExColorDialog();
  TExColorDialog(const TExColorDialog&) = delete;
  TExColorDialog& operator=(const TExColorDialog&) = delete;

  TColor Color() const;
  void SetColor(TColor Value);
  int32_t ARGBColor() const;
  void SetARGBColor(int32_t Value);
  bool ApplyButtonVisible() const { return FApplyButtonVisible; }
  void SetApplyButtonVisible(bool Value);
  TColorDialogPages ActivePage() const;
  void SetActivePage(int Value);
  int PaletteIndex() const;
  void SetPaletteIndex(int Value);
  int PaletteColorIndex() const;
  void SetPaletteColorIndex(int Value);
  QString Title() const { return FTitle; }
  void SetTitle(const QString& Value);
  std::function<void(TExColorDialog* Sender)> OnApply;

  bool Execute();
  // The form while Execute runs, else nil.
  TColorSelectDlg* Form() const { return FColorSelectDlg; }

 private:
  TColorSelectDlg* FColorSelectDlg = nullptr;
  uint8_t FAlphaValue = 255;
  TColor FColor = clWhite;
  bool FApplyButtonVisible = false;
  TColorDialogPages FActivePage = cdpHSBHue;
  int FPaletteIndex = 0;
  int FPaletteColorIndex = 0;
  QString FTitle;
};

// Runs a dialog on Color; only a confirmed colour is written back.
bool ExecuteColorDialog(TColor& Color);
// The colour selector's other-colours hook.
bool OtherColorDialogExecute(TColor Color, TColor& NewColor);

// "Выбор цвета"
extern const QString ColorDialogTitle;

}  // namespace tavex
