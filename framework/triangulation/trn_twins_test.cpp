// Triangulation twins driven as scripts drive them: by name through
// IDispatch, with by-reference outputs, collections and callback objects.

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

#include "controls/properties/combo_kinds.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/point_kinds.h"
#include "controls/properties/properties.h"
#include "framework/coordinates/transformator.h"
#include "framework/shapes/shape_automation.h"
#include "framework/streams/xml_node_com.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_twins.h"

namespace tavex {
namespace trn_twins_test {

// Runs one late-bound call and turns its outcome into text: the exception's message if the call
// throws Exception, or an empty string if it goes through. The method's own result is dropped, and
// an exception of another type passes on to the test.
QString Failure(IDispatch* Object, const QString& Name, const TVariantArgs& Args) {
  try {
    OleCallMethod(Object, Name, Args);
  } catch (const Exception& E) {
    return E.Message();
  }
  return QString();
}

// Sources on the plane z = x + 2y over a square, built.
std::unique_ptr<TTriangulation> Model() {
  // A 5 by 5 grid with step 25, so 25 sources. x is the outer loop, so in order of adding, number
  // 8 is (25, 75), number 4 is (0, 100) and number 24 is (100, 100). The tests pick sources by
  // these numbers. Heights run from 0 at (0, 0) to 300 at (100, 100).
  auto t = std::make_unique<TTriangulation>();
  t->SetUseProgress(false);
  // The journal is locked only while the points are added; each Lock needs its Unlock, or the
  // model would be handed out with its journal still locked.
  TUndoManager::Lock(t->UndoManager());
  for (int x = 0; x <= 100; x += 25)
    for (int y = 0; y <= 100; y += 25) t->AddSource({double(x), double(y)}, x + 2.0 * y, 0, false);
  TUndoManager::Unlock(t->UndoManager());
  t->Build(false);
  return t;
}

// The returned ComPtr holds its own reference, so the raw pointer taken from it is good for as
// long as that ComPtr lives.
ComPtr<IDispatch> Dispatch(const ComPtr<ITriangulation>& T) { return T.As<IDispatch>(); }

// The result is often used as Point(...).get() inside a call. The temporary lives until the end of
// the full expression, which covers the call but not a pointer kept after it.
ComPtr<IModelPoint> Point(double X, double Y) { return ModelPointToIntf({X, Y}); }

// Takes twins of the model and of three elements, destroys the model and then asks the same twins
// again. The twins must stay callable and give neutral answers instead of reaching for the
// destroyed objects.
TEST(TrnTwins, LinkedTwinsAndTheirAnswersAfterTheModelIsGone) {
  std::unique_ptr<TTriangulation> t = Model();
  ComPtr<ITriangulation> twin = t->Com().As<ITriangulation>();
  ASSERT_TRUE(twin);
  // Asking again must give the same twin, not a second object for the same model.
  EXPECT_EQ(twin.get(), t->Com().As<ITriangulation>().get());
  ComPtr<IDispatch> d = Dispatch(twin);
  EXPECT_EQ(OleGetProperty(d.get(), "SourceCount").ToInteger(), 25);
  TVariant h;
  // The plane gives 30 + 2 * 40 = 110 here. The last argument, -1, is the value for a point
  // without a height, so h also shows that it was not used.
  EXPECT_TRUE(OleCallMethod(d.get(), "HeightAtPoint", {TVariant(30.0), TVariant(40.0), ByRef(h), TVariant(-1.0)})
                  .ToBoolean());
  EXPECT_NEAR(h.ToDouble(), 110, 1e-6);

  ComPtr<ITrnSource> source = twin->Sources(8);
  ComPtr<ITrnTriangle> triangle = twin->Triangles(0);
  ComPtr<ITrnNode> node = twin->Nodes(0);
  ASSERT_TRUE(source && triangle && node);
  EXPECT_EQ(source->ElementKind(), 1);
  EXPECT_EQ(triangle->ElementKind(), 6);
  EXPECT_EQ(source->Triangulation().get(), twin.get());
  EXPECT_EQ(triangle.get(), t->Triangles()->GetItem(0)->Com().As<ITrnTriangle>().get());
  // Read while the model lives. It is compared with zero further down, so that the zero the
  // orphaned twin returns is known to be a changed answer and not the source's real coordinate.
  const double x = source->X();

  // From here on only the ComPtr references keep the twins alive; the triangulation and its
  // elements are gone.
  t.reset();
  EXPECT_EQ(OleGetProperty(d.get(), "SourceCount").ToInteger(), 0);
  EXPECT_EQ(OleGetProperty(d.get(), "FileName").ToString(), QString());
  // h is reset to 0 so that the -7 below can only come from this call: it returns False and still
  // writes the caller's fallback value to the output.
  h = TVariant(0.0);
  EXPECT_FALSE(OleCallMethod(d.get(), "HeightAtPoint", {TVariant(30.0), TVariant(40.0), ByRef(h), TVariant(-7.0)})
                   .ToBoolean());
  EXPECT_EQ(h.ToDouble(), -7);
  // The two integers start at 5 so that the -1 expected afterwards proves the call wrote them;
  // with a start value of -1 a call that did nothing would pass too.
  TVariant t1, t2, l1(5), l2(5), rib;
  OleCallMethod(d.get(), "GetSoftRibAtPoint",
                {TVariant::Dispatch(Point(1, 1).get()), TVariant(1.0), ByRef(t1), ByRef(t2), ByRef(l1), ByRef(l2),
                 ByRef(rib)});
  EXPECT_EQ(l1.ToInteger(), -1);
  EXPECT_EQ(l2.ToInteger(), -1);
  EXPECT_FALSE(t1.ToUnknown());
  EXPECT_NE(x, 0);
  EXPECT_EQ(source->X(), 0);
  EXPECT_EQ(triangle->Color(), 0x1FFFFFFF);
  EXPECT_EQ(triangle->Kind(), 0);
  // Index 1 is within a triangle's range, so nil here is the answer of a twin without its element
  // and not of a bad index.
  EXPECT_FALSE(triangle->Nodes(1));
  EXPECT_FALSE(node->Position());
  EXPECT_EQ(OleCallMethod(source.As<IDispatch>().get(), "DistanceTo", {TVariant(0.0), TVariant(0.0), TVariant(0.0)})
                .ToDouble(),
            1.7e308);
}

// Checks that points handed out by element twins write back into the element, and that bad indexes
// come back as the exact messages scripts see.
TEST(TrnTwins, LivePointsAndIndexErrors) {
  TTriangulation t;
  t.SetUseProgress(false);
  for (TModelPoint p : {TModelPoint{0, 0}, {100, 0}, {100, 100}, {0, 100}}) t.AddSource(p, 1, 0, false);
  auto* line = static_cast<TTrnBreak*>(t.Breaks()->Add());
  line->SetAllPoints(std::vector<TDoublePoint3D>{{10, 10, 1}, {50, 20, 1}, {60, 70, 1}});
  t.Build(false);
  ASSERT_TRUE(t.Built());
  ComPtr<ITrnBreak> b = line->Com().As<ITrnBreak>();
  ComPtr<IPoint3D> p2 = b->Points(2);
  ASSERT_TRUE(p2);
  // Points(2) is a live view, not a copy: setting X on it moves the line's vertex from 60 to 65
  // and drops the built state of the network.
  p2->SetX(65);
  EXPECT_EQ(line->GetPoint(2).X, 65);
  EXPECT_FALSE(t.Built());
  ComPtr<IDispatch> bd = b.As<IDispatch>();
  EXPECT_EQ(Failure(bd.get(), "Points", {TVariant(3)}), QStringLiteral("Индекс списка слишком велик (3)"));
  // A negative index gives the same "too large" text as one past the end, with the number as
  // passed in.
  EXPECT_EQ(Failure(bd.get(), "Points", {TVariant(-1)}), QStringLiteral("Индекс списка слишком велик (-1)"));

  // The vertex move above made the network stale, so it is built again before triangles and ribs
  // are taken from it.
  t.Build(false);
  ComPtr<IDispatch> tri = t.Triangles()->GetItem(0)->Com().As<IDispatch>();
  EXPECT_EQ(Failure(tri.get(), "Nodes", {TVariant(3)}), QStringLiteral("Индекс списка слишком велик (3)"));
  EXPECT_EQ(Failure(tri.get(), "Nodes", {TVariant(-1)}), QStringLiteral("Индекс списка слишком велик (-1)"));
  ASSERT_GT(t.Ribs()->Count(), 0);
  ComPtr<IDispatch> rib = t.Ribs()->GetItem(0)->Com().As<IDispatch>();
  EXPECT_EQ(Failure(rib.get(), "Nodes", {TVariant(2)}), QStringLiteral("Индекс списка слишком велик (2)"));
  // A rib has nodes 0 and 1, so 1 is the last good index and the empty string means that nothing
  // was thrown.
  EXPECT_EQ(Failure(rib.get(), "Nodes", {TVariant(1)}), QString());
  // Node and rib indexes of the other triangle members count modulo 3.
  ComPtr<ITrnTriangle> tt = t.Triangles()->GetItem(0)->Com().As<ITrnTriangle>();
  EXPECT_DOUBLE_EQ(tt->RibLength(-1), tt->RibLength(2));
  EXPECT_DOUBLE_EQ(tt->SpaceAngle(4, 1), tt->SpaceAngle(1, 1));

  // A region's live point binds part and vertex as a pair, beyond 65535.
  TTrnArea* area = t.NewArea(true);
  area->SetPartNumber(1);
  // With 70010 vertices, index 70000 does not fit into 16 bits: cut down to them it would become
  // 70000 - 65536 = 4464. The ring's Y values lie between 10 and 90, so -5 can only come from the
  // write through the live point.
  std::vector<TModelPoint> ring(70010);
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = {std::cos(i * 1e-4) * 40 + 50, std::sin(i * 1e-4) * 40 + 50};
  const int32_t counts[] = {int32_t(ring.size())};
  area->SetAllPoints(ring, counts, std::vector<double>(ring.size(), 0));
  ComPtr<ITrnArea> a = area->Com().As<ITrnArea>();
  ComPtr<IPoint3D> v = a->Points(0, 70000);
  v->SetY(-5);
  EXPECT_EQ(area->GetPoint(0, 70000).Y, -5);
  // Vertex 4464 must be untouched; it is the one that would move if the vertex index were stored
  // in 16 bits.
  EXPECT_NE(area->GetPoint(0, 70000 - 65536).Y, -5);
  // The ring has vertices 0 to 70009, so 70010 is the first index past the end of part 0.
  EXPECT_EQ(Failure(a.As<IDispatch>().get(), "Points", {TVariant(0), TVariant(70010)}),
            QStringLiteral("Индекс списка слишком велик (70010)"));

  // Modifier and flip index errors are their own.
  auto* m = static_cast<TTrnModifier*>(t.Modifiers()->Add());
  m->SetModelPoints(2, TModelPointDynArray{{1, 1}, {2, 2}});
  EXPECT_EQ(Failure(m->Com().As<IDispatch>().get(), "Points", {TVariant(2)}),
            QStringLiteral("Индекс (2) точки красящей линии выходит за допустимый диапазон"));
  auto* f = static_cast<TTrnFlip*>(t.Flips()->Add());
  EXPECT_EQ(Failure(f->Com().As<IDispatch>().get(), "Points", {TVariant(4)}),
            QStringLiteral("Индекс точки четырёхугольника должен быть в диапазоне от 0 до 3"));
}

// Builds from work lists a script supplies, then checks that copies are independent and how calls
// treat collections that are nil, already filled or of the wrong kind.
TEST(TrnTwins, CustomBuildCopiesAndCollections) {
  // The temporary model is destroyed at the end of this statement, so the twin is an orphan from
  // the start. It is used in the last check, where AddSource has no model to add to and returns
  // nil.
  ComPtr<ITriangulation> source = Model()->Com().As<ITriangulation>();  // a twin whose model is gone
  std::unique_ptr<TTriangulation> model = Model();
  ComPtr<ITriangulation> twin = model->Com().As<ITriangulation>();

  // Work lists from script collections: sources from source twins, flips
  // and modifiers only from their own kinds.
  std::unique_ptr<TTriangulation> donor = Model();
  ComPtr<TCCollection> sources = MakeComObject<TCCollection>();
  TTrnSource* s = donor->Sources()->GetItem(0);
  // Source 0 is moved to (10, 20) with height 5, while the plane would give 50 there. The node
  // found later with height 5 therefore proves that the build took the donor's source and its own
  // height.
  s->SetPosition3D({10, 20, 5});
  sources->Add(s->Com().As<IDispatch>().get());
  sources->Add(donor->Sources()->GetItem(24)->Com().As<IDispatch>().get());
  sources->Add(donor->Sources()->GetItem(4)->Com().As<IDispatch>().get());
  ComPtr<TCCollection> others = MakeComObject<TCCollection>();
  // This collection holds a source only. It is passed as the last two lists, where the source must
  // be ignored rather than taken for a flip or a modifier.
  others->Add(s->Com().As<IDispatch>().get());
  ComPtr<IDispatch> d = Dispatch(twin);
  OleCallMethod(d.get(), "CustomBuild",
                {TVariant(true), TVariant(false), TVariant(false), TVariant(false), TVariant(false),
                 TVariant::Dispatch(static_cast<ICollection*>(sources.get())), TVariant::Dispatch(nullptr),
                 TVariant::Dispatch(nullptr), TVariant::Dispatch(static_cast<ICollection*>(others.get())),
                 TVariant::Dispatch(static_cast<ICollection*>(others.get()))});
  // Three sources not on one line, (10, 20), (100, 100) and (0, 100), give exactly three nodes;
  // the model's own 25 sources take no part in this build.
  EXPECT_EQ(model->Nodes()->Count(), 3);
  EXPECT_EQ(model->Flips()->Count(), 0);
  EXPECT_EQ(model->Modifiers()->Count(), 0);
  TTrnNode* n = model->FindNodeModel({10, 20}, false);
  ASSERT_TRUE(n);
  EXPECT_NEAR(n->PositionZ(), 5, 1e-6);
  EXPECT_TRUE(model->Verify(false));

  // Copies belong to their twins and to nobody else.
  model->Build(false);
  // The model is built from its own sources again first, since the build above left it with the
  // three borrowed points.
  ComPtr<ITriangulation> c1 = twin->MakeCopy(0), c2 = twin->MakeCopy(0);
  ASSERT_TRUE(c1 && c2);
  EXPECT_NE(c1.get(), c2.get());
  c1->DeleteSource(0);
  EXPECT_EQ(c1->SourceCount(), 24);
  EXPECT_EQ(c2->SourceCount(), 25);
  EXPECT_EQ(twin->SourceCount(), 25);
  // Releasing one copy must not take the other's model with it: c2 would then answer 0, as the
  // twin of a destroyed model does.
  c1 = nullptr;
  EXPECT_EQ(c2->SourceCount(), 25);

  // A search that finds nothing leaves a nil collection nil.
  TVariant found;
  // Both points lie outside the 0 to 100 square, so there is nothing to find and the by-reference
  // output stays empty. The next search passes the same variable and gets a collection made for
  // it.
  EXPECT_FALSE(OleCallMethod(d.get(), "FindTriangles",
                             {TVariant::Dispatch(Point(-50, -50).get()), TVariant::Dispatch(Point(-60, -10).get()),
                              ByRef(found), TVariant(true)})
                   .ToBoolean());
  EXPECT_FALSE(found.ToUnknown());
  EXPECT_TRUE(OleCallMethod(d.get(), "FindTriangles",
                            {TVariant::Dispatch(Point(5, 5).get()), TVariant::Dispatch(Point(95, 60).get()),
                             ByRef(found), TVariant(true)})
                  .ToBoolean());
  ComPtr<ICollection> triangles = FromVariant<ComPtr<ICollection>>(found);
  ASSERT_TRUE(triangles);
  EXPECT_GT(triangles->Count(), 2);

  // A leveling surface that is not one of ours: nil.
  EXPECT_FALSE(twin->SurfaceDifference(sources.get(), nullptr));
  // A node's neighbours twice into one collection.
  ComPtr<ITrnNode> centre = twin->NodeAtPoint(50, 50);
  ASSERT_TRUE(centre);
  ComPtr<ICollection> nodes;
  // The collection starts as nil and is made by the call. The second call appends to it without
  // clearing it or dropping duplicates, so k neighbours become 2 * k entries.
  EXPECT_TRUE(centre->GetNodes(nodes));
  const int32_t k = nodes->Count();
  EXPECT_GE(k, 4);
  EXPECT_TRUE(centre->GetNodes(nodes));
  EXPECT_EQ(nodes->Count(), 2 * k);
  EXPECT_FALSE(source->AddSource(1, 2, 3));
}

// Covers members that return computed results: hashes, sorted levels, sums, cells, visibility
// lists and an isoline. Several are called twice, or read after the model has changed, to show
// that the result holds.
TEST(TrnTwins, HashesLevelsAndIsolinesThroughTheTwin) {
  std::unique_ptr<TTriangulation> model = Model();
  ComPtr<ITriangulation> twin = model->Com().As<ITriangulation>();
  const QString hash = twin->CalcHash(true, false, false, false);
  // 38 characters is the length of a GUID in its braced text form: 32 digits, 4 hyphens and 2
  // braces.
  EXPECT_EQ(hash.size(), 38);
  EXPECT_TRUE(hash.startsWith('{') && hash.endsWith('}'));
  EXPECT_EQ(twin->CalcHash(true, false, false, false), hash);
  EXPECT_EQ(hash, hash.toUpper());

  ComPtr<TCDoubleCollection> levels = MakeComObject<TCDoubleCollection>();
  for (double v : {30.0, 10.0, 20.0}) levels->Add(v);
  // The collection is passed as a plain object, not by reference, so the sorting from 30, 10, 20
  // to 10, 20, 30 happens inside the caller's own collection.
  OleCallMethod(Dispatch(twin).get(), "ValidateLevels",
                {TVariant::Dispatch(static_cast<IDoubleCollection*>(levels.get())), TVariant(false)});
  EXPECT_EQ(levels->Numbers(), (TDoubleDynArray{10, 20, 30}));

  // Members over the other units: sums along a segment, Voronoi cells with
  // their ids pairwise, visibility lists made when nil.
  const int64_t along = twin->CalcSimpleAlongSegment(Point(5, 5).get(), Point(90, 60).get());
  EXPECT_NE(along, 0);
  EXPECT_EQ(twin->CalcSimpleAlongSegment(Point(5, 5).get(), Point(90, 60).get()), along);
  ComPtr<ICollection> cells;
  ComPtr<IIntegerCollection> ids;
  twin->ExtractVoronoi(cells, ids);
  ASSERT_TRUE(cells && ids);
  EXPECT_GT(cells->Count(), 0);
  EXPECT_EQ(cells->Count(), ids->Count());
  ComPtr<ICollection> seen, unseen, seenLines, unseenLines;
  twin->BuildVisibilities(50, 50, 10, seen, unseen, seenLines, unseenLines, true);
  ASSERT_TRUE(seen && unseen);
  EXPECT_GT(seen->Count(), 0);
  EXPECT_FALSE(twin->CutByPolygon(cells.get()));

  // The isoline outlives further members and the model's rebuild.
  ComPtr<IShapePolyline> line = twin->BuildIsoline(150, 0, 0, 0, 0);
  ASSERT_TRUE(line);
  const int32_t n = line->PointNumber();
  EXPECT_GT(n, 1);
  twin->Build();
  // Clear empties the model, yet the line keeps its points: it owns its data and does not read the
  // network again.
  twin->Clear();
  EXPECT_EQ(line->PointNumber(), n);
  const double x = line->Point(0, 0)->X(), y = line->Point(0, 0)->Y();
  EXPECT_NEAR(x + 2 * y, 150, 1e-6);
}

// A script hands a DOM element; the export lands under it as one subtree,
// the same elements the file export writes.
TEST(TrnTwins, ExportIntoAnXmlNodeOfTheCaller) {
  std::unique_ptr<TTriangulation> model = Model();
  ComPtr<IDispatch> twin = Dispatch(model->Com().As<ITriangulation>());
  QDomDocument doc;
  QDomElement root = doc.createElement(QStringLiteral("Project"));
  doc.appendChild(root);
  // QDomElement is a handle to a shared node, so what the export adds through this wrapper is
  // visible through root as well.
  ComPtr<TXMLNode> node = MakeComObject<TXMLNode>(root);
  OleCallMethod(twin.get(), "ExportToXmlNode", {TVariant::Unknown(static_cast<IXMLNode*>(node.get())), TVariant(0)});
  const QDomElement trn = root.firstChildElement(QStringLiteral("Triangulation"));
  ASSERT_FALSE(trn.isNull());
  EXPECT_EQ(trn.firstChildElement(QStringLiteral("Common")).firstChildElement(QStringLiteral("Built")).text(),
            QStringLiteral("Yes"));
  // elementsByTagName searches at every depth, and the count is a lower bound: 25 sources need at
  // least 25 Point elements, and other elements may write more.
  EXPECT_EQ(trn.elementsByTagName(QStringLiteral("Point")).size() >= 25, true);
  EXPECT_EQ(root.childNodes().size(), 1);

  // Nil does nothing; an object that is no XML node is an error result.
  OleCallMethod(twin.get(), "ExportToXmlNode", {TVariant::Unknown(nullptr), TVariant(0)});
  // Still the one subtree of the first export, so the nil call added nothing.
  EXPECT_EQ(root.childNodes().size(), 1);
  ComPtr<TCDoubleCollection> other = MakeComObject<TCDoubleCollection>();
  EXPECT_TRUE(Failure(twin.get(), "ExportToXmlNode",
                      {TVariant::Dispatch(static_cast<IDoubleCollection*>(other.get())), TVariant(0)})
                  .contains(QStringLiteral("IXMLNode")));
}

// A callback object offering the typed interfaces.
class TTypedCallback : public TComObject, public ITrnProfileCallback, public ITrnFilterCallback {
 public:
  int Segments = 0, Filtered = 0;
  HRESULT Segment(IPoint3D* P1, IPoint3D* P2, int32_t, ITrnTriangle* T, int32_t, int32_t) override {
    // A call counts only if both end points and the triangle are there, so a missing object shows
    // up as a count below the expected one.
    if (P1 && P2 && T) ++Segments;
    return S_OK;
  }
  HRESULT Filter(ITrnFigure* Element, bool* Accept) override {
    ++Filtered;
    *Accept = Element && Element->ElementKind() == 4;
    return S_OK;
  }

