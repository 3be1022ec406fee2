/*
 * Opens a DXF file, measures it and paints it, or a window of it, through a QPainter. TDwgDrawing
 * owns a TDrawingViewerDocument, which owns the parsed database and holds the transformation
 * between calls, so the rectangle overload of Draw renders with whichever one was set last.
 * Loading parses, measures and only then marks the drawing loaded. The transformator overloads set
 * the transformation, refresh the bounds and hand the resulting rectangle on. Streams and copies
 * carry a file name and layer states, so they need the file itself again.
 */
#include "framework/drawings/dwg_drawing.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <limits>

#include "core/log/log.h"
#include "core/startup/startup.h"
#include "framework/coordinates/transformator.h"
#include "framework/drawings/dwg_model.h"
#include "framework/drawings/dwg_output.h"
#include "framework/drawings/dxf_reader.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {

TFileType DrawingFileType = -1;

namespace {

// Xmin above Xmax marks an empty box. The first point taken in by min and max replaces both ends:
// min(1.7e308, 5) and max(-1.7e308, 5) both give 5.
TModelRect EmptyBounds() {
  TModelRect r;
  r.Xmin = r.Ymin = 1.7e308;
  r.Xmax = r.Ymax = -1.7e308;
  return r;
}

}  // namespace

// The viewer's side of one open drawing: what the viewer library kept
// behind its handle (layer switches, the transformation, the render target).
class TDrawingViewerDocument {
 public:
  // Measures the drawing once: a drawing of many nested inserts takes the
  // whole limit of work to measure, and it is drawn again at every zoom.
  // Progress: the opening's, called while measuring (it may cancel).
  TDrawingViewerDocument(std::unique_ptr<TDwgDatabase> Db,
                         const std::function<void(TDrawingWork& Work)>& Progress)
      : FDb(std::move(Db)) {
    // Extents and Render use the transformation even if SetTransform was never called; with the
    // identity, Extents gives the raw box.
    AffineIdentity(FTransform);
    TDrawingWork work;
    work.OnProgress = Progress;
    FRawExtent = DrawingExtent(*FDb, &work);
    // The work ends with the constructor, so its outcome is kept in fields.
    FExtentMessage = work.ExtentMessage();
    FCancelled = work.Cancelled();
  }
  bool Cancelled() const { return FCancelled; }
  // Empty when the whole drawing was measured.
  const QString& ExtentMessage() const { return FExtentMessage; }
  int32_t LayerCount() const { return int32_t(FDb->Layers().size()); }
  bool LayerState(int32_t Index) const {
    return Index >= 0 && Index < LayerCount() && FDb->LayerState(FDb->Layers()[Index]);
  }
  void SetLayerState(int32_t Index, bool Value) {
    if (Index >= 0 && Index < LayerCount()) FDb->SetLayerState(FDb->Layers()[Index], Value);
  }
  void SetTransform(const TAffineMatrix& M) { FTransform = M; }
  // The extents after the transformation.
  TModelRect Extents() const {
    const TModelRect& raw = FRawExtent;
    // An empty box must stay empty: its corners sent through the loop would come out as a valid
    // box from -1.7e308 to 1.7e308.
    if (raw.Xmin > raw.Xmax) return raw;
    TModelRect r = EmptyBounds();
    // A turn can make any corner the extreme one. The unit square turned by 45° spans X from
    // -0.707 to 0.707, yet (0,0) and (1,1) alone both land on X = 0.
    for (const TModelPoint& c : {TModelPoint{raw.Xmin, raw.Ymin}, TModelPoint{raw.Xmax, raw.Ymin},
                                 TModelPoint{raw.Xmax, raw.Ymax}, TModelPoint{raw.Xmin, raw.Ymax}}) {
      const TModelPoint t = AffineTransformModelPoint(FTransform, c);
      r.Xmin = std::min(r.Xmin, t.X);
      r.Ymin = std::min(r.Ymin, t.Y);
      r.Xmax = std::max(r.Xmax, t.X);
      r.Ymax = std::max(r.Ymax, t.Y);
    }
    return r;
  }
  void Render(QPainter& P, const TRect& Device, const TModelRect& Window, TColor Background, TDrawingWork* Work) const {
    // Widened to double before subtracting, so integer edges far apart cannot overflow.
    const QRectF device(Device.Left, Device.Top, double(Device.Right) - Device.Left, double(Device.Bottom) - Device.Top);
    // 0x1FFFFFFF, the default background, means no fill: what the painter already holds shows
    // through. Other values keep red in the low byte, so 0x336699 fills with red 0x99, green 0x66,
    // blue 0x33.
    if (Background != 0x1FFFFFFF)
      P.fillRect(device, QColor(Background & 0xFF, (Background >> 8) & 0xFF, (Background >> 16) & 0xFF));
    RenderDrawingWindow(*FDb, P, device, Window, &FTransform, Work);
  }

