#include "framework/projections/world_map.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "core/geometry/rects.h"
#include "framework/projections/affine_projections.h"
#include "framework/projections/anamorphous_projection.h"
#include "framework/projections/azimuthal_projections.h"
#include "framework/projections/conformal_conic_projections.h"
#include "framework/projections/conic_projections.h"
#include "framework/projections/cylindrical_projections.h"
#include "framework/projections/polyconic_projections.h"
#include "framework/projections/projection_ids.h"
#include "framework/projections/pseudocylindrical_projections.h"

namespace tavex {
namespace {

QByteArray CommittedWorldMap() {
  QFile File(QStringLiteral(":/projections/world_map.bin"));
  if (!File.open(QIODevice::ReadOnly)) return {};
  return InflateWorldMap(File.readAll(), 1 << 24);
}

// A view of W × H pixels showing the flat rectangle R whole.
std::unique_ptr<TPaintTransformator> ViewOf(const TFlatRect& R, int W, int H) {
  const double S = std::min(W / (R.Xmax - R.Xmin), H / (R.Ymax - R.Ymin));
  return std::make_unique<TPaintTransformator>(TRect{0, 0, W, H}, TFlatPoint{R.Xmin, R.Ymax}, S, 1, 1, nullptr);
}

QColor PixelAt(const QImage& Image, const TPoint& P) { return Image.pixelColor(P.X, P.Y); }

// Whether a pixel within Radius of P has the colour.
bool ColourNear(const QImage& Image, const TPoint& P, const QColor& Colour, int Radius) {
  for (int Y = P.Y - Radius; Y <= P.Y + Radius; ++Y)
    for (int X = P.X - Radius; X <= P.X + Radius; ++X)
      if (Image.valid(X, Y) && Image.pixelColor(X, Y) == Colour) return true;
  return false;
}

class WorldMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProjectionDefaults();
    FreeWorldMap();
  }
  void TearDown() override { FreeWorldMap(); }
};

TEST_F(WorldMapTest, ResourceHoldsOutlinesAndTheGraticule) {
  const TWorldMapData Map = ReadWorldMapRecords(CommittedWorldMap());
  ASSERT_EQ(Map.Continents.size(), Map.ContinentTypes.size());
  EXPECT_GE(Map.Continents.size(), 40u);
  size_t Points = 0;
  int Types[6] = {};
  for (size_t I = 0; I < Map.Continents.size(); ++I) {
    Points += Map.Continents[I].Points.size();
    ++Types[Map.ContinentTypes[I]];
    for (const TModelPoint& P : Map.Continents[I].Points) {
      EXPECT_TRUE(P.X >= -180 && P.X <= 180 && P.Y >= -90 && P.Y <= 90);
    }
  }
  EXPECT_GT(Points, 1500u);
  EXPECT_LE(Points, 2000u);
  for (int T = 0; T < 6; ++T) EXPECT_GE(Types[T], 1) << T;
  // The graticule in two-point pieces 10° long; the east ends at 179.9999.
  ASSERT_EQ(Map.NetMain.size(), 486u);
  ASSERT_EQ(Map.NetSlave.size(), 864u);
  int EastEnds = 0, Meridian0 = 0;
  for (const auto* Net : {&Map.NetMain, &Map.NetSlave})
    for (const TWorldMapShape& S : *Net) {
      ASSERT_EQ(S.Points.size(), 2u);
      const double Length = std::hypot(S.Points[1].X - S.Points[0].X, S.Points[1].Y - S.Points[0].Y);
      EXPECT_NEAR(Length, 10, 1e-3);
      EXPECT_NE(S.Points[1].X, 180);
      if (S.Points[1].X == 179.9999 && S.Points[0].Y == S.Points[1].Y) ++EastEnds;
      if (S.Points[0].X == 0 && S.Points[1].X == 0) ++Meridian0;
    }
  EXPECT_EQ(EastEnds, 7 + 12);
  EXPECT_EQ(Meridian0, 18);
}

