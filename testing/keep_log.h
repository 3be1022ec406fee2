#pragma once
// The execution log's file and precision as a test found them, put back when
// the test ends, however it ends: a test that points the log into its own
// file leaves the tests after it writing where they did.

#include <QString>

#include "core/log/log.h"

namespace tavex::testing {

class TKeepLog {
 public:
  TKeepLog() = default;
  TKeepLog(const TKeepLog&) = delete;
  TKeepLog& operator=(const TKeepLog&) = delete;
  ~TKeepLog() {
    SetLogDirectFileName(FFile);
    SetLogPrecision(FPrecision);
  }

 private:
  QString FFile = LogDirectFileName();
  TLogPrecision FPrecision = LogPrecision();
};

}  // namespace tavex::testing
