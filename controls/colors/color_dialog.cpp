/*
 * Builds the colour dialog and keeps three views of one colour in step: the picker, the three
 * channel edits and the hexadecimal code. A change in one of them passes through SetNewColor,
 * where flags mark who started it, so that nobody overwrites the field being typed in or answers
 * its own echo. RunColorDialog loads the caller's settings in a fixed order, shows the form
 * modally and writes the results back. TExColorDialog holds the settings between runs and, while
 * Execute is running, reads the live form instead of its own fields. The two functions at the end
 * wrap it for a single question.
 */
#include "controls/colors/color_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <cmath>
#include <memory>

#include "controls/kit/themes.h"
#include "platform/ui/dialogs.h"

namespace tavex {

const QString ColorDialogTitle = QStringLiteral("Выбор цвета");

namespace {

// Enter in the code field stays there: it does not press the dialog's OK.
class TKeepEnter : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returning true ends the key press here, so neither the edit nor the dialog's default button
  // gets it. Other events pass through.
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() == QEvent::KeyPress) {
      const int Key = static_cast<QKeyEvent*>(E)->key();
      if (Key == Qt::Key_Return || Key == Qt::Key_Enter) return true;
    }
    return QObject::eventFilter(Watched, E);
  }
};

// The code field's text read as hexadecimal, from the last character back.
int HexToInt(const QString& S) {
  int Result = 0, Weight = 1;
  for (int I = S.size() - 1; I >= 0; --I) {
    const int Ch = S[I].unicode();
    // Expects upper case: 'A' is 65 - 55 = 10, but 'a' would give 42. "1F" adds 15 * 1 and 1 * 16
    // to make 31, and an empty text gives 0.
    Result += (Ch > '9' ? Ch - 55 : Ch - 48) * Weight;
    Weight *= 16;
  }
  return Result;
}

// The pure form of a hue, at full saturation and brightness, for the hue strip.
TColor TabHue(int Hue) {
  THSB H;
  H.Hue = int16_t(Hue);
  H.Saturation = 255;
  H.Brightness = 255;
  return HSBToRGB(H);
}

}  // namespace

// --- TColorSelectDlg ------------------------------------------------------------

