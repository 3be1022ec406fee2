#pragma once
// The processor time of the calling thread, for tests that bound the cost of
// work: a busy machine (parallel tests, builds) does not count against them.

#include <ctime>

namespace tavex {

inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace tavex
