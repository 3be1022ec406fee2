#include "framework/drawings/dwg_model.h"

#include <algorithm>
#include <cmath>

#include "framework/drawings/dxf_curves.h"

namespace tavex {

void TAcadColor::SetRGB(int32_t Red, int32_t Green, int32_t Blue) {
  FRed = std::clamp(Red, 0, 255);
  FGreen = std::clamp(Green, 0, 255);
  FBlue = std::clamp(Blue, 0, 255);
}

TDwgDatabase& TDwgEntity::Database() const { return FBlock->Database(); }

void TDwgEntity::SetLayer(const QString& Value) {
  if (Value.trimmed().isEmpty()) throw EDwgError(QStringLiteral("Недопустимое имя слоя"));
  FLayer = Value;
  Database().UseLayer(Value);
}

void TDwgEntity::Delete() {
  auto& list = FBlock->FEntities;
  const auto it = std::find_if(list.begin(), list.end(), [this](const auto& e) { return e.get() == this; });
  if (it != list.end()) list.erase(it);  // frees this
}

namespace {

void Extend(TModelRect& R, double X, double Y) {
  // Inserts of inserts multiply their scales: a point past the range of a
  // double can be shown nowhere, and one such corner must not turn the
  // whole drawing's extent infinite.
  if (!std::isfinite(X) || !std::isfinite(Y)) return;
  if (R.Xmin > R.Xmax) {
    R.Xmin = R.Xmax = X;
    R.Ymin = R.Ymax = Y;
    return;
  }
  R.Xmin = std::min(R.Xmin, X);
  R.Xmax = std::max(R.Xmax, X);
  R.Ymin = std::min(R.Ymin, Y);
  R.Ymax = std::max(R.Ymax, Y);
}

TModelRect Empty() {
  TModelRect r;
  r.Xmin = r.Ymin = 1.7e308;
  r.Xmax = r.Ymax = -1.7e308;
  return r;
}

// An arc's extreme points: its ends and each quarter of the circle it passes.
void ExtendByArc(TModelRect& R, const TBulgeArc& A) {
  const double from = std::min(A.Start, A.Start + A.Sweep), to = std::max(A.Start, A.Start + A.Sweep);
  Extend(R, A.Cx + A.Radius * std::cos(from), A.Cy + A.Radius * std::sin(from));
  Extend(R, A.Cx + A.Radius * std::cos(to), A.Cy + A.Radius * std::sin(to));
  for (double q = std::ceil(from / (M_PI / 2)) * (M_PI / 2); q < to; q += M_PI / 2)
    Extend(R, A.Cx + A.Radius * std::cos(q), A.Cy + A.Radius * std::sin(q));
}

}  // namespace

bool BulgeArc(const TDoublePoint3D& A, const TDoublePoint3D& B, double Bulge, TBulgeArc& Arc) {
  const double dx = B.X - A.X, dy = B.Y - A.Y;
  const double chord = std::hypot(dx, dy);
  if (!(Bulge != 0) || !std::isfinite(Bulge) || !(chord > 0) || !std::isfinite(chord)) return false;
  // The centre lies off the chord's middle along its left normal by
  // chord/2 · (1 − b²) / (2b): on the left for a minor arc turning left.
  const double offset = (1 - Bulge * Bulge) / (4 * Bulge);
  Arc.Cx = (A.X + B.X) / 2 - dy * offset;
  Arc.Cy = (A.Y + B.Y) / 2 + dx * offset;
  Arc.Radius = chord * (1 + Bulge * Bulge) / (4 * std::abs(Bulge));
  Arc.Start = std::atan2(A.Y - Arc.Cy, A.X - Arc.Cx);
  Arc.Sweep = 4 * std::atan(Bulge);
  return std::isfinite(Arc.Radius) && std::isfinite(Arc.Cx) && std::isfinite(Arc.Cy);
}

TInsertMatrix InsertMatrix(const TDwgEntity& E, const TDoublePoint3D& Origin, int32_t Column, int32_t Row) {
  TOcs ocs;
  if (InsertTilted(E)) ocs = OcsOfExtrusion(E.Extrusion.X, E.Extrusion.Y, E.Extrusion.Z);
  const double c = std::cos(E.Rotation), s = std::sin(E.Rotation);
  // The plane's axes after the turn: the block's X, Y and Z in the drawing.
  const TDoublePoint3D ux{ocs.Ax.X * c + ocs.Ay.X * s, ocs.Ax.Y * c + ocs.Ay.Y * s, ocs.Ax.Z * c + ocs.Ay.Z * s};
  const TDoublePoint3D uy{ocs.Ay.X * c - ocs.Ax.X * s, ocs.Ay.Y * c - ocs.Ax.Y * s, ocs.Ay.Z * c - ocs.Ax.Z * s};
  const TDoublePoint3D& uz = ocs.Az;
  const double ax = Column * E.ColumnSpacing, ay = Row * E.RowSpacing;
  const double sx = E.Scales.X, sy = E.Scales.Y, sz = E.Scales.Z;
  const double base[3] = {E.Points.empty() ? 0 : E.Points[0].X, E.Points.empty() ? 0 : E.Points[0].Y,
                          E.Points.empty() ? 0 : E.Points[0].Z};
  const double cx[3] = {ux.X, ux.Y, ux.Z}, cy[3] = {uy.X, uy.Y, uy.Z}, cz[3] = {uz.X, uz.Y, uz.Z};
  TInsertMatrix m;
  for (int k = 0; k < 3; ++k) {
    m.M[k][0] = cx[k] * sx;
    m.M[k][1] = cy[k] * sy;
    m.M[k][2] = cz[k] * sz;
    m.M[k][3] = base[k] + cx[k] * ax + cy[k] * ay - m.M[k][0] * Origin.X - m.M[k][1] * Origin.Y -
                m.M[k][2] * Origin.Z;
  }
  return m;
}

TInsertMatrix PlaneMatrix(const TDwgEntity& E) {
  const TOcs ocs = OcsOfExtrusion(E.Extrusion.X, E.Extrusion.Y, E.Extrusion.Z);
  TInsertMatrix m;
  const TDoublePoint3D axes[3] = {ocs.Ax, ocs.Ay, ocs.Az};
  for (int j = 0; j < 3; ++j) {
    m.M[0][j] = axes[j].X;
    m.M[1][j] = axes[j].Y;
    m.M[2][j] = axes[j].Z;
  }
  return m;
}

namespace {

// A tilted polyline's box in its plane (vertices and the arcs' extremes,
// no point made) carried into the drawing: its four corners bound it
// there; Z, when given, widened by the heights they reach.
TModelRect TiltedPolylineBounds(const TDwgEntity& E, const TModelRect& Plane, double* Z) {
  TModelRect r = Empty();
  if (!(Plane.Xmin <= Plane.Xmax) || E.Points.empty()) return r;
  const TInsertMatrix m = PlaneMatrix(E);
  const double z = E.Points[0].Z;
  for (int k = 0; k < 4; ++k) {
    const double x = (k & 1) ? Plane.Xmax : Plane.Xmin, y = (k & 2) ? Plane.Ymax : Plane.Ymin;
    Extend(r, m.M[0][0] * x + m.M[0][1] * y + m.M[0][2] * z, m.M[1][0] * x + m.M[1][1] * y + m.M[1][2] * z);
    if (Z) {
      const double h = m.M[2][0] * x + m.M[2][1] * y + m.M[2][2] * z;
      if (std::isfinite(h)) Z[0] = std::min(Z[0], h), Z[1] = std::max(Z[1], h);
    }
  }
  return r;
}

}  // namespace

bool EllipseArc(const TDwgEntity& E) {
  const double sweep = std::fmod(E.EndAngle - E.StartAngle, 2 * M_PI);
  return std::isfinite(sweep) && std::abs(sweep) > 1e-12 && std::abs(std::abs(sweep) - 2 * M_PI) > 1e-12;
}

TDoublePoint MTextAnchor(const TDwgEntity& Text, const TTextMeasures& M) {
  const int point = std::clamp(Text.AttachmentPoint, 1, 9) - 1;
  const qsizetype lines = 1 + Text.Text.count(QStringLiteral("\\P")) + Text.Text.count(QLatin1Char('\n'));
  const double below = double(lines - 1) * Text.Height * 5 / 3;
  const double y = point / 3 == 0 ? M.CapHeight : point / 3 == 1 ? (M.XHeight - below) / 2 : -(M.Descent + below);
  return TDoublePoint{point % 3 * M.Width / 2, y};
}

TTextFrame TextFrame(const TDwgEntity& Text, const TTextMeasures& M) {
  TTextFrame f;
  if (Text.Points.empty()) return f;
  const TDoublePoint3D& p1 = Text.Points[0];
  const TDoublePoint3D& p2 = Text.TextAlignmentPoint;
  f.At = TDoublePoint{p1.X, p1.Y};
  f.Rotation = Text.Rotation;
  f.ScaleX = Text.WidthFactor > 0 ? Text.WidthFactor : 1;
  f.Oblique = Text.Oblique;
  if ((Text.TextGeneration & 2) != 0) f.ScaleX = -f.ScaleX;
  if ((Text.TextGeneration & 4) != 0) f.ScaleY = -1;
  int h = Text.HorizontalAlignment, v = Text.VerticalAlignment;
  // Aligned, middle and fit take no vertical alignment; any other pair is
  // not one DXF has, and the text is left-aligned at its point.
  if (h < 0 || h > 5 || v < 0 || v > 3 || (h >= 3 && v != 0)) h = 0, v = 0;
  if (h == 0 && v == 0) return f;
  const bool stretched = h == 3 || h == 5;  // aligned, fit: between the two points
  if (stretched) {
    const double dx = p2.X - p1.X, dy = p2.Y - p1.Y, length = std::hypot(dx, dy);
    f.At = TDoublePoint{(p1.X + p2.X) / 2, (p1.Y + p2.Y) / 2};
    if (length > 0) f.Rotation = std::atan2(dy, dx);
    if (M.Width > 1e-9 && length > 0) {
      f.ScaleX = length / M.Width;
      if ((Text.TextGeneration & 2) != 0) f.ScaleX = -f.ScaleX;
      if (h == 3) f.ScaleY = f.ScaleY < 0 ? -std::abs(f.ScaleX) : std::abs(f.ScaleX);
    }
  } else {
    f.At = TDoublePoint{p2.X, p2.Y};
  }
  const int horizontal = h == 1 || h >= 3 ? 1 : h;
  f.Anchor.X = horizontal == 1 ? M.Width / 2 : horizontal == 2 ? M.Width : 0;
  if (h == 4) f.Anchor.Y = M.XHeight / 2;  // middle: halfway up the small letters
  else if (v == 1) f.Anchor.Y = -M.Descent;
  else if (v == 2) f.Anchor.Y = M.CapHeight / 2;
  else if (v == 3) f.Anchor.Y = M.CapHeight;
  return f;
}

void TDwgBlock::DeleteEntities(const std::function<bool(const TDwgEntity&)>& Drop) {
  FEntities.erase(std::remove_if(FEntities.begin(), FEntities.end(), [&](const auto& e) { return Drop(*e); }),
                  FEntities.end());
}

namespace {

// A curve of a block (an arc, a circle, an ellipse or an arc of one)
// through an insert's map, measured by its points: centre + U cos t + V
// sin t, where each coordinate is furthest at the t its derivative is 0
// or at the arc's ends. The box of its box's corners bounds a turned or
// tilted curve far wider than its ink (a zoom to the extent left that
// margin). False for other kinds.
bool ExtendByCurve(const TDwgEntity& E, const TInsertMatrix& Map, TModelRect& R, double* Z) {
  const TDwgEntityKind kind = E.Kind();
  if ((kind != TDwgEntityKind::Arc && kind != TDwgEntityKind::Circle && kind != TDwgEntityKind::Ellipse) ||
      E.Points.empty())
    return false;
  const TDoublePoint3D& c = E.Points[0];
  TDoublePoint3D u{E.Radius, 0, 0}, v{0, E.Radius, 0};
  double start = 0, sweep = 2 * M_PI;
  if (kind == TDwgEntityKind::Ellipse) {
    u = E.MajorAxis;
    v = TDoublePoint3D{-E.MajorAxis.Y * E.RadiusRatio, E.MajorAxis.X * E.RadiusRatio, 0};
  }
  if ((kind == TDwgEntityKind::Arc) || (kind == TDwgEntityKind::Ellipse && EllipseArc(E))) {
    sweep = std::fmod(E.EndAngle - E.StartAngle, 2 * M_PI);
    if (!(sweep > 0)) sweep += 2 * M_PI;
    start = std::fmod(E.StartAngle, 2 * M_PI);
  }
  if (!std::isfinite(start) || !std::isfinite(sweep)) return false;
  const double(&m)[3][4] = Map.M;
  double cc[3], uu[3], vv[3];
  for (int k = 0; k < 3; ++k) {
    cc[k] = m[k][0] * c.X + m[k][1] * c.Y + m[k][2] * c.Z + m[k][3];
    uu[k] = m[k][0] * u.X + m[k][1] * u.Y + m[k][2] * u.Z;
    vv[k] = m[k][0] * v.X + m[k][1] * v.Y + m[k][2] * v.Z;
  }
  // The parameters to try: the ends, and each coordinate's turning points within the arc.
  double ts[2 + 6];
  int n = 0;
  ts[n++] = start;
  ts[n++] = start + sweep;
  for (int k = 0; k < (Z ? 3 : 2); ++k)
    for (const double t0 : {std::atan2(vv[k], uu[k]), std::atan2(vv[k], uu[k]) + M_PI}) {
      double t = std::fmod(t0 - start, 2 * M_PI);
      if (t < 0) t += 2 * M_PI;
      if (t <= sweep) ts[n++] = start + t;
    }
  for (int i = 0; i < n; ++i) {
    const double cs = std::cos(ts[i]), sn = std::sin(ts[i]);
    Extend(R, cc[0] + uu[0] * cs + vv[0] * sn, cc[1] + uu[1] * cs + vv[1] * sn);
    if (Z) {
      const double w = cc[2] + uu[2] * cs + vv[2] * sn;
      Z[0] = std::min(Z[0], w), Z[1] = std::max(Z[1], w);
    }
  }
  return true;
}

}  // namespace

TModelRect TDwgEntity::GetBoundingBox() const {
  TDrawingWork work;
  return Bounds(0, work);
}

// The extent as Bounds, and the heights the entity reaches widening Z (an
// insert's, those its block's reach where it puts them).
TModelRect TDwgEntity::BoundsInSpace(int Depth, TDrawingWork& Work, double* Z) const {
  if (PolylineTilted(*this)) {
    if (!Work.Spend(1)) return Empty();
    return TiltedPolylineBounds(*this, PlaneBounds(Work), Z);
  }
  if (FKind != TDwgEntityKind::Insert || Points.empty()) {
    for (const auto& p : Points) Z[0] = std::min(Z[0], p.Z), Z[1] = std::max(Z[1], p.Z);
    for (const auto& loop : Loops)
      for (const auto& p : loop) Z[0] = std::min(Z[0], p.Z), Z[1] = std::max(Z[1], p.Z);
    return Bounds(Depth, Work);
  }
  TModelRect r = Empty();
  if (!Work.Spend(1)) return r;
  const TDwgBlock* block = Database().FindBlock(BlockName);
  if (!block) return r;
  if (Depth + 1 > MaxInsertDepth) {
    if (block->Count() > 0) Work.NoteTooDeep();
    return r;
  }
  Work.EnterInsert();
  SpatialInsertBounds(*block, Depth, Work, r, Z);
  Work.LeaveInsert();
  return r;
}

TModelRect BlockExtentInSpace(const TDwgBlock& Block, int Depth, TDrawingWork& Work, double* Z) {
  TModelRect r = Empty();
  for (int32_t i = 0; i < Block.Count() && Work.Going(); ++i) {
    const TModelRect b = Block.Item(i).BoundsInSpace(Depth, Work, Z);
    if (b.Xmin > b.Xmax) continue;
    Extend(r, b.Xmin, b.Ymin);
    Extend(r, b.Xmax, b.Ymax);
  }
  return r;
}

namespace {

// Outer after Inner: a block's coordinates through an insert within an insert.
TInsertMatrix Composed(const TInsertMatrix& Outer, const TInsertMatrix& Inner) {
  TInsertMatrix m;
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 4; ++j)
      m.M[k][j] = Outer.M[k][0] * Inner.M[0][j] + Outer.M[k][1] * Inner.M[1][j] + Outer.M[k][2] * Inner.M[2][j] +
                  (j == 3 ? Outer.M[k][3] : 0);
  return m;
}

}  // namespace

