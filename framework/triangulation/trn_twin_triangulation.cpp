// The twin of a triangulation: ITriangulation's members over TTriangulation.

#include <QBuffer>
#include <algorithm>
#include <mutex>
#include <set>

#include "framework/shapes/shape_automation.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/streams/stream_primitives.h"
#include "framework/streams/xml_node_com.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_twin_support.h"
#include "framework/triangulation/trn_twins.h"
#include "platform/automation/factory.h"
#include "platform/automation/guid.h"
#include "platform/automation/stream.h"

namespace tavex {

namespace {

template <class I>
ComPtr<I> ComOf(TFigure* Figure) {
  return Figure ? Figure->Com().template As<I>() : nullptr;
}

// A new shape handed to a twin that owns it.
template <class I>
ComPtr<I> OwnedShape(std::unique_ptr<TShapeFigure> Shape) {
  if (!Shape) return nullptr;
  return TCFigure::CreateOwning(std::move(Shape)).template As<I>();
}

// The module's own polygon (polyline) twin's shape; nil for anything else.
TShapeMultipart* OwnPolygon(IUnknown* Intf) {
  auto* twin = dynamic_cast<TCShapePolygon*>(Intf);
  return twin ? dynamic_cast<TShapeMultipart*>(twin->GetShape()) : nullptr;
}
TShapeMultipart* OwnPolyline(IUnknown* Intf) {
  auto* twin = dynamic_cast<TCShapePolyline*>(Intf);
  return twin ? dynamic_cast<TShapeMultipart*>(twin->GetShape()) : nullptr;
}

// The IModelPoint items of a collection, in order.
TModelPointDynArray CollectionPoints(ICollection* Points) {
  TModelPointDynArray r;
  if (!Points) return r;
  const int32_t n = Points->Count();
  for (int32_t i = 0; i < n; ++i) {
    ComPtr<IDispatch> item = Points->Items(i);
    if (ComPtr<IModelPoint> p = item.As<IModelPoint>()) r.push_back(IntfToModelPoint(p.get()));
  }
  return r;
}

TDoubleDynArray CollectionNumbers(IDoubleCollection* Numbers) {
  TDoubleDynArray r;
  const int32_t n = Numbers->Count();
  for (int32_t i = 0; i < n; ++i) r.push_back(Numbers->Items(i));
  return r;
}

TTriangulation::TPickKinds PickKinds(bool GetSources, bool GetBreaks, bool GetAreas, bool GetFlips, bool GetModifiers,
                                     bool GetNodes, bool GetRibs, bool GetTriangles, bool GetCutted) {
  TTriangulation::TPickKinds k;
  k.Sources = GetSources;
  k.Breaks = GetBreaks;
  k.Areas = GetAreas;
  k.Flips = GetFlips;
  k.Modifiers = GetModifiers;
  k.Nodes = GetNodes;
  k.Ribs = GetRibs;
  k.Triangles = GetTriangles;
  k.Cutted = GetCutted;
  return k;
}

// The script's filter as the picking's filter procedure.
struct TScriptFilter {
  IUnknown* Callback;
  static bool Call(TFigure* Figure, void* Data) {
    auto* self = static_cast<TScriptFilter*>(Data);
    ComPtr<ITrnFigure> element = ComOf<ITrnFigure>(Figure);
    bool accept = false;
    TVariant acceptVar(false);
    TrnCallScript<ITrnFilterCallback>(
        self->Callback, [&](ITrnFilterCallback* C) { C->Filter(element.get(), &accept); }, {TVariant::Dispatch(element.get()), ByRef(acceptVar)});
    if (!Supports(self->Callback, ITrnFilterCallback::IID)) accept = acceptVar.ToBoolean();
    return accept;
  }
};

// The elements a CustomBuild made for its work lists: freed after the
// build, with every reference the network took to them.
struct TBuildElements {
  std::vector<std::unique_ptr<TTrnFigure>> Owned;
  ~TBuildElements() = default;
};

}  // namespace

// ---------------------------------------------------------------------------

// Made without a triangulation (by the class factory) the twin makes its
// own and owns it.
TCTriangulation::TCTriangulation(TTriangulation* ATriangulation, bool Link)
    : TCFigureBase(ATriangulation, ATriangulation ? Link : false) {}

TCFigureBase* TTriangulation::CreateCom() { return new TCTriangulation(this, true); }

TTriangulation* TCTriangulation::Triangulation() const { return static_cast<TTriangulation*>(FigureBase()); }

std::unique_ptr<TFigureBase> TCTriangulation::CreateFigureBase() { return std::make_unique<TTriangulation>(); }

ComPtr<ITriangulation> TCTriangulation::CreateOwning(std::unique_ptr<TTriangulation> Triangulation) {
  if (!Triangulation) return nullptr;
  ComPtr<TCTriangulation> twin = MakeComObject<TCTriangulation>(Triangulation.release(), false);
  return ComPtr<ITriangulation>(static_cast<ITriangulation*>(twin.get()));
}

const TDispatchTable& TCTriangulation::DispatchTable() const {
  return InterfaceDispatchTable<TCTriangulation, IFigureBase, ITriangulation>();
}

bool TCTriangulation::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ITriangulation::IID) {
    *obj = static_cast<ITriangulation*>(this);
    return true;
  }
  return TCFigureBase::GetInterface(iid, obj);
}

void RegisterTriangulationComClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!ComClassManager().GetFactoryFromClassID(CLASS_Triangulation))
      RegisterAutoObjectFactory<TCTriangulation>(CLASS_Triangulation, QStringLiteral("Triangulation"),
                                                 QStringLiteral("Триангуляция"), ITriangulation::IID, GUID_NULL,
                                                 ciMultiInstance);
  });
}

#define TRN_SELF                      \
  TTriangulation* t = Triangulation(); \
  if (!t) return {}

// --- Element sets

int32_t TCTriangulation::SourceCount() {
  TRN_SELF;
  return t->Sources()->Count();
}
void TCTriangulation::SetSourceCount(int32_t Value) {
  if (TTriangulation* t = Triangulation()) t->Sources()->SetCount(Value);
}
ComPtr<ITrnSource> TCTriangulation::Sources(int32_t Index) {
  TRN_SELF;
  return ComOf<ITrnSource>(t->Sources()->GetFigure(Index));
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
  return ComOf<ITrnBreak>(t->Breaks()->GetFigure(Index));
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
  return ComOf<ITrnArea>(t->Areas()->GetFigure(Index));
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
  return ComOf<ITrnFlip>(t->Flips()->GetFigure(Index));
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
  return ComOf<ITrnModifier>(t->Modifiers()->GetFigure(Index));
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
  return ComOf<ITrnFlip>(t->FlipAtPoint({X, Y}, Precision, ImmediatelyFlip));
}
int32_t TCTriangulation::CanFlipAtPoint(double X, double Y, double Precision) {
  TRN_SELF;
  return t->CanFlipAtPoint({X, Y}, Precision);
}

// --- Network

int32_t TCTriangulation::NodeCount() {
  TRN_SELF;
  return t->Nodes()->Count();
}
ComPtr<ITrnNode> TCTriangulation::Nodes(int32_t Index) {
  TRN_SELF;
  return ComOf<ITrnNode>(t->Nodes()->GetFigure(Index));
}
int32_t TCTriangulation::TriangleCount() {
  TRN_SELF;
  return t->Triangles()->Count();
}
ComPtr<ITrnTriangle> TCTriangulation::Triangles(int32_t Index) {
  TRN_SELF;
  return ComOf<ITrnTriangle>(t->Triangles()->GetFigure(Index));
}
int32_t TCTriangulation::RibCount() {
  TRN_SELF;
  return t->Ribs()->Count();
}
ComPtr<ITrnRib> TCTriangulation::Ribs(int32_t Index) {
  TRN_SELF;
  return ComOf<ITrnRib>(t->Ribs()->GetFigure(Index));
}

// --- Settings

int32_t TCTriangulation::DataFormat() {
  TRN_SELF;
  return t->DataFormat();
}
void TCTriangulation::SetDataFormat(int32_t Value) {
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
  if (TTriangulation* t = Triangulation()) t->Build(false);
}
void TCTriangulation::BuildNoAreaClassify() {
  if (TTriangulation* t = Triangulation()) t->BuildNoAreaClassify();
}

