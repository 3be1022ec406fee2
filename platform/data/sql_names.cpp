/*
 * Decides whether a string can stand in SQL text as a name, scanning it once from left to right,
 * part by part. Each pass finds where a quoted or plain part ends, then demands either the end of
 * the string or a dot.
 */
#include "platform/data/sql_names.h"

#include "platform/data/errors.h"

namespace tavex {
namespace {

constexpr qsizetype kMaxPartLength = 128;

bool IsPlainPart(QStringView part) {
  if (part.isEmpty() || part.size() > kMaxPartLength) return false;
  qsizetype i = 0;
  // The "#" counts towards the length limit but cannot stand alone: a letter or "_" must follow
  // it.
  if (part[0] == QLatin1Char('#')) ++i;  // a temporary table of MS SQL Server
  if (i >= part.size() || !(part[i].isLetter() || part[i] == QLatin1Char('_'))) return false;
  for (++i; i < part.size(); ++i) {
    const QChar c = part[i];
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#'))) return false;
  }
  return true;
}

bool BracketsAllowed(TServerKind kind) { return kind == TServerKind::MSSQLServer || kind == TServerKind::Unknown; }

}  // namespace

bool IsSQLName(const QString& Name, TServerKind Kind) {
  int parts = 0;
  qsizetype i = 0;
  while (true) {
    if (i >= Name.size()) return false;  // empty name or empty part after a dot
    const QChar open = Name[i];
    qsizetype end;  // one past the part
    if (open == QLatin1Char('"') || (open == QLatin1Char('[') && BracketsAllowed(Kind))) {
      const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
      const qsizetype closing = Name.indexOf(close, i + 1);
      // The limit applies to the text between the quotes, so a quoted part may take 130 characters
      // in all.
      if (closing < 0 || closing == i + 1 || closing - i - 1 > kMaxPartLength) return false;
      for (qsizetype j = i + 1; j < closing; ++j)
        if (Name[j].unicode() < 0x20 || Name[j].unicode() == 0x7f) return false;
      end = closing + 1;
    } else {
      end = Name.indexOf(QLatin1Char('.'), i);
      if (end < 0) end = Name.size();
      if (!IsPlainPart(QStringView(Name).mid(i, end - i))) return false;
    }
    if (++parts > 3) return false;
    if (end == Name.size()) return true;
    // This rejects a doubled quote: in "a""b" the part ends at the second quote and another quote
    // follows, not a dot.
    if (Name[end] != QLatin1Char('.')) return false;
    i = end + 1;
  }
}

const QString& CheckSQLName(const QString& Name, TServerKind Kind, const QString& What) {
  if (!IsSQLName(Name, Kind)) throw EDatabaseError(QStringLiteral("Недопустимое имя %1: '%2'").arg(What, Name));
  return Name;
}

}  // namespace tavex
