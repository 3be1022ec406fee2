/*
 * Checks a projection that shifts points by displacement vectors held at the nodes of a grid,
 * interpolated within cells and faded out past the area's edge. The tests set the area and counts
 * before the vectors, since both decide where a node lies and which indices exist. From there they
 * follow the vectors through projecting, the flat extent, the property page and the stored
 * streams. The last test checks the class's place in the catalogue and registry. Projection
 * defaults and the calculation procedure are shared between tests, so the fixture puts them back.
 */
#include "framework/projections/anamorphous_projection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "core/geometry/rects.h"
#include "framework/projections/projection_catalogue.h"
#include "framework/projections/projection_ids.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/property_stream_binary.h"
#include "framework/streams/property_stream_old.h"
#include "framework/streams/property_stream_xml.h"

namespace tavex {
namespace {

class AnamorphousProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProjectionDefaults(); }
  void TearDown() override {
    ResetProjectionDefaults();
    // The procedure lives outside any one projection; left set, it would run in a later test that
    // expects CalculateDialog to do nothing.
    AnamorphousCalculateProc() = nullptr;
  }
};

TEST_F(AnamorphousProjectionTest, InterpolatesBetweenNodes) {
  TAnamorphousProjection P;
  EXPECT_EQ(P.CountX(), 36);
  EXPECT_EQ(P.CountY(), 18);
  // Zero vectors move nothing.
  for (const TModelPoint& Q : std::vector<TModelPoint>{{0, 0}, {-185, 50}, {179, -89}}) {
    const TFlatPoint F = P.PointProject(Q);
    EXPECT_EQ(F.X, Q.X);
    EXPECT_EQ(F.Y, Q.Y);
  }
  // A 4 × 2 grid over (0, 0)–(40, 20): cells of 10.
  P.SetArea(ModelRect(0, 0, 40, 20));
  P.SetCountX(4);
  P.SetCountY(2);
  // Nodes are numbered from 0 at the lower left corner, so with cells of 10 node (1, 1) lies at
  // (10, 10) and (2, 2) at (20, 20).
  P.SetOffset(1, 1, {2, 4});
  P.SetOffset(2, 1, {6, 0});
  P.SetOffset(1, 2, {0, 8});
  P.SetOffset(2, 2, {4, 4});
  // On a node: exactly its vector.
  EXPECT_EQ(P.PointProject({10, 10}).X, 12);
  EXPECT_EQ(P.PointProject({10, 10}).Y, 14);
  // The middle of a cell: the smooth weights are ½ there too.
  TFlatPoint M = P.PointProject({15, 15});
  // All four vectors weigh ¼ here: X gives (2 + 6 + 0 + 4) / 4 = 3 and Y gives (4 + 0 + 8 + 4) / 4
  // = 4.
  EXPECT_DOUBLE_EQ(M.X, 15 + 3);
  EXPECT_DOUBLE_EQ(M.Y, 15 + 4);
  // A quarter in: linear weights ¾ and ¼, smoothed ⅞ and ⅛.
  TFlatPoint Q = P.PointProject({12.5, 10});
  // Y = 10 lies on row 1, so only nodes (1, 1) and (2, 1) count: 12.5 + 1.75 + 0.75 = 15. The
  // weight ⅛ at a quarter of the cell fixes the curve; the cubic 3t² − 2t³ would give 0.15625.
  EXPECT_DOUBLE_EQ(Q.X, 12.5 + 2 * 0.875 + 6 * 0.125);
  P.SetFlatInterpolation(true);
  Q = P.PointProject({12.5, 10});
  // Flat interpolation takes the linear weights as they are: 12.5 + 1.5 + 1.5 = 15.5.
  EXPECT_DOUBLE_EQ(Q.X, 12.5 + 2 * 0.75 + 6 * 0.25);
}

