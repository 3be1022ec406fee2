#include "controls/drawing/metafile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <memory>

#include "controls/drawing/drawing.h"
#include "testing/peer_tools.h"

namespace tavex {
namespace {

// Builds metafiles record by record, as the Windows metafile writer lays
// them out.
class EmfTestWriter {
 public:
  EmfTestWriter& U32(uint32_t V) {
    char B[4];
    qToLittleEndian(V, B);
    FRecord.append(B, 4);
    return *this;
  }
  EmfTestWriter& I32(int32_t V) { return U32(uint32_t(V)); }
  EmfTestWriter& U16(uint16_t V) {
    char B[2];
    qToLittleEndian(V, B);
    FRecord.append(B, 2);
    return *this;
  }
  EmfTestWriter& Raw(const QByteArray& B) {
    FRecord.append(B);
    return *this;
  }
  void Begin(uint32_t Type) {
    FRecord.clear();
    U32(Type).U32(0);
  }
  void End() {
    while (FRecord.size() % 4) FRecord.append('\0');
    qToLittleEndian(uint32_t(FRecord.size()), FRecord.data() + 4);
    FBytes.append(FRecord);
    ++FCount;
  }
  QByteArray Finish() {
    Begin(14);
    U32(0).U32(16).U32(20);
    End();
    qToLittleEndian(uint32_t(FBytes.size()), FBytes.data() + 48);
    qToLittleEndian(uint32_t(FCount), FBytes.data() + 52);
    return FBytes;
  }

  void Header(int W, int H) {
    Begin(1);
    I32(0).I32(0).I32(W - 1).I32(H - 1);                  // bounds
    I32(0).I32(0).I32(W * 2646 / 100).I32(H * 2646 / 100);  // frame, 0.01 mm
    U32(0x464D4520).U32(0x10000).U32(0).U32(0).U16(4).U16(0);
    U32(0).U32(0).U32(0).I32(1024).I32(768).I32(320).I32(240);
    End();
  }
  // A 2 x 2 bitmap (top-left red, top-right green, bottom-left blue,
  // bottom-right white) stretched into (X, Y, W, H).
  void StretchedQuad(int X, int Y, int W, int H) {
    QByteArray Bmi;
    EmfTestWriter B;
    B.U32(40).I32(2).I32(2).U16(1).U16(24).U32(0).U32(16).I32(0).I32(0).U32(0).U32(0);
    Bmi = B.FRecord;
    const QByteArray Bits = QByteArray::fromHex(
        "FF0000FFFFFF0000"    // bottom row: blue, white (B, G, R) + padding
        "0000FF00FF000000");  // top row: red, green
    Begin(81);
    I32(X).I32(Y).I32(X + W - 1).I32(Y + H - 1);
    I32(X).I32(Y).I32(0).I32(0).I32(2).I32(2);
    U32(80).U32(40).U32(120).U32(16).U32(0).U32(0x00CC0020).I32(W).I32(H);
    Raw(Bmi).Raw(Bits);
    End();
  }
  void Font(uint32_t Handle, int Height, const QString& Face) {
    Begin(82);
    U32(Handle).I32(-Height).I32(0).I32(0).I32(0).I32(400);
    U32(0).U32(0);  // italic .. pitch and family bytes
    for (int I = 0; I < 32; ++I) U16(I < Face.size() ? Face[I].unicode() : 0);
    End();
  }
  void Simple(uint32_t Type, uint32_t Value) {
    Begin(Type);
    U32(Value);
    End();
  }
  void Text(int X, int Y, const QString& S) {
    Begin(84);
    I32(0).I32(0).I32(-1).I32(-1).U32(1).U32(0).U32(0);
    I32(X).I32(Y).U32(S.size()).U32(76).U32(0).I32(0).I32(0).I32(0).I32(0).U32(0);
    for (QChar C : S) U16(C.unicode());
    End();
  }

