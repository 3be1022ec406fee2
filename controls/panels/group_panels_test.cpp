/*
 * Checks sizes, click counts, grouping and painted pixels of the panels and buttons in a real
 * window. Expected sizes are computed with the same text measuring function and style metrics as
 * the controls use, so they hold for different fonts and styles. Presses are simulated on the
 * caption area, which sends them through the outer control to the inner button. Tests that switch
 * the look repaint at once, because the new layout is made only during painting.
 */
#include "controls/panels/group_panels.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QTest>

#include "controls/colors/test_pictures.h"
#include "controls/kit/themes.h"
#include "platform/ui/image_list.h"

namespace tavex {
namespace {

// Widgets are created with new under Window and need no deletion: the window destroys its children
// when the fixture goes away after each test.
class GroupPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    Window.setGeometry(30, 30, 420, 260);
  }
  // The look is set outside the fixture, so a test that ends in the classic look would otherwise
  // pass it on to the next one.
  void TearDown() override { SetUseVisualStyles(true); }
  void Show() {
    Window.show();
    // Focus checks such as Focused() depend on the window being active.
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    QCoreApplication::processEvents();
  }
  QWidget Window;
};

TEST_F(GroupPanelsTest, AutoCheckBoxSizesToItsCaption) {
  auto* Bare = new TAutoCheckBox(&Window);
  auto* Named = new TAutoCheckBox(&Window);
  Named->move(0, 40);
  Named->SetCaption(QStringLiteral("Провод А$_x$~"));
  Show();
  const int BW = Bare->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, Bare);
  const int BH = Bare->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, Bare);
  EXPECT_EQ(Bare->size(), QSize(BW, BH)) << "no caption: one check glyph";
  EXPECT_EQ(Bare->Button()->geometry(), QRect(0, 0, BW, BH));
  // The offsets of 2, the flag and the 10000 by 10000 bound repeat what Resize passes; a change
  // there has to be made here too.
  const QSize Text = FormattedTextExtent(Named->Caption(), tlsFormattedEndEllipsis, Named->font(), 2, 2, true,
                                         taLeftJustify, QRect(0, 0, 10000, 10000));
  // TextOffset already includes the width of the check glyph, so nothing else is added for it.
  EXPECT_EQ(Named->width(), Text.width() + Named->TextOffset());
  EXPECT_EQ(Named->height(), std::max(Text.height() + 4, BH));
  Named->SetDeltaWidth(10);
  EXPECT_EQ(Named->width(), Text.width() + Named->TextOffset() + 10);
  // A press anywhere on the control toggles the box and reports a click.
  int Clicks = 0;
  QObject* Sender = nullptr;
  Named->SetOnClick([&](QObject* S) {
    ++Clicks;
    Sender = S;
  });
  // Three pixels from the right edge lies on the caption, not on the inner button, so this goes
  // through mousePressEvent and PressInner. The count of 1 shows that the press is not reported
  // twice.
  QTest::mouseClick(Named, Qt::LeftButton, {}, QPoint(Named->width() - 3, Named->height() / 2));
  EXPECT_TRUE(Named->Checked());
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Sender, Named);
  EXPECT_TRUE(Named->Focused());
  Named->SetAllowGrayed(true);
  Named->SetState(cbGrayed);
  EXPECT_EQ(Named->State(), cbGrayed);
  // A caption wider than the control is cut; the focus frame ends one past
  // the right edge of the text rectangle at most.
  Named->SetAutoSize(false);
  Named->resize(60, Named->height());
  // At width 60 the text rectangle ends at column 59, and the frame may reach 60.
  EXPECT_LE(Named->FocusRect().right(), Named->width());
}