TEST_F(AnamorphousProjectionTest, BorderFadesAndRimsAreContinuous) {
  TAnamorphousProjection P;
  P.SetArea(ModelRect(0, 0, 40, 20));
  P.SetCountX(4);
  P.SetCountY(2);
  // A grid of 4 × 2 cells has 5 × 3 nodes, so both loops include the count itself.
  for (int J = 0; J <= 2; ++J)
    for (int I = 0; I <= 4; ++I) P.SetOffset(I, J, {1, 1});
  // The edge nodes keep their vectors on the area's edges...
  EXPECT_DOUBLE_EQ(P.PointProject({40, 10}).X, 41);
  EXPECT_DOUBLE_EQ(P.PointProject({0, 10}).X, 1);
  // ...fade over one cell outside them, to nothing on every rim and beyond.
  for (const TModelPoint& Rim : std::vector<TModelPoint>{{-10, 10}, {50, 10}, {20, -10}, {20, 30}, {50, 30}}) {
    const TFlatPoint F = P.PointProject(Rim);
    EXPECT_EQ(F.X, Rim.X) << Rim.X << " " << Rim.Y;
    EXPECT_EQ(F.Y, Rim.Y) << Rim.X << " " << Rim.Y;
  }
  // Just inside the rim the vector must already be close to zero. A fade that stopped short would
  // show as a jump of up to 1 here, far above the tolerance of 1e-6.
  const TFlatPoint InsideRight = P.PointProject({50 - 1e-9, 10}), InsideTop = P.PointProject({20, 30 - 1e-9});
  EXPECT_NEAR(InsideRight.X, 50, 1e-6);
  EXPECT_NEAR(InsideTop.Y, 30, 1e-6);
  // Half a cell past the edge at 40 the weight is ½, so the vector of 1 moves the point by 0.5.
  EXPECT_DOUBLE_EQ(P.PointProject({45, 10}).X, 45 + 0.5);
  EXPECT_EQ(P.PointProject({51, 10}).X, 51);
  // The flat extent follows the moved rim of the area.
  const TFlatRect E = P.GetFlatExtent(EmptyModelRect);
  // Each node moves by (1, 1), so the left edge goes from 0 to 1 and the top from 20 to 21.
  EXPECT_DOUBLE_EQ(E.Xmin, 1);
  EXPECT_DOUBLE_EQ(E.Ymax, 21);
}

TEST_F(AnamorphousProjectionTest, CountsIndicesAndCalculation) {
  TAnamorphousProjection P;
  P.SetOffset(3, 2, {5, 6});
  // Counts are held to 1 to 1000 rather than refused, unlike the indices below, which throw.
  P.SetCountX(0);
  EXPECT_EQ(P.CountX(), 1);
  P.SetCountX(5000);
  EXPECT_EQ(P.CountX(), 1000);
  P.SetCountY(-3);
  EXPECT_EQ(P.CountY(), 1);
  EXPECT_EQ(P.GetOffset(3, 1).X, 0);
  P.SetCountY(4);
  EXPECT_EQ(P.GetOffset(3, 2).X, 0);  // row 2 was dropped with CountY = 1
  EXPECT_THROW(P.GetOffset(-1, 0), EProjectionError);
  // With CountY = 4 the rows run from 0 to 4, so 5 is the first index past the end.
  EXPECT_THROW(P.SetOffset(0, 5, {}), EProjectionError);
  try {
    // CountX is 1000 by now, which makes 1000 the last valid column and 1001 the first invalid
    // one.
    P.GetOffset(1001, 0);
  } catch (const EProjectionError& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("Индексы вектора смещения выходят за допустимые значения"));
  }
  // Without a procedure the calculation does nothing; with one it runs.
  int Dummy = 0;
  P.CalculateDialog(&Dummy);
  // The map pointer reaches the procedure untouched: it reads Dummy = 0 through it and stores 0 +
  // 1 as the X of node (0, 0).
  AnamorphousCalculateProc() = [](TAnamorphousProjection* Projection, void* Map) {
    Projection->SetOffset(0, 0, {*static_cast<int*>(Map) + 1.0, 0});
  };
  P.CalculateDialog(&Dummy);
  EXPECT_EQ(P.GetOffset(0, 0).X, 1);
}

