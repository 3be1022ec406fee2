// The projections against reference coordinates from outside: one table per
// family in references/ (generated once from PROJ, or taken from published
// tables), so the check does not depend on which PROJ is installed. A live
// proj, when present, is asked again for every PROJ case: a table or a
// source line that no longer matches PROJ fails.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "framework/projections/affine_projections.h"
#include "framework/projections/projection_catalogue.h"
#include "framework/projections/projection_ids.h"
#include "framework/projections/test_support.h"
#include "framework/projections/world_projection.h"

namespace tavex {
namespace {

struct TReferencePoint {
  TModelPoint Model;
  TFlatPoint Flat;
};

struct TReferenceCase {
  QString Table, Title, ClassName, Source;
  std::vector<std::pair<QString, double>> Setup;
  double Tolerance = 1e-3;
  std::optional<TModelPoint> Relative;
  std::vector<TReferencePoint> Points;
  int Line = 0;

  std::string Where() const { return (Table + QStringLiteral(":%1 ").arg(Line) + Title).toStdString(); }
  // The proj arguments of a case generated from PROJ; empty otherwise.
  QStringList ProjArguments() const {
    const QStringList Words = Source.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return Words.value(0) == QLatin1String("proj") ? Words.mid(1) : QStringList{};
  }
};

std::vector<TReferenceCase> ReadReferenceTables() {
  std::vector<TReferenceCase> Cases;
  QDirIterator It(QStringLiteral(":/projections/references"));
  QStringList Tables;
  while (It.hasNext()) Tables << It.next();
  Tables.sort();
  for (const QString& Table : Tables) {
    QFile File(Table);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly | QIODevice::Text)) << Table.toStdString();
    // A case's title is the first line of the comment just above it.
    QString Title;
    bool InComment = false;
    int LineNumber = 0;
    for (const QString& Line : QString::fromUtf8(File.readAll()).split(QLatin1Char('\n'))) {
      ++LineNumber;
      const QStringList W = Line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
      const bool Comment = !W.isEmpty() && W[0].startsWith(QLatin1Char('#'));
      if (Comment && !InComment) Title = Line.mid(1).trimmed();
      InComment = Comment;
      if (W.isEmpty() || Comment) continue;
      const auto Number = [&](int I) {
        bool Ok = false;
        const double V = W.value(I).toDouble(&Ok);
        EXPECT_TRUE(Ok) << Table.toStdString() << ":" << LineNumber << " " << Line.toStdString();
        return V;
      };
      if (W[0] == QLatin1String("projection")) {
        Cases.push_back({});
        Cases.back().Table = QFileInfo(Table).fileName();
        Cases.back().Title = Title;
        Cases.back().ClassName = W.value(1);
        Cases.back().Line = LineNumber;
        continue;
      }
      if (Cases.empty()) {
        ADD_FAILURE() << Table.toStdString() << ":" << LineNumber << " outside a case";
        continue;
      }
      TReferenceCase& C = Cases.back();
      if (W[0] == QLatin1String("setup")) {
        for (const QString& Item : W.mid(1)) {
          bool Ok = false;
          C.Setup.push_back({Item.section(QLatin1Char('='), 0, 0), Item.section(QLatin1Char('='), 1).toDouble(&Ok)});
          EXPECT_TRUE(Ok) << C.Where() << " " << Item.toStdString();
        }
      } else if (W[0] == QLatin1String("source")) {
        C.Source = W.mid(1).join(QLatin1Char(' '));
      } else if (W[0] == QLatin1String("tolerance")) {
        C.Tolerance = Number(1);
      } else if (W[0] == QLatin1String("relative")) {
        C.Relative = TModelPoint{Number(1), Number(2)};
      } else if (W[0] == QLatin1String("point")) {
        EXPECT_EQ(W.size(), 5) << C.Where() << ": " << Line.toStdString();
        C.Points.push_back({{Number(1), Number(2)}, {Number(3), Number(4)}});
      } else {
        ADD_FAILURE() << C.Where() << ": unknown line " << Line.toStdString();
      }
    }
  }
  return Cases;
}

