#pragma once
// Test helpers of the database areas: ADO connection strings for the test
// server, and reading what the execution log got. (Header only; used by tests.)

#include <QFile>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>

#include "core/log/log.h"
#include "testing/pg_fixture.h"

namespace tavex::dbtest {

inline QString ConnectionString(const QString& database) { return testing::AdoConnectionString(database); }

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
