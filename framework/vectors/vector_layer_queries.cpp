// Queries of a vector layer over figure sets (inside a rectangle, a polygon,
// along a polyline), the coordinate transforms of figures in model and in a
// map window's flat coordinates, and the distinct values of an attribute.

#include <QLocale>
#include <algorithm>
#include <unordered_set>

#include "core/geometry/intersections.h"
#include "core/geometry/rects.h"
#include "core/progress/progress.h"
#include "core/text/number_text.h"
#include "framework/coordinates/affines.h"
#include "framework/coordinates/transformator.h"
#include "framework/mapwindow/container.h"
#include "framework/projections/projection.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/vectors/layer_dataset.h"
#include "framework/vectors/vector_layer.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// Values of BaseShapeType() that the switches below tell apart. A figure of another type falls to
// default and stays in the result.
constexpr uint8_t kPoint = 1, kPolyline = 3, kPolygon = 5, kMultipoint = 8;

// Drops the figures for which Keep says no, keeping the order of the rest.
template <class F>
void FilterFigures(TFigureArray& Figures, F&& Keep) {
  Figures.erase(std::remove_if(Figures.begin(), Figures.end(), [&](TFigure* Fig) { return !Keep(Fig); }),
                Figures.end());
}

TModelRect ShapeBounds(TShapeFigure* S) { return S->Bounds(); }

}  // namespace

// ---------------------------------------------------------------- queries

void TVectorLayer::GetFiguresInsideRect(const TModelRect& R, TFigureArray& Figures) {
  // The rectangle search only supplies candidates; the filter then demands that the figure's whole
  // bounds lie within R. Touching an edge still counts: for R from 0 to 10 in X, a figure spanning
  // 2 to 10 stays and one spanning 2 to 10.5 goes.
  GetFiguresAtRect(R, Figures);
  FilterFigures(Figures, [&](TFigure* F) {
    const TModelRect B = F->Bounds();
    return B.Xmin >= R.Xmin && B.Xmax <= R.Xmax && B.Ymax <= R.Ymax && B.Ymin >= R.Ymin;
  });
}