// This insert, a part of a block whose copies Maps carry into the drawing:
// its block walked through each map composed with its own, so its curves
// are measured by their points wherever the nesting turns or tilts them
// (a box carried through the outer map bounds them wider than their ink).
void TDwgEntity::NestedInsertBounds(int Depth, TDrawingWork& Work, const TInsertMatrix* Maps, int Count, TModelRect& r,
                                    double* Z) const {
  if (Points.empty() || !Work.Spend(1)) return;
  const TDwgBlock* block = Database().FindBlock(BlockName);
  if (!block) return;
  if (Depth + 1 > MaxInsertDepth) {
    if (block->Count() > 0) Work.NoteTooDeep();
    return;
  }
  Work.EnterInsert();
  for (int k = 0; k < Count && Work.Going(); ++k) SpatialInsertBounds(*block, Depth, Work, r, Z, &Maps[k]);
  Work.LeaveInsert();
}

// An insert's extent through its maps in space (after Outer, the map of the
// insert holding it, when given): each part of its block as a box of its
// extent and heights, whose corners bound it there; its curves and inserts
// through the maps themselves.
[[gnu::noinline]] void TDwgEntity::SpatialInsertBounds(const TDwgBlock& Block, int Depth, TDrawingWork& Work,
                                                       TModelRect& r, double* Z, const TInsertMatrix* Outer) const {
  const int32_t columns = std::max(Columns, 1), rows = std::max(Rows, 1);
  const int32_t lastColumns[] = {0, columns - 1}, lastRows[] = {0, rows - 1};
  const int columnCorners = columns > 1 ? 2 : 1, rowCorners = rows > 1 ? 2 : 1;
  TInsertMatrix corners[4];
  int count = 0;
  for (int cc = 0; cc < columnCorners; ++cc)
    for (int rc = 0; rc < rowCorners; ++rc) {
      const TInsertMatrix own = InsertMatrix(*this, Block.Origin, lastColumns[cc], lastRows[rc]);
      corners[count++] = Outer ? Composed(*Outer, own) : own;
    }
  for (int32_t i = 0; i < Block.Count() && Work.Going(); ++i) {
    const TDwgEntity& item = Block.Item(i);
    // A curve's visit counted here, any other part's where it is measured.
    const TDwgEntityKind kind = item.FKind;
    const bool curve = kind == TDwgEntityKind::Arc || kind == TDwgEntityKind::Circle || kind == TDwgEntityKind::Ellipse;
    if (curve && Work.Spend(1) && ExtendByCurve(item, corners[0], r, Z)) {
      for (int k = 1; k < count; ++k) ExtendByCurve(item, corners[k], r, Z);
      continue;
    }
    if (kind == TDwgEntityKind::Insert) {
      item.NestedInsertBounds(Depth + 1, Work, corners, count, r, Z);
      continue;
    }
    double z[2] = {INFINITY, -INFINITY};
    const TModelRect b = item.BoundsInSpace(Depth + 1, Work, z);
    if (b.Xmin > b.Xmax) continue;
    if (!(z[0] <= z[1])) z[0] = z[1] = 0;
    for (int c = 0; c < count; ++c)
      for (int k = 0; k < 8; ++k) {
        const double(&m)[3][4] = corners[c].M;
        const double x = (k & 1) ? b.Xmax : b.Xmin, y = (k & 2) ? b.Ymax : b.Ymin, h = z[k >> 2];
        Extend(r, m[0][0] * x + m[0][1] * y + m[0][2] * h + m[0][3], m[1][0] * x + m[1][1] * y + m[1][2] * h + m[1][3]);
        if (Z) {
          const double w = m[2][0] * x + m[2][1] * y + m[2][2] * h + m[2][3];
          Z[0] = std::min(Z[0], w), Z[1] = std::max(Z[1], w);
        }
      }
  }
}

