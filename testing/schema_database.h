#pragma once
// The running test suite's database with the system's schema, copied from a
// template database that the first suite of the test process fills through
// the program's own schema loader: loading the schema takes seconds, a copy
// a fraction of that.
//
//   QSqlDatabase db = tavex::testing::SchemaDatabase();

#include "db/schema/schema.h"
#include "testing/pg_fixture.h"

namespace tavex::testing {

inline QSqlDatabase SchemaDatabase() {
  return TemplatedDatabase(QStringLiteral("schema"), [](QSqlDatabase& db) { CreateDatabaseSchema(db); });
}

}  // namespace tavex::testing
