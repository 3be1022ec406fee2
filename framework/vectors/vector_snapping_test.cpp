#include <gtest/gtest.h>

#include "framework/compositions/composition_page.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_points.h"
#include "framework/vectors/shape_file_layer.h"
#include "framework/vectors/vector_composition.h"
#include "platform/system/exception.h"

namespace tavex::vectortest {
namespace vector_snapping_test {

// Shapefile layer whose adjust points snap, move and carry the figure along.
class TSnapLayer : public TShapeFileLayer {
 public:
  TSnapLayer(TCompositionPage* APage, TFolderLayer* AParent) : TShapeFileLayer(APage, AParent) {}
  double GetPrecision() override { return 1; }
  // Vertices snap; the handles that insert a vertex do not.
  bool GetAdjustPointSnapped(TFigure* Figure, int32_t Index, TCoordinateTransformator* T) override {
    const TAdjustPointType Type = Figure->GetAdjustPoint(Index, T).PointType;
    return Type == atMain || Type == atContact;
  }
  void MoveAdjustPoint(TFigure* Figure, int32_t Index, TModelPoint& Prev, TModelPoint& Cur, uint8_t,
                       QPainter*, TCoordinateTransformator* T) override {
    Figure->MoveAdjustPoint(Index, Prev, Cur, mppSimple, nullptr, T);
  }
  void TransformCoordinates(TFigure* Figure, ICoordinateConvertor* Convertor) override {
    Figure->TransformCoordinates(Convertor);
  }
};

using TLine = std::vector<TModelPoint>;

class VectorSnapping : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRenderers();
    Composition = std::make_unique<TVectorComposition>();
  }
  void TearDown() override {
    Composition.reset();
    StopRenderers();
  }
  // A layer of points (one point per line) or of polylines.
  TSnapLayer* NewSnapLayer(bool PointLayer, const std::vector<TLine>& Lines) {
    auto* L = NewLayer<TSnapLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
    auto File = TShapeFile::CreateInMemory(PointLayer ? 1 : 3, false);
    for (const TLine& P : Lines) {
      TShapeFigure* S = File->Shapes()->Append(nullptr);
      if (PointLayer)
        static_cast<TShapePoint*>(S)->SetPosition(P.at(0));
      else
        static_cast<TShapeMultipart*>(S)->SetAllPoints(TModelPointDynArray(P.begin(), P.end()));
    }
    L->SetShapeFile(std::move(File));
    return L;
  }
  static TModelPoint PointOf(TFigure* F) { return static_cast<TShapePoint*>(F)->Position(); }
  std::unique_ptr<TVectorComposition> Composition;
};

TEST_F(VectorSnapping, PointsSegmentsTiesAndTheStrictTolerance) {
  struct TCase {
    const char* Name;
    std::vector<std::vector<TLine>> Targets;  // layers of polylines, in snap order
    TModelPoint Expected;
  };
  const TCase Cases[] = {
      // A snap point within the tolerance beats a nearer segment.
      {"point first", {{{{0.9, 0}, {0.9, 10}}, {{-5, 0.1}, {5, 0.1}}}}, {0.9, 0}},
      // No snap point within the tolerance: the segment.
      {"segment", {{{{1.5, 0}, {1.5, 10}}, {{-5, 0.1}, {5, 0.1}}}}, {0, 0.1}},
      // Exactly the tolerance away does not snap.
      {"strict", {{{{1, 0}, {1, 10}}}}, {0, 0}},
      // Equal distances: the later candidate of a layer wins ...
      {"later candidate", {{{{0.5, 0}, {0.5, 10}}, {{-0.5, 0}, {-0.5, -10}}}}, {-0.5, 0}},
      // ... and of two layers, the earlier layer.
      {"earlier layer", {{{{0, 0.5}, {10, 0.5}}}, {{{0, -0.5}, {-10, -0.5}}}}, {0, 0.5}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSnapLayer* Moving = NewSnapLayer(true, {{{0, 0}}});
    for (const auto& Target : C.Targets) Moving->SnapLayers().push_back(NewSnapLayer(false, Target)->SeqID());
    TFigure* F = Moving->GetDefIDFigure(0, 0);
    Moving->SnapFigure(F, false);
    EXPECT_DOUBLE_EQ(PointOf(F).X, C.Expected.X);
    EXPECT_DOUBLE_EQ(PointOf(F).Y, C.Expected.Y);
  }
}

TEST_F(VectorSnapping, WholeFigureAndOtherLayersOntoAFigure) {
  // With the whole figure, the line moves by its best point's shift.
  TSnapLayer* Lines = NewSnapLayer(false, {{{0, 0}, {10, 0}}, {{0, 50}, {10, 50}}});
  TSnapLayer* Posts = NewSnapLayer(true, {{{0.3, 0.4}}});
  Lines->SnapLayers().push_back(Posts->SeqID());
  auto* Line = static_cast<TShapeMultipart*>(Lines->GetDefIDFigure(0, 0));
  EXPECT_TRUE(Lines->SnapFigure(Line, true));
  EXPECT_DOUBLE_EQ(Line->GetPoint(0, 1).X, 10.3);
  EXPECT_DOUBLE_EQ(Line->GetPoint(0, 1).Y, 0.4);
  // Point by point, only the near vertex moves.
  auto* Other = static_cast<TShapeMultipart*>(Lines->GetDefIDFigure(0, 1));
  static_cast<TShapePoint*>(Posts->GetDefIDFigure(0, 0))->SetPosition({10.2, 50.2});
  Posts->Reindex();
  EXPECT_TRUE(Lines->SnapFigure(Other, false));
  EXPECT_DOUBLE_EQ(Other->GetPoint(0, 1).X, 10.2);
  EXPECT_DOUBLE_EQ(Other->GetPoint(0, 0).X, 0);
  // A protected figure raises before anything moves.
  Other->SetReadOnly(true);
  EXPECT_THROW(Lines->SnapFigure(Other, true), Exception);

  // Layers that snap to Lines are pulled onto a line; a read-only figure
  // of theirs stays.
  TSnapLayer* Near = NewSnapLayer(true, {{{5, 0.9}}, {{6, 0.9}}});
  Near->SnapLayers().push_back(Lines->SeqID());
  Near->GetDefIDFigure(0, 1)->SetReadOnly(true);
  Other->SetReadOnly(false);
  EXPECT_TRUE(Lines->SnapToFigure(Line));
  EXPECT_DOUBLE_EQ(PointOf(Near->GetDefIDFigure(0, 0)).Y, 0.4);
  EXPECT_DOUBLE_EQ(PointOf(Near->GetDefIDFigure(0, 1)).Y, 0.9);

  // Pulled onto a layer with a given tolerance.
  TSnapLayer* Far = NewSnapLayer(true, {{{20, 40}}});
  EXPECT_TRUE(Posts->SnapVectorFigure(Far, Far->GetDefIDFigure(0, 0), 30));
  EXPECT_DOUBLE_EQ(PointOf(Far->GetDefIDFigure(0, 0)).X, 10.2);
  EXPECT_FALSE(Posts->SnapVectorFigure(Far, Far->GetDefIDFigure(0, 0), 30)) << "already there";
}

}  // namespace vector_snapping_test
}  // namespace tavex::vectortest
