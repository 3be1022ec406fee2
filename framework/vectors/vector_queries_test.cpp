/*
 * Checks the spatial, editing and attribute queries of a shapefile layer, first against GEOS on
 * random figures and then against answers worked out by hand. The fixture turns one list of points
 * into both a layer figure and a GEOS geometry, so a position in the list is also the figure index
 * that the tests compare. GEOS gives the expected index lists and the layer gives the found ones.
 * Renderers have to run before the composition is built and stop after it is gone.
 */
#include <gtest/gtest.h>
#include <geos_c.h>

#include <QStringList>
#include <cmath>
#include <random>

#include "framework/compositions/composition_page.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_points.h"
#include "framework/vectors/figure_fields.h"
#include "framework/vectors/layer_dataset.h"
#include "framework/vectors/shape_file_layer.h"
#include "framework/vectors/vector_composition.h"
#include "platform/system/exception.h"
#include "platform/ui/scripted_answers.h"

namespace tavex::vectortest {
namespace vector_queries_test {

// Shapefile layer with a tolerance, figures that move, and a text attribute
// "Val" read from a list by figure index.
class TQueryLayer : public TShapeFileLayer {
 public:
  TQueryLayer(TCompositionPage* APage, TFolderLayer* AParent) : TShapeFileLayer(APage, AParent) {}
  // Returned by GetPrecision and also read directly by the GEOS comparison, so both sides use one
  // tolerance.
  double Prec = 0.5;
  QStringList Vals;
  double GetPrecision() override { return Prec; }
  void TransformCoordinates(TFigure* Figure, ICoordinateConvertor* Convertor) override {
    Figure->TransformCoordinates(Convertor);
  }
  // Calls the TVectorLayer version directly, so "Val" is the one field added here after those;
  // GetStandardFieldValue relies on its number being StandardFigureFieldCount.
  void CreateDatasetFields(TLayerDataset& D, int32_t K) override {
    TVectorLayer::CreateDatasetFields(D, K);
    D.AddLayerField(std::make_unique<TField>(D, 0, QStringLiteral("Val"), ftString, 20));
  }
  // Numbers below StandardFigureFieldCount go to the base, the number equal to it is "Val", and
  // higher ones report no such field. Value may be null, and then the result only tells whether
  // the field exists.
  bool GetStandardFieldValue(int32_t Field, TFigure* F, QVariant* Value) override {
    if (Field < StandardFigureFieldCount) return TVectorLayer::GetStandardFieldValue(Field, F, Value);
    if (Field > StandardFigureFieldCount) return false;
    // A figure index past the end of Vals gives an empty string, so layers that leave Vals
    // unfilled still answer.
    if (Value) *Value = Vals.value(F->Index());
    return true;
  }
};

using TRing = std::vector<TModelPoint>;

// A closed regular polygon.
TRing Regular(double X, double Y, double R, int N, double Turn = 0) {
  // Holds N + 1 points: Regular(0, 0, 2, 5) gives five corners at distance 2 from the origin plus
  // the first one again. Turn is in radians.
  TRing P;
  for (int i = 0; i < N; ++i)
    P.push_back({X + R * std::cos(Turn + 2 * M_PI * i / N), Y + R * std::sin(Turn + 2 * M_PI * i / N)});
  // Copies the first point instead of computing it at a full turn, where rounding could leave the
  // ring slightly open; GEOS accepts only exactly closed rings.
  P.push_back(P.front());
  return P;
}

QString Coords(const TRing& P) {
  QStringList S;
  // Seventeen significant digits bring a double back unchanged from text, so GEOS works on the
  // same coordinates as the layer.
  for (const TModelPoint& Q : P) S << QStringLiteral("%1 %2").arg(Q.X, 0, 'g', 17).arg(Q.Y, 0, 'g', 17);
  return S.join(QStringLiteral(", "));
}

class VectorQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRenderers();
    Composition = std::make_unique<TVectorComposition>();
    Geos = GEOS_init_r();
    Reader = GEOSWKTReader_create_r(Geos);
  }
  void TearDown() override {
    // The reader belongs to the context, so it goes first.
    GEOSWKTReader_destroy_r(Geos, Reader);
    GEOS_finish_r(Geos);
    Composition.reset();
    StopRenderers();
  }
  // Type is the shapefile shape code: 1 point, 3 polyline, 5 polygon, 8 multipoint. A point layer
  // uses just the first point of each list, as AsGeos does.
  TQueryLayer* NewQueryLayer(uint8_t Type, const std::vector<TRing>& Shapes) {
    auto* L = NewLayer<TQueryLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
    auto File = TShapeFile::CreateInMemory(Type, false);
    for (const TRing& P : Shapes) {
      TShapeFigure* S = File->Shapes()->Append(nullptr);
      if (Type == 1)
        static_cast<TShapePoint*>(S)->SetPosition(P.at(0));
      else if (Type == 8)
        static_cast<TShapeMultipoint*>(S)->SetAllPoints(TModelPointDynArray(P.begin(), P.end()));
      else
        static_cast<TShapeMultipart*>(S)->SetAllPoints(TModelPointDynArray(P.begin(), P.end()));
    }
    // The file is moved away here, so all shapes must be appended before this.
    L->SetShapeFile(std::move(File));
    return L;
  }
  // The caller owns the result and must destroy it with the same context. Text that GEOS can't
  // parse gives null.
  GEOSGeometry* Read(const QString& Wkt) { return GEOSWKTReader_read_r(Geos, Reader, Wkt.toUtf8().constData()); }
  GEOSGeometry* AsGeos(uint8_t Type, const TRing& P) {
    switch (Type) {
      case 1: return Read(QStringLiteral("POINT (%1)").arg(Coords({P[0]})));
      case 3: return Read(QStringLiteral("LINESTRING (%1)").arg(Coords(P)));
      case 5: return Read(QStringLiteral("POLYGON ((%1))").arg(Coords(P)));
      default: {
        QStringList Parts;
        for (const TModelPoint& Q : P) Parts << QStringLiteral("(%1)").arg(Coords({Q}));
        return Read(QStringLiteral("MULTIPOINT (%1)").arg(Parts.join(QStringLiteral(", "))));
      }
    }
  }
  // Sorting makes the comparison independent of the order in which a query finds figures.
  // Duplicates stay, so a figure reported twice fails the test.
  static std::vector<int> Indexes(const TFigureArray& Figures) {
    std::vector<int> I;
    for (TFigure* F : Figures) I.push_back(F->Index());
    std::sort(I.begin(), I.end());
    return I;
  }