QImage TColorSelectDlg::TabPicture(int Index) {
  // Starts fully transparent below, so pixels outside a round or six-sided shape let the tab show
  // through.
  QImage I(16, 16, QImage::Format_ARGB32);
  I.fill(Qt::transparent);
  auto Put = [&I](int X, int Y, TColor C) { I.setPixel(X, Y, qRgb(GetRValue(C), GetGValue(C), GetBValue(C))); };
  switch (Index) {
    case cdpHSBHue:  // a saturation/brightness square and a hue strip
      for (int Y = 1; Y < 15; ++Y) {
        for (int X = 1; X < 11; ++X) {
          THSB H;
          H.Saturation = uint8_t(X * 25);
          // Rows 1 to 14 run from 238 down to 17, so the byte never wraps.
          H.Brightness = uint8_t(255 - Y * 17);
          Put(X, Y, HSBToRGB(H));
        }
        for (int X = 12; X < 15; ++X) Put(X, Y, TabHue(Y * 360 / 15));
      }
      break;
    case cdpHSBBrightness:  // hue across, saturation down, and a slider
      for (int Y = 1; Y < 15; ++Y) {
        for (int X = 1; X < 11; ++X) {
          THSB H;
          H.Hue = int16_t(X * 36);
          H.Saturation = uint8_t(255 - Y * 17);
          H.Brightness = 255;
          Put(X, Y, HSBToRGB(H));
        }
        for (int X = 12; X < 15; ++X) Put(X, Y, RGB(uint8_t(255 - Y * 17), uint8_t(255 - Y * 17), uint8_t(255 - Y * 17)));
      }
      break;
    case cdpHSBWheel:
      for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 16; ++X) {
          // The centre lies between pixels 7 and 8, hence 7.5. Y is flipped so that hue grows
          // anticlockwise. Pixel (14, 7) is 6.5 right and 0.5 up, giving hue 4 and saturation 221.
          const double DX = X - 7.5, DY = 7.5 - Y, D = std::sqrt(DX * DX + DY * DY);
          if (D > 7.5) continue;
          double A = std::atan2(DY, DX) * 180 / 3.14159265358979;
          // atan2 returns -180 to 180, and the lower half is moved up to 180 to 360.
          if (A < 0) A += 360;
          THSB H;
          H.Hue = int16_t(A);
          H.Saturation = uint8_t(std::min(255.0, D / 7.5 * 255));
          H.Brightness = 255;
          Put(X, Y, HSBToRGB(H));
        }
      break;
    case cdpRGB3DAdditive:
    case cdpCMY3DSubtractive: {
      const bool Sub = Index == cdpCMY3DSubtractive;
      for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 16; ++X) {
          const double DX = X - 7.5, DY = 7.5 - Y;
          // Cuts the square down to a hexagon with points at the top and bottom and upright sides.
          if (std::abs(DX) > 7 || std::abs(DY) + std::abs(DX) * 0.5 > 8) continue;
          // Approximates the cube's faces with red up, green lower left and blue lower right.
          // Pixel (7, 0) gives red 0.969 and no green or blue, so it is RGB(247, 0, 0), or RGB(7,
          // 255, 255) when subtractive.
          const double R = std::clamp(DY / 8 + std::max(DX, 0.0) / 16 + std::max(-DX, 0.0) / 16, 0.0, 1.0);
          const double G = std::clamp(-DX / 7 - DY / 16, 0.0, 1.0);
          const double B = std::clamp(DX / 7 - DY / 16, 0.0, 1.0);
          auto V = [Sub](double C) { return uint8_t(Sub ? 255 - C * 255 : C * 255); };
          Put(X, Y, RGB(V(R), V(G), V(B)));
        }
      break;
    }
    case cdpPalettes:
      for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 4; ++X) {
          // Sixteen swatches of 3 by 3 pixels with one pixel between them. The two weights add up
          // to 15, so swatch (1, 2) mixes 9 to 6 along the rainbow row.
          const TColor C = GetScaleColorByRatio(X + 4 * Y, 15 - X - 4 * Y, ColorRowRainbow);
          for (int Yy = 0; Yy < 3; ++Yy)
            for (int Xx = 0; Xx < 3; ++Xx) Put(1 + X * 4 + Xx, 1 + Y * 4 + Yy, C);
        }
      break;
    default: break;
  }
  return I;
}

