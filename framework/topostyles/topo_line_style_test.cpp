/*
 * Checks TTopoLineStyle from outside, by what it stores, draws and shows in the inspector. Styles
 * are written to binary and property streams and read back into fresh objects, so that EqualTo can
 * compare the two. Drawing goes to small white images, where TlsRows counts the inked rows of a
 * column and so measures the width of a horizontal line. Inspector rows are built, edited and
 * handed back through SetProperty to see the edit reach the style. The tests share helpers but no
 * objects; steps within one test build on the state left before them.
 */
#include "framework/topostyles/topo_line_style.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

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

// The buffer writes into its own byte array; the result is a copy and outlives it.
QByteArray TlsBinary(TTopoLineStyle& S) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  S.SaveToStream(B);
  return B.data();
}

// Bytes is taken by value because QBuffer works on the array it is given: the local copy lives as
// long as the buffer. A read error leaves through here to the caller, which the damaged-stream
// checks rely on.
void TlsLoad(TTopoLineStyle& S, QByteArray Bytes) {
  QBuffer B(&Bytes);
  B.open(QIODevice::ReadOnly);
  S.LoadFromStream(B);
}

// The alpha byte is forced to opaque, so only red, green and blue decide; Colour must be opaque
// too, as qRgb makes it.
int TlsRows(const QImage& I, int X, QRgb Colour) {
  int N = 0;
  for (int y = 0; y < I.height(); ++y) N += (I.pixel(X, y) | 0xFF000000) == Colour;
  return N;
}

}  // namespace

