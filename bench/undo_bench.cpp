// The undo journal against Qt's QUndoStack: 10^5 edits of a value array, each
// its own undo step, recorded and then all undone. Both answer the array's
// sum after undoing (the starting values) with the number of steps they held.
// Counters: the journal's own memory estimate, and for both sides the heap
// bytes per step held before undoing (glibc's count of bytes in use).
#include <QUndoCommand>
#include <QUndoStack>
#include <malloc.h>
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

size_t HeapInUse() { return mallinfo2().uordblks; }

std::string Answer(const std::vector<double>& V, int Steps) {
  return std::to_string(std::accumulate(V.begin(), V.end(), 0.0)) + " " + std::to_string(Steps);
}

// Each edit keeps the old value in the journal and writes the new one.
std::string Journal(int N, int64_t* Memory = nullptr, double* HeapPerStep = nullptr) {
  std::vector<double> values = Start(N);
  const size_t heapBefore = HeapInUse();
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
  if (HeapPerStep) *HeapPerStep = double(HeapInUse() - heapBefore) / N;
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

std::string Stack(int N, double* HeapPerStep = nullptr) {
  std::vector<double> values = Start(N);
  const size_t heapBefore = HeapInUse();
  QUndoStack stack;
  for (int i = 0; i < N; ++i) stack.push(new TSetValue(values, i, -1));  // push runs redo()
  if (HeapPerStep) *HeapPerStep = double(HeapInUse() - heapBefore) / N;
  const int steps = stack.count();
  stack.setIndex(0);
  return Answer(values, steps);
}

// Sizes ten times apart show whether the journal stays linear.
void Register(const std::string& Case, int n) {
  bench::Goal(Case, 1.5);
  bench::Pair<std::string>(
      Case, "qundostack", [n] { return Journal(n); }, [n] { return Stack(n); },
      [n](benchmark::State& s) {
        int64_t memory = 0;
        double heap = 0;
        for (auto _ : s) benchmark::DoNotOptimize(Journal(n, &memory, &heap));
        s.counters["journal_bytes"] = double(memory);
        s.counters["heap_bytes_per_step"] = heap;
      },
      [n](benchmark::State& s) {
        double heap = 0;
        for (auto _ : s) benchmark::DoNotOptimize(Stack(n, &heap));
        s.counters["heap_bytes_per_step"] = heap;
      });
}

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) {
  tavex::Register("undo_1e4_steps", tavex::bench::Size(10000, 100));
  tavex::Register("undo_1e5_steps", tavex::bench::Size(100000, 1000));
  tavex::Register("undo_1e6_steps", tavex::bench::Size(1000000, 2000));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
