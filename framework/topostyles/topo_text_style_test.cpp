/*
 * Checks the text style through its public methods: the limits in the setters, copying with
 * excepted properties, keyed streams in the current and older form, and the binary layout.
 * TtsSample gives a style whose text fields all differ from the defaults, so a field lost on the
 * way shows as a difference. TtsBinary turns a style into bytes, and equal dumps stand for equal
 * styles.
 */
#include "framework/topostyles/topo_text_style.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <cmath>
#include <numbers>

#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"

using namespace tavex;

namespace {

// With Offset false the dump lacks both coordinates, so comparing whole styles needs true.
QByteArray TtsBinary(TTopoTextStyle& S, bool Offset) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  S.SaveToStream(B, Offset);
  return B.data();
}

// Bytes is taken by value because QBuffer works on a non-const array that has to outlive it. The
// caller's array stays as it was.
void TtsLoad(TTopoTextStyle& S, QByteArray Bytes, bool Offset) {
  QBuffer B(&Bytes);
  B.open(QIODevice::ReadOnly);
  S.LoadFromStream(B, Offset);
}

// The tests below count on these values: Courier has 7 letters, which enter the expected byte
// count, and -3 is the offset that Assign has to carry over.
TTopoTextStyle* TtsSample(TTopoTextStyle& S) {
  S.SetFontParameters(QStringLiteral("Courier"), 3, 0xFF, 1u << efsBold, 204);
  S.SetTransparent(false);
  S.SetBackColor(0x00FF00);
  S.SetTextPlacement(ptpCenter);
  S.SetRotation(0.5);
  S.SetSkew(0.25);
  S.SetRatioXY(1.5);
  S.SetOffset({2, -3});
  S.SetMirrored(true);
  return &S;
}

}  // namespace

TEST(TopoTextStyle, SettersHoldTheirLimits) {
  TTopoTextStyle S;
  // -1 takes the ratio from 1 to 0. NaN is then limited to 0 as well, so the second call finds no
  // change and returns early.
  S.SetRatioXY(-1);
  EXPECT_EQ(S.RatioXY(), 0);
  S.SetRatioXY(NAN);
  EXPECT_EQ(S.RatioXY(), 0);
  S.SetSkew(4);
  // 4 lies above pi and wraps to about -2.28; pi belongs to the range and must not turn into -pi.
  EXPECT_NEAR(S.Skew(), 4 - 2 * std::numbers::pi, 1e-12);
  S.SetSkew(std::numbers::pi);
  EXPECT_NEAR(S.Skew(), std::numbers::pi, 1e-12);
  S.SetTextPlacement(TPointTextPlacement(42));
  EXPECT_EQ(S.TextPlacement(), ptpLeftTop);
}

TEST(TopoTextStyle, AssignCopiesTheTextPartOnlyFromATextStyle) {
  TTopoTextStyle Source;
  TtsSample(Source);
  TTopoTextStyle Copy;
  // The sample's rotation of 0.5 is excepted, so the copy has to stay at its default of 0.
  Copy.Assign(&Source, TextProps({fpRotation}));
  EXPECT_EQ(Copy.FontName(), QStringLiteral("Courier"));
  EXPECT_EQ(Copy.TextPlacement(), ptpCenter);
  EXPECT_EQ(Copy.Offset().Y, -3);
  EXPECT_TRUE(Copy.Mirrored());
  EXPECT_EQ(Copy.Rotation(), 0);  // excepted
  TTopoFontStyle Font;
  Font.SetFontSize(7);
  TTopoTextStyle FromFont;
  FromFont.Assign(&Font, 0);
  EXPECT_EQ(FromFont.FontSize(), 7);
  EXPECT_EQ(FromFont.TextPlacement(), ptpLeftTop);
}

TEST(TopoTextStyle, PropertyStreamsWithAndWithoutTheOffset) {
  TTopoTextStyle S;
  TtsSample(S);
  auto Full = CreatePropertyStreamInMemory(QString());
  S.SaveTo(*Full, QStringLiteral("Text"), true);
  // Back to the root, so that LoadFrom finds the directory where SaveTo created it.
  Full->OpenRoot();
  TTopoTextStyle T;
  T.LoadFrom(*Full, QStringLiteral("Text"), true);
  EXPECT_EQ(TtsBinary(T, true), TtsBinary(S, true));

  // Without the offset the loader keeps its own.
  auto NoOffset = CreatePropertyStreamInMemory(QString());
  S.SaveTo(*NoOffset, QString(), false);
  NoOffset->OpenRoot();
  EXPECT_FALSE(NoOffset->ItemExists(QStringLiteral("OffsetX")));
  TTopoTextStyle U;
  // 9 is neither the default nor a sample value, so it is still there only if the load leaves the
  // offset alone.
  U.SetOffset({9, 9});
  U.LoadFrom(*NoOffset, QString(), false);
  EXPECT_EQ(U.Offset().X, 9);
  EXPECT_EQ(U.TextPlacement(), ptpCenter);

  // The virtual forms keep the font keys only.
  auto FontOnly = CreatePropertyStreamInMemory(QString());
  // The cast to the base selects the two-argument form. The sample's placement is not the default,
  // so the default cannot explain a missing Placement key.
  static_cast<TCustomTopoStyle&>(S).SaveTo(*FontOnly, QString());
  FontOnly->OpenRoot();
  EXPECT_TRUE(FontOnly->ItemExists(QStringLiteral("FontName")));
  EXPECT_FALSE(FontOnly->ItemExists(QStringLiteral("Placement")));

  // Damaged values: placement outside the nine, skew and ratio out of range.
  auto Bad = CreatePropertyStreamInMemory(QString());
  Bad->WriteInteger(QStringLiteral("Placement"), 77, 8);
  Bad->WriteDouble(QStringLiteral("Skew"), 4, 0);
  Bad->WriteDouble(QStringLiteral("RatioXY"), -5, 1);
  Bad->OpenRoot();
  TTopoTextStyle D;
  D.LoadTextFrom(*Bad, 0, QString());
  EXPECT_EQ(D.TextPlacement(), ptpLeftTop);
  EXPECT_NEAR(D.Skew(), 4 - 2 * std::numbers::pi, 1e-12);
  EXPECT_EQ(D.RatioXY(), 0);
}

