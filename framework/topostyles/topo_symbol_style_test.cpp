#include "framework/topostyles/topo_symbol_style.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "framework/fonts/exfont_manager.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"

using namespace tavex;

namespace {

// A symbol font: group 0 is a filled square of +-10 units in colour 0.
HExFont TysFont() {
  TExFont* Font = ExFontManager::AddNew();
  Font->FCaps.ExFontType = ExFontTypeSymbols;
  Font->FCaps.Flag = 1;
  auto Item = std::make_unique<TExFontItem>(Font->Handle);
  Item->AddNew(ExFontTypeSymbols, QStringLiteral("s"), 0);
  auto F = TFigures::NewFigure(fkFillRectangle);
  static_cast<TLineFigure*>(F.get())->Pos = {TSinglePoint{-10, -10}, TSinglePoint{10, 10}};
  static_cast<TSymbol*>(Item->GetItems(0, 0))->Figures.AddFigure(std::move(F));
  Font->Items.push_back(std::move(Item));
  return Font->Handle;
}

template <class S>
QByteArray TysBinary(S& Style) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  Style.SaveToStream(B);
  return B.data();
}

template <class S>
void TysLoad(S& Style, QByteArray Bytes) {
  QBuffer B(&Bytes);
  B.open(QIODevice::ReadOnly);
  Style.LoadFromStream(B);
}

int TysInk(const QImage& I, QRgb Colour) {
  int N = 0;
  for (int y = 0; y < I.height(); ++y)
    for (int x = 0; x < I.width(); ++x) N += (I.pixel(x, y) | 0xFF000000) == Colour;
  return N;
}

}  // namespace

class TopoSymbolStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ExFontManager::Clear();
    FSet = std::make_unique<TExFontSignSet>(TysFont());
    SetTopographicSignSet(ExFontTypeSymbols, FSet.get());
  }
  void TearDown() override {
    SetTopographicSignSet(ExFontTypeSymbols, nullptr);
    ExFontManager::Clear();
  }
  std::unique_ptr<TExFontSignSet> FSet;
};

TEST_F(TopoSymbolStyleTest, BinaryStreamsOfBothClasses) {
  TTopoSymbolStyle S;
  S.SetStyle(MakeTopoSignCode(0, 0), 0x0000FF, 0.5, 250);
  QByteArray Bytes = TysBinary(S);
  ASSERT_EQ(Bytes.size(), 4 + 4 + 16 + 8 + 4);
  TTopoSymbolStyle T;
  TysLoad(T, Bytes);
  EXPECT_TRUE(T.EqualTo(&S));
  TTopoSymbolStyleAux A;
  EXPECT_EQ(A.Kind(), tskNone);
  A.SetStyle(MakeTopoSignCode(0, 0), 0x0000FF, 0.5, 250);
  EXPECT_EQ(A.Kind(), tskSign);
  Bytes = TysBinary(A);
  ASSERT_EQ(Bytes.size(), 4 + 1 + 4 + 16 + 8 + 4);
  TTopoSymbolStyleAux B;
  TysLoad(B, Bytes);
  EXPECT_TRUE(B.EqualTo(&A));
  // A damaged kind, a newer version or a short stream change nothing.
  QByteArray Bad = Bytes;
  Bad[4] = 5;
  TTopoSymbolStyleAux C;
  EXPECT_THROW(TysLoad(C, Bad), Exception);
  Bad = Bytes;
  Bad[0] = 2;
  EXPECT_THROW(TysLoad(C, Bad), EVersionMismatch);
  EXPECT_THROW(TysLoad(C, Bytes.left(12)), Exception);
  EXPECT_EQ(C.Kind(), tskNone);
  EXPECT_EQ(C.Scale(), 100);
}