 protected:
  // Answers for the two callback interfaces and leaves all others to the base. The casts matter:
  // each interface is a separate base at its own address, and obj is untyped, so storing plain
  // this would give callers the wrong vtable.
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == ITrnProfileCallback::IID) {
      *obj = static_cast<ITrnProfileCallback*>(this);
      return true;
    }
    if (iid == ITrnFilterCallback::IID) {
      *obj = static_cast<ITrnFilterCallback*>(this);
      return true;
    }
    return TComObject::GetInterface(iid, obj);
  }
};

// A script object known only through IDispatch: its default member.
class TDispatchCallback : public TAutoObject {
 public:
  int Calls = 0;
  const TDispatchTable& DispatchTable() const override {
    // The table is built on the first call and then shared by every object of the class, so the
    // handler gets its object as Self instead of capturing this.
    static const TDispatchTableOf<TDispatchCallback> table = [] {
      TDispatchTableOf<TDispatchCallback> t;
      t.Method("Call", DISPID_VALUE, 0, 6, [](TDispatchCallback& Self, const TVariantArgs& Args) {
        ++Self.Calls;
        // The filter's second argument is the acceptance, by reference.
        if (Args.size() >= 2)
          if (TVariant* accept = ByRefTarget(Args[1])) {
            ComPtr<ITrnFigure> e = FromVariant<ComPtr<ITrnFigure>>(Args[0]);
            *accept = TVariant(e && e->ElementKind() == 4);
          }
        return TVariant();
      });
      return t;
    }();
    return table;
  }
};