TModelRect TDwgEntity::Bounds(int Depth, TDrawingWork& Work) const {
  TModelRect r = Empty();
  if (!Work.Spend(1)) return r;
  switch (FKind) {
    case TDwgEntityKind::Circle:
      if (!Points.empty()) {
        Extend(r, Points[0].X - Radius, Points[0].Y - Radius);
        Extend(r, Points[0].X + Radius, Points[0].Y + Radius);
      }
      break;
    case TDwgEntityKind::Arc:
      if (!Points.empty()) {
        // fmod, not adding turns until positive: a damaged file's angles of
        // 1e300 would never get there.
        double sweep = std::fmod(EndAngle - StartAngle, 2 * M_PI);
        if (!(sweep > 0)) sweep += 2 * M_PI;
        const double start = std::fmod(StartAngle, 2 * M_PI);
        if (!Work.Spend(64)) break;  // the samples below
        for (int i = 0; i <= 64; ++i) {
          const double a = start + sweep * i / 64;
          Extend(r, Points[0].X + Radius * std::cos(a), Points[0].Y + Radius * std::sin(a));
        }
      }
      break;
    case TDwgEntityKind::Ellipse:
      if (!Points.empty() && EllipseArc(*this)) {
        std::vector<TDoublePoint3D> arc;
        if (!Work.Spend(64)) break;  // the samples below
        AppendEllipseArc(arc, Points[0], MajorAxis, RadiusRatio, StartAngle, EndAngle, 256);
        for (const TDoublePoint3D& p : arc) Extend(r, p.X, p.Y);
      } else if (!Points.empty()) {
        const double ax = MajorAxis.X, ay = MajorAxis.Y;
        const double bx = -ay * RadiusRatio, by = ax * RadiusRatio;
        const double hx = std::hypot(ax, bx), hy = std::hypot(ay, by);
        Extend(r, Points[0].X - hx, Points[0].Y - hy);
        Extend(r, Points[0].X + hx, Points[0].Y + hy);
      }
      break;
    case TDwgEntityKind::Text:
      if (!Points.empty()) {
        // The cell of the text placed as drawn: an estimate of 0.6 of the
        // height a character, capitals 0.73 of it, descent 0.24.
        const TTextFrame f = TextFrame(*this, TTextMeasures{Text.size() * Height * 0.6, 0.73 * Height,
                                                            0.55 * Height, 0.24 * Height});
        const double w = Text.size() * Height * 0.6;
        const double c = std::cos(f.Rotation), s = std::sin(f.Rotation), slant = std::tan(f.Oblique);
        const double xs[] = {0, w, w, 0}, ys[] = {0, 0, Height, Height};
        for (int i = 0; i < 4; ++i) {
          const double x = (xs[i] + ys[i] * slant - f.Anchor.X) * f.ScaleX, y = (ys[i] - f.Anchor.Y) * f.ScaleY;
          Extend(r, f.At.X + x * c - y * s, f.At.Y + x * s + y * c);
        }
      }
      break;
    case TDwgEntityKind::MText:
      if (!Points.empty()) {
        // The cell of the text along its direction: an estimate of 0.6 of
        // the height a character.
        // Its box by its attachment point, its letters estimated as a
        // TEXT's: 0.6 of the height wide, capitals 0.73 of it, descent 0.24.
        const double factor = WidthFactor > 0 ? WidthFactor : 1;
        const double w = Width > 0 ? Width / factor : Text.size() * Height * 0.6;
        const TDoublePoint anchor = MTextAnchor(*this, TTextMeasures{w, 0.73 * Height, 0.55 * Height, 0.24 * Height});
        const double lines = 1 + Text.count(QStringLiteral("\\P")) + Text.count(QLatin1Char('\n'));
        const double below = (lines - 1) * Height * 5 / 3;
        const double c = std::cos(Rotation), s = std::sin(Rotation);
        // Upside down (seen from below), its cell turned over its line.
        const double flip = (TextGeneration & 4) != 0 ? -1 : 1;
        const double xs[] = {0, w, w, 0}, ys[] = {-0.24 * Height - below, -0.24 * Height - below, 0.73 * Height,
                                                0.73 * Height};
        for (int i = 0; i < 4; ++i) {
          const double x = (xs[i] - anchor.X) * factor, y = (ys[i] - anchor.Y) * flip;
          Extend(r, Points[0].X + x * c - y * s, Points[0].Y + x * s + y * c);
        }
      }
      break;
    case TDwgEntityKind::LWPolyline:
      // Of a tilted plane, its box in the plane carried into the drawing.
      if (PolylineTilted(*this)) return TiltedPolylineBounds(*this, PlaneBounds(Work), nullptr);
      return PlaneBounds(Work);
    case TDwgEntityKind::Insert:
      if (!Points.empty())
        if (const TDwgBlock* block = Database().FindBlock(BlockName)) {
          if (Depth + 1 > MaxInsertDepth) {
            if (block->Count() > 0) Work.NoteTooDeep();
            break;
          }
          const double c = std::cos(Rotation), s = std::sin(Rotation);
          // The copies of an array lie on a grid: its corner copies bound
          // the rest.
          const int32_t columns = std::max(Columns, 1), rows = std::max(Rows, 1);
          const int32_t lastColumns[] = {0, columns - 1}, lastRows[] = {0, rows - 1};
          // A single copy (the usual insert) has one corner copy, not four.
          const int columnCorners = columns > 1 ? 2 : 1, rowCorners = rows > 1 ? 2 : 1;
          Work.EnterInsert();
          // On a tilted plane, the block's box in space (apart: the usual
          // flat insert's walk stays as lean as it was).
          if (InsertTilted(*this)) [[unlikely]] {
            SpatialInsertBounds(*block, Depth, Work, r, nullptr);
            Work.LeaveInsert();
            break;
          }
          // The maps of the corner copies, made for the block's first curve
          // or insert (whose curves are measured through them).
          TInsertMatrix maps[4];
          int mapped = 0;
          for (int32_t i = 0; i < block->Count() && Work.Going(); ++i) {
            if (const TDwgEntityKind k = block->Item(i).Kind();
                k == TDwgEntityKind::Arc || k == TDwgEntityKind::Circle || k == TDwgEntityKind::Ellipse ||
                k == TDwgEntityKind::Insert) {
              if (!mapped)
                for (int cc = 0; cc < columnCorners; ++cc)
                  for (int rc = 0; rc < rowCorners; ++rc)
                    maps[mapped++] = InsertMatrix(*this, block->Origin, lastColumns[cc], lastRows[rc]);
              if (k == TDwgEntityKind::Insert) {
                block->Item(i).NestedInsertBounds(Depth + 1, Work, maps, mapped, r, nullptr);
                continue;
              }
              if (!Work.Spend(1)) break;
              for (int m = 0; m < mapped; ++m) ExtendByCurve(block->Item(i), maps[m], r, nullptr);
              continue;
            }
            const TModelRect b = block->Item(i).Bounds(Depth + 1, Work);
            if (b.Xmin > b.Xmax) continue;
            const double xs[] = {b.Xmin, b.Xmax, b.Xmax, b.Xmin}, ys[] = {b.Ymin, b.Ymin, b.Ymax, b.Ymax};
            for (int cc = 0; cc < columnCorners; ++cc)
              for (int rc = 0; rc < rowCorners; ++rc)
                for (int k = 0; k < 4; ++k) {
                  const int32_t column = lastColumns[cc], row = lastRows[rc];
                  const double x = (xs[k] - block->Origin.X) * Scales.X + column * ColumnSpacing;
                  const double y = (ys[k] - block->Origin.Y) * Scales.Y + row * RowSpacing;
                  Extend(r, Points[0].X + x * c - y * s, Points[0].Y + x * s + y * c);
                }
          }
          Work.LeaveInsert();
        }
      break;
    case TDwgEntityKind::Hatch: {
      int64_t edges = 0;
      for (const auto& loop : Loops) edges += int64_t(loop.size());
      if (!Work.Spend(edges)) break;
      for (const auto& loop : Loops)
        for (const auto& p : loop) Extend(r, p.X, p.Y);
      break;
    }
    case TDwgEntityKind::Raster:
      if (!Points.empty()) {
        const double c = std::cos(Rotation), s = std::sin(Rotation);
        const double xs[] = {0, ImageWidth, ImageWidth, 0}, ys[] = {0, 0, ImageHeight, ImageHeight};
        for (int i = 0; i < 4; ++i)
          Extend(r, Points[0].X + xs[i] * c - ys[i] * s, Points[0].Y + xs[i] * s + ys[i] * c);
      }
      break;
    default:
      if (!Work.Spend(int64_t(Points.size()))) break;
      for (const auto& p : Points) Extend(r, p.X, p.Y);
      break;
  }
  return r;
}

