/*
 * Drives the button with simulated mouse events and direct calls, while TItems answers its
 * callbacks from plain lists of names. The fixture puts the kit timers under manual control, so a
 * hold is measured by AdvanceKitTimers and not by real time. The palette menu blocks while it is
 * open, so its test schedules each step with WhenMenuShows before showing it.
 */
#include "controls/panels/menu_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QPainter>
#include <QTimer>

#include "controls/kit/kit.h"

namespace tavex {
namespace {

// Groups of items by name; "-" is a separator, a leading "!" a disabled item.
struct TItems {
  QList<QStringList> Groups;
  // The callbacks read Groups at each call, so a test can edit the items without attaching again.
  // The number of groups is passed on only here.
  void Attach(TMenuButton* B) {
    B->OnGetGroup = [this](TMenuButton*, int G, QString& Name, int& N, int&) {
      Name = QStringLiteral("Группа %1").arg(G);
      N = G < Groups.size() ? int(Groups[G].size()) : 0;
    };
    B->OnGetItem = [this](TMenuButton*, int G, int I, QString& Name, bool& Enabled, QKeySequence&, int&) {
      // value() gives an empty string for a group or item outside the lists, so any pair may be
      // asked for.
      Name = Groups.value(G).value(I);
      if (Name.startsWith('!')) {
        Name = Name.mid(1);
        Enabled = false;
      }
    };
    // Comes after the callbacks are set, because a changed count makes the button check its
    // selection through them.
    B->SetGroupNumber(int(Groups.size()));
  }
};

class MenuButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The setting is not tied to this fixture's objects, so TearDown switches it back.
    SetManualKitTimers(true);
    Window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    Window.setGeometry(30, 30, 200, 60);
    // The window is the parent and deletes the button.
    B = new TMenuButton(&Window);
    B->move(10, 10);
    B->OnPushDown = [this](TMenuButton*) { ++Pushes; };
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }
  void TearDown() override {
    if (B->ShownMenu()) B->ShownMenu()->close();
    SetManualKitTimers(false);
  }
  bool MenuShown() const { return B->ShownMenu() && B->ShownMenu()->isVisible(); }
  QWidget Window;
  TMenuButton* B = nullptr;
  TItems Items;
  int Pushes = 0;
};

// Covers a single item both outside and inside a radio group, since ClickButton takes a different
// path for each.
TEST_F(MenuButtonTest, OneItemNeverDropsAMenu) {
  Items.Groups = {{QStringLiteral("Один")}};
  Items.Attach(B);
  QTest::mouseClick(B, Qt::LeftButton);
  EXPECT_FALSE(B->Down()) << "without a radio group a click does nothing";
  EXPECT_FALSE(MenuShown());
  // Now the press pushes the button and starts the hold timer, but the release that ends the click
  // stops it again.
  B->SetGroupIndex(1);
  QTest::mouseClick(B, Qt::LeftButton);
  EXPECT_TRUE(B->Down());
  EXPECT_EQ(Pushes, 1);
  // The button is already down, so the click gets as far as counting the items, finds one and
  // stops.
  QTest::mouseClick(B, Qt::LeftButton);
  EXPECT_FALSE(MenuShown());
}

