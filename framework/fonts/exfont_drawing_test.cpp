/*
 * Draws symbols and single figures onto small in-memory images and checks chosen pixels, so a
 * failure points at geometry, colour or composition. Helpers build blank canvases, figure lists
 * and picture bytes by hand; the fixture registers a one-symbol font with the static
 * ExFontManager, and the tests fill its figure list before drawing by handle. Fonts, the selection
 * colour and the prepared figures outlive a single call, so the fixture clears the fonts and
 * resets the colour around its tests. Other tests compare direct with prepared drawing, and feed
 * in damaged pictures and huge sizes.
 */
#include "framework/fonts/exfont_drawing.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstring>
#include <functional>

#include "framework/fonts/exfont_file.h"
#include "framework/fonts/exfont_manager.h"

using namespace tavex;

namespace {

// Expected pixels are opaque 0xAARRGGBB values, while record colours are stored as 0x00BBGGRR, so
// red and blue trade places between the two forms.
constexpr QRgb XdWhite = 0xFFFFFFFF;
constexpr QRgb XdBlack = 0xFF000000;
constexpr QRgb XdRed = 0xFFFF0000;
constexpr QRgb XdBlue = 0xFF0000FF;

QImage XdCanvas(int W = 160, int H = 160) {
  QImage Image(W, H, QImage::Format_RGB32);
  Image.fill(Qt::white);
  return Image;
}

// Colours 0..3 black, red, blue, green (stored as 0x00BBGGRR).
TExDrawParams XdRecord(int SignIndex = 0) {
  // Everything but SignIndex keeps its default, and the tests count on that: the default size of
  // 10 makes one figure unit one pixel at device scale 1.
  TExDrawParams R;
  R.SignIndex = SignIndex;
  return R;
}

// Grabs land in one temporary folder per run, for looking at failures.
QString XdGrabDir() {
  // The static makes the folder on the first call and shares it for the rest of the process; with
  // automatic removal off, the images are still there after the run.
  static QTemporaryDir Dir(QDir::tempPath() + QStringLiteral("/exfont-drawing-XXXXXX"));
  Dir.setAutoRemove(false);
  return Dir.path();
}
// The result of save is ignored, so an unwritable folder costs the pictures but fails no test.
void XdGrab(const QImage& Image, const QString& Name) { Image.save(XdGrabDir() + '/' + Name + QStringLiteral(".png")); }

// Forces the alpha byte to FF so that a pixel can be compared with the opaque constants whatever
// the image holds there.
QRgb XdPixel(const QImage& I, int X, int Y) { return I.pixel(X, Y) | 0xFF000000; }

// Looks at the 3 x 3 block around the point, which forgives one pixel of rounding on a curve. The
// point has to lie at least one pixel inside the image.
bool XdInkNear(const QImage& I, int X, int Y) {
  for (int y = Y - 1; y <= Y + 1; ++y)
    for (int x = X - 1; x <= X + 1; ++x)
      if (XdPixel(I, x, y) != XdWhite) return true;
  return false;
}

// Where two images of one size differ: the count and the first pixel.
QString XdDifference(const QImage& A, const QImage& B) {
  // N++ runs only for a pixel that differs, because && stops earlier otherwise. N therefore ends
  // as the full count, while First is set just once, at the first difference in row order.
  int N = 0;
  QString First;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x)
      if (A.pixel(x, y) != B.pixel(x, y) && N++ == 0)
        First = QStringLiteral("(%1, %2) %3 %4").arg(x).arg(y).arg(A.pixel(x, y), 0, 16).arg(B.pixel(x, y), 0, 16);
  return QStringLiteral("%1 pixels differ, first %2").arg(N).arg(First);
}

// Match receives colours with the alpha already forced to FF, so predicates can compare directly
// with XdWhite.
int XdCount(const QImage& I, const std::function<bool(QRgb)>& Match) {
  int N = 0;
  for (int y = 0; y < I.height(); ++y)
    for (int x = 0; x < I.width(); ++x)
      if (Match(XdPixel(I, x, y))) ++N;
  return N;
}

// Horizontal extent of non-white pixels.
std::pair<int, int> XdInkSpanX(const QImage& I) {
  // The start values are an empty span: a blank image returns {width, -1}, which a caller
  // recognises by the right end being less than the left.
  int L = I.width(), R = -1;
  for (int y = 0; y < I.height(); ++y)
    for (int x = 0; x < I.width(); ++x)
      if (XdPixel(I, x, y) != XdWhite) {
        L = std::min(L, x);
        R = std::max(R, x);
      }
  return {L, R};
}

template <class F>
F* XdAdd(TFigures& Figures, TFigureKind Kind) {
  // F must be the class that NewFigure creates for Kind, since the cast below is unchecked.
  auto Figure = TFigures::NewFigure(Kind);
  // Taken before the move, after which Figure no longer holds the object. The list owns it from
  // then on, so the pointer is good only while the figure stays in the list.
  F* Raw = static_cast<F*>(Figure.get());
  Figures.AddFigure(std::move(Figure));
  return Raw;
}

QByteArray XdTwoColourBmp() {
  // In a Format_Mono image setPixel takes a palette index, not a colour. Columns 0 and 1 get index
  // 0 (black), columns 2 and 3 index 1 (white), so a drawn copy shows its orientation by its left
  // half.
  QImage I(4, 4, QImage::Format_Mono);
  I.setColor(0, qRgb(0, 0, 0));
  I.setColor(1, qRgb(255, 255, 255));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) I.setPixel(x, y, x < 2 ? 0 : 1);
  QByteArray Bytes;
  QBuffer B(&Bytes);
  B.open(QIODevice::WriteOnly);
  I.save(&B, "BMP");
  return Bytes;
}

