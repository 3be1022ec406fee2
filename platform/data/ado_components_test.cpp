/*
 * Checks the SQL text builders against exact strings, and the connection, stored procedure and
 * dataset classes against a live PostgreSQL database. The text tests need no server and compare
 * whole statements, so a changed blank or column order fails them. The fixture seeds a small table
 * and a function once, through the test database's own session. Each test then reads those rows
 * back through a connection of its own, and the expected counts rest on the three seeded rows.
 */
#include "platform/data/ado_components.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "testing/pg_fixture.h"

namespace tavex {
namespace {

TEST(AdoComponentTexts, MSSQLServerListsAndCalls) {
  EXPECT_EQ(TableListSQL(TServerKind::MSSQLServer, false),
            "SELECT TABLE_SCHEMA, TABLE_NAME FROM INFORMATION_SCHEMA.TABLES "
            "WHERE TABLE_TYPE IN ('BASE TABLE', 'VIEW') ORDER BY TABLE_SCHEMA, TABLE_NAME");
  EXPECT_EQ(TableListSQL(TServerKind::MSSQLServer, true),
            "SELECT SCHEMA_NAME(schema_id) AS TABLE_SCHEMA, name AS TABLE_NAME FROM sys.all_objects "
            "WHERE type IN ('U', 'V', 'S') ORDER BY 1, 2");
  EXPECT_EQ(ProcedureListSQL(TServerKind::MSSQLServer),
            "SELECT ROUTINE_SCHEMA, ROUTINE_NAME FROM INFORMATION_SCHEMA.ROUTINES "
            "WHERE ROUTINE_TYPE = 'PROCEDURE' ORDER BY ROUTINE_SCHEMA, ROUTINE_NAME");
  // The group number ";1" is dropped. The procedure's side gets one @ whether the caller wrote it
  // or not, and the placeholder gets none: "@From" gives "@From = :From", "To" gives "@To = :To".
  EXPECT_EQ(StoredProcCallSQL(TServerKind::MSSQLServer, "dbo.GetAll;1", {"@From", "To"}),
            "EXEC dbo.GetAll @From = :From, @To = :To");
  EXPECT_EQ(StoredProcCallSQL(TServerKind::MSSQLServer, "[My Proc]", {}), "EXEC [My Proc]");
  // Arguments go by position here, so the order of the list decides which one each value fills.
  EXPECT_EQ(StoredProcCallSQL(TServerKind::PostgreSQL, "f", {"a", "b"}), "SELECT * FROM f(:a, :b)");
  // One row per index, its key columns joined in key order: code and a descending weight read
  // "code;weight DESC". Heaps have no index name and are left out, as are included columns.
  EXPECT_EQ(IndexListSQL(TServerKind::MSSQLServer),
            "SELECT i.name, STRING_AGG(c.name + CASE WHEN ic.is_descending_key = 1 THEN ' DESC' ELSE '' END, ';') "
            "WITHIN GROUP (ORDER BY ic.key_ordinal) FROM sys.indexes i "
            "JOIN sys.index_columns ic ON ic.object_id = i.object_id AND ic.index_id = i.index_id "
            "JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id "
            "WHERE i.object_id = OBJECT_ID(?) AND ic.is_included_column = 0 AND i.name IS NOT NULL "
            "GROUP BY i.name ORDER BY i.name");
}

// A name becomes part of the statement text and cannot be bound as a value, so it has to be
// refused before any statement is built.
TEST(AdoComponentTexts, NamesThatAreNotNamesAreRefused) {
  EXPECT_THROW(StoredProcCallSQL(TServerKind::MSSQLServer, "p DROP TABLE t", {}), EDatabaseError);
  EXPECT_THROW(StoredProcCallSQL(TServerKind::PostgreSQL, "f", {"a); DROP TABLE t; --"}), EDatabaseError);
  // The number goes only where a name stands before it: ";1" stays whole.
  const struct {
    const char* In;
    const char* Out;
  } cases[] = {{"P;1", "P"}, {"P", "P"}, {";1", ";1"}, {"dbo.P;12", "dbo.P"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(ProcedureNameWithoutGroup(c.In), QString(c.Out)) << c.In;
}

class AdoComponents : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlQuery q(tavex::testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE IF NOT EXISTS parts (id serial PRIMARY KEY, code varchar(10), weight integer)"));
    // The table may be left from an earlier run, which IF NOT EXISTS keeps. The serial ids go on
    // counting after the DELETE, so tests should not expect fixed ids.
    ASSERT_TRUE(q.exec("DELETE FROM parts"));
    ASSERT_TRUE(q.exec("INSERT INTO parts (code, weight) VALUES ('a', 1), ('b', 2), ('c', 3)"));
    ASSERT_TRUE(q.exec("CREATE OR REPLACE FUNCTION heavy_parts(w integer) RETURNS SETOF parts LANGUAGE sql AS "
                       "'SELECT * FROM parts WHERE weight >= w ORDER BY id'"));
  }
  void SetUp() override {
    FConnection.SetLoginPrompt(false);
    FConnection.SetConnectionString(tavex::testing::AdoConnectionString());
    FConnection.Open();
  }
  TADOConnection FConnection;
};

TEST_F(AdoComponents, ListsAndProcedures) {
  QStringList tables, all, procs;
  GetTableNames(FConnection, tables, false);
  GetTableNames(FConnection, all, true);
  GetProcedureNames(FConnection, procs);
  EXPECT_TRUE(tables.contains("parts"));
  EXPECT_FALSE(tables.contains("pg_catalog.pg_class"));
  EXPECT_TRUE(all.contains("pg_catalog.pg_class"));
  EXPECT_TRUE(procs.contains("heavy_parts"));

  TADOStoredProc proc;
  proc.SetConnection(&FConnection);
  proc.SetProcedureName("heavy_parts");
  // With w = 2 the function returns the rows weighing 2 and 3.
  proc.Parameters().CreateParameter("w", ftInteger, pdInput, 0, 2);
  proc.Open();
  EXPECT_EQ(proc.RecordCount(), 2);

  TADODataSet command;
  command.SetConnection(&FConnection);
  command.SetCommandType(cmdText);
  command.SetCommandText("SELECT code FROM parts WHERE weight = :W");
  // The list is built from the text alone, before any open; the lookup below depends on it.
  ASSERT_EQ(command.Parameters().Count(), 1);
  command.Parameters().ParamByName("W").SetValue(3);
  command.Open();
  EXPECT_EQ(command.FieldByName("code").AsString(), "c");
  command.Close();
  command.SetCommandType(cmdTable);
  command.SetCommandText("parts");
  command.Open();
  EXPECT_TRUE(command.CanModify());
  EXPECT_EQ(command.RecordCount(), 3);
}

}  // namespace
}  // namespace tavex