// Creates the controls and connects them. The order matters, since the handlers reach for controls
// that must exist by the time a signal can arrive.
TColorSelectDlg::TColorSelectDlg(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("ColorSelectDlg"));
  setWindowTitle(ColorDialogTitle);
  setFixedSize(441, 341);
  // The form is laid out in pixels for a small dialog font.
  QFont Small = font();
  Small.setPixelSize(11);
  setFont(Small);

  TabControl = new QFrame(this);
  TabControl->setObjectName(QStringLiteral("TabControl"));
  TabControl->setGeometry(8, 8, 310, 297);
  Tabs = new QTabBar(TabControl);
  Tabs->setObjectName(QStringLiteral("Tabs"));
  Tabs->setDrawBase(true);
  Tabs->setExpanding(false);
  Tabs->setIconSize(QSize(16, 16));
  Tabs->setStyleSheet(QStringLiteral("QTabBar::tab { width: 21px; padding: 1px; }"));
  // The tab number is used directly as the picker's mode and as the page number, so the tabs must
  // be added in that order.
  for (int I = 0; I < 6; ++I) Tabs->addTab(QIcon(QPixmap::fromImage(TabPicture(I))), QString());
  Tabs->setGeometry(0, 0, 310, 23);
  auto* Body = new QFrame(TabControl);
  Body->setFrameShape(QFrame::StyledPanel);
  Body->setGeometry(0, 22, 310, 275);
  // A later child is stacked above its siblings. Lowering the frame lets the tab bar cover the one
  // pixel row where the two overlap.
  Body->lower();
  ColorControls = new TColorControls(TabControl);
  ColorControls->setObjectName(QStringLiteral("ColorControls"));
  ColorControls->setGeometry(4, 25, 300, 266);
  // Connected after the tabs are added, because adding the first tab already emits currentChanged
  // and the edits used by TabControlChange don't exist yet.
  QObject::connect(Tabs, &QTabBar::currentChanged, this, [this](int) { TabControlChange(); });

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setGeometry(201, 311, 75, 25);
  OKBtn->setDefault(true);
  // RunColorDialog compares the modal result with this value to tell OK from any other way of
  // closing.
  QObject::connect(OKBtn, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
  CancelBtn = new QPushButton(QStringLiteral("Отмена"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setGeometry(281, 311, 75, 25);
  QObject::connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  ApplyButton = new QPushButton(QStringLiteral("Применить"), this);
  ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
  ApplyButton->setGeometry(361, 311, 75, 25);
  // Enter on a focused Apply then goes on to the dialog's default button, OK.
  ApplyButton->setAutoDefault(false);
  QObject::connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });

  GroupBox1 = new QGroupBox(QStringLiteral("Цвет"), this);
  GroupBox1->setGeometry(324, 24, 110, 75);
  (new QLabel(QStringLiteral("Старый:"), GroupBox1))->move(8, 23);
  (new QLabel(QStringLiteral("Новый:"), GroupBox1))->move(8, 47);
  BufferedPanel1 = new TBufferedPanel(GroupBox1);
  BufferedPanel1->SetBevelOuter(bvNone);
  BufferedPanel1->setGeometry(51, 16, 51, 49);
  ColorPaintBox = new TNoEraseBKPaintBox(BufferedPanel1);
  ColorPaintBox->setObjectName(QStringLiteral("ColorPaintBox"));
  ColorPaintBox->setGeometry(BufferedPanel1->rect());
  ColorPaintBox->OnPaint = [this](QObject*, QPainter& P) { ColorPaintBoxPaint(P); };

  GroupBox2 = new QGroupBox(QStringLiteral("Каналы"), this);
  GroupBox2->setGeometry(324, 102, 110, 123);
  const QString Captions[4] = {QStringLiteral("Красный:"), QStringLiteral("Зеленый:"), QStringLiteral("Синий:"),
                               QStringLiteral("Код #:")};
  for (int I = 0; I < 4; ++I) (new QLabel(Captions[I], GroupBox2))->move(8, 25 + 24 * I - 4);
  // Pointers to the members let one loop both build the edits and store them under their separate
  // names.
  TIntegerEdit** Edits[3] = {&IntegerEdit1, &IntegerEdit2, &IntegerEdit3};
  for (int I = 0; I < 3; ++I) {
    auto* E = new TIntegerEdit(GroupBox2);
    E->setObjectName(QStringLiteral("IntegerEdit%1").arg(I + 1));
    E->setGeometry(61, 21 + 24 * I, 41, 21);
    E->SetArrowsWidth(15);
    E->SetMaxValue(255);
    // Attached after the limit is set, so setting up one edit can't run the handler, which reads
    // all three, before the others exist.
    E->OnChange = [this](TCustomComplexEdit*) { IntegerEdit1Change(); };
    *Edits[I] = E;
  }
  TextEdit = new TTextEdit(GroupBox2);
  TextEdit->setObjectName(QStringLiteral("TextEdit"));
  TextEdit->setGeometry(49, 93, 51, 21);
  // Six hexadecimal digits, shown in upper case.
  TextEdit->setInputMask(QStringLiteral(">hhhhhh"));
  TextEdit->setMaxLength(6);
  TextEdit->SetText(QStringLiteral("000000"));
  TextEdit->OnChange = [this](TCustomComplexEdit*) { TextEditChange(); };
  // The edit owns the filter as its child, so both go away together.
  TextEdit->installEventFilter(new TKeepEnter(TextEdit));
  TextEdit->OnCharValidate = [](TCustomComplexEdit*, QChar Key, bool& Valid) {
    Valid = (Key >= QLatin1Char('0') && Key <= QLatin1Char('9')) || (Key >= QLatin1Char('A') && Key <= QLatin1Char('F')) ||
            (Key >= QLatin1Char('a') && Key <= QLatin1Char('f'));
  };

  ButtonPippet = new QPushButton(QStringLiteral("Взять с экрана"), this);
  ButtonPippet->setObjectName(QStringLiteral("ButtonPippet"));
  ButtonPippet->setGeometry(8, 311, 115, 25);
  ButtonPippet->hide();
  QObject::connect(ButtonPippet, &QPushButton::clicked, this, [this] { FDropper = true; });

  // Hooked up last, since ColorControlsChange writes to the edits and the paint box.
  ColorControls->OnChange = [this](QObject*) { ColorControlsChange(); };
  ColorControls->SetColorValue(clWhite);
}

