// The twin of a triangulation: hashes, cut-outs, input from shapes, picking,
// outlines, isolines and slopes.

#include <algorithm>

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

namespace {

// Works just for this module's own polyline objects: the cast to the implementing class fails for
// foreign ones, and null stays null. The shape is not copied, so the pointer is good only while
// the twin keeps it.
TShapeMultipart* OwnPolyline(IUnknown* Intf) {
  auto* twin = dynamic_cast<TCShapePolyline*>(Intf);
  return twin ? dynamic_cast<TShapeMultipart*>(twin->GetShape()) : nullptr;
}

// The IModelPoint items of a collection, in order.
TModelPointDynArray CollectionPoints(ICollection* Points) {
  // Items that are not points are skipped, so the result can be shorter than the collection's
  // Count. Callers take their contour size from the result for that reason.
  TModelPointDynArray r;
  if (!Points) return r;
  const int32_t n = Points->Count();
  for (int32_t i = 0; i < n; ++i) {
    ComPtr<IDispatch> item = Points->Items(i);
    if (ComPtr<IModelPoint> p = item.As<IModelPoint>()) r.push_back(IntfToModelPoint(p.get()));
  }
  return r;
}

// All parameters are bool, so a swapped pair would still compile. The order has to match the
// argument lists of the three picking methods below.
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
  // Held without a reference of its own. The struct sits on the stack of the picking method and is
  // used just during that one call.
  IUnknown* Callback;
  static bool Call(TFigure* Figure, void* Data) {
    auto* self = static_cast<TScriptFilter*>(Data);
    // The figure is wrapped for the script first; both ways of calling below pass this same
    // wrapper.
    ComPtr<ITrnFigure> element = trn_twin_internal::ComOf<ITrnFigure>(Figure);
    bool accept = false;
    // The answer can arrive in two places: a callback with the typed interface writes accept, any
    // other script object writes acceptVar. Both start as false, so a script that sets nothing
    // rejects the figure.
    TVariant acceptVar(false);
    TrnCallScript<ITrnFilterCallback>(
        self->Callback, [&](ITrnFilterCallback* C) { C->Filter(element.get(), &accept); }, {TVariant::Dispatch(element.get()), ByRef(acceptVar)});
    // Takes over the script's variant only where the typed interface is absent; otherwise it would
    // overwrite the typed answer with false.
    if (!Supports(self->Callback, ITrnFilterCallback::IID)) accept = acceptVar.ToBoolean();
    return accept;
  }
};

}  // namespace

// --- Hashes

int64_t TCTriangulation::CalcSimpleHash(bool UseGeometry, bool UseZ) {
  // TRN_SELF provides t here. The void methods of this class fetch the triangulation themselves
  // and return quietly when there is none.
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
// The result points into Shape and dies with it, so callers hold the copy in a local variable
// until the native call is done. Null when there is no shape or it is not a polygon.
TShapeMultipart* AsPolygon(const std::unique_ptr<TShapeFigure>& Shape) {
  return Shape && Shape->IsPolygon() ? dynamic_cast<TShapeMultipart*>(Shape.get()) : nullptr;
}
// The module's own polygons of a collection, in order.
std::vector<TShapeMultipart*> CollectionPolygons(ICollection* Polygons) {
  // The pointers are borrowed from the objects in the collection, which therefore has to outlive
  // their use. Items that are not the module's own polygons are left out without notice.
  std::vector<TShapeMultipart*> r;
  if (!Polygons) return r;
  const int32_t n = Polygons->Count();
  for (int32_t i = 0; i < n; ++i)
    if (TShapeMultipart* p = trn_twin_internal::OwnPolygon(Polygons->Items(i).get())) r.push_back(p);
  return r;
}
}  // namespace

