#include "framework/projections/world_map.h"

#include <zlib.h>

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "core/geometry/planes.h"
#include "framework/projections/geodesy.h"
#include "framework/projections/world_projection.h"

namespace tavex {

namespace {

// The resource as the build embeds it.
const char* const kWorldMapResource = ":/projections/world_map.bin";
// Far beyond the real map (about 140 KB decompressed).
constexpr int64_t kWorldMapMaxSize = 64 << 20;
constexpr double kWorldMapPrecision = 1000;  // flat units
constexpr double kIndicatrixRadius = 300000, kIndicatrixSphere = 6370997;

// Reads little-endian items, each checked against the bytes left.
class TWorldMapCursor {
 public:
  explicit TWorldMapCursor(const QByteArray& Data) : FData(Data) {}

  void Need(int64_t Bytes, const char* What) const {
    if (Bytes < 0 || Bytes > FData.size() - FOffset)
      throw EWorldMapError(QStringLiteral("Ресурс карты мира повреждён: %1 за концом данных (смещение %2)")
                               .arg(QString::fromLatin1(What))
                               .arg(FOffset));
  }
  template <class T>
  T Read(const char* What) {
    Need(sizeof(T), What);
    T Value;
    std::memcpy(&Value, FData.constData() + FOffset, sizeof(T));
    FOffset += sizeof(T);
    return Value;
  }
  // A count that must be at least 0 and leave room for Count × ItemBytes.
  int32_t Count(int64_t ItemBytes, const char* What) {
    const int32_t N = Read<int32_t>(What);
    if (N < 0)
      throw EWorldMapError(
          QStringLiteral("Ресурс карты мира повреждён: %1 меньше нуля").arg(QString::fromLatin1(What)));
    Need(int64_t(N) * ItemBytes, What);
    return N;
  }
  bool AtEnd() const { return FOffset == FData.size(); }

