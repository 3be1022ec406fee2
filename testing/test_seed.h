#pragma once
// The seed of a randomised test: TAVEX_TEST_SEED when it is set (to replay a
// failure), else a fresh one. The seed is printed, and every failure inside
// the scope of a TTestSeed names it, so any failing run can be replayed.
//
//   testing::TTestSeed seed;
//   std::mt19937 random(seed.Value());
//
// (Header only: a test that uses it includes GoogleTest anyway.)

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace tavex::testing {

// The variable that replays a seed.
inline constexpr const char* kTestSeedVariable = "TAVEX_TEST_SEED";

// The seed from the environment, or a fresh one; a value that is no
// unsigned 32-bit number fails the test rather than being ignored.
inline uint32_t TestSeed() {
  const char* text = std::getenv(kTestSeedVariable);
  if (text && *text) {
    uint32_t seed = 0;
    const char* end = text + std::strlen(text);
    const auto [last, error] = std::from_chars(text, end, seed);
    if (error == std::errc() && last == end) return seed;
    ADD_FAILURE() << kTestSeedVariable << "=" << text << " is no unsigned 32-bit number; a fresh seed is used";
  }
  return std::random_device{}();
}

// Takes the seed for the scope it lives in: printed at once and named in
// every failure message of the scope.
class TTestSeed {
 public:
  TTestSeed() : FSeed(TestSeed()), FTrace(__FILE__, __LINE__, Replay(FSeed)) {
    std::printf("%s\n", Replay(FSeed).c_str());
    std::fflush(stdout);
  }
  TTestSeed(const TTestSeed&) = delete;
  TTestSeed& operator=(const TTestSeed&) = delete;

  uint32_t Value() const { return FSeed; }

 private:
  static std::string Replay(uint32_t Seed) {
    return std::string("replay with ") + kTestSeedVariable + "=" + std::to_string(Seed);
  }
  uint32_t FSeed;
  ::testing::ScopedTrace FTrace;
};

}  // namespace tavex::testing