// A light polyline's box in its own plane: its vertices, and the extremes
// of its arcs, which bulge past their ends (no point of an arc made).
TModelRect TDwgEntity::PlaneBounds(TDrawingWork& Work) const {
  TModelRect r = Empty();
  if (!Work.Spend(int64_t(Points.size()) + int64_t(Bulges.size()))) return r;
  for (const auto& p : Points) Extend(r, p.X, p.Y);
  for (size_t k = 0; k < Bulges.size() && k < Points.size(); ++k) {
    if (Bulges[k] == 0 || (k + 1 == Points.size() && !Closed)) continue;
    TBulgeArc arc;
    if (BulgeArc(Points[k], Points[(k + 1) % Points.size()], Bulges[k], arc)) ExtendByArc(r, arc);
  }
  return r;
}

TDwgBlock::TDwgBlock(TDwgDatabase& Database, const QString& Name, bool ModelSpace)
    : FDatabase(Database), FName(Name), FModelSpace(ModelSpace) {}
TDwgBlock::~TDwgBlock() = default;

TDwgEntity* TDwgBlock::Add(TDwgEntityKind Kind) {
  FEntities.push_back(std::make_unique<TDwgEntity>(*this, Kind));
  return FEntities.back().get();
}

TDwgEntity* TDwgBlock::AddPoint(const TDoublePoint3D& Point) {
  TDwgEntity* e = Add(TDwgEntityKind::Point);
  e->Points = {Point};
  return e;
}