TEST_F(GroupPanelsTest, RadioButtonsUncheckTheirSiblingsOnly) {
  // A second parent, to show that grouping stops at the direct parent.
  QWidget* Other = new QWidget(&Window);
  Other->setGeometry(200, 0, 200, 100);
  auto* A = new TAutoRadioButton(&Window);
  auto* B = new TAutoRadioButton(&Window);
  auto* C = new TAutoRadioButton(Other);
  A->SetCaption(QStringLiteral("Один"));
  B->SetCaption(QStringLiteral("Два"));
  C->SetCaption(QStringLiteral("Три"));
  B->move(0, 30);
  Show();
  int Clicks = 0;
  A->SetOnClick([&](QObject*) { ++Clicks; });
  EXPECT_FALSE(A->TabStop()) << "an unchecked radio button is no tab stop";
  C->SetChecked(true);
  // B is checked before A, so that checking A has something to uncheck.
  B->SetChecked(true);
  A->SetChecked(true);
  EXPECT_TRUE(A->Checked());
  EXPECT_FALSE(B->Checked());
  EXPECT_TRUE(C->Checked()) << "another parent";
  EXPECT_TRUE(A->TabStop());
  EXPECT_FALSE(B->TabStop());
  EXPECT_EQ(Clicks, 1);
  // No toggled signal follows when the state stays the same, so neither this call nor the press
  // below adds a click.
  A->SetChecked(true);
  QTest::mouseClick(A, Qt::LeftButton, {}, QPoint(A->width() - 2, A->height() / 2));
  EXPECT_EQ(Clicks, 1) << "checking the checked one is no click";
  QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(B->width() - 2, B->height() / 2));
  EXPECT_TRUE(B->Checked());
  EXPECT_FALSE(A->Checked());
}

TEST_F(GroupPanelsTest, CheckPanelHeaderAndLoading) {
  auto* P = new TCheckPanel(&Window);
  P->setGeometry(10, 10, 200, 120);
  Show();
  EXPECT_EQ(P->CheckBox()->Caption(), QStringLiteral("CheckPanel"));
  // The text is kept by the check box; the panel's own caption is never filled.
  EXPECT_TRUE(P->Caption().isEmpty());
  EXPECT_EQ(P->CheckBox()->pos(), QPoint(8, 0));
  EXPECT_TRUE(P->CheckBox()->HeaderMode());
  EXPECT_EQ(P->TopMargin(), P->CheckBox()->height() / 2);
  // The box sits at y 0, so its height alone gives the first free row.
  EXPECT_EQ(P->ClientRect().top(), P->CheckBox()->height());
  int Clicks = 0;
  QObject* Sender = nullptr;
  P->OnClick = [&](QObject* S) {
    ++Clicks;
    Sender = S;
  };
  // Loading is on only around the first write: the state changes but the handler stays silent. The
  // same kind of write afterwards counts as a click.
  P->SetLoading(true);
  P->SetChecked(true);
  P->SetLoading(false);
  EXPECT_TRUE(P->Checked());
  EXPECT_EQ(Clicks, 0) << "a form being loaded raises no click";
  P->SetChecked(false);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Sender, P);
  P->SetCaption(QStringLiteral("Учитывать $+bвсё$*b"));
  EXPECT_EQ(P->CheckBox()->Caption(), QStringLiteral("Учитывать $+bвсё$*b"));
  // The box follows the panel's font.
  QFont Big = P->font();
  // A size in pixels also takes TextOffset through its conversion branch: 24 pixels count as 18
  // points.
  Big.setPixelSize(24);
  P->setFont(Big);
  EXPECT_EQ(P->CheckBox()->font().pixelSize(), 24);
  EXPECT_EQ(P->TopMargin(), P->CheckBox()->height() / 2);
  // Switching the look re-lays the box at the next paint.
  const int Themed = P->CheckBox()->width();
  SetUseVisualStyles(false);
  // repaint() paints immediately, so BeforePaint has noticed the new look before the width is
  // compared; update() would only schedule it.
  P->repaint();
  EXPECT_EQ(P->CheckBox()->width(), Themed + 2) << "the classic text offset is 2 more";
}

TEST_F(GroupPanelsTest, GroupPanelCaptionPlaces) {
  auto* G = new TGroupPanel(&Window);
  G->setGeometry(10, 10, 200, 100);
  G->SetCaption(QStringLiteral("Параметры"));
  Show();
  const QRect C = G->CaptionRect();
  EXPECT_EQ(C.left(), 8);
  // The same rounding as in FrameRect, with no top margin set.
  EXPECT_EQ(G->FrameRect().top(), (C.top() + C.bottom() + 1) / 2);
  G->setLayoutDirection(Qt::RightToLeft);
  // right() is inclusive; adding 1 gives the edge itself, 192 in a panel 200 wide.
  EXPECT_EQ(G->CaptionRect().right() + 1, 200 - 8) << "ends 8 pixels before the right edge";
  G->setLayoutDirection(Qt::LeftToRight);
  // Needs a text longer than the 184 pixels between the two margins, otherwise the cut is not
  // exercised.
  G->SetCaption(QStringLiteral("Очень длинный заголовок группы, который не помещается"));
  EXPECT_EQ(G->CaptionRect().right() + 1, 200 - 8) << "cut at the width less 8";
}

