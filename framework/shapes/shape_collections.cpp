/*
 * Keeps an ordered list of member figures that it owns, and answers geometry questions by asking
 * the members and combining their results. Editing goes through InsertShape, DeleteShape and
 * SwapShapes, which set or clear the members' event sink, leave the reverse step in the undo
 * journal and then call Changed, all inside an update bracket. The reverse steps call these same
 * methods, so an undo passes through the same checks and is offered to the journal in its turn.
 * The Extract methods stand apart: they hand ownership to the caller and just drop the cached
 * bounds. Loading builds a complete new list first and then swaps it in.
 */
#include "framework/shapes/shape_collections.h"

#include <QIODevice>
#include <algorithm>

#include "core/geometry/rects.h"
#include "framework/shapes/shape_creation.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {

TAVEX_DEFINE_FIGURE_CLASS(TShapeCollection, TShapeNonpoint)
TAVEX_DEFINE_FIGURE_CLASS(TShapeCollection_Z, TShapeCollection)
TAVEX_DEFINE_FIGURE_CLASS(TShapeCollectionM, TShapeCollection)
TAVEX_DEFINE_FIGURE_CLASS(TShapeCollectionMZ, TShapeCollection)
TAVEX_DEFINE_FIGURE_CLASS(TShapeCollectionAny, TShapeCollection)
TAVEX_DEFINE_FIGURE_CLASS(TShapeMultiPolygon, TShapeCollection)
TAVEX_DEFINE_FIGURE_CLASS(TShapeMultiPolygon_Z, TShapeCollection_Z)
TAVEX_DEFINE_FIGURE_CLASS(TShapeMultiPolygonM, TShapeCollectionM)
TAVEX_DEFINE_FIGURE_CLASS(TShapeMultiPolygonMZ, TShapeCollectionMZ)

namespace {

// Type code c becomes bit c of the set, so {1, 2} sets bits 1 and 2.
TShapeTypes CodesOf(std::initializer_list<int> Codes) {
  TShapeTypes t;
  for (int c : Codes) t.set(size_t(c));
  return t;
}

}  // namespace

// The four lists hold the same seven codes shifted by tens: 0 here, 30 for _Z, 20 for M and 10 for
// MZ. Code 5, for example, becomes 35, 25 and 15. A code added to one list normally needs its
// counterparts in the others.
TShapeTypes TShapeCollection::AcceptedShapeTypes() const { return CodesOf({1, 2, 3, 5, 6, 8, 9}); }
TShapeTypes TShapeCollection_Z::AcceptedShapeTypes() const { return CodesOf({31, 32, 33, 35, 36, 38, 39}); }
TShapeTypes TShapeCollectionM::AcceptedShapeTypes() const { return CodesOf({21, 22, 23, 25, 26, 28, 29}); }
TShapeTypes TShapeCollectionMZ::AcceptedShapeTypes() const { return CodesOf({11, 12, 13, 15, 16, 18, 19}); }
// The union of the four lists above plus 40, which none of them contains.
TShapeTypes TShapeCollectionAny::AcceptedShapeTypes() const {
  return CodesOf({1, 2, 3, 5, 6, 8, 9, 11, 12, 13, 15, 16, 18, 19, 21, 22, 23, 25, 26, 28, 29, 31, 32, 33, 35, 36, 38,
                  39, 40});
}
// The multipolygons narrow their family's list to a single code: 5 shifted by the same tens.
TShapeTypes TShapeMultiPolygon::AcceptedShapeTypes() const { return CodesOf({5}); }
TShapeTypes TShapeMultiPolygon_Z::AcceptedShapeTypes() const { return CodesOf({35}); }
TShapeTypes TShapeMultiPolygonM::AcceptedShapeTypes() const { return CodesOf({25}); }
TShapeTypes TShapeMultiPolygonMZ::AcceptedShapeTypes() const { return CodesOf({15}); }

