/*
 * Declares two layers: the interfaces that clients call, and the twin classes that implement them
 * over the styles. Member lists in macros fix the slot, number and signature of the interface
 * members. The twins repeat the inheritance of the interfaces: sign with symbol, line and fill
 * below it, font with text, arrow with dimension. A call enters through an interface, lands in the
 * twin's override and goes on to a typed style pointer. That pointer is kept once, in the top twin
 * of each family, beside the untyped link in TTopoStyleTwin, and both are cleared together.
 */
#pragma once
// The topographic styles as the host and scripts see them: one automation
// twin per style class, made on the style's first Com request and linked to
// it (the twin never frees its style; the style clears the link when it
// goes, and from then on every getter answers 0, false or an empty text and
// every other member does nothing). A twin answers its base interfaces too.
// Single fields of the styles cross as Double: widened on reading, narrowed
// on writing. Enumerations and colours cross as 32-bit integers; a value
// outside its enumeration is refused with an error.

#include <QString>
#include <cstdint>

#include "core/comobjects/com_auto_object.h"
#include "framework/topostyles/topo_arrow_style.h"
#include "framework/topostyles/topo_fill_style.h"
#include "framework/topostyles/topo_line_style.h"
#include "framework/topostyles/topo_symbol_style.h"
#include "framework/topostyles/topo_text_style.h"

