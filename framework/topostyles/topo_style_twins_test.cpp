/*
 * Exercises the COM twins that topographic styles hand out, checking them against the styles they
 * stand for. The tests pin down the slot number of each listed member, then go through a twin both
 * by member name and by typed interface and read the result back from the style itself. Assign is
 * tested between twins, with null, and with a source that reports a symbol kind. The last test
 * destroys styles while twins are still held, so the order of the resets there matters.
 */
#include "framework/topostyles/topo_style_twins.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tavex;

namespace {

template <class I>
std::vector<std::pair<int, QString>> TwSlots() {
  std::vector<std::pair<int, QString>> Out;
  for (const TInterfaceSlot& S : I::DispatchSlots) Out.emplace_back(S.Slot, QString::fromLatin1(S.Name));
  return Out;
}

// Numbers the names upwards from First without gaps. A name given twice takes two slots in a row:
// starting at 20, "Assign", "Rotation", "Rotation" become 20, 21 and 22.
std::vector<std::pair<int, QString>> TwExpected(int First, std::initializer_list<const char*> Names) {
  std::vector<std::pair<int, QString>> Out;
  for (const char* N : Names) Out.emplace_back(First++, QString::fromLatin1(N));
  return Out;
}

// A source that also tells its symbol kind, as another module's twin may.
class TwAuxSource : public TCTopoSymbolStyle, public virtual ITopoSymbolStyleAux {
 public:
  TwAuxSource(TTopoSymbolStyle* S, int32_t AKind) : TCTopoSymbolStyle(S), FKind(AKind) {}
  int32_t Kind() override { return FKind; }

 protected:
  // Answers the extra interface before falling back to the base class. The cast selects the
  // ITopoSymbolStyleAux subobject; storing a plain this would give the caller a pointer to a
  // different part of the object.
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == ITopoSymbolStyleAux::IID) {
      *obj = static_cast<ITopoSymbolStyleAux*>(this);
      return true;
    }
    return TCTopoSymbolStyle::GetInterface(iid, obj);
  }

 private:
  int32_t FKind;
};

}  // namespace

// Compiled callers reach members by slot, so the order must stay fixed. Slots 0 to 6 belong to
// IUnknown (three) and IDispatch (four), hence the start at 7.
TEST(TopoStyleTwins, MembersKeepTheirSlots) {
  EXPECT_EQ(TwSlots<ITopoSignStyle>(),
            TwExpected(7, {"Reset", "Sign", "Sign", "SignName", "ColorCount", "Colors", "Colors", "Color", "Color",
                           "IsColorUsed", "TextCount", "Texts", "Texts"}));
  // The 13 sign members fill slots 7 to 19, so this list continues at 20. Its own 6 members push
  // the auxiliary interface to 26. A member added to the sign interface would move both.
  EXPECT_EQ(TwSlots<ITopoSymbolStyle>(),
            TwExpected(20, {"Assign", "Rotation", "Rotation", "Scale", "Scale", "SetStyle"}));
  EXPECT_EQ(TwSlots<ITopoSymbolStyleAux>(), TwExpected(26, {"Kind"}));
  EXPECT_EQ(TwSlots<ITopoLineStyle>(),
            TwExpected(20, {"Assign", "Kind", "Kind", "Width", "Width", "Scale", "Scale", "DrawBySegments",
                            "DrawBySegments", "ReverseDraw", "ReverseDraw", "SetStyle", "SetSignStyle",
                            "SetSolidStyle"}));
  EXPECT_EQ(TwSlots<ITopoFillStyle>(),
            TwExpected(20, {"Assign", "Kind", "Kind", "BackColor", "BackColor", "Scale", "Scale", "SetStyle",
                            "SetSignStyle", "SetSignOverSolidStyle", "SetSolidStyle"}));
  EXPECT_EQ(TwSlots<ITopoFontStyle>(),
            TwExpected(7, {"Assign", "FontName", "FontName", "FontSize", "FontSize", "FontColor", "FontColor",
                           "FontCharset", "FontCharset", "FontStyle", "FontStyle", "Bold", "Bold", "Italic", "Italic",
                           "Underline", "Underline", "StrikeOut", "StrikeOut", "SetFontParameters", "Reset"}));
  // The 21 font members starting at 7 end at slot 27, which is why the text members begin at 28.
  EXPECT_EQ(TwSlots<ITopoTextStyle>(),
            TwExpected(28, {"Transparent", "Transparent", "BackColor", "BackColor", "TextPlacement", "TextPlacement",
                            "Rotation", "Rotation", "Skew", "Skew", "RatioXY", "RatioXY"}));
  EXPECT_EQ(TwSlots<ITopoArrowStyle>(),
            TwExpected(7, {"Assign", "Reset", "NotchKind", "NotchKind", "NotchSize", "NotchSize", "LineWidth",
                           "LineWidth", "LineColor", "LineColor"}));
}