TEST_F(MenuButtonTest, HoldingDropsTheMenuAQuickClickOnlyPushes) {
  Items.Groups = {{QStringLiteral("Один"), QStringLiteral("Два"), QStringLiteral("Три")}};
  Items.Attach(B);
  B->SetGroupIndex(1);
  QTest::mousePress(B, Qt::LeftButton);
  EXPECT_TRUE(B->Down());
  EXPECT_TRUE(B->TimerRunning());
  // 200 of the default 300 have passed at the release. The 500 that follow would open the menu if
  // the timer were still running.
  AdvanceKitTimers(200);
  QTest::mouseRelease(B, Qt::LeftButton);
  AdvanceKitTimers(500);
  EXPECT_FALSE(MenuShown()) << "released before the timeout";
  // Pushed up again, a hold for the timeout drops the menu.
  B->PushUp();
  QTest::mousePress(B, Qt::LeftButton);
  // 299 and then 1 more pin the drop to exactly the default timeout of 300.
  AdvanceKitTimers(299);
  EXPECT_FALSE(MenuShown());
  AdvanceKitTimers(1);
  ASSERT_TRUE(MenuShown());
  EXPECT_EQ(B->ShownMenu()->actions().size(), 3);
  // Closing the menu leaves the button down, which the next click depends on.
  B->ShownMenu()->close();
  QTest::mouseRelease(B, Qt::LeftButton);
  // A click on the down button drops it at once.
  QTest::mouseClick(B, Qt::LeftButton);
  ASSERT_TRUE(MenuShown());
  QAction* Second = B->ShownMenu()->actions()[1];
  EXPECT_EQ(Second->text(), QStringLiteral("Два"));
  EXPECT_TRUE(B->ShownMenu()->actions()[0]->isChecked()) << "the current item";
  // Carries the tag 1, which unpacks to group 0, item 1.
  Second->trigger();
  EXPECT_EQ(B->Item(), 1);
  EXPECT_TRUE(B->Down());
}