// Puts red first, while a TColor keeps red in its low byte: 0x0000FF becomes FF0000. Zero padding
// keeps six digits, so RGB(0, 10, 0) is 000A00.
QString TColorSelectDlg::Code(TColor C) {
  const int V = (GetRValue(C) << 16) + (GetGValue(C) << 8) + GetBValue(C);
  return QStringLiteral("%1").arg(V, 6, 16, QLatin1Char('0')).toUpper();
}

// The common path for a new colour. While it runs, the picker's own event comes back to
// ColorControlsChange, which sees FSettingColor and starts no second round. The local struct
// clears the flag on every way out, exceptions included.
void TColorSelectDlg::SetNewColor(TColor Value) {
  if (FSettingColor) return;
  FSettingColor = true;
  struct TClear {
    bool& F;
    ~TClear() { F = false; }
  } Clear{FSettingColor};
  ColorControls->SetColorValue(Value);
  ColorPaintBox->update();
  // The channel edits are left alone when the change came from them, so a number being typed isn't
  // replaced.
  if (!FChannelSource) UpdateChannelEdits(Value);
}

// When the picker already holds this colour there is no new value to push, so the picker, the
// picture and the fields are refreshed by hand first.
void TColorSelectDlg::ForceNewColor(TColor Value) {
  if (ColorControls->ColorValue() == Value) {
    ColorControls->UpdateControls();
    ColorPaintBox->update();
    if (!FChannelSource) UpdateChannelEdits(Value);
  }
  SetNewColor(Value);
}

void TColorSelectDlg::UpdateChannelEdits(TColor C) {
  TIntegerEdit* Edits[3] = {IntegerEdit1, IntegerEdit2, IntegerEdit3};
  const int Values[3] = {GetRValue(C), GetGValue(C), GetBValue(C)};
  // Called both inside SetNewColor, with the flag already set, and from ForceNewColor, where it
  // may be clear. Restoring the old state keeps the outer guard up until SetNewColor ends.
  const bool Was = FSettingColor;
  // Without the guard the first edit's event would combine new red with old green and blue: going
  // from white to RGB(10, 20, 30) would pass through RGB(10, 255, 255).
  FSettingColor = true;
  for (int I = 0; I < 3; ++I) {
    Edits[I]->SetMaxValue(255);
    Edits[I]->SetValue(Values[I]);
  }
  // Rewriting the code while it is typed would pad it out at once, turning a first "F" into
  // 00000F.
  if (!FCodeSource) TextEdit->SetText(Code(C));
  FSettingColor = Was;
}

void TColorSelectDlg::ColorControlsChange() {
  // A change the dialog itself pushed comes back here: the fields follow the
  // picker only when it moved on its own.
  if (FSettingColor) {
    ColorPaintBox->update();
    if (!FChannelSource && !FCodeSource) UpdateChannelEdits(ColorControls->ColorValue());
    return;
  }
  SetNewColor(ColorControls->ColorValue());
}

void TColorSelectDlg::IntegerEdit1Change() {
  if (FSettingColor) return;
  // Marks the channel edits as the source, so SetNewColor doesn't write back into them.
  FChannelSource = true;
  struct TClear {
    bool& F;
    ~TClear() { F = false; }
  } Clear{FChannelSource};
  const TColor C = RGB(uint8_t(std::clamp(IntegerEdit1->Value(), 0, 255)), uint8_t(std::clamp(IntegerEdit2->Value(), 0, 255)),
                       uint8_t(std::clamp(IntegerEdit3->Value(), 0, 255)));
  // If this write reaches TextEditChange, that reads back the same colour, and the channel edits
  // stay untouched because their flag is set.
  TextEdit->SetText(Code(C));
  SetNewColor(C);
  ColorPaintBox->update();
}

