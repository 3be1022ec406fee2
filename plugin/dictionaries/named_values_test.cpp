// Named-value texts and dictionary descriptions.
#include "plugin/dictionaries/named_values.h"

#include <gtest/gtest.h>

namespace tavex {
namespace {

TEST(ParseParamPairs, PairsEscapesAndBadlyFormedTexts) {
  const struct {
    const char* Text;
    bool WellFormed;
    QList<QPair<QString, QString>> Pairs;
  } cases[] = {
      {"", true, {}},
      {R"("Description":"Опора")", true, {{"Description", "Опора"}}},
      // Separators outside quotes do not matter.
      {R"( "A" = "1" ; "B""2" )", true, {{"A", "1"}, {"B", "2"}}},
      // "$" makes the next character literal, inside or outside quotes.
      {R"("Name":"say $"hi$"")", true, {{"Name", "say \"hi\""}}},
      {R"("Cost":"5$$")", true, {{"Cost", "5$"}}},
      // An escaped quote opens nothing: ":" is the first quoted text here.
      {R"($"A":"1")", true, {{":", ""}}},
      // An empty name drops its pair and marks the text.
      {R"("":"x","B":"2")", false, {{"B", "2"}}},
      // A name without a value; a quote left open.
      {R"("A":"1","B")", true, {{"A", "1"}, {"B", ""}}},
      {R"("A":"1)", true, {{"A", "1"}}},
      {"no quotes at all", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    ParamPairArray pairs;
    EXPECT_EQ(ParseParamPairs(QString::fromUtf8(c.Text), pairs), c.WellFormed);
    QList<QPair<QString, QString>> got;
    for (const ParamPair& p : pairs) got << qMakePair(p.ParamName, p.ParamValue);
    EXPECT_EQ(got, c.Pairs);
  }
}

TEST(ParseParamPairs, NamesMatchIgnoringCaseAndTheFirstWins) {
  ParamPairArray pairs;
  ParseParamPairs(QStringLiteral(R"("описание":"1","ОПИСАНИЕ":"2")"), pairs);
  const ParamPair* found = FindParamPair(pairs, QStringLiteral("Описание"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->ParamValue, QStringLiteral("1"));
  EXPECT_EQ(FindParamPair(pairs, QStringLiteral("Name")), nullptr);
}

void TwoLists(ParamArray& Required, ParamArray& Optional) {
  Required << Param{QStringLiteral("Description"), QStringLiteral("Описание"), ptString}
           << Param{QStringLiteral("Unom"), QStringLiteral("Uном"), ptFloat};
  Optional << Param{QStringLiteral("Name"), QStringLiteral("Имя"), ptInteger}
           << Param{QStringLiteral("Since"), QStringLiteral("С"), ptDateTime};
}

TEST(DescribeDictParams, DefaultAndOwnLists) {
  ParamArray required, optional;
  DictParamLists(nullptr, QStringLiteral("Описание"), required, optional);
  ASSERT_EQ(required.size(), 1);
  EXPECT_EQ(required[0].ColumnName, QStringLiteral("Описание"));
  EXPECT_EQ(DescribeDictParams(required, optional), QStringLiteral(R"("Description":"String value")"));
  // One optional integer adds a bracketed entry.
  optional << Param{QStringLiteral("Name"), QStringLiteral("Имя"), ptInteger};
  EXPECT_EQ(DescribeDictParams(required, optional),
            QStringLiteral(R"("Description":"String value"[,"Name":"Integer value"])"));

  DictParamLists(&TwoLists, QString(), required, optional);
  EXPECT_EQ(DescribeDictParams(required, optional),
            QStringLiteral(R"("Description":"String value","Unom":"Float value"[,"Name":"Integer value"])"
                           R"([,"Since":"DateTime value"])"));
  EXPECT_EQ(DescribeDictParams({}, {Param{QStringLiteral("B"), QString(), ptBool}}),
            QStringLiteral(R"(["B":"Bool value"])"));
}

}  // namespace
}  // namespace tavex