TEST(TopoStyleTwins, OneTwinPerStyleAnsweringItsBaseInterfaces) {
  TTopoSymbolStyleAux Symbol;
  ComPtr<ITopoSymbolStyle> Typed = Symbol.Com();
  ComPtr<IDispatch> A = Symbol.ComObject();
  // Com and ComObject must lead to one object, so both pointers are compared as IDispatch.
  EXPECT_EQ(static_cast<IDispatch*>(Typed.get()), A.get());
  // While A still holds the twin, a second request has to return that same twin.
  ComPtr<IDispatch> B = Symbol.ComObject();
  ASSERT_TRUE(A);
  EXPECT_EQ(A.get(), B.get());
  EXPECT_TRUE(A.As<ITopoSymbolStyle>());
  EXPECT_TRUE(A.As<ITopoSignStyle>());
  EXPECT_FALSE(A.As<ITopoLineStyle>());
  TTopoDimensionStyle Dimension;
  ComPtr<IDispatch> D = Dimension.ComObject();
  EXPECT_TRUE(D.As<ITopoDimensionStyle>());
  EXPECT_TRUE(D.As<ITopoArrowStyle>());
  TTopoTextStyle Text;
  // Com gives a text style's twin as a font interface and TextCom as a text interface; the cast
  // brings both to one type to show that they are the same object.
  EXPECT_EQ(Text.Com().get(), static_cast<ITopoFontStyle*>(Text.TextCom().get()));
  // Released and asked again: a new twin.
  TTopoLineStyle Line;
  // The temporary pointers die at the end of this statement, leaving L as the holder whose reset
  // below lets the twin go.
  ComPtr<ITopoLineStyle> L = Line.ComObject().As<ITopoLineStyle>();
  L->SetWidth(0.7);
  EXPECT_EQ(Line.Width(), 0.7);
  L.reset();
  EXPECT_TRUE(Line.ComObject().As<ITopoLineStyle>());
}

