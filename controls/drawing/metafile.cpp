/*
 * Loads a Windows metafile into a checked list of records and draws it with a QPainter. Read first
 * passes WMF bytes through WmfToEmf, which rewrites them as enhanced records, then walks the
 * result and notes each record's type, offset and size. Play goes through that list in order: it
 * draws the shapes, text and bitmaps itself and hands each record to a TEmfStateMachine for pens,
 * fonts, colours and coordinates. A damaged file throws EMetafileError while it is read, whereas a
 * drawing record whose fields do not fit is skipped in Play.
 */
#include "controls/drawing/metafile.h"

#include "controls/drawing/emf_state.h"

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

// The converter below writes many of these by number, so its Emit(17, ...) is EmfSetMapMode.
// TEmfStateMachine switches on the same numbers, and the three must agree.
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
  EmfMoveToEx = 27,
  EmfSelectObject = 37,
  EmfCreatePen = 38,
  EmfCreateBrushIndirect = 39,
  EmfDeleteObject = 40,
  EmfEllipse = 42,
  EmfRectangle = 43,
  EmfLineTo = 54,
  EmfStretchDIBits = 81,
  EmfExtCreateFontIndirectW = 82,
  EmfExtTextOutW = 84,
  EmfPolygon16 = 86,
  EmfPolyline16 = 87,
  EmfPolyPolygon16 = 91,
};

constexpr uint32_t EmfSignature = 0x464D4520;  // " EMF"
constexpr int32_t EmfMaxHandles = 65536;

// Bounds-checked little-endian reads inside one record.
class EmfReader {
 public:
  // Keeps a pointer into Bytes, so the array must outlive the reader and stay unchanged. Offsets
  // passed to the methods count from the start of the record.
  EmfReader(const QByteArray& Bytes, int32_t Offset, int32_t Size)
      : FData(reinterpret_cast<const uint8_t*>(Bytes.constData()) + Offset), FSize(Size) {}
  bool Has(int64_t At, int64_t Count) const { return At >= 0 && Count >= 0 && At + Count <= FSize; }
  // A read past the end gives 0 instead of failing, so code that must tell a real zero from a
  // short record calls Has first.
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
  // Unlike the reads above this checks nothing; a caller must have tested the whole range with
  // Has.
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
  // A negative height marks rows stored top to bottom. INT32_MIN is refused because std::abs has
  // no positive value to return for it.
  if (W <= 0 || H0 == 0 || H0 == INT32_MIN || Compression != 0 || (Bits != 24 && Bits != 32)) return QImage();
  const int32_t H = std::abs(H0);
  if (W > MaxMetafileBitmapSide || H > MaxMetafileBitmapSide || int64_t(W) * H > MaxMetafileBitmapPixels)
    return QImage();
  // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which round up to 4 words, or
  // 16 bytes.
  const int64_t Stride = ((int64_t(W) * Bits + 31) / 32) * 4;
  // With this check and the one on OffBits, each row pointer below stays inside the record.
  if (Stride * H > int64_t(CbBits)) return QImage();
  QImage Out(W, H, QImage::Format_RGB32);
  if (Out.isNull()) return QImage();
  const int Bpp = Bits / 8;
  for (int32_t Y = 0; Y < H; ++Y) {
    // With a positive height the rows run bottom to top: for H = 3, output row 0 reads stored row
    // 2.
    const uint8_t* Src = R.Ptr(int32_t(OffBits)) + Stride * (H0 > 0 ? H - 1 - Y : Y);
    auto* Dst = reinterpret_cast<QRgb*>(Out.scanLine(Y));
    // Stored pixels run blue, green, red. The fourth byte of a 32-bit pixel is not read, so the
    // image is opaque.
    for (int32_t X = 0; X < W; ++X) Dst[X] = qRgb(Src[X * Bpp + 2], Src[X * Bpp + 1], Src[X * Bpp]);
  }
  return Out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Windows metafiles (WMF, with or without the placeable header) are turned
// into the equivalent enhanced records once, when read, so one player serves
// both. The placeable header's box is the picture's frame and the window the
// file sets maps onto it, as a placeable picture is played.

namespace {

constexpr uint32_t WmfPlaceableKey = 0x9AC6CDD7;
constexpr int32_t WmfMaxObjects = 65535;

QString WmfDamaged(const char* What) { return QStringLiteral("Метафайл повреждён: %1").arg(QLatin1String(What)); }

// Convert runs once per object: it lists the records, settles the frame, writes the header and
// setup records, then translates the list in order. FSlots mirrors the file's object table along
// the way, because WMF create records don't name the index they fill.
class WmfToEmf {
 public:
  explicit WmfToEmf(const QByteArray& Bytes) : FIn(Bytes) {}

