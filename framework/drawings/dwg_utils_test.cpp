/*
 * Checks the colour, name and file-kind helpers with plain values, and the entity writers by
 * adding to a database and reading back what it then holds. A writer's result shows in two places,
 * the returned pointer and the block's entity count, and several tests compare both because a null
 * pointer alone does not mean an untouched block. The writers share one module-wide
 * transformation, which outlives a test, so the database tests run on a fixture that sets it to
 * the identity around each of them.
 */
#include "framework/drawings/dwg_utils.h"

#include <gtest/gtest.h>

#include "core/colours/colours.h"

namespace tavex {
namespace {

class DwgWriter : public ::testing::Test {
 protected:
  void SetUp() override { Dwg::Initialize(); }
  // Reset here as well, or the matrix set by a test that fails or ends early would reach whatever
  // runs next in the process.
  void TearDown() override { Dwg::Initialize(); }
  // GoogleTest builds a new fixture object for each test, so entity counts, block names and styles
  // start afresh.
  TDwgDatabase Db;
};

TEST(DwgColors, TheColorIndexTable) {
  // Fractions are cut, not rounded: half of 255 is stored as 127. Index 7 is black in this table,
  // although it can be shown as white.
  const struct {
    int Index;
    uint8_t R, G, B;
  } cases[] = {{1, 255, 0, 0},    {7, 0, 0, 0},      {8, 128, 128, 128}, {11, 255, 127, 127}, {20, 255, 63, 0},
               {23, 204, 127, 102}, {29, 76, 47, 38}, {60, 191, 255, 0},  {249, 76, 38, 47},   {250, 51, 51, 51},
               {252, 132, 132, 132}, {255, 255, 255, 255}};
  // The index is streamed so that a failure names the table row.
  for (const auto& c : cases) EXPECT_EQ(Dwg::StandardColorTable(uint8_t(c.Index)), RGB(c.R, c.G, c.B)) << c.Index;
  EXPECT_EQ(Dwg::RGBToStandardColor(RGB(255, 0, 0)), 1);
  EXPECT_EQ(Dwg::RGBToStandardColor(RGB(255, 255, 255)), 255);
  // Index 0 is black in the table too, but the search must answer 7, the index that is drawn to
  // contrast with its background.
  EXPECT_EQ(Dwg::RGBToStandardColor(RGB(0, 0, 0)), 7);
  EXPECT_EQ(Dwg::RGBToStandardColor(RGB(204, 127, 102)), 23);
  EXPECT_EQ(Dwg::StandardColors(7, true), TColor(0xFFFFFF));
  EXPECT_EQ(Dwg::StandardColors(0, false), TColor(0));
  // The background's brightness picks the shade of index 7: black on the light grey 200, white on
  // the darker 100.
  EXPECT_EQ(Dwg::StandardColorsOn(7, RGB(200, 200, 200)), TColor(0));
  EXPECT_EQ(Dwg::StandardColorsOn(7, RGB(100, 100, 100)), TColor(0xFFFFFF));
  EXPECT_EQ(Dwg::StandardColors(5, true), RGB(0, 0, 255));
}

TEST(DwgNames, StylesNamesAndFileKinds) {
  EXPECT_EQ(Dwg::FontStyleName(QStringLiteral("Arial"), false, false, 0), QStringLiteral("Arial"));
  // The suffix is a bold digit, an italic digit and the charset in hex, with trailing unset parts
  // dropped. Bold alone gives 1 and italic alone 01; charset 204 is CC in hex and needs both
  // digits before it, hence 00CC.
  EXPECT_EQ(Dwg::FontStyleName(QStringLiteral("Arial"), true, false, 0), QStringLiteral("Arial_1"));
  EXPECT_EQ(Dwg::FontStyleName(QStringLiteral("Arial"), false, true, 0), QStringLiteral("Arial_01"));
  EXPECT_EQ(Dwg::FontStyleName(QStringLiteral("Arial"), false, false, 204), QStringLiteral("Arial_00CC"));
  // Five Cyrillic letters and the space each become an underscore, while the digit stays. The next
  // case shows that accented Latin letters, $ and - are kept.
  EXPECT_EQ(Dwg::ValidDwgName(QStringLiteral("Шрифт 1")), QStringLiteral("______1"));
  EXPECT_EQ(Dwg::ValidDwgName(QStringLiteral("Àé$-x")), QStringLiteral("Àé$-x"));
  // Long names are cut to 30 characters.
  EXPECT_EQ(Dwg::ValidDwgName(QString(40, QLatin1Char('a'))).size(), 30);
  EXPECT_EQ(Dwg::GetFilterSaveAsType(0), 48);
  EXPECT_EQ(Dwg::GetFilterSaveAsType(8), 50);
  EXPECT_EQ(Dwg::GetFilterSaveAsType(20), -5);
  EXPECT_EQ(Dwg::GetFilterSaveAsType(25), -5);
  EXPECT_EQ(Dwg::GetAcSaveAsExt(49), QStringLiteral(".dxf"));
  EXPECT_EQ(Dwg::GetAcSaveAsExt(-4), QStringLiteral(".dxf"));
  EXPECT_EQ(Dwg::GetAcSaveAsExt(26), QStringLiteral(".dwt"));
  EXPECT_EQ(Dwg::GetAcSaveAsExt(-3), QStringLiteral(".dwg"));
  // An empty font name falls back to Arial, and the line break, CR and LF together, becomes one
  // \P. Red is written twice: as colour index 1, and as 255, because TColor keeps red in its
  // lowest byte.
  EXPECT_EQ(Dwg::GetMTextFormattedText(QStringLiteral("a\r\nб"), QString(), RGB(255, 0, 0), true, false, true,
                                       taCenter),
            QStringLiteral("\\pxi,r0.71305,qc;{\\fArial|b1|i0|c0|p34;\\L\\C1;\\c255;a\\Pб}"));
}

TEST_F(DwgWriter, WhatIsNotWritten) {
  TDwgBlock& model = Db.ModelSpace();
  const TModelPoint one[] = {{1, 1}};
  EXPECT_EQ(Dwg::AddPolyline(model, QStringLiteral("L"), one, 1, true, 0, 0xFF), nullptr);
  EXPECT_EQ(model.Count(), 0) << "not even the fill";
  const TModelPoint three[] = {{0, 0}, {10, 0}, {0, 10}};
  // The fill is made although the outline is not: null here tells only that no polyline exists,
  // and the hatch is found through the block.
  EXPECT_EQ(Dwg::AddPolyline(model, QStringLiteral("L"), three, 3, true, -1, 0xFF), nullptr);
  ASSERT_EQ(model.Count(), 1);
  EXPECT_EQ(model.Item(0).Kind(), TDwgEntityKind::Hatch);
  // A box of zero width has no second axis, so no ellipse is made.
  TModelRect flat;
  flat.Xmin = flat.Xmax = 5;
  flat.Ymin = 0;
  flat.Ymax = 10;
  EXPECT_EQ(Dwg::AddEllipse(model, QStringLiteral("L"), flat, 0), nullptr);
  EXPECT_EQ(Dwg::AddCircle(model, QStringLiteral("L"), TModelPoint{0, 0}, 5, -1, -1), nullptr);
  EXPECT_EQ(Dwg::AddCircleTrue(model, QStringLiteral("L"), TModelPoint{0, 0}, 5, -1, 0xFF), nullptr);
  // One hatch more than before, from the filled circle; the ellipse and the circle with neither
  // colour added nothing.
  ASSERT_EQ(model.Count(), 2);
  EXPECT_EQ(model.Item(1).Kind(), TDwgEntityKind::Hatch);
  EXPECT_EQ(Dwg::AddHatch(model, QStringLiteral("L"), {TModelPointDynArray{{0, 0}, {1, 1}}}, 0), nullptr);
  EXPECT_EQ(Dwg::AddSpline(), nullptr);
  EXPECT_EQ(model.Count(), 2);
}

TEST_F(DwgWriter, ModelSpaceIsTransformedBlocksAreNot) {
  TAffineMatrix m;
  // Points multiply from the left, so the shift sits in row 2 and the first factor acts first. (1,
  // 0) turns to (0, 1), doubles to (0, 2) and shifts to (100, 2); (2, 0) ends at (100, 4).
  AffineRotation(m, M_PI / 2);
  TAffineMatrix s;
  AffineIdentity(s);
  s.A[0][0] = s.A[1][1] = 2;
  s.A[2][0] = 100;
  Dwg::Initialize(AffineMultiply(m, s));  // turn a quarter, then double and shift
  EXPECT_NEAR(Dwg::DwgScale(), 2, 1e-12);
  EXPECT_NEAR(Dwg::DwgRotation(), M_PI / 2, 1e-12);
  TDwgEntity* line = Dwg::AddLine(Db.ModelSpace(), QStringLiteral("Линии"), TModelPoint{1, 0}, TModelPoint{2, 0}, 0xFF);
  EXPECT_NEAR(line->Points[0].X, 100, 1e-9);
  EXPECT_NEAR(line->Points[0].Y, 2, 1e-9);
  EXPECT_NEAR(line->Points[1].Y, 4, 1e-9);
  EXPECT_EQ(line->Layer(), QStringLiteral("Линии"));
  EXPECT_EQ(Dwg::GetColor(&line->TrueColor()), TColor(0xFF));
  TDwgBlock& block = Dwg::AddBlock(Db, QStringLiteral("Опора"), true);
  // A unique name is numbered from the first block on, even when the bare name is free.
  EXPECT_EQ(block.Name(), QStringLiteral("Опора_1"));
  EXPECT_EQ(Dwg::AddBlock(Db, QStringLiteral("Опора"), true).Name(), QStringLiteral("Опора_2"));
  EXPECT_EQ(Dwg::MakeUniqueBlockName(Db, QString()), QStringLiteral("*Block_1"));
  TDwgEntity* inside = Dwg::AddLine(block, QStringLiteral("0"), TModelPoint{1, 0}, TModelPoint{2, 0}, 0);
  // Compared exactly, since coordinates inside a block definition must pass through unchanged.
  EXPECT_EQ(inside->Points[0].X, 1);
  EXPECT_EQ(inside->Points[1].Y, 0);
  TDwgEntity* insert = Dwg::AddInsert(Db.ModelSpace(), QStringLiteral("0"), TModelPoint{0, 0}, block.Name(),
                                      TDoublePoint3D{1, 1, 1}, 0);
  // The insert carries the quarter turn and the doubling itself, which is how the untransformed
  // contents of its block come out right in model space.
  EXPECT_NEAR(insert->Rotation, M_PI / 2, 1e-12);
  EXPECT_NEAR(insert->Scales.X, 2, 1e-12);
  EXPECT_THROW(Dwg::AddInsert(Db.ModelSpace(), QStringLiteral("0"), TModelPoint{0, 0}, QStringLiteral("нет"),
                              TDoublePoint3D{1, 1, 1}, 0),
               EDwgError);
}

TEST_F(DwgWriter, HatchRingsAndEllipses) {
  TDwgBlock& model = Db.ModelSpace();
  const TModelPointDynArray small{{4, 4}, {6, 4}, {6, 6}, {4, 6}};
  const TModelPointDynArray large{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // The small ring is given first on purpose: its area is 4 against 100, so the loops must come
  // out in the other order.
  TDwgEntity* hatch = Dwg::AddHatch(model, QStringLiteral("H"), {small, large}, RGB(0, 128, 0));
  ASSERT_NE(hatch, nullptr);
  ASSERT_EQ(hatch->Loops.size(), 2u);
  EXPECT_EQ(hatch->Loops[0].size(), 4u);
  EXPECT_EQ(hatch->Loops[0][1].X, 10) << "the larger ring is the outer loop";
  EXPECT_EQ(hatch->Loops[1][0].X, 4);
  EXPECT_EQ(model.Count(), 1) << "the boundaries are deleted";
  EXPECT_THROW(Dwg::AddHatch(model, QStringLiteral("H"), std::vector<TModelPoint>{{0, 0}, {1, 0}, {1, 1}},
                             std::vector<int32_t>{2}, 0),
               Exception);

  // A rotated parallelogram 6 x 2: the major axis is half the long side,
  // along it.
  TModelParallelogram par;
  const double a = 0.3;
  const TModelPoint k{10, 10}, u{std::cos(a), std::sin(a)}, v{-std::sin(a), std::cos(a)};
  // Corner 1 is where the two sides meet: 6 long towards corner 2 and 2 long towards corner 0.
  // Half of 6 gives the axis length 3, and 2 / 6 the ratio.
  par.Corners[1] = k;
  par.Corners[2] = TModelPoint{k.X + 6 * u.X, k.Y + 6 * u.Y};
  par.Corners[0] = TModelPoint{k.X + 2 * v.X, k.Y + 2 * v.Y};
  TDwgEntity* e = Dwg::AddEllipse(model, QStringLiteral("E"), par, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_NEAR(std::hypot(e->MajorAxis.X, e->MajorAxis.Y), 3, 1e-9);
  EXPECT_NEAR(std::atan2(e->MajorAxis.Y, e->MajorAxis.X), a, 1e-9);
  EXPECT_NEAR(e->RadiusRatio, 1.0 / 3, 1e-9);
  TModelRect r;
  // Taller than wide, so the major axis turns to Y: half of 8 is 4, and the ratio is 2 / 8.
  r.Xmin = 0, r.Xmax = 2, r.Ymin = 0, r.Ymax = 8;
  TDwgEntity* upright = Dwg::AddEllipse(model, QStringLiteral("E"), r, 0);
  EXPECT_EQ(upright->MajorAxis.Y, 4);
  EXPECT_EQ(upright->MajorAxis.X, 0);
  EXPECT_EQ(upright->RadiusRatio, 0.25);
}

TEST_F(DwgWriter, TextStylesAreMadeOnce) {
  TDwgEntity* t = Dwg::AddText(Db.ModelSpace(), QStringLiteral("Т"), TModelPoint{0, 0}, QStringLiteral("Опора №5"), 2.5,
                               0, 0, 0, 0, 0, QStringLiteral("Arial"), true, false, 204);
  EXPECT_EQ(t->StyleName, QStringLiteral("Arial_10CC"));
  const int32_t styles = Db.TextStyleCount();
  // The same font, flags and charset lead to the style AddText made, so the count must not grow.
  Dwg::AddMText(Db.ModelSpace(), QStringLiteral("Т"), TModelPoint{0, 5}, 20, QStringLiteral("Две\\Pстроки"), 2, 0, 1,
                0, QStringLiteral("Arial"), true, false, 204);
  EXPECT_EQ(Db.TextStyleCount(), styles);
  EXPECT_TRUE(Db.TextStyleItem(QStringLiteral("Arial_10CC")).Bold());
}

// Blocks that insert each other (as a file may hold them) are measured to a
// bounded depth instead of without end.
TEST_F(DwgWriter, BlocksInsertingEachOtherHaveBounds) {
  TDwgBlock& a = Db.AddBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("A"));
  TDwgBlock& b = Db.AddBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("B"));
  // A block inserting itself directly is refused at once, whereas the loop through B below is
  // accepted and left for the measuring to end.
  EXPECT_THROW(a.InsertBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("A"), 1, 1, 1, 0), EDwgError);
  a.AddLine(TDoublePoint3D{0, 0, 0}, TDoublePoint3D{1, 1, 0});
  a.InsertBlock(TDoublePoint3D{1, 0, 0}, QStringLiteral("B"), 1, 1, 1, 0);
  b.InsertBlock(TDoublePoint3D{0, 1, 0}, QStringLiteral("A"), 1, 1, 1, 0);
  TDwgEntity* top = Db.ModelSpace().InsertBlock(TDoublePoint3D{0, 0, 0}, QStringLiteral("A"), 1, 1, 1, 0);
  const TModelRect r = top->GetBoundingBox();
  EXPECT_EQ(r.Xmin, 0);
  // Each round through A and B moves by (1, 1). Above 1 means the nested inserts were followed;
  // with 32 levels there are 16 rounds, so the right edge lies near 16, below 20.
  EXPECT_GT(r.Xmax, 1);
  EXPECT_LT(r.Xmax, 20);
}

}  // namespace
}  // namespace tavex
