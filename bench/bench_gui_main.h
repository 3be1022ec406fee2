#pragma once
// The main of a benchmark whose objects need a Qt GUI application: the
// offscreen platform, then the cases registered by Register, then Google
// Benchmark with the command line.

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace tavex::bench {

template <class F>
int RunGuiBenchmarks(int argc, char** argv, F&& Register) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tavex::bench