TEST_F(TopoSymbolStyleTest, KeysOldKeysAndLimits) {
  TTopoSymbolStyleAux S;
  S.SetStyle(MakeTopoSignCode(0, 0), 0x00FF00, 1.25, 20000);
  EXPECT_EQ(S.Scale(), 10000);
  auto Stream = CreatePropertyStreamInMemory(QString());
  S.SaveTo(*Stream, QStringLiteral("Node"));
  Stream->OpenRoot();
  TTopoSymbolStyleAux T;
  T.LoadFrom(*Stream, QStringLiteral("Node"));
  EXPECT_TRUE(T.EqualTo(&S));
  // No such directory: the older keys at this level.
  auto Old = CreatePropertyStreamInMemory(QString());
  Old->WriteInteger(QStringLiteral("CCode"), 3, -1);
  Old->WriteInteger(QStringLiteral("CState"), 1, -1);
  Old->WriteInteger(QStringLiteral("CCOlor"), 0xFF, 0);
  Old->WriteDouble(QStringLiteral("AChar"), 0.75, 0);
  Old->WriteInteger(QStringLiteral("PChar"), 50, 0);
  Old->OpenRoot();
  TTopoSymbolStyleAux O;
  O.LoadFrom(*Old, QStringLiteral("Node"));
  EXPECT_EQ(O.Kind(), tskSign);
  EXPECT_EQ(O.Sign(), MakeTopoSignCode(3, 1));
  EXPECT_EQ(O.Colors(0), TColor(0xFF));
  EXPECT_EQ(O.Rotation(), 0.75);
  EXPECT_EQ(O.Scale(), 150);
  auto Bad = CreatePropertyStreamInMemory(QString());
  Bad->WriteInteger(QStringLiteral("Kind"), 9, 0);
  Bad->WriteDouble(QStringLiteral("Scale"), -5, 100);
  Bad->OpenRoot();
  O.LoadFrom(*Bad, QString());
  EXPECT_EQ(O.Kind(), tskNone);
  EXPECT_EQ(O.Scale(), 1);
}

TEST_F(TopoSymbolStyleTest, DrawsTheSignWireSquaresAndNothingWhenOff) {
  QImage I(100, 100, QImage::Format_RGB32);
  TTopoSymbolStyleAux S;
  I.fill(Qt::white);
  {
    QPainter P(&I);
    S.DrawPoint(&P, QPoint(50, 50), 10, 1, 500, 0, false);
  }
  EXPECT_EQ(TysInk(I, qRgb(255, 255, 255)), 100 * 100);
  S.SetStyle(MakeTopoSignCode(0, 0), 0x0000FF, 0, 100);
  {
    QPainter P(&I);
    // View scale 10: a unit is a pixel at 100 %; the square spans 20 pixels.
    S.DrawPoint(&P, QPoint(50, 50), 10, 1, 500, 0, false);
  }
  EXPECT_EQ(I.pixel(50, 50) | 0xFF000000, qRgb(255, 0, 0));
  EXPECT_EQ(I.pixel(58, 42) | 0xFF000000, qRgb(255, 0, 0));
  EXPECT_EQ(I.pixel(63, 50) | 0xFF000000, qRgb(255, 255, 255));
  // Wire mode: a square of SizeFactor pixels in colour 0.
  I.fill(Qt::white);
  {
    QPainter P(&I);
    S.DrawPoint(&P, QPoint(50, 50), 10, 4, 500, dcoDrawWireLine, false);
  }
  EXPECT_EQ(TysInk(I, qRgb(255, 0, 0)), 16);
  // Bounds follow the factor: the sign's box is 12 units each way (its 10,
  // one unit of margin, rounded outwards), a tenth of that at 100 %.
  S.SetScale(200);
  const TModelRect B = S.GetBounds(TModelPoint{100, 200});
  EXPECT_NEAR(B.Xmin, 97.6, 1e-9);
  EXPECT_NEAR(B.Xmax, 102.4, 1e-9);
  EXPECT_NEAR(B.Ymin, 197.6, 1e-9);
  EXPECT_NEAR(B.Ymax, 202.4, 1e-9);
  S.SetSign(TopoSignNone);
  const TModelRect None = S.GetBounds(TModelPoint{100, 200});
  EXPECT_EQ(None.Xmin, 100);
  EXPECT_EQ(None.Ymax, 200);
}
