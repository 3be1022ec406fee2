#include "framework/triangulation/trn_elements.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

#include <sys/mman.h>

#include "core/geometry/bezier.h"
#include "core/geometry/distances.h"
#include "core/geometry/points.h"
#include "core/geometry/polylines.h"
#include "core/geometry/rects.h"
#include "framework/coordinates/transformator.h"
#include "platform/system/exception.h"
#include "framework/shapes/shape_points.h"
#include "framework/streams/stream_primitives.h"
#include "framework/triangulation/triangulation.h"

namespace tavex {

// ---------------------------------------------------------------------------
// The pool of network records: one free list per record size (nodes and
// triangles), blocks growing to 2 MiB. A rebuild frees the whole network and
// makes it again: while any triangulation lives, the blocks of a pool whose
// records are all gone stay and are carved again from the first, so the
// rebuild neither faults in fresh pages nor zeroes them. They go back to the
// system when the last record goes and no triangulation is left (so the
// memory leaves with the models).

namespace {

// The pools and their lock are destroyed after every other static object of
// the program (or of the plug-in module, at its unload), so a model held by
// a static still frees into them, and a module loaded again leaves none
// behind. Their owner is defined below, once the pool is.
std::mutex& PoolLock();

// The triangulations alive (counted through their element lists).
std::size_t PoolHolders = 0;

class TTrnRecordPool {
 public:
  // Records of Size bytes, each starting on an Align boundary (a power of two).
  TTrnRecordPool(std::size_t Size, std::size_t Align) : FSize((Size + Align - 1) & ~(Align - 1)), FAlign(Align) {}
  ~TTrnRecordPool() { FreeBlocks(); }
  std::size_t Size() const { return FSize; }
  void* Allocate() {
    std::lock_guard<std::mutex> lock(PoolLock());
    ++FLive;
    if (FFree) {
      void* p = FFree;
      FFree = *static_cast<void**>(p);
      return p;
    }
    if (FCur == FEnd) {
      if (FNextBlock < FBlocks.size()) {
        // A kept block, carved again front to back.
        Carve(FBlocks[FNextBlock++]);
      } else {
        // Carved front to back as records are made, so memory is touched
        // once. Blocks double from 64 KiB to 2 MiB; those of 2 MiB ask for
        // huge pages, which spares a big build a page fault every 4 KiB.
        const std::size_t bytes = FBlocks.empty() ? kFirstBlock : std::min(FBlocks.back().Bytes * 2, kHugeBlock);
        void* block = nullptr;
        if (bytes == kHugeBlock) {
          block = std::aligned_alloc(kHugeBlock, kHugeBlock);
#ifdef MADV_HUGEPAGE
          if (block) madvise(block, kHugeBlock, MADV_HUGEPAGE);
#endif
        } else {
          block = std::aligned_alloc(FAlign, bytes);
        }
        if (!block) {
          --FLive;
          throw std::bad_alloc();
        }
        try {
          FBlocks.push_back({block, bytes});
        } catch (...) {
          std::free(block);
          --FLive;
          throw;
        }
        FNextBlock = FBlocks.size();
        Carve(FBlocks.back());
      }
    }
    void* p = FCur;
    FCur += FSize;
    return p;
  }
  void Release(void* P) {
    std::lock_guard<std::mutex> lock(PoolLock());
    *static_cast<void**>(P) = FFree;
    FFree = P;
    if (--FLive == 0) Rewind();
  }
  // With the lock held: every record gone, the blocks kept or freed.
  void Rewind() {
    if (FLive != 0) return;
    FFree = nullptr;
    FCur = FEnd = nullptr;
    FNextBlock = 0;
    if (PoolHolders == 0) FreeBlocks();
  }

 private:
  struct TBlock {
    void* Data;
    std::size_t Bytes;
  };
  void Carve(const TBlock& B) {
    FCur = static_cast<char*>(B.Data);
    FEnd = FCur + (B.Bytes / FSize) * FSize;
  }
  void FreeBlocks() {
    for (const TBlock& b : FBlocks) std::free(b.Data);
    FBlocks.clear();
    FNextBlock = 0;
  }

  static constexpr std::size_t kFirstBlock = 64 * 1024, kHugeBlock = 2 * 1024 * 1024;
  std::size_t FSize;
  std::size_t FAlign;
  void* FFree = nullptr;
  char* FCur = nullptr;
  char* FEnd = nullptr;
  std::size_t FLive = 0;
  std::vector<TBlock> FBlocks;
  // The next kept block to carve after a rewind.
  std::size_t FNextBlock = 0;
};

struct TPoolsOwner {
  std::unique_ptr<std::mutex> Lock;
  std::unique_ptr<TTrnRecordPool> Nodes;
  std::unique_ptr<TTrnRecordPool> Triangles;
} gPoolsOwner __attribute__((init_priority(101)));

std::mutex& PoolLock() {
  static std::mutex* lock = [] {
    gPoolsOwner.Lock = std::make_unique<std::mutex>();
    return gPoolsOwner.Lock.get();
  }();
  return *lock;
}

TTrnRecordPool* NodePool() {
  static TTrnRecordPool* pool = [] {
    gPoolsOwner.Nodes = std::make_unique<TTrnRecordPool>(sizeof(TTrnNode), 64);
    return gPoolsOwner.Nodes.get();
  }();
  return pool;
}

TTrnRecordPool* TrianglePool() {
  // On a cache line each: the hot fields of a triangle then never straddle two.
  static TTrnRecordPool* pool = [] {
    gPoolsOwner.Triangles = std::make_unique<TTrnRecordPool>(sizeof(TTrnTriangle), 64);
    return gPoolsOwner.Triangles.get();
  }();
  return pool;
}

TTrnRecordPool* PoolFor(std::size_t Size) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer sees every record on its own.
  (void)Size;
  return nullptr;
#else
  if (Size == sizeof(TTrnNode)) return NodePool();
  if (Size == sizeof(TTrnTriangle)) return TrianglePool();
  return nullptr;
#endif
}

}  // namespace

void* TrnRecordAllocate(std::size_t Size) {
  if (TTrnRecordPool* pool = PoolFor(Size)) return pool->Allocate();
  return ::operator new(Size);
}

void TrnRecordRelease(void* P, std::size_t Size) {
  if (!P) return;
  if (TTrnRecordPool* pool = PoolFor(Size))
    pool->Release(P);
  else
    ::operator delete(P);
}

TTrnFigureList::TTrnFigureList(TFigureBase* AFigureBase) : TFigureList(AFigureBase) {
  std::lock_guard<std::mutex> lock(PoolLock());
  ++PoolHolders;
}

TTrnFigureList::~TTrnFigureList() {
  // The figures go after this body (in the base's destructor); the pools
  // free their blocks with the last record once no list is left.
  std::lock_guard<std::mutex> lock(PoolLock());
  if (--PoolHolders == 0) {
    NodePool()->Rewind();
    TrianglePool()->Rewind();
  }
}

TAVEX_DEFINE_ABSTRACT_FIGURE_CLASS(TTrnFigure, TFigure)
TAVEX_DEFINE_ABSTRACT_FIGURE_CLASS(TTrnSource, TTrnFigure)
TAVEX_DEFINE_FIGURE_CLASS(TTrnIntSource, TTrnSource)
TAVEX_DEFINE_FIGURE_CLASS(TTrnSglSource, TTrnSource)
TAVEX_DEFINE_FIGURE_CLASS(TTrnDblSource, TTrnSource)
TAVEX_DEFINE_ABSTRACT_FIGURE_CLASS(TTrnStruct, TTrnFigure)
TAVEX_DEFINE_FIGURE_CLASS(TTrnBreak, TTrnStruct)
TAVEX_DEFINE_FIGURE_CLASS(TTrnArea, TTrnStruct)
TAVEX_DEFINE_FIGURE_CLASS(TTrnFlip, TTrnFigure)
TAVEX_DEFINE_FIGURE_CLASS(TTrnModifier, TTrnFigure)
TAVEX_DEFINE_FIGURE_CLASS(TTrnNode, TTrnFigure)
TAVEX_DEFINE_FIGURE_CLASS(TTrnRib, TTrnFigure)
TAVEX_DEFINE_FIGURE_CLASS(TTrnTriangle, TTrnFigure)

