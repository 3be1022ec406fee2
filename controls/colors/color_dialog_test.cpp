/*
 * Drives the colour dialog as a user would and checks what the form, the component and the
 * caller's colour hold. Each run is scripted: a handler is queued with AnswerDialog before
 * Execute, it types, clicks and checks while the form is open, and its result ends the run as OK
 * or Cancel. What outlives the form is checked after Execute returns. Typed codes run red, green,
 * blue, while a TColor keeps red in its lowest byte.
 */
#include "controls/colors/color_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "controls/colors/color_selector.h"
#include "controls/colors/test_pictures.h"
#include "controls/kit/themes.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

// The cast is unchecked, so a handler using it must be queued for this dialog; the first test
// confirms the class name that the run reported.
TColorSelectDlg& Form(QDialog& D) { return static_cast<TColorSelectDlg&>(D); }

// Selecting the old text makes the first key replace it. Keys arrive one by one, so the field
// passes through each partial text and the checks that follow see the state after the last key.
void TypeInto(QLineEdit* E, const QString& Text) {
  E->setFocus();
  E->selectAll();
  QTest::keyClicks(E, Text);
}

TEST(ColorDialog, CodeAndChannelFieldsFollowEachOther) {
  ui::ScriptedAnswers Answers;
  Answers.AnswerDialog([](QDialog& D) {
    TColorSelectDlg& F = Form(D);
    EXPECT_EQ(F.TextEdit->text(), QStringLiteral("FFFFFF"));
    // The code FF0000 is red, which as a TColor is 0x0000FF; the three fields then read 255, 0 and
    // 0.
    TypeInto(F.TextEdit, QStringLiteral("FF0000"));
    EXPECT_EQ(F.NewColor(), 0x0000FF);
    EXPECT_EQ(F.IntegerEdit1->Value(), 255);
    EXPECT_EQ(F.IntegerEdit2->Value(), 0);
    EXPECT_EQ(F.IntegerEdit3->Value(), 0);
    EXPECT_EQ(F.TextEdit->text(), QStringLiteral("FF0000")) << "the typed text stays";
    QTest::keyClick(F.TextEdit, Qt::Key_Return);
    EXPECT_TRUE(F.isVisible()) << "Enter in the code field does not close the dialog";
    // Lower case is shown upper case; other characters cannot be typed.
    TypeInto(F.TextEdit, QStringLiteral("a0zb0c"));
    EXPECT_EQ(F.TextEdit->text(), QStringLiteral("A0B0C"));
    // The channel fields write the code.
    TypeInto(F.IntegerEdit1, QStringLiteral("0"));
    TypeInto(F.IntegerEdit2, QStringLiteral("0"));
    TypeInto(F.IntegerEdit3, QStringLiteral("15"));
    EXPECT_EQ(F.TextEdit->text(), QStringLiteral("00000F"));
    EXPECT_EQ(F.NewColor(), RGB(0, 0, 15));
    return ui::mrOk;
  });
  TColor C = clWhite;
  EXPECT_TRUE(ExecuteColorDialog(C));
  EXPECT_EQ(C, RGB(0, 0, 15));
  EXPECT_TRUE(Answers.Problems().isEmpty()) << Answers.Problems().join("; ").toStdString();
  ASSERT_EQ(Answers.Questions().size(), 1);
  EXPECT_EQ(Answers.Questions()[0].DialogClass, QStringLiteral("TColorSelectDlg"));
  EXPECT_EQ(Answers.Questions()[0].Caption, QStringLiteral("Выбор цвета"));
}