  std::unique_ptr<TVectorComposition> Composition;
  GEOSContextHandle_t Geos = nullptr;
  GEOSWKTReader* Reader = nullptr;
};

// Random small figures of each kind against a star polygon and a zigzag
// line: the same figures as GEOS finds.
TEST_F(VectorQueries, PolygonAndPolylineQueriesAgreeWithGeos) {
  // A fixed seed repeats the same figures on each run, so a failure can be reproduced.
  std::mt19937 Random(20261214);
  std::uniform_real_distribution<double> Pos(0, 100), Size(0.5, 8);
  std::uniform_int_distribution<int> Count(3, 7);
  TRing Star;
  for (int i = 0; i < 24; ++i) {
    // Corners alternate between radius 38 and 18 every 15 degrees around (50, 50), which makes the
    // star concave: a figure can lie within its bounds and still be outside it.
    const double R = i % 2 ? 18 : 38;
    Star.push_back({50 + R * std::cos(M_PI * i / 12), 50 + R * std::sin(M_PI * i / 12)});
  }
  Star.push_back(Star.front());
  const TRing Zigzag{{5, 10}, {30, 80}, {55, 15}, {80, 85}, {95, 40}};
  auto QueryPolygon = TShapePolygon::CreateNew(TModelPointDynArray(Star.begin(), Star.end()));
  auto QueryLine = TShapePolyline::CreateNew(TModelPointDynArray(Zigzag.begin(), Zigzag.end()));
  const auto Free = [this](GEOSGeometry* G) { GEOSGeom_destroy_r(Geos, G); };
  std::unique_ptr<GEOSGeometry, decltype(Free)> StarHolder(Read(QStringLiteral("POLYGON ((%1))").arg(Coords(Star))), Free);
  std::unique_ptr<GEOSGeometry, decltype(Free)> LineHolder(Read(QStringLiteral("LINESTRING (%1)").arg(Coords(Zigzag))), Free);
  GEOSGeometry* GStar = StarHolder.get();
  GEOSGeometry* GLine = LineHolder.get();
  ASSERT_TRUE(GStar && GLine);

  for (uint8_t Type : {1, 3, 5, 8}) {
    SCOPED_TRACE(int(Type));
    std::vector<TRing> Shapes;
    for (int i = 0; i < 400; ++i) {
      const double X = Pos(Random), Y = Pos(Random), R = Size(Random);
      TRing P = Regular(X, Y, R, Count(Random), Pos(Random));
      // Without the closing point a polyline stays open and a multipoint has no doubled point.
      // Polygons need it, and points ignore it.
      if (Type == 3 || Type == 8) P.pop_back();
      Shapes.push_back(P);
    }
    TQueryLayer* L = NewQueryLayer(Type, Shapes);
    std::vector<int> Within, Intersects, Touched;
    for (int i = 0; i < int(Shapes.size()); ++i) {
      GEOSGeometry* G = AsGeos(Type, Shapes[size_t(i)]);
      ASSERT_NE(G, nullptr);
      std::unique_ptr<GEOSGeometry, decltype(Free)> Holder(G, Free);
      // The GEOS predicates return 2 on an error, so the result is compared with 1 rather than
      // taken as a truth value.
      if (GEOSWithin_r(Geos, G, GStar) == 1) Within.push_back(i);
      if (GEOSIntersects_r(Geos, G, GStar) == 1) Intersects.push_back(i);
      // Points and multipoints count as touched when closer to the line than Prec; polylines and
      // polygons must really meet it.
      const bool Near = Type == 1 || Type == 8;
      double Distance = 0;
      if (Near ? GEOSDistance_r(Geos, G, GLine, &Distance) == 1 && Distance < L->Prec
               : GEOSIntersects_r(Geos, G, GLine) == 1)
        Touched.push_back(i);
    }
    // Two empty lists would agree without proving anything. Single points are left out of the next
    // check because they can't straddle the border.
    ASSERT_FALSE(Within.empty());
    if (Type != 1) ASSERT_LT(Within.size(), Intersects.size()) << "some figures cross the border";
    TFigureArray Found;
    // Found is reused without clearing, so each query has to replace its old contents.
    L->GetFiguresInPolygon(QueryPolygon.get(), Found, true);
    EXPECT_EQ(Indexes(Found), Within);
    L->GetFiguresInPolygon(QueryPolygon.get(), Found, false);
    EXPECT_EQ(Indexes(Found), Intersects);
    L->GetFiguresAtPolyline(QueryLine.get(), Found);
    EXPECT_EQ(Indexes(Found), Touched);
  }
}

