// The twin of a triangulation: ITriangulation's members over TTriangulation.

#include <algorithm>
#include <set>

#include "framework/shapes/shape_automation.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/streams/stream_primitives.h"
#include "framework/streams/xml_node_com.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_twin_support.h"
#include "framework/triangulation/trn_twin_triangulation_internal.h"
#include "framework/triangulation/trn_twins.h"
#include "platform/automation/factory.h"
#include "platform/automation/guid.h"
#include "platform/automation/stream.h"

namespace tavex {

// ---------------------------------------------------------------------------

// Made without a triangulation (by the class factory) the twin makes its
// own and owns it.
TCTriangulation::TCTriangulation(TTriangulation* ATriangulation, bool Link)
    : TCFigureBase(ATriangulation, ATriangulation ? Link : false) {}

// The twin made here is linked: it refers to this triangulation and does not own it. CreateOwning
// passes false for the same argument when the twin has to take the object over.
TCFigureBase* TTriangulation::CreateCom() { return new TCTriangulation(this, true); }

// The cast is unchecked. It holds because the constructor accepts only a TTriangulation and
// CreateFigureBase makes nothing else, so keep both that way. The result can be null, which is why
// the members below test it or go through TRN_SELF, which supplies t.
TTriangulation* TCTriangulation::Triangulation() const { return static_cast<TTriangulation*>(FigureBase()); }

// Supplies the object for a twin constructed without one; it must be a TTriangulation, since
// Triangulation() casts to that type unchecked.
std::unique_ptr<TFigureBase> TCTriangulation::CreateFigureBase() { return std::make_unique<TTriangulation>(); }

// Wraps a triangulation that nobody else holds, such as a computed difference or a copy. A null
// argument gives nil, so callers can pass on a result without testing it.
ComPtr<ITriangulation> TCTriangulation::CreateOwning(std::unique_ptr<TTriangulation> Triangulation) {
  if (!Triangulation) return nullptr;
  // Ownership moves from the unique_ptr to the twin: release() gives the pointer up, and Link =
  // false makes the twin responsible for freeing it. With true here the triangulation would be
  // left without an owner.
  ComPtr<TCTriangulation> twin = MakeComObject<TCTriangulation>(Triangulation.release(), false);
  return ComPtr<ITriangulation>(static_cast<ITriangulation*>(twin.get()));
}

// Late-bound calls are served from both interfaces, so a script reaches the general figure members
// and the triangulation members through one object.
const TDispatchTable& TCTriangulation::DispatchTable() const {
  return InterfaceDispatchTable<TCTriangulation, IFigureBase, ITriangulation>();
}

// Answers for ITriangulation itself and leaves every other interface to the base class. The
// static_cast matters because obj is untyped: it selects the ITriangulation part of the object,
// whose address may differ from that of this.
bool TCTriangulation::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ITriangulation::IID) {
    *obj = static_cast<ITriangulation*>(this);
    return true;
  }
  return TCFigureBase::GetInterface(iid, obj);
}

void RegisterTriangulationComClasses() {
  // Repeated and concurrent calls register once. If the registration throws, call_once leaves the
  // flag unset and the next call tries again.
  static std::once_flag once;
  std::call_once(once, [] {
    // A factory already registered under this class ID is kept.
    if (!ComClassManager().GetFactoryFromClassID(CLASS_Triangulation))
      RegisterAutoObjectFactory<TCTriangulation>(CLASS_Triangulation, QStringLiteral("Triangulation"),
                                                 QStringLiteral("Триангуляция"), ITriangulation::IID, GUID_NULL,
                                                 ciMultiInstance);
  });
}

// --- Element sets