// Adds no callback interface and no IDispatch of its own, so a member that needs a callback has
// nothing to call and must report an error.
class TMute : public TComObject {};

TEST(TrnTwins, CallbacksTypedOrThroughTheirDefaultMember) {
  std::unique_ptr<TTriangulation> model = Model();
  ComPtr<ITriangulation> twin = model->Com().As<ITriangulation>();
  int pieces = 0;
  // The direct count is the yardstick for both callback kinds. The segment meets the grid lines x
  // = 25, 50 and 75 at y of about 21.5, 39.7 and 57.9, away from the nodes, and passes through
  // several triangles.
  model->EnumerateProfile({5, 7}, {93, 71}, [&](auto...) { ++pieces; });
  ASSERT_GT(pieces, 2);

  ComPtr<TTypedCallback> typed = MakeComObject<TTypedCallback>();
  ComPtr<TDispatchCallback> late = MakeComObject<TDispatchCallback>();
  ComPtr<TMute> mute = MakeComObject<TMute>();
  EXPECT_TRUE(twin->EnumerateProfile(Point(5, 7).get(), Point(93, 71).get(), static_cast<ITrnProfileCallback*>(typed.get())));
  EXPECT_EQ(typed->Segments, pieces);
  EXPECT_TRUE(twin->EnumerateProfile(Point(5, 7).get(), Point(93, 71).get(), static_cast<IDispatch*>(late.get())));
  EXPECT_EQ(late->Calls, pieces);
  ComPtr<IDispatch> d = Dispatch(twin);
  EXPECT_FALSE(Failure(d.get(), "EnumerateProfile",
                       {TVariant::Dispatch(Point(5, 7).get()), TVariant::Dispatch(Point(93, 71).get()),
                        TVariant::Unknown(static_cast<IUnknown*>(mute.get()))})
                   .isEmpty());

  // Picking filtered by either kind: only the nodes are taken.
  auto pick = [&](IUnknown* Filter) {
    ComPtr<ICollection> items;
    twin->GetObjectsAtPoint(Point(50, 50).get(), 30, items, false, false, false, false, false, true, false, true,
                            false, Filter);
    return items;
  };
  ComPtr<ICollection> all = pick(nullptr);
  ASSERT_TRUE(all);
  ComPtr<ICollection> typedPick = pick(static_cast<ITrnFilterCallback*>(typed.get()));
  ComPtr<ICollection> latePick = pick(static_cast<IDispatch*>(late.get()));
  ASSERT_TRUE(typedPick);
  ASSERT_TRUE(latePick);
  // The filter is asked about at least every element the unfiltered pick returned; the next line
  // makes sure it also turned some of them down.
  EXPECT_GE(typed->Filtered, all->Count());
  EXPECT_LT(typedPick->Count(), all->Count());
  EXPECT_EQ(typedPick->Count(), latePick->Count());
  for (int32_t i = 0; i < typedPick->Count(); ++i)
    EXPECT_EQ(typedPick->Items(i).As<ITrnFigure>()->ElementKind(), 4);
  EXPECT_ANY_THROW(pick(mute.get()));
}

