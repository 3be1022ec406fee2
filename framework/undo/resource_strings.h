#pragma once
// Strings of the module's string table referred to by record: a caption
// kept as such a reference is loaded each time it is read, so a table
// replaced at run time (another language) shows in every caption at once.

#include <QString>

namespace tavex {

struct TResStringRec {
  const char* Identifier;   // the name of the string in the table
  const char* DefaultText;  // UTF-8, the text built into the module
};
using PResStringRec = const TResStringRec*;

// The table's text for the record: the replacement set for it, else its
// built-in text; empty for nil.
QString LoadResString(PResStringRec ResString);
// Replaces the text of one string of the table; ResetResString restores
// the built-in text.
void SetResString(PResStringRec ResString, const QString& Text);
void ResetResString(PResStringRec ResString);

}  // namespace tavex
