#include "core/geometry/rectification.h"

#include <cmath>
#include <vector>

#include "core/geometry/points.h"
#include "core/angles/directions.h"

namespace tavex {

namespace {

[[noreturn]] void Refuse() {
  throw ERectificationError(QStringLiteral("Углы заданного полигона далеки от 90 градусов"));
}

// The direction of A → B in degrees, [0, 360).
double Degrees(const TModelPoint& A, const TModelPoint& B) {
  double a = SegmentDirection(A, B, true) * 180 / M_PI;
  return a >= 360 ? a - 360 : a;
}

}  // namespace

void RectifyPolygonRing(TModelPointDynArray& Points, TDoubleDynArray* Ms, TDoubleDynArray* Zs,
                        double Direction) {
  const int32_t n = static_cast<int32_t>(Points.size());
  const auto edgeEnd = [n](int32_t i) { return (i + 1) % n; };
  const auto zeroEdge = [&](int32_t i) { return SameModelPoints(Points[i], Points[edgeEnd(i)]); };

  // The start edge: the one closest to Direction (first of equals).
  int32_t k = -1;
  double bestGap = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (zeroEdge(i)) continue;
    double theta = Degrees(Points[i], Points[edgeEnd(i)]);
    if (theta > 180) theta -= 360;
    const double gap = std::fabs(theta * M_PI / 180 - Direction);
    if (k < 0 || gap < bestGap) {
      k = i;
      bestGap = gap;
    }
  }
  if (k < 0) Refuse();

  // Sides: the edges from k around the ring, grouped by their turn against
  // the direction that opened the side. Edges of zero length have no
  // direction; repeated points take no part.
  std::vector<std::vector<int32_t>> sides{{k}};
  double reference = Degrees(Points[k], Points[edgeEnd(k)]);
  for (int32_t step = 1; step < n; ++step) {
    const int32_t i = (k + step) % n;
    if (zeroEdge(i)) continue;
    const double a = Degrees(Points[i], Points[edgeEnd(i)]);
    const double d = std::fabs(a - reference);
    if (d > 150 && d < 225) Refuse();
    sides.back().push_back(i);
    if ((d >= 45 && d <= 135) || (d >= 225 && d <= 315)) {
      sides.push_back({i});
      reference = a;
    }
  }
  if (sides.size() % 2 == 1) sides.push_back({sides.back().back()});
  sides.back().push_back(sides.front().front());
  if (sides.size() < 4) Refuse();

  // Each side's line: its mean point and its direction, along or across.
  const TModelPoint along{std::cos(Direction), std::sin(Direction)};
  std::vector<TModelPoint> means;
  for (const auto& side : sides) {
    TModelPoint m{0, 0};
    for (int32_t v : side) {
      m.X += Points[v].X;
      m.Y += Points[v].Y;
    }
    means.push_back({m.X / side.size(), m.Y / side.size()});
  }
  // Where the line of an even side (along) meets the line of an odd side
  // (across): the even side's mean moved along by the odd mean's offset.
  const auto corner = [&](size_t Even, size_t Odd) {
    const TModelPoint& e = means[Even];
    const TModelPoint& o = means[Odd];
    const double s = (o.X - e.X) * along.X + (o.Y - e.Y) * along.Y;
    return TModelPoint{e.X + s * along.X, e.Y + s * along.Y};
  };
  const size_t S = sides.size();
  TModelPointDynArray result(S);
  for (size_t r = 0; r < S / 2; ++r) {
    result[2 * r] = corner(2 * r, r == 0 ? S - 1 : 2 * r - 1);
    result[2 * r + 1] = corner(2 * r, 2 * r + 1);
  }

  const auto rewrite = [&](TDoubleDynArray* Values) {
    if (!Values || Values->size() != static_cast<size_t>(n)) return;
    TDoubleDynArray v(S);
    for (size_t j = 0; j < S; ++j) v[j] = (*Values)[sides[j].front()];
    *Values = std::move(v);
  };
  rewrite(Ms);
  rewrite(Zs);
  Points = std::move(result);
}

}  // namespace tavex
