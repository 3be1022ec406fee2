/*
 * Exercises the symbol styles from end to end against small fonts built in memory: streams,
 * limits, drawing, bounds, rotation and inspector rows. A sign set over such a font is registered
 * globally first, because the styles look their signs up there, and it is unregistered again when
 * the test ends. Drawing is checked by reading pixels of small images back, so expected colours,
 * sizes and directions follow from the font's unit coordinates and the view scale. The stream
 * tests save a style, load it into a fresh one and compare the two, then feed in damaged data.
 */
#include "framework/topostyles/topo_symbol_style.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cmath>
#include <numbers>

#include "controls/properties/flag_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "core/geometry/interfaces.h"
#include "framework/coordinates/paint_transformators.h"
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
  // Two opposite corners around (0, 0), which puts the middle of the square on the drawn point.
  static_cast<TLineFigure*>(F.get())->Pos = {TSinglePoint{-10, -10}, TSinglePoint{10, 10}};
  static_cast<TSymbol*>(Item->GetItems(0, 0))->Figures.AddFigure(std::move(F));
  Font->Items.push_back(std::move(Item));
  return Font->Handle;
}

// The array is returned by value, so the bytes outlive the buffer they were written to.
template <class S>
QByteArray TysBinary(S& Style) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  Style.SaveToStream(B);
  return B.data();
}

// Bytes is a copy because QBuffer wants a pointer to a modifiable array; the caller's array can be
// damaged and loaded again.
template <class S>
void TysLoad(S& Style, QByteArray Bytes) {
  QBuffer B(&Bytes);
  B.open(QIODevice::ReadOnly);
  Style.LoadFromStream(B);
}

// Counts exact matches, so a blended edge pixel would not count. The alpha byte is forced to 0xFF
// because qRgb yields opaque colours.
int TysInk(const QImage& I, QRgb Colour) {
  int N = 0;
  for (int y = 0; y < I.height(); ++y)
    for (int x = 0; x < I.width(); ++x) N += (I.pixel(x, y) | 0xFF000000) == Colour;
  return N;
}

}  // namespace

// The fixture owns the sign set and registers its raw pointer, so the registration has to be
// withdrawn before FSet is destroyed, which happens after TearDown.
class TopoSymbolStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ExFontManager::Clear();
    FSet = std::make_unique<TExFontSignSet>(TysFont());
    SetTopographicSignSet(ExFontTypeSymbols, FSet.get());
  }
  void TearDown() override {
    // Unregister first: afterwards the fonts behind the set are cleared, and no style should find
    // the set through the registry by then.
    SetTopographicSignSet(ExFontTypeSymbols, nullptr);
    ExFontManager::Clear();
  }
  std::unique_ptr<TExFontSignSet> FSet;
};

TEST_F(TopoSymbolStyleTest, BinaryStreamsOfBothClasses) {
  TTopoSymbolStyle S;
  S.SetStyle(MakeTopoSignCode(0, 0), 0x0000FF, 0.5, 250);
  QByteArray Bytes = TysBinary(S);
  // 36 bytes: the version, the sign code, four 4-byte colours, the rotation as a double and the
  // scale as a float.
  ASSERT_EQ(Bytes.size(), 4 + 4 + 16 + 8 + 4);
  TTopoSymbolStyle T;
  TysLoad(T, Bytes);
  EXPECT_TRUE(T.EqualTo(&S));
  TTopoSymbolStyleAux A;
  EXPECT_EQ(A.Kind(), tskNone);
  A.SetStyle(MakeTopoSignCode(0, 0), 0x0000FF, 0.5, 250);
  // SetStyle belongs to the base class, yet it also switches the auxiliary style on.
  EXPECT_EQ(A.Kind(), tskSign);
  Bytes = TysBinary(A);
  // One byte more than the plain style, 37 in all: the kind, stored right after the 4-byte
  // version.
  ASSERT_EQ(Bytes.size(), 4 + 1 + 4 + 16 + 8 + 4);
  TTopoSymbolStyleAux B;
  TysLoad(B, Bytes);
  EXPECT_TRUE(B.EqualTo(&A));
  // A damaged kind, a newer version or a short stream change nothing.
  QByteArray Bad = Bytes;
  // Byte 4 is the kind; 5 is neither tskNone (0) nor tskSign (1).
  Bad[4] = 5;
  TTopoSymbolStyleAux C;
  EXPECT_THROW(TysLoad(C, Bad), Exception);
  Bad = Bytes;
  // Byte 0 is the low byte of the version, so the stream now claims version 2 while
  // TopoSymbolStyleVersion is 1.
  Bad[0] = 2;
  EXPECT_THROW(TysLoad(C, Bad), EVersionMismatch);
  // Twelve bytes hold the version and the kind but break off long before the scale. C has now been
  // through three failed loads, and the defaults checked next show that none of them left a partly
  // read value.
  EXPECT_THROW(TysLoad(C, Bytes.left(12)), Exception);
  EXPECT_EQ(C.Kind(), tskNone);
  EXPECT_EQ(C.Scale(), 100);
}

