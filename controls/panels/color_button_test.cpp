/*
 * Exercises the colour gallery from its data up to its use as a drop-down: shade arithmetic and
 * swatch pictures first, then the glyph helpers, the colour button and the popup shared by colour
 * selectors. Mouse clicks are sent to coordinates taken from the widgets' own geometry, so layout,
 * hit testing and choice are checked together. The button's menu is opened with popup(), which
 * returns at once. The selectors' DropDown blocks until its menu closes, so the reaction has to be
 * armed beforehand with WhenPopupShows. Visual styles and the drop-down hook outlive a single test
 * and are put back at the end.
 */
#include "controls/panels/color_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "controls/colors/color_dialog.h"
#include "controls/colors/color_selector.h"
#include "controls/colors/test_pictures.h"
#include "controls/kit/themes.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

// Runs Step once the next popup menu is shown (menus run their own loop).
void WhenPopupShows(std::function<void(QMenu*)> Step) {
  // The timer has no parent and must outlive this function, which returns before the popup exists;
  // it deletes itself once it has fired for a menu.
  auto* Poll = new QTimer;
  Poll->setInterval(5);
  // Poll and Step are captured by value because both parameters and locals are gone when the
  // timeout arrives.
  QObject::connect(Poll, &QTimer::timeout, [Poll, Step] {
    // With no popup open, or one that is not a menu, the cast gives null and polling goes on.
    if (auto* M = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      // Stopped before Step runs: Step may process events itself, and a timer still running would
      // then call it a second time for the same menu.
      Poll->stop();
      // Deletion is deferred because this handler, with its captured Step, belongs to the timer's
      // connection and is still executing.
      Poll->deleteLater();
      Step(M);
    }
  });
  Poll->start();
}

// The point is in the gallery's own coordinates, so clicks using it go to the gallery, not to the
// menu around it.
QPoint ItemCenter(TColorGallery* G, int Group, int Index) { return G->ItemRect(Group, Index).center(); }

TEST(ColorGallery, ShadesCaptionsAndGroups) {
  TColor C;
  QString Caption;
  // Shade -3 keeps 70% of each channel and drops the fraction: 255 * 0.7 = 178.5 gives 178.
  MakeShadeColor(0, -3, C, Caption);
  EXPECT_EQ(C, RGB(178, 0, 0));
  EXPECT_EQ(Caption, QStringLiteral("Красный с затемнением 30%"));
  // Lightening moves each channel towards 255 by 30%: red stays 255, while 0 becomes 255 * 0.3 =
  // 76.5, cut to 76.
  MakeShadeColor(0, 3, C, Caption);
  EXPECT_EQ(C, RGB(255, 76, 76));
  EXPECT_EQ(Caption, QStringLiteral("Красный с осветлением 30%"));
  // Shade 0 is the pure hue, and its caption carries no percentage.
  MakeShadeColor(7, 0, C, Caption);
  EXPECT_EQ(C, RGB(0, 128, 255));
  EXPECT_EQ(Caption, QStringLiteral("Светло-синий"));

  TColorGallery G;
  const QList<TColorGalleryGroup>& Groups = G.Groups();
  ASSERT_EQ(Groups.size(), 5);
  EXPECT_EQ(Groups[0].Header, QStringLiteral("Стандартные цвета"));
  EXPECT_EQ(Groups[1].Header, QStringLiteral("Оттенки серого"));
  EXPECT_EQ(Groups[2].Header, QStringLiteral("Палитра цветов"));
  EXPECT_TRUE(Groups[3].Header.isEmpty());
  EXPECT_TRUE(Groups[4].Header.isEmpty());
  EXPECT_EQ(Groups[0].Items.size(), 12);
  EXPECT_EQ(Groups[1].Items.size(), 11);
  // Nine rows of 12 hues. The darkest shade comes first, so row r holds shade r - 9.
  EXPECT_EQ(Groups[2].Items.size(), 108);
  EXPECT_EQ(Groups[3].Items.size(), 12);
  EXPECT_EQ(Groups[4].Items.size(), 108);
  EXPECT_EQ(Groups[0].Items[0].Caption, QStringLiteral("Красный (RGB = ff0000)"));
  EXPECT_EQ(Groups[1].Items[5].Caption, QStringLiteral("Серый 50% (RGB = 808080)"));
  EXPECT_EQ(Groups[1].Items[10].Caption, QStringLiteral("Белый (RGB = ffffff)"));
  // Row 6 of the dark block is shade 6 - 9 = -3, the same red as above: 178 is b2 in hexadecimal.
  EXPECT_EQ(Groups[2].Items[6 * 12].Caption, QStringLiteral("Красный с затемнением 30% (RGB = b20000)"));
  // The light block starts at shade +1, so its row 2 is shade +3.
  EXPECT_EQ(Groups[4].Items[2 * 12].Color, RGB(255, 76, 76));
  // Pictures are numbered through the groups: 12 standard colours and 11 greys come first, so this
  // one is 23 + 72 = 95.
  EXPECT_EQ(Groups[2].Items[6 * 12].ImageIndex, 23 + 12 * 6);
  // Each hue reads as one column: rows of a block touch.
  EXPECT_EQ(G.ItemRect(2, 12).top(), G.ItemRect(2, 0).bottom());
  // Item 13 is the second item of the second row, so it must line up with item 1.
  EXPECT_EQ(G.ItemRect(2, 13).left(), G.ItemRect(2, 1).left());
}

