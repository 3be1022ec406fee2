#include <gtest/gtest.h>

#include <QSqlQuery>

#include "reports/special/test_support_special.h"
#include "testing/printers.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

class TransformerPassport : public TSpecialReportTest {};

// A transformer inside a substation: the title names the substation; the
// rows below hold its data, texts as texts.
TEST_F(TransformerPassport, TheDataOfOneTransformer) {
  const QJsonObject s = Run(rkTransformerPassport, 25);
  ASSERT_FALSE(s.isEmpty());
  EXPECT_EQ(Value(s, "A1").toString(), QStringLiteral("Паспорт трансформатора Т-1 на подстанции ПС Центральная"));
  EXPECT_EQ(Value(s, "C4"), QStringLiteral("Т-1"));
  EXPECT_EQ(Value(s, "C8").toString(), QStringLiteral("16"));
  EXPECT_EQ(Value(s, "C10").toString(), QStringLiteral("12345"));
  EXPECT_TRUE(Value(s, "C11").toString().contains(QStringLiteral("90"))) << Value(s, "C11").toString().toStdString();
  EXPECT_TRUE(Value(s, "C12").toString().contains(QStringLiteral("90"))) << "commissioned in 1990";
  EXPECT_EQ(SpecialReportContext().CurrObj->Id(), ID(25));
}

// No commissioning work and no manufacturing date: the date cells stay empty.
TEST_F(TransformerPassport, UnknownDatesStayEmpty) {
  const QJsonObject s = Run(rkTransformerPassport, 43);
  EXPECT_EQ(Value(s, "A1").toString(), QStringLiteral("Паспорт трансформатора Т-2 на подстанции ПС Северная"));
  EXPECT_TRUE(Value(s, "C11").toString().isEmpty());
  EXPECT_TRUE(Value(s, "C12").toString().isEmpty());
}

// A transformer outside any substation: no suffix.
TEST_F(TransformerPassport, OutsideASubstationNoSuffix) {
  EXPECT_EQ(Value(Run(rkTransformerPassport, 93), "A1").toString(), QStringLiteral("Паспорт трансформатора Т-ГЭС"));
}

// A current object of another kind: the user is told, no workbook opens;
// an object list names no transformer: nothing.
TEST_F(TransformerPassport, AnObjectOfAnotherKindOrAListOpensNoWorkbook) {
  FAnswers.Answer(ui::mrOk);
  EXPECT_TRUE(Run(rkTransformerPassport, 10).isEmpty());
  EXPECT_TRUE(FAnswers.LastText().contains(QStringLiteral("силовой трансформатор")));
  EXPECT_TRUE(Run(rkTransformerPassport, 0, QStringLiteral("(%1)").arg(ID(25))).isEmpty());
  EXPECT_EQ(FApp->Workbooks()->Count(), 0);
}

}  // namespace
}  // namespace tavex::reporttest

namespace tavex::reporttest {
namespace {

// The owning organisation of an object: its own owners' or the nearest
// owner's with a list; none without.
TEST_F(TransformerPassport, OwnerOrganisationOnTheServer) {
  for (const auto& [object, owner] : std::vector<std::pair<int, int>>{{25, 501}, {1, 501}, {60, 502}, {93, 0}, {12, 0}}) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT GetOwnerOrgID(%1)").arg(ID(object))) && q.next());
    EXPECT_EQ(q.value(0).toInt(), owner) << object;
  }
}

}  // namespace
}  // namespace tavex::reporttest
