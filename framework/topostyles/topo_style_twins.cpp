/*
 * Carries calls from automation clients to the topographic styles. A style makes its twin in
 * ComObject on the first request and keeps a plain pointer to it; while that twin lives, later
 * requests return its interface. Calls on a twin test the pointer to the style, convert the
 * arguments and forward them, checking enumerations and byte fields with TwinRange on the way.
 * Neither side owns the other, so each reports its end: the twin in its destructor, the style
 * through StyleDestroyed.
 */
#include "framework/topostyles/topo_style_twins.h"

namespace tavex {

namespace {

// An integer from a script that must name a value of an enumeration (or
// fit a byte field): anything else is refused instead of being stored.
int32_t TwinRange(int32_t Value, int32_t Max) {
  // Both ends belong to the range: with Max 0x1F, 0 and 31 pass while -1 and 32 throw. Since the
  // value comes back unchanged, callers can wrap the check round an argument, and the setter is
  // not entered when it throws.
  if (Value < 0 || Value > Max) throw EOleError(QStringLiteral("Недопустимое значение: %1").arg(Value));
  return Value;
}

// Link is the style's own FCom, passed by reference, and gets a plain pointer, so the style does
// not keep the twin alive. The local ComPtr holds the object until the returned one has taken its
// place; after that the twin lives as long as its clients hold it.
template <class Twin, class Style>
ComPtr<IDispatch> NewTwin(Style* S, TTopoStyleTwinLink*& Link) {
  ComPtr<Twin> C = MakeComObject<Twin>(S);
  Link = C.get();
  return ComPtr<IDispatch>(C->TwinDispatch());
}

}  // namespace

// ---------------------------------------------------------------------------
// The styles' side of the link

ComPtr<IDispatch> TCustomTopoStyle::ComObject() {
  // A style has one twin at a time: while FCom is set, the same object answers, so clients that
  // ask separately still share it.
  if (FCom) return ComPtr<IDispatch>(FCom->TwinDispatch());
  // The most derived classes first.
  if (auto* S = dynamic_cast<TTopoDimensionStyle*>(this)) return NewTwin<TCTopoDimensionStyle>(S, FCom);
  if (auto* S = dynamic_cast<TTopoArrowStyle*>(this)) return NewTwin<TCTopoArrowStyle>(S, FCom);
  // A text style is a font style too. Asked after the font line, it would get a font twin, and
  // TextCom would find no ITopoTextStyle on it.
  if (auto* S = dynamic_cast<TTopoTextStyle*>(this)) return NewTwin<TCTopoTextStyle>(S, FCom);
  if (auto* S = dynamic_cast<TTopoFontStyle*>(this)) return NewTwin<TCTopoFontStyle>(S, FCom);
  if (auto* S = dynamic_cast<TTopoSymbolStyle*>(this)) return NewTwin<TCTopoSymbolStyle>(S, FCom);
  if (auto* S = dynamic_cast<TTopoLineStyle*>(this)) return NewTwin<TCTopoLineStyle>(S, FCom);
  if (auto* S = dynamic_cast<TTopoFillStyle*>(this)) return NewTwin<TCTopoFillStyle>(S, FCom);
  // Symbol, line and fill styles are sign styles as well, so this cast would succeed for them; it
  // may only be reached when the three above have failed.
  if (auto* S = dynamic_cast<TTopoSignStyle*>(this)) return NewTwin<TCTopoSignStyle>(S, FCom);
  // A style of some other class gets an empty pointer. FCom stays null, so the next request goes
  // through the casts again.
  return {};
}

// Works for a text style too: its twin passes an interface it does not know itself down to
// TCTopoFontStyle::GetInterface.
ComPtr<ITopoFontStyle> TTopoFontStyle::Com() { return ComObject().As<ITopoFontStyle>(); }
ComPtr<ITopoTextStyle> TTopoTextStyle::TextCom() { return ComObject().As<ITopoTextStyle>(); }
ComPtr<ITopoSymbolStyle> TTopoSymbolStyle::Com() { return ComObject().As<ITopoSymbolStyle>(); }
ComPtr<ITopoLineStyle> TTopoLineStyle::Com() { return ComObject().As<ITopoLineStyle>(); }
ComPtr<ITopoFillStyle> TTopoFillStyle::Com() { return ComObject().As<ITopoFillStyle>(); }
ComPtr<ITopoArrowStyle> TTopoArrowStyle::Com() { return ComObject().As<ITopoArrowStyle>(); }

// ---------------------------------------------------------------------------
// The twins' side

TTopoStyleTwin::~TTopoStyleTwin() {
  // FLinked is null when the style went first, and then there is nobody left to tell. Otherwise
  // the style must hear of this, or its FCom would go on pointing at a destroyed twin.
  if (FLinked) FLinked->TwinDestroyed(this);
}

// From here on the destructor stays silent. The overrides clear their own typed pointer and then
// call this one.
void TTopoStyleTwin::StyleDestroyed() { FLinked = nullptr; }

// --- Sign styles

void TCTopoSignStyle::StyleDestroyed() {
  // FStyle and the base's FLinked point to the same style, and both have to go: the first is what
  // the members test, the second what the destructor tests.
  FStyle = nullptr;
  TTopoStyleTwin::StyleDestroyed();
}

void TCTopoSignStyle::Reset() {
  if (FStyle) FStyle->Reset();
}
int32_t TCTopoSignStyle::Sign() { return FStyle ? FStyle->Sign() : 0; }
void TCTopoSignStyle::SetSign(int32_t Value) {
  if (FStyle) FStyle->SetSign(Value);
}
QString TCTopoSignStyle::SignName() { return FStyle ? FStyle->SignName() : QString(); }
int32_t TCTopoSignStyle::ColorCount() { return FStyle ? FStyle->ColorCount() : 0; }
// Index is passed on as given. The colour is only cast between TColor and a 32-bit integer,
// without the TwinRange check that enumerations get.
int32_t TCTopoSignStyle::Colors(int32_t Index) { return FStyle ? int32_t(FStyle->Colors(Index)) : 0; }
void TCTopoSignStyle::SetColors(int32_t Index, int32_t Value) {
  if (FStyle) FStyle->SetColors(Index, TColor(Value));
}
int32_t TCTopoSignStyle::Color() { return FStyle ? int32_t(FStyle->Color()) : 0; }
void TCTopoSignStyle::SetColor(int32_t Value) {
  if (FStyle) FStyle->SetColor(TColor(Value));
}
bool TCTopoSignStyle::IsColorUsed(int32_t ColorIndex) { return FStyle && FStyle->IsColorUsed(ColorIndex); }
int32_t TCTopoSignStyle::TextCount() { return FStyle ? FStyle->TextCount() : 0; }
QString TCTopoSignStyle::Texts(int32_t Index) { return FStyle ? FStyle->Texts(Index) : QString(); }
void TCTopoSignStyle::SetTexts(int32_t Index, const QString& Value) {
  if (FStyle) FStyle->SetTexts(Index, Value);
}

const TDispatchTable& TCTopoSignStyle::DispatchTable() const {
  // Lists the interfaces whose members clients can call through IDispatch. A derived twin has to
  // name its base interfaces as well, since each member list holds only what that interface adds.
  return InterfaceDispatchTable<TCTopoSignStyle, ITopoSignStyle>();
}

bool TCTopoSignStyle::GetInterface(const TGUID& iid, void** obj) {
  // The cast matters because obj is untyped: the ITopoSignStyle part may lie at its own address
  // within the twin, and the caller will use the pointer as exactly that interface. An IID not
  // known here goes to the base class.
  if (iid == ITopoSignStyle::IID) {
    *obj = static_cast<ITopoSignStyle*>(this);
    return true;
  }
  return TTopoStyleTwin::GetInterface(iid, obj);
}

// --- Symbol styles

void TCTopoSymbolStyle::Assign(ITopoSymbolStyle* Source) {
  TTopoSymbolStyle* S = Symbol();
  if (!S || !Source) return;
  // A kind is copied only if this style has one and the source answers ITopoSymbolStyleAux;
  // otherwise it stays as it was. The value must lie between 0 and tskSign, and then any value but
  // 0 becomes tskSign. A refusal throws here, before the sign, colours, rotation or scale have
  // been touched.
  if (auto* Aux = dynamic_cast<TTopoSymbolStyleAux*>(S)) {
    ComPtr<ITopoSymbolStyleAux> SourceAux = ComPtr<ITopoSymbolStyle>(Source).As<ITopoSymbolStyleAux>();
    if (SourceAux) Aux->SetKind(TwinRange(SourceAux->Kind(), tskSign) ? tskSign : tskNone);
  }
  S->SetSign(Source->Sign());
  for (int32_t i = 0; i < 4; ++i) S->SetColors(i, TColor(Source->Colors(i)));
  S->SetRotation(Source->Rotation());
  S->SetScale(float(Source->Scale()));
}
double TCTopoSymbolStyle::Rotation() { return Symbol() ? Symbol()->Rotation() : 0; }
void TCTopoSymbolStyle::SetRotation(double Value) {
  if (Symbol()) Symbol()->SetRotation(Value);
}
double TCTopoSymbolStyle::Scale() { return Symbol() ? double(Symbol()->Scale()) : 0; }
void TCTopoSymbolStyle::SetScale(double Value) {
  // A Double loses digits here: 0.1 is stored as the nearest float and reads back as about
  // 0.1000000015, so clients cannot count on getting the exact value back.
  if (Symbol()) Symbol()->SetScale(float(Value));
}
void TCTopoSymbolStyle::SetStyle(int32_t ASign, int32_t AColor, double AAngle, double AScale) {
  if (Symbol()) Symbol()->SetStyle(ASign, TColor(AColor), AAngle, float(AScale));
}

const TDispatchTable& TCTopoSymbolStyle::DispatchTable() const {
  return InterfaceDispatchTable<TCTopoSymbolStyle, ITopoSignStyle, ITopoSymbolStyle>();
}

bool TCTopoSymbolStyle::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ITopoSymbolStyle::IID) {
    *obj = static_cast<ITopoSymbolStyle*>(this);
    return true;
  }
  return TCTopoSignStyle::GetInterface(iid, obj);
}

