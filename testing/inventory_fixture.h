#pragma once
// Test support of the inventory's windows: the plug-in fixture with the
// answers the windows' questions get. (Header only; used by tests.)

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "platform/ui/scripted_answers.h"
#include "testing/plugin_fixture.h"

namespace tavex::inventorytest {

class TInventoryDBTest : public testing::TPluginTest {
 protected:
  static void Exec(const QString& Sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString() << q.lastError().text().toStdString();
  }

  ui::ScriptedAnswers FAnswers;
};

}  // namespace tavex::inventorytest