int32_t TCTriangulation::SourceCount() {
  // The five element sets below follow one pattern: counts and items are read through t, while
  // setters and deletions quietly do nothing when there is no triangulation.
  TRN_SELF;
  return t->Sources()->Count();
}
void TCTriangulation::SetSourceCount(int32_t Value) {
  if (TTriangulation* t = Triangulation()) t->Sources()->SetCount(Value);
}
ComPtr<ITrnSource> TCTriangulation::Sources(int32_t Index) {
  TRN_SELF;
  // Index goes to the list as the script gave it, with no range check in this layer. ComOf then
  // turns the element found into the interface that the script sees.
  return trn_twin_internal::ComOf<ITrnSource>(t->Sources()->GetFigure(Index));
}
void TCTriangulation::DeleteSource(int32_t Index) {
  if (TTriangulation* t = Triangulation()) t->Sources()->Delete(Index);
}
int32_t TCTriangulation::BreakCount() {
  TRN_SELF;
  return t->Breaks()->Count();
}
void TCTriangulation::SetBreakCount(int32_t Value) {
  if (TTriangulation* t = Triangulation()) t->Breaks()->SetCount(Value);
}
ComPtr<ITrnBreak> TCTriangulation::Breaks(int32_t Index) {
  TRN_SELF;
  return trn_twin_internal::ComOf<ITrnBreak>(t->Breaks()->GetFigure(Index));
}
void TCTriangulation::DeleteBreak(int32_t Index) {
  if (TTriangulation* t = Triangulation()) t->Breaks()->Delete(Index);
}
int32_t TCTriangulation::AreaCount() {
  TRN_SELF;
  return t->Areas()->Count();
}
void TCTriangulation::SetAreaCount(int32_t Value) {
  if (TTriangulation* t = Triangulation()) t->Areas()->SetCount(Value);
}
ComPtr<ITrnArea> TCTriangulation::Areas(int32_t Index) {
  TRN_SELF;
  return trn_twin_internal::ComOf<ITrnArea>(t->Areas()->GetFigure(Index));
}
void TCTriangulation::DeleteArea(int32_t Index) {
  if (TTriangulation* t = Triangulation()) t->Areas()->Delete(Index);
}
int32_t TCTriangulation::FlipCount() {
  TRN_SELF;
  return t->Flips()->Count();
}
void TCTriangulation::SetFlipCount(int32_t Value) {
  if (TTriangulation* t = Triangulation()) t->Flips()->SetCount(Value);
}
ComPtr<ITrnFlip> TCTriangulation::Flips(int32_t Index) {
  TRN_SELF;
  return trn_twin_internal::ComOf<ITrnFlip>(t->Flips()->GetFigure(Index));
}
void TCTriangulation::DeleteFlip(int32_t Index) {
  if (TTriangulation* t = Triangulation()) t->Flips()->Delete(Index);
}
int32_t TCTriangulation::ModifierCount() {
  TRN_SELF;
  return t->Modifiers()->Count();
}
void TCTriangulation::SetModifierCount(int32_t Value) {
  if (TTriangulation* t = Triangulation()) t->Modifiers()->SetCount(Value);
}
ComPtr<ITrnModifier> TCTriangulation::Modifiers(int32_t Index) {
  TRN_SELF;
  return trn_twin_internal::ComOf<ITrnModifier>(t->Modifiers()->GetFigure(Index));
}
void TCTriangulation::DeleteModifier(int32_t Index) {
  if (TTriangulation* t = Triangulation()) t->Modifiers()->Delete(Index);
}
int32_t TCTriangulation::DefaultColor() {
  TRN_SELF;
  return int32_t(t->DefaultColor());
}
void TCTriangulation::SetDefaultColor(int32_t Value) {
  if (TTriangulation* t = Triangulation()) t->SetDefaultColor(TColor(Value));
}

// --- Flips

bool TCTriangulation::OptimizeFlips() {
  TRN_SELF;
  return t->OptimizeFlips();
}
ComPtr<ITrnFlip> TCTriangulation::FlipAtPoint(double X, double Y, double Precision, bool ImmediatelyFlip) {
  TRN_SELF;
  // The two coordinates form one model point, in doubles; unlike TriangleAtPoint, nothing is
  // converted to integer coordinates at this level.
  return trn_twin_internal::ComOf<ITrnFlip>(t->FlipAtPoint({X, Y}, Precision, ImmediatelyFlip));
}
int32_t TCTriangulation::CanFlipAtPoint(double X, double Y, double Precision) {
  TRN_SELF;
  // The answer is a number rather than a yes or no, and it is handed to the script unchanged.
  return t->CanFlipAtPoint({X, Y}, Precision);
}

// --- Network

int32_t TCTriangulation::NodeCount() {
  TRN_SELF;
  return t->Nodes()->Count();
}
ComPtr<ITrnNode> TCTriangulation::Nodes(int32_t Index) {
  TRN_SELF;
  return trn_twin_internal::ComOf<ITrnNode>(t->Nodes()->GetFigure(Index));
}
int32_t TCTriangulation::TriangleCount() {
  TRN_SELF;
  return t->Triangles()->Count();
}
ComPtr<ITrnTriangle> TCTriangulation::Triangles(int32_t Index) {
  TRN_SELF;
  return trn_twin_internal::ComOf<ITrnTriangle>(t->Triangles()->GetFigure(Index));
}
int32_t TCTriangulation::RibCount() {
  TRN_SELF;
  return t->Ribs()->Count();
}
ComPtr<ITrnRib> TCTriangulation::Ribs(int32_t Index) {
  TRN_SELF;
  return trn_twin_internal::ComOf<ITrnRib>(t->Ribs()->GetFigure(Index));
}

// --- Settings