// --- Line styles

void TCTopoLineStyle::Assign(ITopoLineStyle* Source) {
  TTopoLineStyle* S = Line();
  if (!S || !Source) return;
  // Kind comes first, so a source whose kind lies outside 0 to tlkSign throws before this style
  // has changed. DrawBySegments and ReverseDraw are not part of the copy and keep their values.
  S->SetKind(TTopoLineKind(TwinRange(Source->Kind(), tlkSign)));
  S->SetSign(Source->Sign());
  for (int32_t i = 0; i < 4; ++i) S->SetColors(i, TColor(Source->Colors(i)));
  S->SetWidth(Source->Width());
  S->SetScale(float(Source->Scale()));
}
int32_t TCTopoLineStyle::Kind() { return Line() ? int32_t(Line()->Kind()) : 0; }
void TCTopoLineStyle::SetKind(int32_t Value) {
  // The range check sits behind the test for a style, so a twin whose style is gone ignores even a
  // bad value instead of throwing.
  if (Line()) Line()->SetKind(TTopoLineKind(TwinRange(Value, tlkSign)));
}
double TCTopoLineStyle::Width() { return Line() ? Line()->Width() : 0; }
void TCTopoLineStyle::SetWidth(double Value) {
  if (Line()) Line()->SetWidth(Value);
}
double TCTopoLineStyle::Scale() { return Line() ? double(Line()->Scale()) : 0; }
void TCTopoLineStyle::SetScale(double Value) {
  if (Line()) Line()->SetScale(float(Value));
}
bool TCTopoLineStyle::DrawBySegments() { return Line() && Line()->DrawBySegments(); }
void TCTopoLineStyle::SetDrawBySegments(bool Value) {
  if (Line()) Line()->SetDrawBySegments(Value);
}
bool TCTopoLineStyle::ReverseDraw() { return Line() && Line()->ReverseDraw(); }
void TCTopoLineStyle::SetReverseDraw(bool Value) {
  if (Line()) Line()->SetReverseDraw(Value);
}
void TCTopoLineStyle::SetStyle(int32_t AKind, int32_t ASign, int32_t AColor, double AWidth, double AScale) {
  if (Line()) Line()->SetStyle(TTopoLineKind(TwinRange(AKind, tlkSign)), ASign, TColor(AColor), AWidth, float(AScale));
}
void TCTopoLineStyle::SetSignStyle(int32_t ASign, int32_t AColor, double AScale) {
  if (Line()) Line()->SetSignStyle(ASign, TColor(AColor), float(AScale));
}
void TCTopoLineStyle::SetSolidStyle(int32_t AColor, double AWidth) {
  if (Line()) Line()->SetSolidStyle(TColor(AColor), AWidth);
}