  QByteArray Convert() {
    const EmfReader In(FIn, 0, int32_t(FIn.size()));
    int32_t At = 0;
    QRect Frame;
    bool HasFrame = false;
    if (In.U32(0) == WmfPlaceableKey) {
      if (FIn.size() < 22) throw EMetafileError(WmfDamaged("нет заголовка"));
      const int L = In.I16(6), T = In.I16(8), R = In.I16(10), B = In.I16(12);
      if (R == L || B == T) throw EMetafileError(WmfDamaged("неверные границы"));
      // The corners may come in either order. QRect takes its right and bottom as inclusive, hence
      // the - 1: a box from 0 to 100 gives 0..99 and a width of 100.
      Frame = QRect(QPoint(std::min(L, R), std::min(T, B)), QPoint(std::max(L, R) - 1, std::max(T, B) - 1));
      HasFrame = true;
      At = 22;
    }
    if (In.Size() < At + 18) throw EMetafileError(WmfDamaged("нет заголовка"));
    const uint16_t Kind = In.U16(At), HeaderWords = In.U16(At + 2);
    if ((Kind != 1 && Kind != 2) || HeaderWords != 9) throw EMetafileError(WmfDamaged("это не метафайл WMF"));
    At += 18;

    // Records first, so a file without the placeable box takes its frame
    // from the first window it sets.
    std::vector<std::pair<int32_t, int32_t>> Records;  // offset, bytes
    bool Eof = false;
    while (At < In.Size() && !Eof) {
      if (At + 6 > In.Size()) throw EMetafileError(WmfDamaged("обрезанная запись"));
      // The size counts 16-bit words, so 5 means 10 bytes. The product is taken in 64 bits because
      // a large count would wrap in 32.
      const int64_t Bytes = int64_t(In.U32(At)) * 2;
      // Six bytes hold the size and the function number. The lower limit also keeps the loop
      // moving, since a size of 0 would leave At where it is.
      if (Bytes < 6 || Bytes > In.Size() - At)
        throw EMetafileError(WmfDamaged("неверная длина записи"));
      Records.emplace_back(At, int32_t(Bytes));
      Eof = In.U16(At + 4) == 0;
      At += int32_t(Bytes);
    }
    if (!Eof) throw EMetafileError(WmfDamaged("нет записи конца"));
    if (!HasFrame) {
      QPoint Org(0, 0);
      for (const auto& [Offset, Size] : Records) {
        const EmfReader R(FIn, Offset, Size);
        const uint16_t Fn = R.U16(4);
        // An origin counts if it comes before the first extent with two nonzero sides, where the
        // search stops. Both records store y before x.
        if (Fn == 0x020B && Size >= 10) Org = QPoint(R.I16(8), R.I16(6));
        if (Fn == 0x020C && Size >= 10) {
          const int W = R.I16(8), H = R.I16(6);
          if (W != 0 && H != 0) {
            // A negative extent flips an axis, but the frame needs a positive size: origin (10,
            // 20) with extent (200, -100) gives x 10..209 and y 20..119.
            Frame = QRect(Org, QSize(std::abs(W), std::abs(H)));
            HasFrame = true;
            break;
          }
        }
      }
      if (!HasFrame) throw EMetafileError(WmfDamaged("неверные границы"));
    }

    Header(Frame);
    // The frame is both the window and the viewport until the file sets its
    // own window, which then maps onto the frame.
    Emit(17, {8});
    Emit(11, {Frame.width(), Frame.height()});
    Emit(12, {Frame.left(), Frame.top()});
    Emit(9, {Frame.width(), Frame.height()});
    Emit(10, {Frame.left(), Frame.top()});
    // The end record is in the list too, but Translate skips function 0; the enhanced end record
    // is written once, below.
    for (const auto& [Offset, Size] : Records) Translate(EmfReader(FIn, Offset, Size));
    Emit(14, {0, 0, 0});
    // Total size and record count are known only now, so they are patched into the header at 48
    // and 52. The count includes the header, as FCount starts at 1.
    const uint32_t Total = uint32_t(FOut.size()), Count = FCount;
    std::memcpy(FOut.data() + 48, &Total, 4);
    std::memcpy(FOut.data() + 52, &Count, 4);
    return FOut;
  }