TEST(TopoStyleTwins, MembersByNameAndThroughTheInterfaces) {
  TTopoSymbolStyle Symbol;
  ComPtr<IDispatch> D = Symbol.ComObject();
  OleSetProperty(D.get(), QStringLiteral("Scale"), 1.1);
  // The scale is stored as a float, so 1.1 comes back as the nearest float widened to double, not
  // as the double 1.1.
  EXPECT_EQ(OleGetProperty(D.get(), QStringLiteral("Scale")).ToDouble(), 1.10000002384185791015625);
  EXPECT_EQ(Symbol.Scale(), 1.1f);
  ComPtr<ITopoSymbolStyle> S = D.As<ITopoSymbolStyle>();
  Symbol.SetColors(3, 0x123456);
  // Index 7 is read as 3, the last colour; in the same way -4 below is written to colour 0.
  EXPECT_EQ(S->Colors(7), 0x123456);  // the style's clamped index
  S->SetColors(-4, 0x0000FF);
  EXPECT_EQ(Symbol.Colors(0), TColor(0x0000FF));
  // Arguments go in the order sign, colour, angle, scale. The single colour is then found at index
  // 2, so it is not confined to the first one.
  OleCallMethod(D.get(), QStringLiteral("SetStyle"),
                {TVariant(int32_t(MakeTopoSignCode(2, 1))), TVariant(int32_t(0x00FF00)), TVariant(0.5), TVariant(150.0)});
  EXPECT_EQ(Symbol.Sign(), MakeTopoSignCode(2, 1));
  EXPECT_EQ(Symbol.Colors(2), TColor(0x00FF00));
  EXPECT_EQ(Symbol.Rotation(), 0.5);
  EXPECT_EQ(OleGetProperty(D.get(), QStringLiteral("Sign")).ToInteger(), MakeTopoSignCode(2, 1));

  TTopoLineStyle Line;
  ComPtr<IDispatch> LD = Line.ComObject();
  OleSetProperty(LD.get(), QStringLiteral("DrawBySegments"), true);
  EXPECT_TRUE(Line.DrawBySegments());
  // Automation represents true as -1, so a boolean member read as an integer gives -1 and not 1.
  EXPECT_EQ(OleGetProperty(LD.get(), QStringLiteral("DrawBySegments")).ToInteger(), -1);
  // A kind outside the enumeration is refused, nothing changes.
  const TTopoLineKind Kind = Line.Kind();
  EXPECT_THROW(OleSetProperty(LD.get(), QStringLiteral("Kind"), int32_t(7)), Exception);
  EXPECT_EQ(Line.Kind(), Kind);

  TTopoFillStyle Fill;
  ComPtr<ITopoFillStyle> F = Fill.ComObject().As<ITopoFillStyle>();
  F->SetSolidStyle(0x0000FF);
  EXPECT_EQ(Fill.Kind(), tfkSolid);
  EXPECT_EQ(F->BackColor(), 0x0000FF);

  TTopoTextStyle Text;
  ComPtr<IDispatch> TD = Text.ComObject();
  OleSetProperty(TD.get(), QStringLiteral("Skew"), 4.0);
  // Angles are brought back by a full turn: 4 radians becomes 4 - 2π, about -2.283.
  EXPECT_NEAR(Text.Skew(), 4 - 2 * M_PI, 1e-15);
  // The fourth argument is the font style as bits; 3 turns on both bold and italic, as checked
  // below.
  OleCallMethod(TD.get(), QStringLiteral("SetFontParameters"),
                {TVariant(QStringLiteral("Times")), TVariant(3.0), TVariant(int32_t(0xFF)), TVariant(int32_t(3)),
                 TVariant(int32_t(204))});
  EXPECT_EQ(Text.FontName(), QStringLiteral("Times"));
  EXPECT_TRUE(Text.Bold() && Text.Italic());
  EXPECT_THROW(OleSetProperty(TD.get(), QStringLiteral("TextPlacement"), int32_t(9)), Exception);
  // 256 is the first value that no longer fits in a byte, and it is refused instead of being cut
  // to 0.
  EXPECT_THROW(OleSetProperty(TD.get(), QStringLiteral("FontCharset"), int32_t(256)), Exception);
  OleCallMethod(TD.get(), QStringLiteral("Reset"));
  EXPECT_EQ(Text.FontName(), QStringLiteral("Arial"));

  TTopoArrowStyle Arrow;
  ComPtr<IDispatch> AD = Arrow.ComObject();
  OleSetProperty(AD.get(), QStringLiteral("NotchKind"), int32_t(nkRhombEmpty));
  EXPECT_EQ(Arrow.NotchKind(), nkRhombEmpty);
  EXPECT_THROW(OleSetProperty(AD.get(), QStringLiteral("NotchKind"), int32_t(16)), Exception);
}