TDwgEntity* TDwgBlock::AddLine(const TDoublePoint3D& Start, const TDoublePoint3D& End) {
  TDwgEntity* e = Add(TDwgEntityKind::Line);
  e->Points = {Start, End};
  return e;
}

TDwgEntity* TDwgBlock::AddLightWeightPolyline(const std::vector<double>& XY) {
  if (XY.size() < 4 || XY.size() % 2 != 0) throw EDwgError(QStringLiteral("Неверный список вершин полилинии"));
  TDwgEntity* e = Add(TDwgEntityKind::LWPolyline);
  for (size_t i = 0; i + 1 < XY.size(); i += 2) e->Points.push_back(TDoublePoint3D{XY[i], XY[i + 1], 0});
  return e;
}

TDwgEntity* TDwgBlock::Add3DPoly(const std::vector<double>& XYZ) {
  if (XYZ.size() < 6 || XYZ.size() % 3 != 0) throw EDwgError(QStringLiteral("Неверный список вершин полилинии"));
  TDwgEntity* e = Add(TDwgEntityKind::Polyline3D);
  for (size_t i = 0; i + 2 < XYZ.size(); i += 3) e->Points.push_back(TDoublePoint3D{XYZ[i], XYZ[i + 1], XYZ[i + 2]});
  return e;
}

