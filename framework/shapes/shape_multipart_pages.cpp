/*
 * Builds the property rows that show a multipart figure and writes edits made in them back to it.
 * A row carries a four-part id: kind of row, contour index, vertex index and figure id, with zeros
 * where a part does not apply. The Add functions write this id, and SetShapeMultipartProperty
 * reads it to find what to change. Menu verbs hold the support pointer and indices rather than the
 * figure, which is fetched again when a verb runs, so the support must outlive the rows. Two verbs
 * track the cursor in the map window: they preview on the figure itself, take the preview back,
 * then apply the result in a separate update.
 */
#include "framework/shapes/shape_multipart_pages.h"

#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "controls/properties/actions.h"
#include "controls/properties/container.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/point_kinds.h"
#include "framework/coordinates/transformator.h"
#include "framework/shapes/shape_geometry_rows.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_types.h"
#include "framework/shapes/tracking_container.h"
#include "platform/system/exception.h"

namespace tavex {

namespace {

// The slots index the array in PageIds, and pidCount sizes it, so a new slot goes before pidCount.
enum TPageIdSlot {
  pidGeometry, pidInfo, pidLength, pidSquare, pidParts, pidPartNumber, pidPart, pidPointNumber, pidPoint,
  pidSegmentLength, pidDirection, pidDirAngle, pidTurn, pidCount
};

// The ids are drawn on the first call and stay the same until the process ends. They are run-time
// values, so they can be compared but not used as case labels, and should not be stored between
// runs.
const std::array<int32_t, pidCount>& PageIds() {
  static const std::array<int32_t, pidCount> ids = [] {
    std::array<int32_t, pidCount> v{};
    for (int32_t& id : v) id = NewPropertyId();
    return v;
  }();
  return ids;
}

// The constructor does its work during static initialisation through the one object below: it
// draws the ids and ties the figure class to its GUI class. Without that object neither would
// happen at start-up.
struct TPagesUnit {
  TPagesUnit() {
    PageIds();
    RegisterFigureGui(&TShapeMultipart::ClassInfo, &TShapeMultipartGui::ClassInfo);
  }
};
const TPagesUnit PagesUnit;

constexpr double kPagesTwoPi = 2 * std::numbers::pi;

// fmod keeps the sign of its first argument, so negative angles need one more turn added: -π/2
// stays -π/2 after fmod and becomes 3π/2, while 5π becomes π.
double PagesTo0_2Pi(double A) {
  A = std::fmod(A, kPagesTwoPi);
  if (A < 0) A += kPagesTwoPi;
  return A;
}

// Gives the signed form used for turns: 3π/2 becomes -π/2. A half turn stays positive, since π is
// not greater than π and -π is first brought to π.
double PagesToMinusPiPi(double A) {
  A = PagesTo0_2Pi(A);
  if (A > std::numbers::pi) A -= kPagesTwoPi;
  return A;
}

// The figure of the support for reading or changing, freed after use when
// the support says it is temporary.
class TSupportFigure {
 public:
  // Ownership is settled before the cast, so a temporary figure of another class is still freed
  // while Shape() gives null. Callers must therefore test Shape() before use.
  TSupportFigure(IShapeMultipartPropertiesSupport& Support, int32_t FigureId) {
    bool temporary = false;
    TFigure* f = Support.GetFigure(FigureId, temporary);
    if (temporary) FOwned.reset(f);
    FShape = dynamic_cast<TShapeMultipart*>(f);
  }
  TShapeMultipart* Shape() const { return FShape; }