const TDispatchTable& TCTopoLineStyle::DispatchTable() const {
  return InterfaceDispatchTable<TCTopoLineStyle, ITopoSignStyle, ITopoLineStyle>();
}

bool TCTopoLineStyle::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ITopoLineStyle::IID) {
    *obj = static_cast<ITopoLineStyle*>(this);
    return true;
  }
  return TCTopoSignStyle::GetInterface(iid, obj);
}

// --- Fill styles

void TCTopoFillStyle::Assign(ITopoFillStyle* Source) {
  TTopoFillStyle* S = Fill();
  if (!S || !Source) return;
  S->SetKind(TTopoFillKind(TwinRange(Source->Kind(), tfkSignOverSolid)));
  S->SetSign(Source->Sign());
  for (int32_t i = 0; i < 4; ++i) S->SetColors(i, TColor(Source->Colors(i)));
  S->SetBackColor(TColor(Source->BackColor()));
  S->SetScale(float(Source->Scale()));
}
int32_t TCTopoFillStyle::Kind() { return Fill() ? int32_t(Fill()->Kind()) : 0; }
void TCTopoFillStyle::SetKind(int32_t Value) {
  if (Fill()) Fill()->SetKind(TTopoFillKind(TwinRange(Value, tfkSignOverSolid)));
}
int32_t TCTopoFillStyle::BackColor() { return Fill() ? int32_t(Fill()->BackColor()) : 0; }
void TCTopoFillStyle::SetBackColor(int32_t Value) {
  if (Fill()) Fill()->SetBackColor(TColor(Value));
}
double TCTopoFillStyle::Scale() { return Fill() ? double(Fill()->Scale()) : 0; }
void TCTopoFillStyle::SetScale(double Value) {
  if (Fill()) Fill()->SetScale(float(Value));
}
void TCTopoFillStyle::SetStyle(int32_t AKind, int32_t ASign, int32_t ABackColor, int32_t ASignColor, double AScale) {
  // The background colour stands before the sign colour, both here and in SetSignOverSolidStyle.
  // Both are TColor, so the compiler would not notice an exchange.
  if (Fill())
    Fill()->SetStyle(TTopoFillKind(TwinRange(AKind, tfkSignOverSolid)), ASign, TColor(ABackColor), TColor(ASignColor),
                     float(AScale));
}
void TCTopoFillStyle::SetSignStyle(int32_t ASign, int32_t ASignColor, double AScale) {
  if (Fill()) Fill()->SetSignStyle(ASign, TColor(ASignColor), float(AScale));
}
void TCTopoFillStyle::SetSignOverSolidStyle(int32_t ASign, int32_t ABackColor, int32_t ASignColor, double AScale) {
  if (Fill()) Fill()->SetSignOverSolidStyle(ASign, TColor(ABackColor), TColor(ASignColor), float(AScale));
}
void TCTopoFillStyle::SetSolidStyle(int32_t ABackColor) {
  if (Fill()) Fill()->SetSolidStyle(TColor(ABackColor));
}

