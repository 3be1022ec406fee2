/*
 * Checks TTopoFillStyle against a small fill font built in memory: its kind switches, both stream
 * formats, drawing in device and model coordinates, inspector rows and the preview. The fixture
 * registers a sign set over that font before a test and takes it away afterwards, since the
 * registry lives outside the fixture. Drawing is judged by single pixels of a QImage, with colours
 * held as 0xBBGGRR, so 0x0000FF is expected as pure red. Saved bytes and property keys are loaded
 * into further styles, some already holding other values, to tell loaded fields from kept ones.
 */
#include "framework/topostyles/topo_fill_style.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "controls/properties/number_kinds.h"
#include "controls/properties/point_kinds.h"
#include "controls/properties/properties.h"
#include "framework/coordinates/paint_transformators.h"
#include "framework/fonts/exfont_drawing.h"
#include "framework/fonts/exfont_manager.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "platform/automation/stream.h"

using namespace tavex;

namespace {

// A fill font: group 0 holds a 10 x 10 cell with a horizontal stroke.
HExFont TfsFont() {
  // The font is added to the manager and only its handle is returned, so it lives until
  // ExFontManager::Clear.
  TExFont* Font = ExFontManager::AddNew();
  Font->FCaps.ExFontType = ExFontTypeFills;
  Font->FCaps.Flag = 1;
  auto Item = std::make_unique<TExFontItem>(Font->Handle);
  Item->AddNew(ExFontTypeFills, QStringLiteral("s"), 0);
  // Cell and the line figure are filled in through raw pointers taken before their owners are
  // moved; after the moves Item and F are empty and must not be used.
  auto* Cell = static_cast<TPolygon*>(Item->GetItems(0, 0));
  Cell->XPeriod = 10;
  Cell->YPeriod = 10;
  auto F = TFigures::NewFigure(fkLine);
  static_cast<TLineFigure*>(F.get())->Pos = {TSinglePoint{0, -5}, TSinglePoint{10, -5}};
  Cell->Figures.AddFigure(std::move(F));
  Font->Items.push_back(std::move(Item));
  return Font->Handle;
}

QByteArray TfsBinary(TTopoFillStyle& S) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  S.SaveToStream(B);
  return B.data();
}

// Bytes is taken by value because QBuffer needs a modifiable array to point at; this also lets
// callers pass temporaries such as Bytes.left(20). Exceptions from the load pass through to the
// caller.
void TfsLoad(TTopoFillStyle& S, QByteArray Bytes) {
  QBuffer B(&Bytes);
  B.open(QIODevice::ReadOnly);
  S.LoadFromStream(B);
}

}  // namespace

// Gives each test a fresh manager and a registered fill sign set, so MakeTopoSignCode(0, 0) names
// the one stroke cell.
class TopoFillStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ExFontManager::Clear();
    FSet = std::make_unique<TExFontSignSet>(TfsFont());
    SetTopographicSignSet(ExFontTypeFills, FSet.get());
  }
  // The registration is withdrawn first because it is a raw pointer into FSet, which dies with the
  // fixture after this method. The fill origin is shared too; putting it back to zero keeps one
  // test's pattern shift out of the next.
  void TearDown() override {
    SetTopographicSignSet(ExFontTypeFills, nullptr);
    ExFontManager::Clear();
    SetExFillOrigin(QPoint(0, 0));
  }
  // Owns the sign set; the registry receives only the pointer.
  std::unique_ptr<TExFontSignSet> FSet;
};

