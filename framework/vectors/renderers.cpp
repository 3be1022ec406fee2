/*
 * Keeps the renderers of a vector layer in ordered lists and supplies the base renderer, which
 * draws figures from device points set beforehand and handles hit testing, adjust points, legend
 * rows and streaming. A TRenderers list owns its renderers, and a renderer reaches its layer, kind
 * and position only through that owner. Class descriptors in a registry create renderers by name
 * when a list is loaded, and a second registry maps classes to property editors. StartRenderers
 * has to run before a list can count on the base class as its default.
 */
#include "framework/vectors/renderers.h"

#include <QIODevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "controls/properties/flag_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property_ids.h"
#include "controls/properties/text_kinds.h"
#include "core/colours/colours.h"
#include "core/progress/progress.h"
#include "core/startup/startup.h"
#include "framework/compositions/composition.h"
#include "core/geometry/rects.h"
#include "framework/coordinates/transformator.h"
#include "framework/figures/figure.h"
#include "framework/shapes/shape_figure.h"
#include "framework/shapes/shape_types.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "framework/vectors/vector_layer.h"
#include "platform/system/exception.h"
#include "framework/coordinates/device_view.h"
#include "framework/coordinates/fill_bands.h"
#include "framework/coordinates/stroke_runs.h"

namespace tavex {

namespace {

// Pen and brush colour of a selected figure.
constexpr TColor kSelectedFigureColor = RGB(255, 0, 255);
// Stands for both "no place" and "no distance". As a distance it is larger than any sensible
// tolerance, so a figure without text vertices fails the comparisons in HotAdjustPoint and
// GetFigureAtRendPos without a separate test.
constexpr double kNoPosition = 1.7e308;


// The list is a local static, built on the first call, so a class may be registered during static
// initialisation, whatever the order of the translation units.
std::vector<TRendererClass>& ClassList() {
  static std::vector<TRendererClass> List;
  return List;
}

std::vector<std::pair<TRendererClass, TRendererEditor>>& EditorList() {
  static std::vector<std::pair<TRendererClass, TRendererEditor>> List;
  return List;
}

// Shape base kinds (the folding of shape type codes).
constexpr uint8_t kPointBase = 1;
constexpr uint8_t kLineBase = 3;
constexpr uint8_t kAreaBase = 5;
constexpr uint8_t kMultipointBase = 8;

// Without an owner the answer is 0, which equals none of the base kinds above, so the
// kind-specific branches are skipped.
uint8_t OwnerBaseType(const TRenderers* Owner) {
  return Owner ? ShapeBaseType(Owner->ShapeType()) : 0;
}

TModelPoint Mid(const TModelPoint& A, const TModelPoint& B) { return {(A.X + B.X) / 2, (A.Y + B.Y) / 2}; }

double SegmentDistance(const TModelPoint& P, const TModelPoint& A, const TModelPoint& B) {
  const double Dx = B.X - A.X, Dy = B.Y - A.Y;
  const double L = Dx * Dx + Dy * Dy;
  // T is the place of P's projection along AB, cut to 0..1 so that the nearest point stays on the
  // segment. For A (0,0), B (4,0) and P (5,3), T is 20/16 = 1.25, becomes 1, and the distance is
  // measured from B: hypot(1,3), about 3.16. A segment of no length uses A.
  double T = L > 0 ? ((P.X - A.X) * Dx + (P.Y - A.Y) * Dy) / L : 0;
  T = std::clamp(T, 0.0, 1.0);
  return std::hypot(P.X - (A.X + T * Dx), P.Y - (A.Y + T * Dy));
}

bool InsidePolygon(const TModelPoint& P, const TModelPoint (&V)[4]) {
  bool In = false;
  // Even-odd test: each edge crossed by a ray from P towards greater X flips the answer. The first
  // condition admits only edges whose ends lie on different sides of P.Y, so the division by the Y
  // difference never meets zero.
  for (int i = 0, j = 3; i < 4; j = i++)
    if ((V[i].Y > P.Y) != (V[j].Y > P.Y) &&
        P.X < (V[j].X - V[i].X) * (P.Y - V[i].Y) / (V[j].Y - V[i].Y) + V[i].X)
      In = !In;
  return In;
}

}  // namespace

// --- Class references

bool TRendererClassDesc::InheritsFrom(const TRendererClassDesc* Class) const {
  // The walk starts with the class itself, so a class counts as inheriting from itself; a null
  // Class gives false.
  for (const TRendererClassDesc* C = this; C; C = C->Parent)
    if (C == Class) return true;
  return false;
}

const TRendererClassDesc TRenderer::ClassInfo{
    "TRenderer", nullptr, [](TRenderers* AOwner) -> TRenderer* { return new TRenderer(AOwner); },
    &TRenderer::Description, &TRenderer::NewImageIndex, &TRenderer::SupportedLayers};

QString TRenderer::Description() { return QStringLiteral("Простая ненастраиваемая"); }
int32_t TRenderer::NewImageIndex(uint8_t ShapeType) { return (void)ShapeType, 4864; }
std::vector<uint8_t> TRenderer::SupportedLayers() { return {1, 3, 5, 8}; }

// --- TRenderer

TRenderer::TRenderer(TRenderers* AOwner) : FOwner(AOwner) {
  // The caption of the class actually made is set by whoever makes it
  // (ClassType is not yet the descendant's here).
  FCaption = Description();
}

TRenderer::~TRenderer() = default;

TVectorLayer* TRenderer::Layer() const { return FOwner ? FOwner->Layer() : nullptr; }
// A renderer outside a list reports the layer's own kind, has no layer and gets index -1.
int32_t TRenderer::DefId() const { return FOwner ? FOwner->DefID() : DefIDLayer; }
int32_t TRenderer::Index() const { return FOwner ? FOwner->IndexOf(this) : -1; }
void TRenderer::SetIndex(int32_t Value) {
  if (FOwner) FOwner->Move(Index(), Value);
}

void TRenderer::SetDeviceGeometry(std::vector<QPoint> Points, std::vector<int32_t> Counts) {
  FDevicePoints = std::move(Points);
  FDevicePartCounts = std::move(Counts);
  FDevicePointNumber = int32_t(FDevicePoints.size());
  FDevicePartNumber = int32_t(FDevicePartCounts.size());
}

// Exchanges buffers instead of copying: the caller gets the previous vectors back and can reuse
// their memory. The two counters must follow the vectors, hence they are set again here as in
// SetDeviceGeometry.
void TRenderer::SwapDeviceGeometry(std::vector<QPoint>& Points, std::vector<int32_t>& Counts) {
  FDevicePoints.swap(Points);
  FDevicePartCounts.swap(Counts);
  FDevicePointNumber = int32_t(FDevicePoints.size());
  FDevicePartNumber = int32_t(FDevicePartCounts.size());
}

TRendererAdjustPointTypes TRenderer::GetFigureAdjustPointKinds(TFigure* Figure) {
  (void)Figure;
  return FPossibleAdjustPointKinds;
}

uint8_t* TRenderer::GetFigureData(TFigure* Figure) {
  TVectorLayer* L = Layer();
  // A figure's block is shared storage kept by the layer, and this renderer's part of it begins at
  // FDataOffset.
  if (uint8_t* Block = L && Figure ? L->GetUserData(Figure) : nullptr) return Block + FDataOffset;
  // Without a block the caller still gets writable memory of at least one byte, even when
  // FDataSize is 0. This scratch buffer is one for all figures: it is zeroed only when it grows,
  // so it may hold what an earlier call left, and a later growth moves it.
  if (FScratch.size() < size_t(std::max(FDataSize, 1))) FScratch.assign(size_t(std::max(FDataSize, 1)), 0);
  return FScratch.data();
}

bool TRenderer::InitFiguresData(const TFigureArray& Figures, bool InitAllFigures) {
  (void)Figures, (void)InitAllFigures;
  return false;
}

uint32_t TRenderer::FigureColor(uint32_t Plain) const { return FSelected ? kSelectedFigureColor : Plain; }

// Prepares the pen and brush once for a run of figures; the Render methods then change mostly
// colours. The layer's shape type for this kind is preferred, the owner's serves when there is no
// layer. Points and multipoints need nothing here, as their Render methods set a complete pen.
void TRenderer::RenderStart() {
  if (!FCanvas) return;
  const uint8_t Base = Layer() ? ShapeBaseType(Layer()->GetDefIDShapeType(DefId())) : OwnerBaseType(FOwner);
  if (Base == kLineBase) {
    // The canvas pen is altered rather than replaced, so its colour, cap and join survive.
    QPen Pen = FCanvas->pen();
    Pen.setStyle(Qt::SolidLine);
    Pen.setWidth(1);
    FCanvas->setPen(Pen);
  } else if (Base == kAreaBase) {
    FCanvas->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    FCanvas->setBrush(QBrush(FCanvas->brush().color(), Qt::SolidPattern));
  }
}

void TRenderer::RenderPoint(TFigure* Point) {
  (void)Point;
  if (!FCanvas || FDevicePoints.empty()) return;
  FCanvas->setPen(QPen(ToQColor(FigureColor(clRed)), 1));
  FCanvas->drawPoint(FDevicePoints.front());
}

void TRenderer::RenderPolyline(TFigure* Polyline) {
  (void)Polyline;
  if (!FCanvas) return;
  QPen Pen = FCanvas->pen();
  Pen.setColor(ToQColor(FigureColor(clBlue)));
  FCanvas->setPen(Pen);
  int32_t Start = 0;
  const int32_t Total = int32_t(FDevicePoints.size());
  for (int32_t Count : FDevicePartCounts) {
    // The part counts cut one flat point array into pieces. A count that is negative or runs past
    // the end stops the loop: with 5 points and counts 3 and 4, the first part is drawn and the
    // second is not, since 3 + 4 > 5.
    if (Count < 0 || Start + Count > Total) break;
    // One point makes no segment and is not stroked, yet Start must still step over it or the
    // following parts would begin too early.
    if (Count > 1) StrokePolylineInRuns(*FCanvas, FDevicePoints.data() + Start, Count, false);
    Start += Count;
  }
}

void TRenderer::RenderPolygon(TFigure* Polygon) {
  (void)Polygon;
  if (!FCanvas) return;
  // All rings are collected before filling, because the odd-even rule can leave a hole only when
  // the outer and inner ring go into the same fill.
  std::vector<QPolygonF> Rings;
  int32_t Start = 0;
  const int32_t Total = int32_t(FDevicePoints.size());
  for (int32_t Count : FDevicePartCounts) {
    if (Count < 0 || Start + Count > Total) break;
    if (Count > 0) Rings.emplace_back(QList<QPointF>(FDevicePoints.begin() + Start, FDevicePoints.begin() + Start + Count));
    Start += Count;
  }
  QBrush Brush = FCanvas->brush();
  Brush.setColor(ToQColor(FigureColor(clGray)));
  // A canvas with no brush style would fill nothing; any other pattern is kept and only its colour
  // changes.
  if (Brush.style() == Qt::NoBrush) Brush.setStyle(Qt::SolidPattern);
  FCanvas->setBrush(Brush);
  // The area in bands of the device, its outline in runs: neither is one
  // call of all its edges.
  FillRingsInBands(*FCanvas, Rings, Qt::OddEvenFill, Brush);
  Start = 0;
  for (int32_t Count : FDevicePartCounts) {
    if (Count < 0 || Start + Count > Total) break;
    // The outline closes each ring and uses the canvas pen as it stands, so the selection colour
    // shows in the fill, not in the outline.
    if (Count > 1) StrokePolylineInRuns(*FCanvas, FDevicePoints.data() + Start, Count, true);
    Start += Count;
  }
}

void TRenderer::RenderMultipoint(TFigure* Multipoint, const TRect& Bounds) {
  (void)Multipoint, (void)Bounds;
  if (!FCanvas) return;
  FCanvas->setPen(QPen(ToQColor(FigureColor(clGreen)), 1));
  // A point off the device draws nothing: Qt is handed those on it only, so
  // a multipoint reaching far beyond the view costs what of it is in view.
  const QRectF Device = DeviceInPainter(*FCanvas);
  // Grown by one pixel so that points on the very edge still count as in view. An empty rectangle
  // gives nothing to test against, and then every point is drawn.
  const QRectF View = Device.isEmpty() ? Device : Device.adjusted(-1, -1, 1, 1);
  for (const QPoint& P : FDevicePoints)
    if (View.isEmpty() || View.contains(QPointF(P))) FCanvas->drawPoint(P);
}

void TRenderer::LegendBuild(QPainter* Canvas, TProperties* Properties, TVectorLayer* Layer, bool RendererHidden) {
  (void)Layer;
  if (!Properties) return;
  int32_t W = 0, H = 0;
  LegendSize(Canvas, W, H);
  // Converts the picture's height to text rows of 16, between 1 and 5: a height of 15 gives 1 row,
  // 16 gives 2, and 100 would give 7 but is cut to 5.
  const int32_t Lines = std::clamp(H / 16 + 1, 1, 5);
  const bool Disabled = RendererHidden || !GetVisible();
  TRenderer* Self = this;
  // W and H are captured by value, so the picture keeps the size measured here until the legend is
  // built again.
  TPropertyCustom* Row = Properties->AddCustom(
      QString(), Lines, {Lines, Lines}, true,
      [Self, W, H](TPropertyCustom* Prop, QPainter* C, const QRect& Rect, TCustomDrawState) {
        // Centres the picture vertically in its row: with top 10, bottom 41 and H 15, it starts at
        // (51 - 15) / 2 = 18 and ends at 33.
        const int32_t Top = (Rect.top() + Rect.bottom() - H) / 2;
        Self->LegendPaint(C, TRect{Rect.left(), Top, Rect.left() + W, Top + H},
                          !reinterpret_cast<TProperty*>(Prop)->Disabled(), 0);
      },
      {RendererLegendPicturePropertyId(), 0, Index(), DefId()});
  Row->SetNoGridLines(true);
  Row->SetDisabled(Disabled);
}

void TRenderer::LegendPaint(QPainter* Canvas, const TRect& Rect, bool Enabled, uint32_t State) {
  (void)Canvas, (void)Rect, (void)Enabled, (void)State;
}

void TRenderer::LegendSize(QPainter* Canvas, int32_t& Width, int32_t& Height) {
  (void)Canvas;
  Width = 100;
  Height = 15;
}

TModelPoint TRenderer::GetAdjustPointPos(TFigure* Figure, int32_t Number) {
  TModelPoint V[4];
  if (!GetTextVertices(Figure, V)) return {kNoPosition, kNoPosition};
  // Even numbers are corners and odd ones the middles of sides, going round from V[3] down to
  // V[0]; 8 is the centre. With V = (0,0), (4,0), (4,2), (0,2), handle 0 is (0,2), handle 1 is
  // (2,2) and handle 3 is (4,1). MovingAdjustPointBy takes its outline from 0, 2, 4 and 6, so this
  // order must stay.
  switch (Number) {
    case 0: return V[3];
    case 1: return Mid(V[3], V[2]);
    case 2: return V[2];
    case 3: return Mid(V[2], V[1]);
    case 4: return V[1];
    case 5: return Mid(V[1], V[0]);
    case 6: return V[0];
    case 7: return Mid(V[0], V[3]);
    case 8: return GetCenterPos(Figure, false);
    default: return {kNoPosition, kNoPosition};
  }
}

TModelPoint TRenderer::GetCenterPos(TFigure* AFigure, bool Moving) {
  (void)Moving;
  TVectorLayer* L = Layer();
  if (!L || !AFigure) return {0, 0};
  std::unique_ptr<TShapeFigure> Copy;
  TShapeFigure* Shape = L->GetFigureShape(AFigure, Copy);
  if (!Shape) return {0, 0};
  TModelPointDynArray Points;
  Shape->GetTotalPoints(Points, nullptr, nullptr);
  // The anchor depends on the shape: a point is its own centre, an area uses the middle of its
  // bounds (which can lie outside the area itself), and a multipoint uses one chosen member.
  switch (Shape->BaseShapeType()) {
    case kPointBase:
      return Points.empty() ? TModelPoint{0, 0} : Points.front();
    case kAreaBase: {
      const TModelRect B = Shape->Bounds();
      return {(B.Xmin + B.Xmax) / 2, (B.Ymin + B.Ymax) / 2};
    }
    case kMultipointBase:
      // FindCurrentFigureNumber picks this member beforehand. A number beyond the points gives the
      // origin.
      return FCurrentFigureNumber >= 0 && FCurrentFigureNumber < int32_t(Points.size()) ? Points[FCurrentFigureNumber]
                                                                                      : TModelPoint{0, 0};
    default: {
      // The midpoint of the longest segment.
      double Best = -1;
      TModelPoint Result{0, 0};
      for (size_t i = 1; i < Points.size(); ++i) {
        const double L2 = std::hypot(Points[i].X - Points[i - 1].X, Points[i].Y - Points[i - 1].Y);
        if (L2 > Best) {
          Best = L2;
          Result = Mid(Points[i - 1], Points[i]);
        }
      }
      return Result;
    }
  }
}

// The last argument of each write is the default that LoadFrom passes for the same name, so the
// two methods must be changed together. DefId is written but not read back, since a loaded
// renderer takes its kind from the list that owns it.
void TRenderer::SaveTo(TPropertyStream* Stream) {
  Stream->WriteString(QStringLiteral("Description"), FCaption, QString());
  Stream->WriteBoolean(QStringLiteral("Visible"), GetVisible(), true);
  Stream->WriteBoolean(QStringLiteral("WithLegend"), FWithLegend, true);
  Stream->WriteInteger(QStringLiteral("DefId"), DefId(), -1);
  Stream->WriteBoolean(QStringLiteral("ScaleCheck"), FScaleCheck, false);
  Stream->WriteDouble(QStringLiteral("MinDrawScale"), FMinDrawScale, 1e-6);
  Stream->WriteDouble(QStringLiteral("MaxDrawScale"), FMaxDrawScale, 1e6);
  Stream->WriteDouble(QStringLiteral("ScaleFactor"), FScaleFactor, 1.0);
  Stream->WriteByte(QStringLiteral("PossibleAdjustPointKinds"), FPossibleAdjustPointKinds, 0);
}

void TRenderer::LoadFrom(TPropertyStream* Stream) {
  FCaption = Stream->ReadString(QStringLiteral("Description"), QString());
  SetVisible(Stream->ReadBoolean(QStringLiteral("Visible"), true));
  FWithLegend = Stream->ReadBoolean(QStringLiteral("WithLegend"), true);
  FScaleCheck = Stream->ReadBoolean(QStringLiteral("ScaleCheck"), false);
  FMinDrawScale = Stream->ReadDouble(QStringLiteral("MinDrawScale"), 1e-6);
  FMaxDrawScale = Stream->ReadDouble(QStringLiteral("MaxDrawScale"), 1e6);
  FScaleFactor = Stream->ReadDouble(QStringLiteral("ScaleFactor"), 1.0);
  // Keeps the low five bits only, so stray bits in the stored byte cannot switch on other kinds:
  // 0xE3 is loaded as 0x03.
  FPossibleAdjustPointKinds = Stream->ReadByte(QStringLiteral("PossibleAdjustPointKinds"), 0) & 0x1F;
}

void TRenderer::SaveDataToStream(QIODevice& S, const TFigureArray& Figures) {
  // The data is a version number followed by FDataSize raw bytes per figure. Neither figure ids
  // nor a count are written, so LoadDataFromStream must be given the same figures in the same
  // order and the same block size.
  StreamWriteInteger(S, 1);
  if (FDataSize > 0) {
    for (TFigure* F : Figures) {
      const uint8_t* Block = GetFigureData(F);
      if (S.write(reinterpret_cast<const char*>(Block), FDataSize) != FDataSize)
        throw EWriteError(QStringLiteral("Ошибка записи в поток"));
      if (IsProgressActive()) IncProgress(1);
    }
  } else if (IsProgressActive()) {
    // With no blocks to write, progress still advances by one per figure, so the total is the same
    // on both paths.
    IncProgress(int(Figures.size()));
  }
}

void TRenderer::LoadDataFromStream(QIODevice& S, const TFigureArray& Figures) {
  int32_t Version = 0;
  StreamReadVersion(S, Version, 1, QStringLiteral("Данные визуализатора"));
  if (FDataSize > 0) {
    // Checked before the first block is touched, so a stream that is plainly too short leaves the
    // figures' data as it was. The product is taken in 64 bits because size times count can exceed
    // 32: 300 figures of 8 bytes need 2400 bytes.
    if (int64_t(FDataSize) * int64_t(Figures.size()) > S.bytesAvailable())
      throw EReadError(QStringLiteral("Ошибка чтения из потока"));
    for (TFigure* F : Figures) {
      uint8_t* Block = GetFigureData(F);
      if (S.read(reinterpret_cast<char*>(Block), FDataSize) != FDataSize)
        throw EReadError(QStringLiteral("Ошибка чтения из потока"));
      if (IsProgressActive()) IncProgress(1);
    }
  }
  // Tells NeedFigureData that the blocks are filled, or it would work them out again over the
  // loaded ones.
  FValidFigureData = true;
}

TRenderer* TRenderer::CreateCopy(TRenderers* AOwner) {
  // The copy is made by the class descriptor, so it has the same class as this renderer. It only
  // refers to AOwner and is not in that list yet; the caller owns it until it is handed to
  // InsertReady. Until the release, the unique_ptr frees it if Assign throws.
  std::unique_ptr<TRenderer> Copy(ClassType()->Create(AOwner));
  Copy->Assign(this);
  // These three are not among the streamed properties, so Assign does not carry them. They are set
  // after it so that nothing done while loading can override them. With the same offset, the copy
  // looks for its data at the same place in each figure's block.
  Copy->FDataOffset = FDataOffset;
  Copy->FValidFigureData = FValidFigureData;
  Copy->FModified = FModified;
  return Copy.release();
}

void TRenderer::Assign(TRenderer* Renderer) {
  if (!Renderer || Renderer == this) return;
  // Properties travel through a stream in memory, so what is copied is exactly what SaveTo writes
  // and LoadFrom reads. A new property missing from either one would be lost here as well.
  std::unique_ptr<TPropertyStream> Stream = CreatePropertyStreamInMemory(QString());
  Renderer->SaveTo(Stream.get());
  // Back to the root after writing, since LoadFrom reads from the directory that is current.
  Stream->OpenRoot();
  LoadFrom(Stream.get());
}

bool TRenderer::InitFigureData(TFigure* Figure) { return InitFiguresData(TFigureArray{Figure}, false); }

void TRenderer::NeedFigureData() {
  if (FValidFigureData) return;
  // The clip is remembered because working out the data may use the canvas and change it.
  const bool HadClip = FCanvas && FCanvas->hasClipping();
  const QRegion Clip = FCanvas ? FCanvas->clipRegion() : QRegion();
  try {
    TVectorLayer* L = Layer();
    const TFigureListRef Figures = L ? L->GetDefIDFigures(DefId()) : TFigureListRef{};
    InitFiguresData(Figures ? *Figures.get() : TFigureArray{}, true);
  } catch (...) {
    // A renderer that cannot work out its data draws with what it has.
  }
  // Setting a region also turns clipping on, so a canvas that had none needs it switched off
  // instead of being given an empty region.
  if (FCanvas) {
    if (HadClip)
      FCanvas->setClipRegion(Clip);
    else
      FCanvas->setClipping(false);
  }
  // Set even after a failure, so that a calculation which throws is not repeated on every later
  // call.
  FValidFigureData = true;
}

bool TRenderer::EditProperties(int32_t NodeTagEx, ICompositionContainer* AContainer) {
  // Searches from the renderer's own class up through its parents, so the editor nearest to the
  // class wins and a descendant without one uses its parent's. An entry with an empty function
  // ends the search with false.
  for (TRendererClass C = ClassType(); C; C = C->Parent)
    for (const auto& [Class, Editor] : EditorList())
      if (Class == C) return Editor ? Editor(this, NodeTagEx, AContainer) : false;
  return false;
}

int32_t TRenderer::GetImageIndex() { return ClassType()->NewImageIndex(FOwner ? FOwner->ShapeType() : 0); }

void TRenderer::GetLegendProperties(QPainter* Canvas, TProperties* Properties, TVectorLayer* Layer,
                                    bool RendererHidden) {
  if (!Properties) return;
  // The id carries the renderer's position and kind, which the handlers below use to find it
  // again.
  TPropertyBoolean* Node =
      Properties->AddBoolean(FCaption, GetVisible(), {RendererLegendPropertyId(), 0, Index(), DefId()});
  Node->StateOnIcon = true;
  Node->SetNoGridLines(true);
  Node->SetDisabled(RendererHidden);
  Node->SetImageIndex(ClassType()->NewImageIndex(FOwner ? FOwner->ShapeType() : 0));
  Node->SetExpandedLocalMode(FWithLegend);
  // The node's handlers find the renderer again through its layer and kind,
  // so a node kept by a tree after the renderer went does nothing.
  const int32_t Kind = DefId();
  auto Find = [Layer, Kind](TProperty* Prop) -> TRenderer* {
    if (!Layer || !Prop) return nullptr;
    TRenderers* List = Layer->GetDefIDRenderers(Kind);
    // Id3 is the position taken from Index() above. The range check turns away the -1 of a
    // renderer without a list, and a position past the end of a list that has since become
    // shorter.
    return List && Prop->Id3() >= 0 && Prop->Id3() < List->Count() ? List->Items(Prop->Id3()) : nullptr;
  };
  Node->OnExpanded = [Find](TProperty* Prop, bool Expanded) {
    if (TRenderer* R = Find(Prop)) R->SetWithLegend(Expanded);
  };
  Node->OnNameEdited = [Find](TProperty* Prop, const QString& Name) {
    if (TRenderer* R = Find(Prop)) R->SetCaption(Name);
  };
  // The child rows are built even when the renderer is hidden; they are then disabled, not left
  // out.
  LegendBuild(Canvas, Node->SubProperties(), Layer, RendererHidden);
}

TRendererAdjustPointTypes TRenderer::GetAdjustPointKind(TFigure* Figure, int32_t Number) {
  TRendererAdjustPointTypes K;
  const auto Size = RendererAdjustBit(raSize), Rotate = RendererAdjustBit(raRotate);
  // Corners can both size and rotate, 1 and 5 only rotate, and the remaining ones, 3, 7 and the
  // centre among them, only size.
  switch (Number) {
    case 1:
    case 5: K = Rotate; break;
    case 3: K = Size; break;
    case 0:
    case 2:
    case 4:
    case 6: K = Size | Rotate; break;
    default: K = Size; break;
  }
  // Lines offer no rotation here. Handle 0 of a line whose figure allows both kinds starts as size
  // and rotate and ends as size alone. The final mask can only take kinds away, never add them.
  if (OwnerBaseType(FOwner) == kLineBase) K &= uint8_t(~Rotate);
  return K & GetFigureAdjustPointKinds(Figure);
}

void TRenderer::DrawAdjustPoint(QPainter* Canvas, const QPoint& P, TRendererAdjustPointTypes Kind, bool Centre,
                                Qt::BrushStyle BrushStyle) {
  if (!Canvas) return;
  Canvas->setPen(QPen(Qt::black, 1, Qt::SolidLine));
  Canvas->setBrush(QBrush(Centre ? Qt::black : Qt::white, BrushStyle));
  // The marks add up: a handle of several kinds gets its cross, square and circle on top of one
  // another, the circle being small enough to stay visible inside the square.
  if (Kind & RendererAdjustBit(raMove)) {
    Canvas->drawLine(P + QPoint(-9, 0), P + QPoint(9, 0));
    Canvas->drawLine(P + QPoint(0, 9), P + QPoint(0, -9));
  }
  if (Kind & RendererAdjustBit(raSize)) Canvas->drawRect(QRect(P + QPoint(-4, -4), P + QPoint(4, 4)));
  if (Kind & RendererAdjustBit(raRotate)) Canvas->drawEllipse(QRect(P + QPoint(-3, -3), P + QPoint(3, 3)));
}

void TRenderer::DrawAdjustPoints(QPainter* Canvas, TFigure* Figure, TCoordinateTransformator* Transformator,
                                 Qt::BrushStyle BrushStyle) {
  TModelPoint V[4];
  if (!Canvas || !Transformator || !GetTextVertices(Figure, V)) return;
  QPolygon Outline;
  for (const TModelPoint& M : V) {
    const TPoint D = Transformator->PointModelToDevice(M);
    Outline << QPoint(D.X, D.Y);
  }
  // The outline goes first, so the handles lie on top of it.
  Canvas->setPen(QPen(Qt::black, 1));
  Canvas->setBrush(Qt::NoBrush);
  Canvas->drawPolygon(Outline);
  for (int32_t i = 0; i < GetAdjustPointCount(); ++i) {
    const TPoint D = Transformator->PointModelToDevice(GetAdjustPointPos(Figure, i));
    DrawAdjustPoint(Canvas, QPoint(D.X, D.Y), GetAdjustPointKind(Figure, i), i == GetCenterPointNumder(), BrushStyle);
  }
}

double TRenderer::GetDistanceToRend(TFigure* Figure, const TModelPoint& Pos) {
  TModelPoint V[4];
  if (!GetTextVertices(Figure, V)) return kNoPosition;
  if (InsidePolygon(Pos, V)) return 0;
  double D = kNoPosition;
  // The remainder closes the outline: after V[3] comes V[0]. For a rectangle from (0,0) to (4,2),
  // the position (7,1) gives 3, the distance to the right side, while positions inside have
  // already returned 0.
  for (int i = 0; i < 4; ++i) D = std::min(D, SegmentDistance(Pos, V[i], V[(i + 1) % 4]));
  return D;
}

// Returns the number of the handle under the position, -1 for the body of a figure that may be
// moved, and -2 for nothing to grab.
int32_t TRenderer::HotAdjustPoint(TFigure* Figure, const TModelPoint& Pos, double DeltaModelPixels) {
  // A cheap rejection before the handles are tried: 0 to 7 lie on the outline, so a position
  // farther from the outline than the tolerance cannot be near one of them.
  if (GetDistanceToRend(Figure, Pos) > DeltaModelPixels) return -2;
  const TRendererAdjustPointTypes Kinds = GetFigureAdjustPointKinds(Figure);
  int32_t Result = (Kinds & RendererAdjustBit(raMove)) ? -1 : -2;
  const bool CanSize = Kinds & RendererAdjustBit(raSize), CanRotate = Kinds & RendererAdjustBit(raRotate);
  for (int32_t i = 0; i < GetAdjustPointCount(); ++i) {
    const TModelPoint P = GetAdjustPointPos(Figure, i);
    if (std::hypot(P.X - Pos.X, P.Y - Pos.Y) > DeltaModelPixels) continue;
    // The numbers in both lists follow the kinds given out by GetAdjustPointKind and have to
    // change with them. The centre, 8, is in neither, so pressing there moves the body. Where
    // handles crowd together, the lowest suitable number wins.
    if (CanSize && (i == 0 || i == 2 || i == 3 || i == 4 || i == 6 || i == 7)) return i;
    if (CanRotate && (i == 0 || i == 1 || i == 2 || i == 4 || i == 5 || i == 6)) return i;
  }
  return Result;
}

TFigure* TRenderer::GetFigureAtRendPos(const TModelPoint& Pos, double MaxShift) {
  TVectorLayer* L = Layer();
  if (!L || !FTransformator || FTransformator->ViewScale() <= 0) return nullptr;
  // The slack is in device units and is divided by the view scale to get model units: a slack of
  // 50 at scale 2 searches 25 to each side. A scale of zero or less was turned away above, as it
  // would make this division meaningless.
  const double Half = GetDrawSlack() / FTransformator->ViewScale();
  TFigureArray Near;
  L->GetFiguresAtRect(ModelRect(Pos.X - Half, Pos.Y - Half, Pos.X + Half, Pos.Y + Half), Near);
  TFigure* Best = nullptr;
  double BestDistance = 0;
  for (TFigure* F : Near) {
    const double D = GetDistanceToRend(F, Pos);
    // The layer's search only preselects; the distance to the drawn rectangle decides. MaxShift
    // itself is still accepted, and of two figures equally near, the first one found stays.
    if (D <= MaxShift && (!Best || D < BestDistance)) {
      Best = F;
      BestDistance = D;
    }
  }
  return Best;
}

namespace {
// Directions in (-pi/2, 3pi/2).
double Direction(double Dx, double Dy) {
  // A vertical direction is answered separately to avoid dividing by zero. The arctangent covers
  // only the right half plane, so pi is added on the left: (-1,0) gives pi, (0,-1) gives -pi/2.
  if (Dx == 0) return Dy >= 0 ? M_PI / 2 : -M_PI / 2;
  const double A = std::atan(Dy / Dx);
  return Dx < 0 ? A + M_PI : A;
}
}  // namespace

// Draws the frame as it would look after a drag by Dx, Dy without changing the figure. Number -1
// shifts the whole frame, while a handle number turns and scales it about the centre.
void TRenderer::MovingAdjustPointBy(QPainter* Canvas, TCoordinateTransformator* Transformator, TFigure* Figure,
                                    int32_t Number, double Dx, double Dy) {
  TModelPoint V[4];
  if (!Canvas || !Transformator || !GetTextVertices(Figure, V)) return;
  const TModelPoint C = GetCenterPos(Figure, true);
  double Scale = 1, Angle = 0;
  TRendererAdjustPointTypes Kind = 0;
  if (Number >= 0) {
    const TModelPoint P = GetAdjustPointPos(Figure, Number);
    // A handle lying on the centre has no direction, and its zero distance would be the divisor of
    // the scale.
    if (P.X == C.X && P.Y == C.Y) return;
    const TModelPoint Moved{P.X + Dx, P.Y + Dy};
    Scale = std::hypot(Moved.X - C.X, Moved.Y - C.Y) / std::hypot(P.X - C.X, P.Y - C.Y);
    // Old direction minus new one, brought into 0..2pi. Dragging a handle from (2,0) to (0,4)
    // about the origin gives scale 4/2 = 2 and angle -pi/2, that is 3pi/2; the rotation below
    // takes (2,0) to (0,2), and the scale then puts it at (0,4), under the pointer.
    Angle = Direction(P.X - C.X, P.Y - C.Y) - Direction(Moved.X - C.X, Moved.Y - C.Y);
    while (Angle < 0) Angle += 2 * M_PI;
    while (Angle >= 2 * M_PI) Angle -= 2 * M_PI;
    Kind = GetAdjustPointKind(Figure, Number);
  }
  const TRendererAdjustPointTypes Possible = GetFigureAdjustPointKinds(Figure);
  QPoint Handles[8];
  for (int32_t i = 0; i < 8; ++i) {
    TModelPoint H = GetAdjustPointPos(Figure, i);
    if (Number == -1) {
      // Each axis is released by its own kind, so a figure may be movable along one axis only.
      if (Possible & RendererAdjustBit(raDx)) H.X += Dx;
      if (Possible & RendererAdjustBit(raDy)) H.Y += Dy;
    } else {
      double X = H.X - C.X, Y = H.Y - C.Y;
      if (Kind & RendererAdjustBit(raRotate)) {
        // The new X is held in Xr because the line for Y still needs the old X.
        const double Xr = X * std::cos(Angle) + Y * std::sin(Angle);
        Y = -X * std::sin(Angle) + Y * std::cos(Angle);
        X = Xr;
      }
      if (Kind & RendererAdjustBit(raSize)) X *= Scale, Y *= Scale;
      H = {C.X + X, C.Y + Y};
    }
    const TPoint D = Transformator->PointModelToDevice(H);
    Handles[i] = QPoint(D.X, D.Y);
  }
  Canvas->save();
  // In this mode black pixels invert what is beneath them, so drawing the same frame a second time
  // with the same arguments erases it. Brushes are off to keep the interiors from being inverted
  // too. The save and restore around it bring back the mode, pen and brush.
  Canvas->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  for (int32_t i = 0; i < 8; ++i)
    DrawAdjustPoint(Canvas, Handles[i], GetAdjustPointKind(Figure, i), false, Qt::NoBrush);
  Canvas->setPen(QPen(Qt::black, 1));
  Canvas->setBrush(Qt::NoBrush);
  const QPoint Outline[4] = {Handles[0], Handles[2], Handles[4], Handles[6]};
  Canvas->drawPolygon(Outline, 4);
  Canvas->restore();
}

void TRenderer::FindCurrentFigureNumber(TFigure* Figure, const TModelPoint& Pos) {
  // Reset first, so every early return leaves member 0 selected and not the one picked for another
  // figure. GetCenterPos reads this number for multipoints.
  FCurrentFigureNumber = 0;
  TVectorLayer* L = Layer();
  if (!L || OwnerBaseType(FOwner) != kMultipointBase) return;
  std::unique_ptr<TShapeFigure> Copy;
  TShapeFigure* Shape = L->GetFigureShape(Figure, Copy);
  if (!Shape) return;
  TModelPointDynArray Points;
  Shape->GetTotalPoints(Points, nullptr, nullptr);
  double Best = kNoPosition;
  for (size_t i = 0; i < Points.size(); ++i) {
    const double D = std::hypot(Points[i].X - Pos.X, Points[i].Y - Pos.Y);
    if (D < Best) {
      Best = D;
      FCurrentFigureNumber = int32_t(i);
    }
  }
}

// --- TRenderers

TRenderers::TRenderers(TVectorLayer* ALayer, int32_t ADefID, uint8_t AShapeType)
    : FLayer(ALayer), FShapeType(AShapeType), FDefID(ADefID) {}

TRenderers::~TRenderers() = default;

TRenderer* TRenderers::Items(int32_t Index) const {
  if (Index < 0 || Index >= Count()) ThrowListIndexError(Index);
  return FRenderers[size_t(Index)].get();
}

int32_t TRenderers::IndexOf(const TRenderer* Renderer) const {
  for (size_t i = 0; i < FRenderers.size(); ++i)
    if (FRenderers[i].get() == Renderer) return int32_t(i);
  return -1;
}

void TRenderers::InsertReady(int32_t Index, std::unique_ptr<TRenderer> Renderer) {
  if (!Renderer) return;
  // The owner is set here and not left to the creator, because a renderer may arrive from another
  // list or from none. The index is clamped, not refused: 99 in a list of 3 appends at the end.
  Renderer->FOwner = this;
  Index = std::clamp(Index, 0, Count());
  FRenderers.insert(FRenderers.begin() + Index, std::move(Renderer));
}

// Takes the renderer out alive and passes ownership to the caller, whereas Delete and Remove
// destroy it. With its owner cleared it no longer has a layer or an index. A renderer that is not
// in the list gives null.
std::unique_ptr<TRenderer> TRenderers::Extract(TRenderer* Renderer) {
  const int32_t i = IndexOf(Renderer);
  if (i < 0) return nullptr;
  std::unique_ptr<TRenderer> R = std::move(FRenderers[size_t(i)]);
  FRenderers.erase(FRenderers.begin() + i);
  R->FOwner = nullptr;
  return R;
}

TRenderer* TRenderers::Insert(int32_t Index, TRendererClass RendererClass) {
  if (!RendererClass) ThrowListIndexError(Index);
  std::unique_ptr<TRenderer> R(RendererClass->Create(this));
  // The base constructor could only set the base description, so the caption of the actual class
  // is set here, as LoadFrom also does.
  R->FCaption = RendererClass->Description();
  TRenderer* Result = R.get();
  InsertReady(Index, std::move(R));
  return Result;
}

TRenderer* TRenderers::AddDefault() {
  if (RendererClassCount() == 0) ThrowListIndexError(0);
  // Class 0 is the base renderer, which StartRenderers places first.
  return Insert(0, RendererClasses(0));
}

void TRenderers::Delete(int32_t Index) {
  if (Index < 0 || Index >= Count()) ThrowListIndexError(Index);
  FRenderers.erase(FRenderers.begin() + Index);
}

void TRenderers::Remove(TRenderer* Renderer) {
  const int32_t i = IndexOf(Renderer);
  if (i >= 0) Delete(i);
}

void TRenderers::Clear() { FRenderers.clear(); }

void TRenderers::Move(int32_t FromIndex, int32_t ToIndex) {
  if (FromIndex < 0 || FromIndex >= Count()) ThrowListIndexError(FromIndex);
  // Both indices are checked before anything is taken out, so a bad target cannot cost the list a
  // renderer.
  if (ToIndex < 0 || ToIndex >= Count()) ThrowListIndexError(ToIndex);
  if (FromIndex == ToIndex) return;
  std::unique_ptr<TRenderer> R = std::move(FRenderers[size_t(FromIndex)]);
  FRenderers.erase(FRenderers.begin() + FromIndex);
  // ToIndex is the final position, counted after the removal: in A, B, C, D, moving 0 to 2 first
  // leaves B, C, D and then gives B, C, A, D.
  FRenderers.insert(FRenderers.begin() + ToIndex, std::move(R));
}

void TRenderers::SaveTo(TPropertyStream* Stream, const QString& DirName) {
  if (!DirName.isEmpty()) Stream->CreateDir(DirName);
  Stream->WriteInteger(QStringLiteral("Count"), Count(), 0);
  for (int32_t i = 0; i < Count(); ++i) {
    // One directory per renderer holds its class name, with the properties in a Data directory
    // inside. Each directory made must be closed again in reverse order, or the next renderer
    // would be written inside this one.
    Stream->CreateDir(QStringLiteral("Renderer_%1").arg(i));
    Stream->WriteString(QStringLiteral("ClassName"), FRenderers[size_t(i)]->ClassName(), QString());
    Stream->CreateDir(QStringLiteral("Data"));
    FRenderers[size_t(i)]->SaveTo(Stream);
    Stream->Close();
    Stream->Close();
  }
  if (!DirName.isEmpty()) Stream->Close();
}

void TRenderers::LoadFrom(TPropertyStream* Stream, const QString& DirName) {
  // The old renderers go before reading starts, so a failed load does not bring them back.
  Clear();
  if (DirName.isEmpty() || Stream->OpenDir(DirName)) {
    const int32_t N = Stream->ReadInteger(QStringLiteral("Count"), 0);
    // A damaged count may be huge: only directories that exist are read.
    const int32_t Limit = std::min(N, Stream->Count());
    for (int32_t i = 0; i < Limit; ++i) {
      if (!Stream->OpenDir(QStringLiteral("Renderer_%1").arg(i))) continue;
      try {
        // A class name that is not registered skips that renderer only: of three saved with the
        // middle one unknown, two are loaded and the last moves up to index 1.
        if (TRendererClass C = FindRendererClass(Stream->ReadString(QStringLiteral("ClassName"), QString()))) {
          std::unique_ptr<TRenderer> R(C->Create(this));
          R->FCaption = C->Description();
          if (Stream->OpenDir(QStringLiteral("Data"))) {
            try {
              R->LoadFrom(Stream);
            } catch (...) {
              // Each level closes the directory it opened before passing the error on, so the
              // stream is left at the level where the caller had it.
              Stream->Close();
              throw;
            }
            Stream->Close();
          }
          // Added only once its properties are read, so a renderer that fails halfway is freed and
          // never appears in the list.
          InsertReady(Count(), std::move(R));
        }
      } catch (...) {
        Stream->Close();
        if (!DirName.isEmpty()) Stream->Close();
        throw;
      }
      Stream->Close();
    }
    if (!DirName.isEmpty()) Stream->Close();
  }
  // A load that returns normally never leaves the list empty, even if the directory is absent or
  // no class was recognised.
  if (Count() == 0) AddDefault();
}

TRendererCheckBoxState TRenderers::GetVisibleState(bool RenderersVisible) {
  if (!RenderersVisible || FRenderers.empty()) return rcbUnchecked;
  bool Checked = false, Unchecked = false;
  for (const auto& R : FRenderers) {
    switch (R->GetVisibleState()) {
      // One partly visible renderer settles the answer for the whole list, so the rest need no
      // look.
      case rcbGrayed: return rcbGrayed;
      case rcbChecked: Checked = true; break;
      default: Unchecked = true; break;
    }
  }
  // A mixture of shown and hidden renderers is grayed as well; an empty list or a hidden group was
  // already reported as unchecked.
  if (Checked && Unchecked) return rcbGrayed;
  return Checked ? rcbChecked : rcbUnchecked;
}

// --- Registries

void RegisterRendererClass(TRendererClass RendererClass) {
  if (!RendererClass) return;
  auto& L = ClassList();
  // Registering twice changes nothing, so a class keeps the position of its first registration.
  if (std::find(L.begin(), L.end(), RendererClass) == L.end()) L.push_back(RendererClass);
}

void UnregisterRendererClass(TRendererClass RendererClass) {
  auto& L = ClassList();
  L.erase(std::remove(L.begin(), L.end(), RendererClass), L.end());
}

int32_t RendererClassCount() { return int32_t(ClassList().size()); }

TRendererClass RendererClasses(int32_t Index) {
  if (Index < 0 || Index >= RendererClassCount()) ThrowListIndexError(Index);
  return ClassList()[size_t(Index)];
}

TRendererClass FindRendererClass(const QString& Name) {
  // Letter case is ignored, so names differing only in case count as the same, and the one
  // registered first is found.
  for (TRendererClass C : ClassList())
    if (QString::fromLatin1(C->Name).compare(Name, Qt::CaseInsensitive) == 0) return C;
  return nullptr;
}

void RegisterRendererEditor(TRendererClass RendererClass, TRendererEditor Editor) {
  if (!RendererClass) return;
  // The previous entry is removed first, so a class has at most one editor and a later
  // registration replaces an earlier one.
  UnregisterRendererEditor(RendererClass);
  EditorList().emplace_back(RendererClass, std::move(Editor));
}

void UnregisterRendererEditor(TRendererClass RendererClass) {
  auto& L = EditorList();
  L.erase(std::remove_if(L.begin(), L.end(), [RendererClass](const auto& E) { return E.first == RendererClass; }),
          L.end());
}

int32_t RendererLegendPropertyId() {
  // The id is drawn once, on the first call, and stays the same afterwards, so rows built at
  // different times can be recognised by it.
  static const int32_t Id = NewPropertyId();
  return Id;
}

int32_t RendererLegendPicturePropertyId() {
  static const int32_t Id = NewPropertyId();
  return Id;
}

void StartRenderers() {
  // Called for their effect alone: both ids are drawn at startup, in this order, and not whenever
  // a legend first happens to be built.
  RendererLegendPropertyId();
  RendererLegendPicturePropertyId();
  // The base class first: it is the default of every new renderer list.
  auto& L = ClassList();
  // Removing it before inserting keeps the base class in the list exactly once and at index 0,
  // even if it or other classes were registered earlier.
  L.erase(std::remove(L.begin(), L.end(), &TRenderer::ClassInfo), L.end());
  L.insert(L.begin(), &TRenderer::ClassInfo);
}
void StopRenderers() {
  // Only the base class is taken out here; other classes remain until they are unregistered
  // themselves, while the editors are dropped all at once.
  UnregisterRendererClass(&TRenderer::ClassInfo);
  EditorList().clear();
}

void RegisterRendererProcedures() {
  RegisterInitProcedure(&StartRenderers, 0);
  RegisterDoneProcedure(&StopRenderers, 0);
}

}  // namespace tavex