namespace {

const QString kChangeFigure = QStringLiteral("Изменение координат фигуры");
const QString kChangePoint = QStringLiteral("Изменение координат точки фигуры");
const QString kChangeCount = QStringLiteral("Изменение числа точек в фигуре");
const QString kAddPoint = QStringLiteral("Добавление точки в фигуру");
const QString kDeletePoint = QStringLiteral("Удаление точки в фигуре");
const QString kTransform = QStringLiteral("Преобразование координат фигуры");
const QString kMoveAdjust = QStringLiteral("Перемещение точки настройки");
const QString kDeleteAdjust = QStringLiteral("Удаление точек настройки");
const QString kValidate = QStringLiteral("Удаление пустых точек и нулевых отрезков");

// An XOR polyline through the device points of Points (rubber bands).
void DrawBand(QPainter* Canvas, TCoordinateTransformator* Transformator, std::initializer_list<TModelPoint> Points) {
  if (!Canvas || !Transformator || Points.size() == 0) return;
  Canvas->save();
  Canvas->setCompositionMode(QPainter::RasterOp_NotDestination);
  Canvas->setPen(QPen(Qt::black, 1, Qt::SolidLine));
  QPolygon poly;
  for (const TModelPoint& p : Points) {
    const TPoint d = Transformator->PointModelToDevice(p);
    poly << QPoint(d.X, d.Y);
  }
  Canvas->drawPolyline(poly);
  Canvas->restore();
}

// Erases the band at PrevPos (every phase but the start) and draws the one
// at CurPos while moving.
template <class F>
void RubberBand(TMoveAdjustPointPhase Phase, QPainter* Canvas, TCoordinateTransformator* Transformator,
                const TModelPoint& PrevPos, const TModelPoint& CurPos, F&& Draw) {
  if (Phase == mppSimple || !Canvas || !Transformator) return;
  if (Phase != mppStart) Draw(PrevPos);
  if (Phase == mppMoving) Draw(CurPos);
}

// Steps of a growing line: the old last segment cut into equal pieces.
TDoublePoint3D Spread(const TDoublePoint3D& A, const TDoublePoint3D& B, double T) {
  return {A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T, A.Z + (B.Z - A.Z) * T};
}

void WriteModelPoint(QIODevice& S, const TModelPoint& P) {
  StreamWriteDouble(S, P.X);
  StreamWriteDouble(S, P.Y);
}
TModelPoint ReadModelPoint(QIODevice& S) {
  const double x = StreamReadDouble(S);
  return {x, StreamReadDouble(S)};
}
void Write3D(QIODevice& S, const TDoublePoint3D& P) {
  StreamWriteDouble(S, P.X);
  StreamWriteDouble(S, P.Y);
  StreamWriteDouble(S, P.Z);
}
TDoublePoint3D Read3D(QIODevice& S) {
  TDoublePoint3D p;
  p.X = StreamReadDouble(S);
  p.Y = StreamReadDouble(S);
  p.Z = StreamReadDouble(S);
  return p;
}

// Of the even, non-negative indices the vertices they address, unique and
// ascending.
std::vector<int32_t> MarkedVertices(std::span<const int32_t> Indices, int32_t Count) {
  std::vector<bool> marked(size_t(std::max(Count, 0)), false);
  for (int32_t i : Indices)
    if (i >= 0 && i % 2 == 0 && i / 2 < Count) marked[size_t(i / 2)] = true;
  std::vector<int32_t> r;
  for (int32_t k = 0; k < Count; ++k)
    if (marked[size_t(k)]) r.push_back(k);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Stored points

int32_t TrnRound(double Value) {
  const double r = std::nearbyint(Value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0))
    throw ETrnException(QStringLiteral("Значение %1 не может быть представлено целым числом").arg(Value));
  return int32_t(r);
}

TDoublePoint3D TrnReadPoint(const QByteArray& Data, int32_t Index, TTriangulationFormat Format) {
  const char* p = Data.constData() + qsizetype(Index) * TrnPointSize(Format);
  switch (Format) {
    case tfInteger: {
      int32_t v[3];
      std::memcpy(v, p, sizeof v);
      return {double(v[0]), double(v[1]), double(v[2])};
    }
    case tfSingle: {
      float v[3];
      std::memcpy(v, p, sizeof v);
      return {double(v[0]), double(v[1]), double(v[2])};
    }
    default: {
      double v[3];
      std::memcpy(v, p, sizeof v);
      return {v[0], v[1], v[2]};
    }
  }
}

void TrnWritePoint(QByteArray& Data, int32_t Index, TTriangulationFormat Format, const TDoublePoint3D& P) {
  char* p = Data.data() + qsizetype(Index) * TrnPointSize(Format);
  switch (Format) {
    case tfInteger: {
      // All three converted before anything is stored.
      const int32_t v[3] = {TrnRound(P.X), TrnRound(P.Y), TrnRound(P.Z)};
      std::memcpy(p, v, sizeof v);
      break;
    }
    case tfSingle: {
      const float v[3] = {float(P.X), float(P.Y), float(P.Z)};
      std::memcpy(p, v, sizeof v);
      break;
    }
    default: {
      const double v[3] = {P.X, P.Y, P.Z};
      std::memcpy(p, v, sizeof v);
      break;
    }
  }
}

// ---------------------------------------------------------------------------
// TTrnFigure

TTriangulation* TTrnFigure::Triangulation() const {
  TFigureSet* set = FigureSet();
  return set ? dynamic_cast<TTriangulation*>(set->FigureBase()) : nullptr;
}

void TTrnFigure::InvalidateTriangulation() {
  if (Index() < 0) return;
  if (TTriangulation* t = Triangulation()) t->Invalidate();
}

TTriangulationFormat TTrnFigure::Format() const {
  TTriangulation* t = Triangulation();
  if (!t) throw ETrnException(QStringLiteral("Элемент не принадлежит триангуляции: его точки недоступны"));
  return t->DataFormat();
}

void TTrnFigure::Assign(TFigure* Source) {
  auto* source = dynamic_cast<TTrnFigure*>(Source);
  if (!source || source->GetElementKind() != GetElementKind()) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Копирование параметров фигуры"));
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  source->SaveToStream(buffer);
  buffer.seek(0);
  LoadFromStream(buffer);
}

void TTrnFigure::WriteHeader(QIODevice& S) {
  StreamWriteVersion(S, 1);
  TFigure::SaveToStream(S);
}

uint32_t TTrnFigure::ReadHeader(QIODevice& S, const QString& Noun) {
  int32_t version = 0;
  StreamReadVersion(S, version, 1, Noun);
  return ReadStreamFlags(S);
}

int32_t TTrnFigure::ReadCount(QIODevice& S, int64_t ItemSize) {
  const int32_t n = StreamReadInteger(S);
  if (n < 0 || int64_t(n) * ItemSize > S.bytesAvailable())
    throw EReadError(QStringLiteral("Ошибка чтения из потока"));
  return n;
}

TTriangulation* TTrnFigureList::Triangulation() const { return dynamic_cast<TTriangulation*>(FigureBase()); }

void TTrnFigureList::AppendFigure(TFigure* Figure) {
  SetFigureEvents(Figure, this);
  SetFigureHeldByJournal(Figure, false);
  SetFigureIndex(Figure, GetCount());
  DoAdd(Figure);
  SelectionFigureEntered(Figure);
  for (int32_t i = 0, n = ViewCount(); i < n; ++i) View(i)->FigureAdded(Figure);
}

void TTrnInputList::ContentChanged(TFiguresChanges& Changes) {
  TTrnFigureList::ContentChanged(Changes);
  const bool structural = Changes.Contains(fctAdd) || Changes.Contains(fctDelete) ||
                          Changes.Contains(fctExchange) || Changes.Contains(fctMove);
  if (structural)
    if (TTriangulation* t = Triangulation()) t->Invalidate();
}

// ---------------------------------------------------------------------------
// TTrnSource

std::unique_ptr<TShapeFigure> TTrnSource::AsShape() { return TShapePointMZ::CreateNewZ(Position(), GetZ()); }

TModelRect TTrnSource::GetBounds() { return ModelRectOfPoint(Position()); }

double TTrnSource::DistanceTo(TModelPoint& Point, double InsideDistance) {
  (void)InsideDistance;
  return ModelDistance(Point, Position());
}

void TTrnSource::SetX(double Value) {
  Edit(QStringLiteral("Изменение координаты X исходной точки"), true, [&] { StoreX(Value); });
}
void TTrnSource::SetY(double Value) {
  Edit(QStringLiteral("Изменение координаты Y исходной точки"), true, [&] { StoreY(Value); });
}
void TTrnSource::SetZ(double Value) {
  Edit(QStringLiteral("Изменение координаты Z исходной точки"), false, [&] {
    StoreZ(Value);
    Changed({fctZ});
  });
}
void TTrnSource::SetPosition(const TModelPoint& Value) {
  Edit(QStringLiteral("Изменение координат исходной точки"), true, [&] {
    SetX(Value.X);
    SetY(Value.Y);
  });
}
void TTrnSource::SetPosition3D(const TDoublePoint3D& Value) {
  Edit(QStringLiteral("Изменение координат исходной точки"), true, [&] {
    SetX(Value.X);
    SetY(Value.Y);
    SetZ(Value.Z);
  });
}

void TTrnSource::TransformCoordinates(ICoordinateConvertor* Convertor) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, kTransform);
  SetPosition(Convertor->Convert(Position()));
}

TAdjustPoint TTrnSource::GetAdjustPoint(int32_t, TCoordinateTransformator*) { return {Position(), atMain, true}; }