void TColorSelectDlg::TextEditChange() {
  if (FSettingColor) return;
  // The digits are in red, green, blue order, so the top byte is red: FF8000 gives RGB(255, 128,
  // 0). Upper case is needed by HexToInt.
  const int V = HexToInt(TextEdit->text().toUpper()) & 0xFFFFFF;
  const TColor C = RGB(uint8_t((V >> 16) & 0xFF), uint8_t((V >> 8) & 0xFF), uint8_t(V & 0xFF));
  FCodeSource = true;
  struct TClear {
    bool& F;
    ~TClear() { F = false; }
  } Clear{FCodeSource};
  SetNewColor(C);
}

// On the palette page a colour comes from a cell, so typing into the fields is switched off. The
// other pages switch it back on.
void TColorSelectDlg::TabControlChange() {
  ColorControls->SetColorControlType(Tabs->currentIndex());
  const bool ReadOnly = Tabs->currentIndex() == cdpPalettes;
  IntegerEdit1->SetReadOnly(ReadOnly);
  IntegerEdit2->SetReadOnly(ReadOnly);
  IntegerEdit3->SetReadOnly(ReadOnly);
  TextEdit->SetReadOnly(ReadOnly);
}

void TColorSelectDlg::ColorPaintBoxPaint(QPainter& Canvas) {
  const QRect R = ColorPaintBox->rect();
  if (UseVisualStyles()) {
    QStyleOptionFrame O;
    O.rect = R;
    O.palette = palette();
    O.state = QStyle::State_Enabled;
    O.lineWidth = 1;
    O.frameShape = QFrame::StyledPanel;
    Canvas.fillRect(R, palette().color(QPalette::Base));
    style()->drawPrimitive(QStyle::PE_FrameLineEdit, &O, &Canvas, this);
  } else {
    Canvas.setPen(Qt::black);
    Canvas.setBrush(Qt::NoBrush);
    // The outline drawn by a one pixel pen reaches one pixel beyond the rectangle's width and
    // height, so the rectangle is shrunk to keep it inside the box.
    Canvas.drawRect(R.adjusted(0, 0, -1, -1));
  }
  // Delphi-style edges: right and bottom exclusive.
  const int Left = 1, Top = 1, Right = R.width() - 1, Bottom = R.height() - 1;
  // In the 51 by 49 box Bottom is 48 and Mid 25, so the old colour takes rows 1 to 24 and the new
  // one rows 25 to 47.
  const int Mid = Bottom / 2 + 1;
  Canvas.fillRect(QRect(Left, Top, Right - Left, Mid - Top), ToQColor(FOldColor));
  Canvas.fillRect(QRect(Left, Mid, Right - Left, Bottom - Mid), ToQColor(NewColor()));
}

void TColorSelectDlg::ApplyButtonClick() {
  // The applied colour becomes the old one before the handler runs. A later Cancel therefore
  // returns the last applied colour, not the one the dialog opened with.
  FOldColor = NewColor();
  ColorPaintBox->update();
  // The form has an owner object only when started through Execute. The handler can read the new
  // colour through Color, which asks the open form.
  if (FExColorDialog && FExColorDialog->OnApply) FExColorDialog->OnApply(FExColorDialog);
}

void TColorSelectDlg::showEvent(QShowEvent* E) {
  QDialog::showEvent(E);
  // With the focus on the tab bar the arrow keys switch pages as soon as the dialog opens.
  Tabs->setFocus(Qt::OtherFocusReason);
}

// --- Running ------------------------------------------------------------------------

namespace {

void PlaceButtons(TColorSelectDlg* F, bool ApplyVisible) {
  F->ApplyButton->setVisible(ApplyVisible);
  if (!ApplyVisible) {
    // Without Apply the other two close up to the right: OK goes from 201 to 281 and Cancel from
    // 281 to 361. OK moves first because it needs Cancel's old place.
    F->OKBtn->move(F->CancelBtn->x(), F->OKBtn->y());
    F->CancelBtn->move(F->ApplyButton->x(), F->CancelBtn->y());
  }
}

}  // namespace