namespace tavex {

// Slots 0 to 2 are IUnknown's, 3 to 6 IDispatch's; each interface's own
// members follow in their slots.
#define TAVEX_ITOPOSIGNSTYLE_MEMBERS(M)                          \
  M(METHOD, 7, 1, void, Reset, ())                               \
  M(GET, 8, 2, int32_t, Sign, ())                                \
  M(PUT, 9, 2, void, Sign, (int32_t Value))                      \
  M(GET, 10, 3, QString, SignName, ())                           \
  M(GET, 11, 4, int32_t, ColorCount, ())                         \
  M(GET, 12, 5, int32_t, Colors, (int32_t Index))                \
  M(PUT, 13, 5, void, Colors, (int32_t Index, int32_t Value))    \
  M(GET, 14, 6, int32_t, Color, ())                              \
  M(PUT, 15, 6, void, Color, (int32_t Value))                    \
  M(METHOD, 16, 7, bool, IsColorUsed, (int32_t ColorIndex))      \
  M(GET, 17, 8, int32_t, TextCount, ())                          \
  M(GET, 18, 9, QString, Texts, (int32_t Index))                 \
  M(PUT, 19, 9, void, Texts, (int32_t Index, const QString& Value))

// Each entry of the list gives the kind of member, its slot, its number for calls by IDispatch,
// the return type, the name and the parameters. A getter and its setter have a slot each but share
// the number: Sign has slots 8 and 9 and number 2. PUT entries carry the bare name, and the twin
// implements them with Set in front, as SetSign.
class ITopoSignStyle : public virtual IDispatch {
 public:
  // Clients find the interface by this value and compiled ones call by slot, so neither it nor the
  // numbers in the list can change without breaking them.
  static constexpr TGUID IID = "{60170005-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ITopoSignStyle, TAVEX_ITOPOSIGNSTYLE_MEMBERS)
};

class ITopoSymbolStyle;

// Slots go on from 19, the last of ITopoSignStyle. The symbol, line and fill lists all start at
// 20, which does not clash, as none of these interfaces derives from another. Their member numbers
// start at 101, 201 and 301, apart from each other and from the 1 to 9 of the sign style.
#define TAVEX_ITOPOSYMBOLSTYLE_MEMBERS(M)                       \
  M(METHOD, 20, 101, void, Assign, (ITopoSymbolStyle * Source)) \
  M(GET, 21, 102, double, Rotation, ())                         \
  M(PUT, 22, 102, void, Rotation, (double Value))               \
  M(GET, 23, 103, double, Scale, ())                            \
  M(PUT, 24, 103, void, Scale, (double Value))                  \
  M(METHOD, 25, 104, void, SetStyle, (int32_t ASign, int32_t AColor, double AAngle, double AScale))

// Inheritance is virtual so that a twin has one ITopoSignStyle part, although it gets the
// interface twice: through TCTopoSignStyle and through its own interface. The overrides in
// TCTopoSignStyle then serve both ways; with two separate parts the second would stay without
// implementations.
class ITopoSymbolStyle : public virtual ITopoSignStyle {
 public:
  static constexpr TGUID IID = "{60170007-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ITopoSymbolStyle, TAVEX_ITOPOSYMBOLSTYLE_MEMBERS)
};

// Only read: a source that offers it hands its symbol kind to Assign.
#define TAVEX_ITOPOSYMBOLSTYLEAUX_MEMBERS(M) M(GET, 26, 151, int32_t, Kind, ())

// Extends the symbol interface by slot 26. TCTopoSymbolStyle asks sources for it but does not
// answer it itself, so copying from such a twin leaves the symbol kind alone.
class ITopoSymbolStyleAux : public virtual ITopoSymbolStyle {
 public:
  static constexpr TGUID IID = "{60170009-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ITopoSymbolStyleAux, TAVEX_ITOPOSYMBOLSTYLEAUX_MEMBERS)
};

class ITopoLineStyle;

// Ends at slot 33. Width and Scale are separate members, and the last three methods differ in
// which they take: SetSignStyle a scale, SetSolidStyle a width, SetStyle both.
#define TAVEX_ITOPOLINESTYLE_MEMBERS(M)                                                                 \
  M(METHOD, 20, 201, void, Assign, (ITopoLineStyle * Source))                                           \
  M(GET, 21, 202, int32_t, Kind, ())                                                                    \
  M(PUT, 22, 202, void, Kind, (int32_t Value))                                                          \
  M(GET, 23, 203, double, Width, ())                                                                    \
  M(PUT, 24, 203, void, Width, (double Value))                                                          \
  M(GET, 25, 204, double, Scale, ())                                                                    \
  M(PUT, 26, 204, void, Scale, (double Value))                                                          \
  M(GET, 27, 205, bool, DrawBySegments, ())                                                             \
  M(PUT, 28, 205, void, DrawBySegments, (bool Value))                                                   \
  M(GET, 29, 206, bool, ReverseDraw, ())                                                                \
  M(PUT, 30, 206, void, ReverseDraw, (bool Value))                                                      \
  M(METHOD, 31, 207, void, SetStyle, (int32_t AKind, int32_t ASign, int32_t AColor, double AWidth, double AScale)) \
  M(METHOD, 32, 208, void, SetSignStyle, (int32_t ASign, int32_t AColor, double AScale))               \
  M(METHOD, 33, 209, void, SetSolidStyle, (int32_t AColor, double AWidth))

class ITopoLineStyle : public virtual ITopoSignStyle {
 public:
  static constexpr TGUID IID = "{6017000F-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ITopoLineStyle, TAVEX_ITOPOLINESTYLE_MEMBERS)
};

class ITopoFillStyle;

#define TAVEX_ITOPOFILLSTYLE_MEMBERS(M)                                                                       \
  M(METHOD, 20, 301, void, Assign, (ITopoFillStyle * Source))                                                 \
  M(GET, 21, 302, int32_t, Kind, ())                                                                          \
  M(PUT, 22, 302, void, Kind, (int32_t Value))                                                                \
  M(GET, 23, 303, int32_t, BackColor, ())                                                                     \
  M(PUT, 24, 303, void, BackColor, (int32_t Value))                                                           \
  M(GET, 25, 304, double, Scale, ())                                                                          \
  M(PUT, 26, 304, void, Scale, (double Value))                                                                \
  M(METHOD, 27, 305, void, SetStyle,                                                                          \
    (int32_t AKind, int32_t ASign, int32_t ABackColor, int32_t ASignColor, double AScale))                    \
  M(METHOD, 28, 306, void, SetSignStyle, (int32_t ASign, int32_t ASignColor, double AScale))                  \
  M(METHOD, 29, 307, void, SetSignOverSolidStyle, (int32_t ASign, int32_t ABackColor, int32_t ASignColor, double AScale)) \
  M(METHOD, 30, 308, void, SetSolidStyle, (int32_t ABackColor))

class ITopoFillStyle : public virtual ITopoSignStyle {
 public:
  static constexpr TGUID IID = "{60170011-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ITopoFillStyle, TAVEX_ITOPOFILLSTYLE_MEMBERS)
};

class ITopoFontStyle;

// Fonts start a family of their own directly on IDispatch, so the list begins at slot 7 again.
// Reset comes last here, at slot 27, while the sign and arrow lists have it at 7 and 8: the
// position differs by interface and must be taken from the list.
#define TAVEX_ITOPOFONTSTYLE_MEMBERS(M)                                                                      \
  M(METHOD, 7, 401, void, Assign, (ITopoFontStyle * Source))                                                 \
  M(GET, 8, 402, QString, FontName, ())                                                                      \
  M(PUT, 9, 402, void, FontName, (const QString& Value))                                                     \
  M(GET, 10, 403, double, FontSize, ())                                                                      \
  M(PUT, 11, 403, void, FontSize, (double Value))                                                            \
  M(GET, 12, 404, int32_t, FontColor, ())                                                                    \
  M(PUT, 13, 404, void, FontColor, (int32_t Value))                                                          \
  M(GET, 14, 405, int32_t, FontCharset, ())                                                                  \
  M(PUT, 15, 405, void, FontCharset, (int32_t Value))                                                        \
  M(GET, 16, 406, int32_t, FontStyle, ())                                                                    \
  M(PUT, 17, 406, void, FontStyle, (int32_t Value))                                                          \
  M(GET, 18, 407, bool, Bold, ())                                                                            \
  M(PUT, 19, 407, void, Bold, (bool Value))                                                                  \
  M(GET, 20, 408, bool, Italic, ())                                                                          \
  M(PUT, 21, 408, void, Italic, (bool Value))                                                                \
  M(GET, 22, 409, bool, Underline, ())                                                                       \
  M(PUT, 23, 409, void, Underline, (bool Value))                                                             \
  M(GET, 24, 410, bool, StrikeOut, ())                                                                       \
  M(PUT, 25, 410, void, StrikeOut, (bool Value))                                                             \
  M(METHOD, 26, 411, void, SetFontParameters,                                                                \
    (const QString& FontName, double Size, int32_t Color, int32_t FontStyle, int32_t Charset))               \
  M(METHOD, 27, 412, void, Reset, ())

class ITopoFontStyle : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{6017000B-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ITopoFontStyle, TAVEX_ITOPOFONTSTYLE_MEMBERS)
};