const TDispatchTable& TCTopoFillStyle::DispatchTable() const {
  return InterfaceDispatchTable<TCTopoFillStyle, ITopoSignStyle, ITopoFillStyle>();
}

bool TCTopoFillStyle::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ITopoFillStyle::IID) {
    *obj = static_cast<ITopoFillStyle*>(this);
    return true;
  }
  return TCTopoSignStyle::GetInterface(iid, obj);
}

// --- Font styles

void TCTopoFontStyle::StyleDestroyed() {
  FFontStyle = nullptr;
  TTopoStyleTwin::StyleDestroyed();
}

void TCTopoFontStyle::AssignFont(ITopoFontStyle* Source) {
  TTopoFontStyle* S = FFontStyle;
  // Neither pointer is tested here: both callers have done that before. Each setter runs as soon
  // as its value is read, so if the style or charset at the end is refused, name, size and colour
  // have already been set.
  S->SetFontName(Source->FontName());
  S->SetFontSize(Source->FontSize());
  S->SetFontColor(TColor(Source->FontColor()));
  S->SetFontStyle(uint8_t(TwinRange(Source->FontStyle(), 0x1F)));
  // A byte holds 0 to 255. Without the check 256 would be cut to 0 and stored as a different
  // charset.
  S->SetFontCharset(uint8_t(TwinRange(Source->FontCharset(), 255)));
}