TEST(ColorGallery, SwatchesJoinWithinTheirBlocks) {
  const std::vector<QImage>& I = ColorGalleryImages();
  // 12 + 11 + 19 * 12 = 251.
  ASSERT_EQ(I.size(), 251u);
  const QRgb Silver = qRgb(192, 192, 192);
  for (const QImage& S : I) ASSERT_EQ(S.size(), QSize(13, 13));
  // Column 6 is the middle of a 13-pixel swatch: row 0 there probes the top edge, row 12 the
  // bottom edge and row 6 the fill.
  EXPECT_EQ(I[0].pixel(6, 0), Silver);
  EXPECT_EQ(I[0].pixel(6, 6), qRgb(255, 0, 0));
  // R counts palette rows through all three blocks: 0 to 8 dark, 9 the pure hues, 10 to 18 light.
  const auto& Row = [&](int R, int H) { return I[size_t(23 + 12 * R + H)]; };
  EXPECT_EQ(Row(0, 0).pixel(6, 0), Silver) << "the first dark row has its top edge";
  EXPECT_NE(Row(0, 0).pixel(6, 12), Silver) << "but no bottom edge";
  EXPECT_NE(Row(4, 0).pixel(6, 0), Silver);
  EXPECT_EQ(Row(8, 0).pixel(6, 12), Silver) << "the last dark row closes the block";
  EXPECT_EQ(Row(9, 0).pixel(6, 0), Silver) << "the pure hues stand alone";
  EXPECT_EQ(Row(9, 0).pixel(6, 12), Silver);
  EXPECT_EQ(Row(10, 0).pixel(6, 0), Silver);
  EXPECT_NE(Row(18, 0).pixel(6, 0), Silver);
  EXPECT_EQ(Row(18, 0).pixel(6, 12), Silver);
}

