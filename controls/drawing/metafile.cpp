#include "controls/drawing/metafile.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "controls/drawing/drawing.h"

namespace tavex {

namespace {

enum : uint32_t {
  EmfHeader = 1,
  EmfPolygon = 3,
  EmfPolyline = 4,
  EmfSetWindowExtEx = 9,
  EmfSetWindowOrgEx = 10,
  EmfSetViewportExtEx = 11,
  EmfSetViewportOrgEx = 12,
  EmfEof = 14,
  EmfSetMapMode = 17,
  EmfSetBkMode = 18,
  EmfSetTextAlign = 22,
  EmfSetTextColor = 24,
  EmfSetBkColor = 25,
  EmfSaveDC = 33,
  EmfRestoreDC = 34,
  EmfSelectObject = 37,
  EmfCreatePen = 38,
  EmfCreateBrushIndirect = 39,
  EmfDeleteObject = 40,
  EmfEllipse = 42,
  EmfRectangle = 43,
  EmfStretchDIBits = 81,
  EmfExtCreateFontIndirectW = 82,
  EmfExtTextOutW = 84,
  EmfPolygon16 = 86,
  EmfPolyline16 = 87,
};

constexpr uint32_t EmfSignature = 0x464D4520;  // " EMF"
constexpr int32_t EmfMaxHandles = 65536;

// Bounds-checked little-endian reads inside one record.
class EmfReader {
 public:
  EmfReader(const QByteArray& Bytes, int32_t Offset, int32_t Size)
      : FData(reinterpret_cast<const uint8_t*>(Bytes.constData()) + Offset), FSize(Size) {}
  bool Has(int64_t At, int64_t Count) const { return At >= 0 && Count >= 0 && At + Count <= FSize; }
  uint32_t U32(int32_t At) const {
    uint32_t V = 0;
    if (Has(At, 4)) std::memcpy(&V, FData + At, 4);
    return V;
  }
  int32_t I32(int32_t At) const { return int32_t(U32(At)); }
  int16_t I16(int32_t At) const {
    int16_t V = 0;
    if (Has(At, 2)) std::memcpy(&V, FData + At, 2);
    return V;
  }
  uint16_t U16(int32_t At) const { return uint16_t(I16(At)); }
  uint8_t U8(int32_t At) const { return Has(At, 1) ? FData[At] : 0; }
  float F32(int32_t At) const {
    float V = 0;
    if (Has(At, 4)) std::memcpy(&V, FData + At, 4);
    return V;
  }
  const uint8_t* Ptr(int32_t At) const { return FData + At; }
  int32_t Size() const { return FSize; }

 private:
  const uint8_t* FData;
  int32_t FSize;
};

QColor EmfColor(uint32_t Ref) { return QColor(Ref & 0xFF, (Ref >> 8) & 0xFF, (Ref >> 16) & 0xFF); }

// A device-independent bitmap of 24 or 32 bits, uncompressed; null for any
// other form or for lengths that do not fit the record.
QImage EmfDib(const EmfReader& R, uint32_t OffBmi, uint32_t CbBmi, uint32_t OffBits, uint32_t CbBits) {
  if (CbBmi < 40 || !R.Has(OffBmi, CbBmi) || !R.Has(OffBits, CbBits)) return QImage();
  const int32_t W = R.I32(int32_t(OffBmi) + 4);
  const int32_t H0 = R.I32(int32_t(OffBmi) + 8);
  const uint16_t Bits = R.U16(int32_t(OffBmi) + 14);
  const uint32_t Compression = R.U32(int32_t(OffBmi) + 16);
  if (W <= 0 || H0 == 0 || H0 == INT32_MIN || Compression != 0 || (Bits != 24 && Bits != 32)) return QImage();
  const int32_t H = std::abs(H0);
  if (W > MaxMetafileBitmapSide || H > MaxMetafileBitmapSide || int64_t(W) * H > MaxMetafileBitmapPixels)
    return QImage();
  const int64_t Stride = ((int64_t(W) * Bits + 31) / 32) * 4;
  if (Stride * H > int64_t(CbBits)) return QImage();
  QImage Out(W, H, QImage::Format_RGB32);
  if (Out.isNull()) return QImage();
  const int Bpp = Bits / 8;
  for (int32_t Y = 0; Y < H; ++Y) {
    const uint8_t* Src = R.Ptr(int32_t(OffBits)) + Stride * (H0 > 0 ? H - 1 - Y : Y);
    auto* Dst = reinterpret_cast<QRgb*>(Out.scanLine(Y));
    for (int32_t X = 0; X < W; ++X) Dst[X] = qRgb(Src[X * Bpp + 2], Src[X * Bpp + 1], Src[X * Bpp]);
  }
  return Out;
}

struct EmfObject {
  enum Kind { Pen, Brush, Font } What;
  QPen PenValue;
  QBrush BrushValue;
  QFont FontValue;
  double FontHeight = 0;
  double Escapement = 0;
};

struct EmfState {
  int MapMode = 1;
  QPointF WinOrg{0, 0}, VpOrg{0, 0};
  QSizeF WinExt{1, 1}, VpExt{1, 1};
  QPen Pen{Qt::black, 0};
  QBrush Brush{Qt::white};
  QFont Font;
  double FontHeight = 12;
  double Escapement = 0;
  QColor TextColor{Qt::black};
  QColor BkColor{Qt::white};
  bool Opaque = true;
  uint32_t TextAlign = 0;

