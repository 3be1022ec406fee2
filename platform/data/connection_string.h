#pragma once
// ADO connection strings: "Key=Value" items separated by ";". A value that
// holds ";", a quotation mark or surrounding blanks is written between
// double quotation marks with every inner one doubled, and parsing reverses
// exactly that, so any text survives a build and a parse.

#include <QList>
#include <QPair>
#include <QString>

namespace tavex {

struct TConnectionStringItem {
  QString Key;    // as written, blanks around it removed
  QString Value;  // unquoted
  // Where the value's text (with its quotes) stands in the string parsed.
  qsizetype ValueStart = 0;
  qsizetype ValueLength = 0;
};

// The items in order; empty items are skipped. Keys keep their spelling.
// A quoted value runs to its closing mark (a doubled mark inside stands for
// one); text after the closing mark up to ";" is read as older builders wrote
// it: the raw text with one quotation mark stripped at either end.
QList<TConnectionStringItem> ParseADOConnectionString(const QString& Text);

// The value of Key (compared without regard to case); the last one wins, as
// with the provider. Empty when the key is absent.
QString ADOConnectionStringValue(const QString& Text, const QString& Key);
bool ADOConnectionStringHasKey(const QString& Text, const QString& Key);

// Value as it must be written after "Key=": unchanged when it needs no
// quotes (and Always is false), else between double quotation marks.
QString QuoteADOValue(const QString& Value, bool Always = false);

// "Key=Value" items joined with ";", each value quoted where needed.
QString BuildADOConnectionString(const QList<QPair<QString, QString>>& Items);

// Text with the value of every password item ("Password", "Pwd", also
// inside a quoted "Extended Properties") replaced by Mask ("***" for the
// log; the set-up dialog shows eight asterisks).
QString MaskConnectionStringPassword(const QString& Text, const QString& Mask = QStringLiteral("***"));

// Text without its password items (also inside a nested string such as
// "Extended Properties"), the rest rebuilt item by item; for what is kept
// where others may read it, such as a project file.
QString RemoveConnectionStringPassword(const QString& Text);

// The attributes of an ODBC connection string: "key=value" separated by
// ";", a value between braces running to its closing brace ("}}" inside
// stands for one); a word without "=" is a key with no value.
QList<QPair<QString, QString>> ParseOdbcAttributes(const QString& Text);
// An ODBC key the way drivers compare them: no case, blanks or underscores.
QString OdbcKey(const QString& Key);

}  // namespace tavex