TDwgEntity* TDwgBlock::AddArc(const TDoublePoint3D& Center, double Radius, double StartAngle, double EndAngle) {
  TDwgEntity* e = Add(TDwgEntityKind::Arc);
  e->Points = {Center};
  e->Radius = Radius;
  e->StartAngle = StartAngle;
  e->EndAngle = EndAngle;
  return e;
}

TDwgEntity* TDwgBlock::AddCircle(const TDoublePoint3D& Center, double Radius) {
  TDwgEntity* e = Add(TDwgEntityKind::Circle);
  e->Points = {Center};
  e->Radius = Radius;
  return e;
}

TDwgEntity* TDwgBlock::AddEllipse(const TDoublePoint3D& Center, const TDoublePoint3D& MajorAxis, double RadiusRatio) {
  if (!(RadiusRatio > 0 && RadiusRatio <= 1) || (MajorAxis.X == 0 && MajorAxis.Y == 0))
    throw EDwgError(QStringLiteral("Неверные параметры эллипса"));
  TDwgEntity* e = Add(TDwgEntityKind::Ellipse);
  e->Points = {Center};
  e->MajorAxis = MajorAxis;
  e->RadiusRatio = RadiusRatio;
  return e;
}

TDwgEntity* TDwgBlock::AddSolid(const TDoublePoint3D& P1, const TDoublePoint3D& P2, const TDoublePoint3D& P3,
                                const TDoublePoint3D& P4) {
  TDwgEntity* e = Add(TDwgEntityKind::Solid);
  e->Points = {P1, P2, P3, P4};
  return e;
}