TEST_F(WorldMapTest, DamagedResourceRaisesAndNeverReadsPast) {
  const QByteArray Good = CommittedWorldMap();
  ASSERT_FALSE(Good.isEmpty());
  // Every cut ends in a clear error.
  for (int Cut : {0, 3, 4, 20, 100, 5000, int(Good.size()) - 1}) {
    SCOPED_TRACE(Cut);
    EXPECT_THROW(ReadWorldMapRecords(Good.left(Cut)), EWorldMapError);
  }
  // Counts beyond the data, negative or inconsistent, before any allocation.
  auto Patched = [&Good](int Offset, int32_t Value) {
    QByteArray Bad = Good;
    std::memcpy(Bad.data() + Offset, &Value, 4);
    return Bad;
  };
  EXPECT_THROW(ReadWorldMapRecords(Patched(0, 0x7FFFFFFF)), EWorldMapError);  // N1
  EXPECT_THROW(ReadWorldMapRecords(Patched(0, -1)), EWorldMapError);
  EXPECT_THROW(ReadWorldMapRecords(Patched(5, 0x10000000)), EWorldMapError);  // point count
  EXPECT_THROW(ReadWorldMapRecords(Patched(9, 1000000)), EWorldMapError);     // part count
  EXPECT_THROW(ReadWorldMapRecords(Patched(9, 0)), EWorldMapError);
  // Random damage: a map or the error, nothing else.
  std::mt19937 Rng(72);
  for (int Round = 0; Round < 300; ++Round) {
    QByteArray Bad = Good;
    for (int K = 0; K < 4; ++K) Bad[int(Rng() % Bad.size())] = char(Rng());
    try {
      ReadWorldMapRecords(Bad);
    } catch (const EWorldMapError&) {
    }
  }
  // The compressed stream: damaged, cut or larger than allowed.
  QFile File(QStringLiteral(":/projections/world_map.bin"));
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  const QByteArray Compressed = File.readAll();
  EXPECT_THROW(InflateWorldMap(Compressed.left(Compressed.size() / 2), 1 << 24), EWorldMapError);
  EXPECT_THROW(InflateWorldMap(QByteArray("not a zlib stream"), 1 << 24), EWorldMapError);
  EXPECT_THROW(InflateWorldMap(Compressed, 1000), EWorldMapError);
}

TEST_F(WorldMapTest, Indicatrices) {
  const std::vector<TWorldMapShape> Circles = BuildIndicatrices();
  ASSERT_EQ(Circles.size(), 151u);
  int Halves = 0;
  for (const TWorldMapShape& C : Circles) {
    ASSERT_EQ(C.PartCounts, std::vector<int32_t>{int32_t(C.Points.size())});
    if (C.Points.size() == 19) {
      ++Halves;
      // Both ends on the centre's meridian, the rest on one side of it.
      const double Lon = C.Points.front().X;
      EXPECT_TRUE(Lon == -180 || Lon == 180);
      EXPECT_EQ(C.Points.back().X, Lon);
      for (const TModelPoint& P : C.Points) EXPECT_LE(std::fabs(P.X - Lon), 20);
    } else {
      EXPECT_EQ(C.Points.size(), 36u);
    }
  }
  EXPECT_EQ(Halves, 2 * 7);  // none at ±80°, where only even multiples of 20° keep one
  // The circle round (0, 0) starts at its northernmost point.
  const auto It = std::find_if(Circles.begin(), Circles.end(), [](const TWorldMapShape& C) {
    return C.Points.size() == 36 && std::fabs(C.Points[0].X) < 1e-9 && std::fabs(C.Points[0].Y - 2.698) < 0.001;
  });
  ASSERT_NE(It, Circles.end());
  EXPECT_NEAR(It->Points[0].Y, 300000 / 6370997.0 * 180 / M_PI, 1e-9);
  EXPECT_NEAR(It->Points[18].Y, -It->Points[0].Y, 1e-9);
}

