/*
 * Turns QPainter calls into EMF records through libUEMF, and an EMF into a WMF. QPainter drives
 * the engine in order: begin opens a temporary file and writes the header, updateState keeps the
 * transform, pen and brush and records the clip, the drawing methods apply that state and append
 * records, and end finishes the file and loads its bytes. The recorder has nothing to deliver
 * before end has run. EmfToWmf walks the finished records in sequence, rewrites those it has a
 * counterpart for and maps object indexes from one table to the other.
 */
#include "controls/drawing/metafile_writer.h"

extern "C" {
#include <uemf.h>
#include <uemf_utf.h>
#include <uwmf.h>
}

#include <QFile>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTemporaryFile>
#include <QTextItem>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "controls/drawing/metafile.h"
#include "platform/system/ansi_codec.h"

namespace tavex {

namespace {

// Rounds to the nearest whole number and pins it to the 16-bit range, so a distant point sticks at
// the edge instead of wrapping round: 40000.4 becomes 32767.
int16_t Clamp16(double V) { return int16_t(std::clamp(std::lround(V), -32768L, 32767L)); }
int32_t Clamp32(double V) { return int32_t(std::clamp(V, -2.0e9, 2.0e9)); }

// A metafile colour has no alpha, so a translucent colour is recorded at full strength.
U_COLORREF Colour(const QColor& C) { return colorref_set(uint8_t(C.red()), uint8_t(C.green()), uint8_t(C.blue())); }

// Rounds outwards so that the rectangle covers the whole shape: 10.2 to 19.5 becomes 10 to 20.
U_RECTL Bounds(const QRectF& R) {
  return rectl_set(point32_set(Clamp32(std::floor(R.left())), Clamp32(std::floor(R.top()))),
                   point32_set(Clamp32(std::ceil(R.right())), Clamp32(std::ceil(R.bottom()))));
}

// The UTF-16 text of a string, as libUEMF takes it (freed by the caller).
std::vector<uint16_t> Utf16(const QString& S) {
  std::vector<uint16_t> r(S.utf16(), S.utf16() + S.size());
  r.push_back(0);
  return r;
}

}  // namespace

// Records one QPainter session at a time. AllFeatures keeps QPainter from emulating things, so
// shapes arrive in logical coordinates and the drawing methods have to apply FTransform
// themselves. The track and handle table belong to this object from begin until end or Free.
class TEmfPaintEngine : public QPaintEngine {
 public:
  TEmfPaintEngine(const QSize& Size, double Dpi, const QString& Description)
      : QPaintEngine(QPaintEngine::AllFeatures), FSize(Size), FDpi(Dpi), FDescription(Description) {}

  ~TEmfPaintEngine() override { Free(); }

  bool begin(QPaintDevice*) override {
    // Drops what a session that never reached end may have left, since both pointers are about to
    // be overwritten.
    Free();
    FFile = std::make_unique<QTemporaryFile>();
    if (!FFile->open()) return false;
    const QByteArray name = QFile::encodeName(FFile->fileName());
    if (emf_start(name.constData(), 1 << 16, 1 << 16, &FTrack) != 0) return false;
    if (htable_create(128, 128, &FHandles) != 0) return false;
    // Millimetres per pixel. At 96 dpi this is 0.2646, so a 200 by 150 picture gets a frame of
    // 5292 by 3969 hundredths of a millimetre and a reference device of 3780 pixels per metre. The
    // bounds are inclusive, hence 199 and 149.
    const double mm = 25.4 / FDpi;
    const U_RECTL bounds = rectl_set(point32_set(0, 0), point32_set(FSize.width() - 1, FSize.height() - 1));
    const U_RECTL frame = rectl_set(point32_set(0, 0), point32_set(Clamp32(std::round(FSize.width() * mm * 100)),
                                                                   Clamp32(std::round(FSize.height() * mm * 100))));
    // The reference device: a metre square at the picture's resolution, so
    // its whole millimetres give the pixels per millimetre to 1/10000.
    const int32_t deviceMm = 1000;
    const int32_t devicePixels = Clamp32(std::round(deviceMm / mm));
    std::vector<uint16_t> description = Utf16(FDescription);
    description.push_back(0);  // the description ends with two zeros
    Append(U_EMRHEADER_set(bounds, frame, nullptr, U_CBSTR(description.size()), description.data(),
                           sizel_set(devicePixels, devicePixels), sizel_set(deviceMm, deviceMm), 0));
    Append(U_EMRSETMAPMODE_set(U_MM_TEXT));
    Append(U_EMRSETBKMODE_set(U_TRANSPARENT));
    // Saves the state without a clip. updateState returns to it before a new clip and saves it
    // again, and end restores it last, so the depth stays at one. What must outlast a clip change
    // has to be recorded before this line, as the map and background modes are; fill mode, text
    // colour and alignment are written anew with each shape or text.
    Append(U_EMRSAVEDC_set());
    // The result stays empty until end succeeds, which is how Bytes recognises a picture that is
    // not ready.
    FBytes.clear();
    return true;
  }

