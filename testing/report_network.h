#pragma once
// The report tests' network (testing/report_network.sql), loaded into the
// suite's database. Its object ids are @N in the script: the loader maps
// them to N, or to 1000 - N, so that a test can load the same network with
// its ids in the other order.

#include <QString>
#include <QSqlDatabase>

namespace tavex::testing {

// Empties the tables the network fills, then loads it; raises (gtest
// failure) on any error of the script.
void LoadReportNetwork(QSqlDatabase Db, bool ReversedIds = false);
// The database id of the network's object @N.
int ReportNetworkID(int N, bool ReversedIds = false);

}  // namespace tavex::testing