 private:
  void Header(const QRect& Frame) {
    QByteArray H(88, '\0');
    // Right and bottom are written as inclusive edges, the way Read takes them back, so the frame
    // keeps its width and height. The handle count at 56 stays 0, which gives the state machine
    // its widest index range.
    const int32_t Values[] = {1, 88, Frame.left(), Frame.top(), Frame.right(), Frame.bottom()};
    std::memcpy(H.data(), Values, sizeof Values);
    const uint32_t Signature = EmfSignature, Version = 0x10000;
    std::memcpy(H.data() + 40, &Signature, 4);
    std::memcpy(H.data() + 44, &Version, 4);
    FOut = H;
    FCount = 1;
  }

  // One record of 32-bit values after its type and size.
  void Emit(uint32_t Type, std::initializer_list<int32_t> Values) {
    QByteArray R;
    Begin(R, Type);
    for (int32_t V : Values) Put32(R, V);
    End(R);
  }
  static void Begin(QByteArray& R, uint32_t Type) {
    R.clear();
    Put32(R, int32_t(Type));
    Put32(R, 0);
  }
  static void Put32(QByteArray& R, int32_t V) { R.append(reinterpret_cast<const char*>(&V), 4); }
  static void Put16(QByteArray& R, int16_t V) { R.append(reinterpret_cast<const char*>(&V), 2); }
  // Pads first and then patches the size at 4, because Read rejects a size that is no multiple of
  // four. Text of three letters takes 76 + 6 = 82 bytes and becomes 84.
  void End(QByteArray& R) {
    while (R.size() % 4) R.append('\0');
    const uint32_t Size = uint32_t(R.size());
    std::memcpy(R.data() + 4, &Size, 4);
    FOut.append(R);
    ++FCount;
  }

  // WMF objects take the lowest free slot of the object table.
  int32_t NewSlot() {
    for (size_t I = 0; I < FSlots.size(); ++I) {
      if (!FSlots[I]) {
        FSlots[I] = true;
        return int32_t(I);
      }
    }
    // The table is full: callers get -1 and write no record.
    if (FSlots.size() >= size_t(WmfMaxObjects)) return -1;
    FSlots.push_back(true);
    return int32_t(FSlots.size() - 1);
  }
  // Enhanced handles count from 1; 0 is never a valid one.
  static int32_t Handle(int32_t Slot) { return Slot + 1; }

  void Polygon(const EmfReader& R, uint32_t Type) {
    const int32_t Count = R.I16(6);
    if (Count <= 0 || !R.Has(8, int64_t(Count) * 4)) return;
    QByteArray Out;
    Begin(Out, Type);
    for (int I = 0; I < 4; ++I) Put32(Out, 0);  // bounds, not read back
    Put32(Out, Count);
    // The points are copied unchanged, since both formats store them as 16-bit x, y pairs.
    Out.append(reinterpret_cast<const char*>(R.Ptr(8)), Count * 4);
    End(Out);
  }

  void PolyPolygon(const EmfReader& R) {
    const int32_t Polys = R.I16(6);
    if (Polys <= 0 || !R.Has(8, int64_t(Polys) * 2)) return;
    int64_t Points = 0;
    for (int32_t I = 0; I < Polys; ++I) {
      const int16_t N = R.I16(8 + I * 2);
      // One negative count drops the whole record, as the rings after it could no longer be
      // located.
      if (N < 0) return;
      Points += N;
    }
    const int32_t PointsAt = 8 + Polys * 2;
    // The sum is kept in 64 bits, and after this check the byte count fits the int casts below.
    if (Points == 0 || !R.Has(PointsAt, Points * 4)) return;
    QByteArray Out;
    Begin(Out, EmfPolyPolygon16);
    for (int I = 0; I < 4; ++I) Put32(Out, 0);
    Put32(Out, Polys);
    Put32(Out, int32_t(Points));
    for (int32_t I = 0; I < Polys; ++I) Put32(Out, R.I16(8 + I * 2));
    Out.append(reinterpret_cast<const char*>(R.Ptr(PointsAt)), int(Points * 4));
    End(Out);
  }