// An enhanced metafile of Side x Side device units holding a 2 x 2 bitmap
// (top-left red, top-right green, bottom-left blue, bottom-right white)
// stretched over its whole frame.
QByteArray XdMetafile(int Side) {
  QByteArray Bytes, Record;
  // Numbers are appended as they lie in memory, which matches the little-endian metafile format on
  // a little-endian host.
  auto U32 = [&](uint32_t V) { Record.append(reinterpret_cast<const char*>(&V), 4); };
  auto U16 = [&](uint16_t V) { Record.append(reinterpret_cast<const char*>(&V), 2); };
  // Starts a record with its type and a zero in place of its size; End writes the real size over
  // bytes 4 to 7 once the body is complete.
  auto Begin = [&](uint32_t Type) {
    Record.clear();
    U32(Type);
    U32(0);
  };
  auto End = [&] {
    const uint32_t Size = uint32_t(Record.size());
    memcpy(Record.data() + 4, &Size, 4);
    Bytes.append(Record);
  };
  Begin(1);  // header
  // Bounds are inclusive, so Side 20 runs from 0 to 19. The frame is in hundredths of a
  // millimetre, 26 per unit, giving 520.
  for (int V : {0, 0, Side - 1, Side - 1, 0, 0, Side * 26, Side * 26}) U32(uint32_t(V));
  // The last two zeros land at offsets 48 and 52 (8 + 32 + 8 bytes come before them) and are
  // filled in at the end, when the total size and the record count are known.
  for (uint32_t V : {0x464D4520u, 0x10000u, 0u, 0u}) U32(V);
  U16(3);
  U16(0);
  for (int V : {0, 0, 0, 1024, 768, 320, 240}) U32(uint32_t(V));
  End();
  Begin(81);  // stretched bits
  // 8 bytes of type and size plus 18 numbers make 80 bytes, hence the 80 in the list as the offset
  // of the bitmap header. That header takes 40 bytes, so the pixels start at 120 and take 16.
  // Changing the list means changing these offsets too.
  for (int V : {0, 0, Side - 1, Side - 1, 0, 0, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0x00CC0020, Side, Side}) U32(uint32_t(V));
  for (int V : {40, 2, 2}) U32(uint32_t(V));
  U16(1);
  U16(24);
  for (int V : {0, 16, 0, 0, 0, 0}) U32(uint32_t(V));
  // Bitmap rows run from the bottom up and are padded to a multiple of four: two pixels of 3 bytes
  // plus 2 of padding make 8 bytes a row, 16 in all.
  Record.append(QByteArray::fromHex("FF0000FFFFFF00000000FF00FF000000"));
  End();
  Begin(14);  // end of file
  U32(0);
  U32(16);
  // The closing field repeats the size of this record: 8 + 3 x 4 = 20.
  U32(20);
  End();
  // For this layout the total is 88 + 136 + 20 = 244 bytes, independent of Side. The patch has to
  // wait until the last End has appended its record.
  const uint32_t Total = uint32_t(Bytes.size()), Count = 3;
  memcpy(Bytes.data() + 48, &Total, 4);
  memcpy(Bytes.data() + 52, &Count, 4);
  return Bytes;
}

// The same 2 x 2 picture as a placeable Windows metafile of Side x Side.
QByteArray XdWindowsMetafile(int Side) {
  QByteArray Records;
  auto Word = [&](int V) {
    const uint16_t W = uint16_t(V);
    Records.append(reinterpret_cast<const char*>(&W), 2);
  };
  // Cuts the 40-byte bitmap header and the 16 pixel bytes out of the enhanced metafile, past its
  // 88-byte header and the 80 fixed bytes of the second record. It depends on the exact layout
  // XdMetafile writes.
  const QByteArray Dib = XdMetafile(Side).mid(88 + 80, 40 + 16);
  // Record sizes count 16-bit words: 3 for size and function, 11 parameters and 56 / 2 = 28 for
  // the bitmap, together 42. The zero that follows is the upper half of that size.
  Word(3 + 11 + Dib.size() / 2);
  Word(0);
  Word(0x0F43);
  // The first two words are the raster operation 0x00CC0020 of the enhanced record, low word
  // first.
  for (int V : {0x0020, 0x00CC, 0, 2, 2, 0, 0, Side, Side, 0, 0}) Word(V);
  Records.append(Dib);
  for (int V : {3, 0, 0}) Word(V);  // end of file
  QByteArray Bytes;
  // Appends the N lowest bytes of V, again relying on a little-endian host.
  auto Put = [&](uint32_t V, int N) { Bytes.append(reinterpret_cast<const char*>(&V), N); };
  Put(0x9AC6CDD7u, 4);
  Put(0, 2);
  for (int V : {0, 0, Side, Side}) Put(uint32_t(V), 2);
  Put(1440, 2);
  Put(0, 4);
  // The checksum is the XOR of the ten words written so far (4 + 2 + 8 + 2 + 4 = 20 bytes), so it
  // must be computed after those fields and before anything else is appended.
  uint16_t Sum = 0;
  for (int I = 0; I < 20; I += 2) Sum ^= uint16_t(uint8_t(Bytes[I]) | (uint8_t(Bytes[I + 1]) << 8));
  Put(Sum, 2);
  for (uint32_t V : {1u, 9u, 0x300u}) Put(V, 2);
  // The file size in words leaves out the placeable header: 9 for the plain header plus 42 + 3 for
  // the records, 54. The later Put gives the largest record, 42.
  Put(uint32_t(9 + Records.size() / 2), 4);
  Put(0, 2);
  Put(uint32_t(3 + 11 + Dib.size() / 2), 4);
  Put(0, 2);
  return Bytes + Records;
}

