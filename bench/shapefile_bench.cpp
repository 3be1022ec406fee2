// Shape files against shapelib: 1e5 polygons of ten points each (about 1e6
// points) with five attribute fields. Opening reads shape by shape with every
// value as text; both sides must agree on the point count and the sum of the
// ID column. Writing builds and saves the same file on each side; shapelib
// reads both back (points, IDs and values must agree).

#include <shapefil.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cmath>

#include "bench_pairs.h"
#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_multiparts.h"

namespace tavex {
namespace {

// The writers of both sides: N polygons of ten points with five fields.
void WriteTavex(const QString& Name, int N) {
  TShapeFile file;
  file.CreateNew(Name, 5, true);
  file.CreateNewField(QStringLiteral("NAME"), fkString, 20, 0);
  file.CreateNewField(QStringLiteral("VALUE"), fkNumeric, 12, 3);
  file.CreateNewField(QStringLiteral("DAY"), fkDate, 8, 0);
  file.CreateNewField(QStringLiteral("OK"), fkBoolean, 1, 0);
  for (int i = 0; i < N; ++i) {
    TModelPointDynArray ring;
    for (int k = 0; k < 10; ++k)
      ring.push_back({i % 1000 + std::cos(k * 0.6), i / 1000 + std::sin(k * 0.6)});
    TShapeFigure* s = file.Shapes()->Append(nullptr);
    static_cast<TShapeMultipart*>(s)->SetAllPoints(ring, TIntegerDynArray{10});
    file.GetField(0)->SetAsInteger(i);
    file.GetField(1)->SetAsString(QStringLiteral("Опора %1").arg(i));
    file.GetField(2)->SetAsDouble(i * 0.125);
    file.GetField(3)->SetAsDate(QDate(2020, 1 + i % 12, 1 + i % 28));
    file.GetField(4)->SetAsBoolean(i % 2 == 0);
  }
  file.Save();
}

void WriteShapelib(const QString& Name, int N) {
  const QByteArray base = Name.left(Name.size() - 4).toLocal8Bit();
  SHPHandle shp = SHPCreate(base.constData(), SHPT_POLYGON);
  DBFHandle dbf = DBFCreate(base.constData());
  DBFAddField(dbf, "ID", FTInteger, 10, 0);
  DBFAddField(dbf, "NAME", FTString, 20, 0);
  DBFAddField(dbf, "VALUE", FTDouble, 12, 3);
  DBFAddNativeFieldType(dbf, "DAY", 'D', 8, 0);
  DBFAddNativeFieldType(dbf, "OK", 'L', 1, 0);
  double x[11], y[11];
  for (int i = 0; i < N; ++i) {
    for (int k = 0; k < 10; ++k) {
      x[k] = i % 1000 + std::cos(k * 0.6);
      y[k] = i / 1000 + std::sin(k * 0.6);
    }
    x[10] = x[0];
    y[10] = y[0];
    SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, 11, x, y, nullptr);
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    DBFWriteIntegerAttribute(dbf, i, 0, i);
    DBFWriteStringAttribute(dbf, i, 1, QStringLiteral("Опора %1").arg(i).toUtf8().constData());
    DBFWriteDoubleAttribute(dbf, i, 2, i * 0.125);
    DBFWriteStringAttribute(dbf, i, 3, QDate(2020, 1 + i % 12, 1 + i % 28).toString(QStringLiteral("yyyyMMdd")).toLatin1().constData());
    DBFWriteLogicalAttribute(dbf, i, 4, i % 2 == 0 ? 'T' : 'F');
  }
  DBFClose(dbf);
  SHPClose(shp);
}

// Points (without each ring's closing point), the sum of the IDs and of the
// values, read by shapelib: the check that both writers wrote the same.
std::string ReadShapelib(const QString& Name, bool AllFields) {
  const QByteArray base = Name.left(Name.size() - 4).toLocal8Bit();
  SHPHandle shp = SHPOpen(base.constData(), "rb");
  DBFHandle dbf = DBFOpen(base.constData(), "rb");
  if (!shp || !dbf) return "unreadable";
  int count = 0;
  SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
  int64_t points = 0, ids = 0;
  double values = 0;
  const int fields = DBFGetFieldCount(dbf);
  for (int i = 0; i < count; ++i) {
    SHPObject* o = SHPReadObject(shp, i);
    // shapelib keeps the closing point of each ring.
    points += o->nVertices - o->nParts;
    SHPDestroyObject(o);
    ids += std::atoll(DBFReadStringAttribute(dbf, i, 0));
    values += DBFReadDoubleAttribute(dbf, i, 2);
    if (AllFields)
      for (int f = 1; f < fields; ++f) benchmark::DoNotOptimize(DBFReadStringAttribute(dbf, i, f));
  }
  DBFClose(dbf);
  SHPClose(shp);
  return std::to_string(points) + " " + std::to_string(ids) + (AllFields ? "" : " " + std::to_string(values));
}

struct TInput {
  QTemporaryDir Dir;
  QString Name;
  explicit TInput(int N) {
    Name = Dir.filePath(QStringLiteral("bench.shp"));
    WriteTavex(Name, N);
  }
  std::string Tavex() const {
    TShapeFile file;
    file.OpenFromFile(Name);
    int64_t points = 0, ids = 0;
    for (int32_t i = 0; i < file.Shapes()->GetCount(); ++i) {
      file.SetCurrent(i);
      points += static_cast<TShapeMultipart*>(file.Shapes()->GetShape(i))->TotalPointNumber();
      ids += file.GetField(0)->AsString().toLongLong();
      for (int32_t f = 1; f < file.FieldCount(); ++f) benchmark::DoNotOptimize(file.GetField(f)->AsString());
    }
    return std::to_string(points) + " " + std::to_string(ids);
  }
  std::string Shapelib() const { return ReadShapelib(Name, true); }
};

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) {
  // Loading and saving show their progress, which needs the windowing system.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int n = tavex::bench::Size(100000, 200);
  auto input = std::make_shared<std::unique_ptr<tavex::TInput>>();
  auto get = [input, n]() -> const tavex::TInput& {
    if (!*input) *input = std::make_unique<tavex::TInput>(n);
    return **input;
  };
  tavex::bench::Pair<std::string>(
      "shapefile_open_1e5", "shapelib", [get] { return get().Tavex(); }, [get] { return get().Shapelib(); },
      [get](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(get().Tavex());
      },
      [get](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(get().Shapelib());
      });
  // Writing: each side writes its own file, shapelib reads both back.
  auto dir = std::make_shared<QTemporaryDir>();
  const QString mine = dir->filePath(QStringLiteral("tavex.shp")), theirs = dir->filePath(QStringLiteral("shapelib.shp"));
  tavex::bench::Pair<std::string>(
      "shapefile_write_1e5", "shapelib",
      [=] {
        tavex::WriteTavex(mine, n);
        return tavex::ReadShapelib(mine, false);
      },
      [=] {
        tavex::WriteShapelib(theirs, n);
        return tavex::ReadShapelib(theirs, false);
      },
      [=](benchmark::State& State) {
        for (auto _ : State) tavex::WriteTavex(mine, n);
      },
      [=](benchmark::State& State) {
        for (auto _ : State) tavex::WriteShapelib(theirs, n);
      });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
