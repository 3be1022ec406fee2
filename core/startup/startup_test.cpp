#include "core/startup/startup.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "core/log/log.h"
#include "platform/system/exception.h"

namespace tavex {
namespace {

std::string gTrace;
TProcedureList* gList = nullptr;

void P5a() { gTrace += "5a "; }
void PMinus1() { gTrace += "-1 "; }
void P0() { gTrace += "0 "; }
void P5b() { gTrace += "5b "; }
void PRaise() {
  gTrace += "raise ";
  throw Exception(QStringLiteral("сбой"));
}
void P3() { gTrace += "3 "; }
void PLate0() { gTrace += "late0 "; }
void PLateMinus1() { gTrace += "late-1 "; }
void PRegistersMore() {
  gTrace += "registers ";
  gList->Register(&P3, 3);
  gList->Register(&PLate0, 0);
  gList->Register(&PLateMinus1, -1);
}
void PCallsAgain() {
  gTrace += "again ";
  gList->Call();  // returns at once
}

TEST(ProcedureList, RunsByOrderThenRegistrationOnce) {
  TProcedureList list("test");
  gList = &list;
  gTrace.clear();
  list.Register(&P5a, 5);
  list.Register(&PMinus1, -1);
  list.Register(nullptr, 0);  // ignored
  list.Register(&P0, 0);
  list.Register(&P5b, 5);
  list.Register(&P0, 12);  // outside -1..9: never runs
  EXPECT_EQ(list.Count(), 5);
  list.Call();
  EXPECT_EQ(gTrace, "-1 0 5a 5b ");
  list.Call();
  EXPECT_EQ(gTrace, "-1 0 5a 5b ") << "a list runs once";
  list.Register(&P0, 0);
  list.Call();
  EXPECT_EQ(gTrace, "-1 0 5a 5b ") << "registered after the run: never runs";
}

TEST(ProcedureList, AReversedListRunsByOrderThenLastRegisteredFirst) {
  TProcedureList list("test", true);
  gList = &list;
  gTrace.clear();
  list.Register(&P5a, 5);
  list.Register(&P0, 0);
  list.Register(&P5b, 5);
  list.Register(&PMinus1, -1);
  list.Register(&PRegistersMore, 0);
  list.Call();
  // Entries registered while it runs come at their (later) orders.
  EXPECT_EQ(gTrace, "-1 registers 0 3 5b 5a ");
}

TEST(ProcedureList, AFailingProcedureIsSkippedAndLogged) {
  QTemporaryDir dir;
  SetLogDirectFileName(dir.filePath("startup.log"));
  SetLogPrecision(lpMain);
  TProcedureList list("CallInitProcedures");
  gList = &list;
  gTrace.clear();
  list.Register(&PRaise, 0);
  list.Register(&P0, 0);
  list.Register(&PCallsAgain, 1);
  list.Call();
  list.Call();
  EXPECT_EQ(gTrace, "raise 0 again ");
  QFile log(dir.filePath("startup.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(
      QStringLiteral("Исключение Exception (сбой) в процедуре CallInitProcedures")));
  SetLogDirectFileName(QString());
  SetLogPrecision(lpNone);
}

TEST(ProcedureList, ProceduresRegisteredWhileRunningRunOnlyAtLaterOrders) {
  TProcedureList list("test");
  gList = &list;
  gTrace.clear();
  list.Register(&PRegistersMore, 0);
  list.Call();
  EXPECT_EQ(gTrace, "registers 3 ");
}

int gDone = 0;
void CountDone() { ++gDone; }

TEST(ProcedureList, TheModuleListsRunOnce) {
  RegisterDoneProcedure(&CountDone, 0);
  RegisterDoneProcedure(&CountDone, 9);
  CallDoneProcedures();
  EXPECT_EQ(gDone, 2);
  CallDoneProcedures();  // as at unload after the shutdown entry
  EXPECT_EQ(gDone, 2);
  RegisterInitProcedure(&CountDone, -1);
  CallInitProcedures();
  CallInitProcedures();
  EXPECT_EQ(gDone, 3);
}

}  // namespace
}  // namespace tavex