// Qt writes ICO through an image plugin, so the icon checks need that plugin at run time. A single
// solid colour lets corner pixels show the drawn extent.
QByteArray XdIcon() {
  QImage I(16, 16, QImage::Format_ARGB32);
  I.fill(qRgb(0, 0, 255));
  QByteArray Bytes;
  QBuffer B(&Bytes);
  B.open(QIODevice::WriteOnly);
  I.save(&B, "ICO");
  return Bytes;
}

// One figure of every kind, a 100-point polyline among them.
void XdEveryKind(TFigures& F) {
  XdAdd<TPointFigure>(F, fkPoint)->Pos = {-15, 15};
  auto* L = XdAdd<TLineFigure>(F, fkLine);
  L->Pos = {TSinglePoint{-18, -18}, TSinglePoint{18, -14}};
  L->PenWidth = 2;
  auto* P = XdAdd<TPolyLineFigure>(F, fkPolyline);
  for (int i = 0; i < 100; ++i) P->Points.push_back({float(-20 + 0.4 * i), float(8 * std::sin(i / 7.0))});
  auto* G = XdAdd<TPolyLineFigure>(F, fkPolygon);
  G->Points = {{-5, 5}, {0, 12}, {5, 5}};
  G->AdjustColor = 1;
  auto* B = XdAdd<TPolyLineFigure>(F, fkBezier);
  B->Points = {{-20, 0}, {-10, 20}, {10, -20}, {20, 0}};
  auto* R = XdAdd<TLineFigure>(F, fkRectangle);
  R->Pos = {TSinglePoint{-22, -22}, TSinglePoint{22, 22}};
  auto* FR = XdAdd<TLineFigure>(F, fkFillRectangle);
  FR->Pos = {TSinglePoint{10, 10}, TSinglePoint{14, 14}};
  FR->AdjustColor = 2;
  auto* C = XdAdd<TCircleFigure>(F, fkCircle);
  C->Pos = {3, 3};
  C->Radius = 6;
  auto* D = XdAdd<TCircleFigure>(F, fkFillCircle);
  D->Pos = {-12, 12};
  D->Radius = 2;
  for (TFigureKind K : {fkArc, fkPie, fkChord}) {
    auto* A = XdAdd<TArcFigure>(F, K);
    // The three centres are spread by the distance of K from fkArc: the arc sits at x = -6, and
    // with consecutive kind values the others sit at 0 and 6.
    A->Pos = {float(6 * (K - fkArc) - 6), -10};
    A->Radius = 3;
    // The angles are given as points, not degrees. One unit to the right of the centre and one
    // unit above it span a quarter turn.
    A->Angle1 = {A->Pos.x + 1, A->Pos.y};
    A->Angle2 = {A->Pos.x, A->Pos.y + 1};
  }
  auto* Ch = XdAdd<TCharFigure>(F, fkChar);
  Ch->Pos = {15, -5};
  Ch->Symbol = u'Ж';
  Ch->Size = 10;
  auto* Bm = XdAdd<TBitmapFigure>(F, fkBitmap);
  Bm->Pos = {-15, -5};
  Bm->Picture = {fpkBitmap, XdTwoColourBmp()};
  auto* Ic = XdAdd<TBitmapFigure>(F, fkBitmap);
  Ic->Pos = {15, 15};
  Ic->Picture = {fpkIcon, XdIcon()};
  Ic->BitmapScale = 0.25;
  auto* T = XdAdd<TRectangleTextFigure>(F, fkTextInRect);
  T->Pos = {TSinglePoint{-10, -22}, TSinglePoint{10, -16}};
  T->FixText = QStringLiteral("Ab");
  auto* FB = XdAdd<TPolyLineFigure>(F, fkFillBezier);
  // Four points form one cubic segment; the first and last coincide, so the filled outline is
  // closed.
  FB->Points = {{18, -20}, {22, -10}, {14, -10}, {18, -20}};
  FB->AdjustColor = 3;
  XdAdd<TPointFigure>(F, fkContact)->Pos = {0, 20};
}

}  // namespace

// Gives each test an empty font manager and hands out fonts by handle. FHandle and FItem describe
// the font added last; both are overwritten by the next AddSymbolFont.
class ExFontDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override { ExFontManager::Clear(); }
  void TearDown() override {
    ExFontManager::Clear();
    // The selection colour is global, and SelectedHaloUnderTheStroke changes it; without the reset
    // later tests would inherit green.
    SetExSelectionColor(0x808080);
  }
  // A symbol font with one item of one state; its figure list.
  TFigures& AddSymbolFont() {
    TExFont* Font = ExFontManager::AddNew();
    Font->FCaps.ExFontType = ExFontTypeSymbols;
    Font->Items.resize(1);
    auto Item = std::make_unique<TExFontItem>(Font->Handle);
    // The type passed here is what makes the cast to TSymbol at the end valid.
    Item->AddNew(ExFontTypeSymbols, QStringLiteral("s"), 0);
    Font->Items[0] = std::move(Item);
    FHandle = Font->Handle;
    // Borrowed from the font, as is the returned figure list; both end with ExFontManager::Clear.
    FItem = Font->Items[0].get();
    return static_cast<TSymbol*>(FItem->GetItems(0, 0))->Figures;
  }
  HExFont FHandle = ExFontNone;
  TExFontItem* FItem = nullptr;
};