void TTrnSource::MoveAdjustPoint(int32_t, TModelPoint& PrevPos, TModelPoint& CurPos, TMoveAdjustPointPhase Phase,
                                 QPainter* Canvas, TCoordinateTransformator* Transformator) {
  CheckNotReadOnly();
  RubberBand(Phase, Canvas, Transformator, PrevPos, CurPos, [&](const TModelPoint& At) {
    const TPoint d = Transformator->PointModelToDevice(At);
    Canvas->save();
    Canvas->setCompositionMode(QPainter::RasterOp_NotDestination);
    Canvas->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    Canvas->drawLine(d.X, d.Y - 4, d.X, d.Y + 4);
    Canvas->drawLine(d.X - 4, d.Y, d.X + 4, d.Y);
    Canvas->restore();
  });
  if (Phase != mppSimple && Phase != mppMoved) return;
  TUpdateBracket bracket(this, kMoveAdjust);
  SetPosition(CurPos);
}

void TTrnSource::SaveToStream(QIODevice& S) {
  WriteHeader(S);
  StreamWriteInteger(S, FId);
  StreamWriteBoolean(S, FWithoutZ);
  StreamWriteDouble(S, GetX());
  StreamWriteDouble(S, GetY());
  StreamWriteDouble(S, GetZ());
}

void TTrnSource::LoadFromStream(QIODevice& S) {
  CheckNotReadOnly();
  const uint32_t flags = ReadHeader(S, QStringLiteral("исходная точка"));
  const int32_t id = StreamReadInteger(S);
  const bool withoutZ = StreamReadBoolean(S);
  const TDoublePoint3D p = Read3D(S);
  TUpdateBracket bracket(this, kChangeFigure);
  ApplyStreamFlags(flags);
  FId = id;
  FWithoutZ = withoutZ;
  SetX(p.X);
  SetY(p.Y);
  SetZ(p.Z);
  InvalidateTriangulation();
}

// ---------------------------------------------------------------------------
// TTrnBreak

int32_t TTrnBreak::PointCount() const {
  TTriangulation* t = Triangulation();
  return t ? int32_t(FPoints.size() / TrnPointSize(t->DataFormat())) : 0;
}

void TTrnBreak::ResizePoints(int32_t Count) {
  const qsizetype old = FPoints.size();
  FPoints.resize(qsizetype(Count) * PointSize());
  if (FPoints.size() > old) std::memset(FPoints.data() + old, 0, size_t(FPoints.size() - old));
}

void TTrnBreak::SetPointCount(int32_t Value) {
  Value = std::max(Value, 2);
  if (Value == PointCount()) return;
  Edit(kChangeCount, true, [&] { ResizePoints(Value); });
}

TModelPoint TTrnBreak::GetPoint(int32_t Index) const {
  const TDoublePoint3D p = GetPoint3D(Index);
  return {p.X, p.Y};
}
TDoublePoint3D TTrnBreak::GetPoint3D(int32_t Index) const { return TrnReadPoint(FPoints, Index, Format()); }

void TTrnBreak::SetPoint(int32_t Index, const TModelPoint& P) {
  const TDoublePoint3D old = GetPoint3D(Index);
  SetPoint3D(Index, {P.X, P.Y, old.Z});
}
void TTrnBreak::SetPoint3D(int32_t Index, const TDoublePoint3D& P) {
  const TTriangulationFormat f = Format();
  Edit(kChangePoint, true, [&] { TrnWritePoint(FPoints, Index, f, P); });
}

TTrnIntPoint TTrnBreak::IntPoints(int32_t Index) const {
  Triangulation()->RequireIntegerFormat();
  TTrnIntPoint r;
  std::memcpy(&r, FPoints.constData() + qsizetype(Index) * 12, 12);
  return r;
}
TTrnSglPoint TTrnBreak::SglPoints(int32_t Index) const {
  Triangulation()->RequireSingleFormat();
  TTrnSglPoint r;
  std::memcpy(&r, FPoints.constData() + qsizetype(Index) * 12, 12);
  return r;
}
TDoublePoint3D TTrnBreak::DblPoints(int32_t Index) const {
  Triangulation()->RequireDoubleFormat();
  return TrnReadPoint(FPoints, Index, tfDouble);
}

void TTrnBreak::InsertPoint(int32_t PointIndex, const TModelPoint& Point) {
  const int32_t size = PointSize();
  Edit(kAddPoint, true, [&] {
    const int32_t n = PointCount();
    ResizePoints(n + 1);
    char* d = FPoints.data();
    std::memmove(d + qsizetype(PointIndex + 1) * size, d + qsizetype(PointIndex) * size,
                 size_t(n - PointIndex) * size_t(size));
    if (PointIndex == n) std::memset(d + qsizetype(PointIndex) * size, 0, size_t(size));
    SetPoint(PointIndex, Point);
  });
}

void TTrnBreak::DeletePoint(int32_t PointIndex) {
  const int32_t n = PointCount();
  if (PointIndex < 0 || PointIndex >= n) return;
  const int32_t size = PointSize();
  Edit(kDeletePoint, true, [&] {
    char* d = FPoints.data();
    std::memmove(d + qsizetype(PointIndex) * size, d + qsizetype(PointIndex + 1) * size,
                 size_t(n - PointIndex - 1) * size_t(size));
    ResizePoints(std::max(n - 1, 2));
  });
}

void TTrnBreak::SpreadNewPoints(int32_t OldCount, int32_t NewCount) {
  const TTriangulationFormat f = Format();
  const TDoublePoint3D last = TrnReadPoint(FPoints, OldCount - 1, f);
  const TDoublePoint3D from = TrnReadPoint(FPoints, OldCount - 2, f);
  TrnWritePoint(FPoints, NewCount - 1, f, last);
  for (int32_t q = OldCount - 1; q <= NewCount - 2; ++q)
    TrnWritePoint(FPoints, q, f, Spread(from, last, double(q - OldCount + 2) / double(NewCount - OldCount + 1)));
}

void TTrnBreak::SetNewPointCount(int32_t Value) {
  const int32_t p = PointCount();
  if (Value == p) return;
  Edit(kChangeCount, true, [&] {
    SetPointCount(Value);
    const int32_t v = PointCount();
    if (v > p && p > 1) SpreadNewPoints(p, v);
  });
}

void TTrnBreak::GetAllPoints(TModelPoint* LinePoints, double* Zs) const {
  const int32_t n = PointCount();
  for (int32_t i = 0; i < n; ++i) {
    const TDoublePoint3D p = GetPoint3D(i);
    if (LinePoints) LinePoints[i] = {p.X, p.Y};
    if (Zs) Zs[i] = p.Z;
  }
}

void TTrnBreak::SetAllPoints(int32_t APointNumber, std::span<const TModelPoint> LinePoints,
                             std::span<const double> Zs) {
  const int32_t n = std::max(APointNumber, 2);
  if (LinePoints.size() < size_t(n) || (!Zs.empty() && Zs.size() < size_t(n)))
    throw ETrnException(QStringLiteral("Для структурной линии из %1 точек передано %2 точек")
                            .arg(n)
                            .arg(Zs.empty() ? LinePoints.size() : std::min(LinePoints.size(), Zs.size())));
  const TTriangulationFormat f = Format();
  Edit(kChangeFigure, true, [&] {
    SetPointCount(n);
    for (int32_t i = 0; i < n; ++i)
      TrnWritePoint(FPoints, i, f, {LinePoints[size_t(i)].X, LinePoints[size_t(i)].Y, Zs.empty() ? 0 : Zs[size_t(i)]});
  });
}

void TTrnBreak::SetAllPoints(std::span<const TDoublePoint3D> Points) {
  const TTriangulationFormat f = Format();
  Edit(kChangeFigure, true, [&] {
    SetPointCount(int32_t(Points.size()));
    for (size_t i = 0; i < Points.size(); ++i) TrnWritePoint(FPoints, int32_t(i), f, Points[i]);
  });
}

void TTrnBreak::Validate() {
  const int32_t size = PointSize();
  TUpdateBracket bracket(this, kValidate);
  for (int32_t i = PointCount() - 2; i >= 0; --i) {
    if (!SameModelPoints(GetPoint(i + 1), GetPoint(i))) continue;
    CheckNotReadOnly();
    FPoints.remove(qsizetype(i) * size, size);
  }
}

bool TTrnBreak::IsClosed() const {
  const int32_t n = PointCount();
  if (n <= 2) return false;
  const TDoublePoint3D a = GetPoint3D(0), b = GetPoint3D(n - 1);
  return SameValue(a.X, b.X) && SameValue(a.Y, b.Y) && SameValue(a.Z, b.Z);
}

void TTrnBreak::SetOption(uint8_t Mask, bool Value, const QString& Caption) {
  if (bool(FOptions & Mask) == Value) return;
  Edit(Caption, false, [&] { FOptions = Value ? uint8_t(FOptions | Mask) : uint8_t(FOptions & ~Mask); });
}

std::unique_ptr<TShapeFigure> TTrnBreak::AsShape() {
  const int32_t n = PointCount();
  TModelPointDynArray pts(static_cast<size_t>(n));
  TDoubleDynArray zs(static_cast<size_t>(n));
  GetAllPoints(pts.data(), zs.data());
  return TShapePolylineMZ::CreateNewZ(pts, zs);
}

TModelRect TTrnBreak::GetBounds() {
  if (!IsCacheValid(kCacheBounds)) {
    const int32_t n = PointCount();
    TModelPointDynArray pts(static_cast<size_t>(n));
    GetAllPoints(pts.data(), nullptr);
    FBounds = PointsBounds(pts.data(), n);
    ValidateCache(kCacheBounds);
  }
  return FBounds;
}