// The first row by caption, at any depth.
TProperty* Row(TProperties& Rows, const QString& Name) {
  for (int32_t i = 0; i < Rows.Count(); ++i) {
    TProperty* r = Rows.GetItem(i);
    if (r->Name() == Name) return r;
    if (r->HasSubProperties())
      if (TProperty* found = Row(*r->SubProperties(), Name)) return found;
  }
  return nullptr;
}

// Edits rows the way a property page would: fill a list with GetProperties, change a row, hand it
// back with SetProperty. Then checks which edits make the network stale or leave something to
// undo, and which do neither.
TEST(TrnPages, RowsWriteThroughTheElementsOrDirectly) {
  std::unique_ptr<TTriangulation> t = Model();
  ASSERT_TRUE(t->Built());
  TUndoManager* journal = t->UndoManager();
  // Emptied so that CanUndo below speaks only of the edits made here.
  TUndoManager::Clear(journal);

  // A source: the plane's axis names; "Высота не задана" writes directly.
  TTrnSource* s = t->Sources()->GetItem(8);
  TRootProperties rows;
  s->GetProperties(nullptr, &rows, 0);
  ASSERT_TRUE(Row(rows, QStringLiteral("Координата X, Y")));
  auto* withoutZ = dynamic_cast<TPropertyBoolean*>(Row(rows, QStringLiteral("Высота не задана")));
  // dynamic_cast gives nullptr both for a missing row and for a row of another type, so this one
  // check covers the two cases.
  ASSERT_TRUE(withoutZ);
  withoutZ->SetValue(true);
  // SetValue changed only the row; this call carries it to the source. False does not mean that
  // nothing was written, as the next line shows.
  EXPECT_FALSE(s->SetProperty(nullptr, withoutZ));
  EXPECT_TRUE(s->WithoutZ());
  EXPECT_TRUE(t->Built());
  EXPECT_FALSE(TUndoManager::CanUndo(journal));
  TRootProperties none;
  s->GetProperties(nullptr, &none, gpoNewObject);
  EXPECT_EQ(none.Count(), 0);

  // A line's vertex row moves the vertex and makes the network stale.
  auto* line = static_cast<TTrnBreak*>(t->Breaks()->Add());
  line->SetAllPoints(std::vector<TDoublePoint3D>{{10, 10, 1}, {50, 20, 2}, {60, 70, 3}});
  t->Build(false);
  TRootProperties lineRows;
  line->GetProperties(nullptr, &lineRows, 0);
  // Captions count from 1 and vertices from 0, so "Точка 3" is vertex 2.
  auto* third = dynamic_cast<TPropertyPoint3D*>(Row(lineRows, QStringLiteral("Точка 3: X, Y, Z")));
  ASSERT_TRUE(third);
  third->SetPoint({61, 71, 4});
  line->SetProperty(nullptr, third);
  EXPECT_EQ(line->GetPoint3D(2).Y, 71);
  EXPECT_FALSE(t->Built());
  // Another element's row is not this one's.
  EXPECT_FALSE(s->SetProperty(nullptr, third));

  // A region: "Число контуров" adds squares as new parts.
  TTrnArea* area = t->NewArea(true);
  area->SetPartNumber(1);
  const std::vector<TModelPoint> ring{{20, 20}, {80, 20}, {80, 80}, {20, 80}};
  const int32_t counts[] = {4};
  area->SetAllPoints(ring, counts, std::vector<double>(4, 0));
  TRootProperties areaRows;
  area->GetProperties(nullptr, &areaRows, 0);
  auto* parts = dynamic_cast<TPropertyInteger*>(Row(areaRows, QStringLiteral("Число контуров")));
  ASSERT_TRUE(parts);
  parts->SetValue(3);
  area->SetProperty(nullptr, parts);
  // The count goes from 1 to 3, so two parts were added. Part 2 is the last of them and must have
  // enough vertices for a ring.
  ASSERT_EQ(area->PartNumber(), 3);
  EXPECT_GE(area->GetPartPointCount(2), 3);
  // The rows are read into a new list because the first one was filled while the region still had
  // one part.
  TRootProperties areaRows2;
  area->GetProperties(nullptr, &areaRows2, 0);
  EXPECT_TRUE(Row(areaRows2, QStringLiteral("Контур 3")));

  // A modifier's kind is written directly: the network stays.
  auto* m = static_cast<TTrnModifier*>(t->Modifiers()->Add());
  m->SetModelPoints(2, TModelPointDynArray{{1, 1}, {90, 90}});
  t->Build(false);
  // The modifier was just added and given points, so the journal is cleared again; what CanUndo
  // reports next can come only from the change of kind.
  TUndoManager::Clear(journal);
  TRootProperties modRows;
  m->GetProperties(nullptr, &modRows, 0);
  auto* kind = dynamic_cast<TPropertyIntCombo*>(Row(modRows, QStringLiteral("Тип")));
  ASSERT_TRUE(kind);
  kind->ComboChange(tmkCutter, QString());
  m->SetProperty(nullptr, kind);
  EXPECT_EQ(m->Kind(), tmkCutter);
  EXPECT_TRUE(t->Built());
  EXPECT_FALSE(TUndoManager::CanUndo(journal));

  // Network pages only show.
  TRootProperties triRows;
  t->Triangles()->GetItem(0)->GetProperties(nullptr, &triRows, 0);
  TProperty* corner = Row(triRows, QStringLiteral("Положение вершины 0"));
  ASSERT_TRUE(corner);
  EXPECT_TRUE(corner->Disabled());
}