TEST(ExFontDrawParams, SymbolPointToDeviceTurnsYDownAndSaturates) {
  int32_t X, Y;
  // 100 + 2 x 3 = 106, and 100 - 2 x 4 = 92, because figure y points up and device y points down.
  SymbolPointToDevice(false, X, Y, 100, 100, 0, 2, 3, 4);
  EXPECT_EQ(X, 106);
  EXPECT_EQ(Y, 92);
  // Rotation is counter-clockwise: the unit point (10, 0) turns to point up, which is y = 90 on
  // the device.
  SymbolPointToDevice(false, X, Y, 100, 100, 90, 1, 10, 0);
  EXPECT_EQ(X, 100);
  EXPECT_EQ(Y, 90);
  SymbolPointToDevice(true, X, Y, 100, 100, 90, 1, 10, 0);  // mirrored: the rotation reverses as well
  EXPECT_EQ(X, 100);
  EXPECT_EQ(Y, 90);
  SymbolPointToDevice(true, X, Y, 0, 0, 0, 1, 10, 0);
  EXPECT_EQ(X, -10);
  // Both coordinates come to 1e12, y through the sign flip of -1, and are held at the largest
  // int32 value.
  SymbolPointToDevice(false, X, Y, 0, 0, 0, 1e12, 1, -1);
  EXPECT_EQ(X, INT32_MAX);
  EXPECT_EQ(Y, INT32_MAX);
  EXPECT_EQ(SaturatedRound(std::nan("")), 0);
  EXPECT_EQ(SaturatedRound(-1e300), INT32_MIN);
}

TEST_F(ExFontDrawingTest, BuiltInSymbolsOutlineFillAndCentre) {
  struct Case {
    int N;
    QPoint Edge;      // on the outline (colour 0)
    QPoint Interior;  // inside: colour 1 when odd, white when even
  };
  // Anchor (50, 50), size 10 at device scale 1: one unit of +-10 is 10 px.
  const Case Cases[] = {
      {0, {60, 50}, {50, 50}},  {2, {60, 50}, {50, 50}},  {4, {50, 58}, {50, 55}},  {6, {60, 50}, {55, 45}},
      {8, {60, 50}, {55, 50}},  {10, {60, 50}, {50, 44}}, {12, {60, 50}, {45, 50}}, {14, {65, 50}, {50, 37}},
      {16, {45, 50}, {57, 50}}, {18, {50, 60}, {50, 55}},
  };
  for (const Case& C : Cases)
    for (int N : {C.N, C.N + 1}) {
      QImage Image = XdCanvas(100, 100);
      QPainter P(&Image);
      DrawExSymbol(&P, ExFontStandardSymbols, 50, 50, XdRecord(N), false, 1.0);
      P.end();
      XdGrab(Image, QStringLiteral("builtin-%1").arg(N));
      EXPECT_EQ(XdPixel(Image, C.Edge.x(), C.Edge.y()), XdBlack) << N;
      EXPECT_EQ(XdPixel(Image, C.Interior.x(), C.Interior.y()), N % 2 ? XdRed : XdWhite) << N;
      if (N == 10 || N == 11) {
        EXPECT_EQ(XdPixel(Image, 50, 50), XdBlue) << N;
      }
      if (N == 14 || N == 15) {
        EXPECT_EQ(XdPixel(Image, 45, 50), XdBlue) << N;
      }
    }
  // Symbols 20 to 24 have no filled partner. Number 24 is sampled on the diagonal, the rest on the
  // horizontal arm.
  for (int N = 20; N <= 24; ++N) {
    QImage Image = XdCanvas(100, 100);
    QPainter P(&Image);
    DrawExSymbol(&P, ExFontStandardSymbols, 50, 50, XdRecord(N), false, 1.0);
    P.end();
    EXPECT_EQ(XdPixel(Image, 45, N == 24 ? 45 : 50), XdBlack) << N;
    EXPECT_EQ(XdPixel(Image, 50, 60), XdWhite) << N;
  }
}

TEST_F(ExFontDrawingTest, BuiltInArrowTurnsWithRotation) {
  QImage Image = XdCanvas(100, 100);
  QPainter P(&Image);
  TExDrawParams R = XdRecord(12);
  // Unrotated, the tip lies at (60, 50); a quarter turn counter-clockwise takes it to (50, 40).
  R.Rotation = 90;
  DrawExSymbol(&P, ExFontStandardSymbols, 50, 50, R, false, 1.0);
  P.end();
  XdGrab(Image, QStringLiteral("arrow-90"));
  EXPECT_EQ(XdPixel(Image, 50, 40), XdBlack);  // the tip points up
  EXPECT_EQ(XdPixel(Image, 50, 38), XdWhite);
  EXPECT_EQ(XdPixel(Image, 50, 60), XdBlack);  // the tail's end is below
  EXPECT_EQ(XdPixel(Image, 60, 55), XdWhite);
  EXPECT_EQ(XdPixel(Image, 60, 50), XdBlack);  // a wing of the head
}

TEST_F(ExFontDrawingTest, MissingBuiltInDrawsNumberedFrameAndNegativeNothing) {
  QImage Image = XdCanvas(100, 100);
  QPainter P(&Image);
  DrawExSymbol(&P, ExFontStandardSymbols, 50, 50, XdRecord(25), false, 1.0);
  P.end();
  XdGrab(Image, QStringLiteral("missing-25"));
  // Half size round(2 x 10 x 1) = 20.
  EXPECT_EQ(XdPixel(Image, 30, 50), 0xFFC0C0C0);
  EXPECT_EQ(XdPixel(Image, 70, 50), 0xFFC0C0C0);
  // The frame spans 50 - 20 = 30 to 50 + 20 = 70, so x = 28 must still be white.
  EXPECT_EQ(XdPixel(Image, 28, 50), XdWhite);
  // The digits are judged by a range of reds rather than one value, since smoothed edges mix with
  // the background.
  const auto Reddish = [](QRgb C) { return qRed(C) > 200 && qGreen(C) < 120 && qBlue(C) < 120; };
  EXPECT_GT(XdCount(Image, Reddish), 10);

  QImage Empty = XdCanvas(100, 100);
  QPainter Q(&Empty);
  // Drawn as selected on purpose: a negative index must not leave even a halo.
  DrawExSymbol(&Q, ExFontStandardSymbols, 50, 50, XdRecord(-1), true, 1.0);
  Q.end();
  EXPECT_EQ(XdCount(Empty, [](QRgb C) { return C != XdWhite; }), 0);
}