int32_t TCTriangulation::DataFormat() {
  TRN_SELF;
  return t->DataFormat();
}
void TCTriangulation::SetDataFormat(int32_t Value) {
  // The script's number is cut to its low 8 bits before it becomes the enum, with no range check
  // here: 256 arrives as 0 and -1 as 255. The other members that take a mode or kind as int32_t
  // and cast through uint8_t behave the same way.
  if (TTriangulation* t = Triangulation()) t->SetDataFormat(TTriangulationFormat(uint8_t(Value)));
}
bool TCTriangulation::UseProgress() {
  TRN_SELF;
  return t->UseProgress();
}
void TCTriangulation::SetUseProgress(bool Value) {
  if (TTriangulation* t = Triangulation()) t->SetUseProgress(Value);
}
int32_t TCTriangulation::CompressionLevel() {
  TRN_SELF;
  return int32_t(t->CompressionLevel());
}
void TCTriangulation::SetCompressionLevel(int32_t Value) {
  if (TTriangulation* t = Triangulation()) t->SetCompressionLevel(TCompressionLevel(uint8_t(Value)));
}
bool TCTriangulation::AllowNodeDuplicates() {
  TRN_SELF;
  return t->AllowNodeDuplicates();
}
void TCTriangulation::SetAllowNodeDuplicates(bool Value) {
  if (TTriangulation* t = Triangulation()) t->SetAllowNodeDuplicates(Value);
}
bool TCTriangulation::IgnoreRibSourceLines() {
  TRN_SELF;
  return t->IgnoreRibSourceLines();
}
void TCTriangulation::SetIgnoreRibSourceLines(bool Value) {
  if (TTriangulation* t = Triangulation()) t->SetIgnoreRibSourceLines(Value);
}
bool TCTriangulation::Built() {
  TRN_SELF;
  return t->Built();
}

// --- Life cycle and build

void TCTriangulation::Verify() {
  if (TTriangulation* t = Triangulation()) t->Verify(true);
}
void TCTriangulation::RemoveSources() {
  if (TTriangulation* t = Triangulation()) t->RemoveSources();
}
void TCTriangulation::Invalidate() {
  if (TTriangulation* t = Triangulation()) t->Invalidate();
}
void TCTriangulation::Reset() {
  if (TTriangulation* t = Triangulation()) t->Reset();
}
void TCTriangulation::Clear() {
  if (TTriangulation* t = Triangulation()) t->Clear();
}
void TCTriangulation::Build() {
  // The flag is fixed at false; a script that needs control over the build options uses
  // CustomBuild.
  if (TTriangulation* t = Triangulation()) t->Build(false);
}
void TCTriangulation::BuildNoAreaClassify() {
  if (TTriangulation* t = Triangulation()) t->BuildNoAreaClassify();
}