TEST(TopoTextStyle, OlderKeys) {
  // Each case writes one older key and checks the value derived from it: 10 * 0.671 = 6.71, Align
  // 6 as ptpBottom, 90 degrees as pi / 2.
  struct Case {
    const char* Name;
    std::function<void(TPropertyStream&)> Write;
    std::function<void(const TTopoTextStyle&)> Check;
  } Cases[] = {
      {"Size", [](TPropertyStream& S) { S.WriteDouble(QStringLiteral("Size"), 10, 0); },
       [](const TTopoTextStyle& T) { EXPECT_NEAR(T.FontSize(), 6.71, 1e-12); }},
      {"Align", [](TPropertyStream& S) { S.WriteInteger(QStringLiteral("Align"), 6, 99); },
       [](const TTopoTextStyle& T) { EXPECT_EQ(T.TextPlacement(), ptpBottom); }},
      {"A", [](TPropertyStream& S) { S.WriteDouble(QStringLiteral("A"), 90, 0); },
       [](const TTopoTextStyle& T) { EXPECT_NEAR(T.Rotation(), std::numbers::pi / 2, 1e-12); }},
  };
  for (const Case& C : Cases) {
    auto Stream = CreatePropertyStreamInMemory(QString());
    C.Write(*Stream);
    Stream->OpenRoot();
    TTopoTextStyle T;
    T.LoadFrom(*Stream, QStringLiteral("Missing"), true);  // no directory: the older keys
    SCOPED_TRACE(C.Name);
    C.Check(T);
    // No case writes the font name or charset, so these are the fallbacks of the older reader.
    EXPECT_EQ(T.FontName(), QStringLiteral("Arial"));
    EXPECT_EQ(T.FontCharset(), 204);
  }
}

TEST(TopoTextStyle, BinaryStreamsWithTheOptionalOffset) {
  TTopoTextStyle S;
  TtsSample(S);
  const QByteArray With = TtsBinary(S, true), Without = TtsBinary(S, false);
  // Text version, font block (4 + 4 + 7 + 1 + 8 + 4 + 1), text fields, offset.
  const int Font = 4 + 4 + 7 + 1 + 8 + 4 + 1;
  // Font is 29, and the text fields take 1 for transparency, 4 for colour, 1 for placement, 24 for
  // three doubles and 1 for mirroring. That makes 4 + 29 + 31 = 64 bytes, and two more doubles for
  // the offset make 80.
  ASSERT_EQ(Without.size(), 4 + Font + 1 + 4 + 1 + 24 + 1);
  ASSERT_EQ(With.size(), Without.size() + 16);
  // Integers are stored with the low byte first: 2 is the text version, and the 1 after it opens
  // the font block.
  EXPECT_EQ(With.left(8), QByteArray::fromHex("0200000001000000"));
  TTopoTextStyle T;
  TtsLoad(T, With, true);
  EXPECT_EQ(TtsBinary(T, true), With);
  TTopoTextStyle U;
  U.SetOffset({5, 6});
  TtsLoad(U, Without, false);
  EXPECT_EQ(U.Offset().X, 5);
  EXPECT_TRUE(U.Mirrored());

  // Version 1 has no mirrored byte; version 3 is refused; a cut stream or a
  // bad placement is the read error and changes nothing.
  QByteArray V1 = Without.left(Without.size() - 1);
  V1[0] = 1;
  TTopoTextStyle W;
  TtsLoad(W, V1, false);
  EXPECT_FALSE(W.Mirrored());
  EXPECT_EQ(W.TextPlacement(), ptpCenter);
  TTopoTextStyle X;
  QByteArray V3 = With;
  V3[0] = 3;
  EXPECT_THROW(TtsLoad(X, V3, true), EVersionMismatch);
  // Three bytes short, the stream breaks off inside the offset's Y, the last value read.
  EXPECT_THROW(TtsLoad(X, With.left(With.size() - 3), true), Exception);
  QByteArray BadPlacement = With;
  // Past the version, the font block, one transparency byte and four colour bytes lies the
  // placement, at 4 + 29 + 5 = 38. 12 is above ptpLeftTop.
  BadPlacement[4 + Font + 5] = 12;
  EXPECT_THROW(TtsLoad(X, BadPlacement, true), Exception);
  // X has been through three failed loads of a Courier, ptpCenter style and still shows its
  // defaults.
  EXPECT_EQ(X.FontName(), QStringLiteral("Arial"));
  EXPECT_EQ(X.TextPlacement(), ptpLeftTop);
}
