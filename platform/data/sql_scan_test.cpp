#include "platform/data/sql_scan.h"

#include <gtest/gtest.h>

namespace tavex {
namespace {

// The characters the scanner hands over as code, in order.
QString CodeOf(const QString& SQL) {
  QString code;
  ScanSQLCode(SQL, [&](qsizetype i) -> qsizetype {
    code += SQL[i];
    return 0;
  });
  return code;
}

TEST(ScanSQLCode, SkipsWhatTheServerReadsAsLiteralsNamesAndComments) {
  const struct {
    const char* sql;
    const char* code;
  } cases[] = {
      {"a 'b;c' d", "a  d"},
      {"a 'it''s;' d", "a  d"},
      {"a \"x\"\"y;\" d", "a  d"},
      {"a -- b;\nc", "a \nc"},
      {"a /* b; */ c", "a  c"},
      // Block comments nest.
      {"a /* b /* c */ ; */ d", "a  d"},
      {"a $$b;$$ c", "a  c"},
      {"a $t$ b; $$ ; $t$ c", "a  c"},
      // E'' strings take backslash escapes; elsewhere a backslash is a character.
      {"SELECT E'\\''; x", "SELECT E; x"},
      {"SELECT e'\\\\'; x", "SELECT e; x"},
      {"SELECT E'a''b'; x", "SELECT E; x"},
      {"SELECT '\\'; x", "SELECT ; x"},
      {"SELECT somE'\\'; x", "SELECT somE; x"},
      // "$" inside a name is part of it; a dollar quote starts only a token.
      {"SELECT 1 AS a$$b$; x", "SELECT 1 AS a$$b$; x"},
      {"SELECT a$b$; x", "SELECT a$b$; x"},
      {"SELECT x1$q$; y", "SELECT x1$q$; y"},
      {"SELECT $1; x", "SELECT $1; x"},
      {"SELECT \"a\"$q$;$q$ x", "SELECT  x"},
      {"SELECT $a$x$a$$b$;$b$ y", "SELECT  y"},
      {"SELECT Имя$$b$; x", "SELECT Имя$$b$; x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CodeOf(QString::fromUtf8(c.sql)), QString::fromUtf8(c.code)) << c.sql;
}

// A consumer that takes whole words still keeps the scanner's idea of where
// a name ends.
TEST(ScanSQLCode, WordsConsumedByTheCallerStillEndNames) {
  const QString sql = QStringLiteral("SELECT a$$b$; E'\\''; $q$;$q$ z");
  QStringList words;
  ScanSQLCode(sql, [&](qsizetype i) -> qsizetype {
    if (!sql[i].isLetter()) return 0;
    qsizetype j = i;
    while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'$' || sql[j] == u'_')) ++j;
    words << sql.mid(i, j - i);
    return j - i;
  });
  EXPECT_EQ(words, (QStringList{"SELECT", "a$$b$", "E", "z"}));
}

}  // namespace
}  // namespace tavex