// Builds from elements given in script collections instead of passing the script's objects to the
// triangulation. Each collection is copied into temporary native elements, raw pointers to them
// are gathered in one list per kind, and the native CustomBuild gets the lists. Afterwards
// references to the temporaries are removed from ribs and triangles, and then the temporaries are
// freed.
void TCTriangulation::CustomBuild(bool New, bool NoDeloneTest, bool NeedProgress, bool AllRibHard, bool NoAreaClassify,
                                  ICollection* Sources, ICollection* Breaks, ICollection* Areas, ICollection* Flips,
                                  ICollection* Modifiers) {
  TTriangulation* t = Triangulation();
  if (!t) return;
  t->EnsureDataLoaded();
  // The elements belong to this member: made for the build, freed after it.
  std::vector<std::unique_ptr<TTrnFigure>> owned;
  // Takes a snapshot of a collection. The ComPtr entries hold a reference to each item while its
  // properties are read, and nil gives an empty vector.
  auto items = [](ICollection* C) {
    std::vector<ComPtr<IDispatch>> r;
    if (!C) return r;
    const int32_t n = C->Count();
    for (int32_t i = 0; i < n; ++i) r.push_back(C->Items(i));
    return r;
  };
  // A list stays null when its collection is nil or empty, and the native build receives that
  // null. A collection with items always gets a list, even if none of them fits: two items of
  // which one is a source give a source list of one, and two unsuitable items give an empty list,
  // not null.
  std::unique_ptr<TTriangulation::TTrnSourceList> sources;
  std::unique_ptr<TTriangulation::TTrnBreakList> lines;
  std::unique_ptr<TTriangulation::TTrnAreaList> areas;
  std::unique_ptr<TTriangulation::TTrnFlipList> flips;
  std::unique_ptr<TTriangulation::TTrnModifierList> modifiers;
  // The temporaries are made and filled through the triangulation's own lists, so the undo journal
  // is locked meanwhile to keep these steps out of it. It is unlocked again before the build
  // itself starts.
  TUndoManager* journal = t->UndoManager();
  TUndoManager::Lock(journal);
  try {
    if (Sources && Sources->Count() > 0) {
      sources = std::make_unique<TTriangulation::TTrnSourceList>();
      for (const ComPtr<IDispatch>& item : items(Sources))
        if (ComPtr<ITrnSource> s = item.As<ITrnSource>()) {
          // The new element is a raw pointer and goes into owned at once. The calls that follow
          // read from script objects and may throw, and by then the element already has an owner
          // that frees it. The other kinds keep the same order.
          TTrnSource* e = t->Sources()->CreateSource();
          owned.emplace_back(e);
          e->SetId(s->Id());
          e->SetWithoutZ(s->WithoutZ());
          e->SetVisible(s->Visible());
          e->StoreX(s->X());
          e->StoreY(s->Y());
          e->StoreZ(s->Z());
          sources->push_back(e);
        }
    }
    if (Breaks && Breaks->Count() > 0) {
      lines = std::make_unique<TTriangulation::TTrnBreakList>();
      for (const ComPtr<IDispatch>& item : items(Breaks))
        if (ComPtr<ITrnBreak> b = item.As<ITrnBreak>()) {
          auto* e = static_cast<TTrnBreak*>(t->Breaks()->CreateFigure());
          owned.emplace_back(e);
          e->SetId(b->Id());
          // The three flags are collected into one byte and set together. A break that is smooth
          // and cuts triangles, but has heights, gets kSmooth | kCutTriangles.
          uint8_t options = 0;
          if (b->Smooth()) options |= TTrnBreak::kSmooth;
          if (b->WithoutZ()) options |= TTrnBreak::kWithoutZ;
          if (b->CutTriangles()) options |= TTrnBreak::kCutTriangles;
          e->SetOptions(options);
          const int32_t n = b->PointCount();
          std::vector<TDoublePoint3D> points;
          for (int32_t i = 0; i < n; ++i) points.push_back(IntfToPoint3D(b->Points(i).get()));
          e->SetAllPoints(points);
          lines->push_back(e);
        }
    }
    if (Areas && Areas->Count() > 0) {
      areas = std::make_unique<TTriangulation::TTrnAreaList>();
      for (const ComPtr<IDispatch>& item : items(Areas))
        if (ComPtr<ITrnArea> a = item.As<ITrnArea>()) {
          TTrnArea* e = t->NewArea(false);
          owned.emplace_back(e);
          e->SetId(a->Id());
          e->SetCommonZ(a->CommonZ());
          e->SetColor(TColor(a->Color()));
          // Only the kind bits of the script's number are kept, so that other bits in it do not
          // reach the options; the three flags are then added from their own properties.
          uint8_t options = uint8_t(a->Kind()) & TTrnArea::kKindMask;
          if (a->Smooth()) options |= TTrnArea::kSmooth;
          if (a->NoIsolines()) options |= TTrnArea::kNoIsolines;
          if (a->CutTriangles()) options |= TTrnArea::kCutTriangles;
          e->SetOptions(options);
          const int32_t parts = a->PartNumber();
          // The parts are flattened into one run of vertices, with counts telling where each part
          // ends; points and zs stay parallel. Parts of 4 and 3 vertices give counts {4, 3} and
          // seven entries in each of the other two, and vertex 1 of part 1 is at index 5.
          std::vector<TModelPoint> points;
          std::vector<int32_t> counts;
          std::vector<double> zs;
          for (int32_t p = 0; p < parts; ++p) {
            const int32_t n = a->PartPointCount(p);
            counts.push_back(n);
            for (int32_t i = 0; i < n; ++i) {
              const TDoublePoint3D v = IntfToPoint3D(a->Points(p, i).get());
              points.push_back({v.X, v.Y});
              zs.push_back(v.Z);
            }
          }
          // An area without parts is still given one part, and its points are then left unset.
          // Otherwise the part number is set before the points that fill those parts.
          e->SetPartNumber(std::max(parts, 1));
          if (parts > 0) e->SetAllPoints(points, counts, zs);
          areas->push_back(e);
        }
    }
    if (Flips && Flips->Count() > 0) {
      flips = std::make_unique<TTriangulation::TTrnFlipList>();
      for (const ComPtr<IDispatch>& item : items(Flips))
        if (ComPtr<ITrnFlip> f = item.As<ITrnFlip>()) {
          auto* e = static_cast<TTrnFlip*>(t->Flips()->CreateFigure());
          owned.emplace_back(e);
          e->SetVisible(f->Visible());
          TModelQuadrangle q{};
          // A flip has exactly four corners, copied in the script's order; no count is asked for.
          for (int32_t i = 0; i < 4; ++i) q[size_t(i)] = IntfToModelPoint(f->Points(i).get());
          e->SetQuadrangle(q);
          flips->push_back(e);
        }
    }
    if (Modifiers && Modifiers->Count() > 0) {
      modifiers = std::make_unique<TTriangulation::TTrnModifierList>();
      for (const ComPtr<IDispatch>& item : items(Modifiers))
        if (ComPtr<ITrnModifier> m = item.As<ITrnModifier>()) {
          auto* e = static_cast<TTrnModifier*>(t->Modifiers()->CreateFigure());
          owned.emplace_back(e);
          e->SetKind(TTrnModifierKind(uint8_t(m->Kind())));
          e->SetColor(TColor(m->Color()));
          e->SetVisible(m->Visible());
          const int32_t n = m->PointCount();
          TModelPointDynArray points;
          for (int32_t i = 0; i < n; ++i) points.push_back(IntfToModelPoint(m->Points(i).get()));
          // n and points agree, because the loop above adds one point per index.
          e->SetModelPoints(n, points);
          modifiers->push_back(e);
        }
    }
  } catch (...) {
    // The lock has to be undone on this path too, or the journal would stay locked after a failed
    // conversion. No build has run yet, so nothing refers to the temporaries, and owned frees them
    // as the exception leaves.
    TUndoManager::Unlock(journal);
    throw;
  }
  TUndoManager::Unlock(journal);
  // Whatever happens, no rib or triangle keeps a reference to the elements
  // freed below.
  struct TForget {
    TTriangulation* T;
    std::vector<std::unique_ptr<TTrnFigure>>& Owned;
    // Runs when the build returns and also when it throws. forget is declared after owned and so
    // is destroyed before it; declared the other way round, it would find owned already gone. The
    // sweep covers all ribs and triangles, because the build may have attached a temporary to any
    // of them.
    ~TForget() {
      // A set of addresses makes each lookup logarithmic in the number of temporaries. The
      // addresses are only compared, and entries that are not in the set keep their place and
      // order.
      std::set<const TTrnFigure*> gone;
      for (const auto& e : Owned) gone.insert(e.get());
      for (int32_t i = 0; i < T->Ribs()->Count(); ++i)
        if (auto& s = T->Ribs()->GetItem(i)->FStructs)
          s->erase(std::remove_if(s->begin(), s->end(), [&](TTrnFigure* F) { return gone.count(F) > 0; }), s->end());
      for (int32_t i = 0; i < T->Triangles()->Count(); ++i)
        if (auto& a = T->Triangles()->GetItem(i)->FAreas)
          a->erase(std::remove_if(a->begin(), a->end(), [&](TTrnArea* F) { return gone.count(F) > 0; }), a->end());
    }
  } forget{t, owned};
  // The lists hold plain pointers and own nothing, so the elements must outlive this call; owned
  // sees to that.
  t->CustomBuild(New, NoDeloneTest, NeedProgress, AllRibHard, NoAreaClassify, sources.get(), lines.get(), areas.get(),
                 flips.get(), modifiers.get());
}