int64_t TCTriangulation::CalcSimpleHashInPolygon(IUnknown* Polygon, bool UseGeometry, bool UseZ) {
  TRN_SELF;
  // Goes through a copy, so any object with the shape interface will do. The cut-outs further down
  // accept only the module's own polygons.
  std::unique_ptr<TShapeFigure> copy = ShapeCopy(Polygon);
  TShapeMultipart* polygon = AsPolygon(copy);
  // 0 stands for an argument that is no polygon, so the caller cannot tell it from a hash that
  // happens to be 0.
  return polygon ? int64_t(t->CalcSimpleHashInPolygon(polygon, UseGeometry, UseZ)) : 0;
}
QString TCTriangulation::CalcHash(bool UseZ, bool UseIsolines, bool UseHidden, bool UseColors) {
  TRN_SELF;
  // Upper case gives the text one fixed form, so that hashes can be compared as plain strings.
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
  // An argument that is not a polygon gives an empty string, where the simple hash gives 0.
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
  // A polygon is refused too, although it is also multipart: just polylines pass, and anything
  // else gives 0.
  auto* line = copy && copy->IsPolyline() ? dynamic_cast<TShapeMultipart*>(copy.get()) : nullptr;
  return line ? int64_t(t->CalcSimpleAlongPolyline(line)) : 0;
}

// --- Cut-outs

void TCTriangulation::PolygonSquare(IUnknown* Polygon, double& Square, double& SpaceSquare) {
  // Cleared before the checks, so that the caller reads zeros and not old values when there is
  // nothing to measure.
  Square = SpaceSquare = 0;
  TTriangulation* t = Triangulation();
  TShapeMultipart* polygon = trn_twin_internal::OwnPolygon(Polygon);
  if (!t || !polygon) return;
  t->PolygonSquare(polygon, Square, SpaceSquare);
}
void TCTriangulation::PolygonsSquare(ICollection* Polygons, double& Square, double& SpaceSquare) {
  Square = SpaceSquare = 0;
  TTriangulation* t = Triangulation();
  if (!t || !Polygons) return;
  // Unsuitable items drop out here, so the areas cover the remaining polygons alone.
  t->PolygonsSquare(CollectionPolygons(Polygons), Square, SpaceSquare);
}
ComPtr<ITriangulation> TCTriangulation::CutByPolygons(ICollection* Polygons) {
  TRN_SELF;
  // Only a null collection ends here. An empty one, or one without usable polygons, is still
  // passed on as an empty list.
  if (!Polygons) return nullptr;
  return CreateOwning(t->CutByPolygons(CollectionPolygons(Polygons)));
}
ComPtr<ITriangulation> TCTriangulation::CutByPolygon(IUnknown* Polygon) {
  TRN_SELF;
  TShapeMultipart* polygon = trn_twin_internal::OwnPolygon(Polygon);
  if (!polygon) return nullptr;
  return CreateOwning(t->CutByPolygon(polygon));
}

// --- Input from shapes and points

