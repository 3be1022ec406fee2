// The inspector pages of triangulation elements: the input elements' rows
// edit them (some fields directly, without an undo step), the network
// elements' rows only show them.

#include <QCoreApplication>
#include <cmath>

#include "controls/properties/combo_kinds.h"
#include "controls/properties/container.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/point_kinds.h"
#include "controls/properties/property_ids.h"
#include "controls/properties/properties.h"
#include "framework/coordinates/transformator.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_creator.h"

namespace tavex {

namespace {

// The row ids drawn at start-up, by role.
enum TTrnRow {
  // The values, from 0 to 18, are indices into TrnPropertyIds: RowId goes from role to id when a
  // page is built, RoleOf goes back when a row is edited. A new role therefore needs an entry in
  // that array too.
  trGeometry, trParameters, trPosition, trWithoutZ, trSourceZ, trSmooth, trCutTriangles, trLineWithoutZ,
  trPointCount, trVertex, trAreaKind, trCommonZ, trNoIsolines, trColor, trPartNumber, trPart, trModifierKind,
  trShown, trSecondPoint
};

int32_t RowId(TTrnRow Role) {
  // The first call fills the whole array, a zero first entry meaning that nothing is drawn yet.
  // Later calls return the same ids, which is what lets RoleOf recognise a row made earlier.
  if (TrnPropertyIds[0] == 0)
    for (int32_t& id : TrnPropertyIds) id = NewPropertyId();
  return TrnPropertyIds[size_t(Role)];
}

// The role of a row, or −1 when the row is none of ours.
int32_t RoleOf(const TProperty* Prop) {
  // Entries that are still zero are skipped; otherwise a row with id 0 would match the first role
  // before any id is drawn.
  for (size_t i = 0; i < TrnPropertyIds.size(); ++i)
    if (TrnPropertyIds[i] != 0 && Prop->Id() == TrnPropertyIds[i]) return int32_t(i);
  return -1;
}

// Axis names of the container's transformator; plane names without one.
struct TAxes {
  QString XFull = QStringLiteral("Координата X"), X = QStringLiteral("X"), Y = QStringLiteral("Y"),
          ZFull = QStringLiteral("Высота"), Z = QStringLiteral("Z");
  explicit TAxes(IContainer* Container) {
    // Without a container, or when its transformator 0 is of another type, the names set above
    // stay. Otherwise all five are replaced together, so the captions never mix two systems.
    auto* t = Container ? dynamic_cast<TCoordinateTransformator*>(Container->GetTransformator(0)) : nullptr;
    if (!t) return;
    XFull = t->XCoordNameFull();
    X = t->XCoordNameShort();
    Y = t->YCoordNameShort();
    ZFull = t->ZCoordNameFull();
    Z = t->ZCoordNameShort();
  }
  QString Vertex(int32_t Index, bool With3D) const {
    // Index counts from 0, the caption from 1: index 0 gives "Точка 1: X, Y". The names go in
    // through one two-argument arg call, so a percent sign within X is not taken for a place
    // marker of Y.
    QString s = QStringLiteral("Точка %1: %2, %3").arg(Index + 1).arg(X, Y);
    if (With3D) s += QStringLiteral(", ") + Z;
    return s;
  }
};

// The upper end is the largest int32, so only the lower one limits the user: 2 points for a line
// or modifier, 3 for a contour, 1 for the number of contours.
constexpr TIntegerRange CountRange(int32_t Min) { return TIntegerRange{Min, 2147483647, 1}; }

void AddVertexRow(TProperties* Rows, const TAxes& Axes, int32_t Index, const TDoublePoint3D& P, bool With3D,
                  int32_t Part) {
  // The row carries the vertex index as its second id and the part as its third; SetBreak,
  // SetModifier and SetArea find the vertex again through them. Lines and modifiers pass part 0.
  if (With3D)
    Rows->AddPoint3D(Axes.Vertex(Index, true), TViewPoint3D{P.X, P.Y, P.Z}, 1, {RowId(trVertex), Index, Part});
  else
    Rows->AddPoint(Axes.Vertex(Index, false), TViewPoint{P.X, P.Y}, 1, {RowId(trVertex), Index, Part});
}

// The edited vertex completed with the old one.
TDoublePoint3D EditedVertex(TProperty* Prop, const TDoublePoint3D& Old) {
  // The row's type decides how much is taken from it. A plane row has no height, so the old one is
  // kept: Old (1, 2, 5) with an edited point (3, 4) gives (3, 4, 5). A row of neither type gives
  // Old back unchanged.
  if (auto* p3 = dynamic_cast<TPropertyPoint3D*>(Prop)) {
    const TViewPoint3D v = p3->SetupPoint(TViewPoint3D{Old.X, Old.Y, Old.Z});
    return {v.X, v.Y, v.Z};
  }
  if (auto* p2 = dynamic_cast<TPropertyPoint*>(Prop)) {
    const TViewPoint v = p2->SetupPoint(TViewPoint{Old.X, Old.Y});
    return {v.X, v.Y, Old.Z};
  }
  return Old;
}

const QStringList& AreaKindCaptions() {
  // The combo row holds the kind as a number and SetArea casts that number back to TTrnAreaKind,
  // so the captions must stand in the order of the enum's values. Inserting one in the middle
  // would shift the meaning of those after it.
  static const QStringList c{QStringLiteral("Регион"),
                             QStringLiteral("Регион с высотами"),
                             QStringLiteral("Регион с общей высотой"),
                             QStringLiteral("Граница"),
                             QStringLiteral("Граница с высотами"),
                             QStringLiteral("Граница с общей высотой"),
                             QStringLiteral("Дыра"),
                             QStringLiteral("Дыра с высотами"),
                             QStringLiteral("Дыра с общей высотой"),
                             QStringLiteral("Регион одной высоты")};
  return c;
}

const QStringList& ModifierKindCaptions() {
  // In the order of TTrnModifierKind, for the same reason as the area kinds: SetModifier casts the
  // chosen number back.
  static const QStringList c{QStringLiteral("Окрашивание треугольников"), QStringLiteral("Отсечение треугольников"),
                             QStringLiteral("Запрет изолиний"), QStringLiteral("Подпись изолиний"),
                             QStringLiteral("Бергштрихи")};
  return c;
}

// --- Input elements

void SourcePage(TTrnSource* S, const TAxes& Axes, TProperties* Properties) {
  TProperties* rows = Properties->AddMain(QStringLiteral("Геометрия"), {RowId(trGeometry)})->SubProperties();
  // The position row is plane even when the source has a height, since the height has a row of its
  // own below, left out while the source is marked as having none.
  rows->AddPoint(Axes.XFull + QStringLiteral(", ") + Axes.Y, TViewPoint{S->X(), S->Y()}, 1, {RowId(trPosition)});
  rows->AddBoolean(QStringLiteral("Высота не задана"), S->WithoutZ(), {RowId(trWithoutZ)});
  if (!S->WithoutZ()) rows->AddDouble(Axes.ZFull, S->Z(), {RowId(trSourceZ)});
}

bool SetSource(TTrnSource* S, TProperty* Prop, int32_t Role) {
  switch (Role) {
    case trWithoutZ: S->SetWithoutZ(Prop->AsInteger() != 0); return true;
    case trPosition: {
      // The row is plane, so the height in p is just the old one and only X and Y are written.
      const TDoublePoint3D p = EditedVertex(Prop, S->Position3D());
      S->SetX(p.X);
      S->SetY(p.Y);
      return true;
    }
    case trSourceZ: S->SetZ(Prop->AsDouble()); return true;
    case trSecondPoint: S->SetY(Prop->AsDouble()); return true;
    default: return false;
  }
}

void BreakPage(TTrnBreak* B, const TAxes& Axes, TProperties* Properties) {
  TProperties* params = Properties->AddMain(QStringLiteral("Параметры"), {RowId(trParameters)})->SubProperties();
  params->AddBoolean(QStringLiteral("Сохраняет гладкость"), B->Smooth(), {RowId(trSmooth)});
  params->AddBoolean(QStringLiteral("Разбивать треугольники"), B->CutTriangles(), {RowId(trCutTriangles)});
  params->AddBoolean(QStringLiteral("Высота не задана"), B->WithoutZ(), {RowId(trLineWithoutZ)});
  TProperties* rows = Properties->AddMain(QStringLiteral("Геометрия"), {RowId(trGeometry)})->SubProperties();
  rows->AddInteger(QStringLiteral("Число точек"), B->PointCount(), CountRange(2), {RowId(trPointCount)});
  // Vertices get a third coordinate only while the line has heights, so switching "Высота не
  // задана" changes the type of these rows the next time the page is built. EditedVertex copes
  // with both types.
  for (int32_t k = 0; k < B->PointCount(); ++k) AddVertexRow(rows, Axes, k, B->GetPoint3D(k), !B->WithoutZ(), 0);
}

bool SetBreak(TTrnBreak* B, TProperty* Prop, int32_t Role) {
  switch (Role) {
    case trPointCount: B->SetNewPointCount(Prop->AsInteger()); return true;
    case trSmooth: B->SetSmooth(Prop->AsInteger() != 0); return true;
    case trCutTriangles: B->SetCutTriangles(Prop->AsInteger() != 0); return true;
    case trLineWithoutZ: B->SetWithoutZ(Prop->AsInteger() != 0); return true;
    case trVertex: {
      const int32_t k = Prop->Id2();
      // A row may carry an index that the line no longer has, for example vertex 4 after the count
      // was cut to 3. Such an edit counts as handled and changes nothing.
      if (k < 0 || k >= B->PointCount()) return true;
      const TDoublePoint3D p = EditedVertex(Prop, B->GetPoint3D(k));
      // Mirrors the choice in BreakPage: a line without heights gets X and Y alone, so the height
      // that EditedVertex carried over is not written to it.
      if (B->WithoutZ())
        B->SetPoint(k, {p.X, p.Y});
      else
        B->SetPoint3D(k, p);
      return true;
    }
    default: return false;
  }
}

// Together with AreaHasVertexZ this sorts the kinds into three groups: one height for the whole
// area, a height per vertex, or no height at all. No kind is in both, so a page shows either the
// common height row or 3D vertices, never the two at once.
bool AreaHasCommonZ(TTrnAreaKind Kind) {
  return Kind == takRegionComZ || Kind == takBoundaryComZ || Kind == takHoleComZ || Kind == takEqualZ;
}
bool AreaHasVertexZ(TTrnAreaKind Kind) { return Kind == takRegionZ || Kind == takBoundaryZ || Kind == takHoleZ; }

void AreaPage(TTrnArea* A, const TAxes& Axes, TProperties* Properties) {
  const TTrnAreaKind kind = A->Kind();
  TProperties* params = Properties->AddMain(QStringLiteral("Параметры"), {RowId(trParameters)})->SubProperties();
  params->AddIntCombo(QStringLiteral("Тип региона"), kind, AreaKindCaptions(), {RowId(trAreaKind)});
  if (AreaHasCommonZ(kind)) {
    TTriangulation* t = A->Triangulation();
    // An integer model shows the common height as a whole number; lround takes halves away from
    // zero, so 12.5 appears as 13 and −12.5 as −13. An area that belongs to no triangulation gets
    // the row with decimals.
    if (t && t->DataFormat() == tfInteger)
      params->AddInteger(QStringLiteral("Общая высота"), int32_t(std::lround(A->CommonZ())), {RowId(trCommonZ)});
    else
      params->AddDouble(QStringLiteral("Общая высота"), A->CommonZ(), {RowId(trCommonZ)});
  }
  params->AddBoolean(QStringLiteral("Сохраняет гладкость"), A->Smooth(), {RowId(trSmooth)});
  params->AddBoolean(QStringLiteral("Разбивать треугольники"), A->CutTriangles(), {RowId(trCutTriangles)});
  params->AddBoolean(QStringLiteral("Не строить изолинии"), A->NoIsolines(), {RowId(trNoIsolines)});
  // The comparison relies on the enum's order, with the region and boundary kinds before the hole
  // kinds. Holes fall out and get no colour row; takEqualZ stands after them and has to be named
  // separately.
  if (kind <= takBoundaryComZ || kind == takEqualZ)
    params->AddColor(QStringLiteral("Цвет треугольников"), A->Color(), {RowId(trColor)});
  TProperties* rows = Properties->AddMain(QStringLiteral("Геометрия"), {RowId(trGeometry)})->SubProperties();
  rows->AddInteger(QStringLiteral("Число контуров"), A->PartNumber(), CountRange(1), {RowId(trPartNumber)});
  for (int32_t p = 0; p < A->PartNumber(); ++p) {
    TProperties* part = rows;
    // A single contour puts its rows straight into the geometry group; with several, each gets a
    // heading of its own. The heading counts from 1, while the ids keep the index from 0.
    if (A->PartNumber() > 1)
      part = rows->AddLabel(QStringLiteral("Контур %1").arg(p + 1), plsMain2Bold, {RowId(trPart), p})->SubProperties();
    // Here the contour is the second id, whereas in a vertex row it is the third, the second being
    // the vertex. SetArea reads them accordingly, so the two layouts must change together with it.
    part->AddInteger(QStringLiteral("Число точек"), A->GetPartPointCount(p), CountRange(3), {RowId(trPointCount), p});
    for (int32_t k = 0; k < A->GetPartPointCount(p); ++k)
      AddVertexRow(part, Axes, k, A->GetPoint3D(p, k), AreaHasVertexZ(kind), p);
  }
}

// The side of the squares that new parts get: 100 pixels of the container's
// view, or 100 model units without one.
double NewPartSize(IContainer* Container) {
  auto* t = Container ? dynamic_cast<TCoordinateTransformator*>(Container->GetTransformator(0)) : nullptr;
  if (!t) return 100;
  const TModelPoint a = t->PointDeviceToModel(TPoint{0, 0}), b = t->PointDeviceToModel(TPoint{100, 0});
  // The distance is taken over both axes, so a rotated view gives the right length too. If a pixel
  // spans 0.5 units, the side becomes 50.
  const double d = std::hypot(b.X - a.X, b.Y - a.Y);
  // A view that maps both points to one place, or to values that are not finite, would give
  // contours without a usable size; d > 0 is false for NaN as well, so these cases fall back to
  // 100.
  return d > 0 && std::isfinite(d) ? d : 100;
}

bool SetArea(IContainer* Container, TTrnArea* A, TProperty* Prop, int32_t Role) {
  switch (Role) {
    case trPartNumber: A->SetNewPartNumber(Prop->AsInteger(), NewPartSize(Container)); return true;
    // Id2 is the contour here, as AreaPage stored it.
    case trPointCount: A->SetNewPointCount(Prop->Id2(), Prop->AsInteger()); return true;
    case trAreaKind: A->SetKind(TTrnAreaKind(uint8_t(Prop->AsInteger()))); return true;
    case trSmooth: A->SetSmooth(Prop->AsInteger() != 0); return true;
    case trCutTriangles: A->SetCutTriangles(Prop->AsInteger() != 0); return true;
    case trNoIsolines: A->SetNoIsolines(Prop->AsInteger() != 0); return true;
    // Written directly: no undo step, the network stays.
    case trColor: A->SetColor(TColor(Prop->AsInteger())); return true;
    // Serves both forms of the row, the whole number of an integer model and the decimal one.
    case trCommonZ: A->SetCommonZ(Prop->AsDouble()); return true;
    case trVertex: {
      const int32_t part = Prop->Id3(), k = Prop->Id2();
      // The part is checked first because the point count on the right can only be asked of an
      // existing part. Indices that are out of range leave the area as it is.
      if (part < 0 || part >= A->PartNumber() || k < 0 || k >= A->GetPartPointCount(part)) return true;
      const TDoublePoint3D p = EditedVertex(Prop, A->GetPoint3D(part, k));
      // Only the kinds with a height per vertex take the third coordinate. For the others, those
      // with a common height included, the row was plane and X and Y are written.
      if (AreaHasVertexZ(A->Kind()))
        A->SetPoint3D(part, k, p);
      else
        A->SetPoint(part, k, {p.X, p.Y});
      return true;
    }
    default: return false;
  }
}

void ModifierPage(TTrnModifier* M, const TAxes& Axes, TProperties* Properties) {
  TProperties* params = Properties->AddMain(QStringLiteral("Параметры"), {RowId(trParameters)})->SubProperties();
  params->AddIntCombo(QStringLiteral("Тип"), M->Kind(), ModifierKindCaptions(), {RowId(trModifierKind)});
  // Only the caption depends on the kind; the row's id is the same, so SetModifier needs no
  // distinction.
  params->AddColor(M->Kind() == tmkPainter ? QStringLiteral("Цвет треугольников") : QStringLiteral("Цвет модификатора"),
                   M->Color(), {RowId(trColor)});
  TProperties* rows = Properties->AddMain(QStringLiteral("Геометрия"), {RowId(trGeometry)})->SubProperties();
  rows->AddInteger(QStringLiteral("Число точек"), M->PointCount(), CountRange(2), {RowId(trPointCount)});
  for (int32_t k = 0; k < M->PointCount(); ++k) {
    const TModelPoint p = M->GetPoint(k);
    // Modifier points are plane: the 0 merely fills the 3D structure, and With3D = false keeps it
    // off the page. SetModifier fills in the same 0 and drops it again.
    AddVertexRow(rows, Axes, k, {p.X, p.Y, 0}, false, 0);
  }
}

bool SetModifier(TTrnModifier* M, TProperty* Prop, int32_t Role) {
  switch (Role) {
    case trPointCount: M->SetNewPointCount(Prop->AsInteger()); return true;
    // Written directly: no undo step, the network stays.
    case trModifierKind: M->SetKind(TTrnModifierKind(uint8_t(Prop->AsInteger()))); return true;
    case trColor: M->SetColor(TColor(Prop->AsInteger())); return true;
    case trVertex: {
      const int32_t k = Prop->Id2();
      if (k < 0 || k >= M->PointCount()) return true;
      const TModelPoint old = M->GetPoint(k);
      const TDoublePoint3D p = EditedVertex(Prop, {old.X, old.Y, 0});
      M->SetPoint(k, {p.X, p.Y});
      return true;
    }
    default: return false;
  }
}

// --- Network elements: shown only

const QStringList& NodeKindCaptions() {
  // Shown by the number of the node kind, so the order must follow that enum; the same holds for
  // the triangle captions below.
  static const QStringList c{QStringLiteral("Обычный"),   QStringLiteral("Структурный"), QStringLiteral("Граничный"),
                             QStringLiteral("Внешний"),   QStringLiteral("Дубликат"),    QStringLiteral("Пересечение"),
                             QStringLiteral("Утолщение")};
  return c;
}
const QStringList& TriangleKindCaptions() {
  static const QStringList c{QStringLiteral("Обычный"), QStringLiteral("Внешний"), QStringLiteral("Внутренний"),
                             QStringLiteral("Одной высоты")};
  return c;
}

void NetworkPage(TTrnFigure* F, const TAxes& Axes, TProperties* Properties) {
  // Remembers where this page begins, so that the loop at the end disables only the rows added
  // here and leaves any earlier ones editable.
  const int32_t first = Properties->Count();
  // Rows of one id replace each other: each shown row gets its own number.
  int32_t number = 0;
  auto p3 = [&](TProperties* Rows, const QString& Name, const TDoublePoint3D& P) {
    Rows->AddPoint3D(Name, TViewPoint3D{P.X, P.Y, P.Z}, 1, {RowId(trShown), number++});
  };
  // The element kind is the only proof of the class: each static_cast below is valid just because
  // the number and the class belong together, so a case must not be moved to another number.
  switch (F->GetElementKind()) {
    case 4: {
      auto* n = static_cast<TTrnNode*>(F);
      TProperties* geo = Properties->AddMain(QStringLiteral("Геометрия"), {RowId(trGeometry)})->SubProperties();
      p3(geo, Axes.XFull + QStringLiteral(", ") + Axes.Y + QStringLiteral(", ") + Axes.Z, n->Position3D());
      TProperties* params = Properties->AddMain(QStringLiteral("Параметры"), {RowId(trParameters)})->SubProperties();
      params->AddDouble(QStringLiteral("Ошибка Z"), n->ZError(), {RowId(trShown), number++});
      params->AddIntCombo(QStringLiteral("Тип узла"), n->Kind(), NodeKindCaptions(), {RowId(trShown), number++});
      break;
    }
    case 5: {
      auto* r = static_cast<TTrnRib*>(F);
      TProperties* params = Properties->AddMain(QStringLiteral("Параметры"), {RowId(trParameters)})->SubProperties();
      params->AddBoolean(QStringLiteral("Отсечено"), r->Cutted(), {RowId(trShown), number++});
      params->AddBoolean(QStringLiteral("Сохраняет гладкость"), r->Smooth(), {RowId(trShown), number++});
      TProperties* geo = Properties->AddMain(QStringLiteral("Геометрия"), {RowId(trGeometry)})->SubProperties();
      // A rib end can be missing; its row is then left out, and the numbering continues without a
      // gap.
      if (r->P[0]) p3(geo, QStringLiteral("Положение начала"), r->P[0]->Position3D());
      if (r->P[1]) p3(geo, QStringLiteral("Положение конца"), r->P[1]->Position3D());
      break;
    }
    case 6: {
      auto* t = static_cast<TTrnTriangle*>(F);
      TProperties* params = Properties->AddMain(QStringLiteral("Параметры"), {RowId(trParameters)})->SubProperties();
      params->AddIntCombo(QStringLiteral("Тип треугольника"), t->Kind(), TriangleKindCaptions(), {RowId(trShown), number++});
      // In a triangle of one height any vertex would do, so the first one supplies it. The
      // vertices below are then shown as plane points, which avoids repeating the height three
      // times.
      if (t->Kind() == trkEqualZ) params->AddDouble(QStringLiteral("Общая высота"), t->P[0]->PositionZ(), {RowId(trShown), number++});
      params->AddBoolean(QStringLiteral("Не строить изолинии"), t->NoIsolines(), {RowId(trShown), number++});
      params->AddColor(QStringLiteral("Цвет"), t->Color(), {RowId(trShown), number++});
      TProperties* geo = Properties->AddMain(QStringLiteral("Геометрия"), {RowId(trGeometry)})->SubProperties();
      for (int32_t k = 0; k < 3; ++k) {
        const QString name = QStringLiteral("Положение вершины %1").arg(k);
        if (t->Kind() == trkEqualZ)
          geo->AddPoint(name, TViewPoint{t->P[size_t(k)]->PositionX(), t->P[size_t(k)]->PositionY()}, 1,
                        {RowId(trShown), number++});
        else
          p3(geo, name, t->P[size_t(k)]->Position3D());
      }
      break;
    }
    // An unknown kind has added nothing, so there is nothing to disable.
    default: return;
  }
  // Disabling a group row does not stand in for its contents here: the group and the rows beneath
  // it are disabled by separate calls.
  for (int32_t i = first; i < Properties->Count(); ++i) {
    Properties->GetItem(i)->SetDisabled(true);
    Properties->GetItem(i)->SubProperties()->DisableAll(true);
  }
}

}  // namespace

void TTrnFigure::GetProperties(IContainer* Container, TProperties* Properties, TGetPropertiesOptions Options) {
  // No rows are offered for an object that is just being created, nor without a list to put them
  // in.
  if (!Properties || (Options & gpoNewObject)) return;
  const TAxes axes(Container);
  // Dispatches by element kind: 1, 2, 3 and 8 are input elements with editable pages, 4 to 6
  // network elements that are only shown. SetProperty must use the same numbers, as its casts
  // depend on them.
  switch (GetElementKind()) {
    case 1: return SourcePage(static_cast<TTrnSource*>(this), axes, Properties);
    case 2: return BreakPage(static_cast<TTrnBreak*>(this), axes, Properties);
    case 3: return AreaPage(static_cast<TTrnArea*>(this), axes, Properties);
    case 8: return ModifierPage(static_cast<TTrnModifier*>(this), axes, Properties);
    case 4:
    case 5:
    case 6: return NetworkPage(this, axes, Properties);
    default: return;
  }
}

bool TTrnFigure::SetProperty(IContainer* Container, TProperty* Prop) {
  if (!Prop) return false;
  const int32_t role = RoleOf(Prop);
  // A row that none of these pages made has no role and is left alone.
  if (role < 0) return false;
  // Only the input kinds are written. An edit that reaches a network element ends in the default
  // branch, so the display-only rule holds even if a row were not disabled. The results of the
  // setters are not used.
  switch (GetElementKind()) {
    case 1: SetSource(static_cast<TTrnSource*>(this), Prop, role); break;
    case 2: SetBreak(static_cast<TTrnBreak*>(this), Prop, role); break;
    case 3: SetArea(Container, static_cast<TTrnArea*>(this), Prop, role); break;
    case 8: SetModifier(static_cast<TTrnModifier*>(this), Prop, role); break;
    default: break;
  }
  // As the figure's own SetProperty: the row was applied, nothing more.
  return false;
}

}  // namespace tavex