TEST(GlyphHelpers, AlphaRowsAndTransparentColour) {
  QImage B(4, 4, QImage::Format_ARGB32);
  // The alpha of 10 differs from both 0 and 255, so touched and untouched rows can be told apart.
  // It also shows that matching a colour ignores alpha.
  B.fill(qRgba(255, 0, 255, 10));
  B.setPixel(1, 1, qRgba(1, 2, 3, 10));
  MakeColorTransparent(B, RGB(255, 0, 255), 0, 1);
  EXPECT_EQ(B.pixel(0, 0), 0u);
  EXPECT_EQ(B.pixel(1, 1), qRgba(1, 2, 3, 255));
  EXPECT_EQ(qAlpha(B.pixel(0, 2)), 10) << "rows outside the range stay";
  SetAlphaRows(B, 128, 3, 99);  // the last row beyond the picture is its last
  EXPECT_EQ(qAlpha(B.pixel(0, 3)), 128);
  EXPECT_EQ(qAlpha(B.pixel(0, 2)), 10);
  // The first row lies after the last, which is an empty range and not a swapped one.
  SetAlphaRows(B, 77, 3, 2);
  EXPECT_EQ(qAlpha(B.pixel(0, 3)), 128) << "an empty range changes nothing";
  // A first row of -5 is taken as 0, so row 0 alone changes.
  SetAlphaRows(B, 200, -5, 0);
  EXPECT_EQ(qAlpha(B.pixel(0, 0)), 200);
  QImage Mono(4, 4, QImage::Format_RGB888);
  Mono.fill(Qt::red);
  // The copy shares its pixels only until one side is written to, so a change to Mono would show
  // up in the comparison.
  const QImage Before = Mono;
  SetAlphaRows(Mono, 0, 0, 3);
  MakeColorTransparent(Mono, clRed, 0, 3);
  EXPECT_EQ(Mono, Before) << "only 32-bit pictures";
}

class ColorButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    Window.setGeometry(30, 30, 200, 60);
    // The window owns the button, so the fixture never deletes it.
    B = new TdxBarColorButton(&Window);
    B->setGeometry(10, 10, 40, 26);
    B->OnColorSelected = [this](QObject* S, TColor C) {
      Senders.append(S);
      Selected.append(C);
    };
    Window.show();
    // A failed assertion here keeps the test body from running against a window that is not on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }
  void TearDown() override { SetUseVisualStyles(true); }
  QWidget Window;
  TdxBarColorButton* B = nullptr;
  QList<QObject*> Senders;
  QList<TColor> Selected;
};

TEST_F(ColorButtonTest, GlyphNoneUndefinedAndTheSplitPart) {
  EXPECT_EQ(B->text(), QStringLiteral("Цвет"));
  EXPECT_EQ(B->ColorButtonStyle(), cbsSplitDropDown);
  EXPECT_EQ(B->popupMode(), QToolButton::MenuButtonPopup);
  B->SetColor(0x00FF00);
  const QImage G = B->Glyph();
  ASSERT_EQ(G.size(), QSize(16, 16));
  EXPECT_EQ(G.pixel(0, 15), qRgba(0, 255, 0, 255));
  // The bar starts at row 16 * 3 / 4 = 12.
  EXPECT_EQ(G.pixel(8, 12), qRgba(0, 255, 0, 255)) << "the bar from three quarters down";
  EXPECT_EQ(qAlpha(G.pixel(8, 5)), 0) << "no base picture: transparent above";
  B->SetUndefined(true);
  EXPECT_EQ(B->Color(), -1);
  EXPECT_TRUE(B->Undefined());
  const QImage Frame = B->Glyph();
  EXPECT_EQ(qAlpha(Frame.pixel(8, 14)), 0) << "an empty frame";
  EXPECT_EQ(qAlpha(Frame.pixel(0, 13)), 255);
  EXPECT_EQ(qRed(Frame.pixel(0, 13)), 128);
  // SetNone(false) does not bring back an earlier colour: it sets black, even though the button
  // was undefined and not none.
  B->SetNone(false);
  EXPECT_EQ(B->Color(), clBlack);
  B->SetNone(true);
  EXPECT_EQ(B->Color(), clNone);
  // A base picture keeps its size; the bar is opaque even in fuchsia.
  QImage Base(20, 20, QImage::Format_ARGB32);
  Base.fill(qRgba(0, 0, 255, 255));
  B->SetBaseGlyph(Base);
  B->SetColor(RGB(255, 0, 255));
  EXPECT_EQ(B->Glyph().size(), QSize(20, 20));
  EXPECT_EQ(B->Glyph().pixel(3, 19), qRgba(255, 0, 255, 255));
  EXPECT_EQ(B->Glyph().pixel(3, 3), qRgba(0, 0, 255, 255));
  // The main part of a split button reports the current colour.
  QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(5, 13));
  ASSERT_EQ(Selected.size(), 1);
  EXPECT_EQ(Selected[0], RGB(255, 0, 255));
  EXPECT_EQ(Senders[0], B);
  // OnUpdate may change the enabled state and the colour.
  B->OnUpdate = [](QObject*, bool& Enabled, TColor& C) {
    Enabled = false;
    C = 0x123456;
  };
  // Waiting processes events, which lets the button's 200 ms timer fire; the limit of 2000 ms
  // leaves room for about ten rounds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !B->isEnabled(); }, 2000)) << "updated while shown";
  EXPECT_EQ(B->Color(), 0x123456);
}

