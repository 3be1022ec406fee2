/*
 * Checks the text helpers against small tables of inputs and expected results, with most effort on
 * the edges: empty texts, indexes outside the fields, and filters without pairs. The last test
 * differs in kind, as it points the process-wide log at a temporary file, writes two messages and
 * reads them back.
 */
#include "core/text/text_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/log/log.h"
#include "platform/system/environment.h"

namespace tavex {
namespace {

TEST(DelimitedFields, CountAndGet) {
  const QChar sep = QLatin1Char(';');
  EXPECT_EQ(DelimitedFieldCount(QString(), sep), 1);
  EXPECT_EQ(DelimitedFieldCount(QStringLiteral(";;"), sep), 3);
  EXPECT_EQ(DelimitedFieldCount(QStringLiteral("a;b;c"), sep), 3);

  // An index past the end or below zero gives the same empty result as a field that exists but is
  // empty, as ";x;" with index 2 shows.
  const struct {
    const char* text;
    int index;
    const char* field;
  } cases[] = {
      {"a;b;c", 0, "a"}, {"a;b;c", 1, "b"}, {"a;b;c", 2, "c"}, {"a;b;c", 3, ""}, {"a;b;c", -1, ""},
      {"abc", 0, "abc"}, {"abc", 1, ""},    {";x;", 1, "x"},   {";x;", 2, ""},  {"", 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetDelimitedField(QString::fromLatin1(c.text), c.index, sep), QString::fromLatin1(c.field))
        << c.text << " " << c.index;
}

TEST(DelimitedFields, SetFieldAndCount) {
  const QChar sep = QLatin1Char(';');
  // Covers three paths: replacing a field inside the text, padding up to a field past the end, and
  // appending to the last field for a negative index. An empty value clears the field but keeps
  // its separator, so "a;b" becomes ";b".
  const struct {
    const char* text;
    int index;
    const char* value;
    const char* result;
  } fields[] = {
      {"a;b", 1, "X", "a;X"}, {"a;b", 3, "X", "a;b;;X"}, {"a;b", 0, "", ";b"}, {"", 0, "X", "X"},
      {"", 2, "X", ";;X"},    {"a;b", -1, "X", "a;bX"},  {"a;bb;c", 1, "Y", "a;Y;c"},
  };
  for (const auto& c : fields) {
    QString s = QString::fromLatin1(c.text);
    SetDelimitedField(s, c.index, QString::fromLatin1(c.value), sep);
    EXPECT_EQ(s, QString::fromLatin1(c.result)) << c.text << " " << c.index;
  }

  // Both directions and the two cases that leave the text alone: a count that already fits, and 0.
  // Growing the empty text to 2 adds one separator, because it already counts as one field.
  const struct {
    const char* text;
    int count;
    const char* result;
  } counts[] = {
      {"a;b;c", 2, "a;b"}, {"a", 3, "a;;"}, {"a;b;c", 3, "a;b;c"}, {"a;b;c", 0, "a;b;c"}, {"a;b;c", 1, "a"},
      {"", 2, ";"},
  };
  for (const auto& c : counts) {
    QString s = QString::fromLatin1(c.text);
    SetDelimitedFieldCount(s, c.count, sep);
    EXPECT_EQ(s, QString::fromLatin1(c.result)) << c.text << " " << c.count;
  }
}

TEST(DialogFilters, GroupedByDescription) {
  QString grouped, all;
  // Only the first description carries its mask in parentheses; the two still merge, and the
  // parentheses are rebuilt from the joined masks.
  GroupDialogFilters(QStringLiteral("Shape files (*.shp)|*.shp|Shape files|*.shx"), grouped, all);
  EXPECT_EQ(grouped, QStringLiteral("Shape files (*.shp;*.shx)|*.shp;*.shx"));
  EXPECT_EQ(all, QStringLiteral("*.shp;*.shx"));

  // Sorted, case ignored, "Bitmaps" renamed.
  GroupDialogFilters(QStringLiteral("Maps|*.map|Bitmaps (*.bmp)|*.bmp|maps|*.gmp|All|*.*"), grouped, all);
  // "maps" joins "Maps" under the spelling met first. "Windows bitmaps" comes last because the
  // renaming happens before the sorting; as "Bitmaps" it would stand before "Maps".
  EXPECT_EQ(grouped, QStringLiteral("All (*.*)|*.*|Maps (*.map;*.gmp)|*.map;*.gmp|Windows bitmaps (*.bmp)|*.bmp"));
  EXPECT_EQ(all, QStringLiteral("*.*;*.map;*.gmp;*.bmp"));

  // No pairs at all: the filter as it is, the masks untouched.
  all = QStringLiteral("kept");
  GroupDialogFilters(QStringLiteral("*.txt"), grouped, all);
  EXPECT_EQ(grouped, QStringLiteral("*.txt"));
  EXPECT_EQ(all, QStringLiteral("kept"));

  QString result;
  DialogFilterWithAll(QStringLiteral("Shape files|*.shp|Tables|*.dbf"), QStringLiteral("Все файлы"), result);
  // The combined masks follow the sorted groups, not the order of the input; here the two agree.
  EXPECT_EQ(result, QStringLiteral("Все файлы|*.shp;*.dbf|Shape files (*.shp)|*.shp|Tables (*.dbf)|*.dbf"));
}

TEST(TextHelpers, SmallOnes) {
  EXPECT_EQ(EmptyMenuVerb.Caption, QString());
  EXPECT_TRUE(EmptyMenuVerb.Visible);
  EXPECT_EQ(EmptyMenuVerb.ImageIndex, -1);
  EXPECT_FALSE(EmptyMenuVerb.Checked || EmptyMenuVerb.Default || EmptyMenuVerb.Disabled || EmptyMenuVerb.RadioItem ||
               EmptyMenuVerb._EditDefault);
  EXPECT_EQ(EmptyMenuVerb.ShortCut, 0);
  EXPECT_EQ(IfThen(true, int32_t{1}, int32_t{2}), 1);
  EXPECT_EQ(IfThenWide(false, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b"));
  int x = 0;
  EXPECT_EQ(ObjectIt(&x), &x);
  EXPECT_EQ(ApplicationTitle(), QStringLiteral("TavexSoft Application"));
}

TEST(TextHelpers, DebugMessageWritesOneLogLine) {
  QTemporaryDir dir(QDir(CacheFolder()).filePath(QStringLiteral("debug-XXXXXX")));
  const QString file = dir.filePath(QStringLiteral("debug.log"));
  // Precision and file name are settings of the whole process, so they are kept here and put back
  // once both messages are written.
  const TLogPrecision savedPrecision = LogPrecision();
  const QString savedName = LogDirectFileName();
  SetLogPrecision(lpMain);
  SetLogDirectFileName(file);
  // Under a debugger the next call would raise EDebugError instead of logging, as it passes true
  // for RaiseIfDebugging.
  ASSERT_FALSE(IsDebuggerPresent());
  EXPECT_NO_THROW(DebugMessage(QStringLiteral("inconsistent undo list"), true));
  DebugMessageFmt(false, "count %d of %s", 3, "items");
  SetLogPrecision(savedPrecision);
  SetLogDirectFileName(savedName);

  QFile log(file);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = log.readAll().split('\n');
  // Makes sure that lines[0] and lines[1] exist. More elements are allowed, since splitting after
  // a final line break yields an empty last one.
  ASSERT_GE(lines.size(), 2);
  // Only the end of the line is compared, so whatever the log writes before the message does not
  // matter; trimmed() removes white space around the line.
  EXPECT_TRUE(lines[0].trimmed().endsWith(": inconsistent undo list")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].trimmed().endsWith(": count 3 of items")) << lines[1].toStdString();
}

}  // namespace
}  // namespace tavex
