/*
 * Holds the text part of a label's style on top of the font part: changes it with undo, copies it
 * between styles, and stores it as named keys or as a binary block. Edits go through setters,
 * which stop when nothing changes, hand the old value to the undo manager and then report the
 * change. Loading writes the text fields directly and records no undo step for them, so the
 * loaders apply the limit helpers themselves. A TTextProperties mask names the properties to leave
 * out, and an offset left out of a keyed load keeps its current value.
 */
#include "framework/topostyles/topo_text_style.h"

#include <cmath>

#include "core/angles/angles.h"
#include "core/geometry/points.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "framework/undo/undo_manager.h"

namespace tavex {

namespace {

const QString TextStyleName = QStringLiteral("стиль отображения текстов");

// Bit P of the mask stands for property P, so a mask of 0 leaves nothing out. With
// TextProps({fpRotation}) the result is true for fpRotation alone.
bool TextExcepted(TTextProperties Except, TTextProperty P) { return (Except >> P) & 1; }
constexpr TTextProperties OffsetProps = TextProps({fpOffsetX, fpOffsetY});

double TextFinite(double Value, double Default) { return std::isfinite(Value) ? Value : Default; }
// A finite angle is wrapped into (-pi, pi]: 4 becomes 4 - 2 * pi, about -2.28, while pi itself
// stays. NaN and infinity become 0 and never reach the wrapping.
double LimitSkew(double Value) { return std::isfinite(Value) ? NormalizeSignedRadians(Value) : 0; }
// NaN fails the Value > 0 test, so it ends as 0 together with negative and infinite values. Code
// that reads FRatioXY therefore has to expect a ratio of 0.
double LimitRatio(double Value) { return Value > 0 && std::isfinite(Value) ? Value : 0; }
TPointTextPlacement PlacementOf(int32_t Value) {
  // The test treats ptpRightBottom to ptpLeftTop as one unbroken run of enumerators, so a
  // placement added outside that run would be turned into ptpLeftTop, just as a stray 42 is.
  return Value >= ptpRightBottom && Value <= ptpLeftTop ? TPointTextPlacement(Value) : ptpLeftTop;
}

}  // namespace

TTopoTextStyle::TTopoTextStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TTopoFontStyle(AEvents, AScaleProvider) {
  Construct();
}

// The text fields are set directly, without undo steps. The same values stand in the member
// initialisers and as fallbacks in LoadTextKeys; if they drift apart, a stream that lacks a key
// loads differently from a fresh style.
void TTopoTextStyle::ResetDefaults() {
  TTopoFontStyle::ResetDefaults();
  FTransparent = true;
  FBackColor = 0xFFFFFF;
  FTextPlacement = ptpLeftTop;
  FRotation = 0;
  FSkew = 0;
  FRatioXY = 1.0;
  FOffset = {0, 0};
  FMirrored = false;
}

// The limit comes before the comparison, so a value that limits to the current one makes no undo
// step: SetRatioXY(-1) on a ratio of 0 does nothing. Remember has to run while Field still holds
// the old value. Undo calls the same setter again, so the restored value is compared, recorded and
// reported like a new one. The decltype cast brings the remembered value back to the field's own
// type.
#define TAVEX_TEXT_SETTER(Name, Type, Field, Remember, Caption, Limit)                                 \
  void TTopoTextStyle::Name(Type Value) {                                                              \
    Value = Limit;                                                                                     \
    if (Value == Field) return;                                                                        \
    const QString C = QStringLiteral(Caption);                                                         \
    TUpdateBracket Update(this, C);                                                                  \
    TUndoManager::Remember(GetUndoManager(), Field, [this](auto Old) { Name(decltype(Field)(Old)); }, C); \
    Field = Value;                                                                                     \
    Changed(1);                                                                                        \
  }

TAVEX_TEXT_SETTER(SetTransparent, bool, FTransparent, RememberBoolean, "Изменение прозрачности фона под текстом", Value)
TAVEX_TEXT_SETTER(SetBackColor, TColor, FBackColor, RememberColor, "Изменение цвета фона под текстом", Value)
TAVEX_TEXT_SETTER(SetRotation, double, FRotation, RememberDouble, "Изменение угла поворота текста", Value)
TAVEX_TEXT_SETTER(SetSkew, double, FSkew, RememberDouble, "Изменение угла наклона текста", LimitSkew(Value))
TAVEX_TEXT_SETTER(SetRatioXY, double, FRatioXY, RememberDouble, "Изменение масштаба текста по вертикали",
                  LimitRatio(Value))
TAVEX_TEXT_SETTER(SetMirrored, bool, FMirrored, RememberBoolean, "Изменение зеркальности текста", Value)
#undef TAVEX_TEXT_SETTER

void TTopoTextStyle::SetTextPlacement(TPointTextPlacement Value) {
  // A cast can bring a number outside the enumerators into the argument, so it is checked here
  // too. The undo step keeps the placement as a byte and turns it back through PlacementOf.
  Value = PlacementOf(Value);
  if (Value == FTextPlacement) return;
  const QString C = QStringLiteral("Изменение размещение текста");
  TUpdateBracket Update(this, C);
  TUndoManager::RememberByte(
      GetUndoManager(), FTextPlacement, [this](uint8_t Old) { SetTextPlacement(PlacementOf(Old)); }, C);
  FTextPlacement = Value;
  Changed(1);
}

// Both coordinates change with one remembered action. Old is captured by value, because FOffset
// already holds the new point when the undo runs.
void TTopoTextStyle::SetOffset(const TModelPoint& Value) {
  if (SameModelPoints(Value, FOffset)) return;
  const QString C = QStringLiteral("Изменение смещения текста");
  TUpdateBracket Update(this, C);
  const TModelPoint Old = FOffset;
  TUndoManager::RememberMethod(GetUndoManager(), [this, Old]() { SetOffset(Old); }, C);
  FOffset = Value;
  Changed(1);
}

// Remembers X alone, so undoing this step does not touch Y.
void TTopoTextStyle::SetOffsetX(double Value) {
  if (Value == FOffset.X) return;
  const QString C = QStringLiteral("Изменение смещения текста по горизонтали");
  TUpdateBracket Update(this, C);
  TUndoManager::RememberDouble(GetUndoManager(), FOffset.X, [this](double Old) { SetOffsetX(Old); }, C);
  FOffset.X = Value;
  Changed(1);
}

void TTopoTextStyle::SetOffsetY(double Value) {
  if (Value == FOffset.Y) return;
  const QString C = QStringLiteral("Изменение смещения текста по вертикали");
  TUpdateBracket Update(this, C);
  TUndoManager::RememberDouble(GetUndoManager(), FOffset.Y, [this](double Old) { SetOffsetY(Old); }, C);
  FOffset.Y = Value;
  Changed(1);
}

// Copying goes through the setters, so equal text properties cost nothing and a changed one can be
// undone. The font part is copied from either kind of source; a plain font style fails the cast
// and leaves the text part as it was. The offset goes over as X and Y because the mask can except
// them separately.
void TTopoTextStyle::Assign(TTopoFontStyle* Source, TTextProperties ExceptProps) {
  if (!Source || Source == this) return;
  TTopoFontStyle::Assign(Source, ExceptProps);
  auto* Text = dynamic_cast<TTopoTextStyle*>(Source);
  if (!Text) return;
  if (!TextExcepted(ExceptProps, fpTransparent)) SetTransparent(Text->Transparent());
  if (!TextExcepted(ExceptProps, fpBackColor)) SetBackColor(Text->BackColor());
  if (!TextExcepted(ExceptProps, fpTextPlacement)) SetTextPlacement(Text->TextPlacement());
  if (!TextExcepted(ExceptProps, fpRotation)) SetRotation(Text->Rotation());
  if (!TextExcepted(ExceptProps, fpSkew)) SetSkew(Text->Skew());
  if (!TextExcepted(ExceptProps, fpRatioXY)) SetRatioXY(Text->RatioXY());
  if (!TextExcepted(ExceptProps, fpOffsetX)) SetOffsetX(Text->Offset().X);
  if (!TextExcepted(ExceptProps, fpOffsetY)) SetOffsetY(Text->Offset().Y);
  if (!TextExcepted(ExceptProps, fpMirrored)) SetMirrored(Text->Mirrored());
}

// The last argument of each write is the default that LoadTextKeys reads with. Key name, type and
// default have to be changed in both lists together.
void TTopoTextStyle::SaveTextKeys(TPropertyStream& S, TTextProperties E) {
  if (!TextExcepted(E, fpTransparent)) S.WriteBoolean(QStringLiteral("Transparent"), FTransparent, true);
  if (!TextExcepted(E, fpBackColor)) S.WriteInteger(QStringLiteral("BackColor"), int32_t(FBackColor), 0xFFFFFF);
  if (!TextExcepted(E, fpTextPlacement)) S.WriteByte(QStringLiteral("Placement"), FTextPlacement, ptpLeftTop);
  if (!TextExcepted(E, fpRotation)) S.WriteDouble(QStringLiteral("Rotation"), FRotation, 0);
  if (!TextExcepted(E, fpSkew)) S.WriteDouble(QStringLiteral("Skew"), FSkew, 0);
  if (!TextExcepted(E, fpRatioXY)) S.WriteDouble(QStringLiteral("RatioXY"), FRatioXY, 1.0);
  if (!TextExcepted(E, fpOffsetX)) S.WriteDouble(QStringLiteral("OffsetX"), FOffset.X, 0);
  if (!TextExcepted(E, fpOffsetY)) S.WriteDouble(QStringLiteral("OffsetY"), FOffset.Y, 0);
  if (!TextExcepted(E, fpMirrored)) S.WriteBoolean(QStringLiteral("Mirrored"), FMirrored, false);
}

// An excepted property is not read at all and keeps its current value. The setters are bypassed,
// so the limits are applied here: a stored Skew of 4 loads as about -2.28, a RatioXY of -5 as 0, a
// Placement of 77 as ptpLeftTop.
void TTopoTextStyle::LoadTextKeys(TPropertyStream& S, TTextProperties E) {
  if (!TextExcepted(E, fpTransparent)) FTransparent = S.ReadBoolean(QStringLiteral("Transparent"), true);
  if (!TextExcepted(E, fpBackColor)) FBackColor = TColor(S.ReadInteger(QStringLiteral("BackColor"), 0xFFFFFF));
  if (!TextExcepted(E, fpTextPlacement)) FTextPlacement = PlacementOf(S.ReadByte(QStringLiteral("Placement"), ptpLeftTop));
  if (!TextExcepted(E, fpRotation)) FRotation = TextFinite(S.ReadDouble(QStringLiteral("Rotation"), 0), 0);
  if (!TextExcepted(E, fpSkew)) FSkew = LimitSkew(S.ReadDouble(QStringLiteral("Skew"), 0));
  if (!TextExcepted(E, fpRatioXY)) FRatioXY = LimitRatio(S.ReadDouble(QStringLiteral("RatioXY"), 1.0));
  if (!TextExcepted(E, fpOffsetX)) FOffset.X = TextFinite(S.ReadDouble(QStringLiteral("OffsetX"), 0), 0);
  if (!TextExcepted(E, fpOffsetY)) FOffset.Y = TextFinite(S.ReadDouble(QStringLiteral("OffsetY"), 0), 0);
  if (!TextExcepted(E, fpMirrored)) FMirrored = S.ReadBoolean(QStringLiteral("Mirrored"), false);
}

void TTopoTextStyle::SaveTextTo(TPropertyStream& S, TTextProperties ExceptProps, const QString& DirName) {
  // An empty name writes at the current level. The Close below tests the same condition, so that
  // opening and closing stay paired.
  if (!DirName.isEmpty()) S.CreateDir(DirName);
  SaveFontKeys(S, ExceptProps);
  SaveTextKeys(S, ExceptProps);
  if (!DirName.isEmpty()) S.Close();
}

void TTopoTextStyle::LoadTextFrom(TPropertyStream& S, TTextProperties ExceptProps, const QString& DirName) {
  // A failed OpenDir has opened nothing, so this path returns without Close. An empty name never
  // leads to the older keys; the current ones are then read at this level.
  if (!DirName.isEmpty() && !S.OpenDir(DirName)) {
    ObsoleteLoadFrom(S);
    return;
  }
  LoadFontKeys(S, ExceptProps);
  LoadTextKeys(S, ExceptProps);
  if (!DirName.isEmpty()) S.Close();
}

void TTopoTextStyle::SaveTo(TPropertyStream& S, const QString& DirName, bool SaveOffset) {
  // The mask lists what to leave out, so saving the offset means 0 and omitting it means both
  // offset bits.
  SaveTextTo(S, SaveOffset ? 0 : OffsetProps, DirName);
}

void TTopoTextStyle::LoadFrom(TPropertyStream& S, const QString& DirName, bool LoadOffset) {
  LoadTextFrom(S, LoadOffset ? 0 : OffsetProps, DirName);
}

// Reads the older set of keys, with the values gathered in locals before the style is changed.
// These keys carry no skew, ratio, offset or mirroring, and those fields keep what they had.
void TTopoTextStyle::ObsoleteLoadFrom(TPropertyStream& S) {
  const TColor Colour = TColor(S.ReadInteger(QStringLiteral("Color"), 0));
  // Size is in an older measure and is scaled, so 10 gives 6.71. Size1 is taken as it stands and
  // is read only when Size is missing.
  const double Size = S.ItemExists(QStringLiteral("Size")) ? S.ReadDouble(QStringLiteral("Size"), 1.0) * 0.671
                                                           : S.ReadDouble(QStringLiteral("Size1"), 1.0);
  const QString Name = S.ReadString(QStringLiteral("FN"), QStringLiteral("Arial"));
  const int32_t Style = S.ReadInteger(QStringLiteral("FS"), 0);
  const int32_t Charset = S.ReadInteger(QStringLiteral("CharSet"), 204);
  TPointTextPlacement Placement;
  if (S.ItemExists(QStringLiteral("Align"))) {
    const int32_t Align = S.ReadInteger(QStringLiteral("Align"), 0);
    // Align has three outcomes: 0 is left bottom, 6 is bottom, any other number is right bottom.
    // Align1 holds a placement number directly and so passes through PlacementOf.
    Placement = Align == 0 ? ptpLeftBottom : Align == 6 ? ptpBottom : ptpRightBottom;
  } else {
    Placement = PlacementOf(S.ReadInteger(QStringLiteral("Align1"), 2));
  }
  const double A = S.ReadDouble(QStringLiteral("A"), 0);
  // A is in degrees, TA in radians. The converted A is the fallback for TA: A = 90 without TA
  // gives pi / 2, and TA wins when both exist.
  const double Rotation = S.ReadDouble(QStringLiteral("TA"), A * M_PI / 180);
  const bool Transparent = S.ReadBoolean(QStringLiteral("TranspEx2"), true);
  const TColor Back = TColor(S.ReadInteger(QStringLiteral("BkColor"), 0));
  // The font through a fresh block so that its own limits apply.
  SetFontParametersDirect(Name.isEmpty() ? QStringLiteral("Arial") : Name, Size, Colour, uint8_t(Style & 0x1F),
                          uint8_t(Charset));
  FTextPlacement = Placement;
  FRotation = TextFinite(Rotation, 0);
  FTransparent = Transparent;
  FBackColor = Back;
}

// The order and widths written here are the format, and LoadFromStream reads the same sequence.
// The stream does not record whether the offset was written, so the reader has to pass a
// LoadOffset that matches. A new field needs a higher version and a version test in the reader.
void TTopoTextStyle::SaveToStream(QIODevice& S, bool SaveOffset) {
  StreamWriteVersion(S, TopoTextStyleVersion);
  TTopoFontStyle::SaveToStream(S);
  StreamWriteBoolean(S, FTransparent);
  StreamWriteInteger(S, int32_t(FBackColor));
  StreamWriteByte(S, FTextPlacement);
  StreamWriteDouble(S, FRotation);
  StreamWriteDouble(S, FSkew);
  StreamWriteDouble(S, FRatioXY);
  StreamWriteBoolean(S, FMirrored);
  if (SaveOffset) {
    StreamWriteDouble(S, FOffset.X);
    StreamWriteDouble(S, FOffset.Y);
  }
}

void TTopoTextStyle::LoadFromStream(QIODevice& S, bool LoadOffset) {
  int32_t Version = 0;
  StreamReadVersion(S, Version, TopoTextStyleVersion, TextStyleName);
  // Everything is read into a copy first: a damaged stream changes nothing.
  TTopoFontStyle Font;
  Font.LoadFromStream(S);
  const bool Transparent = StreamReadBoolean(S);
  const TColor Back = TColor(StreamReadInteger(S));
  const uint8_t Placement = StreamReadByte(S);
  // Tested before the cast. The keyed form falls back to ptpLeftTop, but here an unknown number
  // means a damaged stream and is refused.
  if (Placement > ptpLeftTop) throw EReadError(QStringLiteral("Ошибка чтения %1").arg(TextStyleName));
  const double Rotation = StreamReadDouble(S);
  const double Skew = StreamReadDouble(S);
  const double Ratio = StreamReadDouble(S);
  // Version 1 has no such byte, and reading one would shift everything after it. The style then
  // keeps the flag it had.
  const bool Mirrored = Version >= 2 ? StreamReadBoolean(S) : false;
  // Starting from the current offset lets the assignment at the end run in both cases: without
  // LoadOffset it puts the same finite point back.
  TModelPoint Offset = FOffset;
  if (LoadOffset) {
    Offset.X = StreamReadDouble(S);
    Offset.Y = StreamReadDouble(S);
  }
  // The stream is not read past this point, so an exception from a read above leaves the style as
  // it was.
  SetFontParametersDirect(Font.FontName(), Font.FontSize(), Font.FontColor(), Font.FontStyle(), Font.FontCharset());
  FTransparent = Transparent;
  FBackColor = Back;
  FTextPlacement = TPointTextPlacement(Placement);
  FRotation = TextFinite(Rotation, 0);
  FSkew = LimitSkew(Skew);
  FRatioXY = LimitRatio(Ratio);
  if (Version >= 2) FMirrored = Mirrored;
  FOffset = {TextFinite(Offset.X, 0), TextFinite(Offset.Y, 0)};
}

}  // namespace tavex