TEST_F(WorldMapTest, PreviewsLoadOncePerChainHash) {
  TAffineProjection Identity;  // the identity, origin 0
  TPaintTransformator Caller;  // no steps of its own
  QImage Image(360, 180, QImage::Format_RGB32);
  QPainter Painter(&Image);
  std::unique_ptr<TPaintTransformator> View = ViewOf(FlatRect(-180, -90, 180, 90), 360, 180);

  TWorldMap& Map = GetWorldMap();
  EXPECT_EQ(Map.Hash(), TWorldMap::kStartHash);
  Identity.DrawPreview(&Painter, View.get(), false);
  EXPECT_EQ(Map.LoadCount(), 1);
  // Through the identity the figures stay in degrees.
  const TWorldMapData Raw = ReadWorldMapRecords(CommittedWorldMap());
  ASSERT_EQ(Map.Figures().Continents.size(), Raw.Continents.size());
  for (size_t I = 0; I < Raw.Continents.size(); ++I) {
    ASSERT_EQ(Map.Figures().Continents[I].Points.size(), Raw.Continents[I].Points.size());
    for (size_t K = 0; K < Raw.Continents[I].Points.size(); ++K) {
      EXPECT_DOUBLE_EQ(Map.Figures().Continents[I].Points[K].X, Raw.Continents[I].Points[K].X);
      EXPECT_DOUBLE_EQ(Map.Figures().Continents[I].Points[K].Y, Raw.Continents[I].Points[K].Y);
    }
  }
  Identity.DrawPreview(&Painter, View.get(), true);
  EXPECT_EQ(Map.LoadCount(), 1);
  // Another origin is another chain: read and converted again.
  Identity.SetOriginX(5);
  Identity.DrawPreview(&Painter, View.get(), false);
  EXPECT_EQ(Map.LoadCount(), 2);
  EXPECT_DOUBLE_EQ(Map.Figures().Continents[0].Points[0].X, Raw.Continents[0].Points[0].X - 5);

  TLambertConformalConicProjection Lambert;
  Lambert.DrawPreview(&Painter, View.get(), false);
  EXPECT_EQ(Map.LoadCount(), 3);
  Lambert.DrawPreview(&Painter, View.get(), false);
  EXPECT_EQ(Map.LoadCount(), 3);
  Lambert.SetStandardParallel(30);  // a saved parameter
  Lambert.DrawPreview(&Painter, View.get(), false);
  EXPECT_EQ(Map.LoadCount(), 4);
  // Converted with densified segments: a graticule piece bends.
  size_t Longest = 0;
  for (const TWorldMapShape& S : Map.Figures().NetMain) Longest = std::max(Longest, S.Points.size());
  EXPECT_GT(Longest, 2u);
  // Nothing happens without a transformator.
  Map.Draw(&Painter, nullptr, true);
  EXPECT_EQ(Map.LoadCount(), 4);
}

// The longest side of the converted outlines that lie north of 50°S (the
// south pole is far off a northern cone).
double LongestNorthernSide(const TWorldMapData& Raw, const TWorldMapData& Converted) {
  double Longest = 0;
  for (size_t I = 0; I < Raw.Continents.size() && I < Converted.Continents.size(); ++I) {
    const auto& Points = Raw.Continents[I].Points;
    if (std::any_of(Points.begin(), Points.end(), [](const TModelPoint& P) { return P.Y < -50; })) continue;
    size_t Start = 0;
    const TWorldMapShape& S = Converted.Continents[I];
    for (int32_t Count : S.PartCounts) {
      for (int32_t K = 1; K < Count; ++K) {
        const TModelPoint& A = S.Points[Start + size_t(K) - 1];
        const TModelPoint& B = S.Points[Start + size_t(K)];
        Longest = std::max(Longest, std::hypot(B.X - A.X, B.Y - A.Y));
      }
      Start += size_t(Count);
    }
  }
  return Longest;
}

// A conic takes λ − λ0 into ±180°, which tears the world on the meridian
// opposite the central one; the preview cuts its outlines there, so none is
// drawn across the tear (a conformal conic's scale follows the latitude
// alone: the sides are as long whatever the central meridian). At 175° the
// tear falls through western Europe, not on the outlines' own cut at 180°.
TEST_F(WorldMapTest, ConicPreviewsDrawNoOutlineAcrossTheTear) {
  QImage Image(400, 300, QImage::Format_RGB32);
  QPainter Painter(&Image);
  std::unique_ptr<TPaintTransformator> View = ViewOf(FlatRect(-2e7, -2e7, 2e7, 2e7), 400, 300);
  const TWorldMapData Raw = ReadWorldMapRecords(CommittedWorldMap());
  const double Meridians[] = {0, 60, 175, -100};
  double Longest[4] = {};
  for (int I = 0; I < 4; ++I) {
    TLambertConformalConicProjection Lambert;
    Lambert.SetCentralMeridian(Meridians[I]);
    Lambert.SetStandardParallel(50);
    Lambert.DrawPreview(&Painter, View.get(), false);
    Longest[I] = LongestNorthernSide(Raw, GetWorldMap().Figures());
  }
  ASSERT_GT(Longest[0], 0);
  for (int I = 1; I < 4; ++I)
    EXPECT_LT(Longest[I], 2 * Longest[0]) << Meridians[I] << ": " << Longest[I] << " against " << Longest[0];
}

