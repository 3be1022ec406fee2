#pragma once
// A fixed "now" for tests of rules that compare with the current time
// (Now() of datetime.h answers it while it is set).

#include "platform/system/datetime.h"

namespace tavex {

// Now() returns Value from here on; 0 returns to the system clock.
void SetFixedNow(TDateTime Value);

// Fixes "now" for the lifetime of the object.
class TFixedNow {
 public:
  explicit TFixedNow(TDateTime Value) { SetFixedNow(Value); }
  ~TFixedNow() { SetFixedNow(0); }
  TFixedNow(const TFixedNow&) = delete;
  TFixedNow& operator=(const TFixedNow&) = delete;
};

}  // namespace tavex