TEST_F(ExFontDrawingTest, MissingStateDrawsTheMarker) {
  AddSymbolFont();
  TExDrawParams R = XdRecord(0);
  R.StateIndex = 1;  // the item has one state
  QImage Image = XdCanvas(100, 100);
  QPainter P(&Image);
  DrawExSymbol(&P, FHandle, 50, 50, R, false, 1.0);
  P.end();
  EXPECT_EQ(XdPixel(Image, 30, 50), 0xFFC0C0C0);
}

TEST_F(ExFontDrawingTest, PreparedFiguresDrawLikeDirectOnes) {
  TFigures& Figures = AddSymbolFont();
  XdEveryKind(Figures);
  TExDrawParams R = XdRecord(0);
  R.Rotation = 30;
  R.Strings = QStringLiteral("x");
  const double Scale = 2.5;
  // The prepared figures are kept between calls, so one preparation serves all three origins. They
  // are relative to the anchor, which is why the prepared drawing translates the painter while the
  // direct one passes the position.
  PrepareExFigures(Figures, R, false, Scale);
  EXPECT_EQ(PreparedExFigureCount(), size_t(Figures.Count() - 1));  // the contact is left out
  int Index = 0;
  for (const QPoint O : {QPoint(70, 70), QPoint(101, 87), QPoint(83, 130)}) {
    QImage Direct = XdCanvas(200, 200), Prepared = XdCanvas(200, 200);
    QPainter A(&Direct);
    DrawExSymbol(&A, FHandle, O.x(), O.y(), R, false, Scale);
    A.end();
    QPainter B(&Prepared);
    B.translate(O);
    DrawPreparedFigures(&B, R, false);
    B.end();
    XdGrab(Direct, QStringLiteral("every-kind-direct-%1").arg(Index));
    XdGrab(Prepared, QStringLiteral("every-kind-prepared-%1").arg(Index++));
    // Guards the comparison below, which two blank images would also pass.
    EXPECT_GT(XdCount(Direct, [](QRgb C) { return C != XdWhite; }), 500);
    EXPECT_TRUE(Direct == Prepared) << O.x() << "," << O.y() << ": " << XdDifference(Direct, Prepared).toStdString();
  }
}

TEST_F(ExFontDrawingTest, MapScaleLinkedItemTakesItsScaleFromTheMap) {
  TFigures& Figures = AddSymbolFont();
  XdAdd<TCircleFigure>(Figures, fkCircle)->Radius = 10;
  FItem->MapScaleLinked = true;
  FItem->MapScaleRatio = 1.5;
  auto Draw = [&](bool UseMapScale) {
    QImage Image = XdCanvas(100, 100);
    QPainter P(&Image);
    DrawExSymbol(&P, FHandle, 50, 50, XdRecord(0), false, 1.0, UseMapScale, 2.0);
    return Image;
  };
  const QImage Own = Draw(false), Linked = Draw(true);
  // Own scale gives 10 px, so the circle's edge is at x = 60. Linked, 10 units x 3 px put it at x
  // = 80.
  EXPECT_EQ(XdPixel(Own, 60, 50), XdBlack);
  EXPECT_EQ(XdPixel(Linked, 60, 50), XdWhite);
  EXPECT_EQ(XdPixel(Linked, 80, 50), XdBlack);  // 2 x 1.5 / 10 x 10 = 3 px per unit
  FItem->MapScaleLinked = false;
  EXPECT_EQ(XdPixel(Draw(true), 60, 50), XdBlack);
}

TEST_F(ExFontDrawingTest, SelectedHaloUnderTheStroke) {
  TFigures& Figures = AddSymbolFont();
  XdAdd<TLineFigure>(Figures, fkLine)->Pos = {TSinglePoint{-30, 0}, TSinglePoint{30, 0}};
  // Green reads the same in either byte order, so the expected pixel needs no swapping.
  SetExSelectionColor(0x00FF00);
  QImage Image = XdCanvas(100, 100);
  QPainter P(&Image);
  DrawExSymbol(&P, FHandle, 50, 50, XdRecord(0), true, 1.0);
  P.end();
  XdGrab(Image, QStringLiteral("selected-line"));
  EXPECT_EQ(XdPixel(Image, 50, 50), XdBlack);
  EXPECT_EQ(XdPixel(Image, 50, 47), 0xFF00FF00);
  EXPECT_EQ(XdPixel(Image, 50, 53), 0xFF00FF00);
  EXPECT_EQ(XdPixel(Image, 50, 40), XdWhite);
}

TEST_F(ExFontDrawingTest, NoneColourHidesOnlyItsFigures) {
  TFigures& Figures = AddSymbolFont();
  XdAdd<TLineFigure>(Figures, fkLine)->Pos = {TSinglePoint{-30, 0}, TSinglePoint{30, 0}};
  auto* Hidden = XdAdd<TLineFigure>(Figures, fkLine);
  Hidden->Pos = {TSinglePoint{0, -30}, TSinglePoint{0, 30}};
  Hidden->AdjustColor = 1;
  TExDrawParams R = XdRecord(0);
  R.Colors[1] = uint32_t(clNone);
  for (bool Selected : {false, true}) {
    QImage Image = XdCanvas(100, 100);
    QPainter P(&Image);
    DrawExSymbol(&P, FHandle, 50, 50, R, Selected, 1.0);
    P.end();
    EXPECT_EQ(XdPixel(Image, 40, 50), XdBlack);
    // Sampled 15 px above the crossing, clear of the visible line's halo, so white proves that
    // neither the stroke nor the halo of the hidden line was drawn.
    EXPECT_EQ(XdPixel(Image, 50, 35), XdWhite) << Selected;
  }
  PrepareExFigures(Figures, R, false, 1.0);
  EXPECT_EQ(PreparedExFigureCount(), 1u);
}