// Color, page, palette position, title and button state serve as input and output. They are
// written back after OK; otherwise just Color is set, to the form's old colour.
bool RunColorDialog(TColor& Color, bool& ApplyButtonVisible, TColorDialogPages& Page, TColorSelectDlg* Form,
                    QString& Title, int& PaletteColorIndex, int& PaletteIndex) {
  // Frees a form created here on return. A form passed in stays with the caller.
  std::unique_ptr<TColorSelectDlg> Own;
  if (!Form) {
    Own = std::make_unique<TColorSelectDlg>(QApplication::activeWindow());
    Form = Own.get();
  }
  Form->FOldColor = Color;
  PlaceButtons(Form, ApplyButtonVisible);
  {
    // Keeps the page change from running TabControlChange before the palette and colour are
    // loaded. It is called by hand below, which also covers a page that was already current and
    // would have sent no signal.
    const QSignalBlocker Block(Form->Tabs);
    Form->Tabs->setCurrentIndex(Page);
  }
  // The palette comes before the cell, because which cells are valid depends on it: the web
  // palette refuses those after 215.
  Form->ColorControls->SetPaletteIndex(PaletteIndex);
  Form->ColorControls->SetPaletteColorIndex(PaletteColorIndex);
  Form->setWindowTitle(Title);
  // Follows the palette position, so if selecting a cell changed the picker's colour, the caller's
  // colour is put back.
  Form->ForceNewColor(Color);
  Form->TabControlChange();
  // 255 keeps the mode just chosen and applies it once more, now with the colour and palette
  // loaded.
  Form->ColorControls->SetColorControlType(255);
  const bool Confirmed = ui::ShowModal(*Form) == ui::mrOk;
  if (Confirmed) {
    Color = Form->NewColor();
    // After closing, isVisible would be false for a child of a hidden form. isHidden reports just
    // whether the button itself was hidden.
    ApplyButtonVisible = !Form->ApplyButton->isHidden();
    Page = static_cast<TColorDialogPages>(std::clamp(Form->Tabs->currentIndex(), 0, 5));
    PaletteIndex = Form->ColorControls->PaletteIndex();
    PaletteColorIndex = Form->ColorControls->PaletteColorIndex();
    Title = Form->windowTitle();
  } else {
    // Equals the starting colour unless Apply was pressed.
    Color = Form->FOldColor;
  }
  return Confirmed;
}

// --- TExColorDialog -------------------------------------------------------------------

TExColorDialog::TExColorDialog() : FTitle(ColorDialogTitle) {}

TExColorDialog::~TExColorDialog() = default;

// While the form is open its current colour counts, and FColor catches up when RunColorDialog
// returns.
TColor TExColorDialog::Color() const { return FColorSelectDlg ? FColorSelectDlg->NewColor() : FColor; }

void TExColorDialog::SetColor(TColor Value) {
  if (FColorSelectDlg) FColorSelectDlg->ForceNewColor(Value);
  FColor = Value;
}

int32_t TExColorDialog::ARGBColor() const {
  // The form edits red, green and blue only, so the top byte is cleared and filled from
  // FAlphaValue. An alpha of 128 or more makes the signed result negative.
  return int32_t((ColorToARGB(Color()) & 0x00FFFFFFu) | (uint32_t(FAlphaValue) << 24));
}

void TExColorDialog::SetARGBColor(int32_t Value) {
  // The mask keeps alpha out of the TColor. For 0x80FF0000 the top byte, 128, goes to FAlphaValue
  // instead.
  SetColor(SwapRedBlue(Value) & 0xFFFFFF);
  FAlphaValue = uint8_t(uint32_t(Value) >> 24);
}

