#include "framework/triangulation/triangulation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavex {
// Named for this file: the test executable compiles its files in batches.
namespace triangulation_test {

// A model whose Built flag the tests can set, as a build would.
class TTestTriangulation : public TTriangulation {
 public:
  using TTriangulation::SetBuilt;
};

// Two clockwise triangles over the square (0,0)-(10,10) sharing its diagonal,
// with a hard rib on the diagonal that lists a structure line, and the
// triangles listing a region.
struct TTwoTriangles {
  explicit TTwoTriangles(TTestTriangulation& T) {
    T.SetDataFormat(tfInteger);
    a = T.AddNode(0, 0, 1);
    b = T.AddNode(0, 10, 2);
    c = T.AddNode(10, 10, 3);
    d = T.AddNode(10, 0, 4);
    t1 = T.AddTriangle(a, b, c);
    t2 = T.AddTriangle(a, c, d);
    T.LinkTriangles();
    rib = T.AddRib(a, c);
    rib->EnsureStructs().push_back(nullptr);
    t1->AddArea(nullptr);
    T.SetBuilt(true);
  }
  TTrnNode *a, *b, *c, *d;
  TTrnTriangle *t1, *t2;
  TTrnRib* rib;
};

TEST(TriangulationModel, NewModelSettings) {
  TTriangulation t;
  EXPECT_EQ(t.DataFormat(), tfDouble);
  EXPECT_EQ(t.CrossPrecision(), 10);
  EXPECT_EQ(t.LinePrecision(), 10);
  EXPECT_EQ(t.SourcePrecision(), 0);
  EXPECT_EQ(t.PreferredRibDirection(), 135.0);
  EXPECT_EQ(t.PreferredAnglePrecision(), -1.0);
  EXPECT_EQ(t.DefaultColor(), clNone);
  EXPECT_TRUE(t.UseProgress());
  EXPECT_TRUE(t.DataLoaded());
  EXPECT_FALSE(t.Built());
  EXPECT_EQ(t.CompressionLevel(), TCompressionLevel::clNone);
  EXPECT_EQ(t.Caption(), "Триангуляция");
  ASSERT_EQ(t.FigureSetCount(), 8);
  const std::vector<TFigureSet*> order = {t.Sources(), t.Breaks(),    t.Areas(),     t.Flips(),
                                          t.Modifiers(), t.Nodes(),   t.Triangles(), t.Ribs()};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t.GetFigureSet(i), order[size_t(i)]) << i;
  EXPECT_TRUE(t.Nodes()->ReadOnly());
  EXPECT_FALSE(t.Sources()->ReadOnly());
  t.SetCrossPrecision(-5);
  EXPECT_EQ(t.CrossPrecision(), 0);
}

TEST(TriangulationModel, DataFormatChangesClearOnlyForAnotherFormat) {
  TTriangulation t;
  t.AddSource({1, 2}, 3, 7, false);
  t.SetDataFormat(tfDouble);
  t.SetDataFormat(TTriangulationFormat(3));
  ASSERT_EQ(t.Sources()->Count(), 1);
  EXPECT_EQ(t.Sources()->GetItem(0)->ClassType(), &TTrnDblSource::ClassInfo);

  t.SetDataFormat(tfInteger);
  EXPECT_EQ(t.Sources()->Count(), 0);
  EXPECT_EQ(std::unique_ptr<TTrnSource>(t.Sources()->CreateSource())->ClassType(), &TTrnIntSource::ClassInfo);
  t.SetDataFormat(tfSingle);
  TTrnSource* s = t.AddSource({1, 2}, 3, 0, false);
  EXPECT_EQ(s->ClassType(), &TTrnSglSource::ClassInfo);
  delete t.Sources()->CreateSource();
}

