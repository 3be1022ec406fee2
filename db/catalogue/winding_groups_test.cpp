/*
 * Checks the winding group loaders for each transformer kind and for the empty group. One test
 * runs with no data module at all, which shows that ids of 0 and below are answered without a
 * query. The others insert groups over three known schemes and load them back by generated key.
 * Unlike a loader that leaves its record alone on a miss, these must reset it, so the records
 * start out filled.
 */
#include "db/catalogue/winding_groups.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "testing/database_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace winding_groups_test {

// Gives the generated key of an INSERT with RETURNING, and a null value for statements without
// rows.
QVariant Exec(const QString& sql) {
  QSqlQuery q(testing::Database());
  EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  return q.next() ? q.value(0) : QVariant();
}

// Checks all ten fields of the three-winding record, so a field left out of the clearing is
// noticed.
void ExpectEmpty(const Trans3WWindingGroupRecord& r) {
  EXPECT_EQ(r.Id, -1);
  EXPECT_EQ(r.Description, "");
  EXPECT_EQ(r.HVSchemeID, -1);
  EXPECT_EQ(r.HVSchemeDescription, "");
  EXPECT_EQ(r.MVSchemeID, -1);
  EXPECT_EQ(r.MVSchemeDescription, "");
  EXPECT_EQ(r.LVSchemeID, -1);
  EXPECT_EQ(r.LVSchemeDescription, "");
  EXPECT_EQ(r.PhaseShift_HV_MV, -1);
  EXPECT_EQ(r.PhaseShift_HV_LV, -1);
}

// Without a data module, so a query would fail.
TEST(WindingGroupsEmptyTest, NoIdGivesTheEmptyGroupWithoutAQuery) {
  // Fatal on purpose: with a module present, the rest would no longer prove that no query object
  // is made.
  ASSERT_EQ(DBWorkModule, nullptr);
  // Every field starts with something other than its empty value, even the phase shift of 0, which
  // must become -1.
  Trans3WWindingGroupRecord record{5, "Yн/Y/Д-0-11", 1, "звезда", 2, "звезда", 3, "треугольник", 0, 11};
  LoadTrans3WWindingGroupRecord(0, record);
  ExpectEmpty(record);
  // The first load has already emptied the record, so it gets one old text for the negative id to
  // remove.
  record.Description = "прежнее";
  LoadTrans3WWindingGroupRecord(-4, record);
  ExpectEmpty(record);

  TransAutoWindingGroupRecord a{1, "x", 2, "y", 3, "z", 4, 5};
  ClearTransAutoWindingGroupRecord(a);
  EXPECT_EQ(a.HVMVSchemeID, -1);
  EXPECT_EQ(a.HVMVSchemeDescription, "");
  EXPECT_EQ(a.PhaseShift_HV_LV, -1);
}

class WindingGroupsTest : public testing::TDatabaseTest {
 protected:
  // Schemes 1 to 3 are the only ones in the dictionary after this, and the descriptions expected
  // below depend on that.
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
    // The schema's own schemes give way to the ones this test reads.
    Exec("DELETE FROM Справочник_схем_обмоток");
    Exec(
        "INSERT INTO Справочник_схем_обмоток (Код_схемы_обмотки, Описание) VALUES (1, 'звезда с нулём'), (2, "
        "'звезда'), (3, 'треугольник')");
  }
  void SetUp() override {
    FModule.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    ASSERT_TRUE(TryConnectDatabase());
  }
  TDBWorkModule FModule;
};