// Ignores all nine arguments and answers nil.
ComPtr<IUnknown> TCTriangulation::Reserved(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                           int32_t) {
  return nullptr;
}

// --- Profiles

bool TCTriangulation::EnumerateProfile(IModelPoint* Point1, IModelPoint* Point2, IUnknown* Callback) {
  TTriangulation* t = Triangulation();
  if (!t || !Point1 || !Point2 || !Callback) return false;
  // Checked before the walk, so that an object that cannot be called gives an error at once.
  // Later, in TrnCallScript, the result of a call through the default member is not looked at.
  TrnRequireCallback(Callback, ITrnProfileCallback::IID);
  t->EnumerateProfile(IntfToModelPoint(Point1), IntfToModelPoint(Point2),
                      [&](TTrnTriangle* T, TDoublePoint3D& P1, TDoublePoint3D& P2, TProfileSegmentType Type,
                          int32_t Link1, int32_t Link2) {
                        // The script gets point objects made from P1 and P2. Nothing is read back
                        // from them, so a callback that changes its points does not alter the walk
                        // through these references.
                        ComPtr<IPoint3D> p1 = Point3DToIntf(P1), p2 = Point3DToIntf(P2);
                        ComPtr<ITrnTriangle> tr = trn_twin_internal::ComOf<ITrnTriangle>(T);
                        // The values are given twice, once for the typed call and once as variants
                        // for the default member. Both must keep the same order, or a script would
                        // see different arguments depending on how it implements the callback. The
                        // ComPtr locals keep the objects alive during either call.
                        TrnCallScript<ITrnProfileCallback>(
        Callback, [&](ITrnProfileCallback* C) { C->Segment(p1.get(), p2.get(), Type, tr.get(), Link1,
                                                                            Link2);
                            }, {TVariant::Dispatch(p1.get()), TVariant::Dispatch(p2.get()), TVariant(int32_t(Type)),
                             TVariant::Dispatch(tr.get()), TVariant(Link1), TVariant(Link2)});
                      });
  return true;
}

// The counterpart of EnumerateProfile for single points: each call carries one point, its type, a
// triangle and an index. The argument checks and the meaning of the result are the same.
bool TCTriangulation::EnumerateProfilePoints(IModelPoint* Point1, IModelPoint* Point2, IUnknown* Callback) {
  TTriangulation* t = Triangulation();
  if (!t || !Point1 || !Point2 || !Callback) return false;
  TrnRequireCallback(Callback, ITrnProfilePointsCallback::IID);
  t->EnumerateProfilePoints(
      IntfToModelPoint(Point1), IntfToModelPoint(Point2),
      [&](TTrnTriangle* T, TDoublePoint3D& P, TProfilePointType Type, int32_t Index) {
        ComPtr<IPoint3D> p = Point3DToIntf(P);
        ComPtr<ITrnTriangle> tr = trn_twin_internal::ComOf<ITrnTriangle>(T);
        // As with segments, the typed and the variant arguments must match in order; the enum
        // travels as an int32_t in the variant form.
        TrnCallScript<ITrnProfilePointsCallback>(
        Callback, [&](ITrnProfilePointsCallback* C) { C->Point(p.get(), Type, tr.get(), Index); }, {TVariant::Dispatch(p.get()), TVariant(int32_t(Type)), TVariant::Dispatch(tr.get()), TVariant(Index)});
      });
  return true;
}