 private:
  const QByteArray& FData;
  int64_t FOffset = 0;
};

// One record: kind, point and part counts, bounds, points, part counts.
TWorldMapShape ReadWorldMapShape(TWorldMapCursor& Cursor, uint8_t Kind) {
  const uint8_t Found = Cursor.Read<uint8_t>("тип фигуры");
  if (Found != Kind)
    throw EWorldMapError(QStringLiteral("Ресурс карты мира повреждён: фигура типа %1 вместо %2").arg(Found).arg(Kind));
  const int32_t PointCount = Cursor.Read<int32_t>("число точек");
  const int32_t PartCount = Cursor.Read<int32_t>("число частей");
  if (PointCount < 0 || PartCount < 0 || (PartCount == 0) != (PointCount == 0))
    throw EWorldMapError(QStringLiteral("Ресурс карты мира повреждён: %1 точек в %2 частях").arg(PointCount).arg(PartCount));
  Cursor.Need(32 + int64_t(PointCount) * 16 + int64_t(PartCount) * 4, "фигура");
  for (int I = 0; I < 4; ++I) (void)Cursor.Read<double>("границы");
  TWorldMapShape Shape;
  Shape.Points.resize(size_t(PointCount));
  for (TModelPoint& P : Shape.Points) {
    P.X = Cursor.Read<double>("точка");
    P.Y = Cursor.Read<double>("точка");
  }
  Shape.PartCounts.resize(size_t(PartCount));
  int64_t Sum = 0;
  for (int32_t& C : Shape.PartCounts) {
    C = Cursor.Read<int32_t>("часть");
    if (C < 0) throw EWorldMapError(QStringLiteral("Ресурс карты мира повреждён: часть из %1 точек").arg(C));
    Sum += C;
  }
  if (Sum != PointCount)
    throw EWorldMapError(
        QStringLiteral("Ресурс карты мира повреждён: части на %1 точек из %2").arg(Sum).arg(PointCount));
  return Shape;
}

// The smallest record: kind, counts and bounds.
constexpr int64_t kWorldMapMinRecord = 1 + 4 + 4 + 32;

std::vector<TWorldMapShape> ReadWorldMapShapes(TWorldMapCursor& Cursor, uint8_t Kind, std::vector<int32_t>* Types) {
  const int32_t N = Cursor.Count(kWorldMapMinRecord + (Types ? 4 : 0), "число фигур");
  std::vector<TWorldMapShape> Shapes;
  Shapes.reserve(size_t(N));
  for (int32_t I = 0; I < N; ++I) {
    Shapes.push_back(ReadWorldMapShape(Cursor, Kind));
    if (Types) {
      const int32_t Type = Cursor.Read<int32_t>("тип материка");
      if (Type < 0 || Type > 5)
        throw EWorldMapError(QStringLiteral("Ресурс карты мира повреждён: тип материка %1").arg(Type));
      Types->push_back(Type);
    }
  }
  return Shapes;
}

// Draws one shape through the transformator: polylines, filled polygons or
// polygon outlines.
enum TWorldMapDrawKind : uint8_t { wmdPolyline, wmdFilled, wmdOutline };

void DrawWorldMapShape(QPainter* Canvas, const TCoordinateTransformator* T, const TWorldMapShape& Shape,
                       TWorldMapDrawKind Kind) {
  const int32_t N = int32_t(Shape.Points.size());
  if (N == 0) return;
  TPointDynArray& Device = GetIntPointBuffer(N);
  T->FlatToDevice(N, Shape.Points.data(), Device.data());
  QPainterPath Path;
  Path.setFillRule(Qt::OddEvenFill);
  int32_t Start = 0;
  for (int32_t Count : Shape.PartCounts) {
    if (Start + Count > N) break;
    QPolygon Part(Count);
    for (int32_t I = 0; I < Count; ++I) Part[I] = QPoint(Device[size_t(Start + I)].X, Device[size_t(Start + I)].Y);
    Start += Count;
    if (Kind == wmdPolyline) Canvas->drawPolyline(Part);
    else Path.addPolygon(Part), Path.closeSubpath();
  }
  if (Kind != wmdPolyline) Canvas->drawPath(Path);
}

}  // namespace

const TGUID TWorldMap::kStartHash = "{A3FC4C86-D0FC-48AD-B0CE-2A981EA7BB5B}"_guid;

QByteArray InflateWorldMap(const QByteArray& Compressed, int64_t MaxSize) {
  z_stream Z{};
  Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Compressed.constData()));
  Z.avail_in = uInt(Compressed.size());
  if (inflateInit(&Z) != Z_OK) throw EWorldMapError(QStringLiteral("Ресурс карты мира не распаковывается"));
  QByteArray Out;
  int Rc = Z_OK;
  char Chunk[65536];
  while (Rc == Z_OK) {
    Z.next_out = reinterpret_cast<Bytef*>(Chunk);
    Z.avail_out = sizeof(Chunk);
    Rc = inflate(&Z, Z_NO_FLUSH);
    if (Rc != Z_OK && Rc != Z_STREAM_END) break;
    Out.append(Chunk, qsizetype(sizeof(Chunk) - Z.avail_out));
    if (Out.size() > MaxSize) break;
    if (Rc == Z_OK && Z.avail_in == 0 && Z.avail_out != 0) break;  // the stream ends early
  }
  inflateEnd(&Z);
  if (Rc != Z_STREAM_END || Out.size() > MaxSize)
    throw EWorldMapError(QStringLiteral("Ресурс карты мира повреждён: сжатые данные не читаются"));
  return Out;
}

TWorldMapData ReadWorldMapRecords(const QByteArray& Data) {
  TWorldMapCursor Cursor(Data);
  TWorldMapData Result;
  Result.Continents = ReadWorldMapShapes(Cursor, 5, &Result.ContinentTypes);
  Result.NetMain = ReadWorldMapShapes(Cursor, 3, nullptr);
  Result.NetSlave = ReadWorldMapShapes(Cursor, 3, nullptr);
  return Result;
}

TColor ContinentColor(int32_t Type) {
  switch (Type) {
    case 0: return RGB(0x40, 0x40, 0x40);
    case 1: return clRed;
    case 2: return clYellow;
    case 3: return clGreen;
    case 4: return clBlue;
    case 5: return clFuchsia;
    default: return clWhite;
  }
}