// Can be called while the dialog is open, so it also rearranges the buttons of the live form.
void TExColorDialog::SetApplyButtonVisible(bool Value) {
  if (FApplyButtonVisible == Value) return;
  FApplyButtonVisible = Value;
  if (!FColorSelectDlg) return;
  TColorSelectDlg* F = FColorSelectDlg;
  F->ApplyButton->setVisible(Value);
  if (Value) {
    // Undoes the closing up: Cancel takes OK's place at 281, then OK moves left by its distance to
    // Apply, 361 - 281 = 80, to 201.
    F->CancelBtn->move(F->OKBtn->x(), F->CancelBtn->y());
    F->OKBtn->move(F->OKBtn->x() - (F->ApplyButton->x() - F->OKBtn->x()), F->OKBtn->y());
  } else {
    F->OKBtn->move(F->CancelBtn->x(), F->OKBtn->y());
    F->CancelBtn->move(F->ApplyButton->x(), F->CancelBtn->y());
  }
}

TColorDialogPages TExColorDialog::ActivePage() const {
  return FColorSelectDlg ? static_cast<TColorDialogPages>(FColorSelectDlg->Tabs->currentIndex()) : FActivePage;
}

void TExColorDialog::SetActivePage(int Value) {
  // Out of range numbers go to the nearest page, so -1 selects the first and 9 the last.
  Value = std::clamp(Value, int(cdpHSBHue), int(cdpPalettes));
  if (Value == FActivePage) return;
  FActivePage = static_cast<TColorDialogPages>(Value);
  if (FColorSelectDlg) FColorSelectDlg->Tabs->setCurrentIndex(Value);  // runs TabControlChange
}

int TExColorDialog::PaletteIndex() const {
  return FColorSelectDlg ? FColorSelectDlg->ColorControls->PaletteIndex() : FPaletteIndex;
}

void TExColorDialog::SetPaletteIndex(int Value) {
  // Keeps the number within the existing palettes before it is stored or handed to the open form.
  Value = std::clamp(Value, 0, ColorScaleCount - 1);
  if (Value == FPaletteIndex) return;
  FPaletteIndex = Value;
  if (FColorSelectDlg) FColorSelectDlg->ColorControls->SetPaletteIndex(Value);
}

int TExColorDialog::PaletteColorIndex() const {
  return FColorSelectDlg ? FColorSelectDlg->ColorControls->PaletteColorIndex() : FPaletteColorIndex;
}

void TExColorDialog::SetPaletteColorIndex(int Value) {
  // The grid has 16 by 16 cells, so 255 is the highest index.
  Value = std::clamp(Value, 0, 255);
  if (Value == FPaletteColorIndex) return;
  FPaletteColorIndex = Value;
  if (FColorSelectDlg) FColorSelectDlg->ColorControls->SetPaletteColorIndex(Value);
}

void TExColorDialog::SetTitle(const QString& Value) {
  FTitle = Value;
  if (FColorSelectDlg) FColorSelectDlg->setWindowTitle(Value);
}

// Publishes the form in FColorSelectDlg for as long as it runs, so accessors called from an
// OnApply handler reach the live controls.
bool TExColorDialog::Execute() {
  auto Form = std::make_unique<TColorSelectDlg>(QApplication::activeWindow());
  FColorSelectDlg = Form.get();
  Form->FExColorDialog = this;
  struct TClear {
    TColorSelectDlg*& F;
    // Locals are destroyed in reverse order, so the pointer is cleared before the form is deleted
    // and no accessor can reach a dead form.
    ~TClear() { F = nullptr; }
  } Clear{FColorSelectDlg};
  // The fields are passed by reference, so a confirmed run leaves its page, palette and title here
  // for the next Execute.
  return RunColorDialog(FColor, FApplyButtonVisible, FActivePage, Form.get(), FTitle, FPaletteColorIndex,
                        FPaletteIndex);
}

// Color changes only after OK. On Cancel it keeps its value, even if Apply was pressed before.
bool ExecuteColorDialog(TColor& Color) {
  TExColorDialog Dialog;
  Dialog.SetColor(Color);
  if (!Dialog.Execute()) return false;
  Color = Dialog.Color();
  return true;
}

bool OtherColorDialogExecute(TColor Color, TColor& NewColor) {
  // Works on a copy, so NewColor stays untouched when the user cancels.
  TColor C = Color;
  if (!ExecuteColorDialog(C)) return false;
  NewColor = C;
  return true;
}

}  // namespace tavex
