#pragma once
// Test helpers of the database areas: ADO connection strings for the test
// server, and reading what the execution log got. (Header only; used by tests.)

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <stdexcept>

#include "core/log/log.h"
#include "testing/pg_fixture.h"

namespace tavex::dbtest {

inline QString ConnectionString(const QString& database) { return testing::AdoConnectionString(database); }

// Object, party and address rows may hold only keys their dictionaries have:
// a fixture gives each key it stores a row of that key alone (a record of
// which nothing else is known) unless the dictionary has it already. The
// key's serial then hands out keys above the largest one.
inline void AddDictionaryRows(const QString& Table, std::initializer_list<int> Keys,
                              QSqlDatabase Db = testing::Database()) {
  QSqlQuery q(Db);
  auto run = [&](const QString& sql) {
    if (!q.exec(sql)) throw std::runtime_error((sql + ": " + q.lastError().text()).toStdString());
  };
  run(QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND "
                     "a.attnum = i.indkey[0] WHERE i.indrelid = to_regclass('%1') AND i.indisprimary")
          .arg(Table));
  if (!q.next()) throw std::runtime_error(("no keyed table " + Table).toStdString());
  const QString key = q.value(0).toString();
  for (int k : Keys)
    run(QStringLiteral("INSERT INTO %1 (\"%2\") VALUES (%3) ON CONFLICT DO NOTHING").arg(Table, key).arg(k));
  run(QStringLiteral("SELECT setval(s, GREATEST((SELECT max(\"%2\") FROM %1), 1)) FROM "
                     "pg_get_serial_sequence('%1', '%2') s WHERE s IS NOT NULL")
          .arg(Table, key));
}

// Fixture scripts written before the dictionaries' foreign keys name
// dictionary keys freely: run such a script with the keys unchecked, then
// this adds a bare row (key only) for every key a column refers to that its
// dictionary lacks, so the data ends as the schema requires. Only
// dictionaries a key alone can make a row of are filled; objects, buildings
// and the other data tables are never made up.
inline void AddMissingDictionaryRows(QSqlDatabase Db = testing::Database()) {
  QSqlQuery q(Db);
  const QString sql = QStringLiteral(R"(DO $$ DECLARE r record; BEGIN
  FOR r IN SELECT c.conrelid::regclass AS t, a.attname AS col, c.confrelid::regclass AS rt, af.attname AS rcol
    FROM pg_constraint c
    JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1]
    JOIN pg_attribute af ON af.attrelid = c.confrelid AND af.attnum = c.confkey[1]
    WHERE c.contype = 'f' AND cardinality(c.conkey) = 1 AND c.confrelid <> c.conrelid
      AND (c.confrelid::regclass::text ~ '^(справочник|спр_|dict)' OR c.confrelid::regclass::text IN
           ('constructiontypes', 'consumingobjecttypes', 'localities', 'localitytypes', 'ownershipforms', 'streets',
            'streettypes', 'usageforms'))
      AND NOT EXISTS (SELECT 1 FROM pg_attribute x WHERE x.attrelid = c.confrelid AND x.attnum > 0
                      AND NOT x.attisdropped AND x.attnotnull AND NOT x.atthasdef AND x.attnum <> c.confkey[1])
  LOOP
    EXECUTE format('INSERT INTO %s (%I) SELECT DISTINCT s.%I FROM %s s WHERE s.%I IS NOT NULL AND NOT EXISTS '
                   '(SELECT 1 FROM %s d WHERE d.%I = s.%I) ON CONFLICT DO NOTHING',
                   r.rt, r.rcol, r.col, r.t, r.col, r.rt, r.rcol, r.col);
  END LOOP;
END $$)");
  if (!q.exec(sql)) throw std::runtime_error(("dictionary rows: " + q.lastError().text()).toStdString());
}

// Points the execution log into a fresh file for the lifetime of the object.
class TLogCapture {
 public:
  TLogCapture() {
    FOld = LogDirectFileName();
    FOldPrecision = LogPrecision();
    SetLogDirectFileName(FDir.filePath("execution.log"));
    SetLogPrecision(lpDetails);
  }
  ~TLogCapture() {
    SetLogDirectFileName(FOld);
    SetLogPrecision(FOldPrecision);
  }
  QString Text() const {
    QFile f(FDir.filePath("execution.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

 private:
  QTemporaryDir FDir;
  QString FOld;
  TLogPrecision FOldPrecision;
};

}  // namespace tavex::dbtest