// The class of the case with its parameters set; nil (and a failure) for an
// unknown class or parameter.
std::unique_ptr<TProjection> MakeReferenceProjection(const TReferenceCase& C) {
  std::unique_ptr<TProjection> Made;
  for (TProjectionClass Class : ProjectionCatalogue())
    if (Class->ClassName == C.ClassName) Made = Class->Create();
  if (!Made) {
    ADD_FAILURE() << C.Where() << ": no class " << C.ClassName.toStdString();
    return nullptr;
  }
  auto* W = dynamic_cast<TWorldProjection*>(Made.get());
  using TSetter = std::function<void(TWorldProjection&, double)>;
  static const std::map<QString, TSetter> Setters = {
      {"Sphere", &TWorldProjection::SetSphere},
      {"EllipsoidA", &TWorldProjection::SetEllipsoidA},
      {"EllipsoidB", &TWorldProjection::SetEllipsoidB},
      {"CentralMeridian", &TWorldProjection::SetCentralMeridian},
      {"StandardParallel", &TWorldProjection::SetStandardParallel},
      {"StandardParallel1", &TWorldProjection::SetStandardParallel1},
      {"StandardParallel2", &TWorldProjection::SetStandardParallel2},
      {"PoleLatitude", &TWorldProjection::SetPoleLatitude},
      {"PoleLongitude", &TWorldProjection::SetPoleLongitude},
      {"PolarRadius", &TWorldProjection::SetPolarRadius},
      {"Rotation", &TWorldProjection::SetRotation},
      {"ScaleFactor", &TWorldProjection::SetScaleFactor},
      {"K1", &TWorldProjection::SetK1},
      {"K2", &TWorldProjection::SetK2},
      {"OriginX", [](TWorldProjection& P, double V) { P.SetOriginX(V); }},
      {"OriginY", [](TWorldProjection& P, double V) { P.SetOriginY(V); }},
  };
  // The plane's projections: the matrix P (flat to model), the angle and
  // the origin.
  using TAffineSetter = std::function<void(TCustomAffineProjection&, double)>;
  static const std::map<QString, TAffineSetter> AffineSetters = {
      {"P11", &TCustomAffineProjection::SetP11},
      {"P12", &TCustomAffineProjection::SetP12},
      {"P21", &TCustomAffineProjection::SetP21},
      {"P22", &TCustomAffineProjection::SetP22},
      {"P31", &TCustomAffineProjection::SetP31},
      {"P32", &TCustomAffineProjection::SetP32},
      {"P33", &TCustomAffineProjection::SetP33},
      {"Angle", [](TCustomAffineProjection& P, double V) { dynamic_cast<TRotateProjection&>(P).SetAngle(V); }},
      {"OriginX", [](TCustomAffineProjection& P, double V) { P.SetOriginX(V); }},
      {"OriginY", [](TCustomAffineProjection& P, double V) { P.SetOriginY(V); }},
  };
  auto* Affine = dynamic_cast<TCustomAffineProjection*>(Made.get());
  for (const auto& [Name, Value] : C.Setup) {
    const auto S = Setters.find(Name);
    const auto AS = AffineSetters.find(Name);
    if (W && S != Setters.end()) {
      S->second(*W, Value);
    } else if (Affine && AS != AffineSetters.end()) {
      AS->second(*Affine, Value);
    } else {
      ADD_FAILURE() << C.Where() << ": no parameter " << Name.toStdString();
      return nullptr;
    }
  }
  if (Affine) Affine->UpdateBackMatrix();
  return Made;
}

class ProjectionReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProjectionDefaults(); }
  void TearDown() override { ResetProjectionDefaults(); }
};

// Forward within the case's tolerance; the inverse of the reference image
// maps back onto it within the same distance and, away from the poles and
// the seam, is the model point.
TEST_F(ProjectionReferenceTest, EveryTableAgreesForwardAndBack) {
  const std::vector<TReferenceCase> Cases = ReadReferenceTables();
  ASSERT_FALSE(Cases.empty());
  for (const TReferenceCase& C : Cases) {
    SCOPED_TRACE(C.Where());
    ASSERT_FALSE(C.Points.empty());
    EXPECT_FALSE(C.Source.isEmpty());
    std::unique_ptr<TProjection> P = MakeReferenceProjection(C);
    if (!P) continue;
    // Northings relative to the image of the chosen point, on both sides.
    double OursNorthing = 0, TheirNorthing = 0;
    if (C.Relative) {
      OursNorthing = P->PointProject(*C.Relative).Y;
      bool Found = false;
      for (const TReferencePoint& R : C.Points)
        if (R.Model.X == C.Relative->X && R.Model.Y == C.Relative->Y) TheirNorthing = R.Flat.Y, Found = true;
      ASSERT_TRUE(Found) << "the relative point is not among the points";
    }
    for (const TReferencePoint& R : C.Points) {
      const TFlatPoint F = P->PointProject(R.Model);
      EXPECT_NEAR(F.X, R.Flat.X, C.Tolerance) << R.Model.X << " " << R.Model.Y;
      EXPECT_NEAR(F.Y - OursNorthing, R.Flat.Y - TheirNorthing, C.Tolerance) << R.Model.X << " " << R.Model.Y;
      // The inverse of the reference image maps onto that image again (where
      // the map flattens, next to a pole line, the ground point itself is
      // fixed only to metres by a millimetre of the image).
      const TFlatPoint Image{R.Flat.X, R.Flat.Y - TheirNorthing + OursNorthing};
      try {
        const TModelPoint Back = P->PointUnproject(Image);
        const TFlatPoint Again = P->PointProject(Back);
        EXPECT_LT(std::hypot(Again.X - Image.X, Again.Y - Image.Y), C.Tolerance)
            << R.Model.X << " " << R.Model.Y << " came back as " << Back.X << " " << Back.Y;
        if (std::fabs(R.Model.Y) < 89 && std::fabs(R.Model.X) < 180) {
          EXPECT_NEAR(Back.Y, R.Model.Y, 1e-6) << R.Model.X << " " << R.Model.Y;
          EXPECT_NEAR(Back.X, R.Model.X, 1e-6) << R.Model.X << " " << R.Model.Y;
        }
      } catch (const Exception& E) {
        ADD_FAILURE() << R.Model.X << " " << R.Model.Y << ": " << E.Message().toStdString();
      }
    }
  }
}

