#include "platform/data/sql_scan.h"

namespace tavex {
namespace {

// PostgreSQL's identifier characters: any character beyond ASCII counts, and
// "$" continues a name ("a$$b$" is one identifier, not a dollar quote).
bool IdentStart(QChar c) {
  const char16_t u = c.unicode();
  return u >= 128 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}
bool IdentContinue(QChar c) { return IdentStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == u'$'; }

}  // namespace

void ScanSQLCode(const QString& SQL, const std::function<qsizetype(qsizetype)>& Code) {
  const qsizetype n = SQL.size();
  // The identifier (or keyword) the code last ran through: [wordStart, wordEnd).
  qsizetype wordStart = -1, wordEnd = -1;
  auto note = [&](qsizetype k) {
    if (k == wordEnd && IdentContinue(SQL[k])) {
      wordEnd = k + 1;
    } else if (IdentStart(SQL[k])) {
      wordStart = k;
      wordEnd = k + 1;
    }
  };
  qsizetype i = 0;
  while (i < n) {
    const QChar c = SQL[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // E'...' (the E a word of its own) takes backslash escapes: \' and \\
      // stand inside it. Elsewhere a doubled mark stands for one; the literal
      // ends at the first single one.
      const bool escapes = c == QLatin1Char('\'') && i == wordEnd && wordStart == i - 1 &&
                           (SQL[i - 1] == QLatin1Char('E') || SQL[i - 1] == QLatin1Char('e'));
      qsizetype j = i + 1;
      while (j < n) {
        if (escapes && SQL[j] == QLatin1Char('\\')) {
          j += 2;
          continue;
        }
        if (SQL[j] == c) {
          if (j + 1 < n && SQL[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      i = j + 1;
      continue;
    }
    if (c == QLatin1Char('-') && i + 1 < n && SQL[i + 1] == QLatin1Char('-')) {
      while (i < n && SQL[i] != QLatin1Char('\n')) ++i;
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && SQL[i + 1] == QLatin1Char('*')) {
      // Block comments nest, as the server reads them.
      int depth = 1;
      i += 2;
      while (i < n && depth > 0) {
        if (SQL[i] == QLatin1Char('/') && i + 1 < n && SQL[i + 1] == QLatin1Char('*')) {
          ++depth;
          i += 2;
        } else if (SQL[i] == QLatin1Char('*') && i + 1 < n && SQL[i + 1] == QLatin1Char('/')) {
          --depth;
          i += 2;
        } else {
          ++i;
        }
      }
      continue;
    }
    if (c == QLatin1Char('$') && i != wordEnd) {
      // $tag$ ... $tag$ (a tag does not start with a digit).
      qsizetype j = i + 1;
      while (j < n && (SQL[j].isLetter() || SQL[j] == QLatin1Char('_') || (j > i + 1 && SQL[j].isDigit()))) ++j;
      if (j < n && SQL[j] == QLatin1Char('$')) {
        const QString tag = SQL.mid(i, j - i + 1);
        const qsizetype end = SQL.indexOf(tag, j + 1);
        i = end < 0 ? n : end + tag.size();
        continue;
      }
    }
    const qsizetype used = Code(i);
    const qsizetype next = i + (used > 0 ? used : 1);
    for (; i < next && i < n; ++i) note(i);
  }
}

}  // namespace tavex