TEST_F(TopoFillStyleTest, SwitchesChangeOnlyTheirOwnHalfOfTheKind) {
  TTopoFillStyle S;
  EXPECT_EQ(S.Kind(), tfkSolid);
  EXPECT_EQ(S.BackColor(), TColor(0xC0C0C0));
  struct Case {
    TTopoFillKind From;
    bool Transparent;
    int SignFill;  // -1: not set
    TTopoFillKind To;
  } Cases[] = {
      {tfkSign, false, -1, tfkSignOverSolid}, {tfkSolid, true, -1, tfkNone},   {tfkNone, false, -1, tfkSolid},
      {tfkSignOverSolid, false, 0, tfkSolid}, {tfkNone, true, 1, tfkSign},     {tfkSign, true, -1, tfkSign},
  };
  // SetKind restarts every case, so the order of the table does not matter. Transparent is read
  // only when SignFill is -1: tfkSignOverSolid with SignFill 0 loses its sign and ends as
  // tfkSolid, whatever Transparent says.
  for (const Case& C : Cases) {
    S.SetKind(C.From);
    if (C.SignFill < 0)
      S.SetTransparent(C.Transparent);
    else
      S.SetSignFill(C.SignFill == 1);
    EXPECT_EQ(S.Kind(), C.To) << int(C.From);
  }
  S.SetScale(0);
  EXPECT_EQ(S.Scale(), 1);
  S.SetScale(1e9f);
  EXPECT_EQ(S.Scale(), 10000);
}

TEST_F(TopoFillStyleTest, BinaryStreamRoundTripsAndRefusesDamage) {
  TTopoFillStyle S;
  S.SetSignOverSolidStyle(MakeTopoSignCode(0, 0), 0x00FF00, 0x0000FF, 250);
  S.SetOffset({1.5, -2.25});
  const QByteArray Bytes = TfsBinary(S);
  // Version, kind, sign, colours, back colour, scale, offsets.
  ASSERT_EQ(Bytes.size(), 4 + 1 + 4 + 16 + 4 + 4 + 16);
  // The version is a little-endian 32-bit number, 2, and the fifth byte is the kind, 3 for
  // tfkSignOverSolid.
  EXPECT_EQ(Bytes.left(5), QByteArray::fromHex("0200000003"));
  TTopoFillStyle T;
  TfsLoad(T, Bytes);
  EXPECT_TRUE(T.EqualTo(&S));
  EXPECT_EQ(TfsBinary(T), Bytes);
  // Version 1 has no offsets: the offset stays.
  QByteArray V1 = Bytes.left(Bytes.size() - 16);
  // Patching the lowest byte is enough to change the version, as the other three are zero.
  V1[0] = 1;
  TTopoFillStyle U;
  // A non-zero offset set beforehand shows that the value is kept and not reset to the default 0,
  // 0.
  U.SetOffset({7, 8});
  TfsLoad(U, V1);
  EXPECT_EQ(U.Offset().X, 7);
  EXPECT_EQ(U.Scale(), 250);
  // Newer, truncated, and a kind outside the four: errors, style unchanged.
  QByteArray V3 = Bytes;
  V3[0] = 3;
  EXPECT_THROW(TfsLoad(U, V3), EVersionMismatch);
  // Twenty bytes end inside the colours, which occupy bytes 9 to 24.
  EXPECT_THROW(TfsLoad(U, Bytes.left(20)), Exception);
  QByteArray BadKind = Bytes;
  BadKind[4] = 9;
  EXPECT_THROW(TfsLoad(U, BadKind), Exception);
  // The BadKind stream is full length and carries the offset 1.5, so still finding 7 proves that
  // nothing was taken over before the error.
  EXPECT_EQ(U.Offset().X, 7);
  EXPECT_EQ(U.Kind(), tfkSignOverSolid);
  // An absurd scale is held to the setter's range.
  QByteArray Huge = Bytes;
  const float Big = 1e30f;
  // The scale follows version, kind, sign, colours and back colour: 4 + 1 + 4 + 16 + 4 = 29.
  memcpy(Huge.data() + 29, &Big, 4);
  TfsLoad(U, Huge);
  EXPECT_EQ(U.Scale(), 10000);
}

