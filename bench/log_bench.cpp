// The execution log under load: distinct lines, folded repeats, and four
// threads writing at once (the refresh and telemetry threads beside the UI).
#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>
#include <thread>
#include <vector>

#include "core/log/log.h"

namespace {

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

void UseFreshFile(const char* name) {
  tavex::SetLogDirectFileName(Folder().filePath(QString::fromLatin1(name)));
  tavex::DeleteLogFile();
  tavex::SetLogPrecision(tavex::lpMain);
}

void BM_LogDistinctLines(benchmark::State& state) {
  UseFreshFile("distinct.log");
  int i = 0;
  for (auto _ : state) tavex::LogMessage(QStringLiteral("Обновление состояний: проход %1").arg(i++));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogDistinctLines);

void BM_LogFoldedRepeats(benchmark::State& state) {
  UseFreshFile("folded.log");
  for (auto _ : state) tavex::LogMessage(QStringLiteral(">>>PowerInfoSystem.ReadCommutatorStates"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogFoldedRepeats);

void BM_LogFilteredOut(benchmark::State& state) {
  UseFreshFile("filtered.log");
  for (auto _ : state) tavex::LogMessage(QStringLiteral("подробность"), tavex::lpDetails);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogFilteredOut);

void BM_LogFourThreads(benchmark::State& state) {
  if (state.thread_index() == 0) UseFreshFile("threads.log");
  int i = 0;
  for (auto _ : state)
    tavex::LogMessage(QStringLiteral("поток %1 сообщение %2").arg(state.thread_index()).arg(i++));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogFourThreads)->Threads(4)->UseRealTime();

// 10,000 messages from 4 threads, as one measured batch.
void BM_LogTenThousandFromFourThreads(benchmark::State& state) {
  UseFreshFile("batch.log");
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([t] {
        for (int i = 0; i < 2500; ++i) tavex::LogMessage(QStringLiteral("поток %1 сообщение %2").arg(t).arg(i));
      });
    for (auto& th : threads) th.join();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LogTenThousandFromFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
