#pragma once
// The base of every fixture whose tests connect the data module: the server
// type that a connection chose is put back when the test ends (it is
// process-wide: the next test would build its statements for the last
// one's server). The plug-in fixture (testing/plugin_fixture.h) builds on
// this one. (Header only; tests.)

#include <gtest/gtest.h>

#include "db/dialect/dialect.h"

namespace tavex::testing {

class TDatabaseTest : public ::testing::Test {
 protected:
  // A fixture's own TearDown calls this one last.
  void TearDown() override { SetServerType(kMSSQLServer); }
};

}  // namespace tavex::testing
