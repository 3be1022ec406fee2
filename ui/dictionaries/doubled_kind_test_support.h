#pragma once
// The fixture the dictionaries' several-users tests share: a plug-in over
// the tests' database, emptied of objects and support kinds, then a line
// with one support of the doubled kind (objtest::DoubledKindSupport).
#include "objects/rows/test_support.h"
#include "testing/object_types_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"

namespace tavex {

class TDoubledKindTest : public testing::TPluginTest {
 protected:
  void SetUp() override {
    TPluginTest::SetUp();
    if (HasFatalFailure()) return;
    testing::EmptyTablesAndRestoreObjectTypes(
        testing::Database(), {"Архив_изменений", "История_изменения_владельца", "Объект", "Справочник_видов_опор"});
    const objtest::TDoubledKindSupport made = objtest::DoubledKindSupport();
    Line = made.Line;
    Support = made.Support;
  }
  int Line = 0, Support = 0;
};

}  // namespace tavex
