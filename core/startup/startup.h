#pragma once
// Start-up and shutdown procedure lists: units register plain procedures
// with a call order (-1 .. 9, lower first); the module runs the start-up
// list once after every unit is initialised, and the shutdown list once
// before it is unloaded. Within one call order the start-up list runs in
// the order of registration and the shutdown list in reverse, so the
// shutdowns of a later layer run before those of the layers it uses.

#include <cstdint>
#include <vector>

namespace tavex {

using TProcedure = void (*)();
using TProcedureCallOrder = int8_t;

// One list. Call runs it the first time only; a procedure that raises is
// skipped (the failure is logged) and the others still run. A procedure may
// register further entries: those of a later order run in the same call.
class TProcedureList {
 public:
  // Reversed: within one call order, the last registered runs first.
  explicit TProcedureList(const char* name, bool reversed = false) : FName(name), FReversed(reversed) {}
  // Appends the entry; a null procedure is ignored.
  void Register(TProcedure proc, TProcedureCallOrder order);
  void Call();
  bool Called() const { return FCalled; }
  int Count() const { return static_cast<int>(FEntries.size()); }

 private:
  struct Entry {
    TProcedure Proc;
    TProcedureCallOrder Order;
  };
  const char* FName;
  bool FReversed;
  std::vector<Entry> FEntries;
  bool FCalled = false;
};

void RegisterInitProcedure(TProcedure proc, TProcedureCallOrder order);
void CallInitProcedures();
void RegisterDoneProcedure(TProcedure proc, TProcedureCallOrder order);
// Also run at unload, where it does nothing when the shutdown entry ran it.
void CallDoneProcedures();

}  // namespace tavex
