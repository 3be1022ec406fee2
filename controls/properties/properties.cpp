/*
 * Keeps ordered lists of property rows that nest under one another, finds rows by class and ids,
 * merges the lists of several objects and converts units. FRows owns the rows; FIndex and the
 * cached FListIndex are derived from it, so code that inserts, removes or re-ids a row has to keep
 * them in step. Settings and notifications go through Root(): the topmost list supplies convertor,
 * captions and digits, receives the hooks, and has FGeneration bumped when DeleteAt or Clear frees
 * rows. Add reuses a row of the same class and ids, so an owner can refill a list in place.
 */
#include "controls/properties/properties.h"

#include <QtMath>
#include <cmath>

#include "controls/properties/value_text.h"

namespace tavex {

TProperties::TProperties(TProperty* AOwner) : FOwner(AOwner) {}

TProperties::~TProperties() {
  // Rows go last first, so each one's position stays valid for hooks.
  while (!FRows.empty()) FRows.pop_back();
}

// Climbs from a list to its owning row and on to that row's list. The result is null when the
// topmost list is a plain TProperties, for example under a row handed back by ExchangeAt, so
// callers test it.
TRootProperties* TProperties::Root() const {
  const TProperties* list = this;
  while (list->FOwner && list->FOwner->Owner()) list = list->FOwner->Owner();
  return dynamic_cast<TRootProperties*>(const_cast<TProperties*>(list));
}

// The root != this test matters if a root's override calls this base version: a virtual call on
// itself would recurse without end. The getters below follow the same pattern with their own
// defaults.
ComPtr<IPropertiesCoordinates> TProperties::CoordinateConvertor() const {
  TRootProperties* root = Root();
  return root && root != this ? root->CoordinateConvertor() : nullptr;
}
QString TProperties::AxisX() const {
  TRootProperties* root = Root();
  return root && root != this ? root->AxisX() : QStringLiteral("X");
}
QString TProperties::AxisY() const {
  TRootProperties* root = Root();
  return root && root != this ? root->AxisY() : QStringLiteral("Y");
}
QString TProperties::CoordinateUnit() const {
  TRootProperties* root = Root();
  return root && root != this ? root->CoordinateUnit() : QStringLiteral("м");
}
QString TProperties::PaperUnit() const {
  TRootProperties* root = Root();
  return root && root != this ? root->PaperUnit() : QStringLiteral("мм");
}
QString TProperties::DistanceUnit() const {
  TRootProperties* root = Root();
  return root && root != this ? root->DistanceUnit() : QStringLiteral("м");
}
QString TProperties::SquareUnit() const {
  TRootProperties* root = Root();
  return root && root != this ? root->SquareUnit() : QStringLiteral("м$^2");
}
int32_t TProperties::FloatDigits() const {
  TRootProperties* root = Root();
  return root && root != this ? root->FloatDigits() : 2;
}

TProperty* TProperties::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw EPropertyError(QStringLiteral("Индекс списка вне границ (%1)").arg(Index));
  return FRows[size_t(Index)].get();
}

// FListIndex is filled lazily: an insert or removal before the end merely clears FIndicesValid,
// and the next lookup renumbers, so a run of removals costs a single pass. Call this before
// reading FListIndex.
void TProperties::EnsureIndices() const {
  if (FIndicesValid) return;
  for (size_t i = 0; i < FRows.size(); ++i) FRows[i]->FListIndex = int32_t(i);
  FIndicesValid = true;
}

void TProperties::IndexRow(TProperty* Row) {
  // operator[] creates a null head for new ids, and that null ends the chain.
  TProperty*& head = FIndex[Row->FIds];
  Row->FNextSameIds = head;
  head = Row;
}

void TProperties::UnindexRow(TProperty* Row, const TPropertyIds& Ids) {
  auto it = FIndex.find(Ids);
  if (it == FIndex.end()) return;
  // link points at the pointer that leads to the row, either the hash value or a neighbour's
  // FNextSameIds, so removing the head needs no separate case.
  for (TProperty** link = &it.value(); *link; link = &(*link)->FNextSameIds) {
    if (*link != Row) continue;
    *link = Row->FNextSameIds;
    break;
  }
  Row->FNextSameIds = nullptr;
  if (!it.value()) FIndex.erase(it);
}

// Expects Row->FIds to hold the new ids already: IndexRow files the row under them, while OldIds
// locates the chain to leave.
void TProperties::RowIdsChanged(TProperty* Row, const TPropertyIds& OldIds) {
  // Two rows of one class may now share ids: only the index finds the first.
  FMayHaveDuplicates = true;
  UnindexRow(Row, OldIds);
  IndexRow(Row);
}