// Whether no piece of the shape reaches both sides of the tear opposite
// Meridian (λ − λ0, reduced, beyond 90° and below −90°).
bool PiecesKeepToOneSide(const TWorldMapShape& Shape, double Meridian) {
  size_t Start = 0;
  for (const int32_t Count : Shape.PartCounts) {
    bool East = false, West = false;
    for (size_t K = Start; K < Start + size_t(Count); ++K) {
      const double Offset = LongitudeFromMeridian(Shape.Points[K].X, Meridian);
      East = East || Offset > 90;
      West = West || Offset < -90;
    }
    if (East && West) return false;
    Start += size_t(Count);
  }
  return true;
}

// A ring across the meridian opposite 175° (5°W) falls into a piece on
// either side, each ending a hair short of 5°W; its first and last pieces,
// on one side, make one, whether the ring is written closed or not and
// wherever it starts. A point on that meridian goes to its neighbour's
// side; a shape clear of it stays as it is.
TEST_F(WorldMapTest, OutlinesAreCutOppositeTheCentralMeridian) {
  const double West = -5 - 1e-9, East = -5 + 1e-9;
  const std::vector<TModelPoint> Expected = {{West, 50}, {-10, 50}, {-10, 40}, {West, 40},
                                             {East, 40}, {0, 40},   {0, 50},   {East, 50}};
  const std::vector<TModelPoint> Written = {{-10, 40}, {0, 40}, {0, 50}, {-10, 50}, {-10, 40}};
  const std::vector<TModelPoint> Open(Written.begin(), Written.end() - 1);
  const std::vector<TModelPoint> FromTheEast = {{0, 40}, {0, 50}, {-10, 50}, {-10, 40}};
  for (const auto& Points : {Written, Open, FromTheEast}) {
    TWorldMapShape Ring{Points, {int32_t(Points.size())}};
    CutAtOppositeMeridian(Ring, 175, true);
    ASSERT_EQ(Ring.PartCounts, (std::vector<int32_t>{4, 4})) << Points.size();
    // The pieces in either order.
    const size_t Shift = Ring.Points[0].X > -5 ? 4 : 0;
    for (size_t I = 0; I < 8; ++I) {
      EXPECT_NEAR(Ring.Points[(I + Shift) % 8].X, Expected[I].X, 1e-12) << I;
      EXPECT_NEAR(Ring.Points[(I + Shift) % 8].Y, Expected[I].Y, 1e-12) << I;
    }
    EXPECT_TRUE(PiecesKeepToOneSide(Ring, 175));
  }
  TWorldMapShape Clear{{{170, 60}, {180, 62}}, {2}}, Across{{{170, 60}, {180, 62}}, {2}};
  CutAtOppositeMeridian(Clear, 175, false);
  EXPECT_EQ(Clear.Points.size(), 2u);
  EXPECT_EQ(Clear.PartCounts, (std::vector<int32_t>{2}));
  // Opposite −5° lies 175°: that side is cut at its middle.
  CutAtOppositeMeridian(Across, -5, false);
  EXPECT_EQ(Across.PartCounts, (std::vector<int32_t>{2, 2}));
  EXPECT_NEAR(Across.Points[1].Y, 61, 1e-6);
  TWorldMapShape Through{{{-6, 0}, {-5, 1}, {-4, 2}}, {3}};
  CutAtOppositeMeridian(Through, 175, false);
  EXPECT_EQ(Through.PartCounts.size(), 2u);
  EXPECT_TRUE(PiecesKeepToOneSide(Through, 175));
  // A side along the whole parallel, from 180° to −180°, passes 5°W too.
  TWorldMapShape Round{{{180, -90}, {-180, -90}}, {2}};
  CutAtOppositeMeridian(Round, 175, false);
  EXPECT_EQ(Round.PartCounts, (std::vector<int32_t>{2, 2}));
  EXPECT_TRUE(PiecesKeepToOneSide(Round, 175));
}