ComPtr<ITrnArea> TCTriangulation::AddPolygonFigure(IUnknown* Polygon, double EqualZ) {
  TRN_SELF;
  // Foreign polygon objects give null, not an error. Their points can still be added through
  // AddPolygon, which needs no more than a collection of points.
  TShapeMultipart* p = trn_twin_internal::OwnPolygon(Polygon);
  if (!p) return nullptr;
  return trn_twin_internal::ComOf<ITrnArea>(t->AddPolygonFigure(p, EqualZ, true));
}
ComPtr<ITrnArea> TCTriangulation::AddPolygon(ICollection* Points, double EqualZ) {
  TRN_SELF;
  const TModelPointDynArray points = CollectionPoints(Points);
  // All points form a single contour, so there is one count and the number of contours passed is
  // 1. The count comes from the points actually read: five items of which one is no point give 4.
  const int32_t counts[] = {int32_t(points.size())};
  return trn_twin_internal::ComOf<ITrnArea>(t->AddPolygon(points, counts, 1, EqualZ, {}, true));
}
ComPtr<ITrnBreak> TCTriangulation::AddPolylineFigure(IUnknown* Polyline, bool Smooth, double EqualZ) {
  TRN_SELF;
  // Needs a polyline object; a polygon twin is a different class and gives null.
  TShapeMultipart* p = OwnPolyline(Polyline);
  if (!p) return nullptr;
  return trn_twin_internal::ComOf<ITrnBreak>(t->AddPolylineFigure(p, Smooth, EqualZ));
}
ComPtr<ITrnBreak> TCTriangulation::AddPolyline(ICollection* Points, bool Smooth, double EqualZ) {
  TRN_SELF;
  const TModelPointDynArray points = CollectionPoints(Points);
  const int32_t counts[] = {int32_t(points.size())};
  return trn_twin_internal::ComOf<ITrnBreak>(t->AddPolyline(points, counts, 1, Smooth, EqualZ, {}));
}
ComPtr<ITrnModifier> TCTriangulation::AddModifierFigure(IUnknown* Shape, int32_t Kind, int32_t Color) {
  TRN_SELF;
  // Takes any object with the shape interface, unlike the polygon and polyline versions above, and
  // works on a copy that lives until the method ends.
  ComPtr<IShapeFigure> shape = Shape ? ComPtr<IUnknown>(Shape).As<IShapeFigure>() : nullptr;
  if (!shape) return nullptr;
  std::unique_ptr<TShapeFigure> copy = ShapeFigureFromInterface(shape.get());
  auto* multipart = dynamic_cast<TShapeMultipart*>(copy.get());
  // Null and objects without the shape interface return null quietly, but a real shape without
  // contours, such as a point, raises an error to the script.
  if (!multipart) throw EOleError(QStringLiteral("Недопустимое приведение типа: фигура не является многоконтурной"));
  return trn_twin_internal::ComOf<ITrnModifier>(t->AddModifierFigure(multipart, TTrnModifierKind(uint8_t(Kind)), TColor(Color)));
}
ComPtr<ITrnModifier> TCTriangulation::AddModifier(ICollection* Points, int32_t Kind, int32_t Color) {
  TRN_SELF;
  const TModelPointDynArray points = CollectionPoints(Points);
  const int32_t counts[] = {int32_t(points.size())};
  // Just the low byte of Kind is used, so 257 acts as 1. The other enumeration arguments in this
  // file are narrowed in the same way.
  return trn_twin_internal::ComOf<ITrnModifier>(t->AddModifier(points, counts, 1, TTrnModifierKind(uint8_t(Kind)), TColor(Color)));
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
  // One contour with room for n points, filled by position below. It is a local object and exists
  // only until the boundary has been added.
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
  // Without SurfaceOnly no filter is involved, and hidden triangles get the tag as well.
  if (!SurfaceOnly) return t->Triangles()->SetAllTags(Tag);
  // The cast in the filter relies on this list holding nothing but triangles. The lambda captures
  // nothing, which lets it pass as a plain function with a null data pointer.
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
  // The callback is checked before picking starts, so an unsuitable object is dealt with even when
  // no figure lies near the point.
  TrnRequireCallback(Filter, ITrnFilterCallback::IID);
  // Function and data are passed together or not at all: without a script filter both are null, so
  // TScriptFilter::Call does not run with an empty callback.
  TScriptFilter filter{Filter};
  TTrnFigure* f = t->GetObjectAtPoint(IntfToModelPoint(P), Delta,
                                      PickKinds(GetSources, GetBreaks, GetAreas, GetFlips, GetModifiers, GetNodes,
                                                GetRibs, GetTriangles, GetCutted),
                                      Filter ? &TScriptFilter::Call : nullptr, Filter ? &filter : nullptr);
  return trn_twin_internal::ComOf<ITrnFigure>(f);
}

void TCTriangulation::GetObjectsAtPoint(IModelPoint* P, double Delta, ComPtr<ICollection>& Items, bool GetSources,
                                        bool GetBreaks, bool GetAreas, bool GetFlips, bool GetModifiers,
                                        bool GetNodes, bool GetRibs, bool GetTriangles, bool GetCutted,
                                        IUnknown* Filter) {
  TTriangulation* t = Triangulation();
  if (!t || !P) return;
  TrnRequireCallback(Filter, ITrnFilterCallback::IID);
  TScriptFilter filter{Filter};
  // Figures are gathered in a local pack and wrapped after the search has ended. If nothing is
  // found the loop below does not run and Items is left as the caller passed it.
  TFigurePack pack;
  t->GetObjectsAtPoint(IntfToModelPoint(P), Delta, &pack,
                       PickKinds(GetSources, GetBreaks, GetAreas, GetFlips, GetModifiers, GetNodes, GetRibs,
                                 GetTriangles, GetCutted),
                       Filter ? &TScriptFilter::Call : nullptr, Filter ? &filter : nullptr);
  for (int32_t i = 0; i < pack.Count(); ++i) TrnAddToCollection(Items, trn_twin_internal::ComOf<ITrnFigure>(pack.GetFigure(i)));
}

