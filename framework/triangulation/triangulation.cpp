/*
 * Keeps the input of a triangulation (sources, breaks, areas, flips, modifiers) together with its
 * network of nodes, triangles and ribs, and converts between model coordinates and the integer
 * ones the nodes hold. The set accessors load deferred data on first use, while the code that
 * builds or drops the network works on the F fields directly. CalcScales has to run before
 * coordinates in the real formats are converted. AddNode, AddTriangle and AddRib fill the network,
 * and LinkTriangles then joins neighbours. Reset drops the network, Invalidate keeps it but marks
 * it as not built, and Clear empties the input too.
 */
#include "framework/triangulation/triangulation.h"

#include <cmath>
#include <map>

#include "framework/triangulation/trn_build_internal.h"

namespace tavex {

QString TrnNoTrianglesText() { return QStringLiteral("В триангуляции нет треугольников"); }
QString TrnNeedAtLeast3PointText() {
  return QStringLiteral("Для построения триангуляции требуется не менее трёх точек");
}
QString TrnNeedAtLeast3DifferentPointText() {
  return QStringLiteral("Для построения триангуляции требуется не менен трёх различных неколлинеарных точек");
}
QString TrnInvalidXYRangeText() {
  return QStringLiteral("Диапазон изменения координат X и Y должен не превышать $80000000 (2147483648)");
}
QString TrnInvalidSignatureText() { return QStringLiteral("Неверная сигнатура триангуляции"); }
QString TrnInternalErrorText() { return QStringLiteral("Внутренняя ошибка триангуляции"); }
QString TrnStructCrossText() { return QStringLiteral("Пересечение структурных линий запрещено"); }

TTriangulation::TTriangulation(IFigureBaseEvents* AEvents) : TFigureBase(AEvents) {
  // Only a triangulation without an events owner gets an undo manager of its own.
  SetOwnUndoManager(AEvents == nullptr);
  FSources = std::make_unique<TTrnSourceSet>(this);
  FBreaks = std::make_unique<TTrnBreakSet>(this);
  FFlips = std::make_unique<TTrnFlipSet>(this);
  FModifiers = std::make_unique<TTrnModifierSet>(this);
  FAreas = std::make_unique<TTrnAreaSet>(this);
  FNodes = std::make_unique<TTrnNodeSet>(this);
  FTriangles = std::make_unique<TTriangleSet>(this);
  FRibs = std::make_unique<TTrnRibSet>(this);
}

TTriangulation::~TTriangulation() {
  // The network goes first: the triangles and ribs point at nodes and regions.
  BeforeDestruction();
  // Left to themselves, the members would be destroyed in reverse order of declaration. The
  // explicit resets keep the order independent of the class layout.
  FRibs.reset();
  FTriangles.reset();
  FNodes.reset();
  FSources.reset();
  FBreaks.reset();
  FAreas.reset();
  FFlips.reset();
  FModifiers.reset();
}

// 0 to 4 are the input sets, 5 to 7 the network, and any other index gives nullptr. The cases go
// through the accessors, so asking for a set can start the deferred load.
TFigureSet* TTriangulation::GetFigureSet(int32_t Index) {
  switch (Index) {
    case 0: return Sources();
    case 1: return Breaks();
    case 2: return Areas();
    case 3: return Flips();
    case 4: return Modifiers();
    case 5: return Nodes();
    case 6: return Triangles();
    case 7: return Ribs();
    default: return nullptr;
  }
}

TTrnSourceSet* TTriangulation::Sources() {
  EnsureDataLoaded();
  return FSources.get();
}
TTrnBreakSet* TTriangulation::Breaks() {
  EnsureDataLoaded();
  return FBreaks.get();
}
TTrnAreaSet* TTriangulation::Areas() {
  EnsureDataLoaded();
  return FAreas.get();
}
TTrnFlipSet* TTriangulation::Flips() {
  EnsureDataLoaded();
  return FFlips.get();
}
TTrnModifierSet* TTriangulation::Modifiers() {
  EnsureDataLoaded();
  return FModifiers.get();
}
TTrnNodeSet* TTriangulation::Nodes() {
  EnsureDataLoaded();
  return FNodes.get();
}
TTriangleSet* TTriangulation::Triangles() {
  EnsureDataLoaded();
  return FTriangles.get();
}
TTrnRibSet* TTriangulation::Ribs() {
  EnsureDataLoaded();
  return FRibs.get();
}

void TTriangulation::EnsureDataLoaded() {
  if (FDataLoaded) return;
  // Set before loading, so that an accessor called during the load returns its set at once instead
  // of starting the load again.
  FDataLoaded = true;
  TUndoManager* m = GetUndoManager();
  // Loading is not an edit: the history is emptied and recording stays locked meanwhile. The catch
  // branch unlocks as well, so an exception cannot leave the lock behind.
  TUndoManager::Clear(m);
  TUndoManager::Lock(m);
  try {
    LoadDeferredData();
  } catch (...) {
    TUndoManager::Unlock(m);
    throw;
  }
  TUndoManager::Unlock(m);
}

void TTriangulation::SetDataFormat(TTriangulationFormat Value) {
  if (Value > tfDouble || Value == FDataFormat) return;
  // The old data is dropped, not converted. Clear comes before the switch, so the sources are
  // emptied while the old format still holds, and the set changes its figure class only when it
  // has no figures.
  Clear();
  FDataFormat = Value;
  FSources->UpdateFigureClass();
}

// ---------------------------------------------------------------------------
// Model range

void TTriangulation::SetModelRange(double OrgX, double OrgY, double OrgZ, double MaxX, double MaxY, double MaxZ) {
  FModelOrgX = OrgX;
  FModelOrgY = OrgY;
  FModelOrgZ = OrgZ;
  FModelMaxX = MaxX;
  FModelMaxY = MaxY;
  FModelMaxZ = MaxZ;
  CalcScales();
}

// Gathers the box of all sources, breaks and areas. X and Y are taken from every point, Z only
// from input that carries a height, so a point without Z cannot pull the height range towards a
// meaningless number.
void TTriangulation::CalcModelRangeFromInput() {
  trn_build_internal::TRangeBox box;
  for (int32_t i = 0; i < FSources->Count(); ++i) {
    TTrnSource* s = FSources->GetItem(i);
    box.Take(s->X(), s->Y());
    if (!s->WithoutZ()) box.TakeZ(s->Z());
  }
  for (int32_t i = 0; i < FBreaks->Count(); ++i) {
    TTrnBreak* b = FBreaks->GetItem(i);
    for (int32_t k = 0; k < b->PointCount(); ++k) {
      const TDoublePoint3D p = b->GetPoint3D(k);
      box.Take(p.X, p.Y);
      if (!b->WithoutZ()) box.TakeZ(p.Z);
    }
  }
  for (int32_t i = 0; i < FAreas->Count(); ++i) {
    TTrnArea* a = FAreas->GetItem(i);
    const TTrnAreaKind kind = a->Kind();
    // Depending on the kind, an area has a height at each vertex or one common height. The first
    // sort gives its Z point by point, the second once after the loops, and then only if the area
    // has a point at all.
    const bool vertexZ = trn_build_internal::AreaVertexZ(kind);
    bool any3 = false;
    for (int32_t p = 0; p < a->PartNumber(); ++p)
      for (int32_t k = 0; k < a->GetPartPointCount(p); ++k) {
        const TDoublePoint3D v = a->GetPoint3D(p, k);
        box.Take(v.X, v.Y);
        any3 = true;
        if (vertexZ) box.TakeZ(v.Z);
      }
    if (any3 && a->HasHeights() && !vertexZ) box.TakeZ(a->CommonZ());
  }
  // With no point taken there is no range to scale, so this stops before SetModelRange.
  if (!box.Any) throw ETrnNeedAtLeast3Point(TrnNeedAtLeast3PointText());
  box.Square();
  SetModelRange(box.X0, box.Y0, box.Z0, box.X1, box.Y1, box.Z1);
}

// Maps the model range onto 1e9 integer steps starting at kIntOrg. For X from 0 to 500, FIMScaleX
// is 2000000 steps per model unit and FMIScaleX is 0.0000005 back, so X = 250 lands 500000000
// steps above the origin.
void TTriangulation::CalcScales() {
  FIntOrgX = FIntOrgY = FIntOrgZ = kIntOrg;
  FMIScaleX = (FModelMaxX - FModelOrgX) / 1e9;
  FMIScaleY = (FModelMaxY - FModelOrgY) / 1e9;
  FMIScaleZ = (FModelMaxZ - FModelOrgZ) / 1e9;
  FIMScaleX = SameValue(FModelOrgX, FModelMaxX) ? 0 : 1e9 / (FModelMaxX - FModelOrgX);
  FIMScaleY = SameValue(FModelOrgY, FModelMaxY) ? 0 : 1e9 / (FModelMaxY - FModelOrgY);
  // Flat heights are allowed: a factor of 0 puts every Z at the integer origin, and IntToModelZD
  // brings it back to the model origin.
  FIMScaleZ = SameValue(FModelOrgZ, FModelMaxZ) ? 0 : 1e9 / (FModelMaxZ - FModelOrgZ);
  // In the integer format coordinates are used as they are, so these fixed limits are not set for
  // it.
  if (FDataFormat != tfInteger) {
    FMinX = FMinY = FMinZ = kIntOrg;
    FMaxX = FMaxY = FMaxZ = kIntOrg + kIntRange;
  }
  // Unlike Z, a range without width in X or Y means that the points lie on one line or coincide,
  // and no triangle can be made. Both factors are zeroed before the exception.
  if (FIMScaleX == 0 || FIMScaleY == 0) {
    FIMScaleX = FIMScaleY = 0;
    throw ETrnNeedAtLeast3DifferentPoint(TrnNeedAtLeast3DifferentPointText());
  }
}

// The integer forms round the result of the D forms, which keep the fraction.
int32_t TTriangulation::ModelToIntX(double V) const { return TrnRound(ModelToIntXD(V)); }
int32_t TTriangulation::ModelToIntY(double V) const { return TrnRound(ModelToIntYD(V)); }
int32_t TTriangulation::ModelToIntZ(double V) const { return TrnRound(ModelToIntZD(V)); }
// The integer format passes the value through unchanged, so callers need not ask which format is
// in use.
double TTriangulation::ModelToIntXD(double V) const {
  return FDataFormat == tfInteger ? V : (V - FModelOrgX) * FIMScaleX + FIntOrgX;
}
double TTriangulation::ModelToIntYD(double V) const {
  return FDataFormat == tfInteger ? V : (V - FModelOrgY) * FIMScaleY + FIntOrgY;
}
double TTriangulation::ModelToIntZD(double V) const {
  return FDataFormat == tfInteger ? V : (V - FModelOrgZ) * FIMScaleZ + FIntOrgZ;
}
// The inverse of ModelToIntXD: 500000000 steps above the origin times 0.0000005 gives 250 above
// FModelOrgX again.
double TTriangulation::IntToModelXD(double V) const {
  return FDataFormat == tfInteger ? V : (V - FIntOrgX) * FMIScaleX + FModelOrgX;
}
double TTriangulation::IntToModelYD(double V) const {
  return FDataFormat == tfInteger ? V : (V - FIntOrgY) * FMIScaleY + FModelOrgY;
}
double TTriangulation::IntToModelZD(double V) const {
  return FDataFormat == tfInteger ? V : (V - FIntOrgZ) * FMIScaleZ + FModelOrgZ;
}

// ---------------------------------------------------------------------------
// Life cycle

void TTriangulation::Clear() {
  FHashes.fill(0);
  TrimProfileCache(0);
  // The network goes before the input. Reset also turns FBuilt off, so the Invalidate at the end
  // finds little left to do.
  if (FDataLoaded) {
    Reset();
    TUpdateBracket bracket(this, QStringLiteral("Очистка триангуляции"));
    FSources->Clear();
    FBreaks->Clear();
    FAreas->Clear();
    FFlips->Clear();
    FModifiers->Clear();
  } else {
    // Deferred data that was never loaded is given up by marking it as loaded; no accessor will
    // read it after this.
    FDataLoaded = true;
  }
  Invalidate();
}

// Drops the network and what was derived from it, and leaves the input sets alone, so that a new
// build can start from them.
void TTriangulation::Reset() {
  FHashes.fill(0);
  TrimProfileCache(0);
  FBuilt = false;
  // Ribs and triangles point at nodes: they go first.
  ChangeNetwork(FRibs.get(), [&] { FRibs->Clear(); });
  ChangeNetwork(FTriangles.get(), [&] { FTriangles->Clear(); });
  ChangeNetwork(FNodes.get(), [&] { FNodes->Clear(); });
  // A spatial index that a query built over the old network is dropped, to
  // be made again by the next query rather than kept up by every element
  // the next build appends.
  for (TFigureSet* set : std::initializer_list<TFigureSet*>{FRibs.get(), FTriangles.get(), FNodes.get()})
    if (set->SpatialIndex()) set->SpatialIndex()->FiguresTruncated(0);
  FCacheSize = 0;
  FCache.clear();
}

void TTriangulation::Invalidate() {
  // Profiles of the old network must not be served again.
  TrimProfileCache(0);
  // After the first call FBuilt is off and later ones return here, so a series of Store calls
  // walks the ribs and triangles once, not for each point.
  if (!FBuilt) return;
  FBuilt = false;
  // The ribs and triangles stay, but what they hold about structural lines and areas is released,
  // since the input behind it is changing.
  for (int32_t i = 0; i < FRibs->Count(); ++i) FRibs->GetItem(i)->FStructs.reset();
  for (int32_t i = 0; i < FTriangles->Count(); ++i) FTriangles->GetItem(i)->FAreas.reset();
}

void TTriangulation::RemoveSources() {
  // Removes the input but keeps the network as a finished result. Changes in the input sets can
  // turn FBuilt off, so its value is saved first.
  const bool built = FBuilt;
  {
    TUpdateBracket bracket(this, QStringLiteral("Удаление исходных данных"));
    FSources->Clear();
    FBreaks->Clear();
    FAreas->Clear();
    FFlips->Clear();
    FModifiers->Clear();
  }
  // Restored after the inner scope has closed the bracket, so that nothing triggered by the
  // closing can overwrite it.
  FBuilt = built;
}

void TTriangulation::TrnToSources() {
  TUpdateBracket bracket(this, QStringLiteral("Преобразование в исходные данные"));
  RemoveSources();
  // RemoveSources leaves the nodes in place, so they can still be read here. Each one becomes a
  // source with its height and its own Id.
  for (int32_t i = 0; i < FNodes->Count(); ++i) {
    TTrnNode* n = FNodes->GetItem(i);
    TTrnSource* s = AddSource(n->Position(), n->PositionZ(), 0, false);
    s->SetId(n->Id());
  }
}

void TTriangulation::TrnToBreaks(bool VisibleOnly) {
  TUpdateBracket bracket(this, QStringLiteral("Преобразование в структурные линии"));
  RemoveSources();
  // Each edge once, by the first visited triangle that has it; the lines
  // are made as edges are emitted.
  std::map<std::pair<TTrnNode*, TTrnNode*>, bool> emitted;
  for (int32_t i = 0; i < FTriangles->Count(); ++i) {
    TTrnTriangle* t = FTriangles->GetItem(i);
    if (VisibleOnly && t->Kind() != trkNormal && t->Kind() != trkEqualZ) continue;
    for (int k = 0; k < 3; ++k) {
      // Edge k lies opposite vertex k: k = 0 gives P[1] to P[2], k = 1 gives P[2] to P[0], k = 2
      // gives P[0] to P[1].
      TTrnNode* a = t->P[size_t((k + 1) % 3)];
      TTrnNode* b = t->P[size_t((k + 2) % 3)];
      // Two neighbours run along their common edge in opposite directions. Ordering the pair by
      // address gives both the same key, so two triangles with a shared edge yield five lines, not
      // six. The line itself still runs from a to b.
      const auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
      if (!emitted.emplace(key, true).second) continue;
      auto* line = static_cast<TTrnBreak*>(FBreaks->Add());
      const TDoublePoint3D pts[2] = {a->Position3D(), b->Position3D()};
      line->SetAllPoints(pts);
    }
  }
}

// ---------------------------------------------------------------------------
// Format guards and stores

void TTriangulation::RequireIntegerFormat() const {
  // The Store methods call these guards first, so a call in the wrong format throws before
  // anything is changed.
  if (FDataFormat != tfInteger)
    throw ETrnException(QStringLiteral("Данная операция допустима только для триангуляции с целочисленными входными данными"));
}
void TTriangulation::RequireSingleFormat() const {
  if (FDataFormat != tfSingle)
    throw ETrnException(QStringLiteral(
        "Данная операция допустима только для триангуляции с одинарной точности вещественными входными данными"));
}
void TTriangulation::RequireDoubleFormat() const {
  if (FDataFormat != tfDouble)
    throw ETrnException(QStringLiteral(
        "Данная операция допустима только для триангуляции с двойной точности вещественными входными данными"));
}

// Overwrites a source that already exists at Index; it does not add one. No update bracket is
// opened here, so Invalidate is called directly to mark the network as out of date.
void TTriangulation::StoreIntSource(int32_t Index, int32_t X, int32_t Y, int32_t Z, int32_t Id, bool WithoutZ) {
  RequireIntegerFormat();
  Invalidate();
  TTrnSource* s = FSources->GetItem(Index);
  s->StoreX(X);
  s->StoreY(Y);
  s->StoreZ(Z);
  s->SetId(Id);
  s->SetWithoutZ(WithoutZ);
}
void TTriangulation::StoreSglSource(int32_t Index, float X, float Y, float Z, int32_t Id, bool WithoutZ) {
  RequireSingleFormat();
  Invalidate();
  TTrnSource* s = FSources->GetItem(Index);
  s->StoreX(X);
  s->StoreY(Y);
  s->StoreZ(Z);
  s->SetId(Id);
  s->SetWithoutZ(WithoutZ);
}
void TTriangulation::StoreDblSource(int32_t Index, double X, double Y, double Z, int32_t Id, bool WithoutZ) {
  RequireDoubleFormat();
  Invalidate();
  TTrnSource* s = FSources->GetItem(Index);
  s->StoreX(X);
  s->StoreY(Y);
  s->StoreZ(Z);
  s->SetId(Id);
  s->SetWithoutZ(WithoutZ);
}

// ---------------------------------------------------------------------------
// Input

TTrnSource* TTriangulation::AddSource(const TModelPoint& Pos, double AZ, int32_t AId, bool WithoutZ) {
  TUpdateBracket bracket(this, QStringLiteral("Добавление новой исходной точки"));
  // Taken through the accessor, so deferred data is loaded before the new point joins the set.
  auto* s = static_cast<TTrnSource*>(Sources()->Add());
  s->SetX(Pos.X);
  s->SetY(Pos.Y);
  s->SetZ(AZ);
  s->SetId(AId);
  s->SetWithoutZ(WithoutZ);
  return s;
}

// With AddToList false the area is created by the same set but is not put into its list here; the
// caller gets it unlisted.
TTrnArea* TTriangulation::NewArea(bool AddToList) {
  if (AddToList) return static_cast<TTrnArea*>(Areas()->Add());
  return static_cast<TTrnArea*>(Areas()->CreateFigure());
}

// ---------------------------------------------------------------------------
// Network

TTrnNode* TTriangulation::AddNode(int32_t X, int32_t Y, int32_t Z, TTrnNodeKind Kind) {
  // The coordinates are integer ones, already converted. They are filled in before Add, so the set
  // receives a complete node.
  auto* n = new TTrnNode(FNodes.get());
  n->FX = X;
  n->FY = Y;
  n->FZ = Z;
  n->FKind = Kind;
  ChangeNetwork(FNodes.get(), [&] { FNodes->Add(n); });
  return n;
}

// Sets the corners only; the neighbours in T are left to LinkTriangles. That method pairs edges by
// direction, so the corners of all triangles have to run the same way round.
TTrnTriangle* TTriangulation::AddTriangle(TTrnNode* P0, TTrnNode* P1, TTrnNode* P2) {
  auto* t = new TTrnTriangle(FTriangles.get());
  t->P = {P0, P1, P2};
  ChangeNetwork(FTriangles.get(), [&] { FTriangles->Add(t); });
  return t;
}

TTrnRib* TTriangulation::AddRib(TTrnNode* A, TTrnNode* B) {
  auto* r = new TTrnRib(FRibs.get());
  r->P = {A, B};
  ChangeNetwork(FRibs.get(), [&] { FRibs->Add(r); });
  return r;
}

void TTriangulation::LinkTriangles() {
  // Holds the directed edges still waiting for a partner, each with its triangle and edge number,
  // so one pass over the triangles is enough.
  std::map<std::pair<TTrnNode*, TTrnNode*>, std::pair<TTrnTriangle*, int>> edges;
  for (int32_t i = 0; i < FTriangles->Count(); ++i) {
    TTrnTriangle* t = FTriangles->GetItem(i);
    if (t->Deleted()) continue;
    for (int k = 0; k < 3; ++k) {
      TTrnNode* a = t->P[size_t((k + 1) % 3)];
      TTrnNode* b = t->P[size_t((k + 2) % 3)];
      // For triangles (A, B, C) and (C, B, D) the first leaves B to C waiting as its edge 0. The
      // second reaches C to B as its edge 2 and finds the reverse, so its T[2] becomes the first
      // triangle and the first one's T[0] becomes the second.
      auto other = edges.find({b, a});
      if (other != edges.end()) {
        t->T[size_t(k)] = other->second.first;
        other->second.first->T[size_t(other->second.second)] = t;
        // A matched edge is finished and leaves the map. What remains at the end is the border,
        // and T is not written for those edges.
        edges.erase(other);
      } else {
        edges[{a, b}] = {t, k};
      }
    }
  }
}

}  // namespace tavex