void TCTopoFontStyle::Assign(ITopoFontStyle* Source) {
  if (FFontStyle && Source) AssignFont(Source);
}
QString TCTopoFontStyle::FontName() { return FFontStyle ? FFontStyle->FontName() : QString(); }
void TCTopoFontStyle::SetFontName(const QString& Value) {
  if (FFontStyle) FFontStyle->SetFontName(Value);
}
double TCTopoFontStyle::FontSize() { return FFontStyle ? FFontStyle->FontSize() : 0; }
void TCTopoFontStyle::SetFontSize(double Value) {
  if (FFontStyle) FFontStyle->SetFontSize(Value);
}
int32_t TCTopoFontStyle::FontColor() { return FFontStyle ? int32_t(FFontStyle->FontColor()) : 0; }
void TCTopoFontStyle::SetFontColor(int32_t Value) {
  if (FFontStyle) FFontStyle->SetFontColor(TColor(Value));
}
int32_t TCTopoFontStyle::FontCharset() { return FFontStyle ? FFontStyle->FontCharset() : 0; }
void TCTopoFontStyle::SetFontCharset(int32_t Value) {
  if (FFontStyle) FFontStyle->SetFontCharset(uint8_t(TwinRange(Value, 255)));
}
int32_t TCTopoFontStyle::FontStyle() { return FFontStyle ? FFontStyle->FontStyle() : 0; }
void TCTopoFontStyle::SetFontStyle(int32_t Value) {
  if (FFontStyle) FFontStyle->SetFontStyle(uint8_t(TwinRange(Value, 0x1F)));
}
bool TCTopoFontStyle::Bold() { return FFontStyle && FFontStyle->Bold(); }
void TCTopoFontStyle::SetBold(bool Value) {
  if (FFontStyle) FFontStyle->SetBold(Value);
}
bool TCTopoFontStyle::Italic() { return FFontStyle && FFontStyle->Italic(); }
void TCTopoFontStyle::SetItalic(bool Value) {
  if (FFontStyle) FFontStyle->SetItalic(Value);
}
bool TCTopoFontStyle::Underline() { return FFontStyle && FFontStyle->Underline(); }
void TCTopoFontStyle::SetUnderline(bool Value) {
  if (FFontStyle) FFontStyle->SetUnderline(Value);
}
bool TCTopoFontStyle::StrikeOut() { return FFontStyle && FFontStyle->StrikeOut(); }
void TCTopoFontStyle::SetStrikeOut(bool Value) {
  if (FFontStyle) FFontStyle->SetStrikeOut(Value);
}
void TCTopoFontStyle::SetFontParameters(const QString& FontName, double Size, int32_t Color, int32_t FontStyle,
                                        int32_t Charset) {
  // Both checks run before the style's method is entered, so one bad value leaves all five
  // parameters as they were.
  if (FFontStyle)
    FFontStyle->SetFontParameters(FontName, Size, TColor(Color), uint8_t(TwinRange(FontStyle, 0x1F)),
                                  uint8_t(TwinRange(Charset, 255)));
}
void TCTopoFontStyle::Reset() {
  if (FFontStyle) FFontStyle->Reset();
}

const TDispatchTable& TCTopoFontStyle::DispatchTable() const {
  return InterfaceDispatchTable<TCTopoFontStyle, ITopoFontStyle>();
}

bool TCTopoFontStyle::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ITopoFontStyle::IID) {
    *obj = static_cast<ITopoFontStyle*>(this);
    return true;
  }
  return TTopoStyleTwin::GetInterface(iid, obj);
}

// --- Text styles