double TTrnBreak::DistanceTo(TModelPoint& Point, double) {
  const int32_t n = PointCount();
  TModelPointDynArray pts(static_cast<size_t>(n));
  GetAllPoints(pts.data(), nullptr);
  return DistanceToPolyline(Point, pts.data(), n, true);
}

void TTrnBreak::TransformCoordinates(ICoordinateConvertor* Convertor) {
  Edit(kTransform, true, [&] {
    for (int32_t i = 0; i < PointCount(); ++i) SetPoint(i, Convertor->Convert(GetPoint(i)));
  });
}

int32_t TTrnBreak::GetAdjustPointCount() {
  const int32_t n = PointCount();
  return ReadOnly() || n == 0 ? 0 : 2 * n - 1;
}

TAdjustPoint TTrnBreak::GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator*) {
  const int32_t k = AdjustPointIndex / 2;
  if (AdjustPointIndex % 2 == 0) return {GetPoint(k), atMain, true};
  const TModelPoint a = GetPoint(k), b = GetPoint(k + 1);
  return {{(a.X + b.X) / 2, (a.Y + b.Y) / 2}, atNew, false};
}

void TTrnBreak::MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                                TMoveAdjustPointPhase Phase, QPainter* Canvas,
                                TCoordinateTransformator* Transformator) {
  const int32_t n = PointCount();
  if (AdjustPointIndex < 0 || AdjustPointIndex >= 2 * n - 1) return;
  CheckNotReadOnly();
  const int32_t k = AdjustPointIndex / 2;
  const bool vertex = AdjustPointIndex % 2 == 0;
  RubberBand(Phase, Canvas, Transformator, PrevPos, CurPos, [&](const TModelPoint& At) {
    if (vertex) {
      if (k > 0 && k + 1 < n)
        DrawBand(Canvas, Transformator, {GetPoint(k - 1), At, GetPoint(k + 1)});
      else if (k > 0)
        DrawBand(Canvas, Transformator, {GetPoint(k - 1), At});
      else if (k + 1 < n)
        DrawBand(Canvas, Transformator, {At, GetPoint(k + 1)});
    } else {
      DrawBand(Canvas, Transformator, {GetPoint(k), At, GetPoint(k + 1)});
    }
  });
  if (Phase != mppSimple && Phase != mppMoved) return;
  TUpdateBracket bracket(this, kMoveAdjust);
  if (vertex)
    SetPoint(k, CurPos);
  else
    InsertPoint(k + 1, CurPos);
}

bool TTrnBreak::DeleteAdjustPoints(std::span<const int32_t> AdjustPointIndices) {
  CheckNotReadOnly();
  const std::vector<int32_t> marked = MarkedVertices(AdjustPointIndices, PointCount());
  if (marked.empty()) return false;
  TUpdateBracket bracket(this, kDeleteAdjust);
  for (auto it = marked.rbegin(); it != marked.rend(); ++it) DeletePoint(*it);
  return true;
}

void TTrnBreak::SaveToStream(QIODevice& S) {
  WriteHeader(S);
  StreamWriteInteger(S, FId);
  StreamWriteByte(S, FOptions);
  const int32_t n = PointCount();
  StreamWriteInteger(S, n);
  for (int32_t i = 0; i < n; ++i) Write3D(S, GetPoint3D(i));
}

void TTrnBreak::LoadFromStream(QIODevice& S) {
  CheckNotReadOnly();
  const uint32_t flags = ReadHeader(S, QStringLiteral("структурная линия"));
  const int32_t id = StreamReadInteger(S);
  const uint8_t options = StreamReadByte(S);
  const int32_t n = ReadCount(S, 24);
  std::vector<TDoublePoint3D> pts(static_cast<size_t>(n));
  for (auto& p : pts) p = Read3D(S);
  Edit(kChangeFigure, true, [&] {
    ApplyStreamFlags(flags);
    FId = id;
    FOptions = options;
    SetPointCount(n);
    for (int32_t i = 0; i < n; ++i) SetPoint3D(i, pts[size_t(i)]);
  });
}

// ---------------------------------------------------------------------------
// TTrnArea

TTrnArea::TTrnArea(IFigureEvents* AEvents) : TTrnStruct(AEvents) {}
TTrnArea::~TTrnArea() = default;

bool TTrnArea::HasHeights() const {
  switch (Kind()) {
    case takRegionZ:
    case takRegionComZ:
    case takBoundaryZ:
    case takBoundaryComZ:
    case takHoleZ:
    case takHoleComZ:
    case takEqualZ:
      return true;
    default:
      return false;
  }
}

void TTrnArea::SetOption(uint8_t Mask, bool Value, const QString& Caption) {
  if (bool(FOptions & Mask) == Value) return;
  Edit(Caption, false, [&] { FOptions = Value ? uint8_t(FOptions | Mask) : uint8_t(FOptions & ~Mask); });
}

void TTrnArea::SetKind(TTrnAreaKind Value) {
  if (Kind() == Value) return;
  Edit(QStringLiteral("Изменение типа региона"), false,
       [&] { FOptions = uint8_t((FOptions & ~kKindMask) | (Value & kKindMask)); });
}

void TTrnArea::CheckPart(int32_t PartIndex) const {
  if (PartIndex < 0 || PartIndex >= PartNumber()) throw Exception(QStringLiteral("Недопустимый номер контура"));
}

void TTrnArea::SetPartNumber(int32_t Value) {
  Value = std::max(Value, 1);
  if (Value == PartNumber()) return;
  Edit(QStringLiteral("Изменение числа контуров фигуры"), true, [&] {
    FPoints.resize(size_t(Value));
    InvalidateCache(kCachePointCount);
  });
}

int32_t TTrnArea::PointNumber() const {
  TTriangulation* t = Triangulation();
  if (!t) return 0;
  const int32_t size = TrnPointSize(t->DataFormat());
  int32_t n = 0;
  for (const QByteArray& part : FPoints) n += int32_t(part.size() / size);
  return n;
}

int32_t TTrnArea::GetPartPointCount(int32_t PartIndex) const {
  CheckPart(PartIndex);
  return int32_t(FPoints[size_t(PartIndex)].size() / PointSize());
}

void TTrnArea::SetPartPointCount(int32_t PartIndex, int32_t Value) { DoSetPartPointCount(PartIndex, Value, nullptr); }

void TTrnArea::DoSetPartPointCount(int32_t PartIndex, int32_t Value, const QByteArray* Before) {
  CheckPart(PartIndex);
  Value = std::max(Value, 0);
  const int32_t old = GetPartPointCount(PartIndex);
  if (Value == old) return;
  const int32_t size = PointSize();
  Edit(kChangeCount, true, [&] {
    if (TUndoManager* m = GetUndoManager(); m && TUndoManager::Enabled(m)) {
      auto* rec = new TTrnArea_SetPartCounts_UndoRec;
      rec->PartCount = Before ? int32_t(Before->size() / size) : old;
      rec->PartIndex = PartIndex;
      rec->PartPoints = Before ? *Before : FPoints[size_t(PartIndex)];
      TUndoManager::RememberObject(m, rec, [this](TObject* R) { UndoSetPartCounts(R); }, true, QString());
    }
    QByteArray& part = FPoints[size_t(PartIndex)];
    const qsizetype was = part.size();
    part.resize(qsizetype(Value) * size);
    if (part.size() > was) std::memset(part.data() + was, 0, size_t(part.size() - was));
    InvalidateCache(kCachePointCount);
    if (HasHeights()) Changed({fctZ});
  });
}

void TTrnArea::UndoSetPartCounts(TObject* Record) {
  std::unique_ptr<TTrnArea_SetPartCounts_UndoRec> rec(static_cast<TTrnArea_SetPartCounts_UndoRec*>(Record));
  SetPartPointCount(rec->PartIndex, rec->PartCount);
  FPoints[size_t(rec->PartIndex)] = rec->PartPoints;
  InvalidateCache(kCacheBounds);
  Changed({fctXY});
  InvalidateTriangulation();
}

void TTrnArea::DeletePart(int32_t PartIndex) {
  CheckPart(PartIndex);
  CheckNotReadOnly();
  if (PartNumber() <= 1) return;
  Edit(QStringLiteral("Удаление контура фигуры"), true, [&] {
    if (TUndoManager* m = GetUndoManager(); m && TUndoManager::Enabled(m)) {
      auto* rec = new TTrnArea_DeletePart_UndoRec;
      rec->PartIndex = PartIndex;
      rec->PartPoints = FPoints[size_t(PartIndex)];
      TUndoManager::RememberObject(m, rec, [this](TObject* R) { UndoDeletePart(R); }, true, QString());
    }
    FPoints.erase(FPoints.begin() + PartIndex);
    InvalidateCache(kCachePointCount);
  });
}