TEST_F(TopoSymbolStyleTest, KeysOldKeysAndLimits) {
  TTopoSymbolStyleAux S;
  S.SetStyle(MakeTopoSignCode(0, 0), 0x00FF00, 1.25, 20000);
  // 20000 is cut to the upper limit of 10000 percent, not refused.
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
  // The older scale key counts from 100 percent: 50 is read as 150.
  Old->WriteInteger(QStringLiteral("PChar"), 50, 0);
  Old->OpenRoot();
  TTopoSymbolStyleAux O;
  O.LoadFrom(*Old, QStringLiteral("Node"));
  // No kind was written among the older keys; reading a sign from them turns the style on.
  EXPECT_EQ(O.Kind(), tskSign);
  EXPECT_EQ(O.Sign(), MakeTopoSignCode(3, 1));
  EXPECT_EQ(O.Colors(0), TColor(0xFF));
  EXPECT_EQ(O.Rotation(), 0.75);
  EXPECT_EQ(O.Scale(), 150);
  // Unlike the binary stream, the property stream does not raise an error on bad values: the
  // unknown kind 9 becomes tskNone and the scale -5 is lifted to the lower limit of 1. O held
  // tskSign and 150 before, so both values really come from this load.
  auto Bad = CreatePropertyStreamInMemory(QString());
  Bad->WriteInteger(QStringLiteral("Kind"), 9, 0);
  Bad->WriteDouble(QStringLiteral("Scale"), -5, 100);
  Bad->OpenRoot();
  // An empty directory name reads the current keys at the current level.
  O.LoadFrom(*Bad, QString());
  EXPECT_EQ(O.Kind(), tskNone);
  EXPECT_EQ(O.Scale(), 1);
}

TEST_F(TopoSymbolStyleTest, DrawsTheSignWireSquaresAndNothingWhenOff) {
  QImage I(100, 100, QImage::Format_RGB32);
  TTopoSymbolStyleAux S;
  I.fill(Qt::white);
  {
    // The inner scope ends the painter before the pixels are read. The style is still switched off
    // here, so the image must stay white, which also lets the next drawing use it without a new
    // fill.
    QPainter P(&I);
    S.DrawPoint(&P, QPoint(50, 50), 10, 1, 500, 0, false);
  }
  EXPECT_EQ(TysInk(I, qRgb(255, 255, 255)), 100 * 100);
  // TColor keeps red in its lowest byte, so 0x0000FF shows up as qRgb(255, 0, 0).
  S.SetStyle(MakeTopoSignCode(0, 0), 0x0000FF, 0, 100);
  {
    QPainter P(&I);
    // View scale 10: a unit is a pixel at 100 %; the square spans 20 pixels.
    S.DrawPoint(&P, QPoint(50, 50), 10, 1, 500, 0, false);
  }
  EXPECT_EQ(I.pixel(50, 50) | 0xFF000000, qRgb(255, 0, 0));
  // Eight pixels right of and above the centre lies within the 10 pixel half side; the next probe,
  // 13 pixels to the right, lies outside it.
  EXPECT_EQ(I.pixel(58, 42) | 0xFF000000, qRgb(255, 0, 0));
  EXPECT_EQ(I.pixel(63, 50) | 0xFF000000, qRgb(255, 255, 255));
  // Wire mode: a square of SizeFactor pixels in colour 0.
  I.fill(Qt::white);
  {
    QPainter P(&I);
    S.DrawPoint(&P, QPoint(50, 50), 10, 4, 500, dcoDrawWireLine, false);
  }
  // SizeFactor 4 gives a square of 4 x 4 = 16 pixels, whatever the size of the sign.
  EXPECT_EQ(TysInk(I, qRgb(255, 0, 0)), 16);
  // Bounds follow the factor: the sign's box is 12 units each way (its 10,
  // one unit of margin, rounded outwards), a tenth of that at 100 %.
  S.SetScale(200);
  // 12 units times 0.1 times the factor 2 is 2.4 each way, hence 100 - 2.4 = 97.6 and 200 + 2.4 =
  // 202.4.
  const TModelRect B = S.GetBounds(TModelPoint{100, 200});
  EXPECT_NEAR(B.Xmin, 97.6, 1e-9);
  EXPECT_NEAR(B.Xmax, 102.4, 1e-9);
  EXPECT_NEAR(B.Ymin, 197.6, 1e-9);
  EXPECT_NEAR(B.Ymax, 202.4, 1e-9);
  // Without a sign the bounds shrink to the position itself instead of becoming an empty or
  // inverted rectangle.
  S.SetSign(TopoSignNone);
  const TModelRect None = S.GetBounds(TModelPoint{100, 200});
  EXPECT_EQ(None.Xmin, 100);
  EXPECT_EQ(None.Ymax, 200);
}

