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

inline void LoadSchema(QSqlDatabase& Db) { CreateDatabaseSchema(Db); }

inline QSqlDatabase SchemaDatabase() { return TemplatedDatabase(QStringLiteral("schema"), LoadSchema); }

// The template itself, a database made new by the schema loader as the
// system's role, for a test that needs such a database under a name of its
// own: CREATE DATABASE name TEMPLATE <it> OWNER <the system's role>.
inline QString SchemaTemplate() { return TemplateDatabase(QStringLiteral("schema"), LoadSchema); }

}  // namespace tavex::testing
