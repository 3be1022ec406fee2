#pragma once
// Pairs of benchmarks: "<case>/tavex" beside "<case>/<peer>", both on the same
// input. Before either is timed the two answers are compared once; when they
// differ both benchmarks fail with the two answers in the error text, and
// scripts/bench fails with them.
//
// TAVEX_BENCH_SMOKE=1 (scripts/bench --smoke) shrinks every input so that
// each benchmark runs once in a fraction of a second: the benchmarks are
// built and their answers checked on every test run.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tavex::bench {

inline bool Smoke() {
  static const bool smoke = [] {
    const char* v = std::getenv("TAVEX_BENCH_SMOKE");
    return v && *v && std::string(v) != "0";
  }();
  return smoke;
}

// The full size, or the smoke size under --smoke.
inline int Size(int Full, int SmokeSize) { return Smoke() ? SmokeSize : Full; }

// Whether the sides of a case agree, decided once per peer; a case with
// several peers keeps one check per peer.
struct TCase {
  std::vector<std::function<const std::string&()>> Checks;
  bool TavexRegistered = false;
};

inline std::map<std::string, TCase>& Cases() {
  static std::map<std::string, TCase> cases;
  return cases;
}

// The ratio tavex/peer a case aims at; scripts/bench prints it beside the
// measured ratio (as the tavex row's counter "goal").
inline std::map<std::string, double>& Goals() {
  static std::map<std::string, double> goals;
  return goals;
}
inline void Goal(const std::string& Case, double Ratio) { Goals()[Case] = Ratio; }

// The time a case's tavex side should take at most, in milliseconds, where
// the user waits for it whatever the peer does (a window's start);
// scripts/bench prints it beside the measured time (the tavex row's counter
// "goal_ms").
inline std::map<std::string, double>& TimeGoals() {
  static std::map<std::string, double> goals;
  return goals;
}
inline void TimeGoal(const std::string& Case, double Milliseconds) { TimeGoals()[Case] = Milliseconds; }

template <class T>
std::string AnswerText(const T& Value) {
  std::ostringstream s;
  s.precision(17);
  s << std::boolalpha << Value;
  return s.str();
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 where unknown.
inline int64_t StatusBytes(const char* Field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  int64_t kb = 0;
  const size_t n = std::strlen(Field);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, Field, n) == 0 && line[n] == ':') {
      kb = std::atoll(line + n + 1);
      break;
    }
  }
  std::fclose(f);
  return kb * 1024;
}

// The memory a timed body takes at its peak, the same way for both sides of
// a pair: free memory goes back to the system first, the kernel's high-water
// mark of the resident set is reset, and the peak is that mark over the
// resident set the body started with. Memory built before the body (inputs,
// fixtures) is not counted; what the body allocates and touches is.
struct TPeakMemory {
  int64_t Base = 0;
  bool Valid = false;
  void Start() {
    ::malloc_trim(0);
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    Valid = f && std::fputs("5", f) >= 0;
    if (f) Valid = std::fclose(f) == 0 && Valid;
    Base = StatusBytes("VmRSS");
  }
  void Stop(benchmark::State& State) const {
    if (!Valid) return;
    const int64_t peak = StatusBytes("VmHWM") - Base;
    State.counters["peak_bytes"] = benchmark::Counter(double(peak > 0 ? peak : 0), benchmark::Counter::kDefaults,
                                                      benchmark::Counter::kIs1024);
  }
};

inline void Register(const std::string& Name, std::function<std::string()> Check,
                     std::function<void(benchmark::State&)> Run, benchmark::TimeUnit Unit, int Threads) {
  auto* b = benchmark::RegisterBenchmark(Name.c_str(), [Check, Run](benchmark::State& State) {
    if (State.thread_index() == 0) {
      const std::string error = Check();
      if (!error.empty()) {
        State.SkipWithError(error.c_str());
        return;
      }
    }
    TPeakMemory memory;
    if (State.thread_index() == 0) memory.Start();
    Run(State);
    if (State.thread_index() == 0) memory.Stop(State);
  });
  b->Unit(Unit);
  if (Threads > 1) b->Threads(Threads)->UseRealTime();
}

// Registers "<Case>/tavex" (once per case) and "<Case>/<Peer>". Answer
// functions run the whole operation once and return a comparable value; Run
// functions are the timed bodies.
template <class TAnswer>
void Pair(const std::string& Case, const std::string& Peer, std::function<TAnswer()> TavexAnswer,
          std::function<TAnswer()> PeerAnswer, std::function<void(benchmark::State&)> TavexRun,
          std::function<void(benchmark::State&)> PeerRun, benchmark::TimeUnit Unit = benchmark::kMillisecond,
          int Threads = 1) {
  auto state = std::make_shared<std::pair<bool, std::string>>(false, std::string());
  std::function<const std::string&()> check = [=]() -> const std::string& {
    if (!state->first) {
      state->first = true;
      const TAnswer t = TavexAnswer(), p = PeerAnswer();
      if (!(t == p)) state->second = "disagrees: tavex " + AnswerText(t) + ", " + Peer + " " + AnswerText(p);
    }
    return state->second;
  };
  TCase& c = Cases()[Case];
  c.Checks.push_back(check);
  if (!c.TavexRegistered) {
    c.TavexRegistered = true;
    Register(Case + "/tavex", [Case] {
      for (const auto& each : Cases()[Case].Checks)
        if (!each().empty()) return each();
      return std::string();
    }, [Case, TavexRun](benchmark::State& State) {
      TavexRun(State);
      auto goal = Goals().find(Case);
      if (goal != Goals().end() && State.thread_index() == 0) State.counters["goal"] = goal->second;
      auto time = TimeGoals().find(Case);
      if (time != TimeGoals().end() && State.thread_index() == 0) State.counters["goal_ms"] = time->second;
    }, Unit, Threads);
  }
  Register(Case + "/" + Peer, [check] { return check(); }, PeerRun, Unit, Threads);
}

// Shows the time per item of a row ("per_item", in seconds with their SI
// prefix, by the clock of Google Benchmark's rates) beside its time, so the
// rows of one case at growing sizes show a cliff as a jump. Items are those
// of one iteration.
inline void CountItems(benchmark::State& State, int64_t Items) {
  State.counters["per_item"] =
      benchmark::Counter(double(Items), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Times Body on every iteration.
template <class F>
void Timed(benchmark::State& State, F&& Body) {
  for (auto _ : State) benchmark::DoNotOptimize(Body());
}

// Times Body on every iteration, with its set-up (Setup: the rows it
// consumes) left out of the time.
template <class Prepare, class F>
void TimedAfter(benchmark::State& State, Prepare&& Setup, F&& Body) {
  for (auto _ : State) {
    State.PauseTiming();
    Setup();
    State.ResumeTiming();
    benchmark::DoNotOptimize(Body());
  }
}

}  // namespace tavex::bench