int32_t TProperties::IndexOfRow(const TProperty* Row) const {
  if (!Row || Row->FOwner != this) return -1;
  EnsureIndices();
  return Row->FListIndex;
}

// Returns the row with this class and ids, or makes one; either way the name is set anew. Index
// applies to a new row alone, and a negative value or one at or past the end appends. Ids takes
// one to four numbers, not all zero: {7} becomes 7, 0, 0, 0.
TProperty* TProperties::Add(TPropertyClass PropertyClass, const QString& Name, TIdArray Ids, int32_t Index) {
  if (!PropertyClass) throw EPropertyError(QStringLiteral("Класс свойства не задан"));
  if (Ids.size() == 0) throw EPropertyError(QStringLiteral("Идентификаторы свойств не заданы"));
  if (Ids.size() > 4) throw EPropertyError(QStringLiteral("Задано слишком много идентификаторов свойств"));
  int32_t padded[4] = {0, 0, 0, 0};
  std::copy(Ids.begin(), Ids.end(), padded);
  const TPropertyIds ids{padded[0], padded[1], padded[2], padded[3]};
  if (ids.IsZero()) throw EPropertyError(QStringLiteral("Идентификаторы свойств не могут быть нулевыми"));

  TRootProperties* root = Root();
  TProperty* row = nullptr;
  // A refill adds the rows in their old order: the row after the last one
  // added is tried first, which keeps the walk through memory sequential.
  int32_t existing = -1;
  // After a deletion FCursor may point at the wrong row. That costs a hash lookup and nothing
  // more, because the row's ids and class are compared first.
  if (!FMayHaveDuplicates && FCursor < Count()) {
    TProperty* next = FRows[size_t(FCursor)].get();
    if (next->FIds == ids && next->ClassType() == PropertyClass) existing = FCursor;
  }
  if (existing < 0) existing = IndexOf(ids.Id, ids.Id2, ids.Id3, ids.Id4, PropertyClass, false);
  if (existing >= 0) {
    row = FRows[size_t(existing)].get();
    FCursor = existing + 1;
  } else {
    if (!PropertyClass->Create)
      throw EPropertyError(
          QStringLiteral("Свойство абстрактного класса %1 не может быть создано").arg(QLatin1String(PropertyClass->Name)));
    std::unique_ptr<TProperty> created(PropertyClass->Create(this));
    row = created.get();
    const bool append = Index < 0 || Index >= Count();
    const int32_t at = append ? Count() : Index;
    row->FIds = ids;
    FRows.insert(FRows.begin() + at, std::move(created));
    // Appending shifts no other row, so valid indices stay valid; an insert before the end moves
    // the later rows.
    if (append && FIndicesValid)
      row->FListIndex = at;
    else
      FIndicesValid = false;
    IndexRow(row);
    FCursor = at + 1;
    // RowAdded runs before the name is set; RowSettled follows once it is, if the row has a node
    // by then.
    if (root && !root->InUpdate()) root->RowAdded(row, at, append);
  }
  row->SetName(Name);
  row->SetIds(ids);
  if (root && !root->InUpdate() && row->FNode) root->RowSettled(row);
  return row;
}

// Returns the lowest matching position or -1. A query of 5, 0, 0, 0 finds a row with ids 5, 2, 0,
// 0 if IgnoreZeroId is true; otherwise zeros are compared like other values.
int32_t TProperties::IndexOf(int32_t AId, int32_t AId2, int32_t AId3, int32_t AId4, TPropertyClass PropertyClass,
                             bool IgnoreZeroId) const {
  const TPropertyIds q{AId, AId2, AId3, AId4};
  const bool partial = IgnoreZeroId && (AId == 0 || AId2 == 0 || AId3 == 0 || AId4 == 0);
  if (partial) {
    // Zero query ids match anything: a scan, only for such queries.
    for (size_t i = 0; i < FRows.size(); ++i) {
      const TProperty* r = FRows[i].get();
      if (PropertyClass && r->ClassType() != PropertyClass) continue;
      if ((AId == 0 || AId == r->FIds.Id) && (AId2 == 0 || AId2 == r->FIds.Id2) &&
          (AId3 == 0 || AId3 == r->FIds.Id3) && (AId4 == 0 || AId4 == r->FIds.Id4))
        return int32_t(i);
    }
    return -1;
  }
  int32_t best = -1;
  const auto it = FIndex.constFind(q);
  for (const TProperty* r = it == FIndex.cend() ? nullptr : it.value(); r; r = r->FNextSameIds) {
    if (PropertyClass && r->ClassType() != PropertyClass) continue;
    EnsureIndices();
    // The chain is ordered by when rows were indexed, not by position, so it is walked to the end
    // for the smallest index.
    if (best < 0 || r->FListIndex < best) best = r->FListIndex;
  }
  return best;
}

