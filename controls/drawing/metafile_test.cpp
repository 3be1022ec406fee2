#include "controls/drawing/metafile.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <memory>

#include "controls/drawing/drawing.h"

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

}  // namespace
}  // namespace tavex
