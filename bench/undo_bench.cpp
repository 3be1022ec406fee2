// The undo journal against Qt's QUndoStack: 10^5 edits of a value array, each
// its own undo step, recorded and then all undone. Both answer the array's
// sum after undoing (the starting values) with the number of steps they held;
// the journal's own memory count is printed as a counter.
#include <QUndoCommand>
#include <QUndoStack>
#include <numeric>
#include <string>
#include <vector>

#include "bench_pairs.h"
#include "framework/undo/undo_manager.h"

namespace tavex {
namespace {

std::vector<double> Start(int N) {
  std::vector<double> v(static_cast<size_t>(N));
  for (int i = 0; i < N; ++i) v[size_t(i)] = i * 0.5;
  return v;
}

std::string Answer(const std::vector<double>& V, int Steps) {
  return std::to_string(std::accumulate(V.begin(), V.end(), 0.0)) + " " + std::to_string(Steps);
}

// Each edit keeps the old value in the journal and writes the new one.
std::string Journal(int N, int64_t* Memory = nullptr) {
  std::vector<double> values = Start(N);
  TUndoManager m;
  TUndoManager::SetMemoryLimit(&m, 0x7fffffff);
  const auto restore = [&values](int32_t Index, double Value) { values[size_t(Index)] = Value; };
  for (int i = 0; i < N; ++i) {
    TUndoManager::Start(&m, "Правка");
    TUndoManager::RememberDoubleIndexed(&m, i, values[size_t(i)], restore, "Правка");
    values[size_t(i)] = -1;
    TUndoManager::Finish(&m);
  }
  if (Memory) *Memory = TUndoManager::MemoryUsage(&m);
  const int steps = TUndoManager::UndoCount(&m);
  TUndoManager::Undo(&m, steps);
  return Answer(values, steps);
}

class TSetValue : public QUndoCommand {
 public:
  TSetValue(std::vector<double>& Values, int Index, double Value)
      : QUndoCommand(QStringLiteral("Правка")), FValues(Values), FIndex(Index), FOld(Values[size_t(Index)]),
        FNew(Value) {}
  void redo() override { FValues[size_t(FIndex)] = FNew; }
  void undo() override { FValues[size_t(FIndex)] = FOld; }

 private:
  std::vector<double>& FValues;
  int FIndex;
  double FOld, FNew;
};

std::string Stack(int N) {
  std::vector<double> values = Start(N);
  QUndoStack stack;
  for (int i = 0; i < N; ++i) stack.push(new TSetValue(values, i, -1));  // push runs redo()
  const int steps = stack.count();
  stack.setIndex(0);
  return Answer(values, steps);
}

// Two sizes ten times apart show whether the journal stays linear.
void Register(const std::string& Case, int n) {
  bench::Pair<std::string>(
      Case, "qundostack", [n] { return Journal(n); }, [n] { return Stack(n); },
      [n](benchmark::State& s) {
        int64_t memory = 0;
        for (auto _ : s) benchmark::DoNotOptimize(Journal(n, &memory));
        s.counters["journal_bytes"] = double(memory);
      },
      [n](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(Stack(n));
      });
}

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) {
  tavex::Register("undo_1e4_steps", tavex::bench::Size(10000, 100));
  tavex::Register("undo_1e5_steps", tavex::bench::Size(100000, 1000));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
