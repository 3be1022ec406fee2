/*
 * Compares conditions and titles with their exact text, then runs the server functions that the
 * conditions name against a small object tree in a database. The text tests need no connection,
 * but they depend on the assigned SQL dialect, which outlives a single test. A test that compares
 * condition text therefore assigns its dialect first, and the one that goes through several
 * dialects ends by setting PostgreSQL again.
 */
#include "reports/standard/scope/report_scope.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "db/dialect/dialect.h"
#include "db/schema/schema.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

TEST(ReportScope, IdListsAreNumbersOrRefused) {
  EXPECT_EQ(ParseIdList(QStringLiteral("1,2, 30")), (QList<int32_t>{1, 2, 30}));
  EXPECT_EQ(ParseIdList(QStringLiteral("(5,7)")), (QList<int32_t>{5, 7}));
  EXPECT_TRUE(ParseIdList(QStringLiteral("  ")).isEmpty());
  // The cases fail for different reasons: characters that are not digits, an empty part, a value
  // that fits 64 bits but not 32, and digits that are not ASCII.
  for (const char* bad : {"1,2) OR (1=1", "1;DROP TABLE Объект", "1,,2", "-1", "1e3", "99999999999", "١٢"})
    EXPECT_THROW(ParseIdList(QString::fromUtf8(bad)), EReportScopeError) << bad;
  EXPECT_EQ(IdListText({3, 4}), QStringLiteral("3,4"));
  EXPECT_EQ(ObjectListText({3, 4}), QStringLiteral("(3,4)"));
}

TEST(ReportScope, ConditionsAndTitles) {
  // The expected texts below have no schema prefix and use TRUE, which is this dialect's form.
  AssignSQLDialect(kPostgreSQL);
  TReportScope s;
  EXPECT_TRUE(ScopeCondition(s, QStringLiteral("Код_линии")).isEmpty());
  s.Objects = {5, 6};
  EXPECT_EQ(ScopeCondition(s, QStringLiteral("Код_линии")),
            QStringLiteral("WHERE Код_линии in (5,6) OR \r  EXISTS(SELECT 1 FROM Объект WHERE Объект.Код_объекта in "
                           "(5,6)\r  AND BelongsToObj(Код_линии, Объект.Код_объекта) = TRUE)"));
  EXPECT_TRUE(ScopeCondition(s, QStringLiteral("К"), false).startsWith(QStringLiteral("WHERE EXISTS(")));
  // The reset matters: a remaining object list would override the net, owners and users set next.
  s = {};
  s.UseNet = true;
  s.NetID = 9;
  s.NetName = QStringLiteral("Сеть");
  s.UseOwners = true;
  s.OwnerIDs = {1, 2};
  s.OwnersText = QStringLiteral("РЭС");
  s.UseUsers = true;
  s.UserIDs = {4};
  s.UsersText = QStringLiteral("ПО");
  // The net's id is passed as a number, while each id list is passed as one quoted text argument.
  EXPECT_EQ(ScopeCondition(s, QStringLiteral("Код_линии")),
            QStringLiteral("WHERE BelongsToObj(Код_линии, 9) = TRUE\rAND HasInOwners(Код_линии, '1,2') = TRUE\r"
                           "AND HasInUsers(Код_линии, '4') = TRUE\r"));
  const QString base = QStringLiteral("Сводный отчет по линиям"), net = QStringLiteral("Сводный отчет по линиям в сети ");
  EXPECT_EQ(ScopeTitle(s, base, net),
            QStringLiteral("Сводный отчет по линиям в сети \"Сеть\", принадлежащим \"РЭС\" и обслуживаемым \"ПО\""));
  // NetName and NetID stay filled from here on; clearing the flag alone must remove the net from
  // the title.
  s.UseNet = false;
  EXPECT_EQ(ScopeTitle(s, base, net),
            QStringLiteral("Сводный отчет по линиям, принадлежащим \"РЭС\" и обслуживаемым \"ПО\""));
  s.UseOwners = false;
  EXPECT_EQ(ScopeTitle(s, base, net), QStringLiteral("Сводный отчет по линиям, обслуживаемым \"ПО\""));
  s.UseUsers = false;
  EXPECT_EQ(ScopeTitle(s, base, net), base);
  // Net and users without owners: the suffix follows the closing quote of the net's name, and
  // users take the comma form instead of "и".
  s.UseNet = true;
  s.UseUsers = true;
  EXPECT_EQ(ScopeTitle(s, base, net, QStringLiteral(" и ее подсетям")),
            QStringLiteral("Сводный отчет по линиям в сети \"Сеть\" и ее подсетям, обслуживаемым \"ПО\""));
  s = {};
  s.SubstationID = 12;
  // Unlike the pieces of a dialog scope, this condition does not end in "\r".
  EXPECT_EQ(ScopeCondition(s, QStringLiteral("Код_объекта")), QStringLiteral("WHERE GetObjectSubstationID(Код_объекта) = 12"));
}