TEST_F(TopoFillStyleTest, PropertyStreamKeysAndOldKeys) {
  TTopoFillStyle S;
  S.SetSignStyle(MakeTopoSignCode(0, 0), 0x0000FF, 150);
  S.SetOffsetX(3);
  auto Stream = CreatePropertyStreamInMemory(QString());
  S.SaveTo(*Stream, QStringLiteral("Fill"));
  Stream->OpenRoot();
  TTopoFillStyle T;
  T.LoadFrom(*Stream, QStringLiteral("Fill"));
  EXPECT_TRUE(T.EqualTo(&S));
  // A damaged kind takes the default.
  auto Bad = CreatePropertyStreamInMemory(QString());
  Bad->WriteInteger(QStringLiteral("Kind"), 77, 1);
  Bad->OpenRoot();
  T.LoadFrom(*Bad, QString());
  // T was tfkSign from the load before, so tfkSolid comes from the default and is not a leftover.
  EXPECT_EQ(T.Kind(), tfkSolid);
  // Old keys: a sign over a solid background, colours exchanged.
  auto Old = CreatePropertyStreamInMemory(QString());
  Old->WriteInteger(QStringLiteral("FCode"), 4, -1);
  Old->WriteInteger(QStringLiteral("FState"), 0, -1);
  Old->WriteBoolean(QStringLiteral("TranspEx2"), false, true);
  Old->WriteInteger(QStringLiteral("BColor"), 0xFF, 0);
  Old->WriteInteger(QStringLiteral("FColor"), 0x00FF00, 0);
  Old->OpenRoot();
  TTopoFillStyle O;
  O.ObsoleteLoadFrom(*Old);
  EXPECT_EQ(O.Kind(), tfkSignOverSolid);
  EXPECT_EQ(O.BackColor(), TColor(0x00FF00));
  EXPECT_EQ(O.Colors(0), TColor(0xFF));
  EXPECT_EQ(O.SignGroup(), 4);
  // O still holds a sign over a solid background here, so tfkNone must come from these two keys.
  auto None = CreatePropertyStreamInMemory(QString());
  None->WriteInteger(QStringLiteral("FCode"), -1, 0);
  None->WriteInteger(QStringLiteral("BStyle"), 1, 0);
  None->OpenRoot();
  O.ObsoleteLoadFrom(*None);
  EXPECT_EQ(O.Kind(), tfkNone);
}

TEST_F(TopoFillStyleTest, DrawsSolidAndSignFillsAndShiftsByTheOffset) {
  QImage I(100, 100, QImage::Format_RGB32);
  const QPoint Ring[4] = {{10, 10}, {90, 10}, {90, 90}, {10, 90}};
  TTopoFillStyle S;
  S.SetSolidStyle(0x00FF00);
  I.fill(Qt::white);
  {
    // The inner scope ends the painter before the image is read or filled again.
    QPainter P(&I);
    S.DrawPolygon(&P, Ring, 4, 1.0, QRect(), false);
  }
  EXPECT_EQ(I.pixel(50, 50) | 0xFF000000, qRgb(0, 255, 0));
  EXPECT_EQ(I.pixel(5, 5) | 0xFF000000, qRgb(255, 255, 255));
  // Sign over solid at scale 1000 % and view scale 1: one unit per pixel.
  S.SetSignOverSolidStyle(MakeTopoSignCode(0, 0), 0xFFFFFF, 0x0000FF, 1000);
  // Returns the red rows of column 50 between 10 and 39. The stroke lies 5 units down a cell of
  // 10, so without an offset it falls on 15, 25 and 35; an offset of 3 moves it down to 18, while
  // the stroke from 5 lands on 8, above the scanned range.
  auto Rows = [&](double OffsetY) {
    S.SetOffsetY(OffsetY);
    I.fill(Qt::white);
    {
      QPainter P(&I);
      S.DrawPolygon(&P, Ring, 4, 1.0, QRect(), false);
    }
    std::vector<int> Y;
    for (int y = 10; y < 40; ++y)
      if ((I.pixel(50, y) | 0xFF000000) == qRgb(255, 0, 0)) Y.push_back(y);
    return Y;
  };
  const std::vector<int> Plain = Rows(0);
  ASSERT_FALSE(Plain.empty());
  EXPECT_EQ(Plain.front(), 15);
  const std::vector<int> Shifted = Rows(3);
  ASSERT_FALSE(Shifted.empty());
  EXPECT_EQ(Shifted.front(), 18);
  // tfkSign keeps the background.
  S.SetTransparent(true);
  I.fill(QColor(0, 0, 255));
  {
    QPainter P(&I);
    S.DrawPolygon(&P, Ring, 4, 1.0, QRect(), false);
  }
  // Row 12 is inside the ring but between strokes, so the blue must be the image's own.
  EXPECT_EQ(I.pixel(50, 12) | 0xFF000000, qRgb(0, 0, 255));
}