  // Text of Count single-byte characters at At, reference point (X, Y).
  void Text(const EmfReader& R, int32_t X, int32_t Y, int32_t Count, int32_t At) {
    // A count that runs past the record drops the text instead of drawing part of it.
    if (Count <= 0 || !R.Has(At, Count)) return;
    const QString Chars = QString::fromLatin1(reinterpret_cast<const char*>(R.Ptr(At)), Count);
    QByteArray Out;
    Begin(Out, EmfExtTextOutW);
    for (int I = 0; I < 4; ++I) Put32(Out, 0);  // bounds
    Put32(Out, 1);                               // graphics mode
    Put32(Out, 0);
    Put32(Out, 0);  // scales
    Put32(Out, X);
    Put32(Out, Y);
    Put32(Out, int32_t(Chars.size()));
    Put32(Out, 76);  // the string follows the fixed part
    Put32(Out, 0);   // options
    for (int I = 0; I < 4; ++I) Put32(Out, 0);
    Put32(Out, 0);  // no spacing array
    // Each single-byte character becomes one 16-bit unit, so the count written above also holds
    // for the new string.
    for (QChar C : Chars) Put16(Out, int16_t(C.unicode()));
    End(Out);
  }

  // A device-independent bitmap at DibAt stretched from the source to the
  // destination rectangle.
  void Dib(const EmfReader& R, int32_t DibAt, int32_t XSrc, int32_t YSrc, int32_t CxSrc, int32_t CySrc,
           int32_t XDest, int32_t YDest, int32_t CxDest, int32_t CyDest, uint32_t Rop) {
    if (!R.Has(DibAt, 40)) return;
    const uint32_t HeaderSize = R.U32(DibAt);
    const uint16_t Bits = R.U16(DibAt + 14);
    uint32_t Colours = R.U32(DibAt + 32);
    // Zero colours means the full palette for the depth: 8 bits give 256 entries, so header and
    // palette take 40 + 1024 = 1064 bytes.
    if (Colours == 0 && Bits <= 8) Colours = 1u << Bits;
    const int64_t Bmi = int64_t(HeaderSize) + int64_t(Colours) * 4;
    if (HeaderSize < 40 || Colours > 256 || !R.Has(DibAt, Bmi)) return;
    // The record gives no length for the pixels, so they take what is left of it.
    const int64_t BitsSize = R.Size() - DibAt - Bmi;
    if (BitsSize <= 0) return;
    QByteArray Out;
    Begin(Out, EmfStretchDIBits);
    for (int I = 0; I < 4; ++I) Put32(Out, 0);  // bounds
    for (int32_t V : {XDest, YDest, XSrc, YSrc, CxSrc, CySrc}) Put32(Out, V);
    // The bitmap begins after the 80 fixed bytes and its pixels after header and palette, at 120
    // for a plain 24-bit bitmap. The order of these fields is what Play reads from 24 to 79.
    Put32(Out, 80);
    Put32(Out, int32_t(Bmi));
    Put32(Out, int32_t(80 + Bmi));
    Put32(Out, int32_t(BitsSize));
    Put32(Out, 0);  // colours of the table
    Put32(Out, int32_t(Rop));
    Put32(Out, CxDest);
    Put32(Out, CyDest);
    // Header, palette and pixels lie together in the source, so a single copy fits both offsets
    // written above.
    Out.append(reinterpret_cast<const char*>(R.Ptr(DibAt)), int(Bmi + BitsSize));
    End(Out);
  }