TEST_F(ColorButtonTest, DropDownMarksTheColourAndKeepsOneCopyOfTheExtras) {
  QAction Extra1(QStringLiteral("Из слоя")), Extra2(QStringLiteral("По умолчанию"));
  B->ItemLinks() = {&Extra1, &Extra2};
  B->SetColor(RGB(255, 0, 0));
  // The second opening matters: if the extras were appended instead of replaced, the list would
  // then hold four actions.
  for (int Time = 0; Time < 2; ++Time) {
    B->GalleryMenu()->popup(B->mapToGlobal(QPoint(0, B->height())));
    ASSERT_TRUE(B->GalleryMenu()->isVisible());
    EXPECT_EQ(B->GalleryMenu()->ExtraActions(), (QList<QAction*>{&Extra1, &Extra2}));
    B->GalleryMenu()->close();
  }
  // Red is marked wherever it occurs: a standard colour and a pure hue.
  const QList<TColorGalleryGroup>& Groups = B->GalleryMenu()->Gallery()->Groups();
  EXPECT_TRUE(Groups[0].Items[0].Selected);
  EXPECT_TRUE(Groups[3].Items[0].Selected);
  EXPECT_FALSE(Groups[0].Items[1].Selected);
  EXPECT_FALSE(B->GalleryMenu()->NoneAction()->isVisible()) << "no none entry without AllowNone";
  // Both setters merely store their value; the none entry follows when the drop-down is next
  // prepared, hence the new popup() call.
  B->SetAllowNone(true);
  B->SetNoneCaption(QStringLiteral("Без заливки"));
  B->GalleryMenu()->popup(B->mapToGlobal(QPoint(0, B->height())));
  EXPECT_TRUE(B->GalleryMenu()->NoneAction()->isVisible());
  EXPECT_EQ(B->GalleryMenu()->NoneAction()->text(), QStringLiteral("Без заливки"));
  // A swatch is a choice.
  TColorGallery* G = B->GalleryMenu()->Gallery();
  // Item 14 of the light block is row 1, column 2: the third hue at shade +2.
  QTest::mouseClick(G, Qt::LeftButton, {}, ItemCenter(G, 4, 14));
  EXPECT_FALSE(B->GalleryMenu()->isVisible());
  ASSERT_EQ(Selected.size(), 1);
  EXPECT_EQ(Selected[0], Groups[4].Items[14].Color);
  EXPECT_EQ(B->Color(), Groups[4].Items[14].Color);
  B->GalleryMenu()->NoneAction()->trigger();
  EXPECT_EQ(B->Color(), clNone);
  EXPECT_EQ(Selected.last(), clNone);
  // Other colours: the colour dialog, only a confirmed colour counts.
  ui::ScriptedAnswers Answers;
  // Answers are queued before the action is triggered, because the dialog is modal and nothing
  // after trigger() runs until it closes.
  Answers.AnswerDialog([](QDialog& D) {
    auto& F = static_cast<TColorSelectDlg&>(D);
    F.TextEdit->setFocus();
    F.TextEdit->selectAll();
    // The text is read red first, so 102030 means red 10, green 20 and blue 30 in hexadecimal.
    QTest::keyClicks(F.TextEdit, QStringLiteral("102030"));
    return ui::mrOk;
  });
  Answers.AnswerDialog(ui::mrCancel);
  B->GalleryMenu()->MoreColorsAction()->trigger();
  EXPECT_EQ(B->Color(), RGB(0x10, 0x20, 0x30));
  B->GalleryMenu()->MoreColorsAction()->trigger();
  EXPECT_EQ(B->Color(), RGB(0x10, 0x20, 0x30));
  // The swatch, the none entry and the confirmed dialog make three; the cancelled dialog reports
  // nothing.
  EXPECT_EQ(Selected.size(), 3);
}