namespace {

// X mirrored; a direction r becomes pi - r.
class TysMirrorStep : public TTransformationStep {
 public:
  void ModelToFlat(int32_t N, const TDoublePoint* S, TDoublePoint* D) override {
    for (int32_t i = 0; i < N; ++i) D[i] = TDoublePoint{-S[i].X, S[i].Y};
  }
  // Mirroring twice gives the point back, so one routine serves both ways; pi - r is its own
  // inverse too.
  void FlatToModel(int32_t N, const TDoublePoint* S, TDoublePoint* D) override { ModelToFlat(N, S, D); }
  double DirectionModelToFlat(const TModelPoint&, double R) override { return std::numbers::pi - R; }
  double DirectionFlatToModel(const TModelPoint&, double R) override { return std::numbers::pi - R; }
  bool IsMirror() override { return true; }
};

class TysMirrored : public TCoordinateTransformator {
 public:
  // The list receives a pointer to a member, so the steps are valid only while this object lives.
  // FStep is mutable because the method is const and the list takes modifiable steps.
  void GetModelFlatSteps(TTransformationStepList& List) const override { List.push_back(&FStep); }
  mutable TysMirrorStep FStep;
};

// Turns by 30 degrees and doubles.
class TysTurn final : public ICoordinateConvertor {
 public:
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  // The object lives on the stack; the constant count means Release does not destroy it.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  // The doubling and the shift by (5, -3) are there to show that neither affects a converted
  // direction.
  TModelPoint Convert(const TModelPoint& P) override {
    const double A = std::numbers::pi / 6;
    return {2 * (P.X * std::cos(A) - P.Y * std::sin(A)) + 5, 2 * (P.X * std::sin(A) + P.Y * std::cos(A)) - 3};
  }
};

// The direction (device, Y up, radians) from the image's centre to its ink.
double TysInkDirection(const QImage& I) {
  double SX = 0, SY = 0;
  int N = 0;
  for (int y = 0; y < I.height(); ++y)
    for (int x = 0; x < I.width(); ++x)
      if ((I.pixel(x, y) | 0xFF000000) != 0xFFFFFFFF) {
        // Pixel centres are measured from the middle of the image, with Y flipped to point up. The
        // sums are not divided by N, because atan2 depends on their ratio and signs alone.
        SX += x + 0.5 - I.width() / 2.0;
        SY += I.height() / 2.0 - (y + 0.5);
        ++N;
      }
  // With no ink the result is NaN, which fails any EXPECT_NEAR, so an empty drawing cannot pass
  // for direction 0.
  return N ? std::atan2(SY, SX) : NAN;
}

// The bar runs from the origin to +10 along X, so its ink lies to one side and shows the rotation;
// the centred square of the other font could not.
HExFont TysBarFont() {
  TExFont* Font = ExFontManager::AddNew();
  Font->FCaps.ExFontType = ExFontTypeSymbols;
  Font->FCaps.Flag = 1;
  auto Item = std::make_unique<TExFontItem>(Font->Handle);
  Item->AddNew(ExFontTypeSymbols, QStringLiteral("bar"), 0);
  auto F = TFigures::NewFigure(fkFillRectangle);
  static_cast<TLineFigure*>(F.get())->Pos = {TSinglePoint{0, -2}, TSinglePoint{10, 2}};
  static_cast<TSymbol*>(Item->GetItems(0, 0))->Figures.AddFigure(std::move(F));
  Font->Items.push_back(std::move(Item));
  return Font->Handle;
}

}  // namespace