TDwgEntity* TDwgBlock::Add3DFace(const TDoublePoint3D& P1, const TDoublePoint3D& P2, const TDoublePoint3D& P3,
                                 const TDoublePoint3D& P4) {
  TDwgEntity* e = Add(TDwgEntityKind::Face3D);
  e->Points = {P1, P2, P3, P4};
  return e;
}

TDwgEntity* TDwgBlock::AddText(const QString& Text, const TDoublePoint3D& Position, double Height) {
  TDwgEntity* e = Add(TDwgEntityKind::Text);
  e->Text = Text;
  e->Points = {Position};
  e->TextAlignmentPoint = Position;
  e->Height = Height;
  return e;
}

TDwgEntity* TDwgBlock::AddMText(const TDoublePoint3D& Position, double Width, const QString& Text) {
  TDwgEntity* e = Add(TDwgEntityKind::MText);
  e->Text = Text;
  e->Points = {Position};
  e->Width = Width;
  e->Height = 2.5;
  return e;
}

TDwgEntity* TDwgBlock::InsertBlock(const TDoublePoint3D& Point, const QString& Name, double XScale, double YScale,
                                   double ZScale, double Rotation) {
  const TDwgBlock& block = FDatabase.BlockItem(Name);
  if (&block == this) throw EDwgError(QStringLiteral("Блок не может содержать сам себя"));
  TDwgEntity* e = Add(TDwgEntityKind::Insert);
  e->Points = {Point};
  e->BlockName = block.Name();
  e->Scales = TDoublePoint3D{XScale, YScale, ZScale};
  e->Rotation = Rotation;
  return e;
}

TDwgEntity* TDwgBlock::AddHatch(int32_t, const QString& PatternName, bool) {
  TDwgEntity* e = Add(TDwgEntityKind::Hatch);
  e->PatternName = PatternName;
  return e;
}