// The list's own rows win over nested ones; sub-lists are then searched depth first.
TProperty* TProperties::Find(int32_t Id, int32_t Id2, int32_t Id3, int32_t Id4, TPropertyClass PropertyClass,
                             bool IgnoreZeroId, bool Recursive) const {
  const int32_t i = IndexOf(Id, Id2, Id3, Id4, PropertyClass, IgnoreZeroId);
  if (i >= 0) return FRows[size_t(i)].get();
  if (!Recursive) return nullptr;
  for (const auto& r : FRows)
    if (TProperties* sub = r->SubPropertiesOrNull())
      if (TProperty* hit = sub->Find(Id, Id2, Id3, Id4, PropertyClass, IgnoreZeroId, true)) return hit;
  return nullptr;
}

// Tests a row, then its sub-rows, then the next row, so a nested hit can come before a later row
// of this list, unlike the search by ids.
TProperty* TProperties::Find(const TPropertyCondition& Condition, void* Data, bool Recursive) const {
  if (!Condition) return nullptr;
  for (const auto& r : FRows) {
    if (Condition(r.get(), Data)) return r.get();
    if (Recursive)
      if (TProperties* sub = r->SubPropertiesOrNull())
        if (TProperty* hit = sub->Find(Condition, Data, true)) return hit;
  }
  return nullptr;
}

bool TProperties::Exists(int32_t Id, int32_t Id2, int32_t Id3, int32_t Id4, TPropertyClass PropertyClass) const {
  return IndexOf(Id, Id2, Id3, Id4, PropertyClass, false) >= 0;
}

void TProperties::ForEach(const TPropertyProc& Proc, void* Data, bool Recursive) const {
  if (!Proc) return;
  for (const auto& r : FRows) {
    Proc(r.get(), Data);
    if (Recursive)
      if (TProperties* sub = r->SubPropertiesOrNull()) sub->ForEach(Proc, Data, true);
  }
}

bool TProperties::Delete(int32_t Id, int32_t Id2, int32_t Id3, int32_t Id4) {
  const int32_t i = IndexOf(Id, Id2, Id3, Id4, nullptr, false);
  if (i < 0) return false;
  DeleteAt(i);
  return true;
}

std::unique_ptr<TProperty> TProperties::TakeAt(int32_t Index) {
  std::unique_ptr<TProperty> row = std::move(FRows[size_t(Index)]);
  FRows.erase(FRows.begin() + Index);
  UnindexRow(row.get(), row->FIds);
  if (size_t(Index) != FRows.size()) FIndicesValid = false;
  return row;
}

// Call once rows are destroyed: Resolve then refuses notices issued earlier. ExchangeAt frees
// nothing and so skips it.
void TProperties::RowsFreed() {
  if (TRootProperties* root = Root()) ++root->FGeneration;
}

std::unique_ptr<TProperty> TProperties::ExchangeAt(int32_t Index, std::unique_ptr<TProperty> Row) {
  GetItem(Index);  // range check
  std::unique_ptr<TProperty> old = std::move(FRows[size_t(Index)]);
  UnindexRow(old.get(), old->FIds);
  Row->FOwner = this;
  Row->FListIndex = Index;
  FRows[size_t(Index)] = std::move(Row);
  IndexRow(FRows[size_t(Index)].get());
  // The row handed back belongs to no list now: its owner may be freed
  // while the caller keeps it.
  old->FOwner = nullptr;
  old->FListIndex = -1;
  return old;
}

void TProperties::MoveSubProperties(TProperty* From, TProperty* To) {
  if (!From || !To || From == To) return;
  To->FSubProperties = std::move(From->FSubProperties);
  // Sub-rows reach the root through this owner link, which would otherwise still name From.
  if (To->FSubProperties) To->FSubProperties->FOwner = To;
}

void TProperties::DeleteAt(int32_t Index) {
  GetItem(Index);  // range check
  TRootProperties* root = Root();
  // The hook runs while the row is still in the list, so its position can be looked up.
  if (root) root->RowRemoving(FRows[size_t(Index)].get());
  std::unique_ptr<TProperty> row = TakeAt(Index);
  row.reset();
  RowsFreed();
}