  bool end() override {
    if (!FTrack) return false;
    Append(U_EMRRESTOREDC_set(-1));
    Append(U_EMREOF_set(0, nullptr, FTrack));
    // The records have been gathered in memory; emf_finish completes the header and writes the
    // file. It is given the handle table too, so both structures are freed only afterwards.
    const bool ok = emf_finish(FTrack, FHandles) == 0;
    emf_free(&FTrack);
    htable_free(&FHandles);
    FTrack = nullptr;
    FHandles = nullptr;
    if (ok && FFile) {
      // Read back before FFile is reset, because that deletes the file.
      QFile file(FFile->fileName());
      if (file.open(QIODevice::ReadOnly)) FBytes = file.readAll();
    }
    FFile.reset();
    return ok;
  }

  void updateState(const QPaintEngineState& State) override {
    const QPaintEngine::DirtyFlags flags = State.state();
    // The transform is taken over first because the clip below is mapped with it when both change
    // in one call.
    if (flags & DirtyTransform) FTransform = State.transform();
    if (flags & DirtyPen) FPen = State.pen();
    if (flags & DirtyBrush) FBrush = State.brush();
    if (flags & DirtyFont) FFont = State.font();
    if (flags & (DirtyClipRegion | DirtyClipPath | DirtyClipEnabled)) {
      // One clip at a time: the saved state without clip, then the new
      // clip's bounds in device pixels.
      Append(U_EMRRESTOREDC_set(-1));
      Append(U_EMRSAVEDC_set());
      if (State.isClipEnabled() && State.clipOperation() != Qt::NoClip) {
        QRectF clip;
        if (flags & DirtyClipPath)
          clip = State.clipPath().boundingRect();
        else
          clip = State.clipRegion().boundingRect();
        clip = FTransform.mapRect(clip);
        Append(U_EMRINTERSECTCLIPRECT_set(Bounds(clip)));
      }
    }
  }

  void drawPath(const QPainterPath& Path) override {
    // The fill goes first so that the outline lies on top of it. Rectangles and ellipses arrive
    // here or in drawPolygon through QPaintEngine's default implementations.
    if (FBrush.style() != Qt::NoBrush) Fill(Path);
    if (FPen.style() != Qt::NoPen) Stroke(Path);
  }