TDwgEntity* TDwgBlock::AddRaster(const QString& FileName, const TDoublePoint& Point, double ScaleFactor,
                                 double Rotation) {
  TDwgEntity* e = Add(TDwgEntityKind::Raster);
  e->FileName = FileName;
  e->Points = {TDoublePoint3D{Point.X, Point.Y, 0}};
  e->ImageWidth = e->ImageHeight = ScaleFactor;
  e->Rotation = Rotation;
  return e;
}

void TDwgBlock::AppendOuterLoop(TDwgEntity& Hatch, const TDwgEntity& Boundary) {
  Hatch.Loops.insert(Hatch.Loops.begin(), Boundary.Points);
}

void TDwgBlock::AppendInnerLoop(TDwgEntity& Hatch, const TDwgEntity& Boundary) { Hatch.Loops.push_back(Boundary.Points); }

void TDwgTextStyle::SetFont(const QString& TypeFace, bool Bold, bool Italic, int32_t Charset, int32_t PitchAndFamily) {
  FTypeFace = TypeFace;
  FBold = Bold;
  FItalic = Italic;
  FCharset = Charset;
  FPitchAndFamily = PitchAndFamily;
}

TDwgDatabase::TDwgDatabase() {
  FBlocks.push_back(std::make_unique<TDwgBlock>(*this, QStringLiteral("*Model_Space"), true));
  FBlocks.push_back(std::make_unique<TDwgBlock>(*this, QStringLiteral("*Paper_Space"), false));
  for (const auto& b : FBlocks) {
    FBlockIndex.insert(b->Name().toCaseFolded(), b.get());
    FBlockNames.insert(b->Name(), b.get());
  }
  FTextStyles.push_back(std::make_unique<TDwgTextStyle>(QStringLiteral("Standard")));
  UseLayer(QStringLiteral("0"));
}

TDwgDatabase::~TDwgDatabase() = default;

TDwgBlock* TDwgDatabase::FindBlock(const QString& Name) const {
  if (const auto it = FBlockNames.constFind(Name); it != FBlockNames.cend()) return *it;
  return FBlockIndex.value(Name.toCaseFolded());
}

TDwgBlock& TDwgDatabase::BlockItem(const QString& Name) const {
  if (TDwgBlock* b = FindBlock(Name)) return *b;
  throw EDwgError(QStringLiteral("Блок \"%1\" не найден").arg(Name));
}

TDwgBlock& TDwgDatabase::AddBlock(const TDoublePoint3D& Origin, const QString& Name) {
  if (Name.isEmpty() || FindBlock(Name)) throw EDwgError(QStringLiteral("Блок \"%1\" уже существует").arg(Name));
  FBlocks.push_back(std::make_unique<TDwgBlock>(*this, Name, false));
  FBlocks.back()->Origin = Origin;
  FBlockIndex.insert(Name.toCaseFolded(), FBlocks.back().get());
  FBlockNames.insert(Name, FBlocks.back().get());
  return *FBlocks.back();
}

TDwgTextStyle* TDwgDatabase::FindTextStyle(const QString& Name) const {
  for (const auto& s : FTextStyles)
    if (s->Name().compare(Name, Qt::CaseInsensitive) == 0) return s.get();
  return nullptr;
}

TDwgTextStyle& TDwgDatabase::TextStyleItem(const QString& Name) const {
  if (TDwgTextStyle* s = FindTextStyle(Name)) return *s;
  throw EDwgError(QStringLiteral("Стиль текста \"%1\" не найден").arg(Name));
}

TDwgTextStyle& TDwgDatabase::AddTextStyle(const QString& Name) {
  for (const auto& s : FTextStyles)
    if (s->Name().compare(Name, Qt::CaseInsensitive) == 0) return *s;
  FTextStyles.push_back(std::make_unique<TDwgTextStyle>(Name));
  return *FTextStyles.back();
}

qsizetype TDwgDatabase::LayerPosition(const QString& Name) {
  if (const auto it = FLayerNames.constFind(Name); it != FLayerNames.cend()) return *it;
  // Found or made in one look-up: a drawing may bring tens of thousands.
  const qsizetype known = FLayerIndex.size();
  qsizetype& slot = FLayerIndex[Name.toCaseFolded()];
  if (FLayerIndex.size() != known) {
    slot = FLayers.size();
    FLayers << Name;
    FLayerStates.push_back(true);
  }
  const qsizetype position = slot;
  FLayerNames.insert(Name, position);
  return position;
}

void TDwgDatabase::UseLayer(const QString& Name) { LayerPosition(Name); }

bool TDwgDatabase::LayerState(const QString& Name) const {
  auto it = FLayerNames.constFind(Name);
  if (it == FLayerNames.cend()) {
    it = FLayerIndex.constFind(Name.toCaseFolded());
    if (it == FLayerIndex.cend()) return true;
  }
  return FLayerStates[size_t(*it)];
}

void TDwgDatabase::SetLayerState(const QString& Name, bool Value) { FLayerStates[size_t(LayerPosition(Name))] = Value; }

}  // namespace tavex