// Apply acts as a commit in the middle of a run: the applied colour becomes both the old colour
// and the component's colour, and Cancel then falls back to it instead of 0x123456. The blue typed
// after Apply is lost.
TEST(ColorDialog, ApplyThenCancelReturnsTheAppliedColour) {
  ui::ScriptedAnswers Answers;
  TExColorDialog Dialog;
  Dialog.SetApplyButtonVisible(true);
  Dialog.SetColor(0x123456);
  int Applied = 0;
  Dialog.OnApply = [&](TExColorDialog* Sender) {
    EXPECT_EQ(Sender, &Dialog);
    // The component already holds the new colour when OnApply is called, so a handler can read it
    // from Sender.
    EXPECT_EQ(Sender->Color(), 0x00FF00);
    ++Applied;
  };
  Answers.AnswerDialog([&](QDialog& D) {
    TColorSelectDlg& F = Form(D);
    EXPECT_EQ(F.OldColor(), 0x123456);
    EXPECT_EQ(Dialog.Form(), &F);
    TypeInto(F.TextEdit, QStringLiteral("00FF00"));
    QTest::mouseClick(F.ApplyButton, Qt::LeftButton);
    EXPECT_EQ(F.OldColor(), 0x00FF00);
    TypeInto(F.TextEdit, QStringLiteral("0000FF"));
    return ui::mrCancel;
  });
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(Applied, 1);
  EXPECT_EQ(Dialog.Color(), 0x00FF00);
  EXPECT_EQ(Dialog.Form(), nullptr);
  // ExecuteColorDialog leaves the colour alone on Cancel.
  Answers.AnswerDialog([](QDialog& D) {
    TypeInto(Form(D).TextEdit, QStringLiteral("0000FF"));
    return ui::mrCancel;
  });
  TColor C = 0x445566;
  EXPECT_FALSE(ExecuteColorDialog(C));
  EXPECT_EQ(C, 0x445566);
}

// The next form opens with the page, palette, palette position and colour of the confirmed run.
// Tab indexes and page numbers differ: tab cdpHSBHue shows page 2, cdpRGB3DAdditive page 3 and
// cdpPalettes page 4.
TEST(ColorDialog, SecondRunOpensWhereTheFirstWasConfirmed) {
  ui::ScriptedAnswers Answers;
  TExColorDialog Dialog;
  Answers.AnswerDialog([&](QDialog& D) {
    TColorSelectDlg& F = Form(D);
    EXPECT_EQ(F.Tabs->currentIndex(), cdpHSBHue);
    EXPECT_EQ(F.ColorControls->VisiblePage(), 2) << "the hue page is shown at opening";
    F.Tabs->setCurrentIndex(cdpPalettes);
    EXPECT_EQ(F.ColorControls->VisiblePage(), 4);
    EXPECT_TRUE(F.IntegerEdit1->ReadOnly());
    EXPECT_TRUE(F.TextEdit->ReadOnly());
    F.ColorControls->SetPaletteIndex(ColorRowRainbow);
    F.ColorControls->SetPaletteColorIndex(40);
    return ui::mrOk;
  });
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.ActivePage(), cdpPalettes);
  EXPECT_EQ(Dialog.PaletteIndex(), ColorRowRainbow);
  EXPECT_EQ(Dialog.PaletteColorIndex(), 40);
  const TColor Chosen = Dialog.Color();
  Answers.AnswerDialog([&](QDialog& D) {
    TColorSelectDlg& F = Form(D);
    EXPECT_EQ(F.Tabs->currentIndex(), cdpPalettes);
    EXPECT_EQ(F.ColorControls->VisiblePage(), 4);
    EXPECT_EQ(F.ColorControls->PaletteIndex(), ColorRowRainbow);
    EXPECT_EQ(F.ColorControls->PaletteColorIndex(), 40);
    EXPECT_EQ(F.NewColor(), Chosen);
    // A page change while running goes through the component too.
    Dialog.SetActivePage(cdpRGB3DAdditive);
    EXPECT_EQ(F.ColorControls->VisiblePage(), 3);
    EXPECT_FALSE(F.IntegerEdit1->ReadOnly());
    return ui::mrCancel;
  });
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(Dialog.ActivePage(), cdpRGB3DAdditive) << "the property was set while running";
  // Out-of-range settings are clamped.
  Dialog.SetActivePage(17);
  EXPECT_EQ(Dialog.ActivePage(), cdpPalettes);
  Dialog.SetActivePage(-4);
  EXPECT_EQ(Dialog.ActivePage(), cdpHSBHue);
  Dialog.SetPaletteIndex(99);
  EXPECT_EQ(Dialog.PaletteIndex(), 50);
  Dialog.SetPaletteColorIndex(-1);
  EXPECT_EQ(Dialog.PaletteColorIndex(), 0);
}