TEST_F(AnamorphousProjectionTest, PageRows) {
  TAnamorphousProjection P;
  P.SetCountX(2);
  P.SetCountY(1);
  P.SetOffset(1, 1, {3, 4});
  TRootProperties Rows;
  int Composition = 0;
  P.GetProperties(&Rows, &Composition);
  const TProjectionPropertyIds& Ids = ProjectionIds();
  TProperty* Label = Rows.Find(Ids.VectorLabelX, 1, 0, 0, nullptr, false, true);
  ASSERT_NE(Label, nullptr);
  // With one cell in Y, row 1 is the top edge of the default area, hence Y = 90 in the label.
  EXPECT_EQ(Label->Name(), QStringLiteral("Строка векторов 1 (Y = 90)"));
  // The row's key packs both node indices into one number, one of them multiplied by 65536.
  TProperty* Y11 = Rows.Find(Ids.VectorY, 65536 + 1, 0, 0, nullptr, false, true);
  ASSERT_NE(Y11, nullptr);
  EXPECT_EQ(Y11->Name(), QStringLiteral("Y[1,1]"));
  EXPECT_EQ(Y11->AsDouble(), 4);
  static_cast<TPropertyDouble*>(Y11)->SetValue(7);
  P.SetProperty(Y11);
  EXPECT_EQ(P.GetOffset(1, 1).Y, 7);
  // X and Y of a vector are separate rows, so editing one must keep the other.
  EXPECT_EQ(P.GetOffset(1, 1).X, 3);
  TProperty* CountX = Rows.Find(Ids.CountX, 0, 0, 0, nullptr, false, true);
  ASSERT_NE(CountX, nullptr);
  static_cast<TPropertyInteger*>(CountX)->SetValue(5);
  P.SetProperty(CountX);
  EXPECT_EQ(P.CountX(), 5);
}

TEST_F(AnamorphousProjectionTest, StoredItems) {
  // A stream without counts loads 64 × 32 cells.
  auto Empty = CreatePropertyStreamInMemory(QString());
  TAnamorphousProjection FromEmpty;
  FromEmpty.LoadFrom(Empty.get());
  // These loading defaults differ from the 36 × 18 of a newly constructed projection, so the load
  // must have set them.
  EXPECT_EQ(FromEmpty.CountX(), 64);
  EXPECT_EQ(FromEmpty.CountY(), 32);
  // Counts beyond the limit in a stream are held to 1000 before anything is
  // allocated.
  auto Huge = CreatePropertyStreamInMemory(QString());
  Huge->WriteInteger(QStringLiteral("CountX"), 2000000000, 64);
  Huge->WriteInteger(QStringLiteral("CountY"), 2000000000, 32);
  TAnamorphousProjection FromHuge;
  FromHuge.LoadFrom(Huge.get());
  EXPECT_EQ(FromHuge.CountX(), 1000);
  EXPECT_EQ(FromHuge.CountY(), 1000);

  // A 1000 × 1000 grid in each of the three formats.
  TAnamorphousProjection Big;
  Big.SetArea(ModelRect(20, 40, 60, 70));
  Big.SetCountX(1000);
  Big.SetCountY(1000);
  // The last corner node, the final one of 1001 × 1001, shows that no row or column is cut off.
  // The fractions are exact in binary, so they can be compared for equality after a text format
  // too.
  Big.SetOffset(1000, 1000, {0.5, -0.25});
  // Unequal indices reveal swapped axes: a transposed grid would hold this vector at (999, 17) and
  // return 0 here.
  Big.SetOffset(17, 999, {3, 4});
  for (TPropertyStreamClass Format : {&TPropertyStreamOld::Format, &TPropertyStreamBinary::Format,
                                      &TPropertyStreamXML::Format}) {
    auto Stream = CreatePropertyStreamInMemory(QString(), Format);
    Big.SaveTo(Stream.get());
    TAnamorphousProjection Loaded;
    Loaded.LoadFrom(Stream.get());
    EXPECT_EQ(Loaded.CountX(), 1000);
    EXPECT_EQ(Loaded.CountY(), 1000);
    EXPECT_EQ(Loaded.GetOffset(1000, 1000).Y, -0.25);
    EXPECT_EQ(Loaded.GetOffset(17, 999).X, 3);
    EXPECT_EQ(Loaded.Area().Xmax, 60);
  }
}

TEST_F(AnamorphousProjectionTest, LastInTheCatalogue) {
  const QList<TProjectionClass> Catalogue = ProjectionCatalogue();
  EXPECT_EQ(Catalogue.size(), 77);
  EXPECT_EQ(Catalogue.back(), &TAnamorphousProjection::StaticClass());
  // The registry starts with the catalogue; registering again adds nothing.
  const qsizetype Before = RegisteredProjectionClasses().size();
  // An assertion that ends the test, because element 76 is read below.
  ASSERT_GE(Before, 77);
  EXPECT_EQ(RegisteredProjectionClasses()[0], Catalogue.front());
  EXPECT_EQ(RegisteredProjectionClasses()[76], &TAnamorphousProjection::StaticClass());
  RegisterProjectionClass(&TAnamorphousProjection::StaticClass());
  EXPECT_EQ(RegisteredProjectionClasses().size(), Before);
}

}  // namespace
}  // namespace tavex
