#include "core/regex/regex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tavex {
namespace {

TEST(RegExTest, ReplaceAllIsCaselessAndKnowsGroups) {
  EXPECT_EQ(RegExReplaceAll("'", "O'Neil's", "''"), "O''Neil''s");
  EXPECT_EQ(RegExReplaceAll("(^)objects([\\s.()]+)", "Objects o", "$1Объект$2"), "Объект o");
  // Cyrillic letters fold case too.
  EXPECT_EQ(RegExReplaceAll("объект", "ОБЪЕКТ и Объект", "x"), "x и x");
  EXPECT_EQ(RegExReplaceAll("z", "abc", "y"), "abc");
  EXPECT_EQ(RegExReplaceAll("(a)|(b)", "ab", "[$2]"), "[][b]");  // unset group is empty
  EXPECT_EQ(RegExReplaceAll(",", "1,5", "."), "1.5");
  // Output longer than the first guess of the buffer.
  EXPECT_EQ(RegExReplaceAll(".", QString(100, 'a'), "bbb"), QString(300, 'b'));
}

TEST(RegExTest, CaseSensitiveWhenAsked) {
  EXPECT_FALSE(RegExIsMatch("BEGIN", "begin", TRegExCase::Sensitive));
  EXPECT_TRUE(RegExIsMatch("BEGIN", "begin"));
  EXPECT_EQ(RegExFirstGroup("(?<=public\\.)(.+)", "public.\"Объект_код_seq\"", 1, TRegExCase::Sensitive),
            "\"Объект_код_seq\"");
  EXPECT_EQ(RegExFirstMatch("\\d+", "ab 123 45"), "123");
  EXPECT_EQ(RegExFirstMatch("\\d+", "ab"), "");
}

TEST(RegExTest, SplitKeepsEmptyPiecesAndAppends) {
  QStringList list{"keep"};
  RegExSplit("\\.", "3..5.", list);
  EXPECT_EQ(list, (QStringList{"keep", "3", "", "5", ""}));
  QStringList one;
  RegExSplit(";", "no match", one);
  EXPECT_EQ(one, QStringList{"no match"});
  QStringList cyr;
  RegExSplit("и", "аИбив", cyr);
  EXPECT_EQ(cyr, (QStringList{"а", "б", "в"}));
  QStringList empty;  // a pattern that matches the empty text does not loop
  RegExSplit("x*", "ab", empty);
  EXPECT_EQ(empty, (QStringList{"a", "b"}));
}

TEST(RegExTest, BadPatternRaises) {
  EXPECT_THROW(RegExIsMatch("(", "x"), ERegExError);
  EXPECT_EQ(RegExReplaceAll(RegExEscape("a.b(c)"), "a.b(c) axb(c)", "!"), "! axb(c)");
}

TEST(RegExTest, SharedCacheFromManyThreads) {
  std::vector<std::thread> threads;
  std::vector<int> ok(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t, &ok] {
      for (int i = 0; i < 200; ++i)
        if (RegExReplaceAll(QString("n%1").arg(i % 7), QString("n%1n%1").arg(i % 7), "x") == "xx") ++ok[t];
    });
  for (auto& th : threads) th.join();
  for (int v : ok) EXPECT_EQ(v, 200);
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

TEST(RegExTest, APatternObjectGivesGroupsAndTheirSpansInCharacters) {
  const TRegExPattern p(QStringLiteral("(пос)[.,\\s]+(.*?)(?=[,]|$)(x)?"));
  TRegExMatch m;
  ASSERT_TRUE(p.Match(QStringLiteral("Ёж, ПОС. Заречный, ул"), m));
  EXPECT_EQ(m.Groups, (QStringList{"ПОС. Заречный", "ПОС", "Заречный", QString()}));
  EXPECT_EQ(m.Starts, (QList<qsizetype>{4, 4, 9, -1}));
  EXPECT_EQ(m.Ends[0], 17);
  EXPECT_TRUE(m.Group(3).isNull());
  EXPECT_FALSE(p.Match(QStringLiteral("Ёж, ПОС. Заречный"), m, 5));
  EXPECT_THROW(TRegExPattern(QStringLiteral("(")), ERegExError);
}

}  // namespace
}  // namespace tavex