void TTrnArea::UndoDeletePart(TObject* Record) {
  std::unique_ptr<TTrnArea_DeletePart_UndoRec> rec(static_cast<TTrnArea_DeletePart_UndoRec*>(Record));
  const int32_t p = std::clamp(rec->PartIndex, 0, PartNumber());
  FPoints.insert(FPoints.begin() + p, rec->PartPoints);
  InvalidateCache(kCachePointCount);
  InvalidateCache(kCacheBounds);
  Changed({fctXY});
  InvalidateTriangulation();
}

TModelPoint TTrnArea::GetPoint(int32_t PartIndex, int32_t Index) const {
  const TDoublePoint3D p = GetPoint3D(PartIndex, Index);
  return {p.X, p.Y};
}
TDoublePoint3D TTrnArea::GetPoint3D(int32_t PartIndex, int32_t Index) const {
  return TrnReadPoint(FPoints[size_t(PartIndex)], Index, Format());
}
void TTrnArea::SetPoint(int32_t PartIndex, int32_t Index, const TModelPoint& P) {
  const TDoublePoint3D old = GetPoint3D(PartIndex, Index);
  SetPoint3D(PartIndex, Index, {P.X, P.Y, old.Z});
}
void TTrnArea::SetPoint3D(int32_t PartIndex, int32_t Index, const TDoublePoint3D& P) {
  const TTriangulationFormat f = Format();
  Edit(kChangePoint, true, [&] { TrnWritePoint(FPoints[size_t(PartIndex)], Index, f, P); });
}

TTrnIntPoint TTrnArea::IntPoints(int32_t PartIndex, int32_t Index) const {
  Triangulation()->RequireIntegerFormat();
  TTrnIntPoint r;
  std::memcpy(&r, FPoints[size_t(PartIndex)].constData() + qsizetype(Index) * 12, 12);
  return r;
}
TTrnSglPoint TTrnArea::SglPoints(int32_t PartIndex, int32_t Index) const {
  Triangulation()->RequireSingleFormat();
  TTrnSglPoint r;
  std::memcpy(&r, FPoints[size_t(PartIndex)].constData() + qsizetype(Index) * 12, 12);
  return r;
}
TDoublePoint3D TTrnArea::DblPoints(int32_t PartIndex, int32_t Index) const {
  Triangulation()->RequireDoubleFormat();
  return TrnReadPoint(FPoints[size_t(PartIndex)], Index, tfDouble);
}

void TTrnArea::InsertPoint(int32_t PartIndex, int32_t PointIndex, const TModelPoint& Point) {
  CheckNotReadOnly();
  const int32_t size = PointSize();
  Edit(kAddPoint, true, [&] {
    if (PartIndex < 0) {
      if (PartNumber() == 0) SetPartNumber(1);
      PartIndex = PartNumber() - 1;
    }
    const int32_t n = GetPartPointCount(PartIndex);
    if (PointIndex < 0 || PointIndex > n) PointIndex = n;
    SetPartPointCount(PartIndex, n + 1);
    char* d = FPoints[size_t(PartIndex)].data();
    std::memmove(d + qsizetype(PointIndex + 1) * size, d + qsizetype(PointIndex) * size,
                 size_t(n - PointIndex) * size_t(size));
    if (PointIndex == n) std::memset(d + qsizetype(PointIndex) * size, 0, size_t(size));
    SetPoint(PartIndex, PointIndex, Point);
  });
}

void TTrnArea::DeletePoint(int32_t PartIndex, int32_t PointIndex) {
  if (PartIndex < 0 || PartIndex >= PartNumber()) return;
  const int32_t n = GetPartPointCount(PartIndex);
  if (PointIndex < 0 || PointIndex >= n) return;
  const int32_t size = PointSize();
  Edit(kDeletePoint, true, [&] {
    const QByteArray before = FPoints[size_t(PartIndex)];
    char* d = FPoints[size_t(PartIndex)].data();
    std::memmove(d + qsizetype(PointIndex) * size, d + qsizetype(PointIndex + 1) * size,
                 size_t(n - PointIndex - 1) * size_t(size));
    DoSetPartPointCount(PartIndex, n - 1, &before);
  });
}

void TTrnArea::SetNewPointCount(int32_t PartIndex, int32_t Value) {
  const int32_t p = GetPartPointCount(PartIndex);
  if (Value == p) return;
  Edit(kChangeCount, true, [&] {
    SetPartPointCount(PartIndex, Value);
    const int32_t v = GetPartPointCount(PartIndex);
    if (v > p && p > 1) {
      const TTriangulationFormat f = Format();
      QByteArray& part = FPoints[size_t(PartIndex)];
      const TDoublePoint3D last = TrnReadPoint(part, p - 1, f);
      const TDoublePoint3D from = TrnReadPoint(part, p - 2, f);
      TrnWritePoint(part, v - 1, f, last);
      for (int32_t q = p - 1; q <= v - 2; ++q)
        TrnWritePoint(part, q, f, Spread(from, last, double(q - p + 2) / double(v - p + 1)));
    }
  });
}

void TTrnArea::SetNewPartNumber(int32_t Value, double RectangleSize) {
  const int32_t a = PartNumber();
  if (Value <= a) return;
  CheckNotReadOnly();
  Edit(QStringLiteral("Изменение числа контуров фигуры"), true, [&] {
    // The mean height of the old vertices; none at all gives height 0.
    double sum = 0;
    int32_t count = 0;
    for (int32_t p = 0; p < a; ++p)
      for (int32_t i = 0; i < GetPartPointCount(p); ++i) {
        sum += GetPoint3D(p, i).Z;
        ++count;
      }
    const double h = count > 0 ? sum / count : 0;
    SetPartNumber(Value);
    if (a == 0) return;
    for (int32_t q = a; q < Value; ++q) {
      InvalidateCache(kCacheBounds);
      const TModelRect b = GetBounds();
      const double x0 = b.Xmax + (q - a - 1.0 / 3) * RectangleSize;
      const double y0 = b.Ymin + (a - q + 1.0 / 3) * RectangleSize;
      const double x1 = x0 + RectangleSize, y1 = y0 - RectangleSize;
      SetPartPointCount(q, 4);
      SetPoint3D(q, 0, {x0, y0, h});
      SetPoint3D(q, 1, {x1, y0, h});
      SetPoint3D(q, 2, {x1, y1, h});
      SetPoint3D(q, 3, {x0, y1, h});
    }
  });
}

void TTrnArea::PlainIndexToIndices(int32_t PointPlainIndex, int32_t& PartIndex, int32_t& PointIndex) const {
  PartIndex = -1;
  PointIndex = -1;
  if (PointPlainIndex < 0) return;
  for (int32_t p = 0; p < PartNumber(); ++p) {
    const int32_t n = GetPartPointCount(p);
    if (PointPlainIndex < n) {
      PartIndex = p;
      PointIndex = PointPlainIndex;
      return;
    }
    PointPlainIndex -= n;
  }
}

int32_t TTrnArea::IndicesToPlainIndex(int32_t PartIndex, int32_t PointIndex) const {
  for (int32_t p = 0; p < PartIndex && p < PartNumber(); ++p) PointIndex += GetPartPointCount(p);
  return PointIndex;
}

void TTrnArea::GetAllPoints(TModelPoint* AreaPoints, int32_t* AreaPartCounts, double* Zs) const {
  int32_t k = 0;
  for (int32_t p = 0; p < PartNumber(); ++p) {
    const int32_t n = GetPartPointCount(p);
    if (AreaPartCounts) AreaPartCounts[p] = n;
    for (int32_t i = 0; i < n; ++i, ++k) {
      const TDoublePoint3D v = GetPoint3D(p, i);
      if (AreaPoints) AreaPoints[k] = {v.X, v.Y};
      if (Zs) Zs[k] = v.Z;
    }
  }
}

void TTrnArea::SetAllPoints(std::span<const TModelPoint> AreaPoints, std::span<const int32_t> AreaPartCounts,
                            std::span<const double> Zs) {
  CheckNotReadOnly();
  const int32_t parts = PartNumber();
  if (AreaPartCounts.size() < size_t(parts))
    throw ETrnException(QStringLiteral("Для региона из %1 контуров передано %2 чисел точек").arg(parts).arg(AreaPartCounts.size()));
  int64_t total = 0;
  for (int32_t p = 0; p < parts; ++p) total += std::max(AreaPartCounts[size_t(p)], 0);
  if (int64_t(AreaPoints.size()) < total || (!Zs.empty() && int64_t(Zs.size()) < total))
    throw ETrnException(QStringLiteral("Для региона из %1 точек передано меньше точек").arg(total));
  const TTriangulationFormat f = Format();
  Edit(kChangeFigure, true, [&] {
    size_t k = 0;
    for (int32_t p = 0; p < parts; ++p) {
      const int32_t n = std::max(AreaPartCounts[size_t(p)], 0);
      SetPartPointCount(p, n);
      for (int32_t i = 0; i < n; ++i, ++k)
        TrnWritePoint(FPoints[size_t(p)], i, f, {AreaPoints[k].X, AreaPoints[k].Y, Zs.empty() ? 0 : Zs[k]});
    }
  });
}