void TCTriangulation::GetObjectsAtRect(IModelRect* Rect, ComPtr<ICollection>& Items, bool GetSources, bool GetBreaks,
                                       bool GetAreas, bool GetFlips, bool GetModifiers, bool GetNodes, bool GetRibs,
                                       bool GetTriangles, bool GetCutted, IUnknown* Filter) {
  TTriangulation* t = Triangulation();
  if (!t || !Rect) return;
  TrnRequireCallback(Filter, ITrnFilterCallback::IID);
  // Same course as GetObjectsAtPoint, with the rectangle in place of a point and its tolerance.
  // The filter must stay alive until the native call returns.
  TScriptFilter filter{Filter};
  TFigurePack pack;
  t->GetObjectsAtRect(IntfToModelRect(Rect), &pack,
                      PickKinds(GetSources, GetBreaks, GetAreas, GetFlips, GetModifiers, GetNodes, GetRibs,
                                GetTriangles, GetCutted),
                      Filter ? &TScriptFilter::Call : nullptr, Filter ? &filter : nullptr);
  for (int32_t i = 0; i < pack.Count(); ++i) TrnAddToCollection(Items, trn_twin_internal::ComOf<ITrnFigure>(pack.GetFigure(i)));
}

void TCTriangulation::GetSoftRibAtPoint(IModelPoint* P, double Delta, ComPtr<ITrnTriangle>& Triangle1,
                                        ComPtr<ITrnTriangle>& Triangle2, int32_t& Link1, int32_t& Link2,
                                        ComPtr<ITrnRib>& HardRib) {
  // All outputs are reset before the first return, so null objects and links of -1 mean that
  // nothing was found, whatever the caller passed in.
  Triangle1 = nullptr;
  Triangle2 = nullptr;
  HardRib = nullptr;
  Link1 = Link2 = -1;
  TTriangulation* t = Triangulation();
  if (!t) return;
  // The native call fills raw pointers, so plain locals take them and the wrapping follows
  // afterwards. Each link index belongs to the triangle with the same number.
  TTrnTriangle *t1 = nullptr, *t2 = nullptr;
  TTrnRib* rib = nullptr;
  int32_t l1 = -1, l2 = -1;
  t->GetSoftRibAtPoint(IntfToModelPoint(P), Delta, t1, t2, l1, l2, rib);
  Triangle1 = trn_twin_internal::ComOf<ITrnTriangle>(t1);
  Triangle2 = trn_twin_internal::ComOf<ITrnTriangle>(t2);
  HardRib = trn_twin_internal::ComOf<ITrnRib>(rib);
  Link1 = l1;
  Link2 = l2;
}

// --- Outlines