// Every vertex of the outlines is drawn where the projection puts it, land
// past 180° included: a Gauss-Krüger preview of zone 30 (177°) drew Chukotka
// east of 180° thousands of kilometres off, and a Lambert conic on 175° wrapped
// the land past 180° round its cone.
TEST_F(WorldMapTest, PreviewsNextTo180DrawEveryVertexWhereTheProjectionPutsIt) {
  QImage Image(400, 300, QImage::Format_RGB32);
  QPainter Painter(&Image);
  std::unique_ptr<TPaintTransformator> View = ViewOf(FlatRect(-2e7, -2e7, 2e7, 2e7), 400, 300);
  const TWorldMapData Raw = ReadWorldMapRecords(CommittedWorldMap());
  TGaussKrugerProjection Zone30;
  Zone30.SetCentralMeridian(177);
  TLambertConformalConicProjection Lambert;
  Lambert.SetCentralMeridian(175);
  Lambert.SetStandardParallel(50);
  for (TWorldProjection* P : std::initializer_list<TWorldProjection*>{&Zone30, &Lambert}) {
    SCOPED_TRACE(P->CentralMeridian());
    P->DrawPreview(&Painter, View.get(), false);
    const TWorldMapData& Drawn = GetWorldMap().Figures();
    ASSERT_EQ(Drawn.Continents.size(), Raw.Continents.size());
    double Worst = 0;
    TModelPoint WorstAt{};
    int PastTheAntimeridian = 0;
    for (size_t I = 0; I < Raw.Continents.size(); ++I)
      for (const TModelPoint& M : Raw.Continents[I].Points) {
        const TFlatPoint Q = P->PointProject(M);
        double Nearest = HUGE_VAL;
        for (const TModelPoint& D : Drawn.Continents[I].Points) Nearest = std::min(Nearest, std::hypot(D.X - Q.X, D.Y - Q.Y));
        if (Nearest > Worst) Worst = Nearest, WorstAt = M;
        if (M.X < -175 && M.Y > 60) ++PastTheAntimeridian;
      }
    EXPECT_GT(PastTheAntimeridian, 0);
    EXPECT_LT(Worst, 1.0) << "at " << WorstAt.X << " " << WorstAt.Y;
  }
}

TEST_F(WorldMapTest, FillsByContinentAndIndicatricesOnRequest) {
  TAffineProjection Identity;
  std::unique_ptr<TPaintTransformator> View = ViewOf(FlatRect(-180, -90, 180, 90), 720, 360);
  auto Render = [&](bool Indicatrices) {
    QImage Image(720, 360, QImage::Format_RGB32);
    Image.fill(Qt::black);
    QPainter Painter(&Image);
    Identity.DrawPreview(&Painter, View.get(), Indicatrices);
    return Image;
  };
  const QImage Plain = Render(false), Circles = Render(true);
  // The Amazon basin lies in South America (type 4, blue), the inland ice
  // in Antarctica (dark grey); the ocean shows the window colour.
  EXPECT_EQ(PixelAt(Plain, View->PointFlatToDevice({-60, -8})), QColor(Qt::blue));
  EXPECT_EQ(PixelAt(Plain, View->PointFlatToDevice({45, -83})), QColor(0x40, 0x40, 0x40));
  EXPECT_EQ(PixelAt(Plain, View->PointFlatToDevice({25, 15})), QColor(Qt::yellow));
  EXPECT_EQ(PixelAt(Plain, View->PointFlatToDevice({-100, 45})), QColor(Qt::magenta));
  EXPECT_EQ(PixelAt(Plain, View->PointFlatToDevice({-145, -35})), ToQColor(clWindow));
  auto Reds = [](const QImage& Image) {
    int N = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X) N += Image.pixelColor(X, Y) == QColor(Qt::red);
    return N;
  };
  const int Before = Reds(Plain);
  // Red outlines only on request; the circle round (−140°, −40°) in the
  // ocean passes 2.698° north of its centre.
  EXPECT_GT(Reds(Circles), Before + 151 * 8);
  const TPoint Top = View->PointFlatToDevice({-140, -40 + 2.698});
  EXPECT_TRUE(ColourNear(Circles, Top, QColor(Qt::red), 1));
  EXPECT_FALSE(ColourNear(Plain, Top, QColor(Qt::red), 1));
}