TEST(TopoLineStyle, PiecesOfPartsDrawnBySegments) {
  using P = TTopoLinePiece;
  // First and Last count from the start of the whole point array, hence Offset is in them. A
  // Bezier piece takes three more points: 6 open points give the curve 0..3 and straight pieces
  // 3-4 and 4-5 for the rest. When closed, the same 6 points suffice for a second curve, 3 through
  // 4 and 5 back to 0. One closed point without Bezier gives a piece from the point to itself.
  struct Case {
    int N, Offset;
    bool Closed, Bezier;
    std::vector<P> Pieces;
  } Cases[] = {
      {3, 0, false, false, {{false, 0, 1}, {false, 1, 2}}},
      {3, 5, true, false, {{false, 5, 6}, {false, 6, 7}, {false, 7, 5}}},
      {1, 2, true, false, {{false, 2, 2}}},
      {7, 0, false, true, {{true, 0, 3}, {true, 3, 6}}},
      {6, 0, false, true, {{true, 0, 3}, {false, 3, 4}, {false, 4, 5}}},
      {5, 1, false, true, {{true, 1, 4}, {false, 4, 5}}},
      {6, 0, true, true, {{true, 0, 3}, {true, 3, 0}}},
      {5, 0, true, true, {{true, 0, 3}, {false, 3, 4}, {false, 4, 0}}},
      {4, 2, true, true, {{true, 2, 5}, {false, 5, 2}}},
      {1, 0, false, true, {}},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(TTopoLineStyle::SegmentPieces(C.N, C.Offset, C.Closed, C.Bezier), C.Pieces)
        << C.N << " " << C.Closed << " " << C.Bezier;
}

TEST(TopoLineStyle, StreamsOldKeysAndEquality) {
  TTopoLineStyle S;
  EXPECT_EQ(S.Kind(), tlkSolid);
  EXPECT_EQ(S.Width(), 0.2);
  S.SetSignStyle(MakeTopoSignCode(2, 1), 0x0000FF, 300);
  S.SetDrawBySegments(true);
  S.SetReverseDraw(true);
  const QByteArray Bytes = TlsBinary(S);
  // 39 bytes in all. The size pins the stored layout: a field added or widened would shift what
  // follows it and make existing streams unreadable.
  ASSERT_EQ(Bytes.size(), 4 + 1 + 16 + 8 + 4 + 4 + 1 + 1);
  TTopoLineStyle T;
  TlsLoad(T, Bytes);
  EXPECT_TRUE(T.EqualTo(&S));
  // The permanent flag is not saved: equality stays.
  T.SetPermanentLine(true);
  EXPECT_TRUE(T.EqualTo(&S));
  T.SetWidth(0.3);
  EXPECT_FALSE(T.EqualTo(&S));
  QByteArray Bad = Bytes;
  // Byte 4, after the leading four, is the kind; 3 is one past tlkSign and must be refused.
  Bad[4] = 3;
  TTopoLineStyle U;
  EXPECT_THROW(TlsLoad(U, Bad), Exception);
  // Cut to 30 of 39 bytes, after the sign kind has gone by. U staying solid shows that nothing was
  // taken over before the read was complete.
  EXPECT_THROW(TlsLoad(U, Bytes.left(30)), Exception);
  EXPECT_EQ(U.Kind(), tlkSolid);
  auto Stream = CreatePropertyStreamInMemory(QString());
  S.SaveTo(*Stream, QStringLiteral("Line"));
  // Saving and loading both start from the current directory, so the stream goes back to its root
  // in between.
  Stream->OpenRoot();
  U.LoadFrom(*Stream, QStringLiteral("Line"));
  EXPECT_TRUE(U.EqualTo(&S));
  auto Old = CreatePropertyStreamInMemory(QString());
  Old->WriteInteger(QStringLiteral("LCode"), 1, -1);
  Old->WriteInteger(QStringLiteral("LState"), 2, -1);
  Old->WriteInteger(QStringLiteral("Color"), 0xFF, 0);
  Old->WriteDouble(QStringLiteral("Width"), 0.4, 0);
  // 20 here must come back as a scale of 120, so this key does not hold the percentage itself.
  Old->WriteInteger(QStringLiteral("PLine"), 20, 0);
  Old->OpenRoot();
  TTopoLineStyle O;
  // No "Line" directory was written: the style has to fall back on the old keys lying at the root.
  O.LoadFrom(*Old, QStringLiteral("Line"));
  EXPECT_EQ(O.Kind(), tlkSign);
  EXPECT_EQ(O.Sign(), MakeTopoSignCode(1, 2));
  EXPECT_EQ(O.Width(), 0.4);
  EXPECT_EQ(O.Scale(), 120);
  EXPECT_TRUE(O.DrawBySegments());  // the old default
  EXPECT_FALSE(O.IsColorUsed(1));
}

TEST(TopoLineStyle, SolidWidthAndWireMode) {
  QImage I(100, 100, QImage::Format_RGB32);
  I.fill(Qt::white);
  const QPoint Line[2] = {{10, 50}, {90, 50}};
  TTopoLineStyle S;
  // TColor keeps red in its low byte, so 0x0000FF is qRgb(255, 0, 0) in the image. The width gives
  // 0.5 * 10 (ViewScale) * 1 (SizeFactor) = 5 pixels.
  S.SetSolidStyle(0x0000FF, 0.5);
  {
    // The inner block ends the painter before the image is read or filled again.
    QPainter P(&I);
    S.DrawPolyline(&P, Line, 2, false, 10, 1, QRect(), 500, 0, false, false);
  }
  EXPECT_EQ(TlsRows(I, 50, qRgb(255, 0, 0)), 5);
  // Nothing, but in wire mode a 1-pixel line in colour 0.
  S.SetNoneStyle();
  I.fill(Qt::white);
  {
    QPainter P(&I);
    S.DrawPolyline(&P, Line, 2, false, 10, 1, QRect(), 500, 0, false, false);
  }
  EXPECT_EQ(TlsRows(I, 50, qRgb(255, 0, 0)), 0);
  {
    QPainter P(&I);
    S.DrawPolyline(&P, Line, 2, false, 10, 1, QRect(), 500, dcoDrawWireLine, false, false);
  }
  EXPECT_EQ(TlsRows(I, 50, qRgb(255, 0, 0)), 1);
}

namespace {

// Twice along X, three times along Y, shifted.
class TlsShiftScale final : public ICoordinateConvertor {
 public:
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  // The count is fixed and Release deletes nothing, so the object can live on the stack.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  TModelPoint Convert(const TModelPoint& P) override { return {2 * P.X + 100, 3 * P.Y - 7}; }
};

}  // namespace

TEST(TopoLineStyle, ModelPolylinesThroughATransformator) {
  // Model x in -4..4 at y 0 is the device row 50 from 10 to 90; 10 px per
  // unit. TlsRows counts the ink of a column.
  TPaintTransformator T(TRect{0, 0, 100, 100}, TFlatPoint{-5, 5}, 10, 1, 1, nullptr);
  // The model's Y runs upwards from the corner (-5, 5): y 0 lands on row (5 - 0) * 10 = 50, y 2 on
  // row 30.
  const TModelPoint Line[2] = {{-4, 0}, {4, 0}};
  TTopoLineStyle S;
  S.SetSolidStyle(0x0000FF, 0.5);
  QImage I(100, 100, QImage::Format_RGB32);
  I.fill(Qt::white);
  {
    QPainter P(&I);
    S.DrawModelPolyline(&P, Line, 2, false, T, 500, 0, false, false);
  }
  EXPECT_EQ(TlsRows(I, 50, qRgb(255, 0, 0)), 5);
  // Column 5 lies before the line's start at 10: the ends must not run on to the image border.
  EXPECT_EQ(I.pixel(5, 50), qRgb(255, 255, 255));
  EXPECT_EQ(I.pixel(50, 50), qRgb(255, 0, 0));

  // Two parts: the second, at y 2, is device row 30.
  const TModelPoint Parts[4] = {{-4, 0}, {4, 0}, {-4, 2}, {4, 2}};
  // The parts lie one after another in Parts; the counts alone tell where the second begins.
  const int32_t Counts[2] = {2, 2};
  I.fill(Qt::white);
  {
    QPainter P(&I);
    S.DrawModelPolyPolyline(&P, Parts, Counts, 2, false, T, 500, 0, false, false);
  }
  EXPECT_EQ(TlsRows(I, 50, qRgb(255, 0, 0)), 10);  // the column crosses both
  EXPECT_EQ(I.pixel(50, 30), qRgb(255, 0, 0));

  // No line draws nothing, except in wire mode.
  S.SetNoneStyle();
  I.fill(Qt::white);
  {
    QPainter P(&I);
    S.DrawModelPolyline(&P, Line, 2, false, T, 500, 0, false, false);
  }
  EXPECT_EQ(TlsRows(I, 50, qRgb(255, 0, 0)), 0);
  {
    QPainter P(&I);
    S.DrawModelPolyPolyline(&P, Parts, Counts, 2, false, T, 500, dcoDrawWireLine, false, false);
  }
  EXPECT_EQ(TlsRows(I, 50, qRgb(255, 0, 0)), 2);
}

TEST(TopoLineStyle, ConvertTakesTheMeanOfBothAxes) {
  TTopoLineStyle S;
  S.SetSolidStyle(0, 0.2);
  TlsShiftScale C;
  // The shift by (100, -7) must drop out: the origin goes to (100, -7) and the unit steps to (102,
  // -7) and (100, -4), so their lengths are 2 and 3.
  S.Convert(&C);
  EXPECT_NEAR(S.Width(), 0.5, 1e-12);  // (2 + 3) / 2 times 0.2
  // Without a convertor the width stays as it is.
  S.Convert(nullptr);
  EXPECT_NEAR(S.Width(), 0.5, 1e-12);
}

TEST(TopoLineStyle, InspectorRowsAndTheirEdits) {
  const TTopoLinePropertyIds& Ids = TopoLinePropertyIds();
  TTopoLineStyle S;
  S.SetNoneStyle();
  TProperties Off(nullptr);
  // With no line there is nothing to set but the switch, so the main row holds that one row and
  // the switch has none below it.
  S.GetProperties(&Off, false, false, false, true, false);
  ASSERT_EQ(Off.Count(), 1);
  EXPECT_EQ(Off[0]->Name(), QStringLiteral("Оформление контура"));
  EXPECT_EQ(Off[0]->ImageIndex(), 3095);
  ASSERT_EQ(Off[0]->SubProperties()->Count(), 1);
  TProperty* Switch = (*Off[0]->SubProperties())[0];
  EXPECT_EQ(Switch->Name(), QStringLiteral("Рисовать линию"));
  EXPECT_FALSE(Switch->HasSubProperties());
  // SetValue changes the row only; SetProperty carries the value into the style.
  static_cast<TPropertyBoolean*>(Switch)->SetValue(true);
  EXPECT_TRUE(S.SetProperty(Switch, true));
  EXPECT_EQ(S.Kind(), tlkSolid);

  // A solid line of several, locked, without the main label.
  S.SetSolidStyle(0x0000FF, 0.2);
  TProperties Rows(nullptr);
  // Without the main label the draw switch itself becomes the top row, and the remaining rows hang
  // below it.
  S.GetProperties(&Rows, true, true, true, false, true);
  ASSERT_EQ(Rows.Count(), 1);
  EXPECT_EQ(Rows[0]->Name(), QStringLiteral("Рисовать линии"));
  TProperties* Sub = Rows[0]->SubProperties();
  std::vector<std::pair<QString, int32_t>> Got;
  for (int i = 0; i < Sub->Count(); ++i) {
    Got.emplace_back((*Sub)[i]->Name(), (*Sub)[i]->ImageIndex());
    EXPECT_TRUE((*Sub)[i]->Disabled()) << i;
  }
  // Stops here if rows are missing, since the checks below index from both ends. The rows between
  // colour and width are left open.
  ASSERT_GE(Got.size(), 3u);
  EXPECT_EQ(Got.front(), std::make_pair(QStringLiteral("Топографические линии"), 3103));
  EXPECT_EQ(Got[1].first, QStringLiteral("Цвет линий"));
  // The width, then the preview row.
  EXPECT_TRUE(Got[Got.size() - 2].first.startsWith(QStringLiteral("Толщина линий, ")));
  EXPECT_EQ(Got.back(), std::make_pair(QStringLiteral("Предварительный просмотр"), 135));
  TProperty* Width = (*Sub)[Sub->Count() - 2];
  EXPECT_EQ(Width->Id(), Ids.PaperWidth);
  EXPECT_NEAR(Width->AsDouble(), 0.2, 1e-12);
  static_cast<TPropertyDouble*>(Width)->SetValue(0.7);
  // The row is disabled, yet its edit is accepted: Locked governs how rows are shown, not what
  // SetProperty takes.
  EXPECT_TRUE(S.SetProperty(Width, false));
  EXPECT_NEAR(S.Width(), 0.7, 1e-12);

  // The sign switch turns the line into a sign line with its own rows.
  static_cast<TPropertyBoolean*>((*Sub)[0])->SetValue(true);
  EXPECT_TRUE(S.SetProperty((*Sub)[0], true));
  EXPECT_EQ(S.Kind(), tlkSign);
  TProperties Sign(nullptr);
  S.SetPermanentLine(true);
  // A permanent line cannot be switched off, so its rows stand at the top level instead of below a
  // switch. A sign is sized by its scale, hence no width row.
  S.GetProperties(&Sign, false, false, true, false, true);
  QStringList Names;
  for (int i = 0; i < Sign.Count(); ++i) Names.append(Sign[i]->Name());
  EXPECT_EQ(Names.front(), QStringLiteral("Топографическая линия"));  // no draw switch for a permanent line
  EXPECT_TRUE(Names.contains(QStringLiteral("Масштаб знаков, %")));
  EXPECT_TRUE(Names.contains(QStringLiteral("Обратная отрисовка")));
  EXPECT_TRUE(Names.contains(QStringLiteral("Рисовать отрезками")));
  EXPECT_FALSE(Names.join(u'|').contains(QStringLiteral("Толщина")));
  TProperties Other(nullptr);
  // An id that is not the style's own gives false, which tells the caller that the row was not
  // handled.
  EXPECT_FALSE(S.SetProperty(Other.AddInteger(QStringLiteral("x"), 1, {Ids.Main - 1}), false));
}

TEST(TopoLineStyle, PreviewDrawsALineAcrossTheSample) {
  TTopoLineStyle S;
  S.SetSolidStyle(0x0000FF, 1.0);  // 10 px on the doubled sample at the middle preview size
  QImage I(60, 40, QImage::Format_RGB32);
  I.fill(Qt::white);
  {
    QPainter P(&I);
    S.PaintPreview(&P, QRect(10, 0, 40, 40), true);
  }
  EXPECT_EQ(I.pixel(30, 20) | 0xFF000000, qRgb(255, 0, 0));
  // One pixel inside the left edge of the sample: the line has to span its full width.
  EXPECT_EQ(I.pixel(11, 20) | 0xFF000000, qRgb(255, 0, 0));
  EXPECT_EQ(I.pixel(30, 3) | 0xFF000000, qRgb(255, 255, 255));
  // Column 5 is left of the rectangle, which starts at 10; the preview must not paint outside it.
  EXPECT_EQ(I.pixel(5, 20) | 0xFF000000, qRgb(255, 255, 255));
}
