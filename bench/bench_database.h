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

// The benchmarks' own small set of object types in place of the schema's
// (a net, a substation, the trash can, a section, a cell; More: further
// rows of the types' table), with no type's children in folders yet.
inline void UseBenchObjectTypes(const QString& More = {}) {
  RunSql(QStringLiteral("DELETE FROM Характеристики_типов_объектов"));
  RunSql(QStringLiteral("DELETE FROM Справочник_типов_объектов"));
  RunSql(QStringLiteral("INSERT INTO Справочник_типов_объектов VALUES (1000, 'Сеть', 'Сети', 'Сеть'), "
                        "(11, 'Подстанция', 'Подстанции', 'Подстанция'), (13, 'Корзина', 'Корзина', 'Корзина'), "
                        "(54, 'Секция', 'Секции', 'Секция'), (55, 'Ячейка', 'Ячейки', 'Ячейка')") +
         (More.isEmpty() ? QString() : QStringLiteral(", ") + More));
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