// Candidates come from the bounds of S and are then tested by their own geometry. Figures is
// emptied first, so a null S gives an empty result.
void TVectorLayer::GetFiguresInPolygon(TShapePolygon* S, TFigureArray& Figures, bool OnlyInside) {
  Figures.clear();
  if (!S) return;
  GetFiguresAtRect(ShapeBounds(S), Figures);
  if (Figures.empty()) return;
  const auto Inside = [S](const TModelPoint& P) { return S->IsPointInsidePolygon(P, false); };
  // Whether the boundaries cross, edge by edge against the query's rings
  // (no copy of the query polygon per candidate).
  const TModelPointDynMatrix& QueryRings = S->Points();
  const auto Crosses = [&](TShapeFigure* Shape) {
    auto* M = dynamic_cast<TShapeMultipart*>(Shape);
    if (!M) return Shape->IsIntersectedWith(S, 0);
    const bool Closed = M->IsPolygon();
    for (const auto& Part : M->Points()) {
      const size_t N = Part.size();
      for (size_t i = 1; i < N; ++i)
        if (SegmentCrossesMatrix(Part[i - 1], Part[i], QueryRings, true)) return true;
      // A polygon part may be stored without repeating its first vertex. The closing edge is then
      // tested here; for a triangle held as three points it is the edge from the third back to the
      // first, which the loop above never reaches.
      if (Closed && N > 2 && !(Part[N - 1].X == Part[0].X && Part[N - 1].Y == Part[0].Y) &&
          SegmentCrossesMatrix(Part[N - 1], Part[0], QueryRings, true))
        return true;
    }
    return false;
  };
  const TModelPoint QueryFirst = S->VertexCount() > 0 ? S->Vertex(0) : TModelPoint{0, 0};
  FilterFigures(Figures, [&](TFigure* F) {
    std::unique_ptr<TShapeFigure> Copy;
    TShapeFigure* Shape = GetFigureShape(F, Copy);
    if (!Shape) return true;
    switch (Shape->BaseShapeType()) {
      case kPoint:
        return Shape->VertexCount() > 0 && Inside(Shape->Vertex(0));
      case kPolyline:
      case kPolygon: {
        // The point test is the cheaper one and often decides alone.
        const bool FirstInside = Shape->VertexCount() > 0 && Inside(Shape->Vertex(0));
        // A line that starts inside and runs out of the polygon crosses a ring and is refused
        // here, though without OnlyInside it is kept.
        if (OnlyInside) return FirstInside && !Crosses(Shape);
        if (FirstInside || Crosses(Shape)) return true;
        // The query polygon may lie inside a polygon figure.
        auto* Area = dynamic_cast<TShapeMultipart*>(Shape);
        // Reached when no edges cross and the figure's first vertex is outside. A small query
        // drawn in the middle of a large polygon figure ends here, and its first vertex inside the
        // figure is enough to keep it.
        return Shape->BaseShapeType() == kPolygon && Area && S->VertexCount() > 0 &&
               Area->IsPointInsidePolygon(QueryFirst, false);
      }
      case kMultipoint: {
        const int32_t N = Shape->VertexCount();
        // Multipoints have no edges, so vertices are asked one by one: with OnlyInside the first
        // one outside refuses the figure, otherwise the first one inside accepts it. With two of
        // three points inside, the figure is kept only when OnlyInside is false.
        if (OnlyInside) {
          for (int32_t i = 0; i < N; ++i)
            if (!Inside(Shape->Vertex(i))) return false;
          return true;
        }
        for (int32_t i = 0; i < N; ++i)
          if (Inside(Shape->Vertex(i))) return true;
        return false;
      }
      default:
        return true;
    }
  });
}

// Tolerance both widens the candidate search and limits the distance of points. A narrower search
// would lose nearby points before they are measured.
void TVectorLayer::GetFiguresAtPolyline(TShapePolyline* S, TFigureArray& Figures) {
  Figures.clear();
  if (!S) return;
  const double Tolerance = Precision();
  // Grown by the tolerance: points beside a straight line lie outside its
  // bounds and would never be candidates.
  GetFiguresAtRect(InflateModelRect(ShapeBounds(S), Tolerance), Figures);
  FilterFigures(Figures, [&](TFigure* F) {
    std::unique_ptr<TShapeFigure> Copy;
    TShapeFigure* Shape = GetFigureShape(F, Copy);
    if (!Shape) return true;
    switch (Shape->BaseShapeType()) {
      case kPoint: {
        if (Shape->VertexCount() == 0) return false;
        TModelPoint P = Shape->Vertex(0);
        // The limit itself is outside: with a tolerance of 0.5 a point 0.4 away is kept and one
        // exactly 0.5 away is not.
        return S->DistanceTo(P, 0) < Tolerance;
      }
      case kPolyline:
      case kPolygon:
        return S->IsIntersectedWith(Shape, 0);
      case kMultipoint:
        for (int32_t i = 0; i < Shape->VertexCount(); ++i) {
          TModelPoint P = Shape->Vertex(i);
          if (S->DistanceTo(P, 0) < Tolerance) return true;
        }
        return false;
      default:
        return true;
    }
  });
}

// ---------------------------------------------------------------- transforms

void TVectorLayer::CheckFiguresNotReadOnly(const TFigureArray& Figures) {
  // Throws at the first protected figure; null entries pass. The transforms call it before their
  // first change, so one protected figure keeps the whole batch unmodified.
  for (TFigure* F : Figures)
    if (F && F->ReadOnly())
      throw Exception(QStringLiteral("Редактирование невозможно, т.к. фигура защищена от изменений"));
}