TEST(TriangulationModel, RangeFromInputIsSquaredAndScaled) {
  TTriangulation t;
  t.AddSource({0, 0}, 5, 0, false);
  t.AddSource({10, 4}, 7, 0, false);
  t.AddSource({3, 1}, 0, 0, true);
  t.CalcModelRangeFromInput();
  EXPECT_EQ(t.ModelMaxY(), 10);
  EXPECT_DOUBLE_EQ(t.MIScaleX(), 1e-8);
  EXPECT_DOUBLE_EQ(t.MIScaleY(), 1e-8);
  EXPECT_EQ(t.ModelToIntX(10), 500000000);
  EXPECT_EQ(t.ModelToIntY(4), -100000000);
  EXPECT_EQ(t.ModelOrgZ(), 5);
  EXPECT_EQ(t.ModelMaxZ(), 7);
  EXPECT_EQ(t.ModelToIntZ(7), 500000000);
  EXPECT_DOUBLE_EQ(t.IntToModelX(500000000), 10);
  EXPECT_DOUBLE_EQ(t.IntToModelYD(-100000000), 4);
  EXPECT_EQ(t.MinX(), -500000000);
  EXPECT_EQ(t.MaxZ(), 500000000);
}

TEST(TriangulationModel, RangeFailures) {
  TTriangulation t;
  EXPECT_THROW(t.CalcModelRangeFromInput(), ETrnNeedAtLeast3Point);
  t.AddSource({2, 0}, 0, 0, false);
  t.AddSource({2, 5}, 0, 0, false);
  // Squared plan: X spans as much as Y, so this passes; heights alike give
  // a zero Z scale that maps every height onto the origin.
  t.CalcModelRangeFromInput();
  EXPECT_EQ(t.IMScaleZ(), 0);
  EXPECT_EQ(t.ModelToIntZ(123), -500000000);
  EXPECT_THROW(t.SetModelRange(1, 1, 0, 1, 5, 0), ETrnNeedAtLeast3DifferentPoint);
  EXPECT_EQ(t.IMScaleX(), 0);
  EXPECT_EQ(t.IMScaleY(), 0);
  try {
    t.SetModelRange(1, 1, 0, 1, 5, 0);
    FAIL();
  } catch (const ETrnNeedAtLeast3DifferentPoint& e) {
    EXPECT_EQ(e.Message(), TrnNeedAtLeast3DifferentPointText());
  }
}

TEST(TriangulationModel, IntegerFormatMapsOneToOneAndRefusesUnrepresentableValues) {
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  EXPECT_EQ(t.ModelToIntX(2.5), 2);
  EXPECT_EQ(t.ModelToIntY(3.5), 4);
  EXPECT_EQ(t.ModelToIntZ(-2.5), -2);
  EXPECT_EQ(t.IntToModelX(17), 17);
  for (double bad : std::initializer_list<double>{NAN, 2147483647.6, -2147483649.0, INFINITY}) {
    try {
      t.ModelToIntX(bad);
      ADD_FAILURE() << bad;
    } catch (const ETrnException& e) {
      EXPECT_TRUE(e.Message().contains("не может быть представлено целым числом")) << e.Message().toStdString();
    }
  }
  EXPECT_EQ(TrnRound(2147483647.4), 2147483647);
  EXPECT_EQ(TrnRound(-2147483648.4), -2147483647 - 1);
}

TEST(TriangulationModel, InputEditsMakeTheModelStaleNetworkEditsDoNot) {
  TTestTriangulation t;
  TTwoTriangles net(t);
  // A network addition leaves Built alone.
  t.AddNode(20, 20, 0);
  EXPECT_TRUE(t.Built());
  EXPECT_EQ(net.rib->StructCount(), 1);

  TTrnSource* s = t.AddSource({1, 1}, 1, 0, false);
  EXPECT_FALSE(t.Built());
  // Only the derived lists went.
  EXPECT_EQ(net.rib->StructCount(), 0);
  EXPECT_EQ(net.t1->AreaCount(), 0);
  EXPECT_EQ(t.Nodes()->Count(), 5);
  EXPECT_EQ(t.Triangles()->Count(), 2);

  t.SetBuilt(true);
  s->SetWithoutZ(true);
  EXPECT_TRUE(t.Built());
  s->SetX(4);
  EXPECT_FALSE(t.Built());

  t.AddSource({2, 2}, 1, 0, false);
  t.SetBuilt(true);
  t.Sources()->Move(0, 1);
  EXPECT_FALSE(t.Built());
  t.SetBuilt(true);
  t.Sources()->Delete(0);
  EXPECT_FALSE(t.Built());

  // A source made for the list but not added invalidates nothing.
  t.SetBuilt(true);
  std::unique_ptr<TTrnSource> loose(t.Sources()->CreateSource());
  EXPECT_EQ(loose->Triangulation(), &t);
  loose->SetX(3);
  EXPECT_TRUE(t.Built());
}

