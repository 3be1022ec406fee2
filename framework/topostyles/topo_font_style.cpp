/*
 * Keeps a map text's font as five plain fields that can be changed in two ways. The setters run an
 * update bracket, an undo entry and a change notice, and SetFontParameters and Assign are built on
 * them. Loading, like SetFontParametersDirect, writes the fields straight, without undo or notice,
 * and replaces unusable names and sizes on the way. Keys go through SaveFontKeys and LoadFontKeys,
 * whose names and defaults have to agree; the binary pair depends on an equal field order instead.
 */
#include "framework/topostyles/topo_font_style.h"

#include <cmath>

#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "framework/undo/undo_manager.h"

namespace tavex {

namespace {

const QString FontStyleName = QStringLiteral("стиль шрифта");
const QString DefaultFontName = QStringLiteral("Arial");

// P is a bit number, not a mask. A set holding just fpFontSize is 16, and 16 >> 4 leaves 1, so the
// size is excepted; a set of 0 excepts nothing.
bool Excepted(TTextProperties Except, TTextProperty P) { return (Except >> P) & 1; }

// A size that is not above 0 (NaN included) cannot be drawn.
double DrawableSize(double Value) { return Value > 0 && std::isfinite(Value) ? Value : 1.0; }

}  // namespace

TTopoFontStyle::TTopoFontStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TCustomTopoStyle(AEvents, AScaleProvider) {
  Construct();
}

// The same values serve as fallbacks in SaveFontKeys and LoadFontKeys and as member initialisers
// in the class. Changing one here alone would make a key left out of a stream load as something
// other than the default.
void TTopoFontStyle::ResetDefaults() {
  FFontName = DefaultFontName;
  FFontCharset = 1;
  FFontSize = 1.0;
  FFontColor = 0;
  FFontStyle = 0;
}

QString TTopoFontStyle::Description() {
  // Indexed by the style's bit number, so the letters have to stay in the order of the enum from
  // efsBold to efsOutline.
  static const char16_t Letters[5] = {u'Ж', u'К', u'П', u'З', u'В'};
  QString Suffix;
  for (int Bit = efsBold; Bit <= efsOutline; ++Bit)
    if ((FFontStyle >> Bit) & 1) Suffix += QChar(Letters[Bit]);
  // The underscore belongs to a non-empty suffix only: a font without styles ends after its size,
  // as in "Arial_1.0".
  if (!Suffix.isEmpty()) Suffix.prepend(u'_');
  // QString::number is locale-independent: always a point.
  return FFontName + u'_' + QString::number(FFontSize, 'f', 1) + Suffix;
}

// The pattern shared by the setters below: leave on an equal value, open the bracket, record the
// old value, store the new one, notify.
void TTopoFontStyle::SetFontName(const QString& Value) {
  if (Value == FFontName) return;
  const QString Caption = QStringLiteral("Изменение имени шрифта");
  TUpdateBracket Update(this, Caption);
  // Has to come before the assignment, while FFontName still holds the old name. Undo calls the
  // setter again, so taking a change back also notifies.
  TUndoManager::RememberString(
      GetUndoManager(), FFontName, [this](const QString& Old) { SetFontName(Old); }, Caption);
  FFontName = Value;
  Changed(1);
}

void TTopoFontStyle::SetFontCharset(uint8_t Value) {
  if (Value == FFontCharset) return;
  const QString Caption = QStringLiteral("Изменение набора символов шрифта");
  TUpdateBracket Update(this, Caption);
  TUndoManager::RememberByte(
      GetUndoManager(), FFontCharset, [this](uint8_t Old) { SetFontCharset(Old); }, Caption);
  FFontCharset = Value;
  Changed(1);
}

void TTopoFontStyle::SetFontSize(double Value) {
  if (Value == FFontSize) return;
  const QString Caption = QStringLiteral("Изменение размера шрифта");
  TUpdateBracket Update(this, Caption);
  TUndoManager::RememberDouble(
      GetUndoManager(), FFontSize, [this](double Old) { SetFontSize(Old); }, Caption);
  FFontSize = Value;
  Changed(1);
}

void TTopoFontStyle::SetFontColor(TColor Value) {
  if (Value == FFontColor) return;
  const QString Caption = QStringLiteral("Изменение цвета шрифта");
  TUpdateBracket Update(this, Caption);
  TUndoManager::RememberColor(
      GetUndoManager(), FFontColor, [this](TColor Old) { SetFontColor(Old); }, Caption);
  FFontColor = Value;
  Changed(1);
}

// Replaces the whole set, so a bit missing from Value is switched off, the outline included.
// SetStyleBit is the way to change one style and keep the others.
void TTopoFontStyle::SetFontStyle(TExtendedFontStyles Value) {
  if (Value == FFontStyle) return;
  const QString Caption = QStringLiteral("Изменение стилей шрифта");
  TUpdateBracket Update(this, Caption);
  TUndoManager::RememberByte(
      GetUndoManager(), FFontStyle, [this](uint8_t Old) { SetFontStyle(Old); }, Caption);
  FFontStyle = Value;
  Changed(1);
}

// Common body of the five switches below, which differ in bit and caption.
void TTopoFontStyle::SetStyleBit(TExtendedFontStyle Bit, bool Value, const QString& Caption) {
  if (HasStyle(Bit) == Value) return;
  TUpdateBracket Update(this, Caption);
  // Records the one bit and not the set, so undoing it leaves the other styles as they are by
  // then. Caption is captured by value because the entry outlives this call.
  TUndoManager::RememberBoolean(
      GetUndoManager(), HasStyle(Bit), [this, Bit, Caption](bool Old) { SetStyleBit(Bit, Old, Caption); }, Caption);
  // With bold (1) set, adding italic gives 1 | 2 = 3; clearing bold from 3 leaves 2. The casts
  // bring the unsigned result of the bit operators back to a byte.
  FFontStyle = Value ? uint8_t(FFontStyle | (1u << Bit)) : uint8_t(FFontStyle & ~(1u << Bit));
  Changed(1);
}

void TTopoFontStyle::SetBold(bool Value) { SetStyleBit(efsBold, Value, QStringLiteral("Изменение стиля жирности шрифта")); }
void TTopoFontStyle::SetItalic(bool Value) {
  SetStyleBit(efsItalic, Value, QStringLiteral("Изменение стиля наклона шрифта"));
}
void TTopoFontStyle::SetUnderline(bool Value) {
  SetStyleBit(efsUnderline, Value, QStringLiteral("Изменение стиля подчеркивания шрифта"));
}
void TTopoFontStyle::SetStrikeOut(bool Value) {
  SetStyleBit(efsStrikeOut, Value, QStringLiteral("Изменение стиля зачёркивания шрифта"));
}
void TTopoFontStyle::SetOutline(bool Value) {
  SetStyleBit(efsOutline, Value, QStringLiteral("Изменение стиля отрисовки текста контуром"));
}

void TTopoFontStyle::SetFontParameters(const QString& AFontName, double ASize, TColor AColor,
                                       TExtendedFontStyles AFontStyle, uint8_t AFontCharset) {
  // The outer bracket joins the brackets of the five setters into a single undo step; values that
  // are already equal add nothing to it.
  TUpdateBracket Update(this, QStringLiteral("Изменение параметров шрифта"));
  SetFontName(AFontName);
  SetFontSize(ASize);
  SetFontColor(AColor);
  SetFontStyle(AFontStyle);
  SetFontCharset(AFontCharset);
}

// A missing source or the style itself changes nothing. An excepted setting keeps the value this
// style already has.
void TTopoFontStyle::Assign(TTopoFontStyle* Source, TTextProperties ExceptProps) {
  if (!Source || Source == this) return;
  if (!Excepted(ExceptProps, fpFontName)) SetFontName(Source->FontName());
  if (!Excepted(ExceptProps, fpFontCharSet)) SetFontCharset(Source->FontCharset());
  if (!Excepted(ExceptProps, fpFontSize)) SetFontSize(Source->FontSize());
  if (!Excepted(ExceptProps, fpFontColor)) SetFontColor(Source->FontColor());
  if (!Excepted(ExceptProps, fpFontStyle)) SetFontStyle(Source->FontStyle());
}

// Each default passed here equals the fallback of the matching read in LoadFontKeys.
void TTopoFontStyle::SaveFontKeys(TPropertyStream& S, TTextProperties Except) {
  if (!Excepted(Except, fpFontName)) S.WriteString(QStringLiteral("FontName"), FFontName, DefaultFontName);
  if (!Excepted(Except, fpFontCharSet)) S.WriteByte(QStringLiteral("FontCharset"), FFontCharset, 1);
  if (!Excepted(Except, fpFontSize)) S.WriteDouble(QStringLiteral("FontSize"), FFontSize, 1.0);
  if (!Excepted(Except, fpFontColor)) S.WriteInteger(QStringLiteral("FontColor"), int32_t(FFontColor), 0);
  if (!Excepted(Except, fpFontStyle)) S.WriteByte(QStringLiteral("FontStyle"), FFontStyle, 0);
}

// An excepted setting is neither read nor reset. A setting that is read but has no key takes its
// default, not its former value.
void TTopoFontStyle::LoadFontKeys(TPropertyStream& S, TTextProperties Except) {
  if (!Excepted(Except, fpFontName)) {
    FFontName = S.ReadString(QStringLiteral("FontName"), DefaultFontName);
    if (FFontName.isEmpty()) FFontName = DefaultFontName;
  }
  if (!Excepted(Except, fpFontCharSet)) FFontCharset = S.ReadByte(QStringLiteral("FontCharset"), 1);
  if (!Excepted(Except, fpFontSize)) FFontSize = DrawableSize(S.ReadDouble(QStringLiteral("FontSize"), 1.0));
  if (!Excepted(Except, fpFontColor)) FFontColor = TColor(S.ReadInteger(QStringLiteral("FontColor"), 0));
  // Keeps the five known style bits: a stored 0xE1 loads as 0x01.
  if (!Excepted(Except, fpFontStyle)) FFontStyle = uint8_t(S.ReadByte(QStringLiteral("FontStyle"), 0) & 0x1F);
}

void TTopoFontStyle::SaveTo(TPropertyStream& S, TTextProperties ExceptProps, const QString& DirName) {
  // An empty DirName means the current level of the stream; then no directory is opened, and none
  // may be closed below.
  if (!DirName.isEmpty()) S.CreateDir(DirName);
  SaveFontKeys(S, ExceptProps);
  if (!DirName.isEmpty()) S.Close();
}

void TTopoFontStyle::LoadFrom(TPropertyStream& S, TTextProperties ExceptProps, const QString& DirName) {
  // Returns without Close, since nothing was opened, and all fields stay as they were.
  if (!DirName.isEmpty() && !S.OpenDir(DirName)) return;
  LoadFontKeys(S, ExceptProps);
  if (!DirName.isEmpty()) S.Close();
}

void TTopoFontStyle::SetFontParametersDirect(const QString& AFontName, double ASize, TColor AColor,
                                             TExtendedFontStyles AFontStyle, uint8_t AFontCharset) {
  FFontName = AFontName.isEmpty() ? DefaultFontName : AFontName;
  FFontSize = DrawableSize(ASize);
  FFontColor = AColor;
  FFontStyle = uint8_t(AFontStyle & 0x1F);
  FFontCharset = AFontCharset;
}

// The field order is the format: LoadFromStream reads by position, so both change together, along
// with TopoFontStyleVersion.
void TTopoFontStyle::SaveToStream(QIODevice& S) {
  StreamWriteVersion(S, TopoFontStyleVersion);
  StreamWriteString(S, FFontName);
  StreamWriteByte(S, FFontCharset);
  StreamWriteDouble(S, FFontSize);
  StreamWriteInteger(S, int32_t(FFontColor));
  StreamWriteByte(S, FFontStyle);
}

void TTopoFontStyle::LoadFromStream(QIODevice& S) {
  int32_t Version = 0;
  StreamReadVersion(S, Version, TopoFontStyleVersion, FontStyleName);
  // Everything is read into locals first. A read error in a later value then leaves before the
  // first field is assigned, and the style stays whole.
  const QString Name = StreamReadString(S);
  const uint8_t Charset = StreamReadByte(S);
  const double Size = StreamReadDouble(S);
  const TColor Colour = TColor(StreamReadInteger(S));
  const uint8_t Style = StreamReadByte(S);
  FFontName = Name.isEmpty() ? DefaultFontName : Name;
  FFontCharset = Charset;
  FFontSize = DrawableSize(Size);
  FFontColor = Colour;
  FFontStyle = uint8_t(Style & 0x1F);
}

}  // namespace tavex