// Members out of the collection, kept by the journal: a deleted member or
// a whole member list. They have no sink while kept.
class TShapeCollection_Shapes_UndoRec : public TObject {
 public:
  TShapeCollection_Shapes_UndoRec* it() { return this; }
  // Where DeleteShape's undo puts the member back; records from SwapShapes leave it 0 and do not
  // read it.
  int32_t Index = 0;
  // Owns the members, so they are freed with the record if it is dropped without being undone.
  // Holds one figure after DeleteShape and the whole former list after SwapShapes.
  TShapeCollection::TShapeList Shapes;
};

TShapeCollection::~TShapeCollection() {
  // Freed while the collection, their sink, still lives.
  for (auto& s : FShapes) s->SetEvents(nullptr);
  FShapes.clear();
}

// Valid indexes are 0 to ShapeNumber() − 1, so an empty collection refuses every index.
// InsertShape has its own test because it also allows ShapeNumber(), meaning the end.
void TShapeCollection::CheckShapeIndex(int32_t Index) const {
  if (Index < 0 || Index >= ShapeNumber()) throw Exception(QStringLiteral("Индекс списка вне границ (%1)").arg(Index));
}

// The pointer is borrowed: the collection still owns the figure, and deleting the member can leave
// it dangling.
TShapeFigure* TShapeCollection::GetShape(int32_t Index) const {
  CheckShapeIndex(Index);
  return FShapes[size_t(Index)].get();
}

// Ownership passes to the collection; null is ignored.
void TShapeCollection::AddShape(TShapeFigure* Shape) {
  if (!Shape) return;
  InsertShape(ShapeNumber(), Shape);
}

// The outer bracket spans the brackets InsertShape opens for the single figures, yet each figure
// still leaves its own undo step. Null entries are skipped.
void TShapeCollection::AddShapes(const std::vector<TShapeFigure*>& Shapes) {
  if (Shapes.empty()) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Добавление фигуры в коллекцию"));
  for (TShapeFigure* s : Shapes) AddShape(s);
}

// Takes ownership of Shape and moves later members up by one. The index and read-only checks come
// before the figure is stored, so a figure refused by them still belongs to the caller.
void TShapeCollection::InsertShape(int32_t ShapeIndex, TShapeFigure* Shape) {
  if (!Shape) return;
  if (ShapeIndex < 0 || ShapeIndex > ShapeNumber())
    throw Exception(QStringLiteral("Индекс списка вне границ (%1)").arg(ShapeIndex));
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Добавление фигуры в коллекцию"));
  FShapes.emplace(FShapes.begin() + ShapeIndex, Shape);
  Shape->SetEvents(this);
  // The index alone is enough to undo an insertion, provided that later changes to the list have
  // been undone first; otherwise it would name another member.
  TUndoManager::RememberInteger(
      GetUndoManager(), ShapeIndex, [this](int32_t I) { DeleteShape(I); }, "Добавление фигуры в коллекцию");
  Changed({fctXY, fctZ});
}

void TShapeCollection::DeleteShape(int32_t ShapeIndex) {
  CheckShapeIndex(ShapeIndex);
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Удаление фигуры из коллекции"));
  // Moved out before the erase, which would otherwise destroy the figure the journal may need.
  std::unique_ptr<TShapeFigure> shape = std::move(FShapes[size_t(ShapeIndex)]);
  FShapes.erase(FShapes.begin() + ShapeIndex);
  shape->SetEvents(nullptr);
  TUndoManager* manager = GetUndoManager();
  // With no journal, or a disabled one, the local pointer still owns the figure and frees it when
  // the method returns.
  if (manager && TUndoManager::Enabled(manager)) {
    auto rec = std::make_unique<TShapeCollection_Shapes_UndoRec>();
    rec->Index = ShapeIndex;
    rec->Shapes.push_back(std::move(shape));
    TUndoManager::RememberObject(
        manager, rec.release(),
        [this](TObject* R) {
          // The record was released to the journal as a raw pointer; wrapping it again frees it
          // here, after its figure has gone back into the list.
          std::unique_ptr<TShapeCollection_Shapes_UndoRec> r(static_cast<TShapeCollection_Shapes_UndoRec*>(R));
          InsertShape(r->Index, r->Shapes.front().release());
        },
        true, "Удаление фигуры из коллекции");
  }
  Changed({fctXY, fctZ});
}