// The buttons sit 80 pixels apart and the row keeps its right end at 361: without Apply that place
// belongs to Cancel, with it OK and Cancel each move 80 to the left. The switch works on an open
// form and is kept for the next run.
TEST(ColorDialog, ApplyButtonVisibilityMovesOkAndCancel) {
  ui::ScriptedAnswers Answers;
  TExColorDialog Dialog;
  Answers.AnswerDialog([&](QDialog& D) {
    TColorSelectDlg& F = Form(D);
    EXPECT_TRUE(F.ApplyButton->isHidden());
    EXPECT_EQ(F.OKBtn->x(), 281);
    EXPECT_EQ(F.CancelBtn->x(), 361);
    Dialog.SetApplyButtonVisible(true);
    EXPECT_FALSE(F.ApplyButton->isHidden());
    EXPECT_EQ(F.OKBtn->x(), 201);
    EXPECT_EQ(F.CancelBtn->x(), 281);
    EXPECT_EQ(F.ApplyButton->x(), 361);
    return ui::mrOk;
  });
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_TRUE(Dialog.ApplyButtonVisible());
  Answers.AnswerDialog([&](QDialog& D) {
    TColorSelectDlg& F = Form(D);
    EXPECT_FALSE(F.ApplyButton->isHidden());
    EXPECT_EQ(F.OKBtn->x(), 201);
    Dialog.SetTitle(QStringLiteral("Цвет линии"));
    EXPECT_EQ(F.windowTitle(), QStringLiteral("Цвет линии"));
    return ui::mrOk;
  });
  ASSERT_TRUE(Dialog.Execute());
}

// 0x80112233 is alpha 80, red 11, green 22 and blue 33 in hexadecimal; a TColor runs blue, green,
// red, hence 0x332211. The alpha has to be kept apart for the way back. A new component starts as
// opaque white.
TEST(ColorDialog, ArgbColourSwapsChannelsAndKeepsAlpha) {
  TExColorDialog Dialog;
  EXPECT_EQ(uint32_t(Dialog.ARGBColor()), 0xFFFFFFFFu);
  Dialog.SetARGBColor(int32_t(0x80112233u));
  EXPECT_EQ(Dialog.Color(), 0x332211);
  EXPECT_EQ(uint32_t(Dialog.ARGBColor()), 0x80112233u);
}

TEST(ColorDialog, OtherColoursOfTheSelectorOpenTheDialog) {
  ReloadCustomColors();
  QWidget Window;
  Window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  Window.setGeometry(30, 30, 200, 60);
  auto* S = new TColorSelector(&Window);
  S->move(10, 10);
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  for (int I = 0; I < 16; ++I) SetCustomColor(I, 0x010101 * (I + 1));
  ui::ScriptedAnswers Answers;
  Answers.AnswerDialog([](QDialog& D) {
    TypeInto(Form(D).TextEdit, QStringLiteral("060606"));  // custom colour 5
    return ui::mrOk;
  });
  S->DropDown();
  QRect R;
  S->GetCellRect(10, 17, R);
  QTest::mouseClick(S->PopupControl(), Qt::LeftButton, {}, R.center());
  EXPECT_EQ(S->Color(), 0x060606);
  EXPECT_EQ(GetCustomColor(0), 0x060606);
  for (int I = 1; I <= 5; ++I) EXPECT_EQ(GetCustomColor(I), 0x010101 * I);
  EXPECT_EQ(GetCustomColor(6), 0x070707);
  EXPECT_TRUE(Answers.Problems().isEmpty());
  ReloadCustomColors();
}

TEST(ColorDialog, PicturesInBothLooks) {
  testing::TTestPictures Pictures;
  for (const bool Themed : {true, false}) {
    SetUseVisualStyles(Themed);
    ui::ScriptedAnswers Answers;
    Answers.AnswerDialog([&](QDialog& D) {
      TColorSelectDlg& F = Form(D);
      F.Tabs->setCurrentIndex(cdpHSBWheel);
      TypeInto(F.TextEdit, QStringLiteral("3080C0"));
      const QImage Shot =
          Pictures.Save(&D, QStringLiteral("color_dialog_%1.png").arg(Themed ? QStringLiteral("themed") : QStringLiteral("classic")));
      EXPECT_EQ(Shot.size(), QSize(441, 341));
      // The swatch: old colour above, new below.
      const QImage Swatch = F.ColorPaintBox->grab().toImage();
      EXPECT_EQ(FromQColor(Swatch.pixelColor(25, 5)), 0xFFFFFF);
      EXPECT_EQ(FromQColor(Swatch.pixelColor(25, 40)), 0xC08030);
      return ui::mrCancel;
    });
    TColor C = clWhite;
    ExecuteColorDialog(C);
  }
  // The style switch is global, and the last pass left it off.
  SetUseVisualStyles(true);
}

}  // namespace
}  // namespace tavex
