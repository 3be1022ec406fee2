// The colouring dialog's layout: shown at its own size, the box of the
// unconnected parts' colour gets the room its caption and controls ask
// for, whether "Оставить прежним" is shown (voltages) or not (feeders).
#include "ui/switching/colour_paint_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QTest>

#include "controls/colors/color_selector.h"
#include "host/model/graph.h"
#include "ui/switching/colour_tables.h"

namespace tavex {
namespace {

TEST(ColourPaintFormTest, TheUnconnectedColourBoxIsShownWhole) {
  const struct {
    const char* Mode;
    std::function<void(TColorPaintForm&)> Fill;
  } modes[] = {
      {"voltages",
       [](TColorPaintForm& f) {
         SetDefaultUColors(WorkingColorTable());
         f.ShowUColors();
       }},
      {"feeders",
       [](TColorPaintForm& f) {
         f.FGraph = MakeComObject<host::THostGraph>(nullptr);
         f.FeederNames = {{QStringLiteral("Фидер 1"), 1}, {QStringLiteral("Фидер 2"), 2}};
         ASSERT_TRUE(f.ShowFeederColors());
       }},
  };
  for (const auto& m : modes) {
    SCOPED_TRACE(m.Mode);
    TColorPaintForm form;
    m.Fill(form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QGroupBox* box = form.UnconnectedGroup;
    EXPECT_GE(box->width(), box->minimumSizeHint().width());
    EXPECT_GE(box->height(), box->minimumSizeHint().height());
    EXPECT_GT(box->contentsRect().width(), box->fontMetrics().horizontalAdvance(box->title()));
    // The selector keeps the height it took for the screen, whatever the
    // layout gives it: the box holds it whole.
    TColorSelector* selector = form.ColorSelectorUnConnected;
    EXPECT_TRUE(box->contentsRect().contains(selector->geometry()))
        << selector->geometry().bottom() << " below " << box->contentsRect().bottom();
    if (QCheckBox* keep = form.CheckBoxNoColorChange; keep->isVisibleTo(&form)) {
      EXPECT_TRUE(box->contentsRect().contains(keep->geometry()));
      EXPECT_GE(keep->width(), keep->sizeHint().width());
    }
  }
}

}  // namespace
}  // namespace tavex