// The other servers' dialects: the schema prefix and the true literal.
TEST(ReportScope, ConditionsInEveryDialect) {
  // Two pieces are enough to show that the prefix and the true literal are repeated in each piece
  // and not just in the first.
  TReportScope s;
  s.UseNet = true;
  s.NetID = 3;
  s.UseOwners = true;
  s.OwnerIDs = {7};
  const struct {
    const QString& Server;
    const char* Text;
  } cases[] = {
      {kMSSQLServer, "WHERE dbo.BelongsToObj(К, 3) = 1\rAND dbo.HasInOwners(К, '7') = 1\r"},
      {kOracle, "WHERE BelongsToObj(К, 3) = 1\rAND HasInOwners(К, '7') = 1\r"},
      {kPostgreSQL, "WHERE BelongsToObj(К, 3) = TRUE\rAND HasInOwners(К, '7') = TRUE\r"},
  };
  for (const auto& c : cases) {
    AssignSQLDialect(c.Server);
    EXPECT_EQ(ScopeCondition(s, QStringLiteral("К")), QString::fromUtf8(c.Text)) << c.Server.toStdString();
  }
  // Later tests in the same process would otherwise run with whichever dialect came last.
  AssignSQLDialect(kPostgreSQL);
}

// The server functions the scope conditions call.
TEST(ReportScopeFunctions, OwnersUsersAndSubstationsOnTheServer) {
  QSqlDatabase db = testing::SchemaDatabase();
  QSqlQuery q(db);
  // ASSERT leaves only the lambda, so after a failed statement the test goes on and the later
  // checks fail as well.
  auto exec = [&](const QString& sql) { ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString(); };
  exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) VALUES "
                      "(1, 1000, NULL, 'Сеть'), (2, 11, 1, 'ПС'), (3, 61, 2, 'Т-1'), (4, 8, 1, 'Линия')"));
  // The parties the lists name (their keys are foreign keys).
  exec(QStringLiteral("INSERT INTO LegalEntities (LegalEntityID, IsIndividual) VALUES (5, false), (10, false), "
                      "(20, false), (30, false), (40, false) ON CONFLICT DO NOTHING"));
  // Owners are set on the net and the line, users on the substation only. Object 3 has neither, so
  // whatever it reports comes from above: owner 10 from two levels up, user 30 from one.
  exec(QStringLiteral("INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID) VALUES (1, 10), (4, 20)"));
  exec(QStringLiteral("INSERT INTO PowerObjectUsers (PowerObjectID, LegalEntityID) VALUES (2, 30)"));
  auto value = [&](const QString& sql) {
    // EXPECT is used because ASSERT cannot stand in a lambda that returns a value. If no row comes
    // back, the result is an invalid QVariant.
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT ") + sql)) << q.lastError().text().toStdString();
    return q.next() ? q.value(0) : QVariant();
  };
  EXPECT_TRUE(value(QStringLiteral("HasInOwners(3, '10')")).toBool()) << "inherited from the net";
  EXPECT_TRUE(value(QStringLiteral("HasInOwners(3, '5, 10')")).toBool());
  EXPECT_FALSE(value(QStringLiteral("HasInOwners(4, '10')")).toBool()) << "the line's own list applies";
  EXPECT_TRUE(value(QStringLiteral("HasInOwners(4, '20')")).toBool());
  // An empty list matches nobody, even though object 3 does inherit an owner.
  EXPECT_FALSE(value(QStringLiteral("HasInOwners(3, '')")).toBool());
  EXPECT_TRUE(value(QStringLiteral("HasInUsers(3, '30')")).toBool());
  // The line is not inside substation 2, and neither it nor the net has users.
  EXPECT_FALSE(value(QStringLiteral("HasInUsers(4, '30')")).toBool());
  EXPECT_EQ(value(QStringLiteral("GetObjectSubstationID(3)")).toInt(), 2);
  // The line hangs directly from the net. NULL equals no id, so a substation condition leaves such
  // an object out.
  EXPECT_TRUE(value(QStringLiteral("GetObjectSubstationID(4)")).isNull());
  // The function itself must raise an error here, so the statement fails instead of returning
  // false.
  EXPECT_FALSE(q.exec(QStringLiteral("SELECT HasInOwners(3, '1) OR (1=1')"))) << "a list carries numbers only";
}

}  // namespace
}  // namespace tavex