// Collects native triangles first and touches the script's collection only if there are some. When
// nothing is found the result is false and Triangles is left as it was, nil included.
bool TCTriangulation::FindTriangles(IModelPoint* Point1, IModelPoint* Point2, ComPtr<ICollection>& Triangles,
                                    bool VisibleTrianglesOnly) {
  TTriangulation* t = Triangulation();
  if (!t || !Point1 || !Point2) return false;
  std::vector<TTrnTriangle*> found;
  t->FindTriangles(IntfToModelPoint(Point1), IntfToModelPoint(Point2), &found, VisibleTrianglesOnly);
  if (found.empty()) return false;
  // Found triangles are appended, so a collection that already has items keeps them, and repeated
  // calls accumulate.
  for (TTrnTriangle* tr : found) TrnAddToCollection(Triangles, trn_twin_internal::ComOf<ITrnTriangle>(tr));
  return true;
}

int32_t TCTriangulation::BuildTime() {
  TRN_SELF;
  return int32_t(t->BuildTime());
}

// --- Files and streams

void TCTriangulation::Save() {
  if (TTriangulation* t = Triangulation()) t->Save();
}
void TCTriangulation::SaveAsToFile(const QString& FileName) {
  if (TTriangulation* t = Triangulation()) t->SaveAsToFile(FileName);
}
void TCTriangulation::SaveCopyTo(const QString& FileName) {
  if (TTriangulation* t = Triangulation()) t->SaveCopyTo(FileName);
}
void TCTriangulation::LoadFromFile(const QString& FileName) {
  if (TTriangulation* t = Triangulation()) t->LoadFromFile(FileName, true);
}
void TCTriangulation::LoadFromStream(IUnknown* Stream) {
  TTriangulation* t = Triangulation();
  // A nil stream is ignored, whereas an object that is not a stream raises an error below.
  if (!t || !Stream) return;
  ComPtr<IStream> s = ComPtr<IUnknown>(Stream).As<IStream>();
  if (!s) throw EOleError(QStringLiteral("Объект не поддерживает интерфейс IStream"));
  // TOleStream presents the COM stream as a Qt device, which is what the native loader reads from.
  // It has to be opened, here for reading, before it is handed over.
  TOleStream device(s);
  device.open(QIODevice::ReadOnly);
  t->LoadFromStream(device);
}
void TCTriangulation::SaveToFile(const QString& FileName) {
  if (TTriangulation* t = Triangulation()) t->SaveToFile(FileName);
}
void TCTriangulation::SaveToStream(IUnknown* Stream, int32_t SaveMode) {
  TTriangulation* t = Triangulation();
  if (!t || !Stream) return;
  ComPtr<IStream> s = ComPtr<IUnknown>(Stream).As<IStream>();
  if (!s) throw EOleError(QStringLiteral("Объект не поддерживает интерфейс IStream"));
  TOleStream device(s);
  // Opened for writing only: this direction does not read the script's stream.
  device.open(QIODevice::WriteOnly);
  t->SaveToStream(device, TTriangulationSaveMode(uint8_t(SaveMode)));
}
// The last parameter is accepted but has no effect, and the final flag of the native call is fixed
// at true.
void TCTriangulation::ExportToXmlFile(const QString& FileName, int32_t SaveMode, int32_t) {
  if (TTriangulation* t = Triangulation()) t->ExportToXmlFile(FileName, TTriangulationSaveMode(uint8_t(SaveMode)), true);
}
void TCTriangulation::ExportToXmlNode(IUnknown* Node, int32_t SaveMode) {
  TTriangulation* t = Triangulation();
  if (!t || !Node) return;
  ComPtr<IXMLNode> n = ComPtr<IUnknown>(Node).As<IXMLNode>();
  if (!n) throw EOleError(QStringLiteral("Объект не поддерживает интерфейс IXMLNode"));
  // A QDomElement is a handle, and copies of it refer to the same node. What is appended to parent
  // therefore appears in the document that the script holds, with nothing to write back.
  QDomElement parent = n->DomElement();
  // The triangulation can only write to a stream writer, so AppendWrittenElement supplies one and
  // attaches the written element under parent.
  AppendWrittenElement(parent, [&](QXmlStreamWriter& W) { t->ExportToXml(W, TTriangulationSaveMode(uint8_t(SaveMode))); });
}
QString TCTriangulation::FileName() {
  TRN_SELF;
  return t->FileName();
}

// --- Points