 private:
  std::unique_ptr<TFigure> FOwned;
  TShapeMultipart* FShape = nullptr;
};

// Both limits are inclusive: with Min 3, a value of 2 raises and 3 passes. What becomes the
// subject of the message.
void PagesCheckCount(int32_t Value, int32_t Min, const QString& What) {
  if (Value < Min || Value > ShapeRowCountLimit)
    throw EShapeError(QStringLiteral("%1 должно быть от %2 до %3").arg(What).arg(Min).arg(ShapeRowCountLimit));
}

// The count row, the delete verb and SetShapeMultipartProperty all take their lower limit from
// here, which keeps them in agreement.
int32_t PagesMinPartPoints(const TShapeMultipart& Shape) { return Shape.IsPolygon() ? 3 : 2; }

// A verb that changes the figure of its row: PrepareFigure, then the figure
// (a temporary one freed afterwards); nothing without one.
void ChangeFigure(IShapeMultipartPropertiesSupport* Support, int32_t FigureId,
                  const std::function<void(TShapeMultipart&)>& Change) {
  if (!Support) return;
  Support->PrepareFigure(FigureId);
  TSupportFigure figure(*Support, FigureId);
  // Change must not keep the reference it receives: a temporary figure is destroyed as soon as
  // this function returns.
  if (figure.Shape()) Change(*figure.Shape());
}

// The map window's tracking face; nil when the window cannot track.
ComPtr<ITrackingContainer> PagesTracker(IContainer* Container) {
  return Container ? ComPtr<IContainer>(Container).As<ITrackingContainer>() : nullptr;
}

// Without a current layer transformator the flat coordinates are taken as model coordinates
// unchanged.
TModelPoint PagesFlatToModel(ITrackingContainer& Tracker, const TFlatPoint& P) {
  TCoordinateTransformator* transformator = Tracker.CurrentLayerTransformator(nullptr);
  return transformator ? transformator->PointFlatToModel(P) : P;
}

const QString& PagesTrackingCaption() {
  static const QString caption = QStringLiteral("Изменение координат фигуры");
  return caption;
}

// A tracking verb's frame: the window's tracking handler replaced by the
// verb's and the figure's live preview in an update of its own. Close ends
// the preview (rolled back: it leaves no undo step) and gives the window
// its handler back; the destructor does both when an error passes.
class TPagesTrackingScope {
 public:
  // The old handler is read in the initialiser list, before the body replaces it. Handler is
  // copied, but the callers' lambdas capture locals by reference, so those locals must be declared
  // before the scope and outlive it.
  TPagesTrackingScope(IShapeMultipartPropertiesSupport& Support, ITrackingContainer& Tracker,
                      const std::function<void(const TFlatPoint&, TFlatPoint&)>& Handler)
      : FSupport(Support), FTracker(Tracker), FOldTracking(Tracker.GetOnTracking()) {
    const TTrackingPosHandler old = FOldTracking;
    FTracker.SetOnTracking([old, Handler](const TFlatPoint& PreviousPos, TFlatPoint& CurrentPos) {
      // The window's own handler runs first and may change CurrentPos through the reference, so
      // the preview follows the adjusted position.
      if (old) old(PreviousPos, CurrentPos);
      Handler(PreviousPos, CurrentPos);
    });
    FHandlerSet = true;
    FSupport.NotifyTracking(true);
    FNotified = true;
    FSupport.BeginUpdate(PagesTrackingCaption());
    FUpdating = true;
  }
  // An exception leaving a destructor would end the program, hence the catch. The verbs call Close
  // themselves on the normal path, where its errors can still reach the caller.
  ~TPagesTrackingScope() {
    try {
      Close();
    } catch (...) {
      // An error is already on its way; the handler is back regardless.
    }
  }
  TPagesTrackingScope(const TPagesTrackingScope&) = delete;
  TPagesTrackingScope& operator=(const TPagesTrackingScope&) = delete;

  // Each flag is cleared before its calls are made, so a second Close from the destructor skips
  // what was already attempted and goes on with the rest. If EndUpdate raises, for example, the
  // destructor still sends NotifyTracking(false).
  void Close() {
    // The handler first: whatever fails below, the window gets it back.
    if (FHandlerSet) {
      FHandlerSet = false;
      FTracker.SetOnTracking(FOldTracking);
    }
    if (FUpdating) {
      FUpdating = false;
      // The rollback is requested while the preview's update is still open, so it has to come
      // before EndUpdate.
      FSupport.RollbackAfterUpdated();
      FSupport.EndUpdate();
    }
    if (FNotified) {
      FNotified = false;
      FSupport.NotifyTracking(false);
    }
  }