TEST_F(TopoFillStyleTest, FillsModelContoursThroughATransformator) {
  // Model -4..4 is device 10..90 at 10 px per unit; the second ring is a hole.
  TPaintTransformator T(TRect{0, 0, 100, 100}, TFlatPoint{-5, 5}, 10, 1, 1, nullptr);
  // Device x is (x + 5) * 10 and y is (5 - y) * 10, which puts the inner ring at 40..60. Both
  // rings run the same way round, so the hole appears only if overlapping rings cancel by the
  // even-odd rule; a winding rule would fill it.
  const TModelPoint Rings[8] = {{-4, -4}, {4, -4}, {4, 4}, {-4, 4}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const int32_t Counts[2] = {4, 4};
  TTopoFillStyle S;
  S.SetSolidStyle(0x00FF00);
  QImage I(100, 100, QImage::Format_RGB32);
  I.fill(Qt::white);
  {
    QPainter P(&I);
    S.DrawModelPolyPolygon(&P, Rings, Counts, 2, T, false);
  }
  EXPECT_EQ(I.pixel(20, 20) | 0xFF000000, qRgb(0, 255, 0));
  EXPECT_EQ(I.pixel(50, 50) | 0xFF000000, qRgb(255, 255, 255));
  EXPECT_EQ(I.pixel(5, 5) | 0xFF000000, qRgb(255, 255, 255));
  I.fill(Qt::white);
  {
    QPainter P(&I);
    // Passing just the first four points drops the inner ring, so the centre is now filled.
    S.DrawModelPolygon(&P, Rings, 4, T, false);
  }
  EXPECT_EQ(I.pixel(50, 50) | 0xFF000000, qRgb(0, 255, 0));
  S.SetNoneStyle();
  I.fill(Qt::white);
  {
    QPainter P(&I);
    S.DrawModelPolygon(&P, Rings, 4, T, false);
  }
  EXPECT_EQ(I.pixel(50, 50) | 0xFF000000, qRgb(255, 255, 255));
}

TEST_F(TopoFillStyleTest, InspectorRowsAndTheirEdits) {
  const TTopoFillPropertyIds& Ids = TopoFillPropertyIds();
  TTopoFillStyle S;
  S.SetSolidStyle(0x00FF00);
  TProperties Rows(nullptr);
  S.GetProperties(&Rows, true, false, false);
  // The count is asserted because the lines below index into the list.
  ASSERT_EQ(Rows.Count(), 1);
  EXPECT_EQ(Rows[0]->Name(), QStringLiteral("Оформление заливок"));
  EXPECT_EQ(Rows[0]->ImageIndex(), 3105);
  TProperties* Sub = Rows[0]->SubProperties();
  ASSERT_EQ(Sub->Count(), 3);  // the preview row last
  EXPECT_EQ((*Sub)[2]->Name(), QStringLiteral("Предварительный просмотр"));
  EXPECT_EQ((*Sub)[0]->Name(), QStringLiteral("Условные знаки"));
  EXPECT_FALSE((*Sub)[0]->AsBoolean());
  EXPECT_FALSE((*Sub)[0]->HasSubProperties());
  TProperty* Back = (*Sub)[1];
  EXPECT_EQ(Back->Name(), QStringLiteral("Фоновая закраска"));
  EXPECT_EQ(Back->ImageIndex(), 3110);
  EXPECT_TRUE(Back->AsBoolean());
  ASSERT_EQ(Back->SubProperties()->Count(), 1);
  auto* BackColor = static_cast<TPropertyColor*>((*Back->SubProperties())[0]);
  EXPECT_EQ(BackColor->Id(), Ids.BackColor);
  EXPECT_EQ(BackColor->AsInteger(), 0x00FF00);
  BackColor->SetColor(0x112233);
  EXPECT_TRUE(S.SetProperty(BackColor, false));
  EXPECT_EQ(S.BackColor(), 0x112233u);
  // No colour makes the fill transparent and keeps the old colour.
  BackColor->SetColor(clNone);
  EXPECT_TRUE(S.SetProperty(BackColor, false));
  EXPECT_EQ(S.Kind(), tfkNone);
  EXPECT_EQ(S.BackColor(), 0x112233u);

  // A sign fill: its rows are the switch's children, the offset among them.
  S.SetSignOverSolidStyle(MakeTopoSignCode(0, 0), 0xFFFFFF, 0x0000FF, 100);
  S.SetOffset(TModelPoint{1, 2});
  TProperties Sign(nullptr);
  // Without the main label the sign switch is itself the first row of the list.
  S.GetProperties(&Sign, false, true, true);
  ASSERT_GE(Sign.Count(), 1);
  EXPECT_TRUE(Sign[0]->AsBoolean());
  TProperties* Children = Sign[0]->SubProperties();
  QStringList Names;
  for (int i = 0; i < Children->Count(); ++i) {
    Names.append((*Children)[i]->Name());
    EXPECT_TRUE((*Children)[i]->Disabled()) << i;
  }
  EXPECT_EQ(Names.mid(0, 2), (QStringList{QStringLiteral("Группа знаков"), QStringLiteral("Тип знаков")}));
  EXPECT_TRUE(Names.contains(QStringLiteral("Масштаб знаков, %")));
  // The cast relies on the offset being the last child; the id check confirms it.
  auto* Offset = static_cast<TPropertyPoint*>((*Children)[Children->Count() - 1]);
  EXPECT_EQ(Offset->Id(), Ids.Offset);
  EXPECT_EQ(Offset->ImageIndex(), 3341);
  EXPECT_EQ(Offset->Point().X, 1);
  EXPECT_EQ(Offset->Point().Y, 2);
  Offset->SetPoint(TViewPoint{3, 4});
  // Locked only disables the rows: SetProperty still applies an edit that reaches it.
  EXPECT_TRUE(S.SetProperty(Offset, false));
  EXPECT_EQ(S.Offset().X, 3);
  EXPECT_EQ(S.Offset().Y, 4);
  TProperties Other(nullptr);
  // A row whose id is not one of the style's is answered with false.
  EXPECT_FALSE(S.SetProperty(Other.AddInteger(QStringLiteral("x"), 1, {Ids.Main - 1}), false));
}

TEST_F(TopoFillStyleTest, PreviewFillsTheSample) {
  TTopoFillStyle S;
  S.SetSolidStyle(0x00FF00);
  QImage I(60, 40, QImage::Format_RGB32);
  I.fill(Qt::white);
  {
    QPainter P(&I);
    S.PaintPreview(&P, QRect(10, 0, 40, 40), false);
  }
  const QRgb Faded = I.pixel(30, 20);
  // The disabled sample is blended about half with white: red goes from 0 to about 127 while green
  // stays at 255. The tolerance of 3 allows for rounding.
  EXPECT_NEAR(qRed(Faded), 127, 3);
  EXPECT_EQ(qGreen(Faded), 255);
  // Column 5 lies left of the sample, which starts at 10, so the preview must not paint there.
  EXPECT_EQ(I.pixel(5, 20) | 0xFF000000, qRgb(255, 255, 255));
}