TEST(TriangulationModel, NetworkSetsRefuseOutsideEdits) {
  TTestTriangulation t;
  TTwoTriangles net(t);
  EXPECT_THROW(t.Nodes()->Delete(0), Exception);
  EXPECT_EQ(t.Nodes()->Count(), 4);
}

TEST(TriangulationModel, RemoveSourcesKeepsBuiltAndNetwork) {
  TTestTriangulation t;
  TTwoTriangles net(t);
  t.AddSource({1, 1}, 1, 0, false);
  t.Breaks()->Add();
  t.SetBuilt(true);
  t.RemoveSources();
  EXPECT_TRUE(t.Built());
  EXPECT_EQ(t.Sources()->Count(), 0);
  EXPECT_EQ(t.Breaks()->Count(), 0);
  EXPECT_EQ(t.Triangles()->Count(), 2);
}

TEST(TriangulationModel, ClearResetAndInvalidate) {
  TTestTriangulation t;
  TTwoTriangles net(t);
  t.Invalidate();
  EXPECT_FALSE(t.Built());
  EXPECT_EQ(t.Ribs()->Count(), 1);
  // Not built: nothing more happens.
  net.t1->AddArea(nullptr);
  t.Invalidate();
  EXPECT_EQ(net.t1->AreaCount(), 1);

  t.AddSource({1, 1}, 1, 0, false);
  t.Reset();
  EXPECT_EQ(t.Nodes()->Count(), 0);
  EXPECT_EQ(t.Triangles()->Count(), 0);
  EXPECT_EQ(t.Sources()->Count(), 1);
  EXPECT_TRUE(t.Nodes()->ReadOnly());
  t.Clear();
  EXPECT_EQ(t.Sources()->Count(), 0);
}

TEST(TriangulationModel, TrnToBreaksEmitsSharedEdgesOnce) {
  TTestTriangulation t;
  TTwoTriangles net(t);
  t.TrnToBreaks(false);
  ASSERT_EQ(t.Breaks()->Count(), 5);
  // The first line is edge 0 of the first triangle: b to c.
  TTrnBreak* first = t.Breaks()->GetItem(0);
  ASSERT_EQ(first->PointCount(), 2);
  EXPECT_EQ(first->GetPoint3D(0).Y, 10);
  EXPECT_EQ(first->GetPoint3D(1).X, 10);
  EXPECT_EQ(first->GetPoint3D(1).Z, 3);

  net.t2->SetKind(trkExternal);
  t.TrnToBreaks(true);
  EXPECT_EQ(t.Breaks()->Count(), 3);
}

TEST(TriangulationModel, TrnToSourcesKeepsIds) {
  TTestTriangulation t;
  TTwoTriangles net(t);
  net.c->SetId(42);
  t.TrnToSources();
  ASSERT_EQ(t.Sources()->Count(), 4);
  TTrnSource* s = t.Sources()->GetItem(2);
  EXPECT_EQ(s->Id(), 42);
  EXPECT_EQ(s->X(), 10);
  EXPECT_EQ(s->Z(), 3);
  EXPECT_FALSE(s->WithoutZ());
}