void TTrnArea::Validate() {
  const int32_t size = PointSize();
  TUpdateBracket bracket(this, kValidate);
  for (int32_t p = PartNumber() - 1; p >= 0; --p)
    for (int32_t n = GetPartPointCount(p) - 2; n >= 0; --n) {
      if (!SameModelPoints(GetPoint(p, n + 1), GetPoint(p, n))) continue;
      CheckNotReadOnly();
      FPoints[size_t(p)].remove(qsizetype(n) * size, size);
      InvalidateCache(kCachePointCount);
    }
}

void TTrnArea::CalcSquares(double& ASquare, double& ASpaceSquare) {
  ASquare = 0;
  ASpaceSquare = 0;
  TTriangulation* t = Triangulation();
  if (!t) return;
  TTriangleSet* triangles = t->Triangles();
  for (int32_t i = 0; i < triangles->Count(); ++i) {
    TTrnTriangle* tr = triangles->GetItem(i);
    if (tr->Kind() != trkNormal && tr->Kind() != trkEqualZ) continue;
    bool listed = false;
    for (int32_t a = 0; a < tr->AreaCount() && !listed; ++a) listed = tr->GetArea(a) == this;
    if (!listed) continue;
    ASquare += tr->Square();
    ASpaceSquare += tr->SpaceSquare(1);
  }
}

std::vector<TTrnRib*>& TTrnArea::EnsureRibs() {
  if (!FRibs) FRibs = std::make_unique<std::vector<TTrnRib*>>();
  return *FRibs;
}

void TTrnArea::UpdateRibBounds() {
  if (!FRibs || FRibs->empty()) {
    FBounds = {0, 0, 0, 0};
    return;
  }
  FBounds = {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
             std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
  for (TTrnRib* r : *FRibs)
    for (TTrnNode* n : r->P) {
      FBounds.Left = std::min(FBounds.Left, n->FX);
      FBounds.Top = std::min(FBounds.Top, n->FY);
      FBounds.Right = std::max(FBounds.Right, n->FX);
      FBounds.Bottom = std::max(FBounds.Bottom, n->FY);
    }
}

bool TTrnArea::IsPointInside(int64_t X3, int64_t Y3) const {
  if (3 * int64_t(FBounds.Left) > X3 || 3 * int64_t(FBounds.Right) < X3 || 3 * int64_t(FBounds.Top) > Y3 ||
      3 * int64_t(FBounds.Bottom) < Y3)
    return false;
  if (!FRibs) return false;
  int32_t count = 0;
  for (TTrnRib* r : *FRibs) {
    const TTrnNode* a = r->P[0];
    const TTrnNode* b = r->P[1];
    if (a->FY == b->FY) continue;
    const bool aBelow = 3 * int64_t(a->FY) < Y3, bBelow = 3 * int64_t(b->FY) < Y3;
    if (aBelow == bBelow) continue;
    // The products span up to 98 bits when the rib and the point cover the
    // whole coordinate range.
    const __int128 dy = int64_t(a->FY) - int64_t(b->FY);
    const __int128 lhs = (__int128(X3) - 3 * __int128(a->FX)) * (dy < 0 ? -dy : dy);
    const __int128 rhs = (__int128(b->FX) - a->FX) * (3 * __int128(a->FY) - Y3) * (dy > 0 ? 1 : -1);
    if (lhs > rhs) ++count;
  }
  return count % 2 == 1;
}

std::unique_ptr<TShapeFigure> TTrnArea::AsShape() {
  TModelPointDynMatrix pts(static_cast<size_t>(PartNumber()));
  TDoubleDynMatrix zs(static_cast<size_t>(PartNumber()));
  for (int32_t p = 0; p < PartNumber(); ++p)
    for (int32_t i = 0; i < GetPartPointCount(p); ++i) {
      const TDoublePoint3D v = GetPoint3D(p, i);
      pts[size_t(p)].push_back({v.X, v.Y});
      zs[size_t(p)].push_back(v.Z);
    }
  return TShapePolygonMZ::CreateNewZ(pts, zs);
}

TModelRect TTrnArea::GetBounds() {
  if (!IsCacheValid(kCacheBounds)) {
    TModelRect r = EmptyModelRect;
    for (int32_t p = 0; p < PartNumber(); ++p)
      for (int32_t i = 0; i < GetPartPointCount(p); ++i) r = IncludePointInModelRect(r, GetPoint(p, i));
    FBoundsRect = r;
    ValidateCache(kCacheBounds);
  }
  return FBoundsRect;
}

double TTrnArea::DistanceTo(TModelPoint& Point, double InsideDistance) {
  const int32_t n = PointNumber();
  TModelPointDynArray pts(static_cast<size_t>(n));
  TIntegerDynArray parts(static_cast<size_t>(PartNumber()));
  GetAllPoints(pts.data(), parts.data(), nullptr);
  return DistanceToPolygonParts(Point, pts.data(), parts.data(), PartNumber(), InsideDistance);
}

void TTrnArea::TransformCoordinates(ICoordinateConvertor* Convertor) {
  Edit(kTransform, true, [&] {
    for (int32_t p = 0; p < PartNumber(); ++p)
      for (int32_t i = 0; i < GetPartPointCount(p); ++i) SetPoint(p, i, Convertor->Convert(GetPoint(p, i)));
  });
}

int32_t TTrnArea::GetAdjustPointCount() { return ReadOnly() ? 0 : 2 * PointNumber(); }

bool TTrnArea::AdjustIndexToPart(int32_t AdjustIndex, int32_t& PartIndex, int32_t& Local) const {
  if (AdjustIndex < 0) return false;
  for (int32_t p = 0; p < PartNumber(); ++p) {
    const int32_t n = 2 * GetPartPointCount(p);
    if (AdjustIndex < n) {
      PartIndex = p;
      Local = AdjustIndex;
      return true;
    }
    AdjustIndex -= n;
  }
  return false;
}

TAdjustPoint TTrnArea::GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator*) {
  int32_t p = 0, local = 0;
  if (!AdjustIndexToPart(AdjustPointIndex, p, local)) return {{0, 0}, atHidden, false};
  const int32_t n = GetPartPointCount(p);
  const int32_t k = local / 2;
  if (local % 2 == 0) return {GetPoint(p, k), atMain, true};
  if (n == 1) return {GetPoint(p, 0), atHidden, false};
  const TModelPoint a = GetPoint(p, k), b = GetPoint(p, (k + 1) % n);
  return {{(a.X + b.X) / 2, (a.Y + b.Y) / 2}, atNew, false};
}

void TTrnArea::MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                               TMoveAdjustPointPhase Phase, QPainter* Canvas, TCoordinateTransformator* Transformator) {
  int32_t p = 0, local = 0;
  if (!AdjustIndexToPart(AdjustPointIndex, p, local)) return;
  CheckNotReadOnly();
  const int32_t n = GetPartPointCount(p);
  const int32_t k = local / 2;
  const bool vertex = local % 2 == 0;
  RubberBand(Phase, Canvas, Transformator, PrevPos, CurPos, [&](const TModelPoint& At) {
    if (vertex)
      DrawBand(Canvas, Transformator, {GetPoint(p, (k - 1 + n) % n), At, GetPoint(p, (k + 1) % n)});
    else
      DrawBand(Canvas, Transformator, {GetPoint(p, k), At, GetPoint(p, (k + 1) % n)});
  });
  if (Phase != mppSimple && Phase != mppMoved) return;
  TUpdateBracket bracket(this, kMoveAdjust);
  if (vertex)
    SetPoint(p, k, CurPos);
  else
    InsertPoint(p, k + 1, CurPos);
}

bool TTrnArea::DeleteAdjustPoints(std::span<const int32_t> AdjustPointIndices) {
  CheckNotReadOnly();
  std::vector<std::vector<int32_t>> marked(static_cast<size_t>(PartNumber()));
  const int32_t total = 2 * PointNumber();
  for (int32_t i : AdjustPointIndices) {
    int32_t p = 0, local = 0;
    if (i < 0 || i % 2 != 0 || i >= total || !AdjustIndexToPart(i, p, local)) continue;
    marked[size_t(p)].push_back(local / 2);
  }
  bool deleted = false;
  TUpdateBracket bracket(this, kDeleteAdjust);
  for (int32_t p = PartNumber() - 1; p >= 0; --p) {
    std::vector<int32_t>& m = marked[size_t(p)];
    std::sort(m.begin(), m.end());
    m.erase(std::unique(m.begin(), m.end()), m.end());
    for (auto it = m.rbegin(); it != m.rend(); ++it) {
      DeletePoint(p, *it);
      deleted = true;
    }
    if (GetPartPointCount(p) <= 2 && PartNumber() > 1) {
      DeletePart(p);
      deleted = true;
    }
  }
  return deleted;
}

void TTrnArea::SaveToStream(QIODevice& S) {
  WriteHeader(S);
  StreamWriteInteger(S, FId);
  StreamWriteDouble(S, FCommonZ);
  StreamWriteInteger(S, FColor);
  StreamWriteByte(S, FOptions);
  StreamWriteInteger(S, PartNumber());
  for (int32_t p = 0; p < PartNumber(); ++p) {
    const int32_t n = GetPartPointCount(p);
    StreamWriteInteger(S, n);
    for (int32_t i = 0; i < n; ++i) Write3D(S, GetPoint3D(p, i));
  }
}

