/*
 * Exercises the interaction-mode base class through two small modes: one that draws its sub-modes
 * and one that keeps the inherited defaults. Some tests build modes on the stack without a window.
 * Others let a real window create and own them, reached through class references, a mode button or
 * the automation object. That last route also checks lifetimes: the automation object may outlast
 * its mode, and a mode may outlast its automation object.
 */
#include "framework/mapwindow/mode_handlers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "framework/mapwindow/container.h"
#include "platform/automation/handles.h"

namespace tavex {
namespace mode_handlers_test {

// A mode with two owner-drawn sub-modes that paints a red square in the
// middle of each example and fills only the caption of its definition.
class TTestModeDraw : public TContainerModeHandler {
  // The macro ends in a private section, so the public label after it is needed for the inherited
  // constructors and the overrides. Its ClassType override makes the mode answer its own class
  // reference instead of the base's.
  TAVEX_CONTAINER_MODE(TTestModeDraw)
 public:
  using TContainerModeHandler::TContainerModeHandler;
  // The base version is not called, so fields other than Caption keep whatever the caller put in
  // them. The automation test relies on this when it gets its own numbers back.
  void GetModeDefinition(TModeDefinition& Definition) override {
    Definition.Caption = QStringLiteral("Рисование");
  }
  // HasSubModes is derived from this count being above zero, so one group is enough to make it
  // true.
  int GetSubModeGroupNumber() override { return 1; }
  // MakeSubModeGlyph gives a picture only when this is true.
  bool IsSubModeOwnerDraw() override { return true; }
  void DrawSubModeExample(int32_t, int32_t, QPainter* Canvas, TRect& Rect) override {
    const int32_t w = Rect.Right - Rect.Left;
    // Both offsets come from the width, so the square is centred only in a square Rect. At 16
    // pixels it covers 4 to 11, at 32 pixels 8 to 23; the centre is red and the corners keep their
    // background.
    Canvas->fillRect(QRect(Rect.Left + w / 4, Rect.Top + w / 4, w / 2, w / 2), Qt::red);
    ++Drawn;
  }
  int Drawn = 0;
};
// The reference is a function-local static, one object per class, so modes can be compared by its
// address. Its name is the class name turned into text, which GetIdString shortens.
TAVEX_DEFINE_CONTAINER_MODE(TTestModeDraw)

class TTestModePlain : public TContainerModeHandler {
  TAVEX_CONTAINER_MODE(TTestModePlain)
 public:
  using TContainerModeHandler::TContainerModeHandler;
};
TAVEX_DEFINE_CONTAINER_MODE(TTestModePlain)

TEST(ContainerModeHandler, DefaultsDescribeAModeWithoutSubModes) {
  TTestModePlain mode(nullptr, nullptr);
  TModeDefinition d;
  // Each field starts with a value that differs from its default, so the checks show that the base
  // overwrites them all rather than leaving them alone.
  d.Caption = QStringLiteral("старое");
  d.ImageIndex = 5;
  d.Enabled = false;
  d.ShortCut = 77;
  mode.GetModeDefinition(d);
  EXPECT_TRUE(d.Caption.isEmpty());
  EXPECT_EQ(d.ImageIndex, 361);
  EXPECT_TRUE(d.Enabled);
  EXPECT_EQ(d.ShortCut, 0);
  EXPECT_EQ(mode.GetModeImageIndex(), 361);
  EXPECT_TRUE(mode.GetModeEnabled());

  TSubModeGroupDefinition g;
  g.GroupName = QStringLiteral("x");
  g.ItemNumber = 3;
  mode.GetSubModeGroupDefinition(0, g);
  EXPECT_TRUE(g.GroupName.isEmpty());
  EXPECT_EQ(g.ItemNumber, 0);
  EXPECT_EQ(g.ImageIndex, -1);
  TSubModeDefinition s;
  s.Enabled = false;
  mode.GetSubModeDefinition(0, 0, s);
  EXPECT_EQ(s.ImageIndex, 361);
  EXPECT_TRUE(s.Enabled);

  EXPECT_FALSE(mode.HasSubModes());
  EXPECT_FALSE(mode.IsActive()) << "no window";
  EXPECT_EQ(mode.GetCursor(TShiftState{}, 0, 0), crDefault);
  // Starts as true so that a false result proves the default handler wrote the flag.
  bool handled = true;
  mode.MouseDown(Qt::LeftButton, TShiftState{}, 1, 1, handled);
  EXPECT_FALSE(handled);
  handled = true;
  mode.MouseWheel(TShiftState{}, TPoint{0, 0}, true, handled);
  EXPECT_FALSE(handled);
  // Esc without a window has nothing to switch.
  int key = Qt::Key_Escape;
  mode.KeyDown(key, TShiftState{});
  // A key of 0 would mean the mode had taken it; the unchanged code leaves it to further handling.
  EXPECT_EQ(key, int(Qt::Key_Escape));
}

TEST(ContainerModeHandler, IdStringIsTheClassNameWithoutItsFirstLetter) {
  TTestModePlain plain(nullptr, nullptr);
  TContainerModeNavigation navigation(nullptr, nullptr);
  TContainerModeHandler base(nullptr, nullptr);
  EXPECT_EQ(plain.GetIdString(), QStringLiteral("TestModePlain"));
  EXPECT_EQ(navigation.GetIdString(), QStringLiteral("ContainerModeNavigation"));
  EXPECT_EQ(base.GetIdString(), QStringLiteral("ContainerModeHandler"));
  EXPECT_EQ(plain.ClassType(), TTestModePlain::StaticClass());
  EXPECT_NE(plain.ClassType(), TContainerModeHandler::StaticClass());
}

TEST(ContainerModeHandler, ClassReferenceMakesAModeForTheWindowOfTheButtons) {
  TCustomContainer window;
  // The mode is made directly and not registered, so the unique_ptr owns it, not the window. The
  // second argument is passed on as an opaque pointer; the window's address merely serves as a
  // recognisable value.
  const std::unique_ptr<IContainerMode> made =
      TTestModeDraw::StaticClass()->Create(window.ModeButtonsContainer(), &window);
  auto* mode = dynamic_cast<TTestModeDraw*>(made.get());
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->Container(), &window);
  EXPECT_EQ(mode->Data(), &window);
  // A button's set-up makes one without a window.
  const std::unique_ptr<IContainerMode> loose = TTestModeDraw::StaticClass()->Create(nullptr, nullptr);
  EXPECT_EQ(dynamic_cast<TTestModeDraw*>(loose.get())->Container(), nullptr);
}

TEST(ContainerModeHandler, ModeButtonOfTheControlsSelectsTheModeInTheWindow) {
  TCustomContainer window;
  // Another mode is active first, so the button for the drawing mode has to start unchecked.
  window.SelectModeDirect(window.RegisterMode_(TTestModePlain::StaticClass(), nullptr), -1, -1);
  TContainerModeBarButton button;
  button.Setup(TTestModeDraw::StaticClass(), [&](QObject*, IModeContainer*& C) { C = window.ModeButtonsContainer(); },
               nullptr);
  EXPECT_EQ(button.DefaultCaption(), QStringLiteral("Рисование"));
  button.UpdateModeAction();
  EXPECT_TRUE(button.ModeAction()->isEnabled());
  EXPECT_FALSE(button.ModeAction()->isChecked());
  button.ExecuteModeAction();
  ASSERT_EQ(window.ActiveModeClass(), TTestModeDraw::StaticClass());
  EXPECT_TRUE(window.ActiveMode()->Internal()) << "made by the window on first selection";
  // UpdateModeAction is not called again here, so executing the action must itself lead to the
  // checked state.
  EXPECT_TRUE(button.ModeAction()->isChecked());
}

TEST(ContainerModeHandler, SubModeGlyphs) {
  TTestModePlain plain(nullptr, nullptr);
  QAction menuItem;
  // A picture is set beforehand so that the null icon below shows it was removed, not just never
  // made.
  menuItem.setIcon(QIcon(QPixmap(16, 16)));
  EXPECT_FALSE(plain.MakeSubModeGlyph(0, 0, &menuItem));
  EXPECT_TRUE(menuItem.icon().isNull()) << "a mode that does not draw its sub-modes leaves no picture";

  TTestModeDraw draw(nullptr, nullptr);
  EXPECT_TRUE(draw.MakeSubModeGlyph(0, 1, &menuItem));
  EXPECT_EQ(menuItem.data().toInt(), -1);
  EXPECT_EQ(menuItem.icon().availableSizes().value(0), QSize(16, 16));

  for (const bool large : {false, true}) {
    SCOPED_TRACE(large ? "large" : "small");
    TSubModeBarButton barItem(nullptr, TTestModeDraw::StaticClass(), nullptr, {}, 0, 1);
    // A real index is set first, so the -1 below shows that the drawn glyph replaced the
    // image-list picture.
    barItem.SetImageIndex(12);
    ASSERT_TRUE(draw.MakeSubModeGlyph(0, 1, &barItem, large));
    EXPECT_EQ(barItem.ImageIndex(), -1);
    const int size = large ? 32 : 16;
    ASSERT_EQ(barItem.icon().availableSizes().value(0), QSize(size, size));
    const QImage glyph = barItem.icon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(glyph.pixel(0, 0)), 0) << "the fuchsia background is transparent";
    EXPECT_EQ(qAlpha(glyph.pixel(size - 1, size - 1)), 0);
    EXPECT_EQ(glyph.pixel(size / 2, size / 2), qRgba(255, 0, 0, 255)) << "the example is opaque";
  }
  TSubModeBarButton withoutDrawing(nullptr, TTestModePlain::StaticClass(), nullptr, {}, 0, 0);
  EXPECT_FALSE(plain.MakeSubModeGlyph(0, 0, &withoutDrawing, true));
  EXPECT_TRUE(withoutDrawing.icon().isNull());
}

