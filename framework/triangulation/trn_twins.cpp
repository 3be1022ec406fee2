// The twins of the triangulation's elements: the five input elements and
// the three network records.

#include "framework/triangulation/trn_twins.h"

#include <cmath>

#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_twin_support.h"

namespace tavex {

namespace {

// The answer of Color for a region or triangle twin with no element behind it. A modifier twin
// answers 0 in the same case, so the two fallbacks are not interchangeable.
constexpr TColor kNoColor = TColor(0x1FFFFFFF);

// Brings a node or rib index of a triangle into 0..2, negatives included.
int32_t Wrap3(int32_t I) { return ((I % 3) + 3) % 3; }

// Count is exclusive: with Count 3 the indices 0, 1 and 2 pass while -1 and 3 raise. With Count 0
// any index raises, so an empty line has no readable vertex.
void CheckIndex(int32_t Index, int32_t Count) {
  if (Index < 0 || Index >= Count) ThrowListIndexError(Index);
}

}  // namespace

// ---------------------------------------------------------------------------
// Script callbacks and collections

void TrnInvokeDefault(IUnknown* Callback, const TGUID& TypedIID, const TVariantArgs& Args) {
  // The late-bound route: the callback is called through its default method. Callback is
  // dereferenced at once, so it must not be null here; the enumerations of a node return before
  // this point when it is.
  ComPtr<IDispatch> dispatch;
  if (Callback->QueryInterface(IDispatch::IID, dispatch.ReleaseAndGetAddressOf()) == S_OK && dispatch) {
    // Invoke needs somewhere to put a result and error details, but both are dropped on return. A
    // value returned by the script's callback therefore cannot influence the caller, for instance
    // to stop an enumeration.
    TVariant result;
    TExcepInfo excep;
    dispatch->Invoke(DISPID_VALUE, DISPATCH_METHOD, Args, &result, &excep);
    return;
  }
  // Reached only when the object gives no IDispatch. The check then raises, unless the object
  // supports the typed interface, in which case nothing is called and the function simply returns.
  TrnRequireCallback(Callback, TypedIID);
}

// Called before a walk starts, so an unsuitable object raises even when there would be no element
// to report, and not halfway through the elements. Either interface is enough to pass.
void TrnRequireCallback(IUnknown* Callback, const TGUID& TypedIID) {
  // Null passes without an error. Callers that need a real callback have to test for it
  // themselves, as the node enumerations do by returning false.
  if (!Callback || Supports(Callback, TypedIID) || Supports(Callback, IDispatch::IID)) return;
  throw EOleError(QStringLiteral("Объект обратного вызова не поддерживает ни интерфейс обратного вызова, ни IDispatch"));
}

// Works on the caller's own variable: a collection is created only when that variable is empty.
// One that was passed in is kept with its contents, so new items are appended to the old ones.
ComPtr<ICollection> TrnEnsureCollection(ComPtr<ICollection>& Collection) {
  if (!Collection) Collection = ComPtr<ICollection>(static_cast<ICollection*>(MakeComObject<TCCollection>().get()));
  return Collection;
}

// Creates the collection on demand, so a first item may be added through an empty variable without
// calling TrnEnsureCollection beforehand.
void TrnAddToCollection(ComPtr<ICollection>& Collection, const ComPtr<IDispatch>& Item) {
  TrnEnsureCollection(Collection)->Add(Item.get());
}

// ---------------------------------------------------------------------------
// TCTrnFigure

TCFigure* CreateTrnFigureCom(TTrnFigure* Figure) {
  // The twin class chosen here is what makes the unchecked casts in SourceOf, BreakOf, AreaOf and
  // their counterparts valid. A number listed here must match what the element class returns from
  // GetElementKind; a wrong pairing would compile and then read one element type as another.
  switch (Figure->GetElementKind()) {
    case 1: return new TCTrnSource(Figure);
    case 2: return new TCTrnBreak(Figure);
    case 3: return new TCTrnArea(Figure);
    case 4: return new TCTrnNode(Figure);
    case 5: return new TCTrnRib(Figure);
    case 6: return new TCTrnTriangle(Figure);
    case 7: return new TCTrnFlip(Figure);
    case 8: return new TCTrnModifier(Figure);
    // An unlisted kind still gets a twin, but only with the members common to the elements.
    default: return new TCTrnFigure(Figure);
  }
}

// The element passes itself on, so its kind must already be final when the twin is first asked
// for: the class of a twin cannot change afterwards.
TCFigure* TTrnFigure::CreateCom() { return CreateTrnFigureCom(this); }

// An unchecked downcast: the twin must have been created for a TTrnFigure. A twin without a figure
// gives null, which is why the accessors below test the result before using it.
TTrnFigure* TCTrnFigure::TrnFigure() const { return static_cast<TTrnFigure*>(Figure()); }

// Null has two causes: the twin has no figure, or its figure reports no triangulation. Methods
// that search the network or convert coordinates need both the element and this pointer.
TTriangulation* TCTrnFigure::FigureTriangulation() const {
  return TrnFigure() ? TrnFigure()->Triangulation() : nullptr;
}

// Only the low seven bits are reported, so a stored value of 0x85 would read as 5. Zero means the
// twin has no figure; it is not one of the kinds that have a twin class of their own.
int32_t TCTrnFigure::ElementKind() { return TrnFigure() ? TrnFigure()->GetElementKind() & 0x7F : 0; }

ComPtr<ITriangulation> TCTrnFigure::Triangulation() {
  TTriangulation* t = FigureTriangulation();
  return t ? t->Com().As<ITriangulation>() : nullptr;
}

// Lists the interfaces whose members go into the dispatch table. A derived twin repeats these two
// and adds its own, so an interface added here has to be added to the macro below as well.
const TDispatchTable& TCTrnFigure::DispatchTable() const {
  return InterfaceDispatchTable<TCTrnFigure, IFigure, ITrnFigure>();
}

bool TCTrnFigure::GetInterface(const TGUID& iid, void** obj) {
  // The cast to the interface matters: with several bases the address of the interface part may
  // differ from that of the object, and the caller will use the untyped pointer as an ITrnFigure.
  if (iid == ITrnFigure::IID) {
    *obj = static_cast<ITrnFigure*>(this);
    return true;
  }
  return TCFigure::GetInterface(iid, obj);
}

// Writes both overrides for a concrete twin. An identifier other than the twin's own goes on to
// TCTrnFigure and from there to TCFigure, so the common interfaces stay reachable. Both halves use
// the same Interface argument, which keeps the dispatch table and the interface query in step.
#define TAVEX_TRN_TWIN_INTERFACE(Class, Interface)                                       \
  const TDispatchTable& Class::DispatchTable() const {                                   \
    return InterfaceDispatchTable<Class, IFigure, ITrnFigure, Interface>();              \
  }                                                                                      \
  bool Class::GetInterface(const TGUID& iid, void** obj) {                               \
    if (iid == Interface::IID) {                                                         \
      *obj = static_cast<Interface*>(this);                                              \
      return true;                                                                       \
    }                                                                                    \
    return TCTrnFigure::GetInterface(iid, obj);                                          \
  }

// ---------------------------------------------------------------------------
// Sources

namespace {
// Valid only for twins of kind 1. Null stands for a twin without an element; the getters then
// return zero, false or null and the setters do nothing, and the other element types below follow
// the same scheme.
TTrnSource* SourceOf(TCTrnFigure* Twin) { return static_cast<TTrnSource*>(Twin->TrnFigure()); }
}  // namespace

int32_t TCTrnSource::Id() { return SourceOf(this) ? SourceOf(this)->Id() : 0; }
void TCTrnSource::SetId(int32_t Value) {
  if (SourceOf(this)) SourceOf(this)->SetId(Value);
}
double TCTrnSource::X() { return SourceOf(this) ? SourceOf(this)->X() : 0; }
void TCTrnSource::SetX(double Value) {
  if (SourceOf(this)) SourceOf(this)->SetX(Value);
}
double TCTrnSource::Y() { return SourceOf(this) ? SourceOf(this)->Y() : 0; }
void TCTrnSource::SetY(double Value) {
  if (SourceOf(this)) SourceOf(this)->SetY(Value);
}
double TCTrnSource::Z() { return SourceOf(this) ? SourceOf(this)->Z() : 0; }
void TCTrnSource::SetZ(double Value) {
  if (SourceOf(this)) SourceOf(this)->SetZ(Value);
}
ComPtr<IPoint3D> TCTrnSource::Position3D() {
  if (!SourceOf(this)) return nullptr;
  // Captured by value in the callback, this reference keeps the twin alive for as long as the
  // callback exists, even if the script has dropped its own reference to the source.
  ComPtr<TCTrnSource> self(this);
  // The returned point carries a write-back: a change made to it is stored in the source. The
  // callback holds the twin and not the element, and asks for the element at each write, so a
  // write after the element is gone has no effect.
  return Point3DToIntf(SourceOf(this)->Position3D(), nullptr, [self](const TDoublePoint3D& V, void*) {
    if (TTrnSource* s = SourceOf(self.get())) s->SetPosition3D(V);
  });
}
void TCTrnSource::SetPosition3D(IPoint3D* Value) {
  // A null point is ignored and the old position stays; it does not reset the source to the
  // origin.
  if (SourceOf(this) && Value) SourceOf(this)->SetPosition3D(IntfToPoint3D(Value));
}
bool TCTrnSource::WithoutZ() { return SourceOf(this) && SourceOf(this)->WithoutZ(); }
void TCTrnSource::SetWithoutZ(bool Value) {
  if (SourceOf(this)) SourceOf(this)->SetWithoutZ(Value);
}
TAVEX_TRN_TWIN_INTERFACE(TCTrnSource, ITrnSource)

// ---------------------------------------------------------------------------
// Structure lines

namespace {
// Same contract as SourceOf, for twins of kind 2.
TTrnBreak* BreakOf(TCTrnFigure* Twin) { return static_cast<TTrnBreak*>(Twin->TrnFigure()); }
// The element's own accessors take any index: the twin checks it first.
void CheckVertex(const TTrnBreak* B, int32_t Index) { CheckIndex(Index, B->PointCount()); }
}  // namespace

int32_t TCTrnBreak::PointCount() { return BreakOf(this) ? BreakOf(this)->PointCount() : 0; }
void TCTrnBreak::SetPointCount(int32_t Value) {
  if (BreakOf(this)) BreakOf(this)->SetPointCount(Value);
}
ComPtr<IPoint3D> TCTrnBreak::Points(int32_t Index) {
  TTrnBreak* b = BreakOf(this);
  if (!b) return nullptr;
  // The check comes after the null test, so a twin without an element returns null for any index,
  // while one with an element raises for a bad one.
  CheckVertex(b, Index);
  ComPtr<TCTrnBreak> self(this);
  return Point3DToIntf(b->GetPoint3D(Index), nullptr, [self, Index](const TDoublePoint3D& V, void*) {
    TTrnBreak* line = BreakOf(self.get());
    if (!line) return;
    // The line may have been shortened since the point was handed out. If vertex 4 was taken from
    // a line of 5 and PointCount is then set to 3, a write through that point raises here and
    // never reaches SetPoint3D.
    CheckVertex(line, Index);
    line->SetPoint3D(Index, V);
  });
}
void TCTrnBreak::SetPoints(int32_t Index, IPoint3D* Value) {
  TTrnBreak* b = BreakOf(this);
  if (!b) return;
  CheckVertex(b, Index);
  // The index has already been checked, so a bad index raises even with a null point. A null point
  // with a good index leaves the vertex as it was.
  if (Value) b->SetPoint3D(Index, IntfToPoint3D(Value));
}
void TCTrnBreak::Validate() {
  if (BreakOf(this)) BreakOf(this)->Validate();
}
int32_t TCTrnBreak::Id() { return BreakOf(this) ? BreakOf(this)->Id() : 0; }
void TCTrnBreak::SetId(int32_t Value) {
  if (BreakOf(this)) BreakOf(this)->SetId(Value);
}
bool TCTrnBreak::Smooth() { return BreakOf(this) && BreakOf(this)->Smooth(); }
void TCTrnBreak::SetSmooth(bool Value) {
  if (BreakOf(this)) BreakOf(this)->SetSmooth(Value);
}
bool TCTrnBreak::WithoutZ() { return BreakOf(this) && BreakOf(this)->WithoutZ(); }
void TCTrnBreak::SetWithoutZ(bool Value) {
  if (BreakOf(this)) BreakOf(this)->SetWithoutZ(Value);
}
bool TCTrnBreak::CutTriangles() { return BreakOf(this) && BreakOf(this)->CutTriangles(); }
void TCTrnBreak::SetCutTriangles(bool Value) {
  if (BreakOf(this)) BreakOf(this)->SetCutTriangles(Value);
}
TAVEX_TRN_TWIN_INTERFACE(TCTrnBreak, ITrnBreak)

// ---------------------------------------------------------------------------
// Regions

namespace {
TTrnArea* AreaOf(TCTrnFigure* Twin) { return static_cast<TTrnArea*>(Twin->TrnFigure()); }
// The vertex index is measured against its own part, not against the whole region: in a part of 3
// vertices index 3 raises, even if another part has 4. The part has to be resolved first because
// the limit depends on it.
void CheckAreaVertex(const TTrnArea* A, int32_t Part, int32_t Index) {
  // GetPartPointCount raises the region's own error for a bad part.
  CheckIndex(Index, A->GetPartPointCount(Part));
}
}  // namespace

int32_t TCTrnArea::PartNumber() { return AreaOf(this) ? AreaOf(this)->PartNumber() : 0; }
void TCTrnArea::SetPartNumber(int32_t Value) {
  if (AreaOf(this)) AreaOf(this)->SetPartNumber(Value);
}
int32_t TCTrnArea::PartPointCount(int32_t Part) { return AreaOf(this) ? AreaOf(this)->GetPartPointCount(Part) : 0; }
void TCTrnArea::SetPartPointCount(int32_t Part, int32_t Count) {
  // Neither argument is checked by the twin; the region itself decides what to do with them.
  if (AreaOf(this)) AreaOf(this)->SetPartPointCount(Part, Count);
}
ComPtr<IPoint3D> TCTrnArea::Points(int32_t Part, int32_t Index) {
  TTrnArea* a = AreaOf(this);
  if (!a) return nullptr;
  CheckAreaVertex(a, Part, Index);
  // Part and vertex are bound as a pair: any number of either.
  ComPtr<TCTrnArea> self(this);
  return Point3DToIntf(a->GetPoint3D(Part, Index), nullptr, [self, Part, Index](const TDoublePoint3D& V, void*) {
    TTrnArea* area = AreaOf(self.get());
    if (!area) return;
    // Both the number of parts and the size of this part may have changed since the point was
    // handed out, so the pair is checked again before each write.
    CheckAreaVertex(area, Part, Index);
    area->SetPoint3D(Part, Index, V);
  });
}
void TCTrnArea::SetPoints(int32_t Part, int32_t Index, IPoint3D* Value) {
  TTrnArea* a = AreaOf(this);
  if (!a) return;
  CheckAreaVertex(a, Part, Index);
  if (Value) a->SetPoint3D(Part, Index, IntfToPoint3D(Value));
}
int32_t TCTrnArea::Kind() { return AreaOf(this) ? AreaOf(this)->Kind() : 0; }
void TCTrnArea::SetKind(int32_t Value) {
  // The conversion keeps only the low eight bits of the number: 258 arrives as 2. No check is made
  // that the result is a named kind.
  if (AreaOf(this)) AreaOf(this)->SetKind(TTrnAreaKind(uint8_t(Value)));
}
double TCTrnArea::CommonZ() { return AreaOf(this) ? AreaOf(this)->CommonZ() : 0; }
void TCTrnArea::SetCommonZ(double Value) {
  if (AreaOf(this)) AreaOf(this)->SetCommonZ(Value);
}
bool TCTrnArea::Smooth() { return AreaOf(this) && AreaOf(this)->Smooth(); }
void TCTrnArea::SetSmooth(bool Value) {
  if (AreaOf(this)) AreaOf(this)->SetSmooth(Value);
}
int32_t TCTrnArea::Id() { return AreaOf(this) ? AreaOf(this)->Id() : 0; }
void TCTrnArea::SetId(int32_t Value) {
  if (AreaOf(this)) AreaOf(this)->SetId(Value);
}
// The colour crosses the interface as a signed number and is cast back unchanged in SetColor, so a
// value read here can be written back as it is.
int32_t TCTrnArea::Color() { return int32_t(AreaOf(this) ? AreaOf(this)->Color() : kNoColor); }
void TCTrnArea::SetColor(int32_t Value) {
  if (AreaOf(this)) AreaOf(this)->SetColor(TColor(Value));
}
bool TCTrnArea::CutTriangles() { return AreaOf(this) && AreaOf(this)->CutTriangles(); }
void TCTrnArea::SetCutTriangles(bool Value) {
  if (AreaOf(this)) AreaOf(this)->SetCutTriangles(Value);
}
bool TCTrnArea::NoIsolines() { return AreaOf(this) && AreaOf(this)->NoIsolines(); }
void TCTrnArea::SetNoIsolines(bool Value) {
  if (AreaOf(this)) AreaOf(this)->SetNoIsolines(Value);
}
TAVEX_TRN_TWIN_INTERFACE(TCTrnArea, ITrnArea)

// ---------------------------------------------------------------------------
// Flips

namespace {
TTrnFlip* FlipOf(TCTrnFigure* Twin) { return static_cast<TTrnFlip*>(Twin->TrnFigure()); }
// The corner count is fixed, so the limits are written out and the message can name the range. The
// error type is EListError, raised here directly and not through CheckIndex.
void CheckCorner(int32_t Index) {
  if (Index < 0 || Index > 3)
    throw EListError(QStringLiteral("Индекс точки четырёхугольника должен быть в диапазоне от 0 до 3"));
}
}  // namespace

ComPtr<IModelPoint> TCTrnFlip::Points(int32_t Index) {
  // Checked before the element is looked up, unlike the vertices of lines and regions: a bad
  // corner raises even when the twin has no element.
  CheckCorner(Index);
  TTrnFlip* f = FlipOf(this);
  if (!f) return nullptr;
  ComPtr<TCTrnFlip> self(this);
  // The write-back does not check Index again. It was checked above, and the range 0 to 3 does not
  // depend on the state of the flip, so it cannot become invalid later.
  return ModelPointToIntf(f->GetCorner(Index), nullptr, [self, Index](const TModelPoint& V, void*) {
    if (TTrnFlip* flip = FlipOf(self.get())) flip->SetCorner(Index, V);
  });
}
void TCTrnFlip::SetPoints(int32_t Index, IModelPoint* Value) {
  CheckCorner(Index);
  TTrnFlip* f = FlipOf(this);
  if (!f) return;
  f->SetCorner(Index, IntfToModelPoint(Value));
}
bool TCTrnFlip::Applied() { return FlipOf(this) && FlipOf(this)->Applied(); }
TAVEX_TRN_TWIN_INTERFACE(TCTrnFlip, ITrnFlip)

// ---------------------------------------------------------------------------
// Modifiers

namespace {
TTrnModifier* ModifierOf(TCTrnFigure* Twin) { return static_cast<TTrnModifier*>(Twin->TrnFigure()); }
// Raises ETrnException with the offending index in the text, where lines and regions go through
// CheckIndex. Code that catches errors by type has to tell these cases apart.
void CheckModifierVertex(const TTrnModifier* M, int32_t Index) {
  if (Index < 0 || Index >= M->PointCount())
    throw ETrnException(QStringLiteral("Индекс (%1) точки красящей линии выходит за допустимый диапазон").arg(Index));
}
}  // namespace

void TCTrnModifier::SetPointCount(int32_t Value) {
  if (ModifierOf(this)) ModifierOf(this)->SetPointCount(Value);
}
int32_t TCTrnModifier::PointCount() { return ModifierOf(this) ? ModifierOf(this)->PointCount() : 0; }
ComPtr<IModelPoint> TCTrnModifier::Points(int32_t Index) {
  TTrnModifier* m = ModifierOf(this);
  if (!m) return nullptr;
  CheckModifierVertex(m, Index);
  ComPtr<TCTrnModifier> self(this);
  return ModelPointToIntf(m->GetPoint(Index), nullptr, [self, Index](const TModelPoint& V, void*) {
    TTrnModifier* modifier = ModifierOf(self.get());
    if (!modifier) return;
    // As with structure lines, the number of points can shrink between handing out the point and
    // writing to it, so the limit is taken afresh.
    CheckModifierVertex(modifier, Index);
    modifier->SetPoint(Index, V);
  });
}
void TCTrnModifier::SetPoints(int32_t Index, IModelPoint* Value) {
  TTrnModifier* m = ModifierOf(this);
  if (!m) return;
  CheckModifierVertex(m, Index);
  m->SetPoint(Index, IntfToModelPoint(Value));
}
int32_t TCTrnModifier::Kind() { return ModifierOf(this) ? ModifierOf(this)->Kind() : 0; }
void TCTrnModifier::SetKind(int32_t Value) {
  // Only the low eight bits survive here too: 256 becomes 0.
  if (ModifierOf(this)) ModifierOf(this)->SetKind(TTrnModifierKind(uint8_t(Value)));
}
int32_t TCTrnModifier::Color() { return ModifierOf(this) ? int32_t(ModifierOf(this)->Color()) : 0; }
void TCTrnModifier::SetColor(int32_t Value) {
  if (ModifierOf(this)) ModifierOf(this)->SetColor(TColor(Value));
}
void TCTrnModifier::Validate() {
  if (ModifierOf(this)) ModifierOf(this)->Validate();
}
TAVEX_TRN_TWIN_INTERFACE(TCTrnModifier, ITrnModifier)

// ---------------------------------------------------------------------------
// Nodes

namespace {
TTrnNode* NodeOf(TCTrnFigure* Twin) { return static_cast<TTrnNode*>(Twin->TrnFigure()); }
}  // namespace

// No write-back is passed, in contrast to a source's Position3D: the point is a copy of the
// position, and changing it does not move the node. The coordinates below have no setters either.
ComPtr<IPoint3D> TCTrnNode::Position() { return NodeOf(this) ? Point3DToIntf(NodeOf(this)->Position3D()) : nullptr; }
ComPtr<ITrnNode> TCTrnNode::Duplicate() {
  TTrnNode* n = NodeOf(this);
  // Null covers both a twin without a node and a node without a duplicate, so a script cannot tell
  // the two apart from this result.
  return n && n->Duplicate() ? n->Duplicate()->Com().As<ITrnNode>() : nullptr;
}
int32_t TCTrnNode::Kind() { return NodeOf(this) ? NodeOf(this)->Kind() : 0; }
int32_t TCTrnNode::Id() { return NodeOf(this) ? NodeOf(this)->Id() : 0; }
void TCTrnNode::SetId(int32_t Value) {
  if (NodeOf(this)) NodeOf(this)->SetId(Value);
}
double TCTrnNode::X() { return NodeOf(this) ? NodeOf(this)->PositionX() : 0; }
double TCTrnNode::Y() { return NodeOf(this) ? NodeOf(this)->PositionY() : 0; }
double TCTrnNode::Z() { return NodeOf(this) ? NodeOf(this)->PositionZ() : 0; }

bool TCTrnNode::EnumerateRibs(IUnknown* Callback) {
  TTrnNode* n = NodeOf(this);
  TTriangulation* t = FigureTriangulation();
  // The triangulation does the walking and the node is only its starting point, so both are
  // needed. False is returned before the callback's type is examined, hence a null callback never
  // raises.
  if (!n || !t || !Callback) return false;
  TrnRequireCallback(Callback, ITrnElementCallback::IID);
  // The lambda captures by reference, which is sound only while the walk runs inside this call; it
  // must not be stored for later. The method's result is whatever the walk returns.
  return t->EnumerateRibsForNode(n, [&](TTrnRib* Rib) {
    // Holds the rib's twin for the duration of the call. The typed call and the argument list for
    // a late-bound one both refer to this same object.
    ComPtr<IDispatch> item = Rib->Com().As<ITrnRib>();
    TrnCallScript<ITrnElementCallback>(
        Callback, [&](ITrnElementCallback* C) { C->Element(item.get()); }, {TVariant::Dispatch(item.get())});
  });
}

bool TCTrnNode::EnumerateNodes(IUnknown* Callback) {
  TTrnNode* n = NodeOf(this);
  TTriangulation* t = FigureTriangulation();
  if (!n || !t || !Callback) return false;
  TrnRequireCallback(Callback, ITrnElementCallback::IID);
  return t->EnumerateNodesForNode(n, [&](TTrnNode* Node) {
    ComPtr<IDispatch> item = Node->Com().As<ITrnNode>();
    TrnCallScript<ITrnElementCallback>(
        Callback, [&](ITrnElementCallback* C) { C->Element(item.get()); }, {TVariant::Dispatch(item.get())});
  });
}

bool TCTrnNode::EnumerateTriangles(IUnknown* Callback) {
  TTrnNode* n = NodeOf(this);
  TTriangulation* t = FigureTriangulation();
  if (!n || !t || !Callback) return false;
  // This walk has its own callback interface, because it reports two values where the rib and node
  // walks report one. An object typed only for ITrnElementCallback and without IDispatch is
  // rejected here.
  TrnRequireCallback(Callback, ITrnTriangleCallback::IID);
  return t->EnumerateTrianglesForNode(n, [&](TTrnTriangle* Triangle, int32_t Index) {
    ComPtr<ITrnTriangle> item = Triangle->Com().As<ITrnTriangle>();
    // Index comes from the walk along with the triangle. The typed call and the argument list must
    // name the same values in the same order, or typed and late-bound callbacks would see
    // different things.
    TrnCallScript<ITrnTriangleCallback>(
        Callback, [&](ITrnTriangleCallback* C) { C->Triangle(item.get(), Index); }, {TVariant::Dispatch(item.get()), TVariant(Index)});
  });
}

bool TCTrnNode::GetRibs(ComPtr<ICollection>& Ribs) {
  TTrnNode* n = NodeOf(this);
  TTriangulation* t = FigureTriangulation();
  if (!n || !t) return false;
  // Done before the walk, so a node for which nothing is found still leaves the caller with a
  // collection, possibly empty. When the method returns false above, the caller's variable has not
  // been touched.
  TrnEnsureCollection(Ribs);
  return t->EnumerateRibsForNode(n, [&](TTrnRib* Rib) { TrnAddToCollection(Ribs, Rib->Com().As<ITrnRib>()); });
}

bool TCTrnNode::GetNodes(ComPtr<ICollection>& Nodes) {
  TTrnNode* n = NodeOf(this);
  TTriangulation* t = FigureTriangulation();
  if (!n || !t) return false;
  TrnEnsureCollection(Nodes);
  return t->EnumerateNodesForNode(n, [&](TTrnNode* Node) { TrnAddToCollection(Nodes, Node->Com().As<ITrnNode>()); });
}

bool TCTrnNode::GetTriangles(ComPtr<ICollection>& Triangles) {
  TTrnNode* n = NodeOf(this);
  TTriangulation* t = FigureTriangulation();
  if (!n || !t) return false;
  TrnEnsureCollection(Triangles);
  // The index supplied with each triangle is dropped, since the collection stores only the twins.
  // A script that needs the index has to use EnumerateTriangles.
  return t->EnumerateTrianglesForNode(
      n, [&](TTrnTriangle* Triangle, int32_t) { TrnAddToCollection(Triangles, Triangle->Com().As<ITrnTriangle>()); });
}
TAVEX_TRN_TWIN_INTERFACE(TCTrnNode, ITrnNode)

// ---------------------------------------------------------------------------
// Ribs

namespace {
TTrnRib* RibOf(TCTrnFigure* Twin) { return static_cast<TTrnRib*>(Twin->TrnFigure()); }
}  // namespace

ComPtr<ITrnNode> TCTrnRib::Nodes(int32_t Index) {
  // Two slots, 0 and 1. The check stands before the lookup, so a bad index raises even without an
  // element, and it guards the conversion to size_t below, where -1 would turn into a huge index.
  CheckIndex(Index, 2);
  TTrnRib* r = RibOf(this);
  // An empty slot gives null, so a null answer to a valid index does not prove that the twin has
  // lost its rib.
  return r && r->P[size_t(Index)] ? r->P[size_t(Index)]->Com().As<ITrnNode>() : nullptr;
}
int32_t TCTrnRib::StructCount() { return RibOf(this) ? RibOf(this)->StructCount() : 0; }
ComPtr<ITrnFigure> TCTrnRib::Structs(int32_t Index) {
  TTrnRib* r = RibOf(this);
  if (!r) return nullptr;
  // The index is passed on unchecked, so its limits are those of GetStruct. The result may be
  // elements of different kinds, which is why it is returned as the common ITrnFigure.
  TTrnFigure* f = r->GetStruct(Index);
  return f ? f->Com().As<ITrnFigure>() : nullptr;
}
bool TCTrnRib::Cutted() { return RibOf(this) && RibOf(this)->Cutted(); }
void TCTrnRib::SetCutted(bool Value) {
  if (RibOf(this)) RibOf(this)->SetCutted(Value);
}
bool TCTrnRib::Smooth() { return RibOf(this) && RibOf(this)->Smooth(); }
void TCTrnRib::SetSmooth(bool Value) {
  if (RibOf(this)) RibOf(this)->SetSmooth(Value);
}
TAVEX_TRN_TWIN_INTERFACE(TCTrnRib, ITrnRib)

// ---------------------------------------------------------------------------
// Triangles

namespace {
TTrnTriangle* TriangleOf(TCTrnFigure* Twin) { return static_cast<TTrnTriangle*>(Twin->TrnFigure()); }
}  // namespace

ComPtr<ITrnNode> TCTrnTriangle::Nodes(int32_t Index) {
  // Nodes, Triangles and Ribs raise for anything outside 0 to 2. The measuring methods further
  // down wrap their index round instead, so -1 is an error here but accepted there.
  CheckIndex(Index, 3);
  TTrnTriangle* t = TriangleOf(this);
  return t && t->P[size_t(Index)] ? t->P[size_t(Index)]->Com().As<ITrnNode>() : nullptr;
}
ComPtr<ITrnTriangle> TCTrnTriangle::Triangles(int32_t Index) {
  CheckIndex(Index, 3);
  TTrnTriangle* t = TriangleOf(this);
  // The slot may be empty; null is then a normal answer that a script walking from triangle to
  // triangle has to expect.
  return t && t->T[size_t(Index)] ? t->T[size_t(Index)]->Com().As<ITrnTriangle>() : nullptr;
}
ComPtr<ITrnRib> TCTrnTriangle::Ribs(int32_t Index) {
  CheckIndex(Index, 3);
  TTrnTriangle* t = TriangleOf(this);
  return t && t->R[size_t(Index)] ? t->R[size_t(Index)]->Com().As<ITrnRib>() : nullptr;
}
int32_t TCTrnTriangle::Color() { return int32_t(TriangleOf(this) ? TriangleOf(this)->Color() : kNoColor); }
void TCTrnTriangle::SetColor(int32_t Value) {
  if (TriangleOf(this)) TriangleOf(this)->SetColor(TColor(Value));
}
int32_t TCTrnTriangle::Kind() { return TriangleOf(this) ? TriangleOf(this)->Kind() : 0; }
int32_t TCTrnTriangle::AreaCount() { return TriangleOf(this) ? TriangleOf(this)->AreaCount() : 0; }
ComPtr<ITrnArea> TCTrnTriangle::Areas(int32_t Index) {
  TTrnTriangle* t = TriangleOf(this);
  if (!t) return nullptr;
  TTrnArea* a = t->GetArea(Index);
  return a ? a->Com().As<ITrnArea>() : nullptr;
}
void TCTrnTriangle::ModelCentroid(double& X, double& Y) {
  // The outputs are cleared first, so without a triangle the caller gets zeros and not leftovers
  // from an earlier call.
  X = Y = 0;
  if (TTrnTriangle* t = TriangleOf(this)) {
    const TModelPoint c = t->ModelCentroid();
    X = c.X;
    Y = c.Y;
  }
}
void TCTrnTriangle::CircumCircle(double& X, double& Y, double& Radius) {
  X = Y = Radius = 0;
  if (TTrnTriangle* t = TriangleOf(this)) t->CircumCircle(X, Y, Radius);
}
double TCTrnTriangle::SlopeAngle() { return TriangleOf(this) ? TriangleOf(this)->SlopeAngle() : 0; }
double TCTrnTriangle::SlopePercent() { return TriangleOf(this) ? TriangleOf(this)->SlopePercent(1.7e308) : 0; }
void TCTrnTriangle::Normal(double& X, double& Y, double& Z, bool Normalize, double ZStretching) {
  X = Y = Z = 0;
  if (TTrnTriangle* t = TriangleOf(this)) {
    const TDoublePoint3D n = t->Normal(Normalize, ZStretching);
    X = n.X;
    Y = n.Y;
    Z = n.Z;
  }
}
bool TCTrnTriangle::Direction(double& X, double& Y) {
  TTrnTriangle* t = TriangleOf(this);
  // The caller's X and Y serve as the starting value and are overwritten only on success. After
  // false they still hold what was passed in, so the result must be tested before they are used.
  TModelPoint d{X, Y};
  if (!t || !t->Direction(d)) return false;
  X = d.X;
  Y = d.Y;
  return true;
}
bool TCTrnTriangle::Exposition(double& Exposition, double MinSlope, int32_t MinSlopeMode) {
  TTrnTriangle* t = TriangleOf(this);
  if (!t) return false;
  // A local copy is worked on, so a failed call cannot leave a half-made value in the caller's
  // variable.
  double e = Exposition;
  if (!t->Exposition(e, MinSlope, TSlopeMode(uint8_t(MinSlopeMode)))) return false;
  Exposition = e;
  return true;
}
double TCTrnTriangle::Intensity(double ZStretching) {
  return TriangleOf(this) ? TriangleOf(this)->Intensity(ZStretching) : 0;
}
double TCTrnTriangle::InterpolateHeight(double X, double Y) {
  TTrnTriangle* t = TriangleOf(this);
  TTriangulation* m = FigureTriangulation();
  if (!t || !m) return 0;
  // X and Y arrive in model coordinates while the triangle computes in internal ones. Each axis
  // has its own conversion, and the height found is converted back before it is returned; leaving
  // out either step would mix the two systems.
  return m->IntToModelZD(t->InterpolateHeight(m->ModelToIntXD(X), m->ModelToIntYD(Y)));
}
void TCTrnTriangle::InterpolateWeights(double X, double Y, double& W0, double& W1, double& W2) {
  TTrnTriangle* t = TriangleOf(this);
  TTriangulation* m = FigureTriangulation();
  // The three weights are not cleared here: without a triangle or triangulation they keep the
  // values the caller passed in.
  if (!t || !m) return;
  t->InterpolateWeights(m->ModelToIntXD(X), m->ModelToIntYD(Y), W0, W1, W2);
}
void TCTrnTriangle::Perpendicular(int32_t RibIndex, double Distance, double& X, double& Y) {
  X = Y = 0;
  if (TTrnTriangle* t = TriangleOf(this)) {
    // The rib index is taken modulo 3, negatives included: 4 becomes 1, and -1 becomes (-1 + 3) %
    // 3 = 2. The extra addition is needed because the C++ remainder of a negative number is not
    // positive.
    const TModelPoint p = t->Perpendicular(Wrap3(RibIndex), Distance);
    X = p.X;
    Y = p.Y;
  }
}
bool TCTrnTriangle::IsAlmostSquareWith(IUnknown* Triangle, double& Deviation, int32_t& DirectLink,
                                       int32_t& BackLink, double MaxAngleDeviation) {
  TTrnTriangle* t = TriangleOf(this);
  // The computation needs the element itself, so only a twin of this module's own class will do.
  // Null or any other object makes the cast null, and the method returns false with its outputs
  // untouched.
  auto* other = dynamic_cast<TCTrnTriangle*>(Triangle);
  if (!t || !other || !TriangleOf(other)) return false;
  return t->IsAlmostSquareWith(TriangleOf(other), Deviation, DirectLink, BackLink, MaxAngleDeviation);
}
void TCTrnTriangle::LineIntersection(IModelPoint* P1, IModelPoint* P2, int32_t& IntersectionCount,
                                     ComPtr<IPoint3D>& Intersection1, ComPtr<IPoint3D>& Intersection2,
                                     int32_t& RibIndex1, int32_t& RibIndex2) {
  // Cleared at the start so that points from an earlier call cannot be mistaken for new ones.
  Intersection1 = nullptr;
  Intersection2 = nullptr;
  TTrnTriangle* t = TriangleOf(this);
  if (!t) return;
  const TModelPoint a = IntfToModelPoint(P1), b = IntfToModelPoint(P2);
  TDoublePoint3D i1{}, i2{};
  t->LineIntersection(a, b, IntersectionCount, i1, i2, &RibIndex1, &RibIndex2);
  // The count decides which points exist: with 1 only the first is set and the second stays null,
  // with 2 both are set. Testing the count avoids handing out a zero point for an intersection
  // that was not found.
  if (IntersectionCount > 0) Intersection1 = Point3DToIntf(i1);
  if (IntersectionCount > 1) Intersection2 = Point3DToIntf(i2);
}
bool TCTrnTriangle::RibIntersection(IModelPoint* P1, IModelPoint* P2, int32_t& RibIndex,
                                    ComPtr<IPoint3D>& Intersection) {
  TTrnTriangle* t = TriangleOf(this);
  if (!t) {
    RibIndex = -1;
    Intersection = nullptr;
    return false;
  }
  const TModelPoint a = IntfToModelPoint(P1), b = IntfToModelPoint(P2);
  // RibIndex is both input and output: the caller gets the wrapped number back, so 5 returns as 2.
  // It has to be wrapped before the call below, which uses it to select the rib.
  RibIndex = Wrap3(RibIndex);
  TDoublePoint3D p{};
  const bool found = t->RibIntersection(RibIndex, a, b, p);
  // Set whether or not an intersection was found, so a non-null point proves nothing; only the
  // returned flag does. Null appears only when the twin has no triangle.
  Intersection = Point3DToIntf(p);
  return found;
}
void TCTrnTriangle::PrismVolume(double Level, double& BelowVolume, double& BelowSquare, double& AboveVolume,
                                double& AboveSquare) {
  BelowVolume = BelowSquare = AboveVolume = AboveSquare = 0;
  if (TTrnTriangle* t = TriangleOf(this)) t->PrismVolume(Level, BelowVolume, BelowSquare, AboveVolume, AboveSquare);
}
bool TCTrnTriangle::IsBoundary() { return TriangleOf(this) && TriangleOf(this)->IsBoundary(); }
double TCTrnTriangle::Square() { return TriangleOf(this) ? TriangleOf(this)->Square() : 0; }
double TCTrnTriangle::SpaceSquare(double ZStretching) {
  return TriangleOf(this) ? TriangleOf(this)->SpaceSquare(ZStretching) : 0;
}
double TCTrnTriangle::SpaceAngle(int32_t NodeIndex, double ZStretching) {
  // Wrapping lets a script step round the corners with NodeIndex + 1 or NodeIndex - 1 without
  // handling the ends: the corner after 2 is 0.
  return TriangleOf(this) ? TriangleOf(this)->SpaceAngle(Wrap3(NodeIndex), ZStretching) : 0;
}
double TCTrnTriangle::SpaceCosAngle(int32_t NodeIndex, double ZStretching) {
  return TriangleOf(this) ? TriangleOf(this)->SpaceCosAngle(Wrap3(NodeIndex), ZStretching) : 0;
}
double TCTrnTriangle::RibLength(int32_t RibIndex) {
  return TriangleOf(this) ? TriangleOf(this)->RibLength(Wrap3(RibIndex)) : 0;
}
double TCTrnTriangle::SpaceRibLength(int32_t RibIndex, double ZStretching) {
  return TriangleOf(this) ? TriangleOf(this)->SpaceRibLength(Wrap3(RibIndex), ZStretching) : 0;
}
double TCTrnTriangle::Perimeter() { return TriangleOf(this) ? TriangleOf(this)->Perimeter() : 0; }
double TCTrnTriangle::SpacePerimeter(double ZStretching) {
  return TriangleOf(this) ? TriangleOf(this)->SpacePerimeter(ZStretching) : 0;
}
ComPtr<IPoint3D> TCTrnTriangle::NodeNormal(int32_t NodeIndex, int32_t WeightMode, double ZStretching) {
  TTrnTriangle* t = TriangleOf(this);
  TTriangulation* m = FigureTriangulation();
  if (!t || !m) return nullptr;
  // The triangulation computes this normal, with the triangle and corner as its input, so a
  // triangle outside a triangulation gives null. WeightMode is cut to eight bits, and the point
  // returned has no write-back.
  return Point3DToIntf(
      m->NodeNormal(t, Wrap3(NodeIndex), TNodeWeightMode(uint8_t(WeightMode)), ZStretching, false));
}
ComPtr<IPoint3D> TCTrnTriangle::NodeNormalEx(int32_t NodeIndex, int32_t WeightMode, double, double ZStretching) {
  // The unnamed argument has no effect: calls that differ only in it give the same normal.
  return NodeNormal(NodeIndex, WeightMode, ZStretching);
}
TAVEX_TRN_TWIN_INTERFACE(TCTrnTriangle, ITrnTriangle)

}  // namespace tavex