void TProperties::Clear() {
  if (FRows.empty()) return;
  if (TRootProperties* root = Root()) root->ListClearing(this);
  // Owners refill a cleared list with as many rows again: the index keeps
  // room for them rather than growing through every size once more.
  const qsizetype rows = qsizetype(FRows.size());
  FIndex.clear();
  FIndex.reserve(rows);
  while (!FRows.empty()) FRows.pop_back();
  FIndicesValid = true;
  FMayHaveDuplicates = false;
  FCursor = 0;
  RowsFreed();
}

void TProperties::Invalidate() {
  if (FRows.empty() || !FRows.front()->Node()) return;
  if (TRootProperties* root = Root()) root->ListInvalidated(this);
}

void TProperties::DisableAll(bool Recursive) {
  for (const auto& r : FRows) {
    r->SetDisabled(true);
    if (Recursive) r->SubProperties()->DisableAll(true);
  }
}

void TProperties::MergeSubLists(TProperty* Row, const QList<TProperty*>& Counterparts) {
  // Sub-rows are merged when the row and every counterpart have some; else dropped.
  bool all = Row->HasSubProperties();
  for (TProperty* c : Counterparts) all = all && c && c->HasSubProperties();
  if (all) {
    QList<TProperties*> others;
    for (TProperty* c : Counterparts) others << c->SubPropertiesOrNull();
    Row->SubProperties()->CompoundWith(&others);
    return;
  }
  if (TProperties* sub = Row->SubPropertiesOrNull()) sub->Clear();
}

// Merges the lists of several edited objects into this one. If counts and ids agree position by
// position, rows are paired by index; otherwise rows missing from another list are removed and the
// rest are paired by ids. A null entry in PropertiesList counts as an empty list, which removes
// everything here.
void TProperties::CompoundWith(const QList<TProperties*>* PropertiesList) {
  if (!PropertiesList) return;
  const QList<TProperties*>& others = *PropertiesList;
  bool fast = true;
  for (TProperties* o : others) {
    if (!o || o->Count() != Count()) {
      fast = false;
      break;
    }
    for (int32_t i = 0; i < Count() && fast; ++i) fast = FRows[size_t(i)]->FIds == o->FRows[size_t(i)]->FIds;
    if (!fast) break;
  }
  if (fast) {
    for (int32_t i = 0; i < Count(); ++i) {
      TProperty* row = FRows[size_t(i)].get();
      QList<TProperty*> counterparts;
      for (TProperties* o : others) {
        TProperty* c = o->FRows[size_t(i)].get();
        counterparts << c;
        row->Compound(c);
      }
      MergeSubLists(row, counterparts);
    }
    return;
  }
  if (others.isEmpty()) return;

  // Only the ids every list holds stay.
  TPropertyIdsPack common;
  for (const auto& r : FRows) common.Add(r.get());
  for (TProperties* o : others) {
    // Each pass narrows common to the ids also found in o: {1, 2, 3} against {2, 3, 4} leaves {2,
    // 3}.
    TPropertyIdsPack kept;
    if (o)
      for (const auto& r : o->FRows)
        if (common.Exists(r.get())) kept.Add(r.get());
    common.Clear();
    for (int32_t i = 0; i < kept.Count(); ++i) {
      TPropertyIds ids;
      kept.ValueByIndex(i, &ids);
      common.Add(ids);
    }
  }
  // Backwards, since DeleteAt shifts the rows after i.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (!common.Exists(FRows[size_t(i)].get())) DeleteAt(i);

  for (int32_t i = Count() - 1; i >= 0; --i) {
    TProperty* row = FRows[size_t(i)].get();
    const TPropertyIds ids = row->FIds;
    QList<TProperty*> counterparts;
    bool merged = true;
    for (TProperties* o : others) {
      // The class is not part of this search: the first row with the same ids is taken, and
      // Compound decides whether the pair can merge.
      TProperty* c = o ? o->Find(ids.Id, ids.Id2, ids.Id3, ids.Id4, nullptr, false, false) : nullptr;
      if (!c || !row->Compound(c)) {
        merged = false;
        break;
      }
      counterparts << c;
    }
    if (!merged) {
      DeleteAt(i);
      continue;
    }
    MergeSubLists(row, counterparts);
    // A heading left without rows has nothing to head.
    if (row->ClassType() == TPropertyLabel::StaticClass() && !row->HasSubProperties()) DeleteAt(i);
  }
}

TViewPoint TProperties::PointModelToView(const TModelPoint& ModelPoint) const {
  auto c = CoordinateConvertor();
  if (!c) return ModelPoint;
  TViewPoint v{};
  c->PointModelToView(ModelPoint, v);
  return v;
}