TEST(ContainerModeHandler, AutomationObjectForwardsAndOutlivesItsMode) {
  TCustomContainer window;
  // The window owns the returned mode. The static_cast holds because the factory behind this class
  // reference makes exactly this type.
  TTestModeDraw* mode = static_cast<TTestModeDraw*>(window.RegisterMode_(TTestModeDraw::StaticClass(), nullptr));
  ASSERT_NE(mode, nullptr);
  window.SelectModeDirect(mode, 0, 1);
  ComPtr<IContainerModeHandler> com = mode->Com();
  EXPECT_EQ(mode->Com().get(), com.get()) << "one automation object per mode";

  EXPECT_EQ(com->SubModeIndex(), 1);
  EXPECT_TRUE(com->IsActive());
  EXPECT_TRUE(com->HasSubModes());
  EXPECT_EQ(com->IdString(), QStringLiteral("TestModeDraw"));
  EXPECT_FALSE(com->Events()) << "only a client-driven mode has client callbacks";
  // The caller's numbers pass through where the mode does not fill them.
  QString caption = QStringLiteral("x"), description = QStringLiteral("y"), hint = QStringLiteral("z");
  int32_t image = 17, shortCut = 5;
  bool enabled = false;
  com->GetModeDefinition(caption, description, hint, image, enabled, shortCut);
  EXPECT_EQ(caption, QStringLiteral("Рисование"));
  EXPECT_TRUE(description.isEmpty());
  EXPECT_TRUE(hint.isEmpty());
  EXPECT_EQ(image, 17);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(shortCut, 5);

  // By name, as scripts call it.
  EXPECT_EQ(OleGetProperty(com.get(), QStringLiteral("SubModeIndex")).ToInteger(), 1);
  // A WordBool true is -1, not 1.
  EXPECT_EQ(OleGetProperty(com.get(), QStringLiteral("IsActive")).ToWordBool(), -1);

  // The example is drawn through a painter's handle; a stale handle fails.
  QImage image32(32, 32, QImage::Format_ARGB32);
  image32.fill(Qt::white);
  {
    QPainter painter(&image32);
    const uint32_t dc = AutomationHandles().Add(&painter);
    com->DrawSubModeExample(0, 0, int32_t(dc), 0, 0, 32, 32);
    AutomationHandles().Remove(dc);
    // The mode is still alive, so the call gets as far as looking up the removed handle and
    // throws.
    EXPECT_THROW(com->DrawSubModeExample(0, 0, int32_t(dc), 0, 0, 32, 32), EInvalidHandle);
  }
  EXPECT_EQ(image32.pixel(16, 16), qRgb(255, 0, 0));

  // Unregistering ends the mode's life, so the raw mode pointer must not be used from here on;
  // only the automation object remains.
  ASSERT_TRUE(window.UnregisterMode(TTestModeDraw::StaticClass(), nullptr));
  // A detached object answers -1, which tells it apart from a live mode whose group is 0.
  EXPECT_EQ(com->SubModeGroup(), -1);
  EXPECT_EQ(com->SubModeIndex(), -1);
  EXPECT_FALSE(com->IsActive());
  EXPECT_FALSE(com->HasSubModes());
  EXPECT_TRUE(com->IdString().isEmpty());
  caption = QStringLiteral("x");
  com->GetModeDefinition(caption, description, hint, image, enabled, shortCut);
  EXPECT_TRUE(caption.isEmpty());
  EXPECT_EQ(image, 17);
  com->DrawSubModeExample(0, 0, 0, 0, 0, 1, 1);  // nothing, no handle lookup
}

TEST(ContainerModeHandler, ModeMadeAgainGetsANewAutomationObjectAfterTheOldOneWentAway) {
  TTestModePlain mode(nullptr, nullptr);
  IContainerModeHandler* first = nullptr;
  {
    // This is the only reference, so the automation object is destroyed at the closing brace while
    // the mode lives on.
    ComPtr<IContainerModeHandler> com = mode.Com();
    first = com.get();
    EXPECT_EQ(com->SubModeGroup(), 0);
  }
  // The released object unlinked itself: the mode makes a fresh one.
  ComPtr<IContainerModeHandler> again = mode.Com();
  ASSERT_TRUE(again);
  // The answer 0 comes from the live mode; an object without a mode would give -1.
  EXPECT_EQ(again->SubModeGroup(), 0);
  (void)first;
}

}  // namespace mode_handlers_test
}  // namespace tavex