TEST_F(VectorQueries, TheEdgeCasesOfTheQueries) {
  // A polygon figure around the whole query polygon and one crossing its
  // border: both touch, neither is inside.
  TQueryLayer* Areas = NewQueryLayer(5, {Regular(0, 0, 100, 6), Regular(10, 0, 5, 8), Regular(0, 0, 2, 5)});
  const TRing Square{{-10, -10}, {-10, 10}, {10, 10}, {10, -10}, {-10, -10}};
  auto Query = TShapePolygon::CreateNew(TModelPointDynArray(Square.begin(), Square.end()));
  TFigureArray Found;
  Areas->GetFiguresInPolygon(Query.get(), Found, true);
  // The octagon spans x from 5 to 15 and so crosses the square's side at x = 10; the small
  // pentagon reaches only 2 from the centre.
  EXPECT_EQ(Indexes(Found), std::vector<int>{2});
  Areas->GetFiguresInPolygon(Query.get(), Found, false);
  EXPECT_EQ(Indexes(Found), (std::vector<int>{0, 1, 2}));
  // Inside a rectangle: borders count as inside.
  Areas->GetFiguresInsideRect(ModelRect(-2, -2, 15, 8), Found);
  // The pentagon stays within about 1.9 of y = 0 and fits. The octagon goes down to y = -5, below
  // the rectangle's -2.
  EXPECT_EQ(Indexes(Found), std::vector<int>{2});

  // A point exactly Precision away from the line is not near it; one just
  // nearer is found though it lies outside the line's bounds.
  TQueryLayer* Points = NewQueryLayer(1, {{{5, 0.5}}, {{5, 0.49}}, {{5, -0.2}}});
  const TRing Segment{{0, 0}, {10, 0}};
  auto Line = TShapePolyline::CreateNew(TModelPointDynArray(Segment.begin(), Segment.end()));
  Points->GetFiguresAtPolyline(Line.get(), Found);
  EXPECT_EQ(Indexes(Found), (std::vector<int>{1, 2}));
}