TEST_F(ExFontDrawingTest, ZeroLengthLineOnlyInCopyModeAndXorTwiceRestores) {
  TFigures& Figures = AddSymbolFont();
  XdAdd<TLineFigure>(Figures, fkLine)->Pos = {TSinglePoint{5, 5}, TSinglePoint{5, 5}};
  {
    QImage Image = XdCanvas(100, 100);
    QPainter P(&Image);
    DrawExSymbol(&P, FHandle, 50, 50, XdRecord(0), false, 1.0);
    P.end();
    // The unit point (5, 5) lands 5 px right of the anchor and 5 px above it.
    EXPECT_EQ(XdPixel(Image, 55, 45), XdBlack);
  }
  {
    QImage Image = XdCanvas(100, 100);
    QPainter P(&Image);
    P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    DrawExSymbol(&P, FHandle, 50, 50, XdRecord(0), false, 1.0);
    EXPECT_EQ(P.compositionMode(), QPainter::RasterOp_SourceXorDestination);
    P.end();
    EXPECT_EQ(XdCount(Image, [](QRgb C) { return C != XdWhite; }), 0);
  }
  Figures.Clear();
  XdEveryKind(Figures);
  QImage Background = XdCanvas(200, 200);
  {
    QPainter P(&Background);
    // A half-tinted background makes the XOR passes work over two different colours.
    P.fillRect(0, 0, 100, 200, QColor(30, 140, 200));
  }
  QImage Image = Background;
  QPainter P(&Image);
  P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  DrawExSymbol(&P, FHandle, 100, 100, XdRecord(0), false, 2.0);
  P.end();
  // Shows that the first pass changed something, without which the restored image would prove
  // nothing.
  EXPECT_FALSE(Image == Background);
  P.begin(&Image);
  P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  DrawExSymbol(&P, FHandle, 100, 100, XdRecord(0), false, 2.0);
  P.end();
  EXPECT_TRUE(Image == Background);
}

TEST_F(ExFontDrawingTest, MirroringSwapsArcEnds) {
  TFigures& Figures = AddSymbolFont();
  auto* A = XdAdd<TArcFigure>(Figures, fkArc);
  A->Radius = 20;
  A->Angle1 = {10, 0};
  A->Angle2 = {0, 10};
  // The quarter runs from the right ray to the upper one; at 45 degrees radius 20 gives an offset
  // of about 14, hence (64, 36). Mirroring reverses the turning direction, so unless the ends
  // swap, the arc would cover the other three quarters.
  for (bool Mirror : {false, true}) {
    TExDrawParams R = XdRecord(0);
    R.Mirror = Mirror;
    QImage Image = XdCanvas(100, 100);
    QPainter P(&Image);
    DrawExSymbol(&P, FHandle, 50, 50, R, false, 1.0);
    P.end();
    XdGrab(Image, QStringLiteral("arc-mirror-%1").arg(int(Mirror)));
    // The quarter above the anchor on the side of the start ray only.
    const int Ink = Mirror ? 36 : 64;
    const int Empty = Mirror ? 64 : 36;
    EXPECT_TRUE(XdInkNear(Image, Ink, 36)) << Mirror;
    EXPECT_FALSE(XdInkNear(Image, Empty, 36)) << Mirror;
    EXPECT_FALSE(XdInkNear(Image, Empty, 64)) << Mirror;
    EXPECT_FALSE(XdInkNear(Image, Ink, 64)) << Mirror;
  }
}

TEST_F(ExFontDrawingTest, TextInRectFillsMostOfTheWidthInEachAlignment) {
  for (uint8_t Alignment : {0, 1, 2}) {
    TFigures Figures;
    auto* T = XdAdd<TRectangleTextFigure>(Figures, fkTextInRect);
    T->Pos = {TSinglePoint{-20, -10}, TSinglePoint{20, 10}};
    // Number picks a string from the list separated by QChar(1), counting from 0, so "HHHH" is
    // drawn and not "first".
    T->Number = 1;
    T->TextAlignment = Alignment;
    TExDrawParams R = XdRecord(0);
    R.Strings = QStringLiteral("first") + QChar(1) + QStringLiteral("HHHH");
    QImage Image = XdCanvas(200, 100);
    QPainter P(&Image);
    DrawExFigure(&P, 100, 50, *T, R, false, 3.0);  // a rectangle of 120 x 60 px
    P.end();
    XdGrab(Image, QStringLiteral("text-in-rect-%1").arg(Alignment));
    const auto [L, Rt] = XdInkSpanX(Image);
    ASSERT_GE(Rt, L) << int(Alignment);
    // The rectangle covers x from 40 to 160. Alignment 1 is checked against the left edge, 2
    // against the right one and 0 against the centre at 100.
    const double Share = (Rt - L + 1) / 120.0;
    EXPECT_GT(Share, 0.68) << int(Alignment);
    EXPECT_LT(Share, 0.82) << int(Alignment);
    if (Alignment == 1) {
      EXPECT_LT(L, 40 + 8);
    } else if (Alignment == 2) {
      EXPECT_GT(Rt, 160 - 8);
    } else {
      EXPECT_NEAR((L + Rt) / 2.0, 100, 4);
    }
  }
}

