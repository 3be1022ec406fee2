// Isolines of the triangulated surfaces against GDAL's contour generator
// (GDALContourGenerateEx, marching squares over pixel centres): 100 levels
// over a 700 × 700 grid (about 10^6 triangles), the surface built from the
// same cells with its nodes on the pixel centres. Only the tracing is timed
// (GDAL writing its lines into an in-memory layer, ours filling polylines).
// Both sides answer the number of grid edges that carry a vertex, over all
// levels: marching squares and the triangles' ribs along the grid cross the
// same edges (each once per level). Grids of 100 × 100, 316 × 316 and
// 1000 × 1000 cells too; every row shows its time per grid cell.

#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_api.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bench_pairs.h"
#include "framework/triangulation/trn_grids.h"
#include "framework/triangulation/trn_isolines.h"

namespace tavex {
namespace {

constexpr double kLeft = 1000, kTop = 9000, kStep = 5;

struct TInput {
  int N;
  std::vector<double> Cells;  // rows from the top
  TDoubleDynArray Levels;
  std::unique_ptr<TTriangulation> Model;
  GDALDatasetH Raster = nullptr;

  explicit TInput(int AN) : N(AN) {
    // Hills over a tilt, heights k/100 + 0.005 so no level (a multiple of
    // 0.1) meets a node.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> phase(0, 6.28);
    const double p1 = phase(random), p2 = phase(random), p3 = phase(random);
    Cells.resize(size_t(N) * size_t(N));
    double lo = 1e300, hi = -1e300;
    for (int r = 0; r < N; ++r)
      for (int c = 0; c < N; ++c) {
        const double x = double(c) / N, y = double(r) / N;
        double v = 40 * std::sin(9 * x + p1) * std::cos(7 * y + p2) + 25 * std::sin(23 * (x + y) + p3) + 30 * x;
        v = std::round(v * 100) / 100 + 0.005;
        Cells[size_t(r) * size_t(N) + size_t(c)] = v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    for (int k = 1; k <= 100; ++k) Levels.push_back(std::round((lo + (hi - lo) * k / 101.0) * 10) / 10);

    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("bench.ggg"));
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(Cells.data()), qint64(Cells.size() * sizeof(double)));
    f.close();
    TCustomGridData grid;
    grid.SetFileName(name);
    grid.SetDataType(gdDouble);
    grid.SetCountX(N);
    grid.SetCountY(N);
    grid.SetStepX(kStep);
    grid.SetStepY(kStep);
    grid.SetLeft(kLeft);
    grid.SetTop(kTop);
    grid.LoadData(true);
    Model = std::make_unique<TTriangulation>();
    Model->SetUseProgress(false);
    Model->BuildFromGrid(grid, 0, 0);

    GDALAllRegister();
    Raster = GDALCreate(GDALGetDriverByName("MEM"), "", N, N, 1, GDT_Float64, nullptr);
    double transform[6] = {kLeft - kStep / 2, kStep, 0, kTop + kStep / 2, 0, -kStep};
    GDALSetGeoTransform(Raster, transform);
    if (GDALRasterIO(GDALGetRasterBand(Raster, 1), GF_Write, 0, 0, N, N, Cells.data(), N, N, GDT_Float64, 0, 0) !=
        CE_None)
      throw std::runtime_error("GDAL raster write failed");
  }
  ~TInput() {
    if (Raster) GDALClose(Raster);
  }

  TTriangulation::TIsolineList Ours() const {
    TDoubleDynArray levels = Levels;
    TTriangulation::TIsolineList lines;
    Model->BuildIsolines(levels, lines, false, skLine, ecNull, 1, beNone, nullptr, nullptr, 0, -1);
    return lines;
  }