TEST_F(GroupPanelsTest, ImageBoxIndexSizeAndDisabledLooks) {
  ui::TImageList Images(16, 16);
  QImage Red(16, 16, QImage::Format_ARGB32);
  Red.fill(Qt::red);
  Images.Add(Red);
  auto* Box = new TImageListBox(&Window);
  EXPECT_EQ(Box->size(), QSize(32, 32));
  EXPECT_EQ(Box->focusPolicy(), Qt::NoFocus);
  Box->SetImageIndex(-5);
  EXPECT_EQ(Box->ImageIndex(), -1);
  Box->SetImageIndex(0);
  // Auto size is on by default, so assigning the list shrinks the box from 32 to 16.
  Box->SetImages(&Images);
  EXPECT_EQ(Box->size(), QSize(16, 16)) << "the size follows the list";
  Box->SetAutoSize(false);
  // With the box larger than the picture, centring becomes visible: the picture covers pixels 8 to
  // 23, so (16, 16) is inside it and (2, 2) is background.
  Box->resize(32, 32);
  Show();
  QImage Shot = Box->grab().toImage();
  EXPECT_EQ(Shot.pixelColor(16, 16), QColor(Qt::red)) << "centred";
  EXPECT_NE(Shot.pixelColor(2, 2), QColor(Qt::red));
  Box->SetDisableMode(ddmFade);
  Box->setEnabled(false);
  Shot = Box->grab().toImage();
  const QColor Faded = Shot.pixelColor(16, 16);
  // Pure red has no green at all, so green in the result shows that background was mixed in.
  EXPECT_GT(Faded.green(), 40) << "faded towards the background";
  Box->SetDisableMode(ddmGray);
  Shot = Box->grab().toImage();
  const QColor Grey = Shot.pixelColor(16, 16);
  // A grey has nearly equal channels; the tolerance of 8 allows for rounding.
  EXPECT_LE(std::abs(Grey.red() - Grey.green()), 8) << "greyed";
}

// Saves one picture per look. The assertions cover only that a picture exists and has the window's
// size, not what it shows.
TEST_F(GroupPanelsTest, PanelsInBothLooks) {
  testing::TTestPictures Pictures;
  auto* G = new TGroupPanel(&Window);
  G->setGeometry(8, 8, 190, 110);
  G->SetCaption(QStringLiteral("Сечение S$_ф$~, мм$2"));
  // Both radio buttons are direct children of G and so form one group.
  auto* R1 = new TAutoRadioButton(G);
  R1->move(12, 30);
  R1->SetCaption(QStringLiteral("АС-50"));
  R1->SetChecked(true);
  auto* R2 = new TAutoRadioButton(G);
  R2->move(12, 55);
  R2->SetCaption(QStringLiteral("АС-70"));
  auto* P = new TCheckPanel(&Window);
  P->setGeometry(210, 8, 200, 110);
  P->SetCaption(QStringLiteral("Учитывать нагрузку"));
  P->SetChecked(true);
  auto* Inside = new TAutoCheckBox(P);
  Inside->move(12, 40);
  Inside->SetCaption(QStringLiteral("Зимний максимум"));
  Show();
  for (const bool Themed : {true, false}) {
    SetUseVisualStyles(Themed);
    // Lets the controls lay themselves out for the new look before the picture is taken.
    Window.repaint();
    const QImage Shot =
        Pictures.Save(&Window, QStringLiteral("group_panels_%1.png").arg(Themed ? QStringLiteral("themed") : QStringLiteral("classic")));
    ASSERT_FALSE(Shot.isNull());
    EXPECT_EQ(Shot.size(), Window.size());
  }
}

}  // namespace
}  // namespace tavex