// Goes on at slot 28. Assign is not listed again: a text style uses the one inherited in slot 7,
// whose parameter is an ITopoFontStyle.
#define TAVEX_ITOPOTEXTSTYLE_MEMBERS(M)                      \
  M(GET, 28, 501, bool, Transparent, ())                     \
  M(PUT, 29, 501, void, Transparent, (bool Value))           \
  M(GET, 30, 502, int32_t, BackColor, ())                    \
  M(PUT, 31, 502, void, BackColor, (int32_t Value))          \
  M(GET, 32, 503, int32_t, TextPlacement, ())                \
  M(PUT, 33, 503, void, TextPlacement, (int32_t Value))      \
  M(GET, 34, 504, double, Rotation, ())                      \
  M(PUT, 35, 504, void, Rotation, (double Value))            \
  M(GET, 36, 505, double, Skew, ())                          \
  M(PUT, 37, 505, void, Skew, (double Value))                \
  M(GET, 38, 506, double, RatioXY, ())                       \
  M(PUT, 39, 506, void, RatioXY, (double Value))

class ITopoTextStyle : public virtual ITopoFontStyle {
 public:
  static constexpr TGUID IID = "{6017000D-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ITopoTextStyle, TAVEX_ITOPOTEXTSTYLE_MEMBERS)
};

class ITopoArrowStyle;