// Exchanges the whole member list and journals the old one. The undo calls this method again with
// that list, so one routine serves both directions. An empty list clears the collection.
void TShapeCollection::SwapShapes(TShapeList Shapes, const QString& Caption) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, Caption);
  TShapeList old = std::move(FShapes);
  FShapes = std::move(Shapes);
  for (auto& s : FShapes) s->SetEvents(this);
  for (auto& s : old) s->SetEvents(nullptr);
  TUndoManager* manager = GetUndoManager();
  if (manager && TUndoManager::Enabled(manager)) {
    auto rec = std::make_unique<TShapeCollection_Shapes_UndoRec>();
    rec->Shapes = std::move(old);
    // Caption is captured by value because the undo runs long after this call's reference has
    // ended.
    TUndoManager::RememberObject(
        manager, rec.release(),
        [this, Caption](TObject* R) {
          std::unique_ptr<TShapeCollection_Shapes_UndoRec> r(static_cast<TShapeCollection_Shapes_UndoRec*>(R));
          SwapShapes(std::move(r->Shapes), Caption);
        },
        true, Caption);
  }
  Changed({fctXY, fctZ});
}

void TShapeCollection::Clear() {
  // Nothing to remove means no undo step and no change notice.
  if (FShapes.empty()) return;
  SwapShapes({}, QStringLiteral("Удаление всех фигур из коллекции"));
}

// The caller becomes the owner. Nothing is journaled and Changed is not called, but the cached
// bounds must go because they may still include the extracted figure.
TShapeFigure* TShapeCollection::ExtractShape(int32_t ShapeIndex) {
  CheckShapeIndex(ShapeIndex);
  TShapeFigure* shape = FShapes[size_t(ShapeIndex)].release();
  FShapes.erase(FShapes.begin() + ShapeIndex);
  shape->SetEvents(nullptr);
  InvalidateCache(kCacheBounds);
  return shape;
}

// Earlier contents of Shapes are discarded without being freed; the pointers put in belong to the
// caller.
void TShapeCollection::ExtractAllShapes(std::vector<TShapeFigure*>& Shapes) {
  Shapes.clear();
  for (auto& s : FShapes) {
    s->SetEvents(nullptr);
    Shapes.push_back(s.release());
  }
  // After the releases the list holds null pointers, which the other methods would dereference, so
  // it must be emptied.
  FShapes.clear();
  InvalidateCache(kCacheBounds);
}

// Unlike ExtractAllShapes, this lends the pointers: the caller must not delete them.
void TShapeCollection::GetAllShapes(std::vector<TShapeFigure*>& Shapes) const {
  Shapes.clear();
  for (const auto& s : FShapes) Shapes.push_back(s.get());
}

// ---------------------------------------------------------------------------
// Stream form

void TShapeCollection::SaveToStream(QIODevice& S) {
  // The order is a contract with LoadFromStream: version, base data, count, then for each member
  // its type code and body. The code comes first because the reader has to create the right figure
  // before that figure can read itself.
  StreamWriteVersion(S, 1);
  TFigure::SaveToStream(S);
  StreamWriteInteger(S, ShapeNumber());
  for (const auto& s : FShapes) {
    StreamWriteByte(S, s->GetShapeType());
    s->SaveToStream(S);
  }
}

