// A fuzz target that hangs on purpose, for the test of the replay's hang
// limit (testing/fuzz/CMakeLists.txt): an input starting with "hang" keeps
// it working forever; any other returns at once.

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 4 && std::memcmp(data, "hang", 4) == 0) {
    volatile uint64_t spins = 0;
    for (;;) spins = spins + 1;
  }
  return 0;
}