 private:
  std::unique_ptr<TDwgDatabase> FDb;
  TAffineMatrix FTransform;
  // Before the transformation; Extents derives from it at each call, and switching layers does not
  // change it.
  TModelRect FRawExtent;
  QString FExtentMessage;
  bool FCancelled = false;
};

TDwgDrawing::TDwgDrawing() : FBounds(EmptyBounds()) {}

std::unique_ptr<TDwgDrawing> TDwgDrawing::CreateNewFile(const QString&) { return std::make_unique<TDwgDrawing>(); }

// The result is never null: when loading returns false the drawing comes back empty, so callers
// check FileLoaded. Exceptions pass through.
std::unique_ptr<TDwgDrawing> TDwgDrawing::CreateFromFile(const QString& AFileName, TDrawingWork* Work) {
  auto d = std::make_unique<TDwgDrawing>();
  d->LoadFromFile(AFileName, Work);
  return d;
}

std::unique_ptr<TDwgDrawing> TDwgDrawing::CreateFromStream(QIODevice& S) {
  auto d = std::make_unique<TDwgDrawing>();
  d->LoadRecordFromStream(S);
  return d;
}

std::unique_ptr<TDwgDrawing> TDwgDrawing::CreateCopy(const TDwgDrawing& ADrawing) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  ADrawing.SaveRecordToStream(buffer);
  // Writing left the position at the end of the record.
  buffer.seek(0);
  return CreateFromStream(buffer);
}

TDwgDrawing::~TDwgDrawing() { Clear(); }

bool TDwgDrawing::LoadFromFile(const QString& AFileName, TDrawingWork* Work) {
  try {
    FFileLoaded = false;
    // Done before anything can fail, so a failed load does not leave the previous drawing open.
    Clear();
    QFile file(AFileName);
    // Judged by content, not extension, and peek consumes nothing. A file that cannot be opened
    // falls through to ReadDxfFile.
    if (file.open(QIODevice::ReadOnly) && IsDwgData(file.peek(6))) {
      LogMessage(QStringLiteral("Файлы DWG не открываются, только DXF: %1").arg(AFileName), lpMain);
      return false;
    }
    file.close();
    // Reading counts bytes, not drawing work: no limit but the file's size.
    TDrawingWork reading(std::numeric_limits<int64_t>::max());
    if (Work) reading.OnProgress = Work->OnProgress;
    std::unique_ptr<TDwgDatabase> db = ReadDxfFile(AFileName, &reading);
    // Reading has its own counter, so a cancel is carried over to the caller's Work by hand;
    // otherwise the caller could not tell it from a failure.
    if (Work && reading.Cancelled()) Work->Cancel();
    if (!db) return false;
    FDwg = std::make_unique<TDrawingViewerDocument>(std::move(db), Work ? Work->OnProgress : nullptr);
    if (FDwg->Cancelled()) {
      FDwg.reset();
      if (Work) Work->Cancel();
      return false;
    }
    // Set only once reading and measuring are both through; Draw and the return value rely on it.
    FFileLoaded = true;
    FFileName = AFileName;
    FBounds = FDwg->Extents();
    if (!FDwg->ExtentMessage().isEmpty())
      LogMessage(QStringLiteral("%1: %2").arg(AFileName, FDwg->ExtentMessage()), lpMain);
    // DXF files carry neither title nor comments.
    FTitle.clear();
    FComments.clear();
  } catch (const EDwgError& e) {
    throw Exception(QStringLiteral("Ошибка загрузки файла чертежа DWG/DXF: %1").arg(e.Message()));
  } catch (...) {
    throw Exception(QStringLiteral("Ошибка загрузки файла чертежа DWG/DXF"));
  }
  return FFileLoaded;
}

void TDwgDrawing::Clear() {
  FFileName.clear();
  // Lets the next file log its own partial drawing once.
  FIncompleteLogged = false;
  FFileLoaded = false;
  FDwg.reset();
}

int32_t TDwgDrawing::LayerCount() const { return FDwg ? FDwg->LayerCount() : 0; }
bool TDwgDrawing::GetLayerState(int32_t Index) const { return FDwg && FDwg->LayerState(Index); }
void TDwgDrawing::SetLayerState(int32_t Index, bool State) {
  if (FDwg) FDwg->SetLayerState(Index, State);
}

// States go by position, not by layer name: three layers on, off, on give the name, 3, then the
// bytes 1, 0, 1.
void TDwgDrawing::SaveRecordToStream(QIODevice& S) const {
  StreamWriteString(S, FFileName);
  const int32_t count = LayerCount();
  StreamWriteInteger(S, count);
  for (int32_t i = 0; i < count; ++i) {
    const char state = GetLayerState(i) ? 1 : 0;
    S.write(&state, 1);
  }
}