std::vector<TWorldMapShape> BuildIndicatrices() {
  std::vector<TWorldMapShape> Result;
  for (int A = -9; A <= 9; ++A)
    for (int I = -4; I <= 4; ++I) {
      if (std::abs(I) == 4 && A % 2 != 0) continue;
      const double Lon = 20.0 * A, Lat = 20.0 * I;
      // Half circles on the antimeridian: the eastern one on −180°, the
      // western one on 180°.
      const int First = A == -9 ? 0 : A == 9 ? 18 : 0, Last = A == -9 ? 18 : A == 9 ? 36 : 35;
      TWorldMapShape Shape;
      for (int K = First; K <= Last; ++K) {
        double Lon2 = Lon, Lat2 = Lat, Back;
        if (!SolveDirectGeodetic(Lon2, Lat2, Back, kIndicatrixRadius, 10.0 * K, Lat, Lon, kIndicatrixSphere,
                                 kIndicatrixSphere)) {
          Lon2 = Lon;
          Lat2 = Lat;
        }
        if (std::abs(A) == 9 && (K == First || K == Last)) Lon2 = Lon;
        Shape.Points.push_back({std::clamp(Lon2, -180.0, 180.0), std::clamp(Lat2, -90.0, 90.0)});
      }
      Shape.PartCounts = {int32_t(Shape.Points.size())};
      Result.push_back(std::move(Shape));
    }
  return Result;
}

void TProjectionTransformator::GetModelFlatSteps(TTransformationStepList& List) const {
  TPaintTransformator::GetModelFlatSteps(List);
  if (ProjectionStep) List.push_back(ProjectionStep);
}

TWorldMap::TWorldMap() : FHash(kStartHash) {}

void TWorldMap::LoadFigures() {
  FData = {};
  FIndicatrices.clear();
  QFile File(QString::fromLatin1(kWorldMapResource));
  if (!File.open(QIODevice::ReadOnly))
    throw EWorldMapError(QStringLiteral("Нет ресурса карты мира %1").arg(QString::fromLatin1(kWorldMapResource)));
  ++FLoadCount;
  FData = ReadWorldMapRecords(InflateWorldMap(File.readAll(), kWorldMapMaxSize));
  FIndicatrices = BuildIndicatrices();
}

namespace {

// The central meridian of the preview's projection; none for one placing no
// longitude from a meridian, or one on 0° (the outlines' own cut at ±180°
// is its seam already).
std::optional<double> PreviewMeridian(const TCoordinateTransformator* Transformator) {
  const auto* Preview = dynamic_cast<const TProjectionTransformator*>(Transformator);
  if (!Preview || !Preview->ProjectionStep) return std::nullopt;
  const auto* World = dynamic_cast<const TWorldProjection*>(Preview->ProjectionStep->Projection());
  if (!World || !World->CentralMeridianUse() || !std::isfinite(World->CentralMeridian())) return std::nullopt;
  if (ReduceLongitude(World->CentralMeridian()) == 0) return std::nullopt;
  return World->CentralMeridian();
}

}  // namespace