void TVectorLayer::TransformFiguresCoordinates(const TFigureArray& Figures, ICoordinateConvertor* Convertor) {
  // The layer checks the figures itself, so a layer without a map window is
  // guarded the same way.
  CheckFiguresNotReadOnly(Figures);
  TProgressScope Progress(int(Figures.size()), QStringLiteral("Преобразование координат фигур..."), 150);
  for (TFigure* F : Figures) {
    IncProgress(1);
    TransformCoordinates(F, Convertor);
  }
}

void TVectorLayer::TransformCoordinatesAffine(TFigure* Figure, double A, double B, double C, double D, double E,
                                              double F) {
  CheckFiguresNotReadOnly({Figure});
  ComPtr<TAffineConvertor> Convertor = MakeComObject<TAffineConvertor>(A, B, C, D, E, F);
  TransformCoordinates(Figure, Convertor.get());
}

void TVectorLayer::TransformFiguresCoordinatesAffine(const TFigureArray& Figures, double A, double B, double C,
                                                     double D, double E, double F) {
  ComPtr<TAffineConvertor> Convertor = MakeComObject<TAffineConvertor>(A, B, C, D, E, F);
  TransformFiguresCoordinates(Figures, Convertor.get());
}

void TVectorLayer::MoveFigureModel(TFigure* Figure, const TModelPoint& Delta) {
  // Identity coefficients with Delta in the places of C and F make a pure shift: Delta 5, -2 takes
  // the point 10, 10 to 15, 8.
  TransformCoordinatesAffine(Figure, 1, 0, Delta.X, 0, 1, Delta.Y);
}

void TVectorLayer::MoveFiguresModel(const TFigureArray& Figures, const TModelPoint& Delta) {
  TransformFiguresCoordinatesAffine(Figures, 1, 0, Delta.X, 0, 1, Delta.Y);
}

// Applies a convertor that works in the flat coordinates of Container's window. The figure itself
// is rewritten in flat coordinates, converted and rewritten back, so the order is fixed. Both
// directions share the transformator T, so that the last step undoes the first.
void TVectorLayer::TransformCoordinatesFlat(TFigure* Figure, ICoordinateConvertor* Convertor,
                                            TCustomContainer* Container) {
  CheckFiguresNotReadOnly({Figure});
  TCoordinateTransformator* T = Container ? Container->CurrentTransformator(this) : nullptr;
  ComPtr<TModelToFlatConvertor> ToFlat = MakeComObject<TModelToFlatConvertor>(T);
  TransformCoordinates(Figure, ToFlat.get());
  TransformCoordinates(Figure, Convertor);
  ComPtr<TFlatToModelConvertor> ToModel = MakeComObject<TFlatToModelConvertor>(T);
  TransformCoordinates(Figure, ToModel.get());
}

void TVectorLayer::TransformFiguresCoordinatesFlat(const TFigureArray& Figures, ICoordinateConvertor* Convertor,
                                                   TCustomContainer* Container) {
  CheckFiguresNotReadOnly(Figures);
  TCoordinateTransformator* T = Container ? Container->CurrentTransformator(this) : nullptr;
  // Up to 10 figures there is no outer scale. From 11 on, a scale of 300 gives each pass 100
  // steps: 0 to 100, 100 to 200 and 200 to 300.
  const bool Outer = Figures.size() > 10;
  std::unique_ptr<TProgressScope> Progress;
  if (Outer) Progress = std::make_unique<TProgressScope>(300, QStringLiteral("Преобразование координат..."), 150);
  const auto Pass = [&](int From, ICoordinateConvertor* C) {
    if (Outer) BeginProgressRange(From, From + 100);
    // Closes the range when Pass is left, also when a conversion throws, so that
    // BeginProgressRange stays paired.
    struct TRangeEnd {
      bool On;
      ~TRangeEnd() {
        if (On) EndProgressRange();
      }
    } End{Outer};
    TransformFiguresCoordinates(Figures, C);
  };
  // Each pass handles the whole array before the next begins, so Convertor meets figures that are
  // already in flat coordinates. The temporary convertors live until the end of their statement
  // and so outlast the pass.
  Pass(0, MakeComObject<TModelToFlatConvertor>(T).get());
  Pass(100, Convertor);
  Pass(200, MakeComObject<TFlatToModelConvertor>(T).get());
}

