#pragma once
// Tests only: PROJ's `proj` (proj-bin) as the peer of the projections, and
// the local scales of a projection by central differences.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/geometry/records.h"
#include "framework/projections/projection.h"
#include "testing/peer_tools.h"

namespace tavex {

// `proj` with Arguments over the points (longitude, latitude in degrees).
// Call TAVEX_REQUIRE_PEER("proj", "proj-bin") first: here a missing tool, a
// run that fails (a rejected argument) or an answer of another length is a
// test failure showing proj's stderr, and the result is empty. A point PROJ
// cannot project ("*") comes back as NaN, so no comparison with it passes.
inline std::vector<TFlatPoint> ProjPeer(const QStringList& Arguments, const std::vector<TModelPoint>& Points) {
  QString Input;
  for (const TModelPoint& P : Points) Input += QStringLiteral("%1 %2\n").arg(P.X, 0, 'g', 17).arg(P.Y, 0, 'g', 17);
  const testing::TPeerResult Run = testing::RunPeer(
      QStringLiteral("proj"), Arguments + QStringList{QStringLiteral("-f"), QStringLiteral("%.6f")}, Input.toUtf8());
  if (!Run.Ok()) {
    ADD_FAILURE() << "proj " << Arguments.join(' ').toStdString() << ": " << Run.Failure();
    return {};
  }
  std::vector<TFlatPoint> Result;
  for (const QString& Line : QString::fromUtf8(Run.Out).split('\n', Qt::SkipEmptyParts)) {
    const QStringList Parts = Line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    bool OkX = false, OkY = false;
    const double X = Parts.value(0).toDouble(&OkX), Y = Parts.value(1).toDouble(&OkY);
    Result.push_back({OkX ? X : NAN, OkY ? Y : NAN});
  }
  if (Result.size() != Points.size()) {
    ADD_FAILURE() << "proj " << Arguments.join(' ').toStdString() << " answered " << Result.size() << " lines for "
                  << Points.size() << " points; stderr: " << Run.Err.toStdString();
    return {};
  }
  return Result;
}

// One projection against PROJ on a grid: ours = PROJ × Factor, plus OffsetY
// on the northing (a polar radius PROJ does not have); or, with NorthingAt,
// both northings taken relative to the image of that point (a constant
// northing of either side removed).
struct TProjPeerCase {
  const char* Title;
  std::function<std::unique_ptr<TProjection>()> Make;
  QStringList ProjArguments;
  std::vector<TModelPoint> Points;
  double Tolerance;  // flat units
  double Factor = 1;
  double OffsetY = 0;
  std::optional<TModelPoint> NorthingAt;
};

// Every point of the case against PROJ; the caller has required the peer.
inline void ExpectAgreesWithProj(const TProjPeerCase& C) {
  SCOPED_TRACE(C.Title);
  std::vector<TModelPoint> Points = C.Points;
  if (C.NorthingAt) Points.push_back(*C.NorthingAt);
  const std::vector<TFlatPoint> Peer = ProjPeer(C.ProjArguments, Points);
  if (Peer.size() != Points.size()) return;  // reported by ProjPeer
  std::unique_ptr<TProjection> P = C.Make();
  std::vector<TFlatPoint> Ours(Points.size());
  P->Project(int32_t(Points.size()), Points.data(), Ours.data());
  double OursNorthing = 0, PeerNorthing = 0;
  if (C.NorthingAt) {
    OursNorthing = Ours.back().Y;
    PeerNorthing = Peer.back().Y * C.Factor;
  }
  for (size_t I = 0; I < C.Points.size(); ++I) {
    EXPECT_NEAR(Ours[I].X, Peer[I].X * C.Factor, C.Tolerance) << Points[I].X << " " << Points[I].Y;
    EXPECT_NEAR(Ours[I].Y - OursNorthing, Peer[I].Y * C.Factor + C.OffsetY - PeerNorthing, C.Tolerance)
        << Points[I].X << " " << Points[I].Y;
  }
}

// The scales at (Lon, Lat) on the ellipsoid A, B (A = B for a sphere): along
// the meridian (H) and the parallel (K), the angle between the images of the
// meridian and the parallel (radians), and the map area over the true area.
struct TLocalScales {
  double H, K, Angle, Area;
};

inline TLocalScales LocalScales(TProjection& P, double A, double B, double Lon, double Lat) {
  const double Step = 1e-5, Radians = Step * M_PI / 180 * 2;
  const TFlatPoint E = P.PointProject({Lon + Step, Lat}), W = P.PointProject({Lon - Step, Lat});
  const TFlatPoint N = P.PointProject({Lon, Lat + Step}), S = P.PointProject({Lon, Lat - Step});
  const double Phi = Lat * M_PI / 180, E2 = 1 - (B / A) * (B / A), Sin = std::sin(Phi);
  const double W2 = 1 - E2 * Sin * Sin;
  const double Meridian = A * (1 - E2) / (W2 * std::sqrt(W2)), Parallel = A * std::cos(Phi) / std::sqrt(W2);
  const double Xl = (E.X - W.X) / Radians, Yl = (E.Y - W.Y) / Radians;
  const double Xp = (N.X - S.X) / Radians, Yp = (N.Y - S.Y) / Radians;
  const double H = std::hypot(Xp, Yp) / Meridian, K = std::hypot(Xl, Yl) / Parallel;
  const double Angle = std::acos(std::clamp((Xl * Xp + Yl * Yp) / std::hypot(Xl, Yl) / std::hypot(Xp, Yp), -1.0, 1.0));
  return {H, K, Angle, std::fabs(Xl * Yp - Yl * Xp) / (Meridian * Parallel)};
}

}  // namespace tavex
