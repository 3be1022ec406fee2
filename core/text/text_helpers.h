#pragma once
// Small text helpers of the framework: fields of delimited texts, grouped
// file-dialog filters, conditional choices, context-menu verbs, and the
// developer diagnostic DebugMessage.

#include <QString>
#include <cstdint>

#include "platform/system/exception.h"

namespace tavex {

using TShortCut = uint16_t;
using TImageIndex = int32_t;

// A context-menu command as figures describe it.
struct TMenuVerb {
  QString Caption;
  bool Checked = false;
  bool Default = false;
  bool Disabled = false;
  bool RadioItem = false;
  TShortCut ShortCut = 0;
  bool Visible = true;
  bool _EditDefault = false;
  TImageIndex ImageIndex = -1;
};
// The verb of a position without a command.
extern const TMenuVerb EmptyMenuVerb;

// The kinds of a dBase field; shape files store them in one byte. The type
// lives in tavex::text with its values in tavex: the catalogue records have
// a TFieldKind of their own.
namespace text {
enum TFieldKind : uint8_t { fkNumeric = 0, fkDate = 1, fkString = 2, fkBoolean = 3 };
}
using enum text::TFieldKind;

TAVEX_EXCEPTION(EDebugError, Exception);

// The default application title, "TavexSoft Application".
QString& ApplicationTitle();

// Fields are the texts between Sep characters (no quoting).
int32_t DelimitedFieldCount(const QString& S, QChar Sep);
QString GetDelimitedField(const QString& S, int32_t Index, QChar Sep);
// Replaces field Index, adding empty fields up to it; a negative Index
// appends Value to the last field.
void SetDelimitedField(QString& S, int32_t Index, const QString& Value, QChar Sep);
// Cuts S after Count fields or adds empty ones; Count < 1 leaves S alone.
void SetDelimitedFieldCount(QString& S, int32_t Count, QChar Sep);

// Groups "description|mask|..." pairs by description (sorted, case ignored):
// "Shape files (*.shp;*.shx)|*.shp;*.shx". AllMasks joins every mask text with
// ";" and is left untouched when Filter holds no "|".
void GroupDialogFilters(const QString& Filter, QString& Grouped, QString& AllMasks);
// AllCaption|<all masks>|<grouped filter>.
void DialogFilterWithAll(const QString& Filter, const QString& AllCaption, QString& Result);

inline int16_t IfThen(bool Condition, int16_t TrueValue, int16_t FalseValue) {
  return Condition ? TrueValue : FalseValue;
}
inline int32_t IfThen(bool Condition, int32_t TrueValue, int32_t FalseValue) {
  return Condition ? TrueValue : FalseValue;
}
inline QString IfThenWide(bool Condition, const QString& TrueText, const QString& FalseText) {
  return Condition ? TrueText : FalseText;
}

// The object itself: the body of the framework's "it" members.
template <class T>
T* ObjectIt(T* AnObject) {
  return AnObject;
}

// Under a debugger and on request: raises EDebugError. Otherwise writes Msg
// to the execution log at the main level.
void DebugMessage(const QString& Msg, bool RaiseIfDebugging);
// The same with a printf-style format ("%s" takes UTF-8 text).
void DebugMessageFmt(bool RaiseIfDebugging, const char* Fmt, ...) __attribute__((format(printf, 2, 3)));

}  // namespace tavex