TEST(TriangulationModel, FormatGuardsAndStores) {
  TTriangulation t;
  t.AddSource({0, 0}, 0, 0, false);
  EXPECT_NO_THROW(t.RequireDoubleFormat());
  try {
    t.StoreIntSource(0, 1, 2, 3, 4, true);
    FAIL();
  } catch (const ETrnException& e) {
    EXPECT_EQ(e.Message(), "Данная операция допустима только для триангуляции с целочисленными входными данными");
  }
  EXPECT_THROW(t.RequireSingleFormat(), ETrnException);
  t.StoreDblSource(0, 1.5, 2.5, 3.5, 9, true);
  TTrnSource* s = t.Sources()->GetItem(0);
  EXPECT_EQ(s->Position3D().Y, 2.5);
  EXPECT_EQ(s->Id(), 9);
  EXPECT_TRUE(s->WithoutZ());
}

TEST(TriangulationModel, NewAreaListedOrLoose) {
  TTriangulation t;
  TTrnArea* listed = t.NewArea(true);
  EXPECT_EQ(listed->Index(), 0);
  std::unique_ptr<TTrnArea> loose(t.NewArea(false));
  EXPECT_EQ(loose->Index(), -1);
  EXPECT_EQ(loose->Triangulation(), &t);
  EXPECT_EQ(t.Areas()->Count(), 1);
}

TEST(TriangulationModel, RegionPointInsideCountsLevelVerticesFromBelowOnly) {
  TTestTriangulation t;
  t.SetDataFormat(tfInteger);
  // A diamond (0,-10) (10,0) (0,10) (-10,0); the point level with the
  // left and right vertices.
  TTrnNode* n[4] = {t.AddNode(0, -10, 0), t.AddNode(10, 0, 0), t.AddNode(0, 10, 0), t.AddNode(-10, 0, 0)};
  TTrnArea* a = t.NewArea(true);
  for (int i = 0; i < 4; ++i) a->EnsureRibs().push_back(t.AddRib(n[i], n[(i + 1) % 4]));
  a->UpdateRibBounds();
  EXPECT_EQ(a->RibBounds(), (TRect{-10, -10, 10, 10}));
  EXPECT_TRUE(a->IsPointInside(0, 0));
  EXPECT_TRUE(a->IsPointInside(3 * 9, 0));
  EXPECT_FALSE(a->IsPointInside(3 * 11, 0));
  EXPECT_FALSE(a->IsPointInside(3 * 6, 3 * 6));
  // Exactly at the level of a vertex and to its right: outside.
  EXPECT_FALSE(a->IsPointInside(3 * 12, 3 * 0));
  // Thirds of a unit inside.
  EXPECT_TRUE(a->IsPointInside(3 * 10 - 1, 0));

  // Ribs across the whole coordinate range still answer exactly.
  TTrnNode* far[3] = {t.AddNode(-2147483647, -2147483647, 0), t.AddNode(2147483647, -2147483647, 0),
                      t.AddNode(-2147483647, 2147483647, 0)};
  TTrnArea* big = t.NewArea(true);
  for (int i = 0; i < 3; ++i) big->EnsureRibs().push_back(t.AddRib(far[i], far[(i + 1) % 3]));
  big->UpdateRibBounds();
  EXPECT_TRUE(big->IsPointInside(3LL * -2147483600, 3LL * 2147483500));
  EXPECT_FALSE(big->IsPointInside(3LL * 2147483600, 3LL * 2147483500));
  big->FreeRibs();
  a->FreeRibs();
}

TEST(TriangulationModel, CalcSquaresSumsListedTriangles) {
  TTestTriangulation t;
  TTwoTriangles net(t);
  TTrnArea* a = t.NewArea(false);
  net.t1->FAreas.reset();
  net.t1->AddArea(a);
  double sq = 0, space = 0;
  a->CalcSquares(sq, space);
  EXPECT_DOUBLE_EQ(sq, 50);
  EXPECT_GT(space, 50);
  delete a;
}

}  // namespace
}  // namespace tavex