void TVectorLayer::TransformCoordinatesAffineFlat(TFigure* Figure, double A, double B, double C, double D, double E,
                                                  double F, TCustomContainer* Container) {
  ComPtr<TAffineConvertor> Convertor = MakeComObject<TAffineConvertor>(A, B, C, D, E, F);
  TransformCoordinatesFlat(Figure, Convertor.get(), Container);
}

void TVectorLayer::TransformFiguresCoordinatesAffineFlat(const TFigureArray& Figures, double A, double B, double C,
                                                         double D, double E, double F, TCustomContainer* Container) {
  ComPtr<TAffineConvertor> Convertor = MakeComObject<TAffineConvertor>(A, B, C, D, E, F);
  TransformFiguresCoordinatesFlat(Figures, Convertor.get(), Container);
}

void TVectorLayer::MoveFigureFlat(TFigure* Figure, const TModelPoint& Delta, TCustomContainer* Container) {
  // Delta is measured in flat coordinates here, unlike in MoveFigureModel.
  TransformCoordinatesAffineFlat(Figure, 1, 0, Delta.X, 0, 1, Delta.Y, Container);
}

void TVectorLayer::MoveFiguresFlat(const TFigureArray& Figures, const TModelPoint& Delta,
                                   TCustomContainer* Container) {
  TransformFiguresCoordinatesAffineFlat(Figures, 1, 0, Delta.X, 0, 1, Delta.Y, Container);
}

void TVectorLayer::TransformFiguresCoordinatesProject(const TFigureArray& Figures, TProjection* Projection) {
  // Without a projection the figures stay as they are, and the read-only check is not made either.
  if (Projection) TransformFiguresCoordinates(Figures, Projection->ProjectConvertor().get());
}

void TVectorLayer::TransformFiguresCoordinatesUnproject(const TFigureArray& Figures, TProjection* Projection) {
  if (Projection) TransformFiguresCoordinates(Figures, Projection->UnprojectConvertor().get());
}

// ---------------------------------------------------------------- unique values

namespace {

// The number a value stands for: the whole text, or the text before the
// first character that cannot continue a number (not the first one).
bool LeadingNumber(const QString& Text, double& Value) {
  bool Ok = false;
  Value = Text.toDouble(&Ok);
  if (Ok) return true;
  int i = 0;
  const int N = int(Text.size());
  while (i < N && Text[i] == QLatin1Char(' ')) ++i;
  if (i < N && (Text[i] == QLatin1Char('+') || Text[i] == QLatin1Char('-'))) ++i;
  while (i < N && Text[i].isDigit()) ++i;
  if (i < N && Text[i] == QLatin1Char('.')) {
    ++i;
    while (i < N && Text[i].isDigit()) ++i;
  }
  // An e counts as an exponent only when a digit follows, with or without a sign between. So 5east
  // stops at 5, while 7e-2x takes in the exponent and gives 0.07.
  if (i < N && (Text[i] == QLatin1Char('e') || Text[i] == QLatin1Char('E'))) {
    int j = i + 1;
    if (j < N && (Text[j] == QLatin1Char('+') || Text[j] == QLatin1Char('-'))) ++j;
    if (j < N && Text[j].isDigit()) {
      while (j < N && Text[j].isDigit()) ++j;
      i = j;
    }
  }
  if (i == 0) return false;
  Value = Text.left(i).toDouble(&Ok);
  return Ok;
}

}  // namespace

