/*
 * Checks the values of the shared default styles, the preview captions and the counted start and
 * stop of the styles. The default styles are state of the whole process, so the first test frees
 * them at its end and the second starts from a stopped state.
 */
#include "framework/topostyles/topo_defaults.h"

#include <gtest/gtest.h>

#include "framework/topostyles/topo_arrow_style.h"
#include "framework/topostyles/topo_fill_style.h"
#include "framework/topostyles/topo_line_style.h"
#include "framework/topostyles/topo_symbol_style.h"
#include "framework/topostyles/topo_startup.h"
#include "framework/topostyles/topo_text_style.h"

using namespace tavex;

TEST(TopoDefaults, DefaultStylesAndPreviewSettings) {
  TTopoFillStyle* Fill = DefaultFillStyle();
  EXPECT_EQ(Fill->Kind(), tfkSolid);
  EXPECT_EQ(Fill->BackColor(), TColor(0xC0C0C0));
  EXPECT_EQ(Fill->Sign(), TopoSignDefault);
  EXPECT_EQ(DefaultLineStyle()->Kind(), tlkSolid);
  EXPECT_EQ(DefaultLineStyle()->Width(), 0.2);
  EXPECT_EQ(DefaultSymbolStyle()->Kind(), tskNone);
  EXPECT_EQ(DefaultSymbolStyle()->Scale(), 100);
  EXPECT_EQ(DefaultArrowStyle()->NotchKind(), nkArrowNormalSolid);
  EXPECT_EQ(DefaultDimensionStyle()->JogLinePosition(), 0.25);
  EXPECT_TRUE(DefaultDimensionStyle()->LeadersShow());
  EXPECT_EQ(DefaultFontStyle()->Description(), QStringLiteral("Arial_1.0"));
  EXPECT_EQ(DefaultTextStyle()->TextPlacement(), ptpLeftTop);
  EXPECT_TRUE(DefaultTextStyle()->Transparent());
  TTopoTextStyle NewText;
  // Compares a fresh object with the shared one, so a default that depended on how the style was
  // made would show up here.
  EXPECT_TRUE(NewText.EqualTo(DefaultTextStyle()));
  // A new style equals the default of its class.
  TTopoFillStyle NewFill;
  EXPECT_TRUE(NewFill.EqualTo(Fill));
  TTopoLineStyle NewLine;
  EXPECT_TRUE(NewLine.EqualTo(DefaultLineStyle()));
  EXPECT_EQ(SymbolPreviewScale, 2);
  EXPECT_EQ(PreviewScaleFactors[SymbolPreviewScale], 1.0);
  EXPECT_EQ(PreviewScaleCaption(0), QStringLiteral("Очень крупно"));
  EXPECT_EQ(PreviewScaleCaption(4), QStringLiteral("Очень мелко"));
  // 5 is the first index past the table.
  EXPECT_EQ(PreviewScaleCaption(5), QString());
  FreeDefaultTopoStyles();
  // A getter after freeing makes the styles anew. Fill still holds the old address here and must
  // not be used.
  EXPECT_NE(DefaultFillStyle(), nullptr);
  FreeDefaultTopoStyles();
}

// The start-up step runs once however often it is called, and the styles go
// only when the last caller has stopped.
TEST(TopoDefaults, TheStartUpStepCountsItsCallers) {
  // The rest of the test counts from zero, so it ends here if the styles are already started.
  ASSERT_FALSE(TopoStylesStarted());
  StartTopoStyles();
  TTopoFillStyle* fill = DefaultFillStyle();
  StartTopoStyles();
  EXPECT_EQ(DefaultFillStyle(), fill) << "a second start made the styles again";
  // Two starts were made, so the first stop leaves one caller and the styles remain started.
  StopTopoStyles();
  EXPECT_TRUE(TopoStylesStarted());
  StopTopoStyles();
  EXPECT_FALSE(TopoStylesStarted());
  StopTopoStyles();
  EXPECT_FALSE(TopoStylesStarted()) << "a stop without a start went below nothing";
}
