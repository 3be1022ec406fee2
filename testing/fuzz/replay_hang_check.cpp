// A fuzz target that hangs or crashes on purpose, for the tests of the
// replay (testing/fuzz/CMakeLists.txt): an input starting with "hang" keeps
// it working forever, one starting with "fail" aborts; any other returns at
// once.

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 4 && std::memcmp(data, "hang", 4) == 0) {
    volatile uint64_t spins = 0;
    for (;;) spins = spins + 1;
  }
  if (size >= 4 && std::memcmp(data, "fail", 4) == 0) std::abort();
  return 0;
}