TEST_F(VectorQueries, MovesAndTheReadOnlyGuard) {
  TQueryLayer* L = NewQueryLayer(1, {{{1, 1}}, {{2, 2}}});
  TFigureArray All{L->GetDefIDFigure(0, 0), L->GetDefIDFigure(0, 1)};
  L->MoveFiguresModel(All, {10, -1});
  // The shift takes (1, 1) to (11, 0) and (2, 2) to (12, 1).
  EXPECT_EQ(static_cast<TShapePoint*>(All[1])->Position().X, 12);
  EXPECT_EQ(static_cast<TShapePoint*>(All[1])->Position().Y, 1);
  L->TransformFiguresCoordinatesAffine({All[0]}, 0, -1, 0, 1, 0, 0);  // a quarter turn
  // The coefficients give x' = 0·11 - 1·0 + 0 = 0 and y' = 1·11 + 0·0 + 0 = 11.
  EXPECT_EQ(static_cast<TShapePoint*>(All[0])->Position().X, 0);
  EXPECT_EQ(static_cast<TShapePoint*>(All[0])->Position().Y, 11);
  // A protected figure stops the whole pack before anything moves.
  All[1]->SetReadOnly(true);
  try {
    L->MoveFiguresModel(All, {1, 1});
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Редактирование невозможно, т.к. фигура защищена от изменений");
  }
  // The protected figure is the second in the pack, so a check made figure by figure during the
  // move would already have shifted this one to x = 1.
  EXPECT_EQ(static_cast<TShapePoint*>(All[0])->Position().X, 0);
}

TEST_F(VectorQueries, UniqueValuesNumbersFirstByValue) {
  TQueryLayer* L = NewQueryLayer(1, std::vector<TRing>(9, TRing{{1, 1}}));
  // Six different non-empty values; the repeated "9" and "10" merge and the empty one is not
  // listed. Numbers compare by value, so 9.5 comes before 10, while as text "10" would come first.
  L->Vals = {"10", "9", "9.5", "abc", "12kV", "9", "", "10", "-"};
  QStringList Values;
  EXPECT_TRUE(L->FindUniqueValues(0, "Val", Values, false, false, 100, 1000, false));
  // A number and a text compare as texts: "-" goes before the digits.
  EXPECT_EQ(Values, (QStringList{"-", "9", "9.5", "10", "12kV", "abc"}));
  // An unknown field is no failure: the call succeeds and empties the list left by the call
  // before.
  EXPECT_TRUE(L->FindUniqueValues(0, "NoSuchField", Values, false, false, 100, 1000, false));
  EXPECT_TRUE(Values.isEmpty());

  // The warning comes once, when the third value is found; No stops.
  ui::ScriptedAnswers Answers;
  // Answers are queued before the call that asks for them.
  Answers.Answer(ui::mrNo);
  EXPECT_FALSE(L->FindUniqueValues(0, "Val", Values, true, false, 3, 1000, false));
  ASSERT_EQ(Answers.Questions().size(), 1);
  EXPECT_TRUE(Answers.Questions()[0].Text.contains("(уже найдено 3)")) << Answers.Questions()[0].Text.toStdString();
  Answers.Answer(ui::mrYes);
  Answers.Answer(ui::mrOk);
  // Yes passes the warning at the third value, then the six different values exceed the limit of 5
  // and Ok closes the refusal. Questions accumulate over both calls, 1 + 2 = 3, so the refusal is
  // at index 2.
  EXPECT_FALSE(L->FindUniqueValues(0, "Val", Values, true, true, 3, 5, false));
  ASSERT_EQ(Answers.Questions().size(), 3);
  EXPECT_EQ(Answers.Questions()[2].Text,
            "Классификация невозможна, т.к. слишком много разных значений атрибута Val (более 5).");
  EXPECT_TRUE(Answers.Problems().isEmpty()) << Answers.Problems().join("; ").toStdString();
}

}  // namespace vector_queries_test
}  // namespace tavex::vectortest