TModelPoint TProperties::PointViewToModel(const TViewPoint& ViewPoint) const {
  auto c = CoordinateConvertor();
  if (!c) return ViewPoint;
  TModelPoint m{};
  c->PointViewToModel(ViewPoint, m);
  return m;
}

double TProperties::DistanceModelToView(double Value) const {
  auto c = CoordinateConvertor();
  return c ? c->DistanceModelToView(Value) : Value;
}
double TProperties::DistanceViewToModel(double Value) const {
  auto c = CoordinateConvertor();
  return c ? c->DistanceViewToModel(Value) : Value;
}
double TProperties::DistanceModelToPaper(double Value) const {
  auto c = CoordinateConvertor();
  return c ? c->DistanceModelToPaper(Value) : Value;
}
double TProperties::DistancePaperToModel(double Value) const {
  auto c = CoordinateConvertor();
  return c ? c->DistancePaperToModel(Value) : Value;
}

namespace {
// Squares the converted side D and gives it the sign of A, since the root was taken of the
// absolute value. With a convertor that doubles lengths, an area of -9 gives side 3, then 6, then
// -36.
double SquareThrough(double A, double D) {
  const double r = std::copysign(D * D, A);
  // Taking a root and squaring it can alter the last bits, as with 2, so a result that SameValue
  // accepts as equal yields the untouched A.
  return SameValue(r, A) ? A : r;
}
}  // namespace

double TProperties::SquareModelToView(double Value) const {
  auto c = CoordinateConvertor();
  if (!c) return Value;
  return SquareThrough(Value, c->DistanceModelToView(std::sqrt(std::fabs(Value))));
}
double TProperties::SquareViewToModel(double Value) const {
  auto c = CoordinateConvertor();
  if (!c) return Value;
  return SquareThrough(Value, c->DistanceViewToModel(std::sqrt(std::fabs(Value))));
}

QString TProperties::DistanceModelToViewStr(double Value) const {
  return FloatToStrFixed(DistanceModelToView(Value), FloatDigits());
}
QString TProperties::SquareModelToViewStr(double Value) const {
  return FloatToStrFixed(SquareModelToView(Value), FloatDigits());
}

ComPtr<IGeometryFlasher> TProperties::GeometryFlasher() const {
  auto c = CoordinateConvertor();
  return c ? c->GeometryFlasher() : nullptr;
}

TRootProperties::TRootProperties() : TProperties(nullptr) {}

// In the base destructor the object is no longer a TRootProperties, so the dynamic_cast in Root()
// would give null and neither ListClearing nor the generation counter would be reached.
TRootProperties::~TRootProperties() {
  // Rows are freed while this object is still a root list.
  TProperties::Clear();
}

void TRootProperties::Clear() {
  TProperties::Clear();
  FAxisX = QStringLiteral("X");
  FAxisY = QStringLiteral("Y");
  FPaperUnit = QStringLiteral("мм");
  FCoordinateUnit = QStringLiteral("м");
  FDistanceUnit = QStringLiteral("м");
  FSquareUnit = QStringLiteral("м$^2");
  FFloatDigits = 2;
  if (FCoordinateConvertor) {
    // GetUnits writes through references; clearing first means a caption it leaves alone ends up
    // empty instead of keeping the default.
    FAxisX.clear();
    FAxisY.clear();
    FPaperUnit.clear();
    FCoordinateUnit.clear();
    FDistanceUnit.clear();
    FSquareUnit.clear();
    FCoordinateConvertor->GetUnits(FAxisX, FAxisY, FPaperUnit, FCoordinateUnit, FDistanceUnit, FSquareUnit);
    FFloatDigits = FCoordinateConvertor->GetFloatDigits();
  }
}

// Path lists the ids from the top row down. A level that is not found, or a row without a sub-list
// before the path ends, gives null, and so does an empty path.
TProperty* TRootProperties::FindByPath(const QList<TPropertyIds>& Path) const {
  const TProperties* list = this;
  TProperty* row = nullptr;
  for (const TPropertyIds& ids : Path) {
    if (!list) return nullptr;
    row = list->Find(ids.Id, ids.Id2, ids.Id3, ids.Id4, nullptr, false, false);
    if (!row) return nullptr;
    list = row->SubPropertiesOrNull();
  }
  return row;
}

TProperty* TRootProperties::Resolve(const TPropertyChangeNotice& Notice) const {
  // A DeleteAt anywhere in the hierarchy makes older notices stale, even if the row they name is
  // still there, because the same ids could since have gone to a different row.
  if (Notice.Generation != FGeneration) return nullptr;
  return FindByPath(Notice.Path);
}

}  // namespace tavex