void TTrnArea::LoadFromStream(QIODevice& S) {
  CheckNotReadOnly();
  const uint32_t flags = ReadHeader(S, QStringLiteral("регион"));
  const int32_t id = StreamReadInteger(S);
  const double commonZ = StreamReadDouble(S);
  const TColor color = StreamReadInteger(S);
  const uint8_t options = StreamReadByte(S);
  const int32_t parts = ReadCount(S, 4);
  std::vector<std::vector<TDoublePoint3D>> pts(static_cast<size_t>(parts));
  for (auto& part : pts) {
    part.resize(size_t(ReadCount(S, 24)));
    for (auto& v : part) v = Read3D(S);
  }
  Edit(kChangeFigure, true, [&] {
    ApplyStreamFlags(flags);
    FId = id;
    FCommonZ = commonZ;
    FColor = color;
    FOptions = options;
    SetPartNumber(std::max(parts, 1));
    for (int32_t p = 0; p < parts; ++p) {
      SetPartPointCount(p, int32_t(pts[size_t(p)].size()));
      for (size_t i = 0; i < pts[size_t(p)].size(); ++i) SetPoint3D(p, int32_t(i), pts[size_t(p)][i]);
    }
  });
}

// ---------------------------------------------------------------------------
// TTrnFlip

void TTrnFlip::CheckCorner(int32_t Index) {
  if (Index < 0 || Index > 3)
    throw ETrnException(
        QStringLiteral("Индекс (%1) контрольной точки переброски рёбер выходит за допустимый диапазон 0..3").arg(Index));
}

TModelPoint TTrnFlip::GetCorner(int32_t Index) const {
  CheckCorner(Index);
  return FQuadrangle[size_t(Index)];
}

void TTrnFlip::SetCorner(int32_t Index, const TModelPoint& Point) {
  CheckCorner(Index);
  Edit(kChangePoint, true, [&] {
    FQuadrangle[size_t(Index)] = Point;
    FApplied = false;
  });
}

void TTrnFlip::SetQuadrangle(const TModelQuadrangle& Value) {
  Edit(kChangeFigure, true, [&] {
    FQuadrangle = Value;
    FApplied = false;
  });
}

std::unique_ptr<TShapeFigure> TTrnFlip::AsShape() {
  return TShapePolygon::CreateNew(TModelPointDynArray(FQuadrangle.begin(), FQuadrangle.end()));
}

TModelRect TTrnFlip::GetBounds() {
  if (!IsCacheValid(kCacheBounds)) {
    FBounds = PointsBounds(FQuadrangle.data(), 4);
    ValidateCache(kCacheBounds);
  }
  return FBounds;
}

double TTrnFlip::DistanceTo(TModelPoint& Point, double InsideDistance) {
  return DistanceToPolygon(Point, FQuadrangle.data(), 4, InsideDistance);
}

void TTrnFlip::TransformCoordinates(ICoordinateConvertor* Convertor) {
  CheckNotReadOnly();
  TModelQuadrangle q = FQuadrangle;
  for (TModelPoint& p : q) p = Convertor->Convert(p);
  TUpdateBracket bracket(this, kTransform);
  SetQuadrangle(q);
}

void TTrnFlip::SaveToStream(QIODevice& S) {
  WriteHeader(S);
  for (const TModelPoint& p : FQuadrangle) WriteModelPoint(S, p);
}

void TTrnFlip::LoadFromStream(QIODevice& S) {
  CheckNotReadOnly();
  const uint32_t flags = ReadHeader(S, QStringLiteral("переброска рёбер"));
  TModelQuadrangle q;
  for (TModelPoint& p : q) p = ReadModelPoint(S);
  TUpdateBracket bracket(this, kChangeFigure);
  ApplyStreamFlags(flags);
  for (int32_t i = 0; i < 4; ++i) SetCorner(i, q[size_t(i)]);
}

// ---------------------------------------------------------------------------
// TTrnModifier

void TTrnModifier::CheckIndex(int32_t Index) const {
  if (Index < 0 || Index >= PointCount()) ThrowListIndexError(Index);
}

TModelPoint TTrnModifier::GetPoint(int32_t Index) const {
  CheckIndex(Index);
  return FPoints[size_t(Index)];
}

void TTrnModifier::SetPoint(int32_t Index, const TModelPoint& P) {
  CheckIndex(Index);
  Edit(kChangePoint, true, [&] { FPoints[size_t(Index)] = P; });
}

void TTrnModifier::SetPointCount(int32_t Value) {
  Value = std::max(Value, 0);
  if (Value == PointCount()) return;
  Edit(kChangeCount, true, [&] { FPoints.resize(size_t(Value), TModelPoint{0, 0}); });
}

void TTrnModifier::InsertPoint(int32_t PointIndex, const TModelPoint& Point) {
  PointIndex = std::clamp(PointIndex, 0, PointCount());
  Edit(kAddPoint, true, [&] { FPoints.insert(FPoints.begin() + PointIndex, Point); });
}

void TTrnModifier::DeletePoint(int32_t PointIndex) {
  if (PointIndex < 0 || PointIndex >= PointCount()) return;
  Edit(kDeletePoint, true, [&] { FPoints.erase(FPoints.begin() + PointIndex); });
}

void TTrnModifier::SetNewPointCount(int32_t Value) {
  const int32_t p = PointCount();
  if (Value == p) return;
  Edit(kChangeCount, true, [&] {
    SetPointCount(Value);
    const int32_t v = PointCount();
    if (v > p && p > 1) {
      const TModelPoint last = FPoints[size_t(p - 1)], from = FPoints[size_t(p - 2)];
      FPoints[size_t(v - 1)] = last;
      for (int32_t q = p - 1; q <= v - 2; ++q) {
        const double t = double(q - p + 2) / double(v - p + 1);
        FPoints[size_t(q)] = {from.X + (last.X - from.X) * t, from.Y + (last.Y - from.Y) * t};
      }
    }
  });
}

void TTrnModifier::GetModelPoints(TModelPoint* LinePoints) const {
  std::copy(FPoints.begin(), FPoints.end(), LinePoints);
}

void TTrnModifier::SetModelPoints(int32_t PointNumber, std::span<const TModelPoint> LinePoints) {
  const int32_t n = std::max(PointNumber, 0);
  if (LinePoints.size() < size_t(n))
    throw ETrnException(QStringLiteral("Для модификатора из %1 точек передано %2 точек").arg(n).arg(LinePoints.size()));
  Edit(kChangeFigure, true, [&] {
    SetPointCount(n);
    std::copy(LinePoints.begin(), LinePoints.begin() + n, FPoints.begin());
  });
}

void TTrnModifier::Validate() {
  for (int32_t p = PointCount() - 1; p >= 0; --p) {
    if (p + 1 >= PointCount()) continue;
    const TModelPoint &a = FPoints[size_t(p)], &b = FPoints[size_t(p + 1)];
    if (!(SameValue(a.X, b.X) && SameValue(a.Y, b.Y))) continue;
    CheckNotReadOnly();
    FPoints.erase(FPoints.begin() + p);
  }
}

void TTrnModifier::FindIntersections(const TShapeMultipart* Poly, bool BezierPoly,
                                     const TShapeMultipart::TPolyCrossFoundProc& CrossFound, bool ReversePolyline,
                                     double BezierPrecision, int32_t BezierMaxPointNumber) {
  if (!Poly || !CrossFound || PointCount() < 2) return;
  if (!ModelRectsIntersect(const_cast<TShapeMultipart*>(Poly)->Bounds(), GetBounds(), true)) return;
  std::unique_ptr<TShapeMultipart> flat;
  if (BezierPoly) {
    TModelPointDynArray pts, out;
    TIntegerDynArray parts, outParts;
    Poly->GetAllPoints(pts, parts);
    BezierPartsToPolyline(pts.data(), parts.data(), int32_t(parts.size()), out, outParts, BezierPrecision,
                          BezierMaxPointNumber, false);
    flat = TShapePolyline::CreateNew(out, outParts);
    Poly = flat.get();
  }
  auto self = TShapePolyline::CreateNew(FPoints);
  self->FindIntersections(Poly, CrossFound, ReversePolyline);
}

std::unique_ptr<TShapeFigure> TTrnModifier::AsShape() { return TShapePolyline::CreateNew(FPoints); }

TModelRect TTrnModifier::GetBounds() {
  if (!IsCacheValid(kCacheBounds)) {
    FBounds = PointsBounds(FPoints.data(), PointCount());
    ValidateCache(kCacheBounds);
  }
  return FBounds;
}

double TTrnModifier::DistanceTo(TModelPoint& Point, double) {
  return DistanceToPolyline(Point, FPoints.data(), PointCount(), true);
}

void TTrnModifier::TransformCoordinates(ICoordinateConvertor* Convertor) {
  Edit(kTransform, true, [&] {
    for (int32_t i = 0; i < PointCount(); ++i) SetPoint(i, Convertor->Convert(FPoints[size_t(i)]));
  });
}

int32_t TTrnModifier::GetAdjustPointCount() { return ReadOnly() || FPoints.empty() ? 0 : 2 * PointCount() - 1; }