TEST_F(ExFontDrawingTest, ContactsGetLettersFromTheListEnd) {
  // Two fonts with the same two contacts in opposite list order: the letter
  // at a contact's place follows its position counted from the end.
  auto Draw = [&](bool LeftLast, bool Contacts) {
    TFigures& Figures = AddSymbolFont();
    XdAdd<TPointFigure>(Figures, fkContact)->Pos = {LeftLast ? 20.0f : -20.0f, 0};
    XdAdd<TPointFigure>(Figures, fkContact)->Pos = {LeftLast ? -20.0f : 20.0f, 0};
    QImage Image = XdCanvas(240, 120);
    QPainter P(&Image);
    DrawExSymbol(&P, FHandle, 120, 60, XdRecord(0), false, 3.0, false, 1.0, Contacts);
    P.end();
    return Image;
  };
  EXPECT_EQ(XdCount(Draw(false, false), [](QRgb C) { return C != XdWhite; }), 0);
  const QImage RightA = Draw(false, true), LeftA = Draw(true, true);
  XdGrab(RightA, QStringLiteral("contacts"));
  // The contacts stand at 120 - 60 = 60 and 120 + 60 = 180, each 30 px into its crop, so the crops
  // can be compared pixel by pixel.
  const QRect AtLeft(30, 0, 60, 120), AtRight(150, 0, 60, 120);
  EXPECT_EQ(XdPixel(RightA, 60, 60), 0xFFFFFF00);  // the yellow disc
  EXPECT_TRUE(RightA.copy(AtRight) == LeftA.copy(AtLeft));
  EXPECT_TRUE(RightA.copy(AtLeft) == LeftA.copy(AtRight));
  EXPECT_FALSE(RightA.copy(AtLeft) == RightA.copy(AtRight));
}

TEST_F(ExFontDrawingTest, PicturesLandCentredInTheirRectangle) {
  TFigures Figures;
  auto* Bm = XdAdd<TBitmapFigure>(Figures, fkBitmap);
  Bm->Picture = {fpkBitmap, XdTwoColourBmp()};
  auto* Ic = XdAdd<TBitmapFigure>(Figures, fkBitmap);
  Ic->Picture = {fpkIcon, XdIcon()};
  Ic->BitmapScale = 0.5;
  // 4 x 4 px at device scale 4: half size round(4 x 4 x 10 / 20) = 8.
  QImage Image = XdCanvas(100, 100);
  QPainter P(&Image);
  DrawExFigure(&P, 30, 30, *Bm, XdRecord(0), false, 4.0);
  DrawExFigure(&P, 70, 70, *Ic, XdRecord(0), false, 2.0);  // 16 x 0.5 x 2 / 2: half size 8
  P.end();
  XdGrab(Image, QStringLiteral("pictures"));
  // The bitmap covers 22 to 37 in both directions, with black up to x = 29 and white from x = 30.
  EXPECT_EQ(XdPixel(Image, 22, 30), XdBlack);
  EXPECT_EQ(XdPixel(Image, 29, 22), XdBlack);
  EXPECT_EQ(XdPixel(Image, 30, 30), XdWhite);
  EXPECT_EQ(XdPixel(Image, 37, 37), XdWhite);
  EXPECT_EQ(XdPixel(Image, 21, 30), XdWhite);
  EXPECT_EQ(XdPixel(Image, 62, 62), XdBlue);
  EXPECT_EQ(XdPixel(Image, 77, 77), XdBlue);
  EXPECT_EQ(XdPixel(Image, 78, 70), XdWhite);
  EXPECT_EQ(XdPixel(Image, 61, 70), XdWhite);

  TBitmapFigure Meta(fkBitmap);
  Meta.Picture = {fpkMetafile, XdMetafile(20)};
  ASSERT_EQ(Meta.Picture.Size(), QSize(20, 20));
  QImage Played = XdCanvas(100, 100);
  // On grey the white quarter of the picture stands out from the background. The picture covers 40
  // to 59, so each sample at 42 or 57 falls well within one quarter.
  Played.fill(Qt::gray);
  P.begin(&Played);
  DrawExFigure(&P, 50, 50, Meta, XdRecord(0), false, 1.0);  // half size 1 x 20 x 10 / 20 = 10
  P.end();
  XdGrab(Played, QStringLiteral("metafile"));
  EXPECT_EQ(XdPixel(Played, 42, 42), XdRed);
  EXPECT_EQ(XdPixel(Played, 57, 42), 0xFF00FF00);
  EXPECT_EQ(XdPixel(Played, 42, 57), XdBlue);
  EXPECT_EQ(XdPixel(Played, 57, 57), XdWhite);
  EXPECT_EQ(XdPixel(Played, 38, 50), XdPixel(Played, 2, 2));  // nothing outside
  EXPECT_EQ(XdPixel(Played, 61, 50), XdPixel(Played, 2, 2));

  // A Windows metafile of the same picture lands the same way.
  Meta.Picture = {fpkMetafile, XdWindowsMetafile(20)};
  ASSERT_EQ(Meta.Picture.Size(), QSize(20, 20));
  QImage Windows = XdCanvas(100, 100);
  Windows.fill(Qt::gray);
  P.begin(&Windows);
  DrawExFigure(&P, 50, 50, Meta, XdRecord(0), false, 1.0);
  P.end();
  EXPECT_EQ(Windows, Played);
}