// Slots 7 to 16, directly behind IDispatch. Dropping Assign because its twin version is empty
// would leave slot 7 without a member, and the nine entries after it rely on their places.
#define TAVEX_ITOPOARROWSTYLE_MEMBERS(M)                         \
  M(METHOD, 7, 601, void, Assign, (ITopoArrowStyle * Source))    \
  M(METHOD, 8, 602, void, Reset, ())                             \
  M(GET, 9, 603, int32_t, NotchKind, ())                         \
  M(PUT, 10, 603, void, NotchKind, (int32_t Value))              \
  M(GET, 11, 604, double, NotchSize, ())                         \
  M(PUT, 12, 604, void, NotchSize, (double Value))               \
  M(GET, 13, 605, double, LineWidth, ())                         \
  M(PUT, 14, 605, void, LineWidth, (double Value))               \
  M(GET, 15, 606, int32_t, LineColor, ())                        \
  M(PUT, 16, 606, void, LineColor, (int32_t Value))

class ITopoArrowStyle : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60170013-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ITopoArrowStyle, TAVEX_ITOPOARROWSTYLE_MEMBERS)
};

// Adds nothing to the arrow style's members.
class ITopoDimensionStyle : public virtual ITopoArrowStyle {
 public:
  // There is no member list here and so no slot beyond 16; the interface adds an identity only.
  static constexpr TGUID IID = "{60170015-170B-11D7-A13A-0050BF5A903A}"_guid;
};

// ---------------------------------------------------------------------------
// Twins

// What every twin shares: the link to its style, cleared from either side.
class TTopoStyleTwin : public TComAutoObject, public TTopoStyleTwinLink {
 public:
  // Takes a plain pointer and does not register with the style: NewTwin does that by storing the
  // twin in the style's FCom. A twin made elsewhere would be unknown to the style and would miss
  // StyleDestroyed.
  explicit TTopoStyleTwin(TCustomTopoStyle* AStyle) : FLinked(AStyle) {}
  ~TTopoStyleTwin() override;
  // The wrapped style; nil once it is gone.
  TCustomTopoStyle* LinkedStyle() const { return FLinked; }

 protected:
  // Called from the style's side when it goes, not by clients. A twin with a typed pointer
  // overrides this to clear that pointer too, and has to call this version as well.
  void StyleDestroyed() override;

 private:
  TCustomTopoStyle* FLinked;
};

// Serves plain sign styles and is the base of the symbol, line and fill twins, which inherit its
// members and its typed pointer. The members test that pointer on each call, because a client can
// hold the twin longer than the style lives.
class TCTopoSignStyle : public TTopoStyleTwin, public virtual ITopoSignStyle {
 public:
  explicit TCTopoSignStyle(TTopoSignStyle* AStyle) : TTopoStyleTwin(AStyle), FStyle(AStyle) {}
  TTopoSignStyle* Style() const { return FStyle; }

  void Reset() override;
  int32_t Sign() override;
  void SetSign(int32_t Value) override;
  QString SignName() override;
  int32_t ColorCount() override;
  int32_t Colors(int32_t Index) override;
  void SetColors(int32_t Index, int32_t Value) override;
  int32_t Color() override;
  void SetColor(int32_t Value) override;
  bool IsColorUsed(int32_t ColorIndex) override;
  int32_t TextCount() override;
  QString Texts(int32_t Index) override;
  void SetTexts(int32_t Index, const QString& Value) override;

  const TDispatchTable& DispatchTable() const override;
  // IDispatch is reached through the twin's own interface. ComObject calls this for a new twin and
  // for an existing one, so clients get the same pointer both times; each derived twin overrides
  // it with its own interface.
  IDispatch* TwinDispatch() override { return static_cast<ITopoSignStyle*>(this); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void StyleDestroyed() override;

 private:
  // A second, typed copy of the base's link, so that sign calls need no cast. It is not owned, and
  // is set to null together with the link.
  TTopoSignStyle* FStyle;
};

// Adds rotation and scale to the sign members. It keeps no pointer and needs no StyleDestroyed of
// its own, since Symbol() reads the one in the base.
class TCTopoSymbolStyle : public TCTopoSignStyle, public virtual ITopoSymbolStyle {
 public:
  explicit TCTopoSymbolStyle(TTopoSymbolStyle* AStyle) : TCTopoSignStyle(AStyle) {}
  // The static cast holds because the constructor accepts only a TTopoSymbolStyle. A null pointer
  // stays null through the cast, so testing Symbol() is the same as testing the link.
  TTopoSymbolStyle* Symbol() const { return static_cast<TTopoSymbolStyle*>(Style()); }