TEST_F(WindingGroupsTest, GroupsOfEveryKindWithTheirSchemes) {
  // The two windings use different schemes, 2 and 3, so descriptions swapped between the sides
  // would be caught.
  const int g2 = Exec(
                     "INSERT INTO DictTrans2WWindingGroups (Description, HVSchemeID, LVSchemeID, PhaseShift_HV_LV) "
                     "VALUES ('Y/Д-11', 2, 3, 11) RETURNING ID")
                     .toInt();
  Trans2WWindingGroupRecord r2;
  LoadTrans2WWindingGroupRecord(g2, r2);
  EXPECT_EQ(r2.Id, g2);
  EXPECT_EQ(r2.Description, "Y/Д-11");
  EXPECT_EQ(r2.HVSchemeID, 2);
  EXPECT_EQ(r2.HVSchemeDescription, "звезда");
  EXPECT_EQ(r2.LVSchemeID, 3);
  EXPECT_EQ(r2.LVSchemeDescription, "треугольник");
  EXPECT_EQ(r2.PhaseShift_HV_LV, 11);

  // HV and MV share scheme 1, which makes the same dictionary row come through two joins at once.
  // The shifts 0 and 11 differ, so an exchange of the two would show.
  const int g3 = Exec(
                     "INSERT INTO DictTrans3WWindingGroups (Description, HVSchemeID, MVSchemeID, LVSchemeID, "
                     "PhaseShift_HV_MV, PhaseShift_HV_LV) VALUES ('Yн/Yн/Д-0-11', 1, 1, 3, 0, 11) RETURNING ID")
                     .toInt();
  Trans3WWindingGroupRecord r3;
  LoadTrans3WWindingGroupRecord(g3, r3);
  EXPECT_EQ(r3.MVSchemeDescription, "звезда с нулём");
  EXPECT_EQ(r3.LVSchemeDescription, "треугольник");
  EXPECT_EQ(r3.PhaseShift_HV_MV, 0);
  EXPECT_EQ(r3.PhaseShift_HV_LV, 11);

  // Both low-voltage windings name scheme 3 and must each get its description.
  const int gs = Exec(
                     "INSERT INTO DictTransSWWindingGroups (Description, HVSchemeID, LV1SchemeID, LV2SchemeID, "
                     "PhaseShift_HV_LV1, PhaseShift_HV_LV2) VALUES ('Yн/Д-Д-11-11', 1, 3, 3, 11, 11) RETURNING ID")
                     .toInt();
  TransSWWindingGroupRecord rs;
  LoadTransSWWindingGroupRecord(gs, rs);
  EXPECT_EQ(rs.LV1SchemeDescription, "треугольник");
  EXPECT_EQ(rs.LV2SchemeID, 3);
  EXPECT_EQ(rs.PhaseShift_HV_LV2, 11);

  // The combined HVMV winding has one scheme id and one description, while two phase shifts are
  // stored.
  const int ga = Exec(
                     "INSERT INTO DictTransAutoWindingGroups (Description, HVMVSchemeID, LVSchemeID, "
                     "PhaseShift_HV_MV, PhaseShift_HV_LV) VALUES ('Yн авто/Д-0-11', 1, 3, 0, 11) RETURNING ID")
                     .toInt();
  TransAutoWindingGroupRecord ra;
  LoadTransAutoWindingGroupRecord(ga, ra);
  EXPECT_EQ(ra.HVMVSchemeID, 1);
  EXPECT_EQ(ra.HVMVSchemeDescription, "звезда с нулём");
  EXPECT_EQ(ra.LVSchemeDescription, "треугольник");
}

TEST_F(WindingGroupsTest, NullSchemesAndMissingGroups) {
  // Two kinds of gap in one row: HV and MV have no scheme id, and LV names scheme 99, which the
  // dictionary does not have. The group must still be found.
  const int g =
      Exec("INSERT INTO DictTrans3WWindingGroups (Description, LVSchemeID) VALUES ('неполная', 99) RETURNING ID")
          .toInt();
  Trans3WWindingGroupRecord record;
  LoadTrans3WWindingGroupRecord(g, record);
  EXPECT_EQ(record.Id, g);
  EXPECT_EQ(record.HVSchemeID, 0) << "NULL reads as 0, not as the empty group's -1";
  EXPECT_EQ(record.HVSchemeDescription, "");
  EXPECT_EQ(record.MVSchemeID, 0);
  EXPECT_EQ(record.LVSchemeID, 99);
  EXPECT_EQ(record.LVSchemeDescription, "") << "a scheme without a row has no description";
  EXPECT_EQ(record.PhaseShift_HV_MV, 0);

  // The record holds the incomplete group from above, so its text and the id 99 have to be wiped
  // and not kept.
  LoadTrans3WWindingGroupRecord(g + 100, record);
  ExpectEmpty(record);
}

}  // namespace winding_groups_test
}  // namespace tavex
