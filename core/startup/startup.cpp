#include "core/startup/startup.h"

#include <exception>

#include "core/log/log.h"
#include "platform/system/exception.h"

namespace tavex {

void TProcedureList::Register(TProcedure proc, TProcedureCallOrder order) {
  if (proc) FEntries.push_back({proc, order});
}

void TProcedureList::Call() {
  if (FCalled) return;
  FCalled = true;  // before anything runs: a nested call returns at once
  for (int order = -1; order <= 9; ++order) {
    const size_t count = FEntries.size();
    for (size_t n = 0; n < count; ++n) {
      // Addressed afresh each time: a procedure may have grown the list.
      const Entry entry = FEntries[FReversed ? count - 1 - n : n];
      if (entry.Order != order) continue;
      try {
        entry.Proc();
      } catch (const Exception& e) {
        LogMessage(QStringLiteral("Исключение %1 (%2) в процедуре %3")
                       .arg(QString::fromUtf8(e.ClassName()), e.Message(), QString::fromUtf8(FName)));
      } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Исключение %1 (%2) в процедуре %3")
                       .arg(QStringLiteral("std::exception"), QString::fromUtf8(e.what()), QString::fromUtf8(FName)));
      } catch (...) {
        LogMessage(QStringLiteral("Неизвестное исключение в процедуре %1").arg(QString::fromUtf8(FName)));
      }
    }
  }
}

namespace {
// Lists first, then the unload guard: statics are destroyed in reverse, so
// the guard runs while the lists still exist.
TProcedureList gInitList("CallInitProcedures");
TProcedureList gDoneList("CallDoneProcedures", true);

struct TDoneAtUnload {
  ~TDoneAtUnload() { gDoneList.Call(); }
} gDoneAtUnload;
}  // namespace

void RegisterInitProcedure(TProcedure proc, TProcedureCallOrder order) { gInitList.Register(proc, order); }
void CallInitProcedures() { gInitList.Call(); }
void RegisterDoneProcedure(TProcedure proc, TProcedureCallOrder order) { gDoneList.Register(proc, order); }
void CallDoneProcedures() { gDoneList.Call(); }

}  // namespace tavex