// A missing dataset or field counts as success with an empty list. False means that the user
// stopped the search or ErrorCount was reached; Values then holds what was found so far, unsorted.
bool TVectorLayer::FindUniqueValues(int32_t DefID, const QString& AttrName, QStringList& Values, bool ShowWarning,
                                    bool ShowError, int32_t WarningCount, int32_t ErrorCount, bool ShowProgress) {
  Values.clear();
  TDataSet* Source = Dataset(DefID, false);
  TField* Field = Source ? Source->FindField(AttrName) : nullptr;
  if (!Field) return true;
  if (Field->Lookup() && Field->LookupDataSet() && Field->LookupDataSet()->FindField(Field->LookupResultField()) &&
      ui::MessageDlg(QStringLiteral("Заданное поле настроено для ввода из справочника.\rВзять значения атрибута из справочника?"),
                     ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
    // Source and Field have to change together, since the loop reads rows of Source at the
    // position of Field.
    Source = Field->LookupDataSet();
    Field = Source->FindField(Field->LookupResultField());
  }
  Source->Open();
  const int Count = Source->RecordCount();
  std::unique_ptr<TProgressScope> Progress;
  if (Count >= 200 && ShowProgress)
    Progress = std::make_unique<TProgressScope>(Count, QStringLiteral("Классификация по \"%1\"...").arg(AttrName), 150);
  std::unordered_set<QString> Seen;
  const int Index = Field->Index();
  for (int r = 1; r <= Count; ++r) {
    if (Progress) SetProgressPosition(r);
    const QString Text = VariantAsString(Source->RowValue(r, Index));
    if (!Text.isEmpty() && Seen.insert(Text).second) Values << Text;
    // The test runs on rows that add nothing too, so ShowWarning is cleared after a Yes; otherwise
    // the question would return on the next row.
    if (ShowWarning && int32_t(Values.size()) >= WarningCount) {
      if (ui::MessageDlg(QStringLiteral("Слой имеет слишком много разных значений атрибута %1\r(уже найдено %2). "
                                        "Продолжить поиск?")
                             .arg(AttrName)
                             .arg(Values.size()),
                         ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return false;
      ShowWarning = false;
    }
    // ErrorCount stops the search whether or not ShowError is set; the flag decides only about the
    // message. With ErrorCount 100 the hundredth distinct value ends it.
    if (int32_t(Values.size()) >= ErrorCount) {
      if (ShowError)
        ui::MessageDlg(QStringLiteral("Классификация невозможна, т.к. слишком много разных значений атрибута %1 "
                                      "(более %2).")
                           .arg(AttrName)
                           .arg(ErrorCount),
                       ui::mtError, ui::Btn(ui::mbOK));
      return false;
    }
  }
  // Numbers by value, the rest by text.
  const QChar Separator = LocaleDecimalSeparator();
  struct TKey {
    QString Text;
    double Number = 0;
    bool IsNumber = false;
  };
  std::vector<std::pair<TKey, QString>> Keyed;
  Keyed.reserve(size_t(Values.size()));
  for (const QString& V : Values) {
    TKey K;
    K.Text = V;
    if (const qsizetype At = K.Text.indexOf(Separator); At >= 0) K.Text[At] = QLatin1Char('.');
    K.IsNumber = LeadingNumber(K.Text, K.Number);
    Keyed.emplace_back(std::move(K), V);
  }
  // Numeric order puts 9 before 10, which text order would reverse. Being stable, the sort leaves
  // values of equal number, such as 5 and 5.0, in the order they were found.
  std::stable_sort(Keyed.begin(), Keyed.end(), [](const auto& A, const auto& B) {
    if (A.first.IsNumber && B.first.IsNumber) return A.first.Number < B.first.Number;
    return A.first.Text < B.first.Text;
  });
  Values.clear();
  for (const auto& [K, V] : Keyed) Values << V;
  return true;
}

}  // namespace tavex