  void Translate(const EmfReader& R) {
    const uint16_t Fn = R.U16(4);
    // Most records keep their 16-bit parameters in reverse order.
    const auto P = [&](int I) { return int32_t(R.I16(6 + I * 2)); };
    // Reads past a record's end give 0: a short record draws nothing sensible
    // but never reads outside the file.
    switch (Fn) {
      case 0x0103: Emit(17, {P(0)}); break;                       // map mode
      case 0x020B: Emit(10, {P(1), P(0)}); break;                 // window origin
      case 0x020C: Emit(9, {P(1), P(0)}); break;                  // window extent
      case 0x020D: Emit(12, {P(1), P(0)}); break;                 // viewport origin
      case 0x020E: Emit(11, {P(1), P(0)}); break;                 // viewport extent
      case 0x0102: Emit(18, {P(0)}); break;                       // background mode
      case 0x012E: Emit(22, {P(0)}); break;                       // text alignment
      case 0x0209: Emit(24, {int32_t(R.U32(6))}); break;          // text colour
      case 0x0201: Emit(25, {int32_t(R.U32(6))}); break;          // background colour
      case 0x001E: Emit(33, {}); break;                           // save
      case 0x0127: Emit(34, {-1}); break;                         // restore
      case 0x0214: Emit(EmfMoveToEx, {P(1), P(0)}); break;
      case 0x0213: Emit(EmfLineTo, {P(1), P(0)}); break;
      // Stored as bottom, right, top, left, so the indexes run down to give left, top, right,
      // bottom. The check keeps a short record from drawing a box with zeros for corners.
      case 0x041B: if (R.Has(6, 8)) Emit(43, {P(3), P(2), P(1), P(0)}); break;  // rectangle
      case 0x0418: if (R.Has(6, 8)) Emit(42, {P(3), P(2), P(1), P(0)}); break;  // ellipse
      case 0x0324: Polygon(R, EmfPolygon16); break;
      case 0x0325: Polygon(R, EmfPolyline16); break;
      case 0x0538: PolyPolygon(R); break;
      case 0x02FA: {  // pen: style, width (x, y), colour
        // The slot is taken before the record is checked. Later records select by index, so a
        // create record that took no slot would shift the objects created after it.
        const int32_t Slot = NewSlot();
        if (Slot < 0 || !R.Has(6, 10)) break;
        Emit(38, {Handle(Slot), int32_t(R.U16(6)), P(1), 0, int32_t(R.U32(12))});
        break;
      }
      case 0x02FC: {  // brush: style, colour, hatch
        const int32_t Slot = NewSlot();
        if (Slot < 0 || !R.Has(6, 8)) break;
        Emit(39, {Handle(Slot), int32_t(R.U16(6)), int32_t(R.U32(8)), R.Has(12, 2) ? int32_t(R.U16(12)) : 0});
        break;
      }
      case 0x02FB: {  // font: the logical font with a single-byte face name
        const int32_t Slot = NewSlot();
        if (Slot < 0 || !R.Has(6, 18)) break;
        QByteArray Out;
        Begin(Out, EmfExtCreateFontIndirectW);
        Put32(Out, Handle(Slot));
        // P(0) to P(4) read bytes 6 to 15; the eight bytes from 16 go over unchanged, and the face
        // name starts at 24.
        for (int I = 0; I < 5; ++I) Put32(Out, P(I));  // height, width, escapement, orientation, weight
        Out.append(reinterpret_cast<const char*>(R.Ptr(16)), 8);  // italic .. pitch and family
        QByteArray Face;
        for (int32_t I = 24; I < R.Size() && I < 24 + 32 && R.U8(I) != 0; ++I) Face.append(char(R.U8(I)));
        const QString Name = QString::fromLatin1(Face);
        for (int I = 0; I < 32; ++I) Put16(Out, I < Name.size() ? int16_t(Name.at(I).unicode()) : 0);
        while (Out.size() < 8 + 4 + 92) Out.append('\0');
        End(Out);
        break;
      }
      case 0x00F7: case 0x06FF: case 0x0142: case 0x01F9:  // palette, region, pattern brushes
        // No object is written, yet the slot has to be taken to keep later indexes right.
        // Selecting it finds nothing in the state machine's table, and the earlier selection
        // stays.
        NewSlot();
        break;
      case 0x012D: {  // select
        const int32_t Slot = P(0);
        if (Slot >= 0 && size_t(Slot) < FSlots.size() && FSlots[size_t(Slot)]) Emit(37, {Handle(Slot)});
        break;
      }
      case 0x01F0: {  // delete
        const int32_t Slot = P(0);
        if (Slot >= 0 && size_t(Slot) < FSlots.size() && FSlots[size_t(Slot)]) {
          // A freed slot goes to the next create record: with 0, 1 and 2 in use, deleting 1 makes
          // the next object slot 1, handle 2.
          FSlots[size_t(Slot)] = false;
          Emit(40, {Handle(Slot)});
        }
        break;
      }
      case 0x0521: {  // text: count, characters (padded to words), y, x
        const int32_t Count = R.I16(6);
        if (Count <= 0) break;
        // The characters are padded to an even count: 5 letters take 6 bytes, so y is at 14 and x
        // at 16.
        const int32_t After = 8 + ((Count + 1) & ~1);
        if (!R.Has(After, 4)) break;
        Text(R, R.I16(After + 2), R.I16(After), Count, 8);
        break;
      }
      case 0x0A32: {  // text with options: y, x, count, options, [rectangle], characters
        if (!R.Has(6, 8)) break;
        const int32_t Count = R.I16(10);
        const uint16_t Options = R.U16(12);
        // Either option bit puts an 8-byte rectangle before the characters, which then start at 22
        // instead of 14.
        const int32_t At = 14 + ((Options & 0x0006) ? 8 : 0);
        Text(R, R.I16(8), R.I16(6), Count, At);
        break;
      }
      case 0x0F43:  // stretched bitmap: rop, usage, source h w y x, destination h w y x, bitmap
        if (R.Has(6, 22)) Dib(R, 28, P(6), P(5), P(4), P(3), P(10), P(9), P(8), P(7), R.U32(6));
        break;
      case 0x0B41:  // stretched bitmap without usage
        if (R.Has(6, 20)) Dib(R, 26, P(5), P(4), P(3), P(2), P(9), P(8), P(7), P(6), R.U32(6));
        break;
      // There is one size for both rectangles, so P(5) and P(4) are passed as source and again as
      // destination.
      case 0x0940:  // bitmap at its own size: rop, source y x, height, width, destination y x
        if (R.Has(6, 16)) Dib(R, 22, P(3), P(2), P(5), P(4), P(7), P(6), P(5), P(4), R.U32(6));
        break;
      default:
        break;  // records the library's pictures do not use are skipped
    }
  }