ComPtr<ITrnTriangle> TCTriangulation::TriangleAtPoint(double X, double Y) {
  TRN_SELF;
  if (t->Triangles()->Count() == 0) throw ETrnNoTriangles(TrnNoTrianglesText());
  // From here on the test uses integer coordinates, the same as the nodes have, so the side checks
  // below are exact and need no tolerance.
  const int32_t x = t->ModelToIntX(X), y = t->ModelToIntY(Y);
  TTrnTriangle* tr = t->LocateTriangle(x, y);
  if (!tr) return nullptr;
  // The location ends at a hull triangle for a point outside.
  for (int32_t k = 0; k < 3; ++k) {
    // a and b are the ends of the edge opposite corner k: 1-2, then 2-0, then 0-1.
    const TTrnNode* a = tr->P[size_t((k + 1) % 3)];
    const TTrnNode* b = tr->P[size_t((k + 2) % 3)];
    // The cross product of the edge and the vector from a to the point. Differences of 32-bit
    // coordinates can reach 2^32 - 1 and their products almost 2^64, beyond int64_t, hence the
    // 128-bit type.
    const __int128 c = __int128(int64_t(b->FX) - a->FX) * (int64_t(y) - a->FY) -
                       __int128(int64_t(b->FY) - a->FY) * (int64_t(x) - a->FX);
    // With y pointing up, positive means left of the edge, which is outside because the corners
    // run clockwise. For (0,0), (0,10), (10,0) and the edge 1-2, the point (2,2) gives -60 and
    // passes, (8,8) gives 60 and is rejected, and (5,5) gives 0: a point on the edge belongs to
    // the triangle.
    if (c > 0) return nullptr;
  }
  return trn_twin_internal::ComOf<ITrnTriangle>(tr);
}
ComPtr<ITrnNode> TCTriangulation::NodeAtPoint(double X, double Y) {
  TRN_SELF;
  // Without triangles there is no search, even if the triangulation already has sources.
  if (t->Triangles()->Count() == 0) return nullptr;
  return trn_twin_internal::ComOf<ITrnNode>(t->FindNode(t->ModelToIntX(X), t->ModelToIntY(Y), false));
}
void TCTriangulation::CalcSquare(double& Flat, double& Spatial, bool UsePositiveTag) {
  // Cleared first, so that the script gets zeros rather than old values when there is no
  // triangulation.
  Flat = Spatial = 0;
  if (TTriangulation* t = Triangulation()) t->CalcSquare(Flat, Spatial, UsePositiveTag);
}
ComPtr<IPoint3D> TCTriangulation::NormalAtPoint(double X, double Y, int32_t WeightMode) {
  TRN_SELF;
  TDoublePoint3D n{};
  // Failure is reported as nil, so a script does not mistake the zero vector in n for a normal.
  if (!t->NormalAtPoint({X, Y}, TNodeWeightMode(uint8_t(WeightMode)), n)) return nullptr;
  return Point3DToIntf(n);
}
bool TCTriangulation::HeightAtPoint(double X, double Y, double& Height, double DefaultHeight) {
  TTriangulation* t = Triangulation();
  if (!t) {
    // Height is set on this path as well: the caller gets its own default together with false.
    Height = DefaultHeight;
    return false;
  }
  return t->HeightAtPoint({X, Y}, Height, DefaultHeight, nullptr, true);
}
bool TCTriangulation::SlopeAtPoint(double X, double Y, int32_t SlopeMode, double& Slope, int32_t WeightMode) {
  // Set before anything else, so that the output is defined whichever way the method ends.
  Slope = 0;
  TRN_SELF;
  return t->SlopeAtPoint({X, Y}, TSlopeMode(uint8_t(SlopeMode)), TNodeWeightMode(uint8_t(WeightMode)), Slope);
}
bool TCTriangulation::ExpositionAtPoint(double X, double Y, double MinSlope, int32_t MinSlopeMode, int32_t WeightMode,
                                        double& Exposition) {
  TRN_SELF;
  // The native call works on a copy, so on failure the script's variable keeps the value it came
  // with. SlopeAtPoint differs: it clears its output at the start.
  double e = Exposition;
  if (!t->ExpositionAtPoint({X, Y}, MinSlope, TSlopeMode(uint8_t(MinSlopeMode)), TNodeWeightMode(uint8_t(WeightMode)),
                            e))
    return false;
  Exposition = e;
  return true;
}

// --- Volumes and differences (their operations come with the volume unit)

