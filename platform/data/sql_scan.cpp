#include "platform/data/sql_scan.h"

namespace tavex {

void ScanSQLCode(const QString& SQL, const std::function<qsizetype(qsizetype)>& Code) {
  const qsizetype n = SQL.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = SQL[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // A doubled mark inside stands for one; the literal ends at the first single one.
      qsizetype j = i + 1;
      while (j < n) {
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
      const qsizetype end = SQL.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 2;
      continue;
    }
    if (c == QLatin1Char('$') && (i == 0 || !(SQL[i - 1].isLetterOrNumber() || SQL[i - 1] == QLatin1Char('_')))) {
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
    i += used > 0 ? used : 1;
  }
}

}  // namespace tavex
