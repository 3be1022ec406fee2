#pragma once
// LeakSanitizer's end-of-process check, run at a moment the caller chooses.
// At exit the office bridge's threads may still be ending (the office was
// just stopped), and the checker's own thread tracer can crash on a thread
// that vanishes while it is being stopped; run while those threads are
// still waiting on their pipe, the check sees a still process. Once run,
// the check at exit is skipped. Without the sanitizer this does nothing.

extern "C" void __lsan_do_leak_check(void) __attribute__((weak));

namespace tavex::testing {

inline void LeakCheckNow() {
  if (&__lsan_do_leak_check != nullptr) __lsan_do_leak_check();
}

}  // namespace tavex::testing