TEST(TopoStyleTwins, AssignCopiesThroughTheSourceGetters) {
  TTopoTextStyle From;
  From.SetFontParameters(QStringLiteral("Courier"), 4.5, 0x00FF00, 5, 204);
  From.SetTransparent(false);
  From.SetBackColor(0x0000FF);
  From.SetTextPlacement(ptpCenter);
  From.SetRotation(1.25);
  From.SetSkew(0.5);
  From.SetRatioXY(2);
  From.SetOffset(TModelPoint{3, 4});  // no member carries the offset
  TTopoFontStyle Font;
  Font.SetFontParameters(QStringLiteral("Times"), 9, 0xFF, 1, 1);

  TTopoTextStyle To;
  // The saved form is kept as a snapshot, so one comparison shows that a text twin takes nothing
  // at all from a plain font twin.
  const QByteArray Before = To.SavedForm();
  To.TextCom()->Assign(Font.Com().get());
  EXPECT_EQ(To.SavedForm(), Before);
  EXPECT_EQ(To.FontName(), QStringLiteral("Arial"));
  To.TextCom()->Assign(From.Com().get());
  EXPECT_EQ(To.FontName(), QStringLiteral("Courier"));
  EXPECT_EQ(To.FontSize(), 4.5);
  EXPECT_EQ(To.FontColor(), TColor(0x00FF00));
  EXPECT_EQ(To.FontStyle(), 5);
  EXPECT_EQ(To.FontCharset(), 204);
  EXPECT_FALSE(To.Transparent());
  EXPECT_EQ(To.BackColor(), TColor(0x0000FF));
  EXPECT_EQ(To.TextPlacement(), ptpCenter);
  EXPECT_EQ(To.Rotation(), 1.25);
  EXPECT_EQ(To.Skew(), 0.5);
  EXPECT_EQ(To.RatioXY(), 2);
  EXPECT_EQ(To.Offset().X, 0);
  // A null source is ignored, and the font copied before stays in place.
  To.TextCom()->Assign(nullptr);
  EXPECT_EQ(To.FontName(), QStringLiteral("Courier"));

  // A font twin takes the font of either.
  TTopoFontStyle FontTo;
  FontTo.Com()->Assign(From.Com().get());
  EXPECT_EQ(FontTo.FontName(), QStringLiteral("Courier"));

  TTopoArrowStyle A, B;
  B.SetLineWidth(3);
  ComPtr<ITopoArrowStyle> AT = A.ComObject().As<ITopoArrowStyle>();
  AT->Assign(B.ComObject().As<ITopoArrowStyle>().get());
  EXPECT_EQ(A.LineWidth(), 0.2);

  TTopoSymbolStyleAux SymbolFrom, SymbolTo;
  SymbolFrom.SetStyle(MakeTopoSignCode(1, 0), 0xFF, 0.25, 300);
  SymbolTo.ComObject().As<ITopoSymbolStyle>()->Assign(SymbolFrom.ComObject().As<ITopoSymbolStyle>().get());
  EXPECT_EQ(SymbolTo.Sign(), MakeTopoSignCode(1, 0));
  EXPECT_EQ(SymbolTo.Scale(), 300);
  EXPECT_EQ(SymbolTo.Colors(3), TColor(0xFF));
  // No twin offers ITopoSymbolStyleAux, so the kind stays.
  EXPECT_EQ(SymbolTo.Kind(), tskNone);
  // A source that tells its kind hands it over first; a plain style has none to take.
  TTopoSymbolStyle Plain;
  // The wrapped style is a plain one without a kind; the kind comes from the wrapper alone.
  ComPtr<TwAuxSource> Aux = MakeComObject<TwAuxSource>(&Plain, int32_t(tskSign));
  SymbolTo.Com()->Assign(static_cast<ITopoSymbolStyle*>(Aux.get()));
  EXPECT_EQ(SymbolTo.Kind(), tskSign);
  EXPECT_EQ(SymbolTo.Sign(), TopoSignDefault);
  TTopoSymbolStyle PlainTo;
  // The target has no kind here, so the one offered is passed over and the rest is still copied.
  PlainTo.Com()->Assign(static_cast<ITopoSymbolStyle*>(Aux.get()));
  EXPECT_EQ(PlainTo.Scale(), 100);
  // 5 is not a symbol kind, so Assign must throw.
  ComPtr<TwAuxSource> Bad = MakeComObject<TwAuxSource>(&Plain, 5);
  EXPECT_THROW(SymbolTo.Com()->Assign(static_cast<ITopoSymbolStyle*>(Bad.get())), Exception);
}

// Twins may outlive their styles. Once the style is gone, getters return zero, false or an empty
// string, and setters do nothing: the colour set below still reads as 0.
TEST(TopoStyleTwins, AStyleFreedFirstLeavesATwinAnsweringDefaults) {
  auto Symbol = std::make_unique<TTopoSymbolStyle>();
  Symbol->SetColor(0xFF);
  ComPtr<ITopoSymbolStyle> S = Symbol->ComObject().As<ITopoSymbolStyle>();
  auto Text = std::make_unique<TTopoTextStyle>();
  ComPtr<ITopoTextStyle> T = Text->TextCom();
  auto Arrow = std::make_unique<TTopoDimensionStyle>();
  ComPtr<ITopoArrowStyle> A = Arrow->ComObject().As<ITopoArrowStyle>();
  Symbol.reset();
  Text.reset();
  Arrow.reset();
  EXPECT_EQ(S->Sign(), 0);
  EXPECT_EQ(S->Color(), 0);
  S->SetColor(0x00FF00);
  EXPECT_EQ(S->Colors(0), 0);
  EXPECT_EQ(S->Scale(), 0);
  S->Assign(nullptr);
  EXPECT_EQ(T->FontName(), QString());
  T->SetFontName(QStringLiteral("x"));
  EXPECT_FALSE(T->Transparent());
  EXPECT_EQ(A->LineWidth(), 0);
  A->SetNotchKind(3);
  // Access by name has to survive the loss of the style just as typed calls do.
  EXPECT_EQ(OleGetProperty(S.get(), QStringLiteral("SignName")).ToString(), QString());
  // The twin going first clears the style's link: the next request makes a new one.
  TTopoFillStyle Fill;
  // The returned pointer is dropped at the end of this statement, so the twin dies while Fill
  // lives on.
  Fill.ComObject();
  EXPECT_TRUE(Fill.ComObject().As<ITopoFillStyle>());
}