void TShapeCollection::LoadFromStream(QIODevice& S) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат фигуры"));
  int32_t version = 0;
  StreamReadVersion(S, version, 1, QStringLiteral("коллекция фигур"));
  const uint32_t flags = ReadStreamFlags(S);
  const int32_t count = StreamReadInteger(S);
  // The bytes left limit the count before anything is allocated: 1000 members need at least 13000
  // bytes. A sequential device has no usable size, so the bytes waiting are taken. The product is
  // formed in 64 bits because in 32 it would overflow above about 165 million members.
  const int64_t left = S.isSequential() ? S.bytesAvailable() : S.size() - S.pos();
  // A member takes at least its code and the two version and flag words.
  if (count < 0 || int64_t(count) * 13 > left) throw EReadError(QStringLiteral("Ошибка чтения из потока"));
  // Read whole before the members change, so a bad stream leaves them.
  TShapeList members;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t code = StreamReadByte(S);
    // Held by a unique_ptr so that a member whose reading throws is freed, together with those
    // already read.
    std::unique_ptr<TShapeFigure> shape = CreateAnyShapeByType(code, nullptr);
    shape->LoadFromStream(S);
    members.push_back(std::move(shape));
  }
  // The flags were read before the members but are applied here, so a failed member read leaves
  // them unchanged too.
  ApplyStreamFlags(flags);
  // Goes through SwapShapes so that the previous members reach the journal and loading can be
  // undone.
  SwapShapes(std::move(members), QStringLiteral("Изменение координат фигуры"));
}

// ---------------------------------------------------------------------------
// Figure operations

void TShapeCollection::TransformCoordinates(ICoordinateConvertor* Convertor) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Преобразование координат фигуры"));
  for (auto& s : FShapes) s->TransformCoordinates(Convertor);
}

void TShapeCollection::FillupSnapInfo(TGeometryCollector* Controller, void* UserData) {
  for (auto& s : FShapes) s->FillupSnapInfo(Controller, UserData);
}

int32_t TShapeCollection::GetContactCount() {
  int32_t n = 0;
  for (auto& s : FShapes) n += s->GetContactCount();
  return n;
}

// Contacts are numbered through the members in list order. With 4 and 3 contacts, index 5 skips
// the first member and becomes 1 in the second. Negative and too large indexes give UndefinedPoint
// rather than an exception.
TModelPoint TShapeCollection::GetContactPos(int32_t ContactIndex) {
  if (ContactIndex < 0) return UndefinedPoint;
  for (auto& s : FShapes) {
    const int32_t n = s->GetContactCount();
    if (ContactIndex < n) return s->GetContactPos(ContactIndex);
    ContactIndex -= n;
  }
  return UndefinedPoint;
}

uint32_t TShapeCollection::Memory() {
  size_t bytes = TFigure::Memory() + 4 * FShapes.size();
  for (auto& s : FShapes) bytes += s->Memory();
  return uint32_t(bytes);
}

// Weighted by measured points: 2 points averaging 10 and 6 averaging 20 give (20 + 120) / 8 =
// 17.5. Type codes outside the test return 0, and so does a total weight of 0, which avoids the
// division. TotalMPointNumber tests the same codes; keep the two in step.
double TShapeCollection::AverageM() {
  const uint8_t code = GetShapeType();
  if (code != 16 && code != 19 && code != 26 && code != 29 && code != 40) return 0;
  double sum = 0, weight = 0;
  for (auto& s : FShapes) {
    const double w = s->TotalMPointNumber();
    sum += w * s->AverageM();
    weight += w;
  }
  return weight > 0 ? sum / weight : sum;
}

// Works as AverageM does, with 36 and 39 in place of 26 and 29; its codes must match those in
// TotalZPointNumber.
double TShapeCollection::AverageZ() {
  const uint8_t code = GetShapeType();
  if (code != 16 && code != 19 && code != 36 && code != 39 && code != 40) return 0;
  double sum = 0, weight = 0;
  for (auto& s : FShapes) {
    const double w = s->TotalZPointNumber();
    sum += w * s->AverageZ();
    weight += w;
  }
  return weight > 0 ? sum / weight : sum;
}

TModelRect TShapeCollection::CalcBounds() {
  TModelRect r = EmptyModelRect;
  // The first member's bounds start the union, so EmptyModelRect is never merged in and is
  // returned just for an empty collection.
  for (size_t i = 0; i < FShapes.size(); ++i) r = i == 0 ? FShapes[i]->GetBounds() : UnionModelRects(r, FShapes[i]->GetBounds());
  return r;
}