TEST_F(MenuButtonTest, SelectionStepsOffSeparatorsAndFollowsTheGroupCount) {
  Items.Groups = {{QStringLiteral("А"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("Б")},
                  {QStringLiteral("-"), QStringLiteral("В")},
                  {QStringLiteral("Г")},
                  {QStringLiteral("Д"), QStringLiteral("Е")}};
  Items.Attach(B);
  // Item 2 is a separator and so is item 1, so the search ends at 0.
  B->SetGroupItem(0, 2);
  EXPECT_EQ(B->Item(), 0) << "back past both separators";
  B->SetGroupItem(0, 9);
  EXPECT_EQ(B->Item(), 3) << "the last item";
  B->SetGroupItem(1, 0);
  EXPECT_EQ(B->Item(), 0) << "nothing before the separator: 0";
  B->SetGroupItem(3, 1);
  EXPECT_EQ(B->Group(), 3);
  // The lists still hold four groups, but the count now allows only 0 and 1, so group 3 is cut to
  // 1.
  B->SetGroupNumber(2);
  EXPECT_EQ(B->Group(), 1);
  B->SetGroupNumber(-3);
  EXPECT_EQ(B->GroupNumber(), 0);
  EXPECT_EQ(B->Group(), 0);
}

// The three groups have none, one and three entries, one for each shape a group can take in the
// menu.
TEST_F(MenuButtonTest, MenuOfGroupsAndItemsAndTheRadioGroup) {
  Items.Groups = {{}, {QStringLiteral("Один")}, {QStringLiteral("А"), QStringLiteral("-"), QStringLiteral("Б")}};
  Items.Attach(B);
  B->SetGroupItem(2, 2);
  B->MenuPopup();
  ASSERT_TRUE(MenuShown());
  const QList<QAction*> Top = B->ShownMenu()->actions();
  ASSERT_EQ(Top.size(), 3);
  EXPECT_FALSE(Top[0]->isEnabled()) << "a group without items";
  EXPECT_EQ(Top[1]->text(), QStringLiteral("Один")) << "a group of one item is the item";
  // Group 1, item 0 packed as 1 * 256 + 0.
  EXPECT_EQ(Top[1]->data().toInt(), 256);
  ASSERT_NE(Top[2]->menu(), nullptr);
  EXPECT_TRUE(Top[2]->isChecked()) << "the current group";
  const QList<QAction*> Sub = Top[2]->menu()->actions();
  ASSERT_EQ(Sub.size(), 3);
  EXPECT_TRUE(Sub[1]->isSeparator());
  EXPECT_TRUE(Sub[2]->isChecked());
  EXPECT_EQ(Sub[2]->data().toInt(), 2 * 256 + 2);
  Top[1]->trigger();
  EXPECT_EQ(B->Group(), 1);
  EXPECT_EQ(B->Item(), 0);
  B->ShownMenu()->close();
  // Two buttons of one radio group: one down at a time.
  auto* Other = new TMenuButton(&Window);
  Other->move(40, 10);
  Other->SetGroupIndex(5);
  B->SetGroupIndex(5);
  // Still down from MenuPopup, which pushes the button before showing the menu. Setting the group
  // index does not change that state.
  EXPECT_TRUE(B->Down());
  Other->PushDown();
  EXPECT_TRUE(Other->Down());
  EXPECT_FALSE(B->Down());
  // Disabling puts a button up.
  Other->setEnabled(false);
  EXPECT_FALSE(Other->Down());
}

TEST_F(MenuButtonTest, EnablingFollowsTheItems) {
  Items.Groups = {{QStringLiteral("!А"), QStringLiteral("!Б")}, {QStringLiteral("!В"), QStringLiteral("Г")}};
  Items.Attach(B);
  // Starts on a disabled item, so UpdateEnabled has to search: both items of group 0 and the first
  // of group 1 are refused before 1,1 is found.
  B->SetGroupItem(0, 1);
  B->UpdateEnabled();
  EXPECT_TRUE(B->isEnabled());
  EXPECT_EQ(B->Group(), 1);
  EXPECT_EQ(B->Item(), 1) << "the first enabled item";
  Items.Groups[1][1] = QStringLiteral("!Г");
  B->UpdateEnabled();
  EXPECT_FALSE(B->isEnabled()) << "every item disabled";
  // Without callbacks there is nothing to choose, and the button is disabled at once.
  TMenuButton Bare;
  Bare.UpdateEnabled();
  EXPECT_FALSE(Bare.isEnabled());
}

TEST_F(MenuButtonTest, FaceCarriesTheCornerMarkOnlyWithAChoice) {
  Items.Groups = {{QStringLiteral("А"), QStringLiteral("Б")}};
  Items.Attach(B);
  int Drawn = 0;
  B->SetOwnerDraw(true);
  B->OnDrawItem = [&](TMenuButton*, int, int, QPainter& P, const QRect& R) {
    ++Drawn;
    P.fillRect(R, Qt::green);
  };
  QImage Face;
  // Called directly, so the face still shows the key colour that RefreshBitmap would turn
  // transparent.
  B->PrepareBitmap(Face);
  EXPECT_EQ(Face.size(), QSize(19, 18));
  EXPECT_EQ(Drawn, 1);
  // The last pixel of the owner's area, which ends at 17,16. It is black only if the mark was
  // painted over the green.
  EXPECT_EQ(Face.pixel(17, 16), qRgb(0, 0, 0)) << "the mark in the corner";
  EXPECT_EQ(Face.pixel(18 - 6, 17 - 1), qRgb(255, 0, 255)) << "a transparent line along its edge";
  EXPECT_EQ(Face.pixel(5, 5), qRgb(0, 255, 0));
  // The group count stays 1 from Attach; only the number of items drops, and that alone removes
  // the mark.
  Items.Groups = {{QStringLiteral("А")}};
  B->PrepareBitmap(Face);
  EXPECT_EQ(Face.pixel(17, 16), qRgb(0, 255, 0)) << "one item: no mark";
}

TEST_F(MenuButtonTest, OwnerDrawnMenuMeasuresAndPaintsAroundThePictures) {
  Items.Groups = {{QStringLiteral("Тонкая"), QStringLiteral("-"), QStringLiteral("Толстая")}};
  Items.Attach(B);
  B->SetOwnerDraw(true);
  B->SetOwnerDrawWidth(24);
  B->SetOwnerDrawHeight(12);
  QList<int> Drawn;
  B->OnDrawItem = [&](TMenuButton*, int, int Item, QPainter& P, const QRect& R) {
    Drawn.append(Item);
    EXPECT_EQ(R, QRect(1, 1, 24, 12));
    P.fillRect(R, Qt::green);
  };
  B->MenuPopup();
  ASSERT_TRUE(MenuShown());
  QMenu* M = B->ShownMenu();
  ASSERT_NE(dynamic_cast<TOwnerDrawMenu*>(M), nullptr);
  const QList<QAction*> A = M->actions();
  ASSERT_EQ(A.size(), 3);
  EXPECT_EQ(M->actionGeometry(A[0]).height(), 12 + 4);
  EXPECT_EQ(M->actionGeometry(A[1]).height(), 5) << "a separator";
  // grab() paints the menu on the spot, so Drawn has been filled by the time it is checked below.
  const QImage Shot = M->grab().toImage();
  const QRect First = M->actionGeometry(A[0]);
  // 2 pixels to the picture, 1 for its margin and 5 more to land well inside the green area.
  EXPECT_EQ(Shot.pixelColor(First.left() + 2 + 1 + 5, First.top() + 2 + 1 + 5), QColor(Qt::green));
  EXPECT_TRUE(Drawn.contains(0));
  // Item 1 is a separator and carries no tag, so its picture is not asked for.
  EXPECT_TRUE(Drawn.contains(2));
  EXPECT_TRUE(A[0]->font().bold()) << "the current item";
}

// Must be called before the menu is shown: exec blocks the test, and the timer fires from within
// its event loop. Whatever Step captures by reference has to live until then.
void WhenMenuShows(std::function<void(QMenu*)> Step) {
  auto* Poll = new QTimer;
  Poll->setInterval(5);
  QObject::connect(Poll, &QTimer::timeout, [Poll, Step] {
    if (auto* M = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      // Stopped before Step, so it runs once. The timer is deleted later because its own signal is
      // still being handled.
      Poll->stop();
      Poll->deleteLater();
      Step(M);
    }
  });
  Poll->start();
}

TEST(ColorPalettesMenu, AnswersThePaletteOrMinusOne) {
  EXPECT_EQ(ColorPalettePicture(10).size(), QSize(48, 16));
  const QImage Gray = ColorPalettePicture(4);
  EXPECT_EQ(Gray.pixel(0, 0), qRgb(255, 255, 255)) << "greys run from white";
  WhenMenuShows([](QMenu* M) { M->close(); });
  EXPECT_EQ(ShowColorPalettesMenu(QPoint(40, 40)), -1);
  // The submenu need not be open: trigger() runs the handler directly, and closing the menu then
  // lets the call return.
  WhenMenuShows([](QMenu* M) {
    for (QAction* A : M->actions())
      if (A->menu() && A->text() == QStringLiteral("Чистые цвета"))
        for (QAction* S : A->menu()->actions())
          if (S->text() == QStringLiteral("Серые цвета")) S->trigger();
    M->close();
  });
  EXPECT_EQ(ShowColorPalettesMenu(QPoint(40, 40)), 4);
  // A preview brings the blend entry and hides the fixed palettes.
  QImage Preview(48, 16, QImage::Format_RGB32);
  Preview.fill(Qt::darkCyan);
  // Both start with the opposite of the expected value, so the test fails if the step never runs.
  bool BlendVisible = false, AnyVisible = true;
  WhenMenuShows([&](QMenu* M) {
    for (QAction* A : M->actions()) {
      if (A->text() == QStringLiteral("Между первым и последним")) BlendVisible = A->isVisible();
      if (A->text() == QStringLiteral("Любые цвета")) AnyVisible = A->isVisible();
    }
    M->close();
  });
  EXPECT_EQ(ShowColorPalettesMenu(QPoint(40, 40), &Preview), -1);
  EXPECT_TRUE(BlendVisible);
  EXPECT_FALSE(AnyVisible);
  // The picture stays in slot 51 after the menu has closed. Dark cyan is not the key colour, so it
  // comes through opaque.
  EXPECT_EQ(ColorPalettePicture(51).pixel(3, 3), QColor(Qt::darkCyan).rgb());
}

}  // namespace
}  // namespace tavex