TEST_F(ExFontDrawingTest, DamagedPicturesDrawNothing) {
  QImage Image = XdCanvas(50, 50);
  QPainter P(&Image);
  // The length 13 is passed explicitly because the bytes contain zeros, at which a plain string
  // constructor would stop.
  for (uint8_t Kind : {fpkBitmap, fpkIcon, fpkMetafile})
    DrawExPicture(&P, QRect(5, 5, 40, 40), TFigurePicture{Kind, QByteArray("BM\x10\0\0\0garbage", 13)});
  // A header claiming a huge bitmap is refused under the allocation limit.
  QByteArray Huge = XdTwoColourBmp();
  // Offsets 18 and 22 of a BMP hold its width and height. 200000 x 200000 pixels at one bit each
  // would take about 5 GB.
  const int32_t Side = 200000;
  memcpy(Huge.data() + 18, &Side, 4);
  memcpy(Huge.data() + 22, &Side, 4);
  DrawExPicture(&P, QRect(5, 5, 40, 40), TFigurePicture{fpkBitmap, Huge});
  P.end();
  EXPECT_EQ(XdCount(Image, [](QRgb C) { return C != XdWhite; }), 0);
}

TEST_F(ExFontDrawingTest, HugeStoredSizesSaturateInsteadOfOverflowing) {
  TFigures& Figures = AddSymbolFont();
  XdEveryKind(Figures);
  // Item 7 is the circle of XdEveryKind; the cast is valid only for that position.
  static_cast<TCircleFigure*>(Figures.Items(7))->Radius = 3e38f;
  for (float Size : {1e30f, -1e30f, 1e9f}) {
    TExDrawParams R = XdRecord(0);
    R.Size = Size;
    QImage Image = XdCanvas(60, 60);
    QPainter P(&Image);
    DrawExSymbol(&P, FHandle, 30, 30, R, true, 1.0, false, 1.0, true);
    DrawExSymbol(&P, ExFontStandardSymbols, 30, 30, R, false, 1.0);
    R.SignIndex = 99;
    DrawExSymbol(&P, ExFontStandardSymbols, 30, 30, R, false, 1.0);
    PrepareExFigures(Figures, R, true, 1.0);
    DrawPreparedFigures(&P, R, true);
    P.end();
    // The prepared records stay within the device bounds: rectangles cut to
    // ±2^29 and never inverted, pen widths never negative.
    TExPreparedFigures Prepared;
    Prepared.Prepare(Figures, R, true, 1.0);
    ASSERT_GT(Prepared.Count(), 0u) << Size;
    bool SawCircle = false;
    for (const TExPreparedFigure& F : Prepared.Records()) {
      EXPECT_GE(F.PenWidth, 0) << Size;
      if (!F.Rect.isNull()) {
        // Widening to int64 before abs keeps INT32_MIN from overflowing. The + 1 below allows for
        // an empty QRect, whose right edge is left - 1.
        for (int V : {F.Rect.left(), F.Rect.top(), F.Rect.right(), F.Rect.bottom()})
          EXPECT_LE(std::abs(int64_t(V)), int64_t(1) << 29) << Size << " kind " << int(F.Kind);
        EXPECT_LE(F.Rect.left(), F.Rect.right() + 1) << Size;
        EXPECT_LE(F.Rect.top(), F.Rect.bottom() + 1) << Size;
      }
      if (F.Kind == fkCircle) SawCircle = true;
    }
    EXPECT_TRUE(SawCircle) << Size;  // the circle of radius 3e38 is kept, cut to the bounds
  }
}

TEST_F(ExFontDrawingTest, CallsLeaveThePainterAsFound) {
  TFigures& Figures = AddSymbolFont();
  XdEveryKind(Figures);
  QImage Image = XdCanvas(200, 200);
  QPainter P(&Image);
  P.setPen(QPen(Qt::green, 3));
  P.setBrush(Qt::cyan);
  P.translate(5, 7);
  const QTransform T = P.transform();
  DrawExSymbol(&P, FHandle, 100, 100, XdRecord(0), true, 2.0, false, 1.0, true);
  // Index 30 is past the last built-in, which takes the call through the numbered frame as well.
  DrawExSymbol(&P, ExFontStandardSymbols, 100, 100, XdRecord(30), true, 2.0);
  EXPECT_EQ(P.pen(), QPen(Qt::green, 3));
  EXPECT_EQ(P.brush(), QBrush(Qt::cyan));
  EXPECT_EQ(P.transform(), T);
  EXPECT_EQ(P.compositionMode(), QPainter::CompositionMode_SourceOver);
  P.end();
}

TEST(ExFontDrawingCaps, BuiltInSymbolCaps) {
  TExFontItemCaps Caps;
  ASSERT_TRUE(GetBuiltInSymbolCaps(0, Caps));
  // The mask has one bit per colour used: symbol 0 needs colour 0 alone, symbol 15 also its fill
  // and its third colour.
  EXPECT_EQ(Caps.AdjustColors, 0b001);
  EXPECT_EQ(Caps.Radius, 10);
  ASSERT_TRUE(GetBuiltInSymbolCaps(15, Caps));
  EXPECT_EQ(Caps.AdjustColors, 0b111);
  EXPECT_EQ(Caps.Radius, 16);
  ASSERT_TRUE(GetBuiltInSymbolCaps(24, Caps));
  EXPECT_EQ(Caps.Radius, 13);
  // 25 is the first index without a symbol, the same limit at which drawing falls back to the
  // numbered frame.
  EXPECT_FALSE(GetBuiltInSymbolCaps(25, Caps));
  EXPECT_FALSE(GetBuiltInSymbolCaps(-1, Caps));
  ASSERT_TRUE(ExFontManager::GetExSymbolCaps(ExFontStandardSymbols, 11, Caps));
  EXPECT_EQ(Caps.AdjustColors, 0b111);
  EXPECT_EQ(Caps.Radius, 10);
}
