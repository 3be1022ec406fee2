// Opening a DXF drawing of 10^5 lines and polylines (written by the
// project's own DXF writer) against GDAL's DXF driver reading the same file
// through OGR: both sides must agree on the number of entities and the
// extents of the drawing.

#include <gdal.h>
#include <ogr_api.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cmath>
#include <sstream>

#include "bench_pairs.h"
#include "framework/drawings/dwg_model.h"
#include "framework/drawings/dwg_output.h"
#include "framework/drawings/dxf_reader.h"

namespace tavex {
namespace {

// Writes one generated drawing to a temporary DXF file, then reads it back two ways, each reduced
// to the same short text so that the two results can be compared as strings. The file lives as
// long as the object, since QTemporaryDir deletes its directory on destruction.
struct TInput {
  QTemporaryDir Dir;
  QString File;

  explicit TInput(int32_t Count) {
    File = Dir.filePath(QStringLiteral("network.dxf"));
    TDwgDatabase db;
    TDwgBlock& model = db.ModelSpace();
    for (int32_t i = 0; i < Count; ++i) {
      // A grid of 1000 entities per row, 10 units apart: i = 1234 starts at x = 2340, y = 10.
      const double x = (i % 1000) * 10.0, y = (i / 1000) * 10.0;
      TDwgEntity* e = i % 2 == 0 ? model.AddLine(TDoublePoint3D{x, y, 0}, TDoublePoint3D{x + 7, y + 3, 0})
                                 : model.AddLightWeightPolyline({x, y, x + 4, y + 6, x + 8, y + 2, x + 9, y + 9});
      // Threes against the twos above, so both layers get lines as well as polylines.
      e->SetLayer(i % 3 == 0 ? QStringLiteral("Lines") : QStringLiteral("Cables"));
    }
    SaveDrawingDxf(db, File, TDxfVersion::R2000);
  }

  // Entities and extents, rounded to millimetres.
  static std::string Answer(int64_t Count, double Xmin, double Ymin, double Xmax, double Ymax) {
    std::ostringstream s;
    // Rounding hides tiny floating-point differences between the readers. For 100,000 entities the
    // text is "100000 0 0 9999000 999000": the last column starts at 9990 and its polylines reach
    // 9 further.
    s << Count << " " << std::llround(Xmin * 1000) << " " << std::llround(Ymin * 1000) << " "
      << std::llround(Xmax * 1000) << " " << std::llround(Ymax * 1000);
    return s.str();
  }

  std::string Tavex() const {
    const std::unique_ptr<TDwgDatabase> db = ReadDxfFile(File);
    if (!db) return "unreadable";
    const TModelRect r = DrawingExtent(*db);
    return Answer(db->ModelSpace().Count(), r.Xmin, r.Ymin, r.Xmax, r.Ymax);
  }

  std::string Gdal() const {
    GDALDatasetH ds = GDALOpenEx(File.toLocal8Bit().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    if (!ds) return "unreadable";
    // The DXF driver gathers entities of all drawing layers into one OGR layer, so Lines and
    // Cables are counted together.
    OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
    int64_t count = 0;
    OGREnvelope extent{};
    OGR_L_ResetReading(layer);
    bool first = true;
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
      // The geometry still belongs to the feature and must not be used after OGR_F_Destroy. A
      // feature without one is counted but leaves the extent alone.
      if (OGRGeometryH g = OGR_F_GetGeometryRef(f)) {
        OGREnvelope e;
        OGR_G_GetEnvelope(g, &e);
        // The first envelope replaces the zeroed extent, which would otherwise pull the origin
        // into the result.
        if (first) {
          extent = e;
          first = false;
        } else {
          extent.MinX = std::min(extent.MinX, e.MinX);
          extent.MinY = std::min(extent.MinY, e.MinY);
          extent.MaxX = std::max(extent.MaxX, e.MaxX);
          extent.MaxY = std::max(extent.MaxY, e.MaxY);
        }
      }
      ++count;
      OGR_F_Destroy(f);
    }
    GDALClose(ds);
    return Answer(count, extent.MinX, extent.MinY, extent.MaxX, extent.MaxY);
  }
};

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) {
  // Must precede the application object, which picks its platform plugin on construction.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Without registered drivers GDALOpenEx cannot open the file.
  GDALAllRegister();
  const int n = tavex::bench::Size(100000, 2000);
  // The lambdas copy this shared pointer, so they all see one slot, and whichever calls get()
  // first writes the file for the rest.
  auto input = std::make_shared<std::unique_ptr<tavex::TInput>>();
  auto get = [input, n]() -> const tavex::TInput& {
    if (!*input) *input = std::make_unique<tavex::TInput>(n);
    return **input;
  };
  tavex::bench::Pair<std::string>(
      "dxf_open_" + std::to_string(n), "gdal", [get] { return get().Tavex(); }, [get] { return get().Gdal(); },
      [get](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(get().Tavex());
      },
      [get](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(get().Gdal());
      });
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows; anything left ends the run with code 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