  QByteArray FRecord;
  QByteArray FBytes;
  int FCount = 0;
};

QByteArray EmfTestPicture() {
  EmfTestWriter W;
  W.Header(100, 100);
  W.StretchedQuad(0, 0, 100, 100);
  W.Font(1, 20, QStringLiteral("DejaVu Sans"));
  W.Simple(37, 1);         // select the font
  W.Simple(24, 0x000000);  // black text
  W.Simple(18, 1);         // transparent background
  W.Text(10, 40, QStringLiteral("HH"));
  return W.Finish();
}

QImage EmfTestReplay(const TEnhMetafile& M, QRectF Into, QSize Size = QSize(100, 100)) {
  QImage I(Size, QImage::Format_ARGB32);
  I.fill(Qt::gray);
  QPainter P(&I);
  M.Play(&P, Into, 0);
  return I;
}

TEST(EnhMetafile, StretchedBitmapAndTextReplay) {
  const TEnhMetafile M = TEnhMetafile::Read(EmfTestPicture());
  EXPECT_EQ(M.RecordCount(), 8);
  EXPECT_EQ(M.Bounds(), QRect(0, 0, 100, 100));
  const QImage I = EmfTestReplay(M, QRectF(0, 0, 100, 100));
  EXPECT_EQ(I.pixelColor(10, 10), QColor(Qt::red));
  EXPECT_EQ(I.pixelColor(90, 10), QColor(Qt::green));
  EXPECT_EQ(I.pixelColor(10, 90), QColor(Qt::blue));
  EXPECT_EQ(I.pixelColor(90, 90), QColor(Qt::white));
  // "HH" from the top edge at y = 40, 20 units high, as filled letters.
  int Ink = 0, Outside = 0;
  for (int Y = 0; Y < 100; ++Y)
    for (int X = 0; X < 100; ++X)
      if (qGray(I.pixel(X, Y)) < 20) (Y >= 40 && Y < 62 && X >= 10 && X < 45 ? Ink : Outside)++;
  EXPECT_GT(Ink, 40);
  EXPECT_EQ(Outside, 0);

  // Scaled into half the size, through the graphic helpers, rotated a
  // quarter turn: red moves to the top-right corner.
  QImage R(100, 100, QImage::Format_ARGB32);
  R.fill(Qt::gray);
  QPainter P(&R);
  DrawBitmapInRectRotated(&P, QRect(25, 25, 50, 50),
                          TDrawGraphic::FromEnhMetafile(std::make_shared<TEnhMetafile>(M)), 3, true, M_PI / 2);
  P.end();
  EXPECT_EQ(R.pixelColor(70, 30), QColor(Qt::red));
  EXPECT_EQ(R.pixelColor(30, 70), QColor(Qt::white));
  EXPECT_EQ(R.pixelColor(10, 10), QColor(Qt::gray));
}

TEST(EnhMetafile, MalformedInputIsRefused) {
  const QByteArray Good = EmfTestPicture();
  auto Fails = [](const QByteArray& B) {
    try {
      TEnhMetafile::Read(B);
    } catch (const EMetafileError&) {
      return true;
    }
    return false;
  };
  EXPECT_TRUE(Fails(QByteArray()));
  EXPECT_TRUE(Fails(Good.left(60)));
  EXPECT_TRUE(Fails(Good.left(Good.size() - 4)));  // no end record
  QByteArray BadSignature = Good;
  BadSignature[40] = 'X';
  EXPECT_TRUE(Fails(BadSignature));
  QByteArray Huge = Good;
  qToLittleEndian(uint32_t(0x7FFFFFF0), Huge.data() + 88 + 4);  // record past the end
  EXPECT_TRUE(Fails(Huge));
  QByteArray Odd = Good;
  qToLittleEndian(uint32_t(10), Odd.data() + 88 + 4);
  EXPECT_TRUE(Fails(Odd));
  QByteArray Zero = Good;
  qToLittleEndian(uint32_t(0), Zero.data() + 88 + 4);
  EXPECT_TRUE(Fails(Zero));
}

TEST(EnhMetafile, BadBitmapAndTextLengthsAreSkipped) {
  // Offsets of the bitmap and the string pointing past their records, and a
  // bitmap claiming a vast width: nothing read outside, nothing drawn.
  QByteArray B = EmfTestPicture();
  const int Dib = 88;
  qToLittleEndian(uint32_t(0x7FFFFFF0), B.data() + Dib + 56);  // offBitsSrc
  TEnhMetafile M = TEnhMetafile::Read(B);
  QImage I = EmfTestReplay(M, QRectF(0, 0, 100, 100));
  EXPECT_EQ(I.pixelColor(90, 10), QColor(Qt::gray));

  QByteArray W = EmfTestPicture();
  qToLittleEndian(int32_t(1 << 30), W.data() + Dib + 80 + 4);  // biWidth
  I = EmfTestReplay(TEnhMetafile::Read(W), QRectF(0, 0, 100, 100));
  EXPECT_EQ(I.pixelColor(90, 10), QColor(Qt::gray));

  QByteArray T = EmfTestPicture();
  const int Text = T.indexOf(QByteArray::fromHex("54000000"), 88 + 136);
  ASSERT_GT(Text, 0);
  qToLittleEndian(uint32_t(1000), T.data() + Text + 44);  // nChars past the record
  I = EmfTestReplay(TEnhMetafile::Read(T), QRectF(0, 0, 100, 100));
  EXPECT_EQ(I.pixelColor(90, 10), QColor(Qt::green));
}

// The bitmap's source rectangle is clipped to the bitmap before anything is
// drawn, even where origin plus size passes the 32-bit range; the part kept
// lands where it would in the whole stretched picture.
TEST(EnhMetafile, BitmapSourceOutsideTheBitmapIsClipped) {
  const int Dib = 88;
  auto Replay = [&](int32_t XSrc, int32_t YSrc) {
    QByteArray B = EmfTestPicture();
    qToLittleEndian(XSrc, B.data() + Dib + 32);
    qToLittleEndian(YSrc, B.data() + Dib + 36);
    return EmfTestReplay(TEnhMetafile::Read(B), QRectF(0, 0, 100, 100));
  };
  for (const auto& [X, Y] : {std::pair<int32_t, int32_t>{0x7FFFFFF0, 0}, {0, 0x7FFFFFFF}, {-0x7FFFFFFF, 0},
                             {0x7FFFFFFF, 0x7FFFFFFF}}) {
    const QImage I = Replay(X, Y);
    EXPECT_EQ(I.pixelColor(10, 10), QColor(Qt::gray)) << X << " " << Y;
    EXPECT_EQ(I.pixelColor(90, 90), QColor(Qt::gray)) << X << " " << Y;
  }
  // One column of the bitmap outside on the right: its left column (green
  // over white) fills the left half only.
  QImage I = Replay(1, 0);
  EXPECT_EQ(I.pixelColor(10, 10), QColor(Qt::green));
  EXPECT_EQ(I.pixelColor(10, 90), QColor(Qt::white));
  EXPECT_EQ(I.pixelColor(90, 10), QColor(Qt::gray));
  // One column outside on the left: red over blue in the right half.
  I = Replay(-1, 0);
  EXPECT_EQ(I.pixelColor(10, 10), QColor(Qt::gray));
  EXPECT_EQ(I.pixelColor(90, 10), QColor(Qt::red));
  EXPECT_EQ(I.pixelColor(90, 90), QColor(Qt::blue));
}

// A placeable Windows metafile, written word by word as the Windows writer
// lays records out: window 200 x 100 on a box of 100 x 50 (half scale), a
// red brush in slot 0 and a null pen in slot 1; the top half filled red; a
// blue triangle; slot 0 freed and taken again by a green brush for an
// ellipse; a black line 3 units wide, and a 24-bit 2 x 1 bitmap (yellow, cyan) stretched
// into the lower right corner.
QByteArray WmfTestPicture() {
  QByteArray Records;
  uint32_t Largest = 0;
  auto Record = [&](uint16_t Function, std::initializer_list<int> Words, const QByteArray& Tail = {}) {
    QByteArray R;
    const uint32_t Size = uint32_t(3 + Words.size() + Tail.size() / 2);
    char B[4];
    qToLittleEndian(Size, B);
    R.append(B, 4);
    qToLittleEndian(Function, B);
    R.append(B, 2);
    for (int W : Words) {
      qToLittleEndian(uint16_t(W), B);
      R.append(B, 2);
    }
    R.append(Tail);
    Largest = std::max(Largest, Size);
    Records.append(R);
  };
  Record(0x0103, {8});                // anisotropic
  Record(0x020B, {0, 0});             // window origin (y, x)
  Record(0x020C, {100, 200});         // window extent (y, x)
  Record(0x02FC, {0, 0x00FF, 0x0000, 0});  // red solid brush -> slot 0
  Record(0x02FA, {5, 0, 0, 0, 0});    // null pen -> slot 1
  Record(0x012D, {0});
  Record(0x012D, {1});
  Record(0x041B, {50, 200, 0, 0});    // rectangle: bottom, right, top, left
  Record(0x02FC, {0, 0x0000, 0x00FF, 0});  // blue -> slot 2
  Record(0x012D, {2});
  Record(0x0324, {3, 10, 60, 50, 60, 10, 95});  // triangle
  Record(0x012D, {1});                // the null pen again (slot 0 may go)
  Record(0x01F0, {0});                // free the red brush
  Record(0x02FC, {0, 0xFF00, 0x0000, 0});  // green -> slot 0 again
  Record(0x012D, {0});
  Record(0x0418, {95, 140, 60, 70});  // ellipse
  Record(0x02FA, {0, 6, 0, 0, 0});    // black pen of width 6 -> slot 3
  Record(0x012D, {3});
  Record(0x0214, {55, 0});            // move to (0, 55)
  Record(0x0213, {55, 60});           // line to (60, 55)
  QByteArray Dib;
  auto Put32 = [&](uint32_t V) {
    char B[4];
    qToLittleEndian(V, B);
    Dib.append(B, 4);
  };
  for (uint32_t V : {40u, 2u, 1u}) Put32(V);
  Dib.append(QByteArray::fromHex("01001800"));  // planes 1, 24 bits
  for (int I = 0; I < 6; ++I) Put32(0);
  Dib.append(QByteArray::fromHex("00FFFFFFFF000000"));  // yellow, cyan (BGR), row padded
  Record(0x0F43, {0x0020, 0x00CC, 0, 1, 2, 0, 0, 40, 40, 60, 160}, Dib);
  Record(0x0000, {});

  QByteArray Out;
  auto Put = [&](uint32_t V, int Bytes) {
    char B[4];
    qToLittleEndian(V, B);
    Out.append(B, Bytes);
  };
  Put(0x9AC6CDD7u, 4);
  Put(0, 2);
  for (int V : {0, 0, 100, 50}) Put(uint32_t(V), 2);
  Put(1440, 2);
  Put(0, 4);
  uint16_t Sum = 0;
  for (int I = 0; I < 20; I += 2) Sum ^= uint16_t(uint8_t(Out[I]) | (uint8_t(Out[I + 1]) << 8));
  Put(Sum, 2);
  Put(1, 2);
  Put(9, 2);
  Put(0x0300, 2);
  Put(uint32_t(9 + Records.size() / 2), 4);
  Put(4, 2);
  Put(Largest, 4);
  Put(0, 2);
  Out.append(Records);
  return Out;
}

// Where the picture is drawn at 1:1 into a 100 x 50 image.
struct WmfProbe {
  int X, Y;
  QColor Colour;
};
const WmfProbe WmfProbes[] = {
    {10, 10, Qt::red},   {90, 5, Qt::red},        {8, 35, Qt::blue},    {52, 38, Qt::green}, {30, 38, Qt::white},
    {15, 27, Qt::black}, {85, 45, Qt::yellow},    {95, 45, Qt::cyan},   {3, 45, Qt::white},
};

TEST(EnhMetafile, WindowsMetafilesPlayLikeTheirPeer) {
  const TEnhMetafile M = TEnhMetafile::Read(WmfTestPicture());
  EXPECT_EQ(M.Width(), 100);
  EXPECT_EQ(M.Height(), 50);
  QImage Ours(100, 50, QImage::Format_ARGB32);
  Ours.fill(Qt::white);
  {
    QPainter P(&Ours);
    M.Play(&P, QRectF(0, 0, 100, 50), 0);
  }
  for (const WmfProbe& Probe : WmfProbes)
    EXPECT_EQ(Ours.pixelColor(Probe.X, Probe.Y), Probe.Colour) << Probe.X << "," << Probe.Y;

  // libwmf reads the same file into the same shapes: at the centre of each
  // shape it finds, our picture has that shape's colour.
  TAVEX_REQUIRE_PEER("wmf2svg", "libwmf-bin");
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  QFile File(Dir.filePath(QStringLiteral("picture.wmf")));
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(WmfTestPicture());
  File.close();
  QProcess Peer;
  Peer.start(QStringLiteral("/usr/bin/wmf2svg"),
             {QStringLiteral("-o"), Dir.filePath(QStringLiteral("peer.svg")), File.fileName()});
  ASSERT_TRUE(Peer.waitForFinished(-1));
  ASSERT_EQ(Peer.exitCode(), 0) << Peer.readAllStandardError().toStdString();
  QFile Svg(Dir.filePath(QStringLiteral("peer.svg")));
  ASSERT_TRUE(Svg.open(QIODevice::ReadOnly));
  const QString Text = QString::fromUtf8(Svg.readAll());
  const auto Number = [&](const QString& Element, const char* Name) {
    const QRegularExpression E(QStringLiteral("%1=\"([-0-9.]+)\"").arg(QLatin1String(Name)));
    return E.match(Element).captured(1).toDouble();
  };
  // The fill of an area, the stroke of a line ("fill-opacity" and the like
  // are not colours).
  const auto Colour = [](const QString& Kind, const QString& Element) {
    const QRegularExpression E(Kind == QLatin1String("line") ? QStringLiteral("[\\s;\"]stroke:([a-z]+)")
                                                            : QStringLiteral("[\\s;\"]fill:([a-z]+)"));
    const QString Name = E.match(Element).captured(1);
    return Name == QLatin1String("lime") ? QColor(Qt::green) : QColor::fromString(Name);
  };
  int Shapes = 0;
  const QRegularExpression ElementExpr(QStringLiteral("<(rect|ellipse|line|polygon)\\s([^>]*)>"));
  for (auto It = ElementExpr.globalMatch(Text); It.hasNext();) {
    const auto Match = It.next();
    const QString Kind = Match.captured(1), Element = Match.captured(2);
    QPointF Centre;
    if (Kind == QLatin1String("rect")) {
      Centre = QPointF(Number(Element, "x") + Number(Element, "width") / 2, Number(Element, "y") + Number(Element, "height") / 2);
    } else if (Kind == QLatin1String("ellipse")) {
      Centre = QPointF(Number(Element, "cx"), Number(Element, "cy"));
    } else if (Kind == QLatin1String("line")) {
      Centre = QPointF((Number(Element, "x1") + Number(Element, "x2")) / 2, (Number(Element, "y1") + Number(Element, "y2")) / 2);
    } else {
      const QRegularExpression PointExpr(QStringLiteral("([-0-9.]+),([-0-9.]+)"));
      int N = 0;
      for (auto P = PointExpr.globalMatch(Element); P.hasNext(); ++N) {
        const auto Pm = P.next();
        Centre += QPointF(Pm.captured(1).toDouble(), Pm.captured(2).toDouble());
      }
      ASSERT_GT(N, 0);
      Centre /= N;
    }
    ++Shapes;
    const QColor Expected = Colour(Kind, Element);
    ASSERT_TRUE(Expected.isValid()) << Element.toStdString();
    EXPECT_EQ(Ours.pixelColor(Centre.toPoint()), Expected) << Kind.toStdString() << " at " << Centre.x() << "," << Centre.y();
  }
  EXPECT_EQ(Shapes, 4);
  EXPECT_TRUE(Text.contains(QStringLiteral("<image"))) << "the bitmap";
}

TEST(EnhMetafile, DamagedWindowsMetafilesAreRefused) {
  const QByteArray Good = WmfTestPicture();
  const auto Fails = [](const QByteArray& B) {
    try {
      (void)TEnhMetafile::Read(B);
    } catch (const EMetafileError&) {
      return true;
    }
    return false;
  };
  EXPECT_FALSE(Fails(Good));
  EXPECT_TRUE(Fails(Good.left(22 + 18 + 4)));  // cut inside a record
  QByteArray NoEnd = Good;
  NoEnd.chop(6);
  EXPECT_TRUE(Fails(NoEnd));
  QByteArray Huge = Good;
  qToLittleEndian(uint32_t(0x7FFFFFFF), Huge.data() + 22 + 18);  // first record's size
  EXPECT_TRUE(Fails(Huge));
  QByteArray Flat = Good;
  qToLittleEndian(uint16_t(0), Flat.data() + 10);  // right = left
  EXPECT_TRUE(Fails(Flat));
  // Handles the file never made and polygons longer than their record draw nothing.
  QByteArray Stray = Good;
  const int Polygon = Stray.indexOf(QByteArray::fromHex("24030300"));
  ASSERT_GT(Polygon, 0);
  qToLittleEndian(uint16_t(30000), Stray.data() + Polygon + 2);
  QImage I(100, 50, QImage::Format_ARGB32);
  I.fill(Qt::white);
  QPainter P(&I);
  TEnhMetafile::Read(Stray).Play(&P, QRectF(0, 0, 100, 50), 0);
  P.end();
  EXPECT_EQ(I.pixelColor(8, 35), QColor(Qt::white));
}

}  // namespace
}  // namespace tavex