void CutAtOppositeMeridian(TWorldMapShape& Shape, double Meridian, bool Rings) {
  // How far from the seam a cut piece ends: far below a pixel, yet λ − λ0 of
  // its end stays on its own side once reduced.
  constexpr double Hair = 1e-9;
  if (!std::isfinite(Meridian)) return;
  // The seam as the outlines write longitudes (within ±180°): one value, or
  // both −180° and 180°.
  const double Seam = ReduceLongitude(Meridian + 180);
  const double Seams[2] = {Seam, Seam == -180 ? 180.0 : Seam == 180 ? -180.0 : Seam};
  const auto OnSeam = [&](double X) { return X == Seams[0] || X == Seams[1]; };
  // The seam values strictly between two longitudes, in order from A to B:
  // the outlines are densified in longitude and latitude, so a side crosses
  // the seam where its longitudes pass it.
  const auto Crossings = [&](double A, double B) {
    std::vector<double> Found;
    for (int I = 0; I < (Seams[0] == Seams[1] ? 1 : 2); ++I)
      if ((Seams[I] - A) * (Seams[I] - B) < 0) Found.push_back(Seams[I]);
    if (Found.size() == 2 && (Found[0] - A) * (Found[0] - Found[1]) > 0) std::swap(Found[0], Found[1]);
    return Found;
  };
  std::vector<TModelPoint> Points;
  std::vector<int32_t> Counts;
  Points.reserve(Shape.Points.size());
  size_t Start = 0;
  bool Changed = false;
  for (const int32_t Count : Shape.PartCounts) {
    const size_t PartEnd = std::min(Shape.Points.size(), Start + size_t(std::max(Count, 0)));
    std::vector<TModelPoint> Part(Shape.Points.begin() + qsizetype(Start), Shape.Points.begin() + qsizetype(PartEnd));
    Start = PartEnd;
    // A point on the seam moves a hair to the side of its neighbour (the one
    // before, else the one after), so it is drawn next to it.
    for (size_t K = 0; K < Part.size(); ++K) {
      if (!OnSeam(Part[K].X)) continue;
      double Towards = Part[K].X;
      if (K > 0 && Part[K - 1].X != Part[K].X) Towards = Part[K - 1].X;
      else if (K + 1 < Part.size()) Towards = Part[K + 1].X;
      if (Towards == Part[K].X) continue;
      Part[K].X += Towards < Part[K].X ? -Hair : Hair;
      Changed = true;
    }
    const bool Closed = Part.size() > 2 && Part.front().X == Part.back().X && Part.front().Y == Part.back().Y;
    // A ring whose closing side crosses is closed in writing, so that side is
    // cut as the others.
    if (Rings && !Closed && Part.size() > 2 && !Crossings(Part.back().X, Part.front().X).empty())
      Part.push_back(Part.front());
    const size_t FirstPiece = Counts.size(), FirstBegin = Points.size();
    size_t Begin = Points.size();
    const auto Close = [&] {
      if (Points.size() > Begin) Counts.push_back(int32_t(Points.size() - Begin));
      Begin = Points.size();
    };
    for (size_t K = 0; K < Part.size(); ++K) {
      if (K > 0) {
        const TModelPoint& A = Part[K - 1];
        const TModelPoint& B = Part[K];
        for (const double S : Crossings(A.X, B.X)) {
          const double Lat = A.Y + (S - A.X) / (B.X - A.X) * (B.Y - A.Y);
          const double Rising = B.X > A.X ? 1 : -1;
          Points.push_back({S - Rising * Hair, Lat});
          Close();
          Points.push_back({S + Rising * Hair, Lat});
          Changed = true;
        }
      }
      Points.push_back(Part[K]);
    }
    Close();
    // A ring cut in pieces: its last piece runs on into its first.
    if (Counts.size() - FirstPiece > 1 && (Rings || Closed)) {
      const size_t LastBegin = Points.size() - size_t(Counts.back());
      std::vector<TModelPoint> Joined(Points.begin() + qsizetype(LastBegin), Points.end());
      // Written closed, the last piece ends on the first piece's first point.
      const TModelPoint& First = Points[FirstBegin];
      if (Joined.back().X == First.X && Joined.back().Y == First.Y) Joined.pop_back();
      Points.resize(LastBegin);
      Points.insert(Points.begin() + qsizetype(FirstBegin), Joined.begin(), Joined.end());
      Counts.pop_back();
      Counts[FirstPiece] += int32_t(Joined.size());
    }
  }
  if (!Changed) return;
  Shape.Points = std::move(Points);
  Shape.PartCounts = std::move(Counts);
}