  // A fresh in-memory layer with the contours; the caller closes the source.
  OGRDataSourceH Theirs() const {
    OGRDataSourceH ds = OGR_Dr_CreateDataSource(OGRGetDriverByName("Memory"), "", nullptr);
    OGRLayerH layer = OGR_DS_CreateLayer(ds, "contour", nullptr, wkbLineString, nullptr);
    OGRFieldDefnH id = OGR_Fld_Create("ID", OFTInteger);
    OGR_L_CreateField(layer, id, 0);
    OGR_Fld_Destroy(id);
    OGRFieldDefnH elev = OGR_Fld_Create("elev", OFTReal);
    OGR_L_CreateField(layer, elev, 0);
    OGR_Fld_Destroy(elev);
    std::string levels = "FIXED_LEVELS=";
    for (size_t i = 0; i < Levels.size(); ++i) levels += (i ? "," : "") + bench::AnswerText(Levels[i]);
    const char* options[] = {levels.c_str(), "ID_FIELD=0", "ELEV_FIELD=1", nullptr};
    if (GDALContourGenerateEx(GDALGetRasterBand(Raster, 1), layer, options, nullptr, nullptr) != CE_None)
      throw std::runtime_error("GDALContourGenerateEx failed");
    return ds;
  }
};

// The grid edges that carry a vertex, per level: a vertical edge by its
// column and the row above it, a horizontal one by its row and the column
// left of it. Positions are rounded to the integer grid of the surface
// (about 1e-6 of a cell here), so an edge is recognised within 1e-5 of a
// cell; no crossing comes that near a node.
using TEdgePoints = std::set<std::tuple<double, int, int64_t, int64_t>>;
void TakePoint(TEdgePoints& Set, double Level, double X, double Y) {
  const double c = (X - kLeft) / kStep, r = (kTop - Y) / kStep;
  if (std::abs(c - std::round(c)) < 1e-5)
    Set.insert({Level, 0, std::llround(c), int64_t(std::floor(r))});
  else if (std::abs(r - std::round(r)) < 1e-5)
    Set.insert({Level, 1, int64_t(std::floor(c)), std::llround(r)});
}

std::string Answer(const TEdgePoints& Set) { return std::to_string(Set.size()) + " grid edges crossed"; }

void Register(const std::string& Name, int N) {
  auto input = std::make_shared<std::unique_ptr<TInput>>();
  auto get = [input, N]() -> TInput& {
    if (!*input) *input = std::make_unique<TInput>(N);
    return **input;
  };
  bench::Pair<std::string>(
      Name, "gdal_contour",
      [get] {
        TInput& in = get();
        const TTriangulation::TIsolineList lines = in.Ours();
        TEdgePoints set;
        for (size_t l = 0; l < lines.size(); ++l)
          if (lines[l])
            for (const TModelPointDynArray& part : lines[l]->Points())
              for (const TModelPoint& p : part) TakePoint(set, in.Levels[l], p.X, p.Y);
        return Answer(set);
      },
      [get] {
        TInput& in = get();
        OGRDataSourceH ds = in.Theirs();
        OGRLayerH layer = OGR_DS_GetLayer(ds, 0);
        TEdgePoints set;
        OGR_L_ResetReading(layer);
        while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
          const double level = OGR_F_GetFieldAsDouble(f, 1);
          OGRGeometryH g = OGR_F_GetGeometryRef(f);
          for (int i = 0; i < OGR_G_GetPointCount(g); ++i) TakePoint(set, level, OGR_G_GetX(g, i), OGR_G_GetY(g, i));
          OGR_F_Destroy(f);
        }
        OGR_DS_Destroy(ds);
        return Answer(set);
      },
      [get, N](benchmark::State& State) {
        TInput& in = get();
        for (auto _ : State) {
          TTriangulation::TIsolineList lines = in.Ours();
          State.PauseTiming();
          lines.clear();
          State.ResumeTiming();
        }
        bench::CountItems(State, int64_t(N) * N);
      },
      [get, N](benchmark::State& State) {
        TInput& in = get();
        for (auto _ : State) {
          OGRDataSourceH ds = in.Theirs();
          State.PauseTiming();
          OGR_DS_Destroy(ds);
          State.ResumeTiming();
        }
        bench::CountItems(State, int64_t(N) * N);
      });
}

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) {
  tavex::Register("isolines_100x100_100", tavex::bench::Size(100, 30));
  tavex::Register("isolines_316x316_100", tavex::bench::Size(316, 45));
  tavex::Register("isolines_700x700_100", tavex::bench::Size(700, 60));
  tavex::Register("isolines_1000x1000_100", tavex::bench::Size(1000, 80));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