  const QByteArray& FIn;
  QByteArray FOut;
  uint32_t FCount = 0;
  std::vector<bool> FSlots;
};

bool LooksLikeWmf(const QByteArray& Bytes) {
  if (Bytes.size() < 18) return false;
  const EmfReader In(Bytes, 0, int32_t(Bytes.size()));
  if (In.U32(0) == WmfPlaceableKey) return true;
  // An enhanced file starts with a 32-bit 1, so its first 16 bits are 1 as well; the second 16
  // bits, 0 there and 9 here, tell them apart.
  return (In.U16(0) == 1 || In.U16(0) == 2) && In.U16(2) == 9;
}

}  // namespace

TEnhMetafile TEnhMetafile::Read(const QByteArray& Bytes) {
  // The converted bytes start with a 32-bit 1 and do not look like a WMF, so this calls itself
  // just once.
  if (LooksLikeWmf(Bytes)) return Read(WmfToEmf(Bytes).Convert());
  TEnhMetafile M;
  if (Bytes.size() < 88) throw EMetafileError(QStringLiteral("Метафайл повреждён: нет заголовка"));
  M.FBytes = Bytes;
  const EmfReader Head(Bytes, 0, int32_t(Bytes.size()));
  if (Head.U32(0) != EmfHeader || Head.U32(40) != EmfSignature)
    throw EMetafileError(QStringLiteral("Метафайл повреждён: это не метафайл EMF"));
  const int32_t L = Head.I32(8), T = Head.I32(12), R = Head.I32(16), B = Head.I32(20);
  // The differences are taken in 64 bits, since two 32-bit edges can lie further apart than an int
  // holds. The edges are inclusive, so R equal to L is a width of 1.
  if (R < L || B < T || int64_t(R) - L >= (1 << 24) || int64_t(B) - T >= (1 << 24))
    throw EMetafileError(QStringLiteral("Метафайл повреждён: неверные границы"));
  M.FBounds = QRect(QPoint(L, T), QPoint(R, B));
  int64_t At = 0;
  const int64_t Total = Bytes.size();
  bool Eof = false;
  while (At < Total && !Eof) {
    if (At + 8 > Total) throw EMetafileError(QStringLiteral("Метафайл повреждён: обрезанная запись"));
    // The record's size isn't known yet, so the reader spans the rest of the file; the check above
    // covers the two fields read.
    const EmfReader Rec(Bytes, int32_t(At), int32_t(Total - At));
    const uint32_t Type = Rec.U32(0);
    const uint32_t Size = Rec.U32(4);
    // A size of at least 8 moves the loop on and leaves room for type and size in each record that
    // Play visits.
    if (Size < 8 || Size % 4 != 0 || int64_t(Size) > Total - At)
      throw EMetafileError(QStringLiteral("Метафайл повреждён: неверная длина записи %1").arg(M.FRecords.size()));
    M.FRecords.push_back(Record{Type, int32_t(At), int32_t(Size)});
    Eof = Type == EmfEof;
    At += Size;
  }
  if (!Eof) throw EMetafileError(QStringLiteral("Метафайл повреждён: нет записи конца"));
  return M;
}

// Each record is drawn with the state left by those before it, and Advance follows it afterwards.
// The save and restore around it all give the caller's painter back as it was.
void TEnhMetafile::Play(QPainter* Canvas, const QRectF& Rect, uint8_t Smoothing) const {
  if (!Canvas || FBounds.width() <= 0 || FBounds.height() <= 0) return;
  Canvas->save();
  Canvas->translate(Rect.topLeft());
  // Maps the frame onto Rect: a frame 200 wide in a Rect 100 wide scales by 0.5. The check above
  // keeps these divisions from meeting zero.
  Canvas->scale(Rect.width() / FBounds.width(), Rect.height() / FBounds.height());
  Canvas->translate(-FBounds.left(), -FBounds.top());
  // Taken once, with the frame mapping included. Apply builds each new transform from Base, so the
  // transforms of successive records do not pile up.
  const QTransform Base = Canvas->worldTransform();

  // The state the records set is the one the conversion into drawings
  // follows too.
  uint32_t Handles = 0;
  if (FBytes.size() >= 58) Handles = uint8_t(FBytes[56]) | (uint32_t(uint8_t(FBytes[57])) << 8);
  TEmfStateMachine Machine(Handles);
  auto Apply = [&] {
    const TEmfState& S = Machine.State();
    Canvas->setWorldTransform(S.LogicalToDevice() * Base);
    QPen Pen(Qt::NoPen);
    if (S.Pen.Style != 5) {
      // A negative width becomes 0, which Qt draws one pixel wide at any scale; other widths scale
      // with the picture.
      Pen = QPen(EmfColor(S.Pen.Color), std::max(S.Pen.Width, 0));
      if (S.Pen.Style == 1) Pen.setStyle(Qt::DashLine);
      if (S.Pen.Style == 2) Pen.setStyle(Qt::DotLine);
    }
    Canvas->setPen(Pen);
    Canvas->setBrush(S.Brush.Style == 1 ? QBrush(Qt::NoBrush) : QBrush(EmfColor(S.Brush.Color)));
  };
  Apply();
  for (const Record& Rc : FRecords) {
    const EmfReader R(FBytes, Rc.Offset, Rc.Size);
    // A reference to the machine's own state: it shows the old values while this record is drawn
    // and the new ones after Advance.
    const TEmfState& S = Machine.State();
    switch (Rc.Type) {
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
        // Checked before reserve, so a false count cannot ask for more points than the record has
        // bytes for.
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
      case EmfLineTo:
        if (R.Has(8, 8)) Canvas->drawLine(S.Position, QPointF(R.I32(8), R.I32(12)));
        break;
      case EmfPolyPolygon16: {
        const uint32_t Polys = R.U32(24), Points = R.U32(28);
        if (Polys == 0 || Polys > 65536 || !R.Has(32, int64_t(Polys) * 4)) break;
        const int64_t PointsAt = 32 + int64_t(Polys) * 4;
        if (!R.Has(PointsAt, int64_t(Points) * 4)) break;
        QPainterPath Path;
        // With odd-even filling, a ring inside another cuts a hole.
        Path.setFillRule(Qt::OddEvenFill);
        uint32_t Used = 0;
        for (uint32_t I = 0; I < Polys; ++I) {
          const uint32_t N = R.U32(int32_t(32 + I * 4));
          // Used never passes Points, so the unsigned difference cannot wrap. A ring that claims
          // too much ends the loop, and the rings read before it are still drawn.
          if (N > Points - Used) break;
          QPolygonF Ring;
          for (uint32_t K = 0; K < N; ++K) {
            const int32_t At = int32_t(PointsAt + int64_t(Used + K) * 4);
            Ring << QPointF(R.I16(At), R.I16(At + 2));
          }
          Used += N;
          if (!Ring.isEmpty()) Path.addPolygon(Ring), Path.closeSubpath();
        }
        Canvas->drawPath(Path);
        break;
      }
      case EmfStretchDIBits: {
        if (!R.Has(8, 72)) break;
        const int32_t XDest = R.I32(24), YDest = R.I32(28), XSrc = R.I32(32), YSrc = R.I32(36);
        const int32_t CxSrc = R.I32(40), CySrc = R.I32(44);
        const int32_t CxDest = R.I32(72), CyDest = R.I32(76);
        const QImage Dib = EmfDib(R, R.U32(48), R.U32(52), R.U32(56), R.U32(60));
        if (Dib.isNull() || CxSrc <= 0 || CySrc <= 0 || CxDest == 0 || CyDest == 0) break;
        // The source is clipped to the bitmap in 64 bits: origin plus size of
        // two record values can pass the int range of a QRect.
        const int64_t X0 = std::max<int64_t>(XSrc, 0), Y0 = std::max<int64_t>(YSrc, 0);
        const int64_t X1 = std::min<int64_t>(int64_t(XSrc) + CxSrc, Dib.width());
        const int64_t Y1 = std::min<int64_t>(int64_t(YSrc) + CySrc, Dib.height());
        if (X1 <= X0 || Y1 <= Y0) break;
        const QRect Source(int(X0), int(Y0), int(X1 - X0), int(Y1 - Y0));
        // The destination shrinks with the source, so the part kept keeps its scale.
        const double Kx = double(CxDest) / CxSrc, Ky = double(CyDest) / CySrc;
        // For XSrc = -10, CxSrc = 100, CxDest = 200 and a bitmap 50 wide, Kx is 2 and pixels 0..49
        // are kept; the target starts 20 units right of XDest and is 100 wide.
        const QRectF Target(XDest + double(X0 - XSrc) * Kx, YDest + double(Y0 - YSrc) * Ky, double(X1 - X0) * Kx,
                            double(Y1 - Y0) * Ky);
        Canvas->save();
        // 255 leaves the painter's own scaling mode. Otherwise Factor is the larger axis scale
        // from bitmap to painter: 100 pixels drawn 200 wide under a world scale of 0.5 give 1.
        if (Smoothing != 255) {
          const QTransform& W = Canvas->worldTransform();
          const double Factor = std::max(std::fabs(double(CxDest) / CxSrc), std::fabs(double(CyDest) / CySrc)) *
                                std::max(std::fabs(W.m11()), std::fabs(W.m22()));
          ApplyStretchMode(Canvas, ChooseStretchMode(Smoothing, CxSrc, CySrc, Factor));
        }
        Canvas->drawImage(Target, Dib, Source);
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
        const double Height = S.Font.Height != 0 ? std::abs(double(S.Font.Height)) : 12;
        QFont Font(S.Font.Face.isEmpty() ? DefaultFontName() : S.Font.Face);
        Font.setPixelSize(1000);  // scaled to the height when drawn
        Font.setBold(S.Font.Weight >= 600);
        Font.setItalic(S.Font.Italic);
        Font.setUnderline(S.Font.Underline);
        Font.setStrikeOut(S.Font.StrikeOut);
        QPainterPath Path;
        Path.addText(0, 0, Font, Text);
        const QFontMetricsF M(Font);
        // The factor brings the font's full line height to the wanted one: a height of 24 against
        // a measured 1200 gives 0.02.
        const double K = Height / M.height();
        double Dx = 0, Dy = M.ascent();  // TA_TOP
        // The baseline value 24 contains the bottom bit 8, so both bits are tested first;
        // otherwise baseline text would be placed as bottom text. Centre, 6, contains right, 2, in
        // the same way.
        if ((S.TextAlign & 24) == 24) Dy = 0;                    // TA_BASELINE
        else if (S.TextAlign & 8) Dy = -M.descent();             // TA_BOTTOM
        if ((S.TextAlign & 6) == 6) Dx = -M.horizontalAdvance(Text) / 2;  // TA_CENTER
        else if (S.TextAlign & 2) Dx = -M.horizontalAdvance(Text);        // TA_RIGHT
        Canvas->save();
        Canvas->translate(Ref);
        // Escapement counts tenths of a degree counterclockwise, while the painter turns
        // clockwise: 900 becomes -90. The painter applies the last call first, so text is shifted,
        // scaled and then turned about Ref.
        Canvas->rotate(-(S.Font.Escapement / 10.0));
        Canvas->scale(K, K);
        Canvas->translate(Dx, Dy);
        if (S.Opaque) {
          // The box is in the font's own units under the same transform, so it turns and scales
          // with the letters.
          const QRectF Box(0, -M.ascent(), M.horizontalAdvance(Text), M.height());
          Canvas->fillRect(Box, EmfColor(S.BkColor));
        }
        Canvas->setRenderHint(QPainter::Antialiasing, true);
        Canvas->fillPath(Path, EmfColor(S.TextColor));
        // Text is no state record and Apply does not run after it, so without this the next shape
        // would be drawn in the text's coordinates.
        Canvas->restore();
        break;
      }
      default:
        break;  // records the library's pictures do not use are skipped
    }
    // Apply runs only when the state may have changed; after a shape or a rejected record the
    // painter already matches it.
    if (Machine.Advance(Rc.Type, FBytes.constData() + Rc.Offset, uint32_t(Rc.Size)) == TEmfStateMachine::Followed)
      Apply();
  }
  Canvas->restore();
}

}  // namespace tavex