// Previews of a few projections for review; each shows land and sea.
TEST_F(WorldMapTest, PreviewsForReview) {
  const QString Folder = QDir::temp().filePath(QStringLiteral("tavex-projection-previews"));
  QDir().mkpath(Folder);
  struct TPreview {
    const char* File;
    std::unique_ptr<TWorldProjection> Projection;
    TModelRect Extent;
  };
  std::vector<TPreview> Previews;
  Previews.push_back({"mollweide", std::make_unique<TPointEllipticIsometricPseudocylinderProjection>(),
                      ModelRect(-180, -90, 180, 90)});
  Previews.push_back({"mercator", std::make_unique<TConformalCylinderProjection>(), ModelRect(-180, -80, 180, 84)});
  auto Lambert = std::make_unique<TLambertConformalConicProjection>();
  Lambert->SetCentralMeridian(60);
  Lambert->SetStandardParallel(50);
  Previews.push_back({"lambert", std::move(Lambert), ModelRect(-180, -30, 180, 90)});
  auto Albers = std::make_unique<TAuthalic2ConicProjection>();
  Albers->SetCentralMeridian(-96);
  Albers->SetStandardParallel1(29.5);
  Albers->SetStandardParallel2(45.5);
  Previews.push_back({"albers", std::move(Albers), ModelRect(-180, -60, 180, 90)});
  auto Ortho = std::make_unique<TOrthographicAzimuthalProjection>();
  Ortho->SetPoleLongitude(30);
  Ortho->SetPoleLatitude(45);
  Previews.push_back({"orthographic", std::move(Ortho), ModelRect(-180, -90, 180, 90)});
  auto Bonne = std::make_unique<TBonnPseudoconicProjection>();
  Bonne->SetStandardParallel(45);
  Previews.push_back({"bonne", std::move(Bonne), ModelRect(-180, -90, 180, 90)});
  // The anamorphous projection pushing a band of the map north.
  auto Anamorph = std::make_unique<TAnamorphousProjection>();
  for (int I = 10; I <= 20; ++I) Anamorph->SetOffset(I, 10, {0, 12});
  Previews.push_back({"anamorphous", std::move(Anamorph), ModelRect(-180, -90, 180, 90)});
  auto Gauss = std::make_unique<TGaussKrugerProjection>();
  Gauss->SetCentralMeridian(39);
  Previews.push_back({"gauss-kruger", std::move(Gauss), ModelRect(-6, -80, 84, 80)});
  for (TPreview& P : Previews) {
    SCOPED_TRACE(P.File);
    const TFlatRect Extent = P.Projection->GetFlatExtent(P.Extent);
    std::unique_ptr<TPaintTransformator> View = ViewOf(Extent, 640, 400);
    QImage Image(640, 400, QImage::Format_RGB32);
    Image.fill(Qt::black);
    {
      QPainter Painter(&Image);
      Painter.setRenderHint(QPainter::Antialiasing);
      P.Projection->DrawPreview(&Painter, View.get(), true);
    }
    int Land = 0, Window = 0;
    for (int Y = 0; Y < Image.height(); Y += 2)
      for (int X = 0; X < Image.width(); X += 2) {
        const QColor C = Image.pixelColor(X, Y);
        Land += C == QColor(Qt::red) || C == QColor(Qt::yellow) || C == QColor(Qt::magenta);
        Window += C == ToQColor(clWindow);
      }
    EXPECT_GT(Land, 200);
    EXPECT_GT(Window, 2000);
    EXPECT_TRUE(Image.save(QDir(Folder).filePath(QString::fromLatin1(P.File) + QStringLiteral(".png"))));
  }
}

}  // namespace
}  // namespace tavex