// Draws the drag bands of four kinds of element onto a picture, then draws them again, which must
// restore every pixel.
TEST(TrnPages, RubberBandsDrawnTwiceLeaveThePictureAsItWas) {
  std::unique_ptr<TTriangulation> t = Model();
  auto* line = static_cast<TTrnBreak*>(t->Breaks()->Add());
  line->SetAllPoints(std::vector<TDoublePoint3D>{{10, 10, 1}, {50, 20, 2}, {60, 70, 3}});
  TTrnArea* area = t->NewArea(true);
  area->SetPartNumber(1);
  const std::vector<TModelPoint> ring{{20, 20}, {80, 20}, {80, 80}, {20, 80}};
  const int32_t counts[] = {4};
  area->SetAllPoints(ring, counts, std::vector<double>(4, 0));
  auto* m = static_cast<TTrnModifier*>(t->Modifiers()->Add());
  m->SetModelPoints(3, TModelPointDynArray{{5, 5}, {40, 90}, {95, 30}});
  TCoordinateTransformator transformator;
  // Positions given as pixels of the picture.
  auto at = [&](int X, int Y) { return transformator.PointDeviceToModel(TPoint{X, Y}); };
  auto at3 = [&](int X, int Y) {
    const TModelPoint p = at(X, Y);
    return TDoublePoint3D{p.X, p.Y, 0};
  };
  // The earlier points were model coordinates. The elements are now placed by pixel, so that their
  // bands fall inside the 120 by 120 image.
  line->SetAllPoints(std::vector<TDoublePoint3D>{at3(10, 10), at3(50, 20), at3(60, 70)});
  const std::vector<TModelPoint> square{at(20, 20), at(80, 20), at(80, 80), at(20, 80)};
  area->SetAllPoints(square, counts, std::vector<double>(4, 0));
  m->SetModelPoints(3, TModelPointDynArray{at(5, 5), at(40, 90), at(95, 30)});
  QImage image(120, 120, QImage::Format_RGB32);
  // Nearly every pixel gets its own colour, so a band erased with some fixed colour would not
  // restore the picture. The factors keep red and green at 238 or less, within a byte.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 2, y * 2, (x + y) % 256));
  const QImage before = image;
  // The list type is spelled out because the pointers have different types, from which a bare
  // braced list could not deduce a common one.
  for (TTrnFigure* f : std::initializer_list<TTrnFigure*>{line, area, m, t->Sources()->GetItem(6)}) {
    SCOPED_TRACE(f->GetCaption().toStdString());
    TModelPoint a = at(33, 44), b = at(70, 15);
    {
      // The inner block ends the painter before the image is compared, and before a second painter
      // is opened on the same image.
      QPainter painter(&image);
      // A source has a single point, so it is dragged by point 0; the others have at least three
      // and use point 2.
      f->MoveAdjustPoint(f->GetElementKind() == 1 ? 0 : 2, a, b, mppMoving, &painter, &transformator);
    }
    EXPECT_NE(image, before);
    {
      QPainter painter(&image);
      // The same two positions in reverse order: the second pass must cancel the first exactly,
      // and the next element then starts from the untouched picture.
      f->MoveAdjustPoint(f->GetElementKind() == 1 ? 0 : 2, b, a, mppMoving, &painter, &transformator);
    }
    EXPECT_EQ(image, before);
  }
  // Only the bands: the elements stay where they were.
  EXPECT_EQ(line->GetPoint(1).X, at(50, 20).X);
}

}  // namespace trn_twins_test
}  // namespace tavex