void TCTopoTextStyle::Assign(ITopoFontStyle* Source) {
  TTopoTextStyle* S = Text();
  if (!S || !Source) return;
  // The parameter is a font style because this overrides the font twin's Assign, so the source has
  // to be asked whether it is a text style. A plain font style yields null and nothing is copied,
  // not even its font values.
  ComPtr<ITopoTextStyle> T = ComPtr<ITopoFontStyle>(Source).As<ITopoTextStyle>();
  if (!T) return;
  AssignFont(T.get());
  S->SetTransparent(T->Transparent());
  S->SetBackColor(TColor(T->BackColor()));
  // ptpLeftTop is the highest placement accepted. A refusal here comes after the font values,
  // transparency and background have been set; rotation, skew and ratio are then not reached.
  S->SetTextPlacement(TPointTextPlacement(TwinRange(T->TextPlacement(), ptpLeftTop)));
  S->SetRotation(T->Rotation());
  S->SetSkew(T->Skew());
  S->SetRatioXY(T->RatioXY());
}
bool TCTopoTextStyle::Transparent() { return Text() && Text()->Transparent(); }
void TCTopoTextStyle::SetTransparent(bool Value) {
  if (Text()) Text()->SetTransparent(Value);
}
int32_t TCTopoTextStyle::BackColor() { return Text() ? int32_t(Text()->BackColor()) : 0; }
void TCTopoTextStyle::SetBackColor(int32_t Value) {
  if (Text()) Text()->SetBackColor(TColor(Value));
}
int32_t TCTopoTextStyle::TextPlacement() { return Text() ? int32_t(Text()->TextPlacement()) : 0; }
void TCTopoTextStyle::SetTextPlacement(int32_t Value) {
  if (Text()) Text()->SetTextPlacement(TPointTextPlacement(TwinRange(Value, ptpLeftTop)));
}
double TCTopoTextStyle::Rotation() { return Text() ? Text()->Rotation() : 0; }
void TCTopoTextStyle::SetRotation(double Value) {
  if (Text()) Text()->SetRotation(Value);
}
double TCTopoTextStyle::Skew() { return Text() ? Text()->Skew() : 0; }
void TCTopoTextStyle::SetSkew(double Value) {
  if (Text()) Text()->SetSkew(Value);
}
double TCTopoTextStyle::RatioXY() { return Text() ? Text()->RatioXY() : 0; }
void TCTopoTextStyle::SetRatioXY(double Value) {
  if (Text()) Text()->SetRatioXY(Value);
}

const TDispatchTable& TCTopoTextStyle::DispatchTable() const {
  return InterfaceDispatchTable<TCTopoTextStyle, ITopoFontStyle, ITopoTextStyle>();
}

bool TCTopoTextStyle::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ITopoTextStyle::IID) {
    *obj = static_cast<ITopoTextStyle*>(this);
    return true;
  }
  return TCTopoFontStyle::GetInterface(iid, obj);
}

// --- Arrow and dimension styles

void TCTopoArrowStyle::StyleDestroyed() {
  FArrowStyle = nullptr;
  TTopoStyleTwin::StyleDestroyed();
}

void TCTopoArrowStyle::Assign(ITopoArrowStyle* /*Source*/) {}
void TCTopoArrowStyle::Reset() {
  if (FArrowStyle) FArrowStyle->Reset();
}
int32_t TCTopoArrowStyle::NotchKind() { return FArrowStyle ? int32_t(FArrowStyle->NotchKind()) : 0; }
void TCTopoArrowStyle::SetNotchKind(int32_t Value) {
  // Notch kinds run from 0 to nkSlashBackward; anything else throws before the style is touched.
  if (FArrowStyle) FArrowStyle->SetNotchKind(TNotchKind(TwinRange(Value, nkSlashBackward)));
}
double TCTopoArrowStyle::NotchSize() { return FArrowStyle ? FArrowStyle->NotchSize() : 0; }
void TCTopoArrowStyle::SetNotchSize(double Value) {
  if (FArrowStyle) FArrowStyle->SetNotchSize(Value);
}
double TCTopoArrowStyle::LineWidth() { return FArrowStyle ? FArrowStyle->LineWidth() : 0; }
void TCTopoArrowStyle::SetLineWidth(double Value) {
  if (FArrowStyle) FArrowStyle->SetLineWidth(Value);
}
int32_t TCTopoArrowStyle::LineColor() { return FArrowStyle ? int32_t(FArrowStyle->LineColor()) : 0; }
void TCTopoArrowStyle::SetLineColor(int32_t Value) {
  if (FArrowStyle) FArrowStyle->SetLineColor(TColor(Value));
}

const TDispatchTable& TCTopoArrowStyle::DispatchTable() const {
  // Serves the dimension twin too, which inherits it: ITopoDimensionStyle has no members of its
  // own to list.
  return InterfaceDispatchTable<TCTopoArrowStyle, ITopoArrowStyle>();
}

bool TCTopoArrowStyle::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ITopoArrowStyle::IID) {
    *obj = static_cast<ITopoArrowStyle*>(this);
    return true;
  }
  return TTopoStyleTwin::GetInterface(iid, obj);
}

bool TCTopoDimensionStyle::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ITopoDimensionStyle::IID) {
    *obj = static_cast<ITopoDimensionStyle*>(this);
    return true;
  }
  return TCTopoArrowStyle::GetInterface(iid, obj);
}

}  // namespace tavex