void TDwgDrawing::LoadRecordFromStream(QIODevice& S) {
  // Must come first, as the layers exist only once the file is open. If it does not open,
  // LayerCount is 0 and no state is read.
  LoadFromFile(StreamReadString(S));
  const int32_t stored = StreamReadInteger(S);
  // With 5 stored and 3 layers, 3 are applied; with 2 stored, the third layer keeps the state the
  // file gave it. A negative count applies none.
  const int32_t count = std::min(stored, LayerCount());
  for (int32_t i = 0; i < count; ++i) {
    char state = 0;
    if (S.read(&state, 1) != 1) break;
    SetLayerState(i, state != 0);
  }
}

void TDwgDrawing::Draw(QPainter* DC, const TModelRect& ModelRect, const TRect& CanvasRect, TDrawingWork* Work) {
  if (!FFileLoaded || !FDwg || !DC) return;
  TDrawingWork own;
  // ModelRect is in transformed coordinates, the same as Bounds.
  FDwg->Render(*DC, CanvasRect, ModelRect, FBackground, Work ? Work : &own);
  // Drawn in part for a caller that shows no message: the log says so, once
  // a drawing, not at every zoom.
  if (!Work && !own.Going() && !FIncompleteLogged) {
    FIncompleteLogged = true;
    LogMessage(QStringLiteral("%1: %2").arg(FFileName, own.Message()), lpMain);
  }
}

void TDwgDrawing::Draw(QPainter* DC, TCoordinateTransformator* Transformator, TDrawingWork* Work) {
  TAffineMatrix identity;
  AffineIdentity(identity);
  Draw(DC, Transformator, identity, Work);
}

void TDwgDrawing::Draw(QPainter* DC, TCoordinateTransformator* Transformator, const TAffineMatrix& Affines,
                       TDrawingWork* Work) {
  if (!FFileLoaded || !FDwg || !Transformator) return;
  // Before Extents, which applies it.
  FDwg->SetTransform(Affines);
  FBounds = FDwg->Extents();
  // Keeps the huge values of an empty box away from the conversion to device points.
  if (FBounds.Xmin > FBounds.Xmax) return;
  const TPoint p1 = Transformator->PointModelToDevice(TModelPoint{FBounds.Xmin, FBounds.Ymin});
  const TPoint p2 = Transformator->PointModelToDevice(TModelPoint{FBounds.Xmax, FBounds.Ymax});
  // Device Y grows downwards, so the model's Ymax gives the top: p1 (10, 90) and p2 (60, 20) make
  // left 10, top 20, right 60, bottom 90.
  const TRect device{std::min(p1.X, p2.X), p2.Y, std::max(p1.X, p2.X), p1.Y};
  Draw(DC, FBounds, device, Work);
}

// --- Creator

std::unique_ptr<TObject> TDwgDrawingCreator::CreateFromFile(const QString& FileName, const QString&) {
  return TDwgDrawing::CreateFromFile(FileName);
}
std::unique_ptr<TObject> TDwgDrawingCreator::CreateFromStream(QIODevice& Stream, const QString&) {
  return TDwgDrawing::CreateFromStream(Stream);
}
std::unique_ptr<TObject> TDwgDrawingCreator::CreateNewFile(const QString& FileName, const QVariant&) {
  return TDwgDrawing::CreateNewFile(FileName);
}
std::unique_ptr<TObject> TDwgDrawingCreator::CreateInMemory(const QVariant&) { return std::make_unique<TDwgDrawing>(); }
std::unique_ptr<TObject> TDwgDrawingCreator::CreateCopy(TObject* Data, const QString&) {
  auto* source = dynamic_cast<TDwgDrawing*>(Data);
  // A null Data fails the cast too and ends here.
  if (!source) throw Exception(QStringLiteral("Invalid class typecast"));
  return TDwgDrawing::CreateCopy(*source);
}

void RegisterDrawingFileType() {
  DrawingFileType = FileManager().RegisterFileType(
      std::make_shared<TDwgDrawingCreator>(), QStringLiteral("Файл AutoCAD DWG/DXF"),
      QStringLiteral("Файлы AutoCAD DWG/DXF"), QStringLiteral("Выбор файла AutoCAD DWG/DXF"), QStringLiteral("Drawing"),
      QStringLiteral(".dwg"));
}

// Only queues the registration; DrawingFileType stays -1 until the queued procedure runs.
void RegisterDrawingProcedures() { RegisterInitProcedure(&RegisterDrawingFileType, 0); }

}  // namespace tavex