TAdjustPoint TTrnModifier::GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator*) {
  const int32_t k = AdjustPointIndex / 2;
  if (AdjustPointIndex % 2 == 0) {
    const bool end = AdjustPointIndex == 0 || AdjustPointIndex == 2 * PointCount() - 2;
    return {GetPoint(k), end ? atContact : atMain, true};
  }
  const TModelPoint a = GetPoint(k), b = GetPoint(k + 1);
  return {{(a.X + b.X) / 2, (a.Y + b.Y) / 2}, atNew, false};
}

void TTrnModifier::MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                                   TMoveAdjustPointPhase Phase, QPainter* Canvas,
                                   TCoordinateTransformator* Transformator) {
  const int32_t n = PointCount();
  if (AdjustPointIndex < 0 || AdjustPointIndex >= 2 * n - 1) return;
  CheckNotReadOnly();
  const int32_t k = AdjustPointIndex / 2;
  const bool vertex = AdjustPointIndex % 2 == 0;
  RubberBand(Phase, Canvas, Transformator, PrevPos, CurPos, [&](const TModelPoint& At) {
    if (!vertex)
      DrawBand(Canvas, Transformator, {FPoints[size_t(k)], At, FPoints[size_t(k + 1)]});
    else if (k > 0 && k + 1 < n)
      DrawBand(Canvas, Transformator, {FPoints[size_t(k - 1)], At, FPoints[size_t(k + 1)]});
    else if (k > 0)
      DrawBand(Canvas, Transformator, {FPoints[size_t(k - 1)], At});
    else if (k + 1 < n)
      DrawBand(Canvas, Transformator, {At, FPoints[size_t(k + 1)]});
  });
  if (Phase != mppSimple && Phase != mppMoved) return;
  TUpdateBracket bracket(this, kMoveAdjust);
  if (vertex)
    SetPoint(k, CurPos);
  else
    InsertPoint(k + 1, CurPos);
}

bool TTrnModifier::DeleteAdjustPoints(std::span<const int32_t> AdjustPointIndices) {
  CheckNotReadOnly();
  const std::vector<int32_t> marked = MarkedVertices(AdjustPointIndices, PointCount());
  if (marked.empty()) return false;
  TUpdateBracket bracket(this, kDeleteAdjust);
  for (auto it = marked.rbegin(); it != marked.rend(); ++it) DeletePoint(*it);
  return true;
}

void TTrnModifier::SaveToStream(QIODevice& S) {
  WriteHeader(S);
  StreamWriteByte(S, uint8_t(FKind));
  StreamWriteInteger(S, FColor);
  StreamWriteInteger(S, PointCount());
  for (const TModelPoint& p : FPoints) WriteModelPoint(S, p);
}

void TTrnModifier::LoadFromStream(QIODevice& S) {
  CheckNotReadOnly();
  const uint32_t flags = ReadHeader(S, QStringLiteral("модификатор"));
  const uint8_t kind = StreamReadByte(S);
  const TColor color = StreamReadInteger(S);
  const int32_t n = ReadCount(S, 16);
  TModelPointDynArray pts(static_cast<size_t>(n));
  for (TModelPoint& p : pts) p = ReadModelPoint(S);
  TUpdateBracket bracket(this, kChangeFigure);
  ApplyStreamFlags(flags);
  FKind = TTrnModifierKind(kind);
  FColor = color;
  SetPointCount(n);
  for (int32_t i = 0; i < n; ++i) SetPoint(i, pts[size_t(i)]);
}

// ---------------------------------------------------------------------------
// Network records

double TTrnNode::PositionX() const {
  TTriangulation* t = Triangulation();
  return t ? t->IntToModelX(FX) : FX;
}
double TTrnNode::PositionY() const {
  TTriangulation* t = Triangulation();
  return t ? t->IntToModelY(FY) : FY;
}
double TTrnNode::PositionZ() const {
  TTriangulation* t = Triangulation();
  return t ? t->IntToModelZ(FZ) : FZ;
}
void TTrnNode::SetPositionZ(double Value) {
  TTriangulation* t = Triangulation();
  FZ = t ? t->ModelToIntZ(Value) : TrnRound(Value);
}
double TTrnNode::ZError() const {
  TTriangulation* t = Triangulation();
  return t && t->DataFormat() != tfInteger ? FZError * t->MIScaleZ() : FZError;
}

std::unique_ptr<TShapeFigure> TTrnNode::AsShape() { return TShapePoint::CreateNew(Position()); }
TModelRect TTrnNode::GetBounds() { return ModelRectOfPoint(Position()); }
double TTrnNode::DistanceTo(TModelPoint& Point, double) { return ModelDistance(Point, Position()); }

TTrnFigure* TTrnRib::GetStruct(int32_t Index) const {
  if (!FStructs || Index < 0 || Index >= int32_t(FStructs->size())) ThrowListIndexError(Index);
  return (*FStructs)[size_t(Index)];
}
std::vector<TTrnFigure*>& TTrnRib::EnsureStructs() {
  if (!FStructs) FStructs = std::make_unique<std::vector<TTrnFigure*>>();
  return *FStructs;
}
std::unique_ptr<TShapeFigure> TTrnRib::AsShape() {
  return TShapePolyline::CreateNew(TModelPointDynArray{P[0]->Position(), P[1]->Position()});
}
TModelRect TTrnRib::GetBounds() {
  const TModelPoint pts[2] = {P[0]->Position(), P[1]->Position()};
  return PointsBounds(pts, 2);
}
double TTrnRib::DistanceTo(TModelPoint& Point, double) {
  const TModelPoint pts[2] = {P[0]->Position(), P[1]->Position()};
  return DistanceToPolyline(Point, pts, 2, true);
}

void TTrnTriangle::AddArea(TTrnArea* Area) {
  if (!FAreas) FAreas = std::make_unique<std::vector<TTrnArea*>>();
  FAreas->push_back(Area);
}
TTrnArea* TTrnTriangle::GetArea(int32_t Index) const {
  if (!FAreas || Index < 0 || Index >= int32_t(FAreas->size()))
    throw Exception(QStringLiteral("Неверный номер региона, в который входит треугольник"));
  return (*FAreas)[size_t(Index)];
}
bool TTrnTriangle::IsBoundary() const {
  for (TTrnTriangle* t : T)
    if (!t || t->Deleted()) return true;
  return false;
}
double TTrnTriangle::Square() const {
  const TModelPoint a = P[0]->Position(), b = P[1]->Position(), c = P[2]->Position();
  return std::fabs((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y)) / 2;
}
double TTrnTriangle::SpaceSquare(double ZStretching) const {
  const TDoublePoint3D a = P[0]->Position3D(), b = P[1]->Position3D(), c = P[2]->Position3D();
  const double ux = a.X - b.X, uy = a.Y - b.Y, uz = (a.Z - b.Z) * ZStretching;
  const double vx = a.X - c.X, vy = a.Y - c.Y, vz = (a.Z - c.Z) * ZStretching;
  const double uu = ux * ux + uy * uy + uz * uz, vv = vx * vx + vy * vy + vz * vz, uv = ux * vx + uy * vy + uz * vz;
  const double r = uu * vv - uv * uv;
  return r > 0 ? std::sqrt(r) / 2 : 0;
}
std::unique_ptr<TShapeFigure> TTrnTriangle::AsShape() {
  return TShapePolygon::CreateNew(TModelPointDynArray{P[0]->Position(), P[1]->Position(), P[2]->Position()});
}
TModelRect TTrnTriangle::GetBounds() {
  TTriangulation* t = Triangulation();
  int32_t x0 = P[0]->FX, x1 = P[0]->FX, y0 = P[0]->FY, y1 = P[0]->FY;
  for (TTrnNode* n : P) {
    x0 = std::min(x0, n->FX);
    x1 = std::max(x1, n->FX);
    y0 = std::min(y0, n->FY);
    y1 = std::max(y1, n->FY);
  }
  if (!t) return ModelRect(x0, y0, x1, y1);
  return ModelRect(t->IntToModelX(x0), t->IntToModelY(y0), t->IntToModelX(x1), t->IntToModelY(y1));
}
double TTrnTriangle::DistanceTo(TModelPoint& Point, double InsideDistance) {
  const TModelPoint pts[3] = {P[0]->Position(), P[1]->Position(), P[2]->Position()};
  return DistanceToPolygon(Point, pts, 3, InsideDistance);
}

// ---------------------------------------------------------------------------
// Sets

TTrnSourceSet::TTrnSourceSet(TFigureBase* AFigureBase) : TTrnInputList(AFigureBase) {
  UpdateFigureClass();
  SetState(fssNormal);
}

void TTrnSourceSet::UpdateFigureClass() {
  TTriangulation* t = Triangulation();
  const TTriangulationFormat f = t ? t->DataFormat() : tfInteger;
  SetFigureClass(f == tfSingle   ? &TTrnSglSource::ClassInfo
                 : f == tfDouble ? &TTrnDblSource::ClassInfo
                                 : &TTrnIntSource::ClassInfo);
}

TTrnSource* TTrnSourceSet::CreateSource() { return static_cast<TTrnSource*>(CreateFigure()); }

}  // namespace tavex