TEST(StandardColorPopup, ReplacesTheSelectorsGridOneAtATime) {
  InstallStandardColorPopup();
  QWidget Window;
  Window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  Window.setGeometry(30, 30, 300, 60);
  auto* S1 = new TColorSelector(&Window);
  S1->move(10, 10);
  auto* S2 = new TColorSelector(&Window);
  S2->move(120, 10);
  S2->SetAllowNone(true);
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  int Shown = 0;
  // Starts as true so that the later check fails if the step never runs.
  bool NoneVisible = true;
  WhenPopupShows([&](QMenu* M) {
    ++Shown;
    auto* Menu = static_cast<TColorGalleryMenu*>(M);
    EXPECT_EQ(Menu, StandardColorMenu());
    NoneVisible = Menu->NoneAction()->isVisible();
    // A second selector asks meanwhile: nothing opens over this one.
    S2->DropDown();
    EXPECT_EQ(QApplication::activePopupWidget(), M);
    TColorGallery* G = Menu->Gallery();
    QTest::mouseClick(G, Qt::LeftButton, {}, ItemCenter(G, 1, 5));
  });
  // Returns only after the step above has closed the menu by its click, so the results can be
  // checked straight away.
  S1->DropDown();
  EXPECT_EQ(Shown, 1);
  EXPECT_FALSE(NoneVisible) << "the selector allows no none";
  EXPECT_EQ(S1->Color(), RGB(128, 128, 128));
  EXPECT_FALSE(StandardColorPopupOpen());
  // Closing without a choice leaves the colour.
  WhenPopupShows([&](QMenu* M) {
    EXPECT_TRUE(static_cast<TColorGalleryMenu*>(M)->NoneAction()->isVisible());
    M->close();
  });
  // A known colour is set first, so that closing the menu without a choice can be seen to keep it.
  S2->SetColor(0x0000FF);
  S2->DropDown();
  EXPECT_EQ(S2->Color(), 0x0000FF);
  WhenPopupShows([&](QMenu* M) {
    QTest::mouseClick(M, Qt::LeftButton, {},
                      M->actionGeometry(static_cast<TColorGalleryMenu*>(M)->NoneAction()).center());
  });
  S2->DropDown();
  EXPECT_TRUE(S2->None());
  // Taken before uninstalling: the guarded pointer turns null by itself when the menu is
  // destroyed.
  QPointer<TColorGalleryMenu> Shared = StandardColorMenu();
  UninstallStandardColorPopup();
  EXPECT_FALSE(ColorSelectorDropDownHook);
  // The shared popup goes with its connections: an unloaded module leaves
  // no handler in the application.
  EXPECT_FALSE(Shared);
}

TEST(StandardColorPopup, PicturesInBothLooks) {
  testing::TTestPictures Pictures;
  for (const bool Themed : {true, false}) {
    SetUseVisualStyles(Themed);
    TColorGalleryMenu* M = StandardColorMenu();
    M->Gallery()->SelectColor(RGB(255, 76, 76));
    // No selector or button prepares the menu here, so the mark and the none entry are set by
    // hand.
    M->NoneAction()->setVisible(true);
    M->popup(QPoint(50, 50));
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    const QImage Shot =
        Pictures.Save(M, QStringLiteral("standard_color_popup_%1.png").arg(Themed ? QStringLiteral("themed") : QStringLiteral("classic")));
    EXPECT_FALSE(Shot.isNull());
    // The menu must be taller than its gallery, since the entries below the swatches need room
    // too.
    EXPECT_GT(Shot.height(), M->Gallery()->height());
    M->close();
  }
  SetUseVisualStyles(true);
}

}  // namespace
}  // namespace tavex