double TShapeCollection::DistanceTo(TModelPoint& Point, double InsideDistance) {
  double best = UndefinedValue;
  for (auto& s : FShapes) {
    // DistanceTo takes its point by reference, so each member gets a fresh copy; otherwise one
    // member's change would become the next one's input. An empty collection returns
    // UndefinedValue.
    TModelPoint p = Point;
    best = std::min(best, s->DistanceTo(p, InsideDistance));
  }
  return best;
}

// Weighted by point count, not by area or length: 1 point centred at (0, 0) and 3 at (4, 0) give
// (3, 0). Members without points are skipped, so their centroid cannot enter the sum.
TModelPoint TShapeCollection::Centroid() {
  double x = 0, y = 0, n = 0;
  for (auto& s : FShapes) {
    const double w = s->TotalPointNumber();
    if (w <= 0) continue;
    const TModelPoint c = s->Centroid();
    x += w * c.X;
    y += w * c.Y;
    n += w;
  }
  return n > 0 ? TModelPoint{x / n, y / n} : UndefinedPoint;
}

int32_t TShapeCollection::VertexCount() const {
  int32_t n = 0;
  for (const auto& s : FShapes) n += s->VertexCount();
  return n;
}

// Finds the member holding a collection-wide vertex index and rewrites Index to that member's own
// numbering: with 4 and 3 vertices, 5 becomes 1 in the second. An index past the last vertex
// throws, unlike in GetContactPos.
const TShapeFigure* TShapeCollection::VertexOwner(int32_t& Index) const {
  for (const auto& s : FShapes) {
    const int32_t n = s->VertexCount();
    if (Index < n) return s.get();
    Index -= n;
  }
  throw EShapeError(InvalidPointIndexText());
}

TModelPoint TShapeCollection::Vertex(int32_t Index) const {
  // Kept as its own statement because the next line needs the Index that VertexOwner has
  // rewritten; it is a by-value parameter, so the caller's index does not change.
  const TShapeFigure* s = VertexOwner(Index);
  return s->Vertex(Index);
}

double TShapeCollection::VertexM(int32_t Index) const {
  const TShapeFigure* s = VertexOwner(Index);
  return s->VertexM(Index);
}

double TShapeCollection::VertexZ(int32_t Index) const {
  const TShapeFigure* s = VertexOwner(Index);
  return s->VertexZ(Index);
}

int32_t TShapeCollection::TotalMPointNumber() {
  const uint8_t code = GetShapeType();
  if (code != 16 && code != 19 && code != 26 && code != 29 && code != 40) return 0;
  int32_t n = 0;
  for (auto& s : FShapes) n += s->TotalMPointNumber();
  return n;
}

int32_t TShapeCollection::TotalZPointNumber() {
  const uint8_t code = GetShapeType();
  if (code != 16 && code != 19 && code != 36 && code != 39 && code != 40) return 0;
  int32_t n = 0;
  for (auto& s : FShapes) n += s->TotalZPointNumber();
  return n;
}

int32_t TShapeCollection::TotalPartNumber() {
  int32_t n = 0;
  for (auto& s : FShapes) n += s->TotalPartNumber();
  return n;
}

// The same Offset goes by reference through the members in list order, so it carries over from one
// to the next. Ms and Zs are passed on as they come, null included.
void TShapeCollection::AppendTotalPoints(TModelPointDynArray& Points, TDoubleDynArray* Ms, TDoubleDynArray* Zs,
                                         int32_t& Offset) {
  for (auto& s : FShapes) s->AppendTotalPoints(Points, Ms, Zs, Offset);
}

void TShapeCollection::AppendTotalParts(bool PolygonParts, TModelPointDynMatrix& Points, TDoubleDynMatrix* Ms,
                                        TDoubleDynMatrix* Zs) {
  for (auto& s : FShapes) s->AppendTotalParts(PolygonParts, Points, Ms, Zs);
}

}  // namespace tavex