ComPtr<IShapePolygon> TCTriangulation::ExtractBorder(bool WithZ, bool VisibleOnly) {
  TRN_SELF;
  // The border with heights comes from a native method of its own, whereas ExtractPolygon below
  // passes WithZ on as a flag.
  if (WithZ) return trn_twin_internal::OwnedShape<IShapePolygon>(t->ExtractBorderZ(VisibleOnly));
  return trn_twin_internal::OwnedShape<IShapePolygon>(t->ExtractBorder(VisibleOnly));
}
ComPtr<IShapePolygon> TCTriangulation::ExtractPolygon(bool WithZ) {
  TRN_SELF;
  return trn_twin_internal::OwnedShape<IShapePolygon>(t->ExtractPolygon(WithZ));
}
void TCTriangulation::ExtractPolygons(ComPtr<ICollection>& Polygons, bool WithZ) {
  TTriangulation* t = Triangulation();
  if (!t) return;
  TTriangulation::TPolygonList list;
  t->ExtractPolygons(list, WithZ);
  // Empty entries are skipped. Moving each polygon out hands it to its new shape object and leaves
  // the list holding nulls.
  for (auto& p : list)
    if (p) TrnAddToCollection(Polygons, trn_twin_internal::OwnedShape<IShapePolygon>(std::move(p)));
}
void TCTriangulation::ExtractTriangles(bool WithZ, bool MakePolyPolygons, ComPtr<ICollection>& Polygons,
                                       ComPtr<IIntegerCollection>& Tags) {
  TTriangulation* t = Triangulation();
  if (!t) return;
  TTriangulation::TPolygonList list;
  std::vector<int32_t> tags;
  t->ExtractTriangles(&list, &tags, MakePolyPolygons, WithZ);
  // Returning here leaves both collections untouched, and a null Tags stays null when there are no
  // polygons.
  if (list.empty()) return;
  // A collection supplied by the caller is extended, not replaced. Polygons and tags therefore
  // match by index only if both had the same length before the call.
  if (!Tags) Tags = ComPtr<IIntegerCollection>(static_cast<IIntegerCollection*>(MakeComObject<TCIntegerCollection>().get()));
  for (size_t i = 0; i < list.size(); ++i) {
    TrnAddToCollection(Polygons, trn_twin_internal::OwnedShape<IShapePolygon>(std::move(list[i])));
    // Adds a tag for every polygon, with 0 where the native list is shorter, so that the two
    // collections grow in step.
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
  // Ids are paired with cells as tags are with polygons in ExtractTriangles: one is added for each
  // cell, and an existing collection is extended.
  if (!Ids) Ids = ComPtr<IIntegerCollection>(static_cast<IIntegerCollection*>(MakeComObject<TCIntegerCollection>().get()));
  for (size_t i = 0; i < list.size(); ++i) {
    TrnAddToCollection(Polygons, trn_twin_internal::OwnedShape<IShapePolygon>(std::move(list[i])));
    Ids->Add(i < ids.size() ? ids[i] : 0);
  }
}

// --- Isolines, slopes, expositions and visibility

namespace {
// Empties the list as it goes, since each shape is moved to its new owner. Null entries are
// dropped, so positions can shift: with levels 10, 20, 30 and no line for 20, the second item
// belongs to 30. Polygons chooses the interface under which the shapes go out.
void AppendShapes(TTriangulation::TIsolineList& List, ComPtr<ICollection>& Collection, bool Polygons) {
  for (auto& shape : List) {
    if (!shape) continue;
    if (Polygons)
      TrnAddToCollection(Collection, trn_twin_internal::OwnedShape<IShapePolygon>(std::move(shape)));
    else
      TrnAddToCollection(Collection, trn_twin_internal::OwnedShape<IShapeFigure>(std::move(shape)));
  }
}
}  // namespace

void TCTriangulation::ValidateLevels(IDoubleCollection* Levels, bool MinMaxCheck) {
  TTriangulation* t = Triangulation();
  if (!t || !Levels) return;
  // Validation runs on a copy, and the collection is cleared only afterwards; clearing it first
  // would lose the input. The caller's collection is then refilled with the checked levels.
  TDoubleDynArray levels = trn_twin_internal::CollectionNumbers(Levels);
  t->ValidateLevels(levels, MinMaxCheck);
  Levels->Clear();
  for (double v : levels) Levels->Add(v);
}
void TCTriangulation::BuildIsolines(IDoubleCollection* Levels, ComPtr<ICollection>& Isolines, bool BuildBands,
                                    int32_t CurveKind, int32_t Curvature, double Tension, int32_t BSplineEdge) {
  TTriangulation* t = Triangulation();
  if (!t || !Levels) return;
  // The builder may change this array, but unlike in ValidateLevels nothing is written back, so
  // the script's levels stay as they were.
  TDoubleDynArray levels = trn_twin_internal::CollectionNumbers(Levels);
  TTriangulation::TIsolineList list;
  t->BuildIsolines(levels, list, BuildBands, TCurveKind(uint8_t(CurveKind)), TEdgeCurvature(uint8_t(Curvature)),
                   Tension, TBSplineEdge(uint8_t(BSplineEdge)), nullptr, nullptr, 0, -1);
  // Comes before the shapes are added, so that the caller has a collection to read even when there
  // are no lines.
  TrnEnsureCollection(Isolines);
  // Bands are areas and go out as polygons; plain isolines go out under the general shape
  // interface.
  AppendShapes(list, Isolines, BuildBands);
}
ComPtr<IShapePolyline> TCTriangulation::BuildIsoline(double Level, int32_t CurveKind, int32_t Curvature,
                                                     double Tension, int32_t BSplineEdge) {
  TRN_SELF;
  // Gives a single shape for one level, so there is no list to drop empty entries from, and no
  // band option.
  return trn_twin_internal::OwnedShape<IShapePolyline>(t->BuildIsoline(Level, TCurveKind(uint8_t(CurveKind)),
                                                    TEdgeCurvature(uint8_t(Curvature)), Tension,
                                                    TBSplineEdge(uint8_t(BSplineEdge)), -1));
}
void TCTriangulation::BuildIsoslopes(IDoubleCollection* Slopes, ComPtr<ICollection>& Isoslopes, int32_t SlopeMode,
                                     bool BuildBands, int32_t CurveKind, int32_t Curvature, double Tension,
                                     int32_t BSplineEdge) {
  TTriangulation* t = Triangulation();
  if (!t || !Slopes) return;
  // The builder adjusts its slopes: in degrees, -5, 30, 95 shrinks to 30, and with bands 30 can
  // grow to 0, 30, 45. That happens in this copy, so a script does not see which values were used.
  TDoubleDynArray slopes = trn_twin_internal::CollectionNumbers(Slopes);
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
  // The builder normalises and sorts this copy: -90, 90, 450 becomes 90, 90, 270. The zones follow
  // that sorted order, not the order in the script's collection, which is not updated.
  TDoubleDynArray delimiters = trn_twin_internal::CollectionNumbers(Delimiters);
  TTriangulation::TIsolineList list;
  t->BuildIsoexpos(delimiters, list, MinSlope, TSlopeMode(uint8_t(MinSlopeMode)));
  TrnEnsureCollection(Isoexpos);
  // Expositions are areas in every case, so there is no choice of interface here. The first zone
  // built is the flat ground, followed by one for each delimiter.
  AppendShapes(list, Isoexpos, true);
}
void TCTriangulation::BuildVisibilities(double X, double Y, double Z, ComPtr<ICollection>& VisibleAreas,
                                        ComPtr<ICollection>& UnvisibleAreas, ComPtr<ICollection>& VisibleLines,
                                        ComPtr<ICollection>& UnvisibleLines, bool ZOverSurface) {
  TTriangulation* t = Triangulation();
  if (!t) return;
  TDoublePoint3D pos{X, Y, Z};
  // The four lists share one type, so mixing them up would compile. The order is visible areas,
  // hidden areas, visible lines, hidden lines, both in the native call and in the steps after it.
  TTriangulation::TIsolineList va, ua, vl, ul;
  t->BuildVisibilities(pos, ZOverSurface, &va, &ua, &vl, &ul);
  // All four collections are prepared first, so that a kind with no result still has one, for
  // instance the hidden areas when everything can be seen.
  TrnEnsureCollection(VisibleAreas);
  TrnEnsureCollection(UnvisibleAreas);
  TrnEnsureCollection(VisibleLines);
  TrnEnsureCollection(UnvisibleLines);
  AppendShapes(va, VisibleAreas, true);
  AppendShapes(ua, UnvisibleAreas, true);
  // The line lists go out as general shapes, the two area lists above as polygons.
  AppendShapes(vl, VisibleLines, false);
  AppendShapes(ul, UnvisibleLines, false);
}

}  // namespace tavex