  void Assign(ITopoSymbolStyle* Source) override;
  double Rotation() override;
  void SetRotation(double Value) override;
  double Scale() override;
  void SetScale(double Value) override;
  void SetStyle(int32_t ASign, int32_t AColor, double AAngle, double AScale) override;

  // Overridden along with the interface: a twin that kept the sign table would offer scripts only
  // the sign members.
  const TDispatchTable& DispatchTable() const override;
  IDispatch* TwinDispatch() override { return static_cast<ITopoSymbolStyle*>(this); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// Works like the symbol twin, with a kind that is limited to 0 to tlkSign wherever a client can
// set it: in SetKind, SetStyle and Assign.
class TCTopoLineStyle : public TCTopoSignStyle, public virtual ITopoLineStyle {
 public:
  explicit TCTopoLineStyle(TTopoLineStyle* AStyle) : TCTopoSignStyle(AStyle) {}
  TTopoLineStyle* Line() const { return static_cast<TTopoLineStyle*>(Style()); }

  void Assign(ITopoLineStyle* Source) override;
  int32_t Kind() override;
  void SetKind(int32_t Value) override;
  double Width() override;
  void SetWidth(double Value) override;
  double Scale() override;
  void SetScale(double Value) override;
  bool DrawBySegments() override;
  void SetDrawBySegments(bool Value) override;
  bool ReverseDraw() override;
  void SetReverseDraw(bool Value) override;
  void SetStyle(int32_t AKind, int32_t ASign, int32_t AColor, double AWidth, double AScale) override;
  void SetSignStyle(int32_t ASign, int32_t AColor, double AScale) override;
  void SetSolidStyle(int32_t AColor, double AWidth) override;

  const TDispatchTable& DispatchTable() const override;
  IDispatch* TwinDispatch() override { return static_cast<ITopoLineStyle*>(this); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// Kind may run from 0 to tfkSignOverSolid. The background colour is a field apart from the sign
// colours, so Assign copies it on its own after the four indexed ones.
class TCTopoFillStyle : public TCTopoSignStyle, public virtual ITopoFillStyle {
 public:
  explicit TCTopoFillStyle(TTopoFillStyle* AStyle) : TCTopoSignStyle(AStyle) {}
  TTopoFillStyle* Fill() const { return static_cast<TTopoFillStyle*>(Style()); }

  void Assign(ITopoFillStyle* Source) override;
  int32_t Kind() override;
  void SetKind(int32_t Value) override;
  int32_t BackColor() override;
  void SetBackColor(int32_t Value) override;
  double Scale() override;
  void SetScale(double Value) override;
  void SetStyle(int32_t AKind, int32_t ASign, int32_t ABackColor, int32_t ASignColor, double AScale) override;
  void SetSignStyle(int32_t ASign, int32_t ASignColor, double AScale) override;
  void SetSignOverSolidStyle(int32_t ASign, int32_t ABackColor, int32_t ASignColor, double AScale) override;
  void SetSolidStyle(int32_t ABackColor) override;

  const TDispatchTable& DispatchTable() const override;
  IDispatch* TwinDispatch() override { return static_cast<ITopoFillStyle*>(this); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// Stands beside the sign twins, not below them: it has its own typed pointer, its own Reset and
// its own StyleDestroyed. The text twin inherits all three.
class TCTopoFontStyle : public TTopoStyleTwin, public virtual ITopoFontStyle {
 public:
  explicit TCTopoFontStyle(TTopoFontStyle* AStyle) : TTopoStyleTwin(AStyle), FFontStyle(AStyle) {}
  TTopoFontStyle* FontStyleObject() const { return FFontStyle; }

  // A text twin copies only from text twins.
  void Assign(ITopoFontStyle* Source) override;
  QString FontName() override;
  void SetFontName(const QString& Value) override;
  double FontSize() override;
  void SetFontSize(double Value) override;
  int32_t FontColor() override;
  void SetFontColor(int32_t Value) override;
  int32_t FontCharset() override;
  // Accepts 0 to 255, as the style takes a byte; SetFontStyle accepts 0 to 31. Any other value
  // throws, provided the style still exists.
  void SetFontCharset(int32_t Value) override;
  int32_t FontStyle() override;
  void SetFontStyle(int32_t Value) override;
  bool Bold() override;
  void SetBold(bool Value) override;
  bool Italic() override;
  void SetItalic(bool Value) override;
  bool Underline() override;
  void SetUnderline(bool Value) override;
  bool StrikeOut() override;
  void SetStrikeOut(bool Value) override;
  void SetFontParameters(const QString& FontName, double Size, int32_t Color, int32_t FontStyle,
                         int32_t Charset) override;
  void Reset() override;

  const TDispatchTable& DispatchTable() const override;
  IDispatch* TwinDispatch() override { return static_cast<ITopoFontStyle*>(this); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void StyleDestroyed() override;
  // The font values of Source, read through its getters, in their order.
  void AssignFont(ITopoFontStyle* Source);

 private:
  TTopoFontStyle* FFontStyle;
};

// The font members come from the base as they are. Of those that clients call only Assign is
// replaced, as it has to copy the text fields too.
class TCTopoTextStyle : public TCTopoFontStyle, public virtual ITopoTextStyle {
 public:
  explicit TCTopoTextStyle(TTopoTextStyle* AStyle) : TCTopoFontStyle(AStyle) {}
  TTopoTextStyle* Text() const { return static_cast<TTopoTextStyle*>(FontStyleObject()); }

  // Has to keep the ITopoFontStyle parameter. With ITopoTextStyle it would be a separate overload,
  // and calls through slot 7 would still reach the font version.
  void Assign(ITopoFontStyle* Source) override;
  bool Transparent() override;
  void SetTransparent(bool Value) override;
  int32_t BackColor() override;
  void SetBackColor(int32_t Value) override;
  int32_t TextPlacement() override;
  void SetTextPlacement(int32_t Value) override;
  double Rotation() override;
  void SetRotation(double Value) override;
  double Skew() override;
  void SetSkew(double Value) override;
  double RatioXY() override;
  void SetRatioXY(double Value) override;

  const TDispatchTable& DispatchTable() const override;
  IDispatch* TwinDispatch() override { return static_cast<ITopoTextStyle*>(this); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// Also the base of the dimension twin, which takes over all its members. Sizes cross as Double,
// the notch kind and colour as integers; only the notch kind has a range to keep.
class TCTopoArrowStyle : public TTopoStyleTwin, public virtual ITopoArrowStyle {
 public:
  explicit TCTopoArrowStyle(TTopoArrowStyle* AStyle) : TTopoStyleTwin(AStyle), FArrowStyle(AStyle) {}
  TTopoArrowStyle* Arrow() const { return FArrowStyle; }

  // Has its slot and takes a source, but copies nothing.
  void Assign(ITopoArrowStyle* Source) override;
  void Reset() override;
  int32_t NotchKind() override;
  void SetNotchKind(int32_t Value) override;
  double NotchSize() override;
  void SetNotchSize(double Value) override;
  double LineWidth() override;
  void SetLineWidth(double Value) override;
  int32_t LineColor() override;
  void SetLineColor(int32_t Value) override;

  const TDispatchTable& DispatchTable() const override;
  IDispatch* TwinDispatch() override { return static_cast<ITopoArrowStyle*>(this); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void StyleDestroyed() override;

 private:
  // Not owned; the dimension twin has no pointer of its own and relies on this one being cleared.
  TTopoArrowStyle* FArrowStyle;
};

// Exists so that a dimension style answers ITopoDimensionStyle. It leaves DispatchTable as
// inherited, because the interface adds no members, and overrides only what names the interface:
// TwinDispatch and GetInterface.
class TCTopoDimensionStyle : public TCTopoArrowStyle, public virtual ITopoDimensionStyle {
 public:
  explicit TCTopoDimensionStyle(TTopoDimensionStyle* AStyle) : TCTopoArrowStyle(AStyle) {}
  IDispatch* TwinDispatch() override { return static_cast<ITopoDimensionStyle*>(this); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

}  // namespace tavex