void TCTriangulation::EarthVolume(double Level, double& BelowVolume, double& BelowSquare, double& AboveVolume,
                                  double& AboveSquare) {
  // All four results are zeroed before the triangulation is looked for, so a missing one yields
  // zeros.
  BelowVolume = BelowSquare = AboveVolume = AboveSquare = 0;
  if (TTriangulation* t = Triangulation()) t->EarthVolume(Level, BelowVolume, BelowSquare, AboveVolume, AboveSquare);
}
void TCTriangulation::ZeroEarthVolumes(double ZeroLevel, IDoubleCollection* Levels, ComPtr<IDoubleCollection>& Volumes,
                                       ComPtr<IDoubleCollection>& Squares, int32_t CoveringVolumeType,
                                       int32_t ClippingVolumeType) {
  TTriangulation* t = Triangulation();
  // On this early exit Volumes and Squares stay untouched, and nil is not replaced.
  if (!t || !Levels) return;
  TDoubleDynArray levels = trn_twin_internal::CollectionNumbers(Levels), volumes, squares;
  t->ZeroEarthVolumes(ZeroLevel, levels, volumes, squares, TVolumeType(uint8_t(CoveringVolumeType)),
                      TVolumeType(uint8_t(ClippingVolumeType)));
  auto ensure = [](ComPtr<IDoubleCollection>& C) {
    // The temporary from MakeComObject lives to the end of this statement, so C must hold its own
    // reference by then.
    if (!C) C = ComPtr<IDoubleCollection>(static_cast<IDoubleCollection*>(MakeComObject<TCDoubleCollection>().get()));
  };
  // Done after the calculation: if that throws, the script's collections have been neither created
  // nor extended. The numbers are added behind whatever the collections already hold.
  ensure(Volumes);
  ensure(Squares);
  for (double v : volumes) Volumes->Add(v);
  for (double s : squares) Squares->Add(s);
}
ComPtr<ITriangulation> TCTriangulation::SurfaceDifference(IUnknown* Leveling, IUnknown* RegionOfInterest) {
  TRN_SELF;
  // The native object is needed, not just an interface, so only a twin of this class is accepted.
  // Nil or another implementation gives null here and nil as the result.
  auto* leveling = dynamic_cast<TCTriangulation*>(Leveling);
  TShapeMultipart* region = trn_twin_internal::OwnPolygon(RegionOfInterest);
  if (!leveling || !leveling->Triangulation() || !region) return nullptr;
  // The difference is a new triangulation; its twin owns it, and it lives as long as the script
  // keeps that twin.
  return CreateOwning(t->SurfaceDifference(leveling->Triangulation(), region));
}
void TCTriangulation::SurfaceEarthVolume(IUnknown* Leveling, IUnknown* RegionOfInterest, double& BelowVolume,
                                         double& BelowSquare, double& AboveVolume, double& AboveSquare,
                                         ComPtr<IShapePolygon>& RegionTotal, ComPtr<IShapePolygon>& RegionBelow,
                                         ComPtr<IShapePolygon>& RegionAbove) {
  BelowVolume = BelowSquare = AboveVolume = AboveSquare = 0;
  // The three regions are cleared along with the numbers, so after an early return no polygon from
  // a former call remains in the script's variables.
  RegionTotal = nullptr;
  RegionBelow = nullptr;
  RegionAbove = nullptr;
  TTriangulation* t = Triangulation();
  auto* leveling = dynamic_cast<TCTriangulation*>(Leveling);
  if (!t || !leveling || !leveling->Triangulation()) return;
  std::unique_ptr<TShapeMultipart> total, below, above;
  t->SurfaceEarthVolume(leveling->Triangulation(), BelowVolume, BelowSquare, AboveVolume, AboveSquare,
                        trn_twin_internal::OwnPolygon(RegionOfInterest), &total, &below, &above);
  // Each polygon the calculation made is moved into its own twin, so the three results have
  // separate lifetimes and do not depend on this triangulation's twin.
  RegionTotal = trn_twin_internal::OwnedShape<IShapePolygon>(std::move(total));
  RegionBelow = trn_twin_internal::OwnedShape<IShapePolygon>(std::move(below));
  RegionAbove = trn_twin_internal::OwnedShape<IShapePolygon>(std::move(above));
}

// --- Input

ComPtr<ITrnSource> TCTriangulation::AddSource(double X, double Y, double Z) {
  TRN_SELF;
  // The script chooses only the position and height; the last two arguments are fixed. The result
  // is the twin of the source just added, ready for further changes.
  return trn_twin_internal::ComOf<ITrnSource>(t->AddSource({X, Y}, Z, 0, false));
}
bool TCTriangulation::FindHeightModelRange(double& Min, double& Max) {
  TRN_SELF;
  return t->FindHeightModelRange(Min, Max, false);
}
ComPtr<ITriangulation> TCTriangulation::MakeCopy(int32_t SaveMode) {
  TRN_SELF;
  // The copy goes to a twin that owns it, so releasing that twin frees the copy and leaves this
  // triangulation alone.
  return CreateOwning(t->MakeCopy(TTriangulationSaveMode(uint8_t(SaveMode))));
}
void TCTriangulation::TrnToSources() {
  if (TTriangulation* t = Triangulation()) t->TrnToSources();
}
void TCTriangulation::TrnToBreaks(bool VisibleOnly) {
  if (TTriangulation* t = Triangulation()) t->TrnToBreaks(VisibleOnly);
}

}  // namespace tavex