// Every class of the catalogue has a reference case, or is named here with
// the reason it has none.
TEST_F(ProjectionReferenceTest, EveryClassHasAReferenceOrAReasonWhyNot) {
  const std::vector<TReferenceCase> Cases = ReadReferenceTables();
  const std::map<QString, const char*> WithoutReference = {
      // Russian and Soviet projections PROJ does not have, for which no
      // published coordinate table was at hand.
      {"TUrmaevCylinderProjection", "Urmaev's cylinder (a φ⁵ series): not in PROJ"},
      {"TComboPerspectiveCylinderProjection", "a blend of two perspective cylinders by K1, K2: not in PROJ"},
      {"TUrmaevPseudocylinderProjection", "Urmaev's parametric (cubic in α): PROJ's urmfps has no cubic term"},
      {"TMichailovPseudocylinderProjection", "Mikhailov's: not in PROJ"},
      {"TTrapezoidPseudocylinderProjection", "Müffling's trapezoidal on the ellipsoid: not in PROJ"},
      {"TPerspectiveConicProjection", "an ellipsoidal perspective cone; PROJ's pconic is spherical and not yet matched"},
      {"TModifiedPolyconicProjection", "a cubic series in Δλ, not PROJ's exact imw_p"},
      {"TAuthalicPolyconicProjection", "the equal-area polyconic on the ellipsoid: not in PROJ"},
      {"TOvalConformalAzimuthalProjection", "a conformal sphere of its own, not PROJ's sterea"},
      {"TEllipsoidConformalAzimuthalProjection", "stereographic of an oblique pole transform with e²: not in PROJ"},
      {"TLairAzimuthalProjection", "La Hire's view from beyond the far side: PROJ's nsper looks from the near side only"},
      {"TVihelPseudoazimuthalProjection", "Wiechel's: not in PROJ"},
      {"TGinzburgPseudoazimuthalProjection", "Ginzburg's pseudoazimuthal: not in PROJ"},
      {"TGinzburg1PseudoazimuthalProjection", "Ginzburg's pseudoazimuthal: not in PROJ"},
      {"TAnamorphousProjection", "a displacement grid the user draws: no outside formula exists"},
      // PROJ has the projection, but not as the class computes it.
      {"TGinzburgPseudocylinderProjection",
       "PROJ's gins8 (the same TsNIIGAiK projection) has other constants and λ⁵ where the class has λ⁴"},
      {"TUrmaevSinusoidalPseudocylinderProjection",
       "PROJ's urm5 with n = 0.8, q = 0.414525 gives the same y, but x = m·λ·cos α where the class has cos φ"},
  };
  for (TProjectionClass Class : ProjectionCatalogue()) {
    const bool Referenced =
        std::any_of(Cases.begin(), Cases.end(), [&](const TReferenceCase& C) { return C.ClassName == Class->ClassName; });
    const bool Excused = WithoutReference.count(Class->ClassName) > 0;
    EXPECT_NE(Referenced, Excused) << Class->ClassName.toStdString()
                                   << (Referenced ? " has a reference and an excuse" : " has neither a reference nor a reason");
  }
}

// The tables' PROJ cases against the installed proj: a changed argument or
// a hand-edited number fails here.
TEST_F(ProjectionReferenceTest, ProjCasesMatchALiveProj) {
  TAVEX_REQUIRE_PEER("proj", "proj-bin");
  for (const TReferenceCase& C : ReadReferenceTables()) {
    const QStringList Arguments = C.ProjArguments();
    if (Arguments.isEmpty()) continue;
    SCOPED_TRACE(C.Where());
    std::vector<TModelPoint> Points;
    for (const TReferencePoint& R : C.Points) Points.push_back(R.Model);
    const std::vector<TFlatPoint> Live = ProjPeer(Arguments, Points);
    if (Live.size() != Points.size()) continue;  // reported by ProjPeer
    for (size_t I = 0; I < Points.size(); ++I) {
      EXPECT_NEAR(Live[I].X, C.Points[I].Flat.X, 1e-3) << Points[I].X << " " << Points[I].Y;
      EXPECT_NEAR(Live[I].Y, C.Points[I].Flat.Y, 1e-3) << Points[I].X << " " << Points[I].Y;
    }
  }
}

}  // namespace
}  // namespace tavex
