/*
 * Checks which strings pass as SQL names on three server kinds, the message raised for a bad one,
 * and the limits a dataset filter keeps on nesting and number of terms. The name cases run from
 * one table with an expected answer per server.
 */
#include "platform/data/sql_names.h"

#include <gtest/gtest.h>

#include "platform/data/dataset.h"

namespace tavex {
namespace {

TEST(SQLNamesTest, NamesAndWhatIsNotAName) {
  struct TCase {
    const char* Name;
    bool PostgreSQL;
    bool MSSQLServer;
  };
  const TCase cases[] = {
      {"Работа", true, true},
      {"Код_работы", true, true},
      {"public.Objects", true, true},
      {"db.dbo.T", true, true},
      {"_x1$#", true, true},
      {"#tmp_table", true, true},
      {"\"Имя с пробелом\"", true, true},
      {"dbo.\"T\"", true, true},
      {"[Имя с пробелом]", false, true},
      {"", false, false},
      {"1abc", false, false},
      {"a b", false, false},
      {"T;", false, false},
      {"T; DROP TABLE T", false, false},
      {"T'", false, false},
      {"O'Neil", false, false},
      {"T--", false, false},
      {"T/*", false, false},
      {"a.", false, false},
      {".a", false, false},
      {"a..b", false, false},
      {"a.b.c.d", false, false},
      {"\"a\"\"b\"", false, false},   // a doubled quote would close and reopen
      {"\"\"", false, false},
      {"\"open", false, false},
      {"\"a\"b", false, false},
      {"[a]]b]", false, false},
      {"\"tab\there\"", false, false},
      {"T\n", false, false},
  };
  for (const TCase& c : cases) {
    const QString name = QString::fromUtf8(c.Name);
    EXPECT_EQ(IsSQLName(name, TServerKind::PostgreSQL), c.PostgreSQL) << c.Name;
    // Oracle shares PostgreSQL's expectations because brackets are refused on both.
    EXPECT_EQ(IsSQLName(name, TServerKind::Oracle), c.PostgreSQL) << c.Name;
    EXPECT_EQ(IsSQLName(name, TServerKind::MSSQLServer), c.MSSQLServer) << c.Name;
  }
  // One character past the 128 allowed in a part.
  EXPECT_EQ(IsSQLName(QString(129, QChar('a')), TServerKind::PostgreSQL), false);
  try {
    CheckSQLName("T; DROP TABLE T", TServerKind::PostgreSQL, "таблицы");
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Недопустимое имя таблицы: 'T; DROP TABLE T'");
  }
}

TEST(DataSetFilterTest, NestingAndLengthAreBounded) {
  TADOTable t;
  // Exactly 64 levels must still be accepted; the far deeper filter below must end in an ordinary
  // exception that names the limit.
  t.SetFilter(QString(64, '(') + "a = 1" + QString(64, ')'));
  try {
    t.SetFilter(QString(100000, '(') + "a = 1" + QString(100000, ')'));
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("глубже 64")) << e.what();
  }
  QStringList terms;
  for (int i = 0; i < 1000; ++i) terms << QString("a = %1").arg(i);
  // A thousand terms pass, and the one added next makes 1001, which is refused.
  t.SetFilter(terms.join(" OR "));
  terms << "b = 2";
  // Joined with AND where the accepted filter used OR, so the last check can tell which of the two
  // is in place.
  EXPECT_THROW(t.SetFilter(terms.join(" AND ")), EDatabaseError);
  // A refused filter leaves the one before it in place.
  EXPECT_TRUE(t.Filter().startsWith("a = 0 OR a = 1"));
}

}  // namespace
}  // namespace tavex