  QTransform Logical() const {
    double Sx = 1, Sy = 1;
    if (MapMode == 7 || MapMode == 8) {  // anisotropic, isotropic
      Sx = WinExt.width() != 0 ? VpExt.width() / WinExt.width() : 1;
      Sy = WinExt.height() != 0 ? VpExt.height() / WinExt.height() : 1;
    }
    return QTransform::fromTranslate(-WinOrg.x(), -WinOrg.y()) * QTransform::fromScale(Sx, Sy) *
           QTransform::fromTranslate(VpOrg.x(), VpOrg.y());
  }
};

}  // namespace

TEnhMetafile TEnhMetafile::Read(const QByteArray& Bytes) {
  TEnhMetafile M;
  if (Bytes.size() < 88) throw EMetafileError(QStringLiteral("Метафайл повреждён: нет заголовка"));
  M.FBytes = Bytes;
  const EmfReader Head(Bytes, 0, int32_t(Bytes.size()));
  if (Head.U32(0) != EmfHeader || Head.U32(40) != EmfSignature)
    throw EMetafileError(QStringLiteral("Метафайл повреждён: это не метафайл EMF"));
  const int32_t L = Head.I32(8), T = Head.I32(12), R = Head.I32(16), B = Head.I32(20);
  if (R < L || B < T || int64_t(R) - L >= (1 << 24) || int64_t(B) - T >= (1 << 24))
    throw EMetafileError(QStringLiteral("Метафайл повреждён: неверные границы"));
  M.FBounds = QRect(QPoint(L, T), QPoint(R, B));
  int64_t At = 0;
  const int64_t Total = Bytes.size();
  bool Eof = false;
  while (At < Total && !Eof) {
    if (At + 8 > Total) throw EMetafileError(QStringLiteral("Метафайл повреждён: обрезанная запись"));
    const EmfReader Rec(Bytes, int32_t(At), int32_t(Total - At));
    const uint32_t Type = Rec.U32(0);
    const uint32_t Size = Rec.U32(4);
    if (Size < 8 || Size % 4 != 0 || int64_t(Size) > Total - At)
      throw EMetafileError(QStringLiteral("Метафайл повреждён: неверная длина записи %1").arg(M.FRecords.size()));
    M.FRecords.push_back(Record{Type, int32_t(At), int32_t(Size)});
    Eof = Type == EmfEof;
    At += Size;
  }
  if (!Eof) throw EMetafileError(QStringLiteral("Метафайл повреждён: нет записи конца"));
  return M;
}

void TEnhMetafile::Play(QPainter* Canvas, const QRectF& Rect, uint8_t Smoothing) const {
  if (!Canvas || FBounds.width() <= 0 || FBounds.height() <= 0) return;
  Canvas->save();
  Canvas->translate(Rect.topLeft());
  Canvas->scale(Rect.width() / FBounds.width(), Rect.height() / FBounds.height());
  Canvas->translate(-FBounds.left(), -FBounds.top());
  const QTransform Base = Canvas->worldTransform();

  EmfState S;
  std::vector<EmfState> Saved;
  std::map<uint32_t, EmfObject> Objects;
  auto Apply = [&] {
    Canvas->setWorldTransform(S.Logical() * Base);
    Canvas->setPen(S.Pen);
    Canvas->setBrush(S.Brush);
  };
  Apply();
  for (const Record& Rc : FRecords) {
    const EmfReader R(FBytes, Rc.Offset, Rc.Size);
    switch (Rc.Type) {
      case EmfSetMapMode:
        S.MapMode = R.I32(8);
        Apply();
        break;
      case EmfSetWindowExtEx:
        S.WinExt = QSizeF(R.I32(8), R.I32(12));
        Apply();
        break;
      case EmfSetWindowOrgEx:
        S.WinOrg = QPointF(R.I32(8), R.I32(12));
        Apply();
        break;
      case EmfSetViewportExtEx:
        S.VpExt = QSizeF(R.I32(8), R.I32(12));
        Apply();
        break;
      case EmfSetViewportOrgEx:
        S.VpOrg = QPointF(R.I32(8), R.I32(12));
        Apply();
        break;
      case EmfSetBkMode:
        S.Opaque = R.U32(8) == 2;
        break;
      case EmfSetTextAlign:
        S.TextAlign = R.U32(8);
        break;
      case EmfSetTextColor:
        S.TextColor = EmfColor(R.U32(8));
        break;
      case EmfSetBkColor:
        S.BkColor = EmfColor(R.U32(8));
        break;
      case EmfSaveDC:
        if (Saved.size() < 1024) Saved.push_back(S);
        break;
      case EmfRestoreDC:
        if (!Saved.empty()) {
          S = Saved.back();
          Saved.pop_back();
          Apply();
        }
        break;
      case EmfCreatePen: {
        if (!R.Has(8, 20) || Objects.size() >= EmfMaxHandles) break;
        EmfObject O{EmfObject::Pen, {}, {}, {}, 0, 0};
        const uint32_t Style = R.U32(12) & 0x0F;
        const int32_t Width = R.I32(16);
        O.PenValue = Style == 5 ? QPen(Qt::NoPen) : QPen(EmfColor(R.U32(24)), std::max(Width, 0));
        if (Style == 1) O.PenValue.setStyle(Qt::DashLine);
        if (Style == 2) O.PenValue.setStyle(Qt::DotLine);
        Objects[R.U32(8)] = O;
        break;
      }
      case EmfCreateBrushIndirect: {
        if (!R.Has(8, 16) || Objects.size() >= EmfMaxHandles) break;
        EmfObject O{EmfObject::Brush, {}, {}, {}, 0, 0};
        O.BrushValue = R.U32(12) == 1 ? QBrush(Qt::NoBrush) : QBrush(EmfColor(R.U32(16)));
        Objects[R.U32(8)] = O;
        break;
      }
      case EmfExtCreateFontIndirectW: {
        if (!R.Has(8, 4 + 92) || Objects.size() >= EmfMaxHandles) break;
        EmfObject O{EmfObject::Font, {}, {}, {}, 0, 0};
        QString Face;
        for (int I = 0; I < 32; ++I) {
          const uint16_t C = R.U16(12 + 28 + I * 2);
          if (C == 0) break;
          Face += QChar(C);
        }
        O.FontValue = QFont(Face.isEmpty() ? DefaultFontName() : Face);
        O.FontValue.setPixelSize(1000);  // scaled to the height when drawn
        O.FontValue.setBold(R.I32(12 + 16) >= 600);
        O.FontValue.setItalic(R.U8(12 + 20) != 0);
        O.FontValue.setUnderline(R.U8(12 + 21) != 0);
        O.FontValue.setStrikeOut(R.U8(12 + 22) != 0);
        O.FontHeight = std::abs(double(R.I32(12)));
        O.Escapement = R.I32(12 + 8) / 10.0;
        Objects[R.U32(8)] = O;
        break;
      }
      case EmfSelectObject: {
        const uint32_t H = R.U32(8);
        if (H & 0x80000000u) {  // stock objects
          const uint32_t Stock = H & 0x7FFFFFFFu;
          if (Stock == 5) S.Brush = Qt::NoBrush;           // NULL_BRUSH
          if (Stock == 0) S.Brush = QBrush(Qt::white);     // WHITE_BRUSH
          if (Stock == 4) S.Brush = QBrush(Qt::black);     // BLACK_BRUSH
          if (Stock == 8) S.Pen = Qt::NoPen;               // NULL_PEN
          if (Stock == 7) S.Pen = QPen(Qt::black, 0);      // BLACK_PEN
          if (Stock == 6) S.Pen = QPen(Qt::white, 0);      // WHITE_PEN
          Apply();
          break;
        }
        const auto It = Objects.find(H);
        if (It == Objects.end()) break;
        if (It->second.What == EmfObject::Pen) S.Pen = It->second.PenValue;
        if (It->second.What == EmfObject::Brush) S.Brush = It->second.BrushValue;
        if (It->second.What == EmfObject::Font) {
          S.Font = It->second.FontValue;
          S.FontHeight = It->second.FontHeight;
          S.Escapement = It->second.Escapement;
        }
        Apply();
        break;
      }
      case EmfDeleteObject:
        Objects.erase(R.U32(8));
        break;
      case EmfRectangle:
      case EmfEllipse: {
        if (!R.Has(8, 16)) break;
        const QRectF Box(QPointF(R.I32(8), R.I32(12)), QPointF(R.I32(16), R.I32(20)));
        if (Rc.Type == EmfRectangle)
          Canvas->drawRect(Box);
        else
          Canvas->drawEllipse(Box);
        break;
      }
      case EmfPolygon16:
      case EmfPolyline16:
      case EmfPolygon:
      case EmfPolyline: {
        const bool Short = Rc.Type == EmfPolygon16 || Rc.Type == EmfPolyline16;
        const uint32_t Count = R.U32(24);
        const int64_t Each = Short ? 4 : 8;
        if (Count == 0 || !R.Has(28, int64_t(Count) * Each)) break;
        QPolygonF Poly;
        Poly.reserve(int(Count));
        for (uint32_t I = 0; I < Count; ++I) {
          const int32_t At = int32_t(28 + I * Each);
          Poly << (Short ? QPointF(R.I16(At), R.I16(At + 2)) : QPointF(R.I32(At), R.I32(At + 4)));
        }
        if (Rc.Type == EmfPolygon16 || Rc.Type == EmfPolygon)
          Canvas->drawPolygon(Poly);
        else
          Canvas->drawPolyline(Poly);
        break;
      }
      case EmfStretchDIBits: {
        if (!R.Has(8, 72)) break;
        const int32_t XDest = R.I32(24), YDest = R.I32(28), XSrc = R.I32(32), YSrc = R.I32(36);
        const int32_t CxSrc = R.I32(40), CySrc = R.I32(44);
        const int32_t CxDest = R.I32(72), CyDest = R.I32(76);
        const QImage Dib = EmfDib(R, R.U32(48), R.U32(52), R.U32(56), R.U32(60));
        if (Dib.isNull() || CxSrc <= 0 || CySrc <= 0 || CxDest == 0 || CyDest == 0) break;
        const QRect Source = QRect(XSrc, YSrc, CxSrc, CySrc).intersected(Dib.rect());
        if (Source.isEmpty()) break;
        Canvas->save();
        if (Smoothing != 255) {
          const QTransform& W = Canvas->worldTransform();
          const double Factor = std::max(std::fabs(double(CxDest) / CxSrc), std::fabs(double(CyDest) / CySrc)) *
                                std::max(std::fabs(W.m11()), std::fabs(W.m22()));
          ApplyStretchMode(Canvas, ChooseStretchMode(Smoothing, CxSrc, CySrc, Factor));
        }
        Canvas->drawImage(QRectF(XDest, YDest, CxDest, CyDest), Dib, Source);
        Canvas->restore();
        break;
      }
      case EmfExtTextOutW: {
        if (!R.Has(8, 68)) break;
        const QPointF Ref(R.I32(36), R.I32(40));
        const uint32_t Chars = R.U32(44);
        const uint32_t OffString = R.U32(48);
        if (Chars == 0 || Chars > 65536 || !R.Has(OffString, int64_t(Chars) * 2)) break;
        QString Text;
        Text.reserve(int(Chars));
        for (uint32_t I = 0; I < Chars; ++I) Text += QChar(R.U16(int32_t(OffString + I * 2)));
        // Letters as filled outlines: they scale and turn like any shape.
        const double Height = S.FontHeight > 0 ? S.FontHeight : 12;
        QPainterPath Path;
        Path.addText(0, 0, S.Font, Text);
        const QFontMetricsF M(S.Font);
        const double K = Height / M.height();
        double Dx = 0, Dy = M.ascent();  // TA_TOP
        if ((S.TextAlign & 24) == 24) Dy = 0;                    // TA_BASELINE
        else if (S.TextAlign & 8) Dy = -M.descent();             // TA_BOTTOM
        if ((S.TextAlign & 6) == 6) Dx = -M.horizontalAdvance(Text) / 2;  // TA_CENTER
        else if (S.TextAlign & 2) Dx = -M.horizontalAdvance(Text);        // TA_RIGHT
        Canvas->save();
        Canvas->translate(Ref);
        Canvas->rotate(-S.Escapement);
        Canvas->scale(K, K);
        Canvas->translate(Dx, Dy);
        if (S.Opaque) {
          const QRectF Box(0, -M.ascent(), M.horizontalAdvance(Text), M.height());
          Canvas->fillRect(Box, S.BkColor);
        }
        Canvas->setRenderHint(QPainter::Antialiasing, true);
        Canvas->fillPath(Path, S.TextColor);
        Canvas->restore();
        break;
      }
      default:
        break;  // records the library's pictures do not use are skipped
    }
  }
  Canvas->restore();
}

}  // namespace tavex
