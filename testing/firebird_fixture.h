#pragma once
// Firebird databases of a test run, made by isql-fb from a script and read
// through Qt's Firebird driver. They use the embedded engine: no server
// process, no port, the lock and temporary folders private to the run, and
// everything in one temporary folder removed when the executable ends.
//
//   const QString file = tavex::testing::MakeFirebirdDatabase("sales", script);

#include <QString>

#include "testing/peer_tools.h"

namespace tavex::testing {

// Whether isql-fb and Qt's Firebird driver are installed.
bool HaveFirebird();

// Creates Name.fdb (UTF8) in the run's folder and runs Script on it with
// "SET NAMES UTF8"; the file's path. Fails the calling test (throws
// std::runtime_error with isql-fb's words) when the script fails.
QString MakeFirebirdDatabase(const QString& Name, const QString& Script);

}  // namespace tavex::testing

// Skips the test without Firebird, or fails it when every peer is required.
#define TAVEX_REQUIRE_FIREBIRD()                                                               \
  TAVEX_REQUIRE_PEER_WHEN(::tavex::testing::HaveFirebird(), "Firebird", "firebird3.0-utils, libqt6sql6-ibase")