TEST(TopoSymbolStyleModel, DrawsAtModelPointsRotatedAndMirrored) {
  ExFontManager::Clear();
  TExFontSignSet Set(TysBarFont());
  // Set is a local variable, so it must be unregistered before the function returns.
  SetTopographicSignSet(ExFontTypeSymbols, &Set);
  // Model (0, 0) at the centre of a 60 px image, 20 px per model unit; the
  // bar of the sign is 20 px long.
  TysMirrored Mirrored;
  struct Case {
    double Rotation;
    const TCoordinateTransformator* Chain;
    double Expected;  // the bar's direction on the image
  } Cases[] = {
      {0, nullptr, 0},
      {std::numbers::pi / 2, nullptr, std::numbers::pi / 2},
      // pi - r through the chain, then pi/2 - that for the mirror.
      {0, &Mirrored, -std::numbers::pi / 2},
      {std::numbers::pi / 2, &Mirrored, 0},
  };
  for (const Case& C : Cases) {
    // The top left pixel corner is flat (-1.5, 1.5); at 20 pixels a unit the origin falls 1.5 * 20
    // = 30 pixels in and down, the middle of the image.
    TPaintTransformator T(TRect{0, 0, 60, 60}, TFlatPoint{-1.5, 1.5}, 20, 1, 1, C.Chain);
    TTopoSymbolStyle S;
    S.SetStyle(MakeTopoSignCode(0, 0), 0x000000, C.Rotation, 100);
    QImage I(60, 60, QImage::Format_RGB32);
    I.fill(Qt::white);
    {
      QPainter P(&I);
      S.DrawModelPoint(&P, TModelPoint{0, 0}, T, 1000, 0, false);
    }
    // The remainder brings the difference into -pi..pi, so directions a full turn apart count as
    // equal; 0.1 radian allows for the pixel grid.
    EXPECT_NEAR(std::remainder(TysInkDirection(I) - C.Expected, 2 * std::numbers::pi), 0, 0.1) << C.Rotation;
    EXPECT_EQ(S.Rotation(), C.Rotation);  // the device rotation was for the call only
  }
  SetTopographicSignSet(ExFontTypeSymbols, nullptr);
  ExFontManager::Clear();
}

// No sign set is registered: converting needs the rotation alone.
TEST(TopoSymbolStyleModel, ConvertTurnsTheRotation) {
  TTopoSymbolStyle S;
  S.SetRotation(0.25);
  TysTurn Turn;
  S.Convert(&Turn);
  EXPECT_NEAR(S.Rotation(), 0.25 + std::numbers::pi / 6, 1e-9);
  // A null convertor leaves the rotation as it is.
  S.Convert(nullptr);
  EXPECT_NEAR(S.Rotation(), 0.25 + std::numbers::pi / 6, 1e-9);
}