 private:
  // Both references are borrowed. The verbs keep the tracker alive with a ComPtr declared before
  // the scope.
  IShapeMultipartPropertiesSupport& FSupport;
  ITrackingContainer& FTracker;
  TTrackingPosHandler FOldTracking;
  bool FHandlerSet = false;
  bool FNotified = false;
  bool FUpdating = false;
};

// "Создать новый контур": the user draws the contour in the map window; it
// follows the cursor on the figure while drawn and joins it as one undo step.
void PagesNewContour(IShapeMultipartPropertiesSupport* Support, int32_t FigureId) {
  if (!Support) return;
  const ComPtr<ITrackingContainer> tracker = PagesTracker(Support->GetContainer());
  if (!tracker) return;
  bool polygonClass = false;
  int32_t partsBefore = 0;
  {
    // The block frees a temporary figure before the long tracking call starts. The contour count
    // is kept to recognise a preview contour that was not rolled back.
    TSupportFigure figure(*Support, FigureId);
    if (!figure.Shape()) return;
    polygonClass = figure.Shape()->IsPolygon();
    partsBefore = figure.Shape()->PartNumber();
  }
  std::unique_ptr<TShapeMultipart> drawn;
  {
    // Set once the preview contour exists, so later cursor moves reshape it instead of adding
    // another on every move.
    bool previewPart = false;
    TPagesTrackingScope scope(*Support, *tracker, [&](const TFlatPoint&, TFlatPoint& CurrentPos) {
      const int32_t count = tracker->TrackedCount();
      // Until the first vertex is placed there is nothing to draw to the cursor.
      if (count < 1) return;
      std::vector<TModelPoint> points;
      points.reserve(size_t(count) + 1);
      for (int32_t i = 0; i < count; ++i) {
        TFlatPoint p;
        tracker->GetTrackedPoint(i, p);
        points.push_back(PagesFlatToModel(*tracker, p));
      }
      // The cursor acts as a provisional last vertex: three placed vertices give a preview contour
      // of four points.
      points.push_back(PagesFlatToModel(*tracker, CurrentPos));
      ChangeFigure(Support, FigureId, [&](TShapeMultipart& S) {
        if (!previewPart) {
          S.AddPart();
          previewPart = true;
        }
        // The preview contour is the one last added, so it is addressed from the end. Its length
        // is set again on every move because the number of placed vertices changes while drawing.
        const int32_t last = S.PartNumber() - 1;
        S.SetPartPointNumber(last, count + 1);
        for (int32_t i = 0; i < count + 1; ++i) S.SetPoint(last, i, points[size_t(i)]);
      });
      tracker->Repaint();
    });
    // The handler above works while this call is in progress. The preview is separate from the
    // returned figure, which is what finally gets added.
    drawn = polygonClass ? tracker->TrackModelPolygon(5, nullptr) : tracker->TrackModelPolyline(3, nullptr);
    // Closing here, before the scope ends, means the rollback has already been done when the
    // contour count is compared below, and the final AddPart falls outside the rolled-back update.
    scope.Close();
    // A figure without a journal has nothing to roll back with: its preview
    // part is taken away here.
    if (previewPart)
      ChangeFigure(Support, FigureId, [&](TShapeMultipart& S) {
        // With 2 contours before drawing, a rolled-back figure is at 2 again and is left alone;
        // one still at 3 is cut back to 2.
        if (S.PartNumber() > partsBefore) S.SetPartNumber(partsBefore);
      });
  }
  // No figure, or one without contours, means nothing was drawn and the figure stays as it was.
  if (drawn && drawn->PartNumber() > 0) {
    TModelPointDynArray points;
    drawn->GetPartPoints(0, points);
    drawn.reset();
    ChangeFigure(Support, FigureId, [&](TShapeMultipart& S) {
      TUpdateBracket bracket(&S, PagesTrackingCaption());
      S.AddPart(points);
    });
  }
  tracker->Invalidate();
}

// "Указать на чертеже": the vertex follows the cursor until the user picks
// its new place, which it takes as one undo step. A cancelled pick leaves it
// where it was.
void PagesPointOnDrawing(IShapeMultipartPropertiesSupport* Support, TProperty* Prop, int32_t FigureId,
                         int32_t PartIndex, int32_t PointIndex) {
  if (!Support) return;
  const ComPtr<ITrackingContainer> tracker = PagesTracker(Support->GetContainer());
  if (!tracker) return;
  TModelPoint original{0, 0};
  {
    TSupportFigure figure(*Support, FigureId);
    TShapeMultipart* shape = figure.Shape();
    if (!shape) return;
    // Kept so that the vertex can be put back by hand if the rollback does not restore it.
    original = shape->GetPoint(PartIndex, PointIndex);
  }
  TModelPoint point = original;
  // The pick starts from the place shown in the row, which is in view coordinates and is converted
  // by the row's owner. Without an owner the numbers are used as they are; if Prop is not a point
  // row, the figure's own vertex is used.
  if (auto* row = dynamic_cast<TPropertyPoint*>(Prop))
    point = row->Owner() ? row->Owner()->PointViewToModel(row->Point()) : TModelPoint{row->Point().X, row->Point().Y};
  tracker->HighlightModelPoint(point, nullptr);
  bool picked = false;
  {
    bool moved = false;
    TPagesTrackingScope scope(*Support, *tracker, [&](const TFlatPoint&, TFlatPoint& CurrentPos) {
      const TModelPoint p = PagesFlatToModel(*tracker, CurrentPos);
      // This needs no bracket of its own: it falls inside the scope's update and is taken back
      // with it. The previewed position is not stored in point, so it cannot leak into the final
      // change.
      ChangeFigure(Support, FigureId, [&](TShapeMultipart& S) { S.SetPoint(PartIndex, PointIndex, p); });
      moved = true;
      tracker->Repaint();
    });
    try {
      // The starting place goes in through point and the picked one comes back in it. EAbort
      // leaves picked false, which skips the final change; other errors pass on and the scope's
      // destructor cleans up.
      tracker->TrackModelPoint(nullptr, point);
      picked = true;
    } catch (const EAbort&) {
      // Cancelled: nothing to apply.
    }
    scope.Close();
    if (moved)
      ChangeFigure(Support, FigureId, [&](TShapeMultipart& S) {
        // After a rollback the vertex already equals original and is not written again. Without
        // one, a vertex moved from (10, 5) to (12, 5) is set back to (10, 5).
        const TModelPoint now = S.GetPoint(PartIndex, PointIndex);
        if (now.X != original.X || now.Y != original.Y) S.SetPoint(PartIndex, PointIndex, original);
      });
  }
  if (picked)
    ChangeFigure(Support, FigureId, [&](TShapeMultipart& S) {
      // By now the preview is gone, so the step recorded here leads straight from the original
      // place to the picked one.
      TUpdateBracket bracket(&S, PagesTrackingCaption());
      S.SetPoint(PartIndex, PointIndex, point);
    });
  tracker->Invalidate();
}

}  // namespace

// These functions give code outside the unnamed namespace the ids by which it can recognise the
// rows.
int32_t ShapePagesGeometry() { return PageIds()[pidGeometry]; }
int32_t ShapePagesInfo() { return PageIds()[pidInfo]; }
int32_t ShapePagesLength() { return PageIds()[pidLength]; }
int32_t ShapePagesSquare() { return PageIds()[pidSquare]; }
int32_t ShapePagesParts() { return PageIds()[pidParts]; }
int32_t ShapePagesPartNumber() { return PageIds()[pidPartNumber]; }
int32_t ShapePagesPart() { return PageIds()[pidPart]; }
int32_t ShapePagesPointNumber() { return PageIds()[pidPointNumber]; }
int32_t ShapePagesPoint() { return PageIds()[pidPoint]; }
int32_t ShapePagesSegmentLength() { return PageIds()[pidSegmentLength]; }
int32_t ShapePagesDirection() { return PageIds()[pidDirection]; }
int32_t ShapePagesDirAngle() { return PageIds()[pidDirAngle]; }
int32_t ShapePagesTurn() { return PageIds()[pidTurn]; }

void AddShapeMultipartProperties(IShapeMultipartPropertiesSupport& Support, TProperties& Properties, bool ReadOnly,
                                 int32_t FigureId, int32_t AdjustBase, const TShapePointSelectedFunc& PointSelected) {
  TSupportFigure figure(Support, FigureId);
  TShapeMultipart* shape = figure.Shape();
  if (!shape) return;
  // Returns the row it was given, so it can wrap the call that creates the row.
  auto disable = [&](TProperty* Row) {
    if (ReadOnly) Row->SetDisabled(true);
    return Row;
  };
  TProperty* main = disable(Properties.AddMain(QStringLiteral("Геометрия"), {ShapePagesGeometry(), 0, 0, FigureId}));
  TProperties* rows = main->SubProperties();

  TProperty* info = disable(rows->AddLabel(QStringLiteral("Информация"), plsMain2Bold, {ShapePagesInfo(), 0, 0, FigureId}));
  const bool polygonClass = shape->IsPolygon();
  const QString lengthText = polygonClass ? QStringLiteral("Периметр = %1 %2") : QStringLiteral("Общая длина = %1 %2");
  disable(info->SubProperties()->AddLabel(
      lengthText.arg(Properties.DistanceModelToViewStr(shape->Length(false)), Properties.DistanceUnit()),
      {ShapePagesLength(), 0, 0, FigureId}));
  if (polygonClass)
    disable(info->SubProperties()->AddLabel(QStringLiteral("Площадь = %1 %2")
                                                .arg(Properties.SquareModelToViewStr(shape->Square(false)),
                                                     Properties.SquareUnit()),
                                            {ShapePagesSquare(), 0, 0, FigureId}));

  const int32_t parts = shape->PartNumber();
  TProperty* partsRow =
      disable(rows->AddLabel(QStringLiteral("Контуры"), plsMain2Bold, {ShapePagesParts(), 0, 0, FigureId}));
  disable(partsRow->SubProperties()->AddInteger(QStringLiteral("Число контуров"), parts,
                                                TIntegerRange{1, ShapeRowCountLimit, 1},
                                                {ShapePagesPartNumber(), 0, 0, FigureId}));
  IContainer* container = Support.GetContainer();
  // The "Контуры" row's own menu; a single contour's verbs join it.
  TPropertyMenu* partsMenu = nullptr;
  // A row that already has actions does not get a second menu. The drawing verb also needs a
  // window that can track, not just a container.
  if (!ReadOnly && PagesTracker(container) && partsRow->ActionCount() == 0) {
    IShapeMultipartPropertiesSupport* support = &Support;
    partsMenu = partsRow->AddMenu();
    // The verb runs after this function has returned, so it captures the support pointer and the
    // figure id by value. It must not capture shape, which may belong to a temporary figure freed
    // at the end of this function.
    partsMenu->AddVerb(QStringLiteral("Создать новый контур"), polygonClass ? 1399 : 1415,
                       [support, FigureId](TProperty*, TPropertyVerbEvent*) { PagesNewContour(support, FigureId); });
  }
  int32_t adjust = AdjustBase;
  for (int32_t p = 0; p < parts; ++p) {
    // A single contour has its rows directly under the "Контуры" row, whose id holds contour index
    // 0, so AddShapePartProperties can read it like a contour row. From two contours on, each gets
    // a row of its own.
    TProperty* partRow = partsRow;
    if (parts >= 2) {
      partRow = disable(partsRow->SubProperties()->AddLabel(QStringLiteral("Контур №%1").arg(p + 1), plsMain2Bold,
                                                            {ShapePagesPart(), p, 0, FigureId}));
      partRow->SetExpandedDefaultMode(p == 0);
    }
    TPropertyMenu* menu = nullptr;
    if (container || !ReadOnly) {
      // A single contour meets the menu made above for drawing, so its verbs are appended there
      // after a separator. If the row's actions came from elsewhere, partsMenu is null and nothing
      // is added.
      if (partRow->ActionCount() == 0) {
        menu = partRow->AddMenu();
      } else if (partRow == partsRow && partsMenu) {
        menu = partsMenu;
        menu->AddSeparator();
      }
    }
    if (menu) {
      IShapeMultipartPropertiesSupport* support = &Support;
      if (container) {
        QList<TModelPoint> outline;
        // The outline is copied now, so the flash shows the contour as it was when the rows were
        // built.
        for (int32_t k = 0; k < shape->GetPartPointNumber(p); ++k) outline.append(shape->GetPoint(p, k));
        menu->AddVerbFlash(QStringLiteral("Подсветить контур"), outline.isEmpty() ? TModelPoint{0, 0} : outline[0],
                           outline, ComPtr<IContainer>(container), polygonClass ? fpmPolygon : fpmPolyline);
        if (!ReadOnly) menu->AddSeparator();
      }
      // The condition passed last holds from two contours up, in line with the minimum of one
      // contour in the count row. The index p is the one at build time, so the rows must be
      // rebuilt once contours are added or removed.
      if (!ReadOnly)
        menu->AddVerb(
          QStringLiteral("Удалить контур"), -1,
          [support, FigureId, p](TProperty*, TPropertyVerbEvent*) {
            ChangeFigure(support, FigureId, [p](TShapeMultipart& S) { S.DeletePart(p); });
          },
          parts >= 2);
    }
    AddShapePartProperties(Support, *partRow, ReadOnly, FigureId, adjust, PointSelected);
    // A contour of n vertices takes 2n + 1 adjust numbers, with its vertices at the even offsets.
    // From base 0, a contour of 4 vertices uses 0, 2, 4 and 6, and the next contour starts at 9.
    // Changing this step means changing SetAdjustPoint in AddShapePartProperties too.
    adjust += 2 * shape->GetPartPointNumber(p) + 1;
  }
}

// Takes the contour from the row's own id and fetches the figure again. It returns false, adding
// nothing, when the row is of another kind or figure, or when its contour index is out of range.
bool AddShapePartProperties(IShapeMultipartPropertiesSupport& Support, TProperty& PartRow, bool ReadOnly,
                            int32_t FigureId, int32_t AdjustBase, const TShapePointSelectedFunc& PointSelected) {
  if ((PartRow.Id() != ShapePagesPart() && PartRow.Id() != ShapePagesParts()) || PartRow.Id4() != FigureId)
    return false;
  TSupportFigure figure(Support, FigureId);
  TShapeMultipart* shape = figure.Shape();
  if (!shape) return false;
  const int32_t p = PartRow.Id2();
  if (p < 0 || p >= shape->PartNumber()) return false;
  const int32_t n = shape->GetPartPointNumber(p);
  TProperties* rows = PartRow.SubProperties();
  TProperty* count =
      rows->AddInteger(QStringLiteral("Число точек"), n, TIntegerRange{PagesMinPartPoints(*shape), ShapeRowCountLimit, 1},
                       {ShapePagesPointNumber(), p, 0, FigureId});
  if (ReadOnly) count->SetDisabled(true);
  for (int32_t k = 0; k < n; ++k) {
    // The second arg call fills its three places in one pass, so a percent sign in an axis name or
    // unit is not mistaken for a placeholder.
    const QString name = QStringLiteral("Точка №%1: %2;%3, %4")
                             .arg(k + 1)
                             .arg(rows->AxisX(), rows->AxisY(), rows->CoordinateUnit());
    TPropertyPoint* row = rows->AddPoint(name, rows->PointModelToView(shape->GetPoint(p, k)),
                                         rows->DistanceModelToView(1), {ShapePagesPoint(), p, k, FigureId});
    row->SetAdjustPoint(AdjustBase + 2 * k);
    // An empty callback means that no vertex counts as selected.
    const bool selected = PointSelected ? PointSelected(p, k) : false;
    row->SetBackColor(selected ? PropertyAdjustSelectedColor : PropertyAdjustColor);
    if (ReadOnly) row->SetDisabled(true);
    IContainer* container = Support.GetContainer();
    if ((container || !ReadOnly) && row->ActionCount() == 0) {
      IShapeMultipartPropertiesSupport* support = &Support;
      TPropertyMenu* menu = row->AddMenu();
      if (container) {
        menu->AddVerbPointFlash(QStringLiteral("Подсветить точку"), ComPtr<IContainer>(container));
        if (!ReadOnly) menu->AddSeparator();
        // Flashing needs a container alone, but picking a place needs one that can track.
        if (!ReadOnly && PagesTracker(container)) {
          menu->AddVerb(QStringLiteral("Указать на чертеже"), 1059,
                        [support, FigureId, p, k](TProperty* Prop, TPropertyVerbEvent*) {
                          PagesPointOnDrawing(support, Prop, FigureId, p, k);
                        });
          menu->AddSeparator();
        }
      }
      // The last argument is false at the minimum size: a triangle gives 3 > 3, so its vertices
      // cannot go, while a contour of 4 may lose one.
      if (!ReadOnly)
        menu->AddVerb(
          QStringLiteral("Удалить узел"), -1,
          [support, FigureId, p, k](TProperty*, TPropertyVerbEvent*) {
            ChangeFigure(support, FigureId, [p, k](TShapeMultipart& S) { S.DeletePoint(p, k); });
          },
          n > PagesMinPartPoints(*shape));
    }
    // This has to follow SetDisabled above, because the measurement rows take their disabled state
    // from the vertex row and get no ReadOnly argument.
    AddShapePointProperties(Support, *row, FigureId);
  }
  return true;
}

bool AddShapePointProperties(IShapeMultipartPropertiesSupport& Support, TProperty& PointRow, int32_t FigureId) {
  if (PointRow.Id() != ShapePagesPoint() || PointRow.Id4() != FigureId) return false;
  TSupportFigure figure(Support, FigureId);
  TShapeMultipart* shape = figure.Shape();
  if (!shape) return false;
  const int32_t p = PointRow.Id2(), k = PointRow.Id3();
  if (p < 0 || p >= shape->PartNumber()) return false;
  const int32_t n = shape->GetPartPointNumber(p);
  if (k < 0 || k >= n) return false;
  const bool polyline = shape->PolyType() == ptPolyline;
  if (polyline && k == n - 1) return true;  // no segment leaves the last vertex
  // Neighbours wrap round the contour: with n = 4, vertex 3 has next 0 and vertex 0 has prev 3.
  // Adding n first avoids a negative remainder. The wrapped prev of a polyline's first vertex goes
  // unused, since its turn row is left out.
  const int32_t next = (k + 1) % n, prev = (k + n - 1) % n;
  TProperties* rows = PointRow.SubProperties();
  const bool disabled = PointRow.State() == psDisabled;
  auto add = [&](TProperty* Row) {
    if (disabled) Row->SetDisabled(true);
  };
  const ComPtr<IContainer> container(Support.GetContainer());
  const TModelPoint here = shape->GetPoint(p, k);
  const TModelPoint there = shape->GetPoint(p, next);
  // With a map window each row gets a narrow menu that flashes what it measures.
  auto flash = [&](TProperty* Row, const QString& Caption, const QList<TModelPoint>& Points) {
    if (!container) return;
    TPropertyMenu* menu = Row->AddMenu();
    menu->SetNarrow(true);
    menu->AddVerbFlash(Caption, here, Points, container, fpmPolyline);
  };
  auto flashDirection = [&](TProperty* Row, double Direction) {
    if (!container) return;
    TPropertyMenu* menu = Row->AddMenu();
    menu->SetNarrow(true);
    menu->AddVerbDirectionFlash(here, Direction, container);
  };
  TProperty* row = rows->AddDouble(QStringLiteral("До узла №%1, %2").arg(next + 1).arg(rows->DistanceUnit()),
                                   rows->DistanceModelToView(shape->GetSegmentLength(p, k)),
                                   {ShapePagesSegmentLength(), p, k, FigureId});
  add(row);
  flash(row, QStringLiteral("Подсветить отрезок"), {here, there});
  // Angles are handed to the rows in radians although the captions show degrees;
  // SetShapeMultipartProperty reads them back through Radians().
  const double direction = PagesTo0_2Pi(shape->GetSegmentDirection(p, k));
  row = rows->AddAngle(QStringLiteral("Направление на узел №%1, °").arg(next + 1), direction,
                       {ShapePagesDirection(), p, k, FigureId});
  add(row);
  flashDirection(row, direction);
  // A turn needs a segment on both sides, which the first vertex of an open polyline lacks.
  if (!polyline || k > 0) {
    row = rows->AddAngle(QStringLiteral("Поворот (угол %1-%2-%3), °").arg(prev + 1).arg(k + 1).arg(next + 1),
                         PagesToMinusPiPi(shape->GetPointTurnAngle(p, k)), {ShapePagesTurn(), p, k, FigureId});
    add(row);
    flash(row, QStringLiteral("Подсветить угол"), {shape->GetPoint(p, prev), here, there});
  }
  // The bearing is counted from the direction π/2 and runs the opposite way: direction 0 gives
  // π/2, and direction π gives -π/2, shown as 3π/2. The flash below still takes the plain
  // direction, not the bearing.
  row = rows->AddAngle(QStringLiteral("Дирекционный угол на узел №%1, °").arg(next + 1),
                       PagesTo0_2Pi(std::numbers::pi / 2 - direction), {ShapePagesDirAngle(), p, k, FigureId});
  add(row);
  flashDirection(row, direction);
  return true;
}

// Returns false for rows it does not handle, before PrepareFigure is called, and true when the
// edit is accepted, even if the value is unchanged. Values out of range raise EShapeError instead.
bool SetShapeMultipartProperty(IShapeMultipartPropertiesSupport& Support, TProperty& Prop) {
  const int32_t id = Prop.Id();
  const bool known = id == ShapePagesPartNumber() || id == ShapePagesPointNumber() || id == ShapePagesPoint() ||
                     id == ShapePagesSegmentLength() || id == ShapePagesDirection() || id == ShapePagesDirAngle() ||
                     id == ShapePagesTurn();
  if (!known) return false;
  Support.PrepareFigure(Prop.Id4());
  TSupportFigure figure(Support, Prop.Id4());
  TShapeMultipart* shape = figure.Shape();
  if (!shape) return false;
  const int32_t p = Prop.Id2(), k = Prop.Id3();
  // Angle rows are read in radians; for a row of another class the raw number is used without
  // conversion.
  auto angle = [&] {
    auto* a = dynamic_cast<TPropertyAngle*>(&Prop);
    return a ? a->Radians() : Prop.AsDouble();
  };
  auto real = [&] {
    auto* d = dynamic_cast<TPropertyDouble*>(&Prop);
    return d ? d->Value() : Prop.AsDouble();
  };
  if (id == ShapePagesPartNumber()) {
    const int32_t value = Prop.AsInteger();
    PagesCheckCount(value, 1, QStringLiteral("Число контуров"));
    // Entering the current count again ends here, before the read-only check and before an update
    // is opened.
    if (value == shape->PartNumber()) return true;
    shape->CheckNotReadOnly();
    TUpdateBracket bracket(shape, QStringLiteral("Изменение числа контуров фигуры"));
    // Shrinking sets the count directly, while growing repeats Bifurcate until the count is
    // reached, so the loop relies on each call adding a contour. The bracket joins the repeated
    // calls into one change.
    if (value < shape->PartNumber())
      shape->SetPartNumber(value);
    else
      while (shape->PartNumber() < value) shape->Bifurcate(10);
    return true;
  }
  if (id == ShapePagesPointNumber()) {
    // The index was stored when the row was built, and the figure may have fewer contours by now.
    if (p < 0 || p >= shape->PartNumber()) throw EShapeError(QStringLiteral("Недопустимый номер контура"));
    const int32_t value = Prop.AsInteger();
    PagesCheckCount(value, PagesMinPartPoints(*shape), QStringLiteral("Число точек"));
    shape->SetPartPointNumber(p, value);
    return true;
  }
  if (id == ShapePagesPoint()) {
    auto* row = dynamic_cast<TPropertyPoint*>(&Prop);
    if (!row) return false;
    const TProperties* owner = Prop.Owner();
    const TModelPoint old = shape->GetPoint(p, k);
    const TViewPoint oldView = owner ? owner->PointModelToView(old) : ViewPoint(old.X, old.Y);
    // The row works in view coordinates, so the vertex's present place is converted for it and the
    // result converted back. Without an owner, view and model numbers are treated as the same in
    // both directions.
    const TViewPoint v = row->SetupPoint(oldView);
    shape->SetPoint(p, k, owner ? owner->PointViewToModel(v) : TModelPoint{v.X, v.Y});
    return true;
  }
  if (id == ShapePagesSegmentLength()) {
    const TProperties* owner = Prop.Owner();
    shape->SetSegmentLength(p, k, owner ? owner->DistanceViewToModel(real()) : real());
  } else if (id == ShapePagesDirection()) {
    shape->SetSegmentDirection(p, k, angle());
  } else if (id == ShapePagesDirAngle()) {
    // Reverses the conversion used when the row was built: a bearing of 3π/2 gives -π, the same
    // direction as π.
    shape->SetSegmentDirection(p, k, std::numbers::pi / 2 - angle());
  } else {
    // The check at the top leaves just the turn row for this branch. An id added to that check
    // needs a branch of its own above, or its value would be applied as a turn.
    shape->SetPointTurnAngle(p, k, angle());
  }
  return true;
}

// ---------------------------------------------------------------------------
// TShapeMultipartGui

TAVEX_DEFINE_FIGURE_GUI_CLASS(TShapeMultipartGui, TFigureGui)

void TShapeMultipartGui::GetProperties(TProperties* Properties, bool MultiSelection) {
  (void)MultiSelection;
  if (!Properties) return;
  // The object serves as its own support. The figure id 0 goes into every row built here, and
  // GetFigure ignores it because there is a single figure to return.
  AddShapeMultipartProperties(*this, *Properties, false, 0, 0);
}

void TShapeMultipartGui::SetProperty(TProperty* Prop, bool StateClicked) {
  (void)StateClicked;
  // A null Prop records false. If applying the value raises, the assignment is not reached and the
  // previous result remains.
  FLastApplied = Prop && SetShapeMultipartProperty(*this, *Prop);
}

TFigure* TShapeMultipartGui::GetFigure(int32_t FigureId, bool& Temporary) {
  (void)FigureId;
  // The figure is not handed over to the caller, so TSupportFigure must not delete it.
  Temporary = false;
  return Figure();
}

}  // namespace tavex