  void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode Mode) override {
    QPainterPath path;
    if (Count <= 0) return;
    path.moveTo(Points[0]);
    for (int i = 1; i < Count; ++i) path.lineTo(Points[i]);
    // An open line has no inside, so the brush is ignored, and the path stays unclosed so that no
    // edge joins the last point to the first.
    if (Mode == PolylineMode) {
      if (FPen.style() != Qt::NoPen) Stroke(path);
      return;
    }
    path.closeSubpath();
    path.setFillRule(Mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    drawPath(path);
  }

  void drawPixmap(const QRectF& R, const QPixmap& Pixmap, const QRectF& Source) override {
    drawImage(R, Pixmap.toImage(), Source, Qt::AutoColor);
  }

  void drawImage(const QRectF& R, const QImage& Image, const QRectF& Source, Qt::ImageConversionFlags) override {
    QImage part = Image.copy(Source.toAlignedRect()).convertToFormat(QImage::Format_ARGB32);
    QRectF target = FTransform.mapRect(R);
    if (!FTransform.isIdentity() && FTransform.type() > QTransform::TxScale) {
      // Turned or sheared: the picture is turned here, into its bounds.
      const QTransform linear(FTransform.m11(), FTransform.m12(), FTransform.m21(), FTransform.m22(), 0, 0);
      part = part.scaled(R.size().toSize().expandedTo(QSize(1, 1))).transformed(linear, Qt::SmoothTransformation)
                 .convertToFormat(QImage::Format_ARGB32);
    }
    if (part.isNull() || target.isEmpty()) return;
    // Transparent pixels over white: the record has no alpha.
    QImage opaque(part.size(), QImage::Format_ARGB32);
    opaque.fill(Qt::white);
    {
      QPainter p(&opaque);
      p.drawImage(0, 0, part);
    }
    const int w = opaque.width(), h = opaque.height();
    // Four bytes per pixel also meet the DIB rule that rows end on a 32-bit boundary, so no
    // padding is needed. A positive height means bottom-up storage: in a 20 by 20 picture, row 0
    // goes to offset 19 * 80 = 1520.
    const uint32_t rowBytes = uint32_t(w) * 4;
    std::vector<char> pixels(size_t(rowBytes) * size_t(h));
    for (int y = 0; y < h; ++y)  // bottom-up rows
      std::memcpy(pixels.data() + size_t(h - 1 - y) * rowBytes, opaque.constScanLine(y), rowBytes);
    const U_BITMAPINFOHEADER header = bitmapinfoheader_set(w, h, 1, 32, U_BI_RGB, uint32_t(pixels.size()), 0, 0, 0, 0);
    PU_BITMAPINFO info = bitmapinfo_set(header, nullptr);
    Append(U_EMRSTRETCHDIBITS_set(Bounds(target), point32_set(Clamp32(target.left()), Clamp32(target.top())),
                                  point32_set(Clamp32(target.width()), Clamp32(target.height())),
                                  point32_set(0, 0), point32_set(w, h), U_DIB_RGB_COLORS, U_SRCCOPY, info,
                                  uint32_t(pixels.size()), pixels.data()));
    std::free(info);
  }

  void drawTextItem(const QPointF& P, const QTextItem& Item) override {
    const QString text = Item.text();
    if (text.isEmpty()) return;
    const QFont font = Item.font();
    const double scale = std::sqrt(std::abs(FTransform.determinant()));
    const double angle = std::atan2(FTransform.m12(), FTransform.m11()) * 180 / M_PI;
    // pixelSize is -1 for a font set in points, and then the size is converted at the device's
    // resolution: 12 pt at 96 dpi is 16 pixels.
    const double pixels = (font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * FDpi / 72) * scale;
    std::vector<uint16_t> face = Utf16(font.family().left(U_LF_FACESIZE - 1));
    // A negative height asks for the em height instead of the cell height, and at least 1 is kept
    // because 0 would mean a default size. Escapement counts tenths of a degree counterclockwise,
    // while Qt's angle runs clockwise with y down, so 20 degrees becomes -200.
    const U_LOGFONT lf = logfont_set(-std::max(1, int(std::lround(pixels))), 0, Clamp32(-angle * 10),
                                     Clamp32(-angle * 10), font.bold() ? 700 : U_FW_NORMAL, font.italic() ? 1 : 0,
                                     font.underline() ? 1 : 0, font.strikeOut() ? 1 : 0, U_DEFAULT_CHARSET,
                                     U_OUT_DEFAULT_PRECIS, 0, 0, 0, face.data());
    uint32_t fontHandle = 0;
    Append(extcreatefontindirectw_set(&fontHandle, FHandles, reinterpret_cast<const char*>(&lf), nullptr));
    Append(selectobject_set(fontHandle, FHandles));
    Append(U_EMRSETTEXTCOLOR_set(Colour(FPen.color())));
    // P is the start of the baseline, so the alignment must say so; with the default one the text
    // would hang below the point.
    Append(U_EMRSETTEXTALIGN_set(U_TA_BASELINE));
    const QPointF origin = FTransform.map(P);
    // Measured at the recorded size, not the logical one, because the advances are in device
    // pixels. Each UTF-16 unit gets its own whole-pixel advance, held at 0 or more because the
    // record stores them unsigned.
    QFont measured = font;
    measured.setPixelSize(std::max(1, int(std::lround(pixels))));
    const QFontMetricsF metrics(measured);
    std::vector<uint32_t> dx;
    for (QChar c : text) dx.push_back(uint32_t(std::max(0.0, std::round(metrics.horizontalAdvance(c)))));
    std::vector<uint16_t> chars(text.utf16(), text.utf16() + text.size());
    const QRectF box(origin.x(), origin.y() - metrics.ascent(), metrics.horizontalAdvance(text), metrics.height());
    char* emrtext = emrtext_set(point32_set(Clamp32(origin.x()), Clamp32(origin.y())), U_NUM_STR(chars.size()), 2,
                                chars.data(), U_ETO_NONE, rectl_set(point32_set(0, 0), point32_set(-1, -1)), dx.data());
    Append(U_EMREXTTEXTOUTW_set(Bounds(box), U_GM_COMPATIBLE, 1.0f, 1.0f, reinterpret_cast<PU_EMRTEXT>(emrtext)));
    std::free(emrtext);
    Append(deleteobject_set(&fontHandle, FHandles));
  }

  Type type() const override { return QPaintEngine::User; }
  const QByteArray& Result() const { return FBytes; }

 private:
  // Takes over Record: the last argument makes emf_append free it once stored. A null record,
  // which the builders return when they fail, is dropped.
  void Append(char* Record) {
    if (Record && FTrack) emf_append(reinterpret_cast<U_ENHMETARECORD*>(Record), FTrack, 1);
  }

  void Free() {
    if (FTrack) emf_free(&FTrack);
    if (FHandles) htable_free(&FHandles);
    FTrack = nullptr;
    FHandles = nullptr;
  }

  // Runs Draw with a temporary pen and brush selected. The create calls put the new table indexes
  // into pen and brush, which the selections then use. As both objects are deleted right after,
  // their indexes are free again for the next shape.
  template <class F>
  void WithObjects(const U_LOGPEN& Pen, const U_LOGBRUSH& Brush, F Draw) {
    uint32_t pen = 0, brush = 0;
    Append(createpen_set(&pen, FHandles, Pen));
    Append(createbrushindirect_set(&brush, FHandles, Brush));
    Append(selectobject_set(pen, FHandles));
    Append(selectobject_set(brush, FHandles));
    Draw();
    // Stock objects back in before deleting ours.
    Append(selectobject_set(U_NULL_PEN, FHandles));
    Append(selectobject_set(U_NULL_BRUSH, FHandles));
    Append(deleteobject_set(&pen, FHandles));
    Append(deleteobject_set(&brush, FHandles));
  }

  void Fill(const QPainterPath& Path) {
    // toFillPolygons applies the transform, flattens curves and groups subpaths that overlap, so a
    // hole stays with its outline. All polygons go into one record with a point count for each,
    // and the fill mode decides what counts as inside.
    const QList<QPolygonF> polygons = Path.toFillPolygons(FTransform);
    std::vector<U_POINT16> points;
    std::vector<uint32_t> counts;
    QRectF bounds;
    for (const QPolygonF& poly : polygons) {
      if (poly.size() < 3) continue;
      counts.push_back(uint32_t(poly.size()));
      for (const QPointF& p : poly) points.push_back(point16_set(Clamp16(p.x()), Clamp16(p.y())));
      bounds |= poly.boundingRect();
    }
    if (counts.empty()) return;
    Append(U_EMRSETPOLYFILLMODE_set(Path.fillRule() == Qt::WindingFill ? U_WINDING : U_ALTERNATE));
    WithObjects(logpen_set(U_PS_NULL, point_set(0, 0), Colour(Qt::black)),
                logbrush_set(U_BS_SOLID, Colour(FBrush.color()), 0), [&] {
                  Append(U_EMRPOLYPOLYGON16_set(Bounds(bounds), uint32_t(counts.size()), counts.data(),
                                                uint32_t(points.size()), points.data()));
                });
  }

  void Stroke(const QPainterPath& Path) {
    // The root of the determinant is the mean scale, which rotation leaves alone. A width of 3
    // under scale(1.5, 1.5) gives 3 * sqrt(2.25) = 4.5, rounded to 5. A cosmetic pen keeps its
    // width, and the minimum of 1 covers width 0.
    const double scale = FPen.isCosmetic() ? 1 : std::sqrt(std::abs(FTransform.determinant()));
    const int32_t width = std::max(1, int32_t(std::lround(FPen.widthF() * scale)));
    // Subpaths stay apart here, since joining them would draw lines between separate pieces. A
    // subpath of a single point is skipped below.
    const QList<QPolygonF> lines = Path.toSubpathPolygons(FTransform);
    WithObjects(logpen_set(U_PS_SOLID, point_set(width, 0), Colour(FPen.color())),
                logbrush_set(U_BS_NULL, Colour(Qt::black), 0), [&] {
                  for (const QPolygonF& line : lines) {
                    if (line.size() < 2) continue;
                    std::vector<U_POINT16> points;
                    for (const QPointF& p : line) points.push_back(point16_set(Clamp16(p.x()), Clamp16(p.y())));
                    Append(U_EMRPOLYLINE16_set(Bounds(line.boundingRect()), uint32_t(points.size()), points.data()));
                  }
                });
  }

  QSize FSize;
  double FDpi;
  QString FDescription;
  std::unique_ptr<QTemporaryFile> FFile;
  EMFTRACK* FTrack = nullptr;
  EMFHANDLES* FHandles = nullptr;
  // The painter's state as updateState last received it; the drawing methods read these copies and
  // not the painter.
  QTransform FTransform;
  QPen FPen;
  QBrush FBrush;
  QFont FFont;
  QByteArray FBytes;
};

// Member order matters: the engine is built from FSize and FDpi after both have been corrected to
// at least 1 by 1 pixel and a positive resolution. NaN fails the comparison too and becomes 96.
TEmfRecorder::TEmfRecorder(const QSize& Size, double Dpi, const QString& Description)
    : FSize(Size.expandedTo(QSize(1, 1))), FDpi(Dpi > 0 ? Dpi : 96),
      FEngine(std::make_unique<TEmfPaintEngine>(FSize, FDpi, Description)) {}

// Defined here because unique_ptr needs the complete engine type to destroy it, and the header
// only declares that type.
TEmfRecorder::~TEmfRecorder() = default;

QPaintEngine* TEmfRecorder::paintEngine() const { return FEngine.get(); }

QByteArray TEmfRecorder::Bytes() const {
  if (FEngine->Result().isEmpty()) throw EMetafileError(QStringLiteral("Метафайл не сформирован"));
  return FEngine->Result();
}

namespace {

// Views the record at Pos as T, or gives null when its stated size is too small for T, so that the
// caller skips it. Pos + Size must already lie within Emf. Only the fixed part is covered; arrays
// behind it need a check of their own.
template <class T>
const T* RecordAs(const QByteArray& Emf, int64_t Pos, uint32_t Size) {
  return Size >= sizeof(T) ? reinterpret_cast<const T*>(Emf.constData() + Pos) : nullptr;
}

}  // namespace

QByteArray EmfToWmf(const QByteArray& Emf) {
  if (Emf.size() < int64_t(sizeof(U_EMRHEADER))) throw EMetafileError(QStringLiteral("Неверный формат метафайла"));
  const auto* header = reinterpret_cast<const U_EMRHEADER*>(Emf.constData());
  if (header->emr.iType != U_EMR_HEADER) throw EMetafileError(QStringLiteral("Неверный формат метафайла"));
  const int32_t w = header->rclBounds.right - header->rclBounds.left + 1;
  const int32_t h = header->rclBounds.bottom - header->rclBounds.top + 1;
  // The WMF header holds whole dots per inch: a picture of very coarse
  // resolution (a map at a small scale) takes at least one.
  double dpi = header->szlMillimeters.cx > 0 ? header->szlDevice.cx * 25.4 / header->szlMillimeters.cx : 96;
  // For a header that begin wrote at 96 dpi, the line above yields 3780 * 25.4 / 1000 = 96.01,
  // rounded here to 96.
  dpi = std::clamp(std::round(dpi), 1.0, 32767.0);
  QTemporaryFile file;
  if (!file.open()) throw EMetafileError(QStringLiteral("Метафайл не сформирован"));
  const QByteArray name = QFile::encodeName(file.fileName());
  WMFTRACK* wt = nullptr;
  WMFHANDLES* wht = nullptr;
  if (wmf_start(name.constData(), 1 << 16, 1 << 16, &wt) != 0 || wmf_htable_create(128, 128, &wht) != 0)
    throw EMetafileError(QStringLiteral("Метафайл не сформирован"));
  auto append = [&](char* record) {
    if (record) wmf_append(reinterpret_cast<U_METARECORD*>(record), wt, 1);
  };
  U_PAIRF* size = U_PAIRF_set(float(w / dpi), float(h / dpi));
  char* placeable = U_WMRHEADER_set(size, unsigned(dpi));
  std::free(size);
  if (!placeable) {
    wmf_free(&wt);
    wmf_htable_free(&wht);
    throw EMetafileError(QStringLiteral("Метафайл не сформирован"));
  }
  wmf_header_append(reinterpret_cast<U_METARECORD*>(placeable), wt, 1);
  // With the window set to the picture's pixel size, the EMF coordinates can be passed on
  // unscaled.
  append(U_WMRSETWINDOWORG_set(point16_set(0, 0)));
  append(U_WMRSETWINDOWEXT_set(point16_set(Clamp16(w), Clamp16(h))));
  // EMF object indexes to the WMF table's.
  std::map<uint32_t, uint32_t> objects;
  int64_t pos = 0;
  while (pos + 8 <= Emf.size()) {
    const auto* emr = reinterpret_cast<const U_EMR*>(Emf.constData() + pos);
    const uint32_t recordSize = emr->nSize;
    // A size of 0 would keep the loop from moving forward, and one past the end would read outside
    // Emf. Either ends the walk, and the records converted so far still make a metafile.
    if (recordSize < 8 || pos + recordSize > Emf.size()) break;
    switch (emr->iType) {
      case U_EMR_SETBKMODE: append(U_WMRSETBKMODE_set(U_TRANSPARENT)); break;
      // Saves and restores carry over one to one, so the bracketing of clips written by
      // updateState works in the WMF as well.
      case U_EMR_SAVEDC: append(U_WMRSAVEDC_set()); break;
      case U_EMR_RESTOREDC: append(U_WMRRESTOREDC_set(-1)); break;
      case U_EMR_INTERSECTCLIPRECT:
        if (const auto* r = RecordAs<U_EMRINTERSECTCLIPRECT>(Emf, pos, recordSize))
          append(U_WMRINTERSECTCLIPRECT_set(
              U_RECT16_set(point16_set(Clamp16(r->rclClip.left), Clamp16(r->rclClip.top)),
                           point16_set(Clamp16(r->rclClip.right), Clamp16(r->rclClip.bottom)))));
        break;
      case U_EMR_SETPOLYFILLMODE:
        if (const auto* r = RecordAs<U_EMRSETPOLYFILLMODE>(Emf, pos, recordSize))
          append(U_WMRSETPOLYFILLMODE_set(uint16_t(r->iMode)));
        break;
      case U_EMR_SETTEXTCOLOR:
        if (const auto* r = RecordAs<U_EMRSETTEXTCOLOR>(Emf, pos, recordSize))
          append(U_WMRSETTEXTCOLOR_set(r->crColor));
        break;
      case U_EMR_SETTEXTALIGN:
        if (const auto* r = RecordAs<U_EMRSETTEXTALIGN>(Emf, pos, recordSize))
          append(U_WMRSETTEXTALIGN_set(uint16_t(r->iMode)));
        break;
      case U_EMR_CREATEPEN:
        if (const auto* r = RecordAs<U_EMRCREATEPEN>(Emf, pos, recordSize)) {
          uint32_t ih = 0;
          append(wcreatepenindirect_set(&ih, wht, U_PEN_set(uint16_t(r->lopn.lopnStyle),
                                                            uint16_t(std::clamp(r->lopn.lopnWidth.x, 0, 32767)),
                                                            r->lopn.lopnColor)));
          // The WMF table hands out its own numbers, so the pair is kept for later selections and
          // the deletion.
          objects[r->ihPen] = ih;
        }
        break;
      case U_EMR_CREATEBRUSHINDIRECT:
        if (const auto* r = RecordAs<U_EMRCREATEBRUSHINDIRECT>(Emf, pos, recordSize)) {
          uint32_t ih = 0;
          append(wcreatebrushindirect_set(&ih, wht, U_WLOGBRUSH_set(uint16_t(r->lb.lbStyle), r->lb.lbColor, 0)));
          objects[r->ihBrush] = ih;
        }
        break;
      case U_EMR_EXTCREATEFONTINDIRECTW:
        // The font's index stands where a selection's does; the logical
        // font follows it (without the optional panose part).
        if (const auto* r = RecordAs<U_EMRSELECTOBJECT>(Emf, pos, recordSize);
            r && recordSize >= 12 + sizeof(U_LOGFONT)) {
          // Type and size take bytes 0 to 7 and the index 8 to 11, so the font starts at 12. The
          // name loop stops at a zero or after the last unit, so a name that fills the whole field
          // needs no terminator.
          U_LOGFONT lf;
          std::memcpy(&lf, Emf.constData() + pos + 12, sizeof lf);
          QString face;
          for (int i = 0; i < U_LF_FACESIZE && lf.lfFaceName[i]; ++i) face += QChar(char16_t(lf.lfFaceName[i]));
          QByteArray ansi = StringToAnsi(face);
          U_FONT* font = U_FONT_set(Clamp16(lf.lfHeight), Clamp16(lf.lfWidth), Clamp16(lf.lfEscapement),
                                    Clamp16(lf.lfOrientation), Clamp16(lf.lfWeight), lf.lfItalic, lf.lfUnderline,
                                    lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision, lf.lfClipPrecision,
                                    lf.lfQuality, lf.lfPitchAndFamily, ansi.data());
          uint32_t ih = 0;
          append(wcreatefontindirect_set(&ih, wht, font));
          std::free(font);
          objects[r->ihObject] = ih;
        }
        break;
      case U_EMR_SELECTOBJECT:
        if (const auto* r = RecordAs<U_EMRSELECTOBJECT>(Emf, pos, recordSize)) {
          const auto it = objects.find(r->ihObject);
          if (it != objects.end()) append(wselectobject_set(it->second, wht));  // WMF has no stock objects
        }
        break;
      case U_EMR_DELETEOBJECT:
        if (const auto* r = RecordAs<U_EMRDELETEOBJECT>(Emf, pos, recordSize)) {
          const auto it = objects.find(r->ihObject);
          if (it != objects.end()) {
            uint32_t ih = it->second;
            append(wdeleteobject_set(&ih, wht));
            objects.erase(it);
          }
        }
        break;
      case U_EMR_POLYLINE16:
        if (const auto* r = RecordAs<U_EMRPOLYLINE16>(Emf, pos, recordSize);
            r && r->cpts <= 32767 && U_SIZE_EMRPOLYLINE16 + 4ull * r->cpts <= recordSize)
          append(U_WMRPOLYLINE_set(uint16_t(r->cpts), r->apts));
        break;
      case U_EMR_POLYPOLYGON16:
        if (const auto* r = RecordAs<U_EMRPOLYPOLYGON16>(Emf, pos, recordSize);
            r && r->nPolys <= 32767 && r->cpts <= 32767 &&
            sizeof(U_EMR) + sizeof(U_RECTL) + 8 + 4ull * r->nPolys + 4ull * r->cpts <= recordSize) {
          std::vector<uint16_t> counts;
          for (uint32_t i = 0; i < r->nPolys; ++i) counts.push_back(uint16_t(std::min<uint32_t>(r->aPolyCounts[i], 32767)));
          // The points begin right after the last count, so their address depends on nPolys: with
          // 2 polygons they start 8 bytes after aPolyCounts.
          const auto* points = reinterpret_cast<const U_POINT16*>(r->aPolyCounts + r->nPolys);
          append(U_WMRPOLYPOLYGON_set(uint16_t(r->nPolys), counts.data(), points));
        }
        break;
      case U_EMR_EXTTEXTOUTW:
        if (const auto* r = RecordAs<U_EMREXTTEXTOUTW>(Emf, pos, recordSize)) {
          const U_EMRTEXT& t = r->emrtext;
          if (t.nChars > 0 && t.nChars < 32767 && t.offString + 2ull * t.nChars <= recordSize) {
            QString text;
            for (uint32_t i = 0; i < t.nChars; ++i) {
              uint16_t c = 0;
              std::memcpy(&c, Emf.constData() + pos + t.offString + 2 * i, 2);
              text += QChar(char16_t(c));
            }
            QByteArray ansi = StringToAnsi(text);
            append(U_WMREXTTEXTOUT_set(point16_set(Clamp16(t.ptlReference.x), Clamp16(t.ptlReference.y)),
                                       int16_t(ansi.size()), 0, ansi.constData(), nullptr,
                                       U_RECT16_set(point16_set(0, 0), point16_set(0, 0))));
          }
        }
        break;
      default:
        break;  // bitmaps, map mode (the window's extent stands for it), the end
    }
    pos += recordSize;
  }
  append(U_WMREOF_set());
  // The result is checked only after both structures are freed, so the exception below cannot leak
  // them. The temporary file can still be read through a second handle and is removed when the
  // function returns.
  const bool ok = wmf_finish(wt) == 0;
  wmf_free(&wt);
  wmf_htable_free(&wht);
  QFile out(file.fileName());
  if (!ok || !out.open(QIODevice::ReadOnly)) throw EMetafileError(QStringLiteral("Метафайл не сформирован"));
  return out.readAll();
}

// Tells QPainter the size and resolution: 200 by 150 pixels at 96 dpi are 53 by 40 mm. Logical and
// physical resolution both come from FDpi, which drawTextItem also uses to convert point sizes.
int TEmfRecorder::metric(PaintDeviceMetric Metric) const {
  switch (Metric) {
    case PdmWidth: return FSize.width();
    case PdmHeight: return FSize.height();
    case PdmWidthMM: return int(std::lround(FSize.width() * 25.4 / FDpi));
    case PdmHeightMM: return int(std::lround(FSize.height() * 25.4 / FDpi));
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return int(std::lround(FDpi));
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
  }
}

}  // namespace tavex