TEST_F(TopoSymbolStyleTest, InspectorRowsAndTheirEdits) {
  const TTopoSymbolPropertyIds& Ids = TopoSymbolPropertyIds();
  // The auxiliary style switched off: the main label and its switch only.
  TTopoSymbolStyleAux Off;
  TProperties Two(nullptr);
  Off.GetProperties(&Two, false, false, false);
  ASSERT_EQ(Two.Count(), 1);
  EXPECT_EQ(Two[0]->Name(), QStringLiteral("Оформление узла"));
  EXPECT_EQ(Two[0]->ImageIndex(), 3088);
  TProperties* Sub = Two[0]->SubProperties();
  ASSERT_EQ(Sub->Count(), 1);
  EXPECT_EQ((*Sub)[0]->Name(), QStringLiteral("Рисовать условный знак"));
  EXPECT_EQ((*Sub)[0]->Id(), Ids.Switch);
  EXPECT_FALSE((*Sub)[0]->AsBoolean());
  EXPECT_FALSE((*Sub)[0]->HasSubProperties());
  // An edit takes two steps: the row gets the new value, then SetProperty carries it from the row
  // into the style.
  static_cast<TPropertyBoolean*>((*Sub)[0])->SetValue(true);
  EXPECT_TRUE(Off.SetProperty((*Sub)[0], true));
  EXPECT_EQ(Off.Kind(), tskSign);

  // A drawn style for several symbols, locked: every row disabled.
  TTopoSymbolStyle S;
  S.SetStyle(MakeTopoSignCode(0, 0), 0x0000FF, 0.5, 250);
  TProperties Rows(nullptr);
  // Without the main label the rows stand at the top level instead of under it.
  S.GetProperties(&Rows, true, true, true);
  struct Row {
    const char* Caption;
    int32_t Id;
    int32_t Image;
  };
  const Row Expected[] = {{"Группа знаков", Ids.Group, 3090},
                          {"Тип знаков", Ids.Sign, 3092},
                          {"Цвет условных знаков", Ids.Color, 3035},
                          {"Поворот знаков, °", Ids.Rotation, 3093},
                          {"Масштаб знаков, %", Ids.Scale, 3094}};
  // The preview row ends the list.
  ASSERT_EQ(Rows.Count(), 6);
  EXPECT_EQ(Rows[5]->Name(), QStringLiteral("Предварительный просмотр"));
  EXPECT_EQ(Rows[5]->ImageIndex(), 135);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Rows[i]->Name(), QString::fromUtf8(Expected[i].Caption)) << i;
    EXPECT_EQ(Rows[i]->Id(), Expected[i].Id) << i;
    EXPECT_EQ(Rows[i]->ImageIndex(), Expected[i].Image) << i;
    EXPECT_TRUE(Rows[i]->Disabled()) << i;
  }
  EXPECT_EQ(Rows[0]->AsInteger(), 0);
  EXPECT_EQ(Rows[2]->AsInteger(), 0x0000FF);
  // The row holds radians although its caption speaks of degrees.
  EXPECT_NEAR(Rows[3]->AsDouble(), 0.5, 1e-12);
  EXPECT_NEAR(Rows[4]->AsDouble(), 250, 1e-9);

  // Edits come back through SetProperty; a row of someone else is refused.
  static_cast<TPropertyDouble*>(Rows[4])->SetValue(400);
  // The rows were built as locked, yet SetProperty takes them: disabling a row does not by itself
  // block the edit.
  EXPECT_TRUE(S.SetProperty(Rows[4], false));
  EXPECT_EQ(S.Scale(), 400);
  static_cast<TPropertyColor*>(Rows[2])->SetColor(0x00FF00);
  EXPECT_TRUE(S.SetProperty(Rows[2], false));
  EXPECT_EQ(S.Colors(0), 0x00FF00u);
  TProperties Other(nullptr);
  // The style's ids are drawn together, so the number before Main is none of them.
  TProperty* Foreign = Other.AddInteger(QStringLiteral("x"), 1, {Ids.Main - 1});
  EXPECT_FALSE(S.SetProperty(Foreign, false));
  EXPECT_FALSE(S.SetProperty(nullptr, false));
}

TEST_F(TopoSymbolStyleTest, PreviewDrawsTheSignAndFadesWhenDisabled) {
  TTopoSymbolStyle S;
  S.SetStyle(MakeTopoSignCode(0, 0), 0x0000FF, 0, 100);
  auto Preview = [&](bool Enabled) {
    QImage I(60, 40, QImage::Format_RGB32);
    I.fill(Qt::white);
    QPainter P(&I);
    S.PaintPreview(&P, QRect(10, 0, 40, 40), Enabled);
    // The painter has to finish before the image it draws on is returned.
    P.end();
    return I;
  };
  const QImage On = Preview(true), Off = Preview(false);
  // The square of +-10 units fills half of the 40 px sample about its centre.
  EXPECT_EQ(On.pixel(30, 20) | 0xFF000000, qRgb(255, 0, 0));
  // Inside Rect but outside the sign, which covers about x 20..39 and y 10..29: the background
  // shows through unchanged.
  EXPECT_EQ(On.pixel(12, 2) | 0xFF000000, qRgb(255, 255, 255));
  const QRgb Faded = Off.pixel(30, 20);
  EXPECT_NEAR(qRed(Faded), 255, 2);
  // Half red over white keeps red at 255 and leaves green at about 255 / 2 = 127.
  EXPECT_NEAR(qGreen(Faded), 127, 3);
  EXPECT_EQ(Off.pixel(5, 20) | 0xFF000000, qRgb(255, 255, 255));  // outside Rect untouched
}