void TWorldMap::ProjectFigures(const TCoordinateTransformator* Transformator) {
  auto Convert = [Transformator](TWorldMapShape& Shape) {
    try {
      TFlatPoint* Points = nullptr;
      int32_t* Counts = nullptr;
      int32_t N = 0;
      Transformator->PolylineModelToFlat(Shape.Points.data(), Shape.PartCounts.data(),
                                         int32_t(Shape.PartCounts.size()), Points, Counts, N, kWorldMapPrecision);
      if (Shape.PartCounts.empty()) return;
      std::vector<TModelPoint> NewPoints(Points, Points + N);
      std::vector<int32_t> NewCounts(Counts, Counts + Shape.PartCounts.size());
      Shape.Points = std::move(NewPoints);
      Shape.PartCounts = std::move(NewCounts);
    } catch (...) {
      // The shape keeps the points it had.
    }
  };
  // The projection reduces λ − λ0 into ±180°, so it tears the world on the
  // meridian opposite the central one: the outlines are cut there first, so
  // none is drawn across the tear, and land past ±180° lies where the
  // projection puts it.
  const std::optional<double> Meridian = PreviewMeridian(Transformator);
  const auto ConvertAll = [&](std::vector<TWorldMapShape>& Shapes, bool Rings) {
    for (TWorldMapShape& S : Shapes) {
      if (Meridian) CutAtOppositeMeridian(S, *Meridian, Rings);
      Convert(S);
    }
  };
  ConvertAll(FData.NetSlave, false);
  ConvertAll(FData.NetMain, false);
  ConvertAll(FData.Continents, true);
  ConvertAll(FIndicatrices, true);
}

void TWorldMap::Draw(QPainter* Canvas, const TCoordinateTransformator* Transformator, bool ShowIndicatrices) {
  if (!Canvas || !Transformator) return;
  const TRect R = Transformator->DeviceRect();
  Canvas->fillRect(QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top), ToQColor(clWindow));
  const TGUID H = Transformator->CalcModelFlatHash();
  if (H != FHash) {
    // The hash is taken only once the figures are in: a damaged resource
    // fails every drawing instead of leaving an empty map behind.
    FHash = kStartHash;
    LoadFigures();
    ProjectFigures(Transformator);
    FHash = H;
  }
  QPen Pen = Canvas->pen();
  Pen.setStyle(Qt::SolidLine);
  auto DrawAll = [&](const std::vector<TWorldMapShape>& Shapes, TWorldMapDrawKind Kind, const int32_t* Types) {
    for (size_t I = 0; I < Shapes.size(); ++I) {
      try {
        if (Types) Canvas->setBrush(QBrush(ToQColor(ContinentColor(Types[I])), Qt::SolidPattern));
        DrawWorldMapShape(Canvas, Transformator, Shapes[I], Kind);
      } catch (...) {
        // The next shape is drawn.
      }
    }
  };
  Pen.setColor(ToQColor(clSilver));
  Canvas->setPen(Pen);
  DrawAll(FData.NetSlave, wmdPolyline, nullptr);
  Pen.setColor(ToQColor(clGray));
  Canvas->setPen(Pen);
  DrawAll(FData.NetMain, wmdPolyline, nullptr);
  DrawAll(FData.Continents, wmdFilled, FData.ContinentTypes.data());
  if (ShowIndicatrices) {
    Pen.setColor(ToQColor(clRed));
    Canvas->setPen(Pen);
    Canvas->setBrush(Qt::NoBrush);
    DrawAll(FIndicatrices, wmdOutline, nullptr);
  }
}

namespace {
std::unique_ptr<TWorldMap>& WorldMapInstance() {
  static std::unique_ptr<TWorldMap> Instance;
  return Instance;
}
}  // namespace

TWorldMap& GetWorldMap() {
  std::unique_ptr<TWorldMap>& Instance = WorldMapInstance();
  if (!Instance) Instance = std::make_unique<TWorldMap>();
  return *Instance;
}

void FreeWorldMap() { WorldMapInstance().reset(); }

// ---------------------------------------------------------------------------
// The preview of a projection

void TProjection::DrawPreview(QPainter* Canvas, const TCoordinateTransformator* Transformator,
                              bool ShowIndicatrices) {
  TProjectionTransformationStep Step(this);
  TProjectionTransformator Preview(Transformator);
  Preview.ProjectionStep = &Step;
  GetWorldMap().Draw(Canvas, &Preview, ShowIndicatrices);
}

}  // namespace tavex