void TCTriangulation::CustomBuild(bool New, bool NoDeloneTest, bool NeedProgress, bool AllRibHard, bool NoAreaClassify,
                                  ICollection* Sources, ICollection* Breaks, ICollection* Areas, ICollection* Flips,
                                  ICollection* Modifiers) {
  TTriangulation* t = Triangulation();
  if (!t) return;
  t->EnsureDataLoaded();
  // The elements belong to this member: made for the build, freed after it.
  std::vector<std::unique_ptr<TTrnFigure>> owned;
  auto items = [](ICollection* C) {
    std::vector<ComPtr<IDispatch>> r;
    if (!C) return r;
    const int32_t n = C->Count();
    for (int32_t i = 0; i < n; ++i) r.push_back(C->Items(i));
    return r;
  };
  std::unique_ptr<TTriangulation::TTrnSourceList> sources;
  std::unique_ptr<TTriangulation::TTrnBreakList> lines;
  std::unique_ptr<TTriangulation::TTrnAreaList> areas;
  std::unique_ptr<TTriangulation::TTrnFlipList> flips;
  std::unique_ptr<TTriangulation::TTrnModifierList> modifiers;
  TUndoManager* journal = t->UndoManager();
  TUndoManager::Lock(journal);
  try {
    if (Sources && Sources->Count() > 0) {
      sources = std::make_unique<TTriangulation::TTrnSourceList>();
      for (const ComPtr<IDispatch>& item : items(Sources))
        if (ComPtr<ITrnSource> s = item.As<ITrnSource>()) {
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
          uint8_t options = uint8_t(a->Kind()) & TTrnArea::kKindMask;
          if (a->Smooth()) options |= TTrnArea::kSmooth;
          if (a->NoIsolines()) options |= TTrnArea::kNoIsolines;
          if (a->CutTriangles()) options |= TTrnArea::kCutTriangles;
          e->SetOptions(options);
          const int32_t parts = a->PartNumber();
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
          e->SetModelPoints(n, points);
          modifiers->push_back(e);
        }
    }
  } catch (...) {
    TUndoManager::Unlock(journal);
    throw;
  }
  TUndoManager::Unlock(journal);
  // Whatever happens, no rib or triangle keeps a reference to the elements
  // freed below.
  struct TForget {
    TTriangulation* T;
    std::vector<std::unique_ptr<TTrnFigure>>& Owned;
    ~TForget() {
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
  t->CustomBuild(New, NoDeloneTest, NeedProgress, AllRibHard, NoAreaClassify, sources.get(), lines.get(), areas.get(),
                 flips.get(), modifiers.get());
}

ComPtr<IUnknown> TCTriangulation::Reserved(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                           int32_t) {
  return nullptr;
}

// --- Profiles

bool TCTriangulation::EnumerateProfile(IModelPoint* Point1, IModelPoint* Point2, IUnknown* Callback) {
  TTriangulation* t = Triangulation();
  if (!t || !Point1 || !Point2 || !Callback) return false;
  TrnRequireCallback(Callback, ITrnProfileCallback::IID);
  t->EnumerateProfile(IntfToModelPoint(Point1), IntfToModelPoint(Point2),
                      [&](TTrnTriangle* T, TDoublePoint3D& P1, TDoublePoint3D& P2, TProfileSegmentType Type,
                          int32_t Link1, int32_t Link2) {
                        ComPtr<IPoint3D> p1 = Point3DToIntf(P1), p2 = Point3DToIntf(P2);
                        ComPtr<ITrnTriangle> tr = ComOf<ITrnTriangle>(T);
                        TrnCallScript<ITrnProfileCallback>(
        Callback, [&](ITrnProfileCallback* C) { C->Segment(p1.get(), p2.get(), Type, tr.get(), Link1,
                                                                            Link2);
                            }, {TVariant::Dispatch(p1.get()), TVariant::Dispatch(p2.get()), TVariant(int32_t(Type)),
                             TVariant::Dispatch(tr.get()), TVariant(Link1), TVariant(Link2)});
                      });
  return true;
}

bool TCTriangulation::EnumerateProfilePoints(IModelPoint* Point1, IModelPoint* Point2, IUnknown* Callback) {
  TTriangulation* t = Triangulation();
  if (!t || !Point1 || !Point2 || !Callback) return false;
  TrnRequireCallback(Callback, ITrnProfilePointsCallback::IID);
  t->EnumerateProfilePoints(
      IntfToModelPoint(Point1), IntfToModelPoint(Point2),
      [&](TTrnTriangle* T, TDoublePoint3D& P, TProfilePointType Type, int32_t Index) {
        ComPtr<IPoint3D> p = Point3DToIntf(P);
        ComPtr<ITrnTriangle> tr = ComOf<ITrnTriangle>(T);
        TrnCallScript<ITrnProfilePointsCallback>(
        Callback, [&](ITrnProfilePointsCallback* C) { C->Point(p.get(), Type, tr.get(), Index); }, {TVariant::Dispatch(p.get()), TVariant(int32_t(Type)), TVariant::Dispatch(tr.get()), TVariant(Index)});
      });
  return true;
}

bool TCTriangulation::FindTriangles(IModelPoint* Point1, IModelPoint* Point2, ComPtr<ICollection>& Triangles,
                                    bool VisibleTrianglesOnly) {
  TTriangulation* t = Triangulation();
  if (!t || !Point1 || !Point2) return false;
  std::vector<TTrnTriangle*> found;
  t->FindTriangles(IntfToModelPoint(Point1), IntfToModelPoint(Point2), &found, VisibleTrianglesOnly);
  if (found.empty()) return false;
  for (TTrnTriangle* tr : found) TrnAddToCollection(Triangles, ComOf<ITrnTriangle>(tr));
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
  if (!t || !Stream) return;
  ComPtr<IStream> s = ComPtr<IUnknown>(Stream).As<IStream>();
  if (!s) throw EOleError(QStringLiteral("Объект не поддерживает интерфейс IStream"));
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
  device.open(QIODevice::WriteOnly);
  t->SaveToStream(device, TTriangulationSaveMode(uint8_t(SaveMode)));
}
void TCTriangulation::ExportToXmlFile(const QString& FileName, int32_t SaveMode, int32_t) {
  if (TTriangulation* t = Triangulation()) t->ExportToXmlFile(FileName, TTriangulationSaveMode(uint8_t(SaveMode)), true);
}
void TCTriangulation::ExportToXmlNode(IUnknown* Node, int32_t SaveMode) {
  TTriangulation* t = Triangulation();
  if (!t || !Node) return;
  ComPtr<IXMLNode> n = ComPtr<IUnknown>(Node).As<IXMLNode>();
  if (!n) throw EOleError(QStringLiteral("Объект не поддерживает интерфейс IXMLNode"));
  QDomElement parent = n->DomElement();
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
  const int32_t x = t->ModelToIntX(X), y = t->ModelToIntY(Y);
  TTrnTriangle* tr = t->LocateTriangle(x, y);
  if (!tr) return nullptr;
  // The location ends at a hull triangle for a point outside.
  for (int32_t k = 0; k < 3; ++k) {
    const TTrnNode* a = tr->P[size_t((k + 1) % 3)];
    const TTrnNode* b = tr->P[size_t((k + 2) % 3)];
    const __int128 c = __int128(int64_t(b->FX) - a->FX) * (int64_t(y) - a->FY) -
                       __int128(int64_t(b->FY) - a->FY) * (int64_t(x) - a->FX);
    if (c > 0) return nullptr;
  }
  return ComOf<ITrnTriangle>(tr);
}
ComPtr<ITrnNode> TCTriangulation::NodeAtPoint(double X, double Y) {
  TRN_SELF;
  if (t->Triangles()->Count() == 0) return nullptr;
  return ComOf<ITrnNode>(t->FindNode(t->ModelToIntX(X), t->ModelToIntY(Y), false));
}
void TCTriangulation::CalcSquare(double& Flat, double& Spatial, bool UsePositiveTag) {
  Flat = Spatial = 0;
  if (TTriangulation* t = Triangulation()) t->CalcSquare(Flat, Spatial, UsePositiveTag);
}
ComPtr<IPoint3D> TCTriangulation::NormalAtPoint(double X, double Y, int32_t WeightMode) {
  TRN_SELF;
  TDoublePoint3D n{};
  if (!t->NormalAtPoint({X, Y}, TNodeWeightMode(uint8_t(WeightMode)), n)) return nullptr;
  return Point3DToIntf(n);
}
bool TCTriangulation::HeightAtPoint(double X, double Y, double& Height, double DefaultHeight) {
  TTriangulation* t = Triangulation();
  if (!t) {
    Height = DefaultHeight;
    return false;
  }
  return t->HeightAtPoint({X, Y}, Height, DefaultHeight, nullptr, true);
}
bool TCTriangulation::SlopeAtPoint(double X, double Y, int32_t SlopeMode, double& Slope, int32_t WeightMode) {
  Slope = 0;
  TRN_SELF;
  return t->SlopeAtPoint({X, Y}, TSlopeMode(uint8_t(SlopeMode)), TNodeWeightMode(uint8_t(WeightMode)), Slope);
}
bool TCTriangulation::ExpositionAtPoint(double X, double Y, double MinSlope, int32_t MinSlopeMode, int32_t WeightMode,
                                        double& Exposition) {
  TRN_SELF;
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
  BelowVolume = BelowSquare = AboveVolume = AboveSquare = 0;
  if (TTriangulation* t = Triangulation()) t->EarthVolume(Level, BelowVolume, BelowSquare, AboveVolume, AboveSquare);
}
void TCTriangulation::ZeroEarthVolumes(double ZeroLevel, IDoubleCollection* Levels, ComPtr<IDoubleCollection>& Volumes,
                                       ComPtr<IDoubleCollection>& Squares, int32_t CoveringVolumeType,
                                       int32_t ClippingVolumeType) {
  TTriangulation* t = Triangulation();
  if (!t || !Levels) return;
  TDoubleDynArray levels = CollectionNumbers(Levels), volumes, squares;
  t->ZeroEarthVolumes(ZeroLevel, levels, volumes, squares, TVolumeType(uint8_t(CoveringVolumeType)),
                      TVolumeType(uint8_t(ClippingVolumeType)));
  auto ensure = [](ComPtr<IDoubleCollection>& C) {
    if (!C) C = ComPtr<IDoubleCollection>(static_cast<IDoubleCollection*>(MakeComObject<TCDoubleCollection>().get()));
  };
  ensure(Volumes);
  ensure(Squares);
  for (double v : volumes) Volumes->Add(v);
  for (double s : squares) Squares->Add(s);
}
ComPtr<ITriangulation> TCTriangulation::SurfaceDifference(IUnknown* Leveling, IUnknown* RegionOfInterest) {
  TRN_SELF;
  auto* leveling = dynamic_cast<TCTriangulation*>(Leveling);
  TShapeMultipart* region = OwnPolygon(RegionOfInterest);
  if (!leveling || !leveling->Triangulation() || !region) return nullptr;
  return CreateOwning(t->SurfaceDifference(leveling->Triangulation(), region));
}
void TCTriangulation::SurfaceEarthVolume(IUnknown* Leveling, IUnknown* RegionOfInterest, double& BelowVolume,
                                         double& BelowSquare, double& AboveVolume, double& AboveSquare,
                                         ComPtr<IShapePolygon>& RegionTotal, ComPtr<IShapePolygon>& RegionBelow,
                                         ComPtr<IShapePolygon>& RegionAbove) {
  BelowVolume = BelowSquare = AboveVolume = AboveSquare = 0;
  RegionTotal = nullptr;
  RegionBelow = nullptr;
  RegionAbove = nullptr;
  TTriangulation* t = Triangulation();
  auto* leveling = dynamic_cast<TCTriangulation*>(Leveling);
  if (!t || !leveling || !leveling->Triangulation()) return;
  std::unique_ptr<TShapeMultipart> total, below, above;
  t->SurfaceEarthVolume(leveling->Triangulation(), BelowVolume, BelowSquare, AboveVolume, AboveSquare,
                        OwnPolygon(RegionOfInterest), &total, &below, &above);
  RegionTotal = OwnedShape<IShapePolygon>(std::move(total));
  RegionBelow = OwnedShape<IShapePolygon>(std::move(below));
  RegionAbove = OwnedShape<IShapePolygon>(std::move(above));
}

// --- Input

ComPtr<ITrnSource> TCTriangulation::AddSource(double X, double Y, double Z) {
  TRN_SELF;
  return ComOf<ITrnSource>(t->AddSource({X, Y}, Z, 0, false));
}
bool TCTriangulation::FindHeightModelRange(double& Min, double& Max) {
  TRN_SELF;
  return t->FindHeightModelRange(Min, Max, false);
}
ComPtr<ITriangulation> TCTriangulation::MakeCopy(int32_t SaveMode) {
  TRN_SELF;
  return CreateOwning(t->MakeCopy(TTriangulationSaveMode(uint8_t(SaveMode))));
}
void TCTriangulation::TrnToSources() {
  if (TTriangulation* t = Triangulation()) t->TrnToSources();
}
void TCTriangulation::TrnToBreaks(bool VisibleOnly) {
  if (TTriangulation* t = Triangulation()) t->TrnToBreaks(VisibleOnly);
}

// --- Hashes

int64_t TCTriangulation::CalcSimpleHash(bool UseGeometry, bool UseZ) {
  TRN_SELF;
  return int64_t(t->CalcSimpleHash(UseGeometry, UseZ));
}
int64_t TCTriangulation::CalcSimpleHashInRect(IModelRect* Rect, bool UseGeometry, bool UseZ) {
  TRN_SELF;
  return int64_t(t->CalcSimpleHashInRect(IntfToModelRect(Rect), UseGeometry, UseZ));
}

namespace {
// A copy of any shape object (point, multipoint or multipart interfaces);
// nil for nil or an object that offers none of them.
std::unique_ptr<TShapeFigure> ShapeCopy(IUnknown* Shape) {
  ComPtr<IShapeFigure> shape = Shape ? ComPtr<IUnknown>(Shape).As<IShapeFigure>() : nullptr;
  return shape ? ShapeFigureFromInterface(shape.get()) : nullptr;
}
TShapeMultipart* AsPolygon(const std::unique_ptr<TShapeFigure>& Shape) {
  return Shape && Shape->IsPolygon() ? dynamic_cast<TShapeMultipart*>(Shape.get()) : nullptr;
}
// The module's own polygons of a collection, in order.
std::vector<TShapeMultipart*> CollectionPolygons(ICollection* Polygons) {
  std::vector<TShapeMultipart*> r;
  if (!Polygons) return r;
  const int32_t n = Polygons->Count();
  for (int32_t i = 0; i < n; ++i)
    if (TShapeMultipart* p = OwnPolygon(Polygons->Items(i).get())) r.push_back(p);
  return r;
}
}  // namespace

int64_t TCTriangulation::CalcSimpleHashInPolygon(IUnknown* Polygon, bool UseGeometry, bool UseZ) {
  TRN_SELF;
  std::unique_ptr<TShapeFigure> copy = ShapeCopy(Polygon);
  TShapeMultipart* polygon = AsPolygon(copy);
  return polygon ? int64_t(t->CalcSimpleHashInPolygon(polygon, UseGeometry, UseZ)) : 0;
}
QString TCTriangulation::CalcHash(bool UseZ, bool UseIsolines, bool UseHidden, bool UseColors) {
  TRN_SELF;
  return GUIDToString(t->CalcHash(UseZ, UseIsolines, UseHidden, UseColors)).toUpper();
}
QString TCTriangulation::CalcHashInRect(IModelRect* Rect, bool UseZ, bool UseIsolines, bool UseHidden,
                                       bool UseColors) {
  TRN_SELF;
  return GUIDToString(t->CalcHashInRect(IntfToModelRect(Rect), UseZ, UseIsolines, UseHidden, UseColors)).toUpper();
}
QString TCTriangulation::CalcHashInPolygon(IUnknown* Polygon, bool UseZ, bool UseIsolines, bool UseHidden,
                                          bool UseColors) {
  TRN_SELF;
  std::unique_ptr<TShapeFigure> copy = ShapeCopy(Polygon);
  TShapeMultipart* polygon = AsPolygon(copy);
  if (!polygon) return {};
  return GUIDToString(t->CalcHashInPolygon(polygon, UseZ, UseIsolines, UseHidden, UseColors)).toUpper();
}
int64_t TCTriangulation::CalcSimpleAlongSegment(IModelPoint* Point1, IModelPoint* Point2) {
  TRN_SELF;
  return int64_t(t->CalcSimpleAlongSegment(IntfToModelPoint(Point1), IntfToModelPoint(Point2)));
}
int64_t TCTriangulation::CalcSimpleAlongPolyline(IUnknown* Polyline) {
  TRN_SELF;
  std::unique_ptr<TShapeFigure> copy = ShapeCopy(Polyline);
  auto* line = copy && copy->IsPolyline() ? dynamic_cast<TShapeMultipart*>(copy.get()) : nullptr;
  return line ? int64_t(t->CalcSimpleAlongPolyline(line)) : 0;
}

// --- Cut-outs

void TCTriangulation::PolygonSquare(IUnknown* Polygon, double& Square, double& SpaceSquare) {
  Square = SpaceSquare = 0;
  TTriangulation* t = Triangulation();
  TShapeMultipart* polygon = OwnPolygon(Polygon);
  if (!t || !polygon) return;
  t->PolygonSquare(polygon, Square, SpaceSquare);
}
void TCTriangulation::PolygonsSquare(ICollection* Polygons, double& Square, double& SpaceSquare) {
  Square = SpaceSquare = 0;
  TTriangulation* t = Triangulation();
  if (!t || !Polygons) return;
  t->PolygonsSquare(CollectionPolygons(Polygons), Square, SpaceSquare);
}
ComPtr<ITriangulation> TCTriangulation::CutByPolygons(ICollection* Polygons) {
  TRN_SELF;
  if (!Polygons) return nullptr;
  return CreateOwning(t->CutByPolygons(CollectionPolygons(Polygons)));
}
ComPtr<ITriangulation> TCTriangulation::CutByPolygon(IUnknown* Polygon) {
  TRN_SELF;
  TShapeMultipart* polygon = OwnPolygon(Polygon);
  if (!polygon) return nullptr;
  return CreateOwning(t->CutByPolygon(polygon));
}

// --- Input from shapes and points

ComPtr<ITrnArea> TCTriangulation::AddPolygonFigure(IUnknown* Polygon, double EqualZ) {
  TRN_SELF;
  TShapeMultipart* p = OwnPolygon(Polygon);
  if (!p) return nullptr;
  return ComOf<ITrnArea>(t->AddPolygonFigure(p, EqualZ, true));
}
ComPtr<ITrnArea> TCTriangulation::AddPolygon(ICollection* Points, double EqualZ) {
  TRN_SELF;
  const TModelPointDynArray points = CollectionPoints(Points);
  const int32_t counts[] = {int32_t(points.size())};
  return ComOf<ITrnArea>(t->AddPolygon(points, counts, 1, EqualZ, {}, true));
}
ComPtr<ITrnBreak> TCTriangulation::AddPolylineFigure(IUnknown* Polyline, bool Smooth, double EqualZ) {
  TRN_SELF;
  TShapeMultipart* p = OwnPolyline(Polyline);
  if (!p) return nullptr;
  return ComOf<ITrnBreak>(t->AddPolylineFigure(p, Smooth, EqualZ));
}
ComPtr<ITrnBreak> TCTriangulation::AddPolyline(ICollection* Points, bool Smooth, double EqualZ) {
  TRN_SELF;
  const TModelPointDynArray points = CollectionPoints(Points);
  const int32_t counts[] = {int32_t(points.size())};
  return ComOf<ITrnBreak>(t->AddPolyline(points, counts, 1, Smooth, EqualZ, {}));
}
ComPtr<ITrnModifier> TCTriangulation::AddModifierFigure(IUnknown* Shape, int32_t Kind, int32_t Color) {
  TRN_SELF;
  ComPtr<IShapeFigure> shape = Shape ? ComPtr<IUnknown>(Shape).As<IShapeFigure>() : nullptr;
  if (!shape) return nullptr;
  std::unique_ptr<TShapeFigure> copy = ShapeFigureFromInterface(shape.get());
  auto* multipart = dynamic_cast<TShapeMultipart*>(copy.get());
  if (!multipart) throw EOleError(QStringLiteral("Недопустимое приведение типа: фигура не является многоконтурной"));
  return ComOf<ITrnModifier>(t->AddModifierFigure(multipart, TTrnModifierKind(uint8_t(Kind)), TColor(Color)));
}
ComPtr<ITrnModifier> TCTriangulation::AddModifier(ICollection* Points, int32_t Kind, int32_t Color) {
  TRN_SELF;
  const TModelPointDynArray points = CollectionPoints(Points);
  const int32_t counts[] = {int32_t(points.size())};
  return ComOf<ITrnModifier>(t->AddModifier(points, counts, 1, TTrnModifierKind(uint8_t(Kind)), TColor(Color)));
}
void TCTriangulation::IncrementalAddBoundary(IUnknown* Polygon) {
  TTriangulation* t = Triangulation();
  auto* twin = dynamic_cast<TCShapePolygon*>(Polygon);
  if (!t || !twin) return;
  t->IncrementalAddBoundary(dynamic_cast<TShapePolygon*>(twin->GetShape()));
}
void TCTriangulation::IncrementalAddBoundaryPoints(ICollection* Points) {
  TTriangulation* t = Triangulation();
  if (!t || !Points) return;
  const int32_t n = Points->Count();
  std::unique_ptr<TShapePolygon> polygon = TShapePolygon::CreateEmpty(TIntegerDynArray{n});
  for (int32_t i = 0; i < n; ++i)
    if (ComPtr<IModelPoint> p = Points->Items(i).As<IModelPoint>()) polygon->SetPoint(0, i, IntfToModelPoint(p.get()));
  t->IncrementalAddBoundary(polygon.get());
}
void TCTriangulation::SetAllNodeTags(int32_t Tag) {
  if (TTriangulation* t = Triangulation()) t->Nodes()->SetAllTags(Tag);
}
void TCTriangulation::SetAllTriangleTags(int32_t Tag, bool SurfaceOnly) {
  TTriangulation* t = Triangulation();
  if (!t) return;
  if (!SurfaceOnly) return t->Triangles()->SetAllTags(Tag);
  t->Triangles()->SetAllTags(
      Tag, [](TFigure* F, void*) { return TTriangulation::IsVisibleSurfaceTriangle(static_cast<TTrnTriangle*>(F)); },
      nullptr);
}

// --- Picking

ComPtr<ITrnFigure> TCTriangulation::GetObjectAtPoint(IModelPoint* P, double Delta, bool GetSources, bool GetBreaks,
                                                     bool GetAreas, bool GetFlips, bool GetModifiers, bool GetNodes,
                                                     bool GetRibs, bool GetTriangles, bool GetCutted,
                                                     IUnknown* Filter) {
  TTriangulation* t = Triangulation();
  if (!t || !P) return nullptr;
  TrnRequireCallback(Filter, ITrnFilterCallback::IID);
  TScriptFilter filter{Filter};
  TTrnFigure* f = t->GetObjectAtPoint(IntfToModelPoint(P), Delta,
                                      PickKinds(GetSources, GetBreaks, GetAreas, GetFlips, GetModifiers, GetNodes,
                                                GetRibs, GetTriangles, GetCutted),
                                      Filter ? &TScriptFilter::Call : nullptr, Filter ? &filter : nullptr);
  return ComOf<ITrnFigure>(f);
}

void TCTriangulation::GetObjectsAtPoint(IModelPoint* P, double Delta, ComPtr<ICollection>& Items, bool GetSources,
                                        bool GetBreaks, bool GetAreas, bool GetFlips, bool GetModifiers,
                                        bool GetNodes, bool GetRibs, bool GetTriangles, bool GetCutted,
                                        IUnknown* Filter) {
  TTriangulation* t = Triangulation();
  if (!t || !P) return;
  TrnRequireCallback(Filter, ITrnFilterCallback::IID);
  TScriptFilter filter{Filter};
  TFigurePack pack;
  t->GetObjectsAtPoint(IntfToModelPoint(P), Delta, &pack,
                       PickKinds(GetSources, GetBreaks, GetAreas, GetFlips, GetModifiers, GetNodes, GetRibs,
                                 GetTriangles, GetCutted),
                       Filter ? &TScriptFilter::Call : nullptr, Filter ? &filter : nullptr);
  for (int32_t i = 0; i < pack.Count(); ++i) TrnAddToCollection(Items, ComOf<ITrnFigure>(pack.GetFigure(i)));
}

void TCTriangulation::GetObjectsAtRect(IModelRect* Rect, ComPtr<ICollection>& Items, bool GetSources, bool GetBreaks,
                                       bool GetAreas, bool GetFlips, bool GetModifiers, bool GetNodes, bool GetRibs,
                                       bool GetTriangles, bool GetCutted, IUnknown* Filter) {
  TTriangulation* t = Triangulation();
  if (!t || !Rect) return;
  TrnRequireCallback(Filter, ITrnFilterCallback::IID);
  TScriptFilter filter{Filter};
  TFigurePack pack;
  t->GetObjectsAtRect(IntfToModelRect(Rect), &pack,
                      PickKinds(GetSources, GetBreaks, GetAreas, GetFlips, GetModifiers, GetNodes, GetRibs,
                                GetTriangles, GetCutted),
                      Filter ? &TScriptFilter::Call : nullptr, Filter ? &filter : nullptr);
  for (int32_t i = 0; i < pack.Count(); ++i) TrnAddToCollection(Items, ComOf<ITrnFigure>(pack.GetFigure(i)));
}

void TCTriangulation::GetSoftRibAtPoint(IModelPoint* P, double Delta, ComPtr<ITrnTriangle>& Triangle1,
                                        ComPtr<ITrnTriangle>& Triangle2, int32_t& Link1, int32_t& Link2,
                                        ComPtr<ITrnRib>& HardRib) {
  Triangle1 = nullptr;
  Triangle2 = nullptr;
  HardRib = nullptr;
  Link1 = Link2 = -1;
  TTriangulation* t = Triangulation();
  if (!t) return;
  TTrnTriangle *t1 = nullptr, *t2 = nullptr;
  TTrnRib* rib = nullptr;
  int32_t l1 = -1, l2 = -1;
  t->GetSoftRibAtPoint(IntfToModelPoint(P), Delta, t1, t2, l1, l2, rib);
  Triangle1 = ComOf<ITrnTriangle>(t1);
  Triangle2 = ComOf<ITrnTriangle>(t2);
  HardRib = ComOf<ITrnRib>(rib);
  Link1 = l1;
  Link2 = l2;
}

// --- Outlines

ComPtr<IShapePolygon> TCTriangulation::ExtractBorder(bool WithZ, bool VisibleOnly) {
  TRN_SELF;
  if (WithZ) return OwnedShape<IShapePolygon>(t->ExtractBorderZ(VisibleOnly));
  return OwnedShape<IShapePolygon>(t->ExtractBorder(VisibleOnly));
}
ComPtr<IShapePolygon> TCTriangulation::ExtractPolygon(bool WithZ) {
  TRN_SELF;
  return OwnedShape<IShapePolygon>(t->ExtractPolygon(WithZ));
}
void TCTriangulation::ExtractPolygons(ComPtr<ICollection>& Polygons, bool WithZ) {
  TTriangulation* t = Triangulation();
  if (!t) return;
  TTriangulation::TPolygonList list;
  t->ExtractPolygons(list, WithZ);
  for (auto& p : list)
    if (p) TrnAddToCollection(Polygons, OwnedShape<IShapePolygon>(std::move(p)));
}
void TCTriangulation::ExtractTriangles(bool WithZ, bool MakePolyPolygons, ComPtr<ICollection>& Polygons,
                                       ComPtr<IIntegerCollection>& Tags) {
  TTriangulation* t = Triangulation();
  if (!t) return;
  TTriangulation::TPolygonList list;
  std::vector<int32_t> tags;
  t->ExtractTriangles(&list, &tags, MakePolyPolygons, WithZ);
  if (list.empty()) return;
  if (!Tags) Tags = ComPtr<IIntegerCollection>(static_cast<IIntegerCollection*>(MakeComObject<TCIntegerCollection>().get()));
  for (size_t i = 0; i < list.size(); ++i) {
    TrnAddToCollection(Polygons, OwnedShape<IShapePolygon>(std::move(list[i])));
    Tags->Add(i < tags.size() ? tags[i] : 0);
  }
}
void TCTriangulation::ExtractVoronoi(ComPtr<ICollection>& Polygons, ComPtr<IIntegerCollection>& Ids) {
  TTriangulation* t = Triangulation();
  if (!t) return;
  TTriangulation::TPolygonList list;
  std::vector<int32_t> ids;
  t->ExtractVoronoi(&list, &ids);
  if (list.empty()) return;
  if (!Ids) Ids = ComPtr<IIntegerCollection>(static_cast<IIntegerCollection*>(MakeComObject<TCIntegerCollection>().get()));
  for (size_t i = 0; i < list.size(); ++i) {
    TrnAddToCollection(Polygons, OwnedShape<IShapePolygon>(std::move(list[i])));
    Ids->Add(i < ids.size() ? ids[i] : 0);
  }
}

// --- Isolines, slopes, expositions and visibility

namespace {
void AppendShapes(TTriangulation::TIsolineList& List, ComPtr<ICollection>& Collection, bool Polygons) {
  for (auto& shape : List) {
    if (!shape) continue;
    if (Polygons)
      TrnAddToCollection(Collection, OwnedShape<IShapePolygon>(std::move(shape)));
    else
      TrnAddToCollection(Collection, OwnedShape<IShapeFigure>(std::move(shape)));
  }
}
}  // namespace

void TCTriangulation::ValidateLevels(IDoubleCollection* Levels, bool MinMaxCheck) {
  TTriangulation* t = Triangulation();
  if (!t || !Levels) return;
  TDoubleDynArray levels = CollectionNumbers(Levels);
  t->ValidateLevels(levels, MinMaxCheck);
  Levels->Clear();
  for (double v : levels) Levels->Add(v);
}
void TCTriangulation::BuildIsolines(IDoubleCollection* Levels, ComPtr<ICollection>& Isolines, bool BuildBands,
                                    int32_t CurveKind, int32_t Curvature, double Tension, int32_t BSplineEdge) {
  TTriangulation* t = Triangulation();
  if (!t || !Levels) return;
  TDoubleDynArray levels = CollectionNumbers(Levels);
  TTriangulation::TIsolineList list;
  t->BuildIsolines(levels, list, BuildBands, TCurveKind(uint8_t(CurveKind)), TEdgeCurvature(uint8_t(Curvature)),
                   Tension, TBSplineEdge(uint8_t(BSplineEdge)), nullptr, nullptr, 0, -1);
  TrnEnsureCollection(Isolines);
  AppendShapes(list, Isolines, BuildBands);
}
ComPtr<IShapePolyline> TCTriangulation::BuildIsoline(double Level, int32_t CurveKind, int32_t Curvature,
                                                     double Tension, int32_t BSplineEdge) {
  TRN_SELF;
  return OwnedShape<IShapePolyline>(t->BuildIsoline(Level, TCurveKind(uint8_t(CurveKind)),
                                                    TEdgeCurvature(uint8_t(Curvature)), Tension,
                                                    TBSplineEdge(uint8_t(BSplineEdge)), -1));
}
void TCTriangulation::BuildIsoslopes(IDoubleCollection* Slopes, ComPtr<ICollection>& Isoslopes, int32_t SlopeMode,
                                     bool BuildBands, int32_t CurveKind, int32_t Curvature, double Tension,
                                     int32_t BSplineEdge) {
  TTriangulation* t = Triangulation();
  if (!t || !Slopes) return;
  TDoubleDynArray slopes = CollectionNumbers(Slopes);
  TTriangulation::TIsolineList list;
  t->BuildIsoslopes(slopes, list, TSlopeMode(uint8_t(SlopeMode)), BuildBands, TCurveKind(uint8_t(CurveKind)),
                    TEdgeCurvature(uint8_t(Curvature)), Tension, TBSplineEdge(uint8_t(BSplineEdge)));
  TrnEnsureCollection(Isoslopes);
  AppendShapes(list, Isoslopes, BuildBands);
}
void TCTriangulation::BuildIsoexpos(IDoubleCollection* Delimiters, ComPtr<ICollection>& Isoexpos, double MinSlope,
                                    int32_t MinSlopeMode) {
  TTriangulation* t = Triangulation();
  if (!t || !Delimiters) return;
  TDoubleDynArray delimiters = CollectionNumbers(Delimiters);
  TTriangulation::TIsolineList list;
  t->BuildIsoexpos(delimiters, list, MinSlope, TSlopeMode(uint8_t(MinSlopeMode)));
  TrnEnsureCollection(Isoexpos);
  AppendShapes(list, Isoexpos, true);
}
void TCTriangulation::BuildVisibilities(double X, double Y, double Z, ComPtr<ICollection>& VisibleAreas,
                                        ComPtr<ICollection>& UnvisibleAreas, ComPtr<ICollection>& VisibleLines,
                                        ComPtr<ICollection>& UnvisibleLines, bool ZOverSurface) {
  TTriangulation* t = Triangulation();
  if (!t) return;
  TDoublePoint3D pos{X, Y, Z};
  TTriangulation::TIsolineList va, ua, vl, ul;
  t->BuildVisibilities(pos, ZOverSurface, &va, &ua, &vl, &ul);
  TrnEnsureCollection(VisibleAreas);
  TrnEnsureCollection(UnvisibleAreas);
  TrnEnsureCollection(VisibleLines);
  TrnEnsureCollection(UnvisibleLines);
  AppendShapes(va, VisibleAreas, true);
  AppendShapes(ua, UnvisibleAreas, true);
  AppendShapes(vl, VisibleLines, false);
  AppendShapes(ul, UnvisibleLines, false);
}

}  // namespace tavex
