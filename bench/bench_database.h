#pragma once
// The benchmarks' database: the suite database of the project's own
// PostgreSQL cluster (the tests' fixture) with the schema, made once, and a
// statement run on it that throws with the server's error.

#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

#include "db/schema/schema.h"
#include "testing/pg_fixture.h"

namespace tavex::bench {

inline QSqlDatabase SchemaDatabase() {
  static const bool created = [] {
    QSqlDatabase d = tavex::testing::Database();
    tavex::CreateDatabaseSchema(d);
    return true;
  }();
  (void)created;
  return tavex::testing::Database();
}

inline void RunSql(const QString& Sql) {
  QSqlQuery q(SchemaDatabase());
  if (!q.exec(Sql)) throw std::runtime_error((Sql + ": " + q.lastError().text()).toStdString());
}

// Runs the registered benchmarks with the command line; false when it had
// arguments that are no benchmark's.
inline bool RunBenchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return true;
}

}  // namespace tavex::bench
