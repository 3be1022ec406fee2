// Input from point arrays with part counts, and a network made directly
// from a regular height grid.

#include <cmath>

#include "core/progress/progress.h"
#include "framework/triangulation/triangulation.h"
#include "framework/shapes/shape_figure.h"
#include "framework/triangulation/trn_grids.h"

namespace tavex {

namespace {

// The parts' counts checked against the points (and heights) given.
void CheckParts(std::span<const TModelPoint> Points, std::span<const int32_t> PartCounts, int32_t PartNumber,
                std::span<const double> Zs) {
  // Extra counts are allowed, since the callers read the first PartNumber of them; too few would
  // make their loops read past the end.
  if (PartCounts.size() < size_t(PartNumber))
    throw ETrnException(QStringLiteral("Передано %1 чисел точек для %2 частей").arg(PartCounts.size()).arg(PartNumber));
  // The sum is 64-bit so that large counts cannot wrap and slip under the test below: two counts
  // of 2000000000 already exceed int32_t.
  int64_t total = 0;
  for (int32_t p = 0; p < PartNumber; ++p) {
    if (PartCounts[size_t(p)] < 0) throw ETrnException(QStringLiteral("Отрицательное число точек части %1").arg(p));
    total += PartCounts[size_t(p)];
  }
  // An empty Zs means that no heights are given and is not an error. Counts {3, 2} need at least 5
  // points, and 5 heights if there are heights; a surplus of either is ignored.
  if (total > int64_t(Points.size()) || (!Zs.empty() && total > int64_t(Zs.size())))
    throw ETrnException(QStringLiteral("Для %1 точек передано меньше точек").arg(total));
}

}  // namespace

// Makes one region whose contours are the parts. The counts are checked before Invalidate, so
// refused input leaves the network as it was.
TTrnArea* TTriangulation::AddPolygon(std::span<const TModelPoint> Points, std::span<const int32_t> PartCounts,
                                     int32_t PartNumber, double EqualZ, std::span<const double> Zs,
                                     bool AddToAreaList) {
  // Zero parts are accepted and still give a region; just a negative number is answered with
  // nullptr.
  if (PartNumber < 0) return nullptr;
  CheckParts(Points, PartCounts, PartNumber, Zs);
  Invalidate();
  // The bracket lives until the return, so creating the region and setting its points fall into
  // one update.
  TUpdateBracket bracket(this, PartNumber == 1 ? QStringLiteral("Добавление нового региона")
                                               : QStringLiteral("Добавление новых регионов"));
  TTrnArea* a = NewArea(AddToAreaList);
  a->SetPartNumber(PartNumber);
  a->SetCommonZ(EqualZ);
  // k runs through Points without restarting at each part: with counts {3, 2}, point 0 of part 1
  // is Points[3].
  size_t k = 0;
  for (int32_t p = 0; p < PartNumber; ++p) {
    a->SetPartPointCount(p, PartCounts[size_t(p)]);
    for (int32_t i = 0; i < PartCounts[size_t(p)]; ++i, ++k) {
      try {
        // EqualZ is used when Zs is empty; otherwise each point has its own height. A failed point
        // does not shift the later ones, since k advances in the loop header.
        a->SetPoint3D(p, i, {Points[k].X, Points[k].Y, Zs.empty() ? EqualZ : Zs[k]});
      } catch (const Exception&) {
        // A point the format cannot hold keeps what it had.
      }
    }
  }
  return a;
}

// Unlike AddPolygon, each part becomes a separate line with the same Smooth, and the last one is
// returned. Zero parts add no line and return nullptr.
TTrnBreak* TTriangulation::AddPolyline(std::span<const TModelPoint> Points, std::span<const int32_t> PartCounts,
                                       int32_t PartNumber, bool Smooth, double EqualZ, std::span<const double> Zs) {
  if (PartNumber < 0) return nullptr;
  CheckParts(Points, PartCounts, PartNumber, Zs);
  Invalidate();
  TUpdateBracket bracket(this, PartNumber == 1 ? QStringLiteral("Добавление новой структурной линии")
                                               : QStringLiteral("Добавление новых структурных линий"));
  TTrnBreak* last = nullptr;
  size_t k = 0;
  for (int32_t p = 0; p < PartNumber; ++p) {
    last = static_cast<TTrnBreak*>(Breaks()->Add());
    last->SetPointCount(PartCounts[size_t(p)]);
    last->SetSmooth(Smooth);
    for (int32_t i = 0; i < PartCounts[size_t(p)]; ++i, ++k) {
      try {
        // If the point is refused the loop goes on, so one bad point costs neither the line nor
        // the points after it.
        last->SetPoint3D(i, {Points[k].X, Points[k].Y, Zs.empty() ? EqualZ : Zs[k]});
      } catch (const Exception&) {
      }
    }
  }
  return last;
}

// Modifiers take no heights, so the check gets an empty span for them. Zero parts are refused here
// before the network is invalidated, and the last line made is returned.
TTrnModifier* TTriangulation::AddModifier(std::span<const TModelPoint> Points, std::span<const int32_t> PartCounts,
                                          int32_t PartNumber, TTrnModifierKind Kind, TColor Color) {
  if (PartNumber <= 0) return nullptr;
  CheckParts(Points, PartCounts, PartNumber, {});
  static const char* const kOne[] = {
      "Добавление новой красящей линии", "Добавление новой отсекающей линии",
      "Добавление новой линии, запрещающей изолинии",
      "Добавление новой линии, расставляющей высотные отметки на изолиниях",
      "Добавление новой линии, расставляющей бергштрихи на изолиниях"};
  static const char* const kMany[] = {
      "Добавление новых красящих линий", "Добавление новых отсекающих линий",
      "Добавление новых линий, запрещающих изолинии",
      "Добавление новых линий, расставляющих высотные отметки на изолиниях",
      "Добавление новых линий, расставляющих бергштрихи на изолиниях"};
  // Each text table has five entries; a larger Kind is limited to the last text, while SetKind
  // below still receives the value as passed.
  const size_t kind = std::min<size_t>(Kind, 4);
  Invalidate();
  TUpdateBracket bracket(this, QString::fromUtf8(PartNumber == 1 ? kOne[kind] : kMany[kind]));
  TTrnModifier* last = nullptr;
  size_t k = 0;
  for (int32_t p = 0; p < PartNumber; ++p) {
    last = static_cast<TTrnModifier*>(Modifiers()->Add());
    last->SetPointCount(PartCounts[size_t(p)]);
    last->SetKind(Kind);
    last->SetColor(Color);
    // Nothing is caught here, unlike in the two methods above: an exception from SetPoint ends the
    // call.
    for (int32_t i = 0; i < PartCounts[size_t(p)]; ++i, ++k) last->SetPoint(i, Points[k]);
  }
  return last;
}

namespace {

// A shape flattened for the array methods: Parts holds the number of points in each part, and Zs
// stays empty when heights are not wanted or the shape has none.
struct TShapeArrays {
  TModelPointDynArray Points;
  TIntegerDynArray Parts;
  TDoubleDynArray Zs;
};

TShapeArrays ShapeArrays(const TShapeMultipart* Shape, bool WithZ, const QString& NilText) {
  // A missing shape is an exception with the caller's own text, not a nullptr result.
  if (!Shape) throw ETrnException(NilText);
  TShapeArrays a;
  Shape->GetAllPoints(a.Points, a.Parts);
  if (WithZ && Shape->HasZ()) Shape->GetAllZs(a.Zs);
  return a;
}

}  // namespace

// EqualZ matters just for a shape without heights. The arrays live in a until AddPolygon returns,
// which is as long as its spans need them.
TTrnArea* TTriangulation::AddPolygonFigure(const TShapeMultipart* Polygon, double EqualZ, bool AddToAreaList) {
  const TShapeArrays a = ShapeArrays(Polygon, true, QStringLiteral("Полигон не задан"));
  return AddPolygon(a.Points, a.Parts, int32_t(a.Parts.size()), EqualZ, a.Zs, AddToAreaList);
}

TTrnBreak* TTriangulation::AddPolylineFigure(const TShapeMultipart* Polyline, bool Smooth, double EqualZ) {
  const TShapeArrays a = ShapeArrays(Polyline, true, QStringLiteral("Полилиния не задана"));
  return AddPolyline(a.Points, a.Parts, int32_t(a.Parts.size()), Smooth, EqualZ, a.Zs);
}

// Heights of the shape are not read, since a modifier point has X and Y alone.
TTrnModifier* TTriangulation::AddModifierFigure(const TShapeMultipart* Polyline, TTrnModifierKind Kind,
                                                TColor Color) {
  const TShapeArrays a = ShapeArrays(Polyline, false, QStringLiteral("Полилиния не задана"));
  return AddModifier(a.Points, a.Parts, int32_t(a.Parts.size()), Kind, Color);
}

// Cuts the polygon to the network's bounds, builds it in as a boundary region that is on no list,
// then removes each reference to that region before it is freed.
void TTriangulation::IncrementalAddBoundary(TShapePolygon* Polygon) {
  if (!Polygon) return;
  const TModelRect bounds = BoundsRect(true, true, true, true, true, true, true);
  // A minimum above its maximum means that there is no extent, so there is nothing to cut against.
  if (bounds.Xmin > bounds.Xmax || bounds.Ymin > bounds.Ymax) return;
  bool copy = false;
  // copy tells who owns the result: when it is set the figure is new and owned frees it, otherwise
  // it must not be deleted here.
  TShapeFigure* clipped = Polygon->CutByRect(bounds, copy, true);
  std::unique_ptr<TShapeFigure> owned(copy ? clipped : nullptr);
  auto* shape = dynamic_cast<TShapeMultipart*>(clipped);
  if (!shape || shape->PartNumber() == 0) return;
  // The region is the caller's (unlisted): the build takes its outline, and
  // it is freed after it with every reference the network took to it.
  std::unique_ptr<TTrnArea> area(AddPolygonFigure(shape, 0, false));
  area->SetKind(takBoundary);
  // Ribs and triangles hold plain pointers to regions. Those to this one have to go on success and
  // on failure alike, as area is destroyed when the method ends.
  auto forget = [&] {
    for (int32_t i = 0; i < FRibs->Count(); ++i)
      if (auto& s = FRibs->GetItem(i)->FStructs) s->erase(std::remove(s->begin(), s->end(), area.get()), s->end());
    for (int32_t i = 0; i < FTriangles->Count(); ++i)
      if (auto& s = FTriangles->GetItem(i)->FAreas) s->erase(std::remove(s->begin(), s->end(), area.get()), s->end());
  };
  TTrnAreaList work{area.get()};
  try {
    // The bracket is inside the try block, so it has closed before forget runs on either path.
    TUpdateBracket bracket(this, QStringLiteral("Инкрементное добавление региона"));
    CustomBuild(false, true, false, true, false, nullptr, nullptr, &work, nullptr, nullptr);
  } catch (...) {
    forget();
    throw;
  }
  forget();
}

// Makes one node for each block of kx by ky cells and links two triangles per square of nodes
// directly, without point location or insertion.
void TTriangulation::BuildFromGrid(TCustomGridData& Grid, int32_t SkipCountX, int32_t SkipCountY) {
  // A skip of 1 gives blocks 2 cells wide; a negative skip counts as 0, which makes each cell a
  // node.
  const int32_t kx = SkipCountX < 0 ? 1 : SkipCountX + 1, ky = SkipCountY < 0 ? 1 : SkipCountY + 1;
  // The old model goes first and is not restored: after a failure the network is empty.
  Clear();
  try {
    const int32_t cx = Grid.CountX(), cy = Grid.CountY();
    if (cx <= 0 || cy <= 0) throw ETrnException(QStringLiteral("Регулярная сеть пуста"));
    // Cells left over at the right and bottom make no node: 7 columns in blocks of 2 give 3 nodes,
    // and column 6 counts just towards the extent and the height range.
    const int32_t nx = cx / kx, ny = cy / ky;
    double zmin = 1.7e308, zmax = -1.7e308;
    for (int32_t r = 0; r < cy; ++r)
      for (int32_t c = 0; c < cx; ++c) {
        const double z = Grid.GetCellDouble(c, r);
        zmin = std::min(zmin, z);
        zmax = std::max(zmax, z);
      }
    FModelOrgZ = zmin;
    FModelMaxZ = zmax;
    FModelOrgX = Grid.Left();
    FModelMaxX = Grid.Left() + cx * Grid.StepX();
    FModelMaxY = Grid.Top();
    // Rows run downwards from Top, so the lower bound is found by subtracting.
    FModelOrgY = Grid.Top() - cy * Grid.StepY();
    // The shorter side is stretched to make the extent square: a grid 8 wide and 20 high gets
    // FModelMaxX = FModelOrgX + 20.
    if (FModelMaxY - FModelOrgY >= FModelMaxX - FModelOrgX)
      FModelMaxX = FModelOrgX + (FModelMaxY - FModelOrgY);
    else
      FModelMaxY = FModelOrgY + (FModelMaxX - FModelOrgX);
    // Has to come after the extent is final and before the first ModelToInt call below.
    CalcScales();

    std::vector<TTrnNode*> nodes;
    nodes.reserve(size_t(nx) * size_t(ny));
    {
      TProgressScope progress(0, QStringLiteral("Анализ регулярной сети..."), 150);
      for (int32_t g = 0; g < ny * ky; g += ky)
        for (int32_t h = 0; h < nx * kx; h += kx) {
          // The height is the mean of the block, but the node stands at the position of the
          // block's first cell: 22, 23, 32 and 33 give 27.5 at the place of 22.
          double sum = 0;
          for (int32_t b = 0; b < ky; ++b)
            for (int32_t a = 0; a < kx; ++a) sum += Grid.GetCellDouble(h + a, g + b);
          auto* n = new TTrnNode(FNodes.get());
          n->FX = ModelToIntX(Grid.Left() + Grid.StepX() * h);
          n->FY = ModelToIntY(Grid.Top() - Grid.StepY() * g);
          n->FZ = ModelToIntZ(sum / (double(kx) * ky));
          FNodes->Append(n);
          nodes.push_back(n);
        }
      FNodes->Flush();
    }
    if (FDataFormat == tfInteger && !nodes.empty()) {
      FMinX = FMaxX = nodes[0]->FX;
      FMinY = FMaxY = nodes[0]->FY;
      FMinZ = FMaxZ = nodes[0]->FZ;
      for (TTrnNode* n : nodes) {
        FMinX = std::min(FMinX, n->FX), FMaxX = std::max(FMaxX, n->FX);
        FMinY = std::min(FMinY, n->FY), FMaxY = std::max(FMaxY, n->FY);
        FMinZ = std::min(FMinZ, n->FZ), FMaxZ = std::max(FMaxZ, n->FZ);
      }
    }
    // Nodes were stored row by row: with nx = 4, row 1 and column 2 is item 6.
    auto node = [&](int32_t Row, int32_t Col) { return nodes[size_t(Row) * size_t(nx) + size_t(Col)]; };
    TProgressScope progress(std::max(0, (nx - 1) * (ny - 1)), QStringLiteral("Построение триангуляции..."), 150);
    // The second triangle of each cell of the row above and of the cell to the left.
    std::vector<TTrnTriangle*> above(size_t(std::max(nx, 1)), nullptr), current(size_t(std::max(nx, 1)), nullptr);
    // One row or one column of nodes never enters the inner loop, so it gives nodes without
    // triangles.
    for (int32_t l = 1; l < ny; ++l) {
      TTrnTriangle* left = nullptr;
      for (int32_t m = 1; m < nx; ++m) {
        auto* t1 = new TTrnTriangle(FTriangles.get());
        // Link i lies opposite corner i. The cell is cut from lower left to upper right: t1 has
        // the top edge as 0, the diagonal as 1 and the left edge as 2; t2 has the right edge as 0,
        // the bottom as 1 and the diagonal as 2.
        t1->P = {node(l, m - 1), node(l - 1, m - 1), node(l - 1, m)};
        auto* t2 = new TTrnTriangle(FTriangles.get());
        t2->P = {node(l, m - 1), node(l - 1, m), node(l, m)};
        FTriangles->Append(t1);
        FTriangles->Append(t2);
        t1->T[1] = t2;
        t2->T[2] = t1;
        // Null in the first row, where the top edge stays without a neighbour as part of the hull.
        if (TTrnTriangle* up = above[size_t(m)]) {
          t1->T[0] = up;
          up->T[1] = t1;
        }
        if (left) {
          t1->T[2] = left;
          left->T[0] = t1;
        }
        left = t2;
        current[size_t(m)] = t2;
        IncProgress(1);
      }
      // The finished row becomes the one above. The old array needs no clearing, because the next
      // row overwrites each entry from 1 on before it is read.
      std::swap(above, current);
    }
    FTriangles->Flush();
    if (FTriangles->Count() > 0) Verify(true);
  } catch (...) {
    Clear();
    throw;
  }
}

}  // namespace tavex
